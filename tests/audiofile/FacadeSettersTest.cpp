/*
 * Edits tags in memory through the setters of TVXAAudioFile and checks the ID3v2 frames that
 * result; no fixture is loaded or saved. One test walks a table of cases, each a pair of
 * functions: the first edits a fresh object, the second inspects its frames. The other test copies
 * values between kinds of tag, from ID3v1 and from Vorbis comments into ID3v2. In both, the file
 * type is set before the first setter or copy runs.
 */
#include "FacadeTestSupport.h"

#include "audiofile/VXAAudioFileFormatsUnit.h"
#include "audiofile/VXAAudioFileUnit.h"

#include <gtest/gtest.h>

#include <functional>

namespace FacadeSettersTest_cpp {

using namespace FacadeTest;

namespace {

QString FrameText(const TVXAAudioFile &F, const char *Id)
{
  auto *frame = dynamic_cast<TVXAID3v2TextField *>(F.ID3v2Tag->FindFrame(QString::fromLatin1(Id)));
  return frame ? frame->Content : QStringLiteral("<none>");
}

// Counts every field with this key, which shows duplicates that a lookup of a single frame cannot.
int CountFrames(const TVXAAudioFile &F, const char *Id)
{
  int n = 0;
  for (const TVXAAbstractTagField *field : F.ID3v2Tag->Fields)
    n += field->Key == QLatin1String(Id);
  return n;
}

} // namespace

TEST(FacadeSetters, EditTheID3v2TagAsTheTablesSay)
{
  const struct
  {
    const char *What;
    std::function<void(TVXAAudioFile &)> Edit;
    // Returns void, as the ASSERT macros need. A failed ASSERT leaves only this function, so the
    // remaining cases still run.
    std::function<void(const TVXAAudioFile &)> Check;
  } cases[] = {
      {"a setter changes the first of two frames",
       [](TVXAAudioFile &F) {
         F.ID3v2Tag->SetTextFrame(QStringLiteral("TIT2"), QStringLiteral("one"));
         // A second title frame with no text set. The setter must change the first and neither
         // remove this one nor add a third, hence the count of 2.
         F.ID3v2Tag->AddFrame(new TVXAID3v2TextField(QStringLiteral("TIT2")));
         F.SetTitle(QStringLiteral("changed"));
       },
       [](const TVXAAudioFile &F) {
         EXPECT_EQ(FrameText(F, "TIT2"), QStringLiteral("changed"));
         EXPECT_EQ(CountFrames(F, "TIT2"), 2);
       }},
      {"obscure 0 removes its frame, release type 3 writes it",
       [](TVXAAudioFile &F) {
         // Writes a value first, so that setting 0 has a frame to remove.
         F.SetObscure(4);
         F.SetObscure(0);
         F.SetReleaseType(3);
       },
       [](const TVXAAudioFile &F) {
         EXPECT_EQ(F.GetID3v2Iterator()->FindTXXX(QStringLiteral("#Lumora Obscure")), nullptr);
         ASSERT_NE(F.GetID3v2Iterator()->FindTXXX(QStringLiteral("#Lumora2 ReleaseType")), nullptr);
         EXPECT_EQ(F.GetID3v2Iterator()->FindTXXX(QStringLiteral("#Lumora2 ReleaseType"))->Content,
                   QStringLiteral("3"));
       }},
      {"quality texts", [](TVXAAudioFile &F) { F.SetQuality(4); },
       [](const TVXAAudioFile &F) {
         EXPECT_EQ(F.GetID3v2Iterator()->FindComment(QStringLiteral("Songs-DB_Preference"))->Content,
                   QStringLiteral("Very good copy"));
       }},
      {"quality 6 stores the empty text", [](TVXAAudioFile &F) { F.SetQuality(6); },
       [](const TVXAAudioFile &F) {
         // Unlike obscure 0, the frame stays and only its text is empty.
         EXPECT_TRUE(F.GetID3v2Iterator()->FindComment(QStringLiteral("Songs-DB_Preference"))->Content.isEmpty());
       }},
      {"rating 0 empties the MusicMatch preference",
       [](TVXAAudioFile &F) {
         F.SetPreference(QStringLiteral("Excellent"));
         F.SetRating(0);
       },
       [](const TVXAAudioFile &F) {
         EXPECT_TRUE(F.GetID3v2Iterator()->FindComment(QStringLiteral("MusicMatch_Preference"))->Content.isEmpty());
         // Rating 0 still leaves a POPM frame, under the program's own name.
         ASSERT_NE(F.GetID3v2Iterator()->GetPOPM(0), nullptr);
         EXPECT_EQ(F.GetID3v2Iterator()->GetPOPM(0)->EMail, QStringLiteral("Lumora Music Manager"));
       }},
      {"count first, then number",
       [](TVXAAudioFile &F) {
         // Setting the number later must keep the count: 12, then 3, gives 3/12.
         F.SetTrackCount(12);
         F.SetTrackNumber(3);
       },
       [](const TVXAAudioFile &F) { EXPECT_EQ(FrameText(F, "TRCK"), QStringLiteral("3/12")); }},
      {"no number creates no frame",
       [](TVXAAudioFile &F) {
         // -1 means no value here; on a tag without these frames it must not leave empty ones
         // behind.
         F.SetTrackNumber(-1);
         F.SetDiscCount(-1);
       },
       [](const TVXAAudioFile &F) {
         EXPECT_EQ(CountFrames(F, "TRCK"), 0);
         EXPECT_EQ(CountFrames(F, "TPOS"), 0);
       }},
      {"musician credits become zero-separated items",
       [](TVXAAudioFile &F) { F.SetMusicianCredits(QStringLiteral("guitar\r\nJane")); },
       [](const TVXAAudioFile &F) {
         // The line break between role and name, two characters, becomes a single zero character.
         EXPECT_EQ(FrameText(F, "TMCL"), QStringLiteral("guitar") + QChar(0) + QStringLiteral("Jane"));
       }},
      {"URL, comment and lyrics frames",
       [](TVXAAudioFile &F) {
         F.SetArtistURL(QStringLiteral("http://a"));
         F.SetComment(QStringLiteral("c"));
         F.SetLyrics(QStringLiteral("la"));
         // The parts given as -1 are left out, so the text ends with the day; month 3 and day 7
         // are padded to 03 and 07.
         F.SetRecordingYear(TTagDateTime{2004, 3, 7, -1, -1, -1});
       },
       [](const TVXAAudioFile &F) {
         auto *url = dynamic_cast<TVXAID3v2WebField *>(F.ID3v2Tag->FindFrame(QStringLiteral("WOAR")));
         ASSERT_NE(url, nullptr);
         EXPECT_EQ(url->URL, QStringLiteral("http://a"));
         EXPECT_EQ(F.GetID3v2Iterator()->FindTXXX(QStringLiteral("#Lumora Comment"))->Content, QStringLiteral("c"));
         EXPECT_EQ(F.GetID3v2Iterator()->GetUSLT(0)->Description, QStringLiteral("Unsynchronized Lyrics"));
         EXPECT_EQ(FrameText(F, "TDRC"), QStringLiteral("2004-03-07"));
       }},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.What);
    // A new object for each case, so that no frame carries over from the one before.
    TVXAAudioFile file;
    file.FileType = aftMPEG;
    c.Edit(file);
    c.Check(file);
  }
}

TEST(FacadeSetters, CopiesBetweenTags)
{
  TVXAAudioFile file;
  file.FileType = aftMPEG;
  file.SetTitle(QStringLiteral("Own"));
  GiveID3v1(file, [](TVXAID3v1Tag &T) {
    T.SetFieldText(QStringLiteral("Title"), QStringLiteral("V1 Title"));
    T.SetFieldText(QStringLiteral("Artist"), QStringLiteral("V1 Artist"));
    T.SetFieldValue(QStringLiteral("Year"), 1999);
  });
  // With false, a value already in the ID3v2 tag wins: the title stays "Own", while the missing
  // artist and year are filled in.
  file.FrameEditor().CopyID3v1ToID3v2(false);
  EXPECT_EQ(FrameText(file, "TIT2"), QStringLiteral("Own"));
  EXPECT_EQ(FrameText(file, "TPE1"), QStringLiteral("V1 Artist"));
  EXPECT_EQ(file.GetReleaseYear().Year, 1999);

  TVXAAudioFile ogg;
  ogg.FileType = aftOggVorbis;
  ogg.VorbisCommentTag->SetFieldText(QStringLiteral("TITLE"), QStringLiteral("T"));
  // One comment holds both numbers; after the copy, 4/9 must read back as number 4 and count 9.
  ogg.VorbisCommentTag->SetFieldText(QStringLiteral("TRACKNUMBER"), QStringLiteral("4/9"));
  ogg.VorbisCommentTag->SetFieldText(QStringLiteral("L2_CUSTOM_2"), QStringLiteral("c2"));
  ogg.FrameEditor().CopyAllPropertiesToID3v2();
  // Switched only after the copy, which runs while the object still counts as Ogg Vorbis.
  ogg.ForceMPEGFileType();
  EXPECT_EQ(ogg.GetTitle(), QStringLiteral("T"));
  EXPECT_EQ(ogg.GetTrackNumber(), 4);
  EXPECT_EQ(ogg.GetTrackCount(), 9);
  EXPECT_EQ(ogg.GetCustomField2(), QStringLiteral("c2"));
}

} // namespace FacadeSettersTest_cpp
