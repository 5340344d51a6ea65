/*
 * Maps each browser view kind to a fixed name by using the enum's number as the index into a
 * table.
 */
#include "browser/BrowserViewFactoryUnit.h"

QString BrowserViewName(TBrowserViewKind Kind)
{
  // The rows must keep the enum's order: Thumbnails has the number 1 and so reads the second row.
  // A new kind needs its row at the same position.
  static const char *const kNames[kBrowserViewKindCount] = {
      "DatabaseBrowserFileList", // DatabaseList
      "ThumbnailsFileList",      // Thumbnails
      "FBFileList",              // FileBrowser
      "CustomBrowser",           // MusicLibrary
      "AlbumBrowser",            // AlbumBrowser
      "ArtistBrowser",           // ArtistBrowser
      "SimpleSearch",            // SimpleSearch
      "MIB",                     // InformationStart
      "Quick Edit",              // QuickEdit
      "Summary",                 // Summary
      "EAR",                     // NowPlayingPage
      "MIBBrowserFileList",      // InformationPages
      "Playlists",               // Playlists
      "Now Playing",             // Queue
  };
  return QLatin1String(kNames[int(Kind)]);
}
