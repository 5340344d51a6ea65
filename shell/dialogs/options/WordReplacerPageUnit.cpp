/*
 * Shows the auto correction's replacements as a three-column list of text: original, replacement
 * and Yes or No for whole words. LoadSettings copies the manager's items into the list, the
 * buttons edit just the list, and SaveSettings rebuilds the manager's items from it. Edits
 * therefore reach the manager at the save and not before.
 */
#include "shell/dialogs/options/WordReplacerPageUnit.h"

#include "core/app/AutoCorrectManagerUnit.h"
#include "core/text/L2TranslationUnit.h"
#include "platform/MessageBoxService.h"
#include "shell/dialogs/options/OptionsBindingUnit.h"
#include "shell/dialogs/options/OptionsListUnit.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QTreeWidget>

namespace WordReplacerPageUnit_cpp {

// These words are data as well as display: the third column is compared with kYes to get the flag
// back.
const QString kYes = QStringLiteral("Yes");
const QString kNo = QStringLiteral("No");

} // namespace WordReplacerPageUnit_cpp

using namespace WordReplacerPageUnit_cpp;

TWordReplacerPage::TWordReplacerPage(TOptionsDialogState &State, TAutoCorrectManager &Manager, QWidget *Parent)
    : TOptionsPage(State, 5, Parent), FManager(Manager)
{
  setObjectName(QStringLiteral("WordReplacerTS"));
  auto *page = new QVBoxLayout(this);
  QBoxLayout *group = OptionsGroupLayout(AddOptionsGroup(page, QStringLiteral(" Word/Text Replacer ")));
  const IL2TranslationEngine &texts = L2TranslationEngine();
  FList = new TOptionsList(group, "WordListView",
                           {texts.GetCategoryString("SettingsDialog", 42),
                            texts.GetCategoryString("SettingsDialog", 43), QStringLiteral("Treat As Word")},
                           "actAddWord", "actEditWord", "actRemoveWord", this);
  auto *clear = new QPushButton(QStringLiteral("Clear"));
  clear->setObjectName(QStringLiteral("ClearWRList"));
  FList->Buttons()->insertWidget(3, clear);
  connect(clear, &QPushButton::clicked, this, &TWordReplacerPage::ClearList);
  // Makes the handler for both adding and editing; they differ in the caption alone. The handler
  // needs a row of three cells.
  const auto ask = [this](const QString &Caption) {
    return [this, Caption](QStringList &Row) {
      bool word = Row.at(2) == kYes;
      if (!Prompts.EditPair(this, Caption, Row[0], Row[1], &word))
        return false;
      // Reached once the prompt is accepted; a refused prompt returns false with this cell
      // untouched.
      Row[2] = word ? kYes : kNo;
      return true;
    };
  };
  FList->AskNew = ask(QStringLiteral("Add Word"));
  FList->AskChanged = ask(QStringLiteral("Edit Word"));
}

void TWordReplacerPage::ClearList()
{
  if (MessageDlg(GetMiscString(246), mtConfirmation, mbYes | mbNo) == mrYes)
    FList->SetRows({});
}

void TWordReplacerPage::LoadSettings()
{
  QList<QStringList> rows;
  for (int i = 0; i < FManager.GetReplaceCount(); ++i) {
    const TReplaceItem &item = FManager.GetReplaceItem(i);
    rows << QStringList{item.Original(), item.Replace(), item.TreatAsWord() ? kYes : kNo};
  }
  FList->SetRows(rows);
}

void TWordReplacerPage::SaveSettings()
{
  // Cleared first, since adding the rows to the old items would double them.
  FManager.ClearReplaceItems();
  for (const QStringList &row : FList->Rows())
    FManager.AddReplaceItem(row.at(0), row.at(1), row.at(2) == kYes);
}
