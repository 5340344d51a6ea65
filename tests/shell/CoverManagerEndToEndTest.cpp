// From generated MP3 albums with picture files in and beside their folders to the album cover
// manager of the running program: opened from the action list, an artist chosen, "Match
// Covers..." run on the music folder: the albums' pictures are in the collection file and their
// thumbnails in the list.

#include "CollectionTestSupport.h"
#include "JobActionsTestSupport.h"

#include "browser/album/CoverManagerDataModuleUnit.h"
#include "core/RegLumoraUnit.h"
#include "plugins/CoverManagerFormUnit.h"
#include "browser/LumoraBrowserViewFrameUnit.h"
#include "shell/LumoraCompositionRootUnit.h"
#include "shell/actions/ActionDataModuleUnit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QListView>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

namespace CoverManagerEndToEndTest_cpp {

using namespace lumora::test;

// Answers the modal window that comes next with Answer, once it is the one asked for.
template <class TWindow>
void WhenModal(const std::function<void(TWindow &)> &Answer, int Tries = 400)
{
  QTimer::singleShot(10, [Answer, Tries] {
    if (auto *window = qobject_cast<TWindow *>(QApplication::activeModalWidget()))
      Answer(*window);
    else if (Tries > 0)
      WhenModal<TWindow>(Answer, Tries - 1);
  });
}

TEST(CoverManagerEndToEnd, MatchCoversStoresThePicturesFoundBesideTheAlbums)
{
  const QString collection = StartedCollection();
  ASSERT_TRUE(QFileInfo::exists(collection));
  const QString scratch = MakeTempDir("cover-manager-e2e");
  const QString root = scratch + "/music";
  MakeAlbumFiles(root, scratch, {{"Coral Reef", "Deep Blue Sea", 2}, {"Coral Reef", "Shallows", 1}, {"Nova Sky", "Album 2", 1}});
  AddToCollection(collection, root, scratch, 4);
  const auto save = [](const QString &File, QColor Colour) {
    QImage image(300, 300, QImage::Format_RGB32);
    image.fill(Colour);
    EXPECT_TRUE(image.save(File, "JPEG"));
  };
  // In the album's folder, and in the artist's folder above the other album.
  save(root + "/Coral Reef/Deep Blue Sea/back.jpg", Qt::gray);
  save(root + "/Coral Reef/Deep Blue Sea/Coral Reef - Deep Blue Sea.jpg", QColor(20, 110, 200));
  save(root + "/Coral Reef/artist.jpg", QColor(200, 120, 20));
  TRegLumora().SetCopyCovers(false);
  // The windows the program's start installs (among them "Album Cover Manager").
  InstallProgramSeams({"lumorastudio"});

  bool shown = false, matched = false;
  Start([&](TLumoraMainForm &Main) {
    // The command is off while the information browser is shown: the album browser is.
    Main.resize(1280, 800);
    Main.BrowserFrame()->ViewAction(1)->trigger();
    QCoreApplication::processEvents();
    QAction *action = TActionDataModule::Get()->FindAction(QStringLiteral("AddAlbumPicturesWizardAction"));
    ASSERT_TRUE(action);
    ASSERT_TRUE(action->isEnabled());
    WhenModal<TCoverManagerForm>([&](TCoverManagerForm &Form) {
      shown = true;
      EXPECT_EQ(Form.windowTitle(), "Album Cover Manager");
      ASSERT_TRUE(Form.SelectArtist("Coral Reef"));
      ASSERT_EQ(Form.Albums().size(), 2);
      // The question, then the folder.
      WhenModal<QMessageBox>([&](QMessageBox &Box) {
        WhenModal<QFileDialog>([&](QFileDialog &Dialog) {
          EXPECT_EQ(Dialog.objectName(), "MatchCoversFolderDialog");
          Dialog.selectFile(root);
          matched = true;
          QMetaObject::invokeMethod(&Dialog, "accept", Qt::QueuedConnection);
        });
        Box.button(QMessageBox::Yes)->click();
      });
      Form.Action(QStringLiteral("LoadPicturesAction"))->trigger();
      // The list paints the thumbnails as they arrive.
      EXPECT_TRUE(WaitUntil([&] {
        Form.AlbumList()->viewport()->repaint();
        QCoreApplication::processEvents();
        for (const TCoverManagerForm::TAlbum &album : Form.Albums()) {
          const TCoverManagerDataModule::TItem *item = Form.Covers().FindThumbnail(album.AlbumID, false);
          if (!item || item->Failed)
            return false;
        }
        return true;
      }));
      Form.SelectAlbums({0});
      QCoreApplication::processEvents();
      EXPECT_TRUE(Form.grab().save(BinaryDir() + "/Album Cover Manager.png"));
      Form.reject();
    });
    action->trigger();
  });
  ASSERT_TRUE(shown);
  ASSERT_TRUE(matched);
  EXPECT_EQ(Sqlite(collection, "SELECT AlbumPicturePath FROM tblAlbums WHERE AlbumName = 'Deep Blue Sea'"),
            root + "/Coral Reef/Deep Blue Sea/Coral Reef - Deep Blue Sea.jpg");
  EXPECT_EQ(Sqlite(collection, "SELECT AlbumPicturePath FROM tblAlbums WHERE AlbumName = 'Shallows'"), root + "/Coral Reef/artist.jpg");
  EXPECT_EQ(Sqlite(collection, "SELECT length(AlbumPicture) > 0 FROM tblAlbums WHERE AlbumName = 'Shallows'"), "1");
  EXPECT_EQ(Sqlite(collection, "SELECT AlbumPicture IS NULL FROM tblAlbums WHERE AlbumName = 'Album 2'"), "1");
}

} // namespace CoverManagerEndToEndTest_cpp
