#pragma once

#include <QString>

class TActionDataModule;
struct TInfoStruct;

// From the selected track (or a value another view handed over through the session) to its
// album or artist in the album and artist browsers, to its values in the information browser and
// in the music-library tree. The commands only send events: the receiving views do the navigation.
class TBrowseActions
{
public:
  explicit TBrowseActions(TActionDataModule &Module);

  void Connect();
  // Whether Action is one of the library finders, which stop without the track's value; HasWork
  // then says whether Track has it.
  static bool HasValueFor(const QString &Action, const TInfoStruct &Track, bool &HasWork);

  // The information browser on an album (-1: the focused track's) or an artist (empty: the
  // focused track's).
  void BrowseAlbumById(int AlbumId);
  void BrowseArtistByName(const QString &Name);

private:
  const TInfoStruct *focusedTrack() const;
  int selectedAlbumId() const;
  QString selectedArtistName() const;
  void findInLibrary(int Kind, const QString &Value);

  TActionDataModule &FModule;
};
