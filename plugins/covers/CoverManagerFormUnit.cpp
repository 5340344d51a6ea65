/*
 * Runs the modal window that lists albums by artist and lets the user add, match, download, view,
 * drag and remove their pictures. Volumes, filter text and switches feed BuildWhereClause();
 * LoadArtists() fills the tree, a new current artist leads to LoadAlbums(), and the selection then
 * sets the actions and the details panel. FAlbums is the shared list behind the thumbnails,
 * addressed by row. FLoading mutes handlers while lists are replaced, FClosed after shutDown().
 * Picture changes go through FOperations, refresh the thumbnails in FCovers and end in
 * afterPictureChanges().
 */
#include "plugins/covers/CoverManagerFormUnit.h"

#include "plugins/covers/CoverManagerListsUnit.h"
#include "plugins/covers/CoverManagerViewsUnit.h"

#include "browser/album/AlbumBrowserHelperUnit.h"
#include "browser/album/AlbumOperationsUnit.h"
#include "browser/album/AlbumViewDataModuleUnit.h"
#include "browser/album/CoverManagerDataModuleUnit.h"
#include "browser/filters/VXADropDownTreeUnit.h"
#include "core/settings/DesktopGeometryUnit.h"
#include "core/types/L2DataTypesUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "core/EventCodes.h"
#include "database/collection/DataModuleLumora.h"
#include "ui/dialogs/DSAMsgUnit.h"
#include "ui/progress/ProgressFormsUnit.h"
#include "ui/look/ResourceDataModuleUnit.h"
#include "ui/controls/VXAHeaderPanelUnit.h"
#include "platform/AdoConnection.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace CoverManagerFormUnit_cpp {

// Marks the "All Artists" row by data instead of by its text, so an artist who happens to bear
// that name is still treated as an artist.
const int kAllArtistsRole = Qt::UserRole + 1;

// Fills "%d" before "%s", so that a "%d" inside the inserted text stays as it is. "%d albums of
// %s" with 3 and "Top %d" gives "3 albums of Top %d". Only the first "%s" is replaced, and a
// format without one is fine.
QString formatCount(const QString &Format, int Count, const QString &Text)
{
  QString result = Format;
  result.replace(QLatin1String("%d"), QString::number(Count));
  const qsizetype at = result.indexOf(QLatin1String("%s"));
  if (at >= 0)
    result.replace(at, 2, Text);
  return result;
}

QString MiscText(int Index) { return TLumoraTranslationEngine::GetInstance().GetMiscString(Index); }

} // namespace CoverManagerFormUnit_cpp
using namespace CoverManagerFormUnit_cpp;

using namespace CoverManagerFormUnit_h;

// StartCoverDrag() writes this type and DropOnAlbum() looks for it, which tells a drag between
// albums from one that brings a picture from elsewhere. The data under it is the source AlbumID as
// decimal text.
const QString &TCoverManagerForm::CoverDragMimeType()
{
  static const QString type = QStringLiteral("application/x-lumora-cover-album");
  return type;
}

// Counts the whole cells that fit the given area and keeps twice that number while the double is
// below 200: 60 cells give 120 and 99 give 198, but 100 cells give 100. An area smaller than one
// cell gives 0.
int TCoverManagerForm::CacheCapacityFor(int Width, int Height)
{
  const int cells = (Width / kCellWidth) * (Height / kCellHeight);
  return 2 * cells < 200 ? 2 * cells : cells;
}

// Sets up the window in an order that matters. The default dialogs fill only those callbacks the
// caller left empty, so a caller can run the form without them. FOperations and FCovers come
// before the layout and the first load, which use them. The context must name its Services, since
// they are used here without a test; the Collection in them may be missing, and then no volumes or
// artists are read.
TCoverManagerForm::TCoverManagerForm(const TCoverManagerContext &Context, QWidget *Parent)
    : TDialogBaseForm(Parent, QStringLiteral("CoverManagerForm")), FContext(Context)
{
  if (!FContext.AskFolder)
    FContext.AskFolder = [this](const QString &Start) {
      // An empty result means cancelled, and MatchCovers() stops on it. A replacement for this
      // callback has to keep to that.
      QFileDialog dialog(this, QStringLiteral("Match Covers"), Start);
      dialog.setObjectName(QStringLiteral("MatchCoversFolderDialog"));
      dialog.setFileMode(QFileDialog::Directory);
      dialog.setOption(QFileDialog::ShowDirsOnly);
      return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                     : QString();
    };
  if (!FContext.AskPictureFile)
    FContext.AskPictureFile = [this](const QString &Start) {
      return QFileDialog::getOpenFileName(this, QStringLiteral("Add/Update Picture"), Start);
    };
  if (!FContext.ConfirmMatch)
    FContext.ConfirmMatch = [] {
      return DSAMessageDlgEx(MiscText(338), mtConfirmation, TMsgDlgButtons(mbYes | mbNo), 0, QString(),
                             QStringLiteral("ACM Match Covers"), mrYes) != mrNo;
    };
  FOperations = std::make_unique<TAlbumOperations>(*FContext.Services);
  FCovers = std::make_unique<TCoverManagerDataModule>(FContext.Services->Collection);
  FCovers->SetTileSize(kThumbnail);
  // The list is looked up when the callback runs, because buildLayout() creates it only further
  // down.
  FCovers->SetOnThumbnailLoaded([this] { AlbumList()->viewport()->update(); });
  const TAlbumTilePictures pictures = TAlbumTilePictures::Load(kThumbnail);
  // This format has no alpha channel, so the stored placeholder picture is opaque.
  FEmptyAlbum = pictures.EmptyAlbumLarge.convertToFormat(QImage::Format_RGB888);
  FReleaseTypes = pictures.ReleaseTypes;
  FUnknownArtist = MiscText(141);
  TLumoraSession *session = TLumoraSession::GetSession();
  // The size is shared through the session, so the old value is kept here and put back by the
  // destructor.
  if (session) {
    FOldThumbnailModeSize = session->ThumbnailModeSize();
    session->SetThumbnailModeSize(kThumbnail);
  }
  const QRect desktop = GetDesktopGeometry().VirtualDesktop;
  // Sized for the whole virtual desktop and not for the window, so enlarging the window or moving
  // it to another screen needs no new capacity.
  FCovers->SetCacheCapacity(CacheCapacityFor(desktop.width(), desktop.height()));
  buildLayout();
  DialogCreated();
  clearAlbumInfo(0);
  // The volumes are loaded before the artists because BuildWhereClause() takes its volume
  // condition from this control.
  if (FContext.Services->Collection)
    FVolumes->LoadVolumes(FContext.Services->Collection->DBEConnection());
  LoadArtists();
}

TCoverManagerForm::~TCoverManagerForm()
{
  // Covers a form that is destroyed without having been closed. The callback is removed before the
  // loading is stopped, as it reaches into a list that is about to go.
  if (!FClosed) {
    FClosed = true;
    FCovers->SetOnThumbnailLoaded({});
    FCovers->StopThumbnailLoad();
  }
  if (TLumoraSession *session = TLumoraSession::GetSession())
    session->SetThumbnailModeSize(quint8(FOldThumbnailModeSize));
}

// The inner block destroys the form before the busy state is lifted. shutDown() sets that state
// when the window closes, so it lasts through the stopping and the destructor and must be cleared
// here.
void TCoverManagerForm::Execute(const TCoverManagerContext &Context, QWidget *Parent)
{
  {
    TCoverManagerForm form(Context, Parent);
    form.exec();
  }
  if (TLumoraSession *session = TLumoraSession::GetSession())
    session->SetBusy(false);
}

// Creates an action owned by the form and records it in FActions, where Action() finds it by Name.
// Without a hint the tool tip falls back on the caption, while the status tip stays empty.
QAction *TCoverManagerForm::makeAction(const QString &Name, const QString &Caption, const QString &Hint, bool Enabled)
{
  auto *action = new QAction(Caption, this);
  action->setObjectName(Name);
  action->setToolTip(Hint.isEmpty() ? Caption : Hint);
  action->setStatusTip(Hint);
  action->setEnabled(Enabled);
  FActions << action;
  return action;
}

// Returns nullptr for an unknown name. The callers in this form use the result without a test, so
// a name changed in buildLayout() has to be changed at its lookups too.
QAction *TCoverManagerForm::Action(const QString &Name) const
{
  for (QAction *action : FActions)
    if (action->objectName() == Name)
      return action;
  return nullptr;
}

QListView *TCoverManagerForm::AlbumList() const { return FList; }

namespace {

// The filter buttons are switches: pressed ones must look pressed at a glance, as the desktop's
// flat tool buttons show them only by a shade.
void markPressedButtons(QToolBar *Bar)
{
  Bar->setStyleSheet(
      QStringLiteral("QToolButton { padding: 2px 6px; border: 1px solid transparent; border-radius: 3px; }"
                     "QToolButton:hover { border-color: palette(mid); }"
                     "QToolButton:checked { background: palette(highlight); color: palette(highlighted-text); "
                     "border-color: palette(dark); }"));
}

} // namespace

// Builds the widgets and wires their signals, but reads no data. It must run once, before anything
// that touches the lists, labels or actions, as other methods use those members without testing
// them.
void TCoverManagerForm::buildLayout()
{
  setWindowTitle(QStringLiteral("Album Cover Manager"));
  TopHeaderPanel()->SetTitle(QStringLiteral("Album Cover Manager"));
  TopHeaderPanel()->SetInfoCaption(
      QStringLiteral("The Album Cover Manager is a useful tool for managing your album covers."));
  TopHeaderPanel()->SetExtraCaption(
      QStringLiteral("You can also assign a picture using drag 'n' drop from an external application"));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 72, 8, 8);
  auto *splitter = new QSplitter(Qt::Horizontal, this);
  layout->addWidget(splitter, 1);

  // Left: the volumes, the artists and their filter.
  auto *left = new QWidget(splitter);
  auto *leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  FVolumes = new TVXADropDownTree(left);
  FVolumes->setObjectName(QStringLiteral("VXATreeCombo"));
  FVolumes->HideAllVolumesEntry();
  leftLayout->addWidget(FVolumes);
  FArtists = new TCoverArtistTree(left);
  FArtists->setObjectName(QStringLiteral("VST"));
  FArtists->setHeaderHidden(true);
  FArtists->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FArtistModel = new QStandardItemModel(this);
  FArtists->setModel(FArtistModel);
  // Connected after setModel(), because that call gives the view a new selection model and a
  // connection to the earlier one would be lost. FLoading keeps changes of the current row from
  // starting a query while LoadArtists() rebuilds the tree.
  connect(FArtists->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
    if (!FLoading)
      LoadAlbums();
  });
  leftLayout->addWidget(FArtists, 1);
  auto *filterBar = new QToolBar(left);
  QAction *filterArtists =
      makeAction(QStringLiteral("FilterArtistsSpTBXItem"), QStringLiteral("Missing Pictures"),
                 QStringLiteral("Display only artists that have one or more albums without pictures"), true);
  filterArtists->setCheckable(true);
  filterArtists->setChecked(true);
  filterBar->addAction(filterArtists);
  FFilterEdit = new QLineEdit(filterBar);
  FFilterEdit->setObjectName(QStringLiteral("FilterSpTBXEdit"));
  // The box takes the room the bar's buttons leave, and always enough for a name of a dozen letters.
  FFilterEdit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  FFilterEdit->setMinimumWidth(FFilterEdit->fontMetrics().horizontalAdvance(QString(12, QLatin1Char('n'))) + 12);
  filterBar->addWidget(FFilterEdit);
  QAction *filter = makeAction(QStringLiteral("FilterAction"), QStringLiteral("Filter"),
                               QStringLiteral("Filter artists based on the filter selected to the left"), true);
  filterBar->addAction(filter);
  leftLayout->addWidget(filterBar);
  markPressedButtons(filterBar);
  connect(filterArtists, &QAction::triggered, this, [this] { LoadArtists(); });
  connect(filter, &QAction::triggered, this, [this] { LoadArtists(); });
  // Filter reads the artists again for a text other than the one the list was read with.
  filter->setEnabled(false);
  connect(FFilterEdit, &QLineEdit::textChanged, filter,
          [this, filter](const QString &Text) { filter->setEnabled(Text != FShownFilter); });
  // Return reads the artists again even when the text is unchanged and the Filter action is
  // disabled.
  connect(FFilterEdit, &QLineEdit::returnPressed, this, [this] { LoadArtists(); });
  connect(FVolumes, &TVXADropDownTree::ChoiceChanged, this, [this] { LoadArtists(); });

  // Right: the albums as thumbnails, the selected album's details and tracks.
  auto *right = new QWidget(splitter);
  auto *rightLayout = new QVBoxLayout(right);
  rightLayout->setContentsMargins(0, 0, 0, 0);
  auto *albumBar = new QToolBar(right);
  QAction *pictures = makeAction(QStringLiteral("PicturesSpTBXItem"), QStringLiteral("Pictures"),
                                 QStringLiteral("Show albums with pictures"), true);
  QAction *noPictures = makeAction(QStringLiteral("NoPicturesSpTBXItem"), QStringLiteral("No Pictures"),
                                   QStringLiteral("Show albums without pictures"), true);
  for (QAction *toggle : {pictures, noPictures}) {
    toggle->setCheckable(true);
    toggle->setChecked(true);
    albumBar->addAction(toggle);
    // triggered comes from the user's click and not from setChecked(), so the initial state above
    // starts no query. Both switches start pressed, which asks for albums with and without
    // pictures.
    connect(toggle, &QAction::triggered, this, [this] { LoadAlbums(); });
  }
  albumBar->addSeparator();
  QAction *add = makeAction(QStringLiteral("AddPictureAction"), QStringLiteral("Add/Update..."),
                            QStringLiteral("Add/Update picture from file"), false);
  QAction *match = makeAction(
      QStringLiteral("LoadPicturesAction"), QStringLiteral("Match Covers..."),
      QStringLiteral("Scans a folder recursively for all images and tries to match them with the visible albums."),
      false);
  QAction *remove = makeAction(QStringLiteral("RemovePictureAction"), QStringLiteral("Remove..."),
                               QStringLiteral("Remove selected picture(s)"), false);
  QAction *view = makeAction(QStringLiteral("ViewAlbumAction"), QStringLiteral("View Original Picture"),
                             QStringLiteral("View Original Picture"), false);
  QAction *download =
      makeAction(QStringLiteral("DownloadPictureAction"), QStringLiteral("Download..."), QString(), true);
  for (QAction *action : {add, match, remove})
    albumBar->addAction(action);
  // The empty widget takes the free width and so pushes the download button to the right end of
  // the bar.
  auto *spacer = new QWidget(albumBar);
  spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  albumBar->addWidget(spacer);
  albumBar->addAction(download);
  rightLayout->addWidget(albumBar);
  markPressedButtons(albumBar);
  connect(add, &QAction::triggered, this, [this] { AddPicture(); });
  connect(match, &QAction::triggered, this, [this] { MatchCovers(); });
  connect(remove, &QAction::triggered, this, [this] { RemovePictures(); });
  connect(view, &QAction::triggered, this, [this] { ViewOriginalPicture(); });
  connect(download, &QAction::triggered, this, [this] { DownloadPictures(); });

  // Two pages: the hint, which is shown first, and the thumbnail list, which LoadAlbums() brings
  // to the front once an artist is current.
  auto *stack = new QStackedWidget(right);
  FHintPanel = new QWidget(stack);
  FHintPanel->setObjectName(QStringLiteral("HintPanel"));
  auto *hintLayout = new QVBoxLayout(FHintPanel);
  auto *hint1 = new QLabel(QStringLiteral("Select an artist on the left"), FHintPanel);
  QFont bold = hint1->font();
  bold.setBold(true);
  hint1->setFont(bold);
  hintLayout->addStretch();
  hintLayout->addWidget(hint1, 0, Qt::AlignHCenter);
  hintLayout->addWidget(
      new QLabel(QStringLiteral("The albums from the artist will be shown as thumbnails here"), FHintPanel), 0,
      Qt::AlignHCenter);
  hintLayout->addStretch();
  stack->addWidget(FHintPanel);
  FList = new TCoverAlbumListView(*this);
  FList->setObjectName(QStringLiteral("ELV"));
  FAlbumModel = new TCoverAlbumModel(*this);
  FList->setModel(FAlbumModel);
  FList->setItemDelegate(new TCoverAlbumDelegate(*this, FList));
  FList->setViewMode(QListView::IconMode);
  // The same cell size is the basis of CacheCapacityFor(), so a change of the constants alters the
  // grid and the cache together.
  FList->setGridSize(QSize(kCellWidth, kCellHeight));
  FList->setUniformItemSizes(true);
  FList->setResizeMode(QListView::Adjust);
  FList->setMovement(QListView::Static);
  FList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  FList->setDragEnabled(true);
  FList->setAcceptDrops(true);
  FList->setDropIndicatorShown(false);
  FList->setDragDropMode(QAbstractItemView::DragDrop);
  FList->setMouseTracking(true);
  // The context menu is made of the list's own actions, in the order in which the loop below adds
  // them. "View Original Picture" is offered here alone, as the tool bar does not carry it.
  FList->setContextMenuPolicy(Qt::ActionsContextMenu);
  for (QAction *action : {match, add, remove, view, download})
    FList->addAction(action);
  // The stack becomes the list's parent here. LoadAlbums() casts parentWidget() back to the stack,
  // so the list must stay its direct child.
  stack->addWidget(FList);
  rightLayout->addWidget(stack, 3);
  // As with the artists, the selection model exists in its final form only after setModel().
  connect(FList->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { selectionChanged(); });

  FAlbumInfoPanel = new QWidget(right);
  FAlbumInfoPanel->setObjectName(QStringLiteral("AlbumInfoPanel"));
  auto *info = new QGridLayout(FAlbumInfoPanel);
  info->setContentsMargins(0, 4, 0, 4);
  // The order is fixed: showAlbumInfo() addresses the value labels by these positions, from 0 for
  // the album to 6 for the discs.
  const char *const captions[] = {
      "Album:", "Artist:", "Total Time:", "Tracks:", "Album Subtitle:", "Rel. Year:", "Discs:"};
  for (int i = 0; i < 7; ++i) {
    auto *caption = new QLabel(QLatin1String(captions[i]), FAlbumInfoPanel);
    caption->setFont(bold);
    caption->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    auto *value = new QLabel(FAlbumInfoPanel);
    value->setTextFormat(Qt::PlainText);
    // Four captions go down the left pair of columns and the rest down the right pair. Number 5,
    // "Rel. Year:", lands in row 1, column 2, with its value in column 3.
    info->addWidget(caption, i % 4, (i / 4) * 2);
    info->addWidget(value, i % 4, (i / 4) * 2 + 1);
    FStaticLabels << caption;
    FValueLabels << value;
  }
  info->setColumnStretch(0, 0);
  info->setColumnStretch(1, 1);
  info->setColumnStretch(2, 0);
  info->setColumnStretch(3, 1);
  // The first caption doubles as the message line when no single album is shown; see
  // placeAlbumLabel().
  FAlbumLabel = FStaticLabels.first();
  FInfoGrid = info;
  rightLayout->addWidget(FAlbumInfoPanel);
  FTracks = new QTreeWidget(right);
  FTracks->setObjectName(QStringLiteral("FilesVST"));
  FTracks->setHeaderLabels({QStringLiteral("Filename"), QStringLiteral("Artist"), QStringLiteral("Title"),
                            QStringLiteral("Track"), QStringLiteral("CD")});
  FTracks->setRootIsDecorated(false);
  FTracks->header()->resizeSection(0, 260);
  rightLayout->addWidget(FTracks, 1);
  splitter->addWidget(left);
  splitter->addWidget(right);
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({320, 640});

  FStatusBar = new QStatusBar(this);
  FStatusText = new QLabel(FStatusBar);
  FStatusText->setTextFormat(Qt::PlainText);
  FStatusBar->addWidget(FStatusText, 1);
  FStatusBar->setSizeGripEnabled(false);
  FStatusBar->hide();
  layout->addWidget(FStatusBar);
  layout->addWidget(BottomBevel());
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  auto *close = new QPushButton(QStringLiteral("Close"), this);
  close->setObjectName(QStringLiteral("CloseButton"));
  close->setDefault(true);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  buttons->addWidget(close);
  layout->addLayout(buttons);
  resize(960, 680);
}

bool TCoverManagerForm::useSortOrder() const
{
  const TLumoraSession *session = TLumoraSession::GetSession();
  return session && session->UseSortOrder();
}

// True when the list is limited to albums without a picture. If both switches are pressed or both
// released, the result is false.
bool TCoverManagerForm::onlyWithoutPictures() const
{
  return Action(QStringLiteral("NoPicturesSpTBXItem"))->isChecked() &&
         !Action(QStringLiteral("PicturesSpTBXItem"))->isChecked();
}

// Collects the state of the filter widgets for CoverListClause(), which forms the condition.
// LoadArtists() and LoadAlbums() both come through here, so the tree and the thumbnails follow the
// same volumes and text. Artist and NoArtist matter for the album query and are left empty and
// false for the artists.
TCoverManagerForm::TClause TCoverManagerForm::BuildWhereClause(bool ForAlbums, const QString &Artist,
                                                               bool NoArtist) const
{
  TCoverListFilter filter;
  filter.ForAlbums = ForAlbums;
  filter.UseSortOrder = useSortOrder();
  filter.VolumesSql = FVolumes->GetVolumeFilterSQL();
  filter.Text = FFilterEdit->text();
  filter.WithPictures = Action(QStringLiteral("PicturesSpTBXItem"))->isChecked();
  filter.WithoutPictures = Action(QStringLiteral("NoPicturesSpTBXItem"))->isChecked();
  filter.ArtistsWithoutPictures = Action(QStringLiteral("FilterArtistsSpTBXItem"))->isChecked();
  filter.Artist = Artist;
  filter.NoArtist = NoArtist;
  return CoverListClause(filter);
}

// Rebuilds the tree from the current filter and drops the albums shown so far, since clearing the
// tree also takes away the current artist. Nothing is selected afterwards; the albums come when
// the user or SelectArtist() makes a row current. Without a collection the call does nothing.
void TCoverManagerForm::LoadArtists()
{
  if (!FContext.Services->Collection)
    return;
  FLoading = true;
  // FAlbums is changed inside Reset() and not directly, because the view draws its rows from that
  // list and the model has to take part in the change.
  FAlbumModel->Reset([this] { FAlbums.clear(); });
  FArtistModel->clear();
  auto *all = new QStandardItem(QStringLiteral("All Artists"));
  all->setData(true, kAllArtistsRole);
  FArtistModel->appendRow(all);
  const TClause clause = BuildWhereClause(false, QString(), false);
  const TResourceDataModule *resources = ResourceDataModule();
  const QIcon artistIcon = resources ? QIcon(resources->SmallPngImageList.value(siGroup)) : QIcon();
  all->setIcon(artistIcon);
  // Names that are empty after trimming are folded into one row. "", "  " and "Some Band" give two
  // rows, the unknown artist and "Some Band".
  bool unknown = false;
  for (const QString &artist :
       ReadCoverListArtists(FContext.Services->Collection->DBEConnection(), useSortOrder(), clause)) {
    const QString name = artist.trimmed();
    if (name.isEmpty()) {
      if (unknown)
        continue;
      unknown = true;
    }
    all->appendRow(new QStandardItem(artistIcon, name.isEmpty() ? FUnknownArtist : name));
  }
  FArtists->expand(all->index());
  // Remembers the text this tree was read with. The Filter action stays disabled until the box
  // holds something else, and goes off again if the user types the old text back.
  FShownFilter = FFilterEdit->text();
  Action(QStringLiteral("FilterAction"))->setEnabled(false);
  FLoading = false;
  // Called after FLoading is cleared and with no albums left, so the actions that need a selection
  // go off and the details panel is emptied.
  selectionChanged();
}

QString TCoverManagerForm::focusedArtistText() const
{
  const QModelIndex current = FArtists->currentIndex();
  return current.isValid() ? current.data().toString() : QString();
}

// Searches recursively because the artists sit below the "All Artists" row and a plain search
// would look at the top level only. Making the row current loads its albums through the tree's
// signal. The text must match exactly, and false means the selection was left alone.
bool TCoverManagerForm::SelectArtist(const QString &Text)
{
  const QList<QStandardItem *> found = FArtistModel->findItems(Text, Qt::MatchExactly | Qt::MatchRecursive);
  if (found.isEmpty())
    return false;
  FArtists->setCurrentIndex(found.first()->index());
  return true;
}

void TCoverManagerForm::SelectAlbums(const QList<int> &Rows)
{
  FList->clearSelection();
  for (int row : Rows)
    FList->selectionModel()->select(FAlbumModel->index(row), QItemSelectionModel::Select);
  // NoUpdate moves the current row without altering the selection that was just built.
  if (!Rows.isEmpty())
    FList->selectionModel()->setCurrentIndex(FAlbumModel->index(Rows.first()), QItemSelectionModel::NoUpdate);
}

// Reads the albums of the current tree row and replaces the thumbnails. It returns early when no
// row is current, as after LoadArtists(), or when there is no collection. Row numbers taken before
// the call no longer hold after it.
void TCoverManagerForm::LoadAlbums()
{
  const QModelIndex current = FArtists->currentIndex();
  if (!current.isValid() || !FContext.Services->Collection)
    return;
  FHintPanel->hide();
  static_cast<QStackedWidget *>(FList->parentWidget())->setCurrentWidget(FList);
  FStatusBar->show();
  const QString text = current.data().toString();
  const bool allArtists = current.data(kAllArtistsRole).toBool();
  // Three cases result: "All Artists" passes no name and false, the unknown artist passes no name
  // and true, and other rows pass their text and false.
  const bool noArtist = !allArtists && text == FUnknownArtist;
  const TClause clause = BuildWhereClause(true, allArtists || noArtist ? QString() : text, noArtist);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  FLoading = true;
  // Read into a local list first, so that a failing query leaves the albums shown so far in place.
  QList<TAlbum> albums;
  try {
    albums = ReadCoverListAlbums(FContext.Services->Collection->DBEConnection(), useSortOrder(), clause);
  } catch (...) {
    // Both states must be undone before the error travels on: with FLoading left set, captions
    // would stay empty and selections would be ignored, and the wait cursor would remain.
    FLoading = false;
    QApplication::restoreOverrideCursor();
    throw;
  }
  FAlbumModel->Reset([&] { FAlbums = albums; });
  FStatusText->setText(formatCount(MiscText(328), int(FAlbums.size()), text));
  FLoading = false;
  // Matching works on the whole list, so this action depends on there being albums and not on a
  // selection.
  Action(QStringLiteral("LoadPicturesAction"))->setEnabled(!FAlbums.isEmpty());
  QApplication::restoreOverrideCursor();
  selectionChanged();
}

// Names the artist as well when albums of several artists can be mixed, that is under "All
// Artists". The two values go into one arg() call, which fills both places in a single pass, so a
// "%2" within an album name is left alone. Rows out of range and calls during loading give an
// empty text.
QString TCoverManagerForm::CellCaption(int Row) const
{
  if (FLoading || Row < 0 || Row >= FAlbums.size())
    return QString();
  const TAlbum &album = FAlbums.at(Row);
  const QModelIndex current = FArtists->currentIndex();
  if (current.isValid() && current.data(kAllArtistsRole).toBool())
    return QStringLiteral("%1 - %2").arg(album.AlbumName, album.Artist);
  return album.AlbumName;
}

QList<int> TCoverManagerForm::selectedRows() const
{
  QList<int> rows;
  for (const QModelIndex &index : FList->selectionModel()->selectedIndexes())
    rows << index.row();
  // The selection model promises no order, so the rows are sorted; first() is then the topmost
  // selected album.
  std::sort(rows.begin(), rows.end());
  return rows;
}

// Adjusts actions and details to the selection. Adding and viewing need exactly one album,
// removing and downloading at least one. During loading the selection counts as empty, because its
// rows may not fit FAlbums, and after shutDown() nothing is touched any more.
void TCoverManagerForm::selectionChanged()
{
  if (FClosed)
    return;
  const QList<int> rows = FLoading ? QList<int>() : selectedRows();
  Action(QStringLiteral("AddPictureAction"))->setEnabled(!FLoading && rows.size() == 1);
  Action(QStringLiteral("ViewAlbumAction"))->setEnabled(!FLoading && rows.size() == 1);
  Action(QStringLiteral("RemovePictureAction"))->setEnabled(!FLoading && !rows.isEmpty());
  Action(QStringLiteral("DownloadPictureAction"))->setEnabled(!FLoading && !rows.isEmpty());
  if (rows.size() == 1)
    showAlbumInfo(FAlbums.at(rows.first()));
  else
    clearAlbumInfo(int(rows.size()));
}

// Shows the details and tracks of one album, read from the database at each call. The labels come
// first, as clearAlbumInfo() may have hidden the captions and stretched the first one into a
// message.
void TCoverManagerForm::showAlbumInfo(const TAlbum &Album)
{
  for (QLabel *label : FStaticLabels)
    label->show();
  placeAlbumLabel(false);
  FAlbumLabel->setText(QStringLiteral("Album:"));
  TAdoConnection &connection = FContext.Services->Collection->DBEConnection();
  const TCoverAlbumDetails details = ReadCoverAlbumDetails(connection, Album.AlbumID);
  const auto shown = [](const QVariant &Value) {
    const QString text = Value.toString();
    return text.isEmpty() ? QStringLiteral(" - ") : text;
  };
  if (details.Found) {
    FValueLabels[0]->setText(shown(details.Name));
    FValueLabels[1]->setText(shown(details.Artist));
    FValueLabels[2]->setText(TVXAClassHelper::FormatDuration(false, details.TotalLength.toLongLong()));
    FValueLabels[3]->setText(shown(details.TotalItems));
    FValueLabels[4]->setText(shown(details.Subtitle));
    // -1 and 0 stand for no year.
    const QString year = details.ReleaseYear.toString();
    FValueLabels[5]->setText(year == QLatin1String("-1") || year == QLatin1String("0") ? QString()
                                                                                       : shown(details.ReleaseYear));
    FValueLabels[6]->setText(shown(details.TotalCDs));
  }
  FTracks->clear();
  for (const TCoverAlbumTrack &track : ReadCoverAlbumTracks(connection, Album.AlbumID)) {
    auto *item = new QTreeWidgetItem(FTracks);
    // filePath() puts the separator in when it is needed: "/music/a" and "01.mp3" give
    // "/music/a/01.mp3".
    item->setText(0, QDir(track.Path).filePath(track.FileName));
    item->setText(1, track.Artist);
    item->setText(2, track.Title);
    // -1 marks a missing track or disc number and is shown as an empty cell; a 0 would be shown.
    item->setText(3, track.Track == QLatin1String("-1") ? QString() : track.Track);
    item->setText(4, track.Disc == QLatin1String("-1") ? QString() : track.Disc);
  }
}

void TCoverManagerForm::placeAlbumLabel(bool Message)
{
  // The first caption also says how many albums are selected: then it takes the whole row.
  FInfoGrid->removeWidget(FAlbumLabel);
  FInfoGrid->addWidget(FAlbumLabel, 0, 0, 1, Message ? 4 : 1);
  // In message mode the caption spans columns 0 to 3, so the value in column 1 has to make way.
  FValueLabels.first()->setVisible(!Message);
}

// Used for no album and for several; a single one goes to showAlbumInfo(). The loop over the
// captions starts at 1 because caption 0 carries the message.
void TCoverManagerForm::clearAlbumInfo(int Selected)
{
  placeAlbumLabel(true);
  FAlbumLabel->show();
  // The language file's text for no album speaks of the album browser's check boxes.
  FAlbumLabel->setText(Selected > 1 ? MiscText(216) : QStringLiteral("No album is selected."));
  for (int i = 1; i < FStaticLabels.size(); ++i)
    FStaticLabels[i]->hide();
  for (QLabel *value : FValueLabels)
    value->clear();
  FTracks->clear();
}

// Last step after a picture was changed. When only albums without pictures are listed, the query
// runs again so that an album that has just received one drops out. As this can replace FAlbums,
// callers must be done with their row numbers before they call it.
void TCoverManagerForm::afterPictureChanges()
{
  if (onlyWithoutPictures())
    LoadAlbums();
  FList->viewport()->update();
}

void TCoverManagerForm::AddPicture()
{
  const QList<int> rows = selectedRows();
  if (rows.size() != 1)
    return;
  const TAlbum album = FAlbums.at(rows.first());
  QString start;
  // The file dialog starts beside the present picture if that file still exists, otherwise in the
  // album's own folder.
  if (!album.PicturePath.isEmpty() && QFileInfo(album.PicturePath).isFile())
    start = QFileInfo(album.PicturePath).path();
  else
    start = FContext.Services->Collection->GetAlbumFolder(album.AlbumID);
  if (!start.isEmpty() && !start.endsWith(QLatin1Char('/')))
    start += QLatin1Char('/');
  const QString file = FContext.AskPictureFile(start);
  if (file.isEmpty())
    return;
  QString stored;
  // Thumbnail and stored path are renewed only if the picture was really stored. FAlbums must hold
  // the new path, because viewing and dragging read it from there and not from the database.
  if (FOperations->StorePicture({album.AlbumID, album.AlbumName, album.Artist, album.PicturePath}, file,
                                TAlbumOperations::CopyCovers(), stored)) {
    FCovers->ReloadThumbnail(album.AlbumID);
    FAlbums[rows.first()].PicturePath = stored;
  }
  afterPictureChanges();
}

void TCoverManagerForm::RemovePictures()
{
  const QList<int> rows = selectedRows();
  // The question is put only when something is selected, and a refusal changes nothing.
  if (rows.isEmpty() || !FOperations->Confirm(MiscText(162)))
    return;
  TLumoraSession *session = TLumoraSession::GetSession();
  if (session)
    session->SetBusy(true);
  // The rows stay valid through the loop because the list is not read again until
  // afterPictureChanges().
  for (int row : rows) {
    FOperations->RemovePicture(FAlbums.at(row).AlbumID);
    FCovers->ReloadThumbnail(FAlbums.at(row).AlbumID);
  }
  if (session)
    session->SetBusy(false);
  afterPictureChanges();
}

void TCoverManagerForm::ViewOriginalPicture()
{
  const QList<int> rows = selectedRows();
  if (rows.size() != 1)
    return;
  const TAlbum &album = FAlbums.at(rows.first());
  FOperations->OpenOriginalPicture({album.AlbumID, album.AlbumName, album.Artist, album.PicturePath}, false);
}

// Several albums go through the mass download, a single one through the information download. Both
// take copies of the album data, and both drop thumbnails by AlbumID, which does not depend on the
// row.
void TCoverManagerForm::DownloadPictures()
{
  const QList<int> rows = selectedRows();
  if (rows.isEmpty())
    return;
  TLumoraSession *session = TLumoraSession::GetSession();
  if (rows.size() > 1) {
    QList<TAlbumRef> albums;
    for (int row : rows)
      albums << TAlbumRef{FAlbums.at(row).AlbumID, FAlbums.at(row).AlbumName, FAlbums.at(row).Artist,
                          FAlbums.at(row).PicturePath};
    // The callback names the album whose cached thumbnail has to go; the repaint in
    // afterPictureChanges() follows once the whole run is over.
    FOperations->MassGetCovers(albums, [this](int AlbumID) { FCovers->RemoveThumbnail(AlbumID); });
    afterPictureChanges();
    return;
  }
  const TAlbum album = FAlbums.at(rows.first());
  const std::optional<bool> found =
      FOperations->DownloadInformation({album.AlbumID, album.AlbumName, album.Artist, album.PicturePath});
  // An empty result and false are treated alike: the thumbnail stays and the list is not read
  // again.
  if (!found || !*found)
    return;
  if (session)
    session->SetBusy(true);
  FCovers->RemoveThumbnail(album.AlbumID);
  FCovers->ReloadThumbnail(album.AlbumID);
  if (session)
    session->SetBusy(false);
  afterPictureChanges();
}

// Asks for consent and a folder, scans the folder for pictures and hands them to MatchPictures().
// It works on the albums listed at the moment, whatever is selected. An empty list, a refusal or a
// cancelled folder dialog ends it before anything is scanned.
void TCoverManagerForm::MatchCovers()
{
  if (FAlbums.isEmpty())
    return;
  if (!FContext.ConfirmMatch())
    return;
  const QStringList words = FContext.PictureExcludeWords ? FContext.PictureExcludeWords() : QStringList();
  QString start = L2Global() ? L2Global()->Settings().GetLastAddPicPath() : QString();
  if (!start.isEmpty() && !start.endsWith(QLatin1Char('/')))
    start += QLatin1Char('/');
  const QString folder = FContext.AskFolder(start);
  if (folder.isEmpty())
    return;
  if (L2Global()) {
    // The folder above the chosen one, where the next search most likely starts.
    const QString cleaned = QDir::cleanPath(folder);
    // cleanPath() has removed a trailing slash, without which path() would return the chosen
    // folder itself. "/music/covers/" becomes "/music/covers" and is remembered as "/music/"; the
    // root has no parent and stays "/".
    const QString parent = cleaned == QLatin1String("/") ? cleaned : QFileInfo(cleaned).path();
    L2Global()->Settings().SetLastAddPicPath(parent.endsWith(QLatin1Char('/')) ? parent : parent + QLatin1Char('/'));
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  TVoidProgressForm::ShowVoidProgressForm(26);
  const QStringList candidates = TCoverPictureMatching::ScanCandidates(folder, words);
  TVoidProgressForm::CloseVoidProgressForm();
  QApplication::restoreOverrideCursor();
  MatchPictures(candidates);
  FList->viewport()->update();
}

// Matches the listed albums against Candidates in a worker thread while a progress window keeps
// the interface alive, then stores the results on this thread. The worker gets its own list of
// albums, so FAlbums is not shared between threads. The call returns only when the thread has
// ended.
void TCoverManagerForm::MatchPictures(const QStringList &Candidates)
{
  QList<TCoverMatchAlbum> albums;
  for (const TAlbum &album : FAlbums)
    albums << TCoverMatchAlbum{album.AlbumID, album.AlbumName, album.Artist, {}};
  const int count = int(albums.size());
  TSmallProgressForm progress(this);
  progress.setWindowTitle(QStringLiteral("Matching Pictures"));
  // The run cannot be cancelled, so the button is not offered.
  progress.CancelButton()->hide();
  progress.SetProgress(0, count, QStringLiteral("Matching Pictures"));
  FMatching = true;
  // The worker receives the connection's Info() and not the connection object, which remains in
  // use on this thread.
  TCoverPictureMatchingThread worker(FContext.Services->Collection->DBEConnection().Info(), Candidates, albums);
  if (FContext.MatchingFolderLookup)
    worker.SetFolderLookup(FContext.MatchingFolderLookup);
  // The progress window is the context object and the connection is queued, so the lambda runs on
  // the window's thread and not in the worker, where widgets must not be touched.
  connect(
      &worker, &TCoverPictureMatchingThread::Progress, &progress,
      [&progress, count](int Position) {
        progress.SetProgress(Position, count,
                             QStringLiteral("Matching album picture %1 of %2").arg(Position).arg(count));
      },
      Qt::QueuedConnection);
  // Connected before start(), so the end of a very short run cannot be missed. Being queued,
  // accept() is carried out by the loop of exec() even if the thread finishes before that loop
  // begins.
  connect(&worker, &QThread::finished, &progress, &QDialog::accept, Qt::QueuedConnection);
  worker.start();
  progress.exec();
  // exec() may return before the thread has fully ended. The wait makes it right to read
  // worker.Albums() below and to destroy the worker at the end of the method.
  worker.wait();
  FMatching = false;
  StoreMatchedCoverPictures(worker.Albums(), *FOperations, FContext.Services->AlbumView, *FCovers);
  // For albums with a match the path is read back from the database, so that FAlbums holds what
  // was stored and not the path of the candidate.
  for (const TCoverMatchAlbum &matched : worker.Albums())
    if (!matched.MatchedPicture.isEmpty())
      for (TAlbum &album : FAlbums)
        if (album.AlbumID == matched.AlbumID)
          album.PicturePath = ReadCoverAlbumPicturePath(FContext.Services->Collection->DBEConnection(), album.AlbumID);
  afterPictureChanges();
  if (!worker.ErrorText().isEmpty()) {
    // The matches made before the error are stored above; the user learns why the rest got none.
    QString album;
    for (const TCoverMatchAlbum &matched : worker.Albums())
      if (matched.AlbumID == worker.FailedAlbumID())
        album = matched.AlbumName;
    // If no listed album has the failed ID, the name stays empty, and the message then says that
    // matching could not start instead of naming an album.
    FOperations->ShowError(album.isEmpty()
                               ? QStringLiteral("Matching the pictures could not start: %1").arg(worker.ErrorText())
                               : QStringLiteral("Matching the pictures stopped at the album \"%1\": %2\n\nThe pictures "
                                                "matched before it were stored.")
                                     .arg(album, worker.ErrorText()));
  }
}

// Starts a drag with the topmost selected album, even if several are selected. The returned data
// has no parent and belongs to the caller. Once it has been handed out, EndCoverDrag() must
// follow, or the session would go on reporting an active drag; after nullptr there is nothing to
// end.
QMimeData *TCoverManagerForm::StartCoverDrag()
{
  const QList<int> rows = selectedRows();
  if (rows.isEmpty())
    return nullptr;
  FDragSource = FAlbums.at(rows.first()).AlbumID;
  if (TLumoraSession *session = TLumoraSession::GetSession())
    session->SetCoverDragActive(true);
  auto *data = new QMimeData;
  data->setData(CoverDragMimeType(), QByteArray::number(FDragSource));
  return data;
}

void TCoverManagerForm::EndCoverDrag()
{
  FDragSource = -1;
  if (TLumoraSession *session = TLumoraSession::GetSession())
    session->SetCoverDragActive(false);
}

// Gives the album in Row the picture of another album or one from outside the window. It returns
// true only if a picture was stored; in the other cases path and thumbnail remain as they were.
bool TCoverManagerForm::DropOnAlbum(int Row, const QMimeData *Data)
{
  if (!Data || Row < 0 || Row >= FAlbums.size())
    return false;
  const TAlbum target = FAlbums.at(Row);
  const TAlbumRef ref{target.AlbumID, target.AlbumName, target.Artist, target.PicturePath};
  QString stored;
  if (Data->hasFormat(CoverDragMimeType())) {
    const int sourceId = Data->data(CoverDragMimeType()).toInt();
    // An album dropped on itself is turned away before any file is looked at.
    if (sourceId == target.AlbumID)
      return false;
    QString original;
    // The source is looked up among the albums listed now. One that is no longer there, has no
    // picture or has lost its file leads to the message below.
    for (const TAlbum &album : FAlbums)
      if (album.AlbumID == sourceId)
        original = album.PicturePath;
    if (original.isEmpty() || !QFileInfo(original).isFile()) {
      FOperations->Inform(QStringLiteral("The original image does not exists."));
      return false;
    }
    if (!FOperations->StorePicture(ref, original, false, stored))
      return false;
  } else if (!FOperations->StoreDrop(ref, Data, stored)) {
    return false;
  }
  // The path is written while Row is still valid, since afterPictureChanges() may read the list
  // again.
  FAlbums[Row].PicturePath = stored;
  FCovers->RemoveThumbnail(target.AlbumID);
  afterPictureChanges();
  return true;
}

// Prepares the form for closing and takes effect once, as closeEvent() and done() both call it.
// FClosed is set first, so a late selection change finds the form closed. The thumbnail callback
// is removed before loading stops, and the selection model is disconnected because it still
// reports changes while the widgets go. The busy state set here is lifted by Execute().
void TCoverManagerForm::shutDown()
{
  if (FClosed)
    return;
  FClosed = true;
  FCovers->SetOnThumbnailLoaded({});
  FCovers->StopThumbnailLoad();
  if (TLumoraSession *session = TLumoraSession::GetSession())
    session->SetBusy(true);
  disconnect(FList->selectionModel(), nullptr, this, nullptr);
}

// The base class turns closing a dialog into reject(), which leads on to done(); shutDown() runs
// ahead of that, and its second call does nothing.
void TCoverManagerForm::closeEvent(QCloseEvent *Event)
{
  shutDown();
  TDialogBaseForm::closeEvent(Event);
}

// The Close button arrives here through reject() without passing closeEvent() first, so the
// shutdown is needed in this place as well.
void TCoverManagerForm::done(int Result)
{
  shutDown();
  TDialogBaseForm::done(Result);
}
