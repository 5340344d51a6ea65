/*
 * Gives a list a column file to start from and remembers which file it uses. When the file is
 * missing, its name picks a built-in template, whose text is written there. A failure on the way
 * goes to the log and not to the caller.
 */
#include "browser/tracklist/TrackListColumnFileUnit.h"

#include "core/files/BuiltinTemplatesUnit.h"
#include "core/journal/LoggerUnit.h"
#include "platform/Registry.h"

#include <QFile>
#include <QFileInfo>

#include <exception>

namespace {

// The lists' column files by name, with their built-in templates.
struct TColumnTemplate
{
  const char *Name;
  const char *Resource;
};
const TColumnTemplate kColumnTemplates[] = {
    {"FileBrowser", "FileBrowserColumns"},         {"MusicLibrary", "MusicLibraryColumns"},
    {"ArtistBrowser", "ArtistBrowserColumns"},     {"AlbumBrowser", "AlbumBrowserColumns"},
    {"PlaylistBrowser", "PlaylistBrowserColumns"}, {"SimpleSearch", "SimpleSearchColumns"},
};

} // namespace

void StoreListColumnFile(const QString &Key, const QString &FileName)
{
  TRegistry registry;
  if (registry.KeyExists(Key) && registry.OpenKey(Key, false))
    registry.WriteString(QStringLiteral("Column File"), FileName);
}

// Only the name part counts, compared without case: "lists/musiclibrary.xml" gives
// "DBE/MusicLibraryColumns". A name not in the table, such as "Mine.xml", falls back to the album
// browser's template.
QString ColumnsResourceFor(const QString &FileName)
{
  const QString name = QFileInfo(FileName).fileName();
  for (const TColumnTemplate &file : kColumnTemplates)
    if (name.compare(QLatin1String(file.Name) + QStringLiteral(".xml"), Qt::CaseInsensitive) == 0)
      return QStringLiteral("DBE/") + QLatin1String(file.Resource);
  return QStringLiteral("DBE/AlbumBrowserColumns");
}

void EnsureColumnsFile(const QString &FileName)
{
  if (FileName.isEmpty() || QFileInfo::exists(FileName))
    return;
  try {
    // The template is fetched before the file is created: if that throws, no empty file is left
    // behind for a later call to take as an existing one.
    const QByteArray text = BuiltinTemplateText(ColumnsResourceFor(FileName));
    QFile file(FileName);
    // The settings store made the folder; a file that appeared meanwhile is left as it is.
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
      file.write(text);
    else
      LogMessage(QStringLiteral("Could not write the column file ") + FileName + QStringLiteral(": ") +
                     file.errorString(),
                 llError);
  } catch (const std::exception &error) {
    LogMessage(QStringLiteral("Column file ") + FileName + QStringLiteral(": ") + QString::fromUtf8(error.what()),
               llError);
  }
}
