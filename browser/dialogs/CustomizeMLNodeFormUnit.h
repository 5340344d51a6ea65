#pragma once

#include "ui/dialogs/DialogBaseFormUnit.h"

#include <QList>

class QAction;
class QPushButton;
class QTreeWidget;

// "Customize The Selected Node": which fields form the levels below a root of the music-library
// tree, and in which order. The choice is the root's level list in the settings.
class TCustomizeMLNodeForm : public TDialogBaseForm
{
  Q_OBJECT

public:
  explicit TCustomizeMLNodeForm(int RootId, QWidget *Parent = nullptr);
  // Shows the dialog for the root; true when the user saved with OK.
  static bool Execute(int RootId, QWidget *Parent = nullptr);

  QTreeWidget *SelectedFields() const { return FSelected; }
  QTreeWidget *AvailableFields() const { return FAvailable; }
  QAction *FindAction(const QString &Name) const;
  QPushButton *OKButton() const { return FOK; }
  // The field codes of "Selected Fields" from top to bottom.
  QList<int> SelectedCodes() const;
  void Save() const;
  void UpdateActions();

private:
  void addRow(QTreeWidget *List, int Code) const;
  void moveFocused(QTreeWidget *From, QTreeWidget *To);
  void moveAll(QTreeWidget *From, QTreeWidget *To);
  void shiftFocused(int Delta);

  int FRootId;
  QTreeWidget *FSelected;
  QTreeWidget *FAvailable;
  QList<QAction *> FActions;
  QPushButton *FOK;
};
