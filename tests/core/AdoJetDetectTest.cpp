/*
 * Runs the detector once against the real Qt and SQLite, then against made-up environments, and
 * compares its result, problem text and number of message boxes. CheckADOAndJet returns true when
 * there is a problem, so a passing environment gives false and an empty text.
 */
#include "core/app/AdoJetDetectUnit.h"
#include "platform/MessageBoxService.h"

#include <gtest/gtest.h>

namespace {

TAdoJetEnvironment environment(QStringList Drivers, QString Qt, QString Sqlite)
{
  TAdoJetEnvironment e;
  // The list is captured by value because the function is called after this one has returned.
  e.DriverAvailable = [Drivers](const QString &Name) { return Drivers.contains(Name); };
  e.QtVersion = std::move(Qt);
  e.SqliteVersion = std::move(Sqlite);
  return e;
}

} // namespace

TEST(AdoJetDetectTest, TheRunningProgramPasses)
{
  TScriptedMessageBoxService answers;
  TAdoJetDetector detector(1);
  QString problem;
  EXPECT_FALSE(detector.CheckADOAndJet(problem)) << problem.toStdString();
  EXPECT_EQ(detector.ADOVersionText(), QString::fromLatin1(qVersion()));
  EXPECT_TRUE(detector.JetVersionText().startsWith("3."));
  EXPECT_TRUE(answers.Asked().isEmpty());
}

TEST(AdoJetDetectTest, ProblemsAndTheirQuestions)
{
  struct Case
  {
    // Type 1 passes with QSQLITE alone, while type 3 fails until QMYSQL is available as well.
    int DatabaseType;
    QStringList Drivers;
    const char *Qt;
    const char *Sqlite;
    const char *Start; // of the problem text; empty: passes
    int Asked;         // message boxes shown
  };
  const Case cases[] = {
      {1, {"QSQLITE"}, "6.4.2", "3.40.1", "", 0},
      {1, {"QSQLITE"}, "6.4.0", "3.27.0", "", 0}, // exactly the minimum
      {3, {"QSQLITE"}, "6.4.2", "3.40.1", "Lumora Music Manager couldn't find any installed instance of ADO", 2},
      {3, {"QSQLITE", "QMYSQL"}, "6.4.2", "3.40.1", "", 0},
      {1, {"QSQLITE"}, "6.3.9", "3.40.1", "The installed instance of ADO is to old", 1},
      {1, {"QSQLITE"}, "6.4.2", "3.26.0", "The installed instance of the JET Database Engine is to old", 1},
      {1, {"QSQLITE"}, "6.4.2", "", "", 0}, // unreadable: passes with a warning
  };
  for (const Case &c : cases) {
    TScriptedMessageBoxService answers({mrNo});
    TAdoJetDetector detector(c.DatabaseType, environment(c.Drivers, c.Qt, c.Sqlite));
    QString problem;
    const bool failed = detector.CheckADOAndJet(problem);
    // An empty Start begins with the terminating zero, so the right side is false for the cases
    // that pass.
    EXPECT_EQ(failed, *c.Start != 0) << c.Qt << " " << c.Sqlite;
    EXPECT_TRUE(*c.Start ? problem.startsWith(QString::fromLatin1(c.Start)) : problem.isEmpty())
        << problem.toStdString();
    EXPECT_EQ(answers.Asked().size(), c.Asked) << c.Start;
    if (QString(c.Start).contains("to old")) {
      // The message must name the required minimum, not the version found: 6.3.9 is answered with
      // "version 6.4 of ADO", 3.26.0 with "version 3.27 of JET".
      EXPECT_TRUE(problem.contains(QString(c.Start).contains("JET") ? "version 3.27 of JET" : "version 6.4 of ADO"));
    }
  }
}
