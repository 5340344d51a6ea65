#pragma once

#include "browser/tracklist/TrackListRenderUnit.h"
#include "core/types/L2TrackRecordUnit.h"

#include <QAbstractItemModel>
#include <QColor>
#include <QPixmap>

#include <functional>
#include <memory>
#include <vector>

// Header data of a track list beyond the caption.
enum TTrackListRole : int {
  kColumnIdRole = Qt::UserRole + 1, // the column id ("cn_artist")
  kColumnTagRole,                   // the numeric tag of a drag-enabled list's column
  kColumnWidthRole,                 // the width a hidden column comes back with
};

struct TTrackListColumn
{
  QString Id;
  QString Caption;
  TColumnCode Code = ccUnknown;
  Qt::Alignment Alignment = Qt::AlignLeft | Qt::AlignVCenter;
  bool Resizable = true;
  bool Draggable = true;
  int Width = 100;
};

// One row: a track or file, and below a top-level row the rows of its subtracks.
struct TTrackNode
{
  TInfoStruct Info;
  TTrackNode *Parent = nullptr;
  int Row = 0; // among its siblings
  // The empty child that makes a file with sub-tracks expandable before they are read.
  bool Placeholder = false;
  std::unique_ptr<std::vector<std::unique_ptr<TTrackNode>>> Children;
  int ChildCount() const { return Children ? int(Children->size()) : 0; }
};

// The looks a container gives its rows.
struct TTrackListLook
{
  QColor TaggedBackground = Qt::white;
  QColor UntaggedBackground = Qt::white;
  QColor TaggedSortBackground = Qt::white;
  QColor UntaggedSortBackground = Qt::white;
  QColor TextColor = Qt::black;
  QColor OfflineTextColor = Qt::gray;
  QColor NotInDatabaseColor = Qt::red;
  bool NotInDatabaseEnabled = false;
  bool Italicize = true;
  int SortColumn = -1;
};

// The rows of a track list. Every role is computed from the record when the view asks; nothing
// is cached but the records. Changed on the main thread only: fills hand over batches.
class TTrackListModel : public QAbstractItemModel
{
  Q_OBJECT

public:
  explicit TTrackListModel(QObject *Parent = nullptr);
  ~TTrackListModel() override;

  QModelIndex index(int Row, int Column, const QModelIndex &Parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex &Child) const override;
  int rowCount(const QModelIndex &Parent = QModelIndex()) const override;
  int columnCount(const QModelIndex &Parent = QModelIndex()) const override;
  QVariant data(const QModelIndex &Index, int Role) const override;
  QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override;
  Qt::ItemFlags flags(const QModelIndex &Index) const override;
  QStringList mimeTypes() const override;
  QMimeData *mimeData(const QModelIndexList &Indexes) const override;
  Qt::DropActions supportedDragActions() const override { return Qt::CopyAction | Qt::MoveAction | Qt::LinkAction; }
  Qt::DropActions supportedDropActions() const override { return Qt::CopyAction | Qt::MoveAction; }

  // ---- Columns
  void SetColumns(QList<TTrackListColumn> Columns);
  void AppendColumn(const TTrackListColumn &Column);
  const QList<TTrackListColumn> &Columns() const { return FColumns; }
  const TTrackListColumn &Column(int Index) const;
  // Kept for the column while the header hides it.
  void SetColumnWidth(int Index, int Width);
  // -1 when no column has that id (compared without regard to case).
  int IndexOfColumn(const QString &Id) const;

  // ---- Rows
  void AppendRecords(std::vector<TInfoStruct> Batch);
  // As AppendRecords; a file row with mix master 1 (not a sub-track row) gets a placeholder child.
  void AppendTrackRecords(std::vector<TInfoStruct> Batch);
  // Parent's children become Records (each as a row of its own), or one placeholder with
  // Placeholder set and Records empty, or none.
  void ReplaceChildren(TTrackNode *Parent, std::vector<TInfoStruct> Records, bool Placeholder = false);
  // A node's record is replaced and its row repainted.
  void SetRecord(TTrackNode *Node, TInfoStruct Info);
  TTrackNode *AppendRecord(TInfoStruct Info)
  {
    AppendRecords({std::move(Info)});
    return FRows.back().get();
  }
  TTrackNode *AppendChild(TTrackNode *Parent, TInfoStruct Info);
  void Clear();
  // As Clear, but the rows are freed only at ReleaseClearedRows (or the next clear): freeing them
  // beside the worker that reads the next rows slowed it down to half its speed, so a refill frees
  // them once its first rows are shown.
  void ClearForRefill();
  void ReleaseClearedRows();
  int TopCount() const { return int(FRows.size()); }
  TTrackNode *Top(int Row) const { return FRows.at(size_t(Row)).get(); }
  int TotalCount() const;
  TTrackNode *Node(const QModelIndex &Index) const;
  QModelIndex IndexOf(const TTrackNode *Node, int Column = 0) const;
  // Removes the nodes (a top-level node with its children).
  void RemoveNodes(const QList<TTrackNode *> &Nodes);
  // Puts the top-level rows into the order given by their current row numbers.
  void ReorderTopLevel(const std::vector<int> &Order);
  // The record of a node changed.
  void NodeChanged(const TTrackNode *Node);
  // Stable sort of all rows (children within their parent) by a column.
  void SortByColumn(int Column, Qt::SortOrder Order,
                    const std::function<int(const QString &, const QString &)> &CompareText);

  // ---- What the roles depend on
  TTrackListLook Look;
  // UseSortOrder and FileBrowserActive follow the session whenever a role is asked for.
  mutable TCellContext Context;
  // The icon of a file's extension, -1 none; the container keeps the icons.
  std::function<int(const TInfoStruct &)> IconIndex;
  std::function<QPixmap(int)> Icon;
  // The full name a row drags out as; empty: the row carries no file.
  std::function<QString(const TTrackNode *)> DragFileName;

private:
  const TCellContext &context() const;
  void appendRows(std::vector<TInfoStruct> Batch, bool MixPlaceholders);
  QVariant image(const TTrackListColumn &Column, const TInfoStruct &Info) const;
  std::vector<std::unique_ptr<TTrackNode>> &siblings(TTrackNode *Parent);
  void renumber(std::vector<std::unique_ptr<TTrackNode>> &Rows);

  QList<TTrackListColumn> FColumns;
  std::vector<std::unique_ptr<TTrackNode>> FRows;
  std::vector<std::unique_ptr<TTrackNode>> FCleared;
};
