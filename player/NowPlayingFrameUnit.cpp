#include "player/NowPlayingFrameUnit.h"

#include "platform/MessageBoxService.h"

#include "audiofile/AbstractPlayerUnit.h"
#include "core/L2GlobalUnit.h"
#include "core/IntegerListUnit.h"
#include "core/L2TranslationUnit.h"
#include "core/LoggerUnit.h"
#include "core/LumoraEventManagersUnit.h"
#include "core/LumoraSessionUnit.h"
#include "core/RecursiveScanUnit.h"
#include "core/RegLumoraUnit.h"
#include "playlists/ActivePlaylistColumnManagerUnit.h"
#include "playlists/AddURLFormUnit.h"
#include "core/VXAClassHelperUnit.h"
#include "viewkit/NowPlayingListUnit.h"
#include "viewkit/PLSDataModuleUnit.h"
#include "viewkit/PlaylistIOUnit.h"
#include "ui/DSAMsgUnit.h"
#include "ui/LumoraStyleManagerUnit.h"
#include "ui/ResourceDataModuleUnit.h"
#include "ui/ThemeIconsUnit.h"
#include "ui/VXADragVirtualStringTree.h"
#include "ui/XPThemeColorsUnit.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

namespace nowplayingframe {

const QString kNowPlaying = QStringLiteral("NowPlaying");

bool isPlaylistFile(const QString &FileName)
{
  const QString suffix = QFileInfo(FileName).suffix().toUpper();
  return suffix == QLatin1String("M3U") || suffix == QLatin1String("PLS");
}

// http and https streams, the scheme in any case.
bool isStreamLine(const QString &FileName)
{
  return FileName.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
         FileName.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

std::vector<TAPColumn> defaultColumns()
{
  return {{QStringLiteral("Artist"), apcArtist, 136, true}, {QStringLiteral("Title"), apcTitle, 177, true},
          {QStringLiteral("Rating"), apcRating, 80, true},  {QStringLiteral("Length"), apcLength, 59, true},
          {QStringLiteral("Album"), apcAlbum, 235, true},   {QStringLiteral("Genre"), apcGenre, 89, true},
          {QStringLiteral("Filename"), apcFileName, 102, false}, {QStringLiteral("BPM"), apcBpm, 43, false}};
}

QString columnFile() { return TRegLumora::GetUserDataFolder() + QStringLiteral("apcolumns.xml"); }

} // namespace nowplayingframe

using namespace nowplayingframe;

// ============================================================================ rows

TNowPlayingRowsModel::TNowPlayingRowsModel(TNowPlayingList &Queue, QObject *Parent)
  : QAbstractTableModel(Parent), FQueue(Queue)
{
  SetColumns(defaultColumns());
}

void TNowPlayingRowsModel::SetColumns(const std::vector<TAPColumn> &Columns)
{
  beginResetModel();
  FColumns.clear();
  FColumns.push_back({QStringLiteral("#"), apcNumber, 30, true});
  FColumns.insert(FColumns.end(), Columns.begin(), Columns.end());
  endResetModel();
}

int TNowPlayingRowsModel::ColumnId(int Column) const
{
  return Column >= 0 && Column < int(FColumns.size()) ? FColumns[size_t(Column)].Id : -1;
}

int TNowPlayingRowsModel::ColumnOfId(int Id) const
{
  for (size_t i = 0; i < FColumns.size(); ++i)
    if (FColumns[i].Id == Id)
      return int(i);
  return -1;
}

void TNowPlayingRowsModel::Fill(int Count)
{
  beginResetModel();
  FRows.clear();
  FRows.reserve(size_t(std::max(0, Count)));
  for (int i = 0; i < Count; ++i)
    FRows.push_back({i, FQueue.GetEntry(i).EntryId});
  endResetModel();
}

TPLSEntryItem *TNowPlayingRowsModel::Entry(int Row) const
{
  if (Row < 0 || Row >= int(FRows.size()))
    return nullptr;
  const TRow &row = FRows[size_t(Row)];
  if (row.Index >= 0 && row.Index < FQueue.GetCount() && FQueue.GetEntry(row.Index).EntryId == row.EntryId)
    return &FQueue.GetEntry(row.Index);
  const int index = FQueue.IndexOfEntryId(row.EntryId);
  return index < 0 ? nullptr : &FQueue.GetEntry(index);
}

int TNowPlayingRowsModel::CurrentRow() const
{
  const TPLSEntryItem *current = FQueue.GetCurrentEntry();
  if (!current)
    return -1;
  for (size_t i = 0; i < FRows.size(); ++i)
    if (FRows[i].EntryId == current->EntryId)
      return int(i);
  return -1;
}

bool TNowPlayingRowsModel::IsCurrentRow(int Row) const
{
  const TPLSEntryItem *current = FQueue.GetCurrentEntry();
  return current && Row >= 0 && Row < int(FRows.size()) && FRows[size_t(Row)].EntryId == current->EntryId;
}

void TNowPlayingRowsModel::Reorder(const std::vector<int> &Order)
{
  std::vector<TRow> rows;
  rows.reserve(Order.size());
  for (int i : Order)
    rows.push_back(FRows[size_t(i)]);
  beginResetModel();
  FRows = std::move(rows);
  endResetModel();
}

QString TNowPlayingRowsModel::CellText(int Row, int ColumnId) const
{
  if (ColumnId == apcNumber)
    return QString::number(Row + 1);
  const TPLSEntryItem *entry = Entry(Row);
  if (!entry)
    return QString();
  const bool stream = TVXAClassHelper::IsStreamURL(entry->FileName);
  switch (ColumnId) {
  case apcArtist:
    return stream ? GetMiscString(187) : entry->Artist;
  case apcTitle:
    return entry->Title;
  case apcLength:
    return stream ? QString() : TVXAClassHelper::FormatDuration(false, entry->SongLength);
  case apcBpm:
    return !stream && entry->Bpm > 0 ? QString::number(entry->Bpm) : QString();
  case apcAlbum:
    return entry->Album;
  case apcGenre:
    return entry->Genre;
  case apcFileName:
    return stream ? QString() : entry->FileName;
  default:
    return QString();
  }
}

int TNowPlayingRowsModel::rowCount(const QModelIndex &Parent) const { return Parent.isValid() ? 0 : int(FRows.size()); }

int TNowPlayingRowsModel::columnCount(const QModelIndex &Parent) const
{
  return Parent.isValid() ? 0 : int(FColumns.size());
}

QVariant TNowPlayingRowsModel::data(const QModelIndex &Index, int Role) const
{
  if (!Index.isValid())
    return {};
  const int id = ColumnId(Index.column());
  switch (Role) {
  case Qt::DisplayRole:
  case Qt::ToolTipRole:
    return CellText(Index.row(), id);
  case Qt::FontRole: {
    const TPLSEntryItem *entry = Entry(Index.row());
    if (!entry)
      return {};
    QFont font = QApplication::font();
    if (entry->Available)
      font.setItalic(TVXAClassHelper::IsStreamURL(entry->FileName));
    else
      font.setItalic(GetLumoraStyleManager().ItalicizeOffline);
    return font;
  }
  case Qt::ForegroundRole: {
    const TPLSEntryItem *entry = Entry(Index.row());
    if (!entry)
      return {};
    const TLumoraStyleManager &style = GetLumoraStyleManager();
    return QBrush(ToQColor(entry->Available ? style.TextColor : style.OfflineTextColor));
  }
  default:
    return {};
  }
}

QVariant TNowPlayingRowsModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
  if (Orientation == Qt::Horizontal && Role == Qt::DisplayRole && Section >= 0 && Section < int(FColumns.size()))
    return FColumns[size_t(Section)].Name;
  return {};
}

Qt::ItemFlags TNowPlayingRowsModel::flags(const QModelIndex &Index) const
{
  const Qt::ItemFlags base = Qt::ItemIsDropEnabled;
  return Index.isValid() ? base | Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren
                         : base;
}

bool TNowPlayingRowsModel::moveRows(const QModelIndex &SourceParent, int SourceRow, int Count,
                                    const QModelIndex &DestinationParent, int DestinationChild)
{
  const int rows = int(FRows.size());
  if (SourceParent.isValid() || DestinationParent.isValid() || Count <= 0 || SourceRow < 0 || SourceRow + Count > rows ||
      DestinationChild < 0 || DestinationChild > rows ||
      (DestinationChild >= SourceRow && DestinationChild <= SourceRow + Count))
    return false;
  beginMoveRows(QModelIndex(), SourceRow, SourceRow + Count - 1, QModelIndex(), DestinationChild);
  std::vector<TRow> moved(FRows.begin() + SourceRow, FRows.begin() + SourceRow + Count);
  FRows.erase(FRows.begin() + SourceRow, FRows.begin() + SourceRow + Count);
  const int at = DestinationChild > SourceRow ? DestinationChild - Count : DestinationChild;
  FRows.insert(FRows.begin() + at, moved.begin(), moved.end());
  endMoveRows();
  return true;
}

QStringList TNowPlayingRowsModel::mimeTypes() const { return {QStringLiteral("text/uri-list")}; }

// ============================================================================ painting

TNowPlayingRowDelegate::TNowPlayingRowDelegate(TNowPlayingRowsModel &Rows, QObject *Parent)
  : QStyledItemDelegate(Parent), FRows(Rows)
{
}

int TNowPlayingRowDelegate::RatingImageIndex(quint8 Rating)
{
  static constexpr quint8 kBytes[] = {0, 25, 51, 76, 102, 127, 153, 178, 204, 229, 255};
  const auto *found = std::find(std::begin(kBytes), std::end(kBytes), Rating);
  return found == std::end(kBytes) ? -1 : int(found - std::begin(kBytes));
}

void TNowPlayingRowDelegate::paint(QPainter *Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index) const
{
  QStyleOptionViewItem option = Option;
  const QRect r = Option.rect;
  if (FRows.IsCurrentRow(Index.row())) {
    // Two bands: the upper half from light to deeper orange, the lower half from orange to yellow.
    const int half = r.height() / 2;
    QLinearGradient upper(r.topLeft(), QPoint(r.left(), r.top() + half));
    upper.setColorAt(0, QColor(255, 217, 170));
    upper.setColorAt(1, QColor(255, 187, 110));
    QLinearGradient lower(QPoint(r.left(), r.top() + half), r.bottomLeft());
    lower.setColorAt(0, QColor(255, 171, 63));
    lower.setColorAt(1, QColor(254, 225, 122));
    Painter->fillRect(QRect(r.left(), r.top(), r.width(), half), upper);
    Painter->fillRect(QRect(r.left(), r.top() + half, r.width(), r.height() - half), lower);
    const bool first = Index.column() == 0;
    const bool last = Index.column() == FLastVisibleColumn;
    const QColor outer(132, 134, 132), inner(255, 235, 168);
    for (int k = 0; k < 2; ++k) {
      Painter->setPen(k == 0 ? outer : inner);
      const QRect f = r.adjusted(k, k, -k, -k);
      Painter->drawLine(f.left() + (first ? 1 : 0), f.top(), f.right() - (last ? 1 : 0), f.top());
      Painter->drawLine(f.left() + (first ? 1 : 0), f.bottom(), f.right() - (last ? 1 : 0), f.bottom());
      if (first)
        Painter->drawLine(f.left(), f.top() + 1, f.left(), f.bottom() - 1);
      if (last)
        Painter->drawLine(f.right(), f.top() + 1, f.right(), f.bottom() - 1);
    }
    option.state &= ~QStyle::State_Selected;
    option.backgroundBrush = Qt::NoBrush;
  }
  if (FRows.ColumnId(Index.column()) == apcRating) {
    if (!FRows.IsCurrentRow(Index.row()))
      QStyledItemDelegate::paint(Painter, option, Index);
    const TPLSEntryItem *entry = FRows.Entry(Index.row());
    const int image = entry ? RatingImageIndex(entry->Rating) : -1;
    const TResourceDataModule *resources = ResourceDataModule();
    if (image >= 0 && resources && image < resources->RatingPngImageList.size())
      Painter->drawPixmap(r.left() + 2, r.top() + 1, resources->RatingPngImageList.at(image));
    return;
  }
  QStyledItemDelegate::paint(Painter, option, Index);
}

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

  addAction(QStringLiteral("PlayAction"), QStringLiteral("Play"), QKeySequence(Qt::Key_Return), &TNowPlayingFrame::PlayActionExecute);
  addAction(QStringLiteral("RemoveSelectedAction"), QStringLiteral("Remove"), QKeySequence::Delete,
            &TNowPlayingFrame::RemoveSelectedActionExecute);
  addAction(QStringLiteral("ClearAction"), QStringLiteral("Clear"), QKeySequence(Qt::SHIFT | Qt::Key_Delete),
            &TNowPlayingFrame::ClearActionExecute);
  addAction(QStringLiteral("MoveUpAction"), QStringLiteral("Move Up"), QKeySequence(), &TNowPlayingFrame::MoveUpActionExecute);
  addAction(QStringLiteral("MoveDownAction"), QStringLiteral("Move Down"), QKeySequence(), &TNowPlayingFrame::MoveDownActionExecute);
  addAction(QStringLiteral("MoveNextAction"), QStringLiteral("Enqueue Next"), QKeySequence(),
            &TNowPlayingFrame::MoveNextActionExecute);
  addAction(QStringLiteral("RandomizeAction"), QStringLiteral("Randomize"), QKeySequence(), &TNowPlayingFrame::RandomizeActionExecute);
  addAction(QStringLiteral("RefreshAction"), QStringLiteral("Refresh"), QKeySequence(), &TNowPlayingFrame::RefreshActionExecute);
  // Ctrl+A is the window's Select All, which selects the queue's entries while the queue has the
  // focus: the same key here as well would leave Qt with two commands for it and run neither.
  addAction(QStringLiteral("SelectAllAction"), QStringLiteral("Select All"), QKeySequence(), &TNowPlayingFrame::SelectAllActionExecute);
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
constexpr TToolbarItem kToolbarItems[] = {
  {"AddFilesAction", "list-add"},       {"AddDirectoryAction", "folder-new"}, {nullptr, nullptr},
  {"MoveUpAction", "go-up"},            {"MoveDownAction", "go-down"},        {"MoveNextAction", "go-jump"},
  {nullptr, nullptr},                   {"RemoveSelectedAction", "list-remove"}, {"ClearAction", "edit-clear"},
  {"RandomizeAction", "media-playlist-shuffle"}, {"RefreshAction", "view-refresh"}};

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

void TNowPlayingFrame::notify(bool Application, int Code, const QVariant &Value, TLumoraEventObject *Sender)
{
  if (FHooks.Notify) {
    FHooks.Notify(Application, Code, Value, Sender);
    return;
  }
  if (Application)
    NotifyLumoraEvent<TLumoraApplicationEventManager>(quint8(Code), Value, Sender);
  else
    NotifyLumoraEvent<TLumoraBrowserEventManager>(quint8(Code), Value, Sender);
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
    notify(true, 28, -1);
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

// ---- the commands

void TNowPlayingFrame::PlayActionExecute()
{
  if (FHooks.PlayAllowed && !FHooks.PlayAllowed())
    return;
  const QModelIndex focused = FTree->currentIndex();
  TPLSEntryItem *entry = focused.isValid() ? FRows->Entry(focused.row()) : nullptr;
  if (!entry)
    return;
  if (!TNowPlayingList::IsStreamAddress(entry->FileName) && !QueueFileExists(entry->FileName)) {
    // The file went since the entry was made: the user is told which, not left with silence.
    entry->Available = false;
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
    FQueue.SetCurrentIndex(FQueue.IndexOfEntryId(entry->EntryId));
    FModule.PlayCurrentEntry(false);
    notify(false, 53, 0);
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
  if (const TPLSEntryItem *entry = FQueue.GetCurrentEntry())
    current = std::make_unique<TPLSEntryItem>(*entry);
  std::vector<std::unique_ptr<TPLSEntryItem>> copies;
  copies.reserve(size_t(FRows->rowCount()));
  for (int row = 0; row < FRows->rowCount(); ++row)
    if (const TPLSEntryItem *entry = FRows->Entry(row))
      copies.push_back(std::make_unique<TPLSEntryItem>(*entry));
  FQueue.Clear();
  for (auto &copy : copies)
    FQueue.AddEntryObject(std::move(copy));
  FQueue.SetCurrentEntry(current.get());
  FillRows(FQueue.GetCount());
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
  notify(false, 55, GetListenerID());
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
  notify(false, 55, GetListenerID());
}

void TNowPlayingFrame::RemoveSelectedActionExecute()
{
  const int y = FTree->verticalScrollBar()->value();
  std::unique_ptr<TPLSEntryItem> current;
  if (const TPLSEntryItem *entry = FQueue.GetCurrentEntry())
    current = std::make_unique<TPLSEntryItem>(*entry);
  QStringList ids;
  for (int row : selectedRows())
    ids << FRows->Row(row).EntryId;
  if (ids.isEmpty())
    return;
  for (const QString &id : ids)
    FQueue.DeleteEntry(id);
  FQueue.SetCurrentEntry(current.get());
  Rebuild();
  notify(false, 55, GetListenerID());
  FTree->verticalScrollBar()->setValue(y);
}

void TNowPlayingFrame::ClearActionExecute()
{
  FRows->Fill(0);
  FModule.ClearNowPlaying();
  UpdateActionStates();
  ShowQueueStatus();
  notify(false, 55, GetListenerID());
}

void TNowPlayingFrame::RandomizeActionExecute()
{
  FQueue.Shuffle();
  FillRows(FQueue.GetCount());
  UpdateActionStates();
  notify(true, 28, -1);
}

void TNowPlayingFrame::RefreshActionExecute()
{
  FQueue.RefreshEntries(false);
  Rebuild();
}

void TNowPlayingFrame::SelectAllActionExecute() { FTree->selectAll(); }

void TNowPlayingFrame::ClearSelectionActionExecute() { FTree->UnselectAll(); }

void TNowPlayingFrame::InvertSelectionActionExecute() { FTree->InvertSelection(); }

void TNowPlayingFrame::SelectUnavailableActionExecute()
{
  QStringList ids;
  for (int row = 0; row < FRows->rowCount(); ++row)
    if (const TPLSEntryItem *entry = FRows->Entry(row); entry && !entry->Available)
      ids << entry->EntryId;
  selectRows(ids);
}

// ---- enqueueing

void TNowPlayingFrame::AddFilesActionExecute()
{
  const TLumoraSession *session = TLumoraSession::GetSession();
  const QString masks = (session ? session->GetSupportedFileMask() : QString()) + QStringLiteral(";*.M3U;*.PLS");
  QString patterns = masks;
  patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
  const QString filter = QStringLiteral("Supported files (%1)").arg(patterns.simplified());
  EnqueueFiles(FHooks.ChooseFiles ? FHooks.ChooseFiles(filter)
                                  : QFileDialog::getOpenFileNames(this, QStringLiteral("Enqueue Files"), QString(), filter));
}

void TNowPlayingFrame::AddDirectoryActionExecute()
{
  const QString folder = FHooks.ChooseFolder ? FHooks.ChooseFolder()
                                             : QFileDialog::getExistingDirectory(this, QStringLiteral("Enqueue Folders"));
  if (!folder.isEmpty())
    EnqueueFolderAndPlay(folder, false);
}

void TNowPlayingFrame::AddDBFilesActionExecute()
{
  TIntegerList ids;
  if (!FHooks.SelectTracks || !FHooks.SelectTracks(ids) || ids.GetCount() == 0)
    return;
  FModule.InsertTracks(ids, -1);
  Rebuild();
}

void TNowPlayingFrame::SelectColumnsActionExecute()
{
  // The dialog edits the column file: it starts from the widths and order shown now.
  saveColumns();
  if (TSelectAPColumnsForm::Execute(columnFile(), this))
    loadColumns();
}

void TNowPlayingFrame::AddURLActionExecute()
{
  QString address, title;
  if (TAddURLForm::AddURL(address, title, this) != QDialog::Accepted || address.isEmpty())
    return;
  FModule.EnqueueStream(address, title, -1);
  FQueue.RefreshEntries(false);
  Rebuild();
}

void TNowPlayingFrame::enqueueOne(const QString &FileName, int Index)
{
  if (QFileInfo(FileName).isDir())
    EnqueueFolder(FileName, Index);
  else if (isPlaylistFile(FileName))
    EnqueuePlaylistFile(FileName, Index);
  else
    FModule.EnqueueAudioFile(FileName, Index);
}

void TNowPlayingFrame::EnqueueFiles(const QStringList &Files)
{
  if (Files.isEmpty())
    return;
  for (const QString &file : Files)
    enqueueOne(file, -1);
  FQueue.RefreshEntries(false);
  Rebuild();
}

void TNowPlayingFrame::EnqueueFolder(const QString &Folder, int Index)
{
  QApplication::setOverrideCursor(Qt::WaitCursor);
  struct TRestoreCursor
  {
    ~TRestoreCursor() { QApplication::restoreOverrideCursor(); }
  } restore;
  const TLumoraSession *session = TLumoraSession::GetSession();
  TRecursiveScan scan;
  scan.ScanFolder(Folder, session ? session->GetSupportedFileMask() : QStringLiteral("*.mp3;"));
  for (const QString &file : scan.Files) {
    FModule.EnqueueAudioFile(file, Index);
    if (Index != -1)
      ++Index;
  }
}

void TNowPlayingFrame::EnqueuePlaylistFile(const QString &FileName, int Index)
{
  const QString suffix = QFileInfo(FileName).suffix().toUpper();
  std::unique_ptr<TPlaylistIOClass> list;
  if (suffix == QLatin1String("PLS"))
    list = std::make_unique<TPLSClass>();
  else if (suffix == QLatin1String("M3U"))
    list = std::make_unique<TM3UClass>();
  else
    return;
  try {
    list->LoadFromFile(FileName);
  } catch (const std::exception &Error) {
    LogMessage(QString::fromUtf8(Error.what()), llWarning);
    inform(QString::fromUtf8(Error.what()));
    return;
  }
  for (int i = 0; i < list->GetCount(); ++i) {
    const QString entry = list->GetFileName(i);
    if (isStreamLine(entry))
      FModule.EnqueueStream(entry, list->GetTitle(i), Index);
    else
      FModule.EnqueueAudioFile(entry, Index);
    if (Index != -1)
      ++Index;
  }
}

void TNowPlayingFrame::EnqueueFolderAndPlay(const QString &Folder, bool PlayNow)
{
  const int before = FQueue.GetCount();
  EnqueueFolder(Folder, -1);
  FQueue.RefreshEntries(false);
  Rebuild();
  if (PlayNow && FQueue.GetCount() > before) {
    FQueue.SetCurrentIndex(before);
    FModule.PlayCurrentEntry(false);
  }
  FTree->viewport()->update();
}

void TNowPlayingFrame::RefreshFileEntries(const QString &FileName)
{
  for (int row = 0; row < FRows->rowCount(); ++row)
    if (TPLSEntryItem *entry = FRows->Entry(row); entry && entry->FileName.compare(FileName, Qt::CaseInsensitive) == 0)
      entry->Refresh(true);
  FTree->viewport()->update();
}

bool TNowPlayingFrame::AcceptsTrackListDrop() const
{
  const int view = FHooks.ActiveBrowserSubView ? FHooks.ActiveBrowserSubView() : -1;
  return view >= 1 && view <= 4 && FHooks.BrowserContainer && FHooks.BrowserContainer();
}

int TNowPlayingFrame::DropTrackListRows(int Row)
{
  const int before = FQueue.GetCount();
  if (AcceptsTrackListDrop()) {
    const IQueueRowSource &container = *FHooks.BrowserContainer();
    if (Row >= 0 && Row < FRows->rowCount())
      FModule.InsertContainerSelection(container, FRows->Row(Row).Index, false);
    else
      FModule.EnqueueContainerFiles(container, true, false, nullptr);
  }
  Rebuild();
  notify(false, 55, GetListenerID());
  return FQueue.GetCount() - before;
}

void TNowPlayingFrame::DropDraggedAlbum(int AlbumId, int Row)
{
  FModule.EnqueueAlbum(AlbumId, Row >= 0 && Row < FRows->rowCount() ? FRows->Row(Row).Index : -1);
  Rebuild();
  notify(false, 55, GetListenerID());
}

// ---- drops of files

void TNowPlayingFrame::BeginDrop(int Mode, int Index)
{
  FDropNext = Mode == 1 ? Index : -1;
  const TPLSEntryItem *current = FQueue.GetCurrentEntry();
  FDropCurrent = current ? std::make_unique<TPLSEntryItem>(*current) : nullptr;
  FDropScrollX = FTree->horizontalScrollBar()->value();
  FDropScrollY = FTree->verticalScrollBar()->value();
}

void TNowPlayingFrame::AddFile(const QString &FileName) { enqueueOne(FileName, -1); }

void TNowPlayingFrame::InsertFile(const QString &FileName, int Index)
{
  // A folder or a playlist file adds several entries: the next file goes behind the last of them.
  const int at = FDropNext >= 0 ? FDropNext : Index;
  const int before = FQueue.GetCount();
  enqueueOne(FileName, at);
  FDropNext = at + (FQueue.GetCount() - before);
}

void TNowPlayingFrame::EndDrop(int Count)
{
  FDropNext = -1;
  if (Count < 1)
    return;
  FQueue.SetCurrentEntry(FDropCurrent.get());
  FDropCurrent.reset();
  FQueue.RefreshEntries(false);
  Rebuild();
  FTree->horizontalScrollBar()->setValue(FDropScrollX);
  FTree->verticalScrollBar()->setValue(FDropScrollY);
}

// ---- last file

QString TNowPlayingFrame::LastFileText() const
{
  const TPLSEntryItem *current = FQueue.GetCurrentEntry();
  return current ? QStringLiteral("%1|%2").arg(FQueue.GetCurrentIndex()).arg(current->FileName) : QString();
}

void TNowPlayingFrame::RestoreLastFile(const QString &Text)
{
  const QString text = Text.trimmed();
  const int bar = text.indexOf(QLatin1Char('|'));
  if (bar < 0)
    return;
  bool ok = false;
  const int index = text.left(bar).toInt(&ok);
  const QString file = text.mid(bar + 1);
  if (!ok || index < 0)
    return;
  for (int row = 0; row < FRows->rowCount(); ++row) {
    const TPLSEntryItem *entry = FRows->Entry(row);
    if (FRows->Row(row).Index == index && entry && entry->FileName == file) {
      FTree->scrollTo(FRows->index(row, 0), QAbstractItemView::PositionAtCenter);
      FQueue.SetCurrentIndex(index);
      FTree->viewport()->update();
      return;
    }
  }
}

QStringList TNowPlayingFrame::GetSelectedFileNames() const
{
  QStringList files;
  for (int row : selectedRows())
    if (const TPLSEntryItem *entry = FRows->Entry(row))
      files << entry->FileName;
  return files;
}

QString TNowPlayingFrame::GetFocusedFileName() const
{
  const QModelIndex focused = FTree->currentIndex();
  const TPLSEntryItem *entry = focused.isValid() ? FRows->Entry(focused.row()) : nullptr;
  return entry ? entry->FileName : QString();
}

// ---- events and settings

void TNowPlayingFrame::HandleEvent(quint8 Code, const QVariant &Value, TLumoraEventObject *Sender)
{
  Q_UNUSED(Sender);
  switch (Code) {
  case 24:
    UpdateSettings();
    break;
  case 55:
    if (Value.toString() == GetListenerID())
      break;
    [[fallthrough]];
  case 45: {
    const int y = FTree->verticalScrollBar()->value();
    FillRows(FQueue.GetCount());
    FTree->verticalScrollBar()->setValue(y);
    UpdateActionStates();
    break;
  }
  case 53:
    Rebuild();
    ScrollToCurrent();
    break;
  case 83: {
    // The collection changed (tags, names, places of files): the entries show it and play it.
    const int y = FTree->verticalScrollBar()->value();
    FModule.RefreshQueueFromDatabase();
    FillRows(FQueue.GetCount());
    FTree->verticalScrollBar()->setValue(y);
    UpdateActionStates();
    break;
  }
  case 54:
    FTree->viewport()->update();
    break;
  case 57:
    FTree->setUpdatesEnabled(false);
    break;
  case 59: // the selected rows go to this playlist
    if (const QStringList files = GetSelectedFileNames(); !files.isEmpty())
      FModule.AddFilesToPlaylist(Value.toInt(), files);
    break;
  case 60: { // these files got the session's last rating
    const TLumoraSession *session = TLumoraSession::GetSession();
    const QStringList files = Value.toString().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    for (int row = 0; session && row < FRows->rowCount(); ++row)
      if (TPLSEntryItem *entry = FRows->Entry(row); entry && files.contains(entry->FileName))
        entry->SetRating(quint8(session->LastRating() & 0xFF));
    FTree->viewport()->update();
    break;
  }
  case 58:
    FTree->setUpdatesEnabled(true);
    break;
  default:
    break;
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
