#pragma once

// "Select Track": the collection as a music-library tree of folders, artists, albums and titles
// on the left, each branch read from the database when it is opened, and the tracks of the
// selected branch on the right; OK hands back the chosen tracks' ids.

#include "browser/library/CustomBrowserViewFrameUnit.h"
#include "ui/dialogs/DialogBaseFormUnit.h"

#include <memory>

class QPushButton;
class QSplitter;
class QTimer;
class QTreeView;
class TIntegerList;
class TLumoraDataModule;
class TVXADBEContainer;

class TSelectDBTrackForm : public TDialogBaseForm
{
  Q_OBJECT

public:
  using TItem = TCustomBrowserViewFrame::TItem;

  explicit TSelectDBTrackForm(TLumoraDataModule &Collection, QWidget *Parent = nullptr);
  ~TSelectDBTrackForm() override;

  // Locates SearchText below the root of RootKind first (when not empty); the id of the first
  // selected track after OK, -1 after Cancel or with no track selected.
  static int SelectTrack(TLumoraDataModule &Collection, const QString &SearchText, int RootKind,
                         QWidget *Parent = nullptr);
  // Empties DetailIds and, after OK, fills it with every selected track's id; true on OK.
  static bool SelectTracks(TLumoraDataModule &Collection, TIntegerList &DetailIds, QWidget *Parent = nullptr);

  // Opens the root's branches down to SearchText (the initial first when the root starts with
  // the letter level) and selects it, which loads its tracks.
  void LocateText(int RootKind, const QString &SearchText);

  QTreeView *Tree() const { return FTree; }
  TMusicLibraryTreeModel *Model() const;
  TCustomBrowserViewFrame *Library() const { return FLibrary.get(); }
  TVXADBEContainer *Tracks() const { return FContainer.get(); }
  QTreeView *TrackList() const { return FTrackList; }
  // The statement of the last track load.
  const TSqlCondition &LastStatement() const { return FLastStatement; }
  void GetSelectedIds(TIntegerList &DetailIds) const;
  int FirstSelectedId() const;

  // Typing in the tree moves to the next shown node whose caption begins with the typed text; the
  // list follows once the typing pauses this long.
  static constexpr int kIncrementalSearchTimeout = 1000;
  bool InIncrementalSearch() const { return !FSearchText.isEmpty(); }
  // A node chosen while the list was still being read: its tracks follow once that ends.
  bool ListPending() const { return FPendingList; }

protected:
  bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
  void nodeChanged(TItem *Node);
  void loadList();
  void incrementalSearch(const QString &Typed);
  void endIncrementalSearch();

  TLumoraDataModule &FCollection;
  std::unique_ptr<TCustomBrowserViewFrame> FLibrary;
  QSplitter *FSplitter;
  QTreeView *FTree;
  QTreeView *FTrackList;
  std::unique_ptr<TVXADBEContainer> FContainer;
  TMusicLibraryItem FSelectionItem;
  TSqlCondition FLastStatement;
  bool FPendingList = false;
  QString FSearchText;
  TItem *FSearchStart = nullptr;
  QTimer *FSearchEnd;
};
