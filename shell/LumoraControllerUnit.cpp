/*
 * Turns calls arriving over D-Bus into work in the running program: events that open pages of the
 * information browser, actions of the main window, changes to the play queue and commands to the
 * player. Register makes the object reachable and unregister undoes that. Slot bodies run largely
 * inside guarded, which turns a standard exception into a journal entry and an error reply.
 * Editors take their subject from the session, so it is set before their action runs. Queue,
 * collection and player can be absent, so they are fetched when needed and tested; -1 stands for
 * no id or no index.
 */
#include "shell/LumoraControllerUnit.h"

#include "browser/BrowserEventCodes.h"
#include "ui/LumoraPageExternalUnit.h"

#include "core/L2GlobalUnit.h"
#include "core/L2TrackRecordUnit.h"
#include "core/LoggerUnit.h"
#include "core/LumoraEventManagersUnit.h"
#include "core/LumoraSessionUnit.h"
#include "core/RegLumoraUnit.h"
#include "core/VXAClassHelperUnit.h"
#include "database/collection/DataModuleLumora.h"
#include "platform/MessageBoxService.h"
#include "player/AbstractPlayerUnit.h"
#include "playlists/NowPlayingListUnit.h"
#include "playlists/PLSDataModuleUnit.h"
#include "shell/LumoraCompositionRootUnit.h"
#include "shell/actions/ActionDataModuleUnit.h"
#include "shell/actions/TagEditorActionsUnit.h"
#include "tagtools/MPEGAnalyzeFormUnit.h"
#include "tagtools/TagExaminerFormUnit.h"
#include "ui/DSAMsgUnit.h"
#include "ui/ViewManagerUnit.h"

#include <QAction>
#include <QDBusConnectionInterface>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QWidget>

namespace lumoracontrollerunit {

// Application event 19 brings the information browser to the front; the browser events show its
// pages and tell the views that the queue changed.
enum : quint8 {
  aeShowInformationBrowser = 19,
  beQueueChanged = 53,
};
// The information browser's pages.
using namespace MIBBrowserEvent;

const QString kWinampMessage = QStringLiteral(
  "This function is not available for Winamp.\rThe Internal Player (BASS) must be enabled to use\rthis function.");

// An empty function means that no replacement is set and the desktop opens addresses itself.
TLumoraController::TOpener &opener()
{
  static TLumoraController::TOpener current;
  return current;
}

bool openWithDesktop(const QUrl &Url) { return opener() ? opener()(Url) : QDesktopServices::openUrl(Url); }

// Surrounding blanks are dropped, but the rest must be a whole number: " 42 " gives 42, "42a"
// gives -1.
int idOf(const QString &Text)
{
  bool ok = false;
  const int id = Text.trimmed().toInt(&ok);
  return ok ? id : -1;
}

// The pointer is not tested, so a session must exist before any slot that uses it is called.
TLumoraSession &session() { return *TLumoraSession::GetSession(); }

// The default of -1 goes out with events that have no subject, such as the statistics page.
void browserEvent(quint8 Code, const QVariant &Value = -1)
{
  NotifyLumoraEvent<TLumoraBrowserEventManager>(Code, Value, nullptr);
}

TPLSDataModule *queue() { return GetPLSDataModule(); }

// An information with the box that switches it off for good where the program shows its own
// dialogs; through the message-box service otherwise (headless, tests), still once switched off.
void inform(const QString &Text, const QString &Key)
{
  if (dynamic_cast<TLumoraMessageBoxService *>(InstalledMessageBoxService()))
    DSAMessageDlgEx(Text, mtInformation, mbOK, 0, QString(), Key, mrOk);
  else if (DSAIdentsGetState(QString(), Key))
    MessageDlg(Text, mtInformation, mbOK);
}

// Null while the data modules do not exist, so callers test the result before they use it.
TLumoraDataModule *collection()
{
  TLumoraDataModules *modules = TLumoraDataModules::Get();
  return modules ? &modules->Collection() : nullptr;
}

// Gives -1 without a collection or a file name. Callers that need a track of the collection accept
// only ids above 0.
int detailOfFile(const QString &File)
{
  TLumoraDataModule *data = collection();
  return data && !File.isEmpty() ? data->GetDetailIdByFileName(File) : -1;
}

// Without a queue the answer is -1.
int currentIndex() { return queue() ? queue()->GetNowPlayingList().GetCurrentIndex() : -1; }

// A dynamic_cast of a null pointer gives null, so one test by the caller covers a missing global
// object, a missing player and a player of another type.
TAbstractPlayer *player() { return dynamic_cast<TAbstractPlayer *>(L2Global() ? L2Global()->GetPlayer() : nullptr); }

} // namespace lumoracontrollerunit

namespace LC = lumoracontrollerunit;

const QStringList &TLumoraController::CollapsiblePanelNames() { return TLumoraPageExternal::CollapsibleSections(); }

// Only stores its references: nothing is on the bus until Register is called. The main window and
// the actions must outlive this object.
TLumoraController::TLumoraController(QWidget &MainWindow, TActionDataModule &Actions, QObject *Parent)
    : QObject(Parent), FMainWindow(MainWindow), FActions(Actions)
{
}

// Gives the service name back as well; Qt drops a destroyed object from the bus by itself, but
// would leave the name claimed.
TLumoraController::~TLumoraController() { unregister(); }

// FBus is set only after a complete registration, so this may be called at any time and more than
// once.
void TLumoraController::unregister()
{
  if (!FBus)
    return;
  FBus->unregisterObject(kObjectPath);
  FBus->unregisterService(kServiceName);
  FBus.reset();
}

// Drops an earlier registration first, so a second call can move the object to another bus. After
// false FBus stays empty, and a later call can try again.
bool TLumoraController::Register(QDBusConnection Bus)
{
  unregister();
  if (!Bus.isConnected()) {
    LogMessage(QStringLiteral("Automation: no session bus"), llInfo, true);
    return false;
  }
  // The object is registered before the name, so a caller that sees the service appear already
  // finds the object. Only slots marked scriptable are exported.
  if (!Bus.registerObject(kObjectPath, this, QDBusConnection::ExportScriptableSlots) ||
      !Bus.registerService(kServiceName)) {
    LogMessage(QStringLiteral("Automation: the session bus refused ") + kServiceName + ": " + Bus.lastError().message(),
               llWarning);
    // The object may be registered although the name was refused; it is taken back so that no half
    // registration remains.
    Bus.unregisterObject(kObjectPath);
    return false;
  }
  FBus = Bus;
  return true;
}

// Passing an empty function brings back opening through the desktop.
void TLumoraController::SetOpener(TOpener Opener) { LC::opener() = std::move(Opener); }

// Runs the body of a slot and keeps a standard exception from leaving it. Method serves only to
// name the slot in the journal. Because the exception ends here, code after a guarded call still
// runs when the body failed.
void TLumoraController::guarded(const char *Method, const std::function<void()> &Body)
{
  try {
    Body();
  } catch (const std::exception &Error) {
    const QString text = QString::fromUtf8(Error.what());
    LogMessage(QStringLiteral("Automation %1: %2").arg(QLatin1String(Method), text), llError);
    // Outside a bus call there is no message to reply to, so the failure is then only journalled.
    if (calledFromDBus())
      sendErrorReply(QDBusError::Failed, text);
  }
}

// Looks the action up by name on every call. An unknown name does nothing, and a disabled action
// ignores trigger(), so neither case is reported to the caller.
void TLumoraController::runAction(const char *Name)
{
  if (QAction *action = FActions.FindAction(QLatin1String(Name)))
    action->trigger();
}

// Sends two events in a fixed order: the first brings the browser to the front, the second names
// the page and its subject. Slots that call browserEvent directly leave out the first step.
void TLumoraController::showInInformationBrowser(quint8 BrowserEvent, const QVariant &Value)
{
  NotifyLumoraEvent<TLumoraApplicationEventManager>(LC::aeShowInformationBrowser, -1, nullptr);
  LC::browserEvent(BrowserEvent, Value);
}

// Answers true after telling the user, and the calling slot must then stop. Each caller passes its
// own key, so switching the message off for one function leaves it on for the others.
bool TLumoraController::winampRefuses(const QString &Key)
{
  if (!LC::session().WinampPlayer())
    return false;
  LC::inform(LC::kWinampMessage, Key);
  return true;
}

// ============================================================================ information pages

void TLumoraController::ShowAlbumLink(const QString &AAlbumID)
{
  guarded("ShowAlbumLink", [&] { showInInformationBrowser(LC::beShowAlbum, AAlbumID); });
}
void TLumoraController::ShowArtist(const QString &AArtist)
{
  guarded("ShowArtist", [&] { showInInformationBrowser(LC::beShowArtist, AArtist); });
}
void TLumoraController::ShowGenre(const QString &AGenre)
{
  guarded("ShowGenre", [&] { showInInformationBrowser(LC::beShowGenre, AGenre); });
}
void TLumoraController::ShowYear(const QString &AYear)
{
  guarded("ShowYear", [&] { showInInformationBrowser(LC::beShowYear, AYear); });
}
void TLumoraController::ShowLabel(const QString &ALabel)
{
  guarded("ShowLabel", [&] { showInInformationBrowser(LC::beShowLabel, ALabel); });
}
void TLumoraController::ShowCountry(const QString &ACountry)
{
  guarded("ShowCountry", [&] { showInInformationBrowser(LC::beShowCountry, ACountry); });
}
void TLumoraController::ShowTrack(int ATrackID)
{
  guarded("ShowTrack", [&] { showInInformationBrowser(LC::beShowTrack, ATrackID); });
}
void TLumoraController::ShowGenreStyle(const QString &AStyle)
{
  guarded("ShowGenreStyle", [&] { LC::browserEvent(LC::beShowGenreStyle, AStyle); });
}
void TLumoraController::ShowGenreCategory(const QString &ACategoryID)
{
  guarded("ShowGenreCategory", [&] { LC::browserEvent(LC::beShowGenreCategory, ACategoryID); });
}
void TLumoraController::ShowStatistics() { guarded("ShowStatistics", [] { LC::browserEvent(LC::beShowStatistics); }); }
void TLumoraController::ShowGenreOverview() { guarded("ShowGenreOverview", [] { LC::browserEvent(LC::beShowGenreOverview); }); }
void TLumoraController::ShowAllCountries() { guarded("ShowAllCountries", [] { LC::browserEvent(LC::beShowAllCountries); }); }
void TLumoraController::ShowAllPublishers() { guarded("ShowAllPublishers", [] { LC::browserEvent(LC::beShowAllPublishers); }); }
void TLumoraController::DownloadArtistInfo() { guarded("DownloadArtistInfo", [] { LC::browserEvent(LC::beDownloadArtistInfo); }); }

QString TLumoraController::Search(const QString & /*ASearchString*/, int /*ASearchType*/)
{
  return QStringLiteral("<xml><result><item name=\"none\"/></result></xml>");
}

void TLumoraController::JumpToPath(const QString & /*APath*/) {}

// ============================================================================ editors

void TLumoraController::runWithActionName(const char *Method, TNameSetter Set, const QString &Name, const char *Action)
{
  // The editors read the name from the session while they run; it is cleared when they end.
  guarded(Method, [&] {
    (LC::session().*Set)(Name);
    // trigger() runs directly connected slots before it returns, so a modal editor opened there
    // has ended when the name is cleared. An editor opened without waiting has to read the name at
    // once.
    runAction(Action);
    (LC::session().*Set)(QString());
  });
}

void TLumoraController::EditBiography(const QString &AArtist)
{
  // The artist editor opens on its first page, the biography.
  LC::session().SetEditRelationsPage(0);
  runWithActionName("EditBiography", &TLumoraSession::SetActionArtistName, AArtist, "MIBEditBiographyAction");
}
void TLumoraController::EditRelations(const QString &AArtist)
{
  // The same editor on its second page, the relations.
  LC::session().SetEditRelationsPage(1);
  runWithActionName("EditRelations", &TLumoraSession::SetActionArtistName, AArtist, "MIBEditBiographyAction");
  // Reached even when the editor threw a standard exception, since guarded inside
  // runWithActionName has caught it; without this line the next reader of the page setting would
  // still find 1.
  LC::session().SetEditRelationsPage(0);
}
void TLumoraController::EditDiscography(const QString &AArtist)
{
  runWithActionName("EditDiscography", &TLumoraSession::SetActionArtistName, AArtist, "MIBEditDiscographyAction");
}
void TLumoraController::EditLabelProfile(const QString &ALabel)
{
  runWithActionName("EditLabelProfile", &TLumoraSession::SetActionLabelName, ALabel, "MIBEditLabelProfileAction");
}
void TLumoraController::EditGenreDefinition(const QString &AGenre)
{
  runWithActionName("EditGenreDefinition", &TLumoraSession::SetActionGenreName, AGenre, "MIBEditGenreDefinitionAction");
}
void TLumoraController::EditAlbumReview(int AAlbumID)
{
  guarded("EditAlbumReview", [&] {
    // The id travels through the session as text and must be there before the action is triggered.
    LC::session().SetActionAlbumID(QString::number(AAlbumID));
    runAction("MIBEditAlbumReviewAction");
  });
}
void TLumoraController::EditGenreStyleDefinition(const QString &AStyleID)
{
  guarded("EditGenreStyleDefinition", [&] {
    LC::session().SetActionStyleID(LC::idOf(AStyleID));
    runAction("MIBEditGenreStyleDefinitionAction");
  });
}
void TLumoraController::EditGenreCategoryDefinition(const QString &ACategoryID)
{
  guarded("EditGenreCategoryDefinition", [&] {
    LC::session().SetActionCategoryID(LC::idOf(ACategoryID));
    runAction("MIBEditGenreCategoryDefinitionAction");
  });
}
void TLumoraController::EditAlbumTagsTE(int AAlbumID)
{
  guarded("EditAlbumTagsTE", [&] {
    // -1 means no album, so no editor is opened.
    if (AAlbumID == -1)
      return;
    LC::session().SetActionAlbumID(QString::number(AAlbumID));
    runAction("TagEditorMIBAction");
  });
}
void TLumoraController::EditAlbumTagsTESM(const QString &AAlbumID)
{
  guarded("EditAlbumTagsTESM", [&] {
    // Going through idOf normalises the text: " 12 " is stored as "12", and text that is no number
    // as "-1".
    LC::session().SetActionAlbumID(QString::number(LC::idOf(AAlbumID)));
    runAction("FileListTaggerMIBAction");
  });
}
void TLumoraController::EditArtistInfo(int AArtistID)
{
  // Turns the id into a name and goes on as EditBiography. A missing collection or an empty name
  // opens nothing. An exception from the editor is caught by the inner guarded and journalled
  // under EditBiography.
  guarded("EditArtistInfo", [&] {
    if (TLumoraDataModule *data = LC::collection())
      if (const QString name = data->GetArtistName(AArtistID); !name.isEmpty())
        EditBiography(name);
  });
}

// A file named by a caller: an existing audio file, not a link; the name arrives as Unicode over
// the bus and needs no decoding.
void TLumoraController::ExamineTags(const QString &AFilename)
{
  guarded("ExamineTags", [&] {
    // The examiner is a dialog of its own: the caller has its answer before it opens.
    QMetaObject::invokeMethod(
      &FMainWindow,
      [this, name = QString(AFilename)] {
        // Runs later from the event loop, when guarded has returned and no longer catches
        // anything. The name was copied into the lambda because the slot's parameter is gone by
        // then.
        if (!FActions.TagEditors().ExamineFile(name))
          LogMessage(QStringLiteral("Automation ExamineTags: no audio file: ") + name, llInfo);
      },
      Qt::QueuedConnection);
  });
}
void TLumoraController::TEEditFile(const QString &AFilename)
{
  guarded("TEEditFile", [&] {
    // The editor is a dialog of its own: the caller has its answer before it opens.
    QMetaObject::invokeMethod(
      &FMainWindow,
      [this, name = QString(AFilename)] {
        // The collection is asked for the file's id only now, so the id belongs to the moment the
        // editor opens.
        if (!FActions.TagEditors().EditFileInTagEditor(name, LC::detailOfFile(name)))
          LogMessage(QStringLiteral("Automation TEEditFile: no audio file: ") + name, llInfo);
      },
      Qt::QueuedConnection);
  });
}
void TLumoraController::TESMEditFile(const QString &AFilename)
{
  guarded("TESMEditFile", [&] {
    // Queued like the tag editor, so the bus call is answered before the spreadsheet opens. With
    // the main window as context, Qt drops the call if the window is destroyed first.
    QMetaObject::invokeMethod(
      &FMainWindow,
      [this, name = QString(AFilename)] {
        if (!FActions.TagEditors().EditFileInSpreadsheet(name, LC::detailOfFile(name)))
          LogMessage(QStringLiteral("Automation TESMEditFile: no audio file: ") + name, llInfo);
      },
      Qt::QueuedConnection);
  });
}

void TLumoraController::AnalyzeFile(const QString &AFilename)
{
  guarded("AnalyzeFile", [&] {
    // Only the part after the last dot counts, in any case: "song.live.Mp3" gives "MP3". The
    // content is not looked at here.
    const QString suffix = QFileInfo(AFilename).suffix().toUpper();
    if (suffix != QLatin1String("MP3") && suffix != QLatin1String("MP2")) {
      MessageDlg(QStringLiteral("The MP3 Analyzer can only analyze MP3 files."), mtInformation, mbOK);
      return;
    }
    TMPEGAnalyzeForm::ShowForFiles(AFilename, &FMainWindow);
  });
}

// ============================================================================ wizards and the window

void TLumoraController::AddFilesWizard() { guarded("AddFilesWizard", [&] { runAction("AddFilesWizardAction"); }); }
void TLumoraController::AddCDWizard() { guarded("AddCDWizard", [&] { runAction("actAddAudioCD"); }); }

void TLumoraController::RestoreLumora()
{
  // showNormal() would also undo a maximised window, so it is called only for a minimised one.
  if (FMainWindow.isMinimized())
    FMainWindow.showNormal();
  FMainWindow.raise();
  FMainWindow.activateWindow();
}

void TLumoraController::SetCollapsedState(const QString &AName, int AState)
{
  guarded("SetCollapsedState", [&] {
    // The value name comes from the caller: only the pages' own sections are stored.
    if (!CollapsiblePanelNames().contains(AName) || (AState != 0 && AState != 1) || !L2Global())
      return;
    L2Global()->Settings().WriteStateValue(AName, AState);
  });
}

void TLumoraController::ShowPicture(const QString &AFilename)
{
  guarded("ShowPicture", [&] {
    // Only a picture is handed to the desktop: an existing file whose content is an image, never an
    // address or a program.
    const QFileInfo info(AFilename);
    if (AFilename.contains(QLatin1String("://")) || !info.isAbsolute() || !info.isFile())
      return;
    // MatchContent judges the bytes and not the name, so a text file called "cover.jpg" is not
    // opened.
    if (!QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchContent).name().startsWith(QLatin1String("image/")))
      return;
    LC::openWithDesktop(QUrl::fromLocalFile(info.absoluteFilePath()));
  });
}

void TLumoraController::ExploreSourcePath(const QString &APath)
{
  guarded("ExploreSourcePath", [&] {
    const QFileInfo info(APath);
    // A folder is taken as it is, and for anything else the folder around it: "/music/a/song.mp3"
    // gives "/music/a". The file itself need not exist, as only the folder is tested below.
    const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    if (info.isAbsolute() && QFileInfo(folder).isDir())
      LC::openWithDesktop(QUrl::fromLocalFile(folder + '/'));
  });
}

void TLumoraController::ExploreAlbumFolder(int AAlbumID)
{
  guarded("ExploreAlbumFolder", [&] {
    TLumoraDataModule *data = LC::collection();
    // A missing collection and an album without a folder both end as an empty text, which opens
    // nothing.
    const QString folder = data ? data->GetAlbumFolder(AAlbumID) : QString();
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
      LC::openWithDesktop(QUrl::fromLocalFile(folder));
  });
}

// ============================================================================ playing and the queue

void TLumoraController::PlayAlbum(const QString &AAlbumID)
{
  guarded("PlayAlbum", [&] {
    const int album = LC::idOf(AAlbumID);
    TPLSDataModule *queue = LC::queue();
    if (album == -1 || !queue)
      return;
    // Cleared before the current index is read below, so the insert position belongs to the
    // emptied queue.
    if (LC::session().ClearPlaylistOnPlay())
      queue->ClearNowPlaying();
    // The album goes directly behind the current entry: with the current index at 4 it is asked
    // for at 5. The answer is the index to play, or -1 when there is nothing to play.
    const int index = queue->EnqueueAlbum(album, LC::currentIndex() + 1);
    if (index == -1)
      return;
    TAbstractPlayer *current = LC::player();
    // Playback is left alone only if the returned entry is already the current one and is playing;
    // otherwise the album starts there.
    if (index != LC::currentIndex() || !current || !current->IsPlaying())
      queue->PlayEntryAt(index);
    LC::browserEvent(LC::beQueueChanged);
  });
}

void TLumoraController::PlayItem(const QString &ADetailID)
{
  guarded("PlayItem", [&] {
    TPLSDataModule *queue = LC::queue();
    const int detail = LC::idOf(ADetailID);
    if (!queue || detail == -1)
      return;
    if (LC::session().ClearPlaylistOnPlay())
      queue->ClearNowPlaying();
    const int mode = LC::session().NowPlayingPlayMode();
    // Mode 2 puts the track behind the last entry: with 10 entries it follows index 9. The other
    // modes put it behind the current entry.
    const int after = mode == 2 ? queue->GetNowPlayingList().GetCount() - 1 : LC::currentIndex();
    const int index = queue->InsertTrackAfter(detail, after);
    // Only mode 0 starts the new entry at once, and only if the insert gave an index.
    if (mode == 0 && index != -1) {
      queue->PlayEntryAt(index);
      LC::browserEvent(LC::beQueueChanged);
    }
  });
}

void TLumoraController::PlayFile(const QString &AFilename)
{
  guarded("PlayFile", [&] {
    TPLSDataModule *queue = LC::queue();
    // The queue works with collection ids and not with paths, so a file the collection does not
    // know is not played here.
    const int detail = LC::detailOfFile(AFilename.trimmed());
    if (!queue || detail <= 0)
      return;
    // Goes behind the current entry whatever the play mode is, and the queue is not cleared first.
    const int index = queue->InsertTrackAfter(detail, LC::currentIndex());
    if (index == -1)
      return;
    queue->PlayEntryAt(index);
    LC::browserEvent(LC::beQueueChanged);
  });
}

void TLumoraController::PlayFileFromOffset(const QString &AFilename, int AOffset)
{
  guarded("PlayFileFromOffset", [&] {
    if (TAbstractPlayer *current = LC::player()) {
      // Plays past the queue, directly on the player, so the file need not belong to the
      // collection. The position is set after Play because it applies to the file just started; a
      // negative offset becomes 0.
      current->Play(AFilename.trimmed());
      current->SetPosition(qMax(0, AOffset));
    }
  });
}

// Plays the whole file and then jumps to the sub-track, counted from 1. Does nothing without a
// player or a file.
void TLumoraController::playSubtrackOf(const QString &File, int SubTrack)
{
  TAbstractPlayer *current = LC::player();
  if (!current || File.isEmpty())
    return;
  current->Play(File);
  // A sub-track starts where the ones before it end.
  TCUEPointsHandler &cues = current->CueHandler();
  // The cue points are examined after Play, when the player has been given the file. Sub-track 1,
  // or a file without active cue points, plays from the beginning.
  if (SubTrack > 1 && cues.Active()) {
    int start = 0;
    // With lengths 100, 200 and 300, sub-track 3 starts at 100 + 200 = 300. The second condition
    // stops the sum at the last cue point when the number is too high.
    for (int i = 0; i < SubTrack - 1 && i < cues.GetCount(); ++i)
      start += cues.GetLength(i);
    current->SetPosition(start);
  }
}

void TLumoraController::PlaySubtrack(int ASubTrack, const QString &AFilename)
{
  guarded("PlaySubtrack", [&] {
    QString file = AFilename.trimmed();
    // Without a file name the focused track is used, but only while the named view is the active
    // one. cleanPath then removes a doubled slash if the path already ends in one.
    if (file.isEmpty() && GlobalViewManager().GetActiveViewName() == QLatin1String("LumoraBrowserViewFrame"))
      if (const TInfoStruct *focused = FActions.GetFocusedTrackItem())
        file = QDir::cleanPath(focused->Text(itPath) + '/' + focused->Text(itFileName));
    playSubtrackOf(file, ASubTrack);
  });
}

void TLumoraController::PlaySubtrackItem(int ASubTrack, const QString &ADetailID)
{
  guarded("PlaySubtrackItem", [&] {
    TLumoraDataModule *data = LC::collection();
    const int detail = LC::idOf(ADetailID);
    if (!data || detail == -1)
      return;
    int subTrack = ASubTrack;
    QString file;
    // With -1 the caller leaves the choice to the collection, which is asked for both the number
    // and the file that holds the sub-track.
    if (ASubTrack == -1) {
      data->GetSubtrackParentFile(detail, subTrack, file);
    } else {
      QString artist, title, album, genre;
      int length = 0, rating = 0, bpm = 0;
      // An explicit number is kept and only the file is used; the other variables are there
      // because the call requires them.
      data->GetTrackPlayInfo(detail, artist, title, length, rating, bpm, album, genre, file);
    }
    playSubtrackOf(file, subTrack);
  });
}

void TLumoraController::EnqueueAlbum(const QString &AAlbumID)
{
  guarded("EnqueueAlbum", [&] {
    const int album = LC::idOf(AAlbumID);
    if (album == -1 || !LC::queue())
      return;
    LC::queue()->EnqueueAlbum(album, -1);
    LC::browserEvent(LC::beQueueChanged);
  });
}

void TLumoraController::EnqueueFile(const QString &AFilename)
{
  guarded("EnqueueFile", [&] {
    // The refusal comes first, so the queue stays untouched while Winamp is the player.
    if (winampRefuses(QStringLiteral("Enqueue-File-Winamp")) || !LC::queue())
      return;
    const int detail = LC::detailOfFile(AFilename.trimmed());
    if (LC::session().ClearPlaylistOnPlay())
      LC::queue()->ClearNowPlaying();
    bool exists = false;
    // A file unknown to the collection and a track that was not enqueued both end as -1 and lead
    // to the same message below.
    const int index = detail > 0 ? LC::queue()->EnqueueTrack(detail, exists, true, false) : -1;
    LC::browserEvent(LC::beQueueChanged);
    if (index == -1)
      LC::inform(QStringLiteral("No files were available."), QStringLiteral("EnqueueAlbum-NoFiles"));
  });
}

void TLumoraController::EnqueueNext(const QString &AFilename)
{
  guarded("EnqueueNext", [&] {
    if (winampRefuses(QStringLiteral("Enqueue-Next-Winamp")) || !LC::queue())
      return;
    // Adds the track without starting it; a file the collection does not know is passed over
    // without a message.
    if (const int detail = LC::detailOfFile(AFilename.trimmed()); detail > 0)
      LC::queue()->InsertTrackAfter(detail, LC::currentIndex());
  });
}

void TLumoraController::EnqueueAlbumNext(const QString &AAlbumID)
{
  guarded("EnqueueAlbumNext", [&] {
    if (winampRefuses(QStringLiteral("Enqueue-Album-Next-Winamp")) || !LC::queue())
      return;
    // EnqueueAlbum is given the target position, while InsertTrackAfter is given the entry to
    // follow: with the current entry at 4 this passes 5, where EnqueueNext passes 4.
    if (const int album = LC::idOf(AAlbumID); album != -1)
      LC::queue()->EnqueueAlbum(album, LC::currentIndex() + 1);
  });
}
