/*
 * Collects what the now-playing page shows about a track and writes it as XML text: suggested
 * tracks, the artist's favourites and albums, the current album and the play history.
 * ExtractNowPlayingData is the entry point; it runs its queries one after the other, appends their
 * elements to one list of lines and joins them at the end. The tracks it writes are also gathered
 * in local lists and handed to the holder in one step. The holder guards both lists with one mutex
 * and gives out copies, so the worker can fill it while the pane reads it.
 */
#include "infobrowser/nowplaying/ExternalDataExtractorUnit.h"

#include "core/text/FormatUnit.h"
#include "core/text/L2TranslationUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "database/DatabaseSqlHelpers.h"
#include "database/collection/DataModuleLumora.h"
#include "database/connection/DatabaseConnectionUnit.h"
#include "infobrowser/AbstractRenderClassUnit.h"
#include "platform/AdoDataSet.h"

#include <QFileInfo>
#include <QMutexLocker>

#include <cstdlib>

// ---- holder

void TExternalDataHolder::Clear()
{
  QMutexLocker lock(&FLock);
  FSuggestedTracks.clear();
  FFavouriteTracks.clear();
}

void TExternalDataHolder::AddFavouriteTrack(const TNowPlayingTrack &Track)
{
  QMutexLocker lock(&FLock);
  FFavouriteTracks.append(Track);
}

void TExternalDataHolder::AddSuggestedTrack(const TNowPlayingTrack &Track)
{
  QMutexLocker lock(&FLock);
  FSuggestedTracks.append(Track);
}

void TExternalDataHolder::Replace(const QList<TNowPlayingTrack> &Suggested, const QList<TNowPlayingTrack> &Favourites)
{
  // One lock covers both assignments, so a reader waits until the two lists belong to the same
  // track.
  QMutexLocker lock(&FLock);
  FSuggestedTracks = Suggested;
  FFavouriteTracks = Favourites;
}

int TExternalDataHolder::FavouriteTrackCount() const
{
  QMutexLocker lock(&FLock);
  return int(FFavouriteTracks.size());
}

int TExternalDataHolder::SuggestedTrackCount() const
{
  QMutexLocker lock(&FLock);
  return int(FSuggestedTracks.size());
}

TNowPlayingTrack TExternalDataHolder::GetFavouriteTrack(int Index) const
{
  QMutexLocker lock(&FLock);
  // The range check and the access share one lock, because the list may have shrunk since the
  // caller asked for the count. An index out of range gives a default track.
  return Index >= 0 && Index < FFavouriteTracks.size() ? FFavouriteTracks.at(Index) : TNowPlayingTrack();
}

TNowPlayingTrack TExternalDataHolder::GetSuggestedTrack(int Index) const
{
  QMutexLocker lock(&FLock);
  return Index >= 0 && Index < FSuggestedTracks.size() ? FSuggestedTracks.at(Index) : TNowPlayingTrack();
}

QList<TNowPlayingTrack> TExternalDataHolder::FavouriteTracks() const
{
  QMutexLocker lock(&FLock);
  // Returns a copy that later changes to the holder do not touch. QList shares its data until one
  // side is modified, so this costs little under the lock.
  return FFavouriteTracks;
}

QList<TNowPlayingTrack> TExternalDataHolder::SuggestedTracks() const
{
  QMutexLocker lock(&FLock);
  return FSuggestedTracks;
}

TExternalDataHolder &ExternalDataHolder()
{
  // Created on the first call; the language makes that initialisation safe when several threads
  // arrive at once.
  static TExternalDataHolder holder;
  return holder;
}

// ---- extractor

std::function<QDateTime()> TExternalDataExtractor::Clock = [] { return QDateTime::currentDateTime(); };

namespace {

// For values placed in XML attributes. The elements are built as plain text, so names and titles
// must pass through here or a quote or ampersand would break the document.
QString NowPlayingEsc(const QVariant &Value) { return TVXAClassHelper::XMLEncode(Value.toString()); }

QString NowPlayingFileOf(const TAdoDataSet &Data, const QString &PathField, const QString &FileField)
{
  // A separator is added only where one is needed: "D:/Music" and "a.mp3" give "D:/Music/a.mp3",
  // while an empty path gives just "a.mp3".
  QString path = Data.AsString(PathField);
  if (!path.isEmpty() && !path.endsWith(QLatin1Char('/')))
    path += QLatin1Char('/');
  return path + Data.AsString(FileField);
}

QString NowPlayingTitleOf(const TAdoDataSet &Data)
{
  return TVXAClassHelper::AppendBracketedAndParenthesized(Data.AsString(QStringLiteral("title")),
                                                          Data.AsString(QStringLiteral("subtitle")),
                                                          Data.AsString(QStringLiteral("remix")));
}

// Reads the fields by name, so a query that feeds it must select all of these columns. PlayCounter
// is not among them; callers read it from the row themselves.
TNowPlayingTrack NowPlayingTrackOf(const TAdoDataSet &Data)
{
  TNowPlayingTrack track;
  track.DetailId = Data.AsInteger(QStringLiteral("Detail_ID"));
  track.FileName = NowPlayingFileOf(Data, QStringLiteral("path"), QStringLiteral("filename"));
  // Tests the disk for each row. A track whose file is gone stays in the lists and is only marked
  // as not available.
  track.Available = QFileInfo(track.FileName).isFile();
  track.SongLength = Data.AsInteger(QStringLiteral("songlength"));
  track.Artist = Data.AsString(QStringLiteral("artist"));
  track.Title = NowPlayingTitleOf(Data);
  track.Rating = Data.AsInteger(QStringLiteral("rating"));
  track.Bpm = Data.AsInteger(QStringLiteral("bpm"));
  track.Album = Data.AsString(QStringLiteral("album"));
  track.Genre = Data.AsString(QStringLiteral("genre"));
  return track;
}

int NowPlayingEngineType(TAdoConnection &Connection) { return TDatabaseConnection::TypeOfEngine(Connection.Engine()); }

// Shared by both halves of the UNION below, which need the same columns in the same order. Since
// the rows are then identical, a track found by both halves comes back once.
const QString kSuggestedColumns = QStringLiteral(
    "tblDetail.Detail_ID, tblDetail.PlayCounter, tblDetail.rating, tblDetail.artist, tblDetail.title, "
    "tblDetail.subtitle, tblDetail.remix, "
    "tblDetail.path, tblDetail.filename, tblDetail.album, tblDetail.bpm, tblDetail.genre, tblDetail.songlength");

} // namespace

// Builds a pool from the tracks of related artists and from tracks of the same genre, then writes
// at most SuggestedShown of them. An empty pool writes no element at all, unlike the favourites,
// whose element is written even without tracks.
void TExternalDataExtractor::WriteSuggestedTracks(TAdoConnection &Connection, const QString &Genre, int DetailId,
                                                  QStringList &Lines, QList<TNowPlayingTrack> *Suggested)
{
  const int type = NowPlayingEngineType(Connection);
  // Read from the inside out: the artists of the given track, then the artists related to them by
  // one of the listed types, then the tracks of those related artists.
  const QString related =
      QStringLiteral(
          "SELECT %1 FROM tblDetail INNER JOIN tblArtist_x_Detail ON tblDetail.Detail_ID = "
          "tblArtist_x_Detail.Detail_ID WHERE "
          "tblArtist_x_Detail.Artist_ID IN (SELECT tblArtistRelations.RelatedArtist_ID FROM tblArtistRelations WHERE "
          "tblArtistRelations.RelationType IN (1, 2, 3, 4, 5, 6, 99) AND tblArtistRelations.Artist_ID IN (SELECT "
          "tblArtist_x_Detail.Artist_ID "
          "FROM tblDetail INNER JOIN tblArtist_x_Detail ON tblDetail.Detail_ID = tblArtist_x_Detail.Detail_ID WHERE "
          "tblDetail.Detail_ID = ?))")
          .arg(kSuggestedColumns);
  // Takes up to 40 tracks with exactly this genre, leaving out child tracks and those without
  // artist or title. A rating of 0 passes as well as one from 153 up, so 0 and 200 are accepted
  // and 100 is not.
  const QString genre = AdaptSelectTop(
      type, QStringLiteral("SELECT TOP 40 %1 FROM tblDetail WHERE (tblDetail.genre=?) AND "
                           "(tblDetail.parent_detail_id IS NULL) AND (tblDetail.artist <> '') AND "
                           "(tblDetail.title <> '') AND ((tblDetail.rating >= 153) OR (tblDetail.rating = 0))")
                .arg(kSuggestedColumns));
  TAdoDataSet data(Connection);
  // The values follow the order of the question marks: the related half comes first in the text
  // and takes DetailId, the genre half takes Genre.
  data.Open(
      QStringLiteral("SELECT * FROM (%1) tblRelatedTracks UNION SELECT * FROM (%2) tblGenreTracks").arg(related, genre),
      {DetailId, Genre});
  QList<TNowPlayingTrack> rows;
  // Runs parallel to rows: playCounts[i] belongs to rows[i], so both must be appended together.
  QList<int> playCounts;
  for (; !data.Eof(); data.Next()) {
    rows << NowPlayingTrackOf(data);
    playCounts << data.AsInteger(QStringLiteral("PlayCounter"));
  }
  if (rows.isEmpty())
    return;
  QList<int> order;
  if (rows.size() > SuggestedShown) {
    // Draws without repeats. left holds the row numbers still free, and takeAt removes the drawn
    // one: from 0, 1, 2, 3, drawing position 1 leaves 0, 2, 3, and the next draw is among three.
    QList<int> left;
    for (int i = 0; i < rows.size(); ++i)
      left << i;
    for (int n = 0; n < SuggestedShown; ++n)
      order << left.takeAt(TAbstractRenderClass::DrawIndex(int(left.size())));
  } else {
    for (int i = 0; i < rows.size(); ++i)
      order << i;
  }
  Lines << QStringLiteral("<suggested-tracks>");
  for (int i : order) {
    const TNowPlayingTrack &t = rows[i];
    Lines << QStringLiteral(
                 "<track id=\"%1\" artist=\"%2\" title=\"%3\" rating=\"%4\" playcount=\"%5\" available=\"%6\">")
                 .arg(t.DetailId)
                 .arg(NowPlayingEsc(t.Artist), NowPlayingEsc(t.Title))
                 .arg(t.Rating)
                 .arg(playCounts[i])
                 .arg(TMIBHelper::FlagText(t.Available));
    // Appended in the order written, so the pane's menu queues the tracks in the order the page
    // lists them.
    if (Suggested)
      Suggested->append(t);
    // The artists go between the opening and closing tags of the track, so the closing tag has to
    // come after this call.
    TLumoraDataModule::AddTrackArtistsXml(t.DetailId, Connection, Lines);
    Lines << QStringLiteral("</track>");
  }
  Lines << QStringLiteral("</suggested-tracks>");
}

// DetailId is the row of the playing file. For a cue track, suggestions, favourites and history
// use the row of the subtrack instead, while the current album is still taken from DetailId.
// Artist and Genre come from the caller and are not read from the database here.
void TExternalDataExtractor::ExtractNowPlayingData(TAdoConnection &Connection, QString &Xml, bool IsCueTrack,
                                                   int &PlayCount, int DetailId, const QString &Genre,
                                                   const QString &Artist, const TNowPlayingCue &Cue,
                                                   const QString &TempFolder, TExternalDataHolder *Holder,
                                                   const QString &PicturePrefix)
{
  // Emptied before the queries run, so the pane's menu does not offer the previous track's lists
  // in the meantime.
  if (Holder)
    Holder->Clear();
  Xml.clear();
  const int type = NowPlayingEngineType(Connection);
  const QVariant albumValue =
      Connection.ExecuteScalar(QStringLiteral("SELECT album_id FROM tblDetail WHERE detail_id=?"), {DetailId});
  // A null album becomes -1; the current-album element is then still written, with that id.
  const int albumId = albumValue.isNull() ? -1 : albumValue.toInt();
  int trackId = DetailId;
  if (IsCueTrack) {
    // CueIndex counts from 0 and current_track from 1, so cue index 0 looks for track 1 below the
    // file's row.
    const QVariant sub = Connection.ExecuteScalar(
        QStringLiteral("SELECT detail_id FROM tblDetail WHERE parent_detail_id = ? AND current_track = ?"),
        {DetailId, Cue.CueIndex + 1});
    // Without a row for the subtrack the id is -1, and the queries below run with that instead of
    // falling back to the whole file.
    trackId = sub.isNull() ? -1 : sub.toInt();
  }
  QStringList lines;
  QList<TNowPlayingTrack> suggested, favourites;
  WriteSuggestedTracks(Connection, Genre, trackId, lines, &suggested);

  lines << QStringLiteral("<favourite-tracks>");
  {
    TAdoDataSet data(Connection);
    // Finds the tracks that share an artist with the playing one, best rated first, then most
    // played. DISTINCT is needed because a track with two matching artists is joined twice. The id
    // at the end of the sort order settles ties, so equal tracks keep a fixed order.
    data.Open(
        AdaptSelectTop(
            type,
            QStringLiteral(
                "SELECT DISTINCT TOP 10 tblDetail.Detail_ID, tblDetail.title, tblDetail.subtitle, tblDetail.remix, "
                "tblDetail.rating, tblDetail.path, tblDetail.filename, tblDetail.PlayCounter, tblDetail.album, "
                "tblDetail.artist, tblDetail.bpm, tblDetail.genre, tblDetail.songlength FROM tblDetail INNER JOIN "
                "tblArtist_x_Detail ON tblDetail.Detail_ID = tblArtist_x_Detail.Detail_ID WHERE "
                "tblArtist_x_Detail.Artist_ID IN (SELECT tblArtist_x_Detail.Artist_ID FROM tblArtist_x_Detail WHERE "
                "tblArtist_x_Detail.Detail_ID = ?) ORDER BY tblDetail.rating DESC, tblDetail.PlayCounter DESC, "
                "tblDetail.Detail_ID")),
        {trackId});
    // The loop holds the limit of ten too, whatever number of rows the adapted statement returns.
    for (int n = 0; !data.Eof() && n < 10; data.Next(), ++n) {
      const TNowPlayingTrack t = NowPlayingTrackOf(data);
      lines << QStringLiteral("<track id=\"%1\" title=\"%2\" rating=\"%3\" playcount=\"%4\" available=\"%5\">")
                   .arg(t.DetailId)
                   .arg(NowPlayingEsc(t.Title))
                   .arg(t.Rating)
                   .arg(data.AsInteger(QStringLiteral("PlayCounter")))
                   .arg(TMIBHelper::FlagText(t.Available));
      favourites << t;
      TLumoraDataModule::AddTrackArtistsXml(t.DetailId, Connection, lines);
      lines << QStringLiteral("</track>");
    }
  }
  lines << QStringLiteral("</favourite-tracks>");

  // The first and last plays by date, whatever order the rows come in.
  QString firstPlayed = QStringLiteral("N/A");
  QString lastPlayed = QStringLiteral("N/A");
  int count = 0;
  {
    TAdoDataSet data(Connection);
    data.Open(QStringLiteral("SELECT MIN(PlayedDate), MAX(PlayedDate), COUNT(*) FROM tblHistory WHERE Detail_ID=?"),
              {trackId});
    // An aggregate without GROUP BY returns a row even when nothing matches, with null dates and a
    // count of 0. The count therefore decides, and a track never played keeps "N/A" for both
    // dates.
    if (!data.Eof() && data.Field(2).toInt() > 0) {
      count = data.Field(2).toInt();
      FormatTimeAgo(AdoValueToDateTime(data.Field(0)), firstPlayed);
      FormatTimeAgo(AdoValueToDateTime(data.Field(1)), lastPlayed);
    }
  }

  lines << QStringLiteral("<albums-by-artist>");
  {
    TAdoDataSet data(Connection);
    // Albums are matched by the artist's name as text, not by an id, and only those with
    // Downloaded=0 are listed, newest first.
    data.Open(AdaptSelectTop(
                  type, QStringLiteral(
                            "SELECT TOP 30 tblAlbums.Album_ID, tblAlbums.AlbumName, tblAlbums.AlbumSubtitle, "
                            "tblAlbums.AlbumPicture, tblAlbums.TotalItems, tblAlbums.ReleaseYear, tblAlbums.AvgRating "
                            "FROM tblAlbums WHERE (tblAlbums.AlbumArtist=?) AND (tblAlbums.Downloaded=0) ORDER BY "
                            "tblAlbums.ReleaseYear DESC, tblAlbums.AvgRating DESC, tblAlbums.Album_ID")),
              {Artist});
    for (; !data.Eof(); data.Next()) {
      const QByteArray picture = data.Field(3).toByteArray();
      // Each picture goes into a file of its own in TempFolder for the page to load. The new GUID
      // in the name keeps albums from overwriting each other's files. Without picture data no file
      // is written and the attribute stays empty.
      const QString file =
          picture.isEmpty()
              ? QString()
              : TMIBHelper::WritePictureFile(
                    TempFolder, PicturePrefix + TVXAClassHelper::NewGUIDString() + QStringLiteral(".jpg"), picture);
      // A null year converts to 0 and is shown as "N/A", as is a negative one; 1999 is shown as it
      // is.
      const int year = data.Field(5).toInt();
      lines << QStringLiteral("<album id=\"%1\" name=\"%2\" picture=\"%3\" tracks=\"%4\" year=\"%5\" rating=\"%6\"/>")
                   .arg(data.Field(0).toInt())
                   .arg(NowPlayingEsc(
                            TVXAClassHelper::AppendBracketed(data.Field(1).toString(), data.Field(2).toString())),
                        NowPlayingEsc(file))
                   .arg(data.Field(4).toInt())
                   .arg(year > 0 ? QString::number(year) : QStringLiteral("N/A"))
                   .arg(data.Field(6).toInt());
    }
  }
  lines << QStringLiteral("</albums-by-artist>");

  {
    QString picturePath =
        Connection.ExecuteScalar(QStringLiteral("SELECT AlbumPicturePath FROM tblAlbums WHERE album_id=?"), {albumId})
            .toString();
    // Must be tested before the next lines, because replace changes picturePath in place and the
    // doubled backslashes are meant for a script, not for the file system.
    const bool pictureExists = !picturePath.isEmpty() && QFileInfo(picturePath).isFile();
    lines << QStringLiteral("<current-album id=\"%1\">").arg(albumId);
    // Backslashes are doubled before the quotes are escaped: C:\It's becomes C:\\It's and then
    // C:\\It\'s. In the other order the backslash added for the quote would be doubled as well,
    // and the quote would end the script string.
    lines << QStringLiteral("<original-picture-path available=\"%1\">%2</original-picture-path>")
                 .arg(TMIBHelper::FlagText(pictureExists), TMIBHelper::CData(EscapeForScript(picturePath.replace(
                                                               QLatin1Char('\\'), QStringLiteral("\\\\")))));
    TAdoDataSet data(Connection);
    // Sorted by disc first, so track 1 of disc 2 follows the last track of disc 1.
    data.Open(QStringLiteral("SELECT detail_id, title, subtitle, remix, path, filename, current_track, songlength, "
                             "current_cd, rating FROM "
                             "tblDetail WHERE album_id = ? ORDER BY current_cd, current_track, detail_id"),
              {albumId});
    for (; !data.Eof(); data.Next())
      lines << QStringLiteral("<track id=\"%1\" track-number=\"%2\" title=\"%3\" available=\"%4\" length=\"%5\" "
                              "cd=\"%6\" rating=\"%7\"/>")
                   .arg(data.AsInteger(QStringLiteral("detail_id")))
                   .arg(data.AsInteger(QStringLiteral("current_track")))
                   .arg(NowPlayingEsc(NowPlayingTitleOf(data)),
                        TMIBHelper::FlagText(
                            QFileInfo(NowPlayingFileOf(data, QStringLiteral("path"), QStringLiteral("filename")))
                                .isFile()),
                        NowPlayingEsc(
                            TVXAClassHelper::FormatDuration(false, data.AsInteger(QStringLiteral("songlength")))))
                   .arg(data.AsInteger(QStringLiteral("current_cd")))
                   .arg(data.AsInteger(QStringLiteral("rating")));
    lines << QStringLiteral("</current-album>");
  }

  // Written for cue tracks only. The values are those handed in by the caller, so the element is
  // complete even when no subtrack row was found.
  if (IsCueTrack)
    lines << QStringLiteral("<subtrack-data artist=\"%1\" title=\"%2\" genre=\"%3\" rating=\"%4\" duration=\"%5\"/>")
                 .arg(NowPlayingEsc(Artist), NowPlayingEsc(Cue.Title), NowPlayingEsc(Cue.Genre))
                 .arg(Cue.Rating)
                 .arg(NowPlayingEsc(TVXAClassHelper::FormatDuration(false, Cue.Length)));
  lines << QStringLiteral("<play-data first-played=\"%1\" last-played=\"%2\" playcount=\"%3\"/>")
               .arg(NowPlayingEsc(firstPlayed), NowPlayingEsc(lastPlayed))
               .arg(count);
  // The lists are published only now, complete and together; the local copies kept half-filled
  // lists away from the pane until here.
  if (Holder)
    Holder->Replace(suggested, favourites);
  // This is the number of rows in tblHistory for the track, whereas the playcount of the listed
  // tracks comes from their PlayCounter column.
  PlayCount = count;
  Xml = TMIBHelper::JoinLines(lines);
}

// Gives the distance to now in the largest unit that fits, rounded down: 7300 seconds are 2 hours,
// 90000 seconds are 1 day. From 40 to 59 seconds the seconds are shown, and below 40 a fixed text
// is used.
void TExternalDataExtractor::FormatTimeAgo(const QDateTime &Date, QString &Text)
{
  // The absolute value makes a date in the future read like one equally far in the past. An
  // invalid date has a distance of 0 and gets the fixed text. Clock is a replaceable function, so
  // the result need not depend on the real time.
  const qint64 seconds = std::llabs(Date.secsTo(Clock()));
  const qint64 minutes = seconds / 60;
  const qint64 hours = seconds / 3600;
  const qint64 days = seconds / 86400;
  // One day, hour or minute has a text of its own.
  const auto ago = [](int Plural, int Singular, qint64 Count) {
    // Only a count of exactly 1 takes the singular text; the count is passed to the format in both
    // cases.
    return Format(GetMiscString(Count == 1 ? Singular : Plural), {Count});
  };
  if (days > 0)
    Text = ago(333, 396, days);
  else if (hours > 0)
    Text = ago(334, 397, hours);
  else if (minutes > 0)
    Text = ago(335, 398, minutes);
  else if (seconds >= 40)
    Text = Format(GetMiscString(336), {seconds});
  else
    Text = GetMiscString(386);
}

// Escapes single quotes only. Backslashes must already be doubled by the caller, as is done for
// the album picture path.
QString TExternalDataExtractor::EscapeForScript(const QString &Text)
{
  QString result = Text;
  return result.replace(QLatin1Char('\''), QStringLiteral("\\'"));
}
