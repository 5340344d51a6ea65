#pragma once

#include <QPixmap>
#include <QTimer>
#include <QWidget>

// The skinned button of the player: one picture holds a frame per state (disabled, up, hot,
// pressed), with a second set for the toggled state of a two-state button.
class TVXABitmapButton : public QWidget
{
  Q_OBJECT

public:
  static constexpr int RepeatDelay = 100;
  static constexpr int RepeatInterval = 50;

  explicit TVXABitmapButton(QWidget *Parent = nullptr);

  void SetPicture(const QPixmap &Picture);
  bool TwoState() const { return FTwoState; }
  void SetTwoState(bool Value);
  bool Toggled() const { return FToggled; }
  void SetToggled(bool Value);
  bool RepeatClick() const { return FRepeatClick; }
  void SetRepeatClick(bool Value) { FRepeatClick = Value; }
  int GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int Value);
  bool Down() const { return FDown; }
  void SetDown(bool Value);
  bool AllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool Value);
  bool IsHot() const { return FHot; }
  bool IsPressed() const { return FPressed; }
  // The frame painted now, counted from the top of the picture.
  int ShownFrame() const;

signals:
  void clicked();
  void mousePressed();

protected:
  void paintEvent(QPaintEvent *Event) override;
  void mousePressEvent(QMouseEvent *Event) override;
  void mouseMoveEvent(QMouseEvent *Event) override;
  void mouseReleaseEvent(QMouseEvent *Event) override;
  void enterEvent(QEnterEvent *Event) override;
  void leaveEvent(QEvent *Event) override;

private:
  int frameHeight() const;
  void click();
  void updateExclusive();

  QPixmap FPicture;
  bool FTwoState = false;
  bool FToggled = false;
  bool FRepeatClick = false;
  int FGroupIndex = 0;
  bool FDown = false;
  bool FAllowAllUp = false;
  bool FHot = false;
  bool FPressed = false;
  bool FTracking = false;
  QTimer FDelayTimer;
  QTimer FRepeatTimer;
};
