#pragma once

// The user's track categories: the name-and-icon dialog of a new or edited category, and "Add To
// Category", which picks the category that tracks are filed under.

#include "ui/dialogs/DialogBaseFormUnit.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class TAdoConnection;

class TModifyCategoryForm : public TDialogBaseForm
{
  Q_OBJECT

public:
  TModifyCategoryForm(bool NewCategory, const QString &Name, int IconIndex, QWidget *Parent = nullptr);
  // The modal result; Name and IconIndex are set only on OK.
  static int ExecuteNew(QString &Name, int &IconIndex, QWidget *Parent = nullptr);
  static int ExecuteEdit(QString &Name, int &IconIndex, QWidget *Parent = nullptr);
  // What a user types first, never a name.
  static QString Placeholder() { return QStringLiteral("<Enter Category Name Here>"); }

  QLineEdit *NameEdit() const { return FName; }
  QComboBox *IconBox() const { return FIcon; }
  QPushButton *OkButton() const { return FOk; }

private:
  static int run(TModifyCategoryForm &Form, QString &Name, int &IconIndex);
  QLineEdit *FName;
  QComboBox *FIcon;
  QPushButton *FOk;
};

// "Add To Category": the top-level categories, each with its sub-categories below it.
class TAddToCategoryForm : public TDialogBaseForm
{
  Q_OBJECT

public:
  TAddToCategoryForm(TAdoConnection &Connection, QWidget *Parent = nullptr);
  // The modal result; CategoryId is the focused category on OK, else -1.
  static int Execute(TAdoConnection &Connection, int &CategoryId, QWidget *Parent = nullptr);
  QTreeWidget *CategoryTree() const { return FTree; }
  QPushButton *OkButton() const { return FOk; }
  int FocusedCategoryId() const;

private:
  TAdoConnection &FConnection;
  QTreeWidget *FTree;
  QPushButton *FOk;
};
