// The Options pages of the tag tools: the tag editor, auto correction with its replacements and
// capitalisation, filename to tag and the MP3 analyser.

#include "OptionsPageTestSupport.h"

#include "core/app/AutoCorrectManagerUnit.h"
#include "shell/dialogs/options/AutoCorrectPageUnit.h"
#include "shell/dialogs/options/CapitalizerPageUnit.h"
#include "shell/dialogs/options/FilenameToTagPageUnit.h"
#include "shell/dialogs/options/MP3AnalyzerPageUnit.h"
#include "shell/dialogs/options/OptionsBindingUnit.h"
#include "shell/dialogs/options/OptionsListUnit.h"
#include "shell/dialogs/options/TagEditorPageUnit.h"
#include "shell/dialogs/options/WordReplacerPageUnit.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

namespace OptionsTaggingPagesTest_cpp {

using namespace lumora::test;

// Loads each tag tool page from known values, works its controls as a user would and checks what
// saving hands on. Simple controls go through the shared table check against the settings store.
// The list pages are driven through replaced prompts, which supply the answers a dialog would
// give, and are compared with the manager or settings object behind them. In these list tests
// edits stay in the page until SaveSettings, so the order is load, edit, save, compare.
class OptionsTaggingPages : public OptionsPageFixture
{};

// A filename-to-tag settings object that remembers what the page gave it.
class TRecordingFilenameToTag : public IFilenameToTagSettings
{
public:
  TFilenameToTagLists Lists() const override { return Stored; }
  void SetLists(const TFilenameToTagLists &Value) override { Stored = Value; }
  void SaveToFile() override { ++Saves; }
  bool EditTemplate(QWidget *, QString &Template) override
  {
    // An empty Answer plays the part of a cancelled editor: the template stays as it was and false
    // is returned.
    if (Answer.isEmpty())
      return false;
    Template = Answer;
    return true;
  }
  TFilenameToTagLists Stored;
  QString Answer;
  // Counts the calls, so a test can tell a single save from none or several.
  int Saves = 0;
};

void pressKey(QWidget *Widget, int Key)
{
  // sendEvent delivers at once and does not take ownership, so the event can live on the stack and
  // its effect is visible when the call returns. The widget needs neither focus nor a visible
  // window.
  QKeyEvent press(QEvent::KeyPress, Key, Qt::NoModifier);
  QApplication::sendEvent(Widget, &press);
}

TEST_F(OptionsTaggingPages, BoundControlsWriteTheirKeys)
{
  TTagEditorPage tagEditor(State, Settings());
  // In each row the stored and the chosen value differ, so a control that ignores either loading
  // or saving fails. SaveID31, for example, is stored as 1, must show as checked, is unchecked and
  // must then read back as 0.
  ExpectBoundControls(Settings(), tagEditor,
                      {
                          {"TESaveID31CheckBox", "Wizards\\Dynamic", "SaveID31", 1, 0},
                          {"TESaveL32CheckBox", "Wizards\\Dynamic", "SaveL32", 0, 1},
                          {"TEAutoIncTrackCheckBox", "Wizards\\Dynamic", "Auto Inc Track", 0, 1},
                          {"TEAutoTotalTrackCheckBox", "Wizards\\Dynamic", "Auto Total Track", 1, 0},
                          {"TEAutoOrgFilenameCheckBox", "Wizards\\Dynamic", "GetOrgFilename", 1, 0},
                          {"TEAutoPlayCheckBox", "Wizards\\Dynamic", "Auto Play", 0, 1},
                          {"TEAutoBPMCheckBox", "Wizards\\Dynamic", "Auto BPM Active", 0, 1},
                          {"TEOnlyUserGenresCheckBox", "Wizards\\Dynamic", "Standard User Genres Only", 1, 0},
                          {"TEUsePreviousDataCheckbox", "Wizards\\Dynamic", "Use Previous Data", 1, 0},
                          {"TEUseExternalPicApplicationCheckBox", "Wizards\\Dynamic", "Use ExtPicApp", 0, 1},
                          {"TEPicAppEdit", "Wizards\\Dynamic", "ExtPicApp", QString(), QStringLiteral("/usr/bin/gimp")},
                          {"TEUseDatabaseDataCheckBox", "Wizards\\Dynamic", "LoadDatabaseData", 0, 1},
                          {"SaveTaggingTimeCheckBox", "Preferences", "Save TDTG", 1, 0},
                      });
  TAutoCorrectPage autoCorrect(State, Settings());
  ExpectBoundControls(Settings(), autoCorrect, {{"UseCapitalizerCheckBox", "Preferences", "Use Capitalizer", 1, 0}});
  TFilenameToTagPage filenameToTag(State, Settings());
  ExpectBoundControls(Settings(), filenameToTag,
                      {
                          {"TEFN2TAutoModeCheckBox", "Wizards\\FN2T", "Automatic Filename Reading", 1, 0},
                          {"TEFN2TOverwriteExistingCheckBox", "Wizards\\FN2T", "Overwrite Existing Tag Data", 0, 1},
                          {"TEFN2TFullPathCheckBox", "Wizards\\FN2T", "Use Full Path", 0, 1},
                          {"TEFN2TVerboseCheckBox", "Wizards\\FN2T", "Verbose Mode", 1, 0},
                          {"TEFN2TAutoSaveUserTemplatesCheckBox", "Wizards\\FN2T", "Automatic Template Saving", 0, 1},
                          {"TEFN2TGreedyCheckBox", "Wizards\\FN2T", "Greedy Mode", 0, 1},
                          {"FN2TActiveCheckBox", "Wizards\\FN2T", "Visible", 1, 0},
                      });
  TMP3AnalyzerPage analyzer(State, Settings());
  ExpectBoundControls(Settings(), analyzer,
                      {
                          {"GoodVXAHTMLColorEditEx", "Tools\\MPEGA", "Good", 0xCCFFCC, 0x123456},
                          {"MediumVXAHTMLColorEditEx", "Tools\\MPEGA", "Medium", 0x99FFFF, 0x0000FF},
                          {"PoorVXAHTMLColorEditEx", "Tools\\MPEGA", "Poor", 0x99CCFF, 0xFF0000},
                          {"BadVXAHTMLColorEditEx", "Tools\\MPEGA", "Bad", 0xCC99FF, 0x00FF00},
                          {"MPEGACreatebackupCheckBox", "Tools\\MPEGA", "Create Backup Files", 1, 0},
                      });
  // The picker beside each colour shows it.
  analyzer.LoadSettings();
  // Good started as 0xCCFFCC and was saved as 0x123456, so the picker must follow the value just
  // read again and not the first one.
  EXPECT_EQ(analyzer.findChild<TOptionsColorButton *>("GoodColorPickerButton")->Color(), TColor(0x123456));
}

TEST_F(OptionsTaggingPages, LinksGoToTheirNodes)
{
  QList<int> visited;
  State.GotoPage = [&](int Node) { visited << Node; };
  TTagEditorPage page(State, Settings());
  // The signal is emitted directly, so no mouse click is needed. Labels without a NodeId are
  // passed over. findChildren returns children in creation order, so the expected list fixes the
  // order of the links as well as their targets.
  for (QLabel *link : page.findChildren<QLabel *>())
    if (link->property("NodeId").isValid())
      emit link->linkActivated(link->text());
  EXPECT_EQ(visited, QList<int>({10, 8, 29, 33}));
}

TEST_F(OptionsTaggingPages, WordReplacerEditsTheManagerOnlyOnOk)
{
  TAutoCorrectManager manager;
  manager.AddReplaceItem("dj", "DJ", true);
  manager.AddReplaceItem("feat", "feat.", false);
  TWordReplacerPage page(State, manager);
  // The first entry answers the question asked when adding, the second the one asked when editing.
  // Once both are used up, a further question counts as cancelled.
  QList<std::tuple<QString, QString, bool>> answers = {{"ft", "ft.", true}, {"featuring", "feat.", false}};
  QStringList asked;
  page.Prompts.EditPair = [&](QWidget *, const QString &, QString &Original, QString &Replacement, bool *Word) {
    // Records what the prompt was opened with, before the answer overwrites it: empty texts when
    // adding, the row's present values when editing.
    asked << QStringLiteral("%1|%2|%3").arg(Original, Replacement).arg(int(*Word));
    if (answers.isEmpty())
      return false;
    std::tie(Original, Replacement, *Word) = answers.takeFirst();
    return true;
  };
  page.LoadSettings();
  TOptionsList &list = page.List();
  EXPECT_EQ(list.Rows(), QList<QStringList>({{"dj", "DJ", "Yes"}, {"feat", "feat.", "No"}}));
  EXPECT_FALSE(list.EditButton()->isEnabled());
  // Enter with nothing chosen adds; Delete with nothing chosen does nothing.
  pressKey(list.List(), Qt::Key_Delete);
  pressKey(list.List(), Qt::Key_Return);
  // Row 1 is "feat". With a row chosen, Enter edits it instead of adding a new one.
  list.List()->topLevelItem(1)->setSelected(true);
  EXPECT_TRUE(list.EditButton()->isEnabled());
  pressKey(list.List(), Qt::Key_Return);
  // Exactly two questions came up, which also proves that Delete asked nothing. "||0" is the empty
  // pair of the new entry, "feat|feat.|0" the pair being edited.
  EXPECT_EQ(asked, QStringList({"||0", "feat|feat.|0"}));
  EXPECT_EQ(list.Rows(), QList<QStringList>({{"dj", "DJ", "Yes"}, {"featuring", "feat.", "No"}, {"ft", "ft.", "Yes"}}));
  // The page already lists three rows, but the manager keeps its two items until the page is
  // saved.
  EXPECT_EQ(manager.GetReplaceCount(), 2);
  page.SaveSettings();
  ASSERT_EQ(manager.GetReplaceCount(), 3);
  EXPECT_EQ(manager.GetReplaceItem(1).Original(), "featuring");
  EXPECT_TRUE(manager.GetReplaceItem(2).TreatAsWord());

  // "Clear" answered No keeps the list, Yes empties it.
  Messages.SetAnswers({mrNo, mrYes});
  // The first scripted answer is No, so all three rows remain. The second call gets Yes.
  page.ClearList();
  EXPECT_EQ(list.Rows().size(), 3);
  page.ClearList();
  EXPECT_TRUE(list.Rows().isEmpty());
  EXPECT_EQ(Messages.Asked().size(), 2);
}

TEST_F(OptionsTaggingPages, CapitalizerModesAndTheCustomEdit)
{
  const QString file = Folder + "AutoCorrection.xml";
  TAutoCorrectManager manager;
  // The path lies in the test's own folder. The manager saves back to it later, which is what the
  // second manager at the end reads.
  manager.LoadFromFile(file);
  TCapitalizerPage page(State, manager, [] { return QStringLiteral("ISO-8859-1"); });
  auto *custom = page.findChild<QLineEdit *>("CustomCapitalizationEdit");
  struct TCase
  {
    // Modes count from one and buttons from zero, so button 4 stands for mode 5. Mode 0 means that
    // no button is checked.
    quint8 Stored;
    int ChosenButton; // -1: none chosen
    quint8 Saved;
    bool CustomEnabledAtLoad;
  };
  // The case {1, 4, 5, false} loads mode 1 with the custom edit off, clicks button 4 and saves
  // mode 5. The last case stores 9, which is above the highest mode 6: it shows as no choice until
  // button 1 is clicked and mode 2 is saved.
  const TCase cases[] = {
      {0, -1, 0, false}, {3, -1, 3, false}, {5, -1, 5, true}, {1, 4, 5, false}, {5, 5, 6, true}, {9, 1, 2, false},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Stored);
    manager.SetCapitalizationMode(c.Stored);
    // One page serves all cases, so loading must also clear the button left from the case before.
    // Stored 9 follows a click on button 5, and still no button may be checked.
    page.LoadSettings();
    EXPECT_EQ(page.Modes().Checked().value_or(0), c.Stored > 6 ? 0 : c.Stored);
    EXPECT_EQ(custom->isEnabled(), c.CustomEnabledAtLoad);
    if (c.ChosenButton >= 0) {
      page.Modes().Buttons.at(c.ChosenButton)->click();
      // Only the custom mode, button 4, opens the edit, and it must follow the click at once,
      // before any saving.
      EXPECT_EQ(custom->isEnabled(), c.ChosenButton == 4);
    }
    page.SaveSettings();
    EXPECT_EQ(manager.CapitalizationMode(), c.Saved);
  }
  // The last case left mode 2, so the edit is disabled here. Its text is saved all the same.
  custom->setText("-(");
  // The blank line and the trailing line break must not become words: only DJ and MC are read
  // back.
  page.findChild<QPlainTextEdit *>("WordCapitalizationMemo")->setPlainText("DJ\n\nMC\n");
  page.SaveSettings();
  TAutoCorrectManager reread;
  reread.LoadFromFile(file);
  EXPECT_EQ(reread.CustomCapitalization(), "-(");
  EXPECT_EQ(reread.CapitalizedWords(), QStringList({"DJ", "MC"}));
}

TEST_F(OptionsTaggingPages, FilenameToTagListsGoToTheSettingsObject)
{
  auto settings = std::make_shared<TRecordingFilenameToTag>();
  // The third and fourth lists belong together by position: "_" and "%20" are the originals, and
  // the two blanks are their replacements. The page shows them as one list of pairs, so its
  // List(3) is the fifth list here, the templates.
  settings->Stored = {{"www.music.com"}, {"_final"}, {"_", "%20"}, {" ", " "}, {"%a - %t"}};
  State.FilenameToTag = settings;
  TFilenameToTagPage page(State, Settings());
  // One answer for each Add on the remove list. The empty one is accepted by the prompt, so it is
  // the page that must refuse it.
  QStringList answers = {"", "[live]"};
  page.Prompts.InputText = [&](QWidget *, const QString &, const QString &, QString &Value) {
    Value = answers.takeFirst();
    return true;
  };
  page.Prompts.EditPair = [](QWidget *, const QString &, QString &, QString &Replacement, bool *Word) {
    EXPECT_EQ(Word, nullptr); // the replace list has no treat-as-word box
    Replacement = "-";
    return true;
  };
  page.LoadSettings();
  // The remove list is shown first; the combo shows each list.
  EXPECT_TRUE(page.List(0).List()->parentWidget()->isVisibleTo(&page));
  page.findChild<QComboBox *>("FN2TChangeCombo")->setCurrentIndex(2);
  EXPECT_FALSE(page.List(0).List()->parentWidget()->isVisibleTo(&page));
  EXPECT_TRUE(page.List(2).List()->parentWidget()->isVisibleTo(&page));

  page.List(0).Add(); // an empty answer adds nothing
  page.List(0).Add();
  // Row 1 is the pair "%20" and blank. The prompt sets the replacement to "-" and leaves the
  // original alone, so only the second entry of the fourth list changes.
  page.List(2).List()->topLevelItem(1)->setSelected(true);
  page.List(2).Edit(); // only the replacement changes
  // Templates are asked for through the settings object's EditTemplate, not through the page's
  // prompts.
  settings->Answer = "%n. %t";
  page.List(3).Add();
  page.SaveSettings();
  EXPECT_EQ(
      settings->Stored,
      (TFilenameToTagLists{{"www.music.com", "[live]"}, {"_final"}, {"_", "%20"}, {" ", "-"}, {"%a - %t", "%n. %t"}}));
  // Saving the page hands over the lists and writes the file once, not once for each list.
  EXPECT_EQ(settings->Saves, 1);
}

TEST_F(OptionsTaggingPages, FilenameToTagWithoutItsSettingsObjectKeepsTheListsOff)
{
  // State.FilenameToTag is left unset here, so the page has no object to load the lists from.
  TFilenameToTagPage page(State, Settings());
  page.LoadSettings();
  // The boxes around the lists are told from the page's other group boxes by the " - " in their
  // titles.
  for (QGroupBox *group : page.findChildren<QGroupBox *>())
    if (group->title().contains(" - ")) {
      EXPECT_FALSE(group->isEnabled()) << group->title().toStdString();
    }
  page.SaveSettings(); // nothing to hand the lists to: no failure
}

} // namespace OptionsTaggingPagesTest_cpp
