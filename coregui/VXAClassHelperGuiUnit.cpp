#include "coregui/VXAClassHelperGuiUnit.h"

#include "platform/Paths.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QKeyEvent>
#include <QPainter>
#include <QPalette>
#include <QThread>
#include <QTransform>

#include <atomic>
#include <cmath>
#include <stdexcept>

namespace {

TColor fromQColor(const QColor &c) { return TVXAClassHelper::RGBColor(c.red(), c.green(), c.blue()); }

// Thumbnails are made on job threads too, where the application's palette may not be read (Qt
// builds it lazily on the GUI thread, and a program without a GUI application has none). The GUI
// thread's window colour is remembered each time it is read there; other threads use the last one.
std::atomic<QRgb> g_stretchWindowColour{qRgb(240, 240, 240)};

QColor windowColor()
{
  if (qGuiApp && QThread::currentThread() == qGuiApp->thread()) {
    const QColor colour = QGuiApplication::palette().color(QPalette::Window);
    g_stretchWindowColour.store(colour.rgb(), std::memory_order_relaxed);
    return colour;
  }
  return QColor::fromRgb(g_stretchWindowColour.load(std::memory_order_relaxed));
}

void paintRows(QPainter &painter, const QRect &rect, int firstRow, int half, const QColor &from, const QColor &to)
{
  for (int i = 0; i <= half; ++i) {
    const int y = rect.top() + firstRow + i;
    if (y > rect.bottom())
      break;
    // With one row there is no second row to run to: the start colour alone.
    auto channel = [&](int a, int b) { return half == 0 ? a : a + (b - a) * i / half; };
    painter.fillRect(
        QRect(rect.left(), y, rect.width(), 1),
        QColor(channel(from.red(), to.red()), channel(from.green(), to.green()), channel(from.blue(), to.blue())));
  }
}

int roundHalfEven(double v) { return int(std::nearbyint(v)); }

} // namespace

TColor TVXAClassHelperGui::GetThemedPanelColor(bool Plain)
{
  const QPalette palette = QGuiApplication::palette();
  if (Plain)
    return fromQColor(palette.color(QPalette::Window));
  return TVXAClassHelper::LightenColor(fromQColor(palette.color(QPalette::Highlight)), 60);
}

void TVXAClassHelperGui::PaintGradientBar(QPainter &Painter, const QRect &Rect)
{
  const int height = Rect.height();
  if (height <= 0)
    return;
  const int half = height / 2;
  paintRows(Painter, Rect, 0, half, QColor(255, 217, 170), QColor(255, 187, 110));
  if (half > 0)
    paintRows(Painter, Rect, half, half, QColor(255, 171, 63), QColor(254, 225, 122));
}

void TVXAClassHelperGui::DrawThemedPushButton(QPainter &Painter, const QRect &Rect, bool Hot, bool Pressed)
{
  Q_UNUSED(Painter)
  Q_UNUSED(Rect)
  Q_UNUSED(Hot)
  Q_UNUSED(Pressed)
}

void TVXAClassHelperGui::StretchGraphicToBitmap(const QImage &Picture, QImage &Target, bool UseGDIStretching, int Width,
                                                int Height, bool Centre, bool Force)
{
  if (Picture.isNull() || Width <= 0 || Height <= 0)
    return;
  if (Width >= Picture.width() && Height >= Picture.height() && !Force) {
    Target = Picture;
    return;
  }
  int newWidth, newHeight;
  if (Picture.height() < Picture.width()) {
    newWidth = Width;
    newHeight = roundHalfEven(double(Picture.height()) * Height / Picture.width());
  } else {
    newHeight = Height;
    newWidth = roundHalfEven(double(Picture.width()) * Width / Picture.height());
  }
  newWidth = std::max(newWidth, 1);
  newHeight = std::max(newHeight, 1);
  if (UseGDIStretching) {
    const QImage scaled =
        Picture.convertToFormat(QImage::Format_RGB888).scaled(newWidth, newHeight, Qt::IgnoreAspectRatio);
    if (!Centre) {
      Target = scaled;
      return;
    }
    Target = QImage(Width, Height, QImage::Format_RGB888);
    Target.fill(windowColor());
    QPainter painter(&Target);
    painter.drawImage((Width - newWidth) / 2, (Height - newHeight) / 2, scaled);
    return;
  }
  // Qt scales a 24-bit picture smoothly by drawing it bilinearly, converting every line the raster
  // engine reads and writes to 32 bits and back, or, shrunk to less than half in either direction,
  // by averaging 32-bit pixels. Done directly on 32-bit pixels in the same two ways the picture
  // comes out the same at a fifth of the cost (an album's thumbnail, made for every new album
  // while files are added); a test holds it to Qt's own. The result stays 24-bit. A picture of
  // another format goes through 24 bits first: its colours are those the 24-bit picture has (a
  // premultiplied one is not converted to 32 bits the same way).
  const QImage source = Picture.format() == QImage::Format_RGB32
                            ? Picture
                            : Picture.convertToFormat(QImage::Format_RGB888).convertToFormat(QImage::Format_RGB32);
  QImage scaled;
  if (2 * newWidth < source.width() || 2 * newHeight < source.height()) {
    scaled = source.scaled(newWidth, newHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  } else {
    scaled = QImage(newWidth, newHeight, QImage::Format_RGB32);
    QPainter painter(&scaled);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setTransform(QImage::trueMatrix(
        QTransform::fromScale(double(newWidth) / source.width(), double(newHeight) / source.height()), source.width(),
        source.height()));
    painter.drawImage(QPoint(0, 0), source);
  }
  // A picture that fills the box (a square cover) covers all of the canvas.
  if (!Centre || (newWidth == Width && newHeight == Height)) {
    Target = scaled.convertToFormat(QImage::Format_RGB888);
    return;
  }
  QImage canvas(Width, Height, QImage::Format_RGB32);
  canvas.fill(windowColor());
  {
    QPainter painter(&canvas);
    painter.drawImage((Width - newWidth) / 2, (Height - newHeight) / 2, scaled);
  }
  Target = canvas.convertToFormat(QImage::Format_RGB888);
}

QString TVXAClassHelperGui::FitTextWithEllipsis(const QFontMetrics &Metrics, const QString &Text, int EllipsisWidth,
                                                int MaxWidth)
{
  if (Text.isEmpty() || MaxWidth <= 0)
    return QString();
  const int ellipsis = EllipsisWidth == 0 ? Metrics.horizontalAdvance(QStringLiteral("...")) : EllipsisWidth;
  if (ellipsis >= MaxWidth)
    return QString();
  // The longest prefix whose width plus the ellipsis stays within the maximum.
  qsizetype low = 0, high = Text.size(), best = 0;
  while (low <= high) {
    const qsizetype m = (low + high) / 2;
    if (Metrics.horizontalAdvance(Text.left(m)) + ellipsis <= MaxWidth) {
      best = m;
      low = m + 1;
    } else {
      high = m - 1;
    }
  }
  return Text.left(best) + QStringLiteral("...");
}

void TVXAClassHelperGui::DrawTextEllipsis(QPainter &Painter, const QString &Text, const QRect &Rect)
{
  if (Text.isEmpty())
    return;
  const QFontMetrics metrics(Painter.font());
  QString shown = Text;
  if (metrics.horizontalAdvance(Text) > Rect.width())
    shown = FitTextWithEllipsis(metrics, Text, 0, Rect.width());
  Painter.drawText(Rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

QImage TVXAClassHelperGui::MakeTreeMessageImage(const QSize &Size, const QFont &Font, const QString &Caption,
                                                const QString &FirstLine, const QString &SecondLine, int Top)
{
  QImage image(Size, QImage::Format_RGB888);
  image.fill(QGuiApplication::palette().color(QPalette::Base));
  QPainter painter(&image);
  painter.setPen(QGuiApplication::palette().color(QPalette::Text));
  QFont bold = Font;
  bold.setBold(true);
  painter.setFont(bold);
  const int width = Size.width();
  const QFontMetrics boldMetrics(bold);
  painter.drawText(QRect(0, Top, width, 20), Qt::AlignHCenter | Qt::AlignVCenter,
                   boldMetrics.elidedText(Caption, Qt::ElideRight, width));
  painter.setFont(Font);
  painter.drawText(QRect(0, Top + 20, width, 20), Qt::AlignHCenter | Qt::AlignVCenter, FirstLine);
  if (!SecondLine.isEmpty())
    painter.drawText(QRect(0, Top + 40, width, 40), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, SecondLine);
  return image;
}

QString TVXAClassHelperGui::ConvertPictureToJPEG(const QString &FileName)
{
  QImageReader reader(FileName);
  const QImage picture = reader.read();
  if (picture.isNull())
    throw std::runtime_error(
        QStringLiteral("Cannot load picture \"%1\". %2").arg(FileName, reader.errorString()).toStdString());
  const QString result = TVXAClassHelper::MakeUniqueFileName(LumoraPaths::PrivateTempFolder(), QStringLiteral("ab_d_d"),
                                                             QString(), QStringLiteral(".jpg"));
  QImageWriter writer(result, "jpeg");
  writer.setProgressiveScanWrite(true);
  writer.setOptimizedWrite(true);
  if (!writer.write(picture.convertToFormat(QImage::Format_RGB888)))
    throw std::runtime_error(
        QStringLiteral("Cannot save picture \"%1\". %2").arg(result, writer.errorString()).toStdString());
  return result;
}

QChar TVXAClassHelperGui::VirtualKeyToChar(const QKeyEvent &Event)
{
  const QString text = Event.text();
  return text.isEmpty() || text.at(0).unicode() < 32 ? QChar() : text.at(0);
}
