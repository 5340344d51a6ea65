#pragma once

#include "platform/Registry.h"

#include <QByteArray>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

// The product's root key and the key of the outside encoders, shared by the maker's programs.
inline const QString REG_ROOT = "\\Software\\Tessolvane Design\\Lumora 2007\\";
inline const QString REG_ENCODERS = "\\Software\\Tessolvane Design\\Encoders\\";

// The program's typed settings store over the current user's registry hive. A getter never fails
// for a missing value: it returns the default and, for the plain types, writes it. Nothing is
// cached: every call goes to the registry, under one lock, so calls from worker threads and the
// main thread never interleave.
//
// The class is long on purpose: it has a getter and a setter for every row of the settings
// catalogue (RegLumoraCatalogue.def), so it grows by one pair with each new setting, and it stays
// one class so that every setting is reached the same way. Its code stands in three sources by
// kind: the store itself (the registry object, its lock, the typed reads and writes) in
// RegLumoraUnit.cpp; the plain accessors, expanded from the catalogue, in RegLumoraAccessors.cpp;
// the accessors that compute their default, take an argument or keep a password, with the folders
// of the user's data, in RegLumoraComputedUnit.cpp (declared in RegLumoraComputed.inc).
class TIntegerList;

class TRegLumora : public QObject
{
  Q_OBJECT

public:
  explicit TRegLumora(QObject *Owner = nullptr);
  ~TRegLumora() override;

  // Replaces the registry object with a fresh one (after a read or write error).
  void ResetRegistry();
  // Makes Key (an absolute path) the current key of the current user's hive, creating it.
  void OpenSettingsKey(const QString &Key);

  QString ReadStringSetting(const QString &Key, const QString &Name, const QString &Default);
  qint32 ReadIntegerSetting(const QString &Key, const QString &Name, qint32 Default);
  bool ReadBoolSetting(const QString &Key, const QString &Name, bool Default);
  double ReadFloatSetting(const QString &Key, const QString &Name, double Default);
  // The stored bytes; a missing value reads as no bytes and is not created (Default is not used).
  QByteArray ReadBinarySetting(const QString &Key, const QString &Name, const QByteArray &Default);

  void WriteStringSetting(const QString &Key, const QString &Name, const QString &Value);
  void WriteIntegerSetting(const QString &Key, const QString &Name, qint32 Value);
  void WriteBoolSetting(const QString &Key, const QString &Name, bool Value);
  void WriteFloatSetting(const QString &Key, const QString &Name, double Value);
  void WriteBinarySetting(const QString &Key, const QString &Name, const QByteArray &Value);

  // Runs Work on the store's registry object under the store's lock, for the accessors that do
  // more than one plain read or write.
  void WithRegistry(const std::function<void(TRegistry &)> &Work);

#include "core/settings/RegLumoraComputed.inc"
#include "core/settings/RegLumoraAccessors.inc"

private:
  void resetRegistryLocked();
  void openSettingsKeyLocked(const QString &Key);
  void writeSetting(const QString &Key, const QString &Name, const TRegValue &Value);

  std::unique_ptr<TRegistry> FRegistry;
  QMutex FLock;
  // The scrambled passwords offered to the keyring in this store's life, each once.
  QSet<QString> FPasswordsOffered;
  QMutex FPasswordsOfferedLock;
};
