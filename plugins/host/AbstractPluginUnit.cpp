/*
 * Loads one plug-in library and turns its C exports into lookups that hand back text. Open checks
 * owner and permissions before load maps the library, since loading already runs its code; load
 * then matches the major version, copies the properties and binds the exports whose flags are set.
 * The Query methods differ only in the export they call and pass through lookup, which clears the
 * shared result file, runs the export and reads the answer back from that file. Because that file
 * is shared, two lookups must not overlap.
 */
#include "plugins/host/AbstractPluginUnit.h"

#include "core/journal/LoggerUnit.h"
#include "platform/MessageBoxService.h"
#include "plugins/PluginTypesHelperUnit.h"
#include "ui/progress/ProgressFormsUnit.h"

#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray U(const QString &Text) { return Text.toUtf8(); }

QString FromC(const char *Text) { return Text ? QString::fromUtf8(Text) : QString(); }

// Code from a folder or file that another user could change must not run in the program.
bool IsTrusted(const QString &Path)
{
  struct stat st = {};
  // stat follows symbolic links, so the target is judged, not the link. A path that cannot be
  // examined is refused.
  if (::stat(QFile::encodeName(Path).constData(), &st) != 0)
    return false;
  // The owner must be the program's effective user or root, and neither group nor others may have
  // write permission: mode 0755 passes, 0775 and 0757 do not.
  const bool owner = st.st_uid == ::geteuid() || st.st_uid == 0;
  return owner && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

} // namespace

int TAbstractPlugin::MajorVersion(const char *VersionText)
{
  if (!VersionText)
    return -1;
  // Only the part before the first dot counts: " 2007.0.0.1" gives 2007 and "2007" alone does too,
  // while "v2007.1" or an empty text fails toInt and gives -1.
  const QString text = QString::fromLatin1(VersionText).trimmed();
  bool ok = false;
  const int major = text.section(QLatin1Char('.'), 0, 0).toInt(&ok);
  return ok ? major : -1;
}

std::unique_ptr<TAbstractPlugin> TAbstractPlugin::Open(const QString &FileName, bool LogStartup)
{
  const QString folder = QFileInfo(FileName).absolutePath();
  // The folder is checked as well as the file, because whoever can write to the folder can replace
  // a file that is itself write-protected.
  if (!IsTrusted(folder) || !IsTrusted(FileName)) {
    LogMessage(QStringLiteral("Plug-in refused, it can be changed by other users: %1").arg(FileName), llError);
    return nullptr;
  }
  // The constructor is private, so std::make_unique cannot reach it.
  std::unique_ptr<TAbstractPlugin> plugin(new TAbstractPlugin(FileName));
  if (!plugin->load(LogStartup))
    return nullptr;
  return plugin;
}

TAbstractPlugin::TAbstractPlugin(const QString &FileName) : FFileName(FileName), FLibrary(FileName) {}

TAbstractPlugin::~TAbstractPlugin()
{
  // QLibrary does not unload in its own destructor, so it is done here. Function pointers resolved
  // from the library must not be called afterwards.
  if (FLibrary.isLoaded() && !FLibrary.unload())
    LogMessage(QStringLiteral("Error unloading plug-in: %1").arg(FFileName), llError);
}

bool TAbstractPlugin::load(bool LogStartup)
{
  if (!FLibrary.load()) {
    LogMessage(QStringLiteral("Plug-in not loaded: %1: %2").arg(FFileName, FLibrary.errorString()), llWarning);
    return false;
  }
  const auto version = reinterpret_cast<TGetPluginFileVersion>(FLibrary.resolve("GetPluginFileVersion"));
  // A missing version export and an unreadable version text both become -1 and so take the same
  // refusal as a wrong major number.
  const int major = version ? MajorVersion(version()) : -1;
  if (major != LUMORA_PLUGIN_MAJOR_VERSION) {
    LogMessage(QStringLiteral("Plug-in not loaded, it is not made for this program: %1").arg(FFileName), llWarning);
    FLibrary.unload();
    return false;
  }
  LogMessageFmt(QStringLiteral("Loaded plug-in: %s"), {FFileName}, llInfo);

  const auto properties = reinterpret_cast<TGetPluginProperties>(FLibrary.resolve("GetPluginProperties"));
  const TLumoraGeneralPluginImpl *record = properties ? properties() : nullptr;
  // A library without a properties record still counts as loaded. Its name stays empty, its flags
  // stay false and no lookup is bound, so its Query methods bring no answer.
  if (!record)
    return true;
  // The strings are copied into QStrings, so FProperties does not depend on memory of the library.
  FProperties.Name = FromC(record->Name);
  FProperties.Version = FromC(record->Version);
  FProperties.Helper = FromC(record->Helper);
  FProperties.AlbumInfo = record->AlbumInfo != 0;
  FProperties.ArtistInfo = record->ArtistInfo != 0;
  FProperties.Lyrics = record->Lyrics != 0;
  FProperties.TrackInfo = record->TrackInfo != 0;
  FProperties.Configure = record->Configure != 0;
  FProperties.AudioCD = record->AudioCD != 0;

  // An export is resolved only when its flag is set. If the flag is set but the export is missing,
  // the pointer stays null and lookup skips the call, although Properties still reports the
  // support.
  if (FProperties.AlbumInfo)
    FGetAlbumInfo = reinterpret_cast<TGetAlbumInfo>(FLibrary.resolve("GetAlbumInfo"));
  if (FProperties.ArtistInfo)
    FGetArtistInfo = reinterpret_cast<TGetArtistInfo>(FLibrary.resolve("GetArtistInfo"));
  if (FProperties.Lyrics)
    FGetLyrics = reinterpret_cast<TGetLyrics>(FLibrary.resolve("GetLyrics"));
  if (FProperties.TrackInfo)
    FGetTrackInfo = reinterpret_cast<TGetTrackInfo>(FLibrary.resolve("GetTrackInfo"));
  if (FProperties.Configure)
    FConfigurePlugin = reinterpret_cast<TConfigurePlugin>(FLibrary.resolve("ConfigurePlugin"));
  if (FProperties.AudioCD)
    FGetAudioCDInfo = reinterpret_cast<TGetAudioCDInfo>(FLibrary.resolve("GetAudioCDInfo"));
  // The sink is optional. The lambda captures nothing, which lets it convert to the plain function
  // pointer a C interface needs.
  if (const auto sink = reinterpret_cast<TSetJournalSink>(FLibrary.resolve("SetJournalSink")))
    sink([](const char *Text, uint8_t Level, uint8_t VerboseOnly) {
      LogMessage(QString::fromUtf8(Text ? Text : ""), Level, VerboseOnly != 0);
    });

  if (LogStartup) {
    LogMessage(QStringLiteral("Plugin Name: ") + FProperties.Name);
    LogMessage(QStringLiteral("Version: ") + FProperties.Version);
    LogMessage(QStringLiteral("Helper: ") + FProperties.Helper);
    const std::pair<bool, const char *> supports[] = {{FProperties.AlbumInfo, "Supports Album Information"},
                                                      {FProperties.ArtistInfo, "Supports ArtistInformation"},
                                                      {FProperties.Lyrics, "Supports Lyrics"},
                                                      {FProperties.TrackInfo, "Supports Track Information"},
                                                      {FProperties.Configure, "Supports Configuration"},
                                                      {FProperties.AudioCD, "Supports Audio CD"}};
    for (const auto &[set, text] : supports)
      if (set)
        LogMessage(QLatin1String(text));
    LogMessage(QStringLiteral("----"));
  }
  return true;
}

bool TAbstractPlugin::ConfigureSucceeded()
{
  if (!FConfigurePlugin)
    return false;
  // Exceptions of the plug-in end here and count as failure; of the returned codes only 0 is
  // success.
  try {
    return FConfigurePlugin() == 0;
  } catch (...) {
    return false;
  }
}

// Runs one export. Bound tells whether the pointer was resolved, and ExceptionCode is the code
// assumed when the export throws: 2 from QueryAlbum, which leads to the error message if there is
// no result, and 1 from the others, which stays silent.
template <typename Call>
void TAbstractPlugin::lookup(bool Bound, int ExceptionCode, bool Quiet, QString &Text, Call &&Export)
{
  // The old result goes first, even for an unbound export; otherwise the previous plug-in's answer
  // could be read as this one's. An unbound export leaves Text as it was.
  TPluginTypesHelper::DeleteResultFile();
  if (!Bound)
    return;
  int code;
  try {
    code = Export();
  } catch (...) {
    code = ExceptionCode;
  }
  TNewProgressForm::CloseProgressForm();
  Text.clear();
  // The file decides, not the code: with a non-empty file the text is returned even for code 2.
  // The code matters only when the file is empty, and Quiet then suppresses the message.
  if (TPluginTypesHelper::IsResultEmpty()) {
    if (code == 2 && !Quiet)
      MessageDlg(QStringLiteral("A error occured while trying to fetch data."), mtError, mbOK);
  } else {
    Text = TPluginTypesHelper::ReadResultFile();
  }
}

void TAbstractPlugin::QueryAlbum(const QString &PicturePath, const QString &Artist, const QString &Album, QString &Text)
{
  // The UTF-8 temporaries live until the full call expression ends, so the pointers are valid
  // during the export but not after it returns.
  lookup(FGetAlbumInfo != nullptr, 2, false, Text,
         [&] { return FGetAlbumInfo(U(PicturePath).constData(), U(Artist).constData(), U(Album).constData()); });
}

void TAbstractPlugin::QueryArtist(const QString &PicturePath, const QString &Artist, QString &Text)
{
  lookup(FGetArtistInfo != nullptr, 1, false, Text,
         [&] { return FGetArtistInfo(U(PicturePath).constData(), U(Artist).constData()); });
}

void TAbstractPlugin::QueryLyrics(const QString &Artist, const QString &Title, QString &Text)
{
  lookup(FGetLyrics != nullptr, 1, false, Text,
         [&] { return FGetLyrics(U(Artist).constData(), U(Title).constData()); });
}

void TAbstractPlugin::QueryTracks(const QString &TrackLengths, const QString &FileNames, const QString &Artist,
                                  const QString &Album, QString &Text)
{
  lookup(FGetTrackInfo != nullptr, 1, false, Text, [&] {
    return FGetTrackInfo(U(TrackLengths).constData(), U(FileNames).constData(), U(Artist).constData(),
                         U(Album).constData());
  });
}

void TAbstractPlugin::QueryAudioCD(const QString &Drive, bool Quiet, QString &Text)
{
  lookup(FGetAudioCDInfo != nullptr, 1, Quiet, Text, [&] { return FGetAudioCDInfo(U(Drive).constData()); });
}
