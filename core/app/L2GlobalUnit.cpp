/*
 * Holds the process's TL2Global behind L2Global() and carries out its work. The constructor loads
 * the settings, copies them into the shared TLumoraSession and then corrects the sort flags, so
 * the order of its steps matters; later calls read either the store or that session copy. The
 * placeholder texts stay empty until CreateDataModules runs. Players, queue providers and dock
 * actions are handed in from outside and may be absent. The picture methods build a target path,
 * try the move or copy and report the resulting path in NewFile.
 */
#include "core/app/L2GlobalUnit.h"

#include "core/app/AutoCorrectManagerUnit.h"
#include "core/seams/CoreSeams.h"
#include "core/app/L2CurrentPlayerUnit.h"
#include "core/types/L2DataTypesUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/files/ToolFileListUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "core/journal/VersionInfoUnit.h"
#include "core/EventCodes.h"
#include "platform/FileOps.h"
#include "platform/MessageBoxService.h"
#include "platform/Paths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMimeDatabase>
#include <QPointer>
#include <QUrl>

#include <optional>

namespace {

std::unique_ptr<TL2Global> gGlobal;

// String 140 sits at index 0 of FPlaceholders and string 145 at index 5; CreateDataModules and
// GetPlaceholderText both convert with this offset.
constexpr int kPlaceholderFirst = 140;

} // namespace

TL2Global *L2Global() { return gGlobal.get(); }

void CreateL2Global(const QStringList &Arguments)
{
  // A tool file list asks whichever application object there is when it asks: installed once, with
  // the first one.
  static const bool toolFileListHost = [] {
    TToolFileListHost host;
    host.TempFolder = []() -> std::optional<QString> {
      if (const TL2Global *global = L2Global())
        return global->GetTempFolder();
      return std::nullopt;
    };
    host.WMASupported = []() -> std::optional<bool> {
      if (const TL2Global *global = L2Global())
        return global->IsWMASupported();
      return std::nullopt;
    };
    host.ShowWMAMissing = [] {
      if (const TL2Global *global = L2Global())
        global->ShowDurvanelMissing();
    };
    InstallToolFileListHost(std::move(host));
    return true;
  }();
  (void)toolFileListHost;
  // gGlobal is assigned only after the constructor has finished, so code run by the constructor
  // must not expect the new object from L2Global(). On a second call the old object is destroyed
  // once the new one stands.
  gGlobal = std::make_unique<TL2Global>(Arguments);
}

void FreeL2Global() { gGlobal.reset(); }

struct TL2Global::TOwned
{
  std::unique_ptr<TRegLumora> Settings;
  std::unique_ptr<IL2NaturalSorter> NaturalSorter;
  std::function<void(const QString &)> SplashStatus;
  std::unique_ptr<TAutoCorrectManager> AutoCorrectManager;
  std::function<QString()> NextQueueFile;
  std::function<QString()> PreviousQueueFile;
  // QPointer turns null by itself when the action is destroyed, so the getters then return nullptr
  // rather than a dangling address.
  QPointer<QObject> DockQueueInSidebar;
  QPointer<QObject> DockQueueInMainView;
};

TL2Global::TL2Global(const QStringList &Arguments) : FOwned(new TOwned)
{
  ResetPlayerLog();
  // The store has to exist first: the temporary folder, the selection and the session copy below
  // all take it as their source.
  FOwned->Settings = std::make_unique<TRegLumora>();
  SetUpTempFolder(*FOwned->Settings);
  FSession = TLumoraSession::GetSession();
  SetUpSelection(*FOwned->Settings, *FSession);
  FSession->CopySettings(*FOwned->Settings, Arguments);
  FSession->SetDatabaseType(static_cast<quint8>(FOwned->Settings->GetDatabaseType()));

  const TL2UiServices &services = InstalledL2UiServices();
  if (services.CreateNaturalSorter)
    FOwned->NaturalSorter = services.CreateNaturalSorter();
  if (!FOwned->NaturalSorter) {
    FOwned->Settings->SetTracklistUseXPSort(0);
    FOwned->Settings->SetUseXPSorting(0);
    FOwned->Settings->SetAlbumBrowserUseXPSorting(0);
  }
  // CopySettings ran before the sorter was known, so its three sort flags may be out of date and
  // are derived again. Only the value 2 means natural order: a stored 2 gives true with a sorter,
  // but without one it was just set to 0 and gives false.
  FSession->SetAlbumBrowserUseXPSorting(FOwned->Settings->GetAlbumBrowserUseXPSorting() == 2);
  FSession->SetTracklistUseXPSort(FOwned->Settings->GetTracklistUseXPSort() == 2);
  FSession->SetUseXPSorting(FOwned->Settings->GetUseXPSorting() == 2);

  SetPluginFolder(LumoraPaths::PluginFolder());

  FOwned->AutoCorrectManager = std::make_unique<TAutoCorrectManager>();
  FOwned->AutoCorrectManager->LoadFromFile(TRegLumora::GetUserDataFolder() +
                                           QLatin1String(TAutoCorrectManager::kFileName));
}

// Defaulted here because QScopedPointer needs the complete TOwned to delete it, and the header
// only declares that type.
TL2Global::~TL2Global() = default;

TRegLumora &TL2Global::Settings() const { return *FOwned->Settings; }

bool TL2Global::HasNaturalSorter() const { return FOwned->NaturalSorter != nullptr; }

void TL2Global::InstallSplashStatusReceiver(std::function<void(const QString &)> Receiver)
{
  FOwned->SplashStatus = std::move(Receiver);
}

TAutoCorrectManager &TL2Global::AutoCorrectManager() const { return *FOwned->AutoCorrectManager; }

QObject *TL2Global::GetDockQueueInSidebarAction() const { return FOwned->DockQueueInSidebar; }

QObject *TL2Global::GetDockQueueInMainViewAction() const { return FOwned->DockQueueInMainView; }

void TL2Global::SetSplashStatus(const QString &Text) const
{
  if (FOwned->SplashStatus)
    FOwned->SplashStatus(Text);
}

void TL2Global::CreateDataModules()
{
  SetSplashStatus(GetStartupString(9));
  SetSplashStatus(GetStartupString(10));
  // The texts are copied at this moment, so a later change of language shows in the placeholders
  // only after another call.
  for (int i = 0; i < 6; ++i)
    FPlaceholders[i] = GetMiscString(kPlaceholderFirst + i);
}

// ============================================================================ placeholders

QString TL2Global::GetPlaceholderText(int Number) const
{
  const int index = Number - kPlaceholderFirst;
  return index >= 0 && index < 6 ? FPlaceholders[index] : QString();
}

QString TL2Global::EmptyToUnknownAlbum(const QString &Text) const { return Text.isEmpty() ? FPlaceholders[0] : Text; }
QString TL2Global::EmptyToUnknownArtist(const QString &Text) const { return Text.isEmpty() ? FPlaceholders[1] : Text; }
QString TL2Global::ClearUnknownAlbumText(const QString &Text) const
{
  return Text == FPlaceholders[0] ? QString() : Text;
}
QString TL2Global::ClearUnknownArtistText(const QString &Text) const
{
  return Text == FPlaceholders[1] ? QString() : Text;
}
QString TL2Global::ClearThirdPlaceholderText(const QString &Text) const
{
  return Text == FPlaceholders[2] ? QString() : Text;
}

// ============================================================================ text helpers

QString TL2Global::ReplaceInvalidFileNameChars(const QString &Text, const QString &Replacement)
{
  return TVXAClassHelper::ReplaceInvalidFileNameChars(Text, Replacement);
}

namespace {
std::function<QString(const QString &, bool)> GAutoCorrector;
} // namespace

void InstallAutoCorrector(std::function<QString(const QString &Text, bool ReplaceFirst)> Corrector)
{
  GAutoCorrector = std::move(Corrector);
}
bool AutoCorrectorInstalled() { return bool(GAutoCorrector); }

void TL2Global::ApplyAutoCorrect(bool Enabled, const QString &Text, QString &Result, bool ReplaceFirst) const
{
  if (Text.isEmpty())
    Result.clear();
  else if (Enabled && GAutoCorrector)
    Result = GAutoCorrector(Text, ReplaceFirst);
  else if (Enabled)
    FOwned->AutoCorrectManager->Correct(Text, true, Result, ReplaceFirst);
  else
    Result = Text;
}

// The sorter's result is returned as it is, while the locale comparison is reduced to -1, 0 or 1.
// The null test covers a session flag that is on while no sorter exists.
int TL2Global::compareWithFlag(bool UseNatural, const QString &A, const QString &B) const
{
  if (UseNatural && FOwned->NaturalSorter)
    return FOwned->NaturalSorter->Compare(A, B);
  const int order = QString::localeAwareCompare(A, B);
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

int TL2Global::CompareTextForLists(const QString &A, const QString &B) const
{
  return compareWithFlag(FSession->UseXPSorting(), A, B);
}

int TL2Global::CompareTextForAlbumBrowser(const QString &A, const QString &B) const
{
  return compareWithFlag(FSession->AlbumBrowserUseXPSorting(), A, B);
}

int TL2Global::CompareTextForTrackList(const QString &A, const QString &B) const
{
  return compareWithFlag(FSession->TracklistUseXPSort(), A, B);
}

// Strips the common start and end of both names, ignoring case, and judges only what differs.
// "Disc 1 Live" and "Disc 2 Live" leave "1" and "2", which pass with Numeric; "Disc A" and "Disc
// B" leave letters, which pass only without it.
bool TL2Global::IsSameNameExceptNumber(const QString &A, const QString &B, bool Numeric)
{
  const QString a = A.toLower();
  const QString b = B.toLower();
  if (a == b)
    return true;
  const qsizetype shorter = std::min(a.size(), b.size());
  qsizetype head = 0;
  while (head < shorter && a.at(head) == b.at(head))
    ++head;
  qsizetype tail = 0;
  // Bounded by shorter - head so that no character counts for both ends. For "CD 1" and "CD 12"
  // the head is 4, which leaves no room for a tail, and the middles are empty and "2".
  while (tail < shorter - head && a.at(a.size() - 1 - tail) == b.at(b.size() - 1 - tail))
    ++tail;
  const QString middleA = a.mid(head, a.size() - head - tail);
  const QString middleB = b.mid(head, b.size() - head - tail);
  if (middleA.isEmpty() && middleB.isEmpty())
    return true;
  if (!Numeric)
    return middleA.size() <= 2 && middleB.size() <= 2;
  for (const QString &middle : {middleA, middleB}) {
    if (middle.isEmpty())
      continue;
    bool ok = false;
    const int number = middle.toInt(&ok);
    // The range applies to the differing part, not to the whole number: "Part 101" and "Part 102"
    // leave 1 and 2 and pass, while "Part 100" and "Part 211" leave 100 and 211 and fail.
    if (!ok || number < 0 || number > 99)
      return false;
  }
  return true;
}

int TL2Global::ValidateViewKind(int Kind) { return Kind >= 1 && Kind <= 12 ? Kind : 0; }

// ============================================================================ shell calls

namespace {

// A web address, or an existing local document or folder that is not itself a program or a
// desktop entry (which the desktop would start instead of opening).
bool openSafely(const QString &Target)
{
  const QUrl url(Target, QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  if (scheme == "http" || scheme == "https")
    return LumoraFileOps::OpenUrl(url);
  // A plain path has no scheme and is taken as it stands; a file URL is turned into its local
  // path. An address with another scheme, such as ftp or mailto, reads as a relative file name and
  // is refused next.
  const QFileInfo file(scheme == "file" ? url.toLocalFile() : Target);
  if (!file.isAbsolute() || !file.exists())
    return false;
  // isFile() is asked first because folders normally carry the execute permission on Unix systems
  // and would otherwise be refused. The suffix is tested as well, since a desktop entry need not
  // be executable.
  if (file.isFile() && (file.isExecutable() || file.suffix().compare("desktop", Qt::CaseInsensitive) == 0))
    return false;
  return LumoraFileOps::OpenDocument(file.absoluteFilePath());
}

} // namespace

bool TL2Global::ShellOpen(const QString &File, const QString &) { return openSafely(File); }

bool TL2Global::ShellEdit(const QString &File, const QString &) { return openSafely(File); }

bool TL2Global::ShellExplore(const QString &Folder) { return QFileInfo(Folder).isDir() && openSafely(Folder); }

bool TL2Global::OpenPictureFile(const QString &File)
{
  const QFileInfo info(File);
  if (File.contains(QLatin1String("://")) || !info.isAbsolute() || !info.isFile() ||
      !TVXAClassHelper::IsPictureFile(File))
    return false;
  // MatchContent reads the data and ignores the name, so a text file renamed to end in .jpg is
  // refused although it passed the extension test.
  if (!QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchContent).name().startsWith(QLatin1String("image/")))
    return false;
  return LumoraFileOps::OpenUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}

// ============================================================================ player log

void TL2Global::SetPlayer(IL2Player *Player)
{
  SetL2CurrentPlayer(Player);
  // The flag comes from the setting, not from Player, and is refreshed at each hand-over,
  // including one with nullptr. EnsureWinampStarted reads this flag rather than the setting.
  FSession->SetWinampPlayer(FOwned->Settings->GetPlayerType() == 4);
}

IL2Player *TL2Global::GetPlayer() const { return L2CurrentPlayer(); }

bool TL2Global::EnsureWinampStarted() const
{
  IL2Player *player = L2CurrentPlayer();
  return FSession->WinampPlayer() && player && player->EnsureStarted();
}

bool TL2Global::IsInternalPlayer() const
{
  if (IL2Player *player = L2CurrentPlayer())
    return player->IsInternalPlayer();
  return FOwned->Settings->GetPlayerType() == 1;
}

void TL2Global::SetReplayGain(double Factor) const
{
  IL2Player *player = L2CurrentPlayer();
  if (player && player->IsInternalPlayer())
    player->SetReplayGainFactor(Factor);
}

void TL2Global::SetQueueFileProviders(std::function<QString()> Next, std::function<QString()> Previous)
{
  FOwned->NextQueueFile = std::move(Next);
  FOwned->PreviousQueueFile = std::move(Previous);
}

void TL2Global::GetNextQueueFile(QString &FileName) const
{
  FileName = FOwned->NextQueueFile ? FOwned->NextQueueFile() : QString();
}

void TL2Global::GetPreviousQueueFile(QString &FileName) const
{
  FileName = FOwned->PreviousQueueFile ? FOwned->PreviousQueueFile() : QString();
}

void TL2Global::SetQueueDockActions(QObject *InSidebar, QObject *InMainView)
{
  FOwned->DockQueueInSidebar = InSidebar;
  FOwned->DockQueueInMainView = InMainView;
}

void TL2Global::AddPlayerLogLine(const QString &Text)
{
  FPlayerLog << QStringLiteral("[%1]%2").arg(QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat),
                                             Text);
}

void TL2Global::ResetPlayerLog()
{
  FPlayerLog.clear();
  FPlayerLog << QStringLiteral("Ver: ") + GetAppBuildString();
}

void TL2Global::SavePlayerLog() const
{
  // The version line plus a single entry makes 2 lines and is not written; from the second entry
  // on, the whole log replaces the file. An earlier file stays in place when nothing is written.
  if (FPlayerLog.size() <= 2)
    return;
  LumoraFileOps::ReplaceFileContents(TRegLumora::GetUserAppDataFolder(false) + QStringLiteral("Playerlog.txt"),
                                     (FPlayerLog.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
}

// ============================================================================ other

bool TL2Global::IsWMASupported() const { return FSession->WMASupport(); }

void TL2Global::ShowDurvanelMissing() const
{
  // Asked at most once per suppression key: the answer is remembered under DSADialogs.
  const QString key = REG_ROOT + QStringLiteral("DSADialogs");
  const QString name = QStringLiteral("Durvanel not available");
  if (FOwned->Settings->ReadBoolSetting(key, name, false))
    return;
  MessageDlg(GetMiscString(351), mtWarning, mbOK);
}

void TL2Global::StopAutoEnqueue() const
{
  if (!FSession->AutoEnqueueActive())
    return;
  // Cleared before the event goes out, so that listeners reading the session see the new state.
  // The event also runs the handlers of watches made by WatchPlayer.
  FSession->SetAutoEnqueueActive(false);
  NotifyLumoraEvent<TLumoraApplicationEventManager>(ApplicationEvent::evTrackChange, QVariant(), nullptr);
}

// Pending events run inside this call, so their handlers may change state or destroy objects that
// the caller still uses; check such objects again afterwards.
void TL2Global::ProcessMessages() { QCoreApplication::processEvents(); }

// ============================================================================ pictures

namespace {

QString pictureName(const QString &Artist, const QString &Album)
{
  return TVXAClassHelper::ReplaceInvalidFileNameChars(Artist + " - " + Album, QStringLiteral("_"));
}

void movePicture(const QString &File, const QString &Target, QString &NewFile)
{
  NewFile = !Target.isEmpty() && LumoraFileOps::MoveNoReplace(File, Target) ? Target : File;
}

} // namespace

// Chooses the album's own folder if copying to folders is switched on and a folder is given, or
// else the common picture store. MakeRoom matters only in the album folder, where false gives the
// picture another name if the wanted one is taken.
void TL2Global::storeAlbumPicture(const QString &File, const QString &Artist, QString &NewFile,
                                  const QString &AlbumFolder, const QString &Album, bool MakeRoom) const
{
  const QString extension = TVXAClassHelper::ExtractFileExtension(File);
  if (FOwned->Settings->GetAVCopyToFolders() && !AlbumFolder.isEmpty()) {
    const QString folder = LumoraPaths::WithSlash(AlbumFolder);
    QDir().mkpath(folder);
    const QString name = pictureName(Artist, Album);
    // A picture already at the wanted path stays there; going on would look for a free name while
    // the file itself occupies it. cleanPath makes a/./b.jpg equal to a/b.jpg.
    if (QDir::cleanPath(folder + name + extension) == QDir::cleanPath(File)) {
      NewFile = File;
      return;
    }
    movePicture(File,
                MakeRoom ? TVXAClassHelper::MakeRoomForFileName(folder, name, extension)
                         : TVXAClassHelper::MakeUniqueFileName(folder, name, QString(), extension),
                NewFile);
    return;
  }
  const QString store = LumoraPaths::WithSlash(FOwned->Settings->GetDownloadedPicturesPaths());
  QDir().mkpath(store);
  const QString name = pictureName(QString(Artist).replace(':', '_'), QString(Album).replace(':', '_'));
  if (QDir::cleanPath(store + name + extension) == QDir::cleanPath(File)) {
    NewFile = File;
    return;
  }
  movePicture(File, TVXAClassHelper::MakeUniqueFileName(store, name, QString(), extension), NewFile);
}

void TL2Global::MoveAlbumPictureToStore(const QString &File, const QString &Artist, QString &NewFile,
                                        const QString &AlbumFolder, const QString &Album) const
{
  storeAlbumPicture(File, Artist, NewFile, AlbumFolder, Album, false);
}

void TL2Global::MoveAlbumPictureToStoreEx(const QString &File, const QString &Artist, QString &NewFile,
                                          const QString &AlbumFolder, const QString &Album) const
{
  storeAlbumPicture(File, Artist, NewFile, AlbumFolder, Album, true);
}

void TL2Global::CopyAlbumPictureToFolder(const QString &File, const QString &Artist, QString &NewFile,
                                         const QString &Folder, const QString &Album) const
{
  const QString folder = LumoraPaths::WithSlash(Folder);
  QDir().mkpath(folder);
  // Unlike in storeAlbumPicture, empty names are filled in first, so the file is named after the
  // placeholder texts; CreateDataModules must have read them by then.
  const QString artist = EmptyToUnknownArtist(Artist).replace(':', '_');
  const QString album = EmptyToUnknownAlbum(Album).replace(':', '_');
  const QString target = TVXAClassHelper::MakeUniqueFileName(folder, pictureName(artist, album), QString(),
                                                             TVXAClassHelper::ExtractFileExtension(File));
  NewFile = LumoraFileOps::CopyNoReplace(File, target) ? target : File;
}

void TL2Global::MoveToArtistPictureFolder(const QString &File, const QString &Name, QString &NewFile,
                                          bool Replace) const
{
  const QString folder = LumoraPaths::WithSlash(FOwned->Settings->GetArtistBrowserPicPath());
  QDir().mkpath(folder);
  const QString name = TVXAClassHelper::ReplaceInvalidFileNameChars(Name, QStringLiteral("_"));
  const QString extension = TVXAClassHelper::ExtractFileExtension(File);
  // Removed before the move so that the wanted name is free. The path comparison keeps the picture
  // itself from being deleted when it already has that name. Only the same extension is covered: a
  // new X.jpg leaves an existing X.png in place.
  if (Replace && QDir::cleanPath(folder + name + extension) != QDir::cleanPath(File))
    QFile::remove(folder + name + extension);
  movePicture(File, TVXAClassHelper::MakeUniqueFileName(folder, name, QString(), extension), NewFile);
}

void TL2Global::ShowStatusText(const QString &Text, int Panel, int ImageIndex)
{
  // Qt labels take a single & as the mark of a shortcut key, so "Rock & Roll" is sent as "Rock &&
  // Roll". The updater lives on the stack, so a listener must not keep the pointer after the call.
  TStatusBarUpdater updater(Panel, QString(Text).replace('&', QStringLiteral("&&")), ImageIndex);
  NotifyLumoraEvent<TLumoraApplicationEventManager>(ApplicationEvent::evStatusText, -1, &updater);
}

void TL2Global::ShowInfoPopup(const QString &Caption, const QString &Text)
{
  TInfoPopupHelper popup(Caption, Text);
  NotifyLumoraEvent<TLumoraApplicationEventManager>(ApplicationEvent::evInfoPopup, -1, &popup);
}
