#include "tagtools/EditMultipleArtistsFormUnit.h"

#include "core/VXAClassHelperUnit.h"
#include "database/management/MultipleArtistsUnit.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

TEditMultipleArtistsForm::TEditMultipleArtistsForm(QWidget *Parent) : QDialog(Parent)
{
  setObjectName(QStringLiteral("EditMultipleArtistsForm"));
  setWindowTitle(QStringLiteral("Edit Multiple Artists"));
  resize(460, 320);
  auto *layout = new QVBoxLayout(this);
  auto *title = new QLabel(QStringLiteral("Edit Multiple Artists"), this);
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  layout->addWidget(title);
  layout->addWidget(new QLabel(QStringLiteral("Manage the artists which are involved in the selected track."), this));
  auto *tools = new QHBoxLayout;
  const auto button = [this, tools](const char *Name, const char *Caption, void (TEditMultipleArtistsForm::*Run)()) {
    auto *b = new QPushButton(QString::fromLatin1(Caption), this);
    b->setObjectName(QString::fromLatin1(Name));
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, Run);
    tools->addWidget(b);
    return b;
  };
  button("AddAction", "Add", &TEditMultipleArtistsForm::AddRow);
  button("RemoveAction", "Remove", &TEditMultipleArtistsForm::RemoveSelected);
  button("ExtractArtistsAction", "Extract Artists", &TEditMultipleArtistsForm::ExtractArtists)->setToolTip(QStringLiteral("Extract artists"));
  FUpButton = button("UpAction", "Move Up", &TEditMultipleArtistsForm::MoveUp);
  FDownButton = button("DownAction", "Move Down", &TEditMultipleArtistsForm::MoveDown);
  tools->addStretch(1);
  layout->addLayout(tools);
  FGrid = new QTableWidget(0, 2, this);
  FGrid->setObjectName(QStringLiteral("VST"));
  FGrid->setHorizontalHeaderLabels({QStringLiteral("Command"), QStringLiteral("Artist")});
  FGrid->horizontalHeader()->setStretchLastSection(true);
  FGrid->setColumnWidth(0, 110);
  FGrid->verticalHeader()->hide();
  FGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  layout->addWidget(FGrid, 1);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  FOKButton = new QPushButton(QStringLiteral("OK"), this);
  FOKButton->setObjectName(QStringLiteral("OKButton"));
  FOKButton->setDefault(true);
  auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("CancelButton"));
  buttons->addWidget(FOKButton);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  connect(FOKButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(FGrid, &QTableWidget::itemChanged, this, &TEditMultipleArtistsForm::updateState);
  connect(FGrid, &QTableWidget::currentCellChanged, this, &TEditMultipleArtistsForm::updateState);
  updateState();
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

void TEditMultipleArtistsForm::appendRow(const QString &Command, const QString &Artist)
{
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

bool TEditMultipleArtistsForm::IsRowValid(int Row) const
{
  const QTableWidgetItem *command = FGrid->item(Row, 0), *artist = FGrid->item(Row, 1);
  return artist && !artist->text().trimmed().isEmpty() && (Row == 0 || (command && !command->text().trimmed().isEmpty()));
}

void TEditMultipleArtistsForm::AddRow()
{
  appendRow(QString(), QString());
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
  if (rows.isEmpty() || rows == QList<int>{0})
    return;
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

void TEditMultipleArtistsForm::moveRow(int From, int To)
{
  if (From < 0 || To < 0 || From >= FGrid->rowCount() || To >= FGrid->rowCount())
    return;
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

void TEditMultipleArtistsForm::ExtractArtists()
{
  if (FGrid->rowCount() == 0)
    return;
  const TExtractArtistsClass found(FGrid->item(0, 1)->text());
  if (found.Artists().size() < 2)
    return;
  FGrid->setRowCount(0);
  for (qsizetype i = 0; i < found.Artists().size(); ++i)
    appendRow(i == 0 ? QString() : found.Joiners().value(i), found.Artists().at(i));
  FGrid->setCurrentCell(0, 1);
  updateState();
}

void TEditMultipleArtistsForm::updateState()
{
  bool valid = FGrid->rowCount() > 0;
  const QSignalBlocker quiet(FGrid);
  for (int row = 0; row < FGrid->rowCount(); ++row) {
    const bool ok = IsRowValid(row);
    valid = valid && ok;
    for (int column = 0; column < 2; ++column)
      if (QTableWidgetItem *item = FGrid->item(row, column))
        item->setBackground(ok ? QBrush() : QBrush(QColor(255, 220, 220)));
  }
  FOKButton->setEnabled(valid);
  const int current = FGrid->currentRow();
  FUpButton->setEnabled(current > 0);
  FDownButton->setEnabled(current >= 0 && current < FGrid->rowCount() - 1);
}
