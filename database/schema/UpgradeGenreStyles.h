#pragma once

// The default genre styles of a collection: the categories and styles of the program's own list
// and the map of genre names to styles, written into the collection, and the genres linked to
// their styles.

#include <QList>
#include <QPair>
#include <QString>

class TAdoConnection;

class TUpgradeGenreStyles
{
public:
  TUpgradeGenreStyles(TAdoConnection &Connection, int DatabaseType);

  void ImportDefaultGenreStyles();
  qint64 InsertGenreStyle(const QString &Name, qint64 ParentId);
  // Each row a genre name and the id of its style.
  void InsertGenreStyleMappings(const QList<QPair<QString, qint64>> &Rows);
  void LinkGenresToStyles();

private:
  TAdoConnection &FConnection;
  int FDatabaseType;
};
