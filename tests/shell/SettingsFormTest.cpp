// The Options dialog: its navigation tree and links, the load and save cycle of every binding
// table, the rules of the general and browser pages, what OK tells the program, the external
// applications list in the system database, and what Cancel leaves.

#include "EventRecorder.h"
#include "ModalWindow.h"
#include "TestEnvironment.h"

#include "core/app/L2GlobalUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "database/system/StandardDatabaseDataModuleUnit.h"
#include "platform/AdoDataSet.h"
#include "platform/MessageBoxService.h"
#include "platform/RegistryFile.h"
#include "shell/dialogs/AppLinkDialogUnit.h"
#include "shell/dialogs/SettingsFormUnit.h"
#include "shell/dialogs/options/FileBrowserPageUnit.h"
#include "shell/dialogs/options/FilenameToTagPageUnit.h"
#include "shell/dialogs/options/GeneralPageUnit.h"
#include "shell/dialogs/options/MusicLibraryPageUnit.h"
#include "shell/dialogs/options/OptionsListUnit.h"
#include "shell/dialogs/options/PathsPageUnit.h"
#include "tagtools/filename/FilenameToTagSubUnit.h"
#include "ui/controls/EllipsLabelUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"
#include "ui/controls/VXAHTMLColorEditExUnit.h"
#include "ui/controls/VXASpinEx.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace SettingsFormTest_cpp {

using namespace lumora::test;

// The modal result of Cancel, as every dialog of the program answers it.
constexpr int kCancelled = 2;

// Gives each test default settings, the native texts, an event manager and a system database in a
// folder of its own. Tests work in two ways: Dialog() builds the form without showing it, and
// SaveSettings then plays the part of OK, while Show() runs the modal dialog and is used where the
// answer of OK, Cancel or Escape matters.
class SettingsFormTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Every test starts from the settings a new user has.
    {
      // The branch is deleted before CreateL2Global makes the settings object, so values written
      // by an earlier test do not carry over.
      TRegistry registry;
      registry.DeleteKey(REG_ROOT);
    }
    CreateL2Global({QStringLiteral("lumorastudio")});
    TLumoraTranslationEngine::GetInstance().LoadTranslation(SourceDir() + "/resources/languages/native.xml", QString());
    TLumoraApplicationEventManager::Create();
    const QString folder =
        MakeTempDir(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name())) + "/";
    TStandardDatabaseDataModule::CreateSystemDatabase(TStandardDatabaseDataModule::FileNameIn(folder));
    TSystemDatabaseOptions options;
    options.DataFolder = folder;
    System = std::make_unique<TStandardDatabaseDataModule>(options);
    // A fatal failure here makes the test framework skip the test body, so no test runs against a
    // database that did not open. TearDown still runs.
    ASSERT_TRUE(System->Connected());
  }
  void TearDown() override
  {
    // These hooks are static and outlive the test, while several of the lambdas put into them
    // refer to local variables of the test. Left in place, they would be called with dead
    // references by a later test.
    TGeneralPage::ChooseLanguageFile = nullptr;
    TGeneralPage::TerminateApplication = nullptr;
    TPathsPage::RunLinkDialog = nullptr;
    TMusicLibraryPage::CustomizeNode = nullptr;
    TFileBrowserPage::ChooseFolder = nullptr;
    TLumoraSession::GetSession()->SetPartyMode(false);
    // Taken down in the reverse order of SetUp: the database module goes first, then the event
    // manager, then the globals.
    System.reset();
    TLumoraApplicationEventManager::Free();
    FreeL2Global();
  }
  TRegLumora &Settings() { return L2Global()->Settings(); }
  std::unique_ptr<TSettingsForm> Dialog() { return std::make_unique<TSettingsForm>(nullptr, System.get()); }
  template <typename T> static T *Control(TSettingsForm &Form, const char *Name)
  {
    // The name is looked up through the whole form, not one page. A missing control fails the test
    // under its name, but EXPECT does not stop the test and the caller gets null.
    T *control = Form.findChild<T *>(QLatin1String(Name));
    EXPECT_TRUE(control) << Name;
    return control;
  }
  // Runs ShowOptions on StartNode; Script acts on the shown dialog and closes it.
  int Show(int StartNode, const std::function<void(TSettingsForm &)> &Script)
  {
    // Written when ShowOptions returns, which is after Script has closed the dialog. OnModal
    // itself answers whether the dialog came up at all, so the two results are checked separately.
    int result = 0;
    EXPECT_TRUE(OnModal<TSettingsForm>([&] { result = TSettingsForm::ShowOptions(StartNode); }, Script));
    return result;
  }
  QStringList AppRows()
  {
    // One text per row in app_id order, with the four fields joined by bars: a default entry
    // without parameters reads "Old|/bin/sh||1". The id itself is left out, so rows written again
    // under new ids still compare equal.
    QStringList rows;
    TAdoDataSet data(System->Connection());
    data.Open("SELECT appname, apppath, appparams, isdefault FROM tblAppLinks ORDER BY app_id");
    for (; !data.Eof(); data.Next())
      rows << data.AsString("appname") + "|" + data.AsString("apppath") + "|" + data.AsString("appparams") + "|" +
                  data.AsString("isdefault");
    return rows;
  }

  // Receives the program's messages during a test, so that no real message window waits for a
  // click, and keeps their texts for the checks. Being declared before System, it is destroyed
  // after it.
  TScriptedMessageBoxService Messages;
  std::unique_ptr<TStandardDatabaseDataModule> System;
};

// ============================================================================ navigation

TEST_F(SettingsFormTest, EveryNodeShowsItsPageAndAnUnknownStartShowsNone)
{
  auto form = Dialog();
  QStackedWidget *pages = form->PageControl();
  // A start node no node has: no node focused and no page shown until one is chosen.
  form->GotoPage(3);
  EXPECT_EQ(form->FocusedNodeId(), -1);
  // isVisibleTo asks whether the pages would show if the form did. The form is not shown in this
  // test, so isVisible would be false in either case.
  EXPECT_FALSE(pages->isVisibleTo(form.get()));

  struct TCase
  {
    int Node, Page;
  };
  // Node ids and page indexes are separate numberings: node 33 shows page 22 and node 35 shows
  // page 24. GotoPage takes the first kind of number and Page the second, which matters for the
  // tests below that fetch a page by its index.
  const TCase cases[] = {{1, 0},   {2, 1},   {33, 22}, {4, 2},   {5, 3},   {41, 30}, {32, 21}, {40, 29},
                         {34, 23}, {7, 19},  {8, 5},   {9, 6},   {10, 7},  {12, 8},  {15, 9},  {17, 10},
                         {18, 11}, {35, 24}, {36, 25}, {31, 20}, {21, 12}, {23, 13}, {24, 14}, {25, 15},
                         {27, 16}, {29, 17}, {30, 18}, {37, 26}, {6, 4},   {38, 27}};
  int nodes = 0;
  for (QTreeWidgetItemIterator it(form->NavigationTree()); *it; ++it)
    ++nodes;
  // The ids in the table differ and the loop below proves that each can be focused, so equal
  // counts mean the table covers the whole tree. A node added to the tree without a row here fails
  // at this line.
  EXPECT_EQ(nodes, int(std::size(cases)));
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Node);
    form->GotoPage(c.Node);
    EXPECT_EQ(form->FocusedNodeId(), c.Node);
    EXPECT_TRUE(pages->isVisibleTo(form.get()));
    EXPECT_EQ(pages->currentIndex(), c.Page);
    // The form may answer null for an index, so the page's own number is compared only where there
    // is a page object.
    if (TOptionsPage *page = form->Page(c.Page)) {
      EXPECT_EQ(page->PageIndex(), c.Page);
    }
  }
  // An id no node has changes nothing.
  form->GotoPage(99);
  // 38 is the last row of the table, where the loop left the focus.
  EXPECT_EQ(form->FocusedNodeId(), 38);
}

TEST_F(SettingsFormTest, TheTreeNeverFoldsAndTheFileBrowserSitsBelowTheMusicLibrary)
{
  auto form = Dialog();
  // The form is shown because the double click below needs the tree laid out to find the rectangle
  // of an item.
  form->show();
  QTreeWidget *tree = form->NavigationTree();
  QTreeWidgetItem *fileBrowser = nullptr;
  // Each item carries its node id in the user role of column 0, so the search does not depend on
  // the translated captions or on the position in the tree.
  for (QTreeWidgetItemIterator it(tree); *it; ++it)
    if ((*it)->data(0, Qt::UserRole).toInt() == 35)
      fileBrowser = *it;
  ASSERT_TRUE(fileBrowser && fileBrowser->parent());
  EXPECT_EQ(fileBrowser->parent()->data(0, Qt::UserRole).toInt(), 18);
  EXPECT_EQ(fileBrowser->parent()->parent()->data(0, Qt::UserRole).toInt(), 15);

  QTreeWidgetItem *general = tree->topLevelItem(0);
  ASSERT_GT(general->childCount(), 0);
  form->GotoPage(1);
  // Leaves are passed over, since an item without children has nothing to unfold and its expanded
  // flag says nothing.
  const auto expandedEverywhere = [tree] {
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
      if ((*it)->childCount() > 0 && !(*it)->isExpanded())
        return false;
    return true;
  };
  // Without this, a tree that had been folded from the start would be blamed on the keys and
  // clicks below.
  ASSERT_TRUE(expandedEverywhere());
  // In a plain Qt tree, Left and minus fold the current item, a double click toggles an item that
  // has children, and collapseItem folds it from code. These roads are all tried before the one
  // check at the end.
  for (int key : {int(Qt::Key_Left), int(Qt::Key_Minus), int(Qt::Key_Asterisk)}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(tree, &press);
  }
  // visualItemRect answers in the coordinates of the viewport, so the mouse event goes to the
  // viewport, whereas the keys above went to the tree itself.
  const QPoint at = tree->visualItemRect(general).center();
  QMouseEvent click(QEvent::MouseButtonDblClick, at, tree->viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(tree->viewport(), &click);
  tree->collapseItem(general);
  EXPECT_TRUE(expandedEverywhere());
}

TEST_F(SettingsFormTest, EveryLinkGoesToItsNode)
{
  auto form = Dialog();
  const QHash<QString, int> targets = {
      {"GotoSortOrderActionLabel", 33},    {"actGotoPictureLabel", 6},         {"GotoFileBrowserActionLabel", 35},
      {"GotoMusicLibraryActionLabel", 18}, {"actGotoFN2TLabel", 10},           {"actGotoWordReplacerLabel", 8},
      {"GotoPluginsActionLabel", 29},      {"GotoARBPicturesActionLabel", 38}, {"GotoProxyLastFmActionLabel", 5}};
  const auto links = form->findChildren<TVXAURLLabel *>();
  // Guards the loop below, which would pass without checking anything if no link were found.
  EXPECT_GE(links.size(), 5);
  for (TVXAURLLabel *link : links) {
    SCOPED_TRACE(link->objectName().toStdString());
    // A link that is not in the table fails here, so a new link on a page needs a row of its own.
    // The reverse is not checked: a row whose label is not found goes unnoticed.
    ASSERT_TRUE(targets.contains(link->objectName()));
    // Node 1 is no link's target, so going there first makes the jump visible. Otherwise a dead
    // link could pass because the focus already stood on its node.
    form->GotoPage(1);
    // The link text is the same "#" each time, so the target has to follow from the label that was
    // activated.
    emit link->linkActivated(QStringLiteral("#"));
    EXPECT_EQ(form->FocusedNodeId(), targets.value(link->objectName()));
  }
}

// ============================================================================ binding tables

namespace {

// Changes the control of Row to another value and answers the value the store must then hold.
QVariant changeControl(QWidget &Page, const TOptionBinding &Row)
{
  // Row.Control is the object name of the widget on this page. The lookups below use the result
  // directly, so a binding row must name a widget that exists on its own page and has the class
  // its kind calls for.
  const QString name = QLatin1String(Row.Control);
  switch (Row.Kind) {
  case TOptionKind::Check: {
    auto *box = Page.findChild<QCheckBox *>(name);
    box->setChecked(!box->isChecked());
    return box->isChecked();
  }
  case TOptionKind::ThreeState: {
    auto *box = Page.findChild<QCheckBox *>(name);
    box->setChecked(!box->isChecked());
    // Three stored values share one tick: a disabled box stands for 0 whatever its tick, an
    // enabled one for 2 when ticked and 1 when not. A stored 2 therefore turns into 1 here.
    return box->isEnabled() ? (box->isChecked() ? 2 : 1) : 0;
  }
  case TOptionKind::Spin: {
    auto *spin = Page.findChild<TVXASpinEditXP *>(name);
    // Goes to the highest value, or to the lowest if it is there already, so the number changes
    // whenever the range holds more than one value. The value is read back from the control, which
    // has the last word on its range.
    spin->SetValue(spin->Value() == spin->MaxValue() ? spin->MinValue() : spin->MaxValue());
    return spin->Value();
  }
  case TOptionKind::Edit: {
    auto *edit = Page.findChild<QLineEdit *>(name);
    edit->setText(edit->text() + "-changed");
    return edit->text();
  }
  case TOptionKind::ComboIndex: {
    auto *combo = Page.findChild<QComboBox *>(name);
    // Moves to the next entry and wraps at the end: with 3 entries, index 2 goes to 0. A combo
    // with nothing chosen has index -1 and goes to 0. The list must not be empty, as its count is
    // the divisor.
    combo->setCurrentIndex((combo->currentIndex() + 1) % combo->count());
    return combo->currentIndex();
  }
  case TOptionKind::ComboText: {
    auto *combo = Page.findChild<QComboBox *>(name);
    // Two charset names are enough: whichever one is showing, the other is taken, and any other
    // text gives way to the first.
    combo->setCurrentText(combo->currentText() == "ISO-8859-5" ? "ISO-8859-2" : "ISO-8859-5");
    return combo->currentText();
  }
  case TOptionKind::Color: {
    auto *edit = Page.findChild<TVXAHTMLColorEditEx *>(name);
    // Flipping a fixed set of bits gives a different colour from any start, which a fixed colour
    // would not: 0x000080 becomes 0x1234D6. The mask keeps the result within 24 bits.
    edit->SetRGBColor((edit->RGBColor() ^ 0x123456) & 0xFFFFFF);
    return edit->RGBColor();
  }
  case TOptionKind::Radio:
    // Takes the first button that is not checked, so it is the second one if the first is checked.
    // Checking it releases its neighbours in the group, and the value paired with it is what the
    // store must hold.
    for (const auto &[button, value] : Row.Buttons)
      if (auto *radio = Page.findChild<QRadioButton *>(QLatin1String(button)); !radio->isChecked()) {
        radio->setChecked(true);
        return value;
      }
    break;
  }
  // Reached by a radio row that has no unchecked button. The invalid value makes the caller's
  // isValid check fail.
  return {};
}

// True when A and B are the same value of the setting of Row.
bool sameValue(const TOptionBinding &Row, const QVariant &A, const QVariant &B)
{
  // The store and the control may answer the same setting in different types, so both sides are
  // converted to the type of the row's kind before they are compared. Three-state boxes, numbers,
  // list positions, colours and radio values are compared as integers.
  switch (Row.Kind) {
  case TOptionKind::Check: return A.toBool() == B.toBool();
  case TOptionKind::Edit:
  case TOptionKind::ComboText: return A.toString() == B.toString();
  default: return A.toInt() == B.toInt();
  }
}

// True when the control of Row shows Value.
bool shows(QWidget &Page, const TOptionBinding &Row, const QVariant &Value)
{
  const QString name = QLatin1String(Row.Control);
  switch (Row.Kind) {
  case TOptionKind::Check: return Page.findChild<QCheckBox *>(name)->isChecked() == Value.toBool();
  // A tick means 2. The values 0 and 1 both show as unticked and differ in whether the box is
  // enabled, which is not looked at here.
  case TOptionKind::ThreeState: return Page.findChild<QCheckBox *>(name)->isChecked() == (Value.toInt() == 2);
  case TOptionKind::Spin: return Page.findChild<TVXASpinEditXP *>(name)->Value() == Value.toInt();
  case TOptionKind::Edit: return Page.findChild<QLineEdit *>(name)->text() == Value.toString();
  case TOptionKind::ComboIndex: return Page.findChild<QComboBox *>(name)->currentIndex() == Value.toInt();
  case TOptionKind::ComboText: return Page.findChild<QComboBox *>(name)->currentText() == Value.toString();
  case TOptionKind::Color: return Page.findChild<TVXAHTMLColorEditEx *>(name)->RGBColor() == Value.toInt();
  case TOptionKind::Radio:
    // Finds the button that stands for the value and asks whether it is the checked one. A value
    // that no button stands for counts as not shown.
    for (const auto &[button, value] : Row.Buttons)
      if (value == Value.toInt())
        return Page.findChild<QRadioButton *>(QLatin1String(button))->isChecked();
    return false;
  }
  return false;
}

} // namespace

TEST_F(SettingsFormTest, OkStoresEveryChangedControlOfEveryTableAndTheNextOpeningShowsIt)
{
  // The ID3v2 group, the last.fm group and the logical-sorting switches take part too.
  Settings().SetPlayerType(1);
  // With a stored 0 these boxes would be disabled, and changeControl would answer 0 again, failing
  // the check below that the value changed. From 2 they go to 1.
  Settings().SetUseXPSorting(2);
  Settings().SetTracklistUseXPSort(2);
  Settings().SetAlbumBrowserUseXPSorting(2);
  QHash<QString, QVariant> expected;
  auto form = Dialog();
  // The cast picks the pages that have a binding table. It also gives null for an index without a
  // page, so both cases are skipped in one step.
  for (int index = 0; index < TSettingsForm::PageCount; ++index)
    if (auto *page = dynamic_cast<TBoundOptionsPage *>(form->Page(index)))
      for (const TOptionBinding &row : page->Bindings()) {
        SCOPED_TRACE(row.Control);
        // Read from the store, not from the control. If it equalled the new value, the check after
        // saving could not tell a stored change from a setting that was left alone.
        const QVariant before = row.Get(Settings());
        const QVariant after = changeControl(*page, row);
        ASSERT_TRUE(after.isValid());
        EXPECT_FALSE(sameValue(row, before, after));
        // Keyed by the control's name without its page, so the names have to differ across all the
        // tables. A repeated name would overwrite the earlier expectation.
        expected.insert(QLatin1String(row.Control), after);
      }
  ASSERT_FALSE(expected.isEmpty());
  // Saved once after the changes on all pages, so a page that disturbs the setting of another one
  // while saving is noticed below.
  form->SaveSettings();
  // A new dialog loads its controls from the store. Asking the first one again would only show
  // what was typed into it.
  auto again = Dialog();
  for (int index = 0; index < TSettingsForm::PageCount; ++index)
    if (auto *page = dynamic_cast<TBoundOptionsPage *>(again->Page(index)))
      for (const TOptionBinding &row : page->Bindings()) {
        SCOPED_TRACE(row.Control);
        const QVariant value = expected.value(QLatin1String(row.Control));
        EXPECT_TRUE(sameValue(row, row.Get(Settings()), value));
        EXPECT_TRUE(shows(*page, row, value));
      }

  // The rows reach the stored key and value names of the catalogue.
  struct TStored
  {
    const char *Key, *Name;
    QVariant Value;
  };
  // These values are read past the settings object, by literal key and value name. A getter and
  // setter that agreed on a wrong name would pass the loop above but not this one, and settings of
  // existing users would be lost.
  const TStored stored[] = {
      {"Preferences", "FileListGrid", Settings().GetFileListGrid()},
      {"Preferences\\Cache", "PadSize", Settings().GetPadSize()},
      {"Wizards\\Dynamic", "ThreadedTagging", Settings().GetThreadedTagging()},
      {"MusicLibrary", "FBNotInDBColor", Settings().GetFBNotInDBColor()},
      {"DBE", "MIB_Artist_RemixList", Settings().GetMIBArtistRemixList()},
      {"Preferences", "Systray Mode Minimized", Settings().GetSystrayModeMinimized()},
  };
  TRegistry registry;
  for (const TStored &s : stored) {
    ASSERT_TRUE(registry.OpenKeyReadOnly(REG_ROOT + QLatin1String(s.Key))) << s.Key;
    EXPECT_EQ(registry.ReadInteger(QLatin1String(s.Name)), s.Value.toInt()) << s.Name;
  }
}

TEST_F(SettingsFormTest, OkCopiesTheSessionValues)
{
  TLumoraSession &session = *TLumoraSession::GetSession();
  Settings().SetUseXPSorting(2);
  Settings().SetTracklistUseXPSort(1);
  Settings().SetPadSize(4096);
  Settings().SetCharSet("ISO-8859-2");
  Settings().SetUseLastFM(true);
  Settings().SetProxyPort(3128);
  Settings().SetDoubleClickAction(4);
  Settings().SetOverrideReadonly(true);
  // The session starts with the opposite of what the stored settings mean, so a flag that is not
  // copied keeps its wrong value and is caught.
  session.SetUseXPSorting(false);
  session.SetTracklistUseXPSort(true);
  session.SetLastFMActive(false);
  auto form = Dialog();
  form->SaveSettings();
  // The session holds a plain flag for the three-valued setting: a stored 2 becomes true and a
  // stored 1 becomes false.
  EXPECT_TRUE(session.UseXPSorting());
  EXPECT_FALSE(session.TracklistUseXPSort());
  EXPECT_EQ(session.PadSize(), 4096);
  EXPECT_EQ(session.CharSet(), "ISO-8859-2");
  EXPECT_TRUE(session.LastFMActive());
  EXPECT_EQ(session.ProxyPort(), 3128);
  EXPECT_EQ(session.DoubleClickAction(), 4);
  EXPECT_TRUE(session.OverrideReadonly());
}

// ============================================================================ page rules

TEST_F(SettingsFormTest, LogicalSortingIsThreeState)
{
  struct TCase
  {
    int Stored;
    bool Checked, Enabled;
  };
  // The stored 0 greys the box out, 1 leaves it usable and unticked, 2 ticks it.
  for (const TCase c : {TCase{0, false, false}, TCase{1, false, true}, TCase{2, true, true}}) {
    SCOPED_TRACE(c.Stored);
    Settings().SetUseXPSorting(c.Stored);
    Settings().SetAlbumBrowserUseXPSorting(c.Stored);
    auto form = Dialog();
    for (const char *name : {"UseXPSortingCheckBox", "AB_UseXPSortCheckBox"}) {
      EXPECT_EQ(Control<QCheckBox>(*form, name)->isChecked(), c.Checked) << name;
      EXPECT_EQ(Control<QCheckBox>(*form, name)->isEnabled(), c.Enabled) << name;
    }
    // Saved without touching anything, each value has to come back as it was. The risk is 0, which
    // looks as unticked as 1: the save has to go by the disabled state to tell the two apart.
    form->SaveSettings();
    EXPECT_EQ(Settings().GetUseXPSorting(), c.Stored);
    EXPECT_EQ(Settings().GetAlbumBrowserUseXPSorting(), c.Stored);
  }
}

TEST_F(SettingsFormTest, TheID3v2ButtonsMapToTheTwoSwitches)
{
  struct TCase
  {
    bool Compatible, TrueID3v23;
    const char *Shown;
  };
  // Both on reads as ID3v2.3; every button stores its own pair.
  const TCase cases[] = {{false, false, "ID324RadioButton"},
                         {true, false, "ID32CRadioButton"},
                         {false, true, "ID323RadioButton"},
                         {true, true, "ID323RadioButton"}};
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Shown);
    Settings().SetCompatibleMode(c.Compatible);
    Settings().SetTrueID3v23(c.TrueID3v23);
    auto form = Dialog();
    EXPECT_TRUE(Control<QRadioButton>(*form, c.Shown)->isChecked());
  }
  // The fourth pair is left out because it shares its button with the third, and saving from that
  // button stores false and true, not both on.
  for (const TCase &c : {cases[0], cases[1], cases[2]}) {
    SCOPED_TRACE(c.Shown);
    // Opens on the pair stored last: both switches on before the first pass, then what the pass
    // before saved. The button chosen is thus a different one from the button shown at opening in
    // all three passes.
    auto form = Dialog();
    Control<QRadioButton>(*form, c.Shown)->setChecked(true);
    form->SaveSettings();
    EXPECT_EQ(Settings().GetCompatibleMode(), c.Compatible);
    EXPECT_EQ(Settings().GetTrueID3v23(), c.TrueID3v23);
  }
}

TEST_F(SettingsFormTest, APEv2DisablesTheID3v2GroupAndOkStillStoresIt)
{
  Settings().SetUseAPE2(false);
  auto form = Dialog();
  auto *group = Control<QGroupBox>(*form, "ID3v2GroupBox");
  EXPECT_TRUE(group->isEnabled());
  // Pressed as the user would, because the group has to follow at once and not first at OK.
  Control<QRadioButton>(*form, "TagsUseAPE2RadioButton")->click();
  EXPECT_FALSE(group->isEnabled());
  // The number field is disabled through the group box around it or along with it, and its value
  // still belongs to the settings.
  EXPECT_FALSE(Control<TVXASpinEditXP>(*form, "TagPaddingSpin")->isEnabled());
  // Code may change a disabled widget, so this gives the padding and the ID3v2 choice new values
  // while the user could not reach them. The save must not skip a control for being disabled.
  Control<TVXASpinEditXP>(*form, "TagPaddingSpin")->SetValue(8192);
  Control<QRadioButton>(*form, "ID323RadioButton")->setChecked(true);
  form->SaveSettings();
  EXPECT_TRUE(Settings().GetUseAPE2());
  EXPECT_EQ(Settings().GetPadSize(), 8192);
  EXPECT_TRUE(Settings().GetTrueID3v23());
  auto again = Dialog();
  EXPECT_FALSE(Control<QGroupBox>(*again, "ID3v2GroupBox")->isEnabled());
}

TEST_F(SettingsFormTest, ValuesNoControlCanShowStayAsTheyWere)
{
  // A tray mode, a theme, a picture size and an update interval the lists do not have.
  Settings().SetSystrayMode(7);
  Settings().SetTheme(25);
  Settings().SetPicSize(100);
  Settings().SetArtistPicSize(100);
  Settings().SetUpdateInterval(14);
  auto form = Dialog();
  // A stored value without a button leaves its whole group unchecked. The save then has no choice
  // to store and must leave the setting alone, rather than fall back to the first button.
  for (const char *name :
       {"TaskbarRadioButton", "SystemTrayRadioButton", "TaskbarAndSystemTrayRadioButton", "PicSize32RadioButton",
        "PicSize64RadioButton", "PicSize96RadioButton", "PicSize128RadioButton", "ARBSize96x96RadioButton"})
    EXPECT_FALSE(Control<QRadioButton>(*form, name)->isChecked()) << name;
  EXPECT_EQ(Control<QComboBox>(*form, "ThemeComboBox")->currentIndex(), -1);
  // The colour list is asked for relative to its page, since neither the form nor the page is on
  // screen here.
  EXPECT_FALSE(Control<QComboBox>(*form, "ThemeColorComboBox")->isVisibleTo(form->Page(8)));
  // The interval behaves differently from the settings above: 14 has no entry, the list falls back
  // to Weekly, and the save stores that as 7.
  EXPECT_EQ(Control<QComboBox>(*form, "UpdateIntervalComboBox")->currentText(), "Weekly");
  form->SaveSettings();
  EXPECT_EQ(Settings().GetSystrayMode(), 7);
  EXPECT_EQ(Settings().GetTheme(), 25);
  EXPECT_EQ(Settings().GetPicSize(), 100);
  EXPECT_EQ(Settings().GetArtistPicSize(), 100);
  EXPECT_EQ(Settings().GetUpdateInterval(), 7);

  // An emptied number field stores the lowest value it allows, not a value it never offered.
  Control<TVXASpinEditXP>(*form, "TagPaddingSpin")->SetSpinEditText("");
  form->SaveSettings();
  EXPECT_EQ(Settings().GetPadSize(), 512);

  // The Office 2007 theme alone has a colour.
  Control<QComboBox>(*form, "ThemeComboBox")->setCurrentIndex(9);
  EXPECT_TRUE(Control<QComboBox>(*form, "ThemeColorComboBox")->isVisibleTo(form->Page(8)));
  Control<QComboBox>(*form, "ThemeComboBox")->setCurrentIndex(12);
  EXPECT_FALSE(Control<QComboBox>(*form, "ThemeColorComboBox")->isVisibleTo(form->Page(8)));
}

TEST_F(SettingsFormTest, EnablingRulesFollowTheirSwitches)
{
  Settings().SetDoubleClickAction(3);
  Settings().SetAVFilter(false);
  Settings().SetUseABFilterOnFilelists(true);
  Settings().SetThreadedTagging(false);
  auto form = Dialog();
  QWidget *tracks = form->Page(9);
  auto *transfer = Control<QCheckBox>(*form, "TransferAllItemsCheckBox");
  // Double-click action 3 has no use for this switch, so it is hidden at opening. Choosing
  // position 1 in the list brings it back without a save.
  EXPECT_FALSE(transfer->isVisibleTo(tracks));
  Control<QComboBox>(*form, "DblClickActionComboBox")->setCurrentIndex(1);
  EXPECT_TRUE(transfer->isVisibleTo(tracks));

  auto *apply = Control<QCheckBox>(*form, "DBEApplyABFilterCheckBox");
  // The filter it depends on is off, so the switch is disabled even though its own stored value is
  // true.
  EXPECT_FALSE(apply->isEnabled());
  Control<QCheckBox>(*form, "ShowAVFilterCheckBox")->setChecked(true);
  EXPECT_TRUE(apply->isEnabled());
  // The filter is switched off again before the tick is removed, so the save meets a disabled box
  // whose tick differs from the stored true. A save that skipped disabled boxes would leave true
  // behind.
  Control<QCheckBox>(*form, "ShowAVFilterCheckBox")->setChecked(false);
  apply->setChecked(false);
  // Threaded tagging was stored as off, and this switch depends on it.
  EXPECT_FALSE(Control<QCheckBox>(*form, "ShowTagProgressCheckBox")->isEnabled());
  form->SaveSettings();
  // A disabled switch is still stored as shown.
  EXPECT_FALSE(Settings().GetUseABFilterOnFilelists());
}

TEST_F(SettingsFormTest, LastFmOnlyWithTheBuiltInPlayers)
{
  for (int type : {1, 2, 3, 4}) {
    SCOPED_TRACE(type);
    Settings().SetPlayerType(type);
    auto form = Dialog();
    auto *group = Control<QGroupBox>(*form, "LastFMGroupBox");
    // The built-in player is always there; a stored player this machine cannot run shows as the
    // built-in one on the Player page, and the Internet page follows what that page shows.
    if (type == 1) {
      EXPECT_TRUE(group->isEnabled());
    }
    // With no listener registered the loop below would call nobody, and the group's state would
    // only be the one from loading.
    ASSERT_FALSE(form->State().PlayerChosen.empty());
    // The order alternates between outside and built-in players, so from the second step on the
    // group has to change each time: 3 turns it off, 1 on, 4 off, 2 on. Sorted numbers would test
    // a single change.
    for (int chosen : {3, 1, 4, 2}) {
      for (const auto &listener : form->State().PlayerChosen)
        listener(chosen);
      EXPECT_EQ(group->isEnabled(), chosen <= 2) << chosen;
    }
  }
}

TEST_F(SettingsFormTest, TheGroupingOrderKeepsItsListsOfEqualLength)
{
  struct TCase
  {
    const char *Order, *Visible;
    QList<bool> Checked;
    const char *StoredVisible;
  };
  // The order list sets the number of rows. In the first case the visible list is one short, and
  // the missing third entry counts as visible, so "1;0" is stored as "1;0;1". In the second, "abc"
  // is no number but keeps its row, so the ticks after it do not shift. An empty order gives no
  // row, not one blank row.
  const TCase cases[] = {
      {"70;71;72", "1;0", {true, false, true}, "1;0;1"},
      {"70;abc;72", "0;1;0", {false, true, false}, "0;1;0"},
      {"", "", {}, ""},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Order);
    Settings().SetRootOrderList(c.Order);
    Settings().SetRootVisibleList(c.Visible);
    auto form = Dialog();
    auto *page = static_cast<TMusicLibraryPage *>(form->Page(11));
    QTreeWidget *tree = page->GroupingTree();
    ASSERT_EQ(tree->topLevelItemCount(), c.Checked.size());
    for (int i = 0; i < c.Checked.size(); ++i)
      EXPECT_EQ(tree->topLevelItem(i)->checkState(0) == Qt::Checked, c.Checked[i]) << i;
    form->SaveSettings();
    // The entry that was no number is written back as 0. For the other cases the replacement finds
    // nothing and the order must come back unchanged.
    EXPECT_EQ(Settings().GetRootOrderList(), QString(c.Order).replace("abc", "0"));
    EXPECT_EQ(Settings().GetRootVisibleList(), c.StoredVisible);
  }
}

TEST_F(SettingsFormTest, TheGroupingsMoveToggleAndOpenTheirCustomisation)
{
  Settings().SetRootOrderList("69;70;71");
  Settings().SetRootVisibleList("1;1;1");
  QList<int> customized;
  // Takes the place of the customisation dialog, notes which grouping it was opened for and
  // answers as if it had been accepted.
  TMusicLibraryPage::CustomizeNode = [&customized](int Code, QWidget *) {
    customized << Code;
    return true;
  };
  auto form = Dialog();
  auto *page = static_cast<TMusicLibraryPage *>(form->Page(11));
  QTreeWidget *tree = page->GroupingTree();
  // No row is current yet, so there is nothing to act on.
  EXPECT_FALSE(page->FindAction("actToggle")->isEnabled());
  tree->setCurrentItem(tree->topLevelItem(0));
  EXPECT_FALSE(page->FindAction("actUp")->isEnabled());
  // The folders (69) are not customised; the artists (70) are.
  EXPECT_FALSE(page->FindAction("CustomizeMLNodeAction")->isEnabled());
  page->FindAction("actDown")->trigger();
  // The moved row stays the current one after Down, so this unticks 69 at its new second place and
  // not 70, which moved up. The stored lists at the end show it: order 70;69;71 with 1;0;1.
  page->FindAction("actToggle")->trigger();
  tree->setCurrentItem(tree->topLevelItem(0));
  page->FindAction("CustomizeMLNodeAction")->trigger();
  EXPECT_EQ(customized, QList<int>{70});
  tree->setCurrentItem(tree->topLevelItem(2));
  EXPECT_FALSE(page->FindAction("actDown")->isEnabled());
  form->SaveSettings();
  EXPECT_EQ(Settings().GetRootOrderList(), "70;69;71");
  EXPECT_EQ(Settings().GetRootVisibleList(), "1;0;1");
}

TEST_F(SettingsFormTest, ColourButtonsShowTheirEditsAndTheListColoursAreStored)
{
  TRegistry registry;
  ASSERT_TRUE(registry.OpenKey(REG_ROOT + "Preferences\\Colors", true));
  registry.WriteInteger("cTagsMP3", 0x00336699);
  registry.CloseKey();
  auto form = Dialog();
  // The stored number has blue in its highest byte and red in its lowest, while HTML writes red
  // first. 0x00336699 therefore reads 996633.
  EXPECT_EQ(Control<TVXAHTMLColorEditEx>(*form, "T_MP3CE")->HTMLColor(), "996633");
  EXPECT_EQ(Control<TOptionsColorButton>(*form, "T_MP3CPB")->Color(), 0x00336699);
  // A value the key does not have shows the colour a new installation gets.
  EXPECT_EQ(Control<TVXAHTMLColorEditEx>(*form, "NT_MP3CE")->HTMLColor(), "FF99CC");
  Control<TVXAHTMLColorEditEx>(*form, "TextColorCE")->SetRGBColor(0x000080);
  // A colour chosen with a button goes to the edit of its tag.
  Control<TOptionsColorButton>(*form, "FBNotInDBColorPickerButton")->ChangeColor(0x0000FF00);
  EXPECT_EQ(Control<TVXAHTMLColorEditEx>(*form, "FBNotInDBVXAHTMLColorEditEx")->HTMLColor(), "00FF00");
  form->SaveSettings();
  EXPECT_EQ(Settings().GetFBNotInDBColor(), 0x0000FF00);
  ASSERT_TRUE(registry.OpenKeyReadOnly(REG_ROOT + "Preferences\\Colors"));
  EXPECT_EQ(registry.ReadInteger("cTagsMP3"), 0x00336699);
  // This value was not in the key before. The save writes the shown default as well, and FF99CC in
  // HTML order is 0x00CC99FF as stored.
  EXPECT_EQ(registry.ReadInteger("cNoTagsMP3"), 0x00CC99FF);
  EXPECT_EQ(registry.ReadInteger("cTextColor"), 0x000080);
}

TEST_F(SettingsFormTest, TheFileBrowserFoldersAreOneALine)
{
  // The folders are kept in one text, separated by carriage return and line feed, so a blank
  // inside a name does not split it.
  Settings().SetFBExtraPaths("/music/one\r\n/music/two words");
  TFileBrowserPage::ChooseFolder = [](QWidget *) { return QStringLiteral("/music/three"); };
  auto form = Dialog();
  auto *page = static_cast<TFileBrowserPage *>(form->Page(24));
  QListWidget *paths = page->PathsList();
  ASSERT_EQ(paths->count(), 2);
  EXPECT_EQ(paths->item(1)->text(), "/music/two words");
  auto *remove = Control<QPushButton>(*form, "FBRemovePathAction");
  // Removing works on the selected rows, and nothing is selected after loading.
  EXPECT_FALSE(remove->isEnabled());
  paths->item(0)->setSelected(true);
  EXPECT_TRUE(remove->isEnabled());
  remove->click();
  Control<QPushButton>(*form, "FBAddPathAction")->click();
  form->SaveSettings();
  // The removed folder is gone, the new one is added at the end, and there is no line break after
  // the last folder, which would read back as one more.
  EXPECT_EQ(Settings().GetFBExtraPaths(), "/music/two words\r\n/music/three");

  // An empty list is stored as the empty text, and reads back as no folder.
  auto again = Dialog();
  static_cast<TFileBrowserPage *>(again->Page(24))->PathsList()->clear();
  again->SaveSettings();
  EXPECT_EQ(Settings().GetFBExtraPaths(), "");
  // The temporary dialog lives until the end of the whole expression, so its list still exists
  // when the count is read.
  EXPECT_EQ(static_cast<TFileBrowserPage *>(Dialog()->Page(24))->PathsList()->count(), 0);
}

// ============================================================================ after OK

TEST_F(SettingsFormTest, ThePlayerIsReplacedOnlyWhenItsSettingsChanged)
{
  struct TCase
  {
    int Type;
    bool Buffer, Device, OtherType, Fired;
  };
  // The first number is the player type and the last flag says whether the replacement event is
  // due. A changed buffer counts for types 1 and 3, a changed device counts for type 1 but not for
  // 3, and a change of type counts by itself. With nothing changed there is no event.
  const TCase cases[] = {
      {1, false, false, false, false}, {1, true, false, false, true},  {3, true, false, false, true},
      {1, false, true, false, true},   {3, false, true, false, false}, {1, false, false, true, true},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(QString("%1 %2 %3 %4").arg(c.Type).arg(c.Buffer).arg(c.Device).arg(c.OtherType).toStdString());
    Settings().SetPlayerType(c.Type);
    Settings().SetBASSBuffer(500);
    Settings().SetBASSSoundDevice(-1);
    // A recorder for each case, so an event of an earlier case cannot be found again in a later
    // one.
    TRecording<TLumoraApplicationEventManager> events;
    auto form = Dialog();
    // What the user changes on the player pages before OK (an outside player that does not run
    // here is still chosen by its button; the device is the one named output every machine offers).
    if (c.Type == 3)
      Control<QRadioButton>(*form, "UseITunesRadioButton")->setChecked(true);
    if (c.Buffer)
      Control<TVXASpinEditXP>(*form, "PlaybackBufferVXASpinEditXP")->SetValue(1000);
    if (c.Device) {
      auto *devices = Control<QComboBox>(*form, "BASSDeviceComboBox");
      devices->setCurrentIndex(devices->findText(QStringLiteral("JACK")));
    }
    if (c.OtherType)
      Control<QRadioButton>(*form, "UseWMPRadioButton")->setChecked(true);
    form->SaveSettings();
    // Find answers null when no event 7 was recorded, hence the test before its value and sender
    // are read.
    const TEventRecorder::TEvent *event = events.Find(7);
    EXPECT_EQ(event != nullptr, c.Fired);
    if (event) {
      EXPECT_EQ(event->Value.toInt(), -1);
      EXPECT_EQ(event->Sender, nullptr);
    }
  }
}

TEST_F(SettingsFormTest, ShoutcastNewlySwitchedOnWarnsOnce)
{
  // The text comes from the translation loaded in SetUp, so the test does not depend on its
  // wording.
  const QString warning = TLumoraTranslationEngine::GetInstance().GetMiscString(244);
  ASSERT_FALSE(warning.isEmpty());
  Settings().SetBASSLoadSHOUTCast(false);
  // Switched on and OK: one warning.
  EXPECT_EQ(Show(1,
                 [](TSettingsForm &Form) {
                   Control<QCheckBox>(Form, "BASSLoadSHOUTCastCheckBox")->setChecked(true);
                   Form.OKButton()->click();
                 }),
            QDialog::Accepted);
  EXPECT_EQ(Messages.Asked().count(warning), 1);
  // Left on: nothing more.
  Show(1, [](TSettingsForm &Form) { Form.OKButton()->click(); });
  // The list of messages grows over the whole test, so a count that stays at 1 means the second OK
  // added no warning.
  EXPECT_EQ(Messages.Asked().count(warning), 1);
  // Cancel: nothing, and nothing stored.
  Settings().SetBASSLoadSHOUTCast(false);
  // kCancelled is 2, whereas Qt's own QDialog::Rejected is 0. A dialog closed by Qt's plain reject
  // would fail this comparison.
  EXPECT_EQ(Show(1, [](TSettingsForm &Form) { Form.CancelButton()->click(); }), kCancelled);
  EXPECT_EQ(Messages.Asked().count(warning), 1);
}

TEST_F(SettingsFormTest, RestoreWarningsActsAtOnce)
{
  TRegistry registry;
  // One remembered answer is stored so that the button has something to delete.
  ASSERT_TRUE(registry.OpenKey(REG_ROOT + "DSADialogs", true));
  registry.WriteInteger("CloseMainWindow", 6);
  registry.CloseKey();
  auto form = Dialog();
  Control<QPushButton>(*form, "ClearWarningsAction")->click();
  // Checked without SaveSettings in between: the answers are deleted by the button itself, and a
  // later Cancel could not bring them back.
  EXPECT_FALSE(registry.KeyExists(REG_ROOT + "DSADialogs"));
  // Pressed again with nothing left to delete: no message.
  Control<QPushButton>(*form, "ClearWarningsAction")->click();
  EXPECT_TRUE(Messages.Asked().isEmpty());
}

TEST_F(SettingsFormTest, AChosenLanguageIsStoredAtOnceAndEndsTheProgramWithoutSaving)
{
  const QString chosen = MakeTempDir("language") + "/deutsch.xml";
  // Takes the place of the file window: it fills in the name and answers 1 for a file chosen. The
  // hook further down answers 2, which is a cancelled choice.
  TGeneralPage::ChooseLanguageFile = [&chosen](QString &FileName) {
    FileName = chosen;
    return 1;
  };
  int terminated = 0;
  // Counts the request to end the program, which would otherwise end the test run as well.
  TGeneralPage::TerminateApplication = [&terminated] { ++terminated; };
  Settings().SetFileListGrid(false);
  // The script presses neither OK nor Cancel. The language button closes the dialog by itself, and
  // the tick set just before is a pending change that must be lost with it.
  const int result = Show(1, [](TSettingsForm &Form) {
    Form.findChild<QCheckBox *>("FileListGridCheckBox")->setChecked(true);
    Form.findChild<QPushButton *>("actChangeLanguage")->click();
  });
  EXPECT_EQ(result, kCancelled);
  EXPECT_EQ(terminated, 1);
  EXPECT_EQ(Settings().GetActiveLanguageFile(), chosen);
  // The whole list is compared, so exactly one message may have been shown.
  EXPECT_EQ(Messages.Asked(), QStringList{TLumoraTranslationEngine::GetInstance().GetMiscString(46)});
  EXPECT_FALSE(Settings().GetFileListGrid());

  // A cancelled choice changes nothing.
  TGeneralPage::ChooseLanguageFile = [](QString &) { return 2; };
  // After a cancelled choice the dialog stays open, so this script has to close it. The count of 1
  // is left from the first part.
  Show(1, [](TSettingsForm &Form) {
    Form.findChild<QPushButton *>("actChangeLanguage")->click();
    Form.CancelButton()->click();
  });
  EXPECT_EQ(terminated, 1);
}

TEST_F(SettingsFormTest, PartyModeHasANodeAndTheStoredPasswordIsNeverShown)
{
  Settings().SetPartyModePassword("d4nce");
  auto form = Dialog();
  form->GotoPage(41);
  EXPECT_EQ(form->PageControl()->currentIndex(), 30);
  auto *password = Control<QLineEdit>(*form, "PartyModePasswordEdit");
  // The field stays empty although a password is stored, so opening the dialog gives neither the
  // password nor its length away.
  EXPECT_TRUE(password->text().isEmpty());
  EXPECT_EQ(password->echoMode(), QLineEdit::Password);
  Control<QCheckBox>(*form, "PartyModeCheckBox")->setChecked(true);
  form->SaveSettings();
  EXPECT_TRUE(TLumoraSession::GetSession()->PartyMode());
  // An empty field at OK means no new password, and the stored one goes on working. Storing the
  // empty text instead would drop it whenever someone saved an unrelated option.
  EXPECT_TRUE(Settings().VerifyPartyModePassword("d4nce"));

  auto again = Dialog();
  EXPECT_TRUE(Control<QCheckBox>(*again, "PartyModeCheckBox")->isChecked());
  Control<QLineEdit>(*again, "PartyModePasswordEdit")->setText("s1ng");
  again->SaveSettings();
  EXPECT_TRUE(Settings().VerifyPartyModePassword("s1ng"));
  // The new password replaces the old one rather than being accepted beside it.
  EXPECT_FALSE(Settings().VerifyPartyModePassword("d4nce"));
  // Never in the clear in the settings.
  EXPECT_FALSE(LumoraRegistry::ExportRegistryBranch(HKEY_CURRENT_USER, REG_ROOT).contains("s1ng"));
}

// ============================================================================ external applications

TEST_F(SettingsFormTest, TheApplicationListIsRewrittenInOrderWithOneDefault)
{
  // Both rows are marked as default, a state the dialog itself does not store, to see how it loads
  // and rewrites it. The second name holds an apostrophe and quotation marks, which must survive
  // the rewrite.
  TAdoConnection &db = System->Connection();
  db.Execute("INSERT INTO tblAppLinks (appname, apppath, appparams, isdefault) VALUES (?, ?, ?, ?)",
             {"Gain", "/bin/sh", "-r %files%", 1});
  db.Execute("INSERT INTO tblAppLinks (appname, apppath, appparams, isdefault) VALUES (?, ?, ?, ?)",
             {"It's \"quoted\"", "/no/such/program", "%filename%", 1});
  auto form = Dialog();
  auto *page = static_cast<TPathsPage *>(form->Page(2));
  QTreeWidget *tree = page->ApplicationTree();
  ASSERT_EQ(tree->topLevelItemCount(), 2);
  // Both loaded defaults show; a program that is not there has no icon.
  EXPECT_EQ(tree->topLevelItem(0)->text(4), "*");
  EXPECT_EQ(tree->topLevelItem(1)->text(4), "*");
  EXPECT_FALSE(tree->topLevelItem(0)->icon(0).isNull());
  EXPECT_TRUE(tree->topLevelItem(1)->icon(0).isNull());
  EXPECT_EQ(tree->headerItem()->text(1), TLumoraTranslationEngine::GetInstance().GetSettingsDialogString(38));

  // Added through the link dialog, then made the default.
  TPathsPage::RunLinkDialog = [](TAppLinkDialogForm &Dialog) {
    Dialog.DescriptionEdit()->setText("Cut");
    Dialog.TargetEdit()->setText("/bin/true");
    Dialog.ParametersEdit()->setText("\"%directory%/%filename%\"");
    return true;
  };
  // A double click where nothing is selected adds one.
  tree->clearSelection();
  // Five pixels above the lower edge lies below the two rows, so the click meets no item.
  const QPoint below(10, tree->viewport()->height() - 5);
  QMouseEvent twice(QEvent::MouseButtonDblClick, below, tree->viewport()->mapToGlobal(below), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(tree->viewport(), &twice);
  ASSERT_EQ(tree->topLevelItemCount(), 3);
  tree->setCurrentItem(tree->topLevelItem(2));
  // Works on the current row, takes the mark from the other rows and shows the default in bold.
  page->SetDefault();
  EXPECT_TRUE(tree->topLevelItem(2)->font(1).bold());
  EXPECT_FALSE(tree->topLevelItem(0)->font(1).bold());
  form->SaveSettings();
  // The rows come back in the order of the tree, and both old defaults are now 0. The save
  // rewrites the table as a whole, so rows nobody touched are affected too.
  EXPECT_EQ(AppRows(), (QStringList{"Gain|/bin/sh|-r %files%|0", "It's \"quoted\"|/no/such/program|%filename%|0",
                                    "Cut|/bin/true|\"%directory%/%filename%\"|1"}));

  // Removing the default leaves none.
  auto again = Dialog();
  auto *second = static_cast<TPathsPage *>(again->Page(2));
  second->ApplicationTree()->setCurrentItem(second->ApplicationTree()->topLevelItem(2));
  QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  QApplication::sendEvent(second->ApplicationTree(), &del);
  again->SaveSettings();
  // No other entry is promoted to default in place of the removed one.
  EXPECT_EQ(AppRows(), (QStringList{"Gain|/bin/sh|-r %files%|0", "It's \"quoted\"|/no/such/program|%filename%|0"}));
}

TEST_F(SettingsFormTest, AnEmptyListOffersOnlyAddAndAFailedRewriteKeepsTheOldList)
{
  {
    // This dialog is gone at the end of the block. The rows inserted below are then loaded by a
    // new one.
    auto form = Dialog();
    for (const char *name : {"actEditApplication", "actRemoveApplication", "actSetDefault"})
      EXPECT_FALSE(Control<QPushButton>(*form, name)->isEnabled()) << name;
    EXPECT_TRUE(Control<QPushButton>(*form, "ExtAppAddVXABitBtn")->isEnabled());
    form->SaveSettings();
    EXPECT_TRUE(AppRows().isEmpty());
  }
  TAdoConnection &db = System->Connection();
  db.Execute("INSERT INTO tblAppLinks (appname, apppath, appparams, isdefault) VALUES ('Old', '/bin/sh', '', 1)");
  db.Execute("INSERT INTO tblAppLinks (appname, apppath, appparams, isdefault) VALUES ('Older', '/bin/sh', '', 0)");
  // Refuses the third row of the rewrite after two have gone in. In SQLite, ABORT undoes the
  // failing statement but leaves the transaction and its earlier statements standing, so the old
  // list returns only if the save runs in one transaction and rolls it back.
  db.Execute("CREATE TRIGGER refuse_boom BEFORE INSERT ON tblAppLinks WHEN NEW.appname = 'boom' "
             "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  TPathsPage::RunLinkDialog = [](TAppLinkDialogForm &Dialog) {
    Dialog.DescriptionEdit()->setText("boom");
    Dialog.TargetEdit()->setText("/bin/sh");
    return true;
  };
  auto form = Dialog();
  auto *page = static_cast<TPathsPage *>(form->Page(2));
  page->ApplicationTree()->clearSelection();
  page->AddApplication();
  // The error has to reach the caller: a save that swallowed it would look like success with the
  // new entry missing.
  EXPECT_ANY_THROW(form->SaveSettings());
  EXPECT_EQ(AppRows(), (QStringList{"Old|/bin/sh||1", "Older|/bin/sh||0"}));
}

// ============================================================================ Cancel

TEST_F(SettingsFormTest, CancelLeavesTheSettingsAndTheSystemDatabaseAsTheyWere)
{
  System->Connection().Execute(
      "INSERT INTO tblAppLinks (appname, apppath, appparams, isdefault) VALUES ('Gain', '/bin/sh', '', 1)");
  // The first opening writes the defaults of settings a new user does not have yet.
  Show(1, [](TSettingsForm &Form) { Form.CancelButton()->click(); });
  const QString settingsBefore = LumoraRegistry::ExportRegistryBranch(HKEY_CURRENT_USER, REG_ROOT);
  const QStringList rowsBefore = AppRows();
  // With write-ahead logging a change goes to the "-wal" file first and reaches the main file
  // later. Comparing the main file alone could miss a write.
  const auto databaseBytes = [this] { return ReadFile(System->FileName()) + ReadFile(System->FileName() + "-wal"); };
  const QByteArray bytesBefore = databaseBytes();
  ASSERT_FALSE(settingsBefore.isEmpty());
  // Starts on the applications node and touches what OK would store from every kind of page: the
  // bound controls, a removed application and a typed password.
  EXPECT_EQ(Show(2,
                 [](TSettingsForm &Form) {
                   for (int index = 0; index < TSettingsForm::PageCount; ++index)
                     if (auto *page = dynamic_cast<TBoundOptionsPage *>(Form.Page(index)))
                       for (const TOptionBinding &row : page->Bindings())
                         changeControl(*page, row);
                   auto *apps = static_cast<TPathsPage *>(Form.Page(2));
                   apps->ApplicationTree()->setCurrentItem(apps->ApplicationTree()->topLevelItem(0));
                   apps->RemoveApplication();
                   Form.findChild<QLineEdit *>("PartyModePasswordEdit")->setText("secret");
                   Form.CancelButton()->click();
                 }),
            kCancelled);
  EXPECT_EQ(LumoraRegistry::ExportRegistryBranch(HKEY_CURRENT_USER, REG_ROOT), settingsBefore);
  EXPECT_EQ(AppRows(), rowsBefore);
  // Compared inside EXPECT_TRUE, so a failure does not print the bytes of the whole database.
  EXPECT_TRUE(databaseBytes() == bytesBefore);

  // Escape is Cancel.
  EXPECT_EQ(Show(8,
                 [](TSettingsForm &Form) {
                   // A pending change, so that Escape has something to drop.
                   Form.findChild<QCheckBox *>("FileListGridCheckBox")->toggle();
                   QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                   QApplication::sendEvent(&Form, &escape);
                 }),
            kCancelled);
  EXPECT_EQ(LumoraRegistry::ExportRegistryBranch(HKEY_CURRENT_USER, REG_ROOT), settingsBefore);
}

// The filename-to-tag page edits the lists of the program's settings file.
TEST_F(SettingsFormTest, TheFilenameToTagPageShowsAndWritesTheSettingsFile)
{
  // This folder comes from the program's globals and not from the folder made for this test, so an
  // existing settings file is removed first. The lists then start from what the class brings with
  // it.
  const QString folder = L2Global()->GetFilenameToTagTemplateFolder();
  QFile::remove(folder + QStringLiteral("fn2tsettings.xml"));
  {
    // A writer of its own puts one template into the file before the dialog reads it. The
    // ampersand in it has to survive being written to XML and read back.
    TFilenameToTagSubClass seed(false, folder);
    seed.SetUserTemplates({QStringLiteral("%art & co - %tit")});
    ASSERT_TRUE(seed.SaveLists());
  }
  auto form = Dialog();
  ASSERT_TRUE(form->State().FilenameToTag);
  auto *page = dynamic_cast<TFilenameToTagPage *>(form->Page(7));
  ASSERT_TRUE(page);
  EXPECT_TRUE(Control<QComboBox>(*form, "FN2TChangeCombo")->isEnabled());
  // The seed set only the user templates, so these 54 rows come from the class's own defaults.
  EXPECT_EQ(page->List(1).Rows().size(), 54);
  EXPECT_EQ(page->List(3).Rows(), QList<QStringList>{{QStringLiteral("%art & co - %tit")}});

  // Lists 3 and 0 are changed and list 1 is left alone. They return below as the user templates,
  // the words to remove and the 54 last words, which shows that each list reaches its own place in
  // the file and an untouched one is not lost.
  page->List(3).SetRows({{QStringLiteral("%art & co - %tit")}, {QStringLiteral("%ctr. %tit")}});
  page->List(0).SetRows({{QStringLiteral("[www.example.com]")}});
  form->SaveSettings();
  // A new object loads the lists from the file, so the checks below see what was written and not
  // what the dialog still holds in memory.
  TFilenameToTagSubClass reader(false, folder);
  EXPECT_EQ(reader.UserTemplates, QStringList({QStringLiteral("%art & co - %tit"), QStringLiteral("%ctr. %tit")}));
  EXPECT_EQ(reader.RemoveWords, QStringList{QStringLiteral("[www.example.com]")});
  EXPECT_EQ(reader.RemoveLastWords.size(), 54);
}

} // namespace SettingsFormTest_cpp
