#include "tagtools/TagSaveErrorFormUnit.h"

#include "ui/VXAHeaderPanelUnit.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

TTagSaveErrorForm::TTagSaveErrorForm(const std::vector<TSaveErrorItem> &Errors, QWidget *Parent)
  : TDialogBaseForm(Parent, QStringLiteral("TagSaveErrorForm"))
{
  setWindowTitle(QStringLiteral("Error Saving Tags"));
  TopHeaderPanel()->SetTitle(QStringLiteral("Error Saving Tags"));
  TopHeaderPanel()->SetInfoCaption(QStringLiteral("The tags of these files could not be saved. The files are unchanged."));
  setFixedSize(640, 400);
  FList = new QTreeWidget(this);
  FList->setObjectName(QStringLiteral("ErrorList"));
  FList->setGeometry(12, 72, width() - 24, 280);
  FList->setRootIsDecorated(false);
  FList->setHeaderLabels({QStringLiteral("File"), QStringLiteral("Reason")});
  FList->header()->resizeSection(0, 360);
  for (const TSaveErrorItem &error : Errors) {
    auto *item = new QTreeWidgetItem(QStringList{error.FileName, error.ExceptionMessage});
    item->setToolTip(0, error.FileName);
    // The whole report (class and message) stays reachable for a bug report.
    item->setToolTip(1, error.ErrorReport);
    FList->addTopLevelItem(item);
  }
  auto *close = new QPushButton(QStringLiteral("Close"), this);
  close->setObjectName(QStringLiteral("CloseButton"));
  close->setDefault(true);
  close->setGeometry(width() - 87, 364, 75, 25);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  DialogCreated();
}

void TTagSaveErrorForm::Execute(const std::vector<TSaveErrorItem> &Errors, QWidget *Parent)
{
  if (Errors.empty())
    return;
  TTagSaveErrorForm form(Errors, Parent);
  form.exec();
}
