// From tagged files to rendered pages: the adding job fills a collection from 20 generated MP3
// files, plays are recorded for today by the history writer, the page probe renders today's
// artist chart through the default skin, and the artist page, loaded by the web engine, reads
// as the artist's albums.

#include "TaggedCollection.h"

#include "core/app/LumoraSessionUnit.h"
#include "database/history/AddToHistoryThreadUnit.h"
#include "infobrowser/pages/MIBRenderWorkerThreadUnit.h"

#include <QEventLoop>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <cstdio>
#include <unistd.h>

namespace {

class PagesEndToEndTest : public TaggedCollectionFixture
{
protected:
  void Play(const QString &Title, int Times)
  {
    const int id = Value(QStringLiteral("SELECT Detail_ID FROM tblDetail WHERE title=?"), {Title}).toInt();
    for (int i = 0; i < Times; ++i) {
      TAddToHistoryThread play(id, Session.GetConnectionInfo());
      play.start();
      play.wait();
      ASSERT_TRUE(play.Success());
    }
  }
  static QString DefaultSkin()
  {
    return lumora::test::SourceDir() + QStringLiteral("/resources/templates/MiB Skins/Default/");
  }
};

TEST_F(PagesEndToEndTest, TodaysPlaysAndAnArtistPageRenderThroughTheSkin)
{
  AddAlbumFiles(QStringLiteral("north"), QStringLiteral("Aurora Lane"), QStringLiteral("Northern"),
                QStringLiteral("Ambient"), QStringLiteral("Polar"), QStringLiteral("2001"), 8);
  AddAlbumFiles(QStringLiteral("south"), QStringLiteral("Aurora Lane"), QStringLiteral("Southern"),
                QStringLiteral("Rock"), QStringLiteral("Equator"), QStringLiteral("2005"), 6);
  AddAlbumFiles(QStringLiteral("jazz"), QStringLiteral("Cleo Vance"), QStringLiteral("Late Set"),
                QStringLiteral("Jazz"), QStringLiteral("Blue Hour"), QStringLiteral("1998"), 4);
  AddAlbumFiles(QStringLiteral("else"), QStringLiteral("Bram Stoke"), QStringLiteral("Elsewhere"),
                QStringLiteral("Rock"), QStringLiteral("Equator"), QStringLiteral("2003"), 2);
  MakeCollection(20);
  // The artist page's lists as the settings' defaults give them.
  TLumoraSession::GetSession()->SetMIBArtistDiscographyList(true);
  Play(QStringLiteral("Late Set 2"), 3);
  Play(QStringLiteral("Elsewhere 1"), 2);
  Play(QStringLiteral("Northern 4"), 1);

  const int today = int(QDate(1899, 12, 30).daysTo(QDate::currentDate()));
  const QString file = Probe({QStringLiteral("--html"), QStringLiteral("27"), QString::number(today)}).trimmed();
  ASSERT_TRUE(QRegularExpression(QStringLiteral("/mib_\\{[0-9A-F-]{36}\\}\\.html$")).match(file).hasMatch())
      << file.toStdString();
  const QString chart = QString::fromUtf8(lumora::test::ReadFile(file));
  const qsizetype cleo = chart.indexOf(QLatin1String("Cleo Vance"));
  const qsizetype bram = chart.indexOf(QLatin1String("Bram Stoke"));
  const qsizetype aurora = chart.indexOf(QLatin1String("Aurora Lane"));
  EXPECT_TRUE(cleo > 0 && cleo < bram && bram < aurora) << "most played first: " << chart.toStdString();

  TMIBRenderSettings settings;
  settings.SkinFolder = DefaultSkin();
  settings.TempFolder = Pictures + QLatin1Char('/');
  auto *worker = new TMIBRenderWorkerThread(*Mib, settings, 1, QString(), -1, QStringLiteral("Aurora Lane"));
  const TMIBRenderResult artist = worker->Render();
  delete worker;
  ASSERT_TRUE(artist.ErrorText.isEmpty()) << artist.ErrorText.toStdString();

  // The web engine's own code trips the sanitizer's new/delete check, so the page is loaded by
  // this program again, in a process of its own with that check off.
  const QString shot = lumora::test::BinaryDir() + QStringLiteral("/infobrowser-artist-page.png");
  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("ASAN_OPTIONS"), environment.value(QStringLiteral("ASAN_OPTIONS")) +
                                                         QStringLiteral(":new_delete_type_mismatch=0:detect_leaks=0"));
  environment.insert(QStringLiteral("LUMORA_WEB_PAGE"), artist.ResultFile);
  environment.insert(QStringLiteral("LUMORA_WEB_SHOT"), shot);
  if (::geteuid() == 0)
    environment.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QStringLiteral("--no-sandbox"));
  child.setProcessEnvironment(environment);
  child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=WebPageText.*")});
  ASSERT_TRUE(child.waitForFinished(120000));
  const QString output = QString::fromUtf8(child.readAllStandardOutput());
  EXPECT_EQ(child.exitCode(), 0) << output.toStdString() << child.readAllStandardError().toStdString();
  EXPECT_TRUE(output.contains(QLatin1String("Northern")) && output.contains(QLatin1String("Southern")))
      << output.toStdString();
  EXPECT_TRUE(QFileInfo(shot).size() > 0);
}

// The text of the page LUMORA_WEB_PAGE names as the web engine shows it, printed; a picture of
// the view goes to LUMORA_WEB_SHOT. Run by the test above only.
TEST(WebPageText, LoadsThePage)
{
  const QString file = qEnvironmentVariable("LUMORA_WEB_PAGE");
  if (file.isEmpty())
    GTEST_SKIP() << "run by PagesEndToEndTest";
  QWebEngineView view;
  view.resize(900, 700);
  QEventLoop loop;
  bool loaded = false;
  QObject::connect(view.page(), &QWebEnginePage::loadFinished, &loop, [&](bool Ok) {
    loaded = Ok;
    loop.quit();
  });
  QTimer::singleShot(60000, &loop, &QEventLoop::quit);
  view.load(QUrl::fromLocalFile(file));
  view.show();
  loop.exec();
  ASSERT_TRUE(loaded);
  QString text;
  view.page()->toPlainText([&](const QString &Text) {
    text = Text;
    loop.quit();
  });
  loop.exec();
  std::printf("page text: %s\n", qPrintable(text));
  QTimer::singleShot(500, &loop, &QEventLoop::quit);
  loop.exec();
  view.grab().save(qEnvironmentVariable("LUMORA_WEB_SHOT"));
}

} // namespace
