// From tagged files to the artist page: the adding job fills a collection, the page probe prints
// the page of one of its artists.

#include "InfoBrowserFixture.h"

#include "database/adding/AddFilesThreadManagerUnit.h"
#include "database/adding/FileAddThreadUnit.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

namespace {

// Copies one small MP3 to every target and tags it with mutagen: argv[1] the source MP3, argv[2] a
// JSON list of [file, artist, album, title, genre, label, year]; the year is the recording and the
// release year.
const char kTagScript[] = R"PY(
import sys, json, shutil, os
from mutagen.id3 import ID3, TPE1, TALB, TIT2, TCON, TPUB, TDRC, TDRL
for f, artist, album, title, genre, label, year in json.loads(sys.argv[2]):
    os.makedirs(os.path.dirname(f), exist_ok=True)
    shutil.copyfile(sys.argv[1], f)
    tag = ID3()
    for frame, text in ((TPE1, artist), (TALB, album), (TIT2, title), (TCON, genre), (TPUB, label), (TDRC, year), (TDRL, year)):
        tag.add(frame(encoding=3, text=text))
    tag.save(f, v2_version=4)
)PY";

class ArtistPageEndToEndTest : public InfoBrowserFixture
{
protected:
  QString Probe(const QString &Artist)
  {
    QByteArray out, err;
    EXPECT_EQ(lumora::test::RunProgram(lumora::test::BinaryDir() + QStringLiteral("/bin/lumora-mibpage"),
                                       {QStringLiteral("--db"), Session.GetConnectionInfo().FileName, QStringLiteral("--pictures"),
                                        Pictures, QStringLiteral("1"), Artist},
                                       &out, &err),
              0)
      << err.toStdString();
    return QString::fromLatin1(out);
  }
  QStringList ArtistRows()
  {
    QStringList rows;
    TAdoDataSet data(*Main);
    data.Open(QStringLiteral("SELECT Artist_ID, ArtistName, Country_ID FROM tblArtists ORDER BY Artist_ID"));
    for (; !data.Eof(); data.Next())
      rows << QStringLiteral("%1|%2|%3").arg(data.Field(0).toString(), data.Field(1).toString(), data.Field(2).toString());
    return rows;
  }
};

TEST_F(ArtistPageEndToEndTest, AddedFilesMakeTheArtistPage)
{
  const QString root = Folder + QStringLiteral("/music");
  const QString wav = Folder + QStringLiteral("/base.wav");
  const QString mp3 = Folder + QStringLiteral("/base.mp3");
  ASSERT_EQ(lumora::test::RunProgram(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                                                             QStringLiteral("-c"), QStringLiteral("1"), wav, QStringLiteral("synth"),
                                                             QStringLiteral("0.2"), QStringLiteral("sine"), QStringLiteral("440")}),
            0);
  ASSERT_EQ(lumora::test::RunProgram(QStringLiteral("lame"), {QStringLiteral("--quiet"), wav, mp3}), 0);
  QJsonArray tracks;
  const auto add = [&](const QString &Folder, const QString &Artist, const QString &Album, const QString &Genre, const QString &Label,
                       const QString &Year, int Count) {
    for (int i = 1; i <= Count; ++i)
      tracks.append(QJsonArray{root + QStringLiteral("/%1/%2.mp3").arg(Folder).arg(i), Artist, Album,
                               QStringLiteral("%1 %2").arg(Album).arg(i), Genre, Label, Year});
  };
  add(QStringLiteral("north"), QStringLiteral("Aurora Lane"), QStringLiteral("Northern"), QStringLiteral("Ambient"),
      QStringLiteral("Polar"), QStringLiteral("2001"), 5);
  add(QStringLiteral("south"), QStringLiteral("Aurora Lane"), QStringLiteral("Southern"), QStringLiteral("Rock"),
      QStringLiteral("Equator"), QStringLiteral("2005"), 3);
  add(QStringLiteral("else"), QStringLiteral("Bram Stoke"), QStringLiteral("Elsewhere"), QStringLiteral("Rock"),
      QStringLiteral("Equator"), QStringLiteral("2003"), 4);
  QByteArray err;
  ASSERT_EQ(lumora::test::RunProgram(QStringLiteral("/usr/bin/python3"),
                                     {QStringLiteral("-c"), QString::fromUtf8(kTagScript), mp3,
                                      QString::fromUtf8(QJsonDocument(tracks).toJson(QJsonDocument::Compact))},
                                     nullptr, &err),
            0)
    << err.toStdString();

  TFileVolumeList folders, files;
  folders.Add(root, VolumeId, true);
  QStringList pictures;
  TFileAddThread(folders, Session, files, false, &pictures, {}, QStringLiteral("*.mp3;")).Execute();
  ASSERT_EQ(files.GetCount(), 12);
  TAddFilesManager job(files, Session, *Module, pictures, TAddFilesOptions());
  QEventLoop loop;
  QObject::connect(&job, &QThread::finished, &loop, &QEventLoop::quit);
  job.start();
  loop.exec();
  ASSERT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblDetail")), 12);

  const QStringList artists = ArtistRows();
  const QString page = Probe(QStringLiteral("Aurora Lane"));
  EXPECT_TRUE(page.contains(QLatin1String("<Genres>\r\n<Genre name=\"Ambient\"/>\r\n<Genre name=\"Rock\"/>\r\n</Genres>\r\n"
                                          "<ActiveYears start=\"2001\" end=\"2005\"/>")))
    << page.toStdString();
  EXPECT_TRUE(page.contains(QLatin1String("<Labels>\r\n  <Label name=\"Equator\"/>\r\n  <Label name=\"Polar\"/>\r\n</Labels>")));
  const qsizetype southern = page.indexOf(QLatin1String(">Southern</Name>"));
  const qsizetype northern = page.indexOf(QLatin1String(">Northern</Name>"));
  ASSERT_GT(southern, 0);
  EXPECT_GT(northern, southern);
  EXPECT_TRUE(page.mid(southern).startsWith(QLatin1String(">Southern</Name>\r\n  <Year>2005</Year>\r\n  <Label>Equator</Label>\r\n"
                                                          "  <AvailableLabel>-1</AvailableLabel>\r\n  <TotalItems>3</TotalItems>")));
  EXPECT_TRUE(page.mid(northern).contains(QLatin1String("<TotalItems>5</TotalItems>")));
  EXPECT_FALSE(page.contains(QLatin1String("Elsewhere")));
  EXPECT_FALSE(page.contains(QLatin1String("<Akas>")));
  EXPECT_EQ(ArtistRows(), artists);

  Mib->AddAKA(Mib->GetArtistID(QStringLiteral("Aurora Lane"), false), QStringLiteral("Bram Stoke"));
  EXPECT_TRUE(Probe(QStringLiteral("Aurora Lane")).contains(QLatin1String("<Akas>\r\n<Aka name=\"Bram Stoke\" available=\"-1\"/>\r\n</Akas>")));
}

} // namespace
