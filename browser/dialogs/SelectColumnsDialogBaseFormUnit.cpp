/*
 * Edits a column template as a check list: each model row is one column, with its visibility,
 * caption and width, and the row order is the column order. LoadTemplate fills the model from a
 * file and SaveTemplate writes it to FFileName, so the model is the working copy in between. The
 * selection drives the move actions and the width box through updateActions, and edits in the
 * width box go back into the row through widthEdited. Load and Save let the user choose another
 * template file, which then becomes FFileName.
 */
#include "browser/dialogs/SelectColumnsDialogBaseFormUnit.h"

#include "browser/tracklist/ColumnTemplatesUnit.h"
#include "viewkit/ColumnTranslatorUnit.h"
#include "core/journal/LoggerUnit.h"
#include "platform/MessageBoxService.h"
#include "viewkit/SaveWizardTemplateDialogUnit.h"
#include "ui/dialogs/DialogButtonsUnit.h"
#include "ui/trees/VXADragTree.h"
#include "ui/controls/VXAHeaderPanelUnit.h"
#include "ui/controls/VXASpinEx.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The column's internal name, stored on the check item. Saving and translating need it, as the
// caption is only display text.
constexpr int kRowIdRole = Qt::UserRole;
// The visibility value as read from the template; the check state cannot hold it, because it shows
// everything but 1 as unchecked.
constexpr int kRowReadVisibleRole = Qt::UserRole + 1;
// Must match the order in which LoadTemplate appends the three items and the header labels.
enum { kRowCheckColumn, kRowCaptionColumn, kRowWidthColumn };

// The check list: typing finds a row by its caption.
class TColumnsDragTree : public TVXADragTree
{
public:
  TColumnsDragTree(const TSelectColumnsDialogBaseForm *Form, QWidget *Parent) : TVXADragTree(Parent), FForm(Form) {}

  // Collects the keys into a growing prefix: "t" and then "i" typed quickly search for "ti". A
  // search without a match keeps the prefix and the current row, so further keys extend it until a
  // pause.
  void keyboardSearch(const QString &Text) override
  {
    if (Text.isEmpty())
      return;
    // The timer is invalid before the first key. A gap longer than the system's keyboard input
    // interval starts a new prefix.
    if (!FTyping.isValid() || FTyping.elapsed() > QApplication::keyboardInputInterval())
      FTyped.clear();
    FTyping.start();
    FTyped += Text;
    const int row = FForm->FindIncremental(FTyped);
    if (row < 0)
      return;
    const QModelIndex index = model()->index(row, kRowCaptionColumn);
    setCurrentIndex(index);
    scrollTo(index);
  }

private:
  const TSelectColumnsDialogBaseForm *FForm;
  QString FTyped;
  QElapsedTimer FTyping;
};

} // namespace

// The dialog constructed last, or null; it does not own the dialog.
TSelectColumnsDialogBaseForm *TSelectColumnsDialogBaseForm::FOpenDialog = nullptr;

TSelectColumnsDialogBaseForm::TSelectColumnsDialogBaseForm(QWidget *Owner, int Mode, const QString &FileName)
    : TDialogBaseForm(Owner, QStringLiteral("SelectColumnsDialogBaseForm")), FMode(Mode), FFileName(FileName)
{
  LogMessage(QStringLiteral("Init select columns"), llBegin, true);
  LogMessage(QStringLiteral("File: ") + FileName, llInfo, true);
  setWindowTitle(QStringLiteral("Change Columns"));
  TopHeaderPanel()->SetResName(QStringLiteral("columns"));
  TopHeaderPanel()->SetTitle(QStringLiteral("Change Columns"));
  TopHeaderPanel()->SetInfoCaption(QStringLiteral("Select the columns that should be visible in the track list."));
  TopHeaderPanel()->SetExtraCaption(
      QStringLiteral("You can rearrange the order of the columns by using the move up/down buttons."));

  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 72, 8, 8);
  FModel = new QStandardItemModel(0, 3, this);
  FModel->setHorizontalHeaderLabels({QString(), QStringLiteral("Column name"), QStringLiteral("Width")});
  FTree = new TColumnsDragTree(this, this);
  FTree->setObjectName(QStringLiteral("TemplateVXADragTree"));
  FTree->setModel(FModel);
  FTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FTree->header()->resizeSection(kRowCheckColumn, 48);
  FTree->header()->resizeSection(kRowCaptionColumn, 360);
  FTree->header()->resizeSection(kRowWidthColumn, 75);
  layout->addWidget(FTree, 1);

  auto *templateRow = new QHBoxLayout;
  templateRow->addWidget(new QLabel(QStringLiteral("Template:"), this));
  FTemplateLabel = new QLabel(this);
  FTemplateLabel->setObjectName(QStringLiteral("TemplateNameLabel"));
  templateRow->addWidget(FTemplateLabel, 1);
  layout->addLayout(templateRow);

  auto *bar = new QToolBar(this);
  bar->setObjectName(QStringLiteral("ToolBar"));
  bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  const auto add = [bar](const char *Name, const char *Caption) {
    QAction *action = bar->addAction(QString::fromLatin1(Caption));
    action->setObjectName(QLatin1String(Name));
    return action;
  };
  FMoveUp = add("MoveUpAction", "Move &Up");
  FMoveDown = add("MoveDownAction", "Move &Down");
  bar->addSeparator();
  FSelectAll = add("SelectAllAction", "Select &All");
  FClearSelection = add("ClearSelectionAction", "&Clear Selection");
  bar->addSeparator();
  FLoad = add("LoadAction", "&Load...");
  FSave = add("SaveAction", "&Save...");
  auto *tools = new QHBoxLayout;
  tools->addWidget(bar, 1);
  tools->addWidget(new QLabel(QStringLiteral("Width"), this));
  FWidth = new TVXASpinEditXP(this);
  FWidth->setObjectName(QStringLiteral("WidthSpinEdit"));
  FWidth->SetMinValue(0);
  FWidth->SetMaxValue(2000);
  FWidth->SetControlWidth(70);
  FWidth->setFixedSize(70, 24);
  tools->addWidget(FWidth);
  layout->addLayout(tools);

  layout->addSpacing(10);
  layout->addLayout(MakeOKCancelRow(this, FOK, FCancel));

  // The selection model belongs to the model set above, so this connection has to follow setModel;
  // setting another model would leave it attached to the old selection.
  connect(FTree->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { updateActions(); });
  connect(FModel, &QStandardItemModel::rowsMoved, this, [this] { updateActions(); });
  connect(FMoveUp, &QAction::triggered, this, [this] { move(false); });
  connect(FMoveDown, &QAction::triggered, this, [this] { move(true); });
  connect(FSelectAll, &QAction::triggered, FTree, &TVXADragTree::CheckAll);
  connect(FClearSelection, &QAction::triggered, FTree, &TVXADragTree::UncheckAll);
  connect(FLoad, &QAction::triggered, this, [this] { loadClicked(); });
  connect(FSave, &QAction::triggered, this, [this] { saveClicked(); });
  connect(FWidth, &TVXASpinEditXP::Change, this, [this] { widthEdited(); });

  resize(620, 520);
  // Comes after the controls and connections, since it ends in updateActions, which uses the move
  // actions and the width box.
  LoadTemplate(FileName);
  // Set only after loading: if the template cannot be read and the exception leaves the
  // constructor, no destructor runs to clear the pointer.
  FOpenDialog = this;
  DialogCreated();
  LogMessage(QStringLiteral("Init select columns"), llEnd, true);
}

TSelectColumnsDialogBaseForm::~TSelectColumnsDialogBaseForm()
{
  // Another dialog may have been opened since and taken the pointer over; that one must stay
  // registered.
  if (FOpenDialog == this)
    FOpenDialog = nullptr;
}

// Replaces the rows but leaves FFileName alone, so a caller that wants later saves to go to the
// new file has to set it.
void TSelectColumnsDialogBaseForm::LoadTemplate(const QString &FileName)
{
  // Reads the file before anything is changed, so an exception leaves the old rows and label in
  // place.
  const auto columns = LoadColumnsTemplate(FileName);
  const TColumnTranslator translator(FMode);
  FTemplateName = columns->Description();
  FTemplateLabel->setText(FTemplateName);
  FModel->removeRows(0, FModel->rowCount());
  for (int i = 0; i < columns->Count(); ++i) {
    const TXMLColumnType column = columns->Column(i);
    const int visible = column.Visible();
    auto *check = new QStandardItem;
    check->setCheckable(true);
    check->setCheckState(visible == 1 ? Qt::Checked : Qt::Unchecked);
    check->setData(column.Name(), kRowIdRole);
    check->setData(visible, kRowReadVisibleRole);
    auto *caption = new QStandardItem(translator.GetCaption(column.Name()));
    auto *width = new QStandardItem(QString::number(column.Width()));
    // Without the drop flag a dragged row can land only between rows, not on a cell of another
    // one.
    for (QStandardItem *item : {check, caption, width})
      item->setFlags(item->flags() & ~Qt::ItemIsDropEnabled);
    FModel->appendRow({check, caption, width});
  }
  FTree->SetMaxItemIndex(FModel->rowCount());
  updateActions();
}

// Writes to FFileName, which must be set beforehand, and may throw EColumnTemplateError. Other
// modes than 1 and 2 have no template kind, so the id is not set for them.
void TSelectColumnsDialogBaseForm::SaveTemplate(const QString &Description)
{
  auto target = NewColumnsTemplate();
  if (FMode == 1 || FMode == 2)
    target->SetId(ColumnsTemplateKindId(FMode));
  target->SetDescription(Description);
  target->SetVersion(QString::fromLatin1(TColumnTemplateManager::kCurrentVersion));
  // The columns are added from top to bottom, which is how moved rows become the new column order.
  // Hidden columns are written too, with visibility 0, so they stay in the list.
  for (int row = 0; row < FModel->rowCount(); ++row) {
    const QStandardItem *check = FModel->item(row, kRowCheckColumn);
    TXMLColumnType column = target->Add();
    column.SetDisplayName(FModel->item(row, kRowCaptionColumn)->text());
    column.SetName(check->data(kRowIdRole).toString());
    column.SetWidth(FModel->item(row, kRowWidthColumn)->text().toInt());
    column.SetVisible(check->checkState() == Qt::Checked ? 1 : 0);
  }
  target->Save(FFileName);
}

// Returns the first matching row from the top, ignoring case, or -1. An empty Text would match the
// first row that has a caption; keyboardSearch filters that out.
int TSelectColumnsDialogBaseForm::FindIncremental(const QString &Text) const
{
  for (int row = 0; row < FModel->rowCount(); ++row) {
    const QString caption = FModel->item(row, kRowCaptionColumn)->text();
    // An empty caption would give a common length of 0 and so match every text.
    if (caption.isEmpty())
      continue;
    // Compares only as many characters as both have. "tit" finds "Title" on 3 characters, and
    // "Titles" still finds it on 5, so typing past the end of a caption does not lose the row.
    const int length = int(std::min(caption.size(), Text.size()));
    if (caption.left(length).compare(Text.left(length), Qt::CaseInsensitive) == 0)
      return row;
  }
  return -1;
}

// The selected rows come in no promised order, so the lowest is searched for: 4, 2 and 7 give 2.
// The result is -1 without a selection.
int TSelectColumnsDialogBaseForm::firstSelectedRow() const
{
  int first = -1;
  for (const QModelIndex &row : FTree->selectionModel()->selectedRows())
    if (first == -1 || row.row() < first)
      first = row.row();
  return first;
}

// Only the topmost selected row counts. With 5 rows, row 0 allows moving down only and row 4 up
// only; without a selection both actions and the width box are off.
void TSelectColumnsDialogBaseForm::updateActions()
{
  const int first = firstSelectedRow();
  FMoveUp->setEnabled(first > 0);
  FMoveDown->setEnabled(first >= 0 && first < FModel->rowCount() - 1);
  // Setting the value can raise the Change signal, which would run widthEdited as if the user had
  // typed; the flag makes it return at once.
  FUpdating = true;
  FWidth->SetControlEnabled(first >= 0);
  if (first >= 0)
    FWidth->SetValue(FModel->item(first, kRowWidthColumn)->text().toInt());
  FUpdating = false;
}

void TSelectColumnsDialogBaseForm::widthEdited()
{
  if (FUpdating)
    return;
  // With several rows selected, only the topmost gets the new width, the same one whose width the
  // box shows.
  if (const int first = firstSelectedRow(); first >= 0)
    FModel->item(first, kRowWidthColumn)->setText(QString::number(FWidth->Value()));
}

void TSelectColumnsDialogBaseForm::move(bool Down)
{
  FTree->SetMaxItemIndex(FModel->rowCount());
  if (Down)
    FTree->MoveSelectedDown();
  else
    FTree->MoveSelectedUp();
  // Looked up again after the move, because the selected rows now have other numbers; the view
  // then follows them.
  if (const int first = firstSelectedRow(); first >= 0)
    FTree->scrollTo(FModel->index(first, kRowCaptionColumn));
  // The move may have brought the row to the top or bottom, where one of the actions has to go
  // off.
  updateActions();
}

int TSelectColumnsDialogBaseForm::templateKind() const
{
  return FMode == 1 ? wtkColumns : FMode == 2 ? wtkColumnsDBE : wtkNone;
}

void TSelectColumnsDialogBaseForm::loadClicked()
{
  QString chosen, description;
  if (TSaveWizardTemplateDialogForm::ExecuteLoad(templateKind(), chosen, QString(), description) != 1)
    return;
  // A template that cannot be read leaves the rows and the file as they were.
  try {
    // A trial read whose result is dropped: it brings up a read error here, where it can be
    // reported, before LoadTemplate reads the file again for the rows.
    LoadColumnsTemplate(chosen);
  } catch (const EColumnTemplateError &Error) {
    MessageDlg(QString::fromStdString(Error.what()), mtError, mbOK);
    return;
  }
  LoadTemplate(chosen);
  // From here on SaveTemplate writes to the loaded file and no longer to the one the dialog was
  // opened with.
  FFileName = chosen;
}

void TSelectColumnsDialogBaseForm::saveClicked()
{
  QString chosen, description;
  if (TSaveWizardTemplateDialogForm::ExecuteSave(templateKind(), chosen, QString(), description) != 1)
    return;
  // SaveTemplate takes its target from FFileName, so the new name has to be in place before the
  // call; the old one is kept to be restored when saving fails.
  const QString previous = FFileName;
  FFileName = chosen;
  try {
    SaveTemplate(description);
  } catch (const EColumnTemplateError &Error) {
    FFileName = previous;
    MessageDlg(QString::fromStdString(Error.what()), mtError, mbOK);
    return;
  }
  // Reached only after a successful save, so the label does not show a template that was not
  // written.
  FTemplateName = description;
  FTemplateLabel->setText(description);
}
