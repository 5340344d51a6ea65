#pragma once

// The tables of a database file of the older Access format, read through the mdbtools programs.

#include <QString>
#include <QStringList>

// Reads an Access file into a new SQLite file with "mdb-schema" and "mdb-export" (argument lists,
// no shell); raises std::runtime_error naming the file and the tool's message.
void ReadAccessFileIntoSqlite(const QString &AccessFile, const QString &SqliteFile, const QStringList &Tables = {});
