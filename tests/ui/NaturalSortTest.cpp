/*
 * Checks natural text comparison and the date order text under several locales, switching the
 * process-wide default QLocale for the length of a scope.
 */
#include "ui/translation/XPSortingUnit.h"

#include <QCollator>

#include <gtest/gtest.h>

namespace {

// Natural sorting follows the user's locale, the process's default QLocale.
struct TDefaultLocale
{
  explicit TDefaultLocale(const char *Name) { QLocale::setDefault(QLocale(Name)); }
  ~TDefaultLocale() { QLocale::setDefault(Saved); }
  // Initialised before the constructor's body runs, so it captures the previous default, which the
  // destructor then restores. Without it the locale would leak into later tests.
  QLocale Saved;
};

} // namespace

TEST(NaturalSorter, NumbersByValueAndCaseIgnoredInEveryLocale)
{
  for (const char *name : {"en_US", "de_DE", "C"}) {
    const TDefaultLocale locale(name);
    ASSERT_TRUE(TXPSorter::IsAvailable()) << name;
    const TXPSorter sorter;
    EXPECT_LT(sorter.Compare("Track 2", "Track 10"), 0) << name;
    EXPECT_GT(sorter.Compare("Track 10", "Track 2"), 0) << name;
    EXPECT_EQ(sorter.Compare("Abba Gold", "ABBA gold"), 0) << name;
    // Case and the leading zero do not matter: 1 is less than 2.
    EXPECT_LT(sorter.Compare("CD1", "cd02"), 0) << name;
    EXPECT_LT(sorter.Compare(QString::fromUtf8("Äpfel"), "Birne"), 0) << name;
  }
  // Without natural sorting the plain locale order puts "Track 10" first.
  EXPECT_LT(QCollator(QLocale("de_DE")).compare("Track 10", "Track 2"), 0);
}

TEST(DateOrderText, FollowsTheShortDateFormat)
{
  EXPECT_EQ(GetDateOrderText(QLocale("en_US")), "M-D-Y"); // M/d/yy
  EXPECT_EQ(GetDateOrderText(QLocale("de_DE")), "D-M-Y"); // dd.MM.yy
  EXPECT_EQ(GetDateOrderText(QLocale("sv_SE")), "Y-M-D"); // yyyy-MM-dd
  // Without an argument the function must follow the default locale set here.
  const TDefaultLocale locale("de_DE");
  EXPECT_EQ(GetDateOrderText(), "D-M-Y");
}
