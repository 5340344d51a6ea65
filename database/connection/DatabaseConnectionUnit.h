#pragma once

// The connection of the configured collection database: its type, the connection text shown in
// the journal and the session (Jet/OLE DB style, as earlier releases wrote it), and the fields from
// which the connection is really made. Connections are never made by parsing the text.

#include "database/DatabaseEnvironment.h"

class TDatabaseConnection
{
public:
  // The type code; settings that cannot be read give 0, a missing value 1.
  static int ReadDatabaseType(IDatabaseSettings *Settings);
  static int GetDatabaseType(IDatabaseSettings *Settings) { return ReadDatabaseType(Settings); }
  static QString GetDatabaseTypeName(int DatabaseType);
  static QString GetDatabaseName(IDatabaseSettings &Settings) { return Settings.GetDatabaseName(); }
  static QString GetDatabaseServerName(IDatabaseSettings &Settings) { return Settings.GetDatabaseServerName(); }
  static QString GetRecentDatabase(IDatabaseSettings &Settings) { return Settings.GetRecentDatabase(); }

  // The connection text of the current settings; AccessFileName (type 1 only) overrides
  // "Recent Database". With HidePasswords the value of every password item is left empty.
  static QString GetConnectionString(IDatabaseSettings &Settings, const QString &AccessFileName,
                                     bool HidePasswords = false);
  // The same from explicit values (dialogs that test a database before saving the settings).
  static QString BuildConnectionString(IDatabaseSettings &Settings, int DatabaseType, const QString &FileName,
                                       const QString &DatabaseName, const QString &ServerName, const QString &UserName,
                                       const QString &Password, int Port, bool HidePasswords = false);
  static QString GetJetEngineConnectionString(const QString &FileName);

  // The connection itself.
  static TAdoConnectionInfo GetConnectionInfo(IDatabaseSettings &Settings, const QString &AccessFileName);
  static TAdoConnectionInfo BuildConnectionInfo(int DatabaseType, const QString &FileName, const QString &DatabaseName,
                                                const QString &ServerName, const QString &UserName,
                                                const QString &Password, int Port);
  static TAdoEngine EngineOfType(int DatabaseType);
  static int TypeOfEngine(TAdoEngine Engine);
};
