/*
 * Turns checker results into HTML pages and runs the analysis thread over a list of files. The
 * fixture makes one clean file and one with a single damaged place, whose name is full of markup
 * characters. The page tests pass the checker's XML to the report producer and search the
 * resulting HTML, while the thread test stops the run from inside its own progress signal.
 */
#include "audiofile/mp3tools/MP3AnalyzeThreadUnit.h"
#include "audiofile/mp3tools/MPEGReportProducerUnit.h"

#include "tests/audiofile/MP3TestTools.h"

namespace MP3ReportTest_cpp {

using namespace mp3test;

namespace {

class MP3Report : public ::testing::Test
{
protected:
  void SetUp() override
  {
    if (!HaveEncoders())
      GTEST_SKIP() << "lame or sox missing";
    Dir = lumora::test::MakeTempDir("report");
    const QString wav = MakeMusicWav(Dir, "music.wav", 44100, 2);
    Clean = Encode(wav, "clean.mp3", {"-b", "128"});
    QByteArray data = ReadAll(Clean);
    // One insert before frame 30 breaks the stream at a single place, which later shows up as one
    // sync error and quality 2.
    data.insert(FrameOffset(data, data.indexOf(QByteArray::fromHex("FFFB")), 30), QByteArray(300, 'U'));
    // Copied raw into an attribute, this name would close it and start an image element, which the
    // page test looks for.
    Damaged = QDir(Dir).filePath("x\"><img src=q onerror=alert(1)>'.mp3");
    WriteAll(Damaged, data);
  }
  QString Dir, Clean, Damaged;
};

// Uses a fresh checker for each call, so no counters carry over between files. The distribution
// and the quality text are dropped, since only the XML is wanted.
QString AnalysisOf(const QString &File)
{
  TMPEGCheckerObject checker;
  TBitrateItem distribution;
  QString quality;
  checker.Analyze(File, &distribution, quality, false);
  return checker.GetXML();
}

} // namespace

TEST_F(MP3Report, PageShowsTheAnalysisWithEscapedValues)
{
  const QString templates = lumora::test::MakeTempDir("templates");
  // Captions from the translated labels; the others keep their English text.
  WriteAll(templates + "/labeling.xsl",
           "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<xsl:stylesheet "
           "xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" version=\"1.0\">\r\n"
           "<xsl:variable name=\"T_001\">Analysebericht &amp; mehr</xsl:variable>\r\n</xsl:stylesheet>\r\n");
  // The labels file is already in the folder at this point, so the producer has to use it and not
  // put its own in its place.
  TMPEGReportProducer producer(templates);
  const QString page = QDir(Dir).filePath("page.html");
  QString error;
  // Produce returns the path of the page on success and an empty string on failure, so comparing
  // with the path covers both.
  ASSERT_EQ(producer.Produce(AnalysisOf(Damaged), page, &error), page) << error.toStdString();
  const QString html = QString::fromUtf8(ReadAll(page));
  EXPECT_TRUE(html.contains("Analysebericht &amp; mehr"));
  EXPECT_TRUE(html.contains("Play from here"));
  EXPECT_TRUE(html.contains("class=\"bad\""));
  // This holds only as long as the page template itself uses no image element.
  EXPECT_FALSE(html.contains("<img"));
  // The folder part is compared unescaped, so the path of the temporary folder must not contain a
  // character that the page escapes.
  EXPECT_TRUE(html.contains("data-file=\"" + QFileInfo(Damaged).path() + "/x&quot;&gt;&lt;img src=q"))
      << html.toStdString();

  ASSERT_EQ(producer.Produce(AnalysisOf(Clean), page, &error), page) << error.toStdString();
  EXPECT_TRUE(QString::fromUtf8(ReadAll(page)).contains("class=\"good\""));
}

TEST_F(MP3Report, StylesheetIsRewrittenAndBadXMLGivesNoPage)
{
  // The subfolder does not exist yet; the producer has to create it along with the files it needs.
  const QString templates = lumora::test::MakeTempDir("templates") + "/MP3 Analyzer";
  TMPEGReportProducer producer(templates);
  const QString page = QDir(Dir).filePath("page.html");
  QString error;
  EXPECT_EQ(producer.Produce(AnalysisOf(Clean), page, &error), page) << error.toStdString();
  // Without translated captions the labels file holds no variable and the English texts show.
  EXPECT_TRUE(QFileInfo::exists(templates + "/labeling.xsl"));
  EXPECT_TRUE(QString::fromUtf8(ReadAll(page)).contains("MP3 Analysis Report"));
  // The same producer is used again after the removal, so the stylesheet has to be checked on each
  // call and not just once at construction.
  ASSERT_TRUE(QFile::remove(templates + "/mpega.xsl"));
  EXPECT_EQ(producer.Produce(AnalysisOf(Clean), page), page);
  EXPECT_TRUE(QFileInfo::exists(templates + "/mpega.xsl"));
  EXPECT_EQ(producer.Produce("<Analysis><unclosed></Analysis>", QDir(Dir).filePath("bad.html")), QString());
  EXPECT_FALSE(QFileInfo::exists(QDir(Dir).filePath("bad.html")));
}

TEST_F(MP3Report, StopAfterTheSecondOfThreeFiles)
{
  QList<TMPEGAnalyzeItem> items;
  QList<TBitrateItem> distributions;
  TMP3AnalyzeWaitThread wait({Clean, Damaged, Clean}, &items, &distributions);
  QStringList seen;
  // The direct connection runs the lambda in the thread that emits the signal. The test thread
  // blocks in wait without an event loop, so a queued call would not arrive before the run is over
  // and Stop would come too late.
  QObject::connect(
      &wait, &TMP3AnalyzeWaitThread::Progress, &wait,
      [&](int Number, int Total, const QString &File) {
        EXPECT_EQ(Total, 3);
        seen << File;
        if (Number == 2)
          wait.Stop();
      },
      Qt::DirectConnection);
  wait.start();
  // The lists belong to the running thread until it ends, so they are read only after this wait
  // has succeeded.
  ASSERT_TRUE(wait.wait(20000));
  EXPECT_EQ(seen, QStringList({Clean, Damaged}));
  // The file being reported when Stop is called still gets its result; only the third one is left
  // out.
  ASSERT_EQ(items.size(), 2);
  EXPECT_EQ(items[0].Quality, 1);
  EXPECT_EQ(items[1].Quality, 2);
  EXPECT_EQ(items[1].SyncErrors, 1);
  // The index points into the list of distributions, which holds one entry for each analysed file.
  EXPECT_EQ(items[1].BitrateDistributionIndex, 1);
  EXPECT_TRUE(items[1].AnalysisXML.contains("<MPEGSyncError score=\"low\">"));
  EXPECT_EQ(distributions.size(), 2);
}

} // namespace MP3ReportTest_cpp
