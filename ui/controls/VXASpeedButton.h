#pragma once

#include "ui/controls/VXAGroupedButtonUnit.h"
#include "ui/look/XPThemeColorsUnit.h"

#include <QImage>
#include <QList>
#include <QPixmap>

// A speed button with an image of an image list and a caption, in the desktop's look
// (NormalLook) or flat with highlight colours.
class TVXASpeedButton : public TVXAGroupedButton
{
  Q_OBJECT

public:
  explicit TVXASpeedButton(QWidget *Parent = nullptr);

  const QList<QPixmap> *ImageList() const { return FImageList; }
  void SetImageList(const QList<QPixmap> *Value)
  {
    FImageList = Value;
    update();
  }
  // Kept with the button; only ImageList is drawn.
  const QList<QPixmap> *HotImageList() const { return FHotImageList; }
  void SetHotImageList(const QList<QPixmap> *Value) { FHotImageList = Value; }
  const QList<QPixmap> *DisabledImageList() const { return FDisabledImageList; }
  void SetDisabledImageList(const QList<QPixmap> *Value) { FDisabledImageList = Value; }
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value) { FImageIndex = Value; }
  int DimLevel() const { return FDimLevel; }
  void SetDimLevel(int Value)
  {
    FDimLevel = Value;
    update();
  }
  bool FlatLook() const { return FFlatLook; }
  void SetFlatLook(bool Value)
  {
    FFlatLook = Value;
    update();
  }
  bool NormalLook() const { return FNormalLook; }
  void SetNormalLook(bool Value) { FNormalLook = Value; }
  TColor ButtonColor() const { return FButtonColor; }
  void SetButtonColor(TColor Value)
  {
    FButtonColor = Value;
    update();
  }
  int BorderDark() const { return FBorderDark; }
  void SetBorderDark(int Value)
  {
    FBorderDark = Value;
    update();
  }
  // Kept only: the face of an idle button always lightens by 24.
  int ButtonLight() const { return FButtonLight; }
  void SetButtonLight(int Value) { FButtonLight = Value; }
  QString Caption() const { return FCaption; }
  void SetCaption(const QString &Value);

  // The colour rules of the flat look: Lighten moves each channel toward 255 by Percent;
  // Darken takes Amount from red and blue and Amount - 2 from green, not below 0.
  static TColor Lighten(TColor Color, int Percent);
  static TColor Darken(TColor Color, int Amount);
  // The button as it is drawn now.
  QImage Render() const;

protected:
  void paintEvent(QPaintEvent *Event) override;
  bool event(QEvent *Event) override;

private:
  const QPixmap *image() const;
  void paintFlat(QPainter &Painter) const;
  void paintNormal(QPainter &Painter) const;

  const QList<QPixmap> *FImageList = nullptr;
  const QList<QPixmap> *FHotImageList = nullptr;
  const QList<QPixmap> *FDisabledImageList = nullptr;
  int FImageIndex = -1;
  int FDimLevel = 30;
  bool FFlatLook = false;
  bool FNormalLook = false;
  TColor FButtonColor = clBtnFace;
  int FBorderDark = 24;
  int FButtonLight = 24;
  QString FCaption;
  int FShortcutId = 0;
};
