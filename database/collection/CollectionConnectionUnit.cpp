/*
 * Opens the music collection, be it an SQLite file or a server database, and makes sure it can be
 * written and has the right schema before the rest of the program uses it. Startup picks or
 * creates the file and calls ConnectDBE, which connects, tests writing, upgrades, verifies and
 * then publishes the connection through the session. When a stage fails, the user may try again or
 * choose another database, and a new empty file is the last resort. FDatabaseUsable, FDatabaseType
 * and FCurrentFile tell the methods what is really open, which may differ from the settings.
 * Shutdown closes the connection first and only then compacts the file, as the compacted copy
 * takes the file's place on disk.
 */
#include "database/collection/CollectionConnectionUnit.h"

#include "core/text/FormatUnit.h"
#include "core/journal/LoggerUnit.h"
#include "database/PlannerStatistics.h"
#include "database/SQLServerToolsUnit.h"
#include "database/connection/DatabaseConnectionUnit.h"
#include "database/schema/DatabaseCreatorUnit.h"
#include "database/schema/UpgradeDataModule.h"
#include "platform/AdoDataSet.h"
#include "platform/DamagedFiles.h"
#include "platform/MessageBoxService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QUuid>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The open collection keeps latin1 tables (CheckTextCharset); read by the workers that write rows.
std::atomic<bool> g_narrowText{false};

// VerifyDatabase refuses a database that lacks one of these. A name added here must therefore also
// be made by the schema creation and by the upgrade, or existing collections stop opening.
const char *const kRequiredTables[] = {
    "tblAlbumReview",
    "tblAlbums",
    "tblArtist_x_Detail",
    "tblArtistRelations",
    "tblArtists",
    "tblAutoSyncPaths",
    "tblCategories",
    "tblCategory_x_Detail",
    "tblComments",
    "tblCountries",
    "tblDetail",
    "tblEntries",
    "tblGenres",
    "tblGenreStyleMap",
    "tblGenreStyles",
    "tblHistory",
    "tblLabels",
    "tblLibraries",
    "tblLyrics",
    "tblPlaylistFolders",
    "tblPlaylists",
    "tblVersion",
    "tblVolumePaths",
    "tblVolumes",
    "tblWebradio",
    "tblWebradioFolders",
    "tmp",
};

// Database errors carry their text as a QString of their own; for other exceptions what() is read
// as UTF-8.
QString ExceptionText(const std::exception &E)
{
  const auto *ado = dynamic_cast<const EAdoError *>(&E);
  return ado != nullptr ? ado->Message() : QString::fromUtf8(E.what());
}

// Works for a folder as well as for a file, since Linux lets a folder be opened for reading and
// synced. CompactDatabaseFile uses it both ways.
bool SyncFile(const QString &FileName)
{
  const int fd = ::open(QFile::encodeName(FileName).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

} // namespace

// Adds to Text without clearing it, so a caller can gather several sources. A connection without
// errors leaves the text as it was.
void AppendADOErrors(const TAdoConnection &Connection, QString &Text)
{
  for (const TAdoError &error : Connection.Errors()) {
    Text += QStringLiteral("#%1 %2\r").arg(error.Number).arg(error.Source);
    Text += QStringLiteral("\r");
    Text += error.Description + QStringLiteral("\r");
    Text += error.SqlState + QStringLiteral("\r");
  }
}

TCollectionConnection::TCollectionConnection(IDatabaseSettings &Settings, IDatabaseSession &Session,
                                             TDatabaseUiHooks Hooks)
    : FSettings(Settings), FSession(Session), FHooks(std::move(Hooks)),
      FConnection(std::make_unique<TAdoConnection>(TAdoConnectionInfo{}))
{
  // The member is a function object that can be exchanged, while the leading :: picks the free
  // function of the same name; without it the member would call itself. The reason for a failure
  // lands in FLastCreateError, which Startup shows.
  CreateDatabaseFile = [this](QString &FileName, const QString &FallbackFolder) {
    return ::CreateDatabaseFile(FileName, FallbackFolder, &FLastCreateError);
  };
}

TCollectionConnection::~TCollectionConnection() = default;

// Gives the translated text when there is one and else the English words below. Several of these
// are format strings: 264 takes two values and 265 one, so a changed text must keep the number and
// order of its placeholders.
QString TCollectionConnection::Misc(int Index) const
{
  if (FHooks.MiscString) {
    const QString text = FHooks.MiscString(Index);
    // A language file without the text: the words below, never the translation's placeholder.
    if (!text.isEmpty() && text != QLatin1String("<not found>"))
      return text;
  }
  switch (Index) {
  case 118: return QStringLiteral("Opening the music database...");
  case 264: return QStringLiteral("The database could not be opened.%s\r\n%s");
  case 265: return QStringLiteral("The database could not be opened: %s");
  case 267:
    return QStringLiteral("The music collection %s could not be opened.\r\n\r\n%s\r\n\r\nCheck that "
                          "the SQL Server is running and can be reached from this computer, then try again, or work on "
                          "another collection for now.");
  case 268:
    return QStringLiteral("The music collection %s could not be opened.\r\n\r\n%s\r\n\r\nCheck that "
                          "the MySQL or MariaDB server is running and can be reached from this computer, then try "
                          "again, or work on another collection for now.");
  case 123: return QStringLiteral("%d albums");
  case 124: return QStringLiteral("%d items");
  case 136: return QStringLiteral("No albums");
  case 137: return QStringLiteral("No items");
  case 140: return QStringLiteral("[Unknown Album]");
  case 141: return QStringLiteral("[Unknown Artist]");
  case 165: return QStringLiteral("%d artists");
  case 166: return QStringLiteral("No artists");
  default: break;
  }
  return QStringLiteral("<not found>");
}

// The same idea for the texts of the start, but here an empty answer is the only sign that the
// hook has no text.
QString TCollectionConnection::StartupText(int Index) const
{
  if (FHooks.StartupString) {
    const QString text = FHooks.StartupString(Index);
    if (!text.isEmpty())
      return text;
  }
  return Index == 11 ? QStringLiteral("Creating a new database...") : QStringLiteral("<not found>");
}

void TCollectionConnection::Splash(const QString &Text)
{
  // The splash text is decoration. An exception from the hook is logged and swallowed, so that it
  // cannot break off the opening of the database.
  try {
    if (FHooks.SetSplashStatus)
      FHooks.SetSplashStatus(Text);
  } catch (const std::exception &e) {
    LogMessage(QStringLiteral("SplashExcept: ") + QString::fromUtf8(e.what()), llInfo);
  }
}

void TCollectionConnection::ErrorDialog(const QString &Text) { MessageDlg(Text, mtError, mbOK); }

// Returns false when no usable database could be opened. The begin and end marks in the journal
// come in pairs, so each early return has to write its own end mark.
bool TCollectionConnection::Startup()
{
  LogMessage(QStringLiteral("Lumora DataModule Constructor"), llBegin);
  LogMessage(QStringLiteral("After inherited create"), llInfo);
  Splash(Misc(118));
  const QString recent = FSettings.GetRecentDatabase();
  if (recent.isEmpty() || !QFileInfo::exists(recent)) {
    LogMessage(QStringLiteral("DB does not exists"), llInfo);
    QString name = QDir(FSettings.GetUserDataFolder()).filePath(QStringLiteral("default.sqlite"));
    // exists() follows links and says no for a link whose target is missing, for example on a disk
    // that is not mounted. The second test keeps such a link from being treated as a free name for
    // a new database.
    if (QFileInfo::exists(name) || QFileInfo(name).isSymLink()) {
      // Settings made anew (after a damaged settings file) name no database, while the user's
      // default database is still there: it is opened, never replaced by an empty one.
      LogMessage(QStringLiteral("Using the database that is there: ") + name, llInfo);
      FSettings.SetRecentDatabase(name);
    } else {
      LogMessage(QStringLiteral("Will create database:") + name, llInfo, true);
      Splash(StartupText(11));
      LogMessage(QStringLiteral("CreateNewDefaultDatabase"), llBegin);
      // CreateDatabaseFile takes the name by reference and may put another one there, for instance
      // when it turns to the fallback folder. The copy lets the message name the file that was
      // asked for.
      const QString wanted = name;
      FLastCreateError.clear();
      const bool created = CreateDatabaseFile(name, FSettings.GetUserDataFolder());
      if (created) {
        LogMessage(QStringLiteral("Created new database"), llInfo, true);
        // Remembered only once the file has been made, and before ConnectDBE below, which is
        // called without a name and reads it back from the settings.
        FSettings.SetRecentDatabase(name);
        LogMessage(QStringLiteral("Registry set to new database"), llInfo);
        FSession.SetNewDatabaseCreated(true);
      }
      LogMessage(QStringLiteral("CreateNewDefaultDatabase"), llEnd);
      if (!created) {
        // Nothing to open: the user learns why the collection could not be made (a full disk, a
        // folder that refuses it), never a message about an empty name.
        ErrorDialog(
            QStringLiteral("The music database \"%1\" could not be made, so the program cannot start.\r\n\r\n%2")
                .arg(wanted,
                     FLastCreateError.isEmpty() ? QStringLiteral("The reason is in the journal.") : FLastCreateError));
        LogMessage(QStringLiteral("Lumora DataModule Constructor"), llEnd);
        return false;
      }
    }
  }
  FDatabaseUsable = false;
  LogMessage(QStringLiteral("Will connect"), llInfo, true);
  if (!ConnectDBE(QString())) {
    LogMessage(QStringLiteral("Lumora DataModule Constructor"), llEnd);
    return false;
  }
  LogMessage(QStringLiteral("Connected"), llInfo);
  LogMessage(QStringLiteral("Lumora DataModule Constructor"), llEnd);
  return true;
}

// FCurrentFile changes only after Open has succeeded, so after an exception it still names the
// earlier file. It is empty for a server, and ConnectDBE compares it with the wanted file to learn
// whether the user's own database is the one open.
void TCollectionConnection::OpenConnection(const TAdoConnectionInfo &Info)
{
  FConnection->SetInfo(Info);
  FConnection->Open();
  FCurrentFile = Info.Engine == TAdoEngine::SQLite ? Info.FileName : QString();
}

// The last resort: a fresh file with a unique name in the user's data folder. It is not entered as
// the recent database, so the next start tries the user's own one again. Failures come back as
// false and not as an exception, and the caller stores the result in FDatabaseUsable.
bool TCollectionConnection::OpenFileFallback()
{
  try {
    FConnection->Close();
    FDatabaseType = dtFile;
    FSession.SetDatabaseType(dtFile);
    FSession.SetDatabaseReplaced(true);
    QString name = NewGuidDatabaseName(FSettings.GetUserDataFolder());
    LogMessage(QStringLiteral("Creating new database: %1").arg(name), llInfo);
    if (CreateDatabaseFile(name, FSettings.GetUserDataFolder()))
      FSession.SetNewDatabaseCreated(true);
    LogMessage(QStringLiteral("Try to reconnect: ") + name, llInfo);
    LogMessage(QStringLiteral("Corrected connection string: ") +
                   TDatabaseConnection::BuildConnectionString(FSettings, dtFile, name, {}, {}, {}, {}, 0, true),
               llInfo);
    OpenConnection(TDatabaseConnection::BuildConnectionInfo(dtFile, name, {}, {}, {}, {}, 0));
    return true;
  } catch (const std::exception &e) {
    LogMessage(QStringLiteral("Fall-back database failed: ") + ExceptionText(e), llError);
    return false;
  }
}

// Used when a server cannot be reached: the user's own file is tried before an empty one. On false
// the caller goes on to OpenFileFallback.
bool TCollectionConnection::OpenUserFileDatabase()
{
  FConnection->Close();
  FDatabaseType = dtFile;
  FSession.SetDatabaseType(dtFile);
  FSession.SetDatabaseReplaced(true);
  try {
    OpenConnection(TDatabaseConnection::BuildConnectionInfo(dtFile, FSettings.GetRecentDatabase(), {}, {}, {}, {}, 0));
    return true;
  } catch (const std::exception &e) {
    LogMessage(QStringLiteral("Error connecting: ") + ExceptionText(e), llError);
    return false;
  }
}

// An empty FileName means the recent database. On true the connection is open, tested, upgraded
// and verified; on false FDatabaseUsable is false too. Picking another file calls this method
// again with that name, so the new choice goes through the same checks from the start.
bool TCollectionConnection::ConnectDBE(const QString &FileName)
{
  LogMessage(QStringLiteral("ConnectDBE"), llBegin);
  bool result = true;
  FDatabaseUsable = true;
  FLastUpgradeError.clear();
  const QString name = FileName.isEmpty() ? FSettings.GetRecentDatabase() : FileName;
  int type = TDatabaseConnection::GetDatabaseType(&FSettings);
  if (type == dtMySQL) {
    // Asked before any connection is tried, so a missing driver is reported as such and not as a
    // server that does not answer.
    if (!IsMySQLConnectorSupported()) {
      ErrorDialog(
          QStringLiteral("The MySQL database driver of this program (QMYSQL) could not be loaded.\r\n\r\nThe database "
                         "file will be used instead."));
      type = dtFile;
    }
    if (TDatabaseConnection::GetDatabaseName(FSettings).contains(QLatin1Char('\''))) {
      ErrorDialog(QStringLiteral(
          "Apostrophe sign (') in database name not allowed.\r\nThe database file will be used instead."));
      type = dtFile;
    }
  }
  // A type in the settings that is none of the three known ones is treated as a file.
  if (type != dtFile && type != dtSQLServer && type != dtMySQL)
    type = dtFile;
  FDatabaseType = type;
  FSession.SetDatabaseType(type);
  if (type == dtFile)
    LogMessage(QStringLiteral("SQLite DB: ") + name, llInfo);
  else if (type == dtSQLServer)
    LogMessage(QStringLiteral("SQL Server DB: ") + TDatabaseConnection::GetDatabaseServerName(FSettings), llInfo);
  else
    LogMessage(QStringLiteral("MySQL DB: ") + TDatabaseConnection::GetDatabaseServerName(FSettings), llInfo);

  // True when one of the tests above turned away from what the settings say. The settings still
  // describe the server then, so the connection data is built from the file name instead of being
  // read from them.
  const bool typeChanged = type != TDatabaseConnection::GetDatabaseType(&FSettings);
  TAdoConnectionInfo info = typeChanged ? TDatabaseConnection::BuildConnectionInfo(dtFile, name, {}, {}, {}, {}, 0)
                                        : TDatabaseConnection::GetConnectionInfo(FSettings, FileName);
  if (typeChanged)
    FSession.SetDatabaseReplaced(true);
  // A file database that fails is named in the message with what is wrong with it, and the user
  // may pick another one instead of this run's empty database.
  const QString file = info.Engine == TAdoEngine::SQLite ? info.FileName : QString();
  const LumoraDamagedFiles::TFileCheck header = LumoraDamagedFiles::CheckDatabaseHeader(file);
  QString chosen;
  // Shared by the three places where the user's own file can fail: opening, writing and verifying.
  // It ends either with a name in chosen, which the code below passes to a new ConnectDBE, or with
  // the fallback open and its result in FDatabaseUsable.
  const auto fileFailed = [&](const QString &Message, const QString &Details) {
    // The full check is made only if the header passed; a bad header is reason enough by itself. A
    // file that is missing counts as having no problem of its own, which leaves the caller's
    // message to speak.
    LumoraDamagedFiles::TFileCheck check = header.Usable() ? LumoraDamagedFiles::CheckDatabaseFile(file) : header;
    if (check.State == LumoraDamagedFiles::TFileState::Missing)
      check = {};
    const QString problem = LumoraDamagedFiles::DescribeProblem(QStringLiteral("music database"), file, check);
    QString lead = check.State == LumoraDamagedFiles::TFileState::Damaged
                       ? problem
                       : Message + (problem.isEmpty() ? QString() : QStringLiteral("\r\n") + problem);
    chosen = OfferAnotherDatabase(lead, file,
                                  check.State == LumoraDamagedFiles::TFileState::Damaged ? check.Detail : Details);
    if (chosen.isEmpty())
      FDatabaseUsable = OpenFileFallback();
  };
  try {
    FConnection->Close();
    LogMessage(QStringLiteral("ConnectionString: ") +
                   (typeChanged
                        ? TDatabaseConnection::BuildConnectionString(FSettings, dtFile, name, {}, {}, {}, {}, 0, true)
                        : TDatabaseConnection::GetConnectionString(FSettings, FileName, true)),
               llInfo, true);
    // Thrown inside the try so that a bad header takes the same way through the catch as a failed
    // open, and the connection never touches the file.
    if (!header.Usable())
      throw EAdoError(header.Detail);
    OpenConnection(info);
    // Only a file that really opened becomes the recent one; a failed choice would otherwise greet
    // the user at each start.
    if (!FileName.isEmpty() && type == dtFile)
      FSettings.SetRecentDatabase(FileName);
  } catch (const std::exception &e) {
    LogMessage(QStringLiteral("Error connecting: ") + ExceptionText(e), llInfo);
    if (type == dtFile) {
      QString details;
      AppendADOErrors(*FConnection, details);
      details += ExceptionText(e) + QStringLiteral("\r\n") + QStringLiteral("DB: ") + name;
      LogMessage(Format(Misc(264), {QString(), details}), llError);
      fileFailed(Format(Misc(264), {QString(), QString()}).trimmed(), details);
    } else {
      // Opens what the user picks by itself and returns an empty name, so the run goes on with the
      // write test below and does not call ConnectDBE again.
      chosen = ServerUnreachable(info, e);
    }
  }

  if (!chosen.isEmpty()) {
    LogMessage(QStringLiteral("ConnectDBE"), llEnd);
    return ConnectDBE(chosen);
  }
  if (FConnection->Connected() && FDatabaseUsable) {
    QString message;
    if (!TestWriteAccess(*FConnection, message)) {
      // Equal names mean the user's own file is open, and then another one may be chosen. For a
      // server, or a fallback already in use, there is only the message and a new empty database.
      if (!file.isEmpty() && FCurrentFile == file) {
        fileFailed(message, QString());
      } else {
        ErrorDialog(message + QStringLiteral("\r\n") + QStringLiteral("A new empty database will be used."));
        FDatabaseUsable = OpenFileFallback();
      }
    }
    // Also reached with a fallback that was opened just above, which then goes through the upgrade
    // and the verification like any other database.
    if (chosen.isEmpty() && FConnection->Connected() && FDatabaseUsable) {
      LogMessage(QStringLiteral("Before Upgrade DB"), llInfo, true);
      TUpgradeContext context;
      context.DatabaseFile = FCurrentFile;
      context.SetSplashStatus = FHooks.SetSplashStatus;
      context.SeveralArtistsText = FHooks.MiscString ? FHooks.MiscString(145) : QString();
      context.AlbumRefreshList = &FAlbumRefreshList;
      context.MainWindowActivated = FSession.GetMainWindowActivated();
      // Must run before VerifyDatabase, which refuses a schema version that is not accepted. An
      // error text left by the upgrade is added to the message only if the verification then
      // fails.
      TUpgradeDataModule::UpgradeDatabase(*FConnection, FDatabaseType, context, &FLastUpgradeError);
      LogMessage(QStringLiteral("After Upgrade DB"), llInfo, true);
      if (!VerifyDatabase(*FConnection, message)) {
        if (!FLastUpgradeError.isEmpty())
          message += QStringLiteral("\r\n\r\nThe upgrade stopped with: ") + FLastUpgradeError;
        if (!file.isEmpty() && FCurrentFile == file) {
          fileFailed(message, QString());
        } else {
          ErrorDialog(message + QStringLiteral("\r\n") + QStringLiteral("A new empty database will be used."));
          FDatabaseUsable = OpenFileFallback();
        }
        // The fallback is verified as well. If even that one does not pass, the run ends as
        // unusable instead of going on with a schema the program cannot work with.
        if (chosen.isEmpty() && FDatabaseUsable && !VerifyDatabase(*FConnection, message))
          FDatabaseUsable = false;
      }
    }
    if (!chosen.isEmpty()) {
      LogMessage(QStringLiteral("ConnectDBE"), llEnd);
      return ConnectDBE(chosen);
    }
    if (FConnection->Connected() && FDatabaseUsable) {
      FSession.SetSQLServerDatabase(FDatabaseType == dtSQLServer);
      FSession.SetConnectionInfo(FConnection->Info());
      // The type may have changed to a file on the way. Then the settings still describe the
      // server, and the string is built from the open file instead.
      FSession.SetConnectionString(
          FDatabaseType == TDatabaseConnection::GetDatabaseType(&FSettings)
              ? TDatabaseConnection::GetConnectionString(FSettings, FCurrentFile, true)
              : TDatabaseConnection::BuildConnectionString(FSettings, dtFile, FCurrentFile, {}, {}, {}, {}, 0, true));
      // Without the measurement the program can still work, so a failure is only a warning and the
      // database stays usable.
      try {
        MeasureDateOffset();
      } catch (const std::exception &e) {
        LogMessage(QStringLiteral("MeasureDateOffset: ") + ExceptionText(e), llWarning);
      }
      // Cleared for each new connection, as the finding of the collection opened before must not
      // carry over. CheckTextCharset sets both again if needed.
      FNarrowTextCharset.clear();
      g_narrowText = false;
      if (FDatabaseType == dtMySQL)
        CheckTextCharset();
    } else {
      result = false;
    }
  } else {
    result = false;
  }
  if (!result)
    FDatabaseUsable = false;
  LogMessage(QStringLiteral("ConnectDBE"), llEnd);
  return result;
}

// An empty result tells the caller to use the fallback. That happens without a hook to choose
// with, when the user says No, when the choice is cancelled, and when the chosen new file cannot
// be made.
QString TCollectionConnection::OfferAnotherDatabase(const QString &Lead, const QString &FileName,
                                                    const QString &Details)
{
  QString text =
      Lead + QStringLiteral("\r\nA new empty database will be used.\r\nThat holds for this run only: \"%1\" is left as "
                            "it is, and the next start opens it again.")
                 .arg(FileName);
  const QString details =
      Details.trimmed().isEmpty() ? QString() : QStringLiteral("\r\n\r\nDetails: ") + Details.trimmed();
  if (!FHooks.ChooseDatabaseFile) {
    ErrorDialog(text + details);
    return QString();
  }
  text += QStringLiteral("\r\n\r\nDo you want to choose another music database or create a new one instead?");
  // No is the default answer, so it leads to the empty database for this run and leaves the named
  // file as it is.
  if (MessageDlg(text + details, mtError, mbYes | mbNo, mrNo) != mrYes)
    return QString();
  QString chosen = FHooks.ChooseDatabaseFile(FileName);
  if (chosen.isEmpty() || QFileInfo::exists(chosen))
    return chosen;
  LogMessage(QStringLiteral("CreateNewDefaultDatabase"), llBegin);
  // A name that does not exist yet means that the user wants a new database there. The call may
  // change chosen, and the changed name is the one returned.
  const bool created = CreateDatabaseFile(chosen, FSettings.GetUserDataFolder());
  LogMessage(QStringLiteral("CreateNewDefaultDatabase"), llEnd);
  if (!created) {
    ErrorDialog(
        QStringLiteral(
            "The music database \"%1\" could not be created.\r\nA new empty database will be used for this run.")
            .arg(chosen));
    return QString();
  }
  FSession.SetNewDatabaseCreated(true);
  return chosen;
}

// Asks again until a database has been opened or the fallback has been tried, and returns an empty
// name each time. Whether there is a usable database is left in FConnection and FDatabaseUsable.
QString TCollectionConnection::ServerUnreachable(const TAdoConnectionInfo &Info, const std::exception &Error)
{
  // What went wrong in words, then the client's own (without what the program sent): these cut a
  // long socket path short and end in a system error number.
  const auto reasonOf = [this](const std::exception &E) {
    const auto *ado = dynamic_cast<const EAdoError *>(&E);
    if (ado == nullptr || ado->Errors().isEmpty())
      return ExceptionText(E);
    const TAdoError &error = ado->Errors().first();
    QString plain;
    // These numbers are those of MySQL and MariaDB; the same number from SQL Server would mean
    // something else. Error 1045, for instance, gives the sentence about the refused name or
    // password, with the client's own words in brackets below it. An unlisted number gives the
    // client's words alone.
    if (FDatabaseType != dtSQLServer)
      switch (error.Number) {
      case 2002:
      case 2003: plain = QStringLiteral("No server answers there: it is not running, or it listens elsewhere."); break;
      case 2005: plain = QStringLiteral("The server's host name is not known."); break;
      case 1045: plain = QStringLiteral("The server refused the user name or the password."); break;
      case 1044: plain = QStringLiteral("The user may not open this database."); break;
      case 1049: plain = QStringLiteral("The server holds no database of that name."); break;
      default: break;
      }
    return plain.isEmpty() ? error.Description : plain + QStringLiteral("\r\n(") + error.Description + QLatin1Char(')');
  };
  QString reason = reasonOf(Error);
  const int text = FDatabaseType == dtSQLServer ? 267 : 268;
  // The values are compared with the index ChoiceDlg returns, so their order must stay that of the
  // list of choices below.
  enum { chTryAgain, chAnother, chLocal };
  const QStringList choices{QStringLiteral("Try again"), QStringLiteral("Choose another collection..."),
                            QStringLiteral("Work on the local collection")};
  for (;;) {
    const int choice = ChoiceDlg(Format(Misc(text), {DescribeAdoDatabase(Info), reason}), mtError, choices, chLocal);
    if (choice == chTryAgain) {
      try {
        LogMessage(QStringLiteral("Connecting again: ") + Info.Describe(), llInfo);
        OpenConnection(Info);
        return QString();
      } catch (const std::exception &e) {
        LogMessage(QStringLiteral("Error connecting: ") + ExceptionText(e), llInfo);
        // The next round of the dialog shows why this attempt failed, which may differ from the
        // first reason, for example once the server runs but refuses the password.
        reason = reasonOf(e);
      }
      continue;
    }
    FDatabaseType = dtFile;
    FSession.SetDatabaseType(dtFile);
    FSession.SetDatabaseReplaced(true);
    if (choice == chAnother && FHooks.ChooseDatabaseFile) {
      const QString file = FHooks.ChooseDatabaseFile(FSettings.GetRecentDatabase());
      if (file.isEmpty())
        continue;
      QString made = file;
      if (!QFileInfo::exists(made) && !CreateDatabaseFile(made, FSettings.GetUserDataFolder())) {
        ErrorDialog(QStringLiteral("The music database \"%1\" could not be created.").arg(file));
        continue;
      }
      try {
        OpenConnection(TDatabaseConnection::BuildConnectionInfo(dtFile, made, {}, {}, {}, {}, 0));
        return QString();
      } catch (const std::exception &e) {
        ErrorDialog(ExceptionText(e));
        continue;
      }
    }
    // Reached for local work, and also when another collection was asked for but there is no hook
    // to choose one with. The user's recent file comes first and a new empty one only if that
    // fails.
    if (!OpenUserFileDatabase())
      FDatabaseUsable = OpenFileFallback();
    return QString();
  }
}

// Static and backed by an atomic, so a worker on another thread can ask without holding this
// object.
bool TCollectionConnection::TextCharsetIsNarrow() { return g_narrowText.load(); }

// Looks for one text column of tblDetail whose character set is not a Unicode one. With latin1
// columns the name is kept and the user warned; with utf8mb4 the query finds no row, the name
// stays empty and nothing is said. If the query fails, the state ConnectDBE cleared just before is
// left as it is.
void TCollectionConnection::CheckTextCharset()
{
  try {
    // The tracks' texts: a collection made before the program named its character set took the
    // server's default, latin1 on MariaDB.
    FNarrowTextCharset =
        FConnection
            ->ExecuteScalar(QStringLiteral(
                "SELECT CHARACTER_SET_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND "
                "TABLE_NAME = 'tblDetail' AND CHARACTER_SET_NAME IS NOT NULL AND CHARACTER_SET_NAME NOT LIKE 'utf8%' "
                "AND CHARACTER_SET_NAME NOT LIKE 'utf16%' AND CHARACTER_SET_NAME NOT IN ('utf32', 'ucs2') LIMIT 1"))
            .toString();
  } catch (const std::exception &e) {
    LogMessage(QStringLiteral("Character set check: ") + ExceptionText(e), llWarning);
    return;
  }
  g_narrowText = !FNarrowTextCharset.isEmpty();
  if (FNarrowTextCharset.isEmpty())
    return;
  LogMessage(QStringLiteral("The collection's tables use the character set ") + FNarrowTextCharset, llWarning);
  MessageDlg(NarrowTextMessage(), mtWarning, mbOK);
}

QString TCollectionConnection::NarrowTextMessage() const
{
  return QStringLiteral("The %1 keeps its texts in the character set %2, which holds only Western European letters.\r\n"
                        "Titles, names and other texts with other letters (Polish, Czech, Greek, Cyrillic, Chinese, "
                        "Japanese, emoji and the like) cannot be saved in it: such a change is refused and nothing "
                        "is changed.\r\nA collection that the database manager makes now holds every text.")
      .arg(DescribeAdoDatabase(FConnection->Info()), FNarrowTextCharset);
}

// Accepts everything unless a narrow character set was found. Then é (U+00E9) passes and ł
// (U+0142) does not. Emoji are refused too, since both halves of their surrogate pairs lie above
// 0xff, and so is the euro sign (U+20AC), although Windows-1252 has it.
bool TCollectionConnection::CanStoreText(const QString &Text) const
{
  if (FNarrowTextCharset.isEmpty())
    return true;
  // latin1 on MySQL is Windows-1252; the letters of ISO 8859-1 are the ones every such set holds.
  for (const QChar c : Text)
    if (c.unicode() > 0xff)
      return false;
  return true;
}

// For a database that opened well but failed later in use. True means that a usable database is
// open again, either one the user chose or an empty one. For a server there is no file to check or
// copy, so only the message is shown.
bool TCollectionConnection::DatabaseTurnedOutDamaged(const QString &Message)
{
  const QString file = FCurrentFile;
  if (FDatabaseType != dtFile || file.isEmpty()) {
    ErrorDialog(Message);
    return false;
  }
  LogMessage(QStringLiteral("The music database turned out damaged: ") + Message, llError);
  LumoraDamagedFiles::TFileCheck check = LumoraDamagedFiles::CheckDatabaseFile(file);
  // The check can find nothing although reading failed. The caller's error then counts as the
  // finding, so the user is still told what is wrong.
  if (check.Usable())
    check = {LumoraDamagedFiles::TFileState::Damaged, Message};
  // A copy as it is now, before the program writes anything more into it: what can still be read
  // from it is kept for a repair.
  const QString aside = LumoraDamagedFiles::AsideName(file);
  QString lead = LumoraDamagedFiles::DescribeProblem(QStringLiteral("music database"), file, check);
  if (QFile::copy(file, aside)) {
    // In write-ahead mode the latest commits may exist only in the -wal file. It is copied under
    // the matching name, because SQLite looks for it as the database name plus that ending.
    if (QFileInfo::exists(file + QStringLiteral("-wal")))
      QFile::copy(file + QStringLiteral("-wal"), aside + QStringLiteral("-wal"));
    lead += QStringLiteral("\r\nA copy of it as it is now was kept as \"%1\".").arg(aside);
  }
  const QString chosen = OfferAnotherDatabase(lead, file, check.Detail);
  if (!chosen.isEmpty())
    return ConnectDBE(chosen);
  FDatabaseUsable = OpenFileFallback();
  QString message;
  // ConnectDBE is not involved on this path, so the verification and the new connection data for
  // the session have to be seen to here.
  if (FDatabaseUsable && !VerifyDatabase(*FConnection, message))
    FDatabaseUsable = false;
  if (FDatabaseUsable)
    FSession.SetConnectionInfo(FConnection->Info());
  return FDatabaseUsable;
}

void TCollectionConnection::Reconnect()
{
  // Held in a local copy across the closing, so the same data can be set again before opening. An
  // exception from Open goes on to the caller.
  const TAdoConnectionInfo info = FConnection->Info();
  FConnection->Close();
  FConnection->SetInfo(info);
  FConnection->Open();
}

bool TCollectionConnection::TestWriteAccess(TAdoConnection &Connection, QString &Message)
{
  // In a transaction that is always rolled back, and by the new row's key: no test row stays and no
  // real row is touched.
  QString stepName = QStringLiteral("Before insert");
  try {
    TAdoTransaction transaction(Connection);
    const qint64 id = Connection.InsertAndGetKey(QStringLiteral("INSERT INTO tblCountries (CountryName) values (?)"),
                                                 {QStringLiteral("TestCountry")}, QStringLiteral("tblCountries"));
    stepName = QStringLiteral("Before update");
    Connection.Execute(QStringLiteral("UPDATE tblCountries SET CountryName = ? WHERE Country_ID = ?"),
                       {QStringLiteral("TestCountry2"), id});
    stepName = QStringLiteral("Before delete");
    Connection.Execute(QStringLiteral("DELETE FROM tblCountries WHERE Country_ID = ?"), {id});
    Connection.RollbackTrans();
    return true;
  } catch (const std::exception &e) {
    const auto *ado = dynamic_cast<const EAdoError *>(&e);
    // An error of a recognised kind brings a message of its own that says more. Any other becomes
    // the general text about write permission, and the exact words go to the journal.
    Message = ado != nullptr && ado->Kind() != TAdoErrorKind::Other
                  ? ado->Message()
                  : QStringLiteral("Unable to write to the database.\r\nPlease verify that you have writing "
                                   "permissions to the database.");
    LogMessage(QStringLiteral("Unable to write to the database: ") + stepName, llError);
    LogMessage(QStringLiteral("ErrorMessage: ") + ExceptionText(e), llError);
    return false;
  }
}

QString TCollectionConnection::GetDatabaseVersion(TAdoConnection &Connection)
{
  try {
    return Connection.ExecuteScalar(QStringLiteral("SELECT version FROM tblVersion")).toString();
  } catch (const std::exception &) {
    // An empty version stands for a database that has no readable tblVersion. VerifyDatabase uses
    // this to tell a foreign database from a collection of the wrong version.
    return {};
  }
}

// Checks the schema version first and the tables second, and fills Message only when it returns
// false.
bool TCollectionConnection::VerifyDatabase(TAdoConnection &Connection, QString &Message)
{
  const QString version = GetDatabaseVersion(Connection);
  if (!IsSchemaVersionAccepted(version)) {
    Message =
        !version.isEmpty()
            ? QStringLiteral(
                  "Database could not be upgraded automatically.\r\nCreate a new database or send the old one to our "
                  "support so we can help you upgrade it manually.")
            : QStringLiteral("The database you tried to open is not a valid Lumora Music Manager database.");
    LogMessage(QStringLiteral("Wrong database version (Version=%1).").arg(version), llError);
    return false;
  }
  QStringList tables;
  try {
    // If the names cannot be read, the list stays empty and the first required table is reported
    // as missing, so the failure still ends in a refusal.
    tables = Connection.GetTableNames();
  } catch (const std::exception &) {}
  for (const char *table : kRequiredTables) {
    // Compared without regard to case, since a MySQL server may store table names in lower case,
    // depending on its setup.
    if (!tables.contains(QLatin1String(table), Qt::CaseInsensitive)) {
      Message = QStringLiteral("One or more tables are missing.\r\nMaybe you are trying to open a broken database.");
      LogMessage(QStringLiteral("One or more tables are missing (TableName=%1).").arg(QLatin1String(table)), llError);
      return false;
    }
  }
  return true;
}

// Finds out by how many days the engine's day numbers differ from the program's, by writing the
// present moment to the tmp table and reading it back as a number. With 45000 on the program's
// side and 44998 from the engine, the session gets an offset of 2.
void TCollectionConnection::MeasureDateOffset()
{
  const QDateTime now = QDateTime::currentDateTime();
  const double clientDay = std::floor(DateTimeToDayNumber(now));
  TAdoDataSet data(*FConnection);
  // The condition is never true, so no rows come back; the query only supplies the columns for the
  // insert.
  data.Open(QStringLiteral("SELECT id, dfield FROM tmp WHERE 0 = 1"));
  data.SetUpdateTarget(QStringLiteral("tmp"), QStringLiteral("id"));
  data.Insert();
  data.SetField(QStringLiteral("dfield"), now);
  data.Post();
  QVariant id = data.LastInsertKey();
  // On SQL Server the key may not come with the insert, and then the last identity value given out
  // for the table is asked for.
  if (!id.isValid() && FConnection->Engine() == TAdoEngine::SqlServer)
    id = FConnection->ExecuteScalar(QStringLiteral("SELECT IDENT_CURRENT('tmp')"));
  data.Close();
  QString sql;
  // Each engine turns a date into a day number in its own way. MySQL is given the start day
  // 1899-12-30 in the query itself, while the other two convert the stored value.
  switch (FDatabaseType) {
  case dtFile: sql = QStringLiteral("SELECT id, CAST(dfield AS INTEGER) FROM tmp WHERE id=?"); break;
  case dtMySQL: sql = QStringLiteral("SELECT id, datediff(dfield, '1899-12-30') FROM tmp WHERE id=?"); break;
  default: sql = QStringLiteral("SELECT id, cast(convert(float, dfield) AS INT) FROM tmp WHERE id=?"); break;
  }
  data.Open(sql, {id});
  // If the row cannot be found again, the program's own day stands in, which gives an offset of 0.
  const double engineDay = data.Eof() ? clientDay : std::floor(data.Field(1).toDouble());
  data.Close();
  FSession.SetDateOffset(static_cast<int>(clientDay - engineDay));
  FConnection->Execute(QStringLiteral("DELETE FROM tmp WHERE id=?"), {id});
}

bool TCollectionConnection::IsMySQLConnectorSupported()
{
  // Being listed is not enough: the driver plugin can be there and still fail to load, for example
  // without the MySQL client library. That is why a connection is added below and asked whether it
  // is valid; no server is contacted for this.
  if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QMYSQL")))
    return false;
  // The unique name keeps the probe from replacing a connection that is in use under the same
  // name.
  const QString name = QStringLiteral("lumora-mysql-probe-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
  bool valid;
  {
    QSqlDatabase probe = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
    valid = probe.isValid();
  }
  // Comes after the inner block on purpose. Qt warns that a connection is still in use if a
  // QSqlDatabase object for it exists when it is removed.
  QSqlDatabase::removeDatabase(name);
  return valid;
}

void TCollectionConnection::GetMySQLConnectorVersion(int &Major, int &Minor, int &Build, QString &VersionText)
{
  // The driver belongs to Qt and has no number of its own here, so Qt's version is given. All
  // three stay 0 without a working driver, and that is what the text below is chosen by.
  Major = Minor = Build = 0;
  if (IsMySQLConnectorSupported()) {
    Major = QT_VERSION_MAJOR;
    Minor = QT_VERSION_MINOR;
    Build = QT_VERSION_PATCH;
  }
  VersionText = (Major == 0 && Minor == 0 && Build == 0) ? QStringLiteral("Not installed")
                                                         : QStringLiteral("%1.%2.%3").arg(Major).arg(Minor).arg(Build);
}

// ---- compaction -------------------------------------------------------------------------------

bool TCollectionConnection::CompactDatabaseFile(const QString &Source)
{
  // The copy lies beside the source, so the rename further down stays on one file system and swaps
  // the files in a single step. For music.sqlite it is music.sqlite1. The caller must have closed
  // its own connection first.
  const QString target = Source + QStringLiteral("1");
  try {
    if (!QFileInfo::exists(Source))
      return false;
    // A copy left by an earlier run is never swapped in.
    if (QFileInfo::exists(target) && !QFile::remove(target)) {
      LogMessage(QStringLiteral("Compaction skipped: the old copy %1 cannot be removed.").arg(target), llWarning, true);
      return false;
    }
    {
      TAdoConnectionInfo info;
      info.Engine = TAdoEngine::SQLite;
      info.FileName = Source;
      TAdoConnection source(info);
      // Writes a compact copy and leaves the source as it is. SQLite refuses a target that already
      // has content, one more reason why an old copy is removed beforehand. The block closes the
      // connection before the log is looked at below.
      source.Execute(QStringLiteral("VACUUM INTO ?"), {target});
    }
    // Another process still writing the database leaves its log behind.
    const QFileInfo wal(Source + QStringLiteral("-wal"));
    // The last connection to close normally folds the log into the database and deletes it. One
    // that still has content may hold commits the copy lacks, and swapping the files would lose
    // them.
    if (wal.exists() && wal.size() > 0) {
      QFile::remove(target);
      LogMessage(QStringLiteral("Compaction skipped: the database is in use."), llWarning, true);
      return false;
    }
    {
      TAdoConnectionInfo info;
      info.Engine = TAdoEngine::SQLite;
      info.FileName = target;
      // Read-only, so that checking the copy cannot change it. The quick check gives the single
      // word ok for a sound file; any other answer, like an exception, leads to the catch that
      // deletes the copy.
      info.ReadOnly = true;
      TAdoConnection copy(info);
      if (copy.ExecuteScalar(QStringLiteral("PRAGMA quick_check")).toString() != QLatin1String("ok"))
        throw EAdoError(QStringLiteral("The compacted copy failed its check."));
      // The value is not used. The query shows that the track table can be found and read in the
      // copy, and throws if not.
      copy.ExecuteScalar(QStringLiteral("SELECT MAX(Detail_ID) FROM tblDetail"));
    }
    QFile::remove(target + QStringLiteral("-wal"));
    QFile::remove(target + QStringLiteral("-shm"));
    // The data must be on the disk before the name changes. After a power cut the database name
    // could otherwise point at a file whose content was never written.
    if (!SyncFile(target))
      throw EAdoError(QStringLiteral("The compacted copy could not be written to disk."));
    // Up to here the source has not been replaced, so each failure before this point costs only
    // the copy.
    if (std::rename(QFile::encodeName(target).constData(), QFile::encodeName(Source).constData()) != 0)
      throw EAdoError(QStringLiteral("The compacted copy could not replace the database (%1).")
                          .arg(QString::fromLocal8Bit(strerror(errno))));
    // Writes the changed folder entry to disk as well, so the swap survives a crash. Its result is
    // not used, because the swap itself is already done.
    SyncFile(QFileInfo(Source).absolutePath());
    return true;
  } catch (const std::exception &e) {
    LogMessage(QStringLiteral("Compaction failed: ") + ExceptionText(e), llWarning, true);
    QFile::remove(target);
    return false;
  }
}

void TCollectionConnection::Shutdown()
{
  // A second call does nothing, so the method can be called from more than one place at the end of
  // the program.
  if (FShutDown)
    return;
  FShutDown = true;
  LogMessage(QStringLiteral("Lumora DataModule Destructor"), llBegin);
  PrepareDisconnect();
  // The statistics need the open connection, the compaction below needs it closed; the order of
  // these steps cannot be turned round.
  if (FDatabaseUsable)
    KeepPlannerStatistics(*FConnection);
  FConnection->Close();
  if (FDatabaseUsable && FDatabaseType == dtFile && !FCurrentFile.isEmpty()) {
    bool compress = false;
    // An unreadable setting counts as No. Nothing may escape here, or the end of the shutdown
    // would not be reached.
    try {
      compress = FSettings.GetCompressDatabase();
    } catch (...) {}
    if (compress)
      CompactDatabaseFile(FCurrentFile);
  }
  LogMessage(QStringLiteral("Lumora DataModule Destructor"), llEnd);
}

// ---- SQL Server tools -------------------------------------------------------------------------

void TCollectionConnection::BackupSQLServerDatabase(const QString &ServerFolder, const QString &TargetFolder,
                                                    QString &ErrorText, QString &BackupFile)
{
  ::BackupSQLServerDatabase(FSession.GetConnectionInfo(), ServerFolder, TargetFolder, ErrorText, BackupFile);
}

void TCollectionConnection::RestoreSQLServerDatabase(const QString &ServerName, const QString &DatabaseName,
                                                     const QString &BackupFile, QString &ErrorText, bool &ConnectFailed)
{
  // Read before the connection is closed just below; afterwards it would be false in every case.
  const bool wasConnected = FSession.GetSQLServerDatabase() && FConnection->Connected();
  if (FSession.GetSQLServerDatabase()) {
    // SQL Server does not restore over a database that is in use, so the program's own connection
    // has to go first.
    PrepareDisconnect();
    FConnection->Close();
  }
  // The login comes from the settings, while engine and server name are replaced, as the restore
  // may go to a server other than the one in the settings.
  TAdoConnectionInfo login = TDatabaseConnection::GetConnectionInfo(FSettings, QString());
  login.Engine = TAdoEngine::SqlServer;
  login.HostName = ServerName;
  ::RestoreSQLServerDatabase(login, DatabaseName, BackupFile, wasConnected, ErrorText, ConnectFailed);
  // The connection is closed when this returns, whatever the outcome, so the caller has to connect
  // again before using the collection.
  FConnection->Close();
}

bool TCollectionConnection::IsSQLServer2000(TAdoConnection *Connection, bool OnlyForSQLServer)
{
  // A null pointer means the connection of this object.
  return ::IsSQLServer2000(Connection != nullptr ? *Connection : *FConnection, OnlyForSQLServer);
}

void TCollectionConnection::EnableReadCommittedSnapshot(TAdoConnection *Connection)
{
  ::EnableReadCommittedSnapshot(Connection != nullptr ? *Connection : *FConnection, QString());
}
