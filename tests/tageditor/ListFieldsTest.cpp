/*
 * Drives the user text list and the comment list the way a user would, through keys, clicks and
 * the modal edit dialogs, then reads the rows back from the tree. The fixture loads the native
 * translation before each test and has helpers to select rows and read a column. A modal dialog
 * holds up the call that opens it, so the tests register an OnModal handler first and trigger the
 * dialog afterwards.
 */
#include "tageditor/fields/VXACommentUnit.h"
#include "tageditor/fields/VXATXXXListUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"

#include "FieldTestSupport.h"
#include "TestEnvironment.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

using lumora::test::Key;
using lumora::test::OnModal;

namespace {

class ListFieldsTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    TLumoraTranslationEngine::GetInstance().LoadTranslation(
        lumora::test::SourceDir() + QStringLiteral("/resources/languages/native.xml"), {});
  }
  static void Select(TVXAListControl &List, std::initializer_list<int> Rows)
  {
    // An empty Rows only clears the selection and leaves the current item where it was.
    List.Tree()->clearSelection();
    for (const int row : Rows) {
      // NoUpdate moves the current item without touching the selection. The default command could
      // drop the rows selected in earlier passes.
      List.Tree()->setCurrentItem(List.Tree()->topLevelItem(row), 0, QItemSelectionModel::NoUpdate);
      List.Tree()->topLevelItem(row)->setSelected(true);
    }
  }
  static QStringList Column(const TVXAListControl &List, int Column)
  {
    QStringList texts;
    for (int i = 0; i < List.RowCount(); ++i)
      texts << List.Tree()->topLevelItem(i)->text(Column);
    return texts;
  }
};

} // namespace

TEST_F(ListFieldsTest, UserTextsCountEditsOfDescriptionAndText)
{
  TVXATXXXList list;
  list.SetcEnabled(true);
  list.AddItem(QStringLiteral("MOOD"), QStringLiteral("calm"));
  // The same pair again adds no row, while the same description with another text gets a row of
  // its own.
  list.AddItem(QStringLiteral("MOOD"), QStringLiteral("calm"));
  EXPECT_EQ(list.RowCount(), 1);
  list.AddItem(QStringLiteral("MOOD"), QStringLiteral("dark"));
  EXPECT_EQ(list.RowCount(), 2);
  // The rows so far become the unchanged state, so State is false although items were added.
  list.MarkLoaded();
  EXPECT_FALSE(list.State());

  bool seen = false;
  OnModal<TTXXXEditForm>(
      [](TTXXXEditForm &Form) {
        Form.DescriptionEdit()->setText(QStringLiteral("TEMPO"));
        Form.ContentEdit()->setText(QStringLiteral("slow"));
        EXPECT_TRUE(Form.grab().save(lumora::test::BinaryDir() + "/tageditor-txxx-edit.png"));
        Form.OKButton()->click();
      },
      &seen);
  Key(list.Tree(), Qt::Key_Insert);
  ASSERT_TRUE(seen);
  EXPECT_EQ(Column(list, 0), QStringList({"MOOD", "MOOD", "TEMPO"}));
  EXPECT_TRUE(list.State());
  // A changed list shows this pale green.
  EXPECT_EQ(FieldEditorColor(list.Tree()), QColor(239, 255, 239));
  Select(list, {2});
  // Deleting the added row brings back the loaded content and State returns to false, so it
  // follows the content and does not stay set after the first edit.
  Key(list.Tree(), Qt::Key_Delete);
  EXPECT_EQ(list.RowCount(), 2);
  EXPECT_FALSE(list.State());

  // Only the description changes.
  Select(list, {1});
  OnModal<TTXXXEditForm>([](TTXXXEditForm &Form) {
    EXPECT_EQ(Form.ContentEdit()->text(), QStringLiteral("dark"));
    Form.DescriptionEdit()->setText(QStringLiteral("MOOD2"));
    Form.OKButton()->click();
  });
  // Column 1 reads calm, dark before and after, so State can only turn true because of the new
  // description.
  list.Edit();
  EXPECT_EQ(Column(list, 1), QStringList({"calm", "dark"}));
  EXPECT_TRUE(list.State());

  // A locked list ignores Clear and takes the clInfoBk colour. The same call empties it once
  // unlocked.
  list.SetLocked(true);
  list.Clear();
  EXPECT_EQ(list.RowCount(), 2);
  EXPECT_EQ(FieldEditorColor(list.Tree()), ToQColor(clInfoBk));
  list.SetLocked(false);
  list.Clear();
  EXPECT_EQ(list.RowCount(), 0);
}

TEST_F(ListFieldsTest, CommentDialogRefusesADescriptionAnotherCommentUses)
{
  TVXAComment list;
  list.SetcEnabled(true);
  list.AddComment(QStringLiteral("Note"), QStringLiteral("first"));
  list.AddComment(QStringLiteral("Other"), QStringLiteral("second\r\nand more"));
  list.MarkLoaded();
  // A text of several lines shows its first line with (...) appended.
  EXPECT_EQ(Column(list, 1), QStringList({"first", "second(...)"}));
  EXPECT_EQ(list.Tree()->headerItem()->text(0), QStringLiteral("Description"));

  bool seen = false;
  OnModal<TCOMMEditForm>(
      [](TCOMMEditForm &Form) {
        Form.ContentMemo()->setPlainText(QStringLiteral("  third \n"));
        // NOTE clashes with the existing Note, so the comparison ignores case.
        Form.DescriptionEdit()->setText(QStringLiteral("NOTE"));
        // isVisibleTo leaves out whether the dialog itself is on screen.
        EXPECT_TRUE(Form.WarningLabel()->isVisibleTo(&Form));
        EXPECT_FALSE(Form.OKButton()->isEnabled());
        Form.show();
        EXPECT_TRUE(Form.grab().save(lumora::test::BinaryDir() + "/tageditor-comment-edit.png"));
        Form.DescriptionEdit()->setText(QStringLiteral("Fresh"));
        EXPECT_FALSE(Form.WarningLabel()->isVisibleTo(&Form));
        EXPECT_TRUE(Form.OKButton()->isEnabled());
        Form.OKButton()->click();
      },
      &seen);
  Select(list, {});
  list.Add();
  ASSERT_TRUE(seen);
  EXPECT_EQ(Column(list, 0), QStringList({"Note", "Other", "Fresh"}));
  // First and two Next calls reach row 2, the new comment. Its text has lost the spaces and line
  // break typed into the memo.
  list.First();
  list.Next();
  list.Next();
  EXPECT_EQ(list.CurrentText(), QStringLiteral("third"));
  EXPECT_TRUE(list.State());

  // The edited row is selected, so its own description is not a clash.
  Select(list, {0});
  OnModal<TCOMMEditForm>([](TCOMMEditForm &Form) {
    EXPECT_EQ(Form.DescriptionEdit()->text(), QStringLiteral("Note"));
    EXPECT_FALSE(Form.WarningLabel()->isVisibleTo(&Form));
    EXPECT_TRUE(Form.OKButton()->isEnabled());
    // Text made of spaces alone counts as empty and disables OK.
    Form.ContentMemo()->setPlainText(QStringLiteral("   "));
    EXPECT_FALSE(Form.OKButton()->isEnabled());
    Form.CancelButton()->click();
  });
  list.Edit();
  EXPECT_EQ(Column(list, 1).first(), QStringLiteral("first"));
}

TEST_F(ListFieldsTest, CommentListAddsOnlyWhereTheFileTakesComments)
{
  TVXAComment list;
  list.SetcEnabled(true);
  list.resize(300, 200);
  list.show();
  list.AddComment(QStringLiteral("Only"), QStringLiteral("one"));
  list.SetAllowAdd(false);
  Select(list, {});
  // Starts true, so the later EXPECT_FALSE holds only if OnModal resets the flag when the handler
  // is registered.
  bool seen = true;
  // Rejects a dialog that opens after all, so that the test fails instead of hanging.
  OnModal<QDialog>([](QDialog &Dialog) { Dialog.reject(); }, &seen);
  Key(list.Tree(), Qt::Key_Insert);
  // With a single row at the top, this point lies in the empty area below it.
  lumora::test::DoubleClick(list.Tree()->viewport(), QPoint(10, 150));
  lumora::test::Wait(10);
  EXPECT_FALSE(seen);
  EXPECT_EQ(list.RowCount(), 1);

  // SetAllowAdd(false) blocks the key and the double click, but AddComment called from code still
  // adds rows.
  list.AddComment(QStringLiteral("B"), QStringLiteral("b"));
  list.AddComment(QStringLiteral("C"), QStringLiteral("c"));
  QHeaderView *header = list.Tree()->header();
  const QPoint textHeader(header->sectionViewportPosition(1) + 10, header->height() / 2);
  lumora::test::Click(header->viewport(), textHeader);
  EXPECT_EQ(Column(list, 1), QStringList({"b", "c", "one"}));
  // The first click sorted the texts upwards; a second one on the same header reverses the order.
  lumora::test::Click(header->viewport(), textHeader);
  EXPECT_EQ(Column(list, 1), QStringList({"one", "c", "b"}));
}
