#pragma once

#include "tags/id3v2frames/ID3v2TextEncoding.h"

// The attached picture ("APIC", version 2.2 "PIC").
class TVXAID3v2AttachedPictureField final : public TVXAID3v2BaseTagField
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
  // Writes the image from where it is held, behind the bytes before it: BuildData would copy it.
  void SaveToStream(QIODevice &Stream, TID3v2Options Options) override;
  using TVXAID3v2BaseTagField::SaveToStream;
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
  bool SaveToFile(const QString &Folder, int Index, bool UseDefaultName, const QString &Prefix,
                  QString &FileName) const;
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
