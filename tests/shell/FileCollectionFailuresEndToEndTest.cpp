// A collection file as its user meets it in the program's windows when something outside the
// program goes wrong: another program holds it (sqlite3 in a write transaction) while a folder is
// added, its pages are damaged between two starts, and the disk of the data folder is full at the
// first start. Each time one message says what is wrong and where, nothing is half done, and no
// exception window opens.

#include "CollectionTestSupport.h"
#include "JobActionsTestSupport.h"

#include "management/adding/AddFilesDialogFormUnit.h"
#include "platform/MessageBoxService.h"
#include "shell/actions/ActionDataModuleUnit.h"
#include "shell/actions/AddSyncActionsUnit.h"
#include "shell/mainwindow/CollectionStateUnit.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <unistd.h>

namespace FileCollectionFailuresEndToEndTest_cpp {

using namespace lumora::test;

QString panelText(TLumoraMainForm &Form)
{
  auto *panel = Form.findChild<QLabel *>(QStringLiteral("CollectionStatePanel"));
  return panel ? panel->text() : QStringLiteral("(no panel)");
}

QString panelTip(TLumoraMainForm &Form)
{
  auto *panel = Form.findChild<QLabel *>(QStringLiteral("CollectionStatePanel"));
  return panel ? panel->toolTip() : QString();
}

// No window of the program's exception report opened.
bool exceptionWindowShown()
{
  for (QWidget *window : QApplication::topLevelWidgets())
    if (window->windowTitle().contains(QLatin1String("Application Exception")))
      return true;
  return false;
}

// Adds Root through the add dialog, answered once it shows; the click comes through the event
// loop, where an exception would reach the program's exception window. A refused add leaves the
// dialog open with the folder chosen: the user closes it.
void addThroughTheDialog(TLumoraMainForm &Form, TScriptedMessageBoxService &Answers, const QString &Root)
{
  TActionDataModule &actions = *Form.ActionDataModule();
  const qsizetype asked = Answers.Asked().size();
  bool clicked = false;
  QTimer answer;
  answer.setInterval(20);
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto *dialog = qobject_cast<TAddFilesDialogForm *>(QApplication::activeModalWidget());
    if (!dialog)
      return;
    if (!clicked) {
      clicked = true;
      dialog->SetInitialFolder(Root);
      dialog->Buttons()->button(QDialogButtonBox::Ok)->click();
    } else if (Answers.Asked().size() > asked) {
      dialog->reject();
    }
  });
  answer.start();
  QTimer::singleShot(0, [&] { actions.FindAction("AddFilesWizardAction")->trigger(); });
  ASSERT_TRUE(WaitUntil(
      [&] { return clicked && !actions.AddSync().AddJobRunning() && !QApplication::activeModalWidget(); }, 60000))
      << "the add dialog did not open or did not close";
}

} // namespace FileCollectionFailuresEndToEndTest_cpp

using namespace FileCollectionFailuresEndToEndTest_cpp;

TEST(FileCollectionFailuresEndToEnd, ACollectionHeldByAnotherProgramRefusesTheAddInWordsAndTakesItOnceFree)
{
  const QString collection = StartedCollection();
  const TCollectionRemover remover{collection};
  const QString scratch = MakeTempDir("locked-e2e");
  MakeSources(scratch);
  const QString root = scratch + "/music";
  MakeTracks(scratch, {{root + "/Ona Vale/Light/01.mp3", "Ona Vale", "Light", "Song 1", "1", "2005"},
                       {root + "/Ona Vale/Light/02.mp3", "Ona Vale", "Light", "Song 2", "2", "2005"}});
  const QString pathsBefore = Sqlite(collection, "SELECT COUNT(*) FROM tblVolumePaths");
  TScriptedMessageBoxService answers;

  Start([&](TLumoraMainForm &Form) {
    // Another program's write transaction, held while the user adds the folder.
    QProcess holder;
    holder.start("sqlite3", {collection});
    ASSERT_TRUE(holder.waitForStarted());
    holder.write("BEGIN EXCLUSIVE; DELETE FROM tblCountries WHERE 0; SELECT 'held';\n");
    ASSERT_TRUE(holder.waitForReadyRead(10000));
    addThroughTheDialog(Form, answers, root);
    const QStringList refused = answers.Asked();
    ASSERT_FALSE(refused.isEmpty()) << "the refused add said nothing";
    EXPECT_TRUE(refused.join('\n').contains("The music database \"" + collection + "\" is in use by another program"))
        << refused.join("\n---\n").toStdString();
    for (const QString &message : refused)
      EXPECT_FALSE(message.contains("DELETE") || message.contains("INSERT")) << message.toStdString();
    EXPECT_FALSE(exceptionWindowShown());
    Form.grab().save(BinaryDir() + "/file-collection-held.png");
    holder.write("ROLLBACK;\n.quit\n");
    holder.closeWriteChannel();
    holder.waitForFinished();
    EXPECT_EQ(Sqlite(collection, "SELECT COUNT(*) FROM tblDetail"), "0") << "nothing half done";
    EXPECT_EQ(Sqlite(collection, "SELECT COUNT(*) FROM tblVolumePaths"), pathsBefore);

    // Free again: the same add goes through.
    const qsizetype before = answers.Asked().size();
    addThroughTheDialog(Form, answers, root);
    EXPECT_EQ(Sqlite(collection, "SELECT COUNT(*) FROM tblDetail"), "2");
    EXPECT_EQ(answers.Asked().mid(before), QStringList());
  });
}

TEST(FileCollectionFailuresEndToEnd, PagesDamagedBetweenTwoStartsAreFoundAfterTheWindowShowsAndOfferTheWayOut)
{
  const QString collection = StartedCollection();
  const TCollectionRemover remover{collection};
  AddOneTrack(collection, "damaged-e2e", "Ona Vale/Light/01.mp3", {"Ona Vale", "Light", "Song 1", "1"});
  // Enough rows for pages beyond the header and the first tables.
  Sqlite(collection,
         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
         "INSERT INTO tblComments (Detail_ID, CommentName, CommentContent) SELECT (SELECT MIN(Detail_ID) FROM "
         "tblDetail), 'c', printf('comment %d of some length', i) FROM n; PRAGMA wal_checkpoint(TRUNCATE);");
  QByteArray bytes = ReadFile(collection);
  const int pageSize = Sqlite(collection, "PRAGMA page_size").toInt();
  ASSERT_GT(bytes.size(), 60 * pageSize);
  const int pages = int(bytes.size() / pageSize);
  for (int page = pages / 2; page < pages / 2 + 8; ++page)
    bytes.replace(qsizetype(page) * pageSize, pageSize, QByteArray(pageSize, '\x5a'));
  QFile::remove(collection);
  lumora::test::WriteFile(collection, bytes);
  TScriptedMessageBoxService answers({mrNo});

  Start([&](TLumoraMainForm &Form) {
    ASSERT_TRUE(WaitUntil([&] { return !answers.Asked().isEmpty(); }, 20000)) << "the damage went unnoticed";
    const QString message = answers.Asked().first();
    EXPECT_TRUE(message.contains("The music database \"" + collection + "\" is damaged and cannot be read."))
        << message.toStdString();
    EXPECT_TRUE(message.contains("for this run only")) << message.toStdString();
    // As it was when the damage was found, before anything more is written into it.
    const QString aside = collection + ".damaged-" + QDate::currentDate().toString("yyyy-MM-dd");
    EXPECT_TRUE(message.contains("\"" + aside + "\"")) << message.toStdString();
    EXPECT_TRUE(QFileInfo::exists(aside));
    EXPECT_EQ(ReadFile(aside).left(16), QByteArray("SQLite format 3\0", 16));
    EXPECT_NE(Sqlite(aside, "PRAGMA quick_check"), "ok");
    EXPECT_TRUE(message.contains("choose another music database")) << message.toStdString();
    // The window now works on the run's empty collection, and says so.
    EXPECT_TRUE(WaitUntil([&] { return !panelTip(Form).contains(collection); }, 5000)) << panelTip(Form).toStdString();
    EXPECT_TRUE(panelTip(Form).endsWith(".sqlite\"")) << panelTip(Form).toStdString();
    EXPECT_TRUE(panelText(Form).startsWith("Collection: ")) << panelText(Form).toStdString();
    EXPECT_FALSE(exceptionWindowShown());
    Form.grab().save(BinaryDir() + "/file-collection-damaged.png");
  });
  EXPECT_TRUE(QFileInfo::exists(collection)) << "the damaged file stays where it is";
}

TEST(FileCollectionFailuresEndToEnd, ATrackListThatFindsTheCollectionDamagedWhileItRunsOffersTheWayOut)
{
  const QString collection = StartedCollection();
  const TCollectionRemover remover{collection};
  AddOneTrack(collection, "damaged-run-e2e", "Ona Vale/Light/01.mp3", {"Ona Vale", "Light", "Song 1", "1"});
  // The one track doubled twelve times: 4,096 rows over many pages of their own.
  QString doubling;
  for (int i = 0; i < 12; ++i)
    doubling += "CREATE TEMP TABLE t AS SELECT * FROM tblDetail; UPDATE t SET Detail_ID = Detail_ID + (SELECT "
                "MAX(Detail_ID) FROM tblDetail), Filename = Filename || '-' || (Detail_ID + (SELECT MAX(Detail_ID) "
                "FROM tblDetail)); INSERT INTO tblDetail SELECT * FROM t; DROP TABLE t; ";
  Sqlite(collection, doubling + "PRAGMA wal_checkpoint(TRUNCATE);");
  ASSERT_EQ(Sqlite(collection, "SELECT COUNT(*) FROM tblDetail"), "4096");
  TScriptedMessageBoxService answers({mrNo});

  Start([&](TLumoraMainForm &Form) {
    // The check after the start finds a sound file.
    auto *panel = static_cast<TCollectionStatePanel *>(Form.findChild<QLabel *>("CollectionStatePanel"));
    ASSERT_NE(panel, nullptr);
    panel->WaitForCheck();
    QCoreApplication::processEvents();
    ASSERT_EQ(answers.Asked(), QStringList());
    EXPECT_EQ(Form.PanelText(0, 0), "1 album - 1 item");
    // Another program overwrites pages in the middle of the file while the program runs.
    {
      const int pageSize = Sqlite(collection, "PRAGMA page_size").toInt();
      QFile file(collection);
      ASSERT_TRUE(file.open(QIODevice::ReadWrite));
      const qint64 pages = file.size() / pageSize;
      ASSERT_GT(pages, 60);
      for (qint64 page = pages / 3; page < 2 * pages / 3; ++page) {
        file.seek(page * pageSize);
        file.write(QByteArray(pageSize, '\x5a'));
      }
    }
    // The user clicks the artist in the music library: the track list reads the damaged pages.
    Form.BrowserFrame()->ViewAction(2)->trigger();
    QCoreApplication::processEvents();
    TCustomBrowserViewFrame *library = Form.MusicLibrary();
    TCustomBrowserViewFrame::TItem *artists = library->FindRoot(70);
    ASSERT_TRUE(artists);
    library->Tree()->expand(library->Model()->IndexOf(artists));
    QCoreApplication::processEvents();
    TCustomBrowserViewFrame::TItem *initial = TCustomBrowserViewFrame::FindChild(artists, "O");
    ASSERT_TRUE(initial);
    library->Tree()->expand(library->Model()->IndexOf(initial));
    QCoreApplication::processEvents();
    TCustomBrowserViewFrame::TItem *artist = TCustomBrowserViewFrame::FindChild(initial, "Ona Vale");
    ASSERT_TRUE(artist);
    ClickTreeIndex(library->Tree(), library->Model()->IndexOf(artist), Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return !answers.Asked().isEmpty(); }, 20000)) << "the failed list said nothing";
    const QString message = answers.Asked().first();
    EXPECT_TRUE(message.contains("The music database \"" + collection + "\" is damaged and cannot be read."))
        << message.toStdString();
    const QString aside = collection + ".damaged-" + QDate::currentDate().toString("yyyy-MM-dd");
    EXPECT_TRUE(message.contains("\"" + aside + "\"")) << message.toStdString();
    EXPECT_TRUE(QFileInfo::exists(aside));
    EXPECT_TRUE(message.contains("choose another music database")) << message.toStdString();
    EXPECT_TRUE(WaitUntil([&] { return !panelTip(Form).contains(collection); }, 5000)) << panelTip(Form).toStdString();
    EXPECT_EQ(panelText(Form), "Collection: a new empty one, for this run");
    // The status bar counts the empty collection, not the damaged one.
    EXPECT_TRUE(WaitUntil([&] { return Form.PanelText(0, 0) == "0 albums - 0 items"; }, 5000))
        << Form.PanelText(0, 0).toStdString();
    // Nothing of the damaged collection is left on show.
    EXPECT_TRUE(WaitUntil([&] { return !TCustomBrowserViewFrame::FindChild(library->FindRoot(70), "O"); }, 5000));
    EXPECT_EQ(Form.DatabaseList()->Container()->GetTotalCount(), 0);
    EXPECT_FALSE(exceptionWindowShown());
    Form.grab().save(BinaryDir() + "/file-collection-damaged-while-running.png");
  });
}

TEST(FileCollectionFailuresEndToEnd, AnAddOnAFullDiskNamesTheDiskOfTheCollectionAndChangesNothing)
{
  if (::getuid() != 0)
    GTEST_SKIP() << "a file system of a given size is mounted only by root";
  const QString started = StartedCollection();
  const TCollectionRemover remover{started};
  Sqlite(started, "PRAGMA wal_checkpoint(TRUNCATE);");
  const QString mount = MakeTempDir("full-collection-disk");
  ASSERT_EQ(::mount("tmpfs", QFile::encodeName(mount).constData(), "tmpfs", 0, "size=8m"), 0) << strerror(errno);
  struct TUnmount
  {
    QString Mount;
    ~TUnmount() { ::umount2(QFile::encodeName(Mount).constData(), MNT_DETACH); }
  } unmount{mount};
  // The user keeps the collection on a disk of its own.
  const QString collection = mount + "/collection.sqlite";
  ASSERT_TRUE(QFile::copy(started, collection));
  TRegLumora().SetRecentDatabase(collection);
  const QString scratch = MakeTempDir("full-disk-e2e");
  MakeSources(scratch);
  const QString root = scratch + "/music";
  MakeTracks(scratch, {{root + "/Ona Vale/Light/01.mp3", "Ona Vale", "Light", "Song 1", "1", "2005"},
                       {root + "/Ona Vale/Light/02.mp3", "Ona Vale", "Light", "Song 2", "2", "2005"}});
  TScriptedMessageBoxService answers;

  Start([&](TLumoraMainForm &Form) {
    ASSERT_TRUE(panelTip(Form).contains(collection)) << panelTip(Form).toStdString();
    // Another program takes what is left of that disk.
    {
      QFile filler(mount + "/filler");
      ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
      const QByteArray block(4096, 'x');
      while (filler.write(block) == block.size() && filler.flush()) {}
    }
    const qsizetype before = answers.Asked().size();
    addThroughTheDialog(Form, answers, root);
    const QString shown = answers.Asked().mid(before).join("\n---\n");
    EXPECT_TRUE(shown.contains("The disk that holds the database \"" + collection + "\" is full"))
        << shown.toStdString();
    for (const char *word : {"INSERT", "UPDATE", "DELETE"})
      EXPECT_FALSE(shown.contains(word)) << shown.toStdString();
    EXPECT_FALSE(exceptionWindowShown());
    QFile::remove(mount + "/filler");
  });
  EXPECT_EQ(Sqlite(collection, "SELECT COUNT(*) FROM tblDetail"), "0") << "nothing half done";
}

TEST(FileCollectionFailuresEndToEnd, AFullDiskAtTheFirstStartIsNamedWithThePath)
{
  if (::getuid() != 0)
    GTEST_SKIP() << "a file system of a given size is mounted only by root";
  const QString mount = MakeTempDir("full-data-disk");
  ASSERT_EQ(::mount("tmpfs", QFile::encodeName(mount).constData(), "tmpfs", 0, "size=3m"), 0) << strerror(errno);
  const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
  struct TRestore
  {
    QString Mount;
    QByteArray DataHome;
    ~TRestore()
    {
      qputenv("XDG_DATA_HOME", DataHome);
      ::umount2(QFile::encodeName(Mount).constData(), MNT_DETACH);
    }
  } restore{mount, dataHome};
  qputenv("XDG_DATA_HOME", QFile::encodeName(mount));
  ResetProgramState();
  InstallShellServices();
  InstallProgram();
  // What is left of the disk goes to a file of the user's.
  {
    QFile filler(mount + "/filler");
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
    const QByteArray block(4096, 'x');
    while (filler.write(block) == block.size() && filler.flush()) {}
  }
  TScriptedMessageBoxService answers;
  TTestStartupShell shell;
  EXPECT_NE(RunLumorastudio({"lumorastudio"}, shell), 0);
  const QString shown = answers.Asked().join("\n---\n");
  // Whichever database of the data folder the start writes first (the system database, then the new
  // collection), the message names its file and the full disk.
  static const QRegularExpression named(
      QStringLiteral("The disk that holds the database \"%1Data/[a-z0-9]+\\.(sqlite|dat)\" is full")
          .arg(QRegularExpression::escape(LumoraPaths::UserDataFolder())));
  EXPECT_TRUE(shown.contains(named)) << shown.toStdString();
  EXPECT_FALSE(shown.contains("No database file given")) << shown.toStdString();
}
