#pragma once

// "CharacterReplacement.xml": the characters the file rename wizard replaces in new file names,
// written here and read by TParseObject::LoadCharacterReplacements.

#include <QString>
#include <QStringList>

#include <stdexcept>

class ECharacterReplacementFile : public std::runtime_error
{
public:
  explicit ECharacterReplacementFile(const QString &Message) : std::runtime_error(Message.toStdString()) {}
};

// The attribute escaping of the file, replacement by replacement: "<" and ">" first, then "&", so
// that "<" is stored as "&amp;lt;"; the reader decodes once more to get the character back. A
// replacement text that itself holds "&lt;" therefore comes back as "<": the file format has
// always been so.
QString EscapeCharacterReplacementText(const QString &Text);

// Writes the pairs in order (CR LF lines, declared ISO-8859-1; UTF-8, declared so, when a
// character does not fit), replacing the file through a temporary file beside it. Raises
// ECharacterReplacementFile naming the file when it cannot be written; the old file then stays.
void SaveCharacterReplacements(const QString &FileName, const QStringList &Originals, const QStringList &Replacements);
