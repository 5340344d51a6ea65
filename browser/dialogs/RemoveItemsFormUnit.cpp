/*
 * Asks a removal question with two exclusive radio buttons and, for albums and folders, an extra
 * check box. The constructor builds and translates one general form; the static Execute functions
 * each make a form on the stack, replace its texts, run it modally and read the buttons back into
 * the caller's references. Questions with just the two choices share askChoice, while the album
 * and folder questions handle the check box themselves. The question and choice texts come from
 * the translation engine by number.
 */
#include "browser/dialogs/RemoveItemsFormUnit.h"

#include "core/text/FormatUnit.h"
#include "database/management/ManagementDataModuleUnit.h"
#include "platform/MessageBoxService.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"
#include "ui/look/ThemeIconsUnit.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QString removeText(int Index) { return TLumoraTranslationEngine::GetInstance().GetMiscString(Index); }

// Falls back to the active window, so that a dialog opened without a parent still belongs to the
// window the user is working in; that may be null too, which gives a dialog without a parent.
QWidget *removeParent(QWidget *Parent) { return Parent ? Parent : QApplication::activeWindow(); }

} // namespace

TRemoveItemsForm::TRemoveItemsForm(QWidget *Parent) : QDialog(removeParent(Parent))
{
  setObjectName(QStringLiteral("RemoveItemsForm"));
  setWindowTitle(QStringLiteral("Remove Items"));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 8);
  auto *panel = new QFrame(this);
  panel->setObjectName(QStringLiteral("WhitePanel"));
  panel->setAutoFillBackground(true);
  // A changed copy of the palette, which has no effect until it is set back on the panel. The
  // black text goes with the white background so that the labels stay readable under a dark theme.
  QPalette white = panel->palette();
  white.setColor(QPalette::Window, Qt::white);
  white.setColor(QPalette::WindowText, Qt::black);
  panel->setPalette(white);
  auto *panelLayout = new QHBoxLayout(panel);
  panelLayout->setContentsMargins(12, 12, 12, 12);
  auto *picture = new QLabel(panel);
  picture->setObjectName(QStringLiteral("Image"));
  picture->setPixmap(ThemeIcon(QStringLiteral("user-trash")).pixmap(32, 32));
  picture->setAlignment(Qt::AlignTop);
  panelLayout->addWidget(picture);
  auto *choices = new QVBoxLayout;
  // The %d is never filled in here; each Execute function sets its own question before the form is
  // shown.
  FQueryLabel = new QLabel(QStringLiteral("Remove the %d selected items?"), panel);
  FQueryLabel->setObjectName(QStringLiteral("QueryLabel"));
  FQueryLabel->setWordWrap(true);
  choices->addWidget(FQueryLabel);
  choices->addSpacing(6);
  FFileAndDB = new QRadioButton(QStringLiteral("Remove items from the database and from the computer"), panel);
  FFileAndDB->setObjectName(QStringLiteral("FileAndDBRadioButton"));
  FDBOnly = new QRadioButton(QStringLiteral("Remove items from database only"), panel);
  FDBOnly->setObjectName(QStringLiteral("DBOnlyRadioButton"));
  // The two radio buttons are siblings in the panel, so Qt keeps exactly one checked. This runs
  // before the toggled signals are connected and therefore does not call CheckHandler.
  FDBOnly->setChecked(true);
  FOption = new QCheckBox(QStringLiteral("Remove all files in the folder and all sub folders"), panel);
  FOption->setObjectName(QStringLiteral("OptionCheckBox"));
  // Hidden by default; the album and folder questions alone show it.
  FOption->setVisible(false);
  choices->addWidget(FFileAndDB);
  choices->addWidget(FDBOnly);
  auto *indented = new QHBoxLayout;
  indented->addSpacing(20);
  indented->addWidget(FOption);
  choices->addLayout(indented);
  choices->addStretch();
  panelLayout->addLayout(choices, 1);
  layout->addWidget(panel, 1);
  auto *buttons = new QHBoxLayout;
  buttons->setContentsMargins(12, 0, 12, 0);
  buttons->addStretch();
  FOK = new QPushButton(QStringLiteral("OK"), this);
  FOK->setObjectName(QStringLiteral("OKButton"));
  FOK->setDefault(true);
  FCancel = new QPushButton(QStringLiteral("Cancel"), this);
  FCancel->setObjectName(QStringLiteral("CancelButton"));
  buttons->addWidget(FOK);
  buttons->addWidget(FCancel);
  layout->addLayout(buttons);
  connect(FOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(FCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(FFileAndDB, &QRadioButton::toggled, this, &TRemoveItemsForm::CheckHandler);
  connect(FDBOnly, &QRadioButton::toggled, this, &TRemoveItemsForm::CheckHandler);
  setMinimumWidth(440);
  // Runs last, once the controls exist. Texts that the Execute functions set later replace the
  // translated ones and must already be in the user's language.
  TLumoraTranslationEngine::GetInstance().TranslateForm(this);
}

void TRemoveItemsForm::CheckHandler() { FOption->setEnabled(FFileAndDB->isChecked()); }

// Everything but OK, such as Escape or closing the window, counts as mrCancel.
int TRemoveItemsForm::showModal() { return exec() == QDialog::Accepted ? mrOk : mrCancel; }

int TRemoveItemsForm::askChoice(const QString &Question, const QString &First, const QString &Second,
                                bool SecondPreselected, bool ShowChoices, bool &Flag, QWidget *Parent)
{
  TRemoveItemsForm form(Parent);
  form.FQueryLabel->setText(Question);
  // An empty First or Second keeps the caption the constructor gave that button.
  if (!First.isEmpty())
    form.FDBOnly->setText(First);
  if (!Second.isEmpty())
    form.FFileAndDB->setText(Second);
  // Checking this button unchecks FDBOnly, so no second call is needed; without it the
  // constructor's choice, database only, stands.
  if (SecondPreselected)
    form.FFileAndDB->setChecked(true);
  // Hiding the buttons does not change which one is checked, so the result can be read the same
  // way with or without visible choices.
  form.FDBOnly->setVisible(ShowChoices);
  form.FFileAndDB->setVisible(ShowChoices);
  const int result = form.showModal();
  // Flag is left as it was on Cancel.
  if (result == mrOk)
    Flag = form.FDBOnly->isChecked();
  return result;
}

int TRemoveItemsForm::ExecuteForTracks(int Count, bool &Flag, QWidget *Parent)
{
  // Flag goes in twice, as the preselection by value and as the result by reference, with opposite
  // senses: true preselects FFileAndDB, and OK without a change then returns false, because
  // FDBOnly is not checked.
  return askChoice(Format(removeText(67), {Count}), QString(), QString(), Flag, true, Flag, Parent);
}

int TRemoveItemsForm::ExecuteForAlbum(TManagementDataModule *Management, int AlbumId, bool &DatabaseOnly,
                                      bool &AllFolderFiles, QWidget *Parent)
{
  TRemoveItemsForm form(Parent);
  // Without a data module the question is still asked, with an empty name.
  const QString name = Management ? Management->GetAlbumName(AlbumId) : QString();
  form.FQueryLabel->setText(Format(removeText(74), {name}));
  form.FOption->setText(removeText(179));
  form.FOption->setVisible(true);
  // Needed because no toggled signal has reached the handler yet: with database only preselected,
  // the box would otherwise start enabled.
  form.CheckHandler();
  const int result = form.showModal();
  if (result == mrOk)
    DatabaseOnly = form.FDBOnly->isChecked();
  AllFolderFiles = form.FOption->isChecked();
  return result;
}

int TRemoveItemsForm::ExecuteForFolder(int Count, bool &DatabaseOnly, bool &AllFolderFiles, QWidget *Parent)
{
  TRemoveItemsForm form(Parent);
  // Cleared before the dialog runs, so Cancel returns false whatever the caller passed in;
  // DatabaseOnly, in contrast, is written only on OK.
  AllFolderFiles = false;
  form.FQueryLabel->setText(Format(removeText(78), {Count}));
  form.FOption->setText(removeText(179));
  form.FOption->setVisible(true);
  form.CheckHandler();
  const int result = form.showModal();
  if (result == mrOk) {
    DatabaseOnly = form.FDBOnly->isChecked();
    AllFolderFiles = form.FOption->isChecked();
  }
  return result;
}

int TRemoveItemsForm::ExecuteForAlbums(bool &DatabaseOnly, QWidget *Parent)
{
  // The constant false means database only is preselected whatever the caller's variable holds;
  // that variable receives only the answer.
  return askChoice(removeText(85), QString(), QString(), false, true, DatabaseOnly, Parent);
}

int TRemoveItemsForm::ExecuteForPlaylistEntries(int Count, bool &Flag, QWidget *Parent)
{
  return askChoice(Format(removeText(67), {Count}), removeText(86), removeText(87), Flag, false, Flag, Parent);
}

int TRemoveItemsForm::ExecuteForDatabase(bool &Flag, QWidget *Parent)
{
  return askChoice(removeText(129), removeText(130), removeText(131), Flag, true, Flag, Parent);
}

int TRemoveItemsForm::ExecuteForServerDatabase(bool &Flag, QWidget *Parent)
{
  // The negation gives Flag the same sense both ways: false preselects the second choice, and OK
  // without a change returns false again.
  return askChoice(removeText(129), removeText(130), removeText(133), !Flag, true, Flag, Parent);
}
