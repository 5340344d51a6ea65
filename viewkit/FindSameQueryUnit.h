#pragma once

#include "database/DatabaseSqlHelpers.h"

#include <QString>

class TLumoraDataModule;

// The kinds of a find-more-from-the-same request, shared by the search view, the search tool bar
// and the "Search for ..." commands.
enum TFindSameKind : int {
  fsArtist = 1,
  fsAlbum = 2,
  fsTitle = 3,
  fsFolder = 4,
  fsGenre = 5,
  fsRecordingYear = 6,
  fsReleaseYear = 7,
  fsPublisher = 8,
  fsAllFields = 9,
  fsSimilarArtists = 10,
  fsCountry = 11,
};

// How the value is compared: the "Search for ..." commands want the tracks that share the value,
// the search tool bar the tracks whose value begins with it (years compare as numbers either way).
enum TFindSameMatch { fmEqual, fmPrefix };

// The track condition of a request, every value bound. Similar artists need the collection to
// find the artist; an artist it does not know gives an empty condition. Kinds without a condition
// (all fields, country, others) give an empty one.
TSqlCondition BuildFindSameCondition(int Kind, const QString &Value, TFindSameMatch Match,
                                     TLumoraDataModule *Collection);

// Asks the search view for the tracks that share the value: the main window shows the search page
// (application event 17), then browser event 86 carries the condition and the request.
void SendFindMoreFromSame(int Kind, const QString &Value, TLumoraDataModule *Collection);

// The tracks of every artist that the artist of that id is related to as similar (types 1 and 99);
// an id below 0 gives an empty condition.
TSqlCondition SimilarArtistsCondition(int ArtistId, TLumoraDataModule *Collection);
