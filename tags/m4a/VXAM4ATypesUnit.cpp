/*
 * Loads, saves and describes as XML the items of an MP4 tag's item list, one field class for each
 * kind of value. TM4ATag reads an item's header, sets the field's atom size and calls
 * LoadFromStream with the stream just behind that header; SaveToStream writes header and body
 * together. Except for unknown items, which are kept as raw bytes, a body is one or more "data"
 * atoms: a 16-byte header, then the value. The sizes written must agree with each field's GetSize,
 * because TM4ATag adds those up for the list's own header before any item is written.
 */
#include "tags/m4a/VXAM4ATypesUnit.h"

#include "core/files/VXAClassHelperUnit.h"
#include "tags/VXAAudioFileHelperUnit.h"
#include "tags/m4a/M4AHelperUnit.h"
#include "tags/m4a/M4AKeys.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <limits>

namespace {

// The bytes of an item's body that are still in the stream, never more than the item holds.
qint64 BodyLeft(QIODevice &Stream, qint64 AtomSize)
{
  // AtomSize includes the 8 header bytes already read. An atom of 40 bytes with only 20 left in
  // the stream gives 20, and a size below 8 gives 0.
  return qBound<qint64>(0, AtomSize - 8, TVXAAudioFileHelper::Remaining(Stream));
}

void Skip(QIODevice &Stream, qint64 Count) { Stream.seek(qMin(Stream.pos() + Count, Stream.size())); }

void WriteDataHeader(QIODevice &Stream, quint32 DataSize, quint32 DataClass)
{
  // DataSize counts these 16 bytes too: size, name, class and a zero field of four bytes each.
  TM4AHelper::WriteAtomHeader(Stream, QStringLiteral("data"), DataSize);
  TM4AHelper::WriteInt32BE(Stream, DataClass);
  TM4AHelper::WriteInt32BE(Stream, 0);
}

} // namespace

// ---- text

qint64 TVXAM4ATextField::GetSize() const
{
  // 24 is the item's header (8) plus that of its first "data" atom (16), so "Jazz" takes 28 bytes.
  // The further values are stored with their own headers and add just their length.
  qint64 size = TVXAAudioFileHelper::WideToUTF8(Text).size() + 24;
  if (KeepsMoreValues())
    for (const QByteArray &value : MoreValues)
      size += value.size();
  return size;
}

void TVXAM4ATextField::LoadFromStream(QIODevice &Stream)
{
  const qint64 body = BodyLeft(Stream, AtomSize);
  if (body < 16) {
    Text.clear();
    return;
  }
  // Only the first "data" atom is the value: an item with several values holds one atom each,
  // whose headers must not leak into the text.
  MoreValues.clear();
  const QByteArray head = Stream.read(16);
  qint64 length = body - 16;
  bool isData = false;
  if (head.size() == 16) {
    const qint64 dataSize = TVXAAudioFileHelper::BigEndianToInt(reinterpret_cast<const uchar *>(head.constData()));
    isData = head.mid(4, 4) == "data" && dataSize >= 16;
    // The first atom's own size ends the text: in a body of 50 bytes whose "data" atom states 20,
    // the text is 4 bytes long and 30 remain for further values. Where no valid "data" header is
    // found, everything behind the 16 bytes is the text.
    if (isData)
      length = qMin(length, dataSize - 16);
  }
  Text = TVXAAudioFileHelper::UTF8ToWide(Stream.read(qMax<qint64>(length, 0)));
  // The text as it was read, kept beside Text. TM4ATag::AddText sets it in the same way when it
  // gives removed further values back to an item with unchanged text.
  LoadedText = Text;
  // The further values: whole "data" atoms inside what is left of the item.
  qint64 left = isData ? body - 16 - length : 0;
  while (left >= 16) {
    // Peeking leaves the header in the stream, so the read below takes the atom whole and
    // SaveToStream can write it back byte for byte.
    const QByteArray next = Stream.peek(8);
    if (next.size() < 8 || next.mid(4, 4) != "data")
      break;
    const qint64 size = TVXAAudioFileHelper::BigEndianToInt(reinterpret_cast<const uchar *>(next.constData()));
    // A size below 16 cannot hold a "data" header, and one above what is left would reach into the
    // next item.
    if (size < 16 || size > left)
      break;
    const QByteArray atom = Stream.read(size);
    if (atom.size() != size)
      break;
    MoreValues.append(atom);
    left -= size;
  }
}

void TVXAM4ATextField::SaveToStream(QIODevice &Stream)
{
  const QByteArray utf8 = TVXAAudioFileHelper::WideToUTF8(Text);
  TM4AHelper::WriteAtomHeader(Stream, Key, quint32(GetSize()));
  // The "data" size covers the first value only, while the item size above also counts the further
  // values written behind it.
  WriteDataHeader(Stream, quint32(utf8.size() + 16), quint32(TM4AHelper::GetTextDataClass(Key)));
  Stream.write(utf8);
  if (KeepsMoreValues())
    for (const QByteArray &value : MoreValues)
      Stream.write(value);
}

QString TVXAM4ATextField::GetXMLLine() const
{
  if (Key.compare(M4AKeys::AtomName(psSubtracks), Qt::CaseInsensitive) == 0) {
    QString value = Text;
    // The text is itself XML and goes into the element as markup. An XML declaration may stand
    // only at the start of a document, so it has to go first.
    value.remove(QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"));
    return QStringLiteral("  <TagField name=\"%1\" description=\"%2\">%3</TagField>")
        .arg(Key.toUpper(), QString(), value);
  }
  if (Key == M4AKeys::AtomName(psLyrics)) {
    if (!Exists())
      return QString();
    return QStringLiteral("  <TagField name=\"%1\" language=\"%2\" description=\"%3\" content=\"%4\"/>")
        .arg(Key.toUpper(), TagText::XMLEncode(QString()), TagText::XMLEncode(QString()),
             TagText::XMLEncodeMultiline(Text));
  }
  return TVXAAbstractTextField::GetXMLLine();
}

// ---- 16-bit integer

void TVXAM4AInt16Field::LoadFromStream(QIODevice &Stream)
{
  const qint64 body = BodyLeft(Stream, AtomSize);
  Value = -1;
  // A value needs at least one byte behind the 16-byte "data" header; a shorter body leaves Value
  // at -1, which GetInt in the property getter also returns for a missing item.
  if (body < 17)
    return;
  Skip(Stream, 16);
  // Other programs write these numbers in 1, 2, 4 or 8 bytes, as readers take them by length.
  const qint64 width = body - 16;
  LoadedWidth = width >= 8 ? 8 : width >= 4 ? 4 : width >= 2 ? 2 : 1;
  const qint64 value = TM4AHelper::ReadBigEndian(Stream, LoadedWidth);
  // The bytes are read without a sign, so FF FF in two bytes is 65535, not -1. Four bytes of FF
  // exceed an int and are held at 2147483647.
  Value = value > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : int(value);
}

int TVXAM4AInt16Field::Width() const
{
  const quint64 value = quint64(qint64(Value));
  const int needed = Value < 0 ? 2 : value > 0xFFFFFFFFull ? 8 : value > 0xFFFF ? 4 : value > 0xFF ? 2 : 1;
  // An item is not written narrower than it was read: 5 loaded from four bytes stays at four,
  // while 300 loaded from one byte grows to two.
  return std::max(needed, LoadedWidth);
}

void TVXAM4AInt16Field::SaveToStream(QIODevice &Stream)
{
  const int width = Width();
  TM4AHelper::WriteAtomHeader(Stream, Key, quint32(24 + width));
  WriteDataHeader(Stream, quint32(16 + width), quint32(TM4AHelper::GetInt16DataClass(Key)));
  if (width == 2) {
    TM4AHelper::WriteInt16BE(Stream, quint16(Value));
    return;
  }
  QByteArray bytes(width, '\0');
  // Fills from the last byte backwards, lowest bits first: 70000 in four bytes gives 00 01 11 70.
  // Widening to 64 bits first keeps the shifts defined for a width of 8 and fills the upper bytes
  // of a negative value with FF.
  for (int i = 0; i < width; ++i)
    bytes[width - 1 - i] = char((quint64(qint64(Value)) >> (8 * i)) & 0xFF);
  Stream.write(bytes);
}

// ---- unknown

void TVXAM4AUnkownField::LoadFromStream(QIODevice &Stream) { RawData = Stream.read(BodyLeft(Stream, AtomSize)); }

void TVXAM4AUnkownField::SaveToStream(QIODevice &Stream)
{
  // RawData is the whole body, inner headers included, so the item goes back with the bytes it was
  // read with.
  TM4AHelper::WriteAtomHeader(Stream, Key, quint32(RawData.size() + 8));
  Stream.write(RawData);
}

// ---- track number

void TVXAM4ATrackNumberField::LoadFromStream(QIODevice &Stream)
{
  Number = Count = 0;
  const qint64 body = BodyLeft(Stream, AtomSize);
  if (body < 20)
    return;
  // 16 bytes of "data" header and two unused bytes come before the number. The count follows
  // directly, so it needs a body of 22 bytes; with 20 or 21 it stays 0.
  Skip(Stream, 18);
  Number = qint16(TM4AHelper::ReadBigEndian(Stream, 2));
  if (body >= 22)
    Count = qint16(TM4AHelper::ReadBigEndian(Stream, 2));
}

void TVXAM4ATrackNumberField::SaveToStream(QIODevice &Stream)
{
  const bool track = Key == M4AKeys::AtomName(psTrackNumber);
  // The track atom ends with two more zero bytes than the disc atom: 8 + 16 + 8 = 32 against 8 +
  // 16 + 6 = 30. Track 3 of 12 has the value bytes 00 00 00 03 00 0C 00 00.
  TM4AHelper::WriteAtomHeader(Stream, Key, track ? 32 : 30);
  WriteDataHeader(Stream, track ? 24 : 22, 0);
  TM4AHelper::WriteInt16BE(Stream, 0);
  TM4AHelper::WriteInt16BE(Stream, quint16(qMax<qint16>(Number, 0)));
  TM4AHelper::WriteInt16BE(Stream, quint16(qMax<qint16>(Count, 0)));
  if (track)
    TM4AHelper::WriteInt16BE(Stream, 0);
}

QString TVXAM4ATrackNumberField::GetXMLLine() const
{
  return QStringLiteral("  <TagField name=\"%1\" content=\"%2\"/>")
      .arg(Key.toUpper(), QStringLiteral("%1/%2").arg(Number).arg(Count));
}

// ---- Boolean

void TVXAM4ABooleanField::LoadFromStream(QIODevice &Stream)
{
  const qint64 body = BodyLeft(Stream, AtomSize);
  Value = false;
  if (body < 17)
    return;
  Skip(Stream, 16);
  // Exactly 1 is true; any other byte, such as 2, loads as false.
  Value = TM4AHelper::ReadBigEndian(Stream, 1) == 1;
}

void TVXAM4ABooleanField::SaveToStream(QIODevice &Stream)
{
  TM4AHelper::WriteAtomHeader(Stream, Key, 25);
  // 17 is the 16-byte header plus the one value byte; with the item's own 8 bytes that makes the
  // 25 above.
  WriteDataHeader(Stream, 17, 21);
  TM4AHelper::WriteByte(Stream, Value ? 1 : 0);
}

QString TVXAM4ABooleanField::GetXMLLine() const
{
  return QStringLiteral("  <TagField name=\"%1\" content=\"%2\"/>").arg(Key.toUpper()).arg(Value ? 1 : 0);
}

// ---- pictures

void TPictureDataAtom::LoadBounded(QIODevice &Stream, qint64 Limit)
{
  PictureData.clear();
  qint64 left = TVXAAudioFileHelper::Remaining(Stream);
  // A negative Limit means that only the end of the stream bounds the picture.
  if (Limit >= 0)
    left = qMin(left, Limit);
  if (left < 16)
    return;
  const qint64 size = qint64(TM4AHelper::ReadBigEndian(Stream, 4));
  Skip(Stream, 4);
  DataClass = quint8(TM4AHelper::ReadBigEndian(Stream, 4) & 0xFF);
  Skip(Stream, 4);
  // The stated size is cut to the room there is: 5016 with 1016 bytes left reads 1000, and a size
  // below 16 reads nothing.
  PictureData = Stream.read(qBound<qint64>(0, size - 16, left - 16));
}

void TPictureDataAtom::SaveToStream(QIODevice &Stream)
{
  WriteDataHeader(Stream, quint32(PictureData.size() + 16), DataClass);
  Stream.write(PictureData);
}

QString TPictureDataAtom::GetDebugText() const
{
  return QStringLiteral("Picture item. Size: %1").arg(PictureData.size());
}

QString TPictureDataAtom::GetFormatText() const
{
  return DataClass == 13 ? QStringLiteral("JPEG") : DataClass == 14 ? QStringLiteral("PNG") : QStringLiteral("Unknown");
}

void TPictureDataAtom::AssignFromStream(QIODevice &Stream)
{
  Stream.seek(0);
  // Replaces the picture with the whole stream, wherever it stood before. DataClass stays as it
  // was, and it alone decides the format text and the file extension.
  PictureData = Stream.readAll();
}

QString TPictureDataAtom::MakeFileName(const QString &Folder, const QString &Prefix) const
{
  QString folder = Folder;
  if (!folder.endsWith(QLatin1Char('/')))
    folder += QLatin1Char('/');
  const QString ext = DataClass == 13 ? QStringLiteral("jpg") : DataClass == 14 ? QStringLiteral("png") : QString();
  // Each call makes a new GUID, so calling this twice does not give the same path; SaveToFile
  // hands the name it used back through FileName.
  return QStringLiteral("%1%2%3.%4").arg(folder, Prefix, TVXAClassHelper::NewGUIDString(), ext);
}

bool TPictureDataAtom::SaveToFile(const QString &Folder, bool SafeName, QString &FileName, const QString &Prefix) const
{
  FileName = MakeFileName(Folder, Prefix);
  if (SafeName)
    FileName = TVXAAudioFileHelper::ToSafeFileName(FileName);
  QFile file(FileName);
  // FileName is set even when this fails. Success means that the file opened and took every byte.
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(PictureData) == PictureData.size();
}

QString TPictureDataAtom::GetXMLLine() const
{
  if (PictureData.isEmpty())
    return QString();
  QString fileName;
  // Building the line has a side effect: each call writes the picture to a new file in the
  // temporary folder, and the line refers to it by name.
  SaveToFile(TVXAAudioFileHelper::GetTempFolder(), true, fileName, QString());
  const QString mime = DataClass == 13   ? QStringLiteral("image/jpeg")
                       : DataClass == 14 ? QStringLiteral("image/png")
                                         : QString();
  return QStringLiteral("  <TagField name=\"%1\" picture_type=\"%2\" mime_type=\"%3\" picture_type_byte=\"%4\" "
                        "description=\"%5\" filename=\"%6\">%7</TagField>")
      .arg(QStringLiteral("COVR"), TagText::XMLEncode(QStringLiteral("Other")), TagText::XMLEncode(mime))
      .arg(DataClass)
      .arg(TagText::XMLEncode(QStringLiteral("iTunes image")), TagText::XMLEncode(fileName),
           TVXAAudioFileHelper::ToXMLCData(fileName));
}

qint64 TVXAM4APictureContainerAtom::GetSize() const
{
  qint64 size = 8;
  for (const auto &picture : PictureAtoms)
    size += picture->GetSize();
  return size;
}

void TVXAM4APictureContainerAtom::ReadPicture(QIODevice &Stream, qint64 Limit)
{
  auto picture = std::make_unique<TPictureDataAtom>();
  picture->LoadBounded(Stream, Limit);
  // The iterator of TM4ATag points to these pictures without owning them. Each has its own
  // allocation, so the pointers survive growth of the list but not the clearing done by
  // LoadFromStream.
  PictureAtoms.push_back(std::move(picture));
}

void TVXAM4APictureContainerAtom::LoadFromStream(QIODevice &Stream)
{
  PictureAtoms.clear();
  const qint64 end = Stream.pos() + BodyLeft(Stream, AtomSize);
  while (end - Stream.pos() >= 16) {
    const qint64 start = Stream.pos();
    const qint64 size = qint64(TM4AHelper::ReadBigEndian(Stream, 4));
    // LoadBounded reads the size field itself, so the stream goes back to the start of the atom.
    Stream.seek(start);
    // Sizes below 16 end the loop; a size of 0 would otherwise bring it back to the same position
    // for ever.
    if (size < 16 || size > end - start)
      break;
    ReadPicture(Stream, size);
    // The next picture starts where the size says, however many bytes the load consumed.
    Stream.seek(start + size);
  }
}

void TVXAM4APictureContainerAtom::SaveToStream(QIODevice &Stream)
{
  TM4AHelper::WriteAtomHeader(Stream, Key, quint32(GetSize()));
  for (const auto &picture : PictureAtoms)
    picture->SaveToStream(Stream);
}

QString TVXAM4APictureContainerAtom::GetDebugText() const
{
  return QStringLiteral("%1 pictures in list").arg(PictureAtoms.size());
}

QString TVXAM4APictureContainerAtom::GetXMLLine() const
{
  QStringList lines;
  // A picture without data still adds its empty line to the joined text.
  for (const auto &picture : PictureAtoms)
    lines << picture->GetXMLLine();
  return lines.join(QStringLiteral("\r\n"));
}
