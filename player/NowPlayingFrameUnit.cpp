/*
 * Shows the play queue as a tree with a toolbar, and turns the user's commands into changes of the
 * queue. The queue belongs to the data module; the rows model reads from it, and FillRows brings
 * the rows back in step after a change. Moves go the other way: the rows are reordered first and
 * rewriteQueue then copies their order into the queue. Edits made here are announced with this
 * view's listener id, so that HandleEvent can skip its own announcements while still following
 * those of others. Column layout and the last current entry are stored when the frame is
 * destroyed.
 */
#include "player/NowPlayingFrameUnit.h"
#include "audiofile/PlayerGuardViewUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/text/L2TranslationUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/EventCodes.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "platform/MessageBoxService.h"
#include "player/NowPlayingAutoEnqueueUnit.h"
#include "player/NowPlayingEnqueueUnit.h"
#include "player/NowPlayingSelectionCommandsUnit.h"
#include "playlists/ActivePlaylistColumnManagerUnit.h"
#include "ui/dialogs/DSAMsgUnit.h"
#include "viewkit/NowPlayingListUnit.h"
#include "viewkit/PLSDataModuleUnit.h"
#include "ui/look/ResourceDataModuleUnit.h"
#include "ui/look/ThemeIconsUnit.h"
#include "ui/trees/VXADragVirtualStringTree.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

#include "player/NowPlayingFrameHelpers.h"

using namespace nowplayingframe;

// ============================================================================ frame

TNowPlayingFrame::TNowPlayingFrame(TPLSDataModule &Module, THooks Hooks)
    : FModule(Module), FQueue(Module.GetNowPlayingList()), FHooks(std::move(Hooks))
{
  setObjectName(QStringLiteral("NowPlayingFrame"));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  FTree = new TVXADragVirtualStringTree(this);
  FTree->setObjectName(QStringLiteral("VST"));
  // The model has to exist before the event filters are installed below, because eventFilter asks
  // it for the row count.
  FRows = new TNowPlayingRowsModel(FQueue, this);
  FDelegate = new TNowPlayingRowDelegate(*FRows, this);
  FTree->setModel(FRows);
  FTree->setItemDelegate(FDelegate);
  FTree->setRootIsDecorated(false);
  FTree->setUniformRowHeights(true);
  FTree->setAllColumnsShowFocus(true);
  FTree->setSelectionMode(QAbstractItemView::ExtendedSelection);
  FTree->setSelectionBehavior(QAbstractItemView::SelectRows);
  FTree->setContextMenuPolicy(Qt::ActionsContextMenu);
  FTree->header()->setFixedHeight(20);
  FTree->header()->setSectionsMovable(true);
  FEnqueue = std::make_unique<TNowPlayingEnqueue>(*this);
  FTree->SetAllowDragDrop(true);
  // Both are watched: focus arrives at the tree itself, while painting arrives at its viewport.
  FTree->installEventFilter(this);
  FTree->viewport()->installEventFilter(this);
  layout->addWidget(FTree);
  connect(FTree, &TVXADragVirtualStringTree::MoveItems, this, &TNowPlayingFrame::VSTMoveItems);
  connect(FTree, &QAbstractItemView::doubleClicked, this, &TNowPlayingFrame::PlayActionExecute);
  connect(FTree, &TVXADragVirtualStringTree::TreeDrop, this, [this] {
    FEnqueue->DropTrackListRows(FTree->DropIndex());
    ShowQueueStatus();
  });

  addAction(QStringLiteral("PlayAction"), QStringLiteral("Play"), QKeySequence(Qt::Key_Return),
            &TNowPlayingFrame::PlayActionExecute);
  addAction(QStringLiteral("RemoveSelectedAction"), QStringLiteral("Remove"), QKeySequence::Delete,
            &TNowPlayingFrame::RemoveSelectedActionExecute);
  addAction(QStringLiteral("ClearAction"), QStringLiteral("Clear"), QKeySequence(Qt::SHIFT | Qt::Key_Delete),
            &TNowPlayingFrame::ClearActionExecute);
  addAction(QStringLiteral("MoveUpAction"), QStringLiteral("Move Up"), QKeySequence(),
            &TNowPlayingFrame::MoveUpActionExecute);
  addAction(QStringLiteral("MoveDownAction"), QStringLiteral("Move Down"), QKeySequence(),
            &TNowPlayingFrame::MoveDownActionExecute);
  addAction(QStringLiteral("MoveNextAction"), QStringLiteral("Enqueue Next"), QKeySequence(),
            &TNowPlayingFrame::MoveNextActionExecute);
  addAction(QStringLiteral("RandomizeAction"), QStringLiteral("Randomize"), QKeySequence(),
            &TNowPlayingFrame::RandomizeActionExecute);
  addAction(QStringLiteral("RefreshAction"), QStringLiteral("Refresh"), QKeySequence(),
            &TNowPlayingFrame::RefreshActionExecute);
  // Ctrl+A is the window's Select All, which selects the queue's entries while the queue has the
  // focus: the same key here as well would leave Qt with two commands for it and run neither.
  addAction(QStringLiteral("SelectAllAction"), QStringLiteral("Select All"), QKeySequence(),
            &TNowPlayingFrame::SelectAllActionExecute);
  addAction(QStringLiteral("ClearSelectionAction"), QStringLiteral("Clear Selection"), QKeySequence(),
            &TNowPlayingFrame::ClearSelectionActionExecute);
  addAction(QStringLiteral("InvertSelectionAction"), QStringLiteral("Invert Selection"), QKeySequence(),
            &TNowPlayingFrame::InvertSelectionActionExecute);
  addAction(QStringLiteral("SelectUnavailableAction"), QStringLiteral("Select unavailable Files"), QKeySequence(),
            &TNowPlayingFrame::SelectUnavailableActionExecute);
  addAction(QStringLiteral("AddFilesAction"), QStringLiteral("Enqueue Files..."), QKeySequence(Qt::Key_L),
            [this] { FEnqueue->AddFilesActionExecute(); });
  addAction(QStringLiteral("AddDirectoryAction"), QStringLiteral("Enqueue Folders..."), QKeySequence(),
            [this] { FEnqueue->AddDirectoryActionExecute(); });
  addAction(QStringLiteral("AddDBFilesAction"), QStringLiteral("Enqueue files from Database..."), QKeySequence(),
            [this] { FEnqueue->AddDBFilesActionExecute(); });
  addAction(QStringLiteral("AddURLAction"), QStringLiteral("Enqueue URL..."), QKeySequence(Qt::CTRL | Qt::Key_L),
            [this] { FEnqueue->AddURLActionExecute(); })
      ->setToolTip(QStringLiteral("Enqueue a SHOUTCast or ICECast stream"));
  // This comes before UpdateSettings, which looks up SendToPlayerAction by name and uses it at
  // once.
  FCommands = std::make_unique<TNowPlayingSelectionCommands>(*this);
  createToolbar();
  // Limits the keys of the actions added so far to the tree. Otherwise plain keys such as Return,
  // Delete or L would also fire while another widget of the window has the focus.
  for (QAction *action : FTree->actions())
    action->setShortcutContext(Qt::WidgetShortcut);
  // After that: the program's commands keep their keys where they are.
  FCommands->AddProgramCommands();
  // Starts hidden and is shown by assignDockActions once there are docking commands to set apart.
  // It is added last so that those commands follow it in the context menu.
  FDockMenuSeparator = new QAction(this);
  FDockMenuSeparator->setSeparator(true);
  FDockMenuSeparator->setVisible(false);
  FTree->addAction(FDockMenuSeparator);
  // The header's own menu: the column chooser.
  auto *selectColumns = new QAction(QStringLiteral("Select Columns..."), this);
  selectColumns->setObjectName(QStringLiteral("SelectColumnsAction"));
  connect(selectColumns, &QAction::triggered, this, &TNowPlayingFrame::SelectColumnsActionExecute);
  FHeaderMenu = new QMenu(this);
  FHeaderMenu->setObjectName(QStringLiteral("HeaderSpTBXPopupMenu"));
  FHeaderMenu->addAction(selectColumns);
  FTree->header()->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(FTree->header(), &QWidget::customContextMenuRequested, this,
          [this](const QPoint &At) { FHeaderMenu->popup(FTree->header()->mapToGlobal(At)); });
  // Connected after setModel, since setting a model gives the view a new selection model and a
  // connection to the earlier one would hear nothing.
  connect(FTree->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TNowPlayingFrame::UpdateActionStates);

  FAutoEnqueue = std::make_unique<TNowPlayingAutoEnqueue>(*this);
  FEmptyCaption = L2TranslationEngine().GetCategoryString(kNowPlaying, 2);
  FEmptyLine = L2TranslationEngine().GetCategoryString(kNowPlaying, 3);
  // Needs the toolbar, the dock separator and the named actions, so it runs only after all of them
  // have been made.
  UpdateSettings();
  Rebuild();
  loadColumns();
}

// Saving the columns can throw, and an exception must not leave a destructor, hence the catch
// around it.
TNowPlayingFrame::~TNowPlayingFrame()
{
  try {
    saveColumns();
  } catch (const std::exception &) {
    // The column file could not be written: the next start takes the defaults.
  }
  // The module goes first when the program closes its collection before its windows.
  if (GetPLSDataModule() == &FModule) {
    TRegLumora settings;
    settings.SetNowPlayingLastFile(LastFileText());
  }
}

// Wraps a member function in a lambda bound to this frame and hands it to the overload below, so
// both kinds of command are set up in one place.
QAction *TNowPlayingFrame::addAction(const QString &Name, const QString &Text, const QKeySequence &Key,
                                     void (TNowPlayingFrame::*Slot)())
{
  return addAction(Name, Text, Key, [this, Slot] { (this->*Slot)(); });
}

// The frame becomes the action's parent, which lets FindAction find it by its object name. Adding
// it to the tree gives it its shortcut there and its place in the context menu, so the order of
// the calls in the constructor is the order of the menu.
QAction *TNowPlayingFrame::addAction(const QString &Name, const QString &Text, const QKeySequence &Key,
                                     const std::function<void()> &Run)
{
  auto *action = new QAction(Text, this);
  action->setObjectName(Name);
  if (!Key.isEmpty())
    action->setShortcut(Key);
  connect(action, &QAction::triggered, this, Run);
  FTree->addAction(action);
  return action;
}

namespace nowplayingtoolbar {

// One place on the toolbar: the object name of an action and the theme icon it gets if it has none
// of its own.
struct TToolbarItem
{
  const char *Action; // nullptr: a separator
  const char *Icon;
};
// The names must match those passed to addAction, because createToolbar uses the found action
// without testing it. Renaming an action therefore means changing this table too.
constexpr TToolbarItem kToolbarItems[] = {{"AddFilesAction", "list-add"},
                                          {"AddDirectoryAction", "folder-new"},
                                          {nullptr, nullptr},
                                          {"MoveUpAction", "go-up"},
                                          {"MoveDownAction", "go-down"},
                                          {"MoveNextAction", "go-jump"},
                                          {nullptr, nullptr},
                                          {"RemoveSelectedAction", "list-remove"},
                                          {"ClearAction", "edit-clear"},
                                          {"RandomizeAction", "media-playlist-shuffle"},
                                          {"RefreshAction", "view-refresh"}};

// Holds the object name for the toolbar button of a docking command and its fallback icon. The
// place in kDockItems has to agree with the places in FDockActions and in the wanted array of
// assignDockActions.
struct TDockItem
{
  const char *ToolbarItem;
  const char *Icon;
};
// In the order of the program's two docking commands: in the right side bar, below the track list.
constexpr TDockItem kDockItems[] = {{"BTDockRSBTBXItem", "go-last"}, {"BTDockMFTBXItem", "go-bottom"}};

} // namespace nowplayingtoolbar

// Runs after the actions exist, as it only collects them by name. The toolbar shares the very same
// QAction objects with the context menu, so enabling or hiding one shows in both.
void TNowPlayingFrame::createToolbar()
{
  using namespace nowplayingtoolbar;
  FToolbar = new QToolBar(this);
  FToolbar->setObjectName(QStringLiteral("TBXToolbar"));
  FToolbar->setIconSize(QSize(16, 16));
  FToolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
  for (const TToolbarItem &item : kToolbarItems) {
    if (!item.Action) {
      FToolbar->addSeparator();
      continue;
    }
    QAction *action = FindAction(QLatin1String(item.Action));
    // An icon the action already has is kept; the table only fills a gap.
    if (action->icon().isNull())
      action->setIcon(ThemeIcon(QLatin1String(item.Icon)));
    FToolbar->addAction(action);
  }
  // The name is how assignDockActions finds this separator again to show or hide it.
  FToolbar->addSeparator()->setObjectName(QStringLiteral("DockSeparator"));
  layout()->addWidget(FToolbar);
}

// Brings the program's two docking commands into the toolbar and the context menu. It runs on each
// settings update, so it compares first and leaves everything alone when the commands are the same
// as last time. The actions belong to the program and are only borrowed here.
void TNowPlayingFrame::assignDockActions()
{
  using namespace nowplayingtoolbar;
  TL2Global *global = L2Global();
  QAction *wanted[2] = {global ? qobject_cast<QAction *>(global->GetDockQueueInSidebarAction()) : nullptr,
                        global ? qobject_cast<QAction *>(global->GetDockQueueInMainViewAction()) : nullptr};
  if (FDockActions[0] == wanted[0] && FDockActions[1] == wanted[1])
    return;
  // A QPointer turns null when its action is destroyed, so only actions that still exist are taken
  // out.
  for (QPointer<QAction> &old : FDockActions)
    if (old) {
      FToolbar->removeAction(old);
      FTree->removeAction(old);
    }
  bool any = false;
  for (int i = 0; i < 2; ++i) {
    FDockActions[i] = wanted[i];
    QAction *action = wanted[i];
    if (!action)
      continue;
    any = true;
    if (action->icon().isNull())
      action->setIcon(ThemeIcon(QLatin1String(kDockItems[i].Icon)));
    FToolbar->addAction(action);
    // The toolbar makes the button itself when the action is added, so it can be named only
    // afterwards.
    if (QWidget *button = FToolbar->widgetForAction(action))
      button->setObjectName(QLatin1String(kDockItems[i].ToolbarItem));
    FTree->addAction(action);
  }
  FToolbar->findChild<QAction *>(QStringLiteral("DockSeparator"))->setVisible(any);
  FDockMenuSeparator->setVisible(any);
}

// Gives null for a name no child action carries. Callers here pass names set up by the constructor
// and use the result directly.
QAction *TNowPlayingFrame::FindAction(const QString &Name) const { return findChild<QAction *>(Name); }

int TNowPlayingFrame::EntryCount() const { return FRows->rowCount(); }

// A Notify hook takes the place of the event managers altogether: when it is set, nothing goes to
// either of them. Without it, Application chooses between the application's and the browser's
// manager.
void TNowPlayingFrame::notify(bool Application, LumoraEvent::TEventCode Code, const QVariant &Value,
                              TLumoraEventObject *Sender)
{
  if (FHooks.Notify) {
    FHooks.Notify(Application, Code, Value, Sender);
    return;
  }
  if (Application)
    NotifyLumoraEvent<TLumoraApplicationEventManager>(Code, Value, Sender);
  else
    NotifyLumoraEvent<TLumoraBrowserEventManager>(Code, Value, Sender);
}

void TNowPlayingFrame::inform(const QString &Text)
{
  if (FHooks.Inform)
    FHooks.Inform(Text);
  else
    MessageDlg(Text, mtInformation, mbOK);
}

// Reads the columns from the file and applies them to model, header and delegate. It runs at the
// start and again after the column dialog has been accepted.
void TNowPlayingFrame::loadColumns()
{
  TActivePlaylistColumnManager columns;
  std::vector<TAPColumn> list;
  try {
    columns.LoadOrCreate(columnFile(), nullptr);
    for (int i = 0; i < columns.GetCount(); ++i)
      list.push_back(columns.GetColumn(i));
  } catch (const std::exception &Error) {
    // No column file can be written there: the default columns for this run.
    LogMessage(QString::fromUtf8(Error.what()), llWarning);
    // Replaces the whole list, so columns read before the failure do not mix with the defaults.
    list = defaultColumns();
  }
  // The header takes its sections from the model, so the columns must be set before widths and
  // visibility are applied.
  FRows->SetColumns(list);
  QHeaderView *header = FTree->header();
  int last = 0;
  for (int c = 0; c < FRows->columnCount(); ++c) {
    const TAPColumn &column = FRows->Column(c);
    header->resizeSection(c, column.Width);
    FTree->setColumnHidden(c, !column.Visible);
    // The rating column keeps its width; the others can be resized by the user.
    header->setSectionResizeMode(c, column.Id == apcRating ? QHeaderView::Fixed : QHeaderView::Interactive);
    if (column.Visible)
      last = c;
  }
  // Stays 0 when no column is visible.
  FDelegate->SetLastVisibleColumn(last);
  FTree->ApplyHeaderStyle();
}

// Writes the columns in the order they are seen, not in the model's order. If Title was dragged in
// front of Artist, visual place 0 leads to model column 1 and Title is written first, so the next
// load yields that order.
void TNowPlayingFrame::saveColumns() const
{
  TActivePlaylistColumnManager columns;
  const QHeaderView *header = FTree->header();
  for (int v = 0; v < header->count(); ++v) {
    const int c = header->logicalIndex(v);
    const TAPColumn &column = FRows->Column(c);
    // The number column is left out of the file.
    if (column.Id == apcNumber)
      continue;
    // Qt reports a size of 0 for a hidden section. The width from the model is written then, so a
    // hidden Filename column loaded with 102 is saved with 102 and not with 0.
    columns.AddColumn(column.Name, header->sectionSize(c) > 0 ? header->sectionSize(c) : column.Width, column.Id,
                      !FTree->isColumnHidden(c));
  }
  columns.SaveToFile(columnFile());
}

// ---- rows

void TNowPlayingFrame::FillRows(int Count)
{
  FRows->Fill(Count);
  ShowQueueStatus();
  // The player strip leads its title with the playing entry's place ("2/11."): whatever added,
  // removed or moved entries, the strip hears of it with the rows.
  const std::pair<int, int> place{FQueue.GetCurrentIndex(), FQueue.GetCount()};
  // Removing an entry behind the current one turns the pair (1, 11) into (1, 10), which is told; a
  // refill that changes neither number is not. The new pair is stored before the event goes out,
  // so a listener that causes another refill does not set off the same event again.
  if (place != FToldPlace) {
    FToldPlace = place;
    notify(true, ApplicationEvent::evQueueRearranged, -1);
  }
}

// Refills the rows from the queue and then updates the move actions, whose state depends on both
// the row count and the selection.
void TNowPlayingFrame::Rebuild()
{
  FillRows(FQueue.GetCount());
  UpdateActionStates();
}

QList<int> TNowPlayingFrame::selectedRows() const { return SelectedRows(FTree->selectionModel()); }

// Selects by entry id, since row numbers do not outlast a refill or a reorder. Ids that are no
// longer in the rows are passed over, and an empty list clears the selection.
void TNowPlayingFrame::selectRows(const QStringList &EntryIds)
{
  const std::set<QString> ids(EntryIds.begin(), EntryIds.end());
  // All rows are gathered into one selection and applied in a single call, which saves a
  // selectionChanged signal, and with it an UpdateActionStates, for every row.
  QItemSelection selection;
  for (int row = 0; row < FRows->rowCount(); ++row)
    if (ids.count(FRows->Row(row).EntryId))
      selection.select(FRows->index(row, 0), FRows->index(row, FRows->columnCount() - 1));
  FTree->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Takes the first and last selected rows as the ends of the selection. With five rows and rows 0
// and 2 selected, Move Up is disabled because row 0 is at the top, while Move Down stays enabled
// because 2 is less than 4.
void TNowPlayingFrame::UpdateActionStates()
{
  const QList<int> rows = selectedRows();
  FindAction(QStringLiteral("MoveUpAction"))->setEnabled(!rows.isEmpty() && rows.first() > 0);
  FindAction(QStringLiteral("MoveDownAction"))->setEnabled(!rows.isEmpty() && rows.last() < FRows->rowCount() - 1);
  FTree->viewport()->update();
}

QString TNowPlayingFrame::QueueStatusText() const
{
  QString entries = L2TranslationEngine().GetCategoryString(kNowPlaying, 1);
  // The translated text carries a printf-style mark, which QString::arg does not know, so the
  // count is put in by hand.
  entries.replace(QLatin1String("%d"), QString::number(FQueue.GetCount()));
  return QStringLiteral("%1 (%2, %3)").arg(GetMiscString(147), entries, FQueue.GetTotalLengthText());
}

// The caption is left alone until the main form has been activated, and also when no hook takes
// it.
void TNowPlayingFrame::ShowQueueStatus()
{
  const TLumoraSession *session = TLumoraSession::GetSession();
  if (FHooks.SetCaption && session && session->MainFormActivated())
    FHooks.SetCaption(QueueStatusText());
}

// Does nothing unless the session asks for the active track to be centred, so callers need not
// check the setting. A negative row means there is no current row to show.
void TNowPlayingFrame::ScrollToCurrent()
{
  const TLumoraSession *session = TLumoraSession::GetSession();
  if (!session || !session->CenterActiveTrack())
    return;
  const int row = FRows->CurrentRow();
  if (row >= 0)
    FTree->scrollTo(FRows->index(row, 0), QAbstractItemView::PositionAtCenter);
}

// ---- events and settings

void TNowPlayingFrame::HandleEvent(quint8 Code, const QVariant &Value, TLumoraEventObject *Sender)
{
  Q_UNUSED(Sender);
  switch (Code) {
  case ApplicationEvent::evSettingsChanged: UpdateSettings(); break;
  case BrowserEvent::evQueueEditedByView:
    // This view sent the event itself and its rows are already in step, so a refill would be
    // wasted. The same event from another sender falls through and is treated as a changed queue.
    if (Value.toString() == GetListenerID())
      break;
    [[fallthrough]];
  case BrowserEvent::evQueueChanged: {
    // Filling the rows can move the view, so the scroll position is read before and put back
    // after.
    const int y = FTree->verticalScrollBar()->value();
    FillRows(FQueue.GetCount());
    FTree->verticalScrollBar()->setValue(y);
    UpdateActionStates();
    break;
  }
  case BrowserEvent::evQueuePlaying:
    Rebuild();
    ScrollToCurrent();
    break;
  case BrowserEvent::evRefresh: {
    // The collection changed (tags, names, places of files): the entries show it and play it.
    const int y = FTree->verticalScrollBar()->value();
    // The entries are brought up to date first, so that the rows are filled from the new values.
    FModule.RefreshQueueFromDatabase();
    FillRows(FQueue.GetCount());
    FTree->verticalScrollBar()->setValue(y);
    UpdateActionStates();
    break;
  }
  case BrowserEvent::evPlaylistPlaying: FTree->viewport()->update(); break;
  // Holds back repainting while ratings are being written. It must be matched by evAfterRating,
  // which turns updates on again; without that the tree would stay frozen.
  case BrowserEvent::evBeforeRating: FTree->setUpdatesEnabled(false); break;
  case BrowserEvent::evQueueSelectionToPlaylist: // the selected rows go to this playlist
    // The playlist is named by the event's value. With nothing selected, the module is not called.
    if (const QStringList files = GetSelectedFileNames(); !files.isEmpty())
      FModule.AddFilesToPlaylist(Value.toInt(), files);
    break;
  case BrowserEvent::evSeveralRated: { // these files got the session's last rating
    const TLumoraSession *session = TLumoraSession::GetSession();
    // The value is a list of file names, one to a line with CR LF between them; empty parts are
    // dropped.
    const QStringList files = Value.toString().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // Without a session there is no last rating to apply, so the loop ends before its first row. A
    // file that is queued several times gets the rating in each of its rows.
    for (int row = 0; session && row < FRows->rowCount(); ++row)
      if (TPLSEntryItem *entry = FRows->Entry(row); entry && files.contains(entry->FileName))
        entry->SetRating(quint8(session->LastRating() & 0xFF));
    FTree->viewport()->update();
    break;
  }
  case BrowserEvent::evAfterRating: FTree->setUpdatesEnabled(true); break;
  default: break;
  }
}

// Applies the settings to the frame, first from the constructor and then on every
// evSettingsChanged, so whatever it does must bear being repeated.
void TNowPlayingFrame::UpdateSettings()
{
  // Only the built-in player plays streams.
  if (TL2Global *global = L2Global())
    FindAction(QStringLiteral("AddURLAction"))->setVisible(global->IsInternalPlayer());
  // Only a player that keeps lists of its own takes the selection.
  FindAction(QStringLiteral("SendToPlayerAction"))->setVisible(FHooks.PlayerTakesLists && FHooks.PlayerTakesLists());
  const TLumoraSession *session = TLumoraSession::GetSession();
  // The last file is restored once only, at the first call that finds the main form activated. The
  // flag keeps later settings changes from putting the current entry back to the stored one.
  if (!FLastFileRestored && session && session->MainFormActivated()) {
    FLastFileRestored = true;
    TRegLumora settings;
    RestoreLastFile(settings.GetNowPlayingLastFile());
  }
  FToolbar->setVisible(TRegLumora().GetShowToolbars());
  assignDockActions();
}

// Draws the caption in bold with the explaining line below it, both centred and wrapped. It paints
// on the viewport, which Qt allows only during that widget's paint event, so eventFilter is the
// place to call it from.
void TNowPlayingFrame::paintEmptyQueue()
{
  QPainter painter(FTree->viewport());
  const QRect area = FTree->viewport()->rect().adjusted(20, 20, -20, -20);
  QFont bold = painter.font();
  bold.setBold(true);
  painter.setFont(bold);
  painter.setPen(palette().color(QPalette::Text));
  // The caption is measured with the same flags it is drawn with, so wrapped lines count. If it
  // comes out 32 pixels high, the second text starts 38 pixels below the top of the area.
  const QRect caption = painter.boundingRect(area, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, FEmptyCaption);
  painter.drawText(area, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, FEmptyCaption);
  painter.setFont(font());
  painter.drawText(area.adjusted(0, caption.height() + 6, 0, 0), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                   FEmptyLine);
}

bool TNowPlayingFrame::eventFilter(QObject *Watched, QEvent *Event)
{
  // Returning true ends the event here, so the tree does not paint over the text. As soon as there
  // is a row, painting is the tree's own again.
  if (Watched == FTree->viewport() && Event->type() == QEvent::Paint && FRows->rowCount() == 0) {
    paintEmptyQueue();
    return true;
  }
  // The session is told which file list has the focus; the event itself then goes on as usual.
  if (Watched == FTree && Event->type() == QEvent::FocusIn)
    if (TLumoraSession *session = TLumoraSession::GetSession())
      session->SetActiveFileListName(objectName());
  return TLumoraAbstractBrowserSubViewFrame::eventFilter(Watched, Event);
}

void TNowPlayingFrame::SelectColumnsActionExecute()
{
  // The dialog edits the column file: it starts from the widths and order shown now.
  saveColumns();
  // The file is read again only when the dialog was accepted; otherwise the shown columns stay as
  // they are.
  if (TSelectAPColumnsForm::Execute(columnFile(), this))
    loadColumns();
}

// The same file may stand in the queue more than once, so the loop does not stop at the first
// match. Case is ignored when names are compared.
void TNowPlayingFrame::RefreshFileEntries(const QString &FileName)
{
  for (int row = 0; row < FRows->rowCount(); ++row)
    if (TPLSEntryItem *entry = FRows->Entry(row); entry && entry->FileName.compare(FileName, Qt::CaseInsensitive) == 0)
      entry->Refresh(true);
  FTree->viewport()->update();
}

// ---- last file

QString TNowPlayingFrame::LastFileText() const
{
  // The form is index, bar, file name, for example 3|song.mp3. Without a current entry the text is
  // empty, which RestoreLastFile ignores because it has no bar.
  const TPLSEntryItem *current = FQueue.GetCurrentEntry();
  return current ? QStringLiteral("%1|%2").arg(FQueue.GetCurrentIndex()).arg(current->FileName) : QString();
}

// Marks the stored entry as current and centres it, but does not start playing it.
void TNowPlayingFrame::RestoreLastFile(const QString &Text)
{
  const QString text = Text.trimmed();
  // Only the first bar divides the text, so a file name that contains bars itself stays whole.
  const int bar = text.indexOf(QLatin1Char('|'));
  if (bar < 0)
    return;
  bool ok = false;
  const int index = text.left(bar).toInt(&ok);
  const QString file = text.mid(bar + 1);
  // Text such as x|song.mp3 fails the conversion and -1|song.mp3 fails the range test; both leave
  // the queue as it is.
  if (!ok || index < 0)
    return;
  for (int row = 0; row < FRows->rowCount(); ++row) {
    const TPLSEntryItem *entry = FRows->Entry(row);
    // Index and file name must both agree. If the queue has changed so that another file stands at
    // that index, nothing is restored, even when the file is found elsewhere.
    if (FRows->Row(row).Index == index && entry && entry->FileName == file) {
      FTree->scrollTo(FRows->index(row, 0), QAbstractItemView::PositionAtCenter);
      FQueue.SetCurrentIndex(index);
      FTree->viewport()->update();
      return;
    }
  }
}

// Names are given in the order selectedRows returns the rows, with one name per row, so a file
// selected twice is listed twice.
QStringList TNowPlayingFrame::GetSelectedFileNames() const
{
  QStringList files;
  for (int row : selectedRows())
    if (const TPLSEntryItem *entry = FRows->Entry(row))
      files << entry->FileName;
  return files;
}

// Goes by the focused row, which need not be selected. The result is empty when no row has the
// focus or the row has no entry.
QString TNowPlayingFrame::GetFocusedFileName() const
{
  const QModelIndex focused = FTree->currentIndex();
  const TPLSEntryItem *entry = focused.isValid() ? FRows->Entry(focused.row()) : nullptr;
  return entry ? entry->FileName : QString();
}

// ---- the commands

void TNowPlayingFrame::PlayActionExecute()
{
  if (FHooks.PlayAllowed && !FHooks.PlayAllowed())
    return;
  // The command works on the focused row, not on the selection, so with several rows selected just
  // one is played.
  const QModelIndex focused = FTree->currentIndex();
  TPLSEntryItem *entry = focused.isValid() ? FRows->Entry(focused.row()) : nullptr;
  if (!entry)
    return;
  if (!TNowPlayingList::IsStreamAddress(entry->FileName) && !QueueFileExists(entry->FileName)) {
    // The file went since the entry was made: the user is told which, not left with silence.
    entry->Available = false;
    // Taking the index to -1 leaves no entry current, so the missing file is not shown as the
    // playing one.
    FQueue.SetCurrentIndex(-1);
    FTree->viewport()->update();
    const QString text = MissingQueueFileText(entry->FileName);
    if (FHooks.ShowMessage)
      FHooks.ShowMessage(text);
    else
      MessageDlg(text, mtWarning, mbOK);
    return;
  }
  if (!TNowPlayingList::IsStreamAddress(entry->FileName)) {
    // The player is asked only after the file was found to exist, so a missing file gets its own
    // message and not the one about formats.
    const TPlayerGuardView *player = GetCurrentPlayer();
    if (!player || !player->CanPlay(entry->FileName)) {
      if (FHooks.ShowMessage)
        FHooks.ShowMessage(kUnsupportedFormat);
      else
        DSAMessageDlg(kUnsupportedFormat, mtInformation, mbOK, 0, mrOk);
      return;
    }
  }
  entry->Available = TNowPlayingList::IsStreamAddress(entry->FileName) || QueueFileExists(entry->FileName);
  if (entry->Available) {
    // The steps depend on their order: the entry becomes current, the module plays the current
    // entry, and the event then lets views rebuild and scroll to it.
    FQueue.SetCurrentIndex(FQueue.IndexOfEntryId(entry->EntryId));
    FModule.PlayCurrentEntry(false);
    notify(false, BrowserEvent::evQueuePlaying, 0);
  } else {
    FQueue.SetCurrentIndex(-1);
  }
  FTree->viewport()->update();
}

void TNowPlayingFrame::PlayItemAt(int Index)
{
  if (Index < 0 || Index >= FRows->rowCount())
    return;
  FTree->setCurrentIndex(FRows->index(Index, 0));
  PlayActionExecute();
}

// Runs after the tree has moved rows by dragging. The rows already stand in their new order, so
// only the queue has to be rewritten to match.
void TNowPlayingFrame::VSTMoveItems()
{
  QStringList ids;
  for (int row : selectedRows())
    ids << FRows->Row(row).EntryId;
  rewriteQueue(ids);
}

void TNowPlayingFrame::rewriteQueue(const QStringList &SelectedIds)
{
  const int x = FTree->horizontalScrollBar()->value(), y = FTree->verticalScrollBar()->value();
  std::unique_ptr<TPLSEntryItem> current;
  // The current entry is kept as a copy, because Clear empties the queue it lives in. The copy is
  // then what tells the refilled queue which entry was current.
  if (const TPLSEntryItem *entry = FQueue.GetCurrentEntry())
    current = std::make_unique<TPLSEntryItem>(*entry);
  std::vector<std::unique_ptr<TPLSEntryItem>> copies;
  copies.reserve(size_t(FRows->rowCount()));
  for (int row = 0; row < FRows->rowCount(); ++row)
    if (const TPLSEntryItem *entry = FRows->Entry(row))
      copies.push_back(std::make_unique<TPLSEntryItem>(*entry));
  FQueue.Clear();
  // Each copy is moved into the queue, which takes over its ownership; the vector is left with
  // empty pointers.
  for (auto &copy : copies)
    FQueue.AddEntryObject(std::move(copy));
  FQueue.SetCurrentEntry(current.get());
  FillRows(FQueue.GetCount());
  // The selection can be set only after FillRows, once the rows exist again. The scroll positions
  // follow, so that neither step shifts them.
  selectRows(SelectedIds);
  FTree->horizontalScrollBar()->setValue(x);
  FTree->verticalScrollBar()->setValue(y);
  UpdateActionStates();
}

void TNowPlayingFrame::reorderRows(const std::vector<int> &Order, const QList<int> &Selected)
{
  QStringList ids;
  for (int row : Selected)
    ids << FRows->Row(row).EntryId;
  // Changes the order in the model alone; the queue learns of it through rewriteQueue.
  FRows->Reorder(Order);
  rewriteQueue(ids);
}

void TNowPlayingFrame::MoveUpActionExecute() { moveSelectionBy(-1); }

void TNowPlayingFrame::MoveDownActionExecute() { moveSelectionBy(1); }

// Each selected row changes places with its neighbour (a block of selected rows moves as one), in
// one reorder of the rows: a move of many rows costs one pass, not one model move per row.
void TNowPlayingFrame::moveSelectionBy(int Step)
{
  const QList<int> selected = selectedRows();
  if (selected.isEmpty())
    return;
  std::vector<int> order(size_t(FRows->rowCount()));
  for (size_t i = 0; i < order.size(); ++i)
    order[i] = int(i);
  // A neighbour beyond either end is ignored, so a row at the edge is not swapped out of the list.
  const auto swapWith = [&order](int Row, int Other) {
    if (Other >= 0 && Other < int(order.size()))
      std::swap(order[size_t(Row)], order[size_t(Other)]);
  };
  if (Step < 0)
    for (int row : selected)
      swapWith(row, row - 1);
  else
    for (auto it = selected.crbegin(); it != selected.crend(); ++it)
      swapWith(*it, *it + 1);
  reorderRows(order, selected);
  notify(false, BrowserEvent::evQueueEditedByView, GetListenerID());
}

void TNowPlayingFrame::MoveNextActionExecute()
{
  const int current = FRows->CurrentRow();
  const QList<int> selected = selectedRows();
  if (current < 0 || selected.isEmpty())
    return;
  // The selected rows in their order, right behind the current row (which stays where it is
  // when it is selected itself).
  const std::set<int> chosen(selected.begin(), selected.end());
  // The list must name every row exactly once, since rewriteQueue builds the new queue from the
  // reordered rows. Selected rows are therefore skipped where they stood and added behind the
  // current one. With rows 0 to 4, row 1 current and rows 1 and 3 selected, the result is 0, 1, 3,
  // 2, 4.
  std::vector<int> order;
  for (int row = 0; row < FRows->rowCount(); ++row) {
    if (chosen.count(row) && row != current)
      continue;
    order.push_back(row);
    if (row == current)
      for (int s : selected)
        if (s != current)
          order.push_back(s);
  }
  reorderRows(order, selected);
  ScrollToCurrent();
  notify(false, BrowserEvent::evQueueEditedByView, GetListenerID());
}

void TNowPlayingFrame::RemoveSelectedActionExecute()
{
  const int y = FTree->verticalScrollBar()->value();
  std::unique_ptr<TPLSEntryItem> current;
  if (const TPLSEntryItem *entry = FQueue.GetCurrentEntry())
    current = std::make_unique<TPLSEntryItem>(*entry);
  // All ids are collected before the first deletion, because each deletion may shift the places of
  // the entries behind it.
  QStringList ids;
  for (int row : selectedRows())
    ids << FRows->Row(row).EntryId;
  if (ids.isEmpty())
    return;
  for (const QString &id : ids)
    FQueue.DeleteEntry(id);
  FQueue.SetCurrentEntry(current.get());
  Rebuild();
  // The event carries this view's id, as Rebuild has already brought the rows up to date.
  notify(false, BrowserEvent::evQueueEditedByView, GetListenerID());
  FTree->verticalScrollBar()->setValue(y);
}

void TNowPlayingFrame::ClearActionExecute()
{
  FRows->Fill(0);
  FModule.ClearNowPlaying();
  UpdateActionStates();
  ShowQueueStatus();
  notify(false, BrowserEvent::evQueueEditedByView, GetListenerID());
}

void TNowPlayingFrame::RandomizeActionExecute()
{
  // Here the queue changes first and the rows follow, unlike the move commands, which start from
  // the rows.
  FQueue.Shuffle();
  FillRows(FQueue.GetCount());
  UpdateActionStates();
  notify(true, ApplicationEvent::evQueueRearranged, -1);
}

void TNowPlayingFrame::RefreshActionExecute()
{
  FQueue.RefreshEntries(false);
  // The rows are filled again so that they show what the refreshed entries now hold.
  Rebuild();
}

void TNowPlayingFrame::SelectAllActionExecute() { FTree->selectAll(); }

void TNowPlayingFrame::ClearSelectionActionExecute() { FTree->UnselectAll(); }

void TNowPlayingFrame::InvertSelectionActionExecute() { FTree->InvertSelection(); }

// Replaces the current selection with the entries marked unavailable. If there are none, the
// selection ends up empty.
void TNowPlayingFrame::SelectUnavailableActionExecute()
{
  QStringList ids;
  for (int row = 0; row < FRows->rowCount(); ++row)
    if (const TPLSEntryItem *entry = FRows->Entry(row); entry && !entry->Available)
      ids << entry->EntryId;
  selectRows(ids);
}
