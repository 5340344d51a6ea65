#pragma once

// The file rename wizard: the first page builds or loads a rename template, the second previews
// the new names of the files handed to the wizard, and Finish renames, moves or copies them with
// the collection database, the playing track, the play queue and the album pictures following.

#include "core/files/ToolFileListUnit.h"
#include "tagtools/FRWTemplateUnit.h"
#include "ui/dialogs/AbstractWizardDialogUnit.h"
#include "ui/dialogs/AbstractWizardPageFrameUnit.h"
#include "ui/dialogs/DialogBaseFormUnit.h"

#include <QList>
#include <QRegularExpression>
#include <QStringList>

#include <functional>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TLumoraDataModule;
class TManagementDataModule;

// The file names of the play queue's entries, as the wizard changes them.
class IRenameWizardQueue
{
public:
  virtual ~IRenameWizardQueue() = default;
  virtual int GetCount() const = 0;
  virtual QString GetEntryFileName(int Index) const = 0;
  virtual void SetEntryFileName(int Index, const QString &FileName) = 0;
};

// What the wizard works with besides the files; a member left empty is skipped. The player is the
// application's current one.
struct TFileRenameWizardContext
{
  TLumoraDataModule *Collection = nullptr;
  TManagementDataModule *Management = nullptr;
  IRenameWizardQueue *Queue = nullptr;
  // Shows the error log (an HTML file); without it the wizard shows the log in a window of its own.
  std::function<void(const QString &LogFile)> ShowErrorLog;
  // Opens the options on the rename wizard's page; without it "Options..." is disabled.
  std::function<void()> ShowOptions;
};

// "Edit Field": one field of a pattern.
class TFileRenameWizardEditFieldForm : public TDialogBaseForm
{
  Q_OBJECT

public:
  explicit TFileRenameWizardEditFieldForm(QWidget *Parent = nullptr);

  void SetField(const TFRW_Field &Field);
  // The combo box shows the active language's names; the field keeps the native name of the same
  // text, which is what the parser and stored templates know.
  TFRW_Field GetField() const;

  QComboBox *FieldComboBox() const { return FFieldCombo; }
  QLineEdit *PrefixEdit() const { return FPrefix; }
  QLineEdit *SuffixEdit() const { return FSuffix; }
  QRadioButton *ExcludeIfEmptyRadioButton() const { return FExcludeIfEmpty; }
  QRadioButton *ExcludeTextRadio() const { return FExcludeText; }
  QLineEdit *EmptyTextEdit() const { return FEmptyText; }
  QSpinBox *LimitLengthSpin() const { return FLimit; }
  QSpinBox *PaddingLengthSpin() const { return FPadding; }
  QPushButton *OKButton() const { return FOK; }

private:
  QComboBox *FFieldCombo;
  QLineEdit *FPrefix;
  QLineEdit *FSuffix;
  QRadioButton *FExcludeIfEmpty;
  QRadioButton *FExcludeText;
  QLineEdit *FEmptyText;
  QSpinBox *FLimit;
  QSpinBox *FPadding;
  QPushButton *FOK;
};

// "Edit File/Folder Item": the field list of one item.
class TFilerenameWizardEditForm : public TDialogBaseForm
{
  Q_OBJECT

public:
  explicit TFilerenameWizardEditForm(QWidget *Parent = nullptr);

  void SetFields(const TFRW_NodeInfo &Fields);
  TFRW_NodeInfo GetFields() const { return FFields; }

  QTreeWidget *FieldsListView() const { return FList; }
  QLabel *PreviewLabel() const { return FPreview; }
  QPushButton *OKButton() const { return FOK; }
  QAction *AddFieldAction() const { return FAdd; }
  QAction *EditFieldAction() const { return FEdit; }
  QAction *RemoveFieldAction() const { return FRemove; }
  QAction *MoveUpAction() const { return FUp; }
  QAction *MoveDownAction() const { return FDown; }

  void MoveSelected(int Delta);

private:
  void refill(int Select);
  void UpdateActions();
  void UpdatePreview();
  void editField(int Row);

  TFRW_NodeInfo FFields;
  QTreeWidget *FList;
  QLabel *FPreview;
  QPushButton *FOK;
  QAction *FAdd, *FEdit, *FRemove, *FUp, *FDown;
};

// The first page: the pattern as a chain of items, the mode, the destination and the template.
class TFileRenameWizardCustomFolderFrame : public TAbstractWizardPageFrame
{
  Q_OBJECT

public:
  // Kind 0: a folder level; 1: the file item.
  struct TRenameItem
  {
    TFRW_NodeInfo Fields;
    quint8 Kind = 0;
    int Level = -1;
  };

  explicit TFileRenameWizardCustomFolderFrame(QWidget *Wizard);

  int GetPreviousPageIndex() override { return -1; }
  int GetNextPageIndex() override { return 1; }

  // Loads the template the setting "Last Template" names; errors reach the caller.
  void InitPage();
  void LoadTemplate(const QString &FileName);
  void TreeToTemplate();
  TFRW_Template GetTemplate() const { return FTemplate.Template; }
  bool UsesFolders() const;
  // False when the wizard is to stay on this page.
  bool CheckLeavePage();
  void UpdateControls();
  static QString FormatFieldPreview(const TFRW_Field &Field);
  static QString FormatItemPreview(const TFRW_NodeInfo &Fields);

  // The item operations of the toolbar.
  void AddFolderItem();
  void EditSelectedItem();
  void RemoveSelectedFolder();
  void ClearItems();
  void MoveSelected(int Delta);
  void BrowseForDestination();
  void SetDestination(const QString &Folder);
  void LoadWithDialog();
  void SaveWithDialog();

  QString CurrentFile;
  bool Modified = false;

  const QList<TRenameItem> &Items() const { return FItems; }
  int SelectedItem() const { return FSelected; }
  void SelectItem(int Index);
  QTreeWidget *RenameStringTree() const { return FTree; }
  QRadioButton *RenameFilesRadio() const { return FRenameRadio; }
  QRadioButton *MoveRadioButton() const { return FMoveRadio; }
  QRadioButton *CopyRadioButton() const { return FCopyRadio; }
  QLabel *DestinationFolderLabel() const { return FDestination; }
  QLabel *ActiveTemplateLabel() const { return FTemplateLabel; }
  QAction *Action(const char *Name) const;

  std::function<void()> ShowOptions;

private:
  void LoadTemplateIntoTree(const QString &FileName);
  void AddFileItem(bool KeepFields);
  void RemoveFolderLevel(int Level);
  void rebuildTree();
  void modeChanged();
  void changed();

  TFRW_TemplateHandling FTemplate;
  QList<TRenameItem> FItems;
  int FSelected = -1;
  QTreeWidget *FTree;
  QRadioButton *FRenameRadio, *FMoveRadio, *FCopyRadio;
  QLabel *FDestinationCaption, *FDestination, *FTemplateLabel;
  QPushButton *FBrowse, *FLoad, *FSave;
  QList<QAction *> FActions;
};

// The second page: old and new names side by side, per-row choices and the folder tree; Finish
// carries the choices out.
class TFilerenameWizardPreviewFrame : public TAbstractWizardPageFrame
{
  Q_OBJECT

public:
  // Two rows per file: the action row (even position) and the info row.
  struct TPreviewRow
  {
    QString Name;    // action row: the new full name; info row: the current one
    QString OldName; // action row: the current full name
    quint8 Action = 0; // 0 info row, 1 carry out, 2 leave the file
    int Index = -1;
    QString VolumeName;
    int VolumeId = -1;
    bool Unrenamable = false;
    bool InDatabase = false;
    bool NewVolumeRoot = false; // no root path of the volume covers the new folder yet
    QString Reason;  // why the row is left alone or cannot be carried out
  };

  TFilerenameWizardPreviewFrame(QWidget *Wizard, TToolFileList &FileList, const TFileRenameWizardContext &Context);

  int GetPreviousPageIndex() override { return 0; }
  int GetNextPageIndex() override { return TAbstractWizardDialog::kFinishIndex; }

  void BuildPreview(const TFRW_Template &Template);
  void ApplyRename();
  void BuildFolderTree(const QString &Root);
  // The album folder of a disc folder ("CD1", "Disc 2"): its parent; any other folder itself.
  static QString GetAlbumFolder(const QString &Folder);

  bool ShowFullPath = false;
  quint8 Mode = 0;
  bool UseFolders = false;

  const std::vector<TPreviewRow> &Rows() const { return FRows; }
  void SetRowAction(int Row, quint8 Action);
  void SetRowName(int Row, const QString &Name);
  QTreeWidget *VST() const { return FList; }
  QTreeWidget *FolderVST() const { return FFolders; }
  QTabWidget *PageControl() const { return FTabs; }
  QComboBox *ActionComboBox() const { return FActionCombo; }
  QPushButton *AllButton() const { return FAll; }
  // The lines of the last run's error log.
  const QStringList &Log() const { return FLog; }
  int HandledCount() const { return FHandled; }

private:
  void refreshRow(int Row);
  void selectionChanged();
  void applyToAll();
  void carryOut(const TPreviewRow &Row, const TPreviewRow &Info);
  void moveCompanionFiles(const QString &Old, const QString &New);
  void removeEmptySourceFolders();
  QString libraryRootOf(const QString &Folder) const;
  void logFailure(int MiscText, const QString &Old, const QString &New, const QStringList &Causes);
  void writeLog();

  TToolFileList &FFileList;
  TFileRenameWizardContext FContext;
  TFRW_Template FTemplate;
  std::vector<TPreviewRow> FRows;
  QStringList FSourceFolders;
  QStringList FRegisteredRoots;
  QStringList FAudioMasks;
  QList<QPair<QString, QString>> FCompanions;
  QRegularExpression FRemaining;
  QStringList FLog;
  int FHandled = 0;
  bool FFilling = false;
  QTabWidget *FTabs;
  QTreeWidget *FList;
  QTreeWidget *FFolders;
  QComboBox *FActionCombo;
  QPushButton *FAll;
  QAction *FApplyToAll;
};

class TFileRenameWizardDialog : public TAbstractWizardDialog
{
  Q_OBJECT

public:
  // Raises what loading the last template raises; the wizard then does not open.
  explicit TFileRenameWizardDialog(QWidget *Parent, const TFileRenameWizardContext &Context = {});
  ~TFileRenameWizardDialog() override;

  bool AddFile(const QString &FileName, qint32 DatabaseID);
  TToolFileList &GetFileList() { return FFileList; }
  TFileRenameWizardCustomFolderFrame *Page1() const { return FPage1; }
  TFilerenameWizardPreviewFrame *Page2() const { return FPage2; }

  bool Finished = false;
  bool CopyMode = false;

  void ShowCurrentPage() override;
  void GoNext() override;

protected:
  void Finish() override;

private:
  TToolFileList FFileList;
  TFileRenameWizardContext FContext;
  TFileRenameWizardCustomFolderFrame *FPage1;
  TFilerenameWizardPreviewFrame *FPage2;
};
