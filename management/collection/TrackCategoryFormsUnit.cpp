/*
 * Two small modal dialogs that work on the stack and hand their results back through reference
 * parameters. One edits a category's name and icon. The other shows categories as a tree that is
 * read from the database in two steps, the top level at construction and the level below a node at
 * its first expansion. Item data roles carry each node's id and whether its children were read, so
 * the tree itself is the only state the second dialog keeps. Both hold the OK button disabled
 * until there is something to return.
 */
#include "management/collection/TrackCategoryFormsUnit.h"

#include "database/management/ManagementDialogSql.h"
#include "management/ManagementFormsUnit.h"
#include "platform/AdoConnection.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"
#include "ui/look/ResourceDataModuleUnit.h"
#include "ui/controls/VXAHeaderPanelUnit.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace TrackCategoryFormsUnit_cpp {

// The loaded flag is not set when a node is created; an unset role reads as false, which means
// "children not read yet".
enum { kCategoryIdRole = Qt::UserRole, kCategoryLoadedRole = Qt::UserRole + 1 };

// An index outside the image list, or no resource module at all, yields an empty icon rather than
// an error, so icon numbers from the database need no check by the callers.
QIcon CategoryIcon(int Index)
{
  const TResourceDataModule *resources = ResourceDataModule();
  return resources && Index >= 0 && Index < resources->VolumeCategoryPngImageList.size()
             ? QIcon(resources->VolumeCategoryPngImageList.at(Index))
             : QIcon();
}

// The categories below a parent (-1: the top level) as nodes of Parent or of the tree.
void AddCategories(TAdoConnection &Connection, QTreeWidget *Tree, QTreeWidgetItem *Parent, int ParentId)
{
  for (const ManagementDialogSql::TCategoryRow &row : ManagementDialogSql::CategoriesBelow(Connection, ParentId)) {
    auto *item = Parent ? new QTreeWidgetItem(Parent, {row.Name}) : new QTreeWidgetItem(Tree, {row.Name});
    item->setIcon(0, CategoryIcon(row.Icon));
    item->setData(0, kCategoryIdRole, row.Id);
    // Only a top-level node gets the expander up front, because its children are still unread and
    // the tree could not know of them. Nodes with a parent get none.
    if (!Parent)
      item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
  }
}

} // namespace TrackCategoryFormsUnit_cpp
using namespace TrackCategoryFormsUnit_cpp;

// ================================================================= the track-category dialog

TModifyCategoryForm::TModifyCategoryForm(bool NewCategory, const QString &Name, int IconIndex, QWidget *Parent)
    : TDialogBaseForm(Parent, QStringLiteral("ModifyCategoryForm"))
{
  const TLumoraTranslationEngine &texts = TLumoraTranslationEngine::GetInstance();
  const QString title = texts.GetCustomViewString(NewCategory ? 57 : 59);
  setWindowTitle(title);
  TopHeaderPanel()->SetTitle(title);
  TopHeaderPanel()->SetInfoCaption(texts.GetCustomViewString(NewCategory ? 58 : 60));
  QVBoxLayout *layout = ManagementForms::BodyLayout(this);
  auto *form = new QFormLayout;
  FName = new QLineEdit(Name, this);
  FName->setObjectName(QStringLiteral("NameEdit"));
  FName->setPlaceholderText(Placeholder());
  FIcon = new QComboBox(this);
  FIcon->setObjectName(QStringLiteral("IconPictureComboBox"));
  static const char *const captions[] = {"Library", "Hard Disc", "Compact Disc", "Removable Media"};
  // The position in the box is the icon number that is handed back, so entries must stay in image
  // order. Positions 0 to 3 take the four captions; 4 to 19 all read "Custom Item" and differ by
  // picture alone.
  for (int i = 0; i < 20; ++i)
    FIcon->addItem(CategoryIcon(i), i < 4 ? QString::fromLatin1(captions[i]) : QStringLiteral("Custom Item"));
  texts.TranslateFrame(this, QStringLiteral("TrackCategoryIcons"));
  // An icon number the box does not have, such as 25 or -1, selects the first entry.
  FIcon->setCurrentIndex(IconIndex >= 0 && IconIndex < FIcon->count() ? IconIndex : 0);
  form->addRow(QStringLiteral("&Name:"), FName);
  form->addRow(QStringLiteral("&Icon:"), FIcon);
  layout->addLayout(form);
  FOk = ManagementForms::OkCancelButtons(this, layout)->button(QDialogButtonBox::Ok);
  const auto update = [this] {
    const QString name = FName->text();
    FOk->setEnabled(!name.isEmpty() && name != Placeholder());
  };
  connect(FName, &QLineEdit::textChanged, this, update);
  // The text given to the line edit's constructor came before the connection, so the button's
  // first state has to be set by hand: off for a new category, on for an edited one with a name.
  update();
  resize(380, 220);
  DialogCreated();
}

// Shared end of both entry points. On Cancel the caller's variables keep their values.
int TModifyCategoryForm::run(TModifyCategoryForm &Form, QString &Name, int &IconIndex)
{
  const int result = Form.exec();
  if (result == QDialog::Accepted) {
    Name = Form.FName->text();
    IconIndex = Form.FIcon->currentIndex();
  }
  return result;
}

int TModifyCategoryForm::ExecuteNew(QString &Name, int &IconIndex, QWidget *Parent)
{
  TModifyCategoryForm form(true, QString(), 0, Parent);
  return run(form, Name, IconIndex);
}

// Name and IconIndex are input as well here: they fill the dialog first. ExecuteNew ignores what
// they hold and starts with an empty name and icon 0.
int TModifyCategoryForm::ExecuteEdit(QString &Name, int &IconIndex, QWidget *Parent)
{
  TModifyCategoryForm form(false, Name, IconIndex, Parent);
  return run(form, Name, IconIndex);
}

// ========================================================================== Add To Category

TAddToCategoryForm::TAddToCategoryForm(TAdoConnection &Connection, QWidget *Parent)
    : TDialogBaseForm(Parent, QStringLiteral("AddToCategoryForm")), FConnection(Connection)
{
  setWindowTitle(QStringLiteral("Add To Category"));
  TopHeaderPanel()->SetTitle(QStringLiteral("Add To Category"));
  TopHeaderPanel()->SetInfoCaption(QStringLiteral("Select which category the items should be placed in."));
  QVBoxLayout *layout = ManagementForms::BodyLayout(this);
  FTree = new QTreeWidget(this);
  FTree->setObjectName(QStringLiteral("VST"));
  FTree->setHeaderHidden(true);
  layout->addWidget(FTree, 1);
  FOk = ManagementForms::OkCancelButtons(this, layout)->button(QDialogButtonBox::Ok);
  FOk->setEnabled(false);
  AddCategories(FConnection, FTree, nullptr, -1);
  // Sub-categories are read once, at the first expansion.
  connect(FTree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *Item) {
    // A node with a parent is already on the second level and is not read further.
    if (Item->parent() || Item->data(0, kCategoryLoadedRole).toBool())
      return;
    // The flag is needed besides the child count: a category without sub-categories still has no
    // children after its read and would be queried at each expansion.
    Item->setData(0, kCategoryLoadedRole, true);
    AddCategories(FConnection, FTree, Item, Item->data(0, kCategoryIdRole).toInt());
    if (Item->childCount() == 0)
      Item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
  });
  connect(FTree, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem *Current) { FOk->setEnabled(Current != nullptr); });
  connect(FTree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *Item) {
    // On a node that has children in the tree a double-click keeps the tree's own meaning, expand
    // or collapse.
    if (Item && Item->childCount() == 0)
      accept();
  });
  resize(360, 400);
  DialogCreated();
}

int TAddToCategoryForm::FocusedCategoryId() const
{
  const QTreeWidgetItem *item = FTree->currentItem();
  return item ? item->data(0, kCategoryIdRole).toInt() : -1;
}

int TAddToCategoryForm::Execute(TAdoConnection &Connection, int &CategoryId, QWidget *Parent)
{
  TAddToCategoryForm form(Connection, Parent);
  const int result = form.exec();
  // Written on Cancel too, unlike the results of the name-and-icon dialog, so an earlier value of
  // the caller's does not survive.
  CategoryId = result == QDialog::Accepted ? form.FocusedCategoryId() : -1;
  return result;
}
