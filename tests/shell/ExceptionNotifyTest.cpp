// Which exceptions become a bug report, a message, or only a text report.

#include "shell/ExceptionNotifyUnit.h"

#include <gtest/gtest.h>

namespace exceptionnotifytest {

TEST(ExceptionNotifyTest, TheClassAndMessageDecideWhatTheUserSees)
{
  using C = TExceptionClass;
  using R = TExceptionResponse;
  const struct
  {
    C Class;
    const char *Message;
    R Expected;
  } cases[] = {
    {C::AudioFile, "File not found: /m/a.mp3", R::FileMovedMessage},
    {C::AudioFile, "Bad header", R::BugReport},
    {C::Other, "Access violation", R::BugReport},
    {C::Other, "Error writing FLAC file: disk full", R::BugReport},
    {C::Other, "Error writing FLAC file", R::MessageAndReport},
    {C::FileOpen, "Cannot open file x", R::ReportOnly},
    {C::FileCreate, "Cannot create file x", R::ReportOnly},
    {C::Registry, "Failed to set data", R::ReportOnly},
    {C::InvalidGraphic, "Unknown picture", R::ReportOnly},
    {C::OutOfMemory, "Out of memory", R::MessageAndReport},
    {C::Other, "Navigation in ieframe.dll failed", R::ReportOnly},
    {C::Other, "Lost: MySQL server has gone away", R::DatabaseGone},
    {C::AudioFile, "MySQL server has gone away", R::BugReport},
  };
  for (const auto &c : cases)
    EXPECT_EQ(ClassifyException(c.Class, QString::fromLatin1(c.Message)), c.Expected) << c.Message;
}

TEST(ExceptionNotifyTest, TheReportNameHoldsNoCharacterAFileNameCannotHold)
{
  const QString name = ExceptionReportFileName(QDateTime(QDate(2026, 12, 17), QTime(23, 5, 9)));
  EXPECT_TRUE(name.startsWith("exception ") && name.endsWith(".txt")) << name.toStdString();
  for (const QChar c : QStringLiteral("/\\:*?\"<>|"))
    EXPECT_FALSE(name.contains(c)) << name.toStdString();
}

} // namespace exceptionnotifytest
