/*
 * Asks for an existing folder and returns it with a trailing slash. The constructor ties the OK
 * button to the text of the edit, so a typed path and one picked with Browse pass the same check.
 * Execute runs the dialog modally and reads the folder only after OK.
 */
#include "plugins/covers/PictureDestDirFormUnit.h"

#include "ui/translation/LumoraTranslationEngineUnit.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TPictureDestDirForm::TPictureDestDirForm(QWidget *Parent) : QDialog(Parent)
{
  setObjectName(QStringLiteral("PictureDestDirForm"));
  setWindowTitle(QStringLiteral("Select Destination Folder"));
  auto *layout = new QVBoxLayout(this);
  auto *label = new QLabel(QStringLiteral("&Destination Folder:"), this);
  layout->addWidget(label);
  auto *row = new QHBoxLayout;
  FEdit = new QLineEdit(this);
  FEdit->setObjectName(QStringLiteral("DestinationEdit"));
  // The buddy makes the label's "&D" shortcut move the focus to the edit.
  label->setBuddy(FEdit);
  row->addWidget(FEdit, 1);
  auto *browse = new QPushButton(QStringLiteral("Browse..."), this);
  browse->setObjectName(QStringLiteral("BrowseButton"));
  row->addWidget(browse);
  layout->addLayout(row);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  FOk = new QPushButton(QStringLiteral("OK"), this);
  FOk->setObjectName(QStringLiteral("OkButton"));
  FOk->setDefault(true);
  // The edit starts empty and textChanged fires only on a change, so the initial state has to be
  // set here.
  FOk->setEnabled(false);
  auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("CancelButton"));
  buttons->addWidget(FOk);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  // OK only while the edit names an existing folder.
  connect(FEdit, &QLineEdit::textChanged, this,
          [this](const QString &Text) { FOk->setEnabled(!Text.isEmpty() && QFileInfo(Text).isDir()); });
  connect(browse, &QPushButton::clicked, this, [this] {
    const QString folder = QFileDialog::getExistingDirectory(this, windowTitle(), FEdit->text());
    // A cancelled folder dialog returns an empty string, and the text already entered stays.
    if (!folder.isEmpty())
      FEdit->setText(folder);
  });
  connect(FOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  resize(420, 120);
  TLumoraTranslationEngine::GetInstance().TranslateForm(this);
  // Needs the final size, so it follows resize.
  if (Parent)
    move(Parent->geometry().center() - rect().center());
}

QString TPictureDestDirForm::Folder() const
{
  const QString folder = FEdit->text();
  // An empty edit would give "/" here; Execute does not get that far because OK is disabled then.
  return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QString TPictureDestDirForm::Execute(QWidget *Parent)
{
  TPictureDestDirForm form(Parent);
  return form.exec() == QDialog::Accepted ? form.Folder() : QString();
}
