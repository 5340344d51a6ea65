/*
 * Produces a folder condition with its two bound values, and checks or joins stored paths in
 * memory. BelowFolderValues and IsAtOrBelow both clean the folder with StoredFolder first, so both
 * work from the same form.
 */
#include "database/FolderSqlUnit.h"

#include "platform/AdoConnection.h"
#include "platform/drives/Drives.h"

#include <QDir>

namespace FolderSql {

QString BelowFolderCondition(const QString &Column)
{
  // A column name cannot be bound as a value, so it is checked before it goes into the text.
  if (!IsSafeIdentifier(Column))
    throw EAdoError(QStringLiteral("Invalid column name: ") + Column);
  return QStringLiteral("(%1 = ? OR %1 LIKE ? ESCAPE '!')").arg(Column);
}

QVariantList BelowFolderValues(const QString &Folder)
{
  const QString folder = StoredFolder(Folder);
  QString pattern;
  // The added "/" keeps siblings out: "/A%B" becomes "/A!%B/%", which does not match "/A%BC".
  for (const QChar c : folder == QLatin1String("/") ? folder : folder + QLatin1Char('/')) {
    if (c == QLatin1Char('!') || c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('['))
      pattern += QLatin1Char('!');
    pattern += c;
  }
  return {folder, pattern + QLatin1Char('%')};
}

bool IsAtOrBelow(const QString &Path, const QString &Folder) { return LumoraDrives::IsPathAtOrBelow(Path, StoredFolder(Folder)); }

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
