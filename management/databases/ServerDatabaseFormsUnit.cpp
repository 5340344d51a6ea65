#include "management/databases/ServerDatabaseFormsUnit.h"

#include "core/text/L2TranslationUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "database/SQLServerToolsUnit.h"
#include "database/connection/DatabaseConnectionUnit.h"
#include "database/schema/DBCreatorSql.h"
#include "database/schema/UpgradeDataModule.h"
#include "management/ManagementFormsUnit.h"
#include "platform/MessageBoxService.h"
#include "ui/controls/VXAHeaderPanelUnit.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSysInfo>
#include <QVBoxLayout>

using namespace ServerDatabaseSql;

namespace ServerDatabaseFormsUnit {

const QString kConnectError = QStringLiteral("Error connecting to the selected server.\r\rMessage:\r%1");
const QString kNotLumora =
    QStringLiteral("The database you are trying to connect to is not a valid Lumora database.\r\r"
                   "Please use the New function to create a new database.");

QString misc(int Index, const QString &Argument = QString())
{
  QString text = GetMiscString(Index);
  return Argument.isNull() ? text : QString(text).replace(QStringLiteral("%s"), Argument);
}

using THourglass = ManagementForms::TWaitCursor;
using ManagementForms::ErrorMessage;

} // namespace ServerDatabaseFormsUnit

using namespace ServerDatabaseFormsUnit;

TServerDatabaseForm::TServerDatabaseForm(TAdoEngine Engine, TMode Mode, const QStringList &ServerList, QWidget *Parent)
    : TDialogBaseForm(Parent, QString::fromLatin1(
                                  Mode == smOpen
                                      ? (Engine == TAdoEngine::MySQL ? "OpenMySQLDatabaseForm" : "OpenMSDEDatabaseForm")
                                      : (Engine == TAdoEngine::MySQL ? "NewMySQLForm" : "NewSQLServerForm"))),
      FEngine(Engine), FMode(Mode)
{
  const bool mySql = Engine == TAdoEngine::MySQL;
  if (Mode == smOpen)
    setWindowTitle(mySql ? QStringLiteral("Open MySQL Database") : QStringLiteral("Open MSDE/MS SQL Server Database"));
  else
    setWindowTitle(mySql ? QStringLiteral("Create new MySQL Database")
                         : QStringLiteral("Create new Microsoft SQL Server Database"));
  TopHeaderPanel()->SetTitle(windowTitle());
  if (Mode == smOpen)
    TopHeaderPanel()->SetInfoCaption(QStringLiteral("Select one of the Databases from the list below"));
  else {
    TopHeaderPanel()->SetInfoCaption(
        QStringLiteral("Enter the name of your Server and a name which the new Database should have"));
    TopHeaderPanel()->SetExtraCaption(QStringLiteral("The database name must be unique."));
  }
  resize(520, Mode == smOpen ? 520 : 480);
  QVBoxLayout *layout = ManagementForms::BodyLayout(this);
  auto *form = new QFormLayout;
  layout->addLayout(form);

  FServer = new QComboBox(this);
  FServer->setObjectName(QStringLiteral("ServerComboBox"));
  FServer->setEditable(true);
  FServer->addItems(ServerList);
  FServer->setEditText(mySql ? QStringLiteral("localhost") : QSysInfo::machineHostName());
  auto *serverRow = new QHBoxLayout;
  serverRow->addWidget(FServer, 1);
  if (!mySql) {
    auto *getName = new QPushButton(QStringLiteral("Get Name"), this);
    getName->setObjectName(QStringLiteral("GetNameButton"));
    connect(getName, &QPushButton::clicked, this, [this] { FServer->setEditText(QSysInfo::machineHostName()); });
    serverRow->addWidget(getName);
  }
  form->addRow(QStringLiteral("Server:"), serverRow);
  if (Mode == smCreate) {
    auto *hint = new QLabel(
        mySql ? QStringLiteral("Type the name and portnumber of your MySQL Server here.\nExamples are \"localhost\", "
                               "\"192.0.0.100\" or the name of your computer.")
              : QStringLiteral(
                    "Type the name of your Microsoft SQL Server here.\nExamples are \"local\", \".\\SQLEXPRESS\", "
                    "\"localhost\", \"mycomputer\\SQLEXPRESS\", \"192.0.0.100\" or the name of your computer."),
        this);
    hint->setWordWrap(true);
    form->addRow(hint);
  }
  if (mySql) {
    FPort = new QLineEdit(QStringLiteral("3306"), this);
    FPort->setObjectName(QStringLiteral("PortEdit"));
    form->addRow(QStringLiteral("Port:"), FPort);
  } else {
    FWindowsAuth = new QRadioButton(QStringLiteral("Windows Authentication"), this);
    FSqlAuth = new QRadioButton(QStringLiteral("SQL Server Authentication"), this);
    FWindowsAuth->setChecked(true);
    FLoginLabel = new QLabel(QStringLiteral("Login Options:"), this);
    form->addRow(FWindowsAuth);
    form->addRow(FSqlAuth);
    form->addRow(FLoginLabel);
    connect(FSqlAuth, &QRadioButton::toggled, this, [this] { updateAuthentication(); });
  }
  FUser = new QLineEdit(this);
  FUser->setObjectName(QStringLiteral("UserEdit"));
  FPassword = new QLineEdit(this);
  FPassword->setObjectName(QStringLiteral("PasswordEdit"));
  FPassword->setEchoMode(QLineEdit::Password);
  FUserLabel = new QLabel(QStringLiteral("User Name:"), this);
  FPasswordLabel = new QLabel(QStringLiteral("Password:"), this);
  form->addRow(FUserLabel, FUser);
  form->addRow(FPasswordLabel, FPassword);

  auto *refresh = new QPushButton(QStringLiteral("Refresh"), this);
  refresh->setObjectName(QStringLiteral("RefreshButton"));
  connect(refresh, &QPushButton::clicked, this, [this] { Refresh(); });
  if (Mode == smOpen) {
    FList = new QListWidget(this);
    FList->setObjectName(QStringLiteral("LV"));
    layout->addWidget(new QLabel(QStringLiteral("Database Name"), this));
    layout->addWidget(FList, 1);
    layout->addWidget(refresh, 0, Qt::AlignRight);
  } else {
    FDatabaseName = new QComboBox(this);
    FDatabaseName->setObjectName(QStringLiteral("DatabaseNameComboBox"));
    FDatabaseName->setEditable(true);
    FDatabaseName->setEditText(QString());
    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(FDatabaseName, 1);
    nameRow->addWidget(refresh);
    form->addRow(QStringLiteral("Database Name:"), nameRow);
    auto *refreshHint =
        new QLabel(QStringLiteral("You can click the Refresh button to get the existing database names from the "
                                  "specified server.\nThis will also do a connection test to the specified server to "
                                  "check that it is available."),
                   this);
    refreshHint->setWordWrap(true);
    form->addRow(refreshHint);
    connect(FDatabaseName, &QComboBox::editTextChanged, this, [this] { validate(); });
    layout->addStretch(1);
  }
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  FOK = buttons->button(QDialogButtonBox::Ok);
  FOK->setObjectName(QStringLiteral("OKButton"));
  FOK->setEnabled(Mode == smOpen);
  layout->addWidget(buttons);
  connect(FOK, &QPushButton::clicked, this, [this] { OKButtonClick(); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  updateAuthentication();
  DialogCreated();
}

void TServerDatabaseForm::updateAuthentication()
{
  if (!FSqlAuth)
    return;
  const bool on = FSqlAuth->isChecked();
  for (QWidget *w : std::initializer_list<QWidget *>{FLoginLabel, FUserLabel, FPasswordLabel, FUser, FPassword})
    w->setEnabled(on);
}

void TServerDatabaseForm::validate()
{
  // Clearing the server box alone does not disable OK again, as before.
  if (!FServer->currentText().isEmpty() && !FDatabaseName->currentText().isEmpty())
    FOK->setEnabled(true);
  else if (FDatabaseName->currentText().isEmpty())
    FOK->setEnabled(false);
}

QString TServerDatabaseForm::Server() const
{
  return FEngine == TAdoEngine::SqlServer && FMode == smOpen ? FListedServer : FServer->currentText();
}

QString TServerDatabaseForm::DatabaseName() const
{
  if (FMode == smCreate)
    return FDatabaseName->currentText();
  return FList->currentItem() && FList->currentItem()->isSelected() ? FList->currentItem()->text() : QString();
}

QString TServerDatabaseForm::User() const { return !FSqlAuth || FSqlAuth->isChecked() ? FUser->text() : QString(); }
QString TServerDatabaseForm::Password() const
{
  return !FSqlAuth || FSqlAuth->isChecked() ? FPassword->text() : QString();
}
int TServerDatabaseForm::Port() const { return FPort ? FPort->text().toInt() : 0; }

TAdoConnectionInfo TServerDatabaseForm::ConnectionInfo(const QString &ServerName, const QString &Database) const
{
  const int port = Port();
  return TDatabaseConnection::BuildConnectionInfo(FEngine == TAdoEngine::MySQL ? 3 : 2, QString(), Database, ServerName,
                                                  User(), Password(),
                                                  FEngine == TAdoEngine::MySQL && port <= 0 ? 3306 : port);
}

void TServerDatabaseForm::showConnectError(const std::exception &Error)
{
  const QString message = ErrorMessage(Error);
  if (FEngine == TAdoEngine::SqlServer && FMode == smCreate)
    MessageDlg(misc(257, message), mtError, mbOK);
  else
    MessageDlg(QString(kConnectError).arg(message), mtError, mbOK);
}

void TServerDatabaseForm::Refresh()
{
  const QString server = FServer->currentText();
  if (server.isEmpty()) {
    MessageDlg(QStringLiteral("No server name specified."), mtError, mbOK);
    return;
  }
  if (FMode == smOpen)
    FListedServer = server;
  try {
    THourglass hourglass;
    TAdoConnection connection(ConnectionInfo(server, QString()));
    connection.Open();
    const QStringList names = ListServerDatabases(connection, FMode == smOpen);
    connection.Close();
    if (FMode == smOpen) {
      FList->clear();
      FList->addItems(names);
    } else {
      const QString typed = FDatabaseName->currentText();
      FDatabaseName->clear();
      FDatabaseName->addItems(names);
      FDatabaseName->setEditText(typed);
    }
  } catch (const std::exception &Error) {
    showConnectError(Error);
  }
}

void TServerDatabaseForm::OKButtonClick()
{
  FOKFlag = false;
  const QString name = DatabaseName();
  if (FMode == smOpen && name.isEmpty())
    return;
  if (FEngine == TAdoEngine::MySQL && name.contains(QLatin1Char('\''))) {
    MessageDlg(
        FMode == smOpen
            ? QStringLiteral("Apostrophe sign (') in database name not allowed.\r\nChoose another database.")
            : QStringLiteral("Apostrophe sign (') in database name not allowed.\r\nChoose another database name."),
        mtError, mbOK);
    return;
  }
  if (FEngine == TAdoEngine::SqlServer && FMode == smCreate &&
      (name.contains(QLatin1Char('[')) || name.contains(QLatin1Char(']')))) {
    MessageDlg(misc(259), mtError, mbOK);
    return;
  }
  if (!IsServerDatabaseName(name)) {
    MessageDlg(QStringLiteral(
                   "The database name \"%1\" may hold only letters, digits, \"_\", \"$\" and \"-\" (at most 64).\r\n"
                   "Choose another database name.")
                   .arg(name),
               mtError, mbOK);
    return;
  }
  try {
    THourglass hourglass;
    TAdoConnection connection(ConnectionInfo(FServer->currentText(), QString()));
    connection.Open();
    if (FMode == smOpen) {
      const bool valid = ServerDatabaseHasVersionTable(connection, name);
      if (!valid) {
        connection.Close();
        MessageDlg(kNotLumora, mtError, mbOK);
        return;
      }
      if (FEngine == TAdoEngine::SqlServer && !IsSQLServer2000(connection, false))
        EnableReadCommittedSnapshot(connection, name);
    } else if (FEngine == TAdoEngine::MySQL && ServerDatabaseExists(connection, name) &&
               ServerDatabaseHasTables(connection, name)) {
      connection.Close();
      MessageDlg(QStringLiteral("The database %1 does already contain tables select another database.").arg(name),
                 mtError, mbOK);
      return;
    }
    connection.Close();
  } catch (const std::exception &Error) {
    showConnectError(Error);
    return;
  }
  FOKFlag = true;
  accept();
}

void TServerDatabaseForm::done(int Result)
{
  QDialog::done(FOKFlag ? QDialog::Accepted : QDialog::Rejected);
  (void)Result;
}

bool TServerDatabaseForm::createSchema(const QString &Name)
{
  const int type = FEngine == TAdoEngine::MySQL ? 3 : 2;
  try {
    TAdoConnection database(ConnectionInfo(FServer->currentText(), Name));
    database.Open();
    TDBCreatorSQL::CreateTables(type, database);
    TDBCreatorSQL::CreateIndexes(type, database, false);
    TUpgradeDataModule::FillGenreStyles(database, type);
    if (FEngine == TAdoEngine::SqlServer && !IsSQLServer2000(database, false))
      EnableReadCommittedSnapshot(database, QString());
    database.Close();
  } catch (const std::exception &Error) {
    MessageDlg(QStringLiteral("Error creating tables.\r\rMessage:\r%1").arg(ErrorMessage(Error)), mtError, mbOK);
    return false;
  }
  TRegLumora &settings = ManagementForms::Settings();
  settings.SetADBWLastLibrary(QStringLiteral("My Music"));
  settings.SetADBWLastVolume(QStringLiteral("My Music Volume"));
  return true;
}

bool TServerDatabaseForm::CreateDatabase()
{
  const QString name = FDatabaseName->currentText();
  bool created = false;
  try {
    THourglass hourglass;
    TAdoConnection server(ConnectionInfo(FServer->currentText(), QString()));
    server.Open();
    if (ServerDatabaseExists(server, name)) {
      if (ServerDatabaseHasTables(server, name)) {
        server.Close();
        MessageDlg(
            FEngine == TAdoEngine::MySQL
                ? QStringLiteral("The database %1 does already contain tables select another database.").arg(name)
                : misc(258, name),
            mtError, mbOK);
        return false;
      }
      // An empty database made by someone else takes the server's default character set; the
      // tables made in it now hold every text as a database made here does.
      if (FEngine == TAdoEngine::MySQL)
        server.Execute(QStringLiteral("ALTER DATABASE %1 CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci")
                           .arg(QuoteServerDatabaseName(FEngine, name)));
    } else {
      server.Execute(CreateDatabaseSql(FEngine, name));
      created = true;
    }
    server.Close();
    if (createSchema(name))
      return true;
    // A database without its tables is no collection: it is not registered, and one made here
    // can go again.
    if (created &&
        MessageDlg(QStringLiteral("The database %1 was created on the server, but its tables could not be made.\r\n"
                                  "Remove the database from the server again?")
                       .arg(name),
                   mtConfirmation, mbYes | mbNo) == mrYes) {
      server.Open();
      server.Execute(DropDatabaseSql(FEngine, name));
      server.Close();
    }
    return false;
  } catch (const std::exception &Error) {
    showConnectError(Error);
    return false;
  }
}

namespace ServerDatabaseFormsUnit {

int runForm(TAdoEngine Engine, TServerDatabaseForm::TMode Mode, const QStringList &ServerList,
            TServerDatabaseChoice &Choice, QWidget *Parent)
{
  TServerDatabaseForm form(Engine, Mode, ServerList, Parent ? Parent : QApplication::activeWindow());
  if (form.exec() != QDialog::Accepted || form.DatabaseName().isEmpty())
    return mrCancel;
  Choice = {form.Server(), form.DatabaseName(), form.User(), form.Password(), form.Port()};
  if (Mode == TServerDatabaseForm::smCreate && !form.CreateDatabase())
    return mrCancel;
  return mrOk;
}

} // namespace ServerDatabaseFormsUnit

int TOpenMySQLDatabaseForm::Execute(const QStringList &ServerList, TServerDatabaseChoice &Choice, QWidget *Parent)
{
  return runForm(TAdoEngine::MySQL, TServerDatabaseForm::smOpen, ServerList, Choice, Parent);
}

int TNewMySQLForm::Execute(const QStringList &ServerList, TServerDatabaseChoice &Choice, QWidget *Parent)
{
  return runForm(TAdoEngine::MySQL, TServerDatabaseForm::smCreate, ServerList, Choice, Parent);
}

int TOpenMSDEDatabaseForm::Execute(const QStringList &ServerList, TServerDatabaseChoice &Choice, QWidget *Parent)
{
  return runForm(TAdoEngine::SqlServer, TServerDatabaseForm::smOpen, ServerList, Choice, Parent);
}

int TNewSQLServerForm::Execute(const QStringList &ServerList, TServerDatabaseChoice &Choice, QWidget *Parent)
{
  return runForm(TAdoEngine::SqlServer, TServerDatabaseForm::smCreate, ServerList, Choice, Parent);
}
