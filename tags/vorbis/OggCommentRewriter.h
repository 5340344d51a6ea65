#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

// The Vorbis header packets of an Ogg file and their rewrite, over libogg and libvorbis.
//
// The comment packet may run over any number of pages and share its last page with the setup
// packet. A rewrite therefore never patches a page in place: it reassembles the three header
// packets, paginates the new comment packet together with the old setup packet, and copies the
// audio pages behind them, renumbered when the number of header pages changed.
namespace OggCommentRewriter {

struct THeaderPackets
{
  QByteArray Identification; // 01 "vorbis" ...
  QByteArray Comment;        // 03 "vorbis" ... including its framing bit
  QByteArray Setup;          // 05 "vorbis" ...
  qint32 Serial = 0;
  qint64 StreamStart = 0;   // file position of the first page
  qint64 FirstPageSize = 0; // bytes of the first page (the identification page)
  QByteArray FirstPage;     // that page as it stands in the file
  qint64 AudioStart = 0;    // file position right after the page that ends the setup packet
  quint32 LastHeaderSequence = 0;
  bool HeadersEndStream = false;         // the setup header's page closes the stream (no audio)
  bool OtherStreamsAmongHeaders = false; // pages of other logical streams lie among the header pages
};

// Size of a leading ID3v2 tag (header, body and footer), 0 when there is none or it does not fit
// the device.
qint64 LeadingID3v2Size(QIODevice &Device);

// Reads the three header packets of the Vorbis stream whose first page lies at Offset. Every read
// is bounded by the device's size and by MaxHeaderBytes for the packets together. Gives false,
// with a reason in Error, when the stream is not Ogg Vorbis or its headers are damaged.
bool ReadHeaderPackets(QIODevice &Device, qint64 Offset, THeaderPackets &Out, QString *Error = nullptr);

// The byte length of the comment list inside a comment packet (from the vendor length to the end
// of the last comment), -1 when the list does not fit the packet.
qint64 CommentListEnd(const QByteArray &CommentPacket);

// The vendor string of a comment packet, empty when the packet is damaged.
QByteArray VendorOf(const QByteArray &CommentPacket);

// A comment packet: 03 "vorbis", the comment list bytes as given and the framing bit.
QByteArray MakeCommentPacket(const QByteArray &CommentList);

// Writes FileName anew with NewCommentPacket in place of its comment packet: into a replacement
// beside it, renamed over the file in one step once complete, or where it stands when only the
// bytes of one sector change. The bytes in front of Offset (a leading ID3v2 tag) and the first
// page are copied unchanged; the modification time is kept. The file is never left damaged: on any
// failure it is untouched and the temporary file removed. Read, when given, holds the headers the
// caller read from the file at Offset, which are then not read again.
bool ReplaceCommentPacket(const QString &FileName, qint64 Offset, const QByteArray &NewCommentPacket,
                          QString *Error = nullptr, const THeaderPackets *Read = nullptr);

constexpr qint64 MaxHeaderBytes = 64 * 1024 * 1024;

} // namespace OggCommentRewriter
