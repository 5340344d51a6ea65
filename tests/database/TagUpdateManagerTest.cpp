// Writing one value into many files: value kinds across file types read back by mutagen, the busy
// checks, the result of a run with failures, numbering, quality and the change sets of tool lists.

#include "FacadeTestSupport.h"
#include "ManagementFixture.h"

#include "audiofile/VXAAudioFileUnit.h"
#include "core/text/L2TranslationUnit.h"
#include "core/files/ToolFileListUnit.h"
#include "database/tagjobs/PendingJobListUnit.h"
#include "database/tagjobs/TagUpdateManagerUnit.h"
#include "database/tagjobs/ThrededTagUpdateManagerUnit.h"
#include "platform/MessageBoxService.h"
#include "core/seams/CoreSeams.h"
#include "tags/RegLumoraTagLibrarySettings.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QThread>
#include <QJsonObject>

#include <atomic>
#include <stdexcept>

namespace {

// One fixture name for each file type the first test covers. That test copies the whole set again
// for every row, so a write made for one row cannot show up in the next. Ogg, ape and mpc are in
// the list on purpose: the cover check expects them to be passed over.
const char *const kTypes[] = {"full.mp3",   "tagged.flac", "tagged.ogg", "tagged.m4a",
                              "tagged.wma", "tagged.ape",  "tagged.mpc"};

// Answers every text by its index, so that a test sees which message was shown.
class TIndexedTexts : public IL2TranslationEngine
{
public:
  void LoadTranslation(const QString &, const QString &) override {}
  bool Loaded() const override { return true; }
  QString GetCategoryString(const QString &Category, int Index) const override
  {
    // The category and the index together form the text, so index 238 of "Misc Strings" comes back
    // as "Misc Strings 238". A test can then name a message without depending on its wording.
    return QStringLiteral("%1 %2").arg(Category).arg(Index);
  }
  int GetCategoryCount(const QString &) const override { return -1; }
  QString GetCategoryItem(const QString &, int) const override { return QString(); }
};

// Loads into a new object at each call, so the answer is what the file holds now and not what an
// earlier object remembered.
QString Title(const QString &File)
{
  TVXAAudioFile file;
  file.LoadFromFile(File);
  return file.GetTitle();
}

// Connects the update manager to the base fixture's data module and to a set of tag preferences,
// then takes both away again. These connections, the job hooks and the pending job list outlive a
// single test, so whatever a test installs has to be undone here.
class TagUpdateManagerTest : public ManagementFixture
{
protected:
  void SetUp() override
  {
    ManagementFixture::SetUp();
    // Module comes from the base fixture, whose SetUp therefore has to run first.
    SetTagUpdateDataModule(Module.get());
    // The tag preferences as the program answers them.
    InstallTagLibrarySettings(&TagSettings);
  }
  void TearDown() override
  {
    // The installed pointer refers to a member of this fixture object, and the object goes away
    // after its test. The base TearDown comes last, once nothing installed here points into the
    // fixture any more.
    InstallTagLibrarySettings(nullptr);
    SetTagUpdateDataModule(nullptr);
    // The hooks of the busy test capture locals of the test body by reference. Those are gone by
    // now, so the hooks must be replaced before anything can call them.
    InstallTagJobHooks({});
    GetPendingJobList().Clear();
    ManagementFixture::TearDown();
  }
  // Installed by address in SetUp, so it has to be a member and not a local of SetUp.
  TRegLumoraTagLibrarySettings TagSettings;
};

} // namespace

// Writes all rows first, then reads every file in one mutagen call and compares afterwards. The
// expectations wait in a list of checks until that single read is done.
TEST_F(TagUpdateManagerTest, ValueKindsAcrossFileTypesReadBackInMutagen)
{
  const QString cover = FacadeTest::Fixture(QStringLiteral("cover.jpg"));
  struct TRow
  {
    quint8 Kind;
    QVariant Value;
    const char *Key;  // what mutagen reports
    QString Expected; // empty: the key is gone
  };
  // The texts hold accented letters, an ampersand and quotes, so an encoding or escaping slip in
  // one format shows up. The year goes in as a number and is expected back as text. The last row
  // passes an empty value and expects its key to be gone.
  const TRow rows[] = {
      {tvkGenre, QStringLiteral("Jazz Fusion"), "genre", QStringLiteral("Jazz Fusion")},
      {tvkArtist, QStringLiteral("Bj\u00f6rk & \"Friends\""), "artist", QStringLiteral("Bj\u00f6rk & \"Friends\"")},
      {tvkAlbum, QStringLiteral("Album \u00e9t\u00e9"), "album", QStringLiteral("Album \u00e9t\u00e9")},
      {tvkTitle, QStringLiteral("A new title"), "title", QStringLiteral("A new title")},
      {tvkRecordingYear, 1987, "year", QStringLiteral("1987")},
      {tvkClearTrack, QString(), "track", QString()},
  };
  // Carries what a row expects of one file past the end of the loop: the field that changed, and a
  // second field that had to stay as it was.
  struct TCheck
  {
    QString File, Key, Expected, OtherKey, OtherValue;
  };
  QList<TCheck> checks;
  for (const TRow &row : rows) {
    QStringList files;
    for (const char *type : kTypes)
      files << FacadeTest::CopyOfFixture(QString::fromLatin1(type));
    // One field changes; a field that the kind does not touch keeps what the program showed.
    const QString other = QString::fromLatin1(row.Kind == tvkTitle ? "artist" : "title");
    // Filled before the write and in the order of files, so shown[i] belongs to files[i].
    QStringList shown;
    for (const QString &file : files) {
      TVXAAudioFile audio;
      audio.LoadFromFile(file);
      // The field watched must not be the one being written: the title row watches the artist, the
      // other rows watch the title.
      shown << (row.Kind == tvkTitle ? audio.GetArtist() : audio.GetTitle());
    }
    // One call covers all seven files. The last argument skips the busy check, so the result
    // depends on the writes alone.
    EXPECT_TRUE(TTagUpdateManager::SetValueForFiles(files, row.Value, row.Kind, false, false, true)) << int(row.Kind);
    for (qsizetype i = 0; i < files.size(); ++i) {
      // The WMA attributes keep the release year in WM/Year, not the recording year.
      if (files[i].endsWith(QStringLiteral(".wma")) && row.Kind == tvkRecordingYear)
        continue;
      checks.append({files[i], QString::fromLatin1(row.Key), row.Expected, other, shown[i]});
    }
  }

  // Front covers only for the formats with pictures; the others are passed over.
  QStringList coverFiles;
  for (const char *type : kTypes)
    coverFiles << FacadeTest::CopyOfFixture(QString::fromLatin1(type));
  // The picture counts have to be taken before the covers are written, as some fixtures may
  // already hold a picture.
  const QJsonObject before = FacadeTest::Mutagen(coverFiles);
  EXPECT_TRUE(TTagUpdateManager::SetValueForFiles(coverFiles, cover, tvkFrontCover, false, false, true));

  // Covers and checks share one list, so mutagen runs once for all of them.
  QStringList all = coverFiles;
  for (const TCheck &check : checks)
    all << check.File;
  const QJsonObject read = FacadeTest::Mutagen(all);
  for (const TCheck &check : checks) {
    SCOPED_TRACE((QFileInfo(check.File).fileName() + QLatin1Char(' ') + check.Key).toStdString());
    const QJsonObject tags = read.value(check.File).toObject();
    // A missing key and an empty text both read as an empty string, so a field that should be gone
    // is tested by its key.
    if (check.Expected.isEmpty())
      EXPECT_FALSE(tags.contains(check.Key));
    else
      EXPECT_EQ(tags.value(check.Key).toString(), check.Expected);
    EXPECT_EQ(tags.value(check.OtherKey).toString(), check.OtherValue);
  }
  for (const QString &file : coverFiles) {
    SCOPED_TRACE(QFileInfo(file).fileName().toStdString());
    const TAudioFileType type = TVXAAudioFile::FileTypeOfName(file);
    const int pictures = before.value(file).toObject().value(QStringLiteral("pictures")).toInt();
    // The file types that are expected to take a front cover.
    const bool takes = type == aftFLAC || type == aftMP4 || type == aftWMA || type == aftMPEG;
    // A file without a picture goes from 0 to 1. A file with one stays at 1, so a new front cover
    // must replace the old one and not join it. Types that take no cover keep their count.
    EXPECT_EQ(read.value(file).toObject().value(QStringLiteral("pictures")).toInt(),
              takes ? std::max(pictures, 1) : pictures);
  }
}

// Runs the same write twice, once blocked by a running job and once by a pending one. Each time it
// expects one message, an unchanged title, and success as soon as the busy check is skipped.
TEST_F(TagUpdateManagerTest, BusyFilesStopTheRunWithTheirMessages)
{
  const QString file = FacadeTest::CopyOfFixture(QStringLiteral("tagged.flac"));
  TIndexedTexts texts;
  TL2UiServices services;
  services.TranslationEngine = &texts;
  InstallL2UiServices(services);
  struct TCase
  {
    // Picks what makes the file busy: true for the hook that reports a running job, false for an
    // entry in the pending job list.
    bool RunningJob;
    int Message;
  };
  for (const TCase c : {TCase{true, 238}, TCase{false, 239}}) {
    SCOPED_TRACE(c.Message);
    const QString title = Title(file);
    TTagJobHooks hooks;
    // Captures the loop variable by reference, so this hook is good for one pass. The next pass
    // installs its own and TearDown removes the last. In the second pass it answers false, which
    // leaves the pending job as the only reason to refuse.
    hooks.IsAnyFileInRunningJobs = [&](const QStringList &Files) { return c.RunningJob && Files.contains(file); };
    InstallTagJobHooks(hooks);
    if (!c.RunningJob)
      GetPendingJobList().AddJob(pjkUpdateValue, file.toUpper(), QString(), QString(), QString(), 51, tvkRating,
                                 QString(), 1, -1);
    // Stands in for the message boxes and records their texts. The comparison below is with a list
    // of one, so a second box would fail the test too.
    TScriptedMessageBoxService boxes;
    // This call passes no argument to skip the busy check, unlike the call for several files
    // further down.
    EXPECT_FALSE(TTagUpdateManager::SetValueForFile(file, QStringLiteral("Blocked"), tvkTitle, false, true));
    EXPECT_EQ(boxes.Asked(), QStringList{QStringLiteral("Misc Strings %1").arg(c.Message)});
    EXPECT_EQ(Title(file), title);
    // The busy check can be skipped (applying the pending jobs themselves).
    EXPECT_TRUE(TTagUpdateManager::SetValueForFiles({file}, QStringLiteral("Applied %1").arg(c.Message), tvkTitle,
                                                    false, false, true));
    EXPECT_EQ(Title(file), QStringLiteral("Applied %1").arg(c.Message));
  }
  // The installed engine is a local of this test and must be taken out before it goes out of
  // scope.
  InstallL2UiServices({});
}

TEST_F(TagUpdateManagerTest, ResultIsFalseWhenAnyWriteFailedOrNothingWasWritten)
{
  // The file that cannot be written stands between two good ones, so the title of the last one
  // shows that the run went on after the failure.
  const QString good = FacadeTest::CopyOfFixture(QStringLiteral("tagged.flac"));
  const QString readOnly = FacadeTest::CopyOfFixture(QStringLiteral("full.mp3"));
  const QString last = FacadeTest::CopyOfFixture(QStringLiteral("tagged.ogg"));
  // Qt reports the owner's and the current user's write permission as separate flags, so both are
  // removed.
  QFile::setPermissions(readOnly, QFile::permissions(readOnly) & ~(QFileDevice::WriteOwner | QFileDevice::WriteUser));
  EXPECT_FALSE(TTagUpdateManager::SetValueForFiles({good, readOnly, last}, QStringLiteral("Mixed"), tvkTitle, false,
                                                   false, true));
  EXPECT_EQ(Title(good), QStringLiteral("Mixed"));
  EXPECT_EQ(Title(last), QStringLiteral("Mixed"));
  EXPECT_NE(Title(readOnly), QStringLiteral("Mixed"));

  // Every file passed over: missing, a type that does not take the kind, a kind this writer has not.
  EXPECT_FALSE(TTagUpdateManager::SetValueForFiles({good + QStringLiteral(".gone")}, QStringLiteral("x"), tvkTitle,
                                                   false, false, true));
  EXPECT_FALSE(TTagUpdateManager::SetValueForFiles({last}, FacadeTest::Fixture(QStringLiteral("cover.jpg")),
                                                   tvkFrontCover, false, false, true));
  EXPECT_FALSE(TTagUpdateManager::SetValueForFiles({good}, QVariant(), tvkPlayCounter, false, false, true));
  // An empty list writes nothing, and that counts as false as well.
  EXPECT_FALSE(TTagUpdateManager::SetValueForFiles({}, QStringLiteral("x"), tvkTitle, false, false, true));
}

TEST_F(TagUpdateManagerTest, ClearingNumericKindsNumberingAndQuality)
{
  // An empty text clears a numeric kind as 0 instead of ending the run.
  const QString rated = FacadeTest::CopyOfFixture(QStringLiteral("full.mp3"));
  // A rating of 153 is stored first. Without it, the 0 read at the end could mean that there never
  // was a rating to clear.
  ASSERT_TRUE(TTagUpdateManager::SetValueForFiles({rated}, 153, tvkRating, false, false, true));
  // All kinds are cleared in the same file, one after the other, and each call has to succeed by
  // itself.
  for (const quint8 kind : {tvkRating, tvkReleaseType, tvkObscure, tvkRecordingYear, tvkQuality}) {
    SCOPED_TRACE(int(kind));
    EXPECT_TRUE(TTagUpdateManager::ClearValueForFiles({rated}, kind));
  }
  TVXAAudioFile cleared;
  cleared.LoadFromFile(rated);
  EXPECT_EQ(cleared.GetRating(), 0);

  // Release year 0 also empties the year of the ID3v1 tag; recording year 0 leaves it.
  const auto id3v1Year = [](const QString &File) { return FacadeTest::ReadAll(File).right(128).mid(93, 4); };
  const QString years = FacadeTest::CopyOfFixture(QStringLiteral("full.mp3"));
  ASSERT_EQ(id3v1Year(years), QByteArray("1999"));
  EXPECT_TRUE(TTagUpdateManager::SetValueForFiles({years}, 0, tvkRecordingYear, false, false, true));
  EXPECT_EQ(id3v1Year(years), QByteArray("1999"));
  EXPECT_TRUE(TTagUpdateManager::ClearValueForFiles({years}, tvkReleaseYear));
  // The emptied year is four zero bytes, not an empty array, since the field keeps its fixed
  // width.
  EXPECT_EQ(id3v1Year(years), QByteArray(4, '\0'));

  // The placeholder that lists show for an empty album stores an empty album.
  TIndexedTexts texts;
  // With the indexed texts installed, the placeholder reads "Misc Strings 140", which is the album
  // passed in below. The same words without this engine would be an ordinary album name.
  TL2UiServices services;
  services.TranslationEngine = &texts;
  InstallL2UiServices(services);
  EXPECT_TRUE(
      TTagUpdateManager::SetValueForFiles({years}, QStringLiteral("Misc Strings 140"), tvkAlbum, false, false, true));
  InstallL2UiServices({});
  TVXAAudioFile album;
  album.LoadFromFile(years);
  EXPECT_EQ(album.GetAlbum(), QString());

  // Numbering counts every listed file, also a missing one.
  QStringList files = {FacadeTest::CopyOfFixture(QStringLiteral("tagged.flac")), QStringLiteral("/nowhere/gone.mp3"),
                       FacadeTest::CopyOfFixture(QStringLiteral("tagged.m4a"))};
  // Only the last file gets a database row, so the number can be checked in the table as well as
  // in the tag.
  const int row = AddTrack(QFileInfo(files[2]).absolutePath(), QFileInfo(files[2]).fileName());
  // Counting from 5 gives the FLAC file 5, the missing file 6 and the M4A file 7. The missing file
  // uses up its number but does not turn the result into false.
  EXPECT_TRUE(TTagUpdateManager::NumberFiles(files, 5, true));
  const QJsonObject read = FacadeTest::Mutagen({files[0], files[2]});
  // Compares the beginning of the text, so a track total after the number does no harm.
  EXPECT_TRUE(
      read.value(files[0]).toObject().value(QStringLiteral("track")).toString().startsWith(QStringLiteral("5")));
  EXPECT_TRUE(
      read.value(files[2]).toObject().value(QStringLiteral("track")).toString().startsWith(QStringLiteral("7")));
  EXPECT_EQ(Value(QStringLiteral("SELECT current_track FROM tblDetail WHERE detail_id = ?"), {row}).toInt(), 7);

  // Quality keeps the values that only the ID3v1 tag holds, and passes a missing file over.
  const QString v1only = FacadeTest::CopyOfFixture(QStringLiteral("id3v1only.mp3"));
  // Qualities go with files by position: the missing file takes the 3 and the existing one gets
  // the 4. If missing files were dropped before pairing, the 3 would land in the wrong file.
  EXPECT_TRUE(TTagUpdateManager::SetQualityForFiles({QStringLiteral("/nowhere/gone.mp3"), v1only}, {3, 4}));
  TVXAAudioFile quality;
  quality.LoadFromFile(v1only);
  EXPECT_EQ(quality.GetQuality(), 4);
  const QJsonObject v1 = FacadeTest::Mutagen({v1only}).value(v1only).toObject();
  EXPECT_EQ(v1.value(QStringLiteral("title")).toString(), QStringLiteral("V1 Title"));
  EXPECT_EQ(v1.value(QStringLiteral("artist")).toString(), QStringLiteral("V1 Artist"));
}

// Follows a value through both stages. The first call updates the rows and leaves a change set
// beside each list entry, the second writes those change sets into the audio files and removes
// them.
TEST_F(TagUpdateManagerTest, ToolListChangeSetsUpdateRowsThenTheFiles)
{
  TToolFileList list;
  QStringList files;
  for (const char *type : {"tagged.flac", "full.mp3", "tagged.wav"}) {
    const QString file = FacadeTest::CopyOfFixture(QString::fromLatin1(type));
    files << file;
    // The row's id travels with the list entry and is what the rating query below asks for.
    list.AddFile(file, AddTrack(QFileInfo(file).absolutePath(), QFileInfo(file).fileName()), true);
  }
  // Entry 3 has neither a file nor a row. It must get no change set and must not stop the others.
  list.AddFile(QStringLiteral("/nowhere/gone.flac"), -1, true);

  TTagUpdateManagerEx::SetValueForFileList(list, 204, tvkRating, false);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(files[i].toStdString());
    EXPECT_TRUE(QFileInfo::exists(list.GetID3v2BackupFile(i)));
    // Only the FLAC file at index 0 is marked to keep its existing fields.
    EXPECT_EQ(list.GetKeepExistingFields(i), i == 0);
    // The row already holds the new rating here, although the audio file has not been written yet.
    EXPECT_EQ(
        Value(QStringLiteral("SELECT rating FROM tblDetail WHERE detail_id = ?"), {list.GetDatabaseID(i)}).toInt(),
        204);
  }
  EXPECT_FALSE(QFileInfo::exists(list.GetID3v2BackupFile(3)));

  TNonThreadedTagManager::ApplyTagsFromFilelist(list, false);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(files[i].toStdString());
    TVXAAudioFile file;
    file.LoadFromFile(files[i]);
    EXPECT_EQ(file.GetRating(), 204);
    // A change set that was written is used up. This also clears the way for the play counter
    // check below, which goes by whether the same paths exist.
    EXPECT_FALSE(QFileInfo::exists(list.GetID3v2BackupFile(i)));
  }

  // The play counter goes into MPEG files only.
  TTagUpdateManagerEx::SetValueForFileList(list, QVariant(), tvkPlayCounter, false);
  // Index 0 is the FLAC file and index 1 the MP3 file.
  EXPECT_FALSE(QFileInfo::exists(list.GetID3v2BackupFile(0)));
  EXPECT_TRUE(QFileInfo::exists(list.GetID3v2BackupFile(1)));
}

TEST_F(TagUpdateManagerTest, TheBackgroundWriterPreparesEachFileOffTheMainThread)
{
  TToolFileList list;
  QStringList files;
  // The MP3 fixture is used twice: index 1 is written normally, while index 3 is made to fail
  // during preparation.
  for (const char *type : {"tagged.flac", "full.mp3", "tagged.wav", "full.mp3"}) {
    const QString file = FacadeTest::CopyOfFixture(QString::fromLatin1(type));
    files << file;
    // The id -1 means no database row, so this test is about the files alone.
    list.AddFile(file, -1, false);
  }
  list.AddFile(QStringLiteral("/nowhere/gone.flac"), -1, false);
  const QString titleBefore = Title(files[1]);
  TVXAAudioFile before;
  before.LoadFromFile(files[3]);
  const int ratingBefore = before.GetRating();
  // If the fixture already held 204, the last check could not tell an untouched file from a
  // written one.
  ASSERT_NE(ratingBefore, 204);

  // The preferences are read here; the files only in the writer's thread.
  const auto prepare = TTagUpdateManagerEx::ListPreparation(TTagUpdateManagerEx::ListValue(204, tvkRating));
  QThread *const mainThread = QThread::currentThread();
  // Counted in the writer's thread and read in this one, hence atomic.
  std::atomic<int> onMain{0};
  TThrededTagUpdateManager writer(list, true, false, std::nullopt);
  // Wraps the real preparation, to note the thread it runs in and to make one file fail. The
  // result of the real step is handed on unchanged.
  writer.SetPrepareStep([&](TToolFileList &List, int Index) {
    onMain += QThread::currentThread() == mainThread ? 1 : 0;
    if (List.GetFileName(Index) == files[3])
      throw std::runtime_error("the file went away while it was read");
    return prepare(List, Index);
  });
  QEventLoop loop;
  // Connected before the start, so a writer that ends quickly cannot finish unnoticed. The loop
  // also keeps this thread answering calls that the writer makes into it.
  QObject::connect(&writer, &QThread::finished, &loop, &QEventLoop::quit);
  writer.start();
  loop.exec();

  EXPECT_EQ(onMain.load(), 0);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(files[i].toStdString());
    TVXAAudioFile file;
    file.LoadFromFile(files[i]);
    EXPECT_EQ(file.GetRating(), 204);
    // Asks the writer's own list, as that is the one the prepare step worked on.
    EXPECT_FALSE(QFileInfo::exists(writer.FileList().GetID3v2BackupFile(i))) << "written and removed";
    EXPECT_EQ(writer.FileList().GetKeepExistingFields(i), i == 0) << "FLAC ratings keep the other fields";
  }
  // The change was a rating, so the title has to come through as it was.
  EXPECT_EQ(Title(files[1]), titleBefore);
  // A file that could not be prepared is named and left as it was; a missing one is passed over.
  ASSERT_EQ(writer.ErrorList().size(), 1u);
  EXPECT_EQ(writer.ErrorList()[0].FileName, files[3]);
  EXPECT_EQ(writer.ErrorList()[0].ExceptionMessage, QStringLiteral("the file went away while it was read"));
  TVXAAudioFile untouched;
  untouched.LoadFromFile(files[3]);
  EXPECT_EQ(untouched.GetRating(), ratingBefore);
}
