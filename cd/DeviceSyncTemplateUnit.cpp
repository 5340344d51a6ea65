/*
 * Reads a device sync template from XML into a TDeviceSyncTemplate and turns such an object back
 * into file bytes. LoadFromFile finds the device and the items by their position under the root,
 * so FileBytes has to keep writing the device first and the items second; the directory fields and
 * the transcoding block are found by element name. One table, kTranscoding, drives both the
 * reading and the writing of that block. A missing required attribute leaves LoadFromFile as an
 * exception, with the object partly updated.
 */
#include "cd/DeviceSyncTemplateUnit.h"

#include "core/app/LumoraSessionUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "platform/FileOps.h"
#include "platform/xml/XmlDocument.h"

#include <QDir>
#include <QFileInfo>

#include <variant>

namespace DeviceSyncTemplateUnit_cpp {

using LumoraXml::TXmlElement;

const QLatin1String kTemplateLineEnd("\r\n");

// One value of the transcoding block, in the order of the file: its element, its field, the value a
// missing element leaves and the value of a text that is no number. Flags read "not 0".
struct TTranscodingValue
{
  const char *Element;
  // The member type held here picks the conversion: byte, flag or plain text. readTranscoding and
  // transcodingLines both end in std::get for bool, which throws for a type they have not tested,
  // so a fourth type needs a branch in both.
  std::variant<quint8 TDeviceSyncTemplate::*, bool TDeviceSyncTemplate::*, QString TDeviceSyncTemplate::*> Field;
  int WhenMissing;
  int WhenNotANumber;
};

// The row order is the order written. For "encodingmode" a missing element gives 1, but the text
// "abc" gives 0. The verbose flags become false when just their element is missing, while a
// template without the whole block gets true from SetTranscodingDefaults.
const TTranscodingValue kTranscoding[] = {
    {"encodingmode", &TDeviceSyncTemplate::EncodingMode, 1, 0},
    {"lame-preset", &TDeviceSyncTemplate::LamePreset, 2, 2},
    {"lame-custom", &TDeviceSyncTemplate::LameCustom, 0, 0},
    {"ogg-quality", &TDeviceSyncTemplate::OggQuality, 3, 3},
    {"flac-compression", &TDeviceSyncTemplate::FlacCompression, 4, 4},
    {"use-mp3gain", &TDeviceSyncTemplate::UseMP3Gain, 0, 0},
    {"use-ogggain", &TDeviceSyncTemplate::UseOggGain, 0, 0},
    {"use-flacgain", &TDeviceSyncTemplate::UseFlacGain, 0, 0},
    {"mp3gain-trackgain", &TDeviceSyncTemplate::MP3GainTrackGain, 0, 0},
    {"ogggain-trackgain", &TDeviceSyncTemplate::OggGainTrackGain, 0, 0},
    {"mp3gain-verbose", &TDeviceSyncTemplate::MP3GainVerbose, 0, 0},
    {"ogggain-verbose", &TDeviceSyncTemplate::OggGainVerbose, 0, 0},
    {"flacgain-verbose", &TDeviceSyncTemplate::FlacGainVerbose, 0, 0},
};

// The whole trimmed text has to be a decimal int: " 7 " gives 7, while "7x", an empty text or a
// number too large for int gives WhenNotANumber.
int templateInteger(const QString &Text, int WhenNotANumber)
{
  bool ok = false;
  const int value = Text.trimmed().toInt(&ok);
  return ok ? value : WhenNotANumber;
}

QString templateText(const QString &Text) { return TVXAClassHelper::XMLEncode(Text); }
QString templateNumber(int Value) { return QString::number(Value); }
QString templateFlag(bool Value) { return Value ? QStringLiteral("1") : QStringLiteral("0"); }

// An attribute that is present but empty passes and comes back as an empty string; just its
// absence raises the error.
QString requiredAttribute(const TXmlElement &Element, const char *Name, const QString &FileName)
{
  const QString name = QLatin1String(Name);
  if (!Element.HasAttribute(name))
    throw EDeviceSyncTemplate(
        QStringLiteral("The device sync template %1 is damaged: the element \"%2\" has no \"%3\" attribute.")
            .arg(FileName, Element.Name(), name)
            .toStdString());
  return Element.Attribute(name);
}

// The "dirfields" element in the form the rename templates' reader takes.
TFRWXmlElement toDirFieldsElement(const TXmlElement &Element)
{
  // Attributes not listed here are dropped, and an absent one is left out rather than added empty.
  static const char *const kFieldAttributes[] = {"name",      "prefix",      "suffix",
                                                 "emptytext", "limitlength", "paddinglength"};
  TFRWXmlElement result;
  result.Name = Element.Name();
  for (const char *attribute : kFieldAttributes)
    if (Element.HasAttribute(QLatin1String(attribute)))
      result.Attributes.append(QLatin1String(attribute), Element.Attribute(QLatin1String(attribute)));
  for (const TXmlElement &child : Element.ChildElements())
    result.Children.push_back(toDirFieldsElement(child));
  return result;
}

void readTranscoding(TDeviceSyncTemplate &Template, const TXmlElement &Block)
{
  for (const TTranscodingValue &value : kTranscoding) {
    const TXmlElement element = Block.FirstChildElement(QLatin1String(value.Element));
    // An element without a "value" attribute counts as missing, not as a bad number.
    const bool present = !element.IsNull() && element.HasAttribute(QStringLiteral("value"));
    const QString text = present ? element.Attribute(QStringLiteral("value")) : QString();
    if (const auto *field = std::get_if<QString TDeviceSyncTemplate::*>(&value.Field)) {
      Template.*(*field) = text;
      continue;
    }
    const int number = present ? templateInteger(text, value.WhenNotANumber) : value.WhenMissing;
    if (const auto *byte = std::get_if<quint8 TDeviceSyncTemplate::*>(&value.Field))
      Template.*(*byte) = quint8(number);
    else
      Template.*std::get<bool TDeviceSyncTemplate::*>(value.Field) = number != 0;
  }
}

// Each table row is written, even one that was missing on load, and in normalised form: a flag
// read as "5" goes out as "1".
QStringList transcodingLines(const TDeviceSyncTemplate &Template)
{
  QStringList lines{QStringLiteral("<transcoding>")};
  for (const TTranscodingValue &value : kTranscoding) {
    QString text;
    if (const auto *field = std::get_if<QString TDeviceSyncTemplate::*>(&value.Field))
      text = templateText(Template.*(*field));
    else if (const auto *byte = std::get_if<quint8 TDeviceSyncTemplate::*>(&value.Field))
      text = templateNumber(Template.*(*byte));
    else
      text = templateFlag(Template.*std::get<bool TDeviceSyncTemplate::*>(value.Field));
    lines << QStringLiteral("<%1 value=\"%2\"/>").arg(QLatin1String(value.Element), text);
  }
  lines << QStringLiteral("</transcoding>");
  return lines;
}

} // namespace DeviceSyncTemplateUnit_cpp

using namespace DeviceSyncTemplateUnit_cpp;

// Appends without looking for duplicates or checking Type against TDeviceItemType; LoadFromFile
// passes 0 for a type that is no number.
void TDeviceSyncTemplate::AddItem(quint8 Type, qint32 ID, const QString &FileName, const QString &Description)
{
  FItems.append({Type, ID, FileName, Description});
}

// Of the device values just the name and the path are cleared; SyncMode, Serial and the
// destination keep what they had.
void TDeviceSyncTemplate::Reset()
{
  DeviceName.clear();
  DevicePath.clear();
  Saved = false;
}

// UseTranscoding is left alone because it belongs to the device element, which LoadFromFile has
// read before it calls this.
void TDeviceSyncTemplate::SetTranscodingDefaults()
{
  EncodingMode = 1;
  LamePreset = 2;
  LameCustom.clear();
  OggQuality = 3;
  FlacCompression = 4;
  UseMP3Gain = UseOggGain = UseFlacGain = false;
  MP3GainTrackGain = OggGainTrackGain = false;
  MP3GainVerbose = OggGainVerbose = FlacGainVerbose = true;
}

void TDeviceSyncTemplate::LoadFromFile(const QString &FileName)
{
  // Set before any check, so the object names this file even when loading stops early.
  this->FileName = FileName;
  if (!QFileInfo(FileName).isFile()) {
    Reset();
    return;
  }
  FItems.clear();
  LumoraXml::TXmlDocument document;
  if (!document.LoadFromFile(FileName))
    return;
  const TXmlElement root = document.Root();
  const QString id = root.Attribute(QStringLiteral("id"));
  // Taken before the id is compared, so a template of another kind still leaves its version here.
  Version =
      root.HasAttribute(QStringLiteral("version")) ? root.Attribute(QStringLiteral("version")) : QStringLiteral("1");
  if (id != kTemplateId) {
    Reset();
    return;
  }
  Description = requiredAttribute(root, "description", FileName);

  const TXmlElement device = root.ChildElement(0);
  if (!device.IsNull()) {
    DeviceName = requiredAttribute(device, "name", FileName);
    DevicePath = requiredAttribute(device, "path", FileName);
    // A version 1 file gets mode 1 without a look at the attribute; any other version must have
    // it, and a text that is no number gives 1 as well.
    SyncMode = Version == QLatin1String("1")
                   ? 1
                   : quint8(templateInteger(requiredAttribute(device, "sync-mode", FileName), 1));
    Serial = device.Attribute(QStringLiteral("serial"));
    // Just the exact text "0" is false. "00" is true here but false in the transcoding block,
    // where flags are parsed as numbers.
    const auto flagOf = [&device](const char *Name) {
      return device.Attribute(QLatin1String(Name)) != QLatin1String("0");
    };
    DeleteItems = flagOf("delete-items");
    UseTranscoding = flagOf("use-transcoding");
    TransferImages = flagOf("transfer-images");
    TransferThumbs = flagOf("transfer-thumbs");
    DestName = device.Attribute(QStringLiteral("destname"));
    DestObjectID = device.Attribute(QStringLiteral("destobjid"));
  }

  for (const TXmlElement &item : root.ChildElement(1).ChildElements()) {
    const quint8 type = quint8(templateInteger(requiredAttribute(item, "type", FileName), 0));
    const qint32 itemId = templateInteger(requiredAttribute(item, "id", FileName), 0);
    const QString file = requiredAttribute(item, "filename", FileName);
    // Without a description the last part of the path is shown. cleanPath drops a trailing slash
    // first, because "/music/Rock/" would otherwise give an empty name instead of "Rock".
    const QString description = item.HasAttribute(QStringLiteral("description"))
                                    ? item.Attribute(QStringLiteral("description"))
                                    : QFileInfo(QDir::cleanPath(file)).fileName();
    AddItem(type, itemId, file, description);
  }

  // A root of another name still loads its device and items, but ends with no directory fields and
  // the default transcoding.
  const bool isTemplate = root.Name() == QLatin1String("template");
  DirFields.Clear();
  if (const TXmlElement dirFields = root.FirstChildElement(QStringLiteral("dirfields"));
      isTemplate && !dirFields.IsNull())
    DirFields.ReadDirFieldsWithPadding(toDirFieldsElement(dirFields));
  // Has to come first: readTranscoding overwrites each field set here, so the defaults last just
  // when there is no block to read.
  SetTranscodingDefaults();
  if (const TXmlElement transcoding = root.FirstChildElement(QStringLiteral("transcoding"));
      isTemplate && !transcoding.IsNull())
    readTranscoding(*this, transcoding);
  // Reached last, so an exception above leaves the earlier value.
  Saved = true;
}

// The Description argument is what gets written; it hides the member of that name, which is
// neither read nor changed. The version is fixed at 2, so a loaded version 1 template goes out as
// version 2 with its sync-mode.
QByteArray TDeviceSyncTemplate::FileBytes(const QString &Description) const
{
  const TLumoraSession *session = TLumoraSession::GetSession();
  const QString charSet = session && !session->CharSet().isEmpty() ? session->CharSet() : QStringLiteral("ISO-8859-1");
  QStringList lines;
  lines << TVXAClassHelper::GetXMLHeader(charSet)
        << QStringLiteral("<template id=\"%1\" description=\"%2\" version=\"2\">")
               .arg(templateText(kTemplateId), templateText(Description))
        << QStringLiteral("<device name=\"%1\" path=\"%2\" sync-mode=\"%3\" serial=\"%4\" delete-items=\"%5\" "
                          "use-transcoding=\"%6\" "
                          "transfer-images=\"%7\" transfer-thumbs=\"%8\" destname=\"%9\" destobjid=\"%10\"/>")
               .arg(templateText(DeviceName), templateText(DevicePath), templateNumber(SyncMode), templateText(Serial),
                    templateFlag(DeleteItems), templateFlag(UseTranscoding), templateFlag(TransferImages),
                    templateFlag(TransferThumbs), templateText(DestName))
               .arg(templateText(DestObjectID))
        << QStringLiteral("<sync-items>");
  for (const TDeviceItem &item : FItems)
    lines << QStringLiteral("<sync-item type=\"%1\" id=\"%2\" filename=\"%3\" description=\"%4\"/>")
                 .arg(templateNumber(item.Type), templateNumber(item.ID), templateText(item.FileName),
                      templateText(item.Description));
  lines << QStringLiteral("</sync-items>");
  QString dirFields;
  DirFields.GetDirFieldsXML(-1, dirFields);
  lines << dirFields.split(kTemplateLineEnd, Qt::SkipEmptyParts);
  lines << transcodingLines(*this) << QStringLiteral("</template>");
  // Every value was encoded to ASCII, so the bytes are the same in any declared character set.
  return (lines.join(kTemplateLineEnd) + kTemplateLineEnd).toLatin1();
}

// The members FileName and Description stay as they were. A failed write throws before Saved is
// touched.
void TDeviceSyncTemplate::SaveToFile(const QString &FileName, const QString &Description)
{
  if (!LumoraFileOps::ReplaceFileContents(FileName, FileBytes(Description)))
    throw EDeviceSyncTemplate(
        QStringLiteral("The device sync template %1 could not be written.").arg(FileName).toStdString());
  Saved = true;
}
