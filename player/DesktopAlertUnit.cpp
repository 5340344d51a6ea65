/*
 * Paints an alert for a track or a message into a picture, then shows it as a fading window at the
 * lower right of the primary screen or hands its text to the desktop's notification service. A
 * helper object steps the window's opacity by timer; when a fade ends it starts watching the mouse
 * and counting the display time. Closing takes two passes: the first close starts the fade-out,
 * and the end of that fade closes the window for good. One shared pointer tracks the current
 * alert, so a new one replaces the old. The settings dialog previews its values without touching
 * that pointer.
 */
#include "player/DesktopAlertUnit.h"

#include "audiofile/PlayerGuardViewUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/text/L2TranslationUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "player/NowPlayingMetaDataUnit.h"
#include "ui/look/ResourceDataModuleUnit.h"
#include "ui/controls/VXAHeaderPanelUnit.h"

#include <QCloseEvent>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QCursor>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QSlider>

namespace desktopalert {

// Size of the whole picture, larger than the visible panel (about 390 by 105) so that the shadow
// and a transparent margin fit around it. PlaceIn() relies on this margin.
constexpr int kWidth = 400, kHeight = 115;

// Resting opacity on the scale 0 to 255. Without a session, or with a stored value of zero or
// less, 179 is used.
int sessionOpacity()
{
  const TLumoraSession *session = TLumoraSession::GetSession();
  return session && session->DesktopAlertTransparency() > 0 ? session->DesktopAlertTransparency() : 179;
}

// The alert on screen, or null. The QPointer clears itself when the window is deleted, which
// happens without a call from here once an alert has faded out and closed.
QPointer<TNowPlayingToasterForm> &shownAlert()
{
  static QPointer<TNowPlayingToasterForm> alert;
  return alert;
}

// -1 lets the platform decide, 1 forces notifications, and another value from 0 up forces windows.
int &notificationMode()
{
  static int mode = -1;
  return mode;
}

int sessionSeconds()
{
  const TLumoraSession *session = TLumoraSession::GetSession();
  return session && session->DesktopAlertDuration() > 0 ? session->DesktopAlertDuration() : 6;
}

} // namespace desktopalert

using namespace desktopalert;

// ============================================================================ content

QFont TNowPlayingHintHelper::AlertFont(int PointSize, bool Bold)
{
  // Arial on the systems the alert was drawn for; its metric twin here.
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPointSize(PointSize);
  font.setBold(Bold);
  return font;
}

// Shortens from the end one character at a time, so the longest beginning that fits together with
// the dots wins: "Hello" is tried as "Hell...", then "Hel...", and so on. If not even one
// character fits, the dots alone are returned, whatever their width.
QString TNowPlayingHintHelper::CutText(const QString &Text, const QFont &Font, int Width)
{
  const QFontMetrics metrics(Font);
  if (metrics.horizontalAdvance(Text) <= Width)
    return Text;
  const QString dots = QStringLiteral("...");
  for (int n = int(Text.size()) - 1; n > 0; --n) {
    const QString cut = Text.left(n) + dots;
    if (metrics.horizontalAdvance(cut) <= Width)
      return cut;
  }
  return dots;
}

QString TNowPlayingHintHelper::YearText(int Year) { return Year > 0 ? QString::number(Year) : QStringLiteral("N/A"); }

// Measures with the painter's current font, so the font has to be set before the call.
void TNowPlayingHintHelper::DrawShadowText(QPainter &Painter, const QRect &Rect, const QString &Text)
{
  const QString cut = CutText(Text, Painter.font(), Rect.width());
  // The white copy goes first, one pixel right and down; the black text then covers it where they
  // overlap and leaves a light edge.
  Painter.setPen(Qt::white);
  Painter.drawText(Rect.translated(1, 1), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, cut);
  Painter.setPen(Qt::black);
  Painter.drawText(Rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, cut);
}

// Paints into the given picture itself. The bitmap lists are optional: without the resource module
// the cover and texts still appear, and an index outside its list leaves just that icon out.
void TNowPlayingHintHelper::DrawNowPlaying(QImage &Picture, const TAlertTrack &Track)
{
  QPainter painter(&Picture);
  painter.setRenderHint(QPainter::TextAntialiasing);
  const QRect cover(4, 4, 96, 96);
  if (!Track.Cover.isNull())
    painter.drawImage(cover, Track.Cover.scaled(96, 96, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
  else
    painter.fillRect(cover, QColor(200, 200, 200));
  const int width = kTextRight - kTextLeft;
  painter.setFont(AlertFont(8, true));
  DrawShadowText(painter, QRect(kTextLeft, 4, width, 14), Track.Artist);
  painter.setFont(AlertFont(9, true));
  DrawShadowText(painter, QRect(kTextLeft, 18, width, 15), Track.Title);
  painter.setFont(AlertFont(8, true));
  DrawShadowText(painter, QRect(kTextLeft, 32, width, 14), Track.Album);
  painter.setFont(AlertFont(8, false));
  const std::pair<QString, QString> rows[] = {{QStringLiteral("Track:"), Track.TrackText},
                                              {QStringLiteral("Length:"), Track.LengthText},
                                              {QStringLiteral("Year:"), YearText(Track.Year)},
                                              {QStringLiteral("Genre:"), Track.Genre}};
  // Four rows of 13 pixels start at 45, 58, 71 and 84, so the last one ends at 97, inside the area
  // RenderAlertBitmap() makes opaque.
  int top = 45;
  for (const auto &[caption, value] : rows) {
    DrawShadowText(painter, QRect(kTextLeft, top, 54, 13), caption);
    DrawShadowText(painter, QRect(160, top, 140, 13), value);
    top += 13;
  }
  const TResourceDataModule *resources = ResourceDataModule();
  if (!resources)
    return;
  const int release = ReleaseTypeImage(Track.ReleaseType);
  if (release >= 0 && release < resources->ReleaseTypePngImageList.size())
    painter.drawPixmap(365, 79, resources->ReleaseTypePngImageList.at(release));
  // The size is checked because at() must not be given an index past the end. The icons run
  // leftwards in steps of 9 pixels, and a count of 0 draws none.
  if (resources->SmallPngImageList.size() > 144)
    for (int i = 0; i < Track.Count; ++i)
      painter.drawPixmap(kTextRight - 38 - 9 * i, 79, resources->SmallPngImageList.at(144));
  const int rating = TVXAClassHelper::ByteToRatingValue(Track.Rating);
  if (rating >= 0 && rating < resources->RatingPngImageList.size())
    painter.drawPixmap(305, 45, resources->RatingPngImageList.at(rating));
}

void TNowPlayingHintHelper::DrawNotification(QImage &Picture, const QString &Title, const QString &Message)
{
  QPainter painter(&Picture);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.setFont(AlertFont(9, true));
  DrawShadowText(painter, QRect(4, 4, 381, 15), Title);
  painter.setFont(AlertFont(8, false));
  const QRect block(4, 21, 381, 78);
  QString text = Message;
  // Messages separate their lines with a carriage return, while the text layout breaks at a line
  // feed.
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  painter.setPen(Qt::white);
  painter.drawText(block.translated(1, 1), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
  painter.setPen(Qt::black);
  painter.drawText(block, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
}

QImage AlertBackground(bool TextMode)
{
  QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  // A soft shadow below a light panel with a rounded edge.
  QPainterPath shadow;
  shadow.addRoundedRect(QRectF(3, 3, 390, 106), 8, 8);
  painter.fillPath(shadow, QColor(0, 0, 0, 70));
  QPainterPath panel;
  // The half-pixel offset puts the one-pixel outline on whole pixels, so it stays sharp with
  // antialiasing on.
  panel.addRoundedRect(QRectF(0.5, 0.5, 389, 104), 8, 8);
  QLinearGradient fill(0, 0, 0, 104);
  fill.setColorAt(0, TextMode ? QColor(250, 250, 252) : QColor(255, 248, 232));
  fill.setColorAt(1, TextMode ? QColor(214, 222, 234) : QColor(246, 214, 160));
  painter.fillPath(panel, fill);
  painter.setPen(QColor(132, 134, 132));
  painter.drawPath(panel);
  return image;
}

// Works on a copy, so the background passed in stays unchanged. A null picture gives a null
// result, for which setUp() has a fallback size.
QImage RenderAlertBitmap(const QImage &Picture, bool TextMode, const QString &Title, const QString &Message,
                         const TAlertTrack &Track)
{
  if (Picture.isNull())
    return {};
  // This format stores colours not multiplied by alpha, so the loop below can replace the alpha
  // and keep the colour.
  QImage bitmap = Picture.convertToFormat(QImage::Format_ARGB32);
  if (TextMode)
    TNowPlayingHintHelper::DrawNotification(bitmap, Title, Message);
  else
    TNowPlayingHintHelper::DrawNowPlaying(bitmap, Track);
  bitmap = bitmap.convertToFormat(QImage::Format_ARGB32);
  // Makes the content area, columns 4 to 385 and rows 4 to 99, fully opaque; the rounded edge and
  // the shadow outside it keep their own alpha. The extra bounds protect pictures smaller than
  // that.
  for (int y = 4; y <= 99 && y < bitmap.height(); ++y) {
    auto *line = reinterpret_cast<QRgb *>(bitmap.scanLine(y));
    for (int x = 4; x <= 385 && x < bitmap.width(); ++x)
      line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]), 255);
  }
  return bitmap;
}

// ============================================================================ fading

TLayeredForm::TLayeredForm(QWidget *Owner) : QObject(Owner), FOwner(Owner)
{
  connect(&FFadeTimer, &QTimer::timeout, this, &TLayeredForm::FadeTick);
  // The mouse position is polled ten times a second against the window's frame, so no enter or
  // leave events are needed.
  FHoverTimer.setInterval(100);
  connect(&FHoverTimer, &QTimer::timeout, this, [this] {
    if (FOwner)
      HoverTick(FOwner->frameGeometry().contains(QCursor::pos()));
  });
  FDisplayTimer.setInterval(1000);
  FDisplayTimer.setSingleShot(true);
  connect(&FDisplayTimer, &QTimer::timeout, this, &TLayeredForm::DisplayTimeout);
}

// Clamps first, so a fade step that overshoots cannot leave the range. Qt takes the opacity as 0
// to 1, so 179 becomes about 0.7.
void TLayeredForm::SetAlpha(int Value)
{
  FAlpha = std::clamp(Value, 0, 255);
  if (FOwner)
    FOwner->setWindowOpacity(FAlpha / 255.0);
}

// At least one second. SendAlertNotification() reads this interval too, as the notification's
// timeout.
void TLayeredForm::SetDisplaySeconds(int Seconds) { FDisplayTimer.setInterval(1000 * std::max(1, Seconds)); }

void TLayeredForm::FadeTo(int Alpha, int Step, int Interval)
{
  // Nothing to fade (already there, or within the previous step of it): the fade is done now, so
  // that whoever waits for its end is not left waiting.
  if (Step <= 0 || Interval <= 0 || Alpha == FAlpha || std::abs(FAlpha - Alpha) < std::abs(FStep)) {
    // A step or interval of zero or less ends the fade without changing the opacity; a target that
    // is merely close is still set exactly.
    if (Alpha != FAlpha && Step > 0 && Interval > 0)
      SetAlpha(Alpha);
    emit FadeDone();
    return;
  }
  // Overwriting target and step turns a running fade round from its present opacity, as when the
  // window is closed while it still fades in.
  FTarget = Alpha;
  FStep = Alpha > FAlpha ? Step : -Step;
  FFadeTimer.setInterval(Interval);
  FFadeTimer.start();
}

// The step that reaches or passes the target lands on it exactly. From 0 to 179 in steps of 10,
// the 17th tick gives 170 and the 18th would give 180, so it sets 179; at 20 ms a tick that takes
// about 360 ms.
void TLayeredForm::FadeTick()
{
  const int next = FAlpha + FStep;
  if ((FStep > 0 && next >= FTarget) || (FStep < 0 && next <= FTarget)) {
    SetAlpha(FTarget);
    FFadeTimer.stop();
    FHoverTimer.start();
    // The display time starts here, after the fade, so fading in does not use any of it up.
    FDisplayTimer.start();
    emit FadeDone();
    return;
  }
  SetAlpha(next);
}

// Leaves the opacity alone during a fade, since both would set it. A window at opacity 0 is not
// brought back to the resting value.
void TLayeredForm::HoverTick(bool MouseInside)
{
  if (Fading())
    return;
  if (MouseInside)
    SetAlpha(255);
  else if (FAlpha != 0 && FAlpha != RestingAlpha)
    SetAlpha(RestingAlpha);
}

// Closing the owner goes through its closeEvent(), so the alert fades out before it disappears.
void TLayeredForm::DisplayTimeout()
{
  FDisplayTimer.stop();
  if (FOwner)
    FOwner->close();
}

// ============================================================================ window

TNowPlayingToasterForm::TNowPlayingToasterForm(const TAlertTrack &Track, int Opacity, int Seconds)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint)
{
  setObjectName(QStringLiteral("NowPlayingToasterForm"));
  FBitmap = RenderAlertBitmap(AlertBackground(false), false, QString(), QString(), Track);
  Summary = Track.Title;
  // With artist or album missing, joining the two yields the one that is there without a stray
  // dash: "A" and "B" give "A - B", "A" alone gives "A".
  Body = Track.Artist.isEmpty() || Track.Album.isEmpty() ? Track.Artist + Track.Album
                                                         : Track.Artist + QStringLiteral(" - ") + Track.Album;
  setUp(Opacity, Seconds);
}

TNowPlayingToasterForm::TNowPlayingToasterForm(const QString &Title, const QString &Message, int Opacity, int Seconds)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint)
{
  setObjectName(QStringLiteral("NowPlayingToasterForm"));
  FBitmap = RenderAlertBitmap(AlertBackground(true), true, Title, Message);
  Summary = Title;
  Body = QString(Message).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  setUp(Opacity, Seconds);
}

// Runs after the picture is made, because the window takes its size from it. An opacity or
// duration of zero or less means the session's value.
void TNowPlayingToasterForm::setUp(int Opacity, int Seconds)
{
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_ShowWithoutActivating);
  // Off by default, so that the creator owns the window; ShowDesktopAlert() turns it on for alerts
  // that nobody else deletes.
  setAttribute(Qt::WA_DeleteOnClose, false);
  setFixedSize(FBitmap.isNull() ? QSize(404, 100) : FBitmap.size());
  FLayered = new TLayeredForm(this);
  FLayered->RestingAlpha = Opacity > 0 ? Opacity : sessionOpacity();
  FLayered->SetDisplaySeconds(Seconds > 0 ? Seconds : sessionSeconds());
  // Invisible before the first show, so that showEvent() can fade in from nothing.
  FLayered->SetAlpha(0);
  connect(FLayered, &TLayeredForm::FadeDone, this, &TNowPlayingToasterForm::fadeDone);
}

// QRect's right() and bottom() are the last pixel inside, hence the + 1. The window is then pushed
// 2 pixels right and 10 down, so that mostly its transparent margin and shadow leave the work
// area. For a work area of 1920 by 1040 at the origin and a size of 400 by 115, the result is
// (1522, 935).
QPoint TNowPlayingToasterForm::PlaceIn(const QRect &WorkArea, const QSize &Size)
{
  return {WorkArea.right() + 1 - Size.width() + 2, WorkArea.bottom() + 1 - Size.height() + 10};
}

void TNowPlayingToasterForm::showEvent(QShowEvent *Event)
{
  QWidget::showEvent(Event);
  if (const QScreen *screen = QGuiApplication::primaryScreen())
    move(PlaceIn(screen->availableGeometry(), size()));
  // Cleared on showing, so that a window shown again goes through its fade-out again when closed.
  FFadeOutDone = false;
  FClosing = false;
  FLayered->FadeTo(FLayered->RestingAlpha, 10, 20);
}

// The first close is refused and starts the fade-out, further ones during the fade are refused
// without restarting it, and the one from fadeDone() is accepted. CloseAtOnce skips the fade.
void TNowPlayingToasterForm::closeEvent(QCloseEvent *Event)
{
  if (CloseAtOnce || FFadeOutDone) {
    Event->accept();
    return;
  }
  Event->ignore();
  if (FClosing)
    return;
  // Set before the fade starts, because it tells fadeDone() that the fade now ending is the
  // fade-out.
  FClosing = true;
  FLayered->FadeTo(0, FLayered->Clicked ? 20 : 10, 20);
}

// The end of the fade-in arrives here as well and must not close the window.
void TNowPlayingToasterForm::fadeDone()
{
  if (!FClosing)
    return;
  FFadeOutDone = true;
  close();
}

void TNowPlayingToasterForm::paintEvent(QPaintEvent *Event)
{
  Q_UNUSED(Event);
  QPainter painter(this);
  // Replaces the window's pixels, alpha included, instead of blending, so the shadow does not grow
  // darker with repeated painting.
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(0, 0, FBitmap);
}

void TNowPlayingToasterForm::mousePressEvent(QMouseEvent *Event)
{
  if (Event->button() == Qt::LeftButton) {
    // Set before close(), since closeEvent() reads it to fade out at twice the speed.
    FLayered->Clicked = true;
    close();
  }
}

// ============================================================================ settings

TDesktopAlertForm::TDesktopAlertForm(QWidget *Parent) : TDialogBaseForm(Parent, QStringLiteral("DesktopAlertForm"))
{
  setWindowTitle(QStringLiteral("Desktop Alert Settings"));
  TopHeaderPanel()->SetTitle(QStringLiteral("Desktop Alert Settings"));
  TopHeaderPanel()->SetInfoCaption(QStringLiteral("Configure the Desktop Alerts in Lumora Music Manager"));
  setFixedSize(400, 330);
  TRegLumora settings;
  // Builds one box with a slider between two captions and a value label below. Slider and Label
  // are references to the members, which are filled in here and must be set before updateLabels()
  // runs.
  auto group = [this](const QString &Title, const QString &Question, int Top, const QString &Low, const QString &High,
                      QSlider *&Slider, QLabel *&Label) {
    auto *box = new QGroupBox(Title, this);
    box->setGeometry(12, Top, width() - 24, 96);
    auto *question = new QLabel(Question, box);
    question->setGeometry(10, 20, box->width() - 20, 16);
    auto *low = new QLabel(Low, box);
    low->setGeometry(10, 44, 50, 16);
    Slider = new QSlider(Qt::Horizontal, box);
    Slider->setGeometry(62, 42, box->width() - 130, 22);
    Slider->setTickPosition(QSlider::NoTicks);
    auto *high = new QLabel(High, box);
    high->setGeometry(box->width() - 62, 44, 52, 16);
    Label = new QLabel(box);
    Label->setGeometry(62, 68, 160, 16);
  };
  group(QStringLiteral(" Duration "), QStringLiteral("How long should the Desktop Alert appear?"), 66,
        QStringLiteral("Short"), QStringLiteral("Long"), FDuration, FDurationLabel);
  group(QStringLiteral(" Transparency "), QStringLiteral("How transparent should the Desktop Alert be?"), 170,
        QStringLiteral("Clear"), QStringLiteral("Solid"), FTransparency, FTransparencyLabel);
  FDuration->setObjectName(QStringLiteral("DurationTrackBar"));
  FTransparency->setObjectName(QStringLiteral("TransparencyTrackBar"));
  FDuration->setRange(1, 15);
  FTransparency->setRange(10, 100);
  FDuration->setValue(settings.GetDesktopAlertDuration());
  // Opacity 0 to 255 becomes a percentage: 179 / 2.55 is about 70.2 and shows as 70. The slider
  // limits smaller results to 10.
  FTransparency->setValue(qRound(settings.GetDesktopAlertTransparency() / 2.55));
  updateLabels();
  // Connected after the stored values are set, so that loading them does not count as the user
  // moving the transparency slider.
  connect(FDuration, &QSlider::valueChanged, this, &TDesktopAlertForm::updateLabels);
  connect(FTransparency, &QSlider::valueChanged, this, [this] {
    FTransparencyMoved = true;
    updateLabels();
  });
  auto *preview = new QPushButton(QStringLiteral("Preview"), this);
  preview->setObjectName(QStringLiteral("PreviewButton"));
  preview->setGeometry(12, 286, 90, 28);
  connect(preview, &QPushButton::clicked, this, &TDesktopAlertForm::Preview);
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->setGeometry(200, 286, width() - 212, 28);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  DialogCreated();
}

// Rounds to the nearest whole number in integers, with halves going to the even one. 70 gives
// 17850, that is 178.5, and becomes 178; 50 gives 127.5 and becomes 128.
int TDesktopAlertForm::PercentToAlpha(int Percent)
{
  const int scaled = Percent * 255;
  int value = scaled / 100;
  const int rest = scaled % 100;
  if (rest > 50 || (rest == 50 && value % 2 == 1))
    ++value;
  return value;
}

void TDesktopAlertForm::updateLabels()
{
  FDurationLabel->setText(QStringLiteral("%1 %2").arg(FDuration->value()).arg(GetMiscString(160)));
  // The second percent sign has no digit after it, so arg() leaves it in the text: 70 reads "70%"
  // followed by the caption.
  FTransparencyLabel->setText(QStringLiteral("%1% %2").arg(FTransparency->value()).arg(GetMiscString(161)));
}

void TDesktopAlertForm::Save() const
{
  TRegLumora settings;
  settings.SetDesktopAlertDuration(FDuration->value());
  // Untouched, the stored opacity stays as it was (179 is no whole percent).
  if (FTransparencyMoved)
    settings.SetDesktopAlertTransparency(PercentToAlpha(FTransparency->value()));
}

void TDesktopAlertForm::Preview()
{
  // One preview at a time: the earlier one goes at once, without a fade.
  delete FPreview;
  FPreview = new TNowPlayingToasterForm(
      QStringLiteral("Example Title Text"),
      QStringLiteral(
          "Example of a text that will be shown in a notifier window.\rHoover the mouse over the window to make "
          "it solid.\rClick the window to close it."),
      PercentToAlpha(FTransparency->value()), FDuration->value());
  // As a child of the dialog the preview is deleted with it and still gets mouse input while the
  // dialog is modal. The flags are passed again because setParent() without them would make it an
  // embedded widget; it also hides the widget, so show() comes after.
  FPreview->setParent(this, FPreview->windowFlags());
  FPreview->show();
}

// Returns true when the user accepted and the values were stored; on Cancel nothing is written.
bool TDesktopAlertForm::Execute(QWidget *Parent)
{
  TDesktopAlertForm form(Parent);
  if (form.exec() != QDialog::Accepted)
    return false;
  form.Save();
  return true;
}

// ============================================================================ the shown alert

TNowPlayingToasterForm *ShownDesktopAlert() { return shownAlert().data(); }

// Takes over the alert. Null just removes the one on screen, and passing the alert already shown
// keeps it.
void ShowDesktopAlert(TNowPlayingToasterForm *Alert)
{
  if (TNowPlayingToasterForm *old = shownAlert().data(); old && old != Alert) {
    // Without this the old alert would refuse to close and fade out beneath the new one.
    old->CloseAtOnce = true;
    old->close();
    old->deleteLater();
  }
  if (Alert && DesktopAlertsThroughNotifications()) {
    SendAlertNotification(*Alert);
    // The window is never shown on this path, and its texts are already in the message, so it can
    // go right away.
    delete Alert;
    shownAlert() = nullptr;
    return;
  }
  shownAlert() = Alert;
  if (Alert) {
    // Owned by the main window, so that it goes with it; still a window of its own.
    if (TL2Global *global = L2Global(); global && qobject_cast<QWidget *>(global->GetMainForm()))
      Alert->setParent(qobject_cast<QWidget *>(global->GetMainForm()), Alert->windowFlags());
    // From here the window deletes itself once its fade-out is done, which also clears the shared
    // pointer.
    Alert->setAttribute(Qt::WA_DeleteOnClose);
    Alert->show();
  }
}

// A request from the tray skips the setting that turns alerts off and the test for an active
// window. Having no file or playing a stream prevents the alert in both cases.
void ShowNowPlayingDesktopAlert(bool FromTray)
{
  TRegLumora settings;
  if (!FromTray && !settings.GetShowPlayerHintWindow())
    return;
  const TPlayerGuardView *player = GetCurrentPlayer();
  const QString file = player ? player->GetFileName() : QString();
  if (file.isEmpty() || TVXAClassHelper::IsStreamURL(file))
    return;
  // activeWindow() is null while another program has the focus, so the alert is held back just
  // when one of our own windows is active and not minimized.
  if (!FromTray && settings.GetDesktopAlertsWhenInactive() && QApplication::activeWindow() &&
      !QApplication::activeWindow()->isMinimized())
    return;
  const TNowPlayingData data = GetNowPlayingMetaDataManager().Data();
  TAlertTrack track;
  track.Artist = data.Artist;
  track.Title = data.Title;
  track.Album = data.Album;
  // Gives "3/12", or "3" when the total is unknown; without a track number the text stays empty.
  if (data.TrackNumber > 0)
    track.TrackText = data.TotalTracks > 0 ? QStringLiteral("%1/%2").arg(data.TrackNumber).arg(data.TotalTracks)
                                           : QString::number(data.TrackNumber);
  track.LengthText = TVXAClassHelper::FormatDuration(false, data.Length);
  // The release year comes first, then the recording year; if neither is known, YearText() writes
  // "N/A".
  track.Year = data.ReleaseYear > 0 ? data.ReleaseYear : data.RecordingYear;
  track.Genre = data.Genre;
  track.ReleaseType = data.ReleaseType;
  track.Rating = data.Rating;
  // One disc icon for each disc of the album, as many as fit left of the release type.
  track.Count = qBound(0, data.TotalDiscs, 20);
  // The album's picture, as the player window shows it; a grey square without one.
  if (const QString picture = GetNowPlayingMetaDataManager().PictureFile(); !picture.isEmpty())
    track.Cover.load(picture);
  ShowDesktopAlert(new TNowPlayingToasterForm(track));
}

// ============================================================================ notifications

bool DesktopAlertsThroughNotifications()
{
  // A forced mode wins over the platform.
  if (notificationMode() >= 0)
    return notificationMode() == 1;
  // Wayland does not let a program place its own windows on the screen, so an alert could not be
  // put in its corner there.
  return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// A negative mode hands the decision back to the platform.
void ForceDesktopAlertNotifications(int Mode) { notificationMode() = Mode; }

void SendAlertNotification(const TNowPlayingToasterForm &Alert, const QImage &Cover)
{
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
      QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
  QVariantMap hints;
  if (!Cover.isNull()) {
    // This format has the bytes in the order red, green, blue, alpha on any machine, as the
    // notification's image data requires.
    const QImage image = Cover.convertToFormat(QImage::Format_RGBA8888);
    QDBusArgument data;
    data.beginStructure();
    // The order is fixed by the notification specification: width, height, bytes per row, has
    // alpha, bits per sample, channels, then the pixels.
    data << image.width() << image.height() << int(image.bytesPerLine()) << true << 8 << 4
         << QByteArray(reinterpret_cast<const char *>(image.constBits()), int(image.sizeInBytes()));
    data.endStructure();
    hints.insert(QStringLiteral("image-data"), QVariant::fromValue(data));
  }
  // In milliseconds, as the service expects: a display time of 6 seconds is sent as 6000.
  const int timeout = Alert.LayeredForm()->DisplayTimer().interval();
  // The arguments must match Notify's signature in order and type. The 0 is the id of a
  // notification to replace, meaning none, and has to be unsigned; the empty string and list stand
  // for no icon and no actions.
  call << QStringLiteral("Lumora") << 0u << QString() << Alert.Summary << Alert.Body << QStringList() << hints
       << timeout;
  // Not waited for: the desktop answers when it can, and a missing service only costs the alert.
  QDBusConnection::sessionBus().asyncCall(call);
}
