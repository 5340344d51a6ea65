#pragma once

#include "core/seams/HookSetUnit.h"
#include "viewkit/LumoraAbstractBrowserSubViewFrameUnit.h"
#include "browser/artist/ArtistTreeModelUnit.h"

#include <functional>
#include <memory>

class QAction;
class QTreeView;
class IQueueRowSource;
class TArtistBrowserCommands;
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
// release-type groups and albums; the focused artist, group or album fills the track list. Its
// commands, toolbar and popup menu are the commands' own (Commands()).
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
  TArtistBrowserCommands &Commands() const { return *FCommands; }

  // ---- Telling the user
  // Tells the user something (a picture that was not stored, and why).
  void Inform(const QString &Text);

  // The frame's actions by name, the commands' included.
  QAction *FindAction(const QString &Name) const;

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

  // ---- Find and browse
  void FindArtistActionExecute();
  // Focuses the next artist whose name contains Text, in any case; False when none.
  bool FindArtist(const QString &Text, bool FromStart, bool Forward);
  // Lists the tracks of the checked artists in the track list.
  void BrowseMultipleArtists();

protected:
  bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
  friend class TArtistBrowserCommands;

  void applySettings();
  bool partyModeAllows() const { return !FServices.PartyModeAccess || FServices.PartyModeAccess(); }
  void showError(const QString &Text) const;
  void fireArtistShown(TArtistDBItem *Artist) const;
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
  std::unique_ptr<TArtistBrowserCommands> FCommands;
};
