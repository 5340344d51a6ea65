/*
 * Pins the ANSI conversion in both directions, including characters it cannot hold.
 */
#include "platform/AnsiCodec.h"

#include <gtest/gtest.h>

TEST(AnsiCodec, RoundTripsEveryByteAndMarksWhatDoesNotFit)
{
  QByteArray all;
  for (int b = 0; b < 256; ++b)
    all.append(char(b));
  EXPECT_EQ(AnsiCodec::FromUnicode(AnsiCodec::ToUnicode(all)), all);

  EXPECT_EQ(AnsiCodec::ToUnicode(QByteArray("\x80\x9f\xe9")), QString::fromUtf8("€Ÿé"));
  // The emoji takes two UTF-16 units in a QString but becomes a single question mark.
  EXPECT_EQ(AnsiCodec::FromUnicode(QString::fromUtf8("a€中😀b")), QByteArray("a\x80??b"));
  EXPECT_TRUE(AnsiCodec::Fits(QString::fromUtf8("Café €")));
  EXPECT_FALSE(AnsiCodec::Fits(QString::fromUtf8("Ωmega")));
}
