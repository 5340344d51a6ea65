#pragma once

// The drop-down lists of values used before, one per text field: kept in the content tables of
// the system database and, for the running program, in one cache in memory.

#include <QHash>
#include <QString>
#include <QStringList>

class TAdoConnection;
class TStandardDatabaseDataModule;

// Values compare without regard to letter case; the lists are kept sorted that way.
class TContentCache
{
public:
  // Reads every list at once from Module (the program's system database when nullptr).
  explicit TContentCache(TStandardDatabaseDataModule *Module = nullptr);

  // Reads every list once, behind the busy window; later calls do nothing until Reload. An error
  // leaves the lists read so far, marks the cache loaded and reaches the caller.
  void LoadAll();
  void Reload();
  bool Loaded() const { return FLoaded; }

  // Replaces Strings by the field's list; an unknown field id leaves them as they are.
  void GetContent(const QString &FieldId, QStringList &Strings);
  // Remembers a value applied to a field: in its content table and in its list.
  void AddContent(const QString &FieldId, const QString &Value);

  // Position of Value in a list sorted by CompareValues, or -(insertion point) - 1.
  static qsizetype FindValue(const QStringList &List, const QString &Value);
  static bool LessValue(const QString &A, const QString &B);

private:
  // The list behind a field id, or nullptr for an unknown id.
  QStringList *listOf(const QString &FieldId);
  TStandardDatabaseDataModule *module() const;

  TStandardDatabaseDataModule *FModule;
  bool FLoaded = false;
  QHash<QString, QStringList> FLists; // by table name
  QStringList FLanguages;
  QString FCurrentField;
  QStringList FWorkingList;
};

// The one cache of the process, made and loaded on first use.
TContentCache &GetContentCache();
void FreeContentCache();

// Rebuilds one content table from the collection database.
class TComboContentManager
{
public:
  // The table is emptied and filled with the distinct trimmed values of Column of tblDetail, in
  // one transaction of the system database: on any failure it keeps its rows and the error
  // (EAdoError) reaches the caller. Table and column must be among the rebuilt ones.
  void SynchronizeTable(TStandardDatabaseDataModule &SystemDatabase, TAdoConnection &Collection, const QString &Table,
                        const QString &DetailColumn);
};
