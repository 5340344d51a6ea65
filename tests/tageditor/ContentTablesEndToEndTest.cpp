/*
 * Follows the content lists from audio files on disk to the rows of the system database. The test
 * creates that database with the setup program, generates and tags 50 files, adds them to the
 * collection and then runs SynchronizeContentTables. Meanwhile an application-wide event filter
 * notes what the progress window shows. The results are read back with the sqlite3 program, apart
 * from the application's own connection, and last compared with the content cache.
 */
#include "tests/database/ManagementFixture.h"

#include "core/settings/RegLumoraUnit.h"
#include "database/adding/AddFilesThreadManagerUnit.h"
#include "database/adding/FileAddThreadUnit.h"
#include "database/system/StandardDatabaseDataModuleUnit.h"
#include "platform/MessageBoxService.h"
#include "tageditor/fields/ComboContentManagerUnit.h"
#include "tageditor/fields/SyncComboThreadUnit.h"
#include "ui/controls/EllipsLabelUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"
#include "ui/progress/ProgressFormsUnit.h"

#include <QApplication>
#include <QEventLoop>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Copies one MP3 to every target and tags it with mutagen: argv[1] the MP3, argv[2] a JSON list
// of [file, artist, title, genre].
const char kTagger[] = R"PY(
import sys, json, shutil, os
from mutagen.id3 import ID3, TPE1, TIT2, TCON
for name, artist, title, genre in json.loads(sys.argv[2]):
    os.makedirs(os.path.dirname(name), exist_ok=True)
    shutil.copyfile(sys.argv[1], name)
    tag = ID3()
    tag.add(TPE1(encoding=3, text=artist))
    tag.add(TIT2(encoding=3, text=title))
    tag.add(TCON(encoding=3, text=genre))
    tag.save(name, v2_version=3)
)PY";

// Keeps a picture of the progress window while the rebuild's progress calls arrive.
class TProgressWatcher : public QObject
{
public:
  // Filtering on the application object shows this watcher the events of all objects in the main
  // thread, so qApp must exist before it is built and must outlive it.
  TProgressWatcher() { qApp->installEventFilter(this); }
  ~TProgressWatcher() override { qApp->removeEventFilter(this); }
  QImage Shot;
  QStringList Seen;

protected:
  bool eventFilter(QObject *Watched, QEvent *Event) override
  {
    TNewProgressForm *form = TNewProgressForm::Instance();
    // Queued calls to the rebuild thread's object arrive as MetaCall events. The filter runs
    // before the delivery, so the label still holds the text of an earlier call. The window may
    // not exist at that moment, hence the check of form.
    if (Event->type() == QEvent::MetaCall && form && qobject_cast<TSyncComboThread *>(Watched)) {
      const QString text = form->FilenameLabel()->text();
      // Only direct repeats are dropped; a text that returns after another one is listed again.
      if (Seen.isEmpty() || Seen.back() != text)
        Seen << text;
      // Each later match replaces the picture, so the last one taken under this text remains.
      if (text == QLatin1String("Synchronizing Genre"))
        Shot = form->grab().toImage();
    }
    // Returning false lets the event go on to its receiver; true would swallow the progress calls
    // being watched.
    return false;
  }
};

class ContentTablesEndToEnd : public ManagementFixture
{};

} // namespace

TEST_F(ContentTablesEndToEnd, SynchronizeRebuildsTheListsFromAFreshCollection)
{
  TLumoraTranslationEngine::GetInstance().LoadTranslation(lumora::test::SourceDir() + "/resources/languages/native.xml",
                                                          QString());
  QByteArray err;
  // The setup program has to run first: the system database file checked below is expected from
  // it.
  ASSERT_EQ(lumora::test::RunProgram(lumora::test::BinaryDir() + "/bin/lumora-setup", {}, nullptr, &err), 0)
      << err.toStdString();
  const QString dataFolder = TRegLumora::GetUserDataFolder();
  const QString systemFile = TStandardDatabaseDataModule::FileNameIn(dataFolder);
  ASSERT_TRUE(QFileInfo::exists(systemFile));

  // 50 files of ten artists; the genres are also written with trailing blanks.
  const QString wav = Folder + "/base.wav";
  const QString mp3 = Folder + "/base.mp3";
  ASSERT_EQ(lumora::test::RunProgram("sox", {"-n", "-r", "44100", "-c", "1", wav, "synth", "0.1", "sine", "440"}), 0);
  ASSERT_EQ(lumora::test::RunProgram("lame", {"--quiet", wav, mp3}), 0);
  const QString music = Folder + "/music";
  const QStringList genres = {"Rock", "Jazz  ", "Blues", "Rock ", "Jazz", "Blues   "};
  QStringList artists;
  QJsonArray tracks;
  for (int i = 0; i < 50; ++i) {
    // The number cycles and is padded to two digits: i = 0 and i = 10 both give "Artist 01", i = 9
    // gives "Artist 10". The padding makes text order equal number order.
    const QString artist = QStringLiteral("Artist %1").arg(i % 10 + 1, 2, 10, QLatin1Char('0'));
    if (!artists.contains(artist))
      artists << artist;
    // The genre cycles through six spellings, so i = 1 writes "Jazz  " and i = 4 writes "Jazz";
    // the rebuilt table must hold them as one row.
    tracks.append(QJsonArray{QStringLiteral("%1/%2/track%3.mp3").arg(music, artist).arg(i), artist,
                             QStringLiteral("Song %1").arg(i), genres.at(i % genres.size())});
  }
  artists.sort();
  ASSERT_EQ(lumora::test::RunProgram(
                "/usr/bin/python3",
                {"-c", QString::fromUtf8(kTagger), mp3, QString::fromUtf8(QJsonDocument(tracks).toJson())}, nullptr,
                &err),
            0)
      << err.toStdString();

  TFileVolumeList folders;
  folders.Add(music, VolumeId, true);
  TFileVolumeList files;
  QStringList pictures;
  // Execute is called directly and runs on this thread, so the search has ended before files goes
  // to the adding job.
  TFileAddThread(folders, Session, files, false, &pictures, {}, QStringLiteral("*.mp3;")).Execute();
  {
    THeadlessAddFilesProgress progress;
    TAddFilesOptions options;
    options.LogFolder = Folder;
    TAddFilesManager job(files, Session, *Module, pictures, options, &progress);
    QEventLoop loop;
    // The job finishes on its own thread and quit is queued to this one, so the loop ends even if
    // the job is done before exec starts.
    QObject::connect(&job, &QThread::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
  }
  ASSERT_EQ(Count("SELECT COUNT(*) FROM tblDetail"), 50);

  TStandardDatabaseDataModule system(TSystemDatabaseOptions{dataFolder, {}, {}});
  ASSERT_TRUE(system.Connected());
  // The global pointer refers to a local object, which is why the test resets it at its end.
  SetStandardDataModule(&system);
  QStringList before;
  // Filling the cache before the rebuild gives the later checks an old list to compare with.
  GetContentCache().GetContent(QStringLiteral("cn_artist"), before);

  TScriptedMessageBoxService answers({mrYes});
  TProgressWatcher watcher;
  ASSERT_TRUE(SynchronizeContentTables(Session.GetConnectionInfo(), dataFolder));
  EXPECT_EQ(answers.Asked().size(), 1) << answers.Asked().join('\n').toStdString();
  EXPECT_EQ(TNewProgressForm::Instance(), nullptr);
  EXPECT_TRUE(watcher.Seen.contains(QStringLiteral("Synchronizing Title"))) << watcher.Seen.join('\n').toStdString();
  ASSERT_FALSE(watcher.Shot.isNull());
  EXPECT_TRUE(watcher.Shot.save(lumora::test::BinaryDir() + "/tageditor-content-synchronize.png"));

  QByteArray out;
  ASSERT_EQ(lumora::test::RunProgram("sqlite3", {systemFile, "SELECT content FROM tblArtists ORDER BY content"}, &out),
            0);
  const QStringList stored = QString::fromUtf8(out).split('\n', Qt::SkipEmptyParts);
  EXPECT_EQ(stored, artists);
  ASSERT_EQ(lumora::test::RunProgram("sqlite3", {systemFile, "SELECT content FROM tblGenres ORDER BY content"}, &out),
            0);
  EXPECT_EQ(QString::fromUtf8(out).split('\n', Qt::SkipEmptyParts), (QStringList{"Blues", "Jazz", "Rock"}));

  QStringList cached;
  GetContentCache().GetContent(QStringLiteral("cn_artist"), cached);
  // The rebuild alone does not alter what the cache hands out; the new artists appear only after
  // Reload.
  EXPECT_EQ(cached, before);
  GetContentCache().Reload();
  GetContentCache().GetContent(QStringLiteral("cn_artist"), cached);
  EXPECT_EQ(cached, stored);

  // The cache goes while the data module is still set; the pointer is cleared after it, before
  // system is destroyed.
  FreeContentCache();
  SetStandardDataModule(nullptr);
}
