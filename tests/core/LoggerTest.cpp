/*
 * Writes journals and reads the files back to check their names, line form, thread behaviour and
 * handling between runs. One helper splits a journal into lines and another checks a line's time
 * stamp and label before it returns the text. The journal is global: it must be created before
 * messages are logged, and the fixture frees it after each test. The first line of each journal is
 * the process line, so logged messages start at index 1.
 */
#include "core/journal/LoggerUnit.h"
#include "core/journal/LumoraJournalUnit.h"
#include "platform/MessageBoxService.h"
#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QThread>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A file that cannot be opened gives no lines. The line break after the last line would leave an
// empty entry at the end, which is dropped so that the count is the number of lines written.
QStringList journalLines(const QString &FileName)
{
  QFile file(FileName);
  if (!file.open(QIODevice::ReadOnly))
    return {};
  QStringList lines = QString::fromUtf8(file.readAll()).split("\r\n");
  if (!lines.isEmpty() && lines.last().isEmpty())
    lines.removeLast();
  return lines;
}

// The text part of a journal line, checked against the line's form.
QString textOf(const QString &Line, const QString &Label = "Info   ")
{
  // The label field is exactly seven characters wide, so expected labels are padded with blanks,
  // as in "End    ".
  static const QRegularExpression form(R"(^\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\]\[(.{7})\] (.*)$)");
  const auto m = form.match(Line);
  if (!m.hasMatch() || m.captured(1) != Label)
    return QStringLiteral("<malformed: ") + Line + '>';
  return m.captured(2);
}

class LoggerTest : public ::testing::Test
{
protected:
  void TearDown() override { FreeJournal(); }
};

} // namespace

TEST_F(LoggerTest, TheJournalOpensWithTheProcessLine)
{
  CreateJournal(false);
  // Taken before the journal is freed, since the name is empty afterwards.
  const QString name = GetJournalFileName();
  EXPECT_EQ(name, GetLogFolder() + "lumorastudio-log_" + QDate::currentDate().toString("yyyy-MM-dd") + ".mjf");
  FreeJournal();
  const QStringList lines = journalLines(name);
  ASSERT_EQ(lines.size(), 1);
  // The raw string needs its own delimiter because the pattern itself contains a parenthesis
  // followed by a quote.
  static const QRegularExpression header(
      R"re(^Process "([^"]+)" version "(\d+\.\d+\.\d+\.\d+)" running on "([^"\\]+)\\([^"\\]+)"$)re");
  const auto m = header.match(lines.first());
  ASSERT_TRUE(m.hasMatch()) << lines.first().toStdString();
  EXPECT_EQ(m.captured(1), QCoreApplication::applicationFilePath());
}

TEST_F(LoggerTest, ThreadsLeaveWholeLines)
{
  CreateJournal(false);
  constexpr int kThreads = 4;
  constexpr int kLines = 500;
  std::vector<std::unique_ptr<QThread>> threads;
  for (int t = 0; t < kThreads; ++t) {
    // The number is captured by value, as the loop changes it while the threads run.
    threads.emplace_back(QThread::create([t] {
      for (int i = 0; i < kLines; ++i)
        LogMessage(QStringLiteral("thread %1 line %2 ").arg(t).arg(i) + QString(40, QChar('a' + t)));
    }));
    threads.back()->start();
  }
  // All threads must be done before the file is read, or the count could fall short.
  for (auto &thread : threads)
    thread->wait();
  const QStringList lines = journalLines(GetJournalFileName());
  // One process line and 4 times 500 messages make 2001.
  ASSERT_EQ(lines.size(), 1 + kThreads * kLines);
  int next[kThreads] = {};
  static const QRegularExpression text(R"(^thread (\d) line (\d+) ([a-d]{40})$)");
  for (int i = 1; i < lines.size(); ++i) {
    const auto m = text.match(textOf(lines.at(i)));
    ASSERT_TRUE(m.hasMatch()) << lines.at(i).toStdString();
    const int t = m.captured(1).toInt();
    EXPECT_EQ(m.captured(2).toInt(), next[t]++); // each thread's lines in its order
    // Each thread fills its lines with its own letter, thread 2 with forty c's, so text mixed in
    // from another thread would show.
    EXPECT_EQ(m.captured(3), QString(40, QChar('a' + t)));
  }
}

TEST_F(LoggerTest, LinesFollowTheJournalForm)
{
  CreateJournal(false);
  // A pair in either order, \r\n or \n\r, counts as one break and becomes one blank, as does a
  // single character. The two pairs between e and f give two blanks.
  LogMessage("a\r\nb\n\rc\rd\ne\r\n\r\nf", llError);
  // Marked verbose while the journal is not, so it adds nothing to the nine lines counted below.
  LogMessage("dropped", llInfo, true);
  LogMessageFmt("%s has %d items, %x", {"list", 3, 255}, llWarning);
  PlatformLog("from below");
  LogMessage("Step", llBegin);
  LogMessage("Inner", llBegin);
  // Ends the innermost open step. Without a text the line holds just the elapsed time, while the
  // outer step's end puts its text in front.
  LogMessage("", llEnd);
  LogMessage("Step", llEnd);
  LogMessage("Unbalanced", llEnd);
  const QStringList lines = journalLines(GetJournalFileName());
  ASSERT_EQ(lines.size(), 9);
  EXPECT_EQ(textOf(lines[1], "Error  "), "a b c d e  f");
  EXPECT_EQ(textOf(lines[2], "Warning"), "list has 3 items, FF");
  EXPECT_EQ(textOf(lines[3]), "from below");
  EXPECT_EQ(textOf(lines[4], "Begin  "), "Step");
  EXPECT_EQ(textOf(lines[6], "End    "), "Elapsed time: 00:00:00");
  EXPECT_EQ(textOf(lines[7], "End    "), "Step - Elapsed time: 00:00:00");
  // No step is open any more, so there is no time to report and the text stands alone.
  EXPECT_EQ(textOf(lines[8], "End    "), "Unbalanced");
}

TEST_F(LoggerTest, VerboseLinesOnlyWithTheVerboseFlag)
{
  CreateJournal(true);
  LogMessage("kept", llInfo, true);
  // The value call gives an empty text if the line is missing, so the check fails instead of
  // reading past the end.
  EXPECT_EQ(textOf(journalLines(GetJournalFileName()).value(1)), "kept");
  FreeJournal();
  LogMessage("no journal, no line");
  EXPECT_EQ(GetJournalFileName(), QString());
}

TEST_F(LoggerTest, AJournalHeldByAnotherRunIsNeverEmptied)
{
  CreateJournal(false);
  LogMessage("first run");
  const QString held = GetJournalFileName();
  {
    // Another run finding the journal held writes a journal of its own.
    TLumoraJournal second(GetLogFolder(), "lumorastudio-log");
    EXPECT_NE(second.FileName(), held);
    // The process number in the name keeps the second journal apart from the held one.
    EXPECT_TRUE(second.FileName().endsWith(QStringLiteral("_%1.mjf").arg(QCoreApplication::applicationPid())));
    second.Write("second run", llInfo);
    EXPECT_EQ(textOf(journalLines(second.FileName()).value(1)), "second run");
    QFile::remove(second.FileName());
  }
  EXPECT_EQ(textOf(journalLines(held).value(1)), "first run");
  // Once it is free, a later start of the same day replaces it.
  FreeJournal();
  CreateJournal(false);
  EXPECT_EQ(GetJournalFileName(), held);
  // Just the new process line: the earlier message is no longer in this file.
  EXPECT_EQ(journalLines(held).size(), 1);
  // What the run before wrote is kept in one copy beside it, which the next start replaces.
  const QString previous = TLumoraJournal::PreviousFileName(held);
  EXPECT_EQ(previous, held.left(held.size() - 4) + "-previous.mjf");
  EXPECT_EQ(textOf(journalLines(previous).value(1)), "first run");
  LogMessage("third run");
  FreeJournal();
  CreateJournal(false);
  EXPECT_EQ(textOf(journalLines(previous).value(1)), "third run");
  // The ending is cut off with whatever follows it, so a name ending in .mjf~ leads to the same
  // copy.
  EXPECT_EQ(TLumoraJournal::PreviousFileName(held + "~"), previous);
}
