#pragma once

#include <QString>

// A file whose content changes is written whole into a temporary file beside it, which then takes
// the file's place in one step; the original is never left half written.
namespace SafeFileReplace {

// FileName + "~", or, for names of 256 characters or more, the name with its last character
// replaced by "~".
QString TemporaryName(const QString &FileName);

// Replaces Target by the finished file Temporary in one step (rename(2)), carrying over the old
// file's permissions and modification time. Removes Temporary and gives false when that fails.
bool Commit(const QString &Temporary, const QString &Target, QString *Error = nullptr);

} // namespace SafeFileReplace
