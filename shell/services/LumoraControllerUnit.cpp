/*
 * Answers automation calls from the session bus by turning each one into an event, a window
 * action, a desktop request or a change to the play queue. A call normally runs inside guarded,
 * where helpers check its arguments against the collection or the file system and throw on a bad
 * one, so that the caller gets a bus error. Pages and playback act before the answer goes out.
 * Editors and wizards go through openLater, which queues them on the main window until the call
 * has returned. Names and ids for the editors travel through the session object, because the
 * triggered actions take no arguments.
 */
#include "shell/services/LumoraControllerUnit.h"

#include "core/EventCodes.h"
#include "ui/html/LumoraPageExternalUnit.h"

#include "core/app/L2GlobalUnit.h"
#include "core/types/L2TrackRecordUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "database/collection/DataModuleLumora.h"
#include "platform/MessageBoxService.h"
#include "player/base/AbstractPlayerUnit.h"
#include "viewkit/NowPlayingListUnit.h"
#include "viewkit/PLSDataModuleUnit.h"
#include "shell/ProgramModulesUnit.h"
#include "shell/actions/ActionDataModuleUnit.h"
#include "shell/actions/TagEditorActionsUnit.h"
#include "tagtools/MPEGAnalyzeFormUnit.h"
#include "tagtools/TagExaminerFormUnit.h"
#include "ui/dialogs/DSAMsgUnit.h"
#include "ui/views/ViewManagerUnit.h"

#include <QAction>
#include <QApplication>
#include <QDBusConnectionInterface>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QWidget>

namespace lumoracontrollerunit {

// Application event 19 brings the information browser to the front; the browser events show its
// pages and tell the views that the queue changed.
using namespace LumoraEvent;

const QString kWinampMessage = QStringLiteral(
    "This function is not available for Winamp.\rThe Internal Player (BASS) must be enabled to use\rthis function.");

// One opener for the whole process, created on first use and handed out by reference, so that
// SetOpener can replace it. While it is empty, openWithDesktop falls back to QDesktopServices.
TLumoraController::TOpener &opener()
{
  static TLumoraController::TOpener current;
  return current;
}

bool openWithDesktop(const QUrl &Url) { return opener() ? opener()(Url) : QDesktopServices::openUrl(Url); }

// Spaces around the number are accepted: " 42 " gives 42. Text that is no number gives -1, the
// same value as the text "-1", so a caller that must tell the two apart has to look at the text
// again, as existing does.
int idOf(const QString &Text)
{
  bool ok = false;
  const int id = Text.trimmed().toInt(&ok);
  return ok ? id : -1;
}

// Hands out a reference, so a session has to exist before any call that reads or sets its values.
TLumoraSession &session() { return *TLumoraSession::GetSession(); }

// The default of -1 is sent for events that carry no value, such as the statistics page or the
// change of the queue.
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

// nullptr while the process has no data modules. The existing functions turn that into a refusal,
// so code that runs after one of them may use the collection without asking again.
TLumoraDataModule *collection()
{
  ILumoraDataModules *modules = ILumoraDataModules::Get();
  return modules ? &modules->Collection() : nullptr;
}

// Gives -1 for an empty name or when there is no collection. The tag editors are handed this value
// as it is, while trackOfFile refuses anything that is not above 0.
int detailOfFile(const QString &File)
{
  TLumoraDataModule *data = collection();
  return data && !File.isEmpty() ? data->GetDetailIdByFileName(File) : -1;
}

// -1 when there is no queue. Callers that insert at the current index plus one then name position
// 0, the head of the list.
int currentIndex() { return queue() ? queue()->GetNowPlayingList().GetCurrentIndex() : -1; }

// nullptr when there are no globals, no player, or a player that is not a TAbstractPlayer; callers
// then skip playback without an error.
TAbstractPlayer *player() { return dynamic_cast<TAbstractPlayer *>(L2Global() ? L2Global()->GetPlayer() : nullptr); }

// An argument that names nothing this program has: the call's error, never a window, so that a
// caller is neither kept waiting for someone to close one nor acted upon with a guess.
class EBadArgument : public std::runtime_error
{
public:
  // toStdString writes UTF-8 and guarded reads what() back as UTF-8, so names with accents or
  // other scripts survive the way through std::runtime_error. Both ends have to keep the same
  // encoding.
  explicit EBadArgument(const QString &Text) : std::runtime_error(Text.toStdString()) {}
};

// A call that would open a window while another window of the program waits for its user in a
// loop of its own: the new one would stack behind it, and the caller would wait for both.
class EWindowOpen : public std::runtime_error
{
public:
  explicit EWindowOpen(const QString &Text) : std::runtime_error(Text.toStdString()) {}
};

// An error name of its own lets a caller tell "busy, try again later" from an argument that will
// be refused again.
const QString kWindowOpenError = QStringLiteral("com.tessolvane.Lumorastudio.Error.WindowOpen");

// The window that holds the program's input, if any: a modal dialog, a message or an open menu.
QWidget *openModalWindow()
{
  // A popup is asked for first: an open menu holds the input too, but is not reported as the
  // active modal widget.
  if (QWidget *popup = QApplication::activePopupWidget())
    return popup;
  return QApplication::activeModalWidget();
}

void refuseWhileModal()
{
  if (QWidget *open = openModalWindow()) {
    // A window without a title, as a menu usually is, is named by its class, so that the message
    // never shows an empty name. The text is cut to 200 characters.
    const QString title =
        open->windowTitle().isEmpty() ? QString::fromLatin1(open->metaObject()->className()) : open->windowTitle();
    throw EWindowOpen(QStringLiteral("The window \"%1\" is open: close it first.").arg(title.left(200)));
  }
}

using TItemKind = TLumoraDataModule::TItemKind;
using TNameKind = TLumoraDataModule::TNameKind;

// A name a caller hands to an editor: one the collection knows, so that no editor opens (and
// makes an entry) for a name nothing in the collection carries.
QString existingName(TNameKind Kind, const QString &Name)
{
  // Indexed by the value of TNameKind, so the order here has to follow that enumeration; a new
  // kind needs its word in the same place.
  static const char *const kinds[] = {"artist", "label", "genre"};
  TLumoraDataModule *data = collection();
  QString name = Name;
  // The pages name an artist by its id as "id_<number>".
  if (Kind == TNameKind::Artist && data && name.startsWith(QLatin1String("id_"))) {
    // "id_57" is looked up as the name of artist 57. When what follows the prefix is not a number
    // above 0, it is taken as the name itself: "id_Foo" is checked as "Foo". The prefix counts for
    // artists only; a label or genre that begins with it is checked unchanged.
    bool ok = false;
    const int id = name.mid(3).toInt(&ok);
    name = ok && id > 0 ? data->GetArtistName(id) : name.mid(3);
  }
  if (!data || !data->NameExists(Kind, name))
    throw EBadArgument(QStringLiteral("There is no %1 \"%2\" in the collection.")
                           .arg(QLatin1String(kinds[int(Kind)]), Name.left(200)));
  return Name;
}

int existing(TItemKind Kind, int Id)
{
  // Indexed by the value of TItemKind, so the order has to match that enumeration. The third kind
  // serves both styles and categories, which is why its text names both.
  static const char *const names[] = {"album", "track", "genre style or category"};
  TLumoraDataModule *data = collection();
  if (!data || !data->ItemExists(Kind, Id))
    throw EBadArgument(QStringLiteral("There is no %1 with the id %2.").arg(QLatin1String(names[int(Kind)])).arg(Id));
  return Id;
}

int existing(TItemKind Kind, const QString &Id)
{
  const int id = idOf(Id);
  // idOf answers -1 for unreadable text, so the text itself decides which error is given: "abc" is
  // reported as not being an id, while "-1" goes on to the collection's own check like any other
  // number.
  if (id == -1 && Id.trimmed() != QLatin1String("-1"))
    throw EBadArgument(QStringLiteral("\"%1\" is not an id.").arg(Id.left(100)));
  return existing(Kind, id);
}

// A file a caller names: the whole name of a file that is there (not a folder, not an address).
QString existingFile(const QString &Name)
{
  const QString file = Name.trimmed();
  const QFileInfo info(file);
  // A relative name is refused because it would be resolved against this program's working
  // directory, which the caller does not know. The test for "://" comes before the file system is
  // asked, so an address gets the message about the name and not the one about a missing file.
  if (file.isEmpty() || file.contains(QLatin1String("://")) || !info.isAbsolute())
    throw EBadArgument(QStringLiteral("\"%1\" is not the full name of a file.").arg(Name.left(1000)));
  if (!info.isFile())
    throw EBadArgument(QStringLiteral("The file \"%1\" is not there.").arg(file.left(1000)));
  return file;
}

// The collection's track of a file a caller names.
int trackOfFile(const QString &Name)
{
  const QString file = existingFile(Name);
  const int detail = detailOfFile(file);
  if (detail <= 0)
    throw EBadArgument(QStringLiteral("The file \"%1\" is not in the music database.").arg(file.left(1000)));
  return detail;
}

} // namespace lumoracontrollerunit

namespace LC = lumoracontrollerunit;

const QStringList &TLumoraController::CollapsiblePanelNames() { return TLumoraPageExternal::CollapsibleSections(); }

TLumoraController::TLumoraController(QWidget &MainWindow, TActionDataModule &Actions, QObject *Parent)
    : QObject(Parent), FMainWindow(MainWindow), FActions(Actions)
{}

// Takes the object off the bus before it goes, so that no call is delivered to a freed controller.
TLumoraController::~TLumoraController() { unregister(); }

// FBus is set only after a complete registration, which makes this harmless to call at any time,
// also twice or after a failed Register.
void TLumoraController::unregister()
{
  if (!FBus)
    return;
  FBus->unregisterObject(kObjectPath);
  FBus->unregisterService(kServiceName);
  FBus.reset();
}

// Can be called again, for another bus as well: the earlier registration is dropped first. False
// means that automation is off and nothing is kept; the program runs on without it.
bool TLumoraController::Register(QDBusConnection Bus)
{
  unregister();
  if (!Bus.isConnected()) {
    LogMessage(QStringLiteral("Automation: no session bus"), llInfo, true);
    return false;
  }
  // The object is registered before the service name, so that a caller who sees the name appear
  // finds the object behind it. Only slots marked scriptable are exported; a new slot without that
  // mark cannot be reached from the bus. The name can be refused, for example when another process
  // owns it, and the object is then taken back.
  if (!Bus.registerObject(kObjectPath, this, QDBusConnection::ExportScriptableSlots) ||
      !Bus.registerService(kServiceName)) {
    LogMessage(QStringLiteral("Automation: the session bus refused ") + kServiceName + ": " + Bus.lastError().message(),
               llWarning);
    Bus.unregisterObject(kObjectPath);
    return false;
  }
  FBus = Bus;
  return true;
}

// The replacement applies to every controller of the process. An empty function brings back the
// desktop's own handling.
void TLumoraController::SetOpener(TOpener Opener) { LC::opener() = std::move(Opener); }

// Runs the body of a slot and turns an exception into a log line and an error reply, so that none
// leaves the slot into Qt's delivery code. The two special classes have to be caught before
// std::exception, their base, or they would all be answered as a general failure. When the slot
// was called from inside the program there is nobody to reply to, and the log line is all that
// remains.
void TLumoraController::guarded(const char *Method, const std::function<void()> &Body)
{
  try {
    Body();
  } catch (const LC::EWindowOpen &Error) {
    const QString text = QString::fromUtf8(Error.what());
    LogMessage(QStringLiteral("Automation %1 refused: %2").arg(QLatin1String(Method), text), llInfo);
    if (calledFromDBus())
      sendErrorReply(LC::kWindowOpenError, text);
  } catch (const LC::EBadArgument &Error) {
    const QString text = QString::fromUtf8(Error.what());
    LogMessage(QStringLiteral("Automation %1 refused: %2").arg(QLatin1String(Method), text), llWarning);
    if (calledFromDBus())
      sendErrorReply(QDBusError::InvalidArgs, text);
  } catch (const std::exception &Error) {
    const QString text = QString::fromUtf8(Error.what());
    LogMessage(QStringLiteral("Automation %1: %2").arg(QLatin1String(Method), text), llError);
    if (calledFromDBus())
      sendErrorReply(QDBusError::Failed, text);
  }
}

// A name that no action carries is passed over without a log line, so a renamed action has to be
// renamed in the calls here too.
void TLumoraController::runAction(const char *Name)
{
  if (QAction *action = FActions.FindAction(QLatin1String(Name)))
    action->trigger();
}

// Has to be called from within guarded, because the check for an open window throws to refuse the
// call. Open runs after the slot has returned: it must own copies of what it needs and not refer
// to the slot's arguments. Method is kept as a bare pointer and therefore has to be a string
// literal. Qt drops the queued call if the main window is destroyed first.
void TLumoraController::openLater(const char *Method, std::function<void()> Open)
{
  LC::refuseWhileModal();
  // The window opens once the caller has its answer: a dialog runs a loop of its own until a
  // person closes it, and the call would wait for that. A window that opened meanwhile keeps the
  // program's input; the request is dropped then, as it would have been refused.
  QMetaObject::invokeMethod(
      &FMainWindow,
      [Method, Open = std::move(Open)] {
        if (LC::openModalWindow()) {
          LogMessage(QStringLiteral("Automation %1 dropped: another window opened first").arg(QLatin1String(Method)),
                     llInfo);
          return;
        }
        // By now guarded has returned and the caller has its answer, so a failure can only be
        // logged. It must not escape either, since this runs straight from the event loop.
        try {
          Open();
        } catch (const std::exception &Error) {
          LogMessage(QStringLiteral("Automation %1: %2").arg(QLatin1String(Method), QString::fromUtf8(Error.what())),
                     llError);
        }
      },
      Qt::QueuedConnection);
}

// Two events in a fixed order: the first brings the browser to the front, the second tells it
// which page to show. Slots that call browserEvent directly send only the second.
void TLumoraController::showInInformationBrowser(quint8 BrowserEvent, const QVariant &Value)
{
  NotifyLumoraEvent<TLumoraApplicationEventManager>(LC::evShowInformationBrowser, -1, nullptr);
  LC::browserEvent(BrowserEvent, Value);
}

// True means that the request ends here. The caller gets a normal answer and no bus error; the
// explanation goes to the person at the screen. Key identifies the message's own "do not show
// again" state, so each function that asks needs a different one.
bool TLumoraController::winampRefuses(const QString &Key)
{
  if (!LC::session().WinampPlayer())
    return false;
  // The message is a window of its own: shown after the answer.
  QMetaObject::invokeMethod(
      &FMainWindow, [Key] { LC::inform(LC::kWinampMessage, Key); }, Qt::QueuedConnection);
  return true;
}

// ============================================================================ information pages

void TLumoraController::ShowAlbumLink(const QString &AAlbumID)
{
  guarded("ShowAlbumLink", [&] {
    // Checked first, so that an unknown album gives an error and leaves the browser as it is. The
    // event then carries the id as the text the caller sent.
    LC::existing(LC::TItemKind::Album, AAlbumID);
    showInInformationBrowser(LC::beShowAlbum, AAlbumID);
  });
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
  guarded("ShowTrack",
          [&] { showInInformationBrowser(LC::beShowTrack, LC::existing(LC::TItemKind::Track, ATrackID)); });
}
void TLumoraController::ShowGenreStyle(const QString &AStyle)
{
  guarded("ShowGenreStyle", [&] { LC::browserEvent(LC::beShowGenreStyle, AStyle); });
}
void TLumoraController::ShowGenreCategory(const QString &ACategoryID)
{
  guarded("ShowGenreCategory", [&] {
    LC::existing(LC::TItemKind::GenreStyle, ACategoryID);
    LC::browserEvent(LC::beShowGenreCategory, ACategoryID);
  });
}
void TLumoraController::ShowStatistics()
{
  guarded("ShowStatistics", [] { LC::browserEvent(LC::beShowStatistics); });
}
void TLumoraController::ShowGenreOverview()
{
  guarded("ShowGenreOverview", [] { LC::browserEvent(LC::beShowGenreOverview); });
}
void TLumoraController::ShowAllCountries()
{
  guarded("ShowAllCountries", [] { LC::browserEvent(LC::beShowAllCountries); });
}
void TLumoraController::ShowAllPublishers()
{
  guarded("ShowAllPublishers", [] { LC::browserEvent(LC::beShowAllPublishers); });
}
void TLumoraController::DownloadArtistInfo()
{
  guarded("DownloadArtistInfo", [] { LC::browserEvent(LC::beDownloadArtistInfo); });
}

QString TLumoraController::Search(const QString & /*ASearchString*/, int /*ASearchType*/)
{
  return QStringLiteral("<xml><result><item name=\"none\"/></result></xml>");
}

void TLumoraController::JumpToPath(const QString & /*APath*/) {}

// ============================================================================ editors

void TLumoraController::runWithActionName(const char *Method, TNameSetter Set, const QString &Name, const char *Action,
                                          int RelationsPage)
{
  // The editors read the name from the session while they run; it is cleared when they end.
  openLater(Method, [this, Set, Name, Action, RelationsPage] {
    // A negative page leaves the session's value alone, for editors that have no such page; 0 and
    // 1 choose the page the artist editor opens on.
    if (RelationsPage >= 0)
      LC::session().SetEditRelationsPage(RelationsPage);
    (LC::session().*Set)(Name);
    // The name can be cleared right after this only because the action returns when its editor has
    // closed. An action that opened a window and returned at once would find the name already
    // empty.
    runAction(Action);
    (LC::session().*Set)(QString());
    LC::session().SetEditRelationsPage(0);
  });
}

void TLumoraController::EditBiography(const QString &AArtist)
{
  // The artist editor opens on its first page, the biography.
  guarded("EditBiography", [&] {
    runWithActionName("EditBiography", &TLumoraSession::SetActionArtistName,
                      LC::existingName(LC::TNameKind::Artist, AArtist), "MIBEditBiographyAction", 0);
  });
}
void TLumoraController::EditRelations(const QString &AArtist)
{
  // The same editor on its second page, the relations.
  guarded("EditRelations", [&] {
    runWithActionName("EditRelations", &TLumoraSession::SetActionArtistName,
                      LC::existingName(LC::TNameKind::Artist, AArtist), "MIBEditBiographyAction", 1);
  });
}
void TLumoraController::EditDiscography(const QString &AArtist)
{
  guarded("EditDiscography", [&] {
    runWithActionName("EditDiscography", &TLumoraSession::SetActionArtistName,
                      LC::existingName(LC::TNameKind::Artist, AArtist), "MIBEditDiscographyAction");
  });
}
void TLumoraController::EditLabelProfile(const QString &ALabel)
{
  guarded("EditLabelProfile", [&] {
    runWithActionName("EditLabelProfile", &TLumoraSession::SetActionLabelName,
                      LC::existingName(LC::TNameKind::Label, ALabel), "MIBEditLabelProfileAction");
  });
}
void TLumoraController::EditGenreDefinition(const QString &AGenre)
{
  guarded("EditGenreDefinition", [&] {
    runWithActionName("EditGenreDefinition", &TLumoraSession::SetActionGenreName,
                      LC::existingName(LC::TNameKind::Genre, AGenre), "MIBEditGenreDefinitionAction");
  });
}

// Set stores the id in the session immediately before the action reads it. It runs inside the
// queued call and not in the slot, so that two requests arriving close together cannot overwrite
// each other's id. Nothing is reset here after the action.
void TLumoraController::runWithActionId(const char *Method, const std::function<void()> &Set, const char *Action)
{
  openLater(Method, [this, Set, Action] {
    Set();
    runAction(Action);
  });
}

void TLumoraController::EditAlbumReview(int AAlbumID)
{
  guarded("EditAlbumReview", [&] {
    // The session takes the album id as text. The closure holds this copy, since the slot's
    // variables are gone when it runs.
    const QString album = QString::number(LC::existing(LC::TItemKind::Album, AAlbumID));
    runWithActionId(
        "EditAlbumReview", [album] { LC::session().SetActionAlbumID(album); }, "MIBEditAlbumReviewAction");
  });
}
void TLumoraController::EditGenreStyleDefinition(const QString &AStyleID)
{
  guarded("EditGenreStyleDefinition", [&] {
    const int style = LC::existing(LC::TItemKind::GenreStyle, AStyleID);
    runWithActionId(
        "EditGenreStyleDefinition", [style] { LC::session().SetActionStyleID(style); },
        "MIBEditGenreStyleDefinitionAction");
  });
}
void TLumoraController::EditGenreCategoryDefinition(const QString &ACategoryID)
{
  guarded("EditGenreCategoryDefinition", [&] {
    const int category = LC::existing(LC::TItemKind::GenreStyle, ACategoryID);
    runWithActionId(
        "EditGenreCategoryDefinition", [category] { LC::session().SetActionCategoryID(category); },
        "MIBEditGenreCategoryDefinitionAction");
  });
}
void TLumoraController::EditAlbumTagsTE(int AAlbumID)
{
  guarded("EditAlbumTagsTE", [&] {
    const QString album = QString::number(LC::existing(LC::TItemKind::Album, AAlbumID));
    runWithActionId(
        "EditAlbumTagsTE", [album] { LC::session().SetActionAlbumID(album); }, "TagEditorMIBAction");
  });
}
void TLumoraController::EditAlbumTagsTESM(const QString &AAlbumID)
{
  guarded("EditAlbumTagsTESM", [&] {
    const QString album = QString::number(LC::existing(LC::TItemKind::Album, AAlbumID));
    runWithActionId(
        "EditAlbumTagsTESM", [album] { LC::session().SetActionAlbumID(album); }, "FileListTaggerMIBAction");
  });
}
void TLumoraController::EditArtistInfo(int AArtistID)
{
  guarded("EditArtistInfo", [&] {
    TLumoraDataModule *data = LC::collection();
    // The editor works by name, so the id is translated here. An empty name stands for an unknown
    // id or a missing collection, and existingName is not needed because the name comes from the
    // collection itself.
    const QString name = data ? data->GetArtistName(AArtistID) : QString();
    if (name.isEmpty())
      throw LC::EBadArgument(QStringLiteral("There is no artist with the id %1.").arg(AArtistID));
    runWithActionName("EditArtistInfo", &TLumoraSession::SetActionArtistName, name, "MIBEditBiographyAction", 0);
  });
}

// A file named by a caller: an existing audio file, not a link; the name arrives as Unicode over
// the bus and needs no decoding.
void TLumoraController::ExamineTags(const QString &AFilename)
{
  guarded("ExamineTags", [&] {
    LC::existingFile(AFilename);
    // The name is copied into the closure because the argument does not outlive the call. Whether
    // the file holds audio is found out only when the editor is asked, after the answer, so that
    // failure reaches the log and not the caller.
    openLater("ExamineTags", [this, name = QString(AFilename)] {
      if (!FActions.TagEditors().ExamineFile(name))
        LogMessage(QStringLiteral("Automation ExamineTags: no audio file: ") + name, llInfo);
    });
  });
}
void TLumoraController::TEEditFile(const QString &AFilename)
{
  guarded("TEEditFile", [&] {
    LC::existingFile(AFilename);
    openLater("TEEditFile", [this, name = QString(AFilename)] {
      if (!FActions.TagEditors().EditFileInTagEditor(name, LC::detailOfFile(name)))
        LogMessage(QStringLiteral("Automation TEEditFile: no audio file: ") + name, llInfo);
    });
  });
}
void TLumoraController::TESMEditFile(const QString &AFilename)
{
  guarded("TESMEditFile", [&] {
    LC::existingFile(AFilename);
    openLater("TESMEditFile", [this, name = QString(AFilename)] {
      if (!FActions.TagEditors().EditFileInSpreadsheet(name, LC::detailOfFile(name)))
        LogMessage(QStringLiteral("Automation TESMEditFile: no audio file: ") + name, llInfo);
    });
  });
}

void TLumoraController::AnalyzeFile(const QString &AFilename)
{
  guarded("AnalyzeFile", [&] {
    const QString file = LC::existingFile(AFilename);
    // Compared in upper case, so "song.Mp3" passes. The ending alone decides here; the content is
    // not read.
    const QString suffix = QFileInfo(file).suffix().toUpper();
    if (suffix != QLatin1String("MP3") && suffix != QLatin1String("MP2"))
      throw LC::EBadArgument(QStringLiteral("The MP3 Analyzer can only analyze MP3 files."));
    openLater("AnalyzeFile", [this, file] { TMPEGAnalyzeForm::ShowForFiles(file, &FMainWindow); });
  });
}

// ============================================================================ wizards and the window

void TLumoraController::AddFilesWizard()
{
  guarded("AddFilesWizard", [&] { openLater("AddFilesWizard", [this] { runAction("AddFilesWizardAction"); }); });
}
void TLumoraController::AddCDWizard()
{
  guarded("AddCDWizard", [&] { openLater("AddCDWizard", [this] { runAction("actAddAudioCD"); }); });
}

void TLumoraController::RestoreLumora()
{
  // A minimized window has to be restored first, since raising it alone would not bring it back on
  // the screen.
  if (FMainWindow.isMinimized())
    FMainWindow.showNormal();
  FMainWindow.raise();
  FMainWindow.activateWindow();
}

void TLumoraController::SetCollapsedState(const QString &AName, int AState)
{
  guarded("SetCollapsedState", [&] {
    // The value name comes from the caller: only the pages' own sections are stored.
    if (!CollapsiblePanelNames().contains(AName))
      throw LC::EBadArgument(QStringLiteral("\"%1\" is not a section of the pages.").arg(AName.left(100)));
    if (AState != 0 && AState != 1)
      throw LC::EBadArgument(QStringLiteral("%1 is not a section state (0 or 1).").arg(AState));
    // Without the globals there is nowhere to store the state; the call then ends without an
    // error, but only after its arguments were checked.
    if (!L2Global())
      return;
    L2Global()->Settings().WriteStateValue(AName, AState);
  });
}

void TLumoraController::ShowPicture(const QString &AFilename)
{
  guarded("ShowPicture", [&] {
    // Only a picture is handed to the desktop: an existing file whose content is an image, never an
    // address or a program.
    const QFileInfo info(LC::existingFile(AFilename));
    // MatchContent goes by the file's bytes and ignores its ending: a text file named cover.jpg is
    // refused, and a picture with a wrong ending is accepted.
    if (!QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchContent).name().startsWith(QLatin1String("image/")))
      throw LC::EBadArgument(QStringLiteral("The file \"%1\" is not a picture.").arg(info.filePath()));
    LC::openWithDesktop(QUrl::fromLocalFile(info.absoluteFilePath()));
  });
}

void TLumoraController::ExploreSourcePath(const QString &APath)
{
  guarded("ExploreSourcePath", [&] {
    const QFileInfo info(APath.trimmed());
    // For a folder this is the folder itself, for anything else the folder around it:
    // "/music/a/song.mp3" opens "/music/a".
    const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    if (!info.isAbsolute() || APath.contains(QLatin1String("://")) || !QFileInfo(folder).isDir())
      throw LC::EBadArgument(
          QStringLiteral("\"%1\" is not the full name of a folder or file that is there.").arg(APath.left(1000)));
    LC::openWithDesktop(QUrl::fromLocalFile(folder + '/'));
  });
}

void TLumoraController::ExploreAlbumFolder(int AAlbumID)
{
  guarded("ExploreAlbumFolder", [&] {
    const int album = LC::existing(LC::TItemKind::Album, AAlbumID);
    // The collection is there for certain: without it, existing would have thrown in the line
    // before.
    const QString folder = LC::collection()->GetAlbumFolder(album);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
      throw LC::EBadArgument(
          QStringLiteral("The folder \"%1\" of the album %2 is not there.").arg(folder).arg(AAlbumID));
    LC::openWithDesktop(QUrl::fromLocalFile(folder));
  });
}

// ============================================================================ playing and the queue

void TLumoraController::PlayAlbum(const QString &AAlbumID)
{
  guarded("PlayAlbum", [&] {
    const int album = LC::existing(LC::TItemKind::Album, AAlbumID);
    TPLSDataModule *queue = LC::queue();
    if (!queue)
      return;
    // Comes after the album was checked, so that a wrong id does not cost the user the current
    // queue.
    if (LC::session().ClearPlaylistOnPlay())
      queue->ClearNowPlaying();
    // The position is worked out after the clearing, from the index the list has then. With entry
    // 3 current, the album goes in at 4; with no current entry (-1) it goes in at 0.
    const int index = queue->EnqueueAlbum(album, LC::currentIndex() + 1);
    if (index == -1)
      return;
    TAbstractPlayer *current = LC::player();
    // Playback is started unless the album landed on the current index while the player is already
    // playing; starting it there would begin the entry again.
    if (index != LC::currentIndex() || !current || !current->IsPlaying())
      queue->PlayEntryAt(index);
    LC::browserEvent(LC::evQueuePlaying);
  });
}

void TLumoraController::PlayItem(const QString &ADetailID)
{
  guarded("PlayItem", [&] {
    TPLSDataModule *queue = LC::queue();
    const int detail = LC::existing(LC::TItemKind::Track, ADetailID);
    if (!queue)
      return;
    if (LC::session().ClearPlaylistOnPlay())
      queue->ClearNowPlaying();
    const int mode = LC::session().NowPlayingPlayMode();
    // Mode 2 adds at the end of the queue: with 5 entries, the track goes after index 4. The other
    // modes insert it behind the current entry. Only mode 0 also starts it, and only when the
    // insertion gave an index.
    const int after = mode == 2 ? queue->GetNowPlayingList().GetCount() - 1 : LC::currentIndex();
    const int index = queue->InsertTrackAfter(detail, after);
    if (mode == 0 && index != -1) {
      queue->PlayEntryAt(index);
      LC::browserEvent(LC::evQueuePlaying);
    }
  });
}

void TLumoraController::PlayFile(const QString &AFilename)
{
  guarded("PlayFile", [&] {
    TPLSDataModule *queue = LC::queue();
    // Looked up before the queue is tested, so a wrong file name gives its error even when there
    // is no queue.
    const int detail = LC::trackOfFile(AFilename);
    if (!queue)
      return;
    const int index = queue->InsertTrackAfter(detail, LC::currentIndex());
    if (index == -1)
      return;
    queue->PlayEntryAt(index);
    LC::browserEvent(LC::evQueuePlaying);
  });
}

void TLumoraController::PlayFileFromOffset(const QString &AFilename, int AOffset)
{
  guarded("PlayFileFromOffset", [&] {
    const QString file = LC::existingFile(AFilename);
    if (AOffset < 0)
      throw LC::EBadArgument(QStringLiteral("%1 is not a position in seconds.").arg(AOffset));
    if (TAbstractPlayer *current = LC::player()) {
      // Goes straight to the player and leaves the queue untouched, so the file need not be in the
      // collection. The position is set after Play because it applies to the file that is loaded
      // then.
      current->Play(file);
      current->SetPosition(AOffset);
    }
  });
}

void TLumoraController::playSubtrackOf(const QString &File, int SubTrack)
{
  TAbstractPlayer *current = LC::player();
  if (!current || File.isEmpty())
    return;
  current->Play(File);
  // A sub-track starts where the ones before it end.
  TCUEPointsHandler &cues = current->CueHandler();
  // Sub-tracks count from 1 and the cue list from 0. For sub-track 3 with lengths 200 and 180
  // before it, the loop adds entries 0 and 1 and playback starts at 380. For sub-track 1, for 0
  // and -1, and for a file without active cues, it starts at the beginning. A number beyond the
  // list stops at the sum of all lengths.
  if (SubTrack > 1 && cues.Active()) {
    int start = 0;
    for (int i = 0; i < SubTrack - 1 && i < cues.GetCount(); ++i)
      start += cues.GetLength(i);
    current->SetPosition(start);
  }
}

void TLumoraController::PlaySubtrack(int ASubTrack, const QString &AFilename)
{
  guarded("PlaySubtrack", [&] {
    if (ASubTrack < -1)
      throw LC::EBadArgument(QStringLiteral("%1 is not a sub-track.").arg(ASubTrack));
    QString file = AFilename.trimmed().isEmpty() ? QString() : LC::existingFile(AFilename);
    // Without a file name, the track focused in the browser view is meant, and only while that
    // view is the active one. If there is none, file stays empty and playSubtrackOf does nothing.
    if (file.isEmpty() && GlobalViewManager().GetActiveViewName() == QLatin1String("LumoraBrowserViewFrame"))
      if (const TInfoStruct *focused = FActions.GetFocusedTrackItem())
        file = QDir::cleanPath(focused->Text(itPath) + '/' + focused->Text(itFileName));
    playSubtrackOf(file, ASubTrack);
  });
}

void TLumoraController::PlaySubtrackItem(int ASubTrack, const QString &ADetailID)
{
  guarded("PlaySubtrackItem", [&] {
    const int detail = LC::existing(LC::TItemKind::Track, ADetailID);
    TLumoraDataModule *data = LC::collection();
    int subTrack = ASubTrack;
    QString file;
    // -1 asks the collection for both the sub-track number and the file that contains it, starting
    // from the track's own id. With any other number the caller's choice stands and only the file
    // name is fetched; the remaining values are required by the call and not used.
    if (ASubTrack == -1) {
      data->GetSubtrackParentFile(detail, subTrack, file);
    } else {
      QString artist, title, album, genre;
      int length = 0, rating = 0, bpm = 0;
      data->GetTrackPlayInfo(detail, artist, title, length, rating, bpm, album, genre, file);
    }
    playSubtrackOf(file, subTrack);
  });
}

void TLumoraController::EnqueueAlbum(const QString &AAlbumID)
{
  guarded("EnqueueAlbum", [&] {
    const int album = LC::existing(LC::TItemKind::Album, AAlbumID);
    if (!LC::queue())
      return;
    LC::queue()->EnqueueAlbum(album, -1);
    LC::browserEvent(LC::evQueuePlaying);
  });
}

void TLumoraController::EnqueueFile(const QString &AFilename)
{
  guarded("EnqueueFile", [&] {
    // The player is asked about before the file: while Winamp is in use, even a wrong name gets
    // the message and not an error.
    if (winampRefuses(QStringLiteral("Enqueue-File-Winamp")) || !LC::queue())
      return;
    const int detail = LC::trackOfFile(AFilename);
    // The track is known by now, so clearing cannot be followed by an error about the name.
    if (LC::session().ClearPlaylistOnPlay())
      LC::queue()->ClearNowPlaying();
    bool exists = false;
    const int index = LC::queue()->EnqueueTrack(detail, exists, true, false);
    // Sent before the result is tested, so that the views follow the queue even when it was
    // cleared and nothing could be added.
    LC::browserEvent(LC::evQueuePlaying);
    if (index == -1)
      throw LC::EBadArgument(QStringLiteral("No files were available."));
  });
}

void TLumoraController::EnqueueNext(const QString &AFilename)
{
  guarded("EnqueueNext", [&] {
    if (winampRefuses(QStringLiteral("Enqueue-Next-Winamp")) || !LC::queue())
      return;
    // If the file is missing or not in the collection, trackOfFile throws before the queue is
    // touched. Without a current entry, -1 is passed as the place to insert after.
    LC::queue()->InsertTrackAfter(LC::trackOfFile(AFilename), LC::currentIndex());
  });
}

void TLumoraController::EnqueueAlbumNext(const QString &AAlbumID)
{
  guarded("EnqueueAlbumNext", [&] {
    if (winampRefuses(QStringLiteral("Enqueue-Album-Next-Winamp")) || !LC::queue())
      return;
    LC::queue()->EnqueueAlbum(LC::existing(LC::TItemKind::Album, AAlbumID), LC::currentIndex() + 1);
  });
}
