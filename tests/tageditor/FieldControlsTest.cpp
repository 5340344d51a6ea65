/*
 * Checks the colours, change marks, locking and layout of the tag editor's field controls. A table
 * of rows wraps each control in the same few callbacks, so one parameterised test can load, edit,
 * undo, lock and disable them all without knowing their types. The same table feeds a layout test,
 * and the tests after it cover behaviour peculiar to single controls. The last test puts the
 * controls on one form, checks two colours and saves a picture of it.
 */
#include "core/text/L2ValueListsUnit.h"
#include "tageditor/fields/VXAButtonEditUnit.h"
#include "tageditor/fields/VXACombo.h"
#include "tageditor/fields/VXAComboButtonUnit.h"
#include "tageditor/fields/VXAEdit.h"
#include "tageditor/fields/VXAGenre.h"
#include "tageditor/fields/VXAIPLEditUnit.h"
#include "tageditor/fields/VXAImageComboUnit.h"
#include "tageditor/fields/VXAMemoUnit.h"
#include "tageditor/fields/VXASpeedButtonMaskEdit.h"
#include "tageditor/fields/VXASpeedButtonSpin.h"
#include "tageditor/fields/VXATrack.h"
#include "ui/controls/VXABitButtonUnit.h"
#include "ui/controls/VXASpinEx.h"

#include "FieldTestSupport.h"
#include "TestEnvironment.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <memory>

namespace {

// Expected editor colours: Window for an unchanged field, Face for a disabled or read-only one,
// Info for a locked one and Modified for a changed one.
QColor Window() { return ToQColor(clWindow); }
QColor Face() { return ToQColor(clBtnFace); }
QColor Info() { return ToQColor(clInfoBk); }
QColor Modified() { return QColor(239, 255, 239); }

// One member as the table drives it: made, loaded with a value that is also the reference, changed
// by one typed character and changed back.
struct Member
{
  const char *Name;
  // Returns a bare new object; the caller takes ownership, here with a unique_ptr.
  std::function<TVXAFieldControl *()> Make;
  // Passes the same content as value and reference, so State() is false afterwards. The number
  // rows convert the text with toInt(), so it has to be digits; the image combo row ignores it.
  std::function<void(TVXAFieldControl *, const QString &)> Load;
  // Used to compare a control with itself before and after a load, so it need not equal the text
  // passed to Load: the image combo answers with a code.
  std::function<QString(TVXAFieldControl *)> Text;
  // The widget that receives the user's keys.
  std::function<QWidget *(TVXAFieldControl *)> Keys;
  // Typing one character and taking it away; null: the keys of Keys (a character, Backspace).
  std::function<void(TVXAFieldControl *)> Type, Untype;
  // The State() expected after a locked control, which keeps its old content, is loaded with "34".
  bool LockedLoadSetsState;
  // False for TVXAEdit, whose State() turns true on typing while its colour stays Window.
  bool ShowsModified;
  // Which colour wins when a control is both locked and disabled: true for Info, false for Face.
  bool LockedAndDisabledStaysLocked;
};

// Null when the editor is not a QComboBox. comboLine below uses the result unchecked, so it fits
// combo rows only.
QComboBox *ComboOf(TVXAFieldControl *C) { return qobject_cast<QComboBox *>(C->Editor()); }

// Codes 0 to 4 leave items on both sides of index 1, so Down and Up in the image combo row can
// each move the selection.
TVXAImageCombo *MakeImageCombo()
{
  auto *combo = new TVXAImageCombo;
  for (int code = 0; code < 5; ++code)
    combo->AddCodeItem(QStringLiteral("Item %1").arg(code), code);
  return combo;
}

// Rows are filled by position, so a new field in Member has to be added at the same place in every
// row. The three closing booleans are the easiest to swap by mistake.
QList<Member> Members()
{
  auto line = [](TVXAFieldControl *C) -> QWidget * { return C->Editor(); };
  // The keys go to the line edit inside the combo, as the combo itself is only the outer widget.
  auto comboLine = [](TVXAFieldControl *C) -> QWidget * { return ComboOf(C)->lineEdit(); };
  // The static cast is unchecked, so this suits only controls whose Editor() is a TVXASpinEditXP.
  auto spinLine = [](TVXAFieldControl *C) -> QWidget * { return static_cast<TVXASpinEditXP *>(C->Editor())->Edit(); };
  return {
      {"TVXAEdit",
       [] { return new TVXAEdit; },
       [](TVXAFieldControl *C, const QString &V) { static_cast<TVXAEdit *>(C)->LoadValue(V); },
       [](TVXAFieldControl *C) { return static_cast<TVXAEdit *>(C)->EditText(); },
       line,
       {},
       {},
       true,
       false,
       false},
      {"TVXAButtonEdit",
       [] { return new TVXAButtonEdit; },
       [](TVXAFieldControl *C, const QString &V) { static_cast<TVXAButtonEdit *>(C)->LoadValue(V, V); },
       [](TVXAFieldControl *C) { return static_cast<TVXAButtonEdit *>(C)->EditText(); },
       line,
       {},
       {},
       true,
       true,
       false},
      {"TVXAIPLEdit", [] { return new TVXAIPLEdit; },
       [](TVXAFieldControl *C, const QString &V) {
         // The raw text alternates role and name lines, so V becomes the name for the role Mix:
         // "12" is loaded as "Mix\r\n12".
         static_cast<TVXAIPLEdit *>(C)->LoadValue(QStringLiteral("Mix\r\n") + V, QStringLiteral("Mix\r\n") + V);
       },
       [](TVXAFieldControl *C) { return static_cast<TVXAIPLEdit *>(C)->RawText(); }, line,
       // The editor is read-only in use: the people editor hands its result over as the text.
       [](TVXAFieldControl *C) {
         static_cast<TVXAIPLEdit *>(C)->SetEditText(static_cast<TVXAIPLEdit *>(C)->RawText() + "x");
       },
       [](TVXAFieldControl *C) {
         auto *ipl = static_cast<TVXAIPLEdit *>(C);
         // Drops the added "x", which brings the raw text back to the loaded reference.
         ipl->SetEditText(ipl->RawText().chopped(1));
       },
       false, true, false},
      {"TVXASpeedButtonMaskEdit",
       [] {
         auto *mask = new TVXASpeedButtonMaskEdit;
         // Four digit places, with literals kept in the value and an underscore for blanks.
         mask->SetEditMask(QStringLiteral("9999;1;_"));
         return mask;
       },
       // A mask edit measures a load against the load before it; the page resets a fresh row.
       [](TVXAFieldControl *C, const QString &V) {
         static_cast<TVXASpeedButtonMaskEdit *>(C)->LoadValue(V);
         static_cast<TVXASpeedButtonMaskEdit *>(C)->ResetState();
       },
       [](TVXAFieldControl *C) { return static_cast<TVXASpeedButtonMaskEdit *>(C)->EditMaskText(); }, line,
       [](TVXAFieldControl *C) {
         auto *edit = static_cast<QLineEdit *>(C->Editor());
         // The loaded "12" fills the first two of the four places, so the 7 goes into the third
         // and the Backspace that follows removes just that digit.
         edit->setCursorPosition(2);
         lumora::test::Key(edit, Qt::Key_7);
       },
       [](TVXAFieldControl *C) { lumora::test::Key(static_cast<QLineEdit *>(C->Editor()), Qt::Key_Backspace); }, true,
       true, false},
      {"TVXAMemo",
       [] { return new TVXAMemo; },
       [](TVXAFieldControl *C, const QString &V) { static_cast<TVXAMemo *>(C)->LoadValue(V, V); },
       [](TVXAFieldControl *C) { return static_cast<TVXAMemo *>(C)->EditText(); },
       line,
       {},
       {},
       false,
       true,
       true},
      {"TVXAComboButton",
       [] { return new TVXAComboButton; },
       [](TVXAFieldControl *C, const QString &V) { static_cast<TVXAComboButton *>(C)->LoadValue(V, V); },
       [](TVXAFieldControl *C) { return static_cast<TVXAComboButton *>(C)->EditText(); },
       comboLine,
       {},
       {},
       true,
       true,
       true},
      {"TVXAImageCombo", [] { return MakeImageCombo(); },
       [](TVXAFieldControl *C, const QString &) { static_cast<TVXAImageCombo *>(C)->LoadIndex(1, 1); },
       [](TVXAFieldControl *C) { return QString::number(static_cast<TVXAImageCombo *>(C)->SelectedCode()); }, line,
       [](TVXAFieldControl *C) { lumora::test::Key(C->Editor(), Qt::Key_Down); },
       [](TVXAFieldControl *C) { lumora::test::Key(C->Editor(), Qt::Key_Up); }, true, true, true},
      {"TVXASimpleGenre",
       [] { return new TVXASimpleGenre; },
       [](TVXAFieldControl *C, const QString &V) { static_cast<TVXASimpleGenre *>(C)->LoadValue(V, V); },
       [](TVXAFieldControl *C) { return static_cast<TVXASimpleGenre *>(C)->GetGenreText(); },
       comboLine,
       {},
       {},
       false,
       true,
       false},
      {"TVXASpeedButtonSpin",
       [] { return new TVXASpeedButtonSpin; },
       [](TVXAFieldControl *C, const QString &V) {
         static_cast<TVXASpeedButtonSpin *>(C)->LoadValue(V.toInt(), V.toInt());
       },
       [](TVXAFieldControl *C) { return QString::number(static_cast<TVXASpeedButtonSpin *>(C)->Value()); },
       spinLine,
       {},
       {},
       false,
       true,
       false},
      {"TVXATrack",
       [] { return new TVXATrack; },
       [](TVXAFieldControl *C, const QString &V) {
         // References and shown numbers are set by separate calls; the total stays 0 so that only
         // the first number takes part.
         static_cast<TVXATrack *>(C)->LoadReferences(V.toInt(), 0);
         static_cast<TVXATrack *>(C)->LoadPair(V.toInt(), 0);
       },
       [](TVXAFieldControl *C) { return QString::number(static_cast<TVXATrack *>(C)->CurrentTrack()); },
       spinLine,
       {},
       {},
       // No mark is set, but the references follow the new file while the locked number stays.
       true,
       true,
       false},
      {"TVXACombo",
       [] { return new TVXACombo; },
       [](TVXAFieldControl *C, const QString &V) { static_cast<TVXACombo *>(C)->LoadText(V, V); },
       [](TVXAFieldControl *C) { return static_cast<TVXACombo *>(C)->EditText(); },
       comboLine,
       {},
       {},
       true,
       true,
       true},
  };
}

class FieldControlsTest : public ::testing::TestWithParam<Member>
{};

// Becomes the last part of the test name, so every row's Name must be unique and made of letters,
// digits or underscores.
std::string MemberName(const ::testing::TestParamInfo<Member> &Info) { return Info.param.Name; }
// Has to stay in Member's namespace, where GoogleTest finds it by argument lookup; otherwise a
// failure would print the row as raw bytes.
void PrintTo(const Member &M, std::ostream *Out) { *Out << M.Name; }

} // namespace

TEST_P(FieldControlsTest, ColoursFollowLoadTypingLockAndEnabling)
{
  const Member &m = GetParam();
  std::unique_ptr<TVXAFieldControl> c(m.Make());
  // Enabled before the first colour check, because being disabled can change the colour as well.
  c->SetcEnabled(true);
  m.Load(c.get(), QStringLiteral("12"));
  EXPECT_FALSE(c->State());
  EXPECT_EQ(FieldEditorColor(c->Editor()), Window());

  // A digit is accepted by the text and the number rows alike. Character and Backspace cancel out
  // wherever the cursor stands, provided no text is selected.
  if (m.Type)
    m.Type(c.get());
  else
    lumora::test::Key(m.Keys(c.get()), Qt::Key_5);
  EXPECT_TRUE(c->State());
  EXPECT_EQ(FieldEditorColor(c->Editor()), m.ShowsModified ? Modified() : Window());
  if (m.Untype)
    m.Untype(c.get());
  else
    lumora::test::Key(m.Keys(c.get()), Qt::Key_Backspace);
  // State() follows a comparison with the reference, not the fact that a key was pressed, so
  // undoing the edit clears it.
  EXPECT_FALSE(c->State());
  EXPECT_EQ(FieldEditorColor(c->Editor()), Window());

  // Alt+L locks and unlocks; Ctrl+L is an ordinary key.
  lumora::test::Key(m.Keys(c.get()), Qt::Key_L, Qt::AltModifier);
  EXPECT_TRUE(c->Locked());
  EXPECT_EQ(FieldEditorColor(c->Editor()), Info());
  lumora::test::Key(m.Keys(c.get()), Qt::Key_L, Qt::AltModifier);
  EXPECT_FALSE(c->Locked());
  lumora::test::Key(m.Keys(c.get()), Qt::Key_L, Qt::ControlModifier);
  EXPECT_FALSE(c->Locked());
  c->SetLocked(true);
  // Taken before the second load, since a locked control must go on showing this text.
  const QString shown = m.Text(c.get());
  m.Load(c.get(), QStringLiteral("34"));
  EXPECT_EQ(m.Text(c.get()), shown);
  // Where the reference moves on to "34" while "12" stays, the field counts as changed. The image
  // combo loads index 1 both times and is still expected to report a change.
  EXPECT_EQ(c->State(), m.LockedLoadSetsState);
  EXPECT_EQ(FieldEditorColor(c->Editor()), Info());

  c->SetcEnabled(false);
  // Asks for the colour again explicitly, so the check below sees the locked and disabled state
  // combined.
  c->UpdateStateColor();
  EXPECT_EQ(FieldEditorColor(c->Editor()), m.LockedAndDisabledStaysLocked ? Info() : Face());
}

// Gives names such as Members/FieldControlsTest.ColoursFollowLoadTypingLockAndEnabling/TVXAEdit.
// The rows hold factories rather than widgets, so no widget exists until a test body calls Make.
INSTANTIATE_TEST_SUITE_P(Members, FieldControlsTest, ::testing::ValuesIn(Members()), MemberName);

TEST(FieldControlMembers, AWideLabelPushesTheEditorRight)
{
  for (const Member &m : Members()) {
    // The memo's label stands above its text.
    if (QLatin1String(m.Name) == QLatin1String("TVXAMemo"))
      continue;
    std::unique_ptr<TVXAFieldControl> c(m.Make());
    c->SetEditLeft(50);
    // A label of 30 fits in front of an editor at 50, so the editor stays where it is.
    c->SetChkWidth(30);
    EXPECT_EQ(c->EditLeft(), 50) << m.Name;
    c->SetChkWidth(100);
    // The label no longer fits, and the editor moves to 19 pixels past its width: 100 + 19 = 119.
    EXPECT_EQ(c->EditLeft(), 119) << m.Name;
  }
}

TEST(FieldControlMembers, InvolvedPeopleShowPairsOnOneLine)
{
  // Lines are taken in pairs of role and name. A last role without a name is dropped, so "Guitar"
  // vanishes and "Mix" alone gives an empty text.
  const struct
  {
    const char *Raw;
    const char *Shown;
  } cases[] = {
      {"Producer\r\nA. Smith\r\nEngineer\r\nB. Jones", "Producer: A. Smith, Engineer: B. Jones"},
      {"Mix\r\nC. Doe\r\nGuitar", "Mix: C. Doe"},
      {"Mix", ""},
      {"", ""},
  };
  for (const auto &c : cases)
    EXPECT_EQ(TVXAIPLEdit::FormatInvolvedPeople(QString::fromLatin1(c.Raw)), QString::fromLatin1(c.Shown)) << c.Raw;

  TVXAIPLEdit edit;
  edit.MakeReadOnly();
  edit.LoadValue(QStringLiteral("Mix\r\nC. Doe"), QStringLiteral("Mix\r\nC. Doe"));
  // Handing back the raw text that was loaded is no change.
  edit.SetEditText(QStringLiteral("Mix\r\nC. Doe"));
  EXPECT_FALSE(edit.State());
  EXPECT_EQ(FieldEditorColor(edit.Editor()), Face());
  // The page makes a URL field writable again for the next file.
  edit.MakeReadOnly(false);
  EXPECT_FALSE(edit.IsReadOnly());
  EXPECT_EQ(FieldEditorColor(edit.Editor()), Window());
}

TEST(FieldControlMembers, MaskEditMeasuresALoadAgainstTheLoadBefore)
{
  TVXASpeedButtonMaskEdit edit;
  edit.SetEditMask(QStringLiteral("99.99;1;0"));
  // The edit mask is translated to Qt's syntax: each 9, an optional digit, becomes 0, and the
  // blank character moves behind the semicolon.
  EXPECT_EQ(edit.Edit()->inputMask(), QStringLiteral("00.00;0"));
  edit.LoadValue(QStringLiteral("01.01"));
  edit.LoadValue(QStringLiteral("12.05"));
  // No ResetState() comes between the two loads, so "12.05" counts as a change from "01.01".
  // Loading "12.05" once more compares equal and clears the state.
  EXPECT_TRUE(edit.State());
  EXPECT_EQ(edit.EditFullText(), QStringLiteral("12.05"));
  edit.LoadValue(QStringLiteral("12.05"));
  EXPECT_FALSE(edit.State());
  edit.SetSaveField(false);
  // Clearing the save flag has no effect on this field.
  EXPECT_TRUE(edit.SaveField());

  // Without kept literals the stored value is the digits alone.
  edit.SetEditMask(QStringLiteral("99.99;0;0"));
  edit.SetEditMaskText(QStringLiteral("03.04"));
  EXPECT_EQ(edit.EditMaskText(), QStringLiteral("0304"));
}

TEST(FieldControlMembers, ComboButtonCountsAChangeOfMultipleArtists)
{
  TVXAComboButton combo;
  int changes = 0;
  // Connected before the load, so the later check for 0 also proves that loading sends no signal.
  QObject::connect(&combo, &TVXACombo::OnComboChange, [&] { ++changes; });
  combo.LoadValue(QStringLiteral("Band"), QStringLiteral("Band"));
  combo.SetMultipleArtistsLoaded(true);
  combo.SetMultipleArtistsCurrent(true);
  EXPECT_FALSE(combo.State());
  // The flag now differs from its loaded value, which makes the field changed although the text is
  // still "Band". The signal stays silent, as it reports text changes only.
  combo.SetMultipleArtistsCurrent(false);
  EXPECT_TRUE(combo.State());
  EXPECT_EQ(changes, 0);
  // Puts the flag back first, so the change seen below comes from the text alone.
  combo.SetMultipleArtistsCurrent(true);
  combo.SetEditText(QStringLiteral("Other"));
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(combo.State());
  combo.SetEditText(QStringLiteral("Band"));
  // Text and flag both match what was loaded again.
  EXPECT_FALSE(combo.State());
}

TEST(FieldControlMembers, ImageComboKeepsCodesThroughSorting)
{
  TVXAImageCombo combo;
  const QStringList captions{"None", "Single", "Album", "Anthology", "Bootleg", "Sampler"};
  for (int code = 0; code < captions.size(); ++code)
    combo.AddCodeItem(captions.at(code), code);
  // The order becomes Album, Anthology, Bootleg, None, Sampler, Single. Code 3 now sits at index
  // 1, so a control that confused index and code would select None.
  combo.SortItemsByText();
  ASSERT_EQ(combo.Combo()->itemText(0), QStringLiteral("Album"));
  combo.LoadCode(3, 3);
  EXPECT_EQ(combo.Combo()->currentText(), QStringLiteral("Anthology"));
  EXPECT_EQ(combo.SelectedCode(), 3);
  EXPECT_FALSE(combo.State());
  combo.LoadCode(3, 2);
  EXPECT_TRUE(combo.State());
  // A reference no item has: whatever is selected is a change.
  combo.LoadCode(1, 99);
  EXPECT_EQ(combo.SelectedCode(), 1);
  EXPECT_TRUE(combo.State());
  // An unknown code leaves the selection as it was.
  combo.SelectCode(42);
  EXPECT_EQ(combo.SelectedCode(), 1);
}

TEST(FieldControlMembers, GenreFillsItsPanel)
{
  TVXASimpleGenre genre;
  genre.resize(400, 21);
  genre.AdjustComboWidth();
  // The combo takes the panel's width less 118: 400 - 118 = 282.
  EXPECT_EQ(genre.Combo()->width(), 282);
  EXPECT_EQ(genre.ChkCaption(), QStringLiteral("&Genre"));
}

TEST(FieldControlMembers, SpinShowsNumbersAboveZeroOnly)
{
  TVXASpeedButtonSpin spin;
  spin.SetcEnabled(true);
  // Zero and negative values show as empty. 12345 is capped to 9999 before the comparison, so
  // against a reference of 9999 it is unchanged.
  const struct
  {
    int Value, Reference;
    const char *Shown;
    bool State;
  } cases[] = {{0, 0, "", false}, {120, 0, "120", true}, {-1, -1, "", false}, {12345, 9999, "9999", false}};
  for (const auto &c : cases) {
    spin.LoadValue(c.Value, c.Reference);
    EXPECT_EQ(spin.Spin()->SpinEditText(), QString::fromLatin1(c.Shown)) << c.Value;
    EXPECT_EQ(spin.State(), c.State) << c.Value;
  }
  spin.LoadValue(120, 0);
  EXPECT_EQ(FieldEditorColor(spin.Editor()), Modified());

  spin.LoadValue(0, 0);
  // A typed 0 leaves the field empty, just as a loaded 0 does.
  lumora::test::Key(spin.Spin()->Edit(), Qt::Key_0);
  EXPECT_TRUE(spin.IsEmpty());
  // A negative minimum is not taken over; the limit stays 0.
  spin.SetMinValue(-5);
  EXPECT_EQ(spin.MinValue(), 0);
  spin.SetValue(100000);
  EXPECT_EQ(spin.Value(), 9999);
}

TEST(FieldControlMembers, TrackKeepsTwoNumbersApart)
{
  TVXATrack track;
  track.SetcEnabled(true);
  int changes = 0;
  QObject::connect(&track, &TVXATrack::SpinOnChange, [&] { ++changes; });
  track.LoadReferences(3, 12);
  track.LoadPair(3, 12);
  EXPECT_EQ(track.CurrentTrack(), 3);
  EXPECT_EQ(track.TotalTrack(), 12);
  EXPECT_FALSE(track.State());
  // Forgets signals that the loads may have sent, so only the edits below are counted.
  changes = 0;
  // Either number can set the common State(), but only the spin that differs is coloured, and
  // SpinOnChange stays silent for the total.
  track.SetTotalTrack(13);
  EXPECT_TRUE(track.State());
  EXPECT_EQ(FieldEditorColor(track.Spin1()), Window());
  EXPECT_EQ(FieldEditorColor(track.Spin2()), Modified());
  EXPECT_EQ(changes, 0);
  track.SetCurrentTrack(100000);
  // The track number is not capped at 9999 as in TVXASpeedButtonSpin.
  EXPECT_EQ(track.CurrentTrack(), 100000);
  EXPECT_EQ(changes, 1);

  track.SetLocked1(true);
  // The locked track number survives the load, while the unlocked total takes the 0, which reads
  // back as -1 for empty.
  track.LoadPair(0, 0);
  EXPECT_EQ(track.CurrentTrack(), 100000);
  EXPECT_EQ(track.TotalTrack(), -1);
  // Clearing works on a locked number too and releases its lock.
  track.ClearCurrent();
  EXPECT_FALSE(track.Locked1());
  EXPECT_EQ(track.CurrentTrack(), -1);

  // Each number has its own lock, and the shortcut acts on the one whose spin gets the key.
  lumora::test::Key(track.Spin2()->Edit(), Qt::Key_L, Qt::AltModifier);
  EXPECT_TRUE(track.Locked2());
  EXPECT_FALSE(track.Locked1());
}

TEST(FieldControlMembers, ComboWithoutLoadedTextCountsAnyText)
{
  TVXACombo combo;
  // With true as the third argument the reference does not count: empty text is unchanged despite
  // "ignored", and "Rock" is changed although the reference is also "Rock".
  combo.LoadText(QString(), QStringLiteral("ignored"), true);
  EXPECT_FALSE(combo.State());
  combo.LoadText(QStringLiteral("Rock"), QStringLiteral("Rock"), true);
  EXPECT_TRUE(combo.State());
}

TEST(FieldControlMembers, FormOfEveryMember)
{
  // Owns the controls made with new below: adding them to its layout makes them its children, so
  // they are destroyed with it.
  QWidget form;
  form.setWindowTitle(QStringLiteral("Field controls"));
  auto *layout = new QVBoxLayout(&form);
  // Placed as the page places its rows: label 100 wide, editor from 118 to the panel's edge.
  auto add = [&](TVXAFieldControl *Control, const char *Label, int Button = 0) {
    Control->resize(400, Control->height());
    // The minimum size keeps the layout from squeezing a row below the width its fixed positions
    // are worked out for.
    Control->setMinimumSize(400, Control->height());
    Control->SetChkCaption(QString::fromLatin1(Label));
    Control->SetChkWidth(100);
    // Set after the label width, because a label of 100 can push the editor to 119.
    Control->SetEditLeft(118);
    // A row with a button reserves 23 pixels: 400 - 118 - 23 = 259, so the editor ends at 377, two
    // pixels before the button at 379.
    Control->SetEditWidth(400 - 118 - Button);
    layout->addWidget(Control);
    Control->SetcEnabled(true);
    return Control;
  };
  auto *title = new TVXAEdit;
  add(title, "&Title");
  title->LoadValue(QStringLiteral("Blue in Green"));
  auto *url = new TVXAButtonEdit;
  url->SetButtonLeft(379);
  url->Button()->setText(QStringLiteral("..."));
  add(url, "&Web Site", 23);
  url->LoadValue(QStringLiteral("https://example.org/band"), QStringLiteral("https://example.org/band"));
  // Differs from the loaded address, which gives the Modified colour checked at the end.
  url->SetEditText(QStringLiteral("https://example.org/band/new"));
  auto *people = new TVXAIPLEdit;
  people->SetButtonLeft(379);
  people->Button()->setText(QStringLiteral("..."));
  add(people, "&People", 23);
  people->MakeReadOnly();
  people->LoadValue(QStringLiteral("Producer\r\nA. Smith\r\nEngineer\r\nB. Jones"), {});
  auto *date = new TVXASpeedButtonMaskEdit;
  date->SetEditMask(QStringLiteral("99.99;1;0"));
  add(date, "Month/&Day");
  date->LoadValue(QStringLiteral("12.05"));
  date->ResetState();
  auto *artist = new TVXAComboButton;
  artist->SetButtonLeft(379);
  artist->Button()->setText(QStringLiteral("..."));
  add(artist, "&Artist", 23);
  artist->SetItems({QStringLiteral("Miles Davis"), QStringLiteral("Bill Evans")});
  artist->LoadValue(QStringLiteral("Miles Davis"), QStringLiteral("Miles Davis"));
  // Locked only after the load, since a locked field would refuse the text.
  artist->SetLocked(true);
  auto *rating = new TVXAImageCombo;
  const QStringList ratings{"Not rated", "Poor", "Fair", "Good", "Very good", "Excellent"};
  for (int code = 0; code < ratings.size(); ++code)
    rating->AddCodeItem(ratings.at(code), code);
  add(rating, "&Rating");
  rating->LoadIndex(4, 4);
  auto *genre = new TVXASimpleGenre;
  // Sized before AdjustComboWidth(), which works from the panel's width.
  genre->resize(400, 21);
  genre->setMinimumSize(400, 21);
  genre->AdjustComboWidth();
  layout->addWidget(genre);
  genre->SetcEnabled(true);
  genre->SetComboItems({QStringLiteral("Jazz"), QStringLiteral("Blues")});
  genre->LoadValue(QStringLiteral("Jazz"), QStringLiteral("Jazz"));
  auto *bpm = new TVXASpeedButtonSpin;
  add(bpm, "&BPM");
  bpm->SetSpinWidth(80);
  bpm->LoadValue(120, 120);
  // Two labels and two spins do not fit the helper above, so this row is placed by hand. The first
  // spin ends at 118 + 80 = 198, and the second label runs from 205 to 305, where the second spin
  // starts.
  auto *track = new TVXATrack;
  track->SetChkCaption(QStringLiteral("Trac&k"));
  track->SetCheck2Text(QStringLiteral("Total"));
  track->SetCheck1Width(100);
  track->SetCheck2Left(205);
  track->SetCheck2Width(100);
  track->SetSpin1Left(118);
  track->SetSpin1Width(80);
  track->SetSpin2Left(305);
  track->SetSpin2Width(80);
  track->setMinimumSize(400, 22);
  layout->addWidget(track);
  track->SetcEnabled(true);
  track->LoadReferences(3, 12);
  track->LoadPair(3, 12);
  auto *language = new TVXACombo;
  add(language, "&Language");
  language->SetItems({QStringLiteral("English"), QStringLiteral("German")});
  language->LoadText(QStringLiteral("English"), QStringLiteral("English"));
  auto *lyrics = new TVXAMemo;
  lyrics->SetCheckBoxCaption(QStringLiteral("L&yrics"));
  lyrics->setMinimumSize(400, 90);
  layout->addWidget(lyrics);
  lyrics->LoadValue(QStringLiteral("So what\nAnd now"), QStringLiteral("So what\nAnd now"));
  layout->addWidget(new QLabel(QStringLiteral("Web Site is changed, Artist is locked.")));
  form.resize(420, 480);
  form.show();
  // Gives pending layout and paint events time to run before colours are read and the picture is
  // taken.
  lumora::test::Wait(50);
  EXPECT_EQ(FieldEditorColor(url->Editor()), Modified());
  EXPECT_EQ(FieldEditorColor(artist->Editor()), Info());
  // Only a successful save is checked, not the picture's content; an unwritable directory fails
  // the test.
  EXPECT_TRUE(form.grab().save(lumora::test::BinaryDir() + "/tageditor-field-controls.png"));
}
