/*
 * Supplies the real dialogs behind the questions that the Options pages ask. Defaults() fills each
 * member with a lambda that captures nothing, so the copies held by different pages share no
 * state. A yes-or-no result tells whether the user confirmed, while the file and folder questions
 * signal a cancel by an empty string. Character pairs use the two-field dialog built here; general
 * pairs go to the word properties form.
 */
#include "shell/dialogs/options/OptionsPromptsUnit.h"

#include "tagtools/WordPropsUnit.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>

namespace OptionsPromptsUnit_cpp {

// The caller's strings and flag are written only after OK, so a cancel leaves them as they were. A
// null TreatAsWord leaves out the check box, MaxLength 0 sets no limit and an empty Header adds no
// label.
bool editPairDialog(QWidget *Parent, const QString &Caption, QString &Original, QString &Replacement, bool *TreatAsWord,
                    int MaxLength = 0, const QString &Header = QString())
{
  QDialog dialog(Parent);
  dialog.setWindowTitle(Caption);
  auto *form = new QFormLayout(&dialog);
  if (!Header.isEmpty())
    form->addRow(new QLabel(Header));
  auto *original = new QLineEdit(Original);
  original->setObjectName(QStringLiteral("OriginalEdit"));
  auto *replacement = new QLineEdit(Replacement);
  replacement->setObjectName(QStringLiteral("ReplacementEdit"));
  // The limit also cuts text that is already in the field: with 1, "ab" becomes "a".
  if (MaxLength > 0) {
    original->setMaxLength(MaxLength);
    replacement->setMaxLength(MaxLength);
  }
  form->addRow(QStringLiteral("Original:"), original);
  form->addRow(QStringLiteral("Replacement:"), replacement);
  QCheckBox *word = nullptr;
  if (TreatAsWord) {
    word = new QCheckBox(QStringLiteral("Treat as word"));
    word->setChecked(*TreatAsWord);
    form->addRow(word);
  }
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  form->addRow(buttons);
  if (dialog.exec() != QDialog::Accepted)
    return false;
  Original = original->text();
  Replacement = replacement->text();
  if (word)
    *TreatAsWord = word->isChecked();
  return true;
}

} // namespace OptionsPromptsUnit_cpp

TOptionsPrompts TOptionsPrompts::Defaults()
{
  TOptionsPrompts prompts;
  prompts.InputText = [](QWidget *Parent, const QString &Caption, const QString &Prompt, QString &Value) {
    bool ok = false;
    const QString text = QInputDialog::getText(Parent, Caption, Prompt, QLineEdit::Normal, Value, &ok);
    // The flag is needed because a cancel and a confirmed empty text both return an empty string.
    if (ok)
      Value = text;
    return ok;
  };
  prompts.EditPair = [](QWidget *Parent, const QString &, QString &Original, QString &Replacement, bool *TreatAsWord) {
    // A local copy stands in for the flag, since TreatAsWord may be null; it is copied back only
    // after OK.
    bool word = TreatAsWord && *TreatAsWord;
    if (TWordPropsToolBaseForm::Execute(Original, Replacement, !TreatAsWord, word, Parent) != QDialog::Accepted)
      return false;
    if (TreatAsWord)
      *TreatAsWord = word;
    return true;
  };
  prompts.EditCharacters = [](QWidget *Parent, QString &Original, QString &Replacement) {
    return OptionsPromptsUnit_cpp::editPairDialog(
        Parent, QStringLiteral("Replacement for Illegal Characters"), Original, Replacement, nullptr, 1,
        QStringLiteral("Only one single character can be set as original and replacement"));
  };
  prompts.ChooseProgram = [](QWidget *Parent, const QString &Current) {
    return QFileDialog::getOpenFileName(Parent, QString(), Current, QStringLiteral("All files (*)"));
  };
  prompts.ChooseFolder = [](QWidget *Parent, const QString &Current) {
    return QFileDialog::getExistingDirectory(Parent, QString(), Current);
  };
  return prompts;
}
