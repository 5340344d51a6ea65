/*
 * Checks how a track record turns into what a list cell shows: its text, image, colours and font.
 * The helper functions are called directly with tables of inputs and expected results, while the
 * row looks are read through TTrackListModel by role. Most records start from one plain audio file
 * and change just the fields that matter to the case. The last test covers the record type itself,
 * whose texts must survive clearing, copying and moving.
 */
#include "browser/tracklist/TrackListModelUnit.h"
#include "browser/tracklist/TrackListRenderUnit.h"
#include "core/app/LumoraSessionUnit.h"

#include <QFont>

#include <gtest/gtest.h>

namespace {

// The common starting record. Rating, year and artist are left unset, so tests can expect blank
// cells or fill them in.
TInfoStruct AudioFile()
{
  TInfoStruct info;
  info.ItemType = 0;
  info.AudioFormat = 1;
  info.Available = 1;
  info.Bitrate = 192;
  info.Frequency = 44100;
  // 5 × 1024 × 1024 bytes, which the size column shows as "5.00 Mb".
  info.FileSize = 5242880;
  info.PictureCount = 2;
  info.SetText(itPath, "/music/Artist/Album");
  info.SetText(itFileName, "01 Song.mp3");
  info.SetText(itLengthText, "03:25");
  return info;
}

} // namespace

TEST(TrackListRender, TextHelpers)
{
  // A total of 0 or 65535 drops the part after the slash, and a number of 65535 gives no text at
  // all. A number of 0 is still shown when there is a total. Zeros pads the number to two digits
  // and leaves the total as it is.
  const struct
  {
    int Number, Total;
    bool Zeros;
    const char *Text;
  } tracks[] = {
      {3, 12, false, "3/12"}, {3, 12, true, "03/12"}, {3, 0, false, "3"},     {0, 12, false, "0/12"},
      {0, 0, false, ""},      {65535, 12, false, ""}, {3, 65535, false, "3"}, {12, 15, true, "12/15"},
  };
  for (const auto &t : tracks)
    EXPECT_EQ(TrackNumberText(t.Number, t.Total, t.Zeros), QLatin1String(t.Text)) << t.Number << "/" << t.Total;
  EXPECT_EQ(FormatSizeMb(5242880), QStringLiteral("5.00 Mb"));
  // 7 March 2006, 14:05:08 as a DOS date-time (two-second steps).
  const qint32 date = qint32((quint32((2006 - 1980) << 9 | 3 << 5 | 7) << 16) | (14 << 11 | 5 << 5 | 4));
  EXPECT_EQ(FormatFileDate(date, "D.M.Y"), QStringLiteral("07.03.2006 14:05:08"));
  EXPECT_EQ(FormatFileDate(date, "M/D/Y"), QStringLiteral("03/07/2006 14:05:08"));
  EXPECT_EQ(FormatFileDate(-1, "D.M.Y"), QString());
  // Each channel is reduced to 95 percent and exact halves go to the even number: 28.5 becomes 28,
  // 47.5 becomes 48, and 242.25 becomes 242.
  EXPECT_EQ(DarkenColor(QColor(30, 50, 255)), QColor(28, 48, 242));
  EXPECT_EQ(DarkenColor(QColor(10, 90, 0)), QColor(10, 86, 0)); // 9.5 to 10, 85.5 to 86
  // The stored number holds red in its lowest byte and blue in the third, the reverse of the usual
  // RGB notation.
  EXPECT_EQ(ColorFromStored(0x00CCBBAA), QColor(0xAA, 0xBB, 0xCC));
  // The meaning of a mode depends on the format: mode 1 is joint stereo in format 1 but mono in
  // format 3. A format that is not known gives "Unknown".
  const struct
  {
    int Format, Mode;
    const char *Name;
  } channels[] = {{1, 1, "Joint Stereo"}, {1, 3, "Mono"}, {2, 2, "Stereo"},
                  {4, 2, "Joint Stereo"}, {3, 1, "Mono"}, {9, 0, "Unknown"}};
  for (const auto &c : channels)
    EXPECT_EQ(ChannelName(c.Format, c.Mode), QLatin1String(c.Name)) << c.Format << "/" << c.Mode;
}

TEST(TrackListRender, CellTextsByKindOfRow)
{
  TCellContext database;
  database.DatabaseList = true;
  const TInfoStruct file = AudioFile();
  // A copy of the plain file, so a size and bitrate are present. "N/A" in those cells then comes
  // from the subtrack flags and not from missing data.
  TInfoStruct subtrack = file;
  subtrack.MixMaster = 1;
  subtrack.SubtrackRow = 1;
  // For this kind of row the address is split over path and file name. The path cell joins the two
  // and the file name cell stays blank.
  TInfoStruct web;
  web.ItemType = 8;
  web.SetText(itPath, "http://radio.example/");
  web.SetText(itFileName, "stream");
  web.SetText(itLengthText, "00:00");
  TInfoStruct comments = file;
  comments.SetText(itComment, "Live");
  comments.HasMultipleComments = 1;
  comments.TrackGain = -6.5;
  comments.AlbumGain = 1.25;
  // Keeps the file's name, path and size, yet all three cells must read "N/A" because of the item
  // type.
  TInfoStruct fileless = file;
  fileless.ItemType = 10;

  // The table points at the records above and does not copy them, so they must stay unchanged
  // until the loop has run.
  const struct
  {
    const TInfoStruct *Info;
    TColumnCode Code;
    const char *Text;
  } cases[] = {
      {&file, ccSize, "5.00 Mb"},
      {&file, ccEncType, "CBR"},
      {&file, ccBitrate, "192"},
      {&file, ccNumPics, "2 picture(s)."},
      {&file, ccMixedCD, "No"},
      {&file, ccLength, "03:25"},
      {&file, ccChannels, "Stereo"},
      {&file, ccIsCover, "No"},
      {&file, ccLastPlayed, "N/A"},
      {&file, ccPlayed, ""},
      {&file, ccRating, ""},
      {&file, ccRecYear, ""},
      {&subtrack, ccSize, "N/A"},
      {&subtrack, ccEncType, "N/A"},
      {&subtrack, ccBitrate, "N/A"},
      {&subtrack, ccFrequency, "N/A"},
      {&subtrack, ccNumPics, "N/A"},
      {&subtrack, ccMixedCD, "Yes"},
      {&web, ccFilename, ""},
      {&web, ccPath, "http://radio.example/stream"},
      {&web, ccSize, "N/A"},
      {&web, ccLength, "N/A"},
      {&comments, ccComment, "Live (...)"},
      {&comments, ccTrackGain, "-6.5 dB"},
      {&comments, ccAlbumGain, "1.25 dB"},
      {&fileless, ccFilename, "N/A"},
      {&fileless, ccPath, "N/A"},
      {&fileless, ccSize, "N/A"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(CellText(c.Code, *c.Info, database), QLatin1String(c.Text)) << ColumnIdOf(c.Code).toStdString();
  // Outside the database list a subtrack row is not one of its own.
  EXPECT_EQ(CellText(ccSize, subtrack, TCellContext()), QStringLiteral("5.00 Mb"));
  // The mixed CD answer is the same in both kinds of list, unlike the size.
  EXPECT_EQ(CellText(ccMixedCD, subtrack, TCellContext()), QStringLiteral("Yes"));
}

TEST(TrackListRender, ImagesAndRowLooks)
{
  TInfoStruct flac = AudioFile();
  flac.AudioFormat = 3;
  flac.TagFlags = 2;
  flac.Quality = 4;
  flac.Rating = 204;
  EXPECT_EQ(CellImage(ccFormat, flac, false, -1).Index, 234);
  EXPECT_EQ(CellImage(ccFormat, flac, false, -1).List, ilTree);
  EXPECT_EQ(CellImage(ccQuality, flac, false, -1).Index, 4);
  EXPECT_EQ(CellImage(ccRating, flac, false, -1).Index, 8);
  EXPECT_EQ(CellImage(ccObscure, flac, false, -1).List, ilNone);
  // The icon number 5 is used only when the flag before it is true; otherwise the file name cell
  // has no image.
  EXPECT_EQ(CellImage(ccFilename, flac, true, 5).List, ilIcons);
  EXPECT_EQ(CellImage(ccFilename, flac, false, 5).List, ilNone);
  EXPECT_EQ(TagImages(flac), (QList<QPair<int, int>>{{114, 32}, {112, 0}}));
  TInfoStruct mpeg = AudioFile();
  mpeg.TagFlags = 1 | 2 | 4 | 8;
  // The images depend on the format as well as on the tag bits. Bit 2 yields two images for the
  // FLAC record but image 113 here, and format 13 shows a single image for the same four bits.
  EXPECT_EQ(TagImages(mpeg), (QList<QPair<int, int>>{{112, 0}, {113, 16}, {115, 48}, {116, 64}}));
  mpeg.AudioFormat = 13;
  EXPECT_EQ(TagImages(mpeg), (QList<QPair<int, int>>{{306, 96}}));

  TTrackListModel model;
  model.SetColumns({{"cn_mix", ""}, {"cn_artist", "Artist"}});
  TInfoStruct offline = AudioFile();
  offline.Available = 0;
  TInfoStruct unknown = AudioFile();
  unknown.DetailID = -1;
  unknown.TagFlags = 1;
  // Row 0 becomes the offline record and row 1 the one without a database id. Column 1 is the
  // artist.
  model.AppendRecords({offline, unknown});
  model.Look.OfflineTextColor = Qt::gray;
  model.Look.NotInDatabaseColor = Qt::red;
  model.Look.UntaggedBackground = Qt::yellow;
  model.Look.TaggedBackground = Qt::white;
  EXPECT_TRUE(model.data(model.index(0, 1), Qt::FontRole).value<QFont>().italic());
  EXPECT_EQ(model.data(model.index(0, 1), Qt::ForegroundRole).value<QColor>(), QColor(Qt::gray));
  EXPECT_EQ(model.data(model.index(0, 1), Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));
  // A record with DetailID -1 keeps the normal text colour until the switch below is turned on.
  // The model has to notice that change without the rows being loaded again.
  EXPECT_EQ(model.data(model.index(1, 1), Qt::ForegroundRole).value<QColor>(), model.Look.TextColor);
  model.Look.NotInDatabaseEnabled = true;
  EXPECT_EQ(model.data(model.index(1, 1), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
  EXPECT_EQ(model.data(model.index(1, 1), Qt::BackgroundRole).value<QColor>(), QColor(Qt::white));
  // An invalid value leaves the font to the view; only the offline row asks for italics.
  EXPECT_FALSE(model.data(model.index(1, 1), Qt::FontRole).isValid());

  // The session's "Use Sort Order" switches the shown artist.
  TInfoStruct sorted = AudioFile();
  sorted.SetText(itArtist, "The Band");
  sorted.SetText(itArtistSortOrder, "Band, The");
  model.AppendRecord(sorted);
  EXPECT_EQ(model.data(model.index(2, 1), Qt::DisplayRole).toString(), QStringLiteral("The Band"));
  // The record is not appended again, so the model must choose between the two artist texts at the
  // moment it is asked.
  TLumoraSession::GetSession()->SetUseSortOrder(true);
  EXPECT_EQ(model.data(model.index(2, 1), Qt::DisplayRole).toString(), QStringLiteral("Band, The"));
  // The session outlives this test, so the setting is turned off again for the others.
  TLumoraSession::GetSession()->SetUseSortOrder(false);
}

TEST(TrackListRender, RecordsKeepOnlyTheTextsThatAreSet)
{
  TInfoStruct info;
  info.SetText(itTitle, "Title");
  info.SetText(itArtist, "Artist");
  info.SetText(itLibraryName, "Library");
  info.SetText(itAlbumArtistSortOrder, "Last");
  EXPECT_EQ(info.Text(itArtist), QStringLiteral("Artist"));
  // Clearing a text in the middle must not disturb the others, which are read back through the
  // copy below.
  info.SetText(itArtist, QString());
  // The copy is taken before the title changes and has to keep the old one.
  TInfoStruct copy = info;
  info.SetText(itTitle, "Changed");
  EXPECT_EQ(copy.Text(itTitle), QStringLiteral("Title"));
  EXPECT_EQ(copy.Text(itArtist), QString());
  EXPECT_EQ(copy.Text(itLibraryName), QStringLiteral("Library"));
  EXPECT_EQ(copy.Text(itAlbumArtistSortOrder), QStringLiteral("Last"));
  TInfoStruct moved = std::move(copy);
  EXPECT_EQ(moved.Text(itTitle), QStringLiteral("Title"));
  // Assigns over a record that already holds texts, so the old title must be replaced.
  moved = info;
  EXPECT_EQ(moved.Text(itTitle), QStringLiteral("Changed"));
}
