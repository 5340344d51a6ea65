// From generated MP3 albums to "Compare Databases" in the running program: the user compares the
// active collection with a copy of it that lacks an album, sees which albums both hold and looks
// into one of them.

#include "CollectionTestSupport.h"

#include "browser/album/ViewAlbumContentsFormUnit.h"
#include "management/databases/CompareDBFormUnit.h"
#include "shell/program/LumoraCompositionRootUnit.h"
#include "shell/actions/ActionDataModuleUnit.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace CompareDatabasesEndToEndTest_cpp {

using namespace lumora::test;

TEST(CompareDatabasesEndToEnd, TheActiveCollectionIsComparedWithAnotherFileAndAnAlbumIsViewed)
{
  // Program state is reset and the seams are installed before Start, because the window under test
  // is opened by the running program.
  ResetProgramState();
  InstallShellServices();
  InstallProgram();
  const QString collection = StartedCollection();
  ASSERT_TRUE(QFileInfo::exists(collection)) << collection.toStdString();
  InstallProgramSeams({"lumorastudio"});
  const QString scratch = MakeTempDir("compare-e2e");
  const QString root = scratch + "/music";
  MakeAlbumFiles(root, {{"Coral Reef", "Deep Blue Sea", 3}, {"Nova Sky", "Album 2", 2}});
  // The last argument is the number of tracks to expect: 3 of "Deep Blue Sea" and 2 of "Album 2"
  // make 5.
  AddToCollection(collection, root, scratch, 5);
  // The other database: the collection as it is now, less one album.
  const QString other = scratch + "/other.sqlite";
  Sqlite(collection, QStringLiteral("VACUUM INTO '%1'").arg(other));
  ASSERT_TRUE(QFileInfo::exists(other));
  // Only the copy is changed, so the active collection has exactly one album that finds no
  // partner.
  Sqlite(other, "DELETE FROM tblAlbums WHERE AlbumName = 'Album 2'");

  // These are checked after Start, since a timer that never fired would otherwise leave its
  // expectations unrun and the test green.
  bool compared = false, viewed = false;
  Start([&](TLumoraMainForm &Form) {
    QAction *action = Form.ActionDataModule()->FindAction(QStringLiteral("CompareDBAction"));
    ASSERT_TRUE(action);
    ASSERT_TRUE(action->isEnabled());
    // The timer is queued before the action is triggered: the window is modal and holds up
    // trigger(), so only its own event loop can run this code.
    QTimer::singleShot(0, [&] {
      auto *form = qobject_cast<TCompareDBForm *>(QApplication::activeModalWidget());
      ASSERT_TRUE(form) << "no Compare Databases window";
      TAdoConnectionInfo info;
      info.Engine = TAdoEngine::SQLite;
      info.FileName = other;
      info.ReadOnly = true;
      ASSERT_TRUE(form->SetOtherDatabase(info));
      EXPECT_EQ(form->UnmatchedCount(), 1);
      EXPECT_GE(form->MatchedCount(), 1);
      // The first trigger hides the albums both databases hold; the second, below, brings them
      // back so that the loop can find "Deep Blue Sea".
      form->ShowMatchedAction()->trigger();
      ASSERT_EQ(form->Model()->rowCount(), 1) << "only the album the other database lacks";
      EXPECT_EQ(form->Model()->Album(0)->AlbumName, "Album 2");
      form->ShowMatchedAction()->trigger();
      QCoreApplication::processEvents();
      form->grab().save(BinaryDir() + "/compare-databases-window.png");
      compared = true;
      for (int row = 0; row < form->Model()->rowCount(); ++row)
        if (form->Model()->Album(row)->AlbumName == "Deep Blue Sea")
          form->View()->setCurrentIndex(form->Model()->index(row, 0));
      // Queued ahead of the view action for the same reason. The form pointer is copied, as it is
      // a local of the enclosing callback.
      QTimer::singleShot(0, [&, form] {
        auto *contents = qobject_cast<TViewAlbumContentsForm *>(QApplication::activeModalWidget());
        ASSERT_TRUE(contents) << "no View Album Contents window";
        EXPECT_EQ(contents->AlbumLabel()->text(), "Deep Blue Sea");
        EXPECT_EQ(contents->VST()->topLevelItemCount(), 3);
        QCoreApplication::processEvents();
        contents->grab().save(BinaryDir() + "/view-album-contents-window.png");
        viewed = true;
        contents->accept();
        // The comparison window is closed by a later event, after this callback has ended. With
        // the form as context, the call is dropped if the form goes first.
        QTimer::singleShot(0, form, [form] { form->accept(); });
      });
      form->ViewAlbumAction()->trigger();
    });
    action->trigger();
  });
  EXPECT_TRUE(compared);
  EXPECT_TRUE(viewed);
}

} // namespace CompareDatabasesEndToEndTest_cpp
