#pragma once

#include <QPixmap>
#include <QWidget>

// The rating stars of the player: one picture with eleven frames (ratings 0 to 10); the pointer
// picks the rating shown, a click reports it.
class TVXARatingControl : public QWidget
{
  Q_OBJECT

public:
  explicit TVXARatingControl(QWidget *Parent = nullptr);

  quint8 Rating() const { return FRating; }
  void SetRating(quint8 Value);
  quint8 TrackedRating() const { return FTrackedRating; }
  void SetRatingPicture(const QPixmap &Picture);
  const QPixmap &RatingPicture() const { return FPicture; }
  bool IsHot() const { return FHot; }
  // The rating under a pointer position: 0 when there is no picture to measure.
  quint8 RatingAt(int X) const;
  // The frame painted now.
  int ShownFrame() const;

signals:
  void Change();
  void RatingClick();
  void MouseEnter();
  void MouseLeave();

protected:
  void paintEvent(QPaintEvent *Event) override;
  void mouseMoveEvent(QMouseEvent *Event) override;
  void mouseReleaseEvent(QMouseEvent *Event) override;
  void enterEvent(QEnterEvent *Event) override;
  void leaveEvent(QEvent *Event) override;

private:
  QPixmap FPicture;
  quint8 FRating = 0;
  quint8 FTrackedRating = 0;
  bool FHot = false;
};
