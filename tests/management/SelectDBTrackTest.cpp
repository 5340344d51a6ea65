// "Select Track" over a real collection: the four roots, folders by mount point and exact name,
// the track list of a node with the browser's filter, the search by title and the results.

#include "tests/browser/MusicLibraryFixture.h"

#include "browser/filters/FilterFrameUnit.h"
#include "browser/filters/VXAFilterControlUnit.h"
#include "browser/tracklist/DBEContainerUnit.h"
#include "management/collection/SelectDBTrackFormUnit.h"
#include "viewkit/query/QueryFieldDataControllerUnit.h"
#include "ui/dialogs/DSAMsgUnit.h"
#include "EventWait.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>

namespace {

// Runs the track chooser over a real collection, both as a form held by the fixture and through
// its modal calls. SetUp installs the connection service, the drive and extra tracks before it
// creates the form, and TearDown takes the form down before the things it uses. Tree nodes are
// read on demand, so the helpers fill a node before they look at its children. Lists are read in
// the background, so Select and WaitForList wait for the reading to end before ListedIds collects
// what is shown.
class SelectDBTrack : public MusicLibraryFixture
{
protected:
  using TItem = TCustomBrowserViewFrame::TItem;
  void SetUp() override
  {
    MusicLibraryFixture::SetUp();
    // A skip in the base SetUp returns only from that method, so it has to be checked here before
    // anything touches the collection.
    if (IsSkipped())
      return;
    TDBEContainerServices services;
    // The lambda holds this fixture, which is why TearDown installs empty services before the
    // fixture goes away.
    services.ConnectionInfo = [this] { return Session.GetConnectionInfo(); };
    TVXADBEContainer::InstallServices(services);
    // Makes /music a fixed drive whatever drives the machine has, so the folder root has exactly
    // one mount point.
    LumoraDrives::OverrideDrive("/music", LumoraDrives::TDriveKind::Fixed, true);
    // Two folders that differ only in letter case, and folder names holding LIKE's wildcards.
    AddFixtureTrack({"/music/rock", "lower.mp3", "Cramps", "Songs", "Blue Sky", "Rock", 0, 1, 1, 1990,
                     QDateTime(QDate(2001, 1, 1), QTime(0, 0))},
                    VolumeId);
    AddFixtureTrack({"/music/a[b]/inner", "one.mp3", "Cramps", "Songs", "Bracket", "Rock", 0, 1, 1, 1990,
                     QDateTime(QDate(2001, 1, 1), QTime(0, 0))},
                    VolumeId);
    // Taken as a LIKE pattern, "a%b" would also match "a[b]" and "axxb", and their folders "inner"
    // and "other" would appear beneath it. Each of these folders therefore has a subfolder with a
    // name of its own.
    AddFixtureTrack({"/music/a%b/pct", "two.mp3", "Cramps", "Songs", "Percent", "Rock", 0, 1, 1, 1990,
                     QDateTime(QDate(2001, 1, 1), QTime(0, 0))},
                    VolumeId);
    AddFixtureTrack({"/music/axxb/other", "three.mp3", "Cramps", "Songs", "Other", "Rock", 0, 1, 1, 1990,
                     QDateTime(QDate(2001, 1, 1), QTime(0, 0))},
                    VolumeId);
    Form = std::make_unique<TSelectDBTrackForm>(*Lumora);
  }
  void TearDown() override
  {
    // TearDown also runs after a skipped SetUp, when there is no form yet; resetting an empty
    // pointer does nothing.
    Form.reset();
    LumoraDrives::ClearDriveOverrides();
    TVXADBEContainer::InstallServices({});
    MusicLibraryFixture::TearDown();
  }
  TItem *Root(int Kind)
  {
    for (const auto &root : Form->Model()->Roots())
      if (root->Data.Code == Kind)
        return root.get();
    return nullptr;
  }
  // Passes a null parent on as null, so calls can be nested along a path without a check at each
  // step. The caption must match in letter case too.
  TItem *Child(TItem *Parent, const QString &Caption)
  {
    if (!Parent)
      return nullptr;
    Form->Model()->Fill(*Parent);
    for (const auto &child : Parent->Children)
      if (child->Data.Caption == Caption)
        return child.get();
    return nullptr;
  }
  // The captions of the children, in code-point order.
  QStringList Children(TItem *Parent)
  {
    Form->Model()->Fill(*Parent);
    QStringList captions = Captions(Parent);
    captions.sort(Qt::CaseSensitive);
    return captions;
  }
  // Selects Node as the user would and waits for its tracks.
  void Select(TItem *Node)
  {
    Form->Tree()->setCurrentIndex(Form->Model()->IndexOf(Node));
    WaitForList();
  }
  // Until the list is read, also for a node chosen while an earlier one was being read.
  void WaitForList()
  {
    QElapsedTimer clock;
    clock.start();
    // Handling events can start the read of a newly chosen node, so one wait is not enough and the
    // loop repeats until nothing is pending or filling. After ten seconds it gives up without
    // failing; the expectation that follows then shows the difference.
    do {
      Form->Tracks()->WaitForFill();
      QApplication::processEvents();
    } while ((Form->ListPending() || Form->Tracks()->IsFilling()) && clock.elapsed() < 10000);
  }
  // Reads the ids the way the form hands them out, by selecting each row and asking for the
  // selection, which is cleared afterwards. They are sorted, so expected lists must be in
  // ascending order and the order on screen is not tested.
  QList<int> ListedIds()
  {
    Form->TrackList()->selectAll();
    TIntegerList ids;
    Form->GetSelectedIds(ids);
    Form->TrackList()->clearSelection();
    QList<int> result;
    for (int i = 0; i < ids.GetCount(); ++i)
      result << ids.Get(i);
    std::sort(result.begin(), result.end());
    return result;
  }
  void SetLevels(int Root, const QList<int> &Levels)
  {
    TIntegerList list;
    for (int level : Levels)
      list.Add(level);
    L2Global()->Settings().SetMusicLibraryRootLevels(quint8(Root), list);
  }
  int IdOf(const QString &Title) { return Value("SELECT detail_id FROM tblDetail WHERE title = ?", {Title}).toInt(); }
  std::unique_ptr<TSelectDBTrackForm> Form;
};

TEST_P(SelectDBTrack, TheFourRootsAndTheFoldersByMountPointAndExactName)
{
  const TLumoraTranslationEngine &texts = TLumoraTranslationEngine::GetInstance();
  const auto &roots = Form->Model()->Roots();
  ASSERT_EQ(roots.size(), 4u);
  // The columns are the root's code, the number of its caption among the custom view strings and
  // its image index.
  const int expected[][3] = {{69, 100, 244}, {70, 1, 131}, {71, 2, 184}, {72, 52, 128}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(roots[i]->Data.Code, expected[i][0]);
    EXPECT_EQ(roots[i]->Data.Caption, texts.GetCustomViewString(expected[i][1]));
    // Without this, a text missing on both sides would compare as equal.
    EXPECT_FALSE(roots[i]->Data.Caption.isEmpty());
    EXPECT_EQ(roots[i]->Data.ImageIndex, expected[i][2]);
    EXPECT_FALSE(roots[i]->Data.Loaded) << "branches are read when opened";
  }
  TItem *folders = Root(69);
  const QStringList mounts = Children(folders);
  ASSERT_EQ(mounts.size(), 1);
  EXPECT_TRUE(mounts.first().endsWith("(/music)")) << mounts.first().toStdString();
  // Valid because Children has filled the root and the ASSERT has made sure of one mount point.
  TItem *music = folders->Children.front().get();
  EXPECT_EQ(Children(music), (QStringList{"100%_sure", "100a_sure", "Rock", "Rock2", "a%b", "a[b]", "axxb", "rock"}));
  // Wildcards in a folder name match themselves only.
  EXPECT_EQ(Children(Child(music, "a[b]")), QStringList{"inner"});
  EXPECT_EQ(Children(Child(music, "a%b")), QStringList{"pct"});
  EXPECT_EQ(Children(Child(music, "100%_sure")), QStringList{});

  // A folder lists its tracks with those of its subfolders; "rock" is not "Rock".
  Select(Child(music, "rock"));
  EXPECT_EQ(ListedIds(), QList<int>{IdOf("Blue Sky")});
  Select(Child(music, "Rock"));
  EXPECT_EQ(ListedIds(), (QList<int>{Ids[0], Ids[1]}));
  EXPECT_EQ(Form->Tracks()->GetTotalCount(), 2);

  // The browser's active filter narrows every list.
  Lumora->SetBrowserFilter("tblDetail.title = 'Waterloo'");
  // Rock is already the current node, and choosing it again would change nothing and read no list.
  // The step to Rock2 and back makes the form build a new statement with the filter.
  Select(Child(music, "Rock2"));
  Select(Child(music, "Rock"));
  EXPECT_EQ(ListedIds(), QList<int>{Ids[1]});
  // The filter stands in parentheses of its own, so an OR within it could not loosen the node's
  // condition.
  EXPECT_TRUE(Form->LastStatement().Text().endsWith(" AND (tblDetail.title = 'Waterloo') "))
      << Form->LastStatement().Text().toStdString();
  EXPECT_TRUE(Form->LastStatement().Text().contains(TVXADBEContainer::TrackColumns()));
  Lumora->SetBrowserFilter(QString());
  // The same detour as above, now to get the lists back without the filter.
  Select(Child(music, "Rock2"));
  Select(Child(music, "Rock"));

  // A node chosen while the list is still being read for another one: the list shows the last.
  Form->Tree()->setCurrentIndex(Form->Model()->IndexOf(Child(music, "Rock2")));
  // No events are handled between the two choices, so the second one arrives before the list of
  // the first is shown.
  Form->Tree()->setCurrentIndex(Form->Model()->IndexOf(Child(music, "rock")));
  EXPECT_TRUE(Form->ListPending());
  WaitForList();
  EXPECT_EQ(ListedIds(), QList<int>{IdOf("Blue Sky")});

  // An artist node's condition names the artists' table, and the statement joins it.
  Select(Child(Child(Root(70), "C"), "Cramps"));
  // The four tracks that SetUp adds, each in a different folder, so the artist node has to gather
  // them across folders.
  QList<int> cramps{IdOf("Blue Sky"), IdOf("Bracket"), IdOf("Percent"), IdOf("Other")};
  std::sort(cramps.begin(), cramps.end());
  EXPECT_EQ(ListedIds(), cramps);

  Form->show();
  Form->Tree()->expand(Form->Model()->IndexOf(folders));
  Form->Tree()->expand(Form->Model()->IndexOf(music));
  QApplication::processEvents();
  // Leaves a picture of the expanded tree for a person to look at; the result of the save is not
  // checked.
  Form->grab().save(lumora::test::BinaryDir() + "/select-track.png");
}

TEST_P(SelectDBTrack, TheTitleSearchAndWhatOkAndCancelReturn)
{
  // Set before the first search, because the search follows the levels stored for this root; with
  // the other levels set near the end of this test it finds nothing.
  SetLevels(72, {61, 5});
  // The search opens the initial and selects the title; OK returns the selected track.
  const auto finish = [](bool Ok, bool SelectFirst) {
    // SelectTrack blocks in a modal dialog, so the answer is queued beforehand and runs inside the
    // dialog's event loop. That is why finish is called before each SelectTrack.
    QTimer::singleShot(0, [Ok, SelectFirst] {
      auto *form = qobject_cast<TSelectDBTrackForm *>(QApplication::activeModalWidget());
      if (!form)
        return;
      // The first row can be selected only after the list has been read.
      form->Tracks()->WaitForFill();
      if (SelectFirst && form->Tracks()->GetTotalCount() > 0)
        form->TrackList()->setCurrentIndex(form->TrackList()->model()->index(0, 0));
      form->findChild<QPushButton *>(Ok ? "OKButton" : "CancelButton")->click();
    });
  };
  finish(true, true);
  EXPECT_EQ(TSelectDBTrackForm::SelectTrack(*Lumora, "Blue Sky", 72), IdOf("Blue Sky"));
  finish(false, true);
  // Cancel returns -1 even though a track was selected.
  EXPECT_EQ(TSelectDBTrackForm::SelectTrack(*Lumora, "Blue Sky", 72), -1);
  finish(true, false);
  EXPECT_EQ(TSelectDBTrackForm::SelectTrack(*Lumora, "Blue Sky", 72), -1) << "OK with nothing selected";

  // Typed in small letters, the text still finds "Blue Sky".
  Form->LocateText(72, "blue sky");
  TItem *focused = Form->Model()->ItemOf(Form->Tree()->currentIndex());
  ASSERT_TRUE(focused);
  EXPECT_EQ(focused->Data.Caption, "Blue Sky");
  EXPECT_EQ(focused->Parent->Data.Caption, "B");
  Form->Tracks()->WaitForFill();
  EXPECT_EQ(ListedIds(), QList<int>{IdOf("Blue Sky")});

  // Several tracks at once.
  QTimer::singleShot(0, [] {
    auto *form = qobject_cast<TSelectDBTrackForm *>(QApplication::activeModalWidget());
    if (!form)
      return;
    form->LocateText(72, "Help");
    form->Tracks()->WaitForFill();
    form->TrackList()->selectAll();
    form->findChild<QPushButton *>("OKButton")->click();
  });
  TIntegerList chosen;
  // An id put in beforehand: the count of 2 below shows that SelectTracks replaces the contents of
  // the list and does not add to them.
  chosen.Add(99);
  ASSERT_TRUE(TSelectDBTrackForm::SelectTracks(*Lumora, chosen));
  ASSERT_EQ(chosen.GetCount(), 2);
  QList<int> ids{chosen.Get(0), chosen.Get(1)};
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (QList<int>{Ids[2], Ids[4]}));

  // A title root that starts with another field cannot find a title: the message comes until its
  // box is ticked.
  SetLevels(72, {13, 5});
  // Switches the message on, since an earlier tick would have silenced it. The same call at the
  // end undoes the tick made here for whatever runs next.
  DSAIdentsSetState(kDSADefaultStorageKey, "ML Unable To Find Title", true);
  QStringList shown;
  const auto answer = [&shown](bool Tick) {
    QTimer::singleShot(0, [&shown, Tick] {
      auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
      if (!box)
        return;
      shown << box->text();
      box->findChild<QCheckBox *>("__DSA_CheckBox")->setChecked(Tick);
      box->button(QMessageBox::Ok)->click();
    });
  };
  // Three searches give two messages: the first box is closed without a tick, the second with one,
  // and the third search stays silent.
  answer(false);
  Form->LocateText(72, "Blue Sky");
  answer(true);
  Form->LocateText(72, "Blue Sky");
  answer(true);
  Form->LocateText(72, "Blue Sky");
  // The third answer had no box to close, so its timer may still be waiting. It is run here while
  // the list it refers to exists.
  QApplication::processEvents();
  const QString message = TLumoraTranslationEngine::GetInstance().GetCustomViewString(86);
  EXPECT_EQ(shown, (QStringList{message, message}));
  DSAIdentsSetState(kDSADefaultStorageKey, "ML Unable To Find Title", true);
}

TEST_P(SelectDBTrack, TheLibrarysFilterPanelNarrowsTheTreeAndTheLists)
{
  // The music library view applies "artist begins with Beat"; a chooser opened afterwards reads it.
  MakeView();
  TTextQueryField beatles;
  beatles.FieldName = QStringLiteral("tblDetail.artist");
  beatles.Op = 4;
  beatles.Value = QStringLiteral("Beat");
  View->FilterFrame()->FilterControl()->SetQueryField(beatles);
  View->FilterFrame()->ApplyButton()->click();
  // The form from SetUp was created before the filter was applied, so a new one takes its place.
  Form = std::make_unique<TSelectDBTrackForm>(*Lumora);
  EXPECT_EQ(Children(Root(70)), QStringList{"B"});
  ASSERT_EQ(Children(Root(69)).size(), 1);
  TItem *music = Root(69)->Children.front().get();
  EXPECT_EQ(Children(music), (QStringList{"100a_sure", "Rock2"}));
  Select(music);
  EXPECT_EQ(ListedIds(), (QList<int>{Ids[2], Ids[4]}));

  // Without "Apply Music Library Filter to track list" the tree stays narrowed, the lists do not.
  L2Global()->Settings().SetUseFilterOnFilelists(false);
  // Leaves the folder and returns to it, so that its list is read again under the changed setting.
  Select(Child(music, "Rock2"));
  Select(music);
  // Ids[0] was missing from the filtered list above, so finding it shows that the list is no
  // longer narrowed.
  EXPECT_TRUE(ListedIds().contains(Ids[0]));
  EXPECT_EQ(Children(music), (QStringList{"100a_sure", "Rock2"}));
  View->FilterFrame()->ResetButton()->click();
}

TEST_P(SelectDBTrack, TypingFindsANodeAndTheListFollowsWhenTheTypingPauses)
{
  ASSERT_EQ(Children(Root(69)).size(), 1);
  TItem *music = Root(69)->Children.front().get();
  Children(music);
  Form->show();
  Form->Tree()->expand(Form->Model()->IndexOf(Root(69)));
  Form->Tree()->expand(Form->Model()->IndexOf(music));
  Select(music);
  const QList<int> all = ListedIds();
  // A copy of the statement as it stands before the typing, to compare with later.
  const TSqlCondition shown = Form->LastStatement();
  const auto type = [this](const QString &Text) {
    for (const QChar c : Text) {
      // The key code is 0 and only the text is set, so the tree has to search by the typed
      // character.
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(Form->Tree(), &press);
    }
  };
  // Up to "ROCK" the text also fits "Rock" and "rock"; only the final 2 leaves a single node.
  type("ROCK2");
  TItem *focused = Form->Model()->ItemOf(Form->Tree()->currentIndex());
  ASSERT_TRUE(focused);
  EXPECT_EQ(focused->Data.Caption, "Rock2") << "the caption begins with the typed text in any letter case";
  EXPECT_TRUE(Form->InIncrementalSearch());
  EXPECT_EQ(Form->LastStatement(), shown) << "no list while the user types";
  EXPECT_EQ(ListedIds(), all);

  QElapsedTimer clock;
  clock.start();
  // Waits for the pause that ends the search, but at most five times its length, so a search that
  // never ends fails the test and does not hang it.
  while (Form->InIncrementalSearch() && clock.elapsed() < 5 * TSelectDBTrackForm::kIncrementalSearchTimeout)
    lumora::test::AwaitEvents();
  EXPECT_FALSE(Form->InIncrementalSearch());
  Form->Tracks()->WaitForFill();
  EXPECT_EQ(ListedIds(), QList<int>{Ids[2]}) << "the node the typing ended on";

  // Text that no shown node begins with leaves the focus where it is.
  type("zz");
  EXPECT_EQ(Form->Model()->ItemOf(Form->Tree()->currentIndex()), focused);
}

// The tests above are parameterized by engine and run once for each value listed here, so at
// present on SQLite only.
INSTANTIATE_TEST_SUITE_P(SQLite, SelectDBTrack, ::testing::Values(TAdoEngine::SQLite));

} // namespace
