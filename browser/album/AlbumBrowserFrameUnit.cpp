#include "browser/album/AlbumBrowserFrameUnit.h"

#include "core/EventCodes.h"
#include "browser/album/AlbumBrowserSortFormUnit.h"
#include "browser/album/AlbumFilterFrameUnit.h"
#include "browser/album/AlbumFindFormUnit.h"
#include "browser/album/AlbumViewDataModuleUnit.h"
#include "browser/album/DBAlbumItemUnit.h"
#include "core/types/L2DataTypesUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/text/L2TranslationUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "coregui/VXAClassHelperGuiUnit.h"
#include "database/collection/DataModuleLumora.h"
#include "ui/controls/FeCapPnl.h"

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

namespace AlbumBrowserFrameUnit_cpp {

TRegLumora *abSettings() { return L2Global() ? &L2Global()->Settings() : nullptr; }
TLumoraSession &abSession() { return *TLumoraSession::GetSession(); }

// Paints the tiles and group headers of the tree, and shows the hint card over a tile.
class TAlbumTileDelegate : public QStyledItemDelegate
{
public:
  explicit TAlbumTileDelegate(TAlbumBrowserViewFrame &Frame) : QStyledItemDelegate(&Frame), FFrame(Frame) {}

  QSize sizeHint(const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
  {
    const TAlbumNode *node = FFrame.Model()->Node(Index);
    if (node && node->Kind == TAlbumNode::nkAlbum)
      return {Option.rect.width(), FFrame.TileSize() + 8};
    return {Option.rect.width(), std::max(18, Option.fontMetrics.height() + 4)};
  }

  void paint(QPainter *Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
  {
    const TAlbumNode *node = FFrame.Model()->Node(Index);
    if (!node)
      return;
    const bool selected = Option.state & QStyle::State_Selected;
    const bool focused = FFrame.Tree()->hasFocus();
    QRect content = Option.rect;
    if (FFrame.Model()->Checkable()) {
      // The check box keeps its place in front of the tile.
      QStyleOptionViewItem check = Option;
      initStyleOption(&check, Index);
      check.features = QStyleOptionViewItem::HasCheckIndicator;
      check.text.clear();
      const QRect box =
          QApplication::style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &check, FFrame.Tree());
      QStyleOptionViewItem indicator = check;
      indicator.rect = box;
      indicator.state = indicator.state & ~QStyle::State_HasFocus;
      switch (node->Check) {
      case Qt::Checked: indicator.state |= QStyle::State_On; break;
      case Qt::PartiallyChecked: indicator.state |= QStyle::State_NoChange; break;
      default: indicator.state |= QStyle::State_Off;
      }
      QApplication::style()->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &indicator, Painter, FFrame.Tree());
      content.setLeft(box.right() + 4);
    }
    if (node->Kind == TAlbumNode::nkGroup) {
      paintHeader(*Painter, content, *node, Option.state & QStyle::State_HasFocus);
      return;
    }
    TDBAlbumItem *item = FFrame.AlbumView().Album(node->AlbumIndex);
    if (!item || content.width() <= 0)
      return;
    const QImage tile = TAlbumBrowserHelper::DrawAlbumTile(FFrame.TileSize(), *item, content.size(), FFrame.AlbumView(),
                                                           FFrame.Pictures(), FFrame.Template(), FFrame.ShowMissing(),
                                                           selected, focused);
    Painter->drawImage(content.topLeft(), tile);
  }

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
    const QString caption = metrics.elidedText(TAlbumBrowserHelper::GroupCaption(Node.Caption), Qt::ElideRight,
                                               std::max(0, text.width() - countWidth - gap));
    QRect drawn;
    Painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, caption, &drawn);
    Painter.setFont(bold);
    Painter.setPen(Focused ? palette.color(QPalette::HighlightedText) : QColor(Qt::blue));
    Painter.drawText(text.adjusted(drawn.isEmpty() ? 0 : drawn.right() + 1 - text.left() + gap, 0, 0, 0),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, count);
  }

  TAlbumBrowserViewFrame &FFrame;
};

} // namespace AlbumBrowserFrameUnit_cpp

using namespace AlbumBrowserFrameUnit_cpp;

// ============================================================================ the tile tree

TAlbumTileTree::TAlbumTileTree(TAlbumBrowserViewFrame &Frame) : QTreeView(&Frame), FFrame(Frame)
{
  setObjectName(QStringLiteral("VDT"));
  setHeaderHidden(true);
  setIndentation(10);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  setMouseTracking(true);
  setExpandsOnDoubleClick(true);
  FSearchEnd = new QTimer(this);
  FSearchEnd->setSingleShot(true);
  FSearchEnd->setInterval(kIncrementalSearchTimeout);
  connect(FSearchEnd, &QTimer::timeout, this, [this] {
    FSearch.clear();
    FFrame.SetIncrementalSearch(false);
  });
}

void TAlbumTileTree::keyboardSearch(const QString &Search)
{
  if (Search.isEmpty())
    return;
  if (!FSearchClock.isValid() || FSearchClock.elapsed() > kIncrementalSearchTimeout)
    FSearch.clear();
  FSearchClock.restart();
  FSearch += Search;
  FFrame.SetIncrementalSearch(true);
  FSearchEnd->start();
  const QString wanted = FSearch;
  const TAlbumNode *found = FFrame.Model()->FindNode([&](const TAlbumNode &Node) {
    const TDBAlbumItem *item = Node.Kind == TAlbumNode::nkAlbum ? FFrame.AlbumView().Album(Node.AlbumIndex) : nullptr;
    return item && FFrame.GetAlbumCaption(*item).startsWith(wanted, Qt::CaseInsensitive);
  });
  if (found) {
    const QModelIndex index = FFrame.Model()->IndexOf(found);
    setCurrentIndex(index);
    scrollTo(index, QAbstractItemView::PositionAtCenter);
  }
}

void TAlbumTileTree::keyPressEvent(QKeyEvent *Event)
{
  const bool arrow = Event->key() == Qt::Key_Up || Event->key() == Qt::Key_Down || Event->key() == Qt::Key_PageUp ||
                     Event->key() == Qt::Key_PageDown;
  if (arrow)
    FFrame.SetKeyScrolling(true);
  QTreeView::keyPressEvent(Event);
}

void TAlbumTileTree::keyReleaseEvent(QKeyEvent *Event)
{
  QTreeView::keyReleaseEvent(Event);
  if (!Event->isAutoRepeat())
    FFrame.SetKeyScrolling(false);
}

void TAlbumTileTree::paintEvent(QPaintEvent *Event)
{
  if (model() && model()->rowCount() > 0) {
    QTreeView::paintEvent(Event);
    return;
  }
  // No albums: the message says why, and what to do.
  const QStringList texts = FFrame.EmptyMessage();
  if (FEmptyMessage.size() != viewport()->size())
    FEmptyMessage = TVXAClassHelperGui::MakeTreeMessageImage(viewport()->size(), font(), texts.value(0), texts.value(1),
                                                             texts.value(2), 20);
  QPainter painter(viewport());
  painter.drawImage(0, 0, FEmptyMessage);
}

void TAlbumTileTree::resizeEvent(QResizeEvent *Event)
{
  FEmptyMessage = QImage();
  QTreeView::resizeEvent(Event);
}

// ============================================================================ creation

TAlbumBrowserViewFrame::TAlbumBrowserViewFrame(TServices Services) : FServices(std::move(Services))
{
  LogMessage(QStringLiteral("TAlbumBrowserViewFrame.CreateAndRegister"), llInfo);
  setObjectName(QStringLiteral("AlbumBrowserViewFrame"));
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
    FFilter->SetConnection([collection] { return &collection->DBEConnection(); });
  }
  if (FServices.EditQuery)
    FFilter->SetEditQuery(FServices.EditQuery);
  layout->addWidget(FFilter);
  FTree = new TAlbumTileTree(*this);
  FModel = new TAlbumTreeModel(this);
  FModel->NodeText = [this](const TAlbumNode &Node) {
    if (Node.Kind == TAlbumNode::nkGroup)
      return TAlbumBrowserHelper::GroupCaption(Node.Caption);
    const TDBAlbumItem *item = AlbumView().Album(Node.AlbumIndex);
    return item ? item->GetCaption() : QString();
  };
  FTree->setModel(FModel);
  FTree->setItemDelegate(new TAlbumTileDelegate(*this));
  layout->addWidget(FTree, 1);
  connect(FTree->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex &Current) { VDTFocusChanged(FModel->Node(Current)); });
  buildActions();
  buildCommands();

  UpdateSettings();
  LogMessage(QStringLiteral("Update Settings"), llInfo);
  FFilter->LoadVolumes();
  LogMessage(QStringLiteral("RethingLibraries"), llInfo);
  TAlbumBrowserTemplateManager::Instance().Refresh();
  BuildTemplateMenus();
  LogMessage(QStringLiteral("Rethink Lib"), llInfo);
  FFilter->RestoreFilter();
  LogMessage(QStringLiteral("Restore Filter"), llInfo);
  connect(FFilter->ApplyButton(), &QPushButton::clicked, this, &TAlbumBrowserViewFrame::FilterActionExecute);
  connect(FFilter->ResetButton(), &QPushButton::clicked, this, &TAlbumBrowserViewFrame::ResetActionExecute);
  connect(FFilter->CaptionPanel(), &TFECustomCaptionPanel::BtnClick, this,
          [] { FireBrowserEvent(BrowserEvent::evAlbumFilterHidden); });
  LogMessage(QStringLiteral("Actions"), llInfo);
  if (TRegLumora *settings = abSettings()) {
    FFilter->SetCollapsed(settings->GetAVFilterCollapsed());
    FFilter->setVisible(settings->GetAVFilter());
  }
  RefreshPending = true;
  LogMessage(QStringLiteral("TAlbumBrowserViewFrame.CreateAndRegister"), llInfo);
}

TAlbumBrowserViewFrame::~TAlbumBrowserViewFrame()
{
  try {
    // The next start focuses this album again.
    StoreFocusedAlbum();
    if (TRegLumora *settings = abSettings()) {
      settings->SetAVFilter(!FFilter->isHidden());
      settings->SetAVFilterCollapsed(FFilter->Collapsed());
    }
  } catch (...) {}
  TAlbumBrowserHelper::HideHintCard();
}

void TAlbumBrowserViewFrame::buildActions()
{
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
  connect(refresh, &QAction::triggered, this, [this] {
    FReloadOnRefresh = true;
    RefreshActionExecute();
    FReloadOnRefresh = false;
  });
  QAction *find = add("FindAlbumAction", QStringLiteral("Find Album..."), QStringLiteral("Find an album"));
  find->setShortcut(QKeySequence::Find);
  find->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  connect(find, &QAction::triggered, this, &TAlbumBrowserViewFrame::FindAlbumActionExecute);
  QAction *sorting =
      add("SortingAction", QStringLiteral("Customize..."), QStringLiteral("Customize Sorting & Grouping"));
  connect(sorting, &QAction::triggered, this, &TAlbumBrowserViewFrame::SortingActionExecute);
  const int sizes[] = {32, 64, 96, 128};
  for (int size : sizes) {
    QAction *action = add(QStringLiteral("Size%1x%1Action").arg(size).toLatin1().constData(),
                          QStringLiteral("%1*%1 pixels").arg(size), QString());
    action->setCheckable(true);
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
      FSuppressPopup = false;
      return;
    }
    FPopupMenu->popup(FTree->viewport()->mapToGlobal(At));
  });
}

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
  LogMessage(QStringLiteral("TAlbumBrowserViewFrame.UpdateSettings"), llInfo);
  TRegLumora *settings = abSettings();
  FTileSize = settings ? settings->GetPicSize() : 96;
  if (FTileSize <= 0)
    FTileSize = 96;
  for (QAction *action : FSizeActions)
    if (action->data().toInt() == FTileSize || FTileSize == 32 || FTileSize == 64 || FTileSize == 96 ||
        FTileSize == 128)
      action->setChecked(action->data().toInt() == FTileSize);
  LogMessage(QStringLiteral("PicSize"), llInfo);
  AlbumView().SetTileSize(FTileSize);
  FModel->SetCheckable(settings && settings->GetAlbumBrowserChecks());
  FPictures = TAlbumTilePictures::Load(FTileSize);
  LogMessage(QStringLiteral("Loaded empty album pic"), llInfo);
  LogMessage(QStringLiteral("Before load template"), llInfo);
  TAlbumBrowserTemplate active;
  active.LoadFromFile(settings ? settings->GetActiveAlbumBrowserTemplate() : QString(), false);
  FTemplate = active.GetTemplateRecord();
  LogMessage(QStringLiteral("After load template"), llInfo);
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
  FPictures = TAlbumTilePictures::Load(Size);
  // The rows take the new height.
  emit FModel->layoutAboutToBeChanged();
  emit FModel->layoutChanged();
  FTree->viewport()->update();
}

// ============================================================================ activation

void TAlbumBrowserViewFrame::Activate()
{
  FTree->viewport()->update();
  FFilter->RestoreSelection();
  FReloadOnRefresh = RefreshPending;
  if (FAlbumValuesStale && !RefreshPending)
    AlbumView().ReloadAlbumValues();
  FAlbumValuesStale = false;
  RefreshActionExecute();
  if (!FStoredAlbumRestored && ready()) {
    FStoredAlbumRestored = true;
    if (TRegLumora *settings = abSettings(); settings && settings->GetStoredAlbumID() != -1)
      FocusAlbumById(settings->GetStoredAlbumID(), false);
  }
}

TDBAlbumItem *TAlbumBrowserViewFrame::GetFocusedAlbum() const
{
  const TAlbumNode *node = FModel->Node(FTree->currentIndex());
  return node && node->Kind == TAlbumNode::nkAlbum ? AlbumView().Album(node->AlbumIndex) : nullptr;
}

void TAlbumBrowserViewFrame::StoreFocusedAlbum()
{
  if (TRegLumora *settings = abSettings()) {
    const TDBAlbumItem *item = GetFocusedAlbum();
    settings->SetStoredAlbumID(item ? item->AlbumID : -1);
  }
}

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

QList<TDBAlbumItem *> TAlbumBrowserViewFrame::itemsOf(const QList<int> &AlbumIds) const
{
  QList<TDBAlbumItem *> items;
  for (int id : AlbumIds)
    if (TDBAlbumItem *item = AlbumView().Album(AlbumView().IndexOfAlbum(id)))
      items << item;
  return items;
}

QString TAlbumBrowserViewFrame::GetAlbumCaption(const TDBAlbumItem &Item) const
{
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
  if (FFilter->HandleLibraryEvent(Code, QStringLiteral("AlbumBrowser.xml")))
    return;
  switch (Code) {
  case BrowserEvent::evDatabaseSwitched:
    // Nothing of the old database may stay on screen or in the list; the view reads the new one
    // now when it is shown, else when it is next shown.
    FModel->Clear();
    AlbumView().AssignConnection();
    FLastAlbumId = -1;
    ForgetRememberedFocus();
    FFilter->ReloadVolumes(true);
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
      FAlbumValuesStale = true;
    }
    break;
  case BrowserEvent::evAlbumPictureChanged:
    // A picture changed elsewhere: its thumbnail is read again.
    if (const auto *changed = dynamic_cast<const TThumbnailUpdateEvent *>(Sender); changed && changed->Flags[0] == 0) {
      AlbumView().ReloadThumbnail(Value.toInt());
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
      FPopupPending = false;
      FSuppressPopup = false;
      FPopupMenu->popup(FPopupPoint);
    }
    break;
  case BrowserEvent::evAlbumPictureDownloaded: FTree->viewport()->update(); break;
  case BrowserEvent::evAlbumsChanged:
    RememberFocus();
    AlbumView().ClearThumbnailCache();
    RefreshActionExecute();
    break;
  case BrowserEvent::evAlbumInAlbumBrowser:
    FFilter->ClearAlbumConditions();
    ResetActionExecute();
    FocusAlbumById(Value.toInt(), true);
    break;
  case BrowserEvent::evAlbumSummaryRequest: fireFocused(GetFocusedAlbum()); break;
  case BrowserEvent::evRatingRefresh:
    if (TDBAlbumItem *item = GetFocusedAlbum(); item && FServices.Collection) {
      item->AvgRating =
          quint8(TAlbumViewDataModule::GetAverageRating(FServices.Collection->DBEConnection(), item->AlbumID));
      FTree->viewport()->update();
    }
    break;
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

void TAlbumBrowserViewFrame::fireFocused(TDBAlbumItem *Item)
{
  if (L2Global() && L2Global()->IsSubView3Active())
    FireBrowserEvent(BrowserEvent::evAlbumFocusChanged, -1, Item);
}

// ============================================================================ focus

TSqlCondition TAlbumBrowserViewFrame::filterCondition() const { return FFilter->GetFilterSQL(false); }

void TAlbumBrowserViewFrame::SetKeyScrolling(bool Value)
{
  const bool was = FKeyScrolling;
  FKeyScrolling = Value;
  if (was && !Value)
    AnnounceFocused();
}

void TAlbumBrowserViewFrame::SetIncrementalSearch(bool Value)
{
  const bool was = FIncrementalSearch;
  FIncrementalSearch = Value;
  if (was && !Value)
    AnnounceFocused();
}

void TAlbumBrowserViewFrame::AnnounceFocused() { VDTFocusChanged(FModel->Node(FTree->currentIndex())); }

void TAlbumBrowserViewFrame::VDTFocusChanged(TAlbumNode *Node)
{
  TLumoraSession &session = abSession();
  if (FIncrementalSearch || FKeyScrolling || session.Busy())
    return;
  if (!Node) {
    FireBrowserEvent(BrowserEvent::evLoadNode, QString());
    FLastAlbumId = -1;
    FForceAnnounce = false;
    return;
  }
  if (Node->Kind == TAlbumNode::nkGroup) {
    FLastAlbumId = -1;
    FireBrowserEvent(BrowserEvent::evDatabaseClosed);
    session.SetBusy(false);
    return;
  }
  TDBAlbumItem *item = AlbumView().Album(Node->AlbumIndex);
  if (!item || (item->AlbumID == FLastAlbumId && !FForceAnnounce))
    return;
  // A checked album among checked ones: the track list shows all checked albums.
  if (Node->Check == Qt::Checked && session.AlbumBrowserShowMultiple() && AnyAlbumChecked()) {
    session.SetBusy(true);
    try {
      BrowseMultipleAlbumsActionExecute(true);
      fireFocused(item);
    } catch (...) {
      session.SetBusy(false);
      throw;
    }
    session.SetBusy(false);
    return;
  }
  session.SetBusy(true);
  try {
    TRegLumora *settings = abSettings();
    const TSqlCondition filter =
        settings && settings->GetUseABFilterOnFilelists() ? filterCondition() : TSqlCondition();
    FForceAnnounce = false;
    FLastAlbumId = item->AlbumID;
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

void TAlbumBrowserViewFrame::RememberFocus()
{
  FRemembered = true;
  FRememberedId = FRememberedPrevious = FRememberedNext = -1;
  const TAlbumNode *node = FModel->Node(FTree->currentIndex());
  if (!node)
    return;
  const auto idOf = [this](const TAlbumNode *Sibling) {
    const TDBAlbumItem *item =
        Sibling && Sibling->Kind == TAlbumNode::nkAlbum ? AlbumView().Album(Sibling->AlbumIndex) : nullptr;
    return item ? item->AlbumID : -1;
  };
  FRememberedId = idOf(node);
  const auto &siblings = node->Parent ? node->Parent->Children : FModel->Roots();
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

int TAlbumBrowserViewFrame::rememberedIndex() const
{
  for (int id : {FRememberedId, FRememberedNext, FRememberedPrevious})
    if (id != -1)
      if (const int index = AlbumView().IndexOfAlbum(id); index != -1)
        return index;
  return -1;
}

void TAlbumBrowserViewFrame::RefreshActionExecute()
{
  if (FSuppressRefresh)
    return;
  if (!FRemembered && ready())
    RememberFocus();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  FForceAnnounce = true;
  try {
    if (FReloadOnRefresh) {
      AlbumView().ClearThumbnailCache();
      LoadAlbumList();
    }
    const int index = rememberedIndex();
    if (index == -1) {
      FireBrowserEvent(BrowserEvent::evDatabaseClosed);
    } else {
      try {
        FocusAlbumByIndex(index);
      } catch (const std::exception &) {
        FireBrowserEvent(BrowserEvent::evDatabaseClosed);
      }
    }
  } catch (...) {
    ForgetRememberedFocus();
    QApplication::restoreOverrideCursor();
    throw;
  }
  ForgetRememberedFocus();
  QApplication::restoreOverrideCursor();
  RefreshPending = false;
  FTree->viewport()->update();
}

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
  if (Node->Parent)
    FTree->expand(FModel->IndexOf(Node->Parent));
  {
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
  if (ready())
    RefreshActionExecute();
}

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
      const QString file = entry.FileName;
      connect(item, &QAction::triggered, this, [this, file] {
        if (TRegLumora *store = abSettings())
          store->SetActiveAlbumBrowserTemplate(file);
        FReloadOnRefresh = true;
        ApplyTemplate(file);
        FReloadOnRefresh = false;
      });
    }
  }
}

void TAlbumBrowserViewFrame::SortingActionExecute()
{
  if (FServices.PartyModeAccess && !FServices.PartyModeAccess())
    return;
  const bool confirmed = FServices.RunSortDialog ? FServices.RunSortDialog() : TAlbumBrowserSortForm::Execute(this);
  if (!confirmed)
    return;
  TAlbumBrowserTemplateManager::Instance().Refresh();
  BuildTemplateMenus();
  FReloadOnRefresh = true;
  TRegLumora *settings = abSettings();
  ApplyTemplate(settings ? settings->GetActiveAlbumBrowserTemplate() : QString());
  FReloadOnRefresh = false;
}

void TAlbumBrowserViewFrame::FilterActionExecute()
{
  RememberFocus();
  FFilter->DisableAlbumConditions();
  FFilter->StoreSelection();
  try {
    LoadAlbumList();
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

void TAlbumBrowserViewFrame::ResetActionExecute()
{
  FFilter->ResetFilter();
  FilterActionExecute();
}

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

bool TAlbumBrowserViewFrame::FindAlbum(const QString &Text, bool FromStart, bool Forward)
{
  std::vector<TAlbumNode *> order;
  for (const auto &root : FModel->Roots()) {
    order.push_back(root.get());
    for (const auto &child : root->Children)
      order.push_back(child.get());
  }
  if (!Forward)
    std::reverse(order.begin(), order.end());
  size_t start = 0;
  if (!FromStart)
    if (const TAlbumNode *current = FModel->Node(FTree->currentIndex()))
      start = size_t(std::find(order.begin(), order.end(), current) - order.begin()) + 1;
  for (size_t i = start; i < order.size(); ++i) {
    const TDBAlbumItem *item =
        order[i]->Kind == TAlbumNode::nkAlbum ? AlbumView().Album(order[i]->AlbumIndex) : nullptr;
    if (item && GetAlbumCaption(*item).contains(Text, Qt::CaseInsensitive)) {
      FocusAlbumByIndex(order[i]->AlbumIndex);
      return true;
    }
  }
  return false;
}
