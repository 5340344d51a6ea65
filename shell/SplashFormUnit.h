#pragma once

#include <QWidget>

class QLabel;

// The window shown while the program starts.
class TSplashForm : public QWidget
{
  Q_OBJECT

public:
  explicit TSplashForm(QWidget *Owner = nullptr);
  void SetStatusText(const QString &Text);
  // Raises the opacity from 0 in steps of 4 up to 255, letting the application process messages
  // after each step; with NoFade it starts at 254.
  void FadeIn(bool NoFade);

private:
  QLabel *FStatus;
};
