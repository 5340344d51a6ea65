#include "shell/actions/PendingJobActionsUnit.h"

#include "audiofile/PlayerGuardViewUnit.h"
#include "audiofile/VXAAudioFileUnit.h"
#include "browser/tracklist/TrackListModelUnit.h"
#include "browser/tracklist/VXAContainerUnit.h"
#include "core/text/FormatUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/seams/L2SelectionServicesUnit.h"
#include "core/app/ChangeAnnouncementsUnit.h"
#include "core/text/L2TranslationUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/files/ToolFileListUnit.h"
#include "database/collection/DataModuleLumora.h"
#include "database/history/PCNTUpdateThreadUnit.h"
#include "database/tagjobs/PendingJobListUnit.h"
#include "database/tagjobs/TagUpdateManagerUnit.h"
#include "database/tagjobs/ThrededTagUpdateManagerUnit.h"
#include "platform/FileOps.h"
#include "platform/MessageBoxService.h"
#include "shell/ProgramModulesUnit.h"
#include "shell/actions/ActionDataModuleUnit.h"
#include "shell/actions/ActionHelpersUnit.h"
#include "shell/actions/TagWriteBackActionsUnit.h"
#include "tags/TagLibrarySettings.h"

#include <QFile>
#include <QFileInfo>
#include <QTreeView>

using namespace ActionHelpers;

namespace {

QString playingFile()
{
  TPlayerGuardView *player = GetCurrentPlayer();
  return player ? player->GetFileName() : QString();
}

TAdoConnectionInfo connectionInfo()
{
  return modules() ? modules()->DatabaseSession().GetConnectionInfo() : TAdoConnectionInfo();
}

// Copies a kept tag file to the name the tag-job list gives the item; an empty source is none.
void copyTagFile(const QString &Source, const QString &Target)
{
  QFile::remove(Target);
  if (!Source.isEmpty() && QFileInfo::exists(Source))
    QFile::copy(Source, Target);
}

} // namespace

TPendingJobActions::TPendingJobActions(TActionDataModule &Module, TTagWriteBackActions &WriteBack)
    : FModule(Module), FWriteBack(WriteBack)
{}

void TPendingJobActions::Connect()
{
  FModule.SetHandler(QStringLiteral("ResetPlayCounterAction"), [this] { ResetPlayCounterAction(); });
}

bool TPendingJobActions::RunFirstPendingJob()
{
  TPendingJobList &list = GetPendingJobList();
  const std::optional<TPendingJobItem> job = list.GetFirstJob();
  if (!job)
    return false;
  const QString file = job->FileName.section(QLatin1Char('\n'), 0, 0).trimmed();
  // The timer tries again at its next tick.
  if (file == playingFile() || LumoraFileOps::IsFileInUse(file))
    return false;
  TToolFileList &jobs = FWriteBack.TagJobList();
  switch (job->Kind) {
  case pjkApplyTags: {
    session().SetBusy(true);
    jobs.Clear();
    jobs.AddItem(QString(), job->FileName, job->KeepExistingFields != 0, true, true, job->DetailID,
                 TL2Global::NewGUIDString());
    jobs.SetExpected(0, job->Loaded);
    // The list removes its kept copies with the job.
    copyTagFile(job->ID3v2TagFile, jobs.GetID3v2BackupFile(0));
    copyTagFile(job->ID3v1TagFile, jobs.GetID3v1BackupFile(0));
    copyTagFile(job->Lyrics3TagFile, jobs.GetLyrics3BackupFile(0));
    break;
  }
  case pjkUpdateValue:
    session().SetBusy(true);
    jobs.Clear();
    for (const QString &name : job->FileName.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
      jobs.AddFile(name.trimmed(), job->DetailID, false);
    TTagUpdateManagerEx::SetValueForFileList(jobs, job->Value, job->ValueKind, false);
    break;
  case pjkUpdatePCNT: {
    session().SetBusy(true);
    auto *writer = new TPCNTUpdater(file, job->DetailID, L2Global()->GetTempFolder(), connectionInfo(),
                                    TagLibrarySettings().OverrideReadonly());
    QObject::connect(writer, &QThread::finished, writer, &QObject::deleteLater);
    writer->start();
    list.DeleteJob(job->Sequence);
    session().SetBusy(false);
    return true;
  }
  default: list.DeleteJob(job->Sequence); return true;
  }
  list.DeleteJob(job->Sequence);
  session().SetBusy(false);
  FWriteBack.SuppressTagProgress();
  FWriteBack.StartTagUpdate();
  return true;
}

bool TPendingJobActions::ResumeInterruptedWriteBacks()
{
  const std::vector<TPendingJobItem> jobs = GetPendingJobList().InterruptedWriteBackJobs();
  if (jobs.empty() || FWriteBack.WriterRunning() || session().ApplyingTags() || session().OfflineMode())
    return false;
  TToolFileList &list = FWriteBack.TagJobList();
  list.Clear();
  for (const TPendingJobItem &job : jobs) {
    // A change set whose tag file is gone cannot be written: its job goes, with a word.
    if (!QFileInfo::exists(job.ID3v2TagFile)) {
      LogMessage(QStringLiteral("The tags of %1 cannot be written: their tag file %2 is gone")
                     .arg(job.FileName, job.ID3v2TagFile),
                 llWarning);
      GetPendingJobList().DeleteJob(job.Sequence);
      continue;
    }
    // A file that changed since the write-back began is not written again: either the write-back
    // wrote it in its last moments (its job still on disk) and it holds the change already, or
    // another program changed it, whose work a change made for the old file must not overwrite.
    if (job.Loaded.Known() && LumoraFileOps::FileStampOf(job.FileName) != job.Loaded) {
      LogMessage(QStringLiteral("The tags of %1 are not written again: the file changed after the write-back of the "
                                "last session began (by that write-back before it ended, or by another program)")
                     .arg(job.FileName),
                 llWarning);
      GetPendingJobList().DeleteJob(job.Sequence);
      continue;
    }
    list.AddItem(QString(), job.FileName, job.KeepExistingFields != 0, QFileInfo::exists(job.FileName), true,
                 job.DetailID, TL2Global::NewGUIDString());
    const int item = list.GetCount() - 1;
    list.SetExpected(item, job.Loaded);
    // The writer takes over the jobs with the copies (the list removes its own with them).
    copyTagFile(job.ID3v2TagFile, list.GetID3v2BackupFile(item));
    copyTagFile(job.ID3v1TagFile, list.GetID3v1BackupFile(item));
    copyTagFile(job.Lyrics3TagFile, list.GetLyrics3BackupFile(item));
  }
  if (list.GetCount() == 0)
    return false;
  LogMessage(QStringLiteral("Writing the tags of %1 files that the last session had not written").arg(list.GetCount()),
             llInfo);
  FWriteBack.SuppressTagProgress();
  FWriteBack.StartTagUpdate();
  return true;
}

void TPendingJobActions::RunPendingJobs()
{
  TPendingJobList &list = GetPendingJobList();
  if (list.GetCount() == 0 || !modules())
    return;
  // The background writer may be at the same files.
  if (session().ApplyingTags() || FWriteBack.WriterRunning())
    FWriteBack.WaitForRunningWriter();
  std::vector<TPendingJobItem> jobs;
  for (int i = 0; i < list.GetCount(); ++i)
    if (std::optional<TPendingJobItem> job = list.GetJob(i))
      jobs.push_back(*job);
  const bool overrideReadOnly = TagLibrarySettings().OverrideReadonly();
  TLumoraDataModule &collection = modules()->Collection();
  // The rows the jobs read back reach the views once, after the last job.
  TChangeBatch batch;
  for (const TPendingJobItem &job : jobs) {
    // A change made for a file that another program replaced or wrote since can never be written
    // into it: it is refused, as a save of a file changed after its load is, and goes.
    QString changed;
    if (job.Kind == pjkApplyTags && job.Loaded.Known() &&
        !LumoraFileOps::TExpectedFile(job.FileName, job.Loaded)
             .Check(LumoraFileOps::FileStampOf(job.FileName), &changed)) {
      LogMessage(QStringLiteral("Pending job of %1: %2").arg(job.FileName, changed), llWarning);
      MessageDlg(changed, mtError, mbOK);
      list.DeleteJob(job.Sequence);
      continue;
    }
    bool written = false;
    try {
      switch (job.Kind) {
      case pjkApplyTags:
        written = TThrededTagUpdateManager::ApplyTagsToFile(
            job.FileName, job.ID3v2TagFile, job.ID3v1TagFile, job.Lyrics3TagFile, job.DetailID, overrideReadOnly,
            &collection.DBEConnection(), job.KeepExistingFields != 0, true, nullptr, nullptr, job.Loaded);
        break;
      case pjkUpdateValue:
        written = TTagUpdateManager::SetValueForFiles(job.FileName.split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                                                      job.Value, job.ValueKind, true, false, true);
        break;
      case pjkUpdatePCNT:
        written = TPCNTUpdater::UpdateFile(job.FileName, collection, connectionInfo(), L2Global()->GetTempFolder(),
                                           overrideReadOnly);
        break;
      default: written = true; // a kind no writer knows can never be written
      }
    } catch (const std::exception &Error) {
      LogMessage(QStringLiteral("Pending job of %1: %2").arg(job.FileName, QString::fromUtf8(Error.what())), llError);
    }
    if (written) {
      list.DeleteJob(job.Sequence);
    } else {
      // The job stays for a later try; the user is told which file it is.
      MessageDlg(Format(GetMiscString(381), {job.FileName}), mtError, mbOK);
    }
  }
}

void TPendingJobActions::ResetPlayCounterAction()
{
  if (!FModule.CheckPartyModeAccess() || !modules())
    return;
  TVXAContainer *container = FModule.GetBrowserContainer();
  if (!container)
    return;
  TLumoraDataModule &collection = modules()->Collection();
  for (TTrackNode *node : container->SelectedNodes()) {
    const QString file = TVXAContainer::GetNodeFileName(node);
    const int id = node->Info.DetailID;
    try {
      if (id != -1) {
        collection.ResetPlayCounter(id);
        node->Info.PlayCounter = 0;
        node->Info.LastPlayed = 0;
      }
      if (QFileInfo::exists(file))
        ResetPlayCountersInFile(file, id);
    } catch (const std::exception &Error) {
      LogMessage(QStringLiteral("Resetting the play counter of %1: %2").arg(file, QString::fromUtf8(Error.what())),
                 llError);
      MessageDlg(file + QStringLiteral(": ") + QString::fromUtf8(Error.what()), mtError, mbOK);
    }
  }
  container->RefreshSelected();
  if (QTreeView *view = container->GetTree())
    view->viewport()->update();
}

bool TPendingJobActions::ResetPlayCountersInFile(const QString &FileName, int DetailId)
{
  TVXAAudioFile audio;
  if (!audio.LoadFromFile(FileName) || !audio.UsesID3v2Tag())
    return false;
  audio.FrameEditor().ResetPlayCounter();
  TL2Global &global = *L2Global();
  const QString id3v2 = global.GetTempID3v2BackupFile();
  audio.TagImages().SaveID3v2TagToFile(id3v2);
  const TTagPresence tags = audio.GetExistingTags();
  QString id3v1, lyrics3;
  if (tags.ID3v1) {
    id3v1 = global.GetTempID3v1BackupFile();
    audio.TagImages().SaveID3v1TagToFile(id3v1, false, false);
  }
  if (tags.Lyrics3) {
    lyrics3 = global.GetTempLyrics3BackupFile();
    audio.TagImages().SaveLyrics3TagToFile(lyrics3);
  }
  const bool written =
      TThrededTagUpdateManager::ApplyTagsToFile(FileName, id3v2, id3v1, lyrics3, DetailId,
                                                TagLibrarySettings().OverrideReadonly(), nullptr, false, true, nullptr);
  for (const QString &temp : {id3v2, id3v1, lyrics3})
    if (!temp.isEmpty())
      QFile::remove(temp);
  return written;
}
