#include "audiofile/wav/VXAWAVFileUnit.h"

#include "tags/VXAAudioFileHelperUnit.h"
#include "audiofile/mpeg/ReaderRounding.h"
#include "tags/riff/LittleEndianStream.h"
#include "tags/riff/VXAWavTagUnit.h"
#include "tags/vorbis/SafeFileReplace.h"

#include <QBuffer>
#include <QFile>

#include <cmath>

namespace {

struct TChunkHead {
  QByteArray Id;
  quint32 Size = 0;
  qint64 DataStart = 0;
  qint64 Next() const { return DataStart + Size + (Size & 1); }
};

bool ReadChunkHead(QIODevice &Stream, TChunkHead &Chunk)
{
  const QByteArray h = LittleEndian::ReadBytes(Stream, 8);
  if (h.size() < 8)
    return false;
  Chunk.Id = h.left(4);
  Chunk.Size = LittleEndian::ToU32(h.constData() + 4);
  Chunk.DataStart = Stream.pos();
  return true;
}

bool SameId(const QByteArray &Id, const char *Name) { return qstricmp(Id.constData(), Name) == 0; }

// Copies Count bytes (fewer when the source ends first) in bounded pieces.
// Copies up to Count bytes. WriteOk turns false when a write falls short (a full disk), which is
// a failure, unlike a source that ends early.
qint64 CopyBytes(QIODevice &From, QIODevice &To, qint64 Count, bool &WriteOk)
{
  qint64 copied = 0;
  while (copied < Count) {
    const QByteArray piece = LittleEndian::ReadBytes(From, qMin<qint64>(Count - copied, 1 << 20));
    if (piece.isEmpty())
      break;
    if (To.write(piece) != piece.size()) {
      WriteOk = false;
      break;
    }
    copied += piece.size();
  }
  return copied;
}

[[noreturn]] void Fail(const QString &Message) { throw EVXAAudioFile(Message); }

} // namespace

QString TVXAWAVFile::FormatTagName(quint16 FormatTag)
{
  switch (FormatTag) {
  case 1: return QStringLiteral("PCM/uncompressed");
  case 2: return QStringLiteral("Microsoft ADPCM");
  case 6: return QStringLiteral("ITU G.711 a-law");
  case 7: return QStringLiteral("ITU G.711 mu-law");
  case 17: return QStringLiteral("IMA ADPCM");
  case 20: return QStringLiteral("ITU G.723 ADPCM (Yamaha)");
  case 49: return QStringLiteral("GSM 6.10");
  case 64: return QStringLiteral("ITU G.721 ADPCM");
  case 80: return QStringLiteral("MPEG");
  case 65535: return QStringLiteral("Experimental");
  default: return QStringLiteral("Unknown");
  }
}

void TVXAWAVFile::LoadFromStream(QIODevice &Stream, const QString &AFileName, qint64 Offset)
{
  TVXAAbstractFile::LoadFromStream(Stream, AFileName, Offset);
  Valid = IsWave = false;
  InfoPosition = 0;
  InfoSize = 0;
  RIFFSize = 0;
  FormatBlock = TFormatBlock();
  Format.clear();
  Encoder.clear();
  Bitrate = SongLength = Frequency = BitsPerSample = 0;
  Channels = 0;
  Size = 0;

  if (!Stream.seek(0))
    return;
  const QByteArray riff = LittleEndian::ReadBytes(Stream, 12);
  if (riff.size() < 12 || !riff.startsWith("RIFF") || riff.mid(8, 4) != "WAVE")
    return;
  IsWave = true;
  RIFFSize = LittleEndian::ToU32(riff.constData() + 4);

  TChunkHead chunk;
  while (Stream.pos() < qint64(RIFFSize) && ReadChunkHead(Stream, chunk)) {
    if (SameId(chunk.Id, "fmt ")) {
      const QByteArray f = LittleEndian::ReadBytes(Stream, qMin<quint32>(chunk.Size, 16)) + QByteArray(16, '\0');
      const char *p = f.constData();
      FormatBlock.FormatTag = LittleEndian::ToU16(p);
      FormatBlock.Channels = LittleEndian::ToU16(p + 2);
      FormatBlock.SampleRate = LittleEndian::ToU32(p + 4);
      FormatBlock.AvgBytesPerSec = LittleEndian::ToU32(p + 8);
      FormatBlock.BlockAlign = LittleEndian::ToU16(p + 12);
      FormatBlock.BitsPerSample = LittleEndian::ToU16(p + 14);
    } else if (SameId(chunk.Id, "LIST") && chunk.Size >= 4) {
      if (SameId(LittleEndian::ReadBytes(Stream, 4), "INFO")) {
        InfoPosition = Stream.pos();
        InfoSize = qint32(qMin<quint32>(chunk.Size, 0x7FFFFFFF));
      }
    }
    if (!Stream.seek(chunk.Next()))
      break;
  }

  Valid = true;
  Format = QStringLiteral("WAVE format");
  Channels = quint8(FormatBlock.Channels > 0 ? FormatBlock.Channels - 1 : 0);
  BitsPerSample = FormatBlock.BitsPerSample;
  Size = RIFFSize;
  Bitrate = RoundHalfEven(FormatBlock.AvgBytesPerSec * 8.0 / 1000);
  if (FormatBlock.AvgBytesPerSec > 0)
    SongLength = RoundHalfEven(double(RIFFSize) / FormatBlock.AvgBytesPerSec);
  Frequency = int(FormatBlock.SampleRate);
  Encoder = FormatTagName(FormatBlock.FormatTag);
}

void TVXAWAVFile::RewriteWithInfo(const QString &FileName, TVXAWavTag &Tag)
{
  QFile source(FileName);
  if (!source.open(QIODevice::ReadOnly))
    Fail(QStringLiteral("Error writing WAV file"));
  const QByteArray riff = LittleEndian::ReadBytes(source, 12);
  // Only a RIFF WAVE file is rewritten: anything else would come out damaged.
  if (riff.size() < 12 || !riff.startsWith("RIFF") || riff.mid(8, 4) != "WAVE")
    Fail(QStringLiteral("Error writing WAV file (not a RIFF WAVE file)"));
  const qint64 fileSize = source.size();
  const qint64 riffEnd = qMin<qint64>(qint64(LittleEndian::ToU32(riff.constData() + 4)) + 8, fileSize);

  QByteArray info = QByteArrayLiteral("LIST");
  LittleEndian::AppendU32(info, quint32(Tag.GetSize()));
  info += "INFO";
  {
    QBuffer buffer(&info);
    buffer.open(QIODevice::WriteOnly | QIODevice::Append);
    Tag.SaveToStream(buffer);
  }

  const QString tempName = SafeFileReplace::TemporaryName(FileName);
  QFile target(tempName);
  if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate))
    Fail(QStringLiteral("Error writing WAV file"));
  bool ok = target.write("RIFF\0\0\0\0WAVE", 12) == 12;
  bool infoWritten = false;
  TChunkHead chunk;
  while (ok && source.pos() < riffEnd && ReadChunkHead(source, chunk)) {
    bool isInfo = false;
    if (SameId(chunk.Id, "LIST") && chunk.Size >= 4) {
      isInfo = SameId(LittleEndian::ReadBytes(source, 4), "INFO");
      source.seek(chunk.DataStart);
    }
    if (isInfo) {
      ok = target.write(info) == info.size();
      infoWritten = true;
    } else {
      QByteArray head = chunk.Id;
      LittleEndian::AppendU32(head, chunk.Size);
      ok = target.write(head) == 8;
      const qint64 copied = CopyBytes(source, target, chunk.Size, ok);
      if (!ok || copied < chunk.Size)
        break; // the source ends inside this chunk: nothing follows
      if (chunk.Size & 1) {
        // Keep the pad byte as it is; write one when the source lacks it.
        char pad = 0;
        if (!source.getChar(&pad))
          pad = 0;
        ok = ok && target.putChar(pad);
      }
    }
    if (!source.seek(qMin(chunk.Next(), fileSize)))
      break;
  }
  if (ok && !infoWritten)
    ok = target.write(info) == info.size();
  const qint64 riffSize = target.size() - 8;
  // Bytes behind the RIFF chunk (trailing data of other programs) stay behind it.
  if (ok && source.seek(riffEnd))
    ok = CopyBytes(source, target, fileSize - riffEnd, ok) == fileSize - riffEnd && ok;
  if (ok && target.seek(4))
    ok = LittleEndian::WriteU32(target, quint32(riffSize));
  ok = ok && target.flush();
  target.close();
  source.close();
  if (!ok) {
    QFile::remove(tempName);
    Fail(QStringLiteral("Error writing WAV file"));
  }
  if (!SafeFileReplace::Commit(tempName, FileName))
    Fail(QStringLiteral("Error writing WAV file"));
}
