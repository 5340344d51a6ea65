#pragma once

#include <QtGlobal>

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
