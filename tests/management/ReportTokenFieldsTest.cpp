// The report tokens against the track-field table: each token of a field reads that field's
// column, and each token that reads a field's column is that field's token.

#include "ReportFixture.h"

#include "TrackFieldRows.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using lumora::test::kTrackPageFields;
using lumora::test::TTrackPageRow;

class TTokenColumns : public TMLWDBTemplateParser
{
public:
  using TMLWDBTemplateParser::GetFieldColumn;
  using TMLWDBTemplateParser::TMLWDBTemplateParser;
};

class ReportTokenFields : public ReportFixture
{};

TEST_F(ReportTokenFields, EveryFieldTokenReadsItsFieldsColumn)
{
  const TTokenColumns parser(Template(QStringLiteral("tokens.txt"), "{title}"), *Main, nullptr, Folders);
  const auto codeOf = [](const std::string &Name) {
    for (quint8 code = 1; code < rftCount; ++code)
      if (Name == TAbstractHTMLTemplateParser::FieldTokenName(code))
        return code;
    return quint8(rftNone);
  };
  for (const TTrackPageRow &row : kTrackPageFields) {
    if (std::string(row.Report) == "None")
      continue;
    const quint8 code = codeOf(row.Report);
    ASSERT_NE(code, rftNone) << row.Id << ": no report token " << row.Report;
    EXPECT_EQ(parser.GetFieldColumn(code).compare(QLatin1String(row.Column), Qt::CaseInsensitive), 0)
        << row.Id << ": {" << row.Report << "} reads " << parser.GetFieldColumn(code).toStdString();
  }
  // The tokens that read a field's column under a name of their own, and those that read none.
  const std::set<std::string> aliases = {"year", "track", "cd", "link"};
  const std::set<std::string> noColumn = {"lyrics",  "image", "image_name", "page_title",
                                          "counter", "odd",   "total",      "resource_dir"};
  for (quint8 code = 1; code < rftCount; ++code) {
    const std::string name = TAbstractHTMLTemplateParser::FieldTokenName(code);
    const QString column = parser.GetFieldColumn(code);
    if (column.isEmpty()) {
      EXPECT_TRUE(noColumn.count(name)) << "{" << name << "} reads no column";
      continue;
    }
    for (const TTrackPageRow &row : kTrackPageFields) {
      if (*row.Column && column.compare(QLatin1String(row.Column), Qt::CaseInsensitive) == 0 && !aliases.count(name)) {
        EXPECT_EQ(row.Report, name) << "{" << name << "} reads the column of " << row.Id;
      }
    }
  }
}

} // namespace
