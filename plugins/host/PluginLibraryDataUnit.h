#pragma once

// What the plug-ins' answers write into the information data of the library: artist details,
// aliases and relations, album reviews and the discography of an artist. (The information
// browser's data module holds the same tables; these writes are to move into it.)

#include <QList>
#include <QString>

class TAdoConnection;
class TManagementDataModule;

// An artist's details as the information pages show and edit them.
struct TPluginArtistInfo
{
  QString CountryName;
  QString BornName;
  QString URL;
  int Formed = 0;
  int Disbanded = 0;
  QString Biography;
};

// One album of an artist's discography; AlbumID 0 for one the library does not hold.
struct TPluginDiscographyEntry
{
  int AlbumID = 0;
  int ReleaseYear = 0;
  QString AlbumName;
  QString Label;
  quint8 ReleaseType = 0;
};

class TPluginLibraryData
{
public:
  explicit TPluginLibraryData(TManagementDataModule &Management) : FManagement(Management) {}

  static TPluginArtistInfo ReadArtistInfo(TAdoConnection &Connection, int ArtistID);

  void WriteArtistInfo(int ArtistID, const TPluginArtistInfo &Info);
  void SetAlbumReview(int AlbumID, const QString &Review, bool Overwrite);

  // Relations of the types From..To that start at the artist.
  void DeleteArtistRelations(int ArtistID, int From, int To);
  // The related artist's row is added when missing; a relation already there is not added again.
  // Reverse < 0: no reverse relation.
  void AddArtistRelation(int ArtistID, const QString &Name, int Reverse, int Type);
  void AddAlias(int ArtistID, const QString &Name);
  // The artist's aliases, one per line (CR LF).
  QString GetAliases(int ArtistID);

  // The library's albums of the artist, newest first.
  QList<TPluginDiscographyEntry> LoadDiscography(const QString &ArtistName);
  // The entry with that name and label (ignoring case) and release type; -1 for none.
  static int FindDiscographyEntry(const QList<TPluginDiscographyEntry> &Entries, const QString &Name,
                                  const QString &Label, quint8 ReleaseType);
  void UpdateDiscographyAlbum(const TPluginDiscographyEntry &Entry);
  void AddDiscographyAlbum(const QString &ArtistName, const TPluginDiscographyEntry &Entry);

private:
  TAdoConnection &connection();
  void addRelation(int ArtistID, int RelatedID, int Type);

  TManagementDataModule &FManagement;
};
