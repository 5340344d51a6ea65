/*
 * Pins down which tag answers for a property when several hold one. Apart from the overlay test,
 * facades are filled in memory: the type is set by hand, the facade's own setters fill the ID3v2
 * tag, the other tags are written directly, and then the getters are asked. The order of the tags
 * depends on the file type and on the APEv2 preference. It is followed for one property at a time,
 * so two texts of one file may come from different tags.
 */
#include "FacadeTestSupport.h"

#include "audiofile/VXAAudioFileFormatsUnit.h"
#include "audiofile/VXAAudioFileUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "tags/KeyedPropertyGetter.h"
#include "tags/RegLumoraTagLibrarySettings.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>

namespace FacadePriorityTest_cpp {

using namespace FacadeTest;

namespace {

// A facade of the given type whose tags are filled in memory.
struct TCase
{
  const char *What;
  TAudioFileType Type;
  bool PreferAPEv2;
  std::function<void(TVXAAudioFile &)> Fill;
  std::function<void(const TVXAAudioFile &)> Check;
};

void RunCases(const std::vector<TCase> &Cases)
{
  for (const TCase &c : Cases) {
    SCOPED_TRACE(c.What);
    // Each row gets a new facade, so rows cannot affect one another. The preference goes in at
    // construction, and the type is set before Fill and Check use the facade.
    TVXAAudioFile file(c.PreferAPEv2);
    file.FileType = c.Type;
    c.Fill(file);
    c.Check(file);
  }
}

// Goes past the facade's setters, which would put the text into the ID3v2 tag.
void APE(TVXAAudioFile &F, const char *Key, const char *Value)
{
  F.APEv2Tag->SetFieldText(QString::fromLatin1(Key), QString::fromLatin1(Value));
}

} // namespace

TEST(FacadePriority, TextPropertiesByFileType)
{
  RunCases({
      {"empty ID3v2 title lets APEv2 answer", aftMPEG, false,
       [](TVXAAudioFile &F) {
         // An empty title does not count as an answer, so the search goes on to APEv2.
         F.SetTitle(QString());
         APE(F, "Title", "APE");
       },
       [](const TVXAAudioFile &F) { EXPECT_EQ(F.GetTitle(), QStringLiteral("APE")); }},
      {"ID3v2 first", aftMPEG, false,
       [](TVXAAudioFile &F) {
         F.SetTitle(QStringLiteral("ID3"));
         APE(F, "Title", "APE");
       },
       [](const TVXAAudioFile &F) { EXPECT_EQ(F.GetTitle(), QStringLiteral("ID3")); }},
      {"APEv2 first when preferred", aftMonkey, true,
       [](TVXAAudioFile &F) {
         F.SetTitle(QStringLiteral("ID3"));
         APE(F, "Title", "APE");
       },
       [](const TVXAAudioFile &F) { EXPECT_EQ(F.GetTitle(), QStringLiteral("APE")); }},
      {"blank ID3v2 artist wins over ID3v1 and trims to empty", aftMPEG, false,
       [](TVXAAudioFile &F) {
         // Three blanks do count as an answer: the search stops at ID3v2 and the text is trimmed
         // afterwards, so the ID3v1 name is not reached.
         F.SetArtist(QStringLiteral("   "));
         GiveID3v1(F, [](TVXAID3v1Tag &T) { T.SetFieldText(QStringLiteral("Artist"), QStringLiteral("Name")); });
       },
       [](const TVXAAudioFile &F) { EXPECT_TRUE(F.GetArtist().isEmpty()); }},
      {"Lyrics3v2 before ID3v1", aftMPEG, false,
       [](TVXAAudioFile &F) {
         F.Lyrics3Tag->SetFieldText(QStringLiteral("ETT"), QStringLiteral("L3"));
         GiveID3v1(F, [](TVXAID3v1Tag &T) {
           T.SetFieldText(QStringLiteral("Title"), QStringLiteral("V1"));
           T.SetFieldText(QStringLiteral("Genre"), QStringLiteral("Rock"));
         });
       },
       [](const TVXAAudioFile &F) {
         EXPECT_EQ(F.GetTitle(), QStringLiteral("L3"));
         // Lyrics3 has no genre here, so this one property falls through to ID3v1 although the
         // title came from Lyrics3.
         EXPECT_EQ(F.GetGenre(), QStringLiteral("Rock"));
         EXPECT_TRUE(F.GetComposer().isEmpty());
       }},
      {"Musepack texts skip ID3v2, its dates do not", aftMusepack, false,
       [](TVXAAudioFile &F) {
         F.SetTitle(QStringLiteral("ID3"));
         // Parts of a date that are -1 are unset. The APEv2 year 2001 is given as well, to show
         // that the ID3v2 date is preferred.
         F.SetRecordingYear(TTagDateTime{2010, -1, -1, -1, -1, -1});
         APE(F, "Title", "APE");
         APE(F, "Year", "2001");
       },
       [](const TVXAAudioFile &F) {
         EXPECT_EQ(F.GetTitle(), QStringLiteral("APE"));
         EXPECT_EQ(F.GetRecordingYear().Year, 2010);
       }},
      {"Ogg answers from Vorbis comments only", aftOggVorbis, false,
       [](TVXAAudioFile &F) {
         F.SetTitle(QStringLiteral("ID3"));
         F.VorbisCommentTag->SetFieldText(QStringLiteral("TITLE"), QStringLiteral("Vorbis"));
       },
       [](const TVXAAudioFile &F) { EXPECT_EQ(F.GetTitle(), QStringLiteral("Vorbis")); }},
      {"unknown type answers nothing", aftUnknown, false, [](TVXAAudioFile &F) { F.SetTitle(QStringLiteral("ID3")); },
       [](const TVXAAudioFile &F) { EXPECT_TRUE(F.GetTitle().isEmpty()); }},
  });
}

TEST(FacadePriority, TextsReadTogetherAreWhatEachGetterReturns)
{
  TVXAAudioFile file(false);
  file.FileType = aftMPEG;
  file.SetTitle(QStringLiteral("  ID3 Title "));
  file.SetComposer(QStringLiteral("Writer"));
  // The values are spread so that ID3v2, APEv2, Lyrics3 and ID3v1 each have to answer for some
  // property.
  APE(file, "Album", "APE Album");
  file.Lyrics3Tag->SetFieldText(QStringLiteral("EAR"), QStringLiteral("L3 Artist"));
  GiveID3v1(file, [](TVXAID3v1Tag &T) {
    T.SetFieldText(QStringLiteral("Genre"), QStringLiteral("Rock"));
    T.SetFieldText(QStringLiteral("Comment"), QStringLiteral("V1 note"));
  });
  std::vector<int> wanted;
  QStringList single;
// One expansion fills both lists, so an index means the same property in wanted and in single.
#define LUMORA_TEXT_GETTER(Name)                                                                                       \
  wanted.push_back(ps##Name);                                                                                          \
  single << file.Get##Name();
  LUMORA_FACADE_TEXT_PROPERTIES(LUMORA_TEXT_GETTER)
#undef LUMORA_TEXT_GETTER
  std::vector<QString> together(wanted.size());
  file.GetTextProperties(wanted, together);
  EXPECT_EQ(QStringList(together.begin(), together.end()), single);
  // Two lists of empty texts would compare equal as well, so values from all four tags are looked
  // for; the ID3v2 title comes back without its outer blanks.
  EXPECT_TRUE(single.contains(QStringLiteral("ID3 Title")) && single.contains(QStringLiteral("APE Album")) &&
              single.contains(QStringLiteral("L3 Artist")) && single.contains(QStringLiteral("Rock")))
      << single.join(QLatin1Char('|')).toStdString();
}

TEST(FacadePriority, NumbersRatingsAndDates)
{
  // Values out of range count as none: a rating of 300 and a release type of 13 both give 0, while
  // a release type of 12 is kept.
  RunCases({
      {"track from ID3v1 when no other tag has one", aftMPEG, false,
       [](TVXAAudioFile &F) { GiveID3v1(F, [](TVXAID3v1Tag &T) { T.SetFieldValue(QStringLiteral("Track"), 9); }); },
       [](const TVXAAudioFile &F) { EXPECT_EQ(F.GetTrackNumber(), 9); }},
      {"rating above 255 is none", aftMPEG, false, [](TVXAAudioFile &F) { APE(F, "L2_Rating", "300"); },
       [](const TVXAAudioFile &F) { EXPECT_EQ(F.GetRating(), 0); }},
      {"rating of 0 lets the next tag answer", aftMPEG, false,
       [](TVXAAudioFile &F) {
         F.SetRating(0);
         APE(F, "L2_Rating", "102");
       },
       [](const TVXAAudioFile &F) { EXPECT_EQ(F.GetRating(), 102); }},
      {"release type beyond the known ones is 0", aftMPEG, false, [](TVXAAudioFile &F) { F.SetReleaseType(13); },
       [](const TVXAAudioFile &F) { EXPECT_EQ(F.GetReleaseType(), 0); }},
      {"the last release type stays", aftMPEG, false, [](TVXAAudioFile &F) { F.SetReleaseType(12); },
       [](const TVXAAudioFile &F) { EXPECT_EQ(F.GetReleaseType(), 12); }},
      {"release date from the ID3v1 year", aftMPEG, false,
       [](TVXAAudioFile &F) { GiveID3v1(F, [](TVXAID3v1Tag &T) { T.SetFieldValue(QStringLiteral("Year"), 1999); }); },
       [](const TVXAAudioFile &F) {
         EXPECT_EQ(F.GetReleaseYear(), (TTagDateTime{1999, -1, -1, -1, -1, -1}));
         // The ID3v1 year serves as the release date alone; the recording date stays unset.
         EXPECT_EQ(F.GetRecordingYear(), TTagDateTime());
       }},
      {"an ID3v1 year of fewer than four digits is no date", aftMPEG, false,
       [](TVXAAudioFile &F) { GiveID3v1(F, [](TVXAID3v1Tag &T) { T.SetFieldValue(QStringLiteral("Year"), 999); }); },
       [](const TVXAAudioFile &F) { EXPECT_EQ(F.GetReleaseYear(), TTagDateTime()); }},
  });
}

TEST(FacadePriority, ReplayGainTextsAndFactor)
{
  const struct
  {
    const char *Text;
    double Gain;
  } cases[] = {{"-6.5 dB", -6.5},
               {"-6,5 dB", -6.5},
               {"+2.00 dB", 2.0},
               {"", 0.0},
               // Neither a text that is no number nor an impossible gain may change the volume.
               {"loud", 0.0},
               {"150", 0.0}};
  for (const auto &c : cases) {
    TVXAAudioFile file;
    file.FileType = aftFLAC;
    file.VorbisCommentTag->SetFieldText(QStringLiteral("REPLAYGAIN_TRACK_GAIN"), QString::fromLatin1(c.Text));
    EXPECT_DOUBLE_EQ(file.GetTrackReplayGain(), c.Gain) << c.Text;
  }

  TVXAAudioFile file;
  file.FileType = aftMPEG;
  file.ID3v2Tag->Present = true;
  file.FrameEditor().SetUserText(QStringLiteral("REPLAYGAIN_ALBUM_GAIN"), QStringLiteral("-6.02 dB"));
  // The mode reaches the facade through the program's tag-library settings.
  TRegLumoraTagLibrarySettings settings;
  InstallTagLibrarySettings(&settings);
  TLumoraSession::GetSession()->SetBASSReplayGainMode(2);
  // Mode 2 takes the album gain: 10 to the power of -6.02 / 20 is about 0.5. Mode 1 does not take
  // the album gain and mode 0 applies none, so the factor stays 1.0 in the checks that follow.
  EXPECT_NEAR(file.GetReplayGainFactor(), 0.5, 0.001);
  TLumoraSession::GetSession()->SetBASSReplayGainMode(1);
  EXPECT_DOUBLE_EQ(file.GetReplayGainFactor(), 1.0);
  TLumoraSession::GetSession()->SetBASSReplayGainMode(0);
  EXPECT_DOUBLE_EQ(file.GetReplayGainFactor(), 1.0);
  // The settings object is local, so the installed pointer must not outlive it.
  InstallTagLibrarySettings(nullptr);
}

TEST(FacadePriority, TagFileLaidOverAnOggFileFallsBackToItsComments)
{
  // The copy just supplies a writable path of its own; the type comes from the new extension,
  // whose case does not matter.
  const QString tagFile =
      CopyOfFixture(QStringLiteral("plain.mp3")).replace(QStringLiteral(".mp3"), QStringLiteral(".ID32"));
  TVXAAudioFile editor;
  editor.SetArtist(QStringLiteral("New Artist"));
  // An empty title, so that the tag file has none to give and the Ogg title must show through.
  editor.SetTitle(QString());
  editor.TagImages().SaveID3v2TagToFile(tagFile);

  TVXAAudioFile file;
  ASSERT_TRUE(file.LoadFromFile(Fixture(QStringLiteral("tagged.ogg"))));
  // Overlay keeps what the Ogg file gave: the artist now comes from the tag file, while the title
  // and the track number 5 still come from the Vorbis comments.
  ASSERT_TRUE(file.LoadFromFile(tagFile, TLoadMode::Overlay));
  EXPECT_EQ(file.FileType, aftID3v2TagFile);
  EXPECT_EQ(file.GetArtist(), QStringLiteral("New Artist"));
  EXPECT_EQ(file.GetTitle(), QStringLiteral("Ogg Title"));
  EXPECT_EQ(file.GetTrackNumber(), 5);

  // Without the overlay the tag file stands alone.
  ASSERT_TRUE(file.LoadFromFile(tagFile));
  EXPECT_TRUE(file.GetTitle().isEmpty());
}

} // namespace FacadePriorityTest_cpp
