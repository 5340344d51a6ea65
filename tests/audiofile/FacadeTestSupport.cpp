#include "FacadeTestSupport.h"

#include "TestEnvironment.h"

#include "audiofile/VXAAudioFileFormatsUnit.h"
#include "audiofile/VXAAudioFileUnit.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QUuid>

#include <gtest/gtest.h>

namespace FacadeTest {

namespace {

QString FixtureFolder()
{
  // Shared by every test process of the build: generated once into a private folder, then moved
  // into place in one step, so that processes running side by side never see half a set.
  static const QString folder = [] {
    const QString script = lumora::test::FixturePath(QStringLiteral("audiofile/make_facade_fixtures.py"));
    // Named after the generator's content, so that a changed generator makes a new set.
    const QString target =
        lumora::test::BinaryDir() + QStringLiteral("/test-fixtures/facade-") +
        QString::fromLatin1(QCryptographicHash::hash(ReadAll(script), QCryptographicHash::Sha1).toHex().left(12));
    if (QFileInfo::exists(target + QStringLiteral("/done")))
      return target;
    QDir().mkpath(lumora::test::BinaryDir() + QStringLiteral("/test-fixtures"));
    const QString staging = target + QStringLiteral(".") + QUuid::createUuid().toString(QUuid::Id128);
    QByteArray out, err;
    const int rc = lumora::test::RunProgram(QStringLiteral("/usr/bin/python3"), {script, staging}, &out, &err, 120000);
    if (rc != 0) {
      ADD_FAILURE() << "fixture generation failed: " << err.constData();
      return target;
    }
    QFile(staging + QStringLiteral("/done")).open(QIODevice::WriteOnly);
    if (!QDir().rename(staging, target))
      QDir(staging).removeRecursively();
    return target;
  }();
  return folder;
}

// One checker answers every question of the test process: starting python and mutagen again for
// each file cost more than the checks themselves. It ends with the last test.
class TPeerChecker : public ::testing::Environment
{
public:
  QJsonObject Ask(const QStringList &Files, bool Decode)
  {
    if (FProcess.state() == QProcess::NotRunning) {
      FProcess.start(
          QStringLiteral("/usr/bin/python3"),
          {lumora::test::FixturePath(QStringLiteral("audiofile/check_saves.py")), QStringLiteral("--serve")});
      if (!FProcess.waitForStarted(10000)) {
        ADD_FAILURE() << "the mutagen checker did not start: " << FProcess.errorString().toStdString();
        return {};
      }
    }
    const QJsonObject request{{QStringLiteral("files"), QJsonArray::fromStringList(Files)},
                              {QStringLiteral("decode"), Decode}};
    FProcess.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
    QDeadlineTimer deadline(110000);
    while (!FProcess.canReadLine() && FProcess.state() == QProcess::Running && !deadline.hasExpired())
      FProcess.waitForReadyRead(1000);
    if (!FProcess.canReadLine()) {
      ADD_FAILURE() << "the mutagen checker gave no answer: " << FProcess.readAllStandardError().toStdString();
      TearDown();
      return {};
    }
    const QJsonObject answer = QJsonDocument::fromJson(FProcess.readLine()).object();
    EXPECT_FALSE(answer.contains(QStringLiteral("checker_error")))
        << answer.value(QStringLiteral("checker_error")).toString().toStdString();
    return answer;
  }

  void TearDown() override
  {
    if (FProcess.state() == QProcess::NotRunning)
      return;
    FProcess.closeWriteChannel();
    if (!FProcess.waitForFinished(10000)) {
      FProcess.kill();
      FProcess.waitForFinished();
    }
  }

private:
  QProcess FProcess;
};

} // namespace

QJsonObject PeerChecks(const QStringList &Files, bool Decode)
{
  // GoogleTest owns the checker and ends it after the last test, while the application still stands.
  static TPeerChecker *checker = static_cast<TPeerChecker *>(::testing::AddGlobalTestEnvironment(new TPeerChecker));
  return checker->Ask(Files, Decode);
}

QString Fixture(const QString &Name) { return FixtureFolder() + QLatin1Char('/') + Name; }

QString CopyToTemp(const QString &FileName)
{
  const QString folder = lumora::test::MakeTempDir(QUuid::createUuid().toString(QUuid::Id128));
  const QString copy = folder + QLatin1Char('/') + QFileInfo(FileName).fileName();
  EXPECT_TRUE(QFile::copy(FileName, copy)) << qPrintable(FileName);
  QFile::setPermissions(copy, QFile::permissions(copy) | QFileDevice::WriteOwner);
  return copy;
}

QString CopyOfFixture(const QString &Name) { return CopyToTemp(Fixture(Name)); }

QJsonObject RunProbe(const QStringList &Arguments)
{
  QByteArray out, err;
  const int rc = lumora::test::RunProgram(lumora::test::BinaryDir() + QStringLiteral("/bin/lumora-tagprobe"), Arguments,
                                          &out, &err);
  EXPECT_EQ(rc, 0) << err.constData();
  return rc == 0 ? QJsonDocument::fromJson(out).object() : QJsonObject();
}

QJsonObject Mutagen(const QStringList &Files) { return PeerChecks(Files, false); }

bool DecodesCleanly(const QString &FileName)
{
  // One decoding thread: with several, ffmpeg leaves a damaged last frame unreported, so that the
  // answer depended on the number of processors. ffmpeg reads an ID3v1 tag at the end of a FLAC file
  // as a frame when the file has no Vorbis comments (the reference decoder stops before it either
  // way); the audio is decoded without it.
  QString decoded = FileName;
  const QByteArray bytes = ReadAll(FileName);
  if (bytes.startsWith("fLaC") && bytes.size() > 128 && bytes.mid(bytes.size() - 128, 3) == "TAG") {
    decoded = lumora::test::MakeTempDir(QStringLiteral("decoded")) + QStringLiteral("/without-id3v1.flac");
    QFile copy(decoded);
    EXPECT_TRUE(copy.open(QIODevice::WriteOnly) && copy.write(bytes.left(bytes.size() - 128)) == bytes.size() - 128);
  }
  QByteArray out, err;
  const int rc = lumora::test::RunProgram(QStringLiteral("ffmpeg"),
                                          {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-threads"),
                                           QStringLiteral("1"), QStringLiteral("-i"), decoded, QStringLiteral("-f"),
                                           QStringLiteral("null"), QStringLiteral("-")},
                                          &out, &err);
  EXPECT_TRUE(err.trimmed().isEmpty()) << qPrintable(FileName) << ": " << err.constData();
  return rc == 0 && err.trimmed().isEmpty();
}

QByteArray ReadAll(const QString &FileName)
{
  QFile file(FileName);
  if (!file.open(QIODevice::ReadOnly))
    return QByteArray();
  return file.readAll();
}

void GiveID3v1(TVXAAudioFile &File, const std::function<void(TVXAID3v1Tag &)> &Fill)
{
  TVXAID3v1Tag tag;
  Fill(tag);
  QByteArray bytes = tag.ToBytes();
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  File.ID3v1Tag->LoadFromStream(buffer);
}

} // namespace FacadeTest
