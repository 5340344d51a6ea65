// A batch of 2,000 tag saves (the spreadsheet editor's Apply Down, OK) ended by SIGTERM at a random
// file, then the program's next start, finishing it, killed (SIGKILL) at a random moment: after
// each end every file holds what its row in the collection shows, or its change waits in the
// pending jobs on disk; the start after that writes the rest.

#include "CollectionTestSupport.h"
#include "JobActionsTestSupport.h"
#include "StartupTestSupport.h"

#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "database/tagjobs/PendingJobListUnit.h"
#include "shell/actions/ActionDataModuleUnit.h"
#include "shell/actions/TagWriteBackActionsUnit.h"
#include "tageditor/grid/DataEnterFrameUnit.h"
#include "tageditor/FileListTaggerFormUnit.h"
#include "ui/trees/VirtualButtonTree.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSet>
#include <QTimer>
#include <QTreeView>

#include <csignal>

using namespace lumora::test;

namespace killduringtagsaveendtoendtest {

constexpr int kFiles = 2000;
const QString kGenre = QStringLiteral("Chamber Pop");

// The genre (TCON) each file holds, as mutagen reads it.
QHash<QString, QString> genresOf(const QStringList &Files)
{
  static const char script[] = R"PY(
import sys, json
from mutagen.id3 import ID3
out = {}
for f in sys.argv[1:]:
    t = ID3(f)
    out[f] = str(t['TCON'].text[0]) if 'TCON' in t and t['TCON'].text else ''
print(json.dumps(out))
)PY";
  QByteArray out, err;
  EXPECT_EQ(RunProgram("/usr/bin/python3", QStringList{"-c", QString::fromLatin1(script)} + Files, &out, &err), 0)
      << err.toStdString();
  QHash<QString, QString> genres;
  const QJsonObject read = QJsonDocument::fromJson(out).object();
  for (auto it = read.begin(); it != read.end(); ++it)
    genres.insert(it.key(), it.value().toString());
  return genres;
}

// The files of the kept pending jobs, as the next start would find them.
QSet<QString> pendingFiles()
{
  const QByteArray saved = ReadFile(GetPendingJobList().GetStoreFileName());
  QSet<QString> files;
  for (const QJsonValue &job : QJsonDocument::fromJson(saved).object().value("jobs").toArray())
    files << job.toObject().value("FileName").toString();
  return files;
}

// Every row shows the new genre; every file holds it, or its job is kept. Answers how many files
// hold it.
int expectAgreement(const QString &Collection, const QStringList &Files, const char *When)
{
  SCOPED_TRACE(When);
  EXPECT_EQ(Sqlite(Collection, "SELECT COUNT(*) FROM tblDetail WHERE genre = '" + kGenre + "'"),
            QString::number(kFiles));
  const QSet<QString> pending = pendingFiles();
  const QHash<QString, QString> genres = genresOf(Files);
  int written = 0;
  QStringList disagree;
  for (const QString &file : Files) {
    const QString genre = genres.value(file);
    if (genre == kGenre)
      ++written;
    else if (!pending.contains(file))
      disagree << file + ": " + genre;
  }
  EXPECT_TRUE(disagree.isEmpty()) << disagree.size() << " files hold neither the row's genre nor a kept job, as "
                                  << disagree.value(0).toStdString();
  return written;
}

// The program as a person starts it, in this test's home, showing its window offscreen.
void startProgram(QProcess &Program)
{
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  Program.setProcessEnvironment(environment);
  Program.start(BinaryDir() + "/bin/lumorastudio", {"-NO_SPLASH_FADE"});
}

TEST(KillDuringTagSaveEndToEnd, EveryFileAgreesWithItsRowOrWaitsInThePendingJobsAndTheNextStartWritesIt)
{
  const QString collection = StartedCollection();
  const TCollectionRemover remover{collection};
  const QString scratch = MakeTempDir("kill-tag-save");
  QStringList files;
  QJsonArray tracks;
  for (int i = 0; i < kFiles; ++i) {
    files << scratch + QStringLiteral("/music/Album %1/%2.mp3").arg(i / 100).arg(i % 100, 2, 10, QChar('0'));
    tracks.append(
        QJsonArray{files.last(), "Ona Vale", "Batch", QStringLiteral("Song %1").arg(i), QString::number(i % 100 + 1)});
  }
  MakeTaggedFiles(tracks);
  AddToCollection(collection, scratch + "/music", scratch, kFiles);
  // The moment of the end: after this many files were written.
  const int stopAt = QRandomGenerator::global()->bounded(1, kFiles * 3 / 4);
  RecordProperty("SigtermAfterFiles", stopAt);

  Start([&](TLumoraMainForm &Form) {
    TLumoraSession::GetSession()->SetThreadedTagging(true);
    Form.resize(1280, 800);
    TVXADBEContainer *container = ListAndSelect(Form, "tblDetail.album = 'Batch'");
    ASSERT_TRUE(container);
    ASSERT_EQ(container->GetSelectedCount(), kFiles);
    TActionDataModule &actions = *Form.ActionDataModule();
    QAction *sheet = actions.FindAction(QStringLiteral("FileListTaggerAction"));
    ASSERT_NE(sheet, nullptr);
    // SIGTERM once the writer has written stopAt files (its jobs leave the list as it goes).
    QTimer signal;
    signal.setInterval(5);
    QObject::connect(&signal, &QTimer::timeout, [&] {
      if (!actions.TagWriteBack().WriterRunning())
        return;
      const qsizetype left = GetPendingJobList().InterruptedWriteBackJobs().size();
      if (left > 0 && left <= kFiles - stopAt) {
        signal.stop();
        ::raise(SIGTERM);
      }
    });
    signal.start();
    bool ran = false;
    QTimer dialogs;
    dialogs.setInterval(20);
    QObject::connect(&dialogs, &QTimer::timeout, [&] {
      auto *window = qobject_cast<TFileListTaggerForm *>(QApplication::activeModalWidget());
      if (!window || ran)
        return;
      ran = true;
      TDataEnterFrame *grid = window->Frame();
      ASSERT_EQ(grid->RowCount(), kFiles);
      const int genre = grid->IndexOfColumn(QStringLiteral("cn_genre"));
      ASSERT_GE(genre, 0);
      grid->SetCellText(QStringLiteral("cn_genre"), kGenre, false, 0);
      grid->Grid()->selectionModel()->setCurrentIndex(grid->Model()->index(0, genre),
                                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
      grid->ApplyDownAction->trigger();
      EXPECT_EQ(grid->GetCellText(QStringLiteral("cn_genre"), kFiles - 1), kGenre);
      window->Buttons()->button(QDialogButtonBox::Ok)->click();
    });
    dialogs.start();
    sheet->trigger();
    dialogs.stop();
    EXPECT_TRUE(ran) << "the spreadsheet window opened";
    // The session ends after the command that opened the window has returned.
    WaitUntil([] { return TLumoraSession::GetSession()->Closing(); }, 60000);
  });

  // The writer stopped where the signal found it rather than going on to the last file.
  const int afterSigterm = expectAgreement(collection, files, "after SIGTERM");
  EXPECT_GE(afterSigterm, stopAt);
  EXPECT_LT(afterSigterm, kFiles) << "the program wrote every file before it ended";
  const qsizetype waiting = pendingFiles().size();
  EXPECT_GT(waiting, 0);

  // The next start writes them; killed at a random moment, it leaves the same agreement.
  {
    QProcess program;
    startProgram(program);
    ASSERT_TRUE(program.waitForStarted(10000));
    const QDeadlineTimer deadline(120000);
    while (!deadline.hasExpired() && program.state() == QProcess::Running && pendingFiles().size() >= waiting)
      program.waitForFinished(20);
    program.waitForFinished(QRandomGenerator::global()->bounded(0, 1500));
    program.kill();
    program.waitForFinished(10000);
  }
  const int afterKill = expectAgreement(collection, files, "after SIGKILL");
  EXPECT_GE(afterKill, afterSigterm);

  // The start after that finishes the write-back; the pending jobs are gone.
  {
    QProcess program;
    startProgram(program);
    ASSERT_TRUE(program.waitForStarted(10000));
    const QDeadlineTimer deadline(180000);
    while (!deadline.hasExpired() && program.state() == QProcess::Running && !pendingFiles().isEmpty())
      program.waitForFinished(50);
    program.terminate();
    EXPECT_TRUE(program.waitForFinished(30000)) << "SIGTERM did not end the program";
    if (program.state() == QProcess::Running) {
      program.kill();
      program.waitForFinished(10000);
    }
  }
  EXPECT_TRUE(pendingFiles().isEmpty()) << ReadFile(GetPendingJobList().GetStoreFileName()).left(2000).toStdString()
                                        << JournalTexts().join('\n').right(4000).toStdString();
  EXPECT_EQ(expectAgreement(collection, files, "after the last start"), kFiles);
}

} // namespace killduringtagsaveendtoendtest
