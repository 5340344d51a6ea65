#pragma once

#include "audiofile/mp3tools/MPEGInfoClassUnit.h"
#include "core/types/IntegerListUnit.h"

#include <QList>
#include <QString>
#include <QStringList>

// Frames at one bit rate.
struct TNumberItem
{
  qint32 Number = 0; // kbit/s
  qint32 Count = 0;
};

// The bit rate distribution of one file, smallest bit rate first.
struct TBitrateItem
{
  QList<TNumberItem> Items;
};

// Examines one MP3 file: where its audio starts, junk in front of it, every frame header to the
// end of the audio, the bit rate distribution and the VBR header. Writes an XML document with
// the root "Analysis" and grades the file.
class TMPEGCheckerObject
{
public:
  TMPEGCheckerObject();

  // With a null Distribution only the sync-error walk and the "MPEGHeader" section are written and
  // no grade is given. Raises EVXAAudioFile when the file cannot be opened.
  void Analyze(const QString &FileName, TBitrateItem *Distribution, QString &Quality, bool BadAPIC);
  QString GetXML() const;
  // Rewrites the file without the data between its ID3v2 tag and its first frame. Raises
  // EVXAAudioFile when that fails; the file is then left as it was.
  void RemoveLeadingBytes(const QString &FileName, bool CreateBackup);

  int NumberOfSyncs() const { return FNumberOfSyncs; }
  qint64 AudioSize() const { return FAudioSize; }
  bool CompleteFile() const { return FCompleteFile; }
  // 1 good, 2 medium, 3 poor, 4 bad; 0 without a grade.
  int QualityCode() const { return FQualityCode; }
  // The "MPEGA" texts of the four grades.
  static QString QualityText(int Code);

  bool BadVBRHeader = false;
  bool BadVBR = false;
  bool NullFile = false;
  bool BrokenXing = false;
  bool BadLeadingData = false;
  bool RIFFWrapped = false;
  bool DamagedAPEv2 = false;
  bool VBR = false;
  bool WithDetails = false;
  QString VersionName;
  qint64 FileSize = 0;
  qint64 AudioStart = 0;
  qint64 AudioEnd = 0;
  qint64 LeadingBytes = 0;
  qint32 Score = 0;
  qint32 SyncErrors = 0;
  qint32 CalculatedBitrate = 0;
  qint64 XingEnd = 0;
  qint32 SideInfoSize = 0;
  // The first frame as the walk read it (its Xing, VBRI and LAME headers).
  TMPEGFrame FirstFrame;
  TMPEGInfoClass Info;
  // Where every audio frame of the walk begins (not a frame that carries a Xing header).
  QList<qint64> FramePositions;

private:
  void StartXML();
  void WalkFrames(QIODevice &Stream, int SongLength);
  void WriteDistribution(TBitrateItem *Distribution);

  QStringList FLines;
  TIntegerList FBitrates;
  int FNumberOfSyncs = 0;
  qint64 FAudioSize = 0;
  qint64 FFirstFramePosition = 0;
  bool FCompleteFile = false;
  int FQualityCode = 0;
};
