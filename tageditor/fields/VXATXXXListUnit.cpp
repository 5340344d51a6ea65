/*
 * Keeps pairs of description and text as rows of the tree and lets the user add, edit and remove
 * them, the first two through a small modal dialog. The rows are the only store: Content() joins
 * them into one string, and State() compares that string and the row count with what was recorded
 * at loading. A load calls AddItem() for its pairs, which moves the recorded count along, and then
 * MarkLoaded(), which records the string; without that last call newly loaded rows count as a
 * change. Additions and edits made through the dialog touch neither record.
 */
#include "tageditor/fields/VXATXXXListUnit.h"

#include "ui/dialogs/DialogButtonsUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TTXXXEditForm::TTXXXEditForm(QWidget *Parent) : QDialog(Parent)
{
  setObjectName(QStringLiteral("TXXXEditForm"));
  setWindowTitle(QStringLiteral("Add/Edit TXXX"));
  FDescriptionEdit = new QLineEdit(this);
  FDescriptionEdit->setObjectName(QStringLiteral("DescriptionEdit"));
  FContentEdit = new QLineEdit(this);
  FContentEdit->setObjectName(QStringLiteral("ContentEdit"));
  auto *form = new QFormLayout;
  form->addRow(QStringLiteral("Description"), FDescriptionEdit);
  form->addRow(QStringLiteral("Content"), FContentEdit);
  QHBoxLayout *buttons = MakeOKCancelRow(this, FOKButton, FCancelButton);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttons);
  resize(360, sizeHint().height());
  TLumoraTranslationEngine::GetInstance().TranslateForm(this);
}

bool TTXXXEditForm::Execute(QString &Description, QString &Content, QWidget *Parent)
{
  TTXXXEditForm form(Parent);
  form.FDescriptionEdit->setText(Description);
  form.FContentEdit->setText(Content);
  if (form.exec() != QDialog::Accepted)
    return false;
  Description = form.FDescriptionEdit->text();
  Content = form.FContentEdit->text();
  return true;
}

TVXATXXXList::TVXATXXXList(QWidget *Parent) : TVXAListControl(Parent)
{
  FTree->setColumnCount(2);
  FTree->setHeaderLabels(
      {QStringLiteral("Description"), TLumoraTranslationEngine::GetInstance().GetTagEditorString(41)});
  FTree->header()->resizeSection(0, 120);
  FTree->header()->setStretchLastSection(true);
  connect(FTree, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateStateColor(); });
  UpdateStateColor();
}

void TVXATXXXList::appendRow(const QString &Description, const QString &Text)
{
  new QTreeWidgetItem(FTree, {Description, Text});
}

void TVXATXXXList::AddItem(const QString &Description, const QString &Text)
{
  // Both texts must match, and case counts: with "Mood" and "calm" in the list, "Mood" and "wild"
  // still gets its own row.
  for (int i = 0; i < RowCount(); ++i) {
    const QTreeWidgetItem *row = FTree->topLevelItem(i);
    if (row->text(0) == Description && row->text(1) == Text)
      return;
  }
  appendRow(Description, Text);
  // A row from Add() leaves this count behind, so a third row added to two loaded ones gives 3
  // against 2 in State().
  FLoadedCount = RowCount();
  UpdateStateColor();
}

void TVXATXXXList::MarkLoaded() { FLoadedText = Content(); }

void TVXATXXXList::Clear()
{
  if (!Locked())
    FTree->clear();
}

void TVXATXXXList::Add()
{
  QString description, text;
  if (TTXXXEditForm::Execute(description, text, this)) {
    appendRow(description, text);
    UpdateStateColor();
  }
}

void TVXATXXXList::Edit()
{
  const QList<QTreeWidgetItem *> selected = FTree->selectedItems();
  if (selected.isEmpty())
    return;
  QTreeWidgetItem *row = selected.first();
  QString description = row->text(0), text = row->text(1);
  if (TTXXXEditForm::Execute(description, text, this)) {
    row->setText(0, description);
    row->setText(1, text);
    UpdateStateColor();
  }
}

void TVXATXXXList::Remove() { removeSelected(); }

QString TVXATXXXList::CurrentDescription() const { return CurrentItem() ? CurrentItem()->text(0) : QString(); }
QString TVXATXXXList::CurrentText() const { return CurrentItem() ? CurrentItem()->text(1) : QString(); }

// A row of "Mood" and "calm" gives "Mood|calm" and a line end; an empty list gives an empty
// string. Row order is part of the result.
QString TVXATXXXList::Content() const
{
  QString content;
  for (int i = 0; i < RowCount(); ++i)
    content +=
        FTree->topLevelItem(i)->text(0) + QLatin1Char('|') + FTree->topLevelItem(i)->text(1) + QStringLiteral("\r\n");
  return content;
}

bool TVXATXXXList::State() const { return Content() != FLoadedText || RowCount() != FLoadedCount; }

// True reports the key as used. For A the modifiers must be exactly Ctrl, so Ctrl+Shift+A is
// reported as unused.
bool TVXATXXXList::listKey(QKeyEvent *Event)
{
  if (Event->key() == Qt::Key_Insert)
    Add();
  else if (Event->key() == Qt::Key_Delete)
    Remove();
  else if (Event->key() == Qt::Key_A && Event->modifiers() == Qt::ControlModifier)
    FTree->selectAll();
  else
    return false;
  return true;
}

// The selection decides here, not the item passed in.
void TVXATXXXList::listDoubleClick(QTreeWidgetItem *)
{
  if (FTree->selectedItems().isEmpty())
    Add();
  else
    Edit();
}
