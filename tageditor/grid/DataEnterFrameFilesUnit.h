#pragma once

#include "database/adding/AddFilesThreadManagerUnit.h"
#include "tageditor/grid/DataEnterFrameUnit.h"

#include <functional>
#include <memory>
#include <optional>

class TAlbumDetailUpdateDataModule;
class TManagementDataModule;
class TToolFileList;
class TVXAAudioFile;

// The grid's traffic with files and the collection: rows filled from audio files (or, for an item
// whose file is not there, from the collection), rows written into tags, the spreadsheet apply and
// rows added to the collection as new items. The frame owns it and keeps the rows and the attached
// file list (row i belongs to item i).
class TDataEnterFrameFiles
{
public:
  explicit TDataEnterFrameFiles(TDataEnterFrame &Frame);
  TDataEnterFrameFiles(const TDataEnterFrameFiles &) = delete;
  TDataEnterFrameFiles &operator=(const TDataEnterFrameFiles &) = delete;

  // The collection the spreadsheet apply writes, and the regrouping of albums after it.
  void SetCollection(TManagementDataModule *Module, TAlbumDetailUpdateDataModule *AlbumUpdate);
  // A running tag writer is paused through these while the apply rewrites the rows.
  void SetTagWriterPause(std::function<void()> Suspend, std::function<void()> Resume);
  // One row per item of Files, each filled from its file (or, for an item whose file is not
  // there, from the collection); a progress window shows while they load.
  void LoadFilesIntoRows(TToolFileList &Files);
  void LoadFileIntoRow(int Item, int Row);
  // Writes every row into its item's pending tag files, rewrites the collection's rows from them
  // in one transaction and marks the items for the tag writer. False, with the message shown and
  // nothing in the collection changed, when a file could not be read.
  bool ApplyToFiles();
  // Writes each row (in mode 5 each checked row) in keep mode into the pending tag files of the
  // next item of Files (the attached list when none): a field a flag locks, and a guarded text the
  // row leaves empty, keep the item's value. A row whose tags cannot be saved is reported and the
  // others go on.
  void SaveToTagBackupFiles(const TLockedFields &LockedFields, TToolFileList *Files = nullptr);

  // ---- Rows into tags and into the collection
  // Writes row Row into the audio file's tags; in keep mode the file keeps a locked field and
  // every guarded text that the row leaves empty. Record receives what the row stores besides
  // its tags.
  void WriteRowToAudioFile(int Row, TVXAAudioFile &AudioFile, bool KeepMode, const TLockedFields &LockedFields,
                           TAddCustomDBItemHelper &Record) const;
  // Writes every row into a temporary tag file with its custom item and has the module add them
  // in the background as new items of the volume (custom items in mode 2, audio-CD tracks
  // otherwise); OnFinished hears of the job's end. When the job cannot start, its result comes
  // back at once instead. An empty grid adds nothing.
  std::optional<TAddFilesResult> AddRowsToDatabase(TManagementDataModule &Module, int VolumeId,
                                                   std::function<void(const TAddFilesResult &)> OnFinished = {});

  // The grid's columns changed: the columns a file fills are found again at the next load.
  void ColumnsChanged() { FLoadColumns.reset(); }

private:
  bool isDatabaseItem(int Item) const;
  void applyRow(int Row, const QString &FileName);

  TDataEnterFrame &FFrame;
  TManagementDataModule *FManagement = nullptr;
  TAlbumDetailUpdateDataModule *FAlbumUpdate = nullptr;
  // Which of the grid's columns the loader fills from a file, found once for a set of columns
  // rather than by name for every file.
  struct TLoadColumns
  {
    // The columns of texts, and the facade's slots of their properties followed by those of the
    // artist, its sort order and the stored multiple artists.
    QList<int> Texts;
    QList<int> TextSlots;
    QList<QPair<int, int (*)(const TVXAAudioFile &)>> Numbers;
    int Artist = -1;
    int ArtistSortOrder = -1;
  };
  const TLoadColumns &loadColumns();
  std::unique_ptr<TLoadColumns> FLoadColumns;
  std::function<void()> FSuspendWriter, FResumeWriter;
};
