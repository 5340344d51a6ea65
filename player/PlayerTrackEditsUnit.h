#pragma once

#include "core/seams/HookSetUnit.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class IDatabaseSession;
class TAbstractPlayer;
class TCUEPointsHandler;
class TLumoraDataModule;
class TManagementDataModule;
class TLumoraPLSDataModule;
class TAlbumViewDataModule;

// Edits of the playing track from the player strip: rating, genre, popularity and quality. A track
// of the collection changes in the database at once and its file later through a pending "Update
// Value" job; a track outside the collection gets the value written into its tags. With cue points
// the rating and genre belong to the playing cue point: the cue sheet changes, goes back into the
// file's ID3v2 tag, and the sub-track row follows. Every edit runs on the main thread with the
// session's busy flag set, and clears it whatever happens.
// The genres of the collection for the strip's "Set Genre" menu: each genre below its style and
// the style's category, in name order, and the genres without a style.
struct TGenreMenuRows
{
  struct TRow
  {
    QString Category;
    QString Style;
    QString Genre;
  };
  QList<TRow> Rows;
  QStringList Uncategorized;
};

class TPlayerTrackEdits
{
public:
  // Read on a connection of its own.
  static TGenreMenuRows ReadGenreMenuRows(const IDatabaseSession &Session);

  struct TServices
  {
    TLumoraDataModule *Collection = nullptr;
    TManagementDataModule *Management = nullptr;
    TLumoraPLSDataModule *Queue = nullptr;
    TAlbumViewDataModule *AlbumView = nullptr;
    // The party-mode guard; unset: every edit is allowed.
    std::function<bool()> PartyModeAccess;
    // The strip shows the track's data again (KeepCounters: the listening counts go on).
    std::function<void(bool KeepCounters)> Refresh;
    LUMORA_HOOKS(TServices, Collection, Management, Queue, AlbumView, PartyModeAccess, Refresh)
  };

  explicit TPlayerTrackEdits(TServices Services);

  // Rating 0..10. True when it was stored.
  bool Rate(TAbstractPlayer &Player, int Rating);
  // An empty genre clears it.
  bool SetGenre(TAbstractPlayer &Player, const QString &Genre);
  // Popularity 0..10 (1 "Very Famous" .. 10 "Unknown").
  bool SetPopularity(TAbstractPlayer &Player, int Popularity);
  // Quality 0..5, into the tags only.
  bool SetQuality(TAbstractPlayer &Player, int Quality);

  // The collection's album of the playing file; -1 when it has none.
  int PlayingAlbum(TAbstractPlayer &Player) const;
  // The collection's track id of the playing file; -1 when it has none.
  int DetailIdOf(TAbstractPlayer &Player) const;
  // The album's folder, where a picture is looked for first.
  QString AlbumFolder(int AlbumId) const;
  // The album's stored picture becomes PictureFile. With "Copy Covers" a copy goes into the picture
  // store first and is used; the user's file stays where it is. Notify: the picture's file name is
  // told to the program (application event 114).
  bool SetAlbumPicture(int AlbumId, const QString &PictureFile, bool Notify, const QString &Artist = QString(),
                       const QString &Album = QString());
  bool RemoveAlbumPicture(int AlbumId);

  // Writes the cue sheet (with the overall rating and popularity when set) into the ID3v2 tag of
  // the playing file through the write guard.
  bool SaveCueSheetToFile(TAbstractPlayer &Player, const QString &CueSheet, int Rating, int Obscure,
                          QString *Error = nullptr);

private:
  struct TEditSteps
  {
    // The playing cue point's part: true when the cue sheet was written, else Error says why.
    std::function<bool(TCUEPointsHandler &Cues, int Index, QString &Error)> CuePoint;
    // The track's row, when it has one (SearchByName: also found by its file name).
    bool SearchByName = false;
    std::function<void(int DetailId)> Row;
    // The tags of a file outside the collection.
    std::function<bool(const QString &FileName)> Tags;
    std::function<void()> Succeeded;
  };
  // One edit with the busy flag set; the strip shows the track again afterwards.
  bool run(TAbstractPlayer &Player, const TEditSteps &Steps);
  bool allowed() const;
  int cueIndex(TAbstractPlayer &Player) const;
  int detailId(const QString &FileName, bool SearchByName) const;
  void addJob(const QString &FileName, int DetailId, const QVariant &Value, quint8 ValueKind);
  void reportFailure(const QString &FileName, const QString &Reason) const;

  TServices FServices;
  THookSetRegistration FServicesAnnounced{QStringLiteral("TPlayerTrackEdits::TServices"), FServices};
};
