#include "tags/vorbis/OggCommentRewriter.h"

#include "platform/FileOps.h"
#include "platform/FileOverwrite.h"
#include "tags/ByteOrder.h"
#include "tags/LittleEndianStream.h"
#include "tags/VXAAudioFileHelperUnit.h"
#include "tags/vorbis/OggPages.h"

#include <QByteArrayView>
#include <QFile>
#include <QIODevice>

#include <ogg/ogg.h>
#include <vorbis/codec.h>

#include <cstring>
#include <memory>
#include <sys/stat.h>

namespace OggCommentRewriter {
namespace {

constexpr int kPageHeaderSize = 27;

void SetError(QString *Error, const QString &Text)
{
  if (Error)
    *Error = Text;
}

// One page as it stands in the file: header and body in one buffer.
struct TRawPage
{
  QByteArray Bytes;
  qsizetype HeaderSize = 0;

  qint32 Serial() const { return qint32(LittleEndian::ToU32(Bytes.constData() + 14)); }
  quint32 Sequence() const { return LittleEndian::ToU32(Bytes.constData() + 18); }
  bool IsEndOfStream() const { return (Bytes[5] & 0x04) != 0; }
  ogg_page AsOggPage()
  {
    ogg_page page;
    page.header = reinterpret_cast<unsigned char *>(Bytes.data());
    page.header_len = long(HeaderSize);
    page.body = reinterpret_cast<unsigned char *>(Bytes.data()) + HeaderSize;
    page.body_len = long(Bytes.size() - HeaderSize);
    return page;
  }
};

// Reads the page that begins exactly at Position; false when there is none (no capture pattern,
// a truncated page or a checksum that does not match).
bool ReadPageAt(QIODevice &Device, qint64 Position, TRawPage &Page)
{
  const qint64 size = Device.size();
  if (Position < 0 || size - Position < kPageHeaderSize || !Device.seek(Position))
    return false;
  // Header, lacing and body are read into the page's one buffer, with no copy of the body.
  QByteArray &bytes = Page.Bytes;
  bytes.resize(kPageHeaderSize);
  if (Device.read(bytes.data(), kPageHeaderSize) != kPageHeaderSize || !bytes.startsWith("OggS") || bytes[4] != 0)
    return false;
  const int segments = quint8(bytes[26]);
  bytes.resize(kPageHeaderSize + segments);
  if (Device.read(bytes.data() + kPageHeaderSize, segments) != segments)
    return false;
  qint64 bodySize = 0;
  for (int i = 0; i < segments; ++i)
    bodySize += quint8(bytes[kPageHeaderSize + i]);
  if (size - Device.pos() < bodySize)
    return false;
  bytes.resize(kPageHeaderSize + segments + bodySize);
  if (Device.read(bytes.data() + kPageHeaderSize + segments, bodySize) != bodySize)
    return false;
  Page.HeaderSize = kPageHeaderSize + segments;
  return LittleEndian::ToU32(Page.Bytes.constData() + 22) ==
         OggPages::PageChecksum(Page.Bytes.constData(), Page.Bytes.size());
}

struct TStreamGuard
{
  ogg_stream_state State{};
  bool Ready = false;
  explicit TStreamGuard(int Serial) { Ready = ogg_stream_init(&State, Serial) == 0; }
  ~TStreamGuard()
  {
    if (Ready)
      ogg_stream_clear(&State);
  }
  TStreamGuard(const TStreamGuard &) = delete;
  TStreamGuard &operator=(const TStreamGuard &) = delete;
};

bool IsHeader(const QByteArray &Packet, char Type)
{
  return Packet.size() >= 7 && Packet[0] == Type && std::memcmp(Packet.constData() + 1, "vorbis", 6) == 0;
}

// What a decoder (libvorbis) asks of a comment header: its type and "vorbis", a vendor and comments
// whose lengths stay inside the packet, and the framing bit set behind them. (libvorbis's own
// check reads the packet a call per byte: with a cover among the comments, most of a save's time.)
bool DecoderAccepts(const QByteArray &Comment)
{
  const qint64 end = CommentListEnd(Comment);
  return IsHeader(Comment, 3) && end >= 0 && end < Comment.size() && (quint8(Comment[end]) & 1) != 0;
}

bool WriteAll(QIODevice &Out, const char *Data, qint64 Size) { return Out.write(Data, Size) == Size; }

bool CopyRange(QIODevice &In, QIODevice &Out, qint64 From, qint64 To)
{
  if (To <= From)
    return true;
  if (!In.seek(From))
    return false;
  qint64 left = To - From;
  while (left > 0) {
    const QByteArray chunk = In.read(qMin<qint64>(left, 1 << 20));
    if (chunk.isEmpty() || !WriteAll(Out, chunk.constData(), chunk.size()))
      return false;
    left -= chunk.size();
  }
  return true;
}

// The audio behind the header pages is renumbered a block of this size at a time.
constexpr qint64 kRenumberBlock = 1 << 20;

// The first "OggS" in the Size bytes at Data, nullptr when there is none.
const char *FindCaptureIn(const char *Data, qint64 Size)
{
  const QByteArrayView bytes(Data, qsizetype(qMax<qint64>(Size, 0)));
  const qsizetype at = bytes.indexOf(QByteArrayView("OggS", 4));
  return at < 0 ? nullptr : Data + at;
}

// Sets the checksum of the page of Size bytes at Data.
void SetPageChecksum(char *Data, qint64 Size) { LittleEndian::PutU32(Data + 22, OggPages::PageChecksum(Data, Size)); }

enum class TPageCheck { Page, NoPage, Incomplete };

// Whether a page begins at Data, as ReadPageAt tells it in a file, of the Available bytes there;
// Incomplete when the page may run past them and more of the file follows (Last false).
TPageCheck CheckPage(char *Data, qint64 Available, bool Last, qint64 *PageSize)
{
  const auto shortOf = [Last] { return Last ? TPageCheck::NoPage : TPageCheck::Incomplete; };
  if (Available < kPageHeaderSize)
    return Available >= 5 && (std::memcmp(Data, "OggS", 4) != 0 || Data[4] != 0) ? TPageCheck::NoPage : shortOf();
  if (std::memcmp(Data, "OggS", 4) != 0 || Data[4] != 0)
    return TPageCheck::NoPage;
  const int segments = quint8(Data[26]);
  if (Available < kPageHeaderSize + segments)
    return shortOf();
  qint64 size = kPageHeaderSize + segments;
  for (int i = 0; i < segments; ++i)
    size += quint8(Data[kPageHeaderSize + i]);
  if (Available < size)
    return shortOf();
  if (LittleEndian::ToU32(Data + 22) != OggPages::PageChecksum(Data, size))
    return TPageCheck::NoPage;
  *PageSize = size;
  return TPageCheck::Page;
}

} // namespace

qint64 LeadingID3v2Size(QIODevice &Device)
{
  if (!Device.seek(0))
    return 0;
  const QByteArray h = Device.read(10);
  if (h.size() < 10 || !h.startsWith("ID3"))
    return 0;
  qint64 size = 0;
  for (int i = 6; i < 10; ++i)
    size = size << 7 | (quint8(h[i]) & 0x7F);
  size += 10;
  if (quint8(h[5]) & 0x10)
    size += 10;
  return size > Device.size() ? 0 : size;
}

bool ReadHeaderPackets(QIODevice &Device, qint64 Offset, THeaderPackets &Out, QString *Error)
{
  Out = THeaderPackets();
  TRawPage page;
  if (!ReadPageAt(Device, Offset, page) || !(page.Bytes[5] & 0x02)) {
    SetError(Error, QStringLiteral("No Ogg stream begins at offset %1").arg(Offset));
    return false;
  }
  Out.Serial = page.Serial();
  Out.StreamStart = Offset;
  Out.FirstPageSize = page.Bytes.size();
  Out.FirstPage = page.Bytes;
  TStreamGuard stream(Out.Serial);
  if (!stream.Ready)
    return false;

  QByteArray *targets[3] = {&Out.Identification, &Out.Comment, &Out.Setup};
  int packets = 0;
  qint64 total = 0;
  qint64 position = Offset;
  for (;;) {
    if (page.Serial() == Out.Serial) {
      ogg_page og = page.AsOggPage();
      if (ogg_stream_pagein(&stream.State, &og) != 0) {
        SetError(Error, QStringLiteral("Damaged Ogg page at offset %1").arg(position));
        return false;
      }
      ogg_packet packet;
      int result;
      while ((result = ogg_stream_packetout(&stream.State, &packet)) != 0) {
        if (result < 0 || packets == 3) {
          // A gap in the header pages, or audio sharing the setup header's page: not a file
          // this rewrite can reproduce faithfully.
          SetError(Error, QStringLiteral("Unexpected Ogg header layout at offset %1").arg(position));
          return false;
        }
        *targets[packets++] = QByteArray(reinterpret_cast<const char *>(packet.packet), packet.bytes);
      }
      if (packets >= 1 && !IsHeader(Out.Identification, 1)) {
        SetError(Error, QStringLiteral("Not an Ogg Vorbis stream"));
        return false;
      }
      if (packets == 3) {
        Out.AudioStart = position + page.Bytes.size();
        Out.LastHeaderSequence = page.Sequence();
        Out.HeadersEndStream = page.IsEndOfStream();
        break;
      }
      if (page.IsEndOfStream())
        break;
    } else {
      Out.OtherStreamsAmongHeaders = true;
    }
    total += page.Bytes.size();
    position += page.Bytes.size();
    if (total > MaxHeaderBytes || !ReadPageAt(Device, position, page)) {
      SetError(Error, QStringLiteral("The Vorbis headers end before offset %1").arg(position));
      return false;
    }
  }
  if (packets != 3 || !IsHeader(Out.Identification, 1) || !IsHeader(Out.Comment, 3) || !IsHeader(Out.Setup, 5)) {
    SetError(Error, QStringLiteral("Not an Ogg Vorbis stream"));
    return false;
  }
  return true;
}

qint64 CommentListEnd(const QByteArray &CommentPacket)
{
  const qint64 size = CommentPacket.size();
  qint64 pos = 7;
  auto take32 = [&](quint32 &v) {
    if (size - pos < 4)
      return false;
    v = LittleEndian::ToU32(CommentPacket.constData() + pos);
    pos += 4;
    return true;
  };
  quint32 length = 0;
  if (!take32(length) || qint64(length) > size - pos)
    return -1;
  pos += length;
  quint32 count = 0;
  if (!take32(count))
    return -1;
  for (quint32 i = 0; i < count; ++i) {
    if (!take32(length) || qint64(length) > size - pos)
      return -1;
    pos += length;
  }
  return pos;
}

QByteArray VendorOf(const QByteArray &CommentPacket)
{
  if (CommentPacket.size() < 11)
    return {};
  const quint32 length = LittleEndian::ToU32(CommentPacket.constData() + 7);
  if (qint64(length) > CommentPacket.size() - 11)
    return {};
  return CommentPacket.mid(11, length);
}

QByteArray MakeCommentPacket(const QByteArray &CommentList)
{
  QByteArray packet("\x03vorbis", 7);
  packet += CommentList;
  packet += char(1);
  return packet;
}

bool ReplaceCommentPacket(const QString &FileName, qint64 Offset, const QByteArray &NewCommentPacket, QString *Error,
                          const THeaderPackets *Read)
{
  // With the headers known, the file a save holds open is only read for the copy, at offsets:
  // its size is the one the save opened.
  struct stat look = {};
  const int held = Read ? LumoraFileOps::TExpectedFile::HeldFor(FileName, &look) : -1;
  QFile in;
  const auto openIn = [&] {
    if (in.isOpen() || LumoraFileOps::OpenForReading(in, FileName))
      return true;
    SetError(Error, QStringLiteral("Cannot open %1: %2").arg(FileName, in.errorString()));
    return false;
  };
  if (held < 0 && !openIn())
    return false;
  const qint64 fileSize = held >= 0 ? qint64(look.st_size) : in.size();
  THeaderPackets headers;
  if (Read)
    headers = *Read;
  else if (!ReadHeaderPackets(in, Offset, headers, Error))
    return false;
  if (!DecoderAccepts(NewCommentPacket)) {
    SetError(Error, QStringLiteral("The new comment header is not valid"));
    return false;
  }

  // The new header pages: the identification page stays as it is (it had sequence number 0).
  quint32 newLastSequence = 0;
  const QByteArray *packets[2] = {&NewCommentPacket, &headers.Setup};
  const QByteArray pages =
      OggPages::HeaderPages(packets, 2, quint32(headers.Serial), 1, headers.HeadersEndStream, &newLastSequence);

  // Header pages that take the room and the sequence numbers of the old ones, with no page of
  // another stream among them, leave every other byte of the file as it is: such a change is
  // written where it stands when that is as safe as a replacement (one sector).
  const qint64 headerStart = headers.StreamStart + headers.FirstPageSize;
  if (!headers.OtherStreamsAmongHeaders && newLastSequence == headers.LastHeaderSequence &&
      pages.size() == headers.AudioStart - headerStart) {
    switch (LumoraFileOps::OverwriteAtomically(FileName, fileSize, {{headerStart, pages}}, Error)) {
    case LumoraFileOps::TOverwrite::Done: return true;
    case LumoraFileOps::TOverwrite::Failed: return false;
    case LumoraFileOps::TOverwrite::NotAtomic: break;
    }
  }

  const quint32 shift = newLastSequence - headers.LastHeaderSequence;
  LumoraFileOps::TFileReplacement replacement(FileName);
  if (!replacement.Open(Error))
    return false;
  const QString temporary = replacement.TemporaryName();
  auto fail = [&](const QString &Text) {
    replacement.Cancel();
    SetError(Error, Text);
    return false;
  };
  // Audio pages that keep their numbers keep every byte: the new file is the old one's start, the
  // new header pages and the old one's rest.
  if (held >= 0 && shift == 0 && !headers.OtherStreamsAmongHeaders) {
    QString reason;
    // The first page as the headers were read with it, else from the file.
    using TPiece = LumoraFileOps::TFileReplacement::TPiece;
    const QList<TPiece> pieces =
        headers.FirstPage.size() == headers.FirstPageSize
            ? QList<TPiece>{{QByteArray(), 0, headers.StreamStart},
                            {headers.FirstPage},
                            {pages},
                            {QByteArray(), headers.AudioStart, fileSize}}
            : QList<TPiece>{{QByteArray(), 0, headerStart}, {pages}, {QByteArray(), headers.AudioStart, fileSize}};
    if (!replacement.Write(held, pieces, &reason))
      return fail(QStringLiteral("Cannot write %1: %2").arg(temporary, reason));
    return replacement.Commit(Error);
  }
  if (!openIn())
    return fail(Error ? *Error : QString());
  QFile &out = replacement.File();

  // Everything up to the end of the identification page stays as it is, and so do the pages of
  // other logical streams among the header pages.
  if (!CopyRange(in, out, 0, headerStart))
    return fail(QStringLiteral("Cannot write %1: %2").arg(temporary, LumoraFileOps::FailureOf(out)));
  if (headers.OtherStreamsAmongHeaders) {
    qint64 position = headerStart;
    TRawPage page;
    while (position < headers.AudioStart && ReadPageAt(in, position, page)) {
      if (page.Serial() != headers.Serial && !WriteAll(out, page.Bytes.constData(), page.Bytes.size()))
        return fail(QStringLiteral("Cannot write %1: %2").arg(temporary, LumoraFileOps::FailureOf(out)));
      position += page.Bytes.size();
    }
  }
  if (!WriteAll(out, pages.constData(), pages.size()))
    return fail(QStringLiteral("Cannot write %1: %2").arg(temporary, LumoraFileOps::FailureOf(out)));

  // The audio pages: unchanged, except that the pages of this stream take sequence numbers
  // following the new header pages (and so a new checksum) when their count changed. Bytes that
  // are no page (junk between pages, a trailing tag) are copied as they stand.
  const qint64 size = in.size();
  // Audio pages that keep their numbers keep every byte.
  if (shift == 0) {
    if (!TVXAAudioFileHelper::CopyRange(in, out, headers.AudioStart, size))
      return fail(QStringLiteral("Cannot write %1: %2").arg(temporary, LumoraFileOps::FailureOf(out)));
    in.close();
    return replacement.Commit(Error);
  }
  // The rest is read in large blocks and its pages renumbered where they lie in the block, which is
  // then written whole: a few system calls a megabyte, and no copy of a page of its own.
  const quint32 serial = quint32(headers.Serial);
  bool streamEnded = false;
  QByteArray block;
  qint64 blockUsed = 0; // bytes of block that hold file data
  qint64 next = headers.AudioStart;
  for (;;) {
    // What is left of the block before (an incomplete page) comes first.
    const qint64 wanted = qMin<qint64>(size - next, kRenumberBlock);
    block.resize(qsizetype(blockUsed + wanted));
    if (wanted > 0 && (!in.seek(next) || in.read(block.data() + blockUsed, wanted) != wanted))
      return fail(QStringLiteral("Cannot read %1: %2").arg(FileName, LumoraFileOps::FailureOf(in)));
    blockUsed += wanted;
    next += wanted;
    const bool last = next >= size;
    char *const data = block.data();
    qint64 at = 0;
    while (at < blockUsed) {
      qint64 pageSize = 0;
      const TPageCheck check = CheckPage(data + at, blockUsed - at, last, &pageSize);
      if (check == TPageCheck::Incomplete)
        break;
      if (check == TPageCheck::NoPage) {
        // Bytes that are no page (junk between pages, a trailing tag) stay as they stand, up to
        // the next capture pattern.
        const char *capture = FindCaptureIn(data + at + 1, blockUsed - at - 1);
        if (!capture) {
          // The last three bytes may begin a capture pattern the next block completes.
          at = last ? blockUsed : qMax(at + 1, blockUsed - 3);
          break;
        }
        at = capture - data;
        continue;
      }
      if (LittleEndian::ToU32(data + at + 14) == serial && !streamEnded) {
        LittleEndian::PutU32(data + at + 18, LittleEndian::ToU32(data + at + 18) + shift);
        SetPageChecksum(data + at, pageSize);
        streamEnded = (data[at + 5] & 0x04) != 0;
      }
      at += pageSize;
    }
    if (!WriteAll(out, data, at))
      return fail(QStringLiteral("Cannot write %1: %2").arg(temporary, LumoraFileOps::FailureOf(out)));
    block.remove(0, qsizetype(at));
    blockUsed -= at;
    if (last && blockUsed == 0)
      break;
  }
  in.close();
  return replacement.Commit(Error);
}

} // namespace OggCommentRewriter
