/*
 * Asks for an XML file and for the kinds of data to import from it. The constructor builds the
 * controls and ties each change of the file name or of a check mark to updateImportButton, which
 * decides whether Import can be pressed. Execute runs the dialog modally and hands the answers
 * over; the import itself is left to the caller.
 */
#include "management/manager/MIBImportDialogFormUnit.h"

#include "management/ManagementFormsUnit.h"
#include "ui/controls/VXAHeaderPanelUnit.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The list's order; the options are read by position.
const char *const kKinds[] = {"Artists", "Relations", "Albums", "Publishers", "Styles", "Genres", "User entered items"};

} // namespace

TMIBImportDialogForm::TMIBImportDialogForm(QWidget *Parent)
    : TDialogBaseForm(Parent, QStringLiteral("MIBImportDialogForm"))
{
  setWindowTitle(QStringLiteral("Import Music Information Browser data"));
  TopHeaderPanel()->SetTitle(QStringLiteral("Import Music Information Browser data"));
  TopHeaderPanel()->SetInfoCaption(QStringLiteral("Select the data you would like to import from the list below"));
  resize(460, 400);
  QVBoxLayout *layout = ManagementForms::BodyLayout(this);

  auto *label = new QLabel(QStringLiteral("Source File"), this);
  label->setObjectName(QStringLiteral("SourceFileLabel"));
  layout->addWidget(label);
  auto *row = new QHBoxLayout;
  FFileNameEdit = new QLineEdit(this);
  FFileNameEdit->setObjectName(QStringLiteral("FileNameEdit"));
  label->setBuddy(FFileNameEdit);
  FBrowse = new QPushButton(QStringLiteral("Browse"), this);
  FBrowse->setObjectName(QStringLiteral("BrowseVXABitBtn"));
  row->addWidget(FFileNameEdit, 1);
  row->addWidget(FBrowse);
  layout->addLayout(row);

  FList = new QListWidget(this);
  FList->setObjectName(QStringLiteral("ImportCheckListBox"));
  for (const char *kind : kKinds) {
    auto *item = new QListWidgetItem(QString::fromLatin1(kind), FList);
    // The flag alone shows no check box: Qt draws one only once the item also has a check state.
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  layout->addWidget(FList, 1);

  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  FImport = new QPushButton(QStringLiteral("Import"), this);
  FImport->setObjectName(QStringLiteral("btnImport"));
  FImport->setDefault(true);
  FCancel = new QPushButton(QStringLiteral("Cancel"), this);
  FCancel->setObjectName(QStringLiteral("btnCancel"));
  buttons->addWidget(FImport);
  buttons->addWidget(FCancel);
  layout->addLayout(buttons);

  connect(FFileNameEdit, &QLineEdit::textChanged, this, &TMIBImportDialogForm::updateImportButton);
  connect(FList, &QListWidget::itemChanged, this, &TMIBImportDialogForm::updateImportButton);
  connect(FBrowse, &QPushButton::clicked, this, &TMIBImportDialogForm::browse);
  connect(FImport, &QPushButton::clicked, this, &QDialog::accept);
  connect(FCancel, &QPushButton::clicked, this, &QDialog::reject);
  // The signals were connected after the list was filled, so nothing has set the button yet for
  // the empty name and the unchecked rows.
  updateImportButton();
  DialogCreated();
}

// Reads the check marks by row number, so the order of kKinds and the numbers here must change
// together: row 2 is "Albums" and fills Albums.
TMIBImportOptions TMIBImportDialogForm::Options() const
{
  const auto on = [this](int Row) { return FList->item(Row)->checkState() == Qt::Checked; };
  TMIBImportOptions o;
  o.Artists = on(0);
  o.Relations = on(1);
  o.Albums = on(2);
  o.Publishers = on(3);
  o.Styles = on(4);
  o.Genres = on(5);
  o.UserItems = on(6);
  return o;
}

void TMIBImportDialogForm::updateImportButton()
{
  // The name is tested only for being empty; a typed path may still name a file that does not
  // exist.
  FImport->setEnabled(!FFileNameEdit->text().isEmpty() && Options().Any());
}

void TMIBImportDialogForm::browse()
{
  const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Import Music Information Browser data"),
                                                    FFileNameEdit->text(), QStringLiteral("XML Files (*.xml)"));
  // Cancel gives an empty name, which must not wipe out what was typed. Setting the text also
  // refreshes the Import button through textChanged.
  if (!file.isEmpty())
    FFileNameEdit->setText(file);
}

// Both arguments keep the caller's values unless the result is QDialog::Accepted.
int TMIBImportDialogForm::Execute(QString &FileName, TMIBImportOptions &Options, QWidget *Parent)
{
  TMIBImportDialogForm dialog(Parent);
  const int result = dialog.exec();
  if (result == QDialog::Accepted) {
    FileName = dialog.FFileNameEdit->text();
    Options = dialog.Options();
  }
  return result;
}
