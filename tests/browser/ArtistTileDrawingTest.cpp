// The artist tile and hint card: which lines show at each tile size, where the rating strip and the
// marks go, and how dates, born names, sort orders and web addresses are written.

#include "browser/artist/ArtistBrowserHelperClassUnit.h"
#include "browser/artist/ArtistDBItemClassUnit.h"
#include "browser/artist/ArtistViewDataModuleUnit.h"
#include "core/text/DateClass.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace ArtistTileDrawingTest_cpp {

// A group whose sort order equals its name, so no sort order line is due unless a test changes it.
// FormedDate is month then day: "0412" is 12 April.
TArtistDBItem Group()
{
  TArtistDBItem item;
  item.ArtistID = 1;
  item.ArtistName = QStringLiteral("Nova & Sky");
  item.ArtistSortOrder = item.ArtistName;
  item.CountryName = QStringLiteral("Sweden");
  item.Formed = 1969;
  item.FormedDate = QStringLiteral("0412");
  item.TotalItems = 12;
  item.AvgRating = 255;
  item.ArtistURL = QStringLiteral("http://nova.example/");
  return item;
}

// Takes only the values, in layout order; captions and positions are checked separately.
QStringList Texts(const TArtistTileLayout &Layout)
{
  QStringList texts;
  for (const auto &line : Layout.Lines)
    texts << line.Text;
  return texts;
}

TEST(ArtistTileDrawing, EachTileSizeShowsItsLinesAndPutsTheRatingStripInItsPlace)
{
  // A fixed locale keeps the expected "04/12/1969" independent of the machine's settings.
  const TDateClass dates(QLocale(QLocale::English, QLocale::UnitedStates));
  TArtistDBItem sorted = Group();
  sorted.ArtistSortOrder = QStringLiteral("Sky, Nova &");
  // At 64 the strip sits at the top right, 400 - 72 = 328. From 96 on it moves to the bottom left,
  // beside the picture: for 96 the row is 104 high, which gives (96 + 16, 104 - 20) = (112, 84). A
  // differing sort order adds a line but does not move the strip.
  const struct
  {
    int Size;
    const TArtistDBItem Item;
    QStringList Lines;
    bool Strip;
    QPoint StripAt; // W = 400
  } cases[] = {
      {32, Group(), {"Nova & Sky", "Sweden"}, false, {}},
      {64, Group(), {"Nova & Sky", "Sweden", "04/12/1969", "-"}, true, {400 - 72, 2}},
      {96, Group(), {"Nova & Sky", "Sweden", "04/12/1969", "-", "12"}, true, {96 + 16, 104 - 20}},
      {96, sorted, {"Nova & Sky", "Sweden", "04/12/1969", "-", "12", "Sky, Nova &"}, true, {112, 84}},
      {128, Group(), {"Nova & Sky", "Sweden", "04/12/1969", "-", "12", "http://nova.example/"}, true, {144, 116}},
      {128,
       sorted,
       {"Nova & Sky", "Sweden", "04/12/1969", "-", "12", "Sky, Nova &", "http://nova.example/"},
       true,
       {144, 116}},
  };
  for (const auto &c : cases) {
    const QSize content(400, c.Size + 8);
    const TArtistTileLayout layout = TArtistBrowserHelper::LayoutArtistTile(c.Size, c.Item, content, dates, false);
    EXPECT_EQ(Texts(layout), c.Lines) << c.Size;
    EXPECT_EQ(layout.RatingStrip, c.Strip) << c.Size;
    if (c.Strip) {
      EXPECT_EQ(layout.RatingStripAt, c.StripAt) << c.Size;
    }
    EXPECT_EQ(layout.Mark, QPoint(400 - 20, c.Size + 8 - 20)) << c.Size;
    EXPECT_EQ(layout.Lines[0].Value.topLeft(), QPoint(c.Size + 10, 4)) << "the bold name";
    EXPECT_TRUE(layout.Lines[0].Bold);
    // 14 pixels after the name, then 13 per line; every line fits in the row.
    for (qsizetype i = 1; i < layout.Lines.size(); ++i) {
      // The sixth line of the sorted tile at 96 has i = 5, so its top is 18 + 13 * 4 = 70 and it
      // ends at 83, inside the 104 pixels of the row.
      EXPECT_EQ(layout.Lines[i].Value.top(), 18 + 13 * (i - 1)) << c.Size << " line " << i;
      EXPECT_LE(layout.Lines[i].Value.top() + 13, c.Size + 8) << c.Size << " line " << i;
    }
    // Null at the sizes that leave the address out, so the link checks run only for the 128 tiles.
    const auto *url = layout.LineWithText("http://nova.example/");
    if (url) {
      EXPECT_TRUE(url->Link);
      EXPECT_EQ(url->Value.left(), c.Size + 16) << "the address starts under the captions";
    }
  }
}

TEST(ArtistTileDrawing, DatesBornNamesAndEmptyValuesReadAsTheUserExpects)
{
  const TDateClass german(QLocale(QLocale::German, QLocale::Germany));
  // The stored "0412" is month first; the locale alone decides that the day is written first here.
  EXPECT_EQ(TArtistBrowserHelper::FormatYearDate(1969, "0412", german).toStdString(), "12.04.1969")
      << "the user's short-date order";
  EXPECT_EQ(TArtistBrowserHelper::FormatYearDate(1969, "", german).toStdString(), "1969");
  EXPECT_EQ(TArtistBrowserHelper::FormatYearDate(0, "", german).toStdString(), "-");
  EXPECT_EQ(TArtistBrowserHelper::FormatHintDate(1969, "0412", '.').toStdString(), "1969.04.12")
      << "year, month, day in any locale";
  // Without a year the month and day are not shown by themselves.
  EXPECT_EQ(TArtistBrowserHelper::FormatHintDate(0, "0412", '.').toStdString(), "-");

  TArtistDBItem person;
  person.IsArtist = true;
  person.ArtistName = person.ArtistSortOrder = QStringLiteral("Sting");
  person.BornName = QStringLiteral("Gordon Sumner");
  const TArtistTileLayout alone = TArtistBrowserHelper::LayoutArtistTile(64, person, {400, 72}, german, false);
  const auto *born = alone.LineWithText("Gordon Sumner");
  ASSERT_TRUE(born) << "a born name without dates stands alone";
  EXPECT_EQ(born->CaptionText.toStdString(), "Born:");
  EXPECT_TRUE(alone.Person);
  // For a person the Formed fields carry the birth date, which is joined to the born name after a
  // comma: "1002" is 2 October.
  person.Formed = 1951;
  person.FormedDate = "1002";
  EXPECT_TRUE(TArtistBrowserHelper::LayoutArtistTile(64, person, {400, 72}, german, false)
                  .LineWithText("Gordon Sumner, 02.10.1951"));

  const TArtistTileLayout hint = TArtistBrowserHelper::LayoutArtistHint(Group(), false);
  // The hint card uses the rows of the 128 tile: 31 is 18 + 13, the second row below the name.
  // Values start at 214, 70 pixels right of the captions' edge at 144.
  EXPECT_EQ(hint.LineWithCaption("Formed:")->Value.topLeft(), QPoint(214, 31));
  EXPECT_EQ(hint.RatingStripAt, QPoint(144, 136 - 20));
  EXPECT_FALSE(hint.LineWithCaption("Sort Order:")) << "the sort order equals the name";
  // 70 is 18 + 13 * 4, the row directly after the four lines before it, as no sort order line
  // takes up space.
  EXPECT_EQ(hint.LineWithText("http://nova.example/")->Value.topLeft(), QPoint(144, 70)) << "the address moves up";

  TArtistDBItem unnamed;
  EXPECT_FALSE(TArtistBrowserHelper::ArtistCaption(unnamed, false).isEmpty()) << "the unknown-artist text";
  EXPECT_EQ(TArtistBrowserHelper::GroupCaption("").toStdString(), "No Release Type");
  EXPECT_EQ(TArtistBrowserHelper::GroupCaption("-1").toStdString(), "No Release Type");
  // The ampersand must come through single, neither doubled nor taken as a shortcut mark.
  EXPECT_EQ(TArtistBrowserHelper::AlbumCaption("Rock & Roll").toStdString(), "Rock & Roll");
}

TEST(ArtistTileDrawing, TheTileShowsTheEmptyPictureAndTheStripWhereTheLayoutSaysWithoutLoadingAnything)
{
  // No collection is set on the module; drawing an artist without a picture has to work without
  // one.
  TArtistViewDataModule module;
  const TArtistTilePictures pictures = TArtistTilePictures::Load(64);
  const TDateClass dates;
  const TArtistDBItem item = Group();
  const QImage tile =
      TArtistBrowserHelper::DrawArtistTile(64, item, {400, 72}, module, pictures, dates, false, false, false);
  ASSERT_EQ(tile.size(), QSize(400, 72));
  EXPECT_EQ(module.ThumbnailLoadsStarted(), 0) << "an artist without a picture is never loaded";
  // The picture starts 4 pixels down, so row 6 of the tile is row 2 of the picture.
  EXPECT_EQ(tile.pixelColor(32, 4 + 2), pictures.EmptyArtist.pixelColor(32, 2)) << "the empty picture at (0, 4)";
  // The strip image's own pixels, copied to (W - 72, 2).
  const QImage strip = pictures.RatingStrips.value(10).toImage();
  // Only opaque pixels are compared, since a translucent one would be mixed with the tile's
  // background.
  for (const QPoint at : {QPoint(4, 8), QPoint(60, 8)})
    if (strip.pixelColor(at).alpha() == 255) {
      EXPECT_EQ(tile.pixelColor(QPoint(400 - 72, 2) + at), strip.pixelColor(at)) << at.x();
    }
  // The empty QImage stands for no thumbnail, so the card falls back to the large empty picture,
  // again 4 pixels down.
  const QImage card = TArtistBrowserHelper::DrawArtistHint(item, QImage(), pictures, false, false, false);
  EXPECT_EQ(card.size(), QSize(408, 136));
  EXPECT_EQ(card.pixelColor(64, 4 + 10), pictures.EmptyArtistLarge.pixelColor(64, 10));
}

} // namespace ArtistTileDrawingTest_cpp
