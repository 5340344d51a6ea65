#pragma once

#include <QString>

// Remembers the column file of a list under "Column File" of its settings key, when the key exists.
void StoreListColumnFile(const QString &Key, const QString &FileName);

// Writes the built-in column template of the file's name to FileName when it does not exist.
void EnsureColumnsFile(const QString &FileName);
// The built-in template resource for a column file name.
QString ColumnsResourceFor(const QString &FileName);
