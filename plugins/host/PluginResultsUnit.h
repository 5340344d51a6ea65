#pragma once

// Writes album, artist and lyrics answers of the information plug-ins into the library, as the
// user's details and overwrite settings say. Picture files are only taken from the folder the
// plug-in was given for them: an answer cannot make the program move or store any other file.

#include "plugins/host/PluginControllerUnit.h"

class TAlbumViewDataModule;
class TLumoraDataModule;
class TManagementDataModule;
class TPluginLibraryData;
class TPluginXMLParser;

class TPluginResultWriter : public IPluginResultWriter
{
public:
  TPluginResultWriter(TLumoraDataModule &Lumora, TManagementDataModule &Management, TAlbumViewDataModule &AlbumView,
                      TPluginLibraryData &MIB);

  void ApplyAlbumResult(const QString &Text, int AlbumID, TAlbumInformationResult &Result) override;
  void ApplyArtistResult(const QString &Text, const QString &ArtistName, TArtistInformationResult &Result) override;
  void ApplyLyricsResult(const QString &Text, int DetailID, QString &Lyrics) override;

  void WriteArtistInformation(const TPluginXMLParser &Parser, int ArtistID, bool Overwrite);
  void WriteAliases(const TPluginXMLParser &Parser, int ArtistID, bool Overwrite, QString &AliasText);
  void WriteRelations(const TPluginXMLParser &Parser, int ArtistID);
  void WriteDiscography(const TPluginXMLParser &Parser, const QString &ArtistName);

  // Whether File is an existing file inside Folder (both resolved, links included).
  static bool IsInsideFolder(const QString &File, const QString &Folder);

private:
  TLumoraDataModule &FLumora;
  TManagementDataModule &FManagement;
  TAlbumViewDataModule &FAlbumView;
  TPluginLibraryData &FMIB;
};
