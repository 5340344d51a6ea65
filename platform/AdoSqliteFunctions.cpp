#include "platform/AdoSqliteFunctions.h"

#include "platform/AdoConnection.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QString>
#include <QVariant>

#include <sqlite3.h>

namespace {

QString ArgText(sqlite3_value *Value)
{
  const auto *text = reinterpret_cast<const char16_t *>(sqlite3_value_text16(Value));
  const int bytes = sqlite3_value_bytes16(Value);
  return QString::fromUtf16(text, bytes / 2);
}

void ResultText(sqlite3_context *Context, const QString &Text)
{
  sqlite3_result_text16(Context, Text.utf16(), static_cast<int>(Text.size() * 2), SQLITE_TRANSIENT);
}

void LowerFunction(sqlite3_context *Context, int, sqlite3_value **Args)
{
  if (sqlite3_value_type(Args[0]) == SQLITE_NULL) {
    sqlite3_result_null(Context);
    return;
  }
  ResultText(Context, ArgText(Args[0]).toLower());
}

void UpperFunction(sqlite3_context *Context, int, sqlite3_value **Args)
{
  if (sqlite3_value_type(Args[0]) == SQLITE_NULL) {
    sqlite3_result_null(Context);
    return;
  }
  ResultText(Context, ArgText(Args[0]).toUpper());
}

// like(Pattern, Text[, Escape]) is "Text LIKE Pattern [ESCAPE Escape]".
void LikeFunction(sqlite3_context *Context, int Count, sqlite3_value **Args)
{
  if (sqlite3_value_type(Args[0]) == SQLITE_NULL || sqlite3_value_type(Args[1]) == SQLITE_NULL) {
    sqlite3_result_null(Context);
    return;
  }
  QChar escape;
  if (Count == 3) {
    if (sqlite3_value_type(Args[2]) == SQLITE_NULL) {
      sqlite3_result_null(Context);
      return;
    }
    const QString e = ArgText(Args[2]);
    if (e.size() != 1) {
      sqlite3_result_error(Context, "ESCAPE expression must be a single character", -1);
      return;
    }
    escape = e.at(0);
  }
  sqlite3_result_int(Context, AdoLikeMatch(ArgText(Args[0]), ArgText(Args[1]), escape) ? 1 : 0);
}

} // namespace

bool AdoLikeMatch(const QString &PatternText, const QString &TextValue, QChar Escape)
{
  const QString pattern = PatternText.toCaseFolded();
  const QString text = TextValue.toCaseFolded();
  qsizetype p = 0, t = 0;
  qsizetype starP = -1, starT = 0;
  while (t < text.size()) {
    if (p < pattern.size()) {
      const QChar c = pattern.at(p);
      if (!Escape.isNull() && c == Escape && p + 1 < pattern.size()) {
        if (pattern.at(p + 1) == text.at(t)) {
          p += 2;
          ++t;
          continue;
        }
      } else if (c == QLatin1Char('%')) {
        starP = ++p;
        starT = t;
        continue;
      } else if (c == QLatin1Char('_') || c == text.at(t)) {
        ++p;
        ++t;
        continue;
      }
    }
    if (starP < 0)
      return false;
    p = starP;
    t = ++starT;
  }
  while (p < pattern.size() && pattern.at(p) == QLatin1Char('%'))
    ++p;
  return p == pattern.size();
}

void RegisterAdoSqliteFunctions(QSqlDatabase &Database)
{
  const QVariant handle = Database.driver()->handle();
  if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
    throw EAdoError(QStringLiteral("The SQLite driver gave no connection handle."));
  sqlite3 *db = *static_cast<sqlite3 *const *>(handle.constData());
  if (db == nullptr)
    throw EAdoError(QStringLiteral("The SQLite connection is not open."));
  const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
  int rc = sqlite3_create_function_v2(db, "lower", 1, flags, nullptr, LowerFunction, nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK)
    rc = sqlite3_create_function_v2(db, "upper", 1, flags, nullptr, UpperFunction, nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK)
    rc = sqlite3_create_function_v2(db, "like", 2, flags, nullptr, LikeFunction, nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK)
    rc = sqlite3_create_function_v2(db, "like", 3, flags, nullptr, LikeFunction, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK)
    throw EAdoError(QStringLiteral("Could not register the text functions: %1").arg(QString::fromUtf8(sqlite3_errmsg(db))));
}
