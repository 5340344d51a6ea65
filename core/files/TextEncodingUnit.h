#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Texts encoded for other readers: XML and HTML, UTF-8, URLs and JavaScript string literals.
class TTextEncoding
{
public:
  TTextEncoding() = delete;

  static QString XMLEncode(const QString &Text, bool DoubleBackslashes = false, bool DecodeUTF8First = false);
  static QString XMLEncodeMultiline(const QString &Text);
  static QString XMLEncodeKeepSpaces(const QString &Text);
  static QString EscapeXMLText(const QString &Text) { return XMLEncodeKeepSpaces(Text); }
  // HalveBackslashes undoes the doubling that XMLEncode did when asked to.
  static QString XMLDecode(const QString &Text, bool HalveBackslashes = false);
  static QString GetXMLHeader(const QString &CharSet = QStringLiteral("ISO-8859-1"));
  // Invalid bytes become U+FFFD; four-byte sequences are decoded.
  static QString UTF8Decode(const QByteArray &Bytes);
  // Percent-encodes the UTF-8 bytes of the text.
  static QString URLEncode(const QString &Text, bool FormEncoding);
  static void SaveListAsHTML(QStringList &List, const QString &FileName);
  static void StripFormatTags(QStringList &List);
  // A single-quoted JavaScript string literal; never use it for SQL, which takes bound values.
  static QString QuoteText(const QString &Text);
  // The argument of a stored page link ("JavaScript: window.external.ShowArtist(%s);").
  static QString QuoteJavaScriptString(const QString &Text) { return QuoteText(Text); }
};
