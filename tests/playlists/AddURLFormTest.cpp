/*
 * Checks how the form turns the address of a playlist into the stream address inside it. Local
 * servers supply the playlists, ResolveStreamURL fetches what stands in the address field, and the
 * test then reads the address, the title and the message back from the form. On success the
 * address is replaced and the message is empty; on failure the typed address stays and the message
 * names it or its server. One form serves many addresses in a row, so nothing of an earlier result
 * may linger.
 */
#include "playlists/AddURLFormUnit.h"

#include "HostileServer.h"
#include "LocalWebServer.h"
#include "TestEnvironment.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

TEST(AddURLForm, OkWantsAnAddressAndPlaylistAddressesAreFollowedSafely)
{
  TLocalWebServer server;
  // Of the two entries the first one counts, together with its title. The mixed case in its path
  // and query must come through unchanged.
  server.Pages[QStringLiteral("/radio.pls")] =
      "[playlist]\nNumberOfEntries=2\nFile1=http://stream.example:8000/Live?Key=AbC\n"
      "Title1=Example Live\nLength1=-1\nFile2=http://other.example/\n";
  // A file address and, on the next page, a bare path are both refused: the field keeps the
  // playlist's own address and a message appears.
  server.Pages[QStringLiteral("/local.pls")] = "[playlist]\nNumberOfEntries=1\nFile1=file:///etc/passwd\nTitle1=x\n";
  server.Pages[QStringLiteral("/path.pls")] = "[playlist]\nNumberOfEntries=1\nFile1=/etc/passwd\nTitle1=x\n";
  // The first reference names a local file and is passed over for the second, whose tag and
  // attribute are spelled in another case. No title is given, so the typed one stays.
  server.Pages[QStringLiteral("/station.asx")] =
      "<asx version=\"3.0\">\n<entry>\n<ref href=\"file:///etc/passwd\"/>\n"
      "<Ref HREF=\"https://Media.Example/Path/Stream.WMA?ID=X1\"/>\n</entry>\n</asx>\n";
  server.Pages[QStringLiteral("/huge.pls")] = QByteArray(5 * 1024 * 1024, 'x');

  TAddURLForm form;
  form.TitleEdit()->setText(QStringLiteral("only a title"));
  EXPECT_FALSE(form.OkButton()->isEnabled());
  // Blanks alone do not count as an address.
  form.URLEdit()->setText(QStringLiteral("  "));
  EXPECT_FALSE(form.OkButton()->isEnabled());

  const struct
  {
    const char *Path;
    QString Address; // empty: unchanged
    QString Title;
    bool Message;
  } cases[] = {
      {"/radio.pls", QStringLiteral("http://stream.example:8000/Live?Key=AbC"), QStringLiteral("Example Live"), false},
      {"/local.pls", QString(), QStringLiteral("typed"), true},
      {"/path.pls", QString(), QStringLiteral("typed"), true},
      {"/station.asx", QStringLiteral("https://Media.Example/Path/Stream.WMA?ID=X1"), QStringLiteral("typed"), false},
      {"/huge.pls", QString(), QStringLiteral("typed"), true},
  };
  // The order matters: the successful /station.asx follows the refused /path.pls, so its empty
  // message also shows that the former message was cleared.
  for (const auto &c : cases) {
    const QString typed = server.Url(QLatin1String(c.Path));
    form.URLEdit()->setText(typed);
    form.TitleEdit()->setText(QStringLiteral("typed"));
    EXPECT_TRUE(form.OkButton()->isEnabled());
    form.ResolveStreamURL();
    EXPECT_EQ(form.URLEdit()->text(), c.Address.isEmpty() ? typed : c.Address) << c.Path;
    EXPECT_EQ(form.TitleEdit()->text(), c.Title) << c.Path;
    EXPECT_EQ(!form.Message().isEmpty(), c.Message) << c.Path << " " << form.Message().toStdString();
    // Reads as an implication: where a message is expected, it must contain the typed address.
    EXPECT_TRUE(!c.Message || form.Message().contains(typed)) << form.Message().toStdString();
  }
  EXPECT_EQ(server.Agents.first(), QStringLiteral("Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1)"));

  // A server that never answers: a message within the time limit, the address as typed.
  form.TimeoutMs = 700;
  // The path has no playlist extension, so the query brings one.
  const QString silent = server.Url(QStringLiteral("/silent")) + QStringLiteral("?x.pls");
  form.URLEdit()->setText(silent);
  QElapsedTimer clock;
  clock.start();
  form.ResolveStreamURL();
  EXPECT_LT(clock.elapsed(), 10000);
  EXPECT_EQ(form.URLEdit()->text(), silent);
  // The limit is 700 ms; the 100 ms below it allow for inexact timers, while giving up at once
  // still fails.
  EXPECT_GE(clock.elapsed(), 600) << "given up before the time limit";
  EXPECT_FALSE(form.Message().isEmpty());
  EXPECT_TRUE(form.isEnabled());
}

TEST(AddURLForm, AHostileServerGetsAMessageNamingItAndNeitherHoldsTheWindowNorFillsTheMemory)
{
  lumora::test::THostileServer server;
  ASSERT_FALSE(server.Port.isEmpty());
  TAddURLForm form;
  form.TimeoutMs = 2000;
  form.TitleEdit()->setText(QStringLiteral("typed"));
  for (const char *path : {"/huge", "/trickle", "/announced", "/malformed", "/redirect", "/loop"}) {
    const QString typed = server.Url(QLatin1String(path)) + QStringLiteral("?x.pls");
    form.URLEdit()->setText(typed);
    // Made anew for each path just before the call, so that pause and growth belong to this one
    // address.
    lumora::test::TLoopWatch watch;
    form.ResolveStreamURL();
    EXPECT_EQ(form.URLEdit()->text(), typed) << path;
    EXPECT_TRUE(form.Message().contains(server.Server())) << path << ": " << form.Message().toStdString();
    // Less than the time limit of 2000 ms: a form that blocked the event loop until the limit ran
    // out would fail here.
    EXPECT_LT(watch.LongestPauseMs(), 1500) << path;
    // 64 << 20 is 64 MiB, counted in bytes.
    EXPECT_LT(watch.GrowthBytes(), 64 << 20) << path;
    EXPECT_TRUE(form.isEnabled()) << path;
  }
}

} // namespace
