#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <stdexcept>

// The registry in place of the Windows one: keys and typed values below three roots. Each of
// HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE is one SQLite file (WAL) below the user's and the
// machine-wide configuration folder; HKEY_CLASSES_ROOT has no counterpart here and answers every
// key as absent. Key and value names compare without regard to case and keep the spelling they
// were created with; key and value names are listed in the order of their upper-cased names.
// Every thread uses its own connection per hive, so the store is safe between threads and between
// processes; every write is committed before the call returns.

using HKEY = std::uintptr_t;
inline constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;
inline constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
inline constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;

// Access rights of a TRegistry (only the read/write distinction is enforced).
inline constexpr quint32 KEY_READ = 0x20019u;
inline constexpr quint32 KEY_WRITE = 0x20006u;
inline constexpr quint32 KEY_ALL_ACCESS = 0xF003Fu;

// Stored value types, with their Windows numbers.
enum TRegValueType : quint32 {
  REG_NONE = 0,
  REG_SZ = 1,
  REG_EXPAND_SZ = 2,
  REG_BINARY = 3,
  REG_DWORD = 4,
  REG_MULTI_SZ = 7,
};

// The coarse data types a TRegistry reports.
enum TRegDataType { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

struct TRegDataInfo
{
  TRegDataType RegData = rdUnknown;
  int DataSize = 0; // bytes as Windows counts them (UTF-16 with terminating zeros for texts)
};

// One stored value. Which member holds the data depends on Type: Text for REG_SZ and
// REG_EXPAND_SZ, Strings for REG_MULTI_SZ, Number for REG_DWORD, Bytes for every other type.
struct TRegValue
{
  quint32 Type = REG_NONE;
  QString Text;
  QStringList Strings;
  quint32 Number = 0;
  QByteArray Bytes;

  static TRegValue String(const QString &Text, quint32 Type = REG_SZ);
  static TRegValue MultiString(const QStringList &Strings);
  static TRegValue Dword(quint32 Number);
  static TRegValue Binary(const QByteArray &Bytes, quint32 Type = REG_BINARY);

  // The bytes as Windows stores them (texts as UTF-16LE with their terminating zeros) and back.
  QByteArray RawBytes() const;
  static TRegValue FromRawBytes(quint32 Type, const QByteArray &Bytes);

  TRegDataType DataType() const;
  int DataSize() const;
  bool operator==(const TRegValue &Other) const;
};

// Raised for a failed read or write: a missing value where one is required, a value of another
// type or size than the read expects, a write into a key that is not open or no longer exists.
class ERegistryException : public std::runtime_error
{
public:
  using std::runtime_error::runtime_error;
};

// A registry object in the manner of the one the program was designed on: a root, one current
// key, reads and writes of the current key's values. Keys beginning with "\" are absolute below
// the root; others are relative to the current key when one is open.
class TRegistry
{
public:
  explicit TRegistry(quint32 Access = KEY_ALL_ACCESS);
  ~TRegistry();
  TRegistry(const TRegistry &) = delete;
  TRegistry &operator=(const TRegistry &) = delete;

  HKEY RootKey() const { return FRootKey; }
  void SetRootKey(HKEY Root);
  quint32 Access() const { return FAccess; }
  void SetAccess(quint32 Access) { FAccess = Access; }

  // Path of the current key below the root, without a leading backslash; empty when none is open.
  QString CurrentPath() const { return FCurrentPath; }
  bool HasCurrentKey() const { return FKeyOpen; }

  bool OpenKey(const QString &Key, bool CanCreate);
  bool OpenKeyReadOnly(const QString &Key);
  void CloseKey();
  bool CreateKey(const QString &Key);
  bool KeyExists(const QString &Key);
  // Deletes the key with all its subkeys and values.
  bool DeleteKey(const QString &Key);

  bool ValueExists(const QString &Name);
  bool DeleteValue(const QString &Name);
  bool HasSubKeys();
  QStringList GetKeyNames();
  QStringList GetValueNames();
  bool GetDataInfo(const QString &Name, TRegDataInfo &Info);
  TRegDataType GetDataType(const QString &Name);
  int GetDataSize(const QString &Name); // -1 when the value is missing

  // The value as stored; false when it is missing or no key is open.
  bool ReadValue(const QString &Name, TRegValue &Value);
  void WriteValue(const QString &Name, const TRegValue &Value);

  // A missing value reads as the empty text; a value of another type raises.
  QString ReadString(const QString &Name);
  // These raise for a missing value and for one of another type or size.
  qint32 ReadInteger(const QString &Name);
  bool ReadBool(const QString &Name);
  double ReadFloat(const QString &Name); // 8-byte REG_BINARY
  // REG_BINARY and the types without a reader of their own; a missing value reads as no bytes.
  QByteArray ReadBinaryData(const QString &Name);
  QStringList ReadMultiString(const QString &Name);

  void WriteString(const QString &Name, const QString &Value);
  void WriteExpandString(const QString &Name, const QString &Value);
  void WriteInteger(const QString &Name, qint32 Value);
  void WriteBool(const QString &Name, bool Value);
  void WriteFloat(const QString &Name, double Value);
  void WriteBinaryData(const QString &Name, const QByteArray &Value);
  void WriteMultiString(const QString &Name, const QStringList &Value);

private:
  QString resolve(const QString &Key) const;
  bool readable() const;
  bool writable() const;
  bool suspended() const;
  TRegValue readRequired(const QString &Name, quint32 Type);

  HKEY FRootKey = HKEY_CURRENT_USER;
  quint32 FAccess;
  QString FHiveFile;
  bool FKeyOpen = false;
  bool FKeyWritable = false;
  QString FCurrentPath;
};

namespace LumoraRegistry {

// The SQLite file that holds a root's hive; empty for HKEY_CLASSES_ROOT and unknown roots.
QString HiveFileName(HKEY Root);

// "HKEY_CURRENT_USER" and the like; empty for an unknown root.
QString RootName(HKEY Root);

// Closes this thread's connections to every hive (they reopen on the next use).
void CloseThreadConnections();

// While suspended, this process writes nothing to HKEY_CURRENT_USER: values, new keys and
// deletions are skipped without an error, and reads go on. The program's end after a restore
// suspends them, so that what the closing work stores does not overwrite the restored settings.
void SuspendUserSettingsWrites(bool Suspended);
bool UserSettingsWritesSuspended();

} // namespace LumoraRegistry
