#pragma once

class QSqlDatabase;

// Registers Unicode-aware like(), lower() and upper() on an open SQLite connection, so that text
// comparisons ignore case beyond ASCII as the server engines do.
void RegisterAdoSqliteFunctions(QSqlDatabase &Database);

// The LIKE rule of those functions: "%" any run, "_" one character, Escape (when not null) makes
// the next character literal; letters compare case-folded.
bool AdoLikeMatch(const QString &Pattern, const QString &Text, QChar Escape = QChar());
