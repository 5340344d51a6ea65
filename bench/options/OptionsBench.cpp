// The Options dialog as a user waits for it, in a throwaway home with the program's data modules:
//  - shown: the dialog made with every page loaded from the settings and the databases, until it
//    is on screen;
//  - saved: OK pressed on the shown dialog, every page written back and the dialog gone.
// The system database holds 50 external applications and 26 drop-down tables of 2,000 values; the
// collection, 20 watched folders. Each figure is the best of REPEATS passes; the first opening,
// with nothing of the dialog cached yet, is printed too. GStreamer's plugin registry (read when the
// sound devices are listed) is kept as $TMPDIR/lumora-bench-options-gst-registry.bin, built before
// the first measurement if missing: a user's home has it from the program's first start.
//
//   bench_options [REPEATS]   REPEATS defaults to 10
// Measure with a Release build.

#include "bench/BenchHome.h"
#include "bench/BenchTiming.h"
#include "core/app/L2GlobalUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "database/collection/DataModuleLumora.h"
#include "database/schema/DatabaseCreatorUnit.h"
#include "database/system/StandardDatabaseDataModuleUnit.h"
#include "platform/AdoConnection.h"
#include "platform/AdoDataSet.h"
#include "shell/program/LumoraCompositionRootUnit.h"
#include "shell/dialogs/SettingsFormUnit.h"
#include "shell/dialogs/options/DatabasePageUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"

#include <gst/gst.h>

#include <QApplication>
#include <QProcess>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>

namespace OptionsBench_cpp {

constexpr int kApplications = 50;
constexpr int kValuesPerTable = 2000;
constexpr int kWatchedFolders = 20;

void fillSystemDatabase(TAdoConnection &System)
{
  TAdoTransaction transaction(System);
  System.Execute(QStringLiteral("DELETE FROM tblAppLinks"));
  for (int i = 0; i < kApplications; ++i)
    System.Execute(
        QStringLiteral("INSERT INTO tblAppLinks (appname, apppath, appparams, isdefault) VALUES (?, ?, ?, ?)"),
        {QStringLiteral("Application %1").arg(i), QStringLiteral("/usr/bin/application-%1").arg(i),
         QStringLiteral("--open %1").arg(i), i == 0 ? 1 : 0});
  for (const QString &table : TDatabasePage::TableNames()) {
    if (table.isEmpty())
      continue; // the list's "choose a table" entry
    System.Execute(QStringLiteral("DELETE FROM %1").arg(table));
    for (int i = 0; i < kValuesPerTable; ++i)
      System.Execute(QStringLiteral("INSERT INTO %1 (content) VALUES (?)").arg(table),
                     {QStringLiteral("%1 value %2").arg(table).arg(i, 4, 10, QLatin1Char('0'))});
  }
  transaction.Commit();
}

void fillCollection(TAdoConnection &Collection)
{
  TAdoTransaction transaction(Collection);
  Collection.Execute(QStringLiteral("DELETE FROM tblAutoSyncPaths"));
  Collection.Execute(QStringLiteral("INSERT INTO tblVolumes (VolumeName) VALUES ('Watched music')"));
  const int volume = Collection.ExecuteScalar(QStringLiteral("SELECT MAX(Volume_ID) FROM tblVolumes")).toInt();
  for (int i = 0; i < kWatchedFolders; ++i)
    Collection.Execute(QStringLiteral("INSERT INTO tblAutoSyncPaths (path, volume_id) VALUES (?, ?)"),
                       {QStringLiteral("/music/watched %1/").arg(i), volume});
  transaction.Commit();
}

// The lists of the databases are on their pages: the measured dialog is the one a user sees.
bool listsShown(TSettingsForm &Dialog)
{
  const auto *applications = Dialog.findChild<QTreeWidget *>(QStringLiteral("AppVirtualStringTree"));
  const auto *folders = Dialog.findChild<QTreeWidget *>(QStringLiteral("VSTAutoSync"));
  return applications && folders && applications->topLevelItemCount() == kApplications &&
         folders->topLevelItemCount() == kWatchedFolders;
}

} // namespace OptionsBench_cpp

int main(int argc, char **argv)
{
  using namespace OptionsBench_cpp;
  if (argc > 1 && QByteArray(argv[1]) == "--registry")
    return gst_init_check(nullptr, nullptr, nullptr) ? 0 : 1;
  if (qEnvironmentVariableIsEmpty("GST_REGISTRY")) {
    const QByteArray registry = QDir::tempPath().toLocal8Bit() + "/lumora-bench-options-gst-registry.bin";
    qputenv("GST_REGISTRY", registry);
    if (!QFile::exists(QString::fromLocal8Bit(registry)))
      QProcess::execute(QString::fromLocal8Bit(argv[0]), {QStringLiteral("--registry")});
  }
  QTemporaryDir home;
  benchhome::UseThrowawayHome(home);
  QApplication app(argc, argv);
  const int repeats = std::max(1, app.arguments().value(1, QStringLiteral("10")).toInt());
  InstallProgramSeams({QStringLiteral("lumorastudio")});
  CreateL2Global({QStringLiteral("lumorastudio")});
  TLumoraTranslationEngine::GetInstance().LoadTranslation(
      QStringLiteral(LUMORA_SOURCE_DIR "/resources/languages/native.xml"), QString());
  TLumoraApplicationEventManager::Create();

  const QString dataFolder = TRegLumora::GetUserDataFolder();
  QDir().mkpath(dataFolder);
  TStandardDatabaseDataModule::CreateSystemDatabase(TStandardDatabaseDataModule::FileNameIn(dataFolder));
  const QString collectionFile = home.path() + QStringLiteral("/collection.sqlite");
  CreateNewDatabase(collectionFile);

  double firstShownMs = -1;
  double shownMs = std::numeric_limits<double>::max(), savedMs = std::numeric_limits<double>::max();
  {
    TLumoraDataModules modules;
    modules.DatabaseSettings().SetRecentDatabase(collectionFile);
    if (!modules.System().Connected() || !modules.Collection().ConnectDBE(collectionFile)) {
      std::fprintf(stderr, "the databases did not open\n");
      return 1;
    }
    fillSystemDatabase(modules.System().Connection());
    fillCollection(modules.Collection().DBEConnection());

    for (int r = 0; r < repeats; ++r) {
      QElapsedTimer clock;
      clock.start();
      auto dialog = std::make_unique<TSettingsForm>(nullptr, &modules.System());
      dialog->GotoPage(1);
      dialog->show();
      QApplication::processEvents();
      const double ms = clock.nsecsElapsed() / 1e6;
      shownMs = std::min(shownMs, ms);
      if (firstShownMs < 0)
        firstShownMs = ms;
      if (!listsShown(*dialog)) {
        std::fprintf(stderr, "the dialog did not load the external applications and the watched folders\n");
        return 1;
      }

      clock.restart();
      dialog->OKButton()->click();
      dialog->SaveSettings();
      dialog.reset();
      QApplication::processEvents();
      savedMs = std::min(savedMs, clock.nsecsElapsed() / 1e6);
    }
  }
  benchtiming::Report("Options dialog made with all pages loaded, shown (first)", firstShownMs, "ms", "< 300 ms");
  benchtiming::Report("Options dialog made with all pages loaded, shown", shownMs, "ms", "< 300 ms");
  benchtiming::Report("OK: every page saved, dialog closed", savedMs, "ms", "< 200 ms");

  TLumoraApplicationEventManager::Free();
  FreeL2Global();
  return 0;
}
