// The now-playing page: a now-playing document through one stylesheet of a now-playing template
// into an "ear_" page of the output folder, and what is said when either cannot be read.

#include "infobrowser/EARRenderClassUnit.h"

#include "TestEnvironment.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using lumora::test::MakeTempDir;
using lumora::test::ReadFile;
using lumora::test::WriteFile;

TEST(EARRenderTest, TheDocumentThroughTheTemplateOrWhatWentWrong)
{
  const QString folder = MakeTempDir("ear-render");
  const QString sheet = folder + "/template/ear.xsl";
  WriteFile(sheet, "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                   "<xsl:output method=\"html\" encoding=\"UTF-8\"/><xsl:param name=\"template_path\"/>"
                   "<xsl:template match=\"/EARData\"><p><xsl:value-of select=\"@title\"/>|<xsl:value-of select=\"$template_path\"/>"
                   "</p></xsl:template></xsl:stylesheet>");
  WriteFile(folder + "/good.xml", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><EARData title=\"Caf&#233;\"/>");
  WriteFile(folder + "/broken.xml", "<EARData>");
  const struct
  {
    QString Sheet, Document;
    const char *Error; // empty: the page is written
  } cases[] = {
    {sheet, folder + "/good.xml", ""},
    {folder + "/template/none.xsl", folder + "/good.xml", "none.xsl is missing"},
    {sheet, folder + "/broken.xml", "broken.xml is not well-formed"},
    {sheet, folder + "/absent.xml", "absent.xml could not be read"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Sheet.toStdString() + " " + c.Document.toStdString());
    TEARRenderClass renderer(c.Sheet, "ISO-8859-1", folder + "/out");
    QString page = "stale", error;
    const bool done = renderer.RenderFileToTempHTML(c.Document, page, "ear_", &error);
    EXPECT_EQ(done, QString(c.Error).isEmpty()) << error.toStdString();
    if (!done) {
      EXPECT_TRUE(page.isEmpty());
      EXPECT_TRUE(error.contains(c.Error)) << error.toStdString();
      continue;
    }
    EXPECT_EQ(QFileInfo(page).absolutePath(), folder + "/out");
    EXPECT_TRUE(QFileInfo(page).fileName().startsWith("ear_{"));
    const QByteArray html = ReadFile(page);
    EXPECT_TRUE(html.startsWith("<META http-equiv=\"Content-Type\" content=\"text/html; charset=ISO-8859-1\"/>\r\n"))
      << html.constData();
    EXPECT_TRUE(html.contains("Caf\xe9|" + (folder + "/template/").toUtf8())) << html.constData();
  }
}

} // namespace
