#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class TActionDataModule;
class TIntegerList;
class TTagWriteBackActions;

// The commands that change one value, or remove tags, in every selected track at once; values
// go through the tag-job list and the write-back, field and tag removals write the files at once.
class TBatchTagActions
{
public:
  // What a value command writes, in its column and in the tags.
  enum TValue : quint8 { bvRating, bvReleaseType, bvQuality, bvObscure };

  TBatchTagActions(TActionDataModule &Module, TTagWriteBackActions &WriteBack);

  // Connects the commands of the action list.
  void Connect();

  // The value the next command of that kind writes (the submenus set it).
  void SetPendingValue(TValue Kind, int Value) { FValues[Kind] = Value; }
  int PendingValue(TValue Kind) const { return FValues[Kind]; }
  // The selection gets the value: in offline mode the rows only, otherwise rows and files.
  void SetValueOfSelection(TValue Kind, int Value);
  // The picture file "actApplyFrontCover" and ApplyCoverToAlbum write as the front cover (the
  // album and thumbnail browsers set it).
  void SetFrontCoverFile(const QString &File) { FFrontCoverFile = File; }
  QString FrontCoverFile() const { return FFrontCoverFile; }
  // "actApplyFrontCover": the front-cover file into the tags of the selected files.
  void ApplyFrontCoverToSelection();
  // Adds the album's files, prepared with the front-cover file, to the tag-job list; the caller
  // starts the write-back after its last album.
  void ApplyCoverToAlbum(int AlbumId);
  // The selection gets the artist (and its sort order): in offline mode the rows only.
  void SetArtistOfSelection(const QString &Artist);
  // Clears one field (a "Remove Fields" code) in the selected files.
  void ClearFieldOfSelection(quint8 FieldCode);
  // "Auto Track Numbering...": the selected tracks numbered in list order from a start the user gives.
  void NumberSelectedTracks();
  // Removes the tag types from the selected files in one pass.
  void DeleteTagsOfSelection(bool ID3v2, bool APEv2, bool WMA, bool Vorbis, bool Lyrics3, bool ID3v1);
  // "Existing Album (Move)...": the album chooser with the selection's albums highlighted, then
  // AddSelectionToAlbum with the chosen one.
  void MoveToAlbumAction();
  void AddSelectionToAlbum(int AlbumId);
  // Moves the files into the folder of the album's tracks and gives them the album; a file the
  // file system refuses to move keeps its place, its tags and its row.
  void MoveFilesToAlbum(int AlbumId, const QStringList &Files, const QList<int> &DetailIds,
                        const QList<int> &PreviousAlbumIds);
  // Reads the files' tags back into their rows and regroups their albums.
  static void RereadFilesIntoDatabase(const QStringList &Files);
  // Recomputes the album rows; the album browser is told when it is shown.
  static void UpdateAlbumSummaries(const TIntegerList &AlbumIds);

private:
  // The selection into the tag-job list, after the party-mode gate and the selection check.
  bool fillJobsFromSelection();

  TActionDataModule &FModule;
  TTagWriteBackActions &FWriteBack;
  int FValues[4] = {0, 0, 0, 0};
  QString FFrontCoverFile;
};
