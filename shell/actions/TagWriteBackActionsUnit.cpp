#include "shell/actions/TagWriteBackActionsUnit.h"

#include "core/text/FormatUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "database/collection/DataModuleLumora.h"
#include "database/tagjobs/PendingJobListUnit.h"
#include "database/tagjobs/ThrededTagUpdateManagerUnit.h"
#include "shell/ProgramModulesUnit.h"
#include "shell/actions/ActionHelpersUnit.h"
#include "tagtools/TagSaveErrorFormUnit.h"
#include "tags/TagLibrarySettings.h"
#include "ui/progress/JobListUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"
#include "ui/progress/ProgressFormsUnit.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>

using namespace ActionHelpers;

namespace {

enum : int { imgApplyingTags = 67 };

TTagWriteBackActions::TWriterFactory &writerFactory()
{
  static TTagWriteBackActions::TWriterFactory factory;
  return factory;
}

TThrededTagUpdateManager *makeWriter(const TToolFileList &List, bool OverrideReadOnly)
{
  if (writerFactory())
    return writerFactory()(List, OverrideReadOnly);
  std::optional<TAdoConnectionInfo> connection;
  if (ILumoraDataModules *modules = ILumoraDataModules::Get())
    connection = modules->DatabaseSession().GetConnectionInfo();
  return new TThrededTagUpdateManager(List, true, OverrideReadOnly, connection);
}

} // namespace

void TTagWriteBackActions::SetWriterFactory(TWriterFactory Factory) { writerFactory() = std::move(Factory); }

TTagWriteBackActions::TTagWriteBackActions(QObject *Owner) : QObject(Owner) {}

TTagWriteBackActions::~TTagWriteBackActions() { EndWriter(); }

void TTagWriteBackActions::EndWriter()
{
  if (FWriter) {
    // The program ends: the writer stops after the file it is at, and what it has not written
    // stays in the pending jobs, which the next start finishes. Its progress calls wait for this
    // thread: they are let through while it ends.
    FWriter->disconnect(this);
    FWriter->requestInterruption();
    FWriter->Resume();
    while (!FWriter->wait(20))
      QCoreApplication::processEvents();
    if (FWriter->Stopped())
      LogMessage(QStringLiteral("Tag write-back stopped at file %1 of %2: the rest is written at the next start")
                     .arg(FWriter->CurrentIndex() + 1)
                     .arg(FWriter->TotalCount()),
                 llInfo);
    else if (FWriteBackJobs)
      GetPendingJobList().EndWriteBack(FWriteBackJobs);
    FWriter.reset();
    FWriteBackJobs = 0;
    GetPendingJobList().Flush();
    TLumoraSession::GetSession()->SetApplyingTags(false);
  }
}

void TTagWriteBackActions::SuspendTagThread()
{
  if (FWriter)
    FWriter->Suspend();
}

void TTagWriteBackActions::ResumeTagThread()
{
  if (FWriter)
    FWriter->Resume();
}

QString TTagWriteBackActions::CurrentFileName() const { return FWriter ? FWriter->CurrentFileName() : QString(); }

void TTagWriteBackActions::StartTagUpdateForList(const TToolFileList &List)
{
  FTagJobList.Assign(List, false);
  StartTagUpdate();
}

void TTagWriteBackActions::StartTagUpdate() { startUpdate(std::nullopt); }

void TTagWriteBackActions::StartValueUpdate(const TListValue &Value) { startUpdate(Value); }

void TTagWriteBackActions::startUpdate(const std::optional<TListValue> &Value)
{
  TLumoraSession &current = session();
  if (!current.ThreadedTagging()) {
    current.SetApplyingTags(false);
    L2Global()->RestoreStatusBarTexts(0);
    // Written here, before the program goes on: the jobs kept for them until now go after.
    const quint64 jobs = GetPendingJobList().AddWriteBackJobs(FTagJobList);
    TNonThreadedTagManager::ApplyTagsFromFilelist(FTagJobList, true);
    if (jobs)
      GetPendingJobList().EndWriteBack(jobs);
    FTagJobList.Clear();
    DeleteTagEditorTempFiles();
    FSuppressTagProgress = false;
    return;
  }
  if (current.ApplyingTags() || FWriter) {
    // The running writer clears the list when it ends: the new changes are kept aside.
    TToolFileList waiting;
    waiting.Assign(FTagJobList, false);
    WaitForRunningWriter();
    FTagJobList.Assign(waiting, false);
  }
  FListValue = Value;
  if (current.OfflineMode() || FTagJobList.GetCount() == 0) {
    FSuppressTagProgress = false;
    return;
  }
  L2Global()->SaveStatusBarTexts(0);
  for (int i = 0; i < FTagJobList.GetCount(); ++i)
    GetJobList().AddJob(jkTagging, FTagJobList.GetFileName(i), QString());
  const bool window = L2Global()->Settings().GetShowTagProgress() && !FSuppressTagProgress && !CompactPlayerMode();
  current.SetTagProgressWindowShown(window);
  startWriter(window);
  if (FProgressForm && FWriter)
    FProgressForm->exec();
  FSuppressTagProgress = false;
}

void TTagWriteBackActions::RestartTagUpdate()
{
  if (session().OfflineMode() || !GetJobList().HasTaggingJob() || FTagJobList.GetCount() == 0)
    return;
  if (session().ApplyingTags() || FWriter) {
    WaitForRunningWriter();
    L2Global()->UpdateStatusBarCounts();
  }
  L2Global()->SaveStatusBarTexts(0);
  startWriter(false);
}

void TTagWriteBackActions::ApplyTagBackupFiles()
{
  // The running writer may be at the same files.
  if (session().ApplyingTags() || FWriter)
    WaitForRunningWriter();
  ILumoraDataModules *modules = ILumoraDataModules::Get();
  TAdoConnection *rows = modules ? &modules->Collection().DBEConnection() : nullptr;
  for (int i = 0; i < FTagJobList.GetCount(); ++i) {
    const QString file = FTagJobList.GetFileName(i);
    if (!QFileInfo::exists(file))
      continue;
    TThrededTagUpdateManager::ApplyTagsToFile(file, FTagJobList.GetID3v2BackupFile(i),
                                              FTagJobList.GetID3v1BackupFile(i), FTagJobList.GetLyrics3BackupFile(i),
                                              FTagJobList.GetDatabaseID(i), TagLibrarySettings().OverrideReadonly(),
                                              rows, FTagJobList.GetKeepExistingFields(i), true, nullptr);
  }
  GetJobList().DeleteKind(jkTagging);
}

void TTagWriteBackActions::DeleteTagEditorTempFiles()
{
  const QString folder = L2Global() ? L2Global()->GetTempFolder() : QString();
  if (folder.isEmpty())
    return;
  QDir dir(folder);
  for (const QString &name : dir.entryList({QStringLiteral("te_*.*")}, QDir::Files | QDir::Hidden))
    dir.remove(name);
}

void TTagWriteBackActions::WaitForRunningWriter()
{
  // Nothing at work: no window flashes up.
  if (!session().ApplyingTags() && !FWriter)
    return;
  TUpdateWaitForm form(QApplication::activeWindow());
  TWaitForTagThread waiter([this, &form] {
    const int count = FWriter ? FWriter->TotalCount() : 0;
    const int index = FWriter ? FWriter->CurrentIndex() : 0;
    form.CurrentStatusDynamicLabel()->setText(Format(QStringLiteral("Processing item %d of %d items"), {index, count}));
    form.ProgressBar()->setMaximum(count);
    form.ProgressBar()->setValue(index);
  });
  // Queued: an end before the window is shown still closes it once its loop runs.
  connect(&waiter, &QThread::finished, &form, &QDialog::accept, Qt::QueuedConnection);
  waiter.start();
  form.exec();
  // The window closed before the writer ended (Escape, its close button): the wait goes on
  // without it, letting through the waiting thread's calls into this one, which a plain wait
  // here would hold for ever.
  while (!waiter.wait(20))
    QCoreApplication::processEvents();
}

void TTagWriteBackActions::startWriter(bool WithWindow)
{
  FWriter.reset(makeWriter(FTagJobList, TagLibrarySettings().OverrideReadonly()));
  // The change sets are on disk as pending jobs before the first file is written: the collection
  // shows them already, and an end of the program before the writer is through must not lose them.
  FWriteBackJobs = GetPendingJobList().AddWriteBackJobs(FWriter->FileList());
  FWriter->SetWriteBack(FWriteBackJobs);
  if (FListValue)
    FWriter->SetPrepareStep(TTagUpdateManagerEx::ListPreparation(*FListValue));
  FWriter->SetProgressEvent([this](TThrededTagUpdateManager &Writer) {
    onThreadUpdateProgress(Writer.CurrentIndex(), Writer.TotalCount(), Writer.CurrentFileName());
  });
  connect(FWriter.get(), &QThread::finished, this, &TTagWriteBackActions::onTagThreadUpdateDone, Qt::QueuedConnection);
  if (WithWindow) {
    FProgressForm = new TTagProgressForm(QApplication::activeWindow());
    FProgressForm->SetProgress(0, FTagJobList.GetCount());
  }
  session().SetApplyingTags(true);
  FWriter->start(QThread::LowPriority);
}

void TTagWriteBackActions::onThreadUpdateProgress(int Index, int Count, const QString &FileName)
{
  TL2Global::ShowStatusText(Format(QStringLiteral("%s (%d/%d) %s"),
                                   {texts().GetActionDMString(21), Index + 1, Count, QFileInfo(FileName).fileName()}),
                            0, imgApplyingTags);
  GetJobList().RemoveJob(jkTagging, FileName);
  if (session().TagProgressWindowShown() && FProgressForm)
    FProgressForm->SetProgress(Index + 1, Count);
}

void TTagWriteBackActions::onTagThreadUpdateDone()
{
  if (!FWriter)
    return;
  FWriter->wait();
  // What it could not write was reported, or deferred as a job of its own.
  if (FWriteBackJobs)
    GetPendingJobList().EndWriteBack(FWriteBackJobs);
  FWriteBackJobs = 0;
  const TSaveErrorList errors = FWriter->ErrorList();
  // Its jobs that were never reported (a stopped writer) must not block the files for good.
  const TToolFileList &written = FWriter->FileList();
  for (int i = 0; i < written.GetCount(); ++i)
    GetJobList().RemoveJob(jkTagging, written.GetFileName(i));
  FWriter.reset();
  session().SetApplyingTags(false);

  FTagJobList.Clear();
  FListValue.reset();
  L2Global()->RestoreStatusBarTexts(0);
  if (const int pending = GetPendingJobList().GetCount(); pending > 0)
    TL2Global::ShowInfoPopup(texts().GetActionDMString(17), texts().GetActionDMString(18) + QStringLiteral("\r") +
                                                                Format(texts().GetActionDMString(19), {pending}));
  if (FProgressForm) {
    FProgressForm->close();
    FProgressForm = nullptr;
  }
  session().SetTagProgressWindowShown(false);
  if (!errors.empty()) {
    for (const TSaveErrorItem &error : errors)
      LogMessage(QStringLiteral("Tags not saved: %1: %2").arg(error.FileName, error.ExceptionMessage), llError);
    TTagSaveErrorForm::Execute(errors, QApplication::activeWindow());
  }
  if (!session().TagEditorOpen())
    DeleteTagEditorTempFiles();
  L2Global()->UpdateStatusBarCounts();
  emit WriterFinished();
}
