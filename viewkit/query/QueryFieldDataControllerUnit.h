#pragma once

// The catalogue of the fields a query can test, the option lists of the condition editors and the
// conversions of their values into the numbers the library database stores.

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// Condition kind codes: the catalogue's field kinds, the condition classes and the "type" of a
// template row.
enum TQueryFieldKind : quint8 {
  qfkNone = 0,
  qfkText = 1,
  qfkValue = 2,
  qfkBoolean = 3,
  qfkDate = 4,
  qfkTime = 5,
  qfkSize = 6,
  qfkRating = 7,
  qfkRelType = 8,
  qfkFormat = 9,
  qfkOpenPara = 10,
  qfkClosePara = 11,
  qfkQuality = 12,
  qfkObscure = 13,
};

struct TQueryField
{
  QString Caption;
  quint8 FieldType = qfkNone;
  QString FieldName;
  bool ForSubtracks = false;
  bool InFilterList = false;
};

class TQueryFieldDataController
{
public:
  // List kind 1 gives the full catalogue of the query builder, every other kind the base one.
  explicit TQueryFieldDataController(quint8 ListKind);

  void AddField(quint8 Kind, const QString &Caption, const QString &FieldName, bool ForSubtracks, bool InFilterList);
  int Count() const { return static_cast<int>(FFields.size()); }
  // A negative index gives the first entry; an index at or past the end raises std::out_of_range.
  const TQueryField &GetField(int Index) const;
  int IndexOfFieldName(const QString &Name) const;
  int IndexOfCaption(const QString &Caption) const;
  QString GetCaptionList(bool SkipEmpty) const;
  // From 1, counting only the entries offered to the browsers' filter control; -1 when absent.
  int GetFilterFieldPosition(const QString &Name) const;

private:
  std::vector<TQueryField> FFields;
};

// The shared full catalogue, built once on first use (safe from any thread).
TQueryFieldDataController &GetQueryFieldDataController();

class TQueryFieldHelper
{
public:
  TQueryFieldHelper() = delete;
  static int RatingToByte(int StarIndex);
  static int TimeToSeconds(const QString &Text);
  static qint64 SizeToBytes(qint64 Value, int Unit);
  static QString GetUnitName(int Unit);
  static bool IsSubtrackField(const QString &FieldName);
};

// Option lists, one option a line (CR LF between them); the line position is the stored code.
#define LUMORA_QUERY_OPTION_LISTS(X)                                                                                   \
  X(GetTextOperators, 1)                                                                                               \
  X(GetFilterTextOperators, 16)                                                                                        \
  X(GetValueOperators, 2)                                                                                              \
  X(GetFilterValueOperators, 3)                                                                                        \
  X(GetRatingOperators, 4)                                                                                             \
  X(GetFilterRatingOperators, 5)                                                                                       \
  X(GetReleaseTypeOperators, 6)                                                                                        \
  X(GetFilterReleaseTypeOperators, 7)                                                                                  \
  X(GetBooleanChoices, 8)                                                                                              \
  X(GetTimeOperators, 9)                                                                                               \
  X(GetFilterTimeOperators, 10)                                                                                        \
  X(GetSizeOperators, 11)                                                                                              \
  X(GetFilterSizeOperators, 12)                                                                                        \
  X(GetRangeSeparator, 14)                                                                                             \
  X(GetFormatOperators, 15)                                                                                            \
  X(GetDateOperators, 17)                                                                                              \
  X(GetWeekdays, 18)                                                                                                   \
  X(GetDatePeriods, 19)                                                                                                \
  X(GetDateComparisons, 20)

class TQueryTextOptionValues
{
public:
  TQueryTextOptionValues() = delete;
#define LUMORA_DECLARE_QUERY_OPTIONS(Name, Index) static QString Name();
  LUMORA_QUERY_OPTION_LISTS(LUMORA_DECLARE_QUERY_OPTIONS)
#undef LUMORA_DECLARE_QUERY_OPTIONS
  static QString GetReleaseTypes();
  static QString GetFormats();
  static QString GetHourStarts();
  static QString GetHourEnds();
  static QString GetCombineOperators();
  static QString GetWeekdayName(int Index);
  // The item-type code stored for a line of GetFormats, -1 for a line it does not have. Fixed, so
  // that no translation can change what a stored condition compares.
  static int FormatCode(int FormatIndex);
  // The lines of an option list.
  static QStringList Lines(const QString &Options);
};

// The "QueryBuilder" text with that index.
QString QueryBuilderString(int Index);
