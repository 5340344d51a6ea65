#pragma once

#include "audiofile/base/VXAAbstractFileUnit.h"

// Stream properties of a Musepack file from its 32-byte stream header.
class TVXAAudioFileMPCFile : public TVXAAbstractFile
{
public:
  void LoadFromStream(QIODevice &Stream, const QString &FileName, qint64 AudioStart) override;
  bool IsVBR() const override { return true; }
  QString GetFormatName() const override { return QStringLiteral("MPC"); }
  // Works out a bitrate the header did not give from the audio bytes between the tags.
  void UpdateBitrate(qint64 ID3v2Size, qint64 APEv2Size, qint64 ID3v1Size);

  static QString EncoderVersionText(quint8 Version);

  int StreamVersion = 0;
  quint8 Profile = 0;
  quint32 FrameCount = 0;
  QString EncoderVersion;
  qint64 FileSize = 0;
  qint64 AudioStart = 0;
};
