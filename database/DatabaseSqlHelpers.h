#pragma once

// Statement helpers that depend on the database type (the session's type is passed in).

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

// "SELECT [DISTINCT] TOP n rest" becomes "SELECT [DISTINCT] rest LIMIT n" on the engines that limit
// rows at the end (type 1, SQLite, and type 3, MySQL); other statements and types are unchanged.
QString AdaptSelectTop(int DatabaseType, const QString &SQL);

// A LIKE pattern for the engine: Jet and SQL Server read "[" as a character class, so it becomes
// "[[]"; SQLite and MySQL take it as it is.
QString EscapeLikePattern(int DatabaseType, const QString &Pattern);

// The text as a literal part of a LIKE pattern on every engine: "!", "%", "_" and "[" are escaped
// with "!". Bind the pattern as a parameter and write "LIKE ?" followed by kLikeEscapeClause.
QString EscapeLikeLiteral(const QString &Text);
inline constexpr char kLikeEscapeClause[] = " ESCAPE '!'";

// MySQL reads "\" in a text literal and in a LIKE pattern as an escape. Values are bound, so this is
// only needed for LIKE patterns (ForLike), where each backslash becomes four in the literal form
// and two in a bound pattern; BoundValue selects the bound form.
QString EscapeBackslashes(int DatabaseType, const QString &Text, bool ForLike, bool BoundValue = true);

// A comma-separated id list cut into pieces at the first comma at or after character Limit, so
// that no id is split; empty pieces and lone commas are left out.
QStringList SplitIdList(const QString &IdList, int Limit = 15000);

// The half-star rule: 51 per star, rounded to halves, at most five stars.
quint8 RoundRatingToHalfStars(double AverageRating);

// A piece of SQL with its values: the text holds one "?" per value, the values in the order of their
// placeholders. Joining conditions keeps that order, so no value is ever spliced into a statement.
// A condition made from text alone carries no values.
class TSqlCondition
{
public:
  TSqlCondition() = default;
  TSqlCondition(const QString &Text, const QVariantList &Values = {}) : FText(Text), FValues(Values) {}

  const QString &Text() const { return FText; }
  const QVariantList &Values() const { return FValues; }
  bool IsEmpty() const { return FText.trimmed().isEmpty(); }
  // The "?" outside quoted texts and quoted names.
  int PlaceholderCount() const;
  // Raises std::invalid_argument when the placeholders and the values differ in number (a text
  // without values is taken as it is: its marks may be literal).
  void CheckPlaceholders() const;

  // "(" + text + ")"; an empty condition stays empty.
  TSqlCondition Parenthesized() const;
  // "(A) AND (B)" / "(A) OR (B)"; an empty side drops out, and with it the parentheses.
  static TSqlCondition And(const TSqlCondition &A, const TSqlCondition &B);
  static TSqlCondition Or(const TSqlCondition &A, const TSqlCondition &B);

  // Plain concatenation: the text is appended, the values follow the ones already there.
  TSqlCondition &operator+=(const TSqlCondition &Other);
  friend TSqlCondition operator+(TSqlCondition A, const TSqlCondition &B) { return A += B; }
  friend TSqlCondition operator+(TSqlCondition A, const QString &B) { return A += TSqlCondition(B); }
  friend TSqlCondition operator+(const QString &A, const TSqlCondition &B) { return TSqlCondition(A) += B; }
  bool operator==(const TSqlCondition &Other) const = default;

private:
  QString FText;
  QVariantList FValues;
};
