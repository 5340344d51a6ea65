/*
 * Builds a known music collection in a test database and puts the library view on top of it, with
 * recorders in place of the event listener, message boxes, playlists and dialogs. Set-up runs in a
 * fixed order: database, data module, global services and settings, event managers, then the rows.
 * Tests open branches through the node helpers and compare captions or ids. They can also run the
 * condition the view sent back against the same database. Process-wide state is set again for each
 * test and released in TearDown, after the view is gone.
 */
#pragma once

// A small collection for the music-library view on the file database or the scratch MariaDB
// server: three libraries (one without volumes, one with a volume without tracks), artists with the
// initials A, B and "The", genres in categories and styles and one without, ratings, qualities,
// release types, years 1988 to 2004, file dates across December, categories and play history.

#include "tests/database/DataModuleFixture.h"

#include "browser/library/CustomBrowserViewFrameUnit.h"
#include "core/seams/CoreSeams.h"
#include "core/types/IntegerListUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/text/L2TranslationUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "platform/AdoDataSet.h"
#include "platform/drives/Drives.h"
#include "platform/MessageBoxService.h"
#include "platform/PlatformSeams.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"
#include "ui/translation/XPSortingUnit.h"
#include "tests/support/RecordingPlaylistFakes.h"

#include <QTreeView>
#include <QFile>

#include "TestEnvironment.h"

#include <map>

// The program's natural order of names ("Song 9" before "Song 10").
class TNaturalSorter : public IL2NaturalSorter
{
public:
  int Compare(const QString &A, const QString &B) const override { return FSorter.Compare(A, B); }

private:
  TXPSorter FSorter;
};

// The browser events the view fires, with a copy of every node request.
class TLibraryEvents : public ILumoraEventListener
{
public:
  QString GetListenerName() const override { return QStringLiteral("library-events"); }
  void HandleLumoraEvent(quint8 Code, const QVariant &, TLumoraEventObject *Sender) override
  {
    // The code is noted before the cast, so an event whose sender is not a library item still
    // counts. Such an event adds nothing to Items.
    Codes << Code;
    if (const auto *item = dynamic_cast<const TMusicLibraryItem *>(Sender))
      Items.push_back(*item);
  }
  QList<int> Codes;
  // Can be shorter than Codes, so an index into one list does not fit the other. The items are
  // copies and keep the request as it was when the event fired.
  std::vector<TMusicLibraryItem> Items;
};

class MusicLibraryFixture : public DataModuleFixture, public ::testing::WithParamInterface<TAdoEngine>
{
protected:
  TAdoEngine Engine() const override { return GetParam(); }

  // One track: folder, file, artist, album, title, genre, rating byte, quality, release type,
  // recording year and the file's date.
  struct TTrack
  {
    // Plain pointers to literals, turned into strings with QLatin1String when the row is written,
    // so the texts must stay within Latin-1.
    const char *Path, *File, *Artist, *Album, *Title, *Genre;
    int Rating, Quality, ReleaseType, Year;
    QDateTime FileDate;
  };

  void SetUp() override
  {
    DataModuleFixture::SetUp();
    // A skip in the base class returns from the base method alone. Without this check the set-up
    // would go on without a database.
    if (IsSkipped())
      return;
    if (Engine() == TAdoEngine::MySQL) {
      // The view reads through the collection module: it opens the server database too.
      Settings.DatabaseType = dtMySQL;
      Settings.ServerName = Server.HostName;
      Settings.UserName = Server.UserName;
      Settings.DatabaseName = ServerDatabase;
      // Built after the settings are filled in, because the module receives them in its
      // constructor.
      Lumora = std::make_unique<TLumoraDataModule>(Settings, Session);
      ASSERT_TRUE(Lumora->ConnectDBE(QString()));
      // Guards against a server run that quietly goes to another engine and passes there.
      ASSERT_EQ(Lumora->DBEConnection().Info().Engine, TAdoEngine::MySQL);
    }
    // The program's natural sorter, for the lists that sort like the file manager.
    TL2UiServices services;
    services.CreateNaturalSorter = []() -> std::unique_ptr<IL2NaturalSorter> {
      return std::make_unique<TNaturalSorter>();
    };
    InstallL2UiServices(services);
    CreateL2Global({QStringLiteral("lumorastudio")});
    TLumoraTranslationEngine::GetInstance().LoadTranslation(
        lumora::test::SourceDir() + "/resources/languages/native.xml", QString());
    TLumoraSession::GetSession()->SetDatabaseType(Engine() == TAdoEngine::MySQL ? 3 : 1);
    // The session is a singleton, so a test that turned natural sorting on would otherwise hand it
    // to the next one.
    TLumoraSession::GetSession()->SetUseXPSorting(false);
    TLumoraBrowserEventManager::Create();
    TLumoraApplicationEventManager::Create();
    // The manager holds a pointer to a fixture member. TearDown frees the manager while that
    // member still exists.
    TLumoraBrowserEventManager::Get()->AddListener(&Events);
    InstallMessageBoxService(&Messages);
    L2Global()->Settings().SetAutoRecurseCV(true);
    L2Global()->Settings().SetUseFilterOnFilelists(true);
    // The settings outlive a test: every one starts from the shipped branch order.
    L2Global()->Settings().SetRootOrderList(
        "70;71;72;73;76;75;74;77;78;79;80;86;69;84;81;88;82;89;83;90;85;87;91;92;93");
    // One flag for each entry of the order list above: the codes 69 to 93 make 25 roots.
    L2Global()->Settings().SetRootVisibleList(QString("1;").repeated(25));
    // Static, so it lives as long as the test process. The first set-up reads the levels of each
    // root before a test body can change them, and every set-up then writes them back. That undoes
    // what SetLevels did in an earlier test.
    static std::map<int, TIntegerList> shippedLevels;
    for (int root = 69; root <= 93; ++root) {
      if (!shippedLevels.count(root))
        L2Global()->Settings().GetMusicLibraryRootLevels(quint8(root), shippedLevels[root]);
      L2Global()->Settings().SetMusicLibraryRootLevels(quint8(root), shippedLevels[root]);
    }
    MakeCollection();
  }
  void TearDown() override
  {
    // The view goes first, while the event managers, the global object and the data modules it was
    // given still exist.
    delete View;
    View = nullptr;
    // Null when SetUp was skipped or stopped before the global object was created. Then there is
    // nothing here to take down, but the base class still has to clean up.
    if (L2Global()) {
      InstallMessageBoxService(nullptr);
      TLumoraBrowserEventManager::Free();
      TLumoraApplicationEventManager::Free();
      TLumoraSession::GetSession()->SetDatabaseType(0);
      FreeL2Global();
      InstallL2UiServices({});
    }
    DataModuleFixture::TearDown();
  }

  int Insert(const QString &Sql, const QVariantList &Values, const QString &Table)
  {
    return int(Main->InsertAndGetKey(Sql, Values, Table));
  }
  int ArtistId(const QString &Name)
  {
    // Finds the artist or creates it. A name without a row gives 0, which is not above zero, so
    // the insert follows. Tests also use this to get an expected id, and a misspelt name there
    // would add an artist instead of failing.
    if (const int id = Value("SELECT Artist_ID FROM tblArtists WHERE ArtistName = ?", {Name}).toInt(); id > 0)
      return id;
    return Insert("INSERT INTO tblArtists (ArtistName, ArtistSortorder, IsArtist) VALUES (?, ?, 1)", {Name, Name},
                  "tblArtists");
  }
  int AlbumId(const QString &Name, const QString &Artist)
  {
    // The album is looked up by its name alone, and Artist matters only when the row is created.
    // Both "Help" tracks therefore share one album row, and two artists cannot have separate
    // albums of the same name here.
    if (const int id = Value("SELECT Album_ID FROM tblAlbums WHERE AlbumName = ?", {Name}).toInt(); id > 0)
      return id;
    return Insert("INSERT INTO tblAlbums (AlbumName, AlbumArtist) VALUES (?, ?)", {Name, Artist}, "tblAlbums");
  }
  // An invalid QVariant as Parent is stored as NULL and makes a top-level category. An id makes a
  // style below that category.
  int GenreStyle(const QString &Name, const QVariant &Parent)
  {
    return Insert("INSERT INTO tblGenreStyles (genre_style_name, genre_style_parent_id) VALUES (?, ?)", {Name, Parent},
                  "tblGenreStyles");
  }
  int AddFixtureTrack(const TTrack &Track, int Volume)
  {
    // The album comes first because the track row carries its id. The artist link comes last
    // because it needs the id of the new track.
    const int album = AlbumId(QLatin1String(Track.Album), QLatin1String(Track.Artist));
    // The values follow the column order. ItemType is the literal 0 between the file date and the
    // length, so fifteen columns take fourteen values. The date is stored in the packed file-date
    // form, not as a date column.
    const int id = Insert(
        "INSERT INTO tblDetail (Volume_ID, Album_ID, path, filename, artist, album, title, genre, rating, Quality, "
        "releasetype, recyear, file_timestamp, ItemType, songlength) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, "
        "?)",
        {Volume, album, QLatin1String(Track.Path), QLatin1String(Track.File), QLatin1String(Track.Artist),
         QLatin1String(Track.Album), QLatin1String(Track.Title), QLatin1String(Track.Genre), Track.Rating,
         Track.Quality, Track.ReleaseType, Track.Year, TVXAClassHelper::DateTimeToFileDate(Track.FileDate), 200},
        "tblDetail");
    // The artist is kept twice, as text in the track row and as this link row. A test that adds a
    // track for a new artist has to write both.
    Main->Execute("INSERT INTO tblArtist_x_Detail (Artist_ID, Detail_ID, artist, OrderNumber) VALUES (?, ?, ?, 0)",
                  {ArtistId(QLatin1String(Track.Artist)), id, QLatin1String(Track.Artist)});
    return id;
  }

  void MakeCollection()
  {
    // The base fixture has already made one library and one volume. They are renamed rather than
    // joined by others, so the library list holds no unexpected entry.
    Main->Execute("UPDATE tblLibraries SET LibraryName = 'Archive' WHERE Library_ID = ?", {LibraryId});
    Main->Execute("UPDATE tblVolumes SET VolumeName = 'Disk' WHERE Volume_ID = ?", {VolumeId});
    Vinyl = Insert("INSERT INTO tblLibraries (LibraryName, IconIndex) VALUES ('Vinyl', 2)", {}, "tblLibraries");
    Shelf = Insert("INSERT INTO tblVolumes (Library_ID, VolumeName, IconIndex) VALUES (?, 'Shelf', 3)", {Vinyl},
                   "tblVolumes");
    EmptyShelf = Insert("INSERT INTO tblVolumes (Library_ID, VolumeName, IconIndex) VALUES (?, 'Empty Shelf', 3)",
                        {Vinyl}, "tblVolumes");
    Insert("INSERT INTO tblLibraries (LibraryName, IconIndex) VALUES ('Wishlist', 1)", {}, "tblLibraries");
    // The times sit close to the limits of a month and a year: 31 December at 23:00 and 1 January
    // at 00:30. A range that is off by one day would move a track to the wrong year node.
    const QDateTime dec5(QDate(1999, 12, 5), QTime(10, 0));
    const QDateTime dec31(QDate(1999, 12, 31), QTime(23, 0));
    const QDateTime jan1(QDate(2000, 1, 1), QTime(0, 30));
    const QDateTime june(QDate(2003, 6, 15), QTime(12, 0));
    // The paths are chosen for their likeness. "/music/Rock" is the beginning of "/music/Rock2",
    // and "100%_sure" used as an unescaped LIKE pattern would match "100a_sure" too. The genre
    // with a backslash and a quote comes through unchanged only when it is passed as a value.
    const TTrack tracks[] = {
        {"/music/Rock", "arrival.mp3", "ABBA", "Arrival", "Dancing Queen", "Rock", 153, 3, 1, 1988, dec5},
        {"/music/Rock/Live", "live.mp3", "ABBA", "Live", "Waterloo", "Rock", 255, 4, 2, 1995, dec31},
        {"/music/Rock2", "help.mp3", "Beatles", "Help", "Help", "Pop", 51, 5, 1, 2004, jan1},
        {"/music/100%_sure", "cure.mp3", "The Cure", "Disintegration", "Lullaby", "x\\' OR 1=1 -- ", 0, 1, 3, 1999,
         june},
        {"/music/100a_sure", "help2.mp3", "Beatles", "Help", "Help", "", 102, 2, 1, 1990, june},
    };
    // The fifth track goes to the Shelf volume of Vinyl and the first four to Disk in Archive. Ids
    // keeps the order of the table, so Ids[4] is the one track outside Archive.
    for (int i = 0; i < 5; ++i)
      Ids << AddFixtureTrack(tracks[i], i == 4 ? Shelf : VolumeId);
    // Two styles share one category, while Jazz gets neither a style nor a genre and so should not
    // appear in the genre branch.
    const int rockAndPop = GenreStyle("Rock & Pop", QVariant());
    const int classic = GenreStyle("Classic Rock", rockAndPop);
    const int britpop = GenreStyle("Britpop", rockAndPop);
    GenreStyle("Jazz", QVariant());
    Main->Execute("INSERT INTO tblGenres (GenreName, genre_style_id) VALUES ('Rock', ?)", {classic});
    Main->Execute("INSERT INTO tblGenres (GenreName, genre_style_id) VALUES ('Pop', ?)", {britpop});
    // No style, so this genre belongs under the node for genres without a category.
    Main->Execute("INSERT INTO tblGenres (GenreName, genre_style_id) VALUES (?, NULL)",
                  {QStringLiteral("x\\' OR 1=1 -- ")});
    // A top-level category has the parent -1 here, unlike the genre styles, where it is NULL.
    Favourites = Insert(
        "INSERT INTO tblCategories (Category_parent_ID, Category_name, Category_icon) VALUES (-1, 'Favourites', 4)", {},
        "tblCategories");
    RoadTrip = Insert(
        "INSERT INTO tblCategories (Category_parent_ID, Category_name, Category_icon) VALUES (?, 'Road Trip', 5)",
        {Favourites}, "tblCategories");
    Main->Execute("INSERT INTO tblCategory_x_Detail (Category_ID, Detail_ID) VALUES (?, ?)", {Favourites, Ids[0]});
    Main->Execute("INSERT INTO tblCategory_x_Detail (Category_ID, Detail_ID) VALUES (?, ?)", {RoadTrip, Ids[1]});
    // Three plays fall in two years, two in 2005 and one in 2006, with 31 December and 1 January
    // next to each other again. Ids[1] and Ids[4] were never played.
    Main->Execute("INSERT INTO tblHistory (Detail_ID, PlayedDate) VALUES (?, ?)",
                  {Ids[0], QDateTime(QDate(2005, 3, 10), QTime(20, 0))});
    Main->Execute("INSERT INTO tblHistory (Detail_ID, PlayedDate) VALUES (?, ?)",
                  {Ids[2], QDateTime(QDate(2005, 12, 31), QTime(21, 0))});
    Main->Execute("INSERT INTO tblHistory (Detail_ID, PlayedDate) VALUES (?, ?)",
                  {Ids[3], QDateTime(QDate(2006, 1, 1), QTime(9, 0))});
  }

  TCustomBrowserViewFrame::TServices Services()
  {
    // The view receives raw pointers to the fixture's objects and callbacks that capture the
    // fixture, so it must not outlive it.
    TCustomBrowserViewFrame::TServices services;
    services.Collection = Lumora.get();
    services.Management = Module.get();
    services.Playlists = &Playlists;
    services.AskText = [this](const QString &, const QString &, QString &Value) {
      // An empty queue acts as a cancelled dialog. Otherwise the first answer is used up, so a
      // test queues its answers in the order of the questions.
      if (Answers.isEmpty())
        return false;
      Value = Answers.takeFirst();
      return true;
    };
    // Takes from the same queue as AskText, and an empty string stands for a cancelled choice.
    services.AskFolder = [this](const QString &) { return Answers.isEmpty() ? QString() : Answers.takeFirst(); };
    // Always confirms, with the two choices preset by the test, and notes the count it was asked
    // about.
    services.AskRemoveFolder = [this](int Count, bool &DatabaseOnly, bool &RemoveAll) {
      RemoveCounts << Count;
      DatabaseOnly = RemoveDatabaseOnly;
      RemoveAll = RemoveEverything;
      return true;
    };
    services.SelectedFiles = [this] { return DroppedFiles; };
    services.SelectedDetailIds = [this] { return DroppedIds; };
    services.SynchronizeVolume = [this](int Volume) { Synchronized << Volume; };
    return services;
  }
  TCustomBrowserViewFrame &MakeView()
  {
    // TearDown deletes the view this pointer holds at the end, so call this once per test.
    View = TLumoraAbstractBrowserSubViewFrame::CreateAndRegister<TCustomBrowserViewFrame>(true, Services());
    View->resize(400, 600);
    return *View;
  }

  // The node reached from the root with the first caption through the children with the next
  // ones (ignoring case), expanding on the way; nullptr when one is missing.
  TCustomBrowserViewFrame::TItem *Node(int RootCode, const QStringList &Captions = {})
  {
    // The last node is found but not expanded. Node(70) alone therefore leaves the root unloaded,
    // while Node(70, {"A"}) loads the root and not "A".
    TCustomBrowserViewFrame::TItem *item = View->FindRoot(RootCode);
    for (const QString &caption : Captions) {
      if (!item || !View->ExpandNode(item))
        return nullptr;
      item = TCustomBrowserViewFrame::FindChild(item, caption);
    }
    return item;
  }
  // The same node, opened so that its children are loaded.
  TCustomBrowserViewFrame::TItem *Opened(int RootCode, const QStringList &Captions = {})
  {
    TCustomBrowserViewFrame::TItem *item = Node(RootCode, Captions);
    return item && View->ExpandNode(item) ? item : nullptr;
  }
  static QStringList Captions(const TCustomBrowserViewFrame::TItem *Item)
  {
    // A missing node gives an empty list, so a comparison with the result of Opened fails instead
    // of crashing.
    QStringList captions;
    if (Item)
      for (const auto &child : Item->Children)
        captions << child->Data.Caption;
    return captions;
  }
  // The detail ids a condition or statement selects, in id order.
  QList<int> Selected(const TSqlCondition &Filter, bool Complete = false)
  {
    // With Complete false the filter is a condition to be built into the track list statement.
    // With true it is already a whole statement, as in a request whose IsCompleteSql is set.
    const TSqlCondition sql = TCustomBrowserViewFrame::BuildTrackListSql(Filter, Complete);
    TAdoDataSet rows(*Main);
    rows.Open(sql.Text(), sql.Values());
    QList<int> ids;
    const int column = rows.FieldIndex("detail_id");
    // A track that comes back in several rows is counted once, so this compares which tracks are
    // selected and not how many rows there are.
    for (; !rows.Eof(); rows.Next())
      if (!ids.contains(rows.Field(column).toInt()))
        ids << rows.Field(column).toInt();
    std::sort(ids.begin(), ids.end());
    return ids;
  }

  TLibraryEvents Events;
  TScriptedMessageBoxService Messages;
  TRecordingPLSDataModule Playlists;
  TCustomBrowserViewFrame *View = nullptr;
  // In the order of the track table: Arrival, Live, the Beatles track in Rock2, The Cure, and the
  // Beatles track on Shelf.
  QList<int> Ids;
  int Vinyl = -1, Shelf = -1, EmptyShelf = -1, Favourites = -1, RoadTrip = -1;
  QStringList Answers;
  QList<int> RemoveCounts;
  // The answers AskRemoveFolder gives unless a test changes them.
  bool RemoveDatabaseOnly = true;
  bool RemoveEverything = false;
  QStringList DroppedFiles;
  QList<int> DroppedIds;
  QList<int> Synchronized;
};

// The view over the fixture collection, its stored folders on a drive of their own.
class MusicLibraryViewFixture : public MusicLibraryFixture
{
protected:
  void SetUp() override
  {
    MusicLibraryFixture::SetUp();
    if (IsSkipped())
      return;
    // Makes "/music" a mount point of its own whatever the test machine has, so the folder branch
    // groups the tracks under it. It is set before the view is created.
    LumoraDrives::OverrideDrive("/music", LumoraDrives::TDriveKind::Fixed, true);
    MakeView();
  }
  void TearDown() override
  {
    // Also drops the overrides that a test added itself.
    LumoraDrives::ClearDriveOverrides();
    MusicLibraryFixture::TearDown();
  }
  // Replaces the level codes of one root; an empty list leaves it without levels. The tests call
  // RefreshAction afterwards to rebuild the tree, and the next SetUp restores the former levels.
  void SetLevels(int Root, QList<int> Levels)
  {
    TIntegerList list;
    for (int level : Levels)
      list.Add(level);
    L2Global()->Settings().SetMusicLibraryRootLevels(quint8(Root), list);
  }
  // Unlike Captions this needs a node that exists, since Item is used without a null check.
  QList<int> ChildIds(const TCustomBrowserViewFrame::TItem *Item)
  {
    QList<int> ids;
    for (const auto &child : Item->Children)
      ids << child->Data.Id;
    return ids;
  }
  // Valid only after an event that carried a library item, because back() on an empty vector is
  // undefined.
  const TMusicLibraryItem &LastItem() { return Events.Items.back(); }
};

// Writes XML to File and asks xmllint whether it is well-formed (its complaint goes to the test's
// output).
inline bool XmlWellFormed(const QString &File, const QString &XML)
{
  QFile out(File);
  EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
  // Characters outside Latin-1 would be lost here, so the XML has to fit that character set.
  out.write(XML.toLatin1());
  // Closing flushes the text to disk before the other program reads it.
  out.close();
  QByteArray err;
  // An exit code of 0 means well-formed. A failure is recorded here as well as returned, so
  // callers need not check the result.
  const bool ok = lumora::test::RunProgram("xmllint", {"--noout", File}, nullptr, &err) == 0;
  EXPECT_TRUE(ok) << err.toStdString();
  return ok;
}
