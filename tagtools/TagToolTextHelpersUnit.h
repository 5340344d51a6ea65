#pragma once

#include <QString>

// Text helpers the tag tools share.

// "mm:ss" with the minutes not wrapped (3725 gives "62:05"), or "hh:mm:ss".
QString SecondsToTimeString(int Seconds, bool WithHours);

// The escape of text that the templates write into attribute values by formatting, and its undo
// after the XML parser has decoded the attribute. "&" is escaped after "<" and ">", so a "<" is
// stored as "&amp;lt;"; stored templates depend on exactly this pairing.
QString EscapeXMLAttribute(const QString &Text);
QString UnescapeXMLAttribute(const QString &Text);
