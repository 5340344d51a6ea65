// The artist browser's commands: its actions, the bottom toolbar and the tree's popup menu, the
// picture, enqueue and browse commands.

#include "browser/artist/ArtistBrowserFrameUnit.h"

#include "core/EventCodes.h"
#include "browser/album/AlbumViewDataModuleUnit.h"
#include "browser/album/DBAlbumItemUnit.h"
#include "browser/artist/ArtistFilterFrameUnit.h"
#include "browser/artist/ArtistViewDataModuleUnit.h"
#include "core/types/IntegerListUnit.h"
#include "core/types/L2DataTypesUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "database/collection/DataModuleLumora.h"
#include "viewkit/NowPlayingListUnit.h"
#include "viewkit/PLSDataModuleUnit.h"
#include "platform/MessageBoxService.h"
#include "ui/dialogs/DSAMsgUnit.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolBar>
#include <QToolTip>
#include <QToolButton>
#include <QTreeView>

namespace ArtistBrowserFrameCommands_cpp {

// Passes fixed -1 and null, so it suits events that carry nothing but their code, such as
// evShowMusicLibrary.
void fireApplicationEvent(LumoraEvent::TEventCode Code)
{
  NotifyLumoraEvent<TLumoraApplicationEventManager>(Code, -1, nullptr);
}

// What each action is: its name, caption and, where it has one, its hint.
struct TArtistActionDef
{
  const char *Name;
  const char *Caption;
  const char *Hint;
};

// The toolbar's and the popup menu's entries: an action name, "" for a separator, or "+Caption"
// for a sub-menu whose entries follow up to the next "-".
const char *const kToolbarLayout[] = {
    "EditArtistInfoAction",
    "+Thumbnail Size",
    "Size32x32Action",
    "Size64x64Action",
    "Size96x96Action",
    "Size128x128Action",
    "-",
    "+Pictures",
    "DownloadArtistPictureAction",
    "AddPictureAction",
    "EditOriginalPictureAction",
    "ReloadPictureAction",
    "",
    "RemovePictureAction",
    "-",
    "+Enqueue and Play",
    "EnqueueAndPlayNowAction",
    "EnqueueNextAction",
    "EnqueueAction",
    "-",
    "+Tools",
    "TagEditorAction",
    "FileListTaggerAction",
    "",
    "actMPEGAnalyzer",
    "-",
    "+Browse & Search",
    "=Browse in Music Library",
    "FindArtistInMLAction",
    "FindAlbumInMLAction",
    "=",
    "BrowseMultipleArtistsAction",
    "BrowseAlbumInAlbumBrowserAction",
    "=Browse in Music Information Browser",
    "BrowseArtistInMIBAction",
    "BrowseAlbumInMIBAction",
    "=",
    "FindSimilarArtistsAction",
    "FindArtistAction",
    "-",
    "+Select",
    "SelectAllAction",
    "SelectNoneAction",
    "InvertSelectionAction",
    "",
    "SelectArtistsWithPicturesAction",
    "SelectArtistsWithoutPicturesAction",
    "",
    "SelectStartingWithAction",
    "SelectContainingAction",
    "-",
};

} // namespace ArtistBrowserFrameCommands_cpp

using namespace ArtistBrowserFrameCommands_cpp;

// ============================================================================ actions and menus

void TArtistBrowserFrame::buildActions()
{
  // Each action becomes a child of the frame and is added to the widget's actions, so FindAction
  // can look it up by object name and its shortcut works inside the frame. The command runs in a
  // try block: a std::exception ends as an error message instead of leaving a slot, which Qt does
  // not support.
  const auto add = [this](const char *Name, const QString &Caption, std::function<void()> Run) {
    auto *action = new QAction(Caption, this);
    action->setObjectName(QLatin1String(Name));
    addAction(action);
    connect(action, &QAction::triggered, this, [this, Run = std::move(Run)] {
      try {
        Run();
      } catch (const std::exception &error) {
        showError(QString::fromUtf8(error.what()));
      }
    });
    return action;
  };
  QAction *edit = add("EditArtistInfoAction", QStringLiteral("Edit Artist Information..."),
                      [this] { EditArtistInfoActionExecute(); });
  edit->setIconText(QStringLiteral("Edit")); // the toolbar's caption
  edit->setShortcut(QKeySequence(Qt::Key_F2));
  // F2 acts while the keyboard focus is in this frame or one of its children, so the key stays
  // free for the rest of the window.
  edit->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  // Without an EditArtistInfo service there is no editor to open, so the action starts disabled;
  // UpdatePopupMenu repeats this test when it sets the state again.
  edit->setEnabled(bool(FServices.EditArtistInfo));
  add("DownloadArtistPictureAction", QStringLiteral("Download Artist Information..."),
      [this] { DownloadArtistInformation(); });
  add("FindSimilarArtistsAction", QStringLiteral("Search for Similiar Artists"), [this] { FindSimilarArtists(); });
  add("GetPluginsAction", QStringLiteral("Download Plugins"), [this] { OpenDownloadPage(); });
  add("AddPictureAction", QStringLiteral("Add/Update Picture"), [this] {
    AddPictureActionExecute();
  })->setToolTip(QStringLiteral("Add/Update picture"));
  add("EditOriginalPictureAction", QStringLiteral("Edit Original Picture"),
      [this] { EditOriginalPictureActionExecute(); });
  add("ReloadPictureAction", QStringLiteral("Reload Picture"), [this] { ReloadPictureActionExecute(); });
  add("RemovePictureAction", QStringLiteral("Remove Picture"), [this] { RemovePictureActionExecute(); });
  // Has no entry in kToolbarLayout. The same method runs when RemovePictureAction is used while
  // artists are checked.
  add("MassRemovePicturesAction", QStringLiteral("MassRemovePicturesAction"),
      [this] { MassRemovePicturesActionExecute(); });
  for (const int size : {32, 64, 96, 128}) {
    // arg() fills both %1 marks, so 32 gives "Size32x32Action" and "32*32 pixels". The names must
    // match the layout's entries, because buildMenus leaves out a name it cannot resolve. The
    // temporary byte array lives until add() returns, and by then the name has been copied into a
    // QString.
    QAction *action = add(QStringLiteral("Size%1x%1Action").arg(size).toLatin1().constData(),
                          QStringLiteral("%1*%1 pixels").arg(size), [this, size] { SizeActionExecute(size); });
    action->setCheckable(true);
    action->setChecked(size == FTileSize);
    // The action carries its size as data, so code that walks FSizeActions can match an action to
    // a tile size without taking its name apart.
    action->setData(size);
    FSizeActions << action;
  }
  // This action and the next share one method; the flag decides whether the first added entry is
  // played afterwards.
  add("EnqueueAndPlayNowAction", QStringLiteral("Enqueue and Play"), [this] { EnqueueFocused(true); });
  add("EnqueueNextAction", QStringLiteral("Enqueue Next"), [this] { EnqueueFocused(false); });
  add("EnqueueAction", QStringLiteral("Enqueue Last"), [this] { EnqueueActionExecute(); });
  add("MassEnqueueArtistsAction", QStringLiteral("MassEnqueueArtistsAction"),
      [this] { MassEnqueueArtistsActionExecute(); });
  add("FindArtistInMLAction", QStringLiteral("Browse Artist in Music Library"),
      [this] { FindArtistInMLActionExecute(); });
  add("FindAlbumInMLAction", QStringLiteral("Browse Album in Music Library"), [this] { FindAlbumInMLActionExecute(); });
  add("BrowseMultipleArtistsAction", QStringLiteral("Browse Selected Artists"), [this] { BrowseMultipleArtists(); });
  add("BrowseAlbumInAlbumBrowserAction", QStringLiteral("Browse Album In Album Browser"),
      [this] { BrowseAlbumInAlbumBrowserActionExecute(); });
  add("BrowseArtistInMIBAction", QStringLiteral("Browse Artist in Music Information Browser"),
      [this] { BrowseArtistInMIBActionExecute(); });
  add("BrowseAlbumInMIBAction", QStringLiteral("Browse Album In Music Information Browser"),
      [this] { BrowseAlbumInMIBActionExecute(); });
  QAction *find = add("FindArtistAction", QStringLiteral("Find Artist"), [this] { FindArtistActionExecute(); });
  find->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
  find->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  add("SelectAllAction", QStringLiteral("Select All"), [this] { SelectAll(); });
  add("SelectNoneAction", QStringLiteral("Clear Selection"), [this] { SelectNone(); });
  add("InvertSelectionAction", QStringLiteral("Invert Selection"), [this] { InvertSelection(); });
  add("SelectArtistsWithPicturesAction", QStringLiteral("Select Artists With Pictures"),
      [this] { SelectArtistsWithPictures(true); });
  add("SelectArtistsWithoutPicturesAction", QStringLiteral("Select Artists Without Pictures"),
      [this] { SelectArtistsWithPictures(false); });
  add("SelectStartingWithAction", QStringLiteral("Select Artists Starting With"),
      [this] { SelectArtistsMatching(true); });
  add("SelectContainingAction", QStringLiteral("Select Artists Containing"), [this] { SelectArtistsMatching(false); });
  add("FilterAction", QStringLiteral("Apply"), [this] { FilterActionExecute(); });
  add("ResetAction", QStringLiteral("Reset"), [this] { ResetActionExecute(); });
}

// A linear search through the frame's actions. The name must match exactly, and an unknown one
// gives null; UpdatePopupMenu uses some results unchecked, so the names it asks for must stay
// registered in buildActions.
QAction *TArtistBrowserFrame::FindAction(const QString &Name) const
{
  for (QAction *action : actions())
    if (action->objectName() == Name)
      return action;
  return nullptr;
}

// Needs buildActions to have run, because the layout's names are resolved here. The layout is
// walked twice and both walks insert the same QAction objects, so a change of an action's state
// shows in the toolbar and in the popup menu at once.
void TArtistBrowserFrame::buildMenus()
{
  // An entry that names no action of the frame may be one of the program's action list; one that
  // is neither is left out.
  const auto actionOf = [this](const QString &Name) -> QAction * {
    // The frame's own action wins when the program's list has one of the same name.
    if (QAction *own = FindAction(Name))
      return own;
    return FServices.ListAction ? FServices.ListAction(Name) : nullptr;
  };
  // Fills the toolbar (a button per sub-menu) or the popup menu (whose enqueue sub-menu reads
  // "Enqueue && Play").
  const auto fill = [&](QWidget *Target, bool Popup) {
    // menu is the open "+" sub-menu, inner the "=" sub-menu within it. When both are null, the
    // entry stands outside any sub-menu.
    QMenu *menu = nullptr, *inner = nullptr;
    for (const char *entry : kToolbarLayout) {
      const QString text = QString::fromLatin1(entry);
      if (text.startsWith(QLatin1Char('+'))) {
        // "&" would mark a shortcut letter: the captions show it as it is.
        QString caption = text.mid(1).replace(QLatin1Char('&'), QLatin1String("&&"));
        if (Popup && text == QLatin1String("+Enqueue and Play"))
          caption = QStringLiteral("Enqueue && Play");
        if (Popup) {
          menu = FPopupMenu->addMenu(caption);
        } else {
          // QToolButton::setMenu does not take ownership, so the menu gets Target as its parent
          // and is deleted with it.
          menu = new QMenu(caption, Target);
          auto *button = new QToolButton(FToolbar);
          button->setText(caption);
          button->setMenu(menu);
          button->setPopupMode(QToolButton::InstantPopup);
          if (text == QLatin1String("+Select"))
            button->setToolTip(QStringLiteral("Select albums"));
          FToolbar->addWidget(button);
        }
        // The object name keeps the layout's text with its single "&", so it differs from the
        // caption: "Browse & Search" against "Browse && Search".
        menu->setObjectName(text.mid(1));
        // A new sub-menu starts without a nested one; otherwise its entries could land in the
        // nested menu of the sub-menu before.
        inner = nullptr;
      } else if (text == QLatin1String("-")) {
        menu = inner = nullptr;
      } else if (text.startsWith(QLatin1Char('='))) {
        // "=Caption" opens a nested menu in the current sub-menu and a bare "=" closes it.
        // "=Browse in Music Library" takes FindArtistInMLAction and FindAlbumInMLAction; after
        // "=", BrowseMultipleArtistsAction goes into "Browse & Search" again. An "=" entry needs
        // an open "+" sub-menu, since menu is used unchecked.
        inner = text.size() > 1 ? menu->addMenu(text.mid(1).replace(QLatin1Char('&'), QLatin1String("&&"))) : nullptr;
      } else if (QMenu *into = inner ? inner : menu) {
        if (text.isEmpty())
          into->addSeparator();
        else if (QAction *action = actionOf(text))
          into->addAction(action);
      } else if (QAction *action = actionOf(text); action && !Popup) {
        // Entries outside a sub-menu are buttons of the toolbar; the popup menu has them first.
        FToolbar->addAction(action);
      }
    }
  };
  // This walk does not touch FPopupMenu, which is created below and must exist before the second
  // walk adds its sub-menus to it.
  fill(FToolbar, false);

  // The popup menu: the editor and the download first, then the same sub-menus.
  FPopupMenu = new QMenu(this);
  FPopupMenu->setObjectName(QStringLiteral("ArtistTBXPopupMenu"));
  // The layout has the edit action outside any sub-menu, and fill skips such entries for the popup
  // menu, so it is added by hand. The download action is offered here and again under "Pictures".
  for (const char *name : {"EditArtistInfoAction", "DownloadArtistPictureAction"})
    if (QAction *action = FindAction(QLatin1String(name)))
      FPopupMenu->addAction(action);
  FPopupMenu->addSeparator();
  fill(FPopupMenu, true);

  FTree->setContextMenuPolicy(Qt::CustomContextMenu);
  // Mouse and tooltip events of a scroll area go to its viewport, so a filter on the tree itself
  // would not see them.
  FTree->viewport()->installEventFilter(this);
  connect(FTree, &QWidget::customContextMenuRequested, this, [this](const QPoint &At) {
    // eventFilter sets this flag on the mouse press that precedes the menu request. It is used up
    // here, so it holds back one menu and the next right-click on the same node shows it.
    if (FSuppressPopup) {
      FSuppressPopup = false;
      return;
    }
    // The node under the pointer decides what is enabled. Over empty space there is no node and
    // the actions keep their last state.
    UpdatePopupMenu(FModel->Node(FTree->indexAt(At)));
    FPopupMenu->popup(FTree->viewport()->mapToGlobal(At));
  });
  connect(FTree, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &Index) {
    const TArtistNode *node = FModel->Node(Index);
    // A double click on an artist or a group is left to the tree. trigger() does nothing when the
    // action is disabled, and it passes through the wrapper of buildActions, so a failure is shown
    // as a message.
    if (node && node->Kind == TArtistNode::nkAlbum)
      FindAction(QStringLiteral("EnqueueAndPlayNowAction"))->trigger();
  });
}

// Enables what fits the kind of node: picture commands for an artist, album commands for an album,
// and neither for a group. Also called by focusChanged, so the toolbar's menus follow the focus as
// well.
void TArtistBrowserFrame::UpdatePopupMenu(const TArtistNode *Node)
{
  if (!Node)
    return;
  const bool artist = Node->Kind == TArtistNode::nkArtist;
  const bool album = Node->Kind == TArtistNode::nkAlbum;
  for (const char *name : {"AddPictureAction", "RemovePictureAction", "DownloadArtistPictureAction"})
    if (QAction *action = FindAction(QLatin1String(name)))
      action->setEnabled(artist);
  // Both conditions count: an artist node alone does not enable editing when no editor service was
  // given.
  FindAction(QStringLiteral("EditArtistInfoAction"))->setEnabled(artist && FServices.EditArtistInfo);
  for (const char *name : {"BrowseAlbumInAlbumBrowserAction", "BrowseAlbumInMIBAction", "FindAlbumInMLAction"})
    FindAction(QLatin1String(name))->setEnabled(album);
}

bool TArtistBrowserFrame::eventFilter(QObject *Watched, QEvent *Event)
{
  // Returning true ends the event here, so the tree does not ask the model or the delegate for a
  // hint.
  if (Watched == FTree->viewport() && Event->type() == QEvent::ToolTip && !FShowTooltips) {
    // "ArtistBrowser Show Tooltips" off: the tiles show no hint.
    QToolTip::hideText();
    return true;
  }
  if (Watched == FTree->viewport() && Event->type() == QEvent::MouseButtonPress) {
    // A right-click on another node than the focused one focuses it and shows no menu.
    const auto *press = static_cast<QMouseEvent *>(Event);
    if (press->button() == Qt::RightButton) {
      const QModelIndex at = FTree->indexAt(press->position().toPoint());
      // Over empty space the index is invalid and the flag becomes false, so the menu is shown
      // there.
      FSuppressPopup = at.isValid() && at != FTree->currentIndex();
    } else {
      FSuppressPopup = false;
    }
  }
  // The press is only looked at, not consumed: the tree still receives it and moves the focus.
  return TLumoraAbstractBrowserSubViewFrame::eventFilter(Watched, Event);
}

// The ShowError service, when given, replaces the message box, so a host can take errors without a
// modal dialog.
void TArtistBrowserFrame::showError(const QString &Text) const
{
  if (FServices.ShowError)
    FServices.ShowError(Text);
  else
    MessageDlg(Text, mtError, mbOK);
}

// Asks once for a command on all checked artists, through the Confirm service or a dialog. In the
// dialog any answer other than Yes, closing it included, counts as a refusal.
bool TArtistBrowserFrame::ConfirmMultiOperation()
{
  const QString question =
      QStringLiteral(
          "The selected command will be \rexecuted on the %1 selected artists.\r\rWould you like to continue?")
          .arg(CheckedArtistCount());
  if (FServices.Confirm)
    return FServices.Confirm(question);
  return DSAMessageDlgEx(question, mtConfirmation, TMsgDlgButtons(mbYes | mbNo), 0, QString(),
                         QStringLiteral("Artist Browser Multi Mode Operation"), mrYes) == mrYes;
}

// ============================================================================ focus and checks

const TArtistNode *TArtistBrowserFrame::FocusedNode() const { return FModel->Node(FTree->currentIndex()); }

// For a focused group or album this climbs to the artist above it; null when nothing is focused.
// Use FocusedArtistNodeItem where a command must apply to artist nodes alone.
TArtistDBItem *TArtistBrowserFrame::FocusedArtist() const
{
  const TArtistNode *node = TArtistTreeModel::ArtistOf(FocusedNode());
  return node ? ArtistView().Artist(node->Index) : nullptr;
}

// Gives null for a focused group or album, which is how the picture and edit commands refuse them.
TArtistDBItem *TArtistBrowserFrame::FocusedArtistNodeItem() const
{
  const TArtistNode *node = FocusedNode();
  return node && node->Kind == TArtistNode::nkArtist ? ArtistView().Artist(node->Index) : nullptr;
}

bool TArtistBrowserFrame::AnyArtistChecked() const { return CheckedArtistCount() > 0; }

// Looks at the top level alone, where the artists are; a partly checked state does not count as
// checked.
int TArtistBrowserFrame::CheckedArtistCount() const
{
  int count = 0;
  for (const auto &root : FModel->Roots())
    count += root->Check == Qt::Checked ? 1 : 0;
  return count;
}

// Writes -1 when no artist is focused, the value Activate reads as "none stored".
void TArtistBrowserFrame::StoreFocusedArtist()
{
  if (L2Global()) {
    // A focused group or album keeps its artist.
    const TArtistDBItem *artist = FocusedArtist();
    L2Global()->Settings().SetStoredArtistID(artist ? artist->ArtistID : -1);
  }
}

// Artist may be null, as after a removal of many pictures, so listeners must expect an event
// without an artist.
void TArtistBrowserFrame::fireArtistShown(TArtistDBItem *Artist) const
{
  if (L2Global() && L2Global()->IsSubView3Active())
    FireBrowserEvent(BrowserEvent::evArtistFocusChanged, -1, Artist);
}

// ============================================================================ tile size

void TArtistBrowserFrame::SizeActionExecute(int Size)
{
  if (L2Global()) {
    TRegLumora &settings = L2Global()->Settings();
    // With settings present, the stored size is what counts as current; without them the frame's
    // own FTileSize does. An unchanged size returns before the rows are laid out again.
    if (settings.GetArtistPicSize() == Size)
      return;
    settings.SetArtistPicSize(Size);
  } else if (FTileSize == Size) {
    return;
  }
  if (TLumoraSession *session = TLumoraSession::GetSession())
    session->SetArtistPicSize(Size);
  SetTileSize(Size);
}

// ============================================================================ pictures

void TArtistBrowserFrame::AfterPictureAdded()
{
  // When the filter shows just the artists without pictures, the artist no longer belongs in the
  // list, so the filter is applied again, which reads the list anew. In any other case a repaint
  // is enough.
  if (FFilter->NoPicturesAction()->isChecked() && !FFilter->PicturesAction()->isChecked())
    FFilter->ApplyButton()->click();
  else
    FTree->viewport()->update();
}

void TArtistBrowserFrame::AfterPictureRemoved()
{
  // The mirror of AfterPictureAdded: the list is read again when it shows just the artists with
  // pictures.
  if (FFilter->PicturesAction()->isChecked() && !FFilter->NoPicturesAction()->isChecked())
    FFilter->ApplyButton()->click();
  else
    FTree->viewport()->update();
}

void TArtistBrowserFrame::storePictureFile(const QString &FileName, TArtistDBItem &Artist)
{
  const auto result = ArtistView().SetArtistPictureFromFile(FileName, Artist.ArtistID, &Artist, true);
  // An empty text means there is nothing to report; any other text reaches the user, and the
  // caller goes on either way.
  if (const QString text = TArtistViewDataModule::PictureResultText(result, FileName); !text.isEmpty())
    showError(text);
}

void TArtistBrowserFrame::AddPictureActionExecute()
{
  if (!partyModeAllows())
    return;
  TArtistDBItem *artist = FocusedArtistNodeItem();
  if (!artist)
    return;
  // The AskPictureFile service stands in for the file dialog. An empty name from either one means
  // the user cancelled.
  const QString file =
      FServices.AskPictureFile
          ? FServices.AskPictureFile()
          : QFileDialog::getOpenFileName(this, QStringLiteral("Add/Update Picture"), QString(),
                                         QStringLiteral("Pictures (*.jpg *.jpeg *.png *.gif *.bmp);;All files (*)"));
  if (file.isEmpty())
    return;
  storePictureFile(file, *artist);
  AfterPictureAdded();
}

void TArtistBrowserFrame::EditOriginalPictureActionExecute()
{
  if (!partyModeAllows())
    return;
  const TArtistDBItem *artist = FocusedArtistNodeItem();
  if (!artist || artist->PicturePath.isEmpty())
    return;
  // The path comes from the database (downloads, imports, tags): only a picture is handed on.
  if (!TL2Global::OpenPictureFile(artist->PicturePath))
    showError(QStringLiteral("The picture file \"%1\" cannot be opened: it does not exist or is no picture.")
                  .arg(artist->PicturePath));
}

void TArtistBrowserFrame::ReloadPictureActionExecute()
{
  if (!partyModeAllows())
    return;
  TArtistDBItem *artist = FocusedArtistNodeItem();
  // Without a recorded path, or when the file is gone, the command ends silently and the present
  // picture stays.
  if (!artist || artist->PicturePath.isEmpty() || !QFileInfo(artist->PicturePath).isFile())
    return;
  // Stores the artist's own file again under the same id, so a picture edited outside the program
  // is read anew. The artist has a path before and after, so a repaint follows and the picture
  // filter is not applied again.
  storePictureFile(artist->PicturePath, *artist);
  FTree->viewport()->update();
}

void TArtistBrowserFrame::RemovePictureActionExecute()
{
  if (!partyModeAllows())
    return;
  // Checked artists take precedence over the focused one, and their removal asks for confirmation
  // first; removing the focused artist's picture does not ask.
  if (AnyArtistChecked()) {
    MassRemovePicturesActionExecute();
    return;
  }
  TArtistDBItem *artist = FocusedArtistNodeItem();
  if (!artist)
    return;
  ArtistView().RemoveArtistPicture(artist->ArtistID, artist);
  AfterPictureRemoved();
  fireArtistShown(artist);
}

void TArtistBrowserFrame::MassRemovePicturesActionExecute()
{
  if (!AnyArtistChecked() || !ConfirmMultiOperation())
    return;
  {
    // While the session is busy, the selection model refuses focus changes and focusChanged
    // returns at once. The block ends the busy state before the repaint and the event below.
    TArtistSessionBusy busy;
    for (const auto &root : FModel->Roots())
      if (root->Check == Qt::Checked)
        if (TArtistDBItem *artist = ArtistView().Artist(root->Index))
          ArtistView().RemoveArtistPicture(artist->ArtistID, artist);
  }
  FTree->viewport()->update();
  // No single artist stands for the whole removal, so the event goes out with null.
  fireArtistShown(nullptr);
}

// ============================================================================ enqueue

void TArtistBrowserFrame::enqueueIds(const QList<int> &Ids, bool Notify)
{
  // Callers check that the queue exists before they come here; it is used without a test.
  TPLSDataModule *queue = FServices.Queue;
  const int current = queue->GetNowPlayingList().GetCurrentIndex();
  // Inserted after the current entry from the last to the first, they end up in list order.
  bool exists = false;
  const int count = int(Ids.size());
  for (int i = 0; i < count; ++i) {
    // With entries 10, 20, 30 and current index 4, the calls add 30, 20 and 10, each right behind
    // entry 4, which leaves 10, 20, 30 at 5, 6 and 7. The first call's index, 5, is thus where 10
    // ends up. Without a current entry (negative index) the ids go in forwards and the first index
    // belongs to 10 directly.
    const int index = queue->EnqueueTrack(Ids[current < 0 ? i : count - 1 - i], exists, Notify, true);
    if (i == 0)
      FFirstEnqueued = index;
  }
}

void TArtistBrowserFrame::MassEnqueueArtistsActionExecute()
{
  // Reset before any return: if the user declines, EnqueueFocused finds -1 and does not start an
  // entry left over from an earlier command.
  FFirstEnqueued = -1;
  if (!FServices.Queue || !FServices.Collection || !ConfirmMultiOperation())
    return;
  {
    TArtistSessionBusy busy;
    if (L2Global())
      L2Global()->EnsureWinampStarted();
    // Tracks are gathered over all checked artists first, so that enqueueIds can reverse the whole
    // batch; enqueuing artist by artist would turn the artists' order round.
    QList<int> ids;
    for (const auto &root : FModel->Roots())
      if (root->Check == Qt::Checked)
        if (const TArtistDBItem *artist = ArtistView().Artist(root->Index)) {
          TIntegerList tracks;
          FServices.Collection->GetArtistTrackIds(tracks, artist->ArtistID);
          for (int i = 0; i < tracks.GetCount(); ++i)
            ids << tracks.Get(i);
        }
    enqueueIds(ids, true);
  }
  // The checks are cleared after the busy scope, and through setArtistChecks this may also browse
  // the now empty choice.
  SelectNone();
}

void TArtistBrowserFrame::EnqueueActionExecute()
{
  if (AnyArtistChecked()) {
    // Inserting behind the current entry changes what plays next: party mode decides.
    if (partyModeAllows())
      MassEnqueueArtistsActionExecute();
    return;
  }
  const IQueueRowSource *tracks = FServices.TrackList ? FServices.TrackList() : nullptr;
  // Without checks the command takes the rows of the track list, not a query for the focused node;
  // a focused node is still required.
  if (FocusedNode() && tracks && FServices.Queue)
    FServices.Queue->EnqueueContainerFiles(*tracks, false, false, nullptr);
}

void TArtistBrowserFrame::EnqueueFocused(bool PlayNow)
{
  if (!partyModeAllows())
    return;
  TPLSDataModule *queue = FServices.Queue;
  // Checked artists win over the focused node. The playlist is not cleared on this path, whatever
  // the session says about clearing on play.
  if (AnyArtistChecked()) {
    MassEnqueueArtistsActionExecute();
    if (PlayNow && queue && FFirstEnqueued >= 0)
      queue->PlayEntryAt(FFirstEnqueued);
    return;
  }
  const TArtistNode *node = FocusedNode();
  const TArtistDBItem *artist = FocusedArtist();
  if (!queue || !artist || !FServices.Collection)
    return;
  {
    TArtistSessionBusy busy;
    if (L2Global())
      L2Global()->EnsureWinampStarted();
    TLumoraSession *session = TLumoraSession::GetSession();
    // Clearing must come before enqueueIds, which reads the current index to choose the order and
    // would otherwise work from an entry about to vanish.
    if (PlayNow && session && session->ClearPlaylistOnPlay())
      queue->ClearNowPlaying();
    // enqueueIds leaves the field alone for an empty list, so it is reset here and nothing is
    // played when the node has no tracks.
    FFirstEnqueued = -1;
    // Every value is an integer of the artist tree.
    TIntegerList tracks;
    // The node's kind picks the query: the artist alone, the artist and release type of a group,
    // or the artist, album and release type held by the album's parent. AlbumTrackIdsQuery takes
    // the album before the release type, the reverse of AlbumTracksCondition in focusChanged. The
    // browser's filter is not passed in.
    if (node->Kind == TArtistNode::nkArtist)
      FServices.Collection->GetArtistTrackIds(tracks, artist->ArtistID);
    else if (node->Kind == TArtistNode::nkGroup)
      FServices.Collection->GetIdsFromQuery(tracks,
                                            TArtistViewDataModule::GroupTrackIdsQuery(artist->ArtistID, node->Value));
    else
      FServices.Collection->GetIdsFromQuery(
          tracks, TArtistViewDataModule::AlbumTrackIdsQuery(artist->ArtistID, node->Value, node->Parent->Value));
    QList<int> ids;
    for (int i = 0; i < tracks.GetCount(); ++i)
      ids << tracks.Get(i);
    // Notify is false here; one evQueueChanged for the batch follows after the busy scope.
    enqueueIds(ids, false);
  }
  FireBrowserEvent(BrowserEvent::evQueueChanged);
  if (PlayNow && FFirstEnqueued >= 0)
    queue->PlayEntryAt(FFirstEnqueued);
}

// ============================================================================ browse elsewhere

void TArtistBrowserFrame::FindArtistInMLActionExecute()
{
  const TArtistDBItem *artist = FocusedArtistNodeItem();
  if (!artist || artist->ArtistName.isEmpty())
    return;
  // The library is asked to show itself before the locate event goes out, so that its view is
  // there to answer.
  fireApplicationEvent(ApplicationEvent::evShowMusicLibrary);
  // The finder lives on the stack: a listener may use the pointer during the event but must not
  // keep it.
  TMusicLibraryFinder finder(70, artist->ArtistName);
  FireBrowserEvent(BrowserEvent::evLocateInLibrary, -1, &finder);
}

void TArtistBrowserFrame::FindAlbumInMLActionExecute()
{
  const TArtistNode *node = FocusedNode();
  if (!node || node->Kind != TArtistNode::nkAlbum || node->Caption.isEmpty())
    return;
  fireApplicationEvent(ApplicationEvent::evShowMusicLibrary);
  // Searches by the node's caption, so an album without one was turned away above.
  TMusicLibraryFinder finder(71, node->Caption);
  FireBrowserEvent(BrowserEvent::evLocateInLibrary, -1, &finder);
}

void TArtistBrowserFrame::BrowseAlbumInAlbumBrowserActionExecute()
{
  // Only an album node holds an album id (a group's value is its release type).
  const TArtistNode *node = FocusedNode();
  // An album node may hold -1 in place of an id; there is nothing to browse to then.
  if (!node || node->Kind != TArtistNode::nkAlbum || node->Value == -1)
    return;
  fireApplicationEvent(ApplicationEvent::evShowAlbumBrowser);
  FireBrowserEvent(BrowserEvent::evAlbumInAlbumBrowser, node->Value);
}

void TArtistBrowserFrame::BrowseAlbumInMIBActionExecute()
{
  const TArtistNode *node = FocusedNode();
  QAction *shared = FServices.ListAction ? FServices.ListAction(QStringLiteral("BrowseThisAlbumAction")) : nullptr;
  TLumoraSession *session = TLumoraSession::GetSession();
  // All four are needed: the album, its id, the program's command and the session that hands the
  // id over. The test comes before the session is touched, so a refusal leaves no id behind.
  if (!node || node->Kind != TArtistNode::nkAlbum || node->Value == -1 || !shared || !session)
    return;
  // The shared command reads the session's value while it runs; no later command takes it.
  session->SetActionAlbumID(QString::number(node->Value));
  // trigger() runs the command before it returns, so the value can be cleared right after.
  shared->trigger();
  session->SetActionAlbumID(QString());
}

void TArtistBrowserFrame::BrowseArtistInMIBActionExecute()
{
  const TArtistDBItem *artist = FocusedArtistNodeItem();
  QAction *shared = FServices.ListAction ? FServices.ListAction(QStringLiteral("BrowseThisArtistAction")) : nullptr;
  TLumoraSession *session = TLumoraSession::GetSession();
  if (!artist || !shared || !session)
    return;
  // The same handover through the session as for an album, with the artist's name instead of an
  // id.
  session->SetActionArtistName(artist->ArtistName);
  shared->trigger();
  session->SetActionArtistName(QString());
}

void TArtistBrowserFrame::EditArtistInfoActionExecute()
{
  if (!FServices.EditArtistInfo || !partyModeAllows())
    return;
  const TArtistDBItem *artist = FocusedArtistNodeItem();
  if (!artist)
    return;
  // The id is copied before the editor opens; what follows uses it and no longer needs the artist
  // item.
  const int id = artist->ArtistID;
  // A false result means nothing was changed, so neither the list nor the tracks are read again.
  if (!FServices.EditArtistInfo(id, artist->ArtistName, 0))
    return;
  // The id stays the same after an edit, so a picture cached under it would be shown on unless it
  // is dropped.
  ArtistView().InvalidateArtistPicture(id);
  // The list is read again (the artist's name, and with it its place, may have changed); the
  // artist keeps the focus.
  ReloadArtistList();
  FireBrowserEvent(BrowserEvent::evReloadTrackList);
}

// ============================================================================ filter

void TArtistBrowserFrame::FilterActionExecute()
{
  // Stored before the read, so that Activate and UpdateSettings can bring back the filter that was
  // last applied.
  FFilter->StoreSelection();
  ReloadArtistList();
  if (L2Global())
    L2Global()->UpdateStatusBarCounts();
  // A failed read throws past this line, so the file receives a filter whose list was read.
  FFilter->SaveFilter(QStringLiteral("ArtistBrowser.xml"));
}

void TArtistBrowserFrame::ResetActionExecute()
{
  FFilter->ResetFilter();
  // Clicking Apply runs FilterActionExecute, so the reset filter is also stored, used for reading
  // the list and saved.
  FFilter->ApplyButton()->click();
}
