#pragma once

#include "audiofile/mp3tools/MPEGInfoClassUnit.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// One progress message of the splitter.
struct TSplitterEventRecord
{
  int Current = 0;
  int Total = 0;
  QString Text;
};

// Cuts an MP3 file that carries a subtrack list in its tags into one file per subtrack, at the
// frame boundaries nearest to the subtrack ends, gives VBR pieces a new Xing header and tags every
// piece from its subtrack and the source file.
class TMPEGSplitter
{
public:
  using TProgressCallback = std::function<void(const TSplitterEventRecord &Event)>;

  explicit TMPEGSplitter(const QString &DestinationFolder);
  void SetProgressCallback(TProgressCallback Callback) { FCallback = std::move(Callback); }

  void Split(const QString &FileName);

  bool Failed = false;
  QString Message;
  QStringList Log;
  QStringList WrittenFiles;
  bool VBR = false;

private:
  void Fail(const QString &Text);
  void Progress(int Current, int Total, const QString &Text);
  void LocateAndExtract(const QString &FileName);
  int WalkFrames(QIODevice &Stream, int SongLength, QList<qint64> &Splits, QList<int> &Missing);
  void ExtractPieces(const QString &FileName, const QList<qint64> &Splits, bool TracksMissing,
                     QString &PostProcessFile);
  void ApplyTags(const QString &SourceFile);

  QString FSource;
  QString FDestination;
  TProgressCallback FCallback;
  TMPEGInfoClass FInfo;
  QList<int> FTrackEnds;
  QList<int> FTrackLengths;
  // The subtrack each track of the current run stands for.
  QList<int> FTrackSubtracks;
  QList<int> FWrittenSubtracks;
  int FTrackCount = 0;
  int FSkipped = 0;
  int FSyncErrors = 0;
  int FBase = 0;
  bool FPostProcessing = false;
  qint64 FAudioStart = 0;
  qint64 FAudioEnd = 0;
};
