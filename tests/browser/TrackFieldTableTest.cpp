#include "viewkit/ColumnTranslatorUnit.h"
#include "viewkit/query/QueryFieldDataControllerUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"

#include "TestEnvironment.h"
#include "TrackFieldRows.h"

#include <gtest/gtest.h>

namespace {

using TFieldRow = lumora::test::TTrackFieldRow;
constexpr const auto &kFields = lumora::test::kTrackFields;

class TrackFieldTable : public ::testing::Test
{
protected:
  void SetUp() override
  {
    TLumoraTranslationEngine::GetInstance().LoadTranslation(lumora::test::SourceDir() + "/resources/languages/native.xml", QString());
  }
};

// Each consumer that lists track fields by hand is asked about every row, so that a field added to
// the table and forgotten in a consumer (or spelled differently there) fails here.
TEST_F(TrackFieldTable, EveryRowIsKnownToTheColumnsAndTheQueries)
{
  const TColumnTranslator all(3), list(2);
  const TQueryFieldDataController query(1);
  // The album artist's columns are shown and sorted on but offer no query condition.
  const QStringList notQueried = {QStringLiteral("AlbumArtist"), QStringLiteral("AlbumArtistSortOrder")};
  for (const TFieldRow &row : kFields) {
    SCOPED_TRACE(row.Id);
    const QString id = QLatin1String(row.Id);
    const QString column = QLatin1String(row.Column);
    EXPECT_TRUE(all.Ids().contains(id, Qt::CaseInsensitive)) << "no column of the views";
    EXPECT_FALSE(all.GetCaption(id).isEmpty()) << "no caption";
    if (column.isEmpty())
      continue;
    const QString stored = QStringLiteral("tblDetail.") + column;
    const QString field = list.GetDatabaseField(id);
    if (!field.isEmpty()) {
      EXPECT_EQ(field.compare(stored, Qt::CaseInsensitive), 0) << qPrintable(field) << " is not " << qPrintable(stored);
    }
    if (!notQueried.contains(column)) {
      EXPECT_GE(query.IndexOfFieldName(stored), 0) << "no query field " << qPrintable(stored);
    }
  }
}

} // namespace
