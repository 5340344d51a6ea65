#include "database/system/StandardDatabaseDataModuleUnit.h"
#include "tageditor/fields/SyncComboThreadUnit.h"
#include "tagtools/FN2TFrameUnit.h"

#include "TrackFieldRows.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

using lumora::test::kValueLists;
using lumora::test::TValueListRow;
using TFieldRow = lumora::test::TTrackFieldRow;
constexpr const auto &kFields = lumora::test::kTrackFields;

const TFieldRow *fieldOf(const QString &Id)
{
  for (const TFieldRow &row : kFields)
    if (Id == QLatin1String(row.Id))
      return &row;
  return nullptr;
}

// Every field with a filename-to-tag code is offered in the full codes menu of the template
// editors, which keeps its own order and captions.
TEST(TrackFieldConsumers, EveryFieldCodeIsOfferedInTheCodesMenu)
{
  std::unique_ptr<QMenu> menu(CreateFN2TCodesMenu(nullptr, true));
  QStringList offered;
  for (const QAction *action : menu->actions())
    offered << action->data().toString();
  for (const TFieldRow &row : kFields) {
    if (*row.Code) {
      EXPECT_TRUE(offered.contains(QLatin1String(row.Code))) << row.Id << ": " << row.Code << " is not in the codes menu";
    }
  }
}

// Each value list is the drop-down list of a field, and the rebuild from the collection reads it
// from that field's column under the field's caption.
TEST(TrackFieldConsumers, EveryValueListIsItsFieldsDropDownAndRebuiltFromItsColumn)
{
  std::map<int, const TValueListRow *> bySync;
  for (const TValueListRow &list : kValueLists) {
    SCOPED_TRACE(list.Id);
    EXPECT_EQ(TStandardDatabaseDataModule::TableOfField(QLatin1String(list.Id)), QLatin1String(list.Table));
    EXPECT_TRUE(TStandardDatabaseDataModule::ValueListTables().contains(QLatin1String(list.Table)));
    if (list.Sync < 0)
      continue;
    EXPECT_TRUE(bySync.emplace(list.Sync, &list).second) << "two lists share rebuild step " << list.Sync;
    const TFieldRow *field = fieldOf(QLatin1String(list.Id));
    ASSERT_NE(field, nullptr) << "a rebuilt list names no field";
    ASSERT_LT(list.Sync, kContentRebuildStepCount);
    const TContentRebuildStep &step = ContentRebuildSteps()[size_t(list.Sync)];
    EXPECT_STREQ(step.Table, list.Table);
    EXPECT_STREQ(step.Column, field->Column);
    EXPECT_EQ(QLatin1String(step.Text), QStringLiteral("Synchronizing ") + QLatin1String(field->Caption));
  }
  EXPECT_EQ(int(bySync.size()), kContentRebuildStepCount) << "a rebuild step without a value list";
}

} // namespace
