/*
 * Exercises the dialog that edits role and name pairs kept as one text with line breaks between
 * the entries: converting the text, editing cells by keyboard, pasting, loading a file and running
 * modally. The fixture extends the content tables fixture, gives each test a fresh visible form
 * and wraps its grid and in-place combo box. A typical cell edit calls Focus, sends a key that
 * opens the editor and then calls Commit.
 */
#include "core/seams/CoreSeams.h"
#include "core/app/L2GlobalUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "platform/PlatformSeams.h"
#include "tageditor/fields/IPLMCLEditFormUnit.h"
#include "tageditor/fields/IPLVTEditorUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"

#include "ContentTablesFixture.h"
#include "FieldTestSupport.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using lumora::test::Key;
using lumora::test::OnModal;

namespace {

// Entries alternate between a role and the name that goes with it, so this makes two rows.
const QString kFourLines = QStringLiteral("Producer\r\nA. Smith\r\nEngineer\r\nB. Jones");

class PeopleEditorTest : public ContentTablesFixture
{
protected:
  void SetUp() override
  {
    ContentTablesFixture::SetUp();
    SetStandardDataModule(System.get());
    TLumoraTranslationEngine::GetInstance().LoadTranslation(
        lumora::test::SourceDir() + QStringLiteral("/resources/languages/native.xml"), {});
    Form = std::make_unique<TIPLMCLEditForm>(TIPLMCLEditForm::mdInvolvedPeople);
    Form->resize(540, 380);
    Form->show();
  }
  void TearDown() override
  {
    // The form goes before the base fixture is torn down, so it does not outlive the data module
    // that was set when it was created.
    Form.reset();
    ContentTablesFixture::TearDown();
  }
  QTreeWidget &Grid() { return *Form->VST(); }
  QStringList Cells(int Column)
  {
    QStringList cells;
    for (int i = 0; i < Grid().topLevelItemCount(); ++i)
      cells << Grid().topLevelItem(i)->text(Column);
    return cells;
  }
  void Focus(int Row, int Column)
  {
    Grid().clearSelection();
    Grid().setCurrentItem(Grid().topLevelItem(Row), Column);
  }
  // Null when no edit is open or when the edit control is not a combo box. Tests use the null to
  // check that the editor has closed.
  QComboBox *Editor()
  {
    return Form->EditLink() ? qobject_cast<QComboBox *>(Form->EditLink()->EditControl()) : nullptr;
  }
  // Types Text into the open editor and commits it with Enter under Modifiers.
  void Commit(const QString &Text, Qt::KeyboardModifiers Modifiers = Qt::NoModifier)
  {
    // A failed ASSERT leaves only this helper; the calling test carries on.
    ASSERT_NE(Editor(), nullptr);
    Editor()->setEditText(Text);
    Key(Editor()->lineEdit(), Qt::Key_Return, Modifiers);
    // Delivers the events still queued for the form, so that the checks after a commit see the
    // editor closed and the focus moved.
    QCoreApplication::sendPostedEvents(Form.get());
  }
  int FocusedRow() { return Grid().indexOfTopLevelItem(Grid().currentItem()); }

  std::unique_ptr<TIPLMCLEditForm> Form;
};

} // namespace

TEST_F(PeopleEditorTest, ListTextBecomesRowsAndComesBackTrimmed)
{
  // Entries pair up by position. A lone Producer gives no row, but a third entry after a full pair
  // gives a second row without a name.
  const struct
  {
    QString Text;
    int Rows;
  } cases[] = {{kFourLines, 2}, {QStringLiteral("Producer"), 0}, {QStringLiteral("Producer\r\nA. Smith\r\nMix"), 2}};
  for (const auto &c : cases) {
    TIPLMCLEditForm form(TIPLMCLEditForm::mdMusicianCredits);
    form.SetListText(c.Text);
    EXPECT_EQ(form.VST()->topLevelItemCount(), c.Rows) << c.Text.toStdString();
  }
  Form->SetListText(kFourLines);
  EXPECT_EQ(Form->GetListText(), kFourLines);
  EXPECT_TRUE(Form->OKButton()->isEnabled());

  TIPLMCLEditForm padded(TIPLMCLEditForm::mdInvolvedPeople);
  // The fourth entry is only spaces, so Guitar becomes a row with a blank name.
  padded.SetListText(QStringLiteral("  Mix \r\n C. Doe\r\nGuitar\r\n   "));
  ASSERT_EQ(padded.VST()->topLevelItemCount(), 2);
  QTreeWidgetItem *incomplete = padded.VST()->topLevelItem(1);
  // One incomplete row is enough to disable OK. It is tinted and carries image 188, while the
  // complete row has no image and returns -1.
  EXPECT_FALSE(padded.IsRowComplete(incomplete));
  EXPECT_EQ(incomplete->background(0).color(), QColor(255, 239, 239));
  EXPECT_EQ(padded.ImageIndexOf(incomplete), 188);
  EXPECT_FALSE(incomplete->icon(0).isNull());
  EXPECT_EQ(padded.ImageIndexOf(padded.VST()->topLevelItem(0)), -1);
  EXPECT_FALSE(padded.OKButton()->isEnabled());
  // The incomplete row is left out of the text and the padding around Mix and C. Doe is gone.
  EXPECT_EQ(padded.GetListText(), QStringLiteral("Mix\r\nC. Doe"));
  padded.resize(540, 300);
  padded.show();
  EXPECT_TRUE(padded.grab().save(lumora::test::BinaryDir() + "/tageditor-people-editor.png"));
}

TEST_F(PeopleEditorTest, KeysEditCellsAndMoveBetweenRows)
{
  // Three rows: a with b, c with d, e with f.
  Form->SetListText(QStringLiteral("a\r\nb\r\nc\r\nd\r\ne\r\nf"));
  Focus(1, 0);
  Key(&Grid(), Qt::Key_Return);
  // Plain Enter commits and moves down from row 1 to row 2. Further on, Shift moves up and Control
  // stays on the row.
  Commit(QStringLiteral("Mix"));
  EXPECT_EQ(Cells(0).at(1), QStringLiteral("Mix"));
  EXPECT_EQ(FocusedRow(), 2);
  EXPECT_EQ(TLumoraSession::GetSession()->ActiveEditControl(), nullptr);

  Key(&Grid(), Qt::Key_Return);
  Commit(QStringLiteral("Up"), Qt::ShiftModifier);
  EXPECT_EQ(FocusedRow(), 1);
  Key(&Grid(), Qt::Key_Return);
  Commit(QStringLiteral("Stay"), Qt::ControlModifier);
  EXPECT_EQ(FocusedRow(), 1);
  EXPECT_EQ(Cells(0), QStringList({"a", "Stay", "Up"}));
  Focus(2, 1);
  Key(&Grid(), Qt::Key_Return);
  // Row 2 is the last, so Enter has no row to move to and the focus stays.
  Commit(QStringLiteral("Last"));
  EXPECT_EQ(FocusedRow(), 2);

  // A typed letter opens the editor holding it, the caret after it; the clipboard keys belong to
  // the editor meanwhile.
  Focus(0, 1);
  // The letter replaces the old content b in the editor. Escape then discards it and the cell
  // still holds b.
  Key(&Grid(), Qt::Key_G);
  ASSERT_NE(Editor(), nullptr);
  EXPECT_EQ(Editor()->currentText(), QStringLiteral("g"));
  EXPECT_EQ(Editor()->lineEdit()->cursorPosition(), 1);
  EXPECT_TRUE(Form->PasteAction()->shortcut().isEmpty());
  EXPECT_EQ(TLumoraSession::GetSession()->ActiveEditControl(), Editor());
  Key(Editor()->lineEdit(), Qt::Key_Escape);
  QCoreApplication::sendPostedEvents(Form.get());
  EXPECT_EQ(Editor(), nullptr);
  EXPECT_EQ(Cells(1).at(0), QStringLiteral("b"));
  EXPECT_EQ(Form->PasteAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+V")));

  IPLClipboard::SetText(QStringLiteral("  Pasted "));
  Focus(0, 1);
  // Focus cleared the selection and made column 1 current, so the paste fills that column in the
  // three rows selected here, with the text trimmed.
  for (int row : {0, 1, 2})
    Grid().topLevelItem(row)->setSelected(true);
  Form->PasteAction()->trigger();
  EXPECT_EQ(Cells(1), QStringList({"Pasted", "Pasted", "Pasted"}));
}

TEST_F(PeopleEditorTest, LoadReadsOnlyCompletePairsAfterTheWarning)
{
  Form->SetListText(kFourLines);
  const QString file = Folder + QStringLiteral("people.txt");
  // Lines pair up as Producer with A. Smith, an empty role with B. Jones, and Engineer with
  // nothing. The blank line keeps its place; if it were skipped, B. Jones and Engineer would form
  // a second pair. Only the first pair is loaded.
  lumora::test::WriteFile(file, "Producer\nA. Smith\n\nB. Jones\nEngineer\n");
  Form->SetFileChooser([file] { return file; });
  // Answers are used in order: No leaves the two rows alone, Yes lets the second load replace
  // them.
  TScriptedMessageBoxService answers({mrNo, mrYes});
  InstallMessageBoxService(&answers);
  Form->LoadAction()->trigger();
  EXPECT_EQ(Grid().topLevelItemCount(), 2);
  Form->LoadAction()->trigger();
  // The service was installed by address and answers is a local, so it has to be removed before
  // the test returns.
  InstallMessageBoxService(nullptr);
  EXPECT_EQ(answers.Asked().value(1),
            QStringLiteral("Warning.\r\rAll your current data will be replaced.\rWould you like to continue?"));
  EXPECT_EQ(Cells(0), QStringList{"Producer"});
  EXPECT_EQ(Cells(1), QStringList{"A. Smith"});
}

TEST_F(PeopleEditorTest, CommittedCellsPassTheAutocorrectRules)
{
  CreateL2Global();
  // Upper-casing makes it plain that a committed cell went through the corrector, which also needs
  // the setting below switched on.
  InstallAutoCorrector([](const QString &Text, bool) { return Text.toUpper(); });
  L2Global()->Settings().SetUseCapitalizer(true);
  Form->SetListText(kFourLines);
  Focus(0, 1);
  Key(&Grid(), Qt::Key_Return);
  Commit(QStringLiteral("c. doe"));
  EXPECT_EQ(Cells(1).at(0), QStringLiteral("C. DOE"));
  // Undone here so that later tests run without the corrector and the global object.
  InstallAutoCorrector(nullptr);
  FreeL2Global();
}

TEST_F(PeopleEditorTest, OKRemembersRolesAndNamesCancelNothing)
{
  // 2 is the Cancel pass and 1 the OK pass. Cancel comes first because it expects both tables
  // empty, and OK fills them.
  for (const int answer : {2, 1}) {
    QString text = QStringLiteral("Mastering\r\nD. Roe\r\nMix\r\n ");
    OnModal<TIPLMCLEditForm>([answer](TIPLMCLEditForm &Dialog) {
      // Mix has a blank name and would keep OK disabled, and clicking a disabled button does
      // nothing. Deleting the item takes it out of the tree, and UpdateOKButton then works out the
      // button state again.
      if (answer == 1)
        qDeleteAll(QList<QTreeWidgetItem *>{Dialog.VST()->topLevelItem(1)});
      Dialog.UpdateOKButton();
      (answer == 1 ? Dialog.OKButton() : Dialog.CancelButton())->click();
    });
    EXPECT_EQ(TIPLMCLEditForm::ExecuteInvolvedPeople(text), answer);
    // Roles and names go to separate tables, and only on OK. The caller's text is also rewritten
    // only then; Cancel leaves it as passed, down to the trailing space.
    EXPECT_EQ(Sqlite(QStringLiteral("SELECT content FROM tblArtistFunctions")),
              answer == 1 ? QStringList{"Mastering"} : QStringList{});
    EXPECT_EQ(Sqlite(QStringLiteral("SELECT content FROM tblArtists")),
              answer == 1 ? QStringList{"D. Roe"} : QStringList{});
    EXPECT_EQ(text,
              answer == 1 ? QStringLiteral("Mastering\r\nD. Roe") : QStringLiteral("Mastering\r\nD. Roe\r\nMix\r\n "));
  }
}
