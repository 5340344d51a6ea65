/*
 * Shows the about window: an animated picture, the version line and the credits page. The
 * constructor builds the widgets, loads the stored picture into FSource and starts a timer,
 * provided the screen has more than 8 bits of colour. Each tick takes the next centre, opacity and
 * zoom from FrameAt, lets ZoomBlend smear FWork outwards from that centre, shows the result and
 * restores FWork from FSource. The pixel functions work on raw 32-bit pixels, so the images passed
 * to them must have that format.
 */
#include "shell/dialogs/AboutFormUnit.h"

#include "core/text/FormatUnit.h"
#include "core/app/L2EditionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/journal/VersionInfoUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace AboutAnimation {

namespace {

// Half a degree in radians, so 2 * kStep * n advances by one degree per frame.
constexpr double kStep = 0.008726646259971648; // pi / 360

quint32 channel(quint32 Pixel, int Shift) { return (Pixel >> Shift) & 0xFF; }

} // namespace

// Mixes B into A by Opacity, clamped to 0..255; the top byte comes from A alone. Both parts are
// rounded down separately: for channels 200 and 100 at opacity 128 they are 99 and 50, giving 149.
// At opacity 0 a channel of 200 still drops to 199.
quint32 Blend(quint32 A, quint32 B, int Opacity)
{
  const quint32 c = quint32(std::clamp(Opacity, 0, 255));
  quint32 result = A & 0xFF000000u;
  for (const int shift : {0, 8, 16}) {
    const quint32 value = (((255 - c) * channel(A, shift)) >> 8) + (channel(B, shift) * c) / 256;
    result |= (value & 0xFF) << shift;
  }
  return result;
}

// Reads a pixel between four neighbours. X and Y hold whole pixels above bit 16 and the fraction
// below it: 0x18000 is pixel 1 plus one half. Positions outside are clamped to the border pixels.
// The image must not be empty, as the clamp needs an upper limit of at least 0.
quint32 Sample(const QImage &Image, qint64 X, qint64 Y)
{
  const int lastX = Image.width() - 1;
  const int lastY = Image.height() - 1;
  const int x = int(std::clamp<qint64>(X >> 16, 0, lastX));
  const int y = int(std::clamp<qint64>(Y >> 16, 0, lastY));
  const quint32 fx = quint32(X & 0xFFFF);
  const quint32 fy = quint32(Y & 0xFFFF);
  const auto pixel = [&Image](int Px, int Py) {
    return reinterpret_cast<const quint32 *>(Image.constScanLine(Py))[Px];
  };
  const quint32 p00 = pixel(x, y);
  const quint32 p10 = pixel(std::min(x + 1, lastX), y);
  const quint32 p01 = pixel(x, std::min(y + 1, lastY));
  const quint32 p11 = pixel(std::min(x + 1, lastX), std::min(y + 1, lastY));
  // 65535 rather than 65536 keeps each product within 32 unsigned bits. The price is a slight
  // darkening: at fraction 0 the weight w00 is 65534, and a channel of 255 comes out as 254.
  const quint32 w00 = ((65535 - fx) * (65535 - fy)) >> 16;
  const quint32 w10 = (fx * (65535 - fy)) >> 16;
  const quint32 w01 = ((65535 - fx) * fy) >> 16;
  const quint32 w11 = (fx * fy) >> 16;
  quint32 result = p11 & 0xFF000000u;
  for (const int shift : {0, 8, 16}) {
    const quint32 value = ((w00 * channel(p00, shift)) >> 16) + ((w10 * channel(p10, shift)) >> 16) +
                          ((w01 * channel(p01, shift)) >> 16) + ((w11 * channel(p11, shift)) >> 16);
    result |= (value & 0xFF) << shift;
  }
  return result;
}

// Pure function of the frame number. Frame 0 gives 200, 106, 243 and 3000; over time the values
// stay within 20..380, 5..107, 143..243 and 1000..3000.
TFrame FrameAt(int N)
{
  const double n = N;
  return {int(std::lround(std::cos(1.75 * kStep * n) * std::sin(2 * kStep * n) * 180 + 200)),
          int(std::lround(std::sin(1.25 * kStep * n) + std::cos(2 * kStep * n) * 50 + 56)),
          int(std::lround(std::cos(1.2 * kStep * n) * 50)) + 193,
          int(std::lround(std::cos(1.5 * kStep * n) * 1000)) + 2000};
}

// Reads and writes the same image, from the centre outwards. With Step below 65536 the source lies
// nearer the centre than the target: at 62536, a pixel 10 to the left reads 9.54 to the left. It
// so picks up pixels already blended, which draws the streaks; another loop order would change the
// picture. CenterX must be below the width, while CenterY is cut to the last row.
void ZoomBlend(QImage &Work, int CenterX, int CenterY, int Opacity, int Step)
{
  const int width = Work.width();
  const int height = Work.height();
  const auto row = [&](int Y, qint64 SourceY) {
    auto *line = reinterpret_cast<quint32 *>(Work.scanLine(Y));
    qint64 sourceX = qint64(CenterX) << 16;
    for (int x = CenterX; x >= 0; --x, sourceX -= Step)
      line[x] = Blend(line[x], Sample(Work, sourceX, SourceY), Opacity);
    sourceX = qint64(CenterX + 1) << 16;
    for (int x = CenterX + 1; x < width; ++x, sourceX += Step)
      line[x] = Blend(line[x], Sample(Work, sourceX, SourceY), Opacity);
  };
  qint64 sourceY = qint64(CenterY) << 16;
  for (int y = std::min(CenterY, height - 1); y >= 0; --y, sourceY -= Step)
    row(y, sourceY);
  sourceY = qint64(CenterY + 1) << 16;
  for (int y = CenterY + 1; y < height; ++y, sourceY += Step)
    row(y, sourceY);
}

} // namespace AboutAnimation

namespace AboutFormUnit_cpp {

std::function<int()> &screenDepth()
{
  static std::function<int()> depth;
  return depth;
}

int currentScreenDepth()
{
  // A depth function that was set takes precedence over the real screen. Without any screen 32 is
  // assumed, which leaves the animation on.
  if (screenDepth())
    return screenDepth()();
  const QScreen *screen = QGuiApplication::primaryScreen();
  return screen ? screen->depth() : 32;
}

// A window's animation frame is redrawn at the rate of the screen, not faster.
constexpr int kTickMs = 16;

} // namespace AboutFormUnit_cpp

using namespace AboutFormUnit_cpp;

void TAboutForm::SetScreenDepth(std::function<int()> Depth) { screenDepth() = std::move(Depth); }

QString TAboutForm::VersionText(int Build)
{
  return Format(QStringLiteral("%s - Build %d"), {L2Edition::ProductTitle, Build});
}

QString TAboutForm::CreditsPage(int BuildType)
{
  QFile resource(QStringLiteral(":/ABT/abouthtml"));
  // If the resource cannot be opened the page is empty and the window still opens.
  QString page = resource.open(QIODevice::ReadOnly) ? QString::fromUtf8(resource.readAll()) : QString();
  if (BuildType == 3) {
    page.replace(L2Edition::ProductTitle, L2Edition::PartnerProductTitle);
    page.replace(L2Edition::WebBaseURL, L2Edition::PartnerWebBaseURL);
  }
  return page;
}

TAboutForm::TAboutForm(QWidget *Owner) : QDialog(Owner)
{
  setObjectName(QStringLiteral("AboutForm"));
  setWindowTitle(QStringLiteral("About Lumora Music Manager") + QStringLiteral(" - ") + L2Edition::VersionText);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 8);
  PictureLabel = new QLabel(this);
  PictureLabel->setObjectName(QStringLiteral("PictureLabel"));
  PictureLabel->setFixedSize(AboutAnimation::kWidth, AboutAnimation::kHeight);
  layout->addWidget(PictureLabel);
  VersionLabel = new QLabel(this);
  VersionLabel->setObjectName(QStringLiteral("VersionLabel"));
  quint16 major = 0, minor = 0, release = 0, build = 0;
  GetFileVersion(QCoreApplication::applicationFilePath(), major, minor, release, build);
  VersionLabel->setText(VersionText(build));
  VersionLabel->setContentsMargins(8, 4, 8, 4);
  layout->addWidget(VersionLabel);
  EmbeddedWB = new QTextBrowser(this);
  EmbeddedWB->setObjectName(QStringLiteral("EmbeddedWB"));
  EmbeddedWB->setFrameShape(QFrame::NoFrame);
  EmbeddedWB->setContextMenuPolicy(Qt::NoContextMenu);
  EmbeddedWB->setOpenExternalLinks(true);
  EmbeddedWB->setHtml(CreditsPage(TRegLumora::ReadBuildType()));
  EmbeddedWB->setFixedHeight(200);
  layout->addWidget(EmbeddedWB);
  auto *bevel = new QFrame(this);
  bevel->setObjectName(QStringLiteral("Bevel1"));
  bevel->setFrameShape(QFrame::HLine);
  layout->addWidget(bevel);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  OKButton = new QPushButton(QStringLiteral("OK"), this);
  OKButton->setObjectName(QStringLiteral("OKButton"));
  OKButton->setDefault(true);
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
  buttons->addWidget(OKButton);
  buttons->addSpacing(8);
  layout->addLayout(buttons);
  setFixedWidth(AboutAnimation::kWidth);

  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(kTickMs);
  connect(Timer1, &QTimer::timeout, this, &TAboutForm::Tick);
  // At 8 bits or less the timer exists but never starts, and the picture label stays blank.
  FAnimationOn = currentScreenDepth() > 8;
  if (FAnimationOn) {
    FWork = QImage(AboutAnimation::kWidth, AboutAnimation::kHeight, QImage::Format_ARGB32);
    FWork.fill(0);
    // Both images share their pixels at first; QImage separates them at the first write through
    // scanLine, so filling FSource leaves FWork at zero.
    FSource = FWork;
    // The picture of the splash window, as the start wrote it; without it the animation runs on
    // an empty picture.
    const QImage stored(QDir(TRegLumora::GetUserDataFolder()).filePath(QStringLiteral("spl.dat")), "BMP");
    if (!stored.isNull()) {
      const QImage rgb = stored.convertToFormat(QImage::Format_RGB32);
      // Only the overlap is copied: a larger picture is cut at the right and bottom, a smaller one
      // leaves the rest at zero.
      for (int y = 0; y < std::min(rgb.height(), AboutAnimation::kHeight); ++y) {
        const auto *from = reinterpret_cast<const quint32 *>(rgb.constScanLine(y));
        auto *to = reinterpret_cast<quint32 *>(FSource.scanLine(y));
        for (int x = 0; x < std::min(rgb.width(), AboutAnimation::kWidth); ++x)
          to[x] = from[x] & 0x00FFFFFFu;
      }
    }
    Timer1->start();
  }
  // Comes last, when all child widgets and their texts exist.
  TLumoraTranslationEngine::GetInstance().TranslateForm(this);
}

TAboutForm::~TAboutForm() { Timer1->stop(); }

void TAboutForm::Tick()
{
  if (!FAnimationOn)
    return;
  const AboutAnimation::TFrame frame = AboutAnimation::FrameAt(FFrame++);
  // A zoom of 1000 to 3000 becomes a step of 64536 to 62536, always below one whole pixel, so the
  // picture is enlarged.
  AboutAnimation::ZoomBlend(FWork, frame.CenterX, frame.CenterY, frame.Opacity, 65536 - frame.Zoom);
  FShown = FWork.copy();
  // The stored picture has no alpha: it is drawn opaque.
  PictureLabel->setPixmap(QPixmap::fromImage(FShown.convertToFormat(QImage::Format_RGB32)));
  // Starts the next frame from the stored picture again; otherwise the smears would pile up from
  // tick to tick.
  FWork = FSource.copy();
}

void TAboutForm::Execute(QWidget *Owner)
{
  TAboutForm form(Owner);
  form.exec();
}
