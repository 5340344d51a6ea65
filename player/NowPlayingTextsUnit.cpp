/*
 * Answers the player strip's requests for display texts and values by passing them to the
 * now-playing metadata manager, unless another INowPlayingTexts is installed. Callers go through
 * NowPlayingTexts(), which looks at the installed pointer on each call, so a replacement counts
 * from the next call on, while a reference kept from before still leads to the earlier object. The
 * adapter holds no data of its own.
 */
#include "player/NowPlayingTextsUnit.h"

#include "core/app/L2GlobalUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "player/NowPlayingMetaDataUnit.h"

namespace nowplayingtexts {

TNowPlayingMetaDataManager &manager() { return GetNowPlayingMetaDataManager(); }

// Turns a getter that fills a reference into one that returns its text; a getter that leaves the
// reference alone gives an empty string.
QString text(void (TNowPlayingMetaDataManager::*Getter)(QString &) const)
{
  QString result;
  (manager().*Getter)(result);
  return result;
}

class TManagerTexts : public INowPlayingTexts
{
public:
  QString TitleText() const override { return text(&TNowPlayingMetaDataManager::GetTitleText); }
  QString QueuePlace() const override { return manager().QueuePlaceText(); }
  QString CuePointTitleText(int Index) const override
  {
    QString result;
    manager().GetCuePointTitleText(Index, result);
    return result;
  }
  QString InfoText() const override { return text(&TNowPlayingMetaDataManager::GetInfoText); }
  QString ArtistTitleText() const override { return text(&TNowPlayingMetaDataManager::GetArtistTitleText); }
  QString UnknownArtistTitle() const override { return TNowPlayingMetaDataManager::GetUnknownArtistTitle(); }
  QString Title() const override { return text(&TNowPlayingMetaDataManager::GetTitle); }
  QString Artist() const override { return text(&TNowPlayingMetaDataManager::GetArtist); }
  QString Subtracks() const override { return text(&TNowPlayingMetaDataManager::GetSubtracks); }
  void LoadCuePoint(int Index) override { manager().LoadCuePoint(Index); }
  TNowPlayingValues Values() const override
  {
    // One local copy feeds every field below, so the values come from a single read of the
    // manager.
    const TNowPlayingData data = manager().Data();
    TNowPlayingValues values;
    values.Rating = data.Rating;
    values.Genre = data.Genre;
    values.Album = data.Album;
    values.QualityCaption = data.QualityCaption;
    values.PopularityCaption = data.PopularityCaption;
    values.DetailId = data.DetailId;
    values.GainFactor = data.GainFactor;
    return values;
  }
  void Publish(bool Clear) override { manager().PublishNowPlaying(Clear); }
  bool Reload() override
  {
    if (manager().RefreshTextsFromDatabase()) {
      // The detail pane's page of the track says what the strip says.
      manager().RefreshNowPlayingInfo();
      return true;
    }
    // Reached only when the refresh from the database reported false.
    manager().UpdateNowPlayingMetaData();
    return false;
  }
  void AlbumPictureChanged(int AlbumId) override { manager().AlbumPictureChanged(AlbumId); }
};

// Returns the pointer itself by reference, so SetNowPlayingTexts can assign through it.
INowPlayingTexts *&installed()
{
  static INowPlayingTexts *texts = nullptr;
  return texts;
}

} // namespace nowplayingtexts

INowPlayingTexts &NowPlayingTexts()
{
  // Built on the first call and kept until the program ends, also while a replacement is
  // installed.
  static nowplayingtexts::TManagerTexts manager;
  return nowplayingtexts::installed() ? *nowplayingtexts::installed() : manager;
}

void SetNowPlayingTexts(INowPlayingTexts *Texts) { nowplayingtexts::installed() = Texts; }

QString LastFMProfileBaseURL()
{
  return L2Global() ? L2Global()->Settings().GetLastFMProfileHost() : QStringLiteral("https://www.last.fm");
}
