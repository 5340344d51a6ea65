#pragma once

class QSqlDatabase;

// Registers Unicode-aware like(), lower() and upper() on an open SQLite connection, so that text
// comparisons ignore case beyond ASCII as the server engines do.
// Also puts in place of the built-in NOCASE collation AdoNocaseCompare, which orders every pair of
// texts as that collation does.
void RegisterAdoSqliteFunctions(QSqlDatabase &Database);

// SQLite's NOCASE comparison of two UTF-8 texts of the given byte sizes: negative, zero or positive.
int AdoNocaseCompare(int Size1, const void *Text1, int Size2, const void *Text2);

// The LIKE rule of those functions: "%" any run, "_" one character, Escape (when not null) makes
// the next character literal; letters compare case-folded.
bool AdoLikeMatch(const QString &Pattern, const QString &Text, QChar Escape = QChar());
