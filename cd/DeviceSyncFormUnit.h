#pragma once

// "Device Synchronization": a set of playlists, smart playlists and folders mirrored into a
// device folder (a player or a stick mounted as a disk). Every file of the set goes to
// "<device>/<artist>/<album>/<file name>"; new and newer files are copied, audio files on the
// device that are not in the set are deleted and folders left empty go to the Trash. The set is
// kept as a device sync template.

#include "cd/DeviceSyncTemplateUnit.h"
#include "ui/dialogs/DialogBaseFormUnit.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QStringList>

#include <functional>

class QLineEdit;
class QPushButton;
class QToolBar;
class QTreeWidget;
class TAdoConnection;

// What a synchronisation reads of the collection.
struct TDeviceSyncSources
{
  // The files of a playlist and of a smart playlist, in their order.
  std::function<QStringList(int PlaylistId)> PlaylistFiles;
  // Raises std::exception for a template that cannot be read.
  std::function<QStringList(const QString &TemplateFile)> SmartPlaylistFiles;
  // The root folders of the collection's volumes: no device folder may overlap one.
  std::function<QStringList()> VolumeRoots;
};

// The progress a run reports (the shared progress window in the program; nothing in a benchmark).
struct TDeviceSyncProgress
{
  std::function<void(const QString &Text)> Step;
  std::function<void(int Max)> Reset;
  std::function<void(const QString &Text, int Position, int Max, const QString &CounterText)> Update;
};

struct TDeviceSyncResult
{
  // The device folder overlaps a folder of the collection: nothing was read or changed.
  bool Refused = false;
  int Copied = 0;
  int Deleted = 0;
  // Failed copies and deletions, files that could not be read; one line each.
  QStringList Problems;
  bool DeletionSkipped = false;
};

// One planned copy.
struct TSyncFilenameItem
{
  bool IsNew = false;
  QString SourceFile;
  QString TargetFile;
};

// One run of the synchronisation, without any window.
class TDeviceSynchronizer
{
public:
  TDeviceSynchronizer(TDeviceSyncSources Sources, TDeviceSyncProgress Progress = {});

  // DeviceFolder ends with "/" or not. The log goes line by line into LogFile, which the run
  // starts anew; an empty name keeps the log in memory only.
  TDeviceSyncResult Synchronize(const QList<TDeviceItem> &Items, const QString &DeviceFolder, const QString &LogFile);

  // The folder of Folders that DeviceFolder lies in, is, or holds; empty when none. Folders are
  // compared by whole path components.
  static QString OverlappingFolder(const QString &DeviceFolder, const QStringList &Folders);
  // The message that refuses a device folder.
  static QString RefusalText(const QString &DeviceFolder, const QString &Folder);

  const QStringList &Log() const { return FLog; }
  const QList<TSyncFilenameItem> &SyncItems() const { return FSyncItems; }

private:
  void AddLog(const QString &Text);
  void ScanDeviceFiles(const QString &Device);
  void CollectSources(const QList<TDeviceItem> &Items, TDeviceSyncResult &Result);
  void PlanTargets(const QString &Device, TDeviceSyncResult &Result);
  int CopyFiles(TDeviceSyncResult &Result);
  void DeleteFiles(TDeviceSyncResult &Result);
  void RemoveEmptyFolders(const QString &Device, TDeviceSyncResult &Result);
  // Whether Folder, links resolved, lies in the device folder; asked once per folder.
  bool insideDevice(const QString &Folder);
  void step(const QString &Text);
  void reset(int Max);
  void update(const QString &Text, int Position, int Max, const QString &Counter);

  TDeviceSyncSources FSources;
  TDeviceSyncProgress FProgress;
  QFile FLogFile;
  QStringList FLog;
  QString FMask;
  // The device's audio files, sorted without regard to case; by their case-folded names.
  QStringList FDeviceFiles;
  QHash<QString, QString> FDeviceByFolded;
  QString FDeviceRoot;
  QHash<QString, bool> FFolderInside;
  // The files of the set, each once (names that differ in case are different files).
  QStringList FSourceFiles;
  QList<TSyncFilenameItem> FSyncItems;
  // Case-folded names of the files the set keeps: the targets, and the device files named as a
  // source that could not be read (its device copy stays).
  QSet<QString> FKeptTargets;
  QSet<QString> FUnreadableNames;
  bool FListingFailed = false;
};

class TDeviceSyncForm : public TDialogBaseForm
{
  Q_OBJECT

public:
  struct THost
  {
    TDeviceSyncSources Sources;
    // The collection, for the playlist picker.
    TAdoConnection *Connection = nullptr;
  };

  TDeviceSyncForm(QWidget *Parent, THost Host);

  // Shows the dialog; on "Synchronize" runs the synchronisation.
  static void Execute(QWidget *Parent, THost Host);

  void LoadTemplate(const QString &FileName);
  void SaveTemplate(const QString &FileName, const QString &Description);
  bool Validate(bool NameRequired);
  // The run after the dialog closed with "Synchronize"; nothing without items.
  TDeviceSyncResult Synchronize();

  TDeviceSyncTemplate &Template() { return FTemplate; }
  // Adds a node to the item tree as the "Add" commands do.
  void AddItemNode(quint8 Type, qint32 ID, const QString &FileName, const QString &Description);
  // The device folder as "Browse..." sets it: with a mount's label as the device name when the
  // name is empty, and its serial number in the template.
  void SetDeviceFolder(const QString &Folder, const QString &Label = QString(), const QString &Serial = QString());
  static QString LogFileName();

  QTreeWidget *VST;
  QToolBar *ToolBar;
  QAction *AddPlaylistAction;
  QAction *AddSmartPlaylistAction;
  QAction *AddFolderAction;
  QAction *RemoveAction;
  QLineEdit *DeviceNameEdit;
  QLineEdit *DevicePathEdit;
  QPushButton *BrowseButton;
  QPushButton *LoadButton;
  QPushButton *SaveButton;
  QPushButton *SynchronizeButton;
  QPushButton *CancelButton;

protected:
  void done(int Result) override;

private:
  void AddPlaylistActionExecute();
  void AddSmartPlaylistActionExecute();
  void AddFolderActionExecute();
  void RemoveActionExecute();
  void BrowseButtonClick();
  void LoadButtonClick();
  void SaveButtonClick();
  void browseFolder();
  QString devicePath() const;

  THost FHost;
  TDeviceSyncTemplate FTemplate;
};
