#pragma once

#include <QPixmap>
#include <QWidget>

enum TSliderOrientation { slHorizontal, slVertical };

// The common part of the player's picture-drawn sliders.
class TVXAGraphicSliderBase : public QWidget
{
  Q_OBJECT

public:
  explicit TVXAGraphicSliderBase(bool Vertical, QWidget *Parent = nullptr);

  int Minimum() const { return FMinimum; }
  void SetMinimum(int Value);
  int Maximum() const { return FMaximum; }
  virtual void SetMaximum(int Value);
  int Position() const { return FPosition; }
  // Clamped; fires no OnChange (playback sets positions without events).
  void SetPosition(int Value);
  bool Clickable() const { return FClickable; }
  void SetClickable(bool Value) { FClickable = Value; }
  bool PaintThumb() const { return FPaintThumb; }
  void SetPaintThumb(bool Value) { FPaintThumb = Value; }
  bool ExecuteOnChange() const { return FExecuteOnChange; }
  void SetExecuteOnChange(bool Value) { FExecuteOnChange = Value; }
  void SetThumbNormal(const QPixmap &Picture);
  void SetThumbHighlighted(const QPixmap &Picture)
  {
    FThumbHighlighted = Picture;
    update();
  }
  void SetThumbClicked(const QPixmap &Picture)
  {
    FThumbClicked = Picture;
    update();
  }
  void SetTrack(const QPixmap &Picture);
  QRect ThumbRect() const;
  bool IsTracking() const { return FTracking; }
  bool IsHot() const { return FHot; }
  // The composed picture as painted.
  QImage Compose() const;

signals:
  void Change();
  void StartTracking();
  void EndTracking();
  void Tracking();

protected:
  void paintEvent(QPaintEvent *Event) override;
  void mousePressEvent(QMouseEvent *Event) override;
  void mouseMoveEvent(QMouseEvent *Event) override;
  void mouseReleaseEvent(QMouseEvent *Event) override;
  void leaveEvent(QEvent *Event) override;
  // The pointer's offset along the slider's axis, and the run the thumb can travel.
  virtual int dragDelta(const QPoint &Start, const QPoint &Now) const;
  virtual int dragRun() const;
  virtual int clickCoordinate(const QPoint &Point, int &Extent) const;
  virtual void composeOverlay(QPainter &Painter, int X) const
  {
    Q_UNUSED(Painter);
    Q_UNUSED(X);
  }

  QPixmap FThumbNormal;
  QPixmap FThumbHighlighted;
  QPixmap FThumbClicked;
  QPixmap FTrack;

private:
  int thumbOffset() const;

  bool FVertical = false;
  int FMinimum = 0;
  int FMaximum = 100;
  int FPosition = 0;
  bool FClickable = false;
  bool FPaintThumb = true;
  bool FExecuteOnChange = false;
  bool FHot = false;
  bool FTracking = false;
  QPoint FStartPoint;
  int FStartPosition = 0;
};

// The horizontal position and volume sliders of the player panel.
class TVXAGraphicSlider : public TVXAGraphicSliderBase
{
  Q_OBJECT

public:
  explicit TVXAGraphicSlider(QWidget *Parent = nullptr);

  // A maximum of 0 or less is refused.
  void SetMaximum(int Value) override;
  TSliderOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TSliderOrientation Value);
  // An empty overlay leaves the track as it is.
  void SetOverlay(const QPixmap &Picture)
  {
    FOverlay = Picture;
    update();
  }

protected:
  int dragDelta(const QPoint &Start, const QPoint &Now) const override;
  int dragRun() const override;
  void composeOverlay(QPainter &Painter, int X) const override;

private:
  TSliderOrientation FOrientation = slHorizontal;
  QPixmap FOverlay;
};
