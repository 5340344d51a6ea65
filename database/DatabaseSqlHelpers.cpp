#include "database/DatabaseSqlHelpers.h"

#include <QRegularExpression>

QString AdaptSelectTop(int DatabaseType, const QString &SQL)
{
  if (DatabaseType != 1 && DatabaseType != 3)
    return SQL;
  static const QRegularExpression top(QStringLiteral("^SELECT\\s+(DISTINCT\\s+)?TOP\\s+(\\d+)\\s(.*)$"),
                                      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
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

QString EscapeBackslashes(int DatabaseType, const QString &Text, bool ForLike, bool BoundValue)
{
  if (DatabaseType != 3)
    return Text;
  QString result = Text;
  if (BoundValue)
    return ForLike ? result.replace(QLatin1Char('\\'), QStringLiteral("\\\\")) : result;
  result.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
  if (ForLike)
    result.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
  return result;
}
