#pragma once

#include "tageditor/fields/VXAFieldControlUnit.h"

class QLineEdit;

// A one-line text field. It tracks whether its text differs from the file's value but never shows
// that by colour; the Lyrics3 editor of the tag tools uses it too.
class TVXAEdit : public TVXAFieldControl
{
  Q_OBJECT

public:
  explicit TVXAEdit(QWidget *Parent = nullptr);

  QLineEdit *Edit() const { return FEdit; }
  QString EditText() const;
  void SetEditText(const QString &Value);
  int MaxLength() const;
  void SetMaxLength(int Value);
  // Locked: the text stays and counts as changed.
  void LoadValue(const QString &Value);
  bool State() const override { return FState; }
  void SetcEnabled(bool Value) override;

signals:
  void OnEditExit();

protected:
  bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
  QLineEdit *FEdit;
  QString FReference;
  bool FState = false;
};
