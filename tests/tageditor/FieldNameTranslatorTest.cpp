/*
 * Checks the tag editor's field table: which codes exist, in which order, what each is called and
 * which tag formats can hold it. The expected rows stand in kExpected, and the tests compare them
 * with a TTEFieldNameTranslator by index and by code. The fixture loads the built-in language
 * before each test, because the translation engine is one shared instance and a translator takes
 * its names from the language active when it is constructed. A language therefore has to be loaded
 * before the translator that should show it.
 */
#include "core/files/BuiltinTemplatesUnit.h"
#include "tageditor/templates/DTETemplateUnit.h"
#include "tageditor/templates/FieldNameTranslatorUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

struct TExpectedField
{
  const char *Code;
  const char *Name;
  // ID3v1, ID3v2, Vorbis comments, APEv2, Lyrics3v2, WMA, database, MP4, WAVE
  const char *Support;
};

// The position of a row counts too, as the test compares by index. In Support, "011001010" for
// TPIC reads as ID3v2, Vorbis comments, WMA and MP4.
const TExpectedField kExpected[] = {
    {"TMART", "Artist", "111111111"},
    {"TFEA", "Featured Artist", "011101111"},
    {"TITL", "Title", "111111111"},
    {"TSUB", "Subtitle", "011101111"},
    {"TALB", "Album", "111111111"},
    {"TALBS", "Album Subtitle", "011101111"},
    {"TREM", "Remix", "011101111"},
    {"TGEN", "Genre", "111101111"},
    {"TRCK", "Track", "111101111"},
    {"TCD", "CD", "011101111"},
    {"TRAT", "Rating", "011101111"},
    {"TRECY", "Recording Year", "111101111"},
    {"TRELY", "Release Year", "011101111"},
    {"TRTY", "Release Type", "011101111"},
    {"TPIC", "Attached Pictures", "011001010"},
    {"TFDT", "File Information (read only)", "111111111"},
    {"TASO", "Album Sort Order", "011101111"},
    {"TARSO", "Artist Sort Order", "011101111"},
    {"TBAND", "Band/Orchestra", "011101111"},
    {"TBIO", "Biography", "011111011"},
    {"TBPM", "BPM", "011101111"},
    {"TCOMM", "Multiple Comments", "010000100"},
    {"TCOM", "Composer", "011101111"},
    {"TCONDU", "Conductor", "011101111"},
    {"TCOP", "Copyright", "011101111"},
    {"TENC", "Encoded By", "011101111"},
    {"TOWN", "File Owner", "011101011"},
    {"TLYR", "Lyricist", "011101111"},
    {"TMED", "Media", "011101111"},
    {"TMOO", "Mood", "011101111"},
    {"TOFN", "Org. Filename", "011101011"},
    {"TORGY", "Org. Year", "011101111"},
    {"TPREF", "Preference", "011101111"},
    {"TPRO", "Produced", "011101111"},
    {"TPUB", "Publisher", "011101111"},
    {"TSIT", "Situation", "011101111"},
    {"TSST", "Software Settings", "011101111"},
    {"TSTU", "Studio", "011101011"},
    {"TEMP", "Tempo", "011101111"},
    {"TTSO", "Title Sort Order", "011101111"},
    {"TOAR", "Org. Artist", "011101111"},
    {"TOALB", "Org. Title", "011101111"},
    {"WOAR", "Artist URL", "011101011"},
    {"WOAF", "Audio File URL", "011101011"},
    {"WCOM", "Buy CD URL", "011101011"},
    {"WPUB", "Publisher URL", "011101011"},
    {"WORS", "Radio URL", "011101011"},
    {"TOLY", "Org. Lyricsist", "011101011"},
    {"TLAN", "Language", "011100111"},
    {"TLYRI", "Lyrics", "011111011"},
    {"TQUAL", "Quality", "011101111"},
    {"TIPL", "Involved People", "011101011"},
    {"TMCL", "Musician Credits", "011101011"},
    {"TPARTOF", "Part Of Series", "011101111"},
    {"TIT1", "Grouping", "011101111"},
    {"TGENCOM", "Comment", "111111111"},
    {"TALBART", "Album Artist", "011101111"},
    {"TCAT", "Catalog Number", "011101111"},
    {"TISRC", "ISRC", "011101111"},
    {"TOBS", "Popularity", "011101111"},
    {"TAASO", "Alb.Art. Sort Ord.", "011101111"},
    {"TMULTXXX", "Multiple TXXX", "010000000"},
    {"TCUST1", "Custom 1", "011101111"},
    {"TCUST2", "Custom 2", "011101111"},
    {"TCUST3", "Custom 3", "011101111"},
    {"TCUST4", "Custom 4", "011101111"},
    {"TCUST5", "Custom 5", "011101111"},
};

// Turns the flags into text so that a mismatch prints the whole row of digits. The order in the
// braces must follow that of TExpectedField::Support, or right flags would compare as wrong: ID3v2
// and database alone give "010000100".
std::string Bits(const TTEFieldTagSupport &S)
{
  std::string bits;
  for (bool b : {S.ID3v1, S.ID3v2, S.VorbisComments, S.APEv2, S.Lyrics3v2, S.WMA, S.Database, S.MP4, S.WAVE})
    bits += b ? '1' : '0';
  return bits;
}

QString NativeFile() { return lumora::test::SourceDir() + QStringLiteral("/resources/languages/native.xml"); }

class FieldNameTranslatorTest : public ::testing::Test
{
protected:
  // The empty second path puts no other language over the built-in one. Loading again for each
  // test also undoes what an earlier test left in the shared engine.
  void SetUp() override { TLumoraTranslationEngine::GetInstance().LoadTranslation(NativeFile(), QString()); }
};

} // namespace

TEST_F(FieldNameTranslatorTest, EveryCodeHasItsNameAndSupportInListOrder)
{
  const TTEFieldNameTranslator translator;
  // Fatal on purpose: the loop below runs to translator.Count() and would read past kExpected if
  // the translator held more rows.
  ASSERT_EQ(translator.Count(), int(std::size(kExpected)));
  for (int i = 0; i < translator.Count(); ++i) {
    const TExpectedField &e = kExpected[i];
    const QString code = QLatin1String(e.Code);
    EXPECT_EQ(translator.Item(i).Code, code);
    EXPECT_EQ(translator.GetDisplayName(code), QString::fromUtf8(e.Name)) << e.Code;
    EXPECT_EQ(Bits(translator.GetTagSupport(code)), e.Support) << e.Code;
  }
  // The lookup is exact: lower case, a missing letter, the empty string and a trailing space are
  // all unknown codes, which give an empty name and no format.
  for (const char *unknown : {"tmart", "TART", "", "TMART "}) {
    EXPECT_TRUE(translator.GetDisplayName(QLatin1String(unknown)).isEmpty()) << unknown;
    EXPECT_EQ(Bits(translator.GetTagSupport(QLatin1String(unknown))), "000000000") << unknown;
  }
}

TEST_F(FieldNameTranslatorTest, TheBuiltInTemplateNamesMatchTheBuiltInLanguage)
{
  const TTEFieldNameTranslator translator;
  auto layout = TXMLDTETemplateType::LoadFromText(BuiltinTemplateText(QStringLiteral("DTE/dtetemplate")));
  TXMLFieldsType fields = layout->Fields();
  // Without this an empty layout would pass, since the loop would compare nothing.
  ASSERT_EQ(fields.Count(), 61);
  for (int i = 0; i < fields.Count(); ++i)
    EXPECT_EQ(translator.GetDisplayName(fields.Field(i).ControlName()), fields.Field(i).DisplayName())
        << fields.Field(i).ControlName().toStdString();
}

TEST_F(FieldNameTranslatorTest, NamesComeFromTheLanguageActiveWhenMade)
{
  const QString language = lumora::test::MakeTempDir(QStringLiteral("fieldnames")) + QStringLiteral("/test.xml");
  // The text index counts the rows of kExpected from 1: index 1 is TMART and index 62 is TMULTXXX,
  // the last row before the custom fields.
  lumora::test::WriteFile(language,
                          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<lumora><metadata><name>Test</name></metadata>"
                          "<categories><category name=\"Tag Editor Field Names\"><text index=\"1\">Künstler</text>"
                          "<text index=\"62\">Mehrere TXXX</text></category></categories></lumora>");
  const TTEFieldNameTranslator before;
  TLumoraTranslationEngine::GetInstance().LoadTranslation(NativeFile(), language);
  const TTEFieldNameTranslator after;
  // The built-in language is back before the checks, so "Künstler" below shows that a translator
  // keeps the names it was made with.
  TLumoraTranslationEngine::GetInstance().LoadTranslation(NativeFile(), QString());

  EXPECT_EQ(before.GetDisplayName(QStringLiteral("TMART")), QStringLiteral("Artist"));
  EXPECT_EQ(after.GetDisplayName(QStringLiteral("TMART")), QStringLiteral("Künstler"));
  EXPECT_EQ(after.GetDisplayName(QStringLiteral("TMULTXXX")), QStringLiteral("Mehrere TXXX"));
  // Texts the language lacks come from the built-in file; the custom fields are never translated.
  EXPECT_EQ(after.GetDisplayName(QStringLiteral("TITL")), QStringLiteral("Title"));
  EXPECT_EQ(after.GetDisplayName(QStringLiteral("TCUST1")), QStringLiteral("Custom 1"));
}
