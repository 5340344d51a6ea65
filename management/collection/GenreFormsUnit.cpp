/*
 * Provides two small choosers, for a genre category and for a style within a category, and the
 * dialog that manages both together with the genres. The left tree holds categories with their
 * styles, loaded when a category is expanded, and the right list shows the genres of the focused
 * left node. FRightActive records which side the user is working on, and updateActions, edit and
 * remove go by it. Menu actions and drag and drop meet in moveStyle and moveGenres. Adding,
 * deleting and saved edits rebuild both sides through Reload, while moves adjust the nodes in
 * place.
 */
#include "management/collection/GenreFormsUnit.h"

#include "management/ManagementFormsUnit.h"

#include "core/app/L2GlobalUnit.h"
#include "database/management/GenreStyleSql.h"
#include "infobrowser/editing/AbstractHTMLEditFormUnit.h"
#include "infobrowser/MIBDataModuleUnit.h"
#include "platform/AdoConnection.h"
#include "platform/MessageBoxService.h"
#include "ui/controls/VXAHeaderPanelUnit.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace GenreFormsUnit_cpp {

// Data roles on column 0 of each node: the gk kind and the database id. KindOf and IdOf read them
// back, so nodes have to be made through NewNode.
enum { KindRole = Qt::UserRole, IdRole = Qt::UserRole + 1 };

// (id, name) rows into a combo box; the first one selected.
void FillIdBox(QComboBox *Box, const QList<GenreStyleSql::TIdName> &Rows)
{
  // Clearing and filling emit currentIndexChanged, so slots connected to Box already run while it
  // is being filled.
  Box->clear();
  for (const GenreStyleSql::TIdName &row : Rows)
    Box->addItem(row.Name, row.Id);
  // An empty list gives index -1, which SelectedId turns into the id -1.
  Box->setCurrentIndex(Box->count() > 0 ? 0 : -1);
}

// The value -1 means that nothing is selected; the callers treat it as "no choice".
int SelectedId(const QComboBox *Box) { return Box->currentIndex() < 0 ? -1 : Box->currentData().toInt(); }

QTreeWidgetItem *NewNode(const QString &Name, int Kind, int Id)
{
  auto *item = new QTreeWidgetItem({Name});
  item->setData(0, KindRole, Kind);
  item->setData(0, IdRole, Id);
  return item;
}

// The nodes of rows in the order of the program's lists (natural order when the user chose it).
QList<QTreeWidgetItem *> SortedNodes(const QList<GenreStyleSql::TIdName> &Rows, int Kind)
{
  // The nodes belong to no tree yet. The caller has to add them to one, which then owns them.
  QList<QTreeWidgetItem *> nodes;
  for (const GenreStyleSql::TIdName &row : Rows)
    nodes << NewNode(row.Name, Kind, row.Id);
  const TL2Global *global = L2Global();
  // The stable sort keeps rows with equal names in the order the query gave them. The plain locale
  // comparison steps in when there is no global object.
  std::stable_sort(nodes.begin(), nodes.end(), [global](const QTreeWidgetItem *A, const QTreeWidgetItem *B) {
    return (global ? global->CompareTextForLists(A->text(0), B->text(0))
                   : QString::localeAwareCompare(A->text(0), B->text(0))) < 0;
  });
  return nodes;
}

} // namespace GenreFormsUnit_cpp
using namespace GenreFormsUnit_cpp;

// ============================================================================= the choosers

TSelectCategoryForm::TSelectCategoryForm(TAdoConnection &Connection, QWidget *Parent)
    : TDialogBaseForm(Parent, QStringLiteral("SelectCategoryForm"))
{
  setWindowTitle(QStringLiteral("Select Category"));
  TopHeaderPanel()->SetTitle(QStringLiteral("Select Category"));
  TopHeaderPanel()->SetInfoCaption(QStringLiteral("Select a genre category from the list"));
  QVBoxLayout *layout = ManagementForms::BodyLayout(this);
  auto *form = new QFormLayout;
  FCategories = new QComboBox(this);
  FCategories->setObjectName(QStringLiteral("CategoryComboBox"));
  form->addRow(QStringLiteral("&Category:"), FCategories);
  layout->addLayout(form);
  FillIdBox(FCategories, GenreStyleSql::Categories(Connection));
  ManagementForms::OkCancelButtons(this, layout);
  resize(360, 200);
  DialogCreated();
}

// Returns the id of the chosen category, or -1 after Cancel or when the list was empty.
int TSelectCategoryForm::Execute(TAdoConnection &Connection, QWidget *Parent)
{
  TSelectCategoryForm form(Connection, Parent);
  return form.exec() == QDialog::Accepted ? SelectedId(form.FCategories) : -1;
}

TSelectCategoryStyleForm::TSelectCategoryStyleForm(TAdoConnection &Connection, QWidget *Parent)
    : TDialogBaseForm(Parent, QStringLiteral("SelectCategoryStyleForm")), FConnection(Connection)
{
  setWindowTitle(QStringLiteral("Select Category/Style"));
  TopHeaderPanel()->SetTitle(QStringLiteral("Select Category/Style"));
  TopHeaderPanel()->SetInfoCaption(QStringLiteral("Select a genre category and one of its styles"));
  QVBoxLayout *layout = ManagementForms::BodyLayout(this);
  auto *form = new QFormLayout;
  FCategories = new QComboBox(this);
  FCategories->setObjectName(QStringLiteral("CategoryComboBox"));
  FStyles = new QComboBox(this);
  FStyles->setObjectName(QStringLiteral("StyleComboBox"));
  form->addRow(QStringLiteral("&Category:"), FCategories);
  form->addRow(QStringLiteral("&Style:"), FStyles);
  layout->addLayout(form);
  // The button has to be fetched before the lambdas below can run, since both of them use FOk.
  FOk = ManagementForms::OkCancelButtons(this, layout)->button(QDialogButtonBox::Ok);
  // Loads the styles of the selected category and allows OK only if there is one to choose. A
  // category without styles therefore leaves OK disabled until another category is picked.
  const auto styles = [this] {
    FillIdBox(FStyles, GenreStyleSql::StylesOf(FConnection, SelectedId(FCategories)));
    FOk->setEnabled(FStyles->currentIndex() >= 0);
  };
  connect(FCategories, &QComboBox::currentIndexChanged, this, styles);
  connect(FStyles, &QComboBox::currentIndexChanged, this, [this] { FOk->setEnabled(FStyles->currentIndex() >= 0); });
  FillIdBox(FCategories, GenreStyleSql::Categories(FConnection));
  // Called once directly because an empty category list changes no index and sends no signal;
  // without this call OK would stay enabled with nothing to choose.
  styles();
  resize(360, 230);
  DialogCreated();
}

// Only the style's id is returned; the category just narrows the list. Cancel gives -1.
int TSelectCategoryStyleForm::Execute(TAdoConnection &Connection, QWidget *Parent)
{
  TSelectCategoryStyleForm form(Connection, Parent);
  return form.exec() == QDialog::Accepted ? SelectedId(form.FStyles) : -1;
}

// ============================================================================ Manage Genres

TManageGenresForm::TManageGenresForm(TMIBDataModule &Data, QWidget *Parent)
    : TDialogBaseForm(Parent, QStringLiteral("ManageGenresForm")), FData(Data), FConnection(Data.MainConnection())
{
  setWindowTitle(QStringLiteral("Manage Genres"));
  TopHeaderPanel()->SetTitle(QStringLiteral("Manage Genres"));
  TopHeaderPanel()->SetInfoCaption(QStringLiteral("Manage Genres, Genre Styles and Genre Categories"));
  QVBoxLayout *layout = ManagementForms::BodyLayout(this);

  // One table describes all the actions. Several entries share a handler: edit and remove find out
  // for themselves which node is meant, so the category, style and general variants need no code
  // of their own. The names are keys for Action and updateActions and have to match there exactly.
  const struct
  {
    const char *Name, *Caption, *Hint;
    std::function<void()> Run;
  } actions[] = {
      {"NewCategoryAction", "New Genre Category...", "Create new genre category", [this] { newCategory(); }},
      {"EditCategoryAction", "Edit Genre Category...", "Edit genre category", [this] { edit(); }},
      {"DeleteCategoryAction", "Delete Genre Category", "Delete genre category", [this] { remove(); }},
      {"NewStyleAction", "New Genre Style...", "Create new genre style", [this] { newStyle(); }},
      {"EditStyleAction", "Edit Genre Style...", "Edit genre style", [this] { edit(); }},
      {"DeleteStyleAction", "Delete Genre Style", "Delete genre style", [this] { remove(); }},
      {"GenEditAction", "Edit...", "", [this] { edit(); }},
      {"GenDeleteAction", "Delete", "", [this] { remove(); }},
      {"ChangeCategoryAction", "Move Genre Style to Genre Category...", "Move genre style to another genre category",
       [this] {
         // The chooser is called through the member when the action is triggered, so a function
         // assigned after construction is used. An unset chooser counts as cancelled.
         if (const int category = PickCategory ? PickCategory() : -1; category != -1)
           moveStyle(category);
       }},
      {"MoveGenreToGenreStyleAction", "Move Genres to Genre Style...", "Move selected genres to genre style",
       [this] {
         if (const int style = PickStyle ? PickStyle() : -1; style != -1)
           moveGenres(style);
       }},
  };
  for (const auto &entry : actions) {
    auto *action = new QAction(QString::fromLatin1(entry.Caption), this);
    action->setObjectName(QString::fromLatin1(entry.Name));
    // An empty hint falls back to the caption, so "GenEditAction" shows "Edit..." as its tooltip.
    action->setToolTip(QString::fromLatin1(*entry.Hint ? entry.Hint : entry.Caption));
    // connect stores a copy of Run, so the handlers outlive the local table.
    connect(action, &QAction::triggered, this, entry.Run);
    FActions << action;
  }
  auto *bar = new QToolBar(this);
  bar->setObjectName(QStringLiteral("ToolBar"));
  bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  auto *newMenu = new QMenu(QStringLiteral("New"), this);
  newMenu->addAction(Action(QStringLiteral("NewCategoryAction")));
  newMenu->addAction(Action(QStringLiteral("NewStyleAction")));
  auto *newButton = new QToolButton(bar);
  newButton->setText(QStringLiteral("New"));
  newButton->setMenu(newMenu);
  newButton->setPopupMode(QToolButton::InstantPopup);
  bar->addWidget(newButton);
  for (const char *name : {"GenEditAction", "GenDeleteAction", "ChangeCategoryAction", "MoveGenreToGenreStyleAction"})
    bar->addAction(Action(QString::fromLatin1(name)));
  layout->addWidget(bar);

  auto *split = new QSplitter(this);
  FLeft = new QTreeWidget(split);
  FLeft->setObjectName(QStringLiteral("VSTLeft"));
  FLeft->setHeaderLabel(QStringLiteral("Genre Categories and Styles"));
  FLeft->setDragEnabled(true);
  FLeft->setAcceptDrops(true);
  FLeft->setDragDropMode(QAbstractItemView::DragDrop);
  // Drag and drop events reach the viewport of an item view, while focus events reach the view
  // itself. That is why the left tree gets the filter twice, here on the viewport and below on the
  // tree.
  FLeft->viewport()->installEventFilter(this);
  FLeft->setContextMenuPolicy(Qt::ActionsContextMenu);
  for (const char *name :
       {"NewCategoryAction", "NewStyleAction", "GenEditAction", "GenDeleteAction", "ChangeCategoryAction"})
    FLeft->addAction(Action(QString::fromLatin1(name)));
  FRight = new QTreeWidget(split);
  FRight->setObjectName(QStringLiteral("VSTRight"));
  FRight->setHeaderLabel(QStringLiteral("Genres"));
  FRight->setSelectionMode(QAbstractItemView::ExtendedSelection);
  FRight->setDragEnabled(true);
  FRight->setDragDropMode(QAbstractItemView::DragOnly);
  FRight->setRootIsDecorated(false);
  FRight->setContextMenuPolicy(Qt::ActionsContextMenu);
  FRight->addAction(Action(QStringLiteral("GenEditAction")));
  FRight->addAction(Action(QStringLiteral("MoveGenreToGenreStyleAction")));
  FRight->installEventFilter(this);
  FLeft->installEventFilter(this);
  layout->addWidget(split, 1);
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  buttons->setObjectName(QStringLiteral("Buttons"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);

  // Styles are read each time a category is expanded, so the tree opens without loading them all,
  // and collapsing and expanding a category refreshes it.
  connect(FLeft, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *Item) {
    if (KindOf(Item) == gkCategory)
      loadStyles(Item);
  });
  // Current is null when the tree loses its last current item, for example while it is being
  // cleared, and there is nothing to show then.
  connect(FLeft, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *Current) {
    if (Current)
      FocusLeft(Current);
  });
  // A selection change counts as the user working on the right only if that list has the focus or
  // is already the active side.
  connect(FRight, &QTreeWidget::itemSelectionChanged, this, [this] {
    if (FRight->hasFocus() || FRightActive)
      FocusRight();
  });

  // Value goes in as the text to start with and comes back as the answer. The result tells whether
  // the user pressed OK, and the callers ignore Value otherwise.
  AskText = [this](const QString &Caption, const QString &Prompt, QString &Value) {
    bool ok = false;
    Value = QInputDialog::getText(this, Caption, Prompt, QLineEdit::Normal, Value, &ok);
    return ok;
  };
  PickCategory = [this] { return TSelectCategoryForm::Execute(FConnection, this); };
  PickStyle = [this] { return TSelectCategoryStyleForm::Execute(FConnection, this); };
  EditGenre = [this](const QString &Genre) { return TGenreHTMLEditForm::EditGenre(FData, Genre, this); };
  EditStyle = [this](int Style) { return TGenreHTMLEditForm::EditGenreStyleDefinition(FData, Style, this); };
  EditCategory = [this](int Category) {
    return TGenreHTMLEditForm::EditGenreCategoryDefinition(FData, Category, this);
  };
  Reload();
  resize(640, 480);
  DialogCreated();
}

// Finds an action by its object name. A name missing from the table gives null, and the callers in
// this class use the result without testing it.
QAction *TManageGenresForm::Action(const QString &Name) const
{
  for (QAction *action : FActions)
    if (action->objectName() == Name)
      return action;
  return nullptr;
}

// Both accept null. A missing node has kind 0 and id -1, so the callers can compare kinds without
// testing the pointer, provided that no gk kind they look for is 0.
int TManageGenresForm::KindOf(const QTreeWidgetItem *Item) { return Item ? Item->data(0, KindRole).toInt() : 0; }
int TManageGenresForm::IdOf(const QTreeWidgetItem *Item) { return Item ? Item->data(0, IdRole).toInt() : -1; }

// Rebuilds the tree from the database and goes back to the "[Uncategorized]" node. All node
// pointers held before the call are invalid afterwards, and the expanded categories and the
// selection are lost.
void TManageGenresForm::Reload()
{
  FLeft->clear();
  FLeft->addTopLevelItem(NewNode(QStringLiteral("[Uncategorized]"), gkUncategorized, -1));
  for (QTreeWidgetItem *category : SortedNodes(GenreStyleSql::Categories(FConnection), gkCategory)) {
    // A category has no child nodes until it is expanded. Without the forced indicator it would
    // show no expander, and the user could not open it to load its styles.
    category->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    FLeft->addTopLevelItem(category);
  }
  FRight->clear();
  FRightActive = false;
  FLeft->setCurrentItem(FLeft->topLevelItem(0));
  FocusLeft(FLeft->topLevelItem(0));
}

// Replaces the children of Category with fresh nodes from the database. The old style nodes are
// deleted, so a style that is needed afterwards has to be found again by its id.
void TManageGenresForm::loadStyles(QTreeWidgetItem *Category)
{
  qDeleteAll(Category->takeChildren());
  Category->addChildren(SortedNodes(GenreStyleSql::StylesOf(FConnection, IdOf(Category)), gkStyle));
}

QTreeWidgetItem *TManageGenresForm::CategoryNode(int CategoryId) const
{
  // The kind is tested along with the id because "[Uncategorized]" is a top-level node too and
  // carries the id -1.
  for (int i = 0; i < FLeft->topLevelItemCount(); ++i)
    if (KindOf(FLeft->topLevelItem(i)) == gkCategory && IdOf(FLeft->topLevelItem(i)) == CategoryId)
      return FLeft->topLevelItem(i);
  return nullptr;
}

QTreeWidgetItem *TManageGenresForm::StyleNode(int CategoryId, int StyleId)
{
  QTreeWidgetItem *category = CategoryNode(CategoryId);
  if (!category)
    return nullptr;
  // Expanding a closed category fires itemExpanded, which loads the styles before the loop looks
  // at them. A category that is already open is searched as it stands.
  category->setExpanded(true);
  for (int i = 0; i < category->childCount(); ++i)
    if (IdOf(category->child(i)) == StyleId)
      return category->child(i);
  return nullptr;
}

QTreeWidgetItem *TManageGenresForm::focusedLeft() const { return FLeft->currentItem(); }

void TManageGenresForm::fillGenres(const QTreeWidgetItem *Node)
{
  FRight->clear();
  QList<GenreStyleSql::TIdName> genres;
  // A missing node or any other kind leaves the right list empty. The genres stay in the order of
  // the query and do not pass through SortedNodes.
  switch (KindOf(Node)) {
  case gkUncategorized: genres = GenreStyleSql::UncategorizedGenres(FConnection); break;
  case gkCategory: genres = GenreStyleSql::GenresOfCategory(FConnection, IdOf(Node)); break;
  case gkStyle: genres = GenreStyleSql::GenresOfStyle(FConnection, IdOf(Node)); break;
  default: return;
  }
  for (const GenreStyleSql::TIdName &genre : genres)
    FRight->addTopLevelItem(NewNode(genre.Name, gkGenre, genre.Id));
}

// Switches everything off except creating a category, which needs no selection, and then enables
// what fits the active side. With two genres selected on the right, that is editing and moving to
// a style; with "[Uncategorized]" focused on the left, nothing is added.
void TManageGenresForm::updateActions()
{
  for (QAction *action : FActions)
    if (action->objectName() != QLatin1String("NewCategoryAction"))
      action->setEnabled(false);
  const auto enable = [this](std::initializer_list<const char *> Names) {
    for (const char *name : Names)
      Action(QString::fromLatin1(name))->setEnabled(true);
  };
  if (FRightActive) {
    if (!FRight->selectedItems().isEmpty())
      enable({"GenEditAction", "MoveGenreToGenreStyleAction"});
    return;
  }
  const int kind = KindOf(focusedLeft());
  if (kind == gkCategory)
    enable({"GenEditAction", "GenDeleteAction", "EditCategoryAction", "DeleteCategoryAction", "NewStyleAction"});
  else if (kind == gkStyle)
    enable({"GenEditAction", "GenDeleteAction", "EditStyleAction", "DeleteStyleAction", "NewStyleAction",
            "ChangeCategoryAction"});
}

// Makes the left side active and shows the genres of Item. The flag is reset first, because
// updateActions reads it at the end and would otherwise enable the actions for genres.
void TManageGenresForm::FocusLeft(QTreeWidgetItem *Item)
{
  FRightActive = false;
  if (FLeft->currentItem() != Item)
    FLeft->setCurrentItem(Item);
  fillGenres(Item);
  updateActions();
}

void TManageGenresForm::FocusRight()
{
  FRightActive = true;
  updateActions();
}

// Handles focus changes for both sides and takes over drag and drop on the left tree's viewport.
// Focus events are only noted and go on to the base class, while drag events are consumed by
// returning true.
bool TManageGenresForm::eventFilter(QObject *Watched, QEvent *Event)
{
  if (Event->type() == QEvent::FocusIn && (Watched == FRight || Watched == FLeft)) {
    if (Watched == FRight)
      FocusRight();
    else if (FLeft->currentItem())
      FocusLeft(FLeft->currentItem());
  }
  if (Watched != FLeft->viewport())
    return TDialogBaseForm::eventFilter(Watched, Event);
  if (Event->type() == QEvent::DragEnter || Event->type() == QEvent::DragMove) {
    // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both event types. The
    // position is relative to the viewport, which is what itemAt expects.
    auto *drag = static_cast<QDragMoveEvent *>(Event);
    const bool ok = CanDrop(drag->source() == FRight, FLeft->itemAt(drag->position().toPoint()));
    ok ? drag->acceptProposedAction() : drag->ignore();
    return true;
  }
  if (Event->type() == QEvent::Drop) {
    auto *drop = static_cast<QDropEvent *>(Event);
    QTreeWidgetItem *target = FLeft->itemAt(drop->position().toPoint());
    const bool fromRight = drop->source() == FRight;
    // The move is the dialog's own: the tree must not move the dragged row itself.
    drop->setDropAction(Qt::IgnoreAction);
    drop->accept();
    if (CanDrop(fromRight, target))
      Drop(fromRight, target);
    return true;
  }
  return TDialogBaseForm::eventFilter(Watched, Event);
}

// Two moves are allowed: selected genres from the right onto a style, and the focused style onto a
// category. Target may be null when the pointer is over empty space; its kind is then 0 and the
// move is refused.
bool TManageGenresForm::CanDrop(bool FromRight, const QTreeWidgetItem *Target) const
{
  if (FromRight)
    return KindOf(Target) == gkStyle && !FRight->selectedItems().isEmpty();
  return KindOf(Target) == gkCategory && KindOf(focusedLeft()) == gkStyle;
}

void TManageGenresForm::Drop(bool FromRight, QTreeWidgetItem *Target)
{
  // The rule is checked again here, so Drop can also be called without the event filter.
  if (!CanDrop(FromRight, Target))
    return;
  if (FromRight)
    moveGenres(IdOf(Target));
  else
    moveStyle(IdOf(Target));
}

void TManageGenresForm::newCategory()
{
  QString name;
  if (!AskText || !AskText(QStringLiteral("Enter Genre Category Name"), QStringLiteral("Name:"), name))
    return;
  // Blanks around the name are removed before the test, so an answer of only spaces adds nothing.
  name = name.trimmed();
  if (name.isEmpty())
    return;
  FData.Genres().AddGenreCategory(name);
  Reload();
}

void TManageGenresForm::newStyle()
{
  QTreeWidgetItem *node = focusedLeft();
  // With a style focused, its parent category is used, so the new style becomes a sibling of the
  // focused one. On "[Uncategorized]" the method ends without asking.
  if (KindOf(node) == gkStyle)
    node = node->parent();
  if (KindOf(node) != gkCategory || !AskText)
    return;
  const int category = IdOf(node);
  QString name;
  if (!AskText(QStringLiteral("Enter Genre Style Name"), QStringLiteral("Name:"), name))
    return;
  name = name.trimmed();
  if (name.isEmpty())
    return;
  FData.Genres().AddGenreStyle(category, name);
  Reload();
}

// Opens the editor that fits the active side and the kind of node. Genres are passed on by name,
// categories and styles by id. Reload runs only if the editor reports a saved change, so a
// cancelled edit keeps the user's place in the tree.
void TManageGenresForm::edit()
{
  bool saved = false;
  if (FRightActive) {
    // Without a current row the first genre of the list is edited; an empty list leaves nothing to
    // do.
    if (QTreeWidgetItem *genre = FRight->currentItem() ? FRight->currentItem() : FRight->topLevelItem(0);
        genre && EditGenre)
      saved = EditGenre(genre->text(0));
  } else if (const QTreeWidgetItem *node = focusedLeft()) {
    if (KindOf(node) == gkCategory && EditCategory)
      saved = EditCategory(IdOf(node));
    else if (KindOf(node) == gkStyle && EditStyle)
      saved = EditStyle(IdOf(node));
  }
  if (saved)
    Reload();
}

// Deletes the focused category or style after a confirmation. Genres are not deleted here: the
// method returns at once while the right side is active.
void TManageGenresForm::remove()
{
  const QTreeWidgetItem *node = focusedLeft();
  if (FRightActive || !node)
    return;
  const int id = IdOf(node);
  if (KindOf(node) == gkCategory) {
    if (MessageDlg(QStringLiteral("Delete the selected Genre Category?\rAll related styles will be deleted."),
                   mtConfirmation, mbYes | mbNo) != mrYes)
      return;
    FData.Genres().DeleteGenreCategory(id);
  } else if (KindOf(node) == gkStyle) {
    if (MessageDlg(QStringLiteral("Delete the selected Genre Style?\r\nAll genres that belongs to this style will "
                                  "\r\nbecome uncategorized."),
                   mtConfirmation, mbYes | mbNo) != mrYes)
      return;
    // The genres are detached first, while the style still exists, so that none of them is left
    // pointing to a deleted style.
    FData.Genres().DetachGenresFromStyle(id);
    FData.Genres().DeleteGenreStyle(id);
  } else {
    return;
  }
  Reload();
}

// Moves the focused style to another category, first in the database and then in the tree. Any
// other focused node is left alone.
void TManageGenresForm::moveStyle(int CategoryId)
{
  QTreeWidgetItem *style = focusedLeft();
  if (KindOf(style) != gkStyle)
    return;
  GenreStyleSql::MoveStyle(FConnection, IdOf(style), CategoryId);
  // The id is read before the node is deleted below, as it is the only way to find the style again
  // among the reloaded nodes.
  const int styleId = IdOf(style);
  QTreeWidgetItem *target = CategoryNode(CategoryId);
  delete style;
  if (!target)
    return;
  // An open category sends no signal when it is expanded again, so its styles are reloaded
  // directly. A closed one is expanded, and the itemExpanded handler loads them.
  if (target->isExpanded())
    loadStyles(target);
  else
    target->setExpanded(true);
  if (QTreeWidgetItem *moved = StyleNode(CategoryId, styleId))
    FocusLeft(moved);
}

void TManageGenresForm::moveGenres(int StyleId)
{
  // The selection is copied up front, and the same list serves for the database update and for
  // removing the rows.
  const QList<QTreeWidgetItem *> genres = FRight->selectedItems();
  {
    // All genres are moved in one transaction. If the second of three updates throws, neither
    // Commit nor the removal of the rows is reached, and the list still shows all three.
    TAdoTransaction transaction(FConnection);
    for (const QTreeWidgetItem *genre : genres)
      GenreStyleSql::SetGenreStyle(FConnection, IdOf(genre), StyleId);
    transaction.Commit();
  }
  // Deleting a QTreeWidgetItem also takes it out of its tree, so the moved genres leave the list
  // without a new query. The actions are updated afterwards because the selection is gone.
  qDeleteAll(genres);
  updateActions();
}

void TManageGenresForm::Execute(TMIBDataModule &Data, QWidget *Parent)
{
  TManageGenresForm form(Data, Parent);
  form.exec();
}
