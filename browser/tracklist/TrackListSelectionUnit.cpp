// What the track list's selection holds: its rows in tree order, their files, tool lists, track ids
// and filters, its summary, its albums' files and its playlist export.

#include "browser/tracklist/TrackListSelectionUnit.h"

#include "browser/tracklist/VXAContainerUnit.h"
#include "core/types/L2DataTypesUnit.h"
#include "core/types/IntegerListUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/files/ToolFileListUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "viewkit/PlaylistIOUnit.h"

#include <QFileInfo>
#include <QItemSelectionModel>
#include <QTreeView>

#include <algorithm>
#include <cmath>

namespace {

// Prefers the global object and asks the session only when there is none.
bool WMASupported() { return L2Global() ? L2Global()->IsWMASupported() : TLumoraSession::GetSession()->WMASupport(); }

// Without the global object no message appears, and the callers still leave the file out.
void ShowWMAMissing()
{
  if (L2Global())
    L2Global()->ShowDurvanelMissing();
}

} // namespace

TTrackListModel *TTrackListSelection::Model() const { return FContainer.Model(); }

QTreeView *TTrackListSelection::Tree() const { return FContainer.GetTree(); }

// The base of nearly all queries here. Selection ranges come in no fixed order and may name a row
// more than once, so rows are turned into sortable keys, ordered and stripped of duplicates. The
// nodes still belong to the model.
QList<TTrackNode *> TTrackListSelection::SelectedNodes() const
{
  const QItemSelectionModel *selection = Tree()->selectionModel();
  if (!selection)
    return {};
  // (top row, child row + 1): tree order
  std::vector<std::pair<int, int>> rows;
  // Top row 3 becomes (3, 0) and its first child (3, 1), so a parent sorts ahead of its children
  // and those ahead of row 4.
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
    // A selected row that the model does not hold is dropped here, as is a child beyond its
    // parent's count below.
    if (top >= Model()->TopCount())
      continue;
    TTrackNode *node = Model()->Top(top);
    if (child > 0)
      node = child - 1 < node->ChildCount() ? (*node->Children)[size_t(child - 1)].get() : nullptr;
    if (node)
      nodes << node;
  }
  return nodes;
}

// Builds the complete node list just to count it; code that needs the nodes as well should fetch
// them once.
int TTrackListSelection::GetSelectedCount() const { return int(SelectedNodes().size()); }

TTrackNode *TTrackListSelection::GetFirstSelectedNode() const
{
  const QList<TTrackNode *> nodes = SelectedNodes();
  return nodes.isEmpty() ? nullptr : nodes.first();
}

const TInfoStruct *TTrackListSelection::GetFirstSelectedItem() const
{
  const TTrackNode *node = GetFirstSelectedNode();
  return node ? &node->Info : nullptr;
}

// A selected child row answers with its parent's file.
QString TTrackListSelection::GetSelectedFileName() const
{
  const TTrackNode *node = GetFirstSelectedNode();
  if (node && node->Parent)
    node = node->Parent;
  return TVXAContainer::GetNodeFileName(node);
}

// ParentOfSubtrack decides whether a selected child row gives its own id or that of its parent.
qint32 TTrackListSelection::GetSelectedItemDetailID(bool ParentOfSubtrack) const
{
  const TTrackNode *node = GetFirstSelectedNode();
  if (node && ParentOfSubtrack && node->Parent)
    node = node->Parent;
  return TVXAContainer::GetNodeDetailID(node);
}

// Row counts within the node's parent, so for a child row this is its place among its siblings. -1
// means nothing is selected.
int TTrackListSelection::GetLastSelectedIndex() const
{
  const QList<TTrackNode *> nodes = SelectedNodes();
  return nodes.isEmpty() ? -1 : nodes.last()->Row;
}

bool TTrackListSelection::IsFirstSelectedAvailable() const
{
  const TTrackNode *node = GetFirstSelectedNode();
  return node && node->Info.Available;
}

bool TTrackListSelection::FirstSelectedHasPictures() const
{
  const TTrackNode *node = GetFirstSelectedNode();
  return node && node->Info.PictureCount > 0;
}

// False for an empty selection, as are the two queries after it, because any_of finds nothing in
// an empty list.
bool TTrackListSelection::SelectionHasPictures() const
{
  const QList<TTrackNode *> nodes = SelectedNodes();
  return std::any_of(nodes.begin(), nodes.end(), [](const TTrackNode *N) { return N->Info.PictureCount > 0; });
}

bool TTrackListSelection::SelectionHasOtherItemTypes() const
{
  const QList<TTrackNode *> nodes = SelectedNodes();
  return std::any_of(nodes.begin(), nodes.end(), [](const TTrackNode *N) { return N->Info.ItemType != 0; });
}

bool TTrackListSelection::SelectionHasNonMPEGFiles() const
{
  const QList<TTrackNode *> nodes = SelectedNodes();
  return std::any_of(nodes.begin(), nodes.end(), [](const TTrackNode *N) { return N->Info.AudioFormat != 1; });
}

// The result tells whether files were left out because they are missing, and it can be true only
// with OnlyExisting. Without that flag the list takes files unchecked, apart from the MPC filter,
// and WMA support plays no part.
bool TTrackListSelection::GetSelectedFiles(QStringList &List, bool OnlyExisting, bool SkipMPC) const
{
  List.clear();
  bool missing = false;
  bool wmaShown = false;
  const bool wma = WMASupported();
  for (const TTrackNode *node : SelectedNodes()) {
    const QString file = TVXAContainer::GetNodeFileName(node);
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
      // One message per call, however many WMA files are selected.
      if (!wmaShown)
        ShowWMAMissing();
      wmaShown = true;
      continue;
    }
    List << file;
  }
  return OnlyExisting && missing;
}

// Unlike GetSelectedFiles, this tests WMA support with or without OnlyExisting, and missing files
// are dropped without being reported.
void TTrackListSelection::GetSelectedToolFiles(TToolFileList &ToolFileList, bool OnlyExisting) const
{
  ToolFileList.Clear();
  bool wmaShown = false;
  const bool wma = WMASupported();
  for (const TTrackNode *node : SelectedNodes()) {
    const QString file = TVXAContainer::GetNodeFileName(node);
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

// Keeps missing files and marks them with 0 instead of 1 in the last member. The result says
// whether a WMA file was left out, not whether one is missing.
bool TTrackListSelection::GetSelectedFileItems(std::vector<TFileItem> &Items) const
{
  Items.clear();
  bool skipped = false;
  const bool wma = WMASupported();
  for (const TTrackNode *node : SelectedNodes()) {
    const QString file = TVXAContainer::GetNodeFileName(node);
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

void TTrackListSelection::GetSelectedDetailIDs(TIntegerList &List) const
{
  List.Clear();
  for (const TTrackNode *node : SelectedNodes())
    List.Add(node->Info.DetailID);
}

// Appends to Text without a separator in front, so the caller clears or prepares it. Ids 4 and 7
// add "4,7"; the spaced variant adds "4, 7".
void TTrackListSelection::GetSelectedDetailIDsText(QString &Text) const
{
  QStringList ids;
  for (const TTrackNode *node : SelectedNodes())
    ids << QString::number(node->Info.DetailID);
  Text += ids.join(QLatin1Char(','));
}

void TTrackListSelection::GetSelectedDetailIDsSpaced(QString &Text) const
{
  QStringList ids;
  for (const TTrackNode *node : SelectedNodes())
    ids << QString::number(node->Info.DetailID);
  Text += ids.join(QStringLiteral(", "));
}

// Replaces Filter, unlike the id texts above. Ids 4 and 7 give "detail_ID=4 OR detail_ID=7"; with
// nothing to name, Filter ends up empty.
void TTrackListSelection::GetSelectedDetailFilter(bool OnlyExisting, QString &Filter) const
{
  QStringList terms;
  for (const TTrackNode *node : SelectedNodes())
    if (!OnlyExisting || FileExists(TVXAContainer::GetNodeFileName(node)))
      terms << QStringLiteral("detail_ID=%1").arg(node->Info.DetailID);
  Filter = terms.join(QStringLiteral(" OR "));
}

void TTrackListSelection::GetSelectionSummary(TSelectionStruct &Summary) const
{
  // 64-bit sums, because the sizes of a few large files already exceed 32 bits.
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
  // Guards the divisions against a count of zero. The averages round differently: bitrates 128 and
  // 193 give 160 by integer division, lengths 201 and 202 give 202 by rounding to the nearest
  // whole number, and ratings 3 and 4 stay 3.5.
  if (Summary.SelectedCount > 0) {
    Summary.AverageBitrate = qint32(bitrate / Summary.SelectedCount);
    Summary.AverageSize = size / Summary.SelectedCount;
    Summary.AverageLength =
        TVXAClassHelper::FormatDuration(true, qint64(std::nearbyint(double(length) / Summary.SelectedCount)));
    Summary.AverageRating = double(rating) / Summary.SelectedCount;
  } else {
    Summary.AverageLength = QStringLiteral("N/A");
  }
}

// Searches the whole tree, not the selection, and tests children on their own AlbumID. Files and
// IDs grow together, so equal positions mean the same track; with Clear false both are extended,
// and they must then come in with equal lengths to stay paired.
void TTrackListSelection::GetAlbumFiles(qint32 AlbumID, QStringList &Files, bool Clear, bool OnlyExisting,
                                        TIntegerList &IDs) const
{
  if (Clear) {
    Files.clear();
    IDs.Clear();
  }
  const auto visit = [&](const TTrackNode &Node) {
    if (Node.Info.AlbumID != AlbumID)
      return;
    const QString file = TVXAContainer::GetNodeFileName(&Node);
    if (OnlyExisting && !FileExists(file))
      return;
    Files << file;
    IDs.Add(Node.Info.DetailID);
  };
  for (int row = 0; row < Model()->TopCount(); ++row) {
    const TTrackNode *node = Model()->Top(row);
    visit(*node);
    for (int c = 0; c < node->ChildCount(); ++c)
      visit(*(*node->Children)[size_t(c)]);
  }
}

// Empties the playlist first, then adds one entry per selected row in tree order. NamingMask
// shapes just the entry's display text; the file name is passed separately.
void TTrackListSelection::ExportSelectionToPlaylist(TPlaylistIOClass &PlaylistIO, const QString &NamingMask) const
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
    // The mask works on text, so numbers are converted here, while the length stays a number.
    data.CurrentTrack = QString::number(info.TrackNumber);
    data.TotalTracks = QString::number(info.TrackCount);
    data.Bitrate = QString::number(info.Bitrate);
    data.SongLength = info.Length;
    PlaylistIO.AddEntry(TVXAContainer::GetNodeFileName(node), TVXAClassHelper::ApplyNamingMask(data, NamingMask),
                        info.Length);
  }
}

// The existence tests of this class all come through here, so they follow the container's answer.
bool TTrackListSelection::FileExists(const QString &FileName) const { return FContainer.FileExists(FileName); }
