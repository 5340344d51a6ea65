/*
 * Reads artists, their release groups and albums from the collection database, and loads, caches
 * and stores artist pictures. LoadArtists fills the list that the tree and tiles refer to by
 * index, while the condition and query builders turn a track filter into SQL for each tree level.
 * Thumbnails come from one background thread at a time: a cache miss starts it, and its end puts
 * the result in the cache and calls OnPictureLoaded. Code that changes pictures or the connection
 * first waits for that thread, so that a late result cannot bring back outdated data.
 */
#include "browser/artist/ArtistViewDataModuleUnit.h"

#include "browser/album/AlbumViewDataModuleUnit.h"
#include "viewkit/ColumnTranslatorUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "database/collection/DataModuleLumora.h"
#include "platform/AdoConnection.h"
#include "platform/AdoDataSet.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QScreen>

#include <algorithm>

namespace ArtistViewDataModuleUnit_cpp {

// FillArtistItem reads these columns by position, 0 for Artist_ID up to 16 for AvgRating, so a
// column added, removed or moved here needs the same change there.
const char kArtistColumns[] =
    "tblArtists.Artist_ID, tblArtists.Country_ID, tblCountries.CountryName, tblArtists.ArtistName, "
    "tblArtists.ArtistSortorder, "
    "tblArtists.ArtistPicturePath, tblArtists.Formed, tblArtists.Disbanded, tblArtists.FormedDate, "
    "tblArtists.DisbandedDate, "
    "tblArtists.ArtistURL, tblArtists.BornName, tblArtists.IsArtist, tblArtists.HasPicture, tblArtists.HasBiography, "
    "tblArtists.TotalItems, tblArtists.AvgRating";

const char kPictureQuery[] = "SELECT tblArtists.ArtistPicture FROM tblArtists WHERE artist_id=?";

// Track columns of the filter and the artist columns that stand for them in the artist list.
const struct
{
  const char *Track, *Artist;
} kArtistColumnMap[] = {
    {"tblDetail.ReleaseType", "tblAlbums.ReleaseType"},
    {"tblDetail.artistsortorder", "tblArtists.ArtistSortorder"},
    {"tblDetail.artist", "tblArtists.ArtistName"},
};

// No thumbnail is served or loaded while a picture is written.
struct TBusyScope
{
  // Holds the flag by reference and clears it on every way out, exceptions included. It must not
  // be nested on one flag, since the inner scope's end would clear it for the outer one; a copy
  // would do the same, hence no copying.
  explicit TBusyScope(bool &Flag) : FFlag(Flag) { FFlag = true; }
  ~TBusyScope() { FFlag = false; }
  TBusyScope(const TBusyScope &) = delete;
  TBusyScope &operator=(const TBusyScope &) = delete;
  bool &FFlag;
};

bool identifierChar(QChar C) { return C.isLetterOrNumber() || C == QLatin1Char('_'); }

// The FROM clause for a statement text, keeping the artists without a country.
QString artistFromClause(const QString &StatementText)
{
  QString from;
  TDatabaseFromHelper::BuildFromClause(StatementText, true, from);
  // The right join keeps the artist rows that have no matching country, which an inner join would
  // drop. If the clause does not name the countries table this way, it stays as built.
  const QString join = QStringLiteral("tblCountries INNER JOIN");
  const qsizetype at = from.indexOf(join, 1, Qt::CaseInsensitive);
  if (at > 0)
    from.replace(at, join.size(), QStringLiteral("tblCountries RIGHT JOIN"));
  return from;
}

TSqlCondition andFilter(const QString &Text, const TSqlCondition &Filter)
{
  // The brackets keep an OR inside the filter from escaping: "x=5" with "a OR b" gives "x=5 AND (a
  // OR b)". Text gets no brackets of its own.
  return Filter.IsEmpty() ? TSqlCondition(Text) : Text + QStringLiteral(" AND (") + Filter + QStringLiteral(") ");
}

} // namespace ArtistViewDataModuleUnit_cpp

using namespace ArtistViewDataModuleUnit_cpp;

TArtistViewDataModule::TArtistViewDataModule() { SetCacheCapacity(40); }

TArtistViewDataModule::~TArtistViewDataModule()
{
  // The thread has to end before its object is deleted. thumbnailLoadDone is not used here, so
  // OnPictureLoaded is not called during destruction.
  if (FLoader) {
    FLoader->Cancel();
    FLoader->wait();
    delete FLoader;
  }
}

TAdoConnection &TArtistViewDataModule::connection() const
{
  // Throws rather than returning null, so callers that must not fail, such as
  // LoadArtistPictureImage, call this inside their try block.
  if (!FCollection)
    throw std::runtime_error("The artist view has no collection database.");
  return FCollection->DBEConnection();
}

void TArtistViewDataModule::AssignConnection()
{
  // The load is ended first, because its result belongs to the old database and could otherwise
  // enter the cache after the clear, under an id that means another artist in the new one. Item
  // pointers obtained earlier are invalid afterwards.
  WaitForThumbnailLoad();
  ++FConnectionSerial;
  FArtists.clear();
  FCache.Clear();
}

int TArtistViewDataModule::CacheCapacityFor(int Count, int DesktopWidth, int DesktopHeight)
{
  // Room for a full screen of tiles, but at least Count. A 1920 by 1080 desktop gives 11 * 7 = 77,
  // which beats a Count of 40; without a screen the sizes are 0 and Count remains.
  return std::max(Count, (DesktopWidth / 170) * (DesktopHeight / 144));
}

void TArtistViewDataModule::SetCacheCapacity(int Count)
{
  QRect desktop;
  if (const QScreen *screen = QGuiApplication::primaryScreen())
    desktop = screen->geometry();
  FCache.SetCapacity(CacheCapacityFor(Count, desktop.width(), desktop.height()));
}

void TArtistViewDataModule::SetTileSize(int Size)
{
  // Cached pictures belong to the old tile size, so a real change discards them; setting the same
  // size again keeps the cache.
  if (Size != FCache.TileSize()) {
    FCache.SetTileSize(Size);
    FCache.Clear();
  }
}

// ============================================================================ the artist list

TSqlCondition TArtistViewDataModule::ArtistLevelCondition(const TSqlCondition &Filter)
{
  // Walks the text once, copying it while swapping mapped column names. For example,
  // tblDetail.artist = 'tblDetail.artist' becomes tblArtists.ArtistName = 'tblDetail.artist', as
  // quoted parts are left alone.
  const QString &text = Filter.Text();
  QString result;
  result.reserve(text.size());
  for (qsizetype i = 0; i < text.size();) {
    const QChar c = text.at(i);
    if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('[')) {
      // A quoted text or name is copied as it stands, doubled quotes included.
      const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
      qsizetype end = i + 1;
      while (end < text.size()) {
        if (text.at(end) == close) {
          // In 'O''Neil' the quote after the O is followed by another one, so both are skipped and
          // the text goes on to the last quote. Square brackets end at the first closing one.
          if (close != QLatin1Char(']') && end + 1 < text.size() && text.at(end + 1) == close) {
            end += 2;
            continue;
          }
          break;
        }
        ++end;
      }
      // Steps past the closing quote; for a quote that is never closed, end is already the text's
      // size and the minimum keeps it there.
      end = std::min(end + 1, text.size());
      result += text.mid(i, end - i);
      i = end;
      continue;
    }
    // A name counts only where an identifier begins, so a longer word ending in tblDetail.artist,
    // or one qualified by a preceding dot, is not replaced.
    const bool starts = i == 0 || (!identifierChar(text.at(i - 1)) && text.at(i - 1) != QLatin1Char('.'));
    bool mapped = false;
    if (starts)
      for (const auto &column : kArtistColumnMap) {
        const QLatin1String name(column.Track);
        const qsizetype after = i + name.size();
        // The character after the name must end it too. Otherwise tblDetail.artist would also
        // match the start of a longer column name such as tblDetail.artistid.
        if (QStringView(text).mid(i, name.size()).compare(name, Qt::CaseInsensitive) == 0 &&
            (after >= text.size() || !identifierChar(text.at(after)))) {
          result += QLatin1String(column.Artist);
          i = after;
          mapped = true;
          break;
        }
      }
    if (!mapped)
      result += text.at(i++);
  }
  // Replacing names neither adds nor moves placeholders, so the values still fit in their old
  // order.
  return TSqlCondition(result, Filter.Values());
}

TSqlCondition TArtistViewDataModule::ArtistQuery(const TSqlCondition &Condition, bool UseSortOrder)
{
  // Each artist once, and artists without a country too: the artists whose top-level tracks
  // meet the condition are chosen in a subquery over the tables the condition names, instead
  // of a DISTINCT over every track row of every artist.
  const QString tracks = QStringLiteral("tblArtist_x_Detail.Artist_ID tblDetail.Parent_Detail_ID ");
  // The FROM clause is derived from the columns named in the text it is given. The tracks string
  // therefore names both tables that the subquery needs even when the condition is empty.
  TSqlCondition sql(
      QStringLiteral("SELECT ") + QLatin1String(kArtistColumns) +
      QStringLiteral(" FROM tblArtists LEFT JOIN tblCountries ON tblCountries.Country_ID = tblArtists.Country_ID"
                     " WHERE tblArtists.Artist_ID IN (SELECT tblArtist_x_Detail.Artist_ID ") +
      artistFromClause(tracks + Condition.Text()) + QStringLiteral(" WHERE (((tblDetail.Parent_Detail_ID) Is Null)) "));
  // The condition goes inside the subquery, where the track tables are joined; the bracket added
  // after it closes the IN list.
  if (!Condition.IsEmpty())
    sql += QStringLiteral("AND (") + Condition + QStringLiteral(") ");
  sql += QStringLiteral(")");
  sql += UseSortOrder ? QStringLiteral(" ORDER BY tblArtists.ArtistSortorder")
                      : QStringLiteral(" ORDER BY tblArtists.ArtistName");
  return sql;
}

void TArtistViewDataModule::LoadArtists(const TSqlCondition &Condition)
{
  const TLumoraSession *session = TLumoraSession::GetSession();
  const bool useSortOrder = session && session->UseSortOrder();
  const TSqlCondition sql = ArtistQuery(Condition, useSortOrder);
  // Done before the list is cleared, so that an exception from here leaves the previous artists in
  // place.
  sql.CheckPlaceholders();
  FArtists.clear();
  // A connection of its own, so that the artist query holds no locks on the main one.
  TAdoConnection own(connection().Info());
  own.Open();
  TAdoDataSet rows(own);
  rows.Open(sql.Text(), sql.Values());
  for (; !rows.Eof(); rows.Next()) {
    auto item = std::make_unique<TArtistDBItem>();
    FillArtistItem(rows, *item);
    FArtists.push_back(std::move(item));
  }
  // Sorted again because FillArtistItem puts the name in place of an empty sort order, which the
  // database could not take into account, and because the program compares text by its own rules.
  // The stable sort keeps the database's order among equal entries.
  if (useSortOrder) {
    const TL2Global *global = L2Global();
    std::stable_sort(FArtists.begin(), FArtists.end(), [global](const auto &A, const auto &B) {
      return global ? global->CompareTextForLists(A->ArtistSortOrder, B->ArtistSortOrder) < 0
                    : QString::localeAwareCompare(A->ArtistSortOrder, B->ArtistSortOrder) < 0;
    });
  }
}

void TArtistViewDataModule::FillArtistItem(const TAdoDataSet &Rows, TArtistDBItem &Item)
{
  const auto text = [&Rows](int Column) { return Rows.Field(Column).toString(); };
  // Null becomes 0, so the flags below read as false for it. That matters for HasPicture, which
  // RemoveArtistPicture sets to NULL.
  const auto number = [&Rows](int Column) { return Rows.Field(Column).isNull() ? 0 : Rows.Field(Column).toInt(); };
  Item.ArtistID = number(0);
  Item.CountryID = number(1);
  Item.CountryName = text(2);
  Item.ArtistName = text(3);
  // An artist without a sort order is sorted by name, so the field is empty only if the name is
  // empty too.
  Item.ArtistSortOrder = text(4).isEmpty() ? Item.ArtistName : text(4);
  Item.PicturePath = text(5);
  Item.Formed = number(6);
  Item.Disbanded = number(7);
  Item.FormedDate = text(8);
  Item.DisbandedDate = text(9);
  Item.ArtistURL = text(10);
  Item.BornName = text(11);
  Item.IsArtist = number(12) == 1;
  Item.HasPicture = number(13) == 1;
  Item.HasBiography = number(14) == 1;
  Item.TotalItems = number(15);
  // Limited before the cast, because a quint8 would wrap: 300 becomes 255 here instead of 44, and
  // -1 becomes 0.
  Item.AvgRating = quint8(std::clamp(number(16), 0, 255));
  Item.ThumbnailSize = 128;
}

std::unique_ptr<TArtistDBItem> TArtistViewDataModule::readArtist(int ArtistID)
{
  TAdoDataSet rows(connection());
  rows.Open(
      QStringLiteral("SELECT ") + QLatin1String(kArtistColumns) +
          QStringLiteral(" FROM tblCountries RIGHT JOIN tblArtists ON tblCountries.Country_ID = tblArtists.Country_ID "
                         "WHERE tblArtists.artist_id=?"),
      {ArtistID});
  // No row means that the artist is not in the database; the right join above makes sure that a
  // missing country alone does not cause this.
  if (rows.Eof())
    return nullptr;
  auto item = std::make_unique<TArtistDBItem>();
  FillArtistItem(rows, *item);
  return item;
}

void TArtistViewDataModule::AppendArtist(int ArtistID)
{
  // The item goes to the end whatever the sort order, so indexes already held by tree nodes stay
  // correct. An unknown id adds nothing.
  if (auto item = readArtist(ArtistID))
    FArtists.push_back(std::move(item));
}

void TArtistViewDataModule::RefreshArtist(int ArtistID)
{
  TArtistDBItem *item = itemOf(ArtistID);
  if (!item)
    return;
  // The new values are copied into the existing item, which keeps its address and index valid for
  // others. PictureRemoved is carried over because it is not read from the database. If the artist
  // no longer exists there, the item stays as it was.
  if (auto fresh = readArtist(ArtistID)) {
    const bool removed = item->PictureRemoved;
    *item = *fresh;
    item->PictureRemoved = removed;
  }
}

int TArtistViewDataModule::IndexOfArtist(int ArtistID) const
{
  for (int i = 0; i < Count(); ++i)
    if (FArtists[size_t(i)]->ArtistID == ArtistID)
      return i;
  return -1;
}

int TArtistViewDataModule::IndexOfArtistName(const QString &Name) const
{
  // Ignores case and returns the first match, so of two artists with the same name the later one
  // is not found this way.
  for (int i = 0; i < Count(); ++i)
    if (FArtists[size_t(i)]->ArtistName.compare(Name, Qt::CaseInsensitive) == 0)
      return i;
  return -1;
}

// An unlisted id reaches Artist as -1, and callers here test the result for null.
TArtistDBItem *TArtistViewDataModule::itemOf(int ArtistID) const { return Artist(IndexOfArtist(ArtistID)); }

// ============================================================================ groups and albums

std::vector<TArtistViewDataModule::TReleaseGroup> TArtistViewDataModule::LoadReleaseGroups(int ArtistID,
                                                                                           const TSqlCondition &Filter)
{
  const TSqlCondition filter = ArtistLevelCondition(Filter);
  // DISTINCT reduces the tracks to pairs of release type and album, so the outer COUNT counts
  // albums: twelve tracks of one album and type add 1. Tracks without an album id add nothing to
  // the count.
  const QString inner = QStringLiteral("SELECT DISTINCT tblDetail.Releasetype, tblDetail.Album_ID ");
  const QString where =
      QStringLiteral(" WHERE (tblArtist_x_Detail.Artist_ID=%1) AND (tblDetail.Parent_Detail_ID Is Null)").arg(ArtistID);
  // The FROM clause is built from the whole statement text, filter included, so that tables named
  // only in the filter are joined as well.
  TSqlCondition sql(QStringLiteral("SELECT tbl1.Releasetype, COUNT(tbl1.Album_ID) FROM (") + inner +
                    artistFromClause(inner + where + QLatin1Char(' ') + filter.Text()) + where);
  if (!filter.IsEmpty())
    sql += QStringLiteral(" AND (") + filter + QStringLiteral(")");
  sql += QStringLiteral(") tbl1 GROUP BY tbl1.Releasetype ORDER BY tbl1.Releasetype");
  std::vector<TReleaseGroup> groups;
  TAdoDataSet rows(connection());
  rows.Open(sql.Text(), sql.Values());
  for (; !rows.Eof(); rows.Next())
    groups.push_back({rows.Field(0).toInt(), rows.Field(1).toInt()});
  return groups;
}

std::vector<TArtistViewDataModule::TGroupAlbum> TArtistViewDataModule::LoadGroupAlbums(int ArtistID, int ReleaseType,
                                                                                       const TSqlCondition &Filter)
{
  const TSqlCondition filter = ArtistLevelCondition(Filter);
  // DISTINCT lists an album once however many tracks match. TotalItems is the album's stored
  // total, not the number of tracks by this artist.
  const QString select =
      QStringLiteral("SELECT DISTINCT tblAlbums.Album_ID, tblAlbums.AlbumName, tblAlbums.TotalItems ");
  const QString where = QStringLiteral(" WHERE (tblArtist_x_Detail.Artist_ID=%1) AND (tblDetail.Releasetype=%2) AND "
                                       "(tblDetail.Parent_Detail_ID Is Null)")
                            .arg(ArtistID)
                            .arg(ReleaseType);
  TSqlCondition sql(select + artistFromClause(select + where + QLatin1Char(' ') + filter.Text()) + where);
  if (!filter.IsEmpty())
    sql += QStringLiteral(" AND (") + filter + QStringLiteral(")");
  sql += QStringLiteral(" ORDER BY tblAlbums.AlbumName");
  std::vector<TGroupAlbum> albums;
  TAdoDataSet rows(connection());
  rows.Open(sql.Text(), sql.Values());
  for (; !rows.Eof(); rows.Next())
    albums.push_back({rows.Field(0).toInt(), rows.Field(1).toString(), rows.Field(2).toInt()});
  return albums;
}

TSqlCondition TArtistViewDataModule::ArtistTracksCondition(int ArtistID, const TSqlCondition &Filter)
{
  // The filter keeps its track column names here; the rewriting by ArtistLevelCondition is used
  // just for reading groups and albums.
  return andFilter(QStringLiteral("tblArtist_x_Detail.artist_id=%1").arg(ArtistID), Filter);
}

TSqlCondition TArtistViewDataModule::GroupTracksCondition(int ArtistID, int ReleaseType, const TSqlCondition &Filter)
{
  return andFilter(QStringLiteral("(((tblArtist_x_Detail.Artist_ID)=%1) AND ((tblDetail.Releasetype)=%2))")
                       .arg(ArtistID)
                       .arg(ReleaseType),
                   Filter);
}

QString TArtistViewDataModule::GroupTrackIdsQuery(int ArtistID, int ReleaseType)
{
  // Takes no filter and does not test Parent_Detail_ID, unlike the query behind the group's album
  // list, so the ids returned can go beyond the tracks that list was read from.
  return QStringLiteral(
             "SELECT tblDetail.Detail_ID FROM tblDetail INNER JOIN tblArtist_x_Detail ON tblDetail.Detail_ID = "
             "tblArtist_x_Detail.Detail_ID WHERE (((tblArtist_x_Detail.Artist_ID)=%1) AND "
             "((tblDetail.releasetype)=%2)) "
             "ORDER BY tblDetail.current_cd, tblDetail.current_track")
      .arg(ArtistID)
      .arg(ReleaseType);
}

// AlbumID comes before ReleaseType here but after it in AlbumTracksCondition. All are plain
// integers, so the compiler will not notice a mix-up.
QString TArtistViewDataModule::AlbumTrackIdsQuery(int ArtistID, int AlbumID, int ReleaseType)
{
  return QStringLiteral(
             "SELECT tblDetail.Detail_ID FROM tblDetail INNER JOIN tblArtist_x_Detail ON tblDetail.Detail_ID = "
             "tblArtist_x_Detail.Detail_ID WHERE (((tblArtist_x_Detail.Artist_ID)=%1) AND ((tblDetail.Album_ID)=%2) "
             "AND "
             "((tblDetail.releasetype)=%3)) ORDER BY tblDetail.current_cd, tblDetail.current_track")
      .arg(ArtistID)
      .arg(AlbumID)
      .arg(ReleaseType);
}

TSqlCondition TArtistViewDataModule::AlbumTracksCondition(int ArtistID, int ReleaseType, int AlbumID,
                                                          const TSqlCondition &Filter)
{
  return andFilter(
      QStringLiteral("(tblArtist_x_Detail.Artist_ID=%1) AND (tblDetail.Releasetype=%2) AND (tblDetail.Album_ID=%3)")
          .arg(ArtistID)
          .arg(ReleaseType)
          .arg(AlbumID),
      Filter);
}

// ============================================================================ thumbnails

const TLumoraImageCacheController::TItem *TArtistViewDataModule::GetCachedThumbnail(const TArtistDBItem &Item,
                                                                                    bool LoadIfMissing)
{
  // Null tells the caller to draw without a picture for now. HasPicture is tested first so that
  // artists without one never cause a database read.
  if (FBusy || !Item.HasPicture)
    return nullptr;
  if (const TLumoraImageCacheController::TItem *cached = FCache.Find(Item.ArtistID))
    return cached;
  if (LoadIfMissing)
    StartThumbnailLoad(Item);
  return nullptr;
}

void TArtistViewDataModule::StartThumbnailLoad(const TArtistDBItem &Item)
{
  // One load at a time: a request during a load is repeated by the view's next paint.
  if (FLoader || !FCollection)
    return;
  // The thread is given the connection's settings, not the connection itself, which stays with
  // this object.
  FLoader = new TLumoraGetSingleThumbnailThread(connection().Info(), Item.ArtistID, QLatin1String(kPictureQuery));
  // Queued, so that thumbnailLoadDone runs in this object's thread and not inside the signal of
  // the thread it is about to delete.
  connect(FLoader, &QThread::finished, this, &TArtistViewDataModule::thumbnailLoadDone, Qt::QueuedConnection);
  ++FLoadsStarted;
  FLoader->start();
}

void TArtistViewDataModule::thumbnailLoadDone()
{
  // WaitForThumbnailLoad may have dealt with the load already, while the queued signal still
  // arrives later.
  if (!FLoader)
    return;
  std::unique_ptr<TLumoraGetSingleThumbnailThread> loader(FLoader);
  // Cleared before OnPictureLoaded, so that a repaint caused by the callback can start the next
  // load.
  FLoader = nullptr;
  loader->wait();
  // AlbumID returns the id given at the start, here an artist's. A cancelled load, or one for an
  // artist no longer listed, is thrown away.
  if (!loader->Cancelled() && IndexOfArtist(loader->AlbumID()) >= 0)
    FCache.Add(loader->AlbumID(), loader->Stream());
  if (OnPictureLoaded)
    OnPictureLoaded();
}

void TArtistViewDataModule::WaitForThumbnailLoad()
{
  if (!FLoader)
    return;
  // Blocks until the thread ends and then finishes the load directly, so OnPictureLoaded is called
  // before this method returns.
  FLoader->Cancel();
  FLoader->wait();
  thumbnailLoadDone();
}

void TArtistViewDataModule::InvalidateArtistPicture(int ArtistID)
{
  // Waiting comes first, since a running load could otherwise put the old picture back after the
  // removal.
  WaitForThumbnailLoad();
  FCache.Remove(ArtistID);
}

QImage TArtistViewDataModule::LoadArtistPictureImage(int ArtistID)
{
  WaitForThumbnailLoad();
  QImage image;
  // Reads the stored picture past the thumbnail cache. The image stays null when nothing is
  // stored, the data cannot be decoded or the database fails; the last case is logged, not thrown.
  try {
    const QByteArray stored = connection().ExecuteScalar(QLatin1String(kPictureQuery), {ArtistID}).toByteArray();
    if (!stored.isEmpty())
      image.loadFromData(stored);
  } catch (const std::exception &Error) {
    LogMessage(QStringLiteral("Artist picture %1: %2").arg(ArtistID).arg(QString::fromLocal8Bit(Error.what())),
               llWarning);
  }
  return image;
}

// ============================================================================ stored pictures

TArtistViewDataModule::TPictureResult TArtistViewDataModule::SetArtistPictureFromFile(const QString &FileName,
                                                                                      int ArtistID, TArtistDBItem *Item,
                                                                                      bool Overwrite)
{
  WaitForThumbnailLoad();
  const TBusyScope busy(FBusy);
  QByteArray thumbnail;
  bool refused = false;
  TAlbumViewDataModule::MakeThumbnail(FileName, thumbnail, ThumbnailQuality ? ThumbnailQuality() : 40, &refused);
  // Tested before the empty thumbnail, so that a picture that is too large gets its own message
  // and is not reported as unreadable.
  if (refused)
    return prRefused;
  if (thumbnail.isEmpty())
    return prUnreadable;
  // Remains prFailed when the update touches no row, as with an unknown artist id.
  TPictureResult result = prFailed;
  try {
    TAdoConnection own(connection().Info());
    own.Open();
    const QVariant old =
        own.ExecuteScalar(QStringLiteral("SELECT ArtistPicture FROM tblArtists WHERE Artist_ID = ?"), {ArtistID});
    if (!Overwrite && !old.toByteArray().isEmpty())
      result = prKept;
    else if (own.Execute(QStringLiteral("UPDATE tblArtists SET ArtistPicturePath = ?, ArtistPicture = ?, HasPicture = "
                                        "1 WHERE Artist_ID = ?"),
                         {FileName, thumbnail, ArtistID}) > 0)
      result = prStored;
  } catch (const std::exception &Error) {
    LogMessage(QStringLiteral("Artist picture of %1 from \"%2\": %3")
                   .arg(ArtistID)
                   .arg(FileName, QString::fromLocal8Bit(Error.what())),
               llWarning);
    return prFailed;
  }
  if (result == prFailed)
    return result;
  // Also done for prKept; the next request then loads the picture from the database again.
  FCache.Remove(ArtistID);
  if (result == prStored) {
    // Memory follows only after the database has accepted the picture. Item may be the listed item
    // or the caller's own copy, so both are brought up to date.
    if (TArtistDBItem *listed = itemOf(ArtistID)) {
      listed->PictureRemoved = false;
      listed->HasPicture = true;
      listed->PicturePath = FileName;
    }
    if (Item) {
      Item->PicturePath = FileName;
      Item->HasPicture = true;
      Item->PictureRemoved = false;
      Item->ThumbnailSize = 128;
    }
  }
  return result;
}

void TArtistViewDataModule::RemoveArtistPicture(int ArtistID, TArtistDBItem *Item)
{
  WaitForThumbnailLoad();
  const TBusyScope busy(FBusy);
  FCache.Remove(ArtistID);
  // An exception here goes to the caller before the items are changed, and the busy scope still
  // releases the flag.
  connection().Execute(
      QStringLiteral(
          "UPDATE tblArtists SET ArtistPicture = NULL, ArtistPicturePath = ?, HasPicture = NULL WHERE Artist_ID=?"),
      {QString(), ArtistID});
  // Both entries can be the same item or null; applying the change twice does no harm. With
  // HasPicture false, GetCachedThumbnail stops asking for a picture.
  for (TArtistDBItem *item : {Item, itemOf(ArtistID)})
    if (item) {
      item->HasPicture = false;
      item->PictureRemoved = true;
      item->PicturePath.clear();
    }
}

QByteArray TArtistViewDataModule::MakeArtistThumbnail(const QString &FileName, int Quality)
{
  QByteArray thumbnail;
  bool refused = false;
  TAlbumViewDataModule::MakeThumbnail(FileName, thumbnail, Quality, &refused);
  // A refused and an unreadable picture both give an empty array here, so a caller that must tell
  // them apart needs SetArtistPictureFromFile.
  return refused ? QByteArray() : thumbnail;
}

QString TArtistViewDataModule::PictureResultText(TPictureResult Result, const QString &FileName)
{
  switch (Result) {
  case prRefused:
    return QStringLiteral(
               "The picture \"%1\" is too large.\nLumora can only handle pictures with a maximum of 2048*2048 pixels.")
        .arg(FileName);
  case prUnreadable: return QStringLiteral("\"%1\" could not be read as a picture.").arg(FileName);
  case prFailed:
    return QStringLiteral("The picture \"%1\" could not be stored in the collection database.").arg(FileName);
  // prStored and prKept need no message and give an empty text.
  default: return QString();
  }
}
