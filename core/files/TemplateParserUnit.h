#pragma once

#include <QString>

// Reads the root element of an XML template file (its kind, description and version) without
// loading the template itself, for the lists of templates of the wizards and managers.
class TTemplateParser
{
public:
  TTemplateParser() = delete;

  // The root's "description", else its "name"; empty for a file that does not load.
  static QString GetTemplateDescription(const QString &FileName);

  // False when the root has no "id" or another one than ExpectedId (compared exactly). A file
  // that does not load (missing or not well formed) answers true with empty texts, so that the
  // callers list it under its file name.
  static bool ReadTemplateHeader(const QString &FileName, const QString &ExpectedId, QString &Description,
                                 QString &Version);
};
