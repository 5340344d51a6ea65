/*
 * Checks the session object: its values at creation, what it copies from the stored settings, when
 * startup logging is verbose, and reading and writing from two threads. The fixture gives each
 * test an empty settings folder, so a value counts as missing unless the test writes it. The
 * command line matters twice, once when the session is built and again when the settings are
 * copied.
 */
#include "core/journal/LoggerUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "TestEnvironment.h"

#include <QFile>
#include <QThread>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

const QString kPrefs = REG_ROOT + "Preferences";
const QString kDBE = REG_ROOT + "DBE";

class LumoraSessionTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Open connections are closed before the folder changes, so settings are not read through one
    // that still belongs to the previous test's folder.
    LumoraRegistry::CloseThreadConnections();
    ::setenv("XDG_CONFIG_HOME", QFile::encodeName(lumora::test::MakeTempDir("hkcu")).constData(), 1);
  }
  void TearDown() override { FreeJournal(); }
};

} // namespace

TEST_F(LumoraSessionTest, DefaultsAtCreation)
{
  TLumoraSession session({"lumorastudio"});
  EXPECT_TRUE(session.StartingUp());
  EXPECT_FALSE(session.MainFormBuilt());
  EXPECT_FALSE(session.LogStartup());
  EXPECT_EQ(session.ThumbnailModeSize(), 128);
  EXPECT_EQ(session.PlayingTrackRating(), -1);
  EXPECT_EQ(session.CommandTimeout(), 100000);
  EXPECT_EQ(session.ADOVersion(), QString());
  EXPECT_FALSE(session.MyComputerName().isEmpty());
  EXPECT_TRUE(session.WMASupport());
  EXPECT_EQ(session.GetSupportedFileMask(),
            "*.MP3;*.MP2;*.MPC;*.MP+;*.OGG;*.WMA;*.flac;*.fla;*.ape;*.m4a;*.m4p;*.mp4;*.m4b;*.wav;*.wave");

  // The switch takes just the WMA mask out of the list; the other file types keep their order.
  TLumoraSession withoutWMA({"lumorastudio", "-disablewma"});
  EXPECT_FALSE(withoutWMA.WMASupport());
  EXPECT_EQ(withoutWMA.GetSupportedFileMask(),
            "*.MP3;*.MP2;*.MPC;*.MP+;*.OGG;*.flac;*.fla;*.ape;*.m4a;*.m4p;*.mp4;*.m4b;*.wav;*.wave");
  // Two calls must give the same object, unlike the sessions built on the stack here.
  EXPECT_EQ(TLumoraSession::GetSession(), TLumoraSession::GetSession());
}

TEST_F(LumoraSessionTest, CopiesSettingsWithTheirRules)
{
  TRegLumora settings;
  settings.WriteIntegerSetting(kPrefs, "Player Type", 1);
  // Mode 2 is also what makes the session report offline mode below.
  settings.WriteIntegerSetting(kDBE, "DBBrowseMode", 2);
  // For the sorting settings 2 means on, while the 1 written for the track list leaves it off.
  settings.WriteIntegerSetting(kPrefs, "Use XP Sorting", 2);
  settings.WriteIntegerSetting(kPrefs, "Tracklist Use XP Sort", 1);
  settings.WriteBoolSetting(kPrefs, "BASS Crossfade On Doubleclick", false);
  settings.WriteStringSetting(kPrefs, "CharSet", "UTF-8");
  settings.WriteIntegerSetting(kPrefs, "Thumbnail Mode Size", 200);

  TLumoraSession session({"lumorastudio"});
  session.CopySettings(settings, {"lumorastudio"});
  EXPECT_TRUE(session.UseBassPlayer());
  EXPECT_TRUE(session.OfflineMode());
  EXPECT_EQ(session.DBBrowseMode(), 2);
  EXPECT_TRUE(session.UseXPSorting());
  EXPECT_FALSE(session.TracklistUseXPSort());
  EXPECT_TRUE(session.AlbumBrowserUseXPSorting()); // the default 2
  EXPECT_FALSE(session.BASSCrossfadeOnDoubleclick());
  EXPECT_EQ(session.CharSet(), "UTF-8");
  EXPECT_EQ(session.ThumbnailModeSize(), 200);
  // Defaults of settings that were missing, written on the way.
  EXPECT_EQ(session.PadSize(), 2048);
  EXPECT_EQ(session.AutoSortWordList(), "The,DJ,MC,El,La,Los,Las,Le,Les");
  EXPECT_TRUE(session.ThreadedTagging());
  EXPECT_EQ(session.StallValue(), 3);
  EXPECT_EQ(session.ProxyPassword(), QString());
  EXPECT_FALSE(session.LogStartup());
  // Read with a default of 0, so 2048 can only come from the store: copying wrote the missing
  // default back.
  EXPECT_EQ(settings.ReadIntegerSetting(kPrefs + "\\Cache", "PadSize", 0), 2048);

  settings.WriteIntegerSetting(kPrefs, "Player Type", 4);
  session.CopySettings(settings, {"lumorastudio"});
  EXPECT_FALSE(session.UseBassPlayer());
  // Type 4 switches the BASS player off, but the setting alone does not make this flag true.
  EXPECT_FALSE(session.WinampPlayer()); // only once a player is handed over
}

// The switch counts with a slash or a dash, in upper or lower case and at any place after the
// program name. Without a prefix the word is ignored, and the setting alone is enough.
TEST_F(LumoraSessionTest, StartupLoggingFromTheSwitchOrTheSetting)
{
  TRegLumora settings;
  const struct
  {
    bool Setting;
    QStringList Arguments;
    bool Verbose;
  } cases[] = {
      {false, {"lumorastudio"}, false},
      {false, {"lumorastudio", "/LOG_STARTUP"}, true},
      {false, {"lumorastudio", "x", "-log_startup"}, true},
      {false, {"lumorastudio", "LOG_STARTUP"}, false},
      {true, {"lumorastudio"}, true},
  };
  for (const auto &c : cases) {
    // Written for each case, also when false, because the cases share one store and would
    // otherwise inherit the value before.
    settings.WriteBoolSetting(kPrefs, "LogStartup", c.Setting);
    TLumoraSession session(c.Arguments);
    session.CopySettings(settings, c.Arguments);
    EXPECT_EQ(session.LogStartup(), c.Verbose) << c.Arguments.join(' ').toStdString();

    // The journal takes its copy of the flag when it is created; later changes do not count.
    CreateJournal(session.LogStartup());
    // Turned round after the journal exists: if the journal asked the session again, each case
    // would give the opposite result.
    session.SetLogStartup(!session.LogStartup());
    LogMessage("verbose", llInfo, true);
    QFile file(GetJournalFileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().contains("verbose"), c.Verbose);
    FreeJournal();
  }
}

TEST_F(LumoraSessionTest, WorkersSeeWholeTexts)
{
  TLumoraSession session({"lumorastudio"});
  const QString a(500, 'a');
  const QString b(500, 'b');
  // Set before the reader starts, since an empty text would be neither a nor b and would count as
  // torn.
  session.SetStartupFileList(a);
  std::atomic<bool> torn{false};
  std::unique_ptr<QThread> reader(QThread::create([&] {
    for (int i = 0; i < 20000; ++i) {
      const QString seen = session.StartupFileList();
      if (seen != a && seen != b)
        torn = true;
      // The reader writes a flag too, so both threads change the session while the text is being
      // swapped.
      session.SetBusy(i % 2 == 0);
    }
  }));
  reader->start();
  for (int i = 0; i < 20000; ++i)
    session.SetStartupFileList(i % 2 ? a : b);
  // The reader must have ended before the result is checked and before the session it uses goes
  // out of scope.
  reader->wait();
  EXPECT_FALSE(torn);
}
