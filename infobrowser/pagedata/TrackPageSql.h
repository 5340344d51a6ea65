#pragma once

// The statements of the track page and the now-playing document: the track's row (a sub-track's
// with the file-level values of the file it lies in), the file a sub-track lies in, its comments,
// lyrics and sub-tracks, the albums and performers of the same title, and the artist's biography
// and pictures. Each opens the data set it is handed (made on the page's connection) or reads
// one value, and appends the statement with its values to Log when there is one.

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

class TAdoConnection;
class TAdoDataSet;

namespace TrackPageSql {

using TStatementLog = QList<QPair<QString, QVariantList>>;

// The whole row of a track, Parent_Detail_ID included.
void OpenTrack(TAdoDataSet &Data, int DetailId, TStatementLog *Log);
// A sub-track's own texts and numbers with the file-level values of the file it lies in, under
// the same names as the row of a track.
void OpenSubtrack(TAdoDataSet &Data, int DetailId, TStatementLog *Log);
// Path, file name and album of the file a sub-track lies in.
void OpenFileOfSubtrack(TAdoDataSet &Data, int DetailId, TStatementLog *Log);
// The sub-track of a file at a track number, invalid for none.
QVariant SubtrackAt(TAdoConnection &Db, int DetailId, int TrackNumber, TStatementLog *Log);

// Name and content of the track's comments, as stored.
void OpenComments(TAdoDataSet &Data, int DetailId, TStatementLog *Log);
// The lyrics of the track, the first stored first.
void OpenLyrics(TAdoDataSet &Data, int DetailId, TStatementLog *Log);
// Title, subtitle, remix, length, rating, genre and id of a file's sub-tracks by track number.
void OpenSubtracks(TAdoDataSet &Data, int DetailId, TStatementLog *Log);
// Album id, album, album subtitle and release type of every track of the title by the artist.
void OpenAppearances(TAdoDataSet &Data, const QString &Title, const QString &Artist, TStatementLog *Log);
// Artist and id of every track of the title.
void OpenPerformers(TAdoDataSet &Data, const QString &Title, TStatementLog *Log);

// The artist of a track, empty when it has none.
QString ArtistOf(TAdoConnection &Db, int DetailId, TStatementLog *Log);
// Picture and biography of an artist.
void OpenArtistInformation(TAdoDataSet &Data, const QString &Artist, TStatementLog *Log);
// The picture of the album a track belongs to, empty when there is none.
QByteArray AlbumPictureOf(TAdoConnection &Db, int DetailId, TStatementLog *Log);

} // namespace TrackPageSql
