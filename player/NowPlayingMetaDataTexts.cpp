// The now-playing metadata's texts: artist, title, album, track number, the title and info lines
// the player strip and the desktop show, and the fields the strip edits.

#include "player/NowPlayingMetaDataUnit.h"
#include "audiofile/VXAAudioFileUnit.h"
#include "database/collection/DataModuleLumora.h"
#include "player/AbstractPlayerUnit.h"
#include <QFileInfo>

#include <atomic>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "player/NowPlayingMetaDataHelpers.h"

using namespace nowplayingmeta;

// ---------------------------------------------------------------------------- reading

bool TNowPlayingMetaDataManager::currentHasCuePoints(int &CueIndex) const
{
  // The output is set on the false path too, so a caller never reads a leftover index. True means
  // that the player has cue points, not that the index is 0 or more.
  CueIndex = -1;
  TAbstractPlayer *player = FHost->Player();
  if (!player || !player->HasCuePoints)
    return false;
  CueIndex = player->GetCurrentCueIndex();
  return true;
}

void TNowPlayingMetaDataManager::GetArtist(QString &Text) const
{
  int cue = -1;
  // While a cue sheet plays, the text comes straight from the player's cue handler and FData is
  // not consulted, so FLock is not needed on this path.
  if (currentHasCuePoints(cue)) {
    Text = FHost->Player()->CueHandler().GetArtist(cue);
    return;
  }
  QMutexLocker lock(&FLock);
  Text = FData.Artist;
}

void TNowPlayingMetaDataManager::GetTitle(QString &Text) const
{
  // Blanks count as no remix, but the remix is appended untrimmed. "Blue" with "Club Mix" gives
  // "Blue (Club Mix)"; "Blue" with two spaces gives "Blue".
  auto withRemix = [](const QString &Title, const QString &Remix) {
    return Remix.trimmed().isEmpty() ? Title : Title + QStringLiteral(" (") + Remix + QLatin1Char(')');
  };
  int cue = -1;
  if (currentHasCuePoints(cue)) {
    TCUEPointsHandler &handler = FHost->Player()->CueHandler();
    Text = withRemix(handler.GetTitle(cue), handler.GetRemix(cue));
    return;
  }
  QMutexLocker lock(&FLock);
  Text = withRemix(FData.Title, FData.Remixer);
}

void TNowPlayingMetaDataManager::GetAlbum(QString &Text) const
{
  QMutexLocker lock(&FLock);
  Text = FData.Album;
}

int TNowPlayingMetaDataManager::GetLength() const
{
  int cue = -1;
  // With cue points the length is that of the current entry, not of the whole file. Without a
  // player the answer is 0.
  if (currentHasCuePoints(cue))
    return FHost->Player()->CueHandler().GetLength(cue);
  TAbstractPlayer *player = FHost->Player();
  return player ? player->GetLength() : 0;
}

void TNowPlayingMetaDataManager::GetTrackNumberText(QString &Text) const
{
  QMutexLocker lock(&FLock);
  Text.clear();
  // Unknown numbers are stored as -1, so zero and below leave the text empty. Track 3 of 12 gives
  // "3/12", and track 3 with an unknown total gives "3".
  if (FData.TrackNumber <= 0)
    return;
  Text = QString::number(FData.TrackNumber);
  if (FData.TotalTracks > 0)
    Text += QLatin1Char('/') + QString::number(FData.TotalTracks);
}

void TNowPlayingMetaDataManager::GetSubtracks(QString &Text) const
{
  QMutexLocker lock(&FLock);
  Text = FData.Subtracks;
}

QString TNowPlayingMetaDataManager::queuePrefix() const
{
  int index = -1, count = 0;
  FHost->QueuePosition(index, count);
  // The host counts from 0 and the text from 1: index 2 of 10 gives "3/10. ". With no queue, -1
  // and 0 give "0/0. ".
  return QStringLiteral("%1/%2. ").arg(index + 1).arg(count);
}

QString TNowPlayingMetaDataManager::albumText(const TNowPlayingData &Data) const
{
  QString text = Data.Album.isEmpty() ? kUnknownAlbum : Data.Album;
  if (!Data.AlbumSubtitle.isEmpty())
    text += QLatin1Char('[') + Data.AlbumSubtitle + QLatin1Char(']');
  return text;
}

// Subtitle, remixer and year as the title texts append them.
QString TNowPlayingMetaDataManager::yearText(const TNowPlayingData &Data) const
{
  QString text;
  // Each part brings its own leading space, so absent parts leave no gap. Subtitle "Live", remixer
  // "Kay" and year 1999 give " [Live] (Kay) (1999)".
  if (!Data.Subtitle.isEmpty())
    text += QStringLiteral(" [") + Data.Subtitle + QLatin1Char(']');
  if (!Data.Remixer.isEmpty())
    text += QStringLiteral(" (") + Data.Remixer + QLatin1Char(')');
  // The release year wins; the recording year stands in when it is unknown, and with both at 0 or
  // below no year is shown.
  const int year = Data.ReleaseYear > 0 ? Data.ReleaseYear : Data.RecordingYear;
  if (year > 0)
    text += QStringLiteral(" (") + QString::number(year) + QLatin1Char(')');
  return text;
}

void TNowPlayingMetaDataManager::GetTitleText(QString &Text) const
{
  TAbstractPlayer *player = FHost->Player();
  const QString prefix = queuePrefix();
  if (player && player->IsStream()) {
    Text = prefix + FHost->StreamTitle();
    return;
  }
  // One copy taken under the lock serves the whole line, so a track change halfway cannot mix two
  // tracks. The helpers below then work on that copy without locking.
  const TNowPlayingData data = Data();
  Text = prefix;
  if (data.Title.isEmpty()) {
    // Nothing but the file's name is known; an artist goes before it, joined as everywhere.
    const QString name = QFileInfo(data.FileName).fileName();
    Text += data.Artist.isEmpty() ? name : data.Artist + QStringLiteral(" - ") + name;
    return;
  }
  Text += (data.Artist.isEmpty() ? kUnknownArtist : data.Artist) + QStringLiteral(" - ") + data.Title + yearText(data) +
          QStringLiteral(" from ") + albumText(data);
}

void TNowPlayingMetaDataManager::GetCuePointTitleText(int Index, QString &Text) const
{
  TAbstractPlayer *player = FHost->Player();
  QString artist, title;
  if (player) {
    artist = player->CueHandler().GetArtist(Index);
    title = player->CueHandler().GetTitle(Index);
  }
  const TNowPlayingData data = Data();
  // Artist and title belong to the cue entry, while year and album parts come from the stored
  // record. Index 0 is shown as "Subtrack 1".
  Text = queuePrefix() + (artist.isEmpty() ? kUnknownArtist : artist) + QStringLiteral(" - ") +
         (title.isEmpty() ? kUnknownTitle : title) + yearText(data) + QStringLiteral(" from ") + albumText(data) +
         QStringLiteral(" (Subtrack %1)").arg(Index + 1);
}

void TNowPlayingMetaDataManager::GetArtistTitleText(QString &Text) const
{
  QMutexLocker lock(&FLock);
  // The line is built directly from FData, so the lock is held until the text is complete.
  Text = (FData.Artist.isEmpty() ? kUnknownArtist : FData.Artist) + QStringLiteral(" - ") +
         (FData.Title.isEmpty() ? kUnknownTitle : FData.Title);
  if (!FData.Subtitle.isEmpty())
    Text += QLatin1Char('[') + FData.Subtitle + QLatin1Char(']');
}

QString TNowPlayingMetaDataManager::GetUnknownArtistTitle()
{
  return kUnknownArtist + QStringLiteral(" - ") + kUnknownTitle;
}

void TNowPlayingMetaDataManager::GetInfoText(QString &Text) const
{
  TAbstractPlayer *player = FHost->Player();
  if (player && player->IsStream()) {
    Text = QStringLiteral("Playing from URL: ") + player->GetFileName();
    return;
  }
  const TNowPlayingData data = Data();
  const QString format =
      data.QualityCaption.isEmpty() ? data.FormatText : data.QualityCaption + QStringLiteral(", ") + data.FormatText;
  Text = QStringLiteral("%1 - %2 kBps (%3), %4")
             .arg(data.Genre)
             .arg(data.Bitrate)
             .arg(data.VBR ? QStringLiteral("VBR") : QStringLiteral("CBR"), format);
  // The caption for value 0 serves as the mark of "no popularity given", so the suffix is left out
  // when the stored caption equals it.
  if (data.PopularityCaption != obscureCaption(0))
    Text += QStringLiteral(" Popularity: ") + data.PopularityCaption;
}

void TNowPlayingMetaDataManager::SetGenre(const QString &Genre)
{
  QMutexLocker lock(&FLock);
  FData.Genre = Genre;
}

void TNowPlayingMetaDataManager::SetObscure(quint8 Obscure)
{
  QMutexLocker lock(&FLock);
  // The caption is stored, not the number, because GetInfoText compares and shows captions.
  FData.PopularityCaption = obscureCaption(Obscure);
}

TNowPlayingData TNowPlayingMetaDataManager::Data() const
{
  // Returns a full copy, which the caller may read for as long as it likes without holding FLock.
  QMutexLocker lock(&FLock);
  return FData;
}

QString TNowPlayingMetaDataManager::PictureFile() const
{
  QMutexLocker lock(&FLock);
  return FPictureFile;
}

// Generates getters that copy one field of FData under the lock. They return by value because a
// reference would outlive the lock. The macro is undefined again after its last use.
#define LUMORA_NOWPLAYING_FIELD_GETTER(Type, Name, Field)                                                              \
  Type TNowPlayingMetaDataManager::Name() const                                                                        \
  {                                                                                                                    \
    QMutexLocker lock(&FLock);                                                                                         \
    return FData.Field;                                                                                                \
  }
LUMORA_NOWPLAYING_FIELD_GETTER(int, GetDetailId, DetailId)
LUMORA_NOWPLAYING_FIELD_GETTER(quint8, GetRating, Rating)
LUMORA_NOWPLAYING_FIELD_GETTER(QString, GetGenre, Genre)
LUMORA_NOWPLAYING_FIELD_GETTER(QString, GetPageFile, PageFile)
LUMORA_NOWPLAYING_FIELD_GETTER(QString, GetDocumentFile, DocumentFile)
LUMORA_NOWPLAYING_FIELD_GETTER(QString, GetXSLFile, XSLFile)
LUMORA_NOWPLAYING_FIELD_GETTER(bool, IsMissing, Missing)
#undef LUMORA_NOWPLAYING_FIELD_GETTER

bool TNowPlayingMetaDataManager::InfoWorkerRunning() const
{
  // The flag is kept apart from the worker pointer so that it can be asked under FLock from
  // another thread.
  QMutexLocker lock(&FLock);
  return FWorkerRunning;
}
