#include "tagtools/TagExaminerFormUnit.h"

#include "audiofile/VXAAudioFileUnit.h"
#include "ui/VXAHeaderPanelUnit.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

#include <memory>

namespace {

// The facade's text properties of a file, by name; empty for a file that does not load.
QList<QPair<QString, QString>> readTags(const QString &FileName)
{
  QList<QPair<QString, QString>> tags;
  auto file = std::make_unique<TVXAAudioFile>();
  const bool loaded = !FileName.isEmpty() && file->LoadFromFile(FileName);
#define LUMORA_EXAMINE_TEXT(Name) tags.append({QStringLiteral(#Name), loaded ? file->Get##Name() : QString()});
  LUMORA_FACADE_TEXT_PROPERTIES(LUMORA_EXAMINE_TEXT)
#undef LUMORA_EXAMINE_TEXT
  return tags;
}

} // namespace

TTagExaminerForm::TTagExaminerForm(const QString &FileName, const QString &SecondFileName, QWidget *Parent)
  : TDialogBaseForm(Parent, QStringLiteral("TagExaminerForm"))
{
  const bool two = !SecondFileName.isEmpty();
  setWindowTitle(QStringLiteral("Tag Examiner"));
  TopHeaderPanel()->SetTitle(QStringLiteral("Tag Examiner"));
  TopHeaderPanel()->SetInfoCaption(two ? QFileInfo(FileName).fileName() + QStringLiteral(" / ") + QFileInfo(SecondFileName).fileName()
                                       : QFileInfo(FileName).fileName());
  setFixedSize(two ? 720 : 500, 520);
  FList = new QTreeWidget(this);
  FList->setObjectName(QStringLiteral("TagList"));
  FList->setGeometry(12, 72, width() - 24, 400);
  FList->setRootIsDecorated(false);
  QStringList headers{QStringLiteral("Field"), QFileInfo(FileName).fileName()};
  if (two)
    headers << QFileInfo(SecondFileName).fileName();
  FList->setHeaderLabels(headers);
  FList->header()->resizeSection(0, 150);
  const auto first = readTags(FileName);
  const auto second = two ? readTags(SecondFileName) : decltype(first)();
  for (int i = 0; i < first.size(); ++i) {
    if (first.at(i).second.isEmpty() && (i >= second.size() || second.at(i).second.isEmpty()))
      continue;
    QStringList row{first.at(i).first, first.at(i).second};
    if (two)
      row << second.at(i).second;
    FList->addTopLevelItem(new QTreeWidgetItem(row));
  }
  auto *close = new QPushButton(QStringLiteral("Close"), this);
  close->setObjectName(QStringLiteral("CloseButton"));
  close->setDefault(true);
  close->setGeometry(width() - 87, 484, 75, 25);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  DialogCreated();
}

void TTagExaminerForm::Execute(const QString &FileName, const QString &SecondFileName)
{
  TTagExaminerForm form(FileName, SecondFileName);
  form.exec();
}
