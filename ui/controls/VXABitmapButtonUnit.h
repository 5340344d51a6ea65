#pragma once

#include "ui/controls/VXAGroupedButtonUnit.h"

#include <QPixmap>
#include <QTimer>

// The skinned button of the player: one picture holds a frame per state (disabled, up, hot,
// pressed), with a second set for the toggled state of a two-state button.
class TVXABitmapButton : public TVXAGroupedButton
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
  // The frame painted now, counted from the top of the picture.
  int ShownFrame() const;

protected:
  void paintEvent(QPaintEvent *Event) override;
  void Click() override;
  void PressStarted() override;
  void PressEnded() override;

private:
  int frameHeight() const;

  QPixmap FPicture;
  bool FTwoState = false;
  bool FToggled = false;
  bool FRepeatClick = false;
  QTimer FDelayTimer;
  QTimer FRepeatTimer;
};
