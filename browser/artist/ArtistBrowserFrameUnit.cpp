/*
 * Runs the view that lists artists as tiles in a tree, with release type groups and albums below
 * them, and has the focused node's tracks listed by firing browser events that carry an SQL
 * condition. Tree moves, the end of held arrow keys or of a type-ahead search, and refreshes all
 * meet in focusChanged, which builds that condition. RefreshActionExecute notes the focused
 * artist, reads the list again when asked to, and puts the focus back. The session's Busy flag and
 * the track list's loading state hold the focus still through the selection model, while FOwnFocus
 * lets the frame's own moves pass.
 */
#include "browser/artist/ArtistBrowserFrameUnit.h"

#include "core/EventCodes.h"
#include "browser/artist/ArtistBrowserCommandsUnit.h"
#include "browser/artist/ArtistFilterFrameUnit.h"
#include "browser/artist/ArtistTileDelegateUnit.h"
#include "browser/artist/ArtistTileDropUnit.h"
#include "browser/artist/ArtistViewDataModuleUnit.h"
#include "browser/tracklist/VXAContainerUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/text/L2ValueListsUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/text/L2TranslationUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "browser/album/AlbumFindFormUnit.h"
#include "browser/album/AlbumViewDataModuleUnit.h"
#include "browser/album/DBAlbumItemUnit.h"
#include "ui/dialogs/DSAMsgUnit.h"
#include "ui/controls/FeCapPnl.h"
#include "core/types/IntegerListUnit.h"
#include "database/collection/DataModuleLumora.h"
#include "viewkit/NowPlayingListUnit.h"
#include "viewkit/PLSDataModuleUnit.h"
#include "platform/MessageBoxService.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

#include <algorithm>
#include <QApplication>
#include <QInputDialog>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QToolTip>
#include <QTreeView>
#include <QVBoxLayout>

namespace ArtistBrowserFrameUnit_cpp {

// The type-ahead search ends this long after the last key.
constexpr int kArtistSearchTimeout = 550;

// The artist tree: Up and Down held move the focus without listing tracks until the key is
// released; typing searches the artists by name (or sort order).
class TArtistTree : public QTreeView
{
public:
  explicit TArtistTree(TArtistBrowserFrame &Frame) : QTreeView(&Frame), FFrame(Frame)
  {
    FSearchEnd = new QTimer(this);
    FSearchEnd->setSingleShot(true);
    FSearchEnd->setInterval(kArtistSearchTimeout);
    // The end of a search also lists the tracks of the artist it stopped on, through
    // SetIncrementalSearch.
    connect(FSearchEnd, &QTimer::timeout, this, [this] {
      FSearch.clear();
      FFrame.SetIncrementalSearch(false);
    });
  }

  // Replaces Qt's own search, which would go by the model's display text. It scans from the top of
  // the list each time and takes the first artist whose text begins with the keys so far; without
  // a match the focus stays where it is.
  void keyboardSearch(const QString &Search) override
  {
    if (Search.isEmpty())
      return;
    // An idle timer means the last search is over. "b" and "e" typed within 550 ms search for
    // "be"; after a longer pause "e" begins a new search.
    if (!FSearchEnd->isActive())
      FSearch.clear();
    FSearch += Search;
    // Must be set before the focus moves below, or each key typed would list tracks.
    FFrame.SetIncrementalSearch(true);
    // Starting a running timer restarts it, so the limit counts from the latest key.
    FSearchEnd->start();
    for (const auto &root : FFrame.Model()->Roots()) {
      const QString text = FFrame.SearchText(*root);
      if (!text.isEmpty() && text.startsWith(FSearch, Qt::CaseInsensitive)) {
        const QModelIndex index = FFrame.Model()->IndexOf(root.get());
        setCurrentIndex(index);
        scrollTo(index, QAbstractItemView::PositionAtCenter);
        return;
      }
    }
  }

protected:
  void keyPressEvent(QKeyEvent *Event) override
  {
    // Set before the base class moves the focus, so that focusChanged already finds the flag. Any
    // other key clears it and so ends the hold.
    FFrame.SetArrowKeyHeld(Event->key() == Qt::Key_Up || Event->key() == Qt::Key_Down);
    QTreeView::keyPressEvent(Event);
  }
  void keyReleaseEvent(QKeyEvent *Event) override
  {
    QTreeView::keyReleaseEvent(Event);
    // A held key can produce repeated release events on some platforms; they are skipped, or the
    // tracks would be listed in the middle of the hold.
    if (!Event->isAutoRepeat())
      FFrame.SetArrowKeyHeld(false);
  }

private:
  TArtistBrowserFrame &FFrame;
  // Also serves as the sign that a search is in progress, while it is active.
  QTimer *FSearchEnd;
  QString FSearch;
};

// The tree's focus and selection stay while a command runs or the track list is being filled.
class TArtistSelectionModel : public QItemSelectionModel
{
public:
  TArtistSelectionModel(QAbstractItemModel *Model, TArtistBrowserFrame &Frame)
      : QItemSelectionModel(Model, &Frame), FFrame(Frame)
  {}

  // A refused move is dropped without a word: the tree keeps its current row and no currentChanged
  // is sent.
  void setCurrentIndex(const QModelIndex &Index, QItemSelectionModel::SelectionFlags Command) override
  {
    if (FFrame.FocusChangeAllowed()) {
      // Noted before the base call, because that call sends currentChanged, which may start
      // filling the track list before the matching select() arrives.
      FTaken = Index;
      QItemSelectionModel::setCurrentIndex(Index, Command);
    }
  }
  void select(const QModelIndex &Index, QItemSelectionModel::SelectionFlags Command) override
  {
    if (FFrame.FocusChangeAllowed() || onlyTaken(QItemSelection(Index, Index)))
      QItemSelectionModel::select(Index, Command);
  }
  void select(const QItemSelection &Selection, QItemSelectionModel::SelectionFlags Command) override
  {
    if (FFrame.FocusChangeAllowed() || onlyTaken(Selection))
      QItemSelectionModel::select(Selection, Command);
  }

private:
  // A click makes its row current first, which starts filling the track list, and selects it
  // right after: the row the focus went to is highlighted, whatever the fill.
  bool onlyTaken(const QItemSelection &Selection) const
  {
    // all_of is true for an empty list, so without this test a call that clears the selection
    // would pass during a fill. FTaken is invalid before the first move and once its row is gone.
    if (!FTaken.isValid() || Selection.isEmpty())
      return false;
    const QModelIndexList indexes = Selection.indexes();
    // Row and parent are compared and the column is ignored, so a selection of the whole row
    // counts as the taken one.
    return std::all_of(indexes.cbegin(), indexes.cend(), [this](const QModelIndex &Index) {
      return Index.row() == FTaken.row() && Index.parent() == FTaken.parent();
    });
  }

  TArtistBrowserFrame &FFrame;
  // Persistent, so it follows its row when the model changes and turns invalid when the row is
  // removed.
  QPersistentModelIndex FTaken;
};

// Sets a flag for the time of a scope and puts its value back, also on failure.
class TArtistFlagScope
{
public:
  // The old value is read before the body overwrites the flag. A scope nested in another with the
  // same value therefore leaves the flag set when it ends.
  TArtistFlagScope(bool &Flag, bool Value) : FFlag(Flag), FWas(Flag) { FFlag = Value; }
  ~TArtistFlagScope() { FFlag = FWas; }
  // A copy would write the old value back a second time, at the wrong moment.
  TArtistFlagScope(const TArtistFlagScope &) = delete;
  TArtistFlagScope &operator=(const TArtistFlagScope &) = delete;

private:
  // A reference: the flag must outlive the scope object.
  bool &FFlag;
  bool FWas;
};

} // namespace ArtistBrowserFrameUnit_cpp

using namespace ArtistBrowserFrameUnit_cpp;

TArtistSessionBusy::TArtistSessionBusy() : FSession(TLumoraSession::GetSession())
{
  if (FSession) {
    // The former state is kept rather than assumed to be false, so an inner busy scope does not
    // end the outer one. Without a session both constructor and destructor do nothing.
    FWas = FSession->Busy();
    FSession->SetBusy(true);
  }
}

TArtistSessionBusy::~TArtistSessionBusy()
{
  if (FSession)
    FSession->SetBusy(FWas);
}

TArtistBrowserFrame::TArtistBrowserFrame(TServices Services) : FServices(Services)
{
  setObjectName(QStringLiteral("ArtistBrowserFrame"));
  // The model and the settings below use ArtistView() without a test, so a missing module is
  // refused before any widget is built.
  if (!FServices.ArtistView)
    throw std::invalid_argument("The artist browser needs the artist view data module.");
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  FFilter = new TArtistFilterFrame(this);
  // The lambda keeps the data module and asks it for the connection on each call, so it does not
  // hold on to a connection itself.
  if (TLumoraDataModule *collection = FServices.Collection)
    FFilter->SetConnection([collection] { return &collection->DBEConnection(); });
  layout->addWidget(FFilter);
  FTree = new TArtistTree(*this);
  FTree->setObjectName(QStringLiteral("VDT"));
  FTree->setHeaderHidden(true);
  // Uniform heights would give each row the height of the first, but artist tiles and the rows
  // below them need not be equally high.
  FTree->setUniformRowHeights(false);
  FTree->setDragEnabled(true);
  FModel = new TArtistTreeModel(ArtistView(), this);
  FModel->Filter = [this] { return FFilter->GetFilterSQL(); };
  FModel->ReleaseTypeName = [](int Type) {
    // The albums whose tracks have no release type, in the album filter's words.
    const QString name = TReleaseTypeFields::GetReleaseTypeText(Type);
    return name.isEmpty() ? QStringLiteral("No Release Type") : name;
  };
  FTree->setModel(FModel);
  {
    // setModel has just created a standard selection model, and setSelectionModel does not delete
    // the one it replaces, so that is done here. The currentChanged connection below must come
    // after the exchange, or it would listen to the deleted object.
    QItemSelectionModel *standard = FTree->selectionModel();
    FTree->setSelectionModel(new TArtistSelectionModel(FModel, *this));
    delete standard;
  }
  FTree->setItemDelegate(new TArtistTileDelegate(*this));
  layout->addWidget(FTree, 1);
  connect(FTree->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex &Current) { focusChanged(FModel->Node(Current)); });
  // FCommands does not exist yet; the lambdas read it when a button is clicked, after the
  // constructor has set it.
  connect(FFilter->ApplyButton(), &QPushButton::clicked, this, [this] { FCommands->FilterActionExecute(); });
  connect(FFilter->ResetButton(), &QPushButton::clicked, this, [this] { FCommands->ResetActionExecute(); });
  connect(FFilter->CaptionPanel(), &TFECustomCaptionPanel::BtnClick, this, [this] { setFilterVisible(false); });
  FCommands = std::make_unique<TArtistBrowserCommands>(*this);
  layout->addWidget(FCommands->Toolbar());
  ArtistView().SetOnPictureLoaded([this] { FTree->viewport()->update(); });
  new TArtistTileDropTarget(*this);
  // Must follow the creation of FCommands, since setting the tile size and the toolbar's
  // visibility goes through it.
  applySettings();
  FFilter->LoadVolumes();
  FFilter->RestoreFilter();
  // The constructor reads no artists; the first Activate does, because of this flag.
  FNeedsReload = true;
}

TArtistBrowserFrame::~TArtistBrowserFrame()
{
  // An exception that left a destructor would end the program, so a failure to store the settings
  // is swallowed.
  try {
    // The next start focuses this artist again.
    StoreFocusedArtist();
    if (L2Global()) {
      L2Global()->Settings().SetArtistBrowserFilterVisible(!FFilter->isHidden());
      L2Global()->Settings().SetArtistBrowserFilterCollapsed(FFilter->CaptionPanel()->Collapsed());
    }
  } catch (...) {}
}

void TArtistBrowserFrame::applySettings()
{
  TRegLumora *settings = L2Global() ? &L2Global()->Settings() : nullptr;
  SetTileSize(settings ? settings->GetArtistPicSize() : 96);
  // The session gets the size after SetTileSize has checked it, not the raw setting: a stored 50
  // arrives as 96.
  if (TLumoraSession *session = TLumoraSession::GetSession())
    session->SetArtistPicSize(FTileSize);
  // Without the global object the filter, hints, check boxes and toolbar keep their present state.
  if (settings) {
    FFilter->CaptionPanel()->SetCollapsed(settings->GetArtistBrowserFilterCollapsed());
    setFilterVisible(settings->GetArtistBrowserFilterVisible());
    FShowTooltips = settings->GetArtistBrowserShowTooltips();
    FModel->SetCheckable(settings->GetArtistBrowserChecks());
    FCommands->Toolbar()->setVisible(settings->GetShowToolbars());
  }
  FTree->viewport()->update();
}

void TArtistBrowserFrame::UpdateSettings()
{
  applySettings();
  // Shown: the list is read again now; else when the view is shown next.
  if (L2Global() && L2Global()->GetActiveBrowserSubView() == 6 && isVisible()) {
    // Comes before the read, because LoadArtistList builds its condition from what the filter
    // holds at that moment.
    FFilter->RestoreSelection();
    ReloadArtistList();
  } else {
    FNeedsReload = true;
  }
  ArtistView().ClearThumbnailCache();
}

void TArtistBrowserFrame::setFilterVisible(bool Visible)
{
  // isHidden tells whether the panel itself was hidden; isVisible would also be false while the
  // frame is not shown, as during construction. An unchanged state sends no event.
  if (Visible == !FFilter->isHidden())
    return;
  FFilter->setVisible(Visible);
  FireBrowserEvent(Visible ? BrowserEvent::evArtistFilterShown : BrowserEvent::evArtistFilterHidden);
}

bool TArtistBrowserFrame::ChecksShown() const { return FModel->Checkable(); }

void TArtistBrowserFrame::SetTileSize(int Size)
{
  // Any size other than 32, 64 or 128 becomes 96, so 48 gives 96 and so does 96 itself.
  FTileSize = Size == 32 || Size == 64 || Size == 128 ? Size : 96;
  FCommands->ShowTileSize(FTileSize);
  ArtistView().SetTileSize(FTileSize);
  // The delegate's row heights changed: the tree lays its rows out again.
  FModel->layoutChanged();
  FTree->viewport()->update();
}

void TArtistBrowserFrame::Activate()
{
  FTree->viewport()->update();
  // The size is taken from the settings again, as it may have changed since the view was last
  // shown.
  SetTileSize(L2Global() ? L2Global()->Settings().GetArtistPicSize() : FTileSize);
  FFilter->RestoreSelection();
  // A refresh asked for while the view was hidden reads the list too.
  FReloadOnRefresh = FNeedsReload || RefreshPending;
  RefreshPending = false;
  RefreshActionExecute();
  // The track list lists the artist's tracks in their own order, not as a playlist.
  if (auto *container = dynamic_cast<TVXAContainer *>(L2Global() ? L2Global()->GetBrowserContainer() : nullptr))
    container->SetPlaylistMode(false);
  // Once per run: the artist focused when the program last ended.
  if (!FStoredArtistRestored && L2Global()) {
    // Set before the attempt, so an artist who is no longer in the list is not looked for again.
    // It comes after the refresh, because an id can be found once the artists are read.
    FStoredArtistRestored = true;
    if (const int stored = L2Global()->Settings().GetStoredArtistID(); stored != -1)
      FocusArtistById(stored);
  }
}

void TArtistBrowserFrame::RefreshFromFrame()
{
  FReloadOnRefresh = true;
  RefreshActionExecute();
  FReloadOnRefresh = false;
}

void TArtistBrowserFrame::ReloadArtistList()
{
  // The flag gets its former value back even when the refresh throws.
  const TArtistFlagScope reload(FReloadOnRefresh, true);
  RefreshActionExecute();
}

void TArtistBrowserFrame::LoadArtistList()
{
  ArtistView().ClearThumbnailCache();
  // The nodes refer to artists by their index in ArtistView, so Fill must follow each load;
  // between the two, the old nodes point into the new list.
  ArtistView().LoadArtists(TArtistViewDataModule::ArtistLevelCondition(FFilter->GetFilterSQL()));
  FModel->Fill();
  // The artist shown last counts as unknown, so focusing the same one lists the tracks again.
  FLastShownArtist = -1;
}

void TArtistBrowserFrame::rememberFocus()
{
  // Keeps artist ids rather than nodes or rows, since a reload may replace the nodes and shift the
  // rows.
  FFocusMemo = TFocusMemo();
  // Set even when nothing is focused: it says that the focus was noted, not that there was one.
  FFocusMemo.Valid = true;
  const TArtistNode *focused = TArtistTreeModel::ArtistOf(FModel->Node(FTree->currentIndex()));
  if (!focused)
    return;
  // The neighbours are the artist nodes around it; the first artist counts as one too.
  const auto idAt = [this](int Index) {
    // Turns an index before the start or without an artist into -1, which the refresh skips. This
    // covers the neighbours of the first and last artist.
    const TArtistDBItem *artist = Index >= 0 ? ArtistView().Artist(Index) : nullptr;
    return artist ? artist->ArtistID : -1;
  };
  FFocusMemo.Focused = idAt(focused->Index);
  FFocusMemo.Previous = idAt(focused->Index - 1);
  FFocusMemo.Next = idAt(focused->Index + 1);
}

void TArtistBrowserFrame::forgetFocus() { FFocusMemo = TFocusMemo(); }

void TArtistBrowserFrame::showStatus(const QString &Text) const
{
  const TLumoraSession *session = TLumoraSession::GetSession();
  // During start-up the text goes to the splash screen, otherwise to the status bar.
  if (session && session->StartingUp() && L2Global())
    L2Global()->SetSplashStatus(Text);
  else
    TL2Global::ShowStatusText(Text, 0, -1);
}

void TArtistBrowserFrame::RefreshActionExecute()
{
  // The focus has to be noted before the load, which replaces the nodes it is read from. A memo
  // that is already valid is kept.
  if (!FFocusMemo.Valid)
    rememberFocus();
  // Override cursors form a stack, so each way out of this method must restore exactly once; both
  // the catch block and the normal end do.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const QString status = GetMiscString(359);
  // A missing translation can come back empty or as "<not found>"; both fall back to the built-in
  // text.
  showStatus(status.isEmpty() || status == QLatin1String("<not found>") ? QStringLiteral("Reading the artists...")
                                                                        : status);
  // Without this, focusChanged would list nothing when the focus returns to the artist already
  // shown.
  FForceFocusEvent = true;
  try {
    ArtistView().ClearThumbnailCache();
    if (FReloadOnRefresh) {
      FTree->viewport()->update();
      // Lets the repaint and the status text appear before the long read. User input is held back,
      // so no click or key can start another command in the middle.
      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
      LoadArtistList();
    }
    int index = -1;
    // Tries the focused artist, then the next, then the previous. With ids 7, 12, 30 and 12
    // focused, a reload without 12 goes to 30, and to 7 if 30 is missing too. Index stays negative
    // when none is left.
    for (const int id : {FFocusMemo.Focused, FFocusMemo.Next, FFocusMemo.Previous})
      if (id != -1 && (index = ArtistView().IndexOfArtist(id)) >= 0)
        break;
    if (index < 0) {
      FLastShownArtist = -1;
      // No artist can be focused, as on the first read, so listeners get evDatabaseClosed instead
      // of a track condition.
      FireBrowserEvent(BrowserEvent::evDatabaseClosed);
    } else {
      try {
        FocusArtistByIndex(index);
      } catch (const std::exception &) {
        // A failure while focusing or listing tracks ends here: the artists were read, so the
        // refresh still counts as done.
        FireBrowserEvent(BrowserEvent::evDatabaseClosed);
      }
    }
  } catch (...) {
    // The read itself failed. The memo and the cursor are tidied up and the error goes on to the
    // caller, while FNeedsReload keeps its value, so a pending read is tried again at the next
    // activation.
    forgetFocus();
    QApplication::restoreOverrideCursor();
    throw;
  }
  forgetFocus();
  QApplication::restoreOverrideCursor();
  // The line said what was being done; done, it says nothing.
  showStatus(QString());
  if (L2Global())
    L2Global()->UpdateStatusBarCounts();
  FNeedsReload = false;
}

bool TArtistBrowserFrame::FocusChangeAllowed() const
{
  // Checked first: the frame's own moves pass even when the session is busy or tracks are loading.
  if (FOwnFocus)
    return true;
  const TLumoraSession *session = TLumoraSession::GetSession();
  if (session && session->Busy())
    return false;
  // Without a TrackListLoading service the list counts as not loading.
  return !FServices.TrackListLoading || !FServices.TrackListLoading();
}

// Acts on the change from held to released: holding Down across twenty artists lists tracks once,
// for the last. If the focus did not move, focusChanged recognises the artist and lists nothing.
void TArtistBrowserFrame::SetArrowKeyHeld(bool Value)
{
  const bool was = FArrowKeyHeld;
  FArrowKeyHeld = Value;
  // Released: the tracks of the artist the focus stopped on.
  if (was && !Value)
    focusChanged(FocusedNode());
}

void TArtistBrowserFrame::SetIncrementalSearch(bool Value)
{
  const bool was = FIncrementalSearch;
  FIncrementalSearch = Value;
  // If an arrow key is still held at this point, focusChanged returns at once and the key's
  // release does the listing.
  if (was && !Value)
    focusChanged(FocusedNode());
}

QString TArtistBrowserFrame::SearchText(const TArtistNode &Node) const
{
  // Groups and albums compare the first artist's text.
  const TArtistDBItem *artist = ArtistView().Artist(Node.Kind == TArtistNode::nkArtist ? Node.Index : 0);
  if (!artist)
    return QString();
  const TLumoraSession *session = TLumoraSession::GetSession();
  // An artist without a sort order is searched by name even when the session uses sort orders.
  if (session && session->UseSortOrder() && !artist->ArtistSortOrder.isEmpty())
    return artist->ArtistSortOrder;
  return artist->ArtistName;
}

TSqlCondition TArtistBrowserFrame::trackListFilter() const
{
  // The setting decides whether the browser's filter also narrows the tracks. Switched off, an
  // empty condition leaves all tracks of the node; without settings the filter applies.
  const bool use = !L2Global() || L2Global()->Settings().GetUseARBFilterOnFilelists();
  return use ? FFilter->GetFilterSQL() : TSqlCondition();
}

void TArtistBrowserFrame::focusChanged(const TArtistNode *Node)
{
  // Held arrow keys and the type-ahead search list the tracks when they end.
  const TLumoraSession *session = TLumoraSession::GetSession();
  // The busy test also keeps focus events caused by the frame's own work from starting a second
  // listing inside the first.
  if (FIncrementalSearch || FArrowKeyHeld || (session && session->Busy()))
    return;
  if (!Node) {
    // An empty text in place of a condition tells listeners that no node is focused.
    FireBrowserEvent(BrowserEvent::evLoadAlbum, QString());
    FLastShownArtist = -1;
    FForceFocusEvent = false;
    return;
  }
  const TArtistNode *artistNode = TArtistTreeModel::ArtistOf(Node);
  TArtistDBItem *artist = ArtistView().Artist(artistNode->Index);
  if (!artist)
    return;
  FCommands->UpdatePopupMenu(Node);
  if (Node->Kind == TArtistNode::nkArtist) {
    // The same artist again lists nothing anew, unless a refresh asks for it.
    if (artist->ArtistID == FLastShownArtist && !FForceFocusEvent)
      return;
    // With the session set to show several artists, focusing a checked one lists the tracks of all
    // checked artists together instead of its own.
    if (Node->Check == Qt::Checked && session && session->ArtistBrowserShowMultiple()) {
      TArtistSessionBusy busy;
      {
        // Makes BrowseMultipleArtists run without its question.
        const TArtistFlagScope autoBrowse(FAutoBrowseRunning, true);
        BrowseMultipleArtists();
      }
      fireArtistShown(artist);
      return;
    }
  }
  // Held to the end of the method, so listeners that answer the events below cannot move the
  // tree's focus, and focusChanged is not entered again.
  TArtistSessionBusy busy;
  const TSqlCondition filter = trackListFilter();
  TSqlCondition condition;
  if (Node->Kind == TArtistNode::nkArtist) {
    FForceFocusEvent = false;
    FLastShownArtist = artist->ArtistID;
    condition = TArtistViewDataModule::ArtistTracksCondition(artist->ArtistID, filter);
  } else if (Node->Kind == TArtistNode::nkGroup) {
    // No artist counts as shown while a group or album is focused, so moving back up to the artist
    // lists all of its tracks again.
    FLastShownArtist = -1;
    condition = TArtistViewDataModule::GroupTracksCondition(artist->ArtistID, Node->Value, filter);
  } else {
    FLastShownArtist = -1;
    // The release type comes from the parent group and goes before the album id here.
    condition = TArtistViewDataModule::AlbumTracksCondition(artist->ArtistID, Node->Parent->Value, Node->Value, filter);
  }
  // Text alone when no value is bound, so that every listener reads it.
  FireBrowserEvent(BrowserEvent::evLoadAlbum,
                   condition.Values().isEmpty() ? QVariant(condition.Text()) : QVariant::fromValue(condition));
  // The summary view, when it is the right side bar's page: the artist, or the focused album.
  if (Node->Kind != TArtistNode::nkAlbum) {
    fireArtistShown(artist);
  } else if (FServices.AlbumView && L2Global() && L2Global()->IsSubView3Active()) {
    // A temporary item with just the id set is handed to LoadAlbumItem. It ends with this block,
    // so listeners must not keep the pointer.
    TDBAlbumItem album;
    album.AlbumID = Node->Value;
    FServices.AlbumView->LoadAlbumItem(album);
    FireBrowserEvent(BrowserEvent::evAlbumFocusChanged, -1, &album);
  }
}

void TArtistBrowserFrame::focusIndex(const QModelIndex &Index, bool Centre)
{
  // Focusing the node that has the focus already lists its tracks again when a refresh asks.
  // The program's own focus (a refresh, a browse by name) is not the user's move: it is taken
  // also while the track list is being filled.
  {
    const TArtistFlagScope own(FOwnFocus, true);
    // setCurrentIndex sends no currentChanged when the index is already current, so focusChanged
    // is called directly in that case.
    if (FTree->currentIndex() == Index)
      focusChanged(FModel->Node(Index));
    else
      FTree->setCurrentIndex(Index);
  }
  FTree->scrollTo(FTree->currentIndex(),
                  Centre ? QAbstractItemView::PositionAtCenter : QAbstractItemView::EnsureVisible);
}

bool TArtistBrowserFrame::FocusArtistByIndex(int Index)
{
  if (!ArtistView().Artist(Index)) {
    // With no artist at this index the focus stays, and its tracks are listed if they are due.
    focusChanged(FocusedNode());
    return false;
  }
  // Row n of the top level shows artist n of ArtistView, so the index serves as the row without a
  // search.
  focusIndex(FModel->index(Index, 0), true);
  return true;
}

bool TArtistBrowserFrame::FocusArtistById(int ArtistID)
{
  return FocusArtistByIndex(ArtistView().IndexOfArtist(ArtistID));
}

bool TArtistBrowserFrame::FocusArtistByName(const QString &Name)
{
  return FocusArtistByIndex(ArtistView().IndexOfArtistName(Name));
}

void TArtistBrowserFrame::HandleEvent(quint8 Code, const QVariant &Value, TLumoraEventObject *Sender)
{
  TLumoraAbstractBrowserSubViewFrame::HandleEvent(Code, Value, Sender);
  // An event the filter has dealt with does not reach the switch below.
  if (FFilter->HandleLibraryEvent(Code, QStringLiteral("ArtistBrowser.xml")))
    return;
  switch (Code) {
  case BrowserEvent::evDatabaseSwitched:
    // Nothing of the old database may stay: its artists, and its pictures cached under ids that
    // name other artists in the new one. The new one is read now when shown, else when next shown.
    ArtistView().AssignConnection();
    FModel->Fill();
    FLastShownArtist = -1;
    // The remembered ids belong to the old database and could match unrelated artists in the new
    // one.
    forgetFocus();
    FFilter->ReloadVolumes(true);
    FNeedsReload = true;
    if (isVisible())
      Activate();
    break;
  case BrowserEvent::evRepaintArtists: FTree->viewport()->update(); break;
  // The panel is set directly rather than through setFilterVisible, which would fire the same
  // event again.
  case BrowserEvent::evArtistFilterHidden:
  case BrowserEvent::evArtistFilterShown:
    // The browser view frame's "Artist Filter" command.
    FFilter->setVisible(Code == BrowserEvent::evArtistFilterShown);
    break;
  case BrowserEvent::beArtistInArtistBrowser:
    // Resetting first also reads the whole list through the Apply button, so a filter cannot hide
    // the artist that is looked up next.
    FCommands->ResetActionExecute();
    FocusArtistByName(Value.toString());
    break;
  default: break;
  }
}

// ---- Telling the user

void TArtistBrowserFrame::Inform(const QString &Text)
{
  if (FServices.Inform)
    FServices.Inform(Text);
  else
    DSAMessageDlg(Text, mtInformation, mbOK, 0, mrOk);
}

void TArtistBrowserFrame::showError(const QString &Text) const
{
  if (FServices.ShowError)
    FServices.ShowError(Text);
  else
    MessageDlg(Text, mtError, mbOK);
}

// ---- Actions and the tree's hints

QAction *TArtistBrowserFrame::FindAction(const QString &Name) const
{
  for (QAction *action : actions())
    if (action->objectName() == Name)
      return action;
  return nullptr;
}

bool TArtistBrowserFrame::eventFilter(QObject *Watched, QEvent *Event)
{
  if (Watched == FTree->viewport() && Event->type() == QEvent::ToolTip && !FShowTooltips) {
    // "ArtistBrowser Show Tooltips" off: the tiles show no hint.
    QToolTip::hideText();
    return true;
  }
  // The press arrives before the tree changes its current index, so the comparison below still
  // sees the old focus.
  if (Watched == FTree->viewport() && Event->type() == QEvent::MouseButtonPress) {
    // A right-click on another node than the focused one focuses it and shows no menu.
    const auto *press = static_cast<QMouseEvent *>(Event);
    if (press->button() == Qt::RightButton) {
      const QModelIndex at = FTree->indexAt(press->position().toPoint());
      FSuppressPopup = at.isValid() && at != FTree->currentIndex();
    } else {
      FSuppressPopup = false;
    }
  }
  return TLumoraAbstractBrowserSubViewFrame::eventFilter(Watched, Event);
}

// ---- Focus

const TArtistNode *TArtistBrowserFrame::FocusedNode() const { return FModel->Node(FTree->currentIndex()); }

TArtistDBItem *TArtistBrowserFrame::FocusedArtist() const
{
  const TArtistNode *node = TArtistTreeModel::ArtistOf(FocusedNode());
  return node ? ArtistView().Artist(node->Index) : nullptr;
}

TArtistDBItem *TArtistBrowserFrame::FocusedArtistNodeItem() const
{
  const TArtistNode *node = FocusedNode();
  return node && node->Kind == TArtistNode::nkArtist ? ArtistView().Artist(node->Index) : nullptr;
}

void TArtistBrowserFrame::StoreFocusedArtist()
{
  if (L2Global()) {
    // A focused group or album keeps its artist.
    const TArtistDBItem *artist = FocusedArtist();
    L2Global()->Settings().SetStoredArtistID(artist ? artist->ArtistID : -1);
  }
}

void TArtistBrowserFrame::fireArtistShown(TArtistDBItem *Artist) const
{
  if (L2Global() && L2Global()->IsSubView3Active())
    FireBrowserEvent(BrowserEvent::evArtistFocusChanged, -1, Artist);
}

// ---- Check boxes

bool TArtistBrowserFrame::AnyArtistChecked() const { return CheckedArtistCount() > 0; }

int TArtistBrowserFrame::CheckedArtistCount() const
{
  int count = 0;
  for (const auto &root : FModel->Roots())
    count += root->Check == Qt::Checked ? 1 : 0;
  return count;
}

// Ids come in list order; a checked node whose artist cannot be found is left out.
QList<int> TArtistBrowserFrame::CheckedArtistIds() const
{
  QList<int> ids;
  for (const auto &root : FModel->Roots())
    if (root->Check == Qt::Checked)
      if (const TArtistDBItem *artist = ArtistView().Artist(root->Index))
        ids << artist->ArtistID;
  return ids;
}

// Sets each artist's check from State and shows the check boxes, also in the settings, so that a
// selection command cannot work on boxes the user does not see.
void TArtistBrowserFrame::setArtistChecks(
    const std::function<Qt::CheckState(const TArtistNode &, const TArtistDBItem &)> &State)
{
  if (L2Global())
    L2Global()->Settings().SetArtistBrowserChecks(true);
  FModel->SetCheckable(true);
  // State runs before the node's check is overwritten, so it can read the old one, as
  // InvertSelection does.
  for (const auto &root : FModel->Roots())
    if (const TArtistDBItem *artist = ArtistView().Artist(root->Index))
      root->Check = State(*root, *artist);
  // An empty list has no last row to name in the signal, so it is skipped.
  if (!FModel->Roots().empty())
    emit FModel->dataChanged(FModel->index(0, 0), FModel->index(int(FModel->Roots().size()) - 1, 0),
                             {Qt::CheckStateRole});
  FTree->viewport()->update();
  // Called once for the whole change, so the checked artists are browsed once and not per box.
  ArtistCheckClicked();
}

void TArtistBrowserFrame::ArtistCheckClicked()
{
  // A tick by hand browses the ticked artists as the selection commands do, without asking.
  if (TLumoraSession::GetSession() && TLumoraSession::GetSession()->ArtistBrowserShowMultiple()) {
    // With the flag set, BrowseMultipleArtists shows neither its question nor the message about an
    // empty choice.
    FAutoBrowseRunning = true;
    BrowseMultipleArtists();
    FAutoBrowseRunning = false;
  }
}

void TArtistBrowserFrame::SelectAll()
{
  setArtistChecks([](const TArtistNode &, const TArtistDBItem &) { return Qt::Checked; });
}

void TArtistBrowserFrame::SelectNone()
{
  setArtistChecks([](const TArtistNode &, const TArtistDBItem &) { return Qt::Unchecked; });
}

void TArtistBrowserFrame::InvertSelection()
{
  setArtistChecks([](const TArtistNode &Node, const TArtistDBItem &) {
    // A partly checked artist becomes checked.
    return Node.Check == Qt::Checked ? Qt::Unchecked : Qt::Checked;
  });
}

void TArtistBrowserFrame::SelectArtistsWithPictures(bool With)
{
  setArtistChecks([With](const TArtistNode &, const TArtistDBItem &Artist) {
    // Replaces the whole selection: an artist that does not match loses its check. With false,
    // this checks those without a picture.
    return Artist.HasPicture == With ? Qt::Checked : Qt::Unchecked;
  });
}

void TArtistBrowserFrame::SelectArtistsMatching(bool StartingWith)
{
  QString text;
  bool confirmed = false;
  if (FServices.AskText)
    confirmed = FServices.AskText(text);
  else
    text = QInputDialog::getText(this, GetMiscString(47), GetMiscString(48), QLineEdit::Normal, QString(), &confirmed);
  // An empty text is found in each name and would check every artist, so it counts as a cancel and
  // the checks stay.
  if (!confirmed || text.isEmpty())
    return;
  setArtistChecks([&](const TArtistNode &, const TArtistDBItem &Artist) {
    // With "ab", StartingWith checks "Abel" but not "Cabot"; without it both are checked.
    const bool match = StartingWith ? Artist.ArtistName.startsWith(text, Qt::CaseInsensitive)
                                    : Artist.ArtistName.contains(text, Qt::CaseInsensitive);
    return match ? Qt::Checked : Qt::Unchecked;
  });
}

// ---- Find and browse

void TArtistBrowserFrame::FindArtistActionExecute()
{
  QString text;
  bool fromStart = true, forward = true;
  const bool hasSelection = FTree->currentIndex().isValid();
  const bool confirmed = FServices.AskFind
                             ? FServices.AskFind(hasSelection, text, fromStart, forward)
                             : TAlbumFindForm::ExecuteArtistFind(this, hasSelection, text, fromStart, forward);
  // The beep means the search found nothing; a cancelled dialog stays silent.
  if (confirmed && !FindArtist(text, fromStart, forward))
    QApplication::beep();
}

bool TArtistBrowserFrame::FindArtist(const QString &Text, bool FromStart, bool Forward)
{
  // Every node in tree order, read or not: only artist nodes can match.
  std::vector<const TArtistNode *> order;
  // Visits a node before its children, which gives the order seen in a fully opened tree.
  std::function<void(const TArtistNode &)> walk = [&](const TArtistNode &Node) {
    order.push_back(&Node);
    for (const auto &child : Node.Children)
      walk(*child);
  };
  for (const auto &root : FModel->Roots())
    walk(*root);
  // Turning the list round lets one loop serve both directions; a backward search from the start
  // then begins at the last node.
  if (!Forward)
    std::reverse(order.begin(), order.end());
  size_t start = 0;
  if (!FromStart)
    if (const TArtistNode *current = FModel->Node(FTree->currentIndex()))
      start = size_t(std::find(order.begin(), order.end(), current) - order.begin()) + 1;
  for (size_t i = start; i < order.size(); ++i) {
    const TArtistNode *node = order[i];
    const TArtistDBItem *artist = node->Kind == TArtistNode::nkArtist ? ArtistView().Artist(node->Index) : nullptr;
    if (artist && artist->ArtistName.contains(Text, Qt::CaseInsensitive)) {
      const QModelIndex index = FModel->IndexOf(node);
      // FOwnFocus is not set, so this move is subject to FocusChangeAllowed like the user's own.
      FTree->setCurrentIndex(index);
      FTree->scrollTo(index, QAbstractItemView::PositionAtCenter);
      return true;
    }
  }
  return false;
}

void TArtistBrowserFrame::BrowseMultipleArtists()
{
  const QList<int> ids = CheckedArtistIds();
  // The user is asked only when the command was chosen directly; a browse caused by ticking or
  // focusing goes straight on.
  if (!FAutoBrowseRunning) {
    if (ids.isEmpty()) {
      Inform(QStringLiteral("No artists selected."));
      return;
    }
    const QString question =
        QStringLiteral(
            "Browsing multiple artists can take long time.\r%1 artists selected.\r\rWould you like to continue?")
            .arg(ids.size());
    const bool agreed = FServices.Confirm
                            ? FServices.Confirm(question)
                            : DSAMessageDlgEx(question, mtConfirmation, TMsgDlgButtons(mbYes | mbNo), 0, QString(),
                                              QStringLiteral("ArtistBrowser Multi Mode Operation"), mrYes) == mrYes;
    if (!agreed)
      return;
  }
  // Reached with no ids only when the question was skipped, for instance after the last check was
  // removed. It also keeps an empty IN list out of the SQL.
  if (ids.isEmpty()) {
    FireBrowserEvent(BrowserEvent::evDatabaseClosed);
    return;
  }
  QStringList list;
  for (const int id : ids)
    list << QString::number(id);
  // Ids are integers read from the artist list; the filter keeps its bound values.
  TSqlCondition condition(QStringLiteral("(tblArtist_x_Detail.artist_id IN (%1)) ").arg(list.join(QLatin1Char(','))));
  // For ids 4 and 9 the text is "(tblArtist_x_Detail.artist_id IN (4,9)) "; a filter joins it with
  // AND. The filter applies here whatever trackListFilter's setting says.
  const TSqlCondition filter = FFilter->GetFilterSQL();
  if (!filter.Text().isEmpty())
    condition = QStringLiteral("(tblArtist_x_Detail.artist_id IN (%1)) AND ").arg(list.join(QLatin1Char(','))) +
                filter + QStringLiteral(" ");
  FireBrowserEvent(BrowserEvent::evLoadArtist,
                   condition.Values().isEmpty() ? QVariant(condition.Text()) : QVariant::fromValue(condition));
}
