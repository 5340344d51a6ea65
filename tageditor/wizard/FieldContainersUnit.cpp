/*
 * Answers the page's questions about its fields by forwarding them to the widget behind each
 * container. Each typed accessor casts the shared Control pointer to the widget class its
 * container expects, and the lock, change, text and save overrides read through it. No state is
 * cached here, so Control must already point to a widget of the right class when they are called.
 * Combo values come in through LoadComboFieldValue, which loads them and then shows the text that
 * CapitalizeFieldText returns. The static casts need the complete widget classes, hence the long
 * list of includes.
 */
#include "tageditor/wizard/FieldContainersUnit.h"

#include "core/app/L2GlobalUnit.h"
#include "tageditor/fields/VXAButtonEditUnit.h"
#include "tageditor/fields/VXACombo.h"
#include "tageditor/fields/VXAComboButtonUnit.h"
#include "tageditor/fields/VXAIPLEditUnit.h"
#include "tageditor/fields/VXAImageComboUnit.h"
#include "tageditor/fields/VXATXXXListUnit.h"
#include "tageditor/fields/VXACommentUnit.h"
#include "tageditor/fields/VXAGenre.h"
#include "tageditor/fields/VXAMemoUnit.h"
#include "tageditor/fields/VXAPictureListUnit.h"
#include "ui/controls/VXABitButtonUnit.h"
#include "tageditor/fields/VXASpeedButtonMaskEdit.h"
#include "tageditor/fields/VXASpeedButtonSpin.h"
#include "tageditor/fields/VXATrack.h"

#include <QComboBox>

TVXACombo *TComboBoxContainer::Combo() const { return static_cast<TVXACombo *>(Control); }

bool TComboBoxContainer::IsLocked() const { return Combo()->Locked(); }

bool TComboBoxContainer::IsModified() const { return Combo()->State(); }

QString TComboBoxContainer::GetText() const { return Combo()->EditText(); }

namespace FieldContainers {

// Appends the combo's text to its drop-down items when it is not among them (exact match).
void addShownTextToItems(TVXACombo *Combo)
{
  // The lookup respects case, so "rock" is added even when "Rock" is already listed.
  const QString text = Combo->EditText();
  if (Combo->Combo()->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0) {
    // Adding an item must not replace what the edit shows.
    Combo->Combo()->addItem(text);
    // Qt selects the first item put into an empty combo, which rewrites the edit; this puts the
    // text back.
    Combo->Combo()->setEditText(text);
  }
}

} // namespace FieldContainers

void TComboBoxContainer::AddTextToList() { FieldContainers::addShownTextToItems(Combo()); }

TVXAButtonEdit *TWEBContainer::Edit() const { return static_cast<TVXAButtonEdit *>(Control); }

bool TWEBContainer::IsLocked() const { return Edit()->Locked(); }

bool TWEBContainer::IsModified() const { return Edit()->State(); }

QString TWEBContainer::GetText() const { return Edit()->EditText(); }

bool TWEBContainer::GetSaveField() const { return Edit()->SaveField(); }

TVXAMemo *TMemoContainer::Memo() const { return static_cast<TVXAMemo *>(Control); }

bool TMemoContainer::IsLocked() const { return Memo()->Locked(); }

bool TMemoContainer::IsModified() const { return Memo()->State(); }

QString TMemoContainer::GetText() const { return Memo()->Content(); }

TVXASpeedButtonSpin *TSpinContainer::Spin() const { return static_cast<TVXASpeedButtonSpin *>(Control); }

// Year and month/day count as one field here: a lock on either part locks the whole. MonthDayEdit
// may be null, so it is tested first.
bool TSpinContainer::IsLocked() const { return Spin()->Locked() || (MonthDayEdit && MonthDayEdit->Locked()); }

bool TSpinContainer::IsModified() const { return Spin()->State() || (MonthDayEdit && MonthDayEdit->State()); }

// A value of 0 or below gives an empty string, never "0"; 1999 gives "1999".
QString TSpinContainer::GetText() const { return Spin()->Value() > 0 ? QString::number(Spin()->Value()) : QString(); }

bool TSpinContainer::GetSaveField() const { return Spin()->SaveField(); }

bool TSpinContainer::HasValue() const
{
  // The year alone decides when there is no month/day edit or its save switch is off: a lock, the
  // year's save switch or a year above 0 is enough.
  if (!MonthDayEdit || !MonthDayEdit->SaveField())
    return IsLocked() || GetSaveField() || Spin()->Value() > 0;
  return (GetSaveField() && MonthDayEdit->SaveField()) || IsModified() || IsLocked();
}

bool TSpinContainer::IsEmpty() const { return Spin()->IsEmpty(); }

// Parts are cut by fixed position: in "07-25" the month is characters 0 and 1, the separator is
// character 2 and the day starts at 3. Without a month/day edit the result is empty.
QString TSpinContainer::GetMonth() const { return MonthDayEdit ? MonthDayEdit->EditFullText().mid(0, 2) : QString(); }

QString TSpinContainer::GetDay() const { return MonthDayEdit ? MonthDayEdit->EditFullText().mid(3, 2) : QString(); }

void TSpinContainer::SetMonth(const QString &Text)
{
  // The whole mask text is rebuilt around the new part: "07-25" with month "12" becomes "12" + "-"
  // + "25". Text must be two characters wide, because GetMonth and GetDay read by position.
  if (MonthDayEdit)
    MonthDayEdit->SetEditMaskText(Text + MonthDayEdit->EditFullText().mid(2, 1) + GetDay());
}

void TSpinContainer::SetDay(const QString &Text)
{
  // The month and separator are kept: "07-25" with day "03" becomes "07-03".
  if (MonthDayEdit)
    MonthDayEdit->SetEditMaskText(GetMonth() + MonthDayEdit->EditFullText().mid(2, 1) + Text);
}

TVXATrack *TTrackContainer::Track() const { return static_cast<TVXATrack *>(Control); }

bool TTrackContainer::IsLocked() const { return Track()->Locked1() || Track()->Locked2(); }

bool TTrackContainer::IsModified() const { return Track()->State(); }

bool TTrackContainer::GetSaveField() const { return Track()->SaveField(); }

// Only the current number counts as a value by itself; a total matters here through the lock or
// the change state.
bool TTrackContainer::HasValue() const { return IsLocked() || IsModified() || GetCurrent() > 0; }

int TTrackContainer::GetCurrent() const { return Track()->CurrentTrack(); }

int TTrackContainer::GetTotal() const { return Track()->TotalTrack(); }

TAbstractVXAGenre *TGenreContainer::Genre() const { return static_cast<TAbstractVXAGenre *>(Control); }

bool TGenreContainer::IsLocked() const { return Genre()->Locked(); }

bool TGenreContainer::IsModified() const { return Genre()->State(); }

QString TGenreContainer::GetText() const { return Genre()->GetGenreText(); }

void TGenreContainer::AddTextToList()
{
  // The genre control hands out its items as a list, so the list is extended and set back whole,
  // and only when the text is new.
  const QString text = GetText();
  QStringList items = Genre()->ComboItems();
  if (!items.contains(text, Qt::CaseSensitive)) {
    items << text;
    Genre()->SetComboItems(items);
  }
}

TVXAComment *TCommentContainer::Comments() const { return static_cast<TVXAComment *>(Control); }

bool TCommentContainer::IsLocked() const { return Comments()->Locked(); }

bool TCommentContainer::IsModified() const { return Comments()->State(); }

QString TCommentContainer::GetText() const { return Comments()->Content(); }

TVXAPictureList *TPictureContainer::Pictures() const { return static_cast<TVXAPictureList *>(Control); }

bool TPictureContainer::IsLocked() const { return Pictures()->Locked(); }

bool TPictureContainer::IsModified() const { return Pictures()->State(); }

void TPictureContainer::SetButtonsEnabled(bool Enabled)
{
  for (TVXABitBtn *button : Buttons)
    if (button)
      button->setEnabled(Enabled);
}

// The list keeps ownership, so the returned pointer is valid only until Clear. An unknown code
// gives null, which callers can pass straight to dynamic_cast.
TAbstractContainer *TFieldList::Find(const QString &Code) const
{
  for (const auto &item : FItems)
    if (item->Code == Code)
      return item.get();
  return nullptr;
}

QString CapitalizeFieldText(const QString &Text, bool UseCapitalizer)
{
  // Without the global object there are no correction rules to ask, so the text passes through
  // unchanged.
  if (!UseCapitalizer || Text.isEmpty() || !L2Global())
    return Text;
  // Starts as a copy, so the input comes back if the correction leaves the output alone.
  QString result = Text;
  L2Global()->ApplyAutoCorrect(true, Text, result, false);
  return result;
}

void LoadComboFieldValue(TAbstractContainer *Container, const QString &Value, bool UseCapitalizer,
                         const QString &Reference)
{
  // The artist container does not derive from TComboBoxContainer and its control loads through
  // LoadValue, so it needs a branch of its own.
  if (auto *artist = dynamic_cast<TArtistComboBoxContainer *>(Container)) {
    artist->Combo()->LoadValue(Value, Reference);
    if (!artist->IsLocked())
      artist->Combo()->SetEditText(CapitalizeFieldText(Value, UseCapitalizer));
    return;
  }
  auto *combo = dynamic_cast<TComboBoxContainer *>(Container);
  if (!combo)
    return;
  combo->Combo()->LoadText(Value, Reference, false);
  // Loading comes first and the corrected text is set over it. A locked field skips this second
  // step.
  if (!combo->IsLocked())
    combo->Combo()->SetEditText(CapitalizeFieldText(Value, UseCapitalizer));
}

// The overrides here look at the spin alone and leave out the month/day edit that the base class
// consults.
bool TBPMContainerEx::IsLocked() const { return Spin()->Locked(); }

bool TBPMContainerEx::IsModified() const { return Spin()->State(); }

QString TBPMContainerEx::GetText() const
{
  // Unlike the year, the number also needs the save switch: 128 with the switch off gives an empty
  // text.
  return GetSaveField() && Spin()->Value() > 0 ? QString::number(Spin()->Value()) : QString();
}

bool TBPMContainerEx::HasValue() const { return IsLocked() || IsModified() || (GetSaveField() && Spin()->Value() > 0); }

// The inherited Edit() casts the same Control to TVXAButtonEdit, so the widget must be valid as
// both classes.
TVXAIPLEdit *TIPLContainer::People() const { return static_cast<TVXAIPLEdit *>(Control); }

QString TIPLContainer::GetText() const { return People()->RawText(); }

TVXAComboButton *TArtistComboBoxContainer::Combo() const { return static_cast<TVXAComboButton *>(Control); }

bool TArtistComboBoxContainer::IsLocked() const { return Combo()->Locked(); }

bool TArtistComboBoxContainer::IsModified() const { return Combo()->State(); }

QString TArtistComboBoxContainer::GetText() const { return Combo()->EditText(); }

void TArtistComboBoxContainer::AddTextToList() { FieldContainers::addShownTextToItems(Combo()); }

TVXAImageCombo *TImageComboBoxContainer::Combo() const { return static_cast<TVXAImageCombo *>(Control); }

bool TImageComboBoxContainer::IsLocked() const { return Combo()->Locked(); }

bool TImageComboBoxContainer::IsModified() const { return Combo()->State(); }

int TImageComboBoxContainer::GetItemIndex() const { return Combo()->ItemIndex(); }

int TImageComboBoxContainer::GetSelectedCode() const { return Combo()->SelectedCode(); }

TVXASpeedButtonMaskEdit *TMaskEditContainer::Edit() const { return static_cast<TVXASpeedButtonMaskEdit *>(Control); }

bool TMaskEditContainer::IsLocked() const { return Edit()->Locked(); }

bool TMaskEditContainer::IsModified() const { return Edit()->State(); }

bool TMaskEditContainer::GetSaveField() const { return Edit()->SaveField(); }

TVXATXXXList *TTXXXMultiContainer::Texts() const { return static_cast<TVXATXXXList *>(Control); }

bool TTXXXMultiContainer::IsLocked() const { return Texts()->Locked(); }

bool TTXXXMultiContainer::IsModified() const { return Texts()->State(); }

void TTXXXMultiContainer::SetButtonsEnabled(bool Enabled)
{
  // Unused slots in the array are null and are skipped.
  for (TVXABitBtn *button : Buttons)
    if (button)
      button->setEnabled(Enabled);
}
