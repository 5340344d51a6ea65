/*
 * Drives the template designer and the tag editor dialog against a layout file on disk and checks
 * both what the widgets show and what ends up in the file. A test builds a fixture, whose Make
 * writes the layout and records its path in the settings; the frame or dialog created afterwards
 * finds its template through that setting, so Make has to come first. Results are read back with
 * readTemplate, which loads the file afresh and so sees just what was saved. Modal windows are
 * operated from a timer while the call that opened them is still blocked. Global state, settings
 * and the message service are shared by the process and are put back by the fixture's destructor.
 */
#include "core/files/BuiltinTemplatesUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "platform/MessageBoxService.h"
#include "platform/PlatformSeams.h"
#include "tageditor/templates/DTETemplateUnit.h"
#include "tageditor/templates/TagEditorAdjustTemplateFormUnit.h"
#include "tageditor/wizard/TagEditorWizardDialogUnit.h"
#include "viewkit/SaveWizardTemplateDialogUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"

#include "TestEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <type_traits>

using lumora::test::MakeTempDir;

namespace {

// One field as the file holds it.
struct TSavedField
{
  QString Code;
  // InUse is 1 for a field placed on a tab and 0 for an unused one, which carries Tab -1. Tab
  // holds a tab's id, not its position in the tab bar.
  int Type, Order, InUse, Tab;
  // Compares all five members, so one expectation such as {"TITL", 0, 0, 1, 1} checks code, type,
  // order, use and tab together. The braces follow the declaration order; swapping two of the ints
  // would still compile.
  bool operator==(const TSavedField &) const = default;
};

// TabNames and TabIds run in parallel: index i in both is the same tab. Fields keep the file's
// sequence, which the tests rely on to check the saved order.
struct TSavedTemplate
{
  QString Description;
  QStringList TabNames;
  QList<int> TabIds;
  QList<TSavedField> Fields;
};

// Flattens the loaded layout into plain values, so two states of a file can be compared after the
// layout object is gone. The load result is used at once, so File has to hold a loadable template.
TSavedTemplate readTemplate(const QString &File)
{
  std::unique_ptr<TXMLDTETemplateType> layout = TXMLDTETemplateType::Load(File);
  TSavedTemplate saved;
  saved.Description = layout->Description();
  TXMLTabsType tabs = layout->Tabs();
  for (int i = 0; i < tabs.Count(); ++i) {
    saved.TabNames << tabs.Tab(i).Name();
    saved.TabIds << tabs.Tab(i).Id();
  }
  TXMLFieldsType fields = layout->Fields();
  for (int i = 0; i < fields.Count(); ++i) {
    TXMLFieldType f = fields.Field(i);
    saved.Fields.append({f.ControlName(), f.Type(), f.Order(), f.InUse(), f.Tab()});
  }
  return saved;
}

// The codes of the in-use fields of one tab id, in file order.
QStringList codesOfTab(const TSavedTemplate &Saved, int Tab)
{
  // The result follows the position in the file and ignores Order, so a field written in the wrong
  // place shows up even if its number is right. A tab id without fields gives an empty list.
  QStringList codes;
  for (const TSavedField &field : Saved.Fields)
    if (field.InUse == 1 && field.Tab == Tab)
      codes << field.Code;
  return codes;
}

// Returns void because ASSERT_TRUE leaves the function with a plain return. That ends this helper
// alone, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as well.
void writeFile(const QString &File, const QByteArray &Text)
{
  // QFile does not create missing folders, so opening a file in a settings root that is still
  // empty would fail without this.
  QDir().mkpath(QFileInfo(File).absolutePath());
  QFile file(File);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  // The file is closed when the local QFile goes out of scope, so the text is on disk before the
  // caller opens a frame on it.
  file.write(Text);
}

// A settings root of its own with the layout in use written from Text.
struct TDesignerFixture
{
  QString Folder;
  QString File;

  // Holds the messages asked during one test, so the counts checked at the end start from zero for
  // each fixture. The service is installed by address and must not outlive this object.
  TScriptedMessageBoxService Messages;

  // The order matters: the global object must exist before its folder and settings are asked for,
  // and the setting is written last so that it names a file already there. If writing fails, the
  // function returns before touching the setting.
  void Make(const QByteArray &Text)
  {
    // The field names and texts of the program's own language.
    TLumoraTranslationEngine::GetInstance().LoadTranslation(
        lumora::test::SourceDir() + QStringLiteral("/resources/languages/native.xml"), QString());
    InstallMessageBoxService(&Messages);
    CreateL2Global();
    Folder = L2Global()->GetTagEditorTemplateFolder();
    // The process id keeps test processes running side by side from overwriting each other's
    // layout.
    File = Folder + QStringLiteral("designer-%1.xml").arg(QCoreApplication::applicationPid());
    ASSERT_NO_FATAL_FAILURE(writeFile(File, Text));
    L2Global()->Settings().SetDynamicLastTemplate(File);
  }
  // Also runs when an ASSERT ends a test early, possibly before Make created the global object,
  // hence the check. The setting is cleared while that object still exists, and the message
  // service is detached before Messages is destroyed. Frames and dialogs are declared after the
  // fixture, so they are gone by then.
  ~TDesignerFixture()
  {
    InstallMessageBoxService(nullptr);
    QFile::remove(File);
    if (L2Global()) {
      L2Global()->Settings().SetDynamicLastTemplate(QString());
      FreeL2Global();
    }
  }
};

// The three unused fields stand as Mood, Band, Studio, deliberately not alphabetical, so a list
// sorted by display name can be told from one in file order. WOAR on the third tab is the
// bystander that edits to the other two tabs must leave alone.
const QByteArray kThreeTabs = R"(<?xml version="1.0" encoding="UTF-8"?>
<DTETemplate description="Three &amp;amp; more" id="#l2dtetemplate" version="3.3">
<tabs><tab name="Basic" id="1"/><tab name="More" id="2"/><tab name="Last" id="3"/></tabs>
<fields>
<field DisplayName="Title" ControlName="TITL" Type="0" Order="0" InUse="1" Tab="1"/>
<field DisplayName="Album" ControlName="TALB" Type="0" Order="1" InUse="1" Tab="1"/>
<field DisplayName="Composer" ControlName="TCOM" Type="0" Order="0" InUse="1" Tab="2"/>
<field DisplayName="Genre" ControlName="TGEN" Type="10" Order="1" InUse="1" Tab="2"/>
<field DisplayName="Links" ControlName="WOAR" Type="13" Order="0" InUse="1" Tab="3"/>
<field DisplayName="Mood" ControlName="TMOO" Type="0" Order="0" InUse="0" Tab="-1"/>
<field DisplayName="Band" ControlName="TBAND" Type="0" Order="1" InUse="0" Tab="-1"/>
<field DisplayName="Studio" ControlName="TSTU" Type="0" Order="2" InUse="0" Tab="-1"/>
</fields></DTETemplate>)";

// Runs Script once on the modal window of type T that Trigger opens; true when it ran.
template <typename T>
bool runOnModal(const std::function<void()> &Trigger, const std::type_identity_t<std::function<void(T &)>> &Script)
{
  // Trigger blocks inside the window's own event loop, so the script has to come from a timer that
  // this loop serves. Script must close the window, or Trigger does not return. T has to be named
  // by the caller: the type_identity_t parameter takes no part in deduction, which lets a plain
  // lambda be passed.
  bool ran = false;
  QTimer timer;
  timer.setInterval(20);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    auto *window = qobject_cast<T *>(QApplication::activeModalWidget());
    if (!window || ran)
      return;
    // Set before the script runs: if the script enters another event loop, the timer fires again
    // and would otherwise start it a second time.
    ran = true;
    Script(*window);
  });
  timer.start();
  Trigger();
  return ran;
}

// Matches on the tooltip of the first column, which holds the field code. A code missing from the
// list is skipped silently, so the tests check the outcome of the move instead. The sequence of
// Codes has no effect, as rows are visited from the top.
void selectCodes(QTreeWidget *List, const QStringList &Codes)
{
  List->clearSelection();
  for (int i = 0; i < List->topLevelItemCount(); ++i)
    if (Codes.contains(List->topLevelItem(i)->toolTip(0)))
      List->topLevelItem(i)->setSelected(true);
}

} // namespace

TEST(TemplateDesigner, TheBuiltInTemplateSavedUnchangedKeepsItsTabsAndFieldsWithOrderPerTab)
{
  TDesignerFixture fx;
  ASSERT_NO_FATAL_FAILURE(fx.Make(BuiltinTemplateText(QStringLiteral("DTE/dtetemplate"))));
  // Taken before the frame exists, so it is the state of the file that the saved one is measured
  // against.
  const TSavedTemplate before = readTemplate(fx.File);
  {
    TTagEditorAdjustWizardPageFrame frame(nullptr);
    EXPECT_EQ(frame.CurrentFile(), fx.File);
    EXPECT_EQ(frame.TabNames(), before.TabNames);
    EXPECT_EQ(frame.TemplateNameLabel()->text(), QStringLiteral("Tag Editor default template (2007)"));
    frame.SaveToCurrentFile();
  }
  const TSavedTemplate after = readTemplate(fx.File);
  EXPECT_EQ(after.Description, before.Description);
  EXPECT_EQ(after.TabNames, before.TabNames);
  EXPECT_EQ(after.TabIds, before.TabIds);
  for (int id : before.TabIds)
    EXPECT_EQ(codesOfTab(after, id), codesOfTab(before, id)) << id;
  // In-use fields tab by tab with Order counted per tab, then the unused ones.
  int lastTab = -2, order = 0;
  // The start value -2 for lastTab matches neither a tab nor the -1 of unused fields, so the first
  // field begins at 0. Fields on tabs 1, 1, 2 must then carry Order 0, 1, 0.
  bool unusedSeen = false;
  for (const TSavedField &field : after.Fields) {
    if (field.InUse == 0) {
      unusedSeen = true;
      EXPECT_EQ(field.Tab, -1);
      continue;
    }
    EXPECT_FALSE(unusedSeen) << field.Code.toStdString() << " after the unused fields";
    order = field.Tab == lastTab ? order + 1 : 0;
    lastTab = field.Tab;
    EXPECT_EQ(field.Order, order) << field.Code.toStdString();
  }
  // The loop over the tabs covers fields in use; the total also catches an unused one that was
  // lost or doubled.
  EXPECT_EQ(after.Fields.size(), before.Fields.size());
  QFile raw(fx.File);
  ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
  // Looks at the raw bytes because both templates above came through the same loader, so a changed
  // escaping could pass those comparisons unnoticed.
  EXPECT_TRUE(raw.readAll().contains("name=\"Classification &amp;amp; Comments\"")) << "escaped twice, as before";
  EXPECT_EQ(L2Global()->Settings().GetDynamicLastTemplate(), fx.File);
}

TEST(TemplateDesigner, FieldsMoveBetweenTheListsOfTheSelectedTabOnly)
{
  TDesignerFixture fx;
  ASSERT_NO_FATAL_FAILURE(fx.Make(kThreeTabs));
  TTagEditorAdjustWizardPageFrame frame(nullptr);
  EXPECT_EQ(frame.TabNames(), (QStringList{"Basic", "More", "Last"}));
  EXPECT_EQ(frame.ActiveCodes(), (QStringList{"TITL", "TALB"}));
  // Sorted by display name.
  EXPECT_EQ(frame.UnusedCodes(), (QStringList{"TBAND", "TMOO", "TSTU"}));
  // Nothing is selected in the unused list yet, and the first tab has no place above it, so both
  // actions start disabled.
  EXPECT_FALSE(frame.Action(TTagEditorAdjustWizardPageFrame::cmAddSelected)->isEnabled());
  EXPECT_FALSE(frame.Action(TTagEditorAdjustWizardPageFrame::cmMoveTabUp)->isEnabled());

  // "Add Selected >" appends in the unused list's order at the end of the selected tab.
  frame.SelectTab(1);
  EXPECT_EQ(frame.ActiveCodes(), (QStringList{"TCOM", "TGEN"}));
  // Named in reverse on purpose: the fields still arrive as TBAND, TSTU, because the list's order
  // decides and Band sorts before Studio.
  selectCodes(frame.UnusedList(), {"TSTU", "TBAND"});
  EXPECT_TRUE(frame.Action(TTagEditorAdjustWizardPageFrame::cmAddSelected)->isEnabled());
  frame.AddSelected();
  EXPECT_EQ(frame.ActiveCodes(), (QStringList{"TCOM", "TGEN", "TBAND", "TSTU"}));
  EXPECT_EQ(frame.UnusedCodes(), (QStringList{"TMOO"}));

  // Up and Down move the selection one place.
  selectCodes(frame.ActiveList(), {"TBAND", "TSTU"});
  // The two selected rows move as a block: TGEN, which stood above them, ends up below both.
  frame.MoveUp();
  EXPECT_EQ(frame.ActiveCodes(), (QStringList{"TCOM", "TBAND", "TSTU", "TGEN"}));
  // The moves rely on the selection surviving each step. The first step down undoes the move up;
  // the second finds the block at the end of its tab, so the visible order must not change.
  frame.MoveDown();
  frame.MoveDown();
  EXPECT_EQ(frame.ActiveCodes(), (QStringList{"TCOM", "TGEN", "TBAND", "TSTU"})) << "a step past another tab's field";

  // "<< Remove All" takes the selected tab's fields only.
  frame.RemoveAll();
  EXPECT_TRUE(frame.ActiveCodes().isEmpty());
  EXPECT_EQ(frame.UnusedCodes(), (QStringList{"TBAND", "TCOM", "TGEN", "TMOO", "TSTU"}));
  frame.SelectTab(0);
  EXPECT_EQ(frame.ActiveCodes(), (QStringList{"TITL", "TALB"}));
  selectCodes(frame.ActiveList(), {"TALB"});
  frame.RemoveSelected();
  EXPECT_EQ(frame.ActiveCodes(), (QStringList{"TITL"}));

  // The description holds a bare ampersand, so reading it back equal shows that escaping on save
  // and unescaping on load match.
  frame.SaveTemplate(fx.File, QStringLiteral("Edited & saved"));
  const TSavedTemplate saved = readTemplate(fx.File);
  EXPECT_EQ(saved.Description, QStringLiteral("Edited & saved"));
  EXPECT_EQ(codesOfTab(saved, 1), (QStringList{"TITL"}));
  EXPECT_TRUE(codesOfTab(saved, 2).isEmpty());
  EXPECT_EQ(codesOfTab(saved, 3), (QStringList{"WOAR"}));
  QStringList unused;
  for (const TSavedField &field : saved.Fields)
    if (field.InUse == 0)
      unused << field.Code;
  EXPECT_EQ(unused, (QStringList{"TALB", "TBAND", "TCOM", "TGEN", "TMOO", "TSTU"}));
  EXPECT_EQ(saved.Fields.first(), (TSavedField{"TITL", 0, 0, 1, 1}));
  // The saved sequence is TITL, WOAR, then the unused TALB, TBAND, TCOM and so on. Index 4 is
  // therefore TCOM, third among the unused, with Order 2 and Tab -1.
  EXPECT_EQ(saved.Fields.at(4), (TSavedField{"TCOM", 0, 2, 0, -1})) << "the unused ones numbered from 0";
}

TEST(TemplateDesigner, TabsCarryTheirFieldsWhenMovedDeletedAddedOrNamedAlike)
{
  TDesignerFixture fx;
  ASSERT_NO_FATAL_FAILURE(fx.Make(kThreeTabs));
  TTagEditorAdjustWizardPageFrame frame(nullptr);
  QStringList answers;
  // Stands in for the name prompt and hands out the queued answers one by one. An empty queue
  // counts as Cancel, which also ends the repeated asking after a refused name.
  frame.SetTextAsker([&answers](const QString &, const QString &, QString &Value) {
    if (answers.isEmpty())
      return false;
    Value = answers.takeFirst();
    return true;
  });

  // Moving "Basic" down: the names change places, the ids stay, the fields follow their name.
  frame.SelectTab(0);
  frame.MoveTabDown();
  EXPECT_EQ(frame.SelectedTab(), 1);
  EXPECT_EQ(frame.TabNames(), (QStringList{"More", "Basic", "Last"}));
  EXPECT_EQ(frame.ActiveCodes(), (QStringList{"TITL", "TALB"}));
  frame.SaveToCurrentFile();
  TSavedTemplate saved = readTemplate(fx.File);
  EXPECT_EQ(saved.TabNames, (QStringList{"More", "Basic", "Last"}));
  // Ids belong to positions here, so the fields are renumbered instead: TITL and TALB were saved
  // with tab 1 and now carry 2.
  EXPECT_EQ(saved.TabIds, (QList<int>{1, 2, 3}));
  EXPECT_EQ(codesOfTab(saved, 1), (QStringList{"TCOM", "TGEN"}));
  EXPECT_EQ(codesOfTab(saved, 2), (QStringList{"TITL", "TALB"}));

  // Deleting a tab moves all of its fields, the hidden ones too, to the unused list.
  frame.SelectTab(0);
  frame.DeleteTab();
  EXPECT_EQ(frame.TabNames(), (QStringList{"Basic", "Last"}));
  // After the first tab is deleted, the selection is on index 1, "Last", and not on the tab that
  // slid into place 0.
  EXPECT_EQ(frame.SelectedTab(), 1);
  EXPECT_TRUE(frame.UnusedCodes().contains(QStringLiteral("TCOM")));
  EXPECT_TRUE(frame.UnusedCodes().contains(QStringLiteral("TGEN")));

  // A new tab gets an id no other tab has.
  answers = {"Extra"};
  frame.NewTab();
  EXPECT_EQ(frame.TabNames(), (QStringList{"Basic", "Last", "Extra"}));
  // Id 1 became free with the deleted tab but is not handed out again; the new tab gets 4, one
  // above the highest in use.
  EXPECT_EQ(frame.TabIds(), (QList<int>{2, 3, 4}));
  EXPECT_EQ(frame.SelectedTab(), 2);

  // Two tabs of one name keep their own fields: what is added goes to the selected one.
  answers = {"Basic"};
  frame.RenameTab();
  EXPECT_EQ(frame.TabNames(), (QStringList{"Basic", "Last", "Basic"}));
  EXPECT_EQ(frame.SelectedTab(), 2) << "the renamed tab stays selected";
  selectCodes(frame.UnusedList(), {"TMOO"});
  frame.AddSelected();
  EXPECT_EQ(frame.ActiveCodes(), (QStringList{"TMOO"}));
  frame.SelectTab(0);
  EXPECT_EQ(frame.ActiveCodes(), (QStringList{"TITL", "TALB"}));

  // An empty name is refused (asked again, here cancelled); the single last tab cannot go.
  answers = {"   "};
  // The blank answer brings up the message, the next question finds the queue empty and cancels,
  // and so the count stays at three.
  frame.NewTab();
  EXPECT_EQ(frame.TabNames().size(), 3);
  EXPECT_EQ(fx.Messages.Asked(), QStringList{"A tab needs a name."});
  frame.SaveToCurrentFile();
  saved = readTemplate(fx.File);
  // With two tabs called "Basic", the ids 4 and 2 are what tells their fields apart in the file.
  EXPECT_EQ(codesOfTab(saved, 4), (QStringList{"TMOO"}));
  EXPECT_EQ(codesOfTab(saved, 2), (QStringList{"TITL", "TALB"}));
  frame.SelectTab(0);
  frame.DeleteTab();
  frame.DeleteTab();
  EXPECT_EQ(frame.TabNames().size(), 1);
  frame.DeleteTab();
  EXPECT_EQ(frame.TabNames().size(), 1) << "the last tab stays";
  // An ASSERT, because last() on an empty list is not allowed. The two messages are the refused
  // blank name and the refused deletion of the last tab.
  ASSERT_EQ(fx.Messages.Asked().size(), 2);
  EXPECT_TRUE(fx.Messages.Asked().last().contains(QStringLiteral("at least one tab")));

  // An index outside the tabs shows no field.
  frame.SelectTab(7);
  EXPECT_EQ(frame.SelectedTab(), -1);
  EXPECT_TRUE(frame.ActiveCodes().isEmpty());
}

TEST(TemplateDesigner, AFieldOfAnUnknownTabIsKeptOnTheFirstAndARepeatedTabIdGetsItsOwn)
{
  TDesignerFixture fx;
  ASSERT_NO_FATAL_FAILURE(fx.Make(R"(<?xml version="1.0" encoding="UTF-8"?>
<DTETemplate description="" id="#l2dtetemplate" version="3.3">
<tabs><tab name="One" id="5"/><tab name="Two" id="5"/></tabs>
<fields>
<field DisplayName="Title" ControlName="TITL" Type="0" Order="0" InUse="1" Tab="5"/>
<field DisplayName="Album" ControlName="TALB" Type="0" Order="1" InUse="1" Tab="9"/>
</fields></DTETemplate>)"));
  TTagEditorAdjustWizardPageFrame frame(nullptr);
  EXPECT_EQ(frame.TemplateNameLabel()->text(), QStringLiteral("(Untitled template)"));
  // The second tab repeats id 5 and is given 6. TITL, saved with 5, stays with the first tab that
  // has the id, and TALB with the unknown 9 joins it there instead of disappearing.
  EXPECT_EQ(frame.TabIds(), (QList<int>{5, 6}));
  EXPECT_EQ(frame.ActiveCodes(), (QStringList{"TITL", "TALB"}));
  frame.SaveToCurrentFile();
  const TSavedTemplate saved = readTemplate(fx.File);
  EXPECT_EQ(codesOfTab(saved, 5), (QStringList{"TITL", "TALB"}));
  EXPECT_EQ(saved.TabIds, (QList<int>{5, 6}));
}

TEST(TemplateDesigner, OKSavesTheTemplateAndTheEditorShowsItOnTheSameTab)
{
  TDesignerFixture fx;
  ASSERT_NO_FATAL_FAILURE(fx.Make(kThreeTabs));
  const QString folder = MakeTempDir("designer-dialog");
  const QString mp3 = folder + "/one.mp3";
  // Makes a real mp3 for the dialog: sox writes 0.2 seconds of a 440 Hz tone as a mono WAV and
  // lame encodes it. Both programs must be installed, or the test stops here.
  ASSERT_EQ(lumora::test::RunProgram(
                "sox", {"-n", "-r", "44100", "-c", "1", "-b", "16", folder + "/a.wav", "synth", "0.2", "sine", "440"}),
            0);
  ASSERT_EQ(lumora::test::RunProgram("lame", {"--quiet", folder + "/a.wav", mp3}), 0);
  TToolFileList files;
  files.AddFile(mp3, -1, false);
  files.GetItem(0).Exists = true;
  TTagEditorWizardDialog dialog(files, nullptr, nullptr);
  ASSERT_EQ(dialog.TabBar()->count(), 3);
  // Leaves the first tab so that the later checks for index 1 cannot pass merely because a default
  // of 0 was kept.
  dialog.TabBar()->setCurrentIndex(1);

  // The designer opens on the tab shown; Cancel changes nothing, OK saves and rebuilds the page.
  const auto design = [&](const std::function<void(TTagEditorAdjustTemplateForm &)> &Script) {
    // The first entry of the templates menu opens the designer. Checking the result matters
    // because the expectations inside Script would otherwise be skipped without notice if no such
    // window appeared.
    EXPECT_TRUE(runOnModal<TTagEditorAdjustTemplateForm>([&] { dialog.TemplatesMenu()->actions().first()->trigger(); },
                                                         Script));
  };
  design([](TTagEditorAdjustTemplateForm &Form) {
    EXPECT_EQ(Form.Frame()->SelectedTab(), 1);
    Form.Frame()->RemoveAll();
    Form.CancelButton()->click();
  });
  EXPECT_EQ(codesOfTab(readTemplate(fx.File), 2), (QStringList{"TCOM", "TGEN"}));
  // The page still has the editor for TCOM, so the removal made in the cancelled designer reached
  // neither the file nor the dialog.
  EXPECT_NE(dialog.FindField(QStringLiteral("TCOM")), nullptr);

  design([](TTagEditorAdjustTemplateForm &Form) {
    TTagEditorAdjustWizardPageFrame *frame = Form.Frame();
    frame->RemoveAll();
    selectCodes(frame->UnusedList(), {"TSTU"});
    frame->AddSelected();
    Form.OKButton()->click();
  });
  EXPECT_EQ(codesOfTab(readTemplate(fx.File), 2), (QStringList{"TSTU"}));
  EXPECT_EQ(dialog.FindField(QStringLiteral("TCOM")), nullptr);
  EXPECT_NE(dialog.FindField(QStringLiteral("TSTU")), nullptr);
  EXPECT_EQ(dialog.TabBar()->currentIndex(), 1);

  // A template that cannot be written (its name is now a folder) is named and the designer stays.
  design([&](TTagEditorAdjustTemplateForm &Form) {
    // A folder at the same path makes opening the file for writing fail. It is removed again
    // before Cancel, and Cancel is needed because the designer stays open after the failed save
    // and would keep the trigger blocked.
    QFile::remove(fx.File);
    QDir().mkpath(fx.File);
    Form.OKButton()->click();
    EXPECT_TRUE(Form.isVisible());
    QDir().rmdir(fx.File);
    Form.CancelButton()->click();
  });
  // Exactly one message in total, so the earlier cancelled and successful rounds asked nothing.
  ASSERT_EQ(fx.Messages.Asked().size(), 1);
  EXPECT_TRUE(fx.Messages.Asked().first().contains(fx.File)) << fx.Messages.Asked().first().toStdString();
}

TEST(TemplateDesigner, LoadTemplateUpgradesTheChosenTemplateAndMakesItTheOneInUse)
{
  TDesignerFixture fx;
  ASSERT_NO_FATAL_FAILURE(fx.Make(kThreeTabs));
  // A template of the version before: the manager adds the user-text list when it is read.
  const QString older = fx.Folder + QStringLiteral("older-%1.xml").arg(QCoreApplication::applicationPid());
  ASSERT_NO_FATAL_FAILURE(writeFile(older, R"(<?xml version="1.0" encoding="UTF-8"?>
<DTETemplate description="Older one" id="#l2dtetemplate" version="3.2"><tabs><tab name="Only" id="1"/></tabs>
<fields><field DisplayName="Title" ControlName="TITL" Type="0" Order="0" InUse="1" Tab="1"/></fields></DTETemplate>)"));
  TTagEditorAdjustWizardPageFrame frame(nullptr);
  const bool chose = runOnModal<TSaveWizardTemplateDialogForm>(
      [&] { frame.Action(TTagEditorAdjustWizardPageFrame::cmLoadTemplate)->trigger(); },
      [](TSaveWizardTemplateDialogForm &List) {
        QTreeWidget *templates = List.TemplatesListView();
        // Picks the row by its description, as the fixture's own template lies in the same folder
        // and the position in the list is not fixed by the test.
        for (int i = 0; i < templates->topLevelItemCount(); ++i)
          if (templates->topLevelItem(i)->text(0) == QLatin1String("Older one"))
            templates->setCurrentItem(templates->topLevelItem(i));
        List.OKButton()->click();
      });
  EXPECT_TRUE(chose);
  EXPECT_EQ(frame.CurrentFile(), older);
  EXPECT_EQ(frame.TemplateNameLabel()->text(), QStringLiteral("Older one"));
  EXPECT_EQ(frame.TabNames(), QStringList{"Only"});
  EXPECT_EQ(frame.UnusedCodes(), QStringList{"TMULTXXX"});
  // One field was written and TMULTXXX was added on reading; finding two on disk shows that the
  // upgrade was saved and not just held in memory.
  EXPECT_EQ(readTemplate(older).Fields.size(), 2) << "saved upgraded";
  EXPECT_EQ(L2Global()->Settings().GetDynamicLastTemplate(), older);
  // The fixture removes its own file alone, so this second template has to be deleted here or it
  // would turn up in later template lists.
  QFile::remove(older);
}

TEST(TemplateDesigner, TheEditorReadsTheLayoutInUseRepairedInFileOrderWithItsOwnCaptions)
{
  TDesignerFixture fx;
  // The rows stand in the file's order whatever their Order says; the captions are the field
  // names of the language in use.
  ASSERT_NO_FATAL_FAILURE(fx.Make(R"(<?xml version="1.0" encoding="UTF-8"?>
<DTETemplate description="Hand made" id="#l2dtetemplate" version="3.3"><tabs><tab name="Only" id="1"/></tabs>
<fields><field DisplayName="Titel" ControlName="TITL" Type="0" Order="5" InUse="1" Tab="1"/>
<field DisplayName="Album" ControlName="TALB" Type="0" Order="0" InUse="1" Tab="1"/></fields></DTETemplate>)"));
  // Left empty, since the layout is read when the dialog is constructed and needs no audio file.
  TToolFileList files;
  {
    TTagEditorWizardDialog dialog(files, nullptr, nullptr);
    ASSERT_EQ(dialog.Fields().Count(), 2);
    // TITL comes first despite Order 5 against TALB's 0, and its caption is "Title" although the
    // file says "Titel".
    EXPECT_EQ(dialog.Fields().At(0)->Code, QStringLiteral("TITL"));
    EXPECT_EQ(dialog.Fields().At(0)->DisplayName, QStringLiteral("Title"));
    EXPECT_EQ(dialog.Fields().At(1)->Code, QStringLiteral("TALB"));
  }
  // A damaged layout is kept aside and the built-in one takes its place.
  ASSERT_NO_FATAL_FAILURE(writeFile(fx.File, "this is no template"));
  {
    TTagEditorWizardDialog dialog(files, nullptr, nullptr);
    // Six is the number of tabs in the built-in layout, so the dialog opened on the replacement
    // and not on an empty page.
    EXPECT_EQ(dialog.TabBar()->count(), 6);
  }
  EXPECT_EQ(readTemplate(fx.File).Description, QStringLiteral("Tag Editor default template (2007)"));
  QFile kept(fx.File + QStringLiteral(".bak"));
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), QByteArray("this is no template"));
  // The fixture does not know about the .bak copy. QFile closes the open file before removing it.
  kept.remove();
}
