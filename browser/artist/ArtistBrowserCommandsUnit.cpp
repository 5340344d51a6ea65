// The artist browser's commands: its actions, the bottom toolbar and the tree's popup menu, the
// picture, enqueue, information and browse commands.

#include "browser/artist/ArtistBrowserCommandsUnit.h"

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
#include "viewkit/FindSameQueryUnit.h"
#include "viewkit/NowPlayingListUnit.h"
#include "viewkit/PLSDataModuleUnit.h"
#include "platform/MessageBoxService.h"
#include "ui/dialogs/DSAMsgUnit.h"

#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>

namespace ArtistBrowserCommandsUnit_cpp {

// Sends an application event that carries neither an id nor data. The browse commands use it to
// ask for a view to be shown, before a browser event tells what to locate there.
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

} // namespace ArtistBrowserCommandsUnit_cpp

using namespace ArtistBrowserCommandsUnit_cpp;

// ============================================================================ actions and menus

TArtistBrowserCommands::TArtistBrowserCommands(TArtistBrowserFrame &Frame) : FFrame(Frame)
{
  // The frame is the Qt parent and deletes the toolbar with itself.
  FToolbar = new QToolBar(&FFrame);
  FToolbar->setObjectName(QStringLiteral("BottomTBXToolbar"));
  FToolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // The actions must exist before the menus: buildMenus looks each entry up by name and leaves out
  // one it cannot find, and the popup menu code uses some lookups without a null check.
  buildActions();
  buildMenus();
}

// Nothing is deleted here, as the toolbar, the popup menu and the actions are children of the
// frame. Their connections capture this object but have the frame as context, so this object has
// to live as long as an action can still fire.
TArtistBrowserCommands::~TArtistBrowserCommands() = default;

void TArtistBrowserCommands::buildActions()
{
  // Creates one action under the frame. The object name is its key for later lookups, so it has to
  // match the entry in kToolbarLayout letter for letter. Adding it to the frame makes its shortcut
  // work even when no menu holds the action.
  const auto add = [this](const char *Name, const QString &Caption, std::function<void()> Run) {
    auto *action = new QAction(Caption, &FFrame);
    action->setObjectName(QLatin1String(Name));
    FFrame.addAction(action);
    QObject::connect(action, &QAction::triggered, &FFrame, [this, Run = std::move(Run)] {
      // Qt does not support exceptions passing through its signal delivery, so a failing command
      // ends here as an error message and the browser goes on running.
      try {
        Run();
      } catch (const std::exception &error) {
        FFrame.showError(QString::fromUtf8(error.what()));
      }
    });
    return action;
  };
  QAction *edit = add("EditArtistInfoAction", QStringLiteral("Edit Artist Information..."),
                      [this] { EditArtistInfoActionExecute(); });
  edit->setIconText(QStringLiteral("Edit")); // the toolbar's caption
  edit->setShortcut(QKeySequence(Qt::Key_F2));
  // F2 counts only while the frame or one of its children has the focus, so other views of the
  // program can use the same key.
  edit->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  // The service is read once at construction, so the frame's services have to be filled in before
  // this object is built. UpdatePopupMenu tests it again whenever the popup menu opens on a node.
  edit->setEnabled(bool(FFrame.FServices.EditArtistInfo));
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
  add("MassRemovePicturesAction", QStringLiteral("MassRemovePicturesAction"),
      [this] { MassRemovePicturesActionExecute(); });
  // Size 64 gives the name "Size64x64Action" and the caption "64*64 pixels", since arg() replaces
  // both %1. The Latin-1 buffer is a temporary that lives until the call to add ends, which is
  // enough because add copies the name.
  for (const int size : {32, 64, 96, 128}) {
    QAction *action = add(QStringLiteral("Size%1x%1Action").arg(size).toLatin1().constData(),
                          QStringLiteral("%1*%1 pixels").arg(size), [this, size] { SizeActionExecute(size); });
    action->setCheckable(true);
    action->setChecked(size == FFrame.FTileSize);
    // ShowTileSize compares this number with the size of the tiles, so neither the name nor the
    // caption has to be parsed.
    action->setData(size);
    FSizeActions << action;
  }
  // Both entries run the same method; the flag adds playing the first new track and, if the
  // session says so, emptying the queue beforehand.
  add("EnqueueAndPlayNowAction", QStringLiteral("Enqueue and Play"), [this] { EnqueueFocused(true); });
  add("EnqueueNextAction", QStringLiteral("Enqueue Next"), [this] { EnqueueFocused(false); });
  add("EnqueueAction", QStringLiteral("Enqueue Last"), [this] { EnqueueActionExecute(); });
  add("MassEnqueueArtistsAction", QStringLiteral("MassEnqueueArtistsAction"),
      [this] { MassEnqueueArtistsActionExecute(); });
  add("FindArtistInMLAction", QStringLiteral("Browse Artist in Music Library"),
      [this] { FindArtistInMLActionExecute(); });
  add("FindAlbumInMLAction", QStringLiteral("Browse Album in Music Library"), [this] { FindAlbumInMLActionExecute(); });
  add("BrowseMultipleArtistsAction", QStringLiteral("Browse Selected Artists"),
      [this] { FFrame.BrowseMultipleArtists(); });
  add("BrowseAlbumInAlbumBrowserAction", QStringLiteral("Browse Album In Album Browser"),
      [this] { BrowseAlbumInAlbumBrowserActionExecute(); });
  add("BrowseArtistInMIBAction", QStringLiteral("Browse Artist in Music Information Browser"),
      [this] { BrowseArtistInMIBActionExecute(); });
  add("BrowseAlbumInMIBAction", QStringLiteral("Browse Album In Music Information Browser"),
      [this] { BrowseAlbumInMIBActionExecute(); });
  QAction *find = add("FindArtistAction", QStringLiteral("Find Artist"), [this] { FFrame.FindArtistActionExecute(); });
  find->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
  find->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  add("SelectAllAction", QStringLiteral("Select All"), [this] { FFrame.SelectAll(); });
  add("SelectNoneAction", QStringLiteral("Clear Selection"), [this] { FFrame.SelectNone(); });
  add("InvertSelectionAction", QStringLiteral("Invert Selection"), [this] { FFrame.InvertSelection(); });
  add("SelectArtistsWithPicturesAction", QStringLiteral("Select Artists With Pictures"),
      [this] { FFrame.SelectArtistsWithPictures(true); });
  add("SelectArtistsWithoutPicturesAction", QStringLiteral("Select Artists Without Pictures"),
      [this] { FFrame.SelectArtistsWithPictures(false); });
  add("SelectStartingWithAction", QStringLiteral("Select Artists Starting With"),
      [this] { FFrame.SelectArtistsMatching(true); });
  add("SelectContainingAction", QStringLiteral("Select Artists Containing"),
      [this] { FFrame.SelectArtistsMatching(false); });
  // Apply and Reset have no entry in kToolbarLayout, so buildMenus puts them in neither the
  // toolbar nor the popup menu.
  add("FilterAction", QStringLiteral("Apply"), [this] { FilterActionExecute(); });
  add("ResetAction", QStringLiteral("Reset"), [this] { ResetActionExecute(); });
}

// Runs the same layout table twice, once for the toolbar and once for the popup menu. Both hold
// the same QAction objects, so enabling, checking or renaming an action shows in both places.
void TArtistBrowserCommands::buildMenus()
{
  // An entry that names no action of the frame may be one of the program's action list; one that
  // is neither is left out.
  const auto actionOf = [this](const QString &Name) -> QAction * {
    // The frame's own action wins over one of the same name in the program's list.
    // TagEditorAction, for example, is not created by buildActions and so can only come from
    // ListAction.
    if (QAction *own = FFrame.FindAction(Name))
      return own;
    return FFrame.FServices.ListAction ? FFrame.FServices.ListAction(Name) : nullptr;
  };
  // Fills the toolbar (a button per sub-menu) or the popup menu (whose enqueue sub-menu reads
  // "Enqueue && Play").
  const auto fill = [&](QWidget *Target, bool Popup) {
    // The two pointers are the state of the walk through the table: menu is the open sub-menu and
    // inner the titled group open inside it. An entry goes into inner if that is set, else into
    // menu, else onto the toolbar.
    QMenu *menu = nullptr, *inner = nullptr;
    for (const char *entry : kToolbarLayout) {
      const QString text = QString::fromLatin1(entry);
      if (text.startsWith(QLatin1Char('+'))) {
        // "&" would mark a shortcut letter: the captions show it as it is.
        QString caption = text.mid(1).replace(QLatin1Char('&'), QLatin1String("&&"));
        if (Popup && text == QLatin1String("+Enqueue and Play"))
          caption = QStringLiteral("Enqueue && Play");
        if (Popup) {
          // Here the sub-menu goes straight into FPopupMenu, not into Target, so the popup menu
          // has to be created before fill is called for it.
          menu = FPopupMenu->addMenu(caption);
        } else {
          // A tool button does not take ownership of the menu set on it, so the menu gets Target
          // as its parent to be deleted with it.
          menu = new QMenu(caption, Target);
          auto *button = new QToolButton(FToolbar);
          button->setText(caption);
          button->setMenu(menu);
          // The button has no action of its own; a click opens the menu at once.
          button->setPopupMode(QToolButton::InstantPopup);
          if (text == QLatin1String("+Select"))
            button->setToolTip(QStringLiteral("Select albums"));
          FToolbar->addWidget(button);
        }
        // The object name keeps the single ampersand: "+Browse & Search" is named "Browse &
        // Search" while its caption is written "Browse && Search".
        menu->setObjectName(text.mid(1));
        inner = nullptr;
      } else if (text == QLatin1String("-")) {
        // Closes the sub-menu together with a group still open in it; what follows counts as a
        // toolbar entry until the next "+".
        menu = inner = nullptr;
      } else if (text.startsWith(QLatin1Char('='))) {
        // "=Title" opens a nested menu and a bare "=" closes it, so FindSimilarArtistsAction,
        // which follows the second bare "=", lands in "Browse & Search" itself. The pointer is
        // used unchecked, so a "=" entry has to stand between a "+" and its "-".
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
  fill(FToolbar, false);

  // The popup menu: the editor and the download first, then the same sub-menus.
  FPopupMenu = new QMenu(&FFrame);
  FPopupMenu->setObjectName(QStringLiteral("ArtistTBXPopupMenu"));
  for (const char *name : {"EditArtistInfoAction", "DownloadArtistPictureAction"})
    if (QAction *action = FFrame.FindAction(QLatin1String(name)))
      FPopupMenu->addAction(action);
  FPopupMenu->addSeparator();
  fill(FPopupMenu, true);

  // With this policy the tree opens no menu by itself and emits the signal connected below
  // instead.
  FFrame.FTree->setContextMenuPolicy(Qt::CustomContextMenu);
  // Mouse events of an item view arrive at its viewport, so the frame has to filter that widget
  // and not the tree.
  FFrame.FTree->viewport()->installEventFilter(&FFrame);
  QObject::connect(FFrame.FTree, &QWidget::customContextMenuRequested, &FFrame, [this](const QPoint &At) {
    // The flag swallows exactly one menu request and is cleared at once, so that the next one
    // opens the menu again.
    if (FFrame.FSuppressPopup) {
      FFrame.FSuppressPopup = false;
      return;
    }
    // The position is in viewport coordinates, which is why indexAt takes it as it is and the
    // viewport, not the tree, maps it to the screen. The entries are set before the menu shows.
    UpdatePopupMenu(FFrame.FModel->Node(FFrame.FTree->indexAt(At)));
    FPopupMenu->popup(FFrame.FTree->viewport()->mapToGlobal(At));
  });
  // A double click plays only on an album; on artists and groups this handler does nothing. Going
  // through the action keeps its error handling, and a disabled action stays without effect.
  QObject::connect(FFrame.FTree, &QAbstractItemView::doubleClicked, &FFrame, [this](const QModelIndex &Index) {
    const TArtistNode *node = FFrame.FModel->Node(Index);
    if (node && node->Kind == TArtistNode::nkAlbum)
      FFrame.FindAction(QStringLiteral("EnqueueAndPlayNowAction"))->trigger();
  });
}

void TArtistBrowserCommands::ShowTileSize(int Size)
{
  // setChecked does not emit triggered, so bringing the check marks up to date does not run
  // SizeActionExecute again.
  for (QAction *action : FSizeActions)
    action->setChecked(action->data().toInt() == Size);
}

void TArtistBrowserCommands::UpdatePopupMenu(const TArtistNode *Node)
{
  // Without a node the entries keep the state of the last popup.
  if (!Node)
    return;
  // A group is neither of the two, so on a group both the artist entries and the album entries are
  // disabled.
  const bool artist = Node->Kind == TArtistNode::nkArtist;
  const bool album = Node->Kind == TArtistNode::nkAlbum;
  // These actions are also the ones in the toolbar's menus, so the state set here shows there too
  // and lasts until the popup menu opens on another node.
  for (const char *name : {"AddPictureAction", "RemovePictureAction", "DownloadArtistPictureAction"})
    if (QAction *action = FFrame.FindAction(QLatin1String(name)))
      action->setEnabled(artist);
  // Two conditions have to hold, an artist node and an installed editor. The lookup needs no null
  // check because buildActions creates this action unconditionally, as it does the three album
  // actions below.
  FFrame.FindAction(QStringLiteral("EditArtistInfoAction"))->setEnabled(artist && FFrame.FServices.EditArtistInfo);
  for (const char *name : {"BrowseAlbumInAlbumBrowserAction", "BrowseAlbumInMIBAction", "FindAlbumInMLAction"})
    FFrame.FindAction(QLatin1String(name))->setEnabled(album);
}

bool TArtistBrowserCommands::ConfirmMultiOperation()
{
  // The number in the question is the count of checked artists, not of all those listed, so
  // callers make sure that something is checked or else ask about none.
  const QString question =
      QStringLiteral(
          "The selected command will be \rexecuted on the %1 selected artists.\r\rWould you like to continue?")
          .arg(FFrame.CheckedArtistCount());
  // An installed Confirm service answers in place of the dialog, and its result is taken as it is.
  if (FFrame.FServices.Confirm)
    return FFrame.FServices.Confirm(question);
  // Any result other than Yes counts as a refusal, including a dialog that is closed without an
  // answer.
  return DSAMessageDlgEx(question, mtConfirmation, TMsgDlgButtons(mbYes | mbNo), 0, QString(),
                         QStringLiteral("Artist Browser Multi Mode Operation"), mrYes) == mrYes;
}

// ============================================================================ tile size

void TArtistBrowserCommands::SizeActionExecute(int Size)
{
  // Where the global object exists, the stored setting decides whether there is anything to do;
  // the size of the tiles is compared only without it. With 96 stored, choosing 96 returns before
  // the session or the view is touched.
  if (L2Global()) {
    TRegLumora &settings = L2Global()->Settings();
    if (settings.GetArtistPicSize() == Size)
      return;
    settings.SetArtistPicSize(Size);
  } else if (FFrame.FTileSize == Size) {
    return;
  }
  // The session holds the size as well and is told before the view changes, so that both agree
  // once the tiles are rebuilt.
  if (TLumoraSession *session = TLumoraSession::GetSession())
    session->SetArtistPicSize(Size);
  FFrame.SetTileSize(Size);
}

// ============================================================================ pictures

void TArtistBrowserCommands::AfterPictureAdded()
{
  // With both picture filters on or both off, a new picture does not decide whether the artist is
  // listed, so a repaint is enough. Only with "no pictures" alone does the artist stop matching,
  // and then Apply is clicked as a user would.
  if (FFrame.FFilter->NoPicturesAction()->isChecked() && !FFrame.FFilter->PicturesAction()->isChecked())
    FFrame.FFilter->ApplyButton()->click();
  else
    FFrame.FTree->viewport()->update();
}

void TArtistBrowserCommands::AfterPictureRemoved()
{
  // The mirror case: only when artists with pictures alone are shown does losing one take the
  // artist out of the list.
  if (FFrame.FFilter->PicturesAction()->isChecked() && !FFrame.FFilter->NoPicturesAction()->isChecked())
    FFrame.FFilter->ApplyButton()->click();
  else
    FFrame.FTree->viewport()->update();
}

void TArtistBrowserCommands::storePictureFile(const QString &FileName, TArtistDBItem &Artist)
{
  const auto result = FFrame.ArtistView().SetArtistPictureFromFile(FileName, Artist.ArtistID, &Artist, true);
  // An empty text means that the result needs no message; anything else is shown as an error and
  // the caller continues.
  if (const QString text = TArtistViewDataModule::PictureResultText(result, FileName); !text.isEmpty())
    FFrame.showError(text);
}

void TArtistBrowserCommands::AddPictureActionExecute()
{
  // Party mode is asked before the file dialog opens, so a user who may not change pictures does
  // not pick a file in vain.
  if (!FFrame.partyModeAllows())
    return;
  TArtistDBItem *artist = FFrame.FocusedArtistNodeItem();
  if (!artist)
    return;
  // An installed AskPictureFile service replaces the file dialog. From either one, an empty name
  // means that nothing was chosen, and the stored picture stays.
  const QString file =
      FFrame.FServices.AskPictureFile
          ? FFrame.FServices.AskPictureFile()
          : QFileDialog::getOpenFileName(&FFrame, QStringLiteral("Add/Update Picture"), QString(),
                                         QStringLiteral("Pictures (*.jpg *.jpeg *.png *.gif *.bmp);;All files (*)"));
  if (file.isEmpty())
    return;
  storePictureFile(file, *artist);
  AfterPictureAdded();
}

void TArtistBrowserCommands::EditOriginalPictureActionExecute()
{
  if (!FFrame.partyModeAllows())
    return;
  const TArtistDBItem *artist = FFrame.FocusedArtistNodeItem();
  if (!artist || artist->PicturePath.isEmpty())
    return;
  // The path comes from the database (downloads, imports, tags): only a picture is handed on.
  if (!TL2Global::OpenPictureFile(artist->PicturePath))
    FFrame.showError(QStringLiteral("The picture file \"%1\" cannot be opened: it does not exist or is no picture.")
                         .arg(artist->PicturePath));
}

void TArtistBrowserCommands::ReloadPictureActionExecute()
{
  if (!FFrame.partyModeAllows())
    return;
  TArtistDBItem *artist = FFrame.FocusedArtistNodeItem();
  // The file has to be there before it is stored again: when it is gone from the disk, the command
  // ends and leaves the artist's picture entry alone.
  if (!artist || artist->PicturePath.isEmpty() || !QFileInfo(artist->PicturePath).isFile())
    return;
  storePictureFile(artist->PicturePath, *artist);
  // The artist had a picture before and keeps one, so the picture filter cannot change its mind
  // about it and a repaint is enough.
  FFrame.FTree->viewport()->update();
}

void TArtistBrowserCommands::RemovePictureActionExecute()
{
  if (!FFrame.partyModeAllows())
    return;
  // Checked artists take precedence over the focused one. Only that way leads to a question; the
  // picture of a single focused artist is removed at once.
  if (FFrame.AnyArtistChecked()) {
    MassRemovePicturesActionExecute();
    return;
  }
  TArtistDBItem *artist = FFrame.FocusedArtistNodeItem();
  if (!artist)
    return;
  FFrame.ArtistView().RemoveArtistPicture(artist->ArtistID, artist);
  AfterPictureRemoved();
  FFrame.fireArtistShown(artist);
}

void TArtistBrowserCommands::MassRemovePicturesActionExecute()
{
  // The check comes first so that no question about zero artists appears.
  if (!FFrame.AnyArtistChecked() || !ConfirmMultiOperation())
    return;
  {
    // The braces limit the busy object to the loop; it is gone before the tree repaints and the
    // frame is notified.
    TArtistSessionBusy busy;
    for (const auto &root : FFrame.FModel->Roots())
      if (root->Check == Qt::Checked)
        if (TArtistDBItem *artist = FFrame.ArtistView().Artist(root->Index))
          FFrame.ArtistView().RemoveArtistPicture(artist->ArtistID, artist);
  }
  FFrame.FTree->viewport()->update();
  // Null is passed because no single artist stands for the change, unlike in the single removal
  // above.
  FFrame.fireArtistShown(nullptr);
}

// ============================================================================ enqueue

void TArtistBrowserCommands::enqueueIds(const QList<int> &Ids, bool Notify)
{
  // The queue is used without a null check; each caller has tested it before. An empty list
  // enqueues nothing and leaves FFirstEnqueued at the -1 that the callers set.
  TPLSDataModule *queue = FFrame.FServices.Queue;
  // Read once before the loop, since it decides the direction for all the tracks. Below zero there
  // is no current entry to insert after, and the ids go in from first to last.
  const int current = queue->GetNowPlayingList().GetCurrentIndex();
  // Inserted after the current entry from the last to the first, they end up in list order.
  bool exists = false;
  const int count = int(Ids.size());
  for (int i = 0; i < count; ++i) {
    // With the current entry at 4 and the ids 10, 11, 12, track 12 goes in at 5, then 11 at 5,
    // then 10 at 5, which leaves 10, 11, 12 at 5, 6 and 7.
    const int index = queue->EnqueueTrack(Ids[current < 0 ? i : count - 1 - i], exists, Notify, true);
    // The first index returned is right in both directions. In the example above it is 5, where
    // track 12 went in first but track 10, the first of the list, stands at the end.
    if (i == 0)
      FFirstEnqueued = index;
  }
}

void TArtistBrowserCommands::MassEnqueueArtistsActionExecute()
{
  // Reset before anything can return: EnqueueFocused reads this value afterwards, and after a
  // refused question an old index would start a track of an earlier enqueue.
  FFirstEnqueued = -1;
  if (!FFrame.FServices.Queue || !FFrame.FServices.Collection || !ConfirmMultiOperation())
    return;
  {
    TArtistSessionBusy busy;
    if (L2Global())
      L2Global()->EnsureWinampStarted();
    // The ids of all artists are collected for one call. As the tracks go in behind the current
    // entry, a call per artist would turn the artists round: with tracks 1, 2 and then 3, the
    // queue would read 3, 1, 2.
    QList<int> ids;
    for (const auto &root : FFrame.FModel->Roots())
      if (root->Check == Qt::Checked)
        if (const TArtistDBItem *artist = FFrame.ArtistView().Artist(root->Index)) {
          TIntegerList tracks;
          FFrame.FServices.Collection->GetArtistTrackIds(tracks, artist->ArtistID);
          for (int i = 0; i < tracks.GetCount(); ++i)
            ids << tracks.Get(i);
        }
    // Notify is true here and no event follows, whereas EnqueueFocused passes false and fires one
    // evQueueChanged itself.
    enqueueIds(ids, true);
  }
  // The check marks are cleared after the work, so the next command applies to the focused node
  // again.
  FFrame.SelectNone();
}

void TArtistBrowserCommands::EnqueueActionExecute()
{
  if (FFrame.AnyArtistChecked()) {
    // Inserting behind the current entry changes what plays next: party mode decides.
    if (FFrame.partyModeAllows())
      MassEnqueueArtistsActionExecute();
    return;
  }
  // The service and the list it returns may both be missing; then nothing is enqueued. The focused
  // node only has to exist, as the tracks come from the track list and not from the tree.
  const IQueueRowSource *tracks = FFrame.FServices.TrackList ? FFrame.FServices.TrackList() : nullptr;
  if (FFrame.FocusedNode() && tracks && FFrame.FServices.Queue)
    FFrame.FServices.Queue->EnqueueContainerFiles(*tracks, false, false, nullptr);
}

void TArtistBrowserCommands::EnqueueFocused(bool PlayNow)
{
  if (!FFrame.partyModeAllows())
    return;
  TPLSDataModule *queue = FFrame.FServices.Queue;
  if (FFrame.AnyArtistChecked()) {
    MassEnqueueArtistsActionExecute();
    // MassEnqueueArtistsActionExecute returns nothing, so FFirstEnqueued tells how it went: -1
    // after a refusal or when there were no tracks, and then nothing is played.
    if (PlayNow && queue && FFirstEnqueued >= 0)
      queue->PlayEntryAt(FFirstEnqueued);
    return;
  }
  const TArtistNode *node = FFrame.FocusedNode();
  // Groups and albums need their artist's id too, so this asks for the artist the focused node
  // belongs to; the commands for artists alone use FocusedArtistNodeItem.
  const TArtistDBItem *artist = FFrame.FocusedArtist();
  if (!queue || !artist || !FFrame.FServices.Collection)
    return;
  {
    TArtistSessionBusy busy;
    if (L2Global())
      L2Global()->EnsureWinampStarted();
    TLumoraSession *session = TLumoraSession::GetSession();
    // The queue is emptied before enqueueIds reads the current index, so that the new tracks are
    // placed by the state after the clearing. "Enqueue Next" does not empty it.
    if (PlayNow && session && session->ClearPlaylistOnPlay())
      queue->ClearNowPlaying();
    FFirstEnqueued = -1;
    // Every value is an integer of the artist tree.
    TIntegerList tracks;
    // Each level narrows the query by one more value. An album of value 12 under a group of value
    // 1 of artist 7 asks with 7, 12 and 1, so an album node has to have its group as parent.
    if (node->Kind == TArtistNode::nkArtist)
      FFrame.FServices.Collection->GetArtistTrackIds(tracks, artist->ArtistID);
    else if (node->Kind == TArtistNode::nkGroup)
      FFrame.FServices.Collection->GetIdsFromQuery(
          tracks, TArtistViewDataModule::GroupTrackIdsQuery(artist->ArtistID, node->Value));
    else
      FFrame.FServices.Collection->GetIdsFromQuery(
          tracks, TArtistViewDataModule::AlbumTrackIdsQuery(artist->ArtistID, node->Value, node->Parent->Value));
    QList<int> ids;
    for (int i = 0; i < tracks.GetCount(); ++i)
      ids << tracks.Get(i);
    enqueueIds(ids, false);
  }
  // One event for all the tracks, sent after the busy block has ended and before playing starts.
  FireBrowserEvent(BrowserEvent::evQueueChanged);
  if (PlayNow && FFirstEnqueued >= 0)
    queue->PlayEntryAt(FFirstEnqueued);
}

// ============================================================================ browse elsewhere

void TArtistBrowserCommands::FindArtistInMLActionExecute()
{
  const TArtistDBItem *artist = FFrame.FocusedArtistNodeItem();
  if (!artist || artist->ArtistName.isEmpty())
    return;
  // The library is asked to show itself before the locate event goes out.
  fireApplicationEvent(ApplicationEvent::evShowMusicLibrary);
  // The finder lives on the stack and is passed by address, so a receiver may use it only while
  // the event is being delivered.
  TMusicLibraryFinder finder(70, artist->ArtistName);
  FireBrowserEvent(BrowserEvent::evLocateInLibrary, -1, &finder);
}

void TArtistBrowserCommands::FindAlbumInMLActionExecute()
{
  const TArtistNode *node = FFrame.FocusedNode();
  if (!node || node->Kind != TArtistNode::nkAlbum || node->Caption.isEmpty())
    return;
  fireApplicationEvent(ApplicationEvent::evShowMusicLibrary);
  TMusicLibraryFinder finder(71, node->Caption);
  FireBrowserEvent(BrowserEvent::evLocateInLibrary, -1, &finder);
}

void TArtistBrowserCommands::BrowseAlbumInAlbumBrowserActionExecute()
{
  // Only an album node holds an album id (a group's value is its release type).
  const TArtistNode *node = FFrame.FocusedNode();
  // -1 marks an album node without an album id, for which there is nothing to open.
  if (!node || node->Kind != TArtistNode::nkAlbum || node->Value == -1)
    return;
  fireApplicationEvent(ApplicationEvent::evShowAlbumBrowser);
  FireBrowserEvent(BrowserEvent::evAlbumInAlbumBrowser, node->Value);
}

void TArtistBrowserCommands::BrowseAlbumInMIBActionExecute()
{
  const TArtistNode *node = FFrame.FocusedNode();
  QAction *shared =
      FFrame.FServices.ListAction ? FFrame.FServices.ListAction(QStringLiteral("BrowseThisAlbumAction")) : nullptr;
  TLumoraSession *session = TLumoraSession::GetSession();
  // Everything is checked before the session is written, so an early return leaves no album id
  // behind.
  if (!node || node->Kind != TArtistNode::nkAlbum || node->Value == -1 || !shared || !session)
    return;
  // The shared command reads the session's value while it runs; no later command takes it.
  session->SetActionAlbumID(QString::number(node->Value));
  shared->trigger();
  session->SetActionAlbumID(QString());
}

void TArtistBrowserCommands::BrowseArtistInMIBActionExecute()
{
  const TArtistDBItem *artist = FFrame.FocusedArtistNodeItem();
  QAction *shared =
      FFrame.FServices.ListAction ? FFrame.FServices.ListAction(QStringLiteral("BrowseThisArtistAction")) : nullptr;
  TLumoraSession *session = TLumoraSession::GetSession();
  if (!artist || !shared || !session)
    return;
  // As with the album id above, the name is set only for the time of the trigger and emptied right
  // after it.
  session->SetActionArtistName(artist->ArtistName);
  shared->trigger();
  session->SetActionArtistName(QString());
}

void TArtistBrowserCommands::EditArtistInfoActionExecute()
{
  // The editor's presence is tested first, so party mode is not asked about a command that could
  // not run anyway.
  if (!FFrame.FServices.EditArtistInfo || !FFrame.partyModeAllows())
    return;
  const TArtistDBItem *artist = FFrame.FocusedArtistNodeItem();
  if (!artist)
    return;
  // The id is copied because the editor may change the artist and the reload below reads the list
  // anew; the item is not touched once the editor has returned.
  const int id = artist->ArtistID;
  // False means that nothing was saved, and picture, list and tracks stay as they are.
  if (!FFrame.FServices.EditArtistInfo(id, artist->ArtistName, 0))
    return;
  // The picture is dropped before the list is read again, so that the tiles drawn afterwards do
  // not show the old one.
  FFrame.ArtistView().InvalidateArtistPicture(id);
  // The list is read again (the artist's name, and with it its place, may have changed); the
  // artist keeps the focus.
  FFrame.ReloadArtistList();
  FireBrowserEvent(BrowserEvent::evReloadTrackList);
}

// ============================================================================ filter

void TArtistBrowserCommands::FilterActionExecute()
{
  // The selection is stored before the list is read, and the file is written last: an exception
  // during the reload leaves the saved filter as it was.
  FFrame.FFilter->StoreSelection();
  FFrame.ReloadArtistList();
  if (L2Global())
    L2Global()->UpdateStatusBarCounts();
  FFrame.FFilter->SaveFilter(QStringLiteral("ArtistBrowser.xml"));
}

void TArtistBrowserCommands::ResetActionExecute()
{
  // Clicking Apply sends the cleared filter down the same way as a user's own choice.
  FFrame.FFilter->ResetFilter();
  FFrame.FFilter->ApplyButton()->click();
}

// ============================================================================ information

void TArtistBrowserCommands::EditArtistInfo() { EditArtistInfoActionExecute(); }

void TArtistBrowserCommands::DownloadArtistInformation()
{
  // Without a PartyModeAccess service the download is allowed.
  if (FFrame.FServices.PartyModeAccess && !FFrame.FServices.PartyModeAccess())
    return;
  if (!FFrame.CheckedArtistIds().isEmpty()) {
    if (ConfirmMultiOperation())
      MassDownloadArtistInfo();
    return;
  }
  const TArtistNode *node = FFrame.FModel->Node(FFrame.FTree->currentIndex());
  TArtistDBItem *artist =
      node && node->Kind == TArtistNode::nkArtist ? FFrame.ArtistView().Artist(node->Index) : nullptr;
  if (!artist)
    return;
  QString picture;
  // A missing service and a refusal by it end in the same message. An artist who was asked for but
  // has no picture is a different case: the call succeeds and leaves the string empty.
  if (!FFrame.FServices.DownloadArtistInformation ||
      !FFrame.FServices.DownloadArtistInformation(artist->ArtistName, picture)) {
    FFrame.Inform(QStringLiteral(
        "No information plug-in is installed. \"Download Plugins\" opens the page where you can get one."));
    return;
  }
  const int id = artist->ArtistID;
  // The row changed behind the list: the tile shows the new facts and picture.
  FFrame.ArtistView().RefreshArtist(id);
  FFrame.ArtistView().InvalidateArtistPicture(id);
  // A download may bring facts without a picture. The user is told, and the view is still
  // refreshed below so that the facts appear.
  if (picture.isEmpty())
    FFrame.Inform(QStringLiteral("No picture was found for \"%1\".").arg(artist->ArtistName));
  AfterPictureAdded();
}

TArtistBrowserCommands::TDownloadCounts TArtistBrowserCommands::MassDownloadArtistInfo()
{
  TDownloadCounts counts;
  // The ids are copied up front because events are handled during the loop; positions in the list
  // could change meanwhile, so each artist is looked up again by id.
  const QList<int> ids = FFrame.CheckedArtistIds();
  const int n = int(ids.size());
  // With nothing checked, the counts stay zero and neither the progress window nor a reload of the
  // list takes place.
  if (n == 0)
    return counts;
  QProgressDialog progress(&FFrame);
  progress.setObjectName(QStringLiteral("MassAlbumGetterForm"));
  progress.setWindowTitle(QStringLiteral("Searching For Pictures"));
  progress.setMaximum(n);
  progress.setMinimumDuration(0);
  FFrame.ArtistView().SetBusy(true);
  // No thumbnail loads meanwhile; the flag is cleared also when a plug-in fails.
  const auto unbusy = qScopeGuard([this] { FFrame.ArtistView().SetBusy(false); });
  counts.Position = 1;
  for (const int id : ids) {
    if (progress.wasCanceled())
      break;
    // For the third of ten artists, with one found and one missed, this reads "Processing artist 3
    // of 10", "Found: 1 of 10" and "Not found: 1 of 10"; the counts cover only the artists before
    // this one.
    progress.setLabelText(QStringLiteral("Processing artist %1 of %2\nFound: %3 of %2\nNot found: %4 of %2")
                              .arg(counts.Position)
                              .arg(n)
                              .arg(counts.Found)
                              .arg(counts.Missed));
    progress.setValue(counts.Position);
    const TArtistDBItem *artist = FFrame.ArtistView().Artist(FFrame.ArtistView().IndexOfArtist(id));
    QString picture;
    // Only a call that succeeds and names a picture counts as found. A vanished artist, a missing
    // service and an empty result all count as missed, so the two counts add up to the number of
    // artists processed.
    if (artist && FFrame.FServices.DownloadArtistInformation &&
        FFrame.FServices.DownloadArtistInformation(artist->ArtistName, picture) && !picture.isEmpty())
      ++counts.Found;
    else
      ++counts.Missed;
    // Without this the window could not react to the cancel button while the loop runs. The click
    // takes effect at the top of the next round, so the current artist is finished first.
    QCoreApplication::processEvents();
    // The position stops at the total instead of passing it: for three artists it ends at 3. After
    // a cancel it names the first artist that was not processed.
    if (counts.Position < n)
      ++counts.Position;
  }
  progress.close();
  // Cleared here as well as by the guard, because the list is loaded before the guard runs and its
  // thumbnails may load again by then. Clearing the flag a second time changes nothing.
  FFrame.ArtistView().SetBusy(false);
  FFrame.LoadArtistList();
  return counts;
}

void TArtistBrowserCommands::FindSimilarArtists()
{
  // Works on the focused artist alone and ignores the check marks; on a group or an album nothing
  // is searched.
  const TArtistNode *node = FFrame.FModel->Node(FFrame.FTree->currentIndex());
  const TArtistDBItem *artist =
      node && node->Kind == TArtistNode::nkArtist ? FFrame.ArtistView().Artist(node->Index) : nullptr;
  if (artist && !artist->ArtistName.isEmpty())
    SendFindMoreFromSame(fsSimilarArtists, artist->ArtistName, FFrame.FServices.Collection);
}

void TArtistBrowserCommands::OpenDownloadPage()
{
  // The program's own web address, and only as a web page.
  const QUrl address(TL2Global::GetDownloadURL());
  // QUrl turns the scheme into lower case, so the comparison also accepts one written in capitals.
  // Any other scheme, or none, opens nothing.
  if (address.scheme() != QLatin1String("https") && address.scheme() != QLatin1String("http"))
    return;
  // An installed OpenURL service gets the address in place of the system's browser.
  if (FFrame.FServices.OpenURL)
    FFrame.FServices.OpenURL(address);
  else
    QDesktopServices::openUrl(address);
}
