// Every C++ source of the tree follows .clang-format, so that a change shows only what it changes.

#include "TestEnvironment.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

QStringList SourcesOfTheTree(const QDir &Root)
{
  QStringList files;
  for (const QString &folder : Root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    // Build trees (build/ and any folder a developer configured into) hold generated sources.
    if (folder.startsWith(QLatin1String("build")) || Root.exists(folder + QStringLiteral("/CMakeCache.txt")))
      continue;
    QDirIterator it(Root.filePath(folder), {"*.h", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
      files << it.next();
  }
  files.sort();
  return files;
}

} // namespace

TEST(CodeStyle, EverySourceFollowsTheFormat)
{
  const QString tool = QStandardPaths::findExecutable(QStringLiteral("clang-format"));
  ASSERT_FALSE(tool.isEmpty()) << "clang-format is missing (scripts/install-deps installs it)";
  const QDir root(lumora::test::SourceDir());
  ASSERT_TRUE(root.exists(QStringLiteral(".clang-format")));
  const QStringList files = SourcesOfTheTree(root);
  ASSERT_GT(files.size(), 100);
  // A batch of files per process, all batches at once.
  std::vector<std::unique_ptr<QProcess>> runs;
  for (qsizetype at = 0; at < files.size(); at += 100) {
    auto run = std::make_unique<QProcess>();
    run->setWorkingDirectory(root.path());
    run->setProcessChannelMode(QProcess::MergedChannels);
    run->start(tool, QStringList{QStringLiteral("--dry-run"), QStringLiteral("--Werror")} + files.mid(at, 100));
    runs.push_back(std::move(run));
  }
  QStringList unformatted;
  for (const auto &run : runs) {
    ASSERT_TRUE(run->waitForFinished(120000));
    if (run->exitCode() != 0) {
      // The first line of each finding names the file: "<file>:<line>:<column>: error: ...".
      for (const QByteArray &line : run->readAll().split('\n'))
        if (line.contains(": error: ")) {
          const QString file = root.relativeFilePath(QString::fromUtf8(line.left(line.indexOf(':'))));
          if (!unformatted.contains(file))
            unformatted << file;
        }
      if (unformatted.isEmpty())
        unformatted << QStringLiteral("(clang-format failed without naming a file)");
    }
  }
  EXPECT_TRUE(unformatted.isEmpty()) << "not as .clang-format lays it out (clang-format -i fixes it): "
                                     << unformatted.join(QStringLiteral(", ")).toStdString();
}
