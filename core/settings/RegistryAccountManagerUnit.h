#pragma once

#include <QString>
#include <QStringList>

// Brings the user's copy of the machine-wide settings up to date: every value the user's key
// lacks is copied from the machine-wide key, subkeys included; the user's own values stay.
class TRegistryAccountManager
{
public:
  // With an export file, converts that registry export for the restore (see ConvertExport).
  explicit TRegistryAccountManager(const QString &ExportFile = QString(), const QString &TargetFolder = QString());

  // The machine-wide settings key exists.
  static bool MasterKeyExists();
  // Makes sure the user's maker key carries an installation folder and copies the missing
  // machine-wide settings, then the built-in defaults that are still missing (all of them on a
  // machine without machine-wide settings); true when the user's account was new.
  static bool ValidateAccount(bool Unused = false);
  // Copies Key and its subkeys from the machine-wide hive into the user's. Only texts, expandable
  // texts and 32-bit integers are copied; a value the user has is written only with ForceAll.
  void CopyKey(const QString &Key, bool ForceAll, bool Overwrite);

  // The export converted for the user's hive: decoded as the registry editor wrote it (UTF-16
  // with byte-order mark, UTF-8 or Windows-1252), machine keys turned into user keys, and only the
  // keys below the product's root kept. Saved as "usrimp.reg" (version 5, UTF-16) in the target
  // folder; true when it was written.
  bool ConvertExport(const QString &ExportFile, const QString &TargetFolder);
  const QStringList &Lines() const { return FLines; }
  bool UnicodeExport() const { return FUnicodeExport; }

private:
  QStringList FLines;
  bool FUnicodeExport = false;
};
