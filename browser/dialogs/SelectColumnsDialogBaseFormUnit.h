#pragma once

#include "ui/dialogs/DialogBaseFormUnit.h"

class QAction;
class QLabel;
class QPushButton;
class QStandardItemModel;
class TVXADragTree;
class TVXASpinEditXP;

// "Change Columns": the columns of one column template as a check list. The user ticks the visible
// columns, orders them, sets their widths, loads another template or saves the rows as a new one.
// Mode: 1 the file browser's list, 2 the database list, others no list of their own.
class TSelectColumnsDialogBaseForm : public TDialogBaseForm
{
  Q_OBJECT

public:
  // Loads FileName; raises EColumnTemplateError when it cannot be read.
  TSelectColumnsDialogBaseForm(QWidget *Owner, int Mode, const QString &FileName);
  ~TSelectColumnsDialogBaseForm() override;

  // The dialog that is open, if any.
  static TSelectColumnsDialogBaseForm *OpenDialog() { return FOpenDialog; }

  void LoadTemplate(const QString &FileName);
  // Writes the rows, top to bottom, to the template file. Raises EColumnTemplateError.
  void SaveTemplate(const QString &Description);

  QString FileName() const { return FFileName; }
  QString TemplateName() const { return FTemplateName; }
  int Mode() const { return FMode; }

  TVXADragTree *TemplateVXADragTree() const { return FTree; }
  QStandardItemModel *Rows() const { return FModel; }
  QAction *MoveUpAction() const { return FMoveUp; }
  QAction *MoveDownAction() const { return FMoveDown; }
  QAction *SelectAllAction() const { return FSelectAll; }
  QAction *ClearSelectionAction() const { return FClearSelection; }
  QAction *LoadAction() const { return FLoad; }
  QAction *SaveAction() const { return FSave; }
  TVXASpinEditXP *WidthEdit() const { return FWidth; }
  QLabel *TemplateLabel() const { return FTemplateLabel; }
  QPushButton *OKButton() const { return FOK; }
  QPushButton *CancelButton() const { return FCancel; }

  // The row whose caption starts with Text (or that Text starts with), letter case aside; -1.
  int FindIncremental(const QString &Text) const;

private:
  void updateActions();
  void widthEdited();
  void move(bool Down);
  void loadClicked();
  void saveClicked();
  int firstSelectedRow() const;
  int templateKind() const;

  static TSelectColumnsDialogBaseForm *FOpenDialog;
  int FMode;
  QString FFileName;
  QString FTemplateName;
  TVXADragTree *FTree;
  QStandardItemModel *FModel;
  QAction *FMoveUp, *FMoveDown, *FSelectAll, *FClearSelection, *FLoad, *FSave;
  TVXASpinEditXP *FWidth;
  QLabel *FTemplateLabel;
  QPushButton *FOK;
  QPushButton *FCancel;
  bool FUpdating = false;
};
