/*
 * Turns a file name into tag values. Settings are read into word lists and templates when the
 * object is built; the name is then cleaned with the words and closed with an end mark. A template
 * becomes a regular expression with one capture group per known field code, ending in the same
 * mark, and a fit stores the captured texts in one slot per code. Set a name and, if wanted, a
 * match mode before matching, and read the values before the next match clears them. Expressions
 * are cached as text and in compiled form, and the compiled ones hold only for the options they
 * were built with.
 */
#include "tagtools/filename/FilenameToTagSubUnit.h"

#include "core/app/L2GlobalUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "platform/MessageBoxService.h"
#include "tagtools/filename/FN2TConstantsUnit.h"
#include "tagtools/filename/GenericToolAccessorUnit.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

namespace FilenameToTagSubUnit_cpp {

const QLatin1String kSettingsFileName("fn2tsettings.xml");
const QLatin1String kReplaceOriginal("FN2T Replace Original Words");
const QLatin1String kReplaceReplacement("FN2T Replace Replacement Words");
const QLatin1String kUserTemplate("FN2T User Defined Template");
const QLatin1String kRemoveWords("FN2T Remove Words");
const QLatin1String kRemoveLastWords("FN2T Remove Last Words");
// Stands in the settings file for a replace entry that is exactly one space; takeOptions turns it
// into the space and SaveLists turns it back.
const QLatin1String kSpace("%space");

// Appended to the name and to every expression, so that a match runs to the end of the name.
const QString &endMark()
{
  // Without the mark an ungreedy last group would stop after one character. The mark's character
  // is also allowed inside a text value, so a greedy group may run into the mark and has to
  // backtrack until all three characters are left over.
  static const QString mark(3, QChar(0x00A4));
  return mark;
}

// A text value: at least one character, never a path delimiter or a colon.
const QString &textGroup()
{
  // The first character may be anything but the excluded ones, while those after it must come from
  // the second set. The star lets a single character be a whole value.
  static const QString group = QStringLiteral("([^\\\\/:?*<>|\"][a-zA-Z0-9 @\\]\\[,_'()*+\\-.;&!`~%#") +
                               QString::fromUtf8("ß¿§½´¤\u201C\u201Dåäöüëïÿáóúéíýàòùèìñãõâôûêîçæø"
                                                 "ÅÄÖÜËÏÁÓÚÉÍÝÀÒÙÈÌÑÃÕÂÔÛÊÎÇÆØ") +
                               QStringLiteral("]*)");
  return group;
}

// Each result holds exactly one capturing group. Match counts one group per code, so a second pair
// of capturing parentheses here would shift the values after it to the wrong codes.
QString groupOf(TFN2TGroup Group)
{
  switch (Group) {
  case TFN2TGroup::Digits: return QStringLiteral("([\\d]+)");
  case TFN2TGroup::FourDigits: return QStringLiteral("([\\d]{4})");
  case TFN2TGroup::TwoDigits: return QStringLiteral("([\\d]{2})");
  case TFN2TGroup::Text: break;
  }
  return textGroup();
}

// The index in kFN2TCodes of the code starting at Position, or -1.
int codeAt(QStringView Text, qsizetype Position)
{
  // The length test comes first, so a "%" among the last three characters is never read past the
  // end and counts as literal text.
  if (Position + 4 > Text.size() || Text.at(Position) != u'%')
    return -1;
  // The comparison respects letter case: "%art" is a code, "%ART" is literal text, even though
  // names are matched caseless.
  const QStringView code = Text.mid(Position, 4);
  for (int i = 0; i < int(kFN2TCodes.size()); ++i)
    if (code == QLatin1String(kFN2TCodes[size_t(i)].Code))
      return i;
  return -1;
}

int codeIndex(QStringView Code) { return Code.size() == 4 ? codeAt(Code, 0) : -1; }

} // namespace FilenameToTagSubUnit_cpp

using namespace FilenameToTagSubUnit_cpp;

void TFN2TDuplicates::Add(const QString &RegEx, const QString &Template)
{
  // Both lists grow together, which keeps an expression and its template at the same index.
  // Repeated pairs are not filtered out.
  FRegExes << RegEx;
  FTemplates << Template;
}

TFilenameToTagSubClass::TFilenameToTagSubClass(bool UseFullPath, const QString &SettingsFolder)
    : FUseFullPath(UseFullPath), FSettingsFolder(SettingsFolder)
{
  // SettingsFile simply joins folder and name, so the slash must be there before LoadLists runs.
  // An empty folder stays empty, because that is the sign for working without a file.
  if (!FSettingsFolder.isEmpty() && !FSettingsFolder.endsWith(QLatin1Char('/')))
    FSettingsFolder += QLatin1Char('/');
  LoadLists();
}

TFilenameToTagSubClass::~TFilenameToTagSubClass()
{
  // A failed save shows its message box from here, while the object is being destroyed.
  if (SaveOnDestroy)
    SaveLists();
}

QString TFilenameToTagSubClass::SettingsFile() const { return FSettingsFolder + kSettingsFileName; }

void TFilenameToTagSubClass::LoadLists()
{
  // takeOptions appends, so without this a second load would double the entries.
  for (QStringList *list : {&UserTemplates, &RemoveWords, &RemoveLastWords, &ReplaceWords, &ReplaceWith})
    list->clear();
  BuiltInTemplates.clear();
  AllTemplates.clear();
  QList<TXMLOptionType> options;
  QString error;
  if (FSettingsFolder.isEmpty()) {
    ReadFN2TSettings(FN2TDefaultSettings(), options, error);
    takeOptions(options);
    return;
  }
  const QString file = SettingsFile();
  if (!QFile::exists(file)) {
    // The file object ends with this block, which closes the file and flushes the defaults before
    // they are read back below.
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(FN2TDefaultSettings()) < 0)
      LogMessage(QStringLiteral("The default filename-to-tag settings could not be written to %1: %2")
                     .arg(file, out.errorString()),
                 llError);
  }
  const TFN2TReadResult result = ReadFN2TSettingsFile(file, options, error);
  if (result != TFN2TReadResult::Ok && QFile::exists(file)) {
    // Kept before any save writes the (then empty) lists over it.
    const QString backup = file + QStringLiteral(".bak");
    // QFile::copy does not overwrite an existing file, so an older backup has to go first.
    QFile::remove(backup);
    const bool kept = QFile::copy(file, backup);
    LogMessage(QStringLiteral("The filename-to-tag settings file %1 cannot be used (%2)%3")
                   .arg(file, error,
                        kept ? QStringLiteral("; it is kept as ") + backup
                             : QStringLiteral("; it could not be kept as ") + backup),
               llWarning);
  }
  // Leaves every list empty, the built-in templates included, since takeOptions is what builds
  // them.
  if (result == TFN2TReadResult::Unreadable)
    return;
  if (result == TFN2TReadResult::WrongId)
    MessageDlg(QStringLiteral("Error in Filename To Tag Load Lists!"), mtInformation, mbOK);
  takeOptions(options);
}

// Entries keep their order within each list, and that order is what pairs a word with its
// replacement. Entries with other names are ignored.
void TFilenameToTagSubClass::takeOptions(const QList<TXMLOptionType> &Options)
{
  for (const TXMLOptionType &option : Options) {
    if (option.Name == kReplaceOriginal)
      ReplaceWords << (option.Text == kSpace ? QStringLiteral(" ") : option.Text);
    else if (option.Name == kReplaceReplacement)
      ReplaceWith << (option.Text == kSpace ? QStringLiteral(" ") : option.Text);
    else if (option.Name == kUserTemplate)
      UserTemplates << option.Text;
    else if (option.Name == kRemoveWords)
      RemoveWords << option.Text;
    else if (option.Name == kRemoveLastWords)
      RemoveLastWords << option.Text;
  }
  if (ReplaceWords.size() != ReplaceWith.size())
    LogMessage(QStringLiteral("The filename-to-tag settings file %1 holds %2 words to replace and %3 replacements; the "
                              "words without a partner are not used")
                   .arg(SettingsFile())
                   .arg(ReplaceWords.size())
                   .arg(ReplaceWith.size()),
               llWarning);
  buildTemplateLists();
}

void TFilenameToTagSubClass::buildTemplateLists()
{
  BuiltInTemplates.clear();
  if (!FUseFullPath) {
    for (const char *file : FN2TFileTemplates)
      BuiltInTemplates << QString::fromLatin1(file);
  } else {
    // With full paths each folder template is joined to each file template, except where both use
    // the same code: a folder template with "%art" skips the file templates that contain "%art",
    // as one value would otherwise be filled from two places.
    for (const char *folder : FN2TFolderTemplates) {
      const QString folderTemplate = QString::fromLatin1(folder);
      QStringList folderCodes;
      ExtractCodes(folderTemplate, folderCodes);
      for (const char *file : FN2TFileTemplates) {
        const QString fileTemplate = QString::fromLatin1(file);
        const bool clash = std::any_of(folderCodes.cbegin(), folderCodes.cend(),
                                       [&](const QString &Code) { return fileTemplate.contains(Code); });
        if (!clash)
          BuiltInTemplates << folderTemplate + fileTemplate;
      }
    }
  }
  AllTemplates = UserTemplates + BuiltInTemplates;
}

void TFilenameToTagSubClass::SetUserTemplates(const QStringList &Templates)
{
  // Assigning UserTemplates directly would leave AllTemplates with the old ones; this keeps the
  // two in step, user templates in front. Nothing is written to the file.
  UserTemplates = Templates;
  AllTemplates = UserTemplates + BuiltInTemplates;
}

bool TFilenameToTagSubClass::SaveLists()
{
  if (FSettingsFolder.isEmpty())
    return false;
  QList<TXMLOptionType> options;
  // Only a text of exactly one space is swapped for its placeholder; two spaces are stored as they
  // are.
  const auto add = [&options](const QString &Name, const QStringList &List, bool Spaces) {
    for (const QString &text : List)
      options << TXMLOptionType{Name, Spaces && text == QLatin1String(" ") ? QString(kSpace) : text};
  };
  add(kReplaceOriginal, ReplaceWords, true);
  add(kReplaceReplacement, ReplaceWith, true);
  add(kUserTemplate, UserTemplates, false);
  add(kRemoveWords, RemoveWords, false);
  add(kRemoveLastWords, RemoveLastWords, false);
  QString error;
  if (WriteFN2TSettingsFile(SettingsFile(), options, error))
    return true;
  const QString text =
      QStringLiteral("The filename-to-tag settings could not be saved to %1: %2").arg(SettingsFile(), error);
  LogMessage(text, llError);
  MessageDlg(text, mtError, mbOK);
  return false;
}

// Ungreedy, "%art - %tit" splits "A - B - C" into "A" and "B - C"; greedy, it gives "A - B" and
// "C". Without global settings the matching is ungreedy. A mode above 1 leaves options and
// anchoring as they were.
void TFilenameToTagSubClass::SetMatchMode(quint8 Mode)
{
  FMatchMode = Mode;
  if (Mode > 1)
    return;
  const bool greedy = L2Global() && L2Global()->Settings().GetGreedyMode();
  QRegularExpression::PatternOptions options = QRegularExpression::CaseInsensitiveOption;
  if (!greedy)
    options |= QRegularExpression::InvertedGreedinessOption;
  FAnchored = Mode == 1;
  // The cache is keyed by the expression text alone, so entries built with other options must go.
  // Anchoring is passed at match time and needs no clearing.
  if (options != FOptions)
    FCompiled.clear();
  FOptions = options;
}

void TFilenameToTagSubClass::TakeMatchOptions(const TFilenameToTagSubClass &Other)
{
  FMatchMode = Other.FMatchMode;
  FAnchored = Other.FAnchored;
  if (Other.FOptions != FOptions)
    FCompiled.clear();
  FOptions = Other.FOptions;
}

void TFilenameToTagSubClass::SetFileName(const QString &FileName)
{
  const qsizetype slash = FileName.lastIndexOf(QLatin1Char('/'));
  const qsizetype dot = FileName.lastIndexOf(QLatin1Char('.'));
  // A dot counts only behind the last slash: "a.b/song" stays whole, "a.b/song.mp3" becomes
  // "a.b/song". A name with neither gives -1 for both and is kept.
  FFileName = dot > slash ? FileName.left(dot) : FileName;
  FCleanedName = CleanFileName(FFileName);
  FSubject = FCleanedName + endMark();
}

// Neither cuts an extension nor cleans again, as a second cleaning could change the name further.
void TFilenameToTagSubClass::SetCleanedName(const QString &Name)
{
  FFileName = Name;
  FCleanedName = Name;
  FSubject = FCleanedName + endMark();
}

// The steps build on each other: words are removed everywhere, then at the end, then replaced.
// Words to remove must therefore be spelled as before the replacements, and list order matters:
// from "Song_x_y" the last words "_y", "_x" leave "Song", but "_x", "_y" leave "Song_x".
QString TFilenameToTagSubClass::CleanFileName(const QString &Name) const
{
  QString result = Name;
  for (const QString &word : RemoveWords)
    if (!word.isEmpty())
      result.remove(word, Qt::CaseSensitive);
  for (const QString &word : RemoveLastWords) {
    if (word.isEmpty())
      continue;
    // Only the first occurrence counts, found whatever its letter case.
    const qsizetype at = result.indexOf(word, 0, Qt::CaseInsensitive);
    if (at >= 0 && at + word.size() == result.size())
      result.chop(word.size());
  }
  const qsizetype pairs = std::min(ReplaceWords.size(), ReplaceWith.size());
  // Each pair works on the result of the one before. An empty word is skipped because
  // QString::replace would insert the replacement around every character.
  for (qsizetype i = 0; i < pairs; ++i)
    if (!ReplaceWords.at(i).isEmpty())
      result.replace(ReplaceWords.at(i), ReplaceWith.at(i), Qt::CaseSensitive);
  return result;
}

// Codes are not checked against the table, and a "%" near the end gives a shorter entry: "100%"
// yields "%", and "%%art" yields "%%ar" and "%art".
void TFilenameToTagSubClass::ExtractCodes(const QString &Template, QStringList &List)
{
  List.clear();
  for (qsizetype i = 0; i < Template.size(); ++i)
    if (Template.at(i) == QLatin1Char('%'))
      List << Template.mid(i, 4);
}

QString TFilenameToTagSubClass::BuildRegEx(const QString &Template)
{
  QString result;
  result.reserve(Template.size() * 8 + 3);
  for (qsizetype i = 0; i < Template.size(); ++i) {
    const QChar ch = Template.at(i);
    if (const int code = codeAt(Template, i); code >= 0) {
      result += groupOf(kFN2TCodes[size_t(code)].Group);
      // Together with the loop's own step this passes the four characters of the code.
      i += 3;
      continue;
    }
    switch (ch.unicode()) {
    case '\\': result += QLatin1String("\\\\"); break;
    case '.': result += QLatin1String("\\."); break;
    case '[': result += QLatin1String("\\["); break;
    case ']': result += QLatin1String("\\]"); break;
    case '(': result += QLatin1String("\\("); break;
    case ')': result += QLatin1String("\\)"); break;
    default: result += ch;
    }
  }
  return result + endMark();
}

// The reference points into the hash and may become invalid at the next insertion, so Match copies
// the text.
const QString &TFilenameToTagSubClass::RegExOf(const QString &Template)
{
  auto found = FRegExOfTemplate.find(Template);
  if (found == FRegExOfTemplate.end())
    found = FRegExOfTemplate.insert(Template, BuildRegEx(Template));
  return found.value();
}

const QRegularExpression *TFilenameToTagSubClass::Compiled(const QString &RegEx)
{
  auto found = FCompiled.find(RegEx);
  if (found == FCompiled.end()) {
    QElapsedTimer timer;
    timer.start();
    QRegularExpression expression(RegEx, FOptions);
    // Compiles now instead of at the first match, so that the timer covers the work.
    expression.optimize();
    found = FCompiled.insert(RegEx, expression);
    FCompileNanoseconds += timer.nsecsElapsed();
  }
  // An expression that does not compile stays cached too and gives nullptr again without another
  // attempt. The pointer holds only until the cache is next changed.
  return found->isValid() ? &found.value() : nullptr;
}

QRegularExpressionMatch TFilenameToTagSubClass::Execute(const QRegularExpression &Expression) const
{
  // Unanchored, "%ctr - %tit" fits "Disc 03 - Song" from the "03" on; anchored, it fails because
  // the name does not start with a digit.
  return Expression.match(FSubject, 0, QRegularExpression::NormalMatch,
                          FAnchored ? QRegularExpression::AnchorAtOffsetMatchOption
                                    : QRegularExpression::NoMatchOption);
}

void TFilenameToTagSubClass::ClearValues()
{
  for (QString &value : FValues)
    value.clear();
}

QString TFilenameToTagSubClass::Value(QStringView Code) const
{
  const int index = codeIndex(Code);
  // An unknown code and a known one that captured nothing both give an empty text.
  return index >= 0 ? FValues[size_t(index)] : QString();
}

// Appending codes join their pieces without a separator when a template repeats them: "%art -
// %art" on "A - B" gives "AB".
void TFilenameToTagSubClass::storeValue(int CodeIndex, const QString &Captured)
{
  QString &value = FValues[size_t(CodeIndex)];
  switch (kFN2TCodes[size_t(CodeIndex)].Keep) {
  case TFN2TKeep::Append: value += Captured; break;
  case TFN2TKeep::AppendTrimmed: value += Captured.trimmed(); break;
  case TFN2TKeep::Replace: value = Captured; break;
  case TFN2TKeep::ReplaceTrimmed: value = Captured.trimmed(); break;
  case TFN2TKeep::Drop: break;
  case TFN2TKeep::CDAndTrack: {
    QString &track = FValues[size_t(codeIndex(u"%ctr"))];
    QString &cd = FValues[size_t(codeIndex(u"%ccd"))];
    // One or two digits are a track number alone. From three on, the first digit is the CD: "203"
    // gives CD "02" and track "03", while "012" gives an empty CD and track "12". The CD is
    // replaced, the track appended to.
    if (Captured.size() < 3) {
      track += Captured;
      break;
    }
    const QChar first = Captured.at(0);
    cd = first >= QLatin1Char('1') && first <= QLatin1Char('9') ? QStringLiteral("0") + first : QString();
    track += Captured.mid(1);
    break;
  }
  }
}

bool TFilenameToTagSubClass::Match(const QString &Template)
{
  if (Template.isEmpty())
    return false;
  // Appended values would otherwise pile up from match to match. From here on a failed match
  // leaves all values empty, whereas an empty template returns earlier and keeps the old ones.
  ClearValues();
  FLastRegEx = RegExOf(Template);
  const QRegularExpression *expression = Compiled(FLastRegEx);
  if (!expression)
    return false;
  const QRegularExpressionMatch match = Execute(*expression);
  if (!match.hasMatch())
    return false;
  const int groups = match.lastCapturedIndex();
  // A template without codes can fit as plain text; there is nothing to store then.
  if (groups == 0)
    return true;
  // Only the codes that became groups are paired with them: a "%" that starts no known code is
  // literal text.
  int group = 0;
  // Must walk the template just as BuildRegEx does, so that the n-th code found meets the n-th
  // group. In "100% %tit" the first "%" starts no code, and group 1 goes to "%tit".
  for (qsizetype i = 0; i < Template.size() && group < groups; ++i)
    if (const int code = codeAt(Template, i); code >= 0) {
      storeValue(code, match.captured(++group));
      i += 3;
    }
  return true;
}
