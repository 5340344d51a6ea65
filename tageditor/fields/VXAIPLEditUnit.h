#pragma once

#include "tageditor/fields/VXAButtonEditUnit.h"

// The involved-people and musician-credit fields: a read-only line showing "role: name, ..." of a
// raw list whose lines alternate role and name; the button opens the list's editor.
class TVXAIPLEdit : public TVXAButtonEdit
{
  Q_OBJECT

public:
  explicit TVXAIPLEdit(QWidget *Parent = nullptr);

  QString RawText() const { return FRaw; }
  void SetEditText(const QString &Value) override;
  // Locked: only the repaint.
  void LoadValue(const QString &Value, const QString &Reference) override;

  static QString FormatInvolvedPeople(const QString &Raw);

protected:
  QString currentValue() const override { return FRaw; }

private:
  QString FRaw;
};
