#pragma once

#include <QDialog>
#include <QImage>

#include <functional>

class QLabel;
class QPushButton;
class QTextBrowser;
class QTimer;

// The picture animation of the about box, on 400 x 112 buffers of QImage::Format_ARGB32.
namespace AboutAnimation {

constexpr int kWidth = 400;
constexpr int kHeight = 112;

// Each colour channel ((255 - c) * A >> 8) + B * c / 256; the alpha of A.
quint32 Blend(quint32 A, quint32 B, int Opacity);
// Bilinear sample at 16.16 fixed-point coordinates; neighbours beyond the last column or row are
// the edge pixels; the alpha of the lower right neighbour.
quint32 Sample(const QImage &Image, qint64 X, qint64 Y);

struct TFrame
{
  int CenterX, CenterY, Opacity, Zoom;
};
// The zoom centre, opacity and zoom of frame N.
TFrame FrameAt(int N);
// Blends every pixel of Work with its sample towards the centre, in place, rows from the centre
// up then down, columns from the centre left then right.
void ZoomBlend(QImage &Work, int CenterX, int CenterY, int Opacity, int Step);

} // namespace AboutAnimation

// "About Lumora Music Manager": the version, the credits page and the animated picture.
class TAboutForm : public QDialog
{
  Q_OBJECT

public:
  explicit TAboutForm(QWidget *Owner = nullptr);
  ~TAboutForm() override;

  static void Execute(QWidget *Owner = nullptr);
  // The colour depth of the screen; tests inject one.
  static void SetScreenDepth(std::function<int()> Depth);
  // "%s - Build %d" of the product title.
  static QString VersionText(int Build);
  // The credits page as shown: the partner edition's name and address in a partner build.
  static QString CreditsPage(int BuildType);

  bool AnimationOn() const { return FAnimationOn; }
  const QImage &Source() const { return FSource; }
  const QImage &Work() const { return FWork; }
  // The image the last tick drew.
  const QImage &Shown() const { return FShown; }
  int FrameCounter() const { return FFrame; }
  // One animation step.
  void Tick();

  QLabel *PictureLabel;
  QLabel *VersionLabel;
  QTextBrowser *EmbeddedWB;
  QPushButton *OKButton;
  QTimer *Timer1;

private:
  bool FAnimationOn = false;
  QImage FSource;
  QImage FWork;
  QImage FShown;
  int FFrame = 0;
};
