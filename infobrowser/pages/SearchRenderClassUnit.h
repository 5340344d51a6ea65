#pragma once

// The search page (page kind 7): artists, albums, genres, labels, countries and track titles that
// match a LIKE pattern, each kind chosen by a flag bit, or every year of the collection.

#include "infobrowser/pagedata/MIBPageSectionsUnit.h"

enum TSearchFlag : int {
  sfArtists = 1,
  sfAlbums = 2,
  sfGenres = 4,
  sfLabels = 8,
  sfYears = 16, // only as the whole flag value
  sfCountries = 32,
  sfTracks = 64,
};

class TSearchRenderClass : public TMIBPageRenderClass
{
public:
  TSearchRenderClass(const QString &Charset, TAdoConnection *Connection, const IDatabaseSession *Session = nullptr);

  void WriteXML(const QString &SearchText, int Flags, QString &Xml);
  static void RenderXML(const IDatabaseSession &Session, const QString &SearchText, int Flags, QString &Xml,
                        const QString &Charset);

private:
  void WriteArtists(const QString &Pattern);
  void WriteAlbums(const QString &Pattern);
  void WriteGenres(const QString &Pattern);
  void WriteLabels(const QString &Pattern);
  void WriteCountries(const QString &Pattern);
  void WriteYears();
  void WriteTracks(const QString &SearchText, const QString &Pattern);
  // Writes Element around the lines when there are any.
  void Group(const QString &Element, const QStringList &Lines);
};
