/*
 * Runs the album tile view, a tree of group headers and album tiles over the list held by the
 * album view data module. Clicks, check marks and browser events come in, and further browser
 * events go out to say which tracks are to be loaded. RefreshPending marks the list as outdated,
 * FReloadOnRefresh makes RefreshActionExecute read it again, and the remembered album ids carry
 * the focus over that reload. Actions are looked up by object name, so buildActions has to run
 * before buildCommands and BuildTemplateMenus, which use its actions and menus.
 */
#include "browser/album/AlbumBrowserFrameUnit.h"

#include "core/EventCodes.h"
#include "browser/album/AlbumBrowserSortFormUnit.h"
#include "browser/album/AlbumFilterFrameUnit.h"
#include "browser/album/AlbumFindFormUnit.h"
#include "browser/album/AlbumViewDataModuleUnit.h"
#include "browser/album/DBAlbumItemUnit.h"
#include "core/types/L2DataTypesUnit.h"
#include "core/app/ChangeAnnouncementsUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/text/L2TranslationUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "coregui/VXAClassHelperGuiUnit.h"
#include "database/collection/DataModuleLumora.h"
#include "ui/controls/FeCapPnl.h"
#include "browser/album/ThumbnailBrowserFileListUnit.h"
#include "viewkit/FindSameQueryUnit.h"
#include "core/text/FormatUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "platform/MessageBoxService.h"
#include "ui/dialogs/DSAMsgUnit.h"

#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>

namespace AlbumBrowserFrameUnit_cpp {

// Gives null while there is no global object. Callers test for that and use fallbacks, such as a
// tile size of 96 in UpdateSettings.
TRegLumora *abSettings() { return L2Global() ? &L2Global()->Settings() : nullptr; }
// Precondition: the session exists, because the pointer is turned into a reference straight away.
TLumoraSession &abSession() { return *TLumoraSession::GetSession(); }

// Paints the tiles and group headers of the tree, and shows the hint card over a tile.
class TAlbumTileDelegate : public QStyledItemDelegate
{
public:
  // The frame is also the Qt parent, so the delegate is deleted with the frame that FFrame refers
  // to.
  explicit TAlbumTileDelegate(TAlbumBrowserViewFrame &Frame) : QStyledItemDelegate(&Frame), FFrame(Frame) {}

  // Album rows are 8 pixels higher than the picture, so size 96 gives 104. Other rows follow the
  // font but stay at 18 or more: a font height of 12 gives max(18, 16) = 18, a height of 20 gives
  // 24.
  QSize sizeHint(const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
  {
    const TAlbumNode *node = FFrame.Model()->Node(Index);
    if (node && node->Kind == TAlbumNode::nkAlbum)
      return {Option.rect.width(), FFrame.TileSize() + 8};
    return {Option.rect.width(), std::max(18, Option.fontMetrics.height() + 4)};
  }

  // Works from left to right: the check box, when there is one, takes its part of the row first,
  // and the header or tile gets what is left in content. An index without a node paints nothing.
  void paint(QPainter *Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
  {
    const TAlbumNode *node = FFrame.Model()->Node(Index);
    if (!node)
      return;
    const bool selected = Option.state & QStyle::State_Selected;
    // This is the focus of the whole tree, not of the tile. Together with selected it lets the
    // tile be drawn differently when the focus is in another control.
    const bool focused = FFrame.Tree()->hasFocus();
    QRect content = Option.rect;
    if (FFrame.Model()->Checkable()) {
      // The check box keeps its place in front of the tile.
      QStyleOptionViewItem check = Option;
      initStyleOption(&check, Index);
      // Replaces the features set by initStyleOption, so that neither a decoration nor the text
      // cleared below has a part in the place the style computes for the box.
      check.features = QStyleOptionViewItem::HasCheckIndicator;
      check.text.clear();
      const QRect box =
          QApplication::style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &check, FFrame.Tree());
      QStyleOptionViewItem indicator = check;
      indicator.rect = box;
      // The focus flag is taken out first, so that the box gets no focus look of its own. The
      // state flag for the check mark is added after that.
      indicator.state = indicator.state & ~QStyle::State_HasFocus;
      switch (node->Check) {
      case Qt::Checked: indicator.state |= QStyle::State_On; break;
      case Qt::PartiallyChecked: indicator.state |= QStyle::State_NoChange; break;
      default: indicator.state |= QStyle::State_Off;
      }
      QApplication::style()->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &indicator, Painter, FFrame.Tree());
      // QRect::right() is the last pixel inside the box. A box at 2 that is 16 wide ends at 17, so
      // the content starts at 21.
      content.setLeft(box.right() + 4);
    }
    if (node->Kind == TAlbumNode::nkGroup) {
      paintHeader(*Painter, content, *node, Option.state & QStyle::State_HasFocus);
      return;
    }
    // The node holds an index into the album view's list, not the album itself. If there is no
    // album for the index, or the check box has used up the width, the row stays empty.
    TDBAlbumItem *item = FFrame.AlbumView().Album(node->AlbumIndex);
    if (!item || content.width() <= 0)
      return;
    // The tile is made as an image of exactly the remaining size, then drawn at its corner, so
    // DrawAlbumTile needs to know nothing about the check box.
    const QImage tile = TAlbumBrowserHelper::DrawAlbumTile(FFrame.TileSize(), *item, content.size(), FFrame.AlbumView(),
                                                           FFrame.Pictures(), FFrame.Template(), FFrame.ShowMissing(),
                                                           selected, focused);
    Painter->drawImage(content.topLeft(), tile);
  }

  // Shows the card for album tiles only. A header, an empty place, switched-off tooltips or a busy
  // album view hide the card and leave the event to the base class. Without settings the card is
  // shown.
  bool helpEvent(QHelpEvent *Event, QAbstractItemView *View, const QStyleOptionViewItem &Option,
                 const QModelIndex &Index) override
  {
    const TAlbumNode *node = FFrame.Model()->Node(Index);
    TRegLumora *settings = abSettings();
    if (Event->type() != QEvent::ToolTip || !node || node->Kind != TAlbumNode::nkAlbum ||
        (settings && !settings->GetAVTooltips()) || FFrame.AlbumView().Busy()) {
      TAlbumBrowserHelper::HideHintCard();
      return QStyledItemDelegate::helpEvent(Event, View, Option, Index);
    }
    const TDBAlbumItem *item = FFrame.AlbumView().Album(node->AlbumIndex);
    if (!item)
      return false;
    // A picture is read only for an album that has one; otherwise DrawAlbumHint gets a null image.
    const QImage picture = item->NoPicture ? QImage() : FFrame.AlbumView().LoadAlbumPictureImage(item->AlbumID);
    TAlbumBrowserHelper::ShowHintCard(TAlbumBrowserHelper::DrawAlbumHint(*item, picture, FFrame.Pictures()),
                                      Event->globalPos());
    return true;
  }

private:
  void paintHeader(QPainter &Painter, const QRect &Rect, const TAlbumNode &Node, bool Focused) const
  {
    const QPalette palette = QApplication::palette();
    QFont font(QStringLiteral("Tahoma"));
    // pointSize() is -1 when the application font was set in pixels, and 8 points are used then.
    font.setPointSize(QApplication::font().pointSize() > 0 ? QApplication::font().pointSize() : 8);
    Painter.setFont(font);
    Painter.setPen(palette.color(Focused ? QPalette::HighlightedText : QPalette::Text));
    const QRect text = Rect.adjusted(4, 0, -4, 0);
    QFont bold = font;
    bold.setBold(true);
    const QString count = QStringLiteral("(%1)").arg(Node.Children.size());
    // Measured as the painter draws, on its own device: the count always keeps its room, after a
    // space of the name's font, and a long name is shortened instead.
    const int countWidth = QFontMetrics(bold, Painter.device()).horizontalAdvance(count);
    const QFontMetrics metrics(font, Painter.device());
    const int gap = metrics.horizontalAdvance(QLatin1Char(' '));
    // The room for the name is what the count and the gap leave: with a text width of 200, a count
    // of 30 and a gap of 4 it is 166. The lower bound of 0 covers rows narrower than the count.
    const QString caption = metrics.elidedText(TAlbumBrowserHelper::GroupCaption(Node.Caption), Qt::ElideRight,
                                               std::max(0, text.width() - countWidth - gap));
    QRect drawn;
    // drawn receives the rectangle the name really takes, which the place of the count depends on.
    Painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, caption, &drawn);
    Painter.setFont(bold);
    Painter.setPen(Focused ? palette.color(QPalette::HighlightedText) : QColor(Qt::blue));
    // Moves the left edge to just after the name. With text starting at 4 and a name 60 wide,
    // drawn ends at 63, so the shift is 63 + 1 - 4 + gap; a gap of 4 makes it 64 and the count
    // starts at 68. If no name was drawn, the count starts at the left edge.
    Painter.drawText(text.adjusted(drawn.isEmpty() ? 0 : drawn.right() + 1 - text.left() + gap, 0, 0, 0),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, count);
  }

  TAlbumBrowserViewFrame &FFrame;
};

} // namespace AlbumBrowserFrameUnit_cpp

using namespace AlbumBrowserFrameUnit_cpp;

// ============================================================================ creation

TAlbumBrowserViewFrame::TAlbumBrowserViewFrame(TServices Services) : FServices(std::move(Services))
{
  LogMessage(QStringLiteral("TAlbumBrowserViewFrame.CreateAndRegister"), llInfo);
  setObjectName(QStringLiteral("AlbumBrowserViewFrame"));
  // Tested before any child widget is made, since nearly everything below reaches the data module
  // through AlbumView().
  if (!FServices.AlbumView)
    throw std::invalid_argument("The album browser needs the album view data module.");
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  FToolbar = new QToolBar(this);
  FToolbar->setObjectName(QStringLiteral("TBXToolbar"));
  layout->addWidget(FToolbar);
  FFilter = new TAlbumFilterFrame(this);
  FFilter->setObjectName(QStringLiteral("AlbumFilterFrame"));
  if (FServices.Collection) {
    TLumoraDataModule *collection = FServices.Collection;
    // The filter gets a function instead of the connection itself, so the collection is asked for
    // its connection whenever the function runs. The collection has to outlive the filter's use of
    // it.
    FFilter->SetConnection([collection] { return &collection->DBEConnection(); });
  }
  if (FServices.EditQuery)
    FFilter->SetEditQuery(FServices.EditQuery);
  layout->addWidget(FFilter);
  FTree = new TAlbumTileTree(*this);
  FModel = new TAlbumTreeModel(this);
  // Gives the model its texts without the model knowing the album list. An album index without an
  // album yields an empty text.
  FModel->NodeText = [this](const TAlbumNode &Node) {
    if (Node.Kind == TAlbumNode::nkGroup)
      return TAlbumBrowserHelper::GroupCaption(Node.Caption);
    const TDBAlbumItem *item = AlbumView().Album(Node.AlbumIndex);
    return item ? item->GetCaption() : QString();
  };
  // Has to come before the connect below: setModel gives the tree a new selection model, and a
  // connection made to an earlier one would report nothing.
  FTree->setModel(FModel);
  FTree->setItemDelegate(new TAlbumTileDelegate(*this));
  layout->addWidget(FTree, 1);
  connect(FTree->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex &Current) { VDTFocusChanged(FModel->Node(Current)); });
  // The order matters: buildCommands adds to the popup menu that buildActions creates and looks up
  // actions in it. UpdateSettings then needs the size actions and the toolbar.
  buildActions();
  buildCommands();

  UpdateSettings();
  LogMessage(QStringLiteral("Update Settings"), llInfo);
  FFilter->LoadVolumes();
  LogMessage(QStringLiteral("RethingLibraries"), llInfo);
  // The template list is read before the menus are built, because BuildTemplateMenus takes its
  // entries from the manager.
  TAlbumBrowserTemplateManager::Instance().Refresh();
  BuildTemplateMenus();
  LogMessage(QStringLiteral("Rethink Lib"), llInfo);
  FFilter->RestoreFilter();
  LogMessage(QStringLiteral("Restore Filter"), llInfo);
  connect(FFilter->ApplyButton(), &QPushButton::clicked, this, &TAlbumBrowserViewFrame::FilterActionExecute);
  connect(FFilter->ResetButton(), &QPushButton::clicked, this, &TAlbumBrowserViewFrame::ResetActionExecute);
  // The filter is not hidden here. The button sends the event, and HandleEvent hides the filter
  // for that code, whoever sent it.
  connect(FFilter->CaptionPanel(), &TFECustomCaptionPanel::BtnClick, this,
          [] { FireBrowserEvent(BrowserEvent::evAlbumFilterHidden); });
  LogMessage(QStringLiteral("Actions"), llInfo);
  if (TRegLumora *settings = abSettings()) {
    FFilter->SetCollapsed(settings->GetAVFilterCollapsed());
    FFilter->setVisible(settings->GetAVFilter());
  }
  // Marks the list as outdated, so that the next Activate makes RefreshActionExecute load it.
  RefreshPending = true;
  LogMessage(QStringLiteral("TAlbumBrowserViewFrame.CreateAndRegister"), llInfo);
}

TAlbumBrowserViewFrame::~TAlbumBrowserViewFrame()
{
  // An exception that leaves a destructor ends the program, so a failure to store the settings is
  // swallowed here.
  try {
    // The next start focuses this album again.
    StoreFocusedAlbum();
    if (TRegLumora *settings = abSettings()) {
      // isHidden() tells whether the filter itself was hidden. isVisible() would also be false
      // when just a parent window is hidden, and the filter would then be stored as switched off.
      settings->SetAVFilter(!FFilter->isHidden());
      settings->SetAVFilterCollapsed(FFilter->Collapsed());
    }
  } catch (...) {}
  TAlbumBrowserHelper::HideHintCard();
}

// Makes the basic actions, the toolbar's first buttons and the start of the popup menu.
// buildCommands later adds the larger set of album commands to the same toolbar and menu.
void TAlbumBrowserViewFrame::buildActions()
{
  // The object name is the key FindAction searches by. addAction ties the action to the frame,
  // which the shortcuts limited to this widget and its children depend on.
  const auto add = [this](const char *Name, const QString &Text, const QString &Hint) {
    auto *action = new QAction(Text, this);
    action->setObjectName(QLatin1String(Name));
    action->setToolTip(Hint);
    addAction(action);
    return action;
  };
  // F5 is the browser's Refresh, which reloads the shown view (this one with its album values):
  // the same key here as well would leave Qt with two commands for it and run neither.
  QAction *refresh = add("RefreshAction", QStringLiteral("Refresh"), QStringLiteral("Refresh the album list"));
  // Without the flag RefreshActionExecute would just restore and announce the focus. With it, the
  // thumbnail cache is emptied and the album list is read again.
  connect(refresh, &QAction::triggered, this, [this] {
    FReloadOnRefresh = true;
    RefreshActionExecute();
    FReloadOnRefresh = false;
  });
  QAction *find = add("FindAlbumAction", QStringLiteral("Find Album..."), QStringLiteral("Find an album"));
  find->setShortcut(QKeySequence::Find);
  // Limits the key to the time when the focus is inside this frame, so that other views can use
  // the same key for their own search.
  find->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  connect(find, &QAction::triggered, this, &TAlbumBrowserViewFrame::FindAlbumActionExecute);
  QAction *sorting =
      add("SortingAction", QStringLiteral("Customize..."), QStringLiteral("Customize Sorting & Grouping"));
  connect(sorting, &QAction::triggered, this, &TAlbumBrowserViewFrame::SortingActionExecute);
  const int sizes[] = {32, 64, 96, 128};
  for (int size : sizes) {
    // Both %1 take the same number, so 64 gives the name Size64x64Action. The temporary byte array
    // lives until the end of the whole statement, long enough for add to copy the name.
    QAction *action = add(QStringLiteral("Size%1x%1Action").arg(size).toLatin1().constData(),
                          QStringLiteral("%1*%1 pixels").arg(size), QString());
    action->setCheckable(true);
    // UpdateSettings and SetTileSize read this number back to decide which size gets the check
    // mark.
    action->setData(size);
    connect(action, &QAction::triggered, this, [this, size] { SetTileSize(size); });
    FSizeActions << action;
  }

  FToolbarTemplatesMenu = new QMenu(QStringLiteral("Templates"), this);
  FToolbarTemplatesMenu->setObjectName(QStringLiteral("PopupTemplatesTBXSubmenuItem"));
  auto *templatesButton = new QToolButton(FToolbar);
  templatesButton->setText(QStringLiteral("Templates"));
  templatesButton->setMenu(FToolbarTemplatesMenu);
  templatesButton->setPopupMode(QToolButton::InstantPopup);
  FToolbar->addWidget(templatesButton);
  auto *sizeMenu = new QMenu(QStringLiteral("Picture Size"), this);
  sizeMenu->setObjectName(QStringLiteral("SizeTBXSubmenuItem"));
  sizeMenu->addActions(FSizeActions);
  auto *sizeButton = new QToolButton(FToolbar);
  sizeButton->setText(QStringLiteral("Picture Size"));
  sizeButton->setMenu(sizeMenu);
  sizeButton->setPopupMode(QToolButton::InstantPopup);
  FToolbar->addWidget(sizeButton);
  FToolbar->addAction(refresh);
  FToolbar->addAction(find);

  FPopupMenu = new QMenu(this);
  FPopupMenu->setObjectName(QStringLiteral("AlbumViewTBXPopupMenu"));
  FTemplatesMenu = FPopupMenu->addMenu(QStringLiteral("Album Sorting and Grouping"));
  FTemplatesMenu->setObjectName(QStringLiteral("TemplatesTBXSubmenuItem"));
  // The context menu's size items carry no check marks.
  QMenu *popupSizes = FPopupMenu->addMenu(QStringLiteral("Picture Size"));
  // The menu's entries are separate actions that trigger the toolbar's ones, so a size is set in
  // one place whichever menu is used.
  for (QAction *action : FSizeActions) {
    QAction *item = popupSizes->addAction(action->text());
    connect(item, &QAction::triggered, action, &QAction::trigger);
  }
  FPopupMenu->addSeparator();
  FPopupMenu->addAction(find);
  FPopupMenu->addAction(refresh);
  FTree->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(FTree, &QWidget::customContextMenuRequested, this, [this](const QPoint &At) {
    // A right click on another tile (or a header) shows no menu now: see event 133.
    if (FSuppressPopup) {
      // The flag holds for a single request. viewportEvent sets it again when the next right click
      // calls for it.
      FSuppressPopup = false;
      return;
    }
    // The tree reports the position relative to its viewport, so it is the viewport that has to
    // translate it to the screen.
    FPopupMenu->popup(FTree->viewport()->mapToGlobal(At));
  });
}

// Searches the actions added to the frame itself and returns the first with that name, or null.
// Template entries and the popup menu's size entries are not found, since they belong to their
// menus alone.
QAction *TAlbumBrowserViewFrame::FindAction(const QString &Name) const
{
  for (QAction *action : actions())
    if (action->objectName() == Name)
      return action;
  return nullptr;
}

QString TAlbumBrowserViewFrame::GetViewCaption() const
{
  const QString caption = GetMiscString(120);
  return caption.isEmpty() ? QStringLiteral("Album Browser") : caption;
}

bool TAlbumBrowserViewFrame::ShowMissing() const { return abSession().AlbumBrowserShowMissingOriginalPictures(); }

QStringList TAlbumBrowserViewFrame::EmptyMessage() const
{
  return {
      TAlbumBrowserHelper::AlbumViewText(26, "No albums to show"),
      TAlbumBrowserHelper::AlbumViewText(27, "No album matches the album filter, or the collection has no albums yet."),
      L2TranslationEngine().GetCategoryString(QStringLiteral("AlbumView"), 28)};
}

// ============================================================================ settings

void TAlbumBrowserViewFrame::UpdateSettings()
{
  // Takes over picture size, check boxes, template and toolbar from the settings. The list is read
  // again at once if this view is showing, otherwise the work is left to Activate.
  LogMessage(QStringLiteral("TAlbumBrowserViewFrame.UpdateSettings"), llInfo);
  TRegLumora *settings = abSettings();
  FTileSize = settings ? settings->GetPicSize() : 96;
  // Covers a stored size of zero or less, which would leave no room for a picture.
  if (FTileSize <= 0)
    FTileSize = 96;
  // The marks change only if the size is one of the four offered. With 48, for instance, no part
  // of the condition holds for any action and the marks stay as they were.
  for (QAction *action : FSizeActions)
    if (action->data().toInt() == FTileSize || FTileSize == 32 || FTileSize == 64 || FTileSize == 96 ||
        FTileSize == 128)
      action->setChecked(action->data().toInt() == FTileSize);
  LogMessage(QStringLiteral("PicSize"), llInfo);
  AlbumView().SetTileSize(FTileSize);
  // Without settings the tiles get no check boxes.
  FModel->SetCheckable(settings && settings->GetAlbumBrowserChecks());
  FPictures = TAlbumTilePictures::Load(FTileSize);
  LogMessage(QStringLiteral("Loaded empty album pic"), llInfo);
  LogMessage(QStringLiteral("Before load template"), llInfo);
  TAlbumBrowserTemplate active;
  active.LoadFromFile(settings ? settings->GetActiveAlbumBrowserTemplate() : QString(), false);
  FTemplate = active.GetTemplateRecord();
  LogMessage(QStringLiteral("After load template"), llInfo);
  // Reading the list is put off unless the view is ready and is the active sub view.
  // RefreshPending then makes the next Activate do it.
  if (ready() && L2Global() && L2Global()->GetActiveBrowserSubView() == 1) {
    RememberFocus();
    FReloadOnRefresh = true;
    RefreshActionExecute();
    FReloadOnRefresh = false;
  } else {
    RefreshPending = true;
  }
  if (settings)
    FToolbar->setVisible(settings->GetShowToolbars());
}

// Stores the size in both the settings and the session, then brings marks, thumbnails and fixed
// pictures in line with it. The album list is not read again, as the size changes nothing about
// which albums are shown.
void TAlbumBrowserViewFrame::SetTileSize(int Size)
{
  TRegLumora *settings = abSettings();
  if (settings && settings->GetPicSize() == Size)
    return;
  if (settings)
    settings->SetPicSize(Size);
  abSession().SetPicSize(Size);
  FTileSize = Size;
  for (QAction *action : FSizeActions)
    action->setChecked(action->data().toInt() == Size);
  AlbumView().SetTileSize(Size);
  // These pictures are loaded for one tile size, so a new set is needed with each change of size.
  FPictures = TAlbumTilePictures::Load(Size);
  // The rows take the new height.
  emit FModel->layoutAboutToBeChanged();
  // The pair of signals makes the tree lay out its rows and ask sizeHint again. Going from 96 to
  // 128 changes the row height from 104 to 136; a repaint alone would keep the old heights.
  emit FModel->layoutChanged();
  FTree->viewport()->update();
}

// ============================================================================ activation

void TAlbumBrowserViewFrame::Activate()
{
  // Called when the view comes to the front. Depending on what was noted meanwhile, it reads the
  // whole list, just the album values, or nothing, and then announces the focus again.
  FTree->viewport()->update();
  FFilter->RestoreSelection();
  // A pending refresh turns the call of RefreshActionExecute below into a full load.
  FReloadOnRefresh = RefreshPending;
  // Reading the values alone is the smaller job, and it is left out when the full load is about to
  // run anyway.
  if (FAlbumValuesStale && !RefreshPending)
    AlbumView().ReloadAlbumValues();
  FAlbumValuesStale = false;
  RefreshActionExecute();
  // The stored album is focused once in the life of the frame, the first time the list is ready.
  // Later activations keep the focus the user has set. The value -1 means that no album was
  // stored.
  if (!FStoredAlbumRestored && ready()) {
    FStoredAlbumRestored = true;
    if (TRegLumora *settings = abSettings(); settings && settings->GetStoredAlbumID() != -1)
      FocusAlbumById(settings->GetStoredAlbumID(), false);
  }
}

// Returns null when nothing has the focus, when a group header has it, or when the index leads to
// no album, so callers have to test the result.
TDBAlbumItem *TAlbumBrowserViewFrame::GetFocusedAlbum() const
{
  const TAlbumNode *node = FModel->Node(FTree->currentIndex());
  return node && node->Kind == TAlbumNode::nkAlbum ? AlbumView().Album(node->AlbumIndex) : nullptr;
}

// A focused header or an empty tree is stored as -1, which Activate reads as having no album to
// restore.
void TAlbumBrowserViewFrame::StoreFocusedAlbum()
{
  if (TRegLumora *settings = abSettings()) {
    const TDBAlbumItem *item = GetFocusedAlbum();
    settings->SetStoredAlbumID(item ? item->AlbumID : -1);
  }
}

// Signals are blocked while the selection is cleared, so that no focus change is announced.
// Resetting FLastAlbumId makes the same album count as new when it gets the focus again.
void TAlbumBrowserViewFrame::ForgetFocusedAlbum()
{
  FLastAlbumId = -1;
  const QSignalBlocker blocker(FTree->selectionModel());
  FTree->selectionModel()->clear();
}

TAlbumRef TAlbumBrowserViewFrame::refOf(const TDBAlbumItem &Item) const
{
  return {Item.AlbumID, Item.AlbumName, Item.AlbumArtist, Item.PicturePath};
}

// Keeps the order of the ids and leaves out those that are not in the loaded list, so the result
// can be shorter than the input.
QList<TDBAlbumItem *> TAlbumBrowserViewFrame::itemsOf(const QList<int> &AlbumIds) const
{
  QList<TDBAlbumItem *> items;
  for (int id : AlbumIds)
    if (TDBAlbumItem *item = AlbumView().Album(AlbumView().IndexOfAlbum(id)))
      items << item;
  return items;
}

// Translates the template's active field into the matching value of an album; FindAlbum searches
// in this text. With the session's sort order switched on, the name and artist fields give their
// sort forms instead. An unknown field gives an empty text, in which a non-empty search text is
// not found.
QString TAlbumBrowserViewFrame::GetAlbumCaption(const TDBAlbumItem &Item) const
{
  // Brought to lower case because the names below are compared letter by letter.
  const QString field = FTemplate.ActiveField.toLower();
  const bool sortOrder = abSession().UseSortOrder();
  if (field == QLatin1String("tblalbums.albumname"))
    return sortOrder ? Item.AlbumSortOrder : Item.GetCaption();
  if (field == QLatin1String("tblalbums.albumartist"))
    return sortOrder ? Item.ArtistSortOrder : Item.AlbumArtist;
  if (field == QLatin1String("tblalbums.albumsortorder"))
    return Item.AlbumSortOrder;
  if (field == QLatin1String("tblalbums.artistsortorder"))
    return Item.ArtistSortOrder;
  if (field == QLatin1String("tblalbums.partofseries"))
    return Item.PartOfSeries;
  if (field == QLatin1String("tblalbums.lendoutto"))
    return Item.LendOutTo;
  if (field == QLatin1String("tblalbums.albumlabel"))
    return Item.AlbumLabel;
  return QString();
}

// ============================================================================ events

void TAlbumBrowserViewFrame::HandleEvent(quint8 Code, const QVariant &Value, TLumoraEventObject *Sender)
{
  // The filter panel sees the event first, and if it reports the event as handled, the view does
  // nothing more with it.
  if (FFilter->HandleLibraryEvent(Code, QStringLiteral("AlbumBrowser.xml")))
    return;
  switch (Code) {
  case BrowserEvent::evDatabaseSwitched:
    // Nothing of the old database may stay on screen or in the list; the view reads the new one
    // now when it is shown, else when it is next shown.
    FModel->Clear();
    // The model was emptied first, because its nodes hold indexes that mean something in the old
    // album list only.
    AlbumView().AssignConnection();
    // An album of the new database can have the same id as the last one announced. Without the
    // reset it would be taken for the same album and its tracks would not be loaded.
    FLastAlbumId = -1;
    ForgetRememberedFocus();
    FFilter->ReloadVolumes(true);
    // Set before Activate, which reads the flag to decide whether to load the list.
    RefreshPending = true;
    if (isVisible())
      Activate();
    break;
  case BrowserEvent::evAlbumFilterShown:
  case BrowserEvent::evAlbumFilterHidden: FFilter->setVisible(Code == BrowserEvent::evAlbumFilterShown); break;
  case BrowserEvent::evRefresh:
    // Values of albums changed elsewhere (ratings, release types, totals): the tiles show them now,
    // or when the view is next shown.
    if (isVisible() && !FSuppressRefresh) {
      AlbumView().ReloadAlbumValues();
      FTree->viewport()->update();
    } else {
      // Activate reads the values again when it finds this flag.
      FAlbumValuesStale = true;
    }
    break;
  case BrowserEvent::evAlbumPictureChanged:
    // A picture changed elsewhere: its thumbnail is read again.
    if (const auto *changed = dynamic_cast<const TThumbnailUpdateEvent *>(Sender); changed && changed->Flags[0] == 0) {
      AlbumView().ReloadThumbnail(Value.toInt());
      // The loop goes on after a hit, so that an album listed more than once gets the new state in
      // all its entries. The flags also decide whether the hint card loads a picture.
      for (auto &item : AlbumView().Albums())
        if (item->AlbumID == Value.toInt()) {
          item->PictureFileExists = true;
          item->NoPicture = false;
        }
    }
    FTree->viewport()->update();
    break;
  case BrowserEvent::evNodeLoaded:
    // The track list shows the right-clicked album: its menu opens now.
    if (FPopupPending) {
      // Both flags are reset before the menu opens, so the waiting click is served once and the
      // next menu request is not suppressed.
      FPopupPending = false;
      FSuppressPopup = false;
      FPopupMenu->popup(FPopupPoint);
    }
    break;
  case BrowserEvent::evAlbumPictureDownloaded: FTree->viewport()->update(); break;
  // The focus is noted before the refresh. Thumbnails are dropped in any case, while
  // FReloadOnRefresh decides whether the list itself is read.
  case BrowserEvent::evAlbumsChanged:
    RememberFocus();
    AlbumView().ClearThumbnailCache();
    RefreshActionExecute();
    break;
  // The wanted album could be hidden by the current filter, so the filter is reset and the list
  // loaded before the album is searched. The focus is forced, so that the album is announced even
  // if it was the last one.
  case BrowserEvent::evAlbumInAlbumBrowser:
    FFilter->ClearAlbumConditions();
    ResetActionExecute();
    FocusAlbumById(Value.toInt(), true);
    break;
  // The album can be null here, when a header or nothing has the focus.
  case BrowserEvent::evAlbumSummaryRequest: fireFocused(GetFocusedAlbum()); break;
  case BrowserEvent::evRatingRefresh:
    if (TDBAlbumItem *item = GetFocusedAlbum(); item && FServices.Collection) {
      // Works out the average for the focused album alone and puts it into the loaded item, which
      // spares reading the list again.
      item->AvgRating =
          quint8(TAlbumViewDataModule::GetAverageRating(FServices.Collection->DBEConnection(), item->AlbumID));
      FTree->viewport()->update();
    }
    break;
  // Empties the path and sets NoPicture in the loaded entries, so that the tile and the hint card
  // no longer look for the removed picture.
  case BrowserEvent::evAlbumPictureRemoved:
    for (auto &item : AlbumView().Albums())
      if (item->AlbumID == Value.toInt()) {
        item->SetPicturePath(QString());
        item->NoPicture = true;
      }
    FTree->viewport()->update();
    break;
  default: break;
  }
}

// Sends the focused album on just while sub view 3 is active; otherwise the call has no effect.
void TAlbumBrowserViewFrame::fireFocused(TDBAlbumItem *Item)
{
  if (L2Global() && L2Global()->IsSubView3Active())
    FireBrowserEvent(BrowserEvent::evAlbumFocusChanged, -1, Item);
}

// ============================================================================ focus

TSqlCondition TAlbumBrowserViewFrame::filterCondition() const { return FFilter->GetFilterSQL(false); }

// While the flag is set, VDTFocusChanged ignores focus changes, so running through tiles does not
// load tracks for each of them. Going from true to false announces the tile where the movement
// ended. Setting false twice announces nothing the second time.
void TAlbumBrowserViewFrame::SetKeyScrolling(bool Value)
{
  const bool was = FKeyScrolling;
  FKeyScrolling = Value;
  if (was && !Value)
    AnnounceFocused();
}

// Works like SetKeyScrolling: focus changes stay silent during the search, and its end announces
// the tile that was reached.
void TAlbumBrowserViewFrame::SetIncrementalSearch(bool Value)
{
  const bool was = FIncrementalSearch;
  FIncrementalSearch = Value;
  if (was && !Value)
    AnnounceFocused();
}

// Treats the current tile as if it had just got the focus. FLastAlbumId still applies, so an album
// already announced is skipped unless FForceAnnounce is set.
void TAlbumBrowserViewFrame::AnnounceFocused() { VDTFocusChanged(FModel->Node(FTree->currentIndex())); }

// Turns a focus change into the event that loads tracks. There are four outcomes: no node, a group
// header, an album among checked ones, and a single album.
void TAlbumBrowserViewFrame::VDTFocusChanged(TAlbumNode *Node)
{
  TLumoraSession &session = abSession();
  // The session is marked busy while tracks are being loaded, so a focus change caused by that
  // load ends here instead of starting another one.
  if (FIncrementalSearch || FKeyScrolling || session.Busy())
    return;
  if (!Node) {
    FireBrowserEvent(BrowserEvent::evLoadNode, QString());
    FLastAlbumId = -1;
    FForceAnnounce = false;
    return;
  }
  if (Node->Kind == TAlbumNode::nkGroup) {
    // A header is no album, so the last id is dropped. Going from album 12 to its header and back
    // then announces album 12 again.
    FLastAlbumId = -1;
    FireBrowserEvent(BrowserEvent::evDatabaseClosed);
    session.SetBusy(false);
    return;
  }
  TDBAlbumItem *item = AlbumView().Album(Node->AlbumIndex);
  // Clicking the same album again does not reload its tracks. FForceAnnounce overrides this after
  // a refresh, when the tracks may have changed although the id has not.
  if (!item || (item->AlbumID == FLastAlbumId && !FForceAnnounce))
    return;
  // A checked album among checked ones: the track list shows all checked albums.
  if (Node->Check == Qt::Checked && session.AlbumBrowserShowMultiple() && AnyAlbumChecked()) {
    session.SetBusy(true);
    try {
      BrowseMultipleAlbumsActionExecute(true);
      fireFocused(item);
    } catch (...) {
      // The busy mark has to go on the failing path too. Left set, it would make the test at the
      // top of this method turn down later focus changes.
      session.SetBusy(false);
      throw;
    }
    session.SetBusy(false);
    return;
  }
  session.SetBusy(true);
  try {
    TRegLumora *settings = abSettings();
    // The album filter narrows the track list just when the setting asks for it; otherwise the
    // condition stays empty and the whole album is shown.
    const TSqlCondition filter =
        settings && settings->GetUseABFilterOnFilelists() ? filterCondition() : TSqlCondition();
    FForceAnnounce = false;
    FLastAlbumId = item->AlbumID;
    // Album 12 gives tblDetail.album_id=12, and with a filter F it becomes tblDetail.album_id=12
    // AND (F). The brackets keep an OR inside the filter from letting in tracks of other albums.
    const TSqlCondition condition =
        filter.IsEmpty()
            ? TSqlCondition(QStringLiteral("tblDetail.album_id=%1").arg(item->AlbumID))
            : QStringLiteral("tblDetail.album_id=%1 AND (").arg(item->AlbumID) + filter + QStringLiteral(") ");
    // Text alone when no value is bound, so that every listener reads it.
    FireBrowserEvent(BrowserEvent::evLoadNode,
                     condition.Values().isEmpty() ? QVariant(condition.Text()) : QVariant::fromValue(condition));
    fireFocused(item);
  } catch (...) {
    session.SetBusy(false);
    throw;
  }
  session.SetBusy(false);
}

// Notes the focused album and its two neighbours by id, because indexes and nodes do not survive a
// reload. With albums 10, 20, 30 and the focus on 20, the ids are 20, 10 before and 30 after it.
// FRemembered is set even when nothing has the focus, so that RefreshActionExecute does not note
// it a second time.
void TAlbumBrowserViewFrame::RememberFocus()
{
  FRemembered = true;
  FRememberedId = FRememberedPrevious = FRememberedNext = -1;
  const TAlbumNode *node = FModel->Node(FTree->currentIndex());
  if (!node)
    return;
  // Gives -1 for a header or a missing album, the value rememberedIndex skips.
  const auto idOf = [this](const TAlbumNode *Sibling) {
    const TDBAlbumItem *item =
        Sibling && Sibling->Kind == TAlbumNode::nkAlbum ? AlbumView().Album(Sibling->AlbumIndex) : nullptr;
    return item ? item->AlbumID : -1;
  };
  FRememberedId = idOf(node);
  // Neighbours are taken from the same group, or from the top level when the tiles are not
  // grouped.
  const auto &siblings = node->Parent ? node->Parent->Children : FModel->Roots();
  // The first row has no tile before it and the last none after it; those ids stay -1.
  if (node->Row > 0)
    FRememberedPrevious = idOf(siblings[size_t(node->Row - 1)].get());
  if (node->Row + 1 < int(siblings.size()))
    FRememberedNext = idOf(siblings[size_t(node->Row + 1)].get());
}

void TAlbumBrowserViewFrame::ForgetRememberedFocus()
{
  FRemembered = false;
  FRememberedId = FRememberedPrevious = FRememberedNext = -1;
}

// Tries the album itself, then the one after it, then the one before it. If 20 of 10, 20, 30 has
// been removed, the focus goes to 30, and to 10 if 30 is gone as well. The result is -1 when none
// is left.
int TAlbumBrowserViewFrame::rememberedIndex() const
{
  for (int id : {FRememberedId, FRememberedNext, FRememberedPrevious})
    if (id != -1)
      if (const int index = AlbumView().IndexOfAlbum(id); index != -1)
        return index;
  return -1;
}

// Restores and announces the focus, after reading the list again if FReloadOnRefresh is set. That
// flag belongs to the callers, who set it before the call.
void TAlbumBrowserViewFrame::RefreshActionExecute()
{
  // While refreshes are suppressed nothing changes, and RefreshPending stays as it is.
  if (FSuppressRefresh)
    return;
  // A caller may have noted the focus already; noting it again could replace that with a later
  // state.
  if (!FRemembered && ready())
    RememberFocus();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The focused album will often be the same one as before, and VDTFocusChanged would skip it
  // without this flag.
  FForceAnnounce = true;
  try {
    if (FReloadOnRefresh) {
      AlbumView().ClearThumbnailCache();
      FListLoader.LoadAlbumList();
    }
    // Looked up after the load, since the position of an album in the new list can differ from the
    // old one.
    const int index = rememberedIndex();
    if (index == -1) {
      FireBrowserEvent(BrowserEvent::evDatabaseClosed);
    } else {
      try {
        // A failure while focusing is treated like having no album to focus. A failure while
        // loading the list goes to the outer handler and on to the caller.
        FocusAlbumByIndex(index);
      } catch (const std::exception &) {
        FireBrowserEvent(BrowserEvent::evDatabaseClosed);
      }
    }
  } catch (...) {
    // Qt keeps override cursors on a stack, so the one set above has to be taken off on this path
    // as well, or the wait cursor would stay.
    ForgetRememberedFocus();
    QApplication::restoreOverrideCursor();
    throw;
  }
  ForgetRememberedFocus();
  QApplication::restoreOverrideCursor();
  // Reached only if no exception was passed on, so a failed load leaves the mark set and the next
  // Activate tries again.
  RefreshPending = false;
  FTree->viewport()->update();
}

// Force announces the album even if it was the last one announced. For an id that is not in the
// tree, node is null and focusNode announces the tile that has the focus already. The flag is
// taken back afterwards, so it does not affect later clicks.
void TAlbumBrowserViewFrame::FocusAlbumById(int AlbumID, bool Force)
{
  TAlbumNode *node = FModel->FindNode([&](const TAlbumNode &Node) {
    const TDBAlbumItem *item = Node.Kind == TAlbumNode::nkAlbum ? AlbumView().Album(Node.AlbumIndex) : nullptr;
    return item && item->AlbumID == AlbumID;
  });
  FForceAnnounce = node ? Force : FForceAnnounce;
  focusNode(node);
  FForceAnnounce = false;
}

// Index is a position in the album view's list, not an album id and not a row of the tree.
void TAlbumBrowserViewFrame::FocusAlbumByIndex(int Index)
{
  focusNode(FModel->FindNode(
      [&](const TAlbumNode &Node) { return Node.Kind == TAlbumNode::nkAlbum && Node.AlbumIndex == Index; }));
}

void TAlbumBrowserViewFrame::focusNode(TAlbumNode *Node)
{
  if (!Node) {
    AnnounceFocused();
    return;
  }
  const QModelIndex index = FModel->IndexOf(Node);
  // A tile in a closed group could not be scrolled to, so its group is opened first.
  if (Node->Parent)
    FTree->expand(FModel->IndexOf(Node->Parent));
  {
    // The signal is blocked so that the change is announced once, by the direct call below. That
    // call is needed anyway, because Qt reports no change when the tile is already the current
    // one.
    const QSignalBlocker blocker(FTree->selectionModel());
    FTree->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
  VDTFocusChanged(Node);
  FTree->scrollTo(index, QAbstractItemView::PositionAtCenter);
}

// ============================================================================ templates and filter

void TAlbumBrowserViewFrame::ApplyTemplate(const QString &FileName)
{
  TAlbumBrowserTemplate file;
  file.LoadFromFile(FileName, false);
  FTemplate = file.GetTemplateRecord();
  BuildTemplateMenus();
  // Before the view is ready, the template is just taken over and nothing is refreshed.
  if (ready())
    RefreshActionExecute();
}

// Fills the popup's and the toolbar's template menu alike. clear() deletes entries owned by the
// menu, while SortingAction belongs to the frame and can be added again.
void TAlbumBrowserViewFrame::BuildTemplateMenus()
{
  TRegLumora *settings = abSettings();
  const QString active = settings ? settings->GetActiveAlbumBrowserTemplate() : QString();
  const TAlbumBrowserTemplateManager &templates = TAlbumBrowserTemplateManager::Instance();
  for (QMenu *menu : {FTemplatesMenu, FToolbarTemplatesMenu}) {
    menu->clear();
    menu->addAction(FindAction(QStringLiteral("SortingAction")));
    menu->addSeparator();
    for (int i = 0; i < templates.Count(); ++i) {
      const TAlbumBrowserTemplateItem &entry = templates.GetItem(i);
      QAction *item = menu->addAction(entry.Caption);
      item->setCheckable(true);
      item->setChecked(entry.FileName == active);
      // Copied for the handler, which then does not depend on the manager's entry still being
      // there after a later Refresh.
      const QString file = entry.FileName;
      connect(item, &QAction::triggered, this, [this, file] {
        // Stored before ApplyTemplate, because that rebuilds the menus and the check mark goes to
        // the file named in the settings.
        if (TRegLumora *store = abSettings())
          store->SetActiveAlbumBrowserTemplate(file);
        // Reads the list again so that the new sorting and grouping take effect; restoring the
        // focus alone would leave the tiles as they are.
        FReloadOnRefresh = true;
        ApplyTemplate(file);
        FReloadOnRefresh = false;
      });
    }
  }
}

void TAlbumBrowserViewFrame::SortingActionExecute()
{
  // If no access function is supplied, the command is allowed.
  if (FServices.PartyModeAccess && !FServices.PartyModeAccess())
    return;
  const bool confirmed = FServices.RunSortDialog ? FServices.RunSortDialog() : TAlbumBrowserSortForm::Execute(this);
  if (!confirmed)
    return;
  // Templates may have been added or changed in the dialog, so the manager is refreshed before the
  // menus take their entries from it.
  TAlbumBrowserTemplateManager::Instance().Refresh();
  BuildTemplateMenus();
  FReloadOnRefresh = true;
  TRegLumora *settings = abSettings();
  ApplyTemplate(settings ? settings->GetActiveAlbumBrowserTemplate() : QString());
  FReloadOnRefresh = false;
}

// Loads the list with the conditions now set in the filter panel. The album conditions are
// disabled for the load and enabled again on both ways out.
void TAlbumBrowserViewFrame::FilterActionExecute()
{
  RememberFocus();
  FFilter->DisableAlbumConditions();
  FFilter->StoreSelection();
  try {
    // The filter is saved after the load, so a filter whose load fails is not written.
    FListLoader.LoadAlbumList();
    FFilter->SaveFilter(QStringLiteral("AlbumBrowser.xml"));
  } catch (...) {
    FFilter->EnableAlbumConditions();
    ForgetRememberedFocus();
    throw;
  }
  FFilter->EnableAlbumConditions();
  // After Apply no tile is focused.
  ForgetRememberedFocus();
}

// Applying the emptied filter also saves it, so the reset lasts beyond this session.
void TAlbumBrowserViewFrame::ResetActionExecute()
{
  FFilter->ResetFilter();
  FilterActionExecute();
}

// Beeps when a confirmed search finds nothing; a cancelled dialog stays silent.
void TAlbumBrowserViewFrame::FindAlbumActionExecute()
{
  QString text;
  bool fromStart = true, forward = true;
  const bool hasSelection = GetFocusedAlbum() != nullptr;
  const bool confirmed = FServices.AskFind
                             ? FServices.AskFind(hasSelection, text, fromStart, forward)
                             : TAlbumFindForm::ExecuteAlbumFind(this, hasSelection, text, fromStart, forward);
  if (confirmed && !FindAlbum(text, fromStart, forward))
    QApplication::beep();
}

// Puts the tiles into one flat list in display order and searches it in a single pass without
// starting over at the end. A hit gets the focus; without one the focus stays where it is.
bool TAlbumBrowserViewFrame::FindAlbum(const QString &Text, bool FromStart, bool Forward)
{
  std::vector<TAlbumNode *> order;
  // Two levels are enough: a root is either a group with its albums below it or an album itself.
  for (const auto &root : FModel->Roots()) {
    order.push_back(root.get());
    for (const auto &child : root->Children)
      order.push_back(child.get());
  }
  if (!Forward)
    std::reverse(order.begin(), order.end());
  // Continuing starts one past the focused entry. In A, B, C, D with B focused, the forward search
  // starts at index 2, which is C. Backward the list is D, C, B, A, so it starts at index 3, which
  // is A. With nothing focused it starts at 0.
  size_t start = 0;
  if (!FromStart)
    if (const TAlbumNode *current = FModel->Node(FTree->currentIndex()))
      start = size_t(std::find(order.begin(), order.end(), current) - order.begin()) + 1;
  for (size_t i = start; i < order.size(); ++i) {
    const TDBAlbumItem *item =
        order[i]->Kind == TAlbumNode::nkAlbum ? AlbumView().Album(order[i]->AlbumIndex) : nullptr;
    // Headers give no item and are passed over, so a group name alone is no hit.
    if (item && GetAlbumCaption(*item).contains(Text, Qt::CaseInsensitive)) {
      FocusAlbumByIndex(order[i]->AlbumIndex);
      return true;
    }
  }
  return false;
}

namespace AlbumBrowserFrameUnit_cpp {

void fireAppEvent(LumoraEvent::TEventCode Code, const QVariant &Value = -1)
{
  NotifyLumoraEvent<TLumoraApplicationEventManager>(Code, Value, nullptr);
}

// The actions: name, caption, hint.
struct TAlbumActionDef
{
  const char *Name, *Caption, *Hint;
};
// The name is both the object name and the key in buildCommands. A name without an entry there is
// handed to NavigateActionExecute, so a new row needs either an entry in that table or a branch in
// that method, or it will do nothing.
const TAlbumActionDef kActions[] = {
    {"SelectAllAction", "Select All", ""},
    {"SelectNoneAction", "Clear Selection", ""},
    {"InvertSelectAction", "Invert Selection", ""},
    {"SelectWithPicturesAction", "Select Albums with Pictures", ""},
    {"SelectWithoutPicturesAction", "Select Albums without Pictures", ""},
    {"SelectStartingWithAction", "Select Albums Starting with...", ""},
    {"SelectContainingAction", "Select Albums Containing...", ""},
    {"SelectArtistStartingWithAction", "Select Artists Starting With...", ""},
    {"SelectArtistsContaining", "Select Artists Containing...", ""},
    {"BrowseMultipleAlbumsAction", "Browse Selected Albums", ""},
    {"ExpandCollapseAction", "Expand/Collapse", ""},
    {"EditAlbumInformationAction", "Edit Album Information...", ""},
    {"EditReviewAction", "Edit Album Review...", ""},
    {"BrowseFolderAction", "Explore Source Folder...", ""},
    {"BrowseArtistAction", "Browse Artist in Music Information Browser", ""},
    {"BrowseAlbumAction", "Browse Album in Music Information Browser", ""},
    {"BrowseYearAction", "Browse Release Year in Music Information Browser", ""},
    {"BrowseGenreAction", "Browse Genre in Music Information Browser", ""},
    {"BrowsePublisherAction", "Browse Publisher in Music Information Browser", ""},
    {"BrowseArtistInArtistBrowserAction", "Browse Artist in Artist Browser", ""},
    {"FindArtistInMLAction", "Browse Artist in Music Library", ""},
    {"FindAlbumInMLAction", "Browse Album in Music Library", ""},
    {"FindGenreInMLAction", "Browse Genre in Music Library", ""},
    {"FindPublisherInMLAction", "Browse Publisher in Music Library", ""},
    {"FindRelYearInMLAction", "Browse Release Year in Music Library", ""},
    {"FindFolderInMLAction", "Browse Folder in Music Library", ""},
    {"SearchForArtistAction", "Search for Artist", ""},
    {"SearchForAlbumAction", "Search for Album", ""},
    {"SearchForGenreAction", "Search for Genre", ""},
    {"SearchForPublisherAction", "Search for Publisher", ""},
    {"SearchForRelYearAction", "Search for Release Year", ""},
    {"SearchForFolderAction", "Search for Folder", ""},
    {"AddPictureAction", "Add/Update Picture...", "Add/Update picture"},
    {"ReloadPictureAction", "Reload Picture", ""},
    {"RemovePictureAction", "Remove Picture...", "Remove Picture"},
    {"ViewOriginalAction", "View Original Picture", ""},
    {"EditOriginalPictureAction", "Edit original picture...", ""},
    {"ApplyPictureToTagsAction", "Save Album Picture to Tags", ""},
    {"SavePicturesToFolderAction", "Save Album Picture to Album Folder", ""},
    {"LoadPicturesFromFileAction", "Load Album Picture from Tags", ""},
    {"DownloadPictureAction", "Download Album Information...", ""},
    {"PlayAlbumAction", "Enqueue and Play", "Enqueue and Play Now"},
    {"EnqueueNextAction", "Enqueue Next", ""},
    {"EnqueueAlbumAction", "Enqueue Last", ""},
    {"ChangePublisherAction", "Change Publisher...", ""},
    {"ChangeAlbumNameAction", "Rename Album...", "Change the selected albums name"},
    {"LoanedAction", "Lend Out...", ""},
    {"ClearLoanedAction", "Not Lent Out", ""},
    {"DeleteAlbumAction", "Remove....", "Remove selected albums"},
};

// The toolbar's and the popup menu's entries: an action name (one of the frame's, else of the
// program's action list), "" a separator, "+Caption" a sub-menu up to "-", "=Caption" a sub-menu
// inside it up to "=".
const char *const kMenuLayout[] = {
    "+Pictures",
    "AddAlbumPicturesWizardAction",
    "AddPictureAction",
    "EditOriginalPictureAction",
    "ReloadPictureAction",
    "RemovePictureAction",
    "ViewOriginalAction",
    "",
    "LoadPicturesFromFileAction",
    "ApplyPictureToTagsAction",
    "",
    "SavePicturesToFolderAction",
    "",
    "DownloadPictureAction",
    "-",
    "+Enqueue and Play",
    "PlayAlbumAction",
    "EnqueueNextAction",
    "EnqueueAlbumAction",
    "-",
    "+Tools",
    "TagEditorAction",
    "FileListTaggerAction",
    "",
    "ChangeAlbumNameAction",
    "ChangePublisherAction",
    "EditReviewAction",
    "",
    "actCDBWizard",
    "",
    "actMPEGAnalyzer",
    "WriteTagsFromDatabaseAction",
    "-",
    "+Select",
    "SelectAllAction",
    "SelectNoneAction",
    "InvertSelectAction",
    "",
    "SelectWithPicturesAction",
    "SelectWithoutPicturesAction",
    "",
    "SelectStartingWithAction",
    "SelectContainingAction",
    "",
    "SelectArtistStartingWithAction",
    "SelectArtistsContaining",
    "-",
    "+Browse & Search",
    "=Browse in Music Library",
    "FindArtistInMLAction",
    "FindAlbumInMLAction",
    "FindGenreInMLAction",
    "FindPublisherInMLAction",
    "FindRelYearInMLAction",
    "FindFolderInMLAction",
    "=",
    "BrowseArtistInArtistBrowserAction",
    "BrowseMultipleAlbumsAction",
    "=Browse in Music Information Browser",
    "BrowseArtistAction",
    "BrowseAlbumAction",
    "BrowseGenreAction",
    "BrowsePublisherAction",
    "BrowseYearAction",
    "=",
    "=Search",
    "SearchForArtistAction",
    "SearchForAlbumAction",
    "SearchForGenreAction",
    "SearchForPublisherAction",
    "SearchForRelYearAction",
    "SearchForFolderAction",
    "=",
    "FindAlbumAction",
    "",
    "BrowseFolderAction",
    "-",
};

} // namespace AlbumBrowserFrameUnit_cpp

using namespace AlbumBrowserFrameUnit_cpp;

// ============================================================================ actions and menus

void TAlbumBrowserViewFrame::buildCommands()
{
  // Commands that act on checks, pictures or album data have an entry here. The ones that browse
  // or search from the focused album are left out and take the fallback used in the loop below.
  const QHash<QString, std::function<void()>> runs = {
      {"SelectAllAction", [this] { SelectAll(); }},
      {"SelectNoneAction", [this] { SelectNone(); }},
      {"InvertSelectAction", [this] { InvertSelection(); }},
      {"SelectWithPicturesAction", [this] { SelectWithPictures(true); }},
      {"SelectWithoutPicturesAction", [this] { SelectWithPictures(false); }},
      {"SelectStartingWithAction", [this] { SelectMatching(false, true); }},
      {"SelectContainingAction", [this] { SelectMatching(false, false); }},
      {"SelectArtistStartingWithAction", [this] { SelectMatching(true, true); }},
      {"SelectArtistsContaining", [this] { SelectMatching(true, false); }},
      {"BrowseMultipleAlbumsAction", [this] { BrowseMultipleAlbumsActionExecute(false); }},
      {"ExpandCollapseAction", [this] { ExpandCollapseActionExecute(); }},
      {"AddPictureAction", [this] { FPictureCommands.AddPictureActionExecute(); }},
      {"ReloadPictureAction", [this] { FPictureCommands.ReloadPictureActionExecute(); }},
      {"RemovePictureAction", [this] { FPictureCommands.RemovePictureActionExecute(); }},
      {"ViewOriginalAction", [this] { FPictureCommands.ViewOriginalActionExecute(false); }},
      {"EditOriginalPictureAction", [this] { FPictureCommands.ViewOriginalActionExecute(true); }},
      {"ApplyPictureToTagsAction", [this] { FPictureCommands.ApplyPictureToTagsActionExecute(); }},
      {"SavePicturesToFolderAction", [this] { FPictureCommands.SavePicturesToFolderActionExecute(); }},
      {"LoadPicturesFromFileAction", [this] { FPictureCommands.LoadPicturesFromTagsActionExecute(); }},
      {"DownloadPictureAction", [this] { FPictureCommands.DownloadPictureActionExecute(); }},
      {"PlayAlbumAction", [this] { FAlbumEdits.EnqueueAlbumNext(true); }},
      {"EnqueueNextAction", [this] { FAlbumEdits.EnqueueAlbumNext(false); }},
      {"EnqueueAlbumAction", [this] { FAlbumEdits.EnqueueAlbumActionExecute(); }},
      {"ChangePublisherAction", [this] { FAlbumEdits.ChangePublisherActionExecute(); }},
      {"ChangeAlbumNameAction", [this] { FAlbumEdits.ChangeAlbumNameActionExecute(); }},
      {"LoanedAction", [this] { FAlbumEdits.LoanedActionExecute(); }},
      {"ClearLoanedAction", [this] { FAlbumEdits.ClearLoanedActionExecute(); }},
      {"DeleteAlbumAction", [this] { FAlbumEdits.DeleteAlbumActionExecute(); }},
  };
  for (const TAlbumActionDef &def : kActions) {
    auto *action = new QAction(QString::fromUtf8(def.Caption), this);
    action->setObjectName(QLatin1String(def.Name));
    // With an empty hint the tooltip is left unset, and Qt then shows one made from the caption.
    if (*def.Hint)
      action->setToolTip(QString::fromUtf8(def.Hint));
    addAction(action);
    const QString name = QLatin1String(def.Name);
    // BrowseYearAction, for instance, has no entry in runs, so value() returns the fallback, which
    // calls NavigateActionExecute with that name.
    FOperations.ConnectGuarded(action, this, runs.value(name, [this, name] { NavigateActionExecute(name); }));
  }
  // The result is used without a test, so this name has to stay in kActions; the same goes for
  // DeleteAlbumAction below.
  FindAction(QStringLiteral("EditAlbumInformationAction"))->setShortcut(QKeySequence(Qt::Key_F2));
  FindAction(QStringLiteral("EditAlbumInformationAction"))->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  QAction *remove = FindAction(QStringLiteral("DeleteAlbumAction"));
  remove->setShortcut(QKeySequence(Qt::Key_Delete));
  // The Delete key works just while the focus is inside this frame, so deleting something in
  // another panel does not remove albums.
  remove->setShortcutContext(Qt::WidgetWithChildrenShortcut);

  // The frame's own action goes before one of the same name in the program's list. The result is
  // null when neither has it.
  const auto actionOf = [this](const QString &Name) -> QAction * {
    if (QAction *own = FindAction(Name))
      return own;
    return FServices.ListAction ? FServices.ListAction(Name) : nullptr;
  };
  // Builds the same layout twice: with null, the main menus become toolbar buttons, and with a
  // popup they become its sub-menus.
  const auto fill = [&](QMenu *Popup) {
    const auto newMenu = [&](const QString &Entry) {
      // Drops the leading sign of the layout entry. Qt takes a single & as the mark of a shortcut
      // letter, so Browse & Search has to become Browse && Search to show the sign.
      QString caption = Entry.mid(1).replace(QLatin1Char('&'), QLatin1String("&&"));
      QMenu *menu = nullptr;
      if (Popup) {
        menu = Popup->addMenu(caption);
      } else {
        menu = new QMenu(caption, this);
        auto *button = new QToolButton(FToolbar);
        button->setText(caption);
        button->setMenu(menu);
        button->setPopupMode(QToolButton::InstantPopup);
        if (Entry == QLatin1String("+Select"))
          button->setToolTip(QStringLiteral("Select albums"));
        else if (Entry == QLatin1String("+Browse & Search"))
          button->setToolTip(QStringLiteral("Browse & Search"));
        FToolbar->addWidget(button);
      }
      // The object name keeps the single &, so a lookup by name has to use the text of the layout
      // and not the caption.
      menu->setObjectName(Entry.mid(1));
      return menu;
    };
    TAlbumOperations::FillMenuLayout(QList<const char *>(std::begin(kMenuLayout), std::end(kMenuLayout)), newMenu,
                                     actionOf);
  };
  fill(nullptr);
  FPopupMenu->addSeparator();
  // Both entries are put in front of the first one. Download goes in first and Edit then in front
  // of it, so Edit ends up at the top with Download below.
  FPopupMenu->insertAction(FPopupMenu->actions().value(0), FindAction(QStringLiteral("DownloadPictureAction")));
  FPopupMenu->insertAction(FPopupMenu->actions().value(0), FindAction(QStringLiteral("EditAlbumInformationAction")));
  fill(FPopupMenu);
  FPopupMenu->addSeparator();
  FOperations.FillValueMenu(
      *FPopupMenu->addMenu(QStringLiteral("Set Rating")), TAlbumOperations::RatingSteps(), this,
      [this](int Step) { FAlbumEdits.SetRatingActionExecute(TVXAClassHelper::RatingToByteValue(Step)); });
  FOperations.FillValueMenu(
      *FPopupMenu->addMenu(QStringLiteral("Set Release Type")), TAlbumOperations::ReleaseTypeSteps(), this,
      [this](int Code) { FAlbumEdits.SetReleaseTypeActionExecute(TL2Global::ValidateViewKind(Code)); });
  FPopupMenu->addSeparator();
  FOperations.FillValueMenu(
      *FPopupMenu->addMenu(QStringLiteral("Set Popularity")), TAlbumOperations::PopularitySteps(), this,
      [this](int Step) { FAlbumEdits.SetObscureActionExecute(TVXAClassHelper::RatingToByte(Step)); });
  FPopupMenu->addSeparator();
  FPopupMenu->addAction(FindAction(QStringLiteral("LoanedAction")));
  FPopupMenu->addAction(FindAction(QStringLiteral("ClearLoanedAction")));
  FPopupMenu->addSeparator();
  FPopupMenu->addAction(remove);

  FTree->setDragEnabled(true);
  FTree->setDragDropMode(QAbstractItemView::DragDrop);
  FTree->viewport()->setAcceptDrops(true);
  // Lets viewportEvent see clicks and drags before the tree reacts to them.
  FTree->viewport()->installEventFilter(this);
  // The change is just noted here; viewportEvent acts on it at a mouse release and resets the
  // flag.
  connect(FModel, &TAlbumTreeModel::CheckClicked, this, [this] { FCheckChanged = true; });
  // A double click goes through the action, so it takes the same guarded way as the menu entry. On
  // a header nothing is played.
  connect(FTree, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &Index) {
    const TAlbumNode *node = FModel->Node(Index);
    if (node && node->Kind == TAlbumNode::nkAlbum)
      FindAction(QStringLiteral("PlayAlbumAction"))->trigger();
  });
}

// Returning true keeps the event from the tree. The frame's other watched objects go to the base
// class unchanged.
bool TAlbumBrowserViewFrame::eventFilter(QObject *Watched, QEvent *Event)
{
  if (Watched == FTree->viewport() && viewportEvent(Watched, Event))
    return true;
  return TLumoraAbstractBrowserSubViewFrame::eventFilter(Watched, Event);
}

// Presses and releases return false, so the tree still selects and checks as usual. Drag and drop
// events return true and are decided here alone.
bool TAlbumBrowserViewFrame::viewportEvent(QObject *, QEvent *Event)
{
  switch (Event->type()) {
  case QEvent::MouseButtonPress: {
    const auto *press = static_cast<QMouseEvent *>(Event);
    const QPoint at = press->position().toPoint();
    const TAlbumNode *node = FModel->Node(FTree->indexAt(at));
    // Still the tile focused before this click, because the filter runs ahead of the tree's own
    // handling. The comparison below relies on that.
    const TAlbumNode *focused = FModel->Node(FTree->currentIndex());
    // Each press starts afresh, so a menu still waiting from an earlier right click does not open
    // after a new click.
    FPopupPending = false;
    FSuppressPopup = false;
    if (press->button() == Qt::RightButton) {
      if (node && node->Kind == TAlbumNode::nkGroup) {
        // No menu over a group header.
        FSuppressPopup = true;
      } else if ((node && node != focused) || (!node && focused)) {
        // The menu waits until the track list shows the clicked album (event 133).
        FPopupPending = true;
        // Kept in screen coordinates, as the tree may scroll before the menu opens. A right click
        // on the tile that already has the focus sets neither flag, and its menu opens directly.
        FPopupPoint = FTree->viewport()->mapToGlobal(at);
        FSuppressPopup = true;
      }
    }
    return false;
  }
  case QEvent::MouseButtonRelease:
    if (FCheckChanged) {
      // Reset before browsing, so one change of a check mark leads to one load.
      FCheckChanged = false;
      if (TLumoraSession::GetSession()->AlbumBrowserShowMultiple())
        BrowseMultipleAlbumsActionExecute(true);
    }
    return false;
  case QEvent::DragEnter:
  case QEvent::DragMove: {
    // The enter and move events are both derived from QDropEvent, which makes this cast valid for
    // the two cases.
    auto *drag = static_cast<QDropEvent *>(Event);
    if (CanDropOn(FModel->Node(FTree->indexAt(drag->position().toPoint())), drag->source())) {
      // Copy is set whatever the source proposes, so that a source offering a move does not delete
      // its data after the drop.
      drag->setDropAction(Qt::CopyAction);
      drag->accept();
    } else {
      drag->ignore();
    }
    return true;
  }
  case QEvent::Drop: {
    auto *drop = static_cast<QDropEvent *>(Event);
    TAlbumNode *node = FModel->Node(FTree->indexAt(drop->position().toPoint()));
    // Asked again, since the tile and the state can have changed after the last move event.
    if (!CanDropOn(node, drop->source())) {
      drop->ignore();
      return true;
    }
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    // Qt does not support exceptions passing through its event handling, so errors of the drop are
    // shown as a message here.
    try {
      DropOnAlbum(drop->mimeData(), drop->source(), node);
    } catch (const std::exception &error) {
      FOperations.ShowError(QString::fromUtf8(error.what()));
    }
    return true;
  }
  default: return false;
  }
}

// Drags the focused album. exec() returns when the drag has ended, so both flags hold for exactly
// that time.
void TAlbumBrowserViewFrame::startAlbumDrag()
{
  const TDBAlbumItem *item = GetFocusedAlbum();
  if (!item || !FServices.Collection)
    return;
  // The queue takes the track list's tracks while the session says a tile is dragged.
  auto *drag = new QDrag(FTree);
  drag->setMimeData(FOperations.AlbumDragData(item->AlbumID));
  TLumoraSession *session = TLumoraSession::GetSession();
  session->SetAlbumBrowserDragging(true);
  // Makes CanDropOn refuse the drag, so a tile cannot be dropped onto another tile.
  FTileDragging = true;
  drag->exec(Qt::CopyAction);
  FTileDragging = false;
  session->SetAlbumBrowserDragging(false);
}

// ============================================================================ check marks

bool TAlbumBrowserViewFrame::AnyAlbumChecked() const
{
  // Without check boxes old marks do not count. A checked group header counts too, which fits, as
  // setAlbumChecks checks a header only if all its albums are checked.
  return FModel->Checkable() &&
         FModel->FindNode([](const TAlbumNode &Node) { return Node.Check == Qt::Checked; }) != nullptr;
}

// Counts entries, not different albums: an album checked in two groups counts twice.
int TAlbumBrowserViewFrame::CheckedAlbumCount() const { return int(CheckedAlbumIds().size()); }

// Lists the ids in tree order and may hold an id more than once. Without check boxes the list is
// empty, even if nodes still carry marks.
QList<int> TAlbumBrowserViewFrame::CheckedAlbumIds() const
{
  QList<int> ids;
  if (!FModel->Checkable())
    return ids;
  FModel->FindNode([&](const TAlbumNode &Node) {
    if (Node.Kind == TAlbumNode::nkAlbum && Node.Check == Qt::Checked)
      if (const TDBAlbumItem *item = AlbumView().Album(Node.AlbumIndex))
        ids << item->AlbumID;
    // Returning false means no match, which makes FindNode go through the whole tree; its result
    // is not used.
    return false;
  });
  return ids;
}

// For commands that must treat an album once: 5, 7, 5 becomes 5, 7, with the first place kept.
QList<int> TAlbumBrowserViewFrame::CheckedAlbumIdsOnce() const
{
  QList<int> ids;
  for (int id : CheckedAlbumIds())
    if (!ids.contains(id))
      ids << id;
  return ids;
}

// True means go on. The message names the number of checked entries, and a supplied Confirm
// function replaces the dialog.
bool TAlbumBrowserViewFrame::ConfirmMultiAlbumOperation()
{
  const QString text = Format(
      TAlbumOperations::MiscText(
          387, "The selected command will be \rexecuted on the %d selected albums.\r\rWould you like to continue?"),
      {CheckedAlbumCount()});
  if (FServices.Confirm)
    return FServices.Confirm(text);
  return DSAMessageDlgEx(text, mtConfirmation, TMsgDlgButtons(mbYes | mbNo), 0, QString(),
                         QStringLiteral("Album Browser Multi Mode Operation"), mrYes) == mrYes;
}

// The setting is stored along with the change, because UpdateSettings sets the check boxes from it
// and would otherwise take them away again.
void TAlbumBrowserViewFrame::EnableCheckBoxes()
{
  FModel->SetCheckable(true);
  if (L2Global())
    L2Global()->Settings().SetAlbumBrowserChecks(true);
}

// Sets the mark of each album from State and then derives the marks of the groups. State runs
// before the old mark is overwritten, which InvertSelection depends on.
void TAlbumBrowserViewFrame::setAlbumChecks(
    const std::function<Qt::CheckState(const TAlbumNode &, const TDBAlbumItem &)> &State)
{
  for (const auto &root : FModel->Roots()) {
    const auto apply = [&](TAlbumNode &Node) {
      if (const TDBAlbumItem *item = Node.Kind == TAlbumNode::nkAlbum ? AlbumView().Album(Node.AlbumIndex) : nullptr)
        Node.Check = State(Node, *item);
    };
    // Has an effect when the tiles are not grouped and the root is itself an album; a header is
    // skipped inside apply.
    apply(*root);
    // With two of three albums checked, all ends false and any true, so the header becomes
    // partially checked. A group without albums starts with all as false and ends unchecked.
    bool all = !root->Children.empty(), any = false;
    for (const auto &child : root->Children) {
      apply(*child);
      all = all && child->Check == Qt::Checked;
      any = any || child->Check == Qt::Checked;
    }
    if (root->Kind == TAlbumNode::nkGroup)
      root->Check = all ? Qt::Checked : any ? Qt::PartiallyChecked : Qt::Unchecked;
  }
}

// The marks were written straight into the nodes, so the model and the tree have to be told to
// repaint. When the session shows several albums, their tracks are loaded without asking.
void TAlbumBrowserViewFrame::afterSelectionCommand()
{
  FModel->Repaint();
  FTree->viewport()->update();
  if (TLumoraSession::GetSession()->AlbumBrowserShowMultiple())
    BrowseMultipleAlbumsActionExecute(true);
}

void TAlbumBrowserViewFrame::SelectAll()
{
  // Comes first because CheckedAlbumIds returns nothing while the check boxes are off, and the
  // tracks loaded at the end would then be missing.
  EnableCheckBoxes();
  setAlbumChecks([](const TAlbumNode &, const TDBAlbumItem &) { return Qt::Checked; });
  afterSelectionCommand();
}

void TAlbumBrowserViewFrame::SelectNone()
{
  EnableCheckBoxes();
  setAlbumChecks([](const TAlbumNode &, const TDBAlbumItem &) { return Qt::Unchecked; });
  afterSelectionCommand();
}

void TAlbumBrowserViewFrame::InvertSelection()
{
  EnableCheckBoxes();
  setAlbumChecks([](const TAlbumNode &Node, const TDBAlbumItem &) {
    return Node.Check == Qt::Checked ? Qt::Unchecked : Qt::Checked;
  });
  afterSelectionCommand();
}

void TAlbumBrowserViewFrame::SelectWithPictures(bool With)
{
  EnableCheckBoxes();
  setAlbumChecks([With](const TAlbumNode &, const TDBAlbumItem &Item) {
    // The two flags have opposite meanings, so differing values are a hit: With true and NoPicture
    // false checks the album, and so does With false and NoPicture true.
    return Item.NoPicture != With ? Qt::Checked : Qt::Unchecked;
  });
  afterSelectionCommand();
}

void TAlbumBrowserViewFrame::SelectMatching(bool Artist, bool StartingWith)
{
  QString answer;
  // A cancelled or empty answer leaves marks and check boxes alone. An empty text would otherwise
  // match every album.
  if (!FOperations.AskText(TAlbumOperations::MiscText(47, "Select Albums"), TAlbumOperations::MiscText(48, "Text:"),
                           answer) ||
      answer.isEmpty())
    return;
  EnableCheckBoxes();
  // Both sides are compared in upper case, so the case typed does not matter. The result replaces
  // the earlier marks, as albums that do not match are unchecked.
  const QString wanted = answer.toUpper();
  setAlbumChecks([&](const TAlbumNode &, const TDBAlbumItem &Item) {
    const QString text = (Artist ? Item.AlbumArtist : Item.AlbumName).toUpper();
    return (StartingWith ? text.startsWith(wanted) : text.contains(wanted)) ? Qt::Checked : Qt::Unchecked;
  });
  afterSelectionCommand();
}

// Implicit is true when the call follows from a change of checks or focus: no message appears and
// no question is asked. The user's own command passes false and has to be confirmed, since many
// albums can take long.
void TAlbumBrowserViewFrame::BrowseMultipleAlbumsActionExecute(bool Implicit)
{
  if (!Implicit) {
    if (!AnyAlbumChecked()) {
      FOperations.Inform(TAlbumOperations::MiscText(217, "No albums selected."));
      return;
    }
    const QString text =
        Format(QStringLiteral(
                   "Browsing multiple albums can take long time.\r%d albums selected.\r\rWould you like to continue?"),
               {CheckedAlbumCount()});
    const bool agreed =
        FServices.Confirm ? FServices.Confirm(text)
                          : DSAMessageDlgEx(text, mtConfirmation, TMsgDlgButtons(mbYes | mbNo), 0, QString(),
                                            QStringLiteral("Album Multi Browser Multi Mode Operation"), mrYes) == mrYes;
    if (!agreed)
      return;
  }
  // Taken whatever the setting for single albums says, unlike in VDTFocusChanged.
  const TSqlCondition filter = FFilter->GetFilterSQL(false);
  QStringList ids;
  for (int id : CheckedAlbumIds())
    ids << QString::number(id); // integers of the tree, nothing typed
  // An IN list without values is not valid SQL in many databases, so with nothing checked the view
  // reports evDatabaseClosed instead of a condition.
  if (ids.isEmpty()) {
    FireBrowserEvent(BrowserEvent::evDatabaseClosed);
    return;
  }
  // Albums 4 and 9 give (tblDetail.album_id IN (4,9)). An id that occurs twice does no harm in
  // such a list.
  const QString albums = QStringLiteral("(tblDetail.album_id IN (%1)) ").arg(ids.join(QLatin1Char(',')));
  if (filter.IsEmpty()) {
    FireBrowserEvent(BrowserEvent::evLoadArtistAlbum, albums);
    return;
  }
  const TSqlCondition condition =
      TSqlCondition(QStringLiteral("(tblDetail.album_id IN (%1)) AND ").arg(ids.join(QLatin1Char(',')))) + filter +
      TSqlCondition(QStringLiteral(" "));
  // The form depends on the filter: plain text if it binds no values, otherwise the condition
  // object with them.
  FireBrowserEvent(BrowserEvent::evLoadArtistAlbum,
                   condition.Values().isEmpty() ? QVariant(condition.Text()) : QVariant::fromValue(condition));
}

void TAlbumBrowserViewFrame::ExpandCollapseActionExecute()
{
  // The state is the frame's own and is not read from the tree, so groups opened or closed one by
  // one all get the same state again.
  FExpandState = !FExpandState;
  for (const auto &root : FModel->Roots())
    if (root->Kind == TAlbumNode::nkGroup)
      FTree->setExpanded(FModel->IndexOf(root.get()), FExpandState);
}

// ============================================================================ navigation

void TAlbumBrowserViewFrame::NavigateActionExecute(const QString &Action)
{
  // These commands work on the focused album and ignore the check marks. On a header or with no
  // focus they do nothing.
  const TDBAlbumItem *item = GetFocusedAlbum();
  if (!item)
    return;
  TLumoraSession *session = TLumoraSession::GetSession();
  // Genre and folder are asked for through functions, so the lookup runs just for the commands
  // that need the value.
  const auto genre = [&] { return FOperations.AlbumGenre(item->AlbumID); };
  const auto folder = [&] { return FOperations.AlbumFolder(item->AlbumID); };
  const auto shared = [&](const char *Name) { FOperations.RunShared(QLatin1String(Name)); };
  const auto library = [&](int Kind, const QString &Value) { FOperations.LocateInLibrary(Kind, Value); };
  const auto search = [&](int Kind, const QString &Value) { FOperations.SearchFor(Kind, Value); };
  const int year = item->ReleaseYear;
  // The shared actions take no argument. The value is therefore put into the session first, and
  // the action is run after it.
  if (Action == QLatin1String("BrowseArtistAction")) {
    session->SetActionArtistName(item->AlbumArtist);
    shared("BrowseThisArtistAction");
  } else if (Action == QLatin1String("BrowseAlbumAction")) {
    session->SetActionAlbumID(QString::number(item->AlbumID));
    shared("BrowseThisAlbumAction");
  } else if (Action == QLatin1String("BrowseYearAction")) {
    if (AlbumView().GetReleaseYear(item->AlbumID) == -1)
      return;
    session->SetActionYear(QString::number(year));
    shared("BrowseThisYearAction");
  } else if (Action == QLatin1String("BrowseGenreAction")) {
    session->SetActionGenreName(genre());
    shared("BrowseThisGenreAction");
  } else if (Action == QLatin1String("BrowsePublisherAction")) {
    session->SetActionLabelName(item->AlbumLabel);
    shared("BrowseThisPublisherAction");
  } else if (Action == QLatin1String("BrowseArtistInArtistBrowserAction")) {
    FOperations.BrowseArtistInArtistBrowser(item->AlbumArtist);
  } else if (Action == QLatin1String("FindArtistInMLAction")) {
    library(70, item->AlbumArtist);
  } else if (Action == QLatin1String("FindAlbumInMLAction")) {
    library(71, item->AlbumName);
  } else if (Action == QLatin1String("FindGenreInMLAction")) {
    library(73, genre());
  } else if (Action == QLatin1String("FindPublisherInMLAction")) {
    library(91, item->AlbumLabel);
  } else if (Action == QLatin1String("FindRelYearInMLAction")) {
    // A year of zero or less counts as unknown and nothing is looked up.
    if (year > 0)
      library(75, QString::number(year));
  } else if (Action == QLatin1String("FindFolderInMLAction")) {
    library(69, folder());
  } else if (Action == QLatin1String("SearchForArtistAction")) {
    search(fsArtist, item->AlbumArtist);
  } else if (Action == QLatin1String("SearchForAlbumAction")) {
    search(fsAlbum, item->AlbumName);
  } else if (Action == QLatin1String("SearchForGenreAction")) {
    search(fsGenre, genre());
  } else if (Action == QLatin1String("SearchForPublisherAction")) {
    search(fsPublisher, item->AlbumLabel);
  } else if (Action == QLatin1String("SearchForRelYearAction")) {
    // Unlike the library lookup, the search runs without a known year too: -1 is turned into 0.
    search(fsReleaseYear, QString::number(std::max(0, year)));
  } else if (Action == QLatin1String("SearchForFolderAction")) {
    search(fsFolder, folder());
  } else if (Action == QLatin1String("BrowseFolderAction")) {
    // No folder window is opened for an album whose folder is not known.
    if (const QString path = folder(); !path.isEmpty())
      TL2Global::ShellExplore(path);
  } else if (Action == QLatin1String("EditReviewAction")) {
    if (!partyModeAllows())
      return;
    session->SetActionAlbumID(QString::number(item->AlbumID));
    shared("MIBEditAlbumReviewAction");
    // The album is looked up again, because the shared action may have changed the focus or the
    // list since item was fetched.
    fireFocused(GetFocusedAlbum());
  } else if (Action == QLatin1String("EditAlbumInformationAction")) {
    shared("FileListTaggerAction");
  }
}

// ============================================================================ drops onto tiles

bool TAlbumBrowserViewFrame::CanDropOn(const TAlbumNode *Node, const QObject *Source) const
{
  const TLumoraSession *session = TLumoraSession::GetSession();
  // Refuses drops while the toolbar is being customized, while one of this view's own tiles is
  // dragged, and during another internal drag.
  if (session->CustomizingToolbar() || FTileDragging || session->InternalDragActive())
    return false;
  if (!Node || Node->Kind != TAlbumNode::nkAlbum)
    return false;
  // Tracks are not dropped onto the album they are shown from.
  if (Source && FServices.IsTrackListDrag && FServices.IsTrackListDrag(Source)) {
    // The first selected row stands for the album whose tracks are listed, so that tile refuses
    // them. With nothing selected, each album tile accepts.
    const QModelIndexList selected = FTree->selectionModel()->selectedRows();
    return selected.isEmpty() || FModel->Node(selected.first()) != Node;
  }
  return true;
}

// Takes two kinds of drops: tracks from the track list join the album, and other data is stored as
// its picture. The result is true only if one of the two was carried out.
bool TAlbumBrowserViewFrame::DropOnAlbum(const QMimeData *Data, const QObject *Source, TAlbumNode *Node)
{
  // The node is tested here as well, so the method can be called without CanDropOn before it.
  TDBAlbumItem *item = Node && Node->Kind == TAlbumNode::nkAlbum ? AlbumView().Album(Node->AlbumIndex) : nullptr;
  if (!item || !Data)
    return false;
  if (Source && FServices.IsTrackListDrag && FServices.IsTrackListDrag(Source)) {
    if (!FServices.AddSelectionToAlbum)
      return false;
    FServices.AddSelectionToAlbum(item->AlbumID);
    if (L2Global())
      L2Global()->UpdateStatusBarCounts();
    return true;
  }
  if (!partyModeAllows())
    return false;
  QString stored;
  // Lives until the method returns, so it covers both the storing and the update of the tile that
  // follows.
  TPictureChanges announced(FPictureCommands.OwnPictureChanges(true));
  // stored is filled by the call and passed on to PictureStored. If nothing was stored, the tile
  // stays as it was.
  if (!FOperations.StoreDrop(refOf(*item), Data, stored))
    return false;
  FPictureCommands.PictureStored(*item, stored);
  return true;
}
