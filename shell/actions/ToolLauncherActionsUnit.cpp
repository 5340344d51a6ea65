/*
 * Registers the handlers behind the tool, wizard and dialog commands and carries each from its
 * guards to its follow-up events. Connect fills the action module with lambdas; a typical one
 * checks its guards, gathers the selected files, opens a modal window and then fires events or
 * starts a job. Windows reached through the tool-window table get a command only if their slot is
 * filled when Connect runs, so the table has to be set before. Handlers keep a pointer to this
 * object, which must therefore outlive the actions. Changes made inside a window are held together
 * by a TChangeBatch, so its scope decides when the views learn of them.
 */
#include "shell/actions/ToolLauncherActionsUnit.h"

#include "core/EventCodes.h"
#include "tagtools/Lyrics3ToolUnit.h"

#include "browser/tracklist/VXAContainerUnit.h"
#include "cd/TranscodeFormUnit.h"
#include "core/app/ChangeAnnouncementsUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/text/L2TranslationUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "database/collection/DataModuleLumora.h"
#include "database/management/ManagementDataModuleUnit.h"
#include "core/files/ToolFileListUnit.h"
#include "platform/MessageBoxService.h"
#include "viewkit/NowPlayingListUnit.h"
#include "viewkit/PLSDataModuleUnit.h"
#include "infobrowser/MIBDataModuleUnit.h"
#include "management/adding/AddCustomItemsFormUnit.h"
#include "management/adding/AddFilesContext.h"
#include "management/adding/PlayerImportersUnit.h"
#include "shell/ProgramModulesUnit.h"
#include "shell/actions/ActionDataModuleUnit.h"
#include "shell/actions/ActionHelpersUnit.h"
#include "shell/actions/AddSyncActionsUnit.h"
#include "shell/dialogs/ErrorLogDialogFormUnit.h"
#include "tagtools/rename/FileRenameWizardUnit.h"
#include "tagtools/MPEGAnalyzeFormUnit.h"
#include "tagtools/SFVCheckerFormUnit.h"
#include "tagtools/subtracks/SubtrackSplitterFormUnit.h"
#include "tageditor/grid/SubtrackWizardDialogUnit.h"
#include "core/text/FormatUnit.h"
#include <QFileInfo>
#include "shell/actions/PendingJobActionsUnit.h"
#include "shell/actions/TagWriteBackActionsUnit.h"
#include "ui/progress/JobListUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"

#include <QAction>
#include <QApplication>

#include <optional>

using namespace ActionHelpers;

namespace ToolLauncherActionsUnit_cpp {

// The kAction numbers are looked up with GetActionDMString, kMiscNoMPEGFiles with GetMiscString.
// The two tables number their texts separately, so a constant must not be passed to the other
// lookup.
enum : int {
  kActionNoTracks = 34,
  kActionNoTrackSelected = 35,
  kMiscNoMPEGFiles = 309,
  kActionJobRunning = 3,
  kActionAdding = 4,
  kActionSynchronising = 48,
  kActionRenamedCaption = 8,
  kActionRenamedText = 9,
  kActionBurnedCaption = 10,
  kActionBurnedText = 11,
  kActionRenamedWithErrorsText = 14
};
using namespace LumoraEvent;

// Handlers call this again when they are triggered instead of keeping a copy of a window function
// from the time they were connected.
const TToolWindows &windows() { return CurrentToolWindows(); }

void fireApplicationEvent(LumoraEvent::TEventCode Code)
{
  NotifyLumoraEvent<TLumoraApplicationEventManager>(Code, -1, nullptr);
}

// The play queue as the rename wizard renames its entries: files outside the collection too.
class TRenameWizardQueue : public IRenameWizardQueue
{
public:
  // The adapter keeps only a reference, so the play queue must outlive it. Indexes are passed on
  // unchecked; callers stay within 0 to GetCount() - 1.
  explicit TRenameWizardQueue(TNowPlayingList &Queue) : FQueue(Queue) {}
  int GetCount() const override { return FQueue.GetCount(); }
  QString GetEntryFileName(int Index) const override { return FQueue.GetEntry(Index).FileName; }
  void SetEntryFileName(int Index, const QString &FileName) override { FQueue.GetEntry(Index).SetFileName(FileName); }

private:
  TNowPlayingList &FQueue;
};

} // namespace ToolLauncherActionsUnit_cpp

using namespace ToolLauncherActionsUnit_cpp;

TToolLauncherActions::TToolLauncherActions(TActionDataModule &Module) : FModule(Module) {}

void TToolLauncherActions::SetToolWindows(TToolWindows Windows) { SetCurrentToolWindows(std::move(Windows)); }
const TToolWindows &TToolLauncherActions::ToolWindows() { return windows(); }

void TToolLauncherActions::Connect()
{
  using G = TActionDataModule;
  // The dispatch offers the command to the active view first. Any result but dtBrowserContainer
  // ends the handler here; the code after it serves the track browser alone.
  FModule.SetHandler(QStringLiteral("actMPEGAnalyzer"), [this] {
    if (!FModule.CheckPartyModeAccess())
      return;
    if (FModule.DispatchToActiveView("AnalyzeFilesAction", "MP3AnalyzerAction", "InternalMP3AnalyzerAction") !=
        G::dtBrowserContainer)
      return;
    if (L2Global() && L2Global()->EnsureFilesSelected(true, true, true, true))
      AnalyzeSelectedFiles(FModule.GetSelectedFiles(true));
  });
  FModule.SetHandler(QStringLiteral("actFRWizard"), [this] {
    if (!FModule.RunGuards(G::gdPartyMode | G::gdAdding))
      return;
    if (FModule.DispatchToActiveView("RenameFilesAction", "FileRenameWizardAction", "InternalFRWAction") !=
        G::dtBrowserContainer)
      return;
    // The selection is completed before the container is asked for it. If there is still no
    // selected node, the command ends without a message and no empty wizard opens.
    FModule.EnsureSelection();
    TVXAContainer *container = FModule.GetBrowserContainer();
    if (!container || !container->GetFirstSelectedNode())
      return;
    TToolFileList files;
    container->GetSelectedToolFiles(files, true);
    ShowFileRenameWizard(files);
  });
  FModule.SetHandler(QStringLiteral("actLyrics3TagEditor"), [this] {
    if (!FModule.RunGuards(G::gdPartyMode | G::gdAdding))
      return;
    FModule.EnsureSelection();
    TVXAContainer *container = FModule.GetBrowserContainer();
    if (!container || !container->GetFirstSelectedNode())
      return;
    TToolFileList files;
    container->GetSelectedToolFiles(files, true);
    // The form gets a null connection when the program modules do not exist, so it can also be
    // opened without a collection.
    TLyrics3ToolBaseForm form(modules() ? &modules()->Collection().DBEConnection() : nullptr,
                              QApplication::activeWindow());
    for (int i = 0; i < files.GetCount(); ++i)
      form.AddFile(files.GetFileName(i), files.GetItem(i).DatabaseID);
    // PrepareFiles runs after the last AddFile because it judges the whole list; on false the
    // window is never shown.
    if (!form.PrepareFiles()) {
      MessageDlg(QStringLiteral("None of the selected files is an MP3 file: only they hold Lyrics3v2 tags."),
                 mtInformation, mbOK);
      return;
    }
    // The rows of the files whose tags the window writes when it closes reach the views once.
    TChangeBatch batch;
    // The batch is declared after the form, so it is destroyed before it, once exec has returned.
    form.exec();
  });
  FModule.SetHandler(QStringLiteral("TranscodeAction"), [this] {
    if (!L2Global() || !L2Global()->EnsureFilesSelected(true, true, true, true))
      return;
    QStringList files;
    // The two views supply their files differently. If the file browser is active but has no
    // frame, the list stays empty and the command ends below.
    if (FModule.IsFileBrowserActive()) {
      if (IActionSubView *browser = FModule.GetFileBrowserFrame())
        files = browser->SelectedAudioFiles();
    } else {
      files = FModule.GetSelectedFiles(false);
    }
    if (files.isEmpty())
      return;
    // The transcoded files go to the adding job, which announces them once they are in.
    TTranscodeForm::Execute(files, QApplication::activeWindow(), [this](const TToolFileList &NewFiles) {
      // The callback captures this, so the launcher object has to live until the form has made its
      // last call.
      FModule.AddSync().AddFoldersToDatabase(NewFiles, QString(), true, -1);
    });
  });
  FModule.SetHandler(QStringLiteral("SFVManagerAction"), [this] {
    if (FModule.CheckPartyModeAccess())
      TSFVCheckerForm::Execute(QApplication::activeWindow());
  });
  FModule.SetHandler(QStringLiteral("SubtrackSplitterAction"), [this] {
    if (!FModule.CheckPartyModeAccess())
      return;
    TVXAContainer *container = FModule.GetBrowserContainer();
    const TTrackNode *node = container ? container->GetFirstSelectedNode() : nullptr;
    // A selected subtrack row is replaced by its parent, the row of the file itself. With nothing
    // selected the splitter still opens, with an empty file name.
    TSubtrackSplitterForm::Execute(node ? TVXAContainer::GetNodeFileName(node->Parent ? node->Parent : node)
                                        : QString(),
                                   QApplication::activeWindow());
  });
  FModule.SetHandler(QStringLiteral("actNewSTE"), [this] { EditSubtracksAction(); });
  FModule.SetHandler(QStringLiteral("AddCustomItemsAction"), [this] {
    if (!FModule.CheckPartyModeAccess() || !modules())
      return;
    // Tested before the dialog opens, so that nobody enters rows while another adding job is still
    // running.
    if (session().AddingFiles()) {
      showInformation(texts().GetActionDMString(kActionAdding));
      return;
    }
    // The entered rows go in by the adding job, which announces them at its end.
    const TAddFilesContext context{modules()->Collection(), modules()->Management(), modules()->DatabaseSession()};
    TAddCustomItemsForm::Execute(context, QApplication::activeWindow());
  });
  // The other players' libraries: each importer asks for the volume its tracks go to.
  const std::pair<const char *, void (*)(const TAddFilesContext &, QWidget *)> importers[] = {
      {"ImportItunesDBAction", &TItunesImportManager::ChooseAndImport},
      {"ImportWMPDBAction", &TWMPImportManager::Import},
      {"ImportMMDBAction", &TMMImportManager::Import},
  };
  // The name and function pointer come from a local array that is gone when Connect returns. The
  // init-capture import = import copies the pointer into the lambda, so the handler does not
  // depend on that array.
  for (const auto &[name, import] : importers)
    FModule.SetHandler(QLatin1String(name), [this, import = import] {
      if (!FModule.CheckPartyModeAccess() || !modules())
        return;
      import({modules()->Collection(), modules()->Management(), modules()->DatabaseSession()},
             QApplication::activeWindow());
    });
  connectSimpleLaunchers();
}

// Works on one file: finds it from the selection, makes sure no job holds it, runs the editor,
// updates the album totals and hands the saved tag file to the tag writer. Each check that fails
// leaves before anything has been changed.
void TToolLauncherActions::EditSubtracksAction()
{
  if (!FModule.CheckPartyModeAccess())
    return;
  TVXAContainer *container = FModule.GetBrowserContainer();
  if (!container || container->GetTotalCount() == 0) {
    showInformation(texts().GetActionDMString(kActionNoTracks));
    return;
  }
  // Only the user's setting allows a track to be picked automatically. Without it, an empty
  // selection ends in the "no track selected" message further down.
  if (!container->GetFirstSelectedNode() && settings().GetAutoSelectItems())
    container->SelectFirst();
  const TTrackNode *node = container->GetFirstSelectedNode();
  // A subtrack row stands for the file it is part of.
  const TTrackNode *track = node && node->Parent ? node->Parent : node;
  const QString file = track ? TVXAContainer::GetNodeFileName(track) : QString();
  if (file.isEmpty()) {
    showInformation(texts().GetActionDMString(kActionNoTrackSelected));
    return;
  }
  // A file that a job has in hand is left alone, and this method adds no message of its own.
  if (GetJobList().IsNameInJobs(file, true))
    return;
  // Pending changes of this file have to be started before the editor loads it, or the editor
  // would begin from tags that are about to be replaced. "No" gives up the whole command; it does
  // not open the editor on the old state.
  if (L2Global() && L2Global()->IsFileInPendingJobs(file, false)) {
    if (MessageDlg(Format(GetMiscString(236), {file}), mtConfirmation, mbYes | mbNo, mrYes) != mrYes)
      return;
    FModule.PendingJobs().RunPendingJobs();
  }
  // The row's own id is preferred. At -1 the collection is asked by file name; without modules the
  // id stays -1 and goes into the job list like that.
  qint32 detail = TVXAContainer::GetNodeDetailID(track);
  if (detail == -1 && modules())
    detail = modules()->Collection().GetDetailIdByFileName(file);
  TSubtrackWizardDialog wizard(QApplication::activeWindow(), false);
  wizard.LoadFile(file, false);
  {
    // The stored subtracks reach the views once their album's totals follow them.
    TChangeBatch batch;
    // Accepting the dialog is not enough, it must also have saved something. The early return
    // closes the batch as well, since the batch lives in this block.
    if (wizard.exec() != QDialog::Accepted || !wizard.Saved())
      return;
    if (modules())
      modules()->Management().UpdateAlbumOfFile(file);
  }
  // Cleared subtracks are in the file already; saved ones wait in their tag file for the writer.
  if (!QFileInfo::exists(wizard.TagFileName()))
    return;
  // The tag-job list belongs to the shared write-back object and may still hold entries of an
  // earlier command. Without Clear those would be written again together with this file.
  TTagWriteBackActions &writeBack = FModule.TagWriteBack();
  writeBack.TagJobList().Clear();
  writeBack.TagJobList().AddItem(QString(), file, true, true, true, detail, wizard.GetTagBackupId());
  writeBack.StartTagUpdate();
}

// Connects the commands whose windows come from the tool-window table. The table is read twice:
// here, to decide whether a command gets a handler at all, and again through windows() when the
// handler runs.
void TToolLauncherActions::connectSimpleLaunchers()
{
  using G = TActionDataModule;
  const TToolWindows &tools = windows();
  // A command is offered only when its window is part of this build.
  const auto offer = [this](const QString &Name, bool Built, std::function<void()> Handler) {
    if (Built)
      FModule.SetHandler(Name, std::move(Handler));
  };
  // The requested start page is read first and put back to 1 before the dialog opens, so a request
  // counts once, even if the dialog is refused or cancelled. With a start page of 8, this call
  // opens page 8 and the next one page 1.
  offer(QStringLiteral("actSettings"), bool(tools.ShowOptions), [this] {
    const int page = FModule.OptionsStartPage();
    FModule.SetOptionsStartPage(1);
    ShowOptions(page);
  });
  // Commands with a fixed page pass it directly and leave the stored start page as it is.
  offer(QStringLiteral("ExtAppsSettingsAction"), bool(tools.ShowOptions), [this] { ShowOptions(4); });
  offer(QStringLiteral("WordReplacerAction"), bool(tools.ShowOptions), [this] { ShowOptions(8); });
  // No guard here: DatabaseManagementAction checks its own, because it can also be called
  // directly. The biography and discography commands below do the same.
  offer(QStringLiteral("DatabaseManagementAction"), bool(tools.DatabaseManagement),
        [this] { DatabaseManagementAction(); });
  offer(QStringLiteral("CompareDBAction"), bool(tools.CompareDatabases), [this] {
    if (FModule.RunGuards(TActionDataModule::gdPartyMode))
      windows().CompareDatabases();
  });
  offer(QStringLiteral("ExportImportPlayerDataAction"), bool(tools.ExportImportPlayData), [this] {
    if (FModule.RunGuards(G::gdPartyMode))
      windows().ExportImportPlayData();
  });
  offer(QStringLiteral("RemapPathAction"), bool(tools.RemapPath), [this] {
    if (FModule.RunGuards(G::gdPartyMode | G::gdAdding))
      windows().RemapPath();
  });
  offer(QStringLiteral("MIBEditBiographyAction"), bool(tools.EditArtistInfo), [this] { EditBiographyAction(); });
  offer(QStringLiteral("MIBEditDiscographyAction"), bool(tools.EditDiscography), [this] { EditDiscographyAction(); });
  connectInformationEditors();
  // The audio CD's rows and the ripped files go in by the adding job, which announces them at its end.
  offer(QStringLiteral("actAddAudioCD"), bool(tools.AddAudioCD), [this] {
    if (FModule.RunGuards(G::gdPartyMode | G::gdAdding))
      windows().AddAudioCD();
  });
  // The file list may stay empty, when nothing could be selected or no container exists; the
  // wizard is opened all the same. ShowBurnCDWizard repeats the party-mode check for its other
  // callers.
  offer(QStringLiteral("actCDBWizard"), bool(tools.BurnAudioCD), [this] {
    if (!FModule.RunGuards(G::gdPartyMode | G::gdAdding))
      return;
    if (FModule.DispatchToActiveView("InternalCDBAction", nullptr, "InternalCDBurnWizardAction") !=
        G::dtBrowserContainer)
      return;
    TToolFileList files;
    if (L2Global() && L2Global()->EnsureFilesSelected(false, true, true, true))
      if (TVXAContainer *container = FModule.GetBrowserContainer())
        container->GetSelectedToolFiles(files, true);
    ShowBurnCDWizard(files);
  });
  offer(QStringLiteral("CDRipAction"), bool(tools.RipAudioCD), [this] {
    if (FModule.RunGuards(G::gdPartyMode | G::gdAdding))
      windows().RipAudioCD();
  });
  offer(QStringLiteral("AddAlbumPicturesWizardAction"), bool(tools.CoverManager), [this] {
    if (!FModule.RunGuards(G::gdPartyMode | G::gdAdding))
      return;
    // The cover window gives no result that is used here, so in thumbnail mode the event follows
    // whenever it closes, even if nothing was changed.
    windows().CoverManager();
    if (settings().GetThumbnailMode())
      fireBrowserEvent(evThumbnailsChanged);
  });
  // The windows that need nothing before and do nothing after.
  struct TPlain
  {
    const char *Name;
    // A pointer to a member of TToolWindows names the slot, not the function in it. The same value
    // therefore serves both for testing the slot now and for calling it later.
    std::function<void()> TToolWindows::*Window;
    // Bit mask for RunGuards; 0 asks for no guard, which keeps the bug report and the about window
    // open to party mode.
    unsigned Guards;
  };
  const TPlain plain[] = {
      {"DeviceSyncAction", &TToolWindows::DeviceSync, G::gdPartyMode},
      {"actBackup", &TToolWindows::Backup, G::gdPartyMode | G::gdAdding},
      {"actRestore", &TToolWindows::Restore, G::gdPartyMode | G::gdAdding},
      {"ShowNewsAction", &TToolWindows::UpdateCheck, G::gdPartyMode},
      {"ReportABugAction", &TToolWindows::BugReport, 0},
      {"actAbout", &TToolWindows::About, 0},
      {"ConfigureAutoEnqueueAction", &TToolWindows::AutoEnqueue, G::gdPartyMode},
  };
  for (const TPlain &entry : plain) {
    // The slot and the guards are copied into the handler, since the plain array ends with this
    // method.
    const auto window = entry.Window;
    offer(QLatin1String(entry.Name), bool(tools.*window), [this, window, guards = entry.Guards] {
      if (FModule.RunGuards(guards))
        (windows().*window)();
    });
  }
}

bool TToolLauncherActions::ShowOptions(int Page)
{
  // The tests run from left to right, so the dialog opens only after the guard has passed and the
  // slot is known to be filled; calling an empty std::function would throw. The settings event
  // follows only a dialog that returned true.
  if (!FModule.CheckPartyModeAccess() || !windows().ShowOptions || !windows().ShowOptions(Page))
    return false;
  fireApplicationEvent(evSettingsChanged);
  return true;
}

// ============================================================================ tools on the selection

void TToolLauncherActions::AnalyzeSelectedFiles(const QStringList &Files)
{
  if (!FModule.CheckPartyModeAccess())
    return;
  TMPEGAnalyzeForm form(QApplication::activeWindow());
  bool any = false;
  // AddFile has to stand left of ||. If the calls return true, false, true, any stays true and all
  // three files are offered; written as any || AddFile, the first success would keep the later
  // files out of the form.
  for (const QString &file : Files)
    any = form.AddFile(file) || any;
  if (!any) {
    showInformation(GetMiscString(kMiscNoMPEGFiles));
    return;
  }
  form.AnalyzeFiles();
  // The qualities the window sets announce themselves; the tags it removes change rows that do
  // not, so a change of either reaches the views once, when the window closes.
  TChangeBatch batch;
  // A cancelled analysis skips the window, but the TagsChanged test below still runs. The
  // announcement is made while the batch is open and goes out when the method ends.
  if (!form.Cancelled())
    form.exec();
  if (form.TagsChanged())
    ChangeAnnouncements::TracksChanged();
}

void TToolLauncherActions::ShowFileRenameWizard(const TToolFileList &Files)
{
  if (!FModule.CheckPartyModeAccess() || Files.GetCount() == 0 || !modules())
    return;
  // Renaming moves files that a running job may be reading or writing, so the wizard does not open
  // beside one.
  if (L2Global() && L2Global()->IsJobRunning(false, false, true, true, true)) {
    showInformation(texts().GetActionDMString(kActionJobRunning));
    return;
  }
  // Taken before the wizard opens. ApplyMovedFiles is meant for the track browser's rows, so it is
  // left out when the command came from the file browser.
  const bool fileBrowser = FModule.IsFileBrowserActive();
  TFileRenameWizardContext context;
  context.Collection = &modules()->Collection();
  context.Management = &modules()->Management();
  // The adapter has no default constructor and may not be needed, hence the optional. It is
  // declared outside the if because context.Queue points into it for as long as the wizard lives.
  std::optional<TRenameWizardQueue> queue;
  if (TPLSDataModule *playlists = modules()->Playlists()) {
    queue.emplace(playlists->GetNowPlayingList());
    context.Queue = &*queue;
  }
  // Without an options window the callback stays empty, which tells the wizard that there is
  // nothing to open.
  if (windows().ShowOptions)
    context.ShowOptions = [this] { ShowOptions(23); };
  context.ShowErrorLog = [](const QString &File) {
    TErrorLogDialogForm::Execute(File, QApplication::activeModalWidget());
  };
  // When an exception leaves this block, the batch and the wizard are destroyed before the message
  // is shown, so the message does not appear with either still open.
  try {
    TFileRenameWizardDialog wizard(QApplication::activeWindow(), context);
    for (int i = 0; i < Files.GetCount(); ++i)
      wizard.AddFile(Files.GetFileName(i), Files.GetDatabaseID(i));
    {
      // Every view, the queue among them, shows the files under their new names once, after this
      // list has taken them.
      TChangeBatch batch;
      wizard.exec();
      // An unfinished wizard changes nothing here: no rows are moved and no balloon appears.
      if (wizard.Finished && !fileBrowser)
        if (TVXAContainer *container = FModule.GetBrowserContainer())
          container->ApplyMovedFiles(wizard.GetFileList());
    }
    // The log speaks of files left unrenamed only when there were some.
    if (wizard.Finished)
      TL2Global::ShowInfoPopup(texts().GetActionDMString(kActionRenamedCaption),
                               texts().GetActionDMString(wizard.Page2()->Log().isEmpty()
                                                             ? kActionRenamedText
                                                             : kActionRenamedWithErrorsText));
  } catch (const std::exception &Error) {
    showInformation(QString::fromUtf8(Error.what()));
  }
}

void TToolLauncherActions::ShowBurnCDWizard(const TToolFileList &Files)
{
  if (!FModule.CheckPartyModeAccess() || !windows().BurnAudioCD)
    return;
  // The balloon depends on the window's result; a false result ends without a message from here.
  if (windows().BurnAudioCD(Files))
    TL2Global::ShowInfoPopup(texts().GetActionDMString(kActionBurnedCaption),
                             texts().GetActionDMString(kActionBurnedText));
}

// Opens the database window and then works out from the settings whether another database was
// chosen. Only then is the rest of the program told to reload.
void TToolLauncherActions::DatabaseManagementAction()
{
  using G = TActionDataModule;
  if (!FModule.RunGuards(G::gdPartyMode | G::gdAdding) || !windows().DatabaseManagement)
    return;
  if (L2Global() && L2Global()->IsJobRunning(false, false, true, false, false)) {
    showInformation(texts().GetActionDMString(kActionSynchronising));
    return;
  }
  TRegLumora &store = settings();
  // These are copies of the values before the window opens. The store is a reference, so the same
  // getters give the new values afterwards.
  const int type = store.GetDatabaseType();
  const QString recent = store.GetRecentDatabase(), name = store.GetDatabaseName(),
                server = store.GetDatabaseServerName();
  // A result of 2 ends the command before any comparison, so no event is fired whatever the
  // settings hold by then.
  if (windows().DatabaseManagement() == 2)
    return;
  // A changed type is always a switch. For an unchanged type only the settings that identify its
  // database count: the recent database for type 1, the name or server for types 2 and 3. If type
  // 2 keeps its name but the server goes from "a" to "b", that is a switch; under type 1 the same
  // change is ignored.
  bool switched = store.GetDatabaseType() != type;
  if (!switched && type == 1)
    switched = store.GetRecentDatabase() != recent;
  else if (!switched && (type == 2 || type == 3))
    switched = store.GetDatabaseName() != name || store.GetDatabaseServerName() != server;
  if (!switched)
    return;
  // The application event goes out before the browser events, and those follow in the order
  // listed. Keep the order when adding a code, since later listeners may build on what earlier
  // ones have done.
  fireApplicationEvent(evDatabaseSwitched);
  for (const TEventCode code :
       {evManagementFinished, evDatabaseReplaced, evDatabaseClosed, evRefresh, beRefreshInformation})
    fireBrowserEvent(code);
}

// ============================================================================ information browser

void TToolLauncherActions::connectInformationEditors()
{
  const TToolWindows &tools = windows();
  // Editors that report whether they saved go through this, so a cancelled one causes no refresh.
  // It captures nothing and can be copied into each handler.
  const auto edited = [](bool Saved) {
    if (Saved)
      fireBrowserEvent(beInformationEdited);
  };
  if (tools.EditGenreDefinition)
    FModule.SetHandler(QStringLiteral("MIBEditGenreDefinitionAction"), [this, edited] {
      // The session value is read when the command runs, not when it is connected. Without a genre
      // name the command does nothing.
      if (FModule.CheckPartyModeAccess() && !session().ActionGenreName().isEmpty())
        edited(windows().EditGenreDefinition(session().ActionGenreName()));
    });
  // The remote control names a genre style or category by its id.
  if (tools.EditGenreStyleDefinition)
    FModule.SetHandler(QStringLiteral("MIBEditGenreStyleDefinitionAction"), [this, edited] {
      // Id 0 is accepted; a negative id means that no style is set. Categories are tested the same
      // way.
      if (FModule.CheckPartyModeAccess() && session().ActionStyleID() >= 0)
        edited(windows().EditGenreStyleDefinition(session().ActionStyleID()));
    });
  if (tools.EditGenreCategoryDefinition)
    FModule.SetHandler(QStringLiteral("MIBEditGenreCategoryDefinitionAction"), [this, edited] {
      if (FModule.CheckPartyModeAccess() && session().ActionCategoryID() >= 0)
        edited(windows().EditGenreCategoryDefinition(session().ActionCategoryID()));
    });
  if (tools.EditLabelProfile)
    FModule.SetHandler(QStringLiteral("MIBEditLabelProfileAction"), [this, edited] {
      if (FModule.CheckPartyModeAccess() && !session().ActionLabelName().isEmpty())
        edited(windows().EditLabelProfile(session().ActionLabelName()));
    });
  if (tools.EditAlbumReview)
    FModule.SetHandler(QStringLiteral("MIBEditAlbumReviewAction"), [this, edited] {
      bool ok = false;
      const int album = session().ActionAlbumID().toInt(&ok);
      // A failed conversion returns 0, which would pass as an album id, so ok must be tested too.
      // "17" opens album 17, while "abc" gives 0 with ok false and opens nothing.
      if (FModule.CheckPartyModeAccess() && ok && album >= 0)
        edited(windows().EditAlbumReview(album));
    });
  if (tools.ManageGenres)
    FModule.SetHandler(QStringLiteral("MIBManageGenresAction"), [this] {
      if (!FModule.CheckPartyModeAccess())
        return;
      windows().ManageGenres();
      // These management windows report no result, so the refresh follows each time one closes.
      fireBrowserEvent(beInformationEdited);
    });
  // Everything below needs ManageInformation. A new command that does not need it has to be
  // connected above this return.
  if (!tools.ManageInformation)
    return;
  const std::pair<const char *, int> managers[] = {
      {"MIBManageArtistsAction", 1}, {"MIBManagePublishersAction", 2}, {"MIBManageCountriesAction", 3}};
  for (const auto &[name, mode] : managers)
    FModule.SetHandler(QLatin1String(name), [this, mode = mode] {
      if (!FModule.CheckPartyModeAccess())
        return;
      windows().ManageInformation(mode);
      fireBrowserEvent(beInformationEdited);
    });
}

// Returns -1 when there is no information module, with Name untouched, or when the name resolves
// to nothing, with Name empty. Callers go on only with an id above 0.
int TToolLauncherActions::ActionArtistId(QString &Name) const
{
  TMIBDataModule *mib = L2Global() ? L2Global()->GetMIBDataModule() : nullptr;
  if (!mib)
    return -1;
  Name = mib->ResolveArtistReference(session().ActionArtistName());
  return Name.isEmpty() ? -1 : mib->GetArtistID(Name, true);
}

void TToolLauncherActions::EditBiographyAction()
{
  if (!FModule.CheckPartyModeAccess() || !windows().EditArtistInfo)
    return;
  QString name;
  const int artist = ActionArtistId(name);
  // The relations page is asked for once.
  const bool relations = session().EditRelationsPage() != 0;
  // Reset before the window opens and also when no artist is found, so the request cannot leak
  // into a later command. Only a refusal by the guard above leaves it set.
  session().SetEditRelationsPage(0);
  if (artist > 0 && windows().EditArtistInfo(artist, name, relations ? 1 : 0))
    fireBrowserEvent(beInformationEdited);
}

void TToolLauncherActions::EditDiscographyAction()
{
  if (!FModule.CheckPartyModeAccess() || !windows().EditDiscography)
    return;
  QString name;
  const int artist = ActionArtistId(name);
  // The short circuit keeps the editor closed for an artist that was not found.
  if (artist > 0 && windows().EditDiscography(artist))
    fireBrowserEvent(beInformationEdited);
}
