// What the track list's selection holds: its files, tool lists, track ids and filters, its summary,
// its albums' files, its playlist export, and the rows it hands to the play queue.

#include "browser/tracklist/VXAContainerUnit.h"
#include "core/types/L2DataTypesUnit.h"
#include "core/types/IntegerListUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/files/ToolFileListUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "viewkit/PlaylistIOUnit.h"

#include <algorithm>
#include <cmath>

// ---- Selection queries

namespace {

// Falls back on the session where L2Global() is null, so the queries below work without the global
// object.
bool WMASupported() { return L2Global() ? L2Global()->IsWMASupported() : TLumoraSession::GetSession()->WMASupport(); }

void ShowWMAMissing()
{
  if (L2Global())
    L2Global()->ShowDurvanelMissing();
}

} // namespace

// Without OnlyExisting the names are taken as the nodes give them: neither the disk nor WMA
// support is consulted, and only SkipMPC can drop one. With it, each file passes the existence,
// MPC and WMA tests in that order, so a missing MPC file still makes the result true.
bool TVXAContainer::GetSelectedFiles(QStringList &List, bool OnlyExisting, bool SkipMPC) const
{
  List.clear();
  bool missing = false;
  // Keeps the notice to one per call, however many WMA files are selected.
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

// Unlike GetSelectedFiles, this drops WMA files without support even when OnlyExisting is false,
// and it doesn't tell the caller about missing files.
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

// Missing files stay in the list and are marked by the last member, 0 for missing and 1 for
// present. The flag skipped has two uses: it is the result, and it limits the notice to one per
// call.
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

// Appends to Text instead of replacing it, so a caller can put the start of a clause there first:
// "IN (" with ids 4 and 7 becomes "IN (4,7". An empty selection adds nothing.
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

// Replaces Filter, unlike the two id texts above. Ids 4 and 7 give "detail_ID=4 OR detail_ID=7",
// which needs parentheses before it is joined to another condition with AND. The result is empty
// when no row qualifies, and a caller must not take that for a filter that matches nothing.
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
  // 64-bit sums, since the sizes of a few large files already exceed 32 bits.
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
  // Guards the integer divisions against an empty selection, which keeps the averages that
  // TSelectionStruct starts with, apart from the length text. Bitrate and size are cut off, so 320
  // and 255 average 287; the length is rounded to the nearest whole number, and the rating keeps
  // its fraction.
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

// Walks the whole model, not the selection. With Clear false the results are added to what the
// lists hold, so several albums can be gathered by repeated calls.
void TVXAContainer::GetAlbumFiles(qint32 AlbumID, QStringList &Files, bool Clear, bool OnlyExisting,
                                  TIntegerList &IDs) const
{
  if (Clear) {
    Files.clear();
    IDs.Clear();
  }
  // Each node is judged by its own AlbumID, so a subtrack can be taken although its parent belongs
  // to another album, and the other way round.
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

// Gives the text of the current sort column for a node; without a node or a sort column it is
// empty.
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
    // ColumnTextField answers itTextCount for a column that has no text field, and that value must
    // not be used as an index into the texts.
    const TInfoText field = ColumnTextField(code);
    return field == itTextCount ? QString() : info.Text(field);
  }
  }
}

// Entries already in PlaylistIO are discarded first. The naming mask is applied to a record filled
// from each node, and its result goes in beside the full file name.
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
    // Having a parent is what makes a row a subtrack; ParentFileName is filled for those rows
    // only.
    item.IsSubtrack = node->Parent != nullptr;
    if (node->Parent)
      item.ParentFileName = GetNodeFileName(node->Parent);
    items << item;
  }
  return items;
}

// ============================================================================ play queue rows

namespace {

// Record, ParentRecord and Node point into the model's nodes and nothing of the record is copied.
// A row is therefore good only while its node exists, and must not be used after the node is
// removed or the list is refilled.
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

// The selected rows can include subtracks, while the full list holds top-level rows only;
// AllQueueRows is the one that adds the children.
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
    // Placeholder children are passed over, since they don't stand for a track.
    for (int c = 0; c < node->ChildCount(); ++c)
      if (!(*node->Children)[size_t(c)]->Placeholder)
        rows.push_back(QueueRowOf((*node->Children)[size_t(c)].get()));
  }
  return rows;
}

// The node comes back as an untyped pointer that can be compared with the Node of a queue row. It
// is null when there is no tree or no current row.
const void *TVXAContainer::FocusedQueueRow() const
{
  const QModelIndex current = FTree ? FTree->currentIndex() : QModelIndex();
  return current.isValid() ? FModel->Node(current) : nullptr;
}
