#pragma once

// The data around a playing track for the now-playing pane: suggested tracks, the favourite tracks
// of its artists, the albums of its artist, its own album, the playing cue point and its play
// history, as an XML fragment without a root; the favourite and suggested tracks are also kept in
// the one holder, from which the pane's menu plays or enqueues them.

#include <QDateTime>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <functional>

class TAdoConnection;

class TNowPlayingTrack
{
public:
  int DetailId = -1;
  QString FileName;
  bool Available = false;
  int SongLength = 0;
  QString Artist;
  QString Title; // title[subtitle] (remix)
  int Rating = 0;
  int Bpm = 0;
  QString Album;
  QString Genre;
};

// Filled by the now-playing worker, read by the main thread: every operation holds the one lock,
// and a list is replaced whole, so a reader never sees one half filled.
class TExternalDataHolder
{
public:
  void Clear();
  void AddFavouriteTrack(const TNowPlayingTrack &Track);
  void AddSuggestedTrack(const TNowPlayingTrack &Track);
  void Replace(const QList<TNowPlayingTrack> &Suggested, const QList<TNowPlayingTrack> &Favourites);
  int FavouriteTrackCount() const;
  int SuggestedTrackCount() const;
  // A copy of the item; an empty track for an index outside the list.
  TNowPlayingTrack GetFavouriteTrack(int Index) const;
  TNowPlayingTrack GetSuggestedTrack(int Index) const;
  QList<TNowPlayingTrack> FavouriteTracks() const;
  QList<TNowPlayingTrack> SuggestedTracks() const;

private:
  mutable QMutex FLock;
  QList<TNowPlayingTrack> FFavouriteTracks;
  QList<TNowPlayingTrack> FSuggestedTracks;
};

// The program's one holder.
TExternalDataHolder &ExternalDataHolder();

// The playing cue point, copied on the main thread when the worker is made: the worker never
// reads the player.
struct TNowPlayingCue
{
  int CueIndex = -1;
  QString Title;
  QString Genre;
  int Rating = 0;
  int Length = 0; // seconds
};

class TExternalDataExtractor
{
public:
  TExternalDataExtractor() = delete;

  // Every query runs on Connection. Pictures of the artist's albums go to TempFolder as
  // PicturePrefix + GUID files. Holder receives the suggested and favourite tracks (none when
  // nullptr).
  static void ExtractNowPlayingData(TAdoConnection &Connection, QString &Xml, bool IsCueTrack, int &PlayCount,
                                    int DetailId, const QString &Genre, const QString &Artist,
                                    const TNowPlayingCue &Cue, const QString &TempFolder,
                                    TExternalDataHolder *Holder = &ExternalDataHolder(),
                                    const QString &PicturePrefix = QStringLiteral("ear_"));
  // Tracks of related artists and well-rated tracks of the genre, at most ten drawn at random;
  // nothing when there are none. Suggested receives the tracks written when not nullptr.
  static void WriteSuggestedTracks(TAdoConnection &Connection, const QString &Genre, int DetailId, QStringList &Lines,
                                   QList<TNowPlayingTrack> *Suggested = nullptr);
  static void FormatTimeAgo(const QDateTime &Date, QString &Text);
  static QString EscapeForScript(const QString &Text);

  // "Now" of FormatTimeAgo; the clock unless a test sets another.
  static std::function<QDateTime()> Clock;
  static constexpr int SuggestedShown = 10;
};
