// The tag tools in the running program on a small collection the adding job filled: "Edit
// Lyrics3v2 Tags..." and "Export/Import Tags..." opened from their commands with the selected
// tracks, down to the files (read back by mutagen and by the Lyrics3v2 block itself) and the rows.

#include "JobActionsTestSupport.h"

#include "core/L2GlobalUnit.h"
#include "shell/actions/ActionDataModuleUnit.h"
#include "shell/actions/TagWriteBackActionsUnit.h"
#include "tagtools/TagSaveErrorFormUnit.h"
#include "tagtools/Lyrics3ToolUnit.h"
#include "tagtools/TagExporterFormUnit.h"

#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

using namespace lumora::test;

namespace TagToolsEndToEndTest_cpp {

// Answers every message box that opens with its default button, while it lives.
struct TDefaultAnswers
{
  TDefaultAnswers()
  {
    Timer.setInterval(20);
    QObject::connect(&Timer, &QTimer::timeout, [this] {
      if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
        Asked << box->text();
        box->defaultButton() ? box->defaultButton()->click() : box->accept();
      }
    });
    Timer.start();
  }
  QTimer Timer;
  QStringList Asked;
};

template <typename TForm> bool runOnModal(QAction *Open, const std::function<void(TForm &)> &Script)
{
  bool shown = false;
  QTimer timer;
  timer.setInterval(20);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    auto *form = qobject_cast<TForm *>(QApplication::activeModalWidget());
    if (!form || shown)
      return;
    shown = true;
    Script(*form);
  });
  timer.start();
  Open->trigger();
  timer.stop();
  return shown;
}

const char kLyricsOf[] = R"PY(
import sys
d = open(sys.argv[1], 'rb').read()
end = len(d) - 128 if d[-128:-125] == b'TAG' else len(d)
if d[end - 9:end] != b'LYRICS200':
    print('none')
    sys.exit(0)
size = int(d[end - 15:end - 9])
body = d[end - 15 - size + 11:end - 15]
while body:
    k, n = body[:3].decode(), int(body[3:8])
    if k == 'LYR':
        print(body[8:8 + n].decode('latin-1'))
    body = body[8 + n:]
)PY";

QString Py(const char *Code, const QStringList &Args)
{
  QByteArray out, err;
  EXPECT_EQ(RunProgram("/usr/bin/python3", QStringList{"-c", QString::fromUtf8(Code)} + Args, &out, &err), 0) << err.toStdString();
  return QString::fromUtf8(out).trimmed();
}

TEST(TagToolsEndToEnd, LyricsAndExportedTagsReachTheFilesFromTheCommands)
{
  const QString collection = MakeCollection();
  const TCollectionRemover remover{collection};
  const QString scratch = MakeTempDir("tagtools-e2e");
  const QString root = scratch + "/music";
  MakeSources(scratch);
  const QString first = root + "/Ona Vale/01.mp3", second = root + "/Ona Vale/02.mp3";
  const QString copy = scratch + "/copies/01 copy.mp3";
  MakeTracks(scratch, {{first, "Ona Vale", "First Light", "Song 1", "1", "2005"},
                       {second, "Ona Vale", "First Light", "Song 2", "2", "2005"},
                       {copy, "Someone Else", "Old Album", "Old Title", "9", "1990"}});
  AddToCollection(collection, root, scratch);
  ASSERT_EQ(Sqlite(collection, "SELECT COUNT(*) FROM tblDetail"), "2");
  const QString sizeBefore = Sqlite(collection, "SELECT filesize FROM tblDetail WHERE title = 'Song 1'");

  Start([&](TLumoraMainForm &Form) {
    Form.resize(1280, 800);
    ASSERT_TRUE(ListAndSelect(Form, "tblDetail.artist = 'Ona Vale'"));
    TActionDataModule &actions = *Form.ActionDataModule();
    TDefaultAnswers answers;

    // Lyrics for the first track, then Finish on the second: Yes writes them.
    EXPECT_TRUE(runOnModal<TLyrics3ToolBaseForm>(actions.FindAction("actLyrics3TagEditor"), [](TLyrics3ToolBaseForm &Lyrics) {
      EXPECT_EQ(Lyrics.Files().GetCount(), 2);
      Lyrics.LyricsMemo->setPlainText("Morning comes");
      Lyrics.actAddTS->trigger();
      Lyrics.grab().save(BinaryDir() + "/tag-tools-e2e-lyrics3-editor.png");
      Lyrics.NextButton->click();
      Lyrics.NextButton->click();
    }));

    // The first track's tags onto its copy outside the collection.
    EXPECT_TRUE(runOnModal<TTagExporterForm>(actions.FindAction("TagExporterAction"), [&](TTagExporterForm &Exporter) {
      ASSERT_EQ(Exporter.VST()->topLevelItemCount(), 2) << "the selected tracks are the sources";
      const int row = Exporter.SourceFile(0) == first ? 0 : 1;
      Exporter.SetDestinationFile(row, copy);
      Exporter.grab().save(BinaryDir() + "/tag-tools-e2e-tag-exporter.png");
      Exporter.accept();
    }));
  });

  EXPECT_EQ(Py(kLyricsOf, {first}), "[00:00]Morning comes");
  EXPECT_EQ(Py(kLyricsOf, {second}), "none") << "the second track was not changed";
  EXPECT_NE(Sqlite(collection, "SELECT filesize FROM tblDetail WHERE title = 'Song 1'"), sizeBefore);
  EXPECT_EQ(Sqlite(collection, "SELECT filesize FROM tblDetail WHERE title = 'Song 1'"), QString::number(QFileInfo(first).size()));
  const QJsonObject copied = ReadTag(copy);
  EXPECT_EQ(copied.value("title").toString(), "Song 1");
  EXPECT_EQ(copied.value("artist").toString(), "Ona Vale");
  EXPECT_EQ(copied.value("album").toString(), "First Light");
  EXPECT_EQ(Py(kLyricsOf, {copy}), "[00:00]Morning comes") << "the Lyrics3v2 tag goes with the rest";
}

TEST(TagToolsEndToEnd, AFileTheWriterCannotChangeIsListedInErrorSavingTags)
{
  const QString collection = MakeCollection();
  const TCollectionRemover remover{collection};
  const QString scratch = MakeTempDir("tagtools-e2e-errors");
  const QString root = scratch + "/music";
  MakeSources(scratch);
  const QString writable = root + "/Kara Lind/01.mp3", readOnly = root + "/Kara Lind/02.mp3";
  MakeTracks(scratch, {{writable, "Kara Lind", "North", "Song 1", "1", "2006"}, {readOnly, "Kara Lind", "North", "Song 2", "2", "2006"}});
  AddToCollection(collection, root, scratch);
  ASSERT_TRUE(QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
  QStringList listed;
  bool sendEnabled = false;
  Start([&](TLumoraMainForm &Form) {
    TLumoraSession::GetSession()->SetThreadedTagging(true);
    Form.resize(1280, 800);
    ASSERT_TRUE(ListAndSelect(Form, "tblDetail.artist = 'Kara Lind'"));
    TActionDataModule &actions = *Form.ActionDataModule();
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto *form = qobject_cast<TTagSaveErrorForm *>(QApplication::activeModalWidget());
      if (!form || !listed.isEmpty())
        return;
      for (int i = 0; i < form->VDT()->count(); ++i)
        listed << form->VDT()->item(i)->toolTip();
      sendEnabled = form->SendButton()->isEnabled();
      form->grab().save(BinaryDir() + "/tag-tools-e2e-error-saving-tags.png");
      form->CloseButton()->click();
    });
    poll.start();
    auto *context = Form.DatabaseList()->findChild<QMenu *>("ListviewTBXPopupMenu");
    ASSERT_NE(context, nullptr);
    QAction *fourStars = FindMenuEntry(context, "SetRating4Action");
    ASSERT_NE(fourStars, nullptr);
    fourStars->trigger();
    ASSERT_TRUE(WaitUntil([&] { return !actions.TagWriteBack().WriterRunning() && !listed.isEmpty(); }));
  });
  QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  EXPECT_EQ(listed, QStringList{readOnly});
  EXPECT_TRUE(sendEnabled) << "a refused read-only file may be reported";
  EXPECT_EQ(ReadTag(writable).value("rating").toInt(), 204);
  EXPECT_EQ(ReadTag(readOnly).value("rating").toInt(), -1);
}

} // namespace TagToolsEndToEndTest_cpp
