// The backup archive read back by Python's zipfile, configparser and sqlite3; the restore of it
// into another fresh home; crafted archives that the restore refuses or only partly takes.

#include "audiofile/mp3tools/MPEGReportProducerUnit.h"
#include "management/backup/BackupArchiveUnit.h"
#include "management/backup/BackupToolUnit.h"
#include "management/jobs/DatabaseManagementDataModuleUnit.h"
#include "management/ManagementFormsUnit.h"
#include "management/backup/RestoreToolUnit.h"

#include "core/seams/CoreSeams.h"
#include "core/text/L2TranslationUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "database/system/StandardDatabaseDataModuleUnit.h"
#include "platform/AdoConnection.h"
#include "platform/MessageBoxService.h"
#include "platform/Paths.h"
#include "platform/PlatformSeams.h"
#include "platform/Registry.h"

#include "RecordingHttpServer.h"
#include "TestEnvironment.h"
#include "tests/infobrowser/NativeTexts.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QUrl>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <unistd.h>

namespace BackupRestoreTest_cpp {

using namespace lumora::test;

// Begins and ends with a backslash: key names can be appended directly, and the whole can follow
// "[HKEY_CURRENT_USER" in the section headers of the crafted registration files.
const QString kRoot = QStringLiteral("\\Software\\Tessolvane Design\\Lumora 2007\\");

// Creates the key if it is missing. A failed ASSERT returns from this helper but does not end the
// calling test.
void WriteSetting(const QString &Key, const QString &Name, const TRegValue &Value)
{
  TRegistry registry;
  ASSERT_TRUE(registry.OpenKey(kRoot + Key, true)) << Key.toStdString();
  registry.WriteValue(Name, Value);
}

// Opens the key without creating it. The two marker texts tell a missing key from a missing value,
// and neither equals a value the tests write, so a failed comparison shows which of them was
// absent.
QString ReadSetting(const QString &Key, const QString &Name)
{
  TRegistry registry;
  if (!registry.OpenKey(kRoot + Key, false))
    return QStringLiteral("<no key>");
  TRegValue value;
  return registry.ReadValue(Name, value) ? value.Text : QStringLiteral("<missing>");
}

// Opens a connection of its own for the one statement and closes it on return, so no handle stays
// on the file between steps. The result is the scalar as text, which is why counts are compared
// with "0" or "1"; for an INSERT it is ignored.
QString Sql(const QString &File, const QString &Statement)
{
  TAdoConnectionInfo info;
  info.Engine = TAdoEngine::SQLite;
  info.FileName = File;
  TAdoConnection connection(info);
  return connection.ExecuteScalar(Statement).toString();
}

// Reads an archive with Python: its names, its index through configparser, every database's
// integrity check through sqlite3, and the text of every registration file.
const char kReadArchive[] = R"PY(
import sys, json, zipfile, configparser, sqlite3, tempfile, os
z = zipfile.ZipFile(sys.argv[1])
out = {"names": z.namelist(), "checks": {}, "reg": {}}
ini = configparser.ConfigParser()
ini.optionxform = str
ini.read_string(z.read("index.lrf").decode("utf-8"))
out["index"] = {s: dict(ini[s]) for s in ini.sections()}
tmp = tempfile.mkdtemp()
for n in z.namelist():
    if n.endswith(".sqlite") or n.endswith(".dat"):
        p = z.extract(n, tmp)
        c = sqlite3.connect(p)
        out["checks"][n] = c.execute("PRAGMA integrity_check").fetchone()[0]
        c.close()
    if n.endswith(".reg"):
        out["reg"][n] = z.read(n).decode("utf-16")
print(json.dumps(out))
)PY";

// With -c the script's first argument is the archive. If the script fails or prints no JSON, the
// result is an empty object, and the lookups in the test then fail as well; the script's error
// output is attached to the check.
QJsonObject ReadArchive(const QString &Archive)
{
  QByteArray out, err;
  EXPECT_EQ(RunProgram("/usr/bin/python3", {"-c", QString::fromUtf8(kReadArchive), Archive}, &out, &err), 0)
      << err.toStdString();
  return QJsonDocument::fromJson(out).object();
}

// Writes a zip with Python: entries [name, text] and, for "link:", a symbolic link entry.
const char kWriteArchive[] = R"PY(
import sys, json, zipfile
with zipfile.ZipFile(sys.argv[1], "w") as z:
    for name, text in json.loads(sys.argv[2]):
        if name.startswith("link:"):
            info = zipfile.ZipInfo(name[5:])
            info.create_system = 3
            info.external_attr = 0o120777 << 16
            z.writestr(info, text)
        elif name.endswith(".reg"):
            z.writestr(name, text.encode("utf-16"))
        else:
            z.writestr(name, text)
)PY";

// The entries travel as compact JSON in the second argument and are written in the order given.
// Text for .reg entries is encoded as UTF-16 with a byte order mark, the form in which
// registration files are exchanged.
void WriteArchive(const QString &Archive, const QJsonArray &Entries)
{
  QByteArray err;
  ASSERT_EQ(RunProgram("/usr/bin/python3",
                       {"-c", QString::fromUtf8(kWriteArchive), Archive,
                        QString::fromUtf8(QJsonDocument(Entries).toJson(QJsonDocument::Compact))},
                       nullptr, &err),
            0)
      << err.toStdString();
}

// Gives each test a home, settings and system database of its own by pointing the XDG variables at
// temporary folders. MakeBackup and Restore run the real forms and leave their results in the
// members, which the tests then check. The variables, the message box service, the texts and the
// end-of-program hook are shared by the whole process, so TearDown has to put them back.
class BackupRestoreTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    InstallMessageBoxService(&Boxes);
    InstallPasswordVault(nullptr);
    // The messages with the program's own wording, so that the names they carry are seen.
    FTexts = InstalledL2UiServices();
    TNativeTexts::Install();
    // Saved before UseFreshHome overwrites them. The order matters, as TearDown takes the config
    // folder from index 0 and the data folder from index 1.
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME"})
      Saved << qEnvironmentVariable(name);
    UseFreshHome("first");
    // Stands in for the end of the program that follows a completed restore, so the test process
    // goes on and Ended counts the restores that reached their end. The hook captures the fixture
    // and must be removed before the fixture is destroyed.
    TRestoreToolBaseForm::SetEndProgramHook([this] { ++Ended; });
    // A restore sets the session's database type from the restored settings.
    if (TLumoraSession *session = TLumoraSession::GetSession())
      SessionType = session->DatabaseType();
  }
  void TearDown() override
  {
    TRestoreToolBaseForm::SetEndProgramHook({});
    if (TLumoraSession *session = TLumoraSession::GetSession())
      session->SetDatabaseType(SessionType);
    // Connections opened under the temporary home are closed before the variables change back, so
    // that none of them is carried over into the next test.
    LumoraRegistry::CloseThreadConnections();
    // A variable that was unset before comes back as an empty one, which the XDG base directory
    // rules treat the same way.
    qputenv("XDG_CONFIG_HOME", Saved.at(0).toUtf8());
    qputenv("XDG_DATA_HOME", Saved.at(1).toUtf8());
    InstallMessageBoxService(nullptr);
    InstallL2UiServices(FTexts);
  }
  // Settings and data of their own, as a new user of this machine has them.
  void UseFreshHome(const QString &Name)
  {
    // Can be called in the middle of a test to play a second user. An archive made earlier stays
    // reachable, because MakeBackup writes it to a separate temporary folder.
    const QString home = MakeTempDir(Name);
    LumoraRegistry::CloseThreadConnections();
    qputenv("XDG_CONFIG_HOME", (home + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (home + "/data").toUtf8());
    // Read after the variables are set, since the folder is derived from them. The tests append
    // file names to Data directly, so it has to end in a slash.
    Data = TRegLumora::GetUserDataFolder();
    QDir().mkpath(Data);
    TStandardDatabaseDataModule::CreateSystemDatabase(TStandardDatabaseDataModule::FileNameIn(Data));
  }
  // Opens the system database of whichever home is current, so a module opened before UseFreshHome
  // must not be used after it. The caller owns the module, and it is closed when the pointer goes.
  std::unique_ptr<TStandardDatabaseDataModule> OpenSystem()
  {
    TSystemDatabaseOptions options;
    options.DataFolder = Data;
    options.PasswordKey = ManagementForms::Settings().GetPasswordKey();
    return std::make_unique<TStandardDatabaseDataModule>(options);
  }
  // Creates an empty collection along with any missing parent folder, and returns the path as the
  // creating call leaves it in the variable.
  QString NewCollection(const QString &File)
  {
    QString file = File;
    QDir().mkpath(QFileInfo(File).path());
    EXPECT_TRUE(TDatabaseManagementDataModule::CreateNewDatabaseFile(file, QFileInfo(File).path() + "/"));
    return file;
  }
  // The collection, the settings, the data and the templates of a user, and one backup of them.
  QString MakeBackup(int DatabaseType = 1)
  {
    TRegLumora &settings = ManagementForms::Settings();
    // This row is written before the backup starts and has a file name of its own, so a restored
    // copy can be recognised by it whatever the concurrent writer adds.
    Music = NewCollection(Data + "music.sqlite");
    Sql(Music, "INSERT INTO tblDetail (filename) VALUES ('backed up.mp3')");
    const QString other = NewCollection(MakeTempDir("elsewhere") + "/other.sqlite");
    // Has the same file name as the active collection but lies in another folder, so the archive
    // must store it under a free name: "Databases/Copy of music.sqlite".
    const QString sameName = NewCollection(MakeTempDir("third") + "/music.sqlite");
    {
      // The module is closed at the end of this block, and the backup opens its own further down.
      auto system = OpenSystem();
      system->RegisterActiveDatabase(other, 1, {}, {}, {}, 0);
      system->RegisterActiveDatabase(sameName, 1, {}, {}, {}, 0);
      // A server entry with a login password and no file to copy. The archive must keep the entry
      // and drop the password.
      system->RegisterActiveDatabase("serverdb", 3, "db.example", "me", "server-secret", 0);
      system->RegisterActiveDatabase(Music, 1, {}, {}, {}, 0);
    }
    settings.SetRecentDatabase(Music);
    settings.SetDatabaseType(DatabaseType);
    settings.SetDatabaseName("lumx");
    settings.SetDatabaseServerName("db.example");
    // The two passwords set here must not turn up in any registration file of the archive.
    settings.SetProxyPassword("proxy-secret");
    settings.SetDatabasePassword("database-secret");
    WriteSetting("DBE", "Backed", TRegValue::String("dbe value"));
    WriteSetting("MP3E", "Backed", TRegValue::String("mp3e value"));
    WriteSetting("Preferences", "Backed", TRegValue::String("preferences value"));
    // These three values and the Cache key below hold for one machine or one session; the archive
    // test expects them to be left out while "Backed" from the same branch is kept.
    WriteSetting("Preferences", "Filename Changer Last Path", TRegValue::String("/machine/path"));
    WriteSetting("Preferences", "CDAudioDrive", TRegValue::String("/dev/sr0"));
    WriteSetting("Preferences", "Window Options", TRegValue::String("1,2,3,4"));
    WriteSetting("Preferences\\Cache", "Cached", TRegValue::String("cached value"));
    WriteSetting("Preferences\\Colors", "Backed", TRegValue::String("colour value"));
    WriteSetting("Tag Editors", "Backed", TRegValue::String("tag editors value"));
    WriteSetting("Tools", "Backed", TRegValue::String("tools value"));
    WriteSetting("Wizards", "Backed", TRegValue::String("wizards value"));
    // The files below have contents found nowhere else, so a test can tell a restored file from
    // one the program supplies itself.
    WriteFile(Data + "AutoCorrection.xml", "<autocorrect/>");
    const QString templates = TRegLumora::GetUserAppDataFolder(false) + "Templates/";
    WriteFile(templates + "Report Wizard/report.html", "<html>backed up</html>");
    WriteFile(templates + "MiB Skins/skin.xsl", "<backed-up-skin/>");
    WriteFile(templates + "Now Playing/np.xsl", "<backed-up-np/>");

    Destination = MakeTempDir("backups");
    // Another connection writes the collection all through the backup.
    std::atomic<bool> stop{false};
    // Counts the finished inserts; it is atomic, like stop, because both are shared between the
    // writer and the test's own thread.
    std::atomic<int> written{0};
    std::thread writer([&] {
      TAdoConnectionInfo info;
      info.Engine = TAdoEngine::SQLite;
      info.FileName = Music;
      TAdoConnection connection(info);
      while (!stop) {
        connection.Execute("INSERT INTO tblDetail (filename) VALUES ('written meanwhile.mp3')");
        ++written;
      }
    });
    // Waits for the first finished insert. Without it the backup could be over before the thread
    // had even opened its connection, and the copy would never have been made under writes.
    while (written == 0)
      std::this_thread::yield();
    auto system = OpenSystem();
    TBackupToolBaseForm form({system.get(), nullptr, {}});
    form.DestEdit()->setText(Destination);
    form.show();
    // The click returns when the backup is done, so the archive name, the failed files and the
    // status text can be read straight away.
    form.OKButtonClick();
    // The thread uses locals of this function by reference and has to be joined before they go;
    // destroying a std::thread that is still joinable would end the process.
    stop = true;
    writer.join();
    form.grab().save(BinaryDir() + "/backup.png");
    EXPECT_FALSE(form.ArchiveName().isEmpty()) << form.StatusMemo()->toPlainText().toStdString();
    EXPECT_TRUE(form.FailedFiles().isEmpty()) << form.FailedFiles().join(", ").toStdString();
    Log = form.StatusMemo()->toPlainText();
    return form.ArchiveName();
  }
  // Runs the restore of Archive, answering its question with Yes.
  void Restore(const QString &Archive, bool Screenshot = false)
  {
    // One scripted Yes, for the question whether to restore. The archives that get refused are run
    // through here too.
    Boxes.SetAnswers({mrYes});
    auto system = OpenSystem();
    TRestoreToolBaseForm form({system.get(), nullptr, {}, {}});
    form.RestoreEdit()->setText(Archive);
    form.show();
    if (Screenshot)
      form.grab().save(BinaryDir() + "/restore.png");
    form.OKButtonClick();
    // Kept in the fixture because the form with its memo is gone when this returns.
    Log = form.StatusMemo()->toPlainText();
  }

  TScriptedMessageBoxService Boxes;
  TL2UiServices FTexts;
  QStringList Saved;
  QString Data, Music, Destination, Log;
  // Restores that reached their end since the test began. It is never reset, so tests that restore
  // several archives compare running totals.
  int Ended = 0;
  quint8 SessionType = 1;
};

// One archive is read back by independent tools and checked for what must be in it and for what
// must not, then two more backups are tried for their naming and final message.
TEST_F(BackupRestoreTest, TheArchiveHoldsSettingsDatabasesAndTemplatesWithoutSecretsOrMachineValues)
{
  // One minute, 1/1440 of a day, is taken off so that a stored time which lost its seconds still
  // passes.
  const double before = DateTimeToDayNumber(QDateTime::currentDateTime()) - 1.0 / 1440;
  const QString archive = MakeBackup();
  ASSERT_FALSE(archive.isEmpty());
  // Just the date part of the name is compared, since the minute may have changed since the backup
  // began.
  EXPECT_TRUE(
      QFileInfo(archive).fileName().startsWith("lumora backup " + QDateTime::currentDateTime().toString("yyMMdd - ")));
  const QJsonObject read = ReadArchive(archive);
  QStringList names;
  for (const QJsonValue &name : read["names"].toArray())
    names << name.toString();
  for (const char *expected :
       {"index.lrf", "Registry/dbe.reg", "Registry/mp3e.reg", "Registry/Preferences.reg", "Registry/TagEditors.reg",
        "Registry/Tools.reg", "Registry/Wizards.reg", "DB/music.sqlite", "DB/systemdb2007.dat", "DB/AutoCorrection.xml",
        "Templates/Report Wizard/report.html", "Templates/MiB Skins/skin.xsl", "Databases/music.sqlite",
        "Databases/other.sqlite", "Databases/Copy of music.sqlite", "MSSQL/"})
    EXPECT_TRUE(names.contains(expected)) << expected << " in " << names.join(", ").toStdString();
  const QJsonObject index = read["index"].toObject();
  EXPECT_EQ(index["Version"]["BackupVersion"].toString(), "2007");
  EXPECT_EQ(index["DB"]["ActiveDB"].toString(), "DB/music.sqlite");
  EXPECT_EQ(index["DB"]["LumoraDB"].toString(), "DB/systemdb2007.dat");
  EXPECT_EQ(index["DB"]["AutoCorrect"].toString(), "DB/AutoCorrection.xml");
  // Consistent copies, although another connection wrote all the time.
  const QJsonObject checks = read["checks"].toObject();
  // Five databases are known to be there: the active collection and the system database under DB,
  // and the music, other and "Copy of music" files under Databases.
  EXPECT_GE(checks.size(), 5);
  for (const QString &database : checks.keys())
    EXPECT_EQ(checks[database].toString(), "ok") << database.toStdString();

  const QJsonObject reg = read["reg"].toObject();
  const QString preferences = reg["Registry/Preferences.reg"].toString();
  EXPECT_TRUE(preferences.startsWith("Windows Registry Editor Version 5.00\r\n"));
  EXPECT_TRUE(preferences.contains("\"Backed\"=\"preferences value\""));
  // The subkey Colors is exported within the file of its branch, unlike Cache and Paths. The
  // closing brackets and quotes in the searched texts tie the match to the end of a name.
  EXPECT_TRUE(preferences.contains("Preferences\\Colors]"));
  for (const char *left : {"Preferences\\Cache]", "Preferences\\Paths]", "\"Filename Changer Last Path\"",
                           "\"CDAudioDrive\"", "\"Window Options\""})
    EXPECT_FALSE(preferences.contains(left)) << left;
  // Looks through all the registration files, so a password cannot slip in by way of another
  // branch.
  for (const QString &file : reg.keys())
    for (const char *secret : {"\"Proxy PWD\"", "\"DatabasePassword\"", "\"Password Key\""})
      EXPECT_FALSE(reg[file].toString().contains(secret)) << file.toStdString() << " holds " << secret;
  EXPECT_TRUE(reg["Registry/Tools.reg"].toString().contains("\"Backed\"=\"tools value\""));

  // The archive's system database holds no login password.
  {
    const QString copy = MakeTempDir("systemcopy");
    // Extracts the one entry with unzip, keeping its folder, hence the DB/ in the paths below.
    ASSERT_EQ(RunProgram("unzip", {"-q", archive, "DB/systemdb2007.dat", "-d", copy}), 0);
    EXPECT_EQ(
        Sql(copy + "/DB/systemdb2007.dat", "SELECT COUNT(*) FROM tblDatabases WHERE database_password IS NOT NULL"),
        "0");
    EXPECT_EQ(
        Sql(copy + "/DB/systemdb2007.dat", "SELECT COUNT(*) FROM tblDatabases WHERE database_filename = 'serverdb'"),
        "1");
    // The raw bytes are searched as well, because SQLite can leave deleted or overwritten text in
    // unused parts of a file; a NULL column alone would not prove that the password is gone.
    EXPECT_FALSE(ReadFile(copy + "/DB/systemdb2007.dat").contains("server-secret"));
  }

  // No working folder is left; the log holds the status lines; the date of the backup is kept.
  EXPECT_TRUE(QDir(LumoraPaths::PrivateTempFolder()).entryList({"{*}"}, QDir::Dirs).isEmpty());
  const QString log = QString::fromUtf8(ReadFile(TRegLumora::GetUserAppDataFolder(false) + "lumora-backup.txt"));
  EXPECT_TRUE(log.contains("Copying Templates") && log.contains("All done.")) << log.toStdString();
  EXPECT_GE(ManagementForms::Settings().GetLastBackup(), before);
  EXPECT_TRUE(Boxes.Asked().last().contains(QDir::toNativeSeparators(archive))) << Boxes.Asked().last().toStdString();

  // A second backup in the same minute keeps the first; with MySQL in use the message says the
  // server's databases are not in it.
  WriteFile(Destination + "/lumora backup 990101 - 10.00.zip", "first");
  // The time is fixed at 10:00:30 on a day whose archive name was just taken. The name carries no
  // seconds, so it collides and gets " (2)" before the extension.
  EXPECT_EQ(QFileInfo(TBackupToolBaseForm::NewArchiveName(Destination, QDateTime(QDate(1999, 1, 1), QTime(10, 0, 30))))
                .fileName(),
            "lumora backup 990101 - 10.00 (2).zip");
  ManagementForms::Settings().SetDatabaseType(3);
  auto system = OpenSystem();
  TBackupToolBaseForm second({system.get(), nullptr, {}});
  second.DestEdit()->setText(Destination);
  second.OKButtonClick();
  // Set back before the ASSERT below, which would leave the function on failure.
  ManagementForms::Settings().SetDatabaseType(1);
  ASSERT_FALSE(second.ArchiveName().isEmpty());
  // Made shortly after the first and into the same folder, so this covers a clash of names as well
  // as a change of minute.
  EXPECT_NE(second.ArchiveName(), archive);
  EXPECT_TRUE(QFileInfo::exists(archive));
  EXPECT_TRUE(Boxes.Asked().last().endsWith("\r\n" + GetMiscString(371))) << Boxes.Asked().last().toStdString();
}

// A damaged database that is not the active one must not stop the backup. The archive is made, the
// file is listed with its reason, and the closing message calls the backup incomplete.
TEST_F(BackupRestoreTest, AFileThatCannotBeCopiedIsNamedInTheFinalMessage)
{
  const QString broken = MakeTempDir("broken") + "/broken.sqlite";
  WriteFile(broken, "not a database");
  // The temporary module is closed at the end of this statement; the form gets one opened
  // afterwards.
  OpenSystem()->RegisterActiveDatabase(broken, 1, {}, {}, {}, 0);
  // No collection is active, so the broken file is merely one of the registered databases. The
  // next test shows that failing to copy the active one ends without an archive.
  ManagementForms::Settings().SetRecentDatabase(QString());
  auto system = OpenSystem();
  TBackupToolBaseForm form({system.get(), nullptr, {}});
  form.DestEdit()->setText(MakeTempDir("backups"));
  form.OKButtonClick();
  ASSERT_FALSE(form.ArchiveName().isEmpty());
  // Each with the reason; the backup says that it lacks them, and never that all is done.
  ASSERT_EQ(form.FailedFiles().size(), 1);
  // An entry has the form "path: reason", so the start can be matched against the exact path.
  EXPECT_TRUE(form.FailedFiles().first().startsWith(broken + ": ") &&
              form.FailedFiles().first().contains("is damaged: file is not a database"))
      << form.FailedFiles().first().toStdString();
  EXPECT_TRUE(Boxes.Asked().last().contains(broken)) << Boxes.Asked().last().toStdString();
  EXPECT_TRUE(Boxes.Asked().last().contains("is incomplete")) << Boxes.Asked().last().toStdString();
  EXPECT_TRUE(form.StatusMemo()->toPlainText().contains("  Failed to copy file \"" + broken + "\""));
  EXPECT_FALSE(form.StatusMemo()->toPlainText().contains("All done."));
}

// A working folder that fills up while the collection is copied: no archive is made (one without
// the collection would be no backup), and the message names the database and the system's reason.
TEST_F(BackupRestoreTest, ABackupThatCannotHoldTheCollectionMakesNoArchiveAndSaysWhy)
{
  if (::geteuid() != 0)
    GTEST_SKIP() << "mounting a small file system takes root";
  TRegLumora &settings = ManagementForms::Settings();
  Music = NewCollection(Data + "music.sqlite");
  // Larger than the working folder's room.
  Sql(Music, "CREATE TABLE filler (x)");
  // Adds 400 rows of 1000 random bytes, about 400 KB of content, against the 96 KB file system
  // mounted below.
  Sql(Music, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
             "INSERT INTO filler SELECT randomblob(1000) FROM n");
  settings.SetRecentDatabase(Music);
  const QString working = LumoraPaths::PrivateTempFolder();
  // Mounted over the working folder after the collection exists, so only what the backup puts
  // there runs out of room; the destination keeps its space.
  ASSERT_EQ(RunProgram("mount", {"-t", "tmpfs", "-o", "size=96k,mode=0700", "tmpfs", working}), 0);
  const QString destination = MakeTempDir("backups");
  auto system = OpenSystem();
  TBackupToolBaseForm form({system.get(), nullptr, {}});
  form.DestEdit()->setText(destination);
  form.show();
  form.OKButtonClick();
  form.grab().save(BinaryDir() + "/backup-full.png");
  // Unmounted ahead of the checks, so that none of them can leave the small file system in place
  // for later tests.
  RunProgram("umount", {working});
  EXPECT_TRUE(form.ArchiveName().isEmpty());
  // Neither a finished archive nor a partly written one may be left in the destination.
  EXPECT_EQ(QDir(destination).entryList(QDir::Files), QStringList());
  const QString message = Boxes.Asked().isEmpty() ? QString() : Boxes.Asked().last();
  // The collection's full disk is told as such, with the database's path.
  EXPECT_TRUE(message.contains(QDir::toNativeSeparators(Music)) && message.contains("is full"))
      << message.toStdString();
  const QString log = form.StatusMemo()->toPlainText();
  EXPECT_FALSE(log.contains("All done.")) << log.toStdString();
  EXPECT_TRUE(log.contains("The backup was not made")) << log.toStdString();
}

// Moves a whole setup from one home to another that already has files of its own, and checks what
// is replaced, what is renamed and what stays untouched.
TEST_F(BackupRestoreTest, RestoreIntoAnotherHomeBringsBackSettingsDatabasesAndTemplates)
{
  const QString archive = MakeBackup();
  ASSERT_FALSE(archive.isEmpty());
  UseFreshHome("second");
  // Already there: a database of the archive's active name, and the user's own skins.
  NewCollection(Data + "music.sqlite");
  const QString templates = TRegLumora::GetUserAppDataFolder(false) + "Templates/";
  WriteFile(templates + "MiB Skins/mine.xsl", "<my-own-skin/>");
  // A value other than "Default", so the check on the template settings below can tell that the
  // restore reset it.
  ManagementForms::Settings().SetMIBTemplate("Mine");
  Restore(archive, true);
  ASSERT_EQ(Ended, 1) << Log.toStdString() << Boxes.Asked().join("\n").toStdString();

  for (const auto &[key, value] : {std::pair{"DBE", "dbe value"},
                                   {"MP3E", "mp3e value"},
                                   {"Preferences", "preferences value"},
                                   {"Preferences\\Colors", "colour value"},
                                   {"Tag Editors", "tag editors value"},
                                   {"Tools", "tools value"},
                                   {"Wizards", "wizards value"}})
    EXPECT_EQ(ReadSetting(key, "Backed"), value) << key;
  TRegLumora &settings = ManagementForms::Settings();
  // The new home already has a music.sqlite, so the restored collection must take the first free
  // name and leave the existing file alone.
  const QString restored = Data + "Copy of music.sqlite";
  EXPECT_EQ(settings.GetRecentDatabase(), restored);
  // Counts just the row from before the backup; the writer's rows have another file name and their
  // number varies from run to run.
  EXPECT_EQ(Sql(restored, "SELECT COUNT(*) FROM tblDetail WHERE filename = 'backed up.mp3'"), "1");
  // The active database once; the others of the archive under free names.
  EXPECT_FALSE(QFileInfo::exists(Data + "Copy (1) of music.sqlite"));
  EXPECT_TRUE(QFileInfo::exists(Data + "other.sqlite"));
  // The system database has to follow the rename: its active file entry names the copy, without a
  // folder.
  EXPECT_EQ(Sql(Data + "systemdb2007.dat",
                "SELECT database_filename FROM tblDatabases WHERE database_is_active <> 0 AND database_type IS NULL"),
            "Copy of music.sqlite");
  EXPECT_EQ(ReadFile(Data + "AutoCorrection.xml"), "<autocorrect/>");
  for (const QString &value :
       {settings.GetMIBTemplate(), settings.GetNowPlayingTemplate(), settings.GetSummaryTemplate()})
    EXPECT_EQ(value, "Default");
  EXPECT_EQ(ReadFile(templates + "Report Wizard/report.html"), "<html>backed up</html>");
  // Skins and Now Playing templates are not taken from the archive, though it holds them. The
  // user's own skin survives, and the archive's two files must not appear, unlike the report
  // template above.
  EXPECT_EQ(ReadFile(templates + "MiB Skins/mine.xsl"), "<my-own-skin/>");
  EXPECT_FALSE(QFileInfo::exists(templates + "MiB Skins/skin.xsl"));
  EXPECT_FALSE(QFileInfo::exists(templates + "Now Playing/np.xsl"));
  EXPECT_EQ(settings.GetDatabaseType(), 1);
  const QString log = QString::fromUtf8(ReadFile(TRegLumora::GetUserAppDataFolder(false) + "lumora-restore.txt"));
  EXPECT_TRUE(log.contains("Restoring User Databases") && log.contains("Activating user database: "))
      << log.toStdString();
  EXPECT_TRUE(QDir(LumoraPaths::PrivateTempFolder()).entryList({"{*}"}, QDir::Dirs).isEmpty());
}

// A file the restore cannot put back (a folder took its name) is named with the system's reason,
// and the restore ends saying it is incomplete, not done.
TEST_F(BackupRestoreTest, ARestoreThatCannotPutAFileBackSaysWhichAndWhy)
{
  // Made in the first home, where AutoCorrection.xml is an ordinary file and goes into the archive
  // as usual.
  const QString archive = MakeBackup();
  ASSERT_FALSE(archive.isEmpty());
  UseFreshHome("blocked");
  // The inner folder keeps the blocking one from being empty, so it could not be cleared away by a
  // simple removal of an empty directory.
  ASSERT_TRUE(QDir().mkpath(Data + "AutoCorrection.xml/taken"));
  Restore(archive);
  // A restore that lacks a file still runs to its end and is counted; the gap shows in the message
  // alone.
  ASSERT_EQ(Ended, 1) << Log.toStdString();
  const QString message = Boxes.Asked().last();
  EXPECT_TRUE(message.startsWith("The restore is incomplete.")) << message.toStdString();
  EXPECT_TRUE(message.contains(QDir::toNativeSeparators(Data + "AutoCorrection.xml") + ": ") &&
              message.contains("Is a directory"))
      << message.toStdString();
  // The rest came back.
  EXPECT_EQ(Sql(Data + "Copy of music.sqlite", "SELECT COUNT(*) FROM tblDetail WHERE filename = 'backed up.mp3'"), "1");
}

// With type 3 stored at backup time, the type, database name and server name must all come back in
// a home that knew none of them, although the archive also holds file databases.
TEST_F(BackupRestoreTest, AMySqlBackupRestoresAsAMySqlSetup)
{
  const QString archive = MakeBackup(3);
  ASSERT_FALSE(archive.isEmpty());
  UseFreshHome("second");
  Restore(archive);
  ASSERT_EQ(Ended, 1) << Log.toStdString();
  TRegLumora &settings = ManagementForms::Settings();
  EXPECT_EQ(settings.GetDatabaseType(), 3);
  EXPECT_EQ(settings.GetDatabaseName(), "lumx");
  EXPECT_EQ(settings.GetDatabaseServerName(), "db.example");
}

// Runs several handmade archives through one home. Ended and the "Probe" setting carry over from
// one step to the next, so the order of the steps matters for the expected values.
TEST_F(BackupRestoreTest, CraftedArchivesAreRefusedOrOnlyTheProgramBranchesTaken)
{
  const QString folder = MakeTempDir("crafted");
  const QString index = "[Version]\r\nBackupVersion=2007\r\n";
  const QString header = "Windows Registry Editor Version 5.00\r\n\r\n";
  // The marker for registry imports: an archive whose settings are taken turns it into "after",
  // while a refused one leaves it as it is.
  WriteSetting("DBE", "Probe", TRegValue::String("before"));
  const QString outside = TestRoot() + "/tmp/escaped-by-restore";
  // Removes what an earlier run may have left, since the check below is that this file does not
  // exist.
  QFile::remove(outside);

  // Entries that would land outside the restore folder: nothing at all is written.
  const struct
  {
    const char *Name;
  } unsafe[] = {{"../escaped-by-restore"}, {"/tmp/escaped-by-restore"}, {"link:DB/link"}};
  for (const auto &entry : unsafe) {
    const QString archive = folder + "/unsafe.zip";
    QFile::remove(archive);
    // The offending entry comes last, behind a registration file that is valid by itself. As
    // "Probe" must still read "before", the names have to be checked before any entry is acted on.
    WriteArchive(archive, QJsonArray{QJsonArray{"index.lrf", index},
                                     QJsonArray{"Registry/dbe.reg", header + "[HKEY_CURRENT_USER" + kRoot +
                                                                        "DBE]\r\n\"Probe\"=\"after\"\r\n"},
                                     QJsonArray{entry.Name, "x"}});
    Restore(archive);
    EXPECT_EQ(Ended, 0) << entry.Name;
    EXPECT_EQ(ReadSetting("DBE", "Probe"), "before") << entry.Name;
    EXPECT_TRUE(Boxes.Asked().last().contains("cannot be restored")) << Boxes.Asked().last().toStdString();
    EXPECT_TRUE(Boxes.Asked().last().contains(QDir::toNativeSeparators(archive)));
  }
  EXPECT_FALSE(QFileInfo::exists(outside));
  EXPECT_FALSE(QFileInfo::exists("/tmp/escaped-by-restore"));

  // Sections outside the program's branches are not imported.
  const QString archive = folder + "/sections.zip";
  // One proper section followed by four that must be skipped: another program's key, a path that
  // climbs with "..", a key name with a forward slash, and the right path under another root key.
  WriteArchive(archive,
               QJsonArray{QJsonArray{"index.lrf", index},
                          QJsonArray{"Registry/dbe.reg",
                                     header + "[HKEY_CURRENT_USER" + kRoot +
                                         "DBE]\r\n\"Probe\"=\"after\"\r\n\r\n"
                                         "[HKEY_CURRENT_USER\\Software\\Other Program]\r\n\"Taken\"=\"yes\"\r\n\r\n"
                                         "[HKEY_CURRENT_USER" +
                                         kRoot +
                                         "DBE\\..\\..\\Encoders]\r\n\"Taken\"=\"yes\"\r\n\r\n"
                                         "[HKEY_CURRENT_USER" +
                                         kRoot +
                                         "DBE/Sneaky]\r\n\"Taken\"=\"yes\"\r\n\r\n"
                                         "[HKEY_LOCAL_MACHINE" +
                                         kRoot + "DBE]\r\n\"Taken\"=\"yes\"\r\n"}});
  Restore(archive);
  EXPECT_EQ(Ended, 1) << Log.toStdString();
  // The proper section is imported even though it shares its file with the four refused ones.
  EXPECT_EQ(ReadSetting("DBE", "Probe"), "after");
  TRegistry registry;
  EXPECT_FALSE(registry.KeyExists("\\Software\\Other Program"));
  // Where the climbing section would end up if its path were followed: the two steps lead from DBE
  // to the program's key and on to the one above it, and Encoders would be created there.
  EXPECT_FALSE(registry.KeyExists("\\Software\\Tessolvane Design\\Encoders"));
  EXPECT_FALSE(registry.KeyExists(kRoot + "DBE/Sneaky"));
  registry.SetRootKey(HKEY_LOCAL_MACHINE);
  // The key itself may exist for other reasons, so what counts is the value "Taken". Opening with
  // false does not create the key during the check.
  EXPECT_FALSE(registry.OpenKey(kRoot + "DBE", false) && registry.ValueExists("Taken"));

  // An older backup version brings back the files but no settings; an archive without index
  // restores nothing.
  const QString older = folder + "/older.zip";
  // The index names the file with a backslash while the entry uses a slash, and the restore has to
  // match the two. The system database entry is plain text, to stand for a damaged one.
  WriteArchive(
      older,
      QJsonArray{
          QJsonArray{"index.lrf", "[Version]\r\nBackupVersion=2006\r\n[DB]\r\nAutoCorrect=DB\\AutoCorrection.xml\r\n"},
          QJsonArray{"Registry/dbe.reg", header + "[HKEY_CURRENT_USER" + kRoot + "DBE]\r\n\"Probe\"=\"older\"\r\n"},
          QJsonArray{"DB/AutoCorrection.xml", "<older/>"}, QJsonArray{"DB/systemdb2007.dat", "not a database"}});
  Restore(older);
  // A running total: one for the archive with the foreign sections, one for this.
  EXPECT_EQ(Ended, 2);
  EXPECT_EQ(ReadSetting("DBE", "Probe"), "after");
  EXPECT_EQ(ReadFile(Data + "AutoCorrection.xml"), "<older/>");
  // A damaged database of the archive leaves the sound one in place.
  EXPECT_EQ(Sql(Data + "systemdb2007.dat", "SELECT COUNT(*) FROM tblDatabases"), "0");
  EXPECT_TRUE(Log.contains("Failed to restore file") && Log.contains("systemdb2007.dat")) << Log.toStdString();
  const QString noIndex = folder + "/noindex.zip";
  QJsonArray onlyFile;
  // Appended rather than written as QJsonArray{QJsonArray{...}}: with a single element, compilers
  // differ on whether that nests the inner array or copies it.
  onlyFile.append(QJsonArray{"DB/AutoCorrection.xml", "<no index/>"});
  WriteArchive(noIndex, onlyFile);
  Restore(noIndex);
  EXPECT_EQ(Ended, 2);
  EXPECT_EQ(Boxes.Asked().last(), GetMiscString(103));
  EXPECT_EQ(ReadFile(Data + "AutoCorrection.xml"), "<older/>");

  // Unanswered (no screen), the question counts as No.
  Boxes.SetAnswers({});
  TRestoreToolBaseForm form({nullptr, nullptr, {}, {}});
  // This archive was restored successfully above, so the missing answer is what keeps the file and
  // the count unchanged here.
  form.RestoreEdit()->setText(older);
  WriteFile(Data + "AutoCorrection.xml", "<mine/>");
  form.OKButtonClick();
  EXPECT_EQ(Ended, 2);
  EXPECT_EQ(ReadFile(Data + "AutoCorrection.xml"), "<mine/>");
}

// The archive's SQL Server backup is tried twice: first with a file database in use, where it is
// skipped, then with a SQL Server configured, where a second question has to be answered.
TEST_F(BackupRestoreTest, AnSqlServerBackupGoesOnlyOntoTheConfiguredDatabaseAfterAsking)
{
  const QString archive = MakeTempDir("mssql") + "/mssql.zip";
  WriteArchive(archive,
               QJsonArray{QJsonArray{"index.lrf", "[Version]\r\nBackupVersion=2007\r\n[MSSQL]\r\nMSSQL_DB=theirs\r\n"
                                                  "DB_SERVER=their-server\r\n"},
                          QJsonArray{"MSSQL/mssqlbackup.bak", "backup"}});
  TRegLumora &settings = ManagementForms::Settings();
  // The folder through which the server would be handed the file. It starts empty, so a copied
  // mssqlbackup.bak would show that the restore had gone ahead.
  const QString native = MakeTempDir("native");
  settings.SetMSSQLBackupPath(native);
  // A file database in use: the archive's SQL Server backup is left alone, unasked.
  Restore(archive);
  EXPECT_EQ(Ended, 1);
  EXPECT_TRUE(Log.contains("is left alone")) << Log.toStdString();
  EXPECT_FALSE(QFileInfo::exists(native + "/mssqlbackup.bak"));
  // The configured SQL Server database: both it and the archive's are named; No leaves it.
  settings.SetDatabaseType(2);
  settings.SetDatabaseServerName("our-server");
  settings.SetDatabaseName("ours");
  // Yes to the restore as a whole, then No to overwriting the server's database.
  Boxes.SetAnswers({mrYes, mrNo});
  auto system = OpenSystem();
  TRestoreToolBaseForm form({system.get(), nullptr, {}, {}});
  form.RestoreEdit()->setText(archive);
  form.OKButtonClick();
  // Set back before the ASSERT below, which could leave the function early.
  settings.SetDatabaseType(1);
  const QStringList asked = Boxes.Asked();
  ASSERT_GE(asked.size(), 2);
  // Counted from the end, because the list still holds the messages of the first restore. The last
  // one is the closing message, and the question comes just before it.
  const QString question = asked.at(asked.size() - 2);
  for (const char *name : {"\"theirs\"", "\"their-server\"", "\"ours\"", "\"our-server\""})
    EXPECT_TRUE(question.contains(name)) << name << " in " << question.toStdString();
  EXPECT_FALSE(QFileInfo::exists(native + "/mssqlbackup.bak"));
  EXPECT_TRUE(form.StatusMemo()->toPlainText().contains("The SQL Server database was left alone."));
}

// A template of someone else's archive comes back, and runs as every template does: it reads no
// file outside its folder and reaches no server.
TEST_F(BackupRestoreTest, ATemplateFromAnArchiveIsRestoredButReadsAndFetchesNothingOutside)
{
  TRecordingHttpServer server;
  // Required first: if the server were not listening, an empty list of requests at the end would
  // prove nothing.
  ASSERT_TRUE(server.IsListening());
  const QString folder = MakeTempDir("planted");
  const QString secret = folder + "/secret.dtd";
  WriteFile(secret, "<!ENTITY leak \"OUTSIDE-SECRET-42\">");
  // The document type declares two external entities, one at the test server and one in a local
  // file outside the template folder, and the page body refers to the first. A processor that
  // loads external entities would have to contact the server.
  const QString sheet =
      "<?xml version=\"1.0\"?><!DOCTYPE xsl:stylesheet [<!ENTITY e SYSTEM \"" + server.Url("/exfil") +
      "\"><!ENTITY % p SYSTEM \"" + QUrl::fromLocalFile(secret).toString() +
      "\"> %p;]>"
      "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
      "<xsl:template match=\"/\"><html><body>planted &e;</body></html></xsl:template></xsl:stylesheet>";
  const QString archive = folder + "/planted.zip";
  WriteArchive(
      archive,
      QJsonArray{QJsonArray{"index.lrf", "[Version]\r\nBackupVersion=2007\r\n"},
                 QJsonArray{"Templates/MP3 Analyzer/mpega.xsl", sheet},
                 QJsonArray{"Templates/MP3 Analyzer/labeling.xsl",
                            "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\"/>"}});
  Restore(archive);
  EXPECT_EQ(Ended, 1) << Log.toStdString();
  const QString analyzer = TRegLumora::GetUserAppDataFolder(false) + "Templates/MP3 Analyzer/";
  // The sheet arrives byte for byte, so what follows depends on how templates are run and not on a
  // change made while restoring.
  ASSERT_EQ(ReadFile(analyzer + "mpega.xsl"), sheet.toUtf8());

  const QString report = folder + "/report.html";
  QString error;
  const QString made = TMPEGReportProducer(analyzer).Produce("<report/>", report, &error);
  EXPECT_EQ(made, report) << error.toStdString();
  const QByteArray page = ReadFile(report);
  // Shows that the restored template really produced the page; without this, the absence of the
  // outside texts below could simply mean that nothing ran.
  EXPECT_TRUE(page.contains("planted")) << page.toStdString();
  EXPECT_FALSE(page.contains("OUTSIDE-SECRET-42")) << page.toStdString();
  EXPECT_FALSE(page.contains(server.Body())) << page.toStdString();
  // Not even an attempt may reach the server, which is stricter than its answer not appearing in
  // the page.
  EXPECT_EQ(server.Requests(), QStringList());
}

// Writes a zip with Python whose directory lies about sizes: entries [name, text, real size of
// zeros or 0, size the archive gives or -1 for the true one], the given size written into both the
// local header and the central directory.
const char kWriteLyingArchive[] = R"PY(
import sys, json, struct, zipfile
entries = json.loads(sys.argv[2])
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as z:
    for name, text, zeros, given in entries:
        z.writestr(name, bytes(zeros) if zeros else text.encode())
given = {name: size for name, text, zeros, size in entries if size >= 0}
data = bytearray(open(sys.argv[1], "rb").read())
end = data.rfind(b"PK\x05\x06")
count, size, offset = struct.unpack_from("<HII", data, end + 10)
at = offset
for _ in range(count):
    name_length, extra_length, comment_length = struct.unpack_from("<HHH", data, at + 28)
    local = struct.unpack_from("<I", data, at + 42)[0]
    name = data[at + 46:at + 46 + name_length].decode()
    if name in given:
        struct.pack_into("<I", data, at + 24, given[name])
        struct.pack_into("<I", data, local + 22, given[name])
    at += 46 + name_length + extra_length + comment_length
open(sys.argv[1], "wb").write(data)
)PY";

// Two archives give false sizes in opposite directions: one entry unpacks to more than it states,
// and the other archive's stated sizes add up to more than the disk can have free. Either must be
// found out before settings or files are touched.
TEST_F(BackupRestoreTest, AnArchiveThatLiesAboutItsSizesStopsTheRestoreBeforeAnythingChanges)
{
  const QString folder = MakeTempDir("lying");
  const QString index = "[Version]\r\nBackupVersion=2007\r\n";
  const QString settings =
      "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER" + kRoot + "DBE]\r\n\"Probe\"=\"after\"\r\n";
  WriteSetting("DBE", "Probe", TRegValue::String("before"));
  WriteFile(Data + "AutoCorrection.xml", "<mine/>");
  // As with the other writer, a failed ASSERT returns from the lambda and not from the test.
  // Entries need all four fields, with 0 for no zeros and -1 for an honest size.
  const auto write = [&](const QString &Archive, const QJsonArray &Entries) {
    QByteArray err;
    ASSERT_EQ(RunProgram("/usr/bin/python3",
                         {"-c", QString::fromUtf8(kWriteLyingArchive), Archive,
                          QString::fromUtf8(QJsonDocument(Entries).toJson(QJsonDocument::Compact))},
                         nullptr, &err),
              0)
        << err.toStdString();
  };
  // Adds up the bytes of all files below the working folder, hidden ones included, so partly
  // unpacked leftovers show up whatever their names.
  const auto leftInTemp = [] {
    qint64 bytes = 0;
    QDirIterator it(LumoraPaths::PrivateTempFolder(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
      bytes += QFileInfo(it.next()).size();
    return bytes;
  };
  // Taken before the first restore and compared after each, so files that were already there do
  // not matter.
  const qint64 tempBefore = leftInTemp();

  // A 2 MB entry that inflates to 24 MB, and many entries whose given sizes fill no disk.
  QJsonArray lying{QJsonArray{"index.lrf", index, 0, -1}, QJsonArray{"Registry/dbe.reg", settings, 0, -1},
                   QJsonArray{"DB/AutoCorrection.xml", "", 24 << 20, 2 << 20}};
  // Each of the 1000 entries claims 0xFFFFFF00 bytes, almost 4 GiB, for a single character of
  // text, nearly 4 TiB in all. The value stays below 0xFFFFFFFF, which the zip format reserves for
  // sizes kept in a ZIP64 field.
  QJsonArray huge{QJsonArray{"index.lrf", index, 0, -1}, QJsonArray{"Registry/dbe.reg", settings, 0, -1}};
  for (int i = 0; i < 1000; ++i)
    huge.append(QJsonArray{QStringLiteral("Templates/Report Wizard/%1.html").arg(i), "x", 0, qint64(0xFFFFFF00)});
  // Said is the part of the message that tells the two refusals apart. The 2097152 in the first is
  // the stated 2 << 20, not the real 24 << 20.
  const struct
  {
    const char *Name;
    QJsonArray Entries;
    const char *Said;
  } cases[] = {{"inflates past its size", lying,
                "DB/AutoCorrection.xml: it unpacks to more than the 2097152 bytes the archive gives for it"},
               {"larger than the free space", huge, "are free in"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    const QString archive = folder + "/" + c.Name + ".zip";
    write(archive, c.Entries);
    // The archives themselves are under 1 MiB, since zeros compress very well and the other
    // entries are tiny, so the file's own size cannot be the reason for the refusal.
    ASSERT_LT(QFileInfo(archive).size(), 1 << 20);
    Restore(archive);
    EXPECT_EQ(Ended, 0);
    ASSERT_FALSE(Boxes.Asked().isEmpty());
    const QString said = Boxes.Asked().last();
    EXPECT_TRUE(said.contains("cannot be read; nothing was restored")) << said.toStdString();
    EXPECT_TRUE(said.contains(c.Said)) << said.toStdString();
    EXPECT_TRUE(said.contains(QDir::toNativeSeparators(archive))) << said.toStdString();
    // The registration file is valid and stands ahead of the false entries in the archive, yet it
    // must not have been imported.
    EXPECT_EQ(ReadSetting("DBE", "Probe"), "before");
    EXPECT_EQ(ReadFile(Data + "AutoCorrection.xml"), "<mine/>");
    EXPECT_EQ(leftInTemp(), tempBefore);
  }
}

// Tests the name check alone, with no archive involved. Both kinds of slash count as separators
// here, so a name written with backslashes is judged like one with slashes.
TEST(BackupArchiveTest, EntryNamesThatLeaveTheFolderAreUnsafe)
{
  for (const char *bad : {"../x", "/tmp/x", "\\x", "a/../../x", "a\\..\\x", "C:x", ""})
    EXPECT_TRUE(BackupArchive::TZipReader::IsUnsafeEntryName(bad)) << bad;
  // Two dots inside a longer name, as in "a..b", are no step upwards, and a backslash between
  // plain names is allowed.
  for (const char *good : {"index.lrf", "DB/x.sqlite", "Templates/a..b/c", "Registry\\dbe.reg"})
    EXPECT_FALSE(BackupArchive::TZipReader::IsUnsafeEntryName(good)) << good;
}

} // namespace BackupRestoreTest_cpp
