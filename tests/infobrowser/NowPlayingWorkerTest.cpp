// The now-playing worker: a page of a track of the collection with its play count, the caller's
// document for a missing file, and the clean-up of earlier pages that keeps the page on screen and
// the pages other workers are still making.

#include "InfoBrowserFixture.h"
#include "NativeTexts.h"

#include "infobrowser/pages/NowPlayingInfoWorkerThreadUnit.h"

#include <QEventLoop>
#include <QTimer>

namespace NowPlayingWorkerTest_cpp {

namespace {

using lumora::test::ReadFile;
using lumora::test::WriteFile;

QString defaultTemplate()
{
  return lumora::test::SourceDir() + QStringLiteral("/resources/templates/Now Playing/Default/");
}

class NowPlayingWorkerTest : public InfoBrowserFixture
{
protected:
  void SetUp() override
  {
    InfoBrowserFixture::SetUp();
    TNativeTexts::Install();
    Temp = Folder + QStringLiteral("/temp/");
    QDir().mkpath(Temp);
    TEARPageFiles::SetShownPage(QString());
  }
  std::unique_ptr<TNowPlayingInfoWorkerThread> Worker(const QString &PageFile, const QString &Xsl,
                                                      const QString &Document, bool FileMissing, int DetailId = -1)
  {
    return std::make_unique<TNowPlayingInfoWorkerThread>(
        QStringLiteral("Kano"), -1, false, FileMissing, Document, Xsl, PageFile, DetailId,
        QStringLiteral("/music/kano/01.mp3"), QStringLiteral("Disco"), &Session, QStringLiteral("UTF-8"), Temp);
  }
  QStringList TempFiles() const { return QDir(Temp).entryList(QDir::Files, QDir::Name); }

  QString Temp;
};

TEST_F(NowPlayingWorkerTest, AMissingFileRendersTheCallersDocumentWithTheCallersStylesheet)
{
  const QString document = Temp + QStringLiteral("ear.xml");
  WriteFile(document, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<EARData>\r\n</EARData>\r\n");
  const QString xsl = Folder + QStringLiteral("/mine/gone.xsl");
  WriteFile(xsl, "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                 "<xsl:template match=\"/EARData\"><p>The file has gone</p></xsl:template></xsl:stylesheet>");
  Seed();
  // A track of the collection, but the file is gone: nothing is read around it.
  auto worker = Worker(QString(), xsl, document, true, 1);
  QEventLoop loop;
  QObject::connect(worker.get(), &TNowPlayingInfoWorkerThread::Done, &loop, &QEventLoop::quit, Qt::QueuedConnection);
  QTimer::singleShot(20000, &loop, &QEventLoop::quit);
  worker->start();
  loop.exec();
  ASSERT_TRUE(worker->wait(20000));
  EXPECT_EQ(worker->PlayCount(), 0);
  ASSERT_FALSE(worker->ResultPage().isEmpty()) << worker->ErrorText().toStdString();
  EXPECT_TRUE(QFileInfo(worker->ResultPage()).fileName().startsWith(QLatin1String("ear_{")));
  EXPECT_TRUE(ReadFile(worker->ResultPage()).contains("<p>The file has gone</p>"));
  EXPECT_EQ(ReadFile(document), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<EARData>\r\n</EARData>\r\n");
}

TEST_F(NowPlayingWorkerTest, ATrackOfTheCollectionGetsItsPageAndPlayCount)
{
  Seed();
  const QString document = Temp + QStringLiteral("ear.xml");
  WriteFile(document, "<EARData/>");
  const QString planned = Temp + QStringLiteral("ear_{00000000-0000-0000-0000-000000000001}.html");
  auto worker = Worker(planned, defaultTemplate() + QStringLiteral("ear.xsl"), document, false, 1);
  worker->Render();
  EXPECT_EQ(worker->PlayCount(), 2);
  ASSERT_EQ(worker->ResultPage(), planned) << worker->ErrorText().toStdString();
  EXPECT_TRUE(ReadFile(planned).contains("Kano"));
  EXPECT_TRUE(ReadFile(planned).contains("2 plays; first ")) << ReadFile(planned).toStdString();
  // Every file the page needs belongs to its batch.
  for (const QString &name : TempFiles())
    if (name.startsWith(QLatin1String("ear_"))) {
      EXPECT_EQ(TEARPageFiles::BatchOf(name), QStringLiteral("{00000000-0000-0000-0000-000000000001}"))
          << name.toStdString();
    }
  // One play is counted in the singular.
  Main->Execute("DELETE FROM tblHistory WHERE rowid = (SELECT MIN(rowid) FROM tblHistory WHERE Detail_ID = 1)");
  auto again = Worker(planned, defaultTemplate() + QStringLiteral("ear.xsl"), document, false, 1);
  again->Render();
  EXPECT_EQ(again->PlayCount(), 1);
  EXPECT_TRUE(ReadFile(again->ResultPage()).contains("1 play; first ")) << ReadFile(again->ResultPage()).toStdString();
}

TEST_F(NowPlayingWorkerTest, ANewWorkerRemovesOnlyPagesNeitherShownNorBeingMade)
{
  const QString a = QStringLiteral("{AAAAAAAA-0000-0000-0000-000000000000}");
  const QString b = QStringLiteral("{BBBBBBBB-0000-0000-0000-000000000000}");
  const QString c = QStringLiteral("{CCCCCCCC-0000-0000-0000-000000000000}");
  const QStringList files = {"ear_" + a + ".html",    "ear_" + a + "_{1}.jpg", "ear_" + b + ".html",
                             "ear_" + b + "_{2}.jpg", "ear_" + c + ".html",    "ear_" + c + "_{3}.jpg",
                             "ear_loose.jpg",         "mib_{4}.html",          "summary_{5}.html"};
  for (const QString &name : files)
    WriteFile(Temp + name, "x");
  TEARPageFiles::SetShownPage(Temp + "ear_" + a + ".html");

  // The worker of batch B is still making its page when the next one starts.
  auto making = Worker(Temp + "ear_" + b + ".html", defaultTemplate() + "nofile.xsl", Temp + "ear.xml", true);
  auto next = Worker(QString(), defaultTemplate() + "nofile.xsl", Temp + "ear.xml", true);
  QStringList expected = {"ear_" + a + ".html",    "ear_" + a + "_{1}.jpg", "ear_" + b + ".html",
                          "ear_" + b + "_{2}.jpg", "mib_{4}.html",          "summary_{5}.html"};
  expected.sort();
  EXPECT_EQ(TempFiles(), expected);

  // Once it is gone and its page not shown, its files go with the next worker; the page on screen stays.
  making.reset();
  next.reset();
  auto last = Worker(QString(), defaultTemplate() + "nofile.xsl", Temp + "ear.xml", true);
  expected = QStringList{"ear_" + a + ".html", "ear_" + a + "_{1}.jpg", "mib_{4}.html", "summary_{5}.html"};
  expected.sort();
  EXPECT_EQ(TempFiles(), expected);
}

TEST_F(NowPlayingWorkerTest, TheBatchOfAFileName)
{
  EXPECT_EQ(TEARPageFiles::BatchOf("/tmp/x/ear_{AB-1}.html"), "{AB-1}");
  EXPECT_EQ(TEARPageFiles::BatchOf("ear_{AB-1}_{CD}.jpg"), "{AB-1}");
  EXPECT_EQ(TEARPageFiles::BatchOf("ear_AB.jpg"), "");
  EXPECT_EQ(TEARPageFiles::BatchOf("ear_{AB.jpg"), "");
  EXPECT_EQ(TEARPageFiles::BatchOf("mib_{AB}.html"), "");
}

} // namespace

} // namespace NowPlayingWorkerTest_cpp
