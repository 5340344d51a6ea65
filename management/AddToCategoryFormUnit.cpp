/*
 * Shows the rows of tblCategories in a list and hands back the id of the chosen one. The
 * constructor reads the whole table once and stores each id in its list item; Execute() runs the
 * dialog modally and takes the id from the current item.
 */
#include "management/AddToCategoryFormUnit.h"

#include "platform/AdoConnection.h"
#include "platform/AdoDataSet.h"
#include "ui/VXAHeaderPanelUnit.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>

TAddToCategoryForm::TAddToCategoryForm(TAdoConnection &Connection, QWidget *Parent)
  : TDialogBaseForm(Parent, QStringLiteral("AddToCategoryForm"))
{
  setWindowTitle(QStringLiteral("Add To Category"));
  TopHeaderPanel()->SetTitle(QStringLiteral("Add To Category"));
  TopHeaderPanel()->SetInfoCaption(QStringLiteral("Choose the category the selected tracks are added to."));
  setFixedSize(360, 400);
  FList = new QListWidget(this);
  FList->setObjectName(QStringLiteral("CategoryList"));
  FList->setGeometry(12, 72, width() - 24, 270);
  TAdoDataSet data(Connection);
  data.Open(QStringLiteral("SELECT Category_ID, Category_name FROM tblCategories ORDER BY Category_name"));
  for (; !data.Eof(); data.Next()) {
    auto *item = new QListWidgetItem(data.Field(1).toString(), FList);
    item->setData(Qt::UserRole, data.Field(0).toInt());
  }
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->setObjectName(QStringLiteral("Buttons"));
  buttons->setGeometry(12, 356, width() - 24, 30);
  QPushButton *ok = buttons->button(QDialogButtonBox::Ok);
  // OK starts disabled and waits for currentItemChanged, which also disables it again when there
  // is no current item any more.
  ok->setEnabled(false);
  connect(FList, &QListWidget::currentItemChanged, ok, [ok](QListWidgetItem *Current) { ok->setEnabled(Current != nullptr); });
  // A double click accepts directly, without passing through the OK button.
  connect(FList, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  DialogCreated();
}

int TAddToCategoryForm::Execute(TAdoConnection &Connection, int &CategoryId, QWidget *Parent)
{
  TAddToCategoryForm form(Connection, Parent);
  if (form.exec() != QDialog::Accepted || !form.FList->currentItem())
    return 0;
  // CategoryId is written only here, so a cancelled dialog leaves the caller's value as it was.
  CategoryId = form.FList->currentItem()->data(Qt::UserRole).toInt();
  return 1;
}
