#pragma once

#include "plugins/PluginTypesHelperUnit.h"

#include <QString>

#include <functional>

class TLumoraDataModule;
class TTagEditorWizardDialog;

// What the tag editor's page takes from elsewhere for the file shown: the answers of the
// information plug-ins ("Download...") and the collection's pictures and biography.
class TTagEditorLookups
{
public:
  explicit TTagEditorLookups(TTagEditorWizardDialog &Dialog);

  // Where "Load images and biography from Database" finds the artist's and the album's pictures
  // and the artist's biography; not owned.
  void SetCollection(TLumoraDataModule *Collection) { FCollection = Collection; }
  TLumoraDataModule *Collection() const { return FCollection; }
  // Adds the collection's picture of the artist (type 8, described by the artist's name) and of
  // the album (type 3, the album's name) to the picture field when it is there, enabled and
  // unlocked, and puts the artist's biography into an empty biography field.
  void LoadDatabaseExtras();

  // What the information plug-ins answer for the file shown ("Download..."); each lookup fills
  // its answer and returns false when none came. Without them "Download..." is disabled.
  struct TInformationLookups
  {
    std::function<bool(const QString &Artist, const QString &Album, int AlbumID, QString &PictureFile)> Album;
    std::function<bool(const QString &Artist, QString &PictureFile, QString &Biography)> Artist;
    std::function<bool(const QString &Artist, const QString &Title, int DetailID, QString &Lyrics)> Lyrics;
    // The tracks of the files (or of an audio CD): false when nothing was asked.
    std::function<bool(const QString &Artist, const QString &Album, const TTrackInputInformation &Input,
                       QString &ResultXml)>
        Tracks;
  };
  void SetInformationLookups(TInformationLookups Lookups);
  // The three lookups: the page is kept first, then the answer goes into it (the album's cover,
  // the artist's picture and biography, the lyrics).
  void DownloadAlbumInformation();
  void DownloadArtistInformation();
  void DownloadLyrics();
  // The tracks found for all files of the list are shown in "Retrieved Tracks"; what the user
  // accepts becomes the files' pending values (locked fields keep theirs).
  void DownloadTrackInformation();
  // The lengths in whole seconds ("|"-joined, from the files or else the collection) and the
  // names of every file of the list, as a track lookup asks them.
  TTrackInputInformation TrackInput() const;
  // Answers of the plug-ins for the page: a cover (type 3) and an artist picture (type 7) into the
  // picture field when it is there and enabled, the biography and the lyrics (a text that is not
  // blank) into their fields.
  void AddAlbumPicture(const QString &FileName);
  void AddArtistPicture(const QString &FileName);
  void SetBiographyText(const QString &Text);
  void SetLyricsText(const QString &Text);

private:
  TTagEditorWizardDialog &FDialog;
  TInformationLookups FLookups;
  TLumoraDataModule *FCollection = nullptr;
};
