#pragma once

// The end-to-end tests' road to a filled collection: tagged MP3 files made with sox, lame and
// mutagen, the program's adding job, sqlite3 as the oracle, and one start of the program.

#include "StartupTestSupport.h"
#include "TestEnvironment.h"

#include "browser/DatabaseBrowserFileListViewUnit.h"
#include "browser/LumoraBrowserViewFrameUnit.h"
#include "browser/library/CustomBrowserViewFrameUnit.h"
#include "browser/tracklist/DBEContainerUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "shell/mainwindow/LumoraMainFormUnit.h"
#include "database/DatabaseEnvironment.h"
#include "database/adding/AddFilesThreadManagerUnit.h"
#include "database/adding/FileAddThreadUnit.h"
#include "database/management/ManagementDataModuleUnit.h"
#include "platform/AdoConnection.h"

#include <QApplication>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMouseEvent>
#include <QProcess>
#include <QTreeView>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <optional>

namespace lumora::test {

// Copies one small MP3 to every target and tags it with mutagen: argv[1] the source MP3, argv[2] a
// JSON list of [file, artist, album, title, track].
inline const char kTagScript[] = R"PY(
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

// The untagged MP3 every tagged file is copied from, made once a process (sox and lame make the
// same bytes from the same command); empty when either failed.
inline QString BaseMp3()
{
  static QString made;
  if (made.isEmpty()) {
    const QString folder = MakeTempDir("tagged-base");
    const QString wav = folder + "/base.wav";
    const QString mp3 = folder + "/base.mp3";
    if (RunProgram("sox", {"-n", "-r", "44100", "-c", "1", wav, "synth", "0.2", "sine", "440"}) == 0 &&
        RunProgram("lame", {"--quiet", wav, mp3}) == 0)
      made = mp3;
  }
  return made;
}

// Tagged MP3 files: Tracks a list of [file, artist, album, title, track].
inline void MakeTaggedFiles(const QJsonArray &Tracks)
{
  const QString mp3 = BaseMp3();
  ASSERT_FALSE(mp3.isEmpty()) << "sox or lame could not make the base MP3";
  QByteArray err;
  ASSERT_EQ(RunProgram("/usr/bin/python3",
                       {"-c", QString::fromUtf8(kTagScript), mp3,
                        QString::fromUtf8(QJsonDocument(Tracks).toJson(QJsonDocument::Compact))},
                       nullptr, &err),
            0)
      << err.toStdString();
}

// One folder per album below Root/artist/album with Count tracks "<album> song <n>", tagged.
struct TTestAlbum
{
  const char *Artist, *Album;
  int Count;
};
inline void MakeAlbumFiles(const QString &Root, std::initializer_list<TTestAlbum> Albums)
{
  QJsonArray tracks;
  for (const TTestAlbum &album : Albums)
    for (int i = 1; i <= album.Count; ++i)
      tracks.append(QJsonArray{Root + QStringLiteral("/%1/%2/%3.mp3")
                                          .arg(QLatin1String(album.Artist), QLatin1String(album.Album))
                                          .arg(i, 2, 10, QChar('0')),
                               QLatin1String(album.Artist), QLatin1String(album.Album),
                               QStringLiteral("%1 song %2").arg(QLatin1String(album.Album)).arg(i),
                               QString::number(i)});
  MakeTaggedFiles(tracks);
}

// The adding job of the program fills the collection file with the files of Masks below Root, in
// the first volume; Expected of them unless it is -1. Options: the job's (the covers in the tags
// are looked for as the program's settings do when LookForTagPictures is set).
inline void AddToCollection(const QString &Collection, const QString &Root, const QString &Scratch, int Expected = -1,
                            const QString &Masks = "*.mp3;", const TAddFilesOptions &Options = TAddFilesOptions())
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
  TFileAddThread(folders, session, files, false, &pictures, {}, Masks).Execute();
  if (Expected >= 0) {
    ASSERT_EQ(files.GetCount(), Expected);
  }
  TAddFilesManager job(files, session, module, pictures, Options);
  QEventLoop loop;
  QObject::connect(&job, &QThread::finished, &loop, &QEventLoop::quit);
  job.start();
  loop.exec();
}

// The program itself started offscreen with Arguments, its errors shown among the test's.
inline bool StartProgramOffscreen(QProcess &Program, const QStringList &Arguments)
{
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  Program.setProcessEnvironment(environment);
  Program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  Program.start(BinaryDir() + "/bin/lumorastudio", Arguments);
  return Program.waitForStarted(5000);
}

// What every thread of a running program is doing, for a test whose program will not end.
inline std::string ThreadStacks(const QProcess &Program)
{
  QProcess gdb;
  gdb.setProcessChannelMode(QProcess::MergedChannels);
  gdb.start("gdb", {"-p", QString::number(Program.processId()), "-batch", "-nx", "-ex", "thread apply all bt 30"});
  if (!gdb.waitForFinished(60000))
    return "gdb did not answer";
  return gdb.readAll().toStdString();
}

inline QString Sqlite(const QString &Collection, const QString &Sql)
{
  QByteArray out;
  // The program may be writing the collection at that moment: wait for its lock as it does.
  EXPECT_EQ(RunProgram("sqlite3", {"-cmd", ".timeout 10000", Collection, Sql}, &out), 0);
  return QString::fromUtf8(out).trimmed();
}

// PlayerFactory: the players the main window makes (unset: a silent built-in player); Arguments:
// the program's command line; BeforeMainWindow: runs once the application object exists.
inline void Start(const std::function<void(TLumoraMainForm &)> &Script,
                  TPlayerManager::TPlayerFactory PlayerFactory = {}, const QStringList &Arguments = {"lumorastudio"},
                  std::function<void()> BeforeMainWindow = {})
{
  TLumoraSession &session = *TLumoraSession::GetSession();
  session.SetMainFormBuilt(false);
  session.SetMainFormActivated(false);
  session.SetStartingUp(true);
  session.SetClosing(false);
  // The start's tips, update check and quick guide would open windows while a test waits.
  TLumoraMainForm::SetStartupWindows({[] {}, [] {}, [] {}});
  TTestStartupShell shell;
  shell.PlayerFactory = std::move(PlayerFactory);
  shell.BeforeMainWindow = std::move(BeforeMainWindow);
  bool ran = false;
  shell.InLoop = [&](TLumoraMainForm &Form) {
    if (!TLumoraSession::GetSession()->MainFormActivated())
      Form.FormActivate();
    QCoreApplication::processEvents();
    ran = true;
    Script(Form);
  };
  EXPECT_EQ(RunLumorastudio(Arguments, shell), 0);
  EXPECT_TRUE(ran) << "the main window was not shown";
}

// A press and release of Button on the row of Index, as a user clicks it.
inline void ClickTreeIndex(QTreeView *Tree, const QModelIndex &Index, Qt::MouseButton Button = Qt::LeftButton)
{
  Tree->scrollTo(Index);
  const QPoint at = Tree->visualRect(Index).center();
  QMouseEvent press(QEvent::MouseButtonPress, at, Tree->viewport()->mapToGlobal(at), Button, Button, Qt::NoModifier);
  QApplication::sendEvent(Tree->viewport(), &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, Tree->viewport()->mapToGlobal(at), Button, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(Tree->viewport(), &release);
  QCoreApplication::processEvents();
}

// One tagged MP3 file (Relative below a new scratch folder's "music", artist, album, title,
// track number) added to Collection; answers the file's name.
inline QString AddOneTrack(const QString &Collection, const QString &ScratchName, const QString &Relative,
                           const QStringList &Tags)
{
  const QString scratch = MakeTempDir(ScratchName);
  const QString file = scratch + "/music/" + Relative;
  QJsonArray track{file};
  for (const QString &tag : Tags)
    track.append(tag);
  QJsonArray tracks;
  tracks.append(track);
  MakeTaggedFiles(tracks);
  AddToCollection(Collection, scratch + "/music", scratch, 1);
  return file;
}

// A settings tree below Root (keys with their values), read and written back whole.
struct TSettingsTree
{
  struct TKey
  {
    QString Path;
    QList<QPair<QString, TRegValue>> Values;
  };
  HKEY Root = HKEY_CURRENT_USER;
  QList<TKey> Keys;

  static TSettingsTree Read(HKEY Root, const QString &Key)
  {
    TSettingsTree tree;
    tree.Root = Root;
    QStringList pending{Key};
    while (!pending.isEmpty()) {
      const QString path = pending.takeFirst();
      TRegistry registry(KEY_READ);
      registry.SetRootKey(Root);
      if (!registry.OpenKeyReadOnly(path))
        continue;
      TKey key{path, {}};
      for (const QString &name : registry.GetValueNames()) {
        TRegValue value;
        if (registry.ReadValue(name, value))
          key.Values.append({name, value});
      }
      for (const QString &child : registry.GetKeyNames())
        pending << path + '\\' + child;
      tree.Keys << key;
    }
    return tree;
  }
  void Write() const
  {
    for (const TKey &key : Keys) {
      TRegistry registry;
      registry.SetRootKey(Root);
      if (!registry.OpenKey(key.Path, true))
        continue;
      for (const auto &[name, value] : key.Values)
        registry.WriteValue(name, value);
    }
  }
};

// What the program's first start on a fresh machine leaves (settings, data folder, the empty
// collection), kept from the first start of this process so that later tests begin from the same
// state without starting the program once more.
struct TFirstStartLeavings
{
  QString Folder, Collection;
  QList<TSettingsTree> Settings;
  bool NewDatabaseCreated = false;
};

inline std::optional<TFirstStartLeavings> &FirstStartLeavings()
{
  static std::optional<TFirstStartLeavings> leavings;
  return leavings;
}

// The music library's node of one artist, opened from its initial: the track list shows that
// artist's tracks once filled. nullptr (with the failure said) where a step is missing.
inline TVXADBEContainer *ShowArtistTracks(TLumoraMainForm &Form, const QString &Artist)
{
  Form.BrowserFrame()->ViewAction(2)->trigger();
  QCoreApplication::processEvents();
  TCustomBrowserViewFrame *library = Form.MusicLibrary();
  TCustomBrowserViewFrame::TItem *artists = library ? library->FindRoot(70) : nullptr;
  if (!artists) {
    ADD_FAILURE() << "the music library has no artists node";
    return nullptr;
  }
  library->ExpandNode(artists);
  TCustomBrowserViewFrame::TItem *initial = TCustomBrowserViewFrame::FindChild(artists, Artist.left(1).toUpper());
  if (!initial) {
    ADD_FAILURE() << "no initial node for " << Artist.toStdString();
    return nullptr;
  }
  library->ExpandNode(initial);
  library->SelectNode(TCustomBrowserViewFrame::FindChild(initial, Artist));
  TVXADBEContainer *list = Form.DatabaseList()->Container();
  if (!list || !list->GetTree()) {
    ADD_FAILURE() << "the track list is missing";
    return nullptr;
  }
  list->WaitForFill();
  QCoreApplication::processEvents();
  return list;
}

// The program started once from a fresh state, which makes its collection database: the file. The
// first call of a process starts it; later ones put back what that start left.
inline QString StartedCollection()
{
  const QString settingsKey = QStringLiteral("\\Software\\Tessolvane Design");
  if (const std::optional<TFirstStartLeavings> &kept = FirstStartLeavings()) {
    ResetProgramState();
    InstallShellServices();
    InstallProgram();
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
      TRegistry registry;
      registry.SetRootKey(root);
      registry.DeleteKey(settingsKey);
    }
    for (const TSettingsTree &tree : kept->Settings)
      tree.Write();
    const QString data = LumoraPaths::UserDataFolder();
    QDir(data).removeRecursively();
    QDir().mkpath(data);
    EXPECT_EQ(RunProgram("cp", {"-a", kept->Folder + "/data/.", data}), 0);
    for (const char *suffix : {"", "-wal", "-shm"})
      QFile::remove(kept->Collection + QLatin1String(suffix));
    EXPECT_TRUE(QFile::copy(kept->Folder + "/collection", kept->Collection));
    TLumoraSession::GetSession()->SetNewDatabaseCreated(kept->NewDatabaseCreated);
    EXPECT_EQ(TRegLumora().GetRecentDatabase(), kept->Collection);
    return kept->Collection;
  }
  ResetProgramState();
  InstallShellServices();
  InstallProgram();
  Start([](TLumoraMainForm &) {});
  QString file = TRegLumora().GetRecentDatabase();
  if (Sqlite(file, "SELECT COUNT(*) FROM tblDetail") != "0") {
    // An earlier test in this process filled it: start again from an empty one.
    for (const char *suffix : {"", "-wal", "-shm"})
      QFile::remove(file + QLatin1String(suffix));
    Start([](TLumoraMainForm &) {});
    file = TRegLumora().GetRecentDatabase();
  }
  TFirstStartLeavings kept;
  kept.Folder = MakeTempDir(QStringLiteral("first-start"));
  kept.Collection = file;
  for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE})
    kept.Settings << TSettingsTree::Read(root, settingsKey);
  kept.NewDatabaseCreated = TLumoraSession::GetSession()->NewDatabaseCreated();
  QDir().mkpath(kept.Folder + "/data");
  if (RunProgram("cp", {"-a", LumoraPaths::UserDataFolder() + "/.", kept.Folder + "/data"}) == 0 &&
      QFile::copy(file, kept.Folder + "/collection") && !QFileInfo::exists(file + "-wal"))
    FirstStartLeavings() = kept;
  return file;
}

} // namespace lumora::test
