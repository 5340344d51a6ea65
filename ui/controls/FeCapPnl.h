#pragma once

#include "ui/look/XPThemeColorsUnit.h"

#include <QWidget>

// A panel with a caption bar at its top, drawn like the caption of a docked tool panel, and two
// small buttons at the bar's right end: one hides the panel, the other folds it to its caption
// bar and unfolds it again. Child widgets are laid out below the bar.
class TFECustomCaptionPanel : public QWidget
{
  Q_OBJECT

public:
  // The side of the caption buttons: the desktop's small-caption height.
  static constexpr int kSmallCaptionHeight = 17;

  explicit TFECustomCaptionPanel(QWidget *Parent = nullptr);

  int CaptionHeight() const { return FCaptionHeight; }
  void SetCaptionHeight(int Value);
  bool ButtonVisible() const { return FButtonVisible; }
  void SetButtonVisible(bool Value);
  bool CollapseButtonVisible() const { return FCollapseButtonVisible; }
  void SetCollapseButtonVisible(bool Value);
  bool ButtonFlat() const { return FButtonFlat; }
  void SetButtonFlat(bool Value);
  // Kept with the panel; the painting does not use it.
  TColor CaptionPanelColor() const { return FCaptionPanelColor; }
  void SetCaptionPanelColor(TColor Value) { FCaptionPanelColor = Value; }
  QString Caption() const { return FCaption; }
  void SetCaption(const QString &Value);

  // The height unfolding returns to, taken by Loaded() (or at the first show).
  int StoredHeight() const { return FStoredHeight; }
  void Loaded();
  bool Collapsed() const { return FCollapsed; }
  void SetCollapsed(bool Collapsed);
  void ReadThemeColors();

  // Empty when the button is hidden.
  QRect CloseButtonRect() const { return FCloseRect; }
  QRect CollapseButtonRect() const { return FCollapseRect; }
  QRect CaptionBarRect() const;
  // 0 normal, 1 hot, 2 pressed.
  int CloseButtonState() const { return FCloseState; }
  int CollapseButtonState() const { return FCollapseState; }

signals:
  void BtnClick();
  void CollapseBtnClick();
  void CaptionClick();

protected:
  void paintEvent(QPaintEvent *Event) override;
  void resizeEvent(QResizeEvent *Event) override;
  void showEvent(QShowEvent *Event) override;
  void enterEvent(QEnterEvent *Event) override;
  void leaveEvent(QEvent *Event) override;
  void mouseMoveEvent(QMouseEvent *Event) override;
  void mousePressEvent(QMouseEvent *Event) override;
  void mouseReleaseEvent(QMouseEvent *Event) override;
  void mouseDoubleClickEvent(QMouseEvent *Event) override;

private:
  void layoutButtons();
  void setStates(int Close, int Collapse);
  void hotStatesAt(const QPoint &Pos, bool HotWhenNotFlat);
  void drawButton(QPainter &Painter, const QRect &Rect, int State, bool CloseGlyph) const;

  int FCaptionHeight = 21;
  bool FButtonVisible = true;
  bool FCollapseButtonVisible = true;
  bool FButtonFlat = true;
  TColor FCaptionPanelColor = clBtnFace;
  QString FCaption;
  int FStoredHeight = -1;
  bool FLoaded = false;
  bool FCollapsed = false;
  int FUnfoldedMinimum = 0;
  int FUnfoldedMaximum = QWIDGETSIZE_MAX;
  QRect FCloseRect;
  QRect FCollapseRect;
  int FCloseState = 0;
  int FCollapseState = 0;
  bool FMouseInside = false;
  bool FPressed = false;
  QPoint FLastDown;
  TColor FFrameColor = 0, FHotFill = 0, FHotGlyph = 0, FPressedFill = 0, FPressedGlyph = 0;
};

class TFECaptionPanel : public TFECustomCaptionPanel
{
  Q_OBJECT

public:
  using TFECustomCaptionPanel::TFECustomCaptionPanel;
};
