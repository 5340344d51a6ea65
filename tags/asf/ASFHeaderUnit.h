#pragma once

#include <QByteArray>
#include <QIODevice>

#include <functional>

// The header object of an ASF file holds everything a reader of its stream details and its
// attributes needs; it is read from the file in one piece and walked in memory.
namespace ASFHeader {

// The ASF object GUIDs as they are stored (16 bytes each).
extern const char kHeader[];
extern const char kFileProperties[];
extern const char kStreamProperties[];
extern const char kContentDescription[];
extern const char kExtendedContentDescription[];
extern const char kHeaderExtension[];
extern const char kMetadata[];
extern const char kMetadataLibrary[];

bool IsGUID(const QByteArray &Bytes, qint64 At, const char *GUID);

// The header object from the start of the stream, as long as its size says (never more than the
// stream holds); empty when the stream does not begin with one.
QByteArray Read(QIODevice &Stream);

// Visit(At, Size) for each top-level object of the header, in order: At is the offset of its GUID,
// Size its whole length. Gives false when the header ends before the objects it counts, or an
// object is shorter than its own head or reaches past the header; the objects before it were visited.
bool Walk(const QByteArray &Header, const std::function<void(qint64 At, qint64 Size)> &Visit);

} // namespace ASFHeader
