/*
 * Takes a track list from database to screen and back: a small SQLite collection is created,
 * queried into records and shown in a tree through a TVXAContainer. The test sorts by clicking the
 * header, widens a column and notes the layout. It then destroys the container and builds a second
 * one from the same columns file, which must show the same columns in the same order and widths.
 * The application object, the texts and the resource module have to be in place before the first
 * container is made.
 */
#include "viewkit/ColumnTranslatorUnit.h"
#include "browser/tracklist/VXAContainerUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "database/schema/DBCreatorSql.h"
#include "platform/AdoConnection.h"
#include "platform/AdoDataSet.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"
#include "ui/look/ResourceDataModuleUnit.h"

#include "TestEnvironment.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QTreeView>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Fills the collection with three albums of four tracks, twelve rows in all. The artists are not
// in alphabetical order, so sorting by artist has to move rows.
void MakeCollection(TAdoConnection &Connection)
{
  TDBCreatorSQL::CreateTables(1, Connection);
  // The tables must exist by now, and the tracks are attached to a volume already present after
  // their creation.
  const int volume = Connection.ExecuteScalar("SELECT MIN(Volume_ID) FROM tblVolumes").toInt();
  const struct
  {
    const char *Artist, *Album;
    int Year;
  } albums[] = {
      {"Northern Lights", "Polar Night", 2004}, {"Ada Quartet", "String Theory", 1999}, {"Mira Sol", "Tides", 2006}};
  int id = 0;
  for (const auto &album : albums)
    for (int track = 1; track <= 4; ++track) {
      // The id runs on across the albums from 1 to 12, while track starts again at 1 for each of
      // them.
      ++id;
      // Values are bound to the question marks in order, so both lists must change together. Track
      // 1 gives the file name "01 Track 1.mp3". The modulo keeps ratings within a byte: id 5 gives
      // 255, id 6 gives 306 - 256 = 50.
      Connection.Execute(
          "INSERT INTO tblDetail (Detail_ID, Volume_ID, path, filename, artist, title, album, current_track, "
          "total_tracks, "
          "current_cd, total_cds, rating, songlength, filesize, bitrate, frequency, ItemType, tags, relyear, genre) "
          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 4, 1, 1, ?, ?, ?, 192, 44100, 0, ?, ?, 'Ambient')",
          {id, volume, QStringLiteral("/music/%1/%2").arg(album.Artist, album.Album),
           QStringLiteral("%1 Track %2.mp3").arg(track, 2, 10, QChar('0')).arg(track), album.Artist,
           QStringLiteral("Song number %1").arg(id), album.Album, track, (id * 51) % 256, 180 + id * 7,
           4000000 + id * 1000, id % 3, album.Year});
    }
}

// The rows of a track query, equal texts handed over as one string.
std::vector<TInfoStruct> ReadTracks(TAdoConnection &Connection)
{
  const QString condition = QStringLiteral("tblDetail.ItemType = 0");
  QString from;
  // The clause is written into from. It has to bring in tblLibraries and tblVolumes, since the
  // SELECT names a column of each.
  TDatabaseFromHelper::BuildFromClause(condition, true, from);
  TAdoDataSet rows(Connection);
  // The sort text is appended directly to the condition, so it must begin with its own separator.
  rows.Open(QStringLiteral("SELECT tblLibraries.LibraryName, tblVolumes.VolumeName, tblDetail.* ") + from + " WHERE " +
            condition + TDatabaseSortHelper::BuildOrderBy({"cn_album"}, {true}));
  // QString shares its data between copies. Handing out the first string found for a value lets
  // the four tracks of an album hold one artist text between them instead of four.
  QHash<QString, QString> shared;
  const auto text = [&](const char *Field) {
    const QString value = rows.AsString(QLatin1String(Field));
    auto found = shared.constFind(value);
    return found != shared.constEnd() ? found.value() : shared.insert(value, value).value();
  };
  std::vector<TInfoStruct> result;
  for (; !rows.Eof(); rows.Next()) {
    TInfoStruct info;
    info.SetText(itLibraryName, text("LibraryName"));
    info.SetText(itVolumeName, text("VolumeName"));
    info.SetText(itPath, text("path"));
    // File names and titles differ from row to row, so they skip the lookup and are read directly.
    info.SetText(itFileName, rows.AsString("filename"));
    info.SetText(itArtist, text("artist"));
    info.SetText(itAlbum, text("album"));
    info.SetText(itTitle, rows.AsString("title"));
    info.SetText(itGenre, text("genre"));
    info.DetailID = rows.AsInteger("Detail_ID");
    info.TrackNumber = rows.AsInteger("current_track");
    info.TrackCount = rows.AsInteger("total_tracks");
    info.DiscNumber = rows.AsInteger("current_cd");
    info.DiscCount = rows.AsInteger("total_cds");
    info.Rating = quint8(rows.AsInteger("rating"));
    info.Length = rows.AsInteger("songlength");
    // The displayed duration is made from Length, which therefore has to be set first.
    info.SetText(itLengthText, TVXAClassHelper::FormatDuration(false, info.Length));
    info.FileSize = rows.FieldByName("filesize").toLongLong();
    info.Bitrate = rows.AsInteger("bitrate");
    info.Frequency = rows.AsInteger("frequency");
    info.TagFlags = quint8(rows.AsInteger("tags"));
    info.RelYear = rows.AsInteger("relyear");
    info.AudioFormat = 1;
    // One record, the first track of the Ada Quartet, is marked as unavailable.
    info.Available = info.DetailID != 5;
    result.push_back(std::move(info));
  }
  return result;
}

// Clicks the middle of a section, away from the edges where a header starts resizing. A section at
// 100 that is 60 wide is hit at x = 130. Both events go to the viewport, whose coordinates are
// used here, and sendEvent delivers them before it returns.
void ClickSection(QHeaderView *Header, int Section)
{
  const QPoint at(Header->sectionViewportPosition(Section) + Header->sectionSize(Section) / 2, Header->height() / 2);
  QMouseEvent press(QEvent::MouseButtonPress, at, Header->viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(Header->viewport(), &press);
  // By the time of the release no button is held any more, hence NoButton for the pressed buttons.
  QMouseEvent release(QEvent::MouseButtonRelease, at, Header->viewport()->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(Header->viewport(), &release);
}

struct TLayout
{
  QStringList Shown; // ids in screen order with their widths
  QStringList Hidden;
  bool operator==(const TLayout &) const = default;
};

// Walks the header by screen position and translates each position to its model column, so moved
// columns appear where the user sees them. Hidden ones are listed by id alone, as Qt reports a
// size of 0 for them.
TLayout LayoutOf(const TVXAContainer &Container)
{
  TLayout layout;
  const QHeaderView *header = Container.GetTree()->header();
  for (int visual = 0; visual < header->count(); ++visual) {
    const int section = header->logicalIndex(visual);
    const QString id = Container.Model()->Column(section).Id;
    if (header->isSectionHidden(section))
      layout.Hidden << id;
    else
      layout.Shown << QStringLiteral("%1 %2").arg(id).arg(header->sectionSize(section));
  }
  return layout;
}

} // namespace

TEST(TrackListEndToEnd, AlbumBrowserListSortsResizesAndComesBackTheSame)
{
  CreateL2Global({QStringLiteral("lumorastudio")});
  TLumoraTranslationEngine::GetInstance().LoadTranslation(lumora::test::SourceDir() + "/resources/languages/native.xml",
                                                          QString());
  // The global pointer refers to this local object, so it is cleared at the end of the test before
  // the object goes away.
  TResourceDataModule resources;
  SetResourceDataModule(&resources);
  const QString folder = lumora::test::MakeTempDir("tracklist-e2e");
  TAdoConnectionInfo info;
  info.Engine = TAdoEngine::SQLite;
  info.FileName = folder + "/collection.sqlite";
  info.CreateIfMissing = true;
  TAdoConnection connection(info);
  connection.Open();
  MakeCollection(connection);
  const QString columns = folder + "/Columns/AlbumBrowser.xml";
  // Creates just the folder; the test itself puts no columns file into it before the first
  // container starts.
  QDir().mkpath(folder + "/Columns");

  TLayout saved;
  {
    // The block limits the life of the first container. It is destroyed before the window that
    // owns its tree, and the columns file is read only after that.
    QWidget window;
    window.setWindowTitle("Album Browser");
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *tree = new QTreeView(&window);
    layout->addWidget(tree);
    TVXAContainer container(tree, 2);
    container.CreateWithParamsFile(false, true, columns);
    EXPECT_EQ(container.ColumnDescription(), QStringLiteral("Album Browser"));
    container.Model()->AppendRecords(ReadTracks(connection));
    // Stops the test here if rows are missing, as rows 0, 2 and 11 are used below.
    ASSERT_EQ(container.GetTotalCount(), 12);
    window.resize(1000, 330);
    window.show();
    // The header needs its final geometry before the clicks, which are aimed by section position
    // and size.
    QApplication::processEvents();

    QHeaderView *header = tree->header();
    const int artist = container.IndexOfColumn("cn_artist");
    ClickSection(header, artist);
    // The second click on the same section turns the order round to descending.
    ClickSection(header, artist);
    EXPECT_EQ(container.SortColumn(), artist);
    EXPECT_EQ(container.SortDirection(), Qt::DescendingOrder);
    EXPECT_EQ(container.Model()->Top(0)->Info.Text(itArtist), QStringLiteral("Northern Lights"));
    // The query delivers the rows by album, with Mira Sol last. Ada Quartet at the end therefore
    // proves that the list was really sorted by artist.
    EXPECT_EQ(container.Model()->Top(11)->Info.Text(itArtist), QStringLiteral("Ada Quartet"));
    header->resizeSection(container.IndexOfColumn("cn_title"), 230);
    EXPECT_TRUE(container.ColumnsChanged());
    tree->selectionModel()->select(container.Model()->index(2, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QApplication::processEvents();
    EXPECT_TRUE(window.grab().save(lumora::test::BinaryDir() + "/tracklist-albumbrowser.png"));
    // The layout has to be taken while the tree still exists.
    saved = LayoutOf(container);
  }
  // Checks the file's text itself, so the new width is known to be stored and not just remembered
  // in memory.
  EXPECT_TRUE(
      lumora::test::ReadFile(columns).contains("name=\"cn_title\" displayname=\"Title\" width=\"230\" visible=\"1\""));

  QTreeView second;
  TVXAContainer again(&second, 2);
  again.CreateWithParamsFile(false, true, columns);
  EXPECT_EQ(LayoutOf(again).Shown, saved.Shown);
  EXPECT_EQ(LayoutOf(again).Hidden, saved.Hidden);
  EXPECT_EQ(saved.Shown.first(), QStringLiteral("cn_mix 22"));
  EXPECT_TRUE(saved.Shown.contains(QStringLiteral("cn_title 230")));
  SetResourceDataModule(nullptr);
  FreeL2Global();
}
