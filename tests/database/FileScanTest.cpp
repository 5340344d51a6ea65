/*
 * Builds a small music tree on disk and checks what a folder walk and the scan for new files
 * report about it. TRecursiveScan is run on its own to test masks, order, skipped names, pictures
 * and a walk made ahead. TFileAddThread is run over a list of folders against the fixture's
 * database and gives back the files that are not stored yet. Most expectations are cut from one
 * ordered track list by position, so the tree, that list and the mid() calls have to change
 * together. Tests that store tracks or change folders do so between scans, and there the order of
 * steps decides the result.
 */
#include "ManagementFixture.h"

#include "core/journal/LoggerUnit.h"
#include "core/files/RecursiveScanUnit.h"
#include "database/adding/FileAddThreadUnit.h"
#include "database/ManagementSql.h"
#include "platform/drives/Drives.h"

#include <QDateTime>
#include <QDirIterator>
#include <QFile>
#include <QHash>

#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace FileScanTest_cpp {

namespace {

// Creates the parent folders first, because QFile does not create them. The default content makes
// the file non-empty, which matters since a plain walk passes over zero-byte files; pass
// QByteArray() to get an empty one. A failed ASSERT_TRUE returns from this helper alone, so the
// caller goes on with the failure recorded.
void WriteFile(const QString &Name, const QByteArray &Data = QByteArray("data"))
{
  QDir().mkpath(QFileInfo(Name).path());
  QFile f(Name);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(Data);
}

// Keeps the list's order, so comparing the result checks order and repeats as well as content. The
// cast is there to call GetItem on a const list; only the path is read through it.
QStringList Names(const TFileVolumeList &List)
{
  QStringList names;
  for (int i = 0; i < List.GetCount(); ++i)
    names << const_cast<TFileVolumeList &>(List).GetItem(i).Path;
  return names;
}

// Gives each test a fresh tree under Root and helpers to name its files and to run an adding scan
// over it.
class FileScanTest : public ManagementFixture
{
protected:
  void SetUp() override
  {
    // The base has to run first, as Root is built from its Folder.
    ManagementFixture::SetUp();
    Root = Folder + QStringLiteral("/music");
    // An album on two discs with its pictures, a folder of two artists, and what the walk must
    // pass over: a zero-byte file, a dot-folder, a link back to the top, a FIFO, a name that is
    // not UTF-8 and a file of another type.
    for (const char *cd : {"CD1", "CD2"})
      for (const char *track : {"Track 10.mp3", "Track 2.mp3", "Track 1.mp3"})
        WriteFile(QStringLiteral("%1/Artist/Album/%2/%3").arg(Root, QLatin1String(cd), QLatin1String(track)));
    WriteFile(Root + QStringLiteral("/Artist/Album/cover.jpg"));
    WriteFile(Root + QStringLiteral("/Artist/Album/back.jpg"));
    WriteFile(Root + QStringLiteral("/Duets/one.MP3"));
    WriteFile(Root + QStringLiteral("/Duets/two.mp3"));
    // Left out by a plain walk, yet reported by the adding scan, so it is missing from AllTracks()
    // and tests of that scan put it in by hand.
    WriteFile(Root + QStringLiteral("/empty.mp3"), QByteArray());
    WriteFile(Root + QStringLiteral("/.hidden/h.mp3"));
    WriteFile(Root + QStringLiteral("/.listed.mp3"));
    WriteFile(Root + QStringLiteral("/notes.txt"));
    // The target is relative to the link's own folder, so Duets/loop leads to Root. A walk that
    // followed it would meet the same files again and again.
    ASSERT_EQ(symlink("..", QFile::encodeName(Root + QStringLiteral("/Duets/loop")).constData()), 0);
    // The name fits the mask, so only the file type can keep it out. Opening a FIFO for reading
    // would normally block until a writer comes.
    ASSERT_EQ(mkfifo(QFile::encodeName(Root + QStringLiteral("/pipe.mp3")).constData(), 0600), 0);
    // Made with fopen on raw bytes, because a lone 0xFF is never valid UTF-8 and would not survive
    // a trip through QString.
    FILE *raw = fopen((QFile::encodeName(Root) + "/bad\xff.mp3").constData(), "w");
    ASSERT_NE(raw, nullptr);
    fputs("data", raw);
    fclose(raw);
    // Mixes valid and invalid bytes: E9 before a space is no complete sequence, C3 A9 is a proper
    // é, and the last C3 lacks its second byte. The walk is expected to write it as Caf\xE9
    // ét\xC3/, escaping just the two broken bytes.
    const QByteArray folder = QFile::encodeName(Root) + "/Caf\xe9 \xc3\xa9t\xc3";
    ASSERT_EQ(mkdir(folder.constData(), 0700), 0);
    raw = fopen((folder + "/inside.mp3").constData(), "w");
    ASSERT_NE(raw, nullptr);
    fputs("data", raw);
    fclose(raw);
    // Undecodable as well, but a .txt: a walk for tracks must not list it among the skipped names.
    raw = fopen((QFile::encodeName(Root) + "/notes\xff.txt").constData(), "w");
    ASSERT_NE(raw, nullptr);
    fclose(raw);
  }

  QStringList Expected(const QStringList &Relative) const
  {
    QStringList files;
    for (const QString &r : Relative)
      files << Root + QLatin1Char('/') + r;
    return files;
  }
  // The tracks a plain walk finds, in its order: files of a folder before its subfolders, and
  // numbers by value, so Track 2 comes before Track 10. Tests address it by position: 0 is
  // .listed.mp3, 1 to 3 are CD1, 4 to 6 are CD2, 7 and 8 are Duets. Inserting a track shifts those
  // slices.
  QStringList AllTracks() const
  {
    return Expected({QStringLiteral(".listed.mp3"), QStringLiteral("Artist/Album/CD1/Track 1.mp3"),
                     QStringLiteral("Artist/Album/CD1/Track 2.mp3"), QStringLiteral("Artist/Album/CD1/Track 10.mp3"),
                     QStringLiteral("Artist/Album/CD2/Track 1.mp3"), QStringLiteral("Artist/Album/CD2/Track 2.mp3"),
                     QStringLiteral("Artist/Album/CD2/Track 10.mp3"), QStringLiteral("Duets/one.MP3"),
                     QStringLiteral("Duets/two.mp3")});
  }

  // What one adding scan left behind, copied out of the worker before it is destroyed.
  struct TScan
  {
    TFileVolumeList Result;
    QStringList Pictures;
    bool Skipped = false;
    bool SomeKnown = false;
    QString Error;
  };
  // Runs the scan in the calling thread by calling Execute() directly, so the results can be read
  // as soon as it returns. All folders get the same Recursive flag and the fixture's VolumeId. The
  // worker fills scan.Result and scan.Pictures in place.
  TScan Scan(const QStringList &Folders, bool Restrict, bool Recursive = true, const QStringList &Exclusions = {})
  {
    TFileVolumeList folders;
    for (const QString &f : Folders)
      folders.Add(f, VolumeId, Recursive);
    TScan scan;
    // These track masks have to equal the ones a test passes to StartWalkAhead, since a walk made
    // with other masks is not taken.
    TFileAddThread worker(folders, Session, scan.Result, Restrict, &scan.Pictures, Exclusions,
                          QStringLiteral("*.mp3;*.ogg;"));
    worker.Execute();
    scan.Skipped = worker.HasSkippedNames();
    scan.SomeKnown = worker.SomeAlreadyKnown();
    scan.Error = worker.ErrorText();
    return scan;
  }

  QString Root;
};

// Runs its tests once for each database engine it is instantiated with, for checks that depend on
// how the engine compares stored paths and names.
class FileScanEngineTest : public FileScanTest, public ::testing::WithParamInterface<TAdoEngine>
{
protected:
  TAdoEngine Engine() const override { return GetParam(); }
};

} // namespace

TEST_F(FileScanTest, WalkTakesEachFileOnceInNaturalOrder)
{
  TRecursiveScan scan;
  // The tracks were written as 10, 2, 1, so a match with AllTracks() cannot come from creation
  // order.
  scan.ScanFolder(Root, QStringLiteral("*.mp3;"));
  EXPECT_EQ(scan.Files, AllTracks());
  EXPECT_TRUE(scan.HasSkippedNames);
  // What would have been taken is named, its bytes that are not UTF-8 written out; a file that no
  // mask takes is not.
  QStringList skipped = scan.SkippedNames;
  // Sorted to make the comparison independent of the order in which names were met. By code point
  // the capital C of the folder comes before the b of the file. The trailing slash marks a skipped
  // folder, whose inside.mp3 is not reported separately.
  skipped.sort();
  EXPECT_EQ(skipped, Expected({QStringLiteral("Caf\\xE9 \u00e9t\\xC3/"), QStringLiteral("bad\\xFF.mp3")}))
      << skipped.join(QLatin1Char('|')).toStdString();

  // Files the caller knows are left out; the others keep their order.
  QStringList others;
  // Keeps the odd positions 1, 3, 5 and 7: CD1 tracks 1 and 10, CD2 track 2 and one.MP3.
  for (qsizetype i = 0; i < AllTracks().size(); ++i)
    if (i % 2 == 1)
      others << AllTracks().at(i);
  TRecursiveScan skipping;
  // Skip returns true for a file to leave out and must be set before the walk starts.
  skipping.Skip = [&](const QString &File) { return !others.contains(File); };
  skipping.ScanFolder(Root, QStringLiteral("*.mp3;"));
  EXPECT_EQ(skipping.Files, others);

  // The *.MP3; row shows that masks ignore case. In the flat *.*; row the zero-byte file, the FIFO
  // and both undecodable names directly in Root drop out, which leaves two files.
  const struct
  {
    const char *Masks;
    bool Flat;
    QStringList Files;
  } cases[] = {
      {"*.mp3", false, {}}, // a mask needs its ";"
      {"*.MP3;", false, AllTracks()},
      {"*.mp3;", true, Expected({QStringLiteral(".listed.mp3")})},
      {"*.jpg;", false, Expected({QStringLiteral("Artist/Album/back.jpg"), QStringLiteral("Artist/Album/cover.jpg")})},
      {"*.*;", true, Expected({QStringLiteral(".listed.mp3"), QStringLiteral("notes.txt")})},
  };
  for (const auto &c : cases) {
    TRecursiveScan s;
    if (c.Flat)
      s.ScanFolderFlat(Root, QLatin1String(c.Masks));
    else
      s.ScanFolder(Root, QLatin1String(c.Masks));
    EXPECT_EQ(s.Files, c.Files) << c.Masks;
  }
}

// The pictures a scan lists beside its tracks are those a walk of their own would find, in its
// order: empty pictures, pictures of hidden folders and names that do not decode stay out, hidden
// pictures and upper-case endings are in, and the tracks and the names skipped do not change.
TEST_F(FileScanTest, PicturesListedByTheSameWalkAreThoseOfAWalkOfTheirOwn)
{
  // also.mp3.jpg has a track ending in the middle of its name and must count as a picture only;
  // .hidden/inside.jpg lies in a folder the walk does not enter.
  for (const char *name : {"Artist/Album/CD1/Scan 10.JPG", "Artist/Album/CD1/Scan 2.png", "Duets/.hidden.gif",
                           "Duets/cover.jpeg", ".hidden/inside.jpg", "top.bmp", "also.mp3.jpg"})
    WriteFile(Root + QLatin1Char('/') + QLatin1String(name));
  WriteFile(Root + QStringLiteral("/Duets/empty.jpg"), QByteArray());
  FILE *raw = fopen((QFile::encodeName(Root) + "/Duets/bad\xff.jpg").constData(), "w");
  ASSERT_NE(raw, nullptr);
  fputs("data", raw);
  fclose(raw);

  const QString tracks = QStringLiteral("*.mp3;*.ogg;");
  const QString pictures = TFileAddThread::PictureMasks;
  // Besides folders, an item may be a path leading through a link, a single picture, an empty
  // picture or nothing that exists. In each case the combined walk has to agree with two separate
  // ones.
  const struct
  {
    QString Item;
    bool Flat;
  } cases[] = {
      {Root, false},
      {Root, true},
      {Root + QStringLiteral("/Duets/loop/Artist"), false},
      {Root + QStringLiteral("/Artist/Album/cover.jpg"), false},
      {Root + QStringLiteral("/Duets/empty.jpg"), false},
      {Root + QStringLiteral("/missing"), false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Item.toStdString() + (c.Flat ? " (flat)" : ""));
    const auto walk = [&](TRecursiveScan &Scan, const QString &Masks) {
      if (c.Flat)
        Scan.ScanFolderFlat(c.Item, Masks);
      else
        Scan.ScanFolder(c.Item, Masks);
    };
    // Three separate scans, so that no list carries over: tracks alone, pictures alone, and both
    // in one walk with the pictures as the second set of masks.
    TRecursiveScan alone, ownPictures, both;
    walk(alone, tracks);
    walk(ownPictures, pictures);
    both.OtherMasks = pictures;
    walk(both, tracks);
    EXPECT_EQ(both.OtherFiles, ownPictures.Files);
    EXPECT_EQ(both.Files, alone.Files);
    EXPECT_EQ(both.HasSkippedNames, alone.HasSkippedNames);
    EXPECT_EQ(both.SkippedNames, alone.SkippedNames);
  }

  // The adding scan takes its pictures so, without those the exclusions name, item after item.
  const QStringList items = {Root + QStringLiteral("/Artist/Album/CD1"), Root + QStringLiteral("/Artist")};
  const TScan scan = Scan(items, false, true, {QStringLiteral("Scan 2")});
  QStringList expected;
  for (const QString &item : items) {
    TRecursiveScan own;
    own.ScanFolder(item, pictures);
    for (const QString &file : std::as_const(own.Files))
      if (!file.contains(QStringLiteral("Scan 2")))
        expected << file;
  }
  EXPECT_EQ(scan.Pictures, expected);
  EXPECT_EQ(scan.Pictures,
            Expected({QStringLiteral("Artist/Album/CD1/Scan 10.JPG"), QStringLiteral("Artist/Album/back.jpg"),
                      QStringLiteral("Artist/Album/cover.jpg"), QStringLiteral("Artist/Album/CD1/Scan 10.JPG")}))
      << scan.Pictures.join(QLatin1Char('|')).toStdString();
}

// Names that collate alike come in code-point order; the listing's times stay with their files.
TEST_F(FileScanTest, NamesThatCollateAlikeKeepCodePointOrderAndTimesFollowTheirFiles)
{
  const QString flat = Folder + QStringLiteral("/flat");
  // Written out of order, with two pairs that differ in case alone. For those the code point
  // decides, so A9 comes before a9 and B before b, while 9 still sorts before 10.
  const QStringList written = {"b.mp3", "B.mp3", "a10.mp3", "a9.mp3", "A9.mp3"};
  QHash<QString, qint64> times;
  for (qsizetype i = 0; i < written.size(); ++i) {
    const QString name = flat + QLatin1Char('/') + written.at(i);
    WriteFile(name);
    // One hour apart by writing position, so a time attached to the wrong file shows: b.mp3 gets
    // 1000000000 and a9.mp3, at index 3, gets 1000010800.
    times.insert(name, 1000000000 + i * 3600);
    // The time is set after WriteFile has closed the file, as writing would renew it. ReadWrite
    // opens without truncating.
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::fromSecsSinceEpoch(times.value(name)), QFileDevice::FileModificationTime));
  }
  TRecursiveScan scan;
  scan.KeepTimes = true;
  scan.ScanFolderFlat(flat, QStringLiteral("*.mp3;"));
  QStringList expected;
  for (const char *name : {"A9.mp3", "a9.mp3", "a10.mp3", "B.mp3", "b.mp3"})
    expected << flat + QLatin1Char('/') + QLatin1String(name);
  EXPECT_EQ(scan.Files, expected);
  // Fatal on purpose: the loop below indexes both lists with one counter.
  ASSERT_EQ(scan.Times.size(), scan.Files.size());
  for (qsizetype i = 0; i < scan.Files.size(); ++i)
    EXPECT_EQ(scan.Times.at(i), times.value(scan.Files.at(i))) << scan.Files.at(i).toStdString();
}

// Scans three times with the stored rows growing in between: nothing known, CD1 known, everything
// known. Limiting the lookup to the scanned folders must not change any result.
TEST_F(FileScanTest, NewFilesAreThoseNotStoredYet)
{
  // The empty file is found too: the adding job names it in its report when it skips it.
  const QStringList found = AllTracks().mid(0, 1) + Expected({QStringLiteral("empty.mp3")}) + AllTracks().mid(1);
  for (const bool restrict : {false, true}) {
    SCOPED_TRACE(restrict ? "restricted to the folders" : "all stored files");
    // The first round stores every file, so the second has to start from an empty table.
    Main->Execute(QStringLiteral("DELETE FROM tblDetail"));
    TScan first = Scan({Root}, restrict, true, {QStringLiteral("back")});
    EXPECT_EQ(Names(first.Result), found);
    EXPECT_EQ(first.Result.GetItem(0).VolumeID, VolumeId);
    EXPECT_EQ(first.Pictures, Expected({QStringLiteral("Artist/Album/cover.jpg")}));
    EXPECT_TRUE(first.Skipped);
    EXPECT_FALSE(first.SomeKnown);

    // Store CD1 (and a row elsewhere): those are known now.
    for (const char *t : {"Track 1.mp3", "Track 2.mp3", "Track 10.mp3"})
      AddTrack(Root + QStringLiteral("/Artist/Album/CD1"), QLatin1String(t));
    AddTrack(QStringLiteral("/elsewhere"), QStringLiteral("x.mp3"));
    TScan second = Scan({Root}, restrict);
    // In found, empty.mp3 sits at index 1 and CD1 at 2 to 4. Leaving out those three gives the
    // first two entries and everything from index 5.
    EXPECT_EQ(Names(second.Result), found.mid(0, 2) + found.mid(5));
    EXPECT_TRUE(second.SomeKnown);

    // Stores the remaining files, empty.mp3 included, split into folder and name as the table
    // keeps them.
    for (const QString &file : found.mid(0, 2) + found.mid(5)) {
      const auto [path, name] = ManagementSql::SplitFileName(file);
      AddTrack(path, name);
    }
    EXPECT_EQ(Scan({Root}, restrict).Result.GetCount(), 0);
  }
}

// Only b.mp3 is stored under its exact folder and name. Rockabilly/a.mp3 shares just a prefix with
// Rock, Song.mp3 differs from song.mp3 in case, and 1000xPure would match 100%_Pure if that were
// read as a LIKE pattern, with % as 0 and _ as x. A loose comparison would therefore drop new
// files as known.
TEST_P(FileScanEngineTest, KnownFilesMatchWholeFoldersAndExactNames)
{
  const QString rock = Folder + QStringLiteral("/x/Rock");
  const QString pure = Folder + QStringLiteral("/x/100%_Pure");
  for (const QString &f : {rock + QStringLiteral("/a.mp3"), rock + QStringLiteral("/b.mp3"),
                           rock + QStringLiteral("/song.mp3"), pure + QStringLiteral("/c.mp3")})
    WriteFile(f);
  AddTrack(Folder + QStringLiteral("/x/Rockabilly"), QStringLiteral("a.mp3"));
  AddTrack(rock, QStringLiteral("b.mp3"));
  AddTrack(rock, QStringLiteral("Song.mp3"));
  AddTrack(Folder + QStringLiteral("/x/1000xPure"), QStringLiteral("c.mp3"));
  // Stored files of a removable medium are known like any others.
  LumoraDrives::OverrideDrive(rock, LumoraDrives::TDriveKind::Removable, true);
  for (const bool restrict : {false, true}) {
    TScan scan = Scan({rock, pure}, restrict);
    EXPECT_EQ(Names(scan.Result), (QStringList{rock + QStringLiteral("/a.mp3"), rock + QStringLiteral("/song.mp3"),
                                               pure + QStringLiteral("/c.mp3")}))
        << restrict;
    EXPECT_TRUE(scan.SomeKnown);
  }
  // The override is not tied to this fixture object, so it is removed before the test ends. The
  // checks above are EXPECT ones and do not return early.
  LumoraDrives::ClearDriveOverrides();
}

LUMORA_INSTANTIATE_ENGINES(FileScanEngineTest);

// The result list is input as well as output. The stored Track 1 is taken out of it, other.mp3 is
// not stored and stays in front, and the files found follow, each once although CD1 is covered by
// two items. They are indices 2 to 6 of AllTracks(): two left from CD1 and three from CD2.
TEST_F(FileScanTest, FilesHandedInThatAreStoredAreDroppedAndNothingRepeats)
{
  const QString cd1 = Root + QStringLiteral("/Artist/Album/CD1");
  AddTrack(cd1, QStringLiteral("Track 1.mp3"));
  TFileVolumeList folders, result;
  folders.Add(Root + QStringLiteral("/Artist"), VolumeId, true);
  folders.Add(cd1, VolumeId, false); // the same files again, through a second item
  result.Add(cd1 + QStringLiteral("/Track 1.mp3"), VolumeId, true);
  result.Add(Folder + QStringLiteral("/other.mp3"), 7, true);
  TFileAddThread worker(folders, Session, result, true, nullptr, {}, QStringLiteral("*.mp3;"));
  worker.Execute();
  EXPECT_EQ(Names(result), QStringList{Folder + QStringLiteral("/other.mp3")} + AllTracks().mid(2, 5));
}

TEST_F(FileScanTest, RunsAsAThreadAndReportsProgressAndErrors)
{
  TFileVolumeList folders, result;
  folders.Add(Root + QStringLiteral("/Artist/Album/CD2"), VolumeId, true);
  QStringList pictures;
  TFileAddThread worker(folders, Session, result, false, &pictures, {}, QStringLiteral("*.mp3;"));
  QObject receiver;
  QList<TFileAddProgress> progress;
  bool finished = false;
  // With receiver as context, the handler runs in the thread receiver lives in and not in the
  // worker. The lists it fills therefore need no lock.
  QObject::connect(&worker, &TFileAddThread::Progress, &receiver, [&](TFileAddProgress Values) {
    EXPECT_TRUE(QThread::currentThread() == receiver.thread());
    progress << Values;
  });
  QObject::connect(&worker, &QThread::finished, &receiver, [&] { finished = true; });
  worker.start();
  // Waiting blocks this thread, so the queued signals are still undelivered afterwards. The
  // processEvents() call runs the handlers, and before it progress and finished would look
  // untouched.
  ASSERT_TRUE(worker.wait(5000));
  QCoreApplication::processEvents();
  EXPECT_TRUE(finished);
  EXPECT_EQ(Names(result), AllTracks().mid(4, 3));
  ASSERT_FALSE(progress.isEmpty());
  const TFileAddProgress last = progress.last();
  EXPECT_EQ(last.FoundIndex, 3);
  EXPECT_EQ(last.FoundCount, 3);

  // A database that cannot be read: nothing is scanned and the starter learns why.
  TMemoryDatabaseSession broken;
  TAdoConnectionInfo info = Session.GetConnectionInfo();
  // The folder of this path does not exist either, so the database file cannot simply be created
  // on opening.
  info.FileName = Folder + QStringLiteral("/missing/none.sqlite");
  broken.SetConnectionInfo(info);
  TFileVolumeList untouched;
  untouched.Add(QStringLiteral("/kept.mp3"), 1, true);
  TFileAddThread failing(folders, broken, untouched, false, nullptr, {}, QStringLiteral("*.mp3;"));
  failing.Execute();
  EXPECT_FALSE(failing.ErrorText().isEmpty());
  // On failure the list handed in keeps what it held, neither emptied nor extended.
  EXPECT_EQ(Names(untouched), QStringList{QStringLiteral("/kept.mp3")});
}

TEST_F(FileScanTest, AFileWhoseNameIsNotUtf8IsNamedInTheJournal)
{
  // The journal has to be open before the scan, which writes the skipped names to it, and is read
  // back before it is freed.
  CreateJournal(false);
  const TScan scan = Scan({Root}, false);
  const QString journal = QString::fromUtf8(lumora::test::ReadFile(GetJournalFileName()));
  FreeJournal();
  EXPECT_TRUE(scan.Skipped);
  // Every other file is found, the empty one too (the adding job names it when it skips it).
  EXPECT_EQ(Names(scan.Result), AllTracks().mid(0, 1) + Expected({QStringLiteral("empty.mp3")}) + AllTracks().mid(1));
  for (const QString &name : {QStringLiteral("bad\\xFF.mp3"), QStringLiteral("Caf\\xE9 \u00e9t\\xC3/")})
    EXPECT_TRUE(
        journal.contains(QStringLiteral("Not added, the name is not valid UTF-8: ") + Root + QLatin1Char('/') + name))
        << name.toStdString() << "\n"
        << journal.toStdString();
}

// An AutoPlay start lists its folder while the start waits. The scan takes that listing only
// where a walk now would give the same: every folder it entered as it was, none changed too
// shortly before the walk for a change after it to show, the same masks, no empty picture.
TEST_F(FileScanTest, AWalkMadeAheadIsTakenOnlyWhileNoFolderOfItChanged)
{
  const QString tracks = QStringLiteral("*.mp3;*.ogg;");
  const QString pictures = TFileAddThread::PictureMasks;
  // Sets folder times back by an hour. SetUp and WriteFile have just changed these folders, and a
  // walk over such recent ones would be refused whatever the case is about. It must run after the
  // last write that should not count.
  const auto age = [&] {
    const timespec hourAgo = {time(nullptr) - 3600, 0};
    const timespec times[2] = {hourAgo, hourAgo};
    QStringList folders = {Root};
    QDirIterator it(Root, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
      folders << it.next();
    for (const QString &folder : folders)
      utimensat(AT_FDCWD, QFile::encodeName(folder).constData(), times, 0);
  };
  // A walk made on the spot with the same settings, as the measure for the one made ahead.
  const auto fresh = [&] {
    TRecursiveScan scan;
    scan.TakeEmptyFiles = true;
    scan.OtherMasks = pictures;
    scan.ScanFolder(Root, tracks);
    return scan;
  };
  // Renews the folder's time without touching its contents, so the refusal rests on the time
  // alone.
  const auto changedNow = [](const QString &Folder) {
    const timespec times[2] = {{0, UTIME_NOW}, {0, UTIME_NOW}};
    utimensat(AT_FDCWD, QFile::encodeName(Folder).constData(), times, 0);
  };
  const struct
  {
    const char *What;
    QString Masks;
    std::function<void()> Before, After; // changes before the walk and once it is under way
    bool Taken;
  } cases[] = {
      {"the tree as it was", tracks, {}, {}, true},
      {"a folder changed just before",
       tracks,
       [&] { changedNow(Root + QStringLiteral("/Artist/Album/CD1")); },
       {},
       false},
      {"other masks", QStringLiteral("*.mp3;"), {}, {}, false},
      {"a file added since",
       tracks,
       {},
       [&] { WriteFile(Root + QStringLiteral("/Artist/Album/CD2/Track 3.mp3")); },
       false},
      {"a folder gone since", tracks, {}, [&] { QDir(Root + QStringLiteral("/Duets")).removeRecursively(); }, false},
  };
  // The cases share one tree and leave their changes in it: Track 3 stays, and Duets is gone after
  // the last one. That is why the comparison walk is made anew in each round.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.What);
    age();
    if (c.Before)
      c.Before();
    const TRecursiveScan before = fresh();
    TRecursiveScan::StartWalkAhead(Root, tracks, pictures);
    // Whether the walk has passed the changed folder or not, it is not taken.
    if (c.After)
      c.After();
    TRecursiveScan taking;
    taking.TakeEmptyFiles = true;
    taking.OtherMasks = pictures;
    // Asked once per walk: whatever the first answer, the second call must find nothing left to
    // take.
    ASSERT_EQ(taking.TakeWalkAhead(Root, c.Masks), c.Taken);
    EXPECT_FALSE(taking.TakeWalkAhead(Root, c.Masks)) << "a walk is taken once";
    if (!c.Taken)
      continue;
    EXPECT_EQ(taking.Files, before.Files);
    EXPECT_EQ(taking.OtherFiles, before.OtherFiles);
    EXPECT_EQ(taking.HasSkippedNames, before.HasSkippedNames);
    EXPECT_EQ(taking.SkippedNames, before.SkippedNames);
  }

  // The adding scan takes it and finds what it finds without it; an empty picture, which a write
  // could fill meanwhile, leaves it unused.
  age();
  // Made while no walk is waiting, since the loop has used up each one, so this is the scan's own
  // result for the tree as the cases left it.
  const TScan own = Scan({Root}, false);
  for (const bool emptyPicture : {false, true}) {
    SCOPED_TRACE(emptyPicture ? "an empty picture" : "the adding scan");
    if (emptyPicture) {
      // Also brings back the Duets folder, which the last case removed. The folders are aged again
      // afterwards, so the empty picture is the one reason left to refuse the walk. It is not
      // listed as a picture, so the results still equal those in own.
      WriteFile(Root + QStringLiteral("/Duets/empty.jpg"), QByteArray());
      age();
    }
    TRecursiveScan::StartWalkAhead(Root, tracks, pictures);
    const TScan taken = Scan({Root}, false);
    EXPECT_EQ(Names(taken.Result), Names(own.Result));
    EXPECT_EQ(taken.Pictures, own.Pictures);
    EXPECT_EQ(taken.Skipped, own.Skipped);
    TRecursiveScan again;
    again.TakeEmptyFiles = true;
    again.OtherMasks = pictures;
    EXPECT_FALSE(again.TakeWalkAhead(Root, tracks)) << "the adding scan asked for it";
    // Started once more to show that the walk itself could be taken in the first round. The
    // refusal just above then means that the adding scan had already used it.
    TRecursiveScan::StartWalkAhead(Root, tracks, pictures);
    EXPECT_EQ(again.TakeWalkAhead(Root, tracks), !emptyPicture);
  }
}

} // namespace FileScanTest_cpp
