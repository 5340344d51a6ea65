/*
 * Exercises the query editor through its real widgets: one condition row, the scrolling rows area,
 * the dialogs that save and load templates, the file forms and the run of the active query. Modal
 * dialogs block their caller, so a test first queues a callback with whenShown and then makes the
 * call that opens the window. Condition rows are mostly set through choose, which picks a field
 * and then an operator. The application global and the resource module are set up once and shared
 * by the tests, and files left in the application's folders are removed before a check relies on
 * their absence.
 */
#include "core/app/L2GlobalUnit.h"
#include "viewkit/QueryBuilderDialogUnit.h"
#include "viewkit/query/QueryPanelUnit.h"
#include "playlists/SmartPlaylistManagerUnit.h"
#include "tagtools/FilePropertiesFormUnit.h"
#include "viewkit/SaveWizardTemplateDialogUnit.h"
#include "tagtools/TagExaminerFormUnit.h"
#include "ui/look/ResourceDataModuleUnit.h"
#include "ui/controls/VXAHeaderPanelUnit.h"
#include "ui/controls/VXASpinEx.h"

#include "QueryTestSupport.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// The expectation covers the write itself, so an unwritable folder fails the test. A second call
// with the same Name overwrites the first picture.
void shot(QWidget &Widget, const QString &Name)
{
  EXPECT_TRUE(Widget.grab().save(lumora::test::BinaryDir() + QStringLiteral("/") + Name + QStringLiteral(".png")));
}

// The result serves directly as an index into a row's field box, so this relies on the box listing
// the fields in catalogue order.
int catalogueIndex(const char *Field) { return GetQueryFieldDataController().IndexOfFieldName(QLatin1String(Field)); }

// The field has to be set first: its kind decides which operator box is in use, and Op is an index
// within that box. The same Op therefore means different things for different kinds.
void choose(TQueryPanel &Row, const char *Field, int Op)
{
  Row.FieldBox()->setCurrentIndex(catalogueIndex(Field));
  Row.OperatorBoxOf(Row.GetFieldKind())->setCurrentIndex(Op);
}

// Uses isVisibleTo, which also works for a row that was never shown on screen. The row operator
// box is left out because it moves with the layout and can itself stand at 280, where the value
// boxes start.
QComboBox *visibleBoxAt(TQueryPanel &Row, int Left)
{
  for (QComboBox *box : Row.findChildren<QComboBox *>())
    if (box->isVisibleTo(&Row) && box->x() == Left && box != Row.RowOperatorBox())
      return box;
  return nullptr;
}

// Runs Action on the modal window of type T as soon as it shows.
template <typename T> void whenShown(std::function<void(T &)> Action)
{
  // The zero timer fires inside the event loop of the dialog that the caller opens next, so
  // whenShown must come before the blocking call. Action is captured by copy because this function
  // has returned by the time it runs.
  QTimer::singleShot(0, [Action] {
    auto *window = qobject_cast<T *>(QApplication::activeModalWidget());
    if (!window) {
      ADD_FAILURE() << "the expected window did not open";
      // Closing the wrong window lets its blocking call return; otherwise the test would hang
      // instead of failing.
      if (QApplication::activeModalWidget())
        QApplication::activeModalWidget()->close();
      return;
    }
    Action(*window);
  });
}

class QueryEditor : public ::testing::Test
{
protected:
  // Runs once before the first test of the suite. The global is created only if nobody has done so
  // yet, and the resource module is static because its address stays in use after this function
  // returns.
  static void SetUpTestSuite()
  {
    if (!L2Global())
      CreateL2Global({QStringLiteral("lumorastudio")});
    static TResourceDataModule resources;
    SetResourceDataModule(&resources);
  }
};

} // namespace

TEST_F(QueryEditor, RowEditorPlacesTheControlsOfEachKind)
{
  TQueryPanel row;
  row.InitLists();
  // A fresh row has no field chosen and yields no field object, yet already shows the operator box
  // of the text kind.
  EXPECT_EQ(row.GetField(), nullptr);
  EXPECT_TRUE(row.OperatorBoxOf(qfkText)->isVisibleTo(&row));

  // Operators without a value, such as 6 for the artist and 5 for the bitrate, pull the row
  // operator box back to 280, the left edge of the value area. With a value it sits behind the
  // last control: for filesize it is 57 to the right of the unit box in both cases, 376 to 433 and
  // 496 to 553.
  const struct
  {
    const char *Field;
    int Op;
    int RowOperatorLeft;
    std::vector<int> ValueLefts; // visible value boxes or edits, by left
  } cases[] = {
      {"tblDetail.artist", 0, 553, {}},
      {"tblDetail.artist", 6, 280, {}},
      {"tblDetail.bitrate", 4, 497, {}},
      {"tblDetail.bitrate", 5, 280, {}},
      {"tblDetail.rating", 4, 529, {280, 416}},
      {"tblDetail.Obscure", 2, 393, {280}},
      {"tblDetail.filesize", 2, 433, {376}},
      {"tblDetail.filesize", 4, 553, {496}},
      {"tblDetail.LastPlayed", 7, 393, {280}},
      {"tblDetail.LastPlayed", 8, 529, {280, 416}},
      {"tblDetail.LastPlayed", 9, 506, {280, 393}},
      {"tblDetail.releasetype", 1, 434, {280}},
      {"tblDetail.ItemType", 0, 438, {280}},
  };
  // One row goes through all cases in turn, so each layout must come out right whatever the
  // previous kind left behind.
  for (const auto &c : cases) {
    choose(row, c.Field, c.Op);
    EXPECT_EQ(row.RowOperatorBox()->x(), c.RowOperatorLeft) << c.Field << " " << c.Op;
    for (int left : c.ValueLefts)
      EXPECT_NE(visibleBoxAt(row, left), nullptr) << c.Field << " " << c.Op << " at " << left;
  }

  // The table lists no value positions for the bitrate; its two number controls are checked here
  // through their accessors instead.
  choose(row, "tblDetail.bitrate", 4);
  EXPECT_TRUE(row.NumberValue(1)->isVisibleTo(&row));
  EXPECT_TRUE(row.NumberValue(2)->isVisibleTo(&row));
  EXPECT_EQ(row.NumberValue(2)->x(), 400);
  choose(row, "tblDetail.filesize", 2);
  EXPECT_EQ(row.SizeUnitBox()->x(), 376);
  EXPECT_EQ(row.SizeUnitBox()->currentText(), QStringLiteral("Kb"));
  // Operator 9 works with the two boxes at 280 and 393, so no date edit may remain visible from
  // the operators chosen before.
  choose(row, "tblDetail.LastPlayed", 9);
  for (QDateEdit *date : row.findChildren<QDateEdit *>())
    EXPECT_FALSE(date->isVisibleTo(&row));

  // No value is picked after the field is chosen, and the row must still give a field object, with
  // Value1 at 0.
  choose(row, "tblDetail.releasetype", 0);
  auto field = row.GetField();
  ASSERT_NE(field, nullptr);
  // The cast is unchecked; it holds because the row was just set to the release type field.
  EXPECT_EQ(static_cast<TRelTypeQueryField &>(*field).Value1, 0);
  EXPECT_EQ(field->FieldName, QStringLiteral("tblDetail.releasetype"));

  TTextQueryField text;
  text.FieldName = QStringLiteral("tblDetail.genre");
  text.Op = 3;
  text.Value = QStringLiteral("Jazz");
  // The loaded field has no operator set, so the box has no selection, index -1. Making the
  // operator visible turns that into AND, which is why the XML below carries operator="AND"
  // although the test never chose it. Op 3 comes back as argument="3".
  row.SetField(text);
  EXPECT_EQ(row.RowOperatorBox()->currentIndex(), -1);
  row.SetOperatorVisible(true);
  EXPECT_EQ(row.GetOperator(), QStringLiteral("AND"));
  QString xml;
  row.GetField()->GetXML(xml);
  EXPECT_EQ(xml, QStringLiteral(
                     "<field type=\"1\" name=\"tblDetail.genre\" argument=\"3\" value=\"Jazz\" operator=\"AND\"/>"));

  // Entry 0 of the field box is the blank one, so the row goes back to yielding no field.
  row.FieldBox()->setCurrentIndex(0);
  EXPECT_EQ(row.GetField(), nullptr);
  EXPECT_EQ(row.width(), 673);
  // Hiding the buttons also narrows the row, by 128: from 673 to 545.
  row.SetShowButtons(false);
  EXPECT_EQ(row.width(), 545);
  EXPECT_FALSE(row.AddButton()->isVisibleTo(&row));
}

// The limit is tested from both sides: ten and eleven rows show no scroll bar, the twelfth brings
// it up.
TEST_F(QueryEditor, RowsAreaShowsTheScrollBarFromTwelveRows)
{
  TQueryBuilderFrame frame;
  TQueryController &controller = frame.Controller();
  // Each click on the first row's add button has to add a row, or this loop would not end.
  while (controller.RowCount() < 10)
    controller.Row(0)->AddButton()->click();
  EXPECT_FALSE(frame.ScrollerFrame()->ScrollBarShown());
  controller.Row(0)->AddButton()->click();
  EXPECT_FALSE(frame.ScrollerFrame()->ScrollBarShown());
  controller.Row(0)->AddButton()->click();
  EXPECT_TRUE(frame.ScrollerFrame()->ScrollBarShown());
  // Twelve rows over a range of 288 make 24 per row, and the visible height of 264 holds eleven of
  // them, which is why the twelfth needs the bar.
  EXPECT_EQ(frame.ScrollerFrame()->ScrollBarRange(), 288);
  EXPECT_EQ(frame.ScrollerFrame()->height(), 264);
  // Every row is still blank, so no condition comes out.
  EXPECT_EQ(frame.GetSubtrackWhereClause(), QString());
}

// Takes one playlist through its whole life: written by the dialogs, checked as XML and as SQL,
// reopened and saved unchanged. Then come a file with a limiter kind the dialog cannot display and
// a cancelled save.
TEST_F(QueryEditor, WritesAndEditsASmartPlaylist)
{
  const QString folder = L2Global()->GetSmartPlaylistsTemplateFolder();
  ASSERT_TRUE(QFileInfo(folder).isDir());
  const QString file = folder + QStringLiteral("Jazz & Blues.xml");
  // Removes what an earlier run may have left, so that the later existence check proves this run
  // wrote the file.
  QFile::remove(file);

  // Queued now, run when NewSmartPlaylist below opens the dialog and blocks in it.
  whenShown<TQueryBuilderDialogForm>([](TQueryBuilderDialogForm &dialog) {
    TQueryBuilderFrame &frame = *dialog.QueryBuilderFrame();
    TQueryController &controller = frame.Controller();
    EXPECT_EQ(dialog.TopHeaderPanel()->Title(), QStringLiteral("Query Editor"));
    EXPECT_TRUE(frame.LimiterPanel()->isVisible());
    // The three rows used here exist without a click on an add button. The third ends up blank
    // again and is not saved: the reopened playlist has two rows.
    TQueryPanel &first = *controller.Row(0);
    choose(first, "tblDetail.artist", 0);
    first.TextValueEdit()->setText(QStringLiteral("Miles"));
    TQueryPanel &second = *controller.Row(1);
    choose(second, "tblDetail.rating", 2);
    // Entry 8 of the rating box turns into the value 204 in the condition checked further down.
    second.RatingValueBox(1)->setCurrentIndex(8);
    EXPECT_TRUE(first.RowOperatorBox()->isVisible());
    EXPECT_EQ(first.GetOperator(), QStringLiteral("AND"));
    frame.LimitToCheckBox()->setChecked(true);
    frame.LimitSpinEdit()->SetValue(25);
    EXPECT_EQ(frame.LimitOperatorComboBox()->currentText(), QStringLiteral("Songs"));
    // The index of this box is stored as it is: 13 here is select-by="13" in the file and the
    // third member of the limiter read back.
    frame.LimiterSelectedByComboBox()->setCurrentIndex(13);
    shot(dialog, QStringLiteral("query-editor"));

    // An unbalanced parenthesis blocks OK until it is mended.
    controller.Row(2)->FieldBox()->setCurrentIndex(catalogueIndex("("));
    EXPECT_FALSE(dialog.OKButton()->isEnabled());
    EXPECT_TRUE(frame.QueryErrorLabel()->isVisible());
    shot(dialog, QStringLiteral("query-editor-error"));
    // The blank entry takes the parenthesis out of the query, and OK must come back without any
    // other action.
    controller.Row(2)->FieldBox()->setCurrentIndex(0);
    EXPECT_TRUE(dialog.OKButton()->isEnabled());

    // Has to be queued before the click on OK, because that click opens the save dialog and
    // returns only once it is closed.
    whenShown<TSaveWizardTemplateDialogForm>([](TSaveWizardTemplateDialogForm &save) {
      EXPECT_FALSE(save.OKButton()->isEnabled());
      // The description also gives the file its name, here "Jazz & Blues.xml". OK is disabled
      // until there is one.
      save.DescriptionEdit()->setText(QStringLiteral("Jazz & Blues"));
      shot(save, QStringLiteral("query-editor-save"));
      save.OKButton()->click();
    });
    dialog.OKButton()->click();
  });
  EXPECT_TRUE(TQueryBuilderDialogForm::NewSmartPlaylist(folder));
  ASSERT_TRUE(QFileInfo::exists(file));
  // The ampersand in the name must be escaped in the XML, and xmllint fails on a bare one. The
  // program has to be installed where the test runs.
  EXPECT_EQ(lumora::test::RunProgram(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file}), 0);
  QStringList list;
  GetSmartPlaylistManager().ListSmartPlaylists(folder, list);
  EXPECT_TRUE(list.contains(file));

  QString sub, track;
  TQueryLimiter limiter;
  {
    // The inner block limits the dialect to this one call; the results are declared outside so
    // that they outlive it.
    const TQueryDialectScope sqlite{TQueryDialect()};
    TSmartPlaylistManager::GetWhereClauses(file, sub, track, limiter);
  }
  EXPECT_EQ(track, QStringLiteral("(tblDetail.artist LIKE '%Miles%' ESCAPE '!') AND(tblDetail.rating >= 204) "));
  // Kind 1 is the "Songs" entry, followed by the limit 25, the order 13 and the flag that the
  // limiter is used.
  EXPECT_EQ(limiter, (TQueryLimiter{1, 25, 13, true}));
  TQueryCollection collection(TAdoEngine::SQLite);
  // Tracks 1 and 3 reach a rating of 204, but only track 1 has "Miles" in its artist, so it alone
  // is left.
  EXPECT_EQ(collection.Select(track), QList<int>({1}));

  const QByteArray written = lumora::test::ReadFile(file);
  whenShown<TQueryBuilderDialogForm>([](TQueryBuilderDialogForm &dialog) {
    TQueryBuilderFrame &frame = *dialog.QueryBuilderFrame();
    EXPECT_EQ(frame.Controller().RowCount(), 2);
    EXPECT_EQ(frame.Controller().Row(0)->TextValueEdit()->text(), QStringLiteral("Miles"));
    EXPECT_EQ(frame.Controller().Row(1)->RatingValueBox(1)->currentIndex(), 8);
    EXPECT_TRUE(frame.LimitToCheckBox()->isChecked());
    EXPECT_EQ(frame.LimitSpinEdit()->Value(), 25);
    EXPECT_EQ(frame.LimiterSelectedByComboBox()->currentIndex(), 13);
    EXPECT_EQ(dialog.TopHeaderPanel()->ExtraCaption(), QStringLiteral("Edit the smart playlist Jazz & Blues"));
    shot(dialog, QStringLiteral("query-editor-edit"));
    dialog.OKButton()->click();
  });
  EXPECT_TRUE(TQueryBuilderDialogForm::EditSmartPlaylist(file));
  // Confirming an edit without a change must reproduce the file byte for byte.
  EXPECT_EQ(lumora::test::ReadFile(file), written);

  // A limiter kind the controls cannot show survives an edit.
  const QString existing = folder + QStringLiteral("Existing.xml");
  // If the written text did not contain the limiter in this form, the replacement would change
  // nothing and the check for type 2 below would fail.
  lumora::test::WriteFile(existing, QByteArray(written).replace("<limiter type=\"1\"", "<limiter type=\"2\""));
  whenShown<TQueryBuilderDialogForm>([](TQueryBuilderDialogForm &dialog) { dialog.OKButton()->click(); });
  EXPECT_TRUE(TQueryBuilderDialogForm::EditSmartPlaylist(existing));
  EXPECT_TRUE(
      lumora::test::ReadFile(existing).contains("<limiter type=\"2\" value=\"25\" select-by=\"13\" use=\"1\"/>"));

  // Cancelling the save dialog of a new smart playlist writes nothing.
  const QStringList before = QDir(folder).entryList(QDir::Files);
  whenShown<TQueryBuilderDialogForm>([](TQueryBuilderDialogForm &dialog) {
    // Operator 6 needs no value, so the query is complete and OK leads on to the save dialog.
    choose(*dialog.QueryBuilderFrame()->Controller().Row(0), "tblDetail.genre", 6);
    whenShown<TSaveWizardTemplateDialogForm>([](TSaveWizardTemplateDialogForm &save) { save.reject(); });
    dialog.OKButton()->click();
  });
  EXPECT_FALSE(TQueryBuilderDialogForm::NewSmartPlaylist(folder));
  // Compares file names, so this shows that no file was added or removed.
  EXPECT_EQ(QDir(folder).entryList(QDir::Files), before);
}

TEST_F(QueryEditor, TemplateLoadDialogListsTheKindsTemplates)
{
  const QString folder = lumora::test::MakeTempDir(QStringLiteral("load-dialog"));
  lumora::test::WriteFile(folder + QStringLiteral("/a.xml"),
                          "<template id=\"#Lumora2_dbq\" description=\"Loud &amp; Fast\" version=\"1\"/>");
  // Without a description the template is listed under its file name, as the second caption below
  // shows.
  lumora::test::WriteFile(folder + QStringLiteral("/b.xml"), "<template id=\"#Lumora2_dbq\" version=\"1\"/>");
  QStringList captions, files;
  TSaveWizardTemplateDialogForm::GetTemplateList(wtkQuery, captions, files, folder);
  EXPECT_EQ(captions, QStringList({QStringLiteral("Loud & Fast"), QStringLiteral("b.xml")}));
  whenShown<TSaveWizardTemplateDialogForm>([](TSaveWizardTemplateDialogForm &load) {
    EXPECT_FALSE(load.OKButton()->isEnabled());
    // OK has no effect until a template is selected, so the selection must come before the click;
    // it also fills in the description, with the entity already decoded.
    load.TemplatesListView()->setCurrentItem(load.TemplatesListView()->topLevelItem(0));
    EXPECT_EQ(load.DescriptionEdit()->text(), QStringLiteral("Loud & Fast"));
    shot(load, QStringLiteral("template-load"));
    load.OKButton()->click();
  });
  QString file, description;
  EXPECT_EQ(TSaveWizardTemplateDialogForm::ExecuteLoad(wtkQuery, file, folder, description), 1);
  // The load returns the full path of the template, not just its caption or file name.
  EXPECT_EQ(file, folder + QStringLiteral("/a.xml"));
  EXPECT_EQ(description, QStringLiteral("Loud & Fast"));
}

TEST_F(QueryEditor, PropertiesAndTagExaminerShowTheFile)
{
  const QString file = lumora::test::MakeTempDir(QStringLiteral("examine")) + QStringLiteral("/tone.mp3");
  // Makes a tagged file of 0.3 seconds, which needs ffmpeg. A failure stops the test here, since
  // both forms need the file.
  ASSERT_EQ(
      lumora::test::RunProgram(QStringLiteral("ffmpeg"),
                               {QStringLiteral("-v"), QStringLiteral("quiet"), QStringLiteral("-f"),
                                QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=duration=0.3"),
                                QStringLiteral("-metadata"), QStringLiteral("artist=Miles Davis"),
                                QStringLiteral("-metadata"), QStringLiteral("title=So What"), file}),
      0);
  // Both forms are opened with show(), which does not block, so they can be checked directly
  // without whenShown.
  TFilePropertiesForm properties(file);
  properties.show();
  EXPECT_EQ(properties.findChild<QLineEdit *>(QStringLiteral("FilenameEdit"))->text(), QStringLiteral("tone.mp3"));
  shot(properties, QStringLiteral("file-properties"));

  TTagExaminerForm examiner(file, QString());
  examiner.show();
  const QStringList groups = examiner.TagExaminerFrame1()->GroupCaptions();
  // Stops the test if the count is wrong, because the second group is accessed by index next. TPE1
  // is the ID3v2 frame that holds the artist.
  ASSERT_EQ(groups.size(), 2);
  EXPECT_TRUE(examiner.TagExaminerFrame1()->GroupRows(groups.at(1)).contains(QStringLiteral("TPE1 | Miles Davis | ")));
  shot(examiner, QStringLiteral("tag-examiner"));
}

TEST_F(QueryEditor, ActiveQueryRunsOnlyWhenItHasACondition)
{
  // The first half needs the active query to be absent, whatever an earlier run left.
  QFile::remove(L2Global()->GetActiveQueryFile());
  // The starting values tell cleared results from untouched ones: both conditions must be emptied,
  // while the text and the limiter stay as they were.
  QString condition = QStringLiteral("old"), sub = QStringLiteral("old"), text = QStringLiteral("kept");
  TQueryLimiter limiter{1, 2, 3, true};
  EXPECT_FALSE(TQueryBuilderDialogForm::RunActiveQuery(condition, sub, true, limiter, text));
  EXPECT_EQ(condition, QString());
  EXPECT_EQ(sub, QString());
  EXPECT_EQ(text, QStringLiteral("kept"));
  EXPECT_EQ(limiter, (TQueryLimiter{1, 2, 3, true}));
  EXPECT_FALSE(QFileInfo::exists(L2Global()->GetActiveQueryFile()));

  TQueryController saved;
  saved.AddField(std::make_unique<TTextQueryField>());
  // The controller owns the field once it is added, so the pointer is fetched back from its list
  // and is good only while saved lives.
  auto *genre = static_cast<TTextQueryField *>(saved.Fields().back().get());
  genre->FieldName = QStringLiteral("tblDetail.genre");
  genre->Value = QStringLiteral("Jazz");
  saved.SaveToFile(L2Global()->GetActiveQueryFile(), QStringLiteral("Search"), false, {});
  // The operator was left at its default, which comes out as "contains" both in the condition and
  // in the readable text.
  EXPECT_TRUE(TQueryBuilderDialogForm::RunActiveQuery(condition, sub, true, limiter, text));
  EXPECT_EQ(condition, QStringLiteral("(tblDetail.genre LIKE '%Jazz%' ESCAPE '!') "));
  EXPECT_EQ(text, QStringLiteral("Genre contains \"Jazz\""));
}
