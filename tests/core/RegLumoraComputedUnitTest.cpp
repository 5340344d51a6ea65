/*
 * Checks the settings that are computed, converted or backed by files or a keyring, by calling the
 * store and then looking at what it left on disk. storedValue and storeValue go past the store, so
 * a test can plant a value in an older form or see the type that was really written. Password
 * tests install a TMemoryVault through VaultGuard, which takes it out again at the end of the
 * scope. No fixture clears the hive between tests, so a test that needs a value to be absent has
 * to delete it first.
 */
#include "core/types/IntegerListUnit.h"
#include "core/settings/RegLumoraUnit.h"

using TStore = TRegLumora;

#include "core/settings/DesktopGeometryUnit.h"
#include "core/settings/PasswordVaultUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "platform/AdoConnection.h"
#include "platform/Paths.h"
#include "TestEnvironment.h"
#include "core/seams/CoreSeams.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using lumora::test::ReadFile;
using lumora::test::WriteFile;

// A missing key or value gives a default TRegValue, whose type the tests compare with REG_NONE to
// show that nothing was stored. The key is opened without creating it, so that looking does not
// change the hive.
TRegValue storedValue(const QString &key, const QString &name)
{
  TRegistry registry;
  TRegValue value;
  if (registry.OpenKey(key, false))
    registry.ReadValue(name, value);
  return value;
}

// ASSERT_TRUE returns from this helper only, so after a failure the calling test goes on, with the
// failure recorded.
void storeValue(const QString &key, const QString &name, const TRegValue &value)
{
  TRegistry registry;
  ASSERT_TRUE(registry.OpenKey(key, true));
  registry.WriteValue(name, value);
}

// Every byte the settings keep on disk, for looking for a secret in the clear.
QByteArray allHiveBytes()
{
  QByteArray all;
  QDirIterator it(lumora::test::TestRoot() + "/config", QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext())
    all += ReadFile(it.next());
  return all;
}

// Stands in for the desktop keyring. Entries is open to the tests for planting and inspecting
// secrets, and Answer lets them play a keyring that has stopped responding.
class TMemoryVault : public TPasswordVault
{
public:
  QMap<QString, QString> Entries;
  TResult Answer = TResult::Ok;
  TResult Read(const QString &Name, QString &Password) override
  {
    // Comes before the lookup, so an unavailable keyring does not look like one that merely lacks
    // the entry. Password is left untouched unless the result is Ok.
    if (Answer != TResult::Ok)
      return Answer;
    if (!Entries.contains(Name))
      return TResult::NotFound;
    Password = Entries.value(Name);
    return TResult::Ok;
  }
  TResult Write(const QString &Name, const QString &Password) override
  {
    // Nothing is kept when the answer is a failure, so a secret reported as not written cannot
    // turn up in Entries.
    if (Answer == TResult::Ok)
      Entries.insert(Name, Password);
    return Answer;
  }
  TResult Remove(const QString &Name) override
  {
    // The entry goes whatever Answer is, and removing a name that is not there is no error.
    Entries.remove(Name);
    return Answer;
  }
};

// The vault is global state, so the destructor takes it out even when an ASSERT leaves the test
// early. It installs none at all rather than the one from before, so guards do not nest. The test
// keeps its own shared pointer to look into the vault.
struct VaultGuard
{
  explicit VaultGuard(std::shared_ptr<TPasswordVault> vault) { InstallPasswordVault(std::move(vault)); }
  ~VaultGuard() { InstallPasswordVault(nullptr); }
};

const QString kPreferences = REG_ROOT + "Preferences";

} // namespace

TEST(RegLumoraSpecial, FirstRunCopiesWithoutOverwriting)
{
  // The slash is part of the name because all paths below are built by plain concatenation.
  const QString common = lumora::test::MakeTempDir("installed") + '/';
  WriteFile(common + "data/systemdb2007.dat", "system");
  WriteFile(common + "data/AutoCorrection.xml", "stock");
  WriteFile(common + "data/nested/skip.txt", "sub");
  WriteFile(common + "templates/Tag Editor/default.xml", "stock template");
  WriteFile(common + "templates/MiB Skins/Default/page.xsl", "xsl");

  const QString user = TStore::GetUserAppDataFolder(false);
  // With no user folder there are no templates yet, which is the state in which the stock
  // templates are copied. The one file written next must survive the copy.
  QDir(user).removeRecursively();
  WriteFile(user + "Data/AutoCorrection.xml", "mine");
  TStore::CopyFirstRunData(common);
  EXPECT_EQ(ReadFile(user + "Data/systemdb2007.dat"), "system");
  EXPECT_EQ(ReadFile(user + "Data/AutoCorrection.xml"), "mine");
  // From data only the files at the top are taken, while templates are copied with their
  // subfolders, as the next two checks show.
  EXPECT_FALSE(QFileInfo::exists(user + "Data/nested"));
  EXPECT_EQ(ReadFile(user + "Templates/MiB Skins/Default/page.xsl"), "xsl");
  EXPECT_EQ(ReadFile(user + "Templates/Tag Editor/default.xml"), "stock template");
  // The installed folders are in lower case and the user's are capitalised; a copy that kept the
  // source names would leave a second pair on a case-sensitive file system.
  EXPECT_FALSE(QFileInfo::exists(user + "data") || QFileInfo::exists(user + "templates"));

  // Once the user has templates, later starts bring only new data files.
  WriteFile(user + "Templates/Tag Editor/default.xml", "edited");
  // One new file on each side shows the difference: the template is held back because the user's
  // Templates folder exists, the data file is still brought over.
  WriteFile(common + "templates/Reports/new.xml", "new template");
  WriteFile(common + "data/new.dat", "new data");
  TStore::CopyFirstRunData(common);
  EXPECT_EQ(ReadFile(user + "Templates/Tag Editor/default.xml"), "edited");
  EXPECT_FALSE(QFileInfo::exists(user + "Templates/Reports/new.xml"));
  EXPECT_EQ(ReadFile(user + "Data/new.dat"), "new data");

  EXPECT_EQ(TStore::GetUserDataFolder(), user + "Data/");
  EXPECT_TRUE(TStore::GetUserAppDataFolder(true).endsWith("/Tessolvane Design/"));
  EXPECT_EQ(TStore::EnsureTrailingBackslash("/a"), "/a/");
  EXPECT_EQ(TStore::EnsureTrailingBackslash("/a/"), "/a/");
}

TEST(RegLumoraSpecial, TemplateFilesComeFromTheBuiltInOnlyWhenMissing)
{
  TStore store;
  const QString templates = store.GetUserTemplatesFolder();
  // Without the folder the getter has to create both the path and the file from the built-in text.
  QDir(templates).removeRecursively();
  const QString dte = store.GetDynamicLastTemplate();
  EXPECT_EQ(dte, templates + "Tag Editor/default.xml");
  const QByteArray written = ReadFile(dte);
  EXPECT_TRUE(written.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<DTETemplate"))
      << written.left(80).constData();
  EXPECT_TRUE(written.contains("id=\"#l2dtetemplate\""));
  // Every line must end in CR LF: once those pairs are removed, a line feed that is left would
  // have stood alone. The replacement works on a copy, as it changes its array in place.
  EXPECT_FALSE(QByteArray(written).replace("\r\n", "").contains('\n'));
  // The getter also writes the path it settled on back into the setting; "x" would show that there
  // was none.
  EXPECT_EQ(store.ReadStringSetting(REG_ROOT + "Wizards\\Dynamic", "Last Template", "x"), dte);

  // The setting names a file that is gone: the default comes back, and the user's own default
  // file is not replaced.
  WriteFile(dte, "my layout");
  // Two things are told apart here: the setting falls back to the default path, but the file at
  // that path exists, so the built-in text is not written over it.
  store.SetDynamicLastTemplate(templates + "Tag Editor/deleted.xml");
  EXPECT_EQ(store.GetDynamicLastTemplate(), dte);
  EXPECT_EQ(ReadFile(dte), "my layout");

  // Pointers to member functions let one loop run all getters. The id tells the built-in templates
  // apart, so a getter that wrote another's text into its file is noticed.
  struct Case
  {
    QString (TStore::*Getter)();
    const char *File;
    const char *Id;
  } cases[] = {
      {&TStore::GetColumnFile, "Columns/MusicLibrary.xml", "#l2_columns_dbe"},
      {&TStore::GetActiveCustomCDTemplate, "Audio CD/default.xml", "#lumora_audio_cd_items"},
      {&TStore::GetActiveCustomTemplate, "Custom Items Wizard/default.xml", "#lumora_audio_cd_items"},
      {&TStore::GetActiveCustomFileTemplate, "Tracks Editor/default.xml", "#lumora_tesm"},
      {&TStore::GetActiveSubtrackTemplate, "Subtracks/default.xml", "#lumora_subtracks"},
      {&TStore::GetActiveCDRipTemplate, "CDRipper/default.xml", "#lumora_tesm"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.File);
    EXPECT_EQ((store.*c.Getter)(), templates + c.File);
    EXPECT_TRUE(ReadFile(templates + c.File).contains(QByteArray("id=\"") + c.Id + '"'));
  }
  EXPECT_EQ(store.GetMusicLibraryColumnsFile(), templates + "Columns/MusicLibrary.xml");
  // This folder went with the rest at the start of the test, so one of the calls since then has
  // made it again.
  EXPECT_TRUE(QFileInfo(templates + "MiB Skins").isDir());
}

TEST(RegLumoraSpecial, TemplateFileThatCannotBeWrittenRaises)
{
  TStore store;
  const QString folder = store.GetTemplatesFolder() + "Audio CD";
  QDir(folder).removeRecursively();
  // A plain file of that name blocks the folder even for root, whom missing write permission would
  // not stop.
  WriteFile(folder, "a file where the folder should be");
  EXPECT_THROW(store.GetActiveCustomCDTemplate(), std::runtime_error);
  // Later tests need to create a folder here, so the blocking file must go.
  QFile::remove(folder);
}

TEST(RegLumoraSpecial, PasswordsWithoutKeyringAreScrambled)
{
  TStore store;
  // The letter outside ASCII makes sure that the round trip keeps more than plain Latin letters.
  const QString secret = QString::fromUtf8("s3cr3t-p\u00e4ssw0rd");
  store.SetDatabasePassword(secret);
  EXPECT_EQ(store.GetDatabasePassword(), secret);
  EXPECT_EQ(storedValue(kPreferences, "DatabasePassword").Type, quint32(REG_BINARY));
  const QByteArray hive = allHiveBytes();
  EXPECT_FALSE(hive.contains(secret.toUtf8()));
  // Looks for the UTF-16 form too, two bytes for each of the 15 characters, since a search for
  // UTF-8 alone would miss a string kept that way.
  EXPECT_FALSE(hive.contains(QByteArray(reinterpret_cast<const char *>(secret.utf16()), secret.size() * 2)));
  EXPECT_EQ(store.GetLastFMPassword(), "");
  // Reading a password that was never set gives an empty string and must not create a value;
  // setting an empty one below does store it.
  EXPECT_FALSE(storedValue(kPreferences, "LastFMPassword").Type != REG_NONE);
  store.SetLastFMPassword("");
  EXPECT_EQ(storedValue(kPreferences, "LastFMPassword").Type, quint32(REG_BINARY));
  EXPECT_EQ(store.GetLastFMPassword(), "");
  // A long password must come back whole, so neither scrambling nor storing may cut it at a fixed
  // length under 300.
  const QString longer(300, QChar('x'));
  store.SetProxyPassword(longer);
  EXPECT_EQ(store.GetProxyPassword(), longer);
}

TEST(RegLumoraSpecial, LegacyPasswordsMigrateOnFirstRead)
{
  TStore store;
  // Two older forms: readable text for the proxy and Base64 text for party mode, both as strings.
  // The type is what tells them from a scrambled value, which is binary.
  storeValue(kPreferences, "Proxy PWD", TRegValue::String("plainproxy"));
  storeValue(kPreferences, "pmp", TRegValue::String(QString::fromLatin1(QByteArray("party").toBase64())));
  EXPECT_EQ(store.GetProxyPassword(), "plainproxy");
  EXPECT_TRUE(store.VerifyPartyModePassword("party"));
  const TRegValue proxy = storedValue(kPreferences, "Proxy PWD");
  EXPECT_EQ(proxy.Type, quint32(REG_BINARY));
  EXPECT_FALSE(proxy.Bytes.contains("plainproxy"));
  // The second read takes the other way, through the scrambled bytes the first one left.
  EXPECT_EQ(store.GetProxyPassword(), "plainproxy");
}

// The party-mode password is only compared: "pmp" holds its salted hash, and a value an older
// version kept (Base64 text or scrambled bytes) is accepted once and replaced by its hash.
TEST(RegLumoraSpecial, ThePartyModePasswordIsKeptAsAHash)
{
  // Each case brings "pmp" into a different starting form; from then on all must behave alike.
  struct TCase
  {
    const char *Name;
    std::function<void(TStore &)> Store;
  };
  const std::vector<TCase> cases = {
      {"set", [](TStore &Store) { Store.SetPartyModePassword("Secret"); }},
      {"Base64",
       [](TStore &) {
         storeValue(kPreferences, "pmp", TRegValue::String(QString::fromLatin1(QByteArray("Secret").toBase64())));
       }},
      {"scrambled",
       [](TStore &Store) {
         storeValue(kPreferences, "pmp",
                    TRegValue::Binary(TVXAClassHelper::ScramblePassword("Secret", Store.GetPasswordKey())));
       }},
  };
  for (const TCase &c : cases) {
    TStore store;
    c.Store(store);
    // The wrong password is tried first, and the checks after it already expect the hash: an older
    // value is converted at the first comparison, whether or not that succeeds. The lower-case s
    // also shows that case counts.
    EXPECT_FALSE(store.VerifyPartyModePassword("secret")) << c.Name;
    const TRegValue stored = storedValue(kPreferences, "pmp");
    EXPECT_EQ(stored.Type, quint32(REG_SZ)) << c.Name;
    EXPECT_TRUE(stored.Text.startsWith("$argon2id$")) << c.Name;
    EXPECT_FALSE(stored.Text.contains("Secret")) << c.Name;
    EXPECT_TRUE(store.VerifyPartyModePassword("Secret")) << c.Name;
    EXPECT_FALSE(store.VerifyPartyModePassword("")) << c.Name;
    // The hash is read as it is, not hashed again.
    EXPECT_EQ(storedValue(kPreferences, "pmp").Text, stored.Text) << c.Name;
    // An empty password clears the setting instead of storing a hash of nothing, so afterwards the
    // empty password is the one that matches.
    store.SetPartyModePassword("");
    EXPECT_TRUE(store.GetPartyModePassword().isEmpty()) << c.Name;
    EXPECT_TRUE(store.VerifyPartyModePassword("")) << c.Name;
  }
}

TEST(RegLumoraSpecial, PasswordsGoToTheKeyringWhenOneAnswers)
{
  TStore store;
  // Set before the vault is installed, so the value lands scrambled in the settings and the getter
  // below has something to move.
  store.SetLastFMPassword("scrambled-before");
  auto vault = std::make_shared<TMemoryVault>();
  const VaultGuard guard(vault);
  // The scrambled value moves into the keyring and leaves the settings.
  EXPECT_EQ(store.GetLastFMPassword(), "scrambled-before");
  EXPECT_EQ(vault->Entries.value("LastFMPassword"), "scrambled-before");
  // A number in place of the bytes is the mark that the keyring holds the password; the type alone
  // tells a getter where to look.
  EXPECT_EQ(storedValue(kPreferences, "LastFMPassword").Type, quint32(REG_DWORD));
  EXPECT_FALSE(allHiveBytes().contains("scrambled-before"));

  store.SetDatabasePassword("in-keyring");
  EXPECT_EQ(vault->Entries.value("DatabasePassword"), "in-keyring");
  EXPECT_EQ(storedValue(kPreferences, "DatabasePassword").Type, quint32(REG_DWORD));
  EXPECT_EQ(store.GetDatabasePassword(), "in-keyring");
  EXPECT_FALSE(allHiveBytes().contains("in-keyring"));

  // A keyring that stops answering: the settings take over, scrambled.
  vault->Answer = TPasswordVault::TResult::Unavailable;
  store.SetProxyPassword("fallback");
  // With the write refused, the setter falls back to scrambled bytes, and the getter must follow
  // the stored type instead of asking the keyring.
  EXPECT_EQ(storedValue(kPreferences, "Proxy PWD").Type, quint32(REG_BINARY));
  EXPECT_EQ(store.GetProxyPassword(), "fallback");
}

// A keyring without a collection asks the user to make one when it is first given a secret: it
// is given one only to keep, and asked only where it may hold one (after it was given one, or
// where an older version may have left one: no value in the settings at all).
TEST(RegLumoraSpecial, TheKeyringIsTouchedOnlyForASecret)
{
  // Counts a call before passing it on, so failed ones count too. Writes are counted a second time
  // on their own, because it is a write that could make the desktop ask the user something.
  struct TCountingVault : TMemoryVault
  {
    int Calls = 0;
    int Writes = 0;
    TResult Read(const QString &Name, QString &Password) override
    {
      return ++Calls, TMemoryVault::Read(Name, Password);
    }
    TResult Write(const QString &Name, const QString &Password) override
    {
      return ++Calls, ++Writes, TMemoryVault::Write(Name, Password);
    }
    TResult Remove(const QString &Name) override { return ++Calls, TMemoryVault::Remove(Name); }
  };
  TStore store;
  {
    // Earlier tests may have left these values, and the steps below depend on there being none.
    // The inner scope closes the key before the store is used.
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(kPreferences, true));
    for (const char *name : {"LastFMPassword", "Proxy PWD", "SHOUTcast Password", "DatabasePassword", "pmp"})
      registry.DeleteValue(QLatin1String(name));
  }
  auto vault = std::make_shared<TCountingVault>();
  const VaultGuard guard(vault);
  // Returns the calls made during Step alone, so what happens between two checks does not disturb
  // the counts.
  const auto calls = [&](const std::function<void()> &Step) {
    const int before = vault->Calls;
    Step();
    return vault->Calls - before;
  };
  // Nothing entered: the options' OK and every later read leave the keyring alone.
  EXPECT_EQ(calls([&] {
              store.SetLastFMPassword("");
              store.SetProxyPassword("");
            }),
            0);
  EXPECT_EQ(calls([&] {
              EXPECT_EQ(store.GetLastFMPassword(), "");
              EXPECT_EQ(store.GetProxyPassword(), "");
            }),
            0);
  // An empty value an older version kept scrambled is no secret either.
  storeValue(kPreferences, "SHOUTcast Password",
             TRegValue::Binary(TVXAClassHelper::ScramblePassword("", store.GetPasswordKey())));
  EXPECT_EQ(calls([&] { EXPECT_EQ(store.GetSHOUTcastPassword(), ""); }), 0);
  // No value at all is no secret, whatever the keyring may hold under that name: asking would
  // start the desktop's keyring daemon at every start.
  vault->Entries.insert("DatabasePassword", "in-the-keyring");
  vault->Entries.insert("pmp", "party");
  EXPECT_EQ(calls([&] { EXPECT_EQ(store.GetDatabasePassword(), ""); }), 0);
  EXPECT_EQ(calls([&] { EXPECT_TRUE(store.VerifyPartyModePassword("")); }), 0);
  // The settings' mark that the keyring holds it: read there; nothing is written.
  storeValue(kPreferences, "DatabasePassword", TRegValue::Dword(1));
  // Exactly one call: the getter reads the secret and neither probes first nor writes it back.
  EXPECT_EQ(calls([&] { EXPECT_EQ(store.GetDatabasePassword(), "in-the-keyring"); }), 1);
  // A party-mode password an older version kept there becomes a hash and leaves the keyring.
  storeValue(kPreferences, "pmp", TRegValue::Dword(1));
  // The comparison reads the secret, stores its hash in the settings and removes the entry, all
  // without a write to the keyring.
  EXPECT_TRUE(store.VerifyPartyModePassword("party"));
  EXPECT_FALSE(vault->Entries.contains("pmp"));
  EXPECT_EQ(vault->Writes, 0);
  // A secret: kept, read and taken away there.
  EXPECT_EQ(calls([&] { store.SetLastFMPassword("s3cret"); }), 1);
  EXPECT_EQ(calls([&] { EXPECT_EQ(store.GetLastFMPassword(), "s3cret"); }), 1);
  // The one call is the removal. The mark in the settings goes with it, which is why the read
  // after that makes no call.
  EXPECT_EQ(calls([&] { store.SetLastFMPassword(""); }), 1);
  EXPECT_FALSE(vault->Entries.contains("LastFMPassword"));
  EXPECT_EQ(calls([&] { EXPECT_EQ(store.GetLastFMPassword(), ""); }), 0);
  // A scrambled secret moves into the keyring once.
  vault->Answer = TPasswordVault::TResult::Unavailable;
  // With the keyring unavailable the password is scrambled into the settings, ready to be moved
  // once it answers again.
  store.SetProxyPassword("pr0xy");
  vault->Answer = TPasswordVault::TResult::Ok;
  // The single call is the write; the password itself comes from the settings, so the keyring is
  // not read.
  EXPECT_EQ(calls([&] { EXPECT_EQ(store.GetProxyPassword(), "pr0xy"); }), 1);
  EXPECT_EQ(vault->Entries.value("Proxy PWD"), "pr0xy");
}

TEST(RegLumoraSpecial, ComputedDefaults)
{
  // The two rectangles differ in width on purpose, so that the results show which one a default is
  // computed from.
  InstallDesktopGeometryProvider([] { return TDesktopGeometry{QRect(0, 0, 3840, 1080), QRect(0, 0, 1920, 1080)}; });
  TStore store;
  EXPECT_EQ(store.GetWindowOptions(), "2|0|0|3840|1080");
  // Centres the default width of 656 in the second rectangle: (1920 - 656) / 2 = 632. The first
  // one would give 1592.
  EXPECT_EQ(store.GetDynamicLeft(), 632);
  EXPECT_EQ(store.ReadIntegerSetting(REG_ROOT + "Wizards\\Dynamic", "Left", 0), 632);
  EXPECT_EQ(store.GetDynamicTop(), (1080 - 584) / 2);
  // The provider is global, so it is taken out again before anything else asks for the geometry.
  InstallDesktopGeometryProvider({});

  const double before = DateTimeToDayNumber(QDateTime::currentDateTime());
  const double next = store.GetNextUpdateCheck();
  // Day numbers count in days, so the tolerance of 0.01 allows about 14 minutes between the two
  // clock readings.
  EXPECT_NEAR(next, before + 7, 0.01);
  // Exact equality is right here: the double is stored by its bytes, and the value returned must
  // be the one that was saved.
  EXPECT_EQ(store.ReadFloatSetting(kPreferences, "NextUpdateCheck", 0), next);
  EXPECT_NEAR(store.GetLastBackup(), before, 0.01);

  const QString temp = store.GetTemporaryPath();
  EXPECT_EQ(temp, LumoraPaths::PrivateTempFolder());
  // Ripped tracks and copies are never put below the runtime folder, which ends with the session;
  // a temporary folder of the user's own choice is where they start.
  EXPECT_EQ(store.GetCDRipOutputFolder(), QDir::homePath() + '/');
  EXPECT_EQ(store.GetUserFolder(), QDir::homePath() + '/');
  // The shared temporary folder is not accepted as the user's choice, so the private one is still
  // returned.
  store.WriteStringSetting(REG_ROOT + "Preferences\\Paths", "Temporary", QDir::tempPath());
  EXPECT_EQ(store.GetTemporaryPath(), temp);
  const QString own = lumora::test::TestRoot() + "/own-temp";
  store.WriteStringSetting(REG_ROOT + "Preferences\\Paths", "Temporary", own);
  // The folder did not exist: the getter creates it and adds the slash. Backup and picture paths
  // then start there, where the private folder would have been turned down.
  EXPECT_EQ(store.GetTemporaryPath(), own + '/');
  EXPECT_TRUE(QFileInfo(own).isDir());
  EXPECT_EQ(store.GetRecentBackupPath(), own + '/');
  EXPECT_EQ(store.GetLastAddPicPath(), own + '/');
  EXPECT_TRUE(store.GetActiveLanguageFile().endsWith("/languages/native.xml"));
  EXPECT_TRUE(store.GetDownloadedPicturesPaths().endsWith("/Lumora Music Manager/Album Pictures/"));
  EXPECT_TRUE(QFileInfo(store.GetArtistBrowserPicPath()).isDir());
  EXPECT_EQ(store.GetMSSQLBackupPath(), "");
}

TEST(RegLumoraSpecial, BuildTypeLevelsAndSectionStates)
{
  TStore store;
  EXPECT_EQ(TStore::ReadBuildType(), 0);
  EXPECT_EQ(store.GetCDRipLastFormat(), 3);
  {
    // The build type is read from the machine's branch, not the user's. It changes from 0 to 3
    // within one run, so the first answer must not be remembered.
    TRegistry machine;
    machine.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(machine.OpenKey("\\SOFTWARE\\Tessolvane Design\\Lumora 2007\\Preferences", true));
    machine.WriteInteger("BuildType", 3);
  }
  EXPECT_EQ(TStore::ReadBuildType(), 3);
  // Only the lowest byte counts: 0x102 gives 2, as 257 gives 1 for the collapsed state further
  // down.
  store.WriteIntegerSetting(kPreferences, "CDRip_LastFormat", 0x102);
  EXPECT_EQ(store.GetCDRipLastFormat(), 2);

  TIntegerList levels;
  // A leftover entry, to show that the getter empties the list before filling it.
  levels.Add(99);
  store.GetMusicLibraryRootLevels(70, levels);
  EXPECT_EQ(levels.GetCommaText(), "59,4,7");
  // Stored with semicolons, while GetCommaText joins the same levels with commas.
  EXPECT_EQ(store.ReadStringSetting(REG_ROOT + "MusicLibrary", "mlroot_70", "x"), "59;4;7");
  store.GetMusicLibraryRootLevels(80, levels);
  EXPECT_EQ(levels.GetCount(), 0);
  // A root without default levels still gets a value, an empty string, so its type is REG_SZ and
  // not REG_NONE.
  EXPECT_EQ(storedValue(REG_ROOT + "MusicLibrary", "mlroot_80").Type, quint32(REG_SZ));
  // Parts that are no number and negative ones are dropped, and the rest keep their order: 4 and 7
  // remain.
  store.WriteStringSetting(REG_ROOT + "MusicLibrary", "mlroot_71", "4;x;-1;7");
  store.GetMusicLibraryRootLevels(71, levels);
  EXPECT_EQ(levels.GetCommaText(), "4,7");
  levels.Clear();
  levels.Add(30);
  levels.Add(4);
  store.SetMusicLibraryRootLevels(91, levels);
  EXPECT_EQ(store.ReadStringSetting(REG_ROOT + "MusicLibrary", "mlroot_91", "x"), "30;4");
  levels.Clear();
  store.SetMusicLibraryRootLevels(91, levels);
  // The fallback "x" tells a stored empty string from a missing value, so an empty list really has
  // been saved.
  EXPECT_EQ(store.ReadStringSetting(REG_ROOT + "MusicLibrary", "mlroot_91", "x"), "");

  // The setter adds the "state_" prefix itself, but the getter expects the full name.
  store.SetCollapsedState("albkey", 1);
  EXPECT_EQ(store.GetCollapsedState("state_albkey"), 1);
  store.WriteIntegerSetting(kPreferences, "state_big", 257);
  EXPECT_EQ(store.GetCollapsedState("state_big"), 1);
  EXPECT_EQ(store.GetCollapsedState("state_missing"), 0);
  // Unlike most getters here, this one must not write its default: asking for an unknown section
  // leaves no value behind.
  EXPECT_EQ(storedValue(kPreferences, "state_missing").Type, quint32(REG_NONE));

  EXPECT_FALSE(store.GetToolbarButtonVisible("btnPlay"));
  store.SetToolbarButtonVisible("btnPlay", true);
  EXPECT_TRUE(store.GetToolbarButtonVisible("btnPlay"));

  store.InitUserPaths();
  EXPECT_EQ(store.ReadStringSetting(REG_ROOT + "Preferences\\Paths", "Template Root", ""),
            store.GetUserTemplatesFolder());
  EXPECT_EQ(store.ReadStringSetting(REG_ROOT + "Wizards\\Dynamic", "Last Template", ""),
            store.GetUserTemplatesFolder() + "Tag Editor/default.xml");
}
