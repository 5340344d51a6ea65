#pragma once

#include "ui/look/XPThemeColorsUnit.h"

#include <QPixmap>
#include <QWidget>

// A picture with a caption centred at its top (the player's time display).
class TVXAGraphicPanel : public QWidget
{
  Q_OBJECT

public:
  explicit TVXAGraphicPanel(QWidget *Parent = nullptr) : QWidget(Parent) {}
  QString Caption() const { return FCaption; }
  void SetCaption(const QString &Value);
  void SetPicture(const QPixmap &Picture);
  void SetFont(const QFont &Font)
  {
    setFont(Font);
    update();
  }
  void SetFontColor(TColor Color)
  {
    FFontColor = Color;
    update();
  }

signals:
  void clicked();

protected:
  void paintEvent(QPaintEvent *Event) override;
  void mouseReleaseEvent(QMouseEvent *Event) override;

private:
  QPixmap FPicture;
  QString FCaption;
  TColor FFontColor = clWindowText;
};

// A box in the colours of an explorer bar group: interior, frame and the strips beside it.
class TVXAXPPanel : public QWidget
{
  Q_OBJECT

public:
  explicit TVXAXPPanel(QWidget *Parent = nullptr);
  // The explorer-bar group colours of a visual style's colour scheme ("NormalColor",
  // "HomeStead", "Metallic"); any other name, as without visual styles, gives the classic
  // window colours with a grey frame.
  void ApplyThemeColors(const QString &SchemeName);
  TColor BGColor() const { return FBGColor; }
  void SetBGColor(TColor Value)
  {
    FBGColor = Value;
    repaint();
  }
  TColor FrameColor() const { return FFrameColor; }
  void SetFrameColor(TColor Value)
  {
    FFrameColor = Value;
    repaint();
  }
  TColor InteriorColor() const { return FInteriorColor; }
  void SetInteriorColor(TColor Value)
  {
    FInteriorColor = Value;
    repaint();
  }
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value)
  {
    FTransparent = Value;
    repaint();
  }

protected:
  void paintEvent(QPaintEvent *Event) override;

private:
  TColor FBGColor = clWindow;
  TColor FFrameColor = clGray;
  TColor FInteriorColor = clWindow;
  bool FTransparent = false;
};
