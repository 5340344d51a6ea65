/*
 * Prepares a user's settings from machine-wide defaults and from exported registry files.
 * ValidateAccount looks at the user's key, has CopyKey bring over the machine values the user
 * lacks, and then lets the built-in defaults fill what remains. ConvertExport works apart from
 * that: it decodes an export, walks its lines with the last key header as its state, checks value
 * types against the settings catalogue and writes a new file limited to the product's key under
 * HKEY_CURRENT_USER. It does not import that file itself.
 */
#include "core/settings/RegistryAccountManagerUnit.h"

#include "core/journal/LoggerUnit.h"
#include "core/settings/MachineDefaultsUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "platform/AnsiCodec.h"
#include "platform/FileOps.h"
#include "platform/MessageBoxService.h"
#include "platform/Paths.h"
#include "platform/Registry.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

// The parent of REG_ROOT, so a user may have this key without the product's own key below it.
const QString kMakerKey = QStringLiteral("\\Software\\Tessolvane Design");
const QString kInstallerKey = QStringLiteral("\\Software\\Tessolvane Software");
const QString kInstallDir = QStringLiteral("InstallDir");

// REG_ROOT ends in a backslash, while the code here appends '\' and a subkey name, or compares
// whole headers; both need the bare form.
QString withoutTrailingDelimiter(QString Key)
{
  while (Key.endsWith('\\'))
    Key.chop(1);
  return Key;
}

// Drops the leading backslash so that the messages, which add their own after the hive name, do
// not show two.
QString displayKey(const QString &Key) { return Key.startsWith('\\') ? Key.mid(1) : Key; }

// The types CopyKey carries over; binary values, among them stored floats, stay behind.
bool copiedType(quint32 Type) { return Type == REG_SZ || Type == REG_EXPAND_SZ || Type == REG_DWORD; }

// Tries the encodings from the surest to the loosest: a UTF-16 byte order mark, then strict UTF-8,
// then the ANSI code page, which is the fallback for whatever is not valid UTF-8. Plain ASCII
// passes as UTF-8. Unicode reports only the UTF-16 case.
QString decodeExport(const QByteArray &Bytes, bool &Unicode)
{
  Unicode = Bytes.startsWith("\xFF\xFE") || Bytes.startsWith("\xFE\xFF");
  if (Unicode) {
    auto decoder = QStringDecoder(Bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
    return QString(decoder(Bytes.mid(2)));
  }
  // Stateless makes a sequence cut off at the end count as an error instead of waiting for more
  // input, so a text ending in a lone E9 byte goes on to the ANSI decoder.
  auto utf8 = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  // The decoder works only when its result is turned into a QString, so this must come before
  // hasError is asked.
  const QString text = utf8(Bytes);
  if (!utf8.hasError())
    return text.startsWith(QChar(0xFEFF)) ? text.mid(1) : text;
  return AnsiCodec::ToUnicode(Bytes);
}

// The registry types a setting of the catalogue may hold, by its full key (as an export names it)
// and value name, both in lower case.
const QHash<QString, QList<quint32>> &catalogueTypes()
{
  // Built once, on the first call, and shared read-only afterwards.
  static const QHash<QString, QList<quint32>> types = [] {
    QHash<QString, QString> keys;
    QList<std::tuple<const char *, const char *, QList<quint32>>> rows;
    // These names are what the Type column of the catalogue resolves to in the macros below, so a
    // type used there needs a list of the same name here.
    const QList<quint32> String = {REG_SZ, REG_EXPAND_SZ};
    const QList<quint32> Integer = {REG_DWORD};
    const QList<quint32> Bool = {REG_DWORD};
    const QList<quint32> Float = {REG_BINARY};
#define LUMORA_SETTINGS_KEY(Id, Base, Subkey) keys.insert(QStringLiteral(#Id), Base + QStringLiteral(Subkey));
#define LUMORA_SETTING(Type, Key, Name, Default, Getter, Setter) rows.append({#Key, Name, Type});
#define LUMORA_SETTING_GET(Type, Key, Name, Default, Getter) rows.append({#Key, Name, Type});
#define LUMORA_SETTING_SET(Type, Key, Name, Setter) rows.append({#Key, Name, Type});
#define LUMORA_SETTING_SPECIAL(Type, Key, Name, Placeholder, Getter, Setter) rows.append({#Key, Name, Type});
#define LUMORA_SETTING_SPECIAL_GET(Type, Key, Name, Placeholder, Getter) rows.append({#Key, Name, Type});
// Password rows carry no type column; they are expected as REG_BINARY, for which the Float list
// stands in.
#define LUMORA_SETTING_PASSWORD(Key, Name, Getter, Setter) rows.append({#Key, Name, Float});
#define LUMORA_CREATED_VALUE(Type, Key, Name, Default) rows.append({#Key, Name, Type});
#include "core/settings/RegLumoraCatalogue.def"
    QHash<QString, QList<quint32>> map;
    // Keys and rows are joined only after the whole catalogue has been read. ConvertExport builds
    // its lookup string in the same form, lower-case key, '\n', lower-case name, so the two must
    // change together.
    for (const auto &[key, name, allowed] : rows)
      map.insert(("HKEY_CURRENT_USER" + withoutTrailingDelimiter(keys.value(QString::fromLatin1(key)))).toLower() +
                     '\n' + QString::fromUtf8(name).toLower(),
                 allowed);
    return map;
  }();
  return types;
}

// The name and the registry type of one value line of an export ("Name"=..., @=...); false for
// a line that is no value or deletes one.
bool parseValueLine(const QString &Line, QString &Name, quint32 &Type)
{
  // Only the first line of a value is needed, as the type stands before any data that continues
  // below. For example, "Size"=dword:00000010 gives Size and REG_DWORD, and "Dir"=hex(2):43,00
  // gives Dir and REG_EXPAND_SZ, the 2 being read as hexadecimal. A deletion such as "Size"=-
  // matches none of the forms and returns false.
  qsizetype at = 0;
  // The default value has no name: Name is left untouched, so the caller passes it in empty.
  if (Line.startsWith('@')) {
    at = 1;
  } else if (Line.startsWith('"')) {
    Name.clear();
    for (at = 1; at < Line.size() && Line[at] != '"'; ++at) {
      // A backslash makes the next character part of the name, so an escaped quote does not end
      // it: "a\"b" gives a"b.
      if (Line[at] == '\\' && at + 1 < Line.size())
        ++at;
      Name += Line[at];
    }
    // Steps over the closing quote. If there was none, at is now past the end and the test below
    // rejects the line.
    ++at;
  } else {
    return false;
  }
  if (at >= Line.size() || Line[at] != '=')
    return false;
  const QString data = Line.mid(at + 1).trimmed();
  if (data.startsWith('"'))
    Type = REG_SZ;
  else if (data.startsWith(QLatin1String("dword:"), Qt::CaseInsensitive))
    Type = REG_DWORD;
  else if (data.startsWith(QLatin1String("hex:"), Qt::CaseInsensitive))
    Type = REG_BINARY;
  else if (data.startsWith(QLatin1String("hex("), Qt::CaseInsensitive))
    Type = data.mid(4, data.indexOf(')') - 4).toUInt(nullptr, 16);
  else
    return false;
  return true;
}

} // namespace

// An empty file name gives a manager that has done no work, which is how ValidateAccount gets one
// for CopyKey. The result of a conversion started here is not reported; call ConvertExport
// directly to learn it.
TRegistryAccountManager::TRegistryAccountManager(const QString &ExportFile, const QString &TargetFolder)
{
  if (!ExportFile.isEmpty())
    ConvertExport(ExportFile, TargetFolder);
}

bool TRegistryAccountManager::MasterKeyExists()
{
  // Looked at without opening: opening would leave an empty machine-wide file where nobody wrote one.
  if (!QFileInfo::exists(LumoraRegistry::HiveFileName(HKEY_LOCAL_MACHINE)))
    return false;
  try {
    TRegistry registry(KEY_READ);
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    return registry.OpenKeyReadOnly(REG_ROOT);
  } catch (const std::exception &e) {
    // An unreadable machine hive counts as absent, so ValidateAccount goes on with the built-in
    // defaults.
    LogMessage(QStringLiteral("Machine settings not readable: ") + QString::fromUtf8(e.what()), llError);
    return false;
  }
}

// Returns true when the user has no maker key or has one without InstallDir, and false when
// InstallDir is already there. Only the second case writes InstallDir; the settings are filled in
// all three.
bool TRegistryAccountManager::ValidateAccount(bool)
{
  bool result = false;
  bool overwrite = false;
  TRegistry user(KEY_READ);
  user.SetRootKey(HKEY_CURRENT_USER);
  if (!user.OpenKeyReadOnly(kMakerKey)) {
    result = true;
  } else if (user.ValueExists(kInstallDir)) {
    TRegistry installer(KEY_READ);
    installer.SetRootKey(HKEY_LOCAL_MACHINE);
    if (QFileInfo::exists(LumoraRegistry::HiveFileName(HKEY_LOCAL_MACHINE)) &&
        installer.OpenKeyReadOnly(kInstallerKey) && installer.ValueExists(kInstallDir))
      overwrite = installer.ReadString(kInstallDir) != user.ReadString(kInstallDir);
  } else {
    // A second object is needed because user was opened for reading only.
    TRegistry writer(KEY_ALL_ACCESS);
    writer.SetRootKey(HKEY_CURRENT_USER);
    if (writer.OpenKey(kMakerKey, true))
      writer.WriteString(kInstallDir, LumoraPaths::ProgramFolder());
    result = true;
  }
  // An administrator's machine-wide defaults come first; what they lack (all of them where the
  // install step never ran) comes from the defaults built into the program.
  if (MasterKeyExists()) {
    // Reached only when the machine key can be opened, since CopyKey would otherwise show an error
    // dialog. ForceAll is false, so values the user already has are kept.
    TRegistryAccountManager manager;
    manager.CopyKey(REG_ROOT, false, overwrite);
  }
  if (const int filled = LumoraMachineDefaults::FillUserSettings(); filled > 0)
    LogMessage(QStringLiteral("Built-in default settings written: %1").arg(filled));
  return result;
}

// Copies one key and then, by recursion, its subkeys. Each level opens its own pair of registry
// objects, so the current key of the outer loop does not move. A key that cannot be opened or
// created ends only its own branch; the caller goes on with the next subkey.
void TRegistryAccountManager::CopyKey(const QString &Key, bool ForceAll, bool Overwrite)
{
  const QString key = withoutTrailingDelimiter(Key);
  TRegistry machine(KEY_READ);
  machine.SetRootKey(HKEY_LOCAL_MACHINE);
  if (!machine.OpenKeyReadOnly(key)) {
    MessageDlg("The key HKEY_LOCAL_MACHINE\\" + displayKey(key) + " could not be opened.", mtError, mbOK);
    return;
  }
  TRegistry user(KEY_ALL_ACCESS);
  user.SetRootKey(HKEY_CURRENT_USER);
  if (!user.OpenKey(key, true)) {
    MessageDlg("The key HKEY_CURRENT_USER\\" + displayKey(key) + " could not be created.", mtError, mbOK);
    return;
  }
  for (const QString &name : machine.GetValueNames()) {
    if (!ForceAll && user.ValueExists(name))
      continue;
    TRegValue value;
    if (machine.ReadValue(name, value) && copiedType(value.Type))
      user.WriteValue(name, value);
  }
  for (const QString &name : machine.GetKeyNames())
    CopyKey(key + '\\' + name, ForceAll, Overwrite);
}

bool TRegistryAccountManager::ConvertExport(const QString &ExportFile, const QString &TargetFolder)
{
  QFile file(ExportFile);
  if (!file.open(QIODevice::ReadOnly))
    return false;
  const QString text = decodeExport(file.readAll(), FUnicodeExport);
  // An export with plain line feeds comes out of the first split as a single piece and is split
  // again at '\n'.
  FLines = text.split(QStringLiteral("\r\n"));
  if (FLines.size() <= 1)
    FLines = text.split('\n');

  const QString productRoot = "HKEY_CURRENT_USER" + withoutTrailingDelimiter(REG_ROOT);
  // Tests a header without its brackets, and without the minus of a deletion header such as
  // [-HKEY_CURRENT_USER\...]. The root must match whole or be followed by a backslash, so a
  // sibling key whose name merely begins with the product's name is not taken in.
  const auto belowProductRoot = [&productRoot](QString Header) {
    Header = Header.mid(Header.startsWith("[-") ? 2 : 1);
    Header.chop(1);
    return Header.compare(productRoot, Qt::CaseInsensitive) == 0 ||
           Header.startsWith(productRoot + '\\', Qt::CaseInsensitive);
  };
  // The export's own signature line is not carried over: keep starts false, so everything before
  // the first accepted key header is dropped and this one takes its place.
  QStringList converted = {QStringLiteral("Windows Registry Editor Version 5.00"), QString()};
  bool keep = false;
  QString currentKey;
  // A value continues on the next line while its line ends with "\"; the continuation shares the
  // fate of its first line.
  bool continued = false;
  bool keepValue = true;
  for (QString line : FLines) {
    const QString trimmed = line.trimmed();
    // Checked before anything else so that continued data is never read as a header or a new
    // value. The flag is kept up to date for dropped values too, or their remaining lines would be
    // taken for fresh ones.
    if (continued) {
      continued = trimmed.endsWith('\\');
      if (keep && keepValue)
        converted << line;
      continue;
    }
    if (trimmed.startsWith('[') && trimmed.endsWith(']')) {
      line = trimmed;
      // The hive is changed before the test below, so machine-wide product keys are accepted and
      // land in the user's hive. Keys of other hives fail the test.
      line.replace(QStringLiteral("HKEY_LOCAL_MACHINE"), QStringLiteral("HKEY_CURRENT_USER"), Qt::CaseInsensitive);
      keep = belowProductRoot(line);
      currentKey = line.mid(1, line.size() - 2).toLower();
      if (!keep)
        LogMessage("Registry export: key left out of the import: " + line);
    }
    // A header line comes through here as well: it ends in a bracket and does not parse as a
    // value, so it is written whenever its key is kept.
    continued = trimmed.endsWith('\\');
    keepValue = true;
    QString name;
    quint32 type = REG_NONE;
    if (keep && parseValueLine(trimmed, name, type)) {
      // Only values the catalogue knows can be refused. A dword: line for a setting listed as
      // String is dropped, while an unknown name is kept whatever its type.
      const auto expected = catalogueTypes().constFind(currentKey + '\n' + name.toLower());
      if (expected != catalogueTypes().constEnd() && !expected->contains(type)) {
        keepValue = false;
        LogMessage("Registry export: value of the wrong type left out of the import: " + currentKey + '\\' + name);
      }
    }
    if (keep && keepValue)
      converted << line;
  }
  // The encoder writes no byte order mark by default, so the FF FE is put in front by hand.
  QStringEncoder utf16(QStringEncoder::Utf16LE);
  const QByteArray bytes =
      "\xFF\xFE" + QByteArray(utf16(converted.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
  return LumoraFileOps::ReplaceFileContents(LumoraPaths::WithSlash(TargetFolder) + QStringLiteral("usrimp.reg"), bytes);
}
