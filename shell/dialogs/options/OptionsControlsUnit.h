#pragma once

// What the Options pages share: a table of controls bound to settings (one table drives both load
// and save), radio groups that store a number, and small builders for the pages' controls.

#include "core/RegLumoraUnit.h"

#include <QList>
#include <QString>

#include <initializer_list>
#include <optional>
#include <vector>

class QBoxLayout;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QWidget;
struct TOptionsDialogState;
struct TOptionsPrompts;
class TVXAHTMLColorEditEx;
class TVXASpinEditXP;
class TVXAURLLabel;

// One control of a page bound to one setting of the store: a check box to a Boolean, a spin edit
// or a colour field to an integer, an edit to a text. Controls are found by object name.
struct TOptionsBinding
{
  enum TKind { obCheckBox, obSpin, obEdit, obColour };
  using TGetBool = bool (TRegLumora::*)();
  using TSetBool = void (TRegLumora::*)(bool);
  using TGetInt = qint32 (TRegLumora::*)();
  using TSetInt = void (TRegLumora::*)(qint32);
  using TGetText = QString (TRegLumora::*)();
  using TSetText = void (TRegLumora::*)(const QString &);

  const char *Control;
  TKind Kind;
  TGetBool GetBool = nullptr;
  TSetBool SetBool = nullptr;
  TGetInt GetInt = nullptr;
  TSetInt SetInt = nullptr;
  TGetText GetText = nullptr;
  TSetText SetText = nullptr;
};

inline TOptionsBinding BindCheck(const char *Control, TOptionsBinding::TGetBool Get, TOptionsBinding::TSetBool Set)
{
  return {Control, TOptionsBinding::obCheckBox, Get, Set};
}
inline TOptionsBinding BindSpin(const char *Control, TOptionsBinding::TGetInt Get, TOptionsBinding::TSetInt Set)
{
  return {Control, TOptionsBinding::obSpin, nullptr, nullptr, Get, Set};
}
inline TOptionsBinding BindColour(const char *Control, TOptionsBinding::TGetInt Get, TOptionsBinding::TSetInt Set)
{
  return {Control, TOptionsBinding::obColour, nullptr, nullptr, Get, Set};
}
inline TOptionsBinding BindEdit(const char *Control, TOptionsBinding::TGetText Get, TOptionsBinding::TSetText Set)
{
  return {Control, TOptionsBinding::obEdit, nullptr, nullptr, nullptr, nullptr, Get, Set};
}

using TOptionsBindings = std::vector<TOptionsBinding>;

// Fill the bound controls of Page from the store, and store them back. A control missing from the
// page raises std::logic_error naming it.
void LoadOptionsBindings(TRegLumora &Settings, QWidget &Page, const TOptionsBindings &Bindings);
void SaveOptionsBindings(TRegLumora &Settings, QWidget &Page, const TOptionsBindings &Bindings);

// Radio buttons that stand for numbers. Check: the button of Value, or none for a value no button
// has. Checked: the value of the first checked button in list order, or none.
struct TOptionsRadioGroup
{
  QList<QRadioButton *> Buttons;
  QList<int> Values;

  void Check(int Value) const;
  std::optional<int> Checked() const;
};

// Builders of the pages' controls: each control gets its object name and caption and is added to
// Layout.
QGroupBox *AddOptionsGroup(QBoxLayout *Layout, const QString &Caption);
QCheckBox *AddOptionsCheck(QBoxLayout *Layout, const char *Name, const QString &Caption);
QRadioButton *AddOptionsRadio(QBoxLayout *Layout, const char *Name, const QString &Caption);
// A radio button whose long caption wraps beside it; clicking the caption chooses the button.
QRadioButton *AddOptionsWrappedRadio(QBoxLayout *Layout, const char *Name, const QString &Caption);
QLabel *AddOptionsNote(QBoxLayout *Layout, const QString &Text);
QLineEdit *AddOptionsEdit(QBoxLayout *Layout, const char *Name);
// A spin edit between Min and Max with texts before and after it on one line.
TVXASpinEditXP *AddOptionsSpin(QBoxLayout *Layout, const char *Name, const QString &Before, int Min, int Max,
                               const QString &After);
// A link to another node of the dialog, shown as underlined navy text.
TVXAURLLabel *AddOptionsLink(QBoxLayout *Layout, TOptionsDialogState &State, const QString &Caption, int NodeId);
// A folder edit with its "Browse..." button, which asks Prompts.ChooseFolder.
QLineEdit *AddOptionsFolderEdit(QBoxLayout *Layout, QWidget *Page, const TOptionsPrompts &Prompts, const char *EditName,
                                const char *BrowseName);
// The group's own vertical layout.
QBoxLayout *OptionsGroupLayout(QGroupBox *Group);
