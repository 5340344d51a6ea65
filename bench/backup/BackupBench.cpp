// The backup of a collection of 200,000 tracks with a 5,000-file templates folder, timed beside
// "zip -9 -r" of the same working folder (the archive's content unpacked again), and the restore's
// extraction of the archive beside "unzip" of it.

#include "bench/BenchCollection.h"
#include "bench/BenchHome.h"
#include "bench/BenchTiming.h"

#include "core/settings/RegLumoraUnit.h"
#include "database/system/StandardDatabaseDataModuleUnit.h"
#include "management/backup/BackupArchiveUnit.h"
#include "management/backup/BackupToolUnit.h"
#include "management/ManagementFormsUnit.h"
#include "platform/MessageBoxService.h"
#include "platform/PlatformSeams.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace BackupBench_cpp {

namespace {

// Starts the program, blocks until it has ended and returns its exit code. An empty Folder leaves
// the child in the bench's own working directory; the zip runs pass one so that their relative
// path resolves inside it.
int run(const QString &Program, const QStringList &Arguments, const QString &Folder = QString())
{
  QProcess process;
  process.setWorkingDirectory(Folder);
  // Output is discarded by the system, so neither a terminal nor a pipe to this process slows the
  // timed program.
  process.setStandardOutputFile(QProcess::nullDevice());
  process.start(Program, Arguments);
  // -1 switches off QProcess's default limit of 30 seconds, which would otherwise end the wait,
  // and the measurement, while a large archive is still being written.
  process.waitForFinished(-1);
  return process.exitCode();
}

} // namespace

} // namespace BackupBench_cpp

int main(int argc, char **argv)
{
  using namespace BackupBench_cpp;
  QTemporaryDir home;
  // Done before the QApplication exists, like the runtime folder below, so what Qt reads from the
  // environment at startup already points into the temporary folder.
  benchhome::UseThrowawayHome(home);
  qputenv("XDG_RUNTIME_DIR", (home.path() + QStringLiteral("/runtime")).toLocal8Bit());
  QDir().mkpath(home.path() + QStringLiteral("/runtime"));
  // A runtime folder has to be accessible to its owner alone; Qt complains about wider
  // permissions.
  QFile::setPermissions(home.path() + QStringLiteral("/runtime"),
                        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  QApplication app(argc, argv);
  TScriptedMessageBoxService boxes;
  InstallMessageBoxService(&boxes);
  const int rounds = 3;

  const QString data = TRegLumora::GetUserDataFolder();
  QDir().mkpath(data);
  TStandardDatabaseDataModule::CreateSystemDatabase(TStandardDatabaseDataModule::FileNameIn(data));
  benchcollection::TBenchCollection collection(data);
  {
    // The connection lives in this block only, so it is closed before the backup reads the
    // collection file.
    TAdoConnection c(collection.Info);
    const int volume = c.ExecuteScalar(QStringLiteral("SELECT MIN(Volume_ID) FROM tblVolumes")).toInt();
    // Row i belongs to artist i / 200 and album i / 12: row 2405 becomes track 2405 of artist 12,
    // album 200. The values are pasted in as SQL text, which works because none of them contains a
    // quote.
    benchcollection::InsertRows(
        c, QStringLiteral("INSERT INTO tblDetail (Volume_ID, path, filename, title, artist, genre)"), 200000,
        [volume](int i) {
          return QStringLiteral("%1, '/music/artist %2/album %3/', 'track %4.mp3', 'Title %4', 'Artist %2', 'Rock'")
              .arg(volume)
              .arg(i / 200)
              .arg(i / 12)
              .arg(i);
        });
  }
  ManagementForms::Settings().SetRecentDatabase(collection.Info.FileName);
  const QString templates = TRegLumora::GetUserAppDataFolder(false) + QStringLiteral("Templates/");
  const QByteArray page = QByteArray("<html><body>").append(QByteArray(2000, 'x')).append("</body></html>");
  for (int i = 0; i < 5000; ++i) {
    // A hundred files share a folder, giving 50 folders; file 4999 lands in "Set 49".
    const QString folder = templates + QStringLiteral("Set %1/").arg(i / 100);
    QDir().mkpath(folder);
    QFile file(folder + QStringLiteral("template %1.html").arg(i));
    if (file.open(QIODevice::WriteOnly))
      file.write(page + QByteArray::number(i));
  }

  const QString destination = home.path() + QStringLiteral("/backups");
  QString archive;
  // Each round deletes the previous archive inside the timed part and builds a new form. The last
  // round's archive stays on disk, and its name in archive feeds all later steps.
  const double backup = benchtiming::Best(rounds, [&] {
    QDir(destination).removeRecursively();
    TBackupToolBaseForm form({nullptr, nullptr, {}});
    form.DestEdit()->setText(destination);
    form.RunBackup();
    archive = form.ArchiveName();
  });
  if (archive.isEmpty()) {
    std::fprintf(stderr, "no archive was made\n");
    return 1;
  }
  // The same working folder: what the archive holds, unpacked again.
  const QString working = home.path() + QStringLiteral("/working");
  run(QStringLiteral("unzip"), {QStringLiteral("-q"), archive, QStringLiteral("-d"), working});
  const QString peerArchive = home.path() + QStringLiteral("/peer.zip");
  const double zip = benchtiming::Best(rounds, [&] {
    // zip updates an archive that already exists, so without the removal later rounds would not
    // start from nothing.
    QFile::remove(peerArchive);
    // Running in the working folder with "." stores relative paths, and the target lies outside
    // that folder, so zip does not meet its own output.
    run(QStringLiteral("zip"),
        {QStringLiteral("-9"), QStringLiteral("-r"), QStringLiteral("-q"), peerArchive, QStringLiteral(".")}, working);
  });
  benchtiming::Report("backup: 200,000 tracks, 5,000 template files", backup, "ms", "");
  benchtiming::Report("zip -9 -r of the same working folder", zip, "ms", "");
  benchtiming::Report("backup / zip -9 -r", backup / zip, "x", "1.3 or below");

  const QString extracted = home.path() + QStringLiteral("/extracted");
  const double extract = benchtiming::Best(rounds, [&] {
    // Both extraction loops empty the folder within the timed part, so each carries a similar
    // cost. unzip would otherwise stop to ask about overwriting files.
    QDir(extracted).removeRecursively();
    QDir().mkpath(extracted);
    BackupArchive::TZipReader reader;
    QString error;
    if (!reader.Open(archive, &error) || !reader.ExtractAll(extracted, {}, &error))
      std::fprintf(stderr, "extraction failed: %s\n", qPrintable(error));
  });
  const double unzip = benchtiming::Best(rounds, [&] {
    QDir(extracted).removeRecursively();
    run(QStringLiteral("unzip"), {QStringLiteral("-q"), archive, QStringLiteral("-d"), extracted});
  });
  benchtiming::Report("restore extraction of the archive", extract, "ms", "");
  benchtiming::Report("unzip of the same archive", unzip, "ms", "");
  benchtiming::Report("extraction / unzip", extract / unzip, "x", "1.3 or below");
  // boxes is a local object, so the installed pointer is withdrawn before it is destroyed.
  InstallMessageBoxService(nullptr);
  return 0;
}
