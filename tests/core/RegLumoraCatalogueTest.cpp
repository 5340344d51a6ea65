// The settings catalogue against a real hive: every getter on an empty hive writes its default
// with its type, the product's keys then export exactly as the catalogue table says, a second pass
// changes nothing, and every setter writes what its getter reads.

#include "core/settings/RegLumoraUnit.h"
#include "platform/Registry.h"
#include "platform/RegistryFile.h"

#include <QMap>
#include <QSet>

#include <cstring>
#include <gtest/gtest.h>

namespace {

// The double conversions below copy memory byte for byte, so the stored bytes match only on a
// little-endian host; any other host stops at compile time instead of failing row by row.
static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "floats are stored as little-endian doubles");

// The C++ type a getter returns picks the overload and so the registry type. Pass a QString, never
// a bare literal: a char pointer converts to bool before it converts to QString, and the result
// would be a Dword of 1.
TRegValue ToReg(const QString &Value) { return TRegValue::String(Value); }
// The cast keeps all 32 bits: -1 becomes 0xFFFFFFFF, and FromReg<qint32> turns that back into -1.
TRegValue ToReg(qint32 Value) { return TRegValue::Dword(quint32(Value)); }
TRegValue ToReg(bool Value) { return TRegValue::Dword(Value ? 1 : 0); }
TRegValue ToReg(double Value)
{
  QByteArray bytes(sizeof Value, '\0');
  std::memcpy(bytes.data(), &Value, sizeof Value);
  return TRegValue::Binary(bytes);
}

// The general template is declared but has no body, so a setting type without a specialisation
// below does not build.
template <typename T> T FromReg(const TRegValue &Value);
template <> QString FromReg<QString>(const TRegValue &Value) { return Value.Text; }
template <> qint32 FromReg<qint32>(const TRegValue &Value) { return qint32(Value.Number); }
template <> bool FromReg<bool>(const TRegValue &Value) { return Value.Number != 0; }
template <> double FromReg<double>(const TRegValue &Value)
{
  // Reads eight bytes without looking at the length, so Value must come from ToReg(double) or have
  // the same form.
  double d = 0;
  std::memcpy(&d, Value.Bytes.constData(), sizeof d);
  return d;
}

enum class TValueKind { String, Integer, Bool, Float, Binary };

// One row of the catalogue as plain constants, so that the table is built at compile time.
struct TCatalogueRow
{
  // The kind decides what the first pass expects. Plain, GetOnly and Created values must end up as
  // the table's default, Special ones only need the right type, and SetOnly and Password ones must
  // not exist. Created rows have neither getter nor setter.
  enum TRowKind { Plain, GetOnly, SetOnly, Special, Password, Created };
  // Only the member that belongs to the row's ValueKind counts, and Integer and Bool share Number.
  // The 64-bit Number takes both -1 and 0xFFFFFFFF in a braced initialiser without a narrowing
  // error.
  struct TDefault
  {
    const char *Text;
    qint64 Number;
    double Float;
  };
  TRowKind Kind;
  TValueKind ValueKind;
  // A function instead of a string: its address is a constant, while the QString behind it is
  // built at run time on the first call.
  const QString &(*KeyOf)();
  const char *NameText;
  TDefault Value; // the placeholder for special rows; unused for written-only rows and passwords
  // Null for SetOnly and Created rows, as Set is null for every row without a generated setter, so
  // a caller tests the pointer first.
  TRegValue (*Get)(TRegLumora &);
  void (*Set)(TRegLumora &, const TRegValue &);

  QString Key() const { return KeyOf(); }
  QString Name() const { return QString::fromLatin1(NameText); }
  QString Where() const { return Key() + " \"" + Name() + "\""; }
  // Builds the value as the hive should hold it: Integer -1 becomes Dword 0xFFFFFFFF, a Bool
  // becomes 0 or 1, a Float its eight bytes. A SetOnly row has an all-zero TDefault, so for its
  // number this gives 0, which the setter test counts on.
  TRegValue Default() const
  {
    switch (ValueKind) {
    case TValueKind::String: return TRegValue::String(QString::fromLatin1(Value.Text));
    case TValueKind::Integer:
    case TValueKind::Bool: return TRegValue::Dword(quint32(Value.Number));
    case TValueKind::Float: return ToReg(Value.Float);
    case TValueKind::Binary: break;
    }
    return {};
  }
};

#define LUMORA_SETTINGS_KEY(Id, Base, Subkey)                                                                          \
  const QString &SettingsKey##Id()                                                                                     \
  {                                                                                                                    \
    static const QString Key = Base + QStringLiteral(Subkey);                                                          \
    return Key;                                                                                                        \
  }
// The setting macros expand to nothing in this pass, because a row can only be written once the
// key functions exist.
#define LUMORA_SETTING(Type, Key, Name, Default, Getter, Setter)
#define LUMORA_SETTING_GET(Type, Key, Name, Default, Getter)
#define LUMORA_SETTING_SET(Type, Key, Name, Setter)
#define LUMORA_SETTING_SPECIAL(Type, Key, Name, Placeholder, Getter, Setter)
#define LUMORA_SETTING_SPECIAL_GET(Type, Key, Name, Placeholder, Getter)
#define LUMORA_SETTING_PASSWORD(Key, Name, Getter, Setter)
#include "core/settings/RegLumoraCatalogue.def"

// One macro for each value kind, chosen by pasting the row's Type onto the name. Each puts the
// default into its own member of TDefault and zeros into the others, so a new kind needs a macro
// here, a case in Default() and one in StoredType().
#define CATALOGUE_DEFAULT_String(D)                                                                                    \
  {                                                                                                                    \
    D, 0, 0.0                                                                                                          \
  }
#define CATALOGUE_DEFAULT_Integer(D)                                                                                   \
  {                                                                                                                    \
    nullptr, D, 0.0                                                                                                    \
  }
#define CATALOGUE_DEFAULT_Bool(D)                                                                                      \
  {                                                                                                                    \
    nullptr, (D) ? 1 : 0, 0.0                                                                                          \
  }
#define CATALOGUE_DEFAULT_Float(D)                                                                                     \
  {                                                                                                                    \
    nullptr, 0, D                                                                                                      \
  }
// The unary plus turns the lambda, which captures nothing, into a plain function pointer. ToReg is
// picked by what the getter really returns, not by the Type written in the row, so a mismatch
// between the two can show up in the comparison with the default.
#define CATALOGUE_GET(Getter) +[](TRegLumora &S) { return ToReg(S.Getter()); }
// Pasting Integer gives TRegLumora::TSettingInteger, which must be one of the four types FromReg
// is specialised for.
#define CATALOGUE_SET(Type, Setter)                                                                                    \
  +[](TRegLumora &S, const TRegValue &V) { S.Setter(FromReg<TRegLumora::TSetting##Type>(V)); }
#define CATALOGUE_ROW(Kind, Type, Key, Name, Default, Get, Set)                                                        \
  {TCatalogueRow::Kind, TValueKind::Type, &SettingsKey##Key, Name, Default, Get, Set},

// A Password row gets a getter but no setter: the setter test compares the stored value with the
// probe itself, and a password is not stored as it was given.
const TCatalogueRow CatalogueRows[] = {
#define LUMORA_CREATED_VALUE(Type, Key, Name, Default)                                                                 \
  CATALOGUE_ROW(Created, Type, Key, Name, CATALOGUE_DEFAULT_##Type(Default), nullptr, nullptr)
#define LUMORA_SETTING(Type, Key, Name, Default, Getter, Setter)                                                       \
  CATALOGUE_ROW(Plain, Type, Key, Name, CATALOGUE_DEFAULT_##Type(Default), CATALOGUE_GET(Getter),                      \
                CATALOGUE_SET(Type, Setter))
#define LUMORA_SETTING_GET(Type, Key, Name, Default, Getter)                                                           \
  CATALOGUE_ROW(GetOnly, Type, Key, Name, CATALOGUE_DEFAULT_##Type(Default), CATALOGUE_GET(Getter), nullptr)
#define LUMORA_SETTING_SET(Type, Key, Name, Setter)                                                                    \
  CATALOGUE_ROW(SetOnly, Type, Key, Name, {}, nullptr, CATALOGUE_SET(Type, Setter))
#define LUMORA_SETTING_SPECIAL(Type, Key, Name, Placeholder, Getter, Setter)                                           \
  CATALOGUE_ROW(Special, Type, Key, Name, CATALOGUE_DEFAULT_##Type(Placeholder), CATALOGUE_GET(Getter),                \
                CATALOGUE_SET(Type, Setter))
#define LUMORA_SETTING_SPECIAL_GET(Type, Key, Name, Placeholder, Getter)                                               \
  CATALOGUE_ROW(Special, Type, Key, Name, CATALOGUE_DEFAULT_##Type(Placeholder), CATALOGUE_GET(Getter), nullptr)
#define LUMORA_SETTING_PASSWORD(Key, Name, Getter, Setter)                                                             \
  CATALOGUE_ROW(                                                                                                       \
      Password, Binary, Key, Name, {}, +[](TRegLumora &S) { return TRegValue::String(S.Getter()); }, nullptr)
#include "core/settings/RegLumoraCatalogue.def"
};

// The third pass keeps only the key lines marked as created. Such a key may hold no value, yet the
// export still shows its header, so the golden tree needs it too.
#define LUMORA_CREATED_KEY(Key) &SettingsKey##Key,
#define LUMORA_SETTING(Type, Key, Name, Default, Getter, Setter)
#define LUMORA_SETTING_GET(Type, Key, Name, Default, Getter)
#define LUMORA_SETTING_SET(Type, Key, Name, Setter)
#define LUMORA_SETTING_SPECIAL(Type, Key, Name, Placeholder, Getter, Setter)
#define LUMORA_SETTING_SPECIAL_GET(Type, Key, Name, Placeholder, Getter)
#define LUMORA_SETTING_PASSWORD(Key, Name, Getter, Setter)
const QString &(*const CreatedKeys[])() = {
#include "core/settings/RegLumoraCatalogue.def"
};

// The type a Special row must be stored with, since its value cannot be compared with a constant.
// A Bool has no type of its own and counts as REG_DWORD, a Float as REG_BINARY.
quint32 StoredType(TValueKind Kind)
{
  switch (Kind) {
  case TValueKind::String: return REG_SZ;
  case TValueKind::Integer:
  case TValueKind::Bool: return REG_DWORD;
  case TValueKind::Float:
  case TValueKind::Binary: return REG_BINARY;
  }
  return REG_NONE;
}

// False both when the key cannot be opened and when it has no such value. The value is read past
// the store, so a getter's own fallback to its default cannot hide that nothing was written.
bool ReadStored(const QString &Key, const QString &Name, TRegValue &Value)
{
  TRegistry reg;
  return reg.OpenKeyReadOnly(Key) && reg.ReadValue(Name, Value);
}

// The results of the deletions are not looked at, because before a test either key may well be
// absent.
void ClearProductKeys()
{
  TRegistry reg;
  reg.DeleteKey(REG_ROOT);
  reg.DeleteKey(REG_ENCODERS);
}

// The results are dropped on purpose: what counts is that a getter writes its default where the
// value is missing. SetOnly and Created rows are passed over.
void CallEveryGetter(TRegLumora &Store)
{
  for (const TCatalogueRow &row : CatalogueRows)
    if (row.Get)
      row.Get(Store);
}

// The ".reg" text the registry editor would show for the given values: keys depth first with
// their subkeys and values in the order of their upper-cased names.
struct TGoldenKey
{
  // The spelling as written, which the export shows; the upper-cased form serves only for lookup
  // and order.
  QString Name;
  QMap<QString, TGoldenKey> SubKeys;                   // by upper-cased name
  QMap<QString, std::pair<QString, TRegValue>> Values; // by upper-cased name
};

// Walks down Path and adds each level that is missing. Empty parts are skipped, so a leading or
// trailing backslash makes no difference. When two paths spell a key in different case they share
// one node, and the later spelling is the one exported.
TGoldenKey &GoldenKey(TGoldenKey &Root, const QString &Path)
{
  TGoldenKey *key = &Root;
  for (const QString &part : Path.split('\\', Qt::SkipEmptyParts)) {
    TGoldenKey &sub = key->SubKeys[part.toUpper()];
    sub.Name = part;
    key = &sub;
  }
  return *key;
}

void WriteGolden(const TGoldenKey &Key, const QString &Path, QString &Out)
{
  Out += "[" + Path + "]\r\n";
  // Iterating a QMap gives its values, here the pairs, so name is the spelling as written and not
  // the upper-cased map key.
  for (const auto &[name, value] : Key.Values)
    Out += LumoraRegistry::FormatRegValue(name, value) + "\r\n";
  Out += "\r\n";
  // Subkeys follow only after the key's own values and a blank line; a key without values is just
  // its header and that blank line.
  for (const TGoldenKey &sub : Key.SubKeys)
    WriteGolden(sub, Path + "\\" + sub.Name, Out);
}

// Takes the path's spelling from the tree, so Branch must have been entered with GoldenKey before:
// the lookup with [] would add a missing level with an empty name.
QString GoldenExport(TGoldenKey &Tree, const QString &Branch)
{
  QString path = "HKEY_CURRENT_USER";
  TGoldenKey *key = &Tree;
  for (const QString &part : Branch.split('\\', Qt::SkipEmptyParts)) {
    key = &key->SubKeys[part.toUpper()];
    path += "\\" + key->Name;
  }
  QString out = "Windows Registry Editor Version 5.00\r\n\r\n";
  WriteGolden(*key, path, out);
  return out;
}

// Reports only the first differing line, since one missing value shifts all that follow. If one
// text is the beginning of the other, the shorter side is shown as <end>.
void ExpectSameExport(const QString &Actual, const QString &Golden)
{
  if (Actual == Golden)
    return;
  const QStringList actual = Actual.split("\r\n");
  const QStringList golden = Golden.split("\r\n");
  qsizetype line = 0;
  while (line < actual.size() && line < golden.size() && actual[line] == golden[line])
    ++line;
  ADD_FAILURE() << "the export differs from the golden text at line " << line + 1
                << ":\n  export: " << actual.value(line, "<end>").toStdString()
                << "\n  golden: " << golden.value(line, "<end>").toStdString();
}

class RegLumoraCatalogueTest : public ::testing::Test
{
protected:
  // Clearing before as well as after keeps values left by other tests out of the export and leaves
  // none behind for them.
  void SetUp() override { ClearProductKeys(); }
  void TearDown() override { ClearProductKeys(); }
};

} // namespace

TEST_F(RegLumoraCatalogueTest, FirstPassWritesEveryDefaultAndSecondPassChangesNothing)
{
  TRegLumora Store;
  TGoldenKey golden;
  QSet<QString> names;
  // These come first so that keys without any row are in the tree as well; keys with rows are
  // added by the loop.
  for (const auto keyOf : CreatedKeys)
    GoldenKey(golden, keyOf());

  for (const TCatalogueRow &row : CatalogueRows) {
    SCOPED_TRACE(row.Where().toStdString());
    TRegValue stored;
    if (row.Get) {
      // The getter must run before the value is looked up, because it is the getter that writes
      // it.
      const TRegValue got = row.Get(Store);
      if (row.Kind == TCatalogueRow::Password) {
        EXPECT_EQ(got.Text, QString());
      } else if (row.Kind != TCatalogueRow::Special) {
        EXPECT_TRUE(got == row.Default()) << "the getter does not return the default";
      }
    }
    const bool exists = ReadStored(row.Key(), row.Name(), stored);
    // Registry names ignore case, hence the upper-casing. The line break keeps key and name apart,
    // so that moving a character from one to the other cannot give the same id.
    const QString id = (row.Key() + '\n' + row.Name()).toUpper();
    EXPECT_FALSE(names.contains(id)) << "two rows name this value";
    names.insert(id);
    switch (row.Kind) {
    case TCatalogueRow::Password:
    // For a SetOnly row no getter has run, so a value found here was made by the constructor or by
    // another row's getter.
    case TCatalogueRow::SetOnly: EXPECT_FALSE(exists) << "a getter created a value it must not create"; break;
    case TCatalogueRow::Special:
      // Its default depends on the machine: the golden text takes what was stored, of the row's type.
      EXPECT_TRUE(exists);
      EXPECT_EQ(stored.Type, StoredType(row.ValueKind));
      GoldenKey(golden, row.Key()).Values[row.Name().toUpper()] = {row.Name(), stored};
      break;
    // Plain, GetOnly and Created rows enter the golden text with the table's default, not with
    // what was stored. A missing or different value therefore shows in the export comparison, as
    // does a value that no row names.
    default: GoldenKey(golden, row.Key()).Values[row.Name().toUpper()] = {row.Name(), row.Default()};
    }
  }

  const QString product = LumoraRegistry::ExportRegistryBranch(HKEY_CURRENT_USER, REG_ROOT);
  const QString encoders = LumoraRegistry::ExportRegistryBranch(HKEY_CURRENT_USER, REG_ENCODERS);
  ExpectSameExport(product, GoldenExport(golden, REG_ROOT));
  ExpectSameExport(encoders, GoldenExport(golden, REG_ENCODERS));

  // Now every getter finds its value present. One that computes its result anew and writes it back
  // differently changes the export.
  CallEveryGetter(Store);
  EXPECT_EQ(LumoraRegistry::ExportRegistryBranch(HKEY_CURRENT_USER, REG_ROOT), product);
  EXPECT_EQ(LumoraRegistry::ExportRegistryBranch(HKEY_CURRENT_USER, REG_ENCODERS), encoders);
}

TEST_F(RegLumoraCatalogueTest, EverySetterWritesWhatItsGetterReads)
{
  TRegLumora Store;
  int setters = 0;
  for (const TCatalogueRow &row : CatalogueRows) {
    if (!row.Set)
      continue;
    SCOPED_TRACE(row.Where().toStdString());
    ++setters;
    TRegValue probe;
    switch (row.ValueKind) {
    case TValueKind::String: probe = TRegValue::String("probe " + row.Name()); break;
    // The probe must differ from the default, or a getter that ignores the stored value would
    // pass. A default of 656 gives 20727; a SetOnly row counts from 0 and gives 20071.
    case TValueKind::Integer: probe = TRegValue::Dword(row.Default().Number + 20071); break;
    case TValueKind::Bool:
      // Flips the default, so 1 is probed with 0. A SetOnly row has no default to flip and takes
      // 1.
      probe = TRegValue::Dword(row.Kind == TCatalogueRow::SetOnly ? 1 : 1 - row.Default().Number);
      break;
    // A double holds this number exactly, and its fraction would be lost in a setter that went
    // through an integer.
    case TValueKind::Float: probe = ToReg(39448.75); break;
    case TValueKind::Binary: FAIL() << "no setter is generated for a binary value";
    }
    row.Set(Store, probe);
    TRegValue stored;
    ASSERT_TRUE(ReadStored(row.Key(), row.Name(), stored));
    EXPECT_TRUE(stored == probe) << "the setter stored another value or type";
    // Special getters compute or check what they return (a missing folder gives the temporary
    // folder, and so on); their own tests cover them.
    if (row.Get && row.Kind != TCatalogueRow::Special) {
      EXPECT_TRUE(row.Get(Store) == probe) << "the getter does not read what the setter wrote";
    }
  }
  // Without this, a table that came out empty or cut short would pass, as the loop would have
  // nothing to check.
  EXPECT_GT(setters, 300);
}

// A few rows transcribed again by hand: the unusual defaults (line lists, colours, negative
// numbers, geometry, lists) and the values the constructor makes.
TEST_F(RegLumoraCatalogueTest, UnusualDefaultsAreStoredAsWritten)
{
  const QString root = REG_ROOT;
  const QString prefs = root + "Preferences";
  // The other tests take their expected values from the .def itself, so a wrong entry there agrees
  // with itself; these are spelled out. The joined lists have no line break at the end (17 zeros,
  // 16 breaks), while the repeated "1;" does end with its semicolon. 13408767 is 0xCC99FF in
  // decimal.
  const struct
  {
    QString Key;
    const char *Name;
    TRegValue Value;
  } cases[] = {
      {root + "DBE", "AVRTPicturesFilter", TRegValue::String(QStringList(17, "0").join("\r\n"))},
      {root + "DBE", "AVRatingFilter", TRegValue::String(QStringList(11, "0").join("\r\n"))},
      {root + "DBE", "ArtistBrowser Picture Filter", TRegValue::String("0\r\n0\r\n0\r\n0")},
      {root + "DBE", "ActiveAddCDVolumeID", TRegValue::Dword(0xFFFFFFFFu)},
      {root + "DBE", "Remove Unavailable On Sync", TRegValue::Dword(1)},
      {root + "MusicLibrary", "FBNotInDBColor", TRegValue::Dword(0x0000FF)},
      {root + "MusicLibrary", "RootVisibleList", TRegValue::String(QString("1;").repeated(25))},
      {root + "MusicLibrary", "RootOrderList",
       TRegValue::String("70;71;72;73;76;75;74;77;78;79;80;86;69;84;81;88;82;89;83;90;85;87;91;92;93")},
      {root + "Tools\\MPEGA", "Bad", TRegValue::Dword(0xCC99FF)},
      {root + "Tools\\MPEGA", "Good", TRegValue::Dword(0xCCFFCC)},
      {root + "Tools\\MPEGA", "Medium", TRegValue::Dword(0x99FFFF)},
      {root + "Tools\\MPEGA", "Poor", TRegValue::Dword(0x99CCFF)},
      {root + "Tools\\Playlist Export", "Extended Format", TRegValue::String("%ctr - %art - %tit")},
      {root + "Wizards\\Dynamic", "Width", TRegValue::Dword(656)},
      {prefs, "Player Position", TRegValue::String("0|0|460|40")},
      {prefs, "Add Filetype List",
       TRegValue::String("*.MP3;*.MP2;*.MPC;*.MP+;*.OGG;*.FLAC;*.FLA;*.APE;*.M4A;*.M4P;*.MP4;*.M4B;*.WMA")},
      {prefs, "Auto Sort Word List", TRegValue::String("The,DJ,MC,El,La,Los,Las,Le,Les")},
      {prefs, "AlbumBrowser Delete Extension List", TRegValue::String("jpg,cue,db,sfv,par,gif,bmp,nfo")},
      {prefs, "Plugins verbose", TRegValue::Dword(1)},
      {prefs, "StallValue", TRegValue::Dword(3)},
      {prefs, "DesktopAlertTransparency", TRegValue::Dword(179)},
      {prefs + "\\Cache", "PadSize", TRegValue::Dword(2048)},
      {prefs + "\\Colors", "cTagsMP3", TRegValue::Dword(0xFFFFFF)},
      {prefs + "\\Colors", "cNoTagsMP3", TRegValue::Dword(13408767)},
      {REG_ENCODERS, "Encoder_OggGain", TRegValue::Dword(0)},
      {REG_ENCODERS, "Encoder_LamePath", TRegValue::String("")},
  };

  TRegLumora Store;
  CallEveryGetter(Store);
  for (const auto &c : cases) {
    SCOPED_TRACE((c.Key + " \"" + c.Name + "\"").toStdString());
    TRegValue stored;
    // EXPECT instead of ASSERT, so that one missing value does not hide the rows after it.
    EXPECT_TRUE(ReadStored(c.Key, c.Name, stored));
    EXPECT_TRUE(stored == c.Value) << "stored type " << stored.Type << ", text \"" << stored.Text.toStdString()
                                   << "\", number " << stored.Number;
  }
}
