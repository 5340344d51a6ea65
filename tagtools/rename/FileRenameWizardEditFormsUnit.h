#pragma once

// The rename wizard's editors of a pattern: one field, and the field list of one file or folder
// item.

#include "tagtools/FRWTemplateUnit.h"
#include "ui/dialogs/DialogBaseFormUnit.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTreeWidget;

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
