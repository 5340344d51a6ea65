/*
 * Starts the program's wiring inside a test process and checks what it leaves in place. The
 * fixture resets the global state and installs the seams before each test body. One test then runs
 * the whole program with a shell whose message loop takes a snapshot of the seams. The others
 * create just the global object and look at effects outside it: the tag version in a saved file,
 * or the value kept in the settings hive. Those tests pair CreateL2Global with FreeL2Global, since
 * the object is shared by the whole process.
 */
#include "FreshCopy.h"
#include "KeyringSession.h"
#include "StartupTestSupport.h"
#include "TestEnvironment.h"

#include "audiofile/VXAAudioFileUnit.h"
#include "core/seams/CoreSeams.h"
#include "core/settings/PasswordVaultUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "database/DatabaseEnvironment.h"
#include "database/collection/DataModuleLumora.h"
#include "platform/PlatformSeams.h"
#include "shell/program/LumoraCompositionRootUnit.h"
#include "tags/TagLibrarySettings.h"

#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

using namespace lumora::test;

namespace {

struct TSeam
{
  QString Name;
  bool Installed;
};

// Every seam a lower layer declares, as the running program has it.
QList<TSeam> SeamsOfTheRunningProgram()
{
  const TL2UiServices &ui = InstalledL2UiServices();
  const TL2SelectionOwners &owners = L2SelectionOwners();
  TLumoraDataModules *modules = TLumoraDataModules::Get();
  QList<TSeam> seams = {
      {"message boxes", InstalledMessageBoxService() != nullptr},
      {"journal of the platform layer", PlatformLogHookInstalled()},
      {"opener of documents", LumoraFileOps::UrlOpenerInstalled()},
      {"translation engine", ui.TranslationEngine != nullptr},
      {"natural sorter", bool(ui.CreateNaturalSorter)},
      {"job owners of the selection",
       owners.HasJobs && owners.HasJobOfKind && owners.IsFileInJobList && owners.IsFileInPendingJobs},
      {"screens", DesktopGeometryProviderInstalled()},
      {"keyring", GetPasswordVault() != nullptr},
      {"find-more receiver", FindMoreActiveReceiverInstalled()},
      {"default add volume", DefaultAddVolumeIDInstalled()},
      {"autocorrector", AutoCorrectorInstalled()},
      {"tag library settings", TagLibrarySettingsInstalled()},
      {"WMA notice", WMASupport::UnavailableNoticeInstalled()},
      {"tag job hooks", TagJobHooksInstalled()},
      {"data modules", modules != nullptr},
  };
  // These hooks can be read only through the modules. Without modules both entries are left out of
  // the list, and the failure shows up in the "data modules" entry instead.
  if (modules) {
    TLumoraDataModule &collection = modules->Collection();
    // One entry stands for nine hooks: a single empty one makes it false, and the failure message
    // names the group, not the hook.
    seams.append({"collection hooks",
                  collection.IsOffline && collection.StartupLogging && collection.VolumeHooks.IsJobRunning &&
                      collection.VolumeHooks.SetBusy && collection.VolumeHooks.ActiveAddVolumeID &&
                      collection.VolumeHooks.ShowJobRunningMessage && collection.VolumeHooks.UpdateAllArtistTotals &&
                      collection.VolumeHooks.NewLibraryDialog && collection.VolumeHooks.NewVolumeDialog});
    // Compares addresses, so a standard data module that is some other instance counts as not
    // installed.
    seams.append({"system database", GetStandardDataModule() == &modules->System()});
  }
  return seams;
}

class TSeamCheckingShell : public TTestStartupShell
{
public:
  void RunMessageLoop() override
  {
    // Taken while the program is up, because the data modules are gone once RunLumorastudio
    // returns. The list holds plain bools and names, so it can be read after that.
    Seams = SeamsOfTheRunningProgram();
    TTestStartupShell::RunMessageLoop();
  }
  QList<TSeam> Seams;
};

class WiringTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ResetProgramState();
    InstallProgramSeams({"lumorastudio"});
  }
};

// Twenty silent MPEG-1 layer III frames (128 kbit/s, 44.1 kHz) behind an empty ID3v2.4 tag.
QByteArray SilentMP3()
{
  // The explicit length is needed: the literal holds zero bytes, and without it the array would
  // end after the version byte. The last four bytes are the tag size, here 0.
  QByteArray bytes("ID3\x04\x00\x00\x00\x00\x00\x00", 10);
  // Frame length is 144 * 128000 / 44100 = 417.9, cut to 417 as the header sets no padding bit.
  QByteArray frame(417, '\0');
  frame[0] = char(0xFF);
  frame[1] = char(0xFB);
  frame[2] = char(0x90);
  frame[3] = char(0x64);
  for (int i = 0; i < 20; ++i)
    bytes += frame;
  return bytes;
}

// The ID3v2 version mutagen reads, as "2.3.0".
QString MutagenID3Version(const QString &File)
{
  QByteArray out, err;
  // With -c, Python puts the first argument after the script into sys.argv[1], so the path needs
  // no quoting. The version tuple (2, 3, 0) is joined to "2.3.0".
  const int rc = RunProgram(
      "/usr/bin/python3",
      {"-c", "import sys, mutagen.id3 as m; print('.'.join(map(str, m.ID3(sys.argv[1]).version)))", File}, &out, &err);
  // EXPECT rather than ASSERT, since gtest's ASSERT macros return without a value and so do not
  // compile in a function that returns a QString.
  EXPECT_EQ(rc, 0) << err.constData();
  return QString::fromUtf8(out).trimmed();
}

} // namespace

TEST_F(WiringTest, EverySeamIsInstalledInTheRunningProgram)
{
  InstallProgram();
  TScriptedMessageBoxService answers;
  TSeamCheckingShell shell;
  EXPECT_EQ(RunLumorastudio({"lumorastudio"}, shell), 0);
  // An empty list would let the loop below pass without checking anything.
  ASSERT_FALSE(shell.Seams.isEmpty()) << "the message loop was never reached";
  for (const TSeam &seam : shell.Seams)
    EXPECT_TRUE(seam.Installed) << seam.Name.toStdString();
  EXPECT_EQ(TLumoraDataModules::Get(), nullptr) << "the data modules outlived the main window";
}

TEST_F(WiringTest, TheProgramsTagSavesFollowTrueID3v23)
{
  TScriptedMessageBoxService answers;
  CreateL2Global({"lumorastudio"});
  const struct
  {
    bool TrueID3v23;
    const char *Version;
  } cases[] = {{true, "2.3.0"}, {false, "2.4.0"}};
  for (const auto &c : cases) {
    TRegLumora &settings = L2Global()->Settings();
    settings.SetCompatibleMode(false);
    settings.SetTrueID3v23(c.TrueID3v23);
    // Each round gets its own file, which starts with a v2.4 tag. The first case therefore proves
    // a change from 2.4.0 to 2.3.0, and the second does not inherit its result.
    const QString name = MakeTempDir("id3v23") + "/song.mp3";
    lumora::test::WriteFile(name, SilentMP3());
    TVXAAudioFile file;
    ASSERT_TRUE(file.LoadFromFile(name));
    file.SetTitle("Written by the program");
    QString error;
    ASSERT_TRUE(file.SaveToFile(&error)) << error.toStdString();
    EXPECT_EQ(MutagenID3Version(name), QString::fromLatin1(c.Version)) << "True ID3v23 " << c.TrueID3v23;
  }
  FreeL2Global();
}

// The keyring test brings up a session bus of its own, and a process keeps the first session bus it
// connects to, which an earlier test of the same process may have reached: the test runs in a fresh
// copy of the test program.
class WiringKeyringTest : public WiringTest
{};

TEST_F(WiringKeyringTest, APasswordGoesToTheKeyringAndNotIntoTheHive)
{
  if (!InFreshCopy())
    return;
  // Declared before the other locals, so it is destroyed after them and the session outlives their
  // use.
  TKeyringSession keyring;
  ASSERT_TRUE(keyring.Ready()) << "no Secret Service came up on the test's session bus (gnome-keyring-daemon): "
                               << keyring.Diagnostics();
  // The program's wiring again, now that the bus has a keyring.
  InstallProgramSeams({"lumorastudio"});
  TScriptedMessageBoxService answers;
  CreateL2Global({"lumorastudio"});
  L2Global()->Settings().SetDatabasePassword("k3yring-only");

  TRegValue stored;
  TRegistry registry(KEY_READ);
  registry.SetRootKey(HKEY_CURRENT_USER);
  // The hive says only that the keyring holds the password.
  ASSERT_TRUE(registry.OpenKeyReadOnly(REG_ROOT + "Preferences") && registry.ReadValue("DatabasePassword", stored));
  // A password kept in the hive would be a string value; the number 1 is just the mark that it is
  // held elsewhere.
  EXPECT_EQ(stored.Type, quint32(REG_DWORD)) << "the password was kept in the settings hive";
  EXPECT_EQ(stored.Number, 1u);
  QString password;
  EXPECT_EQ(GetPasswordVault()->Read("DatabasePassword", password), TPasswordVault::TResult::Ok);
  EXPECT_EQ(password, "k3yring-only");
  // Reading through the settings as well shows that the getter follows the mark to the vault and
  // does not return the hive's 1.
  EXPECT_EQ(L2Global()->Settings().GetDatabasePassword(), "k3yring-only");
  FreeL2Global();
  // Takes the vault out of the process-wide slot while the keyring session still exists.
  InstallPasswordVault(nullptr);
}
