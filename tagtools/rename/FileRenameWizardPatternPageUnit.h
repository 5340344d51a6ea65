#pragma once

// The rename wizard's first page: the pattern as a chain of folder items and the file item, the
// mode, the destination and the template it is kept in.

#include "tagtools/FRWTemplateUnit.h"
#include "ui/dialogs/AbstractWizardPageFrameUnit.h"

#include <QList>

#include <functional>

class QAction;
class QLabel;
class QPushButton;
class QRadioButton;
class QTreeWidget;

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
  // The fields of a pattern typed as the preview shows one ("{Track Number} - {Title}"): text
  // before the first field is its prefix, text after a field its suffix, and a field keeps the
  // limits and default text it had at that place. Empty, with the unknown name in Unknown, when a
  // name in braces is no field or no field is named.
  static TFRW_NodeInfo ParseItemPattern(const QString &Text, const TFRW_NodeInfo &Before, QString *Unknown);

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
  QPushButton *FBrowse, *FLoad, *FSave, *FClearDestination = nullptr;
  QList<QAction *> FActions;
};
