/*
 * Adds a button to the combo field; a click triggers the assigned action or, without one, emits
 * OnButtonClick. A differing multiple-artists value also counts as a change.
 */
#include "tageditor/fields/VXAComboButtonUnit.h"

#include "ui/controls/VXABitButtonUnit.h"

#include <QMenu>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>

TVXAComboButton::TVXAComboButton(QWidget *Parent) : TVXACombo(Parent)
{
  resize(151, 21);
  AddButton();
  SetAction(nullptr);
}

bool TVXAComboButton::GetState() const
{
  return TVXACombo::GetState() || FMultipleArtistsLoaded != FMultipleArtistsCurrent;
}

bool TVXAComboButton::comboDisabled() const { return !FEnabled || !FCombo->isEnabled(); }

void TVXAComboButton::SetcEnabled(bool Value)
{
  FEnabled = Value;
  FCombo->setEnabled(Value);
  UpdateStateColor();
}

void TVXAComboButton::SetAction(QAction *Action)
{
  FAction = Action;
  // Drops the former target so that a click never serves two. The constructor passes null to
  // install the default handler.
  disconnect(FButtonConnection);
  if (Action)
    FButtonConnection = connect(FButton, &QPushButton::clicked, Action, &QAction::trigger);
  else
    FButtonConnection = connect(FButton, &QPushButton::clicked, this, [this] {
      emit OnButtonClick();
      UpdateStateColor();
    });
}
