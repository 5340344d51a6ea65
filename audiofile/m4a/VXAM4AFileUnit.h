#pragma once

#include "audiofile/base/VXAAbstractFileUnit.h"
#include "audiofile/m4a/VXAM4AAtomUnit.h"

#include <memory>
#include <vector>

class QFile;
class TM4ATag;

// Stream properties of an MP4 audio file and the flat list of its atoms.
class TM4AFile : public TVXAAbstractFile
{
public:
  // Walks the atom tree from offset 0 (Offset is not used).
  void LoadFromStream(QIODevice &Stream, const QString &FileName, qint64 Offset) override;
  bool IsVBR() const override;
  QString GetFormatName() const override { return QStringLiteral("M4A"); }

  TM4AAtom *FindAtom(const QString &Name) const;
  TM4AAtom *GetAtom(int Index) const;
  TM4AAtom *GetParent(const TM4AAtom *Atom) const;
  TM4AAtom *FindFirstChild(const TM4AAtom *Atom) const;
  // The metadata atom of the movie: "meta" below moov/udta, else the first "meta".
  TM4AAtom *FindMetaAtom() const;
  // A "free" atom first in "udta" (what a removal leaves) renamed "meta" in the list.
  TM4AAtom *ReuseFreeMeta();
  // Turns the atom into filler in place: "free" over its type, zero bytes over its body.
  bool MakeFreeAtom(const TM4AAtom &Atom, QIODevice &Stream) const;
  void SetReadChunkOffsets(bool Value) { ReadChunkOffsets = Value; }
  bool IsMediaDataBeforeMovie() const;

  // Writes FileName anew with Tag as its metadata atom, in place of the old "meta" (or the reused
  // free atom, or a new one at the end of moov/udta): into a file beside it, renamed over it once
  // complete. The sizes of the atoms
  // around it and every chunk offset of every track that points behind it are moved by the
  // change of size. Gives false with a reason when the file has no place for the tag or the new
  // sizes do not fit their fields; the file is then untouched.
  static bool WriteMetaAtom(const QString &FileName, TM4ATag &Tag, QString *Error = nullptr);
  // The same from In, the file opened for reading, and Parsed, its atoms as they stand (read with
  // the chunk offsets), which a save that has just read the tag through them need not read again.
  // Parsed is used up.
  static bool WriteMetaAtom(QFile &In, TM4AFile &Parsed, const QString &FileName, TM4ATag &Tag,
                            QString *Error = nullptr);
  // The metadata atom becomes a free atom; the file keeps its size and layout.
  static bool RemoveM4AMetadata(const QString &FileName);

  std::vector<std::unique_ptr<TM4AAtom>> Atoms;
  // Every "stco" and "co64" table, filled when ReadChunkOffsets is set.
  std::vector<TM4ASTCOAtom *> ChunkOffsetTables;
  bool FirstAtomRead = false;
  bool ReadChunkOffsets = false;

private:
  void AddAtom(QIODevice &Stream, std::unique_ptr<TM4AAtom> Atom, const TM4AAtom *Parent, int Depth);
  void ReadStreamInfo(QIODevice &Stream);
  // The handler type of the track that holds Atom ("soun" for audio), empty when none.
  QString TrackHandlerOf(QIODevice &Stream, const TM4AAtom *Atom) const;
};
