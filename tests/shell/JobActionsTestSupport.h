#pragma once

// A collection filled by the program's adding job from generated, tagged audio files, and the
// running program listing and selecting its tracks: the stage of the job commands' tests.

#include "CollectionTestSupport.h"

#include "browser/DatabaseBrowserFileListViewUnit.h"
#include "browser/tracklist/DBEContainerUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "core/app/StartupManagerUnit.h"
#include "shell/actions/ActionDataModuleUnit.h"
#include "EventWait.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTreeView>

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <functional>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace lumora::test {

// Makes the files of argv[2], a JSON list of [file, artist, album, title, track, year], from the
// MP3 argv[1] (".mp3"), the FLAC argv[3] (".flac") or the Ogg argv[4] (".ogg"), tagged by mutagen.
inline const char kMakeTaggedFiles[] = R"PY(
import sys, json, shutil, os
from mutagen.id3 import ID3, TPE1, TALB, TIT2, TRCK, TDRC, PCNT
from mutagen.flac import FLAC
from mutagen.oggvorbis import OggVorbis
for f, artist, album, title, track, year in json.loads(sys.argv[2]):
    os.makedirs(os.path.dirname(f), exist_ok=True)
    if f.endswith('.mp3'):
        shutil.copyfile(sys.argv[1], f)
        tag = ID3()
        for frame, text in ((TPE1, artist), (TALB, album), (TIT2, title), (TRCK, track), (TDRC, year)):
            tag.add(frame(encoding=3, text=text))
        tag.add(PCNT(count=7))
        tag.save(f, v2_version=3, v1=0)
    else:
        shutil.copyfile(sys.argv[3] if f.endswith('.flac') else sys.argv[4], f)
        tag = FLAC(f) if f.endswith('.flac') else OggVorbis(f)
        tag.update({'artist': artist, 'album': album, 'title': title, 'tracknumber': track, 'date': year})
        tag.save()
)PY";

// The tags mutagen reads: artist, album, title, date, the POPM rating (-1 without one), the
// play counter (-1 without one) and the tag types present.
inline const char kReadTags[] = R"PY(
import sys, json
import mutagen
from mutagen.id3 import ID3, ID3NoHeaderError
out = {}
for f in sys.argv[1:]:
    r = {'rating': -1, 'pcnt': -1, 'id3v2': False, 'id3v1': False}
    if f.endswith('.mp3'):
        try:
            t = ID3(f)
            r['id3v2'] = True
            p = t.getall('POPM')
            r['rating'] = max(x.rating for x in p) if p else -1
            c = t.getall('PCNT')
            r['pcnt'] = c[0].count if c else -1
            r['pictures'] = len(t.getall('APIC'))
            for key, frame in (('artist', 'TPE1'), ('album', 'TALB'), ('title', 'TIT2'), ('date', 'TDRC')):
                r[key] = str(t[frame].text[0]) if frame in t and t[frame].text and str(t[frame].text[0]) else ''
        except ID3NoHeaderError:
            pass
        with open(f, 'rb') as h:
            h.seek(-128, 2)
            r['id3v1'] = h.read(3) == b'TAG'
    else:
        t = mutagen.File(f)
        tags = t.tags or {}
        for key in ('artist', 'album', 'title', 'date'):
            r[key] = tags.get(key, [''])[0]
        r['rating'] = int(tags.get('l2_rating', ['-1'])[0])
        r['vorbis'] = bool(t.tags)
        r['pictures'] = len(getattr(t, 'pictures', []))
    out[f] = r
print(json.dumps(out))
)PY";

struct TTestTrack
{
  QString File, Artist, Album, Title, Track, Year;
};

// The three source files the tracks are copies of, made once per scratch folder.
inline void MakeSources(const QString &Scratch)
{
  const QString wav = Scratch + "/base.wav";
  ASSERT_EQ(RunProgram("sox", {"-n", "-r", "44100", "-c", "1", "-b", "16", wav, "synth", "0.2", "sine", "440"}), 0);
  ASSERT_EQ(RunProgram("lame", {"--quiet", wav, Scratch + "/base.mp3"}), 0);
  ASSERT_EQ(RunProgram("flac", {"--silent", "-f", "-o", Scratch + "/base.flac", wav}), 0);
  ASSERT_EQ(RunProgram("oggenc", {"--quiet", "-o", Scratch + "/base.ogg", wav}), 0);
}

inline void MakeTracks(const QString &Scratch, const QList<TTestTrack> &Tracks)
{
  QJsonArray list;
  for (const TTestTrack &t : Tracks)
    list.append(QJsonArray{t.File, t.Artist, t.Album, t.Title, t.Track, t.Year});
  QByteArray err;
  ASSERT_EQ(RunProgram("/usr/bin/python3",
                       {"-c", QString::fromUtf8(kMakeTaggedFiles), Scratch + "/base.mp3",
                        QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact)), Scratch + "/base.flac",
                        Scratch + "/base.ogg"},
                       nullptr, &err),
            0)
      << err.toStdString();
}

inline QJsonObject ReadTags(const QStringList &Files)
{
  QByteArray out, err;
  EXPECT_EQ(RunProgram("/usr/bin/python3", QStringList{"-c", QString::fromUtf8(kReadTags)} + Files, &out, &err), 0)
      << err.toStdString();
  return QJsonDocument::fromJson(out).object();
}

inline QJsonObject ReadTag(const QString &File) { return ReadTags({File}).value(File).toObject(); }

// Removes a collection file when it goes out of scope, so the next test's start makes a fresh one.
struct TCollectionRemover
{
  QString File;
  ~TCollectionRemover()
  {
    for (const char *suffix : {"", "-wal", "-shm"})
      QFile::remove(File + QLatin1String(suffix));
  }
};

// Two albums of an artist each, MP3 and FLAC files, relative to a suite's Root.
inline QList<TTestTrack> AlphaBetaTracks()
{
  return {
      {"Alpha/01.mp3", "Ann Arbor", "Alpha", "First", "1", "2001"},
      {"Alpha/02.mp3", "Ann Arbor", "Alpha", "Second", "2", "2001"},
      {"Alpha/03.flac", "Ann Arbor", "Alpha", "Third", "3", "2001"},
      {"Beta/01.mp3", "Bo Berg", "Beta", "Fourth", "1", "2002"},
      {"Beta/04.mp3", "Bo Berg", "Beta", "Fifth", "4", "2002"},
  };
}

// A suite's collection, made once from generated tracks added to the first volume (Root is one of
// its folders, as the add dialog leaves it); every test starts from a pristine copy of its files
// and database.
struct TSuiteCollection
{
  QString Collection, Scratch, Root;

  // Prepare (when given) runs after the tracks are made and before they are added.
  void Make(const QString &Name, const QList<TTestTrack> &Tracks, int Count, const QString &Masks,
            const std::function<void()> &Prepare = {})
  {
    Collection = StartedCollection();
    ASSERT_TRUE(QFileInfo::exists(Collection));
    Scratch = MakeTempDir(Name);
    Root = Scratch + "/music";
    MakeSources(Scratch);
    QList<TTestTrack> tracks = Tracks;
    for (TTestTrack &track : tracks)
      track.File = Root + "/" + track.File;
    MakeTracks(Scratch, tracks);
    if (Prepare)
      Prepare();
    AddToCollection(Collection, Root, Scratch, Count, Masks);
    Sqlite(Collection,
           QStringLiteral(
               "INSERT INTO tblVolumePaths (volume_id, path) VALUES ((SELECT MIN(Volume_ID) FROM tblVolumes), '%1')")
               .arg(Root));
    ASSERT_EQ(RunProgram("cp", {"-a", Root, Scratch + "/pristine-music"}), 0);
    ASSERT_TRUE(QFile::copy(Collection, Scratch + "/pristine.db"));
  }
  // Everything a test made in the scratch folder goes; the files and the database are pristine.
  void Restore() const
  {
    ASSERT_TRUE(QFileInfo::exists(Scratch + "/pristine.db")) << "the suite's collection was not made";
    for (const QFileInfo &entry : QDir(Scratch).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
      if (!entry.fileName().startsWith("base.") && !entry.fileName().startsWith("pristine")) {
        if (entry.isDir())
          QDir(entry.filePath()).removeRecursively();
        else
          QFile::remove(entry.filePath());
      }
    ASSERT_EQ(RunProgram("cp", {"-a", Scratch + "/pristine-music", Root}), 0);
    Remove();
    ASSERT_TRUE(QFile::copy(Scratch + "/pristine.db", Collection));
  }
  // The next suite's start makes a fresh collection.
  void Remove() const
  {
    for (const char *suffix : {"", "-wal", "-shm"})
      QFile::remove(Collection + QLatin1String(suffix));
  }
};

// Lists the tracks of a filter in the database track list and selects the rows in Rows (all
// when empty); the container.
inline TVXADBEContainer *ListAndSelect(TLumoraMainForm &Form, const QString &Filter, const QList<int> &Rows = {})
{
  TDatabaseBrowserFileListView *list = Form.DatabaseList();
  if (!list)
    return nullptr;
  // The fill's progress window shows while the list fills.
  NotifyLumoraEvent<TLumoraBrowserEventManager>(160, Filter, nullptr);
  TVXADBEContainer &container = *list->Container();
  container.WaitForFill();
  QCoreApplication::processEvents();
  list->Tree()->setFocus();
  QItemSelectionModel *selection = list->Tree()->selectionModel();
  selection->clearSelection();
  for (int row = 0; row < container.GetTotalCount(); ++row)
    if (Rows.isEmpty() || Rows.contains(row))
      selection->select(container.Model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  QCoreApplication::processEvents();
  return &container;
}

// Holds a whole-file lock as another program writing the file would.
class TFileLock
{
public:
  explicit TFileLock(const QString &File) : FFd(::open(File.toLocal8Bit().constData(), O_RDWR))
  {
    EXPECT_GE(FFd, 0);
    EXPECT_EQ(::flock(FFd, LOCK_EX), 0);
  }
  ~TFileLock() { Release(); }
  void Release()
  {
    if (FFd >= 0)
      ::close(FFd);
    FFd = -1;
  }

private:
  int FFd;
};

// The entry of Menu (or of a menu below it) with that object name or text.
inline QAction *FindMenuEntry(QMenu *Menu, const QString &Name)
{
  for (QAction *action : Menu->actions()) {
    if (action->objectName() == Name || action->text() == Name)
      return action;
    if (action->menu())
      if (QAction *inner = FindMenuEntry(action->menu(), Name))
        return inner;
  }
  return nullptr;
}

// The entry Name of the "Add to Playlist" menu below Playlists, as it lists the playlists when it opens.
inline QAction *AddToPlaylistEntry(QMenu *Playlists, const QString &Name)
{
  QMenu *addTo = Playlists ? Playlists->findChild<QMenu *>(QStringLiteral("AddToPlaylistMenu")) : nullptr;
  if (!addTo)
    return nullptr;
  emit Playlists->aboutToShow();
  for (QAction *item : addTo->actions())
    if (item->text() == Name)
      return item;
  return nullptr;
}

// Every track of the collection in the database track list, all selected, and that list the
// session's active one (what the list taking the focus tells the session: offscreen windows get no
// focus events). The view an earlier start left may be another one. The container.
inline TVXADBEContainer *ListEveryTrackAsActiveList(TLumoraMainForm &Form)
{
  Form.ActionDataModule()->FindAction("ViewDetailsAction")->trigger();
  TVXADBEContainer *container = ListAndSelect(Form, "tblDetail.filename LIKE '%'");
  if (container)
    TLumoraSession::GetSession()->SetActiveFileListName(Form.DatabaseList()->Tree()->objectName());
  return container;
}

// The action named Action, which must be visible, enabled and among the track list's tools.
inline QAction *ExpectTrackListTool(TLumoraMainForm &Form, const char *Action)
{
  QAction *action = Form.ActionDataModule()->FindAction(Action);
  EXPECT_TRUE(action) << Action;
  if (!action)
    return nullptr;
  EXPECT_TRUE(action->isVisible()) << Action;
  EXPECT_TRUE(action->isEnabled()) << Action;
  auto *menu = Form.DatabaseList()->findChild<QMenu *>("ListviewTBXPopupMenu");
  EXPECT_TRUE(menu);
  if (menu) {
    EXPECT_EQ(FindMenuEntry(menu, Action), action) << Action;
  }
  return action;
}

// Runs the event loop until Done holds or the time is up; whether Done holds.
inline bool WaitUntil(const std::function<bool()> &Done, int Milliseconds = 20000)
{
  QElapsedTimer timer;
  timer.start();
  while (!Done() && timer.elapsed() < Milliseconds)
    lumora::test::AwaitEvents();
  return Done();
}

// Hands every widget the application shows to a callback, for as long as it lives: a window shown
// only for a moment is seen too.
class TShowWatch : public QObject
{
public:
  explicit TShowWatch(std::function<void(QWidget *)> OnShow) : FOnShow(std::move(OnShow))
  {
    qApp->installEventFilter(this);
  }
  ~TShowWatch() override { qApp->removeEventFilter(this); }

protected:
  bool eventFilter(QObject *Watched, QEvent *Event) override
  {
    if (Event->type() == QEvent::Show && Watched->isWidgetType())
      FOnShow(static_cast<QWidget *>(Watched));
    return false;
  }

private:
  std::function<void(QWidget *)> FOnShow;
};

// Drives the modal windows of a command while it runs: every Interval ms a message box is answered
// with its default button (its text kept in Asked), any other modal window goes to OnWindow.
struct TModalDriver
{
  explicit TModalDriver(std::function<void(QWidget *Modal)> OnWindow, int Interval = 20)
  {
    Timer.setInterval(Interval);
    QObject::connect(&Timer, &QTimer::timeout, [this, OnWindow = std::move(OnWindow)] {
      QWidget *modal = QApplication::activeModalWidget();
      if (auto *box = qobject_cast<QMessageBox *>(modal)) {
        Asked << box->text();
        box->defaultButton() ? box->defaultButton()->click() : box->accept();
      } else if (modal) {
        OnWindow(modal);
      }
    });
    Timer.start();
  }

  QTimer Timer;
  QStringList Asked;
};

} // namespace lumora::test
