#pragma once

// "Restore": puts the content of a backup archive back (settings, system database, the active and
// the other file databases, the autocorrection list, templates, a native SQL Server backup) and
// then ends the program, so that the next start works with the restored data.

#include "ui/dialogs/DialogBaseFormUnit.h"

#include <QString>

#include <functional>
#include <memory>

namespace BackupArchive {
class TStatusPanel;
}

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TLumoraDataModule;
class TStandardDatabaseDataModule;

struct TRestoreContext
{
  // The program's connections, closed before files are replaced; either may be null.
  TStandardDatabaseDataModule *System = nullptr;
  TLumoraDataModule *Collection = nullptr;
  // The dialogs, replaceable by tests: the chosen archive or folder, empty on Cancel.
  std::function<QString(const QString &Start)> AskFile;
  std::function<QString(const QString &Start)> AskFolder;
};

class TRestoreToolBaseForm : public TDialogBaseForm
{
  Q_OBJECT

public:
  explicit TRestoreToolBaseForm(TRestoreContext Context, QWidget *Parent = nullptr);
  ~TRestoreToolBaseForm() override;
  static void Execute(TRestoreContext Context, QWidget *Parent = nullptr);

  // How the program ends after a restore (the shell installs its closing work with the settings
  // writing switched off); tests install their own.
  static void SetEndProgramHook(std::function<void()> Hook);

  // True when the restore ran to its end (and the program was told to end).
  bool RunRestore();
  void OKButtonClick();
  void AddStatusLine(const QString &Text);

  QLineEdit *RestoreEdit() const { return FRestoreEdit; }
  QPlainTextEdit *StatusMemo() const { return FStatusMemo; }
  QPushButton *OKButton() const { return FOKButton; }

protected:
  void done(int Result) override;

private:
  bool extractBackup(const QString &Work, int &Version);
  void restoreMSSQL(const QString &Work, const QString &Database, const QString &Server);
  void mergeRegistryFile(const QString &FileName);
  bool restoreFile(const QString &Source, const QString &Target, bool Database);
  void restoreTemplates(const QString &Source, const QString &Target);
  void restoreUserDatabases(const QString &Source, const QString &Target, const QString &Skip);
  void progress(int Step, qint64 Done = 0, qint64 Total = 0);
  void saveLog();

  TRestoreContext FContext;
  QLineEdit *FRestoreEdit = nullptr;
  QLineEdit *FMSSQLEdit = nullptr;
  QPlainTextEdit *FStatusMemo = nullptr;
  std::unique_ptr<BackupArchive::TStatusPanel> FStatus;
  QPushButton *FOKButton = nullptr, *FCancelButton = nullptr;
  QList<QPushButton *> FBrowseButtons;
  bool FRunning = false;
  // What the restore could not put back, each with the reason.
  QStringList FNotRestored;
};
