/*
 * Runs the two long database jobs, adding files and synchronising folders, and starts the writing
 * of tags from the database. A command first passes the party-mode and running-job checks, then
 * gathers folders, and for adding scans them for new files before a worker thread takes over.
 * Starting a job enters it in the job list and sets up the status bar and, if wanted, a modal
 * progress window; the queued end of the thread brings control back to the main thread, where all
 * of that is undone. A synchronisation that found new files makes an adding job from its own
 * results and starts it the same way. A job pointer that is set means that job is not yet wound
 * up, so code that has let events run must test it again.
 */
#include "shell/actions/AddSyncActionsUnit.h"

#include "browser/album/AlbumViewDataModuleUnit.h"
#include "core/text/FormatUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/text/L2TranslationUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/app/ChangeAnnouncementsUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/files/RecursiveScanUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/files/ToolFileListUnit.h"
#include "database/adding/AddFilesThreadManagerUnit.h"
#include "database/adding/FileAddThreadUnit.h"
#include "database/adding/SynchronizeFilesThreadManagerUnit.h"
#include "database/collection/DataModuleLumora.h"
#include "database/management/ManagementDataModuleUnit.h"
#include "database/system/StandardDatabaseDataModuleUnit.h"
#include "management/adding/AddFilesDialogFormUnit.h"
#include "management/adding/SynchronizeFilesFormUnit.h"
#include "platform/AdoConnection.h"
#include "platform/AdoDataSet.h"
#include "platform/MessageBoxService.h"
#include "shell/ProgramModulesUnit.h"
#include "shell/actions/ActionDataModuleUnit.h"
#include "shell/actions/ActionHelpersUnit.h"
#include "shell/actions/TagWriteBackActionsUnit.h"
#include "tagtools/DBToTagFormUnit.h"
#include "ui/progress/JobListUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"
#include "ui/progress/ProgressFormsUnit.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QHash>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>

#include <functional>
#include <optional>

using namespace ActionHelpers;

namespace {

enum : int { imgAdding = 48, imgSynchronising = 203 };

// The path becomes absolute and clean and ends in one slash. The root folder already ends in one,
// so it gets no second.
QString withSlash(const QString &Path)
{
  const QString clean = QDir::cleanPath(QDir(Path).absolutePath());
  return clean.endsWith(QLatin1Char('/')) ? clean : clean + QLatin1Char('/');
}

// The closing slashes make the comparison stop at folder borders: /music/rock is below /music, but
// /music2 is not, although its text starts the same. A folder counts as being at itself, and case
// is ignored.
bool isAtOrBelow(const QString &Path, const QString &Root)
{
  return withSlash(Path).startsWith(withSlash(Root), Qt::CaseInsensitive);
}

// The status text of a step of the adding job.
QString addStepText(const TAddFilesProgress &Values, bool ChunkMode)
{
  const int item = Values.Position, count = Values.MaxPosition;
  switch (Values.Phase) {
  case TAddFilesProgress::phAddingRows:
    return ChunkMode ? Format(texts().GetActionDMString(25), {item, count, Values.FileCount})
                     : Format(texts().GetActionDMString(26), {item, count});
  case TAddFilesProgress::phAlbums: return texts().GetActionDMString(27);
  case TAddFilesProgress::phMatchingPictures:
    // While both numbers are still 0 there is nothing to count, so the text without numbers is
    // shown.
    return item != 0 || count != 0 ? Format(texts().GetActionDMString(30), {item, count})
                                   : texts().GetActionDMString(29);
  case TAddFilesProgress::phStoringPictures: return Format(texts().GetActionDMString(31), {item, count});
  case TAddFilesProgress::phAlbumSummaries: return Format(texts().GetActionDMString(28), {item, count});
  case TAddFilesProgress::phArtistsAndGenres: return texts().GetActionDMString(46);
  case TAddFilesProgress::phCommitting: return texts().GetActionDMString(47);
  default: return QString();
  }
}

// The status text and the step caption of a synchronisation step: texts 37 to 41 and 54, 55;
// captions 49 to 53 and 56, 57.
QString syncStepText(const TSynchronizeProgress &Values)
{
  if (Values.Phase >= 1 && Values.Phase <= 5)
    return Format(texts().GetActionDMString(36 + Values.Phase), {Values.Position, Values.MaxPosition});
  if (Values.Phase == 6)
    return texts().GetActionDMString(54);
  if (Values.Phase == 7)
    return texts().GetActionDMString(55);
  return QString();
}

QString syncStepCaption(const TSynchronizeProgress &Values)
{
  // Phases 1 to 5 are offset by 48, so phase 3 gives caption 51 and, in syncStepText, text 39. An
  // unknown phase keeps caption 49 but gets an empty status text. Step counts from 0, so the first
  // of five steps is passed on as 1 and 5; the step that finds new files also passes their number.
  int number = 49;
  if (Values.Phase >= 1 && Values.Phase <= 5)
    number = 48 + Values.Phase;
  else if (Values.Phase == 6)
    number = 56;
  else if (Values.Phase == 7)
    number = 57;
  const QString caption = texts().GetActionDMString(number);
  if (Values.Phase == TSynchronizeProgress::phFindNew)
    return Format(caption, {Values.Step + 1, Values.StepCount, Values.NewFileCount});
  return Format(caption, {Values.Step + 1, Values.StepCount});
}

// The adding job's options from the settings; pictures become thumbnails as the album browser makes them.
TAddFilesOptions addOptions()
{
  TAddFilesOptions options;
  options.ChunkMode = settings().GetAddToDBChunkMode();
  options.LookForTagPictures = settings().GetADBWLookForAPIC();
  options.StartupLogging = settings().GetLogStartup();
  // The job makes the thumbnails on threads of its own: only a picture's message comes back here.
  ILumoraDataModules *current = ILumoraDataModules::Get();
  // Read here and captured by value, so the job's threads need not reach for the data modules to
  // learn it. Without data modules the quality is 40.
  const int quality = current ? current->AlbumView().Quality() : 40;
  options.OnThumbnail = [quality](const QString &PictureFile) {
    QString problem;
    QByteArray stream = TAlbumViewDataModule::ThumbnailOf(PictureFile, quality, &problem);
    if (!problem.isEmpty())
      QMetaObject::invokeMethod(
          QCoreApplication::instance(),
          [problem] {
            // The modules are asked for again when the queued call runs, because the main window
            // may have gone since the picture was read. The message is then dropped.
            if (ILumoraDataModules *now = ILumoraDataModules::Get())
              now->AlbumView().ReportPictureProblem(problem);
          },
          Qt::QueuedConnection);
    return stream;
  };
  return options;
}

QStringList collectPictures(const QStringList &Folders)
{
  QStringList pictures;
  TRecursiveScan scan;
  for (const QString &folder : Folders) {
    scan.Files.clear();
    scan.ScanFolder(folder, TFileAddThread::PictureMasks);
    pictures << scan.Files;
  }
  // Folders that overlap find the same picture more than once; the job gets it once.
  pictures.removeDuplicates();
  return pictures;
}

// The pictures that lie in one of Folders or below it, as collectPictures(Folders) finds them.
QStringList picturesAtOrBelow(const QStringList &Pictures, const QSet<QString> &Folders)
{
  // Each picture's folder is looked up in the set, then its parent, and so on upwards. With /m/a
  // in the set, /m/a/scans/x.jpg is tried as /m/a/scans, then kept at /m/a. The cost follows the
  // depth of the path and not the number of folders, which can be thousands. The comparison is
  // exact, so both sides must come from QFileInfo::absolutePath, as they do in
  // AddFoldersToDatabase.
  QStringList kept;
  for (const QString &picture : Pictures) {
    QString folder = QFileInfo(picture).absolutePath();
    for (;;) {
      if (Folders.contains(folder)) {
        kept << picture;
        break;
      }
      const qsizetype slash = folder.lastIndexOf(QLatin1Char('/'));
      if (slash <= 0)
        break;
      folder.truncate(slash);
    }
  }
  kept.removeDuplicates();
  return kept;
}

} // namespace

// The adding job's reports, on the main thread; the job waits only for the last.
class TAddSyncActions::TProgressReceiver : public IAddFilesProgress
{
public:
  explicit TProgressReceiver(TAddSyncActions &Owner) : FOwner(Owner) {}
  void SetProgress(const TAddFilesProgress &Values) override { FOwner.onAddFilesManagerProgress(Values); }
  void Finished(const TAddFilesResult &Result) override
  {
    FHeadless.Finished(Result);
    // The owner keeps a copy because onAddFilesDone destroys this receiver before it reads the
    // errors.
    FOwner.FLastResult = std::make_unique<TAddFilesResult>(Result);
  }
  // The window and the status bar only show the values; a stop goes through the job's pause.
  bool WaitsForEachPhase() const override { return false; }

private:
  TAddSyncActions &FOwner;
  THeadlessAddFilesProgress FHeadless;
};

TAddSyncActions::TAddSyncActions(TActionDataModule &Module, QObject *Owner) : QObject(Owner), FModule(Module) {}

// The threads must have ended before the members they report to are destroyed.
TAddSyncActions::~TAddSyncActions() { EndJobs(); }

void TAddSyncActions::EndJobs()
{
  // Neither job may report into a module that is gone.
  if (FSyncJob) {
    FSyncJob->disconnect(this);
    // The stop is requested before the pause is lifted, so a paused job wakes up to find it.
    // Without Resume a paused job would never end and the wait below would hang.
    FSyncJob->Terminate();
    FSyncJob->PauseControl().Resume();
    FSyncJob->wait();
  }
  if (FAddJob) {
    FAddJob->disconnect(this);
    FAddJob->Terminate();
    FAddJob->PauseControl().Resume();
    // Its reports wait for this thread: let them through while it ends.
    while (!FAddJob->wait(20))
      QCoreApplication::processEvents();
  }
  FSyncJob.reset();
  FAddJob.reset();
  // The receiver goes last, since the adding job holds a plain pointer to it until it is
  // destroyed.
  FReceiver.reset();
}

void TAddSyncActions::Connect()
{
  // The boundary of the user's action: a database that fails is named, the program goes on.
  const auto guarded = [](const std::function<void()> &Action) {
    // The returned function holds its own copy of Action, because it is called long after Connect
    // has returned.
    return [Action] {
      try {
        Action();
      } catch (const std::exception &Error) {
        LogMessage(QStringLiteral("Adding or synchronising: ") + QString::fromUtf8(Error.what()), llError);
        MessageDlg(QString::fromUtf8(Error.what()), mtError, mbOK);
      }
    };
  };
  FModule.SetHandler(QStringLiteral("AddFilesWizardAction"), guarded([this] { AddFilesWizardAction(); }));
  FModule.SetHandler(QStringLiteral("StopAddThreadAction"), [this] { StopAddThreadAction(); });
  FModule.SetHandler(QStringLiteral("SynchronizeWizardAction"), guarded([this] { SynchronizeWizardAction(); }));
  FModule.SetHandler(QStringLiteral("StopSynchronizeThreadAction"), [this] { StopSynchronizeThreadAction(); });
  FModule.SetHandler(QStringLiteral("WriteTagsFromDatabaseAction"), guarded([this] { WriteTagsFromDatabaseAction(); }));
}

// True means the command must stop, and the user has already been told why. The job list covers
// jobs started elsewhere too; the two pointers cover a thread of this class that has finished but
// is not yet wound up. AutoScanFolders makes the same test itself, since it must stay silent.
bool TAddSyncActions::anyJobRefused() const
{
  if (!L2Global()->IsJobRunning(true, true, true, true, true) && !FAddJob && !FSyncJob)
    return false;
  showInformation(texts().GetActionDMString(3));
  return true;
}

// ============================================================================ adding

void TAddSyncActions::AddFilesWizardAction()
{
  if (!FModule.CheckPartyModeAccess() || !modules())
    return;
  FUnreadableNames = false;
  if (anyJobRefused())
    return;
  TFileVolumeList folders;
  if (!TAddFilesDialogForm::Execute(modules()->Collection(), folders, QString(), QApplication::activeWindow()) ||
      folders.GetCount() == 0)
    return;
  // The saved texts are put back below when nothing is found, and otherwise by
  // InvokeAddFilesThread when the job cannot be made or by onAddFilesDone at its end.
  L2Global()->SaveStatusBarTexts(0);
  TL2Global::ShowStatusText(texts().GetActionDMString(20), 0, imgAdding);
  TFileVolumeList files;
  QStringList pictures, exclusions;
  if (TStandardDatabaseDataModule *system = GetStandardDataModule())
    system->GetPictureExcludeWords(exclusions);
  const bool found = collectFiles(folders, files, &pictures, exclusions);
  LogMessage(QStringLiteral("After file adding"), llInfo);
  FSilentAdd = false;
  if (!found) {
    L2Global()->RestoreStatusBarTexts(0);
    L2Global()->UpdateStatusBarCounts();
    // One reason is given even if several apply: names that could not be read come first, then
    // files already in the collection, and last the general text. Both flags were set by
    // collectFiles just before.
    showInformation(FUnreadableNames ? texts().GetActionDMString(44)
                    : FAlreadyKnown  ? texts().GetActionDMString(2)
                                     : texts().GetActionDMString(33));
    return;
  }
  LogMessage(QStringLiteral("Invoke Add"), llInfo);
  InvokeAddFilesThread(std::move(files), std::move(pictures), false);
}

void TAddSyncActions::AddFilesFromList(const QStringList &List)
{
  if (!FModule.CheckPartyModeAccess() || anyJobRefused())
    return;
  L2Global()->SaveStatusBarTexts(0);
  TL2Global::ShowStatusText(texts().GetActionDMString(20), 0, imgAdding);
  TToolFileList files;
  for (const QString &entry : List)
    files.AddFile(entry, -1, false);
  AddFoldersToDatabase(files, QString(), true, -1);
}

// Adds the files of the given folders without the add dialog. PictureFolders holds one folder per
// line; when it is empty, the pictures are taken from the scan of the new files. VolumeMode is the
// volume for folders that match no known root, with -1 leaving the choice to the collection.
void TAddSyncActions::AddFoldersToDatabase(const TToolFileList &Files, const QString &PictureFolders, bool HideButtons,
                                           int VolumeMode)
{
  if (!FModule.CheckPartyModeAccess() || !modules())
    return;
  TFileVolumeList folders;
  try {
    collectFolderVolumes(Files, VolumeMode, folders);
  } catch (const std::exception &Error) {
    LogMessage(QStringLiteral("Adding files: ") + QString::fromUtf8(Error.what()), llError);
    MessageDlg(QString::fromUtf8(Error.what()), mtError, mbOK);
    return;
  }
  // No message here: collectFolderVolumes has already shown one.
  if (folders.GetCount() == 0)
    return;
  TFileVolumeList files;
  // Without folders of its own the pictures are looked for where the new files lie: the scan
  // lists the pictures it passes, and a second walk of a large tree cost as much as the scan.
  const bool picturesFromScan = PictureFolders.isEmpty();
  QStringList scannedPictures;
  if (!collectFiles(folders, files, picturesFromScan ? &scannedPictures : nullptr, {})) {
    showInformation(texts().GetActionDMString(2));
    return;
  }
  // Each volume learns the folders it now holds. The files of a folder follow one another, and a
  // large collection has thousands of folders: each is looked at once.
  QMap<int, QStringList> volumeFolders;
  QHash<int, QSet<QString>> known;
  QString lastFolder;
  int lastVolume = -1;
  for (int i = 0; i < files.GetCount(); ++i) {
    const TFileVolumeItem &item = files.GetItem(i);
    // This cheap cut of the text decides whether the folder changed since the last file; only then
    // is QFileInfo asked. For /m/a/1.mp3 followed by /m/a/2.mp3 on one volume the second is
    // skipped at once. A path without a slash gives -1, which is raised to 0 and yields an empty
    // folder.
    const QStringView raw =
        QStringView(item.Path).left(std::max<qsizetype>(0, item.Path.lastIndexOf(QLatin1Char('/'))));
    if (item.VolumeID == lastVolume && raw == lastFolder)
      continue;
    lastVolume = item.VolumeID;
    lastFolder = raw.toString();
    const QString folder = QFileInfo(item.Path).absolutePath();
    // The skip above sees only neighbours. This set catches a folder that turns up again later, so
    // each is listed once per volume.
    if (QSet<QString> &seen = known[item.VolumeID]; !seen.contains(folder)) {
      seen.insert(folder);
      volumeFolders[item.VolumeID] << folder;
    }
  }
  for (auto it = volumeFolders.cbegin(); it != volumeFolders.cend(); ++it) {
    QStringList sorted = it.value();
    sorted.sort();
    // Only volumes that received new files are written, and this happens before the job starts,
    // while the file list is still here; the calls below move it away.
    modules()->Collection().SetVolumePaths(sorted.join(QLatin1Char('\n')), it.key());
  }
  if (picturesFromScan) {
    QSet<QString> newFileFolders;
    // The folders of all volumes are joined, because a picture is matched by its folder alone,
    // whatever volume it lies on.
    for (const QSet<QString> &seen : std::as_const(known))
      newFileFolders.unite(seen);
    InvokeAddFilesThread(std::move(files), picturesAtOrBelow(scannedPictures, newFileFolders), HideButtons);
    return;
  }
  InvokeAddFilesThread(std::move(files), collectPictures(PictureFolders.split(QLatin1Char('\n'), Qt::SkipEmptyParts)),
                       HideButtons);
}

// Finds the volume for each entry by comparing it with the volumes' root folders. An entry matches
// a root it lies in, and also a root that lies in it. With volume 1 at /m/a and volume 2 at /m/b,
// /m/a/x goes to volume 1, while /m matches both and is ambiguous. An entry without a match takes
// VolumeMode, or the collection's own choice if that is -1.
void TAddSyncActions::collectFolderVolumes(const TToolFileList &Files, int VolumeMode, TFileVolumeList &Result)
{
  Result.Clear();
  const QList<std::pair<int, QString>> roots = modules()->Collection().GetVolumeRoots();
  QStringList ambiguous;
  for (int i = 0; i < Files.GetCount(); ++i) {
    const QString entry = Files.GetFileName(i);
    QSet<int> matches;
    for (const auto &[volume, root] : roots)
      if (!root.isEmpty() && (isAtOrBelow(entry, root) || isAtOrBelow(root, entry)))
        matches.insert(volume);
    int volume = -1;
    if (matches.size() == 1)
      volume = *matches.cbegin();
    else if (matches.isEmpty())
      volume = VolumeMode != -1 ? VolumeMode : modules()->Collection().GetAddVolumeId();
    if (volume == -1) {
      // An entry that matches several roots, or for which no volume could be chosen, is left out
      // and named in the message below. The others are still added.
      ambiguous << entry;
      continue;
    }
    Result.Add(entry, volume, true);
  }
  if (!ambiguous.isEmpty()) {
    QString text = texts().GetActionDMString(32) + QStringLiteral("\r\r");
    for (const QString &entry : ambiguous)
      text += entry + QStringLiteral("\r");
    MessageDlg(text, mtError, mbOK);
  }
  if (Result.GetCount() == 0)
    showInformation(texts().GetActionDMString(33));
}

bool TAddSyncActions::collectFiles(const TFileVolumeList &Folders, TFileVolumeList &Result, QStringList *Pictures,
                                   const QStringList &Exclusions)
{
  // The scan works on a thread and fills Result and Pictures through references, so neither may be
  // read before it has ended. Files already known are left out, which is why an empty result need
  // not mean empty folders.
  TFileAddThread scan(Folders, modules()->DatabaseSession(), Result, false, Pictures, Exclusions,
                      settings().GetAddFiletypeList());
  TSmallProgressForm working(QApplication::activeWindow());
  working.setObjectName(QStringLiteral("FileAddWaitForm"));
  working.setWindowTitle(QStringLiteral("Working..."));
  working.SetProgress(0, -1, texts().GetActionDMString(20));
  working.StartMarquee(false);
  // The wait window is the context object, so the reports are handled on its thread although the
  // scan sends them from its own.
  connect(&scan, &TFileAddThread::Progress, &working, [&working](TFileAddProgress Values) {
    working.SetProgress(0, -1, Format(texts().GetActionDMString(6), {Values.FoundIndex, Values.FoundCount}));
  });
  scan.start();
  working.WaitFor(scan);
  // WaitFor keeps the window alive during the scan; this wait makes sure the thread has really
  // ended. Destroying a QThread that still runs would abort the program, and the flags below are
  // final only now.
  scan.wait();
  FUnreadableNames = scan.HasSkippedNames();
  FAlreadyKnown = scan.SomeAlreadyKnown();
  if (!scan.ErrorText().isEmpty()) {
    MessageDlg(scan.ErrorText(), mtError, mbOK);
    // A scan that failed counts as having found nothing, even if some files were already listed.
    return false;
  }
  return Result.GetCount() > 0;
}

void TAddSyncActions::InvokeAddFilesThread(TFileVolumeList Files, QStringList PictureFiles, bool HideButtons)
{
  if (!modules())
    return;
  LogMessage(QStringLiteral("InvokeAddFilesThread"), llBegin);
  const TAddFilesOptions options = addOptions();
  // The receiver must exist before the job, which gets a plain pointer to it. Replacing the old
  // one is possible because no adding job runs at this point.
  FReceiver = std::make_unique<TProgressReceiver>(*this);
  std::unique_ptr<TAddFilesManager> job;
  try {
    job = std::make_unique<TAddFilesManager>(std::move(Files), modules()->DatabaseSession(), modules()->Management(),
                                             std::move(PictureFiles), options, FReceiver.get());
  } catch (const std::exception &Error) {
    LogMessage(QStringLiteral("Adding files: ") + QString::fromUtf8(Error.what()), llError);
    MessageDlg(QString::fromUtf8(Error.what()), mtError, mbOK);
    L2Global()->RestoreStatusBarTexts(0);
    FSilentAdd = false;
    return;
  }
  // The progress texts depend on this, and it must match the options the job was made with.
  FChunkMode = options.ChunkMode;
  runAddJob(std::move(job), HideButtons);
  LogMessage(QStringLiteral("InvokeAddFilesThread"), llEnd);
}

// Both ways into adding meet here. The caller has saved the status bar texts and set FChunkMode;
// this method takes over the job, registers it and starts it. What is set up here is taken back in
// onAddFilesDone, so an addition to one needs its counterpart in the other.
void TAddSyncActions::runAddJob(std::unique_ptr<TAddFilesManager> Job, bool HideButtons)
{
  GetJobList().AddJob(jkAddingFiles, QString(), QString());
  const bool window = !FSilentAdd && settings().GetShowAddProgress();
  session().SetAddProgressWindowShown(window);
  if (window) {
    FAddForm = new TAddToDBProgressForm(QApplication::activeWindow());
    FAddForm->SetProgress(0, 0);
    const bool sqlServer = modules() && modules()->DatabaseSession().GetSQLServerDatabase();
    if (sqlServer || HideButtons)
      FAddForm->DisableHiding();
    if (QPushButton *cancel = FAddForm->CancelButton())
      connect(cancel, &QPushButton::clicked, this, &TAddSyncActions::StopAddThreadAction);
  }
  session().SetAddingFiles(true);
  L2Global()->ShowStatusProgress(true);
  L2Global()->SetStatusCancelHandler([this] { StopAddThreadAction(); });
  FAddJob = std::move(Job);
  // Queued, so the wind-up runs from the main thread's event loop and cannot start before this
  // method has reached the modal loop below or returned.
  connect(FAddJob.get(), &QThread::finished, this, &TAddSyncActions::onAddFilesDone, Qt::QueuedConnection);
  LogMessage(QStringLiteral("Create Thread"), llInfo);
  FAddJob->start(QThread::HighPriority);
  if (FAddForm && FAddJob) {
    LogMessage(QStringLiteral("Show modal"), llInfo);
    // The modal loop goes on delivering progress and the end of the job. onAddFilesDone closes the
    // window and clears FAddForm, so the form must not be used after this call.
    FAddForm->exec();
    LogMessage(QStringLiteral("After Show modal"), llInfo);
  }
  // The silent flag holds for one job only; the next one follows the settings again.
  FSilentAdd = false;
}

void TAddSyncActions::onAddFilesManagerProgress(const TAddFilesProgress &Values)
{
  const QString text = addStepText(Values, FChunkMode);
  TL2Global::ShowStatusText(text, 0, imgAdding);
  if (session().AddProgressWindowShown() && FAddForm) {
    FAddForm->CurrentStatusDynamicLabel()->setText(text);
    // A maximum of 0 makes Qt show a busy bar without a percentage, which suits steps that have no
    // count. Negative values are raised to 0 for the same effect.
    FAddForm->ProgressBar()->setMaximum(std::max(0, Values.MaxPosition));
    FAddForm->ProgressBar()->setValue(Values.Position);
    if (QProgressBar *total = FAddForm->TotalProgressBar()) {
      total->setMaximum(std::max(0, Values.FileCount));
      total->setValue(Values.CurrentIndex);
      if (QLabel *file = FAddForm->FFDynamicLabel())
        file->setText(Format(texts().GetActionDMString(26), {Values.CurrentIndex + 1, total->maximum()}));
    }
  }
}

// Winds up the adding job. The pointer test catches a queued call that arrives after EndJobs has
// already removed the job. The adding state is cleared and AddFilesDone emitted only at the very
// end, after the message box, when no job pointer is left.
void TAddSyncActions::onAddFilesDone()
{
  if (!FAddJob)
    return;
  // The finished signal comes shortly before the thread itself has ended, so it is waited for
  // before the job is destroyed.
  FAddJob->wait();
  FAddJob.reset();
  FReceiver.reset();
  if (FAddForm) {
    FAddForm->close();
    FAddForm = nullptr;
  }
  session().SetAddProgressWindowShown(false);
  GetJobList().RemoveJob(jkAddingFiles, QString());
  // The counts saved before the job are those of the collection without its files.
  L2Global()->RestoreStatusBarTexts(0);
  L2Global()->UpdateStatusBarCounts();
  L2Global()->ShowStatusProgress(false);
  L2Global()->SetStatusCancelHandler({});
  if (FLastResult && !FLastResult->Errors.isEmpty()) {
    // Each file with what went wrong, without the journal's codes before it. The box names the
    // first ones; the journal holds every one, and the box says how many more.
    static const QRegularExpression code(QStringLiteral("^Add(?:ToDB|File)Err(?:: Gen:)? \\((.+)\\): "));
    constexpr int kShown = 20;
    QStringList lines = FLastResult->Errors.mid(0, kShown);
    for (QString &line : lines)
      line.replace(code, QStringLiteral("\\1: "));
    // With 25 errors 20 are listed and 5 counted; with 3 the result is -17 and the extra sentence
    // is left out.
    const qsizetype more = FLastResult->Errors.size() - kShown;
    MessageDlg(QStringLiteral("Some files could not be added:\r\r") + lines.join(QLatin1Char('\r')) +
                   (more > 0 ? QStringLiteral("\r\r%1 more %2 could not be added; the journal \"%3\" names them all.")
                                   .arg(more)
                                   .arg(more == 1 ? QStringLiteral("file") : QStringLiteral("files"),
                                        QDir::toNativeSeparators(GetJournalFileName()))
                             : QString()),
               mtWarning, mbOK);
  }
  TL2Global::ShowInfoPopup(texts().GetActionDMString(12), texts().GetActionDMString(13));
  session().SetAddingFiles(false);
  emit AddFilesDone();
}

void TAddSyncActions::StopAddThreadAction()
{
  if (!FAddJob)
    return;
  SuspendAddThread();
  // The job is held while the question is open, but events still run, so it may have been wound up
  // by the time of the answer; hence the second test. The stop is requested while the job still
  // pauses, and ResumeAddThread then lets it go on to see it. It does nothing if the job is gone.
  if (MessageDlg(texts().GetActionDMString(5), mtConfirmation, mbYes | mbNo, mrNo) == mrYes && FAddJob)
    FAddJob->Terminate();
  ResumeAddThread();
}

void TAddSyncActions::SuspendAddThread()
{
  if (FAddJob)
    FAddJob->PauseControl().Pause();
}

void TAddSyncActions::ResumeAddThread()
{
  if (FAddJob)
    FAddJob->PauseControl().Resume();
}

// ============================================================================ synchronising

void TAddSyncActions::SynchronizeWizardAction()
{
  if (!FModule.CheckPartyModeAccess() || !modules() || anyJobRefused())
    return;
  const bool window = settings().GetShowSyncProgress();
  TFileVolumeList folders;
  if (!TSynchronizeFilesForm::Execute(modules()->Collection(), folders, false, false, QApplication::activeWindow()))
    return;
  startSynchronisation(folders, TSynchronizeOptions::FromSettings(settings(), true), window);
}

void TAddSyncActions::SynchronizeFolder(const QString &Folder)
{
  if (!FModule.CheckPartyModeAccess() || !modules() || anyJobRefused())
    return;
  QString folder = QDir::cleanPath(Folder);
  TFileVolumeList folders;
  // The dialog opens with this folder already in the list, so the user confirms or changes it.
  folders.Add(folder, modules()->Collection().GetVolumeIdOfFolder(folder), true);
  if (!TSynchronizeFilesForm::Execute(modules()->Collection(), folders, false, false, QApplication::activeWindow()))
    return;
  startSynchronisation(folders, TSynchronizeOptions::FromSettings(settings(), true), settings().GetShowSyncProgress());
}

void TAddSyncActions::SynchronizeVolume(int VolumeId)
{
  if (!FModule.CheckPartyModeAccess() || !modules() || anyJobRefused())
    return;
  TFileVolumeList folders;
  // Each stored folder is listed by itself.
  for (const QString &folder : modules()->Collection().GetTrackFoldersOfVolume(VolumeId))
    folders.Add(folder, VolumeId, false);
  if (folders.GetCount() == 0)
    return;
  // No dialog is shown here. The flag concerns the adding job that may follow, which gets no
  // window; the window of the synchronisation itself still follows the settings.
  FSilentAdd = true;
  startSynchronisation(folders, TSynchronizeOptions::FromSettings(settings(), true), settings().GetShowSyncProgress());
}

void TAddSyncActions::AutoScanFolders()
{
  if (!FModule.CheckPartyModeAccess() || !modules())
    return;
  // The same test as in anyJobRefused but without its message: the user did not ask for this scan,
  // so it just does not take place.
  if (L2Global()->IsJobRunning(true, true, true, true, true) || FAddJob || FSyncJob)
    return;
  LogMessage(QStringLiteral("TActionDataModule.AutoScanFolders"), llBegin);
  TFileVolumeList folders;
  modules()->Collection().GetAutoSyncPaths(folders);
  LogMessage(folders.GetListText(), llInfo);
  if (folders.GetCount() > 0) {
    FSilentAdd = true;
    startSynchronisation(folders, TSynchronizeOptions::FromSettings(settings(), false), false);
  }
  LogMessage(QStringLiteral("TActionDataModule.AutoScanFolders"), llEnd);
}

// The counterpart of runAddJob for synchronising: registers the job, prepares the status bar and
// starts the thread, with a modal window if wanted. onSynchronizeDone undoes all this. The caller
// must have made sure that no other job runs.
void TAddSyncActions::startSynchronisation(const TFileVolumeList &Folders, const TSynchronizeOptions &Options,
                                           bool WithWindow)
{
  GetJobList().AddJob(jkSynchronizing, QString(), QString());
  L2Global()->SaveStatusBarTexts(0);
  L2Global()->SetStatusCancelHandler([this] { StopSynchronizeThreadAction(); });
  L2Global()->ShowStatusProgress(true);
  FSyncJob = std::make_unique<TSynchronizeFilesManager>(Folders, modules()->Management(), Options);
  // Reports and end are both queued to the main thread, so they arrive in order and the handlers
  // may touch windows.
  connect(FSyncJob.get(), &TSynchronizeFilesManager::Progress, this, &TAddSyncActions::onSynchronizeProgress,
          Qt::QueuedConnection);
  connect(FSyncJob.get(), &QThread::finished, this, &TAddSyncActions::onSynchronizeDone, Qt::QueuedConnection);
  session().SetSyncProgressShown(WithWindow);
  if (WithWindow) {
    FSyncForm = new TSyncProgressForm(QApplication::activeWindow());
    if (QPushButton *cancel = FSyncForm->CancelButton())
      connect(cancel, &QPushButton::clicked, this, &TAddSyncActions::StopSynchronizeThreadAction);
  }
  FSyncJob->start();
  // As with adding, this blocks while events run, and onSynchronizeDone closes the form and clears
  // the pointer.
  if (FSyncForm && FSyncJob)
    FSyncForm->exec();
}

void TAddSyncActions::onSynchronizeProgress(const TSynchronizeProgress &Values)
{
  // Reports sent before the pause wait until the question is answered.
  if (!FSyncJob || FSyncJob->PauseControl().Paused())
    return;
  const QString text = syncStepText(Values);
  TL2Global::ShowStatusText(text, 0, imgSynchronising);
  if (session().SyncProgressShown() && FSyncForm) {
    FSyncForm->CurrentStatusDynamicLabel()->setText(text);
    FSyncForm->ProgressBar()->setMaximum(std::max(0, Values.MaxPosition));
    FSyncForm->ProgressBar()->setValue(Values.Position);
    if (QProgressBar *total = FSyncForm->TotalProgressBar()) {
      total->setMaximum(Values.StepCount);
      // Step is the number of steps already done: in the third of five the bar stands at 2 while
      // the caption counts 3.
      total->setValue(Values.Step);
    }
    if (QLabel *step = FSyncForm->FFDynamicLabel())
      step->setText(syncStepCaption(Values));
  }
}

void TAddSyncActions::onSynchronizeDone()
{
  if (!FSyncJob)
    return;
  // The empty albums removed below belong to this synchronisation: they reach the views with
  // what the job changed (which it announces when it is dropped here without handing its new
  // files on), or with the files the adding job adds.
  std::optional<TChangeBatch> announced(std::in_place);
  FSyncJob->wait();
  // Moving the job into a local clears FSyncJob at once, so stop commands and late reports find
  // nothing to act on. The object itself must live on, since its new files, its summary and the
  // adding job are still taken from it.
  std::unique_ptr<TSynchronizeFilesManager> job = std::move(FSyncJob);
  if (FSyncForm) {
    FSyncForm->close();
    FSyncForm = nullptr;
  }
  session().SetSyncProgressShown(false);
  // Also after a cancel: a job left in the list would refuse every later start.
  GetJobList().RemoveJob(jkSynchronizing, QString());
  L2Global()->RestoreStatusBarTexts(0);
  L2Global()->UpdateStatusBarCounts();
  LogMessage(QStringLiteral("AfterSync: Get new files"), llInfo, true);
  TFileVolumeList newFiles;
  job->GetNewFiles(newFiles);
  LogMessage(QStringLiteral("AfterSync: New files: %1").arg(newFiles.GetCount()), llInfo, true);
  L2Global()->ShowStatusProgress(false);
  L2Global()->SetStatusCancelHandler({});
  const TSynchronizeSummary &summary = job->Summary();
  if (!summary.ErrorText.isEmpty())
    MessageDlg(QStringLiteral("The folders could not be synchronized: ") + summary.ErrorText, mtError, mbOK);
  try {
    // A failure here is only logged: the clean-up is secondary, and the new files should still be
    // added.
    modules()->Management().DeleteEmptyAlbums(false);
  } catch (const std::exception &Error) {
    LogMessage(QStringLiteral("AfterSync: ") + QString::fromUtf8(Error.what()), llError);
  }
  // After a cancel the new files found so far are not added.
  const bool adds = newFiles.GetCount() > 0 && !summary.Terminated;
  if (!adds) {
    // No adding job follows: the views show the run and its clean-up before its end is told.
    job.reset();
    // The order matters: dropping the job makes it announce its changes while the batch is still
    // open, and closing the batch then sends them together with the removed albums.
    announced.reset();
  }
  emit SynchronizeDone();
  if (!adds) {
    FSilentAdd = false;
    return;
  }
  LogMessage(QStringLiteral("AfterSync: Find pictures to add"), llInfo);
  const TAddFilesOptions options = addOptions();
  FReceiver = std::make_unique<TProgressReceiver>(*this);
  LogMessage(QStringLiteral("AfterSync: Invoke add thread"), llInfo);
  std::unique_ptr<TAddFilesManager> adding;
  try {
    adding = job->CreateAddingJob(modules()->DatabaseSession(), options, FReceiver.get());
  } catch (const std::exception &Error) {
    LogMessage(QStringLiteral("AfterSync: ") + QString::fromUtf8(Error.what()), llError);
    MessageDlg(QString::fromUtf8(Error.what()), mtError, mbOK);
  }
  if (!adding) {
    // No adding job could be made. On return the locals go in reverse order of declaration, the
    // job before the batch, so the changes are still announced as above.
    FSilentAdd = false;
    return;
  }
  // When the batch gives up its changes, the adding job becomes responsible for them and tells
  // them together with its own, so the views refresh once.
  if (announced->Discard())
    adding->TakeOverChanges();
  // The new files of a synchronisation join the collection without a window of their own.
  FSilentAdd = true;
  // This path does not go through InvokeAddFilesThread, so the mode for the progress texts and the
  // saved status texts are prepared here. The texts saved for the synchronisation were already
  // restored above.
  FChunkMode = options.ChunkMode;
  L2Global()->SaveStatusBarTexts(0);
  runAddJob(std::move(adding), false);
}

void TAddSyncActions::StopSynchronizeThreadAction()
{
  if (!FSyncJob)
    return;
  FSyncJob->PauseControl().Pause();
  // Works like the stop of the adding job: paused while the question is open, tested again after
  // the answer, and resumed in either case so that it can go on or end.
  if (MessageDlg(texts().GetActionDMString(7), mtConfirmation, mbYes | mbNo, mrNo) == mrYes && FSyncJob)
    FSyncJob->Terminate();
  if (FSyncJob)
    FSyncJob->PauseControl().Resume();
}

void TAddSyncActions::WriteTagsFromDatabaseAction()
{
  if (!FModule.CheckPartyModeAccess() || !modules())
    return;
  // In offline mode the command ends with a message before its dialog opens.
  if (session().OfflineMode()) {
    showInformation(GetMiscString(337));
    return;
  }
  TToolFileList files;
  if (!TDBToTagForm::Execute(modules()->Management(), modules()->Collection().DBEConnection(), files,
                             QApplication::activeWindow()) ||
      files.GetCount() == 0)
    return;
  TTagWriteBackActions &writeBack = FModule.TagWriteBack();
  // The chosen files must be in the write-back's job list before the update starts. From there on
  // that object runs the work, and no job of this class is involved.
  writeBack.TagJobList().Assign(files, true);
  writeBack.StartTagUpdate();
}
