/*
 * Regrouping runs three passes in a fixed order: split albums by album text, split them by folder,
 * then join albums of one name that lie in numbered sibling folders. The passes share one list of
 * album ids, collected at the start from the given files. Tracks change album through the two Move
 * methods, which take the management lock again during a run, so that lock has to be recursive.
 * Each move commits, so an error in a later step leaves the earlier moves in place.
 */
#include "database/management/AlbumDetailUpdateDataModuleUnit.h"

#include "core/app/ChangeAnnouncementsUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "database/management/ManagementDataModuleUnit.h"
#include "database/ManagementSql.h"
#include "platform/AdoDataSet.h"

using namespace ManagementSql;

namespace {

// Count can be 0, for an album whose tracks all have NULL in the column.
struct TGroupRow
{
  int AlbumId;
  int Count;
};

// Per album of the id list: how many different values of Column its tracks have (NULL not counted).
QList<TGroupRow> CountPerAlbum(TAdoConnection &Connection, const char *Column, const QString &IdText)
{
  QList<TGroupRow> rows;
  TAdoDataSet data(Connection);
  // The inner query reduces equal values to one row and the outer one counts them: texts A, A, B
  // and NULL in album 7 give {7, 2}. Column and IdText become part of the statement itself, so
  // Column must be a column name and IdText a list of numbers that is not empty.
  data.Open(QStringLiteral(
                "SELECT tbl.album_id, Count(tbl.%1) FROM (SELECT tblDetail.album_id, tblDetail.%1 FROM tblDetail "
                "WHERE tblDetail.album_id IN (%2) GROUP BY tblDetail.album_id, tblDetail.%1) tbl GROUP BY tbl.album_id")
                .arg(QLatin1String(Column), IdText));
  for (; !data.Eof(); data.Next())
    rows.append({data.Field(0).toInt(), data.Field(1).toInt()});
  return rows;
}

struct TTextPath
{
  QString Text;
  QString Path;
};

// Sql must select the text first and the path second, as the fields are read by position.
QList<TTextPath> TextPathRows(TAdoConnection &Connection, const QString &Sql, const QVariantList &Params)
{
  QList<TTextPath> rows;
  TAdoDataSet data(Connection);
  data.Open(Sql, Params);
  for (; !data.Eof(); data.Next())
    rows.append({data.Field(0).toString(), data.Field(1).toString()});
  return rows;
}

} // namespace

void TAlbumDetailUpdateDataModule::CommitOpenTransaction()
{
  // Commits whatever transaction is open on the connection, even one begun before the call, and
  // does nothing when there is none.
  TAdoConnection &c = FManagement.Connection();
  if (c.InTransaction())
    c.CommitTrans();
}

void TAlbumDetailUpdateDataModule::MoveTracksToAlbum(int OldAlbumId, int NewAlbumId, const QString &AlbumName)
{
  const std::lock_guard<std::recursive_mutex> guard(FManagement.Lock());
  if (OldAlbumId == NewAlbumId)
    return;
  // Tracks of the unknown album carry no album text (empty or NULL).
  const QString text = AlbumName.compare(FManagement.Misc(140), Qt::CaseInsensitive) == 0 ? QString() : AlbumName;
  // Only tracks whose own album text matches are moved; the others stay in the old album.
  if (text.isEmpty())
    FManagement.Connection().Execute(
        QStringLiteral("UPDATE tblDetail SET album_id=? WHERE (album='' OR album IS NULL) AND album_id=?"),
        {NewAlbumId, OldAlbumId});
  else
    FManagement.Connection().Execute(QStringLiteral("UPDATE tblDetail SET album_id=? WHERE album=? AND album_id=?"),
                                     {NewAlbumId, text, OldAlbumId});
  CommitOpenTransaction();
  // Only the target is refreshed here. The text and folder passes refresh the old album themselves
  // after their moves.
  FManagement.UpdateAlbumSummary(NewAlbumId);
}

void TAlbumDetailUpdateDataModule::MoveFolderToAlbum(int OldAlbumId, int NewAlbumId, const QString &Path)
{
  const std::lock_guard<std::recursive_mutex> guard(FManagement.Lock());
  if (OldAlbumId == NewAlbumId)
    return;
  // The path must be equal, so tracks in subfolders stay where they are.
  FManagement.Connection().Execute(QStringLiteral("UPDATE tblDetail SET album_id=? WHERE path=? AND album_id=?"),
                                   {NewAlbumId, Path, OldAlbumId});
  CommitOpenTransaction();
  FManagement.UpdateAlbumSummary(NewAlbumId);
}

void TAlbumDetailUpdateDataModule::RegroupAlbumTexts(const QString &IdText)
{
  TAdoConnection &c = FManagement.Connection();
  const QString unknown = FManagement.Misc(140);
  const QList<TGroupRow> rows = CountPerAlbum(c, "album", IdText);
  for (const TGroupRow &row : rows) {
    const int a = row.AlbumId;
    // At most one text: the album stays whole and needs only the right name, or gives its tracks
    // to another album that fits the text.
    if (row.Count <= 1) {
      QString t = FManagement.GetTrackAlbumText(a);
      const QString n = FManagement.GetAlbumName(a);
      // Without a text, a named album is compared with the name of its first folder, while the
      // unknown album keeps its name.
      if (t.isEmpty())
        t = n.compare(unknown, Qt::CaseInsensitive) != 0
                ? TVXAClassHelper::ExtractAlbumFolderName(FManagement.GetFirstAlbumFolder(a))
                : unknown;
      // The names differ at most in case, and the write takes over the spelling of the tracks:
      // "live" becomes "Live".
      if (t.compare(n, Qt::CaseInsensitive) == 0) {
        FManagement.SetAlbumName(t, a);
      } else {
        const QList<TTextPath> texts = TextPathRows(
            c,
            QStringLiteral("SELECT tblDetail.album, Max(tblDetail.path) AS path FROM tblAlbums INNER JOIN tblDetail "
                           "ON tblAlbums.album_id = tblDetail.album_id WHERE tblDetail.album_id=? "
                           "GROUP BY tblDetail.album, tblDetail.Album_ID"),
            {a});
        if (!texts.isEmpty()) {
          const int g = FManagement.FindOrAddAlbum(texts.first().Text, texts.first().Path, false);
          // With -1 there is no album to move to, so this one is renamed instead.
          if (g == -1)
            FManagement.SetAlbumName(t, a);
          else
            MoveTracksToAlbum(a, g, t);
        }
      }
    } else {
      QString n = FManagement.GetAlbumName(a);
      // With an empty name the condition below becomes album <> '', so tracks without text stay in
      // the unknown album. NULL texts never satisfy <> and stay too.
      if (n.compare(unknown, Qt::CaseInsensitive) == 0)
        n.clear();
      const QList<TTextPath> texts = TextPathRows(
          c,
          QStringLiteral("SELECT tblDetail.album, Max(tblDetail.path) AS path FROM tblAlbums INNER JOIN tblDetail ON "
                         "tblAlbums.album_id = tblDetail.album_id WHERE tblDetail.album <> ? AND "
                         "tblDetail.album_id=? GROUP BY tblDetail.album, tblDetail.Album_ID"),
          {n, a});
      // The album keeps the tracks that bear its name: "A" with the texts A, B and C gives away B
      // and C.
      for (const TTextPath &x : texts)
        MoveTracksToAlbum(a, FManagement.FindOrAddAlbum(x.Text, x.Path, true), x.Text);
    }
    FManagement.UpdateAlbumSummary(a);
  }
}

void TAlbumDetailUpdateDataModule::RegroupFolders(const QString &IdText)
{
  TAdoConnection &c = FManagement.Connection();
  const QList<TGroupRow> rows = CountPerAlbum(c, "path", IdText);
  for (const TGroupRow &row : rows) {
    if (row.Count <= 1)
      continue;
    QString n = FManagement.GetAlbumName(row.AlbumId);
    if (n.compare(FManagement.Misc(140), Qt::CaseInsensitive) == 0)
      n.clear();
    // The order matters, since each folder is compared only with the one before it.
    const QStringList folders =
        Column(c,
               QStringLiteral(
                   "SELECT DISTINCT tblDetail.path FROM tblDetail WHERE tblDetail.album_id=? ORDER BY tblDetail.path"),
               {row.AlbumId});
    QString previous;
    for (const QString &folder : folders) {
      if (!IsSameFolderExceptNumber(folder, previous))
        MoveFolderToAlbum(row.AlbumId, FManagement.FindOrAddAlbum(n, folder, true), folder);
      // Moves on even when the folder was skipped, so CD3 is compared with CD2 and not with CD1.
      previous = folder;
    }
    FManagement.UpdateAlbumSummary(row.AlbumId);
  }
}

void TAlbumDetailUpdateDataModule::MergeNumberedSiblings(const QString &IdText)
{
  TAdoConnection &c = FManagement.Connection();
  const QStringList names =
      Column(c, QStringLiteral("SELECT DISTINCT tblAlbums.AlbumName FROM tblAlbums WHERE tblAlbums.Album_ID IN (%1)")
                    .arg(IdText));
  for (const QString &name : names) {
    struct TAlbumRow
    {
      int Id;
      QString Name;
      QString Path;
    };
    QList<TAlbumRow> albums;
    {
      TAdoDataSet data(c);
      // Searches all albums of that name, not just those in the id list, and returns rows only
      // when there is more than one. Sorting by AlbumPath brings siblings next to each other;
      // albums without tracks drop out of the join.
      data.Open(QStringLiteral(
                    "SELECT tblAlbums.Album_ID, tblAlbums.AlbumName, Max(tblDetail.path) AS MaxOfpath FROM (tblAlbums "
                    "INNER JOIN tblDetail ON tblAlbums.Album_ID = tblDetail.Album_ID) INNER JOIN (SELECT "
                    "tblAlbums.AlbumName, Count(tblAlbums.Album_ID) AS CountOfAlbum_ID FROM tblAlbums WHERE "
                    "tblAlbums.AlbumName = ? GROUP BY tblAlbums.AlbumName HAVING Count(tblAlbums.Album_ID) > 1) tbl1 "
                    "ON tbl1.AlbumName = tblAlbums.AlbumName GROUP BY tblAlbums.Album_ID, tblAlbums.AlbumName, "
                    "tblAlbums.AlbumPath ORDER BY tblAlbums.AlbumName, tblAlbums.AlbumPath"),
                {name});
      for (; !data.Eof(); data.Next())
        albums.append({data.Field(0).toInt(), data.Field(1).toString(), data.Field(2).toString()});
    }
    QString previousPath;
    int previousId = -1;
    // Tracks are passed forward along the chain: with albums 5, 6 and 7 for CD1 to CD3, 5 goes
    // into 6 and then 6 into 7, so the last one ends up with all of them.
    for (const TAlbumRow &album : albums) {
      if (previousId != -1 && IsSameFolderExceptNumber(album.Path, previousPath))
        MoveTracksToAlbum(previousId, album.Id, album.Name);
      previousPath = album.Path;
      previousId = album.Id;
    }
  }
}

bool TAlbumDetailUpdateDataModule::RegroupAlbums(const QStringList &Files, bool Notify, QString *ErrorText)
{
  const std::lock_guard<std::recursive_mutex> guard(FManagement.Lock());
  // One announcement for the albums emptied and regrouped; none when the caller tells the views
  // itself (a synchronisation announces all it changed at its end).
  TChangeBatch batch;
  // The destructor covers every way out, early returns and exceptions included. It must be
  // declared after the batch, so that it is destroyed first and the batch still exists.
  const struct TQuiet
  {
    TChangeBatch &Batch;
    bool Quiet;
    ~TQuiet()
    {
      if (Quiet)
        Batch.Discard();
    }
  } quiet{batch, !Notify};
  if (ErrorText != nullptr)
    ErrorText->clear();
  FDetailIds.clear();
  FAlbumIds.clear();
  try {
    FManagement.DeleteEmptyAlbums();
    TAdoConnection &c = FManagement.Connection();
    for (const QString &file : Files) {
      const auto [folder, name] = SplitFileName(file);
      TAdoDataSet data(c);
      data.Open(QStringLiteral("SELECT detail_id, album_id, album FROM tblDetail WHERE path=? AND filename=?"),
                {folder, name});
      for (; !data.Eof(); data.Next()) {
        FDetailIds << data.Field(0).toInt();
        // A track without an album adds nothing here, and an album shared by several files is
        // listed once.
        if (!data.Field(1).isNull() && !FAlbumIds.contains(data.Field(1).toInt()))
          FAlbumIds << data.Field(1).toInt();
      }
    }
    // Keeps an empty list out of the IN (...) conditions. ErrorText stays empty here, so false
    // alone does not mean an error.
    if (FAlbumIds.isEmpty())
      return false;
    QStringList idTexts;
    for (const int id : FAlbumIds)
      idTexts << QString::number(id);
    const QString idText = idTexts.join(QLatin1Char(','));

    // The text pass comes first because it may rename albums, and the folder pass looks up or adds
    // albums under the name it finds then.
    RegroupAlbumTexts(idText);
    RegroupFolders(idText);
    MergeNumberedSiblings(idText);
    FManagement.UpdateArtistsAndGenres();
    CommitOpenTransaction();
  } catch (const std::exception &e) {
    const QString text =
        QStringLiteral("Album Upgrade Exception: ") + ExceptionMessage(e) + QLatin1Char(' ') + ExceptionClassName(e);
    LogMessage(text, llError);
    if (ErrorText != nullptr)
      *ErrorText = text;
    return false;
  }
  if (!Notify)
    return false;
  ChangeAnnouncements::AlbumsRegrouped();
  return true;
}
