// "Export/Import Playdata" in the running program: the play data of collection A go to a file,
// and with collection B active the file's items are matched to B's tracks, written into B and,
// through the tag writer, into the files' tags.

#include "FileDialogChoice.h"
#include "JobActionsTestSupport.h"

#include "core/settings/RegLumoraUnit.h"
#include "management/playdata/PlayDataFormUnit.h"
#include "shell/program/LumoraCompositionRootUnit.h"
#include "shell/actions/ActionDataModuleUnit.h"
#include "shell/actions/TagWriteBackActionsUnit.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeView>

using namespace lumora::test;

namespace {

// Answers the next file dialog with FileName.
void answerFileDialog(const QString &FileName)
{
  // The timer fires once an event loop runs, here that of the file dialog itself, so this must be
  // called before the click that opens the dialog. The name is captured by value because this
  // function has returned by then.
  QTimer::singleShot(0, [FileName] {
    auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
    ASSERT_TRUE(dialog) << "no file dialog";
    lumora::test::ChooseInFileDialog(*dialog, FileName);
    // QFileDialog::accept is a protected slot, so it is called by name through the meta-object.
    QMetaObject::invokeMethod(dialog, "accept");
  });
}

// Runs the command; Script gets the dialog once it is shown.
void withPlayDataDialog(TLumoraMainForm &Form, const std::function<void(TExportImportPlayDataForm &)> &Script)
{
  bool seen = false;
  // Capturing by reference works because trigger() below returns only after the dialog has closed,
  // while the locals and Script still exist.
  QTimer::singleShot(0, [&] {
    auto *form = qobject_cast<TExportImportPlayDataForm *>(QApplication::activeModalWidget());
    ASSERT_TRUE(form) << "no play data dialog";
    seen = true;
    Script(*form);
    // A script that leaves the dialog open would otherwise keep trigger() from returning.
    if (form->isVisible())
      form->reject();
  });
  QAction *command = Form.ActionDataModule()->FindAction(QStringLiteral("ExportImportPlayerDataAction"));
  ASSERT_TRUE(command);
  ASSERT_TRUE(command->isEnabled());
  // The command stands in the Tools menu.
  const QMenu *tools = Form.findChild<QMenu *>(QStringLiteral("ToolsMenu"));
  EXPECT_TRUE(tools && tools->actions().contains(command));
  command->trigger();
  // Fails if the command returned without the play data dialog having come up.
  EXPECT_TRUE(seen);
}

QString mutagenRatingAndCounter(const QString &File)
{
  // Mutagen reads the tags independently of the program's own tag code. It prints rating and
  // counter, such as "204 12", with -1 for a frame the file lacks.
  QByteArray out;
  RunProgram("/usr/bin/python3",
             {"-c",
              "import sys, mutagen.id3\nt = mutagen.id3.ID3(sys.argv[1])\np = t.getall('POPM')\nc = t.getall('PCNT')\n"
              "print(p[0].rating if p else -1, c[0].count if c else -1)",
              File},
             &out);
  return QString::fromUtf8(out).trimmed();
}

} // namespace

TEST(PlayDataEndToEnd, PlayDataGoFromOneCollectionIntoAnotherAndIntoTheTags)
{
  const QString b = StartedCollection();
  const TCollectionRemover removeB{b};
  // The windows the program's start installs, "Export/Import Playdata" among them.
  InstallProgramSeams({"lumorastudio"});
  const QString a = b + ".a.sqlite";
  // The copy is made before any tracks are added, so both collections take in the same three files
  // on their own.
  ASSERT_TRUE(QFile::copy(b, a));
  const TCollectionRemover removeA{a};
  const QString scratch = MakeTempDir("play-data-e2e");
  MakeSources(scratch);
  const QString root = scratch + "/music";
  const QStringList files{root + "/Lark Hill/01.mp3", root + "/Lark Hill/02.mp3", root + "/Fen Moor/01.mp3"};
  MakeTracks(scratch, {{files[0], "Lark Hill", "Tides", "North", "1", "2005"},
                       {files[1], "Lark Hill", "Tides", "South", "2", "2005"},
                       {files[2], "Fen Moor", "Reeds", "East", "1", "2001"}});
  AddToCollection(a, root, scratch, 3);
  AddToCollection(b, root, scratch, 3);
  ASSERT_EQ(Sqlite(b, "SELECT COUNT(*) FROM tblDetail"), "3");
  // A's files were rated and played (the files came with a play counter of their own).
  ASSERT_EQ(Sqlite(b, "SELECT MAX(playcounter) FROM tblDetail"), "7");
  // Written straight into A's database, so the files' tags and B keep their old values. East is
  // left alone on purpose: it must come out of the import as unchanged.
  Sqlite(a, "UPDATE tblDetail SET rating = 204, playcounter = 12, lastplayed = 45000.75 WHERE title = 'North'");
  Sqlite(a, "UPDATE tblDetail SET rating = 153, playcounter = 8, lastplayed = 45001.5 WHERE title = 'South'");
  // North gets two history entries, the later one first, to show that the whole history travels
  // and not just the last play.
  Sqlite(
      a,
      "INSERT INTO tblHistory (detail_id, PlayedDate) SELECT detail_id, 45000.75 FROM tblDetail WHERE title = 'North'");
  Sqlite(
      a,
      "INSERT INTO tblHistory (detail_id, PlayedDate) SELECT detail_id, 44990.25 FROM tblDetail WHERE title = 'North'");
  const QString exported = scratch + "/playdata.xml";

  // The recent database decides which collection the program opens, so it is set before each
  // start.
  TRegLumora().SetRecentDatabase(a);
  Start([&](TLumoraMainForm &Form) {
    withPlayDataDialog(Form, [&](TExportImportPlayDataForm &Dialog) {
      EXPECT_TRUE(Dialog.ExportRadio()->isChecked());
      // With all files exported, the unchanged East goes along too, which gives the import three
      // rows instead of two.
      Dialog.ExportTypeBox()->setCurrentIndex(PlayDataExchange::etAllFiles);
      Dialog.grab().save(BinaryDir() + "/play-data-e2e-export.png");
      // Armed before the click, since the click does not return until the file dialog is answered.
      answerFileDialog(exported);
      Dialog.OkButton()->click();
    });
  });
  ASSERT_TRUE(QFile::exists(exported));

  TRegLumora().SetRecentDatabase(b);
  Start([&](TLumoraMainForm &Form) {
    withPlayDataDialog(Form, [&](TExportImportPlayDataForm &Dialog) {
      Dialog.ImportRadio()->setChecked(true);
      answerFileDialog(exported);
      Dialog.findChild<QPushButton *>("BrowseButton")->click();
      TPlayDataImportModel *rows = Dialog.Rows();
      ASSERT_EQ(rows->rowCount(), 3);
      EXPECT_EQ(rows->UnmatchedCount(), 0);
      // Column 8 tells what the import will do with the row. North goes from counter 7 to 12 and
      // South from 7 to 8, while East has 7 on both sides.
      EXPECT_EQ(rows->index(0, 8).data().toString(), "Update");
      EXPECT_EQ(rows->index(1, 8).data().toString(), "Update");
      EXPECT_EQ(rows->index(2, 8).data().toString(), "Leave") << "the unplayed track is the same in both";
      Dialog.resize(1100, 500);
      Dialog.grab().save(BinaryDir() + "/play-data-e2e-import.png");
      Dialog.OkButton()->click();
      EXPECT_FALSE(Dialog.isVisible());
    });
    TTagWriteBackActions &writeBack = Form.ActionDataModule()->TagWriteBack();
    // The tags are written in the background, so the program must be kept running until they are
    // done. An idle writer alone could mean that it has not begun yet, hence the look into the
    // file as well.
    EXPECT_TRUE(WaitUntil([&] { return !writeBack.WriterRunning() && mutagenRatingAndCounter(files[0]) == "204 12"; }));
  });
  // East keeps its empty rating, its counter of 7 and its empty last play date; the other two
  // carry A's values.
  EXPECT_EQ(Sqlite(b, "SELECT title, rating, playcounter, lastplayed FROM tblDetail ORDER BY title"),
            "East||7|\nNorth|204|12|45000.75\nSouth|153|8|45001.5");
  EXPECT_EQ(
      Sqlite(
          b,
          "SELECT h.PlayedDate FROM tblHistory h JOIN tblDetail d ON d.detail_id = h.detail_id WHERE d.title = 'North' "
          "ORDER BY h.PlayedDate"),
      "44990.25\n45000.75");
  EXPECT_EQ(mutagenRatingAndCounter(files[0]), "204 12");
  // The wait above looked only at North's file, so this shows that the second updated track was
  // written as well.
  EXPECT_EQ(mutagenRatingAndCounter(files[1]), "153 8");
}
