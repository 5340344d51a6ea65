// The filename-to-tag panel of the tag editor and the values it parses into the page's fields.

#include "tageditor/wizard/TagEditorFilenameToTagUnit.h"
#include "tageditor/wizard/TagEditorWizardDialogUnit.h"

#include "core/app/L2GlobalUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "tageditor/fields/VXACombo.h"
#include "tageditor/fields/VXAComboButtonUnit.h"
#include "tageditor/fields/VXAGenre.h"
#include "tageditor/fields/VXASpeedButtonMaskEdit.h"
#include "tageditor/fields/VXASpeedButtonSpin.h"
#include "tageditor/fields/VXATrack.h"
#include "tagtools/filename/FN2TFrameUnit.h"
#include "ui/controls/FeCapPnl.h"

#include <QAction>
#include <QWidget>

#include <algorithm>

namespace TagEditorFilenameToTag {

// The colour of a value taken from the file name.
constexpr TColor clParsedValue = 0xFFEFDF;

// The field of that code the page has, when the value is not empty and the field not locked.
template <typename T> T *unlockedField(const TFieldList &Fields, const QString &Code, const QString &Value)
{
  // A missing field and a field of another type both come out of the cast as null, so the setters
  // that use this helper need a single test.
  auto *field = dynamic_cast<T *>(Fields.Find(Code));
  return field && !Value.isEmpty() && !field->IsLocked() ? field : nullptr;
}

} // namespace TagEditorFilenameToTag

using namespace TagEditorFilenameToTag;

// The dialog is held by reference and has to outlive this object. CreatePanel comes first and
// Create second; until Create has run there is no frame, and Apply returns at once.
TTagEditorFilenameToTag::TTagEditorFilenameToTag(TTagEditorWizardDialog &Dialog) : FDialog(Dialog) {}

QWidget *TTagEditorFilenameToTag::CreatePanel()
{
  FPanel = new QWidget(&FDialog);
  FPanel->setObjectName(QStringLiteral("FN2TPanel"));
  return FPanel;
}

void TTagEditorFilenameToTag::SetComboFieldValue(const QString &Value, const QString &Code, bool Overwrite)
{
  TAbstractContainer *field = FDialog.FFields.Find(Code);
  // Without Overwrite, text already in the field stays. A locked field refuses the value even with
  // Overwrite.
  if (!field || Value.isEmpty() || field->IsLocked() || (!Overwrite && !field->GetText().isEmpty()))
    return;
  const QString text = CapitalizeFieldText(Value, FDialog.GetUseCapitalizer());
  // A genre is written through its own setter and gets no parsed colour here. A field that is
  // neither a genre nor a combo box is left as it is.
  if (auto *genre = dynamic_cast<TGenreContainer *>(field))
    genre->Genre()->SetGenreText(text);
  else if (auto *combo = dynamic_cast<TComboBoxContainer *>(field)) {
    combo->Combo()->SetEditText(text);
    // State() is asked after the new text is in, so the colour depends on the state that text
    // leads to.
    if (combo->Combo()->State())
      combo->Combo()->SetControlColor(clParsedValue);
  }
}

void TTagEditorFilenameToTag::SetComboButtonFieldValue(const QString &Value, const QString &Code, bool Overwrite)
{
  auto *field = unlockedField<TArtistComboBoxContainer>(FDialog.FFields, Code, Value);
  if (field && (Overwrite || field->GetText().isEmpty())) {
    field->Combo()->SetEditText(CapitalizeFieldText(Value, FDialog.GetUseCapitalizer()));
    if (field->Combo()->State())
      field->Combo()->SetControlColor(clParsedValue);
  }
}

// The two halves of the field have separate locks: with CurrentPart the number is checked against
// Locked1, otherwise against Locked2, so a locked total still lets the current number in.
void TTagEditorFilenameToTag::SetTrackFieldValue(const QString &Value, const QString &Code, bool CurrentPart)
{
  auto *field = dynamic_cast<TTrackContainer *>(FDialog.FFields.Find(Code));
  const QString trimmed = Value.trimmed();
  if (!field || trimmed.isEmpty() || (CurrentPart ? field->Track()->Locked1() : field->Track()->Locked2()))
    return;
  bool ok = false;
  // The text has to be one plain number: "07" gives 7, while "3/12" fails the conversion and
  // changes nothing, so the caller passes the parts separately.
  const int number = trimmed.toInt(&ok);
  if (!ok)
    return;
  if (CurrentPart) {
    field->Track()->SetCurrentTrack(number);
    field->Track()->SetCurrentColor(clParsedValue);
  } else {
    field->Track()->SetTotalTrack(number);
    field->Track()->SetTotalColor(clParsedValue);
  }
}

void TTagEditorFilenameToTag::SetYearFieldValue(const QString &Value, const QString &Code)
{
  bool ok = false;
  const int year = Value.trimmed().toInt(&ok);
  // Three things must hold before the year is written: the field is a spin field that is present
  // and unlocked, the text is a whole number, and the field's Kind is 2.
  if (auto *field = unlockedField<TSpinContainer>(FDialog.FFields, Code, Value); field && ok && field->Kind == 2) {
    field->Spin()->SetValue(year);
    field->Spin()->SetControlColor(clParsedValue);
  }
}

void TTagEditorFilenameToTag::SetMaskFieldValue(const QString &Value, const QString &Code)
{
  if (auto *field = unlockedField<TMaskEditContainer>(FDialog.FFields, Code, Value)) {
    field->Edit()->SetEditMaskText(Value);
    field->Edit()->SetControlColor(clParsedValue);
  }
}

void TTagEditorFilenameToTag::SetSpinFieldValue(const QString &Value, const QString &Code)
{
  if (auto *field = unlockedField<TSpinContainer>(FDialog.FFields, Code, Value)) {
    // Negative numbers are raised to 0, and a text that is no number also gives 0, as toInt
    // returns 0 on failure: "12" gives 12, "-3" and "abc" give 0.
    field->Spin()->SetValue(std::max(0, Value.trimmed().toInt()));
    field->Spin()->SetControlColor(clParsedValue);
  }
}

void TTagEditorFilenameToTag::Create()
{
  // EmbedInto needs the host panel, so CreatePanel must have been called before.
  FFrame = new TFN2TFrame(FDialog, &FDialog);
  FFrame->EmbedInto(FPanel);
  // Without the global object both settings count as false: the panel starts hidden and not
  // collapsed.
  TRegLumora *settings = L2Global() ? &L2Global()->Settings() : nullptr;
  const bool visible = settings && settings->GetFN2TVisible();
  const bool collapsed = settings && settings->GetFN2TCollapsed();
  FDialog.ToolbarAction(QStringLiteral("ToggleFN2TAction"))->setChecked(visible);
  FPanel->setVisible(visible);
  FFrame->CaptionPanel()->setVisible(visible);
  FFrame->SetEnabledFlag(visible);
  FFrame->CaptionPanel()->SetCollapsed(collapsed);
  SetCollapsed(collapsed);
}

void TTagEditorFilenameToTag::Apply()
{
  if (!FFrame)
    return;
  // The toolbar item holds the on/off state; it is read again for every file, so the frame's flag
  // follows it here.
  const bool enabled = FDialog.ToolbarAction(QStringLiteral("ToggleFN2TAction"))->isChecked();
  FFrame->SetEnabledFlag(enabled);
  auto *track = dynamic_cast<TTrackContainer *>(FDialog.FFields.Find(QStringLiteral("TRCK")));
  // Read before the frame runs, because the frame may overwrite the track field with numbers from
  // the file name.
  const int current = track ? track->GetCurrent() : -1, total = track ? track->GetTotal() : -1;
  if (FDialog.FLoadFromFN2T)
    FFrame->Apply();
  else
    FFrame->NextFile();
  // The automatic numbering wins over the number in the file name.
  if (enabled && track && FDialog.FToggles[TTagEditorWizardDialog::tgAutoIncTrack]->isChecked()) {
    // Puts back the numbers read above: if the field held 5 of 12 and the frame made it 7, it ends
    // as 5 of 12 again.
    track->Track()->SetCurrentTrack(current);
    track->Track()->SetTotalTrack(total);
  }
}

void TTagEditorFilenameToTag::Toggle()
{
  const bool enabled = FDialog.ToolbarAction(QStringLiteral("ToggleFN2TAction"))->isChecked();
  FPanel->setVisible(enabled);
  FFrame->CaptionPanel()->setVisible(enabled);
  FFrame->SetEnabledFlag(enabled);
  FFrame->Reload(false);
}

void TTagEditorFilenameToTag::Hide()
{
  // Unchecking the item matters as much as hiding the widgets: Apply takes the enabled flag from
  // it and would otherwise switch the frame on again with the next file.
  FDialog.ToolbarAction(QStringLiteral("ToggleFN2TAction"))->setChecked(false);
  FFrame->CaptionPanel()->hide();
  FPanel->hide();
  FFrame->SetEnabledFlag(false);
}

// The height is fixed, so the layout around the panel cannot stretch it: 23 pixels when collapsed,
// 89 when open.
void TTagEditorFilenameToTag::SetCollapsed(bool Collapsed) { FPanel->setFixedHeight(Collapsed ? 23 : 89); }
