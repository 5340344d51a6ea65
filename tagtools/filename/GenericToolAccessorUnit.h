#pragma once

#include <QList>
#include <QString>

// The filename-to-tag settings file: a root "template" with the id "#l2fn2ttemplate" holding one
// "options" element with an "option" per list entry (its "name" attribute names the list). Names
// and texts pass TVXAClassHelper::XMLEncode before the XML escaping, so the file stays ASCII.

struct TXMLOptionType
{
  QString Name;
  QString Text;
  bool operator==(const TXMLOptionType &) const = default;
};

inline constexpr const char *kFN2TTemplateId = "#l2fn2ttemplate";

enum class TFN2TReadResult { Ok, WrongId, Unreadable };

// The options in file order, their names and texts decoded. Nothing is returned unless Ok; Error
// then says what is wrong (with the line for a file that is not well-formed).
TFN2TReadResult ReadFN2TSettingsFile(const QString &FileName, QList<TXMLOptionType> &Options, QString &Error);
TFN2TReadResult ReadFN2TSettings(const QByteArray &Text, QList<TXMLOptionType> &Options, QString &Error);

// The whole file text: no XML declaration, two blanks per level.
QString FN2TSettingsText(const QList<TXMLOptionType> &Options);

// Replaces the file through a temporary file beside it; false with Error when it cannot be written.
bool WriteFN2TSettingsFile(const QString &FileName, const QList<TXMLOptionType> &Options, QString &Error);

// The program's default settings file, as it is written on the first read.
QByteArray FN2TDefaultSettings();

// Undoes XMLEncode in one pass: every entity and character reference is read once, so a text that
// itself looked like a reference comes back as it was.
QString FN2TDecodeText(const QString &Text);
