/*
 * Collects what the tags of several files say about an artist, so that the biography may come from
 * one file and the picture from another. Lookup is a linear search by name.
 */
#include "database/management/ArtistBioPictureCacheUnit.h"

void TArtistBIOPictureCache::Remember(const QString &ArtistName, const QString &PictureFile, const QString &Biography)
{
  for (TEntry &e : FEntries)
    if (e.ArtistName == ArtistName) {
      if (e.Biography.isEmpty())
        e.Biography = Biography;
      if (e.PictureFile.isEmpty())
        e.PictureFile = PictureFile;
      return;
    }
  FEntries.append({ArtistName, PictureFile, Biography});
}

void TArtistBIOPictureCache::WriteToDatabase(const std::function<void(const QString &, const QString &)> &SetBiography,
                                             const std::function<void(const QString &, const QString &)> &SetPicture)
{
  // The list is emptied before the writers run, so an entry remembered meanwhile waits for the
  // next call.
  const QList<TEntry> entries = std::move(FEntries);
  FEntries.clear();
  for (const TEntry &e : entries) {
    if (!e.Biography.isEmpty())
      SetBiography(e.ArtistName, e.Biography);
    if (!e.PictureFile.isEmpty())
      SetPicture(e.ArtistName, e.PictureFile);
  }
}
