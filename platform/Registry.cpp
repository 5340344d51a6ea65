/*
 * Offers the Windows registry's interface on top of hive files, one per supported root key.
 * TRegistry holds a root, the open key's path and the rights to it; it resolves key names to full
 * paths and passes each operation to the Hive functions with the hive's file name. A key must be
 * opened before its values can be read or written. The typed readers and writers convert to and
 * from TRegValue and go through ReadValue and WriteValue, where the rights are checked. Writes to
 * the user's hive can be suspended for the whole process.
 */
#include "platform/Registry.h"

#include "platform/MessageBoxService.h"
#include "platform/Paths.h"
#include "platform/RegistryHive.h"

#include <QtEndian>

#include <atomic>

namespace Hive = LumoraRegistry::Hive;

namespace {

// Gives the registry's byte form of a string, little-endian on every machine and with the closing
// zero: "AB" becomes 41 00 42 00 00 00.
QByteArray utf16Bytes(const QString &Text)
{
  QByteArray bytes;
  bytes.resize((Text.size() + 1) * 2);
  char *out = bytes.data();
  for (QChar c : Text) {
    qToLittleEndian<quint16>(c.unicode(), out);
    out += 2;
  }
  out[0] = out[1] = 0;
  return bytes;
}

// Splits at each zero unit, so a closing zero adds no extra string and two zeros in a row yield an
// empty one. Text without a closing zero is still kept, and an odd last byte is ignored.
QStringList utf16Strings(const QByteArray &Bytes)
{
  QStringList strings;
  QString current;
  for (qsizetype i = 0; i + 1 < Bytes.size(); i += 2) {
    const char16_t unit = qFromLittleEndian<quint16>(Bytes.constData() + i);
    if (unit == 0) {
      strings << current;
      current.clear();
    } else {
      current += QChar(unit);
    }
  }
  if (!current.isEmpty())
    strings << current;
  return strings;
}

[[noreturn]] void readError(const QString &Name)
{
  throw ERegistryException("Invalid data type for '" + Name.toStdString() + "'");
}

[[noreturn]] void getError(const QString &Name)
{
  throw ERegistryException("Failed to get data for '" + Name.toStdString() + "'");
}

[[noreturn]] void setError(const QString &Name)
{
  throw ERegistryException("Failed to set data for '" + Name.toStdString() + "'");
}

// For calls that report failure by their return value: the storage error goes to the log and the
// caller sees only false.
void logStorageFailure(const ERegistryException &e) { PlatformLog(QString::fromStdString(e.what())); }

} // namespace

// ---------------------------------------------------------------------------------------------
// TRegValue

TRegValue TRegValue::String(const QString &Text, quint32 Type)
{
  TRegValue v;
  v.Type = Type;
  v.Text = Text;
  return v;
}

TRegValue TRegValue::MultiString(const QStringList &Strings)
{
  TRegValue v;
  v.Type = REG_MULTI_SZ;
  v.Strings = Strings;
  return v;
}

TRegValue TRegValue::Dword(quint32 Number)
{
  TRegValue v;
  v.Type = REG_DWORD;
  v.Number = Number;
  return v;
}

TRegValue TRegValue::Binary(const QByteArray &Bytes, quint32 Type)
{
  TRegValue v;
  v.Type = Type;
  v.Bytes = Bytes;
  return v;
}

// Each type keeps its content in one field (Text, Strings, Number or Bytes), and Type says which
// one counts. Other types hand out Bytes as stored.
QByteArray TRegValue::RawBytes() const
{
  switch (Type) {
  case REG_SZ:
  case REG_EXPAND_SZ: return utf16Bytes(Text);
  case REG_MULTI_SZ: {
    QByteArray bytes;
    for (const QString &s : Strings)
      bytes += utf16Bytes(s);
    // One more zero unit closes the list: "A", "B" becomes 41 00 00 00 42 00 00 00 00 00, ten
    // bytes, and an empty list is just two zero bytes.
    bytes.append(2, '\0');
    return bytes;
  }
  case REG_DWORD: {
    QByteArray bytes(4, '\0');
    qToLittleEndian<quint32>(Number, bytes.data());
    return bytes;
  }
  default: return Bytes;
  }
}

TRegValue TRegValue::FromRawBytes(quint32 Type, const QByteArray &Bytes)
{
  switch (Type) {
  case REG_SZ:
  case REG_EXPAND_SZ: {
    const QStringList parts = utf16Strings(Bytes);
    // The text ends at the first zero, whatever follows it; no bytes at all give an empty string.
    return String(parts.isEmpty() ? QString() : parts.first(), Type);
  }
  case REG_MULTI_SZ: {
    QStringList parts = utf16Strings(Bytes);
    // The list ends with an empty string (the second terminating zero).
    while (!parts.isEmpty() && parts.last().isEmpty())
      parts.removeLast();
    return MultiString(parts);
  }
  case REG_DWORD:
    if (Bytes.size() == 4)
      return Dword(qFromLittleEndian<quint32>(Bytes.constData()));
    return Binary(Bytes, Type);
  default: return Binary(Bytes, Type);
  }
}

// Multi-strings have no data type of their own here and count as rdUnknown, which ReadBinaryData
// relies on to let them through.
TRegDataType TRegValue::DataType() const
{
  switch (Type) {
  case REG_SZ: return rdString;
  case REG_EXPAND_SZ: return rdExpandString;
  case REG_DWORD: return rdInteger;
  case REG_BINARY: return rdBinary;
  default: return rdUnknown;
  }
}

// Must agree with the length of RawBytes, which it works out without building the bytes. For the
// strings "A" and "B" that is 2 + 4 + 4 = 10.
int TRegValue::DataSize() const
{
  switch (Type) {
  case REG_SZ:
  case REG_EXPAND_SZ: return int(Text.size() + 1) * 2;
  case REG_MULTI_SZ: {
    int size = 2;
    for (const QString &s : Strings)
      size += int(s.size() + 1) * 2;
    return size;
  }
  case REG_DWORD: return 4;
  default: return int(Bytes.size());
  }
}

// Compares the byte form, so fields that the type does not use cannot make two values differ.
bool TRegValue::operator==(const TRegValue &Other) const
{
  return Type == Other.Type && RawBytes() == Other.RawBytes();
}

// ---------------------------------------------------------------------------------------------
// Hive files

namespace LumoraRegistry {

// Only these two roots have a hive file; any other, HKEY_CLASSES_ROOT included, gives an empty
// name.
QString HiveFileName(HKEY Root)
{
  switch (Root) {
  case HKEY_CURRENT_USER: return LumoraPaths::UserConfigFolder() + "HKEY_CURRENT_USER.sqlite";
  case HKEY_LOCAL_MACHINE: return LumoraPaths::MachineConfigFolder() + "HKEY_LOCAL_MACHINE.sqlite";
  default: return QString();
  }
}

QString RootName(HKEY Root)
{
  switch (Root) {
  case HKEY_CLASSES_ROOT: return QStringLiteral("HKEY_CLASSES_ROOT");
  case HKEY_CURRENT_USER: return QStringLiteral("HKEY_CURRENT_USER");
  case HKEY_LOCAL_MACHINE: return QStringLiteral("HKEY_LOCAL_MACHINE");
  default: return QString();
  }
}

void CloseThreadConnections() { Hive::CloseThreadConnections(); }

namespace {
// One switch for every TRegistry object and thread of the process.
std::atomic<bool> userWritesSuspended{false};
}

void SuspendUserSettingsWrites(bool Suspended) { userWritesSuspended = Suspended; }
bool UserSettingsWritesSuspended() { return userWritesSuspended; }

} // namespace LumoraRegistry

// ---------------------------------------------------------------------------------------------
// TRegistry

TRegistry::TRegistry(quint32 Access) : FAccess(Access) { FHiveFile = LumoraRegistry::HiveFileName(FRootKey); }

TRegistry::~TRegistry() = default;

void TRegistry::SetRootKey(HKEY Root)
{
  // The open path belongs to the old root's hive and would point at an unrelated key in the new
  // one.
  CloseKey();
  FRootKey = Root;
  FHiveFile = LumoraRegistry::HiveFileName(Root);
}

// The bit 0x20000 is left out of both tests, so an access mask holding nothing else allows neither
// reading nor writing.
bool TRegistry::readable() const { return (FAccess & KEY_READ & ~0x20000u) != 0; }

bool TRegistry::writable() const { return (FAccess & KEY_WRITE & ~0x20000u) != 0; }

// Only the user's hive can be suspended; writes to the machine-wide one go on.
bool TRegistry::suspended() const
{
  return FRootKey == HKEY_CURRENT_USER && LumoraRegistry::UserSettingsWritesSuspended();
}

// A leading backslash means a path from the root, otherwise the key is taken below the open one.
// With "Software\A" open, "B" gives "Software\A\B" and "\B" gives "B"; a name that comes out empty
// means the open key itself.
QString TRegistry::resolve(const QString &Key) const
{
  const QString path = Hive::SplitKeyPath(Key).join('\\');
  if (Key.startsWith('\\') || !FKeyOpen || FCurrentPath.isEmpty())
    return path;
  return path.isEmpty() ? FCurrentPath : FCurrentPath + '\\' + path;
}

// On failure the key that was open stays open with its rights, so the caller can go on using it.
bool TRegistry::OpenKey(const QString &Key, bool CanCreate)
{
  const QString path = resolve(Key);
  bool ok = false;
  try {
    // While writes are suspended nothing is created: the call succeeds only for a key that already
    // exists.
    ok = CanCreate && !suspended() ? Hive::CreateKey(FHiveFile, path) : Hive::KeyExists(FHiveFile, path);
  } catch (const ERegistryException &e) {
    logStorageFailure(e);
  }
  if (!ok)
    return false;
  // Closing comes after resolve, which needs the old current path for a relative key.
  CloseKey();
  FKeyOpen = true;
  // Follows the access rights alone, not the suspension, so that WriteValue can tell a suspended
  // write from a forbidden one.
  FKeyWritable = writable();
  FCurrentPath = path;
  return true;
}

bool TRegistry::OpenKeyReadOnly(const QString &Key)
{
  const QString path = resolve(Key);
  bool ok = false;
  try {
    ok = Hive::KeyExists(FHiveFile, path);
  } catch (const ERegistryException &e) {
    logStorageFailure(e);
  }
  if (!ok)
    return false;
  CloseKey();
  FKeyOpen = true;
  // Stays false whatever access the object was made with; writing needs a new OpenKey.
  FKeyWritable = false;
  FCurrentPath = path;
  return true;
}

void TRegistry::CloseKey()
{
  FKeyOpen = false;
  FKeyWritable = false;
  FCurrentPath.clear();
}

// Leaves the open key as it is. While writes are suspended the answer is whether the key is there
// already.
bool TRegistry::CreateKey(const QString &Key)
{
  try {
    if (suspended())
      return Hive::KeyExists(FHiveFile, resolve(Key));
    return Hive::CreateKey(FHiveFile, resolve(Key));
  } catch (const ERegistryException &e) {
    logStorageFailure(e);
    return false;
  }
}

bool TRegistry::KeyExists(const QString &Key)
{
  try {
    return Hive::KeyExists(FHiveFile, resolve(Key));
  } catch (const ERegistryException &e) {
    logStorageFailure(e);
    return false;
  }
}

bool TRegistry::DeleteKey(const QString &Key)
{
  const QString path = resolve(Key);
  if (suspended())
    return false;
  try {
    if (!Hive::DeleteKeyTree(FHiveFile, path))
      return false;
  } catch (const ERegistryException &e) {
    logStorageFailure(e);
    return false;
  }
  // Key names are compared without regard to case. The backslash in the prefix limits the match to
  // real subkeys: deleting "Software\A" closes an open "Software\A\B" but not "Software\AB".
  const QString current = FCurrentPath.toUpper();
  const QString deleted = path.toUpper();
  if (FKeyOpen && (current == deleted || current.startsWith(deleted + '\\')))
    CloseKey();
  return true;
}

// Reads the whole value to find out, so it is also false when no key is open or the object may not
// read.
bool TRegistry::ValueExists(const QString &Name)
{
  TRegValue value;
  return ReadValue(Name, value);
}

bool TRegistry::DeleteValue(const QString &Name)
{
  // Unlike WriteValue, a closed or read-only key is reported by false and not by an exception.
  if (!FKeyOpen || !FKeyWritable || suspended())
    return false;
  try {
    return Hive::DeleteValue(FHiveFile, FCurrentPath, Name);
  } catch (const ERegistryException &e) {
    logStorageFailure(e);
    return false;
  }
}

bool TRegistry::HasSubKeys() { return FKeyOpen && Hive::HasSubKeys(FHiveFile, FCurrentPath); }

QStringList TRegistry::GetKeyNames() { return FKeyOpen ? Hive::SubKeyNames(FHiveFile, FCurrentPath) : QStringList(); }

QStringList TRegistry::GetValueNames() { return FKeyOpen ? Hive::ValueNames(FHiveFile, FCurrentPath) : QStringList(); }

bool TRegistry::GetDataInfo(const QString &Name, TRegDataInfo &Info)
{
  TRegValue value;
  if (!ReadValue(Name, value)) {
    // Clears what the caller's structure held before; GetDataType depends on this.
    Info = TRegDataInfo();
    return false;
  }
  Info.RegData = value.DataType();
  Info.DataSize = value.DataSize();
  return true;
}

TRegDataType TRegistry::GetDataType(const QString &Name)
{
  TRegDataInfo info;
  // The result can be ignored: on failure info holds its default values, and its default type is
  // the answer.
  GetDataInfo(Name, info);
  return info.RegData;
}

int TRegistry::GetDataSize(const QString &Name)
{
  TRegDataInfo info;
  // -1 sets a missing value apart from an empty binary one, whose size is 0.
  return GetDataInfo(Name, info) ? info.DataSize : -1;
}

// The typed readers all come through here, so a closed key or a missing read right looks to them
// like a missing value.
bool TRegistry::ReadValue(const QString &Name, TRegValue &Value)
{
  if (!FKeyOpen || !readable())
    return false;
  return Hive::ReadValue(FHiveFile, FCurrentPath, Name, Value);
}

void TRegistry::WriteValue(const QString &Name, const TRegValue &Value)
{
  // A suspended write is dropped without an error, so callers carry on as if it had been stored. A
  // closed or read-only key still throws below, suspended or not.
  if (FKeyOpen && FKeyWritable && suspended())
    return;
  if (!FKeyOpen || !FKeyWritable || !Hive::WriteValue(FHiveFile, FCurrentPath, Name, Value))
    setError(Name);
}

// The strict way to read: a missing value and a value of another type both throw, with different
// messages. ReadString and ReadBinaryData go their own way because they answer a missing value
// with an empty result.
TRegValue TRegistry::readRequired(const QString &Name, quint32 Type)
{
  TRegValue value;
  if (!ReadValue(Name, value))
    getError(Name);
  if (value.Type != Type)
    readError(Name);
  return value;
}

QString TRegistry::ReadString(const QString &Name)
{
  TRegValue value;
  if (!ReadValue(Name, value))
    return QString();
  if (value.Type != REG_SZ && value.Type != REG_EXPAND_SZ)
    readError(Name);
  // An expandable string is returned as stored, with its variables not replaced.
  return value.Text;
}

// The number is stored unsigned and reinterpreted here, so 0xFFFFFFFF reads as -1; WriteInteger
// does the reverse.
qint32 TRegistry::ReadInteger(const QString &Name) { return qint32(readRequired(Name, REG_DWORD).Number); }

bool TRegistry::ReadBool(const QString &Name) { return ReadInteger(Name) != 0; }

double TRegistry::ReadFloat(const QString &Name)
{
  const TRegValue value = readRequired(Name, REG_BINARY);
  // The type alone does not tell a number from other binary data, so the length must match before
  // eight bytes are read from the buffer.
  if (value.Bytes.size() != qsizetype(sizeof(double)))
    readError(Name);
  return qFromLittleEndian<double>(value.Bytes.constData());
}

QByteArray TRegistry::ReadBinaryData(const QString &Name)
{
  TRegValue value;
  if (!ReadValue(Name, value))
    return QByteArray();
  const TRegDataType type = value.DataType();
  // Strings and integers are refused, while types without a data type of their own, multi-strings
  // among them, come back in their byte form.
  if (type != rdBinary && type != rdUnknown)
    readError(Name);
  return value.RawBytes();
}

QStringList TRegistry::ReadMultiString(const QString &Name) { return readRequired(Name, REG_MULTI_SZ).Strings; }

void TRegistry::WriteString(const QString &Name, const QString &Value) { WriteValue(Name, TRegValue::String(Value)); }

void TRegistry::WriteExpandString(const QString &Name, const QString &Value)
{
  WriteValue(Name, TRegValue::String(Value, REG_EXPAND_SZ));
}

void TRegistry::WriteInteger(const QString &Name, qint32 Value) { WriteValue(Name, TRegValue::Dword(quint32(Value))); }

void TRegistry::WriteBool(const QString &Name, bool Value) { WriteInteger(Name, Value ? 1 : 0); }

void TRegistry::WriteFloat(const QString &Name, double Value)
{
  // Stored as little-endian binary of exactly the size that ReadFloat demands.
  QByteArray bytes(sizeof(double), '\0');
  qToLittleEndian<double>(Value, bytes.data());
  WriteValue(Name, TRegValue::Binary(bytes));
}

void TRegistry::WriteBinaryData(const QString &Name, const QByteArray &Value)
{
  WriteValue(Name, TRegValue::Binary(Value));
}

void TRegistry::WriteMultiString(const QString &Name, const QStringList &Value)
{
  WriteValue(Name, TRegValue::MultiString(Value));
}
