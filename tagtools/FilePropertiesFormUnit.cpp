#include "tagtools/FilePropertiesFormUnit.h"

#include "audiofile/VXAAudioFileUnit.h"
#include "core/VXAClassHelperUnit.h"
#include "ui/VXAHeaderPanelUnit.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHeaderView>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>

TFilePropertiesForm::TFilePropertiesForm(const QString &FileName, QWidget *Parent)
  : TDialogBaseForm(Parent, QStringLiteral("FilePropertiesForm"))
{
  const QFileInfo info(FileName);
  setWindowTitle(QStringLiteral("Properties"));
  TopHeaderPanel()->SetTitle(QStringLiteral("Properties"));
  TopHeaderPanel()->SetInfoCaption(info.fileName());
  setFixedSize(460, 380);
  FList = new QTreeWidget(this);
  FList->setObjectName(QStringLiteral("PropertyList"));
  FList->setGeometry(12, 72, 436, 260);
  FList->setHeaderLabels({QStringLiteral("Property"), QStringLiteral("Value")});
  FList->setRootIsDecorated(false);
  FList->header()->resizeSection(0, 130);
  const auto add = [this](const QString &Name, const QString &Value) {
    FList->addTopLevelItem(new QTreeWidgetItem(QStringList{Name, Value}));
  };
  add(QStringLiteral("Name"), info.fileName());
  add(QStringLiteral("Folder"), info.absolutePath());
  if (!info.exists()) {
    add(QStringLiteral("Status"), QStringLiteral("The file does not exist."));
  } else {
    add(QStringLiteral("Size"), QStringLiteral("%1 (%2 bytes)").arg(TVXAClassHelper::FormatSize(info.size(), true), QLocale().toString(info.size())));
    add(QStringLiteral("Modified"), QLocale().toString(info.lastModified(), QLocale::ShortFormat));
    add(QStringLiteral("Read-only"), info.isWritable() ? QStringLiteral("No") : QStringLiteral("Yes"));
    add(QStringLiteral("Format"), TVXAClassHelper::GetAudioFormatName(FileName));
  }
  auto *close = new QPushButton(QStringLiteral("Close"), this);
  close->setObjectName(QStringLiteral("CloseButton"));
  close->setDefault(true);
  close->setGeometry(373, 344, 75, 25);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  DialogCreated();
}

void TFilePropertiesForm::Execute(const QString &FileName)
{
  TFilePropertiesForm form(FileName);
  form.exec();
}
