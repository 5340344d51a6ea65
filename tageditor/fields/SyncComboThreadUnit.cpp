#include "tageditor/fields/SyncComboThreadUnit.h"

#include "core/LoggerUnit.h"
#include "database/system/StandardDatabaseDataModuleUnit.h"
#include "platform/MessageBoxService.h"
#include "tageditor/fields/ComboContentManagerUnit.h"
#include "ui/LumoraTranslationEngineUnit.h"
#include "ui/ProgressFormsUnit.h"

#include <QEventLoop>

namespace {

constexpr std::array<TContentRebuildStep, kContentRebuildStepCount> kRebuildSteps = {{
  {"Synchronizing Album", "tblAlbums", "album"},
  {"Synchronizing Album Sort Order", "tblAlbumSortNames", "albumsortorder"},
  {"Synchronizing Artist", "tblArtists", "artist"},
  {"Synchronizing Artist Sort Order", "tblArtistSortNames", "artistsortorder"},
  {"Synchronizing Band/Orchestra", "tblBands", "band_orch"},
  {"Synchronizing Comment", "tblComments", "comment"},
  {"Synchronizing Composer", "tblComposers", "composer"},
  {"Synchronizing Conductor", "tblConductors", "conductor"},
  {"Synchronizing Copyright", "tblCopyrights", "copyright"},
  {"Synchronizing Encoded By", "tblEncodedBy", "encoded_by"},
  {"Synchronizing Genre", "tblGenres", "genre"},
  {"Synchronizing Lyricist", "tblLyricists", "lyricist"},
  {"Synchronizing Mood", "tblMoods", "mood"},
  {"Synchronizing Preference", "tblPreferences", "preference"},
  {"Synchronizing Produced", "tblProduced", "produced"},
  {"Synchronizing Publisher", "tblPublishers", "publisher"},
  {"Synchronizing Remix", "tblRemixes", "remix"},
  {"Synchronizing Part Of Series", "tblSeries", "PartOfSeries"},
  {"Synchronizing Album Subtitle", "tblSetSubtitles", "AlbumSubtitle"},
  {"Synchronizing Situation", "tblSituations", "situation"},
  {"Synchronizing Software Settings", "tblSoftwareSettings", "software_settings"},
  {"Synchronizing Subtitle", "tblSubtitles", "subtitle"},
  {"Synchronizing Tempo", "tblTempos", "tempo"},
  {"Synchronizing Title", "tblTitles", "title"},
  {"Synchronizing Title Sort Order", "tblTitleSortNames", "titlesortorder"},
}};

constexpr int kConfirmText = 250;
constexpr int kProgressMax = 26;
constexpr quint8 kProgressKind = 10;

} // namespace

const std::array<TContentRebuildStep, kContentRebuildStepCount> &ContentRebuildSteps() { return kRebuildSteps; }

TSyncComboThread::TSyncComboThread(const TAdoConnectionInfo &Collection, const QString &SystemDataFolder, QObject *Parent)
  : QThread(Parent), FCollection(Collection), FSystemDataFolder(SystemDataFolder)
{
}

void TSyncComboThread::report(const QString &Text, int Index)
{
  if (!FProgress)
    return;
  // The callback belongs to the thread that made the worker, which shows the window.
  QMetaObject::invokeMethod(
    this, [callback = FProgress, Text, Index] { callback(Text, Index, kContentRebuildStepCount); }, Qt::QueuedConnection);
}

void TSyncComboThread::run()
{
  FFailures.clear();
  std::unique_ptr<TStandardDatabaseDataModule> system;
  std::unique_ptr<TAdoConnection> collection;
  try {
    system = std::make_unique<TStandardDatabaseDataModule>(TSystemDatabaseOptions{FSystemDataFolder, {}, {}});
    if (!system->Connected())
      throw EAdoError(QStringLiteral("%1 could not be opened").arg(TStandardDatabaseDataModule::FileNameIn(FSystemDataFolder)));
    collection = std::make_unique<TAdoConnection>(FCollection);
    collection->Open();
  } catch (const std::exception &e) {
    FFailures << QString::fromStdString(e.what());
    LogMessage(QStringLiteral("The drop-down lists could not be rebuilt: ") + FFailures.back(), llError);
    return;
  }
  TComboContentManager manager;
  for (int index = 0; index < kContentRebuildStepCount; ++index) {
    const TContentRebuildStep &step = kRebuildSteps[size_t(index)];
    report(QLatin1String(step.Text), index);
    try {
      manager.SynchronizeTable(*system, *collection, QLatin1String(step.Table), QLatin1String(step.Column));
    } catch (const std::exception &e) {
      FFailures << QStringLiteral("%1: %2").arg(QLatin1String(step.Table), QString::fromStdString(e.what()));
      LogMessage(QStringLiteral("Drop-down list not rebuilt: ") + FFailures.back(), llError);
    }
  }
}

bool SynchronizeContentTables(const TAdoConnectionInfo &Collection, const QString &SystemDataFolder)
{
  if (MessageDlg(TLumoraTranslationEngine::GetInstance().GetMiscString(kConfirmText), mtConfirmation, mbYes | mbNo) != mrYes)
    return false;
  TNewProgressForm::ShowProgressForm(kProgressMax, kProgressKind, false, nullptr);
  // Modal, so that nothing else writes to the lists while the worker rebuilds them.
  if (TNewProgressForm *form = TNewProgressForm::Instance(); form && !form->isModal()) {
    form->hide();
    form->setWindowModality(Qt::ApplicationModal);
    form->show();
  }
  TSyncComboThread worker(Collection, SystemDataFolder);
  worker.SetProgressCallback([](const QString &Text, int Index, int Total) {
    TNewProgressForm::UpdateProgressForm(Text, Index, Total, QStringLiteral("%1 / %2").arg(Index + 1).arg(Total));
  });
  QEventLoop loop;
  QObject::connect(&worker, &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
  worker.start();
  loop.exec();
  worker.wait();
  TNewProgressForm::CloseProgressForm();
  const QStringList failures = worker.Failures();
  if (!failures.isEmpty())
    MessageDlg(QStringLiteral("These drop-down lists could not be rebuilt and keep their values:\n") + failures.join(QLatin1Char('\n')),
               mtError, mbOK);
  return true;
}
