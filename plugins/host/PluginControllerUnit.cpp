/*
 * Keeps the loaded plug-ins of one folder and answers lookups by asking them in turn until one
 * returns text. The constructor scans the folder; after that each kind of lookup takes its list of
 * names from the settings and passes it to askInOrder, which finds the plug-ins and marks them
 * busy during the call. Album, artist and lyrics texts go on to the result writer, while track and
 * audio CD texts are returned raw. Without global settings the list-driven lookups leave an empty
 * result.
 */
#include "plugins/host/PluginControllerUnit.h"

#include "core/app/L2GlobalUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "platform/CommandLine.h"
#include "platform/Paths.h"

#include <QDir>

TPluginController::TPluginController(const QString &PluginFolder, const QStringList &Arguments)
    : FPluginFolder(LumoraPaths::WithSlash(PluginFolder)),
      FLogStartup(FindCmdLineSwitch(Arguments, QStringLiteral("LOG_STARTUP")))
{
  // The scan uses both the folder and the log switch, so it has to come after the member
  // initialisers.
  ScanPlugins();
}

TPluginController::~TPluginController() = default;

bool TPluginController::IsForeignLibraryName(const QString &FileName)
{
  // Case matters for the "in_" prefix but not for the two full names, which are compared in lower
  // case.
  const QString lower = FileName.toLower();
  return FileName.startsWith(QLatin1String("in_")) || lower == QLatin1String("bass.so") ||
         lower == QLatin1String("libmusicbrainz.so");
}

void TPluginController::ScanPlugins()
{
  // Clearing destroys the plug-ins and unloads their libraries, so pointers obtained from
  // GetPlugin before a rescan are dangling after it.
  FPlugins.clear();
  // Sorting by name fixes the indexes, and with them which plug-in wins in the IndexOf methods and
  // the order in QueryAudioCDFromAll.
  const QStringList names =
      QDir(FPluginFolder).entryList({QStringLiteral("*.so")}, QDir::Files | QDir::Hidden, QDir::Name);
  for (const QString &name : names) {
    if (IsForeignLibraryName(name))
      continue;
    if (auto plugin = TAbstractPlugin::Open(FPluginFolder + name, FLogStartup))
      FPlugins.push_back(std::move(plugin));
  }
}

TAbstractPlugin *TPluginController::GetPlugin(int Index) const
{
  // The controller keeps ownership. An index of -1 from the IndexOf methods may be passed in
  // directly and gives nullptr.
  return Index >= 0 && Index < GetPluginCount() ? FPlugins[size_t(Index)].get() : nullptr;
}

int TPluginController::IndexOfFileName(const QString &Name) const
{
  // Every string contains the empty string, so without this test an empty name would select the
  // first plug-in.
  if (Name.isEmpty())
    return -1;
  for (int i = 0; i < GetPluginCount(); ++i)
    if (FPlugins[size_t(i)]->FileName().contains(Name, Qt::CaseInsensitive))
      return i;
  return -1;
}

int TPluginController::IndexOfName(const QString &Name) const
{
  if (Name.isEmpty())
    return -1;
  for (int i = 0; i < GetPluginCount(); ++i)
    if (FPlugins[size_t(i)]->GetName().contains(Name, Qt::CaseInsensitive))
      return i;
  return -1;
}

// Walks a list such as "a.so; b.so;": the parts are trimmed, and unknown names and the empty part
// after the last semicolon are skipped. If a.so brings no text, b.so is asked; the first non-empty
// text ends the loop.
template <typename Call> QString TPluginController::askInOrder(const QString &List, Call &&Lookup)
{
  QString text;
  for (const QString &name : List.split(QLatin1Char(';'))) {
    TAbstractPlugin *plugin = GetPlugin(IndexOfFileName(name.trimmed()));
    if (!plugin)
      continue;
    plugin->SetBusy(true);
    Lookup(*plugin, text);
    plugin->SetBusy(false);
    if (!text.isEmpty())
      break;
  }
  return text;
}

namespace {

TRegLumora *Settings() { return L2Global() ? &L2Global()->Settings() : nullptr; }

} // namespace

void TPluginController::QueryAlbumInformation(const QString &Artist, const QString &Album, int AlbumID,
                                              TAlbumInformationResult &Result)
{
  // The result is reset before anything can return, so the caller does not see values of an
  // earlier lookup.
  Result = {};
  TRegLumora *settings = Settings();
  if (!settings)
    return;
  const QString folder = LumoraPaths::WithSlash(settings->GetDownloadedPicturesPaths());
  const QString text = askInOrder(settings->GetPluginsAlbumInformation(), [&](TAbstractPlugin &Plugin, QString &Text) {
    Plugin.QueryAlbum(folder, Artist, Album, Text);
  });
  // The text itself is not part of this result; with no writer set, the answer is dropped and
  // Result stays empty.
  if (!text.isEmpty() && FWriter)
    FWriter->ApplyAlbumResult(text, AlbumID, Result);
}

void TPluginController::QueryArtistInformation(const QString &SearchArtist, const QString &Artist,
                                               TArtistInformationResult &Result)
{
  Result = {};
  TRegLumora *settings = Settings();
  if (!settings)
    return;
  const QString folder = LumoraPaths::WithSlash(settings->GetArtistBrowserPicPath());
  const QString text = askInOrder(settings->GetPluginsArtistInformation(), [&](TAbstractPlugin &Plugin, QString &Text) {
    // The plug-in is asked for SearchArtist, but the answer is filed under Artist, so the search
    // spelling can differ from the library's name.
    Plugin.QueryArtist(folder, SearchArtist, Text);
  });
  if (!text.isEmpty() && FWriter)
    FWriter->ApplyArtistResult(text, Artist, Result);
}

void TPluginController::QueryLyrics(const QString &Artist, const QString &Title, int DetailID,
                                    TLyricsInformationResult &Result)
{
  Result = {};
  TRegLumora *settings = Settings();
  if (!settings)
    return;
  const QString text = askInOrder(settings->GetPluginsLyricsInformation(), [&](TAbstractPlugin &Plugin, QString &Text) {
    Plugin.QueryLyrics(Artist, Title, Text);
  });
  if (!text.isEmpty() && FWriter)
    FWriter->ApplyLyricsResult(text, DetailID, Result.Lyrics);
}

void TPluginController::QueryTrackInformation(const QString &Artist, const QString &Album,
                                              const TTrackInputInformation &Input, TTrackInformationResult &Result)
{
  Result = {};
  if (TRegLumora *settings = Settings())
    Result.Text = askInOrder(settings->GetPluginsTrackInformation(), [&](TAbstractPlugin &Plugin, QString &Text) {
      Plugin.QueryTracks(Input.TrackLengths, Input.FileNames, Artist, Album, Text);
    });
}

void TPluginController::QueryAudioCD(TAudioCDResult &Result)
{
  Result = {};
  if (TRegLumora *settings = Settings())
    Result.Text = askInOrder(settings->GetPluginsAudioCDInformation(), [&](TAbstractPlugin &Plugin, QString &Text) {
      // This form passes an empty drive and follows the user's list, unlike QueryAudioCDFromAll.
      Plugin.QueryAudioCD(QString(), false, Text);
    });
}

void TPluginController::QueryAudioCDFromAll(const QString &Drive, TAudioCDResult &Result)
{
  Result = {};
  // The settings are not consulted: all loaded plug-ins that report audio CD support are tried in
  // scan order until one gives text.
  for (const auto &plugin : FPlugins) {
    if (!plugin->Properties().AudioCD)
      continue;
    plugin->SetBusy(true);
    plugin->QueryAudioCD(Drive, false, Result.Text);
    plugin->SetBusy(false);
    if (!Result.Text.isEmpty())
      break;
  }
}
