/*
 * Tests text correction from single rules up to the application object. A table of cases fixes how
 * capitalization, words with a fixed spelling and replacement rules combine; further tests cover
 * the locale, switched-off correction, saving and loading, and unusable files. A manager is set up
 * first and then asked through Correct, which writes to its result argument. The last test writes
 * to the real user data folder and creates the global object, so it has to remove both again.
 */
#include "core/app/AutoCorrectManagerUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QLocale>

#include <gtest/gtest.h>

namespace {

struct TRule
{
  const char *Original;
  const char *Replace;
  // True replaces whole words only, so "feat" leaves "featuring" alone; false also replaces inside
  // a word and gives "feat.uring".
  bool TreatAsWord;
};

struct TCorrectCase
{
  // Becomes the last part of the test's name, so it has to be unique and made of ASCII letters and
  // digits.
  const char *Name;
  quint8 Mode;
  // In custom mode a letter that follows one of these characters is capitalized: "-(" turns
  // "dj-mix (live)" into "Dj-Mix (Live)".
  const char *Triggers;
  // Spellings that win over the mode: sentence mode alone turns "the BEATLES" into "The beatles",
  // but with "Beatles" listed here it gives "The Beatles".
  QStringList Words;
  std::vector<TRule> Rules;
  // Decides which step has the last word. With false, "ac/dc live" is capitalized to "Ac/dc Live"
  // and the rule then restores "AC/DC". With true, the rule runs first and capitalization lowers
  // its result to "Ac/dc" again.
  bool ReplaceFirst;
  const char *Text;
  const char *Expected;
};

class AutoCorrectCorrect : public ::testing::TestWithParam<TCorrectCase>
{};

TEST_P(AutoCorrectCorrect, GivesTheExpectedText)
{
  const TCorrectCase &c = GetParam();
  TAutoCorrectManager manager;
  manager.SetCapitalizationMode(c.Mode);
  manager.SetCustomCapitalization(QString::fromUtf8(c.Triggers));
  manager.SetCapitalizedWords(c.Words);
  for (const TRule &rule : c.Rules)
    manager.AddReplaceItem(QString::fromUtf8(rule.Original), QString::fromUtf8(rule.Replace), rule.TreatAsWord);
  // Sorting must keep rules with equal originals in the order they were added, or the case with
  // two rules for "mix" could give "a two".
  manager.SortReplaceItems();
  // Correct has to overwrite this even when nothing is left of the text, as in the EmptiedText
  // case.
  QString result = QStringLiteral("stale");
  manager.Correct(QString::fromUtf8(c.Text), true, result, c.ReplaceFirst);
  EXPECT_EQ(result, QString::fromUtf8(c.Expected));
}

// Substring rules run one after another on the same text: "a mix" becomes "a MYx" by the first
// rule and "a MYz" by the second. Spaces at both ends are trimmed even without capitalization,
// while double spaces inside the text stay.
INSTANTIATE_TEST_SUITE_P(
    Cases, AutoCorrectCorrect,
    ::testing::Values(
        TCorrectCase{"Sentence", acmSentence, "", {}, {}, false, "the BEATLES", "The beatles"},
        TCorrectCase{"SentenceWithFixedWord", acmSentence, "", {"Beatles"}, {}, false, "the BEATLES", "The Beatles"},
        TCorrectCase{"WordsKeepDoubleSpaces", acmWords, "", {}, {}, false, "rock  and roll ", "Rock  And Roll"},
        TCorrectCase{"WordsBeyondAscii", acmWords, "", {}, {}, false, "élan ÜBER 1st 𝄞note", "Élan Über 1st 𝄞note"},
        TCorrectCase{"CustomTriggers", acmCustom, "-(", {}, {}, false, "dj-mix (live)", "Dj-Mix (Live)"},
        TCorrectCase{"NoCapitalizationOnlyTrims", acmNoCapitalization, "", {}, {}, false, "  tHe X\t", "tHe X"},
        TCorrectCase{
            "WholeWord", acmNone, "", {}, {{"feat", "feat.", true}}, false, "artist feat other", "artist feat. other"},
        TCorrectCase{"WholeWordLeavesLongerWords",
                     acmNone,
                     "",
                     {},
                     {{"feat", "feat.", true}},
                     false,
                     "artist featuring other",
                     "artist featuring other"},
        TCorrectCase{"Substring",
                     acmNone,
                     "",
                     {},
                     {{"feat", "feat.", false}},
                     false,
                     "artist featuring other",
                     "artist feat.uring other"},
        TCorrectCase{
            "SubstringIgnoresCase", acmNone, "", {}, {{"FEAT", "ft.", false}}, false, "a Feat b feat", "a ft. b ft."},
        TCorrectCase{
            "ReplacementsComeLast", acmWords, "", {}, {{"ac/dc", "AC/DC", true}}, false, "ac/dc live", "AC/DC Live"},
        TCorrectCase{"ReplaceFirstCapitalizesTheReplacement",
                     acmWords,
                     "",
                     {},
                     {{"ac/dc", "AC/DC", true}},
                     true,
                     "ac/dc live",
                     "Ac/dc Live"},
        TCorrectCase{"FirstOfEqualOriginalsWins",
                     acmNone,
                     "",
                     {},
                     {{"mix", "one", true}, {"mix", "two", true}},
                     false,
                     "a MIX",
                     "a one"},
        TCorrectCase{"SubstringsAreAllTried",
                     acmNone,
                     "",
                     {},
                     {{"mi", "MY", false}, {"x", "z", false}},
                     false,
                     "a mix",
                     "a MYz"},
        TCorrectCase{"EmptiedText", acmWords, "", {}, {{"remove me", "", false}}, false, "remove me", ""}),
    [](const ::testing::TestParamInfo<TCorrectCase> &Info) { return std::string(Info.param.Name); });

TEST(AutoCorrect, CaseRulesFollowTheUserLocale)
{
  const QLocale before;
  // Turkish pairs i with İ and ı with I, so upper-casing that ignores the locale would give
  // "ISTANBUL" and fail.
  QLocale::setDefault(QLocale(QStringLiteral("tr_TR")));
  TAutoCorrectManager manager;
  manager.SetCapitalizationMode(acmUpperCase);
  QString result;
  manager.Correct(QStringLiteral("istanbul"), true, result, false);
  EXPECT_EQ(result, QStringLiteral("İSTANBUL"));
  // Each word's first letter too, ASCII or not.
  manager.SetCapitalizationMode(acmWords);
  manager.Correct(QStringLiteral("izmir ılgaz"), true, result, false);
  // The default locale is shared by the whole process, so it is restored before the last check. An
  // ASSERT added above this line could return early and leave Turkish set for later tests.
  QLocale::setDefault(before);
  EXPECT_EQ(result, QStringLiteral("İzmir Ilgaz"));
}

TEST(AutoCorrect, DisabledLeavesTheTextAndWordLookUpIgnoresCase)
{
  TAutoCorrectManager manager;
  manager.SetCapitalizationMode(acmUpperCase);
  manager.AddReplaceItem(QStringLiteral("feat"), QStringLiteral("feat."), true);
  manager.AddReplaceItem(QStringLiteral("vs"), QStringLiteral("vs."), false);
  QString result;
  // With false as the second argument, neither the upper-case mode nor the trimming touches the
  // text.
  manager.Correct(QStringLiteral(" abc "), false, result, false);
  EXPECT_EQ(result, QStringLiteral(" abc "));
  // Only rules marked as whole words are found: "feat" matches in any case, but "vs" was added as
  // a substring rule.
  EXPECT_TRUE(manager.IsWordReplacement(QStringLiteral("FEAT")));
  EXPECT_FALSE(manager.IsWordReplacement(QStringLiteral("vs")));
}

TEST(AutoCorrect, RulesSurviveASaveAndALoad)
{
  const QString file = lumora::test::MakeTempDir(QStringLiteral("autocorrect")) + QStringLiteral("/AutoCorrection.xml");
  TAutoCorrectManager saved;
  saved.SetCapitalizationMode(acmCustom);
  // The values hold what XML treats specially: the quote, <, & and, further down, "]]>", which
  // would end a CDATA section early. The spaces around " spaced " have to survive as well.
  saved.SetCustomCapitalization(QStringLiteral("-(\"<&"));
  saved.SetCapitalizedWords({QStringLiteral("AC/DC"), QStringLiteral("Motörhead"), QStringLiteral(" spaced ")});
  saved.AddReplaceItem(QStringLiteral("zz]]>top"), QStringLiteral("ZZ Top"), true);
  saved.AddReplaceItem(QStringLiteral("feat"), QStringLiteral("feat. ]]"), false);
  // A rule without a replacement is valid and must be kept. QString treats null and empty as
  // equal, so it does not matter which of them comes back.
  saved.AddReplaceItem(QStringLiteral("Ünïcode ☃"), QString(), true);
  saved.SaveToFile(file, QStringLiteral("ISO-8859-1"));

  // A separate parser confirms that the file is well formed, which a load by the same class could
  // not prove.
  EXPECT_EQ(lumora::test::RunProgram(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file}), 0);
  const QByteArray bytes = lumora::test::ReadFile(file);
  // The snowman does not fit Latin-1, so the file is UTF-8 and says so.
  EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?><xmldata id=\"Lumora AutoCorrect\">\r\n"));

  TAutoCorrectManager loaded;
  loaded.LoadFromFile(file);
  EXPECT_EQ(loaded.FileName(), file);
  EXPECT_EQ(loaded.CapitalizationMode(), acmCustom);
  EXPECT_EQ(loaded.CustomCapitalization(), saved.CustomCapitalization());
  EXPECT_EQ(loaded.CapitalizedWords(), saved.CapitalizedWords());
  // Stops the test on a wrong count, because the loop below reads items by index and compares them
  // in order.
  ASSERT_EQ(loaded.GetReplaceCount(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(loaded.GetReplaceItem(i).Original(), saved.GetReplaceItem(i).Original());
    EXPECT_EQ(loaded.GetReplaceItem(i).Replace(), saved.GetReplaceItem(i).Replace());
    EXPECT_EQ(loaded.GetReplaceItem(i).TreatAsWord(), saved.GetReplaceItem(i).TreatAsWord());
  }

  // Latin-1 text stays Latin-1.
  TAutoCorrectManager latin;
  latin.SetCapitalizedWords({QStringLiteral("Motörhead")});
  // Writes over the first file, so the word list read back must be exactly the new one.
  latin.SaveToFile(file, QStringLiteral("ISO-8859-1"));
  EXPECT_TRUE(lumora::test::ReadFile(file).contains("encoding=\"ISO-8859-1\""));
  TAutoCorrectManager reread;
  reread.LoadFromFile(file);
  EXPECT_EQ(reread.CapitalizedWords(), QStringList{QStringLiteral("Motörhead")});
}

// Covers a missing file, well-formed XML with a different id, and the right id cut off within an
// element. Each manager is filled beforehand, so the checks show that a load empties both lists
// even when it finds nothing usable, while the mode stays as it was.
TEST(AutoCorrect, OtherFilesLeaveEmptyListsAndTheMode)
{
  const QString folder = lumora::test::MakeTempDir(QStringLiteral("autocorrect-other"));
  const QString other = folder + QStringLiteral("/other.xml");
  lumora::test::WriteFile(
      other, "<xmldata id=\"something else\"><field content=\"3\"/><field/><a><word>x</word></a><b/></xmldata>");
  const QString broken = folder + QStringLiteral("/broken.xml");
  lumora::test::WriteFile(broken, "<xmldata id=\"Lumora AutoCorrect\"><field");
  for (const QString &file : {folder + QStringLiteral("/missing.xml"), other, broken}) {
    TAutoCorrectManager manager;
    manager.SetCapitalizationMode(acmWords);
    manager.AddReplaceItem(QStringLiteral("a"), QStringLiteral("b"), true);
    manager.SetCapitalizedWords({QStringLiteral("x")});
    manager.LoadFromFile(file);
    EXPECT_EQ(manager.CapitalizationMode(), acmWords) << file.toStdString();
    EXPECT_EQ(manager.GetReplaceCount(), 0);
    EXPECT_TRUE(manager.CapitalizedWords().isEmpty());
  }
}

TEST(AutoCorrect, TheApplicationObjectLoadsTheUsersRulesAtStartUp)
{
  ASSERT_TRUE(QDir().mkpath(TRegLumora::GetUserDataFolder()));
  // Joined without adding a separator; the FileName() check below requires the application object
  // to arrive at the same string.
  const QString file = TRegLumora::GetUserDataFolder() + QLatin1String(TAutoCorrectManager::kFileName);
  TAutoCorrectManager rules;
  rules.SetCapitalizationMode(acmSentence);
  rules.SetCapitalizedWords({QStringLiteral("Beatles")});
  // The file has to be in place before CreateL2Global, since the rules are read while the object
  // is created.
  rules.SaveToFile(file, QStringLiteral("ISO-8859-1"));

  CreateL2Global({QStringLiteral("lumorastudio")});
  QString result;
  L2Global()->ApplyAutoCorrect(true, QStringLiteral("the BEATLES"), result, false);
  EXPECT_EQ(result, QStringLiteral("The Beatles"));
  // The rules are still loaded here, but false as the first argument passes the text through
  // unchanged.
  L2Global()->ApplyAutoCorrect(false, QStringLiteral("the BEATLES"), result, false);
  EXPECT_EQ(result, QStringLiteral("the BEATLES"));
  EXPECT_EQ(L2Global()->AutoCorrectManager().FileName(), file);
  // Frees the object so that these rules do not stay in force for later tests; the file is removed
  // for the same reason.
  FreeL2Global();
  QFile::remove(file);
}

} // namespace
