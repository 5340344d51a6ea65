/*
 * Shows the albums of the track container as a grid of thumbnail cells, optionally split into
 * groups under captioned bands. A refresh has the container build its album list, reads the album
 * details from the collection, sorts a copy of the list by the grouping's field and cuts it into
 * runs of equal keys, which become the grid's groups. The grid calls back to paint cells and
 * bands, and covers come from a thumbnail cache that asks for a repaint once one is loaded.
 * Selecting a cell puts its album into the session and, while the summary is shown, sends it to
 * the other views. Size and grouping are kept in the session and, where available, in the
 * settings.
 */
#include "browser/album/ThumbnailBrowserFileListUnit.h"

#include "core/EventCodes.h"
#include "browser/album/AlbumBrowserHelperUnit.h"
#include "browser/album/AlbumViewDataModuleUnit.h"
#include "browser/album/DBAlbumItemUnit.h"
#include "browser/album/ThumbnailGridViewUnit.h"
#include "browser/tracklist/DBEContainerUnit.h"
#include "core/types/IntegerListUnit.h"
#include "core/types/L2DataTypesUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/text/L2TranslationUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/files/ToolFileListUnit.h"
#include "core/text/FormatUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "database/collection/DataModuleLumora.h"
#include "platform/AdoDataSet.h"
#include "ui/dialogs/DSAMsgUnit.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace ThumbnailBrowserFileListUnit_cpp {

// Both are numbers of translated texts: 218 goes to GetMiscCountString with the album count, 387
// to GetMiscString with the number of selected albums.
const int kStatusAlbums = 218;
const int kMultiAlbumQuestion = 387;
const int kBandHeight = 22;

// Layout and artwork of one thumbnail size. Margin is the frame between the background's edge and
// the picture, on all four sides.
struct TSizeRow
{
  int Picture;
  QSize Cell;
  int Margin;
  const char *Normal;
  const char *Selected;
  const char *ActionName;
  const char *Caption;
};
// The cell is 32 pixels wider and 58 higher than the picture, for example 64 + 32 = 96 by 64 + 58
// = 122; the extra height holds the caption. buildActions and SetThumbnailSize walk these rows
// with the same index as FSizeActions, so the order and the number of rows must match there.
const TSizeRow kSizes[] = {
    {64, {96, 122}, 4, "ID_BKG64_NML", "ID_BKG64_HIL", "Size64x64Action", "64 x 64"},
    {96, {128, 154}, 6, "ID_BKG96_NML", "ID_BKG96_HIL", "Size96x96Action", "96 x 96"},
    {128, {160, 186}, 8, "ID_BKG128_NML", "ID_BKG128_HIL", "Size128x128Action", "128 x 128"},
};

// Does not fail on an unknown size: 100, say, gets the 128 row, and SetThumbnailSize then stores
// 128 because it takes FSize from the row.
const TSizeRow &sizeRow(int Size)
{
  for (const TSizeRow &row : kSizes)
    if (row.Picture == Size)
      return row;
  return kSizes[2];
}

struct TGroupingRow
{
  const char *ActionName;
  const char *Caption;
};
// The position is the grouping's number: it is what SetGrouping receives, what the settings store
// and what indexes FGroupingActions. The rows must stay in the order of the tg constants, since
// inserting one in the middle would also change the meaning of stored settings.
const TGroupingRow kGroupings[] = {
    {"UngroupedAction", "No Grouping"},
    {"GroupByArtistAction", "Group by Artist"},
    {"GroupByReleaseYearAction", "Group by Release Year"},
    {"GroupByRatingAction", "Group by Rating"},
    {"GroupByReleaseTypeAction", "Group by Release Type"},
    {"GroupByAlbumAction", "Group by Album"},
    {"GroupByTotalCDsAction", "Group by Total CDs"},
    {"GroupByPublisherAction", "Group by Publisher"},
};

// The cell backgrounds: the picture's frame, a light ground for the normal and a blue one for the
// selected cell; the resource names are the artwork's.
QImage cellBackground(const char *Resource, int Side)
{
  // The name is not looked up anywhere here; its ending alone picks the blue or the light colours.
  const bool selected = QByteArray(Resource).endsWith("_HIL");
  QImage image(Side, Side, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  QLinearGradient ground(0, 0, 0, Side);
  ground.setColorAt(0, selected ? QColor(0xD6, 0xE6, 0xFA) : QColor(0xFA, 0xFA, 0xFA));
  ground.setColorAt(1, selected ? QColor(0xA8, 0xC8, 0xF0) : QColor(0xE2, 0xE2, 0xE2));
  painter.setBrush(ground);
  painter.setPen(selected ? QColor(0x50, 0x80, 0xC8) : QColor(0xB8, 0xB8, 0xB8));
  // The half pixel offset puts the one pixel outline on pixel centres, so it stays sharp and
  // inside the image.
  painter.drawRoundedRect(QRectF(0.5, 0.5, Side - 1, Side - 1), 4, 4);
  return image;
}

// Follows the track list's text order while the global object exists and falls back to ignoring
// case otherwise. The sort of the text groupings rests on it, so it has to be a consistent order
// for std::sort.
int compareText(const QString &A, const QString &B)
{
  return L2Global() ? L2Global()->CompareTextForTrackList(A, B) : A.compare(B, Qt::CaseInsensitive);
}

QChar firstChar(const QString &Text) { return Text.isEmpty() ? QChar(0) : Text.at(0); }

// The key text of an album for a grouping (the group caption list keeps these).
QString groupKey(const TAlbumTrackListItem &Album, int Grouping)
{
  // Each key comes from the same field that SortAlbums sorts by; otherwise equal keys would not be
  // neighbours and a group would fall apart. Numbers are kept as decimal text, which
  // GroupDisplayCaption and GroupImageIndex turn back with toInt. Artist and album give their
  // first character, or an empty key when the name is empty.
  switch (Grouping) {
  case TThumbnailBrowserFileList::tgArtist:
    return firstChar(Album.AlbumArtist).isNull() ? QString() : QString(Album.AlbumArtist.at(0));
  case TThumbnailBrowserFileList::tgReleaseYear: return QString::number(Album.ReleaseYear);
  case TThumbnailBrowserFileList::tgRating: return QString::number(Album.AverageRating);
  case TThumbnailBrowserFileList::tgReleaseType: return QString::number(Album.ReleaseType);
  case TThumbnailBrowserFileList::tgAlbum:
    return firstChar(Album.AlbumName).isNull() ? QString() : QString(Album.AlbumName.at(0));
  case TThumbnailBrowserFileList::tgTotalCDs: return QString::number(Album.TotalCDs);
  case TThumbnailBrowserFileList::tgPublisher: return Album.Label;
  default: return QString();
  }
}

} // namespace ThumbnailBrowserFileListUnit_cpp

using namespace ThumbnailBrowserFileListUnit_cpp;

// Services is moved into FServices first, so the cover cache is built from the member and not from
// the emptied parameter.
TThumbnailBrowserFileList::TThumbnailBrowserFileList(TServices Services)
    : FServices(std::move(Services)), FCovers(FServices.Collection)
{
  setObjectName(QStringLiteral("ThumbnailBrowserFileList"));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  FGrid = new TThumbnailGridView(this);
  FGrid->setObjectName(QStringLiteral("ELV"));
  layout->addWidget(FGrid);
  FGrid->DrawCell = [this](QPainter &Painter, int Index, const QRect &Rect, bool Selected, bool Hot) {
    DrawThumbnailCell(Painter, Index, Rect, Selected, Hot);
  };
  FGrid->DrawBand = [this](QPainter &Painter, int Group, const QRect &Rect) { drawBand(Painter, Group, Rect); };
  FGrid->SetBandHeight(kBandHeight);
  connect(FGrid, &TThumbnailGridView::SelectionChanged, this, &TThumbnailBrowserFileList::selectionChanged);
  connect(FGrid, &TThumbnailGridView::CellDoubleClicked, this, &TThumbnailBrowserFileList::doubleClicked);
  connect(FGrid, &TThumbnailGridView::Entered, this,
          [] { TLumoraSession::GetSession()->SetActiveFileListName(QStringLiteral("ThumbnailsFileList")); });
  // FPopupMenu does not exist yet at this point; buildActions creates it below, and the lambda
  // reads the member when the menu is asked for.
  connect(FGrid, &TThumbnailGridView::ContextMenuAt, this,
          [this](const QPoint &GlobalPos) { FPopupMenu->popup(GlobalPos); });
  FGrid->viewport()->installEventFilter(this);

  // The loaded cover is not painted from here: the repaint runs DrawThumbnailCell again, which
  // then fetches it from the cache.
  FCovers.SetOnThumbnailLoaded([this] { FGrid->viewport()->update(); });
  // Has to come before the size and grouping are set below, because both check entries in the
  // action arrays filled here.
  buildActions();

  TLumoraSession &session = *TLumoraSession::GetSession();
  TRegLumora *settings = L2Global() ? &L2Global()->Settings() : nullptr;
  const int size = settings ? settings->GetThumbnailModeSize() : session.ThumbnailModeSize();
  SetThumbnailSize(size == 64 || size == 96 ? size : 128);
  // A stored grouping outside the range is pulled to the nearest valid one, since the value
  // indexes FGroupingActions a few lines below.
  FGrouping =
      settings ? std::clamp(settings->GetThumbnailGrouping(), 0, kGroupingCount - 1) : session.ThumbnailGrouping();
  session.SetThumbnailGrouping(quint8(FGrouping));
  // setChecked does not emit triggered, so SetGrouping is not run and nothing is refreshed during
  // construction.
  FGroupingActions[FGrouping]->setChecked(true);
  FCovers.SetCacheCapacity(settings ? settings->GetThumbnailCacheMax() : 50);
}

TThumbnailBrowserFileList::~TThumbnailBrowserFileList() = default;

void TThumbnailBrowserFileList::buildActions()
{
  FPopupMenu = new QMenu(this);
  FPopupMenu->setObjectName(QStringLiteral("AlbumModeTBXPopupMenu"));
  FGroupingMenu = FPopupMenu->addMenu(QStringLiteral("Grouping"));
  FGroupingMenu->setObjectName(QStringLiteral("GroupingSubmenu"));
  auto *groupings = new QActionGroup(this);
  // The group is exclusive, so choosing the grouping that is already checked leaves it checked but
  // still triggers it, which sorts and groups the list again.
  for (int g = 0; g < kGroupingCount; ++g) {
    auto *action = new QAction(QLatin1String(kGroupings[g].Caption), this);
    action->setObjectName(QLatin1String(kGroupings[g].ActionName));
    action->setCheckable(true);
    groupings->addAction(action);
    FGroupingMenu->addAction(action);
    connect(action, &QAction::triggered, this, [this, g] { SetGrouping(g); });
    FGroupingActions[g] = action;
    AddAction(action);
  }
  FSizeMenu = FPopupMenu->addMenu(QStringLiteral("Thumbnail Size"));
  FSizeMenu->setObjectName(QStringLiteral("ThumbnailSizeSubmenu"));
  // These actions are in no action group. A click on the current size first unchecks its entry,
  // and SetThumbnailSize then checks it again, so that method must set all the check marks on each
  // call.
  for (int i = 0; i < 3; ++i) {
    auto *action = new QAction(QLatin1String(kSizes[i].Caption), this);
    action->setObjectName(QLatin1String(kSizes[i].ActionName));
    action->setCheckable(true);
    FSizeMenu->addAction(action);
    const int picture = kSizes[i].Picture;
    connect(action, &QAction::triggered, this, [this, picture] { SetThumbnailSize(picture); });
    FSizeActions[i] = action;
    AddAction(action);
  }
}

// Registers the action for FindAction, which doubleClicked uses to reach commands by object name.
// Adding the same action twice has no effect, and the list does not take ownership.
void TThumbnailBrowserFileList::AddAction(QAction *Action)
{
  if (!FActions.contains(Action))
    FActions << Action;
}

// The first action registered under a name wins; an unknown name gives null.
QAction *TThumbnailBrowserFileList::FindAction(const QString &Name) const
{
  for (QAction *action : FActions)
    if (action->objectName() == Name)
      return action;
  return nullptr;
}

// ============================================================================ sizes and groupings

QString TThumbnailBrowserFileList::PictureDialogFilter()
{
  return QStringLiteral(
      "All Picture Files (*.png *.gif *.jpg *.jpeg *.bmp *.ico);;PNG Images (*.png);;JPEG Images File (*.jpg);;"
      "JPEG Images File (*.jpeg);;GIF Images (*.gif);;Bitmaps (*.bmp);;Icons (*.ico)");
}

QSize TThumbnailBrowserFileList::CellSizeFor(int Size) { return sizeRow(Size).Cell; }
int TThumbnailBrowserFileList::InnerMarginFor(int Size) { return sizeRow(Size).Margin; }
QString TThumbnailBrowserFileList::GroupingCaption(int Grouping)
{
  return Grouping >= 0 && Grouping < kGroupingCount ? QLatin1String(kGroupings[Grouping].Caption) : QString();
}

// Applies the size to the grid, session, settings and menu, then replaces everything drawn at the
// old size. FSize must be set before buildPictures, which reads it, and the cached thumbnails are
// dropped because they were made for the former tile size.
void TThumbnailBrowserFileList::SetThumbnailSize(int Size)
{
  const TSizeRow &row = sizeRow(Size);
  FGrid->setUpdatesEnabled(false);
  FSize = row.Picture;
  FGrid->SetCellSize(row.Cell);
  TLumoraSession::GetSession()->SetThumbnailModeSize(quint8(FSize));
  if (L2Global())
    L2Global()->Settings().SetThumbnailModeSize(FSize);
  for (int i = 0; i < 3; ++i)
    FSizeActions[i]->setChecked(kSizes[i].Picture == FSize);
  buildPictures();
  FCovers.SetTileSize(FSize);
  FCovers.ClearThumbnailCache();
  FGrid->setUpdatesEnabled(true);
  FGrid->viewport()->update();
}

void TThumbnailBrowserFileList::buildPictures()
{
  const TSizeRow &row = sizeRow(FSize);
  // The background covers the picture plus the margin on both sides, for example 96 + 2 * 6 = 108.
  // DrawThumbnailCell computes the same side, so the two must change together.
  const int side = FSize + 2 * row.Margin;
  FBackground = cellBackground(row.Normal, side);
  FSelectedBackground = cellBackground(row.Selected, side);
  const TAlbumTilePictures pictures = TAlbumTilePictures::Load(FSize);
  FEmptyAlbum = pictures.EmptyAlbum.convertToFormat(QImage::Format_RGB888);
  FRatingImages = pictures.RatingStrips;
  FReleaseTypeImages = pictures.ReleaseTypes;
}

void TThumbnailBrowserFileList::SetGrouping(int Grouping)
{
  if (Grouping < 0 || Grouping >= kGroupingCount)
    return;
  FGrouping = Grouping;
  TLumoraSession::GetSession()->SetThumbnailGrouping(quint8(Grouping));
  if (L2Global())
    L2Global()->Settings().SetThumbnailGrouping(Grouping);
  for (int g = 0; g < kGroupingCount; ++g)
    FGroupingActions[g]->setChecked(g == Grouping);
  // False keeps the container's present album list: a new grouping needs another sort and other
  // groups, but no database query.
  Refresh(false);
}

void TThumbnailBrowserFileList::UpdateSettings()
{
  // Takes over the cache limit alone; size and grouping are read from the settings once, in the
  // constructor. Without the global object the limit stays as it is.
  if (L2Global())
    FCovers.SetCacheCapacity(L2Global()->Settings().GetThumbnailCacheMax());
}

void TThumbnailBrowserFileList::ReconnectDataSets() { FCovers.ReconnectDataSets(); }

// ============================================================================ the album list

void TThumbnailBrowserFileList::SortAlbums(QList<TAlbumTrackListItem *> &Albums, int Grouping)
{
  using TItem = const TAlbumTrackListItem *;
  const auto byNumber = [](auto Key) { return [Key](TItem A, TItem B) { return Key(A) < Key(B); }; };
  const auto byText = [](auto Key) { return [Key](TItem A, TItem B) { return compareText(Key(A), Key(B)) < 0; }; };
  // std::sort is not stable, so albums with equal keys, such as the same release year, come in no
  // defined order. The default covers both no grouping and grouping by album, which sort by album
  // name.
  switch (Grouping) {
  case tgArtist: std::sort(Albums.begin(), Albums.end(), byText([](TItem I) { return I->AlbumArtist; })); break;
  case tgReleaseYear: std::sort(Albums.begin(), Albums.end(), byNumber([](TItem I) { return I->ReleaseYear; })); break;
  case tgRating: std::sort(Albums.begin(), Albums.end(), byNumber([](TItem I) { return I->AverageRating; })); break;
  case tgReleaseType: std::sort(Albums.begin(), Albums.end(), byNumber([](TItem I) { return I->ReleaseType; })); break;
  case tgTotalCDs: std::sort(Albums.begin(), Albums.end(), byNumber([](TItem I) { return I->TotalCDs; })); break;
  case tgPublisher: std::sort(Albums.begin(), Albums.end(), byText([](TItem I) { return I->Label; })); break;
  default: std::sort(Albums.begin(), Albums.end(), byText([](TItem I) { return I->AlbumName; })); break;
  }
}

// Returns the number of albums in each group, in list order, and fills Captions with the matching
// keys. It only compares neighbours, so the list must already be sorted for the same grouping.
// Release years 1999, 1999, 2004 give the sizes 2 and 1 and the captions "1999" and "2004".
std::vector<int> TThumbnailBrowserFileList::GroupAlbums(const QList<TAlbumTrackListItem *> &Albums, int Grouping,
                                                        QStringList &Captions)
{
  Captions.clear();
  // One group over the whole list, with no caption; for an empty list its size is 0, which Refresh
  // replaces by no groups at all.
  if (Grouping == tgNone)
    return {int(Albums.size())};
  std::vector<int> sizes;
  QString previous;
  for (int i = 0; i < Albums.size(); ++i) {
    const QString key = groupKey(*Albums[i], Grouping);
    // First characters and publishers compare exactly: "Abba" and "abc" start two groups.
    if (i == 0 || key != previous) {
      Captions << key;
      sizes.push_back(0);
      previous = key;
    }
    ++sizes.back();
  }
  return sizes;
}

int TThumbnailBrowserFileList::ReadAlbumDetails(TLumoraDataModule &Collection,
                                                const QList<TAlbumTrackListItem *> &Albums, bool UseSortOrder)
{
  // Leaves before a query with an empty id list is built.
  if (Albums.isEmpty())
    return 0;
  // Rows are matched by id because their order need not be that of Albums. If two items share an
  // id, the later one replaces the earlier here and alone receives the details.
  QHash<int, TAlbumTrackListItem *> byId;
  byId.reserve(Albums.size());
  QStringList ids;
  ids.reserve(Albums.size());
  for (TAlbumTrackListItem *album : Albums) {
    byId.insert(album->AlbumID, album);
    ids << QString::number(album->AlbumID);
  }
  // The ids are the container's integers, never outside text.
  TAdoDataSet rows(Collection.DBEConnection());
  // The fields below are read by position, with the album id in column 0, so the column order of
  // AlbumDetailsQuery and this loop must change together. An album without a row keeps the values
  // it had.
  rows.Open(TAlbumViewDataModule::AlbumDetailsQuery(ids, UseSortOrder));
  int count = 0;
  for (; !rows.Eof(); rows.Next()) {
    TAlbumTrackListItem *album = byId.value(rows.Field(0).toInt());
    if (!album)
      continue;
    ++count;
    album->PicturePath = rows.Field(1).toString();
    album->SetAlbumArtist(rows.Field(2).toString());
    album->ReleaseType = quint8(rows.Field(3).toInt());
    album->AverageRating = quint8(rows.Field(4).toInt());
    album->ReleaseYear = rows.Field(5).toInt();
    album->Label = rows.Field(6).toString();
    album->TotalCDs = rows.Field(7).toInt();
  }
  return count;
}

void TThumbnailBrowserFileList::Refresh(bool Rebuild)
{
  TLumoraSession &session = *TLumoraSession::GetSession();
  // Busy makes DrawThumbnailCell stop after the caption, so no covers are fetched while the list
  // is replaced. The old cells go first, as their pointers come from the container list that
  // BuildAlbumList is about to rebuild.
  FGroupCaptions.clear();
  session.SetBusy(true);
  FGrid->setUpdatesEnabled(false);
  FCells.clear();
  FGrid->ClearCells();
  TVXADBEContainer *container = FServices.TrackContainer ? FServices.TrackContainer() : nullptr;
  if (container) {
    if (Rebuild) {
      container->BuildAlbumList();
      if (!container->AlbumList().isEmpty() && FServices.Collection) {
        ++FDetailQueries;
        try {
          ReadAlbumDetails(*FServices.Collection, container->AlbumList(), session.UseSortOrder());
        } catch (const std::exception &Error) {
          // A failed read is logged and the albums are still shown, with whatever details they
          // hold at that point.
          LogMessage(QStringLiteral("The album details of the thumbnail view could not be read: ") +
                         QString::fromLocal8Bit(Error.what()),
                     llWarning);
        }
      }
    }
    // A copy of the list, so sorting it does not reorder the container's own; the album items
    // themselves are shared with the container.
    FCells = container->AlbumList();
  }
  // Regrouping does not clear the flag, because the container's album list was not rebuilt;
  // Activate still has to do that.
  if (Rebuild)
    FStale = false;
  SortAlbums(FCells, FGrouping);
  const std::vector<int> groups = GroupAlbums(FCells, FGrouping, FGroupCaptions);
  FGrid->SetGroups(FCells.isEmpty() ? std::vector<int>() : groups, FGrouping != tgNone);
  // Forgets the last published album, so that selecting the same one after the refresh publishes
  // it again.
  FLastSelectedAlbum = -1;
  session.SetBusy(false);
  FGrid->setUpdatesEnabled(true);
  FGrid->viewport()->update();
  TL2Global::ShowStatusText(Format(GetMiscCountString(kStatusAlbums, qint64(FCells.size())), {int(FCells.size())}), 3,
                            -1);
}

TAlbumTrackListItem *TThumbnailBrowserFileList::CellAlbum(int Index) const
{
  // Null for an index outside the list, which the caption and drawing code rely on for a cell that
  // no longer exists.
  return Index >= 0 && Index < FCells.size() ? FCells[Index] : nullptr;
}

QString TThumbnailBrowserFileList::CellCaption(int Index) const
{
  const TAlbumTrackListItem *album = CellAlbum(Index);
  return album ? album->AlbumArtist + QStringLiteral(" - ") + album->AlbumName : QString();
}

QString TThumbnailBrowserFileList::GroupDisplayCaption(int Group) const
{
  // Without grouping there are no captions, so the result is empty for any group.
  if (Group < 0 || Group >= FGroupCaptions.size())
    return QString();
  const QString &key = FGroupCaptions[Group];
  switch (FGrouping) {
  case tgArtist: return key.isEmpty() ? QStringLiteral("Undefined Artist") : key;
  case tgAlbum: return key.isEmpty() ? QStringLiteral("Undefined Album") : key;
  case tgPublisher: return key.isEmpty() ? QStringLiteral("Undefined Publisher") : key;
  // The rating band shows its stars picture from GroupImageIndex in place of a text.
  case tgRating: return QString();
  // The translated categories are counted from 1 while the stored types start at 0, so key "0"
  // reads entry 1.
  case tgReleaseType: return L2TranslationEngine().GetCategoryString(QStringLiteral("Release Types"), key.toInt() + 1);
  default: return key;
  }
}

int TThumbnailBrowserFileList::GroupImageIndex(int Group) const
{
  // -1 means the band has no picture, which is the case for all groupings but rating and release
  // type.
  if ((FGrouping != tgRating && FGrouping != tgReleaseType) || Group < 0 || Group >= FGroupCaptions.size())
    return -1;
  bool ok = false;
  const int value = FGroupCaptions[Group].toInt(&ok);
  if (!ok)
    return -1;
  // Groups are formed on the raw rating byte, and it becomes an index into the rating pictures
  // only here; a release type is its own index.
  return FGrouping == tgRating ? TVXAClassHelper::ByteToRatingValue(quint8(value)) : value;
}

// ============================================================================ drawing

void TThumbnailBrowserFileList::drawBand(QPainter &Painter, int Group, const QRect &Rect)
{
  const QPalette &colours = palette();
  Painter.save();
  Painter.fillRect(Rect, colours.color(QPalette::Button));
  Painter.setPen(colours.color(QPalette::Mid));
  Painter.drawLine(Rect.bottomLeft(), Rect.bottomRight());
  int x = Rect.left() + 6;
  const int image = GroupImageIndex(Group);
  // Other groupings also pick the release type list here, but their image index is -1, so nothing
  // is drawn from it.
  const QList<QPixmap> &images = FGrouping == tgRating ? FRatingImages : FReleaseTypeImages;
  if (image >= 0 && image < images.size()) {
    const QPixmap &picture = images[image];
    Painter.drawPixmap(x, Rect.top() + (Rect.height() - picture.height()) / 2, picture);
    x += picture.width() + 6;
  }
  QFont font = Painter.font();
  font.setBold(true);
  Painter.setFont(font);
  Painter.setPen(colours.color(QPalette::ButtonText));
  Painter.drawText(QRect(x, Rect.top(), Rect.right() - x, Rect.height()), Qt::AlignVCenter | Qt::AlignLeft,
                   GroupDisplayCaption(Group));
  Painter.restore();
}

// Paints one cell and returns what was drawn. The order matters: background, cover, rating and
// release type pictures, then the translucent highlight over them.
TThumbnailCellPaint TThumbnailBrowserFileList::DrawThumbnailCell(QPainter &Painter, int Index, const QRect &Rect,
                                                                 bool Selected, bool Hot)
{
  TThumbnailCellPaint paint;
  TAlbumTrackListItem *album = CellAlbum(Index);
  if (!album)
    return paint;
  const TSizeRow &row = sizeRow(FSize);
  const int side = FSize + 2 * row.Margin;
  // In a 128 x 154 cell at size 96 the side is 108, so the background starts (128 - 108) / 2 = 10
  // pixels from the left and 4 from the top. The caption below it gets 124 x 38 pixels.
  QRect picture(Rect.left() + (Rect.width() - side) / 2, Rect.top() + 4, side, side);
  // The caption below the picture is the list's own drawing.
  const QRect caption(Rect.left() + 2, picture.bottom() + 3, Rect.width() - 4, Rect.bottom() - picture.bottom() - 4);
  Painter.setPen(palette().color(QPalette::Text));
  Painter.drawText(caption, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                   Painter.fontMetrics().elidedText(CellCaption(Index), Qt::ElideRight, caption.width() * 2 - 8));
  TLumoraSession &session = *TLumoraSession::GetSession();
  // The caption is already painted, but covers are left alone while the list or a thumbnail is
  // being replaced or the program closes.
  if (session.Busy() || session.Closing())
    return paint;

  Painter.drawImage(picture.topLeft(), Selected ? FSelectedBackground : FBackground);
  // Shrinks the rectangle from the background to the picture itself, for example from 108 to 96
  // pixels.
  picture.adjust(row.Margin, row.Margin, -row.Margin, -row.Margin);
  paint.PictureRect = picture;
  const TCoverManagerDataModule::TItem *thumbnail = nullptr;
  // Works once: the next paint of this album shows the empty picture without asking the cache, and
  // the reset lets later paints ask for a cover again.
  if (album->AlbumID == FRemovedPictureAlbum)
    FRemovedPictureAlbum = -1;
  else if (FGrid->IsScrollBarDragging())
    thumbnail = FCovers.FindThumbnail(album->AlbumID, false);
  else
    thumbnail = FCovers.GetThumbnail(album->AlbumID);
  if (thumbnail) {
    const QImage &image = thumbnail->Failed ? FEmptyAlbum : thumbnail->Picture;
    // The source rectangle crops and does not scale: a larger image is cut at the right and
    // bottom, a smaller one stays at the top left.
    Painter.drawImage(
        picture.topLeft(), image,
        QRect(0, 0, std::min(image.width(), picture.width()), std::min(image.height(), picture.height())));
    paint.Picture = thumbnail->Failed ? TThumbnailCellPaint::cpEmptyAlbum : TThumbnailCellPaint::cpThumbnail;
    paint.DefaultDrawing = false;
  } else {
    Painter.drawImage(picture.topLeft(), FEmptyAlbum);
    paint.Picture = TThumbnailCellPaint::cpEmptyAlbum;
  }
  // At 64 pixels the rating is left out; the release type is drawn at all sizes.
  if (FSize != 64) {
    const int rating = TVXAClassHelper::ByteToRatingValue(album->AverageRating);
    if (rating >= 0 && rating < FRatingImages.size()) {
      // QRect::bottom() is the last row inside the rectangle, so + 1 - 16 places a 16 pixel high
      // strip flush with the lower edge. The release type below uses the same sum for the right
      // edge.
      Painter.drawPixmap(picture.left(), picture.bottom() + 1 - 16, FRatingImages[rating]);
      paint.RatingImage = true;
    }
  }
  if (album->ReleaseType < FReleaseTypeImages.size()) {
    Painter.drawPixmap(picture.right() + 1 - 16, picture.bottom() + 1 - 16, FReleaseTypeImages[album->ReleaseType]);
    paint.ReleaseTypeImage = true;
  }
  if (FSize == 64)
    picture.adjust(0, 0, -4, -4);
  if (Selected || Hot) {
    QColor colour = FGrid->hasFocus() ? palette().color(QPalette::Active, QPalette::Highlight)
                                      : palette().color(QPalette::Inactive, QPalette::Highlight);
    colour.setAlpha(45);
    Painter.fillRect(picture, colour);
    paint.Highlight = true;
  }
  return paint;
}

void TThumbnailBrowserFileList::SetDrawingEnabled(bool Enabled) { FGrid->SetDrawingEnabled(Enabled); }
bool TThumbnailBrowserFileList::DrawingEnabled() const { return FGrid->DrawingEnabled(); }
void TThumbnailBrowserFileList::RepaintList() { FGrid->viewport()->update(); }

bool TThumbnailBrowserFileList::eventFilter(QObject *Watched, QEvent *Event)
{
  // Loads wait while the scroll bar is dragged; the cells shown when it is let go load then.
  if (Watched == FGrid->viewport() && Event->type() == QEvent::MouseButtonRelease)
    FGrid->viewport()->update();
  // The event still goes to the base class, so the repaint above does not consume the mouse
  // release.
  return TLumoraAbstractBrowserSubViewFrame::eventFilter(Watched, Event);
}

// ============================================================================ selection

QList<TAlbumTrackListItem *> TThumbnailBrowserFileList::SelectedAlbums() const
{
  QList<TAlbumTrackListItem *> albums;
  // The grid's cell numbers index FCells directly, so the grid's groups and FCells must always
  // describe the same list.
  for (const int cell : FGrid->SelectedCells())
    albums << FCells[cell];
  return albums;
}

TAlbumTrackListItem *TThumbnailBrowserFileList::GetFirstSelectedAlbum() const
{
  const std::vector<int> cells = FGrid->SelectedCells();
  return cells.empty() ? nullptr : FCells[cells.front()];
}

int TThumbnailBrowserFileList::SelectedCount() const { return FGrid->SelectedCount(); }

int TThumbnailBrowserFileList::GetSelectedAlbumID() const
{
  const TAlbumTrackListItem *album = GetFirstSelectedAlbum();
  return album ? album->AlbumID : -1;
}

void TThumbnailBrowserFileList::selectionChanged()
{
  if (TLumoraSession::GetSession()->Closing())
    return;
  TAlbumTrackListItem *album = GetFirstSelectedAlbum();
  // With no selection the session gets album -1 and an empty artist, and the event goes out
  // without an item so that listeners can clear themselves.
  if (!album) {
    FLastSelectedAlbum = -1;
    TLumoraSession::GetSession()->SetThumbnailAlbumId(-1);
    TLumoraSession::GetSession()->SetThumbnailArtistName(QString());
    FireBrowserEvent(BrowserEvent::evAlbumFocusChanged);
    return;
  }
  // Extending the selection while its first cell stays the same publishes nothing and saves
  // reading the album again.
  if (album->AlbumID == FLastSelectedAlbum)
    return;
  publishAlbum(album);
}

void TThumbnailBrowserFileList::publishAlbum(TAlbumTrackListItem *Album)
{
  FLastSelectedAlbum = Album->AlbumID;
  TLumoraSession::GetSession()->SetThumbnailAlbumId(Album->AlbumID);
  TLumoraSession::GetSession()->SetThumbnailArtistName(Album->AlbumArtist);
  // The SummaryShown service decides when it is set; the global object's sub view is asked only
  // without it. When no summary is shown the session is updated, but no event is sent.
  const bool summary =
      FServices.SummaryShown ? FServices.SummaryShown() : (L2Global() && L2Global()->IsSubView3Active());
  if (summary && FServices.AlbumView) {
    TDBAlbumItem item;
    item.AlbumID = Album->AlbumID;
    try {
      FServices.AlbumView->LoadAlbumItem(item);
      // The item lives on this stack frame, so a listener must copy what it needs and not keep the
      // pointer.
      FireBrowserEvent(BrowserEvent::evAlbumFocusChanged, -1, &item);
    } catch (const std::exception &Error) {
      LogMessage(QStringLiteral("The album of the thumbnail view could not be read: ") +
                     QString::fromLocal8Bit(Error.what()),
                 llWarning);
    }
  }
}

void TThumbnailBrowserFileList::Activate()
{
  TLumoraAbstractBrowserSubViewFrame::Activate();
  // Changes that arrived while the view was not in use are caught up here, before the selection is
  // published.
  if (FStale || RefreshPending) {
    RefreshPending = false;
    Refresh(true);
  }
  // The selected cell's album becomes the session's again, also when it was the last one shown:
  // the browse commands read it from the session.
  if (TAlbumTrackListItem *album = GetFirstSelectedAlbum())
    publishAlbum(album);
}

void TThumbnailBrowserFileList::doubleClicked()
{
  if (SelectedCount() == 0)
    return;
  TLumoraSession &session = *TLumoraSession::GetSession();
  // Looks for this view's own command first and for the shared list's only if there is none. An
  // own command that exists but is disabled does nothing and does not fall back to the shared one.
  const auto run = [this](const char *Own, const char *Shared) {
    QAction *action = Own ? FindAction(QLatin1String(Own)) : nullptr;
    if (!action && Shared && FServices.ListAction)
      action = FServices.ListAction(QLatin1String(Shared));
    if (action && action->isEnabled())
      action->trigger();
  };
  switch (session.DoubleClickAction()) {
  case 0: run("InternalMP3AnalyzerAction", "AnalyzeFilesAction"); break;
  case 1: run("InternalTagEditorAction", "TagEditorAction"); break;
  case 2: run("PlayAlbumAction", nullptr); break;
  case 3: run("EnqueueNextAction", nullptr); break;
  case 4: run("EnqueueAlbumAction", nullptr); break;
  case 5:
    if (FServices.LaunchDefaultApplication)
      FServices.LaunchDefaultApplication();
    break;
  case 6: run("InternalFRWAction", "RenameFilesAction"); break;
  default: break;
  }
  session.SetActivatedFileNode(QString());
}

// ============================================================================ commands

void TThumbnailBrowserFileList::FillToolFileList(TToolFileList &List) const
{
  List.Clear();
  TVXADBEContainer *container = FServices.TrackContainer ? FServices.TrackContainer() : nullptr;
  if (!container)
    return;
  // Adds the files of all selected albums, album by album. GetAlbumFiles fills files and ids side
  // by side, so index i must name the same track in both.
  for (const TAlbumTrackListItem *album : SelectedAlbums()) {
    QStringList files;
    TIntegerList ids;
    container->GetAlbumFiles(album->AlbumID, files, true, false, ids);
    for (int i = 0; i < files.size(); ++i)
      List.AddFile(files[i], ids.Get(i), true);
  }
}

QString TThumbnailBrowserFileList::GetFirstSelectedFileName(TToolFileList &List) const
{
  // Replaces the caller's list with the files of the whole selection, not just the first one.
  FillToolFileList(List);
  return List.GetCount() > 0 ? List.GetFileName(0) : QString();
}

bool TThumbnailBrowserFileList::ConfirmMultiAlbumOperation() const
{
  // None or one selected album needs no question. Above that, anything but Yes counts as a
  // refusal, and callers must then leave the albums unchanged.
  if (SelectedCount() <= 1)
    return true;
  return DSAMessageDlgEx(Format(GetMiscString(kMultiAlbumQuestion), {SelectedCount()}), mtConfirmation, mbYes | mbNo, 0,
                         QString(), QStringLiteral("Album Browser Multi Mode Operation"), mrYes) == mrYes;
}

// ============================================================================ events

void TThumbnailBrowserFileList::HandleEvent(quint8 Code, const QVariant &Value, TLumoraEventObject *Sender)
{
  Q_UNUSED(Value);
  TLumoraSession &session = *TLumoraSession::GetSession();
  switch (Code) {
  case BrowserEvent::evThumbnailsFilled:
    if (session.ThumbnailMode())
      Refresh(true);
    break;
  case BrowserEvent::evTrackListFilled:
    // While another mode is shown the rebuild is put off: the flag makes the next Activate do it.
    if (!session.ThumbnailMode())
      FStale = true;
    break;
  case BrowserEvent::evPlayingRating:
    if (session.MainFormBuilt() && session.ThumbnailMode() &&
        !(FServices.InformationBrowserShown && FServices.InformationBrowserShown())) {
      // The cache is emptied before the refresh, so the repaint that follows cannot pick up the
      // old pictures.
      FCovers.ClearThumbnailCache();
      Refresh(true);
    }
    break;
  case BrowserEvent::evThumbnailsChanged:
    FCovers.ClearThumbnailCache();
    Refresh(true);
    break;
  case BrowserEvent::evAlbumPictureChanged:
    // A notice of another type, or one with Flags[1] set, is ignored. The album id comes from the
    // notice's item, whichever of the two classes it is; an item of any other class leaves -1 and
    // nothing is reloaded.
    if (const auto *notice = dynamic_cast<const TThumbnailUpdateEvent *>(Sender); notice && !notice->Flags[1]) {
      int album = -1;
      if (const auto *item = dynamic_cast<const TAlbumTrackListItem *>(notice->Item))
        album = item->AlbumID;
      else if (const auto *dbItem = dynamic_cast<const TDBAlbumItem *>(notice->Item))
        album = dbItem->AlbumID;
      else if (!notice->Item)
        album = Value.toInt(); // the tools and views that only know the album send its id
      if (album < 0)
        break;
      // Drawing is off and the session busy while the one thumbnail is replaced, so no cell paints
      // from the cache in between. Both are undone before the repaint, which would otherwise draw
      // captions without covers.
      SetDrawingEnabled(false);
      session.SetBusy(true);
      FCovers.ReloadThumbnail(album);
      session.SetBusy(false);
      SetDrawingEnabled(true);
      RepaintList();
    }
    break;
  default: break;
  }
}
