#include "tags/asf/DurvanelManagedUnit.h"

#include "tags/VXAAudioFileHelperUnit.h"
#include "tags/asf/ASFHeaderUnit.h"
#include "tags/asf/WMASupport.h"

#include "core/journal/LoggerUnit.h"
#include "platform/FileOps.h"
#include "tags/LittleEndianStream.h"

#include <QFile>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <map>

#include <taglib/asffile.h>
#include <taglib/asfpicture.h>
#include <taglib/asftag.h>

namespace {

// Through UTF-8: std::wstring holds UTF-32 here, and TagLib's conversion of it cuts every
// character outside the Basic Multilingual Plane to 16 bits.
TagLib::String ToTagLib(const QString &Text)
{
  return TagLib::String(Text.toUtf8().toStdString(), TagLib::String::UTF8);
}
TagLib::ByteVector ToVector(const QByteArray &B) { return TagLib::ByteVector(B.constData(), unsigned(B.size())); }

// The content description object holds five attributes of its own; TagLib keeps them apart from
// the attribute list.
enum TDescriptionField { dfNone, dfTitle, dfAuthor, dfCopyright, dfDescription, dfRating };

TDescriptionField DescriptionFieldOf(const QString &Name)
{
  static const struct
  {
    const char *Name;
    TDescriptionField Field;
  } fields[] = {{"Title", dfTitle},
                {"Author", dfAuthor},
                {"Copyright", dfCopyright},
                {"Description", dfDescription},
                {"Rating", dfRating}};
  // Exactly: an attribute of another spelling ("title", as ffmpeg writes one) is an attribute of its
  // own, which readers show as well.
  for (const auto &f : fields)
    if (Name == QLatin1String(f.Name))
      return f.Field;
  return dfNone;
}

void SetDescriptionField(TagLib::ASF::Tag &Tag, TDescriptionField Field, const QString &Text)
{
  const TagLib::String v = ToTagLib(Text);
  switch (Field) {
  case dfTitle: Tag.setTitle(v); break;
  case dfAuthor: Tag.setArtist(v); break;
  case dfCopyright: Tag.setCopyright(v); break;
  case dfDescription: Tag.setComment(v); break;
  case dfRating: Tag.setRating(v); break;
  case dfNone: break;
  }
}

// "WM/Text" holds a user text: description and value, each UTF-16LE up to a zero unit.
void ParseUserText(const QByteArray &Data, TVXAID3v2TXXXWXXXField &Field)
{
  QStringList parts;
  QString current;
  for (qsizetype i = 0; i + 1 < Data.size(); i += 2) {
    const char16_t unit = char16_t(uchar(Data[i]) | (uchar(Data[i + 1]) << 8));
    if (unit == 0) {
      parts.append(current);
      current.clear();
    } else {
      current.append(QChar(unit));
    }
  }
  if (!current.isEmpty())
    parts.append(current);
  Field.Description = parts.value(0);
  Field.Content = parts.value(1);
}

// A text of UTF-16LE units; the zero units that end it are no part of it.
QString TextOf(const char *Data, qint64 Bytes)
{
  qint64 units = Bytes / 2;
  while (units > 0 && Data[2 * units - 1] == 0 && Data[2 * units - 2] == 0)
    --units;
  QString text(units, Qt::Uninitialized);
  for (qint64 i = 0; i < units; ++i)
    text[i] = QChar(char16_t(LittleEndian::ToU16(Data + 2 * i)));
  return text;
}

// The value of a number attribute: its first bytes, as many as the type holds or the value has.
quint64 NumberOf(const QByteArray &Value, int Width)
{
  quint64 n = 0;
  for (int i = qMin<int>(Width, int(Value.size())) - 1; i >= 0; --i)
    n = (n << 8) | uchar(Value[i]);
  return n;
}

// The next zero unit at or after From, counted in whole units from From; -1 when none.
qsizetype ZeroUnit(const QByteArray &Data, qsizetype From)
{
  for (qsizetype i = From; i + 1 < Data.size(); i += 2)
    if (Data[i] == 0 && Data[i + 1] == 0)
      return i;
  return -1;
}

// "WM/Picture": picture type, data length, MIME type and description each up to a zero unit, data.
std::unique_ptr<TVXAID3v2AttachedPictureField> PictureOf(const QByteArray &Value)
{
  if (Value.size() < 9)
    return nullptr;
  const quint32 length = LittleEndian::ToU32(Value.constData() + 1);
  const qsizetype mimeEnd = ZeroUnit(Value, 5);
  if (mimeEnd < 0)
    return nullptr;
  const qsizetype descriptionEnd = ZeroUnit(Value, mimeEnd + 2);
  if (descriptionEnd < 0 || quint64(descriptionEnd) + 2 + length != quint64(Value.size()))
    return nullptr;
  auto picture = std::make_unique<TVXAID3v2AttachedPictureField>(QStringLiteral("APIC"));
  picture->PictureType = quint8(Value[0]);
  picture->MIMEType = TextOf(Value.constData() + 5, mimeEnd - 5);
  picture->Description = TextOf(Value.constData() + mimeEnd + 2, descriptionEnd - mimeEnd - 2);
  picture->Data = Value.mid(descriptionEnd + 2);
  return picture;
}

// ASF value types as stored.
enum TASFValueType { avtText = 0, avtBytes = 1, avtBool = 2, avtDWord = 3, avtQWord = 4, avtWord = 5, avtGUID = 6 };

// Kind: 0 for the extended content description, 1 for the metadata object, 2 for the metadata library.
std::shared_ptr<TWMAAttributeInternal> AttributeOf(const QString &Name, quint16 Type, const QByteArray &Value, int Kind)
{
  auto rec = std::make_shared<TWMAAttributeInternal>();
  rec->Name = Name.trimmed();
  switch (Type) {
  case avtText:
    rec->DataType = wdtText;
    rec->ValueText = TextOf(Value.constData(), Value.size());
    break;
  case avtBytes: rec->DataType = wdtBinary; break;
  case avtBool:
    // Four bytes in the extended content description, two in the metadata objects.
    rec->DataType = wdtBoolean;
    rec->BoolValue = NumberOf(Value, Kind == 0 ? 4 : 2) != 0;
    break;
  case avtDWord:
    rec->DataType = wdtNumber;
    rec->NumberValue = qint32(quint32(NumberOf(Value, 4)));
    break;
  case avtQWord:
    rec->DataType = wdtLarge;
    rec->LargeValue = qint64(NumberOf(Value, 8));
    break;
  case avtWord:
    rec->DataType = wdtWord;
    rec->NumberValue = qint32(NumberOf(Value, 2));
    break;
  default: rec->DataType = wdtGUID; break;
  }
  if (rec->Name.compare(QLatin1String("WM/TrackNumber"), Qt::CaseInsensitive) == 0 && rec->DataType == wdtNumber) {
    rec->DataType = wdtText;
    rec->ValueText = QString::number(quint32(rec->NumberValue));
  }
  if (rec->Name == QLatin1String("WM/Picture")) {
    if (Type == avtBytes)
      rec->Picture = PictureOf(Value);
  } else if (rec->Name == QLatin1String("WM/Text") && rec->DataType == wdtBinary) {
    rec->UserText = std::make_unique<TVXAID3v2TXXXWXXXField>(QStringLiteral("TXXX"));
    ParseUserText(Value, *rec->UserText);
  }
  return rec;
}

// ---- The header's sizes, checked before anything is read from it or TagLib saves the file:
// TagLib trusts them, and a header object of size 0 makes its save grow the file without end, a
// metadata object claiming more records than it holds makes loading take seconds and hundreds of
// megabytes.

using ASFHeader::IsGUID;

// The records of a description object lie inside it, as many as it claims.
bool RecordsFit(const QByteArray &H, qint64 From, qint64 To, bool Metadata)
{
  if (From + 2 > To)
    return false;
  const int count = LittleEndian::ToU16(H.constData() + From);
  qint64 at = From + 2;
  for (int i = 0; i < count; ++i) {
    if (Metadata) {
      // stream and language numbers, name length, type, data length (32 bits)
      if (at + 12 > To)
        return false;
      const qint64 name = LittleEndian::ToU16(H.constData() + at + 4);
      const qint64 data = LittleEndian::ToU32(H.constData() + at + 8);
      at += 12 + name + data;
    } else {
      if (at + 2 > To)
        return false;
      at += 2 + LittleEndian::ToU16(H.constData() + at);
      if (at + 4 > To)
        return false;
      at += 4 + LittleEndian::ToU16(H.constData() + at + 2);
    }
    if (at > To)
      return false;
  }
  return true;
}

// Objects From..To: each at least a head long, each inside the range.
bool ObjectsFit(const QByteArray &H, qint64 From, qint64 To, qint64 Count, int Depth)
{
  qint64 at = From;
  for (qint64 i = 0; Count < 0 ? at < To : i < Count; ++i) {
    if (at + 24 > To)
      return false;
    const quint64 size = LittleEndian::ToU64(H.constData() + at + 16);
    if (size < 24 || size > quint64(To - at))
      return false;
    const qint64 end = at + qint64(size);
    if (IsGUID(H, at, ASFHeader::kHeaderExtension) && Depth == 0) {
      if (end < at + 46)
        return false;
      const qint64 data = LittleEndian::ToU32(H.constData() + at + 42);
      if (at + 46 + data > end || !ObjectsFit(H, at + 46, at + 46 + data, -1, Depth + 1))
        return false;
    } else if (IsGUID(H, at, ASFHeader::kExtendedContentDescription) && !RecordsFit(H, at + 24, end, false)) {
      return false;
    } else if ((IsGUID(H, at, ASFHeader::kMetadata) || IsGUID(H, at, ASFHeader::kMetadataLibrary)) &&
               !RecordsFit(H, at + 24, end, true)) {
      return false;
    }
    at = end;
  }
  return true;
}

// The header's own size is the one read, and every object of it fits.
bool HeaderFits(const QByteArray &Header, QString *Why)
{
  if (Header.isEmpty()) {
    *Why = QStringLiteral("no ASF header");
    return false;
  }
  const quint64 size = LittleEndian::ToU64(Header.constData() + 16);
  if (size != quint64(Header.size())) {
    *Why = QStringLiteral("the header size %1 does not fit the file").arg(size);
    return false;
  }
  if (!ObjectsFit(Header, 30, Header.size(), LittleEndian::ToU32(Header.constData() + 24), 0)) {
    *Why = QStringLiteral("an object of the header does not fit in it");
    return false;
  }
  return true;
}

bool HeaderFits(const QString &FileName, QString *Why)
{
  QFile file(FileName);
  if (!file.open(QIODevice::ReadOnly)) {
    *Why = file.errorString();
    return false;
  }
  return HeaderFits(ASFHeader::Read(file), Why);
}

std::shared_ptr<TWMAAttributeInternal> TextRecord(const QString &Name, const QString &Text)
{
  auto rec = std::make_shared<TWMAAttributeInternal>();
  rec->Name = Name;
  rec->ValueText = Text;
  return rec;
}

} // namespace

TWMAAttributeInternal::TWMAAttributeInternal() = default;
TWMAAttributeInternal::~TWMAAttributeInternal() = default;

// What a walk over the header objects has gathered so far.
struct TDurvanelManaged::THeaderReading
{
  bool Fits = true;
  bool FileProperties = false;
  bool StreamProperties = false;
  bool Encrypted = false;
  qint64 LengthMilliseconds = 0;
  qint64 BitrateKbps = 0;
  QString Description[5]; // title, author, copyright, description, rating
  // By name, in the order of the names; the values of one name in the order met.
  std::map<QString, QList<std::shared_ptr<TWMAAttributeInternal>>> Named;

  void ReadDescription(const QByteArray &H, qint64 At, qint64 End);
  void ReadRecords(const QByteArray &H, qint64 At, qint64 End, int Kind);
  void ReadExtension(const QByteArray &H, qint64 At, qint64 End);
};

void TDurvanelManaged::THeaderReading::ReadDescription(const QByteArray &H, qint64 At, qint64 End)
{
  if (End - At < 10)
    return;
  qint64 text = At + 10;
  for (int i = 0; i < 5; ++i) {
    const qint64 length = qMin<qint64>(LittleEndian::ToU16(H.constData() + At + 2 * i), End - text);
    Description[i] = TextOf(H.constData() + text, length);
    text += length;
  }
}

void TDurvanelManaged::THeaderReading::ReadRecords(const QByteArray &H, qint64 At, qint64 End, int Kind)
{
  // Only called for objects whose records fit (RecordsFit).
  const int count = LittleEndian::ToU16(H.constData() + At);
  qint64 at = At + 2;
  const char *d = H.constData();
  for (int i = 0; i < count && at < End; ++i) {
    QString name;
    quint16 type = 0;
    qint64 length = 0;
    if (Kind == 0) {
      const qint64 nameLength = LittleEndian::ToU16(d + at);
      name = TextOf(d + at + 2, nameLength);
      at += 2 + nameLength;
      type = LittleEndian::ToU16(d + at);
      length = LittleEndian::ToU16(d + at + 2);
      at += 4;
    } else {
      const qint64 nameLength = LittleEndian::ToU16(d + at + 4);
      type = LittleEndian::ToU16(d + at + 6);
      length = LittleEndian::ToU32(d + at + 8);
      name = TextOf(d + at + 12, nameLength);
      at += 12 + nameLength;
    }
    auto rec = AttributeOf(name, type, H.mid(at, length), Kind);
    Named[name].append(rec);
    at += length;
  }
}

void TDurvanelManaged::THeaderReading::ReadExtension(const QByteArray &H, qint64 At, qint64 End)
{
  // Reserved GUID and number, then the length of the objects inside (checked by ObjectsFit).
  const qint64 from = At + 22;
  const qint64 to = qMin<qint64>(End, from + LittleEndian::ToU32(H.constData() + At + 18));
  for (qint64 at = from; at + 24 <= to;) {
    const qint64 size = qint64(LittleEndian::ToU64(H.constData() + at + 16));
    if (size < 24)
      break;
    if (IsGUID(H, at, ASFHeader::kMetadata))
      ReadRecords(H, at + 24, at + size, 1);
    else if (IsGUID(H, at, ASFHeader::kMetadataLibrary))
      ReadRecords(H, at + 24, at + size, 2);
    at += size;
  }
}

TDurvanelManaged::TDurvanelManaged() = default;
TDurvanelManaged::~TDurvanelManaged() = default;

void TDurvanelManaged::Clear()
{
  FAttributes.clear();
  FirstPictureIndex = FirstTextIndex = -1;
}

bool TDurvanelManaged::LoadFromFile(const QString &FileName)
{
  Clear();
  if (!WMASupport::Enabled()) {
    WMASupport::ShowUnavailableNotice();
    return false;
  }
  QFile file(FileName);
  if (!file.open(QIODevice::ReadOnly)) {
    LogMessage(QStringLiteral("WMA attributes of %1 not read: %2").arg(FileName, file.errorString()), llWarning);
    return false;
  }
  return LoadFromStream(file, FileName);
}

bool TDurvanelManaged::LoadFromStream(QIODevice &Stream, const QString &FileName)
{
  return LoadFromHeader(ASFHeader::Read(Stream), FileName);
}

bool TDurvanelManaged::LoadFromHeader(const QByteArray &Header, const QString &FileName)
{
  BeginHeader();
  const bool complete = ASFHeader::Walk(Header, [&](qint64 At, qint64 Size) { ReadObject(Header, At, Size); });
  return EndHeader(Header, complete, FileName);
}

void TDurvanelManaged::BeginHeader()
{
  Clear();
  FReading = std::make_unique<THeaderReading>();
}

void TDurvanelManaged::ReadObject(const QByteArray &H, qint64 At, qint64 Size)
{
  THeaderReading &r = *FReading;
  if (!r.Fits || !ObjectsFit(H, At, At + Size, 1, 0)) {
    r.Fits = false;
    return;
  }
  const qint64 body = At + 24;
  const qint64 end = At + Size;
  static const char *const encryption[] = {
      "\xFB\xB3\x11\x22\x23\xBD\xD2\x11\xB4\xB7\x00\xA0\xC9\x55\xFC\x6E",  // content encryption
      "\x14\xE6\x8A\x29\x22\x26\x17\x4C\xB9\x35\xDA\xE0\x7E\xE9\x28\x9C",  // extended content encryption
      "\xB6\x9B\x07\x7A\xA4\xDA\x12\x4E\xA5\xCA\x91\xD3\x8D\xC1\x1A\x8D"}; // advanced content encryption
  if (IsGUID(H, At, ASFHeader::kFileProperties)) {
    r.FileProperties = true;
    if (end - body >= 64) {
      // Play duration in 100-nanosecond units less the preroll in milliseconds.
      const auto duration = qint64(LittleEndian::ToU64(H.constData() + body + 40));
      const auto preroll = qint64(LittleEndian::ToU64(H.constData() + body + 56));
      // Held as 32 bits, as the Windows Media format SDK reports it; a nonsense header gives 0.
      const double milliseconds = double(duration) / 10000.0 - double(preroll) + 0.5;
      r.LengthMilliseconds = milliseconds >= 0 && milliseconds < 2147483648.0 ? qint64(milliseconds) : 0;
    }
  } else if (IsGUID(H, At, ASFHeader::kStreamProperties)) {
    r.StreamProperties = true;
    if (end - body >= 70)
      r.BitrateKbps = qint64(LittleEndian::ToU32(H.constData() + body + 62) * 8.0 / 1000.0 + 0.5);
  } else if (IsGUID(H, At, ASFHeader::kContentDescription)) {
    r.ReadDescription(H, body, end);
  } else if (IsGUID(H, At, ASFHeader::kExtendedContentDescription)) {
    r.ReadRecords(H, body, end, 0);
  } else if (IsGUID(H, At, ASFHeader::kHeaderExtension)) {
    r.ReadExtension(H, body, end);
  } else {
    for (const char *guid : encryption)
      r.Encrypted = r.Encrypted || IsGUID(H, At, guid);
  }
}

bool TDurvanelManaged::EndHeader(const QByteArray &Header, bool WalkComplete, const QString &FileName)
{
  const std::unique_ptr<THeaderReading> r = std::move(FReading);
  QString why;
  if (Header.isEmpty())
    why = QStringLiteral("no ASF header");
  else if (const quint64 size = LittleEndian::ToU64(Header.constData() + 16); size != quint64(Header.size()))
    why = QStringLiteral("the header size %1 does not fit the file").arg(size);
  else if (!WalkComplete || !r || !r->Fits)
    why = QStringLiteral("an object of the header does not fit in it");
  if (!why.isEmpty()) {
    LogMessage(QStringLiteral("WMA attributes of %1 not read: %2").arg(FileName, why), llWarning);
    return false;
  }
  // A header without file or stream properties is no playable file; its attributes are not taken.
  if (!r->FileProperties || !r->StreamProperties)
    return false;

  static const char *const description[] = {"Title", "Author", "Copyright", "Description", "Rating"};
  for (int i = 0; i < 5; ++i)
    if (!r->Description[i].isEmpty())
      FAttributes.append(TextRecord(QLatin1String(description[i]), r->Description[i]));
  for (const auto &[name, records] : r->Named)
    for (const auto &rec : records) {
      if (rec->Name == QLatin1String("WM/Picture") && FirstPictureIndex < 0)
        FirstPictureIndex = int(FAttributes.size());
      if (rec->Name == QLatin1String("WM/Text") && FirstTextIndex < 0)
        FirstTextIndex = int(FAttributes.size());
      FAttributes.append(rec);
    }

  // What the Windows Media format SDK reports beside the stored attributes.
  if (!HasAttribute(QStringLiteral("Duration"))) {
    auto rec = std::make_shared<TWMAAttributeInternal>();
    rec->Name = QStringLiteral("Duration");
    rec->DataType = wdtLarge;
    rec->LargeValue = r->LengthMilliseconds * 10000;
    FAttributes.append(rec);
  }
  if (!HasAttribute(QStringLiteral("Bitrate"))) {
    auto rec = std::make_shared<TWMAAttributeInternal>();
    rec->Name = QStringLiteral("Bitrate");
    rec->DataType = wdtNumber;
    rec->NumberValue = qint32(std::clamp<qint64>(r->BitrateKbps * 1000, 0, 0x7FFFFFFF));
    FAttributes.append(rec);
  }
  if (!HasAttribute(QStringLiteral("Is_Protected"))) {
    auto rec = std::make_shared<TWMAAttributeInternal>();
    rec->Name = QStringLiteral("Is_Protected");
    rec->DataType = wdtBoolean;
    rec->BoolValue = r->Encrypted;
    FAttributes.append(rec);
  }
  return true;
}

namespace {

// TagLib's ASF module writes in place. It is given a copy beside the file, which then takes the
// file's place; Edit changes the copy's tag and gives false when nothing is to be saved.
void SaveThroughCopy(const QString &FileName, const std::function<bool(TagLib::ASF::Tag &)> &Edit)
{
  QString why;
  if (!HeaderFits(FileName, &why))
    throw EVXAAudioFile(QStringLiteral("Unable to write the WMA attributes of %1: %2").arg(FileName, why));
  LumoraFileOps::TFileReplacement replacement(FileName);
  QString error;
  if (!replacement.Open(&error))
    throw EVXAAudioFile(QStringLiteral("Unable to write the WMA attributes of %1: %2").arg(FileName, error));
  {
    QFile source(FileName);
    if (!source.open(QIODevice::ReadOnly) ||
        !TVXAAudioFileHelper::CopyRange(source, replacement.File(), 0, source.size()) || !replacement.File().flush())
      throw EVXAAudioFile(QStringLiteral("Unable to write the WMA attributes of %1: %2")
                              .arg(FileName, LumoraFileOps::FailureOf(source.error() != QFileDevice::NoError
                                                                          ? static_cast<QFileDevice &>(source)
                                                                          : replacement.File())));
  }
  const QByteArray name = QFile::encodeName(replacement.TemporaryName());
  {
    TagLib::ASF::File file(name.constData(), false);
    if (!file.isValid() || !file.tag() || file.readOnly())
      throw EVXAAudioFile(QStringLiteral("Unable to write the WMA attributes of %1").arg(FileName));
    if (!Edit(*file.tag()))
      return;
    errno = 0;
    if (!file.save())
      throw EVXAAudioFile(QStringLiteral("Unable to write the WMA attributes of %1: %2")
                              .arg(FileName, QString::fromLocal8Bit(std::strerror(errno != 0 ? errno : EIO))));
  }
  // TagLib does not look whether its writes reached the file (a full disk cuts them short
  // unseen): the copy must read as a whole ASF file before it takes the file's place.
  {
    errno = 0;
    TagLib::ASF::File check(name.constData(), false);
    if (!check.isValid() || !check.tag())
      throw EVXAAudioFile(QStringLiteral("Unable to write the WMA attributes of %1: %2")
                              .arg(FileName, QString::fromLocal8Bit(std::strerror(errno != 0 ? errno : ENOSPC))));
  }
  if (!replacement.Commit(&error))
    throw EVXAAudioFile(QStringLiteral("Unable to write the WMA attributes of %1: %2").arg(FileName, error));
}

} // namespace

void TDurvanelManaged::SaveToFile(const QString &FileName)
{
  if (!WMASupport::Enabled()) {
    WMASupport::ShowUnavailableNotice();
    return;
  }
  SaveThroughCopy(FileName, [this](TagLib::ASF::Tag &tag) {
    for (const char *n : {"WM/Picture", "WM/Track", "WM/TrackNumber", "L2/ReleaseYear"})
      tag.removeItem(n);

    // Every text attribute is written again from the records, all values of a name in their
    // order: the old ones go first, once per name. The content description holds the first value
    // of its five names; their further values are attributes of the same name.
    QSet<QString> textNames;
    for (const auto &rec : FAttributes)
      if (rec->DataType == wdtText && !textNames.contains(rec->Name)) {
        textNames.insert(rec->Name);
        tag.removeItem(ToTagLib(rec->Name));
      }
    QSet<int> described;
    for (const auto &rec : FAttributes) {
      if (rec->DataType == wdtText) {
        const TDescriptionField field = DescriptionFieldOf(rec->Name);
        if (field != dfNone && !described.contains(field)) {
          SetDescriptionField(tag, field, rec->ValueText);
          described.insert(field);
        } else if (rec->Name.compare(QLatin1String("WM/Track"), Qt::CaseInsensitive) != 0 &&
                   !rec->ValueText.isEmpty()) {
          // An empty text stands for no attribute: readers take an empty one for a set value.
          tag.addAttribute(ToTagLib(rec->Name), TagLib::ASF::Attribute(ToTagLib(rec->ValueText)));
        }
      }
      if (rec->Picture && rec->Picture->Exists()) {
        TagLib::ASF::Picture p;
        p.setMimeType(ToTagLib(rec->Picture->MIMEType));
        p.setType(TagLib::ASF::Picture::Type(rec->Picture->PictureType));
        p.setDescription(ToTagLib(rec->Picture->Description));
        p.setPicture(ToVector(rec->Picture->Data));
        tag.addAttribute("WM/Picture", TagLib::ASF::Attribute(p));
      }
    }
    return true;
  });
}

void TDurvanelManaged::RemoveAllAttributes(const QString &FileName)
{
  if (!WMASupport::Enabled()) {
    WMASupport::ShowUnavailableNotice();
    return;
  }
  SaveThroughCopy(FileName, [](TagLib::ASF::Tag &tag) {
    for (TDescriptionField f : {dfTitle, dfAuthor, dfCopyright, dfDescription, dfRating})
      SetDescriptionField(tag, f, QString());
    tag.attributeListMap().clear();
    return true;
  });
}

TWMAAttributeInternal *TDurvanelManaged::FindAttribute(const QString &Name) const
{
  for (const auto &rec : FAttributes)
    if (rec->Name.compare(Name, Qt::CaseInsensitive) == 0)
      return rec.get();
  return nullptr;
}

void TDurvanelManaged::SetTextAttribute(const QString &Name, const QString &Text)
{
  if (TWMAAttributeInternal *rec = FindAttribute(Name)) {
    rec->ValueText = Text;
    return;
  }
  FAttributes.append(TextRecord(Name, Text));
}

void TDurvanelManaged::SetValue(const QString &Name, const QString &Text)
{
  const auto named = [&Name](const std::shared_ptr<TWMAAttributeInternal> &rec) {
    return rec->DataType == wdtText && rec->Name.compare(Name, Qt::CaseInsensitive) == 0;
  };
  const auto first = std::find_if(FAttributes.begin(), FAttributes.end(), named);
  if (first == FAttributes.end()) {
    SetTextAttribute(Name, Text);
    return;
  }
  // The first value is the one the tag shows: unchanged, every value of the name stays. A new
  // text replaces the values: each spelling of the name keeps one attribute with it (an attribute
  // of another spelling, "title" beside "Title" as ffmpeg writes one, is shown by readers too).
  if ((*first)->ValueText == Text)
    return;
  QSet<QString> spellings;
  FAttributes.removeIf([&](const std::shared_ptr<TWMAAttributeInternal> &rec) {
    if (!named(rec))
      return false;
    if (spellings.contains(rec->Name))
      return true;
    spellings.insert(rec->Name);
    rec->ValueText = Text;
    return false;
  });
}

void TDurvanelManaged::DeleteAttributes(const QString &Name)
{
  FAttributes.removeIf([&](const std::shared_ptr<TWMAAttributeInternal> &rec) {
    return rec->Name.compare(Name, Qt::CaseInsensitive) == 0;
  });
}

void TDurvanelManaged::AddPicture(const TVXAID3v2AttachedPictureField &Picture)
{
  auto rec = std::make_shared<TWMAAttributeInternal>();
  rec->Name = QStringLiteral("WM/Picture");
  rec->DataType = wdtNumber;
  rec->Picture = std::make_unique<TVXAID3v2AttachedPictureField>(QStringLiteral("APIC"));
  rec->Picture->Assign(Picture);
  FAttributes.append(rec);
}
