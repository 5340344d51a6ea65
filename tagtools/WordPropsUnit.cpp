/*
 * Edits one word pair in a modal dialog. Execute copies the caller's values in through Prepare
 * and, after OK, copies the results back. Every text change runs ExitHandler, which keeps OK in
 * step with the two edits, while leaving the original word's edit puts that word in lower case as
 * long as the whole-word box is in use.
 */
#include "tagtools/WordPropsUnit.h"

#include "ui/controls/VXAHeaderPanelUnit.h"

#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

TWordPropsToolBaseForm::TWordPropsToolBaseForm(QWidget *Parent)
    : TDialogBaseForm(Parent, QStringLiteral("WordPropsToolBaseForm"))
{
  setWindowTitle(QStringLiteral("Word Properties"));
  TopHeaderPanel()->SetTitle(QStringLiteral("Word Properties"));
  TopHeaderPanel()->SetInfoCaption(QStringLiteral("Adjust the properties for the original and the replacement word"));
  resize(420, 230);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 72, 12, 12);
  auto *form = new QFormLayout;
  FOriginal = new QLineEdit(this);
  FOriginal->setObjectName(QStringLiteral("OriginalEdit"));
  // The limit also cuts longer text that Prepare sets, not just typed text.
  FOriginal->setMaxLength(64);
  FReplace = new QLineEdit(this);
  FReplace->setObjectName(QStringLiteral("ReplaceEdit"));
  FReplace->setMaxLength(64);
  form->addRow(QStringLiteral("&Original word:"), FOriginal);
  form->addRow(QStringLiteral("&Replace with:"), FReplace);
  layout->addLayout(form);
  auto *word = new QHBoxLayout;
  FWholeWord = new QCheckBox(QStringLiteral("Match Whole Word Only"), this);
  FWholeWord->setObjectName(QStringLiteral("TreatAsWordCheckBox"));
  FInfo = new QLabel(QStringLiteral("(Case will be ignored)"), this);
  FInfo->setObjectName(QStringLiteral("InfoLabel"));
  word->addWidget(FWholeWord);
  word->addWidget(FInfo);
  word->addStretch(1);
  layout->addLayout(word);
  layout->addStretch(1);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  FOK = new QPushButton(QStringLiteral("OK"), this);
  FOK->setObjectName(QStringLiteral("OKButton"));
  FOK->setDefault(true);
  FOK->setEnabled(false);
  auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("CancelButton"));
  buttons->addWidget(FOK);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  connect(FOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // textChanged fires for setText as well, so changes made by code update the OK button too.
  connect(FOriginal, &QLineEdit::textChanged, this, &TWordPropsToolBaseForm::ExitHandler);
  connect(FReplace, &QLineEdit::textChanged, this, &TWordPropsToolBaseForm::ExitHandler);
  connect(FWholeWord, &QCheckBox::clicked, this, &TWordPropsToolBaseForm::ExitHandler);
  // The filter lets this form see the edit lose focus without a subclass of QLineEdit.
  FOriginal->installEventFilter(this);
  DialogCreated();
}

void TWordPropsToolBaseForm::Prepare(const QString &Original, const QString &Replace, bool HideWholeWord,
                                     bool WholeWord)
{
  FOriginal->setText(Original);
  FReplace->setText(Replace);
  FWholeWord->setChecked(WholeWord);
  // Remembers the state passed in; later clicks on the box do not change it.
  FInitialWholeWord = WholeWord;
  // Called directly because setText sends no signal when the text stays the same, as with an empty
  // word in a new dialog.
  ExitHandler();
  FWholeWord->setHidden(HideWholeWord);
  FInfo->setHidden(HideWholeWord);
}

int TWordPropsToolBaseForm::Execute(QString &Original, QString &Replace, bool HideWholeWord, bool &WholeWord,
                                    QWidget *Parent)
{
  TWordPropsToolBaseForm form(Parent);
  form.Prepare(Original, Replace, HideWholeWord, WholeWord);
  const int result = form.exec();
  // On Cancel the caller's three variables keep their values. If the box was hidden, the user
  // could not change it, so WholeWord comes back as it went in.
  if (result == QDialog::Accepted) {
    // The edit being left by OK counts as left.
    form.OriginalEditExit();
    Original = form.FOriginal->text();
    Replace = form.FReplace->text();
    WholeWord = form.FWholeWord->isChecked();
  }
  return result;
}

void TWordPropsToolBaseForm::ExitHandler()
{
  FOK->setEnabled(!FOriginal->text().isEmpty() && !FReplace->text().isEmpty());
}

void TWordPropsToolBaseForm::OriginalEditExit()
{
  // isHidden asks for the box's own flag, set in Prepare. isVisible would not do: Execute calls
  // this after the dialog has closed, when no child is visible any more. The replacement word
  // keeps its case.
  if (!FWholeWord->isHidden())
    FOriginal->setText(QLocale().toLower(FOriginal->text()));
}

bool TWordPropsToolBaseForm::eventFilter(QObject *Watched, QEvent *Event)
{
  if (Watched == FOriginal && Event->type() == QEvent::FocusOut)
    OriginalEditExit();
  // The event is passed on, so the edit still handles its own loss of focus.
  return TDialogBaseForm::eventFilter(Watched, Event);
}
