#include "core/RegLumoraUnit.h"
#include "core/RegistryAccountManagerUnit.h"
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

bool readUser(const QString &Key, const QString &Name, TRegValue &Value)
{
  TRegistry registry(KEY_READ);
  registry.SetRootKey(HKEY_CURRENT_USER);
  return registry.OpenKeyReadOnly(Key) && registry.ReadValue(Name, Value);
}

} // namespace

TEST(RegistryAccountManagerTest, CopiesOnlyTheMissingPlainValues)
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
  EXPECT_EQ(value.Type, quint32(REG_EXPAND_SZ));
  ASSERT_TRUE(readUser(prefs, "Count", value));
  EXPECT_EQ(value.Number, 7u);
  EXPECT_FALSE(readUser(prefs, "Blob", value));
  ASSERT_TRUE(readUser(prefs, "Kept", value));
  EXPECT_EQ(value.Text, "mine");
  EXPECT_TRUE(readUser(REG_ROOT + "Preferences\\Colors\\Deep", "Level", value));
  EXPECT_TRUE(readUser("\\Software\\Tessolvane Design", "InstallDir", value));

  // The next start: the account exists, and a value the user changed stays.
  {
    TRegistry user;
    user.SetRootKey(HKEY_CURRENT_USER);
    ASSERT_TRUE(user.OpenKey(prefs, true));
    user.WriteString("Name", "changed");
  }
  EXPECT_FALSE(TRegistryAccountManager::ValidateAccount());
  ASSERT_TRUE(readUser(prefs, "Name", value));
  EXPECT_EQ(value.Text, "changed");
}

TEST(RegistryAccountManagerTest, AnExportIsConvertedForTheUsersProductKeyOnly)
{
  const QString folder = lumora::test::MakeTempDir("export");
  const QString text = QStringLiteral(
    "Windows Registry Editor Version 5.00\r\n\r\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tessolvane Design\\Lumora 2007\\Preferences]\r\n"
    "\"Currency\"=\"\u20AC and \u00FC\"\r\n\r\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run]\r\n"
    "\"evil\"=\"/tmp/x\"\r\n\r\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tessolvane Design\\Lumora 2007X]\r\n"
    "\"near\"=\"miss\"\r\n");
  QFile file(folder + "/backup.reg");
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  QStringEncoder utf16(QStringEncoder::Utf16LE);
  file.write("\xFF\xFE" + QByteArray(utf16(text)));
  file.close();

  TRegistryAccountManager manager(folder + "/backup.reg", folder);
  EXPECT_TRUE(manager.UnicodeExport());
  QFile converted(folder + "/usrimp.reg");
  ASSERT_TRUE(converted.open(QIODevice::ReadOnly));
  const QByteArray bytes = converted.readAll();
  ASSERT_TRUE(bytes.startsWith("\xFF\xFE"));
  QStringDecoder decode(QStringDecoder::Utf16LE);
  const QString result = decode(bytes.mid(2));
  EXPECT_TRUE(result.contains("[HKEY_CURRENT_USER\\SOFTWARE\\Tessolvane Design\\Lumora 2007\\Preferences]"));
  EXPECT_TRUE(result.contains(QStringLiteral("\"Currency\"=\"\u20AC and \u00FC\"")));
  EXPECT_FALSE(result.contains("evil"));
  EXPECT_FALSE(result.contains("near"));
  EXPECT_FALSE(result.contains("HKEY_LOCAL_MACHINE"));
}
