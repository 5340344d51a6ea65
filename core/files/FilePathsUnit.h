#pragma once

#include <QString>
#include <QStringList>

// Paths and the places they name: audio CDs and streams, network and removable drives, the parts of
// a path, nested folder lists and the special folders of the desktop. Paths use "/".
class TFilePaths
{
public:
  TFilePaths() = delete;

  static bool IsAudioCDFolder(const QString &Folder);
  // Whether the disc in the drive (a device path) starts with an audio track.
  static bool IsAudioCD(const QString &Drive);
  // http and https addresses, and mms ones (which no source here can open).
  static bool IsStreamURL(const QString &Text);
  static bool IsUNCPath(const QString &Path);
  static QString ExtractUNCServer(const QString &Path);
  static QString ExtractLastPathPart(const QString &Text);
  static QString ExtractAlbumFolderName(const QString &Path);
  // A missing file reads as read-only.
  static bool IsReadOnlyFile(const QString &FileName);
  static bool IsNetworkDrive(const QString &Path);
  static bool IsRemovableDrive(const QString &Path);

  // Folder lists reduced to their outermost or innermost folders. Containment is a prefix test on
  // cleaned absolute paths ending in "/". RemoveNestedFolders sorts Folders in place.
  static void RemoveNestedFolders(QStringList &Folders, QStringList &Result);
  static void RemoveParentFolders(const QStringList &Folders, QStringList &Result);

  // ---- Special folders (ending with "/")
  static QString GetDesktopFolder();
  static QString GetMyDocumentsFolder();
  static QString GetMyMusicFolder();
  static QString GetDefaultMusicFolder();
  static QString GetLumoraMusicFolder() { return GetDefaultMusicFolder(); }
  // The default backup folder of the machine's SQL Server ("defaultbackupdir" of the section
  // "filelocation" in its "/var/opt/mssql/mssql.conf"); empty when none is set.
  static QString GetSQLServerBackupFolder();
  // The same from the SQL Server settings file ConfigFile.
  static QString GetSQLServerBackupFolder(const QString &ConfigFile);
  static QString GetDesktopDisplayName();
  static QString GetMyDocumentsDisplayName();
  static QString GetMyComputerDisplayName();
};
