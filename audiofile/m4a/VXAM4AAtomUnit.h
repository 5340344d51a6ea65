#pragma once

#include <QIODevice>
#include <QList>
#include <QString>

// One atom of an MP4 file as the walk met it.
class TM4AAtom
{
public:
  virtual ~TM4AAtom() = default;
  virtual qint64 GetSize() const { return Size; }
  QString GetDescription() const;
  // Reads the header at the stream's position: the 32-bit size (size 1: the 64-bit size that
  // follows the name; size 0: up to Limit) and the name. False when no header fits before Limit
  // or the size is one the format does not allow (2 to 7, or past Limit).
  bool LoadFromStream(QIODevice &Stream, qint64 Limit);

  QString Name;
  qint64 Size = 0;
  qint64 Position = 0;
  int HeaderSize = 8;
  // 0 or 1 when the size field held that marker (the atom runs to the end, or has a 64-bit size).
  quint32 SizeField = 0;
  int Index = 0;
  int ParentIndex = -1;
  // Of a "meta" atom: the handler type of its "hdlr" ("mdir" for an iTunes item list, "mdta" for
  // QuickTime's list whose items are numbered by a "keys" atom).
  QString Handler;
  // Of a container: where its last child ends (before a terminator or bytes that hold no atom).
  qint64 ChildrenEnd = 0;
};

// A chunk offset table: "stco" (32-bit offsets) or "co64" (64-bit offsets).
class TM4ASTCOAtom : public TM4AAtom
{
public:
  // Reads the table whose version byte lies at TablePosition; the entries are bounded by the
  // table's atom size.
  void LoadTable(QIODevice &Stream, qint64 TablePosition);
  bool Is64 = false;
  quint8 Version = 0;
  quint32 Flags = 0;
  quint32 EntryCount = 0;
  QList<quint64> Entries;
};

struct TM4ASTSDAtom
{
  // Reads the sample description whose version byte lies at the stream's position, within Size.
  void LoadFromStream(QIODevice &Stream, qint64 Size);
  quint8 Version = 0;
  quint32 EntryCount = 0;
  quint32 Flags = 0;
  quint32 EntrySize = 0;
  QString DataFormat;
  quint16 DataReferenceIndex = 0, SoundVersion = 0, RevisionLevel = 0;
  QString Vendor;
  quint16 Channels = 0, SampleSize = 0, CompressionID = 0, PacketSize = 0;
  quint32 SampleRate = 0;
  // The channel configuration of the AAC decoder configuration ("esds"), 0 when there is none.
  // MP4 writers put 2 into the entry's channel count whatever the stream holds.
  quint16 ConfiguredChannels = 0;
};

struct TM4AMVHDAtom
{
  // Version 0 (32-bit times) and version 1 (64-bit times).
  void LoadFromStream(QIODevice &Stream);
  quint8 Version = 0;
  quint64 ModificationTime = 0, Duration = 0, CreationTime = 0;
  quint32 TimeScale = 0;
  quint32 Flags = 0;
  quint16 PreferredRateHigh = 0, PreferredRateLow = 0;
};
