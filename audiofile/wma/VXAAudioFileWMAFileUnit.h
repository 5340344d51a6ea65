#pragma once

#include "audiofile/VXAAbstractFileUnit.h"
#include "tags/asf/DurvanelManagedUnit.h"

#include <QByteArray>

// The stream details of an ASF file's header objects.
class TASFPropertyReader
{
public:
  void ReadHeader(QIODevice &Stream);
  int GetBitrateKbps() const { return Bitrate / 1000; }
  // The usual GUID text, without braces, of 16 bytes as they are stored.
  static QString GUIDText(const QByteArray &Bytes);

  bool CodecListFlag = false;
  qint32 Bitrate = 0; // bits per second
  QString StreamType;
  quint8 CodecKind = 2; // 0 video, 1 audio, 2 other
  QString CodecName;
  QString CodecDescription;
  qint32 SampleRate = 0;
  quint8 Channels = 0;
  qint64 FileSize = 0;
  qint32 Duration = 0; // seconds
  bool Valid = false;

private:
  void ReadFileProperties(QIODevice &Stream);
  void ReadStreamProperties(QIODevice &Stream);
  void ReadCodecList(QIODevice &Stream);
  void ParseCodecDescription();
};

class TVXAAudioFileWMAFile : public TVXAAbstractFile
{
public:
  void LoadFromStream(QIODevice &Stream, const QString &FileName, qint64 Offset) override;
  bool IsVBR() const override { return FVBR; }
  QString GetFormatName() const override { return QStringLiteral("WMA"); }
  bool HasAttributes() const { return Attributes.HasAttributes(); }

  TDurvanelManaged Attributes;
  bool AudioStream = false;

private:
  bool FVBR = false;
};
