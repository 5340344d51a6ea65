// The class helper's numbers: sizes, bit rates, lengths and times as text, and the rating bytes
// of the tags against the collection's ratings.

#include "core/files/VXAClassHelperUnit.h"
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>
#include <sys/stat.h>

namespace {

QString formatFixed2(double value)
{
  QLocale locale;
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  return locale.toString(value, 'f', 2);
}

// Two is a minimum width, not a limit: 7 gives "07", 123 stays "123".
QString twoDigits(qint64 value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

// Indexed by rating minus one. Both directions of the conversion read this table, which is why
// they undo each other for ratings 1 to 10.
constexpr quint8 kRatingBytes[10] = {25, 51, 76, 102, 127, 153, 178, 204, 229, 255};

} // namespace

// ============================================================================ numbers

QString TVXAClassHelper::FormatSize(qint64 Bytes, bool WithDecimals)
{
  const qint64 megabytes = Bytes / 1024 / 1024;
  // The unit is chosen on whole megabytes, already cut by the division, and 1024 itself still
  // counts as megabytes. So 1073741824 bytes show as "1024.00 MB", and gigabytes start at 1025
  // whole megabytes, shown as "1.00 GB".
  if (megabytes <= 1024)
    return WithDecimals ? formatFixed2(double(Bytes) / 1048576.0) + QStringLiteral(" MB")
                        : QString::number(megabytes) + QStringLiteral(" MB");
  return WithDecimals ? formatFixed2(double(Bytes) / 1073741824.0) + QStringLiteral(" GB")
                      : QString::number(Bytes / 1024 / 1024 / 1024) + QStringLiteral(" GB");
}

QString TVXAClassHelper::FormatMegabytes(qint64 Megabytes)
{
  // Unlike FormatSize, the switch comes at 1024 itself: 1024 gives "1.00 GB", 1536 gives "1.50
  // GB".
  if (Megabytes >= 1024)
    return formatFixed2(double(Megabytes) / 1024.0) + QStringLiteral(" GB");
  return formatFixed2(double(Megabytes)) + QStringLiteral(" MB");
}

QString TVXAClassHelper::FormatDuration(bool WithHours, qint64 Seconds)
{
  // Without hours the minutes run on past 59: 3725 seconds give "01:02:05" with hours and "62:05"
  // without.
  if (WithHours)
    return twoDigits(Seconds / 3600) + ':' + twoDigits(Seconds % 3600 / 60) + ':' + twoDigits(Seconds % 60);
  return twoDigits(Seconds / 60) + ':' + twoDigits(Seconds % 60);
}

qint64 TVXAClassHelper::ParseDuration(const QString &Text)
{
  // Fields are read from fixed columns 0, 3 and 6, two characters each, and the separators are not
  // looked at. A field that is missing or no number counts as 0. "01:02:05" gives 3600 + 120 + 5 =
  // 3725, so the hours must be there, with two digits.
  auto field = [&Text](qsizetype from) {
    bool ok = false;
    const int value = Text.mid(from, 2).toInt(&ok);
    return ok ? value : 0;
  };
  return qint64(field(0)) * 3600 + field(3) * 60 + field(6);
}

void TVXAClassHelper::ParseTimeText(const QString &Text, int &Hours, int &Minutes, int &Seconds)
{
  // Here -1 marks what could not be read, and more than three parts leave all three values at -1.
  // Ranges are not checked: "125" gives 0, 0, 125. Empty text still counts as one part and gives
  // 0, 0, -1.
  Hours = Minutes = Seconds = -1;
  const QStringList parts = Text.split(':');
  auto number = [](const QString &part) {
    bool ok = false;
    const int value = part.toInt(&ok);
    return ok ? value : -1;
  };
  switch (parts.size()) {
  case 1: Hours = 0, Minutes = 0, Seconds = number(parts[0]); break;
  case 2: Hours = 0, Minutes = number(parts[0]), Seconds = number(parts[1]); break;
  case 3: Hours = number(parts[0]), Minutes = number(parts[1]), Seconds = number(parts[2]); break;
  default: break;
  }
}

quint8 TVXAClassHelper::ByteToRating(quint8 Value) { return quint8(ByteToRatingValue(Value)); }

int TVXAClassHelper::ByteToRatingValue(quint8 Value)
{
  // The byte must match exactly: 76 gives 3, but 77 gives 0, the same answer as for no rating.
  for (int rating = 1; rating <= 10; ++rating)
    if (kRatingBytes[rating - 1] == Value)
      return rating;
  return 0;
}

quint8 TVXAClassHelper::RatingToByte(int Rating) { return quint8(RatingToByteValue(Rating)); }

int TVXAClassHelper::RatingToByteValue(int Rating)
{
  // The range test guards the table index; a rating outside 1 to 10 becomes byte 0.
  return Rating >= 1 && Rating <= 10 ? kRatingBytes[Rating - 1] : 0;
}

// Compared rather than subtracted, since the difference of two 64-bit values may overflow or not
// fit the int result.
int TVXAClassHelper::CompareIntegers(qint64 A, qint64 B) { return A > B ? 1 : (A < B ? -1 : 0); }
// A NaN on either side fails both tests, so it compares as equal.
int TVXAClassHelper::CompareFloats(double A, double B) { return A > B ? 1 : (A < B ? -1 : 0); }
int TVXAClassHelper::MinInteger(int A, int B) { return std::min(A, B); }
int TVXAClassHelper::CountChar(const QString &Text, QChar Ch) { return int(Text.count(Ch)); }

QString TVXAClassHelper::RemoveTrailingComma(const QString &Text)
{
  // Takes off one comma at most: "a,b,," becomes "a,b,".
  return Text.endsWith(',') ? Text.left(Text.size() - 1) : Text;
}

QString TVXAClassHelper::QuoteText(const QString &Text)
{
  QString result = QStringLiteral("'");
  for (const QChar ch : Text) {
    // The escapes are those of a JavaScript string literal. Writing "<" as \x3C keeps a closing
    // script tag from showing up inside the literal, and 0x2028 and 0x2029 are escaped because
    // JavaScript treats them as line ends.
    switch (ch.unicode()) {
    case '\\': result += QLatin1String("\\\\"); break;
    case '\'': result += QLatin1String("\\'"); break;
    case '"': result += QLatin1String("\\\""); break;
    case '\n': result += QLatin1String("\\n"); break;
    case '\r': result += QLatin1String("\\r"); break;
    case '<': result += QLatin1String("\\x3C"); break;
    case 0x2028: result += QLatin1String("\\u2028"); break;
    case 0x2029: result += QLatin1String("\\u2029"); break;
    default:
      // The \x form takes exactly two hex digits, hence the padding: character 7 becomes \x07.
      if (ch.unicode() < 32)
        result += QStringLiteral("\\x%1").arg(ch.unicode(), 2, 16, QLatin1Char('0'));
      else
        result += ch;
    }
  }
  return result + QLatin1Char('\'');
}

QString TVXAClassHelper::AppendBracketed(const QString &Text, const QString &Extra)
{
  // No space goes before the bracket: "Song" and "Live" give "Song[Live]".
  return Extra.isEmpty() ? Text : Text + '[' + Extra + ']';
}

QString TVXAClassHelper::AppendBracketedAndParenthesized(const QString &Text, const QString &A, const QString &B)
{
  QString result = AppendBracketed(Text, A);
  if (!B.isEmpty())
    result += QStringLiteral(" (") + B + ')';
  return result;
}

QString TVXAClassHelper::ApplyNamingMaskFields(const QString &Mask, const QStringList &Fields)
{
  // The order here is the order the caller must give Fields in. A list that is too short yields
  // empty text for the rest.
  static const char *const placeholders[] = {"%alb", "%art", "%bitrate", "%rmx", "%sti", "%tit", "%ctr", "%ttr"};
  QString result = Mask.trimmed().isEmpty() ? QStringLiteral("%ctr - %art - %tit") : Mask;
  for (int i = 0; i < 8; ++i) {
    QString value = Fields.value(i);
    // The last two fields, %ctr and %ttr, use -1 for "no number", which must not reach the name.
    if (i >= 6 && value == QLatin1String("-1"))
      value.clear();
    result.replace(QLatin1String(placeholders[i]), value, Qt::CaseSensitive);
  }
  return result;
}

bool TVXAClassHelper::IsAutoSortWord(const QString &Word, const QString &AutoSortWordList)
{
  // List entries are compared as they stand, so the list must have no blanks around its commas.
  return AutoSortWordList.split(',').contains(Word, Qt::CaseInsensitive);
}

QString TVXAClassHelper::MakeSortName(const QString &Text, const QString &AutoSortWordList)
{
  const QStringList words = Text.split(' ');
  // A single word stays as it is, even when it is in the list. Otherwise "The Red Sky" with "the"
  // in the list becomes "Red Sky, The", the moved word keeping its own case.
  if (words.size() <= 1 || !IsAutoSortWord(words.first().toLower(), AutoSortWordList))
    return Text;
  QString rest = words.mid(1).join(' ');
  while (rest.endsWith(' '))
    rest.chop(1);
  return rest + QStringLiteral(", ") + words.first();
}

int TVXAClassHelper::IndexOfText(const QString &Text, const QStringList &List)
{
  const QString lower = Text.toLower();
  for (qsizetype i = 0; i < List.size(); ++i)
    if (List.at(i).toLower() == lower)
      return int(i);
  return -1;
}

QString TVXAClassHelper::GetLAMEArguments(int QualityIndex)
{
  static const int bitrates[] = {96, 128, 160, 192, 256, 320};
  static const char *const presets[] = {"medium", "standard", "extreme"};
  // 0 to 5 pick a bit rate and 6 to 8 a preset: 4 gives "-b 256", 7 gives "--alt-preset standard".
  // Other values get the same as index 3.
  if (QualityIndex >= 0 && QualityIndex <= 5)
    return QStringLiteral("-b %1").arg(bitrates[QualityIndex]);
  if (QualityIndex >= 6 && QualityIndex <= 8)
    return QStringLiteral("--alt-preset %1").arg(QLatin1String(presets[QualityIndex - 6]));
  return QStringLiteral("-b 192");
}

double TVXAClassHelper::GetPreampFactor(int Position)
{
  const int p = std::clamp(Position, 0, 30);
  // Two slopes meet at 1.0: position 0 gives 2.0, 7 gives 1.5, 14 and 15 both give 1.0, and 30
  // gives 0.5.
  if (p <= 14)
    return 2.0 - p / 14.0;
  return 1.0 - (p - 15) / 30.0;
}

QByteArray TVXAClassHelper::ScramblePassword(const QByteArray &Text, const QByteArray &Key)
{
  // An empty key has to leave here, as the index below divides by the key's length.
  if (Key.isEmpty())
    return Text;
  QByteArray result = Text;
  // XOR with the repeated key undoes itself, so a second call with the same key gives the text
  // back. The length stays the same.
  for (qsizetype i = 0; i < result.size(); ++i)
    result[i] = char(result.at(i) ^ Key.at(i % Key.size()));
  return result;
}
