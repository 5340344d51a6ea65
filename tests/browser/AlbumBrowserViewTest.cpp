// The album browser as a view: what focusing a tile tells the track list, Refresh with the
// remembered album, held arrow keys, the browser events it answers and the find dialog.

#include "AlbumBrowserFixture.h"

#include "core/EventCodes.h"
#include "browser/album/AlbumFindFormUnit.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace AlbumBrowserViewTest_cpp {

class AlbumBrowserView : public AlbumBrowserFixture
{
protected:
  // Moves the tree's current index instead of calling the browser's handler, so the whole way from
  // the tree to the event is tested. Under a grouping the first tile of that name is taken.
  void Focus(const QString &Name)
  {
    const TAlbumNode *node = Browser->Model()->FindNode([&](const TAlbumNode &Node) {
      // The album is looked up before the node kind is tested, so a header may give no item here;
      // hence the test for null.
      const TDBAlbumItem *item = AlbumView.Album(Node.AlbumIndex);
      return Node.Kind == TAlbumNode::nkAlbum && item && item->AlbumName == Name;
    });
    ASSERT_TRUE(node) << Name.toStdString();
    Browser->Tree()->setCurrentIndex(Browser->Model()->IndexOf(node));
  }
  QString Focused() const
  {
    const TDBAlbumItem *item = Browser->GetFocusedAlbum();
    return item ? item->AlbumName : QString();
  }
  void Key(int Key, QEvent::Type Type, bool AutoRepeat)
  {
    // sendEvent delivers at once, so the effect of the key can be checked right after the call.
    // AutoRepeat marks the presses of a key that is held down.
    QKeyEvent event(Type, Key, Qt::NoModifier, QString(), AutoRepeat);
    QApplication::sendEvent(Browser->Tree(), &event);
  }
};

TEST_P(AlbumBrowserView, FocusingAnAlbumAsksTheTrackListForItsTracksOnce)
{
  MakeBrowser();
  // With this off, the condition is the album id and nothing else.
  Settings().SetUseABFilterOnFilelists(false);
  Focus("Help");
  EXPECT_EQ(TakeLoads(), QStringList{QStringLiteral("tblDetail.album_id=%1").arg(AlbumOf("Help"))});
  // The same album again: nothing, unless forced.
  Browser->VDTFocusChanged(Browser->Model()->Node(Browser->Tree()->currentIndex()));
  EXPECT_TRUE(TakeLoads().isEmpty());
  // The second argument forces the announcement although the album already has the focus.
  Browser->FocusAlbumById(AlbumOf("Help"), true);
  EXPECT_EQ(TakeLoads().size(), 1);

  // With the filter on file lists, the album filter narrows the tracks too.
  Settings().SetUseABFilterOnFilelists(true);
  // Ticked and unticked again, the loan filter is off, so the condition below holds the release
  // type alone.
  Browser->AlbumFilterFrame()->LentOutAction()->setChecked(true);
  Browser->AlbumFilterFrame()->LentOutAction()->setChecked(false);
  // Leaves type 1 as the only one ticked. The expected text is compared exactly, with its three
  // brackets and the blank at the end.
  for (QAction *action : Browser->AlbumFilterFrame()->ReleaseTypeActions())
    action->setChecked(action->data().toInt() == 1);
  Focus("Arrival");
  EXPECT_EQ(
      TakeLoads(),
      QStringList{QStringLiteral("tblDetail.album_id=%1 AND (((tblDetail.ReleaseType=1))) ").arg(AlbumOf("Arrival"))});
}

TEST_P(AlbumBrowserView, RefreshFocusesTheRememberedAlbumOrItsNeighbour)
{
  MakeBrowser();
  Focus("Deep BLUE Sea");
  // A reload that reorders the list: the album itself is focused again, not its old position.
  Main->Execute("UPDATE tblAlbums SET AlbumSortorder = 'A0' WHERE AlbumName = 'Live'");
  Settings().SetAlbumBrowserUseXPSorting(0);
  // RememberFocus has to run before the action, because it notes the album that Refresh then looks
  // for.
  Browser->RememberFocus();
  Browser->FindAction("RefreshAction")->trigger();
  EXPECT_EQ(Focused().toStdString(), "Deep BLUE Sea");

  // Gone from the list: its next neighbour, or the previous one, which may be the first album.
  Focus("Album 2");
  // The neighbour is read before the album leaves the list; afterwards its position could no
  // longer be found.
  const QString next = ListedNames()[ListedNames().indexOf("Album 2") + 1];
  Browser->RememberFocus();
  // Albums with a total of 0 are not listed, so this takes the album out without deleting it.
  Main->Execute("UPDATE tblAlbums SET TotalItems = 0 WHERE AlbumName = 'Album 2'");
  Browser->FindAction("RefreshAction")->trigger();
  EXPECT_EQ(Focused(), next);
  const QStringList names = ListedNames();
  Focus(names.at(1));
  Browser->RememberFocus();
  // Together the two updates leave only the first album. The remembered second one has no next
  // neighbour then, and the fallback is position 0, which must count as a valid position.
  Main->Execute("UPDATE tblAlbums SET TotalItems = 0 WHERE AlbumName <> ? AND AlbumName <> ?",
                {names.at(0), names.at(1)});
  Main->Execute("UPDATE tblAlbums SET TotalItems = 0 WHERE AlbumName = ?", {names.at(1)});
  Browser->FindAction("RefreshAction")->trigger();
  EXPECT_EQ(Focused(), names.at(0));

  // Nothing left: the track list empties.
  Browser->RememberFocus();
  Main->Execute("UPDATE tblAlbums SET TotalItems = 0");
  // Cleared so that code 79 can only come from this refresh.
  Recorder.Codes.clear();
  Browser->FindAction("RefreshAction")->trigger();
  EXPECT_TRUE(Recorder.Codes.contains(79));
  EXPECT_EQ(Browser->Model()->rowCount(), 0);
}

TEST_P(AlbumBrowserView, HoldingDownAnnouncesOnceOnRelease)
{
  // Fifteen fillers and the seven listed fixture albums make 22 rows. The 20 presses below go from
  // row 0 to row 20, so fewer rows would stop the focus early.
  for (int i = 1; i <= 15; ++i) {
    const QString name = QStringLiteral("Filler %1").arg(i);
    const int album = Insert("INSERT INTO tblAlbums (AlbumName, AlbumArtist, AlbumSortorder) VALUES (?, 'F', ?)",
                             {name, name}, "tblAlbums");
    Main->Execute(
        "INSERT INTO tblDetail (Volume_ID, Album_ID, path, filename, album, ItemType) VALUES (?, ?, '/f', ?, ?, 0)",
        {VolumeId, album, name + ".mp3", name});
  }
  // The fillers were added without a total and would not be listed without this count.
  Main->Execute("UPDATE tblAlbums SET TotalItems = (SELECT COUNT(*) FROM tblDetail WHERE tblDetail.Album_ID = "
                "tblAlbums.Album_ID)");
  MakeBrowser();
  Browser->show();
  Browser->Tree()->setFocus();
  Focus(ListedNames().front());
  // Drops the condition that the first Focus sent, so that only the key presses are counted.
  TakeLoads();
  Key(Qt::Key_Down, QEvent::KeyPress, false);
  for (int i = 0; i < 19; ++i)
    Key(Qt::Key_Down, QEvent::KeyPress, true);
  EXPECT_TRUE(TakeLoads().isEmpty());
  Key(Qt::Key_Down, QEvent::KeyRelease, false);
  // One press and 19 repeats give a single condition, sent on release, for the album where the
  // focus stopped.
  const QStringList loads = TakeLoads();
  ASSERT_EQ(loads.size(), 1);
  EXPECT_EQ(Focused(), ListedNames().at(20));
}

TEST_P(AlbumBrowserView, Event132ResetsTheFilterAndFocusesTheAlbum)
{
  MakeBrowser();
  // Type 8 belongs to the two "Nova Sky" albums, so "Help" is filtered out when the event asks for
  // it. The event can only focus it after the filter is gone and all 7 albums are back.
  for (QAction *action : Browser->AlbumFilterFrame()->ReleaseTypeActions())
    action->setChecked(action->data().toInt() == 8);
  Browser->FilterActionExecute();
  ASSERT_EQ(AlbumView.Count(), 2);
  FireBrowserEvent(BrowserEvent::evAlbumInAlbumBrowser, AlbumOf("Help"));
  EXPECT_EQ(AlbumView.Count(), 7);
  EXPECT_EQ(Focused().toStdString(), "Help");
  EXPECT_FALSE(Browser->AlbumFilterFrame()->AnyReleaseTypeChecked());
}

TEST_P(AlbumBrowserView, AReopenedDatabaseEmptiesTheHiddenBrowserUntilItIsShownAgain)
{
  MakeBrowser();
  Focus("Help");
  // Changed behind the browser's back, so the new name can only appear through a new load. The
  // event by itself only empties the view, since the browser is not shown; Activate loads it
  // again.
  Main->Execute("UPDATE tblAlbums SET AlbumName = 'Helped', AlbumSortorder = 'Helped' WHERE AlbumName = 'Help'");
  FireBrowserEvent(BrowserEvent::evDatabaseSwitched);
  EXPECT_EQ(AlbumView.Count(), 0);
  EXPECT_TRUE(Browser->Model()->Roots().empty());
  EXPECT_EQ(Browser->GetFocusedAlbum(), nullptr);
  Browser->Activate();
  EXPECT_TRUE(ListedNames().contains("Helped")) << ListedNames().join(", ").toStdString();
  EXPECT_FALSE(ListedNames().contains("Help"));
  EXPECT_EQ(AlbumView.Count(), 7);
}

TEST_P(AlbumBrowserView, FindAlbumFindsByPartOfTheNameAndRemembersTheDirection)
{
  MakeBrowser();
  // The lower-case text finds "Deep BLUE Sea", so case does not count and the match may lie inside
  // the name.
  FindText = "blue";
  Browser->FindAction("FindAlbumAction")->trigger();
  EXPECT_EQ(Focused().toStdString(), "Deep BLUE Sea");

  // The form remembers its text and direction beyond its own life. Without this reset, an earlier
  // find could set the starting state.
  TAlbumFindForm::ResetRemembered();
  {
    TAlbumFindForm form(false, false, Browser);
    // With false as second argument, a search from the selected album is not on offer and "from
    // start" is preset. Further down the argument is true and the selected album is preset.
    EXPECT_FALSE(form.FromSelectedRadioButton()->isEnabled());
    EXPECT_TRUE(form.FromStartRadioButton()->isChecked());
    form.SearchEdit()->setText("   ");
    EXPECT_FALSE(form.OKButton()->isEnabled());
    form.SearchEdit()->setText("  Sea ");
    EXPECT_TRUE(form.OKButton()->isEnabled());
    form.BackwardRadioButton()->setChecked(true);
    QString text;
    bool fromStart = false, forward = true;
    // The result is trimmed to "Sea", but the remembered text keeps its blanks, as the last check
    // of this test shows.
    form.TakeResult(text, fromStart, forward);
    EXPECT_EQ(text.toStdString(), "Sea");
    EXPECT_FALSE(forward);
    EXPECT_TRUE(fromStart);
  }
  // The album find opens backward again; the artist find keeps its own direction.
  EXPECT_TRUE(TAlbumFindForm(false, true, Browser).BackwardRadioButton()->isChecked());
  EXPECT_TRUE(TAlbumFindForm(false, true, Browser).FromSelectedRadioButton()->isChecked());
  EXPECT_TRUE(TAlbumFindForm(true, true, Browser).ForwardRadioButton()->isChecked());
  EXPECT_EQ(TAlbumFindForm(false, true, Browser).SearchEdit()->text().toStdString(), "  Sea ");
}

INSTANTIATE_TEST_SUITE_P(Engines, AlbumBrowserView, ::testing::Values(TAdoEngine::SQLite));

} // namespace AlbumBrowserViewTest_cpp
