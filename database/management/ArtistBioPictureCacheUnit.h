#pragma once

// Artist biographies and pictures found in tags while track rows are written, kept per artist
// name (exact comparison) until the next artist upkeep stores them in tblArtists.

#include <QList>
#include <QString>

#include <functional>

class TArtistBIOPictureCache
{
public:
  // Keeps the first non-empty biography and the first non-empty picture file of each artist.
  void Remember(const QString &ArtistName, const QString &PictureFile, const QString &Biography);
  // Hands every remembered artist to the writers (biography first), then empties the cache.
  void WriteToDatabase(const std::function<void(const QString &, const QString &)> &SetBiography,
                       const std::function<void(const QString &, const QString &)> &SetPicture);
  bool IsEmpty() const { return FEntries.isEmpty(); }

private:
  struct TEntry
  {
    QString ArtistName;
    QString PictureFile;
    QString Biography;
  };
  QList<TEntry> FEntries;
};
