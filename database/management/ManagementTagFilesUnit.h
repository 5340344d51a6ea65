#pragma once

// The database tag files of the management data module: the values of a track row as an ID3v2 tag
// file, and track rows rewritten from such a file through the module's track-row writer. Each
// takes the module's lock; the module derives from this class, so callers reach it through the
// module.

#include <QString>

class TAdoDataSet;
class TManagementDataModule;
class TVXAAudioFile;

class TManagementTagFiles
{
public:
  explicit TManagementTagFiles(TManagementDataModule &Module) : FModule(Module) {}
  TManagementTagFiles(const TManagementTagFiles &) = delete;
  TManagementTagFiles &operator=(const TManagementTagFiles &) = delete;

  // ---- Database tag files
  void WriteDatabaseTagFile(const QString &TagFileName, int DetailId, bool WithLyrics, const QString &SourceFileName);
  // TagFileName empty: a new file in the temporary folder. Returns the tag file's name.
  QString LoadDatabaseTagsIntoFile(TVXAAudioFile &AudioFile, int DetailId, bool WithLyrics,
                                   const QString &TagFileName = QString());
  void FillMissingTagsFromDatabase(TVXAAudioFile &AudioFile, int DetailId, bool WithLyrics);
  QString GetTrackArtistsText(int DetailId);
  // Rewrites the rows of FileName from the tags of TagFileName. A missing tag file is an error
  // unless TagCleared says that the tag was cleared on purpose (the rows' tag columns are then
  // emptied). Returns false with ErrorText set when anything failed.
  bool UpdateFileDetailsFromTagFile(const QString &FileName, const QString &TagFileName, bool RequireTagFile,
                                    bool WriteTagFlags, QString &ErrorText, bool TagCleared = false);
  void UpdateDetailFromTagFile(int DetailId, const QString &TagFileName, qint32 FileTimestamp);

private:
  void ForEachTagColumn(TAdoDataSet &Row, TVXAAudioFile &AudioFile, bool OnlyMissing);

  TManagementDataModule &FModule;
};
