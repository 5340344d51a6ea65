#pragma once

#include "tags/VXAAudioFileAbstractTagTypesUnit.h"

#include <QByteArray>
#include <QString>

// One comment of a Vorbis comment list: KEY=value, the value UTF-8 in the file.
class TVXAVorbisCommentField : public TVXAAbstractTextField
{
public:
  using TVXAAbstractTextField::TVXAAbstractTextField;

  bool Exists() const override { return !Text.isEmpty(); }
  void Clear() override {}
  // Reads one comment (length and text) at the stream's position; a comment without "=" or whose
  // length does not fit the stream keeps an empty key.
  void LoadFromStream(QIODevice &Stream) override;
  // The comment's KEY=value bytes, its length already read.
  void LoadFromBytes(QByteArrayView Raw);
  void SaveToStream(QIODevice &Stream) override;
  QString GetXMLLine() const override;
  QString ClassName() const override { return QStringLiteral("TVXAVorbisCommentField"); }

  void SetKeyValue(const QString &AKey, const QString &AValue);
  // The value's bytes as they go into the file.
  QByteArray ValueBytes() const;
  // 4 + the bytes of KEY=value.
  qint64 GetVorbisSize() const;
  // The keys the program writes itself (exact comparison).
  static bool IsMappedKey(const QString &Key);
  // Carried over when the program rebuilds a tag.
  static bool IsPreservedField(const QString &Key);
  // Values of these keys are binary data kept byte for byte (one character per byte).
  static bool IsRawValueKey(const QString &Key);

  qint32 DeclaredLength = 0;
};

// A FLAC PICTURE metadata block.
class TFLACPicture : public TVXAAbstractTagField
{
public:
  TFLACPicture() : TVXAAbstractTagField(QString()) {}

  bool Exists() const override { return DataLength != 0; }
  void Clear() override {}
  // The block body: MIME type, UTF-8 description, data and eight 32-bit fields.
  qint64 GetSize() const override;
  void LoadFromStream(QIODevice &) override {}
  // The block header (type 6, never flagged last) and the body.
  void SaveToStream(QIODevice &Stream) override;
  QString GetDebugText() const override { return QString(); }
  QString GetXMLLine() const override { return QString(); }
  QString ClassName() const override { return QStringLiteral("TFLACPicture"); }

  // Reads the block body at Position (the header was read by the FLAC reader). Every length is
  // bounded by the bytes left in the stream and by BodyLength when that is not negative; gives
  // false when the block does not fit.
  bool LoadFromFileStream(QIODevice &Stream, qint64 Position, qint64 BodyLength = -1);
  // Takes an attached picture: picture type, MIME type, description and data.
  void Assign(int APictureType, const QString &AMimeType, const QString &ADescription, const QByteArray &AData);
  // Width, height and colour depth from the picture's own header.
  void ReadImageInfo(const QByteArray &Bytes);
  QString GetExtension() const;
  bool SaveToFile(const QString &Folder, int Index, QString &FileName, const QString &Prefix, bool UseDefaultName,
                  bool SafeName) const;
  void WriteData(QIODevice &Stream) const;

  QByteArray Data;
  quint32 PictureType = 0;
  quint32 MimeLength = 0;
  QString MimeType;
  quint32 DescriptionLength = 0;
  QString Description;
  quint32 Width = 0;
  quint32 Height = 0;
  quint32 ColorDepth = 0;
  quint32 ColorCount = 0;
  quint32 DataLength = 0;
  qint64 BlockPosition = 0;
};
