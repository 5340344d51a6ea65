// Times the rename wizard over a generated corpus: 10,000 small MP3 files with ID3v2 tags in 1,000
// folders (ten to a folder, one album each). With a warm page cache (a first pass reads every file),
// one thread, best of three:
//   - the facade's plain read of every file (what bench_facade measures, on these files);
//   - the preview of a two-level template (artist / album / track - title), as the wizard's second
//     page builds it;
// then once the apply step, which moves every file within the file system into the new folder
// tree with its collection row (a SQLite collection file) following.
// Prints files per second and the preview's time as a ratio of the read time.
//
//   bench_rename [FOLDER] [COUNT]
//     FOLDER defaults to $TMPDIR/lumora-bench-rename; COUNT to 10000. Needs sox and lame once.
// Measure with a Release build (-DCMAKE_BUILD_TYPE=Release -DLUMORA_SANITIZE=OFF).

#include "audiofile/VXAAudioFileUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "database/DatabaseEnvironment.h"
#include "database/collection/DataModuleLumora.h"
#include "database/management/ManagementDataModuleUnit.h"
#include "database/schema/DatabaseCreatorUnit.h"
#include "platform/AdoConnection.h"
#include "tagtools/rename/FileRenameWizardUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <cstdio>

namespace RenameBench_cpp {

namespace {

bool Run(const QString &Program, const QStringList &Arguments)
{
  QProcess p;
  p.start(Program, Arguments);
  return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QString FolderOf(int Index) { return QStringLiteral("in/%1/").arg(Index / 10, 4, 10, QLatin1Char('0')); }

// The corpus: one encoded second copied and tagged through the facade.
QStringList MakeCorpus(const QString &Root, int Count)
{
  QStringList files;
  const QString base = Root + QStringLiteral("/base.mp3");
  if (!QFile::exists(base)) {
    const QString wav = Root + QStringLiteral("/base.wav");
    if (!Run(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                                     QStringLiteral("-c"), QStringLiteral("2"), wav, QStringLiteral("synth"),
                                     QStringLiteral("1"), QStringLiteral("sine"), QStringLiteral("440")}) ||
        !Run(QStringLiteral("lame"), {QStringLiteral("--quiet"), wav, base}))
      qFatal("sox and lame are needed to make the corpus");
  }
  TVXAAudioFile audio;
  for (int i = 0; i < Count; ++i) {
    const QString folder = Root + QLatin1Char('/') + FolderOf(i);
    const QString file = folder + QStringLiteral("%1.mp3").arg(i % 10 + 1, 2, 10, QLatin1Char('0'));
    files << file;
    if (QFile::exists(file))
      continue;
    QDir().mkpath(folder);
    QFile::copy(base, file);
    audio.LoadFromFile(file);
    audio.SetArtist(QStringLiteral("Artist %1").arg(i / 100));
    audio.SetAlbum(QStringLiteral("Album %1").arg(i / 10));
    audio.SetTitle(QStringLiteral("Title %1").arg(i));
    audio.SetTrackNumber(i % 10 + 1);
    QString error;
    if (!audio.SaveToFile(&error))
      qFatal("%s", qPrintable(error));
  }
  return files;
}

TFRW_Field Field(const TFRWParserObject &Parser, const char *Placeholder, const QString &Suffix = {}, int Padding = 0)
{
  TFRW_Field field;
  field.Name = Parser.GetDisplayName(QLatin1String(Placeholder));
  field.Suffix = Suffix;
  field.PaddingLength = Padding;
  return field;
}

template <typename F> double BestOfThree(F &&Work)
{
  double best = 1e100;
  for (int round = 0; round < 3; ++round) {
    QElapsedTimer timer;
    timer.start();
    Work();
    best = std::min(best, timer.nsecsElapsed() / 1e9);
  }
  return best;
}

} // namespace

} // namespace RenameBench_cpp

int main(int argc, char **argv)
{
  using namespace RenameBench_cpp;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  const QString root = args.size() > 1 ? args.at(1) : QDir::tempPath() + QStringLiteral("/lumora-bench-rename");
  const int count = args.size() > 2 ? args.at(2).toInt() : 10000;
  QDir(root + QStringLiteral("/out")).removeRecursively();
  QDir().mkpath(root);
  CreateL2Global({QStringLiteral("lumorastudio")});
  TLumoraTranslationEngine::GetInstance().LoadTranslation(
      QStringLiteral(LUMORA_SOURCE_DIR "/resources/languages/native.xml"), QString());
  L2Global()->Settings().SetRemoveEmptyFolders(false);
  const QStringList files = MakeCorpus(root, count);

  // The collection: a file database with one row per file.
  const QString database = root + QStringLiteral("/collection.sqlite");
  QFile::remove(database);
  CreateNewDatabase(database);
  TAdoConnectionInfo info;
  info.Engine = TAdoEngine::SQLite;
  info.FileName = database;
  TAdoConnection main(info);
  TMemoryDatabaseSession session;
  session.SetConnectionInfo(info);
  TMemoryDatabaseSettings settings;
  settings.UserDataFolder = root + QLatin1Char('/');
  settings.RecentDatabase = database;
  TLumoraDataModule collection(settings, session);
  collection.ConnectDBE(QString());
  TManagementDataModule management(main, session, {});
  const int volume = main.ExecuteScalar(QStringLiteral("SELECT Volume_ID FROM tblVolumes")).toInt();
  collection.AddVolumePath(volume, root + QStringLiteral("/in/"));
  QList<int> ids;
  {
    TAdoTransaction transaction(main);
    for (const QString &file : files)
      ids << int(main.InsertAndGetKey(
          QStringLiteral("INSERT INTO tblDetail (Volume_ID, path, filename) VALUES (?, ?, ?)"),
          {volume, QFileInfo(file).path(), QFileInfo(file).fileName()}, QStringLiteral("tblDetail")));
    transaction.Commit();
  }

  TVXAAudioFile audio;
  const auto readAll = [&] {
    for (const QString &file : files)
      audio.LoadFromFile(file);
  };
  readAll();
  const double read = BestOfThree(readAll);

  const TFRWParserObject parser;
  TFRW_Template tpl;
  tpl.DirFields = {{Field(parser, "FIELD_ARTIST_MAIN")}, {Field(parser, "FIELD_ALBUM_MAIN")}};
  tpl.FileFields = {Field(parser, "FIELD_CURRENT_TRACK", QStringLiteral(" - "), 1), Field(parser, "FIELD_TITLE_MAIN")};
  tpl.DestinationDir = root + QStringLiteral("/out/");
  tpl.RenameMode = 2;
  QDir().mkpath(tpl.DestinationDir);
  TFileRenameWizardContext context;
  context.Collection = &collection;
  context.Management = &management;
  context.ShowErrorLog = [](const QString &File) { std::printf("errors: see %s\n", qPrintable(File)); };
  TFileRenameWizardDialog wizard(nullptr, context);
  for (int i = 0; i < files.size(); ++i)
    wizard.AddFile(files.at(i), ids.at(i));
  TFilerenameWizardPreviewFrame &page = *wizard.Page2();
  page.Mode = 2;
  page.UseFolders = true;
  page.ShowFullPath = true;
  const double preview = BestOfThree([&] { page.BuildPreview(tpl); });

  QElapsedTimer timer;
  timer.start();
  page.ApplyRename();
  const double apply = timer.nsecsElapsed() / 1e9;
  const int moved = main.ExecuteScalar(QStringLiteral("SELECT COUNT(*) FROM tblDetail WHERE path LIKE ?"),
                                       {tpl.DestinationDir + QStringLiteral("%")})
                        .toInt();

  std::printf("files: %d in %d folders, %d errors logged\n", int(files.size()), int(files.size() + 9) / 10,
              int(page.Log().size()));
  std::printf("facade read:    %8.0f files/s\n", files.size() / read);
  std::printf("preview:        %8.0f files/s  (%.2f x the read time; aim 1.3 or less)\n", files.size() / preview,
              preview / read);
  std::printf("apply (move):   %8.0f files/s  (%d rows moved; aim 1000 files/s or more)\n", files.size() / apply,
              moved);
  // Put the corpus back for the next run.
  for (int i = 0; i < files.size(); ++i) {
    QDir().mkpath(QFileInfo(files.at(i)).path());
    QFile::rename(page.Rows()[std::size_t(2 * i)].Name, files.at(i));
  }
  FreeL2Global();
  return 0;
}
