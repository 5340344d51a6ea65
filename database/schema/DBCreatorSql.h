#pragma once

// The statements of a new collection database at the current schema version, for each engine:
// 1 the SQLite file database, 2 SQL Server, 3 MySQL/MariaDB, 4 PostgreSQL.

#include <QString>
#include <QDateTime>
#include <QStringList>

#include <span>

class TAdoConnection;

inline constexpr const char *kCurrentSchemaVersion = "2.30";

enum TColumnKind : quint8 {
  ckKey,   // auto-numbered primary key
  ckSmall, // flags, codes, ratings
  ckLongText,
  ckPicture,
  ckDateTime,
  ckInt,
  ckSmallInt,
  ckBigInt,
  ckFloat,
  ckVarchar, // VARCHAR(Length)
  ckPath,    // a folder path: wider than VARCHAR(255) on the servers
};

struct TColumnDef
{
  const char *Name;
  TColumnKind Kind;
  int Length;        // ckVarchar only
  const char *Extra; // "NULL", "NOT NULL PRIMARY KEY", "NULL DEFAULT 0", ...
};

struct TForeignKeyDef
{
  const char *Name;
  const char *Column;
  const char *RefTable;
  const char *RefColumn;
  bool Cascade;
};

struct TTableDef
{
  const char *Name;
  std::span<const TColumnDef> Columns;
  std::span<const TForeignKeyDef> ForeignKeys;
};

struct TIndexDef
{
  const char *Name;
  const char *Table;
  const char *Column;
};

class TDBCreatorSQL
{
public:
  // The tables in creation order, with their columns and foreign keys.
  static std::span<const TTableDef> Tables();
  static const TTableDef *FindTable(const QString &Name);
  static std::span<const TIndexDef> ForeignKeyIndexes();
  static std::span<const TIndexDef> NamedIndexes();
  // The named indexes added after the current version's schema (the last ones of NamedIndexes).
  static std::span<const TIndexDef> LaterNamedIndexes();
  // The named indexes of the file database alone, made with the others and added when opened.
  static std::span<const TIndexDef> FileIndexes();
  static constexpr std::size_t kSchemaNamedIndexCount = 33;

  // The engine's type text of a column (without its Extra words).
  static QString ColumnType(int DatabaseType, const TColumnDef &Column, const char *TableName = nullptr);
  // CREATE TABLE of one table; empty for a type outside 1 to 4.
  static QString GetCreateTableSQL(int DatabaseType, const TTableDef &Table);
  static QString GetCreateTableSQL(int DatabaseType, const QString &TableName);
  // CREATE INDEX statements: the foreign-key indexes (not on type 3 unless forced) and the named.
  static QStringList GetCreateIndexSQL(int DatabaseType, bool ForceForeignKeyIndexes);
  static QString GetForeignKeyIndexSQL(int DatabaseType, const TIndexDef &Index);
  static QString GetNamedIndexSQL(const TIndexDef &Index);

  // Creates every table and the default rows (version, library "My Music", its volume).
  static void CreateTables(int DatabaseType, TAdoConnection &Connection);
  static void CreateIndexes(int DatabaseType, TAdoConnection &Connection, bool ForceForeignKeyIndexes);

  // year * 10000 + month * 100 + day, hour * 10000 + minute * 100 + second
  static int DateNumber(const QDate &Date);
  static int TimeNumber(const QTime &Time);
};
