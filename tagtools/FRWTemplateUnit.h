#pragma once

// Rename templates: how a new file name and a chain of folders are built from the tags and stream
// properties of an audio file, their file format, and the placeholder parser that applies them.

#include "core/text/L2ValueListsUnit.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QXmlStreamAttributes>

#include <functional>
#include <stdexcept>
#include <vector>

class TVXAAudioFile;

// At most this many fields per pattern and folder levels per template; more are not read.
inline constexpr int kFRWMaxFields = 100;
inline constexpr int kFRWMaxLevels = 100;

struct TFRW_Field
{
  QString Name; // display name of the value (the native "FRW Strings" text)
  QString Prefix;
  QString Suffix;
  QString EmptyText;
  qint32 LimitLength = 0;
  qint32 PaddingLength = 0;
  bool Pad = false; // read from old templates only; the parser does not use it
  bool operator==(const TFRW_Field &) const = default;
};

// The fields of one pattern; a list never holds a field with an empty Name.
using TFRW_NodeInfo = QList<TFRW_Field>;

// RenameMode: 0 rename in place, 1 copy into the folder structure, 2 move into it.
struct TFRW_Template
{
  QString Name;
  QString Version;
  TFRW_NodeInfo FileFields;
  QList<TFRW_NodeInfo> DirFields; // outermost first; no level is empty
  bool UseFolders = false;
  QString DestinationDir;
  quint8 RenameMode = 0;
  bool operator==(const TFRW_Template &) const = default;
};

class EFRWTemplate : public std::runtime_error
{
public:
  using std::runtime_error::runtime_error;
};

// One element of a template file as read: name, attributes, child elements.
struct TFRWXmlElement
{
  QString Name;
  QXmlStreamAttributes Attributes;
  std::vector<TFRWXmlElement> Children;

  // The first element of that name in document order, this one included; nullptr when none.
  const TFRWXmlElement *FindFirst(const QString &ElementName) const;
  // Raises EFRWTemplate for a file that is missing, not well formed or holds a DTD.
  static TFRWXmlElement ReadFile(const QString &FileName);
};

class TFRW_TemplateHandling
{
public:
  TFRW_Template Template;

  void Clear() { Template = TFRW_Template(); }
  bool HasDirFields() const { return !Template.DirFields.isEmpty(); }
  // Nothing happens when the file does not exist. Raises EFRWTemplate "Invalid Template ID" for
  // another kind of template, and for a broken file.
  void LoadFromFile(const QString &FileName);
  // Into the rename template folder; ".xml" is appended unless FileName ends with exactly that.
  // Folder level SkipLevel (from 0) is left out, -1 leaves none out. False, with the reason in
  // Error, when the file could not be written; an older file of that name is then unchanged.
  bool SaveToFile(const QString &FileName, int SkipLevel, QString *Error = nullptr) const;
  // The bytes SaveToFile writes.
  QByteArray FileBytes(int SkipLevel) const;
  // Fills the folder levels from an element shaped like "dirfields", from level 0, without
  // clearing first; each field gets PaddingLength = Padding and Pad = (Padding == 1).
  void ReadDirFields(const TFRWXmlElement &Node, int Padding);
  // The same with each field's own "paddinglength", as GetDirFieldsXML writes it, so that a
  // block read and written again is unchanged.
  void ReadDirFieldsWithPadding(const TFRWXmlElement &Node);
  // The "dirfields" element as SaveToFile writes it, CR LF after every line.
  void GetDirFieldsXML(int SkipLevel, QString &Text) const;

  // "%LMM_ROOT%" (the whole text, any letter case) is the program's music folder.
  static QString ExpandRootFolderToken(const QString &Text);

private:
  QStringList dirFieldLines(int SkipLevel) const;
  // Read levels take the places of the levels from 0 on; further ones are appended.
  void mergeDirFields(const TFRW_Template &Read);
};

// One placeholder the parser knows.
struct TFRWField
{
  QString DisplayName;
  int TextIndex = 0; // of the display name in "FRW Strings"; 0 for the literal names
  QString Placeholder;
  QString Value;
  QString EmptyText;
  qint32 LimitLength = 0;
  qint32 PaddingLength = 0;
  bool Pad = false;
};

class TFRWParserObject
{
public:
  // The placeholders in their fixed order, with the native display names.
  TFRWParserObject();

  void AddField(const QString &DisplayName, const QString &Placeholder);
  void ResetValues();
  // Setters and lookups act on the first entry with that placeholder; unknown ones are ignored.
  void SetFieldValue(const QString &Placeholder, const QString &Value);
  void SetFieldOptions(const QString &Placeholder, qint32 LimitLength, const QString &EmptyText, qint32 PaddingLength);
  QString GetPlaceholder(const QString &DisplayName) const;
  // The display name that stored templates carry for a placeholder; empty for an unknown one.
  QString GetDisplayName(const QString &Placeholder) const;
  QString GetFieldText(const QString &Placeholder) const;
  bool IsFieldPresent(const QString &Placeholder) const;
  bool IsNumericField(const QString &Placeholder) const;
  // Every placeholder in Text (letter case ignored) replaced by its entry's value, limited,
  // padded or replaced by the empty text. One pass over Text: what a value brings in is never
  // read as a placeholder.
  QString ApplyFields(const QString &Text) const;

  int Count() const { return int(FFields.size()); }
  const TFRWField &Field(int Index) const { return FFields.at(std::size_t(Index)); }
  // By position in the fixed order, for the one who fills the values.
  void SetValueAt(int Index, const QString &Value) { FFields.at(std::size_t(Index)).Value = Value; }

private:
  int indexOf(const QString &Placeholder) const;
  QString output(const TFRWField &Field) const;
  std::vector<TFRWField> FFields;
};

class TParseObject
{
public:
  TParseObject();

  // The replacement list "CharacterReplacement.xml" of the rename template folder (or FileName);
  // a missing, unreadable or foreign file gives no replacements.
  void LoadCharacterReplacements();
  void LoadCharacterReplacements(const QString &FileName);
  QStringList FromTexts;
  QStringList ToTexts;

  // Only the values that cost a look-up of their own (the collection's album artist, the file's
  // date) and that Template does not use are left empty from here on; without it all are filled.
  void PrepareFor(const TFRW_Template &Template);
  // Resets every value, then takes them all from a loaded file; FileName is its full name,
  // Iterator the running number.
  void SetFieldValues(const TVXAAudioFile &AudioFile, const QString &FileName, int Iterator);
  // The new file name without folder and extension; empty without file fields.
  QString BuildFileName(const TFRW_Template &Template);
  // The relative folder path with a trailing "/", or empty.
  QString BuildFolderPath(const TFRW_Template &Template);

  QString ReplaceCharacters(const QString &Text) const;
  // ApplyFields, the replacement list, then what no file name may hold: the characters Windows
  // forbids become "_" and control characters are dropped, so no value adds a path component.
  QString Substitute(const QString &Text) const;
  static QString TrimTrailingDots(const QString &Text);
  static QString SafeNameText(const QString &Text);

  TFRWParserObject &Parser() { return FParser; }
  const TFRWParserObject &Parser() const { return FParser; }
  // The collection's album artist of a file, used while "Read Album Artist From Database" is on;
  // without one such files have none.
  std::function<QString(const QString &FileName)> AlbumArtistOfFile;

private:
  TFRWParserObject FParser;
  bool FAlbumArtistFromDatabase = true;
  bool FNeedsAlbumArtist = true;
  bool FNeedsFileDate = true;
  QString FDateOrder;
  TRatingFields FRatings;
  TReleaseTypeFields FReleaseTypes;
};

// The file's modification date in the locale's date order, then " hh:mm:ss"; empty when the
// date cannot be read.
QString FormatFileDate(const QString &FileName);
// The same with the order letters of the short date format ("MDY") given.
QString FormatFileDate(const QString &FileName, const QString &DateOrder);
// "%.2d.%.2d" of minutes and seconds, or "%.2d.%.2d.%.2d" with hours.
QString FormatSongLength(int Seconds, bool WithHours);
