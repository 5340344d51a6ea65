/*
 * Parses attached picture frames, writes them back and exchanges their images with files. An image
 * may be held in part: SetUnreadImage records where the rest lies, and LoadImage appends it to
 * Data once, even on a const object. Code that needs the whole image therefore goes through
 * LoadImage or GetImage before it touches Data. MIMEType doubles as the record of the image
 * format, with GetExtension and SetMIMEFromExtension translating between it and file extensions.
 */
#include "tags/id3v2frames/ID3v2PictureFrame.h"

#include "tags/VXAAudioFileHelperUnit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

using H = TVXAAudioFileHelper;
using TagText::BoolText;
using TagText::XMLEncode;
using namespace ID3v2Text;

namespace {

// Indexed by the picture type byte, so the order is fixed. The 21 entries match the limit of 20
// tested in PictureTypeName and TakeData.
const char *const GPictureTypeNames[] = {"Other",
                                         "32x32 pixels 'file icon'",
                                         "Other file icon",
                                         "Cover (front)",
                                         "Cover (back)",
                                         "Leaflet page",
                                         "Media (e.g. lable side of CD)",
                                         "Lead artist/lead performer/soloist",
                                         "Artist/performer",
                                         "Conductor",
                                         "Band/Orchestra",
                                         "Composer",
                                         "Lyricist/text writer",
                                         "Recording Location",
                                         "During recording",
                                         "During performance",
                                         "Movie/video screen capture",
                                         "A bright coloured fish",
                                         "Illustration",
                                         "Band/artist logotype",
                                         "Publisher/Studio logotype"};

// Short format names that older taggers and converted version 2.2 tags store as the MIME type.
bool IsShortImageFormat(const QString &Mime)
{
  // TakeData asks this before it treats a MIME type of five characters or fewer as junk, so a
  // short name missing here may be taken for damage. "-->" is the ID3v2 mark for a link in place
  // of an image.
  static const char *const Formats[] = {"png", "jpg", "jpeg", "gif", "bmp", "ico", "tif", "tiff", "webp", "-->"};
  for (const char *F : Formats)
    if (Mime.compare(QLatin1String(F), Qt::CaseInsensitive) == 0)
      return true;
  return false;
}

QString NewGUIDString() { return QUuid::createUuid().toString().toUpper(); }

} // namespace

// Clear keeps the id and Assign does not copy it, so it belongs to this object and not to the
// image it holds at the moment.
const QString &TVXAID3v2AttachedPictureField::PictureId() const
{
  if (FPictureId.isEmpty())
    FPictureId = NewGUIDString();
  return FPictureId;
}

TVXAID3v2AttachedPictureField::TVXAID3v2AttachedPictureField(const TID3v2FrameHeader &Header, const QString &AKey)
    : TVXAID3v2BaseTagField(Header, AKey)
{}

TVXAID3v2AttachedPictureField::TVXAID3v2AttachedPictureField(const TID3v22FrameHeader &Header, const QString &AKey)
    : TVXAID3v2BaseTagField(Header, AKey)
{}

// Both parsers start here, so a frame they give up on early keeps nothing of its former content.
// The empty MIMEType alone makes IsValid false, and type 255 is shown as "Other".
void TVXAID3v2AttachedPictureField::Clear()
{
  Encoding = id3Other;
  MIMEType.clear();
  PictureType = 255;
  Description.clear();
  Data.clear();
  UnreadBytes = 0;
  UnreadOffset = 0;
  UnreadFile.clear();
}

// To be called after the head has been parsed, because TakeData clears these fields. A negative
// length counts as nothing unread.
void TVXAID3v2AttachedPictureField::SetUnreadImage(const QString &File, qint64 Offset, qint64 Bytes)
{
  UnreadFile = File;
  UnreadOffset = Offset;
  UnreadBytes = std::max<qint64>(0, Bytes);
}

const QByteArray &TVXAID3v2AttachedPictureField::GetImage() const
{
  if (!LoadImage())
    throw EVXAAudioFile(
        QStringLiteral("The picture \"%1\" can no longer be read from %2.").arg(Description, UnreadFile));
  return Data;
}

// With 100 bytes in Data and 900 unread, a successful call leaves 1000 in Data and none unread.
// Having nothing unread is a success too, even when Data is empty.
bool TVXAID3v2AttachedPictureField::LoadImage() const
{
  if (UnreadBytes <= 0)
    return true;
  QFile file(UnreadFile);
  if (!file.open(QIODevice::ReadOnly) || !file.seek(UnreadOffset))
    return false;
  const QByteArray rest = file.read(UnreadBytes);
  // A short read is thrown away whole: Data and the unread fields stay as they were, so a later
  // call can try again.
  if (rest.size() != UnreadBytes)
    return false;
  Data += rest;
  // Without this reset the next call would append the same bytes again.
  UnreadBytes = 0;
  UnreadFile.clear();
  return true;
}

void TVXAID3v2AttachedPictureField::ReadData(const QByteArray &AData) { TakeData(AData); }

void TVXAID3v2AttachedPictureField::TakeData(QByteArray AData, bool *WasRepaired)
{
  Clear();
  if (WasRepaired)
    *WasRepaired = false;
  // The frame stays cleared when its encoding byte is missing or unknown, so Exists is false.
  if (!ReadEncoding(AData, Encoding))
    return;
  TCursor C{AData, 1};
  MIMEType = C.Terminated(id3Latin1).trimmed();
  bool Repaired = false;
  // Damaged frames hold junk before the MIME type; the repair applies only when the text that
  // follows proves it by being a MIME type.
  if (MIMEType.size() <= 5 && !IsShortImageFormat(MIMEType)) {
    // The look ahead runs on a copy, so C still stands behind the first text when no MIME type
    // turns up.
    TCursor Probe = C;
    QString Next = Probe.Terminated(id3Latin1);
    // An empty first text may be followed by one more piece of junk: for 00, "x", 00, "image/png",
    // 00 the first Next is "x" and the second is the MIME type.
    if (MIMEType.isEmpty() && !Next.contains(QLatin1Char('/')))
      Next = Probe.Terminated(id3Latin1);
    if (Next.startsWith(QLatin1String("image/"), Qt::CaseInsensitive)) {
      MIMEType = Next.trimmed();
      // Parsing goes on behind the MIME type that was found, with the picture type byte.
      C.Pos = Probe.Pos;
      Repaired = true;
      if (WasRepaired)
        *WasRepaired = true;
    }
  }
  const int T = C.Byte();
  // A missing byte or a value above 20 becomes 0, "Other".
  PictureType = (T < 0 || T > 20) ? 0 : quint8(T);
  Description = H::TrimText(C.Terminated(Encoding));
  // C reads through a reference to AData, so all fields have to be taken before AData is moved
  // into Data below.
  const qsizetype From = C.Pos;
  // Two bytes or fewer are not taken as an image, and Data stays empty.
  if (AData.size() - From > 2) {
    if (Repaired) {
      Data = ID3v2Deunsynchronise(AData.mid(From));
    } else {
      // Removing the head of an unshared array only moves its start: the image is not copied.
      Data = std::move(AData);
      Data.remove(0, From);
    }
    // The first bytes of the image outrank the stored type: data labelled image/jpeg that starts
    // with "GIF" becomes image/gif. "JFIF" stands at offset 6 of a JPEG file, behind its leading
    // markers.
    const QString Ext = GetExtension();
    if (Ext == QLatin1String("jpg") && Data.startsWith("BM"))
      SetMIMEFromExtension(QStringLiteral("bmp"));
    else if (Ext == QLatin1String("jpg") && Data.startsWith("GIF"))
      SetMIMEFromExtension(QStringLiteral("gif"));
    else if (Ext == QLatin1String("bmp") && Data.mid(6, 4) == "JFIF")
      SetMIMEFromExtension(QStringLiteral("jpg"));
  }
}

void TVXAID3v2AttachedPictureField::ReadDataV22(const QByteArray &AData)
{
  Clear();
  if (!ReadEncoding(AData, Encoding))
    return;
  TCursor C{AData, 1};
  // Version 2.2 stores a three-letter format, so "PNG" becomes image/png. An unlisted format
  // leaves MIMEType empty after Clear, and the picture then does not count as existing.
  SetMIMEFromExtension(C.Fixed(3).toLower());
  const int T = C.Byte();
  PictureType = T < 0 ? 0 : quint8(T);
  Description = H::TrimText(C.Terminated(Encoding));
  Data = C.Rest();
  if (GetExtension() == QLatin1String("jpg") && Data.startsWith("BM"))
    SetMIMEFromExtension(QStringLiteral("bmp"));
  else if (GetExtension() == QLatin1String("jpg") && Data.startsWith("GIF"))
    SetMIMEFromExtension(QStringLiteral("gif"));
}

namespace {

// The frame's bytes before the image: encoding, MIME type, picture type and description.
QByteArray PictureHead(quint8 Enc, const QString &MIMEType, quint8 PictureType, const QString &Description,
                       qsizetype Reserve)
{
  QByteArray B;
  // The description is counted at two bytes a character for UTF-16. The 8 leaves room for the
  // encoding, the MIME type's zero, the picture type, the byte-order mark and the final zero unit,
  // seven bytes in all.
  B.reserve(Reserve + MIMEType.size() + Description.size() * 2 + 8);
  B.append(char(Enc));
  B += MIMEType.toLatin1();
  B.append('\0');
  B.append(char(PictureType));
  B += Encode(Enc, Description, true);
  return B;
}

} // namespace

QByteArray TVXAID3v2AttachedPictureField::BuildData(TID3v2Options Options) const
{
  // A picture is never written cut short.
  GetImage();
  // The encoding comes from the description and not from the Encoding field that was read.
  // Data.size() is right only after GetImage, and reserving it here lets the image be appended
  // without another allocation.
  QByteArray B = PictureHead(ChooseEncoding({Description}, Options), MIMEType, PictureType, Description, Data.size());
  B += Data;
  return B;
}

void TVXAID3v2AttachedPictureField::SaveToStream(QIODevice &Stream, TID3v2Options Options)
{
  // Comes before any output: if the image cannot be read, the exception leaves Stream untouched.
  // The frame header also needs the full size ahead of the data.
  GetImage();
  const QByteArray Head = PictureHead(ChooseEncoding({Description}, Options), MIMEType, PictureType, Description, 0);
  WriteFrameHeader(Stream, Options, Head.size() + Data.size());
  Stream.write(Head);
  Stream.write(Data);
}

// Accepts full MIME types and bare format names in any letter case. A type not listed, such as
// image/webp, gives an empty text.
QString TVXAID3v2AttachedPictureField::GetExtension() const
{
  const QString M = MIMEType.toLower();
  if (M == QLatin1String("image/jpeg") || M == QLatin1String("image/jpg") || M == QLatin1String("jpg") ||
      M == QLatin1String("jpeg"))
    return QStringLiteral("jpg");
  if (M == QLatin1String("image/bitmap") || M == QLatin1String("image/bmp") || M == QLatin1String("bmp"))
    return QStringLiteral("bmp");
  if (M == QLatin1String("image/png") || M == QLatin1String("png"))
    return QStringLiteral("png");
  if (M == QLatin1String("image/gif") || M == QLatin1String("gif"))
    return QStringLiteral("gif");
  if (M == QLatin1String("image/ico") || M == QLatin1String("ico"))
    return QStringLiteral("ico");
  return {};
}

// The match is exact, so callers pass lower case. An unknown extension leaves MIMEType as it was.
void TVXAID3v2AttachedPictureField::SetMIMEFromExtension(const QString &Extension)
{
  static const char *const Map[][2] = {{"jpeg", "image/jpeg"}, {"jpg", "image/jpg"}, {"bmp", "image/bitmap"},
                                       {"png", "image/png"},   {"gif", "image/gif"}, {"ico", "image/ico"}};
  for (const auto &M : Map)
    if (Extension == QLatin1String(M[0])) {
      MIMEType = QString::fromLatin1(M[1]);
      return;
    }
}

QString TVXAID3v2AttachedPictureField::PictureTypeName(int Type)
{
  return QString::fromLatin1(GPictureTypeNames[(Type < 0 || Type > 20) ? 0 : Type]);
}

QString TVXAID3v2AttachedPictureField::GetPictureTypeName() const { return PictureTypeName(PictureType); }

void TVXAID3v2AttachedPictureField::LoadFromFile(const QString &FileName)
{
  QFile F(FileName);
  if (!F.open(QIODevice::ReadOnly)) {
    Data.clear();
    return;
  }
  SetMIMEFromExtension(QFileInfo(FileName).suffix().toLower());
  Data = F.readAll();
}

bool TVXAID3v2AttachedPictureField::SaveToFile(const QString &Folder, int Index, bool UseDefaultName,
                                               const QString &Prefix, QString &FileName) const
{
  // The image is completed before a file is created, so an unreadable one leaves no file behind.
  if (!LoadImage())
    return false;
  QString Base = Description;
  // Index counts from zero and is shown from one: Index 0 gives "No Description. (Index 1)".
  if (Base.isEmpty())
    Base = UseDefaultName ? NewGUIDString() : QStringLiteral("No Description. (Index %1)").arg(Index + 1);
  // A description never adds a path component nor leaves the folder.
  Base.replace(QLatin1Char('/'), QLatin1Char('_'));
  Base = H::ToSafeFileName(Base);
  const QString Dir = Folder.endsWith(QLatin1Char('/')) ? Folder : Folder + QLatin1Char('/');
  const QString Ext = QLatin1Char('.') + GetExtension();
  // Tries "Cover.jpg", then "Cover (2).jpg", and so on up to 9999.
  for (int Copy = 1; Copy < 10000; ++Copy) {
    const QString Name = Dir + Prefix + Base + (Copy == 1 ? QString() : QStringLiteral(" (%1)").arg(Copy)) + Ext;
    QFile F(Name);
    // NewOnly makes the open fail when the name is taken, so an existing file is never
    // overwritten.
    if (F.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
      F.write(Data);
      FileName = Name;
      return true;
    }
    // The open failed although the name is free, so the folder or its permissions are the cause
    // and another number would not help.
    if (!F.exists())
      return false;
  }
  return false;
}

void TVXAID3v2AttachedPictureField::ReadData(QIODevice &Stream)
{
  // Takes the device from its start, wherever it stood. Only Data is replaced; type and
  // description stay.
  Stream.seek(0);
  Data = Stream.readAll();
}

void TVXAID3v2AttachedPictureField::Assign(const TVXAID3v2AttachedPictureField &Source)
{
  // Only Data is copied, not the place of an unread rest, so the source is completed first. The
  // buffer is then shared until one side changes it.
  Source.LoadImage();
  Data = Source.Data;
  MIMEType = Source.MIMEType;
  PictureType = Source.PictureType;
  Description = Source.Description;
}

QString TVXAID3v2AttachedPictureField::GetDebugText() const
{
  // DataSize counts the bytes in memory; an unread rest is neither included nor loaded.
  return QStringLiteral("Key: %1, PicType: %2, DataSize: %3, MIME: %4, Description: %5, Class: %6, Exists: %7")
      .arg(Key, GetPictureTypeName(), QString::number(Data.size()), MIMEType, Description, ClassName(),
           BoolText(Exists()));
}

QString TVXAID3v2AttachedPictureField::GetXMLLine() const
{
  if (!Exists())
    return {};
  QString FileName;
  // Building the line has a side effect: the image is written to the temporary folder, under a
  // further number if the name is taken. FileName stays empty when that fails.
  SaveToFile(H::GetTempFolder(), 0, false, QString(), FileName);
  return QStringLiteral("  <TagField name=\"%1\" picture_type=\"%2\" mime_type=\"%3\" picture_type_byte=\"%4\" "
                        "description=\"%5\" filename=\"%6\">%7</TagField>")
      .arg(XMLEncode(Key), XMLEncode(GetPictureTypeName()), XMLEncode(MIMEType), QString::number(PictureType),
           XMLEncode(Description), XMLEncode(FileName), H::ToXMLCData(FileName));
}
