// The information browser's page view on the seed collection with the default skin: requests that
// replace each other, the history it records, the commands of each kind of page, the links and
// scripts of its pages, its keys, and a skin that cannot make a page.

#include "InfoBrowserFixture.h"
#include "NativeTexts.h"

#include "core/events/LumoraEventManagersUnit.h"
#include "infobrowser/view/MIBBrowserFileListUnit.h"
#include "ui/html/LumoraHtmlViewUnit.h"
#include "EventWait.h"

#include <QAction>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QSemaphore>
#include <QTcpServer>

// Stands in for the automation object: the show calls fire the browser events the program's
// automation object fires; everything that reaches it is recorded.
class TMIBPageAutomation : public QObject
{
  Q_OBJECT

public:
  QStringList Calls;

public slots:
  void ShowArtist(const QString &Name)
  {
    Calls << "ShowArtist " + Name;
    // The stub does not touch the view itself; this event is its only effect outside the recorded
    // list, and the link test waits for it.
    NotifyLumoraEvent<TLumoraBrowserEventManager>(166, Name, nullptr);
  }
  void ShowAlbumLink(const QString &Id)
  {
    Calls << "ShowAlbumLink " + Id;
    NotifyLumoraEvent<TLumoraBrowserEventManager>(165, Id, nullptr);
  }
  // No event is fired here, so a click on a genre link is recorded without the stub asking for
  // another page.
  void ShowGenre(const QString &Name) { Calls << "ShowGenre " + Name; }
  void SetCollapsedState(const QString &Name, int State)
  {
    Calls << "SetCollapsedState " + Name + " " + QString::number(State);
  }
  // This slot exists so that the test can show that the page's bridge does not offer it, although
  // the object behind the bridge has it.
  void PlayFile(const QString &File) { Calls << "PlayFile " + File; }
};

namespace {

class TEventRecorder : public ILumoraEventListener
{
public:
  explicit TEventRecorder(QString Name) : FName(std::move(Name)) {}
  // TearDown removes the recorders by this name, so each recorder needs its own.
  QString GetListenerName() const override { return FName; }
  void HandleLumoraEvent(quint8 Code, const QVariant &Value, TLumoraEventObject *) override
  {
    Events << std::pair(int(Code), Value.toString());
  }
  // A null Value, the default, matches an event of that code whatever it carries. An empty string
  // that is not null matches only an event with an empty value.
  bool Has(int Code, const QString &Value = QString()) const
  {
    return std::any_of(Events.begin(), Events.end(),
                       [&](const auto &E) { return E.first == Code && (Value.isNull() || E.second == Value); });
  }
  QList<std::pair<int, QString>> Events;

private:
  QString FName;
};

// Done is tested before the first wait, so a condition that already holds returns without handling
// events. A timeout returns silently, and callers have to check the condition again themselves.
void spinUntil(const std::function<bool()> &Done, int TimeoutMs = 30000)
{
  QElapsedTimer timer;
  timer.start();
  while (!Done() && timer.elapsed() < TimeoutMs)
    lumora::test::AwaitEvents();
}

class MIBPageView : public InfoBrowserFixture
{
protected:
  void SetUp() override
  {
    InfoBrowserFixture::SetUp();
    if (IsSkipped())
      return;
    Seed();
    TNativeTexts::Install();
    // The event managers are reached through a static Get and may already exist from an earlier
    // test, so they are created only when absent.
    if (!TLumoraBrowserEventManager::Get())
      TLumoraBrowserEventManager::Create();
    if (!TLumoraApplicationEventManager::Get())
      TLumoraApplicationEventManager::Create();
    TLumoraBrowserEventManager::Get()->AddListener(&Browser);
    TLumoraApplicationEventManager::Get()->AddListener(&Application);
    Skin = lumora::test::SourceDir() + "/resources/templates/MiB Skins/Default/";
  }
  void TearDown() override
  {
    // The view holds pointers to Mib, History and Automation and callbacks into this fixture, so
    // it is deleted before the recorders are removed and the base class tears down.
    delete View;
    View = nullptr;
    // The recorders are members of the fixture; left registered, they would be dangling pointers
    // in a manager that outlives the test.
    if (TLumoraBrowserEventManager::Get())
      TLumoraBrowserEventManager::Get()->RemoveListener(Browser.GetListenerName());
    if (TLumoraApplicationEventManager::Get())
      TLumoraApplicationEventManager::Get()->RemoveListener(Application.GetListenerName());
    InfoBrowserFixture::TearDown();
  }

  void make()
  {
    TMIBBrowserFileList::TServices services;
    services.Module = Mib.get();
    services.History = &History;
    // Skin is read when the view asks for settings, not when make runs. The folder gets its
    // trailing slash here, and pageFiles looks for the written pages in the same folder.
    services.RenderSettings = [this] {
      TMIBRenderSettings settings;
      settings.SkinFolder = Skin;
      settings.TempFolder = Folder + '/';
      settings.Charset = "UTF-8";
      return settings;
    };
    services.StatisticsPicture = [this](quint8 Mode, const QString &Key, const QString &Caption) {
      // Trimming drops the blank left by an empty caption, so mode 1 with key Disco is recorded as
      // "1 Disco". The empty result means that no picture is supplied.
      Pictures << QString("%1 %2 %3").arg(Mode).arg(Key, Caption).trimmed();
      return QString();
    };
    services.WorkerMade = [this](TMIBRenderWorkerThread &Worker) {
      // The flag works once: it is cleared as soon as a worker takes it. Otherwise the second
      // request would block on Gate too, and the single release in the test would not free both.
      if (HoldNext) {
        HoldNext = false;
        Worker.BeforeTransform = [this] { Gate.acquire(); };
      }
    };
    services.Automation = &Automation;
    services.RunAction = [this](const QString &Name) { Actions << Name; };
    View = TLumoraAbstractBrowserSubViewFrame::CreateAndRegister<TMIBBrowserFileList>(true, services);
    View->resize(900, 700);
    View->show();
  }

  // Waits until the request and the page's load are over.
  void waitShown()
  {
    // Both conditions are needed, since the web view may still be loading after the request itself
    // has finished.
    spinUntil([this] { return !View->Rendering() && !View->WebView()->IsLoading(); });
    // A fatal assertion here leaves only this helper; the calling test is marked as failed but
    // goes on.
    ASSERT_FALSE(View->Rendering());
  }
  QString text() { return View->WebView()->PageText().simplified(); }
  QStringList pageFiles() const { return QDir(Folder).entryList({"mib_*.html"}, QDir::Files); }
  QStringList kinds() const
  {
    QStringList result;
    // Each entry reads as kind and value, so the album with id 1 appears as "2:1" and the start
    // page, which has no value, as "9:".
    for (int i = 0; i < History.Count(); ++i)
      result << QString("%1:%2").arg(History.Items(i).PageKind()).arg(History.Items(i).Value());
    return result;
  }
  void releaseKey(int Key, Qt::KeyboardModifiers Modifiers) { sendKey(QEvent::KeyRelease, Key, Modifiers); }
  void sendKey(QEvent::Type Type, int Key, Qt::KeyboardModifiers Modifiers = Qt::NoModifier)
  {
    QKeyEvent event(Type, Key, Modifiers);
    // sendEvent delivers before it returns and does not take ownership, so the event can live on
    // the stack. It goes to the focus proxy, the widget that takes the keyboard input for the web
    // view.
    QCoreApplication::sendEvent(View->WebView()->focusProxy(), &event);
  }

  TEventRecorder Browser{"browser-recorder"};
  TEventRecorder Application{"application-recorder"};
  TMIBPageAutomation Automation;
  TMIBHistory History;
  TMIBBrowserFileList *View = nullptr;
  QString Skin;
  QStringList Pictures;
  QStringList Actions;
  // Starts without permits, so a held worker blocks in acquire until the test releases one.
  QSemaphore Gate;
  bool HoldNext = false;
};

TEST_F(MIBPageView, RequestsReplaceEachOtherAndTheHistoryKeepsWhatWasShown)
{
  make();
  View->Activate();
  waitShown();
  EXPECT_EQ(kinds(), QStringList({"9:"}));
  EXPECT_TRUE(Application.Has(33, "Loading the page: Start page"));
  EXPECT_TRUE(Application.Has(35, "Start page"));
  View->Action("BackAction")->trigger();
  EXPECT_FALSE(View->Rendering()) << "Back on the first page does nothing";
  EXPECT_FALSE(View->Action("BackAction")->isEnabled());

  // The first request is held inside its worker while the second is made.
  HoldNext = true;
  View->ShowArtist("Kano");
  View->ShowAlbum("1");
  // The release comes only after the second request exists, so the artist's worker is certain to
  // finish as an outdated one.
  Gate.release();
  waitShown();
  // The outdated result could still arrive after the album is shown. Handling events for up to 300
  // ms more gives it the chance to do harm before the history is checked.
  QCoreApplication::processEvents(QEventLoop::AllEvents, 300);
  EXPECT_EQ(kinds(), QStringList({"9:", "2:1"}));
  EXPECT_EQ(View->ActivePage().PageKind(), 2);
  EXPECT_TRUE(text().contains("First Light")) << text().toStdString();
  EXPECT_FALSE(text().contains("Italian disco group"));
  EXPECT_TRUE(Application.Has(35, "Album: First Light"));
  // The temporary folder holds the shown page only.
  EXPECT_EQ(pageFiles(), QStringList({QFileInfo(View->WebView()->CurrentPage()).fileName()}));

  // The commands of an album page.
  Browser.Events.clear();
  View->UpdateActions();
  for (const char *name : {"EditAlbumReviewAction", "EditAlbumTagsAction", "TEsmAction", "BrowseInAlbumBrowserAction",
                           "SearchForAlbumAction", "ExploreSourceFolderAction", "BrowseAlbumInMLAction", "BackAction",
                           "HomeAction", "StatisticsAction"})
    EXPECT_TRUE(View->Action(name)->isEnabled()) << name;
  for (const char *name :
       {"EditArtistInfoAction", "SearchForArtistAction", "DownloadArtistAction", "EditGenreDefinitionAction",
        "SearchForGenreAction", "SearchForYearAction", "FindRelYearInMLAction", "SearchForPublisherAction",
        "EditPublisherProfileAction", "NextAction"})
    EXPECT_FALSE(View->Action(name)->isEnabled()) << name;
  EXPECT_TRUE(Browser.Has(184));

  // A search with one hit shows that page and records only it; Back returns before the search.
  View->ShowSearch(QString::fromUtf8("Ren\xc3\xa9"
                                     "e"),
                   1);
  // Waiting for the end of rendering alone could succeed while the album is still the active page,
  // so the wait is for the artist page itself.
  spinUntil([this] { return View->ActivePage().PageKind() == 1 && !View->Rendering(); });
  waitShown();
  // The literal is split because the letter e is also a hexadecimal digit and would otherwise be
  // read as part of the escape before it.
  EXPECT_EQ(kinds(), QStringList({"9:", "2:1",
                                  QString::fromUtf8("1:Ren\xc3\xa9"
                                                    "e")}));
  EXPECT_TRUE(View->Action("SearchForArtistAction")->isEnabled());
  View->Action("BackAction")->trigger();
  waitShown();
  EXPECT_EQ(View->ActivePage().PageKind(), 2);
  EXPECT_EQ(History.Index(), 1);
  // Back only moves the index from 2 to 1; the artist entry stays in the list, which is what keeps
  // NextAction enabled.
  EXPECT_EQ(History.Count(), 3);
  EXPECT_TRUE(View->Action("NextAction")->isEnabled());

  // A genre page asks for its statistics picture.
  View->ShowGenre("Disco");
  waitShown();
  EXPECT_EQ(Pictures, QStringList({"1 Disco"}));
  // A new page shown from index 1 replaces the entries after it, so the artist entry gives way to
  // the genre and the count stays at three.
  EXPECT_EQ(kinds(), QStringList({"9:", "2:1", "3:Disco"}));

  View->Action("HomeAction")->trigger();
  waitShown();
  // Home does not append an entry: the whole list shrinks to the start page.
  EXPECT_EQ(kinds(), QStringList({"9:"}));
  EXPECT_EQ(View->ActivePage().PageKind(), 9);
}

TEST_F(MIBPageView, PageLinksAndScriptsReachOnlyTheAllowedCallsAndKeysRunTheCommands)
{
  make();
  View->ShowArtist("Kano");
  waitShown();
  ASSERT_TRUE(text().contains("Italian disco group")) << text().toStdString();
  QTcpServer server;
  // The server picks a free local port and never answers. It is there so that a connection attempt
  // from the page would show up as pending.
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
  const QString address = QString("127.0.0.1:%1").arg(server.serverPort());

  // The stored biography's link and a link of the skin.
  View->WebView()->RunScript("document.querySelector('a[href^=\"lumora-mib:\"]').click()");
  spinUntil([this] { return Browser.Has(166, "Nova Blue"); }, 10000);
  EXPECT_TRUE(Browser.Has(166, "Nova Blue"));
  waitShown();
  EXPECT_EQ(View->ActivePage().Value(), "Nova Blue");
  // The stored link went through the same checked call as the skin's links do.
  EXPECT_EQ(Automation.Calls, QStringList({"ShowArtist Nova Blue"}));
  Automation.Calls.clear();
  // A link of the skin: the page's bridge comes up a moment after the page itself, and the web
  // view may still show the page before for a moment (whose genre link is Disco's).
  spinUntil(
      [this] {
        // The empty object stands in while the bridge is not there yet, so the script yields
        // "undefined" instead of throwing.
        return View->WebView()->RunScript("typeof (window.external || {}).ShowGenre").toString() == "function";
      },
      10000);
  spinUntil(
      [this] {
        return View->WebView()
            ->RunScript("(document.querySelector('[data-call=\"ShowGenre\"]') || {outerHTML: ''}).outerHTML")
            .toString()
            .contains("House");
      },
      10000);
  View->WebView()->RunScript("document.querySelector('[data-call=\"ShowGenre\"]').click()");
  spinUntil([this] { return Automation.Calls.size() >= 1; }, 10000);
  View->WebView()->RunScript("1");
  // A surplus second call would arrive late, so events are handled a little longer before the
  // exact list is compared.
  QCoreApplication::processEvents(QEventLoop::AllEvents, 300);
  EXPECT_EQ(Automation.Calls, QStringList({"ShowGenre House"}));
  waitShown();

  // Addresses elsewhere do nothing; the bridge checks what a script hands it.
  Automation.Calls.clear();
  Browser.Events.clear();
  // The load count and the current page are noted first, so that any navigation caused by the
  // script below would show as a difference.
  const int loads = View->WebView()->LoadCount();
  const QString page = View->WebView()->CurrentPage();
  View->WebView()->RunScript(
      QString("for (const h of ['http://%1/', 'https://%1/', 'file:///etc/passwd', 'data:text/html,x']) {"
              "  const a = document.createElement('a'); a.href = h; document.body.appendChild(a); a.click(); }"
              "window.external.SetCollapsedState('albkey', 1);"
              "window.external.SetCollapsedState('../x', 1);"
              "window.external.SetCollapsedState('albkey', 7);"
              "typeof window.external.PlayFile")
          .arg(address));
  EXPECT_EQ(View->WebView()->RunScript("typeof window.external.PlayFile").toString(), "undefined");
  spinUntil([this] { return !Automation.Calls.isEmpty(); }, 10000);
  View->WebView()->RunScript("1");
  QCoreApplication::processEvents(QEventLoop::AllEvents, 300);
  // Of the three calls only the first gets through: "../x" is refused as a name and 7 as a state.
  EXPECT_EQ(Automation.Calls, QStringList({"SetCollapsedState albkey 1"}));
  EXPECT_EQ(View->WebView()->LoadCount(), loads);
  EXPECT_EQ(View->WebView()->CurrentPage(), page);
  EXPECT_FALSE(server.hasPendingConnections());
  EXPECT_FALSE(View->Rendering());

  // Keys released on the page.
  const int index = History.Index();
  // The keys below go one step back, which needs an entry before the current one.
  ASSERT_GT(index, 0);
  releaseKey(Qt::Key_Left, Qt::AltModifier);
  waitShown();
  EXPECT_EQ(History.Index(), index - 1);
  releaseKey(Qt::Key_F6, Qt::NoModifier);
  releaseKey(Qt::Key_F11, Qt::ControlModifier);
  // Both events are looked for after both keys, so these checks do not tell which key raised which
  // event.
  EXPECT_TRUE(Browser.Has(104));
  EXPECT_TRUE(Browser.Has(98));
  // Ctrl released while D is held: database management; a key released while Backspace is held:
  // Back. A lone Ctrl or D does nothing.
  sendKey(QEvent::KeyPress, Qt::Key_D);
  sendKey(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
  releaseKey(Qt::Key_Control, Qt::ControlModifier);
  releaseKey(Qt::Key_D, Qt::NoModifier);
  releaseKey(Qt::Key_Control, Qt::NoModifier);
  // Exactly one action is expected: the first Ctrl release ran it with D held, while the D release
  // and the second Ctrl release added nothing.
  EXPECT_EQ(Actions, QStringList({"DatabaseManagementAction"}));
  // Alt+Left moved one step back, so Next restores the position from which the Backspace check can
  // go back again.
  View->Action("NextAction")->trigger();
  waitShown();
  ASSERT_EQ(History.Index(), index);
  sendKey(QEvent::KeyPress, Qt::Key_Backspace);
  releaseKey(Qt::Key_X, Qt::NoModifier);
  waitShown();
  EXPECT_EQ(History.Index(), index - 1);
  releaseKey(Qt::Key_Backspace, Qt::NoModifier);
  releaseKey(Qt::Key_X, Qt::NoModifier);
  // Once Backspace is up, releasing X must not count as Back again, so no request may be running.
  EXPECT_FALSE(View->Rendering());
}

TEST_F(MIBPageView, ASkinThatCannotMakeThePageShowsWhyAndRecordsNothing)
{
  const QString skin = Folder + "/skin/";
  QDir().mkpath(skin);
  // The skin is copied file by file without artist.xsl, so the start page can still be made while
  // the artist page cannot.
  for (const QString &name : QDir(Skin).entryList(QDir::Files))
    if (name != "artist.xsl")
      QFile::copy(Skin + name, skin + name);
  Skin = skin;
  make();
  View->ShowStartPage();
  // The start page is shown first to give the failing request a history entry and an active page
  // that it has to leave alone.
  waitShown();
  View->ShowArtist("Kano");
  waitShown();
  EXPECT_TRUE(text().contains("artist.xsl")) << text().toStdString();
  // The explanation is shown without a page file behind it, so there is no current page even
  // though the view has text.
  EXPECT_TRUE(View->WebView()->CurrentPage().isEmpty());
  EXPECT_EQ(kinds(), QStringList({"9:"}));
  EXPECT_EQ(View->ActivePage().PageKind(), 9);
  // A kind without a page is said so as well.
  View->RequestPage(8, "x", -1);
  waitShown();
  EXPECT_TRUE(text().contains("could not be made")) << text().toStdString();
  EXPECT_EQ(kinds(), QStringList({"9:"}));
}

} // namespace

#include "MIBBrowserFileListTest.moc"
