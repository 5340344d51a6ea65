#pragma once

// The thumbnail browser: the albums of the tracks the browser lists, as a grid of album pictures,
// one cell per album, optionally grouped by a value of the album. Its albums come from the track
// list's container; the pictures come from a cover data module of its own.

#include "core/seams/HookSetUnit.h"
#include "viewkit/LumoraAbstractBrowserSubViewFrameUnit.h"
#include "browser/album/CoverManagerDataModuleUnit.h"

#include <QImage>
#include <QList>
#include <QPixmap>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QActionGroup;
class QFileDialog;
class QMenu;
class TAlbumTrackListItem;
class TAlbumViewDataModule;
class TLumoraDataModule;
class TThumbnailGridView;
class TToolFileList;
class TVXADBEContainer;

// What a cell drawing did, for the views that check it.
struct TThumbnailCellPaint
{
  enum TPicture { cpNone, cpThumbnail, cpEmptyAlbum };
  TPicture Picture = cpNone;
  bool DefaultDrawing = true; // the caption-only drawing stays on
  bool RatingImage = false;
  bool ReleaseTypeImage = false;
  bool Highlight = false;
  QRect PictureRect;
};

class TThumbnailBrowserFileList : public TLumoraAbstractBrowserSubViewFrame
{
  Q_OBJECT

public:
  // Groupings, as stored in the setting and the session.
  enum TGrouping : quint8 {
    tgNone = 0,
    tgArtist,
    tgReleaseYear,
    tgRating,
    tgReleaseType,
    tgAlbum,
    tgTotalCDs,
    tgPublisher
  };
  static constexpr int kGroupingCount = 8;

  struct TServices
  {
    TLumoraDataModule *Collection = nullptr;
    // The album summary of event 74 (nullptr: none is sent with an object).
    TAlbumViewDataModule *AlbumView = nullptr;
    // The browser's track list, whose rows give the albums.
    std::function<TVXADBEContainer *()> TrackContainer;
    // Whether the side bar shows the summary view.
    std::function<bool()> SummaryShown;
    // Whether the browser shows the information browser (no rebuild on event 66 then).
    std::function<bool()> InformationBrowserShown;
    // The shared action list's command of that name (the file tools of the double click).
    std::function<QAction *(const QString &Name)> ListAction;
    std::function<void()> LaunchDefaultApplication;
    LUMORA_HOOKS(TServices, Collection, AlbumView, TrackContainer, SummaryShown, InformationBrowserShown, ListAction,
                 LaunchDefaultApplication)
  };

  explicit TThumbnailBrowserFileList(TServices Services);
  ~TThumbnailBrowserFileList() override;

  void HandleEvent(quint8 Code, const QVariant &Value, TLumoraEventObject *Sender) override;
  void Activate() override;
  void UpdateSettings() override;

  // ---- what the browser view frame calls
  void Refresh(bool Rebuild);
  void ReconnectDataSets();
  int GetSelectedAlbumID() const;
  // Fills List with the files of the selected albums and returns the first name.
  QString GetFirstSelectedFileName(TToolFileList &List) const;

  // ---- what the album commands use
  // The albums of the selected cells in cell order; the first is "the album" of a command.
  QList<TAlbumTrackListItem *> SelectedAlbums() const;
  TAlbumTrackListItem *GetFirstSelectedAlbum() const;
  int SelectedCount() const;
  // Empties List and adds the track list's files of the selected albums, album by album, each
  // with its database id. WMA files are left out (once reported) while WMA cannot be handled.
  void FillToolFileList(TToolFileList &List) const;
  // With more than one selected cell, the silenceable question "Misc Strings" 387; True for Yes.
  bool ConfirmMultiAlbumOperation() const;
  // The album whose picture was just removed is drawn once without a picture.
  void MarkPictureRemoved(int AlbumID) { FRemovedPictureAlbum = AlbumID; }
  void SetDrawingEnabled(bool Enabled);
  bool DrawingEnabled() const;
  void RepaintList();
  TCoverManagerDataModule &CoverManager() { return FCovers; }
  // The frame's commands and its popup menu ("AlbumModeTBXPopupMenu"); commands added to the
  // frame by AddAction are found by FindAction and run by the double click.
  void AddAction(QAction *Action);
  QAction *FindAction(const QString &Name) const;
  QMenu *PopupMenu() const { return FPopupMenu; }
  QMenu *GroupingMenu() const { return FGroupingMenu; }
  QMenu *SizeMenu() const { return FSizeMenu; }
  quint8 RatingToApply = 0;

  // The filter of the open-picture dialog ("OpenPicDialog"), in QFileDialog's form.
  static QString PictureDialogFilter();

  // ---- sizes and groupings
  void SetThumbnailSize(int Size);
  int ThumbnailSize() const { return FSize; }
  static QSize CellSizeFor(int Size);
  static int InnerMarginFor(int Size);
  void SetGrouping(int Grouping);
  int Grouping() const { return FGrouping; }
  static QString GroupingCaption(int Grouping);

  // ---- contents, for the views and tests
  TThumbnailGridView *ELV() const { return FGrid; }
  int CellCount() const { return int(FCells.size()); }
  TAlbumTrackListItem *CellAlbum(int Index) const;
  QString CellCaption(int Index) const;
  const QStringList &GroupCaptions() const { return FGroupCaptions; }
  // The band text of a group as shown.
  QString GroupDisplayCaption(int Group) const;
  int GroupImageIndex(int Group) const;
  // The last selected album as published (-1 none).
  int LastSelectedAlbumID() const { return FLastSelectedAlbum; }
  // Draws one cell as the grid does.
  TThumbnailCellPaint DrawThumbnailCell(QPainter &Painter, int Index, const QRect &Rect, bool Selected, bool Hot);
  const QImage &EmptyAlbumPicture() const { return FEmptyAlbum; }
  int DetailQueries() const { return FDetailQueries; }

  // Sorting and grouping of an album list (also the benchmark's): sorted by the grouping's key,
  // then cut into groups; Captions gets one key text per group.
  static void SortAlbums(QList<TAlbumTrackListItem *> &Albums, int Grouping);
  static std::vector<int> GroupAlbums(const QList<TAlbumTrackListItem *> &Albums, int Grouping, QStringList &Captions);
  // The details of the albums, read in one query on Collection; returns the rows read.
  static int ReadAlbumDetails(TLumoraDataModule &Collection, const QList<TAlbumTrackListItem *> &Albums,
                              bool UseSortOrder);

protected:
  bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
  void buildActions();
  void buildPictures();
  void selectionChanged();
  void publishAlbum(TAlbumTrackListItem *Album);
  void doubleClicked();
  void drawBand(QPainter &Painter, int Group, const QRect &Rect);

  TServices FServices;
  THookSetRegistration FServicesAnnounced{QStringLiteral("TThumbnailBrowserFileList::TServices"), FServices};
  TCoverManagerDataModule FCovers;
  TThumbnailGridView *FGrid;
  QList<TAlbumTrackListItem *> FCells; // owned by the track container's album list
  QStringList FGroupCaptions;
  QImage FBackground;
  QImage FSelectedBackground;
  QImage FEmptyAlbum;
  QList<QPixmap> FRatingImages;
  QList<QPixmap> FReleaseTypeImages;
  int FSize = 128;
  int FGrouping = 0;
  int FLastSelectedAlbum = -1;
  int FRemovedPictureAlbum = -1;
  int FDetailQueries = 0;
  // The track list was filled while another list was shown: the next activation rebuilds.
  bool FStale = true;
  QList<QAction *> FActions;
  QMenu *FPopupMenu;
  QMenu *FGroupingMenu;
  QMenu *FSizeMenu;
  QAction *FSizeActions[3] = {};
  QAction *FGroupingActions[kGroupingCount] = {};
};
