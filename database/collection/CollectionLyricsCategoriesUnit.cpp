// The lyrics, categories, play counters and play history of the tracks.

#include "database/collection/CollectionLyricsCategoriesUnit.h"

#include "core/app/ChangeAnnouncementsUnit.h"
#include "database/LyricsRowsUnit.h"
#include "database/connection/DatabaseCommandHelperUnit.h"
#include "platform/AdoDataSet.h"

#include <QDir>
#include <QLocale>

namespace {

// Bound as a date-time, so that every engine stores it in its own date form (the file database as
// a day number again) and no decimal separator is involved.
QVariant PlayedDateValue(double PlayedDate) { return DayNumberToDateTime(PlayedDate); }

} // namespace

// Reads over the main connection, whereas UpdateLyrics writes over one of its own.
QString TCollectionLyricsCategories::GetLyrics(int DetailId) { return GetLyricsOn(DBEConnection(), DetailId); }

void TCollectionLyricsCategories::UpdateLyrics(int DetailId, const QString &Lyrics)
{
  // The first test guards against calling a hook that is not set. Without logging the path stays
  // empty, and UpdateLyricsOn is called with that empty text.
  const QString trace = StartupLogging && StartupLogging()
                            ? QDir(FSettings.GetUserDataFolder()).filePath(QStringLiteral("updatelyrics-log.txt"))
                            : QString();
  std::unique_ptr<TAdoConnection> connection = TDatabaseCommandHelper::CreateConnection(FSession);
  UpdateLyricsOn(*connection, DetailId, Lyrics, trace);
}

void TCollectionLyricsCategories::AddCategory(const QString &Name, int ParentId, int IconIndex)
{
  // The id of the new category is not returned; a caller that needs it must read it afterwards.
  DBEConnection().Execute(
      QStringLiteral("INSERT INTO tblCategories (category_name, category_parent_id, category_icon) VALUES (?, ?, ?)"),
      {Name, ParentId, IconIndex});
}

void TCollectionLyricsCategories::UpdateCategory(int CategoryId, const QString &Name, int IconIndex)
{
  // The parent is left as it is, so this renames a category or changes its icon but does not move
  // it.
  DBEConnection().Execute(
      QStringLiteral("UPDATE tblCategories SET category_name=?, category_icon=? WHERE category_id=?"),
      {Name, IconIndex, CategoryId});
}

void TCollectionLyricsCategories::DeleteCategory(int CategoryId)
{
  // The sub-categories go with their parent, and every track link of them, all or nothing.
  TAdoConnection &connection = DBEConnection();
  // The list is both result and work queue: children are added at the end while the loop walks on.
  // If 3 has the children 5 and 6, and 5 has 9, it grows to 3, 5, 6, 9. The loop goes by index
  // because appending may move the list's storage.
  QList<int> ids{CategoryId};
  for (qsizetype i = 0; i < ids.size(); ++i) {
    TAdoDataSet children(connection);
    children.Open(QStringLiteral("SELECT category_id FROM tblCategories WHERE category_parent_id=?"), {ids.at(i)});
    // An id already listed is not added again, so categories that name each other as parent cannot
    // keep the loop running.
    for (; !children.Eof(); children.Next())
      if (const int child = children.Field(0).toInt(); !ids.contains(child))
        ids << child;
  }
  // Begins only after the tree has been read, so the transaction holds nothing but the deletions.
  connection.BeginTrans();
  try {
    for (int id : ids) {
      connection.Execute(QStringLiteral("DELETE FROM tblCategory_x_Detail WHERE category_id=?"), {id});
      connection.Execute(QStringLiteral("DELETE FROM tblCategories WHERE category_id=?"), {id});
    }
    connection.CommitTrans();
  } catch (...) {
    // Takes back the deletions made so far, then passes the original exception on to the caller.
    connection.RollbackTrans();
    throw;
  }
}

void TCollectionLyricsCategories::AddTrackToCategory(int CategoryId, int DetailId)
{
  DBEConnection().Execute(QStringLiteral("INSERT INTO tblCategory_x_Detail (category_id, detail_id) VALUES (?, ?)"),
                          {CategoryId, DetailId});
  // Comes after the statement, so listeners that read the collection find the new link; a raising
  // insert announces nothing.
  ChangeAnnouncements::TracksChanged();
}

void TCollectionLyricsCategories::RemoveTrackFromCategory(int CategoryId, int DetailId)
{
  DBEConnection().Execute(QStringLiteral("DELETE FROM tblCategory_x_Detail WHERE category_id = ? AND detail_id = ?"),
                          {CategoryId, DetailId});
  // Announced even when the track was not in the category and no row was deleted.
  ChangeAnnouncements::TracksChanged();
}

int TCollectionLyricsCategories::GetPlayCounter(int DetailId)
{
  // An unknown track and a NULL counter both read as 0.
  return DBEConnection()
      .ExecuteScalar(QStringLiteral("SELECT PlayCounter FROM tblDetail WHERE detail_id=?"), {DetailId})
      .toInt();
}

QString TCollectionLyricsCategories::GetLastPlayedText(int DetailId)
{
  const QVariant value =
      DBEConnection().ExecuteScalar(QStringLiteral("SELECT LastPlayed FROM tblDetail WHERE detail_id=?"), {DetailId});
  if (!value.isValid() || value.isNull())
    return QString();
  const QDateTime moment = AdoValueToDateTime(value);
  // A day number of 0 or below counts as "not played", just like the NULL that ResetPlayCounter
  // writes.
  if (!moment.isValid() || DateTimeToDayNumber(moment) <= 0)
    return QString();
  const QLocale locale;
  QString text = locale.toString(moment.date(), QLocale::ShortFormat);
  // A time of exactly midnight is taken as a date without a time, and only the date is shown.
  if (moment.time() != QTime(0, 0))
    text += QLatin1Char(' ') + locale.toString(moment.time(), QLocale::LongFormat);
  return text;
}

void TCollectionLyricsCategories::ResetPlayCounter(int DetailId)
{
  DBEConnection().Execute(QStringLiteral("UPDATE tblDetail SET PlayCounter = 0, LastPlayed = NULL WHERE detail_id = ?"),
                          {DetailId});
  // The history goes as well, so HistoryEntryExists answers false for this track afterwards.
  DBEConnection().Execute(QStringLiteral("DELETE FROM tblHistory WHERE detail_ID = ?"), {DetailId});
}

bool TCollectionLyricsCategories::HistoryEntryExists(int DetailId, double PlayedDate)
{
  // Looks for the exact moment. This relies on AddHistoryEntry binding its date through the same
  // PlayedDateValue; a conversion changed on one side only would stop the entries from matching.
  return DBEConnection()
      .ExecuteScalar(QStringLiteral("SELECT detail_id FROM tblHistory WHERE detail_id=? AND PlayedDate=?"),
                     {DetailId, PlayedDateValue(PlayedDate)})
      .isValid();
}

void TCollectionLyricsCategories::AddHistoryEntry(int DetailId, double PlayedDate)
{
  // Does not look for an equal entry first; HistoryEntryExists is there for that. PlayCounter and
  // LastPlayed of the track are not touched.
  DBEConnection().Execute(QStringLiteral("INSERT INTO tblHistory (detail_id, PlayedDate) VALUES (?, ?)"),
                          {DetailId, PlayedDateValue(PlayedDate)});
}
