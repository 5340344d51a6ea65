#pragma once

#include "tags/VXAAudioFileAbstractTagTypesUnit.h"

#include <QByteArray>
#include <QIODevice>
#include <QStringList>

// ID3v2 option flags, owned by the tag and handed to every frame header read and frame write.
enum TID3v2Option : quint8 {
  id3KeepV24Frames = 0x01,
  id3V24Sizes = 0x02,
  id3WriteV24 = 0x04,
  id3CompatibleMode = 0x08,
  id3SaveMusicMatchRating = 0x10,
  id3DropEqualSortOrders = 0x20,
  id3RawLoad = 0x40,
};
using TID3v2Options = quint8;

// The 10-byte tag header.
class TInternalID3v2TagHeader
{
public:
  void Read(QIODevice &Stream);
  void Write(QIODevice &Stream) const;
  void PrepareForWrite(qint64 ASize, TID3v2Options Options);
  void SetSize(qint64 ASize) { Size = ASize; }
  qint64 GetTotalSize() const { return Found ? Size + 10 : 0; }
  bool IsVersionSupported() const { return MajorVersion >= 2 && MajorVersion <= 4; }
  bool IsValid() const { return Found && IsVersionSupported() && Size > 0 && !SizeTooLarge; }

  bool Found = false;
  quint8 MajorVersion = 4;
  quint8 Revision = 0;
  qint64 Size = -1;
  bool Unsynchronisation = false;
  bool ExtendedHeader = false;
  bool Experimental = false;
  bool Footer = false;
  bool SizeTooLarge = false;
};

class TInternalID3v2ExtendedHeader
{
public:
  // Positions the stream after the extended header of a tag of this major version.
  static void Skip(QIODevice &Stream, int MajorVersion);
};

// Version 2.2 frame header: 3-character id, 3-byte size.
class TID3v22FrameHeader
{
public:
  TID3v22FrameHeader() = default;
  explicit TID3v22FrameHeader(const QString &AId) : Id(AId.toUpper()) {}
  void Read(QIODevice &Stream);

  QString Id;
  qint64 Size = 0;
};

// Version 2.3/2.4 frame header.
class TID3v2FrameHeader
{
public:
  TID3v2FrameHeader() = default;
  explicit TID3v2FrameHeader(const QString &AId) : Id(AId) {}
  // MajorVersion picks where the format flags stand (2.3 and 2.4 differ).
  void Read(QIODevice &Stream, TID3v2Options Options, int MajorVersion = 3);
  bool IsEmpty() const { return Id == QLatin1String("\0\0\0\0", 4) && Size == 0; }

  QString Id;
  qint64 Size = 0;
  bool TagAlterPreservation = false;
  bool FileAlterPreservation = false;
  bool ReadOnly = false;
  bool Compressed = false;
  bool Encrypted = false;
  bool Grouped = false;
  // Version 2.4 only.
  bool Unsynchronised = false;
  bool DataLengthIndicator = false;
  QString SizeText;
};

// The base of every ID3v2 frame. Frames read their data from the bytes the tag hands them; the
// base records where the data stood.
class TVXAID3v2BaseTagField : public TVXAAbstractTagField
{
public:
  using TVXAAbstractTagField::TVXAAbstractTagField;
  TVXAID3v2BaseTagField(const TID3v2FrameHeader &Header, const QString &AKey);
  TVXAID3v2BaseTagField(const TID3v22FrameHeader &Header, const QString &AKey);

  bool Exists() const override { return true; }
  // Reads Size bytes at the stream's position.
  void LoadFromStream(QIODevice &Stream) override;
  void SaveToStream(QIODevice &Stream) override { SaveToStream(Stream, 0); }
  QString GetDebugText() const override;
  QString GetXMLLine() const override;
  QString ClassName() const override { return QStringLiteral("TVXAID3v2BaseTagField"); }

  // The frame's data as this frame would write it.
  virtual QByteArray BuildData(TID3v2Options Options) const = 0;
  // Takes the frame's data (the whole data of the frame, already bounded by the tag).
  virtual void ReadData(const QByteArray &Data) = 0;
  // The key the frame is written under.
  virtual QString WriteKey(TID3v2Options) const { return Key; }
  void UpdateSize(TID3v2Options Options) { Size = BuildData(Options).size(); }
  virtual void SaveToStream(QIODevice &Stream, TID3v2Options Options);
  // The ten bytes before a frame's data of DataSize bytes (id, size and zero flags); keeps the size.
  void WriteFrameHeader(QIODevice &Stream, TID3v2Options Options, qint64 DataSize);
  qint64 GetFrameSize(TID3v2Options Options)
  {
    UpdateSize(Options);
    return Size + 10;
  }

  qint64 Size = 0;
};

// The frame-id vocabularies of ID3v2, asked of the frame table (tags/id3v2frames/ID3v2FrameTable.def).
class TID3v2TagHelper
{
public:
  static QString V22ToV24Id(const QString &Id);
  static bool IsV22TextFrame(const QString &Id);
  static bool IsTextFrame(const QString &Id);
  static bool IsWebFrame(const QString &Id);
  static bool IsDroppableFrame(const QString &Id);
  static bool IsExperimentalFrame(const QString &Id);
  static void GetKnownFrameIds(QStringList &List);
  // Known ids, letter case ignored.
  static bool IsKnownFrameId(const QString &Id);
  // An id that, after a two-byte comment frame, shows the comment to be a damaged header: a
  // known id, or one of a frame the reader takes as it stands.
  static bool IsReadFrameId(const QString &Id);
  // Four bytes that spell a known id as stored: in capitals and digits only.
  static bool IsStoredFrameId(const char *Id);
  // Display text of a "TCON" value.
  static QString GenreText(const QString &Text);
  // Display text of a "TMED" value.
  static QString MediaText(const QString &Text);
};

// Undoes unsynchronisation: every FF 00 becomes FF.
QByteArray ID3v2Deunsynchronise(const QByteArray &Data);
