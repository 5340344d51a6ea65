#pragma once

// The statistics page (page kind 10): the most played tracks, the collection's totals, the
// recently added albums and the leading labels, genres, years, artists and countries, and the
// genres and artists with the best average rating.

#include "infobrowser/pagedata/MIBPageSectionsUnit.h"

#include <QList>
#include <QVariant>

class TStatisticsRenderClass : public TMIBPageRenderClass
{
public:
  TStatisticsRenderClass(const QString &Charset, TAdoConnection *Connection, const IDatabaseSession *Session = nullptr,
                         TRenderConnection Use = TRenderConnection::Alone);

  void WriteXML(QString &Xml);
  // TempFolder is accepted for the common form of the page entries; the page writes no files.
  // The sections run side by side on connections of their own from the session.
  static void RenderXML(const IDatabaseSession &Session, const QString &TempFolder, const QString &Charset,
                        QString &Xml);

private:
  // The page's sections in page order (0 the most played tracks ... 9 the countries).
  static constexpr int kSectionCount = 10;
  void WriteSection(int Section);
  void WriteMostPlayed();
  void WriteTotals();
  // A top list of (count, name) rows: Element holding one Child (name, items) per row, at most five.
  void WriteTopList(const QString &Element, const QString &Child, const TSqlCondition &Query, int CountColumn,
                    int NameColumn);
  void WriteRecentlyAdded();
  void WriteTopYears();
  // One row of a favourites list: its name (and artist id), average rating and summed plays.
  struct TFavourite
  {
    QVariant Name;
    QVariant Id;
    double Average = 0;
    double Plays = 0;
  };
  QList<TFavourite> ReadFavourites(const TSqlCondition &Query, bool WithId);
  void WriteFavourites(const QString &Element, const QList<TFavourite> &Rows, bool WithId);
  // The favourite artists read in ranges of the artist text side by side, each on a connection
  // of its own.
  QList<TFavourite> ReadFavouriteArtistsInRanges();

  const IDatabaseSession *FSession = nullptr;
};
