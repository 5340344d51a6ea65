#pragma once

#include "tags/id3v2/VXAAudioFileID3v2HeaderUnit.h"

#include <QByteArray>
#include <QString>

// Text encodings of ID3v2 frames.
enum TID3v2Encoding : quint8 {
  id3Latin1 = 0,
  id3UTF16 = 1,   // with byte-order mark
  id3UTF16BE = 2, // version 2.4
  id3UTF8 = 3,    // version 2.4
  id3Other = 255,
};

namespace ID3v2Text {
// Decodes Count bytes of text in an encoding; UTF-16 honours a byte-order mark (little-endian
// without one). An encoding outside 0-3 gives an empty text.
QString Decode(quint8 Encoding, const char *Data, qsizetype Count);
// The length of the text at From up to its terminator (one zero byte, or a zero unit in UTF-16);
// Next is set past the terminator (or to the end).
qsizetype TerminatedLength(quint8 Encoding, const QByteArray &Data, qsizetype From, qsizetype &Next);
// Encoding for writing Texts: ISO-8859-1 when every character fits, else UTF-8 for version 2.4 and
// UTF-16 with byte-order mark for version 2.3.
quint8 ChooseEncoding(std::initializer_list<QString> Texts, TID3v2Options Options);
QByteArray Encode(quint8 Encoding, const QString &Text, bool Terminated);
} // namespace ID3v2Text

class TVXAID3v2TextField : public TVXAID3v2BaseTagField
{
public:
  using TVXAID3v2BaseTagField::TVXAID3v2BaseTagField;
  bool Exists() const override;
  void Clear() override { Content.clear(); }
  QString GetDebugText() const override;
  QString GetXMLLine() const override;
  QString ClassName() const override { return QStringLiteral("TVXAID3v2TextField"); }
  QByteArray BuildData(TID3v2Options Options) const override;
  void ReadData(const QByteArray &Data) override;
  QString WriteKey(TID3v2Options Options) const override;
  void SaveToStream(QIODevice &Stream, TID3v2Options Options) override;
  void SetContent(const QString &Text) { Content = Text; }

  // Values of a multi-value frame are kept separated by zero characters.
  QString Content;
  quint8 Encoding = id3Latin1;
};

class TVXAID3v2WebField : public TVXAID3v2BaseTagField
{
public:
  using TVXAID3v2BaseTagField::TVXAID3v2BaseTagField;
  bool Exists() const override { return !URL.isEmpty(); }
  void Clear() override { URL.clear(); }
  QString GetDebugText() const override;
  QString GetXMLLine() const override;
  QString ClassName() const override { return QStringLiteral("TVXAID3v2WebField"); }
  QByteArray BuildData(TID3v2Options Options) const override;
  void ReadData(const QByteArray &Data) override;

  QString URL;
};

class TVXAID3v2PCNTField : public TVXAID3v2BaseTagField
{
public:
  using TVXAID3v2BaseTagField::TVXAID3v2BaseTagField;
  bool Exists() const override { return Counter != 0; }
  void Clear() override { Counter = 0; }
  QString GetDebugText() const override;
  QString GetXMLLine() const override;
  QString ClassName() const override { return QStringLiteral("TVXAID3v2PCNTField"); }
  QByteArray BuildData(TID3v2Options Options) const override;
  void ReadData(const QByteArray &Data) override;

  quint64 Counter = 0;
};

class TVXAID3v2POPMField : public TVXAID3v2BaseTagField
{
public:
  using TVXAID3v2BaseTagField::TVXAID3v2BaseTagField;
  bool Exists() const override { return Rating != 0; }
  void Clear() override {}
  QString GetDebugText() const override;
  QString ClassName() const override { return QStringLiteral("TVXAID3v2POPMField"); }
  QByteArray BuildData(TID3v2Options Options) const override;
  void ReadData(const QByteArray &Data) override;

  QString EMail;
  quint8 Rating = 0;
  QByteArray CounterBytes;
};

class TVXAID3v2UndefinedField : public TVXAID3v2BaseTagField
{
public:
  using TVXAID3v2BaseTagField::TVXAID3v2BaseTagField;
  bool Exists() const override { return !Data.isEmpty(); }
  void Clear() override { Data.clear(); }
  QString GetDebugText() const override;
  QString ClassName() const override { return QStringLiteral("TVXAID3v2UndefinedField"); }
  QByteArray BuildData(TID3v2Options) const override { return Data; }
  void ReadData(const QByteArray &AData) override { Data = AData; }

  QByteArray Data;
};

// "TXXX" and "WXXX", told apart by the key.
class TVXAID3v2TXXXWXXXField : public TVXAID3v2BaseTagField
{
public:
  using TVXAID3v2BaseTagField::TVXAID3v2BaseTagField;
  bool Exists() const override;
  void Clear() override
  {
    Description.clear();
    Content.clear();
  }
  QString GetDebugText() const override;
  QString GetXMLLine() const override;
  QString ClassName() const override { return QStringLiteral("TVXAID3v2TXXXWXXXField"); }
  QByteArray BuildData(TID3v2Options Options) const override;
  void ReadData(const QByteArray &Data) override;

  QString Description;
  QString Content;
  quint8 Encoding = id3Latin1;
};

class TVXAID3v2CommentField : public TVXAID3v2BaseTagField
{
public:
  using TVXAID3v2BaseTagField::TVXAID3v2BaseTagField;
  bool Exists() const override { return !Content.isEmpty(); }
  void Clear() override;
  QString GetDebugText() const override;
  QString GetXMLLine() const override;
  QString ClassName() const override { return QStringLiteral("TVXAID3v2CommentField"); }
  QByteArray BuildData(TID3v2Options Options) const override;
  void ReadData(const QByteArray &Data) override;

  bool IsSongsDB() const;
  bool IsMusicMatch() const;
  bool IsCatalogNumber() const;
  // The user's own comment (not one of another program's conventions).
  bool IsNative() const { return !IsSongsDB() && !IsMusicMatch() && !IsCatalogNumber(); }

  quint8 Encoding = id3Latin1;
  QString Language;
  QString Description;
  QString Content;
};

class TVXAID3v2USLTField : public TVXAID3v2BaseTagField
{
public:
  using TVXAID3v2BaseTagField::TVXAID3v2BaseTagField;
  bool Exists() const override { return !Content.isEmpty(); }
  void Clear() override { Content.clear(); }
  QString GetDebugText() const override;
  QString GetXMLLine() const override;
  QString ClassName() const override { return QStringLiteral("TVXAID3v2USLTField"); }
  QByteArray BuildData(TID3v2Options Options) const override;
  void ReadData(const QByteArray &Data) override;
  // Fills in the language and description that writing adds.
  void CompleteForWrite();

  quint8 Encoding = id3Latin1;
  QString Language;
  QString Description;
  QString Content; // line breaks as CR LF
};

class TVXAID3v2AttachedPictureField : public TVXAID3v2BaseTagField
{
public:
  using TVXAID3v2BaseTagField::TVXAID3v2BaseTagField;
  TVXAID3v2AttachedPictureField(const TID3v2FrameHeader &Header, const QString &AKey);
  TVXAID3v2AttachedPictureField(const TID3v22FrameHeader &Header, const QString &AKey);
  bool Exists() const override { return (!Data.isEmpty() || UnreadBytes > 0) && IsValid(); }
  void Clear() override;
  QString GetDebugText() const override;
  QString GetXMLLine() const override;
  QString ClassName() const override { return QStringLiteral("TVXAID3v2AttachedPictureField"); }
  QByteArray BuildData(TID3v2Options Options) const override;
  void ReadData(const QByteArray &AData) override;
  // The same, keeping AData's own buffer for the image when nothing else shares it. Repaired is
  // set when junk before the MIME type was taken out and the image deunsynchronised.
  void TakeData(QByteArray AData, bool *WasRepaired = nullptr);
  // The version 2.2 layout ("PIC").
  void ReadDataV22(const QByteArray &AData);

  bool IsValid() const { return !MIMEType.isEmpty() && Data.size() + UnreadBytes > 64; }
  QString GetExtension() const;
  void SetMIMEFromExtension(const QString &Extension);
  QString GetPictureTypeName() const;
  static QString PictureTypeName(int PictureType);
  qint64 GetDataSize() const { return Data.size(); }
  void LoadFromFile(const QString &FileName);
  // Writes the picture into Folder; FileName receives its name. False when it could not be written.
  bool SaveToFile(const QString &Folder, int Index, bool UseDefaultName, const QString &Prefix, QString &FileName) const;
  void WriteData(QIODevice &Stream) const { Stream.write(Data); }
  void ReadData(QIODevice &Stream);
  void Assign(const TVXAID3v2AttachedPictureField &Source);
  // A GUID naming this picture for as long as it is loaded; made when first asked for, since
  // reading a tag must not pay for one per picture.
  const QString &PictureId() const;

  quint8 Encoding = id3Latin1;
  QString MIMEType;
  quint8 PictureType = 0;
  QString Description;
  mutable QByteArray Data;

  // A tag read without its images holds only the head of each one in Data: the rest, UnreadBytes
  // long, lies in UnreadFile from UnreadOffset on. LoadImage reads it the first time the image is
  // needed; false when the file no longer holds it (Data keeps what it had).
  bool LoadImage() const;
  void SetUnreadImage(const QString &File, qint64 Offset, qint64 Bytes);
  bool HasUnreadImage() const { return UnreadBytes > 0; }
  // The whole image, read first when needed; raises EVXAAudioFile when it can no longer be read.
  const QByteArray &GetImage() const;

private:
  mutable QString FPictureId;
  mutable qint64 UnreadBytes = 0;
  mutable qint64 UnreadOffset = 0;
  mutable QString UnreadFile;
};
