#pragma once

#include "browser/tracklist/TrackListModelUnit.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

class QTreeView;
class TIntegerList;
class TPlaylistIOClass;
class TToolFileList;
class TVXAContainer;
struct TFileItem;
struct TSelectionStruct;

// What a track list's selection holds: its rows in tree order, their files, tool lists, track ids
// and filters, its summary, its albums' files and its playlist export. It reads the container's
// tree and model and asks the container whether a file is there.
class TTrackListSelection
{
public:
  explicit TTrackListSelection(const TVXAContainer &Container) : FContainer(Container) {}

  int GetSelectedCount() const;
  // The selected rows in tree order.
  QList<TTrackNode *> SelectedNodes() const;
  TTrackNode *GetFirstSelectedNode() const;
  const TInfoStruct *GetFirstSelectedItem() const;
  QString GetSelectedFileName() const;
  qint32 GetSelectedItemDetailID(bool ParentOfSubtrack) const;
  int GetLastSelectedIndex() const;
  bool IsFirstSelectedAvailable() const;
  bool FirstSelectedHasPictures() const;
  bool SelectionHasPictures() const;
  bool SelectionHasOtherItemTypes() const;
  bool SelectionHasNonMPEGFiles() const;

  // True when a selected file was missing (only with OnlyExisting).
  bool GetSelectedFiles(QStringList &List, bool OnlyExisting, bool SkipMPC) const;
  void GetSelectedToolFiles(TToolFileList &ToolFileList, bool OnlyExisting) const;
  // True when WMA files were left out.
  bool GetSelectedFileItems(std::vector<TFileItem> &Items) const;
  void GetSelectedDetailIDs(TIntegerList &List) const;
  void GetSelectedDetailIDsText(QString &Text) const;
  void GetSelectedDetailIDsSpaced(QString &Text) const;
  void GetSelectedDetailFilter(bool OnlyExisting, QString &Filter) const;
  void GetSelectionSummary(TSelectionStruct &Summary) const;
  void GetAlbumFiles(qint32 AlbumID, QStringList &Files, bool Clear, bool OnlyExisting, TIntegerList &IDs) const;
  void ExportSelectionToPlaylist(TPlaylistIOClass &PlaylistIO, const QString &NamingMask) const;

private:
  bool FileExists(const QString &FileName) const;

  TTrackListModel *Model() const;
  QTreeView *Tree() const;

  const TVXAContainer &FContainer;
};
