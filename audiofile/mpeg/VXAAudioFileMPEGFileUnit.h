#pragma once

#include "audiofile/base/VXAAbstractFileUnit.h"
#include "audiofile/mpeg/MPEGFrameHeader.h"

// Stream properties of an MPEG audio file from its first frame and its Xing or VBRI header.
class TVXAAudioFileMPEGFile : public TVXAAbstractFile
{
public:
  // AudioStart: the size of a leading ID3v2 tag, 0 when there is none.
  void LoadFromStream(QIODevice &Stream, const QString &FileName, qint64 AudioStart) override;
  bool IsVBR() const override { return VBRData.Found; }
  QString GetFormatName() const override { return QStringLiteral("MPEG"); }

  // 0 Unknown, 1 Xing, 2 FhG, 3 LAME, 4 Blade, 5 GoGo, 6 Shine.
  int EncoderCode() const;
  static const char *EncoderName(int Code);

  qint64 AudioStart = 0;
  // Where the first search block began: behind any silence skipped.
  qint64 SearchStart = 0;
  bool FoundInFirstBlock = false;
  // The bit rate of the audio frames: an "Info" frame in front of a CBR stream may be written at
  // another bit rate than the frames behind it.
  int StreamBitrate = 0;
  TMPEGFrameInfo FrameInfo;
  TMPEGVBRData VBRData;
  // The encoder mark found near the end of the file.
  QByteArray VendorID;

private:
  void Reset();
  int ComputeBitrate() const;
  int ComputeSongLength() const;
  QString EncoderText() const;
};
