// "Auto Track Numbering..." from the Tags menu of the started program numbers the selected tracks in
// the list's order: the files' tags (read back by python3-mutagen) and the rows take the numbers.

#include "CollectionTestSupport.h"
#include "ModalWindow.h"
#include "TestEnvironment.h"
#include "browser/tracklist/DBEContainerUnit.h"
#include "shell/program/LumoraCompositionRootUnit.h"
#include "shell/actions/ActionDataModuleUnit.h"
#include "tageditor/wizard/AutoTrackNumberFormUnit.h"
#include "ui/controls/VXASpinEx.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTreeView>

#include <gtest/gtest.h>

namespace AutoTrackNumberingEndToEndTest_cpp {

using namespace lumora::test;

// Builds a three-track album in a scratch folder, adds it to a collection and works the numbering
// dialog inside the started main window. The checks come after Start, so they look at what was
// written to the files and the database, not at what the window shows. A failed ASSERT inside the
// callback leaves just that callback, and the checks below still run.
TEST(AutoTrackNumberingEndToEnd, TheSelectedTracksAreNumberedFromTheGivenStartWithTheirTotal)
{
  const QString collection = StartedCollection();
  ASSERT_TRUE(QFileInfo::exists(collection)) << collection.toStdString();
  const QString scratch = MakeTempDir("auto-track-e2e");
  const QString root = scratch + "/music";
  MakeAlbumFiles(root, {{"Tala Moss", "Low Tide", 3}});
  AddToCollection(collection, root, scratch, 3);
  InstallProgramSeams({"lumorastudio"});

  Start([&](TLumoraMainForm &Form) {
    TVXADBEContainer *list = ShowArtistTracks(Form, "Tala Moss");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->GetTotalCount(), 3);
    // The selection is what gets numbered. Its queued events run before the action is looked up,
    // because the next check needs the action enabled.
    list->SelectAllVisible();
    QCoreApplication::processEvents();
    QAction *numbering = Form.ActionDataModule()->FindAction("AutoTrackAction");
    ASSERT_TRUE(numbering && numbering->isEnabled());
    // The trigger goes in as a function because the dialog is modal: the second function fills it
    // in and closes it while the trigger is still running.
    const bool opened = OnModal<TAutoTrackNumberForm>([&] { numbering->trigger(); },
                                                      [&](TAutoTrackNumberForm &Dialog) {
                                                        // Start 5 over three tracks gives 5, 6 and 7. The
                                                        // total is the number of tracks, 3, not the last
                                                        // number, hence 5/3, 6/3 and 7/3.
                                                        Dialog.InitialTrackEdit()->SetValue(5);
                                                        Dialog.IncludeTotalCheckBox()->setChecked(true);
                                                        Dialog.grab().save(BinaryDir() + "/auto-track-numbering.png");
                                                        Dialog.OKButton()->click();
                                                      });
    ASSERT_TRUE(opened) << "Auto Track Numbering... opened no window";
  });

  QByteArray out, err;
  const QString script =
      "import sys, glob\nfrom mutagen.id3 import ID3\n"
      "print(' '.join(str(ID3(f)['TRCK']) for f in sorted(glob.glob(sys.argv[1] + '/**/*.mp3', recursive=True))))";
  ASSERT_EQ(RunProgram("/usr/bin/python3", {"-c", script, root}, &out, &err), 0) << err.toStdString();
  EXPECT_EQ(QString::fromUtf8(out).trimmed(), "5/3 6/3 7/3");
  // The row holds the number without the total. The inner query sorts first, so the joined text
  // has a fixed order.
  EXPECT_EQ(Sqlite(collection, "SELECT GROUP_CONCAT(current_track, ' ') FROM (SELECT current_track FROM tblDetail "
                               "WHERE artist = 'Tala Moss' ORDER BY current_track)"),
            "5 6 7");
}

} // namespace AutoTrackNumberingEndToEndTest_cpp
