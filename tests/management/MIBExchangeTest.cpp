// The information data file: export from one collection, merge and import into another.

#include "ManagementUiFixture.h"

#include "management/jobs/DatabaseManagementDataModuleUnit.h"
#include "management/jobs/ImportMIBThreadUnit.h"
#include "management/manager/MIBImportDialogFormUnit.h"
#include "platform/MessageBoxService.h"
#include "platform/PlatformSeams.h"
#include "ui/progress/ProgressFormsUnit.h"

#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Holds the hard cases for XML text: "]]>" would end a CDATA section early, the sharp s is not
// ASCII, and the control character 7 is not allowed in XML 1.0 at all.
const QString kBiography = QStringLiteral("Bio with ]]> inside, an \u00DF and a bell\x07 here");
// The length is given by hand and includes the terminating null of the literal (4 + 21 + 1 = 26),
// so the picture ends in a zero byte that has to survive the export and the import.
const QByteArray kPicture("\xFF\xD8\xFF\xE0 artist picture bytes", 26);

// Works with two databases: Main is the source that FillSource fills and Export writes to a file,
// Target is a fresh one that Import reads the file into. Tests of the merge rules skip the file
// and call the data module on Target directly.
class MIBExchangeTest : public ManagementUiFixture
{
protected:
  // The base set-up comes first, since the second database and the export file are both placed in
  // its Folder.
  void SetUp() override
  {
    ManagementUiFixture::SetUp();
    TargetFile = QDir(Folder).filePath(QStringLiteral("target.sqlite"));
    CreateNewDatabase(TargetFile);
    TAdoConnectionInfo info;
    info.Engine = TAdoEngine::SQLite;
    info.FileName = TargetFile;
    Target = std::make_unique<TAdoConnection>(info);
    ExportFile = QDir(Folder).filePath(QStringLiteral("export/mib.xml"));
    // The export gets a folder of its own, because the pictures are written into subfolders beside
    // the XML file.
    QDir().mkpath(QFileInfo(ExportFile).absolutePath());
  }
  // Closes the second connection before the base fixture takes down its own state.
  void TearDown() override
  {
    Target.reset();
    ManagementUiFixture::TearDown();
  }

  // The source collection of the export.
  void FillSource()
  {
    TAdoConnection &c = *Main;
    const int country =
        static_cast<int>(c.InsertAndGetKey(QStringLiteral("INSERT INTO tblCountries (CountryName) VALUES ('Sweden')"),
                                           {}, QStringLiteral("tblCountries")));
    // The key is fixed at 12 because the export names the picture file after it, and the test
    // looks for "12.jpg".
    c.Execute(QStringLiteral("INSERT INTO tblArtists (Artist_ID, ArtistName, ArtistSortorder, Biography, Country_ID, "
                             "ArtistPicture, IsArtist, "
                             "Formed) VALUES (12, 'Abba', 'Abba', ?, ?, ?, 1, 1972)"),
              {kBiography, country, kPicture});
    // The name carries an accented letter and an ampersand, both of which need escaping in the
    // file.
    c.Execute(QStringLiteral("INSERT INTO tblArtists (ArtistName, ArtistSortorder, IsArtist) VALUES (?, ?, 1)"),
              {QStringLiteral("Caf\u00E9 & Co"), QStringLiteral("Cafe")});
    c.Execute(QStringLiteral("INSERT INTO tblLabels (LabelName, Profile) VALUES ('Polar', 'Stockholm label')"));
    // Marked as downloaded, so this album is written in the albums section as well as with the
    // item that lies on it.
    const int arrival = static_cast<int>(c.InsertAndGetKey(
        QStringLiteral(
            "INSERT INTO tblAlbums (AlbumName, AlbumArtist, Downloaded, Releasetype, AlbumLabel, AlbumPicture) VALUES "
            "('Arrival', 'Abba', 1, 1, 'Polar', ?)"),
        {QByteArray("album picture")}, QStringLiteral("tblAlbums")));
    const int homemade = AddAlbum(QStringLiteral("Homemade"));
    const int pop = static_cast<int>(
        c.InsertAndGetKey(QStringLiteral("INSERT INTO tblGenreStyles (genre_style_name) VALUES ('Test Pop')"), {},
                          QStringLiteral("tblGenreStyles")));
    // Stored with the key of its parent style. The file carries the parent's name instead, since
    // keys of one database mean nothing in another.
    const int euro = static_cast<int>(
        c.InsertAndGetKey(QStringLiteral("INSERT INTO tblGenreStyles (genre_style_name, genre_style_definition, "
                                         "genre_style_parent_id) VALUES ('Test Euro Pop', "
                                         "'Pop from Europe', ?)"),
                          {pop}, QStringLiteral("tblGenreStyles")));
    c.Execute(
        QStringLiteral(
            "INSERT INTO tblGenres (GenreName, GenreDefinition, genre_style_id) VALUES ('Test Disco', 'Dance', ?)"),
        {euro});
    // The partner's key was assigned by the database, so it is looked up by name while inserting.
    c.Execute(
        QStringLiteral(
            "INSERT INTO tblArtistRelations (Artist_ID, RelatedArtist_ID, RelationType) SELECT 12, Artist_ID, 2 FROM "
            "tblArtists WHERE ArtistName = ?"),
        {QStringLiteral("Caf\u00E9 & Co")});
    // Adds one track with its artist links. Artists are joined by " & " for the track's own text
    // and also stored one by one in the link table.
    const auto item = [&](int Album, int ItemType, const QString &Title, const QString &AlbumName,
                          const QStringList &Artists) {
      // The day number 45000.25 has a fraction that binary floating point holds exactly, so it can
      // be compared both as text and as a number after the round trip.
      const int id = AddTrack(QStringLiteral("/cd/"), Title + QStringLiteral(".cda"), Album,
                              {{QStringLiteral("ItemType"), ItemType},
                               {QStringLiteral("title"), Title},
                               {QStringLiteral("album"), AlbumName},
                               {QStringLiteral("artist"), Artists.join(QStringLiteral(" & "))},
                               {QStringLiteral("artistsortorder"), QStringLiteral("Sorted ") + Title},
                               {QStringLiteral("TotalArtists"), static_cast<int>(Artists.size())},
                               {QStringLiteral("AddedDate"), 45000.25},
                               {QStringLiteral("releasetype"), 1},
                               {QStringLiteral("publisher"), QStringLiteral("Polar")}});
      // The first artist gets no function and each later one "feat.". OrderNumber counts from 1,
      // so for "Tiger" Abba is 1 and Guest is 2.
      for (qsizetype i = 0; i < Artists.size(); ++i)
        c.Execute(
            QStringLiteral(
                "INSERT INTO tblArtist_x_Detail (Detail_ID, artist, ArtistFunction, OrderNumber) VALUES (?, ?, ?, ?)"),
            {id, Artists.at(i), i == 0 ? QString() : QStringLiteral("feat."), static_cast<int>(i + 1)});
    };
    // Two different item types, both of which count as user items: importing only that kind gives
    // 2 below.
    item(arrival, 3, QStringLiteral("Tiger"), QStringLiteral("Arrival"),
         {QStringLiteral("Abba"), QStringLiteral("Guest")});
    item(homemade, 10, QStringLiteral("Demo"), QStringLiteral("Homemade"),
         {QStringLiteral("Me"), QStringLiteral("You")});
  }

  // Writes the source collection to ExportFile and returns the text. A second call writes the same
  // path again, which the test of the shared album row relies on.
  QString Export()
  {
    TDatabaseManagementDataModule module(Main.get(), Module.get());
    module.ExportMIBData(ExportFile);
    return QString::fromUtf8(lumora::test::ReadFile(ExportFile));
  }
  // Switches on every kind of row; a test that wants one kind starts from default options instead.
  static TMIBImportOptions All()
  {
    TMIBImportOptions o;
    o.Artists = o.Albums = o.Publishers = o.Relations = o.Genres = o.Styles = o.UserItems = true;
    return o;
  }
  // Reads the file into Target and returns the number of imported rows. An empty File stands for
  // the last export. Problems are added to Log, so the tests take an empty log as success.
  int Import(const TMIBImportOptions &Options, QStringList &Log, const QString &File = QString())
  {
    TDatabaseManagementDataModule module(Target.get(), Module.get());
    return module.ImportMIBData(File.isEmpty() ? ExportFile : File, Options, false, Log);
  }
  // Asks the target collection for a single value.
  QVariant T(const QString &Sql, const QVariantList &Params = {}) { return Target->ExecuteScalar(Sql, Params); }

  QString TargetFile, ExportFile;
  std::unique_ptr<TAdoConnection> Target;
};

TEST_F(MIBExchangeTest, TheExportIsWellFormedWithItsSectionsPicturesAndEncodings)
{
  FillSource();
  // A day number written while the program's locale writes "," must read back anywhere.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  // Runs under the German locale, so a number formatted by locale would come out as "45000,25" and
  // fail the check for AddedDate below.
  const QString text = Export();
  // The default locale belongs to the whole process, so it is put back before anything else is
  // compared.
  QLocale::setDefault(QLocale::c());
  // xmllint has to be installed: it parses the file independently of the program and returns 0
  // only if it is well formed.
  EXPECT_EQ(lumora::test::RunProgram(QStringLiteral("xmllint"), {QStringLiteral("--noout"), ExportFile}), 0);
  EXPECT_TRUE(text.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><DataRoot id=\"#mibdata\">")));
  // Each section has to begin after the one before it. A missing section gives -1 and fails the
  // same comparison.
  qsizetype at = 0;
  for (const char *section :
       {"<artists>", "<publishers>", "<albums>", "<styles>", "<genres>", "<relations>", "<details>"}) {
    const qsizetype next = text.indexOf(QLatin1String(section));
    EXPECT_GT(next, at) << section;
    at = next;
  }
  // The accented letter U+00E9 is written as its decimal reference 233, and the ampersand as an
  // entity.
  EXPECT_TRUE(text.contains(QStringLiteral("<ArtistName>Caf&#233; &amp; Co</ArtistName>")));
  // A set flag is written as -1, not as 1.
  EXPECT_TRUE(text.contains(QStringLiteral("<HasPicture>-1</HasPicture>")));
  EXPECT_TRUE(text.contains(QStringLiteral("<StyleParent>Test Pop</StyleParent>")));
  EXPECT_TRUE(text.contains(QStringLiteral("<AddedDate>45000.25</AddedDate>")));
  EXPECT_EQ(lumora::test::ReadFile(QDir(Folder).filePath(QStringLiteral("export/Artist pictures/12.jpg"))), kPicture);
  // The album's key was assigned by the database, so the file name is built from a lookup in the
  // source collection.
  EXPECT_EQ(lumora::test::ReadFile(QDir(Folder).filePath(
                QStringLiteral("export/Album pictures/%1.jpg")
                    .arg(Value(QStringLiteral("SELECT Album_ID FROM tblAlbums WHERE AlbumName = 'Arrival'")).toInt()))),
            QByteArray("album picture"));
  // The downloaded album of a user item is written again with the item.
  EXPECT_EQ(text.count(QStringLiteral("<AlbumName>Arrival</AlbumName>")), 2);
  EXPECT_EQ(text.count(QStringLiteral("<AlbumName>Homemade</AlbumName>")), 1);
  // Guest exists only as a link of the item, without a row in tblArtists, so the id is 0 and the
  // name alone identifies the artist.
  EXPECT_TRUE(text.contains(QStringLiteral("<artist id=\"0\" name=\"Guest\" function=\"feat.\"/>")));

  // Back in another collection, under the C locale.
  QStringList log;
  EXPECT_GT(Import(All(), log), 0);
  EXPECT_TRUE(log.isEmpty()) << log.join(QLatin1Char('\n')).toStdString();
  QString expected = kBiography;
  // Only the control character is lost on the way; "]]>" and the sharp s have to come back
  // unchanged.
  expected.remove(QChar(7));
  EXPECT_EQ(T(QStringLiteral("SELECT Biography FROM tblArtists WHERE ArtistName = 'Abba'")).toString(), expected);
  EXPECT_EQ(T(QStringLiteral("SELECT ArtistPicture FROM tblArtists WHERE ArtistName = 'Abba'")).toByteArray(),
            kPicture);
  // Follows the key stored in the target to the country's name, so the link is tested and not the
  // number, which may differ between the two databases.
  EXPECT_EQ(T(QStringLiteral(
                  "SELECT c.CountryName FROM tblArtists a JOIN tblCountries c ON c.Country_ID = a.Country_ID WHERE "
                  "a.ArtistName = 'Abba'"))
                .toString(),
            QStringLiteral("Sweden"));
  EXPECT_DOUBLE_EQ(T(QStringLiteral("SELECT AddedDate FROM tblDetail WHERE title = 'Tiger'")).toDouble(), 45000.25);
  // Joins the style table with itself to show that the parent link was rebuilt from the name in
  // the file.
  EXPECT_EQ(
      T(QStringLiteral("SELECT p.genre_style_name FROM tblGenreStyles s JOIN tblGenreStyles p ON p.genre_style_id = "
                       "s.genre_style_parent_id WHERE s.genre_style_name = 'Test Euro Pop'"))
          .toString(),
      QStringLiteral("Test Pop"));
  EXPECT_EQ(T(QStringLiteral("SELECT COUNT(*) FROM tblArtistRelations")).toInt(), 1);
}

TEST_F(MIBExchangeTest, AnEmptyCollectionWritesEverySectionEmpty)
{
  // Link rows are deleted before the rows they point to, and styles last, since genres and the
  // style map refer to them.
  for (const char *table : {"tblArtist_x_Detail", "tblDetail", "tblArtistRelations", "tblArtists", "tblLabels",
                            "tblAlbums", "tblGenres", "tblGenreStyleMap", "tblGenreStyles"})
    Main->Execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
  const QString text = Export();
  EXPECT_EQ(lumora::test::RunProgram(QStringLiteral("xmllint"), {QStringLiteral("--noout"), ExportFile}), 0);
  // A section without rows still gets its opening and closing tag, with nothing but a line break
  // of CR and LF between them.
  for (const char *section : {"artists", "publishers", "albums", "styles", "genres", "relations", "details"})
    EXPECT_TRUE(text.contains(QStringLiteral("<%1>\r\n</%1>").arg(QLatin1String(section)))) << section;
}

TEST_F(MIBExchangeTest, UserItemsGoToANewImportVolumeEachTimeAndShareTheirAlbumRow)
{
  FillSource();
  Export();
  TMIBImportOptions items;
  // The other kinds stay off by default, which the check for the missing artist row relies on.
  items.UserItems = true;
  QStringList log;
  EXPECT_EQ(Import(items, log), 2);
  // The same file a second time gives 2 again: user items are added anew and not merged with those
  // of an earlier import.
  EXPECT_EQ(Import(items, log), 2);
  EXPECT_TRUE(log.isEmpty()) << log.join(QLatin1Char('\n')).toStdString();
  // Both volumes lie in one library, so it is reused while the number in the volume name goes up.
  // The inner query sorts, so that the names are joined in a fixed order.
  EXPECT_EQ(
      T(QStringLiteral(
            "SELECT GROUP_CONCAT(VolumeName, '|') FROM (SELECT v.VolumeName FROM tblVolumes v JOIN tblLibraries l ON "
            "l.Library_ID = v.Library_ID WHERE l.LibraryName = 'Imported items' ORDER BY v.VolumeName)"))
          .toString(),
      QStringLiteral("Imported items 1|Imported items 2"));
  // One copy of the track from each of the two imports.
  EXPECT_EQ(T(QStringLiteral("SELECT COUNT(*) FROM tblDetail WHERE title = 'Tiger'")).toInt(), 2);
  // Only the kinds chosen: no artist rows beyond the links.
  EXPECT_EQ(T(QStringLiteral("SELECT COUNT(*) FROM tblArtists WHERE ArtistName = 'Abba'")).toInt(), 0);
  // The two artists of an item are linked by their names.
  EXPECT_EQ(
      T(QStringLiteral(
            "SELECT GROUP_CONCAT(artist || '/' || ArtistSortOrder, '|') FROM (SELECT x.artist, x.ArtistSortOrder FROM "
            "tblArtist_x_Detail x JOIN tblDetail d ON d.Detail_ID = x.Detail_ID WHERE d.title = 'Demo' AND d.Volume_ID "
            "= "
            "(SELECT MIN(Volume_ID) FROM tblDetail WHERE title = 'Demo') ORDER BY x.OrderNumber)"))
          .toString(),
      QStringLiteral("Me/Me|You/You"));
  // The items of one album in one import share a row, whose summary counts them.
  Main->Execute(QStringLiteral(
      "UPDATE tblDetail SET album = 'Arrival', Album_ID = (SELECT Album_ID FROM tblAlbums WHERE AlbumName = "
      "'Arrival') WHERE title = 'Demo'"));
  // Replaces the file: the source now has both items on "Arrival", where before each had an album
  // of its own.
  Export();
  log.clear();
  Import(items, log);
  // Every import adds a volume, so the highest key belongs to the latest one.
  const QVariant volume = T(QStringLiteral("SELECT MAX(Volume_ID) FROM tblDetail"));
  // Two items but one album key, so the second item found the row that the first one had made.
  EXPECT_EQ(T(QStringLiteral("SELECT COUNT(DISTINCT Album_ID) FROM tblDetail WHERE Volume_ID = ?"), {volume}).toInt(),
            1);
  EXPECT_EQ(T(QStringLiteral(
                  "SELECT a.TotalItems FROM tblAlbums a WHERE a.Album_ID = (SELECT MAX(Album_ID) FROM tblDetail WHERE "
                  "Volume_ID = ?)"),
              {volume})
                .toInt(),
            2);
}

// The counterpart to "Demo" above. With two artists the item's own sort order, "Sorted Demo", is
// not used and the links read "Me/Me" and "You/You"; with one artist it goes into the link.
TEST_F(MIBExchangeTest, AnItemWithOneArtistLinksWithItsSortOrder)
{
  TDatabaseManagementDataModule module(Target.get(), Module.get());
  TMIBExportDetailItem item;
  item.Values.insert(QStringLiteral("album"), QStringLiteral("Solo"));
  item.Values.insert(QStringLiteral("artistsortorder"), QStringLiteral("Artist, The"));
  // Set to match the single name added below.
  item.Values.insert(QStringLiteral("TotalArtists"), 1);
  item.ArtistNames << QStringLiteral("The Artist");
  // Runs parallel to ArtistNames, one entry for each name, so an artist without a function still
  // needs an empty one.
  item.ArtistFunctions << QString();
  const int id = module.AddDetailItem(item, module.GetImportVolume());
  EXPECT_EQ(T(QStringLiteral("SELECT ArtistSortOrder FROM tblArtist_x_Detail WHERE Detail_ID = ?"), {id}).toString(),
            QStringLiteral("Artist, The"));
}

TEST_F(MIBExchangeTest, MergeRulesOfTheInformationRows)
{
  TDatabaseManagementDataModule module(Target.get(), Module.get());
  // The row to merge into has an empty sort order, a filled BornName, rating 5 and 9 items, so
  // each field shows a different rule.
  Target->Execute(QStringLiteral(
      "INSERT INTO tblArtists (ArtistName, ArtistSortorder, BornName, AvgRating, TotalItems) VALUES ('Abba', '', "
      "'Kept', 5, 9)"));
  TMIBExportArtistItem abba;
  abba.ArtistName = QStringLiteral("Abba");
  abba.ArtistSortorder = QStringLiteral("Abba sorted");
  abba.BornName = QStringLiteral("Replaced?");
  abba.AvgRating = 7;
  // With the last argument false, the empty sort order is filled and the existing BornName is
  // kept. The rating changes from 5 to 7 all the same, and the 9 items stay.
  const int id = module.AddOrMergeArtist(abba, std::nullopt, -1, false);
  EXPECT_EQ(T(QStringLiteral("SELECT COUNT(*) FROM tblArtists WHERE ArtistName = 'Abba'")).toInt(), 1);
  EXPECT_EQ(
      T(QStringLiteral(
            "SELECT ArtistSortorder || '|' || BornName || '|' || AvgRating || '|' || TotalItems FROM tblArtists WHERE "
            "Artist_ID = ?"),
        {id})
          .toString(),
      QStringLiteral("Abba sorted|Kept|7|9"));
  abba.BornName = QStringLiteral("Replaced");
  abba.TotalItems = 3;
  // With the last argument true, filled fields give way as well: BornName is replaced and the item
  // count goes from 9 to 3.
  module.AddOrMergeArtist(abba, std::nullopt, -1, true);
  EXPECT_EQ(
      T(QStringLiteral("SELECT BornName || '|' || TotalItems FROM tblArtists WHERE Artist_ID = ?"), {id}).toString(),
      QStringLiteral("Replaced|3"));

  // A relation's unknown partner is made bare.
  TMIBExportRelationItem relation{0, QStringLiteral("Abba"), QStringLiteral("Partner"), 2};
  // The first call adds the relation and returns its key. The second finds it already there and
  // returns -1, so -1 here also means that nothing was added.
  EXPECT_NE(module.AddRelation(relation, -1, -1), -1);
  EXPECT_EQ(module.AddRelation(relation, -1, -1), -1);
  // COALESCE is needed because joining a null with text gives null in SQL, which would hide the
  // other two values.
  EXPECT_EQ(T(QStringLiteral("SELECT COALESCE(ArtistSortorder, '') || '|' || IsArtist || '|' || TotalItems FROM "
                             "tblArtists WHERE ArtistName "
                             "= 'Partner'"))
                .toString(),
            QStringLiteral("|0|0"));

  // A style of the same name under a parent is a row of its own.
  const int top = module.AddOrMergeStyle({0, QStringLiteral("Merge Pop"), QString(), QString()}, false, -1);
  // Same style name, but under "Merge Rock", which has not been added before this call.
  const int child = module.AddOrMergeStyle(
      {0, QStringLiteral("Merge Pop"), QStringLiteral("def"), QStringLiteral("Merge Rock")}, false, -1);
  EXPECT_NE(top, child);
  // Asking again without a parent has to find the top-level row and not the child of the same
  // name.
  EXPECT_EQ(module.AddOrMergeStyle({0, QStringLiteral("Merge Pop"), QString(), QString()}, false, -1), top);

  // Albums are matched only when downloaded; volumes only within their library.
  TMIBExportAlbumItem album;
  album.AlbumName = QStringLiteral("Twice");
  album.Releasetype = 1;
  album.Downloaded = 0;
  // Not downloaded, so two calls with equal values make two rows.
  EXPECT_NE(module.AddOrMergeAlbum(album, std::nullopt, false), module.AddOrMergeAlbum(album, std::nullopt, false));
  album.Downloaded = 1;
  album.AlbumLabel = QStringLiteral("L");
  // Now marked as downloaded, so the second call finds the row of the first and both return one
  // key.
  EXPECT_EQ(module.AddOrMergeAlbum(album, std::nullopt, false), module.AddOrMergeAlbum(album, std::nullopt, false));
  TMIBExportVolumeItem volume{QStringLiteral("Same"), 0, 0, 0, QStringLiteral("Library A")};
  const int a = module.FindOrAddVolume(volume, -1);
  volume.LibraryName = QStringLiteral("Library B");
  // The name "Same" in another library is another volume. Going back to "Library A" below finds
  // the first one again.
  EXPECT_NE(a, module.FindOrAddVolume(volume, -1));
  volume.LibraryName = QStringLiteral("Library A");
  EXPECT_EQ(a, module.FindOrAddVolume(volume, -1));

  // A quote or a backslash in a name is a value, never SQL.
  TMIBExportArtistItem odd;
  // The text ends in a single backslash; the second one only escapes it in the source code.
  odd.ArtistName = QStringLiteral("O'Brien \\");
  const int oddId = module.AddOrMergeArtist(odd, std::nullopt, -1, false);
  // Getting the same key back shows that the name was stored and looked up unchanged, since
  // otherwise a second row would have been made.
  EXPECT_EQ(module.AddOrMergeArtist(odd, std::nullopt, -1, false), oddId);
}

TEST_F(MIBExchangeTest, AFileWithoutTheInformationIdImportsNothingAndSaysSo)
{
  const QString file = QDir(Folder).filePath(QStringLiteral("other.xml"));
  // Well-formed and with a complete artist in it. Only the id of the root element differs from the
  // "#mibdata" that the export writes.
  lumora::test::WriteFile(
      file, "<?xml version=\"1.0\"?><DataRoot id=\"other\"><artists><artist id=\"1\"><ArtistName>X</ArtistName>"
            "</artist></artists></DataRoot>");
  QStringList log;
  // All kinds are switched on, so it is the id and not the options that keeps the artist out.
  EXPECT_EQ(Import(All(), log, file), 0);
  ASSERT_EQ(log.size(), 1);
  EXPECT_TRUE(log.first().contains(file));
  EXPECT_EQ(T(QStringLiteral("SELECT COUNT(*) FROM tblArtists WHERE ArtistName = 'X'")).toInt(), 0);

  // The database manager's caller is told.
  TScriptedMessageBoxService boxes;
  // The same file once more, this time through the worker: what ImportMIBData puts into its log
  // has to reach the user as one message box.
  TImportMIBWorkerThread::Run(Target->Info(), Module.get(), file, All(), false);
  ASSERT_EQ(boxes.Asked().size(), 1);
  EXPECT_TRUE(boxes.Asked().first().contains(QStringLiteral("could not be imported")));
}

TEST_F(MIBExchangeTest, TheImportRunsBehindItsProgressWindowAndReportsSuccess)
{
  FillSource();
  Export();
  TScriptedMessageBoxService boxes;
  bool shot = false;
  // Run is given the connection settings instead of the open connection, and a function that it
  // calls with its progress window.
  const QStringList log = TImportMIBWorkerThread::Run(
      Target->Info(), Module.get(), ExportFile, All(), false, nullptr, [&](TSmallProgressForm *Window) {
        Window->SetProgress(1, 1, QStringLiteral("Importing artists"));
        // Lets the window paint its new text before the picture is taken.
        QCoreApplication::processEvents();
        shot = Window->grab().save(lumora::test::BinaryDir() + "/mib-import-progress.png");
      });
  // True only if the function was really called and the picture could be saved.
  EXPECT_TRUE(shot);
  EXPECT_TRUE(log.isEmpty()) << log.join(QLatin1Char('\n')).toStdString();
  // Compares the whole list, so exactly one box with this text may have been shown.
  EXPECT_EQ(boxes.Asked(), QStringList{QStringLiteral("Successfully imported the Music Information Browser data")});
  EXPECT_EQ(T(QStringLiteral("SELECT COUNT(*) FROM tblArtists WHERE ArtistName = 'Abba'")).toInt(), 1);
}

TEST_F(MIBExchangeTest, TheImportDialogWantsAFileAndOneKind)
{
  TMIBImportDialogForm dialog;
  dialog.show();
  // Neither a file nor a kind has been given yet. The next check shows that the file alone is not
  // enough.
  EXPECT_FALSE(dialog.ImportButton()->isEnabled());
  dialog.FileNameEdit()->setText(QStringLiteral("/data/mib.xml"));
  EXPECT_FALSE(dialog.ImportButton()->isEnabled());
  // Rows are addressed by position: 2 stands for albums and 6 for user items, as the options read
  // below confirm.
  dialog.ImportCheckListBox()->item(2)->setCheckState(Qt::Checked);
  EXPECT_TRUE(dialog.ImportButton()->isEnabled());
  dialog.ImportCheckListBox()->item(6)->setCheckState(Qt::Checked);
  const TMIBImportOptions options = dialog.Options();
  EXPECT_TRUE(options.Albums && options.UserItems);
  // The kinds that were not ticked have to stay off, so a shift between rows and options would be
  // noticed here.
  EXPECT_FALSE(options.Artists || options.Relations || options.Publishers || options.Styles || options.Genres);
  QCoreApplication::processEvents();
  EXPECT_TRUE(dialog.grab().save(lumora::test::BinaryDir() + "/mib-import-dialog.png"));
  // Two kinds are still ticked, so it is the missing file name that disables the button again.
  dialog.FileNameEdit()->clear();
  EXPECT_FALSE(dialog.ImportButton()->isEnabled());
}

} // namespace
