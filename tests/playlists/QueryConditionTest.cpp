/*
 * Checks how single query conditions turn into SQL, readable captions and XML. Small factories
 * return makers, and tables pair each maker with the text or the row ids expected from it, so a
 * new case is usually one more table line. The SQL is first compared as text for three engines,
 * then run against real SQLite and MySQL-type databases to show that typed values match literally.
 * The last test covers rendering without an explicit dialect, where the engine comes from the
 * shared session or from a dialect scope.
 */
#include "core/app/LumoraSessionUnit.h"
#include "viewkit/query/QueryFieldClassesUnit.h"

#include "QueryTestSupport.h"

#include <functional>

#include <gtest/gtest.h>

namespace QueryConditionTest_cpp {

namespace {

using TMaker = std::function<std::unique_ptr<TAbstractQueryField>()>;

// Creates a field with its default values, names it and then lets Set fill in the rest, so members
// that Set leaves alone keep the defaults of T.
template <typename T> std::unique_ptr<TAbstractQueryField> made(const char *Field, std::function<void(T &)> Set)
{
  auto f = std::make_unique<T>();
  f->FieldName = QLatin1String(Field);
  Set(*f);
  return f;
}

// The outer lambda copies its arguments because it runs long after this call has returned, when a
// table is walked. The inner one may capture by reference, since made() calls it before returning.
TMaker text(const char *Field, int Op, const QString &Value)
{
  return [=] {
    return made<TTextQueryField>(Field, [&](TTextQueryField &f) {
      f.Op = quint8(Op);
      f.Value = Value;
    });
  };
}
// V2 matters for the between operator, code 4; with the other operators in the tables it stays 0.
template <typename T> TMaker two(const char *Field, int Op, int V1, int V2 = 0)
{
  return [=] {
    return made<T>(Field, [&](T &f) {
      f.Op = quint8(Op);
      f.Value1 = V1;
      f.Value2 = V2;
    });
  };
}
// Value2 is not set here, which is why the caption case with operator 4 reads "between 1 MB and 0
// MB".
TMaker size(int Op, int V1, int Unit)
{
  return [=] {
    return made<TSizeQueryField>("tblDetail.filesize", [&](TSizeQueryField &f) {
      f.Op = quint8(Op);
      f.Value1 = V1;
      f.Unit = quint8(Unit);
    });
  };
}
// The limits are typed as hh:mm:ss and become seconds in the SQL: 00:02:00 and 00:04:30 render as
// 120 and 270.
TMaker length(int Op, const char *V1, const char *V2)
{
  return [=] {
    return made<TTimeQueryField>("tblDetail.songlength", [&](TTimeQueryField &f) {
      f.Op = quint8(Op);
      f.Value1 = QLatin1String(V1);
      f.Value2 = QLatin1String(V2);
    });
  };
}
// Operator 0 means yes and renders "= 1"; operator 1 means no and renders "= 0".
TMaker yesNo(int Op)
{
  return
      [=] { return made<TBooleanQueryField>("tblDetail.vbr_cbr", [&](TBooleanQueryField &f) { f.Op = quint8(Op); }); };
}

// Holds an apostrophe, which must be doubled in an SQL literal, and a bracket, which SQL Server's
// LIKE would read as the start of a character set.
const QString kOBrien = QStringLiteral("O'Brien [live]");
// Would end the literal and begin a new statement if its apostrophe were not doubled. The database
// test expects it to match the title of row 8 as plain text.
const QString kInjection = QStringLiteral("'); DROP TABLE tblDetail; --");

// Passes the dialect explicitly, so the result does not depend on the session's engine.
QString render(const TAbstractQueryField &Field, int DatabaseType)
{
  TQueryDialect dialect;
  dialect.DatabaseType = DatabaseType;
  return Field.SQL(dialect);
}

} // namespace

// Engines: 1 SQLite, 2 SQL Server, 3 MySQL; 0 in the table means every engine.
TEST(QueryConditions, RenderEngineCorrectSql)
{
  // Patterns for LIKE put ! before %, _, [ and ! itself, so "a_b!" becomes 'a!_b!!%' for "starts
  // with". Plain comparisons with = need no such escape. A backslash is doubled for engine 3
  // alone, because MySQL treats it as an escape character inside literals.
  const struct
  {
    TMaker Make;
    int Engine;
    // Compared to the last character, including the trailing blank that most conditions have. An
    // empty string means the condition drops out: an empty "contains" value, an operator or format
    // index out of range, or a column unknown to the catalogue. Ratings are scaled to bytes here
    // too, so 6 to 10 becomes BETWEEN 153 AND 255.
    const char *Sql;
  } cases[] = {
      {text("tblDetail.title", 0, kOBrien), 1, "(tblDetail.title LIKE '%O''Brien ![live]%' ESCAPE '!') "},
      {text("tblDetail.title", 0, kOBrien), 3, "(tblDetail.title LIKE '%O''Brien ![live]%' ESCAPE '!') "},
      {text("tblDetail.title", 0, kOBrien), 2, "(tblDetail.title LIKE '%O''Brien ![live]%' ESCAPE '!') "},
      {text("tblDetail.title", 1, "100%"), 0, "(tblDetail.title NOT LIKE '%100!%%' ESCAPE '!') "},
      {text("tblDetail.title", 4, "a_b!"), 0, "(tblDetail.title LIKE 'a!_b!!%' ESCAPE '!') "},
      {text("tblDetail.title", 5, "x"), 0, "(tblDetail.title LIKE '%x' ESCAPE '!') "},
      {text("tblDetail.album", 2, "[live]"), 0, "(tblDetail.album = '[live]') "},
      {text("tblDetail.album", 3, "[live]"), 0, "(tblDetail.album <> '[live]') "},
      {text("tblLyrics.Lyrics", 2, "[live]"), 1, "(tblLyrics.Lyrics = '[live]') "},
      {text("tblLyrics.Lyrics", 2, "[live]"), 3, "(tblLyrics.Lyrics = '[live]') "},
      {text("tblLyrics.Lyrics", 2, "[live]"), 2, "(tblLyrics.Lyrics LIKE '![live]' ESCAPE '!') "},
      {text("tblLyrics.Lyrics", 3, "[live]"), 2, "(tblLyrics.Lyrics NOT LIKE '![live]' ESCAPE '!') "},
      {text("tblDetail.genre", 6, ""), 0, "((tblDetail.genre IS NULL) OR (tblDetail.genre = '')) "},
      {text("tblDetail.genre", 7, ""), 0, "(NOT((tblDetail.genre IS NULL) OR (tblDetail.genre = ''))) "},
      {text("tblLyrics.Lyrics", 6, ""), 2, "(DataLength(tblLyrics.Lyrics) IS NULL) "},
      {text("tblLyrics.Lyrics", 6, ""), 1, "(tblLyrics.Lyrics IS NULL) "},
      {text("tblLyrics.Lyrics", 7, ""), 3, "(tblLyrics.Lyrics IS NOT NULL) "},
      {text("tblDetail.artist", 2, "a\\b"), 3, "(tblDetail.artist = 'a\\\\b') "},
      {text("tblDetail.artist", 2, "a\\b"), 1, "(tblDetail.artist = 'a\\b') "},
      {text("tblDetail.artist", 0, ""), 0, ""},
      {text("tblDetail.artist", 8, "x"), 0, ""},
      // The column comes from the catalogue, never from the stored name.
      {text("TBLDETAIL.ARTIST", 2, "x"), 0, "(tblDetail.artist = 'x') "},
      {text("tblDetail.artist) OR (1=1", 2, "x"), 0, ""},
      {text("", 2, "x"), 0, ""},
      {two<TValueQueryField>("tblDetail.current_track", 0, 0), 0,
       "((tblDetail.current_track = 0) OR (tblDetail.current_track = -1))"},
      {two<TValueQueryField>("tblDetail.current_track", 0, 5), 0, "(tblDetail.current_track = 5) "},
      {two<TValueQueryField>("tblDetail.bitrate", 0, 0), 0, "(tblDetail.bitrate = 0) "},
      {two<TValueQueryField>("tblDetail.bpm", 0, 0), 0, "((tblDetail.bpm = 0) OR (tblDetail.bpm IS NULL)) "},
      {two<TValueQueryField>("tblDetail.PlayCounter", 1, 0), 0,
       "((tblDetail.PlayCounter <> 0) AND (tblDetail.PlayCounter IS NOT NULL)) "},
      {two<TValueQueryField>("tblDetail.total_cds", 3, 3), 0,
       "((tblDetail.total_cds <= 3) AND (tblDetail.total_cds > 0)) "},
      {two<TValueQueryField>("tblDetail.bitrate", 4, 128, 320), 0, "(tblDetail.bitrate BETWEEN 128 AND 320) "},
      {two<TValueQueryField>("tblDetail.bitrate", 5, 0), 0,
       "((tblDetail.bitrate <= 0) OR (tblDetail.bitrate IS NULL))"},
      {two<TValueQueryField>("tblDetail.bitrate", 7, 0), 0, ""},
      {two<TRatingQueryField>("tblDetail.rating", 4, 6, 10), 0, "(tblDetail.rating BETWEEN 153 AND 255) "},
      {two<TRatingQueryField>("tblDetail.rating", 0, 0), 0, "((tblDetail.rating = 0) OR (tblDetail.rating IS NULL)) "},
      {two<TRatingQueryField>("tblDetail.rating", 2, 8), 0, "(tblDetail.rating >= 204) "},
      {two<TQualityQueryField>("tblDetail.quality", 1, 3), 0, "(tblDetail.quality <> 3) "},
      {two<TObscureQueryField>("tblDetail.Obscure", 3, 2), 0, "(tblDetail.Obscure <= 51) "},
      {two<TRelTypeQueryField>("tblDetail.releasetype", 1, 4), 0, "(tblDetail.releasetype <> 4) "},
      {size(2, 5, 3), 0, "(tblDetail.filesize >= 5368709120) "},
      {length(4, "00:02:00", "00:04:30"), 0, "(tblDetail.songlength BETWEEN 120 AND 270) "},
      {yesNo(0), 0, "(tblDetail.vbr_cbr = 1) "},
      {yesNo(1), 0, "(tblDetail.vbr_cbr = 0) "},
      {[] { return made<TFormatQueryField>("tblDetail.ItemType", [](TFormatQueryField &f) { f.FormatIndex = 4; }); }, 0,
       "(tblDetail.ItemType = 5) "},
      {[] { return made<TFormatQueryField>("tblDetail.ItemType", [](TFormatQueryField &f) { f.FormatIndex = 10; }); },
       0, ""},
      {[] { return made<TOpenParaQueryField>("tblDetail.whatever", [](TOpenParaQueryField &) {}); }, 0, "("},
      {[] { return made<TCloseParaQueryField>("", [](TCloseParaQueryField &) {}); }, 0, ")"},
  };
  for (const auto &c : cases) {
    const auto field = c.Make();
    // One field object is rendered for each engine in turn, so a rendering that changed the field
    // would show up in the next one.
    for (int engine : {1, 2, 3}) {
      if (c.Engine != 0 && c.Engine != engine)
        continue;
      EXPECT_EQ(render(*field, engine), QString::fromUtf8(c.Sql)) << "engine " << engine << ": " << c.Sql;
    }
  }
}

TEST(QueryConditions, KeepTheValueAsTypedAcrossRenderings)
{
  TTextQueryField field;
  field.FieldName = QStringLiteral("tblDetail.title");
  field.Value = kOBrien;
  field.Operator = QStringLiteral("AND");
  // Escaping must work on a copy of the value. If it were written back, the second pass would
  // double the apostrophes again and O''Brien would become O''''Brien. Engine 2 comes twice to
  // cover a return to an earlier dialect.
  for (int engine : {1, 2, 3, 2})
    render(field, engine);
  EXPECT_EQ(field.Value, kOBrien);
  QString caption, xml;
  field.GetCaption(caption);
  field.GetXML(xml);
  EXPECT_EQ(caption, QStringLiteral("Title contains \"O'Brien [live]\""));
  // The XML carries the value as typed, with only XML escaping applied; "argument" is the operator
  // code, here 0 for contains.
  EXPECT_EQ(xml, QStringLiteral("<field type=\"1\" name=\"tblDetail.title\" argument=\"0\" value=\"O&apos;Brien "
                                "[live]\" operator=\"AND\"/>"));

  TTextQueryField empty;
  empty.FieldName = QStringLiteral("tblDetail.title");
  // Both strings still hold the previous results, so this also shows that a field without a value
  // clears the output instead of leaving it untouched.
  empty.GetXML(xml);
  EXPECT_EQ(xml, QString());
  empty.GetCaption(caption);
  EXPECT_EQ(caption, QString());
}

TEST(QueryConditions, ReadableTexts)
{
  // Captions show ratings in stars, two steps to a star, so 7 reads 3.5 and 10 reads 5. An unknown
  // column or a value outside its list, such as 99, gives an empty caption.
  const struct
  {
    TMaker Make;
    const char *Text;
  } cases[] = {
      {two<TRatingQueryField>("tblDetail.rating", 4, 7, 10), "Rating is between 3.5 and 5 stars"},
      {two<TValueQueryField>("tblDetail.bitrate", 2, 128), "Bitrate is at least 128"},
      {size(4, 1, 2), "File Size is between 1 MB and 0 MB"},
      {length(3, "00:04:30", ""), "Length is at most 00:04:30"},
      {yesNo(1), "VBR: no"},
      {text("tblDetail.genre", 6, ""), "Genre is empty"},
      {text("tblDetail.nothing", 2, "x"), ""},
      {[] {
         return made<TFormatQueryField>("tblDetail.ItemType", [](TFormatQueryField &f) {
           f.FormatIndex = 9;
           f.Op = 1;
         });
       },
       "Format is not Wave"},
      {two<TObscureQueryField>("tblDetail.Obscure", 0, 99), ""},
  };
  for (const auto &c : cases)
    EXPECT_EQ(c.Make()->Caption(), QString::fromUtf8(c.Text)) << c.Text;
}

class QueryConditionsOnDatabase : public ::testing::TestWithParam<TAdoEngine>
{};

TEST_P(QueryConditionsOnDatabase, SelectTheRowsHoldingTheValuesLiterally)
{
  TQueryCollection collection(GetParam());
  SKIP_WITHOUT_SERVER(collection);
  // Ids lists the rows each condition must select, in the order Select returns them. The titles
  // are chosen to expose missing escapes: row 3 contains a\b, so an unescaped _ in "a_b" would
  // match it as well as row 6.
  const struct
  {
    TMaker Make;
    QList<int> Ids;
  } cases[] = {
      {text("tblDetail.title", 0, kOBrien), {2}},
      {text("tblDetail.title", 0, "O'Brien"), {2}},
      {text("tblDetail.title", 0, "a\\b"), {3}},
      {text("tblDetail.artist", 2, "a\\b"), {3}},
      {text("tblDetail.title", 0, "100%"), {4}},
      {text("tblDetail.title", 0, "a_b"), {6}},
      {text("tblDetail.title", 2, kInjection), {8}},
      {text("tblDetail.title", 0, kInjection), {8}},
      {text("tblDetail.title", 1, "a"), {2, 4, 5}},
      {text("tblDetail.album", 2, "[live]"), {2}},
      {text("tblDetail.album", 4, "kind"), {1, 6}},
      {text("tblDetail.album", 5, "BLUE"), {1, 6}},
      {text("tblLyrics.Lyrics", 2, "[live]"), {2}},
      {text("tblLyrics.Lyrics", 0, "what"), {1}},
      {text("tblLyrics.Lyrics", 7, ""), {1, 2}},
      {text("tblDetail.genre", 6, ""), {5}},
      {two<TValueQueryField>("tblDetail.current_track", 0, 0), {2, 4}},
      {two<TValueQueryField>("tblDetail.current_track", 0, 5), {3}},
      {two<TValueQueryField>("tblDetail.total_cds", 3, 3), {1, 2, 3, 7, 8}},
      {two<TRatingQueryField>("tblDetail.rating", 4, 6, 10), {1, 2, 3}},
      {two<TRatingQueryField>("tblDetail.rating", 0, 0), {5, 6}},
      {size(2, 5, 3), {1}},
      {length(4, "00:02:00", "00:04:30"), {2, 3, 4, 7}},
      {yesNo(0), {1, 3, 7}},
      {[] { return made<TFormatQueryField>("tblDetail.ItemType", [](TFormatQueryField &f) { f.FormatIndex = 1; }); },
       {1, 3, 5, 7}},
  };
  // The dialect comes from the open connection, so the literals follow the rules of the engine
  // that runs them.
  const TQueryDialect dialect = collection.Dialect();
  for (const auto &c : cases) {
    const auto field = c.Make();
    const QString sql = field->SQL(dialect);
    EXPECT_EQ(collection.Select(sql), c.Ids) << sql.toStdString();
  }
  // After all selections the table must still exist with its eight rows, which shows that the
  // statement hidden in kInjection was never executed.
  EXPECT_TRUE(collection.Tables().contains(QStringLiteral("tblDetail"), Qt::CaseInsensitive));
  EXPECT_EQ(collection.Connection().ExecuteScalar(QStringLiteral("SELECT COUNT(*) FROM tblDetail")).toInt(), 8);
}

// SQL Server is not among the engines run here; its SQL is checked as text only, in the table of
// the first test.
INSTANTIATE_TEST_SUITE_P(Engines, QueryConditionsOnDatabase, ::testing::Values(TAdoEngine::SQLite, TAdoEngine::MySQL),
                         [](const auto &Info) { return Info.param == TAdoEngine::SQLite ? "SQLite" : "MariaDB"; });

TEST(QueryConditions, FollowTheSessionsEngineUntilADatabaseSetsItsDialect)
{
  TTextQueryField field;
  field.FieldName = QStringLiteral("tblDetail.artist");
  field.Op = 2;
  // Ends in a backslash because that is the critical case: left single, MySQL would take it
  // together with the closing quote and the literal would not end.
  field.Value = QStringLiteral("a\\");
  TLumoraSession &session = *TLumoraSession::GetSession();
  // The session is shared by the whole process, so its engine is saved here and put back at the
  // end; otherwise later tests would render for MySQL.
  const quint8 saved = session.DatabaseType();
  session.SetDatabaseType(3);
  QString sql;
  field.GetSQL(sql);
  EXPECT_EQ(sql, QStringLiteral("(tblDetail.artist = 'a\\\\') "));
  {
    TQueryDialect sqlite;
    // While the scope lives, its dialect takes precedence over the session, which is still set to
    // engine 3. The backslash therefore stays single.
    const TQueryDialectScope scope(sqlite);
    field.GetSQL(sql);
    EXPECT_EQ(sql, QStringLiteral("(tblDetail.artist = 'a\\') "));
  }
  session.SetDatabaseType(saved);
}

} // namespace QueryConditionTest_cpp
