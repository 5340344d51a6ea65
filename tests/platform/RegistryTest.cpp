/*
 * Tests TRegistry and the export and import of registry text against hives in temporary folders.
 * The fixture redirects the two XDG configuration variables, one for the user's hive and one for
 * the machine's, so a test starts with empty hives. Most checks write through one TRegistry and
 * read through another object, another thread or the exported text, which shows that the values
 * reached the shared hive and not just the object that wrote them.
 */
#include "platform/Registry.h"
#include "platform/RegistryFile.h"
#include "EnvironmentOverride.h"
#include "TestEnvironment.h"

#include <QFile>
#include <QThread>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace RegistryTest_cpp {

namespace {

// Every test gets hives of its own.
class RegistryTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Connections of this thread are closed before the variables change, here and in TearDown, so
    // that no test goes on using the hive of the one before.
    LumoraRegistry::CloseThreadConnections();
    FHives.Set("XDG_CONFIG_HOME", lumora::test::MakeTempDir("hkcu"));
    FHives.Set("XDG_CONFIG_DIRS", lumora::test::MakeTempDir("hklm"));
  }
  void TearDown() override
  {
    LumoraRegistry::CloseThreadConnections();
    FHives.Restore();
  }

private:
  lumora::test::TEnvironmentOverride FHives;
};

const QString kKey = QStringLiteral("\\Software\\Tessolvane Design\\Test");

} // namespace

TEST_F(RegistryTest, ValuesKeepTheirTypeAndNamesIgnoreCase)
{
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(kKey, true));
  reg.WriteString("Text", "a\\b \"q\"");
  reg.WriteExpandString("Expand", "%HOME%/x");
  reg.WriteInteger("Number", -1);
  // The length is given because the bytes begin with a zero, at which a plain C string would end.
  reg.WriteBinaryData("Bytes", QByteArray("\x00\x01\xff", 3));
  reg.WriteMultiString("List", {"one", "two"});
  reg.WriteFloat("Float", 2.5);

  TRegistry other;
  ASSERT_TRUE(other.OpenKey("\\SOFTWARE\\tessolvane design\\TEST", false));
  // The path is the one passed to OpenKey, in that spelling, without its leading backslash.
  EXPECT_EQ(other.CurrentPath(), "SOFTWARE\\tessolvane design\\TEST");
  EXPECT_EQ(other.ReadString("text"), "a\\b \"q\"");
  EXPECT_EQ(other.ReadString("EXPAND"), "%HOME%/x"); // not expanded
  EXPECT_EQ(other.ReadInteger("number"), -1);
  EXPECT_EQ(other.ReadBinaryData("bytes"), QByteArray("\x00\x01\xff", 3));
  EXPECT_EQ(other.ReadMultiString("list"), QStringList({"one", "two"}));
  EXPECT_DOUBLE_EQ(other.ReadFloat("float"), 2.5);

  EXPECT_EQ(other.GetDataType("Text"), rdString);
  EXPECT_EQ(other.GetDataType("Expand"), rdExpandString);
  EXPECT_EQ(other.GetDataType("Number"), rdInteger);
  EXPECT_EQ(other.GetDataType("Bytes"), rdBinary);
  // A multi-string has no data type of its own here and is reported as unknown, though
  // ReadMultiString reads it.
  EXPECT_EQ(other.GetDataType("List"), rdUnknown);
  // Sizes are in bytes of UTF-16 with the closing zero: the text has 7 characters, so (7 + 1) * 2
  // = 16.
  EXPECT_EQ(other.GetDataSize("Text"), 2 * 8);
  EXPECT_EQ(other.GetDataSize("Number"), 4);
  // Each entry has 3 characters and a zero, and one more zero ends the list: 2 * (4 + 4) + 2 = 18
  // bytes.
  EXPECT_EQ(other.GetDataSize("List"), 2 * (4 + 4) + 2);
  // A missing value gives -1, which keeps it apart from an empty one.
  EXPECT_EQ(other.GetDataSize("Missing"), -1);

  // A write under another spelling replaces the value and keeps the first spelling.
  other.WriteInteger("NUMBER", 7);
  EXPECT_EQ(reg.ReadInteger("Number"), 7);
  EXPECT_TRUE(reg.GetValueNames().contains("Number"));
  EXPECT_FALSE(reg.GetValueNames().contains("NUMBER"));
}

TEST_F(RegistryTest, ReadsOfTheWrongTypeOrSizeRaise)
{
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(kKey, true));
  reg.WriteString("Text", "5");
  reg.WriteInteger("Number", 5);
  // Four bytes are too few for the 8 of a double, so ReadFloat has to check the size as well as
  // the type.
  reg.WriteBinaryData("Four", QByteArray(4, '\0'));

  EXPECT_THROW(reg.ReadInteger("Text"), ERegistryException);
  EXPECT_THROW(reg.ReadInteger("Missing"), ERegistryException);
  EXPECT_THROW(reg.ReadString("Number"), ERegistryException);
  EXPECT_THROW(reg.ReadFloat("Four"), ERegistryException);
  EXPECT_THROW(reg.ReadFloat("Number"), ERegistryException);
  EXPECT_THROW(reg.ReadBinaryData("Text"), ERegistryException);
  EXPECT_THROW(reg.ReadMultiString("Text"), ERegistryException);
  // Missing values differ by type: strings and binary data come back empty, while ReadInteger
  // above raises.
  EXPECT_EQ(reg.ReadString("Missing"), QString());
  EXPECT_EQ(reg.ReadBinaryData("Missing"), QByteArray());
}

TEST_F(RegistryTest, KeysEnumerateSortedAndDeleteAsATree)
{
  TRegistry reg;
  // The names are chosen around the path separator: in character order '2' comes before the
  // backslash and ']' directly after it. A delete that took too wide a range of paths would catch
  // Alpha2 or Alpha]. CreateKey also makes the missing parents, as Root\Alpha\Deep shows.
  for (const char *k : {"Root\\beta", "Root\\Alpha\\Deep\\Deeper", "Root\\gamma", "Root\\Alpha2", "Root\\Alpha]"})
    ASSERT_TRUE(reg.CreateKey(QStringLiteral("\\") + k));
  ASSERT_TRUE(reg.OpenKey("\\Root\\Alpha\\Deep", false));
  reg.WriteString("v", "x");
  ASSERT_TRUE(reg.OpenKey("Deeper", false)); // relative to the current key
  EXPECT_EQ(reg.CurrentPath(), "Root\\Alpha\\Deep\\Deeper");

  ASSERT_TRUE(reg.OpenKey("\\root", false));
  // Only direct children are listed, in their stored spelling, so Deep and Deeper do not appear.
  EXPECT_EQ(reg.GetKeyNames(), QStringList({"Alpha", "Alpha2", "Alpha]", "beta", "gamma"}));
  EXPECT_TRUE(reg.HasSubKeys());

  EXPECT_TRUE(reg.DeleteKey("\\ROOT\\alpha"));
  EXPECT_FALSE(reg.KeyExists("\\Root\\Alpha\\Deep"));
  // The key is already gone, and deleting a missing key returns false without raising.
  EXPECT_FALSE(reg.DeleteKey("\\Root\\Alpha"));
  // Keys whose names merely begin like the deleted one stay.
  EXPECT_TRUE(reg.KeyExists("\\Root\\Alpha2"));
  EXPECT_TRUE(reg.KeyExists("\\Root\\Alpha]"));
  // Creating the key again must not bring back anything of the old tree.
  ASSERT_TRUE(reg.OpenKey("\\Root\\Alpha", true));
  EXPECT_TRUE(reg.GetValueNames().isEmpty()); // the old values went with the key

  // A value cannot be written into a key that was deleted while it was open.
  TRegistry other;
  // reg still has this key open while other deletes it.
  ASSERT_TRUE(other.DeleteKey("\\Root\\Alpha"));
  EXPECT_THROW(reg.WriteString("v", "x"), ERegistryException);
  // The failed write leaves reg usable: it can open another key and go on.
  EXPECT_TRUE(reg.OpenKey("\\Root\\beta", false));
  EXPECT_TRUE(reg.DeleteValue("nothing") == false);
}

TEST_F(RegistryTest, ClassesRootIsAbsentAndReadOnlyAccessDoesNotWrite)
{
  TRegistry classes;
  classes.SetRootKey(HKEY_CLASSES_ROOT);
  EXPECT_FALSE(classes.KeyExists("\\CLSID"));
  // Even with the create flag set no key is opened, so the write below has nowhere to go and
  // raises.
  EXPECT_FALSE(classes.OpenKey("\\CLSID", true));
  EXPECT_THROW(classes.WriteString("x", "y"), ERegistryException);

  TRegistry machine;
  machine.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(machine.OpenKey(kKey, true));
  machine.WriteInteger("BuildType", 3);
  TRegistry user;
  // user never calls SetRootKey, so it looks in the current user's hive, where the machine's key
  // must not show.
  EXPECT_FALSE(user.KeyExists(kKey)); // the hives are apart

  TRegistry reader(KEY_READ);
  reader.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(reader.OpenKey(kKey, false));
  EXPECT_EQ(reader.ReadInteger("BuildType"), 3);
  EXPECT_THROW(reader.WriteInteger("BuildType", 4), ERegistryException);
  // Opening read-only also binds an object that has just written to this very key.
  ASSERT_TRUE(machine.OpenKeyReadOnly(kKey));
  EXPECT_THROW(machine.WriteInteger("BuildType", 4), ERegistryException);
}

TEST_F(RegistryTest, ExportWritesTheRegistryEditorForm)
{
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("\\Software\\Maker\\Product", true));
  // The empty name is the key's default value, exported as "@" and ahead of the named ones. The
  // values are written out of order here to show that the export sorts them.
  reg.WriteString("", "default");
  reg.WriteString("Path", "C:\\x \"y\"");
  // A line break cannot stand inside a quoted string, so this text is exported as hex(1), its
  // UTF-16 bytes with the closing zero.
  reg.WriteString("Lines", "0\r\n1");
  reg.WriteInteger("Count", 10);
  reg.WriteBinaryData("Blob", QByteArray::fromHex("00ff10"));
  reg.WriteBinaryData("Empty", QByteArray());
  reg.WriteExpandString("Exp", "%A%");
  reg.WriteMultiString("Multi", {"a", "b"});
  ASSERT_TRUE(reg.OpenKey("Sub", true));
  // Long enough to wrap: 22 bytes stay on the first line, which ends in a comma and a backslash,
  // and the other 18 follow on an indented line.
  reg.WriteBinaryData("Long", QByteArray(40, '\x11'));

  const QString expected =
      QStringLiteral("Windows Registry Editor Version 5.00\r\n"
                     "\r\n"
                     "[HKEY_CURRENT_USER\\Software\\Maker\\Product]\r\n"
                     "@=\"default\"\r\n"
                     "\"Blob\"=hex:00,ff,10\r\n"
                     "\"Count\"=dword:0000000a\r\n"
                     "\"Empty\"=hex:\r\n"
                     "\"Exp\"=hex(2):25,00,41,00,25,00,00,00\r\n"
                     "\"Lines\"=hex(1):30,00,0d,00,0a,00,31,00,00,00\r\n"
                     "\"Multi\"=hex(7):61,00,00,00,62,00,00,00,00,00\r\n"
                     "\"Path\"=\"C:\\\\x \\\"y\\\"\"\r\n"
                     "\r\n"
                     "[HKEY_CURRENT_USER\\Software\\Maker\\Product\\Sub]\r\n"
                     "\"Long\"=hex:11,11,11,11,11,11,11,11,11,11,11,11,11,11,11,11,11,11,11,11,11,11,\\\r\n"
                     "  11,11,11,11,11,11,11,11,11,11,11,11,11,11,11,11,11,11\r\n"
                     "\r\n");
  // Asked for in lower case and with a trailing backslash, the branch still comes out with the
  // spelling stored in the hive.
  EXPECT_EQ(LumoraRegistry::ExportRegistryBranch(HKEY_CURRENT_USER, "\\software\\maker\\product\\"), expected);
  EXPECT_EQ(LumoraRegistry::ExportRegistryBranch(HKEY_CURRENT_USER, "\\Software\\Nothing"), QString());

  // What is exported reads back the same, here into the other hive.
  const QString file = lumora::test::MakeTempDir("export") + "/product.reg";
  ASSERT_TRUE(LumoraRegistry::ExportRegistryBranchToFile(HKEY_CURRENT_USER, "\\Software\\Maker\\Product", file));
  QFile raw(file);
  ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
  // The file is UTF-16, low byte first: the byte order mark FF FE, then "W" as 57 00.
  EXPECT_TRUE(raw.read(4) == QByteArray("\xff\xfeW\0", 4));
  raw.close();
  QString text = expected;
  // Only the root name in the key lines changes, so the import fills the machine's hive and leaves
  // the source alone. The reverse replacement below makes the two exports comparable.
  text.replace("HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE");
  QString error;
  ASSERT_TRUE(LumoraRegistry::ImportRegistryText(text, &error)) << error.toStdString();
  QString back = LumoraRegistry::ExportRegistryBranch(HKEY_LOCAL_MACHINE, "\\Software\\Maker\\Product");
  back.replace("HKEY_LOCAL_MACHINE", "HKEY_CURRENT_USER");
  EXPECT_EQ(back, expected);
  // Without this delete the last comparison would pass on the values still in the hive, even if
  // the import did nothing.
  ASSERT_TRUE(reg.DeleteKey("\\Software\\Maker"));
  ASSERT_TRUE(LumoraRegistry::ImportRegistryFile(file, &error)) << error.toStdString();
  EXPECT_EQ(LumoraRegistry::ExportRegistryBranch(HKEY_CURRENT_USER, "\\Software\\Maker\\Product"), expected);
}

TEST_F(RegistryTest, ImportDeletesAndReportsWhatItCannotUse)
{
  const QString text = QStringLiteral("Windows Registry Editor Version 5.00\n"
                                      "; a comment\n"
                                      "[HKEY_CURRENT_USER\\A\\Keep]\n"
                                      "\"Gone\"=\"x\"\n"
                                      "\"Stay\"=dword:00000001\n"
                                      "[HKEY_CURRENT_USER\\A\\Old\\Deep]\n"
                                      "\"v\"=\"x\"\n"
                                      "[-HKEY_CURRENT_USER\\A\\Old]\n"
                                      "[HKEY_CURRENT_USER\\A\\Keep]\n"
                                      "\"Gone\"=-\n"
                                      "\"Bad\"=word:1\n"
                                      "[HKEY_CLASSES_ROOT\\CLSID]\n"
                                      "\"Lost\"=\"x\"\n");
  // The text adds a value and a key and then removes both, so the result depends on the lines
  // being applied in order.
  QString error;
  EXPECT_FALSE(LumoraRegistry::ImportRegistryText(text, &error));
  EXPECT_EQ(error, "Line 11: value data not understood");
  TRegistry reg;
  EXPECT_FALSE(reg.KeyExists("\\A\\Old"));
  ASSERT_TRUE(reg.OpenKey("\\A\\Keep", false));
  // A false result does not mean that nothing happened: Stay, written before the bad line,
  // remains, and so does the removal of Gone.
  EXPECT_EQ(reg.GetValueNames(), QStringList({"Stay"}));

  // Without a header line the text is refused as a whole, and the key is not created.
  EXPECT_FALSE(LumoraRegistry::ImportRegistryText("[HKEY_CURRENT_USER\\X]\n", &error));
  EXPECT_FALSE(reg.KeyExists("\\X"));

  // The older header: texts inside hex lists are 8-bit.
  ASSERT_TRUE(LumoraRegistry::ImportRegistryText("REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\B]\r\n"
                                                 "\"E\"=hex(2):25,41,e9,25,00\r\n",
                                                 &error));
  ASSERT_TRUE(reg.OpenKey("\\B", false));
  // The bytes 25 41 e9 25 become four characters, one for each byte, and the closing zero is
  // dropped.
  EXPECT_EQ(reg.ReadString("E"), QString::fromUtf8("%A\u00e9%"));
}

TEST_F(RegistryTest, ThreadsWritingAtOnceLoseNothing)
{
  constexpr int kThreads = 4;
  constexpr int kValues = 250;
  std::vector<std::unique_ptr<QThread>> threads;
  for (int t = 0; t < kThreads; ++t) {
    // Each thread has its own TRegistry and its own value names, t0_0 to t3_249, so the threads
    // share the hive and the key but overwrite nothing. A thread that cannot open the key just
    // ends, and the count at the end shows it.
    threads.emplace_back(QThread::create([t] {
      TRegistry reg;
      if (!reg.OpenKey(kKey, true))
        return;
      for (int i = 0; i < kValues; ++i)
        reg.WriteInteger(QStringLiteral("t%1_%2").arg(t).arg(i), i);
      // Connections belong to a thread, so each one has to close its own before it ends.
      LumoraRegistry::CloseThreadConnections();
    }));
    threads.back()->start();
  }
  for (auto &thread : threads)
    thread->wait();
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(kKey, false));
  // 4 * 250 = 1000 names.
  EXPECT_EQ(reg.GetValueNames().size(), kThreads * kValues);
}

TEST_F(RegistryTest, ReadsSeeWhatAnotherThreadWroteSinceTheLastRead)
{
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(kKey, true));
  reg.WriteInteger("n", 1);
  // These reads come first on purpose: reg has now seen 1 for "n" and nothing for "later", so
  // answers remembered from here would fail after the writer has run.
  EXPECT_EQ(reg.ReadInteger("n"), 1);
  EXPECT_FALSE(reg.ValueExists("later"));
  std::unique_ptr<QThread> writer(QThread::create([] {
    TRegistry other;
    other.OpenKey(kKey, false);
    other.WriteInteger("n", 2);
    other.WriteInteger("later", 3);
    other.DeleteKey("\\Software\\Tessolvane Design\\Test\\Sub");
    LumoraRegistry::CloseThreadConnections();
  }));
  // Sub must exist before the writer starts, since the writer is to delete it. QThread::create
  // above has only prepared the thread.
  ASSERT_TRUE(reg.CreateKey("\\Software\\Tessolvane Design\\Test\\Sub"));
  writer->start();
  writer->wait();
  EXPECT_EQ(reg.ReadInteger("n"), 2);
  EXPECT_EQ(reg.ReadInteger("later"), 3);
  EXPECT_FALSE(reg.KeyExists("\\Software\\Tessolvane Design\\Test\\Sub"));
}

} // namespace RegistryTest_cpp
