/*
 * Turns one query condition into an SQL fragment, a readable text and a template row. SQL() and
 * Caption() are the entry points: they look the field name up in the catalogue, then hand its
 * column or caption to the Piece() or CaptionOf() of the kind. Op drives all three forms, so the
 * case numbers in a Piece() and the order of the format list in its CaptionOf() must change
 * together. An empty string is the common answer for a condition that cannot be expressed, such as
 * an unknown field or operator.
 */
#include "viewkit/query/QueryFieldClassesUnit.h"

#include "core/text/FormatUnit.h"
#include "core/text/L2ValueListsUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"

#include <QLocale>

#include <array>
#include <stdexcept>

namespace {

QString text(int Index, const QVariantList &Arguments) { return Format(QueryBuilderString(Index), Arguments); }

// The readable-text format of each Op, -1 where the Op has none.
int formatOf(const std::initializer_list<int> &Formats, quint8 Op)
{
  // Op is unsigned, so the upper bound is the only check needed: with {36, 37}, Op 1 gives 37 and
  // Op 2 gives -1.
  return Op < Formats.size() ? *(Formats.begin() + Op) : -1;
}

QString attribute(const char *Name, const QString &Value)
{
  // Both texts go in through one arg() call, so a "%1" inside Value stays plain text. Only Value
  // is encoded; Name has to be a valid attribute name already.
  return QStringLiteral(" %1=\"%2\"").arg(QLatin1String(Name), TVXAClassHelper::XMLEncode(Value));
}

bool inList(const QString &Column, std::initializer_list<const char *> Names)
{
  // The match is exact, including case and the table prefix.
  for (const char *name : Names)
    if (Column == QLatin1String(name))
      return true;
  return false;
}

QString n(qint64 Value) { return QString::number(Value); }

} // namespace

// ---- Base

QString TAbstractQueryField::SQL(const TQueryDialect &Dialect, bool Subtracks) const
{
  if (!IsValid())
    return {};
  // Parentheses compare no column, so they are rendered before the catalogue lookup, which could
  // reject them.
  if (Kind == qfkOpenPara || Kind == qfkClosePara)
    return Piece(Dialect, {});
  const TQueryFieldDataController &catalogue = GetQueryFieldDataController();
  const int index = catalogue.IndexOfFieldName(FieldName);
  if (index < 0)
    return {};
  const TQueryField &field = catalogue.GetField(index);
  // The catalogue's own type is tested as well as Kind, since a name may lead to an entry that has
  // no column to compare.
  if (field.FieldType == qfkNone || field.FieldType == qfkOpenPara || field.FieldType == qfkClosePara)
    return {};
  QString column = field.FieldName;
  static const QString detail = QStringLiteral("tblDetail.");
  // Only the table prefix is swapped, so a flagged column must have the same name in both tables:
  // tblDetail.x becomes tblSubtracks.x. Columns of other tables and unflagged ones stay as they
  // are.
  if (Subtracks && field.ForSubtracks && column.startsWith(detail))
    column = QStringLiteral("tblSubtracks.") + column.mid(detail.size());
  return Piece(Dialect, column);
}

QString TAbstractQueryField::Caption() const
{
  if (!IsValid())
    return {};
  const TQueryFieldDataController &catalogue = GetQueryFieldDataController();
  const int index = catalogue.IndexOfFieldName(FieldName);
  if (index < 0)
    return {};
  // Only std::out_of_range becomes an empty caption; any other exception still reaches the caller.
  try {
    return CaptionOf(catalogue.GetField(index).Caption);
  } catch (const std::out_of_range &) {
    // A value beyond its list (a damaged or foreign template) has no name to show.
    return {};
  }
}

// Leaves the tag open so that the kind can add its own value attributes before RowTail() closes
// it. The type written is the Kind number, the code CreateQueryField() switches on, so renumbering
// the kinds would change the meaning of saved rows.
QString TAbstractQueryField::RowHead(int Argument) const
{
  return QStringLiteral("<field type=\"%1\"").arg(Kind) + attribute("name", FieldName) +
         QStringLiteral(" argument=\"%1\"").arg(Argument);
}

QString TAbstractQueryField::RowTail() const { return attribute("operator", Operator) + QStringLiteral("/>"); }

// The caller owns the new condition. An unknown kind, qfkNone included, gives nullptr, so test the
// result before using it.
std::unique_ptr<TAbstractQueryField> CreateQueryField(quint8 Kind)
{
  switch (Kind) {
  case qfkText: return std::make_unique<TTextQueryField>();
  case qfkValue: return std::make_unique<TValueQueryField>();
  case qfkBoolean: return std::make_unique<TBooleanQueryField>();
  case qfkDate: return std::make_unique<TDateQueryField>();
  case qfkTime: return std::make_unique<TTimeQueryField>();
  case qfkSize: return std::make_unique<TSizeQueryField>();
  case qfkRating: return std::make_unique<TRatingQueryField>();
  case qfkRelType: return std::make_unique<TRelTypeQueryField>();
  case qfkFormat: return std::make_unique<TFormatQueryField>();
  case qfkOpenPara: return std::make_unique<TOpenParaQueryField>();
  case qfkClosePara: return std::make_unique<TCloseParaQueryField>();
  case qfkQuality: return std::make_unique<TQualityQueryField>();
  case qfkObscure: return std::make_unique<TObscureQueryField>();
  default: return nullptr;
  }
}

// ---- Text

QString TTextQueryField::Piece(const TQueryDialect &Dialect, const QString &Column) const
{
  const QString lower = Column.toLower();
  // This column yields no SQL whatever the operator, while CaptionOf() still describes the
  // condition.
  if (lower.contains(QLatin1String("tbldetail.featured_artist")))
    return {};
  const bool lyrics = lower.contains(QLatin1String("tbllyrics"));
  // SQL Server rejects = and <> on text and ntext columns but accepts LIKE and DATALENGTH there,
  // so lyrics take a separate route on that database.
  const bool sqlServerLyrics = lyrics && Dialect.DatabaseType == 2;
  // Value enters the SQL only through TextLiteral() or LikeComparison(). A new operator has to do
  // the same, because a quote in a raw value would end the literal early.
  const QString literal = Dialect.TextLiteral(Value);
  const QString empty = Dialect.TextLiteral(QString());
  const QString percent = QStringLiteral("%");
  switch (Op) {
  case 0: return Dialect.LikeComparison(Column, percent, Value, percent, false);
  case 1: return Dialect.LikeComparison(Column, percent, Value, percent, true);
  case 2:
    return sqlServerLyrics ? Dialect.LikeComparison(Column, {}, Value, {}, false)
                           : QStringLiteral("(%1 = %2) ").arg(Column, literal);
  // In SQL a NULL column satisfies neither = nor <>, so rows without a value are found by neither
  // this case nor the one above.
  case 3:
    return sqlServerLyrics ? Dialect.LikeComparison(Column, {}, Value, {}, true)
                           : QStringLiteral("(%1 <> %2) ").arg(Column, literal);
  case 4: return Dialect.LikeComparison(Column, {}, Value, percent, false);
  case 5: return Dialect.LikeComparison(Column, percent, Value, {}, false);
  case 6:
    // For lyrics only NULL counts as empty; for other columns an empty string does too. DATALENGTH
    // of NULL is NULL, so both lyrics forms test the same thing.
    if (lyrics)
      return sqlServerLyrics ? QStringLiteral("(DataLength(%1) IS NULL) ").arg(Column)
                             : QStringLiteral("(%1 IS NULL) ").arg(Column);
    return QStringLiteral("((%1 IS NULL) OR (%1 = %2)) ").arg(Column, empty);
  case 7:
    if (lyrics)
      return sqlServerLyrics ? QStringLiteral("(DataLength(%1) IS NOT NULL) ").arg(Column)
                             : QStringLiteral("(%1 IS NOT NULL) ").arg(Column);
    // The inner test is true for NULL and never unknown, which makes this the exact opposite of
    // case 6.
    return QStringLiteral("(NOT((%1 IS NULL) OR (%1 = %2))) ").arg(Column, empty);
  default: return {};
  }
}

QString TTextQueryField::CaptionOf(const QString &FieldCaption) const
{
  const int format = formatOf({30, 31, 32, 33, 34, 35, 28, 29}, Op);
  if (format < 0)
    return {};
  // Operators 6 and 7 ask whether there is a value at all, so their formats take the caption
  // alone.
  return Op >= 6 ? text(format, {FieldCaption}) : text(format, {FieldCaption, Value});
}

QString TTextQueryField::XMLRow() const { return RowHead(Op) + attribute("value", Value) + RowTail(); }

// ---- Number

QString TValueQueryField::Piece(const TQueryDialect &, const QString &Column) const
{
  // In these columns NULL counts as 0, so a comparison with 0 has to name it: "bpm = 0" also
  // accepts NULL, while "bpm = 5" stays a plain comparison.
  const bool missingIsZero = inList(Column, {"tblDetail.bpm", "tblDetail.PlayCounter"});
  // In these columns -1 stands beside 0 as "not known", so equal to 0 accepts both and not equal
  // to 0 excludes both.
  const bool minusOneUnknown =
      inList(Column, {"tblDetail.total_tracks", "tblDetail.current_track", "tblDetail.current_cd",
                      "tblDetail.total_cds", "tblDetail.relyear", "tblDetail.recyear"});
  const QString &c = Column;
  switch (Op) {
  case 0:
    if (Value1 == 0 && missingIsZero)
      return QStringLiteral("((%1 = %2) OR (%1 IS NULL)) ").arg(c, n(Value1));
    if (Value1 == 0 && minusOneUnknown)
      return QStringLiteral("((%1 = 0) OR (%1 = -1))").arg(c);
    return QStringLiteral("(%1 = %2) ").arg(c, n(Value1));
  case 1:
    if (Value1 == 0 && missingIsZero)
      return QStringLiteral("((%1 <> %2) AND (%1 IS NOT NULL)) ").arg(c, n(Value1));
    if (Value1 == 0 && minusOneUnknown)
      return QStringLiteral("((%1 <> 0) AND (%1 <> -1))").arg(c);
    return QStringLiteral("(%1 <> %2) ").arg(c, n(Value1));
  case 2: return QStringLiteral("(%1 >= %2) ").arg(c, n(Value1));
  case 3:
    // Without the second test the 0 and -1 of unknown entries would pass every upper limit:
    // relyear <= 1990 becomes ((relyear <= 1990) AND (relyear > 0)).
    return minusOneUnknown ? QStringLiteral("((%1 <= %2) AND (%1 > 0)) ").arg(c, n(Value1))
                           : QStringLiteral("(%1 <= %2) ").arg(c, n(Value1));
  // Both ends are included and go in as given, without sorting. On SQLite and SQL Server a first
  // value above the second matches no row.
  case 4: return QStringLiteral("(%1 BETWEEN %2 AND %3) ").arg(c, n(Value1), n(Value2));
  case 5: return QStringLiteral("((%1 <= 0) OR (%1 IS NULL))").arg(c);
  case 6: return QStringLiteral("((%1 > 0) AND (%1 IS NOT NULL))").arg(c);
  default: return {};
  }
}

namespace {

// Numbers and quality codes as integers, ratings as halves: the formats of number-like kinds.
QString rangedCaption(quint8 Op, const std::initializer_list<int> &Formats, const QString &Caption, const QVariant &A,
                      const QVariant &B)
{
  const int format = formatOf(Formats, Op);
  if (format < 0)
    return {};
  // Operator 4 is the range and needs both values; 5 and above take none. A and B are variants
  // because callers pass integers, halves or names, so the chosen format must suit the type.
  if (Op == 4)
    return text(format, {Caption, A, B});
  if (Op >= 5)
    return text(format, {Caption});
  return text(format, {Caption, A});
}

} // namespace

QString TValueQueryField::CaptionOf(const QString &FieldCaption) const
{
  return rangedCaption(Op, {23, 24, 25, 26, 27, 28, 29}, FieldCaption, Value1, Value2);
}

// ---- Rating, quality, obscure level

template <typename Derived, quint8 KindCode>
QString TLevelQueryField<Derived, KindCode>::Piece(const TQueryDialect &, const QString &Column) const
{
  const QString &c = Column;
  // Compared() converts the stored value to the scale of the column, so the zero test below looks
  // at the converted number. Each bound must pass through it.
  const qint64 a = Compared(this->Value1);
  switch (this->Op) {
  case 0:
    // An unset level may be 0 or NULL, so a search for 0 accepts both; case 1 with 0 leaves both
    // out, since NULL <> 0 is not true.
    return a == 0 ? QStringLiteral("((%1 = 0) OR (%1 IS NULL)) ").arg(c) : QStringLiteral("(%1 = %2) ").arg(c, n(a));
  case 1: return QStringLiteral("(%1 <> %2) ").arg(c, n(a));
  case 2: return QStringLiteral("(%1 >= %2) ").arg(c, n(a));
  case 3: return QStringLiteral("(%1 <= %2) ").arg(c, n(a));
  case 4: return QStringLiteral("(%1 BETWEEN %2 AND %3) ").arg(c, n(a), n(Compared(this->Value2)));
  case 5: return QStringLiteral("((%1 IS NULL) OR (%1 = 0))").arg(c);
  case 6: return QStringLiteral("((%1 IS NOT NULL) AND (%1 > 0))").arg(c);
  default: return {};
  }
}

// The body of Piece() is visible only in this source file, so each level kind needs its
// instantiation here; a new kind without one would fail to link.
template class TLevelQueryField<TRatingQueryField, qfkRating>;
template class TLevelQueryField<TQualityQueryField, qfkQuality>;
template class TLevelQueryField<TObscureQueryField, qfkObscure>;

qint64 TRatingQueryField::Compared(qint32 Value) const { return TQueryFieldHelper::RatingToByte(Value); }

QString TRatingQueryField::CaptionOf(const QString &FieldCaption) const
{
  // The stored value counts half steps: 7 is shown as 3.5. Dividing by 2.0 and not 2 keeps the
  // half.
  return rangedCaption(Op, {46, 47, 48, 49, 50, 28, 29}, FieldCaption, Value1 / 2.0, Value2 / 2.0);
}

QString TQualityQueryField::CaptionOf(const QString &FieldCaption) const
{
  return rangedCaption(Op, {23, 24, 25, 26, 27, 28, 29}, FieldCaption, Value1, Value2);
}

qint64 TObscureQueryField::Compared(qint32 Value) const { return TVXAClassHelper::RatingToByteValue(Value); }

QString TObscureQueryField::CaptionOf(const QString &FieldCaption) const
{
  // These operators show no level name, so the names are not consulted and an odd Value1 cannot
  // spoil the caption.
  if (Op >= 5)
    return rangedCaption(Op, {32, 33, 38, 39, 40, 28, 29}, FieldCaption, {}, {});
  const TObscureTypeFields names;
  // Negative values are shown as the first entry. Value2 is looked up only for the range, so a
  // leftover value does not affect the other operators.
  return rangedCaption(Op, {32, 33, 38, 39, 40, 28, 29}, FieldCaption, names.GetText(qMax(0, Value1)),
                       Op == 4 ? names.GetText(qMax(0, Value2)) : QString());
}

// ---- Yes/no

QString TBooleanQueryField::Piece(const TQueryDialect &, const QString &Column) const
{
  // A NULL column matches neither answer.
  switch (Op) {
  case 0: return QStringLiteral("(%1 = 1) ").arg(Column);
  case 1: return QStringLiteral("(%1 = 0) ").arg(Column);
  default: return {};
  }
}

QString TBooleanQueryField::CaptionOf(const QString &FieldCaption) const
{
  const int format = formatOf({36, 37}, Op);
  return format < 0 ? QString() : text(format, {FieldCaption});
}

// ---- Length and size

namespace {

// Expects A and B already in the unit of the column; B matters only for operator 4.
QString comparisonPiece(quint8 Op, const QString &Column, qint64 A, qint64 B)
{
  switch (Op) {
  case 0: return QStringLiteral("(%1 = %2) ").arg(Column, n(A));
  case 1: return QStringLiteral("(%1 <> %2) ").arg(Column, n(A));
  case 2: return QStringLiteral("(%1 >= %2) ").arg(Column, n(A));
  case 3: return QStringLiteral("(%1 <= %2) ").arg(Column, n(A));
  case 4: return QStringLiteral("(%1 BETWEEN %2 AND %3) ").arg(Column, n(A), n(B));
  default: return {};
  }
}

} // namespace

QString TTimeQueryField::Piece(const TQueryDialect &, const QString &Column) const
{
  // Value2 is converted for every operator, even where it is not used.
  return comparisonPiece(Op, Column, TQueryFieldHelper::TimeToSeconds(Value1),
                         TQueryFieldHelper::TimeToSeconds(Value2));
}

QString TTimeQueryField::CaptionOf(const QString &FieldCaption) const
{
  return rangedCaption(Op, {32, 33, 38, 39, 40}, FieldCaption, Value1, Value2);
}

QString TTimeQueryField::XMLRow() const
{
  return RowHead(Op) + attribute("value1", Value1) + attribute("value2", Value2) + RowTail();
}

QString TSizeQueryField::Piece(const TQueryDialect &, const QString &Column) const
{
  // Both bounds share one Unit, which is why the range caption prints the same unit name twice.
  return comparisonPiece(Op, Column, TQueryFieldHelper::SizeToBytes(Value1, Unit),
                         TQueryFieldHelper::SizeToBytes(Value2, Unit));
}

QString TSizeQueryField::CaptionOf(const QString &FieldCaption) const
{
  const int format = formatOf({41, 42, 43, 44, 45}, Op);
  if (format < 0)
    return {};
  const QString unit = TQueryFieldHelper::GetUnitName(Unit);
  if (Op == 4)
    return text(format, {FieldCaption, Value1, unit, Value2, unit});
  return text(format, {FieldCaption, Value1, unit});
}

QString TSizeQueryField::XMLRow() const
{
  // Numbers and unit are saved as entered, not as bytes, so a reloaded row can show them
  // unchanged. Chained arg() calls work here because a number never contains a placeholder.
  return RowHead(Op) + QStringLiteral(" value1=\"%1\" value2=\"%2\" unit=\"%3\"").arg(Value1).arg(Value2).arg(Unit) +
         RowTail();
}

// ---- Release type and format

QString TRelTypeQueryField::Piece(const TQueryDialect &, const QString &Column) const
{
  switch (Op) {
  case 0: return QStringLiteral("(%1 = %2) ").arg(Column, n(Value1));
  case 1: return QStringLiteral("(%1 <> %2) ").arg(Column, n(Value1));
  default: return {};
  }
}

QString TRelTypeQueryField::CaptionOf(const QString &FieldCaption) const
{
  const int format = formatOf({32, 33}, Op);
  if (format < 0)
    return {};
  QString name = TReleaseTypeFields::GetReleaseTypeText(Value1);
  // A code without a name still gets a readable caption.
  if (name.isEmpty())
    name = QStringLiteral("No Release Type");
  return text(format, {FieldCaption, name});
}

QString TFormatQueryField::Piece(const TQueryDialect &, const QString &Column) const
{
  // FormatIndex is a position in the option list, not the code stored in the column. A negative
  // code means that no format fits, and the condition then drops out of both SQL and caption.
  const int code = TQueryTextOptionValues::FormatCode(FormatIndex);
  if (code < 0)
    return {};
  switch (Op) {
  case 0: return QStringLiteral("(%1 = %2) ").arg(Column, n(code));
  case 1: return QStringLiteral("(%1 <> %2) ").arg(Column, n(code));
  default: return {};
  }
}

QString TFormatQueryField::CaptionOf(const QString &FieldCaption) const
{
  const int code = TQueryTextOptionValues::FormatCode(FormatIndex);
  const int format = formatOf({32, 33}, Op);
  if (code < 0 || format < 0)
    return {};
  // The format strings are numbered one above the codes: code 0 uses string 1.
  return text(format, {FieldCaption, TLumoraTranslationEngine::GetInstance().GetFormatsString(code + 1)});
}

QString TFormatQueryField::XMLRow() const
{
  // The list position is saved, not the code, so reordering the option list would change what
  // saved templates select.
  return RowHead(Op) + QStringLiteral(" value1=\"%1\"").arg(FormatIndex) + RowTail();
}

// A closing parenthesis has no name, argument or value, so RowHead() is bypassed and only the type
// and the row operator are written.
QString TCloseParaQueryField::XMLRow() const { return QStringLiteral("<field type=\"11\"") + RowTail(); }

// ---- Date

std::function<QDate()> &TDateQueryField::Clock()
{
  // One clock serves all date conditions. It is returned by reference, so assigning another
  // function fixes "today" for every later period calculation.
  static std::function<QDate()> clock = [] { return QDate::currentDate(); };
  return clock;
}

// Days count from 30 December 1899 as 0, so 1 January 1900 is 2. DateOfDay() is the inverse and
// must keep the same base.
qint32 TDateQueryField::DayNumber(const QDate &Date) { return static_cast<qint32>(QDate(1899, 12, 30).daysTo(Date)); }

QDate TDateQueryField::DateOfDay(qint32 Day) { return QDate(1899, 12, 30).addDays(Day); }

qint32 TDateQueryField::PeriodStartDay(int Period)
{
  const QDate today = Clock()();
  // Indexed by Period. The -1 is only a placeholder, because period 3 takes its length from the
  // calendar.
  static constexpr std::array<int, 8> back = {0, 1, 7, -1, 90, 180, 360, 720};
  // The result -1 tells Piece() that there is no such period; this check also guards the table
  // access below.
  if (Period < 0 || Period >= int(back.size()))
    return -1;
  // Period 3 goes back by the length of the current month: 30 days in a 30-day month, 31 in a
  // 31-day one.
  const int days = Period == 3 ? today.daysInMonth() : back[size_t(Period)];
  return DayNumber(today) - days;
}

QString TDateQueryField::Piece(const TQueryDialect &Dialect, const QString &Column) const
{
  const QString day = Dialect.DayExpression(Column);
  // Stored days use the base of DayNumber(), while the database may count from another. With a
  // DayOffset of 2, day 36526 is compared as 36524. Every day number put into the SQL needs this
  // shift.
  const qint32 d1 = Value1 - Dialect.DayOffset;
  const qint32 d2 = Value2 - Dialect.DayOffset;
  switch (Op) {
  case 0: return QStringLiteral("(%1 = %2) ").arg(day, n(d1));
  case 1: return QStringLiteral("(%1 <> %2) ").arg(day, n(d1));
  case 2: return QStringLiteral("(%1 >= %2) ").arg(day, n(d1));
  case 3: return QStringLiteral("(%1 <= %2) ").arg(day, n(d1));
  case 4: return QStringLiteral("(%1 BETWEEN %2 AND %3) ").arg(day, n(d1), n(d2));
  // Tests the raw column, not the day expression, and treats 0 like NULL as "no date".
  case 5: return QStringLiteral("((%1 IS NULL) OR (%1 = 0))").arg(Column);
  case 6: return QStringLiteral("((%1 IS NOT NULL) AND (%1 <> 0))").arg(Column);
  case 7: {
    // 0 is Sunday through 6 Saturday, 7 is Monday to Friday, and 8 is Friday, Saturday and Sunday.
    if (Weekday < 0 || Weekday > 8)
      return {};
    const QString w = Dialect.WeekdayExpression(Column);
    // This database counts from 0 Monday, so Sunday (0) becomes 6 and Monday (1) becomes 0; the
    // two groups need their own numbers too.
    if (Dialect.DatabaseType == 3) {
      if (Weekday == 7)
        return QStringLiteral("(%1 BETWEEN 0 AND 4)").arg(w);
      if (Weekday == 8)
        return QStringLiteral("(%1 IN (4, 5, 6))").arg(w);
      return QStringLiteral("(%1 = %2)").arg(w, n(Weekday == 0 ? 6 : Weekday - 1));
    }
    // SQL Server counts from 1 Sunday, the SQLite expression from 0 Sunday.
    const int base = Dialect.DatabaseType == 2 ? 1 : 0;
    // With base 1 Monday to Friday is 2 to 6, with base 0 it is 1 to 5.
    if (Weekday == 7)
      return QStringLiteral("(%1 BETWEEN %2 AND %3)").arg(w, n(base + 1), n(base + 5));
    if (Weekday == 8)
      return QStringLiteral("(%1 IN (%2, %3, %4))").arg(w, n(base), n(base + 5), n(base + 6));
    return QStringLiteral("(%1 = %2)").arg(w, n(Weekday + base));
  }
  // Both hours are included: 9 to 17 runs through 17:59, as the caption says.
  case 8: return QStringLiteral("(%1 BETWEEN %2 AND %3 )").arg(Dialect.HourExpression(Column), n(HourFrom), n(HourTo));
  case 9: {
    // Here 2 is <= and 3 is >=, the reverse of operators 2 and 3 above. The order must match the
    // words list in CaptionOf().
    static const char *const signs[] = {"=", "<>", "<=", ">="};
    // The period is resolved when the SQL is built, so the same saved query moves along with the
    // current date.
    const qint32 start = PeriodStartDay(Period);
    if (start < 0 || PeriodComparison < 0 || PeriodComparison > 3)
      return {};
    return QStringLiteral("(%1 %2 %3)").arg(day, QLatin1String(signs[PeriodComparison]), n(start - Dialect.DayOffset));
  }
  default: return {};
  }
}

QString TDateQueryField::CaptionOf(const QString &FieldCaption) const
{
  // Uses the stored day without DayOffset, in the short format of the user's locale, so the text
  // is for reading only.
  const auto date = [](qint32 Day) { return QLocale().toString(DateOfDay(Day), QLocale::ShortFormat); };
  switch (Op) {
  case 0:
  case 1:
  case 2:
  case 3: return text(formatOf({32, 33, 38, 39}, Op), {FieldCaption, date(Value1)});
  case 4: return text(40, {FieldCaption, date(Value1), date(Value2)});
  case 5: return text(28, {FieldCaption});
  case 6: return text(29, {FieldCaption});
  case 7: {
    if (Weekday < 0 || Weekday > 8)
      return {};
    QString format = QueryBuilderString(51);
    if (Weekday >= 6)
      format += QLatin1Char('s');
    return Format(format, {FieldCaption, TQueryTextOptionValues::GetWeekdayName(Weekday)});
  }
  // Hours are padded to two digits: 9 and 17 give "09:00 to 17:59".
  case 8: return text(52, {FieldCaption, Format(QStringLiteral("%.2d:00 to %.2d:59"), {HourFrom, HourTo})});
  case 9: {
    static constexpr int words[] = {53, 54, 65, 66};
    if (Period < 0 || Period > 7 || PeriodComparison < 0 || PeriodComparison > 3)
      return {};
    // Periods 0 to 7 use strings 57 to 64, which must stay consecutive; the comparison words
    // therefore jump from 54 to 65.
    return text(57 + Period, {FieldCaption, QueryBuilderString(words[PeriodComparison])});
  }
  default: return {};
  }
}

QString TDateQueryField::XMLRow() const
{
  // All values are written whatever the operator. Days are saved as plain numbers, without the
  // database's offset or the locale's format, so a template does not depend on either.
  return RowHead(Op) +
         QStringLiteral(
             " value1=\"%1\" value2=\"%2\" value3=\"%3\" value4=\"%4\" value5=\"%5\" value6=\"%6\" special-arg=\"%7\"")
             .arg(Value1)
             .arg(Value2)
             .arg(Weekday)
             .arg(HourFrom)
             .arg(HourTo)
             .arg(Period)
             .arg(PeriodComparison) +
         RowTail();
}
