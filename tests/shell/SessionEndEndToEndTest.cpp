// The desktop's log-out (SIGTERM) while a window of the main roads is open: the window is cancelled,
// and the program then ends as File > Exit ends it, saving the play queue and the window state.

#include "CollectionTestSupport.h"
#include "EventWait.h"
#include "ModalWindow.h"

#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "shell/actions/ActionDataModuleUnit.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QTreeView>

#include <gtest/gtest.h>

#include <csignal>

namespace SessionEndEndToEndTest_cpp {

using namespace lumora::test;

TEST(SessionEndEndToEnd, SigtermWithAWindowOpenCancelsItAndEndsAsExitDoes)
{
  const QString collection = StartedCollection();
  AddOneTrack(collection, "session-end-e2e", "Alpha/Song.mp3", {"Alpha", "First", "Song", "1"});
  {
    TRegLumora store;
    store.SetAutoCheckForUpdates(false);
  }
  const QString recent = TRegLumora::GetUserDataFolder() + "recent.xml";
  // The windows a user opens on the main roads: adding, options, the tag editors, renaming.
  for (const char *command :
       {"AddFilesWizardAction", "actSettings", "TagEditorAction", "FileListTaggerAction", "actFRWizard"}) {
    SCOPED_TRACE(command);
    TRegLumora().SetWindowOptions(QString());
    QFile::remove(recent);
    bool opened = false;
    Start([&](TLumoraMainForm &Form) {
      TVXADBEContainer *list = ShowArtistTracks(Form, "Alpha");
      ASSERT_TRUE(list);
      list->GetTree()->setFocus();
      list->GetTree()->setCurrentIndex(list->GetTree()->model()->index(0, 0));
      QCoreApplication::processEvents();
      QAction *action = Form.ActionDataModule()->FindAction(QLatin1String(command));
      ASSERT_TRUE(action && action->isEnabled());
      opened = OnModal<QWidget>([&] { action->trigger(); },
                                [&](QWidget &Window) {
                                  Window.grab().save(BinaryDir() + "/session-end-" + QLatin1String(command) + ".png");
                                  ::raise(SIGTERM);
                                });
      // The program ends by itself once the command that opened the window has returned.
      AwaitCondition([] { return TLumoraSession::GetSession()->Closing(); }, 10000);
    });
    EXPECT_TRUE(opened) << "no window opened";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(TLumoraSession::GetSession()->Closing());
    EXPECT_FALSE(TRegLumora().GetWindowOptions().isEmpty()) << "the window state was not saved";
    EXPECT_TRUE(QFileInfo::exists(recent)) << "the play queue was not saved";
  }
}

} // namespace SessionEndEndToEndTest_cpp
