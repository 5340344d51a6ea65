#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class TActionDataModule;

// The commands on the files behind the selected tracks: copy or move them into a folder, move
// them to the trash, open their folder and save the pictures of their tags. Copying leaves the
// database alone; moving and removing keep each file's rows and play-queue entries in step with
// what happened to that file on disk.
class TFileOperationActions
{
public:
  explicit TFileOperationActions(TActionDataModule &Module);

  void Connect();

  // One file of a copy or move: where it went, or why it did not.
  struct TTransfer
  {
    QString Source;
    QString Target; // the final name; empty when not done
    QString Error;  // why it failed; empty when done
    bool Done = false;
  };
  // Copies or moves every file into Folder and never replaces a file: one that meets a file of
  // its name takes the first free "Copy of" name. Across file systems a move copies and then
  // deletes. Every file is tried, whatever happened to the ones before.
  static std::vector<TTransfer> TransferFiles(const QStringList &Files, const QString &Folder, bool Move);

  // No change to the database; a file that could not be copied is named to the user.
  void CopyFilesToFolder(const QStringList &Files, const QString &Folder);
  // Each file actually moved has its rows (unless the file browser is active) and its play-queue
  // entries point at its final name; a file that stayed keeps both. The rows change in one
  // transaction: when that fails the files go back where they were.
  void MoveFilesToFolder(const QStringList &Files, const QString &Folder);

  void CopyFilesAction();
  void CopyToUserFolderAction();
  void MoveFilesAction();
  // Asks first; the files that reached the trash lose their rows and their list rows.
  void DeleteFilesAction();
  void BrowseSourceFolderAction();
  void ExtractAttachedPicturesAction();
  // Saves every picture of the file's tags into Folder as "<file name> <n>.<type>"; the names
  // written.
  static QStringList SaveAttachedPictures(const QString &FileName, const QString &Folder);

private:
  // The folder dialog; empty when cancelled.
  QString askTargetFolder(bool Move) const;
  // The selected audio files of the file browser while it is active, else the existing files
  // selected in the browser container.
  QStringList selectedFiles() const;
  // True when a volume's root holds Folder; otherwise "ActionDM" text 1.
  bool checkTargetVolume(const QString &Folder, int &VolumeId) const;

  TActionDataModule &FModule;
};
