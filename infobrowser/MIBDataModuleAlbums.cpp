// Albums, reviews, genre descriptions, the genre tree and the play-history totals.

#include "infobrowser/MIBDataModuleUnit.h"

#include "database/SQLHelperManagerUnit.h"
#include "platform/AdoDataSet.h"

namespace {

// A null that still carries the text type, so the parameter has a type even without a value.
// NullBytes does the same for picture data.
QVariant NullText() { return QVariant(QMetaType::fromType<QString>()); }
QVariant NullBytes() { return QVariant(QMetaType::fromType<QByteArray>()); }

} // namespace

// ---- Albums

void TMIBDataModule::AddAlbum(const QString &AlbumArtist, int ReleaseYear, const QString &AlbumName,
                              const QString &AlbumLabel, quint8 ReleaseType, bool Hidden, const QByteArray *Picture,
                              const QString &PicturePath, bool SetPicture)
{
  // The texts are cut before they are used, so the label row made by GetLabelID and the AlbumLabel
  // of the album hold the same text. A label of 70 characters is stored as its first 64 in both
  // places.
  const QString name = NotNull(AlbumName.left(128));
  const QString label = NotNull(AlbumLabel.left(64));
  const QString artist = AlbumArtist.left(128);
  TOperation operation(FMain);
  // Called for its effect, not its result: it creates the label's row when there is none. It runs
  // inside the operation, so a failing INSERT below takes a newly made label back with it, unless
  // an outer transaction decides that.
  GetLabelID(label);
  // Picture and path are stored together or not at all. With SetPicture true but a null Picture,
  // both columns get NULL, and the path given is ignored.
  const bool picture = SetPicture && Picture;
  FMain.Execute(
      QStringLiteral("INSERT INTO tblAlbums (AlbumName, AlbumLabel, ReleaseYear, Releasetype, Hidden, AlbumArtist, "
                     "Downloaded, AlbumPicturePath, AlbumPicture) VALUES (?, ?, ?, ?, ?, ?, 1, ?, ?)"),
      {name, label, ReleaseYear, int(ReleaseType), Hidden ? 1 : 0, artist, picture ? QVariant(PicturePath) : NullText(),
       picture ? QVariant(*Picture) : NullBytes()});
  operation.Commit();
}

void TMIBDataModule::UpdateAlbum(int AlbumID, int ReleaseYear, const QString &AlbumName, const QString &AlbumLabel,
                                 quint8 ReleaseType, bool Hidden, const QByteArray *Picture, const QString &PicturePath,
                                 bool SetPicture)
{
  // The same limits as in AddAlbum, so an edited album and a new one with the same long name end
  // up with equal texts.
  const QString name = NotNull(AlbumName.left(128));
  const QString label = NotNull(AlbumLabel.left(64));
  TOperation operation(FMain);
  // Makes sure the new label has a row before the album names it. The row of the former label is
  // left alone.
  GetLabelID(label);
  FMain.Execute(
      QStringLiteral(
          "UPDATE tblAlbums SET AlbumName=?, AlbumLabel=?, ReleaseYear=?, Releasetype=?, Hidden=? WHERE Album_ID=?"),
      {name, label, ReleaseYear, int(ReleaseType), Hidden ? 1 : 0, AlbumID});
  // SetPicture false leaves the stored picture and path untouched. SetPicture true with a null
  // Picture clears them, which is how a picture is removed.
  if (SetPicture)
    FMain.Execute(QStringLiteral("UPDATE tblAlbums SET AlbumPicturePath=?, AlbumPicture=? WHERE Album_ID=?"),
                  {Picture ? PicturePath : QString(), Picture ? QVariant(*Picture) : NullBytes(), AlbumID});
  operation.Commit();
}

void TMIBDataModule::DeleteAlbum(int AlbumID)
{
  // Count and deletes share one transaction. On the throw below, the destructor of operation rolls
  // back what it began, so nothing has changed.
  TOperation operation(FMain);
  const int tracks =
      FMain.ExecuteScalar(QStringLiteral("SELECT COUNT(*) FROM tblDetail WHERE Album_ID=?"), {AlbumID}).toInt();
  if (tracks > 0)
    throw EMIBDataError(
        QStringLiteral("The album is not deleted: %1 tracks in the database belong to it.").arg(tracks));
  // The review refers to the album by its id, so it goes first and no review is left without its
  // album.
  FMain.Execute(QStringLiteral("DELETE FROM tblAlbumReview WHERE Album_ID=?"), {AlbumID});
  FMain.Execute(QStringLiteral("DELETE FROM tblAlbums WHERE Album_ID=?"), {AlbumID});
  operation.Commit();
}

void TMIBDataModule::GetAlbumArtistAndName(int AlbumID, QString &AlbumArtist, QString &AlbumName)
{
  // Cleared before the query, so an unknown id gives two empty texts and not what the caller had
  // in them.
  AlbumArtist.clear();
  AlbumName.clear();
  TAdoDataSet data(FMain);
  data.Open(QStringLiteral("SELECT AlbumArtist, AlbumName FROM tblAlbums WHERE Album_ID=?"), {AlbumID});
  if (data.Eof())
    return;
  AlbumArtist = data.Field(0).toString();
  AlbumName = data.Field(1).toString();
}

bool TMIBDataModule::FindAlbumNode(const QList<TDiscographyItem> &Nodes, TDiscographyItem &NodeData,
                                   const QString &AlbumName, quint8 ReleaseType, const QString &LabelName)
{
  // Case folding comes first, so "Abbey Road" and "ABBEY ROAD" are equal; the comparison after it
  // follows the rules of the user's locale.
  const auto same = [](const QString &A, const QString &B) {
    return QString::localeAwareCompare(A.toCaseFolded(), B.toCaseFolded()) == 0;
  };
  // Name, label and release type must all agree, so an album and a single of the same name stay
  // apart. The first match wins, and without one NodeData keeps its former content.
  for (const TDiscographyItem &node : Nodes)
    if (node.ReleaseType == ReleaseType && same(node.AlbumName, AlbumName) && same(node.Label, LabelName)) {
      NodeData = node;
      return true;
    }
  return false;
}

// ---- Album reviews

QString TMIBDataModule::GetAlbumReview(int AlbumID)
{
  // No review row and an empty review both come back as an empty text; a caller cannot tell them
  // apart here.
  return FMain.ExecuteScalar(QStringLiteral("SELECT AlbumReview FROM tblAlbumReview WHERE Album_ID=?"), {AlbumID})
      .toString();
}

void TMIBDataModule::SetAlbumReview(int AlbumID, const QString &Review, bool Overwrite)
{
  TOperation operation(FMain);
  const bool exists =
      FMain.ExecuteScalar(QStringLiteral("SELECT COUNT(*) FROM tblAlbumReview WHERE Album_ID=?"), {AlbumID}).toInt() >
      0;
  // Leaving without Commit is harmless because only a SELECT has run; the destructor ends the
  // transaction if this call began it.
  if (exists && !Overwrite)
    return;
  // UPDATE or INSERT is chosen from the count read in the same transaction, which keeps one review
  // row per album for calls that go through here.
  if (exists)
    FMain.Execute(QStringLiteral("UPDATE tblAlbumReview SET AlbumReview=? WHERE Album_ID=?"), {Review, AlbumID});
  else
    FMain.Execute(QStringLiteral("INSERT INTO tblAlbumReview (Album_ID, AlbumReview) VALUES (?, ?)"),
                  {AlbumID, Review});
  operation.Commit();
}

// ---- Genres

int TMIBDataModule::GetGenreID(const QString &GenreName)
{
  // Should a name occur more than once, the lowest id is taken, so repeated calls agree on the
  // same row.
  const QVariant id = FMain.ExecuteScalar(
      QStringLiteral("SELECT Genre_ID FROM tblGenres WHERE GenreName=? ORDER BY Genre_ID"), {NotNull(GenreName)});
  if (id.isValid() && !id.isNull())
    return id.toInt();
  // A genre that is not found is created with only its name; it has no style until genre_style_id
  // is set elsewhere.
  return int(FMain.InsertAndGetKey(QStringLiteral("INSERT INTO tblGenres (GenreName) VALUES (?)"), {NotNull(GenreName)},
                                   QStringLiteral("tblGenres")));
}

QString TMIBDataModule::GetGenreDefinition(int GenreID)
{
  return FMain.ExecuteScalar(QStringLiteral("SELECT GenreDefinition FROM tblGenres WHERE Genre_ID=?"), {GenreID})
      .toString();
}

void TMIBDataModule::SetGenreDefinition(int GenreID, const QString &Text)
{
  // An id without a row changes nothing and raises no error here.
  FMain.Execute(QStringLiteral("UPDATE tblGenres SET GenreDefinition=? WHERE Genre_ID=?"), {Text, GenreID});
}

void TMIBDataModule::GetGenreStyleAndCategory(const QString &GenreName, QString &Style, QString &Category)
{
  Style.clear();
  Category.clear();
  TAdoDataSet data(FMain);
  // tblGenreStyles is joined twice: once as the genre's style and once, as tblCategories, as the
  // parent of that style. Both joins are inner, so a genre without a style, or one attached
  // directly to a category whose parent is NULL, gives no row and both texts stay empty.
  data.Open(QStringLiteral(
                "SELECT tblGenreStyles.genre_style_name, tblCategories.genre_style_name FROM (tblGenres INNER JOIN "
                "tblGenreStyles ON tblGenreStyles.genre_style_id = tblGenres.genre_style_id) INNER JOIN tblGenreStyles "
                "AS tblCategories ON tblCategories.genre_style_id = tblGenreStyles.genre_style_parent_id WHERE "
                "tblGenres.GenreName=?"),
            {GenreName});
  if (data.Eof())
    return;
  Style = data.Field(0).toString();
  Category = data.Field(1).toString();
}

int TMIBDataModule::AddGenreCategory(const QString &Name)
{
  // Categories and styles share tblGenreStyles. A NULL parent makes the row a category, while
  // AddGenreStyle puts the category's id there.
  return int(FMain.InsertAndGetKey(
      QStringLiteral("INSERT INTO tblGenreStyles (genre_style_name, genre_style_parent_id) VALUES (?, NULL)"), {Name},
      QStringLiteral("tblGenreStyles")));
}

int TMIBDataModule::AddGenreStyle(int CategoryID, const QString &Name)
{
  return int(FMain.InsertAndGetKey(
      QStringLiteral("INSERT INTO tblGenreStyles (genre_style_name, genre_style_parent_id) VALUES (?, ?)"),
      {Name, CategoryID}, QStringLiteral("tblGenreStyles")));
}

// A category is a row of the same table with the same key, so the style's statement serves for it
// too.
void TMIBDataModule::RenameGenreCategory(const QString &Name, int CategoryID) { RenameGenreStyle(Name, CategoryID); }

void TMIBDataModule::RenameGenreStyle(const QString &Name, int StyleID)
{
  FMain.Execute(QStringLiteral("UPDATE tblGenreStyles SET genre_style_name=? WHERE genre_style_id=?"), {Name, StyleID});
}

QString TMIBDataModule::GetGenreCategoryName(int CategoryID) { return GetGenreStyleName(CategoryID); }

QString TMIBDataModule::GetGenreStyleName(int StyleID)
{
  return FMain
      .ExecuteScalar(QStringLiteral("SELECT genre_style_name FROM tblGenreStyles WHERE genre_style_id=?"), {StyleID})
      .toString();
}

QString TMIBDataModule::GetGenreStyleDefinition(int StyleID)
{
  return FMain
      .ExecuteScalar(QStringLiteral("SELECT genre_style_definition FROM tblGenreStyles WHERE genre_style_id=?"),
                     {StyleID})
      .toString();
}

void TMIBDataModule::SetGenreStyleDefinition(int StyleID, const QString &Text)
{
  FMain.Execute(QStringLiteral("UPDATE tblGenreStyles SET genre_style_definition=? WHERE genre_style_id=?"),
                {Text, StyleID});
}

void TMIBDataModule::DetachGenresFromStyle(int StyleID)
{
  // Genres stay in the database and merely lose their style. DeleteGenreStyle does not do this
  // itself, so this call belongs before it.
  FMain.Execute(QStringLiteral("UPDATE tblGenres SET genre_style_id=NULL WHERE genre_style_id=?"), {StyleID});
}

void TMIBDataModule::DeleteGenreStyle(int StyleID)
{
  FMain.Execute(QStringLiteral("DELETE FROM tblGenreStyles WHERE genre_style_id=?"), {StyleID});
}

void TMIBDataModule::DeleteGenreCategory(int CategoryID)
{
  QString reset;
  QString children;
  // Both texts are built for the engine in use before the transaction begins; an empty one means
  // that step is skipped.
  TSQLHelperManager::GetResetMissingGenreStylesSQL(DatabaseType(), CategoryID, reset);
  TSQLHelperManager::GetDeleteChildStylesSQL(DatabaseType(), CategoryID, children);
  // The order runs from the genres over the child styles to the category, so the rows that refer
  // to others are dealt with first. All three steps are undone together if one fails.
  TOperation operation(FMain);
  if (!reset.isEmpty())
    FMain.Execute(reset);
  if (!children.isEmpty())
    FMain.Execute(children);
  FMain.Execute(QStringLiteral("DELETE FROM tblGenreStyles WHERE genre_style_id=?"), {CategoryID});
  operation.Commit();
}

// ---- Play history

void TMIBDataModule::GetHistoryTotals(const QString &Condition, const QVariantList &Params, THistoryTotals &Totals,
                                      TAdoConnection *Connection)
{
  CountHistoryTotals(Use(Connection), Condition, Params, Totals);
}

void TMIBDataModule::CountHistoryTotals(TAdoConnection &c, const QString &Condition, const QVariantList &Params,
                                        THistoryTotals &Totals)
{
  // Condition becomes part of the SQL, so it may name columns of tblHistory and tblDetail, and its
  // "?" marks must match Params. The same Params serve all three statements. The inner join leaves
  // out plays whose track has no row in tblDetail.
  const QString from =
      QStringLiteral(" FROM tblHistory INNER JOIN tblDetail ON tblDetail.Detail_ID = tblHistory.Detail_ID") +
      (Condition.trimmed().isEmpty() ? QString() : QStringLiteral(" WHERE ") + Condition);
  // Distinct values are counted through a sub-query, so a NULL artist counts as one entry. With
  // track 1 played twice and track 2 once, both by one artist, the totals are Artists 1, Tracks 2
  // and Plays 3.
  Totals.Artists = c.ExecuteScalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT tblDetail.artist") + from +
                                       QStringLiteral(") AS tblDistinctArtists"),
                                   Params)
                       .toInt();
  Totals.Tracks = c.ExecuteScalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT tblDetail.Detail_ID") + from +
                                      QStringLiteral(") AS tblDistinctTracks"),
                                  Params)
                      .toInt();
  Totals.Plays = c.ExecuteScalar(QStringLiteral("SELECT COUNT(tblHistory.Detail_ID)") + from, Params).toInt();
}

// ---- The statements of the information windows

void TMIBDataModule::OpenDiscography(TAdoDataSet &Data, const QString &AlbumArtist)
{
  // Readers by index depend on this column order. Hidden albums are included and carry their flag,
  // and the newest year comes first.
  Data.Open(
      QStringLiteral("SELECT Album_ID, albumName, ReleaseYear, ReleaseType, AlbumLabel, TotalItems, AlbumPicture, "
                     "AlbumPicturePath, Hidden FROM tblAlbums WHERE AlbumArtist=? ORDER BY ReleaseYear DESC"),
      {AlbumArtist});
}

void TMIBDataModule::OpenLinkableAlbums(TAdoDataSet &Data)
{
  // The inner join drops albums without tracks, and the grouping folds the joined rows again: an
  // album with 12 tracks gives 12 rows before it and one after.
  Data.Open(QStringLiteral("SELECT a.AlbumName, a.AlbumArtist, a.Album_ID FROM tblAlbums a INNER JOIN tblDetail d ON "
                           "d.Album_ID = a.Album_ID "
                           "GROUP BY a.Album_ID, a.AlbumName, a.AlbumArtist, a.ReleaseYear, a.ReleaseType ORDER BY "
                           "a.AlbumArtist, a.AlbumName"));
}

QString TMIBDataModule::YearChartQuery(bool Genre)
{
  // A column name cannot be bound as a parameter, so it is put in as text, chosen from two fixed
  // words. QString::arg replaces all three %1 at once; the "?" is left for the caller's genre or
  // publisher.
  const QString column = Genre ? QStringLiteral("genre") : QStringLiteral("publisher");
  return QStringLiteral(
             "SELECT tblDetail.relyear, Count(tblDetail.%1) AS Antal FROM tblDetail WHERE (((tblDetail.%1)=?) AND "
             "((tblDetail.relyear)>0)) GROUP BY tblDetail.relyear, tblDetail.%1")
      .arg(column);
}

QString TMIBDataModule::BarChartQuery(bool StyleGenres, bool ByAlias)
{
  // Counts tracks per genre of one style. ByAlias only changes how ORDER BY names the count, not
  // the order: largest first, equal counts by name.
  if (StyleGenres)
    return QStringLiteral(
               "SELECT tblGenres.GenreName, Count(tblGenres.Genre_ID) AS Antal FROM tblDetail INNER JOIN tblGenres ON "
               "tblDetail.genre = tblGenres.GenreName WHERE tblGenres.genre_style_id=? GROUP BY tblGenres.GenreName, "
               "tblGenres.genre_style_id ORDER BY %1 DESC, tblGenres.GenreName")
        .arg(ByAlias ? QStringLiteral("Antal") : QStringLiteral("Count(tblGenres.Genre_ID)"));
  // Counts tracks per style of one category. tblGenreStyles is the category here and
  // tblGenreStyles_1 its child style. A style whose two genres have 3 and 4 tracks gives 7, and a
  // style without tracks gives no row.
  return QStringLiteral(
             "SELECT tblGenreStyles_1.genre_style_name, Count(tblGenreStyles_1.genre_style_name) AS Antal FROM "
             "((tblGenreStyles INNER JOIN tblGenreStyles AS tblGenreStyles_1 ON tblGenreStyles.genre_style_id = "
             "tblGenreStyles_1.genre_style_parent_id) INNER JOIN tblGenres ON tblGenreStyles_1.genre_style_id = "
             "tblGenres.genre_style_id) INNER JOIN tblDetail ON tblGenres.GenreName = tblDetail.genre WHERE "
             "tblGenreStyles.genre_style_id=? GROUP BY tblGenreStyles_1.genre_style_name, "
             "tblGenreStyles.genre_style_id "
             "ORDER BY %1 DESC, tblGenreStyles_1.genre_style_name")
      .arg(ByAlias ? QStringLiteral("Antal") : QStringLiteral("Count(tblGenreStyles_1.genre_style_name)"));
}
