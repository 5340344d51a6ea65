#pragma once

#include "audiofile/base/VXAAbstractFileUnit.h"

// Stream properties of a Monkey's Audio file from its "MAC " header, in the layout before
// version 3.98 and in the descriptor layout after it.
class TVXAAudioFileMonkeyFile : public TVXAAbstractFile
{
public:
  void LoadFromStream(QIODevice &Stream, const QString &FileName, qint64 Offset) override;
  bool IsVBR() const override { return true; }
  QString GetFormatName() const override { return QStringLiteral("APE"); }
  void CalculateBitrate(qint64 ID3v2Size, qint64 APETagSize, qint64 ID3v1Size);
  void Reset();

  static QString CompressionName(int Level);

  int Version = 0;
  QString VersionText;
  int ChannelCount = 0;
  int SampleRate = 0;
  int Bits = 0;
  qint64 TotalSamples = 0;
  double Duration = 0;
  int CompressionLevel = 0;
  QString Compression;
  qint64 FileSize = 0;

private:
  bool ReadHeader(QIODevice &Stream, qint64 Offset);
};

// Stands in for any file no other reader recognised.
class TVXAAudioFileUnknownFile : public TVXAAbstractFile
{
public:
  void LoadFromStream(QIODevice &Stream, const QString &FileName, qint64 Offset) override;
  bool IsVBR() const override { return false; }
  QString GetFormatName() const override { return QStringLiteral("DB"); }
};
