#pragma once

// Stored folders are absolute "/" paths without a trailing "/". A folder holds another when it is
// the same path or a prefix of it up to a "/" ("Rock" never holds "Rockabilly"). In SQL the test
// is an equality or a LIKE whose pattern takes the folder literally, so that "%" and "_" in folder
// names match only themselves; rows are checked again with IsAtOrBelow.

#include <QString>
#include <QVariantList>

namespace FolderSql {

// "(<column> = ? OR <column> LIKE ? ESCAPE '!')"; Column must be a plain column name.
QString BelowFolderCondition(const QString &Column = QStringLiteral("path"));
// The two values of BelowFolderCondition for Folder.
QVariantList BelowFolderValues(const QString &Folder);
bool IsAtOrBelow(const QString &Path, const QString &Folder);
// Folder cleaned ("//", ".", ".." resolved) and without a trailing "/" ("/" stays).
QString StoredFolder(const QString &Folder);
// The full file name of a stored row.
QString StoredFileName(const QString &Path, const QString &FileName);

} // namespace FolderSql
