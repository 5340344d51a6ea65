/*
 * Works through one request on a worker thread: run() opens a connection, turns the mode into
 * either an album draw or a WHERE clause, and has pickAlbum or pickRandom fill FResult. Both draw
 * from FRandomState and build entries through entryOfRow, which turns away rows whose file is
 * gone. At the end FResult is moved into a queued call on the target's thread. run() reads the
 * callback and target without a lock, so SetResultCallback must be called before start().
 */
#include "playlists/AutoEnqueueWorkerThreadUnit.h"

#include "viewkit/ColumnTranslatorUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "platform/AdoDataSet.h"
#include "viewkit/query/QueryControllerUnit.h"

#include <QDateTime>
#include <QFileInfo>
#include <QMetaObject>

#include <exception>

namespace autoenqueueworker {

// The joins of every track with its album, volume and library.
const QString kTrackJoins = QStringLiteral(
    "FROM tblAlbums INNER JOIN ((tblLibraries INNER JOIN tblVolumes ON tblLibraries.Library_ID = "
    "tblVolumes.Library_ID) "
    "INNER JOIN tblDetail ON tblVolumes.Volume_ID = tblDetail.Volume_ID) ON tblAlbums.Album_ID = tblDetail.Album_ID");
// entryOfRow reads these columns by name and pickRandom selects detail_id from them, so neither
// list can change alone. The trailing space lets a FROM clause follow directly.
const QString kTrackColumns = QStringLiteral(
    "SELECT tblDetail.detail_id, tblDetail.path, tblDetail.filename, tblDetail.artist, tblDetail.title, "
    "tblDetail.songlength, tblDetail.subtitle, tblDetail.remix, tblDetail.rating, tblDetail.bpm, tblDetail.album, "
    "tblDetail.AlbumSubtitle, tblDetail.genre ");

QString joinPath(const QString &Path, const QString &Name)
{
  // "/music" and "a.mp3" give "/music/a.mp3", and "/music/" gives the same; an empty path gives
  // the bare name.
  if (Path.isEmpty() || Path.endsWith(QLatin1Char('/')))
    return Path + Name;
  return Path + QLatin1Char('/') + Name;
}

// An entry of the current row, or none when its file does not exist.
bool entryOfRow(const TAdoDataSet &Row, TPLSEntryItem &Entry)
{
  const QString file = joinPath(Row.AsString(QStringLiteral("path")), Row.AsString(QStringLiteral("filename")));
  if (!QFileInfo(file).isFile())
    return false;
  // Reset only once the file is known to exist: on false the caller's entry is untouched.
  Entry = TPLSEntryItem();
  Entry.FileName = file;
  Entry.DetailId = Row.AsInteger(QStringLiteral("detail_id"));
  Entry.Artist = Row.AsString(QStringLiteral("artist"));
  Entry.Title = TVXAClassHelper::AppendBracketedAndParenthesized(Row.AsString(QStringLiteral("title")),
                                                                 Row.AsString(QStringLiteral("subtitle")),
                                                                 Row.AsString(QStringLiteral("remix")));
  // A track without any title shows its file name, extension included.
  if (Entry.Title.isEmpty())
    Entry.Title = QFileInfo(file).fileName();
  Entry.Album = Row.AsString(QStringLiteral("album"));
  if (const QString subtitle = Row.AsString(QStringLiteral("AlbumSubtitle")); !subtitle.isEmpty())
    Entry.Album += QStringLiteral(" [") + subtitle + QLatin1Char(']');
  Entry.SongLength = Row.AsInteger(QStringLiteral("songlength"));
  // Clamped before the cast, which would wrap: 300 becomes 255 here, not 44.
  Entry.Rating = quint8(qBound(0, Row.AsInteger(QStringLiteral("rating")), 255));
  Entry.Bpm = Row.AsInteger(QStringLiteral("bpm"));
  Entry.Genre = Row.AsString(QStringLiteral("genre"));
  Entry.EntryId = TVXAClassHelper::NewGUIDString();
  Entry.Available = true;
  return true;
}

} // namespace autoenqueueworker

using namespace autoenqueueworker;

TAutoEnqueueThread::TAutoEnqueueThread(TAutoEnqueueRequest Request, QObject *Parent)
    : QThread(Parent), FRequest(std::move(Request))
{
  // A given seed is used unchanged, so the same seed over the same rows repeats the same draws.
  FRandomState = FRequest.Seed ? FRequest.Seed : quint32(QDateTime::currentMSecsSinceEpoch()) | 1u;
}

// Waits while FRequest and FResult, which run() uses, still exist; destroying a running QThread
// ends the program.
TAutoEnqueueThread::~TAutoEnqueueThread() { wait(); }

void TAutoEnqueueThread::SetResultCallback(TResultCallback Callback, QObject *Target)
{
  FCallback = std::move(Callback);
  FTarget = Target;
}

QList<int> TAutoEnqueueThread::ParseVolumeList(const QString &Text)
{
  QList<int> ids;
  // "1, 2,,x,3" gives 1, 2 and 3; duplicates are kept.
  for (const QString &part : Text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    bool ok = false;
    const int id = part.trimmed().toInt(&ok);
    if (ok)
      ids << id;
  }
  return ids;
}

QString TAutoEnqueueThread::VolumeCondition(const QList<int> &VolumeIds)
{
  QStringList parts;
  for (const int id : VolumeIds)
    parts << QStringLiteral("(tblVolumes.volume_id=%1)").arg(id);
  const QString joined = parts.join(QStringLiteral(" OR "));
  // The outer brackets matter once run() appends an AND, which binds tighter than OR. One id needs
  // none: "(tblVolumes.volume_id=1)".
  return parts.size() > 1 ? QLatin1Char('(') + joined + QLatin1Char(')') : joined;
}

// The filter of mode 4 as the query template renders it (its fields checked against the
// catalogue); the stored SQL text of the settings is never run.
QString TAutoEnqueueThread::filterCondition() const
{
  // Without a template there is no condition, and mode 4 then picks by volumes alone, or from the
  // whole collection if none are set.
  if (FRequest.ConditionFile.isEmpty() || !QFileInfo(FRequest.ConditionFile).isFile())
    return QString();
  TQueryController controller;
  TQueryLimiter limiter;
  controller.LoadFromFile(FRequest.ConditionFile, limiter);
  QString where;
  controller.GetWhereClause(where);
  return where;
}

void TAutoEnqueueThread::run()
{
  FResult.clear();
  try {
    TAdoConnection connection(FRequest.Connection);
    connection.Open();
    switch (FRequest.Mode) {
    case 3: pickAlbum(connection); break;
    case 5:
    case 6:
    case 7: {
      QString where = FRequest.Mode == 5   ? QStringLiteral("(tblDetail.artist=?)")
                      : FRequest.Mode == 6 ? QStringLiteral("(tblDetail.genre=?)")
                                           : QStringLiteral("(tblDetail.relyear=?)");
      // The values follow the order of the question marks in where, so the rating must be appended
      // to both last.
      QVariantList params{FRequest.Mode == 5   ? QVariant(FRequest.Artist)
                          : FRequest.Mode == 6 ? QVariant(FRequest.Genre)
                                               : QVariant(FRequest.Year)};
      // A minimum of 0 still adds the test, which leaves out tracks whose rating is NULL.
      if (FRequest.MinimumRating >= 0) {
        where += QStringLiteral(" AND (tblDetail.rating >= ?)");
        params << FRequest.MinimumRating;
      }
      pickRandom(connection, kTrackColumns + kTrackJoins + QStringLiteral(" WHERE ") + where, params);
      break;
    }
    case 4:
    case 8: {
      QString condition;
      if (FRequest.Mode == 8) {
        // Going on with an empty condition would draw from the whole collection; leaving here
        // delivers an empty list instead.
        if (!QFileInfo(FRequest.TemplateFile).isFile())
          break;
        TQueryController controller;
        TQueryLimiter limiter;
        controller.LoadFromFile(FRequest.TemplateFile, limiter);
        controller.GetWhereClause(condition);
      } else {
        condition = filterCondition();
      }
      const QString volumes = FRequest.Mode == 4 ? VolumeCondition(FRequest.VolumeIds) : QString();
      QString where = volumes;
      // The brackets keep an OR inside the condition from escaping the volume test:
      // "(tblVolumes.volume_id=1) AND (a OR b)".
      if (!condition.isEmpty())
        where = volumes.isEmpty() ? condition : volumes + QStringLiteral(" AND (") + condition + QLatin1Char(')');
      QString from;
      TDatabaseFromHelper::BuildFromClause(where, true, from);
      // The volume test names tblVolumes, so a FROM clause without that table is replaced by the
      // full joins.
      if (!volumes.isEmpty() && !from.contains(QStringLiteral("tblVolumes"), Qt::CaseInsensitive))
        from = kTrackJoins;
      pickRandom(connection, kTrackColumns + from + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where),
                 {});
      break;
    }
    // Other modes, the request's default of 1 among them, pick nothing, yet the callback still
    // runs with an empty list.
    default: break;
    }
  } catch (const std::exception &e) {
    // An exception leaving run() would end the program. Returning also drops entries picked before
    // the error.
    LogMessage(QStringLiteral("Auto enqueue: ") + QString::fromUtf8(e.what()), llError);
    return;
  }
  if (FCallback && FTarget) {
    // The queued call owns the entries, so it does not depend on this thread object still existing
    // when it is delivered.
    std::vector<TPLSEntryItem> entries = std::move(FResult);
    QMetaObject::invokeMethod(
        FTarget, [callback = FCallback, entries = std::move(entries)]() mutable { callback(entries); },
        Qt::QueuedConnection);
  }
}

void TAutoEnqueueThread::pickAlbum(TAdoConnection &Connection)
{
  // Albums that have tracks; one whose files are all missing gives way to another.
  std::vector<int> albums;
  {
    TAdoDataSet rows(Connection);
    rows.Open(QStringLiteral("SELECT DISTINCT Album_ID FROM tblDetail WHERE Album_ID IS NOT NULL ORDER BY Album_ID"));
    for (; !rows.Eof(); rows.Next())
      albums.push_back(rows.Field(0).toInt());
  }
  while (!albums.empty() && FResult.empty()) {
    FRandomState = FRandomState * 1664525u + 1013904223u;
    // Scales the 32-bit state to 0..size-1 by its high bits: with 10 albums, state 0x80000000
    // gives 5. The product needs 64 bits.
    const size_t at = size_t((quint64(FRandomState) * albums.size()) >> 32);
    const int album = albums[at];
    // Each album is tried at most once, so the loop ends even when no file exists.
    albums.erase(albums.begin() + qsizetype(at));
    TAdoDataSet rows(Connection);
    rows.Open(kTrackColumns + QStringLiteral("FROM tblDetail WHERE tblDetail.Album_ID = ? ORDER BY tblDetail.album, "
                                             "tblDetail.current_cd, tblDetail.current_track, tblDetail.filename"),
              {album});
    for (; !rows.Eof(); rows.Next()) {
      TPLSEntryItem entry;
      if (entryOfRow(rows, entry))
        FResult.push_back(std::move(entry));
    }
  }
}

void TAutoEnqueueThread::pickRandom(TAdoConnection &Connection, const QString &Sql, const QVariantList &Params)
{
  // Every matching row's id first, then rows drawn one by one: none twice, missing files skipped.
  std::vector<int> ids;
  {
    TAdoDataSet rows(Connection);
    // The query becomes a derived table, so its own WHERE and parameters stay as they are.
    rows.Open(QStringLiteral("SELECT detail_id FROM (") + Sql + QStringLiteral(") picked"), Params);
    for (; !rows.Eof(); rows.Next())
      ids.push_back(rows.Field(0).toInt());
  }
  const QString one = kTrackColumns + QStringLiteral("FROM tblDetail WHERE tblDetail.detail_id = ?");
  while (!ids.empty() && int(FResult.size()) < FRequest.Count) {
    FRandomState = FRandomState * 1664525u + 1013904223u;
    const size_t at = size_t((quint64(FRandomState) * ids.size()) >> 32);
    const int id = ids[at];
    // The last id fills the gap, which avoids shifting the rest: taking index 0 of 4, 7, 9 leaves
    // 9, 7. Order is irrelevant to a random draw.
    ids[at] = ids.back();
    ids.pop_back();
    TAdoDataSet row(Connection);
    row.Open(one, {id});
    TPLSEntryItem entry;
    // A row deleted since the first read, or one without a file, does not count towards Count;
    // another id is drawn.
    if (!row.Eof() && entryOfRow(row, entry))
      FResult.push_back(std::move(entry));
  }
}
