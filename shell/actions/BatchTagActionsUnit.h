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
  // Clears one field (a "Remove Fields" code) in the selected files.
  void ClearFieldOfSelection(quint8 FieldCode);
  // Removes the tag types from the selected files in one pass.
  void DeleteTagsOfSelection(bool ID3v2, bool APEv2, bool WMA, bool Vorbis, bool Lyrics3, bool ID3v1);
  // "Existing Album (Move)...": the album chooser with the selection's albums highlighted, then
  // AddSelectionToAlbum with the chosen one.
  void MoveToAlbumAction();
  void AddSelectionToAlbum(int AlbumId);
  // Moves the files into the folder of the album's tracks and gives them the album; a file the
  // file system refuses to move keeps its place, its tags and its row.
  void MoveFilesToAlbum(int AlbumId, const QStringList &Files, const QList<int> &DetailIds, const QList<int> &PreviousAlbumIds);
  // Reads the files' tags back into their rows and regroups their albums.
  static void RereadFilesIntoDatabase(const QStringList &Files);
  // Recomputes the album rows; the album browser is told when it is shown.
  static void UpdateAlbumSummaries(const TIntegerList &AlbumIds);

private:
  TActionDataModule &FModule;
  TTagWriteBackActions &FWriteBack;
  int FValues[4] = {0, 0, 0, 0};
};
