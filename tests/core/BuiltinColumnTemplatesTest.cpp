/*
 * Checks the column templates built into the program against a table of expected ids, column
 * counts and visible columns. Each text is fetched by its resource name, written to a temporary
 * folder for xmllint, and then counted by a separate stream reader.
 */
#include "core/files/BuiltinTemplatesUnit.h"

#include "TestEnvironment.h"

#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

struct TBuiltinColumns
{
  const char *Resource;
  const char *Id;
  int Columns;
  // Compared with the first column in the file, whether that column is visible or not.
  const char *FirstShown;
  int Shown;
};

// Visible columns and the column count per built-in template, read back with a reader of its own so
// that a template that merely parses cannot pass.
void Count(const QByteArray &Text, QString &Id, int &Columns, int &Shown, QString &First)
{
  QXmlStreamReader reader(Text);
  Columns = Shown = 0;
  while (!reader.atEnd()) {
    if (reader.readNext() != QXmlStreamReader::StartElement)
      continue;
    const auto attributes = reader.attributes();
    if (reader.name() == QLatin1String("ColumnsTemplate"))
      Id = attributes.value(QLatin1String("id")).toString();
    else if (reader.name() == QLatin1String("column")) {
      // The count is still 0 for the first column only, so its name is taken once and the later
      // ones are just counted.
      if (Columns++ == 0)
        First = attributes.value(QLatin1String("name")).toString();
      // Only the exact value "1" counts as visible; a missing attribute does not.
      if (attributes.value(QLatin1String("visible")) == QLatin1String("1"))
        ++Shown;
    }
  }
  // A failed ASSERT leaves Count but not the test that called it, which goes on to compare
  // whatever was read up to the error.
  ASSERT_FALSE(reader.hasError()) << reader.errorString().toStdString();
}

} // namespace

TEST(BuiltinColumnTemplates, AllSevenAreWellFormedWithTheirColumns)
{
  const TBuiltinColumns cases[] = {
      {"DBE/AlbumBrowserColumns", "#l2_columns_dbe", 60, "cn_filename", 6},
      {"DBE/ArtistBrowserColumns", "#l2_columns_dbe", 60, "cn_filename", 5},
      {"DBE/MusicLibraryColumns", "#l2_columns_dbe", 60, "cn_filename", 6},
      {"DBE/PlaylistBrowserColumns", "#l2_columns_dbe", 60, "cn_filename", 6},
      {"DBE/SimpleSearchColumns", "#l2_columns_dbe", 60, "cn_filename", 6},
      {"DBE/FileBrowserColumns", "#l2_columns_afe", 58, "cn_filename", 8},
      {"DBE/dbetemplate", "#l2_columns_dbe", 55, "cn_bitrate", 17},
  };
  const QString folder = lumora::test::MakeTempDir(QStringLiteral("builtin-columns"));
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Resource);
    const QByteArray text = BuiltinTemplateText(QString::fromLatin1(c.Resource));
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"));
    // section() drops the part before the slash: "DBE/dbetemplate" is written as
    // "dbetemplate.xml", directly in the temporary folder.
    const QString file = folder + QLatin1Char('/') + QString::fromLatin1(c.Resource).section(QLatin1Char('/'), 1) +
                         QStringLiteral(".xml");
    lumora::test::WriteFile(file, text);
    EXPECT_EQ(lumora::test::RunProgram(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file}), 0);
    QString id, first;
    int columns = 0, shown = 0;
    Count(text, id, columns, shown, first);
    EXPECT_EQ(id, QLatin1String(c.Id));
    EXPECT_EQ(columns, c.Columns);
    EXPECT_EQ(shown, c.Shown);
    EXPECT_EQ(first, QLatin1String(c.FirstShown));
  }
}
