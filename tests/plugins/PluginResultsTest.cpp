/*
 * Hands XML answers straight to the plug-in result writer and checks what reaches the database,
 * the disk and the result structures. No plug-in library is loaded: a test composes the answer
 * text, applies it to an album, an artist or a track, and reads the tables back with SQL. The
 * fixture adds the application object, a journal and a temporary download folder to the database
 * fixture before it builds the writer on top of them. Settings steer much of the outcome, so they
 * are set before the answer is applied.
 */
#include "DataModuleFixture.h"

#include "browser/album/AlbumViewDataModuleUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "plugins/host/PluginLibraryDataUnit.h"
#include "plugins/host/PluginResultsUnit.h"

#include <QImage>

namespace {

// The picture path stands in an attribute, where a quote or an ampersand would break the XML, so
// it is escaped. The review is inserted as it is and must already be valid XML text. Both values
// go into one arg() call, so a %2 inside the path is not mistaken for the place of the review.
QString AlbumAnswer(const QString &Picture, const QString &Review)
{
  return QStringLiteral(
             "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><xmldata><artist><albums><album name=\"Album\"><albuminfo>"
             "<field name=\"album-picture-file\" content=\"%1\"/><field name=\"album-review\">%2</field>"
             "</albuminfo></album></albums></artist></xmldata>")
      .arg(Picture.toHtmlEscaped(), Review);
}

class PluginResultsTest : public DataModuleFixture
{
protected:
  void SetUp() override
  {
    DataModuleFixture::SetUp();
    CreateL2Global({QStringLiteral("lumorastudio")});
    CreateJournal(false);
    Downloads = lumora::test::MakeTempDir(QStringLiteral("downloads"));
    TRegLumora &settings = L2Global()->Settings();
    // Both picture settings lead to the same temporary folder, so a picture made in Downloads
    // counts as a downloaded one.
    settings.SetDownloadedPicturesPaths(Downloads + QLatin1Char('/'));
    settings.SetArtistBrowserPicPath(Downloads + QLatin1Char('/'));
    settings.SetUseCapitalizer(false);
    // The settings outlive a test in this process: what these tests rely on is set here, whatever
    // another test left (the review editor's test clears the album details).
    settings.SetPluginsAlbumDetails(QStringLiteral("1;2;"));
    // The test that expects a picture to move turns this on itself.
    settings.SetAVCopyToFolders(false);
    MIB = std::make_unique<TPluginLibraryData>(*Module);
    Writer = std::make_unique<TPluginResultWriter>(*Lumora, *Module, AlbumView, *MIB);
  }
  void TearDown() override
  {
    // Torn down in reverse order of SetUp: the writer goes before the library data it was given,
    // and both go before the journal, the application object and the database.
    Writer.reset();
    MIB.reset();
    FreeJournal();
    FreeL2Global();
    DataModuleFixture::TearDown();
  }
  // Saves a real JPEG of 300 x 200, because a test decodes the stored thumbnail and measures it.
  // The check is an EXPECT since a fatal ASSERT cannot be used in a function that returns a value.
  QString Picture(const QString &Folder, const QString &Name) const
  {
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(Qt::darkRed);
    const QString file = Folder + QLatin1Char('/') + Name;
    EXPECT_TRUE(image.save(file, "JPEG"));
    return file;
  }
  QString Journal() const { return QString::fromUtf8(lumora::test::ReadFile(GetJournalFileName())); }
  // A null value turns into 0 here, so a caller tests for an existing artist with an id above 0.
  int ArtistId(const QString &Name)
  {
    return Value(QStringLiteral("SELECT Artist_ID FROM tblArtists WHERE ArtistName = ?"), {Name}).toInt();
  }

  QString Downloads;
  // As a plain member this is constructed before SetUp runs and destroyed after TearDown, unlike
  // the two pointers below.
  TAlbumViewDataModule AlbumView;
  std::unique_ptr<TPluginLibraryData> MIB;
  std::unique_ptr<TPluginResultWriter> Writer;
};

} // namespace

TEST_F(PluginResultsTest, AnAlbumPictureFromTheDownloadFolderMovesIntoTheAlbumAndIsStored)
{
  L2Global()->Settings().SetAVCopyToFolders(true);
  const QString music = lumora::test::MakeTempDir(QStringLiteral("music"));
  const int album = AddAlbum(QStringLiteral("Album"));
  // The album artist and the folder of the track supply the parts of the expected path: the music
  // folder, then "Artist - Album.jpg".
  Main->Execute(QStringLiteral("UPDATE tblAlbums SET AlbumArtist = ? WHERE Album_ID = ?"),
                {QStringLiteral("Artist"), album});
  AddTrack(music + QLatin1Char('/'), QStringLiteral("01.mp3"), album);
  const QString cover = Picture(Downloads, QStringLiteral("cover.jpg"));

  TAlbumInformationResult result;
  Writer->ApplyAlbumResult(AlbumAnswer(cover, QStringLiteral("A fine record")), album, result);
  const QString stored = music + QStringLiteral("/Artist - Album.jpg");
  EXPECT_EQ(result.PictureFile, stored);
  EXPECT_EQ(result.Review, QStringLiteral("A fine record"));
  // Present at the new place and gone from the old one: the picture was moved, not copied.
  EXPECT_TRUE(QFile::exists(stored));
  EXPECT_FALSE(QFile::exists(cover));
  EXPECT_EQ(Value(QStringLiteral("SELECT AlbumPicturePath FROM tblAlbums WHERE Album_ID = ?"), {album}).toString(),
            stored);
  const QImage thumbnail = QImage::fromData(
      Value(QStringLiteral("SELECT AlbumPicture FROM tblAlbums WHERE Album_ID = ?"), {album}).toByteArray());
  // The picture file is 300 pixels wide, so a width of 128 shows that the database holds a scaled
  // copy.
  EXPECT_EQ(thumbnail.width(), 128);
  EXPECT_EQ(Value(QStringLiteral("SELECT AlbumReview FROM tblAlbumReview WHERE Album_ID = ?"), {album}).toString(),
            QStringLiteral("A fine record"));
  const QString journal = Journal();
  // The journal names the picture twice: first under the path from the answer, then under the path
  // it was moved to.
  EXPECT_TRUE(journal.contains(QStringLiteral("HandleAlbum: %1, Filename: %2").arg(album).arg(cover)));
  EXPECT_TRUE(journal.contains(QStringLiteral("UpdateAlbumPic: ") + stored));

  // A picture anywhere else is neither moved nor stored; the review still is.
  const int other = AddAlbum(QStringLiteral("Other"));
  const QString elsewhere = Picture(lumora::test::MakeTempDir(QStringLiteral("elsewhere")), QStringLiteral("x.jpg"));
  Writer->ApplyAlbumResult(AlbumAnswer(elsewhere, QStringLiteral("Second")), other, result);
  EXPECT_TRUE(QFile::exists(elsewhere));
  EXPECT_TRUE(
      Value(QStringLiteral("SELECT AlbumPicture FROM tblAlbums WHERE Album_ID = ?"), {other}).toByteArray().isEmpty());
  EXPECT_EQ(Value(QStringLiteral("SELECT AlbumReview FROM tblAlbumReview WHERE Album_ID = ?"), {other}).toString(),
            QStringLiteral("Second"));
}

TEST_F(PluginResultsTest, AnArtistAnswerWritesDetailsRelationsAliasesAndDiscography)
{
  TRegLumora &settings = L2Global()->Settings();
  settings.SetPluginsArtistDetails(QStringLiteral("1;2;3;4"));
  settings.SetPluginsOverwriteMode(false);
  const int known = Module->GetOrAddArtistId(QStringLiteral("Known"));
  // This biography holds markup and a blank but no readable text. Overwriting is off, yet the new
  // biography must replace it, so such a value has to count as empty.
  Main->Execute(QStringLiteral("UPDATE tblArtists SET Biography = ? WHERE Artist_ID = ?"),
                {QStringLiteral("&nbsp;</P>"), known});
  // Partner is listed twice with the same type. The two albums differ in their names only by case,
  // but their release types are 1 and 2.
  const QString answer = QStringLiteral(
      "<xmldata><artist name=\"Known\"><artistinfo><field name=\"biography\">Line one\nLine two</field>"
      "<urls><u content=\"example.org\"/></urls><akas><a content=\"X\"/><a content=\"Y\"/></akas></artistinfo>"
      "<relations><r name=\"Partner\" type=\"2\"/><r name=\"Fan\" type=\"5\"/><r name=\"Partner\" "
      "type=\"2\"/></relations>"
      "<albums><album name=\"Twice\"><albuminfo><field name=\"label\" content=\"L\"/><field name=\"release-type\" "
      "content=\"1\"/></albuminfo></album>"
      "<album name=\"twice\"><albuminfo><field name=\"label\" content=\"l\"/><field name=\"release-type\" "
      "content=\"2\"/>"
      "<field name=\"release-year\" content=\"1990\"/></albuminfo></album></albums></artist></xmldata>");
  TArtistInformationResult result;
  Writer->ApplyArtistResult(answer, QStringLiteral("Known"), result);
  // The line feed inside the biography is stored as a br tag, and the web address below gains the
  // scheme it lacked.
  EXPECT_EQ(Value(QStringLiteral("SELECT Biography FROM tblArtists WHERE Artist_ID = ?"), {known}).toString(),
            QStringLiteral("Line one<br>Line two"));
  EXPECT_EQ(Value(QStringLiteral("SELECT ArtistURL FROM tblArtists WHERE Artist_ID = ?"), {known}).toString(),
            QStringLiteral("http://example.org"));
  EXPECT_EQ(result.Aliases, QStringLiteral("X,Y"));

  const int partner = ArtistId(QStringLiteral("Partner")), fan = ArtistId(QStringLiteral("Fan"));
  auto relations = [&](int From, int To) {
    return Count(QStringLiteral("SELECT COUNT(*) FROM tblArtistRelations WHERE Artist_ID = ? AND RelatedArtist_ID = ?"),
                 {From, To});
  };
  EXPECT_EQ(
      Value(QStringLiteral("SELECT RelationType FROM tblArtistRelations WHERE Artist_ID = ? AND RelatedArtist_ID = ?"),
            {known, partner})
          .toInt(),
      2);
  // A relation of type 2 to Partner also writes a row from Partner back to Known, with type 3.
  EXPECT_EQ(
      Value(QStringLiteral("SELECT RelationType FROM tblArtistRelations WHERE Artist_ID = ? AND RelatedArtist_ID = ?"),
            {partner, known})
          .toInt(),
      3);
  // Partner came twice in the answer and still has one row. Fan, with type 5, gets a row from
  // Known but none back.
  EXPECT_EQ(relations(known, partner), 1);
  EXPECT_EQ(relations(known, fan), 1);
  EXPECT_EQ(relations(fan, known), 0);
  // LIKE without wildcards is meant to count both spellings, Twice and twice. Two rows show that
  // the second album was not merged into the first.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblAlbums WHERE AlbumArtist = ? AND AlbumName LIKE 'twice'"),
                  {QStringLiteral("Known")}),
            2);

  // Aliases: merged with Overwrite off, replaced with it on.
  const QString more =
      QStringLiteral("<xmldata><artist><artistinfo><akas><a content=\"Z\"/></akas></artistinfo></artist></xmldata>");
  // This answer names no artist, so the name passed in picks the row whose aliases are extended.
  Writer->ApplyArtistResult(more, QStringLiteral("Known"), result);
  EXPECT_EQ(result.Aliases, QStringLiteral("X,Y,Z"));
  settings.SetPluginsOverwriteMode(true);
  Writer->ApplyArtistResult(more, QStringLiteral("Known"), result);
  EXPECT_EQ(result.Aliases, QStringLiteral("Z"));

  // An artist the library does not know gets its row first.
  Writer->ApplyArtistResult(QStringLiteral("<xmldata><artist/></xmldata>"), QStringLiteral("Newcomer"), result);
  EXPECT_GT(ArtistId(QStringLiteral("Newcomer")), 0);
}

TEST_F(PluginResultsTest, LyricsComeFromTheFirstTrackOfTheFirstAlbum)
{
  const int track = AddTrack(QStringLiteral("/music/"), QStringLiteral("song.mp3"));
  // The old text must not survive: an answer whose album has no track empties the variable and
  // writes no lyrics row.
  QString lyrics = QStringLiteral("old");
  Writer->ApplyLyricsResult(QStringLiteral("<xmldata><artist><albums><album name=\"A\"/></albums></artist></xmldata>"),
                            track, lyrics);
  EXPECT_TRUE(lyrics.isEmpty());
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblLyrics")), 0);
  Writer->ApplyLyricsResult(
      QStringLiteral("<xmldata><artist><albums><album><tracks><track><field name=\"lyrics\">"
                     "<![CDATA[Verse\none]]></field></track></tracks></album></albums></artist></xmldata>"),
      track, lyrics);
  // The single line feed of the answer comes back as a carriage return and line feed. The album
  // has no name and the track no number, and the lyrics are found all the same.
  EXPECT_EQ(lyrics, QStringLiteral("Verse\r\none"));
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblLyrics")), 1);
}
