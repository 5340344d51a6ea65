// Finish gives an album without picture the picture the edited file carries in its pending tag,
// with a progress window over the files.

#include "tests/database/ManagementFixture.h"

#include "core/files/ToolFileListUnit.h"
#include "tageditor/wizard/TagEditorWizardDialogUnit.h"
#include "tageditor/fields/VXACombo.h"
#include "tageditor/fields/VXAPictureListUnit.h"
#include "ui/progress/ProgressFormsUnit.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QProgressBar>
#include <QPushButton>

using TagEditorAlbumPictureTest = ManagementFixture;

// Each of the three files belongs to an album of its own, so the order of the recorded calls tells
// which file led to them. The wizard runs through Finish with a replaced picture setter, and the
// test compares what that setter was handed, not the database.
TEST_F(TagEditorAlbumPictureTest, AnAlbumWithoutPictureTakesTheFrontCoverOfItsEditedFile)
{
  const QString sine = Folder + "/base.wav";
  ASSERT_EQ(lumora::test::RunProgram("sox",
                                     {"-n", "-r", "44100", "-c", "1", "-b", "16", sine, "synth", "0.2", "sine", "440"}),
            0);
  QByteArray front, back;
  // The two images differ in colour so that their PNG bytes differ, and a plain byte comparison at
  // the end can tell which picture was chosen. They are encoded in memory first, so the same bytes
  // go into the files and into the comparison.
  for (auto [bytes, colour] : {std::pair{&front, Qt::red}, std::pair{&back, Qt::blue}}) {
    QImage image(24, 16, QImage::Format_RGB32);
    image.fill(colour);
    QBuffer buffer(bytes);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&buffer, "PNG"));
  }
  for (auto [name, bytes] : {std::pair{"/front.png", &front}, std::pair{"/back.png", &back}}) {
    QFile file(Folder + QLatin1String(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(*bytes);
  }
  // One: back and front cover, album without picture. Two: a cover, album with a picture.
  // Three: no picture on disk, one added on the page; album without picture.
  const QStringList names = {"one.mp3", "two.mp3", "three.mp3"};
  for (const QString &name : names)
    ASSERT_EQ(lumora::test::RunProgram("lame", {"--quiet", sine, Folder + "/" + name}), 0);
  QByteArray err;
  // APIC type 3 is the front cover and type 4 the back cover. The two pictures of one.mp3 need
  // different descriptions because mutagen keys APIC frames by description: with the same one, the
  // second would replace the first. three.mp3 gets no tag here.
  ASSERT_EQ(lumora::test::RunProgram("/usr/bin/python3",
                                     {"-c",
                                      "import sys\nfrom mutagen.id3 import ID3, APIC\n"
                                      "d = sys.argv[1]\n"
                                      "t = ID3(); t.add(APIC(encoding=3, mime='image/png', type=4, desc='b', "
                                      "data=open(d + '/back.png', 'rb').read()))\n"
                                      "t.add(APIC(encoding=3, mime='image/png', type=3, desc='f', data=open(d + "
                                      "'/front.png', 'rb').read())); t.save(d + '/one.mp3')\n"
                                      "t = ID3(); t.add(APIC(encoding=3, mime='image/png', type=3, desc='', "
                                      "data=open(d + '/front.png', 'rb').read())); t.save(d + '/two.mp3')\n",
                                      Folder},
                                     nullptr, &err),
            0)
      << err.toStdString();
  const int bare = AddAlbum(QStringLiteral("Bare"));
  const int pictured = AddAlbum(QStringLiteral("Pictured"));
  const int plain = AddAlbum(QStringLiteral("Plain"));
  // The bytes need not be an image. It is enough that the column is filled, since this album must
  // not reach the setter at all.
  Main->Execute(QStringLiteral("UPDATE tblAlbums SET AlbumPicture = ? WHERE Album_ID = ?"),
                {QByteArray("kept"), pictured});
  TToolFileList files;
  const int albums[] = {bare, pictured, plain};
  for (int i = 0; i < 3; ++i) {
    const int id = AddTrack(Folder + "/", names.at(i), albums[i], {{QStringLiteral("title"), QStringLiteral("Old")}});
    files.AddFile(Folder + "/" + names.at(i), id, false);
    files.GetItem(i).Exists = true;
  }

  // Declared outside the dialog's block because the setter fills it by reference and the checks
  // read it after the dialog is gone.
  QList<std::pair<int, QByteArray>> stored;
  {
    TTagEditorWizardDialog dialog(files, Module.get(), nullptr);
    // The setter runs inside the last click on Next. It reads the picture at once, so the later
    // comparison does not depend on the file still being there after Finish.
    dialog.SetAlbumPictureSetter([&stored, &dialog](TAdoConnection &, const QString &PictureFile, int AlbumID) {
      // Still applying: the progress window counts the three files and the editor takes no input.
      TNewProgressForm *progress = TNewProgressForm::Instance();
      EXPECT_TRUE(progress && progress->ProgressBar()->maximum() == 3 && progress->ProgressBar()->value() == 3);
      EXPECT_FALSE(dialog.isEnabled());
      QFile picture(PictureFile);
      EXPECT_TRUE(picture.open(QIODevice::ReadOnly)) << PictureFile.toStdString();
      stored.append({AlbumID, picture.readAll()});
      return true;
    });
    for (int i = 0; i < 3; ++i) {
      // Each file gets a title of its own, New 0 to New 2, so each page has a change to save.
      dialog.findChild<TVXACombo *>(QStringLiteral("ctrl_cmb_zzTITL"))->SetEditText(QStringLiteral("New %1").arg(i));
      if (i == 2) {
        auto *pictures = dialog.findChild<TVXAPictureList *>(QStringLiteral("ctrl_picctrl_zzTPIC"));
        ASSERT_TRUE(pictures->AddPicture(QStringLiteral("Added"), Folder + "/back.png", 3));
      }
      // The first two clicks move to the next page; the third is Finish and applies the result
      // before it returns.
      dialog.NextButton()->click();
    }
    EXPECT_TRUE(dialog.Finished());
    EXPECT_EQ(TNewProgressForm::Instance(), nullptr);
    EXPECT_TRUE(dialog.isEnabled());
  }
  // Three files give two calls, because the album that already holds a picture is passed over.
  ASSERT_EQ(stored.size(), 2);
  EXPECT_EQ(stored.at(0).first, bare);
  EXPECT_TRUE(stored.at(0).second == front) << "the front cover, not the first picture";
  // The file is written after Finish: the picture comes from what the page saved.
  EXPECT_EQ(stored.at(1).first, plain);
  EXPECT_TRUE(stored.at(1).second == back);
  for (int i = 0; i < 3; ++i)
    for (const QString &name :
         {files.GetID3v2BackupFile(i), files.GetID3v1BackupFile(i), files.GetLyrics3BackupFile(i)})
      QFile::remove(name);
}
