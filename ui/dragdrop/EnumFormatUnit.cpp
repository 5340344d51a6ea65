/*
 * Walks the MIME formats of a drop or paste with a cursor and turns the matching one into text,
 * files, a link or an image. HasFormat leaves the cursor on its match and GetData reads at the
 * cursor, so the helpers call them in that order. HasURL stores the name of the format that held
 * the link, and GetURL reads by that name, so HasURL has to come first. The free functions wrap
 * this for a single call, build an outgoing drop and complete a bare bitmap.
 */
#include "ui/dragdrop/EnumFormatUnit.h"

#include <QDir>
#include <QMimeData>
#include <QtEndian>

TEnumFormats::TEnumFormats(const QMimeData *DataObject) { SetDataObject(DataObject); }

void TEnumFormats::SetDataObject(const QMimeData *DataObject)
{
  FDataObject = DataObject;
  // GetURL reads by this stored name, so a name found in the previous object must not be applied
  // to the new one.
  FURLFormat.clear();
  Reset();
}

// Takes a fresh list of formats and puts the cursor before the first, so nothing is current until
// Next succeeds. False means no data object.
bool TEnumFormats::Reset()
{
  FValid = false;
  FStep = 0;
  FFormats = FDataObject ? FDataObject->formats() : QStringList();
  return FDataObject != nullptr;
}

bool TEnumFormats::Next()
{
  ++FStep;
  // FStep counts from 1: with two formats, steps 1 and 2 are valid and step 3 ends the walk.
  FValid = FStep <= FFormats.size();
  return FValid;
}

QString TEnumFormats::CurrentFormat() const { return FValid ? FFormats.at(FStep - 1) : QString(); }

// The search restarts the walk, so a call inside a Next loop loses that loop's position.
bool TEnumFormats::HasFormat(const QString &Format)
{
  Reset();
  while (Next())
    if (CurrentFormat() == Format)
      return true;
  return false;
}

QByteArray TEnumFormats::GetData() const
{
  // The QPointer turns null when the data object is deleted, while FValid keeps its old state, so
  // both are checked.
  if (!FValid || !FDataObject)
    return {};
  return FDataObject->data(CurrentFormat());
}

QString TEnumFormats::FormatName(int Format) const
{
  if (Format >= 0 && Format < FFormats.size())
    return FFormats.at(Format);
  return QStringLiteral("unknown format (%1)").arg(Format);
}

QString TEnumFormats::TextOfFormat(const QString &Format)
{
  if (!HasFormat(Format))
    return {};
  const QByteArray data = GetData();
  const qsizetype zero = data.indexOf('\0');
  return QString::fromUtf8(zero < 0 ? data : data.left(zero));
}

QStringList TEnumFormats::FilesOfFormat(const QString &Format)
{
  QStringList files;
  if (!HasFormat(Format))
    return files;
  for (const QByteArray &line : GetData().split('\n')) {
    // Trimming also drops the carriage return of CRLF line ends; lines beginning with # are
    // comments.
    const QByteArray entry = line.trimmed();
    if (entry.isEmpty() || entry.startsWith('#'))
      continue;
    const QUrl url = QUrl::fromEncoded(entry);
    if (url.isLocalFile())
      files << url.toLocalFile();
  }
  return files;
}

bool TEnumFormats::HasURL()
{
  Reset();
  while (Next()) {
    const QString format = CurrentFormat();
    if (format == CFSTR_URL || format == CFSTR_MOZURL) {
      FURLFormat = format;
      return true;
    }
  }
  // A URI list whose first entry is no local file is a dragged link too.
  if (HasFormat(CF_HDROP)) {
    const QList<QByteArray> lines = GetData().split('\n');
    for (const QByteArray &line : lines) {
      const QByteArray entry = line.trimmed();
      if (entry.isEmpty() || entry.startsWith('#'))
        continue;
      if (!QUrl::fromEncoded(entry).isLocalFile()) {
        FURLFormat = CF_HDROP;
        return true;
      }
      // Only the first real entry decides: a local file followed by a web address is not taken as
      // a link.
      break;
    }
  }
  return false;
}

QString TEnumFormats::GetURL() const
{
  if (FURLFormat.isEmpty() || !FDataObject)
    return {};
  QByteArray data = FDataObject->data(FURLFormat);
  // Two bytes make one UTF-16 unit, so 40 bytes give 20. Plain ASCII read this way pairs up into
  // other characters without a colon, which is the sign for decoding again as UTF-8.
  QString text = FURLFormat == CFSTR_MOZURL
                     ? QString::fromUtf16(reinterpret_cast<const char16_t *>(data.constData()), data.size() / 2)
                     : QString::fromUtf8(data);
  // Mozilla sends UTF-16 "url\ntitle"; some programs send it as UTF-8.
  if (FURLFormat == CFSTR_MOZURL && !text.contains(QLatin1Char(':')))
    text = QString::fromUtf8(data);
  text = text.section(QLatin1Char('\0'), 0, 0);
  for (const QString &line : text.split(QLatin1Char('\n'))) {
    const QString entry = line.trimmed();
    if (!entry.isEmpty() && !entry.startsWith(QLatin1Char('#')))
      return entry;
  }
  return {};
}

QImage TEnumFormats::GetAnyBitmap()
{
  if (HasBitmap())
    return GetBitmap();
  return HasDIB() ? GetDIBBitmap() : QImage();
}

bool TEnumFormats::HasBitmap() { return FDataObject && FDataObject->hasImage() && HasFormat(CF_BITMAP); }

QImage TEnumFormats::GetDIBBitmap()
{
  if (!HasFormat(CF_DIB))
    return {};
  QByteArray data = GetData();
  if (!data.startsWith("BM"))
    data = DIBToBitmapStream(data);
  QImage image;
  image.loadFromData(data, "BMP");
  return image;
}

QImage TEnumFormats::GetBitmap() const
{
  if (!FDataObject || !FDataObject->hasImage())
    return {};
  return qvariant_cast<QImage>(FDataObject->imageData());
}

int DragFileCount(const QMimeData *Drop)
{
  TEnumFormats formats(Drop);
  return int(formats.GetFiles().size());
}

QString DragFileName(const QMimeData *Drop, int Index)
{
  TEnumFormats formats(Drop);
  const QStringList files = formats.GetFiles();
  return Index >= 0 && Index < files.size() ? files.at(Index) : QString();
}

void GetDataObjectFileNames(const QMimeData *DataObject, const QString &DefaultFolder, QStringList &List)
{
  // The list is replaced by the drop's files; a drop without a file list leaves it as it was.
  TEnumFormats formats(DataObject);
  if (!formats.HasFormat(CF_HDROP))
    return;
  QStringList files;
  for (const QString &file : formats.GetFiles())
    files << (QDir::isAbsolutePath(file) ? file : QDir(DefaultFolder).filePath(file));
  List = files;
}

QMimeData *MakeFileDropData(const QStringList &Files)
{
  // Has no parent, so ownership passes to the caller.
  auto *data = new QMimeData;
  QList<QUrl> urls;
  for (const QString &file : Files)
    urls << QUrl::fromLocalFile(file);
  data->setUrls(urls);
  return data;
}

QByteArray DIBToBitmapStream(const QByteArray &Dib)
{
  // BITMAPINFOHEADER: size, width, height, planes, bit count, compression, ..., colours used.
  if (Dib.size() < 16)
    return {};
  const auto *p = reinterpret_cast<const uchar *>(Dib.constData());
  const quint32 headerSize = qFromLittleEndian<quint32>(p);
  // A header that fits into the data keeps the fixed-offset reads below inside the buffer.
  if (headerSize < 12 || headerSize > quint32(Dib.size()))
    return {};
  quint32 paletteSize = 0;
  if (headerSize >= 40) {
    const quint16 bitCount = qFromLittleEndian<quint16>(p + 14);
    const quint32 compression = qFromLittleEndian<quint32>(p + 16);
    quint32 colorsUsed = Dib.size() >= 36 ? qFromLittleEndian<quint32>(p + 32) : 0;
    // Zero colours used means a full palette at up to 8 bits: 4 bits give 16 entries of four
    // bytes, 64 in all.
    if (colorsUsed == 0 && bitCount <= 8)
      colorsUsed = 1u << bitCount;
    paletteSize = colorsUsed * 4;
    if (compression == 3 && headerSize == 40) // BI_BITFIELDS: three masks follow the header
      paletteSize += 12;
  } else {
    const quint16 bitCount = qFromLittleEndian<quint16>(p + 10);
    if (bitCount <= 8)
      paletteSize = (1u << bitCount) * 3;
  }
  QByteArray stream(14, '\0');
  stream[0] = 'B';
  stream[1] = 'M';
  qToLittleEndian<quint32>(quint32(14 + Dib.size()), reinterpret_cast<uchar *>(stream.data()) + 2);
  // The offset of the pixels from the start of the stream. A 40-byte header with 8 bits and a full
  // palette gives 14 + 40 + 1024 = 1078; with 24 bits and no palette it is 54.
  qToLittleEndian<quint32>(14 + headerSize + paletteSize, reinterpret_cast<uchar *>(stream.data()) + 10);
  return stream + Dib;
}
