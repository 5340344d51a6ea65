/*
 * Drives the queue's column manager and the naming dialogs through real Qt widgets, without a
 * user. The column tests go in a circle: XML file to manager, manager to a tree's header, header
 * or dialog back to the file, where a second manager reads the result. Header section 0 holds "#",
 * which is not stored, so stored column n starts out at section n + 1. The dialog tests type names
 * and check the OK button together with the warning label.
 */
#include "playlists/ActivePlaylistColumnManagerUnit.h"
#include "playlists/PlaylistNameDialogsUnit.h"

#include "TestEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTimer>
#include <QTreeWidget>

#include "ui/trees/VXADragTree.h"
#include "ui/controls/VXASpinEx.h"

#include <gtest/gtest.h>

namespace QueueColumnsAndNameDialogsTest_cpp {

using lumora::test::ReadFile;
using lumora::test::WriteFile;

namespace {

// The folder takes the name of the running test, so this works only inside a test: elsewhere
// current_test_info() gives null.
QString TempFile(const QString &Name)
{
  return QDir(lumora::test::MakeTempDir(
                  QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name())))
      .filePath(Name);
}

void Screenshot(QWidget &Window, const QString &Name)
{
  Window.show();
  QCoreApplication::processEvents();
  const QString folder = lumora::test::BinaryDir() + QStringLiteral("/screenshots");
  QDir().mkpath(folder);
  EXPECT_TRUE(Window.grab().save(folder + QLatin1Char('/') + Name));
}

// Walks the visual positions, so a dragged section is listed where the user sees it. Shown picks
// the visible sections when true and the hidden ones when false.
QStringList HeaderTexts(const QTreeWidget &Tree, bool Shown)
{
  QStringList texts;
  for (int visual = 0; visual < Tree.header()->count(); ++visual) {
    const int logical = Tree.header()->logicalIndex(visual);
    if (Tree.header()->isSectionHidden(logical) != Shown)
      texts << Tree.headerItem()->text(logical);
  }
  return texts;
}

TEST(QueueColumnsTest, WithoutAFileTheDefaultsAreWrittenAndShown)
{
  const QString file = TempFile(QStringLiteral("apcolumns.xml"));
  QTreeWidget tree;
  TActivePlaylistColumnManager().LoadOrCreate(file, &tree);
  EXPECT_TRUE(QFile::exists(file));
  EXPECT_EQ(lumora::test::RunProgram(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file}), 0);
  EXPECT_EQ(HeaderTexts(tree, true), QStringList({"#", "Artist", "Title", "Rating", "Length", "Album", "Genre"}));
  EXPECT_EQ(HeaderTexts(tree, false), QStringList({"Filename", "BPM"}));
  EXPECT_EQ(tree.header()->sectionSize(1), 136);
  EXPECT_EQ(tree.header()->sectionResizeMode(3), QHeaderView::Fixed); // Rating
  EXPECT_EQ(tree.header()->sectionResizeMode(2), QHeaderView::Interactive);
}

TEST(QueueColumnsTest, AttributesReadAsWrittenByHand)
{
  const QString file = TempFile(QStringLiteral("apcolumns.xml"));
  WriteFile(file, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><xmldata id=\"Lumora Active Playlist Columns\">\r\n"
                  "<columns>\r\n"
                  "<column name=\"RATING\" id=\"2\" width=\"80\" visible=\"-1\"/>\r\n"
                  "<column name=\"One\" id=\"0\" width=\"x\" visible=\"1\"/>\r\n"
                  "<whatever name=\"Two\" id=\"y\"/>\r\n"
                  "</columns></xmldata>\r\n");
  TActivePlaylistColumnManager columns;
  QTreeWidget tree;
  columns.LoadFromFile(file, &tree);
  ASSERT_EQ(columns.GetCount(), 3);
  EXPECT_TRUE(columns.GetColumn(0).Visible);
  EXPECT_FALSE(columns.GetColumn(1).Visible) << "only -1 shows a column";
  // A width that is no number reads as -1, a missing one as 0. The last element counts as a column
  // although its tag is not "column".
  EXPECT_EQ(columns.GetColumn(1).Width, -1);
  EXPECT_FALSE(columns.GetColumn(2).Visible);
  EXPECT_EQ(columns.GetColumn(2).Width, 0);
  EXPECT_EQ(columns.GetColumn(2).Id, -1);
  // Rating is Fixed here at section 1 and in the defaults at section 3, so the mode follows the
  // column and not its position.
  EXPECT_EQ(tree.header()->sectionResizeMode(1), QHeaderView::Fixed);
  EXPECT_EQ(tree.header()->sectionResizeMode(2), QHeaderView::Interactive);

  // A file that cannot be parsed empties the manager and the header instead of leaving the three
  // earlier columns in place.
  WriteFile(file, "not xml");
  columns.LoadFromFile(file, &tree);
  EXPECT_EQ(columns.GetCount(), 0);
  EXPECT_EQ(HeaderTexts(tree, true), QStringList({"#"}));
}

TEST(QueueColumnsTest, SavingFromTheHeaderKeepsTheUsersOrder)
{
  const QString file = TempFile(QStringLiteral("apcolumns.xml"));
  TActivePlaylistColumnManager defaults;
  defaults.AddColumn(QStringLiteral("Title"), 100, 1, true);
  defaults.AddColumn(QStringLiteral("Rock & Roll"), 90, 5, true);
  defaults.AddColumn(QStringLiteral("Genre"), 60, 6, false);
  defaults.SaveToFile(file);
  QTreeWidget tree;
  TActivePlaylistColumnManager columns;
  columns.LoadFromFile(file, &tree);
  // moveSection takes visual positions but resizeSection a logical index. After the move the order
  // is #, Rock & Roll, Title, Genre, and index 1 still means Title, which therefore gets the 120.
  tree.header()->moveSection(2, 1); // the album column dragged before the title
  tree.header()->resizeSection(1, 120);
  columns.SaveToFile(file, &tree);
  const QByteArray saved = ReadFile(file);
  EXPECT_FALSE(saved.contains("name=\"#\""));
  EXPECT_LT(saved.indexOf("Rock &amp; Roll"), saved.indexOf("name=\"Title\""));
  EXPECT_TRUE(saved.contains("<column name=\"Title\" id=\"1\" width=\"120\" visible=\"-1\"/>"));
  // Genre is hidden, and a header gives size 0 for a hidden section, so the 60 must come from the
  // loaded column.
  EXPECT_TRUE(saved.contains("<column name=\"Genre\" id=\"6\" width=\"60\" visible=\"0\"/>"));
  TActivePlaylistColumnManager back;
  back.LoadFromFile(file);
  ASSERT_EQ(back.GetCount(), 3);
  EXPECT_EQ(back.GetColumn(0).Name, QStringLiteral("Rock & Roll"));
}

TEST(QueueColumnsTest, SelectColumnsMovesChecksAndWritesTheTreeOrder)
{
  const QString file = TempFile(QStringLiteral("apcolumns.xml"));
  TActivePlaylistColumnManager().CreateDefaultFile(file);
  TSelectAPColumnsForm dialog(file);
  TVXADragTree &tree = *dialog.Tree();
  auto *model = qobject_cast<QStandardItemModel *>(tree.model());
  ASSERT_EQ(model->rowCount(), 8);
  EXPECT_FALSE(dialog.WidthEdit()->ControlEnabled());
  const int last = model->rowCount() - 1;
  tree.selectionModel()->select(model->index(last, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  EXPECT_FALSE(dialog.MoveDownAction()->isEnabled());
  EXPECT_TRUE(dialog.MoveUpAction()->isEnabled());
  EXPECT_EQ(dialog.WidthEdit()->Value(), 43); // BPM
  // The selection follows the moved row, so the width set next goes to BPM in its new row 6.
  dialog.MoveUpAction()->trigger();           // BPM before Filename
  dialog.WidthEdit()->SetValue(50);
  emit dialog.WidthEdit()->Change();
  tree.selectionModel()->select(model->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  EXPECT_FALSE(dialog.MoveUpAction()->isEnabled());
  // This takes away the check marks, not just the highlight: Artist is visible by default, yet
  // after saving only the row checked by hand is.
  dialog.ClearSelectionAction()->trigger();
  model->item(1, 0)->setCheckState(Qt::Checked);
  Screenshot(dialog, QStringLiteral("select-columns.png"));
  dialog.SaveToFile(file);

  TActivePlaylistColumnManager saved;
  saved.LoadFromFile(file);
  ASSERT_EQ(saved.GetCount(), 8);
  EXPECT_EQ(saved.GetColumn(6).Name, QStringLiteral("BPM"));
  EXPECT_EQ(saved.GetColumn(6).Width, 50);
  EXPECT_EQ(saved.GetColumn(7).Name, QStringLiteral("Filename"));
  for (int i = 0; i < saved.GetCount(); ++i)
    EXPECT_EQ(saved.GetColumn(i).Visible, i == 1) << i;
}

TEST(PlaylistNameDialogTest, OwnNameStaysAllowedOthersAndBlanksDoNot)
{
  const QString names = QStringLiteral("Party\r\nChill\r\n");
  const struct
  {
    bool Editing;
    const char *Typed;
    // Warning means that the name is taken. A blank name also disables OK but brings no warning.
    bool Ok, Warning;
  } cases[] = {
      {true, "Party", true, false}, // its own name, unchanged
      {true, "PARTY", false, true}, // its own name in other letters is another playlist's
      {true, "chill", false, true},  {true, "   ", false, false}, {true, "Fresh", true, false},
      {false, "Party", false, true}, {false, "", false, false},   {false, "Fresh", true, false},
  };
  for (const auto &c : cases) {
    TNewPlaylistDialogBaseForm dialog(names, QStringLiteral("Party"), QStringLiteral("loud"), c.Editing);
    dialog.NameComboBox()->setEditText(QString::fromLatin1(c.Typed));
    EXPECT_EQ(dialog.OkButton()->isEnabled(), c.Ok) << c.Editing << " '" << c.Typed << "'";
    // The dialogs of this loop are not shown, so isVisible() would be false either way; isHidden()
    // reports the label's own flag.
    EXPECT_EQ(!dialog.WarningLabel()->isHidden(), c.Warning) << c.Editing << " '" << c.Typed << "'";
  }
  TNewPlaylistDialogBaseForm dialog(names, QStringLiteral("Party"), QStringLiteral("loud"), false);
  EXPECT_EQ(dialog.NameComboBox()->count(), 2);
  Screenshot(dialog, QStringLiteral("create-new-playlist.png"));
}

TEST(QueryFolderFormTest, RenamingStartsWarnedAndCancelGivesNoName)
{
  TQueryFolderForm form;
  // The starting name is itself among the taken names, and unlike the playlist dialog with Editing
  // set, this form does not exempt it.
  form.Setup(QStringLiteral("Folder"), QStringLiteral("Name:"), QStringLiteral("Rock"),
             QStringLiteral("That folder exists."), QStringLiteral("Rock\r\nJazz"));
  EXPECT_FALSE(form.WarningLabel()->isHidden());
  EXPECT_EQ(form.WarningLabel()->text(), QStringLiteral("That folder exists."));
  EXPECT_FALSE(form.OkButton()->isEnabled());
  form.NameEdit()->setText(QStringLiteral("  "));
  EXPECT_FALSE(form.OkButton()->isEnabled());
  form.NameEdit()->setText(QStringLiteral(" Blues "));
  EXPECT_TRUE(form.OkButton()->isEnabled());
  EXPECT_TRUE(form.WarningLabel()->isHidden());
  form.NameEdit()->setText(QStringLiteral("Rock"));
  Screenshot(form, QStringLiteral("query-folder.png"));

  QString name = QStringLiteral("Rock");
  // Execute blocks in the dialog's own event loop. A zero timer set beforehand fires inside that
  // loop, where the open form can be found as the active modal widget.
  QTimer::singleShot(0, [] {
    if (QWidget *open = QApplication::activeModalWidget())
      static_cast<QDialog *>(open)->reject();
  });
  EXPECT_FALSE(TQueryFolderForm::Execute(QStringLiteral("Folder"), QStringLiteral("Name:"), name, QString(),
                                         QStringLiteral("Rock")));
  // Cancelling empties the name even though it came in as Rock, so a caller who still needs the
  // old name has to keep a copy.
  EXPECT_TRUE(name.isEmpty());

  name = QStringLiteral("Rock");
  QTimer::singleShot(0, [] {
    auto *open = qobject_cast<TQueryFolderForm *>(QApplication::activeModalWidget());
    ASSERT_TRUE(open);
    open->NameEdit()->setText(QStringLiteral(" Soul "));
    open->OkButton()->click();
  });
  EXPECT_TRUE(TQueryFolderForm::Execute(QStringLiteral("Folder"), QStringLiteral("Name:"), name, QString(),
                                        QStringLiteral("Rock")));
  // Spaces around the name are kept in the result, though a text made of spaces alone is refused.
  EXPECT_EQ(name, QStringLiteral(" Soul "));
}

} // namespace

} // namespace QueueColumnsAndNameDialogsTest_cpp
