/*
 * Fills a menu tree from the collection database one level at a time: first-level values, artists,
 * albums, then tracks. Opening a menu triggers the reading of its own level, and each submenu
 * carries the value its next query needs. The levels share readInto, which empties the menu, gets
 * the connection and turns a failed query into a log entry and a signal. The root is guarded by
 * FBuilt, which a new mode or an accepted filter resets. Chosen entries leave through the
 * callbacks in FServices, which may be unset.
 */
#include "shell/QuickBrowseUnit.h"

#include "core/text/L2TranslationUnit.h"
#include "core/journal/LoggerUnit.h"
#include "platform/AdoConnection.h"
#include "ui/look/ResourceDataModuleUnit.h"

#include <QAction>
#include <QApplication>
#include <QHash>
#include <QIcon>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QWidgetAction>

#include <algorithm>
#include <cmath>

namespace quickbrowse {

enum : int {
  msYearUnknown = 374,
  msNoAlbums = 375,
  msShowArtist = 376,
  msUntitledTrack = 377,
  msShowAlbum = 378,
};

enum : int {
  imGenre = 29,
  imAlbum = 78,
  imArtist = 131,
  imYear = 149,
  imShowArtist = 183,
  imShowAlbum = 184,
};

QString miscText(int Index) { return GetMiscString(Index); }

QIcon smallImage(int Index)
{
  // No resource module or an index outside the list gives an empty icon, so the -1 that the root
  // level passes in some modes means an entry without a picture.
  TResourceDataModule *resources = ResourceDataModule();
  if (!resources || Index < 0 || Index >= resources->SmallPngImageList.size())
    return {};
  return QIcon(resources->SmallPngImageList.at(Index));
}

// The busy cursor while a level is read.
struct TWaitCursor
{
  // Qt stacks override cursors, so each set needs exactly one restore. The destructor provides it
  // even when a query throws, and copying is off because a copy would restore twice.
  TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
  TWaitCursor(const TWaitCursor &) = delete;
  TWaitCursor &operator=(const TWaitCursor &) = delete;
};

} // namespace quickbrowse

QString QuickBrowseMenuCaption(const QString &Value)
{
  // Qt takes a single "&" in a menu text as the mark of a shortcut letter: "Rock & Roll" has to
  // become "Rock && Roll" to show as written.
  QString caption = Value;
  return caption.replace(QLatin1Char('&'), QLatin1String("&&"));
}

QString QuickBrowseAlbumCaption(const TQuickBrowseAlbum &Album)
{
  QString caption = Album.Album.isEmpty() ? QStringLiteral("<Untitled Album>") : Album.Album;
  if (!Album.Subtitle.isEmpty())
    caption += QStringLiteral("[%1]").arg(Album.Subtitle);
  if (Album.Year > 0)
    caption += QStringLiteral(" (%1)").arg(Album.Year);
  return caption;
}

QString QuickBrowseTrackCaption(const TQuickBrowseTrack &Track, const QString &EmptyTitle)
{
  const QString title = Track.Title.isEmpty() ? EmptyTitle : Track.Title;
  QString caption = Track.Track >= 1 ? QStringLiteral("%1. %2").arg(Track.Track).arg(title) : title;
  if (!Track.Subtitle.isEmpty())
    caption += QStringLiteral(" [%1]").arg(Track.Subtitle);
  if (!Track.Remix.isEmpty())
    caption += QStringLiteral(" (%1)").arg(Track.Remix);
  // A negative length counts as 0 and shows as 00:00. 205 seconds give 03:25; 3725 seconds reach
  // the hour form and give 1:02:05.
  const int s = std::max(0, Track.Length);
  const QString length = s >= 3600 ? QString::asprintf("%d:%.2d:%.2d", s / 3600, s / 60 % 60, s % 60)
                                   : QString::asprintf("%.2d:%.2d", s / 60, s % 60);
  return caption + QStringLiteral("(%1)").arg(length);
}

QIcon QuickBrowseRatingIcon(int Rating)
{
  // The rating list's pictures are five stars wide; a menu shows square pictures, so the rating is
  // one star filled from the left by its share of 10.
  static QHash<int, QIcon> made;
  // Clamped before the lookup, so the cache holds at most eleven icons, for 0 to 10.
  Rating = std::clamp(Rating, 0, 10);
  if (auto found = made.constFind(Rating); found != made.constEnd())
    return *found;
  QPixmap picture(16, 16);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath star;
  for (int i = 0; i < 10; ++i) {
    // Ten points, 36 degrees apart, alternate between the outer and the inner radius. The first
    // lies at -90 degrees, which is straight up because y grows downwards.
    const double radius = i % 2 == 0 ? 7.5 : 3.2;
    const double angle = -M_PI / 2 + i * M_PI / 5;
    const QPointF point(8 + radius * std::cos(angle), 8.5 + radius * std::sin(angle));
    if (i == 0)
      star.moveTo(point);
    else
      star.lineTo(point);
  }
  star.closeSubpath();
  painter.save();
  // The clip limits the fill only: rating 7 leaves 16 * 7 / 10 = 11.2 pixels from the left. The
  // restore below lifts it, so the outline is drawn whole at any rating.
  painter.setClipRect(QRectF(0, 0, 16.0 * Rating / 10, 16));
  painter.fillPath(star, QColor(0xf0, 0xb0, 0x20));
  painter.restore();
  painter.setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
  painter.drawPath(star);
  // The painter has to let go of the pixmap before the icon is made from it.
  painter.end();
  return *made.insert(Rating, QIcon(picture));
}

// ============================================================================ the menu

TQuickBrowseMenu::TQuickBrowseMenu(QMenu *Root, QWidgetAction *FilterItem, TServices Services, QObject *Parent)
    : QObject(Parent), FRoot(Root), FFilterItem(FilterItem), FServices(std::move(Services))
{
  connect(FRoot, &QMenu::aboutToShow, this, &TQuickBrowseMenu::MusicBrowserTBXSubmenuItemPopup);
  if (FFilterItem) {
    FFilterItem->setCheckable(true);
    if (auto *edit = FFilterItem->defaultWidget()->findChild<QLineEdit *>())
      connect(edit, &QLineEdit::returnPressed, this, &TQuickBrowseMenu::FilterTBXEditItemAcceptText);
  }
}

QString TQuickBrowseMenu::ArtistFilter() const
{
  auto *edit = FFilterItem ? FFilterItem->defaultWidget()->findChild<QLineEdit *>() : nullptr;
  return edit ? edit->text() : QString();
}

void TQuickBrowseMenu::ContextModeChange(int Mode)
{
  // A mode outside the range falls back to qbmGenre. Nothing is read here; the cleared flag makes
  // the root read again when it next opens.
  FMode = Mode >= qbmArtist && Mode <= qbmYear ? Mode : qbmGenre;
  FBuilt = false;
}

void TQuickBrowseMenu::FilterTBXEditItemAcceptText()
{
  if (FFilterItem)
    FFilterItem->setChecked(!ArtistFilter().isEmpty());
  FBuilt = false;
}

void TQuickBrowseMenu::readInto(QMenu *Menu, const std::function<void(TAdoConnection &)> &Fill)
{
  // The submenus of the last reading go with their items.
  for (QMenu *old : Menu->findChildren<QMenu *>(Qt::FindDirectChildrenOnly))
    old->deleteLater();
  Menu->clear();
  TAdoConnection *connection = FServices.Connection ? FServices.Connection() : nullptr;
  if (!connection)
    return;
  quickbrowse::TWaitCursor busy;
  try {
    // Fill runs before this method returns, which is why callers may capture their locals by
    // reference.
    Fill(*connection);
  } catch (const std::exception &Error) {
    const QString message = QString::fromUtf8(Error.what());
    LogMessage(QStringLiteral("Quick browse: ") + message, llError);
    emit ReadFailed(message);
  }
}

QMenu *TQuickBrowseMenu::addLevel(QMenu *Parent, const QString &Value, int Image,
                                  const std::function<void(QMenu *)> &Fill)
{
  QMenu *menu = Parent->addMenu(quickbrowse::smallImage(Image), QuickBrowseMenuCaption(Value));
  menu->menuAction()->setToolTip(Value);
  // The caption has its "&" doubled, so the plain value is kept here and in the tool tip.
  menu->menuAction()->setData(Value);
  // Fill is captured by copy, since the reference ends with this call while the menu may open much
  // later.
  connect(menu, &QMenu::aboutToShow, this, [menu, Fill] { Fill(menu); });
  return menu;
}

void TQuickBrowseMenu::MusicBrowserTBXSubmenuItemPopup()
{
  if (FBuilt)
    return;
  FBuilt = true;
  const int mode = FMode;
  const QString filter = ArtistFilter();
  readInto(FRoot, [&](TAdoConnection &Connection) {
    const int image = mode == qbmGenre ? quickbrowse::imGenre : mode == qbmYear ? quickbrowse::imYear : -1;
    for (const QString &value : QuickBrowseFirstLevel(Connection, mode, filter)) {
      QMenu *menu = addLevel(FRoot, value, image, [this, value](QMenu *Menu) { FillArtists(Menu, value); });
      // An unknown year arrives as "-1". Only its title is replaced; the entry's data and the
      // value passed to FillArtists stay "-1", so the next query still matches.
      if (mode == qbmYear && value == QLatin1String("-1"))
        menu->setTitle(quickbrowse::miscText(quickbrowse::msYearUnknown));
    }
  });
}

void TQuickBrowseMenu::FillArtists(QMenu *Menu, const QString &Value)
{
  const int mode = FMode;
  const QString filter = ArtistFilter();
  readInto(Menu, [&](TAdoConnection &Connection) {
    for (const QString &artist : QuickBrowseArtists(Connection, mode, Value, filter))
      addLevel(Menu, artist, quickbrowse::imArtist, [this, artist](QMenu *Albums) { FillAlbums(Albums, artist); });
  });
}

void TQuickBrowseMenu::FillAlbums(QMenu *Menu, const QString &Artist)
{
  readInto(Menu, [&](TAdoConnection &Connection) {
    for (const TQuickBrowseAlbum &album : QuickBrowseAlbums(Connection, Artist)) {
      QMenu *tracks = Menu->addMenu(quickbrowse::smallImage(quickbrowse::imAlbum),
                                    QuickBrowseMenuCaption(QuickBrowseAlbumCaption(album)));
      tracks->menuAction()->setData(album.AlbumId);
      // The loop variable refers to an element of a temporary list, so the slot keeps its own copy
      // of the id.
      const int id = album.AlbumId;
      connect(tracks, &QMenu::aboutToShow, this, [this, tracks, id, Artist] { FillTracks(tracks, id, Artist); });
    }
  });
  // With no album there is nothing to show for the artist either: one disabled line says so and
  // the link to the artist is left out.
  if (Menu->isEmpty()) {
    Menu->addAction(quickbrowse::miscText(quickbrowse::msNoAlbums))->setEnabled(false);
    return;
  }
  Menu->addSeparator();
  QAction *show = Menu->addAction(quickbrowse::smallImage(quickbrowse::imShowArtist),
                                  quickbrowse::miscText(quickbrowse::msShowArtist));
  show->setToolTip(Artist);
  connect(show, &QAction::triggered, this, [this, Artist] {
    if (FServices.ShowArtist)
      FServices.ShowArtist(Artist);
  });
}

void TQuickBrowseMenu::FillTracks(QMenu *Menu, int AlbumId, const QString &Artist)
{
  readInto(Menu, [&](TAdoConnection &Connection) {
    const QString untitled = quickbrowse::miscText(quickbrowse::msUntitledTrack);
    for (const TQuickBrowseTrack &track : QuickBrowseTracks(Connection, AlbumId, Artist)) {
      QAction *item = Menu->addAction(QuickBrowseRatingIcon(track.Rating),
                                      QuickBrowseMenuCaption(QuickBrowseTrackCaption(track, untitled)));
      item->setData(track.DetailId);
      const int id = track.DetailId;
      connect(item, &QAction::triggered, this, [this, id] {
        // Tested at the click, so a track without a callback is listed but does nothing.
        if (FServices.PlayTrack)
          FServices.PlayTrack(id);
      });
    }
  });
  Menu->addSeparator();
  QAction *show = Menu->addAction(quickbrowse::smallImage(quickbrowse::imShowAlbum),
                                  quickbrowse::miscText(quickbrowse::msShowAlbum));
  show->setData(AlbumId);
  connect(show, &QAction::triggered, this, [this, AlbumId] {
    if (FServices.ShowAlbum)
      FServices.ShowAlbum(AlbumId);
  });
}
