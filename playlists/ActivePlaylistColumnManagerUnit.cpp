/*
 * Moves the queue view's columns between an XML file, a list in memory, a tree header and a
 * dialog. Loading fills the list from the file and, when given a tree, rebuilds its header with
 * ids and widths stored as item data. Saving with a tree reads that header and not the list, so
 * the tree must first have gone through LoadFromFile. The dialog works on the file alone: it loads
 * the rows into its own model, and OK writes them back through a fresh manager. A view that
 * already shows the columns therefore has to load the file again to follow the dialog.
 */
#include "playlists/ActivePlaylistColumnManagerUnit.h"

#include "platform/FileOps.h"
#include "playlists/files/LumoraPlaylistFileUnit.h"
#include "ui/translation/SimpleXMLUnit.h"
#include "ui/trees/VXADragTree.h"
#include "ui/controls/VXAHeaderPanelUnit.h"
#include "ui/controls/VXASpinEx.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStandardItemModel>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>

namespace {

// IdRole serves two places: the sections of the tree header and the checkbox items of the dialog.
// WidthRole is set on header sections alone.
enum { IdRole = Qt::UserRole + 1, WidthRole = Qt::UserRole + 2 };

// A file this large was not written by the program.
constexpr qint64 kMaxColumnFileSize = 1024 * 1024;

// The row order here becomes the column order of a newly created file; the ids play no part in it.
const struct
{
  const char *Name;
  int Id, Width;
  bool Visible;
} kDefaultColumns[] = {
    {"Artist", apcArtist, 136, true},      {"Title", apcTitle, 177, true}, {"Rating", apcRating, 80, true},
    {"Length", apcLength, 59, true},       {"Album", apcAlbum, 235, true}, {"Genre", apcGenre, 89, true},
    {"Filename", apcFileName, 102, false}, {"BPM", apcBpm, 43, false},
};

// Tells an empty text from an unreadable one: with Missing 0 and Invalid -1, "" gives 0, "12a"
// gives -1 and " 80 " gives 80. Blanks alone are not empty and give Invalid.
int NumberOr(const QString &Text, int Missing, int Invalid)
{
  if (Text.isEmpty())
    return Missing;
  bool ok = false;
  const int value = Text.trimmed().toInt(&ok);
  return ok ? value : Invalid;
}

// The encoding named in the first line has to agree with the toLatin1 call in WriteFileOrRaise. A
// visible column is written as -1 and a hidden one as 0, and the loader takes nothing but -1 for
// visible.
QString WriteColumns(const std::vector<TAPColumn> &Columns)
{
  const QString crlf = QStringLiteral("\r\n");
  QString text =
      QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><xmldata id=\"Lumora Active Playlist Columns\">") +
      crlf;
  text += QStringLiteral("<columns>") + crlf;
  for (const TAPColumn &column : Columns)
    text += QStringLiteral("<column name=\"%1\" id=\"%2\" width=\"%3\" visible=\"%4\"/>")
                .arg(TLumoraPlaylistFile::EncodePlaylistText(column.Name))
                .arg(column.Id)
                .arg(column.Width)
                .arg(column.Visible ? -1 : 0) +
            crlf;
  text += QStringLiteral("</columns>") + crlf + QStringLiteral("</xmldata>") + crlf;
  return text;
}

// A failed write leaves as an exception that nothing in this unit catches, so callers of the save
// methods, of LoadOrCreate and of the dialog's Execute have to expect it.
void WriteFileOrRaise(const QString &FileName, const QString &Text)
{
  if (!LumoraFileOps::ReplaceFileContents(FileName, Text.toLatin1()))
    throw std::runtime_error(("Cannot write the column file " + FileName).toStdString());
}

} // namespace

// ============================================================================ manager

void TActivePlaylistColumnManager::AddColumn(const QString &Name, int Width, int Id, bool Visible)
{
  // Width comes before Id here, while TAPColumn holds Id before Width. Both are int, so swapped
  // arguments compile without complaint.
  FColumns.push_back({Name, Id, Width, Visible});
}

void TActivePlaylistColumnManager::LoadFromFile(const QString &FileName, QTreeWidget *Tree)
{
  // Cleared before the file is opened, so a failed read leaves no old columns. It also keeps
  // LoadOrCreate from doubling the defaults that CreateDefaultFile has just put in the list.
  FColumns.clear();
  QFile file(FileName);
  // When the file cannot be opened or is too large, the header part below still runs, and a tree
  // is left with its "#" section alone.
  if (file.open(QIODevice::ReadOnly) && file.size() <= kMaxColumnFileSize) {
    TxmlParserMS parser;
    const std::unique_ptr<TxmlNode> root = parser.Parse(TLumoraPlaylistFile::DecodeXmlBytes(file.readAll()));
    // Children count from 1: the first child of the root is the "columns" element, and the loop
    // runs up to and including ChildCount.
    if (const TxmlNode *columns = root ? root->Child(1) : nullptr)
      for (int i = 1; i <= columns->ChildCount(); ++i) {
        const TxmlNode *node = columns->Child(i);
        // An empty width becomes 0 and an unreadable one -1; an id fails to -1 either way. A
        // column is visible only when the text reads as -1, so "1" hides it.
        AddColumn(node->Attribute(QStringLiteral("name")), NumberOr(node->Attribute(QStringLiteral("width")), 0, -1),
                  NumberOr(node->Attribute(QStringLiteral("id")), -1, -1),
                  NumberOr(node->Attribute(QStringLiteral("visible")), 0, 0) == -1);
      }
  }
  if (!Tree)
    return;
  // The extra section is "#" at index 0, which is why column i of the list sits at section i + 1
  // throughout.
  Tree->setColumnCount(GetCount() + 1);
  QTreeWidgetItem *header = Tree->headerItem();
  QHeaderView *sections = Tree->header();
  sections->setSectionsMovable(true);
  // Keeps "#" at the left edge while the other sections can be dragged.
  sections->setFirstSectionMovable(false);
  header->setText(0, QStringLiteral("#"));
  // SaveToFile recognises the section by this id and leaves it out of the file.
  header->setData(0, IdRole, int(apcNumber));
  sections->resizeSection(0, 30);
  sections->setSectionResizeMode(0, QHeaderView::Fixed);
  sections->setSectionHidden(0, false);
  for (int i = 0; i < GetCount(); ++i) {
    const TAPColumn &column = FColumns[size_t(i)];
    header->setText(i + 1, column.Name);
    header->setData(i + 1, IdRole, column.Id);
    // A hidden section answers 0 for its size: its width is kept here.
    header->setData(i + 1, WidthRole, column.Width);
    // An unreadable width, held as -1, is raised to 0 for the section. WidthRole keeps the
    // unclamped number, so a column that stays hidden is saved with -1 again.
    sections->resizeSection(i + 1, std::max(column.Width, 0));
    // The rating's stars have one width.
    const bool rating = column.Name.compare(QStringLiteral("Rating"), Qt::CaseInsensitive) == 0;
    sections->setSectionResizeMode(i + 1, rating ? QHeaderView::Fixed : QHeaderView::Interactive);
    sections->setSectionHidden(i + 1, !column.Visible);
  }
}

void TActivePlaylistColumnManager::SaveToFile(const QString &FileName, const QTreeWidget *Tree) const
{
  if (!Tree) {
    WriteFileOrRaise(FileName, WriteColumns(FColumns));
    return;
  }
  // The order the user dragged the columns into is the order that is kept.
  std::vector<TAPColumn> columns;
  // From here on FColumns is neither read nor updated; what is written comes from the header
  // alone.
  const QHeaderView *sections = Tree->header();
  const QTreeWidgetItem *header = Tree->headerItem();
  for (int visual = 0; visual < sections->count(); ++visual) {
    // Texts, ids and widths are stored by logical index, which dragging does not change. With
    // Title dragged in front of Artist in the default set, visual 1 is logical 2, and Title is
    // written first.
    const int logical = sections->logicalIndex(visual);
    const int id = header->data(logical, IdRole).toInt();
    // The loader adds "#" itself, so a saved one would come back as a second column.
    if (id == apcNumber)
      continue;
    // A visible section gives its present size, as the user may have resized it. A hidden one
    // gives the width stored at the last load.
    const bool hidden = sections->isSectionHidden(logical);
    columns.push_back({header->text(logical), id,
                       hidden ? header->data(logical, WidthRole).toInt() : sections->sectionSize(logical), !hidden});
  }
  WriteFileOrRaise(FileName, WriteColumns(columns));
}

// Appends to the list, so it expects a manager without columns, then writes the list without a
// tree.
void TActivePlaylistColumnManager::CreateDefaultFile(const QString &FileName)
{
  for (const auto &column : kDefaultColumns)
    AddColumn(QLatin1String(column.Name), column.Width, column.Id, column.Visible);
  SaveToFile(FileName);
}

void TActivePlaylistColumnManager::LoadOrCreate(const QString &FileName, QTreeWidget *Tree)
{
  // Only existence is tested. A damaged file is not replaced by the defaults; it loads as an empty
  // list.
  if (!QFile::exists(FileName))
    CreateDefaultFile(FileName);
  LoadFromFile(FileName, Tree);
}

// ============================================================================ dialog

TSelectAPColumnsForm::TSelectAPColumnsForm(const QString &FileName, QWidget *Parent)
    : TDialogBaseForm(Parent, QStringLiteral("SelectAPColumnsForm"))
{
  setWindowTitle(QStringLiteral("Select Columns"));
  TopHeaderPanel()->SetTitle(QStringLiteral("Select Columns"));
  TopHeaderPanel()->SetInfoCaption(QStringLiteral("Select the columns that should be visible in the Active Playlist."));
  TopHeaderPanel()->SetExtraCaption(
      QStringLiteral("You can rearrange the order of the columns by using the move up/down buttons."));

  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 72, 8, 8);
  auto *bar = new QToolBar(this);
  bar->setObjectName(QStringLiteral("ToolBar"));
  FMoveUp = bar->addAction(QStringLiteral("Move Up"));
  FMoveUp->setObjectName(QStringLiteral("MoveUpAction"));
  FMoveDown = bar->addAction(QStringLiteral("Move Down"));
  FMoveDown->setObjectName(QStringLiteral("MoveDownAction"));
  auto *spacer = new QWidget(bar);
  spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  bar->addWidget(spacer);
  FSelectAll = bar->addAction(QStringLiteral("Select All"));
  FSelectAll->setObjectName(QStringLiteral("SelectAllAction"));
  FClearSelection = bar->addAction(QStringLiteral("Clear Selection"));
  FClearSelection->setObjectName(QStringLiteral("ClearSelectionAction"));
  auto *row = new QHBoxLayout;
  row->addWidget(bar, 1);
  auto *widthLabel = new QLabel(QStringLiteral("Width"), this);
  widthLabel->setObjectName(QStringLiteral("WidthLabel"));
  row->addWidget(widthLabel);
  FWidth = new TVXASpinEditXP(this);
  FWidth->setObjectName(QStringLiteral("WidthSpinEdit"));
  FWidth->SetMinValue(0);
  FWidth->SetMaxValue(2000);
  FWidth->SetControlWidth(70);
  FWidth->setFixedSize(70, 24);
  row->addWidget(FWidth);
  layout->addLayout(row);

  // Each row holds the checkbox with the column id, the name, and the width as text. SaveToFile
  // reads them back by these positions.
  FModel = new QStandardItemModel(0, 3, this);
  FModel->setHorizontalHeaderLabels({QString(), QStringLiteral("Column name"), QStringLiteral("Width")});
  FTree = new TVXADragTree(this);
  FTree->setObjectName(QStringLiteral("VST"));
  FTree->setModel(FModel);
  FTree->setRootIsDecorated(false);
  FTree->setSelectionMode(QAbstractItemView::ExtendedSelection);
  FTree->setSelectionBehavior(QAbstractItemView::SelectRows);
  FTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FTree->header()->resizeSection(0, 24);
  FTree->header()->resizeSection(1, 398);
  FTree->header()->resizeSection(2, 75);
  layout->addWidget(FTree);

  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->setObjectName(QStringLiteral("Buttons"));
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  TActivePlaylistColumnManager columns;
  // Without a tree this fills the list alone. A missing file gives an empty dialog, since the
  // defaults are created in LoadOrCreate and not here.
  columns.LoadFromFile(FileName);
  for (int i = 0; i < columns.GetCount(); ++i) {
    const TAPColumn &column = columns.GetColumn(i);
    auto *check = new QStandardItem;
    check->setCheckable(true);
    check->setCheckState(column.Visible ? Qt::Checked : Qt::Unchecked);
    check->setData(column.Id, IdRole);
    // Without the drop flag on its items, a dragged row can land between rows but not inside one.
    // SaveToFile walks the top level alone and would lose a nested row.
    check->setFlags(check->flags() & ~Qt::ItemIsDropEnabled);
    auto *name = new QStandardItem(column.Name);
    name->setFlags(name->flags() & ~Qt::ItemIsDropEnabled);
    auto *width = new QStandardItem(QString::number(column.Width));
    width->setFlags(width->flags() & ~Qt::ItemIsDropEnabled);
    FModel->appendRow({check, name, width});
  }

  connect(FTree->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { updateActions(); });
  // A move can bring the selected row to an end of the list without changing the selection, so the
  // buttons are judged again here too.
  connect(FModel, &QStandardItemModel::rowsMoved, this, [this] { updateActions(); });
  connect(FMoveUp, &QAction::triggered, this, [this] { move(false); });
  connect(FMoveDown, &QAction::triggered, this, [this] { move(true); });
  connect(FSelectAll, &QAction::triggered, FTree, &TVXADragTree::CheckAll);
  connect(FClearSelection, &QAction::triggered, FTree, &TVXADragTree::UncheckAll);
  connect(FWidth, &TVXASpinEditXP::Change, this, [this] { widthEdited(); });
  updateActions();
  resize(660, 460);
  DialogCreated();
}

// Cancel leaves the file untouched.
bool TSelectAPColumnsForm::Execute(const QString &FileName, QWidget *Parent)
{
  TSelectAPColumnsForm dialog(FileName, Parent);
  if (dialog.exec() != QDialog::Accepted)
    return false;
  dialog.SaveToFile(FileName);
  return true;
}

void TSelectAPColumnsForm::updateActions()
{
  // The selection comes in no promised order, so the topmost row is searched for. With 8 rows, row
  // 0 disables Move Up and row 7 alone disables Move Down; no selection leaves first at -1 and
  // disables both.
  const QModelIndexList rows = FTree->selectionModel()->selectedRows();
  int first = -1;
  for (const QModelIndex &row : rows)
    if (first == -1 || row.row() < first)
      first = row.row();
  FMoveUp->setEnabled(first > 0);
  FMoveDown->setEnabled(first >= 0 && first < FModel->rowCount() - 1);
  // While the flag is set, widthEdited ignores changes, so showing a row's width is not taken for
  // an edit by the user.
  FUpdating = true;
  FWidth->SetControlEnabled(first >= 0);
  if (first >= 0)
    FWidth->SetValue(FModel->item(first, 2)->text().toInt());
  FUpdating = false;
}

// With several rows selected, only the topmost gets the new width, the same row whose width
// updateActions shows.
void TSelectAPColumnsForm::widthEdited()
{
  if (FUpdating)
    return;
  const QModelIndexList rows = FTree->selectionModel()->selectedRows();
  if (rows.isEmpty())
    return;
  int first = rows.first().row();
  for (const QModelIndex &row : rows)
    first = std::min(first, row.row());
  FModel->item(first, 2)->setText(QString::number(FWidth->Value()));
}

void TSelectAPColumnsForm::move(bool Down)
{
  FTree->SetMaxItemIndex(FModel->rowCount());
  if (Down)
    FTree->MoveSelectedDown();
  else
    FTree->MoveSelectedUp();
  // Fetched after the move, because the row numbers have changed by then.
  const QModelIndexList rows = FTree->selectionModel()->selectedRows();
  if (!rows.isEmpty())
    FTree->scrollTo(rows.first());
  updateActions();
}

void TSelectAPColumnsForm::SaveToFile(const QString &FileName) const
{
  TActivePlaylistColumnManager columns;
  // The row order becomes the column order in the file. Unchecked rows are written too, marked as
  // hidden, so they keep their place and width.
  for (int row = 0; row < FModel->rowCount(); ++row) {
    const QStandardItem *check = FModel->item(row, 0);
    columns.AddColumn(FModel->item(row, 1)->text(), FModel->item(row, 2)->text().toInt(), check->data(IdRole).toInt(),
                      check->checkState() == Qt::Checked);
  }
  columns.SaveToFile(FileName);
}
