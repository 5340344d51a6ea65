/*
 * Builds SQL conditions and statements by joining TSqlCondition pieces, so each placeholder and
 * its value are added in the same order. The session's database type selects the SQL dialect in a
 * few small helpers, which the larger builders share. A tree node's condition and the grouping of
 * its level come from the same GetGroupExpression, so the two agree on sort names, first letters
 * and dates. Most filters accept an Extra condition that narrows them with AND. The delete
 * statements for plays reuse the matching view filters, so they take the rows that the filter
 * selects.
 */
#include "browser/filters/BrowserFilterSql.h"

#include "browser/filters/CustomBrowserViewHelperUnit.h"

#include "browser/tracklist/DBEContainerUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "database/FolderSql.h"
#include "viewkit/ColumnTranslatorUnit.h"
#include "viewkit/query/QueryFieldDataControllerUnit.h"

#include <QDateTime>

namespace BrowserFilterSql {

namespace {

// Extra is appended without parentheses, so one with OR at its top level has to bring its own.
TSqlCondition joinExtra(TSqlCondition Result, const TSqlCondition &Extra)
{
  // An empty Extra must not leave a dangling AND behind.
  if (!Extra.IsEmpty())
    Result += QStringLiteral(" AND ") + Extra;
  return Result;
}

// Text comparisons ignore case on every engine; SQLite's column collation is lost in expressions.
QString textEquals(const QString &Expression)
{
  // In SQLite an explicit COLLATE after either operand decides the comparison, so it can follow
  // the placeholder.
  return DatabaseType() == 1 ? Expression + QStringLiteral(" = ? COLLATE NOCASE") : Expression + QStringLiteral("=?");
}

// Gives the 32-bit form in which tblDetail.file_timestamp is compared. The QDateTime is built
// without a time zone and so means local time.
qint32 fileDate(int Year, int Month, int Day, const QTime &Time)
{
  return TVXAClassHelper::DateTimeToFileDate(QDateTime(QDate(Year, Month, Day), Time));
}

// December rolls over into the next year: (2023, 12) gives 1 January 2024.
QDate nextMonth(int Year, int Month) { return Month == 12 ? QDate(Year + 1, 1, 1) : QDate(Year, Month + 1, 1); }

// Both ends are included: From counts from midnight and To up to its last millisecond, so From
// equal to To covers exactly one day.
TSqlCondition fileRange(const QDate &From, const QDate &To)
{
  return TSqlCondition(QStringLiteral("(tblDetail.file_timestamp BETWEEN ? AND ?)"),
                       {fileDate(From.year(), From.month(), From.day(), QTime(0, 0)),
                        fileDate(To.year(), To.month(), To.day(), QTime(23, 59, 59, 999))});
}

// The play-date terms: each part of Parts compared to the value of the same position.
TSqlCondition historyTerms(std::initializer_list<const char *> Parts, const QVariantList &Values)
{
  // {"YEAR", "MONTH"} with {2024, 5} gives two terms joined by AND, bound to 2024 and 5. Both
  // lists must have the same length, since the count isn't checked here.
  QStringList terms;
  for (const char *part : Parts)
    terms << QStringLiteral("(%1=?)").arg(DatePart(part, QStringLiteral("tblHistory.PlayedDate")));
  return TSqlCondition(terms.join(QStringLiteral(" AND ")), Values);
}

// Says when one tblDetail column counts as missing. Signed matters only together with Numeric;
// without Numeric the empty text is the test. NULL counts as missing for every row and is added by
// BuildEmptyFieldFilter.
struct TEmptyField
{
  quint8 Code;
  const char *Column;
  bool Numeric; // 0 counts as empty
  bool Signed;  // values at or below 0 count as empty
};

// Rows are found by Code, not by position. The column names go straight into the SQL text, so they
// must be plain identifiers.
constexpr TEmptyField kEmptyFields[] = {
    {95, "title", false, false},       {96, "artist", false, false},     {97, "album", false, false},
    {98, "genre", false, false},       {99, "rating", true, false},      {100, "mood", false, false},
    {101, "preference", false, false}, {102, "situation", false, false}, {103, "tempo", false, false},
    {104, "releasetype", true, false}, {105, "recyear", true, true},     {106, "relyear", true, true},
    {107, "quality", true, true},
};

} // namespace

// The session is asked on each call and nothing is cached, so statements built after a change of
// database type follow the new one.
int DatabaseType()
{
  const int type = TLumoraSession::GetSession()->DatabaseType();
  return type == 0 ? 1 : type;
}

// Expression is pasted into the SQL, so it must be a column or expression and never a user's text.
// On SQLite tblDetail.title becomes substr(tblDetail.title,1,1).
QString FirstLetter(const QString &Expression)
{
  return DatabaseType() == 1 ? QStringLiteral("substr(%1,1,1)").arg(Expression)
                             : QStringLiteral("LEFT(%1,1)").arg(Expression);
}

// Part is "YEAR", "MONTH" or "DAY". The SQLite branch treats whatever is neither of the first two
// as the day.
QString DatePart(const char *Part, const QString &Expression)
{
  const QLatin1String part(Part);
  switch (DatabaseType()) {
  case 1: {
    // Day numbers count from 30 December 1899, Julian day 2415018.5.
    const QString format = part == QLatin1String("YEAR")    ? QStringLiteral("%Y")
                           : part == QLatin1String("MONTH") ? QStringLiteral("%m")
                                                            : QStringLiteral("%d");
    // strftime returns padded text such as "05"; the cast makes it 5, so that it equals a bound
    // integer. Day number 2 becomes Julian day 2415020.5, which is 1 January 1900.
    return QStringLiteral("CAST(strftime('%1', %2 + 2415018.5) AS INTEGER)").arg(format, Expression);
  }
  case 2: return QStringLiteral("DATEPART(%1, %2)").arg(part, Expression);
  default: return QStringLiteral("%1(%2)").arg(part, Expression);
  }
}

// The sort form is chosen first and the letter cut afterwards, so that a letter level files names
// under their sort form. With sort order on, code 60 on SQLite gives
// substr(tblAlbums.AlbumSortOrder,1,1). Codes without a rule here return Column unchanged.
QString GetGroupExpression(int Code, const QString &Column)
{
  QString expression = Column;
  if (TLumoraSession::GetSession()->UseSortOrder()) {
    if (Code == 4 || Code == 59)
      expression = QStringLiteral("tblArtists.ArtistSortOrder");
    else if (Code == 5 || Code == 61)
      expression = Column + QStringLiteral("sortorder");
    else if (Code == 7 || Code == 60)
      expression = QStringLiteral("tblAlbums.AlbumSortOrder");
    else if (Code == 43)
      expression = QStringLiteral("tblAlbums.ArtistSortOrder");
  }
  if (Code == 59 || Code == 60 || Code == 61)
    expression = FirstLetter(expression);
  // Yields the decade number whichever way the engine divides integers. For 1987, integer division
  // gives 198 - 0 = 198, and MySQL's fractional division gives 198.7 - 0.7 = 198. The percent
  // sign, the remainder operator, is passed in as the second argument.
  if (Code == 64 || Code == 65)
    expression = QStringLiteral("((%1/10) - ((%1 %2 10)/10))").arg(expression, QStringLiteral("%"));
  return expression;
}

// Turns each node of the chain into one term and joins the terms with AND, starting with the node
// itself. The code of the node's level decides whether its Id or its Caption is compared.
TSqlCondition BuildNodePathFilter(const QList<int> &Levels, const TQueryFieldDataController &Fields,
                                  const TNodeChain &Chain, const TSqlCondition &Extra)
{
  TSqlCondition terms;
  for (const auto &[level, node] : Chain) {
    // Levels count from 1 while the list counts from 0. With two entries in Levels, a node on
    // level 3 has no code and adds no term.
    if (level <= 0 || level > Levels.size())
      continue;
    const int code = Levels.at(level - 1);
    const QString column = TCustomBrowserViewHelper::GetFieldColumn(code);
    const QString expression = GetGroupExpression(code, column);
    const int value = node->Id;
    const QString &text = node->Caption;
    TSqlCondition term;
    switch (code) {
    // Artists and albums go by id, so two of the same name stay apart and the sort forms play no
    // part.
    case 4: term = TSqlCondition(QStringLiteral("tblArtists.Artist_ID=?"), {value}); break;
    case 7: term = TSqlCondition(QStringLiteral("tblDetail.Album_ID=?"), {value}); break;
    case 10: term = TSqlCondition(expression + QStringLiteral("=?"), {value}); break;
    case 45: term = TSqlCondition(textEquals(QStringLiteral("tblLibraries.LibraryName")), {text}); break;
    case 46: term = TSqlCondition(textEquals(QStringLiteral("tblVolumes.VolumeName")), {text}); break;
    // The Id is taken as the first year of the decade: 1990 selects 1990 to 1999. The plain column
    // is compared here, not the grouping expression.
    case 64:
    case 65: term = TSqlCondition(QStringLiteral("(((%1) Between ? AND ?))").arg(column), {value, value + 9}); break;
    default: {
      // For the remaining codes the field's type decides. A column that Fields does not know is
      // compared as text with the caption.
      const int index = Fields.IndexOfFieldName(column);
      if (index < 0) {
        term = TSqlCondition(textEquals(expression), {text});
        break;
      }
      switch (Fields.GetField(index).FieldType) {
      case qfkText: term = TSqlCondition(textEquals(expression), {text}); break;
      // For these types the node's Id holds the value itself and is bound unchanged; the caption
      // is not used.
      case qfkValue:
      case qfkBoolean:
      case qfkSize:
      case qfkTime:
      case qfkRelType:
      case qfkFormat:
      case qfkQuality:
      case qfkObscure: term = TSqlCondition(expression + QStringLiteral("=?"), {value}); break;
      case qfkDate: {
        // The day numbers of the file database start where the engines' own do: no offset.
        const int days = value;
        // Each branch reduces the stored date-time to whole days, so the time of day does not
        // matter: on SQLite 45000.75 becomes 45000.
        switch (DatabaseType()) {
        case 2:
          term = TSqlCondition(QStringLiteral("Cast(Convert(Float, %1) AS INT) = ?").arg(expression), {days});
          break;
        case 3: term = TSqlCondition(QStringLiteral("datediff(%1, '1899-12-30') = ?").arg(expression), {days}); break;
        default: term = TSqlCondition(QStringLiteral("CAST(%1 AS INTEGER) = ?").arg(expression), {days}); break;
        }
        break;
      }
      // Unlike the types above, the value is converted with RatingToByteValue before it is bound.
      case qfkRating:
        term = TSqlCondition(expression + QStringLiteral("=?"), {TVXAClassHelper::RatingToByteValue(value)});
        break;
      default: break;
      }
    }
    }
    // A field type without a case leaves the term empty; skipping it here keeps a stray AND out of
    // the text.
    if (term.IsEmpty())
      continue;
    if (!terms.IsEmpty())
      terms += QStringLiteral(" AND ");
    terms += term.Parenthesized();
  }
  // Extra comes first in the text, and so do its values. The parentheses keep an OR inside Extra
  // from reaching into the node terms.
  if (!Extra.IsEmpty())
    return QStringLiteral(" (") + Extra + QStringLiteral(") AND (") + terms + QStringLiteral(")");
  return QStringLiteral(" ") + terms;
}

// Code 105 gives "recyear IS NULL OR recyear <= 0", code 95 "title IS NULL OR title = ''". NULL
// needs its own test because comparing it with = or <= is never true in SQL.
TSqlCondition BuildEmptyFieldFilter(int NodeCode, const TSqlCondition &Extra)
{
  for (const TEmptyField &field : kEmptyFields) {
    if (field.Code != NodeCode)
      continue;
    const QString column = QStringLiteral("tblDetail.") + QLatin1String(field.Column);
    const QString empty = !field.Numeric ? QStringLiteral("%1 = ''")
                          : field.Signed ? QStringLiteral("%1 <= 0")
                                         : QStringLiteral("%1 = 0");
    return joinExtra(QStringLiteral("  ((%1 IS NULL) OR (%2))").arg(column, empty.arg(column)), Extra);
  }
  // For an unknown code Extra is dropped as well, so the caller gets no condition at all.
  return {};
}

TSqlCondition BuildFolderFilter(const QString &Path, const TSqlCondition &Extra)
{
  // The folder matches itself and whatever lies below it at a "/" boundary, "%" and "_" in its
  // name taken literally. The file database's text columns ignore case, but folder names on
  // Linux do not: there the letters are compared exactly too ("/music/rock" is not
  // "/music/Rock"), by the byte range of the names that begin with the folder and "/".
  if (DatabaseType() == 1) {
    // These values fill the = and LIKE placeholders; the two range limits must be appended after
    // them because their placeholders come last.
    QVariantList values = FolderSql::BelowFolderValues(Path);
    const QString folder = FolderSql::StoredFolder(Path);
    // The root already ends in "/", and a second one would match nothing below it.
    const QString prefix = folder == QLatin1String("/") ? folder : folder + QLatin1Char('/');
    QString end = prefix;
    // Raising the last character by one gives the first text past the prefix: "/music/rock/" ends
    // at "/music/rock0", as "0" follows "/". "/music/rock/live" lies in that range,
    // "/music/Rock/live" does not.
    end.back() = QChar(prefix.back().unicode() + 1);
    values << prefix << end;
    return joinExtra(
        TSqlCondition(
            QStringLiteral("(tblDetail.path = ? COLLATE BINARY OR (tblDetail.path LIKE ?%1 AND tblDetail.path >= ? "
                           "COLLATE BINARY AND tblDetail.path < ? COLLATE BINARY))")
                .arg(QLatin1String(kLikeEscapeClause)),
            values),
        Extra);
  }
  // On the other engines the path column's own collation decides about letter case.
  return joinExtra(
      TSqlCondition(
          QStringLiteral("(tblDetail.path = ? OR tblDetail.path LIKE ?%1)").arg(QLatin1String(kLikeEscapeClause)),
          FolderSql::BelowFolderValues(Path)),
      Extra);
}

// Takes the tracks directly in the folder and none from its subfolders. The path goes through
// StoredFolder, as in the SQLite branch of BuildFolderFilter.
TSqlCondition BuildExactPathFilter(const QString &Path, const TSqlCondition &Extra)
{
  return joinExtra(TSqlCondition(QStringLiteral("tblDetail.path=?"), {FolderSql::StoredFolder(Path)}), Extra);
}

// The statement that uses this must have tblCategory_x_Detail in its FROM clause. Extra gets
// parentheses here, so it may contain OR.
TSqlCondition BuildCategoryFilter(int CategoryId, const TSqlCondition &Extra)
{
  TSqlCondition result(QStringLiteral("(((tblCategory_x_Detail.category_id)=?))"), {CategoryId});
  if (!Extra.IsEmpty())
    result += QStringLiteral(" AND (") + Extra + QStringLiteral(")");
  return result;
}

// Goes through the link table, so a track linked to several artists is found under each of them.
TSqlCondition BuildArtistFilter(int ArtistId)
{
  return TSqlCondition(QStringLiteral("tblArtist_x_Detail.Artist_ID=?"), {ArtistId});
}

TSqlCondition BuildArtistAlbumFilter(int ArtistId, int AlbumId)
{
  return TSqlCondition(QStringLiteral("((tblArtist_x_Detail.Artist_ID=?) AND (tblAlbums.album_id=?))"),
                       {ArtistId, AlbumId});
}

TSqlCondition BuildFileYearFilter(int Year) { return fileRange(QDate(Year, 1, 1), QDate(Year, 12, 31)); }

// Runs from the first of the month up to, but not including, the first of the next, so the month's
// length is not needed: (2024, 2) means from 1 February to before 1 March.
TSqlCondition BuildFileMonthFilter(int Year, int Month)
{
  const QDate next = nextMonth(Year, Month);
  return TSqlCondition(QStringLiteral("(tblDetail.file_timestamp>=?) AND (tblDetail.file_timestamp<?)"),
                       {fileDate(Year, Month, 1, QTime(0, 0)), fileDate(next.year(), next.month(), 1, QTime(0, 0))});
}

TSqlCondition BuildFileDayFilter(int Year, int Month, int Day)
{
  return fileRange(QDate(Year, Month, Day), QDate(Year, Month, Day));
}

// Play dates are taken apart by the engine's date functions through DatePart, whereas file dates
// are compared as ranges.
TSqlCondition BuildHistoryYearFilter(int Year) { return historyTerms({"YEAR"}, {Year}); }

TSqlCondition BuildHistoryMonthFilter(int Year, int Month) { return historyTerms({"YEAR", "MONTH"}, {Year, Month}); }

TSqlCondition BuildHistoryDayFilter(int Year, int Month, int Day)
{
  // Year and month are needed beside the day; the day alone would match that day in every month.
  return historyTerms({"YEAR", "MONTH", "DAY"}, {Year, Month, Day});
}

TSqlCondition BuildHistoryYearDelete(int Year)
{
  return QStringLiteral("DELETE FROM tblHistory WHERE ") + BuildHistoryYearFilter(Year);
}

// The year is bound along with the month, so plays from the same month of other years remain.
TSqlCondition BuildHistoryMonthDelete(int Year, int Month)
{
  return QStringLiteral("DELETE FROM tblHistory WHERE ") + BuildHistoryMonthFilter(Year, Month);
}

TSqlCondition BuildHistoryDayDelete(int Year, int Month, int Day)
{
  return QStringLiteral("DELETE FROM tblHistory WHERE ") + BuildHistoryDayFilter(Year, Month, Day);
}

// The inner SELECT finds the keys that occur more than once, and the join back to the tracks lists
// each track that has such a key. Three tracks with the same artist and title make one row in tmp
// and three rows in the result.
TSqlCondition BuildDuplicatesQuery(int Kind, const TSqlCondition &Filter)
{
  static const std::initializer_list<const char *> kKeys[] = {{"path", "filename"},
                                                              {"artist", "title"},
                                                              {"artist", "title", "remix"},
                                                              {"artist", "album", "title"},
                                                              {"title", "songlength"}};
  // Kind is the index into kKeys, so it has to be checked before the array is read.
  if (Kind < 0 || Kind > 4)
    return {};
  QStringList columns, nonEmpty, joins;
  for (const char *key : kKeys[Kind]) {
    const QLatin1String name(key);
    columns << QStringLiteral("tblDetail.") + name;
    // Without this test all tracks lacking a title would count as duplicates of each other. NULL
    // drops out too, because NULL <> '' is not true. songlength is left out of this text test.
    if (name != QLatin1String("songlength"))
      nonEmpty << QStringLiteral("tblDetail.%1 <> ''").arg(name);
    joins << QStringLiteral("(tmp.%1 = tblDetail.%1)").arg(name);
  }
  QString from, join;
  // The first text stands where the inner SELECT needs its FROM clause, the second inside the
  // parentheses of INNER JOIN. Both are built from the filter's text.
  TDatabaseFromHelper::BuildFromClause(Filter.Text(), true, from);
  TDatabaseFromHelper::BuildFromClause(Filter.Text(), false, join);
  const QString list = columns.join(QStringLiteral(", "));
  TSqlCondition sql(QStringLiteral("SELECT ") + TVXADBEContainer::TrackColumns() + QStringLiteral(" FROM (   SELECT ") +
                    list + QStringLiteral("  ") + from + QStringLiteral("   WHERE ") +
                    nonEmpty.join(QStringLiteral(" AND ")));
  // The filter is applied inside and again outside, so its values are bound twice. Inside it
  // limits which tracks are counted; outside it keeps out tracks that share a key but do not meet
  // the filter.
  if (!Filter.IsEmpty())
    sql += QStringLiteral(" AND ") + Filter.Parenthesized();
  sql += QStringLiteral("   GROUP BY ") + list + QStringLiteral("   HAVING Count(*)>1 ) AS tmp INNER JOIN ( ") + join +
         QStringLiteral(" )  ON ") + joins.join(QStringLiteral(" AND "));
  if (!Filter.IsEmpty())
    sql += QStringLiteral(" WHERE ") + Filter.Parenthesized();
  // Sorting by the key columns keeps the tracks of one duplicate group together.
  sql += QStringLiteral(" ORDER BY ") + list + QStringLiteral(", tblLibraries.LibraryName, tblVolumes.VolumeName");
  return sql;
}

// The text ends in WHERE, so Where must not be empty. With no joins here, it can only name columns
// of tblDetail; the same holds for the three builders below.
TSqlCondition BuildTrackCountQuery(const TSqlCondition &Where)
{
  return QStringLiteral("SELECT count(detail_id) FROM tblDetail WHERE ") + Where;
}

TSqlCondition BuildTrackFilesQuery(const TSqlCondition &Where)
{
  return QStringLiteral("SELECT path, filename, detail_id, album_id FROM tblDetail WHERE ") + Where;
}

// Once this has run, BuildTrackFilesQuery with the same Where finds nothing, so file names that
// are still needed must be read first.
TSqlCondition BuildTracksDelete(const TSqlCondition &Where)
{
  return QStringLiteral("DELETE FROM tblDetail WHERE ") + Where;
}

TSqlCondition BuildTracksVolumeUpdate(int VolumeId, const TSqlCondition &Where)
{
  // VolumeId is bound ahead of the values in Where because its placeholder comes first.
  return TSqlCondition(QStringLiteral("UPDATE tblDetail SET volume_id=? WHERE "), {VolumeId}) + Where;
}

// Rating is bound as passed, so it must already be in the column's stored form.
TSqlCondition BuildTrackRatingUpdate(int Rating, int DetailId)
{
  return TSqlCondition(QStringLiteral("UPDATE tblDetail SET rating=? WHERE detail_id=?"), {Rating, DetailId});
}

TSqlCondition BuildTrackReleaseTypeUpdate(int ReleaseType, int DetailId)
{
  return TSqlCondition(QStringLiteral("UPDATE tblDetail SET releasetype=? WHERE detail_id=?"), {ReleaseType, DetailId});
}

// The inner joins leave out tracks whose volume or library does not exist. Columns is pasted into
// the text.
TSqlCondition BuildLibraryTracksQuery(const QString &Columns, int Code, int Id)
{
  const QString base =
      QStringLiteral("SELECT ") + Columns +
      QStringLiteral(
          " FROM   (tblLibraries INNER JOIN tblVolumes   ON tblLibraries.library_id = tblVolumes.library_id) "
          "INNER JOIN   tblDetail ON   tblVolumes.volume_id = tblDetail.volume_id");
  switch (Code) {
  case 45: return TSqlCondition(base + QStringLiteral(" WHERE tblLibraries.library_id=? "), {Id});
  case 46: return TSqlCondition(base + QStringLiteral(" WHERE tblVolumes.volume_id=? "), {Id});
  // Id is ignored here, as all libraries are wanted.
  case 86: return TSqlCondition(base);
  default: return {};
  }
}

TSqlCondition BuildLibraryVolumesQuery(int LibraryId)
{
  return TSqlCondition(QStringLiteral("SELECT Volume_ID FROM tblVolumes WHERE Library_ID=? ORDER BY Volume_ID"),
                       {LibraryId});
}

// Libraries without a volume do not appear because of the inner join. IconIndex occurs twice, so
// the two are told apart by position.
QString BuildLibraryVolumeListQuery()
{
  return QStringLiteral("SELECT   tblLibraries.LibraryName,   tblVolumes.VolumeName,   tblVolumes.IconIndex,   "
                        "tblLibraries.Library_ID,   "
                        "tblVolumes.Volume_ID,   tblLibraries.IconIndex FROM tblLibraries INNER JOIN tblVolumes ON "
                        "tblLibraries.Library_ID = "
                        "tblVolumes.Library_ID ORDER BY tblLibraries.LibraryName, tblVolumes.VolumeName");
}

} // namespace BrowserFilterSql
