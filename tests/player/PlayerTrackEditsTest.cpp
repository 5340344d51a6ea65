// Edits of the playing track with cue points: the rating and genre belong to the playing cue point
// and go back into the cue sheet of the file's ID3v2 tag, read here again through the tag facade.

#include "EventRecorder.h"
#include "PlayerTestSupport.h"
#include "TestEnvironment.h"

#include "audiofile/VXAAudioFileUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "player/base/AbstractPlayerUnit.h"
#include "player/base/CUEPointsHandlerUnit.h"
#include "player/PlayerTrackEditsUnit.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace lumora::test;

namespace player_track_edits_test {

// Edits go through TPlayerTrackEdits against a fake player whose file, an MP3 copy in a temporary
// folder, carries a cue sheet of three entries in its tag. SetUp puts the same sheet into the tag
// and into the player's cue handler, so an edit starts from matching data on both sides. The tests
// then change the cue point at Position and judge the outcome by the file on disk, the recorded
// events and the session's busy flag. The second entry has no genre and the third no rating, so
// absent values are covered too.
const char *const kCueSheet =
    "<cue><t><Artist>A</Artist><Title>One</Title><SongLength>100</SongLength><Rating>255</Rating>"
    "<Genre>House</Genre></t><t><Artist>B</Artist><Title>Two</Title><SongLength>100</SongLength>"
    "<Rating>102</Rating></t><t><Artist>C</Artist><Title>Three</Title><SongLength>100</SongLength>"
    "<Genre>Techno</Genre></t></cue>";

// Plays a file at a position the test sets.
class TEditsFakePlayer : public TAbstractPlayer
{
public:
  void GetFileName(QString &FileName) const override { FileName = File; }
  TPlayerState GetState() const override { return psPlaying; }
  // Agrees with the sheet's three songs of 100 each; it is not measured from the audio on disk.
  int GetLength() const override { return 300; }
  int GetPosition() const override { return Position; }
  QString File;
  int Position = 0;
};

// Player and Edits are members, so they are built before SetUp creates the globals and destroyed
// after TearDown has freed them. Their constructors and destructors must therefore manage without
// L2Global and the event managers.
class PlayerTrackEditsTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    CreateL2Global({"lumorastudio"});
    TLumoraBrowserEventManager::Create();
    TLumoraApplicationEventManager::Create();
    File = MakeTempDir("track-edits") + "/mix.mp3";
    ASSERT_TRUE(QFile::copy(player_test::ToneFile("track-edits", 440, 0.2, 2, "mp3"), File));
    // QFile::copy takes over the permissions of its source, so a read-only tone file would
    // otherwise give a copy that SaveToFile cannot write.
    QFile(File).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    TVXAAudioFile audio;
    ASSERT_TRUE(audio.LoadFromFile(File));
    audio.SetSubtracks(QString::fromLatin1(kCueSheet));
    ASSERT_TRUE(audio.SaveToFile(nullptr, true));
    Player.File = File;
    Player.CueHandler().LoadFromText(QString::fromLatin1(kCueSheet));
    Player.Position = 250; // the third cue point
  }
  void TearDown() override
  {
    TLumoraApplicationEventManager::Free();
    TLumoraBrowserEventManager::Free();
    FreeL2Global();
  }
  // The cue points of the file's tag.
  void ReadBack(TCUEPointsHandler &Cues, int &Rating) const
  {
    // An ASSERT here ends just this helper, not the calling test. Cues then stays empty, and the
    // caller's check for three cue points stops the test.
    TVXAAudioFile audio;
    ASSERT_TRUE(audio.LoadFromFile(File));
    Cues.LoadFromText(audio.GetSubtracks());
    Rating = audio.GetRating();
  }
  QString File;
  TEditsFakePlayer Player;
  TPlayerTrackEdits Edits{TPlayerTrackEdits::TServices{}};
};

TEST_F(PlayerTrackEditsTest, RatingTheThirdCuePointChangesOnlyItAndStoresTheAverage)
{
  ASSERT_EQ(Player.GetCurrentCueIndex(), 2);
  // The recorders have to exist before the edit, or its events would go by unrecorded.
  TRecording<TLumoraBrowserEventManager> browser;
  TRecording<TLumoraApplicationEventManager> application;
  ASSERT_TRUE(Edits.Rate(Player, 8));

  TCUEPointsHandler cues;
  int overall = -1;
  ReadBack(cues, overall);
  ASSERT_EQ(cues.GetCount(), 3);
  EXPECT_EQ(cues.GetRating(0), 255);
  EXPECT_EQ(cues.GetRating(1), 102);
  // A rating of 8 out of 10 is stored on the tag's scale to 255: 8 * 25.5 = 204.
  EXPECT_EQ(cues.GetRating(2), 204);
  EXPECT_EQ(cues.GetGenre(2), "Techno");
  EXPECT_EQ(overall, cues.GetAverageRating()) << "the file's own rating is the cue points' average";
  // Rules out that the new rating of the one cue point was simply written as the rating of the
  // whole file.
  EXPECT_NE(overall, 204);
  ASSERT_TRUE(browser.Find(66));
  EXPECT_EQ(browser.Find(66)->Value.toInt(), overall) << "the average is broadcast";
  ASSERT_TRUE(application.Find(66));
  EXPECT_EQ(application.Find(66)->Value.toInt(), overall);
  EXPECT_EQ(browser.Codes().first(), 57);
  EXPECT_EQ(browser.Codes().last(), 58);
  EXPECT_FALSE(TLumoraSession::GetSession()->Busy());
}

TEST_F(PlayerTrackEditsTest, GenreAndPopularityOfACuePointKeepItsOtherValues)
{
  // The blanks around the genre must be trimmed, and its ampersand must survive the way through
  // the XML of the cue sheet.
  ASSERT_TRUE(Edits.SetGenre(Player, QStringLiteral(" R&B ")));
  // The second edit rewrites the same sheet, so it must start from the genre just set and not from
  // the sheet loaded in SetUp.
  ASSERT_TRUE(Edits.SetPopularity(Player, 8));
  TCUEPointsHandler cues;
  int overall = -1;
  ReadBack(cues, overall);
  ASSERT_EQ(cues.GetCount(), 3);
  EXPECT_EQ(cues.GetGenre(2), "R&B");
  EXPECT_EQ(cues.GetGenre(0), "House");
  EXPECT_EQ(cues.GetRating(0), 255);
  EXPECT_EQ(cues.GetRating(1), 102);
  EXPECT_EQ(cues.GetTitle(2), "Three");
  EXPECT_FALSE(TLumoraSession::GetSession()->Busy());
}

TEST_F(PlayerTrackEditsTest, AFileThatIsGoneTellsNoSuccessAndClearsTheBusyFlag)
{
  ASSERT_TRUE(QFile::remove(File));
  TRecording<TLumoraBrowserEventManager> browser;
  EXPECT_FALSE(Edits.Rate(Player, 2));
  EXPECT_FALSE(Edits.SetGenre(Player, QStringLiteral("Techno")));
  EXPECT_FALSE(browser.Find(66)) << "no success is told";
  ASSERT_FALSE(browser.Codes().isEmpty());
  EXPECT_EQ(browser.Codes().last(), 58);
  EXPECT_FALSE(TLumoraSession::GetSession()->Busy());
  // The failed rating must not stay pending in the session; -1 means that none is waiting.
  EXPECT_EQ(TLumoraSession::GetSession()->PendingRating(), -1);
  EXPECT_FALSE(QFile::exists(File)) << "nothing is made in its place";
}

} // namespace player_track_edits_test
