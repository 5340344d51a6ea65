#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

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

// Prepares the change sets of a tool-file list for one value and writes the value into the
// library rows; the files are written afterwards by the background write-back.
class TTagUpdateManagerEx
{
public:
  static void SetValueForFileList(TToolFileList &FileList, const QVariant &Value, quint8 ValueKind, bool ShowProgress);
  static bool TakesKind(const QString &FileName, quint8 ValueKind);
};
