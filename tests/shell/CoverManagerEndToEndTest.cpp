// From generated MP3 albums with picture files in and beside their folders to the album cover
// manager of the running program: opened from the action list, an artist chosen, "Match
// Covers..." run on the music folder: the albums' pictures are in the collection file and their
// thumbnails in the list.

#include "CollectionTestSupport.h"
#include "FileDialogChoice.h"
#include "JobActionsTestSupport.h"
#include "PluginTestSupport.h"

#include "browser/album/CoverManagerDataModuleUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/files/PluginResultFileUnit.h"
#include "plugins/covers/CoverManagerFormUnit.h"
#include "plugins/downloads/MassAlbumGetterFormUnit.h"
#include "plugins/downloads/PluginQueryExFormUnit.h"
#include "browser/LumoraBrowserViewFrameUnit.h"
#include "shell/program/LumoraCompositionRootUnit.h"
#include "shell/actions/ActionDataModuleUnit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QPushButton>
#include <QListView>
#include <QMessageBox>
#include <QProgressBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace CoverManagerEndToEndTest_cpp {

// Calls its function with each window of the mass album getter as it is shown.
class TGetterShownWatch : public QObject
{
public:
  explicit TGetterShownWatch(std::function<void(TMassAlbumGetterForm &)> Shown) : FShown(std::move(Shown)) {}
  bool eventFilter(QObject *Watched, QEvent *Event) override
  {
    if (Event->type() == QEvent::Show)
      if (auto *getter = dynamic_cast<TMassAlbumGetterForm *>(Watched))
        FShown(*getter);
    return false;
  }

private:
  std::function<void(TMassAlbumGetterForm &)> FShown;
};

using namespace lumora::test;

// Answers the modal window that comes next with Answer, once it is the one asked for.
template <class TWindow> void WhenModal(const std::function<void(TWindow &)> &Answer, int Tries = 400)
{
  QTimer::singleShot(10, [Answer, Tries] {
    if (auto *window = qobject_cast<TWindow *>(QApplication::activeModalWidget()))
      Answer(*window);
    else if (Tries > 0)
      WhenModal<TWindow>(Answer, Tries - 1);
  });
}

// The program's collection after one start, filled by the adding job with the albums' Tracks MP3
// files below Root.
void Collection(const char *Scratch, std::initializer_list<TTestAlbum> Albums, int Tracks, QString &File, QString &Root)
{
  File = StartedCollection();
  ASSERT_TRUE(QFileInfo::exists(File));
  const QString scratch = MakeTempDir(Scratch);
  Root = scratch + "/music";
  MakeAlbumFiles(Root, Albums);
  AddToCollection(File, Root, scratch, Tracks);
}

TEST(CoverManagerEndToEnd, MatchCoversStoresThePicturesFoundBesideTheAlbums)
{
  QString collection, root;
  ASSERT_NO_FATAL_FAILURE(
      Collection("cover-manager-e2e",
                 {{"Coral Reef", "Deep Blue Sea", 2}, {"Coral Reef", "Shallows", 1}, {"Nova Sky", "Album 2", 1}}, 4,
                 collection, root));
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
      // The artist filter box, as the window opens, holds a name of a dozen letters in full.
      auto *filter = Form.findChild<QLineEdit *>(QStringLiteral("FilterSpTBXEdit"));
      ASSERT_TRUE(filter);
      filter->setText(QStringLiteral("Coral Reefs!"));
      QCoreApplication::processEvents();
      EXPECT_TRUE(filter->isVisible());
      // Room for the text inside the frame and the box's own margins.
      EXPECT_GE(filter->width(), filter->fontMetrics().horizontalAdvance(filter->text()) + 8);
      // Beside it, the bar's buttons all stay in view.
      auto *bar = qobject_cast<QToolBar *>(filter->parentWidget());
      ASSERT_TRUE(bar);
      for (QAction *action : bar->actions()) {
        if (QWidget *button = bar->widgetForAction(action)) {
          EXPECT_TRUE(button->isVisible()) << action->text().toStdString();
        }
      }
      filter->parentWidget()->grab().save(BinaryDir() + "/cover-manager-filter.png");
      filter->clear();
      ASSERT_TRUE(Form.SelectArtist("Coral Reef"));
      ASSERT_EQ(Form.Albums().size(), 2);
      // The question, then the folder.
      WhenModal<QMessageBox>([&](QMessageBox &Box) {
        WhenModal<QFileDialog>([&](QFileDialog &Dialog) {
          EXPECT_EQ(Dialog.objectName(), "MatchCoversFolderDialog");
          lumora::test::ChooseInFileDialog(Dialog, root);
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
  EXPECT_EQ(Sqlite(collection, "SELECT AlbumPicturePath FROM tblAlbums WHERE AlbumName = 'Shallows'"),
            root + "/Coral Reef/artist.jpg");
  EXPECT_EQ(Sqlite(collection, "SELECT length(AlbumPicture) > 0 FROM tblAlbums WHERE AlbumName = 'Shallows'"), "1");
  EXPECT_EQ(Sqlite(collection, "SELECT AlbumPicture IS NULL FROM tblAlbums WHERE AlbumName = 'Album 2'"), "1");
}

TEST(CoverManagerEndToEnd, DownloadStoresThePicturesAnAlbumPluginReturnsForOneAlbumOrSeveral)
{
  QString collection, root;
  ASSERT_NO_FATAL_FAILURE(
      Collection("cover-download-e2e",
                 {{"Coral Reef", "Reef Deep", 1}, {"Coral Reef", "Shallows", 1}, {"Coral Reef", "Tide Pool", 1}}, 3,
                 collection, root));
  // A scripted album plug-in of the program's plug-ins that answers with a picture it downloaded.
  const QString plugins = plugintest::PluginFolder("cover-download-plugins");
  plugintest::CopyPlugin(plugintest::TestPluginFile("current"), plugins, "covers.so");
  const QString downloads = MakeTempDir("cover-downloads") + "/";
  const QString cover = downloads + "shallows.jpg";
  QImage image(400, 300, QImage::Format_RGB32);
  image.fill(QColor(30, 160, 90));
  ASSERT_TRUE(image.save(cover, "JPEG"));
  ::setenv("TESTPLUGIN_RESULT", QFile::encodeName(PluginResultFile::FileName()).constData(), 1);
  ::setenv(
      "TESTPLUGIN_covers_ANSWER",
      QStringLiteral(
          "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><xmldata><artist><albums><album name=\"Shallows\"><albuminfo>"
          "<field name=\"album-picture-file\" content=\"%1\"/></albuminfo></album></albums></artist></xmldata>")
          .arg(cover.toHtmlEscaped())
          .toUtf8()
          .constData(),
      1);
  TRegLumora settings;
  settings.SetPluginsAlbumInformation("covers.so;");
  settings.SetPluginsAlbumDetails("1;2;");
  settings.SetDownloadedPicturesPaths(downloads);
  // The downloaded picture stays where it is, so that every album asked can take it.
  settings.SetAVCopyToFolders(false);
  InstallProgramSeams({"lumorastudio"});

  bool asked = false, stored = false, confirmed = false, searching = false;
  int shownPictures = 0;
  Start(
      [&](TLumoraMainForm &Main) {
        Main.resize(1280, 800);
        Main.BrowserFrame()->ViewAction(1)->trigger();
        QCoreApplication::processEvents();
        QAction *action = TActionDataModule::Get()->FindAction(QStringLiteral("AddAlbumPicturesWizardAction"));
        ASSERT_TRUE(action);
        WhenModal<TCoverManagerForm>([&](TCoverManagerForm &Form) {
          ASSERT_TRUE(Form.SelectArtist("Coral Reef"));
          ASSERT_EQ(Form.Albums().size(), 3);
          ASSERT_EQ(Form.Albums()[1].AlbumName, "Shallows");
          Form.SelectAlbums({1});
          ASSERT_TRUE(Form.Action(QStringLiteral("DownloadPictureAction"))->isEnabled());
          // "Download Information" for the album, with its plug-in listed.
          WhenModal<TPluginQueryExForm>([&](TPluginQueryExForm &Query) {
            asked = true;
            EXPECT_EQ(Query.AlbumEdit()->text(), "Shallows");
            EXPECT_EQ(Query.ArtistEdit()->text(), "Coral Reef");
            EXPECT_EQ(Query.PluginsLabel()->text(), "Scripted Plugin");
            EXPECT_TRUE(Query.grab().save(BinaryDir() + "/cover-manager-download-information.png"));
            Query.OkButton()->click();
          });
          Form.Action(QStringLiteral("DownloadPictureAction"))->trigger();
          const TCoverManagerDataModule::TItem *item = Form.Covers().FindThumbnail(Form.Albums()[1].AlbumID, false);
          stored = item && !item->Failed;

          // All three: the options first, then "Searching For Pictures" while each album is asked.
          Form.SelectAlbums({0, 1, 2});
          WhenModal<TPluginQueryExForm>([&](TPluginQueryExForm &Query) {
            confirmed = true;
            EXPECT_FALSE(Query.ArtistEdit()->isEnabled()) << "each album is asked with its own texts";
            Query.OkButton()->click();
          });
          // The window shows its status as each album is asked, with its progress bar's step, in an
          // optimised build faster than any timer could look: the test looks at each step.
          TGetterShownWatch watch([&](TMassAlbumGetterForm &Getter) {
            QObject::connect(Getter.ProgressBar, &QProgressBar::valueChanged, &Getter, [&searching, &Getter] {
              if (searching || !Getter.isVisible() || !Getter.StatusLabel1->text().startsWith("Processing album 2"))
                return;
              searching = true;
              EXPECT_TRUE(Getter.grab().save(BinaryDir() + "/cover-manager-searching-for-pictures.png"));
            });
          });
          qApp->installEventFilter(&watch);
          Form.Action(QStringLiteral("DownloadPictureAction"))->trigger();
          qApp->removeEventFilter(&watch);
          EXPECT_EQ(TMassAlbumGetterForm::Current(), nullptr) << "the window goes at the end";
          // The next paints read the new pictures.
          EXPECT_TRUE(WaitUntil([&] {
            Form.AlbumList()->viewport()->repaint();
            QCoreApplication::processEvents();
            shownPictures = 0;
            for (const TCoverManagerForm::TAlbum &album : Form.Albums())
              if (const TCoverManagerDataModule::TItem *thumbnail = Form.Covers().FindThumbnail(album.AlbumID, false);
                  thumbnail && !thumbnail->Failed)
                ++shownPictures;
            return shownPictures == 3;
          }));
          EXPECT_TRUE(Form.grab().save(BinaryDir() + "/cover-manager-downloaded.png"));
          Form.reject();
        });
        action->trigger();
      },
      {}, {"lumorastudio"}, [plugins] { L2Global()->SetPluginFolder(plugins); });
  ::unsetenv("TESTPLUGIN_RESULT");
  ::unsetenv("TESTPLUGIN_covers_ANSWER");
  EXPECT_TRUE(asked);
  EXPECT_TRUE(stored) << "the list shows the downloaded picture at once";
  EXPECT_TRUE(confirmed);
  EXPECT_TRUE(searching) << "Searching For Pictures showed the second album being asked";
  EXPECT_EQ(shownPictures, 3);
  EXPECT_EQ(
      Sqlite(collection, "SELECT AlbumName FROM tblAlbums WHERE length(AlbumPicture) > 0 AND AlbumPicturePath = '" +
                             cover + "' ORDER BY AlbumName"),
      "Reef Deep\nShallows\nTide Pool");
}

} // namespace CoverManagerEndToEndTest_cpp
