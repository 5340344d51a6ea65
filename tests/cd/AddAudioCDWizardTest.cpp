// "Add Audio-CD Wizard" on a two-track disc image as the only drive: the manual rows from the
// table of contents, the plug-in page with and without an answer, the rows added as custom items
// with the picture on their own album, the window's place, the volume, Cancel and Play.

#include "DataModuleFixture.h"
#include "DiscImage.h"
#include "EncodeTestSupport.h"

#include "cd/AddAudioCDWizardUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "tageditor/grid/DataEnterFrameUnit.h"
#include "ui/dialogs/DSAMsgUnit.h"

#include "ui/trees/VirtualButtonTree.h"

#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>
#include <QPushButton>
#include <QRadioButton>

using namespace lumora::test;
using namespace lumora::test::encode;

namespace AddAudioCDWizardTest_cpp {

// Describes one artist, one album and two titles, matching the two tracks of the disc image. A
// test gets it from the plug-in only after storing it in PluginAnswer.
QString Answer()
{
  return QStringLiteral(
      "<?xml version=\"1.0\"?><xmldata><artist name=\"Test Artist\"><albums><album name=\"Test Album\">"
      "<albuminfo></albuminfo><tracks>"
      "<track number=\"1\"><field name=\"title\" content=\"First Song\"/></track>"
      "<track number=\"2\"><field name=\"title\" content=\"Second Song\"/></track>"
      "</tracks></album></albums></artist></xmldata>");
}

class AddAudioCDWizard : public DataModuleFixture
{
protected:
  void SetUp() override
  {
    DataModuleFixture::SetUp();
    // A skip raised in the base class only returns from its own SetUp, so this one has to stop by
    // itself.
    if (IsSkipped())
      return;
    if (!L2Global())
      CreateL2Global({QStringLiteral("lumorastudio")});
    TLumoraTranslationEngine::GetInstance().LoadTranslation(SourceDir() + "/resources/languages/native.xml", QString());
    // Hands out the address of a fixture member, so TearDown has to take the service out again
    // before the fixture goes away.
    InstallMessageBoxService(&Answers);
    Image = plugintest::MakeDiscImage();
    // Has to be set before a wizard is built, as it makes the image the drive that the wizard
    // lists.
    qputenv("LUMORA_CD_DEVICES", Image.Cue.toUtf8());
    // The settings belong to the global object, which this fixture does not free, so values stored
    // by an earlier test are overwritten here.
    L2Global()->Settings().SetActiveAddCDVolumeID(VolumeId);
    L2Global()->Settings().SetAddCDSize(QString());
    // Turns the closing question on again, because several tests below switch it off and leave it
    // so.
    DSAIdentsSetState(QString(), "Add Audio CD Close", true);
  }
  void TearDown() override
  {
    qunsetenv("LUMORA_CD_DEVICES");
    InstallMessageBoxService(nullptr);
    DataModuleFixture::TearDown();
  }
  // Replaces plug-in, player and picture store by lambdas that note their calls in the fixture's
  // lists. They capture the fixture itself and the host holds plain pointers to its members, so a
  // wizard made from this host must not outlive the test.
  TAddAudioCDHost Host()
  {
    TAddAudioCDHost host;
    host.Collection = Lumora.get();
    host.Management = Module.get();
    host.AudioCDPlugins = {"Discquery Plugin"};
    host.QueryAudioCD = [this](const QString &Name) {
      Queried << Name;
      // Empty until a test fills it, which stands for a plug-in that found nothing.
      return PluginAnswer;
    };
    host.SetAlbumPicture = [this](const QString &Picture, int Album) {
      Pictures << qMakePair(Picture, Album);
      return true;
    };
    host.Play = [this](const QString &File) { Played << File; };
    // Goes into the same list as the played files, so one comparison checks both the calls and
    // their order.
    host.Stop = [this] { Played << "stop"; };
    return host;
  }
  void Next(TAddAudioCDWizardDialog &Wizard) { Wizard.GetNextButton()->click(); }

  TScriptedMessageBoxService Answers;
  plugintest::TDiscImage Image;
  QString PluginAnswer;
  QStringList Queried, Played;
  QList<QPair<QString, int>> Pictures;
};

} // namespace AddAudioCDWizardTest_cpp

using namespace AddAudioCDWizardTest_cpp;

// Walks the manual path from the first page to the database. Page 0 selects the drive and the way
// to go, page 3 holds the typed rows, and the plug-in's result would be page 2.
TEST_F(AddAudioCDWizard, AddsTheManualRowsAsCustomItemsWithThePictureOnTheirAlbum)
{
  // Another album added just before: the picture must not go to it.
  Main->Execute("INSERT INTO tblAlbums (AlbumName, AlbumArtist) VALUES ('Earlier', 'Someone')");
  const QString picture = MakeTempDir("cover") + "/cover.png";
  QImage cover(32, 32, QImage::Format_RGB32);
  cover.fill(Qt::red);
  ASSERT_TRUE(cover.save(picture));

  TAddAudioCDWizardDialog wizard(nullptr, Host());
  wizard.show();
  EXPECT_EQ(wizard.windowTitle(), "Add Audio-CD Wizard");
  EXPECT_EQ(wizard.GetPageIndex(), 0);
  EXPECT_EQ(wizard.SelectPage->AudioCDComboBox->count(), 1);
  EXPECT_EQ(wizard.SelectPage->PluginsListBox->count(), 1);
  wizard.grab().save(BinaryDir() + "/add-audio-cd-wizard-1-select.png");
  // Without this choice Next would ask the plug-in and not lead to the manual page.
  wizard.SelectPage->AddManuallyRadioButton->setChecked(true);
  Next(wizard);
  ASSERT_EQ(wizard.GetPageIndex(), 3);
  TDataEnterFrame &grid = *wizard.ManualPage->DataEnterFrame;
  ASSERT_EQ(grid.RowCount(), 2);
  // The track lengths in seconds, as the wizard works them out from the disc image.
  const int lengths[] = {208, 210};
  for (int row = 0; row < 2; ++row) {
    EXPECT_EQ(grid.GetCellText("cn_filename", row),
              QStringLiteral("track%1.cda").arg(row + 1, 2, 10, QLatin1Char('0')));
    EXPECT_EQ(grid.GetCellInteger("cn_length", row), lengths[row]);
    EXPECT_EQ(grid.GetCellText("cn_path", row), Image.Cue);
    grid.SetCellText("cn_artist", "Typed Artist", false, row);
    grid.SetCellText("cn_album", "Typed Album", false, row);
    grid.SetCellText("cn_title", QStringLiteral("Typed %1").arg(row + 1), false, row);
  }
  wizard.ManualPage->PictureEdit->setText(picture);
  wizard.grab().save(BinaryDir() + "/add-audio-cd-wizard-4-manual.png");

  // "Play" hands the focused row's track to the player.
  grid.Grid()->setCurrentIndex(grid.Model()->index(1, 0));
  wizard.ManualPage->PlayButton->click();
  wizard.ManualPage->StopButton->click();
  EXPECT_EQ(Played, (QStringList{Image.Cue + "/Track02.cda", "stop"}));

  Next(wizard);
  EXPECT_TRUE(wizard.CDAdded);
  EXPECT_FALSE(wizard.isVisible());
  // The picture may be handed over only after the window has closed, so the test waits for the
  // call before it looks at the database.
  ASSERT_TRUE(WaitFor([&] { return !Pictures.isEmpty(); }));
  EXPECT_EQ(Value("SELECT COUNT(*) FROM tblDetail WHERE volume_id = ?", {VolumeId}).toInt(), 2);
  EXPECT_EQ(Value("SELECT title FROM tblDetail WHERE filename = 'track02.cda'").toString(), "Typed 2");
  // Reads the album's id from a stored track instead of assuming one, since the album inserted at
  // the start has taken an id too.
  const int album = Value("SELECT album_id FROM tblDetail WHERE filename = 'track01.cda'").toInt();
  EXPECT_EQ(Value("SELECT AlbumName FROM tblAlbums WHERE album_id = ?", {album}).toString(), "Typed Album");
  // One entry for two rows: the picture is set once for the album, not once per track.
  EXPECT_EQ(Pictures, (QList<QPair<QString, int>>{{picture, album}}));
}

TEST_F(AddAudioCDWizard, ThePluginPageShowsTheAnswerOrGoesBackWithAMessage)
{
  TAddAudioCDWizardDialog wizard(nullptr, Host());
  wizard.show();
  wizard.CDDBPage->grab().save(BinaryDir() + "/add-audio-cd-wizard-2-download.png");
  // The scripted reply has to be in place before Next, because the message comes up during that
  // click.
  Answers.SetAnswers({mrOk});
  Next(wizard);
  EXPECT_EQ(Queried, QStringList{"Discquery Plugin"});
  EXPECT_EQ(wizard.GetPageIndex(), 0);
  EXPECT_EQ(Answers.Asked(), QStringList{TLumoraTranslationEngine::GetInstance().GetMiscString(251)});

  // The same wizard is used again, which also shows that a failed query leaves the first page
  // ready for another try.
  PluginAnswer = Answer();
  Next(wizard);
  ASSERT_EQ(wizard.GetPageIndex(), 2);
  TDataEnterFrame &grid = *wizard.ResultPage->DataEnterFrame;
  ASSERT_EQ(grid.RowCount(), 2);
  EXPECT_EQ(grid.GetCellText("cn_title", 1), "Second Song");
  wizard.grab().save(BinaryDir() + "/add-audio-cd-wizard-3-result.png");
}

TEST_F(AddAudioCDWizard, ThePlaceAcceptsAnEdgeAndFillsMissingParts)
{
  const struct
  {
    const char *Stored;
    QRect Place;
  } cases[] = {
      {"10|20", QRect(10, 20, 592, 442)},
      {"0|0|600|400|", QRect(0, 0, 600, 400)},
      {"a|5|x|300", QRect(0, 5, 592, 300)},
  };
  for (const auto &c : cases)
    EXPECT_EQ(TAddAudioCDWizardDialog::ParsePlacement(c.Stored), c.Place) << c.Stored;

  L2Global()->Settings().SetAddCDSize("0|0|600|400|");
  {
    TAddAudioCDWizardDialog wizard(nullptr, Host());
    wizard.show();
    EXPECT_EQ(wizard.pos(), QPoint(0, 0));
    EXPECT_EQ(wizard.size(), QSize(600, 400));
    wizard.move(30, 40);
    // With the question left on, closing would wait for an answer that nobody gives.
    DSAIdentsSetState(QString(), "Add Audio CD Close", false);
    wizard.reject();
  }
  // Read once the wizard is gone: the moved position is stored and the size is still that of the
  // start.
  EXPECT_EQ(L2Global()->Settings().GetAddCDSize(), "30|40|600|400|");
}

TEST_F(AddAudioCDWizard, ADeletedStoredVolumeGivesTheDefaultVolume)
{
  // An id that no volume has, as if the volume had been deleted since it was stored. The wizard
  // falls back to VolumeId, and closing it writes that id over the stale one.
  L2Global()->Settings().SetActiveAddCDVolumeID(VolumeId + 1000);
  {
    TAddAudioCDWizardDialog wizard(nullptr, Host());
    EXPECT_EQ(wizard.SelectPage->VolumeId, VolumeId);
    EXPECT_FALSE(wizard.SelectPage->SelectedLibVolLabel->text().isEmpty());
    DSAIdentsSetState(QString(), "Add Audio CD Close", false);
    wizard.reject();
  }
  EXPECT_EQ(L2Global()->Settings().GetActiveAddCDVolumeID(), VolumeId);
}

TEST_F(AddAudioCDWizard, CancelAsksUnlessSilenced)
{
  const QString question = TLumoraTranslationEngine::GetInstance().GetMiscString(305);
  TAddAudioCDWizardDialog wizard(nullptr, Host());
  wizard.show();
  QString asked;
  // Queued before the click, because the click does not return while the question is open. The
  // timer fires inside the question's own event loop, finds the box as the active modal window and
  // answers No.
  QTimer::singleShot(0, [&] {
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    asked = box->text();
    box->button(QMessageBox::No)->click();
  });
  wizard.GetCancelButton()->click();
  EXPECT_EQ(asked, question);
  EXPECT_TRUE(wizard.isVisible());

  // Silenced: Cancel closes at once.
  DSAIdentsSetState(QString(), "Add Audio CD Close", false);
  wizard.GetCancelButton()->click();
  EXPECT_FALSE(wizard.isVisible());
}

TEST_F(AddAudioCDWizard, OnTheManualPageTabEscapeAndTheCopyAndPasteKeysServeTheGrid)
{
  TAddAudioCDWizardDialog wizard(nullptr, Host());
  wizard.show();
  wizard.SelectPage->AddManuallyRadioButton->setChecked(true);
  Next(wizard);
  ASSERT_EQ(wizard.GetPageIndex(), 3);
  TDataEnterFrame &grid = *wizard.ManualPage->DataEnterFrame;
  ASSERT_EQ(grid.RowCount(), 2);
  EXPECT_FALSE(grid.FN2TTBXSubmenuItem->menuAction()->isVisible());
  // Keyboard focus works only in the active window, and activation is a request that may take
  // effect later, hence the wait.
  const auto activate = [&] {
    wizard.activateWindow();
    QApplication::setActiveWindow(&wizard);
    return WaitFor([&] { return QApplication::activeWindow() == &wizard; });
  };
  // Delivers only the key press, directly to the target, then lets queued work run so that the
  // effects can be checked at once.
  const auto send = [](QWidget *Target, int Key, Qt::KeyboardModifiers Modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, Key, Modifiers);
    QApplication::sendEvent(Target, &press);
    QApplication::processEvents();
  };
  const int title = grid.IndexOfColumn("cn_title");

  // Tab in a cell editor keeps the typed text and the focus in the grid.
  ASSERT_TRUE(activate());
  grid.Grid()->setCurrentIndex(grid.Model()->index(0, title));
  grid.Grid()->edit(grid.Grid()->currentIndex());
  // The cell is edited in a combo box, so the typed text goes in through setEditText.
  auto *editor = qobject_cast<QComboBox *>(grid.Delegate()->OpenEditor());
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(activate());
  editor->setFocus();
  editor->setEditText("Typed");
  send(editor, Qt::Key_Tab);
  EXPECT_EQ(grid.GetCellText("cn_title", 0), "Typed");
  EXPECT_TRUE(QApplication::focusWidget() && grid.isAncestorOf(QApplication::focusWidget()));
  // Closes an editor that Tab may have left open, so that the Escape below meets the grid itself.
  grid.EndCellEdit();

  // Escape is the grid's here: the wizard neither asks nor closes.
  send(grid.Grid(), Qt::Key_Escape);
  EXPECT_TRUE(wizard.isVisible());
  EXPECT_TRUE(Answers.Asked().isEmpty());

  // The paste key, pressed in the picture's edit, pastes into the grid at its current cell.
  grid.Grid()->setCurrentIndex(grid.Model()->index(0, title));
  // Puts the focus outside the grid on purpose: the key still has to reach the grid, and the edit
  // has to stay empty.
  wizard.ManualPage->PictureEdit->setFocus();
  // Each line fills one row downwards from the current cell, so the two titles land in rows 0 and
  // 1.
  QApplication::clipboard()->setText("Pasted One\nPasted Two\n");
  send(wizard.ManualPage->PictureEdit, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(grid.GetCellText("cn_title", 0), "Pasted One");
  EXPECT_EQ(grid.GetCellText("cn_title", 1), "Pasted Two");
  EXPECT_TRUE(wizard.ManualPage->PictureEdit->text().isEmpty());
  DSAIdentsSetState(QString(), "Add Audio CD Close", false);
  wizard.reject();
}
