/*
 * Makes a backup archive from a dialog: settings branches, databases, templates and an index file
 * are gathered in a private working folder, which is then zipped into the folder the user chose.
 * The OK button locks the window and calls RunBackup, which does the work on the main thread. Copy
 * failures that still allow a backup collect in FFailed, and a finished archive's path goes to
 * FArchiveName; the closing message is built from both. RunBackup returns false when it has
 * already told the user why no archive was made, and throws where its caller must show the
 * message.
 */
#include "management/backup/BackupToolUnit.h"

#include "core/text/FormatUnit.h"
#include "core/text/L2TranslationUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/settings/UserFolderNames.h"
#include "core/files/VXAClassHelperUnit.h"
#include "database/collection/DataModuleLumora.h"
#include "database/system/StandardDatabaseDataModuleUnit.h"
#include "management/backup/BackupArchiveUnit.h"
#include "management/ManagementFormsUnit.h"
#include "platform/AdoConnection.h"
#include "platform/FileOps.h"
#include "platform/MessageBoxService.h"
#include "platform/RegistryFile.h"
#include "ui/controls/VXAHeaderPanelUnit.h"

#include <QApplication>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QStringEncoder>
#include <QVBoxLayout>

#include <cerrno>
#include <cstring>

namespace BackupToolUnit_cpp {

using namespace BackupArchive;

// Text numbers for GetMiscString. The text for kMiscBackupMade goes through Format with one
// argument, the archive's path.
enum : int { kMiscBackupMade = 94, kMiscNoNativeFolder = 352, kMiscMySQLNotInBackup = 371 };
// The steps the progress bar counts; the archive's compression takes the rest of the bar.
enum : int { kStepCount = 8, kZipShare = 4 };

// Carries the root key because section names in the ".reg" text do. The filters below compare it
// ignoring case.
const QString kPreferencesSection =
    QStringLiteral("HKEY_CURRENT_USER\\Software\\Tessolvane Design\\Lumora 2007\\Preferences");

// The machine-bound parts of the Preferences export: cached values, stored paths, the CD drive and
// the window layout.
bool keepPreferencesSection(const QString &Section)
{
  // Each name is matched either whole or followed by a backslash, so everything below it goes too,
  // while a key that merely starts alike stays: "...\Preferences\Paths\Recent" is dropped,
  // "...\Preferences\PathsOld" is kept.
  for (const char *dropped : {"\\Cache", "\\Paths"}) {
    const QString below = kPreferencesSection + QLatin1String(dropped);
    if (Section.compare(below, Qt::CaseInsensitive) == 0 ||
        Section.startsWith(below + QLatin1Char('\\'), Qt::CaseInsensitive))
      return false;
  }
  return true;
}

// Used for all six branches, unlike keepPreferencesSection, so secret values are left out of each
// exported file.
bool keepValue(const QString &Section, const QString &Name)
{
  if (IsSecretValueName(Name))
    return false;
  // Only values directly in the Preferences key go on to the name list below; a value called
  // "CDAudioDrive" in a subkey or in another branch is exported.
  if (Section.compare(kPreferencesSection, Qt::CaseInsensitive) != 0)
    return true;
  for (const char *dropped : {"Filename Changer Last Path", "CDAudioDrive", "Window Options"})
    if (Name.compare(QLatin1String(dropped), Qt::CaseInsensitive) == 0)
      return false;
  return true;
}

} // namespace BackupToolUnit_cpp

using namespace BackupToolUnit_cpp;

TBackupToolBaseForm::TBackupToolBaseForm(TBackupContext Context, QWidget *Parent)
    : TDialogBaseForm(Parent, QStringLiteral("BackupToolBaseForm")), FContext(std::move(Context))
{
  setWindowTitle(QStringLiteral("Backup"));
  TopHeaderPanel()->SetTitle(QStringLiteral("Backup"));
  TopHeaderPanel()->SetInfoCaption(QStringLiteral("Backup databases, options and templates"));
  resize(600, 460);
  QVBoxLayout *layout = ManagementForms::BodyLayout(this);
  auto *grid = new QGridLayout;
  // Builds one row of label, edit and browse button. The edit is handed back through the
  // reference, which sets the member passed in; the returned widgets let the caller hide the row
  // as a whole.
  const auto folderRow = [&](int Row, const QString &Caption, const char *Name, QLineEdit *&Edit) {
    auto *label = new QLabel(Caption, this);
    Edit = new QLineEdit(this);
    Edit->setObjectName(QLatin1String(Name));
    label->setBuddy(Edit);
    auto *browse = new QPushButton(QStringLiteral("Browse..."), this);
    browse->setObjectName(QLatin1String(Name) + QStringLiteral("Browse"));
    grid->addWidget(label, Row, 0);
    grid->addWidget(Edit, Row, 1);
    grid->addWidget(browse, Row, 2);
    FBrowseButtons << browse;
    // The click handler keeps its own copy of the pointer, as this lambda's parameters are gone by
    // the time a button is clicked.
    QLineEdit *edit = Edit;
    // A folder function given in the context takes the place of the system dialog. The dialog's
    // title is the caption without its shortcut mark, so "Destination &Folder:" shows as
    // "Destination Folder:". An empty answer, as after Cancel, leaves the edit as it was.
    connect(browse, &QPushButton::clicked, this, [this, edit, Caption] {
      const QString start = edit->text();
      const QString folder =
          FContext.AskFolder
              ? FContext.AskFolder(start)
              : QFileDialog::getExistingDirectory(this, QString(Caption).remove(QLatin1Char('&')), start);
      if (!folder.isEmpty())
        edit->setText(QDir::toNativeSeparators(folder));
    });
    return QList<QWidget *>{label, Edit, browse};
  };
  folderRow(0, QStringLiteral("Destination &Folder:"), "DestEdit", FDestEdit);
  FMSSQLControls = folderRow(1, QStringLiteral("Native MS SQL Backup folder:"), "MSSQLEdit", FMSSQLEdit);
  layout->addLayout(grid);
  // With 8 short steps and a share of 4, the bar is 12 steps long and the compression fills its
  // last third.
  FStatus = std::make_unique<TStatusPanel>(this, layout, kStepCount, kZipShare);
  FStatusMemo = FStatus->Memo();
  auto *buttons = new QDialogButtonBox(this);
  FOKButton = buttons->addButton(QDialogButtonBox::Ok);
  FOKButton->setObjectName(QStringLiteral("OKButton"));
  FCancelButton = buttons->addButton(QDialogButtonBox::Cancel);
  FCancelButton->setObjectName(QStringLiteral("CancelButton"));
  connect(FOKButton, &QPushButton::clicked, this, &TBackupToolBaseForm::OKButtonClick);
  connect(FCancelButton, &QPushButton::clicked, this, &QDialog::reject);
  layout->addWidget(buttons);

  // The native SQL Server backup is offered only while an SQL Server database is connected.
  TRegLumora &settings = ManagementForms::Settings();
  // Read once here; the same flag later decides whether the native folder is checked and stored
  // and whether the server backup runs.
  FMSSQL = settings.GetDatabaseType() == 2;
  FDestEdit->setText(QDir::toNativeSeparators(settings.GetRecentBackupPath()));
  if (FMSSQL) {
    // A stored folder wins; the helper is asked for one only when none is stored.
    QString native = settings.GetMSSQLBackupPath();
    if (native.isEmpty())
      native = TVXAClassHelper::GetSQLServerBackupFolder();
    FMSSQLEdit->setText(native);
  } else
    for (QWidget *control : FMSSQLControls)
      control->hide();
  DialogCreated();
}

// Defined here because destroying FStatus needs the complete TStatusPanel, which
// BackupArchiveUnit.h provides.
TBackupToolBaseForm::~TBackupToolBaseForm() = default;

// Returns only when the modal dialog has closed. Without a parent the active window takes that
// place.
void TBackupToolBaseForm::Execute(TBackupContext Context, QWidget *Parent)
{
  TBackupToolBaseForm form(std::move(Context), Parent ? Parent : QApplication::activeWindow());
  form.exec();
}

// Accept, reject, Escape and the window's close button all end up here, so one test of FRunning
// blocks every one of them, and the folders are stored after Cancel as well.
void TBackupToolBaseForm::done(int Result)
{
  // The backup runs on this thread; the window stays until it has ended.
  if (FRunning)
    return;
  storeSettings();
  TDialogBaseForm::done(Result);
}

// Turns the separators back from the native form the constructor showed. The native folder is
// written only when its row was in use; otherwise the hidden, empty edit would wipe the stored
// path.
void TBackupToolBaseForm::storeSettings()
{
  TRegLumora &settings = ManagementForms::Settings();
  settings.SetRecentBackupPath(QDir::fromNativeSeparators(FDestEdit->text()));
  if (FMSSQL)
    settings.SetMSSQLBackupPath(FMSSQLEdit->text());
}

void TBackupToolBaseForm::AddStatusLine(const QString &Text) { FStatus->AddLine(Text); }

void TBackupToolBaseForm::progress(int Step, qint64 Done, qint64 Total) { FStatus->SetStep(Step, Done, Total); }

void TBackupToolBaseForm::saveLog() { FStatus->Save(QStringLiteral("lumora-backup.txt")); }

// The name is exact to the minute, so a second backup at 14:07 finds "... - 14.07.zip" taken and
// gets "... - 14.07 (2).zip", the next one "(3)". Existing archives are thus never chosen as the
// target.
QString TBackupToolBaseForm::NewArchiveName(const QString &Folder, const QDateTime &Time)
{
  const QString base = QStringLiteral("lumora backup ") + Time.toString(QStringLiteral("yyMMdd - HH.mm"));
  QString name = base + QStringLiteral(".zip");
  for (int copy = 2; QFileInfo::exists(QDir(Folder).filePath(name)); ++copy)
    name = base + QStringLiteral(" (%1).zip").arg(copy);
  return QDir(Folder).filePath(name);
}

void TBackupToolBaseForm::OKButtonClick()
{
  // Tested before anything is locked, so the user can correct the folder and press OK again. An
  // empty edit fails the test too.
  if (FMSSQL && !QFileInfo(FMSSQLEdit->text()).isDir()) {
    MessageDlg(GetMiscString(kMiscNoNativeFolder), mtError, mbOK);
    return;
  }
  FOKButton->setEnabled(false);
  FCancelButton->setEnabled(false);
  for (QPushButton *browse : FBrowseButtons)
    browse->setEnabled(false);
  FRunning = true;
  bool made = false;
  try {
    // False means the reason has been shown already: no further message follows and the last
    // backup time stays, but the log is still saved and the window closes.
    made = RunBackup();
  } catch (const std::exception &Error) {
    FRunning = false;
    saveLog();
    MessageDlg(QString::fromUtf8(Error.what()), mtError, mbOK);
    return;
  }
  // Must come before accept(), since done() ignores every call while the flag is set.
  FRunning = false;
  if (made) {
    // A backup that lacks files says so first, never that it was made as asked.
    QString text = FFailed.isEmpty()
                       ? Format(GetMiscString(kMiscBackupMade), {QDir::toNativeSeparators(FArchiveName)})
                       : QStringLiteral("The backup %1 is incomplete.").arg(QDir::toNativeSeparators(FArchiveName));
    if (!FFailed.isEmpty())
      text += QStringLiteral("\r\n\r\nThese files could not be copied into the backup:\r\n") +
              FFailed.join(QStringLiteral("\r\n"));
    if (ManagementForms::Settings().GetDatabaseType() == 3)
      text += QStringLiteral("\r\n") + GetMiscString(kMiscMySQLNotInBackup);
    MessageDlg(text, FFailed.isEmpty() ? mtInformation : mtWarning, mbOK);
    // Recorded for an incomplete archive too, since one was written.
    ManagementForms::Settings().SetLastBackup(DateTimeToDayNumber(QDateTime::currentDateTime()));
  }
  saveLog();
  accept();
}

// Target must not exist yet. A failure is written to the status lines and, if Source is not empty,
// added to FFailed, from where RunBackup and the closing message take it.
bool TBackupToolBaseForm::copyDatabase(const QString &Source, const QString &Target, bool SystemDatabase)
{
  QString error;
  bool copied = SnapshotDatabase(Source, Target, &error);
  // A system database whose passwords could not be cleared is deleted and counts as not copied, so
  // that the stored passwords never reach the archive.
  if (copied && SystemDatabase && !ClearStoredPasswords(Target, &error)) {
    QFile::remove(Target);
    copied = false;
  }
  if (copied) {
    AddStatusLine(QStringLiteral("  Copied file %1 to %2").arg(QuotedPath(Source), QuotedPath(Target)));
    return true;
  }
  AddStatusLine(
      QStringLiteral("  Failed to copy file %1 to %2: %3").arg(QuotedPath(Source), QuotedPath(Target), error));
  // Without an active file database (a server database in use) there is nothing to miss.
  if (!Source.isEmpty())
    FFailed << QDir::toNativeSeparators(Source) + QStringLiteral(": ") + error;
  return false;
}

// One file per branch; a failed one is noted in FFailed and the rest are still exported. RunBackup
// does not use the result, so a failure here makes the backup incomplete but does not stop it.
bool TBackupToolBaseForm::exportBranches(const QString &Folder)
{
  bool all = true;
  for (const TBranch &branch : ProgramBranches()) {
    const bool preferences = qstrcmp(branch.FileBase, "Preferences") == 0;
    QString text = LumoraRegistry::ExportRegistryBranch(HKEY_CURRENT_USER, QLatin1String(branch.KeyPath));
    // A branch that holds nothing yet is exported as such.
    if (text.isEmpty())
      text = QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n");
    // Sections are thinned out only for Preferences, whereas the value filter applies to every
    // branch.
    text = FilterRegistryText(
        text, [preferences](const QString &Section) { return !preferences || keepPreferencesSection(Section); },
        keepValue);
    QSaveFile file(Folder + QLatin1String(branch.FileBase) + QStringLiteral(".reg"));
    // UTF-16 little endian with a byte order mark is the encoding of the "Version 5.00" format
    // named in the header line.
    QStringEncoder encoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    // The file appears under its name only with commit(); if opening or writing fails, the chain
    // stops before it and no partial file is left to be zipped.
    const bool written = file.open(QIODevice::WriteOnly) && file.write(encoder(text)) >= 0 && file.commit();
    AddStatusLine(
        written
            ? QStringLiteral("  Exported ") + QLatin1Char('"') + QLatin1String(branch.KeyPath) + QLatin1Char('"')
            : QStringLiteral("Error: ") + QLatin1String(branch.KeyPath) + QStringLiteral(": ") + file.errorString());
    if (!written)
      FFailed << QLatin1String(branch.FileBase) + QStringLiteral(".reg: ") + file.errorString();
    if (preferences && written)
      AddStatusLine(QStringLiteral("  Cleaned up preferences"));
    all = all && written;
  }
  return all;
}

// The files are copied as SQLite snapshots, one after the other: FreeFileName looks at what is
// already in the folder, so each copy must be written before the next name is chosen. A failure
// here only makes the backup incomplete.
void TBackupToolBaseForm::copyAccessDatabases(const QString &Folder)
{
  if (!FContext.System)
    return;
  // Two known files of one name in different folders both go in, the second as "Copy of".
  for (const QString &file : FContext.System->GetAccessDatabaseFiles())
    copyDatabase(file, Folder + FreeFileName(Folder, QFileInfo(file).fileName()), false);
}

// Index is filled only on success; left empty, it makes RunBackup omit the MSSQL section. An empty
// file name counts as failure even without an error text.
void TBackupToolBaseForm::backupMSSQLDatabase(const QString &Folder, QList<std::pair<QString, QString>> &Index)
{
  TRegLumora &settings = ManagementForms::Settings();
  QString error, file;
  if (FContext.Collection)
    FContext.Collection->BackupSQLServerDatabase(FMSSQLEdit->text(), Folder, error, file);
  else
    error = QStringLiteral("no database is connected");
  if (!error.isEmpty() || file.isEmpty()) {
    AddStatusLine(QStringLiteral("Could not backup the active MS SQL Database:"));
    AddStatusLine(error);
    return;
  }
  AddStatusLine(QStringLiteral("  Backed up database: ") + settings.GetDatabaseName());
  Index << std::pair{QStringLiteral("BackupFile"), QStringLiteral("MSSQL/") + QFileInfo(file).fileName()}
        << std::pair{QStringLiteral("DB_SERVER"), settings.GetDatabaseServerName()}
        << std::pair{QStringLiteral("MSSQL_DB"), settings.GetDatabaseName()};
}

// The order matters: the index needs the server backup's file name, and the archive must come last
// because it takes whatever the working folder holds by then.
bool TBackupToolBaseForm::RunBackup()
{
  FFailed.clear();
  FArchiveName.clear();
  const QString destination = QDir::fromNativeSeparators(FDestEdit->text().trimmed());
  if (destination.isEmpty() || !QDir().mkpath(destination)) {
    MessageDlg(QStringLiteral("Could not create destination folder") + QStringLiteral("\r\n") +
                   QDir::toNativeSeparators(destination),
               mtError, mbOK);
    return false;
  }
  ManagementForms::TWaitCursor wait;
  AddStatusLine(QStringLiteral("Initiating backup"));
  // Its destructor removes the folder on every way out, by return or exception, so the archive has
  // to be complete before this function ends.
  TWorkingFolder working;
  if (!working.IsValid())
    throw std::runtime_error("Unable to create working folder");
  const QString work = working.Path();
  FWorkingFolder = work;
  FStatusMemo->clear();
  AddStatusLine(QStringLiteral("Locating installed software"));
  AddStatusLine(QStringLiteral("Initiated - Creating directories"));
  for (const QString &sub : {QStringLiteral("Registry"), QStringLiteral("DB"), QString(), QStringLiteral("Databases"),
                             QStringLiteral("MSSQL")}) {
    // The empty name in the list gives the working folder itself; it exists already, for which
    // mkpath also returns true.
    const QString folder = work + sub;
    if (QDir().mkpath(folder))
      AddStatusLine(QStringLiteral("  Created dir ") + QuotedPath(folder));
  }
  progress(1);

  AddStatusLine(QStringLiteral("Registry"));
  exportBranches(work + QStringLiteral("Registry/"));
  progress(2);

  AddStatusLine(QStringLiteral("Copying Databases"));
  TRegLumora &settings = ManagementForms::Settings();
  const QString active = settings.GetRecentDatabase();
  const QString activeName = QFileInfo(active).fileName();
  // An archive without the collection or the system database is no backup: none is made.
  QStringList missing;
  // Marks where this copy's entries begin. If two registry exports failed before, the count is 2
  // and mid(2) picks out just the database's own reason.
  const qsizetype failedBefore = FFailed.size();
  if (active.isEmpty())
    copyDatabase(QString(), work + QStringLiteral("DB/"), false);
  else if (!copyDatabase(active, work + QStringLiteral("DB/") + activeName, false))
    missing << FFailed.mid(failedBefore);
  progress(3);
  const QString data = TRegLumora::GetUserDataFolder();
  const QString system = TStandardDatabaseDataModule::FileNameIn(data);
  const qsizetype systemFailedBefore = FFailed.size();
  if (!copyDatabase(system, work + QStringLiteral("DB/") + QFileInfo(system).fileName(), true))
    missing << FFailed.mid(systemFailedBefore);
  if (!missing.isEmpty()) {
    const QString text = QStringLiteral("The backup was not made: it would lack these databases:\r\n") +
                         missing.join(QStringLiteral("\r\n"));
    AddStatusLine(QString());
    AddStatusLine(text);
    MessageDlg(text, mtError, mbOK);
    return false;
  }
  // Optional: without the file nothing is reported, and a failed copy leaves the backup incomplete
  // instead of stopping it.
  const QString autoCorrect = data + QStringLiteral("AutoCorrection.xml");
  if (QFileInfo::exists(autoCorrect)) {
    const QString target = work + QStringLiteral("DB/AutoCorrection.xml");
    QString error;
    if (LumoraFileOps::CopyNoReplace(autoCorrect, target, false, &error))
      AddStatusLine(QStringLiteral("  Copied file %1 to %2").arg(QuotedPath(autoCorrect), QuotedPath(target)));
    else {
      AddStatusLine(
          QStringLiteral("  Failed to copy file %1 to %2: %3").arg(QuotedPath(autoCorrect), QuotedPath(target), error));
      FFailed << QDir::toNativeSeparators(autoCorrect) + QStringLiteral(": ") + error;
    }
  }
  progress(4);

  AddStatusLine(QStringLiteral("Copying Templates"));
  const QString templates = TRegLumora::GetUserAppDataFolder(false) + LumoraFolders::Templates;
  if (QFileInfo(templates).isDir() && !LumoraFileOps::CopyTreeNoReplace(templates, work + LumoraFolders::Templates)) {
    // errno is read before anything else runs, as painting the status line could overwrite it.
    const QString reason = QString::fromLocal8Bit(std::strerror(errno));
    AddStatusLine(QStringLiteral("  Failed to copy folder %1: %2").arg(QuotedPath(templates), reason));
    FFailed << QDir::toNativeSeparators(templates) + QStringLiteral(": ") + reason;
  }
  progress(5);

  AddStatusLine(QStringLiteral("Copying Databases"));
  copyAccessDatabases(work + QStringLiteral("Databases/"));
  progress(6);

  QList<std::pair<QString, QString>> mssql;
  if (FMSSQL) {
    AddStatusLine(QStringLiteral("Creating backup of the active MS SQL Database"));
    backupMSSQLDatabase(work + QStringLiteral("MSSQL"), mssql);
  }
  progress(7);

  AddStatusLine(QStringLiteral("Preparing backup data"));
  // Paths are relative to the archive's root and use "/". Without an active file database,
  // ActiveDB is just "DB/", and AutoCorrect is listed whether or not the file was there.
  QList<std::pair<QString, QList<std::pair<QString, QString>>>> index = {
      {QStringLiteral("Version"), {{QStringLiteral("BackupVersion"), QStringLiteral("2007")}}},
      {QStringLiteral("DB"),
       {{QStringLiteral("ActiveDB"), QStringLiteral("DB/") + activeName},
        {QStringLiteral("LumoraDB"), QStringLiteral("DB/") + QFileInfo(system).fileName()},
        {QStringLiteral("AutoCorrect"), QStringLiteral("DB/AutoCorrection.xml")}}}};
  if (!mssql.isEmpty())
    index.append({QStringLiteral("MSSQL"), mssql});
  // Unlike a failed copy this ends the backup: the exception is shown by OKButtonClick and no
  // archive is written.
  if (!WriteIndexFile(work + QStringLiteral("index.lrf"), index))
    throw std::runtime_error(QStringLiteral("The index file %1 could not be written.")
                                 .arg(work + QStringLiteral("index.lrf"))
                                 .toStdString());
  progress(8);

  AddStatusLine(QStringLiteral("Compressing backup"));
  const QString archive = NewArchiveName(destination, QDateTime::currentDateTime());
  QString error;
  // Reports step 8 again with growing amounts, which moves the bar through the share kept for
  // compression.
  if (!ZipFolder(
          work, archive, [this](qint64 Done, qint64 Total) { progress(8, Done, Total); }, &error)) {
    AddStatusLine(QStringLiteral("  Could not write ") + QuotedPath(archive) + QStringLiteral(": ") + error);
    MessageDlg(QStringLiteral("The backup archive %1 could not be written:\r\n%2")
                   .arg(QDir::toNativeSeparators(archive), error),
               mtError, mbOK);
    return false;
  }
  // Set only now, so after any earlier exit the name stays empty.
  FArchiveName = archive;
  FStatus->Finish();
  AddStatusLine(QString());
  AddStatusLine(QString());
  // Only a backup that holds everything it should ends as done.
  if (FFailed.isEmpty()) {
    AddStatusLine(QStringLiteral("All done."));
  } else {
    AddStatusLine(QStringLiteral("The backup %1 was made without these files:").arg(QuotedPath(archive)));
    for (const QString &failed : std::as_const(FFailed))
      AddStatusLine(QStringLiteral("  ") + failed);
  }
  return true;
}
