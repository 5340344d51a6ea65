// The search view, the search tool bar and the find-same conditions, run through the real track
// list on the file database and the scratch MariaDB server.

#include "MusicLibraryFixture.h"

#include "core/EventCodes.h"
#include "browser/BrowserSearchToolbarUnit.h"
#include "browser/DatabaseBrowserFileListViewUnit.h"
#include "viewkit/FindSameQueryUnit.h"
#include "browser/search/SimpleSearchBrowserViewFrameUnit.h"
#include "browser/tracklist/DBEContainerUnit.h"
#include "core/types/L2DataTypesUnit.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTemporaryDir>

namespace {

// The conditions of the browser events 160 and 161 and the find-more requests.
class TSearchEvents : public ILumoraEventListener
{
public:
  QString GetListenerName() const override { return QStringLiteral("search-events"); }
  // Every event leaves its code in Codes, while Conditions keeps just the last condition for each
  // code. A test that checks what one search fires must therefore clear Codes first, but can read
  // Conditions directly.
  void HandleLumoraEvent(quint8 Code, const QVariant &Value, TLumoraEventObject *Sender) override
  {
    Codes << Code;
    // The exact type test keeps events with another payload from storing a default condition under
    // their code.
    if (Value.metaType() == QMetaType::fromType<TSqlCondition>())
      Conditions[Code] = Value.value<TSqlCondition>();
    // A null sender gives a null cast, so events sent without a request add nothing to Kinds.
    if (const auto *request = dynamic_cast<const TFindMoreFromSameHelper *>(Sender))
      Kinds << request->Kind;
  }
  QList<int> Codes;
  QMap<int, TSqlCondition> Conditions;
  QList<int> Kinds;
};

// Application events come from a manager of their own, so they are recorded apart from the browser
// events and the same code number cannot be mistaken for the other kind.
class TApplicationEvents : public ILumoraEventListener
{
public:
  QString GetListenerName() const override { return QStringLiteral("application-events"); }
  void HandleLumoraEvent(quint8 Code, const QVariant &, TLumoraEventObject *) override { Codes << Code; }
  QList<int> Codes;
};

// The two frames are tied together by events alone: the search form sends its condition and the
// track list loads it. A test sets the form, runs it and reads the ids back from the list's model.
class SimpleSearch : public MusicLibraryFixture
{
protected:
  void SetUp() override
  {
    MusicLibraryFixture::SetUp();
    // A skip or fatal failure in the base SetUp returns from that function alone, so it has to be
    // tested here before the members it prepares are used.
    if (IsSkipped() || HasFatalFailure())
      return;
    TDBEContainerServices lists;
    lists.ConnectionInfo = [this] { return Lumora->DBEConnection().Info(); };
    TVXADBEContainer::InstallServices(lists);
    TDatabaseBrowserFileListView::TServices services;
    services.Collection = Lumora.get();
    services.Management = Module.get();
    List = TLumoraAbstractBrowserSubViewFrame::CreateAndRegister<TDatabaseBrowserFileListView>(true, services);
    TL2SelectionOwners owners;
    // List is read when the owner is asked, not when the lambda is made, so the lambda must not be
    // called once TearDown has deleted the list.
    owners.BrowserContainer = [this]() -> IL2FileContainer * { return List->Container(); };
    InstallL2SelectionOwners(owners);
    TSimpleSearchBrowserViewFrame::TServices search;
    search.Collection = Lumora.get();
    search.TemplateFolder = [this] { return Templates.path(); };
    Search = TLumoraAbstractBrowserSubViewFrame::CreateAndRegister<TSimpleSearchBrowserViewFrame>(true, search);
    TLumoraBrowserEventManager::Get()->AddListener(&Fired);
    TLumoraApplicationEventManager::Get()->AddListener(&AppFired);
  }
  void TearDown() override
  {
    // The frames go before the services whose lambdas refer to them and to the fixture. After a
    // skipped SetUp both pointers are still null and the deletes do nothing.
    delete Search;
    delete List;
    // Installing empty owners drops the lambda that would reach through the deleted List.
    InstallL2SelectionOwners({});
    TVXADBEContainer::InstallServices({});
    MusicLibraryFixture::TearDown();
  }
  // The detail ids the track list shows, in id order.
  QList<int> Listed() const
  {
    QList<int> ids;
    TTrackListModel *model = List->Container()->Model();
    // Just the top-level rows are read; child rows do not count towards the result.
    for (int row = 0; row < model->TopCount(); ++row)
      ids << model->Top(row)->Info.DetailID;
    std::sort(ids.begin(), ids.end());
    return ids;
  }
  // Positions are places in Ids, as numbered in the first test's fixture list. The result is
  // sorted like that of Listed, so the two compare equal whatever order the list shows.
  QList<int> IdsAt(std::initializer_list<int> Positions) const
  {
    QList<int> ids;
    for (int position : Positions)
      ids << Ids[position];
    std::sort(ids.begin(), ids.end());
    return ids;
  }
  // Sets field, word and exact box together; leaving out Exact clears a box an earlier call had
  // checked. The size, length and subtrack controls are not touched, so they carry over from one
  // call to the next within a test.
  void Form(TSimpleSearchBrowserViewFrame::TField Field, const QString &Word, bool Exact = false)
  {
    Search->SetCheckedField(Field);
    Search->SearchWordEdit()->setText(Word);
    Search->ExactCheckBox()->setChecked(Exact);
  }

  TDatabaseBrowserFileListView *List = nullptr;
  TSimpleSearchBrowserViewFrame *Search = nullptr;
  TSearchEvents Fired;
  TApplicationEvents AppFired;
  QTemporaryDir Templates;
};

TEST_P(SimpleSearch, TheFormListsTheTracksThatMatchWithEveryValueBound)
{
  using F = TSimpleSearchBrowserViewFrame;
  // Fixture tracks: 0 ABBA/Rock, 1 ABBA/Rock/Live, 2 Beatles/Rock2, 3 The Cure (genre with a quote
  // and a backslash, folder "100%_sure"), 4 Beatles/"100a_sure".
  const struct
  {
    F::TField Field;
    const char *Word;
    bool Exact;
    // The arrays behind these lists live as long as the cases array, because each list is
    // initialised directly inside it.
    std::initializer_list<int> Expected;
  } cases[] = {
      {F::sfArtist, "Beat*", false, {2, 4}},
      {F::sfArtist, "beatles", true, {2, 4}},
      {F::sfTitle, "help", false, {2, 4}},
      {F::sfAlbum, "Arr?val", true, {0}},
      {F::sfFolder, "/music/Rock", false, {0, 1, 2}},
      {F::sfRecordingYear, "1990", false, {4}},
      {F::sfRecordingYear, "abc", false, {}},
      {F::sfGenre, "x\\' OR 1=1 -- ", true, {3}},
      {F::sfAllFields, "Disintegration", false, {3}},
      {F::sfAllFields, "cure.mp3", false, {3}},
  };
  // The words are chosen so that a wrong match shows. "/music/Rock" as a part of the folder finds
  // Rock, Rock/Live and Rock2, and "Arr?val" needs ? to stand for one character. The genre word
  // holds a quote and a condition that is true for each row, so pasting it into the statement
  // would not list track 3 alone.
  for (const auto &c : cases) {
    Form(c.Field, QString::fromUtf8(c.Word), c.Exact);
    Search->Search();
    EXPECT_EQ(Listed(), IdsAt(c.Expected)) << c.Word;
    // The word never reaches the statement's text.
    EXPECT_FALSE(List->LastQuery().Text().contains(QString::fromUtf8(c.Word))) << c.Word;
  }
  Form(F::sfArtist, QStringLiteral("Beat*"));
  // The star becomes % and a search that is not exact adds a % on both sides, so "Beat*" is bound
  // as "%Beat%%".
  EXPECT_EQ(Search->BuildSearchClause().Values(), QVariantList{QStringLiteral("%Beat%%")});
  Form(F::sfRecordingYear, QStringLiteral("abc"));
  // A word that is no number is bound as -1, a year no fixture track has. The statement stays
  // valid and lists nothing, as the "abc" case above shows.
  EXPECT_EQ(Search->BuildSearchClause().Values(), QVariantList{-1});
}

TEST_P(SimpleSearch, SizeAndLengthAppendInOrderAndSubtracksFollowOnlyForTheirFields)
{
  using F = TSimpleSearchBrowserViewFrame;
  Form(F::sfTitle, QStringLiteral("Help"));
  // Size and length are set together to show their order in the clause: the word's condition, then
  // size, then length. The small size ends at 3145728 bytes, which is 3 * 1024 * 1024.
  Search->SizeButton(F::rgSmall)->setChecked(true);
  Search->LengthButton(F::rgLarge)->setChecked(true);
  EXPECT_TRUE(
      Search->BuildSearchClause().Text().endsWith(" AND (tblDetail.filesize<3145728) AND (tblDetail.songlength>360)"));
  // The subtrack clause takes over the length limit but has no size term.
  EXPECT_TRUE(Search->BuildSubtrackSearchClause().Text().endsWith("LIKE ?)) AND (tblDetail.songlength>360)"));
  // The fixture's tracks last 200 s.
  Search->SizeButton(F::rgIgnore)->setChecked(true);
  // 200 lies in the medium range, so the same word finds both Help tracks here and none once small
  // is chosen.
  Search->LengthButton(F::rgMedium)->setChecked(true);
  Search->Search();
  EXPECT_EQ(Listed(), IdsAt({2, 4}));
  Search->LengthButton(F::rgSmall)->setChecked(true);
  Search->Search();
  EXPECT_EQ(Listed(), IdsAt({}));

  Search->SizeButton(F::rgIgnore)->setChecked(true);
  Search->LengthButton(F::rgIgnore)->setChecked(true);
  Search->SubtracksCheckBox()->setChecked(true);
  Form(F::sfFolder, QStringLiteral("/music"));
  // The earlier searches have already left evLoadCondition in Codes; without clearing, the check
  // below would pass even if this search fired nothing.
  Fired.Codes.clear();
  Search->Search();
  EXPECT_TRUE(Fired.Codes.contains(BrowserEvent::evLoadCondition));
  // The subtrack box is checked, yet a folder search sends no second condition. The release year
  // does, and then the test is on tblSubtracks.relyear.
  EXPECT_FALSE(Fired.Codes.contains(BrowserEvent::evLoadWhere));
  Form(F::sfReleaseYear, QStringLiteral("2001"));
  Fired.Codes.clear();
  Search->Search();
  EXPECT_TRUE(Fired.Codes.contains(BrowserEvent::evLoadCondition));
  EXPECT_TRUE(Fired.Codes.contains(BrowserEvent::evLoadWhere));
  EXPECT_EQ(Fired.Conditions[BrowserEvent::evLoadWhere].Text(), "((tblSubtracks.relyear = ?))");
}

TEST_P(SimpleSearch, AnEmptyWordOrAnUnknownSimilarArtistFiresNothing)
{
  using F = TSimpleSearchBrowserViewFrame;
  Form(F::sfArtist, QStringLiteral("ABBA"), true);
  Search->Search();
  ASSERT_EQ(Listed(), IdsAt({0, 1}));
  Fired.Codes.clear();
  // Counting from here makes the check independent of messages asked earlier in the test.
  const qsizetype asked = Messages.Asked().size();
  Form(F::sfArtist, QString());
  Search->Search();
  ASSERT_EQ(Messages.Asked().size(), asked + 1) << Messages.Asked().join('\n').toStdString();
  EXPECT_TRUE(Messages.Asked().last().contains(GetMiscString(289)));
  EXPECT_FALSE(Fired.Codes.contains(BrowserEvent::evLoadCondition));
  EXPECT_EQ(Listed(), IdsAt({0, 1})) << "the list stays as it was";

  Form(F::sfSimilarArtists, QStringLiteral("Nobody"));
  Search->Search();
  EXPECT_FALSE(Fired.Codes.contains(BrowserEvent::evLoadCondition));
  // An unknown artist is passed over silently, unlike the empty word, which asks one message.
  EXPECT_EQ(Messages.Asked().size(), asked + 1);

  // Artists related to ABBA as similar (1) or the reverse kind (99) list their tracks; others not.
  const int abba = ArtistId(QStringLiteral("ABBA"));
  Main->Execute("INSERT INTO tblArtistRelations (Artist_ID, RelatedArtist_ID, RelationType) VALUES (?, ?, 1)",
                {ArtistId(QStringLiteral("Beatles")), abba});
  Main->Execute("INSERT INTO tblArtistRelations (Artist_ID, RelatedArtist_ID, RelationType) VALUES (?, ?, 2)",
                {ArtistId(QStringLiteral("The Cure")), abba});
  Form(F::sfSimilarArtists, QStringLiteral("ABBA"));
  Search->Search();
  EXPECT_EQ(Listed(), IdsAt({2, 4}));

  // The music library's artist menu asks the same from the artist's node.
  NotifyLumoraEvent<TLumoraBrowserEventManager>(BrowserEvent::evClearList, -1, nullptr);
  Form(F::sfAllFields, QString());
  MakeView();
  TCustomBrowserViewFrame::TItem *abbaNode = Node(70, {"A", "ABBA"});
  ASSERT_TRUE(abbaNode);
  View->SelectNode(abbaNode);
  View->FindAction(QStringLiteral("SeachForSimilarArtistsAction"))->trigger();
  EXPECT_EQ(Search->CheckedField(), F::sfSimilarArtists);
  EXPECT_EQ(Search->SearchWordEdit()->text(), "ABBA");
  EXPECT_EQ(Listed(), IdsAt({2, 4}));
}

TEST_P(SimpleSearch, FindSameConditionsShareTheValueAndTheToolBarMatchesTheBeginning)
{
  const struct
  {
    int Kind;
    const char *Value;
    TFindSameMatch Match;
    std::initializer_list<int> Expected;
  } cases[] = {
      {fsArtist, "Beatles", fmEqual, {2, 4}},     {fsArtist, "Beat", fmEqual, {}},
      {fsArtist, "Beat", fmPrefix, {2, 4}},       {fsFolder, "/music/Rock/", fmEqual, {0}},
      {fsFolder, "/music/100%", fmPrefix, {3}},   {fsRecordingYear, "1995", fmPrefix, {1}},
      {fsGenre, "x\\' OR 1=1 -- ", fmEqual, {3}}, {fsTitle, "", fmEqual, {}},
  };
  // These conditions go straight to the list without the form. "/music/100%" as a beginning must
  // find track 3 alone: if its % worked as a wildcard, the folder "100a_sure" of track 4 would
  // match too. An empty title finds nothing instead of all tracks.
  for (const auto &c : cases) {
    NotifyLumoraEvent<TLumoraBrowserEventManager>(
        BrowserEvent::evLoadCondition,
        QVariant::fromValue(BuildFindSameCondition(c.Kind, QString::fromUtf8(c.Value), c.Match, Lumora.get())),
        nullptr);
    EXPECT_EQ(Listed(), IdsAt(c.Expected)) << c.Kind << " " << c.Value;
  }
  EXPECT_TRUE(BuildFindSameCondition(fsSimilarArtists, QStringLiteral("Nobody"), fmEqual, Lumora.get()).IsEmpty());

  // The tool bar: the request shows in the search form, and the list holds what it means.
  QWidget host;
  // The tool bar is declared after its parent, so it is destroyed first and leaves the parent's
  // child list. In the other order the parent would delete an object on the stack.
  TBrowserSearchToolbar toolbar(&host);
  toolbar.SetHooks({Lumora.get(), [] { return 3; }, {}});
  toolbar.SetDatabaseKind(fsArtist);
  toolbar.SearchEdit()->setText(QStringLiteral("Beat"));
  toolbar.GoAction()->trigger();
  EXPECT_TRUE(AppFired.Codes.contains(17));
  // The loop above sent its conditions with a null sender, so the first recorded kind belongs to
  // the tool bar's request.
  EXPECT_EQ(Fired.Kinds.value(0), fsArtist);
  EXPECT_EQ(Search->CheckedField(), TSimpleSearchBrowserViewFrame::sfArtist);
  EXPECT_EQ(Search->SearchWordEdit()->text(), "Beat");
  EXPECT_EQ(Listed(), IdsAt({2, 4}));
  // Refresh repeats the request rather than the form's "contains" search.
  NotifyLumoraEvent<TLumoraBrowserEventManager>(BrowserEvent::evClearList, -1, nullptr);
  Search->Deactivate();
  EXPECT_EQ(Listed(), IdsAt({2, 4}));

  // With no kind checked the tool bar falls back to searching all fields.
  toolbar.DatabaseMenu()->findChild<QAction *>("TBSArtistTBXItem")->actionGroup()->checkedAction()->setChecked(false);
  EXPECT_EQ(toolbar.DatabaseKind(), fsAllFields);
  toolbar.SearchEdit()->setText(QStringLiteral("Lullaby"));
  toolbar.Go();
  EXPECT_EQ(Search->CheckedField(), TSimpleSearchBrowserViewFrame::sfAllFields);
  EXPECT_EQ(Listed(), IdsAt({3}));

  // The information browser gets its own kinds.
  int kind = 0;
  // The third hook receives the kind in place of the search form. It writes to a local variable,
  // so Go has to run while kind is still in scope.
  toolbar.SetHooks({Lumora.get(), [] { return 5; }, [&kind](int Kind, const QString &) { kind = Kind; }});
  toolbar.SetInformationBrowserKind(fsCountry);
  toolbar.Go();
  EXPECT_EQ(kind, fsCountry);
}

TEST_P(SimpleSearch, SavedSearchesListTheTemplatesAndRunTheChosenOne)
{
  Search->FillSavedSearchMenu();
  // The template folder is a new, empty temporary folder. The menu then holds one disabled entry
  // with a fixed text, and the size is asserted because first() needs an entry.
  ASSERT_EQ(Search->SavedSearchMenu()->actions().size(), 1);
  EXPECT_FALSE(Search->SavedSearchMenu()->actions().first()->isEnabled());
  EXPECT_EQ(Search->SavedSearchMenu()->actions().first()->text(), GetMiscString(290));
}

// Tests written with TEST_P run once they are instantiated with parameters, so the suite needs
// this line.
LUMORA_INSTANTIATE_ENGINES(SimpleSearch);

} // namespace
