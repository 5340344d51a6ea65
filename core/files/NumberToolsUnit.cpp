// Sizes, lengths and times as text, the rating bytes of the tags against the collection's
// ratings, and the equalizer's and the encoder's numbers.

#include "core/files/NumberToolsUnit.h"

#include <QLocale>

#include <algorithm>

namespace {

QString formatFixed2(double value)
{
  // The decimal sign follows the default locale, but thousands are not grouped: 1234.5 gives
  // "1234.50" or "1234,50".
  QLocale locale;
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  return locale.toString(value, 'f', 2);
}

QString twoDigits(qint64 value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

constexpr quint8 kRatingBytes[10] = {25, 51, 76, 102, 127, 153, 178, 204, 229, 255};

} // namespace

// Two straight slopes meet at 14 and 15: position 7 gives 1.5 and 21 gives 0.8. Position is not
// clamped here, as it is in GetPreampFactor, so the caller keeps it within 0 to 30.
double TNumberTools::PreampPositionToFactor(int Position)
{
  if (Position <= 14)
    return 2.0 - Position / 14.0;
  return 1.0 - (Position - 15) / 30.0;
}

QString TNumberTools::FormatSize(qint64 Bytes, bool WithDecimals)
{
  // Whole megabytes decide the unit, and exactly 1024 still reads as MB, whereas FormatMegabytes
  // changes to GB there. Without decimals the value is cut, not rounded: 1610612736 bytes give "1
  // GB", with decimals 1.50.
  const qint64 megabytes = Bytes / 1024 / 1024;
  if (megabytes <= 1024)
    return WithDecimals ? formatFixed2(double(Bytes) / 1048576.0) + QStringLiteral(" MB")
                        : QString::number(megabytes) + QStringLiteral(" MB");
  return WithDecimals ? formatFixed2(double(Bytes) / 1073741824.0) + QStringLiteral(" GB")
                      : QString::number(Bytes / 1024 / 1024 / 1024) + QStringLiteral(" GB");
}

QString TNumberTools::FormatMegabytes(qint64 Megabytes)
{
  if (Megabytes >= 1024)
    return formatFixed2(double(Megabytes) / 1024.0) + QStringLiteral(" GB");
  return formatFixed2(double(Megabytes)) + QStringLiteral(" MB");
}

// Without hours the minutes run on past 59: 3725 seconds give "62:05", with hours "01:02:05".
QString TNumberTools::FormatDuration(bool WithHours, qint64 Seconds)
{
  if (WithHours)
    return twoDigits(Seconds / 3600) + ':' + twoDigits(Seconds % 3600 / 60) + ':' + twoDigits(Seconds % 60);
  return twoDigits(Seconds / 60) + ':' + twoDigits(Seconds % 60);
}

qint64 TNumberTools::ParseDuration(const QString &Text)
{
  // Fields are read at fixed places 0, 3 and 6, so Text needs two-digit hours in front: "01:02:05"
  // gives 3725. A missing or unreadable field counts as 0.
  auto field = [&Text](qsizetype from) {
    bool ok = false;
    const int value = Text.mid(from, 2).toInt(&ok);
    return ok ? value : 0;
  };
  return qint64(field(0)) * 3600 + field(3) * 60 + field(6);
}

void TNumberTools::ParseTimeText(const QString &Text, int &Hours, int &Minutes, int &Seconds)
{
  // -1 marks a field that is no number, and all three stay -1 when there are more than three
  // parts. Absent leading fields become 0, so "3:xx" gives 0, 3 and -1. Ranges are not checked:
  // "75" is 75 seconds.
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

quint8 TNumberTools::ByteToRating(quint8 Value) { return quint8(ByteToRatingValue(Value)); }

// Only an exact table value has a rating: 102 gives 4, while 100 gives 0.
int TNumberTools::ByteToRatingValue(quint8 Value)
{
  for (int rating = 1; rating <= 10; ++rating)
    if (kRatingBytes[rating - 1] == Value)
      return rating;
  return 0;
}

quint8 TNumberTools::RatingToByte(int Rating) { return quint8(RatingToByteValue(Rating)); }

int TNumberTools::RatingToByteValue(int Rating) { return Rating >= 1 && Rating <= 10 ? kRatingBytes[Rating - 1] : 0; }

// Comparing instead of subtracting cannot overflow, however far apart the values are.
int TNumberTools::CompareIntegers(qint64 A, qint64 B) { return A > B ? 1 : (A < B ? -1 : 0); }
int TNumberTools::CompareFloats(double A, double B) { return A > B ? 1 : (A < B ? -1 : 0); }
int TNumberTools::MinInteger(int A, int B) { return std::min(A, B); }

QString TNumberTools::GetLAMEArguments(int QualityIndex)
{
  static const int bitrates[] = {96, 128, 160, 192, 256, 320};
  static const char *const presets[] = {"medium", "standard", "extreme"};
  if (QualityIndex >= 0 && QualityIndex <= 5)
    return QStringLiteral("-b %1").arg(bitrates[QualityIndex]);
  if (QualityIndex >= 6 && QualityIndex <= 8)
    return QStringLiteral("--alt-preset %1").arg(QLatin1String(presets[QualityIndex - 6]));
  // An index outside 0 to 8 gets the same arguments as index 3.
  return QStringLiteral("-b 192");
}

double TNumberTools::GetPreampFactor(int Position)
{
  // Positions beyond the slider take the value of its nearer end: -5 gives 2.0 and 40 gives 0.5.
  const int p = std::clamp(Position, 0, 30);
  if (p <= 14)
    return 2.0 - p / 14.0;
  return 1.0 - (p - 15) / 30.0;
}
