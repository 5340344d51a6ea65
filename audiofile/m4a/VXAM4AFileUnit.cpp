#include "audiofile/m4a/VXAM4AFileUnit.h"

#include "tags/m4a/M4AHelperUnit.h"
#include "tags/m4a/VXAM4ATagUnit.h"
#include "tags/VXAAudioFileHelperUnit.h"
#include "audiofile/base/VXASafeRewriteUnit.h"
#include "platform/FileOps.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <sys/stat.h>

namespace {

// Containers nest a few levels deep in real files; the bound keeps a crafted file from
// exhausting the stack.
constexpr int kMaxDepth = 32;

void SetError(QString *Error, const QString &Text)
{
  if (Error)
    *Error = Text;
}

// Value in its Width low bytes, most significant first.
QByteArray BigEndian(quint64 Value, int Width)
{
  QByteArray bytes(Width, '\0');
  for (int i = 0; i < Width; ++i)
    bytes[Width - 1 - i] = char((Value >> (8 * i)) & 0xFF);
  return bytes;
}

bool WriteBE(QIODevice &Stream, qint64 Position, quint64 Value, int Width)
{
  return Stream.seek(Position) && Stream.write(BigEndian(Value, Width)) == Width;
}

} // namespace

void TM4AFile::LoadFromStream(QIODevice &Stream, const QString &AFileName, qint64 Offset)
{
  TVXAAbstractFile::LoadFromStream(Stream, AFileName, Offset);
  Atoms.clear();
  ChunkOffsetTables.clear();
  Valid = false;
  FirstAtomRead = false;
  const qint64 size = Stream.size();
  if (!Stream.seek(0))
    return;
  auto first = std::make_unique<TM4AAtom>();
  if (!first->LoadFromStream(Stream, size))
    return;
  FirstAtomRead = true;
  qint64 position = first->Size;
  first->Index = 0;
  Atoms.push_back(std::move(first));
  while (size - position >= 8 && Stream.seek(position)) {
    const QByteArray peek = Stream.peek(8);
    if (peek.size() == 8 && peek.mid(4) == QByteArray(4, '\0'))
      break;
    auto atom = std::make_unique<TM4AAtom>();
    if (!atom->LoadFromStream(Stream, size))
      break;
    position = atom->Position + atom->Size;
    AddAtom(Stream, std::move(atom), nullptr, 0);
  }
  // A file without a movie atom has no stream to describe.
  Valid = FindAtom(QStringLiteral("moov")) != nullptr;
  ReadStreamInfo(Stream);
  Format = QFileInfo(AFileName).suffix().compare(QLatin1String("m4p"), Qt::CaseInsensitive) == 0
               ? QStringLiteral("AAC (Protected)")
               : QStringLiteral("AAC");
}

void TM4AFile::AddAtom(QIODevice &Stream, std::unique_ptr<TM4AAtom> Atom, const TM4AAtom *Parent, int Depth)
{
  if ((Atom->Name == QLatin1String("stco") || Atom->Name == QLatin1String("co64")) && ReadChunkOffsets) {
    auto table = std::make_unique<TM4ASTCOAtom>();
    static_cast<TM4AAtom &>(*table) = *Atom;
    table->Is64 = Atom->Name == QLatin1String("co64");
    Atom = std::move(table);
  }
  Atom->Index = int(Atoms.size());
  Atom->ParentIndex = Parent ? Parent->Index : -1;
  TM4AAtom *atom = Atom.get();
  Atoms.push_back(std::move(Atom));
  if (auto *table = dynamic_cast<TM4ASTCOAtom *>(atom)) {
    table->LoadTable(Stream, atom->Position + atom->HeaderSize);
    ChunkOffsetTables.push_back(table);
  }
  if (atom->Name == QLatin1String("meta") && Stream.seek(atom->Position + atom->HeaderSize)) {
    // A full atom (version and flags first) in MP4 files, a plain one in QuickTime files.
    const QByteArray head = Stream.read(24);
    if (head.mid(8, 4) == "hdlr")
      atom->Handler = QString::fromLatin1(head.mid(20, 4));
    else if (head.mid(4, 4) == "hdlr")
      atom->Handler = QString::fromLatin1(head.mid(16, 4));
  }
  if (!TM4AHelper::IsContainerAtom(atom->Name) || Depth >= kMaxDepth)
    return;
  const qint64 end = atom->Position + atom->Size;
  qint64 position = atom->Position + atom->HeaderSize;
  while (end - position >= 8 && Stream.seek(position)) {
    auto child = std::make_unique<TM4AAtom>();
    // Only a top-level atom may run to the end of the file: a zero size inside a container is
    // the 32-bit terminator QuickTime writes after the last child of a user-data atom.
    if (!child->LoadFromStream(Stream, end) || child->SizeField == 0)
      break;
    position = child->Position + child->Size;
    AddAtom(Stream, std::move(child), atom, Depth + 1);
  }
  atom->ChildrenEnd = position;
}

QString TM4AFile::TrackHandlerOf(QIODevice &Stream, const TM4AAtom *Atom) const
{
  const TM4AAtom *track = Atom;
  while (track && track->Name != QLatin1String("trak"))
    track = GetParent(track);
  if (!track)
    return QString();
  for (const auto &atom : Atoms) {
    if (atom->Name != QLatin1String("hdlr"))
      continue;
    const TM4AAtom *up = GetParent(atom.get());
    while (up && up != track)
      up = GetParent(up);
    if (up == track && atom->Size >= atom->HeaderSize + 12 && Stream.seek(atom->Position + atom->HeaderSize + 8))
      return TM4AHelper::ReadString(Stream, 4);
  }
  return QString();
}

void TM4AFile::ReadStreamInfo(QIODevice &Stream)
{
  if (const TM4AAtom *atom = FindAtom(QStringLiteral("mvhd")); atom && Stream.seek(atom->Position + atom->HeaderSize)) {
    TM4AMVHDAtom header;
    header.LoadFromStream(Stream);
    SongLength = header.TimeScale ? int(std::llround(double(header.Duration) / header.TimeScale)) : 0;
  }
  // The sample description of the audio track; a file with video describes that track first.
  const TM4AAtom *description = nullptr;
  for (const auto &atom : Atoms)
    if (atom->Name == QLatin1String("stsd")) {
      if (!description)
        description = atom.get();
      if (TrackHandlerOf(Stream, atom.get()) == QLatin1String("soun")) {
        description = atom.get();
        break;
      }
    }
  if (description && Stream.seek(description->Position + description->HeaderSize)) {
    TM4ASTSDAtom sample;
    sample.LoadFromStream(Stream, description->Size - description->HeaderSize);
    Channels = quint8((sample.ConfiguredChannels ? sample.ConfiguredChannels : sample.Channels) & 0xFF);
    BitsPerSample = sample.SampleSize;
    Frequency = int(sample.SampleRate);
    Encoder = sample.DataFormat == QLatin1String("mp4a")   ? QStringLiteral("AAC")
              : sample.DataFormat == QLatin1String("mp4s") ? QStringLiteral("MPEG4 multiplexed stream")
                                                           : QStringLiteral("Unknown");
  }
  if (const TM4AAtom *data = FindAtom(QStringLiteral("mdat"))) {
    Bitrate = SongLength != 0 ? int(std::llround(double(data->Size) * 8 / SongLength / 1000)) : 0;
    Size = data->Size;
  }
}

bool TM4AFile::IsVBR() const
{
  static const int constant[] = {16, 20,  24,  28,  32,  40,  48,  56,  64,  80,
                                 96, 112, 128, 160, 192, 224, 256, 320, 388, 448};
  for (int rate : constant)
    if (Bitrate == rate)
      return false;
  return true;
}

TM4AAtom *TM4AFile::FindAtom(const QString &Name) const
{
  for (const auto &atom : Atoms)
    if (atom->Name == Name)
      return atom.get();
  return nullptr;
}

TM4AAtom *TM4AFile::GetAtom(int Index) const
{
  return Index >= 0 && Index < int(Atoms.size()) ? Atoms[Index].get() : nullptr;
}

TM4AAtom *TM4AFile::GetParent(const TM4AAtom *Atom) const
{
  if (!Atom || Atom->ParentIndex < 0 || Atom->ParentIndex >= Atom->Index)
    return nullptr;
  return GetAtom(Atom->ParentIndex);
}

TM4AAtom *TM4AFile::FindFirstChild(const TM4AAtom *Atom) const
{
  if (!Atom)
    return nullptr;
  for (const auto &atom : Atoms)
    if (atom->ParentIndex == Atom->Index && atom.get() != Atom)
      return atom.get();
  return nullptr;
}

TM4AAtom *TM4AFile::FindMetaAtom() const
{
  TM4AAtom *first = nullptr;
  for (const auto &atom : Atoms) {
    if (atom->Name != QLatin1String("meta"))
      continue;
    // Elsewhere than in the movie's user data, QuickTime's numbered list is no place for the tags:
    // readers look for them in moov/udta/meta alone.
    if (!first && atom->Handler != QLatin1String("mdta"))
      first = atom.get();
    const TM4AAtom *udta = GetParent(atom.get());
    const TM4AAtom *moov = GetParent(udta);
    if (udta && moov && udta->Name == QLatin1String("udta") && moov->Name == QLatin1String("moov") && !GetParent(moov))
      return atom.get();
  }
  return first;
}

TM4AAtom *TM4AFile::ReuseFreeMeta()
{
  TM4AAtom *udta = FindAtom(QStringLiteral("udta"));
  TM4AAtom *child = FindFirstChild(udta);
  if (!child || child->Name != QLatin1String("free"))
    return nullptr;
  child->Name = QStringLiteral("meta");
  return child;
}

bool TM4AFile::MakeFreeAtom(const TM4AAtom &Atom, QIODevice &Stream) const
{
  if (!Stream.seek(Atom.Position + 4) || Stream.write("free", 4) != 4)
    return false;
  if (!Stream.seek(Atom.Position + Atom.HeaderSize))
    return false;
  const QByteArray zeros(qMin<qint64>(Atom.Size - Atom.HeaderSize, 1 << 20), '\0');
  for (qint64 left = Atom.Size - Atom.HeaderSize; left > 0; left -= zeros.size())
    if (Stream.write(zeros.constData(), qMin<qint64>(left, zeros.size())) < 0)
      return false;
  return true;
}

bool TM4AFile::IsMediaDataBeforeMovie() const
{
  int lastData = -1, lastMovie = -1;
  for (int i = 0; i < int(Atoms.size()); ++i) {
    if (Atoms[i]->Name == QLatin1String("mdat"))
      lastData = i;
    else if (Atoms[i]->Name == QLatin1String("moov"))
      lastMovie = i;
  }
  return !Atoms.empty() && lastData < lastMovie;
}

bool TM4AFile::WriteMetaAtom(const QString &FileName, TM4ATag &Tag, QString *Error)
{
  QFile in;
  if (!LumoraFileOps::OpenForReading(in, FileName)) {
    SetError(Error, QStringLiteral("Cannot open %1").arg(FileName));
    return false;
  }
  TM4AFile file;
  file.SetReadChunkOffsets(true);
  file.LoadFromStream(in, FileName, 0);
  return WriteMetaAtom(in, file, FileName, Tag, Error);
}

bool TM4AFile::WriteMetaAtom(QFile &In, TM4AFile &Parsed, const QString &FileName, TM4ATag &Tag, QString *Error)
{
  QFile &in = In;
  TM4AFile &file = Parsed;
  TM4AAtom *meta = file.FindMetaAtom();
  if (!meta)
    meta = file.ReuseFreeMeta();
  TM4AAtom *movie = nullptr;
  for (const auto &atom : file.Atoms)
    if (atom->Name == QLatin1String("moov") && atom->ParentIndex < 0)
      movie = atom.get();
  if (!file.Valid || (!meta && !movie)) {
    SetError(Error, QStringLiteral("%1 has no place for a metadata atom").arg(FileName));
    return false;
  }
  QByteArray atom;
  {
    QBuffer buffer(&atom);
    buffer.open(QIODevice::WriteOnly);
    Tag.SaveToStream(buffer);
  }
  // The atom replaces the old one; a file that has none gets it at the end of moov/udta, and a
  // "udta" around it when the movie has none.
  qint64 oldStart = 0, oldEnd = 0;
  const TM4AAtom *enclosing = nullptr;
  if (meta) {
    oldStart = meta->Position;
    oldEnd = meta->Position + meta->Size;
    enclosing = file.GetParent(meta);
  } else {
    const TM4AAtom *userData = nullptr;
    for (const auto &child : file.Atoms)
      if (child->ParentIndex == movie->Index && child->Name == QLatin1String("udta"))
        userData = child.get();
    enclosing = userData ? userData : movie;
    if (enclosing->SizeField == 0) {
      SetError(Error, QStringLiteral("%1 has no place for a metadata atom").arg(FileName));
      return false;
    }
    // Behind the last child, before what follows it (a terminator of four zero bytes): an atom
    // behind the terminator would be taken for part of it.
    oldStart = oldEnd = enclosing->ChildrenEnd;
    if (!userData) {
      QByteArray wrapped;
      const quint32 size = quint32(atom.size() + 8);
      for (int i = 3; i >= 0; --i)
        wrapped.append(char((size >> (8 * i)) & 0xFF));
      wrapped += "udta";
      atom = wrapped + atom;
    }
  }
  const qint64 delta = atom.size() - (oldEnd - oldStart);

  // Check every new size and offset before anything is written.
  for (const TM4AAtom *up = enclosing; up; up = file.GetParent(up))
    if (up->SizeField != 0 && up->SizeField != 1 && up->Size + delta > 0xFFFFFFFFLL) {
      SetError(Error, QStringLiteral("The atoms of %1 cannot grow further").arg(FileName));
      return false;
    }
  for (const TM4ASTCOAtom *table : file.ChunkOffsetTables)
    for (quint64 offset : table->Entries)
      if (!table->Is64 && qint64(offset) >= oldEnd && qint64(offset) + delta > 0xFFFFFFFFLL) {
        SetError(Error, QStringLiteral("The chunk offsets of %1 do not fit").arg(FileName));
        return false;
      }

  // Within a save that holds the file open, the copy goes from the held file, whose size the save
  // looked at when it opened it.
  struct stat look = {};
  const int held = LumoraFileOps::TExpectedFile::HeldFor(FileName, &look);
  // An atom of the old one's size changes no size and no offset: only its own bytes, written where
  // they stand when they share one sector, else into a copy of the file.
  if (meta && delta == 0) {
    const qint64 size = held >= 0 ? qint64(look.st_size) : in.size();
    in.close();
    try {
      VXASafeRewrite::Patch(FileName, size, {{oldStart, atom}});
      return true;
    } catch (const std::exception &E) {
      SetError(Error, QString::fromUtf8(E.what()));
      return false;
    }
  }

  LumoraFileOps::TFileReplacement replacement(FileName);
  if (!replacement.Open(Error))
    return false;
  // The new sizes and offsets over the copy: where the copy comes from the held file, gathered
  // first, each run of them that lie one behind the other (a table's offsets) in one write.
  struct TPatchBytes
  {
    qint64 At;
    QByteArray Bytes;
  };
  QList<TPatchBytes> patches;
  QString reason;
  bool ok = held < 0 ||
            replacement.Write(held, {{QByteArray(), 0, oldStart}, {atom}, {QByteArray(), oldEnd, qint64(look.st_size)}},
                              &reason);
  QFile *const out = held < 0 ? &replacement.File() : nullptr;
  const auto writeBE = [&](qint64 Position, quint64 Value, int Width) {
    if (out)
      return WriteBE(*out, Position, Value, Width);
    const QByteArray bytes = BigEndian(Value, Width);
    if (!patches.isEmpty() && patches.last().At + patches.last().Bytes.size() == Position)
      patches.last().Bytes += bytes;
    else
      patches.append({Position, bytes});
    return true;
  };
  if (out) {
    auto copyRange = [&](qint64 From, qint64 To) { return TVXAAudioFileHelper::CopyRange(in, *out, From, To); };
    ok = copyRange(0, oldStart) && out->write(atom) == atom.size() && copyRange(oldEnd, in.size());
  }
  // The atoms that enclose the metadata begin before it, so they stand where they stood.
  for (const TM4AAtom *up = enclosing; ok && up; up = file.GetParent(up)) {
    if (up->SizeField == 1)
      ok = writeBE(up->Position + 8, quint64(up->Size + delta), 8);
    else if (up->SizeField != 0)
      ok = writeBE(up->Position, quint64(up->Size + delta), 4);
  }
  // Chunk offsets of every track that point behind the metadata move with it; the tables
  // themselves move when they lie behind it.
  for (const TM4ASTCOAtom *table : file.ChunkOffsetTables) {
    if (!ok || delta == 0)
      break;
    const int width = table->Is64 ? 8 : 4;
    qint64 entry = table->Position + table->HeaderSize + 8;
    if (entry >= oldEnd)
      entry += delta;
    for (quint64 offset : table->Entries) {
      if (qint64(offset) >= oldEnd)
        ok = ok && writeBE(entry, offset + quint64(delta), width);
      entry += width;
    }
  }
  for (const auto &patch : patches)
    ok = ok && replacement.WriteAt(patch.At, patch.Bytes, &reason);
  if (!ok) {
    // Whichever of the two files failed says why.
    if (out)
      reason = out->error() != QFileDevice::NoError ? LumoraFileOps::FailureOf(*out) : LumoraFileOps::FailureOf(in);
    SetError(Error, QStringLiteral("Could not write %1: %2").arg(replacement.TemporaryName(), reason));
    return false;
  }
  in.close();
  return replacement.Commit(Error);
}

bool TM4AFile::RemoveM4AMetadata(const QString &FileName)
{
  QFile file(FileName);
  if (!file.open(QIODevice::ReadOnly))
    return false;
  TM4AFile reader;
  reader.LoadFromStream(file, FileName, 0);
  const TM4AAtom *meta = reader.FindMetaAtom();
  if (!meta)
    return false;
  // The filler is written into a copy that takes the file's place once complete.
  LumoraFileOps::TFileReplacement replacement(FileName);
  return replacement.Open() && TVXAAudioFileHelper::CopyRange(file, replacement.File(), 0, file.size()) &&
         reader.MakeFreeAtom(*meta, replacement.File()) && replacement.Commit();
}
