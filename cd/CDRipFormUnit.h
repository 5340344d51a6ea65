#pragma once

#include "core/seams/HookSetUnit.h"
#include "core/files/ToolFileListUnit.h"
#include "platform/cdio/CDAudioReader.h"
#include "ui/dialogs/DialogBaseFormUnit.h"

#include <QStringList>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class QTimer;
class QToolBar;
class TCddb;
class TDataEnterFrame;
class TEncodeWaitThread;
class TLumoraDataModule;
class TTranscodeProgressForm;
struct TCDRipTemplateNaming;
struct TEncodeParams;
struct TEncodeProgress;

// "CD Ripper": the tracks of the disc in a drive in the track grid, one check box per track, filled
// by the CD-info plug-ins; "Rip" encodes the checked tracks with the grid's tags, names the files
// below the output folder and adds them to the library.
class TCDRipForm : public TDialogBaseForm
{
  Q_OBJECT

public:
  // What the ripper asks of the rest of the program.
  struct THost
  {
    TLumoraDataModule *Module = nullptr;
    // The drives' client; the ripper keeps one of its own without it.
    TCddb *Cddb = nullptr;
    // The CD-info plug-ins' answer for the disc in a drive (the drive's caption); empty for none.
    std::function<QString(const QString &Drive)> LookupAudioCD;
    // Adds the ripped files, from Folder on, to the volume.
    std::function<void(const TToolFileList &Files, const QString &Folder, int VolumeId)> AddToDatabase;
    // The pending path of an AutoPlay request (a device or a "cdda://" address); cleared once read.
    std::function<QString()> TakePendingRipPath;
    LUMORA_HOOKS(THost, Module, Cddb, LookupAudioCD, AddToDatabase, TakePendingRipPath)
  };

  TCDRipForm(QWidget *Parent, const THost &Host);
  // Stores the drive used in "CDRip_StoredCDIndex" and lets the drive go.
  ~TCDRipForm() override;

  // Shows the ripper; "Rip" rips the checked tracks after the window has closed.
  static void Execute(QWidget *Parent, const THost &Host);

  // The index of the first drive whose device, or its last part ("sr0"), occurs in Path; 0 when none.
  int FindDriveIndex(const QString &Path) const;
  void RefreshActionExecute();
  void AudioCDComboBoxChange();
  void DiscChangeTimerTimer();
  void OnDiscChanged();
  // False when the plug-ins had nothing to say about the disc.
  bool DownloadActionExecute();
  void UpdateSelectionCaption();
  void OptionsActionExecute();
  // Whether "Rip" may close the window: volume, output folder and tools, and agreement to replace
  // files that exist under the names the rip will give.
  bool FormCloseQuery();
  bool TargetsAreFree();
  void RipCDActionExecute();
  void AbortRipActionExecute();

  // The final name of checked row Row below Root by the rename template when one is on (see
  // PrepareNaming), else by the default scheme; empty when it would lie outside the output folder
  // or the template gives the row no name.
  QString TargetName(int Row, const QString &Root, const QString &Extension, bool VariousArtists) const;
  // Loads the rename template while "CDRip_UseFRW" is on and its file exists, for the names that
  // follow; without one (or with a broken one) TargetName uses the default scheme.
  void PrepareNaming();
  bool NamesByTemplate() const { return FNaming != nullptr; }
  // The folder the files of the disc go to ("<root><artist>/<album>/").
  QString GetAlbumFolder(int Row, const QString &Root, bool VariousArtists) const;

  int DriveIndex() const { return FDriveIndex; }
  const QString &LastDiscId() const { return FLastDiscId; }
  // What the last rip showed at its end.
  const QString &OutcomeText() const { return FOutcomeText; }
  const QStringList &RippedFiles() const { return FRippedFiles; }
  TTranscodeProgressForm *ProgressForm() const { return FProgressForm; }
  TCddb &Cddb() const { return *FCddb; }
  QTimer *DiscChangeTimer() const { return FDiscChangeTimer; }

  TDataEnterFrame *DataEnterFrame;
  QComboBox *AudioCDComboBox;
  QToolBar *BottomToolBar;
  QToolBar *SettingsToolBar;
  QPushButton *RipButton;
  QPushButton *CancelButton;
  QAction *DownloadAction;
  QAction *RefreshAction;
  QAction *OptionsAction;

signals:
  // The progress window has shown a report of the rip.
  void ProgressShown();

protected:
  void done(int Result) override;
  // Copy and paste of the window: the grid's table copy and paste.
  void DialogHook1() override;
  void DialogHook2() override;

private:
  bool checkVolumeAndFolder(bool ShowMessages) const;
  void buildFileList();
  void handleProgress(const TEncodeProgress &Progress);
  void handleJobDone();
  void renameRippedFiles(bool VariousArtists);
  QString templateTargetName(int Row, const QString &Root, const QString &Extension, bool VariousArtists) const;
  void addToLibrary();
  void showOutcome(const QString &Text, bool Error);

  THost FHost;
  std::unique_ptr<TCddb> FOwnCddb;
  TCddb *FCddb = nullptr;
  CDDriveAccess::TCDMediaWatch FMediaWatch;
  QTimer *FDiscChangeTimer = nullptr;
  int FDriveIndex = 0;
  QString FLastDiscId;
  TToolFileList FFileList;
  QList<int> FRows; // the grid row of each file-list item
  std::unique_ptr<TCDRipTemplateNaming> FNaming;
  std::unique_ptr<TEncodeWaitThread> FWaitThread;
  TTranscodeProgressForm *FProgressForm = nullptr;
  int FLastStage = 0;
  int FFileCount = 0;
  bool FAborted = false;
  bool FErrors = false;
  QString FErrorText;
  QString FOutcomeText;
  QStringList FRippedFiles;
};
