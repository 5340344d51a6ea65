/*
 * Tidies tag texts by the user's rules and keeps those rules in an XML file. Correct chains three
 * steps, general letter case, words with a fixed spelling and replacements, in one of two orders,
 * and trims the outcome. The word and replacement steps look things up in indexes that buildIndex
 * fills on first use, even from const methods. These indexes store positions in the rule lists, so
 * code that changes or reorders a list must call rulesChanged. LoadFromFile and SaveToFile share a
 * layout in which the order of the elements carries the meaning.
 */
#include "core/app/AutoCorrectManagerUnit.h"

#include "core/journal/LoggerUnit.h"
#include "platform/FileOps.h"
#include "platform/xml/XmlDocument.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>

namespace {

const QLatin1String kRootId("Lumora AutoCorrect");
const QLatin1String kLineEnd("\r\n");

// Splits at every single space, so runs of spaces survive as empty words; joining puts a space
// after every word, which the final trim removes again. Change appends a word's new text.
template <typename F> QString ForEachWord(const QString &Text, F &&Change)
{
  QString result;
  result.reserve(Text.size() + 8);
  const QStringView text(Text);
  // Traced on "a  b" with two spaces: the words are "a", "" and "b", and the result is "a  b "
  // with one blank too many at the end. An empty text still calls Change once, with an empty word,
  // and gives a single blank.
  qsizetype start = 0;
  for (;;) {
    const qsizetype space = text.indexOf(QLatin1Char(' '), start);
    const qsizetype end = space < 0 ? text.size() : space;
    Change(text.sliced(start, end - start), result);
    result += QLatin1Char(' ');
    if (space < 0)
      return result;
    start = space + 1;
  }
}

// Strips every character up to 0x20 from both ends, control characters and line breaks included.
// Unlike QString::trimmed, it leaves other Unicode spaces, such as the no-break space, in place.
QString TrimBlanks(const QString &Text)
{
  qsizetype first = 0;
  qsizetype last = Text.size();
  while (first < last && Text.at(first).unicode() <= 0x20)
    ++first;
  while (last > first && Text.at(last - 1).unicode() <= 0x20)
    --last;
  return Text.mid(first, last - first);
}

// The user's case rules. Only a few languages case letters differently from Unicode's default
// mapping; for the others the plain mapping gives the same text without the locale's slow path.
class TCaseRules
{
public:
  TCaseRules() : FSpecial(isSpecial(FLocale.language())) {}
  QString Upper(const QString &Text) const { return FSpecial ? FLocale.toUpper(Text) : Text.toUpper(); }
  QString Lower(const QString &Text) const { return FSpecial ? FLocale.toLower(Text) : Text.toLower(); }
  // Appends Word with its first letter upper-cased, as FirstUpper gives it; outside the languages
  // with rules of their own (Turkish "i"), a word that starts with ASCII needs no case tables.
  void AppendFirstUpper(QStringView Word, QString &Out) const
  {
    if (Word.isEmpty())
      return;
    // Under the special languages even ASCII must take the slow path, as Turkish turns "i" into a
    // dotted capital. Characters other than a to z, such as digits or "(", are copied unchanged.
    if (const char16_t first = Word.at(0).unicode(); !FSpecial && first < 0x80) {
      Out += QChar(first >= 'a' && first <= 'z' ? char16_t(first - ('a' - 'A')) : first);
      Out += Word.sliced(1);
      return;
    }
    Out += FirstUpper(Word.toString());
  }
  QString FirstUpper(const QString &Text) const
  {
    if (Text.isEmpty())
      return Text;
    // A letter outside the 16-bit range takes two code units. Both must go to Upper together,
    // since half a pair has no upper case.
    const qsizetype head = Text.at(0).isHighSurrogate() && Text.size() > 1 ? 2 : 1;
    return Upper(Text.left(head)) + Text.mid(head);
  }

private:
  static bool isSpecial(QLocale::Language Language)
  {
    return Language == QLocale::Turkish || Language == QLocale::Azerbaijani || Language == QLocale::Lithuanian;
  }
  // Must stay declared before FSpecial: members are initialised in this order, and the initialiser
  // of FSpecial reads the locale.
  QLocale FLocale;
  bool FSpecial;
};

// Text between CDATA markers; a "]]>" inside is split over two sections.
QString CData(const QString &Text)
{
  // The text "a]]>b" ends up as two sections holding "a]]" and ">b", which a parser joins back to
  // the original.
  QString body = Text;
  body.replace(QLatin1String("]]>"), QLatin1String("]]]]><![CDATA[>"));
  return QLatin1String("<![CDATA[") + body + QLatin1String("]]>");
}

QString Folded(QStringView Text) { return Text.toString().toCaseFolded(); }

// Length 5 sets bit 5, while 63 and everything longer share bit 63. The cap is needed because
// shifting a 64-bit value by 64 or more is undefined.
quint64 LengthBit(qsizetype Length) { return quint64(1) << std::min<qsizetype>(Length, 63); }

bool IsAscii(QStringView Text)
{
  return std::all_of(Text.begin(), Text.end(), [](QChar C) { return C.unicode() < 0x80; });
}

} // namespace

void TAutoCorrectManager::TWordIndex::Clear()
{
  Map.clear();
  Lengths = 0;
}

// An entry with the same folded text overwrites the earlier one, so the last insertion wins;
// buildIndex relies on this. The length is taken from the folded key because folding can change
// the length of non-ASCII text.
void TAutoCorrectManager::TWordIndex::Insert(const QString &Text, int Index)
{
  const QString key = Folded(Text);
  Map.insert(key, Index);
  Lengths |= LengthBit(key.size());
}

// With the keys "USA" and "AC/DC", bits 3 and 5 are set, so "love" with its four letters is turned
// away without folding or hashing. A word with non-ASCII characters skips this shortcut, as its
// folded length may differ.
int TAutoCorrectManager::TWordIndex::Find(QStringView Word) const
{
  if (Map.isEmpty())
    return -1;
  // Folding keeps the length of ASCII text, so such a word of a length no key has cannot match.
  if (!(Lengths & LengthBit(Word.size())) && IsAscii(Word))
    return -1;
  return Map.value(Folded(Word), -1);
}

// ============================================================================ rules

void TAutoCorrectManager::AddReplaceItem(const QString &Original, const QString &Replace, bool TreatAsWord)
{
  FReplacements.emplace_back(Original, Replace, TreatAsWord);
  rulesChanged();
}

void TAutoCorrectManager::ClearReplaceItems()
{
  FReplacements.clear();
  rulesChanged();
}

void TAutoCorrectManager::SetReplaceItem(int Index, const TReplaceItem &Item)
{
  // An Index out of range, negative ones included, makes at() throw std::out_of_range before
  // anything changes. GetReplaceItem hands out a const reference, so edits to an entry come
  // through here and the index is marked stale.
  FReplacements.at(static_cast<size_t>(Index)) = Item;
  rulesChanged();
}

void TAutoCorrectManager::SetCapitalizedWords(const QStringList &Words)
{
  FCapitalizedWords = Words;
  rulesChanged();
}

void TAutoCorrectManager::SortReplaceItems()
{
  QCollator collator{QLocale()};
  collator.setCaseSensitivity(Qt::CaseSensitive);
  // The sort is stable because order matters among equal originals: the first one wins in the word
  // look-up, and substring rules act in list order. Positions a caller remembered from before the
  // sort may now mean other entries.
  std::stable_sort(FReplacements.begin(), FReplacements.end(),
                   [&collator](const TReplaceItem &A, const TReplaceItem &B) {
                     return collator.compare(A.Original(), B.Original()) < 0;
                   });
  rulesChanged();
}

void TAutoCorrectManager::buildIndex() const
{
  if (FIndexValid)
    return;
  const TCaseRules rules;
  FWordIndex.Clear();
  FReplacementIndex.Clear();
  FSubstrings.clear();
  FSubstringsByFirst.clear();
  // Inserted from the end, so the first of equal entries wins.
  for (int i = int(FCapitalizedWords.size()) - 1; i >= 0; --i)
    FWordIndex.Insert(FCapitalizedWords.at(i), i);
  for (int i = int(FReplacements.size()) - 1; i >= 0; --i)
    if (FReplacements.at(size_t(i)).TreatAsWord())
      FReplacementIndex.Insert(FReplacements.at(size_t(i)).Original(), i);
  for (int i = 0; i < int(FReplacements.size()); ++i) {
    const TReplaceItem &item = FReplacements.at(size_t(i));
    // An empty Original would match between every two characters.
    if (!item.TreatAsWord() && !item.Original().isEmpty()) {
      // Keeps list order and pairs each rule with its position in FReplacements. If entry 0 is a
      // word rule, 1 is "feat" and 2 is "ft.", FSubstrings holds (1, "feat") and (2, "ft."), and
      // the letter "f" leads to positions 0 and 1 of FSubstrings.
      FSubstrings.emplace_back(i, rules.Lower(item.Original()));
      FSubstringsByFirst[FSubstrings.back().second.at(0)].push_back(int(FSubstrings.size()) - 1);
    }
  }
  // Set last, so that an exception during the build leaves the index marked stale and the next
  // look-up starts over.
  FIndexValid = true;
}

int TAutoCorrectManager::FindCapitalizedWord(const QString &Word) const
{
  buildIndex();
  return FWordIndex.Find(Word);
}

int TAutoCorrectManager::FindWordReplacement(const QString &Word) const
{
  buildIndex();
  return FReplacementIndex.Find(Word);
}

bool TAutoCorrectManager::IsWordReplacement(const QString &Word) const { return FindWordReplacement(Word) >= 0; }

// ============================================================================ correcting

void TAutoCorrectManager::Correct(const QString &Text, bool Enabled, QString &Result, bool ReplaceFirst) const
{
  // Switched off, the text is passed on exactly as it is, without even the trimming.
  if (!Enabled || Text.isEmpty()) {
    Result = Text;
    return;
  }
  // The order decides who has the last word on letter case. With the mode acmWords and a word rule
  // from "ft." to "feat.", replacing first ends in "Feat.", because the capitalization runs over
  // the new text; replacing last keeps "feat." as the user typed it.
  if (ReplaceFirst)
    Result = ApplyWordCapitalization(Capitalize(ApplyReplacements(Text)));
  else
    Result = ApplyReplacements(ApplyWordCapitalization(Capitalize(Text)));
  Result = TrimBlanks(Result);
}

QString TAutoCorrectManager::Capitalize(const QString &Text) const
{
  if (Text.isEmpty())
    return Text;
  const TCaseRules rules;
  switch (FMode) {
  // Everything is lower-cased first, so "HELLO World" becomes "Hello world"; capitals inside a
  // text survive only through the fixed spellings applied later.
  case acmSentence: return rules.FirstUpper(rules.Lower(Text));
  case acmWords:
    return ForEachWord(rules.Lower(Text),
                       [&rules](QStringView Word, QString &Out) { rules.AppendFirstUpper(Word, Out); });
  case acmUpperCase: return rules.Upper(Text);
  case acmLowerCase: return rules.Lower(Text);
  case acmCustom: {
    // Holds the characters after which a letter is upper-cased; the space is always among them.
    // With "-" configured, "hip-hop AC/DC" becomes "Hip-Hop Ac/dc", since "/" is no trigger.
    QString triggers = FCustomCapitalization;
    if (!triggers.contains(QLatin1Char(' ')))
      triggers.prepend(QLatin1Char(' '));
    const QString lower = rules.Lower(Text);
    QString result = rules.Upper(lower.left(1));
    result.reserve(lower.size() + 4);
    for (qsizetype i = 1; i < lower.size(); ++i) {
      const QChar c = lower.at(i);
      // Looks back in the lower-cased text and not in result, whose positions can drift when an
      // upper-case form is longer than the letter it replaces.
      if (triggers.contains(lower.at(i - 1)))
        result += rules.Upper(QString(c));
      else
        result += c;
    }
    return result;
  }
  // acmNone, acmNoCapitalization and unknown mode numbers leave the text alone.
  default: return Text;
  }
}

QString TAutoCorrectManager::ApplyWordCapitalization(const QString &Text) const
{
  buildIndex();
  if (FWordIndex.IsEmpty())
    return Text;
  // A word is whatever stands between two spaces, so an entry "USA" does not match "USA," with its
  // comma.
  return ForEachWord(Text, [this](QStringView Word, QString &Out) {
    const int index = FWordIndex.Find(Word);
    if (index >= 0)
      Out += FCapitalizedWords.at(index);
    else
      Out += Word;
  });
}

QString TAutoCorrectManager::ApplyReplacements(const QString &Text) const
{
  buildIndex();
  QString result = Text;
  // Each word is looked up once, so a replacement's own text is not looked up again as a word. The
  // substring rules below do work on the outcome.
  if (!FReplacementIndex.IsEmpty())
    result = ForEachWord(Text, [this](QStringView Word, QString &Out) {
      const int index = FReplacementIndex.Find(Word);
      if (index >= 0)
        Out += FReplacements.at(size_t(index)).Replace();
      else
        Out += Word;
    });
  if (FSubstrings.empty())
    return result;
  // Which rules apply is decided on the text as this step received it.
  const QString lower = TCaseRules().Lower(result);
  // One pass over the text finds every rule that occurs in it; they then act in list order.
  std::vector<char> occurs(FSubstrings.size(), 0);
  const QStringView text(lower);
  for (qsizetype at = 0; at < text.size(); ++at) {
    const auto candidates = FSubstringsByFirst.constFind(text.at(at));
    if (candidates == FSubstringsByFirst.cend())
      continue;
    // Only rules that begin with the character at this position are compared, and a rule already
    // found is not tested again.
    for (const int k : *candidates)
      if (!occurs[size_t(k)] && text.mid(at).startsWith(FSubstrings[size_t(k)].second))
        occurs[size_t(k)] = 1;
  }
  for (size_t k = 0; k < FSubstrings.size(); ++k) {
    if (!occurs[k])
      continue;
    const TReplaceItem &item = FReplacements.at(size_t(FSubstrings[k].first));
    // Replaces every occurrence regardless of case, but inserts the new text in exactly the case
    // the rule gives.
    result.replace(item.Original(), item.Replace(), Qt::CaseInsensitive);
  }
  return result;
}

// ============================================================================ file

void TAutoCorrectManager::LoadFromFile(const QString &FileName)
{
  LogMessage(QStringLiteral("Loading capitalizer: ") + FileName, llInfo);
  // The lists are emptied and the name is stored before reading, so after a failed load Save still
  // has a target: the file that was asked for.
  FReplacements.clear();
  FCapitalizedWords.clear();
  FFileName = FileName;
  rulesChanged();
  LumoraXml::TXmlDocument document;
  QString error;
  if (!document.LoadFromFile(FileName, &error)) {
    // A missing file is normal and stays silent; only a file that exists but cannot be read gets a
    // warning.
    if (QFileInfo::exists(FileName))
      LogMessage(QStringLiteral("The autocorrect rules could not be read: ") + error, llWarning);
    return;
  }
  const LumoraXml::TXmlElement root = document.Root();
  if (root.Attribute(QStringLiteral("id")) != kRootId)
    return;
  // The children are read by position, as earlier versions wrote them.
  bool ok = false;
  // Position 0 is the mode, 1 the custom characters, 2 the words and 3 the replacements.
  // SaveToFile has to write them in this same order. A mode that is no number falls back to
  // acmSentence.
  const int mode = root.ChildElement(0).Attribute(QStringLiteral("content")).toInt(&ok);
  FMode = ok ? quint8(mode) : quint8(acmSentence);
  FCustomCapitalization = root.ChildElement(1).Text();
  for (const LumoraXml::TXmlElement &word : root.ChildElement(2).ChildElements())
    FCapitalizedWords << word.Text();
  for (const LumoraXml::TXmlElement &word : root.ChildElement(3).ChildElements())
    FReplacements.emplace_back(word.ChildElement(0).Text(), word.ChildElement(1).Text(),
                               word.Attribute(QStringLiteral("TreatAsWord")) == QLatin1String("1"));
  SortReplaceItems();
}

void TAutoCorrectManager::SaveToFile(const QString &FileName, const QString &Encoding)
{
  SortReplaceItems();
  // The body is put together before the XML declaration because the declaration must name the
  // encoding that WritableEncoding returns for this very text.
  QString body;
  body += QStringLiteral("<field name=\"capitalization-mode\" content=\"%1\"/>").arg(int(FMode)) + kLineEnd;
  body += QLatin1String("<field name=\"custom-capitalization\">") + CData(FCustomCapitalization) +
          QLatin1String("</field>") + kLineEnd;
  body += QLatin1String("<words-capitalization>") + kLineEnd;
  for (const QString &word : FCapitalizedWords)
    body += QLatin1String("  <word>") + CData(word) + QLatin1String("</word>") + kLineEnd;
  body += QLatin1String("</words-capitalization>") + kLineEnd;
  body += QLatin1String("<replace-words>") + kLineEnd;
  // User text is joined with + after arg has filled the literal, so a "%1" inside a rule is
  // written as it stands.
  for (const TReplaceItem &item : FReplacements)
    body += QStringLiteral("<word TreatAsWord=\"%1\">  <original>").arg(item.TreatAsWord() ? 1 : 0) +
            CData(item.Original()) + QLatin1String("</original>  <replace>") + CData(item.Replace()) +
            QLatin1String("</replace></word>") + kLineEnd;
  body += QLatin1String("</replace-words>") + kLineEnd;
  body += QLatin1String("</xmldata>") + kLineEnd;
  const QString encoding = LumoraXml::WritableEncoding(Encoding, body);
  const QString text =
      QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?><xmldata id=\"%2\">").arg(encoding, kRootId) + kLineEnd +
      body;
  // The user's data folder may not be there yet (a first save before anything else was written).
  QDir().mkpath(QFileInfo(FileName).absolutePath());
  // The caller learns of a failed write only through this exception; the rules in memory stay as
  // they are, already sorted.
  if (!LumoraFileOps::ReplaceFileContents(FileName, LumoraXml::EncodeText(text, encoding)))
    throw EAutoCorrectError(FileName + QStringLiteral(": the autocorrect rules could not be written"));
}
