#pragma once

#include "audiofile/mpeg/MPEGFrameHeader.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>

// One MPEG audio frame as the MP3 tools see it while walking a stream.
struct TMPEGFrame
{
  bool Valid = false;
  quint8 VersionID = 1; // 0 MPEG 2.5, 1 reserved, 2 MPEG 2, 3 MPEG 1
  quint8 LayerID = 0;   // 1 Layer III, 2 Layer II, 3 Layer I
  bool Protected = false;
  quint16 Bitrate = 0; // kbit/s
  qint32 SampleRate = 0;
  bool Padding = false;
  bool Private = false;
  bool JointStereo = false;
  bool ModeExtensionIs1 = false;
  bool Copyright = false;
  bool Original = false;
  quint8 Emphasis = 0;
  qint64 FilePosition = 0;
  qint32 SamplesPerFrame = 0;
  double FrameLength = 0;
  double FrameDuration = 0; // milliseconds

  bool XingFound = false;
  bool XingHasFrames = false;
  bool XingHasBytes = false;
  bool XingHasTOC = false;
  bool XingHasQuality = false;
  bool XingMisplaced = false;
  qint32 XingFrames = 0;
  qint32 XingBytes = 0;
  quint8 XingTOC[100] = {};
  qint32 XingQuality = 0;
  qint64 XingEnd = 0;
  qint32 SideInfoSize = 0;

  bool LAMEFound = false;
  QString LAMEVersion;
  QString LAMERevision;
  QString LAMEVBRMethod;
  qint32 LAMELowpass = 0;
  bool LAMENsPsyTune = false;
  bool LAMENsSafeJoint = false;
  bool LAMENoGapContinued = false;
  bool LAMENoGapContinuation = false;
  qint32 LAMEATHType = 0;
  qint32 LAMEMinBitrate = 0;
  qint32 LAMEEncoderDelay = 0;
  qint32 LAMEPaddedSamples = 0;
  qint32 LAMENoiseShaping = 0;
  QString LAMEStereoMode;
  bool LAMEUnwise = false;
  QString LAMEInputFrequency;
  QString LAMEGain;
  QString LAMESurround;
  qint32 LAMEPreset = 0;
  qint32 LAMEMusicLength = 0;
  bool LAMEIsABR = false;

  bool AllZero = false;
  quint8 IsMPEG1Bit = 0;
  quint8 ChannelMode = 0; // 0 stereo, 1 joint stereo, 2 dual channel, 3 mono
  quint8 Header[4] = {};

  bool VBRIFound = false;
  quint16 VBRIVersion = 0;
  quint16 VBRIDelay = 0;
  quint16 VBRIQuality = 0;
  qint32 VBRIBytes = 0;
  qint32 VBRIFrames = 0;
  quint16 VBRITOCEntries = 0;
  quint16 VBRIScale = 0;
  quint16 VBRIEntrySize = 0;
  quint16 VBRIFramesPerEntry = 0;
  qint32 VBRITOCSize = 0;

  // Reads the 4 header bytes at the stream's position and leaves the stream behind them.
  void ReadMPEGFrameHeader(QIODevice &Stream);
  // Reads the VBRI header of this frame; the stream position is restored.
  void ReadVBRIHeader(QIODevice &Stream);
  // Leaves the stream behind the Xing fields when found, else at the header's end.
  void ReadXingHeader(QIODevice &Stream);
  // Reads at the stream's position; restores it when no LAME tag is there.
  void ReadLAMETag(QIODevice &Stream);

  void WriteLAMETagXML(QStringList &Lines) const;
  void WriteXingTagXML(QStringList &Lines) const;
  void WriteVBRITagXML(QStringList &Lines) const;
};

// First-frame analysis of an MPEG audio stream for the MP3 tools: searches block after block and
// keeps the absolute position of the first frame.
class TMPEGInfoClass
{
public:
  // Returns the absolute position of the first frame (AudioStart when none was found).
  qint64 Load(QIODevice &Stream, qint64 AudioStart, bool HasID3v1);

  int Bitrate() const;
  double Duration() const;
  qint64 TotalFrames() const;
  int FrameSize() const { return FrameInfo.Size; }
  bool VBRFound() const { return VBRData.Found; }
  qint64 FirstFramePosition() const { return FFirstFrame; }
  int EmphasisID() const { return FrameInfo.EmphasisID; }
  QString ChannelModeName() const;
  QString LayerName() const;
  QString VersionName() const;
  int EncoderCode() const;
  QString EncoderText() const;

  // The splitter's quick header test; keeps the bit rate and frame size it could work out.
  bool CheckHeader(const quint8 *Bytes);

  TMPEGFrameInfo FrameInfo;
  TMPEGVBRData VBRData;
  qint64 AudioStart = 0;
  qint64 FileSize = 0;
  qint32 LastBitrate = 0; // bit/s, of the last header CheckHeader accepted
  qint32 LastFrameSize = 0;
  QByteArray VendorID;

private:
  void Reset();
  qint64 FFirstFrame = 0;
};
