/*
 * Parses the XML answers of plug-ins and stores what the user's detail settings allow. Each Apply
 * method first fills the result for the caller and then, if the id is not -1, writes to the
 * library through the data modules. The overwrite setting decides whether an answer replaces
 * stored artist details, aliases and reviews or only fills gaps. Picture paths come from the
 * plug-in, so they are used only when the file lies in the configured picture folder. An artist
 * answer fans out into details, aliases, relations and discography.
 */
#include "plugins/host/PluginResultsUnit.h"

#include "browser/album/AlbumViewDataModuleUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "database/SQLHelperManagerUnit.h"
#include "database/collection/DataModuleLumora.h"
#include "database/management/ManagementDataModuleUnit.h"
#include "plugins/host/PluginLibraryDataUnit.h"
#include "platform/AdoDataSet.h"
#include "platform/Paths.h"
#include "plugins/PluginXMLParserUnit.h"

#include <QFileInfo>

#include <typeinfo>

namespace {

// Dereferences L2Global without a test, so the global object must exist. TPluginController checks
// that before it calls the writer.
TRegLumora &ProgramSettings() { return L2Global()->Settings(); }

QString WithScheme(const QString &Url)
{
  return Url.isEmpty() || Url.contains(QLatin1String("://")) ? Url : QStringLiteral("http://") + Url;
}

// The answer's relation types and the reverse each one writes (-1: none).
constexpr int kReverse[8] = {-1, 1, 3, 2, 4, -1, 7, 6};

} // namespace

// All four objects are held by reference and must outlive the writer.
TPluginResultWriter::TPluginResultWriter(TLumoraDataModule &Lumora, TManagementDataModule &Management,
                                         TAlbumViewDataModule &AlbumView, TPluginLibraryData &MIB)
    : FLumora(Lumora), FManagement(Management), FAlbumView(AlbumView), FMIB(MIB)
{}

bool TPluginResultWriter::IsInsideFolder(const QString &File, const QString &Folder)
{
  const QFileInfo file(File);
  // Canonical paths resolve ".." and symbolic links, so a link inside the folder that points
  // elsewhere does not pass. A folder that does not exist gives an empty path and is refused.
  const QString folder = QFileInfo(Folder).canonicalFilePath();
  if (File.isEmpty() || folder.isEmpty() || !file.isFile())
    return false;
  // The closing slash makes the prefix end at a folder name: with "/data/pics", the file
  // "/data/pics2/a.jpg" does not match.
  return file.canonicalFilePath().startsWith(LumoraPaths::WithSlash(folder));
}

void TPluginResultWriter::ApplyAlbumResult(const QString &Text, int AlbumID, TAlbumInformationResult &Result)
{
  const bool overwrite = ProgramSettings().GetPluginsOverwriteMode();
  const TAlbumDetails details = TPluginTypesHelper::GetAlbumDetails();
  TPluginXMLParser parser(Text);
  parser.Parse();
  // Only the first album of the answer is used; if there is none, Result keeps the values it came
  // with.
  if (const TAlbumItem *album = parser.Album(0)) {
    Result.PictureFile = album->PictureFile;
    Result.Review = album->Review;
  }
  LogMessageFmt(QStringLiteral("HandleAlbum: %d, Filename: %s"), {AlbumID, Result.PictureFile}, llInfo);
  // With -1 there is no album to write to, but the caller still gets the picture path and review.
  if (AlbumID == -1)
    return;
  const QString folder = ProgramSettings().GetDownloadedPicturesPaths();
  if (details.Picture && IsInsideFolder(Result.PictureFile, folder)) {
    if (ProgramSettings().GetAVCopyToFolders()) {
      QString album, artist;
      FLumora.GetAlbumNameAndArtist(AlbumID, album, artist);
      const QString albumFolder = FLumora.GetAlbumFolder(AlbumID);
      QString moved;
      // The path in moved replaces the download path, so both the database and the caller refer to
      // the picture's new place.
      L2Global()->MoveAlbumPictureToStoreEx(Result.PictureFile, artist, moved, albumFolder, album);
      Result.PictureFile = moved;
      LogMessageFmt(QStringLiteral("UpdateAlbumPic: %s"), {moved}, llInfo);
    }
    FAlbumView.SetAlbumPictureFromFile(FManagement.Connection(), Result.PictureFile, AlbumID, overwrite);
  } else if (!Result.PictureFile.isEmpty()) {
    LogMessage(
        QStringLiteral("Downloaded picture ignored, it is not in the download folder: %1").arg(Result.PictureFile),
        llWarning);
  }
  // A review is worth keeping whether or not a picture came with it.
  if (details.Review && !Result.Review.isEmpty())
    FMIB.SetAlbumReview(AlbumID, Result.Review, overwrite);
}

void TPluginResultWriter::ApplyArtistResult(const QString &Text, const QString &ArtistName,
                                            TArtistInformationResult &Result)
{
  // Looks the artist up before parsing and may add a row, even if the answer turns out to be
  // empty. If the id is -1, the picture and biography are still returned.
  const int artistID = FManagement.GetOrAddArtistId(ArtistName);
  const bool overwrite = ProgramSettings().GetPluginsOverwriteMode();
  const TArtistDetails details = TPluginTypesHelper::GetArtistDetails();
  TPluginXMLParser parser(Text);
  parser.Parse();
  Result.PictureFile = parser.Artist().PictureFile;
  Result.Biography = parser.Artist().Biography;
  if (artistID == -1)
    return;
  if (details.Picture && IsInsideFolder(Result.PictureFile, ProgramSettings().GetArtistBrowserPicPath()))
    FManagement.SetArtistPicture(ArtistName, Result.PictureFile);
  // Aliases have no switch of their own: the information setting covers them together with the
  // details.
  if (details.Information) {
    WriteArtistInformation(parser, artistID, overwrite);
    WriteAliases(parser, artistID, overwrite, Result.Aliases);
  }
  if (details.Relations)
    WriteRelations(parser, artistID);
  if (details.Discography)
    WriteDiscography(parser, ArtistName);
}

void TPluginResultWriter::WriteArtistInformation(const TPluginXMLParser &Parser, int ArtistID, bool Overwrite)
{
  const TArtistItem &answer = Parser.Artist();
  // WriteArtistInfo sets all columns, so the stored details are read first and the answer is
  // merged into them.
  TPluginArtistInfo info = TPluginLibraryData::ReadArtistInfo(FManagement.Connection(), ArtistID);
  // Only the first address is used; value(0) gives an empty string when the list is empty.
  const QString url = answer.Urls.value(0);
  QString biography = answer.Biography;
  // Line ends become HTML breaks in the stored copy only; Result.Biography keeps the text as
  // parsed.
  biography.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
  // When overwriting, the answer wins only where it has a value, so a missing field does not erase
  // a stored one. With 1975 stored and 1980 answered, Formed becomes 1980 here but stays 1975 in
  // the other branch.
  if (Overwrite) {
    if (!answer.HomeCountry.isEmpty())
      info.CountryName = answer.HomeCountry;
    if (!answer.BornName.isEmpty())
      info.BornName = answer.BornName;
    if (!url.isEmpty())
      info.URL = WithScheme(url);
    if (answer.FormedYear > 0)
      info.Formed = answer.FormedYear;
    if (answer.DisbandedYear > 0)
      info.Disbanded = answer.DisbandedYear;
    if (!biography.isEmpty())
      info.Biography = biography;
  } else {
    if (info.CountryName.isEmpty())
      info.CountryName = answer.HomeCountry;
    if (info.BornName.isEmpty())
      info.BornName = answer.BornName;
    if (info.URL.isEmpty() && !url.isEmpty())
      info.URL = url;
    // This also applies to the address already stored, so one without a scheme is completed even
    // if the answer has none.
    info.URL = WithScheme(info.URL);
    if (info.Formed <= 0)
      info.Formed = answer.FormedYear;
    if (info.Disbanded <= 0)
      info.Disbanded = answer.DisbandedYear;
    // A stored biography of just this markup holds no visible text and counts as empty.
    if (info.Biography.isEmpty() || info.Biography == QLatin1String("&nbsp;</P>"))
      info.Biography = biography;
  }
  FMIB.WriteArtistInfo(ArtistID, info);
}

void TPluginResultWriter::WriteAliases(const TPluginXMLParser &Parser, int ArtistID, bool Overwrite, QString &AliasText)
{
  const QStringList &aliases = Parser.Artist().Aliases;
  // An answer without aliases changes nothing, even when overwriting: the stored ones stay and
  // AliasText is not touched.
  if (aliases.isEmpty())
    return;
  QStringList list;
  if (Overwrite) {
    list = aliases;
  } else {
    // Existing names come first and new ones follow: if the query yields A and B and the answer
    // has B and C, the list is A, B, C, whereas overwriting gives B, C. The query has to run
    // before the delete below, or the old names would be lost.
    QString sql;
    TSQLHelperManager::GetRelatedArtistsSQL(FManagement.DatabaseType(), ArtistID, sql);
    TAdoDataSet data(FManagement.Connection());
    data.Open(sql);
    for (; !data.Eof(); data.Next())
      if (const QString name = data.Field(0).toString(); !name.isEmpty() && !list.contains(name))
        list << name;
    for (const QString &alias : aliases)
      if (!list.contains(alias))
        list << alias;
  }
  // The alias rows are removed and rebuilt from the list. Relations of other types are not
  // affected.
  FMIB.DeleteArtistRelations(ArtistID, 99, 99);
  for (const QString &name : std::as_const(list))
    FMIB.AddAlias(ArtistID, name);
  // The text is read back from the database, so it shows what was really stored: "A\r\nB\r\n"
  // becomes "A,B," and then "A,B".
  AliasText = TVXAClassHelper::RemoveTrailingComma(
      FMIB.GetAliases(ArtistID).replace(QStringLiteral("\r\n"), QStringLiteral(",")));
}

void TPluginResultWriter::WriteRelations(const TPluginXMLParser &Parser, int ArtistID)
{
  QStringList names[8];
  for (int i = 0; i < Parser.RelationCount(); ++i) {
    const TRelationItem *relation = Parser.Relation(i);
    const int type = relation->RelationType;
    // The range check protects the array index and drops types outside 1 to 7, so an answer cannot
    // add aliases (99) this way. Repeated names within a type are kept once.
    if (type >= 1 && type <= 7 && !names[type].contains(relation->Name))
      names[type] << relation->Name;
  }
  // Relations are only added, none are deleted. kReverse supplies the other direction: 2 and 3
  // mirror each other, as do 6 and 7; 1 and 4 are their own reverse, and 5 writes none.
  for (int type = 1; type <= 7; ++type)
    for (const QString &name : std::as_const(names[type]))
      FMIB.AddArtistRelation(ArtistID, name, kReverse[type], type);
}

void TPluginResultWriter::WriteDiscography(const TPluginXMLParser &Parser, const QString &ArtistName)
{
  QList<TPluginDiscographyEntry> entries = FMIB.LoadDiscography(ArtistName);
  for (int i = 0; i < Parser.AlbumCount(); ++i) {
    const TAlbumItem &album = *Parser.Album(i);
    // The value is clamped before the cast to quint8, which would otherwise wrap: 256 would become
    // 0, but is stored as 255, and -1 becomes 0.
    const quint8 type = quint8(qBound(0, album.ReleaseType, 255));
    const int found = TPluginLibraryData::FindDiscographyEntry(entries, album.Name, album.Label, type);
    if (found < 0) {
      TPluginDiscographyEntry entry;
      entry.ReleaseYear = album.ReleaseYear == -1 ? 0 : album.ReleaseYear;
      entry.AlbumName = album.Name;
      entry.Label = album.Label;
      entry.ReleaseType = type;
      // The new entry joins the list being searched, so a second copy of the album in the same
      // answer finds it. Its AlbumID of 0 marks it for insertion below.
      entries << entry;
    } else if (entries[found].ReleaseYear == 0 && album.ReleaseYear != -1) {
      // A year is filled in only where it was 0; a known year is kept regardless of the overwrite
      // setting.
      entries[found].ReleaseYear = album.ReleaseYear;
    }
  }
  for (const TPluginDiscographyEntry &entry : std::as_const(entries)) {
    // Each entry has its own try block, so an album that fails is journalled and the remaining
    // ones are still written.
    try {
      if (entry.AlbumID != 0)
        FMIB.UpdateDiscographyAlbum(entry);
      else
        FMIB.AddDiscographyAlbum(ArtistName, entry);
    } catch (const std::exception &error) {
      LogMessageFmt(QStringLiteral("%s - AlbumID: %d, AlbumName: %s"),
                    {QStringLiteral("Message: %1. Class: %2")
                         .arg(QString::fromUtf8(error.what()), QString::fromLatin1(typeid(error).name())),
                     entry.AlbumID, entry.AlbumName},
                    llError);
    }
  }
}

void TPluginResultWriter::ApplyLyricsResult(const QString &Text, int DetailID, QString &Lyrics)
{
  TPluginXMLParser parser(Text);
  parser.Parse();
  // Only the first track of the first album is read; if either is missing, Lyrics is set to an
  // empty string.
  const TAlbumItem *album = parser.Album(0);
  const TTrackItem *track = album ? album->Track(0) : nullptr;
  Lyrics = track ? track->Lyrics : QString();
  // Empty lyrics are not written, so an answer without them does not erase stored text. A DetailID
  // of -1 returns the lyrics without storing them.
  if (DetailID != -1 && !Lyrics.isEmpty())
    FLumora.UpdateLyrics(DetailID, Lyrics);
}
