// From generated MP3 files to a saved report: the adding job fills the collection, the running
// program's "Report Wizard (Database)" searches "genre is Rock", previews the sample HTML template
// and saves the report, whose tracks and pictures are those the database holds for that search.

#include "CollectionTestSupport.h"

#include "core/app/L2GlobalUnit.h"
#include "management/reports/ReportWizardUnit.h"
#include "viewkit/QueryBuilderFrameUnit.h"
#include "viewkit/query/QueryControllerUnit.h"
#include "viewkit/query/QueryPanelUnit.h"
#include "shell/actions/ActionDataModuleUnit.h"

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QJsonArray>
#include <QJsonDocument>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QWebEngineView>

#include <gtest/gtest.h>

namespace ReportWizardEndToEndTest_cpp {

using namespace lumora::test;

namespace {

// Copies one small MP3 to every target and tags it with mutagen, the album's cover included:
// argv[1] the source MP3, argv[2] a JSON list of [file, artist, album, title, track, genre].
const char kCoverTagScript[] = R"PY(
import sys, json, shutil, os
from mutagen.id3 import ID3, TPE1, TALB, TIT2, TRCK, TCON, APIC
for f, artist, album, title, track, genre in json.loads(sys.argv[2]):
    os.makedirs(os.path.dirname(f), exist_ok=True)
    shutil.copyfile(sys.argv[1], f)
    tag = ID3()
    for frame, text in ((TPE1, artist), (TALB, album), (TIT2, title), (TRCK, track), (TCON, genre)):
        tag.add(frame(encoding=3, text=text))
    tag.add(APIC(encoding=3, mime='image/png', type=3, desc='cover', data=open(sys.argv[3] + '/' + album + '.png', 'rb').read()))
    tag.save(f, v2_version=3)
)PY";

struct TTune
{
  const char *Artist, *Album, *Title, *Track, *Genre;
};
const TTune kTunes[] = {
    {"Stone Mill", "Granite", "First Stone", "1", "Rock"}, {"Stone Mill", "Granite", "Second Stone", "2", "Rock"},
    {"Stone Mill", "Granite", "Slow Waltz", "3", "Jazz"},  {"Pale Fox", "Lanterns", "Lantern One", "1", "Rock"},
    {"Pale Fox", "Lanterns", "Lantern Two", "2", "Rock"},  {"Blue Hour", "Dusk", "Dusk Song", "1", "Jazz"},
};

void MakeFiles(const QString &Root, const QString &Scratch)
{
  const QString wav = Scratch + "/base.wav";
  const QString mp3 = Scratch + "/base.mp3";
  ASSERT_EQ(RunProgram("sox", {"-n", "-r", "44100", "-c", "1", wav, "synth", "0.2", "sine", "440"}), 0);
  ASSERT_EQ(RunProgram("lame", {"--quiet", wav, mp3}), 0);
  QJsonArray tracks;
  for (const TTune &tune : kTunes) {
    const QString cover = Scratch + "/" + QLatin1String(tune.Album) + ".png";
    if (!QFileInfo::exists(cover)) {
      ASSERT_EQ(RunProgram("convert", {"-size", "120x120", QStringLiteral("plasma:fractal"), cover}), 0);
    }
    tracks.append(
        QJsonArray{Root + QStringLiteral("/%1/%2.mp3").arg(QLatin1String(tune.Album), QLatin1String(tune.Title)),
                   QLatin1String(tune.Artist), QLatin1String(tune.Album), QLatin1String(tune.Title),
                   QLatin1String(tune.Track), QLatin1String(tune.Genre)});
  }
  QByteArray err;
  ASSERT_EQ(RunProgram("/usr/bin/python3",
                       {"-c", QString::fromUtf8(kCoverTagScript), mp3,
                        QString::fromUtf8(QJsonDocument(tracks).toJson(QJsonDocument::Compact)), Scratch},
                       nullptr, &err),
            0)
      << err.toStdString();
}

// Runs Step once the next modal window is up.
template <typename T> void WhenModal(std::function<void(T &)> Step)
{
  QTimer::singleShot(0, [Step] {
    auto *window = qobject_cast<T *>(QApplication::activeModalWidget());
    ASSERT_TRUE(window) << "no modal window";
    Step(*window);
  });
}

void Shoot(QWidget &Widget, const char *Name)
{
  QCoreApplication::processEvents();
  EXPECT_TRUE(Widget.grab().save(BinaryDir() + "/" + Name)) << Name;
}

} // namespace

TEST(ReportWizardEndToEnd, TheDatabaseWizardReportsTheRockTracksWithTheirAlbumPictures)
{
  const QString collection = StartedCollection();
  ASSERT_TRUE(QFileInfo::exists(collection)) << collection.toStdString();
  const QString scratch = MakeTempDir("report-e2e");
  const QString root = scratch + "/music";
  MakeFiles(root, scratch);
  AddToCollection(collection, root, scratch, int(std::size(kTunes)));
  ASSERT_EQ(Sqlite(collection, "SELECT COUNT(*) FROM tblDetail WHERE genre = 'Rock'"), "4");
  // The albums' pictures, as the cover manager stores them.
  Sqlite(collection,
         QStringLiteral("UPDATE tblAlbums SET AlbumPicture = readfile('%1/' || AlbumName || '.png')").arg(scratch));

  const QString report = scratch + "/reports/rock.html";
  QDir().mkpath(scratch + "/reports");
  bool finished = false;
  // The quick guide of a fresh start would open a wizard of its own while this one runs.
  TLumoraMainForm::SetStartupWindows({{}, {}, [] {}});
  Start([&](TLumoraMainForm &Form) {
    QAction *action = Form.ActionDataModule()->FindAction(QStringLiteral("actMLWizardDB"));
    ASSERT_TRUE(action);
    ASSERT_TRUE(action->isEnabled());
    WhenModal<TMLWDialog>([&](TMLWDialog &wizard) {
      EXPECT_EQ(wizard.GetPageIndex(), 1);
      // Back to the choose page, whose "Database" choice leads to the query again.
      wizard.GoBack();
      EXPECT_EQ(wizard.GetPageIndex(), 0);
      Shoot(wizard, "report-wizard-choose.png");
      wizard.GoNext();
      ASSERT_EQ(wizard.GetPageIndex(), 1);
      TTextQueryField genre;
      genre.FieldName = QStringLiteral("tblDetail.genre");
      genre.Op = 2;
      genre.Value = QStringLiteral("Rock");
      wizard.QueryPage()->QueryBuilderFrame()->Controller().Row(0)->SetField(genre);
      Shoot(wizard, "report-wizard-query.png");
      wizard.GoNext();
      ASSERT_EQ(wizard.GetPageIndex(), 2);
      TMLWResultPageFrame &page = *wizard.ResultPage();
      const QList<QListWidgetItem *> samples =
          page.Templates()->findItems(QStringLiteral("albums.html"), Qt::MatchExactly);
      ASSERT_EQ(samples.size(), 1);
      page.Templates()->setCurrentItem(samples.first());

      QEventLoop loop;
      bool loaded = false;
      QObject::connect(page.Browser(), &QWebEngineView::loadFinished, &loop, [&](bool Ok) {
        if (page.Browser()->url().isLocalFile()) {
          loaded = Ok;
          loop.quit();
        }
      });
      QTimer::singleShot(30000, &loop, &QEventLoop::quit);
      page.PreviewButton()->click();
      if (!loaded)
        loop.exec();
      EXPECT_TRUE(loaded);
      // Let the engine paint the page before the picture is taken.
      QEventLoop paint;
      QTimer::singleShot(1500, &paint, &QEventLoop::quit);
      paint.exec();
      Shoot(wizard, "report-wizard-preview.png");

      // The name typed into the destination is where the report goes: no dialog asks for it again.
      int asked = 0;
      page.ChooseFileName = [&](const QString &, const QString &) {
        ++asked;
        return report;
      };
      page.DestinationEdit()->setText(report);
      page.SaveButton()->click();
      EXPECT_EQ(asked, 0);
      EXPECT_TRUE(page.Saved());
      EXPECT_EQ(page.SavedNote()->text(), QStringLiteral("The report was saved as \"%1\".").arg(report));
      EXPECT_TRUE(page.SavedNote()->isVisible());
      Shoot(wizard, "report-wizard-result.png");
      wizard.GoNext();
      finished = true;
    });
    action->trigger();
  });
  ASSERT_TRUE(finished);

  ASSERT_TRUE(QFileInfo::exists(report)) << report.toStdString();
  const QString html = QString::fromUtf8(ReadFile(report));
  QStringList listed;
  static const QRegularExpression row(QStringLiteral("<tr class=\"row[01]\"><td>[^<]*</td><td>([^<]*)</td>"));
  for (auto it = row.globalMatch(html); it.hasNext();)
    listed << it.next().captured(1);
  listed.sort();
  EXPECT_EQ(listed.join('\n'), Sqlite(collection, "SELECT title FROM tblDetail WHERE genre = 'Rock' ORDER BY title"));
  QStringList pictures = QDir(scratch + "/reports/rock Images").entryList(QDir::Files);
  pictures.sort();
  QStringList albums;
  for (const QString &id :
       Sqlite(collection, "SELECT DISTINCT tblDetail.Album_ID FROM tblDetail INNER JOIN tblAlbums ON "
                          "tblAlbums.Album_ID = tblDetail.Album_ID WHERE genre = 'Rock' AND "
                          "AlbumPicture IS NOT NULL")
           .split('\n', Qt::SkipEmptyParts))
    albums << id + ".jpg";
  albums.sort();
  EXPECT_EQ(albums.size(), 2);
  EXPECT_EQ(pictures, albums);
  QByteArray out, err;
  EXPECT_EQ(RunProgram("xmllint", {"--html", "--noout", report}, &out, &err), 0) << err.toStdString();
}

} // namespace ReportWizardEndToEndTest_cpp
