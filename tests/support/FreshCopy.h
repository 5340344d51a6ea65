#pragma once

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <gtest/gtest.h>

namespace lumora::test {

// For a test that needs what only a new process has (the first session bus it reaches, a list the
// program reads once at its start): runs the current test again in a fresh copy of this test
// program, with this process's environment as it is now, and reports the copy's result here.
// Answers true inside the copy, where the test's body then runs; false here, where it returns.
inline bool InFreshCopy()
{
  static const char kCopy[] = "LUMORA_TEST_FRESH_COPY_OF";
  const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
  const QString name =
      QStringLiteral("%1.%2").arg(QString::fromUtf8(test->test_suite_name()), QString::fromUtf8(test->name()));
  if (qEnvironmentVariable(kCopy) == name)
    return true;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QString::fromLatin1(kCopy), name);
  environment.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
  environment.remove(QStringLiteral("GTEST_SHARD_INDEX"));
  QProcess copy;
  copy.setProcessEnvironment(environment);
  copy.setProcessChannelMode(QProcess::MergedChannels);
  copy.start(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")), {QStringLiteral("--gtest_filter=") + name});
  if (!copy.waitForFinished(300000)) {
    copy.kill();
    copy.waitForFinished();
    ADD_FAILURE() << "the fresh copy of the test program did not end: " << copy.readAll().toStdString();
    return false;
  }
  const QByteArray output = copy.readAll();
  EXPECT_EQ(copy.exitStatus(), QProcess::NormalExit) << output.toStdString();
  EXPECT_EQ(copy.exitCode(), 0) << output.toStdString();
  EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
  return false;
}

} // namespace lumora::test
