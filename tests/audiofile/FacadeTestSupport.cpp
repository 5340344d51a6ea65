#include "FacadeTestSupport.h"

#include "TestEnvironment.h"

#include "audiofile/VXAAudioFileUnit.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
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
    const QString target = lumora::test::BinaryDir() + QStringLiteral("/test-fixtures/facade-") +
                           QString::fromLatin1(QCryptographicHash::hash(ReadAll(script), QCryptographicHash::Sha1).toHex().left(12));
    if (QFileInfo::exists(target + QStringLiteral("/done")))
      return target;
    QDir().mkpath(lumora::test::BinaryDir() + QStringLiteral("/test-fixtures"));
    const QString staging = target + QStringLiteral(".") + QUuid::createUuid().toString(QUuid::Id128);
    QByteArray out, err;
    const int rc = lumora::test::RunProgram(
        QStringLiteral("/usr/bin/python3"),
        {script, staging}, &out, &err, 120000);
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

} // namespace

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
  const int rc = lumora::test::RunProgram(lumora::test::BinaryDir() + QStringLiteral("/bin/lumora-tagprobe"), Arguments, &out, &err);
  EXPECT_EQ(rc, 0) << err.constData();
  return rc == 0 ? QJsonDocument::fromJson(out).object() : QJsonObject();
}

QJsonObject Mutagen(const QStringList &Files)
{
  QByteArray out, err;
  const int rc = lumora::test::RunProgram(
      QStringLiteral("/usr/bin/python3"),
      QStringList{lumora::test::FixturePath(QStringLiteral("audiofile/read_tags.py"))} + Files, &out, &err);
  EXPECT_EQ(rc, 0) << err.constData();
  return QJsonDocument::fromJson(out).object();
}

bool DecodesCleanly(const QString &FileName)
{
  QByteArray out, err;
  const int rc = lumora::test::RunProgram(QStringLiteral("ffmpeg"),
                                          {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), FileName,
                                           QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")},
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
