#pragma once

#include <QString>

// What the player strip reads of the now-playing metadata: the display texts and the values its
// menus show, of the playing track or of its current cue point.
struct TNowPlayingValues
{
  int Rating = 0; // the tags' byte, 0..255
  QString Genre;
  QString Album;
  QString QualityCaption;
  QString PopularityCaption;
  int DetailId = -1;
  double GainFactor = 1.0;
};

class INowPlayingTexts
{
public:
  virtual ~INowPlayingTexts() = default;
  virtual QString TitleText() const = 0;
  // The playing entry's place in the queue as the titles lead with it ("2/11. ").
  virtual QString QueuePlace() const { return QString(); }
  virtual QString CuePointTitleText(int Index) const = 0;
  virtual QString InfoText() const = 0;
  virtual QString ArtistTitleText() const = 0;
  virtual QString UnknownArtistTitle() const = 0;
  virtual QString Title() const = 0;
  virtual QString Artist() const = 0;
  virtual QString Subtracks() const = 0;
  virtual void LoadCuePoint(int Index) = 0;
  virtual TNowPlayingValues Values() const = 0;
  // Tells the desktop what plays now (Clear: that nothing does).
  virtual void Publish(bool Clear) = 0;
  // Reads the playing track's texts again (the collection changed): true when they are in at once,
  // false when the read runs in the background and the strip hears of its end.
  virtual bool Reload() { return false; }
  // The picture of an album changed: when it is the playing track's, the strip, the desktop and
  // the now-playing page get it through a new read of the track.
  virtual void AlbumPictureChanged(int AlbumId) { Q_UNUSED(AlbumId); }
};

// The now-playing metadata manager's texts, or the ones installed in its place (not owned;
// nullptr: the manager's again).
INowPlayingTexts &NowPlayingTexts();
void SetNowPlayingTexts(INowPlayingTexts *Texts);

// The web address the last.fm profile pages are below.
QString LastFMProfileBaseURL();
