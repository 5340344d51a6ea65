/*
 * Shows rows of text in a tree widget with Add, Edit and Remove buttons and lets the user change
 * them by button, key or double click. The owner fills the list with SetRows and reads the result
 * back with Rows; in between, changes live in the widget alone. What a row may contain is left to
 * the AskNew and AskChanged callbacks, while OnSelection and OnRemoved report what happened.
 */
#include "shell/dialogs/options/OptionsListUnit.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTreeWidget>

namespace OptionsListUnit_cpp {

QPushButton *listButton(QHBoxLayout *Row, const char *Name, const QString &Caption)
{
  auto *button = new QPushButton(Caption);
  button->setObjectName(QString::fromLatin1(Name));
  Row->addWidget(button);
  return button;
}

// Gives exactly Columns texts; a cell that was never set comes back empty.
QStringList rowOf(const QTreeWidgetItem *Item, int Columns)
{
  QStringList row;
  for (int c = 0; c < Columns; ++c)
    row << Item->text(c);
  return row;
}

} // namespace OptionsListUnit_cpp

using namespace OptionsListUnit_cpp;

TOptionsList::TOptionsList(QBoxLayout *Layout, const char *ListName, const QStringList &Columns, const char *AddName,
                           const char *EditName, const char *RemoveName, QObject *Parent)
    : QObject(Parent)
{
  FList = new QTreeWidget;
  FList->setObjectName(QString::fromLatin1(ListName));
  FList->setRootIsDecorated(false);
  FList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  FList->setSelectionBehavior(QAbstractItemView::SelectRows);
  // Editing in place is off, so a change to a row has to pass through AskChanged.
  FList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FList->setHeaderLabels(Columns);
  // A single column with an empty title needs no header; the size test comes first because first()
  // requires a non-empty list.
  FList->setHeaderHidden(Columns.size() == 1 && Columns.first().isEmpty());
  FList->header()->setStretchLastSection(true);
  FList->installEventFilter(this);
  Layout->addWidget(FList, 1);
  FButtons = new QHBoxLayout;
  FAdd = listButton(FButtons, AddName, QStringLiteral("Add..."));
  FEdit = listButton(FButtons, EditName, QStringLiteral("Edit..."));
  FRemove = listButton(FButtons, RemoveName, QStringLiteral("Remove"));
  FButtons->addStretch(1);
  Layout->addLayout(FButtons);
  connect(FAdd, &QPushButton::clicked, this, &TOptionsList::Add);
  connect(FEdit, &QPushButton::clicked, this, &TOptionsList::Edit);
  connect(FRemove, &QPushButton::clicked, this, &TOptionsList::Remove);
  connect(FList, &QTreeWidget::itemSelectionChanged, this, &TOptionsList::selectionChanged);
  connect(FList, &QTreeWidget::itemDoubleClicked, this, [this] { Current() ? Edit() : Add(); });
  // Nothing is selected yet, so this starts Edit and Remove as disabled.
  selectionChanged();
}

void TOptionsList::SetRows(const QList<QStringList> &Rows)
{
  FList->clear();
  for (const QStringList &row : Rows)
    AppendRow(row);
  // Runs OnSelection with the new rows in place, even if nothing was selected before.
  selectionChanged();
}

QList<QStringList> TOptionsList::Rows() const
{
  QList<QStringList> rows;
  for (int i = 0; i < FList->topLevelItemCount(); ++i)
    rows << rowOf(FList->topLevelItem(i), FList->columnCount());
  return rows;
}

void TOptionsList::AppendRow(const QStringList &Row) { FList->addTopLevelItem(new QTreeWidgetItem(Row)); }

// With several rows selected, Edit works on the one returned here, while Remove deletes them all.
QTreeWidgetItem *TOptionsList::Current() const
{
  const QList<QTreeWidgetItem *> selected = FList->selectedItems();
  return selected.isEmpty() ? nullptr : selected.first();
}

void TOptionsList::Add()
{
  // One empty text per column lets AskNew fill the cells by index; a false answer drops the row.
  QStringList row;
  for (int c = 0; c < FList->columnCount(); ++c)
    row << QString();
  if (AskNew && AskNew(row))
    AppendRow(row);
}

void TOptionsList::Edit()
{
  QTreeWidgetItem *item = Current();
  if (!item || !AskChanged)
    return;
  QStringList row = rowOf(item, FList->columnCount());
  if (!AskChanged(row))
    return;
  for (int c = 0; c < row.size(); ++c)
    item->setText(c, row.at(c));
}

void TOptionsList::Remove()
{
  // The button's state also governs calls that do not come from the button, such as the Delete
  // key.
  if (!FRemove->isEnabled())
    return;
  // selectedItems returns its own list, so deleting items, which also takes them out of the tree,
  // does not disturb the loop.
  qDeleteAll(FList->selectedItems());
  selectionChanged();
  if (OnRemoved)
    OnRemoved();
}

void TOptionsList::selectionChanged()
{
  const bool chosen = Current() != nullptr;
  FEdit->setEnabled(chosen);
  FRemove->setEnabled(chosen);
  if (OnSelection)
    OnSelection();
}

// Returning true keeps a handled key from the list and from an enclosing dialog, where Enter could
// press the default button. Delete is swallowed even with nothing selected.
bool TOptionsList::eventFilter(QObject *Watched, QEvent *Event)
{
  if (Watched == FList && Event->type() == QEvent::KeyPress) {
    switch (static_cast<QKeyEvent *>(Event)->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: Current() ? Edit() : Add(); return true;
    case Qt::Key_Insert: Add(); return true;
    case Qt::Key_Delete:
      if (Current())
        Remove();
      return true;
    default: break;
    }
  }
  return QObject::eventFilter(Watched, Event);
}
