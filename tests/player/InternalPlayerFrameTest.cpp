// The player strip on its own, offscreen, over a player and now-playing texts of the test's making:
// what it shows, what its buttons, sliders and menus run, the lyrics bridge, the colour themes and
// the compact window's presses.

#include "EventRecorder.h"
#include "TestEnvironment.h"

#include "core/app/L2GlobalUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "player/base/AbstractPlayerUnit.h"
#include "player/InternalPlayerFrameUnit.h"
#include "player/InternalPlayerTransportUnit.h"
#include "player/InternalPlayerSkinUnit.h"
#include "player/InternalPlayerMenuUnit.h"
#include "player/NowPlayingTextsUnit.h"
#include "plugins/ThumbnailHintImageUnit.h"
#include "ui/look/BlendBitmapHelperUnit.h"
#include "ui/controls/EllipsLabelUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"
#include "ui/controls/VXABitmapButtonUnit.h"
#include "ui/controls/VXAGraphicPanelUnit.h"
#include "ui/controls/VXAGraphicSlider.h"
#include "ui/controls/VXARatingControlUnit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>

#include <gtest/gtest.h>

#include <cmath>

using namespace lumora::test;

namespace internalplayerframetest {

// A player without sound: tests write its fields and the strip reads them through the overrides.
// Volume, Muted and the time texts come from the base class. A seek is simply stored, so a test
// can read back where the strip sent it.
class TStripPlayer : public TAbstractPlayer
{
public:
  TPlayerState GetState() const override { return State; }
  void GetFileName(QString &FileName) const override { FileName = File; }
  int GetLength() const override { return Length; }
  int GetPosition() const override { return Position; }
  void SetPosition(int Seconds) override { Position = Seconds; }
  int GetVolume() const override { return Volume; }
  void SetVolume(int Value) override { Volume = Value; }
  bool IsStream() const override { return Stream; }
  bool IsInternalPlayer() const override { return Internal; }

  TPlayerState State = psNoFile;
  QString File;
  int Length = 0, Position = 0;
  bool Stream = false, Internal = true;
};

// Supplies the texts the strip shows, straight from public fields, so a test decides each line.
// Nothing here tells the strip of a change; it asks again when TrackChanged or UpdatePosition is
// called.
class TStripTexts : public INowPlayingTexts
{
public:
  QString TitleText() const override { return TitleLine; }
  // Index counts from 0 and the text from 1, so the first cue point reads "(Subtrack 1)".
  QString CuePointTitleText(int Index) const override
  {
    return TitleLine + QStringLiteral(" (Subtrack %1)").arg(Index + 1);
  }
  QString InfoText() const override { return InfoLine; }
  QString ArtistTitleText() const override { return ArtistValue + " - " + TitleValue; }
  QString UnknownArtistTitle() const override { return QStringLiteral("Unknown Artist - Unknown Title"); }
  QString Title() const override { return TitleValue; }
  QString Artist() const override { return ArtistValue; }
  QString Subtracks() const override { return CueSheet; }
  void LoadCuePoint(int Index) override { LoadedCuePoints << Index; }
  TNowPlayingValues Values() const override { return Fields; }
  // The flag is turned round for the record: true stands for texts published, false for texts
  // cleared.
  void Publish(bool Clear) override { Published << !Clear; }

  QString TitleLine, InfoLine, ArtistValue, TitleValue, CueSheet;
  TNowPlayingValues Fields;
  QList<int> LoadedCuePoints;
  QList<bool> Published;
};

// Three cue points of 5, 3 and 2 minutes.
const char *const kCueSheet =
    "<cue><t><Artist>A &amp;B</Artist><Title>T</Title><SongLength>300</SongLength><Rating>229</Rating></t>"
    "<t><Artist>C</Artist><Title>U</Title><SongLength>180</SongLength></t>"
    "<t><Artist>D</Artist><Title>V</Title><SongLength>120</SongLength></t></cue>";

// Builds the surroundings a strip needs and records what it asks of them: actions run, window
// moves, stay-on-top calls and ratings. A test sets settings, Player and Texts first, then calls
// Make, since the strip reads several of them while it is being created.
class InternalPlayerFrameTest : public ::testing::Test
{
protected:
  // The order matters: the global object comes first because settings and session hang on it, and
  // the player and texts are in place before a test makes its strip. Each stored setting that an
  // earlier test may have changed is set to a known value.
  void SetUp() override
  {
    CreateL2Global({"lumorastudio"});
    CreateJournal(false);
    TLumoraTranslationEngine::GetInstance().LoadTranslation(SourceDir() + "/resources/languages/native.xml", QString());
    TLumoraApplicationEventManager::Create();
    TRegLumora &settings = L2Global()->Settings();
    settings.SetPlayerTheme(0);
    settings.SetPlayerTimeMode(0);
    settings.SetEqualizer(false);
    settings.SetBASSUseCrossfader(true);
    L2Global()->Session().SetBASSUseEvilLyrics(true);
    L2Global()->SetPlayer(&Player);
    SetNowPlayingTexts(&Texts);
    LyricsLog = MakeTempDir("strip-lyrics") + "/calls.txt";
    qputenv("LUMORA_FAKE_LYRICS_LOG", LyricsLog.toUtf8());
    for (const char *name : {"PlayAction", "PauseAction", "StopAction", "NextAction", "PreviousAction", "ForwardAction",
                             "RewindAction", "ConfigureAutoEnqueueAction"}) {
      auto *action = new QAction(QLatin1String(name), &ActionOwner);
      action->setObjectName(QLatin1String(name));
      // Triggering an action does no more than note its name in Ran. Capturing the bare pointer is
      // fine, because the names are string literals.
      QObject::connect(action, &QAction::triggered, [this, name] { Ran << QLatin1String(name); });
      Actions << action;
    }
  }
  void TearDown() override
  {
    // The strip goes first, while the player, texts, event manager and settings it uses still
    // exist. The global pointers to this fixture's members are cleared next, before those members
    // are destroyed.
    Strip.reset();
    SetNowPlayingTexts(nullptr);
    L2Global()->SetPlayer(nullptr);
    TLumoraApplicationEventManager::Free();
    FreeJournal();
    FreeL2Global();
  }

  // Creates a new strip in Strip and returns a reference that holds until the next Make or reset.
  // On a second call the new strip is built before the old one is deleted, as reset() receives the
  // finished object. Passing another folder decides whether the lyrics bridge is found.
  TInternalPlayerFrame &Make(const QString &PluginFolder = BinaryDir() + "/testplugins/fakelyrics/")
  {
    TInternalPlayerFrame::TServices services;
    services.Action = [this](const QString &Name) -> QAction * {
      for (QAction *action : Actions)
        if (action->objectName() == Name)
          return action;
      // A name outside the eight made in SetUp gives null.
      return nullptr;
    };
    services.PluginFolder = PluginFolder;
    services.SetStayOnTop = [this](bool OnTop) { OnTopCalls << OnTop; };
    services.RateTrack = [this](int Rating) {
      Rated << Rating;
      // True tells the strip that the rating was taken, so it goes on to show it.
      return true;
    };
    services.LastFMStatusText = [] { return QStringLiteral("Pending Items: 3\r\nLast Submission: Never\r\n"); };
    services.StartSystemMove = [this](bool Resize) {
      Moves << (Resize ? "resize" : "move");
      return true;
    };
    Strip.reset(TLumoraAbstractBrowserSubViewFrame::CreateAndRegister<TInternalPlayerFrame>(false, services));
    // There is no parent window to lay the strip out, so it gets its designed size here; grabbed
    // images and press positions depend on it.
    Strip->resize(TInternalPlayerFrame::DesignedWidth, TInternalPlayerFrame::DesignedHeight);
    return *Strip;
  }
  // Sets the data of a playing track and stops there: the strip hears of it through TrackChanged.
  // Position and the cue sheet keep their former values. The 600 seconds equal the three cue
  // points together, 300 + 180 + 120.
  void PlayTrack(const QString &Title)
  {
    // This source file serves as the track, because it is sure to exist while the tests run from
    // the source tree; its contents are not played.
    Player.File = SourceDir() + "/tests/player/InternalPlayerFrameTest.cpp";
    Player.State = psPlaying;
    Player.Length = 600;
    Texts.TitleLine = "1/2. A - " + Title;
    Texts.ArtistValue = "A";
    Texts.TitleValue = Title;
  }
  // One entry per call, in order, as "artist|title". Skipping empty parts drops the piece after
  // the last line feed.
  QStringList LyricsCalls() const { return QString::fromUtf8(ReadFile(LyricsLog)).split('\n', Qt::SkipEmptyParts); }
  // Sends a left press and release straight to the widget, with At in the widget's own
  // coordinates. The release lists no buttons as held, as Qt reports it for a real mouse.
  static void Click(QWidget *Target, Qt::KeyboardModifiers Modifiers, QPoint At = QPoint(5, 5))
  {
    QMouseEvent press(QEvent::MouseButtonPress, At, Target->mapToGlobal(At), Qt::LeftButton, Qt::LeftButton, Modifiers);
    QApplication::sendEvent(Target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, At, Target->mapToGlobal(At), Qt::LeftButton, Qt::NoButton,
                        Modifiers);
    QApplication::sendEvent(Target, &release);
  }

  TStripPlayer Player;
  TStripTexts Texts;
  QObject ActionOwner;
  QList<QAction *> Actions;
  QStringList Ran, Moves;
  QList<bool> OnTopCalls;
  QList<int> Rated;
  QString LyricsLog;
  // Declared last, so it would be destroyed before the player, texts and actions it refers to even
  // without the reset in TearDown.
  std::unique_ptr<TInternalPlayerFrame> Strip;
};

TEST_F(InternalPlayerFrameTest, StartsWithNothingPlayingAndShowsTheVolumeWhileItIsDragged)
{
  TInternalPlayerFrame &strip = Make();
  EXPECT_EQ(strip.TitleLabel()->text(), "No Track Playing");
  EXPECT_EQ(strip.TimeDisplay()->Caption(), "00:00/00:00");
  EXPECT_EQ(strip.InfoLabel()->text(), "");
  EXPECT_EQ(strip.NowPlayingInformation(), "*** Lumora Music Manager 2007 now Playing ***\r\nNo file playing");

  // Halves go to the even neighbour: 32 / 255 is 12.55 %, 32 / 2.56 exactly 12.5.
  const struct
  {
    int Position;
    const char *Dragging;
    const char *Copied;
  } cases[] = {
      {32, "Volume: 13%", "Volume: 12%"}, {255, "Volume: 100%", "Volume: 100%"}, {0, "Volume: 0%", "Volume: 0%"}};
  PlayTrack("T");
  Player.Position = 10;
  strip.Transport().UpdatePosition(false, false);
  const QString time = strip.TimeDisplay()->Caption();
  ASSERT_EQ(time, Player.GetTimeText());
  for (const auto &c : cases) {
    TVXAGraphicSlider *volume = strip.VolumeSlider();
    // The slider's signals are emitted by hand in the order of a drag. Between StartTracking and
    // EndTracking the time display shows the volume, and afterwards the time again.
    emit volume->StartTracking();
    volume->SetPosition(c.Position);
    emit volume->Tracking();
    emit volume->Change();
    EXPECT_EQ(strip.TimeDisplay()->Caption(), c.Dragging);
    EXPECT_EQ(Player.Volume, c.Position) << "the volume follows while dragging";
    emit volume->EndTracking();
    EXPECT_EQ(strip.TimeDisplay()->Caption(), time);
    // The copied text divides by 2.56 where the display uses 255, hence the two columns: at 255
    // the first gives 99.6, which still rounds to 100.
    EXPECT_TRUE(strip.NowPlayingInformation().endsWith(QStringLiteral("Position: %1, %2").arg(time, c.Copied)))
        << strip.NowPlayingInformation().toStdString();
  }
}

TEST_F(InternalPlayerFrameTest, CopiesTheNowPlayingInformationWithGainAndRating)
{
  TInternalPlayerFrame &strip = Make();
  PlayTrack("T");
  Texts.InfoLine = "Rock - 192 kBps (CBR), Good, MPEG 1 Layer III";
  // On the scale up to 255 this is 229 / 25.5 = 8.98, rounded to 9 half stars, which the copied
  // text writes as 4.5 stars.
  Texts.Fields.Rating = 229; // 9 half stars
  // The factor is written as the part above 1, so 1.5 reads "50% volume gain".
  Texts.Fields.GainFactor = 1.5;
  strip.TrackChanged(false, QString());
  // 128 / 2.56 is exactly 50, so no rounding enters the expected text.
  strip.VolumeSlider()->SetPosition(128);
  Player.Position = 70;
  strip.Transport().UpdatePosition(false, false);
  strip.FindOwnAction("CopyNowPlayingInformationAction")->trigger();
  EXPECT_EQ(
      QGuiApplication::clipboard()->text(),
      "*** Lumora Music Manager 2007 now Playing ***\r\n1/2. A - T\r\nRock - 192 kBps (CBR), Good, MPEG 1 Layer III\r\n"
      "Position: " +
          Player.GetTimeText() + ", Volume: 50%. 50% volume gain.\r\nMy rating: 4.5 stars");

  // A stream: title and info only, and neither stars nor the time toggle.
  Player.Stream = true;
  Texts.TitleLine = "1/2. Radio";
  Texts.InfoLine = "Playing from URL: http://radio.example/stream";
  strip.TrackChanged(false, QString());
  // For a stream the text ends after the info line: position, volume, gain and rating are left
  // out, although the fields for gain and rating are still set.
  EXPECT_EQ(strip.NowPlayingInformation(), "*** Lumora Music Manager 2007 now Playing ***\r\n1/2. Radio\r\nPlaying "
                                           "from URL: http://radio.example/stream\r\n");
  EXPECT_FALSE(strip.RatingControl()->isEnabled());
  EXPECT_EQ(strip.RatingControl()->Rating(), 0);
  // The click is ignored rather than remembered, so the mode is still 0 when a file plays again.
  emit strip.TimeDisplay()->clicked();
  EXPECT_EQ(strip.TimeMode(), 0) << "a stream has no remaining time";
  EXPECT_TRUE(strip.TimeDisplay()->toolTip().isEmpty());
  strip.Transport().UpdatePosition(false, false);
  EXPECT_EQ(strip.TimeDisplay()->Caption(), Player.GetPositionText());

  // Back to a file: the stars and the toggle return, and the toggle is stored.
  Player.Stream = false;
  strip.TrackChanged(false, QString());
  EXPECT_TRUE(strip.RatingControl()->isEnabled());
  // Texts still holds 229, so the stars come back from there; for the stream they were merely not
  // shown.
  EXPECT_EQ(strip.RatingControl()->Rating(), 9);
  emit strip.TimeDisplay()->clicked();
  EXPECT_EQ(strip.TimeMode(), 1);
  EXPECT_EQ(L2Global()->Settings().GetPlayerTimeMode(), 1);
  strip.Transport().UpdatePosition(false, false);
  EXPECT_EQ(strip.TimeDisplay()->Caption(), Player.GetRemainingText());
}

TEST_F(InternalPlayerFrameTest, TheSubtracksMenuNamesAndSeeksTheCuePoints)
{
  TInternalPlayerFrame &strip = Make();
  PlayTrack("Set");
  Texts.CueSheet = kCueSheet;
  strip.TrackChanged(false, QString());
  ASSERT_TRUE(strip.HasCuePoints());
  EXPECT_TRUE(Player.HasCuePoints);
  EXPECT_TRUE(strip.SubtracksButton()->isEnabled());
  EXPECT_EQ(strip.TitleLabel()->text(), "1/2. A - Set (Subtrack 1)");
  // The rating field in Texts is not set in this test; the 9 comes from the Rating of 229 in the
  // first cue point.
  EXPECT_EQ(strip.RatingControl()->Rating(), 9);
  const QList<QAction *> items = strip.SubtracksMenu()->actions();
  ASSERT_EQ(items.size(), 3);
  // The sheet's "&amp;" is read as a plain "&" and doubled for the menu, where Qt would otherwise
  // take a single one as the mark of a shortcut letter.
  EXPECT_EQ(items[0]->text(), "1. A &&B - T [05:00]");
  EXPECT_EQ(items[1]->text(), "2. C - U [03:00]");
  EXPECT_TRUE(items[0]->isChecked());
  EXPECT_FALSE(items[2]->isChecked());

  Player.Position = 42;
  items[0]->trigger();
  EXPECT_EQ(Player.Position, 0) << "the first cue point starts at the beginning";
  // The menu is asked for its actions again because choosing a cue point rebuilds it, and the
  // pointers in items may no longer be valid.
  strip.SubtracksMenu()->actions()[2]->trigger();
  // Later cue points start one second after the sum of the lengths before them, 300 + 180 = 480,
  // so the position lies clearly inside the third. The first goes to 0 without that second.
  EXPECT_EQ(Player.Position, 300 + 180 + 1);
  EXPECT_TRUE(strip.SubtracksMenu()->actions()[2]->isChecked()) << "rebuilt with the playing cue point checked";

  // Moving into another cue point shows it once; the same cue point again changes nothing.
  TRecording<TLumoraApplicationEventManager> events;
  strip.Transport().UpdatePosition(false, false);
  EXPECT_EQ(strip.TitleLabel()->text(), "1/2. A - Set (Subtrack 3)");
  EXPECT_TRUE(events.Codes().contains(43));
  ASSERT_TRUE(events.Find(44));
  // Event 44 carries the cue point's index counted from 0, while the title counts from 1.
  EXPECT_EQ(events.Find(44)->Value.toInt(), 2);
  events.Events.clear();
  strip.Transport().UpdatePosition(false, false);
  EXPECT_FALSE(events.Codes().contains(44));

  // A file without cue points empties the menu again.
  Texts.CueSheet.clear();
  strip.TrackChanged(false, QString());
  EXPECT_FALSE(strip.HasCuePoints());
  EXPECT_FALSE(strip.SubtracksButton()->isEnabled());
  EXPECT_TRUE(strip.SubtracksMenu()->actions().isEmpty());
}

TEST_F(InternalPlayerFrameTest, TransportButtonsRunTheActionListsCommands)
{
  TInternalPlayerFrame &strip = Make();
  const struct
  {
    TVXABitmapButton *Button;
    Qt::KeyboardModifiers Keys;
    const char *Runs;
  } cases[] = {
      {strip.PreviousButton(), Qt::NoModifier, "PreviousAction"},
      {strip.PreviousButton(), Qt::ShiftModifier, "RewindAction"},
      {strip.NextButton(), Qt::NoModifier, "NextAction"},
      {strip.NextButton(), Qt::ShiftModifier, "ForwardAction"},
      {strip.StopButton(), Qt::NoModifier, "StopAction"},
      // Nothing plays: the play button shows its play face, and plays.
      {strip.PlayButton(), Qt::NoModifier, "PlayAction"},
  };
  for (const auto &c : cases) {
    Ran.clear();
    // Shift turns the previous and next buttons into rewind and forward. Ran is emptied before
    // each click, so the comparison also shows that no second action ran.
    Click(c.Button, c.Keys);
    EXPECT_EQ(Ran, QStringList{c.Runs}) << c.Runs;
  }
  // While the player plays the button shows its pause face, and pauses.
  Player.State = psPlaying;
  // The strip does not notice a new state by itself; it has to be told. Toggled stands for the
  // play face, so it is false while playing and true when paused.
  strip.Transport().PlayerStateChanged();
  EXPECT_FALSE(strip.PlayButton()->Toggled());
  Ran.clear();
  Click(strip.PlayButton(), Qt::NoModifier);
  EXPECT_EQ(Ran, QStringList{"PauseAction"});
  Player.State = psPaused;
  strip.Transport().PlayerStateChanged();
  EXPECT_TRUE(strip.PlayButton()->Toggled());

  // Mute and back: the player follows and the hint says what the next click does.
  Player.Volume = 200;
  Click(strip.MuteButton(), Qt::NoModifier);
  EXPECT_TRUE(Player.Muted);
  EXPECT_EQ(strip.MuteButton()->toolTip(), "Sound on");
  Click(strip.MuteButton(), Qt::NoModifier);
  EXPECT_FALSE(Player.Muted);
  // Muting must not lose the level: the 200 from before has to be there after the second click.
  EXPECT_EQ(Player.Volume, 200);
  EXPECT_EQ(strip.MuteButton()->toolTip(), "Mute");
}

TEST_F(InternalPlayerFrameTest, ARatingForThePlayingTrackGoesThroughTheStrip)
{
  TInternalPlayerFrame &strip = Make();
  // Nothing plays: nothing to rate.
  strip.Menu().SetRating(7);
  EXPECT_TRUE(Rated.isEmpty());
  PlayTrack("T");
  strip.TrackChanged(false, QString());
  strip.Menu().SetRating(7);
  EXPECT_EQ(Rated, QList<int>{7});
  EXPECT_EQ(strip.RatingControl()->Rating(), 7);
  // Ratings are half stars, so 12 is cut to 10 before it reaches RateTrack.
  strip.Menu().SetRating(12);
  EXPECT_EQ(Rated, (QList<int>{7, 10})) << "at most ten half stars";
}

TEST_F(InternalPlayerFrameTest, TheLyricsProgramHearsOfEachTrackAndCuePoint)
{
  // The built-in player with the lyrics option: one request per track and per cue point.
  {
    TInternalPlayerFrame &strip = Make();
    EXPECT_TRUE(strip.HasLyricsObject());
    EXPECT_TRUE(strip.FindOwnAction("ToggleEvilLyricsAction")->isEnabled());
    PlayTrack("First");
    strip.TrackChanged(false, QString());
    PlayTrack("Second");
    Texts.CueSheet = kCueSheet;
    strip.TrackChanged(false, QString());
    // 310 seconds lie past the first cue point's 300, so this update enters the second one and
    // asks for lyrics again. The request still names the track, "A|Second", and not the cue
    // point's own "C|U".
    Player.Position = 310;
    strip.Transport().UpdatePosition(false, false);
    EXPECT_EQ(LyricsCalls(), (QStringList{"A|First", "A|Second", "A|Second"}));
  }
  // The log is only ever appended to, so the calls above have to go before the later blocks can
  // check for silence.
  QFile::remove(LyricsLog);

  // The option off: no request.
  L2Global()->Session().SetBASSUseEvilLyrics(false);
  {
    TInternalPlayerFrame &strip = Make();
    PlayTrack("Third");
    strip.TrackChanged(false, QString());
    EXPECT_TRUE(LyricsCalls().isEmpty());
  }

  // Another player: the cross-fade and lyrics options are disabled, and nothing is sent.
  L2Global()->Session().SetBASSUseEvilLyrics(true);
  Player.Internal = false;
  {
    TInternalPlayerFrame &strip = Make();
    EXPECT_FALSE(strip.FindOwnAction("ToggleEvilLyricsAction")->isEnabled());
    EXPECT_FALSE(strip.FindOwnAction("ToggleCrossfadeAction")->isEnabled());
    EXPECT_FALSE(strip.CrossfadeButton()->isEnabled());
    PlayTrack("Fourth");
    strip.TrackChanged(false, QString());
    EXPECT_TRUE(LyricsCalls().isEmpty());
  }
}

TEST_F(InternalPlayerFrameTest, AMissingLyricsBridgeIsJournalledAndNeverCalled)
{
  TInternalPlayerFrame &strip = Make(MakeTempDir("no-bridge") + "/");
  EXPECT_FALSE(strip.HasLyricsObject());
  EXPECT_FALSE(L2Global()->Session().BASSUseEvilLyrics()) << "the session's lyrics flag is cleared";
  EXPECT_TRUE(QString::fromUtf8(ReadFile(GetJournalFileName())).contains("Unable to initialize EvilLyrics"));
  // Turning the flag back on shows that it alone is not enough: without a lyrics object no request
  // goes out.
  L2Global()->Session().SetBASSUseEvilLyrics(true);
  PlayTrack("Lost");
  strip.TrackChanged(false, QString());
  EXPECT_TRUE(LyricsCalls().isEmpty());
}

// Hue in degrees, or -1 for pixels that are nearly grey. At such low saturation a rounding step in
// one channel can swing the hue widely, so these would spoil the comparison.
double HueOf(QRgb Pixel)
{
  const QColor colour = QColor::fromRgb(Pixel);
  return colour.hsvSaturationF() > 0.04 ? colour.hsvHueF() * 360 : -1;
}

TEST_F(InternalPlayerFrameTest, ColourThemesRecolourEveryPictureAndAreStored)
{
  TInternalPlayerFrame &strip = Make();
  PlayTrack("T");
  Texts.Fields.Rating = 153;
  strip.TrackChanged(false, QString());
  // Taken before a theme is applied, as the reference for theme 0 at the end. The themes are
  // applied one after another to the same strip, so a match there shows that no recolouring is
  // left over from them.
  const QImage loaded = strip.grab().toImage();
  const struct
  {
    int Theme;
    int Hue;
  } themes[] = {{1, 0}, {2, 30}, {3, 44}, {4, 91}, {5, 221}, {6, 285}, {7, 340}};
  for (const auto &t : themes) {
    strip.Skin().SetColorTheme(t.Theme);
    EXPECT_EQ(L2Global()->Settings().GetPlayerTheme(), t.Theme);
    const QImage image = strip.grab().toImage();
    int coloured = 0, off = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (const double hue = HueOf(image.pixel(x, y)); hue >= 0) {
          ++coloured;
          const double distance = std::fabs(hue - t.Hue);
          // Hue is a circle: for theme 1 with hue 0, a pixel at 359 is 359 away one way but 1 the
          // other. The shorter way counts, with 3 degrees allowed.
          if (std::min(distance, 360 - distance) > 3)
            ++off;
        }
    // Without this check a strip turned entirely grey would pass, as it would have no pixel with a
    // wrong hue.
    EXPECT_GT(coloured, image.width() * image.height() / 2) << t.Theme;
    EXPECT_LT(off, coloured / 100) << "theme " << t.Theme << ": every picture takes the hue";
    EXPECT_EQ(strip.Skin().TextColor(), ToQColor(TBlendBitmapHelper::TintColor(t.Hue, 16)));
  }
  // A number outside the themes is stored and changes nothing on screen.
  const QImage pink = strip.grab().toImage();
  strip.Skin().SetColorTheme(9);
  EXPECT_EQ(L2Global()->Settings().GetPlayerTheme(), 9);
  EXPECT_EQ(strip.grab().toImage(), pink);
  // Default: the pictures as loaded and the dark blue text.
  strip.Skin().SetColorTheme(0);
  EXPECT_EQ(L2Global()->Settings().GetPlayerTheme(), 0);
  EXPECT_EQ(strip.grab().toImage(), loaded);
  EXPECT_EQ(strip.Skin().TextColor(), QColor(27, 38, 114));
}

TEST_F(InternalPlayerFrameTest, PlayerModeAndTheCompactWindowsPresses)
{
  L2Global()->Settings().SetPlayerOnTop(true);
  TInternalPlayerFrame &strip = Make();
  QAction *onTop = strip.findChild<QAction *>("AlwaysOnTopTBXItem");
  ASSERT_TRUE(onTop);
  EXPECT_TRUE(onTop->isChecked()) << "read from \"PlayerOnTop\"";
  EXPECT_FALSE(onTop->isVisible());
  TRecording<TLumoraApplicationEventManager> events;
  strip.FindOwnAction("PlayerModeAction")->trigger();
  // Event 22 announces the change to player mode and 23 the change back.
  EXPECT_EQ(events.Codes(), QList<int>{22});
  // True is the stored "PlayerOnTop" value from the start of the test.
  EXPECT_EQ(OnTopCalls, QList<bool>{true}) << "the first switch applies the window's stay-on-top style";
  EXPECT_TRUE(strip.Skin().PlayerMode());
  EXPECT_FALSE(strip.FindOwnAction("PlayerModeAction")->isVisible());
  EXPECT_TRUE(strip.FindOwnAction("StandardModeAction")->isVisible());
  strip.FindOwnAction("StandardModeAction")->trigger();
  EXPECT_EQ(events.Codes(), (QList<int>{22, 23}));
  EXPECT_FALSE(strip.Skin().PlayerMode());
  strip.FindOwnAction("PlayerModeAction")->trigger();
  strip.FindOwnAction("StandardModeAction")->trigger();
  EXPECT_EQ(OnTopCalls, QList<bool>{true}) << "only the first time";

  // Outside the compact window a press on the strip moves nothing.
  Click(strip.RightImage(), Qt::NoModifier, QPoint(110, 20));
  EXPECT_TRUE(Moves.isEmpty());
  strip.Skin().SetCompactMode(true);
  const struct
  {
    QWidget *Control;
    QPoint At;
    const char *Starts;
  } presses[] = {
      {strip.RightImage(), {110, 20}, "resize"}, {strip.RightImage(), {109, 0}, "resize"},
      {strip.RightImage(), {114, 49}, "resize"}, {strip.RightImage(), {108, 20}, "move"},
      {strip.RightImage(), {20, 20}, "move"},    {strip.MainImage(), {110, 20}, "move"},
      {strip.LeftImage(), {10, 10}, "move"},     {strip.TitleLabel(), {5, 5}, "move"},
  };
  for (const auto &p : presses) {
    Moves.clear();
    Click(p.Control, Qt::NoModifier, p.At);
    EXPECT_EQ(Moves, QStringList{p.Starts}) << p.Control->objectName().toStdString() << " " << p.At.x();
  }

  // "Always on Top" belongs to the compact window; its click sets the window's style, and the
  // check is kept when the strip goes.
  EXPECT_TRUE(onTop->isVisible());
  // The item was checked, so this click unchecks it and passes false to the window.
  onTop->trigger();
  EXPECT_EQ(OnTopCalls, (QList<bool>{true, false}));
  // Deleting the strip here, ahead of TearDown, lets the test see the setting written on the way
  // out; until then it still held true.
  Strip.reset();
  EXPECT_FALSE(L2Global()->Settings().GetPlayerOnTop());
}

TEST_F(InternalPlayerFrameTest, TheLastFmButtonsHintIsTheSubmissionsStatusWhileItIsOn)
{
  TInternalPlayerFrame &strip = Make();
  const struct
  {
    bool On;
    QString Hint;
  } cases[] = {{true, "Pending Items: 3\r\nLast Submission: Never"},
               {false, "Last.fm/Audioscrobbler: submitting the tracks you listen to is off"}};
  for (const auto &c : cases) {
    L2Global()->Session().SetLastFMActive(c.On);
    strip.Menu().UpdateLastFMState(c.On);
    EXPECT_EQ(strip.LastFmButton()->Toggled(), c.On);
    EXPECT_EQ(strip.FindOwnAction("ViewLastFMProfileAction")->isVisible(), c.On);
    // The status can change while the pointer is elsewhere, so the text is checked after a tooltip
    // event, as Qt sends it when the pointer rests. The line break at the end of the status text
    // is gone from the hint.
    QHelpEvent hint(QEvent::ToolTip, QPoint(3, 3), strip.LastFmButton()->mapToGlobal(QPoint(3, 3)));
    QApplication::sendEvent(strip.LastFmButton(), &hint);
    EXPECT_EQ(strip.LastFmButton()->toolTip(), c.Hint);
  }
  // The button switches the submission and its setting.
  Click(strip.LastFmButton(), Qt::NoModifier);
  EXPECT_TRUE(L2Global()->Session().LastFMActive());
  EXPECT_TRUE(L2Global()->Settings().GetUseLastFM());
  EXPECT_TRUE(strip.FindOwnAction("LastFMActiveAction")->isChecked());
}

TEST_F(InternalPlayerFrameTest, RestingOnTheSmallPictureShowsItEnlargedAboveIt)
{
  TInternalPlayerFrame &strip = Make();
  strip.show();
  QEvent enter(QEvent::Enter), leave(QEvent::Leave);
  // Without a picture nothing waits to be shown.
  QApplication::sendEvent(strip.MiniImage(), &enter);
  EXPECT_FALSE(strip.HintTimer()->isActive());
  QApplication::sendEvent(strip.MiniImage(), &leave);

  const QString file = MakeTempDir("strip-enlarged") + "/front.png";
  // Twice as wide as high: fitted to a width of 128 it becomes 150 * 128 / 300 = 64 high, the size
  // checked below.
  QImage picture(300, 150, QImage::Format_RGB32);
  picture.fill(Qt::darkMagenta);
  ASSERT_TRUE(picture.save(file));
  PlayTrack("Song");
  strip.Skin().SetAlbumPicture(QPixmap::fromImage(picture), file);
  strip.TrackChanged(true, file);
  QApplication::sendEvent(strip.MiniImage(), &enter);
  EXPECT_TRUE(strip.HintTimer()->isActive());
  EXPECT_EQ(strip.HintTimer()->interval(), 1500);
  // Leaving before the pause ends shows nothing.
  QApplication::sendEvent(strip.MiniImage(), &leave);
  EXPECT_FALSE(strip.HintTimer()->isActive());

  QApplication::sendEvent(strip.MiniImage(), &enter);
  // Called directly in place of waiting 1.5 seconds for the timer, which it also has to stop, or
  // the picture would be due a second time.
  strip.Skin().ShowEnlargedPicture();
  EXPECT_FALSE(strip.HintTimer()->isActive());
  QPointer<TThumbnailHintImage> enlarged = strip.Skin().EnlargedPicture();
  ASSERT_TRUE(enlarged);
  EXPECT_TRUE(enlarged->isVisible());
  EXPECT_EQ(enlarged->PictureFile(), file);
  EXPECT_TRUE(enlarged->OpensOnDoubleClick());
  // The window opens 49 pixels left of and 70 above the small picture's top left corner.
  EXPECT_EQ(enlarged->pos(), strip.MiniImage()->mapToGlobal(QPoint(0, 0)) - QPoint(49, 70));
  EXPECT_EQ(enlarged->Image1()->pixmap().size(), QSize(128, 64)) << "fitted into the window";
  QApplication::sendEvent(enlarged->Image1(), &leave);
  // The window is deleted through a deferred delete, which Qt carries out from an event loop. None
  // runs here, so the pending deletions are sent by hand before the QPointer is checked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(enlarged.isNull());
}

} // namespace internalplayerframetest
