#pragma once

#include <QImage>
#include <QList>
#include <QWidget>

class QLabel;

// The window shown while the program starts: the splash picture (the partner edition's in a
// partner build), the version and the last three status lines of the start. It also writes the
// picture strip "spl.dat" that the about box animates.
class TSplashForm : public QWidget
{
  Q_OBJECT

public:
  explicit TSplashForm(QWidget *Owner = nullptr);
  ~TSplashForm() override;

  // The one splash window while it exists.
  static TSplashForm *Instance() { return FInstance; }
  // The splash picture, 400 pixels wide; "spl.dat" holds its rows 7 to 118.
  static QImage SplashPicture();
  static QImage PartnerPicture();

  // The new line goes on top, the two before it move down, the oldest goes.
  void SetStatusText(const QString &Text);
  // Raises the opacity from 0 in steps of 4 up to 255, letting the application process messages
  // after each step; with NoFade it starts at 254.
  void FadeIn(bool NoFade);
  // The opacity values of the last fade, 0 to 255, in order.
  const QList<int> &FadeSteps() const { return FFadeSteps; }

  QLabel *SplashImage;
  QLabel *orrixImage;
  QLabel *StatusLabel;
  QLabel *Label1;
  QLabel *Label2;
  QLabel *BuildLabel;

private:
  static TSplashForm *FInstance;
  QList<int> FFadeSteps;
};
