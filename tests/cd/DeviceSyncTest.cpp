// The device synchronisation run on generated, tagged MP3 files (mutagen writes the tags) and a
// device folder prepared with files of its own: where the files go, what is copied, kept, deleted
// and moved to the Trash, the log, and the runs that must change nothing on the device.

#include "cd/DeviceSyncFormUnit.h"

#include "EncodeTestSupport.h"

#include "core/settings/RegLumoraUnit.h"
#include "platform/drives/Drives.h"
#include "platform/drives/RemovableMounts.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QThread>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using namespace lumora::test;
using namespace lumora::test::encode;

namespace DeviceSyncTest_cpp {

// argv[1]: the MP3 to copy; argv[2]: JSON [file, artist, album artist, album], empty texts untagged.
// The program keeps the album artist of an MP3 file in its own user-defined frame.
const char kMakeFiles[] = R"PY(
import sys, json, shutil, os
from mutagen.id3 import ID3, TPE1, TXXX, TALB, TIT2
for f, artist, albumartist, album in json.loads(sys.argv[2]):
    os.makedirs(os.path.dirname(f), exist_ok=True)
    shutil.copyfile(sys.argv[1], f)
    if not (artist or albumartist or album):
        continue
    tag = ID3()
    for frame, text in ((TPE1, artist), (TALB, album)):
        if text:
            tag.add(frame(encoding=3, text=text))
    if albumartist:
        tag.add(TXXX(encoding=3, desc='#Lumora2 AlbumArtist', text=albumartist))
    tag.add(TIT2(encoding=3, text=os.path.basename(f)))
    tag.save(f, v2_version=3)
)PY";

// Each test gets a scratch folder holding a tagged library and a device folder beside it. A test
// fills the device with Make or WriteFile, sets Playlists, VolumeRoots or a callback in Sources,
// and calls Run, which leaves its result, the planned items and the log file to be checked. Runs
// within one test share the device folder, so a second Run sees what the first one left there.
class DeviceSync : public EncoderWindowTest
{
protected:
  void SetUp() override
  {
    EncoderWindowTest::SetUp();
    // A skip in SetUp keeps the test body from running, so the tests can rely on base.mp3 being
    // there.
    if (!HaveTools({"sox", "lame"}))
      GTEST_SKIP() << "sox or lame is not installed";
    Scratch = MakeTempDir("device-sync");
    Library = Scratch + "/music";
    Device = Scratch + "/device";
    QDir().mkpath(Device);
    const QString wav = Tone(Scratch + "/base.wav", 0.2);
    // The audio is encoded once and Make copies it, so the generated files differ in tags and
    // times but not in sound.
    ASSERT_EQ(RunProgram("lame", {"--quiet", wav, Scratch + "/base.mp3"}), 0);
    // The four files stand for the ways to a target folder: the album artist goes before the
    // artist, the artist serves when there is no album artist, untagged files get the "Unknown"
    // names, and ".." is a tag text that would be a path step if it were used as it stands.
    Make({{Library + "/a/01 Night.mp3", "Ash", "Ash/Oak", "Night Run"},
          {Library + "/a/02 Day.mp3", "Ash", "", "Night Run"},
          {Library + "/b/untagged.mp3", "", "", ""},
          {Library + "/c/dots.mp3", "Dot", "..", ".."}});
    // Both callbacks read the fixture's members when they are called, so a test may fill Playlists
    // and VolumeRoots after SetUp and change them between runs. An Id without an entry gives an
    // empty list, not an error.
    Sources.PlaylistFiles = [this](int Id) { return Playlists.value(Id); };
    Sources.VolumeRoots = [this] { return VolumeRoots; };
  }

  void Make(const QList<QStringList> &Files)
  {
    // The rows travel to the script as one JSON argument, so names with spaces, slashes or quotes
    // need no escaping here.
    QJsonArray list;
    for (const QStringList &f : Files)
      list.append(QJsonArray::fromStringList(f));
    QByteArray err;
    // The script's error output is caught and added to the failure text, which is where a missing
    // mutagen module would show up.
    ASSERT_EQ(RunProgram("/usr/bin/python3",
                         {"-c", QString::fromUtf8(kMakeFiles), Scratch + "/base.mp3",
                          QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact))},
                         nullptr, &err),
              0)
        << err.toStdString();
  }

  TDeviceSyncResult Run(const QList<TDeviceItem> &Items)
  {
    // A new synchronizer for each run means that nothing is remembered in memory: whatever a later
    // run knows about an earlier one comes from the files on disk. Planned is replaced each time
    // and describes the latest run.
    TDeviceSynchronizer synchronizer(Sources);
    const TDeviceSyncResult result = synchronizer.Synchronize(Items, Device, Log());
    Planned = synchronizer.SyncItems();
    return result;
  }
  // The log lies beside the device folder, not in it, so it cannot be taken for one of the
  // device's files.
  QString Log() const { return Scratch + "/dev-synclog.txt"; }
  // Splitting a text that ends in a line break leaves an empty last entry, which matters to checks
  // that count lines from the end.
  QStringList LogLines() const { return QString::fromUtf8(ReadFile(Log())).split("\r\n"); }
  // Counts whole lines that are equal to Line, letter case included; use filter on LogLines for a
  // part of a line.
  int LogCount(const QString &Line) const { return int(LogLines().count(Line)); }
  // Follows links and answers for folders as well as files. The letter case of Relative counts on
  // a case-sensitive file system, and the first test depends on that.
  bool OnDevice(const QString &Relative) const { return QFileInfo::exists(Device + "/" + Relative); }

  QString Scratch, Library, Device;
  QHash<int, QStringList> Playlists;
  QStringList VolumeRoots;
  // Handed to the synchronizer at each Run, so a test can replace a single callback before it
  // starts one.
  TDeviceSyncSources Sources;
  QList<TSyncFilenameItem> Planned;
};

// A stand-in for UDisks2 on the test's own bus: GetManagedObjects answers a fixed set.
class TFakeUDisks : public QDBusAbstractAdaptor
{
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.DBus.ObjectManager")

public:
  // The parent is the object that gets registered on the bus; its adaptors are exported with it,
  // under the interface named in the class info above.
  explicit TFakeUDisks(QObject *Parent) : QDBusAbstractAdaptor(Parent) {}
  // Filled before the service thread starts and left alone afterwards, so the slot can read it
  // from that thread without a lock.
  LumoraDrives::TUDisksObjects Objects;

public slots:
  LumoraDrives::TUDisksObjects GetManagedObjects() { return Objects; }
};

} // namespace DeviceSyncTest_cpp

using namespace DeviceSyncTest_cpp;

TEST_F(DeviceSync, FilesGoToArtistAndAlbumFoldersAndTheDeviceMirrorsTheSet)
{
  // On the device before: a file no longer in the set, a picture and a playlist, an artist whose
  // album folder still holds a file beside an empty one, and a file of the set in other letters.
  Make({{Device + "/Old/Gone/old.mp3", "Old", "", "Gone"}});
  WriteFile(Device + "/Keep/Full/cover.jpg", "jpeg");
  WriteFile(Device + "/Keep/Full/list.m3u", "#EXTM3U\r\n");
  QDir().mkpath(Device + "/Keep/Empty");
  QDir().mkpath(Device + "/ASH/NIGHT RUN");
  // The -p option keeps the source's modification time. The device copy is then as new as its
  // source, and the run has no reason to copy it again.
  ASSERT_EQ(RunProgram("cp", {"-p", Library + "/a/02 Day.mp3", Device + "/ASH/NIGHT RUN/02 DAY.mp3"}), 0);

  // Both files are also found through the folder item below, so the set names them twice.
  Playlists[7] = {Library + "/a/01 Night.mp3", Library + "/a/02 Day.mp3"};
  const QList<TDeviceItem> items{{ditPlaylist, 7, "Road", "Road"}, {ditFolder, 0, Library, "music"}};
  const TDeviceSyncResult first = Run(items);
  EXPECT_TRUE(first.Problems.isEmpty()) << first.Problems.join('\n').toStdString();

  QStringList planned;
  for (const TSyncFilenameItem &item : Planned)
    planned << item.TargetFile;
  // The album artist "Ash/Oak" wins over the artist "Ash", and its slash becomes "_". Left as it
  // was, it would make two folder levels.
  EXPECT_TRUE(OnDevice("Ash_Oak/Night Run/01 Night.mp3")) << planned.join('\n').toStdString();
  EXPECT_TRUE(OnDevice("Unknown Artist/Unknown Album/untagged.mp3"));
  // Album artist and album are both "..", and each becomes "_"; the artist "Dot" plays no part
  // because an album artist is present.
  EXPECT_TRUE(OnDevice("_/_/dots.mp3")) << "\"..\" is no way out of the device folder";
  EXPECT_FALSE(QFileInfo::exists(Scratch + "/dots.mp3"));
  EXPECT_TRUE(OnDevice("ASH/NIGHT RUN/02 DAY.mp3"));
  EXPECT_FALSE(OnDevice("Ash/Night Run/02 Day.mp3")) << "the device's own spelling is the same file";
  // The night, untagged and dots files. The day file is on the device already, under its other
  // spelling, and does not count.
  EXPECT_EQ(first.Copied, 3);
  // This is old.mp3 alone: the picture and the playlist are not in the set either, yet they
  // neither count nor go.
  EXPECT_EQ(first.Deleted, 1);
  EXPECT_FALSE(OnDevice("Old"));
  // The artist folder goes to the Trash as a whole once no file is left in it. "Keep" still holds
  // files, so it stays complete, down to its empty album folder.
  EXPECT_TRUE(QFileInfo::exists(qEnvironmentVariable("XDG_DATA_HOME") + "/Trash/files/Old"));
  EXPECT_TRUE(OnDevice("Keep/Full/cover.jpg"));
  EXPECT_TRUE(OnDevice("Keep/Full/list.m3u"));
  EXPECT_TRUE(OnDevice("Keep/Empty"));
  EXPECT_TRUE(QDir(Device).entryList({"*.part"}, QDir::Files).isEmpty());

  const QStringList log = LogLines();
  EXPECT_EQ(log.first(), "Tracks found on device: ");
  EXPECT_TRUE(log.contains(Device + "/Old/Gone/old.mp3"));
  EXPECT_TRUE(log.contains("Files to add to device: "));
  EXPECT_EQ(LogCount("Sync item: " + Library + "/a/01 Night.mp3"), 1);
  EXPECT_EQ(LogCount("Copy item: " + Library + "/a/01 Night.mp3"), 1)
      << "through the playlist and the folder, copied once";
  EXPECT_EQ(LogCount("Copy item: " + Library + "/a/02 Day.mp3"), 0);
  EXPECT_EQ(LogCount("Deleted file: " + Device + "/Old/Gone/old.mp3"), 1);
  EXPECT_EQ(log.value(log.size() - 3), "Removed remaining folders");

  // Unchanged: nothing happens. A newer source is copied again, alone.
  const TDeviceSyncResult second = Run(items);
  // This holds only if the copies made by the first run do not look older than their sources.
  EXPECT_EQ(second.Copied, 0);
  EXPECT_EQ(second.Deleted, 0);
  // The first run did copy files, so an empty result here also shows that the log starts afresh
  // with each run.
  EXPECT_TRUE(LogLines().filter("Copy item: ").isEmpty());
  EXPECT_TRUE(LogLines().contains("Files copied: 0, files deleted: 0, problems: 0"));
  QFile source(Library + "/c/dots.mp3");
  ASSERT_TRUE(source.open(QIODevice::ReadWrite));
  // Qt can set the time only while the file is open. Content and size stay the same, so the later
  // time alone has to bring about the copy in the third run.
  ASSERT_TRUE(source.setFileTime(QFileInfo(source).lastModified().addSecs(30), QFileDevice::FileModificationTime));
  source.close();
  const TDeviceSyncResult third = Run(items);
  EXPECT_EQ(third.Copied, 1);
  EXPECT_EQ(LogLines().filter("Copy item: "), QStringList{"Copy item: " + Library + "/c/dots.mp3"});
}

TEST_F(DeviceSync, FilesOfTheSameNameInOneAlbumFolderAreCopiedFromTheLaterSourceInEveryRun)
{
  // Names that differ only in letter case are two files of the library.
  Make(
      {{Library + "/x/01 Night.mp3", "Ash", "Ash/Oak", "Night Run"}, {Library + "/x/01 night.mp3", "Ash", "", "Dusk"}});
  // The order matters. Both "01 Night.mp3" files lead to Ash_Oak/Night Run/01 Night.mp3, and the
  // one from the later item, x, takes the place.
  const QList<TDeviceItem> items{{ditFolder, 0, Library + "/a", "a"}, {ditFolder, 0, Library + "/x", "x"}};
  // Four source files give three targets: the shared one, 02 Day.mp3 and Ash/Dusk/01 night.mp3.
  EXPECT_EQ(Run(items).Copied, 3);
  ASSERT_EQ(Planned.size(), 3);
  // The later source takes over the entry of the earlier one instead of adding a second, so the
  // plan has one source for each target.
  EXPECT_EQ(Planned.at(0).SourceFile, Library + "/x/01 Night.mp3");
  EXPECT_TRUE(OnDevice("Ash/Dusk/01 night.mp3"));
  // If both sources stayed in the plan, each could replace the other's copy and the runs would
  // never come to rest.
  EXPECT_EQ(Run(items).Copied, 0);
}

TEST_F(DeviceSync, ADeviceFolderThatOverlapsTheCollectionIsRefusedBeforeAnythingChanges)
{
  Make({{Device + "/Old/Gone/old.mp3", "Old", "", "Gone"}});
  const struct
  {
    // The rows cover both directions, a device inside the collection and a collection inside the
    // device. The last two have no volume roots, so the refusal has to come from the items
    // themselves.
    const char *Name;
    QStringList Roots;
    QList<TDeviceItem> Items;
  } cases[] = {
      {"inside a volume root", {Scratch}, {{ditFolder, 0, Library, "music"}}},
      {"holding a volume root", {Device + "/Old"}, {{ditFolder, 0, Library, "music"}}},
      {"holding a folder of the set", {}, {{ditFolder, 0, Device + "/Old", "Old"}}},
      {"holding a file of a playlist", {}, {{ditPlaylist, 3, "Mix", "Mix"}}},
  };
  // Playlists are read during Run, so filling this after the table but before the loop is early
  // enough.
  Playlists[3] = {Device + "/Old/Gone/old.mp3"};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    VolumeRoots = c.Roots;
    const TDeviceSyncResult result = Run(c.Items);
    EXPECT_TRUE(result.Refused);
    EXPECT_TRUE(result.Problems.value(0).contains(QDir::toNativeSeparators(Device)));
    // The old file would be up for deletion and the untagged library file up for copying, so these
    // two checks show that neither step was begun.
    EXPECT_TRUE(OnDevice("Old/Gone/old.mp3"));
    EXPECT_FALSE(OnDevice("Unknown Artist"));
  }
  // "device2" begins with the text of "device". A plain comparison of beginnings would call one
  // the parent of the other; the paths have to be compared folder by folder.
  VolumeRoots = {Library, Scratch + "/device2"};
  EXPECT_FALSE(Run({{ditFolder, 0, Library, "music"}}).Refused) << "a sibling folder of the same beginning";
}

TEST_F(DeviceSync, AFailedCopyDeletesNothingAndAnUnreadableSourceKeepsItsDeviceCopy)
{
  // The untagged file's artist folder is taken by a file, so its copy cannot be made.
  WriteFile(Device + "/Unknown Artist", "not a folder");
  // Extra is not in the set and would normally be deleted. The Lost file is the device copy of a
  // playlist entry whose source does not exist.
  Make({{Device + "/Extra/Album/extra.mp3", "Extra", "", "Album"},
        {Device + "/Ash/Lost/03 Lost.mp3", "Ash", "", "Lost"}});
  Playlists[5] = {Library + "/gone/03 Lost.mp3"};
  const QList<TDeviceItem> items{{ditFolder, 0, Library, "music"}, {ditPlaylist, 5, "Lost", "Lost"}};
  const TDeviceSyncResult result = Run(items);
  EXPECT_TRUE(result.DeletionSkipped);
  // The failed copy holds back deletion for the whole run, so the extra file survives although it
  // has nothing to do with the failure.
  EXPECT_EQ(result.Deleted, 0);
  // The two files in a and the dots file: one failed copy does not stop the others.
  EXPECT_EQ(result.Copied, 3);
  EXPECT_TRUE(OnDevice("Extra/Album/extra.mp3"));
  EXPECT_EQ(result.Problems.filter("Copy failed: " + Library + "/b/untagged.mp3").size(), 1)
      << result.Problems.join('\n').toStdString();
  EXPECT_EQ(result.Problems.filter("Error reading file: " + Library + "/gone/03 Lost.mp3").size(), 1);
  // The count is 1 although two files had problems: the unreadable playlist entry is reported as a
  // read error and is not a failed copy.
  EXPECT_TRUE(LogLines().contains("Nothing was deleted from the device: 1 files could not be copied."));

  // Once the copy can be made, the file no longer in the set goes; the unreadable file's copy stays.
  QFile::remove(Device + "/Unknown Artist");
  // The read error is still there in this run, but it does not hold back deletion. It protects
  // just the copy of the file concerned.
  const TDeviceSyncResult again = Run(items);
  EXPECT_FALSE(again.DeletionSkipped);
  EXPECT_FALSE(OnDevice("Extra/Album/extra.mp3"));
  EXPECT_TRUE(OnDevice("Ash/Lost/03 Lost.mp3"));
  EXPECT_TRUE(OnDevice("Unknown Artist/Unknown Album/untagged.mp3"));
}

TEST_F(DeviceSync, ASmartPlaylistThatCannotBeReadDeletesNothing)
{
  Make({{Device + "/Extra/Album/extra.mp3", "Extra", "", "Album"}});
  // The exception has to be caught inside Synchronize and turned into a problem; if it got out,
  // the test would fail at the call to Run.
  Sources.SmartPlaylistFiles = [](const QString &) -> QStringList { throw std::runtime_error("Invalid Template ID"); };
  const TDeviceSyncResult result = Run({{ditSmartPlaylist, 0, Scratch + "/Rock.xml", "Rock"}});
  // The playlist is the only item, so the set ends up empty. Taken at face value, an empty set
  // would mean that every track on the device is to go.
  EXPECT_TRUE(result.DeletionSkipped);
  EXPECT_TRUE(OnDevice("Extra/Album/extra.mp3"));
  EXPECT_EQ(result.Problems.filter("Invalid Template ID").size(), 1);
}

TEST(RemovableMounts, UDisksAnswersAndTheMountTableGiveTheRemovableFileSystems)
{
  using namespace LumoraDrives;
  // A stick with a label and a serial, a fixed disk and an optical disc, from a UDisks2 stand-in.
  QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "fake-udisks");
  if (!bus.isConnected())
    GTEST_SKIP() << "no session bus";
  // The nested map types must be known to Qt's D-Bus layer before an answer can be packed or
  // unpacked.
  RegisterUDisksTypes();
  // The stand-in answers from a thread of its own while the caller waits for it.
  QThread service;
  // It has no parent because an object with a parent cannot be moved to another thread. The
  // adaptor is its child and moves with it.
  auto *root = new QObject;
  auto *udisks = new TFakeUDisks(root);
  // Builds the two interfaces of a mounted block device. The Drive path is the link to the object
  // that holds Removable, Optical and Serial.
  const auto block = [](const char *Drive, const char *Label, const char *Device, const QByteArrayList &Mounts) {
    TUDisksInterfaces interfaces;
    interfaces["org.freedesktop.UDisks2.Block"] = {
        {"Drive", QVariant::fromValue(QDBusObjectPath(QLatin1String(Drive)))},
        {"IdLabel", QString::fromUtf8(Label)},
        {"PreferredDevice", QByteArray(Device) + '\0'}};
    interfaces["org.freedesktop.UDisks2.Filesystem"] = {{"MountPoints", QVariant::fromValue(Mounts)}};
    return interfaces;
  };
  const auto drive = [](bool Removable, bool Optical, const char *Serial) {
    return TUDisksInterfaces{{"org.freedesktop.UDisks2.Drive",
                              {{"Removable", Removable}, {"Optical", Optical}, {"Serial", QString::fromUtf8(Serial)}}}};
  };
  const QString base = "/org/freedesktop/UDisks2/";
  udisks->Objects[QDBusObjectPath(base + "drives/Stick")] = drive(true, false, "SN-42");
  udisks->Objects[QDBusObjectPath(base + "drives/Disk")] = drive(false, false, "D1");
  // The disc drive is removable too, so Removable by itself does not decide: an optical drive is
  // left out.
  udisks->Objects[QDBusObjectPath(base + "drives/Dvd")] = drive(true, true, "O1");
  udisks->Objects[QDBusObjectPath(base + "block_devices/sdb1")] =
      block("/org/freedesktop/UDisks2/drives/Stick", "PLAYER", "/dev/sdb1", {QByteArray("/media/u/PLAYER") + '\0'});
  udisks->Objects[QDBusObjectPath(base + "block_devices/sda1")] =
      block("/org/freedesktop/UDisks2/drives/Disk", "root", "/dev/sda1", {QByteArray("/") + '\0'});
  udisks->Objects[QDBusObjectPath(base + "block_devices/sr0")] =
      block("/org/freedesktop/UDisks2/drives/Dvd", "DISC", "/dev/sr0", {QByteArray("/media/u/DISC") + '\0'});
  root->moveToThread(&service);
  // The object lives in the service thread and is deleted there when that thread finishes.
  QObject::connect(&service, &QThread::finished, root, &QObject::deleteLater);
  service.start();
  // The object is registered before the service name, so a caller that finds the name also finds
  // the object.
  ASSERT_TRUE(bus.registerObject("/org/freedesktop/UDisks2", root));
  ASSERT_TRUE(bus.registerService("org.freedesktop.UDisks2"));
  QList<TRemovableMount> mounts;
  EXPECT_TRUE(QueryUDisksMounts(QDBusConnection::sessionBus(), mounts));
  // One of three file systems remains. Mount point, label and device come from the block object,
  // the serial from the drive it points to.
  EXPECT_EQ(mounts, (QList<TRemovableMount>{{"/media/u/PLAYER", "PLAYER", "SN-42", "/dev/sdb1"}}));
  bus.unregisterService("org.freedesktop.UDisks2");
  bus.unregisterObject("/org/freedesktop/UDisks2");
  QDBusConnection::disconnectFromBus("fake-udisks");
  service.quit();
  // A QThread must not be destroyed while it runs, and this one ends with the function.
  service.wait();

  // The second row holds the text \040, the mount table's octal form of a space, which must come
  // back as "MY STICK".
  const QByteArray table = "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
                           "40 22 8:17 / /media/u/MY\\040STICK rw,nosuid shared:9 - vfat /dev/sdb1 rw\n"
                           "41 22 11:0 / /media/u/DISC ro shared:10 - iso9660 /dev/sr0 ro\n"
                           "42 22 0:40 / /run/user tmpfs rw - tmpfs tmpfs rw\n";
  const QList<TRemovableMount> fromTable =
      RemovableMountsFromMountInfo(table, [](const QString &Point) { return Point != QLatin1String("/"); });
  ASSERT_EQ(fromTable.size(), 1);
  EXPECT_EQ(fromTable.at(0).MountPoint, "/media/u/MY STICK");
  EXPECT_EQ(fromTable.at(0).Device, "/dev/sdb1");

  // The drive override's removable mounts come first.
  const QString fake = MakeTempDir("fake-stick");
  OverrideDrive(fake, TDriveKind::Removable, true);
  const QList<TRemovableMount> all = RemovableMounts();
  // Cleared before the assertions, since a failing ASSERT leaves the test at once and would pass
  // the override on to later tests.
  ClearDriveOverrides();
  ASSERT_FALSE(all.isEmpty());
  // The machine may have removable mounts of its own, so the test looks at the first entry and not
  // at the number of entries.
  EXPECT_EQ(all.at(0).MountPoint, QDir::cleanPath(fake));
  EXPECT_EQ(all.at(0).Label, QFileInfo(fake).fileName());
}

#include "DeviceSyncTest.moc"

TEST_F(DeviceSync, TheDialogChecksTheDeviceBeforeSavingOrSynchronizingAndLoadsATemplateIntoItsTree)
{
  const TLumoraTranslationEngine &texts = TLumoraTranslationEngine::GetInstance();
  // The library is a volume root: Device lies outside it and is accepted, Library/a lies inside
  // and is refused.
  VolumeRoots = {Library};
  TDeviceSyncForm form(nullptr, {Sources, nullptr});
  form.show();
  const struct
  {
    const char *Name, *DeviceName;
    QString Folder;
    int Text;
  } saves[] = {
      {"no name", "  ", Device, 1},
      {"no folder", "Stick", Scratch + "/unplugged", 2},
  };
  for (const auto &c : saves) {
    SCOPED_TRACE(c.Name);
    form.DeviceNameEdit->setText(QLatin1String(c.DeviceName));
    form.DevicePathEdit->setText(c.Folder);
    Answers.SetAnswers({});
    // Read after SetAnswers, so the comparison holds whether or not that call empties the list of
    // messages.
    const int before = int(Answers.Asked().size());
    form.SaveButton->click();
    ASSERT_EQ(Answers.Asked().size(), before + 1);
    EXPECT_EQ(Answers.Asked().last(), texts.GetDeviceSyncString(c.Text));
  }
  // "Synchronize" needs the folder, and refuses one inside the collection; the dialog stays.
  form.SynchronizeButton->click();
  EXPECT_EQ(Answers.Asked().last(), texts.GetDeviceSyncString(2));
  form.SetDeviceFolder(Library + "/a");
  form.SynchronizeButton->click();
  EXPECT_EQ(Answers.Asked().last(), TDeviceSynchronizer::RefusalText(Library + "/a", Library));
  EXPECT_TRUE(form.isVisible());

  const QString file = Scratch + "/Stick.xml";
  WriteFile(file, "<?xml version=\"1.0\"?>\r\n<template id=\"#lumora_device_sync\" description=\"S\" version=\"2\">\r\n"
                  "<device name=\"Stick\" path=\"" +
                      Device.toUtf8() +
                      "/\" sync-mode=\"0\"/>\r\n<sync-items>\r\n"
                      "<sync-item type=\"3\" id=\"0\" filename=\"" +
                      Library.toUtf8() +
                      "/a\" description=\"\"/>\r\n"
                      "<sync-item type=\"2\" id=\"0\" filename=\"/t/Rock.xml\" "
                      "description=\"Rock\"/>\r\n</sync-items>\r\n</template>\r\n");
  form.LoadTemplate(file);
  EXPECT_EQ(form.DeviceNameEdit->text(), "Stick");
  EXPECT_EQ(form.DevicePathEdit->text(), Device + "/");
  ASSERT_EQ(form.VST->topLevelItemCount(), 2);
  // The folder item has an empty description and is shown by its path; the smart playlist is shown
  // by its description.
  EXPECT_EQ(form.VST->topLevelItem(0)->text(0), Library + "/a");
  EXPECT_EQ(form.VST->topLevelItem(1)->text(0), "Rock");
  EXPECT_EQ(L2Global()->Settings().GetDeviceSyncTemplate(), file);
  EXPECT_TRUE(form.Template().Saved);
  // The device folder exists and lies outside the volume root, and the set is unchanged since
  // loading, so nothing keeps the dialog open.
  form.SynchronizeButton->click();
  EXPECT_FALSE(form.isVisible()) << "a saved set asks nothing";

  // Remove takes the chosen items away, and waits for a choice.
  EXPECT_FALSE(form.RemoveAction->isEnabled());
  form.VST->topLevelItem(1)->setSelected(true);
  ASSERT_TRUE(form.RemoveAction->isEnabled());
  form.show();
  // The result of save is not checked: the picture is for looking at and decides nothing.
  form.grab().save(BinaryDir() + "/device-sync-remove.png");
  form.RemoveAction->trigger();
  ASSERT_EQ(form.VST->topLevelItemCount(), 1);
  EXPECT_EQ(form.VST->topLevelItem(0)->text(0), Library + "/a");
  // The selection went with the removed item, so the action is disabled again, and the change also
  // marks the set as unsaved.
  EXPECT_FALSE(form.RemoveAction->isEnabled());
  EXPECT_FALSE(form.Template().Saved);
}

TEST_F(DeviceSync, FoldersOfTheDeviceThatLinkIntoTheCollectionAreLeftAlone)
{
  // One device folder links to an album of the library, one artist folder to a folder outside.
  ASSERT_TRUE(QFile::link(Library + "/a", Device + "/Linked"));
  const QString outside = Scratch + "/outside";
  QDir().mkpath(outside);
  // Ash_Oak is where 01 Night.mp3 has to go, so a copy made through the link would land in the
  // outside folder.
  ASSERT_TRUE(QFile::link(outside, Device + "/Ash_Oak"));
  const TDeviceSyncResult result = Run({{ditFolder, 0, Library + "/a", "a"}});
  EXPECT_TRUE(QFileInfo::exists(Library + "/a/01 Night.mp3"));
  EXPECT_TRUE(QFileInfo::exists(Library + "/a/02 Day.mp3"));
  EXPECT_EQ(result.Deleted, 0);
  EXPECT_TRUE(QDir(outside).isEmpty());
  // The blocked copy is reported once, and the other file of the album is still copied.
  EXPECT_EQ(result.Problems.filter("links out of the device folder").size(), 1)
      << result.Problems.join('\n').toStdString();
  EXPECT_TRUE(OnDevice("Ash/Night Run/02 Day.mp3"));

  // A device folder that is a link into the collection is refused like the collection's folder.
  VolumeRoots = {Library};
  // removeRecursively removes links without touching what they point to. It frees the path so that
  // Device itself can become a link.
  QDir(Device).removeRecursively();
  ASSERT_TRUE(QFile::link(Library + "/c", Device));
  // The set is folder b and the link leads to c, so the two do not overlap. The refusal comes from
  // following the link and finding the volume root Library above it.
  EXPECT_TRUE(Run({{ditFolder, 0, Library + "/b", "b"}}).Refused);
  EXPECT_TRUE(QFileInfo::exists(Library + "/c/dots.mp3"));
}
