#include "viewkit/ColumnTranslatorUnit.h"
#include "browser/tracklist/DBEContainerUnit.h"
#include "core/TrackQueryColumns.h"
#include "playlists/LumoraPLSDataModuleUnit.h"
#include "viewkit/query/QueryFieldDataControllerUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"

#include "TestEnvironment.h"
#include "TrackFieldRows.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

using TListRow = lumora::test::TTrackListRow;
constexpr const auto &kListFields = lumora::test::kTrackListFields;

class TrackFieldTable : public ::testing::Test
{
protected:
  void SetUp() override
  {
    TLumoraTranslationEngine::GetInstance().LoadTranslation(
        lumora::test::SourceDir() + "/resources/languages/native.xml", QString());
  }
};

// Each consumer of the track lists and the queries is asked about every row, so that a field added
// to the table and left out of a consumer (or spelled differently there) fails here.
TEST_F(TrackFieldTable, EveryRowIsKnownToTheColumnsTheQueriesAndTheTrackQueries)
{
  const TColumnTranslator all(3), files(1), list(2);
  const TQueryFieldDataController query(1), filter(0);
  const QStringList selected = TrackQueryColumns().split(QStringLiteral(", "));
  // The album artist's columns are shown and sorted on but offer no query condition.
  const QStringList notQueried = {QStringLiteral("AlbumArtist"), QStringLiteral("AlbumArtistSortOrder")};
  for (const TListRow &row : kListFields) {
    SCOPED_TRACE(row.Id);
    const QString id = QLatin1String(row.Id);
    const QString column = QLatin1String(row.Column);
    const QString stored = QStringLiteral("tblDetail.") + column;

    // A stored column layout names the columns by number.
    EXPECT_GE(row.Place, 0) << "no column of the views";
    EXPECT_EQ(all.Ids().indexOf(id), row.Place) << "not at its number among the views' columns";
    EXPECT_FALSE(all.GetCaption(id).isEmpty()) << "no caption";
    EXPECT_EQ(all.GetColumnId(all.GetCaption(id)), id) << "its caption finds another column";
    EXPECT_EQ(files.Ids().contains(id), (row.Lists & 1) != 0) << "the file browser's columns";
    EXPECT_EQ(list.Ids().contains(id), (row.Lists & 2) != 0) << "the database list's columns";
    EXPECT_EQ(TColumnTranslator::IsExcludedInDatabaseList(row.Place), (row.Lists & 2) == 0);
    if (row.Lists & 2) {
      EXPECT_EQ(list.GetDatabaseField(id), QLatin1String(row.Sort));
    }
    if (*row.Sort && !column.isEmpty()) {
      EXPECT_EQ(QString::compare(QLatin1String(row.Sort), stored, Qt::CaseInsensitive), 0)
          << row.Sort << " sorts another column";
    }

    // Every stored column is read by the track lists and the playlists, at its place.
    if (column.isEmpty()) {
      EXPECT_EQ(row.Select, -1);
    } else {
      EXPECT_EQ(selected.value(row.Select), stored) << "not selected by the track queries";
    }

    if (row.Query < 0) {
      EXPECT_TRUE(column.isEmpty() || notQueried.contains(column)) << "no query field";
      continue;
    }
    const QString field = QStringLiteral("tblDetail.") + QLatin1String(row.QueryField);
    EXPECT_EQ(QString::compare(field, stored, Qt::CaseInsensitive), 0) << "the query tests another column";
    for (const TQueryFieldDataController *catalogue : {&query, &filter}) {
      const int index = catalogue->IndexOfFieldName(field);
      ASSERT_GE(index, 0) << "no query field " << qPrintable(field);
      const TQueryField &entry = catalogue->GetField(index);
      // Stored queries name the field as the catalogue spells it.
      EXPECT_EQ(entry.FieldName, field);
      EXPECT_EQ(entry.Caption, TLumoraTranslationEngine::GetInstance().GetQueryBuilderListFieldsString(row.Query));
      EXPECT_EQ(entry.ForSubtracks, row.QuerySub);
      EXPECT_EQ(TQueryFieldHelper::IsSubtrackField(field), row.QuerySub);
      EXPECT_GT(catalogue->GetFilterFieldPosition(field), 0) << "not offered to the browsers' filter";
    }
  }
}

// The track lists, the playlists and the smart playlists read the rows of one SELECT by position.
TEST_F(TrackFieldTable, TheTrackQueriesSelectOneListOfColumns)
{
  const QStringList selected = TrackQueryColumns().split(QStringLiteral(", "));
  EXPECT_EQ(selected.size(), 72);
  EXPECT_EQ(selected.size(), QSet<QString>(selected.begin(), selected.end()).size()) << "a column selected twice";
  EXPECT_EQ(TVXADBEContainer::TrackColumns(), TrackQueryColumns());
  EXPECT_EQ(TLumoraPLSDataModule::FullTrackColumns(), TrackQueryColumns() + QLatin1Char(' '));
}

} // namespace
