#pragma once

// The artists of one track: a main artist and further artists, each joined to the one before by
// a separator ("feat.", ",", "&" ...), which the database keeps as the artist's function.
//
// Stored text: for every artist, separator + "|" + name + "|" (the first separator is empty), so
// A featuring B is "|A|feat.|B|". Sort names are not part of it.

#include <QList>
#include <QString>

struct TMultipleArtistItem
{
  QString Separator;
  QString Name;
  QString SortName;
};

class TMultipleArtists
{
public:
  void Clear() { FItems.clear(); }
  // An empty SortName becomes Name.
  void AddArtist(const QString &Separator, const QString &Name, const QString &SortName = QString());
  int GetCount() const { return static_cast<int>(FItems.size()); }
  bool IsMultiple() const { return FItems.size() > 1; }
  const TMultipleArtistItem &GetItem(int Index) const { return FItems.at(Index); }

  // "A feat. B, C": names joined by " separator ", a "," separator without the blank before it.
  QString GetDisplayText() const;
  // A "|" inside a name or separator would split it on reading; it is stored as U+00A6.
  QString GetStoredText() const;
  void LoadFromString(const QString &Artist, const QString &ArtistSortOrder, const QString &StoredText);

private:
  QList<TMultipleArtistItem> FItems;
};
