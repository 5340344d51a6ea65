#include "tags/asf/DurvanelManagedUnit.h"

#include "tags/VXAAudioFileHelperUnit.h"
#include "tags/asf/WMASupport.h"

#include <QFile>

#include <algorithm>

#include <taglib/asffile.h>
#include <taglib/asfpicture.h>
#include <taglib/asftag.h>

namespace {

QString FromTagLib(const TagLib::String &Text) { return QString::fromStdWString(Text.toWString()); }
TagLib::String ToTagLib(const QString &Text) { return TagLib::String(Text.toStdWString()); }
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
  for (const auto &f : fields)
    if (Name.compare(QLatin1String(f.Name), Qt::CaseInsensitive) == 0)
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

void TDurvanelManaged::SaveToFile(const QString &FileName)
{
  if (!WMASupport::Enabled()) {
    WMASupport::ShowUnavailableNotice();
    return;
  }
  const QByteArray name = QFile::encodeName(FileName);
  TagLib::ASF::File file(name.constData(), false);
  if (!file.isValid() || !file.tag() || file.readOnly())
    throw EVXAAudioFile(QStringLiteral("Unable to write the WMA attributes of %1").arg(FileName));
  TagLib::ASF::Tag &tag = *file.tag();

  for (const char *n : {"WM/Picture", "WM/Track", "WM/TrackNumber", "L2/ReleaseYear"})
    tag.removeItem(n);

  for (const auto &rec : FAttributes) {
    if (rec->DataType == wdtText) {
      const TDescriptionField field = DescriptionFieldOf(rec->Name);
      if (field != dfNone) {
        SetDescriptionField(tag, field, rec->ValueText);
      } else {
        const TagLib::String key = ToTagLib(rec->Name);
        tag.removeItem(key);
        if (rec->Name.compare(QLatin1String("WM/Track"), Qt::CaseInsensitive) != 0)
          tag.addAttribute(key, TagLib::ASF::Attribute(ToTagLib(rec->ValueText)));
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
  if (!file.save())
    throw EVXAAudioFile(QStringLiteral("Unable to write the WMA attributes of %1").arg(FileName));
}

void TDurvanelManaged::RemoveAllAttributes(const QString &FileName)
{
  if (!WMASupport::Enabled()) {
    WMASupport::ShowUnavailableNotice();
    return;
  }
  const QByteArray name = QFile::encodeName(FileName);
  TagLib::ASF::File file(name.constData(), false);
  if (!file.isValid() || !file.tag())
    return;
  TagLib::ASF::Tag &tag = *file.tag();
  for (TDescriptionField f : {dfTitle, dfAuthor, dfCopyright, dfDescription, dfRating})
    SetDescriptionField(tag, f, QString());
  tag.attributeListMap().clear();
  file.save();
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
  bool found = false;
  for (const auto &rec : FAttributes) {
    if (rec->Name.compare(Name, Qt::CaseInsensitive) == 0) {
      rec->ValueText = Text;
      found = true;
    }
  }
  if (!found)
    SetTextAttribute(Name, Text);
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
