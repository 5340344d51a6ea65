/*
 * Checks the XML form of a playlist from both sides: lists are saved, then read back by the class
 * itself and by xmllint and Python's ElementTree. Hand-made byte strings cover missing attributes,
 * letter case, encodings and broken documents. Two helpers serve the tests, one giving a path in a
 * temporary folder and one returning the journal text that a piece of work added.
 */
#include "core/journal/LoggerUnit.h"
#include "playlists/files/LumoraPlaylistFileUnit.h"

#include "TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using lumora::test::ReadFile;
using lumora::test::RunProgram;
using lumora::test::WriteFile;

namespace {

// Joins markup characters, Latin-1 and Cyrillic letters, a tab, a line break and U+0001, a
// character XML 1.0 cannot hold even as a reference.
const QString kAwkwardTitle = QStringLiteral("R&B <live> @ Café \u0416\u0451\u043b\u0442\u044b\u0439\tside\nB\u0001");

// The folder takes its name from the running test, so this must be called inside a test body;
// elsewhere current_test_info() is null.
QString TempFile(const QString &Name)
{
  return QDir(lumora::test::MakeTempDir(
                  QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name())))
      .filePath(Name);
}

// The journal lines written while the callback ran.
QString JournalOf(const std::function<void()> &Work)
{
  // The size is measured once the journal is open, so whatever the file holds by then is left out.
  // It counts bytes, which is why the cut is made before the text is decoded.
  CreateJournal(false);
  const QString journal = GetJournalFileName();
  const qsizetype before = ReadFile(journal).size();
  Work();
  FreeJournal();
  return QString::fromUtf8(ReadFile(journal).mid(before));
}

TEST(LumoraPlaylistFileTest, AwkwardTextsSurviveAndEveryPeerReadsTheFile)
{
  const QString name = TempFile(QStringLiteral("recent.xml"));
  TLumoraPlaylistFile file;
  file.SetName(QStringLiteral("Recent Playlist"));
  file.AddEntry(QStringLiteral("/music/a & b.mp3"), 12, QStringLiteral("Rock"), QStringLiteral("Album \"1\""), 120, 204,
                61, kAwkwardTitle, QStringLiteral("O'Neil"));
  // Same file and same database id as the entry before: both must be kept, so the count read back
  // below is 4.
  file.AddEntry(QStringLiteral("/music/a & b.mp3"), 12, QString(), QString(), -1, 0, 61, QStringLiteral("again"),
                QString());
  file.AddEntry(QStringLiteral("https://radio.example/live?x=1&y=2"), -1, QString(), QString(), 0, 0, 0,
                QStringLiteral("\U0001F3B5 radio"), QString());
  // Linux file names may hold line breaks and tabs.
  const QString brokenName = QStringLiteral("/music/two\nlines\r\tand a tab.mp3");
  file.AddEntry(brokenName, 13, QString(), QString(), 0, 0, 0, QStringLiteral("broken"), QString());
  file.SaveToFile(name, QStringLiteral("ISO-8859-1"));

  const QByteArray bytes = ReadFile(name);
  EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><xmldata id=\"Lumora Playlist\">\r\n"));
  // The cast matters where char is signed: a byte such as 0xE9 would be negative there and pass
  // the comparison. Cyrillic letters do not exist in ISO-8859-1, so they can reach the file only
  // as character references.
  for (char c : bytes)
    ASSERT_TRUE(uchar(c) < 128) << "only ASCII goes into the file";
  EXPECT_EQ(RunProgram(QStringLiteral("xmllint"), {QStringLiteral("--noout"), name}), 0);

  QByteArray out;
  ASSERT_EQ(
      RunProgram(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral(
                      "import sys, xml.etree.ElementTree as E\n"
                      "for e in E.parse(sys.argv[1]).getroot().find('entries'):\n"
                      "  sys.stdout.buffer.write((e.get('title') + '|' + e.get('file') + '\\0').encode('utf-8'))\n"),
                  name},
                 &out),
      0);
  // Titles hold line breaks, so the script ends each row with a NUL instead. The last NUL leaves
  // an empty element, giving five elements for four entries.
  const QList<QByteArray> rows = out.split('\0');
  ASSERT_GE(rows.size(), 3);
  QString expected = kAwkwardTitle;
  // The control character is dropped on saving, while the tab and line break must survive. An XML
  // parser turns raw ones inside an attribute into spaces, so they have to be written as
  // references.
  expected.remove(QChar(1));
  EXPECT_EQ(QString::fromUtf8(rows[0]), expected + QStringLiteral("|/music/a & b.mp3"));
  EXPECT_EQ(QString::fromUtf8(rows[2]), QStringLiteral("\U0001F3B5 radio|https://radio.example/live?x=1&y=2"));
  ASSERT_GE(rows.size(), 4);
  EXPECT_EQ(QString::fromUtf8(rows[3]), QStringLiteral("broken|") + brokenName);

  TLumoraPlaylistFile back;
  back.LoadFromFile(name);
  ASSERT_EQ(back.GetCount(), 4);
  EXPECT_EQ(back.GetEntry(3).File, brokenName);
  EXPECT_EQ(back.GetEntry(0).Title, expected);
  EXPECT_EQ(back.GetEntry(0).Artist, QStringLiteral("O'Neil"));
  EXPECT_EQ(back.GetEntry(0).Album, QStringLiteral("Album \"1\""));
  EXPECT_EQ(back.GetEntry(0).Rating, 204);
  EXPECT_EQ(back.GetEntry(0).Bpm, 120);
  EXPECT_EQ(back.GetEntry(0).Length, 61);
  EXPECT_EQ(back.GetEntry(0).DbId, 12);
  EXPECT_EQ(back.GetEntry(1).Bpm, -1);
  EXPECT_EQ(back.GetEntry(2).File, QStringLiteral("https://radio.example/live?x=1&y=2"));
}

TEST(LumoraPlaylistFileTest, ReadsDefaultsCaseAndFilesOfTheWindowsProgram)
{
  const struct
  {
    const char *Name;
    QByteArray Data;
    QString File, Title;
    // An absent attribute reads as 0 for Length and Rating and as -1 for DbId and Bpm. A value
    // that is no number, like BPM "x", also gives -1.
    int Length, DbId, Rating, Bpm;
  } cases[] = {
      {"only a file", "<?xml version=\"1.0\"?><xmldata><header/><entries><entry file=\"x\"/></entries></xmldata>",
       QStringLiteral("x"), QString(), 0, -1, 0, -1},
      {"upper case",
       "<XMLDATA><ENTRIES><ENTRY FILE=\"/a.mp3\" TITLE=\"T\" LENGTH=\"5\" DBID=\"3\" RATING=\"51\" "
       "BPM=\"x\"/></ENTRIES></XMLDATA>",
       QStringLiteral("/a.mp3"), QStringLiteral("T"), 5, 3, 51, -1},
      {"Windows bytes",
       "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><xmldata><entries>"
       "<entry file=\"C:\\m\\\x80.mp3\" title=\"Caf&#233; \x80\"/></entries></xmldata>",
       QStringLiteral("C:\\m\\\u20AC.mp3"), QStringLiteral("Caf\u00E9 \u20AC"), 0, -1, 0, -1},
      {"UTF-8",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?><xmldata><entries><entry "
       "file=\"/\xC3\xA9.mp3\"/></entries></xmldata>",
       QStringLiteral("/\u00E9.mp3"), QString(), 0, -1, 0, -1},
  };
  // The "Windows bytes" case declares ISO-8859-1, yet its byte 0x80 must come out as the euro
  // sign, its meaning in Windows-1252. The UTF-8 case shows that a declared UTF-8 is followed.
  for (const auto &c : cases) {
    TLumoraPlaylistFile file;
    file.LoadFromBytes(c.Data);
    ASSERT_EQ(file.GetCount(), 1) << c.Name;
    const TLumoraPlaylistEntry &entry = file.GetEntry(0);
    EXPECT_EQ(entry.File, c.File) << c.Name;
    EXPECT_EQ(entry.Title, c.Title) << c.Name;
    EXPECT_EQ(entry.Length, c.Length) << c.Name;
    EXPECT_EQ(entry.DbId, c.DbId) << c.Name;
    EXPECT_EQ(entry.Rating, c.Rating) << c.Name;
    EXPECT_EQ(entry.Bpm, c.Bpm) << c.Name;
  }
}

TEST(LumoraPlaylistFileTest, DamagedFilesGiveNoEntries)
{
  TLumoraPlaylistFile notXml;
  const QString quiet = JournalOf([&] {
    notXml.LoadFromBytes("this is no XML <<<");
    // The first entry here is complete and the break comes in the second, but the count of 0 below
    // means that entries read before the break are not kept.
    notXml.LoadFromBytes("<?xml version=\"1.0\"?><xmldata><entries><entry file=\"/a.mp3\"/><entry fi");
  });
  EXPECT_EQ(notXml.GetCount(), 0);
  EXPECT_FALSE(quiet.contains(QStringLiteral("Error reading active playlist"))) << quiet.toStdString();

  TLumoraPlaylistFile noEntries;
  // Well-formed XML without an entries element is the case that does write a journal line, unlike
  // the two broken texts above.
  const QString said = JournalOf([&] { noEntries.LoadFromBytes("<xmldata><header/></xmldata>"); });
  EXPECT_EQ(noEntries.GetCount(), 0);
  EXPECT_TRUE(said.contains(QStringLiteral("Error reading active playlist: "))) << said.toStdString();

  // A document type is refused, so no entity can expand.
  TLumoraPlaylistFile planted;
  planted.LoadFromBytes("<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY a \"aaaa\">]><xmldata><entries>"
                        "<entry file=\"&a;\"/></entries></xmldata>");
  EXPECT_EQ(planted.GetCount(), 0);

  const QString name = TempFile(QStringLiteral("missing.xml"));
  TLumoraPlaylistFile missing;
  // Caught by hand so that the message can be checked too: it must name the file that could not be
  // read.
  try {
    missing.LoadFromFile(name);
    ADD_FAILURE() << "a missing file must raise";
  } catch (const std::runtime_error &error) {
    EXPECT_TRUE(QString::fromUtf8(error.what()).contains(name)) << error.what();
  }
}

TEST(LumoraPlaylistFileTest, AnEmptyListIsAnEmptyEntriesElement)
{
  const QString name = TempFile(QStringLiteral("empty.xml"));
  TLumoraPlaylistFile file;
  file.SaveToFile(name, QStringLiteral("UTF-8"));
  // An empty list still gets a separate opening and closing tag, with CRLF line ends, and stays
  // well-formed for xmllint.
  EXPECT_TRUE(ReadFile(name).contains("<entries>\r\n</entries>\r\n</xmldata>\r\n"));
  EXPECT_EQ(RunProgram(QStringLiteral("xmllint"), {QStringLiteral("--noout"), name}), 0);
  TLumoraPlaylistFile back;
  back.LoadFromFile(name);
  EXPECT_EQ(back.GetCount(), 0);
}

} // namespace
