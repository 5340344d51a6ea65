/*
 * Shows information pages about a music collection in an HTML view and ties them to menus, keys,
 * history and program events. RequestPage hands the rendering to a worker thread, and renderDone
 * takes the result back, records it in the history, moves the active page and loads the file.
 * FRequest describes the page being made, while FActivePage is the page that commands and
 * refreshes act on, so the two differ while a render is under way. The history's replay flag
 * travels with a request: ReplayPage sets it, RequestPage moves it into FRequest, and renderDone
 * restores it before the page is recorded. At most one replaced render may still be winding down
 * when a new request arrives, and the new worker waits for it.
 */
#include "infobrowser/view/MIBBrowserFileListUnit.h"

#include "core/EventCodes.h"
#include "viewkit/FindSameQueryUnit.h"
#include "core/text/FormatUnit.h"
#include "core/types/L2DataTypesUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/text/L2TranslationUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "infobrowser/MIBDataModuleUnit.h"
#include "ui/html/LumoraHtmlViewUnit.h"
#include "ui/look/LumoraStyleManagerUnit.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QTimer>
#include <QVBoxLayout>

namespace MIBBrowserFileListUnit {

using TView = TMIBBrowserFileList;

// Page kinds the commands' categories name.
enum : quint8 { kAnyPage = 0, kArtistPage = 1, kAlbumPage = 2, kGenrePage = 3, kYearPage = 4, kPublisherPage = 5 };

} // namespace MIBBrowserFileListUnit

using namespace MIBBrowserFileListUnit;

// Each row gives the action's object name, its caption, the page kind it needs and the method it
// runs. The page kind is compared directly with FActivePage.PageKind() in UpdateActions, so the
// enum values must stay equal to the history's page kinds. Names must be unique, because
// buildActions uses them as the keys under which the menus find the actions.
const TMIBBrowserFileList::TActionEntry TMIBBrowserFileList::kActionTable[] = {
    {"BackAction", "Back", kAnyPage, &TView::back},
    {"NextAction", "Forward", kAnyPage, &TView::next},
    {"HomeAction", "Home", kAnyPage, &TView::home},
    {"RefreshAction", "Refresh", kAnyPage, &TView::Refresh},
    {"StatisticsAction", "Statistics", kAnyPage, &TView::ShowStatistics},
    {"GenreOverviewAction", "Genres Overview", kAnyPage, &TView::genreOverview},
    {"CountriesOverviewAction", "Countries Overview", kAnyPage, &TView::countriesOverview},
    {"PublishersOverviewAction", "Publishers Overview", kAnyPage, &TView::publishersOverview},
    {"PageSetupAction", "Page Setup...", kAnyPage, &TView::pageSetup},
    {"PrintAction", "Print", kAnyPage, &TView::print},
    {"GetPluginsAction", "Download Plugins...", kAnyPage, &TView::getPlugins},
    {"SuggestArtistAction", "Suggest a Artist", kAnyPage, &TView::suggestArtist},
    {"SuggestAlbumAction", "Suggest a Album", kAnyPage, &TView::suggestAlbum},
    {"EditArtistInfoAction", "Edit Artist Information...", kArtistPage, &TView::editArtistInfo},
    {"EditDiscographyAction", "Edit Discography...", kArtistPage, &TView::editDiscography},
    {"SearchForArtistAction", "Search for Artist", kArtistPage, &TView::searchForArtist},
    {"DownloadArtistAction", "Download Artist Information...", kArtistPage, &TView::downloadArtist},
    {"BrowseArtistInArtistBrowserAction", "Browse Artist in Artist Browser", kArtistPage,
     &TView::browseArtistInArtistBrowser},
    {"BrowseArtistInMLAction", "Browse Artist in Music Library", kArtistPage, &TView::browseArtistInML},
    {"EditAlbumReviewAction", "Edit Album Review...", kAlbumPage, &TView::editAlbumReview},
    {"EditAlbumTagsAction", "Edit Album Tags...", kAlbumPage, &TView::editAlbumTags},
    {"TEsmAction", "Edit Tags (Spreadsheet Mode)...", kAlbumPage, &TView::editAlbumTagsSpreadsheet},
    {"BrowseInAlbumBrowserAction", "Browse Album in Album Browser", kAlbumPage, &TView::browseInAlbumBrowser},
    {"SearchForAlbumAction", "Search for Album", kAlbumPage, &TView::searchForAlbum},
    {"ExploreSourceFolderAction", "Explore Source Folder...", kAlbumPage, &TView::exploreSourceFolder},
    {"BrowseAlbumInMLAction", "Browse Album in Music Library", kAlbumPage, &TView::browseAlbumInML},
    {"EditGenreDefinitionAction", "Edit Genre Definition...", kGenrePage, &TView::editGenreDefinition},
    {"SearchForGenreAction", "Search for Genre", kGenrePage, &TView::searchForGenre},
    {"BrowseGenreInMLAction", "Browse Genre in Music Library", kGenrePage, &TView::browseGenreInML},
    {"EditPublisherProfileAction", "Edit Publisher Profile..", kPublisherPage, &TView::editPublisherProfile},
    {"SearchForPublisherAction", "Search for Publisher", kPublisherPage, &TView::searchForPublisher},
    {"FindPublisherInMLAction", "Browse Publisher in Music Library", kPublisherPage, &TView::findPublisherInML},
    {"SearchForYearAction", "Search for Release Year", kYearPage, &TView::searchForYear},
    {"FindRelYearInMLAction", "Browse Release Year in Music Library", kYearPage, &TView::findRelYearInML},
};

namespace MIBBrowserFileListUnit {

using namespace LumoraEvent;

// Events sent without a value carry -1.
void fireApplicationEvent(TEventCode Code, const QVariant &Value = -1)
{
  NotifyLumoraEvent<TLumoraApplicationEventManager>(Code, Value, nullptr);
}

QString MIBText(int Index) { return L2TranslationEngine().GetCategoryString(QStringLiteral("MIB"), Index); }

// Surrounding blanks are accepted, so " 12 " gives 12. On failure Value is overwritten with 0, not
// left as it was, so a caller that wants another default must test the result: "abc" returns false
// with Value 0.
bool IsNumber(const QString &Text, int &Value)
{
  bool ok = false;
  Value = Text.trimmed().toInt(&ok);
  return ok;
}

} // namespace MIBBrowserFileListUnit

using namespace MIBBrowserFileListUnit;

// The information browser's own event manager: information edited elsewhere (163).
class TMIBBrowserFileList::TMIBListener : public ILumoraEventListener
{
public:
  // The name is a fresh GUID because the destructor removes the listener by name, and a fixed name
  // would be shared by two views. FName is initialised before AddListener runs, so GetListenerName
  // already answers during registration.
  explicit TMIBListener(TMIBBrowserFileList &View) : FView(View), FName(TL2Global::NewGUIDString())
  {
    if (auto *events = TLumoraMIBEventManager::Get())
      events->AddListener(this);
  }
  ~TMIBListener() override
  {
    // The manager is fetched again and tested, since it may no longer exist when the view is
    // destroyed.
    if (auto *events = TLumoraMIBEventManager::Get())
      events->RemoveListener(FName);
  }
  QString GetListenerName() const override { return FName; }
  void HandleLumoraEvent(quint8 Code, const QVariant &, TLumoraEventObject *) override
  {
    // Other codes are ignored here; browser events reach the view through HandleEvent.
    if (Code == beInformationEdited)
      FView.Refresh();
  }

private:
  // A plain reference, valid because the view owns this listener through FMIBListener.
  TMIBBrowserFileList &FView;
  QString FName;
};

TMIBBrowserFileList::TMIBBrowserFileList(TServices Services) : FServices(std::move(Services))
{
  LogMessage(QStringLiteral("TMIBBrowserFileList.CreateAndRegister"), llInfo);
  setObjectName(QStringLiteral("TMIBBrowserFileList"));
  // The module may still be null after this. The methods that use it test for that, and
  // RequestPage then shows a message instead of a page.
  if (!FServices.Module && L2Global())
    FServices.Module = L2Global()->GetMIBDataModule();
  // The history comes from the services, else from the program's shared one, else from a private
  // one owned by FOwnHistory. After this block FHistory is not null, which the rest of the class
  // relies on when it dereferences it without a test.
  FHistory = FServices.History ? FServices.History : (L2Global() ? L2Global()->GetMIBHistory() : nullptr);
  if (!FHistory) {
    FOwnHistory = std::make_unique<TMIBHistory>();
    FHistory = FOwnHistory.get();
  }
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  FView = new TLumoraHtmlView(this);
  FView->setObjectName(QStringLiteral("Wb"));
  layout->addWidget(FView);
  // The object the pages' scripts reach under the channel name "external".
  FExternal = new TLumoraPageExternal(FServices.Automation, FServices.StoredRow, this);
  FView->AddChannelObject(QStringLiteral("external"), FExternal);
  // The stored links of biographies and reviews go through the same checks as the skins' calls.
  FView->SetLinkHandler([this](const QString &Call, const QString &Argument) {
    // A link may start just these five calls. The name is compared with the list before
    // invokeMethod looks it up, because otherwise a link in stored text could name any invokable
    // method of FExternal. A call that matches no entry does nothing.
    static const char *const kLinkCalls[] = {"ShowArtist", "ShowAlbumLink", "ShowGenre", "ShowYear", "ShowLabel"};
    for (const char *call : kLinkCalls)
      if (Call == QLatin1String(call))
        QMetaObject::invokeMethod(FExternal, call, Qt::DirectConnection, Q_ARG(QString, Argument));
  });
  // The handler's result tells the HTML view whether the key was used here.
  FView->SetKeyReleaseHandler([this](int Key, Qt::KeyboardModifiers Modifiers) { return KeyReleased(Key, Modifiers); });
  connect(FView, &TLumoraHtmlView::PageLoaded, this, [this] { emit PageShown(); });
  LogMessage(QStringLiteral("Register as drop target"), llInfo, true);
  // The actions must exist before the menus, because buildMenus looks them up by name in FActions;
  // UpdateActions below needs them too.
  buildActions();
  buildMenus();
  connect(FView, &QWidget::customContextMenuRequested, this,
          [this](const QPoint &Position) { FPopupMenu->popup(FView->mapToGlobal(Position)); });
  // Registered once the view, the history and the actions exist, since an event can lead straight
  // to Refresh.
  FMIBListener = std::make_unique<TMIBListener>(*this);
  UpdateActions();
  LogMessage(QStringLiteral("TMIBBrowserFileList.CreateAndRegister"), llInfo);
}

TMIBBrowserFileList::~TMIBBrowserFileList()
{
  // Without this a render still under way would go on to its end for a view that is gone. A
  // waiting worker is deleted here; a running one is cancelled and left to finish by itself.
  retireWorker();
  // The override cursor belongs to the whole application, so a view closed during a render would
  // otherwise leave the busy cursor behind.
  restoreCursor();
}

QString TMIBBrowserFileList::GetViewCaption() const { return QStringLiteral("Music Information Browser"); }

void TMIBBrowserFileList::buildActions()
{
  for (const TActionEntry &entry : kActionTable) {
    auto *action = new QAction(QString::fromLatin1(entry.Caption), this);
    action->setObjectName(QLatin1String(entry.Name));
    // UpdateActions reads this property back to decide whether the action suits the active page.
    action->setProperty("lumoraCategory", int(entry.Category));
    const auto run = entry.Run;
    // The method pointer is captured by value and called on this view, so one connection form
    // serves the whole table.
    connect(action, &QAction::triggered, this, [this, run] { (this->*run)(); });
    FActions.insert(QLatin1String(entry.Name), action);
  }
  Action(QStringLiteral("StatisticsAction"))->setToolTip(QStringLiteral("View Database statistics"));
}

void TMIBBrowserFileList::buildMenus()
{
  // Fills a menu from names. An empty name makes a separator, a name from kActionTable gives this
  // view's own action, and any other name is asked of FServices.ProgramAction. A name that neither
  // knows is left out silently, so a menu can come out shorter than its list.
  const auto add = [this](QMenu *Menu, std::initializer_list<const char *> Names) {
    for (const char *name : Names) {
      if (!*name) {
        Menu->addSeparator();
        continue;
      }
      // The same QAction object goes into several menus, so enabling it once in UpdateActions
      // changes all of them.
      QAction *action = FActions.value(QLatin1String(name));
      if (!action && FServices.ProgramAction)
        action = FServices.ProgramAction(QLatin1String(name));
      if (action)
        Menu->addAction(action);
    }
  };
  FFileMenu = new QMenu(QStringLiteral("&File"), this);
  add(FFileMenu, {"PageSetupAction", "PrintAction", "", "actBackup", "actRestore", "", "ExitAction"});
  FEditMenu = new QMenu(QStringLiteral("Edit"), this);
  add(FEditMenu, {"EditArtistInfoAction", "EditDiscographyAction", "", "EditAlbumReviewAction", "EditAlbumTagsAction",
                  "", "EditPublisherProfileAction", "EditGenreDefinitionAction"});
  FToolsMenu = new QMenu(QStringLiteral("&Tools"), this);
  add(FToolsMenu->addMenu(QStringLiteral("&Database")), {"DatabaseManagementAction"});
  add(FToolsMenu, {"AddFilesWizardAction", "actAddAudioCD", "AddCustomItemsAction", "", "SynchronizeWizardAction", "",
                   "MIBManageArtistsAction", "MIBManageCountriesAction", "MIBManagePublishersAction",
                   "MIBManageGenresAction", "", "DownloadArtistAction", "", "TagExporterAction", "", "actSettings"});
  FSearchMenu = new QMenu(QStringLiteral("Browse && Search"), this);
  add(FSearchMenu->addMenu(QStringLiteral("Browse in Music Library")),
      {"BrowseArtistInMLAction", "BrowseAlbumInMLAction", "BrowseGenreInMLAction", "FindPublisherInMLAction",
       "FindRelYearInMLAction"});
  add(FSearchMenu, {"BrowseArtistInArtistBrowserAction", "BrowseInAlbumBrowserAction"});
  // Kept in a named list because two menus use it. The strings' backing array lives as long as
  // this variable, which covers both calls of add.
  const std::initializer_list<const char *> searches = {"SearchForArtistAction", "SearchForAlbumAction",
                                                        "SearchForGenreAction", "SearchForPublisherAction",
                                                        "SearchForYearAction"};
  add(FSearchMenu->addMenu(QStringLiteral("Search")), searches);
  add(FSearchMenu, {"", "SuggestArtistAction", "SuggestAlbumAction", "", "ExploreSourceFolderAction"});
  // The pages of the selected track.
  add(FSearchMenu->addMenu(QStringLiteral("Show")),
      {"MIBShowArtistAction", "MIBShowAlbumAction", "MIBShowYearAction", "MIBShowGenreAction", "MIBShowLabelAction"});

  FPopupMenu = new QMenu(this);
  FPopupMenu->setObjectName(QStringLiteral("MIBTBXPopupMenu"));
  add(FPopupMenu, {"BackAction", "NextAction", "HomeAction", "", "StatisticsAction", "GenreOverviewAction",
                   "CountriesOverviewAction", "PublishersOverviewAction", "", "DownloadArtistAction"});
  QMenu *browse = FPopupMenu->addMenu(QStringLiteral("Browse && Search"));
  add(browse, {"BrowseInAlbumBrowserAction"});
  add(browse, searches);
  add(browse, {"SuggestArtistAction", "SuggestAlbumAction", "ExploreSourceFolderAction"});
  add(FPopupMenu->addMenu(QStringLiteral("Edit")),
      {"EditArtistInfoAction", "EditDiscographyAction", "EditAlbumReviewAction", "EditAlbumTagsAction",
       "EditPublisherProfileAction", "EditGenreDefinitionAction"});
  add(FPopupMenu, {"", "PrintAction", "RefreshAction"});
}

// ============================================================================ requests

QString TMIBBrowserFileList::pageTitle(quint8 Kind) const
{
  // Kinds 15 to 38 share one text; the others have their own. Kind 20, for instance, takes text
  // 25, while kind 3 asks KindText(3). The result is then put into the pattern of text 14.
  const QString kind = Kind >= 15 && Kind <= 38 ? MIBText(25) : TMIBHistoryItem::KindText(Kind);
  return Format(MIBText(14), {kind});
}

void TMIBBrowserFileList::deletePageFiles(const QString &Folder) const
{
  // The folder is the program's private one: every "mib_" file in it is the program's.
  QDir folder(Folder);
  // An empty path must be refused, because QDir treats it as the current directory and the loop
  // would then remove matching files there.
  if (Folder.isEmpty() || !folder.exists())
    return;
  for (const QString &name : folder.entryList({QStringLiteral("mib_*")}, QDir::Files | QDir::Hidden | QDir::System))
    folder.remove(name);
}

// Gives the statistics picture for the four page kinds that have one, and an empty string for the
// others or when statistics are switched off. It reads FRequest, so RequestPage must have stored
// the new request first.
QString TMIBBrowserFileList::statisticsPicture(const TMIBRenderSettings &Settings)
{
  if (!Settings.ShowStatistics || !FServices.StatisticsPicture)
    return QString();
  // Looks up the genre style or category name for the request's value. For kind 11 with value "42"
  // it asks GetGenreStyleName(42); a value that is no number is looked up as -1.
  const auto name = [this](bool Category) {
    int id = -1;
    if (!IsNumber(FRequest.Value, id))
      id = -1;
    try {
      if (FServices.Module)
        return Category ? FServices.Module->Genres().GetGenreCategoryName(id)
                        : FServices.Module->Genres().GetGenreStyleName(id);
    } catch (const std::exception &e) {
      // A failed lookup is logged and gives an empty name, so the page is still made.
      LogMessage(QStringLiteral("Statistics picture: %1").arg(QString::fromUtf8(e.what())), llError);
    }
    return QString();
  };
  switch (FRequest.Kind) {
  case 3: return FServices.StatisticsPicture(1, FRequest.Value, QString());
  case 5: return FServices.StatisticsPicture(3, FRequest.Value, QString());
  case 11: return FServices.StatisticsPicture(4, FRequest.Value, name(false));
  case 12: return FServices.StatisticsPicture(5, FRequest.Value, name(true));
  default: return QString();
  }
}

// Starts making a page and returns before it is ready, except when there is no module. The order
// matters: the old worker is retired, the serial is raised and FRequest is filled before anything
// that reads them.
void TMIBBrowserFileList::RequestPage(quint8 Kind, const QString &Value, qint32 Second)
{
  // The page being made is asked for again (a caller repeating a request many times a second): the
  // render under way answers every request, since a second one would only make the same page again
  // beside it, holding the whole collection's page a second time.
  if (FWorker && FRequest.Kind == Kind && FRequest.Value == Value && FRequest.Second == Second &&
      !FHistory->Replaying())
    return;
  retireWorker();
  // Results of earlier requests can still be queued when this one starts, from workers that may be
  // gone by then: only the newest request's result is taken.
  const quint64 serial = ++FRequestSerial;
  // Tells RefreshShown that FRequest, not FActivePage, is the page to make again. renderDone
  // clears it when a page or an error message is shown.
  FRendering = true;
  // The replay flag is copied here because the history's own flag is cleared on the next
  // statement, long before the result arrives.
  FRequest = {Kind, Value, Second, FHistory->Replaying()};
  // A replay belongs to this request only: one that replaces it records its own page.
  FHistory->SetReplaying(false);
  const TMIBRenderSettings settings = FServices.RenderSettings
                                          ? FServices.RenderSettings()
                                          : TMIBRenderSettings::FromProgram(GetLumoraStyleManager().ThemeParameters());
  // The files of earlier pages go before the new worker starts, so that this clean-up can't remove
  // what that worker writes.
  deletePageFiles(settings.TempFolder);
  FView->SetPageFolder(settings.TempFolder);
  FView->SetTemplateFolders({settings.SkinFolder});
  fireApplicationEvent(evLongOperationStarts, pageTitle(Kind));
  const QString statistics = statisticsPicture(settings);
  // Qt stacks override cursors, and each one set needs its own restore. FCursorSet keeps a run of
  // replaced requests at a single cursor, which the last one's renderDone takes off.
  if (!FCursorSet) {
    QApplication::setOverrideCursor(Qt::BusyCursor);
    FCursorSet = true;
  }
  // Goes through renderDone like a failed render, so the cursor, FRendering and the progress
  // events are closed in the same way.
  if (!FServices.Module) {
    renderDone({QString(), QString(), 0, QString(), QStringLiteral("The information data is not open.")});
    return;
  }
  auto *worker = new TMIBRenderWorkerThread(*FServices.Module, settings, Kind, statistics, Second, Value);
  connect(worker, &TMIBRenderWorkerThread::Rendered, this, [this, serial](const TMIBRenderResult &Result) {
    // If request 7 has a result queued when request 8 starts, FRequestSerial is already 8 and the
    // result carrying 7 is dropped. Comparing worker pointers would not do, since a deleted
    // worker's address can be used again.
    if (serial == FRequestSerial)
      renderDone(Result);
  });
  FWorker = worker;
  // Must be reset for the new worker, as retireWorker uses it to choose between deleting and
  // cancelling.
  FWorkerStarted = false;
  // Called before the thread starts, so the receiver can still connect to the worker or set it up.
  if (FServices.WorkerMade)
    FServices.WorkerMade(*worker);
  startWorkerWhenFree();
}

// Takes the current worker out of use. Suppose A is running and B is requested: A is cancelled and
// kept as FRetiring while B waits. If C is then requested, B is deleted without having run, and C
// starts once A has been destroyed.
void TMIBBrowserFileList::retireWorker()
{
  if (!FWorker)
    return;
  TMIBRenderWorkerThread *worker = FWorker;
  FWorker = nullptr;
  if (!FWorkerStarted) {
    // Replaced while it waited for the one before it: it never ran.
    delete worker;
    return;
  }
  // Its results go nowhere; it ends at its next step, by itself, and is deleted once it has.
  worker->Cancel();
  if (!FRetiring) {
    FRetiring = worker;
    // The queued connection lets the next worker start from the event loop, after the old object's
    // destruction has finished, and on this view's thread.
    connect(worker, &QObject::destroyed, this, &TMIBBrowserFileList::startWorkerWhenFree, Qt::QueuedConnection);
  }
}

// Called both by RequestPage and when a retiring worker is destroyed. It does nothing if there is
// no worker waiting or if the current one already runs, so an extra call is harmless.
void TMIBBrowserFileList::startWorkerWhenFree()
{
  if (!FWorker || FWorkerStarted)
    return;
  // A replaced render still running holds its part of the collection until its next step: the next
  // one starts when it has gone, so that requests for other pages in quick succession never make
  // more than two at a time.
  if (FRetiring)
    return;
  FWorkerStarted = true;
  FWorker->start();
}

// Ends a request in one of three ways: a search with a single hit goes on to that hit's page, a
// result without a file shows its reason, and a file becomes the active page.
void TMIBBrowserFileList::renderDone(const TMIBRenderResult &Result)
{
  FWorker = nullptr;
  // A copy, because going on to a hit's page starts a new request that overwrites FRequest.
  const TRequest request = FRequest;
  // A search counts as a single hit when it has neither a file nor an error and its hit kind is
  // something other than 0 or 7.
  const bool hit = request.Kind == 7 && Result.ResultFile.isEmpty() && Result.ErrorText.isEmpty() &&
                   Result.HitKind != 7 && Result.HitKind != 0;
  if (hit) {
    // The single hit's page is recorded when it is shown; the search is not.
    FHistory->SetReplaying(request.Replaying);
    // These returns skip the closing steps below, which are left to the request for the hit's
    // page; the busy cursor stays on meanwhile. A hit kind without a case, such as 4, falls
    // through and is reported as a page that could not be made.
    switch (Result.HitKind) {
    case 1: ShowArtist(Result.HitValue); return;
    case 2: ShowAlbum(Result.HitValue); return;
    case 3: ShowGenre(Result.HitValue); return;
    case 5: ShowLabel(Result.HitValue); return;
    case 6: ShowCountry(Result.HitValue); return;
    default: break;
    }
  }
  // The value is HTML-escaped for the default message because ShowHtml treats the text as markup.
  if (Result.ResultFile.isEmpty()) {
    // No page: the reason is shown instead, and neither the history nor the active page change.
    const QString reason = Result.ErrorText.isEmpty() ? QStringLiteral("The page could not be made (kind %1, \"%2\").")
                                                            .arg(request.Kind)
                                                            .arg(request.Value.toHtmlEscaped())
                                                      : Result.ErrorText;
    LogMessage(QStringLiteral("Information page %1 \"%2\" not shown").arg(request.Kind).arg(request.Value), llError);
    FView->ShowHtml(reason);
  } else {
    // Set just before Add, so that the history sees whether this very request was a replay and not
    // the state left by a later call.
    FHistory->SetReplaying(request.Replaying);
    // An artist page is recorded under the name the render found, which may differ from the value
    // asked for, for example when that was a reference. FActivePage keeps the value as requested,
    // which is why artistName resolves it again.
    if (request.Kind == 1)
      FHistory->Add(request.Kind, Result.ArtistName, -1);
    else
      FHistory->Add(request.Kind, request.Value, request.Second);
    // Comes after Add, because it calls UpdateActions, which reads from the history whether Back
    // and Forward are possible.
    SetActivePage(request.Kind, request.Value, request.Second);
    FView->ShowPage(Result.ResultFile);
  }
  fireApplicationEvent(evLongOperationEnds);
  QString caption;
  // After a failure FActivePage is unchanged, so the caption sent is again that of the former
  // page.
  FActivePage.GetCaption(caption, FServices.Module);
  fireApplicationEvent(evLongOperationProgress, caption);
  FRendering = false;
  restoreCursor();
}

void TMIBBrowserFileList::restoreCursor()
{
  if (FCursorSet) {
    QApplication::restoreOverrideCursor();
    FCursorSet = false;
  }
}

// Text that is no number, or is -1, is ignored without a message.
void TMIBBrowserFileList::ShowTrack(const QString &Text)
{
  int id = -1;
  if (IsNumber(Text, id) && id != -1)
    RequestPage(14, QString(), id);
}

void TMIBBrowserFileList::ReplayPage(const TMIBHistoryItem &Item)
{
  // Callers pass FActivePage or the history's current entry by reference, so a copy keeps the
  // values steady while the request is set up.
  const TMIBHistoryItem item = Item;
  FHistory->SetReplaying(true);
  const quint8 kind = item.PageKind();
  // Passes on just the parts of the item that its kind uses. A genre page (3) goes by its value
  // with -1 as the second number, kind 14 by its second number with an empty value, and kind 7 by
  // both.
  if ((kind >= 1 && kind <= 6) || kind == 11 || kind == 12)
    RequestPage(kind, item.Value(), -1);
  else if (kind == 7)
    RequestPage(7, item.Value(), item.Second());
  else if (kind == 9 || kind == 10 || kind == 13)
    RequestPage(kind, QString(), -1);
  else if (kind == 14 || (kind >= 15 && kind <= 38))
    RequestPage(kind, QString(), item.Second());
  else
    FHistory->SetReplaying(false);
}

void TMIBBrowserFileList::Refresh()
{
  // Kind 0 means that no page has been active yet, so there is nothing to make again.
  if (FActivePage.PageKind() != 0)
    ReplayPage(FActivePage);
}

void TMIBBrowserFileList::RefreshShown()
{
  if (!FRendering) {
    Refresh();
    return;
  }
  // The page on its way is the one the user asked for: it is the one made again, recorded in the
  // history as it would have been.
  const TRequest request = FRequest;
  // The flag must be put back first, since RequestPage took it out of the history when this
  // request began.
  FHistory->SetReplaying(request.Replaying);
  RequestPage(request.Kind, request.Value, request.Second);
}

void TMIBBrowserFileList::SetActivePage(quint8 Kind, const QString &Value, qint32 Second)
{
  FActivePage = TMIBHistoryItem(Kind, Value, Second);
  UpdateActions();
}

// Must be called after a change of the active page or of the history. Actions tied to a page kind
// are enabled on that kind alone: on an album page "EditAlbumTagsAction" is on and
// "EditArtistInfoAction" is off. Actions for any page are left alone, apart from Back and Forward,
// which follow the history.
void TMIBBrowserFileList::UpdateActions()
{
  for (QAction *action : std::as_const(FActions)) {
    const int category = action->property("lumoraCategory").toInt();
    if (category != kAnyPage)
      action->setEnabled(category == FActivePage.PageKind());
  }
  Action(QStringLiteral("BackAction"))->setEnabled(FHistory->CanGoBack());
  Action(QStringLiteral("NextAction"))->setEnabled(FHistory->CanGoForward());
  FireBrowserEvent(beActionsUpdated);
}

void TMIBBrowserFileList::Activate()
{
  if (FSuppressActivate)
    return;
  // Coming back to the view makes its last page again as a replay instead of loading the old file,
  // so changes made while it was hidden show up.
  if (FActivePage.PageKind() != 0)
    ReplayPage(FActivePage);
  else
    ShowStartPage();
  FView->setFocus();
  // From now on evFileChanged events lead to a refresh.
  FShown = true;
}

// ============================================================================ events

void TMIBBrowserFileList::HandleEvent(quint8 Code, const QVariant &Value, TLumoraEventObject *Sender)
{
  const QString value = Value.toString();
  switch (Code) {
  case BrowserEvent::evFileChanged:
    if (FShown)
      Refresh();
    break;
  case beRefreshInformation:
    // The active page is reset even if nothing is shown now, so a view that is not active replays
    // kind 9 on its next Activate instead of its former page.
    SetActivePage(9, QString(), -1);
    if (FServices.InformationBrowserActive && FServices.InformationBrowserActive() &&
        !(FServices.PlayerMode && FServices.PlayerMode()))
      ShowStartPage();
    break;
  case beInformationEdited: Refresh(); break;
  case BrowserEvent::evRefresh:
    // Tags saved, tracks or albums removed: the page shown reads the collection again. A hidden
    // view renders its page again when it is shown.
    if (isVisible())
      RefreshShown();
    break;
  case BrowserEvent::evAlbumPictureChanged:
    // Only an album's own page names one album; the other pages may show its picture.
    if (isVisible() && (FActivePage.PageKind() != 2 || albumId() == Value.toInt()))
      RefreshShown();
    break;
  case beShowAlbum:
    // The browser is asked to open before the page is requested, in case the event arrives while
    // another view is active.
    if (!(FServices.InformationBrowserActive && FServices.InformationBrowserActive()))
      FireBrowserEvent(BrowserEvent::evOpenInformationBrowser);
    ShowAlbum(value);
    break;
  case beShowArtist: ShowArtist(value); break;
  case beShowGenre: ShowGenre(value); break;
  case beShowYear: ShowYear(value); break;
  case beShowLabel: ShowLabel(value); break;
  case beShowCountry: ShowCountry(value); break;
  case beShowGenreStyle: ShowGenreStyle(value); break;
  case beShowTrack: ShowTrack(value); break;
  case beShowSearch:
    // The search text travels in the sender object, not in Value. A null sender or one of another
    // type makes the cast null, and the event is ignored; the two cases below that use a cast work
    // the same way.
    if (const auto *search = dynamic_cast<const TMIBSearchHelper *>(Sender))
      ShowSearch(search->SearchText, search->Kind);
    break;
  case beShowChart:
    if (const auto *chart = dynamic_cast<const TMIBRenderHelper *>(Sender))
      RequestPage(chart->PageKind, QString(), chart->Date);
    break;
  case beShowBrowseSearch:
    if (const auto *browse = dynamic_cast<const TBrowseMIBType *>(Sender))
      ShowSearch(browse->Value.toString(), browse->Kind.toInt());
    break;
  case beShowGenreCategory: ShowGenreCategory(value); break;
  case beShowStatistics: ShowStatistics(); break;
  case beShowGenreOverview: ShowGenreOverview(); break;
  case beShowAllCountries: ShowAllCountries(); break;
  case beShowAllPublishers: ShowAllPublishers(); break;
  case beDownloadArtistInfo: downloadArtist(); break;
  default: break;
  }
}

// Returns true if the key was used. The order of the tests matters: Ctrl+F12 must come before
// plain F12, which does not look at the modifiers and would otherwise win.
bool TMIBBrowserFileList::KeyReleased(int Key, Qt::KeyboardModifiers Modifiers)
{
  const bool ctrl = Modifiers.testFlag(Qt::ControlModifier);
  const bool alt = Modifiers.testFlag(Qt::AltModifier);
  bool handled = true;
  if (ctrl && Key == Qt::Key_F11)
    FireBrowserEvent(beKeyCtrlF11);
  else if (ctrl && Key == Qt::Key_F12)
    FireBrowserEvent(beKeyCtrlF12);
  else if (alt && Key == Qt::Key_Left)
    back();
  else if (alt && Key == Qt::Key_Right)
    next();
  else if (Key == Qt::Key_F10)
    fireApplicationEvent(evShowAlbumBrowser);
  else if (Key == Qt::Key_F9)
    fireApplicationEvent(evShowArtistBrowser);
  else if (Key == Qt::Key_F8)
    fireApplicationEvent(evShowMusicLibrary);
  else if (Key == Qt::Key_F3)
    fireApplicationEvent(evShowSearchPage);
  else if (Key == Qt::Key_F12)
    fireApplicationEvent(evShowPlaylists);
  else if (Key == Qt::Key_F6)
    FireBrowserEvent(beKeyF6);
  else if (Key == Qt::Key_F1 && FServices.RunAction)
    FServices.RunAction(QStringLiteral("HelpTOCAction"));
  else if (Key == Qt::Key_Control && FView->KeyHeld(Qt::Key_D) && FServices.RunAction)
    FServices.RunAction(QStringLiteral("DatabaseManagementAction"));
  else if (FView->KeyHeld(Qt::Key_Backspace))
    back();
  else
    handled = false;
  // The focus is taken back from the event loop, after the command has run and may have moved it
  // elsewhere. With FView as context, the call is dropped if the view is destroyed first.
  if (handled)
    QTimer::singleShot(0, FView, [this] { FView->setFocus(); });
  return handled;
}

// ============================================================================ commands

int TMIBBrowserFileList::albumId() const
{
  int id = -1;
  // Gives -1 if the active page's value is no number. It does not check the page kind, so it makes
  // sense for album pages; callers treat any negative result as no album.
  return IsNumber(FActivePage.Value(), id) ? id : -1;
}

QString TMIBBrowserFileList::artistName() const
{
  try {
    // The page's value may be a reference instead of a plain name, so the module resolves it.
    // Without a module the value is used as it stands. A failure gives an empty string, which the
    // search and browse commands take as a reason to stop.
    return FServices.Module ? FServices.Module->ResolveArtistReference(FActivePage.Value()) : FActivePage.Value();
  } catch (const std::exception &e) {
    LogMessage(QStringLiteral("Artist of the page: %1").arg(QString::fromUtf8(e.what())), llError);
    return QString();
  }
}

void TMIBBrowserFileList::back()
{
  if (!FHistory->CanGoBack())
    return;
  // The position in the history moves first, and the entry now current is then replayed, so that
  // going back is not recorded as a new visit. Forward works the same way.
  FHistory->Back();
  ReplayPage(*FHistory->Current());
}

void TMIBBrowserFileList::next()
{
  if (!FHistory->CanGoForward())
    return;
  FHistory->Forward();
  ReplayPage(*FHistory->Current());
}

void TMIBBrowserFileList::home()
{
  // Cleared before the start page is requested, so Back cannot lead to pages from before.
  FHistory->Clear();
  ShowStartPage();
}

// These three go out as browser events rather than direct calls; HandleEvent has the matching
// cases that show the pages.
void TMIBBrowserFileList::genreOverview() { FireBrowserEvent(beShowGenreOverview); }
void TMIBBrowserFileList::countriesOverview() { FireBrowserEvent(beShowAllCountries); }
void TMIBBrowserFileList::publishersOverview() { FireBrowserEvent(beShowAllPublishers); }
void TMIBBrowserFileList::pageSetup() { FView->PageSetup(); }
void TMIBBrowserFileList::print() { FView->Print(); }

void TMIBBrowserFileList::getPlugins()
{
  if (FServices.OpenPluginsPage)
    FServices.OpenPluginsPage();
}

void TMIBBrowserFileList::suggestArtist()
{
  if (!FServices.RandomArtistId || !FServices.Module)
    return;
  const int id = FServices.RandomArtistId();
  // A negative id means there is nothing to suggest.
  if (id >= 0)
    ShowArtist(FServices.Module->GetArtistName(id));
}

void TMIBBrowserFileList::suggestAlbum()
{
  if (!FServices.RandomAlbumId)
    return;
  const int id = FServices.RandomAlbumId();
  if (id >= 0)
    ShowAlbum(QString::number(id));
}

// Passes a value to a program action that takes no arguments: it is placed in the session, the
// action runs, and the value is cleared again. Set picks the session field, such as the artist
// name or the album id.
void TMIBBrowserFileList::runWithActionName(void (TLumoraSession::*Set)(const QString &), const QString &Value,
                                            const char *Action)
{
  if (!FServices.RunAction)
    return;
  TLumoraSession *session = TLumoraSession::GetSession();
  (session->*Set)(Value);
  // The action has to read the value before RunAction returns, because it is emptied right
  // afterwards so that a later run of the same action can't pick it up.
  FServices.RunAction(QLatin1String(Action));
  (session->*Set)(QString());
}

void TMIBBrowserFileList::editArtistInfo()
{
  runWithActionName(&TLumoraSession::SetActionArtistName, FActivePage.Value(), "MIBEditBiographyAction");
}
void TMIBBrowserFileList::editDiscography()
{
  runWithActionName(&TLumoraSession::SetActionArtistName, FActivePage.Value(), "MIBEditDiscographyAction");
}
void TMIBBrowserFileList::editAlbumReview()
{
  // Without a valid album id the command does nothing, rather than opening an editor for album -1.
  if (albumId() >= 0)
    runWithActionName(&TLumoraSession::SetActionAlbumID, QString::number(albumId()), "MIBEditAlbumReviewAction");
}
void TMIBBrowserFileList::editAlbumTags()
{
  if (albumId() >= 0)
    runWithActionName(&TLumoraSession::SetActionAlbumID, QString::number(albumId()), "TagEditorMIBAction");
}
void TMIBBrowserFileList::editAlbumTagsSpreadsheet()
{
  if (albumId() >= 0)
    runWithActionName(&TLumoraSession::SetActionAlbumID, QString::number(albumId()), "FileListTaggerMIBAction");
}
void TMIBBrowserFileList::editPublisherProfile()
{
  runWithActionName(&TLumoraSession::SetActionLabelName, FActivePage.Value(), "MIBEditLabelProfileAction");
}
void TMIBBrowserFileList::editGenreDefinition()
{
  runWithActionName(&TLumoraSession::SetActionGenreName, FActivePage.Value(), "MIBEditGenreDefinitionAction");
}

// The search results view finds the tracks that share the value; the request carries the kind and
// the value, and the condition built from them binds the value.
void TMIBBrowserFileList::searchForArtist()
{
  // Uses the resolved name, not the page's raw value, because the search compares names.
  const QString name = artistName();
  if (!name.isEmpty())
    SendFindMoreFromSame(fsArtist, name, nullptr);
}

void TMIBBrowserFileList::searchForAlbum()
{
  if (albumId() < 0 || !FServices.Module)
    return;
  QString artist, album;
  // The artist is filled in as well, but the search goes by the album name alone.
  FServices.Module->GetAlbumArtistAndName(albumId(), artist, album);
  if (!album.isEmpty())
    SendFindMoreFromSame(fsAlbum, album, nullptr);
}

void TMIBBrowserFileList::searchForGenre()
{
  if (!FActivePage.Value().isEmpty())
    SendFindMoreFromSame(fsGenre, FActivePage.Value(), nullptr);
}

void TMIBBrowserFileList::searchForPublisher()
{
  if (!FActivePage.Value().isEmpty())
    SendFindMoreFromSame(fsPublisher, FActivePage.Value(), nullptr);
}

void TMIBBrowserFileList::searchForYear()
{
  int year = 0;
  // Converting to a number and back drops stray blanks, so " 1999 " is searched as "1999".
  if (IsNumber(FActivePage.Value(), year))
    SendFindMoreFromSame(fsReleaseYear, QString::number(year), nullptr);
}

// The music library is shown first, so that it is there to receive the request to locate the
// value. Kind is passed on to the finder unchanged.
void TMIBBrowserFileList::browseInLibrary(int Kind, const QString &Value)
{
  fireApplicationEvent(evShowMusicLibrary);
  // The finder lives on the stack, so receivers may use the pointer during the event but must not
  // keep it.
  TMusicLibraryFinder finder(Kind, Value);
  FireBrowserEvent(BrowserEvent::evLocateInLibrary, -1, &finder);
}

void TMIBBrowserFileList::browseArtistInML()
{
  const QString name = artistName();
  if (!name.isEmpty())
    browseInLibrary(70, name);
}

void TMIBBrowserFileList::browseAlbumInML()
{
  if (albumId() < 0 || !FServices.Module)
    return;
  QString artist, album;
  FServices.Module->GetAlbumArtistAndName(albumId(), artist, album);
  browseInLibrary(71, album);
}

void TMIBBrowserFileList::browseGenreInML() { browseInLibrary(73, FActivePage.Value()); }
void TMIBBrowserFileList::findPublisherInML() { browseInLibrary(91, FActivePage.Value()); }

void TMIBBrowserFileList::findRelYearInML()
{
  int year = 0;
  if (IsNumber(FActivePage.Value(), year))
    browseInLibrary(75, QString::number(year));
}

void TMIBBrowserFileList::browseArtistInArtistBrowser()
{
  const QString name = artistName();
  if (name.isEmpty())
    return;
  // The artist browser is shown before it is told which artist to find; browseInAlbumBrowser keeps
  // the same order.
  fireApplicationEvent(evShowArtistBrowser);
  FireBrowserEvent(beArtistInArtistBrowser, name);
}

void TMIBBrowserFileList::browseInAlbumBrowser()
{
  const int id = albumId();
  if (id < 0)
    return;
  fireApplicationEvent(evShowAlbumBrowser);
  FireBrowserEvent(BrowserEvent::evAlbumInAlbumBrowser, id);
}

void TMIBBrowserFileList::exploreSourceFolder()
{
  // Needs both services, one to find the folder and one to open it. An album without a known
  // folder gives an empty string and is skipped.
  if (albumId() < 0 || !FServices.AlbumFolder || !FServices.ExploreFolder)
    return;
  const QString folder = FServices.AlbumFolder(albumId());
  if (!folder.isEmpty())
    FServices.ExploreFolder(folder);
}

void TMIBBrowserFileList::downloadArtist()
{
  if (!FServices.DownloadArtistInformation)
    return;
  const QString name = artistName();
  // A result of true makes the page again to show the new information; otherwise the page stays as
  // it is. The name may be empty if it could not be resolved, and is passed on like that.
  if (FServices.DownloadArtistInformation(name))
    Refresh();
}
