#include "audiofile/flac/VXAAudioFileFLACFileUnit.h"

#include "audiofile/base/VXASafeRewriteUnit.h"
#include "tags/VXAAudioFileHelperUnit.h"
#include "tags/vorbis/OggCommentRewriter.h"
#include "platform/FileOps.h"
#include "tags/vorbis/VXAAudioFileVorbisCommentTagUnit.h"

#include <QBuffer>
#include <QFile>

#include <algorithm>
#include <cstring>
#include <sys/stat.h>

namespace {

constexpr qint64 kMaxBlockLength = 0xFFFFFF;
constexpr qint64 kPaddingLength = 2040;
// The most bytes of kept block bodies a load holds for a save.
constexpr qint64 kMaxKeptBodies = 256 * 1024;

struct TBlockHeader
{
  bool Last = false;
  quint8 Type = 0;
  qint64 Length = 0;
};

bool ReadBlockHeader(QIODevice &Stream, TBlockHeader &Header)
{
  const QByteArray h = Stream.read(4);
  if (h.size() != 4)
    return false;
  Header.Last = (quint8(h[0]) & 0x80) != 0;
  Header.Type = quint8(h[0]) & 0x7F;
  Header.Length = qint64(quint8(h[1])) << 16 | qint64(quint8(h[2])) << 8 | quint8(h[3]);
  return true;
}

// A block of the new file: its type and body.
struct TNewBlock
{
  quint8 Type;
  QByteArray Bytes;
  // A picture is written straight into the new blocks (its image is not copied twice), PictureSize
  // bytes behind its block header.
  TFLACPicture *Picture = nullptr;
  qsizetype PictureSize = 0;
  qsizetype Size() const { return Picture ? PictureSize : Bytes.size(); }
};

// The metadata blocks of a file, read a window at a time: one read holds the blocks of most
// files, and a block that is passed over (an old picture) is never read.
class TBlockReader
{
public:
  TBlockReader(QIODevice &Device, qint64 End) : FDevice(Device), FEnd(End) {}

  // The Count bytes at Position, nullptr when the file ends before them or cannot be read.
  const char *At(qint64 Position, qint64 Count)
  {
    if (Position < FStart || Position + Count > FStart + FWindow.size()) {
      if (Position < 0 || Count > FEnd - Position || !FDevice.seek(Position))
        return nullptr;
      FWindow.resize(qsizetype(std::min(FEnd - Position, std::max<qint64>(Count, kWindow))));
      if (FDevice.read(FWindow.data(), FWindow.size()) != FWindow.size()) {
        FWindow.clear();
        return nullptr;
      }
      FStart = Position;
    }
    return FWindow.constData() + (Position - FStart);
  }

  QByteArray Read(qint64 Position, qint64 Count)
  {
    const char *bytes = At(Position, Count);
    return bytes ? QByteArray(bytes, qsizetype(Count)) : QByteArray();
  }

  bool ReadHeader(qint64 Position, TBlockHeader &Header)
  {
    const char *h = At(Position, 4);
    if (!h)
      return false;
    Header.Last = (quint8(h[0]) & 0x80) != 0;
    Header.Type = quint8(h[0]) & 0x7F;
    Header.Length = qint64(quint8(h[1])) << 16 | qint64(quint8(h[2])) << 8 | quint8(h[3]);
    return true;
  }

private:
  static constexpr qint64 kWindow = 65536;
  QIODevice &FDevice;
  qint64 FEnd;
  qint64 FStart = 0;
  QByteArray FWindow;
};

} // namespace

void TVXAAudioFileFLACFile::LoadFromStream(QIODevice &Stream, const QString &AFileName, qint64 Offset)
{
  TVXAAbstractFile::LoadFromStream(Stream, AFileName, Offset);
  PictureBlockPositions.clear();
  PictureBlockLengths.clear();
  CommentPosition = -1;
  CommentLength = 0;
  CommentBlock.clear();
  Blocks.clear();
  LayoutKnown = false;
  TotalSamples = 0;
  Valid = false;
  IsFLAC = false;
  Size = Stream.size();
  // A save starts behind the leading ID3v2 tag its own look finds; the walk below serves it where
  // that is where this load starts.
  LayoutStart = OggCommentRewriter::LeadingID3v2Size(Stream);
  bool layout = LayoutStart == Offset;
  qint64 kept = 0;
  if (!Stream.seek(Offset))
    return;
  const QByteArray head = Stream.read(42);
  IsFLAC = head.startsWith("fLaC");
  if (!IsFLAC || head.size() < 42)
    return;
  const auto b = [&head](int i) { return quint32(quint8(head[i])); };
  Frequency = int(b(18) << 12 | b(19) << 4 | b(20) >> 4);
  Channels = quint8(((b(20) >> 1) & 0x07) + 1);
  BitsPerSample = int(((b(20) & 0x01) << 4 | b(21) >> 4) + 1);
  // All 36 bits of the sample count: files of more than 2^32 samples exist (long recordings).
  TotalSamples = qint64(b(21) & 0x0F) << 32 | qint64(b(22)) << 24 | qint64(b(23)) << 16 | qint64(b(24)) << 8 | b(25);
  Format = Encoder = QStringLiteral("FLAC");
  SongLength = Frequency > 0 ? int(TotalSamples / Frequency) : 0;
  Bitrate = SongLength > 0 ? int(Size * 8 / SongLength / 1000) : 0;

  qint64 position = Offset + 4;
  TBlockHeader header;
  while (position < Size && Stream.seek(position) && ReadBlockHeader(Stream, header)) {
    position += 4;
    TBlock block{header.Type, header.Last, header.Length, {}};
    if (header.Type == btPicture) {
      PictureBlockPositions.append(position);
      PictureBlockLengths.append(header.Length);
    } else if (header.Type == btVorbisComment && CommentPosition < 0) {
      CommentPosition = position;
      CommentLength = header.Length;
      CommentBlock = Stream.read(header.Length);
      layout = layout && CommentBlock.size() == header.Length;
    } else if (layout && header.Type != btVorbisComment && header.Type != btPadding && header.Length >= 1) {
      // Bodies beyond what a save keeps of a usual file are read again by it, not held here.
      kept += header.Length;
      layout = kept <= kMaxKeptBodies && position + header.Length <= Size;
      if (layout)
        block.Body = Stream.read(header.Length);
      layout = layout && block.Body.size() == header.Length;
    }
    if (layout)
      Blocks.append(std::move(block));
    position += header.Length;
    if (header.Last)
      break;
  }
  Valid = true;
  LayoutKnown = layout;
  if (!layout)
    Blocks.clear();
}

namespace {

// The old blocks a save keeps, read first so nothing is written for a file that cannot be saved:
// the blocks after STREAMINFO in the new order, the comment block as a marker.
struct TOldBlocks
{
  QList<TNewBlock> Kept;
  QByteArray StreamInfo;
  bool HasStreamInfo = false;
  bool SawComment = false;
};

// Takes one old block whose body lies at Position: Body(Position, Count) gives its first Count
// bytes, nullptr when they cannot be read.
template <class TBody>
void TakeOldBlock(TOldBlocks &Old, const TBlockHeader &Header, qint64 Position, TBody &&Body,
                  TVXAAudioFileVorbisCommentTag &Comment)
{
  if (Header.Type == TVXAAudioFileFLACFile::btStreamInfo && !Old.HasStreamInfo) {
    Old.HasStreamInfo = true;
    const char *bytes = Body(Position, Header.Length);
    Old.StreamInfo = bytes ? QByteArray(bytes, qsizetype(Header.Length)) : QByteArray();
  } else if (Header.Type == TVXAAudioFileFLACFile::btVorbisComment) {
    if (!Old.SawComment) {
      Old.SawComment = true;
      // The vendor of the old block stays: it names the encoder that made the stream.
      const qint64 length = qMin<qint64>(Header.Length, 4 + kMaxBlockLength);
      if (const char *body = length >= 4 ? Body(Position, length) : nullptr) {
        const quint32 vendorLength = quint32(quint8(body[0])) | quint32(quint8(body[1])) << 8 |
                                     quint32(quint8(body[2])) << 16 | quint32(quint8(body[3])) << 24;
        if (vendorLength > 0 && qint64(vendorLength) <= length - 4)
          Comment.Vendor = TVXAAudioFileHelper::UTF8ToWide(QByteArray(body + 4, qsizetype(vendorLength)));
      }
      Old.Kept.append({TVXAAudioFileFLACFile::btVorbisComment, QByteArray()});
    }
  } else if (Header.Type == TVXAAudioFileFLACFile::btPadding) {
    Old.Kept.append({TVXAAudioFileFLACFile::btPadding, QByteArray(kPaddingLength, '\0')});
  } else if (Header.Type != TVXAAudioFileFLACFile::btPicture && Header.Length >= 1) {
    const char *bytes = Body(Position, Header.Length);
    Old.Kept.append({Header.Type, bytes ? QByteArray(bytes, qsizetype(Header.Length)) : QByteArray()});
  }
}

} // namespace

void TVXAAudioFileFLACFile::SaveComment(const QString &AFileName, TVXAAudioFileVorbisCommentTag &Comment, bool HasID3v1,
                                        const TVXAAudioFileFLACFile *Loaded)
{
  Comment.SetFLACMode(true);
  const QString headerError = QStringLiteral("File %1 does not contain a valid FLAC header").arg(AFileName);
  const QString blockError = QStringLiteral("File %1 does not contain a valid FLAC meta-block").arg(AFileName);
  // The file as the load walked it, held open by the save (and not written since): nothing is
  // read before the copy.
  struct stat look = {};
  int held =
      Loaded && Loaded->LayoutKnown && Loaded->Valid ? LumoraFileOps::TExpectedFile::HeldFor(AFileName, &look) : -1;
  if (held >= 0 && qint64(look.st_size) != Loaded->Size)
    held = -1;
  QFile in;
  qint64 start = 0;
  qint64 size = 0;
  TOldBlocks old;
  qint64 position = 0;
  bool ended = false;
  if (held >= 0) {
    start = Loaded->LayoutStart;
    size = Loaded->Size;
  } else {
    // Unbuffered: the blocks are read a window at a time (TBlockReader), the audio copied by the kernel.
    if (!LumoraFileOps::OpenForReading(in, AFileName, QIODevice::ReadOnly | QIODevice::Unbuffered))
      throw EVXAAudioFile(QStringLiteral("Cannot open %1").arg(AFileName));
    start = OggCommentRewriter::LeadingID3v2Size(in);
    size = in.size();
  }
  const qint64 end = HasID3v1 && size - 128 >= start ? size - 128 : size;
  if (held >= 0) {
    // The walk of the load again, within the bounds the reads below would keep.
    if (!Loaded->IsFLAC || start + 4 > end)
      throw EVXAAudioFile(headerError);
    position = start + 4;
    qint64 block = 0;
    const TBlock *current = nullptr;
    const auto body = [&](qint64, qint64 Count) -> const char * {
      const QByteArray &bytes = current->Type == btVorbisComment ? Loaded->CommentBlock : current->Body;
      return Count <= bytes.size() ? bytes.constData() : nullptr;
    };
    for (; block < Loaded->Blocks.size() && position < end && position + 4 <= end; ++block) {
      current = &Loaded->Blocks[block];
      position += 4;
      if (position + current->Length > end)
        throw EVXAAudioFile(blockError);
      TakeOldBlock(old, {current->Last, current->Type, current->Length}, position, body, Comment);
      position += current->Length;
      if (current->Last) {
        ended = true;
        break;
      }
    }
  } else {
    TBlockReader reader(in, end);
    const char *magic = reader.At(start, 4);
    if (!magic || std::memcmp(magic, "fLaC", 4) != 0)
      throw EVXAAudioFile(headerError);
    position = start + 4;
    TBlockHeader header;
    const auto body = [&reader](qint64 Position, qint64 Count) { return reader.At(Position, Count); };
    while (position < end && reader.ReadHeader(position, header)) {
      position += 4;
      if (position + header.Length > end)
        throw EVXAAudioFile(blockError);
      TakeOldBlock(old, header, position, body, Comment);
      position += header.Length;
      if (header.Last) {
        ended = true;
        break;
      }
    }
  }
  if (!ended || old.StreamInfo.size() != 34)
    throw EVXAAudioFile(blockError);
  const qint64 audioStart = position;
  QList<TNewBlock> &kept = old.Kept;
  const bool sawComment = old.SawComment;
  const QByteArray &streamInfo = old.StreamInfo;

  QByteArray commentBody;
  {
    QBuffer buffer(&commentBody);
    buffer.open(QIODevice::WriteOnly);
    Comment.SaveToStream(buffer);
  }
  if (commentBody.size() > kMaxBlockLength)
    throw EVXAAudioFile(QStringLiteral("The comments of %1 do not fit a FLAC meta-block").arg(AFileName));
  // A file without a comment block gets one, behind the pictures.
  if (!sawComment)
    kept.prepend({btVorbisComment, QByteArray()});

  QList<TNewBlock> blocks;
  blocks.append({btStreamInfo, streamInfo});
  for (TFLACPicture *picture : Comment.CommentIterator()->Pictures) {
    // What TFLACPicture::SaveToStream writes behind its block header.
    const qint64 body = picture->GetSize();
    if (body > kMaxBlockLength)
      throw EVXAAudioFile(QStringLiteral("A picture of %1 does not fit a FLAC meta-block").arg(AFileName));
    blocks.append({btPicture, QByteArray(), picture, qsizetype(body)});
  }
  for (TNewBlock &block : kept)
    blocks.append(block.Type == btVorbisComment ? TNewBlock{btVorbisComment, commentBody} : block);

  // Blocks that fit the room the old ones took keep the audio data where it is, the room left
  // over going to one padding block (where the first one was, else last), as metaflac does.
  const qint64 room = audioStart - start - 4;
  qint64 needed = 0;
  for (const TNewBlock &block : blocks)
    if (block.Type != btPadding)
      needed += 4 + block.Size();
  const bool fits = needed == room || (needed + 4 <= room && room - needed - 4 <= kMaxBlockLength);
  if (fits) {
    qsizetype padding = -1;
    for (qsizetype i = blocks.size() - 1; i >= 0; --i)
      if (blocks[i].Type == btPadding) {
        padding = i;
        blocks.removeAt(i);
      }
    if (needed < room)
      blocks.insert(padding < 0 ? blocks.size() : padding, {btPadding, QByteArray(room - needed - 4, '\0')});
  }
  qsizetype total = 0;
  for (const TNewBlock &block : blocks)
    total += 4 + block.Size();
  QByteArray metadata;
  metadata.reserve(total);
  for (qsizetype i = 0; i < blocks.size(); ++i) {
    const qint64 length = blocks[i].Size();
    // The last-block flag belongs to the block written last, and to no other.
    const char h[4] = {char(blocks[i].Type | (i + 1 == blocks.size() ? 0x80 : 0)), char((length >> 16) & 0xFF),
                       char((length >> 8) & 0xFF), char(length & 0xFF)};
    if (TFLACPicture *picture = blocks[i].Picture) {
      // The picture writes its own block header, which gets the header of its place.
      const qsizetype at = metadata.size();
      QBuffer buffer(&metadata);
      buffer.open(QIODevice::WriteOnly | QIODevice::Append);
      picture->SaveToStream(buffer);
      buffer.close();
      Q_ASSERT(metadata.size() - at == 4 + length);
      std::memcpy(metadata.data() + at, h, 4);
    } else {
      metadata.append(h, 4);
      metadata.append(blocks[i].Bytes);
    }
  }
  if (fits) {
    in.close();
    VXASafeRewrite::Patch(AFileName, size, {{start + 4, metadata}});
    return;
  }

  LumoraFileOps::TFileReplacement replacement(AFileName);
  QString error;
  if (!replacement.Open(&error))
    throw EVXAAudioFile(QStringLiteral("Error writing FLAC file: %1").arg(error));
  if (held >= 0) {
    // The leading tag, the new blocks in one write, the audio and any trailing tag.
    if (!replacement.Write(
            held, {{QByteArray(), 0, start}, {QByteArray("fLaC", 4)}, {metadata}, {QByteArray(), audioStart, size}},
            &error))
      throw EVXAAudioFile(QStringLiteral("Error writing FLAC file: Could not write %1: %2").arg(AFileName, error));
    if (!replacement.Commit(&error))
      throw EVXAAudioFile(QStringLiteral("Error writing FLAC file: %1").arg(error));
    return;
  }
  QFile &out = replacement.File();
  bool ok = true;
  auto copyRange = [&](qint64 From, qint64 To) { return TVXAAudioFileHelper::CopyRange(in, out, From, To); };
  ok = copyRange(0, start) && out.write("fLaC", 4) == 4 && out.write(metadata) == metadata.size();
  ok = ok && copyRange(audioStart, end) && copyRange(end, size);
  in.close();
  if (!ok)
    throw EVXAAudioFile(QStringLiteral("Error writing FLAC file: Could not write %1: %2")
                            .arg(AFileName, LumoraFileOps::FailureOf(out)));
  if (!replacement.Commit(&error))
    throw EVXAAudioFile(QStringLiteral("Error writing FLAC file: %1").arg(error));
}
