#pragma once

#include "tageditor/fields/VXAFieldControlUnit.h"

#include <QPixmap>

class QLineEdit;

// A one-line text field with a button at its right, for the web-link fields.
class TVXAButtonEdit : public TVXAFieldControl
{
  Q_OBJECT

public:
  explicit TVXAButtonEdit(QWidget *Parent = nullptr);

  QLineEdit *Edit() const { return FEdit; }
  QString EditText() const;
  // Sets the text and runs the change handling.
  virtual void SetEditText(const QString &Value);
  int MaxLength() const;
  void SetMaxLength(int Value);
  // Reading always gives true; the row is always written.
  bool SaveField() const { return true; }
  void SetSaveField(bool) {}

  // Locked: the text stays and counts as changed.
  virtual void LoadValue(const QString &Value, const QString &Reference);
  bool State() const override;
  void SetcEnabled(bool Value) override;
  void PaintStateColor() override;

  void SetButtonHint(const QString &Text);
  void SetButtonImageIndex(int Index);
  // A read-only editor is painted in the button face; false makes it writable again.
  void MakeReadOnly(bool Value = true);
  bool IsReadOnly() const;

signals:
  void OnButtonClick();

protected:
  // The value measured against the reference.
  virtual QString currentValue() const;
  void changeHandling();

  QLineEdit *FEdit;
  QString FReference;
  bool FChanged = false;
};
