#pragma once

#include "tageditor/fields/VXAFieldControlUnit.h"

#include <QPoint>
#include <QStringList>

class QPlainTextEdit;

// A multi-line field (lyrics, biography): the lock check box above the text.
class TVXAMemo : public TVXAFieldControl
{
  Q_OBJECT

public:
  explicit TVXAMemo(QWidget *Parent = nullptr);

  QPlainTextEdit *Memo() const { return FMemo; }
  QString CheckBoxCaption() const { return ChkCaption(); }
  void SetCheckBoxCaption(const QString &Value) { SetChkCaption(Value); }
  QStringList Lines() const;
  void SetLines(const QStringList &Value);
  QString EditText() const;
  void SetEditText(const QString &Value);
  QString Content() const { return EditText(); }

  // Locked: only the repaint.
  void LoadValue(const QString &Value, const QString &Reference);
  bool State() const override;
  // Line (y) and column (x) of the caret, from 0.
  QPoint GetCaretPos() const;

protected:
  void resizeEvent(QResizeEvent *Event) override;

private:
  QPlainTextEdit *FMemo;
  QString FReference;
};
