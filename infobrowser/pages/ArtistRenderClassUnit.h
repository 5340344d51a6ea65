#pragma once

// The artist page (page kind 1): genres, active years, details, biography, labels and other
// names, and as the settings choose the discography, remixes, appearances on other artists'
// albums, appearances as a further artist, related artists and up to five album pictures.

#include "infobrowser/AbstractRenderClassUnit.h"
#include "infobrowser/MIBDataModuleUnit.h"

#include <QList>
#include <QPair>
#include <QStringList>

class TAdoDataSet;

// The five lists of the page (DBE "MIB_Artist_..."), with the settings' defaults.
struct TArtistPageLists
{
  bool Discography = true;
  bool Remixes = false;
  bool Appearances = true;
  bool Secondaries = false;
  bool Relations = true;

  static TArtistPageLists FromSession();
  static TArtistPageLists All() { return {true, true, true, true, true}; }
};

class TArtistRenderClass : public TAbstractRenderClass
{
public:
  TArtistRenderClass(const QString &Charset, TAdoConnection *Connection, const IDatabaseSession *Session = nullptr);

  void SetPictureFolder(const QString &Folder) { FPictureFolder = Folder; }
  TArtistPageLists Lists;
  void WriteArtistXML(const QString &ArtistName, const QString &Statistics, QString &Xml);

  // The page over a connection of its own, with the session's lists.
  static void GetArtistXML(const IDatabaseSession &Session, const QString &ArtistName, const QString &PictureFolder,
                           QString &Xml, const QString &Charset, const QString &Statistics);
  static void GetArtistInfo(const IDatabaseSession &Session, int ArtistID, const QString &Charset,
                            TArtistInfoType &Info);

  // Whether Name occurs as a word in a remix text ("Kano Remix", "Dub by kano").
  static bool IsRemixOf(const QString &Remix, const QString &Name);

private:
  void AddGenres(const QString &Name);
  void AddActiveYears(const QString &Name);
  void AddArtistInfo(const QString &Name, const QString &Statistics);
  void AddDiscography(const QString &Name);
  void AddRemixes(const QString &Name);
  void AddAppearances(const QString &Name, bool Secondary);
  void AddRelations(const QString &Name);
  void AddAlbumPictures(const QString &Name);
  QString FileAvailable(const QVariant &Path, const QVariant &FileName) const;

  QString FPictureFolder;
  QStringList FLines;
  // The related artists of types 1, 2, 3, 6 and 7 written from the artist's own rows.
  QStringList FRelated[8];
};
