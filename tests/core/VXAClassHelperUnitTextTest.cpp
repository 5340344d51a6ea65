/*
 * Covers the text side of the helper class: XML and URL encoding, sizes and durations, ratings,
 * script quoting, sort names, naming masks, HTML lists, password scrambling and the splitting of
 * artist names. Most tests are tables of input and expected text, and several also run the reverse
 * function to show where a round trip holds and where it does not. Number formats depend on the
 * default locale, so the test that checks them sets one for its own duration.
 */
#include "core/files/VXAClassHelperUnit.h"
#include "TestEnvironment.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using H = TVXAClassHelper;

// Sets the default locale of the whole process for one scope. The destructor goes back to the C
// locale, not to the one found before, so guards must not be nested.
struct LocaleGuard
{
  explicit LocaleGuard(const char *name) { QLocale::setDefault(QLocale(QString::fromLatin1(name))); }
  ~LocaleGuard() { QLocale::setDefault(QLocale::c()); }
};

// ApplyNamingMask accepts this local struct, so it works with a record type by its member names.
// Track numbers are text as well, with "-1" for none. The initializer further down relies on the
// order of the members.
struct ExportRecord
{
  QString Album, Artist, Bitrate, Remix, Subtitle, Title, CurrentTrack, TotalTracks;
};

} // namespace

TEST(VXAClassHelperXml, EncodeAndDecode)
{
  // Tabs and line breaks are dropped, "@" is encoded too, and characters beyond ASCII become
  // decimal references. The last case takes two UTF-16 units in a QString but must give one
  // reference, as 0x1F3B5 = 127925.
  struct Case
  {
    QString In;
    QString Encoded;
  } cases[] = {
      {"Tom & Jerry <live>", "Tom &amp; Jerry &lt;live&gt;"},
      {"a\tb\r\nc", "abc"},
      {"me@host 'x' \"y\"", "me&#64;host &apos;x&apos; &quot;y&quot;"},
      {QString::fromUtf8("caf\u00e9 \u20ac"), "caf&#233; &#8364;"},
      {QString::fromUtf8("\U0001F3B5"), "&#127925;"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.In.toStdString());
    EXPECT_EQ(H::XMLEncode(c.In), c.Encoded);
  }
  EXPECT_EQ(H::XMLEncode("C:\\x", true), "C:\\\\x");
  // Bytes that arrived as 8-bit text and are UTF-8.
  EXPECT_EQ(H::XMLEncode(QString::fromLatin1("caf\xC3\xA9"), false, true), "caf&#233;");
  // The line break becomes a br tag that is itself encoded, so it is still there as a tag after
  // one decoding. The tab is dropped as before.
  EXPECT_EQ(H::XMLEncodeMultiline("a & b\r\nc\td"), "a &amp; b&lt;br/&gt;cd");
  EXPECT_EQ(H::XMLEncodeKeepSpaces("a < b"), "a&#32;&lt;&#32;b");

  // Text is decoded once only: the "&lt;" that results from "&amp;" must not turn into "<".
  EXPECT_EQ(H::XMLDecode("&amp;lt;"), "&lt;");
  EXPECT_EQ(H::XMLDecode("&#233;"), QString::fromUtf8("\u00e9"));
  // 128 is read as the Windows-1252 code of the euro sign, while its Unicode number 8364 below
  // stays undecoded. XMLEncode writes &#8364;, so the pair gives no round trip for this character.
  EXPECT_EQ(H::XMLDecode("&#128;"), QString::fromUtf8("\u20ac"));
  EXPECT_EQ(H::XMLDecode("&#8364;"), "&#8364;");
  EXPECT_EQ(H::XMLDecode("&#9;&#10;"), "\t&#10;");
  EXPECT_EQ(H::XMLDecode("&lt;a href=&quot;x&quot;&gt;&#64;&apos;"), "<a href=\"x\">@'");
  // Backslashes are only halved where the encoder doubled them.
  EXPECT_EQ(H::XMLDecode("\\\\server\\share"), "\\\\server\\share");
  // The flag has to be the same on both sides, or the backslashes end up doubled or halved.
  EXPECT_EQ(H::XMLDecode(H::XMLEncode("\\\\server\\share", true), true), "\\\\server\\share");
  EXPECT_EQ(H::GetXMLHeader(), "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>");
}

TEST(VXAClassHelperXml, Utf8DecodeKeepsTheRest)
{
  // A bad byte no longer cuts the value short; four-byte sequences are whole characters.
  EXPECT_EQ(H::UTF8Decode("ab\xFF"
                          "cd"),
            QString::fromUtf8("ab\uFFFDcd"));
  EXPECT_EQ(H::UTF8Decode("x\xF0\x9F\x8E\xB5y"), QString::fromUtf8("x\U0001F3B5y"));
  EXPECT_EQ(H::UTF8Decode("end\xC3"), QString::fromUtf8("end\uFFFD"));
}

TEST(VXAClassHelperXml, UrlEncode)
{
  // With true a space becomes "+" while a real plus sign stays as it is, so the two cannot be told
  // apart afterwards. With false they become %20 and %2B.
  EXPECT_EQ(H::URLEncode("a b+c&d", true), "a+b+c%26d");
  EXPECT_EQ(H::URLEncode("a b+c&d", false), "a%20b%2Bc%26d");
  EXPECT_EQ(H::URLEncode(QString::fromUtf8("\u00e9/"), false), "%C3%A9%2F");
}

TEST(VXAClassHelperNumbers, SizesAndDurations)
{
  // German is chosen for its decimal comma, which shows that the sizes follow the default locale.
  LocaleGuard locale("de_DE");
  // Exactly 1024 MB is still shown in MB; the next value is 1025 MB and switches to GB.
  EXPECT_EQ(H::FormatSize(1073741824, false), "1024 MB");
  EXPECT_EQ(H::FormatSize(1074790400, false), "1 GB");
  EXPECT_EQ(H::FormatSize(1572864, true), "1,50 MB");
  EXPECT_EQ(H::FormatSize(1610612736LL * 2, true), "3,00 GB");
  EXPECT_EQ(H::FormatMegabytes(2048), "2,00 GB");
  EXPECT_EQ(H::FormatMegabytes(1000), "1000,00 MB");
  EXPECT_EQ(H::FormatDuration(true, 3725), "01:02:05");
  // Without the hour field the minutes run past 59: 3725 = 62 * 60 + 5.
  EXPECT_EQ(H::FormatDuration(false, 3725), "62:05");
  EXPECT_EQ(H::ParseDuration("01:02:03"), 3723);
  // The hour needs two digits here. With one digit the result is 3, not 3723, whereas
  // ParseTimeText below accepts this form.
  EXPECT_EQ(H::ParseDuration("1:02:03"), 3);
  EXPECT_EQ(H::ParseDuration("xx"), 0);

  struct Case
  {
    const char *Text;
    int H, M, S;
  } cases[] = {{"42", 0, 0, 42}, {"3:07", 0, 3, 7}, {"1:02:03", 1, 2, 3}, {"a:07", 0, -1, 7}, {"1:2:3:4", -1, -1, -1}};
  for (const Case &c : cases) {
    // The starting value 9 occurs in no expected result, so a part that was left unwritten would
    // show. A part that is not a number gives -1 for itself only, but too many parts give -1 for
    // all three.
    int h = 9, m = 9, s = 9;
    H::ParseTimeText(c.Text, h, m, s);
    EXPECT_EQ((std::tuple{h, m, s}), (std::tuple{c.H, c.M, c.S})) << c.Text;
  }
}

TEST(VXAClassHelperNumbers, RatingsAndSmallHelpers)
{
  // Each byte is rating * 25.5 with the fraction cut off: 1 gives 25, 3 gives 76 (from 76.5) and
  // 10 gives 255.
  const quint8 bytes[] = {25, 51, 76, 102, 127, 153, 178, 204, 229, 255};
  for (int rating = 1; rating <= 10; ++rating) {
    EXPECT_EQ(H::RatingToByte(rating), bytes[rating - 1]);
    EXPECT_EQ(H::ByteToRating(bytes[rating - 1]), rating);
    EXPECT_EQ(H::ByteToRatingValue(bytes[rating - 1]), rating);
  }
  // ByteToRating knows exact table values only; 128 is next to 127, the byte for 5, and still
  // gives 0.
  EXPECT_EQ(H::ByteToRating(128), 0);
  EXPECT_EQ(H::RatingToByte(11), 0);
  EXPECT_EQ(H::RatingToByteValue(0), 0);

  EXPECT_EQ(H::CompareIntegers(3, 2), 1);
  EXPECT_EQ(H::CompareFloats(1.5, 2.5), -1);
  EXPECT_EQ(H::CountChar("a,b,,c", ','), 3);
  EXPECT_EQ(H::RemoveTrailingComma("a,b,"), "a,b");
  EXPECT_EQ(H::RemoveTrailingComma("a,b"), "a,b");
  EXPECT_EQ(H::AppendBracketed("x", ""), "x");
  EXPECT_EQ(H::AppendBracketedAndParenthesized("x", "a", "b"), "x[a] (b)");
  EXPECT_EQ(H::AppendBracketedAndParenthesized("x", "", "b"), "x (b)");
  EXPECT_EQ(H::IndexOfText("ABC", {"x", "abc", "Abc"}), 1);
  EXPECT_EQ(H::IndexOfText("q", {"x"}), -1);
  EXPECT_EQ(H::GetLAMEArguments(0), "-b 96");
  EXPECT_EQ(H::GetLAMEArguments(7), "--alt-preset standard");
  // A number without a preset of its own falls back to 192.
  EXPECT_EQ(H::GetLAMEArguments(42), "-b 192");
  EXPECT_DOUBLE_EQ(H::GetPreampFactor(0), 2.0);
  EXPECT_DOUBLE_EQ(H::GetPreampFactor(7), 1.5);
  EXPECT_DOUBLE_EQ(H::GetPreampFactor(15), 1.0);
  EXPECT_DOUBLE_EQ(H::GetPreampFactor(30), 0.5);
}

TEST(VXAClassHelperText, QuoteTextIsASafeScriptLiteral)
{
  EXPECT_EQ(H::QuoteText("it's"), "'it\\'s'");
  // A trailing backslash can no longer swallow the closing quote, nor a tag end the script.
  EXPECT_EQ(H::QuoteText("a\\"), "'a\\\\'");
  EXPECT_EQ(H::QuoteText("</script>\n"), "'\\x3C/script>\\n'");
}

TEST(VXAClassHelperText, SortNamesAndNamingMask)
{
  EXPECT_EQ(H::MakeSortName("The Beatles", "the,a"), "Beatles, The");
  // The words are not trimmed: after the comma the entry is " a" with its space, so it does not
  // match "A".
  EXPECT_EQ(H::MakeSortName("A Tribe Called Quest", "the, a"), "A Tribe Called Quest");
  // A name that consists of the article alone has nothing to put in front and stays as it is.
  EXPECT_EQ(H::MakeSortName("The", "the"), "The");
  EXPECT_EQ(H::MakeSortName("Beatles", "the"), "Beatles");
  EXPECT_TRUE(H::IsAutoSortWord("THE", "the,a"));

  ExportRecord r{"Alb", "A", "192", "", "", "T", "3", "-1"};
  // A mask of spaces counts as empty and gives the default of track, artist and title.
  EXPECT_EQ(H::ApplyNamingMask(r, "  "), "3 - A - T");
  r.CurrentTrack = "-1";
  // A track of "-1" becomes empty text, but the separator after it remains.
  EXPECT_EQ(H::ApplyNamingMask(r, ""), " - A - T");
  // Text between the placeholders is kept, so the missing total leaves an empty pair of brackets.
  EXPECT_EQ(H::ApplyNamingMask(r, "%alb/%bitrate[%ttr]%art"), "Alb/192[]A");
}

TEST(VXAClassHelperText, HtmlListHelpers)
{
  QStringList list = {"<b>bold</b> and <I>kept</I>", "<u>u</u><i>i</i>"};
  // Only tags in lower case are removed, which is why <I> survives.
  H::StripFormatTags(list);
  EXPECT_EQ(list, QStringList({"bold and <I>kept</I>", "ui"}));
  const QString file = lumora::test::MakeTempDir("html") + "/list.html";
  H::SaveListAsHTML(list, file);
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray content = f.readAll();
  EXPECT_TRUE(content.startsWith("<html><head><style type=\"text/css\">BODY {\r\n")) << content.constData();
  EXPECT_TRUE(content.contains("<body id=bodyElement>bold and <I>kept</I>\r\nui</body></html>\r\n"));
}

TEST(VXAClassHelperText, PasswordScrambler)
{
  const QByteArray key = "0123456789ABCDEF";
  // The text is far longer than the 16 bytes of the key, so the key has to be reused along it.
  const QByteArray longer(300, 'p');
  const QByteArray scrambled = H::ScramblePassword(longer, key);
  EXPECT_EQ(scrambled.size(), 300);
  EXPECT_NE(scrambled, longer);
  // The same call with the same key undoes the scrambling; there is no separate function for it.
  EXPECT_EQ(H::ScramblePassword(scrambled, key), longer);
  EXPECT_EQ(H::ScramblePassword("", key), "");
  EXPECT_EQ(H::ScramblePassword("abc", ""), "abc");
}

TEST(VXAClassHelperArtists, SplitTable)
{
  // Joiners runs parallel to Artists: each entry is the word before the artist at the same index,
  // so the first is empty. Spellings are unified, as "Ft" becomes "feat.". In "A feat. B, C" the
  // comma also replaces the "feat.", while "&" in "A Ft B & C" does not. A leading "feat." leaves
  // an empty first artist, which still counts towards several. "Andrew" stays whole although it
  // starts with "and".
  struct Case
  {
    const char *Text;
    QStringList Artists;
    QStringList Joiners;
    const char *Encoded;
    const char *Normalized;
    bool Several;
  } cases[] = {
      {"A feat. B", {"A", "B"}, {"", "feat."}, "|A|feat.|B|", "A feat. B", true},
      {"A Ft B & C", {"A", "B", "C"}, {"", "feat.", "&"}, "|A|feat.|B|&|C|", "A feat. B & C", true},
      {"A, B", {"A", "B"}, {"", ","}, "|A|,|B|", "A , B", true},
      {"A feat. B, C", {"A", "B", "C"}, {"", ",", ","}, "|A|,|B|,|C|", "A , B , C", true},
      {"feat. A", {"", "A"}, {"", "feat."}, "||feat.|A|", "feat. A", true},
      {"Andrew", {"Andrew"}, {""}, "|Andrew|", "Andrew", false},
      {"AC/DC", {"AC", "DC"}, {"", "/"}, "|AC|/|DC|", "AC / DC", true},
      {"X VS Y presents Z",
       {"X", "Y", "Z"},
       {"", "vs.", "presents"},
       "|X|vs.|Y|presents|Z|",
       "X vs. Y presents Z",
       true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Text);
    const TExtractArtistsClass artists(c.Text);
    EXPECT_EQ(artists.Artists(), c.Artists);
    EXPECT_EQ(artists.Joiners(), c.Joiners);
    EXPECT_EQ(artists.GetEncodedText(), c.Encoded);
    EXPECT_EQ(artists.GetNormalizedText(), c.Normalized);
    EXPECT_EQ(artists.HasSeveralArtists(), c.Several);
  }
  EXPECT_EQ(TExtractArtistsClass::NormalizeJoiner("Featuring"), "feat.");
  // An unknown joiner is returned unchanged.
  EXPECT_EQ(TExtractArtistsClass::NormalizeJoiner("plus"), "plus");
}
