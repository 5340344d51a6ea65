/*
 * Keeps the process-wide session, whose values are a working copy of the settings store.
 * CopySettings fills it, partly by plain copying and partly by turning numeric settings into
 * flags, and command line switches can override what is stored. A change made in the store
 * afterwards does not reach the session by itself. GetSpecialFolderPath stands apart and maps
 * folder numbers to the platform's standard locations.
 */
#include "core/app/LumoraSessionUnit.h"

#include "core/settings/RegLumoraUnit.h"

#include "platform/CommandLine.h"
#include "platform/Paths.h"

#include <QDir>
#include <QStandardPaths>

namespace {

const char *const kFileMaskBeforeWMA = "*.MP3;*.MP2;*.MPC;*.MP+;*.OGG;";
const char *const kWMAMask = "*.WMA;";
const char *const kFileMaskAfterWMA = "*.flac;*.fla;*.ape;*.m4a;*.m4p;*.mp4;*.m4b;*.wav;*.wave";

} // namespace

TLumoraSession::TLumoraSession(const QStringList &Arguments)
{
  FMyComputerName = QStringLiteral("Computer");
  // The WMA attributes come with the program here (no outside component to find or register),
  // so only the switch turns them off.
  SetWMASupport(!FindCmdLineSwitch(Arguments, QStringLiteral("DisableWMA")));
}

TLumoraSession *TLumoraSession::GetSession()
{
  // Made at the first call and kept until the process ends, so the pointer outlives FreeL2Global.
  static TLumoraSession session;
  return &session;
}

QString TLumoraSession::GetSupportedFileMask() const
{
  // The WMA part carries its own closing semicolon, so the list stays well formed with or without
  // it.
  return QString::fromLatin1(kFileMaskBeforeWMA) + (WMASupport() ? QString::fromLatin1(kWMAMask) : QString()) +
         QString::fromLatin1(kFileMaskAfterWMA);
}

void TLumoraSession::CopySettings(TRegLumora &Settings, const QStringList &Arguments)
{
// COPY(PicSize) becomes SetPicSize(Settings.GetPicSize()), so it fits only values whose getter and
// setter share a name.
#define COPY(Name) Set##Name(Settings.Get##Name())
  COPY(StallValue);
  COPY(WriteITunesTags);
  COPY(SaveTDTG);
  COPY(BASSReplayGainMode);
  COPY(ThreadedTagging);
  COPY(SaveCompatiblePCDJTags);
  COPY(SaveMMJBRating);
  COPY(SavePCNT);
  COPY(ClearPlaylistOnPlay);
  COPY(NowPlayingPlayMode);
  // The switch wins over the stored value, but only in the session; the store is not changed.
  if (FindCmdLineSwitch(Arguments, QStringLiteral("LOG_STARTUP")))
    SetLogStartup(true);
  else
    COPY(LogStartup);
  COPY(UsePreviousData);
  COPY(UseSortOrder);
  COPY(AlbumBrowserShowMultiple);
  COPY(ArtistBrowserShowMultiple);
  COPY(DesktopAlertsWhenInactive);
  COPY(PicSize);
  COPY(ArtistPicSize);
  COPY(AlbumBrowserShowMissingOriginalPictures);
  COPY(AutoEnqueueMode);
  COPY(CharSet);
  COPY(LastFMUsername);
  COPY(LastFMPassword);
  COPY(PlaycounterUpdateInterval);
  COPY(BASSUseEvilLyrics);
  COPY(NotifyMSN);
  COPY(UseAutoSync);
  COPY(AutoSyncInterval);
  SetThumbnailModeSize(quint8(Settings.GetThumbnailModeSize()));
  COPY(UpdateMSNPicture);
  COPY(BASSAccurateVBR);
  COPY(BASSCrossfadeOnDoubleclick);
  SetUseBassPlayer(Settings.GetPlayerType() == 1);
  COPY(ProxyAddress);
  COPY(ProxyUser);
  COPY(ProxyPassword);
  COPY(ProxyPort);
  SetOfflineMode(Settings.GetDBBrowseMode() == 2);
  COPY(AutoSortWordList);
  COPY(DesktopAlertTransparency);
  COPY(DesktopAlertDuration);
  COPY(DoubleClickAction);
  COPY(CenterActiveTrack);
  COPY(OverrideReadonly);
  COPY(UseAPE2);
  COPY(PadSize);
  COPY(CompatibleMode);
  COPY(TrueID3v23);
  COPY(DBBrowseMode);
  COPY(MIBArtistAppearencesList);
  COPY(MIBArtistDiscographyList);
  COPY(MIBArtistRelatedArtistList);
  COPY(MIBArtistRemixList);
  COPY(MIBArtistSecondaryArtistList);
  COPY(AutoApplyCoversFromCAD);
  // Only 2 counts as on. The TL2Global constructor sets these three again once it knows whether a
  // natural sorter exists.
  SetAlbumBrowserUseXPSorting(Settings.GetAlbumBrowserUseXPSorting() == 2);
  SetTracklistUseXPSort(Settings.GetTracklistUseXPSort() == 2);
  SetUseXPSorting(Settings.GetUseXPSorting() == 2);
#undef COPY
}

// Path is written only on success and then ends with a slash; an unknown number or an empty
// location returns false and leaves it alone. The folder itself need not exist, as
// writableLocation does not create it.
bool GetSpecialFolderPath(int FolderId, QString &Path)
{
  QStandardPaths::StandardLocation location;
  switch (FolderId) {
  case CSIDL_DESKTOP:
  case CSIDL_DESKTOPDIRECTORY: location = QStandardPaths::DesktopLocation; break;
  case CSIDL_PERSONAL: location = QStandardPaths::DocumentsLocation; break;
  case CSIDL_MYMUSIC: location = QStandardPaths::MusicLocation; break;
  case CSIDL_MYPICTURES: location = QStandardPaths::PicturesLocation; break;
  case CSIDL_APPDATA: location = QStandardPaths::GenericDataLocation; break;
  case CSIDL_LOCAL_APPDATA: location = QStandardPaths::GenericCacheLocation; break;
  default: return false;
  }
  const QString folder = QStandardPaths::writableLocation(location);
  if (folder.isEmpty())
    return false;
  Path = LumoraPaths::WithSlash(folder);
  return true;
}
