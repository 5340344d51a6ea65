/*
 * Shows the dialog that unpacks a backup zip and puts its content back over the program's own
 * data. OKButtonClick locks the buttons and calls RunRestore, which unpacks into a working folder
 * through extractBackup and then works in a fixed order: SQL Server backup, closing the
 * connections, settings, main databases, templates, remaining databases, final settings. The
 * helpers report through AddStatusLine, and some also collect failures in FNotRestored, which
 * decides the closing message. FRunning keeps the window open while files are being replaced.
 * After a restore that reached its end, the hook set with SetEndProgramHook is called.
 */
#include "management/backup/RestoreToolUnit.h"

#include "core/text/FormatUnit.h"
#include "core/text/L2TranslationUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/settings/UserFolderNames.h"
#include "core/files/VXAClassHelperUnit.h"
#include "database/SQLServerToolsUnit.h"
#include "database/collection/DataModuleLumora.h"
#include "database/connection/DatabaseConnectionUnit.h"
#include "database/system/StandardDatabaseDataModuleUnit.h"
#include "management/backup/BackupArchiveUnit.h"
#include "management/ManagementFormsUnit.h"
#include "platform/MessageBoxService.h"
#include "platform/RegistryFile.h"
#include "ui/controls/VXAHeaderPanelUnit.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QStringDecoder>
#include <QVBoxLayout>

#include <cerrno>
#include <cstring>

namespace RestoreToolUnit_cpp {

using namespace BackupArchive;

// These numbers select texts through GetMiscString, so they have to stay in step with the text
// table.
enum : int { kMiscTooOld = 101, kMiscConfirm = 102, kMiscNoIndex = 103, kMiscDone = 104, kRestoreNoNativeFolder = 352 };
// Both values go to the status panel. RunRestore numbers the steps after unpacking from
// kRestoreExtractShare + 1, so with a share of 4 the first of them is step 5, and changing the
// share shifts them all.
enum : int { kRestoreStepCount = 10, kRestoreExtractShare = 4 };

// The hook is a function-local static handed out by reference, so SetEndProgramHook assigns to the
// same object that OKButtonClick calls. It starts empty, and calling an empty std::function
// throws, hence the test before the call.
std::function<void()> &endProgramHook()
{
  static std::function<void()> hook;
  return hook;
}

// A file or folder of Folder whatever the letter case of Name; empty when there is none.
QString findEntry(const QString &Folder, const QString &Name)
{
  // The exact name is tried first, so the folder is listed only when that fails. Asked for "db" in
  // a folder holding "DB" on a case-sensitive file system, the code goes on to the loop and
  // returns the path of "DB".
  const QString exact = QDir(Folder).filePath(Name);
  if (QFileInfo::exists(exact))
    return exact;
  // Hidden entries take part too. If several names differ only in case, the first one listed wins.
  for (const QString &entry : QDir(Folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
    if (entry.compare(Name, Qt::CaseInsensitive) == 0)
      return QDir(Folder).filePath(entry);
  return QString();
}

// Decodes the bytes of a .reg file. A byte order mark decides the encoding: bytes starting with FF
// FE are read as UTF-16 little endian, for example. Without a mark they are taken as UTF-8.
QString decodeRegistryFile(const QByteArray &Bytes)
{
  if (const auto encoding = QStringConverter::encodingForData(Bytes)) {
    QStringDecoder decoder(*encoding);
    QString text = decoder(Bytes);
    // A mark still present after decoding would become part of the first line of the text, so it
    // is cut off.
    if (text.startsWith(QChar(0xFEFF)))
      text.remove(0, 1);
    return text;
  }
  QStringDecoder utf8(QStringConverter::Utf8);
  return utf8(Bytes);
}

} // namespace RestoreToolUnit_cpp

using namespace RestoreToolUnit_cpp;

void TRestoreToolBaseForm::SetEndProgramHook(std::function<void()> Hook) { endProgramHook() = std::move(Hook); }

TRestoreToolBaseForm::TRestoreToolBaseForm(TRestoreContext Context, QWidget *Parent)
    : TDialogBaseForm(Parent, QStringLiteral("RestoreToolBaseForm")), FContext(std::move(Context))
{
  setWindowTitle(QStringLiteral("Restore"));
  TopHeaderPanel()->SetTitle(QStringLiteral("Restore"));
  TopHeaderPanel()->SetInfoCaption(QStringLiteral("Restore databases, options and templates"));
  resize(600, 500);
  QVBoxLayout *layout = ManagementForms::BodyLayout(this);
  auto *info = new QLabel(
      QStringLiteral("After the restore is completed, Lumora Music Manager will show information about the restore. "
                     "Clicking OK on this information window will close Lumora Music Manager in order to complete "
                     "the restore. When you restart Lumora Music Manager, it will use the restored data."),
      this);
  info->setWordWrap(true);
  layout->addWidget(info);
  auto *grid = new QGridLayout;
  TRegLumora &settings = ManagementForms::Settings();
  // Builds one line of the grid and returns the edit together with all three widgets, so that the
  // caller can hide the whole line. Name becomes the edit's object name, and the button gets the
  // same name with "Browse" added, such as "RestoreEditBrowse".
  const auto row = [&](int Row, const QString &Caption, const char *Name, bool ReadOnly, bool File) {
    auto *label = new QLabel(Caption, this);
    auto *edit = new QLineEdit(this);
    edit->setObjectName(QLatin1String(Name));
    edit->setReadOnly(ReadOnly);
    label->setBuddy(edit);
    auto *browse = new QPushButton(QStringLiteral("Browse..."), this);
    browse->setObjectName(QLatin1String(Name) + QStringLiteral("Browse"));
    FBrowseButtons << browse;
    grid->addWidget(label, Row, 0);
    grid->addWidget(edit, Row, 1);
    grid->addWidget(browse, Row, 2);
    // The slot runs long after this lambda has returned, so edit and File are captured by value; a
    // reference to either would dangle by then.
    connect(browse, &QPushButton::clicked, this, [this, edit, File] {
      const QString current = QDir::fromNativeSeparators(edit->text());
      QString chosen;
      if (File) {
        // The file dialog needs a folder to start in. If the edit names a folder, that is used; if
        // it names a file such as "/data/a.zip", the start is "/data".
        const QString start = QFileInfo(current).isDir() ? current : QFileInfo(current).path();
        chosen = FContext.AskFile ? FContext.AskFile(start)
                                  : QFileDialog::getOpenFileName(this, QStringLiteral("Select Backup File"), start,
                                                                 QStringLiteral("Backup Files (lumora\\ backup*.zip)"));
      } else
        chosen = FContext.AskFolder ? FContext.AskFolder(current)
                                    : QFileDialog::getExistingDirectory(this, QString(), current);
      // An empty result means the user cancelled, and the path already shown stays.
      if (!chosen.isEmpty())
        edit->setText(QDir::toNativeSeparators(chosen));
    });
    return std::pair{edit, QList<QWidget *>{label, edit, browse}};
  };
  FRestoreEdit = row(0, QStringLiteral("Restore File:"), "RestoreEdit", false, true).first;
  // The native folder field is read-only, so its path changes only through the Browse button.
  const auto [native, nativeControls] =
      row(1, QStringLiteral("Native MS SQL Backup folder:"), "MSSQLEdit", true, false);
  FMSSQLEdit = native;
  // Only an SQL Server setup takes the native backup an archive may carry.
  if (settings.GetDatabaseType() != 2)
    for (QWidget *control : nativeControls)
      control->hide();
  layout->addLayout(grid);
  FRestoreEdit->setText(QDir::toNativeSeparators(settings.GetRecentRestorePath()));
  // Without a stored folder the field falls back to the backup folder reported by
  // GetSQLServerBackupFolder.
  const QString nativeFolder = settings.GetMSSQLBackupPath();
  FMSSQLEdit->setText(nativeFolder.isEmpty() ? TVXAClassHelper::GetSQLServerBackupFolder() : nativeFolder);
  FStatus = std::make_unique<TStatusPanel>(this, layout, kRestoreStepCount, kRestoreExtractShare);
  FStatusMemo = FStatus->Memo();
  FStatusMemo->setPlainText(QStringLiteral("Select the file you would like to restore the data from.\n"
                                           "Click OK to complete the restore and close Lumora Music Manager"));
  auto *buttons = new QDialogButtonBox(this);
  FOKButton = buttons->addButton(QDialogButtonBox::Ok);
  FOKButton->setObjectName(QStringLiteral("OKButton"));
  FCancelButton = buttons->addButton(QDialogButtonBox::Cancel);
  FCancelButton->setObjectName(QStringLiteral("CancelButton"));
  connect(FOKButton, &QPushButton::clicked, this, &TRestoreToolBaseForm::OKButtonClick);
  connect(FCancelButton, &QPushButton::clicked, this, &QDialog::reject);
  layout->addWidget(buttons);
  DialogCreated();
}

// Defaulted here and not in the header because FStatus is a unique_ptr to a class the header only
// declares; deleting it needs the complete type.
TRestoreToolBaseForm::~TRestoreToolBaseForm() = default;

void TRestoreToolBaseForm::Execute(TRestoreContext Context, QWidget *Parent)
{
  TRestoreToolBaseForm form(std::move(Context), Parent ? Parent : QApplication::activeWindow());
  form.exec();
}

// While FRunning is set, a request to close the dialog, such as the Esc key, is dropped, because
// the restore may be halfway through replacing files. Otherwise both paths are stored whatever
// Result is, so they are remembered after Cancel as well.
void TRestoreToolBaseForm::done(int Result)
{
  if (FRunning)
    return;
  // The restored settings are written before the program ends; these two follow the same way.
  TRegLumora &settings = ManagementForms::Settings();
  settings.SetRecentRestorePath(QDir::fromNativeSeparators(FRestoreEdit->text()));
  settings.SetMSSQLBackupPath(FMSSQLEdit->text());
  TDialogBaseForm::done(Result);
}

void TRestoreToolBaseForm::AddStatusLine(const QString &Text) { FStatus->AddLine(Text); }

void TRestoreToolBaseForm::progress(int Step, qint64 Done, qint64 Total) { FStatus->SetStep(Step, Done, Total); }

void TRestoreToolBaseForm::saveLog() { FStatus->Save(QStringLiteral("lumora-restore.txt")); }

// Runs the restore once and closes the dialog whatever the outcome, also when the user answers No
// to the confirmation. The buttons are therefore not enabled again, and another attempt needs a
// new dialog.
void TRestoreToolBaseForm::OKButtonClick()
{
  FOKButton->setEnabled(false);
  FCancelButton->setEnabled(false);
  for (QPushButton *browse : FBrowseButtons)
    browse->setEnabled(false);
  bool ended = false;
  try {
    ended = RunRestore();
  } catch (const std::exception &Error) {
    FRunning = false;
    MessageDlg(QString::fromUtf8(Error.what()), mtError, mbOK);
  }
  // RunRestore leaves FRunning set on several early returns. It has to be cleared before reject,
  // since done would otherwise ignore the call and the dialog would stay open with its buttons
  // disabled.
  FRunning = false;
  reject();
  // The hook comes last, after the dialog has closed and stored its paths. It is skipped when
  // RunRestore returned false or threw.
  if (ended && endProgramHook())
    endProgramHook()();
}

// Unpacks the archive into Work and passes back its version. Everything here happens in the
// working folder, so a false result leaves the user's data as it was. Each failure has already
// been shown in a message, and the caller only has to stop.
bool TRestoreToolBaseForm::extractBackup(const QString &Work, int &Version)
{
  const QString archive = QDir::fromNativeSeparators(FRestoreEdit->text());
  AddStatusLine(QStringLiteral("Create working folder."));
  AddStatusLine(QStringLiteral("Reading index file."));
  TZipReader reader;
  QString error;
  if (!reader.Open(archive, &error)) {
    AddStatusLine(QStringLiteral("  ") + error);
    MessageDlg(
        QStringLiteral("The backup file %1 cannot be restored:\r\n%2").arg(QDir::toNativeSeparators(archive), error),
        mtError, mbOK);
    return false;
  }
  if (!reader.HasEntry(QStringLiteral("index.lrf"))) {
    MessageDlg(GetMiscString(kMiscNoIndex), mtInformation, mbOK);
    return false;
  }
  // The index is unpacked alone first, so that an archive with an unsuitable version is turned
  // down before the whole of it is decompressed.
  if (!reader.ExtractEntry(QStringLiteral("index.lrf"), Work, &error)) {
    MessageDlg(QStringLiteral("The backup file %1 cannot be read:\r\n%2").arg(QDir::toNativeSeparators(archive), error),
               mtError, mbOK);
    return false;
  }
  const TIndex index = ReadIndexFile(findEntry(Work, QStringLiteral("index.lrf")));
  bool ok = false;
  // An index without a version counts as "18", which fails the test below just like a real old
  // version. 2005 is refused as well, 2006 is the lowest number accepted, and text that is not a
  // number is refused through ok.
  Version =
      IndexValue(index, QStringLiteral("Version"), QStringLiteral("BackupVersion"), QStringLiteral("18")).toInt(&ok);
  if (!ok || Version <= 2005) {
    MessageDlg(GetMiscString(kMiscTooOld), mtError, mbOK);
    return false;
  }
  AddStatusLine(QStringLiteral("  Backup version: ") + QString::number(Version));
  AddStatusLine(QStringLiteral("Decompressing backup file."));
  // The whole unpacking reports as step 1, with Done and Total moving the display within it.
  if (!reader.ExtractAll(
          Work, [this](qint64 Done, qint64 Total) { progress(1, Done, Total); }, &error)) {
    AddStatusLine(QStringLiteral("  ") + error);
    MessageDlg(QStringLiteral("The backup file %1 cannot be read; nothing was restored:\r\n%2")
                   .arg(QDir::toNativeSeparators(archive), error),
               mtError, mbOK);
    return false;
  }
  // The program's own copies of these three template folders stay as they are.
  if (const QString templates = findEntry(Work, LumoraFolders::Templates); !templates.isEmpty())
    for (const QString &kept : {LumoraFolders::MiBSkins, QStringLiteral("Now Playing"), QStringLiteral("Summary")})
      if (const QString folder = findEntry(templates, kept); !folder.isEmpty())
        QDir(folder).removeRecursively();
  return true;
}

// Copies the native backup to the folder chosen in the dialog and has the server restore it from
// there. Database and Server come from the archive's index and only appear in the messages; the
// database that is replaced comes from the program's settings. An archive without the .bak file
// ends the method silently.
void TRestoreToolBaseForm::restoreMSSQL(const QString &Work, const QString &Database, const QString &Server)
{
  const QString backup = findEntry(findEntry(Work, QStringLiteral("MSSQL")), QStringLiteral("mssqlbackup.bak"));
  if (backup.isEmpty())
    return;
  const QString native = FMSSQLEdit->text();
  if (!QFileInfo(native).isDir()) {
    MessageDlg(GetMiscString(kRestoreNoNativeFolder), mtError, mbOK);
    return;
  }
  // The archive's database goes only onto the database this program is set up with.
  TRegLumora &settings = ManagementForms::Settings();
  // RunRestore calls this before it merges the archived settings, so these are the names the
  // program is set up with now, not those from the archive.
  const QString server = settings.GetDatabaseServerName(), database = settings.GetDatabaseName();
  if (settings.GetDatabaseType() != 2 || database.isEmpty()) {
    AddStatusLine(
        QStringLiteral("  The archive's SQL Server backup of %1 is left alone: no SQL Server database is set up.")
            .arg(QLatin1Char('"') + Database + QLatin1Char('"')));
    return;
  }
  if (MessageDlg(
          QStringLiteral(
              "The archive holds an SQL Server backup of the database \"%1\" on \"%2\".\r\n\r\nReplace the database "
              "\"%3\" on the server \"%4\" with it? Everything in that database is replaced.")
              .arg(Database, Server, database, server),
          mtConfirmation, mbYes | mbNo) != mrYes) {
    AddStatusLine(QStringLiteral("  The SQL Server database was left alone."));
    return;
  }
  // The server is given this path and reads the file itself, so the folder must be one that the
  // server can reach.
  const QString target = QDir(native).filePath(QFileInfo(backup).fileName());
  QString error;
  if (!ReplaceFileFrom(backup, target, &error)) {
    AddStatusLine(
        QStringLiteral("  Failed to restore file %1 to %2: %3").arg(QuotedPath(backup), QuotedPath(target), error));
    return;
  }
  AddStatusLine(QStringLiteral("Restoring MS SQL database \"%1\"").arg(database));
  // The login goes to "master" because SQL Server cannot replace a database that the restoring
  // connection is itself using.
  TAdoConnectionInfo login =
      TDatabaseConnection::BuildConnectionInfo(2, QString(), QStringLiteral("master"), server,
                                               settings.GetDatabaseUserName(), settings.GetDatabasePassword(), 0);
  bool connectFailed = false;
  RestoreSQLServerDatabase(login, database, target, true, error, connectFailed);
  if (!error.isEmpty()) {
    AddStatusLine(QStringLiteral("Unable to restore MS SQL database \"%1\"").arg(database));
    AddStatusLine(connectFailed ? QStringLiteral("Could not connect to server \"%1\"").arg(server) : error);
  }
}

// Filters one archived .reg file and imports it. An empty FileName stands for a file the archive
// does not hold; it leads to a status line only, while a failed import is also entered in
// FNotRestored.
void TRestoreToolBaseForm::mergeRegistryFile(const QString &FileName)
{
  const QString shown = QDir::toNativeSeparators(FileName);
  QFile file(FileName);
  if (FileName.isEmpty() || !file.open(QIODevice::ReadOnly)) {
    AddStatusLine(QStringLiteral("  Could not find file: %1").arg(shown));
    return;
  }
  // Only the program's own settings branches are taken from the archive.
  const QString text = FilterRegistryText(
      decodeRegistryFile(file.readAll()), [](const QString &Section) { return IsProgramSection(Section); },
      [](const QString &, const QString &) { return true; });
  QString error;
  if (LumoraRegistry::ImportRegistryText(text, &error))
    AddStatusLine(QStringLiteral("  Merged file: %1").arg(shown));
  else {
    AddStatusLine(QStringLiteral("  Failed to merge file: %1 (%2)").arg(shown, error));
    FNotRestored << QStringLiteral("%1: %2").arg(shown, error);
  }
}

// Puts one file in place of Target and reports success. With Database set, Source is checked
// before anything at Target is touched, so a rejected source leaves the existing database and its
// log files alone. Failures are entered in FNotRestored, and the caller can carry on with the next
// file.
bool TRestoreToolBaseForm::restoreFile(const QString &Source, const QString &Target, bool Database)
{
  QString error;
  // A damaged database of the archive never takes the place of a sound one.
  if (Database && !SoundDatabase(Source, &error)) {
    AddStatusLine(
        QStringLiteral("  Failed to restore file %1 to %2: %3").arg(QuotedPath(Source), QuotedPath(Target), error));
    FNotRestored << QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(Target), error);
    return false;
  }
  // A database file's log beside it belongs to the file being replaced.
  for (const char *suffix : {"-wal", "-shm"})
    QFile::remove(Target + QLatin1String(suffix));
  if (ReplaceFileFrom(Source, Target, &error)) {
    AddStatusLine(QStringLiteral("  Restored file %1 to %2").arg(QuotedPath(Source), QuotedPath(Target)));
    return true;
  }
  AddStatusLine(
      QStringLiteral("  Failed to restore file %1 to %2: %3").arg(QuotedPath(Source), QuotedPath(Target), error));
  FNotRestored << QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(Target), error);
  return false;
}

// Copies the tree under Source over Target, file by file. Templates that exist only in Target
// stay, because nothing is cleared first, and one failed file does not stop the rest.
void TRestoreToolBaseForm::restoreTemplates(const QString &Source, const QString &Target)
{
  QDirIterator it(Source, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  const QDir root(Source);
  while (it.hasNext()) {
    const QFileInfo file(it.next());
    // A link is passed over, since copying it would bring in the content of whatever it points to.
    if (file.isSymLink())
      continue;
    // The path below Source is kept: "Templates/A/b.htm" in the archive has the relative path
    // "A/b.htm" and lands at "A/b.htm" under Target.
    const QString target = QDir(Target).filePath(root.relativeFilePath(file.filePath()));
    QString error;
    if (!QDir().mkpath(QFileInfo(target).path()) || !ReplaceFileFrom(file.filePath(), target, &error)) {
      // The text is still empty when mkpath failed, because ReplaceFileFrom was then not called;
      // the system's last error fills the gap.
      if (error.isEmpty())
        error = QString::fromLocal8Bit(std::strerror(errno));
      AddStatusLine(QStringLiteral("  Failed to restore file %1 to %2: %3")
                        .arg(QuotedPath(file.filePath()), QuotedPath(target), error));
      FNotRestored << QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(target), error);
    }
  }
}

// Restores the *.sqlite files of Source in name order. Skip is the active database's name, which
// RunRestore handles on its own, so it is not brought in a second time. Each target name goes
// through FreeFileName.
void TRestoreToolBaseForm::restoreUserDatabases(const QString &Source, const QString &Target, const QString &Skip)
{
  if (Source.isEmpty())
    return;
  for (const QString &name : QDir(Source).entryList({QStringLiteral("*.sqlite")}, QDir::Files, QDir::Name))
    if (name.compare(Skip, Qt::CaseInsensitive) != 0)
      restoreFile(QDir(Source).filePath(name), QDir(Target).filePath(FreeFileName(Target, name)), true);
}

bool TRestoreToolBaseForm::RunRestore()
{
  // Nobody to answer (no screen): the restore does not run.
  if (MessageDlg(GetMiscString(kMiscConfirm), mtConfirmation, mbYes | mbNo, mrNo) != mrYes)
    return false;
  FRunning = true;
  // The list is emptied for each run, so that the closing message speaks of this run only.
  FNotRestored.clear();
  FStatusMemo->clear();
  AddStatusLine(QStringLiteral("Restore Started"));
  ManagementForms::TWaitCursor wait;
  TWorkingFolder working;
  if (!working.IsValid()) {
    MessageDlg(QStringLiteral("Unable to create working folder"), mtError, mbOK);
    return false;
  }
  const QString work = working.Path();
  int version = 0;
  if (!extractBackup(work, version)) {
    saveLog();
    return false;
  }
  progress(kRestoreExtractShare + 1);
  // extractBackup passes back only the version, so the index is read again here for the names of
  // the databases.
  const TIndex index = ReadIndexFile(findEntry(work, QStringLiteral("index.lrf")));
  restoreMSSQL(work, IndexValue(index, QStringLiteral("MSSQL"), QStringLiteral("MSSQL_DB")),
               IndexValue(index, QStringLiteral("MSSQL"), QStringLiteral("DB_SERVER")));

  AddStatusLine(QStringLiteral("Disconnecting Databases"));
  // The connections have to be closed before the database files and the logs beside them are
  // replaced below. Nothing here opens them again, as the program is about to end.
  if (FContext.System)
    FContext.System->Connection().Close();
  AddStatusLine(QStringLiteral(" -System database"));
  if (FContext.Collection)
    FContext.Collection->DBEConnection().Close();
  AddStatusLine(QStringLiteral(" -User database"));
  saveLog();
  progress(kRestoreExtractShare + 2);

  const QString registry = findEntry(work, QStringLiteral("Registry"));
  // Settings are merged for version 2007 only; a 2006 archive passes the version check but keeps
  // the current settings.
  if (version == 2007) {
    AddStatusLine(QStringLiteral("Restoring Registry Settings"));
    for (const TBranch &branch : ProgramBranches())
      mergeRegistryFile(registry.isEmpty()
                            ? QString()
                            : findEntry(registry, QLatin1String(branch.FileBase) + QStringLiteral(".reg")));
    saveLog();
  }
  progress(kRestoreExtractShare + 3);

  AddStatusLine(QStringLiteral("Restoring Databases"));
  // Both folder strings are joined to names with a plain +, so they have to end with a separator.
  const QString appFolder = TRegLumora::GetUserAppDataFolder(false);
  const QString data = TRegLumora::GetUserDataFolder();
  QDir().mkpath(data);
  const QString db = findEntry(work, QStringLiteral("DB"));
  // The name comes from the same function that locates the program's own system database, so the
  // archive is searched for the file name in use here.
  const QString systemName = QFileInfo(TStandardDatabaseDataModule::FileNameIn(data)).fileName();
  // A missing DB folder is caught before findEntry, because QDir takes an empty path as the
  // current directory and the search would run there.
  if (const QString system = db.isEmpty() ? QString() : findEntry(db, systemName); !system.isEmpty())
    restoreFile(system, data + systemName, true);
  progress(kRestoreExtractShare + 4);

  const QString activeName = IndexFileName(
      IndexValue(index, QStringLiteral("DB"), QStringLiteral("ActiveDB"), QStringLiteral("DB/default.sqlite")));
  QString restoredActive;
  // An empty name is ruled out too, since QDir::filePath with an empty name gives the folder
  // itself. The isFile test then covers both an empty source and one that is a folder.
  if (const QString source = db.isEmpty() || activeName.isEmpty() ? QString() : findEntry(db, activeName);
      QFileInfo(source).isFile()) {
    const QString target = data + FreeFileName(data, activeName);
    if (restoreFile(source, target, true)) {
      restoredActive = target;
      try {
        TSystemDatabaseOptions options;
        options.DataFolder = data;
        options.PasswordKey = ManagementForms::Settings().GetPasswordKey();
        // The registration needs the system database that was restored just above, so this block
        // must stay behind that step. A failure is only reported; the restored file stays in
        // place.
        TStandardDatabaseDataModule system(options);
        system.RegisterActiveDatabase(target, 1, QString(), QString(), QString(), 0);
      } catch (const std::exception &Error) {
        AddStatusLine(QStringLiteral("  The restored database could not be registered: ") +
                      QString::fromUtf8(Error.what()));
      }
    }
  }
  const QString autoCorrectName = IndexFileName(
      IndexValue(index, QStringLiteral("DB"), QStringLiteral("AutoCorrect"), QStringLiteral("DB/AutoCorrection.xml")));
  if (const QString source = db.isEmpty() || autoCorrectName.isEmpty() ? QString() : findEntry(db, autoCorrectName);
      !source.isEmpty())
    restoreFile(source, data + autoCorrectName, false);
  saveLog();
  progress(kRestoreExtractShare + 5);

  AddStatusLine(QStringLiteral("Restoring Templates"));
  if (const QString templates = findEntry(work, LumoraFolders::Templates); !templates.isEmpty())
    restoreTemplates(templates, appFolder + LumoraFolders::Templates);
  progress(kRestoreExtractShare + 6);

  AddStatusLine(QStringLiteral("Restoring User Databases"));
  restoreUserDatabases(findEntry(work, QStringLiteral("Databases")), data, activeName);
  progress(kRestoreExtractShare + 7);

  TRegLumora &settings = ManagementForms::Settings();
  // These values are written after the merge, so that they win over the ones from the archive. If
  // no active database was restored, the recent database is set to empty.
  settings.SetRecentDatabase(restoredActive);
  AddStatusLine(QStringLiteral("Activating user database: "));
  AddStatusLine(QStringLiteral("  ") + QDir::toNativeSeparators(restoredActive));
  saveLog();
  settings.SetMIBTemplate(QStringLiteral("Default"));
  settings.SetNowPlayingTemplate(QStringLiteral("Default"));
  settings.SetSummaryTemplate(QStringLiteral("Default"));
  // The engine and the server come with the restored settings.
  if (TLumoraSession *session = TLumoraSession::GetSession())
    session->SetDatabaseType(quint8(settings.GetDatabaseType()));
  FStatus->Finish();
  // Cleared before the closing messages, as all files have been dealt with by now.
  FRunning = false;
  // A restore that could not put everything back says what is missing, never that it is done.
  if (!FNotRestored.isEmpty()) {
    const QString text = QStringLiteral("The restore is incomplete. These files could not be restored:\r\n") +
                         FNotRestored.join(QStringLiteral("\r\n"));
    AddStatusLine(text);
    MessageDlg(text, mtWarning, mbOK);
    // An incomplete restore returns true as well: data has already been replaced, so the program
    // has to end just as it does after a full one.
    return true;
  }
  MessageDlg(Format(GetMiscString(kMiscDone), {QDir::toNativeSeparators(data), QDir::toNativeSeparators(data)}),
             mtInformation, mbOK);
  return true;
}
