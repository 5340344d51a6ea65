#include "player/NowPlayingFrameUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/text/L2TranslationUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/EventCodes.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "playlists/ActivePlaylistColumnManagerUnit.h"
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

// ============================================================================ drops of own rows

class TNowPlayingDropServices : public TQueueDropServices
{
public:
  explicit TNowPlayingDropServices(TNowPlayingFrame &Frame) : FFrame(Frame) {}
  TDragKind ActiveDragKind() const override
  {
    const TLumoraSession *session = TLumoraSession::GetSession();
    if (session && session->DraggingAlbum() && session->DraggedAlbumId() >= 0)
      return dkAlbum;
    // The queue's own rows being reordered are no track-list drag.
    return session && session->InternalDragActive() && !FFrame.Tree()->Reordering() && FFrame.AcceptsTrackListDrop()
               ? dkTrackList
               : dkNone;
  }
  int EnqueueContainerItems(int Index, bool SelectedOnly) override
  {
    Q_UNUSED(SelectedOnly);
    return FFrame.DropTrackListRows(Index < 0 ? -1 : Index - 1);
  }
  void EnqueueDraggedAlbum(int Index) override
  {
    if (const TLumoraSession *session = TLumoraSession::GetSession())
      FFrame.DropDraggedAlbum(session->DraggedAlbumId(), Index);
  }

private:
  TNowPlayingFrame &FFrame;
};

// ============================================================================ frame

TNowPlayingFrame::TNowPlayingFrame(TPLSDataModule &Module, THooks Hooks)
    : FModule(Module), FQueue(Module.GetNowPlayingList()), FHooks(std::move(Hooks))
{
  setObjectName(QStringLiteral("NowPlayingFrame"));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  FTree = new TVXADragVirtualStringTree(this);
  FTree->setObjectName(QStringLiteral("VST"));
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
  FTree->SetDropListener(this);
  FDropServices = std::make_unique<TNowPlayingDropServices>(*this);
  FTree->SetServices(FDropServices.get());
  FTree->SetAllowDragDrop(true);
  FTree->installEventFilter(this);
  FTree->viewport()->installEventFilter(this);
  layout->addWidget(FTree);
  connect(FTree, &TVXADragVirtualStringTree::MoveItems, this, &TNowPlayingFrame::VSTMoveItems);
  connect(FTree, &QAbstractItemView::doubleClicked, this, &TNowPlayingFrame::PlayActionExecute);
  connect(FTree, &TVXADragVirtualStringTree::TreeDrop, this, [this] {
    DropTrackListRows(FTree->DropIndex());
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
            &TNowPlayingFrame::AddFilesActionExecute);
  addAction(QStringLiteral("AddDirectoryAction"), QStringLiteral("Enqueue Folders..."), QKeySequence(),
            &TNowPlayingFrame::AddDirectoryActionExecute);
  addAction(QStringLiteral("AddDBFilesAction"), QStringLiteral("Enqueue files from Database..."), QKeySequence(),
            &TNowPlayingFrame::AddDBFilesActionExecute);
  addAction(QStringLiteral("AddURLAction"), QStringLiteral("Enqueue URL..."), QKeySequence(Qt::CTRL | Qt::Key_L),
            &TNowPlayingFrame::AddURLActionExecute)
      ->setToolTip(QStringLiteral("Enqueue a SHOUTCast or ICECast stream"));
  createCommands();
  createToolbar();
  for (QAction *action : FTree->actions())
    action->setShortcutContext(Qt::WidgetShortcut);
  // After that: the program's commands keep their keys where they are.
  addProgramCommands();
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
  connect(FTree->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TNowPlayingFrame::UpdateActionStates);

  FEmptyCaption = L2TranslationEngine().GetCategoryString(kNowPlaying, 2);
  FEmptyLine = L2TranslationEngine().GetCategoryString(kNowPlaying, 3);
  UpdateSettings();
  Rebuild();
  loadColumns();
}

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

QAction *TNowPlayingFrame::addAction(const QString &Name, const QString &Text, const QKeySequence &Key,
                                     void (TNowPlayingFrame::*Slot)())
{
  auto *action = new QAction(Text, this);
  action->setObjectName(Name);
  if (!Key.isEmpty())
    action->setShortcut(Key);
  connect(action, &QAction::triggered, this, Slot);
  FTree->addAction(action);
  return action;
}

namespace nowplayingtoolbar {

struct TToolbarItem
{
  const char *Action; // nullptr: a separator
  const char *Icon;
};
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

struct TDockItem
{
  const char *ToolbarItem;
  const char *Icon;
};
// In the order of the program's two docking commands: in the right side bar, below the track list.
constexpr TDockItem kDockItems[] = {{"BTDockRSBTBXItem", "go-last"}, {"BTDockMFTBXItem", "go-bottom"}};

} // namespace nowplayingtoolbar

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
    if (action->icon().isNull())
      action->setIcon(ThemeIcon(QLatin1String(item.Icon)));
    FToolbar->addAction(action);
  }
  FToolbar->addSeparator()->setObjectName(QStringLiteral("DockSeparator"));
  layout()->addWidget(FToolbar);
}

void TNowPlayingFrame::assignDockActions()
{
  using namespace nowplayingtoolbar;
  TL2Global *global = L2Global();
  QAction *wanted[2] = {global ? qobject_cast<QAction *>(global->GetDockQueueInSidebarAction()) : nullptr,
                        global ? qobject_cast<QAction *>(global->GetDockQueueInMainViewAction()) : nullptr};
  if (FDockActions[0] == wanted[0] && FDockActions[1] == wanted[1])
    return;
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
    if (QWidget *button = FToolbar->widgetForAction(action))
      button->setObjectName(QLatin1String(kDockItems[i].ToolbarItem));
    FTree->addAction(action);
  }
  FToolbar->findChild<QAction *>(QStringLiteral("DockSeparator"))->setVisible(any);
  FDockMenuSeparator->setVisible(any);
}

QAction *TNowPlayingFrame::FindAction(const QString &Name) const { return findChild<QAction *>(Name); }

int TNowPlayingFrame::EntryCount() const { return FRows->rowCount(); }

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
    list = defaultColumns();
  }
  FRows->SetColumns(list);
  QHeaderView *header = FTree->header();
  int last = 0;
  for (int c = 0; c < FRows->columnCount(); ++c) {
    const TAPColumn &column = FRows->Column(c);
    header->resizeSection(c, column.Width);
    FTree->setColumnHidden(c, !column.Visible);
    header->setSectionResizeMode(c, column.Id == apcRating ? QHeaderView::Fixed : QHeaderView::Interactive);
    if (column.Visible)
      last = c;
  }
  FDelegate->SetLastVisibleColumn(last);
  FTree->ApplyHeaderStyle();
}

void TNowPlayingFrame::saveColumns() const
{
  TActivePlaylistColumnManager columns;
  const QHeaderView *header = FTree->header();
  for (int v = 0; v < header->count(); ++v) {
    const int c = header->logicalIndex(v);
    const TAPColumn &column = FRows->Column(c);
    if (column.Id == apcNumber)
      continue;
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
  if (place != FToldPlace) {
    FToldPlace = place;
    notify(true, ApplicationEvent::evQueueRearranged, -1);
  }
}

void TNowPlayingFrame::Rebuild()
{
  FillRows(FQueue.GetCount());
  UpdateActionStates();
}

QList<int> TNowPlayingFrame::selectedRows() const { return SelectedRows(FTree->selectionModel()); }

void TNowPlayingFrame::selectRows(const QStringList &EntryIds)
{
  const std::set<QString> ids(EntryIds.begin(), EntryIds.end());
  QItemSelection selection;
  for (int row = 0; row < FRows->rowCount(); ++row)
    if (ids.count(FRows->Row(row).EntryId))
      selection.select(FRows->index(row, 0), FRows->index(row, FRows->columnCount() - 1));
  FTree->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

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
  entries.replace(QLatin1String("%d"), QString::number(FQueue.GetCount()));
  return QStringLiteral("%1 (%2, %3)").arg(GetMiscString(147), entries, FQueue.GetTotalLengthText());
}

void TNowPlayingFrame::ShowQueueStatus()
{
  const TLumoraSession *session = TLumoraSession::GetSession();
  if (FHooks.SetCaption && session && session->MainFormActivated())
    FHooks.SetCaption(QueueStatusText());
}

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
    if (Value.toString() == GetListenerID())
      break;
    [[fallthrough]];
  case BrowserEvent::evQueueChanged: {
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
    FModule.RefreshQueueFromDatabase();
    FillRows(FQueue.GetCount());
    FTree->verticalScrollBar()->setValue(y);
    UpdateActionStates();
    break;
  }
  case BrowserEvent::evPlaylistPlaying: FTree->viewport()->update(); break;
  case BrowserEvent::evBeforeRating: FTree->setUpdatesEnabled(false); break;
  case BrowserEvent::evQueueSelectionToPlaylist: // the selected rows go to this playlist
    if (const QStringList files = GetSelectedFileNames(); !files.isEmpty())
      FModule.AddFilesToPlaylist(Value.toInt(), files);
    break;
  case BrowserEvent::evSeveralRated: { // these files got the session's last rating
    const TLumoraSession *session = TLumoraSession::GetSession();
    const QStringList files = Value.toString().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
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

void TNowPlayingFrame::UpdateSettings()
{
  // Only the built-in player plays streams.
  if (TL2Global *global = L2Global())
    FindAction(QStringLiteral("AddURLAction"))->setVisible(global->IsInternalPlayer());
  // Only a player that keeps lists of its own takes the selection.
  FindAction(QStringLiteral("SendToPlayerAction"))->setVisible(FHooks.PlayerTakesLists && FHooks.PlayerTakesLists());
  const TLumoraSession *session = TLumoraSession::GetSession();
  if (!FLastFileRestored && session && session->MainFormActivated()) {
    FLastFileRestored = true;
    TRegLumora settings;
    RestoreLastFile(settings.GetNowPlayingLastFile());
  }
  FToolbar->setVisible(TRegLumora().GetShowToolbars());
  assignDockActions();
}

void TNowPlayingFrame::paintEmptyQueue()
{
  QPainter painter(FTree->viewport());
  const QRect area = FTree->viewport()->rect().adjusted(20, 20, -20, -20);
  QFont bold = painter.font();
  bold.setBold(true);
  painter.setFont(bold);
  painter.setPen(palette().color(QPalette::Text));
  const QRect caption = painter.boundingRect(area, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, FEmptyCaption);
  painter.drawText(area, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, FEmptyCaption);
  painter.setFont(font());
  painter.drawText(area.adjusted(0, caption.height() + 6, 0, 0), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                   FEmptyLine);
}

bool TNowPlayingFrame::eventFilter(QObject *Watched, QEvent *Event)
{
  if (Watched == FTree->viewport() && Event->type() == QEvent::Paint && FRows->rowCount() == 0) {
    paintEmptyQueue();
    return true;
  }
  if (Watched == FTree && Event->type() == QEvent::FocusIn)
    if (TLumoraSession *session = TLumoraSession::GetSession())
      session->SetActiveFileListName(objectName());
  return TLumoraAbstractBrowserSubViewFrame::eventFilter(Watched, Event);
}
