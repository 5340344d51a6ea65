#pragma once

#include "browser/tracklist/TrackListModelUnit.h"
#include "browser/tracklist/TrackListRenderUnit.h"
#include "browser/tracklist/TrackListRowUpdatesUnit.h"
#include "browser/tracklist/TrackListSelectionChangesUnit.h"
#include "browser/tracklist/TrackListSelectionUnit.h"
#include "core/types/L2TrackRecordUnit.h"
#include "core/seams/L2SelectionServicesUnit.h"
#include "viewkit/PLSDataModuleUnit.h"

#include <QFileIconProvider>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QTreeView>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QMenu;
class TIntegerList;
class TObscureTypeFields;
class TPlaylistIOClass;
class TQualityTypeFields;
class TSmallProgressForm;
class TToolFileList;

class TColumnSortItem
{
public:
  quint8 Ascending = 1;
  QString ColumnId;
};

class TColumnSort
{
public:
  void Add(const QString &ColumnId, quint8 Ascending) { FItems.push_back({Ascending, ColumnId}); }
  // -1 when absent; ids compare without regard to case.
  int IndexOf(const QString &ColumnId) const;
  const TColumnSortItem &GetItem(int Index) const { return FItems.at(size_t(Index)); }
  int GetCount() const { return int(FItems.size()); }

private:
  std::vector<TColumnSortItem> FItems;
};

// Icons of file types, fetched once per extension; an item's position is its image index.
class TIconExtension
{
public:
  int IndexOf(const QString &Extension) const;
  // Fetches the icon of FileName's type and appends it; returns its index.
  int AddFile(const QString &FileName, const QString &Extension);
  QPixmap Icon(int Index) const { return Index >= 0 && Index < FIcons.size() ? FIcons.at(Index) : QPixmap(); }
  void Clear()
  {
    FExtensions.clear();
    FIcons.clear();
  }

private:
  QStringList FExtensions;
  QList<QPixmap> FIcons;
};

struct TFileItem
{
  QString FileName;
  qint32 DetailID = -1;
  quint8 Exists = 0;
};

// The track list of every view that lists tracks or files: a QTreeView over a TTrackListModel,
// columns from a template file, three sort levels driven by header clicks, and the selection
// queries of the commands. It lives inside any widget that hosts its tree; destroyed before the
// tree, it saves changed columns into its column file.
class TVXAContainer : public QObject, public IL2FileContainer, public IQueueRowSource
{
  Q_OBJECT

public:
  // TemplateKind: 1 file browser, 2 database list.
  TVXAContainer(QTreeView *Tree, int TemplateKind, QObject *Parent = nullptr);
  ~TVXAContainer() override;

  // ---- Virtual operations in their order
  virtual void TreeStartDrag();
  virtual void TreeEndDrag() {}
  virtual void AfterSort() {}
  virtual void SetPlaylistMode(bool Value) { FPlaylistMode = Value; }
  bool PlaylistMode() const { return FPlaylistMode; }
  // The database playlist the list shows in playlist mode; -1 none (its order is then not written).
  void SetPlaylistId(int Id) { FPlaylistId = Id; }
  int PlaylistId() const { return FPlaylistId; }
  virtual void CreateWithParamsFile(bool AutoFitColumns, bool Italicize, const QString &ColumnFile);
  virtual void SaveColumns(const QString &FileName = QString(), const QString &Description = QString());
  virtual void CreateColumnsFromFile(const QString &FileName, QMenu *ColumnMenu = nullptr);
  virtual void SelectAllVisible();
  virtual void DeleteSelected();
  virtual void RefreshSelected() {}
  virtual void MoveSelection(int NewIndex);

  // ---- Tree and nodes
  QTreeView *GetTree() const { return FTree; }
  TTrackListModel *Model() const { return FModel; }
  int GetTotalCount() const { return FModel->TotalCount(); }
  int GetVisibleCount() const;
  // Path and file name joined by one "/".
  static QString GetNodeFileName(const TTrackNode *Node);
  static qint32 GetNodeDetailID(const TTrackNode *Node) { return Node ? Node->Info.DetailID : -1; }
  QString GetSortText(const TTrackNode *Node) const;
  void Clear() { FModel->Clear(); }

  // ---- The selection, how it changes, and how the rows follow changes made elsewhere
  TTrackListSelection &Selection() { return FSelection; }
  const TTrackListSelection &Selection() const { return FSelection; }
  TTrackListSelectionChanges &SelectionChanges() { return *FSelectionChanges; }
  TTrackListRowUpdates &RowUpdates() { return FRowUpdates; }

  // ---- What the views and commands ask of the selection most, on the list itself
  QList<TTrackNode *> SelectedNodes() const { return FSelection.SelectedNodes(); }
  int GetSelectedCount() const { return FSelection.GetSelectedCount(); }
  TTrackNode *GetFirstSelectedNode() const { return FSelection.GetFirstSelectedNode(); }
  const TInfoStruct *GetFirstSelectedItem() const { return FSelection.GetFirstSelectedItem(); }
  qint32 GetFirstSelectedDetailID() const { return GetNodeDetailID(GetFirstSelectedNode()); }
  QString GetSelectedFileName() const { return FSelection.GetSelectedFileName(); }
  bool SelectionHasPictures() const { return FSelection.SelectionHasPictures(); }
  bool GetSelectedFiles(QStringList &List, bool OnlyExisting, bool SkipMPC) const
  {
    return FSelection.GetSelectedFiles(List, OnlyExisting, SkipMPC);
  }
  void GetSelectedToolFiles(TToolFileList &List, bool OnlyExisting) const
  {
    FSelection.GetSelectedToolFiles(List, OnlyExisting);
  }
  bool GetSelectedFileItems(std::vector<TFileItem> &Items) const { return FSelection.GetSelectedFileItems(Items); }
  void GetSelectedDetailIDs(TIntegerList &List) const { FSelection.GetSelectedDetailIDs(List); }
  void GetSelectedDetailIDsText(QString &Text) const { FSelection.GetSelectedDetailIDsText(Text); }
  void GetSelectionSummary(TSelectionStruct &Summary) const { FSelection.GetSelectionSummary(Summary); }
  void GetAlbumFiles(qint32 AlbumID, QStringList &Files, bool Clear, bool OnlyExisting, TIntegerList &IDs) const
  {
    FSelection.GetAlbumFiles(AlbumID, Files, Clear, OnlyExisting, IDs);
  }
  void ExportSelectionToPlaylist(TPlaylistIOClass &PlaylistIO, const QString &NamingMask) const
  {
    FSelection.ExportSelectionToPlaylist(PlaylistIO, NamingMask);
  }
  void SelectUnavailable() { FSelectionChanges->SelectUnavailable(); }
  void SelectByDetailIDs(const TIntegerList &IDs) { FSelectionChanges->SelectByDetailIDs(IDs); }
  void SelectFirst() { FSelectionChanges->SelectFirst(); }
  void ClearSelection() { FSelectionChanges->ClearSelection(); }
  void InvertSelection() { FSelectionChanges->InvertSelection(); }
  void MoveSelectionUp() { FSelectionChanges->MoveSelectionUp(); }
  void MoveSelectionDown() { FSelectionChanges->MoveSelectionDown(); }
  bool IsDragging() const { return FSelectionChanges->IsDragging(); }
  bool AcceptsDrop(int Target) const { return FSelectionChanges->AcceptsDrop(Target); }
  void DropOn(int Target) { FSelectionChanges->DropOn(Target); }
  void ApplyMovedFiles(const TToolFileList &List) { FRowUpdates.ApplyMovedFiles(List); }
  void SetPlayingFileRating(const QString &PlayingFile, quint8 Rating)
  {
    FRowUpdates.SetPlayingFileRating(PlayingFile, Rating);
  }

  // ---- Sorting
  void SortByColumn(const QString &ColumnId, Qt::SortOrder Direction);
  void LoadSortOrder();
  void RestoreSortOrder(bool FromMemory);
  void ReloadSortOrder();
  void ClearSortColumn();
  const TColumnSortItem &SortLevel(int Level) const { return FSortLevels[Level]; }
  void SetSortLevel(int Level, const QString &ColumnId, bool Ascending)
  {
    FSortLevels[Level] = {quint8(Ascending), ColumnId};
  }
  int SortColumn() const { return FSortColumn; }
  Qt::SortOrder SortDirection() const { return FSortDirection; }
  // A header click on a column (also the programmatic sorts).
  void TreeHeaderClick(int Column);
  void SetAfterSortCallback(std::function<void()> Callback) { FAfterSortCallback = std::move(Callback); }

  // ---- Columns and looks
  void AutoFitColumns();
  void SetPlayedColumnVisible(bool Value);
  void SetDisplayOptions(bool Italicize, bool AutoFitColumns);
  void SetNotInDatabaseColor(const QColor &Color);
  void LoadColors();
  void ClearIconCache() { FIcons.Clear(); }
  int IndexOfColumn(const QString &Id) const { return FModel->IndexOfColumn(Id); }
  bool ColumnsChanged() const { return FColumnsChanged; }
  QString ColumnFile() const { return FColumnFile; }
  QString ColumnDescription() const { return FDescription; }
  int TemplateKind() const { return FTemplateKind; }
  static void InitTreeLook(QTreeView *Tree, bool MultiSelect, bool HeaderHotTrack);
  // "Show grid in tracklist": a line below every row.
  static void SetGridLines(QTreeView *Tree, bool Grid);

  // ---- Text helpers
  QString FormatFileDate(qint32 FileDate) const { return ::FormatFileDate(FileDate, FModel->Context.DatePattern); }
  QString TrackNumberText(int Number, int Total) const
  {
    return ::TrackNumberText(Number, Total, FModel->Context.LeadingZeros);
  }

  // ---- IL2FileContainer
  int ItemCount() const override { return GetTotalCount(); }
  QList<TL2ListItem> SelectedItems() const override;
  // The rows as the play queue takes them.
  std::vector<TQueueRow> QueueRows(bool SelectedOnly) const override;
  std::vector<TQueueRow> AllQueueRows() const override;
  const void *FocusedQueueRow() const override;
  void SelectAllItems(bool, bool, bool) override { SelectAllVisible(); }
  void BeginUpdate() override { FTree->setUpdatesEnabled(false); }
  void EndUpdate() override { FTree->setUpdatesEnabled(true); }

protected:
  friend class TTrackListSelection;
  friend class TTrackListSelectionChanges;

  // A file that is not there (the check the selection queries use).
  virtual bool FileExists(const QString &FileName) const;
  void setSortColumn(int Column);
  int compareSortText(const QString &A, const QString &B) const;

  // ---- What every background fill of a list shares
  // The small progress window (unless Window is false or it cannot be made; OnCancel runs on its
  // Cancel) and the context menu kept aside while the fill runs.
  void beginFillWindow(bool Window, const std::function<void()> &OnCancel);
  // Shows the window modally until endFillWindow closes it; at once without a window.
  void runFillWindow();
  void showFillProgress(int Count, int Total);
  void endFillWindow();
  // The end of a fill: the sort levels again when Resort (a header click meanwhile does not flip
  // the direction), and the column fit.
  void finishFillSort(bool Resort, bool FromMemory);

  QPointer<QTreeView> FTree;
  TTrackListModel *FModel; // a child of the container
  TTrackListHeaderView *FHeader;
  int FTemplateKind;
  QString FColumnFile;
  QString FDescription;
  bool FColumnsChanged = false;
  bool FPlaylistMode = false;
  int FPlaylistId = -1;
  bool FAutoFitColumns = false;
  bool FPlayedColumnVisible = false;
  TColumnSortItem FSortLevels[3];
  bool FProgrammaticSort = false;
  Qt::SortOrder FProgrammaticDirection = Qt::AscendingOrder;
  bool FRestoring = false;
  int FSortColumn = -1;
  Qt::SortOrder FSortDirection = Qt::AscendingOrder;
  QColor FSortHeaderColor;
  std::function<void()> FAfterSortCallback;
  TIconExtension FIcons;
  QPointer<TSmallProgressForm> FFillProgress;
  std::optional<Qt::ContextMenuPolicy> FKeptMenuPolicy;
  std::unique_ptr<TObscureTypeFields> FObscureNames;
  std::unique_ptr<TQualityTypeFields> FQualityNames;
  TTrackListSelection FSelection{*this};
  std::unique_ptr<TTrackListSelectionChanges> FSelectionChanges;
  TTrackListRowUpdates FRowUpdates{*this};
};
