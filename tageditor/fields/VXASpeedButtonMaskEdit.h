#pragma once

#include "tageditor/fields/VXAFieldControlUnit.h"

class QLineEdit;

// A masked one-line field (dates, month and day beside the year).
class TVXASpeedButtonMaskEdit : public TVXAFieldControl
{
  Q_OBJECT

public:
  explicit TVXASpeedButtonMaskEdit(QWidget *Parent = nullptr);

  QLineEdit *Edit() const { return FEdit; }
  // The mask in the classic masked-edit form: mask characters (0 a required digit, 9 an optional
  // one, ...), ";" and the save-literals flag, ";" and the blank character.
  QString EditMask() const { return FEditMask; }
  void SetEditMask(const QString &Value);
  // The value as the mask stores it: with literals only when the mask keeps them.
  QString EditMaskText() const;
  void SetEditMaskText(const QString &Value);
  // The text as shown, with literals and blanks.
  QString EditFullText() const;
  QString EditText() const { return EditFullText(); }
  bool SaveField() const { return true; }
  void SetSaveField(bool) {}

  // Unlocked, the loaded text counts as changed when it differs from the text loaded before it;
  // information-plug-in values rely on that to be written.
  void LoadValue(const QString &Text);
  // State becomes the lock state.
  void ResetState();
  bool State() const override { return FState; }
  void SetcEnabled(bool Value) override;

  // The classic mask as an input mask of the line edit; SaveLiterals tells whether the stored
  // value keeps the literals.
  static QString ToInputMask(const QString &ClassicMask, bool *SaveLiterals = nullptr);

private:
  void changeHandling();

  QLineEdit *FEdit;
  QString FEditMask;
  bool FSaveLiterals = true;
  QString FReference;
  bool FState = false;
};
