/*
 * Checks what loading a file puts into the facade: the type taken from the name, the tags found,
 * the stream data, and nothing left over from an earlier load. The tests read fixtures and compare
 * tag presence, offsets and titles; in full.mp3 the titles differ from tag to tag, so an answer
 * also tells which tag gave it. The fallback reader is recognised by its address, as GetStreamInfo
 * hands out a reference to one of the facade's own readers.
 */
#include "FacadeTestSupport.h"

#include "audiofile/VXAAudioFileFormatsUnit.h"
#include "audiofile/VXAAudioFileUnit.h"
#include "tags/asf/WMASupport.h"

#include <QFile>

#include <gtest/gtest.h>

namespace FacadeLoadingTest_cpp {

using namespace FacadeTest;

TEST(FacadeLoading, ExtensionGivesTheFormatCode)
{
  // The rows fix the rules: case does not count, just the last extension does (a.mp3.bak is
  // unknown), and a dot in a folder name does not, with either kind of slash.
  const struct
  {
    const char *Name;
    TAudioFileType Type;
  } cases[] = {
      {"a.mp3", aftMPEG},
      {"a.Mp3", aftMPEG},
      {"A.MP3", aftMPEG},
      {"a.mp2", aftMPEG},
      {"a.mp3.bak", aftUnknown},
      {"/music/x.mp3/file", aftUnknown},
      {"/music.mp3/file", aftUnknown},
      {"noext", aftUnknown},
      {"a.ogg", aftOggVorbis},
      {"a.flac", aftFLAC},
      {"a.fla", aftFLAC},
      {"a.mpc", aftMusepack},
      {"a.mp+", aftMusepack},
      {"a.wma", aftWMA},
      {"a.ape", aftMonkey},
      {"a.id32", aftID3v2TagFile},
      {"a.m4a", aftMP4},
      {"a.mp4", aftMP4},
      {"a.m4p", aftMP4},
      {"a.m4b", aftMP4},
      {"a.l3", aftLyrics3TagFile},
      {"a.wav", aftWAV},
      {"a.WAVE", aftWAV},
      {"C:\\dir.mp3\\file", aftUnknown},
      {"a.aac", aftUnknown},
  };
  for (const auto &c : cases)
    EXPECT_EQ(TVXAAudioFile::FileTypeOfName(QString::fromUtf8(c.Name)), c.Type) << c.Name;
}

TEST(FacadeLoading, EveryFormatGivesItsTagsAndStream)
{
  const struct
  {
    const char *Name;
    TAudioFileType Type;
    TTagPresence Tags;
    // The meaning of the bits depends on the type. The MPEG, Musepack and Monkey rows add up as 1
    // for ID3v1, 2 for ID3v2, 4 for Lyrics3 and 8 for APEv2, so full.mp3 gives 15. In the Ogg and
    // FLAC rows 1 is the Vorbis comment, and the ID3v1 tag of the FLAC file adds 2.
    quint8 Flags;
    int Frequency;
    const char *Title;
  } cases[] = {
      // ID3v2, ID3v1, Vorbis, APEv2, Lyrics3, WMA, M4A, RIFF
      {"full.mp3", aftMPEG, {true, true, false, true, true, false, false, false}, 15, 44100, "ID3 Title"},
      {"id3v1only.mp3", aftMPEG, {false, true, false, false, false, false, false, false}, 1, 44100, "V1 Title"},
      {"tagged.mpc", aftMusepack, {false, true, false, true, false, false, false, false}, 9, 0, "MPC Title"},
      {"tagged.ape", aftMonkey, {true, true, false, true, false, false, false, false}, 11, 44100, "APE File ID3 Title"},
      {"tagged.ogg", aftOggVorbis, {false, false, true, false, false, false, false, false}, 1, 44100, "Ogg Title"},
      {"tagged.flac", aftFLAC, {false, true, true, false, false, false, false, false}, 3, 44100, "FLAC Title"},
      {"tagged.m4a", aftMP4, {false, false, false, false, false, false, true, false}, 1, 44100, "M4A Title"},
      {"tagged.wma", aftWMA, {false, false, false, false, false, true, false, false}, 1, 44100, "WMA Title"},
      {"tagged.wav", aftWAV, {false, false, false, false, false, false, false, true}, 0, 22050, "WAV Title"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    TVXAAudioFile file;
    ASSERT_TRUE(file.LoadFromFile(Fixture(QString::fromLatin1(c.Name))));
    EXPECT_EQ(file.FileType, c.Type);
    EXPECT_EQ(file.GetExistingTags(), c.Tags);
    EXPECT_EQ(file.GetTagFlags(), c.Flags);
    EXPECT_EQ(file.GetTitle(), QString::fromLatin1(c.Title));
    const TVXAAbstractFile &stream = file.GetStreamInfo();
    EXPECT_TRUE(stream.Valid);
    // A frequency of 0 in the table leaves out both stream checks, as for the Musepack row.
    if (c.Frequency > 0) {
      EXPECT_EQ(stream.Frequency, c.Frequency);
      EXPECT_EQ(stream.SongLength, 1);
    }
  }
}

TEST(FacadeLoading, TrailingTagsAreFoundInTheirOrder)
{
  TVXAAudioFile file;
  const QString name = Fixture(QStringLiteral("full.mp3"));
  ASSERT_TRUE(file.LoadFromFile(name));
  const qint64 size = QFile(name).size();
  EXPECT_EQ(file.ID3v1Tag->TagOffset, size - 128);
  EXPECT_EQ(file.Lyrics3Tag->TagOffset + file.GetLyrics3TagSize(), size - 128);
  // Less than the offset plus one, that is, the APEv2 tag ends at or before the start of the
  // Lyrics3 tag.
  EXPECT_LT(file.APEv2Tag->TagOffset + file.GetAPEv2TagSize(), file.Lyrics3Tag->TagOffset + 1);
  EXPECT_EQ(file.GetAudioStart(), file.GetID3v2TagSize());
  // The audio ends where the first of the trailing tags begins, here APEv2, not at the ID3v1 tag.
  EXPECT_EQ(file.GetAudioEnd(), file.APEv2Tag->TagOffset);
  EXPECT_EQ(file.APEv2Tag->GetFieldText(QStringLiteral("Title")), QStringLiteral("APE Title"));
  EXPECT_EQ(file.Lyrics3Tag->GetFieldText(QStringLiteral("ETT")), QStringLiteral("Lyrics3 Title"));
  EXPECT_EQ(file.ID3v1Tag->GetFieldText(QStringLiteral("Title")), QStringLiteral("V1 Title"));
}

TEST(FacadeLoading, AReusedFacadeForgetsThePreviousFile)
{
  TVXAAudioFile file;
  ASSERT_TRUE(file.LoadFromFile(Fixture(QStringLiteral("full.mp3"))));
  // The second file holds none of the first one's four tags, so whatever is left over would show.
  ASSERT_TRUE(file.LoadFromFile(Fixture(QStringLiteral("tagged.ogg"))));
  EXPECT_EQ(file.GetExistingTags(), (TTagPresence{false, false, true, false, false, false, false, false}));
  EXPECT_EQ(file.GetTagFlags(), 1);
  EXPECT_TRUE(file.ID3v1Tag->GetFieldText(QStringLiteral("Title")).isEmpty());
  EXPECT_EQ(file.GetReleaseYear().Year, -1);

  // Both files are MPEG this time, so a change of type cannot hide a stale ID3v1 tag.
  ASSERT_TRUE(file.LoadFromFile(Fixture(QStringLiteral("id3v1only.mp3"))));
  ASSERT_TRUE(file.LoadFromFile(Fixture(QStringLiteral("plain.mp3"))));
  EXPECT_FALSE(file.GetExistingTags().ID3v1);
  EXPECT_TRUE(file.GetTitle().isEmpty());
  EXPECT_EQ(file.GetTrackNumber(), -1);
}

TEST(FacadeLoading, LeadingID3v2TagOfAMusepackFileIsSkippedNotRead)
{
  TVXAAudioFile file;
  ASSERT_TRUE(file.LoadFromFile(Fixture(QStringLiteral("tagged.mpc"))));
  EXPECT_FALSE(file.GetExistingTags().ID3v2);
  EXPECT_EQ(file.GetTitle(), QStringLiteral("MPC Title"));
  // An ID3v2 header alone takes 10 bytes, so a start beyond that shows that the leading tag was
  // stepped over.
  EXPECT_GT(file.MPCFile->AudioStart, 10);

  TVXAAudioFile monkey;
  ASSERT_TRUE(monkey.LoadFromFile(Fixture(QStringLiteral("tagged.ape"))));
  EXPECT_TRUE(monkey.GetExistingTags().ID3v2);
  EXPECT_FALSE(monkey.UsesID3v2Tag());
}

TEST(FacadeLoading, MissingFileAndUnknownFiles)
{
  TVXAAudioFile file;
  try {
    file.LoadFromFile(QStringLiteral("/nonexistent/x.mp3"));
    // Reached if nothing was thrown; a try block is used because the message is checked too.
    ADD_FAILURE() << "no exception";
  } catch (const EVXAAudioFile &E) {
    EXPECT_TRUE(E.Message().startsWith(QStringLiteral("File not found (")));
  }
  ASSERT_TRUE(file.LoadFromFile(Fixture(QStringLiteral("cover.jpg"))));
  EXPECT_EQ(file.FileType, aftUnknown);
  EXPECT_EQ(&file.GetStreamInfo(), file.UnknownFile.get());
  EXPECT_EQ(file.GetTagFlags(), 0);
}

TEST(FacadeLoading, WMAWithSupportSwitchedOffFallsBackToTheUnknownReader)
{
  WMASupport::SetEnabled(false);
  TVXAAudioFile file;
  const bool loaded = file.LoadFromFile(Fixture(QStringLiteral("tagged.wma")));
  // The switch is global, so it goes back on before the first ASSERT, which on failure would leave
  // the test early and keep WMA off for later tests.
  WMASupport::SetEnabled(true);
  ASSERT_TRUE(loaded);
  EXPECT_FALSE(file.WMAFile->Valid);
  EXPECT_TRUE(file.GetTitle().isEmpty());
  EXPECT_EQ(&file.GetStreamInfo(), file.UnknownFile.get());
}

} // namespace FacadeLoadingTest_cpp
