/*
 * Looks up a column's value kind in a hash built once from the track field table; unknown ids give
 * ckOther.
 */
#include "ui/trees/VXATreeHelperUnit.h"

#include <QHash>

namespace {

struct TColumnKindRow
{
  const char *Id;
  quint8 Kind;
};

// Text entries get ckText, while field entries paste their Kind onto ck, so a Kind of Number gives
// ckNumber.
constexpr TColumnKindRow kColumnKinds[] = {
#define LUMORA_TRACK_TEXT(Id, Caption, Column, Property, Lock, Code, Search, SubSearch, Remote, ...) {Id, ckText},
#define LUMORA_TRACK_FIELD(Id, Caption, Kind, Column, Lock, Code, Search, SubSearch, Remote, ...) {Id, ck##Kind},
#include "core/TrackFieldTable.def"
};

} // namespace

quint8 TVXATreeHelper::GetColumnKind(const QString &ColumnId)
{
  static const QHash<QString, quint8> kinds = [] {
    QHash<QString, quint8> map;
    for (const TColumnKindRow &row : kColumnKinds)
      map.insert(QString::fromLatin1(row.Id).toLower(), row.Kind);
    return map;
  }();
  return kinds.value(ColumnId.toLower(), ckOther);
}
