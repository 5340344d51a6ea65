#include "audiofile/ogg/VXAOggFileUnit.h"

#include "core/journal/LoggerUnit.h"
#include "tags/ByteOrder.h"
#include "tags/vorbis/OggCommentRewriter.h"
#include "tags/vorbis/VXAAudioFileVorbisCommentTagUnit.h"
#include "platform/FileOps.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <cerrno>
#include <cstring>

namespace {

// The largest Ogg page: 27 header bytes, 255 lacing values of 255 bytes each.
constexpr qint64 kMaxPageSize = 27 + 255 + 255 * 255;

} // namespace

void TVXAAudioFileOGGVorbisFile::LoadFromStream(QIODevice &Stream, const QString &AFileName, qint64 Offset)
{
  TVXAAbstractFile::LoadFromStream(Stream, AFileName, Offset);
  Valid = false;
  CommentPacket.clear();
  Samples = SecondPagePosition = CommentEndPosition = SampleCount = 0;
  CommentPosition = -1;
  CommentSpansPages = false;
  Headers = {};
  HeadersKnown = false;
  Serial = 0;
  NominalBitrate = 0;
  FileSize = Size = Stream.size();
  StartOffset = Offset;

  if (!Stream.seek(StartOffset))
    return;
  const QByteArray first = Stream.read(27);
  if (first.size() < 27 || !first.startsWith("OggS"))
    return;
  Serial = qint32(LittleEndian::U32At(first, 14));
  if (!Stream.seek(StartOffset + 27 + quint8(first[26])))
    return;
  const QByteArray id = Stream.read(30);
  if (id.size() < 30 || !id.startsWith("\x01vorbis"))
    return;
  SecondPagePosition = Stream.pos();
  const QByteArray second = Stream.read(27);
  if (second.size() == 27 && second.startsWith("OggS")) {
    const int segments = quint8(second[26]);
    const QByteArray lacing = Stream.read(segments);
    CommentSpansPages = lacing.size() == segments;
    for (char l : lacing)
      if (quint8(l) < 255)
        CommentSpansPages = false;
    if (Stream.read(7) == QByteArray("\x03vorbis", 7))
      CommentPosition = Stream.pos();
  }
  HeadersKnown = OggCommentRewriter::ReadHeaderPackets(Stream, StartOffset, Headers);
  if (HeadersKnown)
    CommentPacket = Headers.Comment;

  Samples = GetSamples(Stream);
  Valid = true;
  Channels = quint8(id[11]);
  Frequency = int(LittleEndian::U32At(id, 12));
  NominalBitrate = LittleEndian::U32At(id, 20);
  Bitrate = int(std::lround(double(qint32(NominalBitrate)) / 1000.0));
  if (Bitrate < 0)
    Bitrate = 0;
  SampleCount = Samples;
  Format = QStringLiteral("Vorbis");
  if (SampleCount > 0)
    SongLength = Frequency > 0 ? int(std::lround(double(SampleCount) / Frequency)) : 0;
  else if (Bitrate > 0 && Channels > 0)
    SongLength = int(std::lround(double(Size) / Bitrate / Channels / 125 * 2));
  else
    SongLength = 0;
}

qint64 TVXAAudioFileOGGVorbisFile::GetSamples(QIODevice &Stream) const
{
  // The last page of this stream that completes a packet: found backwards from the end, within
  // the largest size a page can have, so junk after the stream does not hide it. The window grows
  // from a few kilobytes, where the last page nearly always begins, so that a file is not read
  // whole for one granule position.
  const qint64 size = Stream.size();
  const qint64 limit = qMax(StartOffset, size - 2 * kMaxPageSize);
  qint64 from = size;
  for (qint64 window = 8192; from > limit; window *= 4) {
    from = qMax(limit, size - window);
    if (!Stream.seek(from))
      return 0;
    const QByteArray tail = Stream.read(size - from);
    qsizetype at = tail.size();
    while ((at = tail.lastIndexOf("OggS", at - 1)) >= 0) {
      if (tail.size() - at >= 27 && tail[at + 4] == 0 && qint32(LittleEndian::U32At(tail, at + 14)) == Serial) {
        const qint64 granule = qint64(LittleEndian::U64At(tail, at + 6));
        if (granule >= 0)
          return granule;
      }
      if (at == 0)
        break;
    }
  }
  return 0;
}

bool TVXAAudioFileOGGVorbisFile::SaveComment(const QString &AFileName, TVXAAudioFileVorbisCommentTag &Comment,
                                             QString *Error, const TVXAAudioFileOGGVorbisFile *Loaded)
{
  const auto fail = [&](const QString &Text) {
    LogMessage(QStringLiteral("Cannot save the comments of %1: %2").arg(AFileName, Text), llError);
    if (Error)
      *Error = Text;
    return false;
  };
  // A save that holds the file open found it there and writable when it opened it.
  if (LumoraFileOps::TExpectedFile::HeldFor(AFileName) < 0) {
    const QFileInfo info(AFileName);
    if (!info.exists())
      return fail(QString::fromLocal8Bit(std::strerror(ENOENT)));
    if (!info.isWritable())
      return fail(QString::fromLocal8Bit(std::strerror(EACCES)));
  }
  qint64 start = 0;
  OggCommentRewriter::THeaderPackets headers;
  if (Loaded && Loaded->HeadersKnown) {
    headers = Loaded->Headers;
    start = headers.StreamStart;
  } else {
    QFile file;
    if (!LumoraFileOps::OpenForReading(file, AFileName))
      return fail(file.errorString());
    start = OggCommentRewriter::LeadingID3v2Size(file);
    QString error;
    if (!OggCommentRewriter::ReadHeaderPackets(file, start, headers, &error))
      return fail(error);
  }
  QByteArray packet;
  {
    QBuffer buffer(&packet);
    buffer.open(QIODevice::WriteOnly);
    Comment.SaveToStream(buffer);
  }
  // The old packet's framing bit (and whatever an encoder left behind it) is carried over.
  const qint64 end = OggCommentRewriter::CommentListEnd(headers.Comment);
  const QByteArray tail = end < 0 ? QByteArray() : headers.Comment.mid(end);
  packet += tail.isEmpty() ? QByteArray(1, '\x01') : tail;
  QString error;
  if (!OggCommentRewriter::ReplaceCommentPacket(AFileName, start, packet, &error, &headers))
    return fail(error);
  CommentEndPosition = 0;
  return true;
}
