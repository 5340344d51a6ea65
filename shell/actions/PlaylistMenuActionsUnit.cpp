/*
 * Builds the playlist and smart-playlist submenus at run time, carries out their clicks, and
 * writes lists of tracks to playlist files. Connect ties the fixed commands to handlers, while the
 * submenu entries get their own connections as the tree is built and carry their playlist id or
 * template path with them. The exports share one path: makeWriter picks a writer for the format,
 * the writer is filled with entries, and saveWriter puts it on disk. The export dialog is a
 * replaceable function kept once for the whole process, so it is shared by all instances of the
 * class.
 */
#include "shell/actions/PlaylistMenuActionsUnit.h"

#include "browser/tracklist/TrackListSql.h"
#include "browser/tracklist/VXAContainerUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/types/L2TrackRecordUnit.h"
#include "core/text/L2TranslationUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/EventCodes.h"
#include "database/DatabaseSqlHelpers.h"
#include "database/collection/DataModuleLumora.h"
#include "management/SelectPlaylistFormsUnit.h"
#include "playlists/dialogs/ExportPlaylistExFormUnit.h"
#include "playlists/dialogs/EnqueueSimiliarFormUnit.h"
#include "playlists/dialogs/ImportPlaylistsFormUnit.h"
#include "playlists/LumoraPLSDataModuleUnit.h"
#include "playlists/dialogs/RandomSongSelectionFormUnit.h"
#include "ui/dialogs/DSAMsgUnit.h"
#include "viewkit/NowPlayingListUnit.h"
#include "viewkit/PLSDataModuleUnit.h"
#include "viewkit/PlaylistIOUnit.h"
#include "playlists/PlaylistNameDialogsUnit.h"
#include "viewkit/query/QueryControllerUnit.h"
#include "playlists/SmartPlaylistManagerUnit.h"
#include "shell/ProgramModulesUnit.h"
#include "shell/actions/ActionDataModuleUnit.h"
#include "shell/actions/ActionHelpersUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"
#include "ui/look/ThemeIconsUnit.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>

using namespace ActionHelpers;

namespace PlaylistMenuActionsUnit_cpp {

using namespace LumoraEvent;
// These index different text tables: the first goes to GetCategoryString, the second to
// GetActionDMString and the third to GetMiscString, so a number means nothing without its own
// call.
enum : int { kPlayPlaylistCaption = 3, kNothingSelected = 43, kNoSimilarTracks = 132 };

// Dynamic property in which a playlist entry keeps its id; addFolderItems writes it and
// PlayPlaylistClick reads it back.
const char kPlaylistIdProperty[] = "lumoraPlaylistId";

// The export window of the playlists.
TPlaylistMenuActions::TExportChoice programExportDialog(const QString &FocusedFile,
                                                        const TPlaylistMenuActions::TExportChoice &Stored)
{
  // Starts as a copy of the stored options, so the dialog opens with them. Stored.FileName holds
  // the last export folder, not a file; the chosen file comes back in choice.FileName.
  TPlaylistMenuActions::TExportChoice choice = Stored;
  TExportPlaylistExForm::Execute(FocusedFile, Stored.FileName, choice.FileName, choice.Extended, choice.Relative,
                                 choice.Format, QApplication::activeWindow());
  return choice;
}

// The program's export window, unless a test puts another in its place.
TPlaylistMenuActions::TExportDialog &exportDialog()
{
  // A local static is built at the first call, so SetExportDialog works before any instance
  // exists. The reference returned lets it assign a new dialog in place.
  static TPlaylistMenuActions::TExportDialog dialog = programExportDialog;
  return dialog;
}

// Random picks from the rows a query gives: the full module's uniform pick, else the first rows.
int enqueueRandomRows(TPLSDataModule &Playlists, const TSqlCondition &Query, int Count, bool IsFullQuery)
{
  // Casting the address yields nullptr for another module class, where casting the reference would
  // throw.
  if (auto *module = dynamic_cast<TLumoraPLSDataModule *>(&Playlists))
    return module->EnqueueRandomTracks(Query, Count, IsFullQuery);
  return Playlists.EnqueueTracksByQuery(Query, Count, IsFullQuery);
}

} // namespace PlaylistMenuActionsUnit_cpp

using namespace PlaylistMenuActionsUnit_cpp;

// Keeps a reference only, so the module must outlive this object.
TPlaylistMenuActions::TPlaylistMenuActions(TActionDataModule &Module) : FModule(Module) {}

// The stored dialog does not stay empty: an empty argument is replaced by programExportDialog.
void TPlaylistMenuActions::SetExportDialog(TExportDialog Dialog)
{
  exportDialog() = Dialog ? std::move(Dialog) : TExportDialog(programExportDialog);
}

// The handlers are held by FModule and most capture this object, so it has to live as long as the
// module can still run them.
void TPlaylistMenuActions::Connect()
{
  // The export window belongs to the playlists; without it the command is not offered.
  if (exportDialog())
    FModule.SetHandler(QStringLiteral("actExportPlaylist"), [this] { ExportPlaylistAction(); });
  FModule.SetHandler(QStringLiteral("EnqueueSimiliarAction"), [this] {
    // Without a focused track the id becomes -1, which EnqueueSimilar answers with its
    // nothing-selected message instead of doing nothing.
    const TInfoStruct *track = FModule.GetFocusedTrackItem();
    EnqueueSimilar(track ? track->DetailID : -1);
  });
  FModule.SetHandler(QStringLiteral("EnqueueRandomAction"), [this] {
    if (!FModule.CheckPartyModeAccess() || !modules() || !modules()->Playlists())
      return;
    // The dialog gives a bare condition, hence the false passed for IsFullQuery; EnqueueSimilar
    // passes true with its complete query.
    QString condition;
    int count = 0;
    if (TRandomSongSelectionForm::Execute(&modules()->Collection().DBEConnection(), condition, count,
                                          QApplication::activeWindow()))
      enqueueRandomRows(*modules()->Playlists(), TSqlCondition(condition), count, false);
  });
  FModule.SetHandler(QStringLiteral("ExportPlaylistsAction"), [this] { ExportPlaylistsAction(); });
  FModule.SetHandler(QStringLiteral("ExportSMPsAction"), [this] { ExportSmartPlaylistsAction(); });
  FModule.SetHandler(QStringLiteral("ImportPlaylistsAction"), [] {
    if (modules() && modules()->Playlists())
      TImportPlaylistsForm::Execute(*modules()->Playlists(), QApplication::activeWindow());
  });
  // The three "Add to New Playlist..." commands: the browser list's selection, the browser frame's
  // selected files, the playing track.
  const std::pair<const char *, std::pair<bool, bool>> newPlaylist[] = {
      {"AddToNewPlaylistAction", {false, false}},
      {"AddToNewPlaylistAPAction", {true, false}},
      {"AddToNewPlaylistIPAction", {false, true}},
  };
  // The pair holds FromBrowserFrame and FromPlayer in the order addToPlaylist takes them, so
  // {false, true} adds the playing track. The init-capture copies it, because the array is gone
  // once Connect returns while the handlers stay.
  for (const auto &[name, from] : newPlaylist)
    FModule.SetHandler(QLatin1String(name), [this, from = from] {
      if (!FModule.CheckPartyModeAccess() || !modules() || !modules()->Playlists())
        return;
      QString title, comment;
      if (TNewPlaylistDialogBaseForm::Execute(title, comment, false, QApplication::activeWindow()) != 1)
        return;
      // The playlist must exist before addToPlaylist can fill it by id. Filling comes before the
      // created event, so a listener that reads the playlist then finds its tracks; addToPlaylist
      // sends its own changed event first.
      const int id = modules()->Playlists()->CreatePlaylist(title, comment, -1, QString());
      addToPlaylist(id, from.first, from.second);
      NotifyLumoraEvent<TLumoraApplicationEventManager>(evApplicationPlaylistCreated, id, nullptr);
    });
}

// ============================================================================ playlist menus

void TPlaylistMenuActions::FillAddToPlaylistMenu(QMenu *AddMenu, QMenu *PlayMenu, bool FromBrowserFrame,
                                                 bool FromPlayer)
{
  // Without the playlists module both menus keep the entries they had, since nothing has been
  // cleared yet.
  if (!modules() || !modules()->Playlists())
    return;
  modules()->Playlists()->RefreshPlaylistList();
  if (AddMenu) {
    // QMenu::clear deletes the actions the menu owns, and their click connections go with them.
    // The "Add to New Playlist..." command comes from FModule and is merely taken out of the menu.
    AddMenu->clear();
    // Pass at most one of the two flags as true: with both set this picks the player's command,
    // while addToPlaylist would take the browser frame's files.
    const char *newPlaylist = FromPlayer         ? "AddToNewPlaylistIPAction"
                              : FromBrowserFrame ? "AddToNewPlaylistAPAction"
                                                 : "AddToNewPlaylistAction";
    if (QAction *action = FModule.FindAction(QLatin1String(newPlaylist)))
      AddMenu->addAction(action);
    AddMenu->addSeparator();
    // The id -1 stands for the root of the folder tree.
    addFolderItems(-1, AddMenu, pmAdd, FromBrowserFrame, FromPlayer);
  }
  if (PlayMenu) {
    PlayMenu->clear();
    PlayMenu->setTitle(texts().GetCategoryString(QStringLiteral("PlaylistDetails"), kPlayPlaylistCaption));
    addFolderItems(-1, PlayMenu, pmPlay, FromBrowserFrame, FromPlayer);
  }
}

// Adds one level of the tree to Target and calls itself for each sub-folder, so the whole tree is
// ready before the menu opens. The caller must have checked modules(), which is used here
// untested. The recursion ends because folders are expected to form a tree; a folder lying below
// itself would never finish.
void TPlaylistMenuActions::addFolderItems(int FolderId, QMenu *Target, TMode Mode, bool FromBrowserFrame,
                                          bool FromPlayer)
{
  TLumoraDataModule &collection = modules()->Collection();
  const QList<std::pair<int, QString>> folders = collection.GetPlaylistFoldersIn(FolderId);
  const QList<std::pair<int, QString>> playlists = collection.GetPlaylistsIn(FolderId);
  for (const auto &[id, name] : folders) {
    // Qt reads an ampersand in a menu text as the mark of a shortcut key, so it is doubled: "Drum
    // & Bass" becomes "Drum && Bass" and shows as typed. The replacement works on a copy because
    // it changes the string in place.
    QMenu *submenu = Target->addMenu(ThemeIcon(QStringLiteral("folder")),
                                     QString(name).replace(QLatin1Char('&'), QStringLiteral("&&")));
    addFolderItems(id, submenu, Mode, FromBrowserFrame, FromPlayer);
  }
  for (const auto &[id, name] : playlists) {
    QAction *item = Target->addAction(ThemeIcon(QStringLiteral("audio-x-generic")),
                                      QString(name).replace(QLatin1Char('&'), QStringLiteral("&&")));
    // Set in both modes, though just the play click reads it; the add click captures the id
    // itself.
    item->setProperty(kPlaylistIdProperty, id);
    // Target is the context object of the connection, so the click handler ends with the menu. The
    // captured item is the sender of the signal and therefore exists when the handler starts.
    if (Mode == pmPlay)
      QObject::connect(item, &QAction::triggered, Target, [this, item] { PlayPlaylistClick(item); });
    else
      QObject::connect(item, &QAction::triggered, Target, [this, id = id, FromBrowserFrame, FromPlayer] {
        addToPlaylist(id, FromBrowserFrame, FromPlayer);
      });
  }
  // The root menu keeps its "Add to New Playlist..." command; a folder without entries is shown
  // but cannot be opened.
  if (FolderId != -1)
    Target->setEnabled(!Target->actions().isEmpty());
}

// A cancelled dialog ends quietly, whereas a query that enqueues nothing is reported, so the user
// can tell the two apart.
void TPlaylistMenuActions::EnqueueSimilar(int DetailId)
{
  if (!FModule.CheckPartyModeAccess() || !modules() || !modules()->Playlists())
    return;
  if (DetailId <= 0) {
    showInformation(texts().GetActionDMString(kNothingSelected));
    return;
  }
  TSqlCondition query;
  int count = 0;
  if (!TEnqueueSimiliarForm::Execute(query, count, DetailId, QApplication::activeWindow()))
    return;
  if (enqueueRandomRows(*modules()->Playlists(), query, count, true) == 0)
    DSAMessageDlgEx(GetMiscString(kNoSimilarTracks), mtInformation, TMsgDlgButtons(mbOK), 0, QString(),
                    QStringLiteral("ActivePlaylist No Similiar Tracks"), mrOk);
}

// Takes the tracks from one source, tested in this order: the browser frame's files, the playing
// track, the browser list's selection. The access check is repeated here because a menu click
// arrives directly, without passing a command handler. The changed event goes out after whichever
// branch ran, even if there was no container to take tracks from.
void TPlaylistMenuActions::addToPlaylist(int PlaylistId, bool FromBrowserFrame, bool FromPlayer)
{
  if (!FModule.CheckPartyModeAccess() || !modules() || !modules()->Playlists())
    return;
  TPLSDataModule &playlists = *modules()->Playlists();
  if (FromBrowserFrame) {
    // The selection is one text with a file name per line. Skipping empty parts keeps a trailing
    // line break from adding a nameless file: "a.mp3\nb.mp3\n" gives two names, and an empty text
    // gives none.
    const QString files = L2Global() ? L2Global()->GetBrowserFrameSelection() : QString();
    playlists.AddFilesToPlaylist(PlaylistId, files.split(QLatin1Char('\n'), Qt::SkipEmptyParts));
  } else if (FromPlayer) {
    playlists.AddPlayingTrackToPlaylist(PlaylistId);
  } else if (TVXAContainer *container = FModule.GetBrowserContainer()) {
    playlists.AddContainerSelectionToPlaylist(PlaylistId, *container);
  }
  // The playlists view and a track list showing the playlist list the new entries.
  NotifyLumoraEvent<TLumoraApplicationEventManager>(evApplicationPlaylistChanged, PlaylistId, nullptr);
}

// Replaces or extends the play queue with the playlist whose id the entry carries, then starts it.
// An entry without the property would give id 0, as an invalid QVariant converts to 0.
void TPlaylistMenuActions::PlayPlaylistClick(QAction *Item)
{
  if (!FModule.CheckPartyModeAccess() || !Item || !modules() || !modules()->Playlists())
    return;
  TPLSDataModule &playlists = *modules()->Playlists();
  // Clearing has to come before loading, or it would remove the tracks just loaded. With the
  // setting off the present entries stay.
  if (session().ClearPlaylistOnPlay())
    playlists.ClearNowPlaying();
  // A negative result means there is nothing to start. No index is set here, unlike in
  // PlaySmartPlaylistClick, so this relies on the load to leave the right entry current.
  if (playlists.LoadPlaylistToNowPlaying(Item->property(kPlaylistIdProperty).toInt(), false) >= 0) {
    playlists.PlayCurrentEntry(false);
    fireBrowserEvent(evPlaylistPlaying);
  }
}

// ============================================================================ smart playlists

void TPlaylistMenuActions::FillSmartPlaylistMenu(QMenu *Menu)
{
  if (!Menu || !L2Global())
    return;
  Menu->clear();
  addSmartPlaylistFolder(L2Global()->GetSmartPlaylistsTemplateFolder(), Menu);
}

// Mirrors a directory on disk: sub-folders first, then the templates, each group sorted by name.
// The disk is read anew at each fill, so a template added meanwhile shows up the next time the
// menu is filled.
void TPlaylistMenuActions::addSmartPlaylistFolder(const QString &Folder, QMenu *Target)
{
  const QDir folder(Folder);
  // NoDotAndDotDot is essential: with "." in the list the recursion would enter the same folder
  // again without end.
  for (const QFileInfo &sub :
       folder.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name)) {
    QMenu *submenu = Target->addMenu(ThemeIcon(QStringLiteral("folder")),
                                     sub.fileName().replace(QLatin1Char('&'), QStringLiteral("&&")));
    addSmartPlaylistFolder(sub.filePath(), submenu);
    // The parent level disables an empty submenu, so the top menu itself stays enabled even when
    // there are no templates.
    submenu->setEnabled(!submenu->actions().isEmpty());
  }
  const QFileInfoList templates =
      folder.entryInfoList({QStringLiteral("*.xml")}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
  for (const QFileInfo &file : templates) {
    if (file.size() == 0)
      continue;
    // completeBaseName cuts off just the last suffix, so "Best.of.80s.xml" shows as "Best.of.80s".
    QAction *item = Target->addAction(ThemeIcon(QStringLiteral("view-filter")),
                                      file.completeBaseName().replace(QLatin1Char('&'), QStringLiteral("&&")));
    // The status tip is more than a hint: PlaySmartPlaylistClick reads the template's path from
    // it, so its text must stay the bare path.
    item->setStatusTip(file.filePath());
    QObject::connect(item, &QAction::triggered, Target, [this, item] { PlaySmartPlaylistClick(item); });
  }
}

// The queue is left alone until the template has been read and gives a condition, so an unreadable
// or empty template does not disturb what is playing.
void TPlaylistMenuActions::PlaySmartPlaylistClick(QAction *Item)
{
  if (!FModule.CheckPartyModeAccess() || !Item || !modules() || !modules()->Playlists())
    return;
  QString subtracks, condition;
  TQueryLimiter limiter;
  // This runs from a menu signal, and an exception must not travel back through Qt's event
  // handling, so it ends here as a message.
  try {
    TSmartPlaylistManager::GetWhereClauses(Item->statusTip(), subtracks, condition, limiter);
  } catch (const std::exception &Error) {
    showInformation(QStringLiteral("The smart playlist %1 could not be read: %2")
                        .arg(QDir::toNativeSeparators(Item->statusTip()), QString::fromUtf8(Error.what())));
    return;
  }
  if (condition.trimmed().isEmpty())
    return;
  TPLSDataModule &playlists = *modules()->Playlists();
  if (session().ClearPlaylistOnPlay())
    playlists.ClearNowPlaying();
  // The result doubles as the queue index to play from. A negative one means no track was added,
  // and the current index is left as it is.
  const int entry = playlists.EnqueueQueryResult(TrackListSql::TracksWhere(TSqlCondition(condition)), limiter, false);
  if (entry < 0)
    return;
  playlists.GetNowPlayingList().SetCurrentIndex(entry);
  playlists.PlayCurrentEntry(false);
  fireBrowserEvent(evQueuePlaying);
}

// ============================================================================ export

void TPlaylistMenuActions::ExportPlaylistAction()
{
  if (!FModule.CheckPartyModeAccess() || !exportDialog())
    return;
  // The active view may deal with the command itself; just the dtBrowserContainer answer leaves
  // the export to the code below.
  if (FModule.DispatchToActiveView("ExportPlaylistAction", nullptr, nullptr) != TActionDataModule::dtBrowserContainer)
    return;
  TVXAContainer *container = FModule.GetBrowserContainer();
  if (!container || !L2Global() || !L2Global()->EnsureFilesSelected(true, true, true, true))
    return;
  // The fill runs inside exportTo once the dialog has been answered, so the selection is read at
  // that point and the container must still exist then.
  exportTo(container->GetSelectedFileName(), [container](TPlaylistIOClass &Writer, const QString &NamingMask) {
    container->ExportSelectionToPlaylist(Writer, NamingMask);
  });
}

void TPlaylistMenuActions::ExportPlaylist(const TSqlCondition &Tracks)
{
  if (!FModule.CheckPartyModeAccess() || !exportDialog() || !modules())
    return;
  // Capturing Tracks by reference is enough because exportTo calls the fill before it returns and
  // does not keep it.
  exportTo(QString(), [&Tracks](TPlaylistIOClass &Writer, const QString &NamingMask) {
    modules()->Collection().FillPlaylistFromQuery([&Writer](const QString &FileName, const QString &Title,
                                                            int Length) { Writer.AddEntry(FileName, Title, Length); },
                                                  NamingMask, Tracks.Text(), Tracks.Values());
  });
}

// A cancelled dialog leaves the settings untouched. Once a file is chosen the options are stored
// before anything is written, so they are kept even when the list proves empty or saving fails.
void TPlaylistMenuActions::exportTo(
    const QString &FocusedFile, const std::function<void(TPlaylistIOClass &Writer, const QString &NamingMask)> &Fill)
{
  TRegLumora &store = settings();
  TExportChoice stored;
  stored.FileName = store.GetPlaylistExportLastPath();
  // A stored value other than 2 counts as 1, so an odd setting such as 0 or 7 still opens the
  // dialog with a known format.
  stored.Format = store.GetPlaylistExportFormat() == 2 ? 2 : 1;
  stored.Relative = store.GetPlaylistExportRelative();
  stored.Extended = store.GetPlaylistExportExtended();
  const TExportChoice choice = exportDialog()(FocusedFile, stored);
  if (choice.FileName.isEmpty())
    return;
  store.SetPlaylistExportRelative(choice.Relative);
  store.SetPlaylistExportExtended(choice.Extended);
  // Keeps the folder rather than the file: "/music/lists/rock.m3u" stores "/music/lists", which
  // goes into the dialog the next time.
  store.SetPlaylistExportLastPath(QFileInfo(choice.FileName).absolutePath());
  store.SetPlaylistExportFormat(choice.Format);
  std::unique_ptr<TPlaylistIOClass> writer = makeWriter(choice.Format, choice.Extended, choice.Relative);
  if (!writer)
    return;
  Fill(*writer, store.GetExtendedFormat());
  // Tested before saving, so an empty list does not overwrite an existing file.
  if (writer->GetCount() == 0) {
    showInformation(QStringLiteral("No playlist was written to %1: the list holds no tracks.")
                        .arg(QDir::toNativeSeparators(choice.FileName)));
    return;
  }
  try {
    // saveWriter may raise; here that becomes a message, while the exports without a dialog let it
    // pass to their caller.
    saveWriter(*writer, choice.FileName);
  } catch (const std::exception &Error) {
    showInformation(QStringLiteral("The playlist %1 could not be written: %2")
                        .arg(QDir::toNativeSeparators(choice.FileName), QString::fromUtf8(Error.what())));
    return;
  }
  // Success is announced only if the file is really on disk; a save that returned without raising
  // is not taken as proof.
  if (QFileInfo::exists(choice.FileName))
    showInformation(QStringLiteral("The playlist was written to %1.").arg(QDir::toNativeSeparators(choice.FileName)));
}

// An exception from SaveToFile skips the message about left-out entries. That message is asked for
// after saving, and an empty one means there is nothing to tell.
void TPlaylistMenuActions::saveWriter(TPlaylistIOClass &Writer, const QString &FileName)
{
  Writer.SaveToFile(FileName);
  if (const QString leftOut = Writer.LeftOutMessage(FileName); !leftOut.isEmpty())
    showInformation(leftOut);
}

// The caller owns the writer and must test for nullptr before filling it.
std::unique_ptr<TPlaylistIOClass> TPlaylistMenuActions::makeWriter(int Format, bool Extended, bool Relative)
{
  if (Format == 1) {
    auto m3u = std::make_unique<TM3UClass>();
    m3u->ExtendedInfo = Extended;
    m3u->RelativePaths = Relative;
    return m3u;
  }
  if (Format == 2) {
    auto pls = std::make_unique<TPLSClass>();
    pls->ExtendedInfo = Extended;
    pls->RelativePaths = Relative;
    return pls;
  }
  return nullptr;
}

// Returns quietly for an empty file name or an unknown format. An empty query result is still
// saved, as there is no count test like the one in exportTo.
void TPlaylistMenuActions::ExportQueryToPlaylistFile(const TSqlCondition &Query, const QString &FileName, bool Extended,
                                                     bool Relative, int Format)
{
  std::unique_ptr<TPlaylistIOClass> writer = makeWriter(Format, Extended, Relative);
  if (FileName.isEmpty() || !writer || !modules())
    return;
  modules()->Collection().FillPlaylistFromQuery(
      [&writer](const QString &File, const QString &Title, int Length) { writer->AddEntry(File, Title, Length); },
      settings().GetExtendedFormat(), Query.Text(), Query.Values());
  saveWriter(*writer, FileName);
}

void TPlaylistMenuActions::ExportSmartPlaylistToFile(const TSqlCondition &Condition, const TQueryLimiter &Limiter,
                                                     bool Extended, bool Relative, int Format, const QString &FileName)
{
  std::unique_ptr<TPlaylistIOClass> writer = makeWriter(Format, Extended, Relative);
  // Casting a null pointer gives null again, so the one test below covers both a missing playlists
  // module and one of another class.
  auto *playlists = modules() ? dynamic_cast<TLumoraPLSDataModule *>(modules()->Playlists()) : nullptr;
  if (FileName.isEmpty() || !writer || !playlists)
    return;
  playlists->ExportQueryResult(Condition, Limiter, settings().GetExtendedFormat(), *writer);
  saveWriter(*writer, FileName);
}

void TPlaylistMenuActions::ExportPlaylistsAction()
{
  // One password for the whole export, not one per file.
  if (!FModule.CheckPartyModeAccess() || !modules())
    return;
  TPlaylistExportWriters writers;
  // Just this member of the writers is set here; the smart-playlist export sets the other one.
  writers.ExportQueryToPlaylistFile = [this](const TSqlCondition &Query, const QString &File, bool Extended,
                                             bool Relative, int Kind) {
    ExportQueryToPlaylistFile(Query, File, Extended, Relative, Kind);
  };
  TSelectPlaylistForm::ExportPlaylists(modules()->Collection().DBEConnection(), writers, QApplication::activeWindow());
}

void TPlaylistMenuActions::ExportSmartPlaylistsAction()
{
  if (!FModule.CheckPartyModeAccess() || !modules())
    return;
  TPlaylistExportWriters writers;
  writers.ExportSmartPlaylistToFile = [this](const TSqlCondition &Condition, const TQueryLimiter &Limiter,
                                             bool Extended, bool Relative, int Kind, const QString &File) {
    // The file name comes last in this signature but second in ExportQueryToPlaylistFile.
    ExportSmartPlaylistToFile(Condition, Limiter, Extended, Relative, Kind, File);
  };
  TSelectSMPForm::ExportSmartPlaylists(writers, QApplication::activeWindow());
}
