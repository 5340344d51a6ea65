#include "shell/dialogs/options/DatabasePageUnit.h"

#include "TrackFieldRows.h"

#include <gtest/gtest.h>

namespace {

using lumora::test::kValueLists;
using lumora::test::TValueListRow;

// The options offer every value list the track-field table places there, at its place, after a
// blank entry, and nothing else.
TEST(TrackFieldOptions, TheDropDownListsOfferedAreTheTablesPlacedValueLists)
{
  const QStringList &names = TDatabasePage::TableNames();
  ASSERT_FALSE(names.isEmpty());
  EXPECT_EQ(names.first(), QString());
  int offered = 0;
  for (const TValueListRow &list : kValueLists) {
    if (list.Place < 0) {
      EXPECT_FALSE(names.contains(QLatin1String(list.Table))) << list.Id;
      continue;
    }
    ++offered;
    ASSERT_LT(list.Place, names.size()) << list.Id;
    EXPECT_EQ(names[list.Place], QLatin1String(list.Table)) << list.Id;
  }
  EXPECT_EQ(names.size(), offered + 1);
}

} // namespace
