#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class TCddb;
class TDataEnterFrame;
class TSubtrackManager;
struct TSubtrack;
class TToolFileList;

// The grid's other sources of rows: an information plug-in's result, the table of contents of an
// audio CD, the subtracks of one long file, cue sheets (both ways) and text files of file names,
// with the lengths of the rows a file is split into. The frame owns them and keeps the rows.
class TDataEnterFrameLoaders
{
public:
  explicit TDataEnterFrameLoaders(TDataEnterFrame &Frame);
  ~TDataEnterFrameLoaders();
  TDataEnterFrameLoaders(const TDataEnterFrameLoaders &) = delete;
  TDataEnterFrameLoaders &operator=(const TDataEnterFrameLoaders &) = delete;

  // A plug-in's result document: one album fills the rows track by track, several albums one
  // album a row. With LoadFiles the files of FileList are loaded into the rows first. True when
  // the result holds no album or its first album no track.
  bool LoadPluginResult(const QString &ResultXml, TToolFileList *FileList, bool LoadFiles);
  // ForceOverwrite replaces filled cells whatever the settings say; KeepRows keeps the row count.
  void SetPluginLoadSwitches(bool ForceOverwrite, bool KeepRows);
  // The CD client whose drives LoadAudioCDTracks reads; without one the frame keeps its own.
  void SetCddb(TCddb *Client) { FCddb = Client; }
  // One row per track of the disc in drive DriveIndex, each with its length; the rows point at
  // the drive's device.
  void LoadAudioCDTracks(int DriveIndex, bool WithCheckBoxes);
  QString CDDrive() const { return FCDDrive; }
  // The subtracks of one file into rows (Ids[i] becomes row i's id) and back.
  void LoadSubtracks(const TSubtrackManager &Manager, const QList<int> &Ids);
  void GetSubtracks(QList<TSubtrack> &List) const;
  // A cue sheet's tracks: one row per index time ("mm:ss:ff", minutes of any length), the last
  // row's length from AudioFile. Raises when AudioFile cannot be read; the rows stay.
  void LoadCueLists(const QStringList &IndexTimes, const QStringList &Performers, const QString &AudioFile,
                    const QStringList &Titles);
  // One row per line of a text file of file names. Raises when the file cannot be read.
  void LoadFileNameList(const QString &TextFile);
  // Writes the rows as a cue sheet for AudioFile (UTF-8, CR LF). Raises when it cannot be written;
  // an existing sheet is then left as it was.
  void SaveCueSheet(const QString &CueFile, const QString &AudioFile) const;
  // The seconds of a cue time, 0 for a part that is no number.
  static int CueTimeSeconds(const QString &Time);
  // The sum of the lengths of the rows above Row.
  int GetStartOffset(int Row) const;
  void SetFocusedLength(int Seconds);
  // The length of the whole file the rows split (subtracks); FixLastLength gives the last row
  // what the others leave of it.
  void SetTotalLength(int Seconds) { FTotalLength = Seconds; }
  void FixLastLength();
  // Into a shown column only: an empty text changes nothing, a filled cell stays unless
  // Overwrite. True when the column is shown and the text not empty.
  bool SetCellTextIfEmpty(const QString &FieldId, const QString &Text, bool Overwrite, int Row);
  // Into a shown column only, a value of 1 or more.
  bool SetVisibleCellInteger(const QString &FieldId, int Value, int Row);

private:
  void setRowCountTo(int Count);

  TDataEnterFrame &FFrame;
  TCddb *FCddb = nullptr;
  std::unique_ptr<TCddb> FOwnCddb;
  QString FCDDrive;
  int FTotalLength = 0;
  bool FForceOverwrite = false;
  bool FKeepRows = false;
};
