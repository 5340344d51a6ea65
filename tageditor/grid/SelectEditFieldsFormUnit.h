#pragma once

// "Select Active Edit Fields": the grid's columns chosen, ordered and sized, loaded from and saved
// as named column templates of the grid's kind.

#include "tageditor/templates/FieldEditorTemplateManagerUnit.h"
#include "ui/dialogs/DialogBaseFormUnit.h"

class QAction;
class QSpinBox;
class QTreeWidget;

class TSelectEditFieldsForm : public TDialogBaseForm
{
  Q_OBJECT

public:
  TSelectEditFieldsForm(quint8 Kind, QWidget *Parent = nullptr);
  // Shows the columns of FileName; OK writes the list into FileName (whatever was loaded or saved
  // meanwhile). The modal result.
  static int Execute(const QString &FileName, quint8 Kind, QWidget *Parent = nullptr);

  void LoadTemplate(const QString &FileName);
  // The rows as a template's columns, in list order; checked rows are shown.
  QList<TGridColumn> Columns() const;
  bool WriteTo(const QString &FileName) const;
  QString Description() const { return FDescription; }

  QTreeWidget *List() const { return FList; }
  QAction *MoveUpAction;
  QAction *MoveDownAction;
  QAction *SelectAllAction;
  QAction *ClearSelectionAction;
  QAction *LoadAction;
  QAction *SaveAction;
  QSpinBox *WidthEdit() const { return FWidth; }

private:
  void move(int Step);
  void focusChanged();

  quint8 FKind;
  QString FFileName;
  QString FDescription;
  QTreeWidget *FList;
  QSpinBox *FWidth;
};
