/*
 * Rebuilds the tables behind the drop-down lists on a worker thread while a modal progress window
 * is up. The steps are joined at compile time from two expansions of the track-field table, one
 * giving captions and columns, the other tables and positions. SynchronizeContentTables asks,
 * starts the worker and spins a local event loop; run opens both databases, walks the steps and
 * queues progress back. The failure list belongs to the worker while it runs and is read only
 * after wait.
 */
#include "tageditor/fields/SyncComboThreadUnit.h"

#include "core/journal/LoggerUnit.h"
#include "database/system/StandardDatabaseDataModuleUnit.h"
#include "platform/MessageBoxService.h"
#include "tageditor/fields/ComboContentManagerUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"
#include "ui/progress/ProgressFormsUnit.h"

#include <QEventLoop>

namespace {

// The rebuild's steps are the value lists the track-field table gives a place in it, each with its
// field's caption and column.
struct TFieldText
{
  const char *Id;
  const char *Caption;
  const char *Column;
};
constexpr TFieldText kFieldTexts[] = {
#define LUMORA_TRACK_TEXT(Id, Caption, Column, Property, Lock, Code, Search, SubSearch, Remote, ...)                   \
  {Id, Caption, Column},
#define LUMORA_TRACK_FIELD(Id, Caption, Kind, Column, Lock, Code, Search, SubSearch, Remote, ...) {Id, Caption, Column},
#include "core/TrackFieldTable.def"
};

struct TSyncedList
{
  const char *Id;
  const char *Table;
  // The list's index in the rebuild; a negative value leaves the list out.
  int Step;
};
constexpr TSyncedList kSyncedLists[] = {
#define LUMORA_TRACK_VALUE_LIST(Id, Single, Plural, Table, Sync, Shown, Place) {Id, Table, Sync},
#include "core/TrackFieldTable.def"
};

// Usable at compile time. "ab" against "abc" stops at the end of the first and compares its
// closing zero with "c", giving false.
constexpr bool sameText(const char *A, const char *B)
{
  while (*A && *A == *B)
    ++A, ++B;
  return *A == *B;
}

constexpr const TFieldText &fieldOf(const char *Id)
{
  for (const TFieldText &field : kFieldTexts)
    if (sameText(field.Id, Id))
      return field;
  // During constant evaluation a throw stops the build, so a list whose Id matches no field never
  // reaches run time.
  throw "a synchronised value list names no field";
}

struct TStepText
{
  // Zero-filled, which supplies the closing zero. "Synchronizing " takes 14 of the 48 characters,
  // leaving 33 for the caption.
  char Text[48] = {};
};
constexpr auto kStepTexts = [] {
  std::array<TStepText, kContentRebuildStepCount> texts{};
  for (const TSyncedList &list : kSyncedLists) {
    if (list.Step < 0)
      continue;
    char *out = texts[size_t(list.Step)].Text;
    for (const char *in = "Synchronizing "; *in;)
      *out++ = *in++;
    for (const char *in = fieldOf(list.Id).Caption; *in;)
      *out++ = *in++;
  }
  return texts;
}();

constexpr auto kRebuildSteps = [] {
  std::array<TContentRebuildStep, kContentRebuildStepCount> steps{};
  for (const TSyncedList &list : kSyncedLists)
    if (list.Step >= 0) {
      // Table doubles as the "taken" mark: still null means the step is free. With the loop below,
      // this makes the build prove that each step has exactly one list.
      if (steps[size_t(list.Step)].Table)
        throw "two value lists share a rebuild step";
      // Text points into kStepTexts, so that array must keep static storage.
      steps[size_t(list.Step)] = {kStepTexts[size_t(list.Step)].Text, list.Table, fieldOf(list.Id).Column};
    }
  for (const TContentRebuildStep &step : steps)
    if (!step.Table)
      throw "a rebuild step has no value list";
  return steps;
}();

constexpr int kConfirmText = 250;
constexpr int kProgressMax = 26;
constexpr quint8 kProgressKind = 10;

} // namespace

const std::array<TContentRebuildStep, kContentRebuildStepCount> &ContentRebuildSteps() { return kRebuildSteps; }

TSyncComboThread::TSyncComboThread(const TAdoConnectionInfo &Collection, const QString &SystemDataFolder,
                                   QObject *Parent)
    : QThread(Parent), FCollection(Collection), FSystemDataFolder(SystemDataFolder)
{}

// The queued lambda holds its own copies of callback and text, so the worker goes on without
// waiting. Delivery needs an event loop on the thread that made the worker.
void TSyncComboThread::report(const QString &Text, int Index)
{
  if (!FProgress)
    return;
  // The callback belongs to the thread that made the worker, which shows the window.
  QMetaObject::invokeMethod(
      this, [callback = FProgress, Text, Index] { callback(Text, Index, kContentRebuildStepCount); },
      Qt::QueuedConnection);
}

void TSyncComboThread::run()
{
  FFailures.clear();
  std::unique_ptr<TStandardDatabaseDataModule> system;
  std::unique_ptr<TAdoConnection> collection;
  try {
    system = std::make_unique<TStandardDatabaseDataModule>(TSystemDatabaseOptions{FSystemDataFolder, {}, {}});
    // Thrown so that a system database that did not connect ends in the same catch as a failing
    // collection: one failure line, and no table is touched.
    if (!system->Connected())
      throw EAdoError(
          QStringLiteral("%1 could not be opened").arg(TStandardDatabaseDataModule::FileNameIn(FSystemDataFolder)));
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
  if (MessageDlg(TLumoraTranslationEngine::GetInstance().GetMiscString(kConfirmText), mtConfirmation, mbYes | mbNo) !=
      mrYes)
    return false;
  TNewProgressForm::ShowProgressForm(kProgressMax, kProgressKind, false, nullptr);
  // Modal, so that nothing else writes to the lists while the worker rebuilds them.
  if (TNewProgressForm *form = TNewProgressForm::Instance(); form && !form->isModal()) {
    // Qt applies a new modality only when a window is shown, so a visible one has to be hidden
    // first.
    form->hide();
    form->setWindowModality(Qt::ApplicationModal);
    form->show();
  }
  TSyncComboThread worker(Collection, SystemDataFolder);
  worker.SetProgressCallback([](const QString &Text, int Index, int Total) {
    // Index counts from 0: the first step shows "1 / 25", the last "25 / 25".
    TNewProgressForm::UpdateProgressForm(Text, Index, Total, QStringLiteral("%1 / %2").arg(Index + 1).arg(Total));
  });
  QEventLoop loop;
  // Connected before start so that a quick finish is not missed. Being queued, quit waits for exec
  // and comes after the progress calls posted earlier.
  QObject::connect(&worker, &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
  worker.start();
  loop.exec();
  // The finished signal can arrive while the thread is still winding down, and a QThread must not
  // be destroyed while running.
  worker.wait();
  TNewProgressForm::CloseProgressForm();
  const QStringList failures = worker.Failures();
  if (!failures.isEmpty())
    MessageDlg(QStringLiteral("These drop-down lists could not be rebuilt and keep their values:\n") +
                   failures.join(QLatin1Char('\n')),
               mtError, mbOK);
  // True says that the rebuild was run, even if some or all tables failed.
  return true;
}
