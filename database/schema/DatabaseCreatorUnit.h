#pragma once

// A new file database: a SQLite file with every table, index, the default rows and the genre
// styles, made in one transaction. The database manager builds its new databases with
// CreateNewDatabase; CreateDatabaseFile is the collection data module's own way to make one where
// it is given no other.

#include <QString>

// Creates the database at FileName (an existing file is replaced). When that fails, FileName is
// changed to a new GUID-named file in FallbackFolder and creation is tried once more. Errors are
// logged, never raised; returns whether a database was made.
// Error: what went wrong with FileName itself (a full disk, a folder that cannot be written), when
// it could not be made.
bool CreateDatabaseFile(QString &FileName, const QString &FallbackFolder, QString *Error = nullptr);

// One attempt; raises EAdoError. A half-made file is deleted.
void CreateNewDatabase(const QString &FileName);

// "{xxxxxxxx-...}.sqlite" in Folder.
QString NewGuidDatabaseName(const QString &Folder);
