/*
 * Lets the user choose, order and size the columns of a grid template in a modal dialog.
 * LoadTemplate turns the template's columns into top-level list items, which from then on hold the
 * column state: the check mark for shown, data roles for field id and width, the position for the
 * order. Columns reads that state back and WriteTo saves it. Execute loads a file, runs the dialog
 * and on OK writes to that same file, whichever template was loaded in between.
 */
#include "tageditor/grid/SelectEditFieldsFormUnit.h"

#include "core/text/FormatUnit.h"
#include "core/journal/LoggerUnit.h"
#include "viewkit/SaveWizardTemplateDialogUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"
#include "ui/controls/VXAHeaderPanelUnit.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QSpinBox>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QXmlStreamReader>

namespace SelectEditFieldsForm {

enum : int { colPicture, colCaption, colWidth };
// The field id is kept on the caption column and the width on the width column; Columns reads
// these roles, not the texts shown.
constexpr int kNameRole = Qt::UserRole;
constexpr int kWidthRole = Qt::UserRole + 1;

// Looks at the root element only. A file that cannot be opened or has no root element gives an
// empty text.
QString descriptionOf(const QString &FileName)
{
  QFile file(FileName);
  if (!file.open(QIODevice::ReadOnly))
    return QString();
  QXmlStreamReader xml(&file);
  return xml.readNextStartElement() ? xml.attributes().value(QLatin1String("description")).toString() : QString();
}

} // namespace SelectEditFieldsForm

using namespace SelectEditFieldsForm;

TSelectEditFieldsForm::TSelectEditFieldsForm(quint8 Kind, QWidget *Parent)
    : TDialogBaseForm(Parent, QStringLiteral("SelectEditFieldsForm")), FKind(Kind)
{
  setWindowTitle(QStringLiteral("Select Active Edit Fields"));
  resize(680, 480);
  TopHeaderPanel()->SetTitle(QStringLiteral("Select Active Edit Fields"));
  TopHeaderPanel()->SetInfoCaption(QStringLiteral("Select the fields you would like to use in the editor"));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 72, 8, 8);
  FList = new QTreeWidget(this);
  FList->setObjectName(QStringLiteral("VST"));
  FList->setColumnCount(3);
  FList->setHeaderLabels({QString(), QStringLiteral("Column name"), QStringLiteral("Width")});
  FList->setRootIsDecorated(false);
  FList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  FList->setDragDropMode(QAbstractItemView::InternalMove);
  FList->header()->resizeSection(colPicture, 24);
  FList->header()->resizeSection(colCaption, 504);
  FList->header()->resizeSection(colWidth, 75);
  layout->addWidget(FList, 1);

  auto *tools = new QToolBar(this);
  tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
  MoveUpAction = tools->addAction(QStringLiteral("Move &Up"));
  MoveDownAction = tools->addAction(QStringLiteral("Move &Down"));
  SelectAllAction = tools->addAction(QStringLiteral("Select All"));
  ClearSelectionAction = tools->addAction(QStringLiteral("Clear Selection"));
  LoadAction = tools->addAction(QStringLiteral("&Load..."));
  SaveAction = tools->addAction(QStringLiteral("&Save..."));
  tools->addWidget(new QLabel(QStringLiteral(" Width: "), tools));
  FWidth = new QSpinBox(tools);
  FWidth->setObjectName(QStringLiteral("WidthEdit"));
  FWidth->setRange(1, 2000);
  tools->addWidget(FWidth);
  layout->addWidget(tools);
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  MoveUpAction->setEnabled(false);
  MoveDownAction->setEnabled(false);
  FWidth->setEnabled(false);
  connect(MoveUpAction, &QAction::triggered, this, [this] { move(-1); });
  connect(MoveDownAction, &QAction::triggered, this, [this] { move(1); });
  const auto checkAll = [this](bool On) {
    for (int i = 0; i < FList->topLevelItemCount(); ++i)
      FList->topLevelItem(i)->setCheckState(colCaption, On ? Qt::Checked : Qt::Unchecked);
  };
  connect(SelectAllAction, &QAction::triggered, this, [checkAll] { checkAll(true); });
  connect(ClearSelectionAction, &QAction::triggered, this, [checkAll] { checkAll(false); });
  // Picking the template that is already active does nothing, which keeps the changes made in the
  // list since.
  connect(LoadAction, &QAction::triggered, this, [this] {
    QString file, description;
    if (TSaveWizardTemplateDialogForm::ExecuteLoad(FKind, file, QString(), description) == QDialog::Accepted &&
        !file.isEmpty() && file != FFileName)
      LoadTemplate(file);
  });
  connect(SaveAction, &QAction::triggered, this, [this] {
    QString file, description = FDescription;
    if (TSaveWizardTemplateDialogForm::ExecuteSave(FKind, file, QString(), description) != QDialog::Accepted ||
        file.isEmpty())
      return;
    FFileName = file;
    FDescription = description;
    TopHeaderPanel()->SetExtraCaption(QStringLiteral("Active Template: %1").arg(description));
    if (!WriteTo(file))
      LogMessage(QStringLiteral("The column template \"%1\" could not be written.").arg(file), llError);
  });
  connect(FWidth, &QSpinBox::valueChanged, this, [this](int Value) {
    // A disabled box means that focusChanged is setting the value, not the user. Only the current
    // item takes the new width, even when several are selected.
    if (QTreeWidgetItem *item = FList->currentItem(); item && FWidth->isEnabled()) {
      item->setData(colWidth, kWidthRole, Value);
      item->setText(colWidth, QString::number(Value));
    }
  });
  connect(FList, &QTreeWidget::currentItemChanged, this, [this] { focusChanged(); });
  DialogCreated();
}

void TSelectEditFieldsForm::LoadTemplate(const QString &FileName)
{
  FFileName = FileName;
  FList->clear();
  const QList<TGridColumn> columns = TFieldEditorTemplateManager::LoadTemplate(FileName, FKind);
  FDescription = descriptionOf(FileName);
  for (const TGridColumn &column : columns) {
    auto *item = new QTreeWidgetItem(FList);
    // Items refuse drops onto themselves, so a dragged row lands between others and stays
    // top-level. As a child of another item it would be missed by Columns and move, which look at
    // top-level items only.
    item->setFlags((item->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsDragEnabled) & ~Qt::ItemIsDropEnabled);
    item->setCheckState(colCaption, column.Shown ? Qt::Checked : Qt::Unchecked);
    item->setText(colCaption, TFieldEditorTemplateManager::ColumnCaption(column.FieldId));
    // The numbering columns' pictures are digits, which the list's own numbers would confuse.
    static const QStringList unpictured = {QStringLiteral("cn_currentcd"), QStringLiteral("cn_totalcds"),
                                           QStringLiteral("cn_currenttrack"), QStringLiteral("cn_totaltracks")};
    if (!unpictured.contains(column.FieldId, Qt::CaseInsensitive))
      item->setIcon(colCaption, TFieldEditorTemplateManager::ColumnIcon(column.FieldId));
    item->setData(colCaption, kNameRole, column.FieldId);
    item->setData(colWidth, kWidthRole, column.Width);
    item->setText(colWidth, QString::number(column.Width));
  }
  TopHeaderPanel()->SetExtraCaption(Format(TLumoraTranslationEngine::GetInstance().GetMiscString(272), {FDescription}));
  focusChanged();
}

// The result follows the list's order, so moved or dragged rows need no further bookkeeping.
// Unchecked columns stay in it with Shown false.
QList<TGridColumn> TSelectEditFieldsForm::Columns() const
{
  QList<TGridColumn> columns;
  for (int i = 0; i < FList->topLevelItemCount(); ++i) {
    const QTreeWidgetItem *item = FList->topLevelItem(i);
    columns.append({item->data(colCaption, kNameRole).toString(), item->data(colWidth, kWidthRole).toInt(),
                    item->checkState(colCaption) == Qt::Checked});
  }
  return columns;
}

bool TSelectEditFieldsForm::WriteTo(const QString &FileName) const
{
  return TFieldEditorTemplateManager::SaveColumns(FileName, Columns(), FKind);
}

void TSelectEditFieldsForm::move(int Step)
{
  QList<QTreeWidgetItem *> items = FList->selectedItems();
  if (items.isEmpty() && FList->currentItem())
    items << FList->currentItem();
  // The rows are handled by position, the one nearest the target edge first. With rows 2 and 3
  // moving down, 3 goes to 4 and then 2 to 3; the other way round the two would swap twice and end
  // where they began.
  std::sort(items.begin(), items.end(), [this](QTreeWidgetItem *A, QTreeWidgetItem *B) {
    return FList->indexOfTopLevelItem(A) < FList->indexOfTopLevelItem(B);
  });
  if (Step > 0)
    std::reverse(items.begin(), items.end());
  QTreeWidgetItem *current = FList->currentItem();
  for (QTreeWidgetItem *item : std::as_const(items)) {
    const int at = FList->indexOfTopLevelItem(item);
    const int to = at + Step;
    // Only the first row handled can be at the edge, as the others lie behind it. The loop
    // therefore ends before anything has moved, and a selection moves whole or not at all.
    if (to < 0 || to >= FList->topLevelItemCount())
      return;
    // With the item taken out, inserting at the index computed before puts it in the right place
    // in both directions. Taking it out also drops its selection, which is set again below.
    FList->takeTopLevelItem(at);
    FList->insertTopLevelItem(to, item);
    item->setSelected(true);
  }
  if (current) {
    // Taking the current item out makes another one current; NoUpdate restores it without touching
    // the selection.
    FList->setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
    FList->scrollToItem(current);
  }
  focusChanged();
}

void TSelectEditFieldsForm::focusChanged()
{
  QTreeWidgetItem *item = FList->currentItem();
  const int at = item ? FList->indexOfTopLevelItem(item) : -1;
  // Both tests go by the current item, not the selection. Without one, the position is -1 and both
  // actions are off.
  MoveUpAction->setEnabled(at > 0);
  MoveDownAction->setEnabled(at >= 0 && at < FList->topLevelItemCount() - 1);
  // The box is off while its value is set, so the valueChanged handler writes nothing back.
  // Otherwise a stored width of 2500 would be clamped to the box's limit of 2000 and the item
  // would be changed by merely being focused.
  FWidth->setEnabled(false);
  if (item)
    FWidth->setValue(item->data(colWidth, kWidthRole).toInt());
  FWidth->setEnabled(item != nullptr);
}

// Blocks until the dialog closes. Cancel writes nothing here, but a Save made in the dialog before
// has already gone to its own file. A failed write is logged, and the result is still the dialog's
// own.
int TSelectEditFieldsForm::Execute(const QString &FileName, quint8 Kind, QWidget *Parent)
{
  TSelectEditFieldsForm form(Kind, Parent);
  form.LoadTemplate(FileName);
  const int result = form.exec();
  if (result == QDialog::Accepted && !form.WriteTo(FileName))
    LogMessage(QStringLiteral("The column template \"%1\" could not be written.").arg(FileName), llError);
  return result;
}
