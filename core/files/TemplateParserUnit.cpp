/*
 * Streams through an XML file, keeps the attributes of its root element and answers from them a
 * display text, an id match and a version. Both public methods open and parse the file anew at
 * each call, so nothing is cached between them.
 */
#include "core/files/TemplateParserUnit.h"

#include <QFile>
#include <QXmlStreamAttributes>
#include <QXmlStreamReader>

namespace {

struct RootElement
{
  bool Loaded = false;
  QXmlStreamAttributes Attributes;
};

// The whole document is read so that a file that is not well formed counts as not loaded, as a
// DOM load would.
RootElement readRoot(const QString &fileName)
{
  RootElement root;
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    return root;
  QXmlStreamReader reader(&file);
  bool seenRoot = false;
  while (!reader.atEnd()) {
    if (reader.readNext() == QXmlStreamReader::StartElement && !seenRoot) {
      root.Attributes = reader.attributes();
      seenRoot = true;
    }
  }
  root.Loaded = seenRoot && !reader.hasError();
  return root;
}

QString attribute(const QXmlStreamAttributes &attributes, const char *name)
{
  return attributes.value(QLatin1String(name)).toString();
}

QString description(const QXmlStreamAttributes &attributes)
{
  // Presence decides, not content: an empty "description" still wins over a filled "name".
  if (attributes.hasAttribute(QLatin1String("description")))
    return attribute(attributes, "description");
  return attribute(attributes, "name");
}

} // namespace

QString TTemplateParser::GetTemplateDescription(const QString &FileName)
{
  const RootElement root = readRoot(FileName);
  return root.Loaded ? description(root.Attributes) : QString();
}

bool TTemplateParser::ReadTemplateHeader(const QString &FileName, const QString &ExpectedId, QString &Description,
                                         QString &Version)
{
  // Cleared first, so that the two early returns below hand back empty texts and not what the
  // caller passed in.
  Description.clear();
  Version.clear();
  const RootElement root = readRoot(FileName);
  if (!root.Loaded)
    return true;
  // The presence test is needed because a missing attribute reads as an empty text, which would
  // otherwise match an empty ExpectedId.
  if (!root.Attributes.hasAttribute(QLatin1String("id")) || attribute(root.Attributes, "id") != ExpectedId)
    return false;
  Description = description(root.Attributes);
  if (root.Attributes.hasAttribute(QLatin1String("version")))
    Version = attribute(root.Attributes, "version");
  return true;
}
