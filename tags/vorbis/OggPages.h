#pragma once

#include <QByteArray>

// Ogg pages as libogg makes and checks them, without its per-byte work: the page checksum (CRC-32,
// polynomial 0x04C11DB7, no reflection, no final xor) over whole 16-byte blocks where the
// processor multiplies carry-less, and the pages of a stream's header packets.
namespace OggPages {

// The checksum of the page of Size bytes at Data, its own checksum field (bytes 22-25) counted as
// zero, as libogg's ogg_page_checksum_set computes it.
quint32 PageChecksum(const char *Data, qint64 Size);

// The pages of the packets that follow a stream's first page (the comment and setup headers), as
// libogg's ogg_stream_flush lays them out for a stream past its first page: up to 255 lacing values
// a page, granule position 0 on a page where a packet ends and -1 on one where none does, numbered
// from FirstSequence, the last page flagged as the stream's end when EndsStream. LastSequence
// receives the number of the last page.
QByteArray HeaderPages(const QByteArray *const *Packets, int Count, quint32 Serial, quint32 FirstSequence,
                       bool EndsStream, quint32 *LastSequence);

} // namespace OggPages
