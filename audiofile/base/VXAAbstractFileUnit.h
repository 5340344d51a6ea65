#pragma once

#include <QDateTime>
#include <QIODevice>
#include <QString>

// The base of every audio-format reader: the stream properties all formats share.
class TVXAAbstractFile
{
public:
  virtual ~TVXAAbstractFile() = default;

  // Stores FileName and its date; descendants call it first, then read the stream. Offset is where
  // the audio data begins as the facade found it.
  virtual void LoadFromStream(QIODevice &Stream, const QString &FileName, qint64 Offset);
  virtual bool IsVBR() const = 0;
  virtual QString GetFormatName() const = 0;
  // The "FileData" element of the reports and information pages.
  QString GetFileDataXML() const;

  // "%f MB" or "%f GB" with two decimals.
  static QString SizeText(qint64 Size);
  // "mm:ss", minutes not wrapped into hours.
  static QString DurationText(int SongLength);
  // Local modification time as a packed DOS date-time, -1 when the file is not found.
  static qint32 FileDateOf(const QString &FileName);
  static qint32 DosDateTimeOf(const QDateTime &Moment);
  // The same for seconds since the epoch, converted by the C library, which reads the time zone
  // once per process (QDateTime looks at it again at every conversion).
  static qint32 DosDateTimeOfSeconds(qint64 Seconds);
  // Now, by the same conversion: the local wall clock as date() and time(), the zone's offset from UTC.
  static QDateTime CurrentLocalTime();

  QString FileName;
  QString Format;
  QString Encoder;
  bool Valid = false;
  int Bitrate = 0;
  int SongLength = 0;
  int Frequency = 0;
  qint64 Size = 0;
  quint8 Channels = 0;
  int BitsPerSample = 0;
  qint32 FileAge = -1;
};
