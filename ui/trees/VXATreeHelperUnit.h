#pragma once

#include <QString>

// Value kinds of the track-list columns.
enum TColumnKind : quint8 {
  ckOther = 0,
  ckText = 1,
  ckNumber = 2,
  ckRating = 3,
  ckQuality = 4,
  ckReleaseType = 5,
  ckLength = 6,
  ckObscure = 7,
};

class TVXATreeHelper
{
public:
  // The kind of value a column id such as "cn_artist" holds; ids compare without regard to case.
  static quint8 GetColumnKind(const QString &ColumnId);
};
