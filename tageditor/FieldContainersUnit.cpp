/*
 * Answers the page's questions about a field by forwarding each one to the control that edits it,
 * so the text and state live in the control and no container keeps a copy. The typed accessors
 * cast the shared Control pointer without a check, so Control must point to the matching control
 * before anything is asked. The two free functions at the end correct a text and load it into a
 * combo field.
 */
#include "tageditor/FieldContainersUnit.h"

#include "core/L2GlobalUnit.h"
#include "tageditor/VXAButtonEditUnit.h"
#include "tageditor/VXACombo.h"
#include "tageditor/VXAMemoUnit.h"

#include <QComboBox>

TVXACombo *TComboBoxContainer::Combo() const { return static_cast<TVXACombo *>(Control); }

bool TComboBoxContainer::IsLocked() const { return Combo()->Locked(); }

bool TComboBoxContainer::IsModified() const { return Combo()->State(); }

QString TComboBoxContainer::GetText() const { return Combo()->EditText(); }

void TComboBoxContainer::AddTextToList()
{
  const QString text = GetText();
  // Case counts in this search: with "Rock" in the list, "rock" gets an item of its own.
  if (Combo()->Combo()->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0) {
    // Adding an item must not replace what the edit shows.
    const QString shown = Combo()->EditText();
    Combo()->Combo()->addItem(text);
    Combo()->Combo()->setEditText(shown);
  }
}

TVXAButtonEdit *TWEBContainer::Edit() const { return static_cast<TVXAButtonEdit *>(Control); }

bool TWEBContainer::IsLocked() const { return Edit()->Locked(); }

bool TWEBContainer::IsModified() const { return Edit()->State(); }

QString TWEBContainer::GetText() const { return Edit()->EditText(); }

bool TWEBContainer::GetSaveField() const { return Edit()->SaveField(); }

TVXAMemo *TMemoContainer::Memo() const { return static_cast<TVXAMemo *>(Control); }

bool TMemoContainer::IsLocked() const { return Memo()->Locked(); }

bool TMemoContainer::IsModified() const { return Memo()->State(); }

QString TMemoContainer::GetText() const { return Memo()->Content(); }

TAbstractContainer *TFieldList::Find(const QString &Code) const
{
  for (const auto &item : FItems)
    if (item->Code == Code)
      return item.get();
  return nullptr;
}

QString CapitalizeFieldText(const QString &Text, bool UseCapitalizer)
{
  if (!UseCapitalizer || Text.isEmpty() || !L2Global())
    return Text;
  QString result = Text;
  // The result starts as a copy of Text, so a call that leaves it untouched returns the text as
  // given.
  L2Global()->ApplyAutoCorrect(true, Text, result, false);
  return result;
}

void LoadComboFieldValue(TAbstractContainer *Container, const QString &Value, bool UseCapitalizer, const QString &Reference)
{
  // The cast also gives null for a null Container, so the result of a failed Find may be passed
  // in.
  auto *combo = dynamic_cast<TComboBoxContainer *>(Container);
  if (!combo)
    return;
  combo->Combo()->LoadText(Value, Reference, false);
  // The lock is asked after LoadText, so the state the load leaves decides whether the corrected
  // text follows.
  if (!combo->IsLocked())
    combo->Combo()->SetEditText(CapitalizeFieldText(Value, UseCapitalizer));
}
