/*
 * Checks how a template file yields its description and version, using XML fixtures that cover a
 * full header, a missing id, a bare name, broken XML and an absent file. The header reader also
 * compares the template id, while the description reader takes only the path.
 */
#include "core/files/TemplateParserUnit.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

namespace {
QString fixture(const char *name) { return lumora::test::FixturePath(QStringLiteral("core/templates/") + name); }
} // namespace

TEST(TemplateParser, ReadTemplateHeader)
{
  QString description = "x", version = "y";
  EXPECT_TRUE(TTemplateParser::ReadTemplateHeader(fixture("query.xml"), "#Lumora2_dbq", description, version));
  EXPECT_EQ(description, QString::fromUtf8("Caf\u00e9 tracks"));
  EXPECT_EQ(version, "2.1");
  // Ids differ in letter case only, which is enough for a mismatch. Both strings still hold the
  // previous result here, so a failed call has to empty them.
  EXPECT_FALSE(TTemplateParser::ReadTemplateHeader(fixture("query.xml"), "#Lumora2_DBQ", description, version));
  EXPECT_TRUE(description.isEmpty() && version.isEmpty());

  // An empty wanted id does not match a file without one.
  EXPECT_FALSE(TTemplateParser::ReadTemplateHeader(fixture("noid.xml"), "", description, version));
  EXPECT_TRUE(TTemplateParser::ReadTemplateHeader(fixture("nameonly.xml"), "#Lumora2_abt", description, version));
  EXPECT_EQ(description, "Tiles only");
  EXPECT_EQ(version, "");

  // Files that do not load are listed under their file name.
  EXPECT_TRUE(TTemplateParser::ReadTemplateHeader(fixture("broken.xml"), "#Lumora2_dbq", description, version));
  EXPECT_EQ(description, "");
  EXPECT_TRUE(TTemplateParser::ReadTemplateHeader(fixture("missing.xml"), "#Lumora2_dbq", description, version));
}

TEST(TemplateParser, GetTemplateDescription)
{
  EXPECT_EQ(TTemplateParser::GetTemplateDescription(fixture("noid.xml")), QString::fromUtf8("no id \u20ac"));
  EXPECT_EQ(TTemplateParser::GetTemplateDescription(fixture("nameonly.xml")), "Tiles only");
  EXPECT_EQ(TTemplateParser::GetTemplateDescription(fixture("broken.xml")), "");
}
