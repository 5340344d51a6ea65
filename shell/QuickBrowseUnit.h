#pragma once

#include "core/seams/HookSetUnit.h"
#include "database/collection/QuickBrowseQueriesUnit.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QIcon;
class QMenu;
class QWidgetAction;

// The tray's quick browser walks the collection from first letters, genres or release years down
// to single tracks, through the queries of database/collection/QuickBrowseQueriesUnit.h.

// "Album [Subtitle] (1999)": "<Untitled Album>" for an empty album name, no year when it is 0 or less.
QString QuickBrowseAlbumCaption(const TQuickBrowseAlbum &Album);
// "3. Title [Sub] (Remix)(03:25)": no number below 1, EmptyTitle for an empty title, h:mm:ss from an hour.
QString QuickBrowseTrackCaption(const TQuickBrowseTrack &Track, const QString &EmptyTitle);
// A first-level or artist value as a menu caption: "&" shown as itself.
QString QuickBrowseMenuCaption(const QString &Value);

// The "Browse && Enqueue" submenu and the "Artist Filter" edit item (a widget holding a text box).
// The root is filled once when it opens until the mode or the filter changes; the levels below it
// are filled each time they open.
class TQuickBrowseMenu : public QObject
{
  Q_OBJECT
public:
  struct TServices
  {
    // The main database connection; nullptr: the menu stays empty.
    std::function<TAdoConnection *()> Connection;
    // A chosen track; the artist's and the album's entries in their browsers.
    std::function<void(int DetailId)> PlayTrack;
    std::function<void(const QString &Artist)> ShowArtist;
    std::function<void(int AlbumId)> ShowAlbum;
    LUMORA_HOOKS(TServices, Connection, PlayTrack, ShowArtist, ShowAlbum)
  };

  TQuickBrowseMenu(QMenu *Root, QWidgetAction *FilterItem, TServices Services, QObject *Parent = nullptr);

  QMenu *Root() const { return FRoot; }
  QWidgetAction *FilterItem() const { return FFilterItem; }
  int Mode() const { return FMode; }
  QString ArtistFilter() const;
  bool Built() const { return FBuilt; }

  // Choosing a quick-browse option; the root is read anew when it opens next.
  void ContextModeChange(int Mode);
  // Accepting the filter's text: the item is checked while it holds a text.
  void FilterTBXEditItemAcceptText();
  // The root opens: read once.
  void MusicBrowserTBXSubmenuItemPopup();
  // The levels below, each read when its submenu opens.
  void FillArtists(QMenu *Menu, const QString &Value);
  void FillAlbums(QMenu *Menu, const QString &Artist);
  void FillTracks(QMenu *Menu, int AlbumId, const QString &Artist);

signals:
  // A level failed to read (the journal has the error).
  void ReadFailed(const QString &Message);

private:
  // Runs Fill with the busy cursor; the menu keeps what was added when a query fails.
  void readInto(QMenu *Menu, const std::function<void(TAdoConnection &)> &Fill);
  QMenu *addLevel(QMenu *Parent, const QString &Value, int Image, const std::function<void(QMenu *)> &Fill);

  QMenu *FRoot;
  QWidgetAction *FFilterItem;
  TServices FServices;
  THookSetRegistration FServicesAnnounced{QStringLiteral("TQuickBrowseMenu::TServices"), FServices};
  int FMode = qbmGenre;
  bool FBuilt = false;
};

// The small picture of a track's rating (0..10) in the quick browser's menus.
QIcon QuickBrowseRatingIcon(int Rating);
