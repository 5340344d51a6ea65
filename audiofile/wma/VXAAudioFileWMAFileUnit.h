#pragma once

#include "audiofile/base/VXAAbstractFileUnit.h"
#include "tags/asf/DurvanelManagedUnit.h"

#include <QByteArray>

#include <functional>

// The stream details of an ASF file's header objects.
class TASFPropertyReader
{
public:
  void ReadHeader(QIODevice &Stream);
  // The same from the header object read whole (ASFHeader::Read); each object also goes to Also.
  // Gives ASFHeader::Walk's answer.
  bool ReadHeader(const QByteArray &Header, const std::function<void(qint64 At, qint64 Size)> &Also = {});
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
  // The attributes count for the file's stream details only when it holds an audio stream.
  bool HasAttributes() const { return AudioStream && Attributes.HasAttributes(); }

  // Every attribute of the header, read in the same pass as the stream details.
  TDurvanelManaged Attributes;
  bool AudioStream = false;

private:
  bool FVBR = false;
};
