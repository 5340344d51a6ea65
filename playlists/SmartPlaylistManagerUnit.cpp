/*
 * Finds smart playlist templates in a folder, reads their query text, conditions and limits, and
 * renames them. The manager keeps no state: each call loads the file anew through a query
 * controller of its own, so a change on disk shows at the next call. The strict XML check guards
 * the listing only; the other methods take the file name as given. A rename writes the changed
 * template to a new file and removes the old one last.
 */
#include "playlists/SmartPlaylistManagerUnit.h"

#include "core/files/VXAClassHelperUnit.h"
#include "platform/FileOps.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

namespace {

// The header test of the template parser counts a file that does not load as a match; only
// well-formed files (without a document type) whose root carries the id are smart playlists.
bool isSmartPlaylistFile(const QString &FileName)
{
  QFile file(FileName);
  if (!file.open(QIODevice::ReadOnly))
    return false;
  QXmlStreamReader reader(&file);
  bool rootMatches = false;
  bool seenRoot = false;
  // Reads on to the end even when the root has matched, because an error further down, such as a
  // missing end tag, must also rule the file out.
  while (!reader.atEnd()) {
    const auto token = reader.readNext();
    if (token == QXmlStreamReader::DTD)
      return false;
    if (token == QXmlStreamReader::StartElement && !seenRoot) {
      seenRoot = true;
      rootMatches = reader.attributes().value(QLatin1String("id")) == QLatin1String(kSmartPlaylistTemplateId);
    }
  }
  return seenRoot && rootMatches && !reader.hasError();
}

} // namespace

void TSmartPlaylistManager::ListSmartPlaylists(const QString &Folder, QStringList &List) const
{
  // Subfolders are not entered. The files come in the order the file system gives, and List keeps
  // what it held before.
  QDirIterator it(Folder, {QStringLiteral("*.xml")}, QDir::Files | QDir::Hidden | QDir::System);
  while (it.hasNext()) {
    const QString file = it.next();
    if (isSmartPlaylistFile(file))
      List << file;
  }
}

std::unique_ptr<TSmartPlaylistEntry> TSmartPlaylistManager::CreateEntry(const QString &FileName) const
{
  auto entry = std::make_unique<TSmartPlaylistEntry>();
  entry->FileName = FileName;
  // This call loads the file with its own controller and drops the limiter, so the file is loaded
  // a second time below to fill the entry's one.
  GetQueryText(FileName, entry->QueryText);
  TQueryController controller;
  controller.LoadFromFile(FileName, entry->Limiter);
  return entry;
}

void TSmartPlaylistManager::GetQueryText(const QString &FileName, QString &Text) const
{
  TQueryController controller;
  TQueryLimiter limiter;
  controller.LoadFromFile(FileName, limiter);
  controller.GetQueryText(Text);
  // The line breaks go without a space in their place: "a\r\nb" becomes "ab".
  Text.remove(QStringLiteral("\r\n"));
}

void TSmartPlaylistManager::GetWhereClauses(const QString &FileName, QString &SubtrackCondition,
                                            QString &TrackCondition, TQueryLimiter &Limiter)
{
  TQueryController controller;
  controller.LoadFromFile(FileName, Limiter);
  controller.GetWhereClause(TrackCondition);
  if (controller.Subtracks())
    controller.GetSubtrackWhereClause(SubtrackCondition);
  else
    SubtrackCondition.clear();
}

bool TSmartPlaylistManager::RenameSmartPlaylist(const QString &FileName, const QString &NewName) const
{
  const QString target = QFileInfo(FileName).absolutePath() + QLatin1Char('/') + NewName + QStringLiteral(".xml");
  // Names keep to what every file system takes, so that the file can be copied to a device.
  if (NewName.isEmpty() || TVXAClassHelper::ReplaceInvalidFileNameChars(NewName, QStringLiteral("_")) != NewName ||
      QFileInfo::exists(target))
    return false;
  QFile source(FileName);
  if (!source.open(QIODevice::ReadOnly))
    throw std::runtime_error(QStringLiteral("Cannot open file \"%1\".").arg(FileName).toStdString());
  QByteArray data = source.readAll();
  source.close();
  // Either kind of line end is accepted. A final line end leaves an empty last entry, which is
  // dropped because the join below adds the closing one again.
  QList<QByteArray> lines = data.replace("\r\n", "\n").split('\n');
  if (!lines.isEmpty() && lines.last().isEmpty())
    lines.removeLast();
  // Both values go in with a single arg call, so a "%1" typed in the name is not expanded in turn.
  const QByteArray header = QStringLiteral("<template id=\"%1\" description=\"%2\" version=\"1\">")
                                .arg(QLatin1String(kSmartPlaylistTemplateId), TVXAClassHelper::XMLEncode(NewName))
                                .toLatin1();
  // The whole line is exchanged, which relies on the header tag standing alone on its line.
  for (QByteArray &line : lines)
    if (line.contains("<template id=\""))
      line = header;
  // Written beside the old file under the new name, which must still be free when it is moved there.
  const QString temporary = target + QStringLiteral(".tmp");
  if (!LumoraFileOps::ReplaceFileContents(temporary, lines.join("\r\n") + "\r\n"))
    return false;
  if (!LumoraFileOps::MoveNoReplace(temporary, target)) {
    QFile::remove(temporary);
    return false;
  }
  // Last of all, so that a failure in any step above leaves the old playlist in place.
  QFile::remove(FileName);
  return true;
}

TSmartPlaylistManager &GetSmartPlaylistManager()
{
  static TSmartPlaylistManager manager;
  return manager;
}
