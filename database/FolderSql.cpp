/*
 * Builds the SQL condition and the bound values that select a folder and what lies below it, and
 * normalizes folder paths for both the SQL and the in-memory test. The condition's two
 * placeholders take the values in the order BelowFolderValues returns them.
 */
#include "database/FolderSql.h"

#include "database/DatabaseSqlHelpers.h"
#include "platform/AdoConnection.h"
#include "platform/drives/Drives.h"

#include <QDir>

namespace FolderSql {

QString BelowFolderCondition(const QString &Column)
{
  if (!IsSafeIdentifier(Column))
    throw EAdoError(QStringLiteral("Invalid column name: ") + Column);
  return QStringLiteral("(%1 = ? OR %1 LIKE ? ESCAPE '!')").arg(Column);
}

QVariantList BelowFolderValues(const QString &Folder)
{
  const QString folder = StoredFolder(Folder);
  // The root already ends in "/", so it gives "/%"; "/Rock_1" gives "/Rock!_1/%".
  return {folder,
          EscapeLikeLiteral(folder == QLatin1String("/") ? folder : folder + QLatin1Char('/')) + QLatin1Char('%')};
}

bool IsAtOrBelow(const QString &Path, const QString &Folder)
{
  return LumoraDrives::IsPathAtOrBelow(Path, StoredFolder(Folder));
}

QString StoredFolder(const QString &Folder)
{
  if (Folder.isEmpty())
    return Folder;
  return QDir::cleanPath(Folder);
}

QString StoredFileName(const QString &Path, const QString &FileName)
{
  return Path.endsWith(QLatin1Char('/')) ? Path + FileName : Path + QLatin1Char('/') + FileName;
}

} // namespace FolderSql
