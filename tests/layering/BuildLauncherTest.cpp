// The compiler launcher shares ccache's results between clones of the tree in other folders. A
// result carries the dependency file of the compile that made it: the clone that takes it must
// find its own headers there, or an edit of one of them rebuilds nothing.

#include "TestEnvironment.h"

#include <QDir>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

// Writes a source with one header of its own into Root and compiles it there through the launcher;
// gives the dependency file it left.
QByteArray CompileInClone(const QString &Root, const QString &Cache)
{
  lumora::test::WriteFile(Root + QStringLiteral("/src/unit.h"), "inline int Answer() { return 42; }\n");
  lumora::test::WriteFile(Root + QStringLiteral("/src/unit.cpp"),
                          "#include \"unit.h\"\nint Asked() { return Answer(); }\n");
  const QString build = Root + QStringLiteral("/build");
  EXPECT_TRUE(QDir().mkpath(build));
  const QString launcher = lumora::test::SourceDir() + QStringLiteral("/cmake/lumora-compile");
  // ccache makes the paths below the root relative to the folder it runs in, as Ninja's would be.
  const QStringList arguments{QStringLiteral("-c"),
                              QStringLiteral("cd \"$0\" && CCACHE_DIR=\"$1\" exec bash \"$2\" \"${@:3}\""),
                              build,
                              Cache,
                              launcher,
                              Root,
                              QStandardPaths::findExecutable(QStringLiteral("ccache")),
                              QStandardPaths::findExecutable(QStringLiteral("g++")),
                              QStringLiteral("-I") + Root + QStringLiteral("/src"),
                              QStringLiteral("-MD"),
                              QStringLiteral("-MT"),
                              QStringLiteral("unit.o"),
                              QStringLiteral("-MF"),
                              build + QStringLiteral("/unit.o.d"),
                              QStringLiteral("-o"),
                              build + QStringLiteral("/unit.o"),
                              QStringLiteral("-c"),
                              Root + QStringLiteral("/src/unit.cpp")};
  QByteArray err;
  EXPECT_EQ(lumora::test::RunProgram(QStringLiteral("bash"), arguments, nullptr, &err), 0) << err.constData();
  return lumora::test::ReadFile(build + QStringLiteral("/unit.o.d"));
}

} // namespace

TEST(BuildLauncher, ACloneThatTakesAnotherClonesResultFindsItsOwnHeadersInTheDependencies)
{
  if (QStandardPaths::findExecutable(QStringLiteral("ccache")).isEmpty())
    GTEST_SKIP() << "ccache is not installed: the launcher is not used";
  const QString top = lumora::test::MakeTempDir(QStringLiteral("launcher"));
  const QString cache = top + QStringLiteral("/cache");
  // The first clone's folder has a space, which a dependency file writes as "\ ".
  const QByteArray first = CompileInClone(top + QStringLiteral("/first clone"), cache);
  ASSERT_TRUE(first.contains("first\\ clone/src/unit.h")) << first.constData();
  const QString second = top + QStringLiteral("/second");
  const QByteArray taken = CompileInClone(second, cache);
  QByteArray stats;
  lumora::test::RunProgram(QStringLiteral("bash"),
                           {QStringLiteral("-c"), QStringLiteral("CCACHE_DIR=\"$0\" ccache --print-stats"), cache},
                           &stats);
  ASSERT_TRUE(stats.contains("direct_cache_hit\t1\n")) << "the second clone compiled anew: " << stats.constData();
  EXPECT_TRUE(taken.contains((second + QStringLiteral("/src/unit.h")).toUtf8())) << taken.constData();
  EXPECT_FALSE(taken.contains("first\\ clone")) << taken.constData();
}
