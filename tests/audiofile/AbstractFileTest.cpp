/*
 * Checks the audio file base class apart from any real parser: the file data XML, the size and
 * duration texts, the current local time and the DOS dates. A tiny reader supplies the overrides,
 * and the XML test fills its fields by hand before asking for the text. The other tests call
 * static functions, so they need no reader. The zone test changes the TZ variable of the whole
 * process and has to put it back at its end.
 */
#include "audiofile/base/VXAAbstractFileUnit.h"

#include "TestEnvironment.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>

#include <gtest/gtest.h>

#include <ctime>

namespace {

// The XML test expects these two answers back, as the VBR field and the type attribute.
class TTestReader : public TVXAAbstractFile
{
public:
  bool IsVBR() const override { return true; }
  QString GetFormatName() const override { return "MPEG"; }
};

} // namespace

TEST(AbstractFile, FileDataXML)
{
  const QString Dir = lumora::test::MakeTempDir("it's a \\ dir");
  const QString Path = Dir + "/song]]><x>.mp3";
  {
    QFile F(Path);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    F.write("x");
  }
  TTestReader R;
  QBuffer Empty;
  // The stream is empty, so nothing is parsed from it; what counts is the path, whose file gives
  // FileAge a value other than -1.
  R.LoadFromStream(Empty, Path, 0);
  EXPECT_NE(R.FileAge, -1);
  R.Format = "MPEG 1 Layer III & <joint>";
  R.Encoder = "LAME";
  // 4503 seconds are 75 * 60 + 3. The minutes run on past 59 instead of turning into hours, hence
  // 75:03.
  R.SongLength = 4503;
  R.Size = 5 * 1024 * 1024;
  R.Channels = 3;
  const QString Xml = R.GetFileDataXML();
  EXPECT_TRUE(Xml.startsWith("<FileData type=\"MPEG\" exists=\"-1\">\r\n"));
  EXPECT_TRUE(Xml.contains("<FileField name=\"Format\" value=\"MPEG 1 Layer III &amp; &lt;joint&gt;\"/>"));
  EXPECT_TRUE(Xml.contains("<FileField name=\"VBR\" value=\"1\"/>"));
  EXPECT_TRUE(Xml.contains("<FileField name=\"DurationString\" value=\"75:03\"/>"));
  EXPECT_TRUE(Xml.contains("<FileField name=\"Size\" value=\"5.00 MB\"/>"));
  EXPECT_TRUE(Xml.contains("it\\'s a \\\\ dir"));
  // The file name cannot end the CDATA section and add markup.
  EXPECT_FALSE(Xml.contains("]]><x>"));
  EXPECT_TRUE(Xml.endsWith("</FileData>\r\n"));

  // The reader is not loaded again, so the exists attribute has to follow the disk at the time of
  // the call.
  QFile::remove(Path);
  EXPECT_TRUE(R.GetFileDataXML().startsWith("<FileData type=\"MPEG\" exists=\"0\">"));
  EXPECT_EQ(TVXAAbstractFile::FileDateOf(Path), -1);
}

TEST(AbstractFile, SizeAndDurationTexts)
{
  const qint64 MiB = 1024 * 1024;
  EXPECT_EQ(TVXAAbstractFile::SizeText(0), "0.00 MB");
  // One byte past 1024 MiB still reads as MB, while 1025 MiB is already 1025 / 1024 = 1.001 GB,
  // shown as 1.00.
  EXPECT_EQ(TVXAAbstractFile::SizeText(1024 * MiB + 1), "1024.00 MB");
  EXPECT_EQ(TVXAAbstractFile::SizeText(1025 * MiB), "1.00 GB");
  EXPECT_EQ(TVXAAbstractFile::SizeText(5000 * MiB), "4.88 GB"); // sizes past 4 GiB stay right
  EXPECT_EQ(TVXAAbstractFile::DurationText(59), "00:59");
  EXPECT_EQ(TVXAAbstractFile::DurationText(0), "00:00");
}

TEST(AbstractFile, CurrentLocalTimeIsTheWallClockOfTheZone)
{
  const QByteArray saved = qgetenv("TZ");
  // An unset variable and an empty one both come back as an empty array, so the restore needs this
  // flag.
  const bool hadZone = qEnvironmentVariableIsSet("TZ");
  for (const char *zone : {"UTC", "Europe/Berlin", "America/St_Johns"}) {
    SCOPED_TRACE(zone);
    qputenv("TZ", zone);
    ::tzset();
    const QDateTime before = QDateTime::currentDateTime();
    const QDateTime now = TVXAAbstractFile::CurrentLocalTime();
    const QDateTime after = QDateTime::currentDateTime();
    EXPECT_LE(before, now);
    EXPECT_LE(now, after);
    EXPECT_EQ(now.offsetFromUtc(), after.offsetFromUtc());
    // The date and time fields are what the collection stores.
    const QDateTime wall(now.date(), now.time(), Qt::UTC);
    // Reading the local fields as UTC leaves the offset out, so a right instant with wrong clock
    // fields fails here.
    EXPECT_LE(QDateTime(before.date(), before.time(), Qt::UTC), wall);
    EXPECT_LE(wall, QDateTime(after.date(), after.time(), Qt::UTC));
  }
  if (hadZone)
    qputenv("TZ", saved);
  else
    qunsetenv("TZ");
  ::tzset();
}

// The C library's conversion, which the readers and the synchronisation use, agrees with
// QDateTime's, and a file's date is its modification time.
TEST(AbstractFile, DosDatesOfSecondsMatchTheLocalTime)
{
  const qint64 moments[] = {0,          315532800,  315532801,  951825600,  1000000000, 1109559599,
                            1111881600, 1130634000, 1709208000, 1735689599, 4102444800};
  for (const qint64 seconds : moments)
    EXPECT_EQ(TVXAAbstractFile::DosDateTimeOfSeconds(seconds),
              TVXAAbstractFile::DosDateTimeOf(QDateTime::fromSecsSinceEpoch(seconds)))
        << seconds;

  const QString Path = lumora::test::MakeTempDir("dates") + "/dated.mp3";
  QFile F(Path);
  ASSERT_TRUE(F.open(QIODevice::WriteOnly));
  const QDateTime when = QDateTime::fromSecsSinceEpoch(1234567890);
  // Nothing is written to the file, so closing it has no data to flush that could move this time.
  ASSERT_TRUE(F.setFileTime(when, QFileDevice::FileModificationTime));
  F.close();
  EXPECT_EQ(TVXAAbstractFile::FileDateOf(Path), TVXAAbstractFile::DosDateTimeOf(when));
  EXPECT_EQ(TVXAAbstractFile::FileDateOf(QString()), -1);
}
