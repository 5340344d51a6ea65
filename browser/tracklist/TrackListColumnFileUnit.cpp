#include "browser/tracklist/TrackListColumnFileUnit.h"

#include "platform/Registry.h"

void StoreListColumnFile(const QString &Key, const QString &FileName)
{
  TRegistry registry;
  if (registry.KeyExists(Key) && registry.OpenKey(Key, false))
    registry.WriteString(QStringLiteral("Column File"), FileName);
}
