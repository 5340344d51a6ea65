#pragma once

#include "core/seams/HookSetUnit.h"
#include "cd/BurnEngineUnit.h"
#include "platform/AdoConnection.h"
#include "ui/dialogs/AbstractWizardDialogUnit.h"
#include "ui/dialogs/AbstractWizardPageFrameUnit.h"
#include "ui/dialogs/IWizardInterfaceUnit.h"

#include <QDateTime>
#include <QList>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class TAudioCDWizardForm;
class TToolFileList;

// One row of the files page.
struct TAudioCDWizardRow
{
  int Number = 0; // its position plus 1 when it was added; kept when other rows go
  QString Artist;
  QString Title;
  QString Album;
  int Length = 0; // seconds
  QString FileName;
  qint64 Size = 0;
};

// The disc bar and, over it, the bar of the listed files; red when they do not fit or the disc is
// not usable.
class TAudioCDSizeGauge : public QWidget
{
  Q_OBJECT

public:
  explicit TAudioCDSizeGauge(QWidget *Parent);
  // Fraction: the files' share of the disc; Problem: red disc bar without the files' bar.
  void SetState(double Fraction, bool Problem);
  double Fraction() const { return FFraction; }
  bool Problem() const { return FProblem; }
  QSize sizeHint() const override { return {300, 22}; }

protected:
  void paintEvent(QPaintEvent *Event) override;

private:
  double FFraction = 0;
  bool FProblem = false;
};

// Files: the tracks, the writer and the space they take.
class TAudioCDWizardFilesFrame : public TAbstractWizardPageFrame, public IWizardPageValidation
{
  Q_OBJECT

public:
  TAudioCDWizardFilesFrame(TAudioCDWizardForm *Wizard);
  int GetPreviousPageIndex() override { return -1; }
  int GetNextPageIndex() override { return 1; }
  bool CanLeavePage(QString &ErrorText) override;

  // Reads the file's tags and length; false (nothing added) when it is no audio file.
  bool AddFile(const QString &FileName);
  void AddFilesActionExecute();
  void RemoveActionExecute();
  void AddRandomActionExecute();
  void EraseDiscActionExecute();
  void RefreshActionExecute();
  // The first message of the page check, empty when the page may be left.
  QString CheckPage() const;
  void RefreshDevices();
  void UpdateSizeDisplay();

  const QList<TAudioCDWizardRow> &Rows() const { return FRows; }
  const QList<TBurnerDevice> &Devices() const { return FDevices; }
  // The selected writer; nullptr when none is.
  const TBurnerDevice *SelectedDevice() const;
  int TotalSeconds() const;

  QTreeWidget *FilesTree;
  QComboBox *DeviceComboBox;
  TAudioCDSizeGauge *SizeGauge;
  QLabel *BurnSizeLabel;
  QLabel *CDInfoLabel;
  QLabel *TotalTimeLabel;
  QPushButton *AddFilesButton;
  QPushButton *RemoveButton;
  QPushButton *FillButton;
  QPushButton *EraseButton;
  QPushButton *RefreshButton;

protected:
  void showEvent(QShowEvent *Event) override;
  void resizeEvent(QResizeEvent *Event) override;

private:
  void addRow(const TAudioCDWizardRow &Row);
  void updateButtons();

  TAudioCDWizardForm *FWizard;
  QList<TAudioCDWizardRow> FRows;
  QList<TBurnerDevice> FDevices;
  bool FScanned = false;
};

// Options: write mode, test mode and speed.
class TAudioCDWizardOptionsFrame : public TAbstractWizardPageFrame
{
  Q_OBJECT

public:
  explicit TAudioCDWizardOptionsFrame(QWidget *Wizard);
  int GetPreviousPageIndex() override { return 0; }
  int GetNextPageIndex() override { return 2; }
  // The writer's modes and speeds, with its last choices.
  void Fill(const TBurnerDevice &Device, const QList<TBurnSpeed> &Speeds);
  // The chosen mode's code; -1 when none is offered.
  int SelectedWriteMode() const;
  TBurnSpeed SelectedSpeed() const;

  QComboBox *WriteModeComboBox;
  QCheckBox *TestModeCheckBox;
  QComboBox *SpeedComboBox;

private:
  QList<TBurnSpeed> FSpeeds;
};

// Progress: the conversion, the burn and its log.
class TAudioCDWizardProgressFrame : public TAbstractWizardPageFrame
{
  Q_OBJECT

public:
  struct TLogLine
  {
    TBurnLogKind Kind = blkInformation;
    QString Text;
    QString Time; // long time format; empty for none
  };

  TAudioCDWizardProgressFrame(TAudioCDWizardForm *Wizard);
  int GetPreviousPageIndex() override { return 1; }
  int GetNextPageIndex() override { return TAbstractWizardDialog::kFinishIndex; }

  // Converts what the writer cannot take, then writes the disc; true when it was written.
  bool Burn(TBurnJob Job);
  // The files that are no CD WAVE become "track%.3d.wav" (their 0-based position) in the private
  // temporary folder; the job's tracks then name them. False when a file could not be converted.
  bool ConvertToWave(TBurnJob &Job, QStringList &TemporaryFiles);
  void AddLogLine(TBurnLogKind Kind, const QString &Text, bool WithTime = true);
  void btnSaveLogClick();
  // Writes the log as "hh:mm:ss text" lines (eight blanks for a line without a time).
  bool SaveLog(const QString &FileName) const;
  // "Log_" + day + month + "_" + hour + minute + ".txt".
  static QString LogFileName(const QDateTime &Moment);

  const QList<TLogLine> &LogLines() const { return FLog; }
  // Asks for the file the log goes to; the file dialog unless set (tests).
  std::function<QString(const QString &Proposed)> AskLogFileName;

  QProgressBar *OverallProgressBar;
  QLabel *OverallLabel;
  QProgressBar *CurrentProgressBar;
  QLabel *CurrentLabel;
  QProgressBar *BufferProgressBar;
  QLabel *BufferLabel;
  QTreeWidget *LogTree;
  QPushButton *SaveLogButton;

private:
  void progress(int Percent);
  void buffer(int Percent);

  TAudioCDWizardForm *FWizard;
  QList<TLogLine> FLog;
  int FFileCount = 0;
};

// What the wizard asks of the rest of the program.
struct TAudioCDWizardHost
{
  // The collection "Fill CD" picks from; none: it adds nothing.
  std::optional<TAdoConnectionInfo> Collection;
  // The writers; CreateBurnEngine() when not set.
  std::function<std::unique_ptr<IBurnEngine>()> CreateEngine;
  LUMORA_HOOKS(TAudioCDWizardHost, Collection, CreateEngine)
};

// "Burn Audio CD Wizard": audio files onto a CD with CD-TEXT, converted to WAVE first where
// needed; "Erase Disc..." blanks a rewritable disc.
class TAudioCDWizardForm : public TAbstractWizardDialog
{
  Q_OBJECT

public:
  TAudioCDWizardForm(QWidget *Parent, TAudioCDWizardHost Host);
  // Lets the writer go and shuts the engine down.
  ~TAudioCDWizardForm() override;

  // Shows the wizard on the files; true when the disc was written and the wizard closed with Finish.
  static bool Execute(const TToolFileList &Files, TAudioCDWizardHost Host, QWidget *Parent);

  IBurnEngine &Engine() { return *FEngine; }
  const TAudioCDWizardHost &Host() const { return FHost; }
  // The job of the rows and the options chosen.
  TBurnJob BurnJob() const;
  bool Burned() const { return FBurned; }
  bool Busy() const { return FBusy; }
  void SetBusy(bool Value) { FBusy = Value; }

  TAudioCDWizardFilesFrame *FilesFrame;
  TAudioCDWizardOptionsFrame *OptionsFrame;
  TAudioCDWizardProgressFrame *ProgressFrame;

signals:
  // The burn (and its conversion) has ended, written or not.
  void BurnEnded();

protected:
  void ShowCurrentPage() override;
  void Finish() override;
  void done(int Result) override;

private:
  void enterOptionsPage();
  void startBurn();

  TAudioCDWizardHost FHost;
  std::unique_ptr<IBurnEngine> FEngine;
  int FLastPage = -1;
  bool FBusy = false;
  bool FBurned = false;
};
