#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

// Big-endian stream routines and the atom-name tables of MP4 files. Atom names are four bytes
// taken one to one into characters ("\xA9nam" is "©nam").
class TM4AHelper
{
public:
  TM4AHelper() = delete;

  // Count bytes (1 to 8), most significant first; missing bytes read as zero.
  static quint64 ReadBigEndian(QIODevice &Stream, int Count);
  static double ReadFixed16_16(QIODevice &Stream);
  static QString ReadString(QIODevice &Stream, int Count);
  static void WriteString(QIODevice &Stream, const QString &Text);
  static void WriteAtomHeader(QIODevice &Stream, const QString &Name, quint32 Size);
  static void WriteInt32BE(QIODevice &Stream, quint32 Value);
  static void WriteInt16BE(QIODevice &Stream, quint16 Value);
  static void WriteByte(QIODevice &Stream, quint8 Value);
  static quint32 SwapBytes32(quint32 Value);

  static QString GetAtomDescription(const QString &Name);
  static bool IsContainerAtom(const QString &Name);
  static bool IsKnownAtom(const QString &Name);
  static bool IsTextAtom(const QString &Name);
  static bool IsInt16Atom(const QString &Name);
  static bool IsTrackNumberAtom(const QString &Name);
  static bool IsBooleanAtom(const QString &Name);
  static bool IsPictureAtom(const QString &Name);
  // Every text atom is written as UTF-8 text (class 1), so that every reader takes it as text.
  static int GetTextDataClass(const QString &Name);
  static int GetInt16DataClass(const QString &Name);

  // The four name bytes of a text (characters up to U+00FF), padded with zero bytes.
  static QByteArray NameBytes(const QString &Name);
};
