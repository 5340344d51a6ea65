/*
 * Drives the tag editor's grid frame, its column templates and its column and copy dialogs through
 * their public calls and synthetic key events, then checks the cells, files and clipboard that
 * result. The fixture writes a small XML column template to a temporary folder and builds a
 * TDataEnterFrame on it; tests add rows, move the focus, select rows and run a command. A grid
 * writes its columns back to its template file when it is destroyed, so a test that swaps the
 * template on disk through a new grid drops the old one first. Tag files, tables and XML are also
 * checked by outside programs (python3 with mutagen or csv, xmllint), and sox makes the audio for
 * the tempo test. Modal dialogs block their caller, so their script is queued before they are
 * opened.
 */
#include "audiofile/VXAAudioFileUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "platform/MessageBoxService.h"
#include "tageditor/grid/CopySelectFormUnit.h"
#include "tageditor/grid/DataEnterFrameFilesUnit.h"
#include "tageditor/grid/DataEnterFrameToolsUnit.h"
#include "tageditor/grid/DataEnterFrameUnit.h"
#include "tageditor/grid/SelectEditFieldsFormUnit.h"
#include "tageditor/grid/VTEditorsUnit.h"
#include "tageditor/templates/FieldEditorTemplateManagerUnit.h"
#include "ui/dialogs/FormSettingsUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"
#include "ui/trees/VirtualButtonTree.h"
#include "ui/progress/ProgressFormsUnit.h"
#include <QPushButton>

#include "TestEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QJsonArray>
#include <QKeyEvent>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QTreeWidget>
#include <QLineEdit>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using TM = TFieldEditorTemplateManager;

// Both placeholders are filled by one arg() call, so a percent sign inside Columns is not taken
// for a placeholder. The id must be the one of the kind that is later loaded, because the loader
// replaces a template of another kind with the default columns.
QString TemplateText(const QString &Id, const QString &Columns)
{
  return QStringLiteral(
             "<?xml version=\"1.0\"?>\n<template id=\"%1\" description=\"x\" version=\"2.3\">\n%2</template>\n")
      .arg(Id, Columns);
}

// Width is text and not a number so that a test can also write a width that does not parse, such
// as "wide".
QString ColumnLine(const char *Name, const char *Width, bool Shown)
{
  return QStringLiteral("<column name=\"%1\" displayname=\"\" width=\"%2\" visible=\"%3\"/>\n")
      .arg(QLatin1String(Name), QLatin1String(Width), Shown ? QStringLiteral("1") : QStringLiteral("0"));
}

// Gives each test a fresh grid in custom items mode with nine columns, of which only
// cn_artistsortorder is hidden. The grid starts without rows; tests add what they need with
// AddRows.
class DataEnterFrameTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The folder is named after the running test, which keeps the grid.xml of one test apart from
    // that of another.
    Folder =
        lumora::test::MakeTempDir(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    Template = Folder + QStringLiteral("/grid.xml");
    lumora::test::WriteFile(
        Template, TemplateText(QStringLiteral("#lumora_custom_items"),
                               ColumnLine("cn_artist", "100", true) + ColumnLine("cn_title", "100", true) +
                                   ColumnLine("cn_currenttrack", "30", true) + ColumnLine("cn_rating", "60", true) +
                                   ColumnLine("cn_length", "60", true) + ColumnLine("cn_releasetype", "60", true) +
                                   ColumnLine("cn_artistsortorder", "60", false) + ColumnLine("cn_path", "60", true) +
                                   ColumnLine("cn_filename", "60", true))
                      .toUtf8());
    // Tests that enter "The Band" as the artist and expect "Band, The" in cn_artistsortorder rely
    // on this setting, so it is set here and not left to whatever the settings hold.
    FormSettings().SetAutoSetSortOrder(true);
    Frame = std::make_unique<TDataEnterFrame>();
    Frame->LoadColumnTemplate(Template, gtkCustomItems);
    Frame->SetUsageMode(demCustomItems);
  }
  // Rows go in through AddTrack, which also numbers them: after AddRows(3) on an empty grid
  // cn_currenttrack reads 1, 2, 3. Tests that need rows without this step call AppendRows on the
  // model.
  void AddRows(int Count)
  {
    for (int i = 0; i < Count; ++i)
      Frame->AddTrack();
  }
  // Makes a cell current without selecting it: NoUpdate moves the current index only, and the
  // selection was emptied just before. A test that needs both must call Focus first and Select
  // second, or the selection is lost.
  void Focus(int Row, const char *FieldId)
  {
    Frame->Grid()->selectionModel()->clearSelection();
    Frame->Grid()->selectionModel()->setCurrentIndex(
        Frame->Model()->index(Row, Frame->IndexOfColumn(QLatin1String(FieldId))), QItemSelectionModel::NoUpdate);
  }
  // Adds whole rows to the selection and never clears it, so two calls in a row accumulate. Focus
  // is what empties it.
  void Select(std::initializer_list<int> Rows)
  {
    for (const int row : Rows)
      Frame->Grid()->selectionModel()->select(Frame->Model()->index(row, 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  // Reads the text the grid displays, not the stored value: an emptied track number is stored as
  // -1 but shows up here as an empty string.
  QStringList Values(const char *FieldId) const
  {
    QStringList values;
    for (int row = 0; row < Frame->RowCount(); ++row)
      values << Frame->Model()->DisplayText(row, Frame->IndexOfColumn(QLatin1String(FieldId)));
    return values;
  }

  QString Folder;
  QString Template;
  // Tests reset this to destroy the grid at a chosen moment, since its destruction writes to
  // Template.
  std::unique_ptr<TDataEnterFrame> Frame;
};

} // namespace

// Covers the loader's three outcomes: a file that does not exist or cannot be used gives the 55
// default columns, a file with the kind's own id is taken as it stands, and a bad value inside
// such a file falls back for that value alone.
TEST(FieldEditorTemplateTest, TemplatesOfAnotherKindOrUnreadableAreReplacedAndSavedColumnsSurvive)
{
  const QString folder = lumora::test::MakeTempDir(QStringLiteral("templates"));
  const QString file = folder + QStringLiteral("/Custom Items Wizard/default.xml");
  // Missing: the kind's default (the audio-CD columns, which serve custom items too).
  QList<TGridColumn> columns = TM::LoadTemplate(file, gtkCustomItems);
  ASSERT_EQ(columns.size(), 55);
  EXPECT_EQ(columns.first().FieldId, QStringLiteral("cn_artist"));
  EXPECT_EQ(columns.first().Width, 130);
  EXPECT_TRUE(columns.first().Shown);

  // Once saved with the kind's own id, the user's widths and order stay.
  std::swap(columns[0], columns[1]);
  // After the swap, index 0 is cn_title. Width, order and visibility are each changed on some
  // column so that the reload below shows that all three are stored.
  columns[0].Width = 222;
  columns[2].Shown = false;
  ASSERT_TRUE(TM::SaveColumns(file, columns, gtkCustomItems));
  EXPECT_TRUE(lumora::test::ReadFile(file).contains("id=\"#lumora_custom_items\" description=\"Default Template\""));
  const QList<TGridColumn> again = TM::LoadTemplate(file, gtkCustomItems);
  ASSERT_EQ(again.size(), 55);
  EXPECT_EQ(again[0].FieldId, QStringLiteral("cn_title"));
  EXPECT_EQ(again[0].Width, 222);
  EXPECT_FALSE(again[2].Shown);

  // FirstWidth tells the two outcomes apart: 130 is the width of the first default column, while
  // 50 is what a width that is no number turns into.
  struct TCase
  {
    QByteArray Text;
    int Columns;
    int FirstWidth;
  };
  // The last case has the right id and one column of width "wide": the column is kept, so the
  // count is 1 and not 55, and only its width is replaced by 50.
  const TCase cases[] = {
      {TemplateText(QStringLiteral("#lumora_tesm"), ColumnLine("cn_artist", "10", true)).toUtf8(), 55,
       130}, // another kind
      {"this is no XML", 55, 130},
      {TemplateText(QStringLiteral("#lumora_custom_items"), ColumnLine("cn_title", "wide", true)).toUtf8(), 1, 50},
  };
  for (const TCase &c : cases) {
    lumora::test::WriteFile(file, c.Text);
    const QList<TGridColumn> read = TM::LoadTemplate(file, gtkCustomItems);
    ASSERT_EQ(read.size(), c.Columns) << c.Text.toStdString();
    EXPECT_EQ(read.first().Width, c.FirstWidth) << c.Text.toStdString();
  }
}

// Commands choose their rows by different rules: apply fills the whole grid, apply down starts at
// the focused row, while numbering and removing follow the selection when there is one.
TEST_F(DataEnterFrameTest, ApplyAndAutoTrackActOnTheRowsTheirRulesName)
{
  AddRows(5);
  EXPECT_EQ(Values("cn_currenttrack"), QStringList({"1", "2", "3", "4", "5"})) << "each new row is numbered";
  Frame->SetCellText(QStringLiteral("cn_artist"), QStringLiteral("The Band"), false, 0);
  // Focus leaves the selection empty, so the focused value of row 0 goes to all five rows. The
  // sort order of the last row shows that applying an artist also derives that column.
  Focus(0, "cn_artist");
  Frame->ApplyActionExecute();
  EXPECT_EQ(Values("cn_artist"), QStringList(5, QStringLiteral("The Band")));
  EXPECT_EQ(Frame->GetCellText(QStringLiteral("cn_artistsortorder"), 4), QStringLiteral("Band, The"));

  Frame->SetCellText(QStringLiteral("cn_artist"), QStringLiteral("Other"), false, 2);
  // With row 2 focused, rows 2 to 4 take "Other" and rows 0 and 1 above it keep "The Band".
  Focus(2, "cn_artist");
  Frame->ApplyDownActionExecute();
  EXPECT_EQ(Values("cn_artist"), QStringList({"The Band", "The Band", "Other", "Other", "Other"}));

  // Two selected rows are numbered on their own.
  Focus(1, "cn_currenttrack");
  Select({1, 4});
  Frame->AutoTrackActionExecute();
  // Row 1 gets 1 and row 4 gets 2, in grid order. The rows outside the selection keep 1, 3 and 4,
  // so duplicates between the two groups are accepted.
  EXPECT_EQ(Values("cn_currenttrack"), QStringList({"1", "1", "3", "4", "2"}));

  // Removing a row entered here records no id; a row that came with one does.
  Frame->Model()->SetCell(3, kRowIdCell, 7);
  Focus(0, "cn_artist");
  // Rows 0 and 3 go together, which leaves 3 of 5. Only row 3 was given an id, so the list of
  // removed ids holds just 7.
  Select({0, 3});
  Frame->RemoveTrackActionExecute();
  EXPECT_EQ(Frame->RowCount(), 3);
  EXPECT_EQ(Frame->RemovedIds(), QList<int>({7}));
}

// The table holds display forms, not stored values, so the test checks both directions: stored to
// text in the first grid, and text back to the same stored numbers in a second one.
TEST_F(DataEnterFrameTest, TheTextTableCarriesEveryKindOfCellThroughTheClipboard)
{
  AddRows(2);
  Frame->SetCellText(QStringLiteral("cn_title"), QStringLiteral("Side A"), false, 0);
  Frame->Model()->SetCell(0, Frame->IndexOfColumn(QStringLiteral("cn_rating")), 153);
  // 3723 seconds are 1 * 3600 + 2 * 60 + 3, hence the 01:02:03 expected in the table.
  Frame->SetCellInteger(QStringLiteral("cn_length"), 3723, false, 0);
  Frame->SetCellInteger(QStringLiteral("cn_releasetype"), 4, false, 1);
  Frame->SetCellText(QStringLiteral("cn_artist"), QStringLiteral("Only artist"), false, 1);
  const QString table = Frame->TextTable(3);
  // Two rows give two line ends, so the last row is terminated like the first. The count works
  // because no cell here holds a line break.
  EXPECT_EQ(table.count(QStringLiteral("\r\n")), 2);
  EXPECT_TRUE(table.startsWith(QStringLiteral("\tSide A\t1\t6\t01:02:03\t0\t")))
      << "an empty first value keeps its place: " << table.toStdString();

  // Puts the table on the clipboard, from which the second grid pastes. That grid loads the same
  // template file, so the fields of the table meet the same columns.
  Frame->CopyToExcel(3);
  const QString before = table;
  auto other = std::make_unique<TDataEnterFrame>();
  other->LoadColumnTemplate(Template, gtkCustomItems);
  other->AddTrack();
  other->AddTrack();
  other->PasteTable(true);
  EXPECT_EQ(other->TextTable(3), before);
  EXPECT_EQ(other->GetCellInteger(QStringLiteral("cn_length"), 0), 3723);
  // The rating travels as its level: 153 is written as 6 and read back as 6 * 25.5 = 153. A value
  // between two levels would not survive this way.
  EXPECT_EQ(other->GetCellInteger(QStringLiteral("cn_rating"), 0), 153);

  // Created ahead of the paste that is expected to find nothing, so that its message ends up in
  // Asked(). The table must be unchanged afterwards: a refused paste does not empty cells.
  TScriptedMessageBoxService answers;
  QApplication::clipboard()->setText(QString());
  other->PasteTable(true);
  EXPECT_EQ(answers.Asked(), QStringList({QStringLiteral("No compatible data in clipboard.")}));
  EXPECT_EQ(other->TextTable(3), before);
}

// The file starts with a comment for which the grid has no column. Writing the row in keep mode
// must add the row's own fields and leave that comment in place, and the saved tag is then read by
// an independent library.
TEST_F(DataEnterFrameTest, KeepModeWritesOnlyWhatTheRowHoldsAndMutagenReadsIt)
{
  AddRows(1);
  Frame->SetCellText(QStringLiteral("cn_title"), QStringLiteral("Song \u00e9"), false, 0);
  // Typed into the cell: its sort order follows.
  Frame->Model()->setData(Frame->Model()->index(0, Frame->IndexOfColumn(QStringLiteral("cn_artist"))),
                          QStringLiteral("The Band"), Qt::EditRole);
  // Folder and file name sit in two cells; the record joins them with a slash, so "/shelf" and "lp
  // 1" become "/shelf/lp 1".
  Frame->SetCellText(QStringLiteral("cn_path"), QStringLiteral("/shelf"), false, 0);
  Frame->SetCellText(QStringLiteral("cn_filename"), QStringLiteral("lp 1"), false, 0);
  Frame->SetCellInteger(QStringLiteral("cn_length"), 95, false, 0);
  Frame->SetCellInteger(QStringLiteral("cn_rating"), 204, false, 0);

  TVXAAudioFile file;
  file.SetComment(QStringLiteral("kept"));
  // Filled by the same call that writes the tags, with the values that do not come back through
  // the tag here: file name, length and bitrate.
  TAddCustomDBItemHelper record;
  TLockedFields none{};
  Frame->Files().WriteRowToAudioFile(0, file, true, none, record);
  EXPECT_EQ(record.FileName, QStringLiteral("/shelf/lp 1"));
  EXPECT_EQ(record.SongLength, 95);
  EXPECT_EQ(record.Bitrate, 0) << "a grid without a bitrate column stores none";
  // Only the tag is saved, without audio. mutagen's ID3 class needs no more than that to read the
  // frames.
  const QString tag = Folder + QStringLiteral("/row.ID32");
  file.TagImages().SaveID3v2TagToFile(tag);

  // Prints one JSON object built from two dictionaries. A text frame that is absent is left out
  // and POPM becomes null, so a missing frame reads as an empty string or 0 on the C++ side and
  // fails its check. json.dumps escapes non-ASCII characters, so the accented title does not
  // depend on the output encoding of the process.
  const char *script = R"PY(
import sys, json
from mutagen.id3 import ID3
t = ID3(sys.argv[1])
print(json.dumps({k: str(t[k]) for k in ("TIT2", "TPE1", "TRCK", "TSOP") if k in t} |
                 {"POPM": t.getall("POPM")[0].rating if t.getall("POPM") else None,
                  "comment": [str(f) for f in t.getall("TXXX") if f.desc == "#Lumora Comment"],
                  "TBPM": "TBPM" in t}))
)PY";
  QByteArray out, err;
  // Asserted and not merely expected: without a successful run there is no JSON, and the checks
  // below would fail with messages that hide the Python error.
  ASSERT_EQ(lumora::test::RunProgram(QStringLiteral("/usr/bin/python3"),
                                     {QStringLiteral("-c"), QString::fromLatin1(script), tag}, &out, &err),
            0)
      << err.toStdString();
  const QJsonObject read = QJsonDocument::fromJson(out).object();
  EXPECT_EQ(read.value(QStringLiteral("TIT2")).toString(), QStringLiteral("Song \u00e9"));
  EXPECT_EQ(read.value(QStringLiteral("TPE1")).toString(), QStringLiteral("The Band"));
  EXPECT_EQ(read.value(QStringLiteral("TRCK")).toString(), QStringLiteral("1"));
  EXPECT_EQ(read.value(QStringLiteral("TSOP")).toString(), QStringLiteral("Band, The"))
      << "the sort order follows the artist";
  EXPECT_EQ(read.value(QStringLiteral("POPM")).toInt(), 204);
  EXPECT_FALSE(read.value(QStringLiteral("TBPM")).toBool()) << "an empty BPM cell writes no BPM";
  // One entry means that the comment was neither dropped nor written a second time.
  EXPECT_EQ(read.value(QStringLiteral("comment")).toArray().size(), 1)
      << "keep mode leaves the comment the row does not hold: " << out.toStdString();
}

namespace {

// A grid with a comment column, for texts that hold TABs and line breaks.
class DataEnterFrameTableTest : public DataEnterFrameTest
{
protected:
  // Runs the base set-up for the folder and the settings, then replaces its grid by one with other
  // columns and three filled rows.
  void SetUp() override
  {
    DataEnterFrameTest::SetUp();
    // The first grid writes its columns back when it goes.
    Frame.reset();
    // Has to come after the reset above; in the other order the old grid would overwrite this
    // template with its own columns.
    lumora::test::WriteFile(
        Template, TemplateText(QStringLiteral("#lumora_custom_items"),
                               ColumnLine("cn_title", "100", true) + ColumnLine("cn_comment", "100", true) +
                                   ColumnLine("cn_releasetype", "60", true) + ColumnLine("cn_length", "60", true) +
                                   ColumnLine("cn_obscure", "60", true) + ColumnLine("cn_currenttrack", "30", true))
                      .toUtf8());
    Frame = std::make_unique<TDataEnterFrame>();
    Frame->LoadColumnTemplate(Template, gtkCustomItems);
    Frame->SetUsageMode(demCustomItems);
    AddRows(3);
    // One comment for each hard case: a TAB, which is also the cell separator; a line break with
    // quotes, which is also the row separator; and an empty text.
    const QStringList comments = {QStringLiteral("tab\there"), QStringLiteral("two\r\nlines and \"quotes\""),
                                  QString()};
    // The values differ from row to row (release types 2, 3, 4, lengths 100, 101, 102 and 51, 102,
    // 153 for cn_obscure), so a cell that lands in the wrong row is noticed.
    for (int row = 0; row < 3; ++row) {
      Frame->SetCellText(QStringLiteral("cn_title"), QStringLiteral("Song %1").arg(row + 1), false, row);
      Frame->SetCellText(QStringLiteral("cn_comment"), comments.at(row), false, row);
      Frame->SetCellInteger(QStringLiteral("cn_releasetype"), row + 2, false, row);
      Frame->SetCellInteger(QStringLiteral("cn_length"), 100 + row, false, row);
      Frame->Model()->SetCell(row, Frame->IndexOfColumn(QStringLiteral("cn_obscure")), 51 * (row + 1));
    }
  }
  // A copy of the stored values of the whole grid, used as the reference before a change and
  // compared after it.
  QList<QList<QVariant>> Cells() const { return Frame->Model()->Rows(); }
};

} // namespace

// The clipboard text is first parsed by Python's csv module, standing in for a spreadsheet, and
// then pasted back into the grid. Both have to agree on the quoting.
TEST_F(DataEnterFrameTableTest, TextsWithTabsAndLineBreaksReachASpreadsheetAndComeBack)
{
  Frame->CopyToExcel(3);
  const QString table = QApplication::clipboard()->text();
  // newline='' stops Python from translating line ends, so the \r\n inside a cell arrives
  // unchanged. The reader's default rules expect such cells in quotes with inner quotes doubled.
  const char *script = R"PY(
import sys, csv, io, json
rows = list(csv.reader(open(sys.argv[1], encoding='utf-8', newline=''), delimiter='\t'))
print(json.dumps(rows))
)PY";
  const QString tableFile = Folder + QStringLiteral("/table.txt");
  lumora::test::WriteFile(tableFile, table.toUtf8());
  QByteArray out, err;
  ASSERT_EQ(lumora::test::RunProgram(QStringLiteral("/usr/bin/python3"),
                                     {QStringLiteral("-c"), QString::fromLatin1(script), tableFile}, &out, &err),
            0)
      << err.toStdString();
  const QJsonArray rows = QJsonDocument::fromJson(out).array();
  // Three rows although the second comment contains a line break: an unquoted break would be read
  // as a fourth row.
  ASSERT_EQ(rows.size(), 3) << out.toStdString();
  EXPECT_EQ(rows.at(0).toArray().at(1).toString(), QStringLiteral("tab\there"));
  EXPECT_EQ(rows.at(1).toArray().at(1).toString(), QStringLiteral("two\r\nlines and \"quotes\""));
  EXPECT_EQ(rows.at(2).toArray().at(0).toString(), QStringLiteral("Song 3"));

  // Taken before the text cells are emptied, so it still holds the values the paste has to bring
  // back.
  const QList<QList<QVariant>> before = Cells();
  for (int row = 0; row < 3; ++row)
    for (const char *id : {"cn_title", "cn_comment"})
      Frame->Model()->SetCell(row, Frame->IndexOfColumn(QLatin1String(id)), QString());
  Frame->PasteTable(true);
  // Lengths and release types were not emptied; they are compared because the paste passes over
  // them too and must turn their text form into the same numbers.
  for (int row = 0; row < 3; ++row)
    for (const char *id : {"cn_title", "cn_comment", "cn_length", "cn_releasetype"})
      EXPECT_EQ(Frame->GetCellText(QLatin1String(id), row),
                before.at(row).at(Frame->IndexOfColumn(QLatin1String(id))).toString())
          << id << " of row " << row;
}

// Undo works from a single snapshot that each change replaces, and it must not use the clipboard
// as its store, which is why the user's text is put there first.
TEST_F(DataEnterFrameTableTest, UndoPutsBackEveryCellAndLeavesTheClipboardAlone)
{
  QApplication::clipboard()->setText(QStringLiteral("the user's own text"));
  const QList<QList<QVariant>> before = Cells();
  Focus(0, "cn_comment");
  // Copies the comment of row 0 over the other two rows. This is the change that the two undo
  // calls below can no longer take back, because AutoTrack takes a newer snapshot.
  Frame->ApplyFocusedValue(true);
  Focus(0, "cn_currenttrack");
  Frame->AutoTrack(false);
  ASSERT_NE(Cells(), before);
  // The first call returns to the state before the numbering. The second finds nothing older, so
  // row 1 still holds "tab\there" from row 0 and not its own two-line comment.
  Frame->Undo();
  Frame->Undo();
  EXPECT_EQ(Frame->GetCellText(QStringLiteral("cn_comment"), 1), QStringLiteral("tab\there"))
      << "the snapshot before the last change";
  // One snapshot: the one taken before the apply is gone; take it again.
  Frame->Model()->SetRows(before);
  Focus(0, "cn_comment");
  Frame->ApplyFocusedValue(true);
  Frame->Undo();
  // With a single change since the snapshot, undo restores the stored values in full, not just the
  // column that was applied.
  EXPECT_EQ(Cells(), before);
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("the user's own text"));
}

// Both queries look at all rows of the grid, so the rows are cleared and filled again for each
// case.
TEST_F(DataEnterFrameTest, RowQueriesAverageTheRatingsAndCompareTheArtists)
{
  struct TRatingCase
  {
    QList<int> Ratings;
    int Average;
  };
  // The result lands on one of the ten levels, which lie 25.5 apart. 51 and 102 are levels 2 and 4
  // and give level 3, which is 76; 255 and 229 have a plain mean of 242 but give 229, level 9.
  for (const TRatingCase &c : {TRatingCase{{51, 102}, 76}, TRatingCase{{255, 229}, 229}, TRatingCase{{0, 0}, 0}}) {
    Frame->Model()->ClearRows();
    AddRows(static_cast<int>(c.Ratings.size()));
    for (int row = 0; row < c.Ratings.size(); ++row)
      Frame->Model()->SetCell(row, Frame->IndexOfColumn(QStringLiteral("cn_rating")), c.Ratings.at(row));
    EXPECT_EQ(Frame->GetAverageRating(), c.Average);
  }
  struct TArtistCase
  {
    QStringList Artists;
    bool Different;
  };
  // The order of the rows matters. Empty artists ahead of the first name are passed over, so "",
  // A, A counts as one artist, while an empty one after a name counts as different, so A, A, ""
  // does not. A grid without rows has no difference.
  for (const TArtistCase &c : {TArtistCase{{"", "A", "A"}, false}, TArtistCase{{"A", "A", ""}, true},
                               TArtistCase{{}, false}, TArtistCase{{"A", "B"}, true}}) {
    Frame->Model()->ClearRows();
    AddRows(static_cast<int>(c.Artists.size()));
    for (int row = 0; row < c.Artists.size(); ++row)
      Frame->Model()->SetCell(row, Frame->IndexOfColumn(QStringLiteral("cn_artist")), c.Artists.at(row));
    EXPECT_EQ(Frame->HasDifferentArtists(), c.Different) << c.Artists.join(',').toStdString();
  }
}

// Loading repairs the file on disk as well: the unusable content moves to a .bak file beside it
// and the default template is written in its place. A second load must then find nothing to do.
TEST(FieldEditorTemplateTest, AnUnreadableTemplateIsKeptAsBakAndTheDefaultCarriesTheKindsId)
{
  const QString folder = lumora::test::MakeTempDir(QStringLiteral("grid-template-bak"));
  const QString file = folder + QStringLiteral("/custom.xml");
  lumora::test::WriteFile(file, QByteArrayLiteral("my columns, not XML"));
  // The load is called for its effect on the disk; the columns it returns are only checked for
  // being there.
  EXPECT_FALSE(TM::LoadTemplate(file, gtkCustomItems).isEmpty());
  QFile backup(file + QStringLiteral(".bak"));
  ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
  EXPECT_EQ(backup.readAll(), QByteArrayLiteral("my columns, not XML"));
  QFile written(file);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  const QByteArray bytes = written.readAll();
  // The same QFile is opened again at the end, and open() fails on a file that is still open.
  written.close();
  EXPECT_TRUE(bytes.contains("id=\"#lumora_custom_items\"")) << bytes.toStdString();
  EXPECT_EQ(lumora::test::RunProgram(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file}), 0);
  // Compared after the second load to show that the file was not rewritten. The bytes are compared
  // as well, since a quick rewrite could fall within the resolution of the time stamp.
  const QDateTime time = QFileInfo(file).lastModified();
  // The second load takes the file as it is.
  QFile::remove(file + QStringLiteral(".bak"));
  TM::LoadTemplate(file, gtkCustomItems);
  EXPECT_EQ(QFileInfo(file).lastModified(), time);
  EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral(".bak")));
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  EXPECT_EQ(written.readAll(), bytes);
}

namespace {

// Delivers a press and a release straight to the widget, without depending on the keyboard focus
// of the desktop, then lets queued events run. Both go to the same pointer, so Target has to
// survive the press even when that press closes the editor.
void sendKey(QWidget *Target, int Key, Qt::KeyboardModifiers Modifiers = Qt::NoModifier,
             const QString &Text = QString())
{
  QKeyEvent press(QEvent::KeyPress, Key, Modifiers, Text);
  QApplication::sendEvent(Target, &press);
  QKeyEvent release(QEvent::KeyRelease, Key, Modifiers, Text);
  QApplication::sendEvent(Target, &release);
  QApplication::processEvents();
}

} // namespace

// Follows one editor from the key that opens it to the Enter that confirms it. The grid is shown
// and given the focus first, as for a user.
TEST_F(DataEnterFrameTest, TypingOpensTheEditorAndEnterMovesAsItsModifiersSay)
{
  AddRows(3);
  Frame->resize(600, 300);
  Frame->show();
  Focus(1, "cn_title");
  Frame->Grid()->setFocus();
  // The text argument matters as much as the key code: it is the letter that the new editor has to
  // start with.
  sendKey(Frame->Grid(), Qt::Key_K, Qt::NoModifier, QStringLiteral("k"));
  auto *editor = qobject_cast<VTEditors::TStringEditLink *>(Frame->Delegate()->OpenEditor());
  ASSERT_NE(editor, nullptr) << "a typed letter opens the text editor";
  EXPECT_EQ(editor->currentText(), QStringLiteral("k"));
  // The cursor stands behind the first letter, so further typing continues the word and does not
  // overwrite it.
  EXPECT_EQ(editor->lineEdit()->cursorPosition(), 1);
  EXPECT_TRUE(Frame->findChild<QAction *>(QStringLiteral("CopyAction"))->shortcut().isEmpty())
      << "the editor takes Ctrl+C";
  struct TCase
  {
    Qt::KeyboardModifiers Modifiers;
    int Row;
  };
  int expected = 1;
  // The cases build on each other: Enter in row 1 goes down to row 2, Shift+Enter in row 2 goes
  // back up to row 1, and Ctrl+Enter stays in row 1.
  for (const TCase &c : {TCase{Qt::NoModifier, 2}, TCase{Qt::ShiftModifier, 1}, TCase{Qt::ControlModifier, 1}}) {
    // The first pass uses the editor that the typed letter opened, which is how "k" reaches the
    // cell. The later passes find no editor and open one.
    if (!Frame->Delegate()->OpenEditor())
      Frame->Grid()->edit(Frame->Grid()->currentIndex());
    ASSERT_NE(Frame->Delegate()->OpenEditor(), nullptr);
    sendKey(Frame->Delegate()->OpenEditor(), Qt::Key_Return, c.Modifiers);
    EXPECT_EQ(Frame->Delegate()->OpenEditor(), nullptr);
    EXPECT_EQ(Frame->Grid()->currentIndex().row(), c.Row) << "from row " << expected;
    expected = c.Row;
  }
  EXPECT_EQ(Frame->GetCellText(QStringLiteral("cn_title"), 1), QStringLiteral("k"));
  // The shortcut was empty while the editor was open and has to come back once it is closed.
  EXPECT_EQ(Frame->findChild<QAction *>(QStringLiteral("CopyAction"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C));
}

// Values are typed one digit at a time as real key events, to show that the first digit is not
// lost when it opens the editor and that values such as 44100 are not cut off.
TEST_F(DataEnterFrameTest, NumberCellsOpenOnATypedDigitAndKeepLargeValuesWhole)
{
  lumora::test::WriteFile(
      Template, TemplateText(QStringLiteral("#lumora_custom_items"),
                             ColumnLine("cn_currenttrack", "40", true) + ColumnLine("cn_frequency", "60", true) +
                                 ColumnLine("cn_bitrate", "60", true) + ColumnLine("cn_rating", "80", true))
                    .toUtf8());
  Frame->LoadColumnTemplate(Template, gtkCustomItems);
  AddRows(2);
  Frame->resize(600, 300);
  Frame->show();
  Focus(0, "cn_currenttrack");
  Frame->Grid()->setFocus();
  // Keypad digits arrive with KeypadModifier set, which must not count as a command modifier.
  sendKey(Frame->Grid(), Qt::Key_7, Qt::KeypadModifier, QStringLiteral("7"));
  auto *spin = qobject_cast<QSpinBox *>(Frame->Delegate()->OpenEditor());
  ASSERT_NE(spin, nullptr) << "a digit from the keypad opens the number editor";
  EXPECT_EQ(spin->value(), 7);
  sendKey(spin, Qt::Key_Return);
  EXPECT_EQ(Frame->GetCellInteger(QStringLiteral("cn_currenttrack"), 0), 7);

  for (const auto &[field, typed] : {std::pair{"cn_frequency", 44100}, std::pair{"cn_bitrate", 320}}) {
    Focus(1, field);
    Frame->Grid()->setFocus();
    const QString digits = QString::number(typed);
    for (const QChar digit : digits) {
      // Looked up again for each digit, because the first one changes the answer: for 320 the "3"
      // goes to the grid and opens the editor, and "2" and "0" go to that editor.
      QWidget *target = Frame->Delegate()->OpenEditor() ? Frame->Delegate()->OpenEditor() : Frame->Grid();
      // Qt numbers its digit keys consecutively, so Key_0 + 4 is Key_4.
      sendKey(target, Qt::Key_0 + digit.digitValue(), Qt::NoModifier, QString(digit));
    }
    ASSERT_NE(Frame->Delegate()->OpenEditor(), nullptr) << field;
    sendKey(Frame->Delegate()->OpenEditor(), Qt::Key_Return);
    EXPECT_EQ(Frame->GetCellInteger(QLatin1String(field), 1), typed) << field;
  }

  // A rating between two steps offers no level of its own: confirmed without a choice it is 0.
  const int rating = Frame->IndexOfColumn(QStringLiteral("cn_rating"));
  // 100 lies between the levels 76 and 102, so the list has no entry to preselect for it.
  Frame->Model()->SetCell(1, rating, 100);
  Focus(1, "cn_rating");
  Frame->Grid()->edit(Frame->Grid()->currentIndex());
  ASSERT_NE(qobject_cast<QComboBox *>(Frame->Delegate()->OpenEditor()), nullptr);
  sendKey(Frame->Delegate()->OpenEditor(), Qt::Key_Return);
  EXPECT_EQ(Frame->Model()->Cell(1, rating).toInt(), 0);
}

// The same padded text is entered with the switch off and on; only the second may be altered.
TEST_F(DataEnterFrameTest, TypedTextPassesTheCapitalizerOnlyWhenItIsOn)
{
  CreateL2Global();
  AddRows(1);
  Frame->resize(600, 300);
  Frame->show();
  for (const bool capitalizer : {false, true}) {
    Frame->UseCapitalizerAction->setChecked(capitalizer);
    Frame->Model()->SetCell(0, Frame->IndexOfColumn(QStringLiteral("cn_title")), QString());
    Focus(0, "cn_title");
    Frame->Grid()->edit(Frame->Grid()->currentIndex());
    auto *editor = qobject_cast<VTEditors::TStringEditLink *>(Frame->Delegate()->OpenEditor());
    ASSERT_NE(editor, nullptr);
    // Replaces the content of the open editor and counts as user input, unlike SetCellText, which
    // writes past the editor.
    editor->setEditText(QStringLiteral("  the long song  "));
    sendKey(editor->lineEdit(), Qt::Key_Return);
    ASSERT_EQ(Frame->Delegate()->OpenEditor(), nullptr);
    // The corrector's rules of a fresh home trim the blanks.
    EXPECT_EQ(Frame->GetCellText(QStringLiteral("cn_title"), 0),
              capitalizer ? QStringLiteral("the long song") : QStringLiteral("  the long song  "))
        << capitalizer;
  }
  // Text that the user did not type stays as it came, also when its editor is confirmed.
  Frame->SetCellText(QStringLiteral("cn_title"), QStringLiteral(" a song "), false, 0);
  // The switch is still on from the last pass of the loop. If confirming an untouched editor
  // counted as typing, the blanks around " a song " would be trimmed here.
  Focus(0, "cn_title");
  Frame->Grid()->edit(Frame->Grid()->currentIndex());
  ASSERT_NE(Frame->Delegate()->OpenEditor(), nullptr);
  sendKey(qobject_cast<VTEditors::TStringEditLink *>(Frame->Delegate()->OpenEditor())->lineEdit(), Qt::Key_Return);
  EXPECT_EQ(Frame->GetCellText(QStringLiteral("cn_title"), 0), QStringLiteral(" a song "));
  Frame.reset();
  FreeL2Global();
}

// Lengths are stored in seconds and edited under a mask of two digits each for hours, minutes and
// seconds. Confirming without a change must not alter the stored number, even if the mask cannot
// show it.
TEST_F(DataEnterFrameTest, TheLengthEditorShowsHoursMinutesAndSecondsAndUpAndDownLeaveIt)
{
  AddRows(3);
  const int length = Frame->IndexOfColumn(QStringLiteral("cn_length"));
  Frame->Model()->SetCell(0, length, 3725);
  Frame->resize(600, 300);
  Frame->show();
  // Opens the length editor of a row and returns null if another kind of editor, or none, came up;
  // callers assert on it before use.
  const auto open = [&](int Row) {
    Focus(Row, "cn_length");
    Frame->Grid()->edit(Frame->Grid()->currentIndex());
    return qobject_cast<VTEditors::TTimeEditLink *>(Frame->Delegate()->OpenEditor());
  };
  VTEditors::TTimeEditLink *editor = open(0);
  ASSERT_NE(editor, nullptr);
  // 3725 seconds are 1 hour, 2 minutes and 5 seconds.
  EXPECT_EQ(editor->displayText(), QStringLiteral("01:02:05"));
  sendKey(editor, Qt::Key_Return);
  EXPECT_EQ(Frame->Model()->Cell(0, length).toInt(), 3725) << "confirmed unchanged";
  // More than the mask shows stays as it was when confirmed unchanged.
  Frame->Model()->SetCell(0, length, 100 * 3600 + 5);
  // The stored 360005 seconds are 100 hours and 5 seconds, which needs three digits for the hours.
  // Reading the mask back would lose hours, so an unchanged editor has to leave the cell alone.
  editor = open(0);
  ASSERT_NE(editor, nullptr);
  sendKey(editor, Qt::Key_Return);
  EXPECT_EQ(Frame->Model()->Cell(0, length).toInt(), 100 * 3600 + 5);
  editor = open(1);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->displayText(), QStringLiteral("00:00:00"));
  // Typed over the mask: ten minutes.
  editor->home(false);
  // Six digits fill the mask without typing the colons: 00, 10, 00 is ten minutes, stored as 600
  // below.
  for (const char digit : QByteArray("001000"))
    sendKey(editor, Qt::Key_0 + (digit - '0'), Qt::NoModifier, QString(QLatin1Char(digit)));
  EXPECT_EQ(editor->displayText(), QStringLiteral("00:10:00"));
  // Down acts as a confirmation as well as a move: it closes the editor, stores the value and
  // leaves row 1 for row 2.
  sendKey(editor, Qt::Key_Down);
  EXPECT_EQ(Frame->Delegate()->OpenEditor(), nullptr);
  EXPECT_EQ(Frame->Model()->Cell(1, length).toInt(), 600);
  EXPECT_EQ(Frame->Grid()->currentIndex().row(), 2) << "Down moves to the next row";
  editor = open(1);
  ASSERT_NE(editor, nullptr);
  // An emptied place reads as 0.
  editor->setCursorPosition(3);
  // Position 3 of "00:10:00" is the tens digit of the minutes, the only digit that is not 0.
  // Deleting it therefore turns 600 seconds into 0.
  sendKey(editor, Qt::Key_Delete);
  EXPECT_EQ(editor->displayText(), QStringLiteral("00:00:00"));
  sendKey(editor, Qt::Key_Up);
  EXPECT_EQ(Frame->Model()->Cell(1, length).toInt(), 0);
  EXPECT_EQ(Frame->Grid()->currentIndex().row(), 0) << "Up moves to the row above";
}

// The list has one entry per level, with the empty one at index 0, so Delete is a shortcut to "no
// rating". The change reaches the cell only when the editor is confirmed.
TEST_F(DataEnterFrameTest, DeleteInAPictureListPicksTheEmptyEntry)
{
  AddRows(1);
  const int rating = Frame->IndexOfColumn(QStringLiteral("cn_rating"));
  Frame->Model()->SetCell(0, rating, 153);
  Frame->resize(600, 300);
  Frame->show();
  Focus(0, "cn_rating");
  Frame->Grid()->edit(Frame->Grid()->currentIndex());
  auto *editor = qobject_cast<QComboBox *>(Frame->Delegate()->OpenEditor());
  ASSERT_NE(editor, nullptr);
  // 153 / 25.5 = 6, so the index in the list is the level itself.
  EXPECT_EQ(editor->currentIndex(), 6);
  sendKey(editor, Qt::Key_Delete);
  EXPECT_EQ(editor->currentIndex(), 0);
  sendKey(editor, Qt::Key_Return);
  EXPECT_EQ(Frame->Model()->Cell(0, rating).toInt(), 0);
}

// Two runs: the first finishes and has to fill selected rows whose file exists, the second is
// cancelled and has to write nothing.
TEST_F(DataEnterFrameTest, CalculateBPMFindsTheTempoOfEachSelectedRowsFileAndCancelStops)
{
  Frame.reset();
  lumora::test::WriteFile(Template,
                          TemplateText(QStringLiteral("#lumora_audio_cd_items"),
                                       ColumnLine("cn_title", "100", true) + ColumnLine("cn_bpm", "40", true) +
                                           ColumnLine("cn_path", "100", true) + ColumnLine("cn_filename", "100", true))
                              .toUtf8());
  Frame = std::make_unique<TDataEnterFrame>();
  // The kind has to match the id written above, or the loader would swap the template for the
  // default columns.
  Frame->LoadColumnTemplate(Template, gtkAudioCDItems);
  Frame->SetUsageMode(demAudioCDItems);
  // One pass of the sound lasts 0.02 + 0.48 = 0.5 seconds. With 29 repeats there are 30 clicks
  // over 15 seconds, which makes 120 per minute.
  const QString wav = Folder + QStringLiteral("/click120.wav");
  // A 20 ms click every half second: 120 beats per minute.
  ASSERT_EQ(lumora::test::RunProgram(QStringLiteral("sox"), {"-n", "-r", "44100", "-c", "2", wav, "synth", "0.02",
                                                             "sine", "1000", "pad", "0", "0.48", "repeat", "29"}),
            0);
  AddRows(3);
  // Rows 0 and 2 point to the same good file. Row 2 is left out of the first selection, so its
  // empty cell proves that the selection decides and not the file.
  for (const int row : {0, 2}) {
    Frame->SetCellText(QStringLiteral("cn_path"), Folder, false, row);
    Frame->SetCellText(QStringLiteral("cn_filename"), QStringLiteral("click120.wav"), false, row);
  }
  Frame->SetCellText(QStringLiteral("cn_path"), Folder, false, 1);
  Frame->SetCellText(QStringLiteral("cn_filename"), QStringLiteral("missing.wav"), false, 1);
  Frame->show();
  Focus(0, "cn_title");
  EXPECT_FALSE(Frame->GetBPMAction->isEnabled()) << "only on the BPM column";
  Focus(0, "cn_bpm");
  EXPECT_TRUE(Frame->GetBPMAction->isEnabled());
  Select({0, 1});
  // Returns only when the calculation is over, so the cells can be read right after it.
  Frame->GetBPMAction->trigger();
  // A detected tempo is an estimate, so a difference of 2 is allowed.
  EXPECT_NEAR(Frame->GetCellInteger(QStringLiteral("cn_bpm"), 0), 120, 2);
  EXPECT_EQ(Frame->Model()->DisplayText(1, Frame->IndexOfColumn(QStringLiteral("cn_bpm"))), QString())
      << "a file that is not there";
  EXPECT_EQ(Frame->Model()->DisplayText(2, Frame->IndexOfColumn(QStringLiteral("cn_bpm"))), QString())
      << "not selected";
  EXPECT_EQ(Frame->findChild<TSmallProgressForm *>(), nullptr) << "the progress window is gone";

  // Cancel as soon as the window shows: no row takes a tempo.
  Frame->SetCellInteger(QStringLiteral("cn_bpm"), 0, false, 0);
  // -1 is the stored form of an empty number and displays as an empty text, whereas 0 would be a
  // value. It removes the tempo of the first run so that a new one would be noticed.
  Frame->Model()->SetCell(0, Frame->IndexOfColumn(QStringLiteral("cn_bpm")), -1);
  // Adds to rows 0 and 1 from above, as no Focus call came between, so rows with a readable file
  // are waiting when the run is cancelled.
  Select({2});
  bool cancelled = false;
  // Queued before the call below, which does not return until the run ends; the timer fires as
  // soon as that run lets events through. The flag is set only if the window was visible, so a run
  // without one fails the test.
  QTimer::singleShot(0, Frame.get(), [&] {
    if (auto *progress = Frame->findChild<TSmallProgressForm *>(); progress && progress->isVisible()) {
      progress->CancelButton()->click();
      cancelled = true;
    }
  });
  Frame->Tools().CalculateBPM();
  EXPECT_TRUE(cancelled);
  EXPECT_EQ(Frame->Model()->DisplayText(0, Frame->IndexOfColumn(QStringLiteral("cn_bpm"))), QString());
  EXPECT_EQ(Frame->Model()->DisplayText(2, Frame->IndexOfColumn(QStringLiteral("cn_bpm"))), QString());
}

// What "empty" means depends on the column: a number becomes -1, a text becomes an empty string,
// and an artist takes its derived sort order along.
TEST_F(DataEnterFrameTest, DeleteEmptiesTheFocusedColumnOfTheSelectedRowsByKind)
{
  AddRows(4);
  Frame->show();
  Focus(0, "cn_currenttrack");
  Select({0, 1, 3});
  sendKey(Frame->Grid(), Qt::Key_Delete);
  // Row 2 is not selected and keeps its 3, although it lies between selected rows.
  EXPECT_EQ(Values("cn_currenttrack"), (QStringList{"", "", "3", ""}));
  EXPECT_EQ(Frame->Model()->Cell(1, Frame->IndexOfColumn(QStringLiteral("cn_currenttrack"))).toInt(), -1);
  // An edited title must not touch the artist's sort order, even though it starts with "The" as
  // well; the next edit, of the artist, must.
  Frame->Model()->setData(Frame->Model()->index(2, Frame->IndexOfColumn(QStringLiteral("cn_title"))),
                          QStringLiteral("The Song"), Qt::EditRole);
  ASSERT_EQ(Frame->GetCellText(QStringLiteral("cn_artistsortorder"), 2), QString());
  Frame->Model()->setData(Frame->Model()->index(2, Frame->IndexOfColumn(QStringLiteral("cn_artist"))),
                          QStringLiteral("The Band"), Qt::EditRole);
  ASSERT_EQ(Frame->GetCellText(QStringLiteral("cn_artistsortorder"), 2), QStringLiteral("Band, The"));
  Focus(2, "cn_artist");
  Select({2});
  sendKey(Frame->Grid(), Qt::Key_Delete);
  EXPECT_EQ(Frame->GetCellText(QStringLiteral("cn_artist"), 2), QString());
  EXPECT_EQ(Frame->GetCellText(QStringLiteral("cn_artistsortorder"), 2), QString()) << "its sort order goes with it";
}

// A single cell is copied as the number a user would type, and pasting checks that number by the
// rules of the column it lands in.
TEST_F(DataEnterFrameTest, SingleCellsGoThroughTheClipboardByKind)
{
  AddRows(1);
  Frame->Model()->SetCell(0, Frame->IndexOfColumn(QStringLiteral("cn_rating")), 153);
  Focus(0, "cn_rating");
  Frame->Tools().CopyCell();
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("6"));
  struct TCase
  {
    const char *Text;
    int Stored;
  };
  // A rating accepts the levels 0 to 10 and stores them times 25.5. "11" is above the range and
  // gives 0, replacing the 153 of the case before it.
  for (const TCase &c : {TCase{"6", 153}, TCase{"11", 0}, TCase{"x", 0}, TCase{"10", 255}}) {
    QApplication::clipboard()->setText(QLatin1String(c.Text));
    Frame->Tools().PasteCell();
    EXPECT_EQ(Frame->GetCellInteger(QStringLiteral("cn_rating"), 0), c.Stored) << c.Text;
  }
  // A quality column of its own grid.
  Frame.reset();
  lumora::test::WriteFile(
      Template, TemplateText(QStringLiteral("#lumora_custom_items"), ColumnLine("cn_quality", "60", true)).toUtf8());
  Frame = std::make_unique<TDataEnterFrame>();
  Frame->LoadColumnTemplate(Template, gtkCustomItems);
  AddRows(1);
  Focus(0, "cn_quality");
  // Each case starts from the value the previous one left. "-1" leaves the 3 and "x" leaves the 2
  // untouched, while "7" is a number beyond the list and sets 0. A rating column differs here, as
  // "x" gives 0 there.
  for (const TCase &c : {TCase{"3", 3}, TCase{"-1", 3}, TCase{"7", 0}, TCase{"2", 2}, TCase{"x", 2}}) {
    QApplication::clipboard()->setText(QLatin1String(c.Text));
    Frame->Tools().PasteCell();
    EXPECT_EQ(Frame->GetCellInteger(QStringLiteral("cn_quality"), 0), c.Stored) << c.Text;
  }
  // Cutting is a copy followed by emptying: the clipboard gets the old 2, and the cell falls back
  // to 0.
  Frame->Tools().CutCell();
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("2"));
  EXPECT_EQ(Frame->GetCellInteger(QStringLiteral("cn_quality"), 0), 0);
}

// Apply, copy, cut and paste act on the current cell: without one they are greyed, also once the
// rows that held it are gone.
TEST_F(DataEnterFrameTest, TheCellCommandsAreEnabledOnlyWithACurrentCell)
{
  const QList<QAction *> commands{Frame->ApplyAction, Frame->ApplyDownAction, Frame->CopyAction, Frame->PasteAction,
                                  Frame->CutAction};
  // Reads the states afresh on each call, in the order of the list above, so that one comparison
  // covers the five commands.
  const auto enabled = [&] {
    QList<bool> states;
    for (const QAction *action : commands)
      states << action->isEnabled();
    return states;
  };
  const QList<bool> none(commands.size(), false), all(commands.size(), true);
  EXPECT_EQ(enabled(), none);
  AddRows(2);
  // Leaves the grid with rows but no current cell, which shows that having rows is not enough to
  // enable the commands.
  Frame->Grid()->selectionModel()->clearCurrentIndex();
  EXPECT_EQ(enabled(), none);
  Frame->SetCellText(QStringLiteral("cn_title"), QStringLiteral("Copied"), false, 1);
  Focus(1, "cn_title");
  EXPECT_EQ(enabled(), all);
  Frame->CopyAction->trigger();
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Copied"));
  Focus(0, "cn_title");
  Frame->PasteAction->trigger();
  EXPECT_EQ(Values("cn_title"), (QStringList{"Copied", "Copied"}));
  // Removing the rows also removes the current cell, and the commands have to follow without any
  // click. The single-row removal further down takes another path through the model and is checked
  // separately.
  Frame->Model()->ClearRows();
  EXPECT_EQ(enabled(), none);
  AddRows(1);
  Focus(0, "cn_title");
  EXPECT_EQ(enabled(), all);
  Frame->Model()->RemoveRowAt(0);
  EXPECT_EQ(enabled(), none);
}

// First the bracketed part of a title moves to another field, then a title of the form "artist -
// title" is split. Blanks next to the removed part stay unless the capitalizer is on.
TEST_F(DataEnterFrameTest, ExtractingMovesBracketedPartsAndSplitsArtistAndTitle)
{
  Frame.reset();
  lumora::test::WriteFile(Template,
                          TemplateText(QStringLiteral("#lumora_custom_items"),
                                       ColumnLine("cn_title", "100", true) + ColumnLine("cn_artist", "100", true) +
                                           ColumnLine("cn_remix", "100", true))
                              .toUtf8());
  Frame = std::make_unique<TDataEnterFrame>();
  Frame->LoadColumnTemplate(Template, gtkCustomItems);
  struct TCase
  {
    const char *Title;
    const char *After;
    const char *Remix;
  };
  // Round brackets are taken before square ones. Cutting "(Live)" out leaves the blanks on both
  // sides, hence two in a row. A closing bracket ahead of the opening one, or a pair with nothing
  // inside, leaves the title as it is and the target empty.
  for (const TCase &c : {TCase{"Song (Live) [Club Mix]", "Song  [Club Mix]", "Live"}, TCase{"Song )x(", "Song )x(", ""},
                         TCase{"Song [Club Mix]", "Song ", "Club Mix"}, TCase{"Song ()", "Song ()", ""}}) {
    Frame->Model()->ClearRows();
    AddRows(1);
    Frame->SetCellText(QStringLiteral("cn_title"), QLatin1String(c.Title), false, 0);
    Focus(0, "cn_title");
    Frame->Tools().ExtractBracketedPart(QStringLiteral("cn_remix"));
    EXPECT_EQ(Frame->GetCellText(QStringLiteral("cn_title"), 0), QLatin1String(c.After)) << c.Title;
    EXPECT_EQ(Frame->GetCellText(QStringLiteral("cn_remix"), 0), QLatin1String(c.Remix)) << c.Title;
  }
  // The second run takes the square-bracketed part.
  Frame->Model()->ClearRows();
  AddRows(1);
  Frame->SetCellText(QStringLiteral("cn_title"), QStringLiteral("Song (Live) [Club Mix]"), false, 0);
  Focus(0, "cn_title");
  Frame->Tools().ExtractBracketedPart(QStringLiteral("cn_remix"));
  // The first run stored "Live" and left only the square brackets. This one replaces "Live" with
  // "Club Mix"; it does not append to it.
  Frame->Tools().ExtractBracketedPart(QStringLiteral("cn_remix"));
  EXPECT_EQ(Frame->GetCellText(QStringLiteral("cn_remix"), 0), QStringLiteral("Club Mix"));

  CreateL2Global();
  for (const bool capitalizer : {false, true}) {
    Frame->UseCapitalizerAction->setChecked(capitalizer);
    Frame->Model()->ClearRows();
    AddRows(1);
    Frame->SetCellText(QStringLiteral("cn_title"), QStringLiteral("band - song"), false, 0);
    Focus(0, "cn_title");
    Select({0});
    Frame->Tools().ExtractArtistTitle(QStringLiteral("-"), false);
    // Splitting "band - song" at "-" gives "band " and " song". With the capitalizer off both keep
    // their blank, so both checks are true; with it on neither text may begin that way.
    EXPECT_EQ(Frame->GetCellText(QStringLiteral("cn_artist"), 0).startsWith(QStringLiteral("band ")), !capitalizer)
        << Frame->GetCellText(QStringLiteral("cn_artist"), 0).toStdString();
    EXPECT_EQ(Frame->GetCellText(QStringLiteral("cn_title"), 0).startsWith(QLatin1Char(' ')), !capitalizer)
        << Frame->GetCellText(QStringLiteral("cn_title"), 0).toStdString();
  }
  FreeL2Global();
}

// The hint shows only while the grid has no rows, and its wording depends on the usage mode. The
// loop ends in rip mode with two rows, and the check box part below builds on that state.
TEST_F(DataEnterFrameTest, TheEmptyGridSaysWhatFillsItAndRipRowsCarryCheckBoxes)
{
  // Loaded before any comparison, because the expected wording is looked up by number in these
  // texts and not written out here.
  TLumoraTranslationEngine::GetInstance().LoadTranslation(
      lumora::test::SourceDir() + QStringLiteral("/resources/languages/native.xml"), {});
  const TLumoraTranslationEngine &texts = TLumoraTranslationEngine::GetInstance();
  struct TCase
  {
    quint8 Mode;
    int Caption, Text;
  };
  for (const TCase &c : {TCase{demCustomItems, 149, 150}, TCase{demCDRip, 361, 362}}) {
    Frame->Model()->ClearRows();
    Frame->SetUsageMode(c.Mode);
    Frame->resize(500, 240);
    Frame->show();
    QApplication::processEvents();
    EXPECT_TRUE(Frame->EmptyHint()->isVisible());
    // The hint is HTML, so the plain translated string has to be escaped in the same way before it
    // can be found in it.
    EXPECT_TRUE(Frame->EmptyHint()->text().contains(texts.GetMiscString(c.Caption).toHtmlEscaped()));
    EXPECT_TRUE(Frame->EmptyHint()->text().contains(texts.GetMiscString(c.Text).toHtmlEscaped()))
        << Frame->EmptyHint()->text().toStdString();
    Frame->Model()->AppendRows(2);
    EXPECT_FALSE(Frame->EmptyHint()->isVisible()) << "rows take the hint away";
  }
  // Mode 5: every row is checked until "Select None".
  Frame->SetCellText(QStringLiteral("cn_title"), QStringLiteral("Track 1"), false, 0);
  Frame->SetCellText(QStringLiteral("cn_title"), QStringLiteral("Track 2"), false, 1);
  EXPECT_TRUE(Frame->SelectNoneAction->isVisible());
  for (int row = 0; row < 2; ++row)
    EXPECT_EQ(Frame->Model()->data(Frame->Model()->index(row, 0), Qt::CheckStateRole).toInt(), Qt::Checked);
  Frame->grab().save(lumora::test::BinaryDir() + QStringLiteral("/grid-cd-rip-mode.png"));
  // Check marks are separate from the selection of rows: the two actions change what IsChecked
  // reports for the rows.
  Frame->SelectNoneAction->trigger();
  for (int row = 0; row < 2; ++row)
    EXPECT_FALSE(Frame->Model()->IsChecked(row));
  Frame->SelectAllAction->trigger();
  EXPECT_TRUE(Frame->Model()->IsChecked(1));
}

// A template with an older version number is converted when it is loaded, and the result is
// written back with version 2.3. Columns the user had stay in order; what is added depends on the
// old version and on the folder.
TEST(FieldEditorTemplateTest, EarlierVersionsAreUpgradedStepByStep)
{
  CreateL2Global();
  const QString subtracks = L2Global()->GetSubtracksTemplateFolder();
  struct TCase
  {
    QString Folder;
    const char *Version;
    QString Columns;
    QStringList Expected;
  };
  const QString folder = lumora::test::MakeTempDir(QStringLiteral("grid-template-upgrade"));
  // From version 1, cn_featuredartist is dropped and three columns are appended. A 2.1 file in the
  // subtracks folder gains no column, and a 2.3 file is already current.
  const QList<TCase> cases = {
      {folder,
       "1",
       ColumnLine("cn_artist", "100", true) + ColumnLine("cn_featuredartist", "80", true) +
           ColumnLine("cn_title", "90", false),
       {"cn_artist", "cn_title", "cn_recyear", "cn_obscure", "cn_albumartistsortorder"}},
      {subtracks, "2.1", ColumnLine("cn_artist", "100", true), {"cn_artist"}},
      {folder, "2.3", ColumnLine("cn_artist", "100", true), {"cn_artist"}},
  };
  for (const TCase &c : cases) {
    // The subtracks folder comes from the global unit and may not exist yet; the write below needs
    // it.
    QDir().mkpath(c.Folder);
    const QString file = c.Folder + QStringLiteral("/upgrade.xml");
    lumora::test::WriteFile(
        file, QStringLiteral("<?xml version=\"1.0\"?>\n<template id=\"#lumora_subtracks\" description=\"Mine\" "
                             "version=\"%1\">\n%2</template>\n")
                  .arg(QLatin1String(c.Version), c.Columns)
                  .toUtf8());
    const QList<TGridColumn> columns = TM::LoadTemplate(file, gtkSubtracks);
    QStringList ids;
    for (const TGridColumn &column : columns)
      ids << column.FieldId;
    EXPECT_EQ(ids, c.Expected) << c.Version;
    // Only the first case has a third column, cn_recyear. A column added by an upgrade arrives
    // hidden, so the user's view does not change.
    if (ids.size() > 2) {
      EXPECT_FALSE(columns.at(2).Shown);
      EXPECT_EQ(columns.at(2).Width, 217);
    }
    QFile read(file);
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    const QByteArray bytes = read.readAll();
    EXPECT_TRUE(bytes.contains("version=\"2.3\"")) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains("description=\"Mine\"")) << "the description stays";
    EXPECT_EQ(lumora::test::RunProgram(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file}), 0);
    // The first and the last case use the same path, and the file in the subtracks folder should
    // not stay behind for other code that reads that folder.
    QFile::remove(file);
  }
  FreeL2Global();
}

namespace {

// Runs Script on the modal window of type T once it shows.
template <typename T> void onModal(const std::function<void(T &)> &Script)
{
  // Has to be called before the dialog opens, as opening it blocks the caller. The timer is on the
  // heap because this function returns first; it looks every 10 ms from inside the dialog's event
  // loop and deletes itself after one hit. If no window of type T ever appears, it keeps polling.
  auto *timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, Script] {
    if (auto *form = qobject_cast<T *>(QApplication::activeModalWidget())) {
      // Stopped before Script runs, so that events handled inside Script cannot trigger it a
      // second time.
      timer->stop();
      timer->deleteLater();
      Script(*form);
    }
  });
  timer->start();
}

} // namespace

// Customizing reorders and hides columns, so cells have to be moved along with their field. The
// test compares by field id, which makes the position of a column irrelevant.
TEST_F(DataEnterFrameTest, CustomizeCarriesEveryCellByFieldIdAndCancelChangesNothing)
{
  AddRows(2);
  Frame->SetCellText(QStringLiteral("cn_artist"), QStringLiteral("Band"), false, 0);
  Frame->SetCellText(QStringLiteral("cn_title"), QStringLiteral("Song"), false, 1);
  Frame->SetCellInteger(QStringLiteral("cn_length"), 200, false, 1);
  Frame->Model()->SetCell(1, kRowIdCell, 42);
  // Keys look like "1/cn_title", with "1/id" for the row's id, so two snapshots are equal exactly
  // when each field of each row kept its value, whatever the column order.
  const auto cellsById = [this] {
    QMap<QString, QVariant> cells;
    for (int row = 0; row < Frame->RowCount(); ++row) {
      for (const TGridColumn &column : Frame->Model()->Columns())
        cells.insert(QStringLiteral("%1/%2").arg(row).arg(column.FieldId),
                     Frame->Model()->Cell(row, Frame->IndexOfColumn(column.FieldId)));
      cells.insert(QStringLiteral("%1/id").arg(row), Frame->Model()->Cell(row, kRowIdCell));
    }
    return cells;
  };
  const QMap<QString, QVariant> before = cellsById();
  onModal<TSelectEditFieldsForm>([](TSelectEditFieldsForm &Form) { Form.reject(); });
  Frame->CustomizeColumns();
  EXPECT_EQ(cellsById(), before);

  onModal<TSelectEditFieldsForm>([](TSelectEditFieldsForm &Form) {
    // "Title" first; the artist hidden.
    QTreeWidget *list = Form.List();
    // takeTopLevelItem removes the item before it is inserted at the top, since a tree item can
    // sit in only one place. The caption and the check box are both in column 1.
    for (int i = 0; i < list->topLevelItemCount(); ++i)
      if (list->topLevelItem(i)->text(1) == QLatin1String("Title"))
        list->insertTopLevelItem(0, list->takeTopLevelItem(i));
    // Searched anew because moving "Title" may have shifted the position of "Artist".
    for (int i = 0; i < list->topLevelItemCount(); ++i)
      if (list->topLevelItem(i)->text(1) == QLatin1String("Artist"))
        list->topLevelItem(i)->setCheckState(1, Qt::Unchecked);
    Form.accept();
  });
  Frame->CustomizeColumns();
  EXPECT_EQ(Frame->Model()->Columns().first().FieldId, QStringLiteral("cn_title"));
  // Hidden is not removed: the column still has an index in the model and its cells still hold
  // "Band", which the next check depends on.
  EXPECT_TRUE(Frame->Grid()->isColumnHidden(Frame->IndexOfColumn(QStringLiteral("cn_artist"))));
  EXPECT_EQ(cellsById(), before) << "every cell by field id";
}

// The display order lives in the header and not in the model, so saving has to translate it.
TEST_F(DataEnterFrameTest, SavingWritesTheShownColumnsInDisplayOrderThenTheHiddenOnes)
{
  lumora::test::WriteFile(Template,
                          TemplateText(QStringLiteral("#lumora_custom_items"),
                                       ColumnLine("cn_artist", "100", true) + ColumnLine("cn_title", "110", true) +
                                           ColumnLine("cn_album", "120", true) + ColumnLine("cn_genre", "70", true) +
                                           ColumnLine("cn_comment", "80", false))
                              .toUtf8());
  Frame->LoadColumnTemplate(Template, gtkCustomItems);
  // "Album" dragged to the front, "Genre" hidden.
  QHeaderView *header = Frame->Grid()->header();
  // moveSection expects visual positions while IndexOfColumn gives the logical one, hence the
  // conversion. Only the view changes; in the model cn_album stays at index 2.
  header->moveSection(header->visualIndex(Frame->IndexOfColumn(QStringLiteral("cn_album"))), 0);
  Frame->Grid()->setColumnHidden(Frame->IndexOfColumn(QStringLiteral("cn_genre")), true);
  Frame->SaveColumnTemplate();

  QStringList saved;
  for (const TGridColumn &column : TM::LoadTemplate(Template, gtkCustomItems))
    saved << column.FieldId + (column.Shown ? QString() : QStringLiteral("(hidden)"));
  // Of the shown columns, album comes first as dragged, then artist and title. The hidden ones
  // follow in model order, the newly hidden genre ahead of the comment.
  EXPECT_EQ(saved, (QStringList{"cn_album", "cn_artist", "cn_title", "cn_genre(hidden)", "cn_comment(hidden)"}));
  const QByteArray bytes = lumora::test::ReadFile(Template);
  // The file was written with the description "x"; saving from the grid replaces it by the default
  // one.
  EXPECT_TRUE(bytes.contains("description=\"Default Template\"")) << bytes.toStdString();
  EXPECT_EQ(lumora::test::RunProgram(QStringLiteral("xmllint"), {QStringLiteral("--noout"), Template}), 0);
}

// A template loaded in the chooser is a source only. Accepting writes its columns to the file the
// chooser was opened for, and the source must keep its bytes.
TEST_F(DataEnterFrameTest, TheChooserWritesTheLoadedColumnsIntoTheGridsOwnFile)
{
  TLumoraTranslationEngine::GetInstance().LoadTranslation(
      lumora::test::SourceDir() + QStringLiteral("/resources/languages/native.xml"), {});
  const QString other = Folder + QStringLiteral("/other.xml");
  lumora::test::WriteFile(other, TemplateText(QStringLiteral("#lumora_custom_items"),
                                              ColumnLine("cn_genre", "70", true) + ColumnLine("cn_album", "90", false))
                                     .toUtf8());
  // Read inside a lambda so that the file is closed again before the dialog opens it.
  const QByteArray otherBytes = [&] {
    QFile f(other);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }();
  // The grid would otherwise write its own columns to Template when the fixture is torn down, and
  // the chooser works on that same file.
  Frame.reset();
  onModal<TSelectEditFieldsForm>([&](TSelectEditFieldsForm &Form) {
    EXPECT_FALSE(Form.MoveUpAction->isEnabled());
    Form.grab().save(lumora::test::BinaryDir() + QStringLiteral("/select-active-edit-fields.png"));
    Form.LoadTemplate(other);
    Form.accept();
  });
  // Blocks until the script queued above accepts the form, so the file can be read straight after
  // it.
  ASSERT_EQ(TSelectEditFieldsForm::Execute(Template, gtkCustomItems), QDialog::Accepted);
  QStringList ids;
  for (const TGridColumn &column : TM::LoadTemplate(Template, gtkCustomItems))
    ids << column.FieldId + (column.Shown ? QString() : QStringLiteral("(hidden)"));
  EXPECT_EQ(ids, (QStringList{"cn_genre", "cn_album(hidden)"}));
  QFile f(other);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), otherBytes) << "the loaded template is left as it was";
  EXPECT_EQ(lumora::test::RunProgram(QStringLiteral("xmllint"), {QStringLiteral("--noout"), Template}), 0);
}

// The choice is a number: 1 for the column, 2 for the row and 3 for all contents. The table tests
// pass the same 3 to CopyToExcel.
TEST(CopySelectFormTest, WithoutAFocusedRowOnlyAllContentsCanBeCopied)
{
  // False stands for no focused row. With nothing to take a column or row from, those two buttons
  // are disabled and the choice starts at 3.
  TCopySelectForm none(false);
  EXPECT_FALSE(none.ColumnButton()->isEnabled());
  EXPECT_FALSE(none.RowButton()->isEnabled());
  EXPECT_EQ(none.Choice(), 3);
  TCopySelectForm some(true);
  some.RowButton()->setChecked(true);
  EXPECT_EQ(some.Choice(), 2);
  // The buttons exclude each other, so checking the column takes the mark from the row and the
  // choice goes from 2 to 1.
  some.ColumnButton()->setChecked(true);
  EXPECT_EQ(some.Choice(), 1);
  some.show();
  QApplication::processEvents();
  some.grab().save(lumora::test::BinaryDir() + QStringLiteral("/select-data.png"));
}
