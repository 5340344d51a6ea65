/*
 * Edits the artists of a track as rows of a joining command and a name. LoadArtists fills the
 * grid, and ApplyToArtists copies the valid rows back after OK. Cell editing runs through the
 * delegate: StartEdit opens its combo box, EndEdit and CancelEdit close it, and the event filters
 * of form and delegate decide which keys do so. Row 0 is the main artist, whose command cannot be
 * edited. Adding, removing, moving or extracting rows first ends a running edit, and updateState
 * then checks the rows and decides whether OK is enabled.
 */
#include "tagtools/EditMultipleArtistsFormUnit.h"

#include "core/seams/HookSetUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "database/management/MultipleArtistsUnit.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace editmultipleartistsformunit {

// The hooks live in a function so that they exist before their first use, whatever the start-up
// order. The registration refers to them and must be declared after them.
TArtistValueHooks &hooks()
{
  static TArtistValueHooks installed;
  static THookSetRegistration installedAnnounced{QStringLiteral("TArtistValueHooks"), installed};
  return installed;
}

const QString kFunctionsField = QStringLiteral("cn_artist_functions");
const QString kArtistField = QStringLiteral("cn_artist");
const QColor kInvalidRowColour(255, 221, 221);

} // namespace editmultipleartistsformunit

using namespace editmultipleartistsformunit;

void InstallArtistValueHooks(const TArtistValueHooks &Hooks) { hooks() = Hooks; }

// The in-place editor of a cell: a combo box with the values used before. Return ends the edit
// and goes to the next row, Escape cancels it, Tab stays in the editor.
class TArtistCellDelegate : public QStyledItemDelegate
{
public:
  explicit TArtistCellDelegate(TEditMultipleArtistsForm *Form) : QStyledItemDelegate(Form), FForm(Form) {}

  QWidget *createEditor(QWidget *Parent, const QStyleOptionViewItem &, const QModelIndex &Index) const override
  {
    auto *combo = new QComboBox(Parent);
    combo->setObjectName(QStringLiteral("CellEditor"));
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    if (hooks().Values)
      combo->addItems(hooks().Values(Index.column() == 0 ? kFunctionsField : kArtistField));
    FEditor = combo;
    FForm->editingChanged(true);
    return combo;
  }
  void destroyEditor(QWidget *Editor, const QModelIndex &Index) const override
  {
    // The base class deletes the widget only later, so the pointer is cleared here to end the edit
    // at once. An editor other than the current one leaves it alone.
    if (Editor == FEditor)
      FEditor = nullptr;
    QStyledItemDelegate::destroyEditor(Editor, Index);
    FForm->editingChanged(false);
  }
  void setEditorData(QWidget *Editor, const QModelIndex &Index) const override
  {
    auto *combo = static_cast<QComboBox *>(Editor);
    combo->setEditText(Index.data(Qt::EditRole).toString());
  }
  void setModelData(QWidget *Editor, QAbstractItemModel *Model, const QModelIndex &Index) const override
  {
    Model->setData(Index, static_cast<QComboBox *>(Editor)->currentText(), Qt::EditRole);
  }
  QComboBox *Editor() const { return FEditor; }
  // Commits before closing, as the view releases the editor on closeEditor. Without an editor
  // nothing happens, so callers need not check.
  void Finish(bool Keep)
  {
    QComboBox *editor = FEditor;
    if (!editor)
      return;
    if (Keep)
      emit commitData(editor);
    emit closeEditor(editor, Keep ? NoHint : RevertModelCache);
  }

protected:
  bool eventFilter(QObject *Watched, QEvent *Event) override
  {
    if (Event->type() == QEvent::KeyPress) {
      const auto *key = static_cast<QKeyEvent *>(Event);
      // Handled keys are swallowed; passed on, Return could press the default OK button and Escape
      // could reject the dialog.
      switch (key->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter: FForm->EndEdit(1); return true;
      case Qt::Key_Escape: FForm->CancelEdit(); return true;
      case Qt::Key_Tab:
      case Qt::Key_Backtab: return true;
      default: break;
      }
    }
    if (Event->type() == QEvent::FocusOut)
      return false; // the edit ends by the keys, OK, Cancel or another cell, not by a passing focus change
    return QStyledItemDelegate::eventFilter(Watched, Event);
  }

private:
  TEditMultipleArtistsForm *FForm;
  mutable QPointer<QComboBox> FEditor;
};

TEditMultipleArtistsForm::TEditMultipleArtistsForm(QWidget *Parent) : QDialog(Parent)
{
  setObjectName(QStringLiteral("EditMultipleArtistsForm"));
  setWindowTitle(QStringLiteral("Edit Multiple Artists"));
  resize(580, 340);
  auto *layout = new QVBoxLayout(this);
  auto *title = new QLabel(QStringLiteral("Edit Multiple Artists"), this);
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  layout->addWidget(title);
  layout->addWidget(new QLabel(QStringLiteral("Manage the artists which are involved in the selected track."), this));
  auto *tools = new QToolBar(this);
  tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
  const auto action = [this, tools](const char *Name, const QString &Caption, void (TEditMultipleArtistsForm::*Run)(),
                                    const QKeySequence &Keys = {}) {
    QAction *a = tools->addAction(Caption);
    a->setObjectName(QString::fromLatin1(Name));
    a->setShortcut(Keys);
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // A shortcut of this context works only below a widget that holds the action. The tool bar
    // alone would leave it dead while the grid has the focus, so the form takes each action too.
    addAction(a);
    connect(a, &QAction::triggered, this, Run);
    return a;
  };
  action("AddAction", QStringLiteral("Add"), &TEditMultipleArtistsForm::AddRow);
  action("RemoveAction", QStringLiteral("Remove"), &TEditMultipleArtistsForm::RemoveSelected);
  action("ExtractArtistsAction", QStringLiteral("Extract Artists"), &TEditMultipleArtistsForm::ExtractArtists)
      ->setToolTip(QStringLiteral("Extract artists"));
  tools->addSeparator();
  FCopyAction = action("CopyAction", QStringLiteral("Copy"), &TEditMultipleArtistsForm::CopyCell, QKeySequence::Copy);
  FPasteAction =
      action("PasteAction", QStringLiteral("Paste"), &TEditMultipleArtistsForm::PasteCells, QKeySequence::Paste);
  FCutAction = action("CutAction", QStringLiteral("Cut"), &TEditMultipleArtistsForm::CutCell, QKeySequence::Cut);
  tools->addSeparator();
  FUpAction = action("UpAction", QStringLiteral("Move Up"), &TEditMultipleArtistsForm::MoveUp);
  FDownAction = action("DownAction", QStringLiteral("Move Down"), &TEditMultipleArtistsForm::MoveDown);
  layout->addWidget(tools);
  FGrid = new QTableWidget(0, 2, this);
  FGrid->setObjectName(QStringLiteral("VST"));
  FGrid->setHorizontalHeaderLabels({QStringLiteral("Command"), QStringLiteral("Artist")});
  FGrid->horizontalHeader()->setStretchLastSection(true);
  FGrid->setColumnWidth(0, 110);
  FGrid->verticalHeader()->hide();
  FGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  FGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // The keys that start an edit are handled in eventFilter, so the grid itself reacts only to a
  // double click.
  FGrid->setEditTriggers(QAbstractItemView::DoubleClicked);
  FGrid->setTabKeyNavigation(false);
  FDelegate = new TArtistCellDelegate(this);
  FGrid->setItemDelegate(FDelegate);
  FGrid->installEventFilter(this);
  layout->addWidget(FGrid, 1);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  FOKButton = new QPushButton(QStringLiteral("OK"), this);
  FOKButton->setObjectName(QStringLiteral("OKButton"));
  FOKButton->setDefault(true);
  FCancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  FCancelButton->setObjectName(QStringLiteral("CancelButton"));
  buttons->addWidget(FOKButton);
  buttons->addWidget(FCancelButton);
  layout->addLayout(buttons);
  connect(FOKButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(FCancelButton, &QPushButton::clicked, this, &QDialog::reject);
  connect(FGrid, &QTableWidget::itemChanged, this, &TEditMultipleArtistsForm::updateState);
  connect(FGrid, &QTableWidget::currentCellChanged, this, &TEditMultipleArtistsForm::updateState);
  updateState();
}

// Hands the values on for later editors, after Cancel too. A row counts only with both texts
// filled, so a main artist without a command is not passed on. The grid is a child widget and
// still exists while this body runs.
TEditMultipleArtistsForm::~TEditMultipleArtistsForm()
{
  if (!hooks().AddValue)
    return;
  for (int row = 0; row < FGrid->rowCount(); ++row) {
    const QString command = FGrid->item(row, 0)->text().trimmed(), artist = FGrid->item(row, 1)->text().trimmed();
    if (command.isEmpty() || artist.isEmpty())
      continue;
    hooks().AddValue(kFunctionsField, command);
    hooks().AddValue(kArtistField, artist);
  }
}

bool TEditMultipleArtistsForm::Execute(TMultipleArtists &Artists, QWidget *Parent)
{
  TEditMultipleArtistsForm form(Parent);
  form.LoadArtists(Artists);
  if (form.exec() != QDialog::Accepted)
    return false;
  form.ApplyToArtists(Artists);
  return true;
}

QComboBox *TEditMultipleArtistsForm::Editor() const { return FDelegate->Editor(); }

void TEditMultipleArtistsForm::appendRow(const QString &Command, const QString &Artist)
{
  // The row is incomplete until both items are set, so itemChanged is held back, and the callers
  // run updateState when they are done. Other methods use both items without a null test, so
  // neither may be left out.
  const QSignalBlocker quiet(FGrid);
  const int row = FGrid->rowCount();
  FGrid->insertRow(row);
  auto *command = new QTableWidgetItem(Command);
  // The main artist is joined to nothing.
  if (row == 0)
    command->setFlags(command->flags() & ~Qt::ItemIsEditable);
  FGrid->setItem(row, 0, command);
  FGrid->setItem(row, 1, new QTableWidgetItem(Artist));
}

void TEditMultipleArtistsForm::LoadArtists(const TMultipleArtists &Artists)
{
  FGrid->setRowCount(0);
  for (int i = 0; i < Artists.GetCount(); ++i)
    appendRow(Artists.GetItem(i).Separator, Artists.GetItem(i).Name);
  if (FGrid->rowCount() > 0)
    FGrid->setCurrentCell(0, 1);
  updateState();
}

void TEditMultipleArtistsForm::ApplyToArtists(TMultipleArtists &Artists) const
{
  Artists.Clear();
  for (int row = 0; row < FGrid->rowCount(); ++row)
    if (IsRowValid(row))
      Artists.AddArtist(FGrid->item(row, 0)->text().trimmed(), FGrid->item(row, 1)->text().trimmed());
}

// Row 0 needs an artist only; each later row needs a command as well. Texts of nothing but spaces
// count as empty.
bool TEditMultipleArtistsForm::IsRowValid(int Row) const
{
  const QTableWidgetItem *command = FGrid->item(Row, 0), *artist = FGrid->item(Row, 1);
  return artist && !artist->text().trimmed().isEmpty() &&
         (Row == 0 || (command && !command->text().trimmed().isEmpty()));
}

void TEditMultipleArtistsForm::AddRow()
{
  EndEdit();
  appendRow(QString(), QString());
  // A lone row starts at the artist, since its command is locked; a later one starts at the
  // command.
  FGrid->setCurrentCell(FGrid->rowCount() - 1, FGrid->rowCount() == 1 ? 1 : 0);
  updateState();
}

void TEditMultipleArtistsForm::RemoveSelected()
{
  QList<int> rows;
  for (const QModelIndex &index : FGrid->selectionModel()->selectedRows())
    rows << index.row();
  if (rows.isEmpty() && FGrid->currentRow() >= 0)
    rows << FGrid->currentRow();
  // The main artist cannot be removed alone, but goes when other rows are selected with it.
  if (rows.isEmpty() || rows == QList<int>{0})
    return;
  EndEdit();
  // Rows go from the bottom up, so the numbers still to come stay right: for rows 1 and 3,
  // removing 1 first would turn 3 into 2.
  std::sort(rows.begin(), rows.end(), std::greater<int>());
  for (int row : rows)
    FGrid->removeRow(row);
  // The row now first is the main artist's.
  if (QTableWidgetItem *command = FGrid->item(0, 0)) {
    const QSignalBlocker quiet(FGrid);
    command->setFlags(command->flags() & ~Qt::ItemIsEditable);
    command->setText(QString());
  }
  updateState();
}

// Swaps the texts and leaves the items in place, so the lock on the first command stays in row 0.
// With A first and "feat." B second, moving B up gives B without a command and A with an empty
// one, which must be filled before OK is enabled.
void TEditMultipleArtistsForm::moveRow(int From, int To)
{
  // Moving the first row up asks for row -1, and moving the last one down asks for the row count;
  // both end here.
  if (From < 0 || To < 0 || From >= FGrid->rowCount() || To >= FGrid->rowCount())
    return;
  EndEdit();
  const QSignalBlocker quiet(FGrid);
  for (int column = 0; column < 2; ++column) {
    const QString text = FGrid->item(From, column)->text();
    FGrid->item(From, column)->setText(FGrid->item(To, column)->text());
    FGrid->item(To, column)->setText(text);
  }
  // The main artist has no joining word.
  FGrid->item(0, 0)->setText(QString());
  FGrid->setCurrentCell(To, FGrid->currentColumn() < 0 ? 1 : FGrid->currentColumn());
  updateState();
}

void TEditMultipleArtistsForm::MoveUp() { moveRow(FGrid->currentRow(), FGrid->currentRow() - 1); }

void TEditMultipleArtistsForm::MoveDown() { moveRow(FGrid->currentRow(), FGrid->currentRow() + 1); }

// Splits the first row's artist text and replaces the whole grid with the result. When fewer than
// two names are found, the rows stay as they are.
void TEditMultipleArtistsForm::ExtractArtists()
{
  if (FGrid->rowCount() == 0)
    return;
  EndEdit();
  const TExtractArtistsClass found(FGrid->item(0, 1)->text());
  if (found.Artists().size() < 2)
    return;
  FGrid->setRowCount(0);
  // Joiner i goes with artist i, and the first artist gets none; value() gives an empty text when
  // the list of joiners is shorter.
  for (qsizetype i = 0; i < found.Artists().size(); ++i)
    appendRow(i == 0 ? QString() : found.Joiners().value(i), found.Artists().at(i));
  FGrid->setCurrentCell(0, 1);
  updateState();
}

void TEditMultipleArtistsForm::CopyCell()
{
  if (QTableWidgetItem *item = FGrid->currentItem())
    QApplication::clipboard()->setText(item->text());
}

void TEditMultipleArtistsForm::CutCell()
{
  if (QTableWidgetItem *item = FGrid->currentItem()) {
    QApplication::clipboard()->setText(item->text());
    // The first row's command is copied but stays, being locked.
    if (item->flags() & Qt::ItemIsEditable)
      item->setText(QString());
  }
}

void TEditMultipleArtistsForm::PasteCells()
{
  const int column = FGrid->currentColumn();
  const QString text = QApplication::clipboard()->text().trimmed();
  if (column < 0 || text.isEmpty())
    return;
  // One text goes into the current column of every selected row, except a locked command.
  for (const QModelIndex &index : FGrid->selectionModel()->selectedRows())
    if (QTableWidgetItem *item = FGrid->item(index.row(), column); item && (item->flags() & Qt::ItemIsEditable))
      item->setText(text);
}

bool TEditMultipleArtistsForm::StartEdit(const QString *Text)
{
  const QModelIndex index = FGrid->currentIndex();
  if (!index.isValid() || IsEditing() || !(index.flags() & Qt::ItemIsEditable))
    return false;
  FGrid->edit(index);
  QComboBox *editor = Editor();
  if (!editor)
    return false;
  // A typed character replaces the cell's text. The cursor goes to the end without a selection, so
  // that the next character is added and does not overwrite it.
  if (Text) {
    editor->setEditText(*Text);
    editor->lineEdit()->end(false);
  }
  return true;
}

// Keeps the typed text. Move 1 goes a row down, 2 a row up, and another value stays. A target
// outside the grid stays too: in a grid of 3 rows, 1 from row 2 asks for row 3.
void TEditMultipleArtistsForm::EndEdit(int Move)
{
  if (!IsEditing())
    return;
  const int row = FGrid->currentRow(), column = FGrid->currentColumn();
  FDelegate->Finish(true);
  const int target = Move == 1 ? row + 1 : Move == 2 ? row - 1 : row;
  if (target >= 0 && target < FGrid->rowCount() && target != row) {
    FGrid->clearSelection();
    FGrid->setCurrentCell(target, column);
    FGrid->selectRow(target);
  }
  // The grid needs the focus back for eventFilter to see the next key.
  FGrid->setFocus();
}

void TEditMultipleArtistsForm::CancelEdit()
{
  FDelegate->Finish(false);
  FGrid->setFocus();
}

// The delegate calls this when an editor is made and when it is destroyed, so the shortcuts come
// back whether the edit was kept or cancelled.
void TEditMultipleArtistsForm::editingChanged(bool Editing)
{
  // While a cell is edited, Escape and the clipboard keys belong to its editor.
  FCopyAction->setShortcut(Editing ? QKeySequence() : QKeySequence(QKeySequence::Copy));
  FPasteAction->setShortcut(Editing ? QKeySequence() : QKeySequence(QKeySequence::Paste));
  FCutAction->setShortcut(Editing ? QKeySequence() : QKeySequence(QKeySequence::Cut));
}

bool TEditMultipleArtistsForm::eventFilter(QObject *Watched, QEvent *Event)
{
  if (Watched != FGrid || Event->type() != QEvent::KeyPress || IsEditing())
    return QDialog::eventFilter(Watched, Event);
  auto *key = static_cast<QKeyEvent *>(Event);
  if (FGrid->currentRow() < 0)
    return false;
  if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
    StartEdit();
    return true;
  }
  if (key->key() == Qt::Key_Delete) {
    const int column = FGrid->currentColumn();
    for (const QModelIndex &index : FGrid->selectionModel()->selectedRows())
      if (QTableWidgetItem *item = FGrid->item(index.row(), column); item && (item->flags() & Qt::ItemIsEditable))
        item->setText(QString());
    return true;
  }
  if (key->matches(QKeySequence::Paste))
    return false;
  const QString text = key->text();
  // A letter or digit starts an edit with itself as the text; with Ctrl, Alt or Meta held it does
  // not. It is swallowed even if the cell is locked, so the grid does not search its rows for it.
  const bool typed = !text.isEmpty() && text.at(0).isLetterOrNumber() &&
                     !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
  if (typed) {
    StartEdit(&text);
    return true;
  }
  return false;
}

// Closing the window ends in a reject, yet the typed text is put in the grid first and so is among
// the values the destructor looks at.
void TEditMultipleArtistsForm::closeEvent(QCloseEvent *Event)
{
  EndEdit();
  QDialog::closeEvent(Event);
}

void TEditMultipleArtistsForm::done(int Result)
{
  // OK takes the text being typed; Cancel drops it with the rest.
  if (Result == QDialog::Accepted)
    EndEdit();
  else
    CancelEdit();
  // The text just committed may have made a row invalid, for example by a blank artist, so the
  // rows are checked again before OK may close the dialog.
  updateState();
  if (Result == QDialog::Accepted && !FOKButton->isEnabled())
    return;
  QDialog::done(Result);
}

void TEditMultipleArtistsForm::updateState()
{
  bool valid = FGrid->rowCount() > 0;
  // Setting colours and icons would emit itemChanged, which is connected to this method; without
  // the blocked signals it would call itself again and again.
  const QSignalBlocker quiet(FGrid);
  const QIcon warning = style()->standardIcon(QStyle::SP_MessageBoxWarning);
  for (int row = 0; row < FGrid->rowCount(); ++row) {
    const bool ok = IsRowValid(row);
    valid = valid && ok;
    const QBrush background = !ok            ? QBrush(kInvalidRowColour)
                              : row % 2 == 0 ? palette().alternateBase()
                                             : palette().base();
    for (int column = 0; column < 2; ++column)
      if (QTableWidgetItem *item = FGrid->item(row, column)) {
        item->setBackground(background);
        item->setData(Qt::DecorationRole, ok ? QVariant() : QVariant(warning));
      }
  }
  FOKButton->setEnabled(valid);
  const int current = FGrid->currentRow();
  // With 3 rows, row 0 can only move down and row 2 only up; without a current row (-1) neither
  // action is enabled.
  FUpAction->setEnabled(current > 0);
  FDownAction->setEnabled(current >= 0 && current < FGrid->rowCount() - 1);
}
