#pragma once

// The desktop alert: a small frameless picture window at the bottom right of the screen that
// fades in, shows the playing track or a titled message, turns solid under the mouse, and fades
// out after some seconds or when clicked. Its content is drawn onto an image, so what it shows
// can be checked without a screen.

#include "ui/dialogs/DialogBaseFormUnit.h"

#include <QImage>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <functional>

class QLabel;
class QSlider;

// What the now-playing alert shows of a track.
struct TAlertTrack
{
  QImage Cover;
  QString Artist, Title, Album;
  QString TrackText; // "3/12", "3" or empty
  QString LengthText;
  int Year = 0;
  QString Genre;
  int ReleaseType = 13; // 13 and above: none
  quint8 Rating = 0;
  int Count = 0; // small icons beside the release type
};

class TNowPlayingHintHelper
{
public:
  static constexpr int kTextLeft = 106, kTextRight = 385;
  // Text cut with a trailing "..." to the longest prefix that fits Width; the text itself when it fits.
  static QString CutText(const QString &Text, const QFont &Font, int Width);
  // The value of the "Year:" row.
  static QString YearText(int Year);
  static void DrawShadowText(QPainter &Painter, const QRect &Rect, const QString &Text);
  static void DrawNowPlaying(QImage &Picture, const TAlertTrack &Track);
  static void DrawNotification(QImage &Picture, const QString &Title, const QString &Message);
  // The release-type image drawn for a type; -1 for none.
  static int ReleaseTypeImage(int ReleaseType) { return ReleaseType >= 0 && ReleaseType < 13 ? ReleaseType : -1; }
  static QFont AlertFont(int PointSize, bool Bold);
};

// The backgrounds of the two kinds of alert, 400 x 115 with alpha.
QImage AlertBackground(bool TextMode);
// The window's image: the content on the background, the inner panel (rows 4 to 99, columns 4 to
// 385) fully opaque.
QImage RenderAlertBitmap(const QImage &Picture, bool TextMode, const QString &Title, const QString &Message,
                         const TAlertTrack &Track = {});

// Fading, hovering and the display time of an alert window. The ticks are public so that a test
// drives them as a clock would.
class TLayeredForm : public QObject
{
  Q_OBJECT

public:
  explicit TLayeredForm(QWidget *Owner);

  int Alpha() const { return FAlpha; }
  void SetAlpha(int Value);
  int RestingAlpha = 255;
  void SetDisplaySeconds(int Seconds);
  // Starts a fade towards Alpha; when none is needed (same alpha, no step) FadeDone fires at once.
  void FadeTo(int Alpha, int Step, int Interval);
  bool Fading() const { return FFadeTimer.isActive(); }
  bool Clicked = false;

  void FadeTick();
  void HoverTick(bool MouseInside);
  void DisplayTimeout();
  QTimer &DisplayTimer() { return FDisplayTimer; }

signals:
  void FadeDone();

private:
  QWidget *FOwner;
  int FAlpha = 0;
  int FTarget = 0;
  int FStep = 0;
  QTimer FFadeTimer, FHoverTimer, FDisplayTimer;
};

class TNowPlayingToasterForm : public QWidget
{
  Q_OBJECT

public:
  // A now-playing alert; with the session's duration and transparency unless Seconds/Opacity > 0.
  explicit TNowPlayingToasterForm(const TAlertTrack &Track, int Opacity = -1, int Seconds = -1);
  // A text alert.
  TNowPlayingToasterForm(const QString &Title, const QString &Message, int Opacity = -1, int Seconds = -1);

  TLayeredForm *LayeredForm() const { return FLayered; }
  // What a desktop notification shows in its place.
  QString Summary, Body;
  const QImage &Bitmap() const { return FBitmap; }
  bool CloseAtOnce = false;
  // Where it goes on a screen of that work area.
  static QPoint PlaceIn(const QRect &WorkArea, const QSize &Size);

protected:
  void showEvent(QShowEvent *Event) override;
  void closeEvent(QCloseEvent *Event) override;
  void paintEvent(QPaintEvent *Event) override;
  void mousePressEvent(QMouseEvent *Event) override;

private:
  void setUp(int Opacity, int Seconds);
  void fadeDone();

  TLayeredForm *FLayered;
  QImage FBitmap;
  bool FClosing = false;
  bool FFadeOutDone = false;
};

// "Desktop Alert Settings": duration and transparency, with a preview.
class TDesktopAlertForm : public TDialogBaseForm
{
  Q_OBJECT

public:
  explicit TDesktopAlertForm(QWidget *Parent = nullptr);
  static bool Execute(QWidget *Parent = nullptr);
  // Percent to the stored 0..255, halves to the even neighbour (70 -> 178, 10 -> 26).
  static int PercentToAlpha(int Percent);
  // Writes the settings; the transparency only when its slider was moved.
  void Save() const;
  void Preview();

  QSlider *DurationTrackBar() const { return FDuration; }
  QSlider *TransparencyTrackBar() const { return FTransparency; }
  QLabel *DurationLabel() const { return FDurationLabel; }
  QLabel *TransparencyLabel() const { return FTransparencyLabel; }
  TNowPlayingToasterForm *PreviewAlert() const { return FPreview; }

private:
  void updateLabels();

  QSlider *FDuration, *FTransparency;
  QLabel *FDurationLabel, *FTransparencyLabel;
  bool FTransparencyMoved = false;
  TNowPlayingToasterForm *FPreview = nullptr;
};

// The one alert on the screen (nullptr when none): a new one replaces it at once.
TNowPlayingToasterForm *ShownDesktopAlert();
void ShowDesktopAlert(TNowPlayingToasterForm *Alert);
// "Show Now Playing Desktop Alert": the playing track, unless it is a stream or nothing plays;
// unless asked from the tray, only with "Show Player Hint Window" on and, with "Desktop Alerts When
// Inactive", only while the program is not the active application.
void ShowNowPlayingDesktopAlert(bool FromTray);

// Where a window cannot place itself (Wayland), the desktop's notification service
// (org.freedesktop.Notifications) shows the alerts instead: the summary, the text, the cover as
// image data and the display time as timeout. Forced on or off for tests; by the platform otherwise.
bool DesktopAlertsThroughNotifications();
void ForceDesktopAlertNotifications(int Mode); // -1 by the platform, 0 windows, 1 notifications
void SendAlertNotification(const TNowPlayingToasterForm &Alert, const QImage &Cover = QImage());
