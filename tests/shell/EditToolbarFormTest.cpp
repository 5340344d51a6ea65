// "Customize Main Toolbar": commands dragged onto and off the main tool bar of the running program,
// "Show Text" stored at once, the tool-bar options stored by Close only, and the party-mode gate.

#include "CollectionTestSupport.h"
#include "StartupTestSupport.h"

#include "browser/BrowserSearchToolbarUnit.h"
#include "browser/LumoraBrowserViewFrameUnit.h"
#include "browser/dialogs/EditToolbarFormUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "shell/program/LumoraCompositionRootUnit.h"
#include "shell/program/LumoraShellServicesUnit.h"
#include "shell/actions/ActionDataModuleUnit.h"
#include "player/NowPlayingFrameUnit.h"
#include "ui/trees/VXADragVirtualStringTree.h"
#include "viewkit/PLSDataModuleUnit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMimeData>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QItemSelectionModel>
#include <QTimer>
#include <QDropEvent>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

namespace EditToolbarFormTest_cpp {

using namespace lumora::test;

namespace {

// Drives the tool-bar customiser at two levels: alone, on a local QToolBar with fresh settings,
// and inside the started program, where CustomizeAction opens it as a modal window. Triggering
// that action comes back once the window is closed, so the tests queue a zero-delay timer first
// and do their work in its callback, which the window's own event loop runs. The settings behind
// Store() and the session's customizing flag are shared between the tests and the code under test.
// Store() goes through the global object, so it is called after CreateL2Global has run.
TRegLumora &Store() { return L2Global()->Settings(); }

// Names come in tool-bar order with "|" for a separator, so comparing two lists also catches a
// button that moved or a separator that went.
QStringList ButtonNames(const QToolBar *Toolbar)
{
  QStringList names;
  for (QAction *action : Toolbar->actions())
    names << (action->isSeparator() ? QString("|") : action->objectName());
  return names;
}

// Pos is in Target's own coordinates and the payload is the command's object name in UTF-8. The
// enter event goes first, as in a real drag, so the target can accept the data before the drop
// arrives. The data may live on the stack because sendEvent delivers each event before it returns.
void Drop(QWidget *Target, const char *Mime, const QString &Name, const QPoint &Pos)
{
  QMimeData data;
  data.setData(Mime, Name.toUtf8());
  QDragEnterEvent enter(Pos, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Target, &enter);
  QDropEvent drop(QPointF(Pos), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Target, &drop);
}

// Rows are matched by the object name kept under Qt::UserRole, not by the visible text. When no
// row matches, the current row stays as it was.
void Select(TEditToolbarForm &Form, const QString &Name)
{
  for (int i = 0; i < Form.Commands()->count(); ++i)
    if (Form.Commands()->item(i)->data(Qt::UserRole).toString() == Name)
      Form.Commands()->setCurrentRow(i);
}

class EditToolbarForm : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ResetProgramState();
    InstallShellServices();
    // The main form's hooks are static, so one set by an earlier test in the same process would
    // still be in force. They are emptied before the program is installed.
    TLumoraMainForm::SetStartupWindows({});
    TLumoraMainForm::SetQuestion({});
    TLumoraMainForm::SetBrowserFrameHooks({});
    InstallProgram();
  }
  // The password request of the party-mode test captures a local of its body by reference, so it
  // must not stay installed after the test. The session's party mode outlives a test too and would
  // gate the next one.
  void TearDown() override
  {
    TActionDataModule::SetPartyModePasswordRequest(nullptr);
    TLumoraSession::GetSession()->SetPartyMode(false);
  }
};

// The window alone, on the settings of a program that is not started.
class EditToolbarWindow : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ResetProgramState();
    InstallShellServices();
    CreateL2Global({"lumorastudio"});
  }
  // Forms made in a test body are destroyed before this runs, so the settings they work on still
  // exist when they go.
  void TearDown() override
  {
    TLumoraSession::GetSession()->SetCustomizingToolbar(false);
    FreeL2Global();
  }
};

} // namespace

TEST_F(EditToolbarWindow, CommandNamesAndTheThreeTextModes)
{
  QAction named("&Rename Files...");
  QAction blank("");
  QAction separator;
  separator.setSeparator(true);
  // The mnemonic "&" and the trailing dots are dropped. A blank text, a separator and a null
  // action all give an empty name instead of failing.
  EXPECT_EQ(TEditToolbarForm::CommandName(&named), "Rename Files");
  EXPECT_EQ(TEditToolbarForm::CommandName(&blank), "");
  EXPECT_EQ(TEditToolbarForm::CommandName(&separator), "");
  EXPECT_EQ(TEditToolbarForm::CommandName(nullptr), "");

  QToolBar toolbar;
  QAction refresh("Refresh"), edit("Edit Tags");
  toolbar.addAction(&refresh);
  toolbar.addAction(&edit);
  // Despite its name, this setting does not say whether the button is on the tool bar: it turns on
  // the button's text in mode 0, and its key is the command's name.
  Store().SetToolbarButtonVisible("Edit Tags", true);
  auto style = [&](QAction *Action) {
    return qobject_cast<QToolButton *>(toolbar.widgetForAction(Action))->toolButtonStyle();
  };
  struct TCase
  {
    bool Small;
    int Mode;
    int Icon;
    Qt::ToolButtonStyle Refresh, Edit;
  };
  // Mode 0 follows the setting of each command, mode 1 hides the text of both, mode 2 shows it on
  // both; Small picks 16 pixels over 24. The first case comes again at the end, so going from mode
  // 2 back to 0 must take the text off Refresh again.
  for (const TCase &c : {TCase{false, 0, 24, Qt::ToolButtonIconOnly, Qt::ToolButtonTextBesideIcon},
                         TCase{true, 1, 16, Qt::ToolButtonIconOnly, Qt::ToolButtonIconOnly},
                         TCase{true, 2, 16, Qt::ToolButtonTextBesideIcon, Qt::ToolButtonTextBesideIcon},
                         TCase{false, 0, 24, Qt::ToolButtonIconOnly, Qt::ToolButtonTextBesideIcon}}) {
    TEditToolbarForm::ApplyLook(&toolbar, c.Small, c.Mode);
    EXPECT_EQ(toolbar.iconSize(), QSize(c.Icon, c.Icon)) << c.Mode;
    EXPECT_EQ(style(&refresh), c.Refresh) << c.Mode;
    EXPECT_EQ(style(&edit), c.Edit) << c.Mode;
  }
}

TEST_F(EditToolbarWindow, ShowTextIsStoredAtOnceTheOptionsOnlyByClose)
{
  QToolBar toolbar;
  QAction refresh("Refresh"), nameless("");
  refresh.setObjectName("RefreshAction");
  nameless.setObjectName("NamelessAction");
  toolbar.addAction(&refresh);
  // A mode other than 0 shows that the combo box starts from the stored value, and gives the
  // rejected window something to leave unchanged.
  Store().SetToolbarTextMode(1);
  {
    TEditToolbarForm form(&toolbar, {&refresh, &nameless});
    EXPECT_TRUE(TLumoraSession::GetSession()->CustomizingToolbar());
    EXPECT_EQ(form.PageControl()->tabText(0), "Commands");
    EXPECT_EQ(form.PageControl()->tabText(1), "Toolbar Options");
    EXPECT_EQ(form.windowTitle(), "Customize Main Toolbar");
    EXPECT_FALSE(form.ShowTextCheckBox()->isEnabled()) << "nothing selected";
    EXPECT_EQ(form.TextOptionsComboBox()->currentIndex(), 1);
    EXPECT_TRUE(form.ShowMainCheckBox()->isChecked());

    // A command without a name has no key to store its text setting under, so the check box stays
    // disabled even though a row is selected.
    Select(form, "NamelessAction");
    EXPECT_FALSE(form.ShowTextCheckBox()->isEnabled());
    EXPECT_FALSE(form.ShowTextCheckBox()->isChecked());
    Select(form, "RefreshAction");
    ASSERT_TRUE(form.ShowTextCheckBox()->isEnabled());
    form.ShowTextCheckBox()->click();
    EXPECT_TRUE(Store().GetToolbarButtonVisible("Refresh")) << "stored before the window closes";

    // The icon size is a preview on the tool bar: after reject() the stored value must still be
    // false.
    form.SmallIconsCheckBox()->click();
    EXPECT_EQ(toolbar.iconSize(), QSize(16, 16)) << "the tool bar shows it at once";
    form.ShowMainCheckBox()->setChecked(false);
    form.TextOptionsComboBox()->setCurrentIndex(2);
    form.reject(); // the title-bar button
  }
  EXPECT_FALSE(TLumoraSession::GetSession()->CustomizingToolbar());
  EXPECT_FALSE(Store().GetSmallIcons());
  EXPECT_TRUE(Store().GetMainBar());
  EXPECT_EQ(Store().GetToolbarTextMode(), 1);
  EXPECT_TRUE(Store().GetToolbarButtonVisible("Refresh"));

  // A second window reads the settings anew. It finds Show Text ticked for Refresh, the one change
  // that survived the rejected window.
  TEditToolbarForm form(&toolbar, {&refresh, &nameless});
  Select(form, "RefreshAction");
  EXPECT_TRUE(form.ShowTextCheckBox()->isChecked());
  form.SmallIconsCheckBox()->setChecked(true);
  form.ShowMainCheckBox()->setChecked(false);
  form.ShowSearchCheckBox()->setChecked(false);
  form.TextOptionsComboBox()->setCurrentIndex(2);
  form.CloseButton()->click();
  EXPECT_TRUE(Store().GetSmallIcons());
  EXPECT_FALSE(Store().GetMainBar());
  EXPECT_FALSE(Store().GetSearchBar());
  // This option was not touched in the window, so Close has to leave it on while it stores the
  // others.
  EXPECT_TRUE(Store().GetNavigationBar());
  EXPECT_EQ(Store().GetToolbarTextMode(), 2);
}

TEST_F(EditToolbarForm, InTheRunningProgramCommandsAreDroppedOnAndOffTheToolbarAndKept)
{
  QStringList shown;
  Start([&](TLumoraMainForm &Form) {
    TLumoraBrowserViewFrame &frame = *Form.BrowserFrame();
    QToolBar *toolbar = frame.CommandToolbar();
    shown = ButtonNames(toolbar);
    ASSERT_TRUE(shown.contains("RefreshAction"));
    ASSERT_FALSE(shown.contains("BottomBarAction"));
    // Queued before the trigger below, which blocks until the window closes. The references
    // captured here stay valid because the callback runs inside that call.
    QTimer::singleShot(0, [&] {
      auto *form = qobject_cast<TEditToolbarForm *>(QApplication::activeModalWidget());
      ASSERT_NE(form, nullptr);
      EXPECT_TRUE(TLumoraSession::GetSession()->CustomizingToolbar());
      // Dropped on the first button: the command goes before it.
      const QPoint first = toolbar->widgetForAction(toolbar->actions().first())->geometry().center();
      // The button's geometry is relative to the tool bar, which is the coordinate system Drop
      // expects for this target.
      Drop(toolbar, TEditToolbarForm::CommandMime, "BottomBarAction", first);
      // Off the tool bar onto the list: the button goes.
      Drop(form->Commands()->viewport(), TEditToolbarForm::ButtonMime, "RefreshAction", QPoint(5, 5));
      // A command of the action list is offered too.
      Select(*form, "ReportABugAction");
      EXPECT_TRUE(form->ShowTextCheckBox()->isEnabled());
      // Show Text acts on the current row, so the dropped command is selected again after the look
      // at ReportABugAction. With mode 0 set next, its text beside the icon can only come from
      // this tick.
      Select(*form, "BottomBarAction");
      form->ShowTextCheckBox()->click();
      form->TextOptionsComboBox()->setCurrentIndex(0);
      form->SmallIconsCheckBox()->setChecked(true);
      form->ShowSearchCheckBox()->setChecked(false);
      form->grab().save(BinaryDir() + "/customize-toolbar.png");
      form->CloseButton()->click();
    });
    frame.FindAction("CustomizeAction")->trigger();
    EXPECT_FALSE(TLumoraSession::GetSession()->CustomizingToolbar());
    // Kept outside both runs: the second start must give this very list, order and separators
    // included.
    shown = ButtonNames(toolbar);
    EXPECT_EQ(shown.first(), "BottomBarAction");
    EXPECT_FALSE(shown.contains("RefreshAction"));
    EXPECT_TRUE(frame.SearchToolbar()->isHidden());
    EXPECT_EQ(toolbar->iconSize(), QSize(16, 16));
    EXPECT_EQ(
        qobject_cast<QToolButton *>(toolbar->widgetForAction(frame.FindAction("BottomBarAction")))->toolButtonStyle(),
        Qt::ToolButtonTextBesideIcon);
    QCoreApplication::processEvents(); // the tool bar lays its buttons out again
    Form.grab().save(BinaryDir() + "/customize-toolbar-window.png");
  });
  // The next start shows the same buttons.
  Start([&](TLumoraMainForm &Form) { EXPECT_EQ(ButtonNames(Form.BrowserFrame()->CommandToolbar()), shown); });
}

TEST_F(EditToolbarForm, WhileTheToolbarIsCustomizedTheQueueTakesNoDrag)
{
  const QString collection = StartedCollection();
  const QString file = AddOneTrack(collection, "toolbar-drag-e2e", "Tarn Vale/Reeds/01.mp3",
                                   {"Tarn Vale", "Reeds", "Reeds song 1", "1"});
  InstallProgramSeams({"lumorastudio"});
  Start([&](TLumoraMainForm &Form) {
    auto *queue = Form.findChild<TNowPlayingFrame *>(QStringLiteral("NowPlayingFrame"));
    ASSERT_TRUE(queue);
    TPLSDataModule *playlists = TLumoraDataModules::Get()->Playlists();
    ASSERT_TRUE(playlists);
    // The same file is queued twice, since one track is enough to get the two rows a reorder
    // needs.
    playlists->EnqueueAudioFile(file, -1);
    playlists->EnqueueAudioFile(file, -1);
    QCoreApplication::processEvents();
    TVXADragVirtualStringTree &tree = *queue->Tree();
    ASSERT_TRUE(tree.AllowDragDrop());
    ASSERT_GE(tree.model()->rowCount(), 2);
    tree.selectionModel()->select(tree.model()->index(1, 0),
                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Dragging rows and dropping on the tree: refused while the customiser is open, taken after.
    const auto dragTaken = [&tree] {
      // Tries both halves of a reorder and reports them separately, so a failure shows which one
      // was refused. EndReorder closes the attempt, so the second call starts afresh.
      const bool started = tree.BeginReorder();
      Qt::DropAction effect = Qt::MoveAction;
      const bool over = tree.DragOver(&tree, QPoint(5, 5), 0, dmOnNode, effect);
      tree.EndReorder();
      return QStringLiteral("%1 %2").arg(started ? "drag" : "no drag", over ? "drop" : "no drop").toStdString();
    };
    std::string during;
    QTimer::singleShot(0, [&] {
      auto *form = qobject_cast<TEditToolbarForm *>(QApplication::activeModalWidget());
      ASSERT_NE(form, nullptr);
      during = dragTaken();
      form->CloseButton()->click();
    });
    Form.BrowserFrame()->FindAction("CustomizeAction")->trigger();
    EXPECT_EQ(during, "no drag no drop");
    // The selection is the same as before, so the refusal above came from the open customiser and
    // not from a lack of rows to drag.
    EXPECT_EQ(dragTaken(), "drag drop");
  });
  ResetProgramState();
}

TEST_F(EditToolbarForm, PartyModeRefusedOpensNothing)
{
  Start([&](TLumoraMainForm &Form) {
    TLumoraSession::GetSession()->SetPartyMode(true);
    int asked = 0;
    // Returning false stands for a password that was not given; the counter shows that the user
    // was asked exactly once.
    TActionDataModule::SetPartyModePasswordRequest([&](QWidget *) {
      ++asked;
      return false;
    });
    bool opened = false;
    // Should a window open after all, it is closed here, so the test fails on the flag instead of
    // hanging in the modal loop.
    QTimer::singleShot(0, [&] {
      if (QWidget *modal = QApplication::activeModalWidget()) {
        opened = true;
        modal->close();
      }
    });
    Form.BrowserFrame()->FindAction("CustomizeAction")->trigger();
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(opened);
    EXPECT_FALSE(TLumoraSession::GetSession()->CustomizingToolbar());
  });
}

} // namespace EditToolbarFormTest_cpp
