#include "tags/vorbis/OggPages.h"

#include <QByteArray>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <ogg/ogg.h>

namespace OggPagesTest_cpp {

namespace {

QByteArray RandomBytes(qsizetype Size, quint32 Seed)
{
  QRandomGenerator random(Seed);
  QByteArray bytes(Size, Qt::Uninitialized);
  for (char &c : bytes)
    c = char(random.bounded(256));
  return bytes;
}

// libogg's pages of the packets of a stream past its first page, as the rewrite made them before.
QByteArray LiboggPages(const QList<QByteArray> &Packets, int Serial, bool EndsStream, quint32 *LastSequence)
{
  ogg_stream_state stream;
  ogg_stream_init(&stream, Serial);
  stream.b_o_s = 1;
  stream.pageno = 1;
  stream.packetno = 1;
  for (qsizetype i = 0; i < Packets.size(); ++i) {
    ogg_packet packet{};
    packet.packet = reinterpret_cast<unsigned char *>(const_cast<char *>(Packets[i].constData()));
    packet.bytes = long(Packets[i].size());
    packet.packetno = 1 + i;
    packet.e_o_s = EndsStream && i + 1 == Packets.size() ? 1 : 0;
    ogg_stream_packetin(&stream, &packet);
  }
  QByteArray pages;
  ogg_page page;
  while (ogg_stream_flush(&stream, &page) != 0) {
    pages.append(reinterpret_cast<const char *>(page.header), page.header_len);
    pages.append(reinterpret_cast<const char *>(page.body), page.body_len);
    *LastSequence = quint32(ogg_page_pageno(&page));
  }
  ogg_stream_clear(&stream);
  return pages;
}

} // namespace

// The checksum of pages short and long, of every length around the 16-byte blocks the fast path
// takes, against libogg's own.
TEST(OggPages, ChecksumIsLiboggsForEveryLength)
{
  const QByteArray bytes = RandomBytes(70000, 7);
  QList<qsizetype> sizes;
  for (qsizetype size = 0; size <= 200; ++size)
    sizes << size;
  sizes << 4095 << 4096 << 4097 << 65307 << 70000;
  for (const qsizetype size : sizes) {
    QByteArray page = bytes.left(size);
    if (size < 27)
      continue;
    page[26] = 0;
    ogg_page og{};
    og.header = reinterpret_cast<unsigned char *>(page.data());
    og.header_len = 27;
    og.body = og.header + 27;
    og.body_len = long(size - 27);
    // The field's own bytes count as zero, whatever they hold.
    const quint32 ours = OggPages::PageChecksum(page.constData(), page.size());
    ogg_page_checksum_set(&og);
    const auto *field = reinterpret_cast<const uchar *>(page.constData() + 22);
    const quint32 theirs =
        quint32(field[0]) | quint32(field[1]) << 8 | quint32(field[2]) << 16 | quint32(field[3]) << 24;
    EXPECT_EQ(ours, theirs) << size;
    EXPECT_EQ(OggPages::PageChecksum(page.constData(), page.size()), theirs) << size << " (field set)";
  }
}

// The header pages are libogg's byte for byte: packets that end on a segment's edge (a lacing
// value of 0 left for the next page), a packet over many pages, a page shared by both packets,
// empty packets, and the stream's end on the last page.
TEST(OggPages, HeaderPagesAreLiboggsByteForByte)
{
  struct TCase
  {
    qsizetype Comment;
    qsizetype Setup;
    bool EndsStream;
  };
  const TCase cases[] = {
      {100, 3000, false},        {255, 255, false},       {255 * 255, 10, false}, {255 * 254, 255, false},
      {255 * 255 - 1, 1, false}, {58434, 4000, false},    {200000, 70000, true},  {0, 0, false},
      {1, 255 * 256, true},      {255 * 510, 510, false},
  };
  for (const TCase &c : cases) {
    const QByteArray comment = RandomBytes(c.Comment, quint32(c.Comment));
    const QByteArray setup = RandomBytes(c.Setup, quint32(c.Setup) + 1);
    quint32 theirLast = 0;
    const QByteArray theirs = LiboggPages({comment, setup}, 0x1234abcd, c.EndsStream, &theirLast);
    quint32 ourLast = 0;
    const QByteArray *packets[2] = {&comment, &setup};
    const QByteArray ours = OggPages::HeaderPages(packets, 2, 0x1234abcd, 1, c.EndsStream, &ourLast);
    EXPECT_EQ(ourLast, theirLast) << c.Comment << "+" << c.Setup;
    EXPECT_EQ(ours.size(), theirs.size()) << c.Comment << "+" << c.Setup;
    EXPECT_TRUE(ours == theirs) << c.Comment << "+" << c.Setup;
  }
}

} // namespace OggPagesTest_cpp
