#pragma once

// The information browser's page view: every page request (the start frame, a page's links, the
// program's commands, the automation interface) becomes one rendering worker; its page is shown in
// the program's HTML view, kept as the active page and recorded in the history. A new request
// cancels the one running. The commands work on the shown page's subject.

#include "core/seams/HookSetUnit.h"
#include "viewkit/LumoraAbstractBrowserSubViewFrameUnit.h"
#include "infobrowser/view/MIBHistoryUnit.h"
#include "infobrowser/pages/MIBRenderWorkerThreadUnit.h"
#include "ui/html/LumoraPageExternalUnit.h"

#include <QHash>
#include <QPointer>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class TLumoraHtmlView;
class TMIBDataModule;
class TLumoraSession;

class TMIBBrowserFileList : public TLumoraAbstractBrowserSubViewFrame
{
  Q_OBJECT

public:
  // What the view asks of the program; unset members do nothing or answer "none".
  struct TServices
  {
    // Unset: the application object's.
    TMIBDataModule *Module = nullptr;
    TOptionalOwner<TMIBHistory> History;
    // The skin, the temporary folder and the preferences of a render; unset: the program's.
    TOptionalHook<TMIBRenderSettings()> RenderSettings;
    // The statistics picture of a genre (mode 1), publisher (3), style (4) or category (5) page:
    // the picture's file, empty when none was made. Caption names the style or category.
    std::function<QString(quint8 Mode, const QString &Key, const QString &Caption)> StatisticsPicture;
    // Runs one of the program's commands by its name (the edit, help and management commands).
    std::function<void(const QString &Name)> RunAction;
    // The program's command of that name, for the menus; nullptr when there is none.
    std::function<QAction *(const QString &Name)> ProgramAction;
    // The information browser is the active view; the main window shows only the player.
    std::function<bool()> InformationBrowserActive;
    std::function<bool()> PlayerMode;
    // The automation object the pages' window.external calls (handed to the pages' bridge once it
    // exists, External()->SetAutomation), and the check of the ids it takes.
    TOptionalOwner<QObject> Automation;
    TLumoraPageExternal::TRowCheck StoredRow;
    // The first folder of an album's tracks; opening a folder in the file manager.
    std::function<QString(int AlbumId)> AlbumFolder;
    std::function<void(const QString &Folder)> ExploreFolder;
    // A random artist id and album id of the collection, -1 when there is none.
    std::function<int()> RandomArtistId;
    std::function<int()> RandomAlbumId;
    // The "Download Information" dialog for an artist: true when information was downloaded.
    std::function<bool(const QString &Artist)> DownloadArtistInformation;
    std::function<void()> OpenPluginsPage;
    // Every worker the view starts, before it starts (tests hold one back); the program has no use
    // for it.
    TOptionalHook<void(TMIBRenderWorkerThread &Worker)> WorkerMade;
    LUMORA_HOOKS(TServices, Module, History, RenderSettings, StatisticsPicture, RunAction, ProgramAction,
                 InformationBrowserActive, PlayerMode, Automation, StoredRow, AlbumFolder, ExploreFolder,
                 RandomArtistId, RandomAlbumId, DownloadArtistInformation, OpenPluginsPage, WorkerMade)
  };

  explicit TMIBBrowserFileList(TServices Services);
  ~TMIBBrowserFileList() override;

  void HandleEvent(quint8 Code, const QVariant &Value, TLumoraEventObject *Sender) override;
  QString GetViewCaption() const override;
  void Activate() override;
  void RefreshFromFrame() override { Refresh(); }
  void UpdateSettings() override { Refresh(); }

  // ---- Page requests
  void RequestPage(quint8 Kind, const QString &Value, qint32 Second);
  void ShowArtist(const QString &Value) { RequestPage(1, Value, -1); }
  void ShowAlbum(const QString &Value) { RequestPage(2, Value, -1); }
  void ShowGenre(const QString &Value) { RequestPage(3, Value, -1); }
  void ShowYear(const QString &Value) { RequestPage(4, Value, -1); }
  void ShowLabel(const QString &Value) { RequestPage(5, Value, -1); }
  void ShowCountry(const QString &Value) { RequestPage(6, Value, -1); }
  void ShowGenreStyle(const QString &Value) { RequestPage(11, Value, -1); }
  void ShowGenreCategory(const QString &Value) { RequestPage(12, Value, -1); }
  void ShowSearch(const QString &Text, qint32 Fields) { RequestPage(7, Text, Fields); }
  void ShowStartPage() { RequestPage(9, QString(), -1); }
  void ShowStatistics() { RequestPage(10, QString(), -1); }
  void ShowGenreOverview() { RequestPage(13, QString(), -1); }
  void ShowTrack(const QString &Text);
  void ShowAllCountries() { ShowSearch(QStringLiteral("%%"), 32); }
  void ShowAllPublishers() { ShowSearch(QStringLiteral("%%"), 8); }
  // Renders a history entry again without recording it.
  void ReplayPage(const TMIBHistoryItem &Item);
  void Refresh();
  // The page shown, or the one being made, made again from the collection as it is now; the
  // history stays where it is.
  void RefreshShown();
  void SetActivePage(quint8 Kind, const QString &Value, qint32 Second);
  void UpdateActions();
  void SetSuppressActivate(bool Flag) { FSuppressActivate = Flag; }

  // ---- For the browser window and tests
  const TMIBHistoryItem &ActivePage() const { return FActivePage; }
  TMIBHistory &History() const { return *FHistory; }
  bool Rendering() const { return FRendering; }
  TLumoraHtmlView *WebView() const { return FView; }
  TLumoraPageExternal *External() const { return FExternal; }
  QAction *Action(const QString &Name) const { return FActions.value(Name); }
  QMenu *FileMenu() const { return FFileMenu; }
  QMenu *EditMenu() const { return FEditMenu; }
  QMenu *ToolsMenu() const { return FToolsMenu; }
  QMenu *SearchMenu() const { return FSearchMenu; }
  QMenu *PopupMenu() const { return FPopupMenu; }
  // The key releases of the page, as the view's focus proxy sees them; true when handled.
  bool KeyReleased(int Key, Qt::KeyboardModifiers Modifiers);

  // One command of the view: its object name, caption and the page kind it works on (0: any).
  struct TActionEntry
  {
    const char *Name;
    const char *Caption;
    quint8 Category;
    void (TMIBBrowserFileList::*Run)();
  };
  static const TActionEntry kActionTable[];

signals:
  // A page, or the error text of one, is in the view.
  void PageShown();

private:
  struct TRequest
  {
    quint8 Kind = 0;
    QString Value;
    qint32 Second = -1;
    bool Replaying = false;
  };

  void renderDone(const TMIBRenderResult &Result);
  // Cancels the render of the last request (or drops it when it has not started).
  void retireWorker();
  void startWorkerWhenFree();
  void buildActions();
  void buildMenus();
  QString pageTitle(quint8 Kind) const;
  QString statisticsPicture(const TMIBRenderSettings &Settings);
  void deletePageFiles(const QString &Folder) const;
  void restoreCursor();
  int albumId() const;
  QString artistName() const;

  // The commands.
  void back();
  void next();
  void home();
  void genreOverview();
  void countriesOverview();
  void publishersOverview();
  void pageSetup();
  void print();
  void getPlugins();
  void suggestArtist();
  void suggestAlbum();
  void editArtistInfo();
  void editDiscography();
  void searchForArtist();
  void downloadArtist();
  void browseArtistInArtistBrowser();
  void browseArtistInML();
  void editAlbumReview();
  void editAlbumTags();
  void editAlbumTagsSpreadsheet();
  void browseInAlbumBrowser();
  void searchForAlbum();
  void exploreSourceFolder();
  void browseAlbumInML();
  void editGenreDefinition();
  void searchForGenre();
  void browseGenreInML();
  void editPublisherProfile();
  void searchForPublisher();
  void findPublisherInML();
  void searchForYear();
  void findRelYearInML();

  void runWithActionName(void (TLumoraSession::*Set)(const QString &), const QString &Value, const char *Action);
  void browseInLibrary(int Kind, const QString &Value);

  class TMIBListener;
  TServices FServices;
  THookSetRegistration FServicesAnnounced{QStringLiteral("TMIBBrowserFileList::TServices"), FServices};
  TMIBHistory *FHistory;
  std::unique_ptr<TMIBHistory> FOwnHistory;
  std::unique_ptr<TMIBListener> FMIBListener;
  TLumoraHtmlView *FView = nullptr;
  TLumoraPageExternal *FExternal = nullptr;
  QHash<QString, QAction *> FActions;
  QMenu *FFileMenu = nullptr;
  QMenu *FEditMenu = nullptr;
  QMenu *FToolsMenu = nullptr;
  QMenu *FSearchMenu = nullptr;
  QMenu *FPopupMenu = nullptr;
  TMIBHistoryItem FActivePage;
  TRequest FRequest;
  // The render of the newest request; FWorkerStarted once it runs.
  QPointer<TMIBRenderWorkerThread> FWorker;
  bool FWorkerStarted = false;
  // A replaced render that has not ended yet.
  QPointer<TMIBRenderWorkerThread> FRetiring;
  quint64 FRequestSerial = 0;
  bool FRendering = false;
  bool FShown = false;
  bool FSuppressActivate = false;
  bool FCursorSet = false;
};
