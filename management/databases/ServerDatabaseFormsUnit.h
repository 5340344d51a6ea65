#pragma once

// The dialogs that open or create a collection database on a database server (MySQL/MariaDB
// through QMYSQL, SQL Server through QODBC and FreeTDS); the statements they send are in
// database/ServerDatabaseSql.

#include "database/ServerDatabaseSql.h"
#include "platform/AdoConnection.h"
#include "ui/dialogs/DialogBaseFormUnit.h"

#include <QString>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

// One of the four dialogs: open or create, MySQL or SQL Server.
class TServerDatabaseForm : public TDialogBaseForm
{
  Q_OBJECT

public:
  enum TMode { smOpen, smCreate };
  TServerDatabaseForm(TAdoEngine Engine, TMode Mode, const QStringList &ServerList, QWidget *Parent = nullptr);

  // What the dialog hands back after OK.
  QString Server() const;
  QString DatabaseName() const;
  QString User() const;
  QString Password() const;
  int Port() const;

  // The buttons' work, callable by tests.
  void Refresh();
  void OKButtonClick();
  // Creates the database and its tables on the server (create dialogs, after OK); true on success.
  bool CreateDatabase();
  bool OKFlag() const { return FOKFlag; }

  QComboBox *ServerComboBox() const { return FServer; }
  QComboBox *DatabaseNameComboBox() const { return FDatabaseName; }
  QLineEdit *UserEdit() const { return FUser; }
  QLineEdit *PasswordEdit() const { return FPassword; }
  QLineEdit *PortEdit() const { return FPort; }
  QListWidget *DatabaseList() const { return FList; }
  QRadioButton *SqlAuthenticationRadio() const { return FSqlAuth; }
  QPushButton *OKButton() const { return FOK; }

  // The connection to the server (no database when DatabaseName is empty).
  TAdoConnectionInfo ConnectionInfo(const QString &Server, const QString &DatabaseName) const;

protected:
  void done(int Result) override;

private:
  void updateAuthentication();
  void validate();
  void showConnectError(const std::exception &Error);
  bool createSchema(const QString &Name);

  TAdoEngine FEngine;
  TMode FMode;
  bool FOKFlag = false;
  QString FListedServer;
  QComboBox *FServer = nullptr;
  QComboBox *FDatabaseName = nullptr;
  QLineEdit *FUser = nullptr;
  QLineEdit *FPassword = nullptr;
  QLineEdit *FPort = nullptr;
  QListWidget *FList = nullptr;
  QRadioButton *FWindowsAuth = nullptr;
  QRadioButton *FSqlAuth = nullptr;
  QLabel *FLoginLabel = nullptr;
  QLabel *FUserLabel = nullptr;
  QLabel *FPasswordLabel = nullptr;
  QPushButton *FOK = nullptr;
};

struct TServerDatabaseChoice
{
  QString Server, DatabaseName, User, Password;
  int Port = 0;
};

// The execute functions: the modal result (1 OK, 2 Cancel) and, with OK, the chosen database.
class TOpenMySQLDatabaseForm
{
public:
  static int Execute(const QStringList &ServerList, TServerDatabaseChoice &Choice, QWidget *Parent = nullptr);
};
class TNewMySQLForm
{
public:
  static int Execute(const QStringList &ServerList, TServerDatabaseChoice &Choice, QWidget *Parent = nullptr);
};
class TOpenMSDEDatabaseForm
{
public:
  static int Execute(const QStringList &ServerList, TServerDatabaseChoice &Choice, QWidget *Parent = nullptr);
};
class TNewSQLServerForm
{
public:
  static int Execute(const QStringList &ServerList, TServerDatabaseChoice &Choice, QWidget *Parent = nullptr);
};
