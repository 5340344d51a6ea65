/*
 * Reads and writes the artist, review, relation and album rows that plug-in answers touch, with
 * values bound as SQL parameters. Aliases are stored as artist relations of type 99, so adding,
 * listing and deleting them all work on the relation table. Artist details and discography entries
 * are meant to be loaded, merged by the caller and written back, because the update statements set
 * all their columns without looking at the old values. No transaction is opened here, so each
 * statement stands on its own.
 */
#include "plugins/host/PluginLibraryDataUnit.h"

#include "database/management/ManagementDataModuleUnit.h"
#include "platform/AdoConnection.h"
#include "platform/AdoDataSet.h"

TPluginArtistInfo TPluginLibraryData::ReadArtistInfo(TAdoConnection &Connection, int ArtistID)
{
  TPluginArtistInfo info;
  TAdoDataSet data(Connection);
  // The LEFT JOIN keeps artists that have no country; their CountryName comes back empty. An
  // unknown ArtistID returns the default values, with years 0.
  data.Open(
      QStringLiteral("SELECT tblCountries.CountryName, tblArtists.BornName, tblArtists.ArtistURL, tblArtists.Formed, "
                     "tblArtists.Disbanded, tblArtists.Biography FROM tblArtists LEFT JOIN tblCountries ON "
                     "tblArtists.Country_ID = tblCountries.Country_ID WHERE tblArtists.Artist_ID = ?"),
      {ArtistID});
  if (!data.Eof()) {
    info.CountryName = data.Field(0).toString();
    info.BornName = data.Field(1).toString();
    info.URL = data.Field(2).toString();
    info.Formed = data.Field(3).toInt();
    info.Disbanded = data.Field(4).toInt();
    info.Biography = data.Field(5).toString();
  }
  return info;
}

TAdoConnection &TPluginLibraryData::connection() { return FManagement.Connection(); }

// Replaces all the details at once, so a field left empty in Info overwrites the stored one. To
// change a single field, start from ReadArtistInfo.
void TPluginLibraryData::WriteArtistInfo(int ArtistID, const TPluginArtistInfo &Info)
{
  TAdoConnection &db = connection();
  QVariant country;
  // For an empty name no country is looked up or created, and the unset QVariant is what goes into
  // Country_ID.
  if (!Info.CountryName.isEmpty()) {
    country = db.ExecuteScalar(QStringLiteral("SELECT Country_ID FROM tblCountries WHERE CountryName = ?"),
                               {Info.CountryName});
    // A country not yet in the table is added, and its new key is used for the artist.
    if (!country.isValid() || country.isNull())
      country = db.InsertAndGetKey(QStringLiteral("INSERT INTO tblCountries (CountryName) VALUES (?)"),
                                   {Info.CountryName}, QStringLiteral("tblCountries"));
  }
  // HasBiography is derived from the text in the same statement, so the flag and the biography
  // cannot drift apart.
  db.Execute(
      QStringLiteral("UPDATE tblArtists SET Country_ID = ?, BornName = ?, ArtistURL = ?, Formed = ?, Disbanded = ?, "
                     "Biography = ?, HasBiography = ? WHERE Artist_ID = ?"),
      {country, Info.BornName, Info.URL, Info.Formed, Info.Disbanded, Info.Biography, Info.Biography.isEmpty() ? 0 : 1,
       ArtistID});
}

void TPluginLibraryData::SetAlbumReview(int AlbumID, const QString &Review, bool Overwrite)
{
  TAdoConnection &db = connection();
  const QVariant old =
      db.ExecuteScalar(QStringLiteral("SELECT AlbumReview FROM tblAlbumReview WHERE Album_ID = ?"), {AlbumID});
  // An invalid value is taken as no row and leads to an insert. An existing row is updated only if
  // Overwrite is set or its text is empty; otherwise the stored review stays.
  if (!old.isValid()) {
    db.Execute(QStringLiteral("INSERT INTO tblAlbumReview (Album_ID, AlbumReview) VALUES (?, ?)"), {AlbumID, Review});
  } else if (Overwrite || old.toString().isEmpty()) {
    db.Execute(QStringLiteral("UPDATE tblAlbumReview SET AlbumReview = ? WHERE Album_ID = ?"), {Review, AlbumID});
  }
}

void TPluginLibraryData::DeleteArtistRelations(int ArtistID, int From, int To)
{
  // Both bounds are included, so From and To of 99 remove just the aliases. Reverse rows, which
  // start at the other artist, are left alone.
  connection().Execute(
      QStringLiteral("DELETE FROM tblArtistRelations WHERE Artist_ID = ? AND RelationType >= ? AND RelationType <= ?"),
      {ArtistID, From, To});
}

void TPluginLibraryData::addRelation(int ArtistID, int RelatedID, int Type)
{
  TAdoConnection &db = connection();
  // Direction and type are part of the comparison: a row from 5 to 9 of type 3 does not prevent
  // one from 9 to 5, or one from 5 to 9 of type 2.
  const int present = db.ExecuteScalar(QStringLiteral("SELECT COUNT(*) FROM tblArtistRelations WHERE Artist_ID = ? AND "
                                                      "RelatedArtist_ID = ? AND RelationType = ?"),
                                       {ArtistID, RelatedID, Type})
                          .toInt();
  if (present == 0)
    db.Execute(
        QStringLiteral("INSERT INTO tblArtistRelations (Artist_ID, RelatedArtist_ID, RelationType) VALUES (?, ?, ?)"),
        {ArtistID, RelatedID, Type});
}

void TPluginLibraryData::AddArtistRelation(int ArtistID, const QString &Name, int Reverse, int Type)
{
  // The lookup may create the related artist. A negative id means there is none to link, and an
  // artist is not related to itself.
  const int related = FManagement.GetOrAddArtistId(Name);
  if (related < 0 || related == ArtistID)
    return;
  // For artist 5, related artist 9, Type 3 and Reverse 2, the rows (5, 9, 3) and (9, 5, 2) result.
  // Each is checked for duplicates separately.
  addRelation(ArtistID, related, Type);
  if (Reverse >= 0)
    addRelation(related, ArtistID, Reverse);
}

void TPluginLibraryData::AddAlias(int ArtistID, const QString &Name)
{
  // An alias is an artist row of its own, linked one way with type 99; no reverse relation is
  // written.
  const int alias = FManagement.GetOrAddArtistId(Name);
  if (alias >= 0 && alias != ArtistID)
    addRelation(ArtistID, alias, 99);
}

QString TPluginLibraryData::GetAliases(int ArtistID)
{
  TAdoDataSet data(connection());
  // Sorting by the relation's key returns the aliases in the order of their keys rather than by
  // name.
  data.Open(QStringLiteral(
                "SELECT tblArtists.ArtistName FROM tblArtistRelations INNER JOIN tblArtists ON "
                "tblArtistRelations.RelatedArtist_ID = tblArtists.Artist_ID WHERE tblArtistRelations.Artist_ID = ? "
                "AND tblArtistRelations.RelationType = 99 ORDER BY tblArtistRelations.ArtistRelation_ID"),
            {ArtistID});
  QStringList names;
  for (; !data.Eof(); data.Next())
    names << data.Field(0).toString();
  // The last name also gets a line end: two aliases give "A\r\nB\r\n", and none gives an empty
  // string.
  return names.isEmpty() ? QString() : names.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

QList<TPluginDiscographyEntry> TPluginLibraryData::LoadDiscography(const QString &ArtistName)
{
  QList<TPluginDiscographyEntry> entries;
  TAdoDataSet data(connection());
  // Albums are matched by the artist's name as text, not by an id, so the name must be the one
  // stored in AlbumArtist.
  data.Open(QStringLiteral("SELECT Album_ID, AlbumName, ReleaseYear, Releasetype, AlbumLabel FROM tblAlbums WHERE "
                           "AlbumArtist = ? ORDER BY ReleaseYear DESC"),
            {ArtistName});
  for (; !data.Eof(); data.Next()) {
    TPluginDiscographyEntry entry;
    entry.AlbumID = data.Field(0).toInt();
    entry.AlbumName = data.Field(1).toString();
    entry.ReleaseYear = data.Field(2).toInt();
    entry.ReleaseType = quint8(data.Field(3).toInt());
    entry.Label = data.Field(4).toString();
    entries << entry;
  }
  return entries;
}

int TPluginLibraryData::FindDiscographyEntry(const QList<TPluginDiscographyEntry> &Entries, const QString &Name,
                                             const QString &Label, quint8 ReleaseType)
{
  // The first match wins. The same name with another label or release type is a different entry,
  // which keeps, for example, reissues on another label apart.
  for (qsizetype i = 0; i < Entries.size(); ++i) {
    const TPluginDiscographyEntry &entry = Entries.at(i);
    if (entry.ReleaseType == ReleaseType &&
        QString::localeAwareCompare(entry.AlbumName.toLower(), Name.toLower()) == 0 &&
        QString::localeAwareCompare(entry.Label.toLower(), Label.toLower()) == 0)
      return int(i);
  }
  return -1;
}

void TPluginLibraryData::UpdateDiscographyAlbum(const TPluginDiscographyEntry &Entry)
{
  // The row is chosen by AlbumID, and the album name is not written. An entry with AlbumID 0
  // belongs in AddDiscographyAlbum.
  connection().Execute(
      QStringLiteral("UPDATE tblAlbums SET ReleaseYear = ?, AlbumLabel = ?, Releasetype = ? WHERE Album_ID = ?"),
      {Entry.ReleaseYear, Entry.Label, Entry.ReleaseType, Entry.AlbumID});
}

void TPluginLibraryData::AddDiscographyAlbum(const QString &ArtistName, const TPluginDiscographyEntry &Entry)
{
  // There is no check for an existing album, so callers search with FindDiscographyEntry first.
  // The new key is not handed back, and Entry keeps its AlbumID.
  connection().Execute(
      QStringLiteral("INSERT INTO tblAlbums (AlbumName, AlbumArtist, AlbumLabel, ReleaseYear, Releasetype) "
                     "VALUES (?, ?, ?, ?, ?)"),
      {Entry.AlbumName, ArtistName, Entry.Label, Entry.ReleaseYear, Entry.ReleaseType});
}
