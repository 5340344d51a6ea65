/*
 * Turns the settings catalogue into a list of keys, names and values, and copies into the current
 * user's hive what is missing there. The list is built on first use by including the catalogue
 * with macros that record rows instead of making accessors, and it stays for the life of the
 * process. FillUserSettings walks that same list, so a row dropped while building it is not
 * written for the user either.
 */
#include "core/settings/MachineDefaultsUnit.h"

#include "core/settings/RegLumoraUnit.h"

#include <QHash>

#include <optional>
#include <tuple>

namespace LumoraMachineDefaults {

namespace {

std::optional<TRegValue> defaultValueString(const char *Text) { return TRegValue::String(QString::fromUtf8(Text)); }
std::optional<TRegValue> defaultValueInteger(qint32 Number) { return TRegValue::Dword(quint32(Number)); }
std::optional<TRegValue> defaultValueBool(bool Flag) { return TRegValue::Dword(Flag ? 1 : 0); }
// Binary values are not copied into the users' settings, so the machine keeps none.
[[maybe_unused]] std::optional<TRegValue> defaultValueFloat(double) { return std::nullopt; }

} // namespace

const std::vector<TMachineValue> &Values()
{
  static const std::vector<TMachineValue> values = [] {
    // Key ids are looked up only after the whole catalogue is read, so a row may stand before its
    // key.
    QHash<QString, QString> keys;
    std::vector<std::tuple<const char *, const char *, std::optional<TRegValue>>> rows;
#define LUMORA_SETTINGS_KEY(Id, Base, Subkey) keys.insert(QStringLiteral(#Id), Base + QStringLiteral(Subkey));
#define LUMORA_SETTING(Type, Key, Name, Default, Getter, Setter)                                                       \
  rows.emplace_back(#Key, Name, defaultValue##Type(Default));
#define LUMORA_SETTING_GET(Type, Key, Name, Default, Getter) rows.emplace_back(#Key, Name, defaultValue##Type(Default));
#define LUMORA_SETTING_SET(Type, Key, Name, Setter)
#define LUMORA_SETTING_SPECIAL(Type, Key, Name, Placeholder, Getter, Setter)
#define LUMORA_SETTING_SPECIAL_GET(Type, Key, Name, Placeholder, Getter)
#define LUMORA_SETTING_PASSWORD(Key, Name, Getter, Setter)
#define LUMORA_CREATED_VALUE(Type, Key, Name, Default) rows.emplace_back(#Key, Name, defaultValue##Type(Default));
#include "core/settings/RegLumoraCatalogue.def"
    std::vector<TMachineValue> list;
    for (const auto &[key, name, value] : rows) {
      QString path = keys.value(QString::fromLatin1(key));
      while (path.endsWith('\\'))
        path.chop(1);
      // Dropped are Float rows, which carry no value, and rows whose key id is unknown or leads to
      // an empty path.
      if (value && !path.isEmpty())
        list.push_back({path, QString::fromUtf8(name), *value});
    }
    return list;
  }();
  return values;
}

int FillUserSettings()
{
  QString root = REG_ROOT;
  root.chop(1);
  TRegistry user(KEY_ALL_ACCESS);
  user.SetRootKey(HKEY_CURRENT_USER);
  int written = 0;
  for (const TMachineValue &value : Values()) {
    // The delimiter in the second test keeps out a sibling key whose name merely begins like the
    // root.
    const bool below =
        value.Key.compare(root, Qt::CaseInsensitive) == 0 || value.Key.startsWith(root + '\\', Qt::CaseInsensitive);
    if (!below || !user.OpenKey(value.Key, true) || user.ValueExists(value.Name))
      continue;
    user.WriteValue(value.Name, value.Value);
    ++written;
  }
  return written;
}

} // namespace LumoraMachineDefaults
