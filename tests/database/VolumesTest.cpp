/*
 * Exercises the volume side of the data module: which volume a file belongs to, how root paths are
 * stored, and what deleting, creating and moving do to the related rows. Tests call the module and
 * then check the tables through SQL or its getters. Dialogs, job state and busy display are
 * replaced by callbacks in VolumeHooks, which a test sets before the call that needs them. The
 * fixture's LibraryId and VolumeId serve as the starting library and fallback volume.
 */
#include "DataModuleFixture.h"

#include "core/types/L2DataTypesUnit.h"
#include "database/collection/DataModuleLumora.h"
#include "platform/drives/Drives.h"

#include <algorithm>

namespace {

class VolumesTest : public DataModuleFixture
{
protected:
  // Reads the stored roots straight from the table, in the form without a trailing slash. They are
  // sorted here, so callers compare content and not insertion order.
  QStringList Roots(int Volume)
  {
    QStringList roots;
    TAdoDataSet data(*Main);
    data.Open(QStringLiteral("SELECT path FROM tblVolumePaths WHERE volume_id = ?"), {Volume});
    for (; !data.Eof(); data.Next())
      roots << data.Field(0).toString();
    roots.sort();
    return roots;
  }
};

} // namespace

TEST_F(VolumesTest, FileBelongsToTheInnermostRootThatHoldsIt)
{
  const int music = Lumora->AddVolume(LibraryId, QStringLiteral("Music"), 1);
  const int live = Lumora->AddVolume(LibraryId, QStringLiteral("Live"), 2);
  const int usb = Lumora->AddVolume(LibraryId, QStringLiteral("USB"), 3);
  ASSERT_GT(usb, live);
  // Stored in this order, so that the first row read is not the answer.
  Lumora->AddVolumePath(music, QStringLiteral("/m/"));
  Lumora->AddVolumePath(live, QStringLiteral("/m/Rock/Live"));
  Lumora->AddVolumePath(usb, QStringLiteral("/media/u/USB"));
  // Roots match whole folder names, not text prefixes: "/m/Rock/Lively" starts with "/m/Rock/Live"
  // but lies only under "/m/", so it goes to Music. "/media/u/USB2" fits no root and falls back to
  // VolumeId with the unmatched flag set. "/M" shows that case counts.
  const struct
  {
    const char *File;
    int Volume;
    bool Unmatched;
  } cases[] = {
      {"/m/Rock/Live/1999/a.mp3", live, false}, {"/m/Rock/Live/a.mp3", live, false},
      {"/m/Rock/a.mp3", music, false},          {"/m/Rock/Lively/a.mp3", music, false},
      {"/media/u/USB/a.mp3", usb, false},       {"/media/u/USB2/a.mp3", VolumeId, true},
      {"/M/Rock/a.mp3", VolumeId, true},        {"/a.mp3", VolumeId, true},
  };
  for (const auto &c : cases) {
    // Starts as the opposite of the expected flag, so the check fails if the call leaves it
    // unwritten.
    bool unmatched = !c.Unmatched;
    EXPECT_EQ(Lumora->GetVolumeIdForFile(QLatin1String(c.File), unmatched), c.Volume) << c.File;
    EXPECT_EQ(unmatched, c.Unmatched) << c.File;
  }
}

TEST_F(VolumesTest, SettingPathsMergesNestsAndIsOneTransaction)
{
  Lumora->AddVolumePath(VolumeId, QStringLiteral("/A"));
  // New paths are added to the stored "/A". "/A/b" is dropped because "/A" already covers it,
  // "/C/" loses its carriage return and slash, "/a" stays as a different folder from "/A", and
  // "/C/d/" falls under "/C". That leaves three roots.
  Lumora->SetVolumePaths(QStringLiteral("/A/b\n/C/\r\n/a\n/C/d/\n"), VolumeId);
  EXPECT_EQ(Roots(VolumeId), (QStringList{QStringLiteral("/A"), QStringLiteral("/C"), QStringLiteral("/a")}));
  QStringList lines;
  // The getter hands paths out with a trailing slash, unlike the stored form that Roots shows.
  Lumora->GetVolumePaths(lines, VolumeId);
  lines.sort();
  EXPECT_EQ(lines, (QStringList{QStringLiteral("/A/"), QStringLiteral("/C/"), QStringLiteral("/a/")}));

  // A failing insert leaves the stored paths as they were.
  Main->Execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON tblVolumePaths WHEN NEW.Path = '/fail' "
                               "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
  // The trigger rejects "/fail" only. "/z" would be accepted alone, so its absence afterwards
  // shows that the whole call is undone.
  EXPECT_ANY_THROW(Lumora->SetVolumePaths(QStringLiteral("/fail\n/z"), VolumeId));
  EXPECT_EQ(Roots(VolumeId), (QStringList{QStringLiteral("/A"), QStringLiteral("/C"), QStringLiteral("/a")}));

  // The folders of a large tree, more than one statement's rows, get their keys in their order.
  QStringList expected = {QStringLiteral("/A"), QStringLiteral("/C"), QStringLiteral("/a")};
  // Paths are handed over in descending order. The number is padded to three digits, as in
  // "/t100/007", so that sorting by text equals sorting by number.
  for (const int count : {100, 250}) {
    QStringList added;
    for (int i = count - 1; i >= 0; --i)
      added << QStringLiteral("/t%1/%2").arg(count).arg(i, 3, 10, QLatin1Char('0'));
    Lumora->SetVolumePaths(added.join(QLatin1Char('\n')), VolumeId);
    std::sort(added.begin(), added.end());
    // Roots stored earlier keep their keys, so each round's sorted paths follow all former ones.
    expected << added;
    QStringList stored;
    TAdoDataSet data(*Main);
    // Ordering by key reveals the insertion order, which must be the sorted one even when the rows
    // are spread over several statements.
    data.Open(QStringLiteral("SELECT path FROM tblVolumePaths WHERE volume_id = ? ORDER BY VolumePath_ID"), {VolumeId});
    for (; !data.Eof(); data.Next())
      stored << data.Field(0).toString();
    EXPECT_EQ(stored, expected) << count;
  }
}

TEST_F(VolumesTest, DeletingAVolumeTakesItsRowsAndNothingElse)
{
  const int other = Lumora->AddVolume(LibraryId, QStringLiteral("Other"), 0);
  const int first = AddTrack(QStringLiteral("/m"), QStringLiteral("a.mp3"));
  AddTrack(QStringLiteral("/m"), QStringLiteral("b.mp3"));
  Main->Execute(QStringLiteral("INSERT INTO tblComments (Detail_ID, CommentName, CommentContent) VALUES (?, 'c', 'x')"),
                {first});
  Main->Execute(QStringLiteral("INSERT INTO tblAutoSyncPaths (Volume_ID, Path) VALUES (?, '/m')"), {VolumeId});
  Lumora->AddVolumePath(VolumeId, QStringLiteral("/m"));
  // Inserted directly to put the track in the other volume; it is the one row that must survive
  // the first deletion.
  const int kept = static_cast<int>(Main->InsertAndGetKey(
      QStringLiteral("INSERT INTO tblDetail (Volume_ID, path, filename) VALUES (?, '/o', 'c.mp3')"), {other},
      QStringLiteral("tblDetail")));
  Lumora->AddVolumePath(other, QStringLiteral("/o"));

  // Refused while a job runs, with the message.
  bool jobRunning = true;
  int messages = 0;
  QList<bool> busy;
  int totals = 0;
  // The callbacks capture the locals by reference, so changing jobRunning below changes what the
  // module sees without setting the hook again.
  Lumora->VolumeHooks.IsJobRunning = [&] { return jobRunning; };
  Lumora->VolumeHooks.ShowJobRunningMessage = [&] { ++messages; };
  Lumora->VolumeHooks.SetBusy = [&](bool Busy) { busy << Busy; };
  Lumora->VolumeHooks.UpdateAllArtistTotals = [&] { ++totals; };
  // A refusal shows one message and leaves all three tracks. It also never reaches SetBusy, since
  // the list below holds only the calls of the later deletion.
  EXPECT_FALSE(Lumora->DeleteVolume(VolumeId, true));
  EXPECT_EQ(messages, 1);
  EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM tblDetail")), 3);
  EXPECT_FALSE(Lumora->TakeLibrariesChanged());

  jobRunning = false;
  EXPECT_TRUE(Lumora->DeleteVolume(VolumeId, true));
  // Busy is switched on once and off once, in that order, and the artist totals are recalculated a
  // single time for the whole deletion.
  EXPECT_EQ(busy, (QList<bool>{true, false}));
  EXPECT_EQ(totals, 1);
  EXPECT_FALSE(Lumora->VolumeExists(VolumeId));
  EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM tblDetail WHERE detail_id <> ?"), {kept}), 0);
  EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM tblComments")), 0);
  EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM tblAutoSyncPaths")), 0);
  EXPECT_EQ(Roots(other), QStringList{QStringLiteral("/o")});
  EXPECT_EQ(Roots(VolumeId), QStringList());
  // Taking the flag also clears it, so the second call returns false. The refused deletion above
  // had not raised it.
  EXPECT_TRUE(Lumora->TakeLibrariesChanged());
  EXPECT_FALSE(Lumora->TakeLibrariesChanged());

  // The library goes with its remaining volume and that volume's tracks.
  EXPECT_TRUE(Lumora->DeleteLibrary(LibraryId));
  EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM tblDetail")), 0);
  EXPECT_EQ(Lumora->GetLibraryName(LibraryId), QString());
}

TEST_F(VolumesTest, EmptyDatabaseGetsADefaultVolume)
{
  Main->Execute(QStringLiteral("DELETE FROM tblVolumes"));
  Main->Execute(QStringLiteral("DELETE FROM tblLibraries"));
  // Without any library the lookup answers -1; the default library and volume are created only by
  // the next call.
  EXPECT_EQ(Lumora->GetFirstLibraryId(), -1);
  const int volume = Lumora->GetDefaultVolumeId();
  ASSERT_GT(volume, 0);
  EXPECT_EQ(Lumora->GetVolumeName(volume), QStringLiteral("Default Volume"));
  const int library = Lumora->GetLibraryIdOfVolume(volume);
  EXPECT_EQ(Lumora->GetLibraryName(library), QStringLiteral("Default Library"));
  EXPECT_EQ(Lumora->FindFileLibrary(QStringLiteral("Default Library")), library);
  // A second call finds the volume just made instead of creating another.
  EXPECT_EQ(Lumora->GetDefaultVolumeId(), volume);
  const int date = Value(QStringLiteral("SELECT CreateDate FROM tblVolumes WHERE volume_id = ?"), {volume}).toInt();
  // The date is stored as one integer, year * 10000 + month * 100 + day, so 9 March ends in 0309
  // and the numbers sort by date.
  EXPECT_EQ(date,
            QDate::currentDate().year() * 10000 + QDate::currentDate().month() * 100 + QDate::currentDate().day());

  // The add volume: the active setting when its volume still exists, else the default.
  int active = 9999;
  // No volume has the id 9999, so the first lookup takes the default. The callback reads active by
  // reference and returns the new volume's id after the assignment below.
  Lumora->VolumeHooks.ActiveAddVolumeID = [&] { return active; };
  EXPECT_EQ(Lumora->GetAddVolumeId(), volume);
  active = Lumora->AddVolume(library, QStringLiteral("Second"), 4);
  EXPECT_EQ(Lumora->GetAddVolumeId(), active);

  EXPECT_EQ(Lumora->GetVolumeIdByName(library, QStringLiteral("Second")), active);
  // Two different misses: 0 when the library has no volume of that name, -1 when the library id
  // itself is -1.
  EXPECT_EQ(Lumora->GetVolumeIdByName(library, QStringLiteral("Missing")), 0);
  EXPECT_EQ(Lumora->GetVolumeIdByName(-1, QStringLiteral("Second")), -1);
  EXPECT_EQ(Lumora->GetVolumeIconIndex(active), 4);
  // Unlike the name lookup, an unknown volume id throws here, so callers must pass an existing
  // one.
  EXPECT_ANY_THROW(Lumora->GetVolumeIconIndex(9999));
}

TEST_F(VolumesTest, SyncFoldersAreRootsAndTrackFoldersOutsideThem)
{
  Lumora->AddVolumePath(VolumeId, QStringLiteral("/m/Rock"));
  AddTrack(QStringLiteral("/m/Rock/Live"), QStringLiteral("a.mp3"));
  AddTrack(QStringLiteral("/m/Rockabilly"), QStringLiteral("b.mp3"));
  AddTrack(QStringLiteral("/m/Rockabilly/CD1"), QStringLiteral("c.mp3"));
  TFileVolumeList list;
  // The list holds the roots plus the topmost track folders outside them. "/m/Rock/Live" is
  // covered by its root, "/m/Rockabilly" only shares the text prefix and so is listed, and its
  // subfolder CD1 is covered by it.
  Lumora->GetVolumeFolders(VolumeId, list);
  QStringList folders;
  for (int i = 0; i < list.GetCount(); ++i) {
    folders << list.GetItem(i).Path;
    EXPECT_EQ(list.GetItem(i).VolumeID, VolumeId);
  }
  EXPECT_EQ(folders, (QStringList{QStringLiteral("/m/Rock"), QStringLiteral("/m/Rockabilly")}));

  // A track moved to a folder of another volume takes that volume.
  const int usb = Lumora->AddVolume(LibraryId, QStringLiteral("USB"), 0);
  Lumora->AddVolumePath(usb, QStringLiteral("/media/USB"));
  // The first argument is an SQL condition that selects the tracks. The target's trailing slash is
  // removed before storing, and the volume follows from the root "/media/USB". As that root
  // already covers the folder, no new one is added.
  Lumora->MoveTracksToFolder(QStringLiteral("filename = 'c.mp3'"), QStringLiteral("/media/USB/Rockabilly/"));
  EXPECT_EQ(Value(QStringLiteral("SELECT path FROM tblDetail WHERE filename = 'c.mp3'")).toString(),
            QStringLiteral("/media/USB/Rockabilly"));
  EXPECT_EQ(Value(QStringLiteral("SELECT volume_id FROM tblDetail WHERE filename = 'c.mp3'")).toInt(), usb);
  EXPECT_EQ(Roots(usb), QStringList{QStringLiteral("/media/USB")});
}

TEST_F(VolumesTest, FolderIsOnlineWhileItsRootCanBeRead)
{
  const QString usb = Folder + QStringLiteral("/media/USB");
  const QString fixed = Folder + QStringLiteral("/home/Music");
  // Both folders really exist on disk, so an offline answer for "/Rock" can come only from the
  // drive override.
  for (const QString &f : {usb + QStringLiteral("/Rock"), fixed + QStringLiteral("/Jazz")})
    QDir().mkpath(f);
  const int usbVolume = Lumora->AddVolume(LibraryId, QStringLiteral("USB"), 0);
  Lumora->AddVolumePath(usbVolume, usb);
  Lumora->AddVolumePath(VolumeId, fixed);
  // Online is decided by the root, not by the folder: "/Gone" was never created but counts as
  // online while its drive is mounted. Unmounting USB does not affect the fixed root. A folder
  // under no root is judged by itself, and "/elsewhere/Pop" does not exist.
  const struct
  {
    QString Folder;
    bool Mounted;
    bool Online;
  } cases[] = {
      {usb + QStringLiteral("/Rock"), true, true},
      {usb + QStringLiteral("/Gone"), true, true}, // a deleted folder on a present medium
      {usb + QStringLiteral("/Rock"), false, false},
      {fixed + QStringLiteral("/Jazz"), false, true},
      {Folder + QStringLiteral("/elsewhere/Pop"), true, false}, // no root, and the folder is gone
  };
  for (const auto &c : cases) {
    LumoraDrives::OverrideDrive(usb, LumoraDrives::TDriveKind::Removable, c.Mounted);
    EXPECT_EQ(Lumora->IsFolderOnline(c.Folder), c.Online) << c.Folder.toStdString() << " mounted " << c.Mounted;
  }
  // Overrides are kept outside the fixture, so they are cleared to keep later tests from seeing a
  // faked drive.
  LumoraDrives::ClearDriveOverrides();
}

TEST_F(VolumesTest, NewLibraryAndVolumeComeFromTheirDialogs)
{
  QString answer;
  // The dialog stores the library itself and returns only its name; NewLibrary has to turn that
  // into an id. An empty name means cancelled.
  Lumora->VolumeHooks.NewLibraryDialog = [&] {
    if (!answer.isEmpty())
      Main->Execute(QStringLiteral("INSERT INTO tblLibraries (LibraryName) VALUES (?)"), {answer});
    return answer;
  };
  // The icon is passed back through the reference parameter, while the name is the return value.
  Lumora->VolumeHooks.NewVolumeDialog = [&](int Library, int &Icon) {
    Icon = 7;
    if (!answer.isEmpty())
      Lumora->AddVolume(Library, answer, Icon);
    return answer;
  };
  int icon = 0;
  // With answer still empty both dialogs act as cancelled: the result is -1 and the changed flag
  // stays down.
  EXPECT_EQ(Lumora->NewLibrary(), -1);
  EXPECT_EQ(Lumora->NewVolume(LibraryId, icon), -1);
  EXPECT_FALSE(Lumora->TakeLibrariesChanged());
  answer = QStringLiteral("Vinyl");
  const int library = Lumora->NewLibrary();
  EXPECT_EQ(Lumora->GetLibraryName(library), answer);
  const int volume = Lumora->NewVolume(library, icon);
  EXPECT_EQ(icon, 7);
  EXPECT_EQ(Lumora->GetVolumeNameInLibrary(library, volume), answer);
  EXPECT_TRUE(Lumora->TakeLibrariesChanged());
}
