#pragma once

#include "audiofile/base/VXAAbstractFileUnit.h"

class TVXAWavTag;

// Stream properties of a RIFF WAVE file, where its INFO list lies, and the rewrite of the file
// with a new INFO list.
class TVXAWAVFile : public TVXAAbstractFile
{
public:
  struct TFormatBlock
  {
    quint16 FormatTag = 0;
    quint16 Channels = 0;
    quint32 SampleRate = 0;
    quint32 AvgBytesPerSec = 0;
    quint16 BlockAlign = 0;
    quint16 BitsPerSample = 0;
  };

  void LoadFromStream(QIODevice &Stream, const QString &FileName, qint64 Offset) override;
  bool IsVBR() const override { return false; }
  QString GetFormatName() const override { return QStringLiteral("WAV"); }

  // Rewrites the file with the tag's fields as its INFO list, and ID3v2 (when given) as the content
  // of an ID3 chunk the file holds. Raises EVXAAudioFile when the file is no RIFF WAVE file or
  // cannot be replaced; the original is then left as it was.
  static void RewriteWithInfo(const QString &FileName, TVXAWavTag &Tag, const QByteArray &ID3v2 = QByteArray());
  // Where the RIFF chunk's body ends: its size field when that holds the format and audio chunks
  // and fits the file, else the end of the file.
  static qint64 RIFFBodyEnd(QIODevice &Stream);
  static QString FormatTagName(quint16 FormatTag);

  TFormatBlock FormatBlock;
  quint32 RIFFSize = 0;
  bool IsWave = false;
  qint64 InfoPosition = 0;
  qint32 InfoSize = 0;
};
