/*
 * Creates collection databases and fills them: it builds an empty one, exports descriptive data to
 * XML with picture files beside it, imports such XML, and converts a whole database from a file or
 * a server. The import turns the chosen XML entries into item structs for methods that insert rows
 * or merge them into stored ones found by name. FTouchedAlbums and FItemAlbums carry album ids
 * between the entries of one import. The conversion upgrades its source first, then copies it
 * inside one transaction while a second thread indexes the large source tables already read.
 */
#include "management/jobs/DatabaseManagementDataModuleUnit.h"

#include "core/journal/LoggerUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "database/DatabaseEnvironment.h"
#include "database/ManagementSql.h"
#include "database/connection/DatabaseConnectionUnit.h"
#include "database/management/ManagementDataModuleUnit.h"
#include "database/management/MultipleArtistsUnit.h"
#include "database/schema/DatabaseCreatorUnit.h"
#include "database/schema/UpgradeDataModule.h"
#include "management/ManagementFormsUnit.h"
#include "management/jobs/AccessFileReaderUnit.h"
#include "management/jobs/ConversionCopyUnit.h"
#include "platform/AdoConnection.h"
#include "platform/AdoDataSet.h"
#include "platform/MessageBoxService.h"
#include "platform/Paths.h"
#include "platform/xml/XmlDocument.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

namespace {

using TValues = QList<std::pair<QString, QVariant>>;

// NULL and the empty string both count as empty, but a stored number 0 does not, since its text is
// "0". Numeric columns are therefore tested with TMerge::StoredNull instead.
bool IsEmptyValue(const QVariant &Value) { return Value.isNull() || Value.toString().isEmpty(); }

QString ErrorText(const std::exception &E) { return ManagementSql::ExceptionMessage(E); }

// Inserts a row and returns its key.
int InsertRow(TAdoConnection &C, const QString &Table, const TValues &Values)
{
  // Columns, marks and parameters grow in step, so the n-th mark belongs to the n-th value: two
  // pairs A and B give "(A, B) VALUES (?, ?)". Only the values are bound; table and column names
  // become part of the SQL text and so have to come from the code, not from imported data.
  QStringList columns, marks;
  QVariantList params;
  for (const auto &[column, value] : Values) {
    columns << column;
    marks << QStringLiteral("?");
    params << value;
  }
  return static_cast<int>(
      C.InsertAndGetKey(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(Table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                        params, Table));
}

// Writes the given columns of the one row whose Key column equals Id. Columns that are not in
// Values keep what they hold, which is what lets a merge touch only part of a row.
void UpdateRow(TAdoConnection &C, const QString &Table, const QString &Key, int Id, const TValues &Values)
{
  // A merge that found nothing to change ends here; an empty SET list would not be valid SQL.
  if (Values.isEmpty())
    return;
  QStringList sets;
  QVariantList params;
  for (const auto &[column, value] : Values) {
    sets << column + QStringLiteral(" = ?");
    params << value;
  }
  // The key is bound last because its mark stands in the WHERE clause, after all marks of the SET
  // list.
  params << Id;
  C.Execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?").arg(Table, sets.join(QStringLiteral(", ")), Key), params);
}

// The columns a merge writes: overwrite takes the item's value, fill only where the stored one is empty.
class TMerge
{
public:
  // Keeps a reference to the data set, not a copy of the row. The data set must stay open on the
  // matched row until the last Text, Stored or StoredNull call; the collected Values can still be
  // used after it is closed.
  TMerge(const TAdoDataSet &Row, bool Overwrite) : FRow(Row), FOverwrite(Overwrite) {}
  // With FOverwrite set, an empty Value is written too and so clears the stored text. Without it,
  // a stored "abc" stays and only NULL or "" is replaced.
  void Text(const QString &Column, const QString &Value)
  {
    if (FOverwrite || IsEmptyValue(FRow.FieldByName(Column)))
      Set(Column, Value);
  }
  // Queues the column without looking at the stored row or at FOverwrite; the caller has made that
  // decision.
  void Set(const QString &Column, const QVariant &Value) { Values.push_back({Column, Value}); }
  bool Stored(const QString &Column) const { return !IsEmptyValue(FRow.FieldByName(Column)); }
  // Stricter than Stored: a column that holds 0 or "" is not null and so is not filled by callers
  // that ask this.
  bool StoredNull(const QString &Column) const { return FRow.FieldByName(Column).isNull(); }
  TValues Values;

private:
  const TAdoDataSet &FRow;
  bool FOverwrite;
};

// Gives digits that callers turn into a number. Leading zeros are lost there: 07:05:09 gives
// "070509", which is stored as 70509.
QString TodayNumber(const QDateTime &Now, bool Time)
{
  return Time ? Now.toString(QStringLiteral("HHmmss")) : Now.toString(QStringLiteral("yyyyMMdd"));
}

} // namespace

// Sets the default hooks and paths. They are plain members, so a caller can replace them after
// construction, as CreateNewDatabaseFile does with UserDataFolder. Main may be null as long as
// nothing that calls Main() is used.
TDatabaseManagementDataModule::TDatabaseManagementDataModule(TAdoConnection *Main, TManagementDataModule *Management)
    : FMain(Main), FManagement(Management)
{
  // The leading :: picks the free function; without it the name would mean the member
  // CreateNewDatabase, which itself calls BuildSchema.
  BuildSchema = [](const QString &FileName) { ::CreateNewDatabase(FileName); };
  DefaultDatabaseFile = LumoraPaths::ShippedFile(QStringLiteral("defaultdb.dat"));
  UserDataFolder = TRegLumora::GetUserDataFolder();
  TellUser = [](const QString &Text) { MessageDlg(Text, mtWarning, mbOK); };
  ShowError = [](const QString &Text) { MessageDlg(Text, mtError, mbOK); };
}

TDatabaseManagementDataModule::~TDatabaseManagementDataModule() = default;

// Gives the open collection, or throws when there is none, so the methods that write need no null
// check of their own. In ImportMIBData such an exception becomes a log line per entry, and in
// ImportLumoraDB it ends the conversion.
TAdoConnection &TDatabaseManagementDataModule::Main()
{
  if (!FMain)
    throw std::runtime_error("No collection database is open.");
  return *FMain;
}

// Reports to the callback when one is set and otherwise does nothing, so jobs can call it
// unconditionally.
void TDatabaseManagementDataModule::Progress(const QString &Text, int Position, int Max)
{
  if (FProgress)
    FProgress(Text, Position, Max);
}

// ---- New databases

bool TDatabaseManagementDataModule::CopyShippedDatabase(const QString &Target)
{
  // QFile::copy does not overwrite an existing file, so whatever is at Target has to go first. The
  // old file is lost even when the copy then fails.
  QFile::remove(Target);
  QFile source(DefaultDatabaseFile);
  if (source.copy(Target))
    return true;
  LogMessage(QStringLiteral("Error copying database: ") + source.errorString(), llError);
  return false;
}

// Tries three ways in turn: build the schema in FileName, copy the shipped database to FileName,
// copy it to a new name in UserDataFolder. FileName is in and out: after the third way it holds
// the new path, so the caller must open what it finds there and not the name it passed. False
// means that none of them worked.
bool TDatabaseManagementDataModule::CreateNewDatabase(QString &FileName)
{
  try {
    BuildSchema(FileName);
    TRegLumora &settings = ManagementForms::Settings();
    // These two names are stored only after a successful build; the copied database below leaves
    // the settings as they were.
    settings.SetADBWLastLibrary(QStringLiteral("My Music"));
    settings.SetADBWLastVolume(QStringLiteral("My Music Volume"));
    return true;
  } catch (const std::exception &e) {
    LogMessage(QStringLiteral("Error creating tables: ") + ErrorText(e), llError);
  }
  // Clears away what a failed build may have left, so that no half-made database remains under
  // this name.
  QFile::remove(FileName);
  LogMessage(QStringLiteral("Copying default database from: ") + DefaultDatabaseFile, llInfo);
  bool copied = CopyShippedDatabase(FileName);
  if (!copied) {
    // A fresh UUID makes a clash with an existing file practically impossible, and the folder
    // differs from the one where the first copy failed.
    FileName =
        QDir(UserDataFolder).filePath(QUuid::createUuid().toString(QUuid::WithBraces) + QStringLiteral(".sqlite"));
    LogMessage(QStringLiteral("Copying new database again: %1").arg(FileName), llInfo);
    QDir().mkpath(UserDataFolder);
    copied = CopyShippedDatabase(FileName);
    if (copied)
      LogMessage(QStringLiteral("Copying succeded!"), llInfo);
  }
  // Reached only when building failed. The user is told of the substitute and its final path,
  // which may differ from the one asked for.
  if (copied && TellUser)
    TellUser(
        QStringLiteral("The new music database could not be built, so a copy of the empty database that comes with "
                       "the program is used instead:\r\n%1")
            .arg(FileName));
  return copied;
}

bool TDatabaseManagementDataModule::CreateNewDatabaseFile(QString &FileName, const QString &UserDataFolder)
{
  // A module without a connection is enough, because building or copying a database file never
  // calls Main(). An empty UserDataFolder keeps the folder that the constructor took from the
  // settings.
  TDatabaseManagementDataModule module;
  if (!UserDataFolder.isEmpty())
    module.UserDataFolder = UserDataFolder;
  return module.CreateNewDatabase(FileName);
}

// ---- Find or add, add or merge

int TDatabaseManagementDataModule::FindOrAddCountry(const QString &CountryName)
{
  // An empty name has no row of its own; the callers take -1 as "no country".
  if (CountryName.isEmpty())
    return -1;
  const QVariant id =
      Main().ExecuteScalar(QStringLiteral("SELECT Country_ID FROM tblCountries WHERE CountryName = ?"), {CountryName});
  if (id.isValid() && !id.isNull())
    return id.toInt();
  return InsertRow(Main(), QStringLiteral("tblCountries"), {{QStringLiteral("CountryName"), CountryName}});
}

// Returns the key of the style with this name under this parent, adding it if needed. Name and
// parent together identify a style, so "Other" below parent 3 and "Other" below parent 8 are two
// rows. A ParentId of -1 stands for no parent.
int TDatabaseManagementDataModule::AddOrMergeStyle(const TMIBExportStyleItem &Item, bool Overwrite, int ParentId)
{
  // A parent known only by name is looked up or added first, since its key is part of the search
  // below. The stub has no StyleParent, so the recursion ends after one step, and the parent is
  // searched among the top styles. With Overwrite false the stub cannot replace a stored
  // definition.
  if (ParentId == -1 && !Item.StyleParent.isEmpty()) {
    TMIBExportStyleItem parent;
    parent.StyleName = Item.StyleParent;
    ParentId = AddOrMergeStyle(parent, false, -1);
  }
  TAdoDataSet row(Main());
  QString sql =
      QStringLiteral("SELECT genre_style_id, genre_style_name, genre_style_definition, genre_style_parent_id FROM "
                     "tblGenreStyles WHERE genre_style_name = ? AND genre_style_parent_id ");
  QVariantList params = {Item.StyleName};
  // A comparison "= NULL" is never true in SQL, so a top style needs IS NULL and no parameter.
  if (ParentId == -1) {
    sql += QStringLiteral("IS NULL");
  } else {
    sql += QStringLiteral("= ?");
    params << ParentId;
  }
  row.Open(sql, params);
  if (row.Eof()) {
    TValues values = {{QStringLiteral("genre_style_name"), Item.StyleName},
                      {QStringLiteral("genre_style_definition"), Item.StyleDefinition}};
    if (ParentId != -1)
      values.push_back({QStringLiteral("genre_style_parent_id"), ParentId});
    return InsertRow(Main(), QStringLiteral("tblGenreStyles"), values);
  }
  const int id = row.AsInteger(QStringLiteral("genre_style_id"));
  TMerge merge(row, Overwrite);
  merge.Text(QStringLiteral("genre_style_definition"), Item.StyleDefinition);
  // The row is closed only after merge has read its columns; the update then works from the
  // collected Values alone.
  row.Close();
  UpdateRow(Main(), QStringLiteral("tblGenreStyles"), QStringLiteral("genre_style_id"), id, merge.Values);
  return id;
}

// Unlike a style, a genre is found by its name alone. A genre entry may come before the entry of
// its style: the style is then added here with an empty definition, which the later style entry
// fills in even without Overwrite.
int TDatabaseManagementDataModule::AddOrMergeGenre(const TMIBExportGenreItem &Item, bool Overwrite, int StyleId)
{
  if (StyleId == -1 && !Item.GenreStyle.isEmpty()) {
    TMIBExportStyleItem style;
    style.StyleName = Item.GenreStyle;
    StyleId = AddOrMergeStyle(style, false, -1);
  }
  TAdoDataSet row(Main());
  row.Open(
      QStringLiteral("SELECT Genre_ID, GenreName, GenreDefinition, genre_style_id FROM tblGenres WHERE GenreName = ?"),
      {Item.GenreName});
  if (row.Eof()) {
    TValues values = {{QStringLiteral("GenreName"), Item.GenreName},
                      {QStringLiteral("GenreDefinition"), Item.GenreDefinition}};
    if (StyleId != -1)
      values.push_back({QStringLiteral("genre_style_id"), StyleId});
    return InsertRow(Main(), QStringLiteral("tblGenres"), values);
  }
  const int id = row.AsInteger(QStringLiteral("Genre_ID"));
  TMerge merge(row, Overwrite);
  merge.Text(QStringLiteral("GenreDefinition"), Item.GenreDefinition);
  // Without a style in the item the stored link stays, even when overwriting. A stored link is
  // replaced only by Overwrite; a null one is filled in either mode.
  if (StyleId != -1 && (Overwrite || merge.StoredNull(QStringLiteral("genre_style_id"))))
    merge.Set(QStringLiteral("genre_style_id"), StyleId);
  row.Close();
  UpdateRow(Main(), QStringLiteral("tblGenres"), QStringLiteral("Genre_ID"), id, merge.Values);
  return id;
}

// Finds the artist by exact name and inserts or merges it. Picture without a value means that the
// item brings none, and the stored picture then stays in either mode. CountryId has priority over
// Item.Country, which is resolved only when the id is -1.
int TDatabaseManagementDataModule::AddOrMergeArtist(const TMIBExportArtistItem &Item,
                                                    const std::optional<QByteArray> &Picture, int CountryId,
                                                    bool Overwrite)
{
  if (CountryId == -1 && !Item.Country.isEmpty())
    CountryId = FindOrAddCountry(Item.Country);
  // Both -1 and 0 mean "no year": ImportMIBData reads a missing element as 0 and unreadable text
  // as -1.
  const auto given = [](int Year) { return Year != -1 && Year != 0; };
  TAdoDataSet row(Main());
  row.Open(
      QStringLiteral(
          "SELECT Artist_ID, ArtistName, ArtistSortorder, Biography, Formed, FormedDate, Disbanded, DisbandedDate, "
          "ArtistURL, BornName, IsArtist, Country_ID, ArtistPicturePath, ArtistPicture, HasPicture, HasBiography, "
          "AvgRating, TotalItems FROM tblArtists WHERE ArtistName = ?"),
      {Item.ArtistName});
  if (row.Eof()) {
    TValues v = {
        {QStringLiteral("ArtistName"), Item.ArtistName}, {QStringLiteral("ArtistSortorder"), Item.ArtistSortorder},
        {QStringLiteral("ArtistURL"), Item.ArtistURL},   {QStringLiteral("BornName"), Item.BornName},
        {QStringLiteral("IsArtist"), Item.IsArtist},     {QStringLiteral("ArtistPicturePath"), Item.ArtistPicturePath},
        {QStringLiteral("TotalItems"), Item.TotalItems}};
    // A new row gets the optional columns only when the item has a value; the others are left to
    // the table's defaults. HasBiography is set together with the text so that the flag and the
    // text agree, and HasPicture likewise below.
    if (!Item.Biography.isEmpty()) {
      v.push_back({QStringLiteral("Biography"), Item.Biography});
      v.push_back({QStringLiteral("HasBiography"), -1});
    }
    if (given(Item.Formed))
      v.push_back({QStringLiteral("Formed"), Item.Formed});
    if (!Item.FormedDate.isEmpty())
      v.push_back({QStringLiteral("FormedDate"), Item.FormedDate});
    if (given(Item.Disbanded))
      v.push_back({QStringLiteral("Disbanded"), Item.Disbanded});
    if (!Item.DisbandedDate.isEmpty())
      v.push_back({QStringLiteral("DisbandedDate"), Item.DisbandedDate});
    if (CountryId != -1)
      v.push_back({QStringLiteral("Country_ID"), CountryId});
    if (Picture) {
      v.push_back({QStringLiteral("ArtistPicture"), *Picture});
      v.push_back({QStringLiteral("HasPicture"), -1});
    }
    if (Item.AvgRating != 0)
      v.push_back({QStringLiteral("AvgRating"), Item.AvgRating});
    return InsertRow(Main(), QStringLiteral("tblArtists"), v);
  }
  const int id = row.AsInteger(QStringLiteral("Artist_ID"));
  TMerge m(row, Overwrite);
  m.Text(QStringLiteral("ArtistSortorder"), Item.ArtistSortorder);
  // An empty biography never replaces a stored one, not even with Overwrite. This differs from the
  // columns that go through Text.
  if (!Item.Biography.isEmpty() && (Overwrite || !m.Stored(QStringLiteral("Biography")))) {
    m.Set(QStringLiteral("Biography"), Item.Biography);
    m.Set(QStringLiteral("HasBiography"), -1);
  }
  // Overwriting with no year writes NULL, so the old year disappears. Filling needs a stored NULL
  // and a real year: stored NULL with 1975 becomes 1975, stored 1980 stays 1980.
  const auto year = [&](const QString &Column, int Value) {
    if (Overwrite)
      m.Set(Column, given(Value) ? QVariant(Value) : QVariant());
    else if (m.StoredNull(Column) && given(Value))
      m.Set(Column, Value);
  };
  // The same rule for dates kept as text, except that a stored empty string also counts as missing
  // and can be filled.
  const auto date = [&](const QString &Column, const QString &Value) {
    if (Overwrite)
      m.Set(Column, Value.isEmpty() ? QVariant() : QVariant(Value));
    else if (!Value.isEmpty() && !m.Stored(Column))
      m.Set(Column, Value);
  };
  year(QStringLiteral("Formed"), Item.Formed);
  date(QStringLiteral("FormedDate"), Item.FormedDate);
  year(QStringLiteral("Disbanded"), Item.Disbanded);
  date(QStringLiteral("DisbandedDate"), Item.DisbandedDate);
  m.Text(QStringLiteral("ArtistURL"), Item.ArtistURL);
  m.Text(QStringLiteral("BornName"), Item.BornName);
  // Filling leaves this flag alone, because a stored value gives no sign of whether it was ever
  // chosen.
  if (Overwrite)
    m.Set(QStringLiteral("IsArtist"), Item.IsArtist);
  // Overwriting without a country sets the column to NULL; filling sets it only where it is NULL.
  if (Overwrite)
    m.Set(QStringLiteral("Country_ID"), CountryId == -1 ? QVariant() : QVariant(CountryId));
  else if (CountryId != -1 && m.StoredNull(QStringLiteral("Country_ID")))
    m.Set(QStringLiteral("Country_ID"), CountryId);
  m.Text(QStringLiteral("ArtistPicturePath"), Item.ArtistPicturePath);
  if (Picture && (Overwrite || m.StoredNull(QStringLiteral("ArtistPicture")))) {
    m.Set(QStringLiteral("ArtistPicture"), *Picture);
    m.Set(QStringLiteral("HasPicture"), -1);
  }
  // The rating and the item count do not depend on Overwrite: any value other than 0 replaces the
  // stored one, and 0 leaves it.
  if (Item.AvgRating != 0)
    m.Set(QStringLiteral("AvgRating"), Item.AvgRating);
  if (Item.TotalItems != 0)
    m.Set(QStringLiteral("TotalItems"), Item.TotalItems);
  row.Close();
  UpdateRow(Main(), QStringLiteral("tblArtists"), QStringLiteral("Artist_ID"), id, m.Values);
  return id;
}

// Works as AddOrMergeArtist does, with the label name as the key. There is no picture flag to keep
// in step here.
int TDatabaseManagementDataModule::AddOrMergePublisher(const TMIBExportPublisherItem &Item,
                                                       const std::optional<QByteArray> &Picture, int CountryId,
                                                       bool Overwrite)
{
  if (CountryId == -1 && !Item.Country.isEmpty())
    CountryId = FindOrAddCountry(Item.Country);
  TAdoDataSet row(Main());
  row.Open(
      QStringLiteral(
          "SELECT Label_ID, LabelName, Profile, LabelURL, Country_ID, LabelPicturePath, LabelPicture FROM tblLabels "
          "WHERE LabelName = ?"),
      {Item.LabelName});
  if (row.Eof()) {
    TValues v = {{QStringLiteral("LabelName"), Item.LabelName},
                 {QStringLiteral("Profile"), Item.Profile},
                 {QStringLiteral("LabelURL"), Item.LabelURL},
                 {QStringLiteral("LabelPicturePath"), Item.LabelPicturePath}};
    if (CountryId != -1)
      v.push_back({QStringLiteral("Country_ID"), CountryId});
    if (Picture)
      v.push_back({QStringLiteral("LabelPicture"), *Picture});
    return InsertRow(Main(), QStringLiteral("tblLabels"), v);
  }
  const int id = row.AsInteger(QStringLiteral("Label_ID"));
  TMerge m(row, Overwrite);
  m.Text(QStringLiteral("Profile"), Item.Profile);
  m.Text(QStringLiteral("LabelURL"), Item.LabelURL);
  if (Overwrite)
    m.Set(QStringLiteral("Country_ID"), CountryId == -1 ? QVariant() : QVariant(CountryId));
  else if (CountryId != -1 && m.StoredNull(QStringLiteral("Country_ID")))
    m.Set(QStringLiteral("Country_ID"), CountryId);
  m.Text(QStringLiteral("LabelPicturePath"), Item.LabelPicturePath);
  // A missing picture never removes a stored one; overwriting needs a picture to write.
  if (Picture && (Overwrite || m.StoredNull(QStringLiteral("LabelPicture"))))
    m.Set(QStringLiteral("LabelPicture"), *Picture);
  row.Close();
  UpdateRow(Main(), QStringLiteral("tblLabels"), QStringLiteral("Label_ID"), id, m.Values);
  return id;
}

// Finds an album by name, release type and label, and only among rows with Downloaded = 1; an
// album that differs in one of these gets a row of its own. The key columns are therefore not part
// of the merge. The id is remembered in FTouchedAlbums in both cases.
int TDatabaseManagementDataModule::AddOrMergeAlbum(const TMIBExportAlbumItem &Item,
                                                   const std::optional<QByteArray> &Picture, bool Overwrite)
{
  TAdoDataSet row(Main());
  row.Open(
      QStringLiteral(
          "SELECT Album_ID, AlbumName, AlbumSortorder, AlbumSubtitle, AlbumArtist, ThumbSize, AlbumLabel, Releasetype, "
          "ReleaseYear, PartOfSeries, Hidden, CDID, Downloaded, ArtistSortOrder, AlbumPicturePath, AlbumPicture "
          "FROM tblAlbums WHERE Downloaded = 1 AND AlbumName = ? AND Releasetype = ? AND AlbumLabel = ?"),
      {Item.AlbumName, Item.Releasetype, Item.AlbumLabel});
  int id;
  if (row.Eof()) {
    TValues v = {{QStringLiteral("AlbumName"), Item.AlbumName},
                 {QStringLiteral("AlbumLabel"), Item.AlbumLabel},
                 {QStringLiteral("AlbumSortorder"), Item.AlbumSortorder},
                 {QStringLiteral("AlbumSubtitle"), Item.AlbumSubtitle},
                 {QStringLiteral("AlbumArtist"), Item.AlbumArtist},
                 {QStringLiteral("PartOfSeries"), Item.PartOfSeries},
                 {QStringLiteral("ArtistSortOrder"), Item.ArtistSortOrder},
                 {QStringLiteral("AlbumPicturePath"), Item.AlbumPicturePath}};
    // The value -1 means "not given", and such a column is left out of the INSERT. A value of 0 is
    // written.
    const auto optional = [&](const char *Column, int Value) {
      if (Value != -1)
        v.push_back({QString::fromLatin1(Column), Value});
    };
    optional("Releasetype", Item.Releasetype);
    optional("ThumbSize", Item.ThumbSize);
    optional("ReleaseYear", Item.ReleaseYear);
    optional("Hidden", Item.Hidden);
    optional("CDID", Item.CDID);
    optional("Downloaded", Item.Downloaded);
    if (Picture)
      v.push_back({QStringLiteral("AlbumPicture"), *Picture});
    id = InsertRow(Main(), QStringLiteral("tblAlbums"), v);
  } else {
    id = row.AsInteger(QStringLiteral("Album_ID"));
    TMerge m(row, Overwrite);
    m.Text(QStringLiteral("AlbumSortorder"), Item.AlbumSortorder);
    m.Text(QStringLiteral("AlbumSubtitle"), Item.AlbumSubtitle);
    m.Text(QStringLiteral("AlbumArtist"), Item.AlbumArtist);
    // Overwrite writes any given value. Without it only columns called with FillWhenNull true are
    // filled, and only from NULL: ReleaseYear and CDID take a value then, while ThumbSize and
    // Hidden keep what is stored.
    const auto number = [&](const char *Column, int Value, bool FillWhenNull) {
      const QString column = QString::fromLatin1(Column);
      if (Value == -1)
        return;
      if (Overwrite || (FillWhenNull && m.StoredNull(column)))
        m.Set(column, Value);
    };
    number("ThumbSize", Item.ThumbSize, false);
    number("ReleaseYear", Item.ReleaseYear, true);
    m.Text(QStringLiteral("PartOfSeries"), Item.PartOfSeries);
    number("Hidden", Item.Hidden, false);
    number("CDID", Item.CDID, true);
    m.Text(QStringLiteral("ArtistSortOrder"), Item.ArtistSortOrder);
    m.Text(QStringLiteral("AlbumPicturePath"), Item.AlbumPicturePath);
    if (Picture && (Overwrite || m.StoredNull(QStringLiteral("AlbumPicture"))))
      m.Set(QStringLiteral("AlbumPicture"), *Picture);
    row.Close();
    UpdateRow(Main(), QStringLiteral("tblAlbums"), QStringLiteral("Album_ID"), id, m.Values);
  }
  // Each id is listed once, so ImportMIBData updates the summary of an album with twelve items
  // once at the end and not twelve times.
  if (!FTouchedAlbums.contains(id))
    FTouchedAlbums << id;
  return id;
}

// Adds the relation between two artists and returns its key. A return of -1 covers both an artist
// that could not be resolved and a relation that already exists, so it is not by itself an error.
int TDatabaseManagementDataModule::AddRelation(const TMIBExportRelationItem &Item, int ArtistId, int RelatedArtistId)
{
  // Uses a given id as it is, otherwise finds or adds the artist by name. The stub has only a
  // name, and Overwrite is false, so texts stored for a known artist stay.
  const auto resolve = [this](int Id, const QString &Name) {
    if (Id != -1 || Name.isEmpty())
      return Id;
    TMIBExportArtistItem artist;
    artist.ArtistName = Name;
    return AddOrMergeArtist(artist, std::nullopt, -1, false);
  };
  ArtistId = resolve(ArtistId, Item.ArtistName);
  RelatedArtistId = resolve(RelatedArtistId, Item.RelatedArtistName);
  if (ArtistId == -1 || RelatedArtistId == -1)
    return -1;
  const QVariant found =
      Main().ExecuteScalar(QStringLiteral("SELECT ArtistRelation_ID FROM tblArtistRelations WHERE Artist_ID = ? AND "
                                          "RelatedArtist_ID = ? AND RelationType = ?"),
                           {ArtistId, RelatedArtistId, Item.RelationType});
  // The direction and the type belong to the search: the same pair the other way round, or with
  // another type, is a relation of its own.
  if (found.isValid())
    return -1;
  return InsertRow(Main(), QStringLiteral("tblArtistRelations"),
                   {{QStringLiteral("Artist_ID"), ArtistId},
                    {QStringLiteral("RelatedArtist_ID"), RelatedArtistId},
                    {QStringLiteral("RelationType"), Item.RelationType}});
}

// Returns the library of this name and leaves its other columns as they are; Item's icon, date and
// type are used only for a new row.
int TDatabaseManagementDataModule::FindOrAddLibrary(const TMIBExportLibraryItem &Item)
{
  if (Item.LibraryName.isEmpty())
    return -1;
  const QVariant id = Main().ExecuteScalar(QStringLiteral("SELECT Library_ID FROM tblLibraries WHERE LibraryName = ?"),
                                           {Item.LibraryName});
  if (id.isValid())
    return id.toInt();
  return InsertRow(Main(), QStringLiteral("tblLibraries"),
                   {{QStringLiteral("LibraryName"), Item.LibraryName},
                    {QStringLiteral("IconIndex"), Item.IconIndex},
                    {QStringLiteral("CreateDate"), Item.CreateDate},
                    {QStringLiteral("CreateTime"), Item.CreateTime},
                    {QStringLiteral("LibraryType"), Item.LibraryType}});
}

// A volume name is unique only within its library, so the library is settled before the search. An
// existing volume is returned unchanged.
int TDatabaseManagementDataModule::FindOrAddVolume(const TMIBExportVolumeItem &Item, int LibraryId)
{
  if (Item.VolumeName.isEmpty())
    return -1;
  if (LibraryId == -1 && !Item.LibraryName.isEmpty()) {
    TMIBExportLibraryItem library;
    library.LibraryName = Item.LibraryName;
    LibraryId = FindOrAddLibrary(library);
  }
  // The same LibraryId serves for the search and the insert, so a volume added here is found again
  // by the next call with the same item.
  const QVariant id =
      Main().ExecuteScalar(QStringLiteral("SELECT Volume_ID FROM tblVolumes WHERE VolumeName = ? AND Library_ID = ?"),
                           {Item.VolumeName, LibraryId});
  if (id.isValid())
    return id.toInt();
  return InsertRow(Main(), QStringLiteral("tblVolumes"),
                   {{QStringLiteral("Library_ID"), LibraryId},
                    {QStringLiteral("VolumeName"), Item.VolumeName},
                    {QStringLiteral("IconIndex"), Item.IconIndex},
                    {QStringLiteral("CreateDate"), Item.CreateDate},
                    {QStringLiteral("CreateTime"), Item.CreateTime}});
}

// Returns the volume for the items of one import: the library "Imported items" is shared by all
// imports, the volume in it gets the next free number. ImportMIBData calls this at the first item
// and keeps the result.
int TDatabaseManagementDataModule::GetImportVolume()
{
  // The clock is read once, so date and time belong to the same moment even around midnight, and
  // library and volume carry the same stamp.
  const QDateTime now = QDateTime::currentDateTime();
  const int date = TodayNumber(now, false).toInt();
  const int time = TodayNumber(now, true).toInt();
  const QString libraryName = QStringLiteral("Imported items");
  QVariant library =
      Main().ExecuteScalar(QStringLiteral("SELECT Library_ID FROM tblLibraries WHERE LibraryName = ?"), {libraryName});
  if (!library.isValid())
    library = InsertRow(Main(), QStringLiteral("tblLibraries"),
                        {{QStringLiteral("LibraryName"), libraryName},
                         {QStringLiteral("CreateDate"), date},
                         {QStringLiteral("CreateTime"), time}});
  // "Imported items N": the pattern is bound and its "_" and "%" of the prefix escaped.
  int highest = 0;
  TAdoDataSet volumes(Main());
  volumes.Open(
      QStringLiteral("SELECT VolumeName FROM tblVolumes WHERE VolumeName LIKE ? ESCAPE '!' AND Library_ID = ?"),
      {QStringLiteral("Imported items %"), library});
  // Takes the highest number in use, not the count, so gaps are not refilled: volumes 1 and 4 give
  // "Imported items 5", and with none the first is 1.
  for (; !volumes.Eof(); volumes.Next()) {
    bool ok = false;
    // The prefix with its trailing blank is 15 characters long, so mid(15) leaves the number:
    // "Imported items 12" gives 12. A rest that is not a number counts as 1.
    int number = volumes.AsString(QStringLiteral("VolumeName")).mid(15).trimmed().toInt(&ok);
    if (!ok)
      number = 1;
    highest = std::max(highest, number);
  }
  volumes.Close();
  const QString name = QStringLiteral("Imported items %1").arg(highest + 1);
  const QVariant found = Main().ExecuteScalar(
      QStringLiteral("SELECT Volume_ID FROM tblVolumes WHERE VolumeName = ? AND Library_ID = ?"), {name, library});
  if (found.isValid())
    return found.toInt();
  return InsertRow(Main(), QStringLiteral("tblVolumes"),
                   {{QStringLiteral("VolumeName"), name},
                    {QStringLiteral("Library_ID"), library},
                    {QStringLiteral("CreateDate"), date},
                    {QStringLiteral("CreateTime"), time}});
}

// Inserts a new detail row each time; items are not compared with stored ones, so importing the
// same file twice adds them twice. The album comes first because the row needs its id, the artists
// last because they need the id of the row.
int TDatabaseManagementDataModule::AddDetailItem(const TMIBExportDetailItem &Item, int VolumeId)
{
  // The items of one album share the album row this import made for the first of them.
  TMIBExportAlbumItem album;
  album.AlbumName = Item.Value("album").toString();
  album.Releasetype = Item.Value("releasetype").toInt();
  album.AlbumLabel = Item.Value("publisher").toString();
  // The control character keeps the parts apart. Without it, name "A1" with type 2 and name "A"
  // with type 12 would both begin with "A12" and could share an album by mistake.
  const QString key =
      album.AlbumName + QChar(0x1F) + QString::number(album.Releasetype) + QChar(0x1F) + album.AlbumLabel;
  // FItemAlbums saves a search in the database for every further item of the same album.
  // ImportMIBData clears it at its start, so its ids do not outlive one import.
  int albumId = FItemAlbums.value(key, -1);
  if (albumId == -1) {
    albumId = AddOrMergeAlbum(album, std::nullopt, false);
    FItemAlbums.insert(key, albumId);
  }
  TValues v = {{QStringLiteral("Album_ID"), albumId}, {QStringLiteral("Volume_ID"), VolumeId}};
  // The column list is the one used by the export and by the reading of the XML, so a column added
  // there is carried through all three.
  for (const TMIBDetailColumn &column : MIBDetailColumns())
    v.push_back({QString::fromLatin1(column.Name), Item.Value(column.Name)});
  const int detailId = InsertRow(Main(), QStringLiteral("tblDetail"), v);
  TMultipleArtists artists;
  // One sort order can describe only one artist. With TotalArtists 0 or 1 it is passed on; with 2
  // or more it stays empty.
  const QString sortOrder =
      Item.Value("TotalArtists").toInt() < 2 ? Item.Value("artistsortorder").toString() : QString();
  // value(i) gives an empty function when that list is shorter than the names, where at(i) would
  // be out of range.
  for (qsizetype i = 0; i < Item.ArtistNames.size(); ++i)
    artists.AddArtist(Item.ArtistFunctions.value(i), Item.ArtistNames.at(i), sortOrder);
  if (artists.GetCount() > 0) {
    if (!FManagement)
      throw std::runtime_error("The artists of an item cannot be written without the management module.");
    FManagement->WriteTrackArtists(detailId, artists, &Main(), false);
  }
  return detailId;
}

// ---- Information data

using LumoraXml::TXmlDocument;
using LumoraXml::TXmlElement;

namespace {

QByteArray ReadPicture(const QString &File)
{
  QFile f(File);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes the bytes as Id.jpg in the subfolder, making the folder if needed and replacing an older
// file. A short write throws, which ends the export before its XML is saved.
void SavePicture(const QString &Folder, const QString &Sub, int Id, const QByteArray &Bytes)
{
  const QString dir = QDir(Folder).filePath(Sub);
  QDir().mkpath(dir);
  QFile f(QDir(dir).filePath(QString::number(Id) + QStringLiteral(".jpg")));
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(Bytes) != Bytes.size())
    throw std::runtime_error(
        QStringLiteral("The picture \"%1\" could not be written: %2").arg(f.fileName(), f.errorString()).toStdString());
}

} // namespace

// ---- Information data: export

void TDatabaseManagementDataModule::ExportMIBData(const QString &FileName)
{
  TMIBExportData data(FileName);
  const QString folder = QFileInfo(FileName).absolutePath();
  // One data set serves the queries in turn, and the small readers below take their columns from
  // whatever row it stands on. Each query must be closed before the next, and its column names
  // must match the names asked for.
  TAdoDataSet q(Main());
  const auto text = [&q](const char *Column) { return q.AsString(QString::fromLatin1(Column)); };
  const auto number = [&q](const char *Column) { return q.AsInteger(QString::fromLatin1(Column)); };
  // Does two things: it writes the picture file and returns the value for HasPicture. The file is
  // named after the row's key, which is how the import finds it through the entry's id.
  const auto picture = [&](const char *Column, const char *Sub, int Id) {
    const QVariant bytes = q.FieldByName(QString::fromLatin1(Column));
    if (bytes.isNull())
      return false;
    SavePicture(folder, QString::fromLatin1(Sub), Id, bytes.toByteArray());
    return true;
  };

  // The country goes out by name, since keys differ between databases. The LEFT JOIN keeps artists
  // that have no country.
  q.Open(QStringLiteral(
      "SELECT a.Artist_ID, a.ArtistName, a.ArtistSortorder, a.Biography, a.Formed, a.FormedDate, a.Disbanded, "
      "a.DisbandedDate, a.ArtistURL, a.BornName, a.IsArtist, c.CountryName, a.ArtistPicturePath, a.ArtistPicture "
      "FROM tblArtists a LEFT JOIN tblCountries c ON c.Country_ID = a.Country_ID ORDER BY a.Artist_ID"));
  for (; !q.Eof(); q.Next()) {
    TMIBExportArtistItem a;
    a.ArtistId = number("Artist_ID");
    a.ArtistName = text("ArtistName");
    a.ArtistSortorder = text("ArtistSortorder");
    a.Biography = text("Biography");
    a.Formed = number("Formed");
    a.FormedDate = text("FormedDate");
    a.Disbanded = number("Disbanded");
    a.DisbandedDate = text("DisbandedDate");
    a.ArtistURL = text("ArtistURL");
    a.BornName = text("BornName");
    a.IsArtist = static_cast<qint8>(number("IsArtist"));
    a.Country = text("CountryName");
    a.ArtistPicturePath = text("ArtistPicturePath");
    a.HasPicture = picture("ArtistPicture", "Artist pictures", a.ArtistId);
    data.AddArtist(a);
  }
  q.Close();

  q.Open(QStringLiteral(
      "SELECT l.Label_ID, l.LabelName, l.Profile, l.LabelURL, c.CountryName, l.LabelPicturePath, l.LabelPicture "
      "FROM tblLabels l LEFT JOIN tblCountries c ON c.Country_ID = l.Country_ID ORDER BY l.Label_ID"));
  for (; !q.Eof(); q.Next()) {
    TMIBExportPublisherItem p;
    p.LabelId = number("Label_ID");
    p.LabelName = text("LabelName");
    p.Profile = text("Profile");
    p.LabelURL = text("LabelURL");
    p.Country = text("CountryName");
    p.LabelPicturePath = text("LabelPicturePath");
    p.HasPicture = picture("LabelPicture", "Publisher pictures", p.LabelId);
    data.AddPublisher(p);
  }
  q.Close();

  const QString albumColumns = QStringLiteral(
      "tblAlbums.Album_ID, tblAlbums.AlbumName, tblAlbums.AlbumSortorder, tblAlbums.AlbumSubtitle, "
      "tblAlbums.AlbumArtist, "
      "tblAlbums.ThumbSize, tblAlbums.AlbumLabel, tblAlbums.Releasetype, tblAlbums.ReleaseYear, "
      "tblAlbums.PartOfSeries, "
      "tblAlbums.Hidden, tblAlbums.CDID, tblAlbums.Downloaded, tblAlbums.ArtistSortOrder, tblAlbums.AlbumPicturePath, "
      "tblAlbums.AlbumPicture");
  // Adds the album on the current row of q. It is shared by two queries, both of which must select
  // albumColumns.
  const auto album = [&] {
    TMIBExportAlbumItem a;
    a.AlbumId = number("Album_ID");
    a.AlbumName = text("AlbumName");
    a.AlbumSortorder = text("AlbumSortorder");
    a.AlbumSubtitle = text("AlbumSubtitle");
    a.AlbumArtist = text("AlbumArtist");
    a.ThumbSize = number("ThumbSize");
    a.AlbumLabel = text("AlbumLabel");
    a.Releasetype = number("Releasetype");
    a.ReleaseYear = number("ReleaseYear");
    a.PartOfSeries = text("PartOfSeries");
    a.Hidden = number("Hidden");
    a.CDID = number("CDID");
    a.Downloaded = number("Downloaded");
    a.ArtistSortOrder = text("ArtistSortOrder");
    a.AlbumPicturePath = text("AlbumPicturePath");
    a.HasPicture = picture("AlbumPicture", "Album pictures", a.AlbumId);
    data.AddAlbum(a);
  };
  q.Open(QStringLiteral("SELECT %1 FROM tblAlbums WHERE tblAlbums.Downloaded = 1 ORDER BY tblAlbums.Album_ID")
             .arg(albumColumns));
  for (; !q.Eof(); q.Next())
    album();
  q.Close();

  // The table is joined with itself to give the name of the parent; the alias parent_name keeps it
  // apart from the style's own name. Top styles stay in the result through the LEFT JOIN.
  q.Open(QStringLiteral(
      "SELECT s.genre_style_id, s.genre_style_name, s.genre_style_definition, p.genre_style_name AS parent_name "
      "FROM tblGenreStyles s LEFT JOIN tblGenreStyles p ON p.genre_style_id = s.genre_style_parent_id "
      "ORDER BY s.genre_style_id"));
  for (; !q.Eof(); q.Next())
    data.AddStyle(
        {number("genre_style_id"), text("genre_style_name"), text("genre_style_definition"), text("parent_name")});
  q.Close();

  q.Open(QStringLiteral("SELECT g.Genre_ID, g.GenreName, g.GenreDefinition, s.genre_style_name FROM tblGenres g "
                        "LEFT JOIN tblGenreStyles s ON s.genre_style_id = g.genre_style_id ORDER BY g.Genre_ID"));
  for (; !q.Eof(); q.Next())
    data.AddGenre({number("Genre_ID"), text("GenreName"), text("GenreDefinition"), text("genre_style_name")});
  q.Close();

  // Relations are written as two artist names. The inner joins leave out a relation when either of
  // its artists has no row.
  q.Open(QStringLiteral(
      "SELECT r.ArtistRelation_ID, a.ArtistName AS artist_name, b.ArtistName AS related_name, r.RelationType "
      "FROM tblArtistRelations r INNER JOIN tblArtists a ON a.Artist_ID = r.Artist_ID "
      "INNER JOIN tblArtists b ON b.Artist_ID = r.RelatedArtist_ID ORDER BY r.ArtistRelation_ID"));
  for (; !q.Eof(); q.Next())
    data.AddRelation({number("ArtistRelation_ID"), text("artist_name"), text("related_name"), number("RelationType")});
  q.Close();

  // The names are prefixed with the table because tblAlbums is joined in as well, and a name that
  // both tables have would be ambiguous.
  QStringList detailColumns;
  for (const TMIBDetailColumn &column : MIBDetailColumns())
    detailColumns << QStringLiteral("tblDetail.") + QString::fromLatin1(column.Name);
  q.Open(QStringLiteral(
             "SELECT tblDetail.Detail_ID, %1, tblAlbums.Album_ID FROM tblAlbums INNER JOIN tblDetail ON "
             "tblAlbums.Album_ID = "
             "tblDetail.Album_ID WHERE tblDetail.ItemType = 3 OR tblDetail.ItemType = 10 ORDER BY tblDetail.Detail_ID")
             .arg(detailColumns.join(QStringLiteral(", "))));
  // The albums of the items follow them, each once, whether or not they were written above.
  QList<int> albums;
  // A second data set is needed, as q is still open on the items while the artists of each one are
  // read.
  TAdoDataSet artists(Main());
  for (; !q.Eof(); q.Next()) {
    TMIBExportDetailItem d;
    d.DetailId = number("Detail_ID");
    for (const TMIBDetailColumn &column : MIBDetailColumns())
      d.Values.insert(QString::fromLatin1(column.Name), q.FieldByName(QString::fromLatin1(column.Name)));
    // The order by OrderNumber is carried over into the lists, and the import adds the artists in
    // that order.
    artists.Open(QStringLiteral("SELECT Artist_ID, artist, ArtistFunction FROM tblArtist_x_Detail WHERE Detail_ID = ? "
                                "ORDER BY OrderNumber"),
                 {d.DetailId});
    for (; !artists.Eof(); artists.Next()) {
      d.ArtistIds << artists.AsInteger(QStringLiteral("Artist_ID"));
      d.ArtistNames << artists.AsString(QStringLiteral("artist"));
      d.ArtistFunctions << artists.AsString(QStringLiteral("ArtistFunction"));
    }
    artists.Close();
    data.AddDetail(d);
    // The list keeps the order of first use. The albums are fetched after this loop because
    // album() reads from q, which is busy with the items until then.
    if (!albums.contains(number("Album_ID")))
      albums << number("Album_ID");
  }
  q.Close();
  for (int id : std::as_const(albums)) {
    q.Open(QStringLiteral("SELECT %1 FROM tblAlbums WHERE tblAlbums.Album_ID = ?").arg(albumColumns), {id});
    if (!q.Eof())
      album();
    q.Close();
  }
  // Nothing is written to FileName before this point, so an exception in a query or a picture
  // leaves no new XML, though pictures already saved remain.
  data.SaveToFile();
}

// ---- Information data: import

namespace {

// Accepts true and false in any case, or a number where anything but 0 is true. Other text, the
// empty string included, throws; in the import this fails the one entry being read.
bool ReadBool(const QString &Text)
{
  const QString t = Text.trimmed();
  if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
    return true;
  if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
    return false;
  bool ok = false;
  const int n = t.toInt(&ok);
  if (!ok)
    throw std::runtime_error(QStringLiteral("\"%1\" is no Boolean value").arg(Text).toStdString());
  return n != 0;
}

// Surrounding blanks are ignored: " 12 " gives 12, while "", "12a" and a number too large for int
// give Default.
int ReadInt(const QString &Text, int Default)
{
  bool ok = false;
  const int n = Text.trimmed().toInt(&ok);
  return ok ? n : Default;
}

// An entry's children by name.
QHash<QString, TXmlElement> Children(const TXmlElement &Entry)
{
  QHash<QString, TXmlElement> out;
  for (const TXmlElement &child : Entry.ChildElements())
    if (!out.contains(child.Name()))
      out.insert(child.Name(), child);
  return out;
}

} // namespace

// Reads the file entry by entry in its own order and returns how many entries went through. An
// entry that fails adds a line to Log and the rest go on. A relation that already exists still
// counts, since AddRelation reports it without an exception.
int TDatabaseManagementDataModule::ImportMIBData(const QString &FileName, const TMIBImportOptions &Options,
                                                 bool Overwrite, QStringList &Log)
{
  // Both collections belong to one import. Ids left from an earlier call could point to albums
  // that have since been changed or removed.
  FTouchedAlbums.clear();
  FItemAlbums.clear();
  TXmlDocument doc;
  QString error;
  if (!doc.LoadFromFile(FileName, &error) || doc.IsEmpty()) {
    Log << QStringLiteral("The file \"%1\" could not be read: %2").arg(FileName, error);
    return 0;
  }
  // The id attribute of the root tells this format from other XML that parses just as well.
  if (doc.Root().Attribute(QStringLiteral("id")) != QLatin1String("#mibdata")) {
    Log << QStringLiteral("The file \"%1\" holds no Music Information Browser data.").arg(FileName);
    return 0;
  }
  const QString folder = QFileInfo(FileName).absolutePath();
  int importVolume = -1;
  int merged = 0;
  QString lastKind;
  // The entry's own name decides what it is; the name of the section around it is not looked at.
  for (const TXmlElement &section : doc.Root().ChildElements()) {
    for (const TXmlElement &entry : section.ChildElements()) {
      const QString kind = entry.Name();
      struct TKind
      {
        const char *Name;
        bool Chosen;
        const char *Progress;
      };
      const TKind kinds[] = {{"artist", Options.Artists, "Importing artists"},
                             {"publisher", Options.Publishers, "Importing publishers"},
                             {"album", Options.Albums, "Importing albums"},
                             {"style", Options.Styles, "Importing genre styles"},
                             {"genre", Options.Genres, "Importing genres"},
                             {"relation", Options.Relations, "Importing artist relations"},
                             {"detail", Options.UserItems, "Importing items"}};
      // Stays null for an unknown kind as well as for one the user did not choose, and both are
      // skipped without a log line.
      const TKind *handled = nullptr;
      for (const TKind &k : kinds)
        if (kind == QLatin1String(k.Name) && k.Chosen)
          handled = &k;
      if (!handled)
        continue;
      // Progress is reported only when the kind changes, not for each entry: three artists
      // followed by two albums give two reports.
      if (kind != lastKind) {
        lastKind = kind;
        Progress(QString::fromLatin1(handled->Progress), 1, 1);
      }
      const int id = ReadInt(entry.Attribute(QStringLiteral("id")), -1);
      const auto c = Children(entry);
      const auto t = [&c](const char *Name) { return c.value(QString::fromLatin1(Name)).Text(); };
      // Default applies only to text that is no number; a missing element gives 0. For Formed, a
      // missing element gives 0 and "abc" gives -1.
      const auto n = [&c](const char *Name, int Default) {
        const TXmlElement e = c.value(QString::fromLatin1(Name));
        return e.IsNull() ? 0 : ReadInt(e.Text(), Default);
      };
      // Gives a value only if the entry says it has a picture and the file exists, so a missing
      // file leaves the stored picture alone. It is called inside the try below, because ReadBool
      // can throw.
      const auto picture = [&](const char *Sub) -> std::optional<QByteArray> {
        const TXmlElement has = c.value(QStringLiteral("HasPicture"));
        if (has.IsNull() || !ReadBool(has.Text()))
          return std::nullopt;
        const QString file = QDir(folder).filePath(QStringLiteral("%1/%2.jpg").arg(QLatin1String(Sub)).arg(id));
        if (!QFileInfo::exists(file))
          return std::nullopt;
        return ReadPicture(file);
      };
      try {
        if (kind == QLatin1String("artist")) {
          TMIBExportArtistItem a;
          a.ArtistName = t("ArtistName");
          a.ArtistSortorder = t("ArtistSortorder");
          a.Biography = t("Biography");
          a.Formed = n("Formed", -1);
          a.FormedDate = t("FormedDate");
          a.Disbanded = n("Disbanded", -1);
          a.DisbandedDate = t("DisbandedDate");
          a.ArtistURL = t("ArtistURL");
          a.BornName = t("BornName");
          a.IsArtist = static_cast<qint8>(n("IsArtist", 1));
          a.Country = t("Country");
          a.ArtistPicturePath = t("ArtistPicturePath");
          AddOrMergeArtist(a, picture("Artist pictures"), -1, Overwrite);
        } else if (kind == QLatin1String("publisher")) {
          TMIBExportPublisherItem p;
          p.LabelName = t("LabelName");
          p.Profile = t("Profile");
          p.LabelURL = t("LabelURL");
          p.Country = t("Country");
          p.LabelPicturePath = t("LabelPicturePath");
          AddOrMergePublisher(p, picture("Publisher pictures"), -1, Overwrite);
        } else if (kind == QLatin1String("album")) {
          TMIBExportAlbumItem a;
          a.AlbumName = t("AlbumName");
          a.AlbumSortorder = t("AlbumSortorder");
          a.AlbumSubtitle = t("AlbumSubtitle");
          a.AlbumArtist = t("AlbumArtist");
          a.ThumbSize = n("ThumbSize", -1);
          a.AlbumLabel = t("AlbumLabel");
          a.Releasetype = n("Releasetype", -1);
          a.ReleaseYear = n("ReleaseYear", -1);
          a.PartOfSeries = t("PartOfSeries");
          a.Hidden = n("Hidden", -1);
          a.CDID = n("CDID", -1);
          a.Downloaded = n("Downloaded", 1);
          a.ArtistSortOrder = t("ArtistSortOrder");
          a.AlbumPicturePath = t("AlbumPicturePath");
          AddOrMergeAlbum(a, picture("Album pictures"), Overwrite);
        } else if (kind == QLatin1String("style")) {
          // The leading 0 fills the id field; the row is found by name, and the key in the file
          // has no meaning in this database.
          AddOrMergeStyle({0, t("StyleName"), t("StyleDefinition"), t("StyleParent")}, Overwrite, -1);
        } else if (kind == QLatin1String("genre")) {
          AddOrMergeGenre({0, t("GenreName"), t("GenreDefinition"), t("GenreStyle")}, Overwrite, -1);
        } else if (kind == QLatin1String("relation")) {
          AddRelation({0, t("ArtistName"), t("RelatedArtistName"), n("RelationType", 1)}, -1, -1);
        } else {
          TMIBExportDetailItem d;
          // Every known column gets a value, even when the entry lacks it: a missing number
          // becomes 0 and a missing text is empty.
          for (const TMIBDetailColumn &column : MIBDetailColumns()) {
            const TXmlElement e = c.value(QString::fromLatin1(column.Name));
            QVariant value;
            switch (column.Kind) {
            case TMIBValueKind::Int: value = e.IsNull() ? 0 : ReadInt(e.Text(), column.Default); break;
            case TMIBValueKind::Text: value = e.Text(); break;
            case TMIBValueKind::Float: value = TMIBExportData::ReadFloat(e.Text()); break;
            }
            d.Values.insert(QString::fromLatin1(column.Name), value);
          }
          const TXmlElement list = c.value(QStringLiteral("artists"));
          // The name of the first child decides for the whole list; names and functions are
          // appended in pairs, so equal positions belong together.
          if (!list.IsNull() && list.ChildElementCount() > 0 && list.ChildElement(0).Name() == QLatin1String("artist"))
            for (const TXmlElement &artist : list.ChildElements()) {
              d.ArtistNames << artist.Attribute(QStringLiteral("name"));
              d.ArtistFunctions << artist.Attribute(QStringLiteral("function"));
            }
          // The volume is made with the first item, so an import without items leaves no empty
          // volume behind. If making it throws, the id stays -1 and the next item tries again.
          if (importVolume == -1)
            importVolume = GetImportVolume();
          AddDetailItem(d, importVolume);
        }
        ++merged;
      } catch (const std::exception &e) {
        // File name and message go into one arg call, which replaces both in a single pass. With
        // separate calls a "%4" inside the file name would be taken for a placeholder.
        const QString line =
            QStringLiteral("%1 %2 of \"%3\": %4").arg(kind).arg(id).arg(FileName, ManagementSql::ExceptionMessage(e));
        LogMessage(QStringLiteral("Import Error: ") + line, llError);
        Log << line;
      }
    }
  }
  // Summaries wait until all items are in, so each is worked out once and on the full album. A
  // failure is logged for that album and does not reduce the returned count.
  for (int album : std::as_const(FTouchedAlbums)) {
    try {
      if (FManagement)
        FManagement->UpdateAlbumSummary(album, true, &Main());
    } catch (const std::exception &e) {
      Log << QStringLiteral("The summary of album %1 could not be updated: %2")
                 .arg(album)
                 .arg(ManagementSql::ExceptionMessage(e));
    }
  }
  return merged;
}

// ---- Conversion of a database of the previous version

TAdoConnectionInfo ConversionSourceInfo(const TDatabaseManagementDataModule::TSource &Source, const QString &Folder,
                                        QString &TempFile)
{
  // A server source is opened where it is, and TempFile stays empty, which tells ImportLumoraDB
  // that there is nothing to delete.
  if (Source.SourceType != dtFile)
    return TDatabaseConnection::BuildConnectionInfo(Source.SourceType, QString(), Source.DatabaseName,
                                                    Source.ServerOrFile, Source.UserName, Source.Password, Source.Port);
  // The user's file is never written: the upgrade runs on a copy.
  TempFile = QDir(Folder).filePath(QUuid::createUuid().toString(QUuid::WithBraces) + QStringLiteral(".sqlite"));
  // TempFile is set before this check and the copying, so the caller knows the name even when one
  // of them throws, and can remove a partly written file.
  if (!QFileInfo(Source.ServerOrFile).isFile())
    throw std::runtime_error(
        QStringLiteral("The database \"%1\" does not exist.").arg(Source.ServerOrFile).toStdString());
  // An Access file is read into a new SQLite file, any other file is copied as it is. Both then
  // continue as SQLite, so the rest of the conversion has one path for files.
  if (Source.ServerOrFile.endsWith(QLatin1String(".mdb"), Qt::CaseInsensitive)) {
    ReadAccessFileIntoSqlite(Source.ServerOrFile, TempFile);
  } else if (!QFile::copy(Source.ServerOrFile, TempFile)) {
    throw std::runtime_error(
        QStringLiteral("The database \"%1\" could not be copied.").arg(Source.ServerOrFile).toStdString());
  }
  TAdoConnectionInfo info;
  info.Engine = TAdoEngine::SQLite;
  info.FileName = TempFile;
  return info;
}

namespace {

// The indexes that the upgrade of a server source left out of its large tables, made on a
// connection of their own, a table as soon as the copy is done with it: a table still being read
// would hold its index back, and a statement on it would then wait behind the index.
class TConversionSourceIndexes
{
public:
  // Only stores its arguments. The thread and its connection start with the first table handed to
  // Read, so an empty list, as for a file source, costs nothing.
  TConversionSourceIndexes(TAdoConnectionInfo Info, int DatabaseType, QStringList Tables)
      : FInfo(std::move(Info)), FDatabaseType(DatabaseType), FTables(std::move(Tables))
  {}
  // Waits for the tables handed on.
  ~TConversionSourceIndexes()
  {
    // With the list emptied, Finish adds no further tables and only waits for those queued. After
    // an earlier Finish the thread is already joined and this does nothing more.
    FTables.clear();
    Finish();
  }
  TConversionSourceIndexes(const TConversionSourceIndexes &) = delete;
  TConversionSourceIndexes &operator=(const TConversionSourceIndexes &) = delete;

  // Called when the copy has read Table to its end. A table that is not on the list is ignored, so
  // the copy can report each one without knowing which matter.
  void Read(const QString &Table)
  {
    if (!FTables.contains(Table, Qt::CaseInsensitive))
      return;
    std::lock_guard<std::mutex> lock(FMutex);
    FTables.removeAll(Table);
    FQueue.push_back(Table);
    // A joinable thread has been started and not yet joined, so there is one thread at most and
    // the tables are indexed one after another.
    if (!FThread.joinable())
      FThread = std::thread([this] { Run(); });
    FChanged.notify_all();
  }
  // Makes those of the tables not handed on yet and waits for all; the reason when some could not
  // be made, else empty.
  QString Finish()
  {
    // Loops over a copy, since Read takes entries out of FTables while the loop runs.
    for (const QString &table : QStringList(FTables))
      Read(table);
    {
      std::lock_guard<std::mutex> lock(FMutex);
      // Set only after the last table is queued. Run looks at the queue before it ends, so these
      // tables are still worked through.
      FClosed = true;
    }
    FChanged.notify_all();
    // The mutex must be free here: Run needs it to take the next table, and joining while holding
    // it would never end. After the join, FError can be read without the lock.
    if (FThread.joinable())
      FThread.join();
    return FError;
  }

private:
  // The thread's body: it opens its own connection and takes tables from the queue until the queue
  // is empty and closed. An exception ends it, and its text becomes the result of Finish.
  void Run()
  {
    try {
      TAdoConnection connection(FInfo);
      connection.Open();
      TUpgradeDataModule module(connection, FDatabaseType);
      for (;;) {
        QString table;
        {
          std::unique_lock<std::mutex> lock(FMutex);
          FChanged.wait(lock, [this] { return !FQueue.empty() || FClosed; });
          // The wait ends for a table or for closing. An empty queue here therefore means closed
          // with nothing left to do.
          if (FQueue.empty())
            return;
          table = FQueue.front();
          FQueue.pop_front();
        }
        // Runs without the lock, so the copy's thread can hand on the next table while a long
        // index is being built.
        module.AddMissingIndexes({table});
      }
    } catch (const std::exception &e) {
      std::lock_guard<std::mutex> lock(FMutex);
      FError = ManagementSql::ExceptionMessage(e);
    }
  }

  const TAdoConnectionInfo FInfo;
  const int FDatabaseType;
  // Those not handed on yet (the copy's thread only).
  QStringList FTables;
  std::thread FThread;
  std::mutex FMutex;
  std::condition_variable FChanged;
  // Shared between both threads under FMutex, as is FClosed. FError is written under it and read
  // after the join.
  std::deque<QString> FQueue;
  bool FClosed = false;
  QString FError;
};

} // namespace

// Upgrades the source, checks its version and copies it into the open collection. Standard
// exceptions end up as a line in Log, so an empty Log is the caller's sign of success. Problems
// with the upgrade or the indexes of the source only go to the journal when the copy itself can go
// on.
void TDatabaseManagementDataModule::ImportLumoraDB(const TSource &Source, QStringList &Log)
{
  LogMessage(QStringLiteral("ImportLumoraDB"), llBegin);
  QString tempFile;
  try {
    const TAdoConnectionInfo info = ConversionSourceInfo(Source, LumoraPaths::PrivateTempFolder(), tempFile);
    {
      // The inner block ends the index thread and closes the source connection before the
      // temporary file is removed further down. laterIndexes is declared after source and so is
      // destroyed before it.
      TAdoConnection source(info);
      source.Open();
      QString upgradeError;
      TUpgradeContext context;
      // A server source's large tables are indexed while the copy goes on, each once it was read.
      if (Source.SourceType == dtMySQL)
        context.IndexesAfterUpgrade = {QStringLiteral("tblDetail"), QStringLiteral("tblArtist_x_Detail"),
                                       QStringLiteral("tblHistory")};
      // Gets the same list as the upgrade: what the upgrade leaves out is what is made here. The
      // upgrade has to be finished before the first table is handed on, which holds because only
      // CopySource and Finish hand tables on.
      TConversionSourceIndexes laterIndexes(info, Source.SourceType, context.IndexesAfterUpgrade);
      const bool upgraded = TUpgradeDataModule::UpgradeDatabase(source, Source.SourceType, context, &upgradeError);
      LogMessage(QStringLiteral("Checking version"), llInfo);
      QVariant version;
      // A failing query leaves version invalid, so a missing table is reported in the same way as
      // a missing value.
      try {
        version = source.ExecuteScalar(QStringLiteral("SELECT version FROM tblVersion;"));
      } catch (const std::exception &) {}
      // The version decides, not the result of the upgrade. A failed upgrade on a source that
      // still reads 2.30 is only a warning, while the text is compared exactly, so "2.3" is
      // refused.
      if (!version.isValid() || version.isNull()) {
        // TConvert2005DBWorkerThread::Run looks for this exact text, and for the one of the next
        // branch, to avoid a second message; change them only together.
        Log << QStringLiteral("Unable to read database version number");
        ShowError(QStringLiteral("Unable to read database version number."));
      } else if (version.toString() != QLatin1String("2.30")) {
        Log << QStringLiteral("Incorrect database version");
        ShowError(QStringLiteral("Incorrect database version."));
      } else {
        if (!upgraded)
          LogMessage(QStringLiteral("Upgrade of the source: ") + upgradeError, llWarning);
        Progress(QStringLiteral("Converting Lumora database"), 1, 1);
        // The source is left with every index of its version, whatever becomes of the copy.
        const auto finishIndexes = [&laterIndexes] {
          const QString indexError = laterIndexes.Finish();
          if (!indexError.isEmpty())
            LogMessage(QStringLiteral("Indexing the source: ") + indexError, llWarning);
        };
        try {
          // The transaction lives in the try block, so on an exception it goes out of scope
          // uncommitted before the handler waits for the indexes. The log text "nothing was
          // changed" rests on this.
          TAdoTransaction transaction(Main());
          CopySource(source, Log, [&laterIndexes](const QString &Table) { laterIndexes.Read(Table); });
          transaction.Commit();
        } catch (...) {
          // Waiting here also makes the indexes of tables that the copy never reached. The
          // exception then goes on to the outer handler, which logs it.
          finishIndexes();
          throw;
        }
        finishIndexes();
      }
    }
  } catch (const std::exception &e) {
    const QString text = ManagementSql::ExceptionMessage(e);
    LogMessage(QStringLiteral("ImportLumoraDB failed: ") + text, llError);
    Log << QStringLiteral("The database could not be converted; nothing was changed: ") + text;
  }
  // Removes the working copy on success and failure alike, along with the files that may stand
  // beside it, such as SQLite's -wal and -shm. QFile::remove only returns false for one that does
  // not exist.
  if (!tempFile.isEmpty()) {
    for (const char *suffix : {"", "-wal", "-shm", "~"})
      QFile::remove(tempFile + QLatin1String(suffix));
  }
  LogMessage(QStringLiteral("ImportLumoraDB"), llEnd);
}

// Joins this module to CopyConversionSource: progress goes through Progress, and SourceTableRead
// is passed on, through which ImportLumoraDB learns that a source table may be indexed. It opens
// no transaction; the caller holds one on Main().
void TDatabaseManagementDataModule::CopySource(TAdoConnection &Source, QStringList &Log,
                                               const std::function<void(const QString &Table)> &SourceTableRead)
{
  Q_UNUSED(Log);
  CopyConversionSource(
      *this, Main(), Source, [this](const QString &Text, int Position, int Max) { Progress(Text, Position, Max); },
      SourceTableRead);
}
