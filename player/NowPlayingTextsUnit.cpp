#include "player/NowPlayingTextsUnit.h"

#include "core/L2GlobalUnit.h"
#include "player/AbstractPlayerUnit.h"

#include <QFileInfo>

namespace nowplayingtexts {

QString playingFile()
{
  auto *player = L2Global() ? dynamic_cast<TAbstractPlayer *>(L2Global()->GetPlayer()) : nullptr;
  return player ? player->GetFileName() : QString();
}

class TManagerTexts : public INowPlayingTexts
{
public:
  QString TitleText() const override { return QFileInfo(playingFile()).fileName(); }
  QString CuePointTitleText(int Index) const override { return TitleText() + QStringLiteral(" (Subtrack %1)").arg(Index + 1); }
  QString InfoText() const override { return QString(); }
  QString ArtistTitleText() const override { return UnknownArtistTitle(); }
  QString UnknownArtistTitle() const override { return QStringLiteral("Unknown Artist - Unknown Title"); }
  QString Title() const override { return QString(); }
  QString Artist() const override { return QString(); }
  QString Subtracks() const override { return QString(); }
  void LoadCuePoint(int) override {}
  TNowPlayingValues Values() const override { return {}; }
};

INowPlayingTexts *&installed()
{
  static INowPlayingTexts *texts = nullptr;
  return texts;
}

} // namespace nowplayingtexts

INowPlayingTexts &NowPlayingTexts()
{
  static nowplayingtexts::TManagerTexts manager;
  return nowplayingtexts::installed() ? *nowplayingtexts::installed() : manager;
}

void SetNowPlayingTexts(INowPlayingTexts *Texts) { nowplayingtexts::installed() = Texts; }

QString LastFMProfileBaseURL() { return QStringLiteral("https://www.last.fm"); }
