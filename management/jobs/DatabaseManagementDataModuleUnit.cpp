#include "management/jobs/DatabaseManagementDataModuleUnit.h"

#include "core/journal/LoggerUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "database/ManagementSql.h"
#include "database/management/ManagementDataModuleUnit.h"
#include "database/management/MultipleArtistsUnit.h"
#include "database/schema/DatabaseCreatorUnit.h"
#include "management/ManagementFormsUnit.h"
#include "platform/AdoConnection.h"
#include "platform/AdoDataSet.h"
#include "platform/MessageBoxService.h"
#include "platform/Paths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QUuid>

#include <exception>
#include <optional>

namespace {

using TValues = QList<std::pair<QString, QVariant>>;

bool IsEmptyValue(const QVariant &Value) { return Value.isNull() || Value.toString().isEmpty(); }

QString ErrorText(const std::exception &E) { return ManagementSql::ExceptionMessage(E); }

// Inserts a row and returns its key.
int InsertRow(TAdoConnection &C, const QString &Table, const TValues &Values)
{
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

void UpdateRow(TAdoConnection &C, const QString &Table, const QString &Key, int Id, const TValues &Values)
{
  if (Values.isEmpty())
    return;
  QStringList sets;
  QVariantList params;
  for (const auto &[column, value] : Values) {
    sets << column + QStringLiteral(" = ?");
    params << value;
  }
  params << Id;
  C.Execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?").arg(Table, sets.join(QStringLiteral(", ")), Key), params);
}

// The columns a merge writes: overwrite takes the item's value, fill only where the stored one is empty.
class TMerge
{
public:
  TMerge(const TAdoDataSet &Row, bool Overwrite) : FRow(Row), FOverwrite(Overwrite) {}
  void Text(const QString &Column, const QString &Value)
  {
    if (FOverwrite || IsEmptyValue(FRow.FieldByName(Column)))
      Set(Column, Value);
  }
  void Set(const QString &Column, const QVariant &Value) { Values.push_back({Column, Value}); }
  bool Stored(const QString &Column) const { return !IsEmptyValue(FRow.FieldByName(Column)); }
  bool StoredNull(const QString &Column) const { return FRow.FieldByName(Column).isNull(); }
  TValues Values;

private:
  const TAdoDataSet &FRow;
  bool FOverwrite;
};

QString TodayNumber(const QDateTime &Now, bool Time)
{
  return Time ? Now.toString(QStringLiteral("HHmmss")) : Now.toString(QStringLiteral("yyyyMMdd"));
}

} // namespace

TDatabaseManagementDataModule::TDatabaseManagementDataModule(TAdoConnection *Main, TManagementDataModule *Management)
    : FMain(Main), FManagement(Management)
{
  BuildSchema = [](const QString &FileName) { ::CreateNewDatabase(FileName); };
  DefaultDatabaseFile = LumoraPaths::ShippedFile(QStringLiteral("defaultdb.dat"));
  UserDataFolder = TRegLumora::GetUserDataFolder();
  TellUser = [](const QString &Text) { MessageDlg(Text, mtWarning, mbOK); };
  ShowError = [](const QString &Text) { MessageDlg(Text, mtError, mbOK); };
}

TDatabaseManagementDataModule::~TDatabaseManagementDataModule() = default;

TAdoConnection &TDatabaseManagementDataModule::Main()
{
  if (!FMain)
    throw std::runtime_error("No collection database is open.");
  return *FMain;
}

void TDatabaseManagementDataModule::Progress(const QString &Text, int Position, int Max)
{
  if (FProgress)
    FProgress(Text, Position, Max);
}

// ---- New databases

bool TDatabaseManagementDataModule::CopyShippedDatabase(const QString &Target)
{
  QFile::remove(Target);
  QFile source(DefaultDatabaseFile);
  if (source.copy(Target))
    return true;
  LogMessage(QStringLiteral("Error copying database: ") + source.errorString(), llError);
  return false;
}

bool TDatabaseManagementDataModule::CreateNewDatabase(QString &FileName)
{
  try {
    BuildSchema(FileName);
    TRegLumora &settings = ManagementForms::Settings();
    settings.SetADBWLastLibrary(QStringLiteral("My Music"));
    settings.SetADBWLastVolume(QStringLiteral("My Music Volume"));
    return true;
  } catch (const std::exception &e) {
    LogMessage(QStringLiteral("Error creating tables: ") + ErrorText(e), llError);
  }
  QFile::remove(FileName);
  LogMessage(QStringLiteral("Copying default database from: ") + DefaultDatabaseFile, llInfo);
  bool copied = CopyShippedDatabase(FileName);
  if (!copied) {
    FileName =
        QDir(UserDataFolder).filePath(QUuid::createUuid().toString(QUuid::WithBraces) + QStringLiteral(".sqlite"));
    LogMessage(QStringLiteral("Copying new database again: %1").arg(FileName), llInfo);
    QDir().mkpath(UserDataFolder);
    copied = CopyShippedDatabase(FileName);
    if (copied)
      LogMessage(QStringLiteral("Copying succeded!"), llInfo);
  }
  if (copied && TellUser)
    TellUser(
        QStringLiteral("The new music database could not be built, so a copy of the empty database that comes with "
                       "the program is used instead:\r\n%1")
            .arg(FileName));
  return copied;
}

bool TDatabaseManagementDataModule::CreateNewDatabaseFile(QString &FileName, const QString &UserDataFolder)
{
  TDatabaseManagementDataModule module;
  if (!UserDataFolder.isEmpty())
    module.UserDataFolder = UserDataFolder;
  return module.CreateNewDatabase(FileName);
}

// ---- Find or add, add or merge

int TDatabaseManagementDataModule::FindOrAddCountry(const QString &CountryName)
{
  if (CountryName.isEmpty())
    return -1;
  const QVariant id =
      Main().ExecuteScalar(QStringLiteral("SELECT Country_ID FROM tblCountries WHERE CountryName = ?"), {CountryName});
  if (id.isValid() && !id.isNull())
    return id.toInt();
  return InsertRow(Main(), QStringLiteral("tblCountries"), {{QStringLiteral("CountryName"), CountryName}});
}

int TDatabaseManagementDataModule::AddOrMergeStyle(const TMIBExportStyleItem &Item, bool Overwrite, int ParentId)
{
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
  row.Close();
  UpdateRow(Main(), QStringLiteral("tblGenreStyles"), QStringLiteral("genre_style_id"), id, merge.Values);
  return id;
}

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
  if (StyleId != -1 && (Overwrite || merge.StoredNull(QStringLiteral("genre_style_id"))))
    merge.Set(QStringLiteral("genre_style_id"), StyleId);
  row.Close();
  UpdateRow(Main(), QStringLiteral("tblGenres"), QStringLiteral("Genre_ID"), id, merge.Values);
  return id;
}

int TDatabaseManagementDataModule::AddOrMergeArtist(const TMIBExportArtistItem &Item,
                                                    const std::optional<QByteArray> &Picture, int CountryId,
                                                    bool Overwrite)
{
  if (CountryId == -1 && !Item.Country.isEmpty())
    CountryId = FindOrAddCountry(Item.Country);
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
  if (!Item.Biography.isEmpty() && (Overwrite || !m.Stored(QStringLiteral("Biography")))) {
    m.Set(QStringLiteral("Biography"), Item.Biography);
    m.Set(QStringLiteral("HasBiography"), -1);
  }
  const auto year = [&](const QString &Column, int Value) {
    if (Overwrite)
      m.Set(Column, given(Value) ? QVariant(Value) : QVariant());
    else if (m.StoredNull(Column) && given(Value))
      m.Set(Column, Value);
  };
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
  if (Overwrite)
    m.Set(QStringLiteral("IsArtist"), Item.IsArtist);
  if (Overwrite)
    m.Set(QStringLiteral("Country_ID"), CountryId == -1 ? QVariant() : QVariant(CountryId));
  else if (CountryId != -1 && m.StoredNull(QStringLiteral("Country_ID")))
    m.Set(QStringLiteral("Country_ID"), CountryId);
  m.Text(QStringLiteral("ArtistPicturePath"), Item.ArtistPicturePath);
  if (Picture && (Overwrite || m.StoredNull(QStringLiteral("ArtistPicture")))) {
    m.Set(QStringLiteral("ArtistPicture"), *Picture);
    m.Set(QStringLiteral("HasPicture"), -1);
  }
  if (Item.AvgRating != 0)
    m.Set(QStringLiteral("AvgRating"), Item.AvgRating);
  if (Item.TotalItems != 0)
    m.Set(QStringLiteral("TotalItems"), Item.TotalItems);
  row.Close();
  UpdateRow(Main(), QStringLiteral("tblArtists"), QStringLiteral("Artist_ID"), id, m.Values);
  return id;
}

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
  if (Picture && (Overwrite || m.StoredNull(QStringLiteral("LabelPicture"))))
    m.Set(QStringLiteral("LabelPicture"), *Picture);
  row.Close();
  UpdateRow(Main(), QStringLiteral("tblLabels"), QStringLiteral("Label_ID"), id, m.Values);
  return id;
}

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
  if (!FTouchedAlbums.contains(id))
    FTouchedAlbums << id;
  return id;
}

int TDatabaseManagementDataModule::AddRelation(const TMIBExportRelationItem &Item, int ArtistId, int RelatedArtistId)
{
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
  if (found.isValid())
    return -1;
  return InsertRow(Main(), QStringLiteral("tblArtistRelations"),
                   {{QStringLiteral("Artist_ID"), ArtistId},
                    {QStringLiteral("RelatedArtist_ID"), RelatedArtistId},
                    {QStringLiteral("RelationType"), Item.RelationType}});
}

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

int TDatabaseManagementDataModule::FindOrAddVolume(const TMIBExportVolumeItem &Item, int LibraryId)
{
  if (Item.VolumeName.isEmpty())
    return -1;
  if (LibraryId == -1 && !Item.LibraryName.isEmpty()) {
    TMIBExportLibraryItem library;
    library.LibraryName = Item.LibraryName;
    LibraryId = FindOrAddLibrary(library);
  }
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

int TDatabaseManagementDataModule::GetImportVolume()
{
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
  for (; !volumes.Eof(); volumes.Next()) {
    bool ok = false;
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

int TDatabaseManagementDataModule::AddDetailItem(const TMIBExportDetailItem &Item, int VolumeId)
{
  // The items of one album share the album row this import made for the first of them.
  TMIBExportAlbumItem album;
  album.AlbumName = Item.Value("album").toString();
  album.Releasetype = Item.Value("releasetype").toInt();
  album.AlbumLabel = Item.Value("publisher").toString();
  const QString key =
      album.AlbumName + QChar(0x1F) + QString::number(album.Releasetype) + QChar(0x1F) + album.AlbumLabel;
  int albumId = FItemAlbums.value(key, -1);
  if (albumId == -1) {
    albumId = AddOrMergeAlbum(album, std::nullopt, false);
    FItemAlbums.insert(key, albumId);
  }
  TValues v = {{QStringLiteral("Album_ID"), albumId}, {QStringLiteral("Volume_ID"), VolumeId}};
  for (const TMIBDetailColumn &column : MIBDetailColumns())
    v.push_back({QString::fromLatin1(column.Name), Item.Value(column.Name)});
  const int detailId = InsertRow(Main(), QStringLiteral("tblDetail"), v);
  TMultipleArtists artists;
  const QString sortOrder =
      Item.Value("TotalArtists").toInt() < 2 ? Item.Value("artistsortorder").toString() : QString();
  for (qsizetype i = 0; i < Item.ArtistNames.size(); ++i)
    artists.AddArtist(Item.ArtistFunctions.value(i), Item.ArtistNames.at(i), sortOrder);
  if (artists.GetCount() > 0) {
    if (!FManagement)
      throw std::runtime_error("The artists of an item cannot be written without the management module.");
    FManagement->WriteTrackArtists(detailId, artists, &Main(), false);
  }
  return detailId;
}
