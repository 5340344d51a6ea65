/*
 * Combines three kinds of storage on one page: check boxes bound to settings by name, a radio
 * group with a text field that share a single string setting, and a replacement list kept in a
 * file. AfterLoad decodes the string and the file into controls, and AfterSave encodes them again,
 * so the two have to change together. Edits to the list stay in the widget until AfterSave. A
 * selection hook keeps the rows for forbidden characters from being removed.
 */
#include "shell/dialogs/options/FileRenameWizardPageUnit.h"

#include "core/settings/RegLumoraUnit.h"
#include "shell/dialogs/options/CharacterReplacementFileUnit.h"
#include "shell/dialogs/options/OptionsListUnit.h"
#include "tagtools/FRWTemplateUnit.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

namespace FileRenameWizardPageUnit_cpp {

// The table is a function-local static, built on the first call and then shared by later pages. It
// can therefore be passed to the base constructor before this page has any members.
const std::vector<TOptionBinding> &fileRenameWizardBindings()
{
  static const std::vector<TOptionBinding> table = {
      LUMORA_OPTION(Check, "FRWRemoveEmptyFoldersCheckBox", RemoveEmptyFolders),
      LUMORA_OPTION(Check, "FRWShowVolumesCheckBox", ShowVolumeColumn),
      LUMORA_OPTION(Check, "FRWReadAlbumArtistFromDBCheckBox", ReadAlbumArtistFromDatabase),
  };
  return table;
}

// The characters no file name may hold: their rows cannot be removed.
const QString kForbidden = QStringLiteral("/\\:*?\"<>|");

// Values of the radio group, used on this page only. What reaches the settings is a string, so
// these numbers can be changed freely as long as they differ.
enum { kLeave, kMoveAll, kCustom };

} // namespace FileRenameWizardPageUnit_cpp

using namespace FileRenameWizardPageUnit_cpp;

TFileRenameWizardPage::TFileRenameWizardPage(TOptionsDialogState &State, TRegLumora &Settings, QString ReplacementFile,
                                             QWidget *Parent)
    : TBoundOptionsPage(State, 13, Parent, fileRenameWizardBindings(), Settings),
      FReplacementFile(std::move(ReplacementFile))
{
  setObjectName(QStringLiteral("FileRenameWizardTS"));
  auto *page = new QVBoxLayout(this);
  AddOptionsCheck(page, "FRWRemoveEmptyFoldersCheckBox", QStringLiteral("Automatically remove empty folders"));
  AddOptionsCheck(page, "FRWShowVolumesCheckBox", QStringLiteral("Show destination volume column"));
  AddOptionsCheck(page, "FRWReadAlbumArtistFromDBCheckBox", QStringLiteral("Read album artist field from database"));
  QBoxLayout *remaining =
      OptionsGroupLayout(AddOptionsGroup(page, QStringLiteral(" Non-music Files Remaining After a Rename Operation ")));
  FRemaining.Buttons
      << AddOptionsRadio(remaining, "FRWLeaveRemainingFiles", QStringLiteral("Don't move any remaining files"))
      << AddOptionsRadio(remaining, "FRWMoveAllRemainingFiles",
                         QStringLiteral("Move all remaining files to the destination folder of the music files"))
      << AddOptionsWrappedRadio(remaining, "FRWMoveCustomRemainingFiles",
                                QStringLiteral("Only move remaining files of the following file types to the "
                                               "destination folder of the music files. Separate file types by "
                                               "comma (e.g. jpg,gif,bmp)"));
  // Runs parallel to Buttons above: the first value belongs to the first button, and so on.
  // Reordering one list without the other would swap the meaning of the choices.
  FRemaining.Values << kLeave << kMoveAll << kCustom;
  FFileTypes = AddOptionsEdit(remaining, "FRWFileTypesEdit");

  QBoxLayout *replacement =
      OptionsGroupLayout(AddOptionsGroup(page, QStringLiteral(" Replacement for Illegal Characters ")));
  AddOptionsNote(replacement, QStringLiteral("The list holds the characters that are replaced in new file names. These "
                                             "nine characters may not be used in file names and must always be in the "
                                             "list: / \\ : * ? \" < > |"));
  FReplacements = new TOptionsList(replacement, "ReplacementCharactersListView",
                                   {QStringLiteral("Original"), QStringLiteral("Replacement")}, "AddButton",
                                   "EditButton", "RemoveButton", this);
  FReplacements->AddButton()->setText(QStringLiteral("Add"));
  FReplacements->EditButton()->setText(QStringLiteral("Edit"));
  // Serves both adding and editing. It changes the two cells of Row in place and accepts only a
  // confirmed answer with a non-empty original; an empty replacement is accepted.
  const auto ask = [this](QStringList &Row) {
    return Prompts.EditCharacters(this, Row[0], Row[1]) && !Row.at(0).isEmpty();
  };
  FReplacements->AskNew = ask;
  FReplacements->AskChanged = ask;
  FReplacements->OnSelection = [this] { replacementChosen(); };
}

// Runs when the selection in the list changes and overrides the Remove button for one-character
// originals. For other rows the button stays as the list left it.
void TFileRenameWizardPage::replacementChosen()
{
  const QTreeWidgetItem *item = FReplacements->Current();
  // The length test matters because contains looks for a substring: ":*" occurs in kForbidden, yet
  // it is not one of the single characters and its row may go.
  if (item && item->text(0).size() == 1)
    FReplacements->RemoveButton()->setEnabled(!kForbidden.contains(item->text(0)));
}

void TFileRenameWizardPage::AfterLoad()
{
  // One string carries three choices: empty leaves the files, "*" moves all of them, and other
  // text such as "jpg,gif" is the list of file types.
  const QString remaining = Store().GetRemainingFilesToMove();
  if (remaining.isEmpty())
    FRemaining.Check(kLeave);
  else if (remaining == QLatin1String("*"))
    FRemaining.Check(kMoveAll);
  else {
    FRemaining.Check(kCustom);
    FFileTypes->setText(remaining);
  }
  TParseObject parse;
  parse.LoadCharacterReplacements(FReplacementFile);
  QList<QStringList> rows;
  // The texts come as two parallel lists. value(i) gives an empty string where the second list is
  // shorter, so such a character is shown with an empty replacement.
  for (int i = 0; i < parse.FromTexts.size(); ++i)
    rows << QStringList{parse.FromTexts.at(i), parse.ToTexts.value(i)};
  FReplacements->SetRows(rows);
}

void TFileRenameWizardPage::AfterSave()
{
  // With no button checked the stored setting is left alone. Otherwise the choice is turned back
  // into the string form that AfterLoad reads.
  if (const std::optional<int> remaining = FRemaining.Checked())
    Store().SetRemainingFilesToMove(*remaining == kLeave     ? QString()
                                    : *remaining == kMoveAll ? QStringLiteral("*")
                                                             : FFileTypes->text());
  // Each row adds one text to both lists, which keeps them the same length and pairs them by
  // index.
  QStringList originals, replacements;
  for (const QStringList &row : FReplacements->Rows()) {
    originals << row.at(0);
    replacements << row.at(1);
  }
  SaveCharacterReplacements(FReplacementFile, originals, replacements);
}
