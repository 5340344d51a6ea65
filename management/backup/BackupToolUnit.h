#pragma once

// "Backup": the user's settings, databases and templates packed into one zip archive in a folder
// the user picks, with the index "index.lrf" that the restore reads.

#include "ui/dialogs/DialogBaseFormUnit.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace BackupArchive {
class TStatusPanel;
}

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TLumoraDataModule;
class TStandardDatabaseDataModule;

struct TBackupContext
{
  // The system database (the known file databases); may be null.
  TStandardDatabaseDataModule *System = nullptr;
  // The open collection (the native SQL Server backup); may be null.
  TLumoraDataModule *Collection = nullptr;
  // The folder dialog, replaceable by tests: the chosen folder or empty.
  std::function<QString(const QString &Start)> AskFolder;
};

class TBackupToolBaseForm : public TDialogBaseForm
{
  Q_OBJECT

public:
  explicit TBackupToolBaseForm(TBackupContext Context, QWidget *Parent = nullptr);
  ~TBackupToolBaseForm() override;
  static void Execute(TBackupContext Context, QWidget *Parent = nullptr);

  // Builds the working folder, the index, the exports and copies, and the archive. False when no
  // archive was made.
  bool RunBackup();
  void OKButtonClick();
  void AddStatusLine(const QString &Text);

  QLineEdit *DestEdit() const { return FDestEdit; }
  QPlainTextEdit *StatusMemo() const { return FStatusMemo; }
  QPushButton *OKButton() const { return FOKButton; }
  QString ArchiveName() const { return FArchiveName; }
  // Files that could not be copied into the archive.
  QStringList FailedFiles() const { return FFailed; }
  // "lumora backup yymmdd - hh.mm.zip" in Folder, " (2)" and on when that name is taken.
  static QString NewArchiveName(const QString &Folder, const QDateTime &Time);

protected:
  void done(int Result) override;

private:
  bool copyDatabase(const QString &Source, const QString &Target, bool SystemDatabase);
  bool exportBranches(const QString &Folder);
  void copyAccessDatabases(const QString &Folder);
  void backupMSSQLDatabase(const QString &Folder, QList<std::pair<QString, QString>> &Index);
  void progress(int Step, qint64 Done = 0, qint64 Total = 0);
  void saveLog();
  void storeSettings();

  TBackupContext FContext;
  QLineEdit *FDestEdit = nullptr;
  QLineEdit *FMSSQLEdit = nullptr;
  QList<QWidget *> FMSSQLControls;
  QPlainTextEdit *FStatusMemo = nullptr;
  std::unique_ptr<BackupArchive::TStatusPanel> FStatus;
  QPushButton *FOKButton = nullptr, *FCancelButton = nullptr;
  QList<QPushButton *> FBrowseButtons;
  QString FWorkingFolder;
  QString FArchiveName;
  QStringList FFailed;
  bool FRunning = false;
  bool FMSSQL = false;
};
