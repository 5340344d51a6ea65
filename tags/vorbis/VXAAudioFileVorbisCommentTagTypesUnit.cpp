/*
 * Turns single Vorbis comments and FLAC picture blocks into objects and back into bytes. A comment
 * comes from a stream or from bytes in memory; the stream path checks the length and hands the
 * bytes on, so splitting, decoding and rating conversion happen in one place. Writing and
 * measuring a comment share the same value bytes, which keeps sizes and output in step. A picture
 * is filled from a block in a stream or from image data, whose header then gives the dimensions;
 * the MIME type chooses the header parser, so it has to be set first.
 */
#include "tags/vorbis/VXAAudioFileVorbisCommentTagTypesUnit.h"

#include "core/files/VXAClassHelperUnit.h"
#include "tags/ByteOrder.h"
#include "tags/LittleEndianStream.h"
#include "tags/VXAAudioFileHelperUnit.h"
#include "tags/vorbis/VorbisCommentKeys.h"

#include <QFile>
#include <QSet>

#include <algorithm>
#include <initializer_list>

namespace {} // namespace

// ---------------------------------------------------------------------------------------------
// TVXAVorbisCommentField

bool TVXAVorbisCommentField::IsRawValueKey(const QString &AKey)
{
  return AKey.compare(QLatin1String("coverart"), Qt::CaseInsensitive) == 0 ||
         AKey.compare(QLatin1String("image"), Qt::CaseInsensitive) == 0 ||
         AKey.compare(QLatin1String("album rating"), Qt::CaseInsensitive) == 0;
}

void TVXAVorbisCommentField::LoadFromStream(QIODevice &Stream)
{
  Text.clear();
  quint32 length = 0;
  const bool ok = LittleEndian::ReadU32(Stream, length);
  DeclaredLength = qint32(length);
  // A length of 2^31 or more turns negative in the signed field and is refused like one that runs
  // past the stream. Only the four length bytes are consumed then, so the next read starts right
  // behind them.
  if (!ok || DeclaredLength < 0 || DeclaredLength > TVXAAudioFileHelper::Remaining(Stream))
    return;
  LoadFromBytes(Stream.read(DeclaredLength));
}

void TVXAVorbisCommentField::LoadFromBytes(QByteArrayView Raw)
{
  Text.clear();
  // Only the first "=" separates: TITLE=a=b gives the key TITLE and the text a=b. Without one the
  // key stays as it was and the whole input becomes the text.
  const qsizetype eq = Raw.indexOf('=');
  if (eq < 0) {
    Text = QString::fromUtf8(Raw);
    return;
  }
  Key = QString::fromLatin1(Raw.first(eq)).trimmed();
  const QByteArrayView value = Raw.sliced(eq + 1);
  // Latin-1 maps each byte to one character, 0xFF to U+00FF, and can be reversed; UTF-8 decoding
  // would replace byte sequences that are not valid UTF-8.
  Text = IsRawValueKey(Key) ? QString::fromLatin1(value) : QString::fromUtf8(value);
  // No key of another length spells this one in capitals: most keys skip the conversion.
  static constexpr QLatin1StringView rating(VorbisCommentKeys::Key(psRating));
  if (Key.size() == rating.size() && Key.toUpper() == rating) {
    // Values 1 to 5 are taken as a star count and converted to the byte scale; a text such as 204
    // is on that scale already and stays as it is.
    const int n = TVXAAudioFileHelper::StrToIntDef(Text, 0) % 256;
    if (n >= 1 && n <= 5)
      Text = TVXAAudioFileHelper::RatingTextToByteText(Text);
  }
}

QByteArray TVXAVorbisCommentField::ValueBytes() const
{
  // An IMAGE text holds one character per byte, so Latin-1 gives the bytes back; UTF-8 would write
  // each one from 0x80 up as two bytes.
  return Key == QLatin1String("IMAGE") ? Text.toLatin1() : TVXAAudioFileHelper::WideToUTF8(Text);
}

// Has to match what SaveToStream writes, because the tag adds these sizes up. TITLE=Abc takes 4 +
// 5 + 1 + 3 = 13 bytes.
qint64 TVXAVorbisCommentField::GetVorbisSize() const { return 4 + Key.toUtf8().size() + 1 + ValueBytes().size(); }

void TVXAVorbisCommentField::SaveToStream(QIODevice &Stream)
{
  // Written in its parts: a picture's value is tens of kilobytes, not to be copied once more.
  const QByteArray key = Key.toUtf8();
  const QByteArray value = ValueBytes();
  // The length counts encoded bytes, not characters, and leaves out its own four bytes: 9 for
  // TITLE=Abc.
  LittleEndian::WriteU32(Stream, quint32(key.size() + 1 + value.size()));
  Stream.write(key);
  Stream.putChar('=');
  Stream.write(value);
}

// Stores both strings as given, without the trimming and rating conversion that LoadFromBytes
// applies.
void TVXAVorbisCommentField::SetKeyValue(const QString &AKey, const QString &AValue)
{
  Key = AKey;
  Text = AValue;
}

QString TVXAVorbisCommentField::GetXMLLine() const
{
  if (Key.compare(QLatin1String(VorbisCommentKeys::Key(psSubtracks)), Qt::CaseInsensitive) == 0) {
    QString value = Text;
    // The value is XML itself and goes in as element content without encoding. An XML declaration
    // may stand only at the very start of a document, so it has to be taken out before nesting.
    value.remove(QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"));
    // The three-argument form of arg fills all places in one pass, so a "%1" inside the value is
    // not taken for a placeholder.
    return QStringLiteral("  <TagField name=\"%1\" description=\"%2\">%3</TagField>")
        .arg(Key.toUpper(), QString(), value);
  }
  if (Key.compare(QLatin1String(VorbisCommentKeys::Key(psLyrics)), Qt::CaseInsensitive) == 0) {
    if (!Exists())
      return QString();
    return QStringLiteral("  <TagField name=\"%1\" language=\"%2\" description=\"%3\" content=\"%4\"/>")
        .arg(Key.toUpper(), TagText::XMLEncode(QString()), TagText::XMLEncode(QString()),
             TagText::XMLEncodeMultiline(Text));
  }
  return TVXAAbstractTextField::GetXMLLine();
}

bool TVXAVorbisCommentField::IsMappedKey(const QString &AKey)
{
  // Besides the properties' names: the mood as loading names it, older and other programs' names
  // (which loading renames to the properties'), the rating other programs keep and the replay gain.
  static const QSet<QString> keys = [] {
    QSet<QString> made;
    for (const VorbisCommentKeys::TRow &row : VorbisCommentKeys::Rows)
      if (row.Kept == VorbisCommentKeys::Managed)
        made.insert(QLatin1String(row.Key));
    made.insert(QLatin1String(VorbisCommentKeys::LoadedMoodKey));
    for (const char *key : {"ORGANIZATION", "RATING", "L2_SUBTITLE", "L2_BAND_ORCH", "L2_CONDUCTOR", "L2_COMP",
                            "L2_ENCODEDBY", "L2_ALBUM_ARTIST", "L2_LYRICS", "L2_LYRICIST", "L2_MEDIA",
                            "L2_SOFTWARE_SETTINGS", "L2_CATALOG_NUMBER", "L2_ISRC", "REPLAYGAIN_TRACK_PEAK",
                            "REPLAYGAIN_TRACK_GAIN", "REPLAYGAIN_ALBUM_PEAK", "REPLAYGAIN_ALBUM_GAIN"})
      made.insert(QLatin1String(key));
    return made;
  }();
  // Letter case counts here: "organization" is not found, so IsPreservedField reports it as a
  // field to carry over.
  return keys.contains(AKey);
}

bool TVXAVorbisCommentField::IsPreservedField(const QString &AKey)
{
  // Tested before the mapped keys because the track and album gain keys are mapped too; without
  // this list the last line would answer false for them.
  static const char *const always[] = {"REPLAYGAIN_TRACK_PEAK",         "REPLAYGAIN_TRACK_GAIN",
                                       "REPLAYGAIN_ALBUM_PEAK",         "REPLAYGAIN_ALBUM_GAIN",
                                       "REPLAYGAIN_REFERENCE_LOUDNESS", VorbisCommentKeys::Key(psSubtracks)};
  for (const char *k : always)
    if (AKey.compare(QLatin1String(k), Qt::CaseInsensitive) == 0)
      return true;
  return !IsMappedKey(AKey);
}

// ---------------------------------------------------------------------------------------------
// TFLACPicture

qint64 TFLACPicture::GetSize() const
{
  // The 32 stands for the eight 4-byte numbers of the body: type, three lengths, width, height,
  // depth and colour count. Text sizes are those of the encoded bytes.
  return MimeType.toLatin1().size() + TVXAAudioFileHelper::WideToUTF8(Description).size() + qint64(DataLength) + 32;
}

bool TFLACPicture::LoadFromFileStream(QIODevice &Stream, qint64 Position, qint64 BodyLength)
{
  BlockPosition = Position;
  if (!Stream.seek(Position))
    return false;
  // The budget for the whole block, lowered by each read. With a BodyLength of 32 and empty texts
  // and data, the eight numbers use it up exactly; one more byte in any part makes the load fail.
  qint64 left = TVXAAudioFileHelper::Remaining(Stream);
  if (BodyLength >= 0)
    left = qMin(left, BodyLength);
  auto take32 = [&](quint32 &V) {
    if (left < 4)
      return false;
    V = TVXAAudioFileHelper::ReadBigEndianInt(Stream);
    left -= 4;
    return true;
  };
  auto takeBytes = [&](quint32 Count, QByteArray &Out) {
    if (qint64(Count) > left)
      return false;
    Out = Stream.read(Count);
    left -= Count;
    return Out.size() == qsizetype(Count);
  };
  QByteArray mime, description;
  // The order is that of the block, and the || chain stops at the first part that does not fit.
  // Each length is read just before the bytes it measures.
  if (!take32(PictureType) || !take32(MimeLength) || !takeBytes(MimeLength, mime) || !take32(DescriptionLength) ||
      !takeBytes(DescriptionLength, description) || !take32(Width) || !take32(Height) || !take32(ColorDepth) ||
      !take32(ColorCount) || !take32(DataLength) || !takeBytes(DataLength, Data)) {
    // A zero length makes Exists() false, so a half-read block does not pass for a picture. The
    // numbers read before the failure stay set.
    DataLength = 0;
    Data.clear();
    return false;
  }
  MimeType = QString::fromLatin1(mime);
  Description = TVXAAudioFileHelper::UTF8ToWide(description);
  return true;
}

void TFLACPicture::SaveToStream(QIODevice &Stream)
{
  const qint64 body = GetSize();
  // The length is 24 bits, highest byte first: a body of 70000 bytes gives 01 11 70. It excludes
  // these four header bytes.
  const char header[4] = {6, char((body >> 16) & 0xFF), char((body >> 8) & 0xFF), char(body & 0xFF)};
  Stream.write(header, 4);
  const QByteArray mime = MimeType.toLatin1();
  const QByteArray description = TVXAAudioFileHelper::WideToUTF8(Description);
  TVXAAudioFileHelper::WriteBigEndianInt(Stream, PictureType);
  // The length written is that of the text written, so the block always walks.
  TVXAAudioFileHelper::WriteBigEndianInt(Stream, quint32(mime.size()));
  Stream.write(mime);
  TVXAAudioFileHelper::WriteBigEndianInt(Stream, quint32(description.size()));
  Stream.write(description);
  // The data length has to come last, directly before the data. DataLength must not exceed the
  // size of Data, or the block comes out shorter than its header says.
  for (quint32 v : {Width, Height, ColorDepth, ColorCount, DataLength})
    TVXAAudioFileHelper::WriteBigEndianInt(Stream, v);
  Stream.write(Data.left(DataLength));
}

void TFLACPicture::Assign(int APictureType, const QString &AMimeType, const QString &ADescription,
                          const QByteArray &AData)
{
  PictureType = quint32(APictureType);
  MimeType = AMimeType.compare(QLatin1String("image/jpg"), Qt::CaseInsensitive) == 0 ? QStringLiteral("image/jpeg")
                                                                                     : AMimeType;
  Description = ADescription;
  // Both lengths count encoded bytes: a description of a single "é" has the length 2.
  MimeLength = quint32(MimeType.toLatin1().size());
  DescriptionLength = quint32(TVXAAudioFileHelper::WideToUTF8(Description).size());
  Data = AData;
  DataLength = quint32(Data.size());
  // Comes after the MIME type is set, since ReadImageInfo picks its parser through GetExtension.
  ReadImageInfo(Data);
}

QString TFLACPicture::GetExtension() const
{
  const QString mime = MimeType.toLower();
  if (mime == QLatin1String("image/jpeg") || mime == QLatin1String("image/jpg"))
    return QStringLiteral("jpg");
  if (mime == QLatin1String("image/bitmap") || mime == QLatin1String("image/bmp"))
    return QStringLiteral("bmp");
  if (mime == QLatin1String("image/png"))
    return QStringLiteral("png");
  if (mime == QLatin1String("image/gif"))
    return QStringLiteral("gif");
  if (mime == QLatin1String("image/ico"))
    return QStringLiteral("ico");
  // An unlisted type gives an empty extension, and ReadImageInfo then leaves the dimensions alone.
  // That method compares these very strings, so changing one here also switches off its parser.
  return QString();
}

// Only the headers are read: the block stores the picture's size and depth, not its pixels.
void TFLACPicture::ReadImageInfo(const QByteArray &B)
{
  const QString ext = GetExtension();
  auto depthOf = [](quint32 Bits) -> quint32 {
    switch (Bits) {
    case 1:
    case 4:
    case 8:
    case 15:
    case 16:
    case 24:
    case 32: return Bits;
    default: return 0;
    }
  };
  if (ext == QLatin1String("jpg")) {
    Width = Height = ColorDepth = 0;
    // Starts behind the two-byte start marker FF D8, which the loop condition checks.
    qsizetype p = 2;
    while (B.size() >= 4 && p + 4 <= B.size() && quint8(B[0]) == 0xFF && quint8(B[1]) == 0xD8) {
      if (quint8(B[p]) != 0xFF) {
        ++p;
        continue;
      }
      const quint8 marker = quint8(B[p + 1]);
      // A marker may be preceded by any number of FF fill bytes, so the position moves on until
      // the second byte is the marker code.
      if (marker == 0xFF) {
        ++p;
        continue;
      }
      const quint32 length = BigEndian::U16At(B, p + 2);
      // Frame headers carry the picture size. C4, C8 and CC lie in the same range but mark other
      // segments, which hold no dimensions.
      const bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
      if (sof && p + 10 <= B.size()) {
        Height = BigEndian::U16At(B, p + 5);
        Width = BigEndian::U16At(B, p + 7);
        // Sample precision times components: 8 * 3 = 24 for colour, 8 * 1 = 8 for grey. Four
        // components give 32, which is stored as 0.
        const quint32 bits = quint32(quint8(B[p + 4])) * quint8(B[p + 9]);
        ColorDepth = bits == 24 || bits == 8 ? bits : 0;
        break;
      }
      // A segment length includes its own two bytes, so less than 2 is invalid. After the end
      // marker D9 or the scan start DA no frame header is looked for.
      if (length < 2 || marker == 0xD9 || marker == 0xDA)
        break;
      // The two marker bytes are added to the length: a segment at 2 with length 16 leads to the
      // next marker at 20.
      p += 2 + length;
    }
  } else if (ext == QLatin1String("png")) {
    Width = BigEndian::U32At(B, 16);
    Height = BigEndian::U32At(B, 20);
    const quint32 bitDepth = B.size() > 25 ? quint8(B[24]) : 0;
    const quint32 colourType = B.size() > 25 ? quint8(B[25]) : 0;
    // Colour type 2 is RGB, 4 grey with alpha, 6 RGB with alpha; the others have one channel.
    // Eight bits with type 6 give 32, while 16 bits with type 2 give 48, which depthOf turns into
    // 0.
    const quint32 channels = colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
    ColorDepth = B.startsWith("\x89PNG") ? depthOf(bitDepth * channels) : 0;
  } else if (ext == QLatin1String("gif")) {
    Width = LittleEndian::U16At(B, 6);
    Height = LittleEndian::U16At(B, 8);
    ColorDepth = B.startsWith("GIF") ? 8 : 0;
  } else if (ext == QLatin1String("bmp")) {
    Width = LittleEndian::U16At(B, 18) | LittleEndian::U16At(B, 20) << 16;
    const qint32 h = qint32(LittleEndian::U16At(B, 22) | LittleEndian::U16At(B, 24) << 16);
    // A negative height marks a bitmap stored from the top row down: -480 becomes 480. Negating in
    // 64 bits avoids overflow for the lowest 32-bit value.
    Height = quint32(h < 0 ? -qint64(h) : h);
    ColorDepth = B.startsWith("BM") ? depthOf(LittleEndian::U16At(B, 28)) : 0;
  } else {
    return;
  }
  ColorCount = 0;
}

bool TFLACPicture::SaveToFile(const QString &Folder, int Index, QString &FileName, const QString &Prefix,
                              bool UseDefaultName, bool SafeName) const
{
  QString name = Description;
  // The number in the substitute name counts from 1, so Index 0 gives "(Index 1)".
  if (name.isEmpty())
    name =
        UseDefaultName ? TVXAClassHelper::NewGUIDString() : QStringLiteral("No Description. (Index %1)").arg(Index + 1);
  name = TVXAAudioFileHelper::ToSafeFileName(name);
  FileName = TVXAClassHelper::MakeUniqueFileName(Folder, name, Prefix, QLatin1Char('.') + GetExtension());
  if (SafeName)
    FileName = TVXAAudioFileHelper::ToSafeFileName(FileName);
  QFile file(FileName);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    return false;
  // A short write, as on a full disk, counts as failure. The expected size is the smaller of
  // DataLength and the bytes held, just what left() yields.
  return file.write(Data.left(DataLength)) == qint64(qMin<qint64>(DataLength, Data.size()));
}

// Writes the bare image bytes, without the block header and fields that SaveToStream adds.
void TFLACPicture::WriteData(QIODevice &Stream) const { Stream.write(Data.left(DataLength)); }
