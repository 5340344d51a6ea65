#pragma once

// The grid tag editor's in-place editors that take typed text: the text editor, a combo box whose
// list holds the field's values used before, and the length editor, a "00:00:00" masked edit.
// The grid's delegate makes them, fills them and reads them back.

#include <QComboBox>
#include <QLineEdit>

// A namespace of their own: the people-list editor has an editor family of the same names.
namespace VTEditors {

class TStringEditLink : public QComboBox
{
  Q_OBJECT

public:
  // With UsePrevious the list takes the values the drop-down table of FieldId holds.
  TStringEditLink(const QString &FieldId, bool UsePrevious, QWidget *Parent);

  const QString &FieldId() const { return FFieldId; }
  // The list is as wide as its longest value, however narrow the column.
  void showPopup() override;

private:
  QString FFieldId;
};

class TTimeEditLink : public QLineEdit
{
  Q_OBJECT

public:
  explicit TTimeEditLink(QWidget *Parent);

  // Seconds as "hh:mm:ss", two digits each.
  void SetSeconds(int Seconds);
  // Hours * 3600 + minutes * 60 + seconds; a part that is no number counts 0.
  int Seconds() const;
};

} // namespace VTEditors
