/*
 * Exercises a track list that is filled by SQL statements in the background and shown through a
 * tree model, once on each of two database engines. The fixture stores forty tracks and keeps the
 * same values in memory, so that tests can work out the expected rows without the code under test.
 * Its Fill starts a fill, waits for the end and returns the ids shown, which the tests compare.
 * Limits, seeded random choice, cancelling, events and sorting are covered this way. Other tests
 * need no database: they check statement text or draw random ids from a faked table.
 */
#include "browser/tracklist/DBEContainerUnit.h"
#include "browser/tracklist/DBEFillThreadUnit.h"
#include "core/types/L2DataTypesUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"

#include "tests/database/ManagementFixture.h"

#include <QApplication>
#include <QThread>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <random>
#include <set>

namespace DBEContainerTest_cpp {

namespace {

// SetUp writes this template to disk and builds the container's columns from it. The sort tests
// look up cn_title by name, so that column has to stay.
const char kColumns[] = R"(<?xml version="1.0" encoding="ISO-8859-1"?>
<ColumnsTemplate id="#l2_columns_dbe" description="Tracks" version="3.5">
  <column name="cn_artist" displayname="Artist" width="120" visible="1"/>
  <column name="cn_album" displayname="Album" width="120" visible="1"/>
  <column name="cn_title" displayname="Title" width="120" visible="1"/>
</ColumnsTemplate>
)";

// What AddCollection stored for one track, kept so that expected results come from plain loops
// over these values and not from a query.
struct TTrack
{
  int Id = 0;
  int Rating = 0;
  int SizeMB = 0;
  int Length = 0; // seconds
  bool Exists = false;
};

// Records the browser events the list fires, with the rows shown at that moment.
class TEventRecorder : public ILumoraEventListener
{
public:
  // Only a reference to the container is kept, so the container must outlive the recorder.
  explicit TEventRecorder(const TVXADBEContainer &Container) : FContainer(Container) {}
  QString GetListenerName() const override { return QStringLiteral("FillRecorder"); }
  void HandleLumoraEvent(quint8 Code, const QVariant &, TLumoraEventObject *) override
  {
    Codes << Code;
    RowsAtEvent << FContainer.Model()->TopCount();
    // Once one event has arrived on another thread the flag stays false, whatever thread the later
    // ones come on.
    OnMainThread = OnMainThread && QThread::currentThread() == qApp->thread();
  }
  QList<int> Codes;
  // Runs parallel to Codes: the entry at an index is the row count at the event with that index.
  QList<int> RowsAtEvent;
  bool OnMainThread = true;

private:
  const TVXADBEContainer &FContainer;
};

// Sets up one container on a real tree view for each test. SetUp builds upwards from the globals
// and services to the container, and TearDown goes back down, starting with the container.
class DBEContainer : public ManagementEngineFixture
{
protected:
  void SetUp() override
  {
    ManagementEngineFixture::SetUp();
    // When the base fixture skips, its SetUp merely returns, so this function has to leave too
    // before it uses the database.
    if (IsSkipped())
      return;
    CreateL2Global({QStringLiteral("lumorastudio")});
    TLumoraBrowserEventManager::Create();
    TLumoraTranslationEngine::GetInstance().LoadTranslation(
        lumora::test::SourceDir() + "/resources/languages/native.xml", QString());
    // Tracks need a volume. If the base fixture has none, a library and a volume are inserted, and
    // MAX finds the key of the row just added because nothing else writes here.
    if (VolumeId <= 0) {
      Main->Execute(QStringLiteral("INSERT INTO tblLibraries (LibraryName) VALUES ('Music')"));
      const int library = Value(QStringLiteral("SELECT MAX(Library_ID) FROM tblLibraries")).toInt();
      Main->Execute(QStringLiteral("INSERT INTO tblVolumes (Library_ID, VolumeName) VALUES (?, 'Disk')"), {library});
      VolumeId = Value(QStringLiteral("SELECT MAX(Volume_ID) FROM tblVolumes")).toInt();
    }
    VolumeName = Value(QStringLiteral("SELECT VolumeName FROM tblVolumes WHERE Volume_ID=?"), {VolumeId}).toString();
    Music = Folder + QStringLiteral("/music");
    QDir().mkpath(Music);
    // The template must be on disk before CreateWithParamsFile is given its path further down.
    lumora::test::WriteFile(Folder + "/Tracks.xml", kColumns);
    TDBEContainerServices services;
    services.ConnectionInfo = [this] { return Session.GetConnectionInfo(); };
    services.Management = Module.get();
    // The services are installed for the class and not for one object, so this comes before the
    // container is built, and TearDown installs an empty set again.
    TVXADBEContainer::InstallServices(services);
    Container = std::make_unique<TVXADBEContainer>(&Tree);
    Container->CreateWithParamsFile(false, true, Folder + "/Tracks.xml");
    AddCollection();
  }
  void TearDown() override
  {
    // The container goes first, while the tree, the services and the session it was set up with
    // still exist.
    Container.reset();
    TVXADBEContainer::InstallServices({});
    // After a skipped SetUp there is no global object, and then there is no session to reset
    // either.
    if (L2Global()) {
      // Tests switch these two settings on. Resetting them here also covers a test that stopped at
      // a failed assertion.
      TLumoraSession::GetSession()->SetThumbnailMode(false);
      TLumoraSession::GetSession()->SetTracklistUseXPSort(false);
      TLumoraBrowserEventManager::Free();
      FreeL2Global();
    }
    ManagementEngineFixture::TearDown();
  }

  // Forty tracks of varied ratings, sizes and lengths; the files of the even ones exist.
  void AddCollection()
  {
    const int album = AddAlbum(QStringLiteral("Record"));
    for (int i = 1; i <= 40; ++i) {
      TTrack t;
      // 53 shares no factor with 256, so the forty ratings all differ and the ten best are
      // unambiguous. Track 1 gets 53, track 5 gets 265 % 256 = 9.
      t.Rating = (i * 53) % 256;
      // Sizes lie between 5 and 93 and do not repeat: track 1 gets 61 + 5 = 66, track 2 gets 122 %
      // 89 + 5 = 38.
      t.SizeMB = (i * 61) % 89 + 5;
      t.Length = 60 + (i * 29) % 300;
      t.Exists = i % 2 == 0;
      const QString name = QStringLiteral("t%1.mp3").arg(i, 2, 10, QLatin1Char('0'));
      // The file holds one byte, whatever size the track has. Size limits therefore have to work
      // from the filesize column, which is in bytes.
      if (t.Exists)
        lumora::test::WriteFile(Music + "/" + name, "x");
      t.Id = AddTrack(Music, name, album,
                      {{QStringLiteral("rating"), t.Rating},
                       {QStringLiteral("filesize"), qint64(t.SizeMB) * 1048576},
                       {QStringLiteral("songlength"), t.Length},
                       {QStringLiteral("title"), QStringLiteral("Title %1").arg(i)},
                       {QStringLiteral("album"), QStringLiteral("Record")},
                       {QStringLiteral("mixmaster"), i == 5 ? 1 : 0}});
      Tracks.push_back(t);
    }
  }
  // Takes top-level tracks only, in id order. As the tracks were inserted one after another, this
  // is also the order of the Tracks vector, on which the expected lists rely.
  TSqlCondition Standard() const
  {
    return TVXADBEContainer::TrackSelect(QStringLiteral("tblDetail.Parent_Detail_ID IS NULL")) +
           QStringLiteral(" ORDER BY tblDetail.detail_id");
  }
  // With true as second argument FillFromQuery returns while rows are still being read, so the ids
  // may be collected only after WaitForFill.
  QList<int> Fill(const TSqlCondition &Sql)
  {
    Container->FillFromQuery(Sql, true);
    Container->WaitForFill();
    return Ids();
  }
  // Lists top-level rows in the order shown; subtracks under an expanded row are not included.
  QList<int> Ids() const
  {
    QList<int> ids;
    for (int row = 0; row < Container->Model()->TopCount(); ++row)
      ids << Container->Model()->Top(row)->Info.DetailID;
    return ids;
  }
  const TTrack &Track(int Id) const
  {
    return *std::find_if(Tracks.begin(), Tracks.end(), [Id](const TTrack &T) { return T.Id == Id; });
  }
  // The rows get no parent, so Standard() lists them after the forty tracks. Four-digit padding
  // makes the text order of the titles equal to their number order, from More 0000 up.
  void AddRows(int Count)
  {
    TAdoTransaction transaction(*Main);
    for (int i = 0; i < Count; ++i)
      Main->Execute(QStringLiteral("INSERT INTO tblDetail (Volume_ID, path, filename, title) VALUES (?, ?, ?, ?)"),
                    {VolumeId, Music, QStringLiteral("more%1.mp3").arg(i),
                     QStringLiteral("More %1").arg(i, 4, 10, QLatin1Char('0'))});
    transaction.Commit();
  }

  QTreeView Tree;
  QString Music;
  QString VolumeName;
  std::vector<TTrack> Tracks;
  std::unique_ptr<TVXADBEContainer> Container;
};

// One limit to try. Kind 1 takes a number of rows, 2 existing files, 3 missing files, 4 minutes
// and 6 megabytes. Order 1 puts the best rated first, and 0 leaves the rows as read.
struct TLimitCase
{
  const char *Name;
  quint8 Kind;
  qint32 Value;
  quint8 Order;
};

} // namespace

TEST_P(DBEContainer, LimitsTakeTheRowsTheyAskFor)
{
  const TLimitCase cases[] = {
      {"ten best rated", 1, 10, 1}, {"existing files", 2, 0, 0}, {"missing files", 3, 0, 0},
      {"700 megabytes", 6, 700, 0}, {"30 minutes", 4, 30, 0},
  };
  for (const TLimitCase &c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<TTrack> rows(Tracks.begin(), Tracks.end());
    QList<int> expected;
    if (c.Kind == 1) {
      std::stable_sort(rows.begin(), rows.end(), [](const TTrack &A, const TTrack &B) { return A.Rating > B.Rating; });
      for (int i = 0; i < c.Value; ++i)
        expected << rows[size_t(i)].Id;
    } else if (c.Kind == 2 || c.Kind == 3) {
      for (const TTrack &t : rows)
        if (t.Exists == (c.Kind == 2))
          expected << t.Id;
    } else {
      // Minutes are turned into seconds to match Length, so 30 becomes 1800. Megabytes are
      // compared as they are.
      const double limit = c.Kind == 4 ? c.Value * 60.0 : c.Value;
      double sum = 0;
      bool skipped = false, tookAfterSkip = false;
      for (const TTrack &t : rows) {
        const double part = c.Kind == 4 ? t.Length : t.SizeMB;
        // A row that does not fit is passed over and the search goes on. With 700 megabytes the
        // first 14 tracks add up to 690, track 15 with 30 is skipped, and track 19 with 7 still
        // fits and gives 697. A sum equal to the limit would not be taken.
        if (sum + part < limit) {
          sum += part;
          expected << t.Id;
          tookAfterSkip = tookAfterSkip || skipped;
        } else {
          skipped = true;
        }
      }
      // Without such a row, a fill that stopped at the first row too large would pass as well.
      ASSERT_TRUE(tookAfterSkip) << "the fixture must have a row that is skipped before a smaller one";
    }
    Container->SetLimit({c.Kind, c.Value, c.Order, true});
    EXPECT_EQ(Fill(Standard()), expected);
  }
  // With the files checked, rows whose files are missing are listed without a limit, shown unavailable.
  TLumoraSession::GetSession()->SetDBBrowseMode(0);
  // An empty limit removes the one left by the last case, so all forty rows come back.
  Container->SetLimit({});
  EXPECT_EQ(Fill(Standard()).size(), 40);
  // Row 0 is track 1, whose odd number means it has no file; row 1 is track 2, which has one.
  EXPECT_EQ(Container->Model()->Top(0)->Info.Available, 0);
  EXPECT_EQ(Container->Model()->Top(1)->Info.Available, 1);
}

TEST_P(DBEContainer, RandomOrderGivesTheSameRowsInAnotherOrder)
{
  // Order 13 is the random one. Kind 0 sets no limit, so the rows are only shuffled and none is
  // dropped.
  Container->SetLimit({0, 0, 13, true});
  Container->SetRandomSeed(1);
  const QList<int> first = Fill(Standard());
  Container->SetRandomSeed(2);
  const QList<int> second = Fill(Standard());
  EXPECT_EQ(first.size(), 40);
  EXPECT_NE(first, second);
  EXPECT_EQ(std::set<int>(first.begin(), first.end()), std::set<int>(second.begin(), second.end()));
  // Going back to seed 1 must repeat the first order exactly, so the order depends on the seed and
  // not on earlier fills.
  Container->SetRandomSeed(1);
  EXPECT_EQ(Fill(Standard()), first);
}

TEST_P(DBEContainer, LimitedFillGivesWholeRecordsOfTheRowsTheFullReadWouldChoose)
{
  const QList<int> all = Fill(Standard());
  QStringList titles;
  for (int row = 0; row < Container->Model()->TopCount(); ++row)
    titles << Container->Model()->Top(row)->Info.Text(itTitle);
  const auto titlesOf = [&] {
    QStringList shown;
    for (int row = 0; row < Container->Model()->TopCount(); ++row)
      shown << Container->Model()->Top(row)->Info.Text(itTitle);
    return shown;
  };
  // The seeded shuffle of the rows as read, then the first ones of it.
  std::vector<int> shuffled(all.begin(), all.end());
  std::mt19937_64 generator(7);
  // The result of std::shuffle differs between standard libraries, so the expected order is
  // computed here with the same generator and seed instead of being written down as ids.
  std::shuffle(shuffled.begin(), shuffled.end(), generator);
  Container->SetRandomSeed(7);
  Container->SetLimit({1, 12, 13, true});
  const QList<int> limited = Fill(Standard());
  EXPECT_EQ(limited, QList<int>(shuffled.begin(), shuffled.begin() + 12));
  QStringList expectedTitles;
  // The id's place in the full read gives the title it had there. A row filled with another
  // track's data would show up as a different title.
  for (const int id : limited)
    expectedTitles << titles[all.indexOf(id)];
  EXPECT_EQ(titlesOf(), expectedTitles);

  // A statement that lists every track twice: the rows are still chosen by their place.
  const TSqlCondition standard = TVXADBEContainer::TrackSelect(QStringLiteral("tblDetail.Parent_Detail_ID IS NULL"));
  // The doubled statement gives 80 rows of 40 tracks. A limit of 45 is more than the number of
  // different ids, so it can be met only if repeated rows count separately.
  const TSqlCondition twice = standard + QStringLiteral(" UNION ALL ") + standard;
  Container->SetLimit({1, 45, 0, true});
  EXPECT_EQ(Fill(twice).size(), 45);
  const QStringList shown = titlesOf();
  EXPECT_EQ(shown.size(), 45);
  EXPECT_FALSE(shown.contains(QString()));
}

// Ids with holes in their range, of which a condition takes some: the list holds only rows the
// statement gives, each once and whole, drawn by id whatever order the statement lists them in.
TEST_P(DBEContainer, RandomChoiceByCountOfALargeCollectionHoldsOnlyTheStatementsRowsOnce)
{
  // Of 6000 rows the delete takes More 1000 to More 1999 and then every remaining one whose id
  // divides by 3. About two thirds of 5000 are left, some 3300, which the later check for more
  // than 3000 relies on.
  AddRows(6000);
  Main->Execute(
      QStringLiteral("DELETE FROM tblDetail WHERE title LIKE 'More 1%' OR (title LIKE 'More%' AND Detail_ID % 3 = 0)"));
  const TSqlCondition more =
      TVXADBEContainer::TrackSelect(TSqlCondition(QStringLiteral("tblDetail.title LIKE ?"), {QStringLiteral("More%")}));
  const TSqlCondition byId = more + QStringLiteral(" ORDER BY tblDetail.detail_id");
  const QList<int> all = Fill(byId);
  ASSERT_GT(all.size(), 3000);
  std::map<int, QString> titles;
  for (int row = 0; row < Container->Model()->TopCount(); ++row)
    titles[all[row]] = Container->Model()->Top(row)->Info.Text(itTitle);
  // Compares the chosen ids with the rows in the model at this moment, so it must be called before
  // the next fill. Once is false for a statement that itself lists tracks twice.
  const auto check = [&](const QList<int> &Chosen, bool Once) {
    for (int row = 0; row < Chosen.size(); ++row) {
      ASSERT_TRUE(titles.count(Chosen[row])) << Chosen[row];
      EXPECT_EQ(Container->Model()->Top(row)->Info.Text(itTitle), titles[Chosen[row]]);
    }
    if (Once) {
      EXPECT_EQ(std::set<int>(Chosen.begin(), Chosen.end()).size(), size_t(Chosen.size()));
    }
  };

  Container->SetLimit({1, 100, 13, true});
  Container->SetRandomSeed(11);
  const QList<int> chosen = Fill(byId);
  ASSERT_EQ(chosen.size(), 100);
  check(chosen, true);
  // The seed is still 11 and only the sort order of the statement differs. The same ids in the
  // same order show that the draw does not depend on how the rows are listed.
  EXPECT_EQ(Fill(more + QStringLiteral(" ORDER BY tblDetail.title DESC")), chosen);
  Container->SetRandomSeed(12);
  const QList<int> other = Fill(byId);
  EXPECT_EQ(other.size(), 100);
  EXPECT_NE(other, chosen);
  check(other, true);

  // A statement that gives every track twice, and one that gives only its first 150 rows: the rows
  // are still only the statement's.
  const QList<int> first150 = all.mid(0, 150);
  // Doubled rows may give the same id twice, so only membership, titles and the count of 100 are
  // checked.
  const QList<int> twice = Fill(more + QStringLiteral(" UNION ALL ") + more);
  EXPECT_EQ(twice.size(), 100);
  check(twice, false);
  // The LIMIT leaves 150 of the matching rows. An id that meets the title condition but lies
  // beyond those 150 must not appear.
  const QList<int> limited = Fill(byId + QStringLiteral(" LIMIT 150"));
  EXPECT_EQ(limited.size(), 100);
  check(limited, true);
  for (const int id : limited)
    EXPECT_TRUE(first150.contains(id)) << id;
}

TEST_P(DBEContainer, MixRowExpandsIntoItsSubtracks)
{
  // Index 4 is track 5, the one track that AddCollection marks with mixmaster.
  const int parent = Tracks[4].Id;
  for (int i = 1; i <= 3; ++i)
    Main->Execute(
        QStringLiteral(
            "INSERT INTO tblDetail (Volume_ID, Parent_Detail_ID, path, filename, title, current_track, mixmaster) "
            "VALUES (?, ?, '', '', ?, ?, 1)"),
        {VolumeId, parent, QStringLiteral("Part %1").arg(i), i});
  Fill(Standard());
  TTrackNode *node = Container->Model()->Top(4);
  ASSERT_EQ(node->Info.DetailID, parent);
  // Before the row is opened it has a single placeholder child. The subtracks take its place only
  // when the tree expands the row.
  ASSERT_EQ(node->ChildCount(), 1);
  EXPECT_TRUE((*node->Children)[0]->Placeholder);
  EXPECT_EQ(Container->Model()->Top(3)->ChildCount(), 0);
  // The three subtracks have a parent, so Standard() leaves them out and the total stays at forty.
  EXPECT_EQ(Container->GetTotalCount(), 40);

  Tree.expand(Container->Model()->IndexOf(node));
  ASSERT_EQ(node->ChildCount(), 3);
  for (int i = 0; i < 3; ++i) {
    const TInfoStruct &child = (*node->Children)[size_t(i)]->Info;
    EXPECT_EQ(child.Text(itTitle), QStringLiteral("Part %1").arg(i + 1));
    // The subtracks were inserted without an album, so this text has to come from the parent row.
    EXPECT_EQ(child.Text(itAlbum), QStringLiteral("Record"));
    EXPECT_EQ(child.Text(itVolumeName), VolumeName);
    EXPECT_EQ(child.SubtrackRow, 1);
    EXPECT_FALSE((*node->Children)[size_t(i)]->Placeholder);
  }
}

TEST_P(DBEContainer, RefreshReReadsEveryRowOfTheFileByBoundName)
{
  // A name that would end an SQL string early if it were spliced into the statement.
  const QString name = QStringLiteral("it\\'s' OR ''='.mp3");
  const int id = AddTrack(Music, name, -1, {{QStringLiteral("title"), QStringLiteral("Old")}});
  const TSqlCondition one = TVXADBEContainer::TrackSelect(TSqlCondition(QStringLiteral("tblDetail.detail_id=?"), {id}));
  const TSqlCondition other =
      TVXADBEContainer::TrackSelect(TSqlCondition(QStringLiteral("tblDetail.detail_id=?"), {Tracks[0].Id}));
  // The file stands in rows 0 and 2 with another track between them, so a refresh that stopped at
  // the first match would leave row 2 old.
  EXPECT_EQ(Fill(one + QStringLiteral(" UNION ALL ") + other + QStringLiteral(" UNION ALL ") + one),
            QList<int>({id, Tracks[0].Id, id}));
  // There is no WHERE, so every track is renamed in the database. Row 1 keeping Title 1 afterwards
  // shows that only rows of the refreshed file were read again.
  Main->Execute(QStringLiteral("UPDATE tblDetail SET title='New', mixmaster=1"));
  Container->RefreshFile(Music + "/" + name);
  Container->WaitForFill();
  const TTrackListModel &model = *Container->Model();
  EXPECT_EQ(model.Top(0)->Info.Text(itTitle), QStringLiteral("New"));
  EXPECT_EQ(model.Top(2)->Info.Text(itTitle), QStringLiteral("New"));
  EXPECT_EQ(model.Top(0)->ChildCount(), 1) << "a refreshed mix row gets its placeholder";
  EXPECT_EQ(model.Top(1)->Info.Text(itTitle), QStringLiteral("Title 1"));
}

TEST_P(DBEContainer, PlayDataEventUpdatesTheMatchingRow)
{
  Fill(Standard());
  // The last two numbers are a day and the seconds within it: 43200 of 86400 seconds is half a
  // day, hence 45000.5 below.
  const TPlaycounterChanger changer(Tracks[2].Id, 7, 45000, 43200);
  Container->UpdatePlayData(changer);
  EXPECT_EQ(Container->Model()->Top(2)->Info.PlayCounter, 7);
  EXPECT_DOUBLE_EQ(Container->Model()->Top(2)->Info.LastPlayed, 45000.5);
  EXPECT_EQ(Container->Model()->Top(1)->Info.PlayCounter, 0);
}

TEST_P(DBEContainer, CancelAfterTheFirstBatchKeepsItsRowsUnsorted)
{
  AddRows(700);
  TLumoraSession &session = *TLumoraSession::GetSession();
  session.SetTracklistUseXPSort(true);
  Container->SetSortLevel(0, QStringLiteral("cn_title"), false);
  Container->SetKeepSort(true);
  QList<bool> finished;
  QObject::connect(Container.get(), &TVXADBEContainer::FillFinished, Container.get(),
                   [&](bool Cancelled) { finished << Cancelled; });
  // The cancel comes from inside the first insertion, when the 256 rows of that batch are already
  // in the model. It is disconnected after the fill, or it would cancel the next one too.
  const auto cancel = QObject::connect(Container->Model(), &QAbstractItemModel::rowsInserted, Container.get(),
                                       [this] { Container->CancelFill(); });
  const QList<int> ids = Fill(Standard());
  QObject::disconnect(cancel);
  EXPECT_EQ(ids.size(), 256);
  // Ids in ascending order are the order of reading. Sorted by title they would be mixed, since
  // Title 10 comes before Title 2 as text.
  EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end())) << "a cancelled fill is not re-sorted";
  ASSERT_EQ(finished.size(), 1);
  EXPECT_TRUE(finished[0]);
  EXPECT_FALSE(session.Busy());
  EXPECT_FALSE(session.TrackListFilling());

  // The same fill to its end is re-sorted by the levels held in memory.
  Container->SetKeepSort(true);
  const QList<int> all = Fill(Standard());
  EXPECT_EQ(all.size(), 740);
  EXPECT_TRUE(Container->Model()->Top(0)->Info.Text(itTitle).startsWith(QStringLiteral("Title ")));
  EXPECT_TRUE(Container->Model()->Top(739)->Info.Text(itTitle).startsWith(QStringLiteral("More ")));
  EXPECT_FALSE(Container->FillCancelled());
}

TEST_P(DBEContainer, EndEventsFollowTheLastBatchOnTheMainThread)
{
  // 640 rows need more than one batch of 256, so an event fired too early would record a smaller
  // count.
  AddRows(600);
  TEventRecorder recorder(*Container);
  TLumoraBrowserEventManager::Get()->AddListener(&recorder);
  TLumoraSession &session = *TLumoraSession::GetSession();
  session.SetThumbnailMode(true);
  Fill(Standard());
  session.SetThumbnailMode(false);
  Fill(Standard());
  // The recorder is a local object and has to be taken off the manager before it goes out of
  // scope.
  TLumoraBrowserEventManager::Get()->RemoveListener(recorder.GetListenerName());
  // With thumbnail mode on, a fill fires 106 and then 107; with it off, only 107. Two fills
  // therefore give three codes.
  EXPECT_EQ(recorder.Codes, QList<int>({106, 107, 107}));
  EXPECT_EQ(recorder.RowsAtEvent, QList<int>({640, 640, 640}));
  EXPECT_TRUE(recorder.OnMainThread);
  EXPECT_FALSE(session.Busy());
  EXPECT_FALSE(session.TrackListFilling());
}

// The program's end stops every event loop, also those begun after it; a list asked for in that
// last pass (a refresh timer) still ends, with its rows, instead of waiting for ever.
TEST_P(DBEContainer, AListAskedForAsTheProgramEndsIsFilledAndEnds)
{
  AddRows(600);
  QList<int> ids;
  // The timer fires inside exec. Exit is called first, so the fill starts when the program's loop
  // has already been told to end, and its rows must still arrive.
  QTimer::singleShot(0, Container.get(), [&] {
    QCoreApplication::exit(0);
    ids = Fill(Standard());
  });
  QCoreApplication::exec();
  EXPECT_EQ(ids.size(), 640);
  EXPECT_FALSE(Container->IsFilling());
  EXPECT_FALSE(TLumoraSession::GetSession()->TrackListFilling());
}

TEST_P(DBEContainer, ProgressWindowIsModalUntilTheFillEnds)
{
  // Without the second argument the call returns only after the fill has ended, so no wait is
  // needed before the checks.
  Container->FillFromQuery(Standard());
  EXPECT_FALSE(Container->IsFilling());
  EXPECT_TRUE(Container->FillDone());
  EXPECT_EQ(Container->Model()->TopCount(), 40);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  // The appending fill keeps what is there.
  EXPECT_TRUE(Container->FillFromQueryAndWait(Standard()));
  EXPECT_EQ(Container->Model()->TopCount(), 80);
}

TEST_P(DBEContainer, FillReadsOnItsOwnConnectionWhileTheMainOneWrites)
{
  AddRows(2000);
  int writes = 0;
  const auto write = QObject::connect(Container->Model(), &QAbstractItemModel::rowsInserted, Container.get(), [&] {
    // Only the first batch triggers the write. At 256 of 2040 rows the fill may still be reading,
    // so the main connection must be able to write beside it.
    if (writes++ == 0)
      Main->Execute(QStringLiteral("UPDATE tblDetail SET title=? WHERE detail_id=?"),
                    {QStringLiteral("Written"), Tracks[0].Id});
  });
  EXPECT_EQ(Fill(Standard()).size(), 2040);
  QObject::disconnect(write);
  // Reads the title back to make sure that the write reached the database and was not lost beside
  // the running fill.
  EXPECT_EQ(Value(QStringLiteral("SELECT title FROM tblDetail WHERE detail_id=?"), {Tracks[0].Id}).toString(),
            QStringLiteral("Written"));
}

TEST_P(DBEContainer, StatementThatFailsLeavesTheListAndItsMenuUsable)
{
  Fill(Standard());
  // The policy is set to a known value first, so that the check after the failed fill can tell
  // whether it was kept.
  Tree.setContextMenuPolicy(Qt::CustomContextMenu);
  QStringList failed;
  int finished = 0;
  QObject::connect(Container.get(), &TVXADBEContainer::FillFailed, Container.get(),
                   [&](const QString &Message) { failed << Message; });
  QObject::connect(Container.get(), &TVXADBEContainer::FillFinished, Container.get(), [&] { ++finished; });
  Fill(TSqlCondition(QStringLiteral("SELECT nothing FROM tblNowhere")));
  ASSERT_EQ(failed.size(), 1);
  EXPECT_FALSE(failed[0].isEmpty());
  // A failed fill reports through FillFailed only. The forty rows of the fill before it stay in
  // the list.
  EXPECT_EQ(finished, 0);
  EXPECT_EQ(Container->Model()->TopCount(), 40);
  EXPECT_EQ(Tree.contextMenuPolicy(), Qt::CustomContextMenu);
  EXPECT_FALSE(Container->IsFilling());
  // A statement with too few columns is refused the same way, and the next fill works.
  Fill(TSqlCondition(QStringLiteral("SELECT detail_id FROM tblDetail")));
  EXPECT_EQ(failed.size(), 2);
  EXPECT_EQ(Fill(Standard()).size(), 40);
}

TEST_P(DBEContainer, HeaderSortInPlaylistModeWritesTheEntryOrderOfThatPlaylistOnly)
{
  // The same five tracks in two playlists; the other holds them in reverse.
  auto makePlaylist = [&](const QString &Name) {
    return static_cast<int>(Main->InsertAndGetKey(QStringLiteral("INSERT INTO tblPlaylists (Name) VALUES (?)"), {Name},
                                                  QStringLiteral("tblPlaylists")));
  };
  const int playlist = makePlaylist(QStringLiteral("p")), other = makePlaylist(QStringLiteral("q"));
  // Order numbers run from 0 to 4 in one playlist and from 4 to 0 in the other, so a write that
  // reached the wrong playlist would change its stored order.
  for (int i = 0; i < 5; ++i) {
    Main->Execute(QStringLiteral("INSERT INTO tblEntries (Playlist_ID, Detail_ID, Order_ID) VALUES (?, ?, ?)"),
                  {playlist, Tracks[size_t(i)].Id, i});
    Main->Execute(QStringLiteral("INSERT INTO tblEntries (Playlist_ID, Detail_ID, Order_ID) VALUES (?, ?, ?)"),
                  {other, Tracks[size_t(i)].Id, 4 - i});
  }
  // Reads the order back from the database and not from the list. For SQLite the sqlite3 program
  // does it: as a separate process it sees only what was committed to the file.
  auto stored = [&](int Playlist) {
    QList<int> ids;
    // The playlist number is put into the text because the command line takes a whole statement
    // without bound values. It is an int, so it needs no quoting.
    const QString sql =
        QStringLiteral("SELECT Detail_ID FROM tblEntries WHERE Playlist_ID = %1 ORDER BY Order_ID").arg(Playlist);
    if (GetParam() == TAdoEngine::SQLite) {
      QByteArray out;
      EXPECT_EQ(lumora::test::RunProgram(QStringLiteral("sqlite3"), {Session.GetConnectionInfo().FileName, sql}, &out),
                0);
      for (const QByteArray &line : out.trimmed().split('\n'))
        ids << line.toInt();
    } else {
      TAdoDataSet data(*Main);
      for (data.Open(sql); !data.Eof(); data.Next())
        ids << data.Field(0).toInt();
    }
    return ids;
  };
  const QList<int> otherBefore = stored(other);
  // IN lists each of the five tracks once, although each has an entry in both playlists. A join
  // would give ten rows.
  Fill(TVXADBEContainer::TrackSelect(QStringLiteral("tblDetail.detail_id IN (SELECT Detail_ID FROM tblEntries)")) +
       QStringLiteral(" ORDER BY tblDetail.detail_id"));
  Container->SetPlaylistMode(true);
  // Without the playlist it shows, a sort writes no order at all.
  Container->TreeHeaderClick(Container->IndexOfColumn(QStringLiteral("cn_title")));
  EXPECT_EQ(stored(playlist), QList<int>({Tracks[0].Id, Tracks[1].Id, Tracks[2].Id, Tracks[3].Id, Tracks[4].Id}));
  Container->SetPlaylistId(playlist);
  Container->TreeHeaderClick(Container->IndexOfColumn(QStringLiteral("cn_title")));
  const QList<int> shown = Ids();
  ASSERT_EQ(shown.size(), 5);
  // Titles 1 to 5 are already ascending in id order. If the sort left them so, the comparison with
  // the stored order would prove nothing.
  ASSERT_NE(shown.first(), Tracks[0].Id) << "the sort changed the order";
  EXPECT_EQ(stored(playlist), shown);
  // Both playlists hold the same tracks, so an update that matched on the track alone would have
  // changed this one too.
  EXPECT_EQ(stored(other), otherBefore);
}

// No name function is given, so the test names end in 0 for SQLite and 1 for MySQL.
INSTANTIATE_TEST_SUITE_P(Engines, DBEContainer, ::testing::Values(TAdoEngine::SQLite, TAdoEngine::MySQL));

TEST(SqlCondition, JoiningKeepsTextAndValuesInOrder)
{
  const TSqlCondition a(QStringLiteral("artist=?"), {QStringLiteral("A")});
  // The question mark inside the quotes is text, not a placeholder. The joined condition therefore
  // shows four marks but counts three.
  const TSqlCondition b(QStringLiteral("title LIKE '?%' OR album=?"), {QStringLiteral("B")});
  const TSqlCondition both =
      TSqlCondition::And(a, TSqlCondition::Or(b, QStringLiteral("rating>?") + TSqlCondition(QString(), {3})));
  EXPECT_EQ(both.Text(), QStringLiteral("(artist=?) AND ((title LIKE '?%' OR album=?) OR (rating>?))"));
  EXPECT_EQ(both.Values(), QVariantList({QStringLiteral("A"), QStringLiteral("B"), 3}));
  EXPECT_EQ(both.PlaceholderCount(), 3);
  EXPECT_NO_THROW(both.CheckPlaceholders());
  // An empty or blank side is dropped, and the other one comes back unchanged, without brackets
  // around it.
  EXPECT_EQ(TSqlCondition::And({}, a), a);
  EXPECT_EQ(TSqlCondition::Or(a, QStringLiteral("  ")), a);
  EXPECT_TRUE(TSqlCondition().Parenthesized().IsEmpty());
  // Unlike And and Or, plus adds no brackets, so they are written out here to keep the OR
  // together.
  const TSqlCondition filtered = a + QStringLiteral(" AND (") + b + QStringLiteral(") ");
  EXPECT_EQ(filtered.Text(), QStringLiteral("artist=? AND (title LIKE '?%' OR album=?) "));
  EXPECT_EQ(filtered.Values().size(), 2);
  EXPECT_THROW(TSqlCondition(QStringLiteral("a=? AND b=?"), {1}).CheckPlaceholders(), std::invalid_argument);
  // Text alone may hold literal marks.
  EXPECT_NO_THROW(TSqlCondition(QStringLiteral("a=?")).CheckPlaceholders());
}

TEST(FillCount, DropsOnlyAnOrderByThatLeavesTheSameRows)
{
  // Each pair gives a statement and the part of it that is counted. A sort may go only if it is
  // the last thing at the top level. It stays before LIMIT or OFFSET, which pick rows by it, and
  // when it holds a placeholder, whose value would otherwise be left over. Text in quotes, in a
  // subquery or in a name is not a sort of the statement. A closing semicolon goes too, as it
  // could not stand inside the brackets.
  const struct
  {
    const char *Statement, *Counted;
  } cases[] = {
      {"SELECT a FROM t WHERE x LIKE ? ORDER BY t.Path, t.filename DESC;", "SELECT a FROM t WHERE x LIKE ?"},
      {"SELECT a FROM t order  by b", "SELECT a FROM t"},
      {"SELECT a FROM t WHERE a='x ORDER BY y'", "SELECT a FROM t WHERE a='x ORDER BY y'"},
      {"SELECT a FROM (SELECT a FROM t ORDER BY a LIMIT 3) s", "SELECT a FROM (SELECT a FROM t ORDER BY a LIMIT 3) s"},
      {"SELECT a FROM t ORDER BY a LIMIT 3", "SELECT a FROM t ORDER BY a LIMIT 3"},
      {"SELECT a FROM t ORDER BY a OFFSET 3", "SELECT a FROM t ORDER BY a OFFSET 3"},
      {"SELECT a FROM t ORDER BY abs(a - ?)", "SELECT a FROM t ORDER BY abs(a - ?)"},
      {"SELECT a FROM t ORDER BY a -- newest first", "SELECT a FROM t ORDER BY a -- newest first"},
      {"SELECT a, reorder_by FROM t WHERE `ORDER BY`=1", "SELECT a, reorder_by FROM t WHERE `ORDER BY`=1"},
  };
  for (const auto &c : cases) {
    const TSqlCondition count = FillCountStatement(TSqlCondition(QLatin1String(c.Statement), {QStringLiteral("v")}));
    // The alias after the bracket is needed because MySQL refuses a derived table without a name.
    EXPECT_EQ(count.Text(), QStringLiteral("SELECT COUNT(*) FROM (%1) lumora_fill").arg(QLatin1String(c.Counted)))
        << c.Statement;
    EXPECT_EQ(count.Values(), QVariantList({QStringLiteral("v")}));
  }
}

namespace {

// Stands in for a table: Wanted says which ids it would give, and Probed adds up how many ids were
// asked for.
struct TFakeTable
{
  std::function<bool(qint64)> Wanted;
  qint64 Probed = 0;
  TIdProbe Probe()
  {
    // The function keeps a pointer to this object, so the table must stay in place while the probe
    // is used. Its answers stand in the order of the ids asked for.
    return [this](const std::vector<qint64> &Ids) {
      Probed += qint64(Ids.size());
      std::vector<bool> taken;
      for (const qint64 id : Ids)
        taken.push_back(Wanted(id));
      return std::optional(taken);
    };
  }
};

} // namespace

TEST(DrawRandomIds, EveryWantedIdIsEquallyLikelyInEveryPlaceAndNoneComesTwice)
{
  // Ids 101 to 6100 of which three in five exist, a third of those wanted: 1,200 ids.
  TFakeTable table{[](qint64 Id) { return Id % 5 < 3 && Id % 3 == 1; }};
  std::vector<qint64> pool;
  for (qint64 id = 101; id <= 6100; ++id)
    if (table.Wanted(id))
      pool.push_back(id);
  // 1500 draws of 40 ids are 60000 picks over 1200 ids, so each id is expected 50 times.
  constexpr int kCount = 40, kTrials = 1500;
  const std::atomic_bool stop{false};
  std::map<qint64, int> times;
  std::array<int, 10> firstByTenth{};
  for (int trial = 0; trial < kTrials; ++trial) {
    // Every trial has its own seed, but the seeds are fixed, so the statistics below come out the
    // same on each run.
    const auto chosen = DrawRandomIds(101, 6100, kCount, quint64(trial) * 7919 + 1, table.Probe(), stop);
    ASSERT_TRUE(chosen);
    ASSERT_EQ(chosen->size(), size_t(kCount));
    ASSERT_EQ(std::set<qint64>(chosen->begin(), chosen->end()).size(), size_t(kCount));
    for (const qint64 id : *chosen) {
      ASSERT_TRUE(table.Wanted(id)) << id;
      ++times[id];
    }
    // The place of the first id among the 1200 wanted ones gives its tenth: places 0 to 119 fall
    // into tenth 0, places 120 to 239 into tenth 1.
    const auto at = std::lower_bound(pool.begin(), pool.end(), chosen->front()) - pool.begin();
    ++firstByTenth[size_t(at * 10 / qint64(pool.size()))];
  }
  // Pearson's statistic over the wanted ids, and over the tenths of the range for the first one
  // shown: within a few standard deviations of its mean (p < 0.001 for the tenths).
  double spread = 0;
  const double each = double(kTrials) * kCount / double(pool.size());
  // The loop goes over the pool and not over the map, so an id that was never drawn counts as 0
  // and adds its full 50.
  for (const qint64 id : pool)
    spread += std::pow(times[id] - each, 2) / each;
  // There are 1199 degrees of freedom. The bound is 1199 plus five times the square root of 2398,
  // about 1444.
  const double freedom = double(pool.size() - 1);
  EXPECT_LT(spread, freedom + 5 * std::sqrt(2 * freedom));
  double firstSpread = 0;
  for (const int n : firstByTenth)
    firstSpread += std::pow(n - kTrials / 10.0, 2) / (kTrials / 10.0);
  // 150 first ids are expected in each tenth. 27.9 is the 0.1 percent point of the chi-square
  // distribution with 9 degrees of freedom.
  EXPECT_LT(firstSpread, 27.9);
}

TEST(DrawRandomIds, CostsWhatTheCountAsksForOrGivesUpWhereReadingEveryRowIsCheaper)
{
  const std::atomic_bool stop{false};
  const auto every = [](qint64) { return true; };
  // Every id wanted: about Count probes, whatever the size of the range.
  for (const qint64 last : {qint64(10000), qint64(1000000)}) {
    TFakeTable table{every};
    const auto chosen = DrawRandomIds(1, last, 1000, 5, table.Probe(), stop);
    ASSERT_TRUE(chosen) << last;
    EXPECT_EQ(chosen->size(), 1000u);
    EXPECT_LE(table.Probed, 1000) << last;
  }
  // The counts lie just past a bound: 2600 is more than a quarter of 10000, and multiples of 4000
  // up to 100000 are 25, fewer than 50. Of the multiples of 1000 there are 100, but finding 50
  // would take about 50000 probes.
  const struct
  {
    const char *Name;
    qint64 Last;
    int Count;
    std::function<bool(qint64)> Wanted;
  } givenUp[] = {
      {"a small table", 4000, 10, every},
      {"a count above a quarter of the range", 10000, 2600, every},
      {"fewer wanted ids than the count", 100000, 50, [](qint64 Id) { return Id % 4000 == 0; }},
      {"one wanted id in a thousand", 100000, 50, [](qint64 Id) { return Id % 1000 == 0; }},
      {"a count of none", 100000, 0, every},
  };
  for (const auto &c : givenUp) {
    TFakeTable table{c.Wanted};
    EXPECT_FALSE(DrawRandomIds(1, c.Last, c.Count, 9, table.Probe(), stop)) << c.Name;
    // Giving up must be cheap as well: at most a quarter of the range may have been probed by
    // then, 25000 ids for a range of 100000.
    EXPECT_LE(table.Probed, c.Last / 4) << c.Name;
  }
  // A probe that cannot tell, and a stop request, give up too.
  EXPECT_FALSE(DrawRandomIds(
      1, 100000, 10, 1, [](const std::vector<qint64> &) { return std::nullopt; }, stop));
  // The stop flag is set before the draw begins, so even a table that wants every id gives no
  // result.
  const std::atomic_bool stopped{true};
  TFakeTable table{every};
  EXPECT_FALSE(DrawRandomIds(1, 100000, 10, 1, table.Probe(), stopped));
}

TEST(LimitKeys, OnlyTheKeyColumnsOfTheTrackStatementAreFetchedInTheirPlaces)
{
  const TSqlCondition where(QStringLiteral("tblDetail.title LIKE ?"), {QStringLiteral("%a%")});
  const TSqlCondition track = TVXADBEContainer::TrackSelect(where) + QStringLiteral(" ORDER BY tblDetail.title");
  // The numbers are column positions and their order does not matter. The columns not named become
  // NULL instead of being removed, so the kept ones stay where a reader of the full statement
  // expects them.
  const TSqlCondition keys = LimitKeyStatement(track, {56, 2});
  const QString tail = QStringLiteral(" FROM ") + TVXADBEContainer::TrackFromClause() +
                       QStringLiteral(" WHERE tblDetail.title LIKE ? ORDER BY tblDetail.title");
  ASSERT_TRUE(keys.Text().endsWith(tail)) << keys.Text().toStdString();
  // SELECT and its space are 7 characters. What lies between them and the tail can be split at
  // commas, because only plain column names and NULL are left there.
  const QStringList columns = keys.Text().mid(7, keys.Text().size() - 7 - tail.size()).split(QStringLiteral(", "));
  ASSERT_EQ(columns.size(), 72);
  for (int i = 0; i < columns.size(); ++i)
    EXPECT_EQ(columns[i], i == 2    ? QStringLiteral("tblDetail.rating")
                          : i == 56 ? QStringLiteral("tblDetail.detail_id")
                                    : QStringLiteral("NULL"));
  EXPECT_EQ(keys.Values(), where.Values());
  // A column of its own after the track columns stays; any other statement is read as it is.
  const TSqlCondition played = TSqlCondition(QStringLiteral("SELECT ") + TVXADBEContainer::TrackColumns() +
                                             QStringLiteral(", tblPlaylist.PlayedDate FROM tblPlaylist"));
  // Of 72 track columns, those from 57 to 71 follow detail_id, which makes the 15 NULLs. The date
  // column after them is kept.
  EXPECT_TRUE(LimitKeyStatement(played, {56})
                  .Text()
                  .endsWith(QStringLiteral("tblDetail.detail_id") + QStringLiteral(", NULL").repeated(15) +
                            QStringLiteral(", tblPlaylist.PlayedDate FROM tblPlaylist")));
  // In the second statement an x is joined to the last track column and makes it another name, so
  // beginning with the same text is not enough to be taken for a track statement.
  for (const TSqlCondition &other :
       {TSqlCondition(QStringLiteral("SELECT * FROM tblDetail")),
        TSqlCondition(QStringLiteral("SELECT ") + TVXADBEContainer::TrackColumns() + QStringLiteral("x FROM t"))})
    EXPECT_EQ(LimitKeyStatement(other, {56}), other);
}

// A list long enough that its rows are freed on a worker, filled again whole and limited: each fill
// shows its own rows, and the rows of the one before are gone once it ends.
TEST_P(DBEContainer, LongListFilledAgainShowsOnlyTheNewRows)
{
  AddRows(5000);
  const QList<int> all = Fill(Standard());
  ASSERT_EQ(all.size(), 5040);
  // Had the rows of the first fill stayed in the list, there would be 10080 here.
  EXPECT_EQ(Fill(Standard()), all);
  Container->SetRandomSeed(3);
  Container->SetLimit({1, 100, 13, true});
  const QList<int> limited = Fill(Standard());
  EXPECT_EQ(limited.size(), 100);
  EXPECT_EQ(std::set<int>(limited.begin(), limited.end()).size(), 100u);
  for (const int id : limited)
    EXPECT_TRUE(all.contains(id));
  Container->SetLimit({});
  EXPECT_EQ(Fill(Standard()), all);
}

// A search typed while the list of the one before is still read: that one is cancelled and the
// list shows the rows of the newest, whose end comes last; one in its progress window is left alone.
TEST_P(DBEContainer, NewerListCancelsTheOneStillBeingRead)
{
  AddRows(5000);
  const TSqlCondition titles = TVXADBEContainer::TrackSelect(TSqlCondition(QStringLiteral("tblDetail.title LIKE ?"),
                                                                           {QStringLiteral("Title 1%")})) +
                               QStringLiteral(" ORDER BY tblDetail.detail_id");
  QList<int> expected;
  for (const TTrack &t : Tracks)
    if (t.Id == Tracks[0].Id || (t.Id >= Tracks[9].Id && t.Id <= Tracks[18].Id))
      expected << t.Id;
  ASSERT_EQ(expected.size(), 11);
  QList<bool> finished;
  QObject::connect(Container.get(), &TVXADBEContainer::FillFinished, Container.get(),
                   [&](bool Cancelled) { finished << Cancelled; });
  // No event loop runs between the three calls, so each later one meets a list that is still being
  // filled.
  Container->FillFromQuery(Standard(), true);
  Container->FillFromQuery(Standard(), true);
  Container->FillFromQuery(titles, true);
  EXPECT_TRUE(Container->IsFilling());
  Container->WaitForFill();
  EXPECT_FALSE(Container->IsFilling());
  EXPECT_EQ(Ids(), expected);
  // Three requests give only two ends: one cancelled, then the newest one complete.
  EXPECT_EQ(finished, QList<bool>({true, false}));
  EXPECT_FALSE(Container->FillCancelled());
}

TEST_P(DBEContainer, CountStatementCountsTheRowsTheFillShows)
{
  AddRows(300);
  // The second statement matches More 0000 to More 0099, a hundred rows. The third ends in LIMIT
  // 7, so its sort has to stay in the counted text and the count must be 7, not the number of all
  // tracks rated above 100.
  const TSqlCondition statements[] = {
      Standard(),
      TVXADBEContainer::TrackSelect(
          TSqlCondition(QStringLiteral("tblDetail.title LIKE ?"), {QStringLiteral("%e 00%")})) +
          QStringLiteral(" ORDER BY tblDetail.title DESC, tblDetail.detail_id"),
      TVXADBEContainer::TrackSelect(TSqlCondition(QStringLiteral("tblDetail.rating > ?"), {100})) +
          QStringLiteral(" ORDER BY tblDetail.rating LIMIT 7"),
  };
  for (const TSqlCondition &sql : statements) {
    const TSqlCondition count = FillCountStatement(sql);
    // The count runs with the values of its own condition, so a placeholder lost while the
    // statement was rewritten would show here as well.
    EXPECT_EQ(Value(count.Text(), count.Values()).toInt(), Fill(sql).size()) << count.Text().right(120).toStdString();
  }
}

} // namespace DBEContainerTest_cpp
