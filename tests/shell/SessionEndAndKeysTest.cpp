// The main window's own handling of the keyboard and of the session's end: Space plays and pauses
// outside the text fields, the hidden command prompt's commands, and SIGTERM saving the window
// without a question.

#include "JobActionsTestSupport.h"
#include "RecordingPlayerStart.h"

#include "core/events/LumoraEventManagersUnit.h"
#include "viewkit/PLSDataModuleUnit.h"
#include "shell/actions/ActionDataModuleUnit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTreeView>

#include <csignal>

using namespace lumora::test;

namespace sessionendandkeystest {

void pressSpace(QWidget *Target)
{
  // sendEvent delivers the key before it returns, so the callers can check the player on their
  // next line.
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
  QApplication::sendEvent(Target, &press);
}

class SessionEndAndKeysTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ResetProgramState();
    InstallShellServices();
    InstallProgram();
  }
  void run(const std::function<void(TLumoraMainForm &, TRecordingPlayer &)> &Script)
  {
    StartWithRecordingPlayer(Script);
  }
};

TEST_F(SessionEndAndKeysTest, SpacePlaysAndPausesOutsideTheTextFields)
{
  const QString folder = MakeTempDir("space");
  WriteFile(folder + "/a.mp3", "x");
  run([&](TLumoraMainForm &Form, TRecordingPlayer &Player) {
    // Playback has to be running first, because the Space presses below are checked as a switch
    // from playing to paused and back.
    NotifyLumoraEvent<TLumoraApplicationEventManager>(4, folder, nullptr);
    ASSERT_EQ(Player.State, psPlaying);
    Form.show();
    Form.activateWindow();
    QApplication::setActiveWindow(&Form);
    QTreeView *list = Form.DatabaseList()->Tree();
    list->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), &Form);
    pressSpace(list);
    EXPECT_EQ(Player.State, psPaused);
    pressSpace(list);
    EXPECT_EQ(Player.State, psPlaying);

    auto *edit = Form.findChild<QLineEdit *>();
    ASSERT_TRUE(edit);
    edit->setFocus();
    QCoreApplication::processEvents();
    pressSpace(edit);
    EXPECT_EQ(Player.State, psPlaying) << "Space in a text field is a space";
    EXPECT_EQ(edit->text(), " ");
  });
}

TEST_F(SessionEndAndKeysTest, TheCommandPromptKnowsItsCommandsInAnyCaseAndNothingElse)
{
  run([&](TLumoraMainForm &Form, TRecordingPlayer &) {
    TLumoraSession &session = *TLumoraSession::GetSession();
    const bool before = session.LogStartup();
    const struct
    {
      const char *Command;
      bool LogMode;
    } cases[] = {
        {"activatelogmode", true}, {"InActivateLogMode", false}, {"ActivateLogMode now", false},
        {"ACTIVATELOGMODE", true}, {" InActivateLogMode", true}, {"INACTIVATELOGMODE", false},
    };
    // Each row starts from the mode the row before it left. "ActivateLogMode now" expects false
    // because the row before switched the mode off, and " InActivateLogMode" with its leading
    // space expects true because the row before switched it on: both are unknown commands and
    // change nothing.
    for (const auto &c : cases) {
      Form.RunSystemCommand(QLatin1String(c.Command));
      EXPECT_EQ(session.LogStartup(), c.LogMode) << c.Command;
    }
    session.SetLogStartup(before);
  });
}

TEST_F(SessionEndAndKeysTest, SigtermSavesTheWindowAndTheLastViewWithoutAQuestion)
{
  // The window options are emptied so that any text found afterwards was written by the ending
  // program. The last view starts at 2 for the same reason, as the view opened below is number 6.
  TRegLumora().SetWindowOptions(QString());
  TRegLumora().SetLastView(2);
  int questions = 0;
  // Counts the questions and answers No, so a question asked on the way out would show in the
  // count.
  TLumoraMainForm::SetQuestion([&](const QString &, TMsgDlgButtons, const QString &) {
    ++questions;
    return int(mrNo);
  });
  bool ended = false;
  run([&](TLumoraMainForm &Form, TRecordingPlayer &) {
    NotifyLumoraEvent<TLumoraApplicationEventManager>(15, -1, nullptr);
    ASSERT_EQ(Form.BrowserFrame()->GetActiveSubViewNumber(), 6);
    ::raise(SIGTERM);
    ended = WaitUntil([&] { return TLumoraSession::GetSession()->Closing(); }, 5000);
  });
  // The installed question holds a reference to the local counter, so it has to go before this
  // test returns.
  TLumoraMainForm::SetQuestion({});
  EXPECT_TRUE(ended);
  EXPECT_EQ(questions, 0);
  // A new settings object reads what was stored, after the run has ended.
  TRegLumora settings;
  EXPECT_FALSE(settings.GetWindowOptions().isEmpty());
  EXPECT_EQ(settings.GetLastView(), 6);
}

} // namespace sessionendandkeystest
