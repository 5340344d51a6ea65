#pragma once

// The information data file: the hand-made and downloaded knowledge of a collection (artists,
// publishers, downloaded albums, styles, genres, relations and the user-entered items) as one XML
// document with the root id "#mibdata", its pictures in folders beside it.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <span>
#include <vector>

struct TMIBExportArtistItem
{
  int ArtistId = 0;
  QString ArtistName, ArtistSortorder, Biography;
  int Formed = 0;
  QString FormedDate;
  int Disbanded = 0;
  QString DisbandedDate, ArtistURL, BornName;
  qint8 IsArtist = 0;
  QString Country, ArtistPicturePath;
  bool HasPicture = false;
  bool HasBiography = false;
  // Only the conversion of old databases gives these.
  int AvgRating = 0;
  int TotalItems = 0;
};

struct TMIBExportPublisherItem
{
  int LabelId = 0;
  QString LabelName, Profile, LabelURL, Country, LabelPicturePath;
  bool HasPicture = false;
};

struct TMIBExportAlbumItem
{
  int AlbumId = 0;
  QString AlbumName, AlbumSortorder, AlbumSubtitle, AlbumArtist;
  int ThumbSize = 0;
  QString AlbumLabel;
  int Releasetype = 0, ReleaseYear = 0;
  QString PartOfSeries;
  int Hidden = 0, CDID = 0, Downloaded = 0;
  QString ArtistSortOrder, AlbumPicturePath;
  bool HasPicture = false;
};

struct TMIBExportGenreItem
{
  int GenreId = 0;
  QString GenreName, GenreDefinition, GenreStyle;
};

struct TMIBExportStyleItem
{
  int StyleId = 0;
  QString StyleName, StyleDefinition, StyleParent;
};

struct TMIBExportRelationItem
{
  int RelationId = 0;
  QString ArtistName, RelatedArtistName;
  int RelationType = 0;
};

struct TMIBExportLibraryItem
{
  QString LibraryName;
  int IconIndex = 0, CreateDate = 0, CreateTime = 0, LibraryType = 0;
};

struct TMIBExportVolumeItem
{
  QString VolumeName;
  int IconIndex = 0, CreateDate = 0, CreateTime = 0;
  QString LibraryName;
};

// The columns of a user-entered item, in the order of the file's detail element.
enum class TMIBValueKind : quint8 { Int, Text, Float };
struct TMIBDetailColumn
{
  const char *Name;
  TMIBValueKind Kind;
  int Default; // the value an element that is no number reads as
};
std::span<const TMIBDetailColumn> MIBDetailColumns();

struct TMIBExportDetailItem
{
  int DetailId = 0;
  // Column name to value, the columns of MIBDetailColumns.
  QVariantHash Values;
  QStringList ArtistNames;
  QStringList ArtistFunctions;
  QList<int> ArtistIds;

  QVariant Value(const char *Column) const { return Values.value(QString::fromLatin1(Column)); }
};

struct TMIBImportOptions
{
  bool Artists = false, Albums = false, Publishers = false, Relations = false, Genres = false, Styles = false,
       UserItems = false;
  bool Any() const { return Artists || Albums || Publishers || Relations || Genres || Styles || UserItems; }
};

class TMIBExportData
{
public:
  explicit TMIBExportData(const QString &FileName) : FFileName(FileName) {}

  void AddArtist(const TMIBExportArtistItem &Item) { FArtists.push_back(Item); }
  void AddPublisher(const TMIBExportPublisherItem &Item) { FPublishers.push_back(Item); }
  void AddAlbum(const TMIBExportAlbumItem &Item) { FAlbums.push_back(Item); }
  void AddGenre(const TMIBExportGenreItem &Item) { FGenres.push_back(Item); }
  void AddStyle(const TMIBExportStyleItem &Item) { FStyles.push_back(Item); }
  void AddRelation(const TMIBExportRelationItem &Item) { FRelations.push_back(Item); }
  void AddDetail(const TMIBExportDetailItem &Item) { FDetails.push_back(Item); }

  // Appends the whole document.
  void BuildXml(QString &Text) const;
  QString ArtistsXml() const;
  QString PublishersXml() const;
  QString AlbumsXml() const;
  QString StylesXml() const;
  QString GenresXml() const;
  QString RelationsXml() const;
  QString DetailsXml() const;
  // Writes the document in UTF-8 through a temporary file; raises std::runtime_error naming the file.
  void SaveToFile() const;

  const QString &FileName() const { return FFileName; }

  // A raw text as CDATA: "]]>" is split across two sections and control characters other than
  // TAB, CR and LF are dropped, so that any stored text gives a well-formed file.
  static QString CData(const QString &Text);
  // Day numbers always with "."; "%g" with 15 significant digits.
  static QString FloatText(double Value);
  // Reads "." and "," as the decimal separator; Default when the text is no number.
  static double ReadFloat(const QString &Text, double Default = 0);

private:
  QString FFileName;
  std::vector<TMIBExportArtistItem> FArtists;
  std::vector<TMIBExportPublisherItem> FPublishers;
  std::vector<TMIBExportAlbumItem> FAlbums;
  std::vector<TMIBExportGenreItem> FGenres;
  std::vector<TMIBExportStyleItem> FStyles;
  std::vector<TMIBExportRelationItem> FRelations;
  std::vector<TMIBExportDetailItem> FDetails;
};
