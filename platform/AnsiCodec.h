#pragma once

#include <QByteArray>
#include <QString>

// The 8-bit "ANSI" edge of the program: Windows-1252. Text is QString inside; where a file format
// or a stored value holds 8-bit text it is converted here, with "?" for what the code page cannot
// hold. Bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D, unassigned in the code page, map to the C1 controls
// of the same value so that every byte survives a round trip.
namespace AnsiCodec {

QString ToUnicode(const QByteArray &Bytes);
QString ToUnicode(const char *Data, qsizetype Size);
QByteArray FromUnicode(const QString &Text);
// True when every character of Text has a byte in the code page.
bool Fits(const QString &Text);
// The byte of one character, or -1 when the code page has none.
int ByteOf(char16_t Ch);

} // namespace AnsiCodec
