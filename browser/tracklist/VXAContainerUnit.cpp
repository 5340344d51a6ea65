#include "browser/tracklist/VXAContainerUnit.h"

#include "browser/tracklist/ColumnTemplatesUnit.h"
#include "core/L2DataTypesUnit.h"
#include "core/IntegerListUnit.h"
#include "core/L2GlobalUnit.h"
#include "core/L2ValueListsUnit.h"
#include "core/LoggerUnit.h"
#include "core/LumoraSessionUnit.h"
#include "core/RegLumoraUnit.h"
#include "core/ToolFileListUnit.h"
#include "core/VXAClassHelperUnit.h"
#include "viewkit/PlaylistIOUnit.h"
#include "core/FormatUnit.h"
#include "core/L2TranslationUnit.h"
#include "ui/ProgressFormsUnit.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMouseEvent>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace {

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

int TIconExtension::IndexOf(const QString &Extension) const { return int(FExtensions.indexOf(Extension)); }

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
    FQualityNames(std::make_unique<TQualityTypeFields>())
{
  FModel->Context.DatabaseList = TemplateKind == 2;
  FModel->Context.DatePattern = DatePatternOfLocale();
  FModel->Context.ObscureNames = FObscureNames.get();
  FModel->Context.QualityNames = FQualityNames.get();
  FModel->IconIndex = [this](const TInfoStruct &Info) {
    const QString file = Info.Text(itFileName);
    const QString extension = QFileInfo(file).suffix();
    const int index = FIcons.IndexOf(extension);
    return index >= 0 ? index : FIcons.AddFile(Info.Text(itPath) + QLatin1Char('/') + file, extension);
  };
  FModel->Icon = [this](int Index) { return FIcons.Icon(Index); };
  FModel->DragFileName = [](const TTrackNode *Node) {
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
  InitTreeLook(FTree, true, false);
  connect(FHeader, &QHeaderView::sectionClicked, this, [this](int Section) { TreeHeaderClick(Section); });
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
  FTree->viewport()->installEventFilter(this);
}

TVXAContainer::~TVXAContainer()
{
  if (!FTree)
    return;
  if (FColumnsChanged && !FColumnFile.isEmpty()) {
    try {
      SaveColumns();
    } catch (const std::exception &error) {
      LogMessage(QStringLiteral("Saving the columns failed: ") + QString::fromStdString(error.what()), 6, false);
    }
  }
  FTree->viewport()->removeEventFilter(this);
  FTree->setModel(nullptr);
}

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
  Tree->setStyleSheet(Grid ? QStringLiteral("QTreeView::item { border-bottom: 1px solid palette(button); }") : QString());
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
    if (FTemplateKind != 2)
      throw;
    std::unique_ptr<TRegLumora> own;
    TRegLumora *settings = Settings(own);
    settings->SetColumnFile(QString());
    CreateColumnsFromFile(settings->GetColumnFile());
  }
  LogMessage(QStringLiteral("Aft.CreateColumnsFromFile: ") + FColumnFile, 4, false);
  LoadSortOrder();
  LogMessage(QStringLiteral("CreateWithParamsFile"), 3, false);
}

void TVXAContainer::CreateColumnsFromFile(const QString &FileName, QMenu *ColumnMenu)
{
  LoadColors();
  if (!FileName.isEmpty())
    FColumnFile = FileName;
  TColumnTemplateManager::UpgradeFile(FColumnFile);
  LoadTreeColumnsFromTemplate(FTree, FColumnFile, ColumnMenu, FDescription, FTemplateKind == 2);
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
  setSortColumn(FSortColumn < FModel->columnCount() ? FSortColumn : -1);
  FColumnsChanged = false;
}

void TVXAContainer::SaveColumns(const QString &FileName, const QString &Description)
{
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
  look.UntaggedBackground = ColorFromStored(settings->ReadIntegerSetting(colors, QStringLiteral("cNoTagsMP3"), 13408767));
  look.TextColor = ColorFromStored(settings->ReadIntegerSetting(colors, QStringLiteral("cTextColor"), 0));
  look.OfflineTextColor = ColorFromStored(settings->ReadIntegerSetting(colors, QStringLiteral("cOfflineTextColor"), 16751052));
  look.TaggedSortBackground = DarkenColor(look.TaggedBackground);
  look.UntaggedSortBackground = DarkenColor(look.UntaggedBackground);
  FSortHeaderColor = DarkenColor(FTree->palette().color(QPalette::Button));
  FHeader->SetSortColumnColor(FSortHeaderColor);
  FModel->Context.LeadingZeros = settings->GetShowLeadingZeros();
}

void TVXAContainer::SetDisplayOptions(bool Italicize, bool AutoFitColumns)
{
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
  FPlayedColumnVisible = Value;
  for (int i = 0; i < FModel->columnCount(); ++i)
    if (FModel->Column(i).Code == ccPlayed)
      FHeader->setSectionHidden(i, !Value);
}

void TVXAContainer::AutoFitColumns()
{
  for (int i = 0; i < FModel->columnCount(); ++i) {
    if (FHeader->isSectionHidden(i) || !FModel->Column(i).Resizable)
      continue;
    FTree->resizeColumnToContents(i);
    if (FModel->Column(i).Code == ccReleaseType)
      FHeader->resizeSection(i, 120);
    else if (FModel->Column(i).Code == ccNumPics)
      FHeader->resizeSection(i, 48);
  }
}

// ---- Nodes

int TVXAContainer::GetVisibleCount() const
{
  int count = 0;
  for (int row = 0; row < FModel->TopCount(); ++row) {
    ++count;
    if (FTree->isExpanded(FModel->index(row, 0)))
      count += FModel->Top(row)->ChildCount();
  }
  return count;
}

QList<TTrackNode *> TVXAContainer::SelectedNodes() const
{
  const QItemSelectionModel *selection = FTree->selectionModel();
  if (!selection)
    return {};
  // (top row, child row + 1): tree order
  std::vector<std::pair<int, int>> rows;
  for (const QItemSelectionRange &range : selection->selection()) {
    const QModelIndex parent = range.parent();
    for (int row = range.top(); row <= range.bottom(); ++row)
      rows.emplace_back(parent.isValid() ? parent.row() : row, parent.isValid() ? row + 1 : 0);
  }
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  QList<TTrackNode *> nodes;
  nodes.reserve(qsizetype(rows.size()));
  for (const auto &[top, child] : rows) {
    if (top >= FModel->TopCount())
      continue;
    TTrackNode *node = FModel->Top(top);
    if (child > 0)
      node = child - 1 < node->ChildCount() ? (*node->Children)[size_t(child - 1)].get() : nullptr;
    if (node)
      nodes << node;
  }
  return nodes;
}

int TVXAContainer::GetSelectedCount() const { return int(SelectedNodes().size()); }

TTrackNode *TVXAContainer::GetFirstSelectedNode() const
{
  const QList<TTrackNode *> nodes = SelectedNodes();
  return nodes.isEmpty() ? nullptr : nodes.first();
}

const TInfoStruct *TVXAContainer::GetFirstSelectedItem() const
{
  const TTrackNode *node = GetFirstSelectedNode();
  return node ? &node->Info : nullptr;
}

QString TVXAContainer::GetNodeFileName(const TTrackNode *Node)
{
  if (!Node)
    return QString();
  QString path = Node->Info.Text(itPath);
  if (!path.isEmpty() && !path.endsWith(QLatin1Char('/')))
    path += QLatin1Char('/');
  return path + Node->Info.Text(itFileName);
}

QString TVXAContainer::GetSelectedFileName() const
{
  const TTrackNode *node = GetFirstSelectedNode();
  if (node && node->Parent)
    node = node->Parent;
  return GetNodeFileName(node);
}

qint32 TVXAContainer::GetSelectedItemDetailID(bool ParentOfSubtrack) const
{
  const TTrackNode *node = GetFirstSelectedNode();
  if (node && ParentOfSubtrack && node->Parent)
    node = node->Parent;
  return GetNodeDetailID(node);
}

int TVXAContainer::GetLastSelectedIndex() const
{
  const QList<TTrackNode *> nodes = SelectedNodes();
  return nodes.isEmpty() ? -1 : nodes.last()->Row;
}

bool TVXAContainer::IsFirstSelectedAvailable() const
{
  const TTrackNode *node = GetFirstSelectedNode();
  return node && node->Info.Available;
}

bool TVXAContainer::FirstSelectedHasPictures() const
{
  const TTrackNode *node = GetFirstSelectedNode();
  return node && node->Info.PictureCount > 0;
}

bool TVXAContainer::SelectionHasPictures() const
{
  const QList<TTrackNode *> nodes = SelectedNodes();
  return std::any_of(nodes.begin(), nodes.end(), [](const TTrackNode *N) { return N->Info.PictureCount > 0; });
}

bool TVXAContainer::SelectionHasOtherItemTypes() const
{
  const QList<TTrackNode *> nodes = SelectedNodes();
  return std::any_of(nodes.begin(), nodes.end(), [](const TTrackNode *N) { return N->Info.ItemType != 0; });
}

bool TVXAContainer::SelectionHasNonMPEGFiles() const
{
  const QList<TTrackNode *> nodes = SelectedNodes();
  return std::any_of(nodes.begin(), nodes.end(), [](const TTrackNode *N) { return N->Info.AudioFormat != 1; });
}

bool TVXAContainer::FileExists(const QString &FileName) const { return QFileInfo::exists(FileName); }

// ---- Selection queries

namespace {

bool WMASupported() { return L2Global() ? L2Global()->IsWMASupported() : TLumoraSession::GetSession()->WMASupport(); }

void ShowWMAMissing()
{
  if (L2Global())
    L2Global()->ShowDurvanelMissing();
}

} // namespace

bool TVXAContainer::GetSelectedFiles(QStringList &List, bool OnlyExisting, bool SkipMPC) const
{
  List.clear();
  bool missing = false;
  bool wmaShown = false;
  const bool wma = WMASupported();
  for (const TTrackNode *node : SelectedNodes()) {
    const QString file = GetNodeFileName(node);
    if (!OnlyExisting) {
      if (!(SkipMPC && TVXAClassHelper::IsMPCFile(file)))
        List << file;
      continue;
    }
    if (!FileExists(file)) {
      missing = true;
      continue;
    }
    if (SkipMPC && TVXAClassHelper::IsMPCFile(file))
      continue;
    if (!wma && TVXAClassHelper::IsWMAFile(file)) {
      if (!wmaShown)
        ShowWMAMissing();
      wmaShown = true;
      continue;
    }
    List << file;
  }
  return OnlyExisting && missing;
}

void TVXAContainer::GetSelectedToolFiles(TToolFileList &ToolFileList, bool OnlyExisting) const
{
  ToolFileList.Clear();
  bool wmaShown = false;
  const bool wma = WMASupported();
  for (const TTrackNode *node : SelectedNodes()) {
    const QString file = GetNodeFileName(node);
    if (OnlyExisting && !FileExists(file))
      continue;
    if (!wma && TVXAClassHelper::IsWMAFile(file)) {
      if (!wmaShown)
        ShowWMAMissing();
      wmaShown = true;
      continue;
    }
    ToolFileList.AddFile(file, node->Info.DetailID, true);
  }
}

bool TVXAContainer::GetSelectedFileItems(std::vector<TFileItem> &Items) const
{
  Items.clear();
  bool skipped = false;
  const bool wma = WMASupported();
  for (const TTrackNode *node : SelectedNodes()) {
    const QString file = GetNodeFileName(node);
    if (!wma && TVXAClassHelper::IsWMAFile(file)) {
      if (!skipped)
        ShowWMAMissing();
      skipped = true;
      continue;
    }
    Items.push_back({file, node->Info.DetailID, quint8(FileExists(file) ? 1 : 0)});
  }
  return skipped;
}

void TVXAContainer::GetSelectedDetailIDs(TIntegerList &List) const
{
  List.Clear();
  for (const TTrackNode *node : SelectedNodes())
    List.Add(node->Info.DetailID);
}

void TVXAContainer::GetSelectedDetailIDsText(QString &Text) const
{
  QStringList ids;
  for (const TTrackNode *node : SelectedNodes())
    ids << QString::number(node->Info.DetailID);
  Text += ids.join(QLatin1Char(','));
}

void TVXAContainer::GetSelectedDetailIDsSpaced(QString &Text) const
{
  QStringList ids;
  for (const TTrackNode *node : SelectedNodes())
    ids << QString::number(node->Info.DetailID);
  Text += ids.join(QStringLiteral(", "));
}

void TVXAContainer::GetSelectedDetailFilter(bool OnlyExisting, QString &Filter) const
{
  QStringList terms;
  for (const TTrackNode *node : SelectedNodes())
    if (!OnlyExisting || FileExists(GetNodeFileName(node)))
      terms << QStringLiteral("detail_ID=%1").arg(node->Info.DetailID);
  Filter = terms.join(QStringLiteral(" OR "));
}

void TVXAContainer::GetSelectionSummary(TSelectionStruct &Summary) const
{
  qint64 bitrate = 0, size = 0, length = 0, rating = 0;
  const QList<TTrackNode *> nodes = SelectedNodes();
  for (const TTrackNode *node : nodes) {
    bitrate += node->Info.Bitrate;
    size += node->Info.FileSize;
    length += node->Info.Length;
    rating += node->Info.Rating;
  }
  Summary = TSelectionStruct();
  Summary.SelectedCount = qint32(nodes.size());
  Summary.TotalSize = size;
  Summary.TotalLength = TVXAClassHelper::FormatDuration(true, length);
  if (Summary.SelectedCount > 0) {
    Summary.AverageBitrate = qint32(bitrate / Summary.SelectedCount);
    Summary.AverageSize = size / Summary.SelectedCount;
    Summary.AverageLength = TVXAClassHelper::FormatDuration(true, qint64(std::nearbyint(double(length) / Summary.SelectedCount)));
    Summary.AverageRating = double(rating) / Summary.SelectedCount;
  } else {
    Summary.AverageLength = QStringLiteral("N/A");
  }
}

void TVXAContainer::GetAlbumFiles(qint32 AlbumID, QStringList &Files, bool Clear, bool OnlyExisting, TIntegerList &IDs) const
{
  if (Clear) {
    Files.clear();
    IDs.Clear();
  }
  const auto visit = [&](const TTrackNode &Node) {
    if (Node.Info.AlbumID != AlbumID)
      return;
    const QString file = GetNodeFileName(&Node);
    if (OnlyExisting && !FileExists(file))
      return;
    Files << file;
    IDs.Add(Node.Info.DetailID);
  };
  for (int row = 0; row < FModel->TopCount(); ++row) {
    const TTrackNode *node = FModel->Top(row);
    visit(*node);
    for (int c = 0; c < node->ChildCount(); ++c)
      visit(*(*node->Children)[size_t(c)]);
  }
}

QString TVXAContainer::GetSortText(const TTrackNode *Node) const
{
  if (!Node || FSortColumn < 0)
    return QString();
  const TInfoStruct &info = Node->Info;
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

void TVXAContainer::ExportSelectionToPlaylist(TPlaylistIOClass &PlaylistIO, const QString &NamingMask) const
{
  PlaylistIO.Clear();
  for (const TTrackNode *node : SelectedNodes()) {
    const TInfoStruct &info = node->Info;
    TPlaylistExportData data;
    data.Path = info.Text(itPath);
    data.FileName = info.Text(itFileName);
    data.Artist = info.Text(itArtist);
    data.Title = info.Text(itTitle);
    data.Subtitle = info.Text(itSubtitle);
    data.Album = info.Text(itAlbum);
    data.Remix = info.Text(itRemix);
    data.CurrentTrack = QString::number(info.TrackNumber);
    data.TotalTracks = QString::number(info.TrackCount);
    data.Bitrate = QString::number(info.Bitrate);
    data.SongLength = info.Length;
    PlaylistIO.AddEntry(GetNodeFileName(node), TVXAClassHelper::ApplyNamingMask(data, NamingMask), info.Length);
  }
}

QList<TL2ListItem> TVXAContainer::SelectedItems() const
{
  QList<TL2ListItem> items;
  for (const TTrackNode *node : SelectedNodes()) {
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

// ---- Selection changes

void TVXAContainer::selectRows(const std::function<bool(const TTrackNode &)> &Selected)
{
  QItemSelection selection;
  int first = -1;
  for (int row = 0; row <= FModel->TopCount(); ++row) {
    const bool on = row < FModel->TopCount() && Selected(*FModel->Top(row));
    if (on && first < 0)
      first = row;
    if (!on && first >= 0) {
      selection.select(FModel->index(first, 0), FModel->index(row - 1, FModel->columnCount() - 1));
      first = -1;
    }
  }
  FTree->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

void TVXAContainer::SelectAllVisible() { FTree->selectAll(); }

void TVXAContainer::SelectByFileType(bool Ogg, bool MPC, bool WMA, bool FLAC, bool APE, bool M4A, bool WAV)
{
  if (Ogg && MPC && WMA) {
    SelectAllVisible();
    return;
  }
  selectRows([&](const TTrackNode &Node) {
    switch (Node.Info.AudioFormat) {
    case 1: return true;
    case 2: return Ogg;
    case 3: return FLAC;
    case 4: return MPC;
    case 5: return WMA;
    case 6: return APE;
    case 9: return M4A;
    case 13: return WAV;
    default: return false;
    }
  });
}

void TVXAContainer::SelectUnavailable()
{
  selectRows([](const TTrackNode &Node) { return Node.Info.Available == 0; });
}

void TVXAContainer::SelectByDetailIDs(const TIntegerList &IDs)
{
  QSet<qint32> ids;
  for (int i = 0; i < IDs.GetCount(); ++i)
    ids.insert(IDs.Get(i));
  selectRows([&ids](const TTrackNode &Node) { return ids.contains(Node.Info.DetailID); });
}

void TVXAContainer::SelectFirst()
{
  if (FModel->TopCount() > 0)
    selectRows([](const TTrackNode &Node) { return Node.Row == 0; });
}

void TVXAContainer::ClearSelection() { FTree->selectionModel()->clearSelection(); }

void TVXAContainer::InvertSelection()
{
  QItemSelection all;
  if (FModel->TopCount() > 0)
    all.select(FModel->index(0, 0), FModel->index(FModel->TopCount() - 1, FModel->columnCount() - 1));
  for (int row = 0; row < FModel->TopCount(); ++row)
    if (const int children = FModel->Top(row)->ChildCount(); children > 0) {
      const QModelIndex parent = FModel->index(row, 0);
      all.select(FModel->index(0, 0, parent), FModel->index(children - 1, FModel->columnCount() - 1, parent));
    }
  FTree->selectionModel()->select(all, QItemSelectionModel::Toggle);
}

void TVXAContainer::DeleteSelected() { FModel->RemoveNodes(SelectedNodes()); }

void TVXAContainer::MoveSelectionUp()
{
  const TTrackNode *first = GetFirstSelectedNode();
  if (first)
    MoveSelection(first->Row - 1);
}

void TVXAContainer::MoveSelectionDown()
{
  const TTrackNode *first = GetFirstSelectedNode();
  if (first)
    MoveSelection(first->Row + 1);
}

void TVXAContainer::MoveSelection(int NewIndex)
{
  QList<int> selected;
  for (const TTrackNode *node : SelectedNodes())
    if (!node->Parent)
      selected << node->Row;
  if (selected.isEmpty())
    return;
  const int offset = NewIndex - selected.first();
  if (offset == 0)
    return;
  std::vector<int> order(size_t(FModel->TopCount()));
  for (size_t i = 0; i < order.size(); ++i)
    order[i] = int(i);
  const auto positionOf = [&order](int Row) { return int(std::find(order.begin(), order.end(), Row) - order.begin()); };
  if (offset < 0) {
    // Each selected row goes |offset| places up, in selection order; the top stops it.
    for (int row : selected) {
      const int at = positionOf(row);
      const int to = std::max(0, at + offset);
      order.erase(order.begin() + at);
      order.insert(order.begin() + to, row);
    }
  } else {
    // From the bottom, each selected row goes offset places down; one with no such place stays.
    for (auto it = selected.crbegin(); it != selected.crend(); ++it) {
      const int at = positionOf(*it);
      if (at + offset >= int(order.size()))
        continue;
      order.erase(order.begin() + at);
      order.insert(order.begin() + at + offset, *it);
    }
  }
  FModel->ReorderTopLevel(order);
  if (FAfterSortCallback)
    FAfterSortCallback();
}

void TVXAContainer::TreeStartDrag()
{
  const QList<TTrackNode *> nodes = SelectedNodes();
  if (nodes.isEmpty())
    return;
  FDragFirst = nodes.first()->Row;
  FDragLast = GetLastSelectedIndex();
  FDragAbove = FMouseDownIndex - FDragFirst;
  FDragBelow = FMouseDownIndex - FDragLast;
}

bool TVXAContainer::AcceptsDrop(int Target) const
{
  if (TLumoraSession::GetSession()->InternalDragActive() || Target < 0 || Target >= FModel->TopCount())
    return false;
  const int d = FMouseDownIndex;
  if (Target < d)
    return Target - FDragAbove >= 0;
  if (Target > d)
    return Target - FDragBelow <= FModel->TopCount() - 1;
  return false;
}

void TVXAContainer::DropOn(int Target)
{
  if (!AcceptsDrop(Target))
    return;
  const int d = FMouseDownIndex;
  if (Target < d)
    MoveSelection(Target - FDragAbove);
  else if (Target > d)
    MoveSelection(FDragFirst + Target - d);
}

void TVXAContainer::SuspendChangeEvent()
{
  if (FTree->selectionModel() && !FChangesSuspended) {
    FTree->selectionModel()->blockSignals(true);
    FChangesSuspended = true;
  }
}

void TVXAContainer::ResumeChangeEvent()
{
  if (FTree->selectionModel() && FChangesSuspended) {
    FTree->selectionModel()->blockSignals(false);
    FChangesSuspended = false;
    emit FTree->selectionModel()->selectionChanged(FTree->selectionModel()->selection(), QItemSelection());
  }
}

bool TVXAContainer::eventFilter(QObject *Watched, QEvent *Event)
{
  if (Watched != FTree->viewport())
    return QObject::eventFilter(Watched, Event);
  const auto topRowAt = [this](const QPoint &Pos) {
    const QModelIndex index = FTree->indexAt(Pos);
    return index.isValid() && !index.parent().isValid() ? index.row() : -1;
  };
  switch (Event->type()) {
  case QEvent::MouseButtonPress:
    TreeMouseDown(topRowAt(static_cast<QMouseEvent *>(Event)->position().toPoint()));
    break;
  case QEvent::MouseMove: {
    // With Alt held, the hand over the rating column says that a click there rates.
    const auto *move = static_cast<QMouseEvent *>(Event);
    const int column = FTree->columnAt(move->position().toPoint().x());
    if (column != FCursorColumn && column >= 0 && (move->modifiers() & Qt::AltModifier))
      FTree->viewport()->setCursor(FModel->Column(column).Code == ccRating ? Qt::PointingHandCursor : Qt::ArrowCursor);
    else if (column == FCursorColumn && !FTree->indexAt(move->position().toPoint()).isValid())
      FTree->viewport()->unsetCursor();
    FCursorColumn = column;
    break;
  }
  case QEvent::DragEnter: {
    auto *drag = static_cast<QDragEnterEvent *>(Event);
    if (drag->source() != FTree)
      break;
    FDragging = true;
    TreeStartDrag();
    drag->acceptProposedAction();
    return true;
  }
  case QEvent::DragMove: {
    auto *drag = static_cast<QDragMoveEvent *>(Event);
    if (drag->source() != FTree)
      break;
    if (AcceptsDrop(topRowAt(drag->position().toPoint()))) {
      drag->setDropAction(Qt::CopyAction);
      drag->accept();
    } else {
      drag->ignore();
    }
    return true;
  }
  case QEvent::DragLeave:
    FDragging = false;
    break;
  case QEvent::Drop: {
    auto *drop = static_cast<QDropEvent *>(Event);
    if (drop->source() != FTree)
      break;
    DropOn(topRowAt(drop->position().toPoint()));
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    FDragging = false;
    TreeEndDrag();
    return true;
  }
  default:
    break;
  }
  return QObject::eventFilter(Watched, Event);
}

// ---- Sorting

int TVXAContainer::compareSortText(const QString &A, const QString &B) const
{
  return L2Global()->CompareTextForTrackList(A, B);
}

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
  const bool natural = L2Global() && TLumoraSession::GetSession()->TracklistUseXPSort() && L2Global()->HasNaturalSorter();
  const auto sort = [&] {
    FTree->setUpdatesEnabled(false);
    FModel->SortByColumn(FSortColumn, FSortDirection,
                         natural ? std::function<int(const QString &, const QString &)>(
                                     [this](const QString &A, const QString &B) { return compareSortText(A, B); })
                                 : nullptr);
    FTree->setUpdatesEnabled(true);
    AfterSort();
  };
  if (FProgrammaticSort) {
    FSortDirection = FProgrammaticDirection;
    setSortColumn(Column);
    sort();
  } else {
    const QString id = FModel->Column(Column).Id;
    if (Column == FSortColumn) {
      FSortLevels[0].Ascending = FSortDirection == Qt::DescendingOrder ? 1 : 0;
    } else {
      TColumnSort levels;
      for (const TColumnSortItem &level : FSortLevels)
        levels.Add(level.ColumnId, level.Ascending);
      const int found = levels.IndexOf(id);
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
    if (Column != FSortColumn)
      FSortDirection = Qt::AscendingOrder;
    else if (!FRestoring)
      FSortDirection = FSortDirection == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    setSortColumn(Column);
    sort();
  }
  if (FAfterSortCallback)
    FAfterSortCallback();
}

void TVXAContainer::SortByColumn(const QString &ColumnId, Qt::SortOrder Direction)
{
  FProgrammaticDirection = Direction;
  TreeHeaderClick(IndexOfColumn(ColumnId));
}

void TVXAContainer::LoadSortOrder()
{
  std::unique_ptr<TRegLumora> own;
  TRegLumora *settings = Settings(own);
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

void TVXAContainer::ClearSortColumn() { setSortColumn(-1); }

// ---- Node updates

void TVXAContainer::UpdateFileName(const QString &OldFullName, const QString &NewFullName)
{
  TTrackNode *target = GetFirstSelectedNode();
  if (!target) {
    for (int row = 0; row < FModel->TopCount() && !target; ++row) {
      TTrackNode *node = FModel->Top(row);
      if (GetNodeFileName(node) == OldFullName)
        target = node;
      for (int c = 0; c < node->ChildCount() && !target; ++c)
        if (GetNodeFileName((*node->Children)[size_t(c)].get()) == OldFullName)
          target = (*node->Children)[size_t(c)].get();
    }
  }
  if (!target)
    return;
  const QFileInfo file(NewFullName);
  target->Info.SetText(itPath, file.path());
  target->Info.SetText(itFileName, file.fileName());
  FModel->NodeChanged(target);
}

void TVXAContainer::ApplyMovedFiles(const TToolFileList &ToolFileList)
{
  for (TTrackNode *node : SelectedNodes()) {
    const int index = ToolFileList.IndexOfOldFileName(GetNodeFileName(node));
    if (index < 0 || !ToolFileList.GetProcessed(index))
      continue;
    const QFileInfo file(ToolFileList.GetFileName(index));
    node->Info.SetText(itPath, file.path());
    node->Info.SetText(itFileName, file.fileName());
    node->Info.VolumeID = ToolFileList.GetVolumeID(index);
    node->Info.SetText(itVolumeName, ToolFileList.GetVolumeName(index));
    FModel->NodeChanged(node);
  }
}

void TVXAContainer::SetPlayingFileRating(const QString &PlayingFile, quint8 Rating)
{
  for (int row = 0; row < FModel->TopCount(); ++row) {
    TTrackNode *node = FModel->Top(row);
    if (GetNodeFileName(node) == PlayingFile) {
      node->Info.Rating = Rating;
      FModel->NodeChanged(node);
      return;
    }
  }
}

// ---- Background fills

void TVXAContainer::beginFillWindow(bool Window, const std::function<void()> &OnCancel)
{
  if (Window) {
    try {
      FFillProgress = new TSmallProgressForm(FTree ? FTree->window() : nullptr);
      connect(FFillProgress->CancelButton(), &QPushButton::clicked, this, OnCancel);
      connect(FFillProgress, &QDialog::rejected, this, OnCancel);
    } catch (const std::exception &) {
      FFillProgress = nullptr;
    }
  }
  if (!FKeptMenuPolicy)
    FKeptMenuPolicy = FTree->contextMenuPolicy();
  FTree->setContextMenuPolicy(Qt::PreventContextMenu);
}

void TVXAContainer::runFillWindow()
{
  if (!FFillProgress)
    return;
  FFillProgress->exec();
  delete FFillProgress.data();
}

void TVXAContainer::showFillProgress(int Count, int Total)
{
  if (FFillProgress)
    FFillProgress->SetProgress(Count, Total, Format(GetMiscString(343), {Count, Total}));
}

void TVXAContainer::endFillWindow()
{
  if (FFillProgress)
    FFillProgress->accept();
  if (FKeptMenuPolicy && FTree)
    FTree->setContextMenuPolicy(*FKeptMenuPolicy);
  FKeptMenuPolicy.reset();
  if (FTree)
    FTree->viewport()->update();
}

void TVXAContainer::finishFillSort(bool Resort, bool FromMemory)
{
  FRestoring = true;
  if (Resort)
    RestoreSortOrder(FromMemory);
  if (FAutoFitColumns)
    AutoFitColumns();
  FRestoring = false;
}

// ============================================================================ play queue rows

namespace {

TQueueRow QueueRowOf(const TTrackNode *Node)
{
  TQueueRow row;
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
  if (SelectedOnly) {
    for (const TTrackNode *node : SelectedNodes())
      rows.push_back(QueueRowOf(node));
    return rows;
  }
  rows.reserve(size_t(FModel->TopCount()));
  for (int i = 0; i < FModel->TopCount(); ++i)
    rows.push_back(QueueRowOf(FModel->Top(i)));
  return rows;
}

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
  const QModelIndex current = FTree ? FTree->currentIndex() : QModelIndex();
  return current.isValid() ? FModel->Node(current) : nullptr;
}
