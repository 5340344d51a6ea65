// The values the program's commands write into track rows, for one track or for a list of files.

#include "database/collection/CollectionTrackValuesUnit.h"

#include "core/app/ChangeAnnouncementsUnit.h"
#include "core/files/ToolFileListUnit.h"
#include "database/ManagementSql.h"
#include "platform/AdoDataSet.h"

#include <QFileInfo>

using namespace ManagementSql;

// Writes the one row at once and announces nothing, like the three setters below.
// SetRatingForFiles passes this to ForOfflineItems, which sends a single announcement after its
// loop; a caller that uses the setter directly gets none. An id without a row changes nothing.
void TCollectionTrackValues::SetRating(int DetailId, int Rating)
{
  DBEConnection().Execute(QStringLiteral("UPDATE tblDetail SET rating=? WHERE detail_id=?"), {Rating, DetailId});
}

void TCollectionTrackValues::SetObscure(int DetailId, int Value)
{
  DBEConnection().Execute(QStringLiteral("UPDATE tblDetail SET obscure=? WHERE detail_id=?"), {Value, DetailId});
}

void TCollectionTrackValues::SetGenre(int DetailId, const QString &Genre)
{
  DBEConnection().Execute(QStringLiteral("UPDATE tblDetail SET genre=? WHERE detail_id=?"),
                          {NotNullText(Genre), DetailId});
}

void TCollectionTrackValues::SetAlbumOfTrack(int DetailId, int AlbumId)
{
  DBEConnection().Execute(QStringLiteral("UPDATE tblDetail SET album_id=? WHERE detail_id=?"), {AlbumId, DetailId});
}

namespace {

// Calls Write with the id of each item that qualifies: all of them when Offline is true, otherwise
// those that the list reports as not existing. With three files online and the second one missing,
// Write runs once, for the second, and one announcement follows. With nothing written, no
// announcement goes out.
void ForOfflineItems(bool Offline, const TToolFileList &Files, const std::function<void(int DetailId)> &Write)
{
  bool written = false;
  for (int i = 0; i < Files.GetCount(); ++i)
    if (Offline || !Files.GetExists(i)) {
      Write(Files.GetDatabaseID(i));
      written = true;
    }
  if (written)
    ChangeAnnouncements::TracksChanged();
}

// The counterpart of ForOfflineItems for plain file names, which carry no id, so rows are matched
// by folder and name. Column becomes part of the statement text because a column name cannot be
// bound as a parameter; callers pass fixed literals, while Value is bound.
void ForOfflineNames(bool Offline, const QStringList &FileNames, TAdoConnection &Connection, const QString &Column,
                     const QVariant &Value)
{
  TAdoCommand update(Connection);
  bool written = false;
  for (const QString &file : FileNames) {
    if (!Offline && QFileInfo::exists(file))
      continue;
    const auto [folder, name] = SplitFileName(file);
    update.Execute(QStringLiteral("UPDATE tblDetail SET %1=? WHERE path=? AND filename=?").arg(Column),
                   {Value, folder, name});
    // Set for each statement run, whether or not it matched a row, so a name the collection does
    // not hold still leads to the announcement.
    written = true;
  }
  if (written)
    ChangeAnnouncements::TracksChanged();
}

} // namespace

void TCollectionTrackValues::SetRatingForFiles(const TToolFileList &Files, int Rating)
{
  // Calling an empty std::function throws, so the pointer-like test comes first and an unset
  // IsOffline counts as online. The mode is read once here and holds for the whole list.
  ForOfflineItems(IsOffline && IsOffline(), Files, [&](int Id) { SetRating(Id, Rating); });
}

void TCollectionTrackValues::SetObscureForFiles(const TToolFileList &Files, int Value)
{
  ForOfflineItems(IsOffline && IsOffline(), Files, [&](int Id) { SetObscure(Id, Value); });
}

void TCollectionTrackValues::SetReleaseTypeForFiles(const TToolFileList &Files, int ReleaseType)
{
  ForOfflineItems(IsOffline && IsOffline(), Files, [&](int Id) {
    DBEConnection().Execute(QStringLiteral("UPDATE tblDetail SET releasetype=? WHERE detail_id=?"), {ReleaseType, Id});
  });
}

void TCollectionTrackValues::SetQualityForFiles(const TToolFileList &Files, int Quality)
{
  ForOfflineItems(IsOffline && IsOffline(), Files, [&](int Id) {
    DBEConnection().Execute(QStringLiteral("UPDATE tblDetail SET quality=? WHERE detail_id=?"), {Quality, Id});
  });
}

// Unlike the setters above, this neither asks for the offline mode nor looks at the disk: every
// item with an id is written.
void TCollectionTrackValues::SetNumberOfTracks(const TToolFileList &Files, TTrackNumberColumn Column, int Value)
{
  // Indexed by Column, so the order must stay that of TTrackNumberColumn: tncReleaseType is 2 and
  // picks "releasetype". A new enumerator needs its column name at the same position.
  static const char *const columns[] = {"rating", "obscure", "releasetype", "quality"};
  TAdoConnection &c = DBEConnection();
  TAdoTransaction transaction(c);
  TAdoCommand update(c);
  const QString sql = QStringLiteral("UPDATE tblDetail SET %1=? WHERE detail_id=?").arg(QLatin1String(columns[Column]));
  bool written = false;
  // Items with id -1 have no row to write and are passed over; a list of only such items commits
  // an empty transaction and announces nothing.
  for (int i = 0; i < Files.GetCount(); ++i)
    if (Files.GetDatabaseID(i) != -1) {
      update.Execute(sql, {Value, Files.GetDatabaseID(i)});
      written = true;
    }
  // Committed before the announcement, so that a failed row, which leaves by exception, never
  // announces values that were not kept.
  transaction.Commit();
  if (written)
    ChangeAnnouncements::TracksChanged();
}

void TCollectionTrackValues::SetArtistForFiles(const TToolFileList &Files, const QString &ArtistName)
{
  TAdoConnection &c = DBEConnection();
  // The sort name comes from the artist's own entry; a name without one sorts under itself.
  const QVariant stored =
      c.ExecuteScalar(QStringLiteral("SELECT ArtistSortorder FROM tblArtists WHERE ArtistName = ?"), {ArtistName});
  const QString sortName = stored.isValid() ? stored.toString() : ArtistName;
  const bool offline = IsOffline && IsOffline();
  // One announcement for the rows written, however the loop ends.
  TChangeBatch batch;
  for (int i = 0; i < Files.GetCount(); ++i) {
    // Asks the disk now, where ForOfflineItems relies on the existence noted in the list.
    if (!offline && QFileInfo::exists(Files.GetFileName(i)))
      continue;
    const int id = Files.GetDatabaseID(i);
    c.Execute(QStringLiteral("UPDATE tblDetail SET artist = ?, artistsortorder = ? WHERE detail_id = ?"),
              {NotNullText(ArtistName), NotNullText(sortName), id});
    // The old artist links go first, so that the insert below leaves the track with exactly one
    // link, OrderNumber 1, matching the artist text just written to its row.
    c.Execute(QStringLiteral("DELETE FROM tblArtist_x_Detail WHERE detail_id = ?"), {id});
    c.Execute(
        QStringLiteral("INSERT INTO tblArtist_x_Detail (Artist_ID, Detail_ID, Artist, ArtistSortOrder, ArtistFunction, "
                       "OrderNumber) VALUES (NULL, ?, ?, ?, '', 1)"),
        {id, NotNullText(ArtistName), NotNullText(sortName)});
    ChangeAnnouncements::TracksChanged();
  }
}

void TCollectionTrackValues::SetRatingForFileNames(const QStringList &FileNames, int Rating)
{
  ForOfflineNames(IsOffline && IsOffline(), FileNames, DBEConnection(), QStringLiteral("rating"), Rating);
}

void TCollectionTrackValues::SetObscureForFileNames(const QStringList &FileNames, int Value)
{
  ForOfflineNames(IsOffline && IsOffline(), FileNames, DBEConnection(), QStringLiteral("obscure"), Value);
}

void TCollectionTrackValues::SetGenreForFileNames(const QStringList &FileNames, const QString &Genre)
{
  ForOfflineNames(IsOffline && IsOffline(), FileNames, DBEConnection(), QStringLiteral("genre"), NotNullText(Genre));
}

void TCollectionTrackValues::SetRecordingYearForFileNames(const QStringList &FileNames, int Year)
{
  ForOfflineNames(IsOffline && IsOffline(), FileNames, DBEConnection(), QStringLiteral("recyear"), Year);
}
