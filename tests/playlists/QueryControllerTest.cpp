/*
 * Tests the controller that holds the rows of a query, joins them into a WHERE clause and stores
 * them as template files. Helpers build rows and template texts; the tests then compare clauses,
 * reload saved files and check what damaged or foreign templates leave behind. A controller made
 * without a frame is a plain list filled by AddField, while one given a frame starts with three
 * editor rows, validates parentheses and removes rows through a timer. The two forms also treat
 * parent-track columns differently in subtrack conditions.
 */
#include "viewkit/query/QueryControllerUnit.h"
#include "viewkit/query/QueryPanelUnit.h"

#include "QueryTestSupport.h"
#include "TestEnvironment.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// Operator joins this row to the one after it, not to the one before.
std::unique_ptr<TAbstractQueryField> text(const char *Field, int Op, const QString &Value, const char *Operator = "AND")
{
  auto f = std::make_unique<TTextQueryField>();
  f->FieldName = QLatin1String(Field);
  f->Op = quint8(Op);
  f->Value = Value;
  f->Operator = QLatin1String(Operator);
  return f;
}

std::unique_ptr<TAbstractQueryField> rating(int Op, int Stars, const char *Operator)
{
  auto f = std::make_unique<TRatingQueryField>();
  f->FieldName = QStringLiteral("tblDetail.rating");
  f->Op = quint8(Op);
  f->Value1 = Stars;
  f->Operator = QLatin1String(Operator);
  return f;
}

// The operator is set even where it will not be used; the controller drops it after an opening
// parenthesis and at the end of the query.
template <typename T> std::unique_ptr<TAbstractQueryField> parenthesis(const char *Operator = "AND")
{
  auto f = std::make_unique<T>();
  f->Operator = QLatin1String(Operator);
  return f;
}

TQueryDialect engine(int Type)
{
  TQueryDialect dialect;
  dialect.DatabaseType = Type;
  return dialect;
}

// Builds artist AND ( rating OR genre ). The rating of 10 is five stars and renders as 255.
void fiveRows(TQueryController &Controller)
{
  Controller.AddField(text("tblDetail.artist", 0, QStringLiteral("Miles")));
  Controller.AddField(parenthesis<TOpenParaQueryField>());
  Controller.AddField(rating(0, 10, "OR"));
  Controller.AddField(text("tblDetail.genre", 2, QStringLiteral("Jazz")));
  Controller.AddField(parenthesis<TCloseParaQueryField>());
}

// Writes the body as Latin-1 to match the encoding named by header(), so characters beyond Latin-1
// would be lost and have to be given as references.
QString templateFile(const QString &Name, const QString &Body)
{
  const QString file =
      lumora::test::MakeTempDir(QStringLiteral("templates-") + Name) + QLatin1Char('/') + Name + ".xml";
  lumora::test::WriteFile(file, Body.toLatin1());
  return file;
}

// Leaves the template element open: the caller adds the fields, an optional limiter and the
// closing tag.
QString header(const char *Combine = "0", const char *Subtracks = "0")
{
  return QStringLiteral(
             "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<template id=\"#Lumora2_dbq\" description=\"D\" "
             "version=\"1\">\r\n<helptext content=\"\"/>\r\n<combine value=\"%1\"/>\r\n<subtracks value=\"%2\"/>\r\n")
      .arg(QLatin1String(Combine), QLatin1String(Subtracks));
}

// Uses the XML of each row as its fingerprint, so two controllers can be compared without looking
// at the field types.
QStringList rows(const TQueryController &Controller)
{
  QStringList list;
  for (const auto &field : Controller.Fields()) {
    QString xml;
    field->GetXML(xml);
    list << xml;
  }
  return list;
}

} // namespace

TEST(QueryController, JoinsRowsWithoutDanglingOperators)
{
  TQueryController controller;
  fiveRows(controller);
  // Only two of the five operators survive, the AND after the artist and the OR after the rating.
  // Those after "(", before ")" and after the last row would make the SQL invalid.
  EXPECT_EQ(
      controller.WhereClause(engine(3), false),
      QStringLiteral(
          "(tblDetail.artist LIKE '%Miles%' ESCAPE '!') AND((tblDetail.rating = 255) OR(tblDetail.genre = 'Jazz') )"));
  // This local variable hides the function text() for the rest of the test, hence the ::text calls
  // in the table below.
  QString text;
  controller.GetQueryText(text);
  EXPECT_EQ(text, QStringLiteral("Artist contains \"Miles\" AND (Rating is 5 stars OR Genre is Jazz)"));

  TQueryCollection collection(TAdoEngine::SQLite);
  EXPECT_EQ(collection.Select(controller.WhereClause(collection.Dialect(), false)), QList<int>({1}));

  // Rows that render nothing take their operator with them, wherever they stand.
  const struct
  {
    std::vector<std::function<std::unique_ptr<TAbstractQueryField>()>> Rows;
    const char *Sql;
  } cases[] = {
      {{[] { return ::text("tblDetail.artist", 2, "A"); }, [] { return ::text("tblDetail.title", 0, ""); },
        [] { return ::text("tblDetail.genre", 2, "Jazz"); }},
       "(tblDetail.artist = 'A') AND(tblDetail.genre = 'Jazz') "},
      {{[] { return ::text("tblDetail.artist", 2, "A"); }, [] { return ::text("tblDetail.title", 0, ""); }},
       "(tblDetail.artist = 'A') "},
      {{[] { return ::text("tblDetail.nothing", 2, "A"); }, [] { return ::text("tblDetail.genre", 2, "B", "OR"); },
        [] { return ::text("tblDetail.album", 2, "C"); }},
       "(tblDetail.genre = 'B') OR(tblDetail.album = 'C') "},
  };
  // In the last case the first row has an unknown column and vanishes with its AND, while the OR
  // of the second row still links it to the third.
  for (const auto &c : cases) {
    TQueryController rowsController;
    for (const auto &make : c.Rows)
      rowsController.AddField(make());
    EXPECT_EQ(rowsController.WhereClause(engine(1), false), QString::fromUtf8(c.Sql));
  }
}

TEST(QueryController, SubtrackConditionUsesTheAliasOfTheCondition)
{
  TQueryController controller;
  controller.AddField(text("tblDetail.title", 0, QStringLiteral("Intro")));
  controller.AddField(text("tblDetail.album", 2, QStringLiteral("X")));
  controller.AddField(text("tblDetail.artist", 2, QStringLiteral("tblDetail.x"), "OR"));
  controller.AddField(text("tblDetail.comment", 2, QStringLiteral("tblDetail.y")));
  // Title and artist exist on subtracks and switch to tblSubtracks; album and comment keep
  // tblDetail. The value 'tblDetail.x' must stay as typed, so the alias cannot be put in by
  // replacing text in the finished clause.
  EXPECT_EQ(controller.WhereClause(engine(1), true),
            QStringLiteral("(tblSubtracks.title LIKE '%Intro%' ESCAPE '!') AND(tblDetail.album = 'X') "
                           "AND(tblSubtracks.artist = 'tblDetail.x') OR(tblDetail.comment = 'tblDetail.y') "));
  TQueryCollection collection(TAdoEngine::SQLite);
  EXPECT_EQ(collection.Select(controller.WhereClause(collection.Dialect(), true)), QList<int>());
}

TEST(QueryController, TemplatesRoundTripAndStayWellFormed)
{
  TQueryController controller;
  fiveRows(controller);
  auto date = std::make_unique<TDateQueryField>();
  date->FieldName = QStringLiteral("tblDetail.LastPlayed");
  date->Op = 9;
  date->Period = 4;
  date->PeriodComparison = 3;
  controller.AddField(std::move(date));
  // Mixes characters special to XML with some outside Latin-1, among them one beyond 16 bits. They
  // can return intact only if the file stores them as character references.
  controller.AddField(
      text("tblDetail.title", 0, QString::fromUtf8("Caf\u00e9 <O'Brien> & \"Sons\" \u2013 \U0001F3B5")));
  controller.SetSubtracks(true);
  const QString file = lumora::test::MakeTempDir(QStringLiteral("roundtrip")) + QStringLiteral("/Jazz & Blues.xml");
  // The four values appear in the file in this order as type, value, select-by and use.
  const TQueryLimiter limiter{2, 25, 13, true};
  controller.SaveToFile(file, QString::fromUtf8("Jazz & Blues \u00e9"), true, limiter);

  const QByteArray bytes = lumora::test::ReadFile(file);
  for (char c : bytes)
    ASSERT_GE(static_cast<unsigned char>(c), 1) << "the file holds only ASCII";
  for (char c : bytes)
    ASSERT_LT(static_cast<unsigned char>(c), 128) << "the file holds only ASCII";
  EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<template id=\"#Lumora2_dbq\""));
  EXPECT_TRUE(bytes.endsWith(
      "</fields>\r\n\r\n<limiter type=\"2\" value=\"25\" select-by=\"13\" use=\"1\"/>\r\n</template>\r\n"));
  // Needs the xmllint program on the machine; a result of 0 means it could parse the file.
  EXPECT_EQ(lumora::test::RunProgram(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file}), 0);

  TQueryController loaded;
  TQueryLimiter read;
  // Preset to a different value to prove that the 13 from the file replaces it.
  read.SelectBy = 7;
  loaded.LoadFromFile(file, read);
  EXPECT_EQ(read, limiter);
  EXPECT_EQ(loaded.Description(), QString::fromUtf8("Jazz & Blues \u00e9"));
  EXPECT_TRUE(loaded.Subtracks());
  EXPECT_EQ(rows(loaded), rows(controller));
  EXPECT_EQ(loaded.WhereClause(engine(3), false), controller.WhereClause(engine(3), false));
  EXPECT_EQ(loaded.FileName(), file);
}

TEST(QueryController, ReadsTemplatesOfOtherWritersSafely)
{
  // The rows carry no operator of their own, so the combine value 2 supplies OR. The unknown
  // column, the column outside the catalogue and the unknown type 99 are skipped without an error,
  // which leaves two of the five rows. The lower-case genre column is accepted and rendered in the
  // catalogue's spelling.
  const QString orRows = templateFile(
      "or", header("2") + "<fields>\r\n<field type=\"1\" name=\"tblDetail.artist\" argument=\"2\" value=\"A\"/>\r\n"
                          "<field type=\"1\" name=\"tblDetail.artist) OR (1=1\" argument=\"2\" value=\"x\"/>\r\n"
                          "<field type=\"1\" name=\"tblDetail.featured_artist\" argument=\"2\" value=\"x\"/>\r\n"
                          "<field type=\"99\" name=\"tblDetail.artist\"/>\r\n"
                          "<field type=\"1\" name=\"tbldetail.GENRE\" argument=\"6\" value=\"\"/>\r\n"
                          "</fields>\r\n</template>\r\n");
  TQueryController controller;
  TQueryLimiter limiter{5, 9, 4, true};
  controller.LoadFromFile(orRows, limiter);
  EXPECT_EQ(controller.WhereClause(engine(1), false),
            QStringLiteral("(tblDetail.artist = 'A') OR((tblDetail.genre IS NULL) OR (tblDetail.genre = '')) "));
  // Without a limiter element the type, value and use flag are reset, but SelectBy keeps the
  // caller's 4.
  EXPECT_EQ(limiter, (TQueryLimiter{0, 0, 4, false}));

  // A missing file, a document type with entities and a file that is not XML change nothing.
  const QString entities = templateFile(
      "entities",
      "<?xml version=\"1.0\"?>\r\n<!DOCTYPE template [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>\r\n"
      "<template id=\"#Lumora2_dbq\" description=\"&b;\"><helptext content=\"\"/><combine value=\"0\"/>"
      "<subtracks value=\"0\"/><fields><field type=\"1\" name=\"tblDetail.title\" argument=\"2\" value=\"&b;\"/>"
      "</fields></template>");
  const QString garbage = templateFile("garbage", "not xml at all");
  for (const QString &file : {QStringLiteral("/nonexistent/query.xml"), entities, garbage}) {
    TQueryLimiter kept{3, 7, 2, true};
    controller.LoadFromFile(file, kept);
    EXPECT_EQ(kept, (TQueryLimiter{3, 7, 2, true})) << file.toStdString();
    EXPECT_EQ(controller.Fields().size(), 2u) << file.toStdString();
    // The file name is the exception: it is taken over even when nothing could be loaded from the
    // file.
    EXPECT_EQ(controller.FileName(), file);
  }

  const QString broken =
      templateFile("broken", header() + "<fields>\r\n<field type=\"2\" name=\"tblDetail.bpm\" argument=\"2\" "
                                        "value1=\"5\"/>\r\n</fields>\r\n</template>\r\n");
  // The number row lacks value2, and that raises an error, unlike a missing operator, which the
  // combine value fills in.
  EXPECT_THROW(controller.LoadFromFile(broken, limiter), EQueryTemplateError);
  const QString noLimiterValue = templateFile(
      "limiter",
      header() + "<fields>\r\n</fields>\r\n<limiter type=\"1\" select-by=\"2\" use=\"1\"/>\r\n</template>\r\n");
  // Leaving out the whole limiter is allowed, but a limiter without its value attribute is an
  // error.
  EXPECT_THROW(controller.LoadFromFile(noLimiterValue, limiter), EQueryTemplateError);
}

TEST(QueryController, AutoStoredQueryHasOneRowAndNoLimiter)
{
  TQueryController controller;
  const QString file = lumora::test::MakeTempDir(QStringLiteral("auto")) + QStringLiteral("/filter.xml");
  // The row is passed as finished XML and not as a field object, so the reload below is what shows
  // that it can be read back.
  controller.SaveAutoStoredQuery(
      file, QStringLiteral("(Auto)Filter"),
      QStringLiteral("<field type=\"1\" name=\"tblDetail.genre\" argument=\"2\" value=\"Jazz\" operator=\"AND\"/>"));
  EXPECT_EQ(lumora::test::RunProgram(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file}), 0);
  TQueryController loaded;
  TQueryLimiter limiter{1, 2, 3, true};
  loaded.LoadFromFile(file, limiter);
  EXPECT_EQ(loaded.WhereClause(engine(1), false), QStringLiteral("(tblDetail.genre = 'Jazz') "));
  EXPECT_EQ(limiter, (TQueryLimiter{0, 0, 3, false}));
  EXPECT_EQ(loaded.Description(), QStringLiteral("(Auto)Filter"));
  EXPECT_TRUE(lumora::test::ReadFile(file).contains("<helptext content=\"AutoStored Query\"/>"));
}

// The visual form: rows as editors in a frame.
TEST(QueryController, VisualRowsCheckParenthesesAndRemoveAfterTheTimer)
{
  // Declared before the controller so that it is destroyed after it and outlives the editor rows'
  // owner.
  QWidget frame;
  TQueryController controller(&frame);
  QStringList messages;
  controller.OnValidate = [&](const QString &Message) { messages << Message; };
  ASSERT_EQ(controller.RowCount(), 3);
  EXPECT_EQ(controller.WhereClause(engine(1), false), QString());
  // Three rows of 24 pixels each.
  EXPECT_EQ(frame.height(), 72);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(controller.Row(i)->y(), 24 * i);

  // Index 1 is reported as "Row 2", because messages count from one.
  controller.Row(1)->SetField(TCloseParaQueryField());
  controller.UpdateOperators();
  EXPECT_TRUE(controller.HasError());
  EXPECT_EQ(messages.last(), QStringLiteral("Row 2 closes a parenthesis that was not opened."));
  // Opening in the row above balances the pair. No explicit UpdateOperators() is needed this time;
  // SetField already triggers the check, and an empty message tells the listener that the error is
  // gone.
  controller.Row(0)->SetField(TOpenParaQueryField());
  EXPECT_FALSE(controller.HasError());
  EXPECT_EQ(messages.last(), QString());
  controller.Row(1)->SetField(*text("tblDetail.genre", 2, QStringLiteral("Jazz"), ""));
  EXPECT_TRUE(controller.HasError());
  EXPECT_EQ(messages.last(), QStringLiteral("An opened parenthesis is not closed."));

  int removed = 0;
  controller.OnRowRemoved = [&](TQueryController *) { ++removed; };
  controller.Row(0)->RemoveButton()->click();
  // The click only starts the timer. The row, and with it the button that is still handling the
  // click, stays until the timer fires.
  EXPECT_EQ(controller.RowCount(), 3);
  EXPECT_TRUE(controller.DeleteTimer().isActive());
  QElapsedTimer clock;
  clock.start();
  // The timer needs a running event loop, so events are pumped by hand until the callback reports
  // the removal, with two seconds as the limit against hanging.
  while (removed == 0 && clock.elapsed() < 2000) {
    QCoreApplication::processEvents();
    QThread::msleep(5);
  }
  EXPECT_GE(clock.elapsed(), 40);
  EXPECT_EQ(controller.RowCount(), 2);
  // The removed row held the unmatched opening parenthesis, so the error disappears with it.
  EXPECT_FALSE(controller.HasError());
  EXPECT_EQ(controller.WhereClause(engine(1), false), QStringLiteral("(tblDetail.genre = 'Jazz') "));
  EXPECT_EQ(frame.height(), 48);
}

TEST(QueryController, VisualSubtrackConditionLeavesOutFieldsOfTheParentTrack)
{
  QWidget frame;
  TQueryController controller(&frame);
  controller.Row(0)->SetField(*text("tblDetail.title", 0, QStringLiteral("Intro")));
  controller.Row(1)->SetField(*text("tblDetail.album", 2, QStringLiteral("X")));
  // With editor rows the album condition is left out together with its AND, whereas the controller
  // without a frame keeps such rows on tblDetail. The same rows give both conditions again once
  // the subtrack flag is false.
  EXPECT_EQ(controller.WhereClause(engine(1), true), QStringLiteral("(tblSubtracks.title LIKE '%Intro%' ESCAPE '!') "));
  EXPECT_EQ(controller.WhereClause(engine(1), false),
            QStringLiteral("(tblDetail.title LIKE '%Intro%' ESCAPE '!') AND(tblDetail.album = 'X') "));
}
