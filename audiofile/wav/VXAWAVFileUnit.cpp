#include "audiofile/wav/VXAWAVFileUnit.h"

#include "tags/VXAAudioFileHelperUnit.h"
#include "audiofile/base/ReaderRounding.h"
#include "tags/LittleEndianStream.h"
#include "tags/riff/VXAWavTagUnit.h"
#include "platform/FileOps.h"

#include <QBuffer>
#include <QFile>

#include <cmath>

namespace {

struct TChunkHead
{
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
  const qint64 bodyEnd = RIFFBodyEnd(Stream);
  RIFFSize = quint32(bodyEnd - 8);
  Stream.seek(12);

  TChunkHead chunk;
  while (Stream.pos() + 8 <= bodyEnd && ReadChunkHead(Stream, chunk)) {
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

void TVXAWAVFile::RewriteWithInfo(const QString &FileName, TVXAWavTag &Tag, const QByteArray &ID3v2)
{
  QFile source(FileName);
  if (!source.open(QIODevice::ReadOnly))
    Fail(QStringLiteral("Error writing WAV file %1: %2").arg(FileName, source.errorString()));
  const QByteArray riff = LittleEndian::ReadBytes(source, 12);
  // Only a RIFF WAVE file is rewritten: anything else would come out damaged.
  if (riff.size() < 12 || !riff.startsWith("RIFF") || riff.mid(8, 4) != "WAVE")
    Fail(QStringLiteral("Error writing WAV file %1 (not a RIFF WAVE file)").arg(FileName));
  const qint64 fileSize = source.size();
  const qint64 riffEnd = RIFFBodyEnd(source);
  const bool trusted = riffEnd < fileSize || qint64(LittleEndian::ToU32(riff.constData() + 4)) + 8 == fileSize;

  QByteArray info = QByteArrayLiteral("LIST");
  LittleEndian::AppendU32(info, quint32(Tag.GetSize()));
  info += "INFO";
  {
    QBuffer buffer(&info);
    buffer.open(QIODevice::WriteOnly | QIODevice::Append);
    Tag.SaveToStream(buffer);
  }

  LumoraFileOps::TFileReplacement replacement(FileName);
  QString error;
  if (!replacement.Open(&error))
    Fail(QStringLiteral("Error writing WAV file: %1").arg(error));
  QFile &target = replacement.File();
  bool ok = target.write("RIFF\0\0\0\0WAVE", 12) == 12;
  bool infoWritten = false;
  TChunkHead chunk;
  source.seek(12);
  while (ok && source.pos() + 8 <= riffEnd && ReadChunkHead(source, chunk)) {
    bool isInfo = false;
    if (SameId(chunk.Id, "LIST") && chunk.Size >= 4) {
      isInfo = SameId(LittleEndian::ReadBytes(source, 4), "INFO");
      source.seek(chunk.DataStart);
    }
    // A size that runs past the end (a recorder that never closed the file, a stream) is taken to
    // mean "up to the end": the chunk keeps every byte it has and says so.
    qint64 size = chunk.Size;
    if (chunk.DataStart + size > riffEnd || (!trusted && size == 0 && SameId(chunk.Id, "data")))
      size = riffEnd - chunk.DataStart;
    // Readers take an audio chunk of size 0 to reach the end of the file: the list goes in front.
    if (SameId(chunk.Id, "data") && size == 0 && !infoWritten) {
      ok = target.write(info) == info.size();
      infoWritten = true;
    }
    if (!ok) {
      break;
    } else if (isInfo && !infoWritten) {
      ok = target.write(info) == info.size();
      infoWritten = true;
    } else if (isInfo) {
      // A second INFO list would show the old values to some readers.
    } else if ((SameId(chunk.Id, "id3 ") || SameId(chunk.Id, "ID3 ")) && !ID3v2.isEmpty()) {
      // The ID3 tag some programs keep in a WAV file says the same as the INFO list.
      QByteArray head = chunk.Id;
      LittleEndian::AppendU32(head, quint32(ID3v2.size()));
      ok = target.write(head) == 8 && target.write(ID3v2) == ID3v2.size() &&
           ((ID3v2.size() & 1) == 0 || target.putChar('\0'));
    } else {
      QByteArray head = chunk.Id;
      LittleEndian::AppendU32(head, quint32(size));
      ok = target.write(head) == 8;
      const qint64 copied = CopyBytes(source, target, size, ok);
      if (ok && copied < size)
        ok = false;
      if (ok && (size & 1)) {
        // Keep the pad byte as it is; write one when the source lacks it.
        char pad = 0;
        if (chunk.DataStart + size >= riffEnd || !source.getChar(&pad))
          pad = 0;
        ok = target.putChar(pad);
      }
    }
    const qint64 next = chunk.DataStart + size + (size & 1);
    if (next >= riffEnd || !source.seek(next))
      break;
  }
  if (ok && !infoWritten)
    ok = target.write(info) == info.size();
  const qint64 riffSize = target.size() - 8;
  // Bytes behind the RIFF chunk (trailing data of other programs) stay behind it.
  if (ok && riffEnd < fileSize && source.seek(riffEnd))
    ok = CopyBytes(source, target, fileSize - riffEnd, ok) == fileSize - riffEnd && ok;
  if (ok && target.seek(4))
    ok = LittleEndian::WriteU32(target, quint32(riffSize));
  source.close();
  if (!ok)
    Fail(QStringLiteral("Error writing WAV file %1: %2").arg(FileName, LumoraFileOps::FailureOf(target)));
  if (!replacement.Commit(&error))
    Fail(QStringLiteral("Error writing WAV file: %1").arg(error));
}

qint64 TVXAWAVFile::RIFFBodyEnd(QIODevice &Stream)
{
  const qint64 fileSize = Stream.size();
  if (!Stream.seek(0))
    return fileSize;
  const QByteArray riff = LittleEndian::ReadBytes(Stream, 12);
  if (riff.size() < 12)
    return fileSize;
  const qint64 declared = qint64(LittleEndian::ToU32(riff.constData() + 4)) + 8;
  if (declared < 12 || declared > fileSize)
    return fileSize;
  // A size that ends before the format or the audio chunk is stale: the file reaches further.
  bool format = false, data = false;
  TChunkHead chunk;
  while (Stream.pos() + 8 <= declared && ReadChunkHead(Stream, chunk)) {
    format = format || SameId(chunk.Id, "fmt ");
    if (SameId(chunk.Id, "data")) {
      data = chunk.DataStart + chunk.Size <= declared;
      break;
    }
    if (!Stream.seek(chunk.Next()))
      break;
  }
  return format && data ? declared : fileSize;
}
