/*
 * Runs the built Discquery plug-in inside the real plug-in host and checks both ends of a lookup:
 * the CDDB commands it sends to a server in the test, and the XML text it hands back. The fixture
 * puts the server's address and a time limit into the plug-in's registry key and loads the plug-in
 * from a folder of its own. A test then scripts the replies, asks through Tracks() or the
 * controller, and parses the answer. A call that opens a modal dialog blocks the test, so its
 * TDialogWatcher must exist before the call.
 */
#include "DiscImage.h"
#include "HostileServer.h"
#include "PluginTestSupport.h"
#include "ReplayServer.h"

#include "core/settings/RegLumoraUnit.h"
#include "platform/Registry.h"
#include "plugins/host/PluginControllerUnit.h"
#include "plugins/PluginXMLParserUnit.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

using namespace plugintest;

namespace {

// The plug-in's settings live under this key. The fixture writes them here and the settings dialog
// test reads them back, so the path must match the plug-in's own.
const QString kKey = QStringLiteral("\\Software\\Tessolvane Design\\Discquery Plugin");

// Extt0 goes in exactly as given, so a test can put markup, quotes or xmcd escapes into the first
// track's comment.
QByteArray ThreeTrackEntry(const QByteArray &Extt0)
{
  // The entry agrees with the lengths Tracks() sends. At 75 frames a second, after the 150 frame
  // lead-in, 180 s puts track two at 150 + 13500 = 13650, and 200 s puts track three at 13650 +
  // 15000 = 28650. The disc length is 180 + 200 + 240 + 2 = 622 seconds.
  return "210 rock 1a026c03 CD database entry follows\r\n# xmcd\r\n# Track frame offsets:\r\n#       150\r\n"
         "#       13650\r\n#       28650\r\n#\r\n# Disc length: 622 seconds\r\n# Revision: 1\r\nDISCID=1a026c03\r\n"
         "DTITLE=Various / Mixed Up\r\nDYEAR=2001\r\nDGENRE=Pop\r\nTTITLE0=Singer One - Opening\r\n"
         "TTITLE1=Singer Two - Middle/Part\r\nTTITLE2=Closing\r\nEXTD=\r\nEXTT0=" +
         Extt0 + "\r\nEXTT1=\r\nEXTT2=\r\nPLAYORDER=\r\n.\r\n";
}

// Runs Action on the first modal dialog titled Title once it shows; false when none came.
class TDialogWatcher
{
public:
  // Polling starts at once, but its ticks run only in an event loop, normally the one of the modal
  // dialog the test opens next. The ticks hold a bare this, so the watcher must live until the
  // dialog was seen or the tries are used up.
  TDialogWatcher(const QString &Title, std::function<void(QDialog &)> Action)
      : FTitle(Title), FAction(std::move(Action))
  {
    poll();
  }
  bool Seen = false;

private:
  void poll()
  {
    // One shot per tick, re-armed only while nothing was found, so Action runs at most once. 400
    // ticks of 50 ms give a dialog about 20 seconds to appear.
    QTimer::singleShot(50, [this] {
      auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
      if (dialog && dialog->windowTitle() == FTitle) {
        Seen = true;
        FAction(*dialog);
      } else if (++FTries < 400) {
        poll();
      }
    });
  }
  QString FTitle;
  std::function<void(QDialog &)> FAction;
  int FTries = 0;
};

// The click is synchronous, so the dialog has handled the button when this returns. The dialog
// must contain a button box that has the button asked for.
void Press(QDialog &Dialog, QDialogButtonBox::StandardButton Button)
{
  Dialog.findChild<QDialogButtonBox *>()->button(Button)->click();
}

class DiscqueryTest : public GlobalFixture
{
protected:
  // The order matters: the base sets up the globals, the registry gets its values, and the plug-in
  // is loaded last. A failed ASSERT here makes GoogleTest skip the test body, so no test runs with
  // a null Plugin.
  void SetUp() override
  {
    GlobalFixture::SetUp();
    Folder = PluginFolder(QStringLiteral("discquery"));
    CopyPlugin(BuiltPlugin("discquery"), Folder, QStringLiteral("discquery.so"));
    TRegistry registry;
    registry.SetRootKey(HKEY_CURRENT_USER);
    ASSERT_TRUE(registry.OpenKey(kKey, true));
    registry.WriteMultiString(QStringLiteral("Server List"), {Server.Entry()});
    // Three seconds is what ends a lookup the server never answers.
    registry.WriteInteger(QStringLiteral("Timeout"), 3);
    // Without verbose mode several matches are settled without a dialog, which would block a test
    // that has no watcher.
    L2Global()->Settings().SetPluginsVerbose(false);
    Controller = std::make_unique<TPluginController>(Folder, QStringList{QStringLiteral("lumorastudio")});
    ASSERT_EQ(Controller->GetPluginCount(), 1);
    Plugin = Controller->GetPlugin(0);
  }
  // The controller goes first because it holds the loaded plug-in, while the globals the plug-in
  // host uses still exist.
  void TearDown() override
  {
    Controller.reset();
    GlobalFixture::TearDown();
  }
  // Lengths in seconds and file names travel as two lists of equal size joined by "|". An empty
  // text is the answer for a lookup that found nothing.
  QString Tracks()
  {
    QString text;
    Plugin->QueryTracks(QStringLiteral("180|200|240"), QStringLiteral("/m/a.mp3|/m/b.mp3|/m/c.mp3"), QString(),
                        QString(), text);
    return text;
  }

  // Constructed with the fixture, so its address is ready when SetUp writes the server list. Being
  // declared before Controller, it is also destroyed after it.
  TReplayServer Server;
  QString Folder;
  std::unique_ptr<TPluginController> Controller;
  // Borrowed from Controller and valid only as long as that is.
  TAbstractPlugin *Plugin = nullptr;
};

} // namespace

TEST_F(DiscqueryTest, AnswersATrackLookupFromTheLengths)
{
  const TLumoraGeneralPluginImplEx &properties = Plugin->Properties();
  EXPECT_EQ(properties.Name, QStringLiteral("Discquery Plugin"));
  EXPECT_EQ(properties.Version, QStringLiteral("2007.0.0.1"));
  EXPECT_TRUE(properties.TrackInfo && properties.Configure && properties.AudioCD);
  EXPECT_FALSE(properties.AlbumInfo || properties.ArtistInfo || properties.Lyrics);

  Server.Reply("query", "200 rock 1a026c03 Various / Mixed Up\r\n");
  // The comment holds a CDATA end, a quote and a field element, which must not break out of the
  // answer's XML, and a literal backslash-n, the xmcd escape for a line break.
  Server.Reply("read", ThreeTrackEntry("Says \"]]><field name='title' content='x'/> caf\xc3\xa9\\nnext"));
  const QString text = Tracks();
  ASSERT_FALSE(text.isEmpty());
  const QStringList requests = Server.Requests();
  ASSERT_EQ(requests.size(), 2);
  // The disc ID is worked out from the lengths. The start seconds 2, 182 and 382 have digit sums 2
  // + 11 + 13 = 26 = 1a, the playing time 620 is 026c, and there are 03 tracks.
  EXPECT_TRUE(requests[0].contains(QStringLiteral("cmd=cddb+query+1a026c03+3+150+13650+28650+622&")))
      << requests[0].toStdString();
  EXPECT_TRUE(requests[1].contains(QStringLiteral("cmd=cddb+read+rock+1a026c03&")));
  EXPECT_FALSE(text.contains(QStringLiteral("\"length\"")));
  EXPECT_FALSE(text.contains(QStringLiteral("\"cd-drive\"")));

  const QString file = lumora::test::MakeTempDir(QStringLiteral("answer")) + QStringLiteral("/answer.xml");
  lumora::test::WriteFile(file, text.toLatin1());
  QByteArray errors;
  // A second XML parser judges the whole answer, so the check does not rest on what the program's
  // own parser tolerates.
  EXPECT_EQ(lumora::test::RunProgram(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file}, nullptr, &errors), 0)
      << errors.toStdString();

  L2Global()->Settings().SetUseCapitalizer(false);
  TPluginXMLParser parser(text);
  parser.Parse();
  ASSERT_EQ(parser.AlbumCount(), 1);
  const TAlbumItem &album = *parser.Album(0);
  EXPECT_EQ(album.Name, QStringLiteral("Mixed Up"));
  EXPECT_EQ(album.Artist, QStringLiteral("Various"));
  EXPECT_EQ(album.ReleaseYear, 2001);
  ASSERT_EQ(album.TrackCount(), 3);
  const struct
  {
    // A title is split at its hyphen and the blanks around it stay, hence "Singer One " and "
    // Opening". The slash in "Middle/Part" does not split, and "Closing", having no hyphen, takes
    // the album's artist.
    const char *Artist, *Title;
  } expected[] = {{"Singer One ", " Opening"}, {"Singer Two ", " Middle/Part"}, {"Various", "Closing"}};
  for (int i = 0; i < 3; ++i) {
    const TTrackItem &track = *album.Track(i);
    EXPECT_EQ(track.Number, i + 1);
    EXPECT_EQ(track.Artist, QLatin1String(expected[i].Artist)) << i;
    EXPECT_EQ(track.Title, QLatin1String(expected[i].Title)) << i;
    // The genre comes from DGENRE, not from the category "rock" that the query reply names.
    EXPECT_EQ(track.Genre, QStringLiteral("Pop"));
    EXPECT_EQ(track.RecordingYear, 2001);
    EXPECT_EQ(track.Length, 0);
  }
  // The server's comment arrives as its text and adds no field.
  EXPECT_EQ(album.Track(0)->Comment,
            QString::fromUtf8("Says \"]]><field name='title' content='x'/> caf\xc3\xa9\r\nnext"));
  EXPECT_EQ(text.count(QStringLiteral("<field name=\"title\"")), 3);
}

TEST_F(DiscqueryTest, AnswersTheDiscInTheDrive)
{
  const TDiscImage image = MakeDiscImage();
  // The cue sheet stands in for the drive until this object leaves the scope, so it must be in
  // place before the query.
  TImageDrives drives(image.Cue);
  L2Global()->Settings().SetPluginsAudioCDInformation(QStringLiteral("discquery.so"));
  Server.Reply("query", "200 rock 0501a202 Test Artist / Test Album\r\n");
  Server.Reply("read", DiscEntry());
  TAudioCDResult result;
  Controller->QueryAudioCD(result);
  ASSERT_FALSE(result.Text.isEmpty());
  // Track one lasts 208 s, so track two starts at 150 + 15600 = 15750, and the length is 208 + 210
  // + 2 = 420. In the ID, 05 is the digit sum of 2 and 210, 01a2 is 418 seconds, and 02 the track
  // count.
  EXPECT_TRUE(Server.Requests().constFirst().contains(QStringLiteral("cmd=cddb+query+0501a202+2+150+15750+420&")));
  TPluginXMLParser parser(result.Text);
  parser.Parse();
  ASSERT_EQ(parser.AlbumCount(), 1);
  const TAlbumItem &album = *parser.Album(0);
  EXPECT_EQ(album.Artist, QStringLiteral("Test Artist"));
  EXPECT_EQ(album.Name, QStringLiteral("Test Album"));
  EXPECT_EQ(album.ReleaseYear, 1999);
  EXPECT_EQ(album.CdDrive, image.Cue);
  ASSERT_EQ(album.TrackCount(), 2);
  EXPECT_EQ(album.Track(0)->Title, QStringLiteral("First Song"));
  EXPECT_EQ(album.Track(1)->Title, QStringLiteral("Second Song"));
  // Unlike the lookup from files, the disc's answer carries lengths: 15600 / 75 = 208 and 15750 /
  // 75 = 210 seconds.
  EXPECT_EQ(album.Track(0)->Length, 208);
  EXPECT_EQ(album.Track(1)->Length, 210);
}

TEST_F(DiscqueryTest, SeveralMatchesAreChosenFromOrTheFirstIsRead)
{
  Server.Reply("query", "210 Found exact matches\r\njazz 1a026c03 First / One\r\nrock 1a026c04 Second / Two\r\n"
                        "blues 1a026c05 Third / Three\r\n.\r\n");
  Server.Reply("read", ThreeTrackEntry("x"));
  EXPECT_FALSE(Tracks().isEmpty());
  EXPECT_TRUE(Server.Requests().constLast().contains(QStringLiteral("cmd=cddb+read+jazz+1a026c03&")));

  L2Global()->Settings().SetPluginsVerbose(true);
  QStringList rows;
  TDialogWatcher watcher(QStringLiteral("Multiple Album Matches Found"), [&](QDialog &Dialog) {
    auto *list = Dialog.findChild<QTreeWidget *>();
    for (int i = 0; list && i < list->topLevelItemCount(); ++i)
      rows << list->topLevelItem(i)->text(0);
    Dialog.grab().save(lumora::test::BinaryDir() + QStringLiteral("/discquery-matches.png"));
    Press(Dialog, QDialogButtonBox::Cancel);
  });
  // The replies stay scripted, so the second lookup gets the same three matches. Exactly one more
  // request, the query, may follow this count.
  const qsizetype before = Server.Requests().size();
  EXPECT_TRUE(Tracks().isEmpty());
  EXPECT_TRUE(watcher.Seen);
  EXPECT_EQ(rows, QStringList({QStringLiteral("First / One"), QStringLiteral("Second / Two"),
                               QStringLiteral("Third / Three")}));
  EXPECT_EQ(Server.Requests().size(), before + 1) << "no read after Cancel";
}

TEST_F(DiscqueryTest, AFailedOrStalledReadGivesTheEmptyAnswer)
{
  Server.Reply("query", "200 rock 1a026c03 Various / Mixed Up\r\n");
  Server.Reply("read", "401 rock 1a026c03 No such CD entry in database.\r\n");
  EXPECT_TRUE(Tracks().isEmpty());
  Server.Reply("read", "500 oops\r\n", 500);
  EXPECT_TRUE(Tracks().isEmpty());
  // The query is now left without a reply, and the three second limit from SetUp has to end it.
  Server.Hang("query");
  EXPECT_TRUE(Tracks().isEmpty());
  EXPECT_TRUE(PluginResultFile::IsEmpty());
}

TEST_F(DiscqueryTest, AHostileServerEndsTheLookupWithinTheClientsBoundsAndTheJournalNamesThem)
{
  // The plug-in's own lookup time, shorter than the client's minute, is the time the answers have
  // (long enough for a loaded machine to take in the 16 MB of the cap before it is up).
  const struct
  {
    const char *Path;
    const char *Says;
    int Seconds;
  } cases[] = {
      {"/huge", "is larger than 16 MB", 30},
      {"/announced", "is larger than 16 MB", 30},
      {"/trickle", "within 3 seconds", 3},
      // Of a list without end, the matches offered are all that is read, for the query and the read.
      {"/cddb-endless", "", 30},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Path);
    lumora::test::THostileServer hostile(QLatin1String(c.Path));
    ASSERT_FALSE(hostile.Port.isEmpty());
    TRegistry registry;
    registry.SetRootKey(HKEY_CURRENT_USER);
    ASSERT_TRUE(registry.OpenKey(kKey, true));
    registry.WriteMultiString(QStringLiteral("Server List"),
                              {QStringLiteral("127.0.0.1:%1 (hostile)").arg(hostile.Port)});
    // The plug-in is already loaded, so the case works only because a lookup takes up the key's
    // current values.
    registry.WriteInteger(QStringLiteral("Timeout"), c.Seconds);
    QElapsedTimer clock;
    clock.start();
    lumora::test::TLoopWatch watch;
    EXPECT_TRUE(Tracks().isEmpty());
    // Ten seconds of slack on top of the limit: 13 s for the trickle, 40 s for the others.
    EXPECT_LT(clock.elapsed(), (c.Seconds + 10) * 1000);
    // 64 << 20 is 67108864 bytes, four times the 16 MB cap, which leaves room for copies but not
    // for an unbounded answer.
    EXPECT_LT(watch.GrowthBytes(), 64 << 20);
    if (*c.Says) {
      const QString journal = Journal();
      EXPECT_TRUE(journal.contains(QLatin1String(c.Says))) << journal.right(2000).toStdString();
      EXPECT_TRUE(journal.contains(hostile.Server())) << journal.right(2000).toStdString();
    }
  }
}

TEST_F(DiscqueryTest, TheSettingsDialogStoresItsStateOnOk)
{
  const TDiscImage image = MakeDiscImage();
  TImageDrives drives(image.Cue);
  TDialogWatcher watcher(QStringLiteral("Discquery"), [&](QDialog &Dialog) {
    Dialog.grab().save(lumora::test::BinaryDir() + QStringLiteral("/discquery-settings.png"));
    Press(Dialog, QDialogButtonBox::Ok);
  });
  EXPECT_TRUE(Plugin->ConfigureSucceeded());
  EXPECT_TRUE(watcher.Seen);
  TRegistry registry(KEY_READ);
  registry.SetRootKey(HKEY_CURRENT_USER);
  ASSERT_TRUE(registry.OpenKeyReadOnly(kKey));
  // SetUp writes none of these four, and false or 0 alone would not show that a value was stored.
  for (const char *name : {"Use Proxy", "Audio Files", "Audio CD Drive", "Server"})
    EXPECT_TRUE(registry.ValueExists(QLatin1String(name))) << name;
  EXPECT_FALSE(registry.ReadBool(QStringLiteral("Use Proxy")));
  EXPECT_TRUE(registry.ReadBool(QStringLiteral("Audio Files")));
  EXPECT_EQ(registry.ReadInteger(QStringLiteral("Audio CD Drive")), 0);

  // A watcher acts on one dialog only, so the second run needs its own.
  TDialogWatcher cancel(QStringLiteral("Discquery"), [&](QDialog &Dialog) { Press(Dialog, QDialogButtonBox::Cancel); });
  EXPECT_FALSE(Plugin->ConfigureSucceeded());
  EXPECT_TRUE(cancel.Seen);
}
