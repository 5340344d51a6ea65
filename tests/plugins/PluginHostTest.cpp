/*
 * Runs the plug-in controller on folders filled with copies of a scripted test library, and checks
 * which copies are listed, in which order they are asked and what counts as an answer. Environment
 * variables carry the script: a copy named a.so takes its answer and code from the variables with
 * an a in their name. The copies log their calls to one file, whose path the setup exports
 * together with that of the result file. The last test works on the result file alone, without a
 * controller.
 */
#include "PluginTestSupport.h"

#include "core/settings/RegLumoraUnit.h"
#include "platform/MessageBoxService.h"
#include "plugins/host/PluginControllerUnit.h"

#include <QDir>

#include <cstdlib>

using namespace plugintest;

namespace {

// The %1 takes the artist name, so a test can recognise the answer it scripted.
const char kAnswer[] =
    "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<xmldata><artist name=\"%1\"/></xmldata>\r\n";

// The environment belongs to the whole process, so TearDown has to clear what a test scripted, or
// the next test would start with it. Its list covers the copies a and b; scripting another name
// means adding it there.
class PluginHostTest : public GlobalFixture
{
protected:
  void SetUp() override
  {
    GlobalFixture::SetUp();
    Log = lumora::test::MakeTempDir(QStringLiteral("calls")) + QStringLiteral("/calls.txt");
    ::setenv("TESTPLUGIN_LOG", QFile::encodeName(Log).constData(), 1);
    ::setenv("TESTPLUGIN_RESULT", QFile::encodeName(PluginResultFile::FileName()).constData(), 1);
  }
  void TearDown() override
  {
    for (const char *name : {"TESTPLUGIN_LOG", "TESTPLUGIN_RESULT", "TESTPLUGIN_a_ANSWER", "TESTPLUGIN_a_CODE",
                             "TESTPLUGIN_b_ANSWER", "TESTPLUGIN_b_CODE"})
      ::unsetenv(name);
    GlobalFixture::TearDown();
  }
  // Script("a", "CODE", "2") sets TESTPLUGIN_a_CODE to 2. The value holds for later queries until
  // it is overwritten or TearDown removes it, so a test can change the answer and keep the code.
  static void Script(const char *Plugin, const char *What, const QString &Value)
  {
    ::setenv(QStringLiteral("TESTPLUGIN_%1_%2").arg(QLatin1String(Plugin), QLatin1String(What)).toUtf8().constData(),
             Value.toUtf8().constData(), 1);
  }
  QStringList Calls() const
  {
    // Empty parts are dropped, so an emptied log gives an empty list and not a list with one empty
    // string.
    return QString::fromUtf8(lumora::test::ReadFile(Log)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }
  QString Log;
};

} // namespace

TEST_F(PluginHostTest, ListsOnlyTrustedLibrariesOfThisProgramGeneration)
{
  const QString folder = PluginFolder(QStringLiteral("scan"));
  // These four are the same library, so only the name can decide that good.so is listed and the
  // other three are not.
  for (const char *name : {"in_mp3.so", "BASS.so", "libmusicbrainz.so", "good.so"})
    CopyPlugin(TestPluginFile("current"), folder, QLatin1String(name));
  CopyPlugin(TestPluginFile("old"), folder, QStringLiteral("old.so"));
  CopyPlugin(TestPluginFile("noproperties"), folder, QStringLiteral("noprops.so"));
  CopyPlugin(TestPluginFile("current"), folder, QStringLiteral("open.so"));
  // Apart from its name this copy differs from good.so in its mode alone: readable and writable
  // for everyone, executable for nobody.
  QFile::setPermissions(folder + QStringLiteral("open.so"), QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup |
                                                                QFile::WriteGroup | QFile::ReadOther |
                                                                QFile::WriteOther);
  lumora::test::WriteFile(folder + QStringLiteral("junk.so"), "not a library\n");

  TPluginController controller(folder, {QStringLiteral("lumorastudio"), QStringLiteral("-LOG_STARTUP")});
  // Eight files lie in the folder and two are listed, good.so before noprops.so. A library without
  // properties keeps its place in the list, with an empty name.
  ASSERT_EQ(controller.GetPluginCount(), 2);
  EXPECT_EQ(controller.GetPlugin(0)->FileName(), folder + QStringLiteral("good.so"));
  EXPECT_EQ(controller.GetPlugin(0)->GetName(), QStringLiteral("Scripted Plugin"));
  EXPECT_EQ(controller.GetPlugin(1)->FileName(), folder + QStringLiteral("noprops.so"));
  EXPECT_TRUE(controller.GetPlugin(1)->GetName().isEmpty());

  const QString journal = Journal();
  EXPECT_TRUE(journal.contains(QStringLiteral("Loaded plug-in: ") + folder + QStringLiteral("good.so")));
  EXPECT_TRUE(journal.contains(QStringLiteral("open.so"))) << "the refused library is named";
  EXPECT_FALSE(journal.contains(QStringLiteral("Loaded plug-in: ") + folder + QStringLiteral("open.so")));
  const QStringList order = {QStringLiteral("Plugin Name: Scripted Plugin"),
                             QStringLiteral("Version: 1.2"),
                             QStringLiteral("Helper: a helper text"),
                             QStringLiteral("Supports Album Information"),
                             QStringLiteral("Supports ArtistInformation"),
                             QStringLiteral("Supports Lyrics"),
                             QStringLiteral("Supports Track Information"),
                             QStringLiteral("Supports Configuration"),
                             QStringLiteral("Supports Audio CD"),
                             QStringLiteral("----")};
  qsizetype at = 0;
  for (const QString &line : order) {
    const qsizetype found = journal.indexOf(line, at);
    // Each search starts where the last line was found, so the lines must come in this order. A
    // miss gives -1, which fails even at position 0, since -1 is not greater than 0 - 1. After a
    // miss the position stays, so one missing line does not spoil the checks that follow.
    EXPECT_GT(found, at - 1) << line.toStdString();
    at = found < 0 ? at : found;
  }

  // The library without properties answers nothing; a rescan unloads and loads again.
  QString text = QStringLiteral("untouched");
  controller.GetPlugin(1)->QueryAudioCD(QString(), false, text);
  EXPECT_EQ(text, QStringLiteral("untouched"));
  EXPECT_TRUE(Calls().isEmpty());
  // After two more scans the count must still be 2: a rescan replaces the list and does not add to
  // it.
  controller.ScanPlugins();
  controller.ScanPlugins();
  EXPECT_EQ(controller.GetPluginCount(), 2);
}

TEST_F(PluginHostTest, AsksTheListedPluginsInOrderUntilOneAnswers)
{
  const QString folder = PluginFolder(QStringLiteral("order"));
  for (const char *name : {"a.so", "b.so", "data.so", "discquery.so"})
    CopyPlugin(TestPluginFile("current"), folder, QLatin1String(name));
  TPluginController controller(folder, {});
  ASSERT_EQ(controller.GetPluginCount(), 4);
  TRegLumora &settings = L2Global()->Settings();
  // The folder holds no query.so, yet that name must lead to the same entry as discquery.so.
  EXPECT_EQ(controller.IndexOfFileName(QStringLiteral("query.so")),
            controller.IndexOfFileName(QStringLiteral("discquery.so")));
  EXPECT_EQ(controller.IndexOfFileName(QString()), -1);
  // Part of the name in lower case is enough to find "Scripted Plugin". The four copies share that
  // name, and the first one wins.
  EXPECT_EQ(controller.IndexOfName(QStringLiteral("scripted")), 0);

  // The name that is not in the folder and the empty entry between two semicolons are stepped
  // over, so the log shows a and then b.
  settings.SetPluginsTrackInformation(QStringLiteral("missing.so;a.so;;b.so"));
  TTrackInformationResult result;
  controller.QueryTrackInformation(QStringLiteral("Artist"), QStringLiteral("Album"),
                                   {QStringLiteral("180|200"), QStringLiteral("/m/1.mp3|/m/2.mp3")}, result);
  EXPECT_TRUE(result.Text.isEmpty());
  EXPECT_EQ(Calls(), QStringList({QStringLiteral("a GetTrackInfo 180|200|/m/1.mp3|/m/2.mp3"),
                                  QStringLiteral("b GetTrackInfo 180|200|/m/1.mp3|/m/2.mp3")}));

  // a.so answers: b.so is not asked. The answer with blanks around the empty one counts as empty.
  lumora::test::WriteFile(Log, {});
  Script("a", "ANSWER", QString::fromLatin1(kAnswer).arg(QStringLiteral("A")));
  controller.QueryTrackInformation(QString(), QString(), {}, result);
  EXPECT_TRUE(result.Text.contains(QStringLiteral("<artist name=\"A\"/>")));
  EXPECT_EQ(Calls().size(), 1);
  Script("a", "ANSWER", QStringLiteral("  \r\n") + PluginResultFile::EmptyAnswer() + QStringLiteral("\t\r\n "));
  controller.QueryTrackInformation(QString(), QString(), {}, result);
  EXPECT_TRUE(result.Text.isEmpty());
  // The earlier query left one call. This one asks a, takes its answer as empty and goes on to b,
  // so 1 + 2 = 3.
  EXPECT_EQ(Calls().size(), 3);
}

TEST_F(PluginHostTest, ShowsTheErrorOnlyForCodeTwoWithoutAnAnswer)
{
  const QString folder = PluginFolder(QStringLiteral("errors"));
  CopyPlugin(TestPluginFile("current"), folder, QStringLiteral("a.so"));
  TPluginController controller(folder, {});
  L2Global()->Settings().SetPluginsAudioCDInformation(QStringLiteral("a.so"));
  TScriptedMessageBoxService messages;
  TAudioCDResult result;
  Script("a", "CODE", QStringLiteral("2"));
  controller.QueryAudioCD(result);
  EXPECT_TRUE(result.Text.isEmpty());
  EXPECT_EQ(messages.Asked(), QStringList({QStringLiteral("A error occured while trying to fetch data.")}));

  // The code is still 2 here. An answer outweighs it, so the number of messages stays at 1.
  Script("a", "ANSWER", QString::fromLatin1(kAnswer).arg(QStringLiteral("Used")));
  controller.QueryAudioCD(result);
  EXPECT_TRUE(result.Text.contains(QStringLiteral("Used")));
  EXPECT_EQ(messages.Asked().size(), 1);

  // Quiet lookups say nothing; a code 0 with the empty answer is no answer.
  Script("a", "ANSWER", PluginResultFile::EmptyAnswer());
  QString text;
  // The true is the quiet flag. The code is still 2 and the answer is empty, so this flag alone
  // keeps the message away.
  controller.GetPlugin(0)->QueryAudioCD(QString(), true, text);
  Script("a", "CODE", QStringLiteral("0"));
  controller.GetPlugin(0)->QueryAudioCD(QString(), false, text);
  EXPECT_TRUE(text.isEmpty());
  EXPECT_EQ(messages.Asked().size(), 1);
}

TEST_F(PluginHostTest, TheResultFileIsNeverReadThroughALink)
{
  const QString target = lumora::test::MakeTempDir(QStringLiteral("planted")) + QStringLiteral("/answer.xml");
  lumora::test::WriteFile(target, QString::fromLatin1(kAnswer).arg(QStringLiteral("Planted")).toLatin1());
  // A link cannot be created over an existing file, so the result file has to go first.
  PluginResultFile::Remove();
  ASSERT_TRUE(QFile::link(target, PluginResultFile::FileName()));
  // The target holds a complete answer, so an empty result shows that the link was not followed.
  EXPECT_TRUE(PluginResultFile::Read().isEmpty());
  EXPECT_TRUE(PluginResultFile::IsEmpty());
  // Writing replaces the link itself; the file it pointed at stays as it was.
  ASSERT_TRUE(PluginResultFile::Write(QString::fromLatin1(kAnswer).arg(QStringLiteral("Mine"))));
  EXPECT_FALSE(QFileInfo(PluginResultFile::FileName()).isSymLink());
  EXPECT_TRUE(PluginResultFile::Read().contains(QStringLiteral("Mine")));
  EXPECT_TRUE(lumora::test::ReadFile(target).contains("Planted"));
  // The folder around the result file is masked down to the read bits of group and others, and
  // neither may be set.
  EXPECT_EQ(QFileInfo(QFileInfo(PluginResultFile::FileName()).path()).permissions() &
                (QFile::ReadOther | QFile::ReadGroup),
            QFile::Permissions());
}
