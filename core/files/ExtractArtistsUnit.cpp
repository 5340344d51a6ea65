/*
 * Cuts an artist text at its blanks, gathers words into names until a joining word ends one, then
 * divides names further at commas or slashes. The constructor does all this once, and the getters
 * only read the two parallel lists it fills.
 */
#include "core/files/ExtractArtistsUnit.h"

namespace {

struct JoinerWord
{
  const char *Word;
  const char *Canonical;
};

// Each spelling maps to the one form that is stored; a word has to match a spelling as a whole, in
// any case.
constexpr JoinerWord kJoiners[] = {
    {"ft", "feat."},          {"ft.", "feat."},
    {"feat", "feat."},        {"feat.", "feat."},
    {"featuring", "feat."},   {"vs", "vs."},
    {"vs.", "vs."},           {"pres", "presents"},
    {"pres.", "presents"},    {"present", "presents"},
    {"present.", "presents"}, {"presents", "presents"},
    {"and", "and"},           {"&", "&"},
    {"meets", "meets"},       {"joins", "joins"},
    {"with", "with"},         {"mit", "mit"},
    {"battles", "battles"},
};

} // namespace

TExtractArtistsClass::TExtractArtistsClass(const QString &ArtistText) : FArtistText(ArtistText) { Split(); }

bool TExtractArtistsClass::HasSeveralArtists() const { return FArtists.size() > 1; }

QString TExtractArtistsClass::GetEncodedText() const
{
  QString result;
  // "A ft. B" gives "|A|feat.|B|": each artist follows its joiner, and the first joiner is empty.
  for (qsizetype i = 0; i < FArtists.size(); ++i)
    result += FJoiners.value(i) + '|' + FArtists.at(i) + '|';
  return result;
}

QString TExtractArtistsClass::GetNormalizedText() const
{
  QString result;
  for (qsizetype i = 0; i < FArtists.size(); ++i)
    result += ' ' + FJoiners.value(i).trimmed() + ' ' + FArtists.at(i).trimmed();
  return result.trimmed();
}

bool TExtractArtistsClass::IsJoiner(const QString &Word)
{
  for (const JoinerWord &j : kJoiners)
    if (QString::compare(Word, QLatin1String(j.Word), Qt::CaseInsensitive) == 0)
      return true;
  return false;
}

QString TExtractArtistsClass::NormalizeJoiner(const QString &Word)
{
  for (const JoinerWord &j : kJoiners)
    if (QString::compare(Word, QLatin1String(j.Word), Qt::CaseInsensitive) == 0)
      return QString::fromLatin1(j.Canonical);
  return Word;
}

void TExtractArtistsClass::Split()
{
  QStringList names;
  QStringList joiners;
  QString current;
  for (const QString &word : FArtistText.split(' ')) {
    if (IsJoiner(word)) {
      // The name is added even when empty, so that names and joiners stay in step when two joiners
      // follow each other.
      names.append(current.trimmed());
      joiners.append(NormalizeJoiner(word.trimmed()));
      current.clear();
    } else {
      current += ' ' + word;
    }
  }
  if (!current.trimmed().isEmpty())
    names.append(current.trimmed());
  // The empty entry shifts the joiners by one, so that joiner i stands before name i. A joiner at
  // the very end of the text has no name after it and is dropped by the loop below.
  joiners.prepend(QString());

  FArtists.clear();
  FJoiners.clear();
  for (qsizetype i = 0; i < names.size(); ++i) {
    const QString &name = names.at(i);
    // One separator is used per name and the comma goes first: "A, B/C" gives "A" and "B/C".
    const QChar separator = name.contains(',') ? QChar(',') : (name.contains('/') ? QChar('/') : QChar());
    if (separator.isNull()) {
      FArtists.append(name);
      FJoiners.append(joiners.value(i));
      continue;
    }
    for (const QString &part : name.split(separator)) {
      FJoiners.append(FJoiners.isEmpty() ? QString() : QString(separator));
      FArtists.append(part.trimmed());
    }
  }
}
