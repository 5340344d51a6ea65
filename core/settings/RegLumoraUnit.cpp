/*
 * Carries typed settings to and from HKEY_CURRENT_USER through one shared registry object,
 * FRegistry. The constructor first creates the catalogue's missing keys and values; after that
 * each typed read or write takes FLock, makes its key current and only then touches the value. The
 * typed writes all meet in writeSetting, while the string, integer and float reads check the
 * stored type themselves and replace the registry object when it does not fit. Methods whose names
 * end in Locked expect the caller to hold FLock already.
 */
#include "core/settings/RegLumoraUnit.h"

#include "platform/MessageBoxService.h"

#include <QtEndian>

namespace {

// Gives the eight bytes of the value in little-endian order on every host, the form
// ReadFloatSetting decodes: 1.0 becomes 00 00 00 00 00 00 F0 3F.
QByteArray floatBytes(double Value)
{
  QByteArray bytes(sizeof(double), '\0');
  qToLittleEndian<double>(Value, bytes.data());
  return bytes;
}

} // namespace

TRegLumora::TRegLumora(QObject *Owner) : QObject(Owner)
{
  // One try covers the whole catalogue, so the first row that fails ends the creation of the rows
  // after it. The error is shown and the object is still constructed.
  try {
    FRegistry = std::make_unique<TRegistry>(KEY_ALL_ACCESS);
    FRegistry->SetRootKey(HKEY_CURRENT_USER);

    // The keys and values the catalogue marks as created here, each only when it is missing.
#define LUMORA_SETTINGS_KEY(Id, Base, Subkey) const QString key##Id = (Base) + QStringLiteral(Subkey);
// These rows expand to nothing here, because only the created keys and values matter at start-up.
// The key strings above are locals of this block, so a key's row must come before the rows that
// use it.
#define LUMORA_SETTING(Type, Key, Name, Default, Getter, Setter)
#define LUMORA_SETTING_GET(Type, Key, Name, Default, Getter)
#define LUMORA_SETTING_SET(Type, Key, Name, Setter)
#define LUMORA_SETTING_SPECIAL(Type, Key, Name, Placeholder, Getter, Setter)
#define LUMORA_SETTING_SPECIAL_GET(Type, Key, Name, Placeholder, Getter)
#define LUMORA_SETTING_PASSWORD(Key, Name, Getter, Setter)
#define LUMORA_CREATED_KEY(Key)                                                                                        \
  if (!FRegistry->KeyExists(key##Key))                                                                                 \
    FRegistry->CreateKey(key##Key);
// The inner catch closes the key before it passes the error on to the outer one, so neither way
// out of a row leaves its key current.
#define LUMORA_CREATED_VALUE(Type, Key, Name, Default)                                                                 \
  try {                                                                                                                \
    FRegistry->OpenKey(key##Key, true);                                                                                \
    if (!FRegistry->ValueExists(QStringLiteral(Name)))                                                                 \
      FRegistry->Write##Type(QStringLiteral(Name), Default);                                                           \
  } catch (...) {                                                                                                      \
    FRegistry->CloseKey();                                                                                             \
    throw;                                                                                                             \
  }                                                                                                                    \
  FRegistry->CloseKey();
#include "core/settings/RegLumoraCatalogue.def"
  } catch (const std::exception &e) {
    MessageDlg(QStringLiteral("Error starting registry. Message: ") + QString::fromUtf8(e.what()), mtError, mbOK);
  }
  // FRegistry is still null only if creating it was what failed. This second attempt stands
  // outside the try, so a repeated failure leaves the constructor as an exception. The root key
  // need not be set here, since openSettingsKeyLocked sets it on each call.
  if (!FRegistry)
    FRegistry = std::make_unique<TRegistry>(KEY_ALL_ACCESS);
}

TRegLumora::~TRegLumora()
{
  if (FRegistry)
    FRegistry->CloseKey();
}

void TRegLumora::resetRegistryLocked()
{
  // An error while closing is swallowed because the old object is about to be discarded and must
  // not block its replacement.
  try {
    if (FRegistry)
      FRegistry->CloseKey();
  } catch (...) {}
  // The new object has no current key. That is enough for the typed reads and writes, which open
  // their key on every call.
  FRegistry = std::make_unique<TRegistry>(KEY_ALL_ACCESS);
  FRegistry->SetRootKey(HKEY_CURRENT_USER);
}

void TRegLumora::ResetRegistry()
{
  QMutexLocker lock(&FLock);
  resetRegistryLocked();
}

void TRegLumora::openSettingsKeyLocked(const QString &Key)
{
  // Creating opens an existing key as well; a key that cannot be made current shows up as an
  // error of the read or write that follows.
  FRegistry->CloseKey();
  // Set again each time because work run through WithRegistry has the same object in hand and may
  // have left another root.
  FRegistry->SetRootKey(HKEY_CURRENT_USER);
  FRegistry->OpenKey(Key, true);
}

// The key stays current only until another call takes the lock, so work that depends on it belongs
// in WithRegistry.
void TRegLumora::OpenSettingsKey(const QString &Key)
{
  QMutexLocker lock(&FLock);
  openSettingsKeyLocked(Key);
}

// Work must not call this class's public methods: FLock is not recursive, so the thread would wait
// for itself. It must also open the key it needs, as the current one is whatever the last call
// left.
void TRegLumora::WithRegistry(const std::function<void(TRegistry &)> &Work)
{
  QMutexLocker lock(&FLock);
  Work(*FRegistry);
}

QString TRegLumora::ReadStringSetting(const QString &Key, const QString &Name, const QString &Default)
{
  QMutexLocker lock(&FLock);
  openSettingsKeyLocked(Key);
  TRegValue value;
  if (!FRegistry->ReadValue(Name, value)) {
    FRegistry->WriteString(Name, Default);
    return Default;
  }
  // A value of another type is left in the registry as it is; the caller gets the default, and the
  // registry object is renewed for the next call.
  if (value.Type != REG_SZ && value.Type != REG_EXPAND_SZ) {
    resetRegistryLocked();
    return Default;
  }
  return value.Text;
}

qint32 TRegLumora::ReadIntegerSetting(const QString &Key, const QString &Name, qint32 Default)
{
  QMutexLocker lock(&FLock);
  openSettingsKeyLocked(Key);
  TRegValue value;
  if (!FRegistry->ReadValue(Name, value)) {
    FRegistry->WriteInteger(Name, Default);
    return Default;
  }
  if (value.Type != REG_DWORD) {
    resetRegistryLocked();
    return Default;
  }
  // The stored number is unsigned, so the cast restores the sign: 0xFFFFFFFF reads as -1, matching
  // the cast in WriteIntegerSetting.
  return qint32(value.Number);
}

bool TRegLumora::ReadBoolSetting(const QString &Key, const QString &Name, bool Default)
{
  QMutexLocker lock(&FLock);
  openSettingsKeyLocked(Key);
  TRegValue value;
  if (!FRegistry->ReadValue(Name, value)) {
    FRegistry->WriteBool(Name, Default);
    return Default;
  }
  // Text and numbers are both accepted, and only a value above zero is true: the text " 1 " and
  // the number 5 give true, while "0" and 0xFFFFFFFF (-1 after the cast) give false. Any other
  // type leaves number at 0 and reads as false.
  qint64 number = 0;
  if (value.Type == REG_SZ) {
    bool ok = false;
    number = value.Text.trimmed().toLongLong(&ok);
    // Not a decimal integer: no rule tells what it means, so the default holds and the stored
    // text stays as it is.
    if (!ok)
      return Default;
  } else if (value.Type == REG_DWORD) {
    number = qint32(value.Number);
  }
  return number > 0;
}

double TRegLumora::ReadFloatSetting(const QString &Key, const QString &Name, double Default)
{
  QMutexLocker lock(&FLock);
  openSettingsKeyLocked(Key);
  TRegValue value;
  if (!FRegistry->ReadValue(Name, value)) {
    FRegistry->WriteFloat(Name, Default);
    return Default;
  }
  // The size is checked along with the type because the decoding below reads exactly eight bytes
  // from the buffer.
  if (value.Type != REG_BINARY || value.Bytes.size() != qsizetype(sizeof(double))) {
    resetRegistryLocked();
    return Default;
  }
  return qFromLittleEndian<double>(value.Bytes.constData());
}

QByteArray TRegLumora::ReadBinarySetting(const QString &Key, const QString &Name, const QByteArray &)
{
  QMutexLocker lock(&FLock);
  // Opening creates a missing key even though a missing value is not written.
  openSettingsKeyLocked(Key);
  return FRegistry->ReadBinaryData(Name);
}

// A failed write is tried once more on a fresh registry object, with the key opened again because
// the new object has none. FLock is held across both attempts, so no other call sees the state
// between them. A second failure goes to the caller as an exception.
void TRegLumora::writeSetting(const QString &Key, const QString &Name, const TRegValue &Value)
{
  QMutexLocker lock(&FLock);
  try {
    openSettingsKeyLocked(Key);
    FRegistry->WriteValue(Name, Value);
  } catch (const std::exception &) {
    resetRegistryLocked();
    openSettingsKeyLocked(Key);
    FRegistry->WriteValue(Name, Value);
  }
}

void TRegLumora::WriteStringSetting(const QString &Key, const QString &Name, const QString &Value)
{
  writeSetting(Key, Name, TRegValue::String(Value));
}

void TRegLumora::WriteIntegerSetting(const QString &Key, const QString &Name, qint32 Value)
{
  writeSetting(Key, Name, TRegValue::Dword(quint32(Value)));
}

void TRegLumora::WriteBoolSetting(const QString &Key, const QString &Name, bool Value)
{
  writeSetting(Key, Name, TRegValue::Dword(Value ? 1 : 0));
}

void TRegLumora::WriteFloatSetting(const QString &Key, const QString &Name, double Value)
{
  writeSetting(Key, Name, TRegValue::Binary(floatBytes(Value)));
}

void TRegLumora::WriteBinarySetting(const QString &Key, const QString &Name, const QByteArray &Value)
{
  writeSetting(Key, Name, TRegValue::Binary(Value));
}
