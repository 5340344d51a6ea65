/*
 * Drives the playlist browser frame against a collection database and a smart playlist folder on
 * disk, and checks the tree, the stored rows or files and the browser events that result. The
 * fixture builds the data module, the playlist module and an event recorder; a test then stores
 * its data, calls MakeFrame and works through nodes, actions, drops or events. The callbacks given
 * to the frame answer its questions from fixture fields such as TypedName and GateAnswer, so a
 * test sets these before it triggers an action. Tests that insert folders directly after MakeFrame
 * rebuild the tree before they look for them.
 */
#include "CollectionSettingsSupport.h"
#include "ManagementFixture.h"
#include "PlayQueueTestSupport.h"
#include "QueryTestSupport.h"

#include "core/seams/CoreSeams.h"
#include "core/text/L2TranslationUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "database/collection/DataModuleLumora.h"
#include "playlists/LumoraPLSDataModuleUnit.h"
#include "playlists/PlaylistFrameUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"
#include "ui/look/ResourceDataModuleUnit.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QDir>
#include <QIcon>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QStandardPaths>
#include <QTreeView>

namespace {

using namespace PlaylistTree;
using lumora::test::WriteFile;

// The built-in texts, so that hints and captions read as the user sees them.
class TNativeLanguage : public IL2TranslationEngine
{
public:
  // The texts come from native.xml in the source tree, so the captions and hints the tests expect
  // have to agree with that file.
  TNativeLanguage()
  {
    FEngine.LoadTranslation(lumora::test::SourceDir() + QStringLiteral("/resources/languages/native.xml"), QString());
  }
  void LoadTranslation(const QString &Native, const QString &Language) override
  {
    FEngine.LoadTranslation(Native, Language);
  }
  bool Loaded() const override { return true; }
  QString GetCategoryString(const QString &Category, int Index) const override
  {
    return FEngine.GetCategoryString(Category, Index);
  }
  int GetCategoryCount(const QString &Category) const override { return FEngine.GetCategoryCount(Category); }
  QString GetCategoryItem(const QString &Category, int Position) const override
  {
    return FEngine.GetCategoryItem(Category, Position);
  }

private:
  TLumoraTranslationEngine FEngine;
};

// Browser events with the playlist item they carried.
class TPlaylistEventRecorder : public ILumoraEventListener
{
public:
  TPlaylistEventRecorder()
  {
    if (!TLumoraBrowserEventManager::Get()) {
      TLumoraEventManagerInstance<TLumoraBrowserEventManager>::Create();
      FCreated = true;
    }
    TLumoraBrowserEventManager::Get()->AddListener(this);
  }
  ~TPlaylistEventRecorder() override
  {
    TLumoraBrowserEventManager::Get()->RemoveListener(GetListenerName());
    if (FCreated)
      TLumoraEventManagerInstance<TLumoraBrowserEventManager>::Free();
  }
  QString GetListenerName() const override { return QStringLiteral("PlaylistEventRecorder"); }
  void HandleLumoraEvent(quint8 Code, const QVariant &, TLumoraEventObject *Sender) override
  {
    if (const auto *item = dynamic_cast<const TPlaylistEventItem *>(Sender)) {
      // Choosing playlist 7 is noted as "143 tblEntries.playlist_id=7 1": the code, the condition
      // and the playlist flag as a number.
      Events << QStringLiteral("%1 %2 %3").arg(Code).arg(item->Where).arg(item->IsPlaylist);
      // The limiter is kept outside the text, and a later event without a playlist item leaves the
      // last one standing.
      Limiter = item->Limiter;
    } else {
      Events << QString::number(Code);
    }
  }
  QStringList Events;
  TQueryLimiter Limiter;

private:
  bool FCreated = false;
};

// Plays is built on Lumora, and the frame receives raw pointers to both the connection and Plays.
// Creation therefore runs Lumora, Plays, frame, and TearDown releases them the other way round.
class PlaylistBrowserTest : public ManagementEngineFixture
{
protected:
  void SetUp() override
  {
    ManagementEngineFixture::SetUp();
    // A return in the base SetUp does not stop this one, so a skipped engine or a fatal failure
    // has to be tested for here, before the session is used.
    if (IsSkipped() || HasFatalFailure())
      return;
    // Lumora opens its own connection from Settings, so these must point at the fixture's database
    // before ConnectDBE; only then do rows written through Main and rows read by the frame meet.
    PointSettingsAtDatabase(Session.GetConnectionInfo(), Folder, Settings);
    Lumora = std::make_unique<TLumoraDataModule>(Settings, Session);
    ASSERT_TRUE(Lumora->ConnectDBE(QString()));
    Hooks.UserDataFolder = Settings.UserDataFolder;
    Plays = std::make_unique<TLumoraPLSDataModule>(*Lumora, State, Hooks, false);
    Smart = Folder + QStringLiteral("/Smart Playlists/");
    QDir().mkpath(Smart);
    Installed = InstalledL2UiServices();
    // A copy of the installed services with just the translation engine replaced; the other
    // services stay as the test program set them. Installed keeps the previous set for TearDown.
    TL2UiServices services = Installed;
    services.TranslationEngine = &Language;
    InstallL2UiServices(services);
    Recorder = std::make_unique<TPlaylistEventRecorder>();
  }
  void TearDown() override
  {
    Frame.reset();
    Recorder.reset();
    // A skipped SetUp returned before it filled Installed, and putting that default-made value
    // back would wipe the services in use.
    if (!IsSkipped())
      InstallL2UiServices(Installed);
    Plays.reset();
    Lumora.reset();
    ManagementEngineFixture::TearDown();
  }

  // Stores the frame in the fixture and shows it. The callbacks capture the fixture and read its
  // fields when called, so changing ClearOnPlay or GateAnswer later takes effect without a new
  // frame. Another call destroys the previous frame, and node pointers taken from it are then
  // dead.
  TPlaylistFrame &MakeFrame()
  {
    TPlaylistFrame::TServices services;
    services.Connection = &Lumora->DBEConnection();
    services.Playlists = Plays.get();
    services.SmartPlaylistFolder = [this] { return Smart; };
    services.PartyModeAccess = [this] {
      // Counted as well as answered, so that a test can tell a gate that was never asked from one
      // that agreed.
      ++GateQuestions;
      return GateAnswer;
    };
    services.ClearPlaylistOnPlay = [this] { return ClearOnPlay; };
    services.ApplicationStarted = [] { return true; };
    services.AskPlaylist = [this](QString &Name, QString &Comment, bool) {
      Name = TypedName;
      Comment = QStringLiteral("typed");
      return true;
    };
    services.AskFolderName = [this](const QString &, QString &Name, const QString &, const QStringList &Existing) {
      // Keeps the names handed to the question, which lets a test check which siblings count as
      // taken.
      ExistingNames = Existing;
      Name = TypedName;
      return true;
    };
    services.Confirm = [](const QString &) { return true; };
    // Messages are collected instead of shown; a modal box would stop the test run.
    services.ShowError = [this](const QString &Text) { Errors << Text; };
    Frame.reset(TLumoraAbstractBrowserSubViewFrame::CreateAndRegister<TPlaylistFrame>(true, services));
    // A shown tree with a fixed size gives its rows real rectangles, which the right-click test
    // needs to aim its press.
    Frame->resize(300, 500);
    Frame->show();
    Frame->Activate();
    return *Frame;
  }

  // The underscore keeps this apart from the inherited Folder path, which a method of the same
  // name would hide. A negative Parent is stored as NULL, which marks a top-level folder.
  int Folder_(const char *Table, const QString &Name, int Parent = -1)
  {
    // A table name cannot be a bound parameter, so it goes into the text, while the folder's name
    // and parent are bound.
    return int(Main->InsertAndGetKey(
        QStringLiteral("INSERT INTO %1 (folder_name, folder_parent_id) VALUES (?, ?)").arg(QLatin1String(Table)),
        {Name, Parent < 0 ? QVariant() : QVariant(Parent)}, QLatin1String(Table)));
  }
  // A FolderId of -1 puts the playlist at the top level; the same holds for Channel below.
  int Playlist(const QString &Name, int FolderId = -1)
  {
    return Plays->CreatePlaylist(Name, QString(), FolderId, QString());
  }
  int Channel(const QString &Address, const QString &Title, int FolderId = -1)
  {
    return Plays->CreateWebradio(Address, Title, FolderId);
  }
  // Writes a template with one condition on the title, which its hint reads as: Title contains
  // "a". SubFolder must be empty or end in a slash, since the path is built by joining strings.
  // Limiter is pasted in as ready-made attributes and Name goes in unescaped, so both must be
  // valid XML as they stand. Returns the path written.
  QString SmartFile(const QString &SubFolder, const QString &Name, const char *Limiter)
  {
    QDir().mkpath(Smart + SubFolder);
    const QString file = Smart + SubFolder + Name + QStringLiteral(".xml");
    // The bytes are Latin-1 to match the encoding the header declares. Both values go through one
    // arg call, so a percent sign in Name is not taken for a place marker.
    WriteFile(
        file,
        QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"
                       "<template id=\"#Lumora2_dbq\" description=\"%1\" version=\"1\">\r\n<helptext content=\"\"/>\r\n"
                       "<combine value=\"0\"/>\r\n<subtracks value=\"0\"/>\r\n<fields>\r\n"
                       "<field type=\"1\" name=\"tblDetail.title\" argument=\"0\" value=\"a\" operator=\"AND\"/>\r\n"
                       "</fields>\r\n<limiter %2/>\r\n</template>\r\n")
            .arg(Name, QLatin1String(Limiter))
            .toLatin1());
    return file;
  }

  TPlaylistNode *Root(int Row) const { return Frame->Model()->Root(Row); }
  // Lists only the children already loaded and fetches nothing. A test therefore reaches for a
  // child through Child first, or it would see an empty list for a node that has rows.
  QStringList Texts(const TPlaylistNode *Node) const
  {
    QStringList texts;
    for (const auto &child : Node->Children)
      texts << TPlaylistTreeModel::Text(*child);
    return texts;
  }
  // Loads the node's children when that is still to be done, so finding one child also makes its
  // siblings visible to Texts. The match is exact, including case. A missing text adds a failure
  // and returns null, which does not end the calling test.
  TPlaylistNode *Child(TPlaylistNode *Node, const QString &Text)
  {
    QModelIndex index = Frame->Model()->IndexOf(Node);
    if (Frame->Model()->canFetchMore(index))
      Frame->Model()->fetchMore(index);
    for (const auto &child : Node->Children)
      if (TPlaylistTreeModel::Text(*child) == Text)
        return child.get();
    ADD_FAILURE() << "no node " << Text.toStdString();
    return nullptr;
  }
  void Expand(TPlaylistNode *Node) { Frame->Tree()->expand(Frame->Model()->IndexOf(Node)); }
  bool Expanded(TPlaylistNode *Node) const { return Frame->Tree()->isExpanded(Frame->Model()->IndexOf(Node)); }
  // Sets the context node as a right click would. Without one the context is cleared, and the
  // tests then select a node beforehand for the action to work on. The assertion leaves only this
  // helper; the calling test goes on.
  void Trigger(const char *Action, TPlaylistNode *Context = nullptr)
  {
    Frame->SetContextNode(Context);
    QAction *action = Frame->FindAction(QLatin1String(Action));
    ASSERT_NE(action, nullptr) << Action;
    action->trigger();
  }

  TMemoryDatabaseSettings Settings;
  TNativeLanguage Language;
  TL2UiServices Installed;
  TLumoraSession State{QStringList()};
  TPLSDataModuleHooks Hooks;
  std::unique_ptr<TLumoraDataModule> Lumora;
  std::unique_ptr<TLumoraPLSDataModule> Plays;
  std::unique_ptr<TPlaylistEventRecorder> Recorder;
  std::unique_ptr<TPlaylistFrame> Frame;
  TQueryDialect Dialect;
  // Must stay below Dialect, which it is built from: members are initialised in the order of their
  // declaration.
  TQueryDialectScope DialectScope{Dialect};
  QString Smart;
  QString TypedName;
  QStringList ExistingNames;
  QStringList Errors;
  int GateQuestions = 0;
  bool GateAnswer = true;
  bool ClearOnPlay = false;
};

TEST_P(PlaylistBrowserTest, TheThreeTreesShowWhatIsStored)
{
  Playlist(QStringLiteral("Zebra"));
  Playlist(QStringLiteral("alpha"));
  Plays->GetNowPlayingList(); // the queue's own playlist is a system playlist
  // A row with the system flag set, stored beside the two user playlists. The tree is expected to
  // list alpha and Zebra only, so the flag has to keep it out.
  Main->Execute(QStringLiteral("INSERT INTO tblPlaylists (Name, Comment, system) VALUES ('Now Playing', '', 1)"));
  Channel(QStringLiteral("http://b.example/s"), QStringLiteral("Beta FM"));
  Channel(QStringLiteral("http://a.example/s"), QStringLiteral("Zulu FM"));
  SmartFile(QString(), QStringLiteral("Recent"), "type=\"0\" value=\"0\" select-by=\"0\" use=\"0\"");
  // Well-formed XML with another template id than SmartFile writes; the smart root must list Moods
  // and Recent but not this file.
  WriteFile(Smart + QStringLiteral("Other.xml"), "<template id=\"#Lumora2_advsearch\"/>");
  QDir().mkpath(Smart + QStringLiteral("Moods"));

  MakeFrame();
  ASSERT_EQ(Frame->Model()->RootCount(), 3);
  EXPECT_EQ(TPlaylistTreeModel::Text(*Root(0)), QStringLiteral("Smart Playlists"));
  EXPECT_EQ(TPlaylistTreeModel::Text(*Root(1)), QStringLiteral("Playlists"));
  EXPECT_EQ(TPlaylistTreeModel::Text(*Root(2)), QStringLiteral("Web radio"));
  EXPECT_EQ(Root(1)->Id, -2);
  // Called for its side effect: it loads the root's rows, and the next line does the same for the
  // channels. The smart root is already expanded and filled at this point.
  Child(Root(1), QStringLiteral("alpha"));
  Child(Root(2), QStringLiteral("Beta FM"));
  EXPECT_EQ(Texts(Root(0)), QStringList({"Moods", "Recent"}));
  // The order ignores case; by character code "Zebra" would come before "alpha".
  EXPECT_EQ(Texts(Root(1)), QStringList({"alpha", "Zebra"}));
  EXPECT_EQ(Texts(Root(2)), QStringList({"Beta FM", "Zulu FM"}));
  EXPECT_TRUE(Expanded(Root(0)));

  // A folder shows open while selected; other nodes keep one image.
  static TResourceDataModule images;
  TResourceDataModule *const installed = ResourceDataModule();
  if (!installed)
    SetResourceDataModule(&images);
  const TResourceDataModule *resources = ResourceDataModule();
  // The highest index read below is 194, so the list must hold at least 195 images; a shorter one
  // would fail inside at().
  ASSERT_TRUE(resources->SmallPngImageList.size() > 194);
  // Draws the node's icon at the size of the stored picture, so that the two can be compared pixel
  // by pixel without scaling.
  const auto image = [&](const TPlaylistNode *Node, QIcon::Mode Mode) {
    const QIcon icon = Frame->Model()->data(Frame->Model()->IndexOf(Node), Qt::DecorationRole).value<QIcon>();
    return icon.pixmap(resources->SmallPngImageList.at(88).size(), Mode).toImage();
  };
  const auto stored = [&](int Index) { return resources->SmallPngImageList.at(Index).toImage(); };
  TPlaylistNode *moods = Child(Root(0), QStringLiteral("Moods"));
  EXPECT_EQ(image(moods, QIcon::Normal), stored(88));
  EXPECT_EQ(image(moods, QIcon::Selected), stored(152));
  TPlaylistNode *recent = Child(Root(0), QStringLiteral("Recent"));
  EXPECT_EQ(image(recent, QIcon::Normal), stored(194));
  EXPECT_EQ(image(recent, QIcon::Selected), stored(194));
}

TEST_P(PlaylistBrowserTest, ARebuildReopensFoldersAndReselectsThePlaylist)
{
  const int outer = Folder_("tblPlaylistFolders", QStringLiteral("Outer"));
  const int inner = Folder_("tblPlaylistFolders", QStringLiteral("Inner"), outer);
  const int deep = Playlist(QStringLiteral("Deep"), inner);
  Playlist(QStringLiteral("Top"));
  MakeFrame();
  TPlaylistNode *outerNode = Child(Root(1), QStringLiteral("Outer"));
  Expand(Root(1));
  Expand(outerNode);
  TPlaylistNode *innerNode = Child(outerNode, QStringLiteral("Inner"));
  Expand(innerNode);
  Frame->SelectNode(Child(innerNode, QStringLiteral("Deep")));
  // Guards the call to last(), which must not be made on an empty list.
  ASSERT_FALSE(Recorder->Events.isEmpty());
  EXPECT_EQ(Recorder->Events.last(), QStringLiteral("143 tblEntries.playlist_id=%1 1").arg(deep));

  // Drops the events of the first selection, so that the list checked later holds those of the
  // rebuild alone.
  Recorder->Events.clear();
  Frame->RebuildTree();
  // Pointers from before the rebuild must not be used again, so both folders are looked up by
  // name.
  outerNode = Child(Root(1), QStringLiteral("Outer"));
  innerNode = Child(outerNode, QStringLiteral("Inner"));
  EXPECT_TRUE(Expanded(Root(0)));
  EXPECT_TRUE(Expanded(Root(1)));
  // The test never opened the web radio root. It is open now because one of the roots that can be
  // closed was open before the rebuild.
  EXPECT_TRUE(Expanded(Root(2))) << "the roots reopen together";
  EXPECT_TRUE(Expanded(outerNode));
  EXPECT_TRUE(Expanded(innerNode));
  ASSERT_NE(Frame->FocusedNode(), nullptr);
  EXPECT_EQ(Frame->FocusedNode()->Id, deep);
  // Comparing the whole list shows that the reselection tells the track list exactly once, with no
  // event for an empty selection in between.
  EXPECT_EQ(Recorder->Events, QStringList({QStringLiteral("143 tblEntries.playlist_id=%1 1").arg(deep)}));

  // With every root closed only the smart playlists open again.
  Frame->Tree()->setCurrentIndex(QModelIndex());
  for (int i = 0; i < 3; ++i)
    Frame->Tree()->collapse(Frame->Model()->IndexOf(Root(i)));
  Frame->RebuildTree();
  EXPECT_TRUE(Expanded(Root(0)));
  EXPECT_FALSE(Expanded(Root(1)));
  EXPECT_FALSE(Expanded(Root(2)));
}

TEST_P(PlaylistBrowserTest, ChoosingANodeTellsTheTrackListWhatToShow)
{
  Folder_("tblPlaylistFolders", QStringLiteral("Folder"));
  Channel(QStringLiteral("http://a.example/s"), QStringLiteral("Alpha FM"));
  SmartFile(QString(), QStringLiteral("Ten"), "type=\"1\" value=\"10\" select-by=\"13\" use=\"1\"");
  MakeFrame();
  struct TCase
  {
    int Root;
    const char *Node; // nullptr: the root itself
    QString Expected; // empty: no event
  };
  // A playlist folder and the playlist root both give a bare 79, a channel and its root give
  // nothing, and a smart playlist sends its condition. That condition ends in a space, hence the
  // two spaces before the final 0, the playlist flag.
  const TCase cases[] = {
      {1, "Folder", "79"},
      {1, nullptr, "79"},
      {2, "Alpha FM", ""},
      {2, nullptr, ""},
      {0, "Ten", "143 (tblDetail.title LIKE '%a%' ESCAPE '!')  0"},
  };
  for (const TCase &c : cases) {
    Recorder->Events.clear();
    TPlaylistNode *node = c.Node ? Child(Root(c.Root), QLatin1String(c.Node)) : Root(c.Root);
    Frame->SelectNode(node);
    // Joining the events means that a second, unexpected one shows up as a mismatch instead of
    // going unnoticed.
    EXPECT_EQ(Recorder->Events.join(QLatin1Char('|')), c.Expected) << (c.Node ? c.Node : "root");
  }
  // The smart playlist is the last case, so its limiter is the one still held: type 1, value 10,
  // select-by 13 and use 1 arrive as {1, 10, 13, true}.
  EXPECT_EQ(Recorder->Limiter, (TQueryLimiter{1, 10, 13, true}));
}

TEST_P(PlaylistBrowserTest, ARightClickLeavesTheSelectionWhereItWas)
{
  const int id = Playlist(QStringLiteral("Chosen"));
  Channel(QStringLiteral("http://a.example/s"), QStringLiteral("Alpha FM"));
  MakeFrame();
  Frame->SelectNode(Child(Root(1), QStringLiteral("Chosen")));
  TPlaylistNode *channel = Child(Root(2), QStringLiteral("Alpha FM"));
  // A row under a collapsed parent has an empty rectangle, and the press would miss the channel.
  Expand(Root(2));
  const QPoint point = Frame->Tree()->visualRect(Frame->Model()->IndexOf(channel)).center();
  QMouseEvent press(QEvent::MouseButtonPress, point, Frame->Tree()->viewport()->mapToGlobal(point), Qt::RightButton,
                    Qt::RightButton, Qt::NoModifier);
  // Mouse events of a scroll area go to its viewport, so the point is in viewport coordinates and
  // the event is sent there. sendEvent returns after handling, so the checks can follow directly.
  QApplication::sendEvent(Frame->Tree()->viewport(), &press);
  EXPECT_EQ(Frame->FocusedNode()->Id, id);
  // The two notions part here: the context node moves to the channel under the pointer, while the
  // focus stays on the playlist the track list shows.
  EXPECT_EQ(Frame->GetContextNode(), channel);
  EXPECT_EQ(Frame->GetContextNodeId(), channel->Id);
  // A context menu is a top-level widget of its own; one left open by the press would outlive this
  // test.
  for (QWidget *menu : QApplication::topLevelWidgets())
    if (qobject_cast<QMenu *>(menu))
      menu->close();
}

TEST_P(PlaylistBrowserTest, HintsSayWhatANodeHolds)
{
  const int id = Playlist(QStringLiteral("Full"));
  Playlist(QStringLiteral("Empty"));
  const int track = AddTrack(Folder, QStringLiteral("a.mp3"), -1, {{QStringLiteral("songlength"), 125}});
  Main->Execute(QStringLiteral("INSERT INTO tblEntries (playlist_id, detail_id, order_id) VALUES (?, ?, 0)"),
                {id, track});
  // The three files differ only in type and use. The limit is mentioned just for type 1 with use
  // 1; a use of 0 or a type of 0 is enough to leave it out.
  SmartFile(QString(), QStringLiteral("Limited"), "type=\"1\" value=\"10\" select-by=\"13\" use=\"1\"");
  SmartFile(QString(), QStringLiteral("Off"), "type=\"1\" value=\"10\" select-by=\"13\" use=\"0\"");
  SmartFile(QString(), QStringLiteral("None"), "type=\"0\" value=\"10\" select-by=\"13\" use=\"1\"");
  MakeFrame();
  // Child loads the root on the first request, so no hint depends on the order in which they are
  // asked for.
  const auto hint = [this](int RootRow, const char *Name) {
    return Frame->Model()
        ->data(Frame->Model()->IndexOf(Child(Root(RootRow), QLatin1String(Name))), Qt::ToolTipRole)
        .toString();
  };
  // Only the count is compared exactly; what follows it in the hint is left open.
  EXPECT_TRUE(hint(1, "Full").startsWith(QStringLiteral("1 tracks, "))) << hint(1, "Full").toStdString();
  EXPECT_EQ(hint(1, "Empty"), QStringLiteral("This playlist is empty."));
  // Two carriage returns part the condition from the limit, and a file without an active limit has
  // neither.
  EXPECT_EQ(hint(0, "Limited"), QStringLiteral("Title contains \"a\"\r\rLimit to 10 tracks, Select-by: Random."));
  EXPECT_EQ(hint(0, "Off"), QStringLiteral("Title contains \"a\""));
  EXPECT_EQ(hint(0, "None"), QStringLiteral("Title contains \"a\""));
}

TEST_P(PlaylistBrowserTest, ChangesReachNodesInsideFolders)
{
  const int folder = Folder_("tblWebradioFolders", QStringLiteral("Talk"));
  const int b = Channel(QStringLiteral("http://b.example/s"), QStringLiteral("Bravo"), folder);
  const int c = Channel(QStringLiteral("http://c.example/s"), QStringLiteral("Charlie"), folder);
  const int playlistFolder = Folder_("tblPlaylistFolders", QStringLiteral("Lists"));
  const int inside = Playlist(QStringLiteral("Inside"), playlistFolder);
  MakeFrame();
  TPlaylistNode *talk = Child(Root(2), QStringLiteral("Talk"));
  // Loads the folder's channels, so that the events below find existing nodes inside a folder and
  // not just at the top level.
  Child(talk, QStringLiteral("Bravo"));
  TPlaylistNode *lists = Child(Root(1), QStringLiteral("Lists"));
  Child(lists, QStringLiteral("Inside"));

  // The row is changed before the event is sent, because the event carries only the id and the new
  // title has to come from the database.
  Plays->UpdateWebradio(c, QStringLiteral("http://c.example/s"), QStringLiteral("Alpha"));
  Frame->HandleEvent(151, c, nullptr);
  // Charlie, now called Alpha, has moved ahead of Bravo: a changed node is sorted anew and not
  // just given another text.
  EXPECT_EQ(Texts(talk), QStringList({"Alpha", "Bravo"}));
  // The channel's row is still stored, so its node disappears because of the event alone. The same
  // goes for the playlist below.
  Frame->HandleEvent(152, b, nullptr);
  EXPECT_EQ(Texts(talk), QStringList({"Alpha"}));
  Frame->HandleEvent(148, inside, nullptr);
  EXPECT_TRUE(Texts(lists).isEmpty());
}

TEST_P(PlaylistBrowserTest, FoldersAreMadeRenamedAndDeletedWhole)
{
  Playlist(QStringLiteral("Top"));
  MakeFrame();
  // A folder made with a top-level playlist chosen lies at the top level; its name is bound.
  TypedName = QStringLiteral("It's a \\ folder");
  Trigger("NewPLSFolderAction", Child(Root(1), QStringLiteral("Top")));
  EXPECT_EQ(
      Value(QStringLiteral("SELECT folder_name FROM tblPlaylistFolders WHERE folder_parent_id IS NULL")).toString(),
      TypedName);
  // The one item at the top level is a playlist, and playlist names do not count as taken folder
  // names.
  EXPECT_TRUE(ExistingNames.isEmpty());
  TPlaylistNode *folder = Child(Root(1), TypedName);

  // The same name in other letters changes nothing and tells nobody.
  Recorder->Events.clear();
  TypedName = QStringLiteral("IT'S A \\ FOLDER");
  Trigger("RenamePLSFolderAction", folder);
  EXPECT_EQ(Value(QStringLiteral("SELECT folder_name FROM tblPlaylistFolders")).toString(),
            QStringLiteral("It's a \\ folder"));
  EXPECT_TRUE(Recorder->Events.isEmpty());

  // A web-radio folder goes with its subtree and nothing else.
  const int talk = Folder_("tblWebradioFolders", QStringLiteral("Talk"));
  const int news = Folder_("tblWebradioFolders", QStringLiteral("News"), talk);
  const int keep = Folder_("tblWebradioFolders", QStringLiteral("Keep"));
  Channel(QStringLiteral("http://a/"), QStringLiteral("A"), talk);
  Channel(QStringLiteral("http://b/"), QStringLiteral("B"), news);
  Channel(QStringLiteral("http://c/"), QStringLiteral("C"), keep);
  Channel(QStringLiteral("http://d/"), QStringLiteral("D"));
  // The rows above were written past the frame, so the tree has to be read again before Talk can
  // be found.
  Frame->RebuildTree();
  Trigger("RemoveWRFolderAction", Child(Root(2), QStringLiteral("Talk")));
  // Of three folders Talk and News are gone and Keep remains. Of four channels A and B are gone
  // with them, which leaves C and D.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblWebradioFolders")), 1);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblWebradio")), 2);
  // Folders come before channels: by name alone D would stand ahead of Keep.
  EXPECT_EQ(Texts(Root(2)), QStringList({"Keep", "D"}));

  // A playlist folder's playlists go first, their entries with them.
  const int lists = Folder_("tblPlaylistFolders", QStringLiteral("Lists"));
  const int sub = Folder_("tblPlaylistFolders", QStringLiteral("Sub"), lists);
  const int inSub = Playlist(QStringLiteral("In sub"), sub);
  const int track = AddTrack(Folder, QStringLiteral("a.mp3"));
  Main->Execute(QStringLiteral("INSERT INTO tblEntries (playlist_id, detail_id, order_id) VALUES (?, ?, 0)"),
                {inSub, track});
  Frame->RebuildTree();
  Trigger("RemovePLSFolderAction", Child(Root(1), QStringLiteral("Lists")));
  // Counts the two ids and not the whole table, because the folder made at the start of this test
  // is still stored.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblPlaylistFolders WHERE folder_id IN (?, ?)"), {lists, sub}),
            0);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblEntries")), 0);
  // The survivor is Top, which lies outside the deleted folder.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblPlaylists WHERE system = 0")), 1);
}

TEST_P(PlaylistBrowserTest, AFailedFolderDeleteLeavesTheWholeFolder)
{
  // The trigger below uses SQLite's own RAISE function, which other engines do not know.
  if (Engine() != TAdoEngine::SQLite)
    GTEST_SKIP() << "the aborting trigger is written for SQLite";
  const int talk = Folder_("tblWebradioFolders", QStringLiteral("Talk"));
  const int news = Folder_("tblWebradioFolders", QStringLiteral("News"), talk);
  Channel(QStringLiteral("http://a/"), QStringLiteral("A"), talk);
  Channel(QStringLiteral("http://b/"), QStringLiteral("B"), news);
  // Only the deletion of Talk is refused, so News and both channels can be deleted before the
  // error strikes. The id is written into the text because SQLite takes no bound parameters inside
  // a trigger.
  Main->Execute(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON tblWebradioFolders WHEN old.folder_id = %1 "
                               "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                    .arg(talk));
  MakeFrame();
  Trigger("RemoveWRFolderAction", Child(Root(2), QStringLiteral("Talk")));
  // Asserted because first() below needs an entry. A single message also shows that the failure is
  // reported once for the whole subtree.
  ASSERT_EQ(Errors.size(), 1);
  EXPECT_TRUE(Errors.first().startsWith(QStringLiteral("Talk: "))) << Errors.first().toStdString();
  EXPECT_EQ(Texts(Root(2)), QStringList({"Talk"}));
  // Both folders and both channels are still there, so whatever was deleted before the refusal has
  // been rolled back.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblWebradioFolders")), 2);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblWebradio")), 2);
}

TEST_P(PlaylistBrowserTest, SmartFoldersStayInsideTheirFolderAndGoToTheTrash)
{
  if (Engine() != TAdoEngine::SQLite)
    GTEST_SKIP() << "files only";
  MakeFrame();
  // Slashes become underscores, so "../x" makes the folder ".._x" and "a/b" makes "a_b". The name
  // ".." has no slash to replace and is refused, which accounts for the single error expected
  // below.
  for (const char *typed : {"../x", "a/b", ".."}) {
    TypedName = QLatin1String(typed);
    Trigger("NewSMPFolderAction", Root(0));
  }
  // Smart lies directly under Folder, so an unchanged "../x" would have ended up here.
  EXPECT_FALSE(QFileInfo::exists(Folder + QStringLiteral("/x")));
  EXPECT_TRUE(QFileInfo(Smart + QStringLiteral(".._x")).isDir());
  EXPECT_TRUE(QFileInfo(Smart + QStringLiteral("a_b")).isDir());
  EXPECT_EQ(Errors, QStringList({QStringLiteral("Please enter a folder name.")}));

  SmartFile(QStringLiteral("Old/"), QStringLiteral("Inside"), "type=\"0\" value=\"0\" select-by=\"0\" use=\"0\"");
  // The Old folder was written to disk past the frame and appears in the tree only after this.
  Frame->RebuildTree();
  TypedName = QStringLiteral("../../Escaped");
  Trigger("RenameSMPFolderAction", Child(Root(0), QStringLiteral("Old")));
  // Renaming replaces the slashes as creating does, and the playlist inside moves along with its
  // folder.
  EXPECT_TRUE(QFileInfo(Smart + QStringLiteral(".._.._Escaped/Inside.xml")).isFile());

  Trigger("DeleteSMPFolderAction", Child(Root(0), QStringLiteral(".._.._Escaped")));
  EXPECT_FALSE(QFileInfo::exists(Smart + QStringLiteral(".._.._Escaped")));
  // The freedesktop.org trash keeps deleted items in Trash/files under the user's data directory.
  // Finding the playlist there shows that the folder was moved and not erased.
  const QString trash =
      QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash/files/");
  EXPECT_TRUE(QFileInfo(trash + QStringLiteral(".._.._Escaped/Inside.xml")).isFile()) << trash.toStdString();
}

TEST_P(PlaylistBrowserTest, PlaylistsAreCreatedAndRemoved)
{
  const int other = Playlist(QStringLiteral("Other"));
  const int gone = Playlist(QStringLiteral("Gone"));
  MakeFrame();
  ASSERT_EQ(Texts(Root(1)), QStringList({"Gone", "Other"}));
  // A persistent index follows its row when others are inserted but turns invalid when the row is
  // removed or the model is reset. It thereby tells an inserted node from a root that was read
  // again.
  const QPersistentModelIndex otherRow(Frame->Model()->IndexOf(Child(Root(1), QStringLiteral("Other"))));
  TypedName = QStringLiteral("Road Trip");
  Trigger("NewPlaylistAction", Root(1));
  // The application relays event 47 as 147: the new node joins the others, which stay as they were.
  const int id = Value(QStringLiteral("SELECT Playlist_ID FROM tblPlaylists WHERE Name = 'Road Trip'")).toInt();
  Frame->HandleEvent(147, id, nullptr);
  EXPECT_EQ(Texts(Root(1)), QStringList({"Gone", "Other", "Road Trip"}));
  EXPECT_TRUE(otherRow.isValid()) << "the root was not read again";
  ASSERT_TRUE(Frame->FocusedNode());
  EXPECT_EQ(Frame->FocusedNode()->Id, id) << "the new playlist is selected";
  // Road Trip would have come last even if it were merely appended. Alpine belongs at the front,
  // so it is the case that proves the sorting.
  TypedName = QStringLiteral("Alpine");
  Trigger("NewPlaylistAction", Root(1));
  Frame->HandleEvent(147, Value(QStringLiteral("SELECT Playlist_ID FROM tblPlaylists WHERE Name = 'Alpine'")).toInt(),
                     nullptr);
  EXPECT_EQ(Texts(Root(1)), QStringList({"Alpine", "Gone", "Other", "Road Trip"})) << "in name order";

  // Removing a playlist that is not shown leaves the track list alone.
  Frame->SelectNode(Child(Root(1), QStringLiteral("Other")));
  // Selecting Other fired an event itself, which is dropped before the removal is watched.
  Recorder->Events.clear();
  Trigger("RemovePlaylistAction", Child(Root(1), QStringLiteral("Gone")));
  EXPECT_EQ(Recorder->Events, QStringList({"53"}));
  EXPECT_EQ(Frame->FocusedNode()->Id, other);
  Recorder->Events.clear();
  Trigger("RemovePlaylistAction", Child(Root(1), QStringLiteral("Other")));
  // Removing the playlist on show first sends 79, as choosing a folder does, and then the 53 that
  // each removal here sends.
  EXPECT_EQ(Recorder->Events, QStringList({"79", "53"}));
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblPlaylists WHERE Playlist_ID IN (?, ?)"), {other, gone}), 0);
}

TEST_P(PlaylistBrowserTest, EnqueueingAsksThePartyGateBeforeClearingInsertingOrPlaying)
{
  if (Engine() != TAdoEngine::SQLite)
    GTEST_SKIP() << "the queue is the same on every engine";
  // Installed as the current player for the length of this test, so that play requests from the
  // queue end here.
  TFakePlayer player;
  const int id = Playlist(QStringLiteral("List"));
  const int track = AddTrack(Folder, QStringLiteral("t.mp3"), -1, {{QStringLiteral("title"), QStringLiteral("T")}});
  Main->Execute(QStringLiteral("INSERT INTO tblEntries (playlist_id, detail_id, order_id) VALUES (?, ?, 0)"),
                {id, track});
  Channel(QStringLiteral("http://radio.example/live"), QStringLiteral("Live"));
  MakeFrame();
  TNowPlayingList &queue = Plays->GetNowPlayingList();
  // Puts the queue back to five entries with index 1 as the current one, so that each case starts
  // alike whatever the previous one added or cleared.
  const auto fill = [&] {
    queue.Clear();
    for (int i = 0; i < 5; ++i)
      queue.AddEntry(-1, Folder + QStringLiteral("/q%1.mp3").arg(i), 1, QString(), QStringLiteral("q%1").arg(i), 0, 0,
                     QString(), QString());
    queue.SetCurrentIndex(1);
  };
  struct TCase
  {
    int Root;
    const char *Node;
    const char *Action;
    bool Clear;
    int Gate; // questions asked
    int Count;
  };
  // One entry is added each time, giving 5 + 1 = 6, or 1 when the queue is cleared first. Plain
  // enqueueing asks nothing; clearing, inserting next and playing now ask the gate exactly once.
  const TCase cases[] = {
      {1, "List", "EnqueuePlaylistAction", false, 0, 6},
      {1, "List", "EnqueuePlaylistAction", true, 1, 1},
      {1, "List", "EnqueuePLSNextAction", false, 1, 6},
      {2, "Live", "EnqueueWRAction", false, 0, 6},
      {2, "Live", "EnqueueWRAction", true, 1, 1},
      {2, "Live", "EnqueueWRNextAction", false, 1, 6},
      {2, "Live", "EnqueueAndPlayNowWRAction", false, 1, 6},
  };
  for (const TCase &c : cases) {
    fill();
    ClearOnPlay = c.Clear;
    GateQuestions = 0;
    // Trigger clears the context node, so the action has to find its target through this
    // selection.
    Frame->SelectNode(Child(Root(c.Root), QLatin1String(c.Node)));
    Trigger(c.Action);
    EXPECT_EQ(GateQuestions, c.Gate) << c.Action << " clear " << c.Clear;
    EXPECT_EQ(queue.GetCount(), c.Count) << c.Action << " clear " << c.Clear;
  }
  // The stream went right after the current entry and plays.
  EXPECT_EQ(queue.GetEntry(2).FileName, QStringLiteral("http://radio.example/live"));
  EXPECT_EQ(queue.GetCurrentIndex(), 2);

  // A refusal leaves the queue as it was.
  fill();
  // The channel is still selected and ClearOnPlay is still false from the last case, so the gate's
  // answer is the only thing that can keep the count at 5.
  GateAnswer = false;
  Trigger("EnqueueAndPlayNowWRAction");
  EXPECT_EQ(queue.GetCount(), 5);
}

TEST_P(PlaylistBrowserTest, DropsMoveNodesInsideTheirTreeAndAddFilesToPlaylists)
{
  const int a = Folder_("tblPlaylistFolders", QStringLiteral("A"));
  const int b = Folder_("tblPlaylistFolders", QStringLiteral("B"));
  // A second folder called A inside B, which makes moving the top-level A into B a clash of names.
  Folder_("tblPlaylistFolders", QStringLiteral("A"), b);
  const int target = Playlist(QStringLiteral("Target"));
  const int other = Playlist(QStringLiteral("Other"));
  const QString music = Folder + QStringLiteral("/music");
  QStringList files;
  for (const char *name : {"one.mp3", "two.mp3"}) {
    files << music + QLatin1Char('/') + QLatin1String(name);
    // The dropped files must exist on disk and also be known to the collection, so each gets a few
    // bytes and a track row.
    WriteFile(files.last(), "ID3");
    AddTrack(music, QLatin1String(name));
  }
  MakeFrame();
  QMimeData node;
  // The same data serves each move in this test; what is moved is the node selected just before
  // the drop.
  node.setData(TPlaylistFrame::kNodeMimeType, "2");
  // A folder of a name the target holds already is refused before anything changes.
  Frame->SelectNode(Child(Root(1), QStringLiteral("A")));
  EXPECT_FALSE(Frame->CanDrop(Child(Root(1), QStringLiteral("Target")), &node)) << "never onto an item";
  EXPECT_FALSE(Frame->DropOn(Child(Root(1), QStringLiteral("B")), &node, Qt::NoModifier));
  EXPECT_EQ(Errors, QStringList({QStringLiteral("The target folder already holds a folder of this name.")}));
  // The refused folder still has NULL as its parent, so the clash was noticed before the row was
  // touched.
  EXPECT_TRUE(
      Value(QStringLiteral("SELECT folder_parent_id FROM tblPlaylistFolders WHERE folder_id = ?"), {a}).isNull());
  // A playlist goes into a folder, and back to the top.
  Frame->SelectNode(Child(Root(1), QStringLiteral("Other")));
  EXPECT_TRUE(Frame->DropOn(Child(Root(1), QStringLiteral("B")), &node, Qt::NoModifier));
  EXPECT_EQ(Value(QStringLiteral("SELECT folder_id FROM tblPlaylists WHERE Playlist_ID = ?"), {other}).toInt(), b);
  // The playlist now hangs under B and has to be looked up there. Dropping it on the root sets its
  // folder back to NULL.
  Frame->SelectNode(Child(Child(Root(1), QStringLiteral("B")), QStringLiteral("Other")));
  EXPECT_TRUE(Frame->DropOn(Root(1), &node, Qt::NoModifier));
  EXPECT_TRUE(Value(QStringLiteral("SELECT folder_id FROM tblPlaylists WHERE Playlist_ID = ?"), {other}).isNull());

  // Files from a file manager land in the playlist they are dropped on, not in the one shown.
  Frame->SelectNode(Child(Root(1), QStringLiteral("Other")));
  QMimeData uris;
  uris.setUrls({QUrl::fromLocalFile(files[0]), QUrl::fromLocalFile(files[1])});
  // The root is no playlist and has nowhere to put entries, so files are refused there.
  EXPECT_FALSE(Frame->CanDrop(Root(1), &uris));
  EXPECT_TRUE(Frame->DropOn(Child(Root(1), QStringLiteral("Target")), &uris, Qt::NoModifier));
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblEntries WHERE playlist_id = ?"), {target}), 2);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblEntries WHERE playlist_id = ?"), {other}), 0);
}

TEST_P(PlaylistBrowserTest, SmartFoldersMoveOnlyOutsideThemselves)
{
  if (Engine() != TAdoEngine::SQLite)
    GTEST_SKIP() << "files only";
  // Creates both folder levels along with the file, since SmartFile makes the whole path.
  SmartFile(QStringLiteral("Outer/Inner/"), QStringLiteral("Deep"), "type=\"0\" value=\"0\" select-by=\"0\" use=\"0\"");
  MakeFrame();
  QMimeData node;
  node.setData(TPlaylistFrame::kNodeMimeType, "1");
  TPlaylistNode *outer = Child(Root(0), QStringLiteral("Outer"));
  TPlaylistNode *inner = Child(outer, QStringLiteral("Inner"));
  // Outer is the node being dragged. Neither its own subfolder nor Outer itself may take it, as a
  // directory cannot be moved into itself.
  Frame->SelectNode(outer);
  EXPECT_FALSE(Frame->CanDrop(inner, &node));
  EXPECT_FALSE(Frame->CanDrop(outer, &node));
  Frame->SelectNode(inner);
  EXPECT_TRUE(Frame->DropOn(Root(0), &node, Qt::NoModifier));
  // The playlist file travelled with its folder from Outer/Inner to Inner.
  EXPECT_TRUE(QFileInfo(Smart + QStringLiteral("Inner/Deep.xml")).isFile());
  // Outer remains although it is now empty, and the tree shows the new place without a call to
  // RebuildTree from the test.
  EXPECT_EQ(Texts(Root(0)), QStringList({"Inner", "Outer"}));
}

TEST_P(PlaylistBrowserTest, SmartPlaylistsAndChannelsAreRenamedAndRemoved)
{
  if (Engine() != TAdoEngine::SQLite)
    GTEST_SKIP() << "files and rows are the same on every engine";
  SmartFile(QString(), QStringLiteral("Old"), "type=\"0\" value=\"0\" select-by=\"0\" use=\"0\"");
  SmartFile(QString(), QStringLiteral("Taken"), "type=\"0\" value=\"0\" select-by=\"0\" use=\"0\"");
  const int channel = Channel(QStringLiteral("http://a.example/s"), QStringLiteral("Alpha FM"));
  Channel(QStringLiteral("http://b.example/s"), QStringLiteral("Beta FM"));
  MakeFrame();
  TypedName = QStringLiteral("New: name");
  Trigger("RenameSMPAction", Child(Root(0), QStringLiteral("Old")));
  // The names offered as taken leave out the one being renamed, so Old is missing and only Taken
  // is listed.
  EXPECT_EQ(ExistingNames, QStringList({"Taken"}));
  // A colon is replaced like a slash, so "New: name" is stored as "New_ name.xml", and the tree
  // shows the name as stored.
  EXPECT_TRUE(QFileInfo(Smart + QStringLiteral("New_ name.xml")).isFile());
  EXPECT_FALSE(QFileInfo::exists(Smart + QStringLiteral("Old.xml")));
  EXPECT_EQ(Texts(Root(0)), QStringList({"New_ name", "Taken"}));

  // Delete on the focused node: the key of its kind.
  Frame->SelectNode(Child(Root(0), QStringLiteral("Taken")));
  // The release of the key, not the press, sets off the deletion. It is sent to the tree itself,
  // unlike mouse events, which go to the viewport.
  QKeyEvent key(QEvent::KeyRelease, Qt::Key_Delete, Qt::NoModifier);
  QApplication::sendEvent(Frame->Tree(), &key);
  EXPECT_FALSE(QFileInfo::exists(Smart + QStringLiteral("Taken.xml")));
  EXPECT_EQ(Texts(Root(0)), QStringList({"New_ name"}));

  // The general remove command on a channel.
  Frame->SelectNode(Child(Root(2), QStringLiteral("Alpha FM")));
  Recorder->Events.clear();
  Trigger("GenDeleteAction");
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblWebradio WHERE webradio_ID = ?"), {channel}), 0);
  EXPECT_EQ(Texts(Root(2)), QStringList({"Beta FM"}));
  // A selected channel goes with 53 alone, without the 79 that precedes it when the playlist on
  // show is removed.
  EXPECT_EQ(Recorder->Events, QStringList({"53"}));
}

// Creates the parameterised tests above for the engines the macro supplies. Those that concern
// only files or the queue, or that need SQLite's syntax, skip themselves on the other engines.
LUMORA_INSTANTIATE_ENGINES(PlaylistBrowserTest);

} // namespace
