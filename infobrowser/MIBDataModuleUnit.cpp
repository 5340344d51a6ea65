// Artists, relations, countries, labels, value lists, albums, reviews and the play-history totals.

#include "infobrowser/MIBDataModuleUnit.h"

#include "core/files/VXAClassHelperUnit.h"
#include "database/SQLHelperManagerUnit.h"
#include "database/connection/DatabaseCommandHelperUnit.h"
#include "database/connection/DatabaseConnectionUnit.h"
#include "platform/AdoDataSet.h"

#include <QDir>

namespace {

// The null carries the text type, so the parameter has a type even without a value. NullInt is its
// counterpart for the year columns.
QVariant NullIf(bool Null, const QVariant &Value) { return Null ? QVariant(QMetaType::fromType<QString>()) : Value; }
QVariant NullInt() { return QVariant(QMetaType::fromType<int>()); }

// The last line also gets its newline, so a text of n entries has n line ends and no entries give
// an empty text.
void AppendLine(QString &Text, const QString &Line) { Text += Line + QLatin1Char('\n'); }

// (country, formed, disbanded, formed date, disbanded date, biography, web page, born name, is an
// artist, sort form) of the artist row.
constexpr const char *kArtistInfo =
    "SELECT tblCountries.CountryName, tblArtists.Formed, tblArtists.Disbanded, tblArtists.FormedDate, "
    "tblArtists.DisbandedDate, tblArtists.Biography, tblArtists.ArtistURL, tblArtists.BornName, "
    "tblArtists.IsArtist, tblArtists.ArtistSortorder FROM tblArtists LEFT JOIN tblCountries ON "
    "tblCountries.Country_ID = tblArtists.Country_ID WHERE tblArtists.Artist_ID=?";

// The management window's lists, one statement per kind: each entry once, in use as the kind
// says. Artists: those no track names, in use while a relation names them; publishers: those that
// no track or no album names, in use while a track names them (deleting would lose the profile and
// logo of a publisher of the collection); countries: all, in use while an artist or a publisher
// names them. Each sub-query looks up one indexed column (an OR over the relation's two columns
// makes MariaDB read every relation for every artist).
constexpr const char *kManagedEntryQueries[] = {
    "SELECT a.Artist_ID, a.ArtistName, CASE WHEN EXISTS (SELECT 1 FROM tblArtistRelations r WHERE r.Artist_ID = "
    "a.Artist_ID) "
    "OR EXISTS (SELECT 1 FROM tblArtistRelations r WHERE r.RelatedArtist_ID = a.Artist_ID) THEN 1 ELSE 0 END FROM "
    "tblArtists a "
    "WHERE NOT EXISTS (SELECT 1 FROM tblDetail d WHERE d.artist = a.ArtistName)",
    ("SELECT l.Label_ID, l.LabelName, CASE WHEN EXISTS (SELECT 1 FROM tblDetail d WHERE d.publisher = l.LabelName) "
     "THEN 1 ELSE 0 END "
     "FROM tblLabels l WHERE NOT EXISTS (SELECT 1 FROM tblDetail d WHERE d.publisher = l.LabelName) "
     "OR NOT EXISTS (SELECT 1 FROM tblAlbums b WHERE b.AlbumLabel = l.LabelName)"),
    "SELECT c.Country_ID, c.CountryName, CASE WHEN EXISTS (SELECT 1 FROM tblArtists a WHERE a.Country_ID = "
    "c.Country_ID) "
    "OR EXISTS (SELECT 1 FROM tblLabels l WHERE l.Country_ID = c.Country_ID) THEN 1 ELSE 0 END FROM tblCountries c",
};

} // namespace

// The hooks are moved into FHooks, so the body has to look at FHooks; the parameter is no longer
// reliable there.
TMIBDataModule::TMIBDataModule(TAdoConnection &Main, IDatabaseSession &Session, TMIBDataModuleHooks Hooks)
    : FMain(Main), FSession(Session), FHooks(std::move(Hooks))
{
  // Only this default gets a "/" added. A folder from the caller is used exactly as given.
  if (FHooks.TempFolder.isEmpty())
    FHooks.TempFolder = QDir::tempPath() + QLatin1Char('/');
}

// Joins a transaction that is already open instead of starting a second one. FOwn is read before
// BeginTrans, since afterwards InTransaction would no longer tell who began it.
TMIBDataModule::TOperation::TOperation(TAdoConnection &Connection)
    : FConnection(Connection), FOwn(!Connection.InTransaction())
{
  if (FOwn)
    FConnection.BeginTrans();
}

// Undoes the work when the scope is left without Commit, by an exception or an early return. A
// joined transaction is left to whoever began it.
TMIBDataModule::TOperation::~TOperation()
{
  if (!FOwn)
    return;
  // An exception leaving a destructor would end the program, above all while another one is
  // already on its way, so a failing rollback is swallowed.
  try {
    FConnection.RollbackTrans();
  } catch (...) {
    // Nothing more to undo.
  }
}

// FOwn is cleared only after CommitTrans has returned. If the commit throws, the destructor still
// sees it set and rolls back. In a joined transaction nothing is written for good yet; the outer
// commit does that.
void TMIBDataModule::TOperation::Commit()
{
  if (FOwn)
    FConnection.CommitTrans();
  FOwn = false;
}

// The engine number by which TSQLHelperManager chooses its SQL.
int TMIBDataModule::DatabaseType() const { return TDatabaseConnection::TypeOfEngine(FMain.Engine()); }

// ---- Artists

int TMIBDataModule::GetArtistID(const QString &ArtistName, bool CreateIfMissing, TAdoConnection *Connection)
{
  TAdoConnection &c = Use(Connection);
  // With several rows of one name the lowest id is taken, so repeated calls give the same artist.
  const QVariant id = c.ExecuteScalar(
      QStringLiteral("SELECT Artist_ID FROM tblArtists WHERE ArtistName=? ORDER BY Artist_ID"), {NotNull(ArtistName)});
  if (id.isValid() && !id.isNull())
    return id.toInt();
  // A pure lookup ends here with -1 and has written nothing.
  if (!CreateIfMissing)
    return -1;
  // A new artist has no known country, but its Country_ID still points to a row: the one with the
  // empty name, which GetCountryID creates on first use. Passing &c keeps both inserts on the same
  // connection and so in its transaction, if it has one.
  const int country = GetCountryID(QString(), &c);
  // The sort form starts out equal to the name; SetArtistInfo can change it later.
  return int(c.InsertAndGetKey(
      QStringLiteral("INSERT INTO tblArtists (ArtistName, ArtistSortorder, Country_ID) VALUES (?, ?, ?)"),
      {NotNull(ArtistName), NotNull(ArtistName), country}, QStringLiteral("tblArtists")));
}

QString TMIBDataModule::GetArtistName(int ArtistID)
{
  // A connection of its own, closed on return. It reads at read committed, so changes FMain has
  // not committed yet do not show. DeleteArtist asks for the name before it deletes anything, so
  // it still gets one.
  std::unique_ptr<TAdoConnection> own = TDatabaseCommandHelper::CreateConnectionFromInfo(FMain.Info(), ilReadCommitted);
  return own->ExecuteScalar(QStringLiteral("SELECT ArtistName FROM tblArtists WHERE Artist_ID=?"), {ArtistID})
      .toString();
}

QString TMIBDataModule::ResolveArtistReference(const QString &Text)
{
  // The prefix is matched with its case. "id_42" gives the name of artist 42, or an empty text if
  // there is none. "id_abc" gives "abc" and "id_0" gives "0", as neither is a positive number. A
  // text without the prefix is taken as a name and returned unchanged.
  if (!Text.startsWith(QLatin1String("id_")))
    return Text;
  const QString rest = Text.mid(3);
  bool ok = false;
  const int id = rest.toInt(&ok);
  return ok && id > 0 ? GetArtistName(id) : rest;
}

void TMIBDataModule::GetArtistInfo(int ArtistID, TArtistInfoType &Info) { ReadArtistInfo(FMain, ArtistID, Info); }

void TMIBDataModule::ReadArtistInfo(TAdoConnection &Connection, int ArtistID, TArtistInfoType &Info)
{
  // Starts from defaults, so an id without a row leaves no values of a former artist in Info.
  Info = TArtistInfoType();
  {
    // The block closes the first data set before the second query is opened on the same
    // connection.
    TAdoDataSet data(Connection);
    data.Open(QLatin1String(kArtistInfo), {ArtistID});
    if (data.Eof())
      return;
    Info.Country = data.Field(0).toString();
    // NULL becomes -1 in both years and SetArtistInfo turns -1 back into NULL, so reading and
    // saving leaves the columns as they were. A stored 0 stays 0.
    Info.Formed = data.Field(1).isNull() ? -1 : data.Field(1).toInt();
    Info.Disbanded = data.Field(2).isNull() ? -1 : data.Field(2).toInt();
    Info.FormedDate = data.Field(3).toString();
    Info.DisbandedDate = data.Field(4).toString();
    Info.Biography = data.Field(5).toString();
    Info.URL = data.Field(6).toString();
    Info.BornName = data.Field(7).toString();
    // Only 1 means a person; NULL converts to 0 and so reads as a group.
    Info.IsArtist = data.Field(8).toInt() == 1;
    Info.SortOrder = data.Field(9).toString();
  }
  QString sql;
  // The engine is taken from the connection given, not from FMain, so the SQL fits the connection
  // it runs on.
  TSQLHelperManager::GetRelatedArtistsSQL(TDatabaseConnection::TypeOfEngine(Connection.Engine()), ArtistID, sql);
  if (sql.isEmpty())
    return;
  TAdoDataSet akas(Connection);
  akas.Open(sql);
  for (; !akas.Eof(); akas.Next())
    Info.Akas += akas.Field(0).toString() + QLatin1Char('\n');
}

void TMIBDataModule::SetArtistInfo(int ArtistID, const TArtistInfoType &Info)
{
  TOperation transaction(FMain);
  // An UPDATE of a missing row would change nothing and look like success, so the row is checked
  // first. The check also comes before GetCountryID, so no country is created for an artist that
  // is gone.
  if (FMain.ExecuteScalar(QStringLiteral("SELECT COUNT(*) FROM tblArtists WHERE Artist_ID=?"), {ArtistID}).toInt() == 0)
    throw EMIBDataError(
        QStringLiteral("The artist with the id %1 is not in the database; its information was not saved.")
            .arg(ArtistID));
  // An unknown country name gets its row here, an empty one the row with the empty name. Both
  // belong to the transaction.
  const int country = GetCountryID(Info.Country);
  // Every listed column is overwritten, so a caller changing one value has to pass the others as
  // read. HasBiography is derived from the text: 0 when it is empty, else 1. Empty dates are
  // stored as NULL. Akas is not saved here; those names come from the relations.
  FMain.Execute(
      QStringLiteral("UPDATE tblArtists SET Biography=?, Country_ID=?, Formed=?, Disbanded=?, FormedDate=?, "
                     "DisbandedDate=?, ArtistURL=?, BornName=?, IsArtist=?, HasBiography=?, ArtistSortorder=? "
                     "WHERE Artist_ID=?"),
      {Info.Biography, country, Info.Formed == -1 ? NullInt() : QVariant(Info.Formed),
       Info.Disbanded == -1 ? NullInt() : QVariant(Info.Disbanded), NullIf(Info.FormedDate.isEmpty(), Info.FormedDate),
       NullIf(Info.DisbandedDate.isEmpty(), Info.DisbandedDate), Info.URL, Info.BornName, Info.IsArtist ? 1 : 0,
       Info.Biography.isEmpty() ? 0 : 1, Info.SortOrder, ArtistID});
  transaction.Commit();
}

void TMIBDataModule::DeleteArtist(int ArtistID)
{
  TOperation transaction(FMain);
  // Counts the links between artists and tracks, so an artist who is only one of several on a
  // track is protected too.
  const int tracks =
      FMain.ExecuteScalar(QStringLiteral("SELECT COUNT(*) FROM tblArtist_x_Detail WHERE Artist_ID=?"), {ArtistID})
          .toInt();
  if (tracks > 0)
    throw EMIBDataError(QStringLiteral("The artist \"%1\" is not deleted: %2 tracks in the database still name it.")
                            .arg(GetArtistName(ArtistID))
                            .arg(tracks));
  // The artist can stand on either side of a relation. Both sides go before the artist's row, so
  // no relation is left naming a missing id.
  FMain.Execute(QStringLiteral("DELETE FROM tblArtistRelations WHERE Artist_ID=? OR RelatedArtist_ID=?"),
                {ArtistID, ArtistID});
  FMain.Execute(QStringLiteral("DELETE FROM tblArtists WHERE Artist_ID=?"), {ArtistID});
  transaction.Commit();
}

void TMIBDataModule::RenameArtist(int ArtistID, const QString &NewName)
{
  // Relations and track links refer to the id and so follow the new name. The artist texts in
  // tblDetail are not part of this statement.
  FMain.Execute(QStringLiteral("UPDATE tblArtists SET ArtistName=? WHERE Artist_ID=?"), {NewName, ArtistID});
}

void TMIBDataModule::SetFilesArtistSortOrder(int ArtistID, const QString &SortOrder)
{
  // Reaches only tracks on which this artist is the sole one, the same condition as in
  // OpenSoleArtistTracks, so both cover the same tracks. On a track with two artists the sort form
  // would not belong to this one alone. file_timestamp is set to the present time in the same
  // statement.
  FMain.Execute(
      QStringLiteral("UPDATE tblDetail SET artistsortorder=?, file_timestamp=? WHERE TotalArtists=1 AND Detail_ID IN "
                     "(SELECT Detail_ID FROM tblArtist_x_Detail WHERE Artist_ID=? AND OrderNumber=1)"),
      {SortOrder, TVXAClassHelper::DateTimeToFileDate(QDateTime::currentDateTime()), ArtistID});
}

// ---- Relations

void TMIBDataModule::AddRelation(int ArtistID, const QString &RelatedArtistName, int RelationType, int ReverseType)
{
  // Without this, GetArtistID would create an artist with an empty name.
  if (RelatedArtistName.isEmpty())
    return;
  TOperation transaction(FMain);
  // The related artist is created if needed, inside the transaction, so it does not stay behind
  // when an insert fails.
  const int related = GetArtistID(RelatedArtistName, true);
  // Inserts a relation only if the same triple of from, to and type is not there yet, so calling
  // AddRelation again adds nothing.
  const auto insert = [this](int From, int To, int Type) {
    const QVariantList key = {From, To, Type};
    if (FMain
            .ExecuteScalar(
                QStringLiteral("SELECT COUNT(*) FROM tblArtistRelations WHERE Artist_ID=? AND RelatedArtist_ID=? "
                               "AND RelationType=?"),
                key)
            .toInt() == 0)
      FMain.Execute(
          QStringLiteral("INSERT INTO tblArtistRelations (Artist_ID, RelatedArtist_ID, RelationType) VALUES (?, ?, ?)"),
          key);
  };
  insert(ArtistID, related, RelationType);
  // A type of -1 means one direction only. For artist 5 and related artist 9 with the types
  // rtGroupMembers and rtMemberOf, the rows are (5, 9, rtGroupMembers) and (9, 5, rtMemberOf).
  if (ReverseType != -1)
    insert(related, ArtistID, ReverseType);
  transaction.Commit();
}

void TMIBDataModule::DeleteRelations(int ArtistID, int RelationType, int ReverseType)
{
  // The counterpart of AddRelation: with a reverse type the rows pointing back at the artist go as
  // well. One statement removes both directions, so they cannot be half deleted. Relations of
  // other types stay.
  if (ReverseType == -1)
    FMain.Execute(QStringLiteral("DELETE FROM tblArtistRelations WHERE Artist_ID=? AND RelationType=?"),
                  {ArtistID, RelationType});
  else
    FMain.Execute(QStringLiteral("DELETE FROM tblArtistRelations WHERE (Artist_ID=? AND RelationType=?) OR "
                                 "(RelatedArtist_ID=? AND RelationType=?)"),
                  {ArtistID, RelationType, ArtistID, ReverseType});
}

void TMIBDataModule::GetRelatedArtistNames(int ArtistID, int RelationType, QStringList &Strings)
{
  Strings.clear();
  TAdoDataSet data(FMain);
  // Sorted by the relation's key and not by name. Doubles are dropped in the loop, since SELECT
  // DISTINCT generally cannot be ordered by a column it does not select; the first occurrence
  // keeps its place.
  data.Open(QStringLiteral(
                "SELECT tblArtists.ArtistName FROM tblArtistRelations INNER JOIN tblArtists ON tblArtists.Artist_ID = "
                "tblArtistRelations.RelatedArtist_ID WHERE tblArtistRelations.Artist_ID=? AND "
                "tblArtistRelations.RelationType=? ORDER BY tblArtistRelations.ArtistRelation_ID"),
            {ArtistID, RelationType});
  for (; !data.Eof(); data.Next())
    if (!Strings.contains(data.Field(0).toString()))
      Strings << data.Field(0).toString();
}

void TMIBDataModule::NamesOfRelation(int ArtistID, int RelationType, QString &Text)
{
  Text.clear();
  TAdoDataSet data(FMain);
  // Unlike GetRelatedArtistNames this is sorted by name, so DISTINCT can remove the doubles.
  data.Open(QStringLiteral(
                "SELECT DISTINCT tblArtists.ArtistName FROM tblArtistRelations INNER JOIN tblArtists ON "
                "tblArtists.Artist_ID = tblArtistRelations.RelatedArtist_ID WHERE tblArtistRelations.Artist_ID=? AND "
                "tblArtistRelations.RelationType=? ORDER BY tblArtists.ArtistName"),
            {ArtistID, RelationType});
  for (; !data.Eof(); data.Next())
    AppendLine(Text, data.Field(0).toString());
}

// Expects the id of a group and lists its members. GetMemberOfList goes the other way, from a
// member to the groups.
void TMIBDataModule::GetMemberList(int ArtistID, QString &Text) { NamesOfRelation(ArtistID, rtGroupMembers, Text); }
void TMIBDataModule::GetMemberOfList(int ArtistID, QString &Text) { NamesOfRelation(ArtistID, rtMemberOf, Text); }

void TMIBDataModule::GetAKAList(int ArtistID, QString &Text)
{
  Text.clear();
  QString sql;
  // Other names do not come from the plain relation query but from the SQL built for the engine.
  // If there is none, the text stays empty.
  TSQLHelperManager::GetRelatedArtistsSQL(DatabaseType(), ArtistID, sql);
  if (sql.isEmpty())
    return;
  TAdoDataSet data(FMain);
  data.Open(sql);
  for (; !data.Eof(); data.Next())
    AppendLine(Text, data.Field(0).toString());
}

void TMIBDataModule::RelationXML(int ArtistID, int RelationType, const char *List, const char *Item, QString &XML)
{
  XML.clear();
  // The list element is written in any case: a group without members gives the lines <member-list>
  // and </member-list> with nothing between them.
  AppendLine(XML, QStringLiteral("<%1>").arg(QLatin1String(List)));
  TAdoDataSet data(FMain);
  if (RelationType == rtAKA) {
    QString sql;
    TSQLHelperManager::GetRelatedArtistsSQL(DatabaseType(), ArtistID, sql);
    if (!sql.isEmpty())
      data.Open(sql);
  } else {
    // The constant 0 fills the second column so that the id is the third, where the loop reads it
    // for both kinds of query. Taking it out would shift the id and break Field(2).
    data.Open(
        QStringLiteral(
            "SELECT DISTINCT tblArtists.ArtistName, 0, tblArtists.Artist_ID FROM tblArtistRelations INNER JOIN "
            "tblArtists ON tblArtists.Artist_ID = tblArtistRelations.RelatedArtist_ID WHERE "
            "tblArtistRelations.Artist_ID=? AND tblArtistRelations.RelationType=? ORDER BY tblArtists.ArtistName"),
        {ArtistID, RelationType});
  }
  // The name is encoded because it goes into an attribute, where a quote or "&" would break the
  // document. The id is a number and needs none.
  for (; !data.Eof(); data.Next())
    AppendLine(XML, QStringLiteral("<%1 name=\"%2\" id=\"%3\"/>")
                        .arg(QLatin1String(Item), TVXAClassHelper::XMLEncode(data.Field(0).toString()))
                        .arg(data.Field(2).toInt()));
  AppendLine(XML, QStringLiteral("</%1>").arg(QLatin1String(List)));
}

void TMIBDataModule::GetMemberXML(int ArtistID, QString &XML)
{
  RelationXML(ArtistID, rtGroupMembers, "member-list", "member", XML);
}
void TMIBDataModule::GetMemberOfXML(int ArtistID, QString &XML)
{
  RelationXML(ArtistID, rtMemberOf, "member-of-list", "member-of", XML);
}
void TMIBDataModule::GetAKAXML(int ArtistID, QString &XML) { RelationXML(ArtistID, rtAKA, "aka-list", "aka", XML); }

// ---- Countries

int TMIBDataModule::GetCountryID(const QString &CountryName, TAdoConnection *Connection)
{
  TAdoConnection &c = Use(Connection);
  // Finds or creates, so the result is a usable key in either case. An empty name is a country
  // like any other here: artists and labels without a known country share that row. Use
  // FindCountryID where nothing may be written.
  const QVariant id =
      c.ExecuteScalar(QStringLiteral("SELECT Country_ID FROM tblCountries WHERE CountryName=? ORDER BY Country_ID"),
                      {NotNull(CountryName)});
  if (id.isValid() && !id.isNull())
    return id.toInt();
  return int(c.InsertAndGetKey(QStringLiteral("INSERT INTO tblCountries (CountryName) VALUES (?)"),
                               {NotNull(CountryName)}, QStringLiteral("tblCountries")));
}

void TMIBDataModule::DeleteCountry(int CountryID)
{
  TOperation transaction(FMain);
  // Artists and labels are added up in one query: 2 artists and 1 label give 3. Any user stops the
  // deletion, since its Country_ID would point to nothing.
  const int users = FMain
                        .ExecuteScalar(QStringLiteral("SELECT (SELECT COUNT(*) FROM tblArtists WHERE Country_ID=?) + "
                                                      "(SELECT COUNT(*) FROM tblLabels WHERE Country_ID=?)"),
                                       {CountryID, CountryID})
                        .toInt();
  if (users > 0)
    throw EMIBDataError(
        QStringLiteral("The country is not deleted: %1 artists or labels still name it as their country.").arg(users));
  FMain.Execute(QStringLiteral("DELETE FROM tblCountries WHERE Country_ID=?"), {CountryID});
  transaction.Commit();
}

void TMIBDataModule::RenameCountry(int CountryID, const QString &NewName)
{
  TOperation transaction(FMain);
  // The country's own row is left out, so saving an unchanged name passes. A second row of the
  // same name must not arise, because GetCountryID finds countries by name and would take only the
  // one with the lower id.
  if (FMain
          .ExecuteScalar(QStringLiteral("SELECT COUNT(*) FROM tblCountries WHERE CountryName=? AND Country_ID<>?"),
                         {NotNull(NewName), CountryID})
          .toInt() > 0)
    throw EMIBDataError(
        QStringLiteral("The country is not renamed: a country named \"%1\" exists already.").arg(NewName));
  FMain.Execute(QStringLiteral("UPDATE tblCountries SET CountryName=? WHERE Country_ID=?"),
                {NotNull(NewName), CountryID});
  transaction.Commit();
}

int TMIBDataModule::FindCountryID(TAdoConnection &Connection, const QString &CountryName)
{
  // Leaves the database unchanged and gives -1 for an unknown name. The QVariant counts as null
  // both without a row and with a NULL value, so one test is enough.
  const QVariant id = Connection.ExecuteScalar(
      QStringLiteral("SELECT Country_ID FROM tblCountries WHERE CountryName=? ORDER BY Country_ID"),
      {NotNull(CountryName)});
  return id.isNull() ? -1 : id.toInt();
}

bool TMIBDataModule::CountryNameTaken(const QString &Name, int OwnId)
{
  // OwnId is the entry being edited, which may keep its own name.
  return FMain
             .ExecuteScalar(QStringLiteral("SELECT COUNT(*) FROM tblCountries WHERE CountryName=? AND Country_ID<>?"),
                            {Name, OwnId})
             .toInt() > 0;
}

QList<TMIBDataModule::TManagedEntry> TMIBDataModule::GetManagedEntries(int Kind)
{
  QList<TManagedEntry> entries;
  // Kinds count from 1: 1 artists, 2 publishers, 3 countries. Another number gives an empty list.
  // The upper bound follows the size of the array, so a new statement at its end is reachable at
  // once.
  if (Kind < 1 || Kind > int(std::size(kManagedEntryQueries)))
    return entries;
  TAdoDataSet data(FMain);
  // The statements have no ORDER BY, so the order of the entries is up to the database. Each must
  // select id, name and in-use flag in this order.
  data.Open(QLatin1String(kManagedEntryQueries[Kind - 1]));
  for (; !data.Eof(); data.Next())
    entries.append({data.Field(0).toInt(), data.Field(1).toString(), data.Field(2).toInt() != 0});
  return entries;
}

// ---- Labels

int TMIBDataModule::GetLabelID(const QString &LabelName)
{
  // Finds or creates like GetArtistID, with the lowest id for a repeated name. AddAlbum and
  // UpdateAlbum call it just to have the row made.
  const QVariant id = FMain.ExecuteScalar(
      QStringLiteral("SELECT Label_ID FROM tblLabels WHERE LabelName=? ORDER BY Label_ID"), {NotNull(LabelName)});
  if (id.isValid() && !id.isNull())
    return id.toInt();
  // A new label also starts with the country of the empty name, which keeps the inner join in
  // GetLabelCountry working: it finds that row and returns an empty text.
  const int country = GetCountryID(QString());
  return int(FMain.InsertAndGetKey(QStringLiteral("INSERT INTO tblLabels (LabelName, Country_ID) VALUES (?, ?)"),
                                   {NotNull(LabelName), country}, QStringLiteral("tblLabels")));
}

bool TMIBDataModule::LabelNameTaken(const QString &Name, int OwnId)
{
  // The label's own id is excluded, so a label does not count as a clash with itself.
  return FMain
             .ExecuteScalar(QStringLiteral("SELECT COUNT(*) FROM tblLabels WHERE LabelName=? AND Label_ID<>?"),
                            {Name, OwnId})
             .toInt() > 0;
}

void TMIBDataModule::DeleteLabel(int LabelID)
{
  // Makes no check for tracks or albums naming the label; the in-use flag of GetManagedEntries
  // tells whether tracks do.
  FMain.Execute(QStringLiteral("DELETE FROM tblLabels WHERE Label_ID=?"), {LabelID});
}

void TMIBDataModule::RenameLabel(int LabelID, const QString &NewName)
{
  // Tracks and albums hold the label as text, not by its id, and this statement changes only the
  // label's row. LabelNameTaken answers whether the name is free.
  FMain.Execute(QStringLiteral("UPDATE tblLabels SET LabelName=? WHERE Label_ID=?"), {NewName, LabelID});
}

QString TMIBDataModule::GetLabelUrl(int LabelID)
{
  return FMain.ExecuteScalar(QStringLiteral("SELECT LabelURL FROM tblLabels WHERE Label_ID=?"), {LabelID}).toString();
}

QString TMIBDataModule::GetLabelCountry(int LabelID)
{
  // A label without a country row gives an empty text, the same as one whose country has the empty
  // name.
  return FMain
      .ExecuteScalar(
          QStringLiteral(
              "SELECT tblCountries.CountryName FROM tblCountries INNER JOIN tblLabels ON tblCountries.Country_ID = "
              "tblLabels.Country_ID WHERE tblLabels.Label_ID=?"),
          {LabelID})
      .toString();
}

QString TMIBDataModule::GetLabelProfile(int LabelID)
{
  return FMain.ExecuteScalar(QStringLiteral("SELECT Profile FROM tblLabels WHERE Label_ID=?"), {LabelID}).toString();
}

void TMIBDataModule::SetLabelInfo(int LabelID, const QString &Profile, const QString &CountryName, const QString &Url)
{
  TOperation transaction(FMain);
  // May insert the country, so it shares the transaction with the UPDATE: if that fails, the new
  // country goes too. All three values are overwritten, so pass the ones that are to stay.
  const int country = GetCountryID(CountryName);
  FMain.Execute(QStringLiteral("UPDATE tblLabels SET Profile=?, LabelURL=?, Country_ID=? WHERE Label_ID=?"),
                {Profile, Url, country, LabelID});
  transaction.Commit();
}

// ---- Value lists

void TMIBDataModule::GetValueList(int Kind, QString &Text)
{
  // Kind is the index: 0 artists, 1 albums, 2 genres, 3 publishers, 4 years, 5 countries. The two
  // UNION queries drop values found on both sides, so a year that is both release and recording
  // year appears once. ORDER BY 1 sorts the united list by its only column.
  static const char *const kLists[] = {"SELECT DISTINCT artist FROM tblDetail WHERE artist IS NOT NULL ORDER BY artist",
                                       "SELECT DISTINCT AlbumName FROM tblAlbums ORDER BY AlbumName",
                                       "SELECT DISTINCT genre FROM tblDetail WHERE genre IS NOT NULL",
                                       ("SELECT LabelName AS Name FROM tblLabels WHERE LabelName IS NOT NULL UNION "
                                        "SELECT publisher FROM tblDetail WHERE publisher "
                                        "IS NOT NULL ORDER BY 1"),
                                       "SELECT relyear AS Y FROM tblDetail WHERE relyear > 0 UNION SELECT recyear FROM "
                                       "tblDetail WHERE recyear > 0 ORDER BY 1",
                                       "SELECT DISTINCT CountryName FROM tblCountries"};
  Text.clear();
  // The limit 5 is the last index of kLists and has to grow with it. A kind outside gives an empty
  // text.
  if (Kind < 0 || Kind > 5)
    return;
  TAdoDataSet data(FMain);
  data.Open(QString::fromLatin1(kLists[Kind]));
  for (; !data.Eof(); data.Next())
    AppendLine(Text, data.Field(0).toString());
}

// ---- The statements of the information windows

QByteArray TMIBDataModule::GetArtistPictureData(TAdoConnection &Connection, const QString &ArtistName)
{
  // No such artist and an artist without a picture both give an empty array.
  return Connection
      .ExecuteScalar(QStringLiteral("SELECT ArtistPicture FROM tblArtists WHERE ArtistName=?"), {ArtistName})
      .toByteArray();
}

void TMIBDataModule::OpenSoleArtistTracks(TAdoDataSet &Data, int ArtistID)
{
  // Sole artist means first in order and the only one, hence both OrderNumber and TotalArtists are
  // tested. The caller owns Data and walks through it.
  Data.Open(QStringLiteral("SELECT d.Detail_ID, d.path, d.filename FROM tblDetail d INNER JOIN tblArtist_x_Detail x ON "
                           "x.Detail_ID = d.Detail_ID "
                           "WHERE x.Artist_ID=? AND x.OrderNumber=1 AND d.TotalArtists=1 ORDER BY d.Detail_ID"),
            {ArtistID});
}

namespace {

// A typed null for the path column; NullBytes below is the one for the picture column.
QVariant NullText() { return QVariant(QMetaType::fromType<QString>()); }
QVariant NullBytes() { return QVariant(QMetaType::fromType<QByteArray>()); }

} // namespace

// ---- Albums

void TMIBDataModule::AddAlbum(const QString &AlbumArtist, int ReleaseYear, const QString &AlbumName,
                              const QString &AlbumLabel, quint8 ReleaseType, bool Hidden, const QByteArray *Picture,
                              const QString &PicturePath, bool SetPicture)
{
  // Cutting comes before GetLabelID, so the label is looked up and created under the very text the
  // album will store.
  const QString name = NotNull(AlbumName.left(128));
  const QString label = NotNull(AlbumLabel.left(64));
  const QString artist = AlbumArtist.left(128);
  TOperation operation(FMain);
  // The returned id is not needed, because the album refers to its label by name. What counts is
  // that the row exists afterwards.
  GetLabelID(label);
  // Both conditions must hold before *Picture is read below; a null pointer gives NULL for picture
  // and path.
  const bool picture = SetPicture && Picture;
  FMain.Execute(
      QStringLiteral("INSERT INTO tblAlbums (AlbumName, AlbumLabel, ReleaseYear, Releasetype, Hidden, AlbumArtist, "
                     "Downloaded, AlbumPicturePath, AlbumPicture) VALUES (?, ?, ?, ?, ?, ?, 1, ?, ?)"),
      {name, label, ReleaseYear, int(ReleaseType), Hidden ? 1 : 0, artist, picture ? QVariant(PicturePath) : NullText(),
       picture ? QVariant(*Picture) : NullBytes()});
  operation.Commit();
}

void TMIBDataModule::UpdateAlbum(int AlbumID, int ReleaseYear, const QString &AlbumName, const QString &AlbumLabel,
                                 quint8 ReleaseType, bool Hidden, const QByteArray *Picture, const QString &PicturePath,
                                 bool SetPicture)
{
  const QString name = NotNull(AlbumName.left(128));
  const QString label = NotNull(AlbumLabel.left(64));
  TOperation operation(FMain);
  // Within the same operation as the UPDATE, so a label made for it is undone if the album cannot
  // be written.
  GetLabelID(label);
  FMain.Execute(
      QStringLiteral(
          "UPDATE tblAlbums SET AlbumName=?, AlbumLabel=?, ReleaseYear=?, Releasetype=?, Hidden=? WHERE Album_ID=?"),
      {name, label, ReleaseYear, int(ReleaseType), Hidden ? 1 : 0, AlbumID});
  // Three cases: SetPicture false keeps the stored picture, true with a Picture replaces it, true
  // with a null Picture empties it.
  if (SetPicture)
    FMain.Execute(QStringLiteral("UPDATE tblAlbums SET AlbumPicturePath=?, AlbumPicture=? WHERE Album_ID=?"),
                  {Picture ? PicturePath : QString(), Picture ? QVariant(*Picture) : NullBytes(), AlbumID});
  operation.Commit();
}

void TMIBDataModule::DeleteAlbum(int AlbumID)
{
  TOperation operation(FMain);
  // An album that still has tracks is refused before anything is deleted; the message names their
  // number.
  const int tracks =
      FMain.ExecuteScalar(QStringLiteral("SELECT COUNT(*) FROM tblDetail WHERE Album_ID=?"), {AlbumID}).toInt();
  if (tracks > 0)
    throw EMIBDataError(
        QStringLiteral("The album is not deleted: %1 tracks in the database belong to it.").arg(tracks));
  // The dependent review goes before the album it refers to.
  FMain.Execute(QStringLiteral("DELETE FROM tblAlbumReview WHERE Album_ID=?"), {AlbumID});
  FMain.Execute(QStringLiteral("DELETE FROM tblAlbums WHERE Album_ID=?"), {AlbumID});
  operation.Commit();
}

void TMIBDataModule::GetAlbumArtistAndName(int AlbumID, QString &AlbumArtist, QString &AlbumName)
{
  AlbumArtist.clear();
  AlbumName.clear();
  TAdoDataSet data(FMain);
  data.Open(QStringLiteral("SELECT AlbumArtist, AlbumName FROM tblAlbums WHERE Album_ID=?"), {AlbumID});
  // Both texts were cleared above, so an unknown album gives empty ones.
  if (data.Eof())
    return;
  AlbumArtist = data.Field(0).toString();
  AlbumName = data.Field(1).toString();
}

bool TMIBDataModule::FindAlbumNode(const QList<TDiscographyItem> &Nodes, TDiscographyItem &NodeData,
                                   const QString &AlbumName, quint8 ReleaseType, const QString &LabelName)
{
  // Equal means equal without regard to case, by the locale's rules; accents count as far as the
  // locale distinguishes them.
  const auto same = [](const QString &A, const QString &B) {
    return QString::localeAwareCompare(A.toCaseFolded(), B.toCaseFolded()) == 0;
  };
  // The cheap comparison of the release type stands first and spares the text comparisons for
  // other types. NodeData is written only on a match.
  for (const TDiscographyItem &node : Nodes)
    if (node.ReleaseType == ReleaseType && same(node.AlbumName, AlbumName) && same(node.Label, LabelName)) {
      NodeData = node;
      return true;
    }
  return false;
}

// ---- Album reviews

QString TMIBDataModule::GetAlbumReview(int AlbumID)
{
  return FMain.ExecuteScalar(QStringLiteral("SELECT AlbumReview FROM tblAlbumReview WHERE Album_ID=?"), {AlbumID})
      .toString();
}

void TMIBDataModule::SetAlbumReview(int AlbumID, const QString &Review, bool Overwrite)
{
  TOperation operation(FMain);
  const bool exists =
      FMain.ExecuteScalar(QStringLiteral("SELECT COUNT(*) FROM tblAlbumReview WHERE Album_ID=?"), {AlbumID}).toInt() >
      0;
  // With Overwrite false an existing review is kept, even an empty one, since the row and not its
  // text is tested.
  if (exists && !Overwrite)
    return;
  if (exists)
    FMain.Execute(QStringLiteral("UPDATE tblAlbumReview SET AlbumReview=? WHERE Album_ID=?"), {Review, AlbumID});
  else
    FMain.Execute(QStringLiteral("INSERT INTO tblAlbumReview (Album_ID, AlbumReview) VALUES (?, ?)"),
                  {AlbumID, Review});
  operation.Commit();
}

// ---- Play history

void TMIBDataModule::GetHistoryTotals(const QString &Condition, const QVariantList &Params, THistoryTotals &Totals,
                                      TAdoConnection *Connection)
{
  CountHistoryTotals(Use(Connection), Condition, Params, Totals);
}

void TMIBDataModule::CountHistoryTotals(TAdoConnection &c, const QString &Condition, const QVariantList &Params,
                                        THistoryTotals &Totals)
{
  // A blank Condition must not leave a bare WHERE, so the word is added only with a condition. The
  // text is shared by the three counts, which therefore look at the same plays.
  const QString from =
      QStringLiteral(" FROM tblHistory INNER JOIN tblDetail ON tblDetail.Detail_ID = tblHistory.Detail_ID") +
      (Condition.trimmed().isEmpty() ? QString() : QStringLiteral(" WHERE ") + Condition);
  // The derived tables carry a name because MariaDB, among others, demands one. Plays below needs
  // no DISTINCT, as each history row is one play.
  Totals.Artists = c.ExecuteScalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT tblDetail.artist") + from +
                                       QStringLiteral(") AS tblDistinctArtists"),
                                   Params)
                       .toInt();
  Totals.Tracks = c.ExecuteScalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT tblDetail.Detail_ID") + from +
                                      QStringLiteral(") AS tblDistinctTracks"),
                                  Params)
                      .toInt();
  Totals.Plays = c.ExecuteScalar(QStringLiteral("SELECT COUNT(tblHistory.Detail_ID)") + from, Params).toInt();
}

// ---- The statements of the information windows

void TMIBDataModule::OpenDiscography(TAdoDataSet &Data, const QString &AlbumArtist)
{
  // Matches the album artist's text, not an id. Years stored as 0 come after the known ones
  // because of the descending order.
  Data.Open(
      QStringLiteral("SELECT Album_ID, albumName, ReleaseYear, ReleaseType, AlbumLabel, TotalItems, AlbumPicture, "
                     "AlbumPicturePath, Hidden FROM tblAlbums WHERE AlbumArtist=? ORDER BY ReleaseYear DESC"),
      {AlbumArtist});
}

void TMIBDataModule::OpenLinkableAlbums(TAdoDataSet &Data)
{
  // Only albums with at least one track are listed. Album_ID is part of the grouping, so two
  // albums of the same name and artist stay two rows.
  Data.Open(QStringLiteral("SELECT a.AlbumName, a.AlbumArtist, a.Album_ID FROM tblAlbums a INNER JOIN tblDetail d ON "
                           "d.Album_ID = a.Album_ID "
                           "GROUP BY a.Album_ID, a.AlbumName, a.AlbumArtist, a.ReleaseYear, a.ReleaseType ORDER BY "
                           "a.AlbumArtist, a.AlbumName"));
}

QString TMIBDataModule::YearChartQuery(bool Genre)
{
  const QString column = Genre ? QStringLiteral("genre") : QStringLiteral("publisher");
  // Years of 0 mean no known year to the chart and are left out. The rows have no set order, so a
  // reader should go by relyear and not by position.
  return QStringLiteral(
             "SELECT tblDetail.relyear, Count(tblDetail.%1) AS Antal FROM tblDetail WHERE (((tblDetail.%1)=?) AND "
             "((tblDetail.relyear)>0)) GROUP BY tblDetail.relyear, tblDetail.%1")
      .arg(column);
}

QString TMIBDataModule::BarChartQuery(bool StyleGenres, bool ByAlias)
{
  // The "?" takes a style's id here and a category's id in the query below, so the caller has to
  // pass the id that fits StyleGenres.
  if (StyleGenres)
    return QStringLiteral(
               "SELECT tblGenres.GenreName, Count(tblGenres.Genre_ID) AS Antal FROM tblDetail INNER JOIN tblGenres ON "
               "tblDetail.genre = tblGenres.GenreName WHERE tblGenres.genre_style_id=? GROUP BY tblGenres.GenreName, "
               "tblGenres.genre_style_id ORDER BY %1 DESC, tblGenres.GenreName")
        .arg(ByAlias ? QStringLiteral("Antal") : QStringLiteral("Count(tblGenres.Genre_ID)"));
  // The joins lead from the category over its styles and their genres to the tracks, matched by
  // the genre's name. Each track gives one row, which makes the count of the style name a count of
  // tracks.
  return QStringLiteral(
             "SELECT tblGenreStyles_1.genre_style_name, Count(tblGenreStyles_1.genre_style_name) AS Antal FROM "
             "((tblGenreStyles INNER JOIN tblGenreStyles AS tblGenreStyles_1 ON tblGenreStyles.genre_style_id = "
             "tblGenreStyles_1.genre_style_parent_id) INNER JOIN tblGenres ON tblGenreStyles_1.genre_style_id = "
             "tblGenres.genre_style_id) INNER JOIN tblDetail ON tblGenres.GenreName = tblDetail.genre WHERE "
             "tblGenreStyles.genre_style_id=? GROUP BY tblGenreStyles_1.genre_style_name, "
             "tblGenreStyles.genre_style_id "
             "ORDER BY %1 DESC, tblGenreStyles_1.genre_style_name")
      .arg(ByAlias ? QStringLiteral("Antal") : QStringLiteral("Count(tblGenreStyles_1.genre_style_name)"));
}
