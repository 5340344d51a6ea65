// From generated MP3 files to the track list of the running program: the adding job fills the
// collection, the program lists one artist's tracks and Shift+Delete removes two of them from the
// database only.

#include "StartupTestSupport.h"
#include "TestEnvironment.h"

#include "browser/DatabaseBrowserFileListViewUnit.h"
#include "browser/tracklist/DBEContainerUnit.h"
#include "core/LumoraEventManagersUnit.h"
#include "core/StartupManagerUnit.h"
#include "database/DatabaseEnvironment.h"
#include "database/adding/AddFilesThreadManagerUnit.h"
#include "database/adding/FileAddThreadUnit.h"
#include "database/management/ManagementDataModuleUnit.h"
#include "platform/AdoConnection.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>

#include <gtest/gtest.h>

using namespace lumora::test;

namespace {

// Copies one small MP3 to every target and tags it with mutagen: argv[1] the source MP3, argv[2] a
// JSON list of [file, artist, album, title, track].
const char kTagScript[] = R"PY(
import sys, json, shutil, os
from mutagen.id3 import ID3, TPE1, TALB, TIT2, TRCK
for f, artist, album, title, track in json.loads(sys.argv[2]):
    os.makedirs(os.path.dirname(f), exist_ok=True)
    shutil.copyfile(sys.argv[1], f)
    tag = ID3()
    for frame, text in ((TPE1, artist), (TALB, album), (TIT2, title), (TRCK, track)):
        tag.add(frame(encoding=3, text=text))
    tag.save(f, v2_version=4)
)PY";

const char *const kArtists[] = {"Aurora Lane", "Bram Stoke", "Cleo Voss"};

// Thirty tagged MP3 files, ten per artist, below Root.
void MakeFiles(const QString &Root, const QString &Scratch)
{
  const QString wav = Scratch + "/base.wav";
  const QString mp3 = Scratch + "/base.mp3";
  ASSERT_EQ(RunProgram("sox", {"-n", "-r", "44100", "-c", "1", wav, "synth", "0.2", "sine", "440"}), 0);
  ASSERT_EQ(RunProgram("lame", {"--quiet", wav, mp3}), 0);
  QJsonArray tracks;
  for (const char *artist : kArtists)
    for (int i = 1; i <= 10; ++i)
      tracks.append(QJsonArray{Root + QStringLiteral("/%1/%2.mp3").arg(QLatin1String(artist)).arg(i, 2, 10, QChar('0')),
                               QLatin1String(artist), QStringLiteral("%1 Album").arg(QLatin1String(artist)),
                               QStringLiteral("%1 song %2").arg(QLatin1String(artist)).arg(i), QString::number(i)});
  QByteArray err;
  ASSERT_EQ(RunProgram("/usr/bin/python3",
                       {"-c", QString::fromUtf8(kTagScript), mp3, QString::fromUtf8(QJsonDocument(tracks).toJson(QJsonDocument::Compact))},
                       nullptr, &err),
            0)
    << err.toStdString();
}

// The adding job of the program fills the collection file with the files below Root.
void AddToCollection(const QString &Collection, const QString &Root, const QString &Scratch)
{
  TAdoConnectionInfo info;
  info.Engine = TAdoEngine::SQLite;
  info.FileName = Collection;
  TMemoryDatabaseSession session;
  session.SetConnectionInfo(info);
  TAdoConnection main(info);
  TManagementHooks hooks;
  hooks.TempFolder = Scratch + "/";
  TManagementDataModule module(main, session, hooks);
  const int volume = main.ExecuteScalar("SELECT MIN(Volume_ID) FROM tblVolumes").toInt();
  TFileVolumeList folders, files;
  folders.Add(Root, volume, true);
  QStringList pictures;
  TFileAddThread(folders, session, files, false, &pictures, {}, "*.mp3;").Execute();
  ASSERT_EQ(files.GetCount(), 30);
  TAddFilesManager job(files, session, module, pictures, TAddFilesOptions());
  QEventLoop loop;
  QObject::connect(&job, &QThread::finished, &loop, &QEventLoop::quit);
  job.start();
  loop.exec();
}

QString Sqlite(const QString &Collection, const QString &Sql)
{
  QByteArray out;
  EXPECT_EQ(RunProgram("sqlite3", {Collection, Sql}, &out), 0);
  return QString::fromUtf8(out).trimmed();
}

void Start(const std::function<void(TLumoraMainForm &)> &Script)
{
  TLumoraSession &session = *TLumoraSession::GetSession();
  session.SetMainFormBuilt(false);
  session.SetMainFormActivated(false);
  session.SetStartingUp(true);
  session.SetClosing(false);
  TTestStartupShell shell;
  bool ran = false;
  shell.InLoop = [&](TLumoraMainForm &Form) {
    if (!TLumoraSession::GetSession()->MainFormActivated())
      Form.FormActivate();
    QCoreApplication::processEvents();
    ran = true;
    Script(Form);
  };
  EXPECT_EQ(RunLumorastudio({"lumorastudio"}, shell), 0);
  EXPECT_TRUE(ran) << "the main window was not shown";
}

} // namespace

TEST(DatabaseTrackListEndToEnd, TheRunningProgramListsAnArtistAndRemovesTwoTracksFromTheDatabaseOnly)
{
  ResetProgramState();
  InstallShellServices();
  InstallProgram();
  // The first start makes the collection database.
  Start([](TLumoraMainForm &) {});
  QString collection;
  {
    TRegLumora store;
    collection = store.GetRecentDatabase();
  }
  ASSERT_TRUE(QFileInfo::exists(collection)) << collection.toStdString();
  const QString scratch = MakeTempDir("tracklist-e2e");
  const QString root = scratch + "/music";
  MakeFiles(root, scratch);
  AddToCollection(collection, root, scratch);
  ASSERT_EQ(Sqlite(collection, "SELECT COUNT(*) FROM tblDetail"), "30");

  QStringList removed;
  Start([&](TLumoraMainForm &Form) {
    TDatabaseBrowserFileListView *list = Form.DatabaseList();
    ASSERT_TRUE(list);
    Form.resize(1280, 800);
    // The fill runs in its worker thread behind the modal progress window, which the load waits for.
    bool progressShown = false;
    QTimer::singleShot(0, [&] {
      if (QWidget *progress = QApplication::activeModalWidget()) {
        progressShown = true;
        progress->grab().save(BinaryDir() + "/track-list-fill-progress.png");
      }
    });
    NotifyLumoraEvent<TLumoraBrowserEventManager>(160, QStringLiteral("tblDetail.artist = 'Bram Stoke'"), nullptr);
    TVXADBEContainer &container = *list->Container();
    container.WaitForFill();
    EXPECT_TRUE(container.FillDone());
    EXPECT_FALSE(container.FillCancelled());
    EXPECT_TRUE(progressShown);
    QCoreApplication::processEvents();
    ASSERT_EQ(container.GetTotalCount(), 10);
    for (int row = 0; row < 10; ++row)
      EXPECT_EQ(container.Model()->Top(row)->Info.Text(itArtist), "Bram Stoke");
    ASSERT_TRUE(list->isVisible());
    list->Tree()->setFocus();
    list->Tree()->selectionModel()->select(container.Model()->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    list->Tree()->selectionModel()->select(container.Model()->index(5, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QCoreApplication::processEvents();
    Form.grab().save(BinaryDir() + "/database-track-list.png");
    for (const TTrackNode *node : container.SelectedNodes())
      removed << TVXAContainer::GetNodeFileName(node);

    // The remove question comes up preselecting the files; the user picks "database only".
    bool asked = false;
    QTimer::singleShot(0, [&] {
      auto *form = qobject_cast<QDialog *>(QApplication::activeModalWidget());
      ASSERT_TRUE(form);
      asked = true;
      EXPECT_TRUE(form->findChild<QRadioButton *>("FilesTooRadioButton")->isChecked());
      form->findChild<QRadioButton *>("DatabaseOnlyRadioButton")->setChecked(true);
      form->grab().save(BinaryDir() + "/remove-tracks.png");
      form->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    });
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Delete, Qt::ShiftModifier);
    QApplication::sendEvent(list->Tree(), &key);
    EXPECT_TRUE(asked);
    EXPECT_EQ(container.GetTotalCount(), 8);
  });

  ASSERT_EQ(removed.size(), 2);
  EXPECT_EQ(Sqlite(collection, "SELECT COUNT(*) FROM tblDetail"), "28");
  EXPECT_EQ(Sqlite(collection, "SELECT COUNT(*) FROM tblDetail WHERE artist = 'Bram Stoke'"), "8");
  for (const QString &file : removed) {
    const QString name = file.mid(file.lastIndexOf('/') + 1);
    EXPECT_EQ(Sqlite(collection, QStringLiteral("SELECT COUNT(*) FROM tblDetail WHERE filename = '%1'").arg(name) +
                                   QStringLiteral(" AND path LIKE '%Bram Stoke'")),
              "0");
    EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
  }
}
