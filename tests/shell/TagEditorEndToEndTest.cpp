// From a collection the adding job filled to the files on disk: three tracks selected in the
// running program are opened with "Edit Tags...", the first one's title is changed and the locked
// album is carried into all three; Finish updates the rows and the background writer the files.

#include "JobActionsTestSupport.h"

#include "shell/actions/ActionDataModuleUnit.h"
#include "shell/actions/TagWriteBackActionsUnit.h"
#include "tageditor/TagEditorWizardDialogUnit.h"
#include "tageditor/VXACombo.h"

#include <QApplication>
#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>

using namespace lumora::test;

namespace {

TVXACombo *comboOf(QWidget *Dialog, const char *Code)
{
  return Dialog->findChild<TVXACombo *>(QStringLiteral("ctrl_cmb_zz") + QLatin1String(Code));
}

// Runs Script on the tag editor once it shows; a timer of its own answers the message boxes that
// open meanwhile with their default button (a timer does not fire again inside its own slot).
void whenModal(const std::function<void(TTagEditorWizardDialog &)> &Script, bool &Ran)
{
  auto *answer = new QTimer;
  answer->setInterval(20);
  QObject::connect(answer, &QTimer::timeout, [] {
    if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
      box->defaultButton() ? box->defaultButton()->click() : box->accept();
  });
  answer->start();
  auto *timer = new QTimer;
  timer->setInterval(20);
  QObject::connect(timer, &QTimer::timeout, [timer, answer, Script, &Ran] {
    auto *dialog = qobject_cast<TTagEditorWizardDialog *>(QApplication::activeModalWidget());
    if (!dialog || Ran)
      return;
    Ran = true;
    timer->stop();
    Script(*dialog);
    answer->stop();
    answer->deleteLater();
    timer->deleteLater();
  });
  timer->start();
}

} // namespace

TEST(TagEditorEndToEnd, TitleAndLockedAlbumReachTheRowsAndTheFiles)
{
  const QString collection = MakeCollection();
  const TCollectionRemover remover{collection};
  ASSERT_TRUE(QFileInfo::exists(collection)) << collection.toStdString();
  const QString scratch = MakeTempDir("tageditor-e2e");
  const QString root = scratch + "/music";
  MakeSources(scratch);
  QList<TTestTrack> tracks;
  QStringList files;
  for (int i = 1; i <= 3; ++i) {
    files << root + QStringLiteral("/Ona Vale/%1.mp3").arg(i, 2, 10, QChar('0'));
    tracks.append({files.last(), "Ona Vale", "First Light", QStringLiteral("Song %1").arg(i), QString::number(i), "2005"});
  }
  MakeTracks(scratch, tracks);
  AddToCollection(collection, root, scratch);
  ASSERT_EQ(Sqlite(collection, "SELECT COUNT(*) FROM tblDetail"), "3");

  Start([&](TLumoraMainForm &Form) {
    TLumoraSession::GetSession()->SetThreadedTagging(true);
    Form.resize(1280, 800);
    TVXADBEContainer *container = ListAndSelect(Form, "tblDetail.artist = 'Ona Vale'");
    ASSERT_TRUE(container);
    ASSERT_EQ(container->GetSelectedCount(), 3);
    TActionDataModule &actions = *Form.ActionDataModule();
    QAction *edit = actions.FindAction(QStringLiteral("TagEditorAction"));
    ASSERT_NE(edit, nullptr);

    bool ran = false;
    QStringList titles;
    whenModal(
      [&](TTagEditorWizardDialog &Dialog) {
        EXPECT_EQ(Dialog.windowTitle(), QStringLiteral("Tag Editor"));
        EXPECT_EQ(Dialog.PageCount(), 3);
        TVXACombo *title = comboOf(&Dialog, "TITL");
        TVXACombo *album = comboOf(&Dialog, "TALB");
        ASSERT_TRUE(title && album);
        EXPECT_EQ(album->EditText(), QStringLiteral("First Light"));
        // The first file's title, then the album locked for all three.
        title->SetEditText(QStringLiteral("Dawn Chorus"));
        album->SetEditText(QStringLiteral("Second Light"));
        album->SetLocked(true);
        Dialog.grab().save(BinaryDir() + "/tag-editor.png");
        Dialog.TabBar()->setCurrentIndex(2);
        QApplication::processEvents();
        Dialog.grab().save(BinaryDir() + "/tag-editor-comments-tab.png");
        Dialog.TabBar()->setCurrentIndex(3);
        QApplication::processEvents();
        Dialog.grab().save(BinaryDir() + "/tag-editor-pictures-tab.png");
        Dialog.TabBar()->setCurrentIndex(5);
        QApplication::processEvents();
        Dialog.grab().save(BinaryDir() + "/tag-editor-links-tab.png");
        Dialog.TabBar()->setCurrentIndex(0);
        for (int i = 0; i < 3; ++i) {
          titles << comboOf(&Dialog, "TITL")->EditText();
          Dialog.NextButton()->click();
        }
      },
      ran);
    edit->trigger();
    EXPECT_TRUE(ran) << "the tag editor opened";
    EXPECT_EQ(titles, (QStringList{"Dawn Chorus", "Song 2", "Song 3"}));
    ASSERT_TRUE(WaitUntil([&] { return !actions.TagWriteBack().WriterRunning(); }));
  });

  EXPECT_EQ(Sqlite(collection, "SELECT title FROM tblDetail ORDER BY filename"), "Dawn Chorus\nSong 2\nSong 3");
  EXPECT_EQ(Sqlite(collection, "SELECT COUNT(*) FROM tblDetail WHERE album = 'Second Light'"), "3");
  const QJsonObject read = ReadTags(files);
  EXPECT_EQ(read.value(files.at(0)).toObject().value("title").toString(), QStringLiteral("Dawn Chorus"));
  for (const QString &file : files) {
    EXPECT_EQ(read.value(file).toObject().value("album").toString(), QStringLiteral("Second Light")) << file.toStdString();
    QByteArray err;
    EXPECT_EQ(RunProgram("ffmpeg", {"-v", "error", "-i", file, "-f", "null", "-"}, nullptr, &err), 0);
    EXPECT_TRUE(err.trimmed().isEmpty()) << err.toStdString();
  }
}
