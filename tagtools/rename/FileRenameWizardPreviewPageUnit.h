#pragma once

// The rename wizard's second page: the new names beside the old, and carrying them out with the
// collection, the playing track, the play queue and the album pictures following.

#include "core/files/ToolFileListUnit.h"
#include "tagtools/FRWTemplateUnit.h"
#include "tagtools/rename/FileRenameWizardContextUnit.h"
#include "ui/dialogs/AbstractWizardDialogUnit.h"
#include "ui/dialogs/AbstractWizardPageFrameUnit.h"

#include <QList>
#include <QPair>
#include <QRegularExpression>
#include <QStringList>

#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTreeWidget;

// The second page: old and new names side by side, per-row choices and the folder tree; Finish
// carries the choices out.
class TFilerenameWizardPreviewFrame : public TAbstractWizardPageFrame
{
  Q_OBJECT

public:
  // Two rows per file: the action row (even position) and the info row.
  struct TPreviewRow
  {
    QString Name;      // action row: the new full name; info row: the current one
    QString OldName;   // action row: the current full name
    quint8 Action = 0; // 0 info row, 1 carry out, 2 leave the file
    int Index = -1;
    QString VolumeName;
    int VolumeId = -1;
    bool Unrenamable = false;
    bool InDatabase = false;
    bool NewVolumeRoot = false; // no root path of the volume covers the new folder yet
    QString Reason;             // why the row is left alone or cannot be carried out
    bool Clash = false;         // another row to be carried out gives the same new name
  };

  TFilerenameWizardPreviewFrame(QWidget *Wizard, TToolFileList &FileList, const TFileRenameWizardContext &Context);

  int GetPreviousPageIndex() override { return 0; }
  int GetNextPageIndex() override { return TAbstractWizardDialog::kFinishIndex; }

  void BuildPreview(const TFRW_Template &Template);
  void ApplyRename();
  void BuildFolderTree(const QString &Root);
  // Marks the rows to be carried out whose new names are the same, and says so above the list.
  void MarkClashes();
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
  // Says how many files would get a name another file gets too; hidden when none would.
  QLabel *ClashLabel() const { return FClashLabel; }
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
  QLabel *FClashLabel;
  QPushButton *FAll;
  QAction *FApplyToAll;
};
