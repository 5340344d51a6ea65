/*
 * Loads the built lyrelink library, points the lyrics-program setting at a small shell script and
 * checks which arguments reach that script. The library is driven through three exported C
 * functions that create an object, ask it for lyrics and free it. The script runs beside the test,
 * so its records are collected from a file that is polled. The setup has to come first, because it
 * resolves the functions and writes the script.
 */
#include "PluginTestSupport.h"

#include "core/settings/RegLumoraUnit.h"

#include <QElapsedTimer>
#include <QLibrary>
#include <QThread>

using namespace plugintest;

namespace {

class LyrelinkTest : public GlobalFixture
{
protected:
  void SetUp() override
  {
    GlobalFixture::SetUp();
    Library.setFileName(BuiltPlugin("lyrelink"));
    ASSERT_TRUE(Library.load()) << Library.errorString().toStdString();
    Create = reinterpret_cast<void *(*)()>(Library.resolve("ELAutoObjectCreate"));
    Find = reinterpret_cast<int32_t (*)(void *, const char *, const char *)>(Library.resolve("FindLyrics"));
    Free = reinterpret_cast<void (*)(void *)>(Library.resolve("ELAutoObjectFree"));
    ASSERT_TRUE(Create && Find && Free);
    Folder = lumora::test::MakeTempDir(QStringLiteral("lyrics"));
    Output = Folder + QStringLiteral("/calls.txt");
    Program = Folder + QStringLiteral("/lyrics-program");
    // One record per call, appended by a single write so that two programs never interleave.
    lumora::test::WriteFile(Program, QStringLiteral("#!/bin/sh\nr=\"$#\"\nfor a in \"$@\"; do r=\"$r\n[$a]\"; done\n"
                                                    "printf '%s\\nid=%s\\n' \"$r\" \"$LYRELINK_REQUEST_ID\" >> '%1'\n")
                                         .arg(Output)
                                         .toUtf8());
    // The script is written as plain data, so it needs the execute bit before it can be started.
    QFile::setPermissions(Program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  void TearDown() override
  {
    // The three function pointers lead into this library, so each object has to be freed before
    // this point.
    Library.unload();
    GlobalFixture::TearDown();
  }
  // The program's records once Count calls have arrived.
  QStringList WaitForCalls(int Count) const
  {
    QElapsedTimer clock;
    clock.start();
    QStringList lines;
    while (clock.elapsed() < 10000) {
      lines = QString::fromUtf8(lumora::test::ReadFile(Output)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
      // A record is four lines, such as 2, [Band], [Song] and the id, so a bare 2 marks one record
      // and a closing id line shows the last is complete. With Count at least 1, last() is not
      // reached on an empty list. After ten seconds the lines so far are returned.
      if (lines.count(QStringLiteral("2")) >= Count && lines.last().startsWith(QStringLiteral("id=")))
        break;
      QThread::msleep(20);
    }
    return lines;
  }

  QLibrary Library;
  void *(*Create)() = nullptr;
  int32_t (*Find)(void *, const char *, const char *) = nullptr;
  void (*Free)(void *) = nullptr;
  QString Folder, Output, Program;
};

} // namespace

TEST_F(LyrelinkTest, HandsArtistAndTitleToTheConfiguredProgram)
{
  TRegLumora &settings = L2Global()->Settings();
  settings.SetLyricsProgram(QString());
  void *first = Create();
  EXPECT_EQ(Find(first, "Artist", "Title"), 0);
  // Configured after the first call: this object keeps what it found, a new one sees it.
  settings.SetLyricsProgram(Program);
  EXPECT_EQ(Find(first, "Artist", "Title"), 0);
  // A program would run beside the test, so it gets time to leave a record before its absence is
  // checked.
  QThread::msleep(200);
  EXPECT_FALSE(QFile::exists(Output));
  Free(first);

  void *second = Create();
  const QString touched = Folder + QStringLiteral("/x");
  // A shell that expanded this title would create the file x, and the apostrophe would upset
  // single quotes.
  const QByteArray title = QStringLiteral("Don't $(touch %1)").arg(touched).toUtf8();
  // An empty artist must still arrive as its own argument: the record starts with 2 and [], not
  // with 1.
  EXPECT_EQ(Find(second, "", title.constData()), 0);
  EXPECT_EQ(Find(second, "Band", "Song"), 0);
  const QStringList lines = WaitForCalls(2);
  Free(second);
  const QString id = QStringLiteral("id={3F0E2194-29B0-4E6D-ABA3-FA0426DF8E4B}");
  const QStringList first3 = lines.mid(0, 4), second3 = lines.mid(4, 4);
  const QStringList expectedA = {QStringLiteral("2"), QStringLiteral("[]"),
                                 QStringLiteral("[") + QString::fromUtf8(title) + QStringLiteral("]"), id};
  const QStringList expectedB = {QStringLiteral("2"), QStringLiteral("[Band]"), QStringLiteral("[Song]"), id};
  // The two programs run side by side, so their records may come in either order.
  EXPECT_TRUE((first3 == expectedA && second3 == expectedB) || (first3 == expectedB && second3 == expectedA))
      << lines.join(QLatin1Char('|')).toStdString();
  EXPECT_FALSE(QFile::exists(touched));
}
