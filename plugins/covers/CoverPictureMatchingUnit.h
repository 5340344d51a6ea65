#pragma once

// Matching picture files found below a folder to albums by their folders and file names, in a
// worker thread of its own, and storing the matched pictures with the albums afterwards.

#include "platform/AdoConnection.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QThread>

#include <functional>
#include <optional>
#include <vector>

class TAlbumOperations;
class TAlbumViewDataModule;
class TCoverManagerDataModule;

// One album of the cover manager's list as the matching sees it.
struct TCoverMatchAlbum
{
  int AlbumID = -1;
  QString AlbumName; // as shown, with the subtitle
  QString Artist;    // album artist, or its sort order
  QString MatchedPicture;
};

class TCoverPictureMatching
{
public:
  // An album's first track folder (ending in "/") and its "artist - album" in lower case.
  struct TAlbumFolder
  {
    QString Folder;
    QString Key;
  };
  using TFolderLookup = std::function<std::optional<TAlbumFolder>(int AlbumID)>;

  // The picture masks of a scan for candidates.
  static const QString &PictureMasks();
  // The picture files below Folder (all subfolders) whose full path holds none of the exclusion
  // words (case-sensitive), in scan order.
  static QStringList ScanCandidates(const QString &Folder, const QStringList &ExcludeWords);
  static bool IsExcluded(const QString &Path, const QStringList &ExcludeWords);

  explicit TCoverPictureMatching(const QStringList &Candidates);

  // Pass 1 takes a picture in the album's own folder; pass 2, for the albums still without one,
  // the deepest folder among the folders above and below it, never a picture another album
  // holds. Progress gets 0 .. the number of albums over both passes. Errors of Lookup pass on;
  // the matches made before stay.
  void MatchAll(QList<TCoverMatchAlbum> &Albums, const TFolderLookup &Lookup,
                const std::function<void(int)> &Progress = {}) const;
  // Index of the candidate, -1 when none.
  int MatchInSameFolder(const QString &Folder, const QString &Key) const;
  int MatchInRelatedFolders(const QString &Folder, const QString &Key) const;
  const QStringList &Candidates() const { return FCandidates; }

  // Folder with a trailing "/".
  static QString FolderOf(const QString &Path);
  // Whether a lower-case name holds the key or a cover word.
  static bool HasCoverMarker(const QString &LowerName, const QString &Key);

private:
  QStringList FCandidates;
  QHash<QString, QList<int>> FByFolder; // candidate indices by folder, in candidate order
  QStringList FFolders;                 // the distinct folders, sorted, for the subfolder walk
};

// Runs the matching on a read-only connection of its own; the albums with their matches are
// taken with Albums() after the thread ended. An error ends the run and is journalled as
// "MatchByPath: ..."; the matches made before it stay.
class TCoverPictureMatchingThread : public QThread
{
  Q_OBJECT

public:
  TCoverPictureMatchingThread(const TAdoConnectionInfo &Info, const QStringList &Candidates,
                              const QList<TCoverMatchAlbum> &Albums);
  // Replaces the database lookup (tests).
  void SetFolderLookup(TCoverPictureMatching::TFolderLookup Lookup) { FLookup = std::move(Lookup); }
  const QList<TCoverMatchAlbum> &Albums() const { return FAlbums; }
  // After the thread ended: what stopped the run (empty when it went through) and the album it
  // was at (-1 when none).
  const QString &ErrorText() const { return FErrorText; }
  int FailedAlbumID() const { return FFailedAlbumID; }

signals:
  // From the worker; connect with a queued connection.
  void Progress(int Position);

protected:
  void run() override;

private:
  TAdoConnectionInfo FInfo;
  TCoverPictureMatching FMatching;
  QList<TCoverMatchAlbum> FAlbums;
  TCoverPictureMatching::TFolderLookup FLookup;
  QString FErrorText;
  int FFailedAlbumID = -1;
};

// Stores every matched picture as its album's picture ("Copy Covers" puts a copy into the picture
// store), reads its thumbnail again and tells the browsers (event 113); the album view's picture
// messages are off meanwhile. Returns the albums stored.
int StoreMatchedCoverPictures(const QList<TCoverMatchAlbum> &Albums, TAlbumOperations &Operations,
                              TAlbumViewDataModule *AlbumView, TCoverManagerDataModule &Covers);
