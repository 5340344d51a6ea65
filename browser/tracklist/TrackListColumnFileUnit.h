#pragma once

#include <QString>

// Remembers the column file of a list under "Column File" of its settings key, when the key exists.
void StoreListColumnFile(const QString &Key, const QString &FileName);
