#pragma once

#include <QString>

// Numbers: sizes and durations as text and back, the rating bytes of the tags against the
// collection's ratings, comparisons, and the equalizer's and the encoder's settings.
class TNumberTools
{
public:
  TNumberTools() = delete;

  static QString FormatSize(qint64 Bytes, bool WithDecimals);
  static QString FormatMegabytes(qint64 Megabytes);
  static QString FormatDuration(bool WithHours, qint64 Seconds);
  static qint64 ParseDuration(const QString &Text);
  static void ParseTimeText(const QString &Text, int &Hours, int &Minutes, int &Seconds);
  static quint8 ByteToRating(quint8 Value);
  static int ByteToRatingValue(quint8 Value);
  static quint8 RatingToByte(int Rating);
  static int RatingToByteValue(int Rating);
  static int CompareIntegers(qint64 A, qint64 B);
  static int CompareFloats(double A, double B);
  static int MinInteger(int A, int B);
  static QString GetLAMEArguments(int QualityIndex);
  static double GetPreampFactor(int Position);
  // The factor of the equalizer's pre-amplification slider (0 top .. 30 bottom): 2.0 at the top,
  // 1.0 at 14 and 15, 0.5 at the bottom.
  static double PreampPositionToFactor(int Position);
};
