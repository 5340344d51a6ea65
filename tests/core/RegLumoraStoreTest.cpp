/*
 * Checks how the settings store maps strings, integers, booleans, floats and bytes to registry
 * values, and what it answers when a value is missing or has another type. The fixture gives each
 * test its own configuration folder, so values left by one test don't reach the next. Its two
 * helpers go around the store through TRegistry: one plants a value before the store reads it, the
 * other fetches the raw type and data afterwards. A form that is written and read back equally
 * wrong would pass if the store were used for both.
 */
#include "core/settings/RegLumoraUnit.h"
#include "platform/MessageBoxService.h"
#include "TestEnvironment.h"

#include <QFile>
#include <QtEndian>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace RegLumoraStoreTest_cpp {

namespace {

const QString kPrefs = REG_ROOT + "Preferences";

class RegLumoraStoreTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Connections from the test before are closed ahead of the folder change, or this thread could
    // go on working with the old registry.
    LumoraRegistry::CloseThreadConnections();
    ::setenv("XDG_CONFIG_HOME", QFile::encodeName(lumora::test::MakeTempDir("hkcu")).constData(), 1);
  }

  // What is stored, read past the store.
  static bool Stored(const QString &Key, const QString &Name, TRegValue &Value)
  {
    // False covers both a key that does not exist and a value that does not. The key is opened
    // without creating it, so a look leaves nothing behind that a later check could take for the
    // store's work.
    TRegistry reg(KEY_READ);
    return reg.OpenKey(Key, false) && reg.ReadValue(Name, Value);
  }
  static void Store(const QString &Key, const QString &Name, const TRegValue &Value)
  {
    TRegistry reg;
    // A failed assertion leaves just this helper; the test that called it runs on.
    ASSERT_TRUE(reg.OpenKey(Key, true));
    reg.WriteValue(Name, Value);
  }
};

// Gives the eight bytes expected for a stored float, little-endian on any host: -0.5 becomes 00 00
// 00 00 00 00 E0 BF.
QByteArray doubleBytes(double d)
{
  QByteArray b(8, '\0');
  qToLittleEndian<double>(d, b.data());
  return b;
}

} // namespace

TEST_F(RegLumoraStoreTest, ConstructionCreatesThePluginsKeyAndListColours)
{
  // Planted before the store is constructed, because construction is the step that fills in
  // colours and has to pass over this one.
  Store(REG_ROOT + "Preferences\\Colors", "cTagsMP3", TRegValue::Dword(255));
  TScriptedMessageBoxService boxes;
  TRegLumora store;
  EXPECT_TRUE(boxes.Asked().isEmpty());
  TRegistry reg;
  EXPECT_TRUE(reg.KeyExists(REG_ROOT + "Preferences\\Plugins"));
  TRegValue value;
  ASSERT_TRUE(Stored(REG_ROOT + "Preferences\\Colors", "cTagsMP3", value));
  EXPECT_EQ(value.Number, 255u); // an existing colour stays
  ASSERT_TRUE(Stored(REG_ROOT + "Preferences\\Colors", "cNoTagsMP3", value));
  EXPECT_EQ(value.Type, quint32(REG_DWORD));
  EXPECT_EQ(value.Number, 13408767u); // light red, the one default of this colour
}

TEST_F(RegLumoraStoreTest, MissingValuesAreWrittenWithTheirDefaultAndType)
{
  TRegLumora store;
  EXPECT_EQ(store.ReadStringSetting(kPrefs, "S", "text"), "text");
  EXPECT_EQ(store.ReadIntegerSetting(kPrefs, "I", -7), -7);
  EXPECT_TRUE(store.ReadBoolSetting(kPrefs, "B", true));
  EXPECT_DOUBLE_EQ(store.ReadFloatSetting(kPrefs, "F", 39000.25), 39000.25);
  EXPECT_EQ(store.ReadIntegerSetting(REG_ROOT + "Wizards\\New\\Deep", "I", 3), 3);

  // The raw forms behind the answers above: -7 is kept as the unsigned number 4294967289, true as
  // 1 and the float as eight bytes.
  const struct
  {
    QString Name;
    TRegValue Expected;
  } stored[] = {
      {"S", TRegValue::String("text")},
      {"I", TRegValue::Dword(quint32(-7))},
      {"B", TRegValue::Dword(1)},
      {"F", TRegValue::Binary(doubleBytes(39000.25))},
  };
  for (const auto &row : stored) {
    TRegValue value;
    ASSERT_TRUE(Stored(kPrefs, row.Name, value)) << row.Name.toStdString();
    EXPECT_TRUE(value == row.Expected) << row.Name.toStdString();
  }
  // The second call reads what the first one wrote.
  EXPECT_EQ(store.ReadStringSetting(kPrefs, "S", "other"), "text");
  // The defaults now differ from the stored values, so an answer taken from a default would show.
  EXPECT_EQ(store.ReadIntegerSetting(kPrefs, "I", 0), -7);
  EXPECT_TRUE(store.ReadBoolSetting(kPrefs, "B", false));
  EXPECT_DOUBLE_EQ(store.ReadFloatSetting(kPrefs, "F", 0), 39000.25);
}

TEST_F(RegLumoraStoreTest, StoredTypesReadAsTheStoreRelies)
{
  using TRead = std::function<QVariant(TRegLumora &, const QString &)>;
  const TRead readInt = [](TRegLumora &s, const QString &n) { return QVariant(s.ReadIntegerSetting(kPrefs, n, 42)); };
  // Booleans need two readers: where a stored value converts, the case uses the default opposite
  // to the expected result, so the default cannot pass for a conversion.
  const TRead readBoolTrue = [](TRegLumora &s, const QString &n) {
    return QVariant(s.ReadBoolSetting(kPrefs, n, true));
  };
  const TRead readBoolFalse = [](TRegLumora &s, const QString &n) {
    return QVariant(s.ReadBoolSetting(kPrefs, n, false));
  };
  const TRead readFloat = [](TRegLumora &s, const QString &n) { return QVariant(s.ReadFloatSetting(kPrefs, n, 1.5)); };
  const TRead readString = [](TRegLumora &s, const QString &n) {
    return QVariant(s.ReadStringSetting(kPrefs, n, "def"));
  };

  // For a boolean, nonzero is not the rule: 5 reads as true, but 0xFFFFFFFF, which is -1 as a
  // signed number, reads as false.
  const struct
  {
    const char *Case;
    TRegValue Stored;
    TRead Read;
    QVariant Expected;
  } cases[] = {
      {"REG_SZ under an integer name gives the default", TRegValue::String("12"), readInt, 42},
      {"REG_BINARY under an integer name gives the default", TRegValue::Binary("abcd"), readInt, 42},
      {"boolean from REG_SZ 1", TRegValue::String("1"), readBoolFalse, true},
      {"boolean from REG_SZ 0", TRegValue::String("0"), readBoolTrue, false},
      {"boolean from REG_DWORD 5", TRegValue::Dword(5), readBoolFalse, true},
      {"boolean from REG_DWORD 0xFFFFFFFF", TRegValue::Dword(0xFFFFFFFFu), readBoolTrue, false},
      {"boolean from REG_BINARY", TRegValue::Binary(QByteArray(4, '\1')), readBoolTrue, false},
      {"boolean from a REG_SZ that is no number keeps the default", TRegValue::String("yes"), readBoolTrue, true},
      {"float of 4 bytes gives the default", TRegValue::Binary(QByteArray(4, '\0')), readFloat, 1.5},
      {"float from REG_DWORD gives the default", TRegValue::Dword(2), readFloat, 1.5},
      {"string from REG_EXPAND_SZ, unexpanded", TRegValue::String("%HOME%", REG_EXPAND_SZ), readString, "%HOME%"},
      {"string from REG_DWORD gives the default", TRegValue::Dword(2), readString, "def"},
  };
  TRegLumora store;
  int n = 0;
  for (const auto &c : cases) {
    // Counting starts at 1, so "Value 1" holds the REG_SZ "12" of the first case; the checks after
    // the loop rely on that.
    const QString name = QStringLiteral("Value %1").arg(++n);
    Store(kPrefs, name, c.Stored);
    // Names are found in any letter case.
    EXPECT_EQ(c.Read(store, name.toUpper()), c.Expected) << c.Case;
    TRegValue after;
    ASSERT_TRUE(Stored(kPrefs, name, after));
    // Unlike a missing value, one of the wrong type is not overwritten with the default, which
    // goes to the caller alone.
    EXPECT_TRUE(after == c.Stored) << c.Case << ": the stored value must stay";
  }

  // The next setter call replaces a value of the wrong type.
  store.WriteIntegerSetting(kPrefs, "value 1", 8);
  EXPECT_EQ(store.ReadIntegerSetting(kPrefs, "Value 1", 0), 8);
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(kPrefs, false));
  // This lookup is case-sensitive: the value keeps its first spelling although the write named it
  // "value 1".
  EXPECT_TRUE(reg.GetValueNames().contains("Value 1"));
}

TEST_F(RegLumoraStoreTest, BinaryValuesAreNeverCreatedByReading)
{
  TRegLumora store;
  // The default is not handed back either: a missing binary value reads as empty, whatever the
  // caller passes.
  EXPECT_EQ(store.ReadBinarySetting(kPrefs, "Proxy PWD", "ignored"), QByteArray());
  TRegValue value;
  EXPECT_FALSE(Stored(kPrefs, "Proxy PWD", value));

  store.WriteBinarySetting(kPrefs, "Proxy PWD", QByteArray());
  ASSERT_TRUE(Stored(kPrefs, "Proxy PWD", value));
  // A missing value also reads as empty, so this direct look is what proves that writing an empty
  // array creates the value.
  EXPECT_EQ(value.Type, quint32(REG_BINARY));
  EXPECT_EQ(store.ReadBinarySetting(kPrefs, "Proxy PWD", "x"), QByteArray());

  store.WriteBinarySetting(kPrefs, "Proxy PWD", QByteArray("\x01\xfe", 2));
  EXPECT_EQ(store.ReadBinarySetting(kPrefs, "proxy pwd", QByteArray()), QByteArray("\x01\xfe", 2));
  // The binary read has no handler of its own: a text under its name reaches the caller.
  Store(kPrefs, "Old PWD", TRegValue::String("plain"));
  EXPECT_THROW(store.ReadBinarySetting(kPrefs, "Old PWD", QByteArray()), ERegistryException);
}

TEST_F(RegLumoraStoreTest, WritesStoreEachType)
{
  TRegLumora store;
  store.WriteStringSetting(REG_ENCODERS, "Encoder_LamePath", "/usr/bin/lame");
  store.WriteIntegerSetting(kPrefs, "I", -2);
  store.WriteBoolSetting(kPrefs, "B", true);
  store.WriteFloatSetting(kPrefs, "F", -0.5);
  TRegValue value;
  // The key is spelled out instead of using REG_ENCODERS, so a change of that constant fails here.
  ASSERT_TRUE(Stored("\\Software\\Tessolvane Design\\Encoders", "Encoder_LamePath", value));
  EXPECT_TRUE(value == TRegValue::String("/usr/bin/lame"));
  ASSERT_TRUE(Stored(kPrefs, "I", value));
  // -2 wraps to 4294967294 in the unsigned DWORD.
  EXPECT_TRUE(value == TRegValue::Dword(0xFFFFFFFEu));
  ASSERT_TRUE(Stored(kPrefs, "B", value));
  EXPECT_TRUE(value == TRegValue::Dword(1));
  ASSERT_TRUE(Stored(kPrefs, "F", value));
  EXPECT_TRUE(value == TRegValue::Binary(doubleBytes(-0.5)));
}

} // namespace RegLumoraStoreTest_cpp
