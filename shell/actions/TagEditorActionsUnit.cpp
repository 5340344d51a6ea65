/*
 * Opens the tag tools on the tracks the user has chosen and runs action scripts over them. Scripts
 * from the built-in table, the adjust dialog or the script menu take one road: the path is put in
 * FActionScriptFile and ExecActionScriptAction is triggered. The two editors first flush pending
 * quick edits and wait for a running tag writer, so that they read current files, then show their
 * dialog and pass the changed files to the tag writer as jobs. Before that, mayEditTags decides
 * whether editing is possible at all.
 */
#include "shell/actions/TagEditorActionsUnit.h"

#include "browser/album/AlbumViewDataModuleUnit.h"
#include "browser/tracklist/VXAContainerUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/app/ChangeAnnouncementsUnit.h"
#include "core/types/IntegerListUnit.h"
#include "core/types/L2TrackRecordUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "database/management/AlbumDetailUpdateDataModuleUnit.h"
#include "database/management/ManagementDataModuleUnit.h"
#include "platform/FileOps.h"
#include "player/base/AbstractPlayerUnit.h"
#include "platform/MessageBoxService.h"
#include "shell/ProgramModulesUnit.h"
#include "shell/HandedOverFileUnit.h"
#include "shell/actions/ActionDataModuleUnit.h"
#include "shell/actions/ActionHelpersUnit.h"
#include "shell/actions/TagWriteBackActionsUnit.h"
#include "shell/actions/ToolLauncherActionsUnit.h"
#include "plugins/host/PluginControllerUnit.h"
#include "plugins/downloads/PluginQueryExFormUnit.h"
#include "tageditor/grid/DataEnterFrameFilesUnit.h"
#include "tageditor/grid/DataEnterFrameUnit.h"
#include "tageditor/FileListTaggerFormUnit.h"
#include "tageditor/quick/QuickTagEditorCacheUnit.h"
#include "tageditor/wizard/TagEditorWizardDialogUnit.h"
#include "tagtools/FilePropertiesFormUnit.h"
#include "tagtools/adjust/TagActionModelUnit.h"
#include "tagtools/adjust/TagAdjustFormUnit.h"
#include "tagtools/TagExaminerFormUnit.h"
#include "tagtools/TagExporterFormUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QMenu>

using namespace ActionHelpers;

namespace {

// Numbers of texts fetched through GetActionDMString.
enum : int { adFilesBeingAdded = 4, adJobRunning = 3, adNoTrackSelected = 35 };

// Stays empty unless SetRunnerFactory fills it, in which case makeRunner uses it in place of
// TToolsScriptRunner.
TTagEditorActions::TRunnerFactory &runnerFactory()
{
  static TTagEditorActions::TRunnerFactory factory;
  return factory;
}

// The tag tools' action manager; its failures are its own messages.
class TToolsScriptRunner : public IActionScriptRunner
{
public:
  void LoadFromFile(const QString &FileName) override
  {
    // The exception stops here, so ExecActionScriptAction carries on to ExecuteOnFiles after the
    // user has seen the message.
    try {
      FActions.LoadFromFile(FileName);
    } catch (const EActionScriptError &Error) {
      // The actions read before the fault stay and run.
      LogMessage(QStringLiteral("Loading %1: %2").arg(FileName, QString::fromUtf8(Error.what())), llError);
      MessageDlg(QStringLiteral("The action script %1 could not be read whole: %2")
                     .arg(FileName, QString::fromUtf8(Error.what())),
                 mtError, mbOK);
    }
  }
  // FileNamesText holds one file name per line, joined with CR LF by ExecActionScriptAction.
  // Without the program's modules the actions get no management module.
  void ExecuteOnFiles(const QString &FileNamesText) override
  {
    FActions.Execute(FileNamesText, modules() ? &modules()->Management() : nullptr);
  }

private:
  TL2ActionManager FActions;
};

// Each run gets a new runner, so no actions of an earlier script are left in it. An injected
// factory may return null, which the caller tests for.
std::unique_ptr<IActionScriptRunner> makeRunner()
{
  if (runnerFactory())
    return runnerFactory()();
  return std::make_unique<TToolsScriptRunner>();
}

// The built-in scripts (resources of the tag tools) and the commands that run them.
struct TBuiltInScript
{
  const char *Resource, *Action;
};
// Connect wires one command per row and findScript searches the same rows, so a new script needs a
// row here whose action name the module knows.
constexpr TBuiltInScript kBuiltInScripts[] = {
    {"COPY1TO2", "CopyID3v1ToID3v2Action"},
    {"COPY2TO1", "CopyID3v2ToID3v1Action"},
    {"S_COMMENT_REMIX", "SwitchCommentRemixAction"},
    {"S_COMMENT_TITLE", "SwitchCommentTitleAction"},
    {"S_RECY_RELY", "SwitchRecYearRelYearAction"},
    {"S_ALBUM_ALBUMSUBTITLE", "SwitchAlbumAlbumsubtitleAction"},
    {"S_ARTIST_ALBUM", "SwitchArtistAlbumAction"},
    {"S_ARTIST_TITLE", "SwitchArtistTitleAction"},
    {"S_TITLE_ALBUM", "SwitchTitleAlbumAction"},
    {"S_TITLE_REMIX", "SwitchTitleRemixAction"},
    {"S_TITLE_SUBTITLE", "SwitchTitleSubtitleAction"},
};

// Ignores case because Connect passes the names in lower case: "s_artist_album" finds
// "S_ARTIST_ALBUM". The pointer leads into the constant table and stays valid.
const TBuiltInScript *findScript(const QString &ResourceName)
{
  for (const TBuiltInScript &script : kBuiltInScripts)
    if (ResourceName.compare(QLatin1String(script.Resource), Qt::CaseInsensitive) == 0)
      return &script;
  return nullptr;
}

// Asked anew for each dialog; with no active window it is null and the dialog opens without a
// parent.
QWidget *dialogParent() { return QApplication::activeWindow(); }

bool isNamedAudioFile(const QString &FileName)
{
  return IsHandedOverFile(FileName) && TVXAClassHelper::IsSupportedAudioFile(FileName);
}

} // namespace

void TTagEditorActions::SetRunnerFactory(TRunnerFactory Factory) { runnerFactory() = std::move(Factory); }

TTagEditorActions::TTagEditorActions(TActionDataModule &Module) : FModule(Module) {}

// Defined here, where QMenu is a complete type, as the smart pointer holding the script menu needs
// that to delete it.
TTagEditorActions::~TTagEditorActions() = default;

void TTagEditorActions::Connect()
{
  FModule.SetHandler(QStringLiteral("ExecActionScriptAction"), [this] { ExecActionScriptAction(); });
  FModule.SetHandler(QStringLiteral("AdjustTagsAction"), [this] { AdjustTagsAction(); });
  FModule.SetHandler(QStringLiteral("TagExaminerAction"), [this] { TagExaminerAction(); });
  FModule.SetHandler(QStringLiteral("TagExporterAction"), [this] {
    if (!mayEditTags())
      return;
    // While the information browser is active the exporter starts with an empty list instead of
    // the track list's selection. The pointers are used untested because mayEditTags has checked
    // them.
    TTagExporterForm::Execute(L2Global()->IsInformationBrowserActive() ? QStringList() : FModule.GetSelectedFiles(true),
                              &modules()->Management(), &modules()->Collection(), dialogParent());
  });
  FModule.SetHandler(QStringLiteral("TagEditorAction"), [this] { TagEditorAction(); });
  FModule.SetHandler(QStringLiteral("FileListTaggerAction"), [this] { SpreadsheetTagEditorAction(); });
  // The information browser's album: its tracks, found or not, in disc and track order.
  FModule.SetHandler(QStringLiteral("TagEditorMIBAction"), [this] {
    TToolFileList files;
    if (actionAlbumFilesToEdit(files))
      editInTagEditor(files);
  });
  FModule.SetHandler(QStringLiteral("FileListTaggerMIBAction"), [this] {
    TToolFileList files;
    if (actionAlbumFilesToEdit(files))
      editInSpreadsheet(files);
  });
  FModule.SetHandler(QStringLiteral("actProperties"), [this] { PropertiesAction(); });
  // The handler captures a reference to a row of the constant table, not to the loop variable, so
  // it stays valid after Connect returns.
  for (const TBuiltInScript &script : kBuiltInScripts)
    FModule.SetHandler(QLatin1String(script.Action),
                       [this, &script] { RunBuiltInActionScript(QString::fromLatin1(script.Resource).toLower()); });
  FScriptMenu = std::make_unique<QMenu>(QStringLiteral("Action Scripts"));
  FScriptMenu->setObjectName(QStringLiteral("ActionScriptMenu"));
  FScriptMenu->menuAction()->setObjectName(QStringLiteral("ActionScriptMenuAction"));
  // Refilled before each opening, so scripts saved meanwhile appear. The direct call below gives
  // the menu its entries before it is first opened.
  QObject::connect(FScriptMenu.get(), &QMenu::aboutToShow, FScriptMenu.get(), [this] { FillActionScriptMenu(); });
  FillActionScriptMenu();
}

// Refreshes the script list before reading it, then rebuilds the menu from nothing. The "Adjust
// Tags" command belongs to the module, so clearing the menu does not delete it.
void TTagEditorActions::FillActionScriptMenu()
{
  GetActionManager().Refresh();
  FScriptMenu->clear();
  FScriptMenu->addAction(FModule.FindAction(QStringLiteral("AdjustTagsAction")));
  FScriptMenu->addSeparator();
  const TActionManager &scripts = GetActionManager();
  for (int i = 0; i < scripts.GetCount(); ++i) {
    const TActionManagerItem item = scripts.GetItem(i);
    QAction *entry = FScriptMenu->addAction(QString(item.Caption).replace(QLatin1Char('&'), QStringLiteral("&&")));
    // The name carries the position in the list, counted from 0: the third script's entry is
    // "ActionScriptItem2".
    entry->setObjectName(QStringLiteral("ActionScriptItem%1").arg(i));
    entry->setToolTip(item.FileName);
    // The path is captured rather than the index, because after a later Refresh the same index
    // could mean another script.
    QObject::connect(entry, &QAction::triggered, FScriptMenu.get(),
                     [this, file = item.FileName] { RunActionScriptItem(file); });
  }
}

// Writes the script to a file, so that it can run the same way as a saved one. True means that the
// script was found and written and then handed on, not that it changed any file.
bool TTagEditorActions::RunBuiltInActionScript(const QString &ResourceName)
{
  if (!FModule.CheckPartyModeAccess() || !L2Global())
    return false;
  const TBuiltInScript *script = findScript(ResourceName);
  if (!script)
    return false;
  // The temporary folder is the program's own (mode 0700): the fixed name cannot be taken over.
  const QString file = L2Global()->GetTempFolder() + QStringLiteral("~acm.xml");
  // The text is fetched under the table's spelling, since ResourceName may differ in case.
  if (!LumoraFileOps::ReplaceFileContents(file, BuiltinActionScriptText(QLatin1String(script->Resource)))) {
    LogMessage(QStringLiteral("Writing %1 failed").arg(file), llError);
    MessageDlg(QStringLiteral("The action script %1 could not be written.").arg(file), mtError, mbOK);
    return false;
  }
  // Set after the write has succeeded, so a failed write leaves the previous script in place.
  FActionScriptFile = file;
  if (QAction *run = FModule.FindAction(QStringLiteral("ExecActionScriptAction")))
    run->trigger();
  return true;
}

// Runs whatever FActionScriptFile names, so the path has to be set before the command is
// triggered. It is not cleared afterwards: triggering the command again repeats the last script.
void TTagEditorActions::ExecActionScriptAction()
{
  if (!FModule.CheckPartyModeAccess() || !L2Global())
    return;
  // Tested before the script is loaded, so a running job costs the user no more than the message.
  if (L2Global()->IsJobRunning(true, false, false, false, false)) {
    showInformation(texts().GetActionDMString(adJobRunning));
    return;
  }
  std::unique_ptr<IActionScriptRunner> runner = makeRunner();
  if (!runner || !L2Global()->EnsureFilesSelected(true, true, true, true))
    return;
  runner->LoadFromFile(FActionScriptFile);
  const QStringList files = FModule.GetSelectedFiles(true);
  if (files.isEmpty())
    return;
  // The rows the script's steps read back and the albums regrouped after them reach the views once.
  TChangeBatch batch;
  // The names travel as one text, as in "a.mp3\r\nb.mp3". The regrouping must come second, because
  // it goes by what the script has just changed.
  runner->ExecuteOnFiles(files.join(QStringLiteral("\r\n")));
  if (modules())
    modules()->AlbumDetailUpdate().RegroupAlbums(files, true);
}

void TTagEditorActions::AdjustTagsAction()
{
  if (!FModule.CheckPartyModeAccess())
    return;
  QString script;
  // Both tests count: the dialog can be accepted without naming a script, and then nothing is run.
  if (TTagAdjustForm::Execute(script, dialogParent()) == mrOk && !script.isEmpty()) {
    FActionScriptFile = script;
    if (QAction *run = FModule.FindAction(QStringLiteral("ExecActionScriptAction")))
      run->trigger();
  }
  // Saving in the dialog may have changed the list of saved scripts.
  fireBrowserEvent(evScriptsChanged);
}

void TTagEditorActions::RunActionScriptItem(const QString &ScriptFile)
{
  if (!FModule.CheckPartyModeAccess() || !L2Global())
    return;
  // Asks about files being added, a different job from the one ExecActionScriptAction tests for;
  // the triggered command makes its own test afterwards.
  if (L2Global()->IsJobRunning(false, true, false, false, false)) {
    showInformation(texts().GetActionDMString(adFilesBeingAdded));
    return;
  }
  FActionScriptFile = ScriptFile;
  if (QAction *run = FModule.FindAction(QStringLiteral("ExecActionScriptAction")))
    run->trigger();
}

void TTagEditorActions::TagExaminerAction()
{
  if (!FModule.CheckPartyModeAccess())
    return;
  // A view that handles the command itself ends it here; the selection is examined only when the
  // browser's track list is in charge.
  if (FModule.DispatchToActiveView("TagExaminerAction", "TagExaminerAction", nullptr) !=
      TActionDataModule::dtBrowserContainer)
    return;
  const QStringList files = FModule.GetSelectedFiles(false);
  if (files.isEmpty())
    return;
  // The examiner takes up to two files. value(1) gives an empty name when just one is selected,
  // where at(1) would read past the end.
  TTagExaminerForm::Execute(files.at(0), files.value(1));
}

// The common gate before tags are edited. After true, L2Global() and modules() are known to exist,
// and the callers in this class use them without a further test.
bool TTagEditorActions::mayEditTags()
{
  if (!FModule.CheckPartyModeAccess() || !L2Global() || !modules())
    return false;
  if (L2Global()->IsJobRunning(false, true, false, false, false)) {
    showInformation(texts().GetActionDMString(adFilesBeingAdded));
    return false;
  }
  return true;
}

// False covers a refusal as well as an empty selection, so the editors are not opened on an empty
// list.
bool TTagEditorActions::selectedFilesToEdit(TToolFileList &Files)
{
  if (!mayEditTags() || !L2Global()->EnsureFilesSelected(true, true, true, true))
    return false;
  TVXAContainer *container = FModule.GetBrowserContainer();
  if (!container)
    return false;
  container->GetSelectedToolFiles(Files, false);
  return Files.GetCount() > 0;
}

bool TTagEditorActions::actionAlbumFilesToEdit(TToolFileList &Files)
{
  bool ok = false;
  // The album id is kept as text: "12" gives 12, while an empty or non-numeric text leaves ok
  // false. Negative ids are refused too.
  const int album = session().ActionAlbumID().toInt(&ok);
  if (!ok || album < 0 || !mayEditTags() || !modules())
    return false;
  QStringList names;
  QList<int> ids;
  modules()->Management().GetAlbumTracks(album, names, &ids, false);
  // Names and ids belong together by position. If there are fewer ids than names, the rest get -1
  // instead of a read past the end: three names with two ids give the third -1.
  for (int i = 0; i < names.size(); ++i)
    Files.AddFile(names.at(i), i < ids.size() ? ids.at(i) : -1, false);
  return Files.GetCount() > 0;
}

// True means the command has been dealt with, even if mayEditTags refused it. Otherwise the caller
// would go on to the track list's selection and could show the refusal twice.
bool TTagEditorActions::handledByThumbnails(const char *Action)
{
  // The thumbnail view hands over the files of its selected albums.
  if (!FModule.IsThumbnailViewActive() || FModule.IsFileBrowserActive())
    return false;
  if (mayEditTags())
    FModule.DispatchToActiveView(nullptr, nullptr, Action);
  return true;
}

void TTagEditorActions::TagEditorAction()
{
  if (handledByThumbnails("InternalTagEditorAction"))
    return;
  TToolFileList files;
  if (selectedFilesToEdit(files))
    editInTagEditor(files);
}

void TTagEditorActions::SpreadsheetTagEditorAction()
{
  if (handledByThumbnails("InternalTagEditorSmAction"))
    return;
  TToolFileList files;
  if (selectedFilesToEdit(files))
    editInSpreadsheet(files);
}

void TTagEditorActions::FlushQuickEdits()
{
  // The cache writes a failure of the regrouping into the journal itself.
  GetQuickTagEditorCache().Flush();
}

// The selection is noted before the flush and restored after it, by track id rather than by row,
// since flushing can change the rows. Without pending edits the list is not touched.
void TTagEditorActions::refreshQuickEditedRows()
{
  if (!GetQuickTagEditorCache().HasFiles())
    return;
  TVXAContainer *container = FModule.GetBrowserContainer();
  TIntegerList selected;
  if (container)
    container->GetSelectedDetailIDs(selected);
  FlushQuickEdits();
  if (container)
    container->SelectByDetailIDs(selected);
}

// The order matters: pending quick edits are written, the running writer finishes, and only then
// are the files read into the grid. The window's links to the program are set before LoadFiles,
// and the writer gets its jobs after the window has closed.
void TTagEditorActions::editInSpreadsheet(const TToolFileList &Files)
{
  refreshQuickEditedRows();
  TTagWriteBackActions &writeBack = FModule.TagWriteBack();
  // The rows show the files as they are now: a writer still at work finishes first.
  writeBack.WaitForRunningWriter();
  TFileListTaggerForm form(dialogParent());
  for (int i = 0; i < Files.GetCount(); ++i)
    form.AddFile(Files.GetFileName(i), Files.GetDatabaseID(i));
  form.Frame()->Files().SetCollection(&modules()->Management(), &modules()->AlbumDetailUpdate());
  // Hands the grid a pair of calls to hold the tag writer and let it go on; each suspend needs its
  // matching resume.
  form.Frame()->Files().SetTagWriterPause([&writeBack] { writeBack.SuspendTagThread(); },
                                          [&writeBack] { writeBack.ResumeTagThread(); });
  if (TToolLauncherActions::ToolWindows().ShowOptions)
    form.SetOptionsWindow([this](int Page) { return FModule.ToolLaunchers().ShowOptions(Page); });
  // "Download" asks the information plug-ins when there are any.
  if (TPluginController &plugins = modules()->Plugins(); plugins.GetPluginCount() > 0)
    form.SetDownloadLookups(
        {[&plugins, &form](const QString &Artist, const QString &Album, const TTrackInputInformation &Input) {
           TPluginQueryInput input;
           input.Artist = Artist;
           input.Album = Album;
           input.TrackInput = Input;
           // A new result for each lookup, so a query without an answer cannot return the text of
           // an earlier one.
           TPluginQueryResults results;
           TPluginQueryExForm::ExecuteOne(plugins, qkTracks, input, results, &form);
           return results.Track.Text;
         },
         [&plugins, &form] {
           TPluginQueryResults results;
           TPluginQueryExForm::ExecuteOne(plugins, qkAudioCD, {}, results, &form);
           return results.AudioCD.Text;
         }});
  if (!form.LoadFiles())
    return;
  {
    // What the grid applies, and the subtracks saved from it, reach the views once it closes.
    TChangeBatch batch;
    // Leaving early also ends the batch. After success the block closes before the tag writer is
    // started below.
    if (form.exec() != QDialog::Accepted || !form.ApplyTags())
      return;
  }
  // The grid's own list is assigned, not the Files passed in. The count is tested afterwards, so
  // the writer is not started for an empty job list.
  writeBack.TagJobList().Assign(form.Files(), true);
  if (writeBack.TagJobList().GetCount() > 0)
    writeBack.StartTagUpdate();
}

// The result tells whether the name is that of a supported audio file, not whether it was edited:
// true also comes back when mayEditTags refuses.
bool TTagEditorActions::EditFileInTagEditor(const QString &FileName, qint32 DatabaseID)
{
  if (!isNamedAudioFile(FileName))
    return false;
  if (!mayEditTags())
    return true;
  TToolFileList files;
  files.AddFile(FileName, DatabaseID, false);
  editInTagEditor(files);
  return true;
}

// Answers like EditFileInTagEditor: false is kept for names that are not supported audio files.
bool TTagEditorActions::EditFileInSpreadsheet(const QString &FileName, qint32 DatabaseID)
{
  if (!isNamedAudioFile(FileName))
    return false;
  if (!mayEditTags())
    return true;
  TToolFileList files;
  files.AddFile(FileName, DatabaseID, false);
  editInSpreadsheet(files);
  return true;
}

bool TTagEditorActions::ExamineFile(const QString &FileName)
{
  if (!isNamedAudioFile(FileName))
    return false;
  // Asks for party mode access alone, not mayEditTags, so a file can be examined while others are
  // being added.
  if (FModule.CheckPartyModeAccess())
    TTagExaminerForm::Execute(FileName);
  return true;
}

// The same Files list goes to the dialog and afterwards to the job list, so it has to outlive the
// dialog. What happens after closing depends on Finished() and HasChanges().
void TTagEditorActions::editInTagEditor(TToolFileList &Files)
{
  refreshQuickEditedRows();
  TTagWriteBackActions &writeBack = FModule.TagWriteBack();
  // The dialog reads the files as they are now: a writer still at work finishes first.
  writeBack.WaitForRunningWriter();
  TTagEditorWizardDialog dialog(Files, &modules()->Management(), &modules()->AlbumDetailUpdate(), dialogParent());
  // The lyrics' time stamps are the position of what plays.
  dialog.TextFiles().SetTimeStampSource([] {
    // The player is looked up at each request instead of being captured, so a missing one gives an
    // empty time stamp. Casting a null pointer yields null, which the next line covers.
    auto *player = dynamic_cast<TAbstractPlayer *>(L2Global() ? L2Global()->GetPlayer() : nullptr);
    return player ? player->GetPositionTimeStamp() : QString();
  });
  // An album without picture takes the one its edited file carries.
  dialog.SetAlbumPictureSetter([](TAdoConnection &Connection, const QString &PictureFile, int AlbumID) {
    return modules() && modules()->AlbumView().SetAlbumPictureFromFile(Connection, PictureFile, AlbumID, true);
  });
  dialog.Lookups().SetCollection(&modules()->Collection());
  dialog.Playback().SetPlayerSkipActions(FModule.FindAction(QStringLiteral("RewindAction")),
                                         FModule.FindAction(QStringLiteral("ForwardAction")));
  if (TToolLauncherActions::ToolWindows().ShowOptions)
    dialog.SetOptionsWindow([this](int Page) { return FModule.ToolLaunchers().ShowOptions(Page); });
  // "Download..." asks the information plug-ins when there are any.
  if (TPluginController &plugins = modules()->Plugins(); plugins.GetPluginCount() > 0) {
    TTagEditorLookups::TInformationLookups lookups;
    lookups.Album = [&plugins, &dialog](const QString &Artist, const QString &Album, int AlbumID,
                                        QString &PictureFile) {
      TPluginQueryInput input;
      input.Artist = Artist;
      input.Album = Album;
      input.AlbumID = AlbumID;
      TPluginQueryResults results;
      TPluginQueryExForm::ExecuteOne(plugins, qkAlbum, input, results, &dialog);
      // Assigned even when nothing was found, so the caller's variable is then emptied; the
      // returned bool tells the two cases apart.
      PictureFile = results.Album.PictureFile;
      return !PictureFile.isEmpty();
    };
    lookups.Artist = [&plugins, &dialog](const QString &Artist, QString &PictureFile, QString &Biography) {
      TPluginQueryInput input;
      input.Artist = Artist;
      TPluginQueryResults results;
      TPluginQueryExForm::ExecuteOne(plugins, qkArtist, input, results, &dialog);
      PictureFile = results.Artist.PictureFile;
      Biography = results.Artist.Biography;
      // Either part counts as a find: a biography without a picture still gives true.
      return !PictureFile.isEmpty() || !Biography.isEmpty();
    };
    lookups.Lyrics = [&plugins, &dialog](const QString &Artist, const QString &Title, int DetailID, QString &Lyrics) {
      TPluginQueryInput input;
      input.Artist = Artist;
      input.Title = Title;
      input.DetailID = DetailID;
      TPluginQueryResults results;
      TPluginQueryExForm::ExecuteOne(plugins, qkLyrics, input, results, &dialog);
      Lyrics = results.Lyrics.Lyrics;
      return !Lyrics.isEmpty();
    };
    // The files' tracks, or the tracks of the audio CD the files are on.
    lookups.Tracks = [&plugins, &dialog](const QString &Artist, const QString &Album,
                                         const TTrackInputInformation &Input, QString &ResultXml) {
      TPluginQueryInput input;
      input.Artist = Artist;
      input.Album = Album;
      input.TrackInput = Input;
      TPluginAllowedKinds allowed;
      // One query may be answered by either kind. ChosenKind then tells which of the two results
      // holds the text, and only that one is read.
      allowed.TrackInformation = allowed.AudioCD = true;
      TPluginQueryResults results;
      if (!TPluginQueryExForm::ExecuteQuery(TPluginQueryHost::Of(plugins), allowed, input, results, &dialog))
        return false;
      ResultXml = results.ChosenKind == qkAudioCD ? results.AudioCD.Text : results.Track.Text;
      return true;
    };
    dialog.Lookups().SetInformationLookups(std::move(lookups));
  }
  // A writer started meanwhile waits between two files while Finish rewrites the rows.
  dialog.SetTagWriterPause([&writeBack] { writeBack.SuspendTagThread(); },
                           [&writeBack] { writeBack.ResumeTagThread(); });
  // The return value is not needed, as the dialog is asked for its state below. The earlier track
  // is resumed in either case, finished or cancelled.
  dialog.exec();
  // "Auto play files" played the files edited: what played before plays again.
  if (!dialog.Playback().PreviousTrack().isEmpty())
    if (auto *player = dynamic_cast<TAbstractPlayer *>(L2Global()->GetPlayer()))
      player->Play(dialog.Playback().PreviousTrack());
  // Cancelling adds no jobs but takes up the waiting ones, unless a writer is already at work on
  // them. Finishing without changes starts nothing.
  if (!dialog.Finished()) {
    // The jobs deferred before (busy or playing files) are taken up again.
    if (!writeBack.WriterRunning())
      writeBack.RestartTagUpdate();
    return;
  }
  if (!dialog.HasChanges())
    return;
  writeBack.TagJobList().Assign(Files, true);
  if (writeBack.TagJobList().GetCount() > 0)
    writeBack.StartTagUpdate();
}

void TTagEditorActions::PropertiesAction()
{
  if (!FModule.CheckPartyModeAccess())
    return;
  if (FModule.DispatchToActiveView("PropertiesAction", "PropertiesAction", nullptr) !=
      TActionDataModule::dtBrowserContainer)
    return;
  const TInfoStruct *track = FModule.GetFocusedTrackItem();
  TVXAContainer *container = FModule.GetBrowserContainer();
  // Focus alone is not enough: there must also be a selected row, otherwise the message appears.
  if (!track || !container || !container->GetFirstSelectedNode()) {
    showInformation(texts().GetActionDMString(adNoTrackSelected));
    return;
  }
  // Qt accepts the forward slash on each platform: "/music/album" and "01.mp3" give
  // "/music/album/01.mp3". If that file is not on disk, no window opens.
  const QString file = track->Text(itPath) + QLatin1Char('/') + track->Text(itFileName);
  if (QFileInfo::exists(file))
    TFilePropertiesForm::Execute(file, modules() ? &modules()->Collection() : nullptr);
}
