/*
 * Binds a tree view to its track model, header and delegate, and runs what they share: columns
 * from a template file, colours, a three-level sort and the progress window of background fills.
 * Columns are loaded before the sort levels, since sorting looks its columns up by id. Header
 * clicks and restored orders both pass through TreeHeaderClick, where flags tell a user's click
 * from a programmed sort. Selection queries and changes go to two helper objects, and the nodes
 * they find are handed out as copied items or as queue rows that point into the model. A fill
 * opens with beginFillWindow and closes with endFillWindow.
 */
#include "browser/tracklist/VXAContainerUnit.h"

#include "browser/tracklist/ColumnTemplatesUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/text/L2ValueListsUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "core/text/FormatUnit.h"
#include "core/text/L2TranslationUnit.h"
#include "ui/progress/ProgressFormsUnit.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace {

// Own keeps a settings object made here alive, so the caller has to hold it as long as it uses the
// returned pointer. With a global object Own stays empty.
TRegLumora *Settings(std::unique_ptr<TRegLumora> &Own)
{
  if (L2Global())
    return &L2Global()->Settings();
  Own = std::make_unique<TRegLumora>();
  return Own.get();
}

} // namespace

int TColumnSort::IndexOf(const QString &ColumnId) const
{
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].ColumnId.compare(ColumnId, Qt::CaseInsensitive) == 0)
      return int(i);
  return -1;
}

// Matches case exactly, so "mp3" and "MP3" get an entry each.
int TIconExtension::IndexOf(const QString &Extension) const { return int(FExtensions.indexOf(Extension)); }

// FExtensions and FIcons grow together, so a position in one is valid in the other. The icon of
// the first file seen stands for all files with that extension.
int TIconExtension::AddFile(const QString &FileName, const QString &Extension)
{
  static const QFileIconProvider provider;
  FExtensions << Extension;
  FIcons << provider.icon(QFileInfo(FileName)).pixmap(16, 16);
  return int(FIcons.size()) - 1;
}

TVXAContainer::TVXAContainer(QTreeView *Tree, int TemplateKind, QObject *Parent)
    : QObject(Parent), FTree(Tree), FModel(new TTrackListModel(this)), FHeader(new TTrackListHeaderView(Tree)),
      FTemplateKind(TemplateKind), FObscureNames(std::make_unique<TObscureTypeFields>()),
      FQualityNames(std::make_unique<TQualityTypeFields>()),
      FSelectionChanges(std::make_unique<TTrackListSelectionChanges>(*this))
{
  FModel->Context.DatabaseList = TemplateKind == 2;
  FModel->Context.DatePattern = DatePatternOfLocale();
  // The model gets plain pointers to tables that the container owns, so it must not draw once the
  // container's members are gone.
  FModel->Context.ObscureNames = FObscureNames.get();
  FModel->Context.QualityNames = FQualityNames.get();
  // Looks the extension up first, so the system is asked for an icon once per extension and not
  // for every row.
  FModel->IconIndex = [this](const TInfoStruct &Info) {
    const QString file = Info.Text(itFileName);
    const QString extension = QFileInfo(file).suffix();
    const int index = FIcons.IndexOf(extension);
    return index >= 0 ? index : FIcons.AddFile(Info.Text(itPath) + QLatin1Char('/') + file, extension);
  };
  FModel->Icon = [this](int Index) { return FIcons.Icon(Index); };
  FModel->DragFileName = [](const TTrackNode *Node) {
    // A subtrack is dragged as its parent's file, and the parent's type and availability decide.
    // An empty name means that the row has no file to drag.
    const TTrackNode *owner = Node->Parent ? Node->Parent : Node;
    if (owner->Info.ItemType == 10 || !owner->Info.Available)
      return QString();
    return GetNodeFileName(owner);
  };
  FTree->setHeader(FHeader);
  FTree->setModel(FModel);
  FTree->setItemDelegate(new TTrackListDelegate(FTree));
  FTree->setUniformRowHeights(true);
  FTree->setIndentation(18);
  FTree->setDragEnabled(true);
  FTree->setDragDropMode(QAbstractItemView::DragDrop);
  FTree->setDefaultDropAction(Qt::CopyAction);
  FTree->setAutoScrollMargin(16);
  FHeader->setSortIndicatorShown(true);
  // Has to follow setHeader, since it sets up whatever header the tree has at that moment.
  InitTreeLook(FTree, true, false);
  connect(FHeader, &QHeaderView::sectionClicked, this, [this](int Section) { TreeHeaderClick(Section); });
  // Passes a new width on to the model and marks the columns as changed, so that the destructor
  // saves them.
  connect(FHeader, &QHeaderView::sectionResized, this, [this](int Section, int, int NewSize) {
    FModel->SetColumnWidth(Section, NewSize);
    FColumnsChanged = true;
  });
  connect(FHeader, &QHeaderView::sectionMoved, this, [this](int Logical, int, int NewVisual) {
    // The mix column stays first.
    if (FModel->Column(Logical).Id == QLatin1String("cn_mix") && NewVisual != 0)
      FHeader->moveSection(NewVisual, 0);
    else if (NewVisual == 0 && FModel->Columns().value(0).Id == QLatin1String("cn_mix"))
      FHeader->moveSection(0, 1);
    FColumnsChanged = true;
  });
  // Mouse and drag events of an item view arrive at its viewport, so a filter on the tree itself
  // would miss them.
  FTree->viewport()->installEventFilter(FSelectionChanges.get());
}

TVXAContainer::~TVXAContainer()
{
  // The tree may have been destroyed before the container; there is then nothing to save or
  // detach.
  if (!FTree)
    return;
  if (FColumnsChanged && !FColumnFile.isEmpty()) {
    // An exception that left the destructor would end the program, so a failed save is only
    // logged.
    try {
      SaveColumns();
    } catch (const std::exception &error) {
      LogMessage(QStringLiteral("Saving the columns failed: ") + QString::fromStdString(error.what()), 6, false);
    }
  }
  // The filter object and the model go down with the container while the tree may live on, so both
  // are detached here.
  FTree->viewport()->removeEventFilter(FSelectionChanges.get());
  FTree->setModel(nullptr);
}

// Works on the tree passed in and touches no other, so its header must already be in place.
void TVXAContainer::InitTreeLook(QTreeView *Tree, bool MultiSelect, bool HeaderHotTrack)
{
  std::unique_ptr<TRegLumora> own;
  TRegLumora *settings = Settings(own);
  Tree->setSelectionBehavior(QAbstractItemView::SelectRows);
  Tree->setSelectionMode(MultiSelect ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
  Tree->setRootIsDecorated(true);
  Tree->setAlternatingRowColors(false);
  Tree->header()->setSectionsMovable(true);
  Tree->header()->setSectionsClickable(true);
  Tree->header()->setHighlightSections(HeaderHotTrack);
  Tree->header()->setFixedHeight(20);
  Tree->header()->setStretchLastSection(false);
  QFont font(QStringLiteral("Tahoma"));
  font.setPixelSize(11);
  Tree->setFont(font);
  Tree->header()->setFont(font);
  SetGridLines(Tree, settings->GetFileListGrid());
  Tree->setIconSize(QSize(16, 16));
}

void TVXAContainer::SetGridLines(QTreeView *Tree, bool Grid)
{
  // An empty style sheet takes the lines away again.
  Tree->setStyleSheet(Grid ? QStringLiteral("QTreeView::item { border-bottom: 1px solid palette(button); }")
                           : QString());
}

void TVXAContainer::CreateWithParamsFile(bool AutoFitColumns, bool Italicize, const QString &ColumnFile)
{
  LogMessage(QStringLiteral("CreateWithParamsFile"), 2, false);
  FAutoFitColumns = AutoFitColumns;
  FModel->Look.Italicize = Italicize;
  LogMessage(QStringLiteral("Bef.CreateColumnsFromFile: ") + ColumnFile, 4, false);
  try {
    CreateColumnsFromFile(ColumnFile);
  } catch (const std::exception &) {
    // Only lists of template kind 2 have a fallback: the stored column file is cleared, and the
    // one the settings then name is loaded. For the other kinds the exception goes on to the
    // caller, and so does a failure of the second attempt.
    if (FTemplateKind != 2)
      throw;
    std::unique_ptr<TRegLumora> own;
    TRegLumora *settings = Settings(own);
    settings->SetColumnFile(QString());
    CreateColumnsFromFile(settings->GetColumnFile());
  }
  LogMessage(QStringLiteral("Aft.CreateColumnsFromFile: ") + FColumnFile, 4, false);
  // Only reads the levels; nothing is sorted until RestoreSortOrder runs.
  LoadSortOrder();
  LogMessage(QStringLiteral("CreateWithParamsFile"), 3, false);
}

void TVXAContainer::CreateColumnsFromFile(const QString &FileName, QMenu *ColumnMenu)
{
  LoadColors();
  // An empty name reloads the current file. A given one becomes the file that SaveColumns writes
  // to by default.
  if (!FileName.isEmpty())
    FColumnFile = FileName;
  TColumnTemplateManager::UpgradeFile(FColumnFile);
  LoadTreeColumnsFromTemplate(FTree, FColumnFile, ColumnMenu, FDescription, FTemplateKind == 2);
  // The played column is added by code after the template's columns. It is made even when it is
  // hidden, so that SetPlayedColumnVisible has only to show it.
  if (FTemplateKind == 2) {
    TTrackListColumn played;
    played.Id = QStringLiteral("cn_Played");
    played.Caption = QStringLiteral("Played");
    played.Width = 120;
    FModel->AppendColumn(played);
    const int section = FModel->columnCount() - 1;
    FHeader->resizeSection(section, 120);
    FHeader->setSectionHidden(section, !FPlayedColumnVisible);
  }
  // The new template may have fewer columns: with 10 of them a sort column 12 is dropped to -1,
  // while 4 is kept.
  setSortColumn(FSortColumn < FModel->columnCount() ? FSortColumn : -1);
  // Must come last, because setting up the sections can trigger the resize handler, which marks
  // the columns as changed. Otherwise merely loading a template would make the destructor write it
  // back.
  FColumnsChanged = false;
}

void TVXAContainer::SaveColumns(const QString &FileName, const QString &Description)
{
  // Empty arguments stand for the current file and description.
  SaveTreeColumnsToTemplate(FTree, FileName.isEmpty() ? FColumnFile : FileName, FTemplateKind,
                            Description.isEmpty() ? FDescription : Description);
  FColumnsChanged = false;
}

void TVXAContainer::LoadColors()
{
  std::unique_ptr<TRegLumora> own;
  TRegLumora *settings = Settings(own);
  const QString colors = REG_ROOT + QStringLiteral("Preferences\\Colors");
  TTrackListLook &look = FModel->Look;
  look.TaggedBackground = ColorFromStored(settings->ReadIntegerSetting(colors, QStringLiteral("cTagsMP3"), 16777215));
  look.UntaggedBackground =
      ColorFromStored(settings->ReadIntegerSetting(colors, QStringLiteral("cNoTagsMP3"), 13408767));
  look.TextColor = ColorFromStored(settings->ReadIntegerSetting(colors, QStringLiteral("cTextColor"), 0));
  look.OfflineTextColor =
      ColorFromStored(settings->ReadIntegerSetting(colors, QStringLiteral("cOfflineTextColor"), 16751052));
  // Derived from the two backgrounds just read, so these lines have to stay below them.
  look.TaggedSortBackground = DarkenColor(look.TaggedBackground);
  look.UntaggedSortBackground = DarkenColor(look.UntaggedBackground);
  // Taken from the tree's palette at this moment; after a palette change LoadColors has to run
  // again.
  FSortHeaderColor = DarkenColor(FTree->palette().color(QPalette::Button));
  FHeader->SetSortColumnColor(FSortHeaderColor);
  FModel->Context.LeadingZeros = settings->GetShowLeadingZeros();
}

void TVXAContainer::SetDisplayOptions(bool Italicize, bool AutoFitColumns)
{
  // Italics show at the next repaint, which is requested here, but the auto-fit flag takes effect
  // only when finishFillSort runs.
  FModel->Look.Italicize = Italicize;
  FAutoFitColumns = AutoFitColumns;
  FTree->viewport()->update();
}

void TVXAContainer::SetNotInDatabaseColor(const QColor &Color)
{
  FModel->Look.NotInDatabaseColor = Color;
  FModel->Look.NotInDatabaseEnabled = true;
}

void TVXAContainer::SetPlayedColumnVisible(bool Value)
{
  // Kept even if the column doesn't exist yet, since CreateColumnsFromFile applies it when it adds
  // the column.
  FPlayedColumnVisible = Value;
  for (int i = 0; i < FModel->columnCount(); ++i)
    if (FModel->Column(i).Code == ccPlayed)
      FHeader->setSectionHidden(i, !Value);
}

void TVXAContainer::AutoFitColumns()
{
  for (int i = 0; i < FModel->columnCount(); ++i) {
    // Hidden columns and those of fixed width keep their size.
    if (FHeader->isSectionHidden(i) || !FModel->Column(i).Resizable)
      continue;
    FTree->resizeColumnToContents(i);
    // These two columns get a set width in place of the one measured from their contents.
    if (FModel->Column(i).Code == ccReleaseType)
      FHeader->resizeSection(i, 120);
    else if (FModel->Column(i).Code == ccNumPics)
      FHeader->resizeSection(i, 48);
  }
}

void TVXAContainer::TreeStartDrag() { FSelectionChanges->StartDrag(); }

void TVXAContainer::SelectAllVisible() { FTree->selectAll(); }

void TVXAContainer::DeleteSelected() { FModel->RemoveNodes(FSelection.SelectedNodes()); }

void TVXAContainer::MoveSelection(int NewIndex) { FSelectionChanges->MoveSelection(NewIndex); }

// ---- Nodes

int TVXAContainer::GetVisibleCount() const
{
  // Counts by expansion, not by what is scrolled into view: three top-level rows, one of them
  // expanded with four children, make 7.
  int count = 0;
  for (int row = 0; row < FModel->TopCount(); ++row) {
    ++count;
    if (FTree->isExpanded(FModel->index(row, 0)))
      count += FModel->Top(row)->ChildCount();
  }
  return count;
}

// Adds a slash only where the path lacks one. An empty path gives the bare name, since "/name"
// would point to the root directory.
QString TVXAContainer::GetNodeFileName(const TTrackNode *Node)
{
  if (!Node)
    return QString();
  QString path = Node->Info.Text(itPath);
  if (!path.isEmpty() && !path.endsWith(QLatin1Char('/')))
    path += QLatin1Char('/');
  return path + Node->Info.Text(itFileName);
}

// Also true for a directory, and false for a symbolic link whose target is gone.
bool TVXAContainer::FileExists(const QString &FileName) const { return QFileInfo::exists(FileName); }

// ---- Sorting

int TVXAContainer::compareSortText(const QString &A, const QString &B) const
{
  // Needs a global object; TreeHeaderClick passes this comparison on only after it has checked for
  // one.
  return L2Global()->CompareTextForTrackList(A, B);
}

// The sort column is held in three places: here, in the model's look and in the header. Changes
// must go through this method, or the shading and the sort arrow would disagree with the sorting.
// A negative Column removes the arrow.
void TVXAContainer::setSortColumn(int Column)
{
  FSortColumn = Column;
  FModel->Look.SortColumn = Column;
  FHeader->SetSortColumn(Column);
  if (Column >= 0)
    FHeader->setSortIndicator(Column, FSortDirection);
  else
    FHeader->setSortIndicator(-1, Qt::AscendingOrder);
}

void TVXAContainer::TreeHeaderClick(int Column)
{
  if (Column < 0 || Column >= FModel->columnCount())
    return;
  const bool natural =
      L2Global() && TLumoraSession::GetSession()->TracklistUseXPSort() && L2Global()->HasNaturalSorter();
  // Reads FSortColumn and FSortDirection when it is called, so both branches set them first.
  // Without the natural order the model gets no comparison function and uses its own. Updates are
  // off meanwhile, so the tree isn't painted halfway through.
  const auto sort = [&] {
    FTree->setUpdatesEnabled(false);
    FModel->SortByColumn(FSortColumn, FSortDirection,
                         natural ? std::function<int(const QString &, const QString &)>(
                                       [this](const QString &A, const QString &B) { return compareSortText(A, B); })
                                 : nullptr);
    FTree->setUpdatesEnabled(true);
    AfterSort();
  };
  // A programmed sort uses the direction it was given and leaves FSortLevels alone, so restoring a
  // saved order doesn't rewrite it.
  if (FProgrammaticSort) {
    FSortDirection = FProgrammaticDirection;
    setSortColumn(Column);
    sort();
  } else {
    const QString id = FModel->Column(Column).Id;
    if (Column == FSortColumn) {
      // Stores the direction this click is about to switch to, since FSortDirection is reversed
      // only further down: descending now means ascending, 1, next.
      FSortLevels[0].Ascending = FSortDirection == Qt::DescendingOrder ? 1 : 0;
    } else {
      TColumnSort levels;
      for (const TColumnSortItem &level : FSortLevels)
        levels.Add(level.ColumnId, level.Ascending);
      const int found = levels.IndexOf(id);
      // With the levels Artist, Album, Title, a click on Rating gives Rating, Artist, Album, and
      // Title drops out. A click on Title, which is already a level, gives Title, Artist, Album,
      // so no column is listed twice.
      if (found < 0) {
        FSortLevels[2] = FSortLevels[1];
        FSortLevels[1] = FSortLevels[0];
        FSortLevels[0] = {1, id};
      } else {
        TColumnSort reordered;
        reordered.Add(levels.GetItem(found).ColumnId, levels.GetItem(found).Ascending);
        for (int i = 0; i < levels.GetCount(); ++i)
          if (i != found)
            reordered.Add(levels.GetItem(i).ColumnId, levels.GetItem(i).Ascending);
        for (int i = 0; i < 3; ++i)
          FSortLevels[i] = reordered.GetItem(i);
      }
    }
    // Compares with the former sort column, so it must come before setSortColumn. A new column
    // starts ascending; the same one is reversed unless an order is being restored.
    if (Column != FSortColumn)
      FSortDirection = Qt::AscendingOrder;
    else if (!FRestoring)
      FSortDirection = FSortDirection == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    setSortColumn(Column);
    sort();
  }
  // Runs after programmed sorts too, so restoring three levels can call it three times.
  if (FAfterSortCallback)
    FAfterSortCallback();
}

void TVXAContainer::SortByColumn(const QString &ColumnId, Qt::SortOrder Direction)
{
  // TreeHeaderClick reads this direction only while FProgrammaticSort is set.
  FProgrammaticDirection = Direction;
  TreeHeaderClick(IndexOfColumn(ColumnId));
}

void TVXAContainer::LoadSortOrder()
{
  std::unique_ptr<TRegLumora> own;
  TRegLumora *settings = Settings(own);
  // The file browser has its own set of three stored levels. In both sets the first is the main
  // one.
  if (TLumoraSession::GetSession()->FileBrowserActive()) {
    FSortLevels[0] = {quint8(settings->GetAscAFE1()), settings->GetSortAFE1()};
    FSortLevels[1] = {quint8(settings->GetAscAFE2()), settings->GetSortAFE2()};
    FSortLevels[2] = {quint8(settings->GetAscAFE3()), settings->GetSortAFE3()};
  } else {
    FSortLevels[0] = {quint8(settings->GetAsc1()), settings->GetSort1()};
    FSortLevels[1] = {quint8(settings->GetAsc2()), settings->GetSort2()};
    FSortLevels[2] = {quint8(settings->GetAsc3()), settings->GetSort3()};
  }
}

void TVXAContainer::RestoreSortOrder(bool FromMemory)
{
  if (!FromMemory)
    LoadSortOrder();
  const TColumnSortItem levels[3] = {FSortLevels[0], FSortLevels[1], FSortLevels[2]};
  FProgrammaticSort = true;
  // Sorts by the least important level first: for Artist, Album, Title the passes run Title,
  // Album, Artist. This gives a combined order only as long as each pass leaves equal rows in the
  // order they had. Unused levels have an empty id and are skipped.
  for (int level = 2; level >= 0; --level)
    if (!levels[level].ColumnId.isEmpty())
      SortByColumn(levels[level].ColumnId, levels[level].Ascending == 0 ? Qt::DescendingOrder : Qt::AscendingOrder);
  FProgrammaticSort = false;
}

void TVXAContainer::ReloadSortOrder()
{
  LoadSortOrder();
  FRestoring = true;
  RestoreSortOrder(false);
  FRestoring = false;
}

// Removes the arrow and the shading, while the rows keep their order and the sort levels stay for
// a later restore.
void TVXAContainer::ClearSortColumn() { setSortColumn(-1); }

// Numbers are returned as plain decimal text and so aren't fit for comparing as strings: "10"
// would come before "9".
QString TVXAContainer::GetSortText(const TTrackNode *Node) const
{
  if (!Node || FSortColumn < 0)
    return QString();
  const TInfoStruct &info = Node->Info;
  // Track and disc are handled here, since each combines two fields of the record, a number and a
  // count.
  switch (const TColumnCode code = FModel->Column(FSortColumn).Code) {
  case ccArtist: return info.Text(itArtist);
  case ccTitle: return info.Text(itTitle);
  case ccAlbum: return info.Text(itAlbum);
  case ccQuality: return QString::number(info.Quality);
  case ccRecYear: return QString::number(info.RecYear);
  case ccOrgYear: return QString::number(info.OrgYear);
  case ccRelYear: return QString::number(info.RelYear);
  case ccRating: return QString::number(info.Rating);
  case ccTrack: return TrackNumberText(info.TrackNumber, info.TrackCount);
  case ccCD: return TrackNumberText(info.DiscNumber, info.DiscCount);
  default: {
    const TInfoText field = ColumnTextField(code);
    return field == itTextCount ? QString() : info.Text(field);
  }
  }
}

// Copies names and ids out of the nodes, so the list stays usable after the rows are gone, unlike
// the queue rows below.
QList<TL2ListItem> TVXAContainer::SelectedItems() const
{
  QList<TL2ListItem> items;
  for (const TTrackNode *node : FSelection.SelectedNodes()) {
    TL2ListItem item;
    item.FileName = GetNodeFileName(node);
    item.DatabaseID = node->Info.DetailID;
    item.AlbumID = node->Info.AlbumID;
    item.IsSubtrack = node->Parent != nullptr;
    if (node->Parent)
      item.ParentFileName = GetNodeFileName(node->Parent);
    items << item;
  }
  return items;
}

// ============================================================================ play queue rows

namespace {

TQueueRow QueueRowOf(const TTrackNode *Node)
{
  TQueueRow row;
  // Points into the node itself. Rows made here are for prompt use, before anything removes or
  // refills the nodes.
  row.Record = &Node->Info;
  row.FileName = TVXAContainer::GetNodeFileName(Node);
  row.Node = Node;
  if (Node->Parent) {
    row.ParentRecord = &Node->Parent->Info;
    row.ParentFileName = TVXAContainer::GetNodeFileName(Node->Parent);
  }
  return row;
}

} // namespace

std::vector<TQueueRow> TVXAContainer::QueueRows(bool SelectedOnly) const
{
  std::vector<TQueueRow> rows;
  // Selected subtracks become rows of their own with their parent's data; the unselected branch
  // below leaves subtracks out.
  if (SelectedOnly) {
    for (const TTrackNode *node : FSelection.SelectedNodes())
      rows.push_back(QueueRowOf(node));
    return rows;
  }
  rows.reserve(size_t(FModel->TopCount()));
  for (int i = 0; i < FModel->TopCount(); ++i)
    rows.push_back(QueueRowOf(FModel->Top(i)));
  return rows;
}

// Each parent is followed directly by its children, whether or not it is expanded in the tree.
std::vector<TQueueRow> TVXAContainer::AllQueueRows() const
{
  std::vector<TQueueRow> rows;
  for (int i = 0; i < FModel->TopCount(); ++i) {
    const TTrackNode *node = FModel->Top(i);
    rows.push_back(QueueRowOf(node));
    for (int c = 0; c < node->ChildCount(); ++c)
      if (!(*node->Children)[size_t(c)]->Placeholder)
        rows.push_back(QueueRowOf((*node->Children)[size_t(c)].get()));
  }
  return rows;
}

const void *TVXAContainer::FocusedQueueRow() const
{
  // The tree may already be gone; an invalid index then leads to the null result.
  const QModelIndex current = FTree ? FTree->currentIndex() : QModelIndex();
  return current.isValid() ? FModel->Node(current) : nullptr;
}

// ---- Background fills

void TVXAContainer::beginFillWindow(bool Window, const std::function<void()> &OnCancel)
{
  // The window is optional: if it can't be made, the fill goes on without one. The Cancel button
  // and closing the dialog both lead to OnCancel.
  if (Window) {
    try {
      FFillProgress = new TSmallProgressForm(FTree ? FTree->window() : nullptr);
      connect(FFillProgress->CancelButton(), &QPushButton::clicked, this, OnCancel);
      connect(FFillProgress, &QDialog::rejected, this, OnCancel);
    } catch (const std::exception &) {
      FFillProgress = nullptr;
    }
  }
  // Kept only once. If a second fill began before the first had ended, it would otherwise store
  // PreventContextMenu as the policy to go back to, and the menu would stay off.
  if (!FKeptMenuPolicy)
    FKeptMenuPolicy = FTree->contextMenuPolicy();
  FTree->setContextMenuPolicy(Qt::PreventContextMenu);
}

void TVXAContainer::runFillWindow()
{
  if (!FFillProgress)
    return;
  // Blocks in an event loop of its own until endFillWindow accepts the dialog or the user closes
  // it. Progress calls arrive during that time, so the window may be deleted only afterwards.
  FFillProgress->exec();
  delete FFillProgress.data();
}

void TVXAContainer::showFillProgress(int Count, int Total)
{
  // Does nothing for a fill without a window, so callers needn't check.
  if (FFillProgress)
    FFillProgress->SetProgress(Count, Total, Format(GetMiscString(343), {Count, Total}));
}

void TVXAContainer::endFillWindow()
{
  // Ends the loop in runFillWindow, which then deletes the form.
  if (FFillProgress)
    FFillProgress->accept();
  if (FKeptMenuPolicy && FTree)
    FTree->setContextMenuPolicy(*FKeptMenuPolicy);
  // Lets the next fill store the policy anew, even if the tree was gone and nothing could be put
  // back.
  FKeptMenuPolicy.reset();
  if (FTree)
    FTree->viewport()->update();
}

void TVXAContainer::finishFillSort(bool Resort, bool FromMemory)
{
  FRestoring = true;
  // Sorting comes before the fitting of columns, because Qt measures a limited number of rows
  // around the visible ones, and the sort decides which those are. FromMemory keeps the levels as
  // they stand instead of reading the stored ones again.
  if (Resort)
    RestoreSortOrder(FromMemory);
  if (FAutoFitColumns)
    AutoFitColumns();
  FRestoring = false;
}
