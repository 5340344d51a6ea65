/*
 * Carries a source database into a collection as a fixed sequence of table copies that share a set
 * of old-to-new key maps. The steps read their rows through Field, from FTable or from the reader
 * in FAhead, and either hand them to the module's merge routines or insert them, with CopyRow
 * building the statement. New keys that later steps need go into a map, and those steps translate
 * their references through it, so a step moved ahead of one whose map it uses would lose its
 * references or fail. The tables of the items also pass through IndexesAfterRows, which may drop
 * and rebuild the target's indexes around the rows.
 */
#include "management/jobs/ConversionCopyUnit.h"

#include "core/journal/LoggerUnit.h"
#include "management/jobs/ConversionRowsAheadUnit.h"
#include "management/jobs/DatabaseManagementDataModuleUnit.h"
#include "platform/AdoConnection.h"
#include "platform/AdoDataSet.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>
#include <QVariant>

#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

namespace {

using TValues = QList<std::pair<QString, QVariant>>;

// Old keys of one source table and the keys they have in the target. The three lookups differ in
// what an unknown key means: OrNull stores an empty reference, OrMinus gives the -1 that the
// module's routines are handed for none, and Required refuses the row.
class TIdMap
{
public:
  // Adding the same old key again replaces the earlier entry.
  void Add(const QVariant &Old, qint64 New) { FMap.insert(Old.toLongLong(), New); }
  // Null is tested first, because a null QVariant converts to 0 and would otherwise be looked up
  // as key 0.
  bool Has(const QVariant &Old) const { return !Old.isNull() && FMap.contains(Old.toLongLong()); }
  // NULL when the old id is null or unknown.
  QVariant OrNull(const QVariant &Old) const { return Has(Old) ? QVariant(FMap.value(Old.toLongLong())) : QVariant(); }
  int OrMinus(const QVariant &Old) const { return Has(Old) ? static_cast<int>(FMap.value(Old.toLongLong())) : -1; }
  // What only names the kind of row in the message: an unknown key 7 with "Volume" raises "Volume
  // 7 is not in the source".
  qint64 Required(const QVariant &Old, const char *What) const
  {
    if (!Has(Old))
      throw std::runtime_error(
          QStringLiteral("%1 %2 is not in the source").arg(QLatin1String(What), Old.toString()).toStdString());
    return FMap.value(Old.toLongLong());
  }

private:
  QHash<qint64, qint64> FMap;
};

// Reports before a row when the counter AND the mask is 0.
class TCounter
{
public:
  TCounter(std::function<void(const QString &, int, int)> Report, QString Format, int Mask, int Count)
      : FReport(std::move(Report)), FFormat(std::move(Format)), FMask(Mask), FCount(Count)
  {}
  void Step()
  {
    // With a mask of 63 the counter passes at 0, 64, 128 and so on, so rows 1, 65 and 129 are
    // reported and the rows between cost no callback.
    if ((FCounter & FMask) == 0)
      FReport(FFormat.arg(FCounter + 1).arg(FCount), FCounter + 1, FCount);
    ++FCounter;
  }

private:
  std::function<void(const QString &, int, int)> FReport;
  QString FFormat;
  int FMask, FCount, FCounter = 0;
};

// Holds the state of one copy: the key maps, the open source table and the readers started ahead.
// The module and both connections are held by reference and must outlive it.
class TConversionCopy
{
public:
  TConversionCopy(TDatabaseManagementDataModule &Module, TAdoConnection &Target, TAdoConnection &Source,
                  std::function<void(const QString &, int, int)> Report,
                  std::function<void(const QString &Table)> SourceTableRead)
      : FModule(Module), FTarget(Target), FSource(Source), FReport(std::move(Report)),
        FSourceTableRead(std::move(SourceTableRead)), FTable(Source)
  {}

  // The order follows the references: styles before genres, playlist folders before playlists,
  // countries before labels and artists, libraries before volumes, volumes and albums before
  // items, and items before everything that hangs on them.
  void Run()
  {
    CopyCountries();
    CopyStyles();
    CopyGenres();
    CopyFolders("tblPlaylistFolders", "Importing playlistfolders", FPlaylistFolders);
    CopyPlaylists();
    CopyLibraries();
    CopyLabels();
    CopyArtists();
    CopyAlbums();
    CopyArtistRelations();
    CopyVolumes();
    CopyItems();
    CopyItemLinks();
    CopyCategories();
    CopyAlbumReviews();
    CopyFolders("tblWebradioFolders", "Importing webradio folders", FWebFolders);
    CopyWebradio();
  }

private:
  // How the rows of the open table are copied: the statement, and which source field fills each
  // column after the ones given apart. Worked out once per table opened, not once per row.
  struct TCopyPlan
  {
    // Fields holds indexes into the source query, in the order of the statement's columns that
    // follow the mapped ones.
    QString Table, Sql;
    QList<int> Fields;
  };

  void Progress(const QString &Text, int Position, int Max) { FReport(Text, Position, Max); }
  int Count(const char *Table)
  {
    // The name is put into the text because SQL cannot bind a table name; the callers pass fixed
    // names.
    return FSource.ExecuteScalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(Table))).toInt();
  }
  void Open(const char *Table, const QString &Sql)
  {
    if (FModule.BeforeCopyStep)
      FModule.BeforeCopyStep(QString::fromLatin1(Table));
    // The plan's field indexes belong to the query that was open before, so they must not survive
    // a new one, even for the same table.
    FPlan.reset();
    FTable.Open(Sql);
  }
  // The large tables of the items are read ahead on connections of their own (see
  // TConversionRowsAhead); while one of them is copied, its reader stands in for FTable.
  void ReadAhead(const char *Table, const QString &Sql)
  {
    // A reader already started for this table is kept and Sql is then ignored, so whoever starts a
    // table early has to use the same statement as the later OpenAhead.
    auto &reader = FReaders[QString::fromLatin1(Table)];
    if (!reader)
      reader = std::make_unique<TConversionRowsAhead>(FSource.Info(), Sql);
  }
  // Opens the reader started for Table (starting it now if it was not).
  void OpenAhead(const char *Table, const QString &Sql)
  {
    if (FModule.BeforeCopyStep)
      FModule.BeforeCopyStep(QString::fromLatin1(Table));
    FPlan.reset();
    ReadAhead(Table, Sql);
    // From here on Field and CopyRow read from this reader instead of FTable, until CloseAhead.
    // The map keeps ownership.
    FAhead = FReaders[QString::fromLatin1(Table)].get();
  }
  // Ends what OpenAhead began. The pointer is cleared before the reader is destroyed, so Field
  // cannot reach a dead reader, and the callback runs only once that reader is gone.
  void CloseAhead(const char *Table)
  {
    FAhead = nullptr;
    FReaders.erase(QString::fromLatin1(Table));
    if (FSourceTableRead)
      FSourceTableRead(QString::fromLatin1(Table));
  }
  // Reads a column of the current row from whichever source is active, so the copy steps need not
  // know whether their table is read ahead.
  QVariant Field(const char *Column)
  {
    return FAhead != nullptr ? FAhead->FieldByName(QString::fromLatin1(Column))
                             : FTable.FieldByName(QString::fromLatin1(Column));
  }
  // The source's columns that the target table has, but the key and the columns given apart.
  int CopyRow(const char *Table, const char *Key, TValues Mapped)
  {
    const QString table = QString::fromLatin1(Table);
    if (!FPlan || FPlan->Table != table) {
      TCopyPlan p;
      p.Table = table;
      // The old key is left out of the insert, so that the target assigns its own. With an empty
      // Key nothing is held back here.
      QSet<QString> skip = {QString::fromLatin1(Key).toLower()};
      QStringList columns, marks;
      for (const auto &m : Mapped) {
        skip.insert(m.first.toLower());
        columns << m.first;
        marks << QStringLiteral("?");
      }
      // Driven by the target's columns: a source column the target lacks is dropped, and a target
      // column the source lacks is not named, so it gets its default.
      for (const QString &column : FTarget.GetColumnNames(table)) {
        const int field = FAhead != nullptr ? FAhead->FieldIndex(column) : FTable.FieldIndex(column);
        if (skip.contains(column.toLower()) || field < 0)
          continue;
        p.Fields << field;
        columns << column;
        marks << QStringLiteral("?");
      }
      p.Sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
      // Stored only when complete, so an exception while it is built leaves no half-made plan
      // behind.
      FPlan = std::move(p);
    }
    // Mapped values first, then the plain fields, the order in which the columns were listed. For
    // tblDetail the first three marks are the volume, the album and the parent item.
    QVariantList params;
    params.reserve(Mapped.size() + FPlan->Fields.size());
    for (const auto &m : Mapped)
      params << m.second;
    for (int field : std::as_const(FPlan->Fields))
      params << (FAhead != nullptr ? FAhead->Field(field) : FTable.Field(field));
    // Tables without a key of their own, such as tblArtist_x_Detail, pass an empty Key; there is
    // no new key to fetch for them.
    if (*Key == 0) {
      FTarget.Execute(FPlan->Sql, params);
      return 0;
    }
    return static_cast<int>(FTarget.InsertAndGetKey(FPlan->Sql, params, table));
  }

  // A collection file's table that takes in at least as many rows as it holds builds its indexes
  // again after the rows: SQLite makes an index from all rows at once in a fraction of the time it
  // takes to keep it up row by row. The same definitions in the same order, inside the copy's
  // transaction, so that a failure takes the change back with the rows. A table with a unique
  // index keeps its indexes: a row the index refuses is refused as it comes.
  void IndexesAfterRows(const char *Table, int Incoming, const std::function<void()> &CopyRows)
  {
    QStringList names, definitions;
    if (FTarget.Engine() == TAdoEngine::SQLite && Incoming > 0) {
      TAdoDataSet list(FTarget);
      // Indexes without SQL text are those SQLite made itself for a PRIMARY KEY or UNIQUE
      // constraint. They cannot be dropped, so they are left out and stay in force during the
      // copy.
      list.Open(
          QStringLiteral(
              "SELECT m.name, m.sql, i.\"unique\" FROM sqlite_master m LEFT JOIN pragma_index_list(?) i ON i.name = "
              "m.name WHERE m.type = 'index' AND m.tbl_name = ? AND m.sql IS NOT NULL ORDER BY m.rowid"),
          {QString::fromLatin1(Table), QString::fromLatin1(Table)});
      bool unique = false;
      for (; !list.Eof(); list.Next()) {
        unique = unique || list.Field(2).toInt() != 0;
        names << list.Field(0).toString();
        definitions << list.Field(1).toString();
      }
      // Closed before the DROP statements, since SQLite can refuse to drop an index while a
      // statement is still reading.
      list.Close();
      const int held =
          FTarget.ExecuteScalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(Table))).toInt();
      // With 5000 rows held, 1000 incoming rows keep the indexes, while 5000 or more have them
      // rebuilt. Clearing names alone is enough: it empties the drop loop and switches off the
      // rebuild below.
      if (unique || Incoming < held)
        names.clear();
    }
    for (const QString &name : std::as_const(names))
      FTarget.Execute(QStringLiteral("DROP INDEX %1").arg(QuoteIdentifier(TAdoEngine::SQLite, name)));
    // Runs in every case, with the indexes dropped or in place; the callback must have written all
    // its rows when it returns.
    CopyRows();
    if (!names.isEmpty())
      for (const QString &definition : std::as_const(definitions))
        FTarget.Execute(definition);
  }

  // Fills FCountries, which labels and artists use for their Country_ID.
  void CopyCountries()
  {
    Open("tblCountries", QStringLiteral("SELECT * FROM tblCountries"));
    Progress(QStringLiteral("Importing countries (%1 countries)").arg(Count("tblCountries")), 1, 1);
    for (; !FTable.Eof(); FTable.Next())
      FCountries.Add(Field("Country_ID"), FModule.FindOrAddCountry(Field("CountryName").toString()));
    FTable.Close();
  }

  void CopyStyles()
  {
    TCounter c(FReport, QStringLiteral("Importing styles %1/%2"), 20, Count("tblGenreStyles"));
    // Parents first: a style whose parent comes later in the source waits for a second round.
    Open("tblGenreStyles", QStringLiteral("SELECT * FROM tblGenreStyles ORDER BY genre_style_parent_id"));
    // All styles are read into memory first, because a row may have to be looked at in several
    // rounds.
    QList<std::pair<QVariantList, int>> waiting;
    for (; !FTable.Eof(); FTable.Next()) {
      c.Step();
      waiting.push_back({{Field("genre_style_id"), Field("genre_style_name"), Field("genre_style_definition"),
                          Field("genre_style_parent_id")},
                         0});
    }
    FTable.Close();
    // Each round adds the styles whose parent already has a new key. If 9 is top-level, 7 is under
    // 9 and 3 is under 7, they are read as 9, 3, 7: the first round adds 9 and 7, the second adds
    // 3.
    while (!waiting.isEmpty()) {
      const qsizetype before = waiting.size();
      for (auto it = waiting.begin(); it != waiting.end();) {
        const QVariantList &row = it->first;
        // A style that names itself as parent is let through, since waiting for itself would never
        // end; its own key is not mapped yet, so it becomes top-level.
        if (!row.at(3).isNull() && !FStyles.Has(row.at(3)) && row.at(3) != row.at(0)) {
          ++it;
          continue;
        }
        TMIBExportStyleItem style;
        style.StyleName = row.at(1).toString();
        style.StyleDefinition = row.at(2).toString();
        FStyles.Add(row.at(0), FModule.AddOrMergeStyle(style, false, FStyles.OrMinus(row.at(3))));
        it = waiting.erase(it);
      }
      // A round that added nothing would repeat forever. What still waits is added with -1 as its
      // parent, which also covers two styles that name each other.
      if (waiting.size() == before) {
        // Parents that are not in the source: top-level styles.
        for (const auto &[row, unused] : waiting) {
          TMIBExportStyleItem style;
          style.StyleName = row.at(1).toString();
          style.StyleDefinition = row.at(2).toString();
          FStyles.Add(row.at(0), FModule.AddOrMergeStyle(style, false, -1));
        }
        waiting.clear();
      }
    }
  }

  // A genre whose style is null or unknown is passed with -1. No map of genres is kept, because no
  // later step looks one up.
  void CopyGenres()
  {
    TCounter c(FReport, QStringLiteral("Importing genres %1/%2"), 20, Count("tblGenres"));
    Open("tblGenres", QStringLiteral("SELECT * FROM tblGenres"));
    for (; !FTable.Eof(); FTable.Next()) {
      c.Step();
      TMIBExportGenreItem genre;
      genre.GenreName = Field("GenreName").toString();
      genre.GenreDefinition = Field("GenreDefinition").toString();
      FModule.AddOrMergeGenre(genre, false, FStyles.OrMinus(Field("genre_style_id")));
    }
    FTable.Close();
  }

  // Folders nest: a folder whose parent comes later is copied first without and linked after.
  void CopyFolders(const char *Table, const char *Text, TIdMap &Map)
  {
    Progress(QString::fromLatin1(Text), 1, 1);
    Open(Table, QStringLiteral("SELECT * FROM %1 ORDER BY folder_parent_id").arg(QLatin1String(Table)));
    QList<std::pair<QVariant, QVariant>> parents;
    for (; !FTable.Eof(); FTable.Next()) {
      // The parent is inserted as NULL for every folder, since its new key may not exist yet; the
      // old pair is remembered for the second pass.
      Map.Add(Field("folder_id"), CopyRow(Table, "folder_id", {{QStringLiteral("folder_parent_id"), QVariant()}}));
      parents.push_back({Field("folder_id"), Field("folder_parent_id")});
    }
    FTable.Close();
    // Both sides are translated: if old folder 2 became 12 and its parent 5 became 15, row 12 gets
    // parent 15. A folder whose parent is unknown keeps NULL and so stays at the top.
    for (const auto &[folder, parent] : parents)
      if (Map.Has(parent))
        FTarget.Execute(
            QStringLiteral("UPDATE %1 SET folder_parent_id = ? WHERE folder_id = ?").arg(QLatin1String(Table)),
            {Map.OrNull(parent), Map.OrNull(folder)});
  }

  // Needs FPlaylistFolders filled; a playlist whose folder is unknown is kept with a NULL folder.
  // The new keys serve the playlist entries later.
  void CopyPlaylists()
  {
    Progress(QStringLiteral("Importing playlists"), 1, 1);
    Open("tblPlaylists", QStringLiteral("SELECT * FROM tblPlaylists"));
    for (; !FTable.Eof(); FTable.Next())
      FPlaylists.Add(Field("Playlist_ID"),
                     CopyRow("tblPlaylists", "Playlist_ID",
                             {{QStringLiteral("folder_id"), FPlaylistFolders.OrNull(Field("folder_id"))}}));
    FTable.Close();
  }

  // The map filled here gives the volumes their library.
  void CopyLibraries()
  {
    Progress(QStringLiteral("Importing libraries"), 1, 1);
    Open("tblLibraries", QStringLiteral("SELECT * FROM tblLibraries"));
    for (; !FTable.Eof(); FTable.Next())
      FLibraries.Add(Field("Library_ID"),
                     FModule.FindOrAddLibrary({Field("LibraryName").toString(), Field("IconIndex").toInt(),
                                               Field("CreateDate").toInt(), Field("CreateTime").toInt(),
                                               Field("LibraryType").toInt()}));
    FTable.Close();
  }

  void CopyLabels()
  {
    TCounter c(FReport, QStringLiteral("Importing labels %1/%2"), 20, Count("tblLabels"));
    Open("tblLabels", QStringLiteral("SELECT * FROM tblLabels"));
    for (; !FTable.Eof(); FTable.Next()) {
      c.Step();
      TMIBExportPublisherItem p;
      p.LabelName = Field("LabelName").toString();
      p.Profile = Field("Profile").toString();
      p.LabelURL = Field("LabelURL").toString();
      p.LabelPicturePath = Field("LabelPicturePath").toString();
      // A NULL picture is passed on as no picture at all, which stays distinct from a picture of
      // zero bytes.
      const QVariant picture = Field("LabelPicture");
      FPublishers.Add(Field("Label_ID"), FModule.AddOrMergePublisher(
                                             p, picture.isNull() ? std::nullopt : std::optional(picture.toByteArray()),
                                             FCountries.OrMinus(Field("Country_ID")), false));
    }
    FTable.Close();
  }

  void CopyArtists()
  {
    TCounter c(FReport, QStringLiteral("Importing artists %1/%2"), 63, Count("tblArtists"));
    Open("tblArtists", QStringLiteral("SELECT * FROM tblArtists"));
    for (; !FTable.Eof(); FTable.Next()) {
      c.Step();
      // NULL columns become empty text or 0 in this record; only the picture keeps the difference
      // between missing and empty.
      TMIBExportArtistItem a;
      a.ArtistName = Field("ArtistName").toString();
      a.ArtistSortorder = Field("ArtistSortorder").toString();
      a.ArtistPicturePath = Field("ArtistPicturePath").toString();
      a.Biography = Field("Biography").toString();
      a.Formed = Field("Formed").toInt();
      a.Disbanded = Field("Disbanded").toInt();
      a.FormedDate = Field("FormedDate").toString();
      a.DisbandedDate = Field("DisbandedDate").toString();
      a.ArtistURL = Field("ArtistURL").toString();
      a.BornName = Field("BornName").toString();
      a.IsArtist = static_cast<qint8>(Field("IsArtist").toInt());
      a.AvgRating = Field("AvgRating").toInt();
      a.TotalItems = Field("TotalItems").toInt();
      const QVariant picture = Field("ArtistPicture");
      // FArtists serves both the relations between artists and the links from artists to items.
      FArtists.Add(Field("Artist_ID"),
                   FModule.AddOrMergeArtist(a, picture.isNull() ? std::nullopt : std::optional(picture.toByteArray()),
                                            FCountries.OrMinus(Field("Country_ID")), false));
    }
    FTable.Close();
  }

  void CopyAlbums()
  {
    TCounter c(FReport, QStringLiteral("Importing albums %1/%2"), 63, Count("tblAlbums"));
    Open("tblAlbums", QStringLiteral("SELECT * FROM tblAlbums"));
    for (; !FTable.Eof(); FTable.Next()) {
      c.Step();
      // Nothing is mapped, so every column both tables share is taken over as it stands, apart
      // from the key. The new key goes to FAlbums for the items and the reviews.
      FAlbums.Add(Field("Album_ID"), CopyRow("tblAlbums", "Album_ID", {}));
    }
    FTable.Close();
  }

  void CopyArtistRelations()
  {
    Progress(QStringLiteral("Importing artist relations"), 1, 1);
    TCounter c(FReport, QStringLiteral("Importing artist relations %1/%2"), 63, Count("tblArtistRelations"));
    Open("tblArtistRelations", QStringLiteral("SELECT * FROM tblArtistRelations"));
    for (; !FTable.Eof(); FTable.Next()) {
      c.Step();
      TMIBExportRelationItem r;
      r.RelationType = Field("RelationType").toInt();
      // Both ends go through the same map, so all artists must be in before this step; an unknown
      // one is passed as -1.
      FModule.AddRelation(r, FArtists.OrMinus(Field("Artist_ID")), FArtists.OrMinus(Field("RelatedArtist_ID")));
    }
    FTable.Close();
  }

  // The volumes, then their paths and their paths kept in step.
  void CopyVolumes()
  {
    Progress(QStringLiteral("Importing volumes"), 1, 1);
    // The inner join brings in the library's name and leaves out volumes without a library. Such a
    // volume never enters FVolumes, so its paths are skipped below and its items are refused in
    // CopyItems.
    Open("tblVolumes",
         QStringLiteral("SELECT tblVolumes.*, tblLibraries.LibraryName FROM tblLibraries INNER JOIN tblVolumes ON "
                        "tblLibraries.Library_ID = tblVolumes.Library_ID"));
    for (; !FTable.Eof(); FTable.Next())
      FVolumes.Add(Field("Volume_ID"),
                   FModule.FindOrAddVolume({Field("VolumeName").toString(), Field("IconIndex").toInt(),
                                            Field("CreateDate").toInt(), Field("CreateTime").toInt(),
                                            Field("LibraryName").toString()},
                                           FLibraries.OrMinus(Field("Library_ID"))));
    FTable.Close();

    for (const char *table : {"tblVolumePaths", "tblAutoSyncPaths"}) {
      Open(table, QStringLiteral("SELECT * FROM %1").arg(QLatin1String(table)));
      // Paths of a volume that was not taken over are left out; the others get the volume's new
      // key and a key of their own.
      for (; !FTable.Eof(); FTable.Next())
        if (FVolumes.Has(Field("Volume_ID")))
          CopyRow(table, table == QLatin1String("tblVolumePaths") ? "VolumePath_ID" : "AutoSyncPath_ID",
                  {{QStringLiteral("Volume_ID"), FVolumes.OrNull(Field("Volume_ID"))}});
      FTable.Close();
    }
  }

  void CopyItems()
  {
    const int sourceItems = Count("tblDetail");
    // SQLite sorts NULL first, so items without a parent are copied, and found in FItems, before
    // the items that name them as their parent.
    const QString itemsSql = QStringLiteral("SELECT * FROM tblDetail ORDER BY Parent_Detail_ID");
    // Started before the index work, so that reading is already under way while the target's
    // indexes are listed and dropped. OpenAhead below picks up this same reader.
    ReadAhead("tblDetail", itemsSql);
    // The next large tables are read while the items are written and indexed.
    for (const char *table : {"tblArtist_x_Detail", "tblHistory"})
      ReadAhead(table, QStringLiteral("SELECT * FROM %1").arg(QLatin1String(table)));
    // The indexes are built again only after the callback has returned, when all items are in.
    IndexesAfterRows("tblDetail", sourceItems, [&] {
      TCounter c(FReport, QStringLiteral("Updating database item %1/%2"), 63, sourceItems);
      OpenAhead("tblDetail", itemsSql);
      for (; !FAhead->Eof(); FAhead->Next()) {
        c.Step();
        // The try stands inside the loop, so an item that fails is logged and the next one is
        // still copied. Only a std::runtime_error is handled this way; other exceptions end the
        // copy.
        try {
          TValues mapped;
          // A null reference stays null, while one that is set but unknown throws. Each call that
          // returns adds its column, so CopyRow sees the same three columns for every item.
          const auto map = [&](const char *Column, const TIdMap &Map, const char *What) {
            const QVariant old = Field(Column);
            mapped.push_back(
                {QString::fromLatin1(Column), old.isNull() ? QVariant() : QVariant(Map.Required(old, What))});
          };
          map("Volume_ID", FVolumes, "Volume");
          map("Album_ID", FAlbums, "Album");
          map("Parent_Detail_ID", FItems, "Item");
          // The item enters FItems only when its insert succeeded. That is what lets CopyItemRows
          // leave out the rows of a failed item.
          FItems.Add(Field("Detail_ID"), CopyRow("tblDetail", "Detail_ID", mapped));
        } catch (const std::runtime_error &e) {
          LogMessage(QStringLiteral("Import Error: %1. Class: %2")
                         .arg(QString::fromUtf8(e.what()), QStringLiteral("runtime_error")),
                     llInfo);
        }
      }
      // Inside the callback, so the reader is gone and the caller informed before the indexes are
      // rebuilt.
      CloseAhead("tblDetail");
    });
  }

  // Rows that belong to an item that was not copied are left out with it.
  void CopyItemRows(const char *Table, const char *Key, const char *Plain, const char *Counted,
                    const std::function<TValues()> &Mapped)
  {
    if (Plain)
      Progress(QString::fromLatin1(Plain), 1, 1);
    // Counts all source rows, also those skipped below; the number decides about the indexes and
    // is the total shown in the progress.
    const int rows = Count(Table);
    IndexesAfterRows(Table, rows, [&] {
      TCounter c(FReport, QString::fromLatin1(Counted ? Counted : ""), 63, rows);
      OpenAhead(Table, QStringLiteral("SELECT * FROM %1").arg(QLatin1String(Table)));
      for (; !FAhead->Eof(); FAhead->Next()) {
        // Counted before the check for the item, so skipped rows move the progress on too.
        if (Counted)
          c.Step();
        // Checked before Mapped is called, so the Detail_ID lookups in the callbacks always find a
        // key.
        if (!FItems.Has(Field("Detail_ID")))
          continue;
        CopyRow(Table, Key, Mapped());
      }
      CloseAhead(Table);
    });
  }

  // What hangs on the items: their artists, comments, lyrics, history and playlist entries.
  void CopyItemLinks()
  {
    // Its reader, like that of tblHistory, was started in CopyItems with the same statement and
    // has been reading since. An unknown artist leaves Artist_ID NULL and the row is still
    // inserted.
    CopyItemRows("tblArtist_x_Detail", "", "Connecting artists", "Connecting artists %1/%2", [&] {
      return TValues{{QStringLiteral("Artist_ID"), FArtists.OrNull(Field("Artist_ID"))},
                     {QStringLiteral("Detail_ID"), FItems.OrNull(Field("Detail_ID"))}};
    });
    CopyItemRows("tblComments", "Comment_ID", "Importing comments", "Importing comments %1/%2", [&] {
      return TValues{{QStringLiteral("Detail_ID"), FItems.OrNull(Field("Detail_ID"))}};
    });
    CopyItemRows("tblLyrics", "Lyrics_ID", "Importing lyrics", "Importing lyrics %1/%2", [&] {
      return TValues{{QStringLiteral("Detail_ID"), FItems.OrNull(Field("Detail_ID"))}};
    });
    CopyItemRows("tblHistory", "History_ID", "Importing history", "Importing history %1/%2", [&] {
      return TValues{{QStringLiteral("Detail_ID"), FItems.OrNull(Field("Detail_ID"))}};
    });
    // An entry needs its playlist: an unknown one raises an error here, and since CopyItemRows
    // catches nothing, that ends the whole copy instead of skipping the row.
    CopyItemRows("tblEntries", "Entry_ID", "Importing playlist entries", "Importing playlist entries %1/%2", [&] {
      return TValues{{QStringLiteral("Playlist_ID"), QVariant(FPlaylists.Required(Field("Playlist_ID"), "Playlist"))},
                     {QStringLiteral("Detail_ID"), FItems.OrNull(Field("Detail_ID"))}};
    });
  }

  // The categories, then the items' links to them.
  void CopyCategories()
  {
    {
      // Two rounds, so that a category whose parent is listed after it keeps its parent.
      Progress(QStringLiteral("Importing categories"), 1, 1);
      Open("tblCategories", QStringLiteral("SELECT * FROM tblCategories"));
      QList<std::pair<QVariant, QVariant>> parents;
      for (; !FTable.Eof(); FTable.Next()) {
        // Unlike folders, categories mark the top level with -1 instead of NULL, so that is what
        // each one gets until its parent's new key is known.
        FCategories.Add(Field("Category_ID"),
                        CopyRow("tblCategories", "Category_ID", {{QStringLiteral("Category_parent_ID"), -1}}));
        parents.push_back({Field("Category_ID"), Field("Category_parent_ID")});
      }
      FTable.Close();
      // If old category 3 became 13 and its parent 8 became 18, row 13 gets parent 18. A parent
      // that is not in the source gives -1 and leaves the category at the top level.
      for (const auto &[category, parent] : parents)
        if (parent.toInt() != -1)
          FTarget.Execute(QStringLiteral("UPDATE tblCategories SET Category_parent_ID = ? WHERE Category_ID = ?"),
                          {FCategories.OrMinus(parent), FCategories.OrNull(category)});
    }
    // Runs after the items and the categories, as it needs both maps. The null texts mean that no
    // progress is reported; an unknown category ends the copy.
    CopyItemRows("tblCategory_x_Detail", "", nullptr, nullptr, [&] {
      return TValues{{QStringLiteral("Category_ID"), QVariant(FCategories.Required(Field("Category_ID"), "Category"))},
                     {QStringLiteral("Detail_ID"), FItems.OrNull(Field("Detail_ID"))}};
    });
  }

  void CopyAlbumReviews()
  {
    Progress(QStringLiteral("Importing album reviews"), 1, 1);
    TCounter c(FReport, QStringLiteral("Importing album reviews %1/%2"), 63, Count("tblAlbumReview"));
    Open("tblAlbumReview", QStringLiteral("SELECT * FROM tblAlbumReview"));
    for (; !FTable.Eof(); FTable.Next()) {
      c.Step();
      // Reviews belong to albums: one whose album has no new key is left out, and of the others
      // just the album's key and the text are written.
      if (FAlbums.Has(Field("Album_ID")))
        FTarget.Execute(QStringLiteral("INSERT INTO tblAlbumReview (Album_ID, AlbumReview) VALUES (?, ?)"),
                        {FAlbums.OrNull(Field("Album_ID")), Field("AlbumReview")});
    }
    FTable.Close();
  }

  // Needs FWebFolders from the folder step before it; a station with an unknown folder gets a NULL
  // folder. The new keys are not kept, because nothing copied later refers to them.
  void CopyWebradio()
  {
    Progress(QStringLiteral("Importing webradio"), 1, 1);
    Open("tblWebradio", QStringLiteral("SELECT * FROM tblWebradio"));
    for (; !FTable.Eof(); FTable.Next())
      CopyRow("tblWebradio", "webradio_id", {{QStringLiteral("folder_id"), FWebFolders.OrNull(Field("folder_id"))}});
    FTable.Close();
  }

  TDatabaseManagementDataModule &FModule;
  TAdoConnection &FTarget;
  TAdoConnection &FSource;
  std::function<void(const QString &, int, int)> FReport;
  std::function<void(const QString &Table)> FSourceTableRead;
  // The new key of each old one, by table.
  TIdMap FCountries, FStyles, FPlaylistFolders, FPlaylists, FLibraries, FPublishers, FArtists, FAlbums, FVolumes,
      FItems, FCategories, FWebFolders;
  // The source's open table, when it is not read ahead.
  TAdoDataSet FTable;
  // Empty until the first row of a table is copied, and again whenever another table is opened.
  std::optional<TCopyPlan> FPlan;
  // Readers by table name, from ReadAhead until CloseAhead; several can be running while one of
  // them is copied.
  std::map<QString, std::unique_ptr<TConversionRowsAhead>> FReaders;
  // Points into FReaders without owning; null means that FTable is the current source.
  TConversionRowsAhead *FAhead = nullptr;
};

} // namespace

// The copy object lives for this one call, so its maps and any readers still running are released
// when it ends, also when an exception passes through.
void CopyConversionSource(TDatabaseManagementDataModule &Module, TAdoConnection &Target, TAdoConnection &Source,
                          const std::function<void(const QString &Text, int Position, int Max)> &Report,
                          const std::function<void(const QString &Table)> &SourceTableRead)
{
  TConversionCopy(Module, Target, Source, Report, SourceTableRead).Run();
}
