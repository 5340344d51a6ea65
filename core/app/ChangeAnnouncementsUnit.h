#pragma once

#include "core/types/L2DataTypesUnit.h" // TThumbnailUpdateEvent

#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

// How the collection's data layer tells the views what it changed: the code that commits a change
// announces it here, after its commit, and the views, the play queue and the player strip hear it
// as the browser events they already follow. A command or a form does not announce what its data
// calls changed.
//
// Made on the main thread, an announcement reaches the listeners at once; made on another thread,
// it is queued to the main thread (the listeners live there) and carries no sender. While a
// TChangeBatch is open on the thread, announcements are gathered and made once at its end.
namespace ChangeAnnouncements {

// Rows of tracks changed: every view reads the collection again (evRefresh).
void TracksChanged();
// Files were added: a list that showed an empty collection shows the new one (evFilesAdded), and
// every view reads the collection again (evRefresh).
void FilesAdded();
// Tracks moved between albums, or albums were merged or emptied (evRefresh).
void AlbumsRegrouped();
// The tag writer wrote the tags of its files (evTagsWritten).
void TagsWritten();
// One file's row and tags were written: the lists read that file again (evFileChanged, the value
// the file's name). A batch gathers these per file.
void FileChanged(const QString &FileName);

// ---- Pictures

// Which views already show an album's new picture: the view whose command changed it redraws
// its own thumbnail at once and does not read it again when it hears of it. Plain values, so that
// an announcement made on a worker carries them to the main thread.
struct TPictureMarker
{
  bool AlbumBrowserRedrawn = false;
  bool ThumbnailListRedrawn = false;
  bool Removed = false;
  friend bool operator==(const TPictureMarker &, const TPictureMarker &) = default;
};

// An album's picture was stored or removed (evAlbumPictureChanged, the value the album's id, the
// sender a TThumbnailUpdateEvent with the marker's flags).
void AlbumPictureChanged(int AlbumID, TPictureMarker Marker = {});
// An album's picture was removed, for the views that mark the album as without one
// (evAlbumPictureRemoved, the value the album's id).
void AlbumPictureRemoved(int AlbumID);
// Many album pictures changed: the thumbnail list reads all its thumbnails again
// (evThumbnailsChanged).
void ThumbnailsChanged();
// The playing track's cover is now PictureFile, none when it is empty (the application's
// evPictureSet).
void PlayingPictureSet(const QString &PictureFile);

// What the store of album pictures calls after its commit, for each album whose picture it stored
// or removed: announced as the innermost TPictureChanges open on this thread asks, and without
// one as AlbumPictureChanged with no view redrawn.
void AlbumPictureStored(int AlbumID, bool Removed);

} // namespace ChangeAnnouncements

// Gathers the announcements made on this thread while it is open, and makes each one once when
// the outermost batch of the thread ends, in the order of their last announcement: a command that
// changes 5,000 tracks through several data calls refreshes each view once. Batches nest.
class TChangeBatch
{
public:
  TChangeBatch();
  TChangeBatch(const TChangeBatch &) = delete;
  TChangeBatch &operator=(const TChangeBatch &) = delete;
  ~TChangeBatch();

  // Forgets what was announced since this batch began: its transaction was rolled back, so
  // nothing it announced took place, or another announces it later. True when there was any.
  bool Discard();

private:
  qsizetype FMark;
};

// What a TPictureChanges announces of the album pictures stored or removed while it is open.
struct TPictureFollow
{
  // The marker of each album's evAlbumPictureChanged.
  ChangeAnnouncements::TPictureMarker Marker;
  // Each album is announced; off, only what the scope's end announces.
  bool EachAlbum = true;
  // A removed picture is announced as AlbumPictureRemoved instead of AlbumPictureChanged.
  bool RemovalAsRemoved = false;
  // One ThumbnailsChanged at the end when any picture changed inside.
  bool AllThumbnails = false;
  // The collection's views read everything again (TracksChanged) when a picture was stored.
  bool Refresh = false;
  // The playing track's new cover after an album's change, or nothing when the album is not
  // the playing one; asked right after the commit.
  std::function<std::optional<QString>(int AlbumID, bool Removed)> PlayingPicture;
};

// How the views hear of the album pictures stored or removed on this thread while it is open:
// the command of a view says what that view redraws itself, and whether the playing track's cover
// or the whole collection follows. What it announces is made once at its end (it holds a batch),
// after the command's own redraw. Scopes nest: the innermost tells each album, each one its end.
class TPictureChanges
{
public:
  explicit TPictureChanges(TPictureFollow Follow = {});
  TPictureChanges(const TPictureChanges &) = delete;
  TPictureChanges &operator=(const TPictureChanges &) = delete;
  ~TPictureChanges();

private:
  friend void ChangeAnnouncements::AlbumPictureStored(int AlbumID, bool Removed);

  TPictureFollow FFollow;
  bool FChanged = false;
  bool FStored = false;
  // Ends after the destructor's body: the scope's own end announcements are gathered in it too.
  TChangeBatch FBatch;
};
