/*
 * Edits four lists that belong to a separate settings object reached through the dialog state,
 * next to check boxes bound to ordinary settings. One index, 0 to 3, ties together the combo
 * entry, the group box, the column titles and the list widget, and ShowList makes the group with
 * that index the visible one. AfterLoad copies the lists into the widgets, the Ask callbacks
 * change single rows, and AfterSave collects the rows and hands them back. Without the settings
 * object the lists are disabled and neither loaded nor saved.
 */
#include "shell/dialogs/options/FilenameToTagPageUnit.h"

#include "core/text/L2TranslationUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "shell/dialogs/options/OptionsBindingUnit.h"
#include "shell/dialogs/options/OptionsListUnit.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>

namespace FilenameToTagPageUnit_cpp {

// Built once, on the first call, and shared by later pages. The names have to match those given to
// AddOptionsCheck in the constructor.
const std::vector<TOptionBinding> &filenameToTagBindings()
{
  static const std::vector<TOptionBinding> table = {
      LUMORA_OPTION(Check, "TEFN2TAutoModeCheckBox", AutomaticFilenameReading),
      LUMORA_OPTION(Check, "TEFN2TOverwriteExistingCheckBox", OverwriteExistingTagData),
      LUMORA_OPTION(Check, "TEFN2TFullPathCheckBox", UseFullPath),
      LUMORA_OPTION(Check, "TEFN2TVerboseCheckBox", VerboseMode),
      LUMORA_OPTION(Check, "TEFN2TAutoSaveUserTemplatesCheckBox", AutomaticTemplateSaving),
      LUMORA_OPTION(Check, "TEFN2TGreedyCheckBox", GreedyMode),
      LUMORA_OPTION(Check, "FN2TActiveCheckBox", FN2TVisible),
  };
  return table;
}

// Wraps each text in a row of its own, the form that SetRows takes: "a", "b" becomes {"a"}, {"b"}.
// column() with index 0 reverses it.
QList<QStringList> singleColumn(const QStringList &Texts)
{
  QList<QStringList> rows;
  for (const QString &text : Texts)
    rows << QStringList{text};
  return rows;
}

// Each row must have a cell at Column, as at() does not allow an index out of range.
QStringList column(const QList<QStringList> &Rows, int Column)
{
  QStringList texts;
  for (const QStringList &row : Rows)
    texts << row.at(Column);
  return texts;
}

} // namespace FilenameToTagPageUnit_cpp

using namespace FilenameToTagPageUnit_cpp;

TFilenameToTagPage::TFilenameToTagPage(TOptionsDialogState &State, TRegLumora &Settings, QWidget *Parent)
    : TBoundOptionsPage(State, 7, Parent, filenameToTagBindings(), Settings)
{
  setObjectName(QStringLiteral("FilenameToTagActiveTS"));
  auto *page = new QVBoxLayout(this);
  auto *changeRow = new QHBoxLayout;
  changeRow->addWidget(new QLabel(QStringLiteral("Change")));
  FChange = new QComboBox;
  FChange->setObjectName(QStringLiteral("FN2TChangeCombo"));
  FChange->addItems({QStringLiteral("Remove List"), QStringLiteral("Remove End List"), QStringLiteral("Replace List"),
                     QStringLiteral("User Defined Templates")});
  changeRow->addWidget(FChange);
  changeRow->addStretch(1);
  page->addLayout(changeRow);
  // Stays hidden until AfterLoad finds that there is no settings object.
  FUnavailable = AddOptionsNote(page, QStringLiteral("The filename-to-tag lists cannot be changed here yet: the "
                                                     "filename-to-tag tool of this version keeps them on its own."));
  FUnavailable->hide();

  const IL2TranslationEngine &texts = L2TranslationEngine();
  const QString words = texts.GetCategoryString("SettingsDialog", 45);
  struct TGroup
  {
    const char *Caption, *List, *Add, *Edit, *Remove;
  };
  // The order follows the entries of FChange above and the indexes that List() and ShowList()
  // take. A new list needs an entry here, in FChange and in columns, and a larger size for the
  // loops and the two member arrays.
  static const TGroup groups[] = {
      {" Filename To Tag - Remove List ", "RemoveListView", "actAddFN2TRemove", "actEditFN2TRemove",
       "actRemoveFN2TRemove"},
      {" Filename To Tag - Remove End List ", "RemoveLastListView", "actAddFN2TRemoveEndlist",
       "actEditFN2TRemoveEndlist", "actRemoveFN2TRemoveEndlist"},
      {" Filename To Tag - Replace List ", "ReplaceListView", "actAddFN2TReplaceList", "actEditFN2TReplaceList",
       "actRemoveFN2TReplaceList"},
      {" Filename To Tag - User Defined Templates ", "UserDefinedListView", "actAddFN2Usertemplates",
       "actEditFN2Usertemplates", "actRemoveFN2Usertemplates"},
  };
  // The number of titles sets the number of columns. The replace list, index 2, has two, and
  // AfterSave relies on its rows having a cell 1.
  const QStringList columns[] = {
      {words},
      {words},
      {texts.GetCategoryString("SettingsDialog", 42), texts.GetCategoryString("SettingsDialog", 43)},
      {texts.GetCategoryString("SettingsDialog", 46)},
  };
  for (int i = 0; i < 4; ++i) {
    FGroups[i] = AddOptionsGroup(page, QString::fromLatin1(groups[i].Caption));
    FLists[i] = new TOptionsList(OptionsGroupLayout(FGroups[i]), groups[i].List, columns[i], groups[i].Add,
                                 groups[i].Edit, groups[i].Remove, this);
  }
  // Remove and remove-end lists: an input box; a non-empty answer counts.
  for (int i = 0; i < 2; ++i) {
    // Row is written only after a confirmed, non-empty answer, so a refused one leaves it
    // untouched.
    FLists[i]->AskNew = [this](QStringList &Row) {
      QString text;
      if (!Prompts.InputText(this, L2TranslationEngine().GetCategoryString("WordReplacer", 1),
                             L2TranslationEngine().GetCategoryString("WordReplacer", 2), text) ||
          text.isEmpty())
        return false;
      Row[0] = text;
      return true;
    };
    // As for adding, but the box starts with the row's present text.
    FLists[i]->AskChanged = [this](QStringList &Row) {
      QString text = Row.at(0);
      if (!Prompts.InputText(this, L2TranslationEngine().GetCategoryString("WordReplacer", 5),
                             L2TranslationEngine().GetCategoryString("WordReplacer", 6), text) ||
          text.isEmpty())
        return false;
      Row[0] = text;
      return true;
    };
  }
  // Builds a callback for each caption. Caption is captured by value because the reference would
  // dangle once pair returns, while the callback lives on in the list.
  const auto pair = [this](const QString &Caption) {
    return [this, Caption](QStringList &Row) { return Prompts.EditPair(this, Caption, Row[0], Row[1], nullptr); };
  };
  FLists[2]->AskNew = pair(QStringLiteral("Add Replacement"));
  FLists[2]->AskChanged = pair(QStringLiteral("Edit Replacement"));
  // this-> is needed: the constructor's parameter State hides the method of the same name, and the
  // lambda captures only this. The null test comes first, so without a settings object the answer
  // counts as cancelled.
  const auto templateEditor = [this](QStringList &Row) {
    return this->State().FilenameToTag && this->State().FilenameToTag->EditTemplate(this, Row[0]);
  };
  FLists[3]->AskNew = templateEditor;
  FLists[3]->AskChanged = templateEditor;
  connect(FChange, &QComboBox::currentIndexChanged, this, &TFilenameToTagPage::ShowList);

  QBoxLayout *settings = OptionsGroupLayout(AddOptionsGroup(page, QStringLiteral(" Filename To Tag Settings ")));
  AddOptionsCheck(settings, "TEFN2TAutoModeCheckBox", QStringLiteral("Automatic filename parsing"));
  AddOptionsCheck(settings, "TEFN2TOverwriteExistingCheckBox", QStringLiteral("Overwrite existing information"));
  AddOptionsCheck(settings, "TEFN2TFullPathCheckBox", QStringLiteral("Use full path when parsing filenames"));
  AddOptionsCheck(settings, "TEFN2TVerboseCheckBox", QStringLiteral("Verbose mode"));
  AddOptionsCheck(settings, "TEFN2TAutoSaveUserTemplatesCheckBox", QStringLiteral("Auto save user-defined templates"));
  AddOptionsCheck(settings, "TEFN2TGreedyCheckBox", QStringLiteral("Greedy mode"));
  AddOptionsCheck(settings, "FN2TActiveCheckBox", QStringLiteral("Enable Filename To Tag in the Tag Editor"));
  // The combo box already stands at entry 0 after its items were added, so no signal will come to
  // hide the other three groups.
  ShowList(0);
}

// Works from both sides, called by code or by the combo box. ShowList(2) while entry 0 is current
// shows group 2 and then sets the combo box; its signal calls ShowList(2) again, which finds the
// indexes equal and ends there.
void TFilenameToTagPage::ShowList(int Index)
{
  for (int i = 0; i < 4; ++i)
    FGroups[i]->setVisible(i == Index);
  if (FChange->currentIndex() != Index)
    FChange->setCurrentIndex(Index);
}

void TFilenameToTagPage::AfterLoad()
{
  // Checked on each load, so the controls and the note follow whether the dialog state holds a
  // settings object at that time.
  const bool available = State().FilenameToTag != nullptr;
  for (QGroupBox *group : FGroups)
    group->setEnabled(available);
  FChange->setEnabled(available);
  FUnavailable->setVisible(!available);
  if (!available)
    return;
  const TFilenameToTagLists lists = State().FilenameToTag->Lists();
  FLists[0]->SetRows(singleColumn(lists.RemoveList));
  FLists[1]->SetRows(singleColumn(lists.RemoveEndList));
  QList<QStringList> pairs;
  // The originals decide how many rows there are. A missing replacement becomes an empty cell, so
  // each row still gets two.
  for (int i = 0; i < lists.ReplaceOriginals.size(); ++i)
    pairs << QStringList{lists.ReplaceOriginals.at(i), lists.ReplaceReplacements.value(i)};
  FLists[2]->SetRows(pairs);
  FLists[3]->SetRows(singleColumn(lists.UserTemplates));
}

void TFilenameToTagPage::AfterSave()
{
  // The widgets were not filled in this case, so there is nothing to hand back.
  if (!State().FilenameToTag)
    return;
  TFilenameToTagLists lists;
  lists.RemoveList = column(FLists[0]->Rows(), 0);
  lists.RemoveEndList = column(FLists[1]->Rows(), 0);
  lists.ReplaceOriginals = column(FLists[2]->Rows(), 0);
  lists.ReplaceReplacements = column(FLists[2]->Rows(), 1);
  lists.UserTemplates = column(FLists[3]->Rows(), 0);
  // SetLists has to come first: SaveToFile takes no lists and writes those that the object holds.
  State().FilenameToTag->SetLists(lists);
  State().FilenameToTag->SaveToFile();
}
