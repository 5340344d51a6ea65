#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class TManagementDataModule;
class TToolFileList;
class TVXAAudioFile;

// The kinds of value that one command writes into many files.
enum TTagValueKind : quint8 {
  tvkGenre = 1,
  tvkArtist = 2,
  tvkAlbum = 3,
  tvkRecordingYear = 4,
  tvkRating = 5,
  tvkReleaseType = 6,
  tvkFrontCover = 7, // the value is a picture file
  tvkMood = 8,
  tvkQuality = 9,
  tvkTitle = 10,
  tvkClearComments = 11,
  tvkReleaseYear = 12,
  tvkRecordingYear2 = 13,
  tvkClearTrack = 14,
  tvkNumbering = 15,
  tvkClearDisc = 16,
  tvkPublisher = 17,
  tvkArtistSortOrder = 18,
  tvkTitleSortOrder = 19,
  tvkAlbumSortOrder = 20,
  tvkObscure = 21,
  tvkPlayCounter = 22,
};

// The track-row writer the value writers read files back with; none (the default) leaves the
// library alone. Installed by the application once its data modules exist.
void SetTagUpdateDataModule(TManagementDataModule *Module);

// Writes one value into many files at once, each through its own tag change set.
class TTagUpdateManager
{
public:
  // True only when at least one file was written and no write failed. Files of types that do not
  // take the kind, and missing files, are passed over. Unless SkipBusyCheck, a file of a running
  // job or with a pending job stops the run before anything is written.
  static bool SetValueForFiles(const QStringList &Files, const QVariant &Value, quint8 ValueKind, bool UpdateDatabase,
                               bool ShowProgress, bool SkipBusyCheck);
  static bool SetValueForFile(const QString &FileName, const QVariant &Value, quint8 ValueKind, bool UpdateDatabase,
                              bool Silent);
  // The cleared value: 0 for the numeric kinds, empty text for the others.
  static bool ClearValueForFiles(const QStringList &Files, quint8 ValueKind);
  // Qualities parallel to Files.
  static bool SetQualityForFiles(const QStringList &Files, const QList<int> &Qualities);
  // Track numbers from StartNumber by position in Files (missing files keep their position).
  static bool NumberFiles(const QStringList &Files, int StartNumber, bool WithCount);

  // Whether a file of that name's type takes the kind.
  static bool TakesKind(const QString &FileName, quint8 ValueKind);
};

// One value for the files of a tool-file list, with the preferences it is prepared by, read on the
// main thread so that the change sets can be prepared on another.
struct TListValue
{
  QVariant Value;
  quint8 Kind = 0;
  bool AutoSetSortOrder = true;
  QString SortWords;
};

// Prepares the change sets of a tool-file list for one value and writes the value into the
// library rows; the files are written afterwards by the background write-back.
class TTagUpdateManagerEx
{
public:
  static void SetValueForFileList(TToolFileList &FileList, const QVariant &Value, quint8 ValueKind, bool ShowProgress);
  static bool TakesKind(const QString &FileName, quint8 ValueKind);

  // The value with the current preferences; call on the main thread.
  static TListValue ListValue(const QVariant &Value, quint8 ValueKind);
  // Whether PrepareListItem prepares anything for that item: an existing file of a type that
  // takes the kind (CD tracks are prepared from their rows, on the main thread only).
  static bool PreparesListItem(const TToolFileList &FileList, int Index, quint8 ValueKind);
  // Reads the file of item Index and saves its change set for Value into the item's tag files;
  // touches no row, so it may run on any thread. Throws when the file cannot be read.
  static void PrepareListItem(TToolFileList &FileList, int Index, const TListValue &Value);
  // The background writer's preparation step for Value (PreparesListItem, then PrepareListItem).
  static std::function<bool(TToolFileList &, int)> ListPreparation(const TListValue &Value);
};
