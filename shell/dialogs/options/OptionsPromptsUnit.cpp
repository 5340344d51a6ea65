#include "shell/dialogs/options/OptionsPromptsUnit.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QInputDialog>
#include <QLineEdit>

namespace OptionsPromptsUnit_cpp {

bool editPairDialog(QWidget *Parent, const QString &Caption, QString &Original, QString &Replacement, bool *TreatAsWord)
{
  QDialog dialog(Parent);
  dialog.setWindowTitle(Caption);
  auto *form = new QFormLayout(&dialog);
  auto *original = new QLineEdit(Original);
  original->setObjectName(QStringLiteral("OriginalEdit"));
  auto *replacement = new QLineEdit(Replacement);
  replacement->setObjectName(QStringLiteral("ReplacementEdit"));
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
    if (ok)
      Value = text;
    return ok;
  };
  prompts.EditPair = OptionsPromptsUnit_cpp::editPairDialog;
  prompts.ChooseProgram = [](QWidget *Parent, const QString &Current) {
    return QFileDialog::getOpenFileName(Parent, QString(), Current, QStringLiteral("All files (*)"));
  };
  prompts.ChooseFolder = [](QWidget *Parent, const QString &Current) {
    return QFileDialog::getExistingDirectory(Parent, QString(), Current);
  };
  return prompts;
}
