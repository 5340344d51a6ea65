// The small tag-tool dialogs offscreen: the beats-per-minute counter on an injected clock, the
// word properties of a replacement entry, and the multiple-artists grid with its in-place editor.

#include "database/management/MultipleArtistsUnit.h"
#include "tagtools/BPMCounterToolBaseFormUnit.h"
#include "tagtools/EditMultipleArtistsFormUnit.h"
#include "tagtools/WordPropsUnit.h"

#include "TestEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QKeyEvent>
#include <QTimer>

#include <gtest/gtest.h>

namespace TagToolDialogsTest_cpp {

using lumora::test::BinaryDir;

// A key press and release as the keyboard sends them.
void press(QWidget *To, int Key, const QString &Text = {})
{
  // sendEvent delivers at once and does not take ownership, so the events can live on the stack
  // and the effect can be checked on the next line.
  QKeyEvent down(QEvent::KeyPress, Key, Qt::NoModifier, Text);
  QApplication::sendEvent(To, &down);
  QKeyEvent up(QEvent::KeyRelease, Key, Qt::NoModifier, Text);
  QApplication::sendEvent(To, &up);
}

// Delivers only the loss of focus, which is enough to run what an edit does when left, without
// needing an active window.
void leave(QWidget *Edit)
{
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(Edit, &out);
}

// ---------------------------------------------------------------------------- BPM counter

TEST(BPMCounter, TheTextBeforeTheDecimalSeparatorHasThreeDigitsAtLeast)
{
  // The C locale fixes the decimal separator, and the expected texts are built from the same
  // default locale.
  QLocale::setDefault(QLocale::c());
  const QString sep = QLocale().decimalPoint();
  struct TCase
  {
    // "98.50" is cut at the separator to "98" and padded to "098". Empty input stays empty instead
    // of becoming "000", and "1234" without a separator is kept whole.
    QString Shown;
    QString Text;
  } cases[] = {
      {"120" + sep + "00", "120"}, {"98" + sep + "50", "098"}, {"7" + sep + "25", "007"}, {"", ""}, {"1234", "1234"}};
  for (const TCase &c : cases) {
    TBPMCounterToolBaseForm form;
    form.bpmEdit()->setText(c.Shown);
    EXPECT_EQ(form.GetBPMText(), c.Text) << c.Shown.toStdString();
  }
}

TEST(BPMCounter, FiveTapsOverTwoSecondsAre120AlsoBeforeAnyTimerTick)
{
  QLocale::setDefault(QLocale::c());
  // Milliseconds, read by the form through the captured reference. The start at 5000 shows that
  // only differences count, not the absolute time.
  qint64 clock = 5000;
  TBPMCounterToolBaseForm form;
  form.SetClock([&] { return clock; });
  form.show();
  EXPECT_FALSE(form.actStop()->isEnabled());
  // No tick of the 50 ms timer comes between the presses: each press reads the clock itself.
  for (qint64 at : {0, 500, 1000, 1500, 2000}) {
    clock = 5000 + at;
    form.actBeat()->trigger();
  }
  // Five taps enclose four intervals: 4 * 60000 / 2000 = 120. Dividing the number of taps instead
  // would give 150.
  EXPECT_EQ(form.bpmEdit()->text(), "120.00");
  EXPECT_EQ(form.beatsLabel()->text(), "5");
  EXPECT_TRUE(form.actStop()->isEnabled());
  EXPECT_FALSE(form.actClear()->isEnabled());
  EXPECT_TRUE(form.Timer()->isActive());
  // 61 seconds after the first tap. The tick is called directly, so the test does not wait for the
  // real timer.
  clock = 5000 + 61000;
  form.TimerTimer();
  EXPECT_EQ(form.timeLabel()->text(), "01:01");
  form.grab().save(BinaryDir() + "/tag-tools-bpm-counter.png");
  form.actStop()->trigger();
  EXPECT_FALSE(form.Timer()->isActive());
  EXPECT_EQ(form.GetBPMText(), "120") << "the tempo stays after Stop";
  // The next press starts a new count; a second press at the same moment counts nothing.
  form.actBeat()->trigger();
  form.actBeat()->trigger();
  EXPECT_EQ(form.beatsLabel()->text(), "1");
  clock += 1000;
  form.actBeat()->trigger();
  // Two taps one second apart make one interval: 60000 / 1000 = 60. Had the old count gone on, the
  // result would differ.
  EXPECT_EQ(form.bpmEdit()->text(), "60.00");
  // Stop has to come first: Clear is disabled while counting, and triggering a disabled action
  // does nothing.
  form.actStop()->trigger();
  form.actClear()->trigger();
  EXPECT_EQ(form.bpmEdit()->text(), "");
  EXPECT_EQ(form.timeLabel()->text(), "00:00");
}

TEST(BPMCounter, ClosingBeforeTheSecondTapGivesNoTempo)
{
  QString text = "unset";
  // Queued before Execute, because Execute blocks in its own event loop; the function runs inside
  // that loop and finds the form as the active modal widget.
  QTimer::singleShot(0, [] {
    auto *form = qobject_cast<TBPMCounterToolBaseForm *>(QApplication::activeModalWidget());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->focusWidget(), form->BeatButton());
    form->actBeat()->trigger();
    form->OKButton()->click();
  });
  EXPECT_EQ(TBPMCounterToolBaseForm::Execute(text), 1);
  // One tap has no interval to measure. The dialog is still accepted, and "unset" is replaced by
  // an empty text.
  EXPECT_EQ(text, "");
}

// ---------------------------------------------------------------------------- word properties

TEST(WordProperties, OKNeedsBothWordsAndTheWholeWordListKeepsWordsInLowerCase)
{
  TWordPropsToolBaseForm form;
  // The third argument is true for the filename-to-tag list and false for the whole-word list; it
  // decides about the word option and the lower case.
  form.Prepare("", "", false, true);
  form.show();
  EXPECT_FALSE(form.OKButton()->isEnabled());
  form.OriginalEdit()->setText("DJ");
  EXPECT_FALSE(form.OKButton()->isEnabled());
  form.ReplaceEdit()->setText("D.J.");
  EXPECT_TRUE(form.OKButton()->isEnabled());
  // Emptying a field disables OK again, so the state follows every change and is not just switched
  // on once.
  form.ReplaceEdit()->clear();
  EXPECT_FALSE(form.OKButton()->isEnabled());
  form.ReplaceEdit()->setText("D.J.");
  EXPECT_TRUE(form.InfoLabel()->isVisible());
  EXPECT_TRUE(form.TreatAsWordCheckBox()->isVisible());
  // Lower case is applied when the field is left, not while typing.
  leave(form.OriginalEdit());
  EXPECT_EQ(form.OriginalEdit()->text(), "dj");
  form.grab().save(BinaryDir() + "/tag-tools-word-properties.png");

  // The filename-to-tag list: no whole-word choice, and the word keeps its case.
  TWordPropsToolBaseForm fn2t;
  fn2t.Prepare("Feat", "feat.", true, false);
  fn2t.show();
  EXPECT_TRUE(fn2t.OKButton()->isEnabled()) << "both words given";
  EXPECT_FALSE(fn2t.TreatAsWordCheckBox()->isVisible());
  EXPECT_FALSE(fn2t.InfoLabel()->isVisible());
  leave(fn2t.OriginalEdit());
  EXPECT_EQ(fn2t.OriginalEdit()->text(), "Feat");
}

TEST(WordProperties, OnlyOKHandsTheEntryBack)
{
  // The same changes are made in both rounds; only the way the dialog is closed differs.
  for (const bool ok : {false, true}) {
    QString original = "Mr", replace = "Mister";
    bool word = false;
    QTimer::singleShot(0, [ok] {
      auto *form = qobject_cast<TWordPropsToolBaseForm *>(QApplication::activeModalWidget());
      ASSERT_NE(form, nullptr);
      form->OriginalEdit()->setText("MRS");
      form->ReplaceEdit()->setText("Missus");
      form->TreatAsWordCheckBox()->setChecked(true);
      ok ? form->OKButton()->click() : form->reject();
    });
    const int result = TWordPropsToolBaseForm::Execute(original, replace, false, word);
    EXPECT_EQ(result, ok ? QDialog::Accepted : QDialog::Rejected);
    // "MRS" comes back in lower case, while the replacement keeps its capital. After a rejected
    // dialog all three variables hold what they held before.
    EXPECT_EQ(original, ok ? "mrs" : "Mr");
    EXPECT_EQ(replace, ok ? "Missus" : "Mister");
    EXPECT_EQ(word, ok);
  }
}

// ---------------------------------------------------------------------------- multiple artists

class MultipleArtists : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Replaces the stored value lists with fixed ones: one known name for cn_artist and two
    // joining words for any other field.
    TArtistValueHooks hooks;
    hooks.Values = [](const QString &Field) {
      return Field == "cn_artist" ? QStringList{"Ona Vale"} : QStringList{"feat.", "vs."};
    };
    hooks.AddValue = [this](const QString &Field, const QString &Value) { Added << Field + "=" + Value; };
    InstallArtistValueHooks(hooks);
  }
  // AddValue captures this fixture, so the hooks must be emptied before the object is destroyed.
  void TearDown() override { InstallArtistValueHooks({}); }
  // Takes a flat list of joining word and name in turn; the main artist comes first with an empty
  // word. A single leftover string at the end is ignored.
  static TMultipleArtists artists(const QStringList &Pairs)
  {
    TMultipleArtists result;
    for (qsizetype i = 0; i + 1 < Pairs.size(); i += 2)
      result.AddArtist(Pairs.at(i), Pairs.at(i + 1));
    return result;
  }
  static QStringList rows(const QTableWidget *Grid)
  {
    QStringList result;
    for (int row = 0; row < Grid->rowCount(); ++row)
      result << Grid->item(row, 0)->text() + "|" + Grid->item(row, 1)->text();
    return result;
  }

  // Values handed over for remembering, as "field=value" in the order of the calls.
  QStringList Added;
};

TEST_F(MultipleArtists, TypingANameIntoTheEmptyMainArtistEnablesOK)
{
  TEditMultipleArtistsForm form;
  form.LoadArtists(artists({"", ""}));
  form.show();
  QTableWidget *grid = form.Grid();
  EXPECT_FALSE(form.OKButton()->isEnabled());
  grid->setFocus();
  // Column 0 holds the joining word and column 1 the name.
  grid->setCurrentCell(0, 1);
  // A typed letter opens the editor with that letter; Return ends the edit.
  press(grid, Qt::Key_N, "n");
  ASSERT_TRUE(form.IsEditing());
  EXPECT_EQ(form.Editor()->currentText(), "n");
  EXPECT_TRUE(form.findChild<QAction *>("CopyAction")->shortcut().isEmpty()) << "the editor owns Ctrl+C";
  // The line edit inserts the text of the event and not the key code, so Key_A can stand for every
  // letter.
  for (const QChar c : QString("ew Name"))
    press(form.Editor()->lineEdit(), c == ' ' ? Qt::Key_Space : Qt::Key_A, c);
  press(form.Editor()->lineEdit(), Qt::Key_Return);
  EXPECT_FALSE(form.IsEditing());
  EXPECT_EQ(grid->item(0, 1)->text(), "new Name");
  EXPECT_TRUE(form.OKButton()->isEnabled());
  // The shortcut was taken away only for the time of the edit and has to return with its end.
  EXPECT_EQ(form.findChild<QAction *>("CopyAction")->shortcut(), QKeySequence(QKeySequence::Copy));
}

TEST_F(MultipleArtists, ReturnGoesToTheNextRowAndEscapeCancelsTheEdit)
{
  TEditMultipleArtistsForm form;
  form.LoadArtists(artists({"", "A", "feat.", "B", "vs.", "C"}));
  form.show();
  QTableWidget *grid = form.Grid();
  grid->setFocus();
  grid->setCurrentCell(1, 1);
  // Return opens the editor with the existing name, whereas a typed letter replaces it.
  press(grid, Qt::Key_Return);
  ASSERT_TRUE(form.IsEditing());
  EXPECT_EQ(form.Editor()->currentText(), "B");
  // Tab stays in the editor.
  press(form.Editor()->lineEdit(), Qt::Key_Tab);
  ASSERT_TRUE(form.IsEditing());
  form.Editor()->setEditText("Bee");
  press(form.Editor()->lineEdit(), Qt::Key_Return);
  EXPECT_EQ(grid->item(1, 1)->text(), "Bee");
  EXPECT_EQ(grid->currentRow(), 2);
  // The selection moves along with the current row, so row 1 is no longer selected.
  EXPECT_EQ(grid->selectionModel()->selectedRows().size(), 1);
  press(grid, Qt::Key_X, "x");
  ASSERT_TRUE(form.IsEditing());
  press(form.Editor()->lineEdit(), Qt::Key_Escape);
  EXPECT_FALSE(form.IsEditing());
  EXPECT_TRUE(form.isVisible()) << "Escape ended the edit, not the dialog";
  // The editor held "x" by then; Escape drops it and the cell keeps its old text.
  EXPECT_EQ(grid->item(2, 1)->text(), "C");
  // The main artist's joining word cannot be edited.
  grid->setCurrentCell(0, 0);
  EXPECT_FALSE(form.StartEdit());
  form.grab().save(BinaryDir() + "/tag-tools-multiple-artists.png");
}

TEST_F(MultipleArtists, ExtractRemoveAndDeleteWorkOnTheSelectedRows)
{
  TEditMultipleArtistsForm form;
  form.LoadArtists(artists({"", "A feat. B"}));
  // Splits one name at a joining word from the list the hooks supply: "A feat. B" becomes A and a
  // new row with "feat." and B.
  form.ExtractArtists();
  QTableWidget *grid = form.Grid();
  EXPECT_EQ(rows(grid), (QStringList{"|A", "feat.|B"}));
  form.AddRow();
  grid->item(2, 0)->setText("with");
  grid->item(2, 1)->setText("C");
  grid->clearSelection();
  grid->setCurrentCell(0, 1);
  grid->selectRow(0);
  form.findChild<QAction *>("RemoveAction")->trigger();
  EXPECT_EQ(grid->rowCount(), 3) << "the main artist alone is not removed";
  // In this mode selectRow adds to the selection instead of replacing it, so rows 0 and 1 are both
  // selected for the removal.
  grid->setSelectionMode(QAbstractItemView::MultiSelection);
  grid->selectRow(1);
  grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
  form.findChild<QAction *>("RemoveAction")->trigger();
  // Removing the main artist along with another row is allowed as long as one remains. The last
  // row moves up to first place and loses its "with", since a main artist has no joining word.
  EXPECT_EQ(rows(grid), (QStringList{"|C"}));
  // Delete empties the focused column of the selected rows.
  grid->setFocus();
  grid->setCurrentCell(0, 1);
  press(grid, Qt::Key_Delete);
  EXPECT_EQ(grid->item(0, 1)->text(), "");
  EXPECT_FALSE(form.OKButton()->isEnabled());
}

TEST_F(MultipleArtists, CancelKeepsTheArtistsAndStillRemembersTheCompleteRows)
{
  TMultipleArtists given = artists({"", "A", "feat.", "B"});
  QTimer::singleShot(0, [] {
    auto *form = qobject_cast<TEditMultipleArtistsForm *>(QApplication::activeModalWidget());
    ASSERT_NE(form, nullptr);
    form->AddRow();
    // Only blanks are given as the name here, so this row is incomplete after trimming and must
    // not be remembered.
    form->Grid()->item(2, 0)->setText(" vs. ");
    form->Grid()->item(2, 1)->setText("   ");
    form->AddRow();
    form->Grid()->item(3, 0)->setText("presents");
    form->Grid()->item(3, 1)->setText(" D ");
    form->CancelButton()->click();
  });
  EXPECT_FALSE(TEditMultipleArtistsForm::Execute(given));
  // Compared with a freshly built list, as the given one could itself have been changed.
  EXPECT_EQ(given.GetStoredText(), artists({"", "A", "feat.", "B"}).GetStoredText());
  // Rows with both parts are remembered, trimmed and in row order, even after Cancel. A is absent
  // because the main artist has no joining word, and "feat." is passed on although the hooks
  // already list it.
  EXPECT_EQ(Added,
            (QStringList{"cn_artist_functions=feat.", "cn_artist=B", "cn_artist_functions=presents", "cn_artist=D"}));

  // OK takes the valid rows, trimmed.
  TEditMultipleArtistsForm form;
  form.LoadArtists(given);
  form.AddRow();
  form.Grid()->item(2, 0)->setText(" with ");
  form.Grid()->item(2, 1)->setText("  E  ");
  // LoadArtists filled the grid, and only this call writes it back into the list.
  form.ApplyToArtists(given);
  EXPECT_EQ(given.GetDisplayText(), "A feat. B with E");
}

} // namespace TagToolDialogsTest_cpp
