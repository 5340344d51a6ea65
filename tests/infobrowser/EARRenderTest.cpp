// The now-playing and summary pages: a document through one stylesheet of a template into a page of
// the output folder, the parameters the stylesheet gets (template folder, section states, style),
// and what is said when the document or the stylesheet cannot be loaded.

#include "core/settings/RegLumoraUnit.h"
#include "infobrowser/EARRenderClassUnit.h"

#include "TestEnvironment.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace EARRenderTest_cpp {

namespace {

using lumora::test::MakeTempDir;
using lumora::test::ReadFile;
using lumora::test::WriteFile;

// Shows the title, the template folder, its escaped form and two section states.
const QByteArray kSheet =
    "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
    "<xsl:output method=\"html\" encoding=\"UTF-8\"/><xsl:param name=\"template_path\"/><xsl:param "
    "name=\"template_path_escaped\"/>"
    "<xsl:param name=\"state_albkey\"/><xsl:param name=\"state_artdetkey\"/>"
    "<xsl:template match=\"/EARData\"><p><xsl:value-of select=\"@title\"/>|<xsl:value-of select=\"$template_path\"/>|"
    "<xsl:value-of select=\"$template_path_escaped\"/>|alb=<xsl:value-of select=\"$state_albkey\"/>|"
    "det=<xsl:value-of select=\"$state_artdetkey\"/></p></xsl:template>"
    "<xsl:template match=\"/noalbum\"><p>no album here</p></xsl:template></xsl:stylesheet>";

// Each test gets its own folder with the stylesheet in template/ and the pages going to out/,
// which the tests never create themselves.
class EARRenderTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    Folder = MakeTempDir("ear-render");
    Sheet = Folder + "/template/ear.xsl";
    WriteFile(Sheet, kSheet);
    // The accented letter is written as a character reference, so the document's own encoding
    // plays no part and the bytes in the page come from the output encoding alone.
    WriteFile(Folder + "/good.xml", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><EARData title=\"Caf&#233;\"/>");
  }
  QString Folder;
  QString Sheet;
};

TEST_F(EARRenderTest, PagesAreNamedByTheirPrefixAndAGuid)
{
  // The %1 is not part of the expression: it is filled with the expected prefix before each match.
  const QRegularExpression guid(
      QStringLiteral("^%1\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}\\.html$"));
  // An empty prefix falls back to "ear_"; one that is given is used as it stands.
  const std::pair<QString, QString> prefixes[] = {{QString(), "ear_"}, {"ear_", "ear_"}, {"summary_", "summary_"}};
  for (const auto &[prefix, expected] : prefixes) {
    TEARRenderClass renderer(Sheet, "ISO-8859-1", Folder + "/out");
    // The old value shows that the page name is really set by the call.
    QString page = "stale", error;
    ASSERT_TRUE(renderer.RenderFileToTempHTML(Folder + "/good.xml", page, prefix, &error)) << error.toStdString();
    EXPECT_EQ(QFileInfo(page).absolutePath(), Folder + "/out");
    EXPECT_TRUE(QRegularExpression(guid.pattern().arg(expected)).match(QFileInfo(page).fileName()).hasMatch())
        << page.toStdString();
    const QByteArray html = ReadFile(page);
    // The META line comes before the stylesheet's output, ends with CR and LF, and names the
    // encoding given to the renderer.
    EXPECT_TRUE(html.startsWith("<META http-equiv=\"Content-Type\" content=\"text/html; charset=ISO-8859-1\"/>\r\n"))
        << html.constData();
    // The letter is the single byte E9, as in ISO-8859-1. The stylesheet asks for UTF-8, which
    // would give C3 A9, so the renderer's encoding wins.
    EXPECT_TRUE(html.contains("Caf\xe9|" + (Folder + "/template/").toUtf8())) << html.constData();
    EXPECT_TRUE(renderer.ErrorText().isEmpty());
  }
}

TEST_F(EARRenderTest, DocumentsThatCannotBeLoadedAreDescribed)
{
  WriteFile(Folder + "/broken.xml", "<EARData>\n  <title>\n</EARData>");
  WriteFile(Folder + "/template/wrong.xsl",
            "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
            "<xsl:template match=\"/\"><xsl:value-of select=\"fields/[\"/></xsl:template>"
            "</xsl:stylesheet>");
  const struct
  {
    QString Sheet, Document;
    QStringList Said;
  } cases[] = {
      {Folder + "/template/none.xsl",
       Folder + "/good.xml",
       {"Error loading XML document.", "none.xsl", "<b>Possible solution</b>", "valid template", "XSLT Document"}},
      {Sheet, Folder + "/broken.xml", {"broken.xml", "<b>Line:</b> 3", "<b>Column:</b> ", "<b>Message:</b> XML Doc"}},
      {Sheet, Folder + "/absent.xml", {"absent.xml", "<b>Possible solution</b>", "XML Doc"}},
      {Folder + "/template/wrong.xsl", Folder + "/good.xml", {"The template", "wrong.xsl failed: Invalid expression"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Sheet.toStdString() + " " + c.Document.toStdString());
    TEARRenderClass renderer(c.Sheet, "ISO-8859-1", Folder + "/out");
    QString page = "stale", error;
    EXPECT_FALSE(renderer.RenderFileToTempHTML(c.Document, page, "ear_", &error));
    // A failure empties the page name, so a caller cannot go on showing an earlier page by
    // mistake.
    EXPECT_TRUE(page.isEmpty());
    EXPECT_EQ(error, renderer.ErrorText());
    for (const QString &said : c.Said)
      EXPECT_TRUE(error.contains(said)) << said.toStdString() << " in " << error.toStdString();
    // The hint belongs to the files that are missing. Comparing both sides also makes sure that
    // the malformed document and the invalid expression come without it.
    EXPECT_EQ(error.contains("Possible solution"), c.Said.contains("<b>Possible solution</b>"));
  }
  // The column of a malformed document is libxml2's, never left out.
  TEARRenderClass renderer(Sheet, "ISO-8859-1", Folder + "/out");
  QString page;
  // The error argument may be left out; the text is then fetched from ErrorText().
  renderer.RenderFileToTempHTML(Folder + "/broken.xml", page);
  EXPECT_FALSE(renderer.ErrorText().contains("<b>Column:</b> 0\r\n")) << renderer.ErrorText().toStdString();
}

TEST_F(EARRenderTest, AnEmptyTextIsTheNoAlbumDocument)
{
  TEARRenderClass renderer(Sheet, "UTF-8", Folder + "/out");
  const QString page = Folder + "/out/summary_text.html";
  QString error;
  // An empty text is no error: the page comes from the stylesheet's template for the noalbum root
  // element. The second call writes to the same path and replaces that page.
  ASSERT_TRUE(renderer.RenderTextToFile(QString(), page, &error)) << error.toStdString();
  EXPECT_TRUE(ReadFile(page).contains("<p>no album here</p>")) << ReadFile(page).constData();
  ASSERT_TRUE(renderer.RenderTextToFile("<EARData title=\"Text\"/>", page, &error)) << error.toStdString();
  EXPECT_TRUE(ReadFile(page).contains("<p>Text|")) << ReadFile(page).constData();
}

TEST_F(EARRenderTest, TheTemplateFolderAndTheSectionStatesReachTheStylesheet)
{
  // The folder name has an apostrophe, a space and a backslash. In the escaped form the first and
  // the last get a backslash in front, so It's \mine becomes It\'s \\mine, while TemplatePath()
  // stays as it is.
  const QString quoted = Folder + "/It's \\mine/";
  WriteFile(quoted + "ear.xsl", kSheet);
  TRegLumora settings;
  // Only this state is stored, and before the renderer is built; the other one shown by the
  // stylesheet is left unset to check its default.
  settings.WriteStateValue("albkey", 1);
  {
    TEARRenderClass renderer(quoted + "ear.xsl", "UTF-8", Folder + "/out");
    EXPECT_EQ(renderer.TemplatePath(), quoted);
    QString page, error;
    ASSERT_TRUE(renderer.RenderFileToTempHTML(Folder + "/good.xml", page, QString(), &error)) << error.toStdString();
    const QString html = QString::fromUtf8(ReadFile(page));
    EXPECT_TRUE(html.contains("|" + Folder + "/It\\'s \\\\mine/|")) << html.toStdString();
    // A state stored reaches the page; one never stored is 0.
    EXPECT_TRUE(html.contains("alb=1|")) << html.toStdString();
    EXPECT_TRUE(html.contains("det=0")) << html.toStdString();
    // Every section state and every style colour is a parameter.
    int states = 0, styles = 0;
    // The bool from startsWith adds 1 or 0, so the two sums count the parameters by prefix. A
    // section or style parameter added or dropped changes these numbers.
    for (const auto &[name, value] : renderer.Parameters()) {
      states += name.startsWith("state_");
      styles += name.startsWith("thm_");
    }
    EXPECT_EQ(states, 18);
    EXPECT_EQ(styles, 18);
  }
  // The value was written to the settings and not to the renderer, so it is put back to 0 for
  // whatever reads them next.
  settings.WriteStateValue("albkey", 0);
}

} // namespace

} // namespace EARRenderTest_cpp
