// The summary tab: the documents it writes, the pages the web view shows, its clean-up, and what
// page scripts can reach through window.external.

#include "TestApplication.h"
#include "TestEnvironment.h"

#include "core/EventCodes.h"
#include "browser/summary/SummaryViewFrameUnit.h"
#include "ui/html/LumoraHtmlViewUnit.h"
#include "EventWait.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTextDocument>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

// Stands in for the automation object: records every call that reaches it.
class TRecordingAutomation : public QObject
{
  Q_OBJECT

public:
  // One entry per call in order of arrival, as "Name argument", so a test can compare the whole
  // list at once.
  QStringList Calls;

public slots:
  void ShowAlbumLink(const QString &Id) { Calls << "ShowAlbumLink " + Id; }
  void ShowTrack(int Id) { Calls << "ShowTrack " + QString::number(Id); }
  void PlayAlbum(const QString &Id) { Calls << "PlayAlbum " + Id; }
  void PlayItem(const QString &Id) { Calls << "PlayItem " + Id; }
  void EnqueueAlbum(const QString &Id) { Calls << "EnqueueAlbum " + Id; }
  void EnqueueAlbumNext(const QString &Id) { Calls << "EnqueueAlbumNext " + Id; }
  // Present on the object although pages must not reach it: a call that got through would leave an
  // entry here.
  void PlayFile(const QString &File) { Calls << "PlayFile " + File; }
  void SetCollapsedState(const QString &Name, int State)
  {
    // Name and number are joined without a space: ('x', 1) is recorded as "SetCollapsedState x1".
    Calls << "SetCollapsedState " + Name + QString::number(State);
  }
};

namespace {

QString shippedTemplates() { return lumora::test::SourceDir() + "/resources/templates/Summary/Default/"; }

// Folds each run of spaces and line breaks into one space, so that comparisons do not depend on
// the page's layout.
QString simplified(const QString &Text) { return Text.simplified(); }

// Runs the event loop until Done answers true or the time is up.
void spinUntil(const std::function<bool()> &Done, int TimeoutMs)
{
  QElapsedTimer timer;
  timer.start();
  // Done is asked before the first wait, so a condition that already holds costs no time. Running
  // out of time is not reported; callers check their own flag or value afterwards.
  while (!Done() && timer.elapsed() < TimeoutMs)
    lumora::test::AwaitEvents();
}

class SummaryView : public ::testing::Test
{
protected:
  void SetUp() override
  {
    FTemp = lumora::test::MakeTempDir("summary-temp");
    FTemplates = shippedTemplates();
    FShown = true;
    FSelection = TSelectionStruct();
  }

  TSummaryViewFrame *make(std::function<void(TSummaryViewFrame::TServices &)> Adjust = {})
  {
    // The lambdas read the fixture's fields when they are called, so a test can change FSelection
    // or FShown after make() and the next event sees it. TempFolder is assigned here once, so a
    // later change to FTemp would not reach the frame through it.
    TSummaryViewFrame::TServices services;
    services.Shown = [this] { return FShown; };
    services.HasTracks = [] { return true; };
    services.Selection = [this] { return FSelection; };
    services.SelectedTrackId = [](const QString &) { return 7; };
    // Fills the id into the text's %1: with the fixed track 7 the document starts with <track
    // id="7".
    services.TrackXml = [this](int Id) { return FTrackXml.arg(Id); };
    services.AlbumXml = [this](TLumoraEventObject *, const QString &) { return FAlbumXml; };
    services.ArtistXml = [this](TLumoraEventObject *, const QString &) { return FArtistXml; };
    services.TemplateFolder = [this] { return FTemplates; };
    services.TempFolder = FTemp;
    services.Automation = &FAutomation;
    // Runs after the defaults are set and before the frame is built, so a test can replace any of
    // them.
    if (Adjust)
      Adjust(services);
    // A second make() in the same test builds the new frame first and then deletes the old one;
    // pointers from the earlier call are dead after this.
    FFrame.reset(new TSummaryViewFrame(services));
    FFrame->resize(320, 480);
    FFrame->show();
    return FFrame.get();
  }

  // Sends an event and waits for the page it shows; false when nothing was shown.
  bool send(quint8 Code, const QVariant &Value = QVariant(), TLumoraEventObject *Sender = nullptr)
  {
    return waitShown([&] { FFrame->HandleEvent(Code, Value, Sender); }, 20000);
  }

  bool waitShown(const std::function<void()> &Action, int TimeoutMs)
  {
    bool shown = false;
    // Connected before the action runs, so a page shown while HandleEvent is still on the stack is
    // counted too.
    const QMetaObject::Connection connection =
        QObject::connect(FFrame.get(), &TSummaryViewFrame::SummaryShown, [&shown] { shown = true; });
    Action();
    spinUntil([&] { return shown; }, TimeoutMs);
    // The slot writes to a local variable, so the connection must not outlive this call.
    QObject::disconnect(connection);
    return shown;
  }

  QVariant evaluate(const QString &Script)
  {
    QVariant result;
    // A separate flag is needed because a script may answer with an undefined value, which looks
    // the same as no answer yet.
    bool done = false;
    FFrame->WebView()->page()->runJavaScript(Script, [&](const QVariant &Value) {
      result = Value;
      done = true;
    });
    spinUntil([&] { return done; }, 20000);
    return result;
  }

  QString pageText()
  {
    QString text;
    bool done = false;
    // The text arrives through a callback, as with scripts, so the event loop has to run until it
    // is there. Without an answer the result is an empty string.
    FFrame->WebView()->page()->toPlainText([&](const QString &Text) {
      text = Text;
      done = true;
    });
    spinUntil([&] { return done; }, 20000);
    return simplified(text);
  }

  // The underscore matters: "summary_old.html" and "summary_cover.jpg" match, "summary.xml" and
  // "summary.txt" do not.
  QStringList summaryFiles() const { return QDir(FTemp).entryList({"summary_*"}, QDir::Files); }

  QString FTemp;
  QString FTemplates;
  bool FShown = true;
  TSelectionStruct FSelection;
  // The artist is escaped markup: the XML parser turns it into the plain text <b>Mira</b>, which
  // the page has to show with its angle brackets.
  QString FTrackXml = "<track id=\"%1\" name=\"Blue &amp; Grey\" album-id=\"3\"><fields>"
                      "<field name=\"artist\" displayname=\"Artist\">&lt;b&gt;Mira&lt;/b&gt;</field></fields></track>";
  QString FAlbumXml = "<album id=\"12\" name=\"Harbour Lights\"><fields>"
                      "<field name=\"year\" displayname=\"Year\">1999</field></fields></album>";
  QString FArtistXml =
      "<artist name=\"Mira Holt\"><albums><album id=\"12\" name=\"Harbour Lights\"/></albums></artist>";
  // Must stay above FFrame. Members are destroyed in reverse order, so the frame, which was given
  // a pointer to this object, goes first.
  TRecordingAutomation FAutomation;
  std::unique_ptr<TSummaryViewFrame> FFrame;
};

// The figures agree with each other: 3 files of 2000000000 bytes make 6000000000, which needs more
// than 32 bits, and 11:05 is 665 seconds, a third of which is 221, or 03:41.
TSelectionStruct threeTracks(double AverageRatingByte)
{
  TSelectionStruct s;
  s.SelectedCount = 3;
  s.TotalSize = 6000000000LL;
  s.TotalLength = "00:11:05";
  s.AverageBitrate = 256;
  s.AverageSize = 2000000000LL;
  s.AverageLength = "03:41";
  s.AverageRating = AverageRatingByte;
  return s;
}

TEST_F(SummaryView, HiddenTabOrClosedSideBarRendersNothingAndWritesNoFile)
{
  FShown = false;
  FSelection = threeTracks(255);
  make();
  struct Case
  {
    quint8 Code;
    QVariant Value;
  } cases[] = {{BrowserEvent::evTrackSelectionChanged, QString("/music/a.mp3")},
               {BrowserEvent::evTrackSelectionChanged, QString("9999")},
               {TSummaryViewFrame::evNotInDatabase, QVariant()},
               {BrowserEvent::evAlbumFocusChanged, QVariant()},
               {BrowserEvent::evArtistFocusChanged, QVariant()}};
  for (const Case &c : cases) {
    // Nothing is expected to arrive, so each case that passes uses up its full 300 ms; the limit
    // is kept short for that reason.
    EXPECT_FALSE(waitShown([&] { FFrame->HandleEvent(c.Code, c.Value, nullptr); }, 300)) << int(c.Code);
  }
  // Looks at every file, not only at pages, so a summary.xml written without a page would be
  // caught as well.
  EXPECT_TRUE(QDir(FTemp).entryList(QDir::Files).isEmpty());
}

TEST_F(SummaryView, SeveralTracksWriteTheirFieldsAndShowTheMultiPage)
{
  FSelection = threeTracks(255);
  make();
  ASSERT_TRUE(send(BrowserEvent::evTrackSelectionChanged, QString("/music/a.mp3")));
  const QString xml = QString::fromUtf8(lumora::test::ReadFile(FTemp + "/summary.xml"));
  // Compared as a whole, so the order of the fields, the indentation and the final line break
  // count. The rating byte 255 becomes 255 / 51 = 5.
  EXPECT_EQ(xml, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><fields>\n"
                 "  <field name=\"NumberOfFiles\" content=\"3\"/>\n"
                 "  <field name=\"TotalSize\" content=\"6000000000\"/>\n"
                 "  <field name=\"TotalLength\" content=\"00:11:05\"/>\n"
                 "  <field name=\"AvgBitrate\" content=\"256\"/>\n"
                 "  <field name=\"AvgSize\" content=\"2000000000\"/>\n"
                 "  <field name=\"AvgLength\" content=\"03:41\"/>\n"
                 "  <field name=\"AvgRating\" content=\"5\"/>\n"
                 "</fields>\n");
  const QString text = pageText();
  EXPECT_TRUE(text.contains("Number of tracks 3")) << text.toStdString();
  EXPECT_TRUE(text.contains("Total size 6000000000 bytes")) << text.toStdString();
  EXPECT_TRUE(text.contains("Average rating 5 of 5")) << text.toStdString();

  // xsltproc makes the same page of the same document.
  QByteArray html;
  // Reads the summary.xml the tab has just written, so both processors work from the same input
  // and a difference can come only from the transformation.
  ASSERT_EQ(lumora::test::RunProgram("xsltproc", {FTemplates + "summarymulti.xsl", FTemp + "/summary.xml"}, &html), 0);
  // Turns the HTML into text, so that the comparison is about what a reader sees and not about how
  // each processor writes its markup.
  QTextDocument reference;
  reference.setHtml(QString::fromUtf8(html));
  QString expected = simplified(reference.toPlainText());
  QString shown = text;
  // The view's text has no title line.
  EXPECT_EQ(expected.remove(QStringLiteral("Summary ")), shown.remove(QStringLiteral("Summary ")));
}

TEST(SummaryDocument, AverageRatingIsTheRatingByteOverFiftyOne)
{
  // At most one decimal is kept, and none for whole numbers: 128 / 51 = 2.509 gives "2.5", 200 /
  // 51 = 3.92 gives "3.9", and 51 / 51 gives "1", not "1.0".
  const std::pair<double, const char *> cases[] = {{255, "5"}, {0, "0"}, {51, "1"}, {128, "2.5"}, {200, "3.9"}};
  for (const auto &[byte, expected] : cases) {
    // Called without a frame. The encoding passed in has to appear in the XML declaration; the
    // document the tab writes to disk says UTF-8.
    const QString xml = TSummaryViewFrame::MultiTrackXml(threeTracks(byte), "ISO-8859-1");
    EXPECT_TRUE(xml.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><fields>"));
    EXPECT_TRUE(xml.contains(QString("<field name=\"AvgRating\" content=\"%1\"/>").arg(expected))) << byte;
  }
}

TEST_F(SummaryView, EachKindOfSummaryShowsItsTemplatesPage)
{
  TLumoraEventObject sender;
  struct Case
  {
    const char *Name;
    int Selected;
    quint8 Code;
    // For album and artist events the sender decides the page: a null one gives the "No Album
    // Selected" or "No Artist Selected" text, any other the item's document.
    TLumoraEventObject *Sender;
    const char *Expected;
  } cases[] = {
      {"no selection", 0, BrowserEvent::evTrackSelectionChanged, nullptr, "No Tracks Selected"},
      {"not in database", 1, TSummaryViewFrame::evNotInDatabase, nullptr, "Not in the Database"},
      // Tag texts are data: markup in them is shown as it stands.
      {"one track", 1, BrowserEvent::evTrackSelectionChanged, nullptr,
       "Blue & Grey Artist <b>Mira</b> Play | Show the album"},
      {"album", 1, BrowserEvent::evAlbumFocusChanged, &sender, "Harbour Lights Year 1999 Play | Add to the play queue"},
      {"no album", 1, BrowserEvent::evAlbumFocusChanged, nullptr, "No Album Selected"},
      {"artist", 1, BrowserEvent::evArtistFocusChanged, &sender, "Mira Holt Albums Harbour Lights"},
      {"no artist", 1, BrowserEvent::evArtistFocusChanged, nullptr, "No Artist Selected"},
  };
  make();
  for (const Case &c : cases) {
    // All cases share one frame, so each also shows that its page replaces the one before. The
    // selection starts afresh with just the count set.
    FSelection = TSelectionStruct();
    FSelection.SelectedCount = c.Selected;
    ASSERT_TRUE(send(c.Code, QString("/music/a.mp3"), c.Sender)) << c.Name;
    EXPECT_TRUE(pageText().contains(c.Expected)) << c.Name << ": " << pageText().toStdString();
    EXPECT_FALSE(FFrame->CurrentPage().isEmpty()) << c.Name;
  }
  // The one-track page is of the track the list has selected.
  FSelection.SelectedCount = 1;
  // Sent again because the loop ended with artist events and summary.xml has to be that of a
  // track. The 7 comes from SelectedTrackId, not from the path in the event.
  ASSERT_TRUE(send(BrowserEvent::evTrackSelectionChanged, QString("/music/a.mp3")));
  EXPECT_TRUE(QString::fromUtf8(lumora::test::ReadFile(FTemp + "/summary.xml")).contains("<track id=\"7\""));
}

TEST_F(SummaryView, AnItemWhoseDocumentCannotBeMadeKeepsThePreviousPage)
{
  TLumoraEventObject sender;
  // The nullptr makes an empty std::function, which stands for a service that was never supplied.
  const std::pair<const char *, std::function<QString(TLumoraEventObject *, const QString &)>> cases[] = {
      {"no document maker", nullptr},
      {"the maker fails",
       [](TLumoraEventObject *, const QString &) -> QString { throw std::runtime_error("damaged"); }},
  };
  for (const auto &[name, maker] : cases) {
    // The copy in the capture list is needed because C++17 does not let a lambda capture a
    // structured binding by name alone. The same maker serves albums and artists.
    make([maker = maker](TSummaryViewFrame::TServices &Services) { Services.AlbumXml = Services.ArtistXml = maker; });
    // Puts a known page up first; the check after the loop can then tell a kept page from a blank
    // one.
    ASSERT_TRUE(send(BrowserEvent::evTrackSelectionChanged, QString())) << name;
    // A throwing maker must not let its exception out of HandleEvent, as that would end the test
    // as failed before the page is looked at.
    for (quint8 code : {BrowserEvent::evAlbumFocusChanged, BrowserEvent::evArtistFocusChanged})
      EXPECT_FALSE(waitShown([&] { FFrame->HandleEvent(code, QVariant(), &sender); }, 500)) << name;
    EXPECT_TRUE(pageText().contains("No Tracks Selected")) << name;
  }
}

TEST_F(SummaryView, ATemplateErrorShowsTheProcessorsMessage)
{
  FTemplates = lumora::test::MakeTempDir("summary-broken");
  QDir().mkpath(FTemplates);
  // The select expression "fields/[" is not valid XPath, so the stylesheet is well-formed XML but
  // cannot be compiled.
  lumora::test::WriteFile(
      FTemplates + "/summarymulti.xsl",
      "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
      "<xsl:template match=\"/\"><xsl:value-of select=\"fields/[\"/></xsl:template></xsl:stylesheet>");
  FSelection = threeTracks(100);
  make();
  ASSERT_TRUE(send(BrowserEvent::evTrackSelectionChanged, QString("/music/a.mp3")));
  const QString text = pageText();
  EXPECT_TRUE(text.contains("summarymulti.xsl")) << text.toStdString();
  EXPECT_TRUE(text.contains("failed")) << text.toStdString();
  // The error text counts as shown, since send() returned true, yet no page is reported as
  // current.
  EXPECT_TRUE(FFrame->CurrentPage().isEmpty());
  // A missing template is named too.
  FSelection.SelectedCount = 0;
  // A count of 0 asks for nofiles.xsl, which the temporary folder does not have.
  ASSERT_TRUE(send(BrowserEvent::evTrackSelectionChanged, QString()));
  EXPECT_TRUE(pageText().contains("nofiles.xsl")) << pageText().toStdString();
}

TEST_F(SummaryView, EachSummaryRemovesThePreviousPagesAndNothingElse)
{
  // The first two names match the pattern for pages and have to go, whatever their extension; the
  // other two only resemble it and have to stay.
  for (const char *name : {"summary_old.html", "summary_cover.jpg", "other.html", "summary.txt"})
    lumora::test::WriteFile(FTemp + "/" + name, "x");
  FSelection = threeTracks(10);
  make();
  ASSERT_TRUE(send(BrowserEvent::evTrackSelectionChanged, QString("/music/a.mp3")));
  const QStringList first = summaryFiles();
  // Exactly one match means that both old files are gone and the new page is there.
  ASSERT_EQ(first.size(), 1);
  EXPECT_TRUE(first.first().endsWith(".html"));
  ASSERT_TRUE(send(TSummaryViewFrame::evNotInDatabase));
  const QStringList second = summaryFiles();
  ASSERT_EQ(second.size(), 1);
  // The second page has a name of its own, so a view that merely overwrote the first file would
  // fail here.
  EXPECT_NE(second, first);
  EXPECT_TRUE(QFile::exists(FTemp + "/other.html"));
  EXPECT_TRUE(QFile::exists(FTemp + "/summary.txt"));
  EXPECT_TRUE(QFile::exists(FTemp + "/summary.xml"));
}

TEST_F(SummaryView, PageScriptsReachOnlyTheAllowedCalls)
{
  make();
  TLumoraEventObject sender;
  ASSERT_TRUE(send(BrowserEvent::evAlbumFocusChanged, QVariant(), &sender));
  // The page is reported as shown before its scripts are sure to have the object, so this asks
  // repeatedly. Each question runs the event loop itself while it waits for the answer.
  spinUntil([this] { return evaluate("typeof window.external.PlayAlbum").toString() == "function"; }, 20000);
  ASSERT_EQ(evaluate("typeof window.external.PlayAlbum").toString(), "function");

  // The page's own link, then calls a page could try.
  evaluate("document.getElementById('playalbum').click();"
           "window.external.EnqueueAlbum('12'); window.external.ShowTrack('5');"
           "window.external.ShowAlbumLink('-1'); window.external.PlayItem('1 OR 1=1');");
  // PlayFile exists on the recording object and the other two do not, yet a page has to see all
  // three as undefined.
  EXPECT_EQ(evaluate("[typeof window.external.PlayFile, typeof window.external.TEEditFile,"
                     " typeof window.external.ExploreSourcePath].join(',')")
                .toString(),
            "undefined,undefined,undefined");
  // Each call has its own try block; with a shared one, an error from the first would skip the
  // second.
  evaluate("try { window.external.PlayFile('/etc/passwd'); } catch (e) {}"
           "try { window.external.SetCollapsedState('x', 1); } catch (e) {}");
  // Three calls are expected to get through. Waiting for at least three, not exactly three, lets
  // the full comparison below report a surplus.
  spinUntil([this] { return FAutomation.Calls.size() >= 3; }, 20000);
  // Calls are asynchronous: a round trip after the last one makes sure nothing more arrives.
  evaluate("1");
  QCoreApplication::processEvents(QEventLoop::AllEvents, 200);
  // The click on the page's link supplies album 12. ShowAlbumLink with '-1' and PlayItem with '1
  // OR 1=1' are missing from the list although the script called them, so their arguments must
  // have been refused before reaching the object.
  EXPECT_EQ(FAutomation.Calls, QStringList({"PlayAlbum 12", "EnqueueAlbum 12", "ShowTrack 5"}));
}

} // namespace

#include "SummaryViewTest.moc"
