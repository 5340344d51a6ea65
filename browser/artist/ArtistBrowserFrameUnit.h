#pragma once

#include "core/seams/HookSetUnit.h"
#include "viewkit/LumoraAbstractBrowserSubViewFrameUnit.h"
#include "browser/artist/ArtistTreeModelUnit.h"

#include <functional>

class QAction;
class QMenu;
class QToolBar;
class QTreeView;
class IQueueRowSource;
class TAlbumViewDataModule;
class QUrl;
class TArtistDBItem;
class TArtistFilterFrame;
class TArtistViewDataModule;
class TLumoraDataModule;
class TLumoraSession;
class TPLSDataModule;

// The session's busy flag for the time of a command: focus changes wait, also on failure.
class TArtistSessionBusy
{
public:
  TArtistSessionBusy();
  ~TArtistSessionBusy();
  TArtistSessionBusy(const TArtistSessionBusy &) = delete;
  TArtistSessionBusy &operator=(const TArtistSessionBusy &) = delete;

private:
  TLumoraSession *FSession;
  bool FWas = false;
};

// The artist browser: a picture tile per artist of the filtered collection, opening into its
// release-type groups and albums; the focused artist, group or album fills the track list.
class TArtistBrowserFrame : public TLumoraAbstractBrowserSubViewFrame
{
  Q_OBJECT

public:
  struct TServices
  {
    TLumoraDataModule *Collection = nullptr;
    TArtistViewDataModule *ArtistView = nullptr;
    // The play queue; unset: the enqueue commands do nothing.
    TPLSDataModule *Queue = nullptr;
    // Whether a drag comes from the browser's track list, and giving its selected tracks an
    // artist; unset: no drag is one of the track list's.
    std::function<bool(const QObject *Source)> IsTrackListDrag;
    std::function<void(const QString &Artist)> SetArtistOfSelectedTracks;
    // Asks the information plug-ins about an artist and stores what they find; PictureFile is
    // the picture they brought, empty for none. False when no plug-in could be asked; unset:
    // none can.
    std::function<bool(const QString &Artist, QString &PictureFile)> DownloadArtistInformation;
    // The artist editor on a page; true when it saved. Unset: the program has none.
    std::function<bool(int ArtistID, const QString &ArtistName, int Page)> EditArtistInfo;
    // Opens a web address; unset: the desktop's browser.
    TOptionalHook<void(const QUrl &Address)> OpenURL;
    // Whether party mode allows the guarded commands; unset: allowed.
    std::function<bool()> PartyModeAccess;
    // "Find Artist": the find dialog; unset: the program's own.
    TOptionalHook<bool(bool HasSelection, QString &Text, bool &FromStart, bool &Forward)> AskFind;
    // "Select Artists Starting With" / "Containing": asks for the text; unset: an input box.
    TOptionalHook<bool(QString &Text)> AskText;
    // Asks whether a command may run on the checked artists; unset: a confirmation box.
    TOptionalHook<bool(const QString &Text)> Confirm;
    // Shows an information; unset: a message box.
    TOptionalHook<void(const QString &Text)> Inform;
    // Tells the user of a failure; unset: an error box.
    TOptionalHook<void(const QString &Text)> ShowError;
    // "Add/Update Picture": the picture file to take; empty when cancelled; unset: a file dialog.
    TOptionalHook<QString()> AskPictureFile;
    // Reads the focused album for the summary view; unset: no album is sent.
    TAlbumViewDataModule *AlbumView = nullptr;
    // The track list of the browser frame, for "Enqueue Last"; unset: nothing is appended.
    std::function<const IQueueRowSource *()> TrackList;
    // A command of the program's action list by name (the information browser, the tag tools);
    // unset or unknown: the entry is left out.
    std::function<QAction *(const QString &Name)> ListAction;
    // Whether the track list is being filled; while it is, the focus stays; unset: never.
    std::function<bool()> TrackListLoading;
    LUMORA_HOOKS(TServices, Collection, ArtistView, Queue, IsTrackListDrag, SetArtistOfSelectedTracks,
                 DownloadArtistInformation, EditArtistInfo, OpenURL, PartyModeAccess, AskFind, AskText, Confirm, Inform,
                 ShowError, AskPictureFile, AlbumView, TrackList, ListAction, TrackListLoading)
  };

  explicit TArtistBrowserFrame(TServices Services);
  ~TArtistBrowserFrame() override;

  void HandleEvent(quint8 Code, const QVariant &Value, TLumoraEventObject *Sender) override;
  QString GetViewCaption() const override { return QStringLiteral("Artist Browser"); }
  void Activate() override;
  void UpdateSettings() override;
  // The browser view frame's refresh while this view is shown: the list is read again.
  void RefreshFromFrame() override;

  // Reads the artist list under the filter and fills the tree (expansions are forgotten).
  void LoadArtistList();
  // Refresh: the thumbnails are read again, the list too when reload-on-refresh is set; then the
  // focused artist, else the one after it, else the one before it is focused and its tracks are
  // listed again; when none is left the track list is cleared.
  void RefreshActionExecute();
  // Reads the list again and focuses the remembered artist, as a reloading refresh does.
  void ReloadArtistList();
  bool ReloadOnRefresh() const { return FReloadOnRefresh; }
  void SetReloadOnRefresh(bool Value) { FReloadOnRefresh = Value; }
  bool NeedsReload() const { return FNeedsReload; }
  // An arrow key is held / the type-ahead search runs: focus changes list nothing until it ends.
  void SetArrowKeyHeld(bool Value);
  void SetIncrementalSearch(bool Value);
  bool IncrementalSearchActive() const { return FIncrementalSearch; }
  // Whether the tree may move its focus now: not while a command runs or the track list fills
  // (the user's moves; the view's own focusing always may).
  bool FocusChangeAllowed() const;
  // The node text the type-ahead search compares: the sort order when "Use Sort Order" is on
  // (the name when it is empty), else the name.
  QString SearchText(const TArtistNode &Node) const;
  // Check boxes ("ArtistBrowser Checks") and tooltips ("ArtistBrowser Show Tooltips").
  bool ChecksShown() const;
  bool TooltipsShown() const { return FShowTooltips; }
  // The tile side S (32, 64, 96 or 128); artist rows are S + 8 high.
  void SetTileSize(int Size);
  int TileSize() const { return FTileSize; }
  bool FocusArtistByName(const QString &Name);
  bool FocusArtistById(int ArtistID);
  bool FocusArtistByIndex(int Index);
  // DBE "StoredArtistID": the focused artist's id, or -1; the next start focuses it again.
  void StoreFocusedArtist();
  // The focused node, and the artist it belongs to (itself, its parent or its grandparent).
  const TArtistNode *FocusedNode() const;
  TArtistDBItem *FocusedArtist() const;
  // The focused artist when the focused node is an artist node.
  TArtistDBItem *FocusedArtistNodeItem() const;
  TArtistViewDataModule &ArtistView() const { return *FServices.ArtistView; }
  TArtistTreeModel *Model() const { return FModel; }
  QTreeView *Tree() const { return FTree; }
  TArtistFilterFrame *ArtistFilterFrame() const { return FFilter; }
  TServices &ServicesForTests() { return FServices; }
  const TServices &Services() const { return FServices; }

  // ---- Pictures
  // Tells the user something (a picture that was not stored, and why).
  void Inform(const QString &Text);

  // ---- Information
  // "Edit Artist Information...": the focused artist in the artist editor; after a save the list
  // is read again and the track list reloaded.
  void EditArtistInfo();
  // "Download Artist Information...": the focused artist, or after a question every checked one,
  // asked of the information plug-ins; the tiles then show what they brought.
  void DownloadArtistInformation();
  struct TDownloadCounts
  {
    int Position = 0; // the artist being processed, from 1
    int Found = 0;
    int Missed = 0;
  };
  // The checked artists one after the other with a progress window that can be cancelled; the
  // list is read again at the end, also after a cancel.
  TDownloadCounts MassDownloadArtistInfo();
  // "Search for Similar Artists": the search view lists the tracks of the focused artist's
  // similar artists.
  void FindSimilarArtists();
  // "Download Plugins": the program's download page.
  void OpenDownloadPage();

  // ---- Commands, toolbar and popup menu
  QAction *FindAction(const QString &Name) const;
  QToolBar *Toolbar() const { return FToolbar; }
  QMenu *PopupMenu() const { return FPopupMenu; }
  // Enables the popup menu's entries for the node it opens on.
  void UpdatePopupMenu(const TArtistNode *Node);
  // True when the user agrees to run a command on the checked artists.
  bool ConfirmMultiOperation();
  // Tile size: nothing when the setting holds it already; else stored and the view rebuilt.
  void SizeActionExecute(int Size);

  // ---- Pictures
  void AddPictureActionExecute();
  void EditOriginalPictureActionExecute();
  void ReloadPictureActionExecute();
  // With artists checked: their pictures after the question; else the focused artist's.
  void RemovePictureActionExecute();
  void MassRemovePicturesActionExecute();
  // After a picture was stored: the tree repaints, or the filter applies again when it shows
  // only artists without pictures, so that the artist leaves the list.
  void AfterPictureAdded();
  // After a picture was removed: likewise when the filter shows only artists with pictures.
  void AfterPictureRemoved();

  // ---- Browse elsewhere
  void FindArtistInMLActionExecute();
  void FindAlbumInMLActionExecute();
  void BrowseAlbumInAlbumBrowserActionExecute();
  void BrowseAlbumInMIBActionExecute();
  void BrowseArtistInMIBActionExecute();
  void EditArtistInfoActionExecute();
  // Filter panel: Apply (the list re-read, the filter saved) and Reset.
  void FilterActionExecute();
  void ResetActionExecute();

  // ---- Check boxes
  bool AnyArtistChecked() const;
  int CheckedArtistCount() const;
  QList<int> CheckedArtistIds() const;
  // After the user ticked or cleared a check box: the ticked artists are browsed when
  // "ArtistBrowser Show Multiple" is on.
  void ArtistCheckClicked();
  void SelectAll();
  void SelectNone();
  void InvertSelection();
  void SelectArtistsWithPictures(bool With);
  // Asks for a text and checks the artists whose name starts with (or contains) it, in any case.
  void SelectArtistsMatching(bool StartingWith);

  // ---- Enqueue
  // "Enqueue and Play" (PlayNow) and "Enqueue Next": the focused artist's, group's or album's
  // tracks right after the current entry, in disc and track order; asks party mode first.
  void EnqueueFocused(bool PlayNow);
  // "Enqueue Last": the checked artists after the party-mode check, else every track the track
  // list shows, appended.
  void EnqueueActionExecute();
  // The checked artists' tracks right after the current entry, in tree order, after the question.
  void MassEnqueueArtistsActionExecute();
  // The queue index of the first track the last enqueue put in; -1 when none.
  int FirstEnqueuedIndex() const { return FFirstEnqueued; }

  // ---- Find and browse
  void FindArtistActionExecute();
  // Focuses the next artist whose name contains Text, in any case; False when none.
  bool FindArtist(const QString &Text, bool FromStart, bool Forward);
  // Lists the tracks of the checked artists in the track list.
  void BrowseMultipleArtists();

protected:
  bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
  void applySettings();
  void buildActions();
  void buildMenus();
  bool partyModeAllows() const { return !FServices.PartyModeAccess || FServices.PartyModeAccess(); }
  void showError(const QString &Text) const;
  void storePictureFile(const QString &FileName, TArtistDBItem &Artist);
  void fireArtistShown(TArtistDBItem *Artist) const;
  void enqueueIds(const QList<int> &Ids, bool Notify);
  void setArtistChecks(const std::function<Qt::CheckState(const TArtistNode &, const TArtistDBItem &)> &State);
  void focusChanged(const TArtistNode *Node);
  void focusIndex(const QModelIndex &Index, bool Centre);
  void rememberFocus();
  void forgetFocus();
  void showStatus(const QString &Text) const;
  void setFilterVisible(bool Visible);
  TSqlCondition trackListFilter() const;

  TServices FServices;
  THookSetRegistration FServicesAnnounced{QStringLiteral("TArtistBrowserFrame::TServices"), FServices};
  TArtistFilterFrame *FFilter;
  QTreeView *FTree;
  TArtistTreeModel *FModel;
  int FTileSize = 96;
  bool FNeedsReload = true;
  bool FReloadOnRefresh = false;
  bool FForceFocusEvent = false;
  bool FArrowKeyHeld = false;
  bool FIncrementalSearch = false;
  bool FShowTooltips = false;
  bool FOwnFocus = false;
  // The artist whose tracks the list shows (-1: none, or a group or album).
  int FLastShownArtist = -1;
  // The focused artist and its neighbours, kept over a refresh (-1: none).
  struct TFocusMemo
  {
    bool Valid = false;
    int Focused = -1, Previous = -1, Next = -1;
  } FFocusMemo;
  bool FAutoBrowseRunning = false;
  bool FStoredArtistRestored = false;
  // The right-click fell on another node than the focused one: that click shows no menu.
  bool FSuppressPopup = false;
  int FFirstEnqueued = -1;
  QToolBar *FToolbar = nullptr;
  QMenu *FPopupMenu = nullptr;
  QList<QAction *> FSizeActions;
};
