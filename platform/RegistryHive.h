#pragma once

#include "platform/Registry.h"

// The storage of one hive file below TRegistry. Key paths are spelled as the caller wrote them,
// components joined by "\" without a leading or trailing one ("" is the hive's root, which always
// exists). Each call uses the calling thread's own connection to the file. Calls answer false
// for what is absent and raise ERegistryException when the file itself fails.
namespace LumoraRegistry::Hive {

// Splits a key text at "\" and drops empty components.
QStringList SplitKeyPath(const QString &Key);

bool KeyExists(const QString &File, const QString &Path);
// Creates the key and its missing parents; true when it exists afterwards.
bool CreateKey(const QString &File, const QString &Path);
// Deletes the key, its subkeys and all their values; false for the root or a missing key.
bool DeleteKeyTree(const QString &File, const QString &Path);
// The stored spelling of an existing key's path, or an empty text for the root or a missing key.
QString StoredKeyPath(const QString &File, const QString &Path);

bool ReadValue(const QString &File, const QString &Path, const QString &Name, TRegValue &Value);
// False when the key does not exist; the value keeps the name's stored spelling when it exists.
bool WriteValue(const QString &File, const QString &Path, const QString &Name, const TRegValue &Value);
bool DeleteValue(const QString &File, const QString &Path, const QString &Name);

QStringList SubKeyNames(const QString &File, const QString &Path);
QStringList ValueNames(const QString &File, const QString &Path);
bool HasSubKeys(const QString &File, const QString &Path);

// Whether this process may write the file (the machine-wide hive may be read-only).
bool Writable(const QString &File);

void CloseThreadConnections();

} // namespace LumoraRegistry::Hive
