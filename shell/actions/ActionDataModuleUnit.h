#pragma once

#include "shell/actions/ActionTableUnit.h"

#include <QHash>
#include <QObject>
#include <QScopedPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QWidget;
class TAddSyncActions;
class TBatchTagActions;
class TBrowseActions;
class TQueryActions;
class TCategoryActions;
class TFindSameActions;
class TFileOperationActions;
class TAppLinkActions;
class THelpWebActions;
class TToolLauncherActions;
class TPlaylistMenuActions;
class TPendingJobActions;
class TPlayerActions;
class TTagEditorActions;
class TTagWriteBackActions;
class TLumoraAbstractBrowserSubViewFrame;
class TVXAContainer;
struct TInfoStruct;

// A list view of the main window that has commands of its own with the same purpose as the
// action list's (the now-playing frame, the file browser, the thumbnail list). Until its
// subsystem is built, a placeholder answers "no entries" and has no commands.
class IActionSubView
{
public:
  virtual ~IActionSubView() = default;
  virtual int EntryCount() const = 0;
  // The view's own command of that object name; nullptr when it has none.
  virtual QAction *OwnAction(const QString &Name) const = 0;
  // The audio files selected in the view, and the file of its focused row (the file browser).
  virtual QStringList SelectedAudioFiles() const { return {}; }
  virtual QString FocusedFile() const { return {}; }
};

// The views the commands reach, installed by the main window. Unset members answer "none".
struct TActionViews
{
  // The now-playing frame of the browser view frame while that frame is the shown top view.
  std::function<IActionSubView *()> NowPlayingFrame;
  std::function<IActionSubView *()> FileBrowserFrame;
  std::function<IActionSubView *()> ThumbnailBrowserFileList;
  // The track list of the browser view frame while that frame is the shown top view.
  std::function<TVXAContainer *()> BrowserContainer;
  // The remove command of the database track list while it is the track list shown.
  std::function<QAction *()> DatabaseListRemoveAction;
  // The shown navigation view while the browser view frame is the shown top view.
  std::function<TLumoraAbstractBrowserSubViewFrame *()> ActiveSubView;
};

// Asks for the party-mode password; true when the user gave it.
using TPartyModePasswordRequest = std::function<bool(QWidget *Parent)>;

// The main window's action list: every command of the program, made from one table in the
// order of the list, and the checks every command runs before it acts on the selection.
// A command is enabled once its handler is connected; one without a handler stays disabled.
class TActionDataModule : public QObject
{
  Q_OBJECT

public:
  // The checks a command runs, always in this order: the first that fails stops it.
  enum TGuard : unsigned {
    gdPartyMode = 1,
    gdAdding = 2,
    gdTagWriter = 4,
    gdJobs = 8,
    gdSelection = 16,
  };
  // The running jobs a command conflicts with (gdJobs).
  struct TJobConflicts
  {
    bool Any = false;
    bool Adding = false;
    bool Synchronising = false;
    bool Kind4 = false;
    bool TagWriting = false;
  };
  // Where a command that also exists in the special views went.
  enum TDispatchTarget { dtBrowserContainer, dtNowPlaying, dtFileBrowser, dtThumbnails };

  explicit TActionDataModule(QObject *Owner);
  ~TActionDataModule() override;

  // The action of that object name; nullptr when the module has none.
  QAction *FindAction(const QString &Name) const;
  const QList<QAction *> &Actions() const { return FActions; }
  // The category of an action as the table gives it.
  static QString Category(const QAction *Action);

  QAction *ViewDetailsAction() const { return FindAction(QStringLiteral("ViewDetailsAction")); }
  QAction *ViewThumbnailsAction() const { return FindAction(QStringLiteral("ViewThumbnailsAction")); }
  QAction *ViewFBAction() const { return FindAction(QStringLiteral("ViewFBAction")); }
  QAction *InternalPlayerAction() const { return FindAction(QStringLiteral("InternalPlayerAction")); }

  // Connects the code of a command and enables it.
  void SetHandler(const QString &Name, std::function<void()> Handler);

  void SetViews(TActionViews Views) { FViews = std::move(Views); }
  const TActionViews &Views() const { return FViews; }
  // The password question of party mode; unset: the password form.
  static void SetPartyModePasswordRequest(TPartyModePasswordRequest Request);

  // ---- The common checks
  bool RunGuards(unsigned Guards) const;
  bool RunGuards(unsigned Guards, const TJobConflicts &Jobs) const;
  // True when party mode is off or the user gave the party-mode password (asked each time).
  bool CheckPartyModeAccess() const;

  // ---- The active view and its selection
  bool IsThumbnailViewActive() const;
  bool IsFileBrowserActive() const;
  bool IsDatabaseTreeFocused() const;
  void EnsureSelection() const;
  // The track of the first selected row, its parent's for a subtrack row; nullptr without a
  // selection.
  const TInfoStruct *GetFocusedTrackItem() const;
  // The menus built so far that offer the browse and search commands which stop without the
  // selected track's value show those disabled while they are open.
  void FollowTrackMenus();
  IActionSubView *GetFileBrowserFrame() const;
  IActionSubView *GetNowPlayingFrame() const;
  IActionSubView *GetThumbnailBrowserFileList() const;
  TVXAContainer *GetBrowserContainer() const;
  // The file names of the browser container's selected rows; none without a container.
  QStringList GetSelectedFiles(bool OnlyExisting) const;
  QString GetCurrentTagJobFile() const;
  // Runs the own command of the special view that is active (now-playing frame with entries, file
  // browser, thumbnail list, in this order; a null name skips that view) and tells where the
  // command went; dtBrowserContainer: none of them, the caller acts on the browser container.
  TDispatchTarget DispatchToActiveView(const char *NowPlayingAction, const char *FileBrowserAction,
                                       const char *ThumbnailAction) const;

  // The program-wide module, while the main window exists.
  static TActionDataModule *Get();

  // ---- The jobs behind the commands
  TTagWriteBackActions &TagWriteBack() const { return *FTagWriteBack; }
  TBatchTagActions &BatchTags() const;
  TAddSyncActions &AddSync() const { return *FAddSync; }
  TPendingJobActions &PendingJobs() const;
  TCategoryActions &Categories() const;
  TTagEditorActions &TagEditors() const;
  TPlayerActions &PlayerCommands() const;
  TBrowseActions &BrowseCommands() const;
  TFileOperationActions &FileOperations() const;
  TAppLinkActions &AppLinks() const;
  TToolLauncherActions &ToolLaunchers() const;
  TPlaylistMenuActions &PlaylistMenus() const;
  // The page the next "Options..." opens on; back to 1 after it.
  int OptionsStartPage() const { return FOptionsStartPage; }
  void SetOptionsStartPage(int Page) { FOptionsStartPage = Page; }
  // Stops the adding and synchronising jobs and waits for them and for the tag writer.
  void EndJobs();
  // The star ratings of "Set Rating", each setting the rating and running the command.
  QMenu *RatingMenu() const;

private:
  void connectOwnHandlers();
  void forwardTo(const QString &Name, const QString &Target, bool Gated);
  void removeDelegate();
  void selectionCommand(const char *Name, const char *NowPlaying, const char *FileBrowser,
                        const std::function<void(TVXAContainer &)> &OnContainer);

  void connectJobHandlers();
  // "Change Columns...": the column dialog over the list's column file.
  void configureColumnsAction();
  // "Load Columns...": a chosen column template replaces the column file of the list.
  void loadColumnsAction();

  QList<QAction *> FActions;
  // The commands by name: the windows look up hundreds of them as they are built.
  QHash<QString, QAction *> FActionsByName;
  TActionViews FViews;
  // The menus and the job objects behind the commands, declared with the code that makes them:
  // their owners' templates cost each source that reads this header more than the class does
  // (QScopedPointer costs a tenth of std::unique_ptr).
  struct TParts;
  const QScopedPointer<TParts> FParts;
  TTagWriteBackActions *FTagWriteBack = nullptr;
  TAddSyncActions *FAddSync = nullptr;
  int FOptionsStartPage = 1;
};

// The least password form of party mode: a password field, OK and Cancel. OK is possible only
// while the text equals the stored party-mode password.
bool AskPartyModePassword(QWidget *Parent);
