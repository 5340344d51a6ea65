#pragma once

#include <QByteArray>
#include <QString>

// The result file through which an information plug-in answers the program: one file in the
// user's private temporary folder, so no other local user can plant or redirect an answer. The
// plug-in writes it under a temporary name beside it and renames it over; the program reads it
// without following a symbolic link. Both sides link this unit.
namespace PluginResultFile {

// <private temporary folder>/lmm-pluginresult.xml
QString FileName();
// The answer that says "nothing found": the declaration and an empty xmldata element.
QString EmptyAnswer();
// The text as lines ended by CR LF, in ISO-8859-1 as declared (UTF-8, declared so, when a
// character does not fit). False when the file could not be written.
bool Write(const QString &Text);
bool WriteEmpty();
// The whole text, lines joined with CR LF; empty when the file is missing, is not a regular file
// of this user, is a symbolic link or is larger than any answer can be.
QString Read();
void Remove();
// True when the file is missing or holds only the empty answer (blanks and control characters
// around it aside).
bool IsEmpty();
// The same test on a text already read.
bool IsEmptyAnswer(const QString &Text);

} // namespace PluginResultFile
