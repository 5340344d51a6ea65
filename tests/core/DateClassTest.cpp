/*
 * Checks how dates are ordered, masked and shown under several locales, and that a day of the year
 * is stored the same way under each. Every object gets its locale explicitly, so the system's
 * settings do not matter.
 */
#include "core/text/DateClass.h"

#include <gtest/gtest.h>

TEST(DateClass, PatternsFollowTheLocale)
{
  const TDateClass us{QLocale("en_US")};
  EXPECT_EQ(us.Order, "MDY");
  EXPECT_EQ(us.GetOrderText(), "M/D/Y");
  EXPECT_EQ(us.DatePattern, "MM/DD/YYYY");
  // The mask follows the pattern: each letter becomes a 9 and the separators stay, so MM/DD/YYYY
  // gives 99/99/9999.
  EXPECT_EQ(us.DateEditMask, "!99/99/9999;1;0");
  EXPECT_EQ(us.DayMonthPattern, "MM/DD");
  EXPECT_EQ(us.DayMonthEditMask, "!99/99;1;0");
  // The number holds year, month and day as digits: 20011231 splits into 2001, 12 and 31.
  EXPECT_EQ(us.FormatDateNumber(20011231), "12/31/2001");

  const TDateClass de{QLocale("de_DE")};
  EXPECT_EQ(de.Order, "DMY");
  EXPECT_EQ(de.DayMonthOrder, "DM");
  EXPECT_EQ(de.DatePattern, "DD.MM.YYYY");
  EXPECT_EQ(de.DayMonthEditMask, "!99.99;1;0");
  EXPECT_EQ(de.FormatDateNumber(20011231), "31.12.2001");
  EXPECT_EQ(de.FormatDateText("20070704"), "04.07.2007");

  // A short format with the month's name ("d MMM yyyy") still shows a date kept as digits.
  const TDateClass named{QLocale::c()};
  EXPECT_EQ(named.Order, "DMY");
  EXPECT_FALSE(named.FormatDateNumber(20011231).contains('M')) << named.FormatDateNumber(20011231).toStdString();
  EXPECT_TRUE(named.FormatDateNumber(20011231).startsWith("31")) << named.FormatDateNumber(20011231).toStdString();

  const TDateClass iso{QLocale("sv_SE")};
  EXPECT_EQ(iso.Order, "YMD");
  EXPECT_EQ(iso.DayMonthPattern, "MM-DD");
}

TEST(DateClass, DayOfYearKeepsOneStoredOrder)
{
  const TDateClass de{QLocale("de_DE")};
  const TDateClass us{QLocale("en_US")};
  // Zeros for day and month mean no date and are packed to an empty text.
  EXPECT_EQ(de.PackDayMonth("00.00"), "");
  EXPECT_EQ(de.PackDayMonth("31.12"), "1231");
  EXPECT_EQ(us.PackDayMonth("12/31"), "1231");
  // Saved under one locale and shown under another: still the 31st of December.
  EXPECT_EQ(de.VariantToDayMonthText(QVariant(QStringLiteral("1231"))), ".31.12");
  // The shown text starts with the locale's separator, which the input of PackDayMonth above does
  // not have.
  EXPECT_EQ(us.VariantToDayMonthText(QVariant(QStringLiteral("1231"))), "/12/31");
  EXPECT_EQ(de.VariantToDayMonthText(QVariant()), "");
  EXPECT_EQ(TDateClass::VariantToText(QVariant()), "");
  EXPECT_EQ(TDateClass::VariantToText(QVariant(42)), "42");
}
