#pragma once

#include "tags/VXAAudioFileAbstractTagTypesUnit.h"

#include <QByteArray>

// One APEv2 item. Text items hold their UTF-8 value as text; binary and external items (item type
// bits set, cover art) keep their bytes and flags as read, so that a rewrite carries them over
// unchanged.
class TVXAAPE2TextField : public TVXAAbstractTextField
{
public:
  using TVXAAbstractTextField::TVXAAbstractTextField;

  bool Exists() const override;
  // Reads one item at the stream's position; Complete tells whether the whole item was there.
  void LoadFromStream(QIODevice &Stream) override;
  void SaveToStream(QIODevice &Stream) override;
  QString GetXMLLine() const override;
  QString ClassName() const override { return QStringLiteral("TVXAAPE2TextField"); }
  // A text set here makes a binary item a text item.
  void SetText(const QString &AText) override;

  // The item is carried over when the facade rewrites the tag.
  bool IsForeignItem() const;
  bool IsRaw() const { return FRaw; }
  // The value bytes and the item flags as they are written.
  QByteArray ValueBytes() const;
  quint32 WrittenFlags() const { return FRaw ? quint32(ItemFlags) : 0u; }
  qint64 GetSize() const override;

  qint32 ValueSize = 0;
  qint32 ItemFlags = 0;
  bool Complete = false;

private:
  bool FRaw = false;
  QByteArray FRawValue;
};

class TVXAAPEv2Tag : public TVXAAbstractTagClass
{
public:
  TVXAAPEv2Tag();

  QString GetVersionText() const override;
  qint64 GetSize() const override;
  // Offset and Origin give the end of the tag's footer (the facade passes the end of the stream
  // less the ID3v1 and Lyrics3v2 tags behind it).
  void LoadFromStream(QIODevice &Stream, const QString &FileName, qint64 Offset, TSeekOrigin Origin) override;
  void SaveToStream(QIODevice &Stream) override;
  QString GetFieldText(const QString &Key) const override;
  int GetFieldValue(const QString &Key) const override;
  bool IsEmpty() const override { return false; }

  void SetFieldText(const QString &Key, const QString &Text);
  void ClearFields();
  // The tag as it is written: header, items, footer.
  QByteArray ToBytes() const;

  bool FoundFooter = false;
  bool HasHeader = false;
  qint32 ItemCount = 0;
  qint32 TagSize = 0;
  quint32 VersionMajor = 0;
  quint32 VersionMinor = 0;
  bool HeaderMissing = false;
};
