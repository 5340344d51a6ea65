#pragma once

// Album regrouping: after album tags, file names or folders of tracks changed, the albums of the
// given files are brought back to the rule that an album holds the tracks of one album text, in
// one folder or in numbered sibling folders (CD1, CD2), and is named after its tracks.
//
// Runs on the calling thread with that thread's connection (see TManagementDataModule) and holds
// the management module's lock for the whole run. Errors are returned, never shown: the caller
// shows them on the main thread.

#include <QList>
#include <QString>
#include <QStringList>

class TManagementDataModule;

class TAlbumDetailUpdateDataModule
{
public:
  explicit TAlbumDetailUpdateDataModule(TManagementDataModule &Management) : FManagement(Management) {}

  // True only when the run ended without error and Notify was set. ErrorText receives
  // "Album Upgrade Exception: " + message + " " + class name when a step failed.
  bool RegroupAlbums(const QStringList &Files, bool Notify, QString *ErrorText = nullptr);
  void MoveTracksToAlbum(int OldAlbumId, int NewAlbumId, const QString &AlbumName);
  void MoveFolderToAlbum(int OldAlbumId, int NewAlbumId, const QString &Path);

private:
  void RegroupAlbumTexts(const QString &IdText);
  void RegroupFolders(const QString &IdText);
  void MergeNumberedSiblings(const QString &IdText);
  void CommitOpenTransaction();

  TManagementDataModule &FManagement;
  QList<int> FDetailIds;
  QList<int> FAlbumIds;
};
