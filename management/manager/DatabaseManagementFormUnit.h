#pragma once

// "Database Management": the known collection databases of each engine (file databases, SQL
// Server, MySQL) from the system database; creating, opening, renaming, removing, compacting and
// cleaning them. The dialog never reconnects the program: with OK it stores the chosen database in
// the settings and marks it active, and the action that opened it tells the views.

#include "ui/dialogs/DialogBaseFormUnit.h"

#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QMenu;
class QToolBar;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TLumoraDataModule;
class TManagementDataModule;
class TStandardDatabaseDataModule;
class IDatabaseSession;

struct TDatabaseManagementContext
{
  TStandardDatabaseDataModule *System = nullptr;
  // The open collection (compaction, clean-up); either may be null.
  TLumoraDataModule *Collection = nullptr;
  TManagementDataModule *Management = nullptr;
  // Where a new file database is made (defaults to the management data module's creation).
  std::function<bool(QString &FileName)> CreateDatabaseFile;
  // File dialogs, replaceable by tests: the chosen file or empty.
  std::function<QString(const QString &Folder)> AskNewFile;
  std::function<QString(const QString &Folder)> AskOpenFile;
  // The rename question: false on Cancel.
  std::function<bool(const QString &Proposed, QString &Answer)> AskNewName;
  // The database session of the open collection (the other players' imports); may be null.
  const IDatabaseSession *Session = nullptr;
  // The file dialogs of the imports and the export: the chosen file or empty.
  std::function<QString(const QString &Caption)> AskImportExportFile;
};

class TDatabaseManagementForm : public TDialogBaseForm
{
  Q_OBJECT

public:
  enum TList { lAccess = 0, lMSDE = 1, lMySQL = 2 };
  explicit TDatabaseManagementForm(TDatabaseManagementContext Context, QWidget *Parent = nullptr);

  // Shows the dialog; with OK stores and registers the chosen database. 1 OK, 2 Cancel.
  static int Execute(TDatabaseManagementContext Context, QWidget *Parent = nullptr);
  void ApplySelection();

  // The rows' file name for a rename answer: the extension ".sqlite", invalid characters "_".
  static QString RenamedFileName(const QString &Answer);

  void FillLists();
  QTreeWidget *List(TList Which) const { return FLists[Which]; }
  QTabWidget *Pages() const { return FPages; }
  QPushButton *OKButton() const { return FOK; }
  int ActiveRow(TList Which) const { return FActiveRow[Which]; }
  QAction *Action(const QString &Name) const;

  int ChosenType() const { return FChosenType; }
  QString ChosenName() const { return FChosenName; }

  // The actions' work, callable by tests.
  void NewDatabase();
  void OpenDatabase();
  void RenameDatabase();
  void RemoveDatabase();
  void NewServerDatabase(TList Which);
  void OpenServerDatabase(TList Which);
  void RemoveServerDatabase(TList Which);
  void CompressDatabase();
  void HousekeepDatabase();
  // The index defragmentation of the active SQL Server database, table by table.
  void OptimizeDatabase();
  std::function<void(const QString &Statement)> OptimizeStep;
  void Activate();
  // The Import and Export menus. The conversions of an old-version database (1 file, 2 SQL
  // Server, 3 MySQL) and the information import close the dialog with Cancel afterwards, so
  // that an import never switches the active database.
  void ImportOldDatabase(int SourceType);
  void ImportInformationData();
  void ExportInformationData();
  // False when the user declines the upgrade question (or the version cannot be read).
  bool CheckDBVersionProceed(int Type, const QString &FileName, const QString &DatabaseName, const QString &Server,
                             const QString &User, const QString &Password, int Port);

protected:
  void done(int Result) override;

private:
  void fillAccess();
  void fillServer(TList Which);
  void pageChanged();
  void selectionChanged(TList Which);
  void updateActivate();
  bool isCurrent(TList Which) const;
  bool canRemove(TList Which) const;
  // Remove and Rename of each list and of the tool bar, by what is chosen.
  void updateRemove();
  void chooseAndClose(int Type, const QString &Name, const QString &Server, const QString &User, int Port, int Id,
                      const QString &Password);
  QStringList knownServers(TList Which) const;
  bool mySqlSupported();
  void buildImportExportMenus(QToolBar *ToolBar);
  bool collectionEmptyOrAgreed();
  void importsDone();
  QString rowPassword(QTreeWidgetItem *Item) const;
  void setBold(TList Which);

  TDatabaseManagementContext FContext;
  QTabWidget *FPages = nullptr;
  QTreeWidget *FLists[3] = {};
  int FActiveRow[3] = {-1, -1, -1};
  QPushButton *FOK = nullptr;
  QList<QAction *> FActions;
  QMenu *FListImportMenu = nullptr;
  bool FMSSQLCurrent = false, FMySQLCurrent = false;
  bool FCloseWithOK = false;
  int FChosenType = 0;
  QString FChosenName, FChosenServer, FChosenUser, FChosenPassword;
  int FChosenPort = 0;
  int FChosenId = -1;
};
