#include "tageditor/fields/APICEditFormUnit.h"

#include "core/app/L2GlobalUnit.h"
#include "core/text/L2ValueListsUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "ui/dialogs/DialogButtonsUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"

#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

bool sameText(const QString &A, const QString &B) { return QString::localeAwareCompare(A.toLower(), B.toLower()) == 0; }

} // namespace

TAPICEditForm::TAPICEditForm(QWidget *Parent) : QDialog(Parent)
{
  setObjectName(QStringLiteral("APICEditForm"));
  setWindowTitle(QStringLiteral("Attached Picture"));
  auto *group = new QGroupBox(QStringLiteral(" Picture "), this);
  FDescriptionLabel = new QLabel(QStringLiteral("Description:"), group);
  FDescriptionEdit = new QLineEdit(group);
  FDescriptionEdit->setObjectName(QStringLiteral("DescriptionEdit"));
  auto *pictureLabel = new QLabel(QStringLiteral("Picture:"), group);
  FPictureEdit = new QLineEdit(group);
  FPictureEdit->setObjectName(QStringLiteral("PictureEdit"));
  FBrowseButton = new QPushButton(QStringLiteral("Browse"), group);
  FBrowseButton->setObjectName(QStringLiteral("BrowseButton"));
  FTypeLabel = new QLabel(QStringLiteral("Picture Type:"), group);
  FTypeCombo = new QComboBox(group);
  FTypeCombo->setObjectName(QStringLiteral("PictureTypeComboBox"));
  FTypeCombo->addItems(TPictureTypeList::GetListText().split(QStringLiteral("\r\n")));
  auto *grid = new QGridLayout(group);
  grid->addWidget(FDescriptionLabel, 0, 0);
  grid->addWidget(FDescriptionEdit, 0, 1, 1, 2);
  grid->addWidget(pictureLabel, 1, 0);
  grid->addWidget(FPictureEdit, 1, 1);
  grid->addWidget(FBrowseButton, 1, 2);
  grid->addWidget(FTypeLabel, 2, 0);
  grid->addWidget(FTypeCombo, 2, 1, 1, 2);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addLayout(MakeOKCancelRow(this, FOKButton, FCancelButton));
  connect(FDescriptionEdit, &QLineEdit::textChanged, this, &TAPICEditForm::ChangeHandler);
  connect(FPictureEdit, &QLineEdit::textChanged, this, &TAPICEditForm::ChangeHandler);
  connect(FBrowseButton, &QPushButton::clicked, this, &TAPICEditForm::browse);
  FDescriptionEdit->installEventFilter(this);
  FChooseFile = [this](const QString &StartFolder) {
    return QFileDialog::getOpenFileName(
        this, QString(), StartFolder,
        QStringLiteral("All Picture Files (*.png *.gif *.jpg *.jpeg *.bmp *.ico);;PNG Images (*.png);;JPEG Images File "
                       "(*.jpg);;JPEG Images File (*.jpeg);;GIF Images (*.gif);;Bitmaps (*.bmp);;Icons (*.ico)"));
  };
  resize(420, sizeHint().height());
  TLumoraTranslationEngine::GetInstance().TranslateForm(this);
}

bool TAPICEditForm::eventFilter(QObject *Watched, QEvent *Event)
{
  if (Watched == FDescriptionEdit && Event->type() == QEvent::FocusOut)
    DescriptionEditExit();
  return QDialog::eventFilter(Watched, Event);
}

void TAPICEditForm::Prepare(bool EditMode, const QString &ExistingDescriptions, quint8 PictureType,
                            const QString &FileName, const QString &Description, bool FileOnly)
{
  FEditMode = EditMode;
  FFileOnly = FileOnly;
  FExisting = ExistingDescriptions.isEmpty()
                  ? QStringList()
                  : ExistingDescriptions.split(QRegularExpression(QStringLiteral("\r\n|\n")));
  FDescriptionEdit->setText(Description);
  FPictureEdit->setText(FileName);
  FTypeCombo->setCurrentIndex(PictureType < FTypeCombo->count() ? PictureType : 0);
  for (QWidget *w : {static_cast<QWidget *>(FDescriptionEdit), static_cast<QWidget *>(FDescriptionLabel),
                     static_cast<QWidget *>(FTypeLabel), static_cast<QWidget *>(FTypeCombo)})
    w->setEnabled(!FileOnly);
  FInitialDescription = Description;
  ChangeHandler();
}

void TAPICEditForm::ChangeHandler()
{
  const bool exists = QFileInfo(FPictureEdit->text()).isFile();
  const QString description = FDescriptionEdit->text();
  bool free = true;
  for (const QString &existing : FExisting)
    free = free && !sameText(existing, description);
  if (FFileOnly)
    FOKButton->setEnabled(exists);
  else if (FEditMode)
    FOKButton->setEnabled((sameText(description, FInitialDescription) || free) && exists);
  else
    FOKButton->setEnabled(free && exists);
}

void TAPICEditForm::DescriptionEditExit()
{
  bool capitalize = true;
  if (L2Global())
    capitalize = L2Global()->Settings().GetUseCapitalizer();
  QString text = FDescriptionEdit->text();
  if (L2Global())
    L2Global()->ApplyAutoCorrect(capitalize, FDescriptionEdit->text(), text, false);
  if (text != FDescriptionEdit->text())
    FDescriptionEdit->setText(text);
  ChangeHandler();
}

void TAPICEditForm::browse()
{
  const QString last = TLumoraSession::GetSession()->LastTagEditorFile();
  const QString chosen = FChooseFile(last.isEmpty() ? QString() : QFileInfo(last).absolutePath());
  if (!chosen.isEmpty())
    FPictureEdit->setText(chosen);
  ChangeHandler();
}

int TAPICEditForm::Execute(bool EditMode, const QString &ExistingDescriptions, quint8 &PictureType, QString &FileName,
                           QString &Description, bool FileOnly, QWidget *Parent)
{
  TAPICEditForm form(Parent);
  form.Prepare(EditMode, ExistingDescriptions, PictureType, FileName, Description, FileOnly);
  FileName.clear();
  Description.clear();
  const int result = form.exec() == 1 ? 1 : 2;
  if (result == 1) {
    form.DescriptionEditExit();
    Description = form.FDescriptionEdit->text();
    FileName = form.FPictureEdit->text();
    PictureType = quint8(std::max(0, form.FTypeCombo->currentIndex()));
  }
  return result;
}
