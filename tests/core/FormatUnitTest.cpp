/*
 * Compares formatted texts with fixed expectations: first the placeholder formatter, through a
 * table of cases, then the version texts. The version test also reads the numbers out of the
 * running test program and checks them against the build's version macro.
 */
#include "core/text/FormatUnit.h"
#include "core/journal/VersionInfoUnit.h"

#include "LumoraVersion.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

TEST(FormatUnit, PlaceholdersAsTheProgramWritesThem)
{
  // Precision counts digits without the sign, so -7 under %.3d gives -007. Hexadecimal and
  // unsigned output treat -1 as 32 bits: FFFFFFFF and 4294967295. An explicit index also moves the
  // running position: after %0:s the plain %s takes argument 1, which gives "b a b".
  const struct
  {
    const char *Fmt;
    QVariantList Args;
    const char *Expected;
  } cases[] = {
      {"%s and %s", {"a", QStringLiteral("b")}, "a and b"},
      {"%d|%5d|%-5d|%.3d|%.2d", {42, 42, 42, -7, 5}, "42|   42|42   |-007|05"},
      {"%u", {-1}, "4294967295"},
      {"%x %.4x %x", {255, 10, -1}, "FF 000A FFFFFFFF"},
      {"%f %.3f %f", {3.14159, 2.0, -0.126}, "3.14 2.000 -0.13"},
      {"%g|%g|%g|%g|%g", {0.1, 100.0, 1e20, 0.00001, 1.0 / 3}, "0.1|100|1E20|0.00001|0.333333333333333"},
      {"%g", {0.000001}, "1E-6"},
      {"%e", {1234.5}, "1.23450000000000E+003"},
      {"%n", {1234567.891}, "1,234,567.89"},
      {"%.2s|%6s|", {"abcdef", "ab"}, "ab|    ab|"},
      {"%1:s %0:s %s", {"a", "b"}, "b a b"},
      {"100%% %d%%", {5}, "100% 5%"},
      // Without its argument, with one it cannot take, or of an unknown type a placeholder stays.
      {"%s, %d and %s", {"one", 2}, "one, 2 and %s"},
      {"%d items", {"many"}, "%d items"},
      {"%d items", {2.5}, "%d items"},
      {"%q %", {}, "%q %"},
      {"%5.", {1}, "%5."},
  };
  // The format text is printed on failure, since all cases share this one line.
  for (const auto &c : cases)
    EXPECT_EQ(Format(QString::fromUtf8(c.Fmt), c.Args), QString::fromUtf8(c.Expected)) << c.Fmt;
}

TEST(VersionInfo, TextsOfTheFourNumbers)
{
  EXPECT_EQ(VersionString(2, 0, 1, 146), "2.0.1.146");
  EXPECT_EQ(VersionWithBuild(2, 0, 1, 146), "2.0.1  (Build 146)");
  EXPECT_EQ(BuildString(146), "Build 146");

  // A file without version information leaves the caller's numbers as they were.
  quint16 a = 9, b = 8, c = 7, d = 6;
  // The odd start values 9, 8, 7, 6 would show any write, even one that sets zeros.
  ReadFileVersionNumbers(QStringLiteral("/bin/sh"), a, b, c, d);
  GetFileVersion(QStringLiteral("/no/such/file"), a, b, c, d);
  EXPECT_EQ(VersionString(a, b, c, d), "9.8.7.6");

  // The running program carries the build's version.
  quint16 major = 0, minor = 0, release = 0, build = 0;
  // Starting from zeros, the numbers must come from the program file itself for the comparisons
  // below to hold.
  ReadFileVersionNumbers(QCoreApplication::applicationFilePath(), major, minor, release, build);
  EXPECT_EQ(GetAppVersionString(), VersionString(major, minor, release, build));
  EXPECT_EQ(GetAppVersionString(), QStringLiteral(LUMORA_VERSION_TEXT));
  EXPECT_EQ(GetAppBuildString(), BuildString(build));
}
