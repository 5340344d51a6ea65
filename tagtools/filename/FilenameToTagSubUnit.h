#pragma once

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include <array>

struct TXMLOptionType;

// Reading tag values out of file names by templates such as "%ctr - %art - %tit": every field
// code ("%" and three letters) stands for a tag field, the rest is literal text. A matcher cleans
// the name with the user's word lists, turns a template into a regular expression, runs it and
// keeps one text value per field code. The word lists and user templates live in
// "fn2tsettings.xml" in the settings folder.

// Where a code's captured text goes.
enum class TFN2TKeep : quint8 { Append, AppendTrimmed, Replace, ReplaceTrimmed, Drop, CDAndTrack };
enum class TFN2TGroup : quint8 { Text, Digits, FourDigits, TwoDigits };

struct TFN2TCodeInfo
{
  const char *Code;
  TFN2TGroup Group;
  TFN2TKeep Keep;
};

// Every field code the matcher knows, in one table. "%far" (a secondary artist) captures text that
// no field takes, so that the groups after it stay paired with their own codes.
inline constexpr std::array<TFN2TCodeInfo, 48> kFN2TCodes = {{
    {"%art", TFN2TGroup::Text, TFN2TKeep::AppendTrimmed},
    {"%aar", TFN2TGroup::Text, TFN2TKeep::AppendTrimmed},
    {"%alb", TFN2TGroup::Text, TFN2TKeep::AppendTrimmed},
    {"%ast", TFN2TGroup::Text, TFN2TKeep::AppendTrimmed},
    {"%tit", TFN2TGroup::Text, TFN2TKeep::AppendTrimmed},
    {"%sti", TFN2TGroup::Text, TFN2TKeep::AppendTrimmed},
    {"%rmx", TFN2TGroup::Text, TFN2TKeep::AppendTrimmed},
    {"%com", TFN2TGroup::Text, TFN2TKeep::AppendTrimmed},
    {"%del", TFN2TGroup::Text, TFN2TKeep::AppendTrimmed},
    {"%far", TFN2TGroup::Text, TFN2TKeep::AppendTrimmed},
    {"%ctr", TFN2TGroup::Digits, TFN2TKeep::Append},
    {"%ttr", TFN2TGroup::Digits, TFN2TKeep::Replace},
    {"%ccd", TFN2TGroup::Digits, TFN2TKeep::Append},
    {"%tcd", TFN2TGroup::Digits, TFN2TKeep::Append},
    {"%cdt", TFN2TGroup::Digits, TFN2TKeep::CDAndTrack},
    {"%ltr", TFN2TGroup::Digits, TFN2TKeep::Drop},
    {"%rly", TFN2TGroup::FourDigits, TFN2TKeep::Replace},
    {"%rcy", TFN2TGroup::FourDigits, TFN2TKeep::Replace},
    {"%bpm", TFN2TGroup::Digits, TFN2TKeep::Replace},
    {"%day", TFN2TGroup::TwoDigits, TFN2TKeep::ReplaceTrimmed},
    {"%mon", TFN2TGroup::TwoDigits, TFN2TKeep::ReplaceTrimmed},
    {"%cmp", TFN2TGroup::Text, TFN2TKeep::ReplaceTrimmed},
    {"%lyr", TFN2TGroup::Text, TFN2TKeep::ReplaceTrimmed},
    {"%gen", TFN2TGroup::Text, TFN2TKeep::ReplaceTrimmed},
    {"%mod", TFN2TGroup::Text, TFN2TKeep::ReplaceTrimmed},
    {"%sit", TFN2TGroup::Text, TFN2TKeep::ReplaceTrimmed},
    {"%lan", TFN2TGroup::Text, TFN2TKeep::ReplaceTrimmed},
    {"%tem", TFN2TGroup::Text, TFN2TKeep::ReplaceTrimmed},
    {"%pre", TFN2TGroup::Text, TFN2TKeep::ReplaceTrimmed},
    {"%stu", TFN2TGroup::Text, TFN2TKeep::ReplaceTrimmed},
    {"%bor", TFN2TGroup::Text, TFN2TKeep::ReplaceTrimmed},
    {"%con", TFN2TGroup::Text, TFN2TKeep::ReplaceTrimmed},
    {"%pos", TFN2TGroup::Text, TFN2TKeep::ReplaceTrimmed},
    {"%med", TFN2TGroup::Text, TFN2TKeep::ReplaceTrimmed},
    {"%cat", TFN2TGroup::Text, TFN2TKeep::ReplaceTrimmed},
    {"%pro", TFN2TGroup::Text, TFN2TKeep::ReplaceTrimmed},
    {"%pub", TFN2TGroup::Text, TFN2TKeep::ReplaceTrimmed},
    {"%cop", TFN2TGroup::Text, TFN2TKeep::ReplaceTrimmed},
    {"%gro", TFN2TGroup::Text, TFN2TKeep::ReplaceTrimmed},
    {"%enc", TFN2TGroup::Text, TFN2TKeep::ReplaceTrimmed},
    {"%sse", TFN2TGroup::Text, TFN2TKeep::ReplaceTrimmed},
    {"%fow", TFN2TGroup::Text, TFN2TKeep::ReplaceTrimmed},
    {"%oar", TFN2TGroup::Text, TFN2TKeep::ReplaceTrimmed},
    {"%oti", TFN2TGroup::Text, TFN2TKeep::ReplaceTrimmed},
    {"%oyr", TFN2TGroup::Text, TFN2TKeep::ReplaceTrimmed},
    {"%olr", TFN2TGroup::Text, TFN2TKeep::ReplaceTrimmed},
    {"%ofn", TFN2TGroup::Text, TFN2TKeep::ReplaceTrimmed},
    {"%isr", TFN2TGroup::Text, TFN2TKeep::ReplaceTrimmed},
}};

// (The VCL name TDuplicates is taken by the list-duplicates enum.)
// The memory of choices made in the selection dialog: regular expression and template, pairwise.
class TFN2TDuplicates
{
public:
  void Add(const QString &RegEx, const QString &Template);
  int Count() const { return int(FRegExes.size()); }
  const QStringList &RegExes() const { return FRegExes; }
  const QStringList &Templates() const { return FTemplates; }

private:
  QStringList FRegExes, FTemplates;
};

class TFilenameToTagSubClass
{
public:
  // The settings file is read at once (LoadLists). Without a SettingsFolder no file is read or
  // written: the matcher works with the default lists.
  TFilenameToTagSubClass(bool UseFullPath, const QString &SettingsFolder);
  virtual ~TFilenameToTagSubClass();
  TFilenameToTagSubClass(const TFilenameToTagSubClass &) = delete;
  TFilenameToTagSubClass &operator=(const TFilenameToTagSubClass &) = delete;

  // Reads the settings file (writing the default one first when there is none) and builds the
  // template lists. A file that cannot be used is kept beside itself as "fn2tsettings.xml.bak".
  void LoadLists();
  // Writes the five lists; false when the file could not be written (the user is told why) or
  // the matcher has no settings folder.
  bool SaveLists();

  // 0: caseless and ungreedy; 1: the same, anchored at the first character. "Greedy Mode" leaves
  // ungreedy out. Any other mode is only kept.
  void SetMatchMode(quint8 Mode);
  quint8 MatchMode() const { return FMatchMode; }
  // Matches as Other does (the same options and anchoring).
  void TakeMatchOptions(const TFilenameToTagSubClass &Other);

  // Keeps the name without its extension and the cleaned name templates are matched on.
  void SetFileName(const QString &FileName);
  // For a name another matcher prepared already: matched as it is.
  void SetCleanedName(const QString &Name);
  QString FileName() const { return FFileName; }
  QString CleanedName() const { return FCleanedName; }
  QString CleanFileName(const QString &Name) const;

  // Every "%" of the template with the three characters behind it, in order.
  static void ExtractCodes(const QString &Template, QStringList &List);
  static QString BuildRegEx(const QString &Template);
  // True when the template fits the cleaned name; the values are then set.
  bool Match(const QString &Template);
  // The regular expression of the last match.
  QString LastRegEx() const { return FLastRegEx; }
  // The value of a field code after a match; empty for a code the matcher does not know.
  QString Value(QStringView Code) const;
  void ClearValues();

  bool UseFullPath() const { return FUseFullPath; }
  QString SettingsFolder() const { return FSettingsFolder; }
  QString SettingsFile() const;
  // Time spent compiling expressions so far.
  qint64 CompileNanoseconds() const { return FCompileNanoseconds; }

  // SaveLists when the matcher is freed.
  bool SaveOnDestroy = false;

  // Replaces the user templates; they are tried first from now on.
  void SetUserTemplates(const QStringList &Templates);

  // The lists: callers may replace the user templates and the word lists and then SaveLists.
  QStringList AllTemplates;
  // The built-in templates, or with full paths their combinations with the folder templates.
  QStringList BuiltInTemplates;
  QStringList UserTemplates;
  QStringList RemoveWords;
  QStringList RemoveLastWords;
  // Paired by position.
  QStringList ReplaceWords;
  QStringList ReplaceWith;

  TFN2TDuplicates Duplicates;

protected:
  // A template's expression, built once per matcher.
  const QString &RegExOf(const QString &Template);
  // The compiled expression with the current options, kept for the matcher's life; nullptr when
  // it does not compile.
  const QRegularExpression *Compiled(const QString &RegEx);
  // One run over the cleaned name followed by the end mark.
  QRegularExpressionMatch Execute(const QRegularExpression &Expression) const;

private:
  void buildTemplateLists();
  // Sorts the entries of the settings file into the lists and builds the template lists.
  void takeOptions(const QList<TXMLOptionType> &Options);
  void storeValue(int CodeIndex, const QString &Captured);

  QString FFileName, FCleanedName, FSubject;
  std::array<QString, kFN2TCodes.size()> FValues;
  quint8 FMatchMode = 0;
  bool FAnchored = false;
  QRegularExpression::PatternOptions FOptions =
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption;
  bool FUseFullPath;
  QString FSettingsFolder;
  QString FLastRegEx;
  QHash<QString, QString> FRegExOfTemplate;
  QHash<QString, QRegularExpression> FCompiled;
  qint64 FCompileNanoseconds = 0;
};
