/*
 * Tests the lists of earlier values behind the tag editor's drop-downs: loading and extending them
 * through the cache, rebuilding them from a SQLite or MySQL collection, and the grid that both
 * feeds and offers them. Tests that go through GetContentCache or the grid first register System
 * with SetStandardDataModule, the others build a cache of their own on it. Stored values are read
 * back with Sqlite, outside the program's own database code, so a value held only in memory does
 * not pass for a saved one. The session's UsePreviousData setting outlives a test, so the tests
 * that change it note the old value and put it back at their end.
 */
#include "ContentTablesFixture.h"

#include "core/app/LumoraSessionUnit.h"
#include "tageditor/grid/DataEnterFrameUnit.h"
#include "ui/progress/ProgressFormsUnit.h"
#include "ui/trees/VirtualButtonTree.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QLineEdit>
#include "tageditor/grid/VTEditorsUnit.h"

namespace {

// Counts how often a busy window is shown.
class TShowCounter : public QObject
{
public:
  // A filter on the application object sees the events of the widgets in this thread, so the
  // window is counted without the test having a pointer to it.
  TShowCounter() { qApp->installEventFilter(this); }
  ~TShowCounter() override { qApp->removeEventFilter(this); }
  int Shown = 0;

protected:
  bool eventFilter(QObject *Watched, QEvent *Event) override
  {
    if (Event->type() == QEvent::Show && qobject_cast<TVoidProgressForm *>(Watched))
      ++Shown;
    // False passes the event on, so the window behaves as it would without the counter.
    return false;
  }
};

// Starts from an empty list. As GetContent leaves the list alone for an unknown field id, such an
// id gives an empty result here.
QStringList ContentOf(TContentCache &Cache, const char *FieldId)
{
  QStringList list;
  Cache.GetContent(QLatin1String(FieldId), list);
  return list;
}

// The position in this list is the step index the worker reports, so the order matters as much as
// the texts: entry 0 is the album step, entry 24 the title sort order.
const QStringList kStepTexts = {"Synchronizing Album",
                                "Synchronizing Album Sort Order",
                                "Synchronizing Artist",
                                "Synchronizing Artist Sort Order",
                                "Synchronizing Band/Orchestra",
                                "Synchronizing Comment",
                                "Synchronizing Composer",
                                "Synchronizing Conductor",
                                "Synchronizing Copyright",
                                "Synchronizing Encoded By",
                                "Synchronizing Genre",
                                "Synchronizing Lyricist",
                                "Synchronizing Mood",
                                "Synchronizing Preference",
                                "Synchronizing Produced",
                                "Synchronizing Publisher",
                                "Synchronizing Remix",
                                "Synchronizing Part Of Series",
                                "Synchronizing Album Subtitle",
                                "Synchronizing Situation",
                                "Synchronizing Software Settings",
                                "Synchronizing Subtitle",
                                "Synchronizing Tempo",
                                "Synchronizing Title",
                                "Synchronizing Title Sort Order"};

} // namespace

TEST_F(ContentTablesFixture, TheCacheLoadsEveryListOnceBehindTheBusyWindow)
{
  // The artists are entered as beta, Alpha, Émile and expected back as Alpha, beta, Émile, so the
  // cache has to sort them itself.
  System->AddValue(QStringLiteral("tblGenres"), QStringLiteral("Rock"));
  System->AddValue(QStringLiteral("tblArtists"), QStringLiteral("beta"));
  System->AddValue(QStringLiteral("tblArtists"), QStringLiteral("Alpha"));
  System->AddValue(QStringLiteral("tblArtists"), QStringLiteral("Émile"));
  SetStandardDataModule(System.get());
  // Must exist before the first GetContentCache call, because that call loads the lists and shows
  // the window.
  TShowCounter counter;
  TContentCache &cache = GetContentCache();
  EXPECT_EQ(counter.Shown, 1);
  EXPECT_TRUE(cache.Loaded());
  // A second request returns the same object, and an explicit LoadAll on a loaded cache does
  // nothing visible: the count stays at 1.
  EXPECT_EQ(&GetContentCache(), &cache);
  cache.LoadAll();
  EXPECT_EQ(counter.Shown, 1);
  EXPECT_EQ(TVoidProgressForm::Instance(), nullptr);
  EXPECT_EQ(ContentOf(cache, "cn_genre"), QStringList{"Rock"});
  // The field id is written in another letter case than in the template files, which must not
  // matter for the lookup.
  EXPECT_EQ(ContentOf(cache, "CN_Artist"), (QStringList{"Alpha", "beta", "Émile"}));
  // No rows were added for these two fields, so their entries have to come from somewhere other
  // than the values stored above.
  EXPECT_FALSE(ContentOf(cache, "cn_artist_commands").isEmpty());
  EXPECT_TRUE(ContentOf(cache, "cn_language").contains(QStringLiteral("English")));
}

TEST_F(ContentTablesFixture, AddingAValueStoresItOnceAndKeepsTheListSorted)
{
  System->AddValue(QStringLiteral("tblGenres"), QStringLiteral("Rock"));
  TContentCache cache(System.get());
  // Gives the count as text, the way sqlite3 prints it, hence the comparison with "1" rather than
  // a number.
  const auto count = [this](const char *Table) {
    return Sqlite(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(Table))).value(0);
  };

  // Neither call may add a row: "rock" equals the stored "Rock" apart from letter case, and the
  // second value is empty.
  cache.AddContent(QStringLiteral("cn_genre"), QStringLiteral("rock"));
  cache.AddContent(QStringLiteral("cn_genre"), QString());
  EXPECT_EQ(count("tblGenres"), "1");
  cache.AddContent(QStringLiteral("cn_genre"), QStringLiteral("jazz"));
  cache.AddContent(QStringLiteral("cn_genre"), QStringLiteral("Ambient"));
  EXPECT_EQ(ContentOf(cache, "cn_genre"), (QStringList{"Ambient", "jazz", "Rock"}));
  EXPECT_EQ(Sqlite(QStringLiteral("SELECT content FROM tblGenres ORDER BY content COLLATE NOCASE")),
            (QStringList{"Ambient", "jazz", "Rock"}));

  // The quote would end an SQL literal and the rest would run as a statement if the text were
  // pasted into the command. It has to arrive as plain data, and tblArtists has to be there for
  // the next query.
  const QString awkward = QStringLiteral("O'Brien \\ Band; DROP TABLE tblArtists; --");
  cache.AddContent(QStringLiteral("cn_artist"), awkward);
  EXPECT_EQ(Sqlite(QStringLiteral("SELECT content FROM tblArtists")), QStringList{awkward});
  // A second cache on the same module reads the value from the database and not from the memory of
  // the first one.
  TContentCache fresh(System.get());
  EXPECT_EQ(ContentOf(fresh, "cn_artist"), QStringList{awkward});

  // Sort orders of album artists share the artists' list; languages come from the tag library.
  cache.AddContent(QStringLiteral("cn_artistsortorder"), QStringLiteral("Beatles, The"));
  // Counts the rows of each table, so a value written to an unexpected place is noticed too. The
  // counts after the three calls follow the same table order and can be compared position by
  // position.
  const QStringList before = Sqlite(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
  QStringList totals;
  for (const QString &table : before)
    totals << count(table.toLatin1().constData());
  // None of the three may store anything: the first field only reads the list of
  // cn_artistsortorder, the second is not fed by the user and the third is unknown.
  cache.AddContent(QStringLiteral("cn_albumartistsortorder"), QStringLiteral("Stones, The"));
  cache.AddContent(QStringLiteral("cn_language"), QStringLiteral("No such language"));
  cache.AddContent(QStringLiteral("cn_nothing"), QStringLiteral("value"));
  QStringList after;
  for (const QString &table : before)
    after << count(table.toLatin1().constData());
  EXPECT_EQ(after, totals);
  EXPECT_EQ(ContentOf(cache, "cn_albumartistsortorder"), QStringList{"Beatles, The"});
  EXPECT_FALSE(ContentOf(cache, "cn_language").contains(QStringLiteral("No such language")));

  // For an unknown field the caller's list is not even cleared, which a list that starts empty
  // could not show.
  QStringList kept = {QStringLiteral("kept")};
  cache.GetContent(QStringLiteral("cn_nothing"), kept);
  EXPECT_EQ(kept, QStringList{"kept"});
}

TEST_F(ContentTablesFixture, TheRebuildReportsEveryStepAndStoresTrimmedDistinctValues)
{
  // Four tracks cover the clean-up. "ABBA", "ABBA  " and "abba" are one artist, " Queen" loses its
  // leading blank, and the genre of two blanks and the missing album give no entry. That leaves
  // two artists, two genres and two albums.
  const TAdoConnectionInfo info = MakeCollection();
  {
    TAdoConnection collection(info);
    AddTrack(collection, QStringLiteral("ABBA"), QStringLiteral("Pop"), QStringLiteral("Gold"));
    AddTrack(collection, QStringLiteral("ABBA  "), QStringLiteral(" Pop "), QStringLiteral("Gold"));
    AddTrack(collection, QStringLiteral("abba"), QStringLiteral("Rock"), QString());
    AddTrack(collection, QStringLiteral(" Queen"), QStringLiteral("  "), QStringLiteral("O'Brien \\ Live"));
  }
  // The old artist must be gone after the rebuild, since a list is replaced and not added to.
  // tblStudios belongs to no rebuild step and keeps its row.
  System->AddValue(QStringLiteral("tblArtists"), QStringLiteral("Only in the old list"));
  System->AddValue(QStringLiteral("tblStudios"), QStringLiteral("Not rebuilt"));
  // Created before the rebuild on purpose: it goes on serving the old artists until Reload is
  // called, as the end of the test shows.
  TContentCache cache(System.get());

  QList<QStringList> progress;
  EXPECT_TRUE(Rebuild(info, &progress).isEmpty());
  ASSERT_EQ(progress.size(), 25);
  // Indexes run from 0 to 24 with a total of 25, and "main" proves that the worker hands its
  // progress calls to the main thread, where windows may be touched.
  for (int i = 0; i < 25; ++i)
    EXPECT_EQ(progress.at(i), (QStringList{kStepTexts.at(i), QString::number(i), "25", "main"}));

  const QStringList artists = Sqlite(QStringLiteral("SELECT content FROM tblArtists ORDER BY content"));
  ASSERT_EQ(artists.size(), 2);
  // Which spelling of the merged artist survives is left open, so only the lower-case form is
  // compared.
  EXPECT_EQ(artists.at(0).toLower(), "abba");
  EXPECT_EQ(artists.at(1), "Queen");
  EXPECT_EQ(Sqlite(QStringLiteral("SELECT content FROM tblGenres ORDER BY content")), (QStringList{"Pop", "Rock"}));
  EXPECT_EQ(Sqlite(QStringLiteral("SELECT content FROM tblAlbums ORDER BY content")),
            (QStringList{"Gold", "O'Brien \\ Live"}));
  EXPECT_EQ(Sqlite(QStringLiteral("SELECT content FROM tblStudios")), QStringList{"Not rebuilt"});

  EXPECT_EQ(ContentOf(cache, "cn_artist"), QStringList{"Only in the old list"});
  cache.Reload();
  EXPECT_EQ(ContentOf(cache, "cn_artist"), artists);
}

TEST_F(ContentTablesFixture, ATableThatCannotBeRebuiltKeepsItsRowsAndTheOthersGoOn)
{
  // Without the genre column the step for tblGenres fails while the artist and mood steps can
  // still read their columns.
  const TAdoConnectionInfo info = MakeCollection({QStringLiteral("genre")});
  {
    TAdoConnection collection(info);
    collection.Execute(QStringLiteral("INSERT INTO tblDetail (artist, mood) VALUES ('Queen', 'Happy')"));
  }
  System->AddValue(QStringLiteral("tblGenres"), QStringLiteral("Kept"));
  const QStringList failures = Rebuild(info);
  // One failure for the one broken step, with the table name in front. "Kept" must survive, so a
  // failing step may not leave its table emptied.
  ASSERT_EQ(failures.size(), 1);
  EXPECT_TRUE(failures.first().startsWith(QStringLiteral("tblGenres: "))) << failures.first().toStdString();
  EXPECT_EQ(Sqlite(QStringLiteral("SELECT content FROM tblGenres")), QStringList{"Kept"});
  EXPECT_EQ(Sqlite(QStringLiteral("SELECT content FROM tblArtists")), QStringList{"Queen"});
  EXPECT_EQ(Sqlite(QStringLiteral("SELECT content FROM tblMoods")), QStringList{"Happy"});

  // Here the collection itself cannot be opened. That is reported once, not once per step, and the
  // lists of the previous rebuild stay in place.
  TAdoConnectionInfo gone = info;
  gone.FileName = Folder + QStringLiteral("no-such-folder/collection.sqlite");
  gone.CreateIfMissing = false;
  EXPECT_EQ(Rebuild(gone).size(), 1);
  EXPECT_EQ(Sqlite(QStringLiteral("SELECT content FROM tblArtists")), QStringList{"Queen"});
}

TEST_F(ContentTablesFixture, TheRebuildReadsACollectionOnTheScratchServer)
{
  const QString socket = qEnvironmentVariable("LUMORA_TEST_MYSQL_SOCKET");
  if (socket.isEmpty())
    GTEST_SKIP()
        << "LUMORA_TEST_MYSQL_SOCKET is not set: scripts/test starts the scratch MariaDB server this test uses";
  TAdoConnectionInfo info;
  info.Engine = TAdoEngine::MySQL;
  // The host name field carries the path of the server's socket here, not the name of a machine.
  info.HostName = socket;
  info.UserName = qEnvironmentVariable("LUMORA_TEST_MYSQL_USER", QStringLiteral("root"));
  // The process id keeps simultaneous runs apart on one server. A database left over under the
  // same id is dropped before it is created again.
  const QString name = QStringLiteral("lumora_content_%1").arg(QCoreApplication::applicationPid());
  {
    // Connects without a database name, because the database does not exist yet.
    TAdoConnection server(info);
    server.Execute(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name));
    server.Execute(QStringLiteral("CREATE DATABASE %1 CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci").arg(name));
  }
  info.DatabaseName = name;
  {
    TAdoConnection collection(info);
    collection.Execute(DetailTable());
    // The two spellings differ only in the trailing blank and must end up as one artist, with the
    // umlaut intact on its way from the server to the SQLite file.
    AddTrack(collection, QStringLiteral("Björk "), QStringLiteral("Electronic"), QStringLiteral("Post"));
    AddTrack(collection, QStringLiteral("Björk"), QStringLiteral("Pop"), QStringLiteral("Post"));
  }
  // The result is kept and the database dropped before anything is checked, so a failed
  // expectation does not leave it behind.
  const QStringList failures = Rebuild(info);
  {
    TAdoConnectionInfo server = info;
    server.DatabaseName.clear();
    TAdoConnection(server).Execute(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name));
  }
  EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
  EXPECT_EQ(Sqlite(QStringLiteral("SELECT content FROM tblArtists")), QStringList{"Björk"});
  EXPECT_EQ(Sqlite(QStringLiteral("SELECT content FROM tblGenres ORDER BY content")),
            (QStringList{"Electronic", "Pop"}));
}

TEST_F(ContentTablesFixture, AClosedGridAddsItsRowsTextsToTheListsWhenTheSessionUsesPreviousData)
{
  System->AddValue(QStringLiteral("tblGenres"), QStringLiteral("Rock"));
  SetStandardDataModule(System.get());
  const QString templateFile = Folder + QStringLiteral("grid.xml");
  lumora::test::WriteFile(
      templateFile,
      "<?xml version=\"1.0\"?>\n<template id=\"#lumora_custom_items\" description=\"x\" version=\"2.3\">\n"
      "<column name=\"cn_genre\" displayname=\"\" width=\"100\" visible=\"1\"/>\n"
      "<column name=\"cn_currenttrack\" displayname=\"\" width=\"30\" visible=\"1\"/>\n</template>\n");
  TLumoraSession *session = TLumoraSession::GetSession();
  ASSERT_NE(session, nullptr);
  const bool used = session->UsePreviousData();
  // False has to come first: its run must leave the list at "Rock" alone, which could not be seen
  // once the other run had stored its values.
  for (const bool usePrevious : {false, true}) {
    session->SetUsePreviousData(usePrevious);
    {
      // The frame is destroyed at the end of this block, and that is the moment its texts are
      // stored. The checks therefore stand after the block.
      TDataEnterFrame frame;
      frame.LoadColumnTemplate(templateFile, gtkCustomItems);
      frame.SetUsageMode(demCustomItems);
      // "Jazz" comes twice, "rock" is known as "Rock" and the last text is empty, so of five rows
      // only "Blues" and "Jazz" are new.
      for (const char *genre : {"Jazz", "rock", "Blues", "Jazz", ""}) {
        frame.AddTrack();
        frame.SetCellText(QStringLiteral("cn_genre"), QLatin1String(genre), false, frame.RowCount() - 1);
        frame.SetCellInteger(QStringLiteral("cn_currenttrack"), 7, false, frame.RowCount() - 1);
      }
    }
    // Each new value once, a value known in another letter case not at all, numbers never.
    const QStringList expected = usePrevious ? QStringList{"Blues", "Jazz", "Rock"} : QStringList{"Rock"};
    EXPECT_EQ(Sqlite(QStringLiteral("SELECT content FROM tblGenres ORDER BY content")), expected) << usePrevious;
    EXPECT_EQ(ContentOf(GetContentCache(), "cn_genre"), expected) << usePrevious;
  }
  session->SetUsePreviousData(used);
}

TEST_F(ContentTablesFixture, AGridTextCellOffersTheValuesUsedBeforeWhenTheSessionUsesThem)
{
  System->AddValue(QStringLiteral("tblArtists"), QStringLiteral("beta"));
  System->AddValue(QStringLiteral("tblArtists"), QStringLiteral("Alpha"));
  SetStandardDataModule(System.get());
  const QString templateFile = Folder + QStringLiteral("grid.xml");
  QFile out(templateFile);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write("<?xml version=\"1.0\"?>\n<template id=\"#lumora_custom_items\" description=\"x\" version=\"2.3\">\n"
            "<column name=\"cn_artist\" displayname=\"\" width=\"100\" visible=\"1\"/>\n"
            "<column name=\"cn_genre\" displayname=\"\" width=\"100\" visible=\"1\"/>\n</template>\n");
  out.close();
  TLumoraSession *session = TLumoraSession::GetSession();
  ASSERT_NE(session, nullptr);
  const bool used = session->UsePreviousData();
  struct TCase
  {
    bool UsePreviousData;
    const char *FieldId;
    QStringList Offered;
  };
  // The genre list is empty in the database, so nothing is offered although the setting is on. The
  // last case has stored artists, but the setting is off.
  const TCase cases[] = {
      {true, "cn_artist", {"Alpha", "beta"}},
      {true, "cn_genre", {}},
      {false, "cn_artist", {}},
  };
  for (const TCase &c : cases) {
    session->SetUsePreviousData(c.UsePreviousData);
    TDataEnterFrame frame;
    frame.LoadColumnTemplate(templateFile, gtkCustomItems);
    frame.SetUsageMode(demCustomItems);
    frame.AddTrack();
    frame.resize(500, 200);
    frame.show();
    const QModelIndex cell = frame.Model()->index(0, frame.IndexOfColumn(QLatin1String(c.FieldId)));
    frame.Grid()->setCurrentIndex(cell);
    frame.Grid()->edit(cell);
    // The cast gives null for any other kind of editor, so the following check covers its type as
    // well as its presence.
    auto *editor = qobject_cast<VTEditors::TStringEditLink *>(frame.Delegate()->OpenEditor());
    ASSERT_NE(editor, nullptr) << c.FieldId;
    QStringList offered;
    for (int i = 0; i < editor->count(); ++i)
      offered << editor->itemText(i);
    // A completion can only be tested where there are entries: the lower-case "al" must lead to
    // "Alpha".
    if (!c.Offered.isEmpty()) {
      editor->completer()->setCompletionPrefix(QStringLiteral("al"));
      EXPECT_EQ(editor->completer()->currentCompletion(), QStringLiteral("Alpha")) << "letter case does not matter";
    }
    EXPECT_EQ(offered, c.Offered) << c.FieldId << " " << c.UsePreviousData;
    // The cell editor is closed while the frame still exists, before the next case builds a new
    // one.
    frame.EndCellEdit();
  }
  session->SetUsePreviousData(used);
}
