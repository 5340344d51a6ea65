// The album browser's commands: check marks and multi-album mode, navigation into the other
// views, tile drags and drops, the deferred popup menu, the picture commands, playing and editing
// whole albums and removing them.

#include "browser/album/AlbumBrowserFrameUnit.h"

#include "core/EventCodes.h"
#include "browser/album/AlbumFilterFrameUnit.h"
#include "browser/album/AlbumViewDataModuleUnit.h"
#include "browser/album/DBAlbumItemUnit.h"
#include "browser/album/ThumbnailBrowserFileListUnit.h"
#include "viewkit/FindSameQueryUnit.h"
#include "core/text/FormatUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "database/collection/DataModuleLumora.h"
#include "platform/MessageBoxService.h"
#include "ui/dialogs/DSAMsgUnit.h"

#include <QAction>
#include <QDrag>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QToolBar>
#include <QToolButton>

namespace AlbumBrowserFrameCommands_cpp {

void fireAppEvent(LumoraEvent::TEventCode Code, const QVariant &Value = -1)
{
  NotifyLumoraEvent<TLumoraApplicationEventManager>(Code, Value, nullptr);
}

QString albumText(int Index, const char *Fallback) { return TAlbumOperations::AlbumViewText(Index, Fallback); }
QString misc(int Index, const char *Fallback) { return TAlbumOperations::MiscText(Index, Fallback); }

// The actions: name, caption, hint.
struct TAlbumActionDef
{
  const char *Name, *Caption, *Hint;
};
// A name here is the key for everything else: the object name FindAction looks for, the entry in
// the menu layout and the key of the handlers in buildCommands. A row without a handler there goes
// to NavigateActionExecute, which silently does nothing for a name it does not know.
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

} // namespace AlbumBrowserFrameCommands_cpp

using namespace AlbumBrowserFrameCommands_cpp;

// ============================================================================ actions and menus

void TAlbumBrowserViewFrame::buildCommands()
{
  // Only commands with a method of their own are listed. The browse, find and search actions are
  // left out on purpose of the lookup below, which sends them to NavigateActionExecute by name.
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
    // Without a hint Qt derives the tool tip from the caption, so an empty string must not be set
    // over it.
    if (*def.Hint)
      action->setToolTip(QString::fromUtf8(def.Hint));
    // Adding the action to the frame itself is what makes its shortcut work with the widget
    // context used below; sitting in a menu would not be enough.
    addAction(action);
    const QString name = QLatin1String(def.Name);
    // The second argument of value() is the fallback for names missing in runs. For example
    // "SelectAllAction" gets its own lambda, while "FindArtistInMLAction" gets the navigation one
    // with its name captured by copy.
    FOperations.ConnectGuarded(action, this, runs.value(name, [this, name] { NavigateActionExecute(name); }));
  }
  // The result is used without a test for null, so this name and the others looked up directly
  // here must stay in kActions.
  FindAction(QStringLiteral("EditAlbumInformationAction"))->setShortcut(QKeySequence(Qt::Key_F2));
  FindAction(QStringLiteral("EditAlbumInformationAction"))->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  QAction *remove = FindAction(QStringLiteral("DeleteAlbumAction"));
  remove->setShortcut(QKeySequence(Qt::Key_Delete));
  // The context limits Delete to the time the focus is in this frame or a child of it. A wider one
  // would let the key remove albums while the user works in another view.
  remove->setShortcutContext(Qt::WidgetWithChildrenShortcut);

  // The frame's own actions win over the program's action list when both know a name. The result
  // is null when neither does or no list is connected.
  const auto actionOf = [this](const QString &Name) -> QAction * {
    if (QAction *own = FindAction(Name))
      return own;
    return FServices.ListAction ? FServices.ListAction(Name) : nullptr;
  };
  // The same layout is used twice: with no popup each top entry becomes a tool button with a menu,
  // with a popup it becomes a sub-menu. A command added to kMenuLayout therefore appears in both
  // places.
  const auto fill = [&](QMenu *Popup) {
    const auto newMenu = [&](const QString &Entry) {
      // The first character is the layout mark and is cut off. A single ampersand would be taken
      // as a keyboard mnemonic, so "+Browse & Search" becomes "Browse && Search", which is
      // displayed as "Browse & Search".
      QString caption = Entry.mid(1).replace(QLatin1Char('&'), QLatin1String("&&"));
      QMenu *menu = nullptr;
      if (Popup) {
        menu = Popup->addMenu(caption);
      } else {
        // A tool button does not take ownership of its menu, so the frame is made the parent and
        // frees it.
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
      // The object name keeps the plain text with the single ampersand, so look a menu up as
      // "Browse & Search", not by its displayed caption.
      menu->setObjectName(Entry.mid(1));
      return menu;
    };
    TAlbumOperations::FillMenuLayout(QList<const char *>(std::begin(kMenuLayout), std::end(kMenuLayout)), newMenu,
                                     actionOf);
  };
  fill(nullptr);
  // The separator goes in first so that the next two insertions have something to stand before.
  FPopupMenu->addSeparator();
  // Each insertion goes before whatever is first at that moment, so the later one ends on top:
  // "Edit Album Information...", then "Download Album Information...", then the separator.
  FPopupMenu->insertAction(FPopupMenu->actions().value(0), FindAction(QStringLiteral("DownloadPictureAction")));
  FPopupMenu->insertAction(FPopupMenu->actions().value(0), FindAction(QStringLiteral("EditAlbumInformationAction")));
  fill(FPopupMenu);
  FPopupMenu->addSeparator();
  // The menu offers steps, while the edit takes a byte. The conversion happens when an entry is
  // chosen.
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
  // An item view gets its mouse and drop events through its viewport, so both the drop permission
  // and the event filter belong there and not on the tree.
  FTree->viewport()->setAcceptDrops(true);
  FTree->viewport()->installEventFilter(this);
  // The click is only noted here. The track list is brought up to date when the button is
  // released, see viewportEvent.
  connect(FModel, &TAlbumTreeModel::CheckClicked, this, [this] { FCheckChanged = true; });
  // A double click on a group header has no album to play and is left to the tree. For an album
  // the action is triggered rather than its method called, so the guarded connection applies here
  // too.
  connect(FTree, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &Index) {
    const TAlbumNode *node = FModel->Node(Index);
    if (node && node->Kind == TAlbumNode::nkAlbum)
      FindAction(QStringLiteral("PlayAlbumAction"))->trigger();
  });
}

bool TAlbumBrowserViewFrame::eventFilter(QObject *Watched, QEvent *Event)
{
  // True stops the event before the tree sees it. Events of other watched objects, and those
  // viewportEvent does not consume, go on to the base class.
  if (Watched == FTree->viewport() && viewportEvent(Watched, Event))
    return true;
  return TLumoraAbstractBrowserSubViewFrame::eventFilter(Watched, Event);
}

bool TAlbumBrowserViewFrame::viewportEvent(QObject *, QEvent *Event)
{
  switch (Event->type()) {
  case QEvent::MouseButtonPress: {
    const auto *press = static_cast<QMouseEvent *>(Event);
    const QPoint at = press->position().toPoint();
    // Both nodes are read before the tree handles the press, so focused is still the album that
    // was current before this click.
    const TAlbumNode *node = FModel->Node(FTree->indexAt(at));
    const TAlbumNode *focused = FModel->Node(FTree->currentIndex());
    // Each press starts afresh, so a menu still waiting from an earlier right click is dropped
    // when the user clicks somewhere else.
    FPopupPending = false;
    FSuppressPopup = false;
    // With album A focused, a right click on A sets neither flag and the menu may open at once. A
    // right click on B, or on empty space, holds it back. With nothing focused, a click on empty
    // space does not wait either.
    if (press->button() == Qt::RightButton) {
      if (node && node->Kind == TAlbumNode::nkGroup) {
        // No menu over a group header.
        FSuppressPopup = true;
      } else if ((node && node != focused) || (!node && focused)) {
        // The menu waits until the track list shows the clicked album (event 133).
        FPopupPending = true;
        // Kept in screen coordinates, because the menu opens later and the tree's content may have
        // moved by then.
        FPopupPoint = FTree->viewport()->mapToGlobal(at);
        FSuppressPopup = true;
      }
    }
    // The press is only observed. The tree must still get it to move the focus and toggle check
    // boxes.
    return false;
  }
  case QEvent::MouseButtonRelease:
    if (FCheckChanged) {
      // Lowered before browsing, so one change of a check mark loads the tracks once. Passing true
      // skips the question, which would be a nuisance after each click.
      FCheckChanged = false;
      if (TLumoraSession::GetSession()->AlbumBrowserShowMultiple())
        BrowseMultipleAlbumsActionExecute(true);
    }
    return false;
  case QEvent::DragEnter:
  case QEvent::DragMove: {
    // Qt's drag enter and drag move events both derive from QDropEvent, so this one cast serves
    // the two cases.
    auto *drag = static_cast<QDropEvent *>(Event);
    // Asked again for each move, since the tile under the pointer changes while dragging.
    if (CanDropOn(FModel->Node(FTree->indexAt(drag->position().toPoint())), drag->source())) {
      // Copy is forced whatever the source proposes, so that a source offering a move is not told
      // to delete its data afterwards.
      drag->setDropAction(Qt::CopyAction);
      drag->accept();
    } else {
      drag->ignore();
    }
    // Consumed whether accepted or not; otherwise the tree's own drag handling would overrule the
    // answer.
    return true;
  }
  case QEvent::Drop: {
    auto *drop = static_cast<QDropEvent *>(Event);
    TAlbumNode *node = FModel->Node(FTree->indexAt(drop->position().toPoint()));
    // The target is tested once more, because the state may have changed since the last move
    // event.
    if (!CanDropOn(node, drop->source())) {
      drop->ignore();
      return true;
    }
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    // An exception must not travel through Qt's event delivery, so a failed drop is reported here.
    // Only types derived from std::exception are caught.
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

// The supported actions are ignored: the tile drag is built by the frame and offers copying only.
void TAlbumTileTree::startDrag(Qt::DropActions) { FFrame.startAlbumDrag(); }

void TAlbumBrowserViewFrame::startAlbumDrag()
{
  // Only the focused album is dragged, even with several tiles checked.
  const TDBAlbumItem *item = GetFocusedAlbum();
  if (!item || !FServices.Collection)
    return;
  // The queue takes the track list's tracks while the session says a tile is dragged.
  auto *drag = new QDrag(FTree);
  // The drag object takes ownership of the data, and Qt disposes of the drag itself after exec(),
  // so nothing is freed here.
  drag->setMimeData(FOperations.AlbumDragData(item->AlbumID));
  TLumoraSession *session = TLumoraSession::GetSession();
  session->SetAlbumBrowserDragging(true);
  // CanDropOn looks at this flag and refuses the frame's own tiles as drop targets for as long as
  // the drag lasts.
  FTileDragging = true;
  // Returns only when the drag has ended, by a drop or by cancelling. The session's flag and
  // FTileDragging must therefore be set before it and cleared after it.
  drag->exec(Qt::CopyAction);
  FTileDragging = false;
  session->SetAlbumBrowserDragging(false);
}

// ============================================================================ check marks

bool TAlbumBrowserViewFrame::AnyAlbumChecked() const
{
  // Marks count only while check boxes are shown. Nodes may still carry a mark when they are
  // hidden, and a command must not act on albums the user cannot see as selected.
  return FModel->Checkable() &&
         FModel->FindNode([](const TAlbumNode &Node) { return Node.Check == Qt::Checked; }) != nullptr;
}

// Counts checked tiles, so an album shown under two groups with both tiles checked counts twice.
int TAlbumBrowserViewFrame::CheckedAlbumCount() const { return int(CheckedAlbumIds().size()); }

QList<int> TAlbumBrowserViewFrame::CheckedAlbumIds() const
{
  QList<int> ids;
  if (!FModel->Checkable())
    return ids;
  // FindNode serves as a walk over the whole tree here: the callback returns false each time, so
  // the search never stops early.
  FModel->FindNode([&](const TAlbumNode &Node) {
    // A group header can be checked as well, but it stands for no album, hence the test for the
    // kind.
    if (Node.Kind == TAlbumNode::nkAlbum && Node.Check == Qt::Checked)
      if (const TDBAlbumItem *item = AlbumView().Album(Node.AlbumIndex))
        ids << item->AlbumID;
    return false;
  });
  return ids;
}

QList<int> TAlbumBrowserViewFrame::CheckedAlbumIdsOnce() const
{
  // Keeps the first occurrence and the tree's order: 4, 7, 4 becomes 4, 7. The edits use this list
  // so that no album is changed or removed twice.
  QList<int> ids;
  for (int id : CheckedAlbumIds())
    if (!ids.contains(id))
      ids << id;
  return ids;
}

bool TAlbumBrowserViewFrame::ConfirmMultiAlbumOperation()
{
  // Assumes there are check marks; callers test AnyAlbumChecked() or are reached only after that
  // test.
  const QString text = Format(
      misc(387, "The selected command will be \rexecuted on the %d selected albums.\r\rWould you like to continue?"),
      {CheckedAlbumCount()});
  // A connected Confirm hook replaces the message box entirely and its answer is final.
  if (FServices.Confirm)
    return FServices.Confirm(text);
  return DSAMessageDlgEx(text, mtConfirmation, TMsgDlgButtons(mbYes | mbNo), 0, QString(),
                         QStringLiteral("Album Browser Multi Mode Operation"), mrYes) == mrYes;
}

void TAlbumBrowserViewFrame::EnableCheckBoxes()
{
  // Selection commands call this first, because marks set while the check boxes are off would be
  // ignored by AnyAlbumChecked and CheckedAlbumIds.
  FModel->SetCheckable(true);
  // The mode is also stored in the settings when they are available, so it outlives this view.
  if (L2Global())
    L2Global()->Settings().SetAlbumBrowserChecks(true);
}

void TAlbumBrowserViewFrame::setAlbumChecks(
    const std::function<Qt::CheckState(const TAlbumNode &, const TDBAlbumItem &)> &State)
{
  // The tree is two levels deep for this purpose: a root is either an album itself or a group
  // whose children are albums. Each node goes through apply, which leaves anything without an
  // album untouched.
  for (const auto &root : FModel->Roots()) {
    const auto apply = [&](TAlbumNode &Node) {
      // State sees the node before its mark is overwritten, which InvertSelection depends on.
      if (const TDBAlbumItem *item = Node.Kind == TAlbumNode::nkAlbum ? AlbumView().Album(Node.AlbumIndex) : nullptr)
        Node.Check = State(Node, *item);
    };
    apply(*root);
    // Starting with false for a group without children keeps an empty group unchecked; "all of
    // none" would otherwise count as checked.
    bool all = !root->Children.empty(), any = false;
    for (const auto &child : root->Children) {
      apply(*child);
      all = all && child->Check == Qt::Checked;
      any = any || child->Check == Qt::Checked;
    }
    // The group's mark follows from its children once they are done. With two of three checked,
    // all is false and any is true, so it shows as partially checked.
    if (root->Kind == TAlbumNode::nkGroup)
      root->Check = all ? Qt::Checked : any ? Qt::PartiallyChecked : Qt::Unchecked;
  }
}

void TAlbumBrowserViewFrame::afterSelectionCommand()
{
  FModel->Repaint();
  FTree->viewport()->update();
  // With multi-album browsing on, the track list follows the new marks at once and without asking.
  // This also happens after SelectNone, where no album is left to load.
  if (TLumoraSession::GetSession()->AlbumBrowserShowMultiple())
    BrowseMultipleAlbumsActionExecute(true);
}

void TAlbumBrowserViewFrame::SelectAll()
{
  EnableCheckBoxes();
  setAlbumChecks([](const TAlbumNode &, const TDBAlbumItem &) { return Qt::Checked; });
  afterSelectionCommand();
}

void TAlbumBrowserViewFrame::SelectNone()
{
  // Clearing the marks leaves the check boxes visible; this does not end multi-album mode.
  EnableCheckBoxes();
  setAlbumChecks([](const TAlbumNode &, const TDBAlbumItem &) { return Qt::Unchecked; });
  afterSelectionCommand();
}

void TAlbumBrowserViewFrame::InvertSelection()
{
  EnableCheckBoxes();
  setAlbumChecks([](const TAlbumNode &Node, const TDBAlbumItem &) {
    // Only album marks are inverted, and the groups are then worked out anew. A group with two of
    // three checked ends with one of three and stays partially checked.
    return Node.Check == Qt::Checked ? Qt::Unchecked : Qt::Checked;
  });
  afterSelectionCommand();
}

void TAlbumBrowserViewFrame::SelectWithPictures(bool With)
{
  EnableCheckBoxes();
  setAlbumChecks([With](const TAlbumNode &, const TDBAlbumItem &Item) {
    // NoPicture and With are opposites in meaning, so "different" is a match. With = true checks
    // an item whose NoPicture is false; With = false checks one whose NoPicture is true.
    return Item.NoPicture != With ? Qt::Checked : Qt::Unchecked;
  });
  afterSelectionCommand();
}

void TAlbumBrowserViewFrame::SelectMatching(bool Artist, bool StartingWith)
{
  QString answer;
  // Cancelling or leaving the text empty ends the command before the check boxes are switched on,
  // so existing marks stay. An empty text would match each album.
  if (!FOperations.AskText(misc(47, "Select Albums"), misc(48, "Text:"), answer) || answer.isEmpty())
    return;
  EnableCheckBoxes();
  // Both sides are put in upper case, so case does not matter: "love" becomes "LOVE" and is
  // contained in "Endless Love", though that name does not start with it.
  const QString wanted = answer.toUpper();
  setAlbumChecks([&](const TAlbumNode &, const TDBAlbumItem &Item) {
    const QString text = (Artist ? Item.AlbumArtist : Item.AlbumName).toUpper();
    // Albums that do not match are unchecked, so the result replaces the earlier selection instead
    // of adding to it.
    return (StartingWith ? text.startsWith(wanted) : text.contains(wanted)) ? Qt::Checked : Qt::Unchecked;
  });
  afterSelectionCommand();
}

void TAlbumBrowserViewFrame::BrowseMultipleAlbumsActionExecute(bool Implicit)
{
  // Implicit is true when the track list merely follows the check marks. Only the command chosen
  // by the user reports an empty selection and asks before loading.
  if (!Implicit) {
    if (!AnyAlbumChecked()) {
      FOperations.Inform(misc(217, "No albums selected."));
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
  // The album filter is combined with the ids, so the tracks shown for the checked albums stay
  // within what the filter lets through.
  const TSqlCondition filter = FFilter->GetFilterSQL(false);
  QStringList ids;
  for (int id : CheckedAlbumIds())
    ids << QString::number(id); // integers of the tree, nothing typed
  // Reached when the last mark was removed with Implicit true. A different event is sent, since an
  // IN list without ids would not be valid SQL.
  if (ids.isEmpty()) {
    FireBrowserEvent(BrowserEvent::evDatabaseClosed);
    return;
  }
  // With albums 3 and 8 checked the text is "(tblDetail.album_id IN (3,8)) ", ready to stand in a
  // WHERE clause.
  const QString albums = QStringLiteral("(tblDetail.album_id IN (%1)) ").arg(ids.join(QLatin1Char(',')));
  if (filter.IsEmpty()) {
    FireBrowserEvent(BrowserEvent::evLoadArtistAlbum, albums);
    return;
  }
  // The ids come first, joined with AND to the filter. Building it as a TSqlCondition keeps the
  // filter's values together with its text.
  const TSqlCondition condition =
      TSqlCondition(QStringLiteral("(tblDetail.album_id IN (%1)) AND ").arg(ids.join(QLatin1Char(',')))) + filter +
      TSqlCondition(QStringLiteral(" "));
  // The event carries plain text when there are no values to bind and the whole condition when
  // there are. Receivers of this event must handle both forms; sending the text alone would lose
  // the values.
  FireBrowserEvent(BrowserEvent::evLoadArtistAlbum,
                   condition.Values().isEmpty() ? QVariant(condition.Text()) : QVariant::fromValue(condition));
}

void TAlbumBrowserViewFrame::ExpandCollapseActionExecute()
{
  // One flag stands for all groups and is not read from the tree. Groups opened or closed by hand
  // are brought into line with the others by the next call.
  FExpandState = !FExpandState;
  for (const auto &root : FModel->Roots())
    if (root->Kind == TAlbumNode::nkGroup)
      FTree->setExpanded(FModel->IndexOf(root.get()), FExpandState);
}

// ============================================================================ navigation

void TAlbumBrowserViewFrame::NavigateActionExecute(const QString &Action)
{
  // Navigation works on the focused album and ignores check marks. Without a focused album none of
  // these actions does anything.
  const TDBAlbumItem *item = GetFocusedAlbum();
  if (!item)
    return;
  TLumoraSession *session = TLumoraSession::GetSession();
  // The genre and the folder are looked up through FOperations, so they are fetched only in the
  // branches that call these lambdas.
  const auto genre = [&] { return FOperations.AlbumGenre(item->AlbumID); };
  const auto folder = [&] { return FOperations.AlbumFolder(item->AlbumID); };
  // A shared action receives only its name. What it should act on must be put into the session
  // first, which is why each branch sets its value before calling this.
  const auto shared = [&](const char *Name) { FOperations.RunShared(QLatin1String(Name)); };
  const auto library = [&](int Kind, const QString &Value) { FOperations.LocateInLibrary(Kind, Value); };
  const auto search = [&](int Kind, const QString &Value) { FOperations.SearchFor(Kind, Value); };
  const int year = item->ReleaseYear;
  if (Action == QLatin1String("BrowseArtistAction")) {
    session->SetActionArtistName(item->AlbumArtist);
    shared("BrowseThisArtistAction");
  } else if (Action == QLatin1String("BrowseAlbumAction")) {
    session->SetActionAlbumID(QString::number(item->AlbumID));
    shared("BrowseThisAlbumAction");
  } else if (Action == QLatin1String("BrowseYearAction")) {
    // An album without a known year, reported as -1, is not browsed.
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
    // Zero or a negative year stands for no usable year, and the library is not asked to locate
    // it.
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
    // Unlike the library lookup, the search runs without a year too: -1 is turned into "0".
    search(fsReleaseYear, QString::number(std::max(0, year)));
  } else if (Action == QLatin1String("SearchForFolderAction")) {
    search(fsFolder, folder());
  } else if (Action == QLatin1String("BrowseFolderAction")) {
    // An album without a folder would otherwise open the file manager on an empty path.
    if (const QString path = folder(); !path.isEmpty())
      TL2Global::ShellExplore(path);
  } else if (Action == QLatin1String("EditReviewAction")) {
    // Editing a review changes data, so party mode is tested here; the browsing branches above do
    // not need it.
    if (!partyModeAllows())
      return;
    session->SetActionAlbumID(QString::number(item->AlbumID));
    shared("MIBEditAlbumReviewAction");
    // The focused album is fetched again instead of using item, since the shared action may have
    // changed the view. Announcing it again lets the listeners pick up the edited review.
    fireFocused(GetFocusedAlbum());
  } else if (Action == QLatin1String("EditAlbumInformationAction")) {
    shared("FileListTaggerAction");
  }
}

// ============================================================================ drops onto tiles

bool TAlbumBrowserViewFrame::CanDropOn(const TAlbumNode *Node, const QObject *Source) const
{
  const TLumoraSession *session = TLumoraSession::GetSession();
  // No drop is taken while the tool bar is being customised, while one of this frame's own tiles
  // is dragged or during another internal drag.
  if (session->CustomizingToolbar() || FTileDragging || session->InternalDragActive())
    return false;
  // Group headers and empty space are no targets: a drop needs one album to go to.
  if (!Node || Node->Kind != TAlbumNode::nkAlbum)
    return false;
  // Tracks are not dropped onto the album they are shown from.
  if (Source && FServices.IsTrackListDrag && FServices.IsTrackListDrag(Source)) {
    const QModelIndexList selected = FTree->selectionModel()->selectedRows();
    // The first selected row is the album whose tracks are listed. With nothing selected any album
    // tile will do.
    return selected.isEmpty() || FModel->Node(selected.first()) != Node;
  }
  // Other sources are let through without a look at their data. Whether it can be used is found
  // out by StoreDrop when the drop happens.
  return true;
}

bool TAlbumBrowserViewFrame::DropOnAlbum(const QMimeData *Data, const QObject *Source, TAlbumNode *Node)
{
  // Null for a group, for empty space and for a node whose album cannot be found, so the rest may
  // rely on a real album.
  TDBAlbumItem *item = Node && Node->Kind == TAlbumNode::nkAlbum ? AlbumView().Album(Node->AlbumIndex) : nullptr;
  if (!item || !Data)
    return false;
  // There are two kinds of drop: tracks dragged from the track list are added to the album, and
  // everything else is treated as a picture for it.
  if (Source && FServices.IsTrackListDrag && FServices.IsTrackListDrag(Source)) {
    if (!FServices.AddSelectionToAlbum)
      return false;
    // The tracks come from the track list's selection, not from the dropped data, so Data is not
    // read on this path.
    FServices.AddSelectionToAlbum(item->AlbumID);
    // Adding tracks can change the collection's totals, so the status bar is brought up to date at
    // once.
    if (L2Global())
      L2Global()->UpdateStatusBarCounts();
    return true;
  }
  if (!partyModeAllows())
    return false;
  QString stored;
  // Made before the picture is stored and kept until the method returns, so it spans both the
  // storing and the update of the tile.
  TPictureChanges announced(FPictureCommands.OwnPictureChanges(true));
  // False means the data held nothing that was stored; the tile then keeps its present picture.
  if (!FOperations.StoreDrop(refOf(*item), Data, stored))
    return false;
  // Runs only after a successful store, with the result StoreDrop wrote into stored, so the loaded
  // item matches what was saved.
  FPictureCommands.PictureStored(*item, stored);
  return true;
}
