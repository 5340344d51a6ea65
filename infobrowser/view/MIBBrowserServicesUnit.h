#pragma once

// What the information browser's editors ask of the album and artist browsers and of the file
// browser: re-reading an artist's cached row after an edit, and the files selected in the file
// browser. The composition root installs the browsers' implementation; until then the null one
// answers (nothing to refresh, no files selected).

#include <QString>

class IMIBBrowserServices
{
public:
  virtual ~IMIBBrowserServices() = default;
  // When the artist is in the artist view's list, re-reads its row into its cached item.
  virtual void RefreshArtist(int ArtistID) = 0;
  // CR LF separated full names of the supported audio files selected in the file browser.
  virtual QString GetSelectedAudioFiles() = 0;
};

// The installed services, never null; Install(nullptr) goes back to the null services.
IMIBBrowserServices &MIBBrowserServices();
void InstallMIBBrowserServices(IMIBBrowserServices *Services);
