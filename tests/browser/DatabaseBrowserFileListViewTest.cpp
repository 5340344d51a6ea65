#include "tests/database/DataModuleFixture.h"

#include "browser/DatabaseBrowserFileListViewUnit.h"
#include "browser/tracklist/DBEContainerUnit.h"
#include "tests/support/RecordingPlaylistFakes.h"
#include "core/text/FormatUnit.h"
#include "core/types/L2DataTypesUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/text/L2TranslationUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "platform/MessageBoxService.h"
#include "platform/PlatformSeams.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QTreeView>

namespace DatabaseBrowserFileListViewTest_cpp {

namespace {

// SetUp writes this text to Tracks.xml and names it as the column file before the view is created,
// so the view starts with a known set of three columns.
const char kColumns[] = R"(<?xml version="1.0" encoding="ISO-8859-1"?>
<ColumnsTemplate id="#l2_columns_dbe" description="Tracks" version="3.5">
  <column name="cn_artist" displayname="Artist" width="120" visible="1"/>
  <column name="cn_title" displayname="Title" width="120" visible="1"/>
  <column name="cn_filename" displayname="File" width="120" visible="1"/>
</ColumnsTemplate>
)";

// The browser events fired, and the texts of status-bar panel 3.
class TRecorder : public ILumoraEventListener
{
public:
  // One class serves both event managers; the flag decides whether an instance collects codes or
  // keeps the panel text.
  explicit TRecorder(bool Application) : FApplication(Application) {}
  QString GetListenerName() const override
  {
    return FApplication ? QStringLiteral("status") : QStringLiteral("events");
  }
  void HandleLumoraEvent(quint8 Code, const QVariant &, TLumoraEventObject *Sender) override
  {
    // The cast gives null for a missing sender as well as for one of another type, so such events
    // leave Status alone. Only the latest text of the panel is kept.
    if (!FApplication)
      Codes << Code;
    else if (auto *status = dynamic_cast<TStatusBarUpdater *>(Sender); status && status->PanelIndex == 3)
      Status = status->Text;
  }
  // Codes stay in order of arrival with repeats, so a test can compare positions with indexOf or
  // count how often one was sent. Events fired by the test itself are recorded too.
  QList<int> Codes;
  QString Status;

private:
  bool FApplication;
};

class DatabaseBrowserFileListView : public DataModuleFixture
{
protected:
  void SetUp() override
  {
    DataModuleFixture::SetUp();
    CreateL2Global({QStringLiteral("lumorastudio")});
    TLumoraTranslationEngine::GetInstance().LoadTranslation(
        lumora::test::SourceDir() + "/resources/languages/native.xml", QString());
    TLumoraBrowserEventManager::Create();
    TLumoraApplicationEventManager::Create();
    // Both recorders listen before the view exists, so events from its creation and from loading
    // are recorded as well. Tests clear Codes before a step whose events they check.
    TLumoraBrowserEventManager::Get()->AddListener(&Events);
    TLumoraApplicationEventManager::Get()->AddListener(&StatusBar);
    InstallMessageBoxService(&Messages);
    lumora::test::WriteFile(Folder + "/Tracks.xml", kColumns);
    L2Global()->Settings().SetColumnFile(Folder + "/Tracks.xml");
    Music = Folder + "/music";
    QDir().mkpath(Music);
    // The album comes first because each track row stores its id.
    Album = AddAlbum(QStringLiteral("Tides"), Music);
    // Track i gets values that grow with i, so sums can be told apart: song3 has 3000 bytes, 180
    // seconds and track number 3. Songs 1 and 2 belong to one artist, 3 and 4 to the other, so a
    // condition on either artist finds two rows.
    for (int i = 1; i <= 4; ++i) {
      const QString name = QStringLiteral("song%1.mp3").arg(i);
      // The last file is missing.
      if (i < 4)
        lumora::test::WriteFile(Music + "/" + name, QByteArray(1000 * i, 'x'));
      // The row is added for song4 too, so Ids[3] is a track without a file on disk.
      Ids << AddTrack(Music, name, Album,
                      {{"artist", i <= 2 ? "Mira Sol" : "Ada"},
                       {"title", QStringLiteral("Song %1").arg(i)},
                       {"filesize", 1000 * i},
                       {"songlength", 60 * i},
                       {"bitrate", 128},
                       {"current_track", i}});
    }

    TDBEContainerServices lists;
    lists.ConnectionInfo = [this] { return Session.GetConnectionInfo(); };
    lists.Management = Module.get();
    TVXADBEContainer::InstallServices(lists);
    SetPLSDataModule(&Playlists);
    TDatabaseBrowserFileListView::TServices services;
    // The callbacks capture the fixture and read its members when called, so a test can change an
    // answer after the view has been made.
    services.FocusedPlaylistId = [this] { return FocusedPlaylist; };
    services.Collection = Lumora.get();
    services.Management = Module.get();
    services.ListAction = [this](const QString &Name) -> QAction * {
      // The reference points into the hash, so assigning to it stores the new action. A second
      // request for the same name gets the same action, and one trigger adds one entry to Ran.
      QAction *&action = ListActions[Name];
      if (!action) {
        action = new QAction(Name, &ListOwner);
        QObject::connect(action, &QAction::triggered, &ListOwner, [this, Name] { Ran << Name; });
      }
      return action;
    };
    // Returning true confirms the removal; what is to be removed comes back through DatabaseOnly.
    // FilesToo is the choice the view preselected, kept for the test to check.
    services.AskRemove = [this](int Count, bool FilesToo, bool &DatabaseOnly) {
      RemoveAsked << Count;
      FilesTooPreselected = FilesToo;
      DatabaseOnly = ChooseDatabaseOnly;
      return true;
    };
    services.AskNewName = [this](const QString &Proposed, QString &Answer) {
      Proposals << Proposed;
      Answer = NewName;
      return true;
    };
    // The parameter hides the fixture's own Ids. The whole list is appended, so the ids of several
    // removals end up in one flat list.
    services.ForgetDetailIds = [this](const QList<int> &Ids) { Forgotten << Ids; };
    // Logged in the same list as the named actions, so a test can check any command in one place.
    services.LaunchDefaultApplication = [this] { Ran << QStringLiteral("LaunchDefaultApplication"); };
    View = TLumoraAbstractBrowserSubViewFrame::CreateAndRegister<TDatabaseBrowserFileListView>(true, services);
  }
  void TearDown() override
  {
    // The view goes first, while the services and event managers it works with still exist.
    delete View;
    SetPLSDataModule(nullptr);
    // The installed services hold a callback that captures this fixture; replacing them keeps it
    // from being called after the fixture is gone.
    TVXADBEContainer::InstallServices({});
    InstallMessageBoxService(nullptr);
    TLumoraBrowserEventManager::Free();
    TLumoraApplicationEventManager::Free();
    // The remove test switches this on and does not switch it off. Resetting it here also covers a
    // test that stops early at a failed ASSERT.
    TLumoraSession::GetSession()->SetAddingFiles(false);
    FreeL2Global();
    DataModuleFixture::TearDown();
  }
  // Sends the event without a sender through the manager, the way the view receives it in the
  // program. The default value is an empty string, not an invalid QVariant.
  void Fire(quint8 Code, const QVariant &Value = QString())
  {
    NotifyLumoraEvent<TLumoraBrowserEventManager>(Code, Value, nullptr);
  }
  // The album's tracks in track order.
  void LoadAlbum() { Fire(121, QStringLiteral("tblDetail.album_id = %1").arg(Album)); }
  // Counts top-level rows only; subtrack rows below a track are left out.
  int Rows() const { return View->Container()->Model()->TopCount(); }
  // Replaces the selection with the given list positions, which are not track ids and shift after
  // a removal. The parameter hides the method Rows().
  void Select(QList<int> Rows)
  {
    View->Container()->ClearSelection();
    for (int row : Rows)
      View->Tree()->selectionModel()->select(View->Container()->Model()->index(row, 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  void PressDelete(bool Shift)
  {
    // sendEvent delivers the key at once, so the removal has been handled when PressDelete
    // returns.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Delete, Shift ? Qt::ShiftModifier : Qt::NoModifier);
    QApplication::sendEvent(View->Tree(), &key);
  }
  QString TrashFile(const QString &Name) const
  {
    // On a freedesktop system the home trash lies below XDG_DATA_HOME and keeps the trashed files
    // in its "files" folder.
    return qEnvironmentVariable("XDG_DATA_HOME") + "/Trash/files/" + Name;
  }

  TRecorder Events{false};
  TRecorder StatusBar{true};
  TScriptedMessageBoxService Messages;
  TDatabaseBrowserFileListView *View = nullptr;
  // Parent of the actions made for ListAction, which are therefore deleted along with the fixture.
  QObject ListOwner;
  QHash<QString, QAction *> ListActions;
  QStringList Ran;
  QList<int> RemoveAsked;
  bool FilesTooPreselected = false;
  // By default a confirmed removal keeps the files; a test has to opt in to moving them to the
  // trash.
  bool ChooseDatabaseOnly = true;
  QStringList Proposals;
  QString NewName;
  QList<int> Forgotten;
  TRecordingPLSDataModule Playlists;
  // -1 means that no playlist has the focus.
  int FocusedPlaylist = -1;
  QString Music;
  int Album = -1;
  // In order of creation: Ids[0] belongs to song1.mp3 and Ids[3] to song4.mp3.
  QList<int> Ids;
};

TEST_F(DatabaseBrowserFileListView, LoadEventsWithAnEmptyConditionEmptyTheList)
{
  for (const quint8 code : {121, 122, 127, 136}) {
    SCOPED_TRACE(code);
    // Loads four rows again before each code, so that an empty list is the work of that code and
    // not left over from the round before.
    Fire(160, QStringLiteral("tblDetail.album_id = %1").arg(Album));
    ASSERT_EQ(Rows(), 4);
    Events.Codes.clear();
    Fire(code, QString());
    EXPECT_EQ(Rows(), 0);
    EXPECT_FALSE(Events.Codes.contains(133));
  }
  // With a condition, node loads announce the loaded node after the rows.
  for (const quint8 code : {127, 136}) {
    Events.Codes.clear();
    Fire(code, QStringLiteral("tblDetail.artist = 'Mira Sol'"));
    EXPECT_EQ(Rows(), 2);
    // indexOf gives -1 for a code that was not sent, so the presence of 133 is settled before
    // positions are compared.
    ASSERT_TRUE(Events.Codes.contains(133));
    EXPECT_LT(Events.Codes.indexOf(107), Events.Codes.indexOf(133));
  }
  // This order puts song1 to song4 in rows 0 to 3, which the other tests count on.
  EXPECT_TRUE(View->LastQuery().Text().endsWith(
      " ORDER BY tblDetail.current_cd, tblDetail.current_track, tblDetail.path, tblDetail.filename"));
}

TEST_F(DatabaseBrowserFileListView, TheQuickFilterJoinsTheStoredCondition)
{
  const QString condition = QStringLiteral("tblDetail.album_id = %1").arg(Album);
  // The OR makes the brackets matter. AND binds tighter, so without them the second title would
  // match in any album.
  const QString filter = QStringLiteral("tblDetail.title LIKE '%2%' OR tblDetail.title LIKE '%3%'");
  Fire(160, condition);
  Fire(118, filter);
  // The SQL text is checked because all four tracks share one album: the row count would be 2
  // without the brackets as well.
  EXPECT_TRUE(View->LastQuery().Text().contains(" WHERE " + condition + " AND (" + filter + ") "))
      << View->LastQuery().Text().toStdString();
  EXPECT_EQ(Rows(), 2);
  Fire(119);
  EXPECT_EQ(Rows(), 4);

  // Without a condition the filter alone makes the WHERE clause.
  Fire(160, QString());
  Fire(118, filter);
  // The two spaces after WHERE are where the stored condition would stand; it is empty here.
  EXPECT_TRUE(View->LastQuery().Text().contains(" WHERE  (" + filter + ") ")) << View->LastQuery().Text().toStdString();
  EXPECT_EQ(Rows(), 2);
  Fire(119);

  // A filter with values keeps them bound: a quote in the value is data, not SQL.
  Fire(160, condition);
  // Pasted into the SQL, the second value would make the condition true for all four rows. Bound,
  // it equals no title, and only Song 2 is left.
  const TSqlCondition bound(QStringLiteral("tblDetail.title = ? OR tblDetail.title = ?"),
                            {QStringLiteral("Song 2"), QStringLiteral("x' OR '1'='1")});
  Fire(118, QVariant::fromValue(bound));
  EXPECT_EQ(View->LastQuery().Values(), bound.Values());
  EXPECT_FALSE(View->LastQuery().Text().contains("Song 2"));
  EXPECT_EQ(Rows(), 1);
  Fire(119);
  EXPECT_EQ(Rows(), 4);

  // A statement the program built is run as it stands, without the column list or the filter.
  Fire(118, filter);
  // Finds songs 3 and 4. The filter still set from the line before matches songs 2 and 3, so two
  // rows show that it was not applied; with it only song 3 would remain.
  const QString statement = TVXADBEContainer::TrackSelect(QStringLiteral("tblDetail.artist = 'Ada'")).Text();
  Fire(160, statement);
  Fire(128);
  EXPECT_EQ(View->LastQuery().Text(), statement);
  EXPECT_EQ(Rows(), 2);
}

TEST_F(DatabaseBrowserFileListView, TheStatusBarAndRemoveFollowTheSelection)
{
  LoadAlbum();
  EXPECT_EQ(StatusBar.Status, Format(GetMiscString(58), {4}));
  Select({1});
  // Row 1 is song2: 2000 bytes and 2 * 60 = 120 seconds.
  EXPECT_EQ(StatusBar.Status, Format(GetMiscString(59), {4, "song2.mp3", TVXAClassHelper::FormatSize(2000, true),
                                                         TVXAClassHelper::FormatDuration(false, 120), 128}));
  EXPECT_TRUE(View->RemoveAction()->isEnabled());
  Select({0, 2});
  TSelectionStruct summary;
  View->Container()->GetSelectionSummary(summary);
  // Rows 0 and 2 are song1 and song3: 1000 + 3000 = 4000 bytes in all, 2000 on average. The total
  // length is taken from the container's own summary.
  EXPECT_EQ(StatusBar.Status,
            Format(GetMiscString(60), {4, TVXAClassHelper::FormatSize(4000, true), summary.TotalLength, 128,
                                       TVXAClassHelper::FormatSize(2000, true)}));

  // A subtrack row selected first: nothing counts as selected and nothing can be removed.
  TTrackNode *parent = View->Container()->Model()->Top(0);
  // The copy keeps the parent's track data; setting SubtrackRow is what turns it into a subtrack.
  TInfoStruct part = parent->Info;
  part.SubtrackRow = 1;
  View->Container()->Model()->AppendChild(parent, part);
  View->Tree()->expandAll();
  View->Container()->ClearSelection();
  // Select() reaches top-level rows only, so the child is addressed through its parent's index.
  View->Tree()->selectionModel()->select(
      View->Container()->Model()->index(0, 0, View->Container()->Model()->index(0, 0)),
      QItemSelectionModel::Select | QItemSelectionModel::Rows);
  EXPECT_EQ(View->SelectedCount(), 0);
  EXPECT_FALSE(View->RemoveAction()->isEnabled());
}

TEST_F(DatabaseBrowserFileListView, RemoveDeletesTheRowsAndMovesFilesToTheTrashUnlessDatabaseOnly)
{
  LoadAlbum();
  // Shift+Delete preselects the files; "database only" keeps them.
  Select({0, 3});
  PressDelete(true);
  EXPECT_TRUE(FilesTooPreselected);
  // One question for both tracks, with their number. Song4 is removed from the table although it
  // has no file.
  EXPECT_EQ(RemoveAsked, QList<int>{2});
  EXPECT_EQ(Count("SELECT COUNT(*) FROM tblDetail"), 2);
  EXPECT_TRUE(QFile::exists(Music + "/song1.mp3"));
  EXPECT_EQ(Rows(), 2);
  EXPECT_EQ(Forgotten, (QList<int>{Ids[0], Ids[3]}));
  EXPECT_TRUE(Events.Codes.contains(83));

  // A plain Delete offers the database only; choosing the files moves the existing ones.
  ChooseDatabaseOnly = false;
  // Songs 1 and 4 are gone, so row 0 is now song2, whose id is Ids[1].
  Select({0});
  PressDelete(false);
  EXPECT_FALSE(FilesTooPreselected);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM tblDetail WHERE detail_id = ?", {Ids[1]}), 0);
  EXPECT_FALSE(QFile::exists(Music + "/song2.mp3"));
  EXPECT_TRUE(QFile::exists(TrashFile("song2.mp3")));
  // The album's tracks were counted again.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM tblDetail WHERE album_id = ?", {Album}), 1);
  // The removals asked through AskRemove alone, so the message checked below can only come from
  // the refusal.
  EXPECT_TRUE(Messages.Asked().isEmpty());

  // While files are being added nothing is removed.
  TLumoraSession::GetSession()->SetAddingFiles(true);
  Select({0});
  PressDelete(false);
  EXPECT_EQ(Messages.Asked(), QStringList{TLumoraTranslationEngine::GetInstance().GetActionDMString(4)});
  EXPECT_EQ(Count("SELECT COUNT(*) FROM tblDetail"), 1);
}

TEST_F(DatabaseBrowserFileListView, PlayerEventsUpdateTheirRowsAndAPlaylistLosesOnlyItsEntries)
{
  LoadAlbum();
  // Play data of the played track (event 97) and the rating the player set (event 66).
  TPlaycounterChanger changer(Ids[1], 7, 46000, 43200);
  NotifyLumoraEvent<TLumoraBrowserEventManager>(97, -1, &changer);
  EXPECT_EQ(View->Container()->Model()->Top(1)->Info.PlayCounter, 7);
  // The day number and the seconds of the day are joined into one value: 43200 / 86400 = 0.5,
  // giving 46000.5.
  EXPECT_DOUBLE_EQ(View->Container()->Model()->Top(1)->Info.LastPlayed, 46000.5);
  // Event 66 names no track. The view takes track and rating from the queue's current entry, so
  // that entry must be set before the event is fired.
  Playlists.Queue.AddEntry(Ids[2], QStringLiteral("/music/c.mp3"), 0, QString(), QString(), 200, 0, QString(),
                           QString());
  Playlists.Queue.SetCurrentIndex(0);
  Fire(66, -1);
  EXPECT_EQ(View->Container()->Model()->Top(2)->Info.Rating, 200);
  EXPECT_EQ(View->Container()->Model()->Top(0)->Info.Rating, 0);

  // In playlist mode Delete removes the entries from the focused playlist; tracks and files stay.
  View->Container()->SetPlaylistMode(true);
  Select({0});
  PressDelete(true);
  EXPECT_TRUE(RemoveAsked.isEmpty()) << "no focused playlist: nothing is asked";
  FocusedPlaylist = 12;
  // Row 0 is still selected from the refused attempt. Shift is held, yet in playlist mode the
  // files are not preselected.
  PressDelete(true);
  EXPECT_FALSE(FilesTooPreselected);
  EXPECT_TRUE(Playlists.Calls.contains("RemoveEntries 12"));
  EXPECT_EQ(Rows(), 3);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM tblDetail"), 4);
  EXPECT_TRUE(QFile::exists(Music + "/song1.mp3"));
  EXPECT_TRUE(Forgotten.isEmpty());
}

TEST_F(DatabaseBrowserFileListView, RenameKeepsTheExtensionAndNeverReplacesAFile)
{
  struct TCase
  {
    const char *Name, *Proposed;
  };
  // Only the part after the last dot is cut off, so "a.b.flac" keeps its first dot, and "mp3" at
  // the start of a name is left alone.
  for (const TCase &c : {TCase{"song.mp3", "song"}, TCase{"mp3 mix.mp3", "mp3 mix"}, TCase{"a.b.flac", "a.b"},
                         TCase{"noextension", "noextension"}})
    EXPECT_EQ(TDatabaseBrowserFileListView::ProposedName(QLatin1String(c.Name)), QLatin1String(c.Proposed));

  LoadAlbum();
  Select({0});
  // The question mark is replaced by an underscore and the old extension is put back, so the file
  // becomes new_name.mp3.
  NewName = QStringLiteral("new?name");
  Events.Codes.clear();
  View->RenameFileAction()->trigger();
  // The other views, the queue among them, stop naming the old file.
  EXPECT_EQ(Events.Codes.count(83), 1);
  EXPECT_EQ(Proposals, QStringList{"song1"});
  EXPECT_TRUE(QFile::exists(Music + "/new_name.mp3"));
  EXPECT_FALSE(QFile::exists(Music + "/song1.mp3"));
  EXPECT_EQ(Value("SELECT filename FROM tblDetail WHERE detail_id = ?", {Ids[0]}).toString(), "new_name.mp3");
  EXPECT_EQ(View->Container()->Model()->Top(0)->Info.Text(itFileName), "new_name.mp3");

  // Onto the name of another file: the message, and file, row and list stay as they were.
  const QByteArray other = lumora::test::ReadFile(Music + "/song2.mp3");
  NewName = QStringLiteral("song2");
  Events.Codes.clear();
  View->RenameFileAction()->trigger();
  EXPECT_FALSE(Events.Codes.contains(83));
  EXPECT_EQ(Messages.Asked(), QStringList{GetMiscString(252)});
  EXPECT_TRUE(QFile::exists(Music + "/new_name.mp3"));
  EXPECT_EQ(lumora::test::ReadFile(Music + "/song2.mp3"), other);
  EXPECT_EQ(Value("SELECT filename FROM tblDetail WHERE detail_id = ?", {Ids[0]}).toString(), "new_name.mp3");
  EXPECT_EQ(View->Container()->Model()->Top(0)->Info.Text(itFileName), "new_name.mp3");
}

TEST_F(DatabaseBrowserFileListView, DoubleClickRunsTheChosenCommand)
{
  LoadAlbum();
  Select({0});
  // The position in the array is the value of the setting, so the order of the names is part of
  // the check.
  const char *const expected[] = {"actMPEGAnalyzer", "TagEditorAction",          "PlayFileListAction", "PlayNextAction",
                                  "EnqueueAction",   "LaunchDefaultApplication", "actFRWizard"};
  // 7 lies one past the last known command and must run nothing. The setting is read at each
  // trigger, so one view serves all the values.
  for (int action = 0; action <= 7; ++action) {
    Ran.clear();
    L2Global()->Settings().SetDoubleClickAction(action);
    View->DoubleClickActionAction()->trigger();
    EXPECT_EQ(Ran, action <= 6 ? QStringList{QLatin1String(expected[action])} : QStringList()) << action;
  }
}

} // namespace

} // namespace DatabaseBrowserFileListViewTest_cpp
