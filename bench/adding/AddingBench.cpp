// Times the new-file scan over a generated tree (FOLDERS folders of 10 files each, warm page
// cache): against an empty collection, where every file is new, and again once every file is
// stored, where nothing is. Prints both beside the time find takes to walk the same tree.
//
//   bench_adding [FOLDERS]   default 1000

#include "database/adding/FileAddThreadUnit.h"
#include "database/schema/DatabaseCreatorUnit.h"
#include "database/ManagementSqlUnit.h"
#include "platform/AdoConnection.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int kFilesPerFolder = 10;

void Report(const char *What, double Ms, int Files)
{
  std::printf("%-36s %10.2f ms %10.0f files/s\n", What, Ms, Ms > 0 ? Files * 1000.0 / Ms : 0.0);
  std::fflush(stdout);
}

double TimeScan(const TFileVolumeList &Folders, const TMemoryDatabaseSession &Session, int &Found)
{
  TFileVolumeList result;
  QStringList pictures;
  TFileAddThread scan(Folders, Session, result, false, &pictures, {}, QStringLiteral("*.mp3;*.ogg;*.flac;"));
  QElapsedTimer timer;
  timer.start();
  scan.Execute();
  const double ms = timer.nsecsElapsed() / 1e6;
  Found = result.GetCount();
  return ms;
}

} // namespace

int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  const int folders = argc > 1 ? std::max(1, atoi(argv[1])) : 1000;
  QTemporaryDir temp;
  const QString root = temp.path() + QStringLiteral("/music");
  for (int f = 0; f < folders; ++f) {
    const QString folder = QStringLiteral("%1/Artist %2/Album %3").arg(root).arg(f / 10).arg(f % 10);
    QDir().mkpath(folder);
    for (int n = 1; n <= kFilesPerFolder; ++n) {
      QFile file(QStringLiteral("%1/%2 Track.mp3").arg(folder).arg(n, 2, 10, QLatin1Char('0')));
      if (!file.open(QIODevice::WriteOnly))
        return 1;
      file.write(QByteArray(417, '\xff'));
    }
    QFile cover(folder + QStringLiteral("/cover.jpg"));
    if (cover.open(QIODevice::WriteOnly))
      cover.write("jpeg");
  }
  const int files = folders * kFilesPerFolder;

  TAdoConnectionInfo info;
  info.Engine = TAdoEngine::SQLite;
  info.FileName = temp.path() + QStringLiteral("/collection.sqlite");
  CreateNewDatabase(info.FileName);
  TMemoryDatabaseSession session;
  session.SetConnectionInfo(info);
  TFileVolumeList chosen;
  chosen.Add(root, 1, true);

  QElapsedTimer timer;
  timer.start();
  QProcess::execute(QStringLiteral("find"), {root, QStringLiteral("-type"), QStringLiteral("f"), QStringLiteral("-name"),
                                             QStringLiteral("*.mp3"), QStringLiteral("-fprint"), QStringLiteral("/dev/null")});
  Report("find", timer.nsecsElapsed() / 1e6, files);

  int found = 0;
  Report("scan, empty collection", TimeScan(chosen, session, found), files);
  if (found != files)
    std::printf("unexpected: %d files found\n", found);

  {
    TAdoConnection connection(info);
    const QVariant volume = connection.ExecuteScalar(QStringLiteral("SELECT Volume_ID FROM tblVolumes"));
    TAdoTransaction transaction(connection);
    TFileVolumeList result;
    TFileAddThread scan(chosen, session, result, false, nullptr, {}, QStringLiteral("*.mp3;"));
    scan.Execute();
    for (int i = 0; i < result.GetCount(); ++i) {
      const auto [path, name] = ManagementSql::SplitFileName(result.GetItem(i).Path);
      connection.Execute(QStringLiteral("INSERT INTO tblDetail (Volume_ID, path, filename) VALUES (?, ?, ?)"), {volume, path, name});
    }
    transaction.Commit();
  }
  Report("scan, every file stored", TimeScan(chosen, session, found), files);
  if (found != 0)
    std::printf("unexpected: %d files new\n", found);
  return 0;
}
