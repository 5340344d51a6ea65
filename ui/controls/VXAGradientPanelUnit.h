#pragma once

#include "ui/look/XPThemeColorsUnit.h"

#include <QPoint>
#include <QWidget>

class QPainter;
class QRubberBand;

enum TGradientStyle { gsHorizontal, gsVertical, gsVerticalCenter, gsHorizontalCenter, gsElliptic, gsRectangle };
enum TWhoToMove { mwNone, mwSelf, mwParent };
enum TPanelBevel { bvNone, bvLowered, bvRaised, bvSpace };
enum TPanelAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

// The gradient of one style over a Width x Height area, drawn with fills of fixed count.
void PaintGradient(QPainter &Painter, int Width, int Height, TColor BeginColor, TColor EndColor, TGradientStyle Style);

// A panel painted as a colour gradient, with an optional caption, bevels and a grip of dots; it
// can drag itself or its parent window with the left button.
class TVXAGradientPanel : public QWidget
{
  Q_OBJECT

public:
  explicit TVXAGradientPanel(QWidget *Parent = nullptr);

  TColor BeginColor() const { return FBeginColor; }
  void SetBeginColor(TColor Value);
  TColor EndColor() const { return FEndColor; }
  void SetEndColor(TColor Value);
  TGradientStyle GradientStyle() const { return FGradientStyle; }
  void SetGradientStyle(TGradientStyle Value);
  bool NativeColors() const { return FNativeColors; }
  void SetNativeColors(bool Value) { FNativeColors = Value; }
  TWhoToMove MoveWho() const { return FMoveWho; }
  void SetMoveWho(TWhoToMove Value) { FMoveWho = Value; }
  bool ShowGrip() const { return FShowGrip; }
  void SetShowGrip(bool Value) { FShowGrip = Value; }

  QString Caption() const { return FCaption; }
  void SetCaption(const QString &Value);
  Qt::Alignment Alignment() const { return FAlignment; }
  void SetAlignment(Qt::Alignment Value);
  TPanelBevel BevelInner() const { return FBevelInner; }
  void SetBevelInner(TPanelBevel Value);
  TPanelBevel BevelOuter() const { return FBevelOuter; }
  void SetBevelOuter(TPanelBevel Value);
  int BevelWidth() const { return FBevelWidth; }
  void SetBevelWidth(int Value);
  // Where the panel sits in its parent; decides the direction of the grip.
  TPanelAlign Align() const { return FAlign; }
  void SetAlign(TPanelAlign Value);

  // The load step: native colours (when asked for) and the grip colours from BeginColor.
  void Loaded();
  void RefreshColors();

  // The whole panel as painted.
  QImage Render() const;

signals:
  void Entered();
  void Exited();

protected:
  void paintEvent(QPaintEvent *Event) override;
  void enterEvent(QEnterEvent *Event) override;
  void leaveEvent(QEvent *Event) override;
  void mousePressEvent(QMouseEvent *Event) override;
  void mouseMoveEvent(QMouseEvent *Event) override;
  void mouseReleaseEvent(QMouseEvent *Event) override;

private:
  void paintInto(QPainter &Painter) const;
  void drawBevel(QPainter &Painter, QRect Rect, TPanelBevel Bevel) const;
  void drawGrip(QPainter &Painter) const;
  QWidget *movedWidget() const;

  TColor FBeginColor = 0xE6AA8C;
  TColor FEndColor = 0x0C8764;
  TGradientStyle FGradientStyle = gsVertical;
  bool FNativeColors = false;
  TWhoToMove FMoveWho = mwNone;
  bool FShowGrip = false;
  QString FCaption;
  Qt::Alignment FAlignment = Qt::AlignHCenter;
  TPanelBevel FBevelInner = bvNone;
  TPanelBevel FBevelOuter = bvNone;
  int FBevelWidth = 1;
  TPanelAlign FAlign = alNone;
  TColor FGripDark = 0;
  TColor FGripMiddle = 0;
  TColor FGripLight = 0;
  bool FDragging = false;
  QPoint FDragStart;
  QRubberBand *FOutline = nullptr;
};
