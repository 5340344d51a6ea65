/*
 * Turns a database type code and its login values into two independent results: a provider-style
 * connection text and a TAdoConnectionInfo with separate fields. The Get... functions take the
 * values from the settings, while the Build... functions take most of them from the caller; both
 * pairs end in the same helpers or the same field assignment. An unknown type yields an empty
 * text, or an info whose engine is None. No state is kept between calls, so a changed setting
 * shows up in the next call.
 */
#include "database/connection/DatabaseConnectionUnit.h"

#include "core/text/FormatUnit.h"

#include <QSysInfo>

namespace {

QString SqlServerString(const QString &DatabaseName, const QString &ServerName, const QString &UserName,
                        const QString &Password, bool OmitEmptyCatalog, bool HidePasswords)
{
  // With OmitEmptyCatalog an empty name drops the whole item; without it the text keeps "Initial
  // Catalog=; ".
  const QString catalog = (OmitEmptyCatalog && DatabaseName.isEmpty())
                              ? QString()
                              : Format(QStringLiteral("Initial Catalog=%s; "), {DatabaseName});
  // An empty user name selects Windows integrated security, and a password passed along with it is
  // ignored.
  if (UserName.isEmpty())
    return Format(
        QStringLiteral("Provider=SQLOLEDB.1;Integrated Security=SSPI;Persist Security Info=False;%sData Source=%s"),
        {catalog, ServerName});
  QString user = UserName;
  // The password item rides inside the user value, so one format string serves logins with and
  // without it. User "ann" with a hidden password becomes "User ID=ann;Password=;", which still
  // shows that a password is set.
  if (!Password.isEmpty())
    user = Format(QStringLiteral("%s;Password=%s"), {UserName, HidePasswords ? QString() : Password});
  return Format(QStringLiteral("Provider=SQLOLEDB.1;Persist Security Info=True;User ID=%s;%sData Source=%s"),
                {user, catalog, ServerName});
}

// Explicit picks between two spellings of the text: when set, an empty database name drops the
// DATABASE item and PASSWORD follows the semicolon without a space. When not set, "DATABASE=;"
// stays.
QString MySqlString(const QString &DatabaseName, const QString &ServerName, const QString &UserName,
                    const QString &Password, int Port, bool Explicit, bool HidePasswords)
{
  QString user = UserName;
  if (!Password.isEmpty())
    user = Format(Explicit ? QStringLiteral("%s;PASSWORD=%s") : QStringLiteral("%s; PASSWORD=%s"),
                  {UserName, HidePasswords ? QString() : Password});
  QString database;
  if (Explicit)
    database = DatabaseName.isEmpty() ? QString() : Format(QStringLiteral("DATABASE=%s; "), {DatabaseName});
  else
    database = Format(QStringLiteral("DATABASE=%s;"), {DatabaseName});
  // Port 0 counts as not configured and is written as 3306; another value, such as 3307, is
  // written unchanged.
  return Format(
      QStringLiteral("Provider=MSDASQL.1;DRIVER={MySQL ODBC 3.51 Driver}; SERVER=%s; %s USER=%s; PORT=%d; OPTION=35;"),
      {ServerName, database, user, Port != 0 ? Port : 3306});
}

// Server comes before database here, the reverse of the two helpers above. All are QStrings, so a
// swapped call would still compile. The PASSWORD item is written even when it is empty, unlike in
// those helpers.
QString PostgreSqlString(const QString &ServerName, const QString &DatabaseName, const QString &UserName,
                         const QString &Password, bool HidePasswords)
{
  return Format(QStringLiteral("Provider=MSDASQL.1;DRIVER={PostgreSql ANSI}; SERVER=%s; PORT=5432; DATABASE=%s; "),
                {ServerName, DatabaseName}) +
         QStringLiteral("USER=") + UserName + QStringLiteral("; PASSWORD=") + (HidePasswords ? QString() : Password) +
         QStringLiteral(";");
}

// This text names the Jet provider, while EngineOfType maps the same dtFile type to SQLite. The
// text therefore does not describe the engine that is opened.
QString AccessString(const QString &FileName)
{
  return Format(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%s;Persist Security Info=False"),
                {FileName});
}

} // namespace

int TDatabaseConnection::ReadDatabaseType(IDatabaseSettings *Settings)
{
  if (Settings == nullptr)
    return dtUnknown;
  // The cast keeps the low eight bits, so the result lies between 0 and 255; a stored 257 would
  // read as 1.
  return static_cast<quint8>(Settings->GetDatabaseType());
}

QString TDatabaseConnection::GetDatabaseTypeName(int DatabaseType)
{
  switch (DatabaseType) {
  case dtFile: return QStringLiteral("SQLite");
  case dtSQLServer: return QStringLiteral("MS SQL");
  case dtMySQL: return QStringLiteral("MySQL");
  default: break;
  }
  return QStringLiteral("Unknown Database Type");
}

QString TDatabaseConnection::GetConnectionString(IDatabaseSettings &Settings, const QString &AccessFileName,
                                                 bool HidePasswords)
{
  switch (ReadDatabaseType(&Settings)) {
  case dtFile: return AccessString(AccessFileName.isEmpty() ? Settings.GetRecentDatabase() : AccessFileName);
  case dtSQLServer:
    // The false before HidePasswords keeps the catalog item even when no database name is
    // configured; BuildConnectionString passes true and drops it.
    return SqlServerString(Settings.GetDatabaseName(), Settings.GetDatabaseServerName(), Settings.GetDatabaseUserName(),
                           Settings.GetDatabasePassword(), false, HidePasswords);
  case dtMySQL:
    return MySqlString(Settings.GetDatabaseName(), Settings.GetDatabaseServerName(), Settings.GetDatabaseUserName(),
                       Settings.GetDatabasePassword(), Settings.GetDatabasePort(), false, HidePasswords);
  case dtPostgreSQL:
    return PostgreSqlString(Settings.GetDatabaseServerName(), Settings.GetDatabaseName(),
                            Settings.GetPostgreSQLUserName(), Settings.GetPostgreSQLPassword(), HidePasswords);
  default: break;
  }
  return {};
}

QString TDatabaseConnection::BuildConnectionString(IDatabaseSettings &Settings, int DatabaseType,
                                                   const QString &FileName, const QString &DatabaseName,
                                                   const QString &ServerName, const QString &UserName,
                                                   const QString &Password, int Port, bool HidePasswords)
{
  switch (DatabaseType) {
  case dtFile: return AccessString(FileName);
  case dtSQLServer: return SqlServerString(DatabaseName, ServerName, UserName, Password, true, HidePasswords);
  case dtMySQL: return MySqlString(DatabaseName, ServerName, UserName, Password, Port, true, HidePasswords);
  case dtPostgreSQL:
    // This form names the local machine and the program's own database; the login is the
    // configured one (there is no built-in user).
    return PostgreSqlString(QSysInfo::machineHostName(), QStringLiteral("lumorastudio"),
                            Settings.GetPostgreSQLUserName(), Settings.GetPostgreSQLPassword(), HidePasswords);
  default: break;
  }
  return {};
}

QString TDatabaseConnection::GetJetEngineConnectionString(const QString &FileName)
{
  return Format(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%s;Jet OLEDB:Engine Type=5"), {FileName});
}

// Together with TypeOfEngine this forms a two-way mapping, so a new engine needs a case in both. A
// code without a case becomes None, which TypeOfEngine turns into dtUnknown.
TAdoEngine TDatabaseConnection::EngineOfType(int DatabaseType)
{
  switch (DatabaseType) {
  case dtFile: return TAdoEngine::SQLite;
  case dtSQLServer: return TAdoEngine::SqlServer;
  case dtMySQL: return TAdoEngine::MySQL;
  case dtPostgreSQL: return TAdoEngine::PostgreSQL;
  default: break;
  }
  return TAdoEngine::None;
}

int TDatabaseConnection::TypeOfEngine(TAdoEngine Engine)
{
  // There is no default label, so a compiler that checks enum switches can report an engine added
  // without a case.
  switch (Engine) {
  case TAdoEngine::SQLite: return dtFile;
  case TAdoEngine::SqlServer: return dtSQLServer;
  case TAdoEngine::MySQL: return dtMySQL;
  case TAdoEngine::PostgreSQL: return dtPostgreSQL;
  case TAdoEngine::None: break;
  }
  return dtUnknown;
}

TAdoConnectionInfo TDatabaseConnection::BuildConnectionInfo(int DatabaseType, const QString &FileName,
                                                            const QString &DatabaseName, const QString &ServerName,
                                                            const QString &UserName, const QString &Password, int Port)
{
  TAdoConnectionInfo info;
  info.Engine = EngineOfType(DatabaseType);
  // Only the fields that the type uses are filled and the others keep their defaults.
  // GetConnectionInfo can therefore pass the file name and the server values together and leave
  // the choice to this switch.
  switch (DatabaseType) {
  case dtFile: info.FileName = FileName; break;
  case dtSQLServer:
  case dtMySQL:
  case dtPostgreSQL:
    info.HostName = ServerName;
    info.DatabaseName = DatabaseName;
    info.UserName = UserName;
    info.Password = Password;
    // The port is copied as given: the replacement of 0 by 3306 in MySqlString affects the text
    // only.
    info.Port = Port;
    break;
  default: break;
  }
  return info;
}

TAdoConnectionInfo TDatabaseConnection::GetConnectionInfo(IDatabaseSettings &Settings, const QString &AccessFileName)
{
  const int type = ReadDatabaseType(&Settings);
  // PostgreSQL has its own user name and password getters, and its port is fixed at 5432, the same
  // number that PostgreSqlString writes; GetDatabasePort is not consulted.
  if (type == dtPostgreSQL)
    return BuildConnectionInfo(type, {}, Settings.GetDatabaseName(), Settings.GetDatabaseServerName(),
                               Settings.GetPostgreSQLUserName(), Settings.GetPostgreSQLPassword(), 5432);
  // A file name from the caller wins over the recent database. For a server type either one is
  // passed but then ignored.
  return BuildConnectionInfo(type, AccessFileName.isEmpty() ? Settings.GetRecentDatabase() : AccessFileName,
                             Settings.GetDatabaseName(), Settings.GetDatabaseServerName(),
                             Settings.GetDatabaseUserName(), Settings.GetDatabasePassword(),
                             Settings.GetDatabasePort());
}
