// The program's HTML view: what its scheme serves, what a page may load and where it may go,
// what its scripts reach through the web channel, its keys, drops and printing; and the checks of
// the information pages' window.external.

#include "TestEnvironment.h"

#include "ui/html/LumoraHtmlViewUnit.h"
#include "ui/html/LumoraPageExternalUnit.h"
#include "EventWait.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMimeData>
#include <QTcpServer>
#include <QWebEnginePage>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Stands in for the automation object and for a view's own bridge: records what reaches it.
class THtmlViewRecorder : public QObject
{
  Q_OBJECT

public:
  // One entry per call, the name followed by its arguments, in the order of arrival. Tests compare
  // the whole list, so an unwanted extra call fails them too.
  QStringList Calls;

public slots:
  void ShowArtist(const QString &Name) { Calls << "ShowArtist " + Name; }
  void ShowAlbumLink(const QString &Id) { Calls << "ShowAlbumLink " + Id; }
  void ShowGenre(const QString &Name) { Calls << "ShowGenre " + Name; }
  void ShowYear(const QString &Year) { Calls << "ShowYear " + Year; }
  void ShowLabel(const QString &Name) { Calls << "ShowLabel " + Name; }
  void ShowCountry(const QString &Name) { Calls << "ShowCountry " + Name; }
  void ShowGenreStyle(const QString &Id) { Calls << "ShowGenreStyle " + Id; }
  void ShowGenreCategory(const QString &Id) { Calls << "ShowGenreCategory " + Id; }
  // Takes a number where the album calls take text; a page that passes '5' still ends up here as
  // 5.
  void ShowTrack(int Id) { Calls << "ShowTrack " + QString::number(Id); }
  void ShowStatistics() { Calls << "ShowStatistics"; }
  void ShowGenreOverview() { Calls << "ShowGenreOverview"; }
  void ShowAllCountries() { Calls << "ShowAllCountries"; }
  void ShowAllPublishers() { Calls << "ShowAllPublishers"; }
  // The only call with a result. The empty text is enough, as the tests look only at what was
  // asked.
  QString Search(const QString &Text, int Fields)
  {
    Calls << "Search " + Text + " " + QString::number(Fields);
    return QString();
  }
  void SetCollapsedState(const QString &Name, int State)
  {
    Calls << "SetCollapsedState " + Name + " " + QString::number(State);
  }
  void PlayAlbum(const QString &Id) { Calls << "PlayAlbum " + Id; }
  void PlayItem(const QString &Id) { Calls << "PlayItem " + Id; }
  void EnqueueAlbum(const QString &Id) { Calls << "EnqueueAlbum " + Id; }
  void EnqueueAlbumNext(const QString &Id) { Calls << "EnqueueAlbumNext " + Id; }
  // Callable when the recorder itself is put on a channel, but not offered by TLumoraPageExternal.
  // The tests use this difference.
  void PlayFile(const QString &File) { Calls << "PlayFile " + File; }

  // Declared among the slots like the calls above; the bridge test expects window.external not to
  // offer it.
  void NotASlot(const QString &Text) { Calls << "NotASlot " + Text; }
};

namespace {

// Gives no sign of a timeout, so callers check the awaited state again afterwards.
void spinUntil(const std::function<bool()> &Done, int TimeoutMs)
{
  QElapsedTimer timer;
  timer.start();
  while (!Done() && timer.elapsed() < TimeoutMs)
    lumora::test::AwaitEvents();
}

// One view for the whole group: the engine starts once.
class HtmlView : public ::testing::Test
{
protected:
  // Builds three folders: pages, a skin, and one outside both whose contents must never be served.
  // Everything made here is shared by the tests of the group.
  static void SetUpTestSuite()
  {
    Pages = lumora::test::MakeTempDir("htmlview-pages");
    Skin = lumora::test::MakeTempDir("htmlview-skin");
    Outside = lumora::test::MakeTempDir("htmlview-outside");
    // Changes the title, which lets a test see that the script was loaded and run.
    lumora::test::WriteFile(Skin + "/skin.js", "document.title = 'skin ran';");
    lumora::test::WriteFile(Skin + "/style.css", "body { color: #123456; }");
    QDir().mkpath(Skin + "/img");
    lumora::test::WriteFile(Skin + "/img/star.png", "i");
    lumora::test::WriteFile(Outside + "/secret.html", "<p>secret</p>");
    lumora::test::WriteFile(Pages + "/secret.txt", "s");
    // A full identifier in braces makes a servable picture name; the shortened one on the next
    // line must be refused.
    lumora::test::WriteFile(Pages + "/{0F8FAD5B-D9CB-469F-A165-70867728950E}.jpg", "j");
    lumora::test::WriteFile(Pages + "/{0F8FAD5B}.jpg", "j");
    // Both links lie inside permitted folders and point outside. The second even bears the name of
    // a made page, so only following the link can tell it apart.
    QFile::link(Outside + "/secret.html", Skin + "/linked.html");
    QFile::link(Outside + "/secret.html", Pages + "/mib_linked.html");
    Recorder = new THtmlViewRecorder;
    // Wraps the recorder, so calls from a page pass its checks first. No row check is given here,
    // unlike in the last test.
    External = new TLumoraPageExternal(Recorder);
    View = new TLumoraHtmlView;
    View->SetPageFolder(Pages);
    View->SetTemplateFolders({Skin});
    View->AddChannelObject("external", External);
    View->resize(640, 480);
    View->show();
  }
  static void TearDownTestSuite()
  {
    // The view goes first, as it uses External, which in turn uses Recorder.
    delete View;
    delete External;
    delete Recorder;
  }
  // The recorder is shared, so calls of an earlier test must not count in the next.
  void SetUp() override { Recorder->Calls.clear(); }

  // Writes a page into the page folder and shows it; false when it did not load.
  static bool show(const QString &Name, const QString &Body)
  {
    // The script address has a path but no scheme and so resolves against the page's own. The path
    // is percent-encoded except for its slashes, which must stay separators.
    lumora::test::WriteFile(Pages + "/" + Name, ("<html><head><script src=\"" + QUrl::toPercentEncoding(Skin, "/") +
                                                 "/skin.js\"></script></head><body>" + Body + "</body></html>")
                                                    .toUtf8());
    View->ShowPage(Pages + "/" + Name);
    return View->WaitForLoad();
  }
  // A round trip through the page after calls: nothing more is on its way.
  static void settle()
  {
    // The script's value is of no interest; running it makes the page answer once more.
    View->RunScript("1");
    QCoreApplication::processEvents(QEventLoop::AllEvents, 200);
  }

  static inline QString Pages, Skin, Outside;
  static inline THtmlViewRecorder *Recorder = nullptr;
  static inline TLumoraPageExternal *External = nullptr;
  static inline TLumoraHtmlView *View = nullptr;
};

// Asks ResolvePath directly, without loading anything. It works with the folders given to the view
// at the start of the group.
TEST_F(HtmlView, TheSchemeServesMadePagesAndTemplateFilesOnly)
{
  lumora::test::WriteFile(Pages + "/mib_1.html", "p");
  lumora::test::WriteFile(Pages + "/summary_2.html", "p");
  // Building the address from parts takes the path literally and encodes what needs it. The
  // encoded ".." case is made from a string instead, so that its %2F reaches the check as written.
  const auto url = [](const QString &Path) {
    QUrl u;
    u.setScheme("lumora");
    u.setPath(Path);
    return u;
  };
  // Pairs an address with the file it should lead to; an empty text means refused. The last rows
  // vary one thing at a time on names that would otherwise fit: a missing file, a host in the
  // address, another scheme.
  const std::pair<QUrl, QString> cases[] = {
      {url(Pages + "/mib_1.html"), Pages + "/mib_1.html"},
      {url(Pages + "/summary_2.html"), Pages + "/summary_2.html"},
      {url(Pages + "/{0F8FAD5B-D9CB-469F-A165-70867728950E}.jpg"),
       Pages + "/{0F8FAD5B-D9CB-469F-A165-70867728950E}.jpg"},
      {url(Skin + "/style.css"), Skin + "/style.css"},
      {url(Skin + "/img/star.png"), Skin + "/img/star.png"},
      // A file of the temporary folder that the program did not make as a page.
      {url(Pages + "/secret.txt"), QString()},
      {url(Pages + "/{0F8FAD5B}.jpg"), QString()},
      // Out of the folders by "..", by an encoded "..", by a link.
      {url(Skin + "/../" + QFileInfo(Outside).fileName() + "/secret.html"), QString()},
      {QUrl("lumora:" + Skin + "/img/..%2F..%2F" + QFileInfo(Outside).fileName() + "%2Fsecret.html"), QString()},
      {url(Skin + "/linked.html"), QString()},
      {url(Pages + "/mib_linked.html"), QString()},
      {url(Pages + "/mib_missing.html"), QString()},
      {url("/etc/passwd"), QString()},
      {QUrl("lumora://host" + Pages + "/mib_1.html"), QString()},
      {QUrl::fromLocalFile(Pages + "/mib_1.html"), QString()},
  };
  for (const auto &[request, expected] : cases)
    EXPECT_EQ(TLumoraHtmlView::ResolvePath(request),
              expected.isEmpty() ? QString() : QFileInfo(expected).canonicalFilePath())
        << request.toString().toStdString();
}

TEST_F(HtmlView, APageLoadsItsSkinButNothingFromElsewhere)
{
  // A server of our own: no request of the page may reach it.
  QTcpServer server;
  // No port is given, so the system picks a free one, read back on the next line.
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
  const QString address = QString("127.0.0.1:%1").arg(server.serverPort());
  ASSERT_TRUE(
      show("mib_load.html", "<p>Hello page</p>"
                            "<img src=\"http://" +
                                address + "/a.png\"><img src=\"https://" + address +
                                "/b.png\">"
                                "<img src=\"ftp://" +
                                address +
                                "/c.png\">"
                                "<img src=\"file:///etc/passwd\"><img src=\"data:image/png;base64,iVBORw0KGgo=\">"
                                "<iframe src=\"file:///etc/passwd\"></iframe>"
                                "<script>fetch('http://" +
                                address + "/d').catch(function () {});</script>"));
  EXPECT_EQ(View->PageText().trimmed(), "Hello page");
  EXPECT_EQ(View->RunScript("document.title").toString(), "skin ran");
  // Refusals arrive while the page is running its course, so the test waits for the one it can
  // name.
  spinUntil([] { return View->RefusedRequests().contains("file:///etc/passwd"); }, 5000);
  settle();
  // Gives a stray connection time to arrive before the server is asked; checked too early, the
  // test would pass without proving anything.
  QCoreApplication::processEvents(QEventLoop::AllEvents, 300);
  EXPECT_FALSE(server.hasPendingConnections());
  EXPECT_TRUE(View->RefusedRequests().contains("file:///etc/passwd"))
      << View->RefusedRequests().join(' ').toStdString();
  // Whatever did get through must use the program's own scheme, the skin script included.
  for (const QString &passed : View->PassedRequests())
    EXPECT_TRUE(passed.startsWith("lumora:")) << passed.toStdString();
  // The picture of a data address never loads.
  EXPECT_EQ(View->RunScript("document.images[4].naturalWidth").toInt(), 0);
}

// Clicks five links and expects the page to stay: four lead nowhere, the fifth becomes a call to
// the owner.
TEST_F(HtmlView, LinksLeaveThePageOnlyForTheSchemeAndStoredLinksGoToTheOwner)
{
  QStringList links;
  // The handler gets the call and its argument apart and decoded:
  // "ShowArtist/Bj%C3%B6rk%20%26%20Co" arrives as ShowArtist and "Björk & Co".
  View->SetLinkHandler([&links](const QString &Call, const QString &Argument) { links << Call + " " + Argument; });
  QTcpServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
  const QString address = QString("127.0.0.1:%1").arg(server.serverPort());
  ASSERT_TRUE(show("mib_links.html",
                   "<p>Links</p>"
                   "<a id=h href=\"http://" +
                       address +
                       "/\">h</a><a id=s href=\"https://example.invalid/\">s</a>"
                       "<a id=f href=\"file:///etc/passwd\">f</a><a id=d href=\"data:text/html,<p>x</p>\">d</a>"
                       "<a id=m href=\"lumora-mib:ShowArtist/Bj%C3%B6rk%20%26%20Co\">m</a>"));
  // Taken after the page has loaded, so that any navigation caused by a click would raise it.
  const int loads = View->LoadCount();
  for (const char *id : {"h", "s", "f", "d"})
    View->RunScript(QString("document.getElementById('%1').click()").arg(id));
  // Clicked after the others; waiting for this call and settling gives them time to show an effect
  // as well.
  View->RunScript("document.getElementById('m').click()");
  spinUntil([&] { return !links.isEmpty(); }, 5000);
  settle();
  EXPECT_EQ(links, QStringList({QString::fromUtf8("ShowArtist Bj\xc3\xb6rk & Co")}));
  EXPECT_EQ(View->LoadCount(), loads);
  EXPECT_FALSE(server.hasPendingConnections());
  // The five links stand side by side without spaces, so their letters run together. The unchanged
  // text shows that the page was not replaced.
  EXPECT_EQ(View->PageText().simplified(), "Links hsfdm");
  EXPECT_EQ(View->CurrentPage(), Pages + "/mib_links.html");
  // The handler refers to the local list, and the view outlives this test.
  View->SetLinkHandler({});
}

TEST_F(HtmlView, PageScriptsReachOnlyTheBridgeAndItsChecks)
{
  ASSERT_TRUE(show("mib_bridge.html", "<p>Bridge</p>"));
  // Calls made before the channel is up wait for it.
  View->RunScript(
      "window.external.ShowArtist('Early Bird');"
      "window.external.SetCollapsedState('albkey', 1);"
      "window.external.SetCollapsedState('../x', 1);"
      "window.external.SetCollapsedState('albkey', 7);"
      "window.external.ShowAlbumLink('12'); window.external.ShowAlbumLink('1 OR 1=1');"
      "window.external.ShowTrack('5'); window.external.Search('abc', 1); window.external.Search('abc', 999);");
  // Slots the bridge does not offer, and the object's own deleteLater, are unknown to the page.
  // Opening a window gives null.
  EXPECT_EQ(View->RunScript("[typeof window.external.PlayFile, typeof window.external.NotASlot,"
                            " typeof window.external.deleteLater, String(window.open('lumora:/x'))].join(',')")
                .toString(),
            "undefined,undefined,undefined,null");
  // Tries the forbidden calls again, then through a second channel the page opens itself, past the
  // ready-made window.external. External belongs to the fixture, so a page that could delete it
  // would break the tests that follow.
  View->RunScript("try { window.external.PlayFile('/etc/passwd'); } catch (e) {}"
                  "new QWebChannel(qt.webChannelTransport, function (c) {"
                  "  try { c.objects.external.deleteLater(); } catch (e) {}"
                  "  try { c.objects.external.PlayFile('/etc/passwd'); } catch (e) {} });");
  // Nine calls were made and four are dropped: the name '../x', the state 7, the id '1 OR 1=1' and
  // the search fields 999. That leaves five to wait for.
  spinUntil([] { return Recorder->Calls.size() >= 5; }, 5000);
  // Waits a little longer, so that a sixth call would still be noticed.
  settle();
  EXPECT_EQ(Recorder->Calls, QStringList({"ShowArtist Early Bird", "SetCollapsedState albkey 1", "ShowAlbumLink 12",
                                          "ShowTrack 5", "Search abc 1"}));
  EXPECT_EQ(View->RunScript("typeof window.external.ShowArtist").toString(), "function");
}

TEST_F(HtmlView, KeysDropsAndTheContextMenuAreTheOwners)
{
  ASSERT_TRUE(show("mib_keys.html", "<p>Keys</p>"));
  // The web engine handles input in an inner widget, which the view names as its focus proxy.
  // Events sent to the view itself would miss it.
  QWidget *proxy = View->focusProxy();
  ASSERT_NE(proxy, nullptr);
  QList<std::pair<int, int>> keys;
  View->SetKeyReleaseHandler([&keys](int Key, Qt::KeyboardModifiers Modifiers) {
    keys << std::pair(Key, int(Modifiers));
    // Claims F6 as handled and leaves Left alone; both must reach the handler all the same.
    return Key == Qt::Key_F6;
  });
  QKeyEvent f6(QEvent::KeyRelease, Qt::Key_F6, Qt::NoModifier);
  QKeyEvent left(QEvent::KeyRelease, Qt::Key_Left, Qt::AltModifier);
  QCoreApplication::sendEvent(proxy, &f6);
  QCoreApplication::sendEvent(proxy, &left);
  EXPECT_EQ(keys, (QList<std::pair<int, int>>{{Qt::Key_F6, 0}, {Qt::Key_Left, int(Qt::AltModifier)}}));
  // Removes the handler before the list it refers to goes away.
  View->SetKeyReleaseHandler({});

  QMimeData files;
  files.setUrls({QUrl::fromLocalFile(Outside + "/secret.html")});
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(proxy, &enter);
  // A dropped file could otherwise replace the page.
  EXPECT_FALSE(enter.isAccepted());
  EXPECT_FALSE(View->acceptDrops());
  // With this policy the view signals the request and leaves the menu to its owner.
  EXPECT_EQ(View->contextMenuPolicy(), Qt::CustomContextMenu);
}

TEST_F(HtmlView, ErrorTextsShowAsThePageAndPagesPrintToPdf)
{
  View->ShowHtml("<h1>The page could not be made</h1><p>Reason: no stylesheet</p>");
  ASSERT_TRUE(View->WaitForLoad());
  EXPECT_EQ(View->PageText().simplified(), "The page could not be made Reason: no stylesheet");
  // A text shown directly has no file behind it, so no page path is reported, not even that of an
  // earlier page.
  EXPECT_TRUE(View->CurrentPage().isEmpty());
  ASSERT_TRUE(show("mib_print.html", "<p>Printed</p>"));
  const QString pdf = lumora::test::MakeTempDir("htmlview-pdf") + "/page.pdf";
  ASSERT_TRUE(View->SavePdf(pdf));
  // A PDF file starts with these characters; the layout is not checked.
  EXPECT_TRUE(lumora::test::ReadFile(pdf).startsWith("%PDF"));
}

// A view without window.external: only its own object.
TEST(HtmlViewOwnBridge, AViewWithoutExternalHasNone)
{
  const QString pages = lumora::test::MakeTempDir("htmlview-own");
  lumora::test::WriteFile(pages + "/mp3a_1.html", "<p id=p>Report</p>");
  // Declared before the view and therefore destroyed after it, so the channel does not outlive its
  // object.
  THtmlViewRecorder bridge;
  TLumoraHtmlView view;
  view.SetPageFolder(pages);
  view.AddChannelObject("lumoraBridge", &bridge);
  view.ShowPage(pages + "/mp3a_1.html");
  ASSERT_TRUE(view.WaitForLoad());
  EXPECT_EQ(view.RunScript("typeof window.external").toString(), "undefined");
  // The recorder is on the channel itself, without TLumoraPageExternal in between, so PlayFile is
  // callable here.
  view.RunScript("window.lumoraBridge.PlayFile('/music/a.mp3')");
  spinUntil([&] { return !bridge.Calls.isEmpty(); }, 5000);
  EXPECT_EQ(bridge.Calls, QStringList({"PlayFile /music/a.mp3"}));
}

// Calls the object directly, without page or channel, so the recorded list can be compared at
// once.
TEST(PageExternal, ArgumentsAreCheckedBeforeTheyReachTheProgram)
{
  THtmlViewRecorder automation;
  // Albums 3 and 12 and track 5 are stored.
  TLumoraPageExternal external(&automation, [](TLumoraPageExternal::TRowKind Kind, int Id) {
    // Any kind other than an album is taken as a track, so both PlayItem and ShowTrack accept 5
    // alone.
    return Kind == TLumoraPageExternal::rkAlbum ? (Id == 3 || Id == 12) : Id == 5;
  });
  external.ShowAlbumLink("12");
  // A well-formed number, but no such album is stored. The next three fail on their form: a sign,
  // a hexadecimal prefix and trailing letters.
  external.ShowAlbumLink("4");
  external.ShowAlbumLink("-3");
  external.ShowAlbumLink("0x10");
  external.ShowAlbumLink("12abc");
  // Blanks around a number are removed, and the call is passed on as "PlayAlbum 3".
  external.PlayAlbum(" 3 ");
  external.PlayItem("5");
  external.PlayItem("1 OR 1=1");
  // Larger than a 32-bit integer can hold, so it must be refused and not wrapped round to some
  // other id.
  external.EnqueueAlbumNext("99999999999");
  external.ShowTrack("5");
  external.ShowTrack("6");
  // Names may contain blanks but must not be empty or contain a line break, as the next two calls
  // show.
  external.ShowArtist("");
  external.ShowArtist("Line\nbreak");
  external.ShowArtist("Cleo Vance");
  external.ShowYear("1999");
  external.ShowYear("19 99");
  external.SetCollapsedState("artdetkey", 0);
  // Only known section names pass. "albkey" is one, as the bridge test shows, but not with this
  // prefix; the state must be valid too, so -1 fails on the next line.
  external.SetCollapsedState("state_albkey", 1);
  external.SetCollapsedState("albkey", -1);
  // Zero search fields are refused just like the 999 of the bridge test, while 1 is accepted
  // there.
  external.Search("x", 0);
  external.ShowGenreOverview();
  EXPECT_EQ(automation.Calls,
            QStringList({"ShowAlbumLink 12", "PlayAlbum 3", "PlayItem 5", "ShowTrack 5", "ShowArtist Cleo Vance",
                         "ShowYear 1999", "SetCollapsedState artdetkey 0", "ShowGenreOverview"}));
  // Pins the number of sections a page may collapse; a change to that list needs a change here.
  EXPECT_EQ(TLumoraPageExternal::CollapsibleSections().size(), 18);
}

} // namespace

#include "HtmlViewTest.moc"
