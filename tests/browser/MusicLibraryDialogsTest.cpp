// The remove question, the level dialog of a root, and the links from a node to other views.

#include "MusicLibraryFixture.h"

#include "browser/dialogs/CustomizeMLNodeFormUnit.h"
#include "browser/dialogs/RemoveItemsFormUnit.h"
#include "platform/drives/Drives.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

namespace {

using TItem = TCustomBrowserViewFrame::TItem;

// Runs Act on the modal dialog of type TForm as soon as it is shown.
template <typename TForm> void WhenShown(std::function<void(TForm &)> Act)
{
  // The timer fires once an event loop runs, which is inside the dialog's own modal loop.
  // WhenShown must therefore be called before the call that opens the dialog, because that call
  // returns only after the dialog has closed.
  QTimer::singleShot(0, [Act] {
    auto *form = qobject_cast<TForm *>(QApplication::activeModalWidget());
    // A modal widget of another type fails here as well, since qobject_cast then gives null. The
    // assertion leaves only this lambda; the test body goes on.
    ASSERT_TRUE(form) << "no dialog came up";
    Act(*form);
  });
}

void LoadTexts()
{
  TLumoraTranslationEngine::GetInstance().LoadTranslation(lumora::test::SourceDir() + "/resources/languages/native.xml",
                                                          QString());
}

// Returns the first-column texts in display order, so comparing two results checks the order of
// the rows as well as their content.
QStringList Rows(const QTreeWidget *List)
{
  QStringList rows;
  for (int i = 0; i < List->topLevelItemCount(); ++i)
    rows << List->topLevelItem(i)->text(0);
  return rows;
}

} // namespace

// ============================================================================ the remove question

TEST(RemoveItemsForm, EachQuestionPreselectsAndReportsItsChoice)
{
  LoadTexts();
  // Selects which static ExecuteFor function the switch below calls, as their signatures differ
  // and they cannot share one pointer type.
  enum TKind { kTracks, kPlaylist, kDatabase, kServer, kAlbums };
  struct TCase
  {
    const char *Name;
    TKind Kind;
    // The flag's meaning on entry depends on the question. For tracks and the database file, true
    // preselects the second button; for the server database, true preselects the first.
    bool FlagIn;
    bool SecondPreselected;
    bool RadiosVisible;
    bool PressOk;
    int Result;
    // After OK, true means the first button was chosen, whatever the flag meant on entry. Tracks
    // with true going in preselect the second button, so a plain OK brings back false. After
    // Cancel the flag keeps its value: the second case has the first button preselected, yet false
    // stays false.
    bool FlagOut;
  };
  const TCase cases[] = {
      {"tracks, files too by default, OK", kTracks, true, true, true, true, mrOk, false},
      {"tracks, database only by default, cancel", kTracks, false, false, true, false, mrCancel, false},
      {"playlist entries: a plain confirmation", kPlaylist, false, false, false, true, mrOk, true},
      {"database file, true preselects the second", kDatabase, true, true, true, true, mrOk, false},
      {"server database, true keeps the first", kServer, true, false, true, true, mrOk, true},
      {"server database, false preselects the second", kServer, false, true, true, true, mrOk, false},
      {"several albums", kAlbums, false, false, true, true, mrOk, true},
  };
  for (const TCase &test : cases) {
    SCOPED_TRACE(test.Name);
    bool shown = false;
    // Capturing by reference works because the lambda runs while the ExecuteFor call below is
    // still blocking, so test and shown are alive.
    WhenShown<TRemoveItemsForm>([&](TRemoveItemsForm &Form) {
      shown = true;
      EXPECT_EQ(Form.FileAndDBRadioButton()->isChecked(), test.SecondPreselected);
      EXPECT_EQ(Form.DBOnlyRadioButton()->isChecked(), !test.SecondPreselected);
      // isVisibleTo asks whether the button would show along with the form, so the answer depends
      // on the button's own hidden state and not on the form being on screen.
      EXPECT_EQ(Form.DBOnlyRadioButton()->isVisibleTo(&Form), test.RadiosVisible);
      EXPECT_FALSE(Form.OptionCheckBox()->isVisibleTo(&Form));
      // The question text has a number placeholder in some variants; a leftover %d would mean the
      // count was never filled in.
      EXPECT_FALSE(Form.QueryLabel()->text().contains("%d"));
      (test.PressOk ? Form.OKButton() : Form.CancelButton())->click();
    });
    bool flag = test.FlagIn;
    int result = 0;
    switch (test.Kind) {
    case kTracks: result = TRemoveItemsForm::ExecuteForTracks(3, flag); break;
    case kPlaylist: result = TRemoveItemsForm::ExecuteForPlaylistEntries(3, flag); break;
    case kDatabase: result = TRemoveItemsForm::ExecuteForDatabase(flag); break;
    case kServer: result = TRemoveItemsForm::ExecuteForServerDatabase(flag); break;
    case kAlbums: result = TRemoveItemsForm::ExecuteForAlbums(flag); break;
    }
    // If the call returned without running a dialog, none of the expectations in the lambda would
    // have been checked; this catches that.
    EXPECT_TRUE(shown);
    EXPECT_EQ(result, test.Result);
    EXPECT_EQ(flag, test.FlagOut);
  }
}

TEST(RemoveItemsForm, TheFolderOptionCountsOnlyWithTheFilesAndKeepsItsTick)
{
  LoadTexts();
  // Ticked with the files, then "database only": the box is disabled and keeps its tick.
  WhenShown<TRemoveItemsForm>([](TRemoveItemsForm &Form) {
    EXPECT_TRUE(Form.OptionCheckBox()->isVisibleTo(&Form));
    EXPECT_FALSE(Form.OptionCheckBox()->isEnabled()) << "database only is preselected";
    // The count passed to ExecuteForFolder has to appear in the question.
    EXPECT_TRUE(Form.QueryLabel()->text().contains("12"));
    Form.FileAndDBRadioButton()->setChecked(true);
    EXPECT_TRUE(Form.OptionCheckBox()->isEnabled());
    Form.OptionCheckBox()->setChecked(true);
    // The two radio buttons exclude each other, so checking this one also unchecks the files
    // choice and triggers the disabling.
    Form.DBOnlyRadioButton()->setChecked(true);
    EXPECT_FALSE(Form.OptionCheckBox()->isEnabled());
    EXPECT_TRUE(Form.OptionCheckBox()->isChecked());
    Form.OKButton()->click();
  });
  bool databaseOnly = false;
  bool all = false;
  EXPECT_EQ(TRemoveItemsForm::ExecuteForFolder(12, databaseOnly, all), mrOk);
  EXPECT_TRUE(databaseOnly);
  // The tick is reported even though the box was disabled when OK was pressed. A caller has to
  // read it together with databaseOnly, which is true here as well.
  EXPECT_TRUE(all);

  // Cancel: the folder answer is "not all", the other stays; the album answer reports the box.
  WhenShown<TRemoveItemsForm>([](TRemoveItemsForm &Form) { Form.CancelButton()->click(); });
  // The starting values make the Cancel result visible. all is still true from the first run, so
  // false afterwards proves it was written. databaseOnly starts as false, while the preselected
  // button would have reported true.
  databaseOnly = false;
  EXPECT_EQ(TRemoveItemsForm::ExecuteForFolder(12, databaseOnly, all), mrCancel);
  EXPECT_FALSE(all);
  EXPECT_FALSE(databaseOnly);
  WhenShown<TRemoveItemsForm>([](TRemoveItemsForm &Form) {
    Form.FileAndDBRadioButton()->setChecked(true);
    Form.OptionCheckBox()->setChecked(true);
    Form.CancelButton()->click();
  });
  // all enters as false here, so the true that comes back can only stem from the ticked box,
  // although the dialog was cancelled.
  EXPECT_EQ(TRemoveItemsForm::ExecuteForAlbum(nullptr, 1, databaseOnly, all), mrCancel);
  EXPECT_TRUE(all);
  EXPECT_FALSE(databaseOnly);
}

// ============================================================================ the view

namespace {

class MusicLibraryDialogs : public MusicLibraryViewFixture
{
protected:
  // Reads the level codes of a root back from the settings, top level first. What a dialog has
  // changed but not yet stored does not show up here.
  QList<int> Levels(int Root)
  {
    TIntegerList stored;
    L2Global()->Settings().GetMusicLibraryRootLevels(quint8(Root), stored);
    QList<int> levels;
    for (int i = 0; i < stored.GetCount(); ++i)
      levels << stored.Get(i);
    return levels;
  }
  static QString Caption(int Code) { return TCustomBrowserViewHelper::GetFieldCaption(Code); }
};

} // namespace

TEST_P(MusicLibraryDialogs, TheLevelDialogListsMovesAndSavesTheRootsFields)
{
  // Later expectations build on this default: the initial letter (59), then the artist (4), then
  // the album (7).
  ASSERT_EQ(Levels(70), (QList<int>{59, 4, 7}));
  // The form is never executed; its actions are triggered directly, so no modal loop and no
  // WhenShown are needed.
  TCustomizeMLNodeForm form(70);
  QTreeWidget *selected = form.SelectedFields();
  QTreeWidget *available = form.AvailableFields();
  EXPECT_EQ(Rows(selected), (QStringList{Caption(59), Caption(4), Caption(7)}));
  QStringList sorted = Rows(available);
  EXPECT_FALSE(sorted.contains(Caption(59)) || sorted.contains(Caption(4)) || sorted.contains(Caption(7)));
  EXPECT_FALSE(sorted.contains(Caption(2)) || sorted.contains(Caption(58))) << "folders and categories are not levels";
  std::sort(sorted.begin(), sorted.end(),
            [](const QString &A, const QString &B) { return L2Global()->CompareTextForLists(A, B) < 0; });
  // The expected order is the available rows sorted with the session's own list comparison. This
  // holds only for the freshly opened dialog, as later removals append.
  EXPECT_EQ(Rows(available), sorted);

  // A removed field goes to the end of the available ones; moving keeps the focus on the row.
  selected->setCurrentItem(selected->topLevelItem(1));
  EXPECT_TRUE(form.FindAction("MoveUpAction")->isEnabled());
  form.FindAction("MoveUpAction")->trigger();
  // With row 1 current, moving up swaps it with row 0: 59, 4, 7 becomes 4, 59, 7.
  EXPECT_EQ(form.SelectedCodes(), (QList<int>{4, 59, 7}));
  EXPECT_FALSE(form.FindAction("MoveUpAction")->isEnabled()) << "the first row cannot go up";
  // No row is selected again before this. The current row followed code 4 to the top, so the
  // removal takes 4 and leaves 59 and 7.
  form.FindAction("RemoveAction")->trigger();
  EXPECT_EQ(Rows(available).last(), Caption(4));
  EXPECT_EQ(form.SelectedCodes(), (QList<int>{59, 7}));

  // Everything out: OK is impossible; everything in: appended in the available order.
  form.FindAction("RemoveAllAction")->trigger();
  EXPECT_FALSE(form.OKButton()->isEnabled());
  // The order has to be copied before AddAllAction, which empties the available list.
  const QStringList order = Rows(available);
  form.FindAction("AddAllAction")->trigger();
  EXPECT_EQ(Rows(selected), order);
  EXPECT_EQ(available->topLevelItemCount(), 0);
  EXPECT_FALSE(form.FindAction("AddAction")->isEnabled());
  EXPECT_TRUE(form.OKButton()->isEnabled());
  EXPECT_EQ(Levels(70), (QList<int>{59, 4, 7})) << "nothing is stored before OK";
}

TEST_P(MusicLibraryDialogs, CustomizingARootRebuildsItWithTheChosenLevels)
{
  TItem *artists = View->FindRoot(70);
  ASSERT_TRUE(artists);
  // The context click comes before the action is looked up, because the menu actions work on the
  // node that was clicked.
  View->ContextClick(artists, false);
  ASSERT_TRUE(View->FindAction("CustomizeNodeAction")->isEnabled());

  // Cancel keeps the stored list.
  WhenShown<TCustomizeMLNodeForm>([](TCustomizeMLNodeForm &Form) {
    // The dialog's list is emptied first so that Cancel has a real change to discard; the stored
    // levels must still be 59, 4, 7 afterwards.
    Form.FindAction("RemoveAllAction")->trigger();
    Form.reject();
  });
  View->FindAction("CustomizeNodeAction")->trigger();
  EXPECT_EQ(Levels(70), (QList<int>{59, 4, 7}));

  // Genres, then artists: the branch is rebuilt and a locate by artist now says it cannot.
  WhenShown<TCustomizeMLNodeForm>([](TCustomizeMLNodeForm &Form) {
    Form.FindAction("RemoveAllAction")->trigger();
    // AddAction appends the current available row, so the order of this loop becomes the level
    // order: genre (13) on top, artist (4) below.
    for (const int code : {13, 4}) {
      QTreeWidget *available = Form.AvailableFields();
      for (int i = 0; i < available->topLevelItemCount(); ++i)
        if (available->topLevelItem(i)->text(0) == TCustomBrowserViewHelper::GetFieldCaption(code))
          available->setCurrentItem(available->topLevelItem(i));
      Form.FindAction("AddAction")->trigger();
    }
    // The picture is written to the build directory for viewing; the test does not check it.
    Form.grab().save(lumora::test::BinaryDir() + QStringLiteral("/music-library-customize-node.png"));
    Form.OKButton()->click();
  });
  View->ContextClick(View->FindRoot(70), false);
  View->FindAction("CustomizeNodeAction")->trigger();
  EXPECT_EQ(Levels(70), (QList<int>{13, 4}));
  // With the new levels the first step below the root is a genre, and opening Rock lists its
  // artists directly, with no initial in between.
  EXPECT_EQ(Captions(Opened(70, {"Rock"})), (QStringList{"ABBA"}));
}

TEST_P(MusicLibraryDialogs, LinksHandTheNodesValueToTheSharedCommands)
{
  QObject owner;
  QMap<QString, QString> seen;
  QMap<QString, QAction *> shared;
  TLumoraSession *session = TLumoraSession::GetSession();
  for (const char *name : {"BrowseThisArtistAction", "BrowseThisAlbumAction", "BrowseThisGenreAction",
                           "BrowseThisPublisherAction", "BrowseThisYearAction"}) {
    auto *action = new QAction(&owner);
    // name is captured by value because the loop variable changes with each pass; the session and
    // the map of results are shared by reference.
    QObject::connect(action, &QAction::triggered, &owner, [&, name] {
      // All five session values are joined, so an exact match later also proves that the other
      // four were empty when the command ran.
      seen[name] = session->ActionArtistName() + session->ActionAlbumID() + session->ActionGenreName() +
                   session->ActionLabelName() + session->ActionYear();
    });
    shared.insert(name, action);
  }
  // The services are handed over when the view is created, so the fixture's view has to be
  // replaced to get the ListAction set below.
  delete View;
  auto services = Services();
  // A name missing from the map gives a null action, since QMap::value returns a default.
  services.ListAction = [&](const QString &Name) { return shared.value(Name); };
  View = TLumoraAbstractBrowserSubViewFrame::CreateAndRegister<TCustomBrowserViewFrame>(true, services);

  TItem *artist = Node(70, {"A", "ABBA"});
  TItem *album = Node(70, {"A", "ABBA", "Live"});
  ASSERT_TRUE(artist && album);
  EXPECT_EQ(View->ContextClick(artist, false)->objectName(), "ArtistTBXPopupMenu");
  View->FindAction("BrowseArtistInMiBAction")->trigger();
  View->ContextClick(album, false);
  View->FindAction("BrowseAlbumInMiBAction")->trigger();
  View->ContextClick(Node(76, {}), false);
  EXPECT_EQ(seen.value("BrowseThisArtistAction"), "ABBA");
  // The album travels as its id in text form, whereas the artist travels by name.
  EXPECT_EQ(seen.value("BrowseThisAlbumAction"), QString::number(album->Data.Id));
  EXPECT_TRUE((session->ActionArtistName() + session->ActionAlbumID()).isEmpty())
      << "the values go once the command ran";

  // "Search for Artist" sends the search with the artist's own name.
  Events.Codes.clear();
  View->ContextClick(artist, false);
  View->FindAction("FindMoreFromSameArtistAction")->trigger();
  // Codes was emptied just before the click, so 86 cannot be left over from building the view or
  // from the earlier commands.
  EXPECT_TRUE(Events.Codes.contains(86));
}

TEST_P(MusicLibraryDialogs, LocatingARelatedArtistOpensItsInitial)
{
  const int abba = ArtistId("ABBA");
  const int beatles = ArtistId("Beatles");
  // The relation is stored once in each direction, so each artist has the other as its related
  // artist.
  Main->Execute("INSERT INTO tblArtistRelations (Artist_ID, RelatedArtist_ID, RelationType) VALUES (?, ?, 1)",
                {abba, beatles});
  Main->Execute("INSERT INTO tblArtistRelations (Artist_ID, RelatedArtist_ID, RelationType) VALUES (?, ?, 1)",
                {beatles, abba});
  // The rows were inserted behind the view's back; the refresh lets the tree read them.
  View->RefreshAction();
  TItem *type = Node(92, {"A", "ABBA"});
  // The expansion must come before Children is read, as the path below takes the relation type's
  // caption from the first child instead of fixing its text.
  ASSERT_TRUE(type && View->ExpandNode(type) && !type->Children.empty());
  TItem *related = Node(92, {"A", "ABBA", type->Children.front()->Data.Caption, "Beatles"});
  ASSERT_TRUE(related);
  EXPECT_EQ(View->ContextClick(related, false)->objectName(), "RelationArtistTBXPopupMenu");
  View->FindAction("LocateArtistAction")->trigger();
  TItem *focused = View->FocusedNode();
  ASSERT_TRUE(focused);
  EXPECT_EQ(focused->Data.Code, 111);
  EXPECT_EQ(focused->Data.Caption, "Beatles");
  // The focus has left the relation branch and rests on an artist node whose parent is the
  // initial, B for Beatles.
  EXPECT_EQ(focused->Parent->Data.Caption, "B");
}

// The TEST_P bodies above run only through this instantiation, once for each parameter it
// supplies.
LUMORA_INSTANTIATE_ENGINES(MusicLibraryDialogs);
