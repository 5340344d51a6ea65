#pragma once

#include <QString>

class TLumoraAbstractBrowserSubViewFrame;
class TLumoraPlaceholderSubView;

// The views the browser frame hosts. The frame makes a host for each as it builds its layout and
// then asks the factory for the real views in this order: each view registers for the browser
// events as it is made, so the order is the order in which they hear an event, and a later view
// may ask an earlier one (the lists the music library reads its selection from come first).
enum class TBrowserViewKind {
  DatabaseList,
  Thumbnails,
  FileBrowser,
  MusicLibrary,
  AlbumBrowser,
  ArtistBrowser,
  SimpleSearch,
  InformationStart,
  QuickEdit,
  Summary,
  NowPlayingPage,
  InformationPages,
  Playlists,
  Queue,
};
constexpr int kBrowserViewKindCount = int(TBrowserViewKind::Queue) + 1;

// The name the frame's view managers and the commands know the view of a kind by.
QString BrowserViewName(TBrowserViewKind Kind);

// Makes the frame's real views; the program hands one to the frame once the data modules and the
// commands the views use exist.
class IBrowserViewFactory
{
public:
  virtual ~IBrowserViewFactory() = default;
  // The real view of Kind for Host, which then shows it and owns it; nullptr when the view
  // cannot be made in this run (Host keeps its notice).
  virtual TLumoraAbstractBrowserSubViewFrame *CreateView(TBrowserViewKind Kind, TLumoraPlaceholderSubView &Host) = 0;
};
