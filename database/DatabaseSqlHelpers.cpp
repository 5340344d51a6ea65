/*
 * Rewrites SQL text and LIKE patterns for the engine given by a numeric type, splits id lists,
 * rounds ratings and combines conditions with their bound values. The free functions keep no
 * session state, so the caller passes the type each time. And and Or go through Join, which
 * appends with operator+=, so texts and values grow in the same order.
 */
#include "database/DatabaseSqlHelpers.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <stdexcept>

QString AdaptSelectTop(int DatabaseType, const QString &SQL)
{
  if (DatabaseType != 1 && DatabaseType != 3)
    return SQL;
  // The pattern is anchored at the start, so a TOP inside a subquery stays untouched, as does a
  // statement with leading blanks.
  static const QRegularExpression top(QStringLiteral("^SELECT\\s+(DISTINCT\\s+)?TOP\\s+(\\d+)\\s(.*)$"),
                                      QRegularExpression::CaseInsensitiveOption |
                                          QRegularExpression::DotMatchesEverythingOption);
  const QRegularExpressionMatch m = top.match(SQL);
  if (!m.hasMatch())
    return SQL;
  QString rest = m.captured(3);
  // A closing semicolon stays the end of the statement.
  QString tail;
  const QString trimmed = rest.trimmed();
  if (trimmed.endsWith(QLatin1Char(';'))) {
    rest = trimmed.left(trimmed.size() - 1);
    tail = QStringLiteral(";");
  }
  // One arg call fills all four markers, so a "%1" inside the statement itself, say in a LIKE
  // text, is not taken for a marker.
  return QStringLiteral("SELECT %1%2 LIMIT %3%4")
      .arg(m.captured(1).isEmpty() ? QString() : QStringLiteral("DISTINCT "), rest, m.captured(2), tail);
}

QString EscapeLikePattern(int DatabaseType, const QString &Pattern)
{
  if (DatabaseType != 2)
    return Pattern;
  QString result = Pattern;
  return result.replace(QLatin1Char('['), QStringLiteral("[[]"));
}

QString EscapeLikeLiteral(const QString &Text)
{
  QString result;
  result.reserve(Text.size());
  for (const QChar c : Text) {
    if (c == QLatin1Char('!') || c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('['))
      result += QLatin1Char('!');
    result += c;
  }
  return result;
}

QString EscapeBackslashes(int DatabaseType, const QString &Text, bool ForLike, bool BoundValue)
{
  if (DatabaseType != 3)
    return Text;
  QString result = Text;
  if (BoundValue)
    return ForLike ? result.replace(QLatin1Char('\\'), QStringLiteral("\\\\")) : result;
  result.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
  // This pass doubles the already doubled text, so one backslash becomes four: reading the literal
  // halves them, and LIKE halves them again.
  if (ForLike)
    result.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
  return result;
}

QStringList SplitIdList(const QString &IdList, int Limit)
{
  QStringList pieces;
  QString rest = IdList;
  while (!rest.isEmpty()) {
    // The search starts at index Limit - 1, so a piece can be longer than Limit: with 4,
    // "12,34,56" gives "12,34" and "56".
    const qsizetype comma = rest.indexOf(QLatin1Char(','), std::max(0, Limit - 1));
    QString piece;
    if (comma >= 0) {
      piece = rest.left(comma);
      rest = rest.mid(comma + 1);
    } else {
      piece = rest;
      rest.clear();
    }
    // A cut at the second of two adjacent commas leaves the first one at the end of the piece.
    if (piece.endsWith(QLatin1Char(',')))
      piece.chop(1);
    if (!piece.isEmpty() && piece != QLatin1String(","))
      pieces << piece;
  }
  return pieces;
}

quint8 RoundRatingToHalfStars(double AverageRating)
{
  double r = AverageRating / 51.0;
  const double whole = std::floor(r);
  const double fraction = r - whole;
  if (fraction >= 0.25 && fraction < 0.75)
    r = whole + 0.5;
  else if (fraction >= 0.75)
    r = whole + 1;
  else
    r = whole;
  if (r > 5)
    r = 5;
  if (r < 0)
    r = 0;
  // Five stars give 255, the most a quint8 holds. Halves round down: 70 is about 1.37 stars,
  // becomes 1.5 and returns 76.
  return static_cast<quint8>(std::floor(r * 51.0));
}

int TSqlCondition::PlaceholderCount() const
{
  int count = 0;
  // The character that ends the current quoted part, null outside one; for "[" it is "]".
  QChar quote;
  for (const QChar c : FText) {
    if (!quote.isNull()) {
      // A doubled quote closes and reopens, which counts the same.
      if (c == quote)
        quote = QChar();
      continue;
    }
    if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`'))
      quote = c;
    else if (c == QLatin1Char('['))
      quote = QLatin1Char(']');
    else if (c == QLatin1Char('?'))
      ++count;
  }
  return count;
}

void TSqlCondition::CheckPlaceholders() const
{
  if (FValues.isEmpty())
    return;
  if (PlaceholderCount() != FValues.size())
    throw std::invalid_argument("The condition's placeholders and values differ in number.");
}

TSqlCondition TSqlCondition::Parenthesized() const
{
  if (IsEmpty())
    return {};
  return TSqlCondition(QLatin1Char('(') + FText + QLatin1Char(')'), FValues);
}

namespace {

// The parentheses keep precedence: "a = ? OR b = ?" joined by AND with "c = ?" gives "(a = ? OR b
// = ?) AND (c = ?)", A's values first.
TSqlCondition Join(const TSqlCondition &A, const TSqlCondition &B, const QString &Operator)
{
  if (A.IsEmpty())
    return B;
  if (B.IsEmpty())
    return A;
  return A.Parenthesized() + Operator + B.Parenthesized();
}

} // namespace

TSqlCondition TSqlCondition::And(const TSqlCondition &A, const TSqlCondition &B)
{
  return Join(A, B, QStringLiteral(" AND "));
}

TSqlCondition TSqlCondition::Or(const TSqlCondition &A, const TSqlCondition &B)
{
  return Join(A, B, QStringLiteral(" OR "));
}

TSqlCondition &TSqlCondition::operator+=(const TSqlCondition &Other)
{
  FText += Other.FText;
  FValues += Other.FValues;
  return *this;
}
