/*
 * Supplies the pictures for dialog headers and progress windows by resource type and name. A PNG
 * in the Qt resources comes first; otherwise the name is looked up in a table that gives a symbol
 * and a tint, and the picture is drawn on the spot. The drawing lays a rounded, shaded tile and
 * puts the symbol on top, with coordinates relative to the symbol's rectangle so that it suits
 * both picture sizes. A name found in neither place ends in an exception.
 */
#include "ui/look/ProgramPicturesUnit.h"

#include <QFile>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <stdexcept>

namespace {

// The shapes the pictures are drawn from: one symbol on a tinted tile, so that every dialog
// header and progress kind has its own recognisable picture without binary files in the tree.
enum TGlyph {
  gDisc,
  gDatabase,
  gFolder,
  gNote,
  gGear,
  gDocument,
  gGlobe,
  gSync,
  gStar,
  gPencil,
  gClock,
  gBug,
  gTrash,
  gMagnifier,
  gPicture,
  gPlug,
  gWand,
  gList,
  gColumns,
  gArrowDown,
  gShield
};

struct TPictureEntry
{
  const char *Type;
  const char *Name;
  TGlyph Glyph;
  // Written as 0xRRGGBB without alpha; QColor::fromRgb ignores the alpha byte, so the tint is
  // opaque all the same.
  QRgb Tint;
};

// Pictures the program needs, by the resource type and name its windows load them with.
constexpr TPictureEntry kPictures[] = {
    {"DLG", "ACTIONMANAGER", gGear, 0x4A7BB7},
    {"DLG", "ADDAUDIOCD", gDisc, 0x3C8D5A},
    {"DLG", "ADDDBPICTURES", gPicture, 0x3C8D5A},
    {"DLG", "ADDTODB", gDatabase, 0x3C8D5A},
    {"DLG", "ALBUM", gDisc, 0x7A5BA8},
    {"DLG", "ALBUMPROPERTIES", gDocument, 0x7A5BA8},
    {"DLG", "APPLICATIONS", gList, 0x4A7BB7},
    {"DLG", "BACKUP", gArrowDown, 0x8A6D3B},
    {"DLG", "BUG", gBug, 0xB8433A},
    {"DLG", "CAPITALIZER", gPencil, 0x4A7BB7},
    {"DLG", "CATEGORY", gFolder, 0xC08A2E},
    {"DLG", "CDB", gGlobe, 0x3C7FA8},
    {"DLG", "CDRIPPER", gDisc, 0xB8433A},
    {"DLG", "CLOCK", gClock, 0x4A7BB7},
    {"DLG", "COLUMNS", gColumns, 0x4A7BB7},
    {"DLG", "DBMANAGEMENT", gDatabase, 0x4A7BB7},
    {"DLG", "FRW", gPencil, 0x8A6D3B},
    {"DLG", "GETALBUM", gGlobe, 0x7A5BA8},
    {"DLG", "LIBRARY", gDatabase, 0xC08A2E},
    {"DLG", "MLW", gWand, 0x3C8D5A},
    {"DLG", "MPGA", gMagnifier, 0xB8433A},
    {"DLG", "MTP", gPlug, 0x3C7FA8},
    {"DLG", "PICTURE", gPicture, 0x4A7BB7},
    {"DLG", "PLAYLIST", gList, 0x3C8D5A},
    {"DLG", "PLSIMPORT", gArrowDown, 0x3C8D5A},
    {"DLG", "PLUGIN", gPlug, 0x7A5BA8},
    {"DLG", "QUERYBUILDER", gMagnifier, 0x4A7BB7},
    {"DLG", "RESTORE", gSync, 0x8A6D3B},
    {"DLG", "SELECTFIELDS", gColumns, 0x3C8D5A},
    {"DLG", "SETTINGS", gGear, 0x5F6B7A},
    {"DLG", "SFV", gShield, 0x3C8D5A},
    {"DLG", "SUBTRACK", gNote, 0x7A5BA8},
    {"DLG", "SYNCHRONIZE", gSync, 0x3C7FA8},
    {"DLG", "TAGEDITOR", gPencil, 0x3C8D5A},
    {"DLG", "TEMPLATES", gDocument, 0x4A7BB7},
    {"DLG", "TRANSCODE", gNote, 0xB8433A},
    {"DLG", "VIEWALBUM", gDisc, 0x3C7FA8},
    {"DLG", "VOLUME", gFolder, 0x3C7FA8},
    {"DLG", "WIZARD", gWand, 0x4A7BB7},

    {"PRG", "IDI_PRG_READFILES", gDocument, 0x4A7BB7},
    {"PRG", "IDI_PRG_INTERNET", gGlobe, 0x3C7FA8},
    {"PRG", "IDI_PRG_DISCACTIVITY", gDisc, 0x3C8D5A},
    {"PRG", "IDI_PRG_DELETE", gTrash, 0xB8433A},
    {"PRG", "IDI_PRG_DB_OPERATION", gDatabase, 0x4A7BB7},
    {"PRG", "IDI_PRG_DBREAD", gDatabase, 0x3C8D5A},
    {"PRG", "IDI_PRG_PLM_OPERATION", gList, 0x3C8D5A},
    {"PRG", "IDI_PRG_CACHE", gFolder, 0xC08A2E},
    {"PRG", "IDI_PRG_REPORT", gDocument, 0x8A6D3B},
    {"PRG", "IDI_PRG_RATING", gStar, 0xC08A2E},
    {"PRG", "IDI_PRG_SWITCH", gSync, 0x7A5BA8},
    {"PRG", "IDI_PRG_SYNC_TAGS", gSync, 0x3C8D5A},
    {"PRG", "IDI_PRG_GUESSPICS", gPicture, 0x7A5BA8},
    {"PRG", "IDI_PRG_RENAME", gPencil, 0x4A7BB7},
    {"PRG", "IDI_PRG_ANALYSE", gMagnifier, 0xB8433A},
    {"PRG", "IDI_PRG_ITUNES", gNote, 0x3C7FA8},
    {"PRG", "IDI_PRG_CDB", gGlobe, 0x7A5BA8},
    {"PRG", "IDI_PRG_BPM", gClock, 0xB8433A},
    {"PRG", "IDI_PRG_DEVSYNC", gPlug, 0x3C7FA8},
    // The fixed pictures of the applying-tags, update-wait, synchronisation and adding windows.
    {"PRG", "IDI_PRG_APPLYTAGS", gPencil, 0x3C8D5A},
    {"PRG", "IDI_PRG_UPDATEWAIT", gClock, 0x4A7BB7},
    {"PRG", "IDI_PRG_SYNCHRONIZE", gSync, 0x3C7FA8},
    {"PRG", "IDI_PRG_ADDTODB", gDatabase, 0x3C8D5A},
};

// Coordinates are fractions of R, so symbols scale with it. The switch has no default: a new
// TGlyph without a case leaves an empty tile. Pen and brush changes are not undone, which works
// because drawPicture draws nothing afterwards.
void drawGlyph(QPainter &P, TGlyph Glyph, const QRectF &R, const QColor &Ink)
{
  const qreal w = R.width(), h = R.height(), x = R.left(), y = R.top();
  const QColor light = Ink.lighter(170);
  // Keeps outlines at least one pixel wide. A 32-pixel picture has a symbol 19.2 wide, which would
  // give 0.96, so 1 is used; at 40 pixels the symbol is 24 wide and the pen 1.2.
  P.setPen(QPen(Ink.darker(150), std::max<qreal>(1.0, w / 20.0)));
  P.setBrush(light);
  switch (Glyph) {
  case gDisc:
    P.drawEllipse(R);
    P.setBrush(Qt::white);
    P.drawEllipse(R.center(), w / 7, h / 7);
    break;
  case gDatabase: {
    const qreal e = h / 5;
    // The body starts and ends half an ellipse height inside R, so its edges run through the
    // middle of the two ellipses. Drawing the top ellipse last covers the body's straight upper
    // edge.
    P.drawRect(QRectF(x, y + e / 2, w, h - e));
    P.drawEllipse(QRectF(x, y + h - e, w, e));
    P.drawEllipse(QRectF(x, y, w, e));
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock, so
    // this is the lower half of the ellipse.
    P.drawArc(QRectF(x, y + h / 3, w, e), 180 * 16, 180 * 16);
    break;
  }
  case gFolder: {
    QPainterPath path;
    path.moveTo(x, y + h * 0.2);
    path.lineTo(x + w * 0.4, y + h * 0.2);
    path.lineTo(x + w * 0.5, y + h * 0.32);
    path.lineTo(x + w, y + h * 0.32);
    path.lineTo(x + w, y + h * 0.9);
    path.lineTo(x, y + h * 0.9);
    path.closeSubpath();
    P.drawPath(path);
    break;
  }
  case gNote:
    P.drawEllipse(QRectF(x + w * 0.1, y + h * 0.65, w * 0.35, h * 0.28));
    P.drawEllipse(QRectF(x + w * 0.55, y + h * 0.55, w * 0.35, h * 0.28));
    // The stems stand on the right edge of each note head: 0.1 + 0.35 = 0.45 and 0.55 + 0.35 =
    // 0.9.
    P.drawLine(QPointF(x + w * 0.45, y + h * 0.78), QPointF(x + w * 0.45, y + h * 0.12));
    P.drawLine(QPointF(x + w * 0.9, y + h * 0.68), QPointF(x + w * 0.9, y + h * 0.02));
    P.drawLine(QPointF(x + w * 0.45, y + h * 0.12), QPointF(x + w * 0.9, y + h * 0.02));
    break;
  case gGear:
    for (int i = 0; i < 8; ++i) {
      // Each tooth needs a fresh coordinate system; without save and restore the shifts and
      // rotations of earlier teeth would add up.
      P.save();
      P.translate(R.center());
      P.rotate(i * 45);
      P.drawRect(QRectF(-w / 10, -h / 2, w / 5, h / 4));
      P.restore();
    }
    // Drawn after the teeth to hide their inner ends: the body reaches 0.35 of the width from the
    // centre, while the teeth begin at 0.25.
    P.drawEllipse(R.adjusted(w * 0.15, h * 0.15, -w * 0.15, -h * 0.15));
    P.setBrush(Qt::white);
    P.drawEllipse(R.center(), w / 8, h / 8);
    break;
  case gDocument:
    P.setBrush(Qt::white);
    P.drawRect(R.adjusted(w * 0.15, 0, -w * 0.15, 0));
    for (int i = 1; i <= 4; ++i)
      P.drawLine(QPointF(x + w * 0.28, y + h * 0.18 * i), QPointF(x + w * 0.72, y + h * 0.18 * i));
    break;
  case gGlobe:
    P.drawEllipse(R);
    P.drawEllipse(R.adjusted(w * 0.3, 0, -w * 0.3, 0));
    P.drawLine(QPointF(x, y + h / 2), QPointF(x + w, y + h / 2));
    break;
  case gSync:
    P.setBrush(Qt::NoBrush);
    P.setPen(QPen(Ink.darker(130), w / 8, Qt::SolidLine, Qt::RoundCap));
    // The arcs run from 30 to 180 and from 210 to 360 degrees, which leaves two gaps of 30
    // degrees, slightly narrowed by the round pen caps.
    P.drawArc(R.adjusted(w * 0.1, h * 0.1, -w * 0.1, -h * 0.1), 30 * 16, 150 * 16);
    P.drawArc(R.adjusted(w * 0.1, h * 0.1, -w * 0.1, -h * 0.1), 210 * 16, 150 * 16);
    break;
  case gStar: {
    QPolygonF star;
    for (int i = 0; i < 10; ++i) {
      const qreal radius = (i % 2 ? 0.2 : 0.5);
      // Ten points 36 degrees apart alternate between outer radius 0.5 and inner radius 0.2.
      // Subtracting a quarter turn puts point 0 at the top, since y grows downwards.
      const qreal angle = M_PI / 5 * i - M_PI / 2;
      star << R.center() + QPointF(std::cos(angle) * w * radius, std::sin(angle) * h * radius);
    }
    P.drawPolygon(star);
    break;
  }
  case gPencil: {
    P.save();
    P.translate(R.center());
    // The pencil is described upright with its tip at the bottom; the clockwise turn of 45 degrees
    // moves the tip to the lower left.
    P.rotate(45);
    P.drawRect(QRectF(-w * 0.12, -h * 0.45, w * 0.24, h * 0.7));
    P.setBrush(Ink.darker(150));
    P.drawPolygon(QPolygonF({QPointF(-w * 0.12, h * 0.25), QPointF(w * 0.12, h * 0.25), QPointF(0, h * 0.48)}));
    P.restore();
    break;
  }
  case gClock:
    P.setBrush(Qt::white);
    P.drawEllipse(R);
    P.drawLine(R.center(), R.center() + QPointF(0, -h * 0.35));
    P.drawLine(R.center(), R.center() + QPointF(w * 0.25, 0));
    break;
  case gBug:
    P.drawEllipse(R.adjusted(w * 0.25, h * 0.2, -w * 0.25, 0));
    P.drawEllipse(QRectF(x + w * 0.35, y, w * 0.3, h * 0.28));
    // The legs are full-width lines at 40, 60 and 80 percent of the height, drawn across the body.
    for (int i = 0; i < 3; ++i) {
      const qreal ly = y + h * (0.4 + 0.2 * i);
      P.drawLine(QPointF(x, ly), QPointF(x + w, ly));
    }
    break;
  case gTrash:
    P.drawRect(QRectF(x + w * 0.2, y + h * 0.25, w * 0.6, h * 0.75));
    P.drawRect(QRectF(x + w * 0.1, y + h * 0.12, w * 0.8, h * 0.12));
    break;
  case gMagnifier:
    P.setBrush(Qt::white);
    P.drawEllipse(QRectF(x, y, w * 0.65, h * 0.65));
    P.setPen(QPen(Ink.darker(150), w / 7, Qt::SolidLine, Qt::RoundCap));
    // The handle starts just outside the glass, whose rim crosses the diagonal at about 0.555 of
    // the width.
    P.drawLine(QPointF(x + w * 0.58, y + h * 0.58), QPointF(x + w * 0.95, y + h * 0.95));
    break;
  case gPicture:
    P.setBrush(Qt::white);
    P.drawRect(R.adjusted(0, h * 0.1, 0, -h * 0.1));
    P.setBrush(light);
    P.drawPolygon(QPolygonF({QPointF(x + w * 0.1, y + h * 0.8), QPointF(x + w * 0.4, y + h * 0.4),
                             QPointF(x + w * 0.6, y + h * 0.65), QPointF(x + w * 0.75, y + h * 0.5),
                             QPointF(x + w * 0.9, y + h * 0.8)}));
    break;
  case gPlug:
    P.drawRoundedRect(QRectF(x + w * 0.2, y + h * 0.3, w * 0.6, h * 0.4), w * 0.1, h * 0.1);
    P.drawRect(QRectF(x + w * 0.32, y + h * 0.05, w * 0.1, h * 0.25));
    P.drawRect(QRectF(x + w * 0.58, y + h * 0.05, w * 0.1, h * 0.25));
    P.drawLine(QPointF(x + w / 2, y + h * 0.7), QPointF(x + w / 2, y + h));
    break;
  case gWand:
    P.setPen(QPen(Ink.darker(150), w / 8, Qt::SolidLine, Qt::RoundCap));
    P.drawLine(QPointF(x + w * 0.15, y + h * 0.85), QPointF(x + w * 0.65, y + h * 0.35));
    // The white pen draws a small cross centred on (0.8, 0.2), just beyond the upper end of the
    // stick.
    P.setPen(QPen(Qt::white, w / 16));
    P.drawLine(QPointF(x + w * 0.8, y), QPointF(x + w * 0.8, y + h * 0.4));
    P.drawLine(QPointF(x + w * 0.6, y + h * 0.2), QPointF(x + w, y + h * 0.2));
    break;
  case gList:
    P.setBrush(Qt::white);
    P.drawRect(R);
    for (int i = 1; i <= 4; ++i) {
      P.drawEllipse(QPointF(x + w * 0.2, y + h * 0.2 * i), w / 20, h / 20);
      P.drawLine(QPointF(x + w * 0.32, y + h * 0.2 * i), QPointF(x + w * 0.85, y + h * 0.2 * i));
    }
    break;
  case gColumns:
    P.setBrush(Qt::white);
    P.drawRect(R);
    // Two lines split the sheet into thirds, and the one at a quarter of the height marks off a
    // header row.
    P.drawLine(QPointF(x + w / 3, y), QPointF(x + w / 3, y + h));
    P.drawLine(QPointF(x + 2 * w / 3, y), QPointF(x + 2 * w / 3, y + h));
    P.drawLine(QPointF(x, y + h / 4), QPointF(x + w, y + h / 4));
    break;
  case gArrowDown:
    P.drawPolygon(QPolygonF({QPointF(x + w * 0.35, y), QPointF(x + w * 0.65, y), QPointF(x + w * 0.65, y + h * 0.5),
                             QPointF(x + w * 0.9, y + h * 0.5), QPointF(x + w / 2, y + h),
                             QPointF(x + w * 0.1, y + h * 0.5), QPointF(x + w * 0.35, y + h * 0.5)}));
    break;
  case gShield: {
    QPainterPath path;
    path.moveTo(x + w / 2, y);
    path.lineTo(x + w, y + h * 0.2);
    // Each side is a quadratic curve pulled towards a control point at 80 percent of the height,
    // and both meet in the bottom point.
    path.quadTo(x + w, y + h * 0.8, x + w / 2, y + h);
    path.quadTo(x, y + h * 0.8, x, y + h * 0.2);
    path.closeSubpath();
    P.drawPath(path);
    break;
  }
  }
}

QImage drawPicture(const TPictureEntry &Entry, int Size)
{
  QImage image(Size, Size, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds undefined pixels. Clearing it also keeps the corners outside the rounded
  // tile transparent.
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor tint = QColor::fromRgb(Entry.Tint);
  QLinearGradient tile(0, 0, 0, Size);
  tile.setColorAt(0, tint.lighter(150));
  tile.setColorAt(1, tint);
  painter.setPen(QPen(tint.darker(140), 1));
  painter.setBrush(tile);
  // The half-pixel offset centres the one-pixel border on the outermost pixels, so it stays sharp
  // and is not cut off at the edge.
  painter.drawRoundedRect(QRectF(0.5, 0.5, Size - 1, Size - 1), Size / 6.0, Size / 6.0);
  // A margin of 20 percent on each side leaves 60 percent for the symbol: 6.4 and 19.2 pixels in a
  // 32-pixel picture.
  const qreal inset = Size * 0.2;
  drawGlyph(painter, Entry.Glyph, QRectF(inset, inset, Size - 2 * inset, Size - 2 * inset), tint.darker(110));
  return image;
}

} // namespace

QImage LoadProgramPicture(const QString &Type, const QString &Name)
{
  // Qt resource paths are case-sensitive, so both parts are lowered and the PNG files must have
  // lower-case names.
  const QString path = QStringLiteral(":/lumora/pictures/%1/%2.png").arg(Type.toLower(), Name.toLower());
  QImage image;
  // A PNG that exists but fails to load falls through to the drawn picture. One that loads is
  // returned in its own size, not scaled to ProgramPictureSize.
  if (QFile::exists(path) && image.load(path))
    return image;
  // Type and name must both match, ignoring case, and the first hit wins, so a second entry with
  // the same pair would have no effect.
  for (const TPictureEntry &entry : kPictures) {
    if (Type.compare(QLatin1String(entry.Type), Qt::CaseInsensitive) == 0 &&
        Name.compare(QLatin1String(entry.Name), Qt::CaseInsensitive) == 0)
      return drawPicture(entry, ProgramPictureSize(Type));
  }
  // Callers get an exception, not a null image, for an unknown picture. The message carries the
  // name but not the type.
  throw std::runtime_error(QStringLiteral("Resource %1 not found").arg(Name).toStdString());
}

int ProgramPictureSize(const QString &Type)
{
  // Any type other than DLG, even an unknown one, counts as 40 pixels.
  return Type.compare(QLatin1String("DLG"), Qt::CaseInsensitive) == 0 ? 32 : 40;
}
