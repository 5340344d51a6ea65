/*
 * Checks two pure upgrade rules against fixed tables: rounding an average rating to a half-star
 * value, and mapping a version text to its upgrade step.
 */
#include "database/DatabaseSqlHelpers.h"
#include "database/schema/UpgradeDataModule.h"

#include <gtest/gtest.h>

TEST(UpgradeRules, RoundRatingToHalfStars)
{
  // 38 still rounds down to 25, while 38.25 goes to 51; 300 is capped at 255.
  const struct
  {
    double Average;
    int Rating;
  } cases[] = {{0, 0},     {12, 0},    {38, 25},   {38.25, 51}, {51, 51},
               {140, 127}, {153, 153}, {230, 229}, {255, 255},  {300, 255}};
  for (const auto &c : cases)
    EXPECT_EQ(RoundRatingToHalfStars(c.Average), c.Rating) << c.Average;
}

TEST(UpgradeRules, VersionsMatchAsWholeTexts)
{
  const struct
  {
    const char *Version;
    int Step;
  } cases[] = {{"2.0", 1},  {"2.1", 2},  {"2.9", 10}, {"2.10", 11}, {"2.14", 15}, {"2.29", 30},
               {"2.30", 0}, {"2.01", 0}, {"", 0},     {"2.1 ", 0},  {"D2.1", 0}};
  for (const auto &c : cases)
    EXPECT_EQ(UpgradeStepFrom(QLatin1String(c.Version)), c.Step) << c.Version;
  // Step 10 leads to 2.10, where step 11 starts.
  EXPECT_EQ(UpgradeStepToVersion(10), QStringLiteral("2.10"));
  EXPECT_EQ(UpgradeStepFromVersion(11), QStringLiteral("2.10"));
  EXPECT_TRUE(UpgradeStepToVersion(31).isEmpty());
}
