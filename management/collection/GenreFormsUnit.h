#pragma once

// "Manage Genres": genres filed under genre styles, and styles under genre categories; with the
// two choosers "Select Category" and "Select Category/Style" it uses.

#include "ui/dialogs/DialogBaseFormUnit.h"

#include <QList>

#include <functional>

class QAction;
class QComboBox;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TAdoConnection;
class TMIBDataModule;

// "Select Category": the genre categories by name.
class TSelectCategoryForm : public TDialogBaseForm
{
  Q_OBJECT

public:
  TSelectCategoryForm(TAdoConnection &Connection, QWidget *Parent = nullptr);
  // The chosen category, -1 on Cancel or when there is none.
  static int Execute(TAdoConnection &Connection, QWidget *Parent = nullptr);
  QComboBox *CategoryBox() const { return FCategories; }

private:
  QComboBox *FCategories;
};

// "Select Category/Style": a category, then one of its styles.
class TSelectCategoryStyleForm : public TDialogBaseForm
{
  Q_OBJECT

public:
  TSelectCategoryStyleForm(TAdoConnection &Connection, QWidget *Parent = nullptr);
  // The chosen style, -1 on Cancel or when none is chosen.
  static int Execute(TAdoConnection &Connection, QWidget *Parent = nullptr);
  QComboBox *CategoryBox() const { return FCategories; }
  QComboBox *StyleBox() const { return FStyles; }
  QPushButton *OkButton() const { return FOk; }

private:
  TAdoConnection &FConnection;
  QComboBox *FCategories;
  QComboBox *FStyles;
  QPushButton *FOk;
};

class TManageGenresForm : public TDialogBaseForm
{
  Q_OBJECT

public:
  // The kinds of the trees' nodes.
  enum TKind { gkUncategorized = 1, gkCategory = 2, gkStyle = 3, gkGenre = 4 };

  TManageGenresForm(TMIBDataModule &Data, QWidget *Parent = nullptr);
  static void Execute(TMIBDataModule &Data, QWidget *Parent = nullptr);

  void Reload();
  QTreeWidget *LeftTree() const { return FLeft; }
  QTreeWidget *RightTree() const { return FRight; }
  QAction *Action(const QString &Name) const;
  // The node of a category (or, with a category id, of one of its styles); nullptr when missing.
  QTreeWidgetItem *CategoryNode(int CategoryId) const;
  QTreeWidgetItem *StyleNode(int CategoryId, int StyleId);
  static int KindOf(const QTreeWidgetItem *Item);
  static int IdOf(const QTreeWidgetItem *Item);
  // Focus on a node of the left tree, or on the right tree with its selected genres.
  void FocusLeft(QTreeWidgetItem *Item);
  void FocusRight();
  // Whether a drag from the right tree (genres) or from the left one (the focused style) may be
  // dropped on Target, and the drop itself.
  bool CanDrop(bool FromRight, const QTreeWidgetItem *Target) const;
  void Drop(bool FromRight, QTreeWidgetItem *Target);

  // What the dialog asks; replaceable in tests.
  std::function<bool(const QString &Caption, const QString &Prompt, QString &Value)> AskText;
  std::function<int()> PickCategory;
  std::function<int()> PickStyle;
  std::function<bool(const QString &Genre)> EditGenre;
  std::function<bool(int StyleId)> EditStyle;
  std::function<bool(int CategoryId)> EditCategory;

protected:
  bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
  void loadStyles(QTreeWidgetItem *Category);
  void fillGenres(const QTreeWidgetItem *Node);
  void updateActions();
  void newCategory();
  void newStyle();
  void edit();
  void remove();
  void moveStyle(int CategoryId);
  void moveGenres(int StyleId);
  QTreeWidgetItem *focusedLeft() const;

  TMIBDataModule &FData;
  TAdoConnection &FConnection;
  QTreeWidget *FLeft;
  QTreeWidget *FRight;
  bool FRightActive = false;
  QList<QAction *> FActions;
};
