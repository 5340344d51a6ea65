/*
 * Exercises Module->AddGridRowsToDatabase, which turns tag files plus a parallel list of item
 * records into rows of tblDetail and tblAlbums. A test writes ID3v2 tags into temporary files,
 * hands them over with their records, waits for the background job and then compares the tables as
 * joined text lines. The outcome arrives by one of two ways: through the callback once a job has
 * run, or as the return value when the job can't start. Tag files are consumed in both cases, so
 * each test writes its own.
 */
#include "ManagementFixture.h"

#include "audiofile/VXAAudioFileUnit.h"
#include "database/adding/AddFilesThreadManagerUnit.h"

#include <QAbstractEventDispatcher>
#include <QFile>

#include <optional>

namespace {

class AddGridRowsTest : public ManagementEngineFixture
{
protected:
  // A tag file as the grid writes it for one row.
  QString TagFile(const QString &Name, const QString &Artist, const QString &Album, const QString &Title, int Track)
  {
    TVXAAudioFile file;
    file.SetArtist(Artist);
    file.SetAlbum(Album);
    file.SetTitle(Title);
    file.SetTrackNumber(Track);
    const QString path = Folder + QLatin1Char('/') + Name + QStringLiteral(".ID32");
    file.TagImages().SaveID3v2TagToFile(path);
    return path;
  }
  static TAddCustomHelperItemClass Item(const QString &FileName, int Length, int Bitrate = 0, int Frequency = 0)
  {
    TAddCustomDBItemHelper record;
    record.FileName = FileName;
    record.SongLength = Length;
    record.Bitrate = Bitrate;
    record.Frequency = Frequency;
    return TAddCustomHelperItemClass(record);
  }
  // Starts the rows and serves the job until it has ended.
  TAddFilesResult Add(const QStringList &Files, const TAddCustomItemList &Items, bool CustomItems)
  {
    // Filled by the callback through a reference to this local, so the job must have ended before
    // this method returns.
    std::optional<TAddFilesResult> result;
    const std::optional<TAddFilesResult> atOnce = Module->AddGridRowsToDatabase(
        Files, Items, CustomItems, VolumeId, [&](const TAddFilesResult &R) { result = R; });
    // An empty return means the job was started and the callback will deliver the result.
    EXPECT_FALSE(atOnce.has_value());
    EXPECT_TRUE(Module->HasBackgroundJobs() || result.has_value());
    // The wait sleeps between the job's calls instead of spinning: it lets the dispatcher block.
    const bool running = Module->HasBackgroundJobs();
    int blocks = 0;
    // The lambda holds a reference to the local counter, hence the disconnect as soon as the wait
    // is over.
    const QMetaObject::Connection counting = QObject::connect(
        QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, [&] { ++blocks; });
    Module->WaitForBackgroundJobs();
    QObject::disconnect(counting);
    // A job that had already ended before the wait gives the dispatcher no reason to block, so the
    // count is checked only for one still running.
    if (running) {
      EXPECT_GE(blocks, 1);
    }
    EXPECT_TRUE(result.has_value());
    // A missing result has already failed the expectation above; the default keeps the caller from
    // reading an empty optional.
    return result.value_or(TAddFilesResult());
  }
  QStringList Rows()
  {
    TAdoDataSet rows(*Main);
    // The left join keeps a row that has no album, and ordering by title makes the lines
    // comparable whatever order the rows were stored in.
    rows.Open(QStringLiteral("SELECT d.path, d.filename, d.title, d.itemtype, d.songlength, d.bitrate, d.frequency, "
                             "d.filesize, a.AlbumName, a.AlbumArtist FROM tblDetail d LEFT JOIN tblAlbums a ON "
                             "a.Album_ID = d.Album_ID ORDER BY d.title"));
    QStringList lines;
    for (; !rows.Eof(); rows.Next()) {
      QStringList values;
      // Runs over the ten selected columns; NULL is spelled out so that it differs from an empty
      // text.
      for (int i = 0; i < 10; ++i)
        values << (rows.Field(i).isNull() ? QStringLiteral("null") : rows.Field(i).toString());
      lines << values.join(QLatin1Char('|'));
    }
    return lines;
  }
};

} // namespace

TEST_P(AddGridRowsTest, CustomItemsBecomeRowsOfTheirAlbumAndTheirTagFilesGo)
{
  const QStringList files = {
      TagFile(QStringLiteral("a"), QStringLiteral("Band"), QStringLiteral("Vinyl LP"), QStringLiteral("Side A"), 1),
      TagFile(QStringLiteral("b"), QStringLiteral("Band"), QStringLiteral("Vinyl LP"), QStringLiteral("Side B"), 2)};
  // Records pair with files by position. The first has no name, so path and filename stay empty;
  // the second, "/shelf/box/tape", is split at its last slash into "/shelf/box" and "tape".
  const TAddFilesResult result =
      Add(files, {Item(QString(), 1200), Item(QStringLiteral("/shelf/box/tape"), 1500)}, true);
  EXPECT_TRUE(result.Succeeded()) << result.Errors.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(result.AddedFiles, 2);
  // Items carry no file of their own: no size, and the folder and name the item says.
  EXPECT_EQ(Rows(), QStringList({"||Side A|10|1200|0|0|null|Vinyl LP|Band",
                                 "/shelf/box|tape|Side B|10|1500|0|0|null|Vinyl LP|Band"}));
  // Both rows carry the album "Vinyl LP" by "Band", yet their folders differ ("" and
  // "/shelf/box"), which gives two albums.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblAlbums")), 2) << "one album per name and folder";
  for (const QString &file : files)
    EXPECT_FALSE(QFile::exists(file)) << file.toStdString();
  EXPECT_GE(Notifications, 1);
}

TEST_P(AddGridRowsTest, AudioCDRowsAndItemsWithoutARecord)
{
  const QStringList files = {
      TagFile(QStringLiteral("t1"), QStringLiteral("A"), QStringLiteral("CD"), QStringLiteral("One"), 1),
      TagFile(QStringLiteral("t2"), QStringLiteral("A"), QStringLiteral("CD"), QStringLiteral("Two"), 2)};
  // The second tag file has no record beside it: it is skipped and reported, not stored half.
  const TAddFilesResult result = Add(files, {Item(QStringLiteral("/cd/track01.cda"), 200, 1411, 44100)}, false);
  EXPECT_EQ(result.AddedFiles, 1);
  EXPECT_EQ(result.SkippedFiles, 1);
  // Asserted rather than expected because first() below needs a non-empty list.
  ASSERT_EQ(result.Errors.size(), 1);
  EXPECT_TRUE(result.Errors.first().contains(QStringLiteral("no custom item")));
  EXPECT_EQ(Rows(), QStringList({"/cd|track01.cda|One|3|200|1411|44100|null|CD|A"}));

  // Nothing to add does nothing at all.
  Module->AddGridRowsToDatabase({}, {}, true, VolumeId);
  EXPECT_FALSE(Module->HasBackgroundJobs());
}

TEST_P(AddGridRowsTest, ADatabaseThatCannotBeReachedIsReportedAtOnce)
{
  const QString file = TagFile(QStringLiteral("x"), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), 1);
  TAdoConnectionInfo info = Session.GetConnectionInfo();
  // Both the file and the database name are made unreachable, so the connection fails for a
  // file-based engine as well as for a server. SQLite doesn't create the missing folder.
  info.FileName = Folder + QStringLiteral("/no such folder/collection.sqlite");
  info.DatabaseName = QStringLiteral("no_such_database");
  Session.SetConnectionInfo(info);
  bool heard = false;
  const std::optional<TAddFilesResult> result = Module->AddGridRowsToDatabase(
      {file}, {Item(QString(), 1)}, true, VolumeId, [&](const TAddFilesResult &) { heard = true; });
  ASSERT_TRUE(result.has_value());
  EXPECT_FALSE(heard) << "the answer is the returned result";
  // The tag file is removed even though nothing was stored, and its row counts as skipped.
  EXPECT_FALSE(QFile::exists(file));
  EXPECT_FALSE(result->Succeeded());
  EXPECT_EQ(result->SkippedFiles, 1);
  EXPECT_FALSE(Module->HasBackgroundJobs());
}

LUMORA_INSTANTIATE_ENGINES(AddGridRowsTest);
