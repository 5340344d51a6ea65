#pragma once

// The subtrack editor: the tracks inside one long audio file (a mix, a live set), typed in or
// imported from a cue sheet or a text file, edited in the grid with the player at hand to find
// their boundaries, and stored in the collection and in the file's tag.

#include "core/seams/HookSetUnit.h"
#include "platform/AdoConnection.h"
#include "ui/dialogs/AbstractWizardDialogUnit.h"
#include "ui/dialogs/AbstractWizardPageFrameUnit.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QToolBar;
class TDataEnterFrame;
class TLumoraDataModule;
class TManagementDataModule;
struct TSubtrack;

// What the editor uses of the rest of the program; the main window installs it. Without a
// collection the subtracks go into the tag only.
struct TSubtrackWizardServices
{
  TLumoraDataModule *Collection = nullptr;
  TManagementDataModule *Management = nullptr;
  // The collection's connection, which the thread that writes a cleared file opens for its own.
  std::function<std::optional<TAdoConnectionInfo>()> ConnectionInfo;
  // The current player (seconds).
  std::function<void(const QString &FileName)> Play;
  std::function<void()> Pause, Stop;
  std::function<int()> Position;
  std::function<void(int Seconds)> SetPosition;
  // The main window's "5 sec Backwards" and "5 sec Forwards".
  std::function<void()> Rewind, Forward;
  // The options dialog on a page.
  std::function<void(int Page)> ShowOptions;
  LUMORA_HOOKS(TSubtrackWizardServices, Collection, Management, ConnectionInfo, Play, Pause, Stop, Position,
               SetPosition, Rewind, Forward, ShowOptions)
};

class ISubtrackWizard
{
public:
  virtual ~ISubtrackWizard() = default;
  virtual QString GetFileName() const = 0;
};

class TSubtrackWizardAddPageFrame : public TAbstractWizardPageFrame
{
  Q_OBJECT

public:
  TSubtrackWizardAddPageFrame(QWidget *Wizard, ISubtrackWizard &Owner);

  int GetPreviousPageIndex() override { return -1; }
  int GetNextPageIndex() override { return 1; }
  void UpdateGUI();
  void actSelectCUEFileExecute();
  void SelectTextFileActionExecute();

  QRadioButton *AddManuallyRadioButton;
  QSpinBox *TracksVXASpinEditXP;
  QRadioButton *ImportFromCUERadioButton;
  QLineEdit *CUEFilenameEdit;
  QPushButton *BrowseCUEButton;
  QRadioButton *ImportFromTextFileRadioButton;
  QLineEdit *TextFileEdit;
  QPushButton *BrowseTextButton;
  QRadioButton *ModifyExistingRadioButton;

private:
  QString browse(int FilterIndex);
  ISubtrackWizard &FOwner;
  QLabel *FTracksLabel, *FCueLabel, *FTextLabel;
};

class TSubtrackWizardEditPageFrame : public TAbstractWizardPageFrame
{
  Q_OBJECT

public:
  TSubtrackWizardEditPageFrame(QWidget *Wizard, IWizardMainForm &Main);

  int GetPreviousPageIndex() override { return 0; }
  int GetNextPageIndex() override { return TAbstractWizardDialog::kFinishIndex; }

  void SetFileName(const QString &FileName) { FFileName = FileName; }
  QString FileName() const { return FFileName; }
  int ParentId() const { return FParentId; }
  int Duration() const { return FDuration; }
  // Reads the file's length, and its subtracks from TagSource (the file itself when empty);
  // without subtracks there the grid keeps its rows.
  void LoadFromFile(const QString &FileName, int ParentId, const QString &TagSource = QString());
  void ImportCue(const QString &FileName);
  void ImportTextFile(const QString &FileName);
  void AddEmptyRows(int Count);
  void UpdateHeader();
  quint8 GetAverageRating() const;
  TDataEnterFrame *Grid() const { return DataEnterFrame; }

  TDataEnterFrame *DataEnterFrame;
  QToolBar *ToolBar;
  // The list's commands, and play, pause and the length tools, on rows of their own.
  QToolBar *ListBar, *PlayerBar;
  QAction *OptionsAction, *DeleteAllAction, *RevertAction, *ImportCUEFileAction, *ImportTextFileAction,
      *ExportCUEFileAction, *PlayAction, *PauseAction, *StopAction, *RewindAction, *ForwardAction, *MarkTimeAction,
      *CalculateLastLengthAction;

private:
  QAction *addAction(const char *Name, const QString &Caption, const QString &Hint, std::function<void()> Run);
  QString chooseImport();
  IWizardMainForm &FMain;
  QToolBar *FBar = nullptr;
  QString FFileName;
  QString FTagSource;
  int FParentId = -1;
  int FDuration = 0;
};

class TSubtrackWizardDialog : public TAbstractWizardDialog, public ISubtrackWizard
{
  Q_OBJECT

public:
  static void InstallServices(TSubtrackWizardServices Services);
  static const TSubtrackWizardServices &Services();
  // The wizard now open; nullptr when none is.
  static TSubtrackWizardDialog *Active();

  // The first line of FileList is the file; saving registers a pending subtrack job. True when
  // the wizard finished.
  static bool Execute(const QString &FileList, QWidget *Parent = nullptr);

  TSubtrackWizardDialog(QWidget *Owner, bool Flag);
  // Stores the window's place when it is in its normal state.
  ~TSubtrackWizardDialog() override;

  void LoadFile(const QString &FileName, bool RegisterJob);
  QString GetFileName() const override { return FFileName; }
  // The identifier under which the tag write-back finds the tag file of the last save: its name
  // without folder and ".ID32".
  QString GetTagBackupId() const;
  QString TagFileName() const { return FTagFileName; }
  int GetParentId() const;
  quint8 GetAverageRating() const;
  bool Saved() const { return FSaved; }

  // The subtracks text of rows, as the tag stores it.
  static QString BuildSubtracksXML(const QList<TSubtrack> &Subtracks);
  // Finish with rows and without: false when the change did not reach the file (the reason was
  // shown).
  bool SaveSubtracks();
  bool ClearSubtracks();

  TSubtrackWizardAddPageFrame *AddPage() const { return FAddPage; }
  TSubtrackWizardEditPageFrame *EditPage() const { return FEditPage; }

  void ShowCurrentPage() override;
  void done(int Result) override;

protected:
  void Finish() override;
  void showEvent(QShowEvent *Event) override;

private:
  void placeWindow();
  // The rows of the file's subtracks in the collection that the grid no longer has go; the
  // file's mix mark follows whether any remain.
  void deleteStaleRows(int ParentId, const QList<int> &KeptIds);

  TSubtrackWizardAddPageFrame *FAddPage;
  TSubtrackWizardEditPageFrame *FEditPage;
  QString FFileName;
  bool FRegisterJob = false;
  bool FSaved = false;
  bool FPlaced = false;
  QString FTagFileName;
  int FPreviousPage = -1;
};
