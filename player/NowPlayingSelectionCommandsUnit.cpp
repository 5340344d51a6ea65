/*
 * Builds the commands that act on the play queue's selected or focused rows and carries them out.
 * The constructor hangs the actions and submenus on the queue's tree, and each action calls back
 * into one object that shares the frame's hooks, module, tree and rows. Commands for several
 * tracks go through EnsureSelection, which may offer to select everything, while the browse and
 * search commands take the focused row. Results leave through optional hooks, some with a built-in
 * fallback, or through the frame's notifications. Those usually open a page first and then send it
 * the value to show.
 */
#include "player/NowPlayingSelectionCommandsUnit.h"

#include "viewkit/FindSameQueryUnit.h"
#include "core/types/L2DataTypesUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/app/ChangeAnnouncementsUnit.h"
#include "core/text/L2TranslationUnit.h"
#include "core/files/ToolFileListUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "database/collection/DataModuleLumora.h"
#include "database/tagjobs/TagUpdateManagerUnit.h"
#include "viewkit/NowPlayingListUnit.h"
#include "viewkit/PLSDataModuleUnit.h"
#include "viewkit/PlaylistIOUnit.h"
#include "playlists/PlaylistNameDialogsUnit.h"
#include "platform/MessageBoxService.h"
#include "tagtools/FilePropertiesFormUnit.h"
#include "tagtools/TagExaminerFormUnit.h"
#include "ui/trees/VXADragVirtualStringTree.h"

#include <QAction>
#include <QDate>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QMenu>
#include <QUrl>

#include <algorithm>
#include <functional>

namespace nowplayingcommands {

struct TRatingItem
{
  const char *Caption;
  // From 0 to 10. It goes into the action names, such as Rating10Action, and through
  // RatingToByteValue before it is stored.
  int Tag;
  // The rating keys of the track list, here while the queue has the focus.
  QKeyCombination Key = {};
};
// In menu order; SetRatingByIndex counts from the end.
constexpr TRatingItem kRatingItems[] = {{"Awesome", 10, Qt::CTRL | Qt::SHIFT | Qt::Key_Z},  {"Below Awesome", 9},
                                        {"Very Good", 8, Qt::CTRL | Qt::SHIFT | Qt::Key_X}, {"Below Very Good", 7},
                                        {"Good", 6, Qt::CTRL | Qt::SHIFT | Qt::Key_C},      {"Below Good", 5},
                                        {"Poor", 4, Qt::CTRL | Qt::SHIFT | Qt::Key_V},      {"Below Poor", 3},
                                        {"Bad", 2, Qt::CTRL | Qt::SHIFT | Qt::Key_B},       {"Terrible", 1},
                                        {"No Rating", 0, Qt::CTRL | Qt::SHIFT | Qt::Key_N}};

// The information browser shows a year by one event; the recording year is told apart only here.
constexpr int kRecordingYearEvent = 1168;
const QString kAlbumNotFound = QStringLiteral("Album not found in database");

struct TMenuItem
{
  const char *Name, *Caption; // no name: a separator
  int Value;
};

// A submenu whose items run Run with their value.
QMenu *commandMenu(QWidget *Owner, const QString &Title, const QString &Name, std::initializer_list<TMenuItem> Items,
                   const std::function<void(int Value)> &Run)
{
  auto *menu = new QMenu(Title, Owner);
  menu->setObjectName(Name);
  for (const TMenuItem &item : Items) {
    // Tested before Caption is read, since a separator has null for both texts.
    if (!item.Name) {
      menu->addSeparator();
      continue;
    }
    QAction *action = menu->addAction(QString::fromLatin1(item.Caption));
    action->setObjectName(QString::fromLatin1(item.Name));
    // Run and the value are captured by copy, because the item list and the caller's function
    // object are gone when the item is clicked. Owner as context ends the connection when Owner is
    // destroyed.
    QObject::connect(action, &QAction::triggered, Owner, [Run, value = item.Value] { Run(value); });
  }
  return menu;
}

// One command of the menu of Menu's owner.
void addCommand(QObject *Owner, QWidget *Menu, const char *Name, const char *Caption, const std::function<void()> &Run)
{
  // Owner owns the action and Menu merely shows it, so Menu may be a real menu or the queue's
  // tree.
  auto *action = new QAction(QString::fromLatin1(Caption), Owner);
  action->setObjectName(QString::fromLatin1(Name));
  QObject::connect(action, &QAction::triggered, Owner, Run);
  Menu->addAction(action);
}

} // namespace nowplayingcommands

using namespace nowplayingcommands;

// The frame must already have its hooks, module, tree and rows, as createCommands adds actions to
// the tree at once.
TNowPlayingSelectionCommands::TNowPlayingSelectionCommands(TNowPlayingFrame &Frame)
    : FFrame(Frame), FHooks(Frame.FHooks), FModule(Frame.FModule), FTree(Frame.FTree), FRows(Frame.FRows)
{
  createCommands();
}

// Fills the tree's action list; the order of the addAction calls is the order of the commands. The
// handlers capture this while the frame is only their context, so this object has to live as long
// as the actions can fire.
void TNowPlayingSelectionCommands::createCommands()
{
  auto *separator = new QAction(&FFrame);
  separator->setSeparator(true);
  FTree->addAction(separator);
  auto *rating = new QMenu(QStringLiteral("Set Rating"), &FFrame);
  rating->setObjectName(QStringLiteral("SetRatingMenu"));
  for (const TRatingItem &item : kRatingItems) {
    QAction *action = rating->addAction(QString::fromLatin1(item.Caption));
    action->setObjectName(QStringLiteral("Rating%1Action").arg(item.Tag));
    // The menu item goes straight to SetRatingOfSelection, which may offer to select all rows; the
    // key below goes through SetRatingByIndex, which does not.
    QObject::connect(action, &QAction::triggered, &FFrame,
                     [this, tag = item.Tag] { SetRatingOfSelection(quint8(TVXAClassHelper::RatingToByteValue(tag))); });
    // Ratings without a key, the odd ones such as 9 or 7, get a menu item only.
    if (item.Key == QKeyCombination())
      continue;
    // The key rates the selected entries only (it asks nothing), while the queue has the focus.
    auto *key = new QAction(&FFrame);
    key->setObjectName(QStringLiteral("RatingKey%1Action").arg(item.Tag));
    key->setShortcut(QKeySequence(item.Key));
    key->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(key, &QAction::triggered, &FFrame, [this, tag = item.Tag] { SetRatingByIndex(tag); });
    // Added to the frame itself, as a widget shortcut works only for the widget that holds the
    // action and, with this context, its children.
    static_cast<QWidget &>(FFrame).addAction(key);
  }
  FTree->addAction(rating->menuAction());
  const struct
  {
    const char *Name, *Caption;
    void (TNowPlayingSelectionCommands::*Slot)();
  } commands[] = {
      {"CreatePlaylistAction", "Create Playlist", &TNowPlayingSelectionCommands::CreatePlaylistActionExecute},
      {"SavePlaylistAction", "Save Active Playlist", &TNowPlayingSelectionCommands::SavePlaylistActionExecute},
      {"ExportPlaylistAction", "Export Playlist...", &TNowPlayingSelectionCommands::ExportPlaylistActionExecute},
      {"ExploreSourceFolderAction", "Explore Source Folder",
       &TNowPlayingSelectionCommands::ExploreSourceFolderActionExecute},
      {"BrowseMIBArtistAction", "Browse Artist in Music Information Browser",
       &TNowPlayingSelectionCommands::BrowseMIBArtistActionExecute},
      {"BrowseArtistInArtistBrowserAction", "Browse Artist in Artist Browser",
       &TNowPlayingSelectionCommands::BrowseArtistInArtistBrowserActionExecute}};
  for (const auto &command : commands) {
    auto *action = new QAction(QString::fromLatin1(command.Caption), &FFrame);
    action->setObjectName(QString::fromLatin1(command.Name));
    // The slot is copied out of the local table, which is gone by the time the action fires.
    QObject::connect(action, &QAction::triggered, &FFrame, [this, Slot = command.Slot] { (this->*Slot)(); });
    FTree->addAction(action);
  }
  // The numbers are the kinds that BrowseInMusicLibrary switches on, and they travel on to the
  // library in its finder. A new item needs a case there, or it does nothing.
  FTree->addAction(commandMenu(&FFrame, QStringLiteral("Browse in Music Library"), QStringLiteral("BrowseInMLMenu"),
                               {{"BrowseArtistInMLAction", "Browse Artist in Music Library", 70},
                                {"BrowseAlbumInMLAction", "Browse Album in Music Library", 71},
                                {"BrowseTitleInMLAction", "Browse Title in Music Library", 72},
                                {"BrowseGenreInMLAction", "Browse Genre in Music Library", 73},
                                {"BrowsePublisherInMLAction", "Browse Publisher in Music Library", 91},
                                {"BrowseRecYearInMLAction", "Browse Recording Year in Music Library", 74},
                                {"BrowseRelYearInMLAction", "Browse Release Year in Music Library", 75},
                                {"BrowseFolderInMLAction", "Browse Folder in Music Library", 69}},
                               [this](int Kind) { BrowseInMusicLibrary(Kind); })
                       ->menuAction());
  QMenu *information =
      commandMenu(&FFrame, QStringLiteral("Browse in Music Information Browser"), QStringLiteral("BrowseInMIBMenu"),
                  {{"BrowseAlbumInMIBAction", "Browse Album", BrowserEvent::beShowAlbum},
                   {"BrowseGenreInMIBAction", "Browse Genre", BrowserEvent::beShowGenre},
                   {"BrowseYearInMIBAction", "Browse Release Year", BrowserEvent::beShowYear},
                   {"BrowseRecYearInMIBAction", "Browse Recording Year", kRecordingYearEvent},
                   {"BrowsePublisherInMIBAction", "Browse Publisher", BrowserEvent::beShowLabel}},
                  [this](int Event) { BrowseInInformationBrowser(Event); });
  // Kept out of the list above because the title is not sent as an event with a value; it has a
  // method of its own.
  addCommand(&FFrame, information, "BrowseTitleInMIBAction", "Browse Title",
             [this] { BrowseTitleInMIBActionExecute(); });
  FTree->addAction(information->menuAction());
  addCommand(&FFrame, FTree, "BrowseAlbumInAlbumBrowserAction", "Browse Album in Album Browser", [this] {
    const TPLSEntryItem *entry = focusedEntry();
    if (!entry)
      return;
    // Looked up before any page is opened, so an album that is not found gives a message and
    // leaves the user where he was.
    const int album = collectionAlbumId(*entry);
    if (album < 0) {
      FFrame.inform(kAlbumNotFound);
      return;
    }
    FFrame.notify(true, ApplicationEvent::evShowAlbumBrowser, -1);
    FFrame.notify(false, BrowserEvent::evAlbumInAlbumBrowser, album);
  });
  // Indexed by the item numbers 0 to 2, with Analyze Files last at 3.
  const QStringList toolNames{QStringLiteral("EditTagsAction"), QStringLiteral("TEsmAction"),
                              QStringLiteral("RenameFilesAction"), QStringLiteral("AnalyzeFilesAction")};
  QMenu *tools = commandMenu(&FFrame, QStringLiteral("Tools"), QStringLiteral("ToolsMenu"),
                             {{"EditTagsAction", "Edit Tags...", 0},
                              {"TEsmAction", "Tag Editor (Spreadsheet mode)...", 1},
                              {"RenameFilesAction", "Rename Files...", 2},
                              {"AnalyzeFilesAction", "Analyze Files...", 5},
                              {nullptr, nullptr, -1},
                              {"TagExaminerAction", "Examine Tags...", 3},
                              {"PropertiesAction", "Properties...", 4}},
                             [this, toolNames](int Item) {
                               // Items 0, 1, 2 and 5 run a tool on the selection. Analyze Files
                               // has 5 because 3 and 4 are taken by the two dialogs; qMin(5, 3)
                               // turns it into index 3 of toolNames.
                               if (Item < 3 || Item == 5)
                                 RunToolOnSelection(toolNames[qMin(Item, 3)]);
                               else if (Item == 3)
                                 TagExaminerActionExecute();
                               else
                                 PropertiesActionExecute();
                             });
  FTree->addAction(tools->menuAction());
  // On no menu: the program's "Burn Audio CD..." runs it while the queue is the active list.
  auto *burn = new QAction(QStringLiteral("Burn Audio CD..."), &FFrame);
  burn->setObjectName(QStringLiteral("InternalCDBAction"));
  QObject::connect(burn, &QAction::triggered, &FFrame,
                   [this] { RunToolOnSelection(QStringLiteral("InternalCDBAction")); });
  FTree->addAction(commandMenu(&FFrame, QStringLiteral("Search for..."), QStringLiteral("SearchForMenu"),
                               {{"SearchForArtistAction", "Search for Artist", 1},
                                {"SearchForAlbumAction", "Search for Album", 2},
                                {"SearchForTitleAction", "Search for Title", 3},
                                {"SearchForFolderAction", "Search for Folder", 4},
                                {"SearchForGenreAction", "Search for Genre", 5},
                                {"SearchForRecordingYearAction", "Search for Recording Year", 6},
                                {"SearchForReleaseYearAction", "Search for Release Year", 7}},
                               [this](int Kind) { SearchFor(Kind); })
                       ->menuAction());
  addCommand(&FFrame, FTree, "EnqueueSimilarAction", "Enqueue Similar Tracks...", [this] {
    const TPLSEntryItem *entry = focusedEntry();
    // The similar tracks are sought by the entry's DetailId, so only the focused row counts, not
    // the selection.
    if (entry && FHooks.EnqueueSimilar)
      FHooks.EnqueueSimilar(entry->DetailId);
  });
  addCommand(&FFrame, FTree, "SendToPlayerAction", "Send to Player", [this] { SendToPlayerActionExecute(); });
  // The collection's playlists and smart playlists, read each time their menu opens.
  auto *playlists = new QMenu(QStringLiteral("Playlists"), &FFrame);
  playlists->setObjectName(QStringLiteral("PlaylistsMenu"));
  QMenu *addTo = playlists->addMenu(QStringLiteral("Add to Playlist"));
  addTo->setObjectName(QStringLiteral("AddToPlaylistMenu"));
  QMenu *play = playlists->addMenu(QStringLiteral("Play Playlist"));
  play->setObjectName(QStringLiteral("PlayPlaylistMenu"));
  auto *smart = new QMenu(QStringLiteral("Play Smart Playlist"), &FFrame);
  smart->setObjectName(QStringLiteral("PlaySmartPlaylistMenu"));
  // Both submenus are filled when their parent opens, before the user can reach them. A null
  // argument marks a menu that is not wanted in this call.
  QObject::connect(playlists, &QMenu::aboutToShow, &FFrame, [this, addTo, play] {
    if (FHooks.FillPlaylistMenus)
      FHooks.FillPlaylistMenus(addTo, play, nullptr);
  });
  // The smart playlists have a top-level menu of their own, so they are read only when that one
  // opens.
  QObject::connect(smart, &QMenu::aboutToShow, &FFrame, [this, smart] {
    if (FHooks.FillPlaylistMenus)
      FHooks.FillPlaylistMenus(nullptr, nullptr, smart);
  });
  FTree->addAction(playlists->menuAction());
  FTree->addAction(smart->menuAction());
}

// Appends actions the program already owns, looked up by name, so the queue shows the same action
// objects and not copies. It is apart from createCommands because the ProgramAction hook must be
// set first; without it nothing is added, not even the separator.
void TNowPlayingSelectionCommands::AddProgramCommands()
{
  if (!FHooks.ProgramAction)
    return;
  auto *separator = new QAction(&FFrame);
  separator->setSeparator(true);
  FTree->addAction(separator);
  for (const char *name : {"PreviousAction", "PlayAction", "PauseAction", "StopAction", "NextAction", "|",
                           "EnqueueRandomAction", "ConfigureAutoEnqueueAction", "actCDBWizard"}) {
    // A bar in the list stands for a separator line.
    if (name[0] == '|') {
      auto *line = new QAction(&FFrame);
      line->setSeparator(true);
      FTree->addAction(line);
    } else if (QAction *action = FHooks.ProgramAction(QLatin1String(name))) {
      FTree->addAction(action);
    }
  }
}

// Refills Files with the selected entries a tool may work on and returns whether there are any.
// Streams and rows whose entry has gone are passed over silently; files held by a job are counted
// and reported once at the end.
bool TNowPlayingSelectionCommands::CollectSelectionForTools(TToolFileList &Files)
{
  // Cleared before the first return, so the caller never sees files of an earlier run.
  Files.Clear();
  if (!EnsureSelection())
    return false;
  int blocked = 0;
  TL2Global *global = L2Global();
  for (int row : SelectedRows(FTree->selectionModel())) {
    const TPLSEntryItem *entry = FRows->Entry(row);
    if (!entry || TNowPlayingList::IsStreamAddress(entry->FileName))
      continue;
    if (global &&
        (global->IsFileInJobList(entry->FileName, true) || global->IsFileInPendingJobs(entry->FileName, false))) {
      ++blocked;
      continue;
    }
    // The queue may hold a track several times, but a tool gets each pair of file and DetailId
    // once.
    if (!Files.HasFile(entry->FileName, entry->DetailId))
      Files.AddFile(entry->FileName, entry->DetailId, true);
  }
  // With three files selected and one in a job, the tool gets two and the first message shows; if
  // all three are in jobs, the second shows and the result is false.
  if (blocked > 0)
    FFrame.inform(Files.GetCount() > 0
                      ? QStringLiteral("Some of the selected files are in use by a running or pending job "
                                       "and were left out.")
                      : QStringLiteral("The selected files are in use by a running or pending job."));
  return Files.GetCount() > 0;
}

void TNowPlayingSelectionCommands::RunToolOnSelection(const QString &Tool)
{
  // Asked first, so a refusal comes before the selection question and the messages about jobs.
  if (FHooks.WriteAllowed && !FHooks.WriteAllowed())
    return;
  TToolFileList files;
  if (CollectSelectionForTools(files) && FHooks.RunTool)
    FHooks.RunTool(Tool, files);
}

void TNowPlayingSelectionCommands::TagExaminerActionExecute()
{
  if (const QString file = focusedExistingFile(); !file.isEmpty()) {
    // The hook takes the place of the built-in dialog, which is modal and blocks until it is
    // closed.
    if (FHooks.ExamineTags)
      FHooks.ExamineTags(file);
    else
      TTagExaminerForm(file, QString(), &FFrame).exec();
  }
}

void TNowPlayingSelectionCommands::PropertiesActionExecute()
{
  if (const QString file = focusedExistingFile(); !file.isEmpty()) {
    if (FHooks.ShowProperties)
      FHooks.ShowProperties(file);
    else
      TFilePropertiesForm(file, FHooks.Collection ? FHooks.Collection() : nullptr, &FFrame).exec();
  }
}

// The entry of the current row, which need not be selected. Null when there is no current row or
// its entry has left the queue, so each caller has to check.
TPLSEntryItem *TNowPlayingSelectionCommands::focusedEntry() const
{
  const QModelIndex focused = FTree->currentIndex();
  return focused.isValid() ? FRows->Entry(focused.row()) : nullptr;
}

// Empty for anything that is not an existing file on disk: a stream, a folder or a file that has
// been moved. Callers then do nothing.
QString TNowPlayingSelectionCommands::focusedExistingFile() const
{
  const QString file = FFrame.GetFocusedFileName();
  return !file.isEmpty() && QFileInfo(file).isFile() ? file : QString();
}

// Reads one column of the track's collection row as text. Empty text covers every failure, so
// callers need a single test: no collection, no DetailId, no value or the value 0.
QString TNowPlayingSelectionCommands::collectionText(const TPLSEntryItem &Entry, const char *Column) const
{
  // A track outside the collection has none; a year of 0 is no year.
  TLumoraDataModule *collection = FHooks.Collection ? FHooks.Collection() : nullptr;
  if (!collection || Entry.DetailId <= 0)
    return {};
  const QString value = collection->GetTrackColumnText(Entry.DetailId, QLatin1String(Column));
  return value == QLatin1String("0") ? QString() : value;
}

void TNowPlayingSelectionCommands::SendToPlayerActionExecute()
{
  if (FRows->rowCount() == 0 || !FHooks.SendToPlayer)
    return;
  QList<int> rows = SelectedRows(FTree->selectionModel());
  // Sorted so that the player gets the tracks in the order shown, whatever order SelectedRows
  // gives.
  std::sort(rows.begin(), rows.end());
  QStringList files;
  for (int row : rows)
    if (const TPLSEntryItem *entry = FRows->Entry(row))
      files << entry->FileName;
  if (!files.isEmpty())
    FHooks.SendToPlayer(L2TranslationEngine().GetCategoryString(QStringLiteral("NowPlaying"), 4), files);
}

// Finds tracks that share one property with the focused one. Kinds 1 to 7 are the values of the
// Search for menu.
void TNowPlayingSelectionCommands::SearchFor(int Kind)
{
  const TPLSEntryItem *entry = focusedEntry();
  if (!entry)
    return;
  QString value;
  switch (Kind) {
  case 1: value = entry->Artist; break;
  case 2: value = entry->Album; break;
  case 3: value = entry->Title; break;
  case 4:
    // A stream has no folder to search in.
    if (TNowPlayingList::IsStreamAddress(entry->FileName))
      return;
    value = QFileInfo(entry->FileName).path();
    break;
  case 5: value = entry->Genre; break;
  case 6: value = collectionText(*entry, "recyear"); break;
  case 7: value = collectionText(*entry, "relyear"); break;
  default: return;
  }
  // Only the title may be empty: the search then runs with an empty title, while the other kinds
  // do nothing without a value.
  if (value.isEmpty() && Kind != 3)
    return;
  const TSqlCondition condition =
      BuildFindSameCondition(Kind, value, fmEqual, FHooks.Collection ? FHooks.Collection() : nullptr);
  // Lives on the stack and is passed by address, so a receiver must be done with it when notify
  // returns.
  TFindMoreFromSameHelper request(Kind, value);
  FFrame.notify(true, ApplicationEvent::evShowSearchPage, -1);
  FFrame.notify(false, BrowserEvent::evFindMoreFromSame, QVariant::fromValue(condition), &request);
}

// Returns true only if at least one row is selected, and may select all rows to get there. It can
// show a question, so call it after the cheaper checks such as WriteAllowed.
bool TNowPlayingSelectionCommands::EnsureSelection()
{
  if (FRows->rowCount() == 0) {
    FFrame.inform(QStringLiteral("No files available"));
    return false;
  }
  if (!SelectedRows(FTree->selectionModel()).isEmpty())
    return true;
  TRegLumora settings;
  const QString question = QStringLiteral("No files selected, select all?");
  // The setting is tested first, so with automatic selection on, neither the hook nor the message
  // box asks anything.
  const bool all = settings.GetAutoSelectItems() ||
                   (FHooks.Ask ? FHooks.Ask(question) : MessageDlg(question, mtConfirmation, mbYes | mbNo) == mrYes);
  if (!all)
    return false;
  FTree->selectAll();
  // Checked again, because selectAll need not have selected a row.
  return !SelectedRows(FTree->selectionModel()).isEmpty();
}

// The way in for the rating keys. Index runs from 0 for no rating to 10 for the best. An empty
// selection ends it here, so a stray key press never raises the question to select all.
void TNowPlayingSelectionCommands::SetRatingByIndex(int Index)
{
  if (Index < 0 || Index > 10 || SelectedRows(FTree->selectionModel()).isEmpty())
    return;
  SetRatingOfSelection(quint8(TVXAClassHelper::RatingToByteValue(Index)));
}

// Sets the rating, already in byte form, in the queue entries and in the tags of their files.
// Streams have no file to write, so only their entry changes.
void TNowPlayingSelectionCommands::SetRatingOfSelection(quint8 Rating)
{
  if ((FHooks.WriteAllowed && !FHooks.WriteAllowed()) || !EnsureSelection())
    return;
  QStringList files;
  for (int row : SelectedRows(FTree->selectionModel())) {
    TPLSEntryItem *entry = FRows->Entry(row);
    if (!entry)
      continue;
    const bool stream = TNowPlayingList::IsStreamAddress(entry->FileName);
    // A file that cannot be found is left out entirely, so its row does not show a rating that was
    // never sent to the file.
    if (!stream && !QueueFileExists(entry->FileName))
      continue;
    if (!stream)
      files << entry->FileName;
    entry->SetRating(Rating);
  }
  if (!files.isEmpty()) {
    // The rows and the albums' summaries reach the views together.
    TChangeBatch batch;
    TTagUpdateManager::SetValueForFiles(files, int(Rating), 5, true, false, false);
    if (FHooks.UpdateAlbumSummaries)
      FHooks.UpdateAlbumSummaries(files);
  }
  // The entries were changed directly and the model sent no dataChanged, so the pictures need an
  // explicit repaint.
  FTree->viewport()->update();
}

// Asks for a name and comment, creates the playlist, fills it with the selected files and then
// announces it.
void TNowPlayingSelectionCommands::CreatePlaylistActionExecute()
{
  if ((FHooks.WriteAllowed && !FHooks.WriteAllowed()) || !EnsureSelection())
    return;
  const QStringList files = FFrame.GetSelectedFileNames();
  // Checked before the dialog, so the user is not asked to name a playlist that would be empty.
  if (files.isEmpty())
    return;
  // A suggestion only; the hook or the dialog receives both texts for editing, and the playlist is
  // created with what they hold afterwards.
  QString name = FModule.GetUniquePlaylistName(
      QStringLiteral("Playlist created on %1").arg(QLocale().toString(QDate::currentDate(), QLocale::ShortFormat)));
  QString comment = QStringLiteral("Created From Active Playlist");
  const bool ok = FHooks.EditNewPlaylist ? FHooks.EditNewPlaylist(name, comment)
                                         : TNewPlaylistDialogBaseForm::Execute(name, comment, false, &FFrame) == mrOk;
  if (!ok)
    return;
  const int id = FModule.CreatePlaylist(name, comment, -1, QString());
  // A negative id means that no playlist was created, so there is nothing to fill or announce.
  if (id < 0)
    return;
  FModule.AddFilesToPlaylist(id, files);
  // Sent last, so whoever reacts to the new playlist finds its files already added.
  FFrame.notify(true, ApplicationEvent::evApplicationPlaylistCreated, id);
}

void TNowPlayingSelectionCommands::SavePlaylistActionExecute() { FModule.SaveRecentPlaylist(); }

// Builds the title of one exported entry from pieces separated by semicolons, each with one
// placeholder word. With "Track. ;Artist - ;Title", number 3, artist Nova and title Dawn the
// result is "3. Nova - Dawn". An empty artist drops its whole piece, dash included: "3. Dawn". A
// piece without a placeholder is dropped.
QString TNowPlayingSelectionCommands::ExportTitle(const QString &Template, int Number, const QString &Artist,
                                                  const QString &Title)
{
  QString result;
  // Taken by value, because replace changes the piece in place. Only the first occurrence of its
  // word is replaced, and the tests run in the order Artist, Title, Track.
  for (QString line : Template.split(QLatin1Char(';'))) {
    if (line.contains(QLatin1String("Artist"))) {
      if (!Artist.isEmpty())
        result += line.replace(line.indexOf(QLatin1String("Artist")), 6, Artist);
    } else if (line.contains(QLatin1String("Title"))) {
      if (!Title.isEmpty())
        result += line.replace(line.indexOf(QLatin1String("Title")), 5, Title);
    } else if (line.contains(QLatin1String("Track"))) {
      result += line.replace(line.indexOf(QLatin1String("Track")), 5, QString::number(Number));
    }
  }
  return result;
}

// Replaces the writer's entries with the selected rows and writes nothing to disk.
void TNowPlayingSelectionCommands::FillPlaylistWriter(TPlaylistIOClass &Writer, const QString &Template) const
{
  Writer.Clear();
  int number = 0;
  // The number rises only for rows that still have an entry, so the exported titles are numbered
  // without gaps: if the second of three rows has lost its entry, the others get 1 and 2.
  for (int row : SelectedRows(FTree->selectionModel()))
    if (const TPLSEntryItem *entry = FRows->Entry(row))
      Writer.AddEntry(entry->FileName, ExportTitle(Template, ++number, entry->Artist, entry->Title), entry->SongLength);
}

// Exports the selected entries to an M3U or PLS file. The choices come from the settings, may be
// changed by the hook or the file dialog, and are stored again before the file is written.
void TNowPlayingSelectionCommands::ExportPlaylistActionExecute()
{
  if ((FHooks.WriteAllowed && !FHooks.WriteAllowed()) || !EnsureSelection())
    return;
  TRegLumora settings;
  QString file = QStringLiteral("Exported Now Playing List");
  // Only 1 for M3U and 2 for PLS are known here; any other stored value becomes 1.
  int format = settings.GetPlaylistExportFormat() == 2 ? 2 : 1;
  bool extended = settings.GetPlaylistExportExtended(), relative = settings.GetPlaylistExportRelative();
  bool ok = false;
  if (FHooks.ChooseExportFile) {
    ok = FHooks.ChooseExportFile(file, format, extended, relative);
  } else {
    QString filter;
    file = QFileDialog::getSaveFileName(&FFrame, QStringLiteral("Export Playlist"), file,
                                        QStringLiteral("M3U (*%1);;PLS (*.pls)").arg(TPlaylistIOClass::M3UExtension()),
                                        &filter);
    ok = !file.isEmpty();
    // The chosen filter sets the format, not the extension typed by the user. This dialog has no
    // fields for the other two options, so they keep their stored values.
    format = filter.startsWith(QLatin1String("PLS")) ? 2 : 1;
  }
  if (!ok || file.isEmpty())
    return;
  // Stored after the choice is confirmed and before writing, so a failed write still keeps the
  // choice for the next export.
  settings.SetPlaylistExportFormat(format);
  settings.SetPlaylistExportExtended(extended);
  settings.SetPlaylistExportRelative(relative);
  std::unique_ptr<TPlaylistIOClass> writer;
  // The options are set on the concrete writer before it moves into the base pointer, through
  // which the rest of the method works.
  if (format == 2) {
    auto pls = std::make_unique<TPLSClass>();
    pls->ExtendedInfo = extended;
    pls->RelativePaths = relative;
    writer = std::move(pls);
  } else {
    auto m3u = std::make_unique<TM3UClass>();
    m3u->ExtendedInfo = extended;
    m3u->RelativePaths = relative;
    writer = std::move(m3u);
  }
  FillPlaylistWriter(*writer, kExportTitleTemplate);
  try {
    writer->SaveToFile(file);
  } catch (const std::exception &Error) {
    FFrame.inform(QString::fromUtf8(Error.what()));
    return;
  }
  // A message about entries left out takes the place of the success message, so the user sees one
  // of the two and not both.
  if (const QString leftOut = writer->LeftOutMessage(file); !leftOut.isEmpty())
    FFrame.inform(leftOut);
  else if (QFileInfo::exists(file))
    FFrame.inform(QStringLiteral("The playlist was written to %1.").arg(QDir::toNativeSeparators(file)));
}

void TNowPlayingSelectionCommands::ExploreSourceFolderActionExecute()
{
  // Goes by the first selected row, not the focused one, and does nothing without a selection.
  const QList<int> rows = SelectedRows(FTree->selectionModel());
  const TPLSEntryItem *entry = rows.isEmpty() ? nullptr : FRows->Entry(rows.first());
  if (!entry || TNowPlayingList::IsStreamAddress(entry->FileName))
    return;
  const QString folder = QFileInfo(entry->FileName).absolutePath();
  if (folder.isEmpty())
    return;
  // The folder may be gone though the entry is still queued, for example on a drive that is not
  // connected.
  if (!QFileInfo(folder).isDir()) {
    FFrame.inform(QStringLiteral("Source folder not available.\rFolder: ") + QDir::toNativeSeparators(folder));
    return;
  }
  // Only an existing folder, and only as a file address: nothing of the entry runs as a command.
  if (FHooks.OpenFolder)
    FHooks.OpenFolder(folder);
  else
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

// Shows the focused entry's value in the library. Artist, album, genre and title come from the
// queue entry; publisher and years only from the collection, so for a track outside it they stay
// empty and nothing opens.
void TNowPlayingSelectionCommands::BrowseInMusicLibrary(int Kind)
{
  const TPLSEntryItem *entry = focusedEntry();
  if (!entry)
    return;
  QString value;
  switch (Kind) {
  case 70: value = entry->Artist; break;
  case 71: value = entry->Album; break;
  case 73: value = entry->Genre; break;
  case 72: value = entry->Title; break;
  case 91: value = collectionText(*entry, "publisher"); break;
  case 74: value = collectionText(*entry, "recyear"); break;
  case 75: value = collectionText(*entry, "relyear"); break;
  case 69:
    // The folder is sent with a closing slash: /music/a/song.mp3 gives /music/a/. For a stream the
    // value stays empty and the method ends below.
    if (!TNowPlayingList::IsStreamAddress(entry->FileName))
      value = QFileInfo(entry->FileName).absolutePath() + QLatin1Char('/');
    break;
  default: return;
  }
  if (value.isEmpty())
    return;
  // On the stack and passed by address, so it is valid only during the notify call below.
  TMusicLibraryFinder finder(Kind, value);
  FFrame.notify(true, ApplicationEvent::evShowMusicLibrary, -1);
  FFrame.notify(false, BrowserEvent::evLocateInLibrary, -1, &finder);
}

// Turns the menu's event into a page and a value. An invalid value means there is nothing to show,
// and then the browser is not opened.
void TNowPlayingSelectionCommands::BrowseInInformationBrowser(int Event)
{
  const TPLSEntryItem *entry = focusedEntry();
  if (!entry)
    return;
  // The album by its id, the year as a number, genre and publisher as texts.
  QVariant value;
  // Both year cases rely on this default, as the recording year is shown by the same page event as
  // the release year.
  LumoraEvent::TEventCode page = BrowserEvent::beShowYear;
  switch (Event) {
  case BrowserEvent::beShowAlbum:
    page = BrowserEvent::beShowAlbum;
    if (const int album = collectionAlbumId(*entry); album >= 0)
      value = QString::number(album);
    else
      FFrame.inform(kAlbumNotFound);
    break;
  case BrowserEvent::beShowGenre:
    page = BrowserEvent::beShowGenre;
    if (!entry->Genre.isEmpty())
      value = entry->Genre;
    break;
  case BrowserEvent::beShowYear:
  case kRecordingYearEvent:
    // Text that is not a number converts to 0 and so counts as no year.
    if (const int year = collectionText(*entry, Event == BrowserEvent::beShowYear ? "relyear" : "recyear").toInt();
        year > 0)
      value = year;
    break;
  case BrowserEvent::beShowLabel:
    page = BrowserEvent::beShowLabel;
    if (const QString publisher = collectionText(*entry, "publisher"); !publisher.isEmpty())
      value = publisher;
    break;
  default: return;
  }
  if (!value.isValid())
    return;
  // The browser is opened first and then told which page to show.
  FFrame.notify(false, BrowserEvent::evOpenInformationBrowser, -1);
  FFrame.notify(false, page, value);
}

// The album's id in the collection, or -1 if it is not known. An entry with a DetailId is looked
// up by that alone; its file name is not tried afterwards, even if the track has no album.
int TNowPlayingSelectionCommands::collectionAlbumId(const TPLSEntryItem &Entry) const
{
  TLumoraDataModule *collection = FHooks.Collection ? FHooks.Collection() : nullptr;
  if (!collection)
    return -1;
  if (Entry.DetailId > 0) {
    const QString album = collectionText(Entry, "Album_ID");
    // An Album_ID of 0 arrives here as empty text, because collectionText drops zeros, and so
    // gives -1 as well.
    return album.isEmpty() ? -1 : album.toInt();
  }
  return TNowPlayingList::IsStreamAddress(Entry.FileName) ? -1 : collection->GetAlbumIdByFileName(Entry.FileName);
}

// The track's id in the collection: the entry's own if it has one, otherwise a search by folder
// and file name. It is -1 without a collection and for a stream that has no DetailId.
int TNowPlayingSelectionCommands::collectionDetailId(const TPLSEntryItem &Entry) const
{
  TLumoraDataModule *collection = FHooks.Collection ? FHooks.Collection() : nullptr;
  if (!collection)
    return -1;
  if (Entry.DetailId > 0)
    return Entry.DetailId;
  if (TNowPlayingList::IsStreamAddress(Entry.FileName))
    return -1;
  const QFileInfo file(Entry.FileName);
  return collection->FindDetailId(file.path(), file.fileName());
}

void TNowPlayingSelectionCommands::BrowseTitleInMIBActionExecute()
{
  const TPLSEntryItem *entry = focusedEntry();
  if (!entry)
    return;
  const int track = collectionDetailId(*entry);
  if (track < 0) {
    FFrame.inform(QStringLiteral("Track not found in database"));
    return;
  }
  // The program's own title page reads the title from the session, as its other callers set it.
  QAction *browse = FHooks.ProgramAction ? FHooks.ProgramAction(QStringLiteral("BrowseThisTitleAction")) : nullptr;
  TL2Global *global = L2Global();
  if (!browse || !global)
    return;
  // Collection can be called without a check here: without that hook collectionDetailId returns -1
  // and the method has already ended. The title must be set before the trigger, since the page
  // reads it then.
  global->Session().SetBrowseTitle(FHooks.Collection()->GetTrackTitle(track));
  browse->trigger();
}

void TNowPlayingSelectionCommands::BrowseMIBArtistActionExecute()
{
  const QModelIndex focused = FTree->currentIndex();
  const TPLSEntryItem *entry = focused.isValid() ? FRows->Entry(focused.row()) : nullptr;
  // An entry without an artist opens nothing, so the browser never comes up on an empty name.
  if (!entry || entry->Artist.isEmpty())
    return;
  FFrame.notify(false, BrowserEvent::evOpenInformationBrowser, -1);
  FFrame.notify(false, BrowserEvent::beShowArtist, entry->Artist);
}

void TNowPlayingSelectionCommands::BrowseArtistInArtistBrowserActionExecute()
{
  const QModelIndex focused = FTree->currentIndex();
  const TPLSEntryItem *entry = focused.isValid() ? FRows->Entry(focused.row()) : nullptr;
  if (!entry || entry->Artist.isEmpty())
    return;
  // The artist browser is brought up first, then given the name to show.
  FFrame.notify(true, ApplicationEvent::evShowArtistBrowser, -1);
  FFrame.notify(false, BrowserEvent::beArtistInArtistBrowser, entry->Artist);
}
