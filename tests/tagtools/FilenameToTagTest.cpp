/*
 * Checks how a file name turns into tag values: the settings file behind the word lists and
 * templates, the cleaning of a name, the choice of a template and the values a match yields. A
 * test points its matcher at a temp folder; the constructor reads fn2tsettings.xml there or writes
 * the default one, so tests that want other content write the file before building the matcher.
 * The usual path is SetFileName, FindTemplate to pick a template, Match to fill the values, then
 * Value to read them by code. Greedy mode and the message box service are program-wide, which is
 * why the fixture resets both around a test.
 */
#include "core/app/L2GlobalUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "platform/MessageBoxService.h"
#include "platform/PlatformSeams.h"
#include "tagtools/filename/FN2TConstantsUnit.h"
#include "tagtools/filename/FilenameToTagUnit.h"
#include "tagtools/filename/GenericToolAccessorUnit.h"

#include "RenameTestFiles.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

class FilenameToTag : public ::testing::Test
{
protected:
  static void SetUpTestSuite() { renametest::StartProgram(); }
  void SetUp() override
  {
    // The slash belongs to the folder: File() appends the bare file name, and the matchers get the
    // same string.
    Folder = lumora::test::MakeTempDir(QStringLiteral("fn2t")) + QLatin1Char('/');
    L2Global()->Settings().SetGreedyMode(false);
    // The service is installed by address, so TearDown has to take it out before Answers is
    // destroyed with the fixture.
    InstallMessageBoxService(&Answers);
  }
  void TearDown() override
  {
    InstallMessageBoxService(nullptr);
    L2Global()->Settings().SetGreedyMode(false);
  }
  QString File() const { return Folder + QStringLiteral("fn2tsettings.xml"); }
  QByteArray Written() const { return lumora::test::ReadFile(File()); }

  QString Folder;
  TScriptedMessageBoxService Answers;
};

TEST_F(FilenameToTag, FirstReaderWritesTheDefaultFileAndReadsUnderscoresAsBlanks)
{
  ASSERT_FALSE(QFile::exists(File()));
  TFilenameToTag matcher(nullptr, false, Folder);
  ASSERT_TRUE(QFile::exists(File()));
  // xmllint with --noout prints no document and exits with 0 only if the file is well-formed.
  EXPECT_EQ(lumora::test::RunProgram(QStringLiteral("xmllint"), {QStringLiteral("--noout"), File()}), 0);
  EXPECT_EQ(matcher.ReplaceWords, QStringList{QStringLiteral("_")});
  EXPECT_EQ(matcher.ReplaceWith, QStringList{QStringLiteral(" ")});
  // The count with the first and last entry pins both the size and the order of the default list
  // without repeating all of it here.
  ASSERT_EQ(matcher.RemoveLastWords.size(), 54);
  EXPECT_EQ(matcher.RemoveLastWords.first(), QStringLiteral("-4hm"));
  EXPECT_EQ(matcher.RemoveLastWords.last(), QStringLiteral("- iwm"));
  // Without full path mode there is one built-in template for each file template; a new settings
  // file has no user templates, so AllTemplates is the same list.
  EXPECT_EQ(matcher.BuiltInTemplates.size(), int(FN2TFileTemplates.size()));
  EXPECT_EQ(matcher.AllTemplates, matcher.BuiltInTemplates);

  matcher.SetFileName(QStringLiteral("03_-_Some_Artist_-_The_Title.mp3"));
  // The extension goes and each underscore becomes a blank, so "03_-_Some_Artist" reads "03 - Some
  // Artist" and the " - " separators of the templates can fit.
  EXPECT_EQ(matcher.CleanedName(), QStringLiteral("03 - Some Artist - The Title"));
  const QString chosen = matcher.FindTemplate(false);
  EXPECT_EQ(chosen, QStringLiteral("%ctr - %art - %tit"));
  ASSERT_TRUE(matcher.Match(chosen));
  EXPECT_EQ(matcher.Value(u"%ctr"), QStringLiteral("03"));
  EXPECT_EQ(matcher.Value(u"%art"), QStringLiteral("Some Artist"));
  EXPECT_EQ(matcher.Value(u"%tit"), QStringLiteral("The Title"));
  // Writing the default file is not an error and brings up no message.
  EXPECT_TRUE(Answers.Asked().isEmpty());
}

TEST_F(FilenameToTag, SavedListsReadBackUnchangedFromAnAsciiFileWithoutDeclaration)
{
  {
    TFilenameToTagSubClass matcher(false, Folder);
    // Each entry strains the escaping in another way: an ampersand, a non-ASCII letter, markup
    // characters with both kinds of quotes, text that already looks like a character reference,
    // and an en dash.
    matcher.UserTemplates = {QStringLiteral("a&b"), QString::fromUtf8("é %tit"),
                             QStringLiteral("%art @ <%tit> \"x\" 'y'"), QStringLiteral("&#233; literal"),
                             QString::fromUtf8("%art – %tit")};
    matcher.RemoveWords = {QStringLiteral("[www]")};
    matcher.ReplaceWords = {QStringLiteral("_"), QStringLiteral("+")};
    matcher.ReplaceWith = {QStringLiteral(" "), QStringLiteral(" and ")};
    ASSERT_TRUE(matcher.SaveLists());
  }
  const QByteArray text = Written();
  EXPECT_FALSE(text.startsWith("<?xml"));
  EXPECT_TRUE(text.startsWith("<template id=\"#l2fn2ttemplate\">\n  <options>\n    <option name="));
  // Text is escaped twice: "a&b" first becomes a&amp;b and then a&amp;amp;b. In the same way é
  // becomes &#233; and then &amp;#233;, which keeps the file ASCII.
  EXPECT_TRUE(text.contains(">a&amp;amp;b</option>"));
  EXPECT_TRUE(text.contains(">&amp;#233; %tit</option>"));
  // A replacement that is a single blank is stored as the word %space and comes back as a blank.
  EXPECT_TRUE(text.contains("name=\"FN2T Replace Replacement Words\">%space</option>"));
  // The cast to uchar matters: where char is signed, a byte above 127 would be negative and pass
  // the comparison.
  for (const char byte : text)
    EXPECT_LT(uchar(byte), 128u);
  EXPECT_EQ(lumora::test::RunProgram(QStringLiteral("xmllint"), {QStringLiteral("--noout"), File()}), 0);

  TFilenameToTagSubClass reader(false, Folder);
  EXPECT_EQ(reader.UserTemplates,
            QStringList({QStringLiteral("a&b"), QString::fromUtf8("é %tit"), QStringLiteral("%art @ <%tit> \"x\" 'y'"),
                         QStringLiteral("&#233; literal"), QString::fromUtf8("%art – %tit")}));
  EXPECT_EQ(reader.ReplaceWith, QStringList({QStringLiteral(" "), QStringLiteral(" and ")}));
  EXPECT_EQ(reader.RemoveWords, QStringList{QStringLiteral("[www]")});
  // The writer did not touch this list, so the defaults it had loaded were saved along with the
  // changed lists.
  EXPECT_EQ(reader.RemoveLastWords.size(), 54);
  // The user's five templates stand in front of the built-in ones.
  EXPECT_EQ(reader.AllTemplates.mid(0, 5), reader.UserTemplates);
  // "[www]" is removed first, then "_" gives a blank and "+" gives " and ": "A_b+c" becomes "A
  // b+c" and then "A b and c".
  EXPECT_EQ(reader.CleanFileName(QStringLiteral("[www]A_b+c")), QStringLiteral("A b and c"));
}

TEST_F(FilenameToTag, AFileThatCannotBeUsedIsKeptAndReadAsTheDesignSays)
{
  // Well-formed, and with an option name the reader knows: only the id of the template element
  // marks it as another kind of file.
  const QByteArray foreign =
      "<template id=\"#l2_columns_afe\"><options><option name=\"FN2T User Defined Template\">mine"
      "</option></options></template>";
  lumora::test::WriteFile(File(), foreign);
  {
    TFilenameToTagSubClass matcher(false, Folder);
    // One message is shown, and the lists stay empty instead of falling back to the defaults; the
    // built-in templates do not come from the file and are still there.
    EXPECT_EQ(Answers.Asked(), QStringList{QStringLiteral("Error in Filename To Tag Load Lists!")});
    EXPECT_TRUE(matcher.UserTemplates.isEmpty());
    EXPECT_TRUE(matcher.RemoveLastWords.isEmpty());
    EXPECT_EQ(matcher.BuiltInTemplates.size(), int(FN2TFileTemplates.size()));
    EXPECT_EQ(lumora::test::ReadFile(File() + ".bak"), foreign);
    // Saving replaces the foreign file, so the .bak copy made on loading is then the only place
    // its content survives.
    ASSERT_TRUE(matcher.SaveLists());
  }
  EXPECT_EQ(lumora::test::ReadFile(File() + ".bak"), foreign);
  EXPECT_TRUE(Written().startsWith("<template id=\"#l2fn2ttemplate\">"));

  // The closing template tag is missing, so this text is not XML at all, unlike the foreign file
  // above.
  const QByteArray broken = "<template id=\"#l2fn2ttemplate\"><options><option name=\"FN2T Remove Words\">x</options>";
  lumora::test::WriteFile(File(), broken);
  TFilenameToTag matcher(nullptr, false, Folder);
  // Still the one message from the foreign file: this load fails silently, and here even the
  // built-in templates are missing.
  EXPECT_EQ(Answers.Asked().size(), 1);
  for (const QStringList *list : {&matcher.AllTemplates, &matcher.BuiltInTemplates, &matcher.RemoveWords})
    EXPECT_TRUE(list->isEmpty());
  // The backup of the later failure takes the place of the earlier one.
  EXPECT_EQ(lumora::test::ReadFile(File() + ".bak"), broken);
  matcher.SetFileName(QStringLiteral("01 - Artist - Title.mp3"));
  // With no templates to try, even an ordinary name gives an empty string.
  EXPECT_EQ(matcher.FindTemplate(false), QString());
}

TEST_F(FilenameToTag, ReplaceListsOfDifferentLengthPairUpToTheShorter)
{
  // Two originals but one replacement; the option with an unknown name is passed over.
  lumora::test::WriteFile(File(), "<template id=\"#l2fn2ttemplate\"><options>"
                                  "<option name=\"FN2T Replace Original Words\">_</option>"
                                  "<option name=\"FN2T Replace Original Words\">+</option>"
                                  "<option name=\"FN2T Replace Replacement Words\">%space</option>"
                                  "<option name=\"Something else\">ignored</option>"
                                  "</options></template>");
  TFilenameToTagSubClass matcher(false, Folder);
  EXPECT_EQ(matcher.ReplaceWords.size(), 2);
  // "_" has its partner and becomes a blank, while "+" has none and stays. Both are still in
  // ReplaceWords, so the shorter length counts only when a name is cleaned.
  EXPECT_EQ(matcher.CleanFileName(QStringLiteral("a_b+c")), QStringLiteral("a b+c"));
}

// One row of the table below. Values names only the codes worth checking, and is empty where the
// template must not fit.
struct TMatchCase
{
  const char *Name, *Template;
  bool Greedy, FullPath, Fits;
  std::vector<std::pair<const char *, const char *>> Values;
};

TEST_F(FilenameToTag, MatchesTemplatesAgainstNames)
{
  // Without greedy mode an earlier field takes as little as it can: "A - B - C" gives artist "A"
  // and title "B - C", with it "A - B" and "C". %cdt splits a number into disc and track: 104
  // gives 01 and 04, while 12 and 012 give track 12 and no disc. A code used twice joins its
  // values without a separator. Literal text ignores case, so FEAT fits feat. A field must not be
  // empty and takes no "=", "{" or "/".
  const TMatchCase cases[] = {
      {"01 - Artist - Title.mp3",
       "%ctr - %art - %tit",
       false,
       false,
       true,
       {{"%ctr", "01"}, {"%art", "Artist"}, {"%tit", "Title"}}},
      {"01 - A - B - C.mp3", "%ctr - %art - %tit", false, false, true, {{"%art", "A"}, {"%tit", "B - C"}}},
      {"01 - A - B - C.mp3", "%ctr - %art - %tit", true, false, true, {{"%art", "A - B"}, {"%tit", "C"}}},
      {"X FEAT Y.mp3", "%art feat %tit", false, false, true, {{"%art", "X"}, {"%tit", "Y"}}},
      {"Some Title.mp3", "%tit", false, false, true, {{"%tit", "Some Title"}}},
      {"A=B.mp3", "%tit", false, false, false, {}},
      {"Title {live}.mp3", "%tit", false, false, false, {}},
      {" - x.mp3", "%art - %tit", false, false, false, {}},
      {"01 - Artist - Title.mp3", "%art - %tit", false, false, true, {{"%art", "01"}, {"%tit", "Artist - Title"}}},
      {"104 Song.mp3", "%cdt %tit", false, false, true, {{"%ccd", "01"}, {"%ctr", "04"}, {"%tit", "Song"}}},
      {"12 Song.mp3", "%cdt %tit", false, false, true, {{"%ccd", ""}, {"%ctr", "12"}}},
      {"012 Song.mp3", "%cdt %tit", false, false, true, {{"%ccd", ""}, {"%ctr", "12"}}},
      {"Left - Right.mp3", "%art - %art", false, false, true, {{"%art", "LeftRight"}}},
      {"/Music/Artist - Album/01 - Title.mp3",
       "%art - %alb/%ctr - %tit",
       false,
       true,
       true,
       {{"%art", "Artist"}, {"%alb", "Album"}, {"%ctr", "01"}, {"%tit", "Title"}}},
      {"/Music/Artist - Album/Title.mp3", "%art - %tit", false, true, false, {}},
      {"01-Artist feat Guest-Title (Club Mix 128bpm).mp3",
       "%ctr-%art feat %far-%tit (%rmx %bpmbpm)",
       false,
       false,
       true,
       {{"%ctr", "01"},
        {"%art", "Artist"},
        {"%far", "Guest"},
        {"%tit", "Title"},
        {"%rmx", "Club Mix"},
        {"%bpm", "128"}}},
      {"01 - Artist - Title.mp3", "%ctr - %art - (%tit", false, false, false, {}},
      {"01 - Artist - Title.mp3", "%ctr - %art - %tit{", false, false, false, {}},
      {"100% - Title.mp3", "100% - %tit", false, false, true, {{"%tit", "Title"}}},
  };
  for (const TMatchCase &test : cases) {
    SCOPED_TRACE(std::string(test.Name) + " / " + test.Template);
    // The setting outlives the matcher, so it is set for each case; otherwise a greedy case would
    // change the ones after it.
    L2Global()->Settings().SetGreedyMode(test.Greedy);
    TFilenameToTag matcher(nullptr, test.FullPath, Folder);
    // Mode 0 goes with matching the whole path, mode 1 with the bare name.
    matcher.SetMatchMode(test.FullPath ? 0 : 1);
    matcher.SetFileName(QString::fromUtf8(test.Name));
    EXPECT_EQ(matcher.Match(QString::fromUtf8(test.Template)), test.Fits);
    // A code without a value compares equal to "", which is how the empty %ccd rows are checked.
    for (const auto &[code, value] : test.Values)
      EXPECT_EQ(matcher.Value(QString::fromLatin1(code)), QString::fromUtf8(value)) << code;
  }
}

TEST_F(FilenameToTag, CleaningRemovesWordsAndOnlyAFirstOccurrenceAtTheEnd)
{
  TFilenameToTagSubClass matcher(false, Folder);
  matcher.RemoveWords = {QStringLiteral("[www.site.com]")};
  matcher.RemoveLastWords = {QStringLiteral("-xyz"), QStringLiteral("-bpm")};
  // The search ignores case and looks at the first occurrence only: "-xyz" is found at 5, where
  // "-XYZ" ends at 9 and not at the end, 13, so nothing is cut.
  EXPECT_EQ(matcher.CleanFileName(QStringLiteral("Title-XYZ-xyz")), QStringLiteral("Title-XYZ-xyz"));
  // Here "-bpm" is first found at 5 of "Title-BPM" and ends at 9, the end of the name, so it goes.
  EXPECT_EQ(matcher.CleanFileName(QStringLiteral("[www.site.com]Title-BPM")), QStringLiteral("Title"));
  matcher.SetFileName(QStringLiteral("/a.b/Mr. Smith - Song.flac"));
  EXPECT_EQ(matcher.FileName(), QStringLiteral("/a.b/Mr. Smith - Song"));
  // The last dot is in the folder name; cutting there would leave "/a".
  matcher.SetFileName(QStringLiteral("/a.b/NoExtension"));
  EXPECT_EQ(matcher.FileName(), QStringLiteral("/a.b/NoExtension"));
}

TEST_F(FilenameToTag, AMatchClearsTheValuesOfTheLastOne)
{
  TFilenameToTag matcher(nullptr, false, Folder);
  matcher.SetFileName(QStringLiteral("Artist - Rock.mp3"));
  ASSERT_TRUE(matcher.Match(QStringLiteral("%art - %gen")));
  EXPECT_EQ(matcher.Value(u"%gen"), QStringLiteral("Rock"));
  ASSERT_TRUE(matcher.Match(QStringLiteral("%art - %tit")));
  // The second template has no %gen, so a value left from the first match would end up in the
  // wrong tag.
  EXPECT_EQ(matcher.Value(u"%gen"), QString());
  EXPECT_EQ(matcher.Value(u"%tit"), QStringLiteral("Rock"));
}

TEST_F(FilenameToTag, BuiltInTemplatesWithASecondaryArtistPairTheLaterGroupsRight)
{
  TFilenameToTag matcher(nullptr, false, Folder);
  matcher.SetFileName(QStringLiteral("07 - Lead feat. Guest - Song [Radio Edit].mp3"));
  const QString chosen = matcher.FindTemplate(false);
  // %tit and %sti stand behind %far; if the groups were paired one place off, the title would be
  // "Guest" instead of "Song".
  EXPECT_EQ(chosen, QStringLiteral("%ctr - %art feat. %far - %tit [%sti]"));
  ASSERT_TRUE(matcher.Match(chosen));
  EXPECT_EQ(matcher.Value(u"%art"), QStringLiteral("Lead"));
  EXPECT_EQ(matcher.Value(u"%tit"), QStringLiteral("Song"));
  EXPECT_EQ(matcher.Value(u"%sti"), QStringLiteral("Radio Edit"));
  int withSecondary = 0;
  // The bool adds 0 or 1. The fixed count makes a template gained or lost with %far show up here.
  for (const char *name : FN2TFileTemplates)
    withSecondary += QString::fromLatin1(name).contains(QLatin1String("%far"));
  EXPECT_EQ(withSecondary, 14);
}

TEST_F(FilenameToTag, FindTemplatePrefersTheMostFieldsAndTheUsersTemplates)
{
  TFilenameToTag matcher(nullptr, false, Folder);
  matcher.SetFileName(QStringLiteral("01 - Artist - Title.mp3"));
  // "%art - %tit" would fit this name too, with 01 as the artist; the template with three fields
  // wins.
  EXPECT_EQ(matcher.FindTemplate(false), QStringLiteral("%ctr - %art - %tit"));
  matcher.UserTemplates = {QStringLiteral("%ttr - %art - %tit")};
  // Setting UserTemplates does not rebuild the joined list, so the test does it in the order the
  // reader uses. Both candidates have three fields, and the user's is chosen.
  matcher.AllTemplates = matcher.UserTemplates + matcher.BuiltInTemplates;
  EXPECT_EQ(matcher.FindTemplate(false), QStringLiteral("%ttr - %art - %tit"));
  matcher.SetFileName(QStringLiteral("=strange=.mp3"));
  EXPECT_EQ(matcher.FindTemplate(false), QString());
}

TEST_F(FilenameToTag, FullPathModeCombinesFolderAndFileTemplates)
{
  TFilenameToTag matcher(nullptr, true, Folder);
  matcher.SetMatchMode(0);
  EXPECT_TRUE(matcher.BuiltInTemplates.contains(QStringLiteral("%art - %alb/%ctr - %tit")));
  // A folder and a file template that share a code, here %art, are not combined. This is also why
  // the count stays below the full product.
  EXPECT_FALSE(matcher.BuiltInTemplates.contains(QStringLiteral("%art - %alb/%ctr - %art - %tit")));
  EXPECT_LT(matcher.BuiltInTemplates.size(), int(FN2TFileTemplates.size() * FN2TFolderTemplates.size()));
  matcher.SetFileName(QStringLiteral("/Music/Artist - Album/01 - Title.mp3"));
  const QString chosen = matcher.FindTemplate(false);
  // The chosen template is not pinned, only printed on failure; what counts is that it puts the
  // album and title right and lets no slash into a value.
  ASSERT_TRUE(matcher.Match(chosen)) << chosen.toStdString();
  EXPECT_EQ(matcher.Value(u"%alb"), QStringLiteral("Album"));
  EXPECT_EQ(matcher.Value(u"%tit"), QStringLiteral("Title"));
  for (const char *code : {"%art", "%alb", "%tit"})
    EXPECT_FALSE(matcher.Value(QString::fromLatin1(code)).contains(QLatin1Char('/'))) << code;
}

} // namespace
