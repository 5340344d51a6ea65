// The accessors of the settings catalogue: each one is one generic read or write of TRegLumora
// with the key, value name and default of its row in RegLumoraCatalogue.def.

#include "core/settings/RegLumoraUnit.h"

namespace {

// Built once per key: every getter goes to the registry, so the key text is not rebuilt per call.
#define LUMORA_SETTINGS_KEY(Id, Base, Subkey)                                                                          \
  [[maybe_unused]] const QString &SettingsKey##Id()                                                                    \
  {                                                                                                                    \
    static const QString Key = QString(Base) + QStringLiteral(Subkey);                                                 \
    return Key;                                                                                                        \
  }
// In this first pass only the key rows make code and the setting rows expand to nothing, so each
// SettingsKey function exists before the accessors of the second pass call it.
#define LUMORA_SETTING(Type, Key, Name, Default, Getter, Setter)
#define LUMORA_SETTING_GET(Type, Key, Name, Default, Getter)
#define LUMORA_SETTING_SET(Type, Key, Name, Setter)
#define LUMORA_SETTING_SPECIAL(Type, Key, Name, Placeholder, Getter, Setter)
#define LUMORA_SETTING_SPECIAL_GET(Type, Key, Name, Placeholder, Getter)
#define LUMORA_SETTING_PASSWORD(Key, Name, Getter, Setter)
#include "core/settings/RegLumoraCatalogue.def"

} // namespace

// The type word of a row is pasted onto LUMORA_DEFAULT_, so a type needs a macro here before a
// getter row can use it. A String default has to be a literal, since QStringLiteral builds its
// text at compile time.
#define LUMORA_DEFAULT_String(Default) QStringLiteral(Default)
#define LUMORA_DEFAULT_Integer(Default) qint32(Default)
#define LUMORA_DEFAULT_Bool(Default) bool(Default)
#define LUMORA_DEFAULT_Float(Default) double(Default)

// For example, a row with Bool, Prefs, "Show", true and GetShow becomes TSettingBool
// TRegLumora::GetShow(), which returns ReadBoolSetting(SettingsKeyPrefs(), "Show", bool(true)).
#define LUMORA_GETTER(Type, Key, Name, Default, Getter)                                                                \
  TRegLumora::TSetting##Type TRegLumora::Getter()                                                                      \
  {                                                                                                                    \
    return Read##Type##Setting(SettingsKey##Key(), QStringLiteral(Name), LUMORA_DEFAULT_##Type(Default));              \
  }
// The type word picks both the argument type and the Write method, so a new type needs both in
// TRegLumora.
#define LUMORA_SETTER(Type, Key, Name, Setter)                                                                         \
  void TRegLumora::Setter(TSettingArg##Type Value)                                                                     \
  {                                                                                                                    \
    Write##Type##Setting(SettingsKey##Key(), QStringLiteral(Name), Value);                                             \
  }

// Both members come from one row, so they cannot drift apart in key or value name.
#define LUMORA_SETTING(Type, Key, Name, Default, Getter, Setter)                                                       \
  LUMORA_GETTER(Type, Key, Name, Default, Getter)                                                                      \
  LUMORA_SETTER(Type, Key, Name, Setter)
#define LUMORA_SETTING_GET(Type, Key, Name, Default, Getter) LUMORA_GETTER(Type, Key, Name, Default, Getter)
#define LUMORA_SETTING_SET(Type, Key, Name, Setter) LUMORA_SETTER(Type, Key, Name, Setter)
// These getters and the password accessors have bodies of their own (RegLumoraComputedUnit.cpp).
#define LUMORA_SETTING_SPECIAL(Type, Key, Name, Placeholder, Getter, Setter) LUMORA_SETTER(Type, Key, Name, Setter)
// Nothing is left to make here: the getter is written by hand and the row names no setter.
#define LUMORA_SETTING_SPECIAL_GET(Type, Key, Name, Placeholder, Getter)
// A generated body would define these members a second time and break the build.
#define LUMORA_SETTING_PASSWORD(Key, Name, Getter, Setter)
#include "core/settings/RegLumoraCatalogue.def"
