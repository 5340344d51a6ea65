/*
 * Checks the two ways settings reach a user's part of the registry: copied from the machine's part
 * when an account is validated, and converted from an exported .reg file. The copy tests plant
 * values under HKEY_LOCAL_MACHINE, run the validation and look under HKEY_CURRENT_USER. The
 * conversion tests write an export into a temporary folder, let the manager turn it into a second
 * file there and compare the text of that file. Both roots are cleared before each test, since the
 * registry outlives a single test.
 */
#include "core/settings/RegLumoraUnit.h"
#include "core/settings/RegistryAccountManagerUnit.h"
#include "platform/MessageBoxService.h"
#include "platform/Registry.h"
#include "TestEnvironment.h"

#include <QFile>
#include <QStringDecoder>
#include <gtest/gtest.h>

namespace {

void writeMachine(const QString &Key, const QString &Name, const TRegValue &Value)
{
  TRegistry registry;
  registry.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(registry.OpenKey(Key, true));
  registry.WriteValue(Name, Value);
}

// Answers false for a missing key as well as a missing value, without creating the key.
bool readUser(const QString &Key, const QString &Name, TRegValue &Value)
{
  TRegistry registry(KEY_READ);
  registry.SetRootKey(HKEY_CURRENT_USER);
  return registry.OpenKeyReadOnly(Key) && registry.ReadValue(Name, Value);
}

// Converts the export bytes as the restore does; answers the text of "usrimp.reg".
QString convertExport(const QString &Name, const QByteArray &Bytes, bool *Unicode = nullptr)
{
  const QString folder = lumora::test::MakeTempDir(Name);
  QFile file(folder + "/backup.reg");
  if (!file.open(QIODevice::WriteOnly))
    return QString();
  file.write(Bytes);
  // Closed before the manager is created, so that the whole export is on disk when the conversion
  // reads it.
  file.close();
  // Constructing the manager is all the conversion needs; the result is read with no further call.
  TRegistryAccountManager manager(folder + "/backup.reg", folder);
  if (Unicode)
    *Unicode = manager.UnicodeExport();
  QFile converted(folder + "/usrimp.reg");
  if (!converted.open(QIODevice::ReadOnly))
    return QString();
  const QByteArray bytes = converted.readAll();
  // The result must be UTF-16LE with its byte order mark, even for a single-byte export. An empty
  // answer therefore also means a wrong encoding, and callers have to rule it out before they
  // check that some text is absent.
  if (!bytes.startsWith("\xFF\xFE"))
    return QString();
  QStringDecoder decode(QStringDecoder::Utf16LE);
  return decode(bytes.mid(2));
}

// Each test starts without the product's settings, whatever the tests before it in the same process wrote.
class RegistryAccountManagerTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // A leftover machine key would make MasterKeyExists answer true at the start, and a leftover
    // user key could make a new account look like an existing one.
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
      TRegistry registry;
      registry.SetRootKey(root);
      registry.DeleteKey(QStringLiteral("\\Software\\Tessolvane Design"));
    }
  }
};

} // namespace

TEST_F(RegistryAccountManagerTest, CopiesOnlyTheMissingPlainValues)
{
  EXPECT_FALSE(TRegistryAccountManager::MasterKeyExists());
  const QString prefs = REG_ROOT + "Preferences";
  writeMachine(prefs, "Name", TRegValue::String("machine"));
  writeMachine(prefs, "Path", TRegValue::String("%HOME%/x", REG_EXPAND_SZ));
  writeMachine(prefs, "Count", TRegValue::Dword(7));
  writeMachine(prefs, "Blob", TRegValue::Binary("\x01\x02"));
  writeMachine(prefs, "Kept", TRegValue::String("machine"));
  writeMachine(REG_ROOT + "Preferences\\Colors\\Deep", "Level", TRegValue::Dword(3));
  ASSERT_TRUE(TRegistryAccountManager::MasterKeyExists());
  {
    // The user already has the Preferences key here, yet the validation below still reports a new
    // account, so that key alone does not make an account exist.
    TRegistry user;
    user.SetRootKey(HKEY_CURRENT_USER);
    ASSERT_TRUE(user.OpenKey(prefs, true));
    user.WriteString("Kept", "mine");
  }

  EXPECT_TRUE(TRegistryAccountManager::ValidateAccount()); // a new account
  TRegValue value;
  ASSERT_TRUE(readUser(prefs, "Name", value));
  EXPECT_EQ(value.Text, "machine");
  ASSERT_TRUE(readUser(prefs, "Path", value));
  // The type is copied along with the text; %HOME% must stay expandable and not become a plain
  // string.
  EXPECT_EQ(value.Type, quint32(REG_EXPAND_SZ));
  ASSERT_TRUE(readUser(prefs, "Count", value));
  EXPECT_EQ(value.Number, 7u);
  // Binary values are not carried over, although the key around them is.
  EXPECT_FALSE(readUser(prefs, "Blob", value));
  ASSERT_TRUE(readUser(prefs, "Kept", value));
  EXPECT_EQ(value.Text, "mine");
  EXPECT_TRUE(readUser(REG_ROOT + "Preferences\\Colors\\Deep", "Level", value));
  // The test never writes InstallDir, so the validation must have put it there.
  EXPECT_TRUE(readUser("\\Software\\Tessolvane Design", "InstallDir", value));

  // The next start: the account exists, and a value the user changed stays.
  {
    TRegistry user;
    user.SetRootKey(HKEY_CURRENT_USER);
    ASSERT_TRUE(user.OpenKey(prefs, true));
    user.WriteString("Name", "changed");
  }
  // The machine still holds "machine" under this name; a second copy would bring it back.
  EXPECT_FALSE(TRegistryAccountManager::ValidateAccount());
  ASSERT_TRUE(readUser(prefs, "Name", value));
  EXPECT_EQ(value.Text, "changed");
}

TEST_F(RegistryAccountManagerTest, AnExportIsConvertedForTheUsersProductKeyOnly)
{
  // Three sections: one below the product's key, one foreign, and one whose key is the product's
  // name plus an X. The last would slip through a plain prefix comparison.
  const QString text = QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n"
                                      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tessolvane Design\\Lumora 2007\\Preferences]\r\n"
                                      "\"Currency\"=\"\u20AC and \u00FC\"\r\n\r\n"
                                      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run]\r\n"
                                      "\"evil\"=\"/tmp/x\"\r\n\r\n"
                                      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tessolvane Design\\Lumora 2007X]\r\n"
                                      "\"near\"=\"miss\"\r\n");
  QStringEncoder utf16(QStringEncoder::Utf16LE);
  bool unicode = false;
  // The encoder writes no byte order mark by default, so it is put in front by hand; it marks the
  // export as Unicode.
  const QString result = convertExport("export", "\xFF\xFE" + QByteArray(utf16(text)), &unicode);
  EXPECT_TRUE(unicode);
  ASSERT_FALSE(result.isEmpty());
  EXPECT_TRUE(result.contains("[HKEY_CURRENT_USER\\SOFTWARE\\Tessolvane Design\\Lumora 2007\\Preferences]"));
  EXPECT_TRUE(result.contains(QStringLiteral("\"Currency\"=\"\u20AC and \u00FC\"")));
  EXPECT_FALSE(result.contains("evil"));
  EXPECT_FALSE(result.contains("near"));
  // Holds only if the dropped sections lose their header lines too, not just their values.
  EXPECT_FALSE(result.contains("HKEY_LOCAL_MACHINE"));
}

TEST_F(RegistryAccountManagerTest, ImportedValuesOfTheWrongTypeAreLeftOut)
{
  // What is allowed depends on the value's name: hex(2) passes for "ALW Last Path" but not for
  // "Force Sync". A deletion ("=-") has no type to be wrong, and a name outside the catalogue
  // passes with any type used here. Two of the dropped values continue on a second line, which has
  // to go with the first.
  const QString text = QStringLiteral("REGEDIT4\r\n\r\n"
                                      "[HKEY_CURRENT_USER\\Software\\Tessolvane Design\\Lumora 2007\\DBE]\r\n"
                                      "\"AutoSync Interval\"=\"rm -rf\"\r\n"
                                      "\"compress database\"=hex:01,02,\\\r\n"
                                      "  03,04\r\n"
                                      "\"Use AutoSync\"=dword:00000001\r\n"
                                      "\"Thumbnail Quality\"=-\r\n"
                                      "\"Not In The Catalogue\"=hex(7):41,00,00,00\r\n"
                                      "\"ADBW Last Library\"=\"Rock\"\r\n"
                                      "\"ALW Last Path\"=hex(2):2f,00,00,00\r\n"
                                      "\"Force Sync\"=hex(2):2f,00,\\\r\n"
                                      "  00,00\r\n");
  const QStringList lines = convertExport("typed-export", text.toUtf8()).split("\r\n");
  // An empty result splits into one empty entry, so this stops the test before the absence checks
  // below could pass on nothing.
  ASSERT_GT(lines.size(), 2);
  const QStringList kept = {"\"Use AutoSync\"=dword:00000001", "\"Thumbnail Quality\"=-",
                            "\"Not In The Catalogue\"=hex(7):41,00,00,00", "\"ADBW Last Library\"=\"Rock\"",
                            "\"ALW Last Path\"=hex(2):2f,00,00,00"};
  for (const QString &line : kept)
    EXPECT_TRUE(lines.contains(line)) << line.toStdString();
  // The two leading spaces in "  00,00" matter: kept lines contain 00,00 as well, but only the
  // continuation line starts it after spaces.
  for (const char *gone : {"AutoSync Interval", "compress database", "03,04", "Force Sync", "  00,00"})
    EXPECT_FALSE(lines.join('\n').contains(QLatin1String(gone))) << gone;
}
