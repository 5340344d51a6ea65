// End to end: properties set through the setters and saved through the two-stage path read back
// in the real peers (python3-mutagen, ffprobe), and every file still decodes.
#include "FacadeTestSupport.h"

#include "TestEnvironment.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace FacadeSaveInteropTest_cpp {

using namespace FacadeTest;

namespace {

// One fixture and what is expected of it after the save. Every case gets the same property values
// except for the artist, and the flags say which checks apply to the file.
struct TFormatCase
{
  const char *Fixture;
  // UTF-8 bytes, decoded with fromUtf8 at both uses. In the table \xc3\x84 is the letter Ä; the
  // escape ends there because r is no hex digit, whereas a following a to f would be taken into
  // it.
  const char *Artist;
  // Keys of values the program does not manage, which must survive the save.
  QStringList Kept;
  // False skips the picture count, although the cover is passed to the probe for these files as
  // well.
  bool Pictures;
  bool Decodes;
  // The file has a trailing ID3v1 tag, which a save keeps.
  bool ID3v1;
};

// Builds the probe's command line: the file, then --set and a Name=Value entry for each property,
// and --save last. Both tests use it and repeat its values as literals in their checks, so a value
// changed here must be changed there too.
QStringList SetArguments(const QString &File, const QString &Artist, const QString &Cover)
{
  return {File,
          QStringLiteral("--set"),
          QStringLiteral("Title=New Title"),
          QStringLiteral("--set"),
          QStringLiteral("Artist=") + Artist,
          QStringLiteral("--set"),
          QStringLiteral("Album=New Album"),
          QStringLiteral("--set"),
          QStringLiteral("TrackNumber=9"),
          QStringLiteral("--set"),
          QStringLiteral("RecordingYear=2011"),
          QStringLiteral("--set"),
          QStringLiteral("ReleaseYear=2011"),
          QStringLiteral("--set"),
          QStringLiteral("Genre=Metal"),
          QStringLiteral("--set"),
          QStringLiteral("Rating=204"),
          QStringLiteral("--set"),
          QStringLiteral("ID3v2PictureFromFile=") + Cover,
          QStringLiteral("--set"),
          QStringLiteral("ISRC=USX9P0700001"),
          QStringLiteral("--set"),
          QStringLiteral("CatalogNumber=CAT-17"),
          QStringLiteral("--save")};
}

} // namespace

TEST(FacadeSaveInterop, EveryFormatReadsBackInMutagen)
{
  const TFormatCase cases[] = {
      {"full.mp3", "New \xc3\x84rtist", {"TXXX:REPLAYGAIN_TRACK_GAIN", "TXXX:Unknown Key"}, true, true, true},
      {"id3v1only.mp3", "New Artist", {}, true, true, true},
      {"tagged.flac", "New \xc3\x84rtist", {"REPLAYGAIN_TRACK_GAIN", "UNKNOWN_KEY"}, true, true, true},
      {"tagged.ogg", "New \xc3\x84rtist", {"REPLAYGAIN_TRACK_GAIN", "UNKNOWN_KEY"}, false, true, false},
      {"tagged.m4a", "New \xc3\x84rtist", {"----:com.apple.iTunes:UNKNOWN"}, true, true, false},
      {"tagged.wma", "New \xc3\x84rtist", {}, true, true, false},
      {"save.mpc", "New \xc3\x84rtist", {"REPLAYGAIN_TRACK_GAIN", "Unknown Item"}, false, true, false},
      {"tagged.ape", "New \xc3\x84rtist", {}, false, false, true},
  };
  const QString cover = Fixture(QStringLiteral("cover.jpg"));
  QStringList files;
  // Saves every file before the peer is asked, so that one request covers them all. The paths are
  // collected in the order of the cases, which lets the second loop pair the two by index.
  for (const TFormatCase &c : cases) {
    const QString file = CopyOfFixture(QString::fromLatin1(c.Fixture));
    const QJsonObject probe = RunProbe(SetArguments(file, QString::fromUtf8(c.Artist), cover));
    // The probe reads the saved file again: these come from the file's own tag.
    const QJsonObject saved = probe[QStringLiteral("Properties")].toObject();
    EXPECT_EQ(saved[QStringLiteral("Rating")].toInt(), 204) << c.Fixture;
    EXPECT_EQ(saved[QStringLiteral("ISRC")].toString(), QStringLiteral("USX9P0700001")) << c.Fixture;
    EXPECT_EQ(saved[QStringLiteral("CatalogNumber")].toString(), QStringLiteral("CAT-17")) << c.Fixture;
    // Trailing ID3v1 tags stay (a FLAC file's too).
    EXPECT_EQ(probe[QStringLiteral("ExistingTags")][QStringLiteral("ID3v1")].toBool(), c.ID3v1) << c.Fixture;
    files << file;
  }
  // The answer is keyed by the same path strings that are passed in. A path missing from it gives
  // an empty object below, whose empty title fails the comparison.
  const QJsonObject peers = Mutagen(files);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const TFormatCase &c = cases[i];
    SCOPED_TRACE(c.Fixture);
    const QJsonObject got = peers[files[int(i)]].toObject();
    EXPECT_EQ(got[QStringLiteral("title")].toString(), QStringLiteral("New Title"));
    EXPECT_EQ(got[QStringLiteral("artist")].toString(), QString::fromUtf8(c.Artist));
    EXPECT_EQ(got[QStringLiteral("album")].toString(), QStringLiteral("New Album"));
    // Only the start is compared, so that a count behind the number, as in 9/12, is accepted.
    EXPECT_TRUE(got[QStringLiteral("track")].toString().startsWith(QLatin1Char('9')))
        << qPrintable(got[QStringLiteral("track")].toString());
    EXPECT_EQ(got[QStringLiteral("year")].toString(), QStringLiteral("2011"));
    EXPECT_EQ(got[QStringLiteral("genre")].toString(), QStringLiteral("Metal"));
    if (c.Pictures) {
      EXPECT_GE(got[QStringLiteral("pictures")].toInt(), 1);
    }
    const QJsonObject extra = got[QStringLiteral("extra")].toObject();
    // The key has to be there; its value is not compared.
    for (const QString &key : c.Kept)
      EXPECT_TRUE(extra.contains(key)) << qPrintable(key);
    if (c.Decodes) {
      // This also fails when ffmpeg prints a message but still exits with 0.
      EXPECT_TRUE(DecodesCleanly(files[int(i)]));
    }
  }
}

TEST(FacadeSaveInterop, RIFFInfoReadsBackInFFprobe)
{
  const QString file = CopyOfFixture(QStringLiteral("tagged.wav"));
  // The returned JSON is not needed: RunProbe itself records a test failure when the probe exits
  // with another code than 0.
  RunProbe(SetArguments(file, QStringLiteral("New Artist"), Fixture(QStringLiteral("cover.jpg"))));
  QByteArray out;
  // Fatal, because without a successful run there is no output worth comparing.
  ASSERT_EQ(
      lumora::test::RunProgram(QStringLiteral("ffprobe"),
                               {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                                QStringLiteral("format_tags"), QStringLiteral("-of"), QStringLiteral("json"), file},
                               &out),
      0);
  // Unparsable output or a missing level ends as an empty object, so the comparisons below fail
  // against empty strings.
  const QJsonObject tags =
      QJsonDocument::fromJson(out).object()[QStringLiteral("format")][QStringLiteral("tags")].toObject();
  EXPECT_EQ(tags[QStringLiteral("title")].toString(), QStringLiteral("New Title"));
  EXPECT_EQ(tags[QStringLiteral("artist")].toString(), QStringLiteral("New Artist"));
  EXPECT_EQ(tags[QStringLiteral("album")].toString(), QStringLiteral("New Album"));
  EXPECT_EQ(tags[QStringLiteral("genre")].toString(), QStringLiteral("Metal"));
  EXPECT_TRUE(DecodesCleanly(file));
}

} // namespace FacadeSaveInteropTest_cpp
