// The mount table's watch with real mounts: the test runs itself again inside a user and mount
// namespace of its own (unshare -rm), where it may mount and unmount a tmpfs without privileges.

#include "platform/drives/MountWatch.h"
#include "EventWait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace MountWatchTest_cpp {

constexpr char kInNamespace[] = "LUMORA_MOUNT_WATCH_IN_NAMESPACE";

// Serves the event loop for Milliseconds.
void serve(int Milliseconds)
{
  QDeadlineTimer deadline(Milliseconds);
  while (!deadline.hasExpired())
    lumora::test::AwaitEvents();
}

TEST(MountWatchTest, AMountAndAnUnmountAreReportedOnceEach)
{
  if (!qEnvironmentVariableIsSet(kInNamespace)) {
    if (QStandardPaths::findExecutable("unshare").isEmpty())
      GTEST_SKIP() << "unshare is not installed";
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kInNamespace, "1");
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start("unshare", {"-rm", QCoreApplication::applicationFilePath(), "--gtest_filter=MountWatchTest.*"});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QByteArray output = child.readAll();
    if (output.contains("unshare failed"))
      GTEST_SKIP() << "no user namespaces here: " << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    return;
  }
  TMountWatch watch;
  ASSERT_TRUE(watch.Watching());
  int changes = 0;
  QObject::connect(&watch, &TMountWatch::Changed, [&changes] { ++changes; });
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  serve(TMountWatch::kSettleMs + 200);
  EXPECT_EQ(changes, 0);

  // Two mounts in a row are one burst.
  ASSERT_EQ(QProcess::execute("mount", {"-t", "tmpfs", "none", folder.path()}), 0);
  ASSERT_EQ(QProcess::execute("mount", {"-t", "tmpfs", "none", folder.path()}), 0);
  serve(TMountWatch::kSettleMs + 700);
  EXPECT_EQ(changes, 1);
  ASSERT_EQ(QProcess::execute("umount", {folder.path()}), 0);
  ASSERT_EQ(QProcess::execute("umount", {folder.path()}), 0);
  serve(TMountWatch::kSettleMs + 700);
  EXPECT_EQ(changes, 2);
}

} // namespace MountWatchTest_cpp
