/*
 * Tests the CD lookup from disc to parsed entry: reading a table of contents from an image,
 * computing the disc id, querying a server, choosing a match, then reading and parsing the entry.
 * The client works asynchronously, so the fixture tests wait in RunRequest, which runs an event
 * loop until OnRequestDone fires. A read needs a match accepted by an earlier query. One disc,
 * with tracks at frames 150 and 15750 and the lead-out at 31500, runs through the tests, which is
 * why the id 0501a202 recurs.
 */
#include "DiscImage.h"
#include "HostileServer.h"
#include "ReplayServer.h"

#include "cddb/CddbUnit.h"
#include "cddb/LocalCDDBUnit.h"
#include "core/files/VXAClassHelperUnit.h"

#include <QEventLoop>
#include <QRegularExpression>
#include <QTimer>

using namespace plugintest;

namespace {

QString Msf(const TTOCEntry &Entry)
{
  return QStringLiteral("%1:%2:%3")
      .arg(Entry.Minute, 2, 10, QLatin1Char('0'))
      .arg(Entry.Second, 2, 10, QLatin1Char('0'))
      .arg(Entry.Frame, 2, 10, QLatin1Char('0'));
}

// The TOC lines "  1: 00:02:00 ..." and "170: 07:00:00 ..." that cd-info prints for an image.
QStringList CdInfoToc(const QString &Option, const QString &Image)
{
  QByteArray out;
  lumora::test::RunProgram(QStringLiteral("cd-info"), {QStringLiteral("--no-device-info"), Option, Image}, &out);
  QStringList addresses;
  // Multiline mode lets ^ match at the start of each output line. The lead-out is printed as
  // number 170 and fits the same pattern, so its address ends the list after the tracks.
  static const QRegularExpression line(QStringLiteral("^\\s*(\\d+): (\\d\\d:\\d\\d:\\d\\d)"),
                                       QRegularExpression::MultilineOption);
  for (auto it = line.globalMatch(QString::fromUtf8(out)); it.hasNext();)
    addresses << it.next().captured(2);
  return addresses;
}

// Starts a request and runs the event loop until it is done; false when no completion came.
bool RunRequest(TCddb &Cddb, const std::function<int()> &Start)
{
  QEventLoop loop;
  bool done = false;
  Cddb.OnRequestDone = [&] {
    done = true;
    loop.quit();
  };
  if (Start() != 0)
    return false;
  // The timer keeps a lost completion from hanging the test run: the loop ends after 20 seconds
  // with done still false. With loop as its context, the timer dies with it.
  QTimer::singleShot(20000, &loop, &QEventLoop::quit);
  loop.exec();
  Cddb.OnRequestDone = nullptr;
  return done;
}

class CddbClientTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    Cddb.InternalTOCRetrieve = false;
    Cddb.ServerType = HTTP;
    Cddb.ServerAddr = QStringLiteral("127.0.0.1");
    Cddb.ServerPort = Server.Port;
    Cddb.EmailUser = QStringLiteral("user@host");
    TTOC &toc = Cddb.GetCDInfo().TOC;
    toc.TrackCount = 2;
    // 75 frames make a second: 150 is 00:02:00, 15750 is 03:30:00 and 31500 is 07:00:00, the same
    // positions as on the disc image.
    toc.Tracks[0] = CDDriveAccess::FramesToEntry(150, true);
    toc.Tracks[1] = CDDriveAccess::FramesToEntry(15750, true);
    toc.LeadOut = CDDriveAccess::FramesToEntry(31500, false);
    Cddb.OnStatusMessage = [this](const QString &Text) { Statuses << Text; };
    // Choice is read at the moment the client asks, so a test sets it before the query: an index
    // picks that match, -1 refuses them all.
    Cddb.OnMatch = [this](const QStringList &Matches, int &RightOne) {
      Offered = Matches;
      RightOne = Choice;
    };
  }
  TReplayServer Server;
  TCddb Cddb;
  QStringList Statuses;
  QStringList Offered;
  int Choice = 0;
};

} // namespace

TEST(CDDriveTest, ReadsTheImageTableOfContentsAsCdInfoDoesAndComputesTheDiscId)
{
  const TDiscImage image = MakeDiscImage();
  for (const auto &[option, file] :
       {std::pair{QStringLiteral("--cue-file"), image.Cue}, std::pair{QStringLiteral("--toc-file"), image.Toc}}) {
    TImageDrives drives(file);
    TCDDriveList list;
    ASSERT_TRUE(CDDriveAccess::EnumerateCDDrives(list, cdiAutoDetect));
    ASSERT_EQ(list.Count, 1);
    EXPECT_EQ(list.Drives[0].Device, file);
    EXPECT_FALSE(list.Drives[0].Name.isEmpty());
    EXPECT_EQ(CDDriveCaption(list.Drives[0]), QStringLiteral("(%1) %2").arg(file, list.Drives[0].Name));
    TTOC toc;
    // ReadTOC returns true on failure, the reverse of EnumerateCDDrives and SelectDrive.
    ASSERT_FALSE(CDDriveAccess::ReadTOC(list, 0, toc, cdiAutoDetect)) << file.toStdString();
    ASSERT_EQ(toc.TrackCount, 2);
    EXPECT_EQ(QStringList({Msf(toc.Tracks[0]), Msf(toc.Tracks[1]), Msf(toc.LeadOut)}), CdInfoToc(option, file));
    EXPECT_EQ(QStringList({Msf(toc.Tracks[0]), Msf(toc.Tracks[1]), Msf(toc.LeadOut)}),
              QStringList({QStringLiteral("00:02:00"), QStringLiteral("03:30:00"), QStringLiteral("07:00:00")}));
    EXPECT_EQ(toc.Tracks[0].Audio, 0xFFFFFFFFu);
    EXPECT_TRUE(TVXAClassHelper::IsAudioCD(file));

    TCddb cddb;
    EXPECT_TRUE(cddb.InternalTOCRetrieve);
    ASSERT_TRUE(cddb.SelectDrive(0));
    // The id joins three parts. The digit sums of the start seconds 2 and 210 give 2 + 3 = 05, the
    // length from the first track to the lead-out is 420 - 2 = 418 = 01a2, and the track count is
    // 02.
    EXPECT_EQ(cddb.GetCDInfo().DiscId, QStringLiteral("0501a202"));
    EXPECT_EQ(BuildQueryCommand(cddb.GetCDInfo().TOC), QStringLiteral("cddb query 0501a202 2 150 15750 420"));
    // A drive that does not exist, and a disc that is not there.
    EXPECT_TRUE(CDDriveAccess::ReadTOC(list, 3, toc, cdiAutoDetect));
    // The same toc held two tracks from the earlier read, so a failed read resets the count.
    EXPECT_EQ(toc.TrackCount, 0);
  }
  QByteArray out;
  // libdiscid works out the id from the same offsets on its own, which keeps the expected value
  // from resting on this program's arithmetic alone.
  ASSERT_EQ(lumora::test::RunProgram(
                QStringLiteral("/usr/bin/python3"),
                {QStringLiteral("-c"),
                 QStringLiteral("import libdiscid; print(libdiscid.put(1, 2, 31500, [150, 15750]).freedb_id)")},
                &out),
            0);
  EXPECT_EQ(out.trimmed(), "0501a202");

  TImageDrives missing(image.Folder + QStringLiteral("/none.cue"));
  TCddb cddb;
  QStringList statuses;
  cddb.OnStatusMessage = [&](const QString &Text) { statuses << Text; };
  EXPECT_FALSE(cddb.SelectDrive(0));
  EXPECT_TRUE(statuses.contains(QStringLiteral("No CD in CD/DVD drive!")));
}

TEST(CddbEntryTest, ParsesTheEntryFormat)
{
  const QStringList complete = {QStringLiteral("# xmcd"),
                                QStringLiteral("# Track frame offsets:"),
                                QStringLiteral("#       150"),
                                QStringLiteral("#"),
                                QStringLiteral("# Disc length: 3425 seconds"),
                                QStringLiteral("# Revision: 2"),
                                QStringLiteral("DISCID=0501a202"),
                                QStringLiteral("DTITLE=Various / Best of"),
                                QStringLiteral("DTITLE= Vol. 2"),
                                QStringLiteral("TTITLE0=One"),
                                QStringLiteral("TTITLE12=Twelve"),
                                QStringLiteral("TTITLE123=Nothing"),
                                QStringLiteral("EXTD=a\\nb \\\\n c"),
                                QStringLiteral("EXTT0=x"),
                                QStringLiteral("PLAYORDER=")};
  TLocalCDDB parser;
  TCDInfo info;
  // The category does not occur in the entry's lines, so parsing has to leave it alone, while the
  // old artist is replaced.
  info.Category = QStringLiteral("rock");
  info.Artist = QStringLiteral("old");
  ASSERT_EQ(parser.ParseEntry(info, complete), 0);
  EXPECT_EQ(info.Artist, QStringLiteral("Various"));
  // The two DTITLE lines are joined without a separator, the space coming from the second line
  // itself, and the part before " / " is the artist.
  EXPECT_EQ(info.Title, QStringLiteral("Best of Vol. 2"));
  EXPECT_EQ(info.TrackTitles[0], QStringLiteral("One"));
  // TTITLE123 lands in no slot, and it is not shortened to 12 either, whose title is still Twelve.
  EXPECT_EQ(info.TrackTitles[12], QStringLiteral("Twelve"));
  for (int i = 13; i < TCDInfo::kMaxTracks; ++i)
    EXPECT_TRUE(info.TrackTitles[i].isEmpty()) << i;
  // Escapes are read from left to right: backslash n becomes a CRLF, and a doubled backslash
  // becomes a single one, so the n after it stays a plain letter.
  EXPECT_EQ(info.ExtendedData, QStringLiteral("a\r\nb \\n c"));
  // The count comes from the offset list, which has one line, and not from the titles. The disc
  // length in seconds becomes the lead-out: 3425 = 57 * 60 + 5.
  EXPECT_EQ(info.TOC.TrackCount, 1);
  EXPECT_EQ(Msf(info.TOC.Tracks[0]), QStringLiteral("00:02:00"));
  EXPECT_EQ(Msf(info.TOC.LeadOut), QStringLiteral("57:05:00"));
  EXPECT_EQ(info.Revision, 2);
  EXPECT_EQ(info.Category, QStringLiteral("rock"));

  // Each missing required part, and a number that is none, make the entry corrupt.
  for (const char *drop : {"PLAYORDER=", "EXTT0=x", "# xmcd", "DISCID=0501a202"}) {
    QStringList lines = complete;
    lines.removeAll(QLatin1String(drop));
    EXPECT_EQ(parser.ParseEntry(info, lines), -4) << drop;
    EXPECT_EQ(info.TrackTitles[0], QStringLiteral("One")) << drop;
  }
  QStringList bad = complete;
  bad[5] = QStringLiteral("# Revision: x");
  EXPECT_EQ(parser.ParseEntry(info, bad), -4);
  // An empty line ends the entry.
  QStringList cut = complete;
  // Index 6 is just before DISCID, so what follows goes unread. The title parsed earlier is gone,
  // which shows that ParseEntry clears it even when the entry turns out corrupt.
  cut.insert(6, QString());
  EXPECT_EQ(parser.ParseEntry(info, cut), -4);
  EXPECT_TRUE(info.Title.isEmpty());
}

TEST_F(CddbClientTest, QueryRepliesGiveTheirStatesAndTexts)
{
  const struct
  {
    QByteArray Body;
    int Http;
    const char *Status;
    int State;
  } cases[] = {
      {"200 rock 0501a202 Test Artist / Test Album\r\n", 200, "Found exact match", TCddb::rsMatched},
      {"202 No match for disc ID 0501a202.\r\n", 200, "No match found", TCddb::rsQueryFailed},
      {"210 Found exact matches, list follows (until terminating `.')\r\nrock 0501a202 A / B\r\njazz 0501a203 C / D\r\n"
       "blues 0501a204 E / F\r\n.\r\n",
       200, "Received matches", TCddb::rsMatched},
      {"211 Found inexact matches, list follows (until terminating `.')\r\nrock 0501a202 A / B\r\n.\r\n", 200,
       "Found inexact matches", TCddb::rsMatched},
      {"403 Database entry is corrupt.\r\n", 200, "Database entry is corrupt", TCddb::rsQueryFailed},
      {"409 No handshake.\r\n", 200, "No handshake", TCddb::rsQueryFailed},
      {"500 oops\r\n", 500, "CDDB Component Internal Error: THttpCli.GetAsync failed because of error \"",
       TCddb::rsRequestError},
  };
  // The rows run on one client, so they also show that the state left by an earlier row, even a
  // failure, does not block a new query.
  for (const auto &c : cases) {
    Statuses.clear();
    Server.Reply("query", c.Body, c.Http);
    ASSERT_TRUE(RunRequest(Cddb, [&] { return Cddb.QueryCD(); })) << c.Status;
    EXPECT_EQ(Cddb.State(), c.State) << c.Status;
    EXPECT_TRUE(Statuses.join(QLatin1Char('|')).contains(QLatin1String(c.Status)))
        << Statuses.join(QLatin1Char('|')).toStdString();
  }
  // The three matches of 210 were offered and the first chosen.
  EXPECT_EQ(Cddb.GetCDInfo().Category, QStringLiteral("rock"));
  const QString query = Server.Requests().constFirst();
  // The command carries the track count, the start frames and the length in seconds, 31500 / 75 =
  // 420. The address user@host is split at the @ into the first two words of hello.
  EXPECT_TRUE(query.contains(QStringLiteral("cmd=cddb+query+0501a202+2+150+15750+420&"))) << query.toStdString();
  EXPECT_TRUE(query.contains(QStringLiteral("&hello=user+host+Lumora+2007&proto=6"))) << query.toStdString();

  // Reads: the entry, then one that is not there.
  Server.Reply(
      "query",
      "210 Found exact matches\r\nrock 0501a202 A / B\r\njazz 0501a203 C / D\r\nblues 0501a204 E / F\r\n.\r\n");
  ASSERT_TRUE(RunRequest(Cddb, [&] { return Cddb.QueryCD(); }));
  EXPECT_EQ(Offered.size(), 3);
  Server.Reply("read", DiscEntry("Caf\xc3\xa9"));
  ASSERT_TRUE(RunRequest(Cddb, [&] { return Cddb.ReadCDInfo(); }));
  EXPECT_EQ(Cddb.State(), TCddb::rsEntryRead);
  EXPECT_TRUE(Statuses.contains(QStringLiteral("Entry read")));
  EXPECT_EQ(Cddb.GetCDInfo().Title, QStringLiteral("Test Album"));
  EXPECT_EQ(Cddb.GetCDInfo().TrackExtendedData[0], QString::fromUtf8("Caf\xc3\xa9"));
  EXPECT_TRUE(Server.Requests().constLast().contains(QStringLiteral("cmd=cddb+read+rock+0501a202&hello=")));
  Server.Reply("read", "401 rock 0501a202 No such CD entry in database.\r\n");
  ASSERT_TRUE(RunRequest(Cddb, [&] { return Cddb.ReadCDInfo(); }));
  EXPECT_EQ(Cddb.State(), TCddb::rsReadFailed);
  EXPECT_TRUE(Statuses.contains(QStringLiteral("Specified CDDB entry not found")));

  // A reply that is not UTF-8 reads in the code page.
  Server.Reply("read", DiscEntry("Caf\xe9"));
  // This read follows a failed one without a new query, so a missing entry does not take the match
  // back. The lone byte E9 is not valid UTF-8, unlike the pair C3 A9 above.
  ASSERT_TRUE(RunRequest(Cddb, [&] { return Cddb.ReadCDInfo(); }));
  EXPECT_EQ(Cddb.GetCDInfo().TrackExtendedData[0], QString::fromUtf8("Caf\xc3\xa9"));
}

TEST_F(CddbClientTest, ARefusedMatchBlocksTheReadAndOnlyAHundredMatchesAreOffered)
{
  // Refusing the match turns a good 200 reply into rsQueryFailed. The read then returns -1 at once
  // and starts nothing, so it is called directly and not through RunRequest.
  Choice = -1;
  Server.Reply("query", "200 rock 0501a202 Test Artist / Test Album\r\n");
  ASSERT_TRUE(RunRequest(Cddb, [&] { return Cddb.QueryCD(); }));
  EXPECT_EQ(Cddb.State(), TCddb::rsQueryFailed);
  EXPECT_EQ(Cddb.ReadCDInfo(), -1);
  EXPECT_EQ(Statuses.constLast(), QStringLiteral("Can't perform a CDDB READ without a successful CDDB QUERY!"));

  Choice = 0;
  QByteArray many = "211 Found inexact matches\r\n";
  for (int i = 0; i < 150; ++i)
    many += "misc " + QByteArray::number(0x05000000 + i, 16) + " Artist / Album " + QByteArray::number(i) + "\r\n";
  Server.Reply("query", many + ".\r\n");
  // An address without @ yields neither user nor host, so hello begins with the space before
  // Lumora.
  Cddb.EmailUser = QStringLiteral("nobody");
  ASSERT_TRUE(RunRequest(Cddb, [&] { return Cddb.QueryCD(); }));
  EXPECT_EQ(Offered.size(), 100);
  EXPECT_TRUE(Server.Requests().constLast().contains(QStringLiteral("&hello=+Lumora+2007&")));

  // The same lookup through a proxy that asks for a password.
  TProxyServer proxy(QStringLiteral("proxyuser"), QStringLiteral("proxysecret"));
  ASSERT_TRUE(proxy.Started);
  Cddb.ProxyAddress = QStringLiteral("127.0.0.1");
  Cddb.ProxyPort = QString::number(proxy.Port);
  Cddb.ProxyUsername = QStringLiteral("proxyuser");
  Cddb.ProxyPassword = QStringLiteral("proxysecret");
  Server.Reply("query", "200 rock 0501a202 Test Artist / Test Album\r\n");
  // The exchange over the password ends at the proxy, so the server counts just one more request.
  const qsizetype before = Server.Requests().size();
  ASSERT_TRUE(RunRequest(Cddb, [&] { return Cddb.QueryCD(); }));
  EXPECT_EQ(Cddb.State(), TCddb::rsMatched) << Statuses.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(Server.Requests().size(), before + 1);
}

TEST_F(CddbClientTest, AHostileServerNeitherHoldsTheWindowNorFillsTheMemoryAndItsValuesAreBounded)
{
  lumora::test::THostileServer hostile;
  ASSERT_FALSE(hostile.Port.isEmpty());
  Cddb.ServerPort = hostile.Port;
  const struct
  {
    const char *Path;
    int State;
    const char *Says; // in the last status, which names the server; empty for none
    int Offered;
    // Long enough for a loaded machine to take in the 16 MB of the cap before the time is up.
    int TimeoutMs = 30000;
  } cases[] = {
      // Of 200,000 matches, or of a list without end, the hundred offered are all that is read.
      {"/cddb-matches", TCddb::rsMatched, "", 100},
      {"/cddb-endless", TCddb::rsMatched, "", 100},
      {"/huge", TCddb::rsRequestError, "is larger than 16 MB", 0},
      {"/trickle", TCddb::rsRequestError, "did not finish its answer within 3 seconds", 0, 3000},
      {"/malformed", TCddb::rsRequestError, "failed", 0},
      {"/redirect", TCddb::rsRequestError, "which is not followed", 0},
  };
  for (const auto &c : cases) {
    // A failed request offers nothing, so without this the hundred matches of an earlier row would
    // still be counted.
    Offered.clear();
    Statuses.clear();
    Cddb.ServerAdditionalAddr = QLatin1String(c.Path);
    Cddb.RequestTimeoutMs = c.TimeoutMs;
    lumora::test::TLoopWatch watch;
    ASSERT_TRUE(RunRequest(Cddb, [&] { return Cddb.QueryCD(); })) << c.Path;
    EXPECT_EQ(Cddb.State(), c.State) << c.Path << ": " << Statuses.join('|').toStdString();
    EXPECT_EQ(Offered.size(), c.Offered) << c.Path;
    if (*c.Says) {
      EXPECT_TRUE(Statuses.constLast().contains(QLatin1String(c.Says)))
          << c.Path << ": " << Statuses.constLast().toStdString();
      EXPECT_TRUE(Statuses.constLast().contains(hostile.Server()))
          << c.Path << ": " << Statuses.constLast().toStdString();
    }
    // A long pause would mean that the event loop, and with it the window, stood still while data
    // came in. The growth limit 64 << 20 is 64 MB, four times the cap on an answer.
    EXPECT_LT(watch.LongestPauseMs(), 1500) << c.Path;
    EXPECT_LT(watch.GrowthBytes(), 64 << 20) << c.Path;
  }

  // An entry whose values are far beyond any disc's.
  Cddb.ServerAdditionalAddr = QStringLiteral("/cddb-entry");
  lumora::test::TLoopWatch watch;
  // No query precedes this read although the last rows ended in rsRequestError, so a failed
  // request does not bar a read as a refused match does.
  ASSERT_TRUE(RunRequest(Cddb, [&] { return Cddb.ReadCDInfo(); }));
  const TCDInfo &info = Cddb.GetCDInfo();
  // An overlong artist is cut to exactly kMaxTextChars, an impossible year is dropped altogether,
  // and the extended data is shortened but not discarded, hence the check for more than 1000.
  EXPECT_EQ(info.Artist.size(), TLocalCDDB::kMaxTextChars);
  EXPECT_TRUE(info.Year.isEmpty()) << info.Year.toStdString();
  EXPECT_LE(info.ExtendedData.size(), TLocalCDDB::kMaxExtendedChars);
  EXPECT_GT(info.ExtendedData.size(), 1000);
  EXPECT_EQ(info.TrackTitles[1], QStringLiteral("Two"));
  EXPECT_LT(watch.GrowthBytes(), 64 << 20);
}

TEST(CddbEntryTest, ValuesFromAServerKeepTheirBounds)
{
  const auto entry = [](const QString &Year, const QString &Length) {
    return QStringList{"# xmcd",
                       "# Track frame offsets:",
                       "#   150",
                       "#",
                       "# Disc length: " + Length + " seconds",
                       "# Revision: 1",
                       "DISCID=0501a202",
                       "DTITLE=Artist / Album",
                       "DYEAR=" + Year,
                       "DGENRE=Rock",
                       "EXTD=",
                       "TTITLE0=" + QString(3000, 'T'),
                       "EXTT0=",
                       "PLAYORDER="};
  };
  // A bad year costs only the year: the entry still parses with 0 and the field stays empty. A bad
  // length, too large or negative, costs the whole entry with -4.
  const struct
  {
    const char *Year;
    const char *Length;
    int Result;
    const char *Kept;
  } cases[] = {
      {"1999", "420", 0, "1999"}, {"99999999999999", "420", 0, ""},  {"0", "420", 0, ""},
      {"19x9", "420", 0, ""},     {"1999", "99999999", -4, nullptr}, {"1999", "-5", -4, nullptr},
  };
  for (const auto &c : cases) {
    TLocalCDDB parser;
    TCDInfo info;
    EXPECT_EQ(parser.ParseEntry(info, entry(QLatin1String(c.Year), QLatin1String(c.Length))), c.Result)
        << c.Year << " " << c.Length;
    // Kept is null where the entry is refused. Otherwise the 3000 letters of TTITLE0 must also
    // have been cut to kMaxTextChars.
    if (c.Kept) {
      EXPECT_EQ(info.Year, QLatin1String(c.Kept)) << c.Year;
      EXPECT_EQ(info.TrackTitles[0].size(), TLocalCDDB::kMaxTextChars);
    }
  }
}
