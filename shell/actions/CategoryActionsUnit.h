#pragma once

#include <QStringList>

class TActionDataModule;

// Small edits of the selected tracks' rows: user categories, the album picture found in the tags
// of an album's files, and the mount point of their folders.
class TCategoryActions
{
public:
  explicit TCategoryActions(TActionDataModule &Module);

  void Connect();

  // "Category (Add)...": the chosen category gets every selected track.
  void AddToCategoryAction();
  // "No Category (Remove)": the selected tracks leave the category node selected in the music
  // library; nothing outside a category node.
  void RemoveFromCategoryAction();
  // The first file with a cover gives the album its picture; no temporary file stays behind.
  // True when the album got one.
  bool SetAlbumPictureFromFiles(const QStringList &Files, int AlbumId);
  // "Load Album Picture from Tags" for one album: its files' first cover becomes its picture and
  // the views hear of it. True when the album got one.
  bool LoadAlbumPictureFromTags(int AlbumId);
  // "Change Drive Letter...": the selected tracks' stored folders move from the mount point the
  // first of them was on to the chosen mount point; a folder that is no mount point is refused.
  void ChangeDriveLetterAction();

private:
  TActionDataModule &FModule;
};
