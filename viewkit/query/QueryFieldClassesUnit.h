#pragma once

// One condition of a query: the catalogue field it tests, its operator code and its values. It
// renders itself as an SQL piece, as a readable text and as one row of a query template.

#include "viewkit/query/QueryFieldDataControllerUnit.h"
#include "viewkit/query/QuerySqlDialectUnit.h"

#include <QDate>
#include <QString>

#include <functional>
#include <memory>

class TAbstractQueryField
{
public:
  explicit TAbstractQueryField(quint8 AKind = qfkNone) : Kind(AKind) {}
  virtual ~TAbstractQueryField() = default;

  QString Operator; // joins this condition to the next one: "AND" or "OR"
  quint8 Kind;
  QString FieldName;

  virtual bool IsValid() const { return true; }
  void GetCaption(QString &Text) const { Text = Caption(); }
  void GetSQL(QString &Text) const { Text = SQL(TQueryDialect::Current()); }
  void GetXML(QString &Text) const { Text = IsValid() ? XMLRow() : QString(); }

  // Subtracks renders the piece over the sub-track alias of the track table when the field
  // applies to sub-tracks; the column always comes from the catalogue, never from FieldName.
  QString SQL(const TQueryDialect &Dialect, bool Subtracks = false) const;
  virtual QString Caption() const;
  virtual std::unique_ptr<TAbstractQueryField> Clone() const = 0;

protected:
  virtual QString Piece(const TQueryDialect &Dialect, const QString &Column) const = 0;
  virtual QString CaptionOf(const QString &FieldCaption) const = 0;
  virtual QString XMLRow() const = 0;
  // <field type="%d" name="%s" argument="%d"
  QString RowHead(int Argument) const;
  QString RowTail() const;
};

// A condition of that kind, or nullptr for a kind that has none.
std::unique_ptr<TAbstractQueryField> CreateQueryField(quint8 Kind);

template <typename Derived, quint8 KindCode> class TQueryFieldOf : public TAbstractQueryField
{
public:
  TQueryFieldOf() : TAbstractQueryField(KindCode) {}
  std::unique_ptr<TAbstractQueryField> Clone() const override
  {
    return std::make_unique<Derived>(static_cast<const Derived &>(*this));
  }
};

class TTextQueryField : public TQueryFieldOf<TTextQueryField, qfkText>
{
public:
  quint8 Op = 0;
  QString Value;
  bool IsValid() const override { return Op == 6 || Op == 7 || !Value.isEmpty(); }

protected:
  QString Piece(const TQueryDialect &Dialect, const QString &Column) const override;
  QString CaptionOf(const QString &FieldCaption) const override;
  QString XMLRow() const override;
};

// Number, rating, quality and obscure-level conditions: two integer values.
template <typename Derived, quint8 KindCode> class TTwoValueQueryField : public TQueryFieldOf<Derived, KindCode>
{
public:
  quint8 Op = 0;
  qint32 Value1 = 0;
  qint32 Value2 = 0;

protected:
  QString XMLRow() const override
  {
    return this->RowHead(Op) + QStringLiteral(" value1=\"%1\" value2=\"%2\"").arg(Value1).arg(Value2) + this->RowTail();
  }
};

class TValueQueryField : public TTwoValueQueryField<TValueQueryField, qfkValue>
{
protected:
  QString Piece(const TQueryDialect &Dialect, const QString &Column) const override;
  QString CaptionOf(const QString &FieldCaption) const override;
};

// Rating, quality and obscure level: the same pieces over the numbers each compares.
template <typename Derived, quint8 KindCode> class TLevelQueryField : public TTwoValueQueryField<Derived, KindCode>
{
protected:
  virtual qint64 Compared(qint32 Value) const = 0;
  QString Piece(const TQueryDialect &Dialect, const QString &Column) const override;
};

class TRatingQueryField : public TLevelQueryField<TRatingQueryField, qfkRating>
{
protected:
  qint64 Compared(qint32 Value) const override;
  QString CaptionOf(const QString &FieldCaption) const override;
};

class TQualityQueryField : public TLevelQueryField<TQualityQueryField, qfkQuality>
{
protected:
  qint64 Compared(qint32 Value) const override { return Value; }
  QString CaptionOf(const QString &FieldCaption) const override;
};

class TObscureQueryField : public TLevelQueryField<TObscureQueryField, qfkObscure>
{
protected:
  qint64 Compared(qint32 Value) const override;
  QString CaptionOf(const QString &FieldCaption) const override;
};

class TBooleanQueryField : public TQueryFieldOf<TBooleanQueryField, qfkBoolean>
{
public:
  quint8 Op = 0;

protected:
  QString Piece(const TQueryDialect &Dialect, const QString &Column) const override;
  QString CaptionOf(const QString &FieldCaption) const override;
  QString XMLRow() const override { return RowHead(Op) + RowTail(); }
};

class TTimeQueryField : public TQueryFieldOf<TTimeQueryField, qfkTime>
{
public:
  quint8 Op = 0;
  QString Value1; // hh:mm:ss
  QString Value2;

protected:
  QString Piece(const TQueryDialect &Dialect, const QString &Column) const override;
  QString CaptionOf(const QString &FieldCaption) const override;
  QString XMLRow() const override;
};

class TSizeQueryField : public TQueryFieldOf<TSizeQueryField, qfkSize>
{
public:
  quint8 Op = 0;
  qint32 Value1 = 0;
  qint32 Value2 = 0;
  quint8 Unit = 0; // 0 bytes, 1 KB, 2 MB, 3 GB

protected:
  QString Piece(const TQueryDialect &Dialect, const QString &Column) const override;
  QString CaptionOf(const QString &FieldCaption) const override;
  QString XMLRow() const override;
};

class TRelTypeQueryField : public TTwoValueQueryField<TRelTypeQueryField, qfkRelType>
{
protected:
  QString Piece(const TQueryDialect &Dialect, const QString &Column) const override;
  QString CaptionOf(const QString &FieldCaption) const override;
};

class TFormatQueryField : public TQueryFieldOf<TFormatQueryField, qfkFormat>
{
public:
  qint32 FormatIndex = 0; // line of TQueryTextOptionValues::GetFormats
  quint8 Op = 0;

protected:
  QString Piece(const TQueryDialect &Dialect, const QString &Column) const override;
  QString CaptionOf(const QString &FieldCaption) const override;
  QString XMLRow() const override;
};

class TOpenParaQueryField : public TQueryFieldOf<TOpenParaQueryField, qfkOpenPara>
{
public:
  TOpenParaQueryField() { FieldName = QStringLiteral("("); }
  QString Caption() const override { return QStringLiteral("("); }

protected:
  QString Piece(const TQueryDialect &, const QString &) const override { return QStringLiteral("("); }
  QString CaptionOf(const QString &) const override { return QStringLiteral("("); }
  QString XMLRow() const override { return QStringLiteral("<field type=\"10\"/>"); }
};

class TCloseParaQueryField : public TQueryFieldOf<TCloseParaQueryField, qfkClosePara>
{
public:
  TCloseParaQueryField() { FieldName = QStringLiteral(")"); }
  QString Caption() const override { return QStringLiteral(")"); }

protected:
  QString Piece(const TQueryDialect &, const QString &) const override { return QStringLiteral(")"); }
  QString CaptionOf(const QString &) const override { return QStringLiteral(")"); }
  QString XMLRow() const override;
};

class TDateQueryField : public TQueryFieldOf<TDateQueryField, qfkDate>
{
public:
  quint8 Op = 0;     // 0 on … 6 is not empty, 7 weekday, 8 hours, 9 a period before today
  qint32 Value1 = 0; // whole days since 30 December 1899
  qint32 Value2 = 0;
  qint32 Weekday = 0; // 0 Sunday … 6 Saturday, 7 workdays, 8 weekend (Friday to Sunday)
  qint32 HourFrom = 0;
  qint32 HourTo = 0;
  qint32 Period = 0;           // 0 today, 1 yesterday, 2 seven days, 3 one month, 4 90 … 7 720 days
  qint32 PeriodComparison = 0; // 0 "=", 1 "<>", 2 "<=", 3 ">="

  // Today's date; tests fix it.
  static std::function<QDate()> &Clock();
  static qint32 DayNumber(const QDate &Date);
  static QDate DateOfDay(qint32 Day);
  // The first day of the period counted back from today, in the program's count; -1 outside.
  static qint32 PeriodStartDay(int Period);

protected:
  QString Piece(const TQueryDialect &Dialect, const QString &Column) const override;
  QString CaptionOf(const QString &FieldCaption) const override;
  QString XMLRow() const override;
};
