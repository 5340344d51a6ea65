#pragma once

#include "ui/look/XPThemeColorsUnit.h"

#include <QLineEdit>

// A six-digit hexadecimal colour field in the HTML order RRGGBB. The six digits are the one
// value; typing overwrites them in place, and whatever else changes the text (paste, cut,
// delete) is brought back to six upper-case digits.
class TVXAHTMLColorEditEx : public QLineEdit
{
  Q_OBJECT

public:
  explicit TVXAHTMLColorEditEx(QWidget *Parent = nullptr);

  QString HTMLColor() const { return FBuffer; }
  void SetHTMLColor(const QString &Value);
  TColor RGBColor() const;
  void SetRGBColor(TColor Value);

signals:
  // The colour picker next to the field follows this.
  void ColorChanged(TColor Color);

protected:
  void keyPressEvent(QKeyEvent *Event) override;

private:
  void showBuffer(int Caret);
  void normaliseEdited(const QString &Text);

  QString FBuffer = QStringLiteral("000000");
};
