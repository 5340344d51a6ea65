#pragma once

#include "tags/VXAAudioFileAbstractTagTypesUnit.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <array>
#include <stdexcept>

// The exception of the tag library and the audio-file facade.
class EVXAAudioFile : public std::runtime_error
{
public:
  explicit EVXAAudioFile(const QString &Message) : std::runtime_error(Message.toStdString()), FMessage(Message) {}
  QString Message() const { return FMessage; }

private:
  QString FMessage;
};

// The joining word and the featured artists; stored in tags as Prefix + "|" + Artists.
struct TVXAFeaturedArtistRecord
{
  QString Prefix;
  QString Artists;
  bool operator==(const TVXAFeaturedArtistRecord &) const = default;
};

// Track or disc number and count; -1 for a part not given.
struct TTagNumberPair
{
  int Number = -1;
  int Count = -1;
  bool operator==(const TTagNumberPair &) const = default;
};

// Stateless helpers shared by every tag format. Stream reads never go past the stream's end:
// what is missing reads as zero bytes (or ends a terminated text).
class TVXAAudioFileHelper
{
public:
  TVXAAudioFileHelper() = delete;

  // Numbers on streams and in byte groups (most significant byte first).
  static quint32 ReadBigEndianInt(QIODevice &Stream);
  static quint32 ReadBigEndianInt24(QIODevice &Stream);
  static quint32 ReadBigEndianIntAndId(QIODevice &Stream, QString &Id);
  static quint32 ReadSyncSafeIntAndId(QIODevice &Stream, QString &Id);
  static quint32 BigEndianToInt(const uchar *B);
  // Bit 7 of the bytes is not masked.
  static quint32 SyncSafeToInt(const uchar *B);
  static void WriteBigEndianInt(QIODevice &Stream, quint32 Value);
  static void WriteSyncSafeInt(QIODevice &Stream, quint32 Value);
  static std::array<bool, 8> ByteToBits(quint8 Byte);

  // Up to Count bytes, never more than the stream still holds.
  static QByteArray ReadBytes(QIODevice &Stream, qint64 Count);
  static qint64 Remaining(const QIODevice &Stream);
  // Copies the bytes From..To of In to the end of Out in 1 MiB pieces; false when a read or a
  // write falls short.
  static bool CopyRange(QIODevice &In, QIODevice &Out, qint64 From, qint64 To);

  // Texts on streams. 8-bit texts are ISO-8859-1 bytes.
  static QString ReadText(QIODevice &Stream, qint64 Count);
  static QString ReadTerminatedText(QIODevice &Stream);
  static QString ReadWideText(QIODevice &Stream, qint64 Count);
  static QString ReadTerminatedWideText(QIODevice &Stream);
  static bool IsEmptyWideText(QIODevice &Stream);
  static void WriteTerminator(QIODevice &Stream);
  static int TerminatedTextSize(const QString &Text);

  // UTF-8 <-> Unicode; invalid input is replaced by U+FFFD, surrogate pairs are one 4-byte form.
  static QString UTF8ToWide(const QByteArray &Utf8);
  static QByteArray WideToUTF8(const QString &Text);

  static QString FormatPaddedNumber(qint64 Value, int Width);
  static QString FormatTextLength(const QString &Text, int Width);
  static TTagNumberPair SplitNumberPair(const QString &Text);
  static QString NumberPairToText(const TTagNumberPair &Pair);
  static QString NormalizeBPM(const QString &Text);
  static int RatingToByte(int Stars);
  static QString RatingTextToByteText(const QString &Text);
  static QString ZeroSeparatedToLines(const QString &Text);
  // A text inside a CDATA section of a report page (see the source for the escaping).
  static QString ToXMLCData(const QString &Text);
  static QString ToSafeFileName(const QString &FileName);
  static TVXAFeaturedArtistRecord SplitFeaturedArtist(const QString &Text);
  static QString JoinFeaturedArtist(const TVXAFeaturedArtistRecord &Rec);

  // Dates.
  static TTagDateTime TextToDate(const QString &Text);
  static bool DateIsEmpty(const TTagDateTime &D);
  static bool DateHasMonthOrDay(const TTagDateTime &D);
  static bool DateHasTime(const TTagDateTime &D);
  static QString DateToText(const TTagDateTime &D, bool WithTime);
  static QString DateToISOText(const TTagDateTime &D);
  static TTagDateTime GetCurrentDateTime();

  // Files and saving.
  static qint64 GetFileSize(const QString &FileName);
  static bool PrepareFileForWrite(const QString &FileName, bool &WasReadOnly, bool &WasHidden);
  static void RestoreFileAttributes(const QString &FileName, bool Hidden);
  // 1 (OK) when enough space is free, else the answer of the user: 2 Cancel, 3 Abort, 4 Retry.
  static int CheckFreeDiskSpace(const QString &FileName, qint64 RequiredBytes);
  static QString GetTempFolder();
  static bool IsOwnTXXXDescription(const QString &Description);

  // The decimal number of a text, Default when it holds none.
  static int StrToIntDef(const QString &Text, int Default);
  // Trims spaces and control characters at both ends.
  static QString TrimText(const QString &Text);
};
