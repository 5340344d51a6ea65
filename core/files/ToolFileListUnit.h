#pragma once

#include "platform/FileOps.h"

#include <QHash>
#include <QPair>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// One file handed to a tool, a wizard, a tag job or a progress window.
class TFileListItemEx
{
public:
  QString OldFileName; // the name before a recorded rename or move
  QString FileName;
  QString ID; // braced GUID; names the item's tag backup files
  qint32 DatabaseID = -1;
  bool Processed = false;
  bool Exists = false;
  bool KeepExistingFields = false;
  qint32 VolumeID = 0;
  QString VolumeName;
  // The file its change set was made for (a pending job's, kept since it was queued): a write goes
  // only into that file. Unknown: the file as the write finds it.
  LumoraFileOps::TFileStamp Expected;
};

// What a tool file list reads of the application object, which installs it when it is first made
// (core/app). Each member answers for the application object of the moment, and nothing while
// there is none: before it is made, after it is freed, in tools and tests without one.
struct TToolFileListHost
{
  // Its temporary folder.
  std::function<std::optional<QString>()> TempFolder;
  // Whether its session reads WMA files.
  std::function<std::optional<bool>()> WMASupported;
  // Tells the user that WMA files cannot be read (once per suppression key).
  std::function<void()> ShowWMAMissing;
};
void InstallToolFileListHost(TToolFileListHost Host);

// The list of files a tool works on: never the same file twice for the same database row, and no
// WMA file while WMA support is off. Indexes outside the list raise std::out_of_range.
class TToolFileList
{
public:
  TToolFileList();

  void AddFile(const QString &FileName, qint32 DatabaseID, bool KeepExistingFields);
  // Exact, case-sensitive file name and the same database id.
  bool HasFile(const QString &FileName, qint32 DatabaseID) const;
  // Appends or inserts an item as given, without the duplicate test.
  void AddItem(const QString &OldFileName, const QString &FileName, bool KeepExistingFields, bool Exists,
               bool Processed, qint32 DatabaseID, const QString &ID);
  void InsertItem(int Position, const QString &OldFileName, const QString &FileName, bool KeepExistingFields,
                  bool Exists, bool Processed, qint32 DatabaseID, const QString &ID);
  void Clear();
  // Replaces the items by copies of Source's, all of them or only the processed ones.
  void Assign(const TToolFileList &Source, bool OnlyProcessed);
  void AddList(const TToolFileList &Source);

  int GetCount() const { return static_cast<int>(FItems.size()); }
  TFileListItemEx &GetItem(int Index);
  const TFileListItemEx &GetItem(int Index) const;

  QString GetFileName(int Index) const { return GetItem(Index).FileName; }
  QString GetOldFileName(int Index) const { return GetItem(Index).OldFileName; }
  // The folder part with its trailing "/".
  QString GetFilePath(int Index) const;
  QString GetItemID(int Index) const { return GetItem(Index).ID; }
  qint32 GetDatabaseID(int Index) const { return GetItem(Index).DatabaseID; }
  bool GetExists(int Index) const { return GetItem(Index).Exists; }
  bool GetProcessed(int Index) const { return GetItem(Index).Processed; }
  bool GetKeepExistingFields(int Index) const { return GetItem(Index).KeepExistingFields; }
  qint32 GetVolumeID(int Index) const { return GetItem(Index).VolumeID; }
  QString GetVolumeName(int Index) const { return GetItem(Index).VolumeName; }
  const LumoraFileOps::TFileStamp &GetExpected(int Index) const { return GetItem(Index).Expected; }
  // Temporary folder + ID + ".ID31", ".ID32" or ".L3", whether the files exist or not.
  QString GetID3v1BackupFile(int Index) const { return FTempFolder + GetItemID(Index) + ".ID31"; }
  QString GetID3v2BackupFile(int Index) const { return FTempFolder + GetItemID(Index) + ".ID32"; }
  QString GetLyrics3BackupFile(int Index) const { return FTempFolder + GetItemID(Index) + ".L3"; }

  void SetProcessed(int Index, bool Value) { itemAt(Index).Processed = Value; }
  void SetKeepExistingFields(int Index, bool Value) { itemAt(Index).KeepExistingFields = Value; }
  void SetVolumeID(int Index, qint32 Value) { itemAt(Index).VolumeID = Value; }
  void SetVolumeName(int Index, const QString &Value) { itemAt(Index).VolumeName = Value; }
  void SetExpected(int Index, const LumoraFileOps::TFileStamp &Value) { itemAt(Index).Expected = Value; }
  void SetFileNames(int Index, const QString &OldFileName, const QString &NewFileName);

  int IndexOfOldFileName(const QString &Text) const;
  // Every file name on its own line, no trailing line break.
  QString GetFileNamesText() const;
  QString GetFileNameList() const { return GetFileNamesText(); }
  // "5,7".
  QString GetDatabaseIDsText() const;

private:
  // The duplicate test of AddFile looks names up here instead of walking the list. The set is
  // rebuilt at the next AddFile once an item could have been changed in place (GetItem,
  // SetFileNames) or items were removed.
  using TFileKey = QPair<QString, qint32>;
  // The item for a change that leaves its name and id alone.
  TFileListItemEx &itemAt(int Index) { return const_cast<TFileListItemEx &>(std::as_const(*this).GetItem(Index)); }
  void indexItem(const TFileListItemEx &Item);
  void dropIndex()
  {
    FIndexValid = false;
    FIndex.clear();
  }
  void ensureIndex();

  std::vector<std::unique_ptr<TFileListItemEx>> FItems;
  QSet<TFileKey> FIndex;
  bool FIndexValid = false;
  QString FTempFolder;
  bool FWMAWarningShown = false;
};
