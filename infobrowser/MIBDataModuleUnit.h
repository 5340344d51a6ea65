#pragma once

// The information browser's data module: the one place through which the information editors,
// the plug-in host and the page renderers read and write artists, relations, countries, labels,
// albums, reviews, genre descriptions and the genre tree. It owns the pictures (Pictures()) and the
// genre tree (Genres()); the page worker renders its pages through the page entry points
// (TMIBPageRenderer, made over the module for each page). Operations run on the main connection
// unless a connection is handed in (the page worker passes its own). Every outside value is a
// bound parameter; operations of more than one statement run in one transaction.

#include "core/seams/HookSetUnit.h"
#include "database/DatabaseEnvironment.h"
#include "infobrowser/MIBGenresUnit.h"
#include "infobrowser/MIBPicturesUnit.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

class TAdoConnection;
class TAdoDataSet;

// A refused change (an artist that tracks still use, a country in use, ...), with a message for the user.
class EMIBDataError : public std::runtime_error
{
public:
  explicit EMIBDataError(const QString &Message) : std::runtime_error(Message.toStdString()), FMessage(Message) {}
  QString Message() const { return FMessage; }

private:
  QString FMessage;
};

// Relation codes of tblArtistRelations.RelationType.
enum TArtistRelationType : qint8 {
  rtNone = -1,
  rtSimilar = 1,
  rtInfluencedBy = 2,
  rtFollowers = 3,
  rtSeeAlso = 4,
  rtPerformedSongsBy = 5,
  rtGroupMembers = 6,
  rtMemberOf = 7,
  rtAKA = 99,
};

struct TArtistInfoType
{
  QString Country;
  QString Akas; // one per line, each ended by a line break
  QString BornName;
  qint32 Formed = -1;
  qint32 Disbanded = -1;
  QString FormedDate; // MMDD
  QString DisbandedDate;
  QString URL;
  QString Biography;
  bool IsArtist = false;
  QString SortOrder;
};

// One entry of a discography tree.
struct TDiscographyItem
{
  int AlbumId = -1;
  int ReleaseYear = 0;
  QString AlbumName;
  QString Label;
  quint8 ReleaseType = 0;
  bool Hidden = false;
  QByteArray Picture;
  QString PicturePath;
  bool SetPicture = false;
};

// Distinct artists, distinct tracks and plays of a period.
struct THistoryTotals
{
  qint32 Artists = 0;
  qint32 Tracks = 0;
  qint32 Plays = 0;
};

struct TMIBDataModuleHooks
{
  QString TempFolder;                             // the private temporary folder, ends with "/"
  QString Charset = QStringLiteral("ISO-8859-1"); // the session's "CharSet": the pages' declared encoding
  std::function<int()> ThumbnailQuality;          // DBE "Thumbnail Quality"; 40
  std::function<QString()> ArtistPicturePath;     // Paths "ArtistBrowser PicPath"; empty
  // The picture file dialog: the chosen file, or an empty text when cancelled. Unset: a file dialog.
  TOptionalHook<QString(const QString &InitialFolder, const QString &Filter)> ChoosePictureFile;
  LUMORA_HOOKS(TMIBDataModuleHooks, TempFolder, Charset, ThumbnailQuality, ArtistPicturePath, ChoosePictureFile)
};

class TMIBDataModule
{
public:
  static constexpr const char *kPictureFilter = "*.jpg;*.jpe;*.jpeg;*.png;*.gif;*.bmp";

  TMIBDataModule(TAdoConnection &Main, IDatabaseSession &Session, TMIBDataModuleHooks Hooks = {});
  TMIBDataModule(const TMIBDataModule &) = delete;
  TMIBDataModule &operator=(const TMIBDataModule &) = delete;

  TAdoConnection &MainConnection() const { return FMain; }
  IDatabaseSession &Session() const { return FSession; }
  TMIBPictures &Pictures() { return FPictures; }
  TMIBGenres &Genres() { return FGenres; }

  // ---- Artists
  int GetArtistID(const QString &ArtistName, bool CreateIfMissing, TAdoConnection *Connection = nullptr);
  // On a connection of its own, so that the page worker may call it.
  QString GetArtistName(int ArtistID);
  // "id_12" names artist 12; any other text is a name.
  QString ResolveArtistReference(const QString &Text);
  void GetArtistInfo(int ArtistID, TArtistInfoType &Info);
  // The same on a given connection (an artist page's own).
  static void ReadArtistInfo(TAdoConnection &Connection, int ArtistID, TArtistInfoType &Info);
  // Raises EMIBDataError for an id without a row.
  void SetArtistInfo(int ArtistID, const TArtistInfoType &Info);
  // Raises EMIBDataError while tracks still name the artist.
  void DeleteArtist(int ArtistID);
  void RenameArtist(int ArtistID, const QString &NewName);
  void SetFilesArtistSortOrder(int ArtistID, const QString &SortOrder);

  // ---- Relations
  void AddRelation(int ArtistID, const QString &RelatedArtistName, int RelationType, int ReverseType);
  void AddRelationEx(int ArtistID, const QString &RelatedArtistName, qint8 RelationType, qint8 ReverseType)
  {
    AddRelation(ArtistID, RelatedArtistName, RelationType, ReverseType);
  }
  void AddAKA(int ArtistID, const QString &AKAName) { AddRelation(ArtistID, AKAName, rtAKA, rtAKA); }
  void DeleteRelations(int ArtistID, int RelationType, int ReverseType);
  void GetRelatedArtistNames(int ArtistID, int RelationType, QStringList &Strings);
  void GetSimilarArtists(int ArtistID, QStringList &Strings) { GetRelatedArtistNames(ArtistID, rtSimilar, Strings); }
  void GetInfluencedBy(int ArtistID, QStringList &Strings) { GetRelatedArtistNames(ArtistID, rtInfluencedBy, Strings); }
  void GetFollowers(int ArtistID, QStringList &Strings) { GetRelatedArtistNames(ArtistID, rtFollowers, Strings); }
  void GetSeeAlso(int ArtistID, QStringList &Strings) { GetRelatedArtistNames(ArtistID, rtSeeAlso, Strings); }
  void GetPerformedSongsBy(int ArtistID, QStringList &Strings)
  {
    GetRelatedArtistNames(ArtistID, rtPerformedSongsBy, Strings);
  }
  void GetMemberList(int ArtistID, QString &Text);
  void GetMemberOfList(int ArtistID, QString &Text);
  void GetAKAList(int ArtistID, QString &Text);
  void GetMemberXML(int ArtistID, QString &XML);
  void GetMemberOfXML(int ArtistID, QString &XML);
  void GetAKAXML(int ArtistID, QString &XML);

  // ---- Countries
  // Never -1: a missing country is added; '' is the default country.
  int GetCountryID(const QString &CountryName, TAdoConnection *Connection = nullptr);
  // Raises EMIBDataError for a country that artists or labels use.
  void DeleteCountry(int CountryID);
  // Raises EMIBDataError when another country has the name.
  void RenameCountry(int CountryID, const QString &NewName);
  // Another country than OwnId has the name.
  bool CountryNameTaken(const QString &Name, int OwnId);

  // ---- The management window's lists
  struct TManagedEntry
  {
    int Id = 0;
    QString Name;
    bool InUse = false;
  };
  // Kind 1 artists, 2 publishers, 3 countries, in the order the rows come.
  QList<TManagedEntry> GetManagedEntries(int Kind);

  // ---- Labels
  int GetLabelID(const QString &LabelName);
  // Another publisher than OwnId has the name.
  bool LabelNameTaken(const QString &Name, int OwnId);
  void DeleteLabel(int LabelID);
  void RenameLabel(int LabelID, const QString &NewName);
  QString GetLabelUrl(int LabelID);
  QString GetLabelCountry(int LabelID);
  QString GetLabelProfile(int LabelID);
  void SetLabelInfo(int LabelID, const QString &Profile, const QString &CountryName, const QString &Url);

  // ---- Value lists (kinds 0 to 5), one value per line, each ended by a line break
  void GetValueList(int Kind, QString &Text);

  // ---- Albums
  // Picture: the stored picture bytes, or nullptr for none.
  void AddAlbum(const QString &AlbumArtist, int ReleaseYear, const QString &AlbumName, const QString &AlbumLabel,
                quint8 ReleaseType, bool Hidden, const QByteArray *Picture, const QString &PicturePath,
                bool SetPicture);
  void UpdateAlbum(int AlbumID, int ReleaseYear, const QString &AlbumName, const QString &AlbumLabel,
                   quint8 ReleaseType, bool Hidden, const QByteArray *Picture, const QString &PicturePath,
                   bool SetPicture);
  // Raises EMIBDataError while tracks belong to the album; its review goes with it.
  void DeleteAlbum(int AlbumID);
  void GetAlbumArtistAndName(int AlbumID, QString &AlbumArtist, QString &AlbumName);
  static bool FindAlbumNode(const QList<TDiscographyItem> &Nodes, TDiscographyItem &NodeData, const QString &AlbumName,
                            quint8 ReleaseType, const QString &LabelName);

  // ---- Album reviews
  QString GetAlbumReview(int AlbumID);
  void SetAlbumReview(int AlbumID, const QString &Review, bool Overwrite);

  // ---- The statements of the information windows, each on the connection of the data set
  // The albums of an album artist for the discography window, latest first: id, name, year, type,
  // label, tracks, picture, picture path, hidden.
  static void OpenDiscography(TAdoDataSet &Data, const QString &AlbumArtist);
  // The albums that have tracks, for linking one to an artist: name, album artist, id.
  static void OpenLinkableAlbums(TAdoDataSet &Data);
  // The stored picture of an artist (empty: none).
  static QByteArray GetArtistPictureData(TAdoConnection &Connection, const QString &ArtistName);
  // The tracks whose one artist is ArtistID: id, folder, file name.
  static void OpenSoleArtistTracks(TAdoDataSet &Data, int ArtistID);
  // The chart of a genre's (Genre) or a publisher's tracks by release year: year, count; the genre
  // or publisher is bound as the one value.
  static QString YearChartQuery(bool Genre);
  // The chart of a style's genres (StyleGenres) or a category's styles by track count, largest
  // first: name, count; the style or category id is bound as the one value. ByAlias: the order
  // names the count's alias (SQL Server), else the count itself.
  static QString BarChartQuery(bool StyleGenres, bool ByAlias);

  // ---- Play history
  // Condition: an SQL condition over tblHistory and tblDetail made by the chart renderers (never
  // outside text); its values are bound from Params.
  void GetHistoryTotals(const QString &Condition, const QVariantList &Params, THistoryTotals &Totals,
                        TAdoConnection *Connection = nullptr);
  // The same on the given connection alone, for the page renderers of the worker.
  static void CountHistoryTotals(TAdoConnection &Connection, const QString &Condition, const QVariantList &Params,
                                 THistoryTotals &Totals);

  // The id of a country by its name without adding one: -1 when there is none.
  static int FindCountryID(TAdoConnection &Connection, const QString &CountryName);
  QString Charset() const { return FHooks.Charset; }
  QString TempFolder() const { return FHooks.TempFolder; }

private:
  friend class TMIBGenres;
  friend class TMIBPictures;

  // One transaction per operation, unless the caller runs one already.
  class TOperation
  {
  public:
    explicit TOperation(TAdoConnection &Connection);
    ~TOperation();
    TOperation(const TOperation &) = delete;
    TOperation &operator=(const TOperation &) = delete;
    void Commit();

  private:
    TAdoConnection &FConnection;
    bool FOwn;
  };

  // Names are compared and stored as texts: the empty name ('' the default country) is never NULL.
  static QString NotNull(const QString &Text) { return Text.isNull() ? QStringLiteral("") : Text; }
  TAdoConnection &Use(TAdoConnection *Connection) const { return Connection ? *Connection : FMain; }
  int DatabaseType() const;
  void RelationXML(int ArtistID, int RelationType, const char *List, const char *Item, QString &XML);
  void NamesOfRelation(int ArtistID, int RelationType, QString &Text);

  TAdoConnection &FMain;
  IDatabaseSession &FSession;
  TMIBDataModuleHooks FHooks;
  THookSetRegistration FHooksAnnounced{QStringLiteral("TMIBDataModuleHooks"), FHooks};
  TMIBPictures FPictures{*this};
  TMIBGenres FGenres{*this};
};
