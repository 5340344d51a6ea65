// The report template language: what each kind of tag writes, the loops' arguments, the errors
// that parsing records and the folders of a written report, rendered against a small collection.

#include "ReportFixture.h"

#include "core/text/L2ValueListsUnit.h"
#include "core/files/VXAClassHelperUnit.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

// Renders short template strings over one album with two tracks and compares the text, or parses a
// template and inspects the parser itself. SetUp builds the collection before each test, so
// expected values such as "BB" or a total of 2 follow from its two tracks. Preview gives the
// rendered text, while Parser over a Template file gives the object whose tree, errors, counters
// and folders are checked. The last tests call the path and value methods directly, without
// rendering a report.
class ReportTemplate : public ReportFixture
{
protected:
  void SetUp() override
  {
    ReportFixture::SetUp();
    const int album = AddAlbum(QStringLiteral("Kind of Blue"));
    // The two ratings are chosen to differ in the output: 204 is written as 4, while 200 is
    // written as 0 and not rounded to the nearby 204.
    AddListedTrack(album, QStringLiteral("Miles Davis"), QStringLiteral("So What"),
                   {{QStringLiteral("current_track"), 1}, {QStringLiteral("rating"), 204}});
    AddListedTrack(album, QStringLiteral("Miles Davis"), QStringLiteral("Freddie Freeloader"),
                   {{QStringLiteral("current_track"), 2}, {QStringLiteral("rating"), 200}});
  }
};

TEST_F(ReportTemplate, TagsWriteTheirValuesAndEverythingElsePassesAsItStands)
{
  // Outside a loop a field tag reads the first track, so {title} gives So What. A bare
  // {repeat_begin} writes its block once, but with empty parentheses it runs over both tracks.
  // Counters of a loop that never ran are 0, and an unknown condition leaves both of its branches
  // in the text. Line ends of each kind become CRLF, and the one at the end of the template is
  // dropped.
  const struct
  {
    const char *Template;
    const char *Report;
  } cases[] = {
      {"<td>{title}</td>", "<td>So What</td>"},
      {"{foo} and a { color: red }", "{foo} and a { color: red }"},
      {"<!-- {foo} -->", "<!-- {foo} -->"},
      // Not a command at its first "{": the field tag goes first, then the block over both tracks.
      {"{x} <!-- {repeat_begin(a)} -->X<!-- {repeat_end} -->", "{x} XX"},
      {"<!-- {repeat_begin} -->B<!-- {repeat_end} -->", "B"},
      {"<!-- {repeat_begin()} -->B<!-- {repeat_end} -->", "BB"},
      {"{counter(albums)}{odd(albums)}{total(albums)}", "000"},
      {"<!-- {if_begin(never)} -->A<!-- {else} -->B<!-- {if_end} -->C", "ABC"},
      {"<!-- {repeat_end} -->A<!-- {if_end} -->B", "AB"},
      {"{rating}|{rating(description)}", "4|"},
      {"<!-- {repeat_begin(t)} -->{odd(t)}{counter(t)}:{rating} <!-- {repeat_end} -->{total(t)}", "11:4 02:0 2"},
      {"a\nb\r\n\r\nc\rd\n", "a\r\nb\r\n\r\nc\r\nd"},
      {"", ""},
      {"<!-- {charset} -->", "charset"},
  };
  for (const auto &c : cases) {
    QString expected = QString::fromUtf8(c.Report);
    // The caption of a rating comes from the program's own table, so it is appended here instead
    // of being spelled out above. Rating 204 has caption 8, counted in half steps: 8 halves are
    // the 4 before the bar.
    if (QByteArray(c.Template).startsWith("{rating}|"))
      expected += TRatingFields().GetText(8);
    EXPECT_EQ(Preview(c.Template), expected) << c.Template;
  }
}

TEST_F(ReportTemplate, LoopArgumentsAndErrorsAreReadAsWritten)
{
  auto parser = Parser(Template(QStringLiteral("a.txt"),
                                "<!-- {REPEAT_BEGIN( albums , Album , DESC )} -->x<!-- {repeat_end} -->\n"
                                "<!-- {foo} --><!-- {repeat_begin(b, xyz)} --><!-- {repeat_end} -->"));
  // The block is the second child although the template opens with its tag. Command, field and
  // order are recognized in any letter case, and the spaces around the arguments are dropped.
  const TReportNode &block = *parser->Tree().Children.at(1);
  EXPECT_EQ(block.Kind, rnkRepeatBegin);
  EXPECT_EQ(block.Name, QStringLiteral("albums"));
  EXPECT_EQ(block.LoopField, rlf_album);
  EXPECT_FALSE(block.Ascending);
  // ASSERT, because the next lines index the list. The errors stand in the order of the template,
  // and neither of them stops the parsing.
  ASSERT_EQ(parser->Errors().size(), 2u);
  EXPECT_EQ(parser->Errors()[0].Message, QStringLiteral("The Command #foo# is undefined"));
  EXPECT_EQ(parser->Errors()[1].Message, QStringLiteral("The LoopField #xyz# is undefined"));
  // The loop with the undefined field gets its counter too, hence two.
  ASSERT_EQ(parser->Counters().size(), 2u);
  EXPECT_EQ(parser->Counters()[0].Name, QStringLiteral("albums"));
  // Two blocks side by side at the top.
  EXPECT_FALSE(parser->IsLinear());

  auto empty = Parser(Template(QStringLiteral("empty.txt"), QByteArray()));
  EXPECT_TRUE(empty->Tree().Children.empty());
  EXPECT_TRUE(empty->IsLinear());
}

TEST_F(ReportTemplate, ATemplateThatIsNotUtf8IsReadAsWindows1252)
{
  // The byte E9 followed by a space is not valid UTF-8, so the whole template is read as
  // Windows-1252, where 80 is the euro sign. C3 A9 below is valid UTF-8 and must come out as one
  // letter, not two.
  EXPECT_EQ(Preview("caf\xe9 \x80"), QString::fromUtf8("café €"));
  EXPECT_EQ(Preview("caf\xc3\xa9"), QString::fromUtf8("café"));
}

TEST_F(ReportTemplate, AReportWithoutExtensionGetsItsFoldersBesideIt)
{
  auto parser = Parser(Template(QStringLiteral("a.html"), "x"));
  parser->SetOutputFile(Folder + QStringLiteral("/out/report"));
  EXPECT_EQ(parser->ImagesFolder(), Folder + QStringLiteral("/out/report Images/"));
  EXPECT_EQ(parser->ResourcesFolder(), Folder + QStringLiteral("/out/report Resources/"));
  EXPECT_TRUE(QFileInfo(parser->ImagesFolder()).isDir());
  // The folder name ends at the first dot of the file name, so "Jazz.list.html" gives "Jazz
  // Images".
  parser->SetOutputFile(Folder + QStringLiteral("/out/Jazz.list.html"));
  EXPECT_EQ(parser->ImagesFolder(), Folder + QStringLiteral("/out/Jazz Images/"));
  // Only the last suffix of the template counts: "list.html" turns "Jazz.htm" into "Jazz.html",
  // and a name without a suffix gets it appended.
  EXPECT_EQ(TMLWDBTemplateParser::WithExtensionOf(QStringLiteral("/r/Jazz.htm"), QStringLiteral("list.html")),
            QStringLiteral("/r/Jazz.html"));
  EXPECT_EQ(TMLWDBTemplateParser::WithExtensionOf(QStringLiteral("/r/report"), QStringLiteral("list.html")),
            QStringLiteral("/r/report.html"));
}

TEST_F(ReportTemplate, ValueModesOfRatingsCodesAndFormats)
{
  auto parser = Parser(Template(QStringLiteral("a.html"), "x"));
  const QString resources = Folders.Resources;
  // The half is written with the decimal sign of the current locale, so the expected text is
  // adapted to it.
  EXPECT_EQ(parser->FormatRating(QStringLiteral("127"), QString()),
            QStringLiteral("2.5").replace('.', QLocale().decimalPoint()));
  // An unknown mode such as "x" writes the plain number, as an empty one does.
  EXPECT_EQ(parser->FormatRating(QStringLiteral("255"), QStringLiteral("x")), QStringLiteral("5"));
  EXPECT_EQ(parser->FormatRating(QStringLiteral("abc"), QString()), QStringLiteral("0"));
  EXPECT_EQ(parser->FormatRating(QStringLiteral("204"), QStringLiteral("IMAGENAME")),
            resources + QStringLiteral("Rating/rating8.gif"));
  EXPECT_EQ(parser->FormatQuality(QStringLiteral("3"), QStringLiteral("image")),
            QStringLiteral("<img src=\"%1Quality/quality3.gif\" border=\"0\">").arg(resources));
  EXPECT_EQ(parser->FormatQuality(QStringLiteral("3"), QStringLiteral("description")), TQualityTypeFields().GetText(3));
  // A value that is no code has no caption (and ends no report).
  EXPECT_EQ(parser->FormatReleaseType(QStringLiteral("x"), QStringLiteral("description")), QString());
  EXPECT_EQ(parser->FormatReleaseType(QStringLiteral("4"), QString()), QStringLiteral("4"));
  EXPECT_EQ(parser->FormatFileType(QStringLiteral("/m/a.FLAC"), QStringLiteral("imagename")),
            resources + QStringLiteral("Tags/flac.gif"));
  EXPECT_EQ(parser->FormatFileType(QStringLiteral("/m/a.mp3"), QString()),
            TVXAClassHelper::GetAudioFormatName(QStringLiteral("a.mp3")));
  EXPECT_EQ(TAbstractHTMLTemplateParser::GetFormatIcon(QStringLiteral("a.m4b")), QStringLiteral("m4a.gif"));
  EXPECT_EQ(TAbstractHTMLTemplateParser::GetFormatIcon(QStringLiteral("a.xyz")), QString());
  // A caption is turned back into its index and a number in text form is taken as the index; 99
  // yields 3.
  EXPECT_EQ(parser->GetPictureTypeIndex(TPictureTypeList().GetText(4)), 4);
  EXPECT_EQ(parser->GetPictureTypeIndex(QStringLiteral("6")), 6);
  EXPECT_EQ(parser->GetPictureTypeIndex(QStringLiteral("99")), 3);
  EXPECT_EQ(parser->GetPictureTypeIndex(QStringLiteral("front")), 3);
}

} // namespace
