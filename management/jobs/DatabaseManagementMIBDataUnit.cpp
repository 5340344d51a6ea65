/*
 * Writes a collection's artists, publishers, albums, genre styles, genres, artist relations and
 * items to an XML file with picture files in folders beside it, and merges such a file back into a
 * collection. The export runs a query for each kind, turns the rows into records of TMIBExportData
 * and has that object write the XML at the very end. The import goes through the XML entry by
 * entry, fills the same record types and hands them to the AddOrMerge and Add methods. Both
 * directions share element names, MIBDetailColumns and the picture paths, so they must be changed
 * together.
 */
#include "management/jobs/DatabaseManagementDataModuleUnit.h"

#include "core/journal/LoggerUnit.h"
#include "database/ManagementSql.h"
#include "database/management/ManagementDataModuleUnit.h"
#include "platform/AdoConnection.h"
#include "platform/AdoDataSet.h"
#include "platform/xml/XmlDocument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <exception>
#include <optional>
#include <stdexcept>

using LumoraXml::TXmlDocument;
using LumoraXml::TXmlElement;

namespace {

// A file that cannot be opened gives an empty array, just as an empty file does; the import checks
// that the file exists before it calls this.
QByteArray ReadPicture(const QString &File)
{
  QFile f(File);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Id 42 in "Album pictures" becomes "Album pictures/42.jpg" under Folder, the path the import
// builds again from the entry's id. The ending is .jpg whatever format the bytes have.
void SavePicture(const QString &Folder, const QString &Sub, int Id, const QByteArray &Bytes)
{
  const QString dir = QDir(Folder).filePath(Sub);
  // The result is not looked at, because a folder that could not be made lets the open below fail,
  // and that throws.
  QDir().mkpath(dir);
  QFile f(QDir(dir).filePath(QString::number(Id) + QStringLiteral(".jpg")));
  // Truncate drops the tail of a longer picture that an earlier export left under the same id. A
  // short write counts as a failure just like a failed open.
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(Bytes) != Bytes.size())
    throw std::runtime_error(
        QStringLiteral("The picture \"%1\" could not be written: %2").arg(f.fileName(), f.errorString()).toStdString());
}

} // namespace

// ---- Information data: export

void TDatabaseManagementDataModule::ExportMIBData(const QString &FileName)
{
  // Gathers the records in memory until SaveToFile at the end. An exception from a query or a
  // picture leaves the method before that call, but pictures saved up to then stay on disk.
  TMIBExportData data(FileName);
  const QString folder = QFileInfo(FileName).absolutePath();
  TAdoDataSet q(Main());
  // These helpers read the current row of whichever query q has open, so all blocks below can
  // share them; a column they ask for must be in that query's SELECT.
  const auto text = [&q](const char *Column) { return q.AsString(QString::fromLatin1(Column)); };
  const auto number = [&q](const char *Column) { return q.AsInteger(QString::fromLatin1(Column)); };
  // Saves the current row's picture and returns the answer that goes into HasPicture. Only a null
  // value counts as no picture.
  const auto picture = [&](const char *Column, const char *Sub, int Id) {
    const QVariant bytes = q.FieldByName(QString::fromLatin1(Column));
    if (bytes.isNull())
      return false;
    SavePicture(folder, QString::fromLatin1(Sub), Id, bytes.toByteArray());
    return true;
  };

  // The LEFT JOIN keeps artists that have no country. The country goes out by its name, not by its
  // Country_ID.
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

  // One column list serves both album queries, so the album lambda can read a row of either; each
  // column it reads must stand here.
  const QString albumColumns = QStringLiteral(
      "tblAlbums.Album_ID, tblAlbums.AlbumName, tblAlbums.AlbumSortorder, tblAlbums.AlbumSubtitle, "
      "tblAlbums.AlbumArtist, "
      "tblAlbums.ThumbSize, tblAlbums.AlbumLabel, tblAlbums.Releasetype, tblAlbums.ReleaseYear, "
      "tblAlbums.PartOfSeries, "
      "tblAlbums.Hidden, tblAlbums.CDID, tblAlbums.Downloaded, tblAlbums.ArtistSortOrder, tblAlbums.AlbumPicturePath, "
      "tblAlbums.AlbumPicture");
  // Adds the current row of q as an album, so q must stand on a row of a query built from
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
  // Takes these albums even when they have no items; albums of the exported items are added at the
  // end.
  q.Open(QStringLiteral("SELECT %1 FROM tblAlbums WHERE tblAlbums.Downloaded = 1 ORDER BY tblAlbums.Album_ID")
             .arg(albumColumns));
  for (; !q.Eof(); q.Next())
    album();
  q.Close();

  // The table is joined with itself to find the parent's name, and the alias parent_name keeps
  // that apart from the style's own genre_style_name. A style without a parent still gets its row.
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

  // The inner joins leave out a relation unless both of its artists exist. The aliases are needed
  // because both names come from a column called ArtistName.
  q.Open(QStringLiteral(
      "SELECT r.ArtistRelation_ID, a.ArtistName AS artist_name, b.ArtistName AS related_name, r.RelationType "
      "FROM tblArtistRelations r INNER JOIN tblArtists a ON a.Artist_ID = r.Artist_ID "
      "INNER JOIN tblArtists b ON b.Artist_ID = r.RelatedArtist_ID ORDER BY r.ArtistRelation_ID"));
  for (; !q.Eof(); q.Next())
    data.AddRelation({number("ArtistRelation_ID"), text("artist_name"), text("related_name"), number("RelationType")});
  q.Close();

  // The prefix keeps a column name that tblAlbums also has from being ambiguous in the join below.
  QStringList detailColumns;
  for (const TMIBDetailColumn &column : MIBDetailColumns())
    detailColumns << QStringLiteral("tblDetail.") + QString::fromLatin1(column.Name);
  // The inner join leaves out items without an album row. Album_ID is asked for separately, to
  // collect the albums that must follow the items.
  q.Open(QStringLiteral(
             "SELECT tblDetail.Detail_ID, %1, tblAlbums.Album_ID FROM tblAlbums INNER JOIN tblDetail ON "
             "tblAlbums.Album_ID = "
             "tblDetail.Album_ID WHERE tblDetail.ItemType = 3 OR tblDetail.ItemType = 10 ORDER BY tblDetail.Detail_ID")
             .arg(detailColumns.join(QStringLiteral(", "))));
  // The albums of the items follow them, each once, whether or not they were written above.
  QList<int> albums;
  // A second dataset is needed because q is still walking through the items while the artists of
  // each one are read.
  TAdoDataSet artists(Main());
  for (; !q.Eof(); q.Next()) {
    TMIBExportDetailItem d;
    d.DetailId = number("Detail_ID");
    // The values are kept as the database gives them. DetailsXml converts them by the column's
    // kind, so a null is written as 0 or as an empty text.
    for (const TMIBDetailColumn &column : MIBDetailColumns())
      d.Values.insert(QString::fromLatin1(column.Name), q.FieldByName(QString::fromLatin1(column.Name)));
    // The three lists grow together in OrderNumber order, so index i stands for the same artist in
    // each of them.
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
    // An album with twelve of these items enters the list once, at the first of them.
    if (!albums.contains(number("Album_ID")))
      albums << number("Album_ID");
  }
  q.Close();
  // q can be reused now that the item query is closed. An album already written by the Downloaded
  // query gets a second entry here under the same id, and its picture file is written over.
  for (int id : std::as_const(albums)) {
    q.Open(QStringLiteral("SELECT %1 FROM tblAlbums WHERE tblAlbums.Album_ID = ?").arg(albumColumns), {id});
    if (!q.Eof())
      album();
    q.Close();
  }
  data.SaveToFile();
}

// ---- Information data: import

namespace {

// Takes true and false in upper or lower case, or a whole number where anything but 0 is true:
// "-1", which the export writes, is true. Other text, the empty one included, throws, and in the
// import that sends the entry to the log.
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

// Blanks around the number are allowed: " 12 " gives 12. An empty text, "12a" or a number too big
// for an int such as "3000000000" gives Default.
int ReadInt(const QString &Text, int Default)
{
  bool ok = false;
  const int n = Text.trimmed().toInt(&ok);
  return ok ? n : Default;
}

// An entry's children by name.
QHash<QString, TXmlElement> Children(const TXmlElement &Entry)
{
  // The first child of a name wins and later ones are left out. Only direct children are taken, so
  // the artists of an item are reached through its "artists" element.
  QHash<QString, TXmlElement> out;
  for (const TXmlElement &child : Entry.ChildElements())
    if (!out.contains(child.Name()))
      out.insert(child.Name(), child);
  return out;
}

} // namespace

// Returns how many entries were merged without an exception, or 0 when the file cannot be read or
// is of another kind. Log is added to and not cleared here, so a caller that takes an empty Log
// for success must pass in an empty one.
int TDatabaseManagementDataModule::ImportMIBData(const QString &FileName, const TMIBImportOptions &Options,
                                                 bool Overwrite, QStringList &Log)
{
  // Members keep their content between calls, so what an earlier import left has to go; otherwise
  // its albums would have their summaries updated again at the end.
  FTouchedAlbums.clear();
  FItemAlbums.clear();
  TXmlDocument doc;
  QString error;
  if (!doc.LoadFromFile(FileName, &error) || doc.IsEmpty()) {
    Log << QStringLiteral("The file \"%1\" could not be read: %2").arg(FileName, error);
    return 0;
  }
  // BuildXml puts this id on the root. It alone marks the file as the right kind; the root's
  // element name is not tested.
  if (doc.Root().Attribute(QStringLiteral("id")) != QLatin1String("#mibdata")) {
    Log << QStringLiteral("The file \"%1\" holds no Music Information Browser data.").arg(FileName);
    return 0;
  }
  const QString folder = QFileInfo(FileName).absolutePath();
  // -1 means not asked for yet. GetImportVolume is first called at a detail entry, so an import
  // without items does not call it.
  int importVolume = -1;
  int merged = 0;
  QString lastKind;
  // Section names play no part, as an entry is recognised by its own element name. Entries are
  // handled in file order, and the export writes the details last.
  for (const TXmlElement &section : doc.Root().ChildElements()) {
    for (const TXmlElement &entry : section.ChildElements()) {
      const QString kind = entry.Name();
      struct TKind
      {
        const char *Name;
        bool Chosen;
        const char *Progress;
      };
      // A new kind needs a row here and a branch of its own below. Without the branch it would end
      // in the last else and be read as a detail.
      const TKind kinds[] = {{"artist", Options.Artists, "Importing artists"},
                             {"publisher", Options.Publishers, "Importing publishers"},
                             {"album", Options.Albums, "Importing albums"},
                             {"style", Options.Styles, "Importing genre styles"},
                             {"genre", Options.Genres, "Importing genres"},
                             {"relation", Options.Relations, "Importing artist relations"},
                             {"detail", Options.UserItems, "Importing items"}};
      // Stays null both for an unknown kind and for one the options leave out; such entries are
      // passed over without a log line and are not counted.
      const TKind *handled = nullptr;
      for (const TKind &k : kinds)
        if (kind == QLatin1String(k.Name) && k.Chosen)
          handled = &k;
      if (!handled)
        continue;
      // Reported once for a run of entries of the same kind, not for each entry.
      if (kind != lastKind) {
        lastKind = kind;
        Progress(QString::fromLatin1(handled->Progress), 1, 1);
      }
      // The file's id finds the picture and names the entry in the log. The records built below do
      // not carry it on to the merge.
      const int id = ReadInt(entry.Attribute(QStringLiteral("id")), -1);
      const auto c = Children(entry);
      const auto t = [&c](const char *Name) { return c.value(QString::fromLatin1(Name)).Text(); };
      // An absent element gives 0, while one that is there without a readable number gives
      // Default. For Formed that means 0 when it is missing and -1 when it is empty.
      const auto n = [&c](const char *Name, int Default) {
        const TXmlElement e = c.value(QString::fromLatin1(Name));
        return e.IsNull() ? 0 : ReadInt(e.Text(), Default);
      };
      // std::nullopt means that the file brings no picture: HasPicture is absent or false, or
      // there is no file at the path. ReadBool may throw here, so the lambda has to be called
      // inside the try below.
      const auto picture = [&](const char *Sub) -> std::optional<QByteArray> {
        const TXmlElement has = c.value(QStringLiteral("HasPicture"));
        if (has.IsNull() || !ReadBool(has.Text()))
          return std::nullopt;
        const QString file = QDir(folder).filePath(QStringLiteral("%1/%2.jpg").arg(QLatin1String(Sub)).arg(id));
        if (!QFileInfo::exists(file))
          return std::nullopt;
        return ReadPicture(file);
      };
      // Each entry has its own try, so one that fails is logged and the loop goes on with the
      // next.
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
          // The 0 stands where the record has its id.
          AddOrMergeStyle({0, t("StyleName"), t("StyleDefinition"), t("StyleParent")}, Overwrite, -1);
        } else if (kind == QLatin1String("genre")) {
          AddOrMergeGenre({0, t("GenreName"), t("GenreDefinition"), t("GenreStyle")}, Overwrite, -1);
        } else if (kind == QLatin1String("relation")) {
          AddRelation({0, t("ArtistName"), t("RelatedArtistName"), n("RelationType", 1)}, -1, -1);
        } else {
          TMIBExportDetailItem d;
          // A value is inserted for each column, even when the entry lacks the element.
          for (const TMIBDetailColumn &column : MIBDetailColumns()) {
            const TXmlElement e = c.value(QString::fromLatin1(column.Name));
            QVariant value;
            // Int follows the rule of the lambda n above: absent gives 0, unreadable gives
            // column.Default, which is -1 for columns declared with IntOrNone. Text and Float do
            // not use Default.
            switch (column.Kind) {
            case TMIBValueKind::Int: value = e.IsNull() ? 0 : ReadInt(e.Text(), column.Default); break;
            case TMIBValueKind::Text: value = e.Text(); break;
            case TMIBValueKind::Float: value = TMIBExportData::ReadFloat(e.Text()); break;
            }
            d.Values.insert(QString::fromLatin1(column.Name), value);
          }
          const TXmlElement list = c.value(QStringLiteral("artists"));
          // The count is tested before the first child is asked for. Names and functions are read,
          // but not the artist ids that the export wrote.
          if (!list.IsNull() && list.ChildElementCount() > 0 && list.ChildElement(0).Name() == QLatin1String("artist"))
            for (const TXmlElement &artist : list.ChildElements()) {
              d.ArtistNames << artist.Attribute(QStringLiteral("name"));
              d.ArtistFunctions << artist.Attribute(QStringLiteral("function"));
            }
          if (importVolume == -1)
            importVolume = GetImportVolume();
          AddDetailItem(d, importVolume);
        }
        // Reached only when nothing above threw, so entries that failed are not counted.
        ++merged;
      } catch (const std::exception &e) {
        // The file name and the message go in with a single arg call, so a "%4" within the file
        // name is not taken for the message's placeholder.
        const QString line =
            QStringLiteral("%1 %2 of \"%3\": %4").arg(kind).arg(id).arg(FileName, ManagementSql::ExceptionMessage(e));
        LogMessage(QStringLiteral("Import Error: ") + line, llError);
        Log << line;
      }
    }
  }
  // Runs after all entries, so the summaries see the finished merge. Without FManagement nothing
  // is updated, and a failure adds a log line but leaves the returned count as it is.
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
