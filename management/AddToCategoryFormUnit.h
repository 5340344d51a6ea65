#pragma once

#include "ui/DialogBaseFormUnit.h"

class QListWidget;
class TAdoConnection;

// "Add To Category": the user's categories by name; OK gives the chosen one.
class TAddToCategoryForm : public TDialogBaseForm
{
  Q_OBJECT

public:
  TAddToCategoryForm(TAdoConnection &Connection, QWidget *Parent = nullptr);
  // 1 on OK with a category chosen (CategoryId set), else 0.
  static int Execute(TAdoConnection &Connection, int &CategoryId, QWidget *Parent = nullptr);
  QListWidget *CategoryList() const { return FList; }

private:
  QListWidget *FList;
};
