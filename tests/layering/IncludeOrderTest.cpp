// Dependencies point downwards only: a folder includes its own headers and those of the folders
// below it, and its library links only the libraries below it. Every library sees the whole source
// root and CMake links a ring of static libraries without a word, so nothing but this check keeps
// the order.

#include "TestEnvironment.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <optional>

namespace {

// The top folders from the bottom up; folders of one step may not include each other. viewkit/ holds
// what several views share, so that no view needs a peer for it; the program is wired in shell/.
const QStringList kSteps[] = {
    {"platform"},
    {"core"},
    {"coregui", "tags", "cddb"},
    {"audiofile"},
    {"database"},
    {"ui"},
    {"viewkit"},
    {"infobrowser", "tagtools"},
    {"browser"},
    {"playlists", "plugins"},
    {"tageditor", "player"},
    {"management"},
    {"cd"},
    {"discquery", "lyrelink", "tools"},
    {"shell"},
};

// Folders of the source root that hold no product code; their files may include any folder.
const QStringList kOutsideFolders = {"tests", "bench", "fuzz", "cmake", "resources", "scripts", "build"};

// The sub-folders of the folders that are layered inside, from the bottom up ("" is the folder's own
// root). A folder not named here may include itself freely.
using SubSteps = std::vector<QStringList>;
const QHash<QString, SubSteps> kSubSteps = {
    {"database",
     {{"", "connection", "system"}, {"schema"}, {"collection"}, {"management"}, {"adding", "tagjobs"}, {"history"}}},
    // One sub-folder per tag format: a format reads its own frames and the shared tag types only. The
    // ID3v2 frame classes stand below the formats, since an ASF tag keeps its pictures and user texts
    // as ID3v2 picture and user-text frames.
    {"tags", {{""}, {"id3v2frames"}, {"ape", "asf", "id3v1", "id3v2", "lyrics3", "m4a", "riff", "vorbis"}}},
    {"platform", {{""}, {"cdio", "drives", "hotkeys", "ipc", "xml"}, {"gst"}}},
    {"viewkit", {{"query"}, {""}}},
    // The seams of the core and the types they hand on stand at the bottom, the application object,
    // which installs what the steps below ask of it, on top.
    {"core", {{"seams"}, {"text"}, {"journal"}, {"files", "events"}, {"types"}, {"settings"}, {""}, {"app"}}},
    // The dialogs, commands and services reach the data modules through an interface in the shell's
    // root and the services reach the main window through the parts it offers them, so that only the
    // program sees how it is built. The install step stands apart at the bottom: it needs none of
    // the window code.
    {"shell", {{"", "setup"}, {"dialogs"}, {"actions"}, {"services"}, {"mainwindow"}, {"program"}}},
    // The file classes every format reader builds on stand in base/; the root knows every format.
    {"audiofile", {{"base"}, {"flac", "m4a", "monkey", "mpc", "mpeg", "ogg", "wav", "wma"}, {"mp3tools", ""}}},
    // The players of other programs stand on the player's own base; the root chooses among them.
    {"player", {{"engine"}, {"base"}, {"lastfm", "outside"}, {""}}},
    {"ui", {{"translation", "dragdrop", "html", "views"}, {"look"}, {"controls"}, {"dialogs", "progress", "trees"}}},
    {"browser", {{"tracklist"}, {"filters"}, {"dialogs"}, {"album"}, {"artist", "library", "search", "summary"}, {""}}},
    {"management",
     {{""}, {"jobs", "databases", "backup", "reports"}, {"adding"}, {"collection"}, {"playdata", "manager"}}},
    {"playlists", {{"files"}, {"", "dialogs"}}},
    {"plugins", {{""}, {"host", "covers"}, {"downloads"}}},
    {"tools", {{"insertwatch", "profilesweep"}}},
    {"tageditor", {{"fields", "templates"}, {"grid"}, {"wizard"}, {"", "quick"}}},
    {"tagtools", {{""}, {"adjust", "filename", "rename"}, {"subtracks"}}},
    // The information browser: its data module and render base at the root, the pages' statements,
    // the now-playing extractor, the charts, the pages (with the page entry points, which reach the
    // charts too), the editors, and the browser view and the page probe on top.
    {"infobrowser", {{""}, {"pagedata"}, {"nowplaying"}, {"charts"}, {"pages"}, {"editing"}, {"view", "probe"}}},
};

std::optional<int> StepOf(const QString &Folder)
{
  for (int i = 0; i < int(std::size(kSteps)); ++i)
    if (kSteps[i].contains(Folder))
      return i;
  return std::nullopt;
}

std::optional<int> SubStepOf(const SubSteps &Steps, const QString &SubFolder)
{
  for (int i = 0; i < int(Steps.size()); ++i)
    if (Steps[i].contains(SubFolder))
      return i;
  return std::nullopt;
}

// The sub-folder of a top folder a path below it names ("" for its root).
QString SubFolder(const QStringList &Parts) { return Parts.size() > 2 ? Parts.at(1) : QString(); }

// Whether a source file at Path (relative to the source root) may include Include.
bool Allowed(const QString &Path, const QString &Include)
{
  const QStringList to = Include.split('/');
  // A path written with ".." depends on where the including file stands and hides what it names.
  if (to.contains(QLatin1String("..")))
    return false;
  const QStringList from = Path.split('/');
  if (to.size() < 2)
    return true; // a header of the same folder or a generated one
  const std::optional<int> fromStep = StepOf(from.first());
  const std::optional<int> toStep = StepOf(to.first());
  if (!fromStep || !toStep)
    return true; // tests, benchmarks and headers outside the product
  if (from.first() != to.first())
    return *toStep < *fromStep;
  const auto steps = kSubSteps.constFind(from.first());
  if (steps == kSubSteps.cend())
    return true;
  const QString fromSub = SubFolder(from), toSub = SubFolder(to);
  if (fromSub == toSub)
    return true;
  const std::optional<int> a = SubStepOf(*steps, fromSub);
  const std::optional<int> b = SubStepOf(*steps, toSub);
  if (!a || !b)
    return false; // a new sub-folder takes its place in the order first
  // The database's bottom step is one layer; elsewhere the folders of a step stay apart.
  return *b < *a || (from.first() == QLatin1String("database") && *a == 0 && *b == 0);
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
      {"tags/id3v2/A.cpp", "tags/B.h", true},
      {"tags/id3v2/A.cpp", "tags/id3v2/B.h", true},
      {"tags/id3v2/A.cpp", "tags/riff/B.h", false},
      {"tags/B.cpp", "tags/riff/B.h", false},
      {"tags/asf/A.cpp", "tags/id3v2frames/B.h", true},
      {"tags/id3v2/A.cpp", "tags/id3v2frames/B.h", true},
      {"tags/id3v2frames/A.cpp", "tags/B.h", true},
      {"tags/id3v2frames/A.cpp", "tags/id3v2/B.h", false},
      {"tags/B.cpp", "tags/id3v2frames/B.h", false},
      {"tags/asf/A.cpp", "tags/id3v2/VXAAudioFileID3v2TagUnit.h", false},
      {"tags/newformat/A.cpp", "tags/B.h", false},
      {"tags/A.cpp", "coregui/B.h", false},
      {"tags/A.cpp", "cddb/B.h", false},
      {"audiofile/A.cpp", "tags/B.h", true},
      {"audiofile/A.cpp", "database/B.h", false},
      {"ui/A.cpp", "management/B.h", false},
      {"ui/A.cpp", "viewkit/B.h", false},
      {"viewkit/A.cpp", "ui/B.h", true},
      {"viewkit/A.cpp", "browser/B.h", false},
      {"viewkit/A.cpp", "viewkit/query/B.h", true},
      {"viewkit/query/A.cpp", "viewkit/B.h", false},
      {"browser/A.cpp", "viewkit/query/B.h", true},
      {"browser/A.cpp", "playlists/B.h", false},
      {"browser/A.cpp", "infobrowser/B.h", true},
      {"playlists/A.cpp", "browser/tracklist/B.h", true},
      {"playlists/A.cpp", "plugins/B.h", false},
      {"tagtools/A.cpp", "tageditor/B.h", false},
      {"tageditor/A.cpp", "tagtools/B.h", true},
      {"tageditor/A.cpp", "player/B.h", false},
      {"tageditor/A.cpp", "cddb/B.h", true},
      {"management/A.cpp", "tageditor/B.h", true},
      {"management/A.cpp", "cd/B.h", false},
      {"cd/A.cpp", "management/B.h", true},
      {"discquery/A.cpp", "plugins/B.h", true},
      {"discquery/A.cpp", "shell/B.h", false},
      {"shell/A.cpp", "cd/B.h", true},
      {"shell/actions/A.cpp", "shell/B.h", true},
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
      {"platform/gst/A.cpp", "platform/cdio/B.h", true},
      {"platform/cdio/A.cpp", "platform/gst/B.h", false},
      {"tests/core/A.cpp", "shell/B.h", true},
      {"core/A.cpp", "../platform/B.h", false},
      {"core/sub/A.cpp", "../B.h", false},
      {"tests/core/A.cpp", "../support/B.h", false},
      {"bench/query/A.cpp", "tests/../core/B.h", false},
  };
  for (const auto &c : cases)
    EXPECT_EQ(Allowed(QString::fromLatin1(c.Path), QString::fromLatin1(c.Include)), c.Allowed)
        << c.Path << " -> " << c.Include;
}

// The folders of the source root that hold a CMakeLists.txt: each is a subsystem that has its step.
QStringList SourceFolders(const QDir &Root)
{
  QStringList folders;
  for (const QString &name : Root.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    if (!name.startsWith('.') && !kOutsideFolders.contains(name) &&
        Root.exists(name + QStringLiteral("/CMakeLists.txt")))
      folders << name;
  return folders;
}

TEST(IncludeOrder, EveryTopFolderHasItsStep)
{
  const QDir root(lumora::test::SourceDir());
  const QStringList folders = SourceFolders(root);
  EXPECT_TRUE(folders.contains(QLatin1String("shell"))) << root.path().toStdString();
  for (const QString &folder : folders)
    EXPECT_TRUE(StepOf(folder).has_value()) << folder.toStdString() << " needs a step in kSteps";
  // The program is wired at the top: nothing stands beside or above it.
  EXPECT_EQ(kSteps[std::size(kSteps) - 1], QStringList{QStringLiteral("shell")});
}

TEST(IncludeOrder, EveryIncludeOfTheTreePointsDownwards)
{
  const QDir root(lumora::test::SourceDir());
  static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s+\"([^\"]+)\""));
  QStringList folders = SourceFolders(root);
  // Tests, benchmarks and fuzz harnesses may include any folder, but never by a path with "..".
  folders << QStringLiteral("tests") << QStringLiteral("bench") << QStringLiteral("fuzz");
  QStringList offending;
  int files = 0;
  for (const QString &folder : folders) {
    if (!root.exists(folder))
      continue;
    QDirIterator it(root.filePath(folder), {"*.h", "*.cpp", "*.c", "*.def", "*.inc"}, QDir::Files,
                    QDirIterator::Subdirectories);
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

// What the CMakeLists.txt files of the tree say about libraries: which top folder defines each
// target, and which targets each one links.
struct TCMakeTargets
{
  QHash<QString, QString> Folder;    // target -> top folder
  QHash<QString, QStringList> Links; // target -> the targets and libraries it links
};

// Reads the calls that define and link targets in one CMakeLists.txt of the top folder Folder.
void ParseCMake(const QString &Folder, QString Text, TCMakeTargets &Targets)
{
  static const QRegularExpression comment(QStringLiteral("#[^\\n]*"));
  static const QRegularExpression call(
      QStringLiteral("\\b(lumora_library|add_library|add_executable|target_link_libraries)\\s*\\(([^)]*)\\)"));
  static const QRegularExpression space(QStringLiteral("\\s+"));
  Text.remove(comment);
  for (QRegularExpressionMatchIterator it = call.globalMatch(Text); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    const QStringList args = m.captured(2).split(space, Qt::SkipEmptyParts);
    if (args.isEmpty())
      continue;
    const QString function = m.captured(1);
    if (function == QLatin1String("lumora_library")) {
      const qsizetype name = args.indexOf(QStringLiteral("NAME"));
      if (name < 0 || name + 1 >= args.size())
        continue;
      const QString target = args.at(name + 1);
      Targets.Folder.insert(target, Folder);
      const qsizetype deps = args.indexOf(QStringLiteral("DEPS"));
      if (deps >= 0)
        Targets.Links[target] << args.mid(deps + 1);
    } else if (function == QLatin1String("target_link_libraries")) {
      Targets.Links[args.first()] << args.mid(1);
    } else {
      Targets.Folder.insert(args.first(), Folder);
    }
  }
}

// Where a library's links break the order: links to a target of a folder that is not below its own,
// and rings among targets. Empty when the links follow the steps.
QStringList CMakeOffences(const TCMakeTargets &Targets)
{
  QStringList offending;
  for (auto it = Targets.Links.cbegin(); it != Targets.Links.cend(); ++it) {
    const QString from = Targets.Folder.value(it.key());
    const std::optional<int> fromStep = StepOf(from);
    if (!fromStep)
      continue;
    for (const QString &dep : it.value()) {
      const QString to = Targets.Folder.value(dep);
      const std::optional<int> toStep = StepOf(to);
      if (toStep && to != from && *toStep >= *fromStep)
        offending << QStringLiteral("%1 (%2/) links %3 (%4/)").arg(it.key(), from, dep, to);
    }
  }
  // A ring inside one folder (its library and a library of a sub-folder) is a ring all the same.
  QHash<QString, int> state; // 1 on the current path, 2 done
  QStringList path;
  std::function<void(const QString &)> visit = [&](const QString &target) {
    state.insert(target, 1);
    path << target;
    for (const QString &dep : Targets.Links.value(target)) {
      if (!Targets.Folder.contains(dep))
        continue;
      if (state.value(dep) == 1)
        offending << QStringLiteral("ring: %1 -> %2").arg(path.join(QStringLiteral(" -> ")), dep);
      else if (state.value(dep) == 0)
        visit(dep);
    }
    path.removeLast();
    state.insert(target, 2);
  };
  for (auto it = Targets.Folder.cbegin(); it != Targets.Folder.cend(); ++it)
    if (state.value(it.key()) == 0)
      visit(it.key());
  return offending;
}

TEST(IncludeOrder, TheCMakeRuleItself)
{
  TCMakeTargets targets;
  ParseCMake(QStringLiteral("viewkit"), QStringLiteral("lumora_library(NAME lumora_viewkit WIDGETS DEPS lumora_ui)\n"),
             targets);
  ParseCMake(QStringLiteral("ui"),
             QStringLiteral("lumora_library(NAME lumora_ui WIDGETS DEPS lumora_core Qt6::Widgets)\n"), targets);
  ParseCMake(QStringLiteral("browser"),
             QStringLiteral("lumora_library(NAME lumora_browser WIDGETS DEPS lumora_viewkit\n"
                            "  # the playlists (a comment names lumora_shell)\n"
                            "  lumora_playlists)\n"),
             targets);
  ParseCMake(QStringLiteral("playlists"),
             QStringLiteral("lumora_library(NAME lumora_playlists WIDGETS DEPS lumora_browser)\n"
                            "add_library(helper MODULE a.cpp)\n"
                            "target_link_libraries(helper PRIVATE lumora_tageditor)\n"),
             targets);
  ParseCMake(QStringLiteral("tageditor"), QStringLiteral("lumora_library(NAME lumora_tageditor DEPS lumora_ui)\n"),
             targets);
  EXPECT_EQ(targets.Folder.value(QStringLiteral("helper")), QStringLiteral("playlists"));
  EXPECT_EQ(targets.Links.value(QStringLiteral("lumora_browser")),
            (QStringList{QStringLiteral("lumora_viewkit"), QStringLiteral("lumora_playlists")}));
  const QStringList offences = CMakeOffences(targets);
  const QString all = offences.join('\n');
  EXPECT_TRUE(all.contains(QLatin1String("lumora_browser (browser/) links lumora_playlists (playlists/)")))
      << all.toStdString();
  EXPECT_TRUE(all.contains(QLatin1String("helper (playlists/) links lumora_tageditor (tageditor/)")))
      << all.toStdString();
  EXPECT_TRUE(all.contains(QLatin1String("ring:"))) << all.toStdString();
  EXPECT_FALSE(all.contains(QLatin1String("lumora_shell"))) << all.toStdString();
  EXPECT_FALSE(all.contains(QLatin1String("links lumora_ui"))) << all.toStdString();
  EXPECT_FALSE(all.contains(QLatin1String("links lumora_viewkit"))) << all.toStdString();
}

TEST(IncludeOrder, EveryLibraryLinksOnlyTheFoldersBelowIt)
{
  const QDir root(lumora::test::SourceDir());
  TCMakeTargets targets;
  int lists = 0;
  for (const QString &folder : SourceFolders(root)) {
    QDirIterator it(root.filePath(folder), {"CMakeLists.txt"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      QFile file(it.next());
      ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << file.fileName().toStdString();
      ParseCMake(folder, QString::fromUtf8(file.readAll()), targets);
      ++lists;
    }
  }
  EXPECT_GT(lists, 10);
  EXPECT_EQ(targets.Folder.value(QStringLiteral("lumora_viewkit")), QStringLiteral("viewkit"));
  EXPECT_EQ(targets.Folder.value(QStringLiteral("lumora_summary")), QStringLiteral("browser"));
  const QStringList offending = CMakeOffences(targets);
  EXPECT_TRUE(offending.isEmpty()) << offending.join('\n').toStdString();
}

} // namespace
