#pragma once

// The columns of the play-queue view: which are shown, in what order and how wide, kept in
// "apcolumns.xml" in the user's data folder; and the "Select Columns" dialog that edits them.

#include "ui/dialogs/DialogBaseFormUnit.h"

#include <QString>

#include <vector>

class QAction;
class QStandardItemModel;
class QTreeWidget;
class TVXADragTree;
class TVXASpinEditXP;

// The content codes of the queue view's columns.
enum TAPColumnId : int {
  apcArtist = 0,
  apcTitle = 1,
  apcRating = 2,
  apcLength = 3,
  apcBpm = 4,
  apcAlbum = 5,
  apcGenre = 6,
  apcFileName = 7,
  apcNumber = 99, // the "#" column the manager adds by itself
};

struct TAPColumn
{
  QString Name;
  int Id = -1;
  int Width = 0;
  bool Visible = false;
};

class TActivePlaylistColumnManager
{
public:
  int GetCount() const { return int(FColumns.size()); }
  const TAPColumn &GetColumn(int Index) const { return FColumns[size_t(Index)]; }
  void AddColumn(const QString &Name, int Width, int Id, bool Visible);

  // Reads the file; a missing, damaged or oversized file leaves the list empty. With a tree its
  // header is rebuilt: "#" first, then one section per column.
  void LoadFromFile(const QString &FileName, QTreeWidget *Tree = nullptr);
  // Writes the file from the tree's header in the order the user sees, or from the list. Raises
  // std::runtime_error naming the file when it cannot be written.
  void SaveToFile(const QString &FileName, const QTreeWidget *Tree = nullptr) const;
  void CreateDefaultFile(const QString &FileName);
  // What the queue view does when it sets up its columns: the default file first when there is none.
  void LoadOrCreate(const QString &FileName, QTreeWidget *Tree);

private:
  std::vector<TAPColumn> FColumns;
};

class TSelectAPColumnsForm : public TDialogBaseForm
{
  Q_OBJECT
public:
  // Loads the columns of FileName into the tree.
  explicit TSelectAPColumnsForm(const QString &FileName, QWidget *Parent = nullptr);

  // Runs the dialog on the file and writes it on OK; true when closed with OK.
  static bool Execute(const QString &FileName, QWidget *Parent = nullptr);

  TVXADragTree *Tree() const { return FTree; }
  QAction *MoveUpAction() const { return FMoveUp; }
  QAction *MoveDownAction() const { return FMoveDown; }
  QAction *SelectAllAction() const { return FSelectAll; }
  QAction *ClearSelectionAction() const { return FClearSelection; }
  TVXASpinEditXP *WidthEdit() const { return FWidth; }
  // The rows in tree order into a file.
  void SaveToFile(const QString &FileName) const;

private:
  void updateActions();
  void widthEdited();
  void move(bool Down);

  TVXADragTree *FTree;
  QStandardItemModel *FModel;
  QAction *FMoveUp, *FMoveDown, *FSelectAll, *FClearSelection;
  TVXASpinEditXP *FWidth;
  bool FUpdating = false;
};
