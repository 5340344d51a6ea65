// Album, artist and genre look-ups of the collection database, stored pictures as files, the
// artists of a track as XML lines, summary counts and the purge of unused entries.

#include "database/collection/CollectionLookupsUnit.h"

#include "core/text/FormatUnit.h"
#include "core/text/L2TranslationUnit.h"
#include "core/types/IntegerListUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/files/ToolFileListUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "database/DatabaseSqlHelpers.h"
#include "database/connection/DatabaseCommandHelperUnit.h"
#include "database/connection/DatabaseConnectionUnit.h"
#include "database/ManagementSql.h"
#include "database/SQLHelperManagerUnit.h"
#include "platform/AdoDataSet.h"

#include <QDir>
#include <QFile>
#include <QUuid>

using namespace ManagementSql;

namespace {

// Folds two cases into -1: an invalid value and a NULL in the column. A caller therefore cannot
// tell an unknown track from a known track that has no album; both answer -1.
int IdOr(const QVariant &Value) { return Value.isValid() && !Value.isNull() ? Value.toInt() : -1; }

// Joins with line feeds and trims white space at the end only: "Jazz", "Rock" and "" become
// "Jazz", a line feed and "Rock". A list of nothing but empty entries becomes an empty text.
QString LinesOf(const QStringList &Lines)
{
  QString text = Lines.join(QLatin1Char('\n'));
  while (!text.isEmpty() && text.back().isSpace())
    text.chop(1);
  return text;
}

// The blob as a new file: Folder + Prefix + braced GUID + ".jpg". Raises when it cannot be made.
QString WritePictureFile(const QString &Folder, const QString &Prefix, const QByteArray &Data)
{
  // The new GUID gives each call its own name, so extracting the same picture twice makes two
  // files. Prefix stands directly before the opening brace and may be empty.
  const QString name =
      QDir(Folder).filePath(Prefix + QUuid::createUuid().toString(QUuid::WithBraces) + QStringLiteral(".jpg"));
  QFile file(name);
  // NewOnly makes the open fail when the name already exists, so no existing file is overwritten.
  // The write is only tried after a successful open, and a count that differs from the blob's size
  // raises just as a failed open does.
  if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(Data) != Data.size())
    throw EAdoError(QStringLiteral("The picture file %1 could not be created.").arg(name));
  return name;
}

} // namespace

// ---- albums

int TCollectionLookups::GetAlbumIdOfDetail(int DetailId)
{
  // Works on a connection of its own, described by the session, and leaves DBEConnection() alone,
  // which belongs to the main thread. It lasts for this call only, so each call pays for a
  // connect.
  std::unique_ptr<TAdoConnection> own = TDatabaseCommandHelper::CreateConnection(FSession);
  return IdOr(own->ExecuteScalar(QStringLiteral("SELECT album_id FROM tblDetail WHERE detail_id=?"), {DetailId}));
}

int TCollectionLookups::GetAlbumIdByFileName(const QString &FileName)
{
  // Folder and file name are separate columns, and both are compared with the split parts. The
  // listing methods below put them together again with "/".
  const auto [folder, name] = SplitFileName(FileName);
  return IdOr(DBEConnection().ExecuteScalar(
      QStringLiteral("SELECT album_id FROM tblDetail WHERE path=? AND filename=?"), {folder, name}));
}

int TCollectionLookups::GetAlbumIdByNameAndArtist(const QString &AlbumName, const QString &AlbumArtist)
{
  // Both values must match. When several albums share the pair, the first row the engine delivers
  // decides, as the query sets no order.
  return IdOr(DBEConnection().ExecuteScalar(
      QStringLiteral("SELECT album_id FROM tblAlbums WHERE AlbumName=? AND AlbumArtist=?"), {AlbumName, AlbumArtist}));
}

// The results are meant for display: an unknown id, a NULL and an empty column all end in the Misc
// texts. Do not feed them back into GetAlbumIdByNameAndArtist, which compares the stored values.
void TCollectionLookups::GetAlbumNameAndArtist(int AlbumId, QString &AlbumName, QString &AlbumArtist)
{
  AlbumName.clear();
  AlbumArtist.clear();
  TAdoDataSet data(DBEConnection());
  data.Open(QStringLiteral("SELECT AlbumName, AlbumArtist FROM tblAlbums WHERE album_id=?"), {AlbumId});
  if (!data.Eof()) {
    AlbumName = data.Field(0).toString();
    AlbumArtist = data.Field(1).toString();
  }
  if (AlbumName.isEmpty())
    AlbumName = Misc(140);
  if (AlbumArtist.isEmpty())
    AlbumArtist = Misc(141);
}

QString TCollectionLookups::GetAlbumFolder(int AlbumId)
{
  // An album may have tracks in several folders. Only the first one delivered is returned, and
  // without an ORDER BY the engine chooses which. An album without tracks gives an empty text.
  return DBEConnection()
      .ExecuteScalar(
          QStringLiteral("SELECT DISTINCT tblDetail.path FROM tblAlbums INNER JOIN tblDetail ON tblAlbums.Album_ID = "
                         "tblDetail.Album_ID WHERE tblAlbums.Album_ID=?"),
          {AlbumId})
      .toString();
}

bool TCollectionLookups::ItemExists(TItemKind Kind, int Id)
{
  // Indexed by the value of TItemKind, so the order must stay Album, Track, GenreStyle. A new kind
  // needs its query at the same position.
  static const QString kQueries[] = {
      QStringLiteral("SELECT COUNT(*) FROM tblAlbums WHERE Album_ID=?"),
      QStringLiteral("SELECT COUNT(*) FROM tblDetail WHERE detail_id=?"),
      QStringLiteral("SELECT COUNT(*) FROM tblGenreStyles WHERE genre_style_id=?"),
  };
  // A negative id, such as the -1 of a failed look-up, answers false without a query.
  return Id >= 0 && DBEConnection().ExecuteScalar(kQueries[int(Kind)], {Id}).toInt() > 0;
}

bool TCollectionLookups::NameExists(TNameKind Kind, const QString &Name)
{
  // Indexed by TNameKind: Artist, Label, Genre. For labels and genres the sum adds the rows of
  // their own table to a 0 or 1 for the tracks, since the inner LIMIT 1 ends the search at the
  // first hit. A label without a tblLabels row that 500 tracks carry gives 0 + 1 = 1, thus true.
  static const QString kQueries[] = {
      QStringLiteral("SELECT COUNT(*) FROM tblArtists WHERE ArtistName=?"),
      QStringLiteral("SELECT (SELECT COUNT(*) FROM tblLabels WHERE LabelName=?) + "
                     "(SELECT COUNT(*) FROM (SELECT 1 FROM tblDetail WHERE publisher=? LIMIT 1) AS found)"),
      QStringLiteral("SELECT (SELECT COUNT(*) FROM tblGenres WHERE GenreName=?) + "
                     "(SELECT COUNT(*) FROM (SELECT 1 FROM tblDetail WHERE genre=? LIMIT 1) AS found)"),
  };
  // Without this test an empty name would match tracks whose publisher or genre is an empty text.
  // The trimmed form serves the test only; the name is bound as it was given.
  if (Name.trimmed().isEmpty())
    return false;
  // The number of values must equal the question marks of the chosen query: one for an artist, two
  // for a label or genre, where the name is compared in two tables.
  const QVariantList values = Kind == TNameKind::Artist ? QVariantList{Name} : QVariantList{Name, Name};
  return DBEConnection().ExecuteScalar(kQueries[int(Kind)], values).toInt() > 0;
}

void TCollectionLookups::GetAlbumTrackIds(TIntegerList &Ids, int AlbumId, bool Clear)
{
  // With Clear false the ids are added behind those already in the list, so a caller can collect
  // several albums.
  if (Clear)
    Ids.Clear();
  // The order is part of the result: by album text, then current_cd, then current_track, with the
  // file name deciding between equal numbers.
  for (const QVariant &id :
       Values(DBEConnection(),
              QStringLiteral("SELECT detail_id FROM tblDetail WHERE album_id=? ORDER BY tblDetail.album, "
                             "tblDetail.current_cd, tblDetail.current_track, tblDetail.filename"),
              {AlbumId}))
    Ids.Add(id.toInt());
}

QString TCollectionLookups::GetAlbumTrackIdText(int AlbumId)
{
  // Each id is followed by a comma, the last one too: tracks 4 and 7 give "4,7,". A caller that
  // puts the text into a list must allow for that. An album without tracks gives an empty text,
  // and the order is left to the engine.
  QString text;
  for (const QString &id :
       Column(DBEConnection(), QStringLiteral("SELECT detail_id FROM tblDetail WHERE album_id = ?"), {AlbumId}))
    text += id + QLatin1Char(',');
  return text;
}

QString TCollectionLookups::GetAlbumFileNames(int AlbumId)
{
  // Uses a connection of its own, unlike GetAlbumFiles, which reads the same rows over the main
  // connection. The dataset is declared after the connection and is therefore destroyed before it.
  std::unique_ptr<TAdoConnection> own = TDatabaseCommandHelper::CreateConnection(FSession);
  QStringList lines;
  TAdoDataSet data(*own);
  data.Open(QStringLiteral("SELECT path, filename FROM tblDetail WHERE album_id = ?"), {AlbumId});
  for (; !data.Eof(); data.Next())
    lines << data.Field(0).toString() + QLatin1Char('/') + data.Field(1).toString();
  return LinesOf(lines);
}

void TCollectionLookups::GetAlbumFiles(int AlbumId, TToolFileList &Files, bool Clear)
{
  // With Clear false the files join those already in the list.
  if (Clear)
    Files.Clear();
  TAdoDataSet data(DBEConnection());
  data.Open(QStringLiteral("SELECT detail_id, path, filename FROM tblDetail WHERE album_id = ?"), {AlbumId});
  for (; !data.Eof(); data.Next())
    Files.AddFile(data.Field(1).toString() + QLatin1Char('/') + data.Field(2).toString(), data.Field(0).toInt(), false);
}

QString TCollectionLookups::GetAlbumGenres(int AlbumId)
{
  // DISTINCT reduces the tracks' genres to one line each. The join also requires the album's own
  // row, so tracks that carry an id missing from tblAlbums yield nothing.
  return LinesOf(Column(
      DBEConnection(),
      QStringLiteral("SELECT DISTINCT tblDetail.genre FROM tblDetail INNER JOIN tblAlbums ON tblAlbums.album_id = "
                     "tblDetail.album_id WHERE tblAlbums.album_id=? ORDER BY tblDetail.genre"),
      {AlbumId}));
}

QString TCollectionLookups::GetAlbumReview(int AlbumId)
{
  return DBEConnection()
      .ExecuteScalar(QStringLiteral("SELECT AlbumReview FROM tblAlbumReview WHERE Album_id=?"), {AlbumId})
      .toString();
}

QString TCollectionLookups::GetAlbumArtistOfFile(const QString &FileName)
{
  // An empty result has several causes: the file is not in the collection, its track has no album
  // row, or the album's artist is empty.
  const auto [folder, name] = SplitFileName(FileName);
  return DBEConnection()
      .ExecuteScalar(
          QStringLiteral("SELECT tblAlbums.AlbumArtist FROM tblAlbums INNER JOIN tblDetail ON tblAlbums.Album_ID = "
                         "tblDetail.Album_ID WHERE tblDetail.path=? AND tblDetail.filename=?"),
          {folder, name})
      .toString();
}

// ---- pictures

QString TCollectionLookups::ExtractArtistPicture(const QString &ArtistName)
{
  std::unique_ptr<TAdoConnection> own = TDatabaseCommandHelper::CreateConnection(FSession);
  // An unknown artist, a NULL and an empty blob all become an empty byte array, so one test below
  // covers them and no empty file is made.
  const QByteArray picture =
      own->ExecuteScalar(QStringLiteral("SELECT ArtistPicture FROM tblArtists WHERE ArtistName=?"), {ArtistName})
          .toByteArray();
  // An unset TempFolder falls back to the system's temporary folder. A file that cannot be made
  // raises out of this method, so an empty result means "no picture" and not a failed write.
  return picture.isEmpty() ? QString()
                           : WritePictureFile(TempFolder.isEmpty() ? QDir::tempPath() : TempFolder, QString(), picture);
}

void TCollectionLookups::ExtractArtistPictureAndBiography(const QString &ArtistName, QString &Biography,
                                                          const QString &Prefix, QString &PictureFile)
{
  // Both results are cleared before the query, so an unknown artist or a raising query does not
  // leave the caller with values from an earlier call.
  Biography.clear();
  PictureFile.clear();
  TAdoDataSet data(DBEConnection());
  data.Open(QStringLiteral("SELECT ArtistPicture, Biography FROM tblArtists WHERE ArtistName=?"), {ArtistName});
  if (data.Eof())
    return;
  // The biography is assigned before the picture is written. If writing the file raises, Biography
  // is already filled while PictureFile is still empty.
  Biography = data.Field(1).toString();
  const QByteArray picture = data.Field(0).toByteArray();
  if (!picture.isEmpty())
    PictureFile = WritePictureFile(TempFolder.isEmpty() ? QDir::tempPath() : TempFolder, Prefix, picture);
}

void TCollectionLookups::ExtractAlbumPicture(int AlbumId, const QString &Prefix, QString &PictureFile)
{
  PictureFile.clear();
  std::unique_ptr<TAdoConnection> own = TDatabaseCommandHelper::CreateConnection(FSession);
  const QByteArray picture =
      own->ExecuteScalar(QStringLiteral("SELECT AlbumPicture FROM tblAlbums WHERE Album_id = ?"), {AlbumId})
          .toByteArray();
  // PictureFile stays empty when the album is unknown or has no stored picture; the caller must
  // test it before using it as a file.
  if (!picture.isEmpty())
    PictureFile = WritePictureFile(TempFolder.isEmpty() ? QDir::tempPath() : TempFolder, Prefix, picture);
}

QString TCollectionLookups::GetTrackAlbumPicturePath(int DetailId)
{
  // Reads the path column and not the stored picture. The text comes back as stored, with no look
  // at whether such a file exists.
  std::unique_ptr<TAdoConnection> own = TDatabaseCommandHelper::CreateConnection(FSession);
  return own
      ->ExecuteScalar(
          QStringLiteral(
              "SELECT tblAlbums.AlbumPicturePath FROM tblAlbums INNER JOIN tblDetail ON tblAlbums.Album_ID = "
              "tblDetail.Album_ID WHERE tblDetail.Detail_ID=?"),
          {DetailId})
      .toString();
}

QString TCollectionLookups::GetAlbumPicturePath(int AlbumId)
{
  // The same column as in GetTrackAlbumPicturePath, reached by the album's id, so no join with the
  // tracks is needed.
  std::unique_ptr<TAdoConnection> own = TDatabaseCommandHelper::CreateConnection(FSession);
  return own->ExecuteScalar(QStringLiteral("SELECT AlbumPicturePath FROM tblAlbums WHERE album_id=?"), {AlbumId})
      .toString();
}

// ---- artists

int TCollectionLookups::GetArtistIdByName(const QString &ArtistName)
{
  return IdOr(DBEConnection().ExecuteScalar(QStringLiteral("SELECT artist_id FROM tblArtists WHERE ArtistName = ?"),
                                            {ArtistName}));
}

QString TCollectionLookups::GetArtistName(int ArtistId)
{
  return DBEConnection()
      .ExecuteScalar(QStringLiteral("SELECT ArtistName FROM tblArtists WHERE artist_id=?"), {ArtistId})
      .toString();
}

QString TCollectionLookups::GetFirstTrackArtist(int DetailId)
{
  // OrderNumber counts from 1. A track without a row at that position gives an empty text, even if
  // it has artists at others.
  return DBEConnection()
      .ExecuteScalar(QStringLiteral("SELECT artist FROM tblArtist_x_Detail WHERE Detail_ID = ? AND OrderNumber = 1"),
                     {DetailId})
      .toString();
}

int TCollectionLookups::GetFirstArtistIdOfTrack(int DetailId)
{
  const QVariant id = DBEConnection().ExecuteScalar(
      QStringLiteral("SELECT artist_id FROM tblArtist_x_Detail WHERE detail_id = ?"), {DetailId});
  // Here -1 means that the track has no artist row, while 0 tells of a row without an id. IdOr
  // would answer -1 for both.
  return !id.isValid() ? -1 : id.toInt(); // a NULL id reads as 0
}

void TCollectionLookups::GetArtistTrackIds(TIntegerList &Ids, int ArtistId)
{
  // There is no Clear parameter as in GetAlbumTrackIds: earlier contents of the list are always
  // lost.
  Ids.Clear();
  for (const QVariant &id :
       Values(DBEConnection(),
              QStringLiteral("SELECT tblDetail.Detail_ID FROM tblDetail INNER JOIN tblArtist_x_Detail ON "
                             "tblDetail.Detail_ID = tblArtist_x_Detail.Detail_ID WHERE tblArtist_x_Detail.Artist_ID=?"),
              {ArtistId}))
    Ids.Add(id.toInt());
}

namespace {

// The row must hold id, name and function in three neighbouring columns starting at IdColumn. The
// callers pass 0, or 1 when the track's id comes first.
QString ArtistLine(const TAdoDataSet &Row, int IdColumn)
{
  // Name and function go in with one call of arg, which fills both places at once. With separate
  // calls an artist named "A%3" would have its "%3" replaced by the function. The id may go first
  // because it consists of digits only.
  return QStringLiteral("<artist id=\"%1\" name=\"%2\" function=\"%3\"/>")
      .arg(Row.Field(IdColumn).toInt())
      .arg(TVXAClassHelper::XMLEncode(Row.Field(IdColumn + 1).toString()),
           TVXAClassHelper::XMLEncode(Row.Field(IdColumn + 2).toString()));
}

} // namespace

void TCollectionLookups::AddTrackArtistsXml(int DetailId, TAdoConnection &Connection, QStringList &Lines)
{
  // The enclosing element is written even when the track has no artists, so two lines are the
  // least this adds. Lines already in the list are kept.
  Lines << QStringLiteral("<artists>");
  TAdoDataSet data(Connection);
  data.Open(
      QStringLiteral(
          "SELECT Artist_ID, artist, ArtistFunction FROM tblArtist_x_Detail WHERE Detail_ID=? ORDER BY OrderNumber"),
      {DetailId});
  for (; !data.Eof(); data.Next())
    Lines << ArtistLine(data, 0);
  Lines << QStringLiteral("</artists>");
}

void TCollectionLookups::AddArtistNameArtistsXml(const QString &ArtistName, TAdoConnection &Connection,
                                                 QStringList &Lines)
{
  Lines << QStringLiteral("<artists>");
  TAdoDataSet data(Connection);
  // Looks for one track whose artist text equals the name, preferring the one with the highest
  // TotalArtists. Detail_ID in the sort keeps the rows of a track together, which the loop below
  // relies on, and OrderNumber puts its artists in order. The limit of 20 rows also caps the
  // artists written; AdaptSelectTop fits it to the engine.
  data.Open(
      AdaptSelectTop(
          TDatabaseConnection::TypeOfEngine(Connection.Engine()),
          QStringLiteral("SELECT TOP 20 tblDetail.Detail_ID, tblArtist_x_Detail.Artist_ID, tblArtist_x_Detail.artist, "
                         "tblArtist_x_Detail.ArtistFunction FROM tblArtist_x_Detail INNER JOIN tblDetail ON "
                         "tblDetail.detail_id = tblArtist_x_Detail.Detail_ID WHERE tblDetail.Artist=? "
                         "ORDER BY tblDetail.TotalArtists DESC, tblDetail.Detail_ID, tblArtist_x_Detail.OrderNumber")),
      {ArtistName});
  // Remembers the track of the first row; the loop ends where another begins. Rows with the ids 8,
  // 8, 8, 5, 5 give three lines, all from track 8. Without any row the loop does not start.
  const QVariant first = data.Eof() ? QVariant() : data.Field(0);
  for (; !data.Eof() && data.Field(0) == first; data.Next())
    Lines << ArtistLine(data, 1);
  Lines << QStringLiteral("</artists>");
}

// ---- genres, styles and categories

int TCollectionLookups::GetGenreIdByName(const QString &GenreName)
{
  return IdOr(
      DBEConnection().ExecuteScalar(QStringLiteral("SELECT genre_id FROM tblGenres WHERE GenreName = ?"), {GenreName}));
}

int TCollectionLookups::GetGenreCategoryId(const QString &CategoryName)
{
  // Categories and styles share one table, and a category is a row without a parent. The NULL test
  // keeps a style of the same name from being taken for the category.
  return IdOr(DBEConnection().ExecuteScalar(
      QStringLiteral(
          "SELECT genre_style_id FROM tblGenreStyles WHERE genre_style_name=? AND genre_style_parent_id IS NULL"),
      {CategoryName}));
}

int TCollectionLookups::GetGenreStyleId(const QString &CategoryName, const QString &StyleName)
{
  // Joins the table with itself: the alias is the parent row, the plain name the style below it.
  // Asking for both names tells apart equal style names under different categories.
  return IdOr(DBEConnection().ExecuteScalar(
      QStringLiteral(
          "SELECT tblGenreStyles.genre_style_id FROM tblGenreStyles AS tblGenreCategory INNER JOIN tblGenreStyles ON "
          "tblGenreCategory.genre_style_id = tblGenreStyles.genre_style_parent_id WHERE "
          "tblGenreCategory.genre_style_name=? AND tblGenreStyles.genre_style_name=?"),
      {CategoryName, StyleName}));
}

int TCollectionLookups::GetGenreStyleCategory(const QString &StyleName, QString &CategoryName, int &CategoryId)
{
  // Set first, so that an unknown style leaves an empty name and -1 along with the returned -1.
  // The category comes back through the parameters, the style's own id as the result.
  CategoryName.clear();
  CategoryId = -1;
  TAdoDataSet data(DBEConnection());
  // The inner join only finds rows that have a parent, so the name of a category itself is not
  // found. If the style name occurs under several categories, the first row delivered is used.
  data.Open(QStringLiteral("SELECT tblGenreCategories.genre_style_id, tblGenreCategories.genre_style_name, "
                           "tblGenreStyles.genre_style_id "
                           "FROM tblGenreStyles INNER JOIN tblGenreStyles AS tblGenreCategories ON "
                           "tblGenreStyles.genre_style_parent_id = tblGenreCategories.genre_style_id WHERE "
                           "tblGenreStyles.genre_style_name=?"),
            {StyleName});
  if (data.Eof())
    return -1;
  CategoryId = data.Field(0).toInt();
  CategoryName = data.Field(1).toString();
  return data.Field(2).toInt();
}

void TCollectionLookups::GetGenreCategoryAndStyle(const QString &GenreName, QString &CategoryName, QString &StyleName)
{
  CategoryName.clear();
  StyleName.clear();
  TAdoDataSet data(DBEConnection());
  // Climbs from the genre to its style and on to that style's parent. Both joins must succeed: a
  // genre without a style, or one tied to a row without a parent, leaves both texts empty.
  data.Open(QStringLiteral(
                "SELECT tblGenreCategories.genre_style_name, tblGenreStyles.genre_style_name FROM tblGenreStyles AS "
                "tblGenreCategories INNER JOIN (tblGenreStyles INNER JOIN tblGenres ON tblGenreStyles.genre_style_id = "
                "tblGenres.genre_style_id) ON tblGenreCategories.genre_style_id = tblGenreStyles.genre_style_parent_id "
                "WHERE tblGenres.GenreName=?"),
            {GenreName});
  if (!data.Eof()) {
    CategoryName = data.Field(0).toString();
    StyleName = data.Field(1).toString();
  }
}

int TCollectionLookups::GetGenreIdInStyle(const QString &CategoryName, const QString &StyleName,
                                          const QString &GenreName)
{
  // All three names must match along the chain of category, style and genre. A genre that exists
  // under another style therefore answers -1, where GetGenreIdByName would find it.
  return IdOr(DBEConnection().ExecuteScalar(
      QStringLiteral(
          "SELECT tblGenres.Genre_ID FROM (tblGenreStyles INNER JOIN tblGenres ON tblGenreStyles.genre_style_id = "
          "tblGenres.genre_style_id) INNER JOIN tblGenreStyles AS tblGenreCategories ON "
          "tblGenreStyles.genre_style_parent_id = tblGenreCategories.genre_style_id WHERE "
          "tblGenreCategories.genre_style_name=? AND tblGenreStyles.genre_style_name=? AND tblGenres.GenreName=?"),
      {CategoryName, StyleName, GenreName}));
}

void TCollectionLookups::SetGenreStyleParent(int ParentId, int StyleId)
{
  // ParentId is a plain number, so this cannot write the NULL that marks a category for
  // GetGenreCategoryId. An unknown StyleId changes no row and raises nothing here.
  DBEConnection().Execute(
      QStringLiteral("UPDATE tblGenreStyles SET genre_style_parent_id = ? WHERE genre_style_id = ?"),
      {ParentId, StyleId});
}

void TCollectionLookups::SetGenreStyleOfGenre(int StyleId, int GenreId)
{
  // This link is what GetGenreCategoryAndStyle and GetGenreIdInStyle follow; the genre's previous
  // style is replaced.
  DBEConnection().Execute(QStringLiteral("UPDATE tblGenres SET genre_style_id = ? WHERE genre_id = ?"),
                          {StyleId, GenreId});
}

// ---- counts and housekeeping

void TCollectionLookups::GetAlbumStatistics(QString &AlbumsText, QString &ItemsText)
{
  // A failing connect or query ends in the log and the substitute texts, so the caller gets
  // something to show instead of an exception.
  try {
    std::unique_ptr<TAdoConnection> own = TDatabaseCommandHelper::CreateConnection(FSession);
    // Only albums with Downloaded = 0 are counted, while the sum of items below takes every album
    // with a positive TotalItems. The two figures need not cover the same albums.
    const QVariant albums = own->ExecuteScalar(
        QStringLiteral("SELECT Count(tblAlbums.album_id) FROM tblAlbums WHERE tblAlbums.Downloaded = 0"));
    AlbumsText = albums.isValid() ? Format(Misc(MiscCountIndex(123, albums.toInt())), {albums.toInt()}) : Misc(136);
    const QVariant items = own->ExecuteScalar(
        QStringLiteral("SELECT SUM(tblAlbums.TotalItems) FROM tblAlbums WHERE tblAlbums.TotalItems > 0"));
    ItemsText = items.isValid() ? Format(Misc(MiscCountIndex(124, items.toInt())), {items.toInt()}) : Misc(137);
  } catch (const std::exception &e) {
    LogMessage(QStringLiteral("GetAlbumStatistics: ") + ExceptionMessage(e), llWarning);
    // Both texts are replaced, even if the album count had already succeeded.
    AlbumsText = Misc(136);
    ItemsText = Misc(137);
  }
}

void TCollectionLookups::GetArtistStatistics(QString &ArtistsText, QString &ItemsText)
{
  try {
    // Runs on the main connection, unlike GetAlbumStatistics, and so belongs on the main thread.
    TAdoConnection &c = DBEConnection();
    // Artists whose TotalItems is 0 or NULL are left out of the count.
    const QVariant artists = c.ExecuteScalar(
        QStringLiteral("SELECT Count(tblArtists.artist_id) FROM tblArtists WHERE tblArtists.TotalItems > 0"));
    ArtistsText = artists.isValid() ? Format(Misc(MiscCountIndex(165, artists.toInt())), {artists.toInt()}) : Misc(166);
    const QVariant items = c.ExecuteScalar(
        QStringLiteral("SELECT SUM(tblAlbums.TotalItems) FROM tblAlbums WHERE tblAlbums.TotalItems > 0"));
    ItemsText = items.isValid() ? Format(Misc(MiscCountIndex(124, items.toInt())), {items.toInt()}) : Misc(137);
  } catch (const std::exception &e) {
    LogMessage(QStringLiteral("GetArtistStatistics: ") + ExceptionMessage(e), llWarning);
    ArtistsText = Misc(166);
    ItemsText = Misc(137);
  }
}

void TCollectionLookups::PurgeUnusedEntries()
{
  TAdoConnection &c = DBEConnection();
  const int type = TDatabaseConnection::TypeOfEngine(c.Engine());
  // Each step runs the built statement first and then deletes the rows whose name is NULL, so the
  // order within a step matters. The countries need no second statement. A raising statement ends
  // the purge and leaves the later steps undone.
  const struct
  {
    void (*Builder)(int, QString &);
    const char *Delete;
  } steps[] = {
      {&TSQLHelperManager::GetMarkUnusedArtistsSQL, "DELETE FROM tblArtists WHERE ArtistName IS NULL"},
      {&TSQLHelperManager::GetMarkUnusedGenresSQL, "DELETE FROM tblGenres WHERE GenreName IS NULL"},
      {&TSQLHelperManager::GetMarkUnusedLabelsSQL, "DELETE FROM tblLabels WHERE LabelName IS NULL"},
      {&TSQLHelperManager::GetDeleteUnusedCountriesSQL, nullptr},
  };
  for (const auto &step : steps) {
    QString sql;
    step.Builder(type, sql);
    // A builder may leave the text empty for an engine; then nothing is executed for it, but the
    // step's DELETE still runs.
    if (!sql.isEmpty())
      c.Execute(sql);
    if (step.Delete != nullptr)
      c.Execute(QLatin1String(step.Delete));
  }
}
