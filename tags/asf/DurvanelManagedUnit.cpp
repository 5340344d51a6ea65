#include "tags/asf/DurvanelManagedUnit.h"

#include "tags/VXAAudioFileHelperUnit.h"
#include "tags/asf/WMASupport.h"

#include "core/LoggerUnit.h"
#include "platform/FileOps.h"
#include "tags/LittleEndianStream.h"

#include <QFile>
#include <QSet>

#include <algorithm>
#include <cstring>
#include <functional>

#include <taglib/asffile.h>
#include <taglib/asfpicture.h>
#include <taglib/asftag.h>

namespace {

// Through UTF-8: std::wstring holds UTF-32 here, and TagLib's conversion of it cuts every
// character outside the Basic Multilingual Plane to 16 bits.
QString FromTagLib(const TagLib::String &Text)
{
  const std::string utf8 = Text.to8Bit(true);
  return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}
TagLib::String ToTagLib(const QString &Text) { return TagLib::String(Text.toUtf8().toStdString(), TagLib::String::UTF8); }
QByteArray FromVector(const TagLib::ByteVector &V) { return QByteArray(V.data(), qsizetype(V.size())); }
TagLib::ByteVector ToVector(const QByteArray &B) { return TagLib::ByteVector(B.constData(), unsigned(B.size())); }

// The content description object holds five attributes of its own; TagLib keeps them apart from
// the attribute list.
enum TDescriptionField { dfNone, dfTitle, dfAuthor, dfCopyright, dfDescription, dfRating };

TDescriptionField DescriptionFieldOf(const QString &Name)
{
  static const struct { const char *Name; TDescriptionField Field; } fields[] = {
    {"Title", dfTitle}, {"Author", dfAuthor}, {"Copyright", dfCopyright},
    {"Description", dfDescription}, {"Rating", dfRating}};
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

std::shared_ptr<TWMAAttributeInternal> FromAttribute(const QString &Name, const TagLib::ASF::Attribute &A)
{
  auto rec = std::make_shared<TWMAAttributeInternal>();
  rec->Name = Name.trimmed();
  switch (A.type()) {
  case TagLib::ASF::Attribute::UnicodeType:
    rec->DataType = wdtText;
    rec->ValueText = FromTagLib(A.toString());
    break;
  case TagLib::ASF::Attribute::BytesType:
    rec->DataType = wdtBinary;
    break;
  case TagLib::ASF::Attribute::BoolType:
    rec->DataType = wdtBoolean;
    rec->BoolValue = A.toBool();
    break;
  case TagLib::ASF::Attribute::DWordType:
    rec->DataType = wdtNumber;
    rec->NumberValue = qint32(A.toUInt());
    break;
  case TagLib::ASF::Attribute::QWordType:
    rec->DataType = wdtLarge;
    rec->LargeValue = qint64(A.toULongLong());
    break;
  case TagLib::ASF::Attribute::WordType:
    rec->DataType = wdtWord;
    rec->NumberValue = A.toUShort();
    break;
  default:
    rec->DataType = wdtGUID;
    break;
  }
  if (rec->Name.compare(QLatin1String("WM/TrackNumber"), Qt::CaseInsensitive) == 0 &&
      rec->DataType == wdtNumber) {
    rec->DataType = wdtText;
    rec->ValueText = QString::number(quint32(rec->NumberValue));
  }
  if (rec->Name == QLatin1String("WM/Picture")) {
    const TagLib::ASF::Picture p = A.toPicture();
    if (p.isValid()) {
      rec->Picture = std::make_unique<TVXAID3v2AttachedPictureField>(QStringLiteral("APIC"));
      rec->Picture->MIMEType = FromTagLib(p.mimeType());
      rec->Picture->Description = FromTagLib(p.description());
      rec->Picture->PictureType = quint8(p.type());
      rec->Picture->Data = FromVector(p.picture());
    }
  } else if (rec->Name == QLatin1String("WM/Text") && rec->DataType == wdtBinary) {
    rec->UserText = std::make_unique<TVXAID3v2TXXXWXXXField>(QStringLiteral("TXXX"));
    ParseUserText(FromVector(A.toByteVector()), *rec->UserText);
  }
  return rec;
}

// ---- The header's sizes, checked before TagLib reads the file: TagLib trusts them, and a header
// object of size 0 makes its save grow the file without end, a metadata object claiming more
// records than it holds makes loading take seconds and hundreds of megabytes.

const char kHeaderGUID[] = "\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C";
const char kHeaderExtensionGUID[] = "\xB5\x03\xBF\x5F\x2E\xA9\xCF\x11\x8E\xE3\x00\xC0\x0C\x20\x53\x65";
const char kExtendedContentGUID[] = "\x40\xA4\xD0\xD2\x07\xE3\xD2\x11\x97\xF0\x00\xA0\xC9\x5E\xA8\x50";
const char kMetadataGUID[] = "\xEA\xCB\xF8\xC5\xAF\x5B\x77\x48\x84\x67\xAA\x8C\x44\xFA\x4C\xCA";
const char kMetadataLibraryGUID[] = "\x94\x1C\x23\x44\x98\x94\xD1\x49\xA1\x41\x1D\x13\x4E\x45\x70\x54";

bool IsGUID(const QByteArray &Bytes, qsizetype At, const char *GUID)
{
  return Bytes.size() >= At + 16 && std::memcmp(Bytes.constData() + At, GUID, 16) == 0;
}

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
    if (IsGUID(H, at, kHeaderExtensionGUID) && Depth == 0) {
      if (end < at + 46)
        return false;
      const qint64 data = LittleEndian::ToU32(H.constData() + at + 42);
      if (at + 46 + data > end || !ObjectsFit(H, at + 46, at + 46 + data, -1, Depth + 1))
        return false;
    } else if (IsGUID(H, at, kExtendedContentGUID) && !RecordsFit(H, at + 24, end, false)) {
      return false;
    } else if ((IsGUID(H, at, kMetadataGUID) || IsGUID(H, at, kMetadataLibraryGUID)) &&
               !RecordsFit(H, at + 24, end, true)) {
      return false;
    }
    at = end;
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
  const QByteArray head = file.read(30);
  if (head.size() < 30 || !IsGUID(head, 0, kHeaderGUID)) {
    *Why = QStringLiteral("no ASF header");
    return false;
  }
  const quint64 size = LittleEndian::ToU64(head.constData() + 16);
  if (size < 30 || size > quint64(file.size())) {
    *Why = QStringLiteral("the header size %1 does not fit the file").arg(size);
    return false;
  }
  const QByteArray header = head + file.read(qint64(size) - 30);
  if (header.size() != qsizetype(size) ||
      !ObjectsFit(header, 30, qint64(size), LittleEndian::ToU32(head.constData() + 24), 0)) {
    *Why = QStringLiteral("an object of the header does not fit in it");
    return false;
  }
  return true;
}

// Loads the file into TagLib when its header is sound; logs why not otherwise.
bool CheckedHeader(const QString &FileName)
{
  QString why;
  if (HeaderFits(FileName, &why))
    return true;
  LogMessage(QStringLiteral("WMA attributes of %1 not read: %2").arg(FileName, why), llWarning);
  return false;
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
  if (!CheckedHeader(FileName))
    return false;
  const QByteArray name = QFile::encodeName(FileName);
  TagLib::ASF::File file(name.constData(), true);
  if (!file.isValid() || !file.tag())
    return false;
  const TagLib::ASF::Tag &tag = *file.tag();

  const std::pair<const char *, TagLib::String> description[] = {
    {"Title", tag.title()}, {"Author", tag.artist()}, {"Copyright", tag.copyright()},
    {"Description", tag.comment()}, {"Rating", tag.rating()}};
  for (const auto &[n, v] : description)
    if (!v.isEmpty())
      FAttributes.append(TextRecord(QLatin1String(n), FromTagLib(v)));

  for (const auto &entry : tag.attributeListMap()) {
    const QString attrName = FromTagLib(entry.first);
    for (const TagLib::ASF::Attribute &a : entry.second) {
      auto rec = FromAttribute(attrName, a);
      if (rec->Name == QLatin1String("WM/Picture") && FirstPictureIndex < 0)
        FirstPictureIndex = int(FAttributes.size());
      if (rec->Name == QLatin1String("WM/Text") && FirstTextIndex < 0)
        FirstTextIndex = int(FAttributes.size());
      FAttributes.append(rec);
    }
  }

  // What the Windows Media format SDK reports beside the stored attributes.
  if (const TagLib::ASF::Properties *props = file.audioProperties()) {
    if (!HasAttribute(QStringLiteral("Duration"))) {
      auto rec = std::make_shared<TWMAAttributeInternal>();
      rec->Name = QStringLiteral("Duration");
      rec->DataType = wdtLarge;
      rec->LargeValue = qint64(props->lengthInMilliseconds()) * 10000;
      FAttributes.append(rec);
    }
    if (!HasAttribute(QStringLiteral("Bitrate"))) {
      auto rec = std::make_shared<TWMAAttributeInternal>();
      rec->Name = QStringLiteral("Bitrate");
      rec->DataType = wdtNumber;
      rec->NumberValue = qint32(std::clamp<qint64>(qint64(props->bitrate()) * 1000, 0, 0x7FFFFFFF));
      FAttributes.append(rec);
    }
    if (!HasAttribute(QStringLiteral("Is_Protected"))) {
      auto rec = std::make_shared<TWMAAttributeInternal>();
      rec->Name = QStringLiteral("Is_Protected");
      rec->DataType = wdtBoolean;
      rec->BoolValue = props->isEncrypted();
      FAttributes.append(rec);
    }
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
                              .arg(FileName, replacement.File().errorString()));
  }
  const QByteArray name = QFile::encodeName(replacement.TemporaryName());
  {
    TagLib::ASF::File file(name.constData(), false);
    if (!file.isValid() || !file.tag() || file.readOnly())
      throw EVXAAudioFile(QStringLiteral("Unable to write the WMA attributes of %1").arg(FileName));
    if (!Edit(*file.tag()))
      return;
    if (!file.save())
      throw EVXAAudioFile(QStringLiteral("Unable to write the WMA attributes of %1").arg(FileName));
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
        } else if (rec->Name.compare(QLatin1String("WM/Track"), Qt::CaseInsensitive) != 0 && !rec->ValueText.isEmpty()) {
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
