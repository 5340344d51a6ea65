// Dependencies point downwards only: a folder includes its own headers and those of the folders
// below it. Every library sees the whole source root, so nothing but this check keeps the order.

#include "TestEnvironment.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <iterator>
#include <optional>

namespace {

// The subsystem folders from the bottom up; folders of one step may not include each other.
// Everything else above the user-interface foundation is one step at the top.
const QStringList kSteps[] = {
  {"platform"}, {"core"}, {"coregui", "tags"}, {"audiofile"}, {"database"}, {"ui"},
};
constexpr int kTopStep = std::size(kSteps);
const QStringList kTopFolders = {"shell",     "browser", "player", "playlists", "tageditor", "tagtools", "infobrowser",
                                 "plugins",   "cd",      "management", "discquery", "lyrelink", "tools"};

// Inside database/: the sub-folders from the bottom up (files at its root count as "").
const QStringList kDatabaseSteps[] = {
  {"", "connection", "system"}, {"schema"}, {"collection"}, {"management"}, {"adding", "tagjobs"}, {"history"},
};

std::optional<int> StepOf(const QString &Folder)
{
  for (int i = 0; i < kTopStep; ++i)
    if (kSteps[i].contains(Folder))
      return i;
  if (kTopFolders.contains(Folder))
    return kTopStep;
  return std::nullopt;
}

std::optional<int> DatabaseStepOf(const QString &SubFolder)
{
  for (int i = 0; i < int(std::size(kDatabaseSteps)); ++i)
    if (kDatabaseSteps[i].contains(SubFolder))
      return i;
  return std::nullopt;
}

// The sub-folder of database/ a path below it names ("" for its root).
QString DatabaseSubFolder(const QStringList &Parts) { return Parts.size() > 2 ? Parts.at(1) : QString(); }

// Whether a source file at Path (relative to the source root) may include Include.
bool Allowed(const QString &Path, const QString &Include)
{
  const QStringList from = Path.split('/');
  const QStringList to = Include.split('/');
  if (to.size() < 2)
    return true; // a header of the same folder or a generated one
  const std::optional<int> fromStep = StepOf(from.first());
  const std::optional<int> toStep = StepOf(to.first());
  if (!fromStep || !toStep)
    return true; // tests, benchmarks and headers outside the subsystems
  if (from.first() == to.first()) {
    if (from.first() != QLatin1String("database"))
      return true;
    const std::optional<int> a = DatabaseStepOf(DatabaseSubFolder(from));
    const std::optional<int> b = DatabaseStepOf(DatabaseSubFolder(to));
    if (!a || !b)
      return false; // a new sub-folder takes its place in the order first
    return DatabaseSubFolder(from) == DatabaseSubFolder(to) || *b < *a || (*a == 0 && *b == 0);
  }
  if (*fromStep == kTopStep && *toStep == kTopStep)
    return true;
  return *toStep < *fromStep;
}

TEST(IncludeOrder, TheRuleItself)
{
  const struct
  {
    const char *Path, *Include;
    bool Allowed;
  } cases[] = {
    {"core/A.cpp", "platform/B.h", true},
    {"platform/A.cpp", "core/B.h", false},
    {"tags/id3v2/A.cpp", "tags/riff/B.h", true},
    {"tags/A.cpp", "coregui/B.h", false},
    {"audiofile/A.cpp", "tags/B.h", true},
    {"audiofile/A.cpp", "database/B.h", false},
    {"ui/A.cpp", "management/B.h", false},
    {"management/A.cpp", "tageditor/B.h", true},
    {"database/collection/A.cpp", "database/schema/B.h", true},
    {"database/collection/A.cpp", "database/management/B.h", false},
    {"database/schema/A.cpp", "database/collection/B.h", false},
    {"database/management/A.cpp", "database/adding/B.h", false},
    {"database/adding/A.cpp", "database/management/B.h", true},
    {"database/adding/A.cpp", "database/tagjobs/B.h", false},
    {"database/A.cpp", "database/connection/B.h", true},
    {"database/connection/A.cpp", "database/B.h", true},
    {"database/A.cpp", "database/schema/B.h", false},
    {"database/newfolder/A.cpp", "database/B.h", false},
    {"tests/core/A.cpp", "shell/B.h", true},
  };
  for (const auto &c : cases)
    EXPECT_EQ(Allowed(QString::fromLatin1(c.Path), QString::fromLatin1(c.Include)), c.Allowed) << c.Path << " -> " << c.Include;
}

TEST(IncludeOrder, EveryIncludeOfTheTreePointsDownwards)
{
  const QDir root(lumora::test::SourceDir());
  static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s+\"([^\"]+)\""));
  QStringList offending;
  int files = 0;
  for (int step = 0; step <= kTopStep; ++step)
    for (const QString &folder : step < kTopStep ? kSteps[step] : kTopFolders) {
      if (!root.exists(folder))
        continue;
      QDirIterator it(root.filePath(folder), {"*.h", "*.cpp", "*.c", "*.def"}, QDir::Files, QDirIterator::Subdirectories);
      while (it.hasNext()) {
        const QString file = it.next();
        const QString path = root.relativeFilePath(file);
        QFile source(file);
        ASSERT_TRUE(source.open(QIODevice::ReadOnly | QIODevice::Text)) << path.toStdString();
        ++files;
        const QByteArray all = source.readAll();
        int line = 0;
        for (qsizetype start = 0; start < all.size();) {
          qsizetype end = all.indexOf('\n', start);
          if (end < 0)
            end = all.size();
          const QByteArrayView text = QByteArrayView(all).sliced(start, end - start);
          start = end + 1;
          ++line;
          // Only a line that starts with "#" can be an include: the others skip the expression.
          if (!text.trimmed().startsWith('#'))
            continue;
          const QRegularExpressionMatch m = include.match(QString::fromUtf8(text));
          if (m.hasMatch() && !Allowed(path, m.captured(1)))
            offending << QStringLiteral("%1:%2 includes %3").arg(path).arg(line).arg(m.captured(1));
        }
      }
    }
  EXPECT_GT(files, 0) << "no sources below " << root.path().toStdString();
  EXPECT_TRUE(offending.isEmpty()) << offending.join('\n').toStdString();
}

} // namespace
