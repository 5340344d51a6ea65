#pragma once

#include <QByteArray>
#include <QString>

// The MP3 tools rewrite a file as three parts: its first HeadSize bytes, new bytes, and everything
// from RestStart to the end. The result goes to a temporary file beside it that then takes the
// file's place, so that a failure leaves the original as it was.
namespace MP3FileRewrite {

// False with the reason in *Error when a part cannot be read whole or the file cannot be written.
bool Rewrite(const QString &FileName, qint64 HeadSize, const QByteArray &Insert, qint64 RestStart,
             QString *Error = nullptr);

// "(backup)" in front of the file's name, in its folder.
QString BackupName(const QString &FileName);
// Copies the file to its backup name; an existing backup is kept. False when no copy was made.
bool CreateBackup(const QString &FileName);

} // namespace MP3FileRewrite
