/*
 * Checks that the cache holds the biography and the picture of an artist separately, the first
 * non-empty value winning, until WriteToDatabase hands them to two callbacks.
 */
#include "database/management/ArtistBioPictureCacheUnit.h"

#include <QStringList>

#include <gtest/gtest.h>

TEST(ArtistBioPictureCacheTest, KeepsTheFirstBiographyAndPictureOfEachArtist)
{
  TArtistBIOPictureCache cache;
  QStringList written;
  auto flush = [&] {
    written.clear();
    cache.WriteToDatabase(
        [&](const QString &Name, const QString &Text) { written << Name + QStringLiteral(" bio ") + Text; },
        [&](const QString &Name, const QString &File) { written << Name + QStringLiteral(" pic ") + File; });
  };
  flush();
  EXPECT_TRUE(written.isEmpty());

  cache.Remember(QStringLiteral("Band"), QString(), QStringLiteral("First"));
  cache.Remember(QStringLiteral("Band"), QString(), QString());
  cache.Remember(QStringLiteral("Solo"), QStringLiteral("/a.jpg"), QString());
  // Solo already has a picture but no biography, so this call fills only the text: /b.jpg is
  // dropped and Later is kept. An empty argument does not use up the place.
  cache.Remember(QStringLiteral("Solo"), QStringLiteral("/b.jpg"), QStringLiteral("Later"));
  cache.Remember(QStringLiteral("band"), QString(), QStringLiteral("Other case"));
  flush();
  EXPECT_EQ(written, QStringList({QStringLiteral("Band bio First"), QStringLiteral("Solo bio Later"),
                                  QStringLiteral("Solo pic /a.jpg"), QStringLiteral("band bio Other case")}));
  EXPECT_TRUE(cache.IsEmpty());
}
