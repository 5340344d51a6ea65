#pragma once

// "Album Cover Manager": the albums of the collection artist by artist as thumbnails, with their
// pictures added, replaced, removed, downloaded, matched from a folder or dropped on them.

#include "plugins/covers/CoverPictureMatchingUnit.h"
#include "ui/dialogs/DialogBaseFormUnit.h"
#include "plugins/covers/CoverManagerListsUnit.h"

#include <QImage>
#include <QList>
#include <QPixmap>
#include <QVariantList>

#include <functional>
#include <memory>

class QAction;
class QGridLayout;
class QLabel;
class QLineEdit;
class QListView;
class QMimeData;
class QStandardItemModel;
class QStatusBar;
class QTreeView;
class QTreeWidget;
class QWidget;
class TAlbumOperations;
class TCoverManagerDataModule;
class TVXADropDownTree;
struct TAlbumCommandServices;

namespace CoverManagerFormUnit_h {
class TCoverAlbumModel;
class TCoverAlbumListView;
class TCoverAlbumDelegate;
} // namespace CoverManagerFormUnit_h

// What the dialog needs of the program; the prompts have stand-ins for tests.
struct TCoverManagerContext
{
  TAlbumCommandServices *Services = nullptr; // the album commands' services (collection, album view, plug-ins)
  std::function<QStringList()> PictureExcludeWords;
  // The folder to scan for pictures; empty when cancelled.
  std::function<QString(const QString &Start)> AskFolder;
  // Whether to go on with "Match Covers..." (a question the user can switch off).
  std::function<bool()> ConfirmMatch;
  // A picture file for an album; empty when cancelled.
  std::function<QString(const QString &Start)> AskPictureFile;
  // Replaces the matching's reading of the albums' folders (tests); it runs on the worker thread.
  TCoverPictureMatching::TFolderLookup MatchingFolderLookup;
};

class TCoverManagerForm : public TDialogBaseForm
{
  Q_OBJECT

public:
  using TAlbum = TCoverListAlbum;
  using TClause = TCoverListClause;
  static const QString &CoverDragMimeType();

  TCoverManagerForm(const TCoverManagerContext &Context, QWidget *Parent = nullptr);
  ~TCoverManagerForm() override;

  // Opens the dialog modally; the session's busy flag is off afterwards.
  static void Execute(const TCoverManagerContext &Context, QWidget *Parent = nullptr);

  TClause BuildWhereClause(bool ForAlbums, const QString &Artist, bool NoArtist) const;
  void LoadArtists();
  void LoadAlbums();
  // The capacity the dialog asks of its thumbnail cache on a desktop of Width x Height.
  static int CacheCapacityFor(int Width, int Height);

  // The commands (also reached from the toolbar and the list's menu).
  void AddPicture();
  void RemovePictures();
  void ViewOriginalPicture();
  void DownloadPictures();
  void MatchCovers();
  // Runs the matching under the small progress window and stores the results.
  void MatchPictures(const QStringList &Candidates);
  // A drop onto the album at Row: a cover dragged inside the dialog, an image or one picture file.
  bool DropOnAlbum(int Row, const QMimeData *Data);
  // A drag of the selected album's cover; nullptr when none is selected.
  QMimeData *StartCoverDrag();
  void EndCoverDrag();

  const QList<TAlbum> &Albums() const { return FAlbums; }
  QString CellCaption(int Row) const;
  QTreeView *ArtistTree() const { return FArtists; }
  QStandardItemModel *ArtistModel() const { return FArtistModel; }
  QListView *AlbumList() const;
  QTreeWidget *TrackList() const { return FTracks; }
  QLabel *AlbumLabel() const { return FAlbumLabel; }
  QLabel *StatusText() const { return FStatusText; }
  QLineEdit *FilterEdit() const { return FFilterEdit; }
  QAction *Action(const QString &Name) const;
  TCoverManagerDataModule &Covers() { return *FCovers; }
  // Selects the artist node of that text ("All Artists", the unknown-artist text or a name).
  bool SelectArtist(const QString &Text);
  void SelectAlbums(const QList<int> &Rows);

protected:
  void closeEvent(QCloseEvent *Event) override;
  void done(int Result) override;

private:
  void buildLayout();
  QAction *makeAction(const QString &Name, const QString &Caption, const QString &Hint, bool Enabled);
  void selectionChanged();
  void showAlbumInfo(const TAlbum &Album);
  void clearAlbumInfo(int Selected);
  void placeAlbumLabel(bool Message);
  QList<int> selectedRows() const;
  bool onlyWithoutPictures() const;
  bool useSortOrder() const;
  QString focusedArtistText() const;
  void afterPictureChanges();
  void shutDown();

  TCoverManagerContext FContext;
  std::unique_ptr<TAlbumOperations> FOperations;
  std::unique_ptr<TCoverManagerDataModule> FCovers;
  QList<TAlbum> FAlbums;
  QImage FEmptyAlbum;
  QList<QPixmap> FReleaseTypes;
  QString FUnknownArtist;
  int FOldThumbnailModeSize = 128;
  bool FLoading = false;
  bool FMatching = false;
  bool FClosed = false;
  int FDragSource = -1;

  TVXADropDownTree *FVolumes = nullptr;
  QTreeView *FArtists = nullptr;
  QStandardItemModel *FArtistModel = nullptr;
  QLineEdit *FFilterEdit = nullptr;
  // The filter text the artist list was read with.
  QString FShownFilter;
  CoverManagerFormUnit_h::TCoverAlbumModel *FAlbumModel = nullptr;
  CoverManagerFormUnit_h::TCoverAlbumListView *FList = nullptr;
  QWidget *FHintPanel = nullptr;
  QWidget *FAlbumInfoPanel = nullptr;
  QLabel *FAlbumLabel = nullptr;
  QGridLayout *FInfoGrid = nullptr;
  QList<QLabel *> FStaticLabels;
  QList<QLabel *> FValueLabels;
  QTreeWidget *FTracks = nullptr;
  QStatusBar *FStatusBar = nullptr;
  QLabel *FStatusText = nullptr;
  QList<QAction *> FActions;

  friend class CoverManagerFormUnit_h::TCoverAlbumModel;
  friend class CoverManagerFormUnit_h::TCoverAlbumListView;
  friend class CoverManagerFormUnit_h::TCoverAlbumDelegate;
};
