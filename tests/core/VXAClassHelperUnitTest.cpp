/*
 * Covers the static helpers for file kinds, paths, unique names, file operations, attributes,
 * colours and a few system folders. The file tests work on real files in temporary folders and
 * compare inodes to see whether a file was moved, kept or replaced. A rule shared by the naming,
 * moving and copying helpers is that an existing file is not overwritten: either the call fails or
 * a "Copy of" name is used. The remaining tests are mostly tables of input and expected result.
 */
#include "core/files/VXAClassHelperUnit.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using H = TVXAClassHelper;

using lumora::test::WriteFile;

// A rename within one file system keeps the inode and a copy gets a new one, so comparing numbers
// shows which file now has a name. The result of stat is not checked, so pass only paths that
// exist.
ino_t inodeOf(const QString &path)
{
  struct stat st = {};
  ::stat(QFile::encodeName(path).constData(), &st);
  return st.st_ino;
}

} // namespace

TEST(VXAClassHelperFileKinds, ExtensionTable)
{
  // Type and import code are separate numberings: .FLA and .flac share type 3 but have import
  // codes 0 and 1. A type does not imply support either, as .aac has type 7 and is not supported.
  // Type 0 means no known extension, and a dot in a folder name does not count as one.
  struct Case
  {
    const char *Name;
    quint8 Type;
    const char *FormatName;
    quint8 ImportCode;
    bool Supported;
  } cases[] = {
      {"song.Mp3", 1, "MPEG Audio", 0, true},
      {"track.aac", 7, "AAC", 0, false},
      {"x.MP2", 1, "MPEG Audio", 0, true},
      {"x.FLA", 3, "Flac", 0, true},
      {"x.flac", 3, "Flac", 1, true},
      {"x.mp+", 4, "MPEG Plus", 5, true},
      {"x.ogg", 2, "Vorbis", 6, true},
      {"x.wma", 5, "Windows Media Audio", 7, true},
      {"x.ape", 6, "Monkey Audio", 9, true},
      {"x.M4B", 9, "AAC Audio Book File", 2, true},
      {"x.m4p", 9, "Protected AAC Audio File", 2, true},
      {"x.wave", 13, "WAVE File", 11, true},
      {"x.ID32", 8, "", 0, false},
      {"Track01.cda", 10, "CD-Audio", 0, false},
      {"noextension", 0, "", 0, false},
      {"/music/dotted.folder/file", 0, "", 0, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(H::GetAudioFileType(c.Name), c.Type);
    EXPECT_EQ(H::GetAudioFormatName(c.Name), QString::fromLatin1(c.FormatName));
    EXPECT_EQ(H::GetImportFormatCode(c.Name), c.ImportCode);
    EXPECT_EQ(H::IsSupportedAudioFile(c.Name), c.Supported);
  }
  EXPECT_TRUE(H::IsMPEGFile("song.Mp3"));
  EXPECT_TRUE(H::IsMP3File("song.Mp3"));
  // An .mp2 file is of the MPEG type in the table above, yet it is no MP3 file.
  EXPECT_FALSE(H::IsMP3File("song.mp2"));
  EXPECT_TRUE(H::IsCDAudioFile("a.CDA"));
  EXPECT_TRUE(H::IsPlaylistFile("a.m3u"));
  EXPECT_TRUE(H::IsPictureFile("a.Jpeg"));
  EXPECT_FALSE(H::IsPictureFile("a.tif"));
}

TEST(VXAClassHelperPaths, TextHelpers)
{
  // A last folder starting with "CD" is joined to its parent, since "CD1" alone would not name the
  // album. No number is required, so "CDs" is joined too, while "Cover" stands alone. Without a
  // parent the name stays as it is.
  EXPECT_EQ(H::ExtractAlbumFolderName("/music/Album/CD1"), "Album - CD1");
  EXPECT_EQ(H::ExtractAlbumFolderName("/music/Album/CD 12/"), "Album - CD 12");
  EXPECT_EQ(H::ExtractAlbumFolderName("/music/Album/CDs"), "Album - CDs");
  EXPECT_EQ(H::ExtractAlbumFolderName("/music/Album/Cover"), "Cover");
  EXPECT_EQ(H::ExtractAlbumFolderName("CD1"), "CD1");
  EXPECT_EQ(H::ExtractAlbumFolderName(""), "");
  EXPECT_EQ(H::ExtractUNCServer("\\\\server\\share\\x"), "\\\\server");
  EXPECT_EQ(H::ExtractUNCServer("\\\\server"), "\\\\server");
  EXPECT_EQ(H::ExtractLastPathPart("/a/b/c.mp3"), "c.mp3");
  EXPECT_EQ(H::ExtractLastPathPart("plain"), "plain");
  EXPECT_TRUE(H::IsStreamURL("HTTP://radio/x"));
  // The scheme is found in any letter case and also after other text, but a folder that is merely
  // called http does not make a path a stream.
  EXPECT_TRUE(H::IsStreamURL("listen mms://x"));
  EXPECT_FALSE(H::IsStreamURL("/music/http/x.mp3"));
  EXPECT_TRUE(H::IsStreamURL("https://radio.example/stream")); // today's streams
  // The points up to 14 fit 2 - position / 14, so 7 gives 1.5. Positions 14 and 15 both leave the
  // volume unchanged, and 30 halves it.
  for (auto [position, factor] : {std::pair{0, 2.0}, {7, 1.5}, {14, 1.0}, {15, 1.0}, {30, 0.5}})
    EXPECT_DOUBLE_EQ(H::PreampPositionToFactor(position), factor) << position;
  // Each of the nine forbidden characters is replaced on its own, so the text keeps its length
  // with a replacement of one character.
  EXPECT_EQ(H::ReplaceInvalidFileNameChars("a:b?c/d\\e*f\"g<h>i|j", "_"), "a_b_c_d_e_f_g_h_i_j");
  const QString guid = H::NewGUIDString();
  EXPECT_TRUE(QRegularExpression("^\\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\}$").match(guid).hasMatch())
      << guid.toStdString();
}

TEST(VXAClassHelperPaths, FolderListsComparePathPrefixes)
{
  QStringList folders = {"/d/C", "/d/A/B", "/d/A"};
  QStringList result;
  // The first list is sorted in place as a side effect, which the second check below relies on.
  // Only the result loses the nested /d/A/B.
  H::RemoveNestedFolders(folders, result);
  EXPECT_EQ(result, QStringList({"/d/A", "/d/C"}));
  EXPECT_EQ(folders, QStringList({"/d/A", "/d/A/B", "/d/C"}));
  // The opposite choice: /d/A goes because /d/A/B lies inside it. These results end with a slash,
  // unlike those of RemoveNestedFolders.
  H::RemoveParentFolders({"/d/A", "/d/A/B", "/d/C"}, result);
  EXPECT_EQ(result, QStringList({"/d/A/B/", "/d/C/"}));

  // A root-level "music" is no parent of every other ".../music", nor "/d/A" of "/d/AB".
  folders = {"/music", "/home/a/music", "/d/A", "/d/AB", "/d/A/"};
  H::RemoveNestedFolders(folders, result);
  EXPECT_EQ(result, QStringList({"/d/A", "/d/AB", "/home/a/music", "/music"}));
  // Folders are compared as they resolve, and of a folder and one inside it the one whose
  // spelling sorts first is kept, in either order and for repeats.
  folders = {"/d/A", "/d/0/../A/C", "/d/B", "/d/B/./x/..", "/e/x/../F", "/e/F/G"};
  H::RemoveNestedFolders(folders, result);
  // "/d/0/../A/C" resolves to /d/A/C, inside /d/A, and stays because "0" sorts before "A".
  // "/e/x/../F" resolves to /e/F, which contains /e/F/G, but "F" sorts before "x", so the inner
  // folder is kept. "/d/B/./x/.." is /d/B once more.
  EXPECT_EQ(result, QStringList({"/d/0/../A/C", "/d/B", "/e/F/G"}));
  H::RemoveParentFolders({"/music", "/home/a/music", "/d/A", "/d/AB", "/d/A/"}, result);
  EXPECT_EQ(result, QStringList({"/d/A/", "/d/AB/", "/home/a/music/", "/music/"}));
  // The result still holds four folders from the call before, so empty input has to clear it.
  H::RemoveParentFolders({}, result);
  EXPECT_TRUE(result.isEmpty());
}

TEST(VXAClassHelperNames, MakeUniqueFileName)
{
  const QString dir = lumora::test::MakeTempDir("unique");
  EXPECT_EQ(H::MakeUniqueFileName(dir, "a", "", ".jpg"), dir + "/a.jpg");
  WriteFile(dir + "/a.jpg", "1");
  WriteFile(dir + "/Copy of a.jpg", "2");
  // Names are tried in the order "a", "Copy of a", "Copy (1) of a" and so on, and the first free
  // one is returned. The call creates no file, which is why the test writes each one itself.
  EXPECT_EQ(H::MakeUniqueFileName(dir, "a", "", ".jpg"), dir + "/Copy (1) of a.jpg");
  WriteFile(dir + "/Copy (1) of a.jpg", "3");
  EXPECT_EQ(H::MakeUniqueFileName(dir + "/", "a", "", ".jpg"), dir + "/Copy (2) of a.jpg");
  // The prefix goes in front of the cleaned name, and ":" and "?" each become an underscore.
  EXPECT_EQ(H::MakeUniqueFileName(dir, "a:b?", "p_", ".jpg"), dir + "/p_a_b_.jpg");
  // A dot inside the name is no extension: "Vol. 1" and "Vol. 2" stay apart.
  EXPECT_EQ(H::MakeUniqueFileName(dir, "Vol. 2", "", ".jpg"), dir + "/Vol. 2.jpg");
  // The name already ends with the extension in another letter case, so nothing is appended and
  // its spelling is kept.
  EXPECT_EQ(H::MakeUniqueFileName(dir, "b.JPG", "", ".jpg"), dir + "/b.JPG");
  // A name from a tag never leaves the folder.
  EXPECT_EQ(H::MakeUniqueFileName(dir, "../x", "", ".jpg"), dir + "/.._x.jpg");
}

TEST(VXAClassHelperNames, MakeRoomForFileNameNeverReplaces)
{
  const QString dir = lumora::test::MakeTempDir("room");
  EXPECT_EQ(H::MakeRoomForFileName(dir, "folder", ".jpg"), dir + "/folder.jpg");
  WriteFile(dir + "/folder.jpg", "old");
  WriteFile(dir + "/Copy of folder.jpg", "older");
  const ino_t oldInode = inodeOf(dir + "/folder.jpg");
  const ino_t olderInode = inodeOf(dir + "/Copy of folder.jpg");
  // The wanted name is returned again, but the file that had it is moved aside first. "Copy of
  // folder.jpg" is taken, so it becomes "Copy (1) of folder.jpg"; the inodes below show that both
  // old files survive.
  EXPECT_EQ(H::MakeRoomForFileName(dir, "folder", ".jpg"), dir + "/folder.jpg");
  EXPECT_FALSE(QFileInfo::exists(dir + "/folder.jpg"));
  EXPECT_EQ(inodeOf(dir + "/Copy (1) of folder.jpg"), oldInode);
  EXPECT_EQ(inodeOf(dir + "/Copy of folder.jpg"), olderInode);

  // The wanted file cannot be moved aside (read-only folder): no name is handed out.
  WriteFile(dir + "/locked/pic.jpg", "x");
  // Renaming needs write permission on the folder, not on the file, so mode 0500 on the folder is
  // what blocks the move.
  ASSERT_EQ(::chmod(QFile::encodeName(dir + "/locked").constData(), 0500), 0);
  // The superuser may write in spite of the mode; the check is skipped then, because the move
  // would succeed.
  if (::access(QFile::encodeName(dir + "/locked").constData(), W_OK) != 0) {
    EXPECT_EQ(H::MakeRoomForFileName(dir + "/locked", "pic", ".jpg"), QString());
  }
  ::chmod(QFile::encodeName(dir + "/locked").constData(), 0700);
}

TEST(VXAClassHelperFiles, MovesAndCopiesNeverReplace)
{
  const QString dir = lumora::test::MakeTempDir("ops");
  WriteFile(dir + "/src.txt", "source");
  WriteFile(dir + "/dst.txt", "target");
  const ino_t target = inodeOf(dir + "/dst.txt");
  EXPECT_FALSE(H::MoveFileWithUndo(dir + "/src.txt", dir + "/dst.txt"));
  EXPECT_EQ(inodeOf(dir + "/dst.txt"), target);
  EXPECT_TRUE(QFileInfo::exists(dir + "/src.txt"));

  EXPECT_FALSE(H::ShellFileOperation("rename", false, true, true, false, dir + "/src.txt", dir + "/dst.txt"));
  // The second argument turns the name clash from a failure into a success under a new name, here
  // "Copy of dst.txt". The operation name is accepted in any letter case.
  EXPECT_TRUE(H::ShellFileOperation("Rename", true, true, true, false, dir + "/src.txt", dir + "/dst.txt"));
  EXPECT_EQ(inodeOf(dir + "/dst.txt"), target);
  EXPECT_TRUE(QFileInfo::exists(dir + "/Copy of dst.txt"));

  // WriteFile creates the parent folders as well; tree/a exists only through this call.
  WriteFile(dir + "/tree/a/b.txt", "b");
  QDir().mkpath(dir + "/into");
  // The target is an existing folder, so the source is placed inside it as into/tree. The same
  // call then fails below because into/tree is there by now.
  EXPECT_TRUE(H::ShellFileOperation("COPY", false, true, true, false, dir + "/tree", dir + "/into"));
  EXPECT_TRUE(QFileInfo::exists(dir + "/into/tree/a/b.txt"));
  EXPECT_FALSE(H::ShellFileOperation("COPY", false, true, true, false, dir + "/tree", dir + "/into"));
  // No folder called moved exists yet, so tree itself becomes moved instead of going inside it.
  EXPECT_TRUE(H::ShellFileOperation("MOVE", false, true, true, false, dir + "/tree", dir + "/moved"));
  EXPECT_TRUE(QFileInfo::exists(dir + "/moved/a/b.txt"));
  EXPECT_FALSE(H::ShellFileOperation("COPY", false, true, true, false, dir + "/missing", dir + "/x"));
  EXPECT_FALSE(H::ShellFileOperation("FROB", false, true, true, false, dir + "/moved", dir + "/x"));

  WriteFile(dir + "/masked/one.xml", "new");
  WriteFile(dir + "/masked/two.txt", "txt");
  WriteFile(dir + "/masked/.hidden.xml", "h");
  WriteFile(dir + "/copies/one.xml", "mine");
  // Three of the four files test a reason to skip: one.xml exists in the target, two.txt does not
  // match the mask, and .hidden.xml is hidden.
  H::CopyFilesByMask(dir + "/masked", dir + "/copies", "*.xml", false);
  QFile kept(dir + "/copies/one.xml");
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), "mine");
  EXPECT_FALSE(QFileInfo::exists(dir + "/copies/two.txt"));
  EXPECT_FALSE(QFileInfo::exists(dir + "/copies/.hidden.xml"));
}

TEST(VXAClassHelperFiles, AttributesTimesAndSizes)
{
  const QString dir = lumora::test::MakeTempDir("attrs");
  const QString file = dir + "/f.bin";
  WriteFile(file, QByteArray(1000, 'x'));
  EXPECT_FALSE(H::IsReadOnlyFile(file));
  ::chmod(QFile::encodeName(file).constData(), 0444);
  EXPECT_TRUE(H::IsReadOnlyFile(file));
  // A missing file counts as read-only but not as in use, so IsReadOnlyFile alone does not tell
  // whether a file exists.
  EXPECT_TRUE(H::IsReadOnlyFile(dir + "/missing"));
  EXPECT_FALSE(H::IsFileInUse(dir + "/missing"));
  EXPECT_EQ(H::GetFileSize(file), 1000);
  // A missing file throws instead of giving 0, which could not be told from an empty file.
  EXPECT_THROW(H::GetFileSize(dir + "/missing"), std::runtime_error);
  ::chmod(QFile::encodeName(file).constData(), 0644);

  const QDateTime when(QDate(2007, 6, 15), QTime(13, 45, 31));
  EXPECT_TRUE(H::SetFileWriteTime(file, when));
  // Times have a resolution of two seconds, so 31 seconds come back as 30.
  EXPECT_EQ(H::GetFileWriteTime(file), QDateTime(QDate(2007, 6, 15), QTime(13, 45, 30)));
  EXPECT_FALSE(H::SetFileWriteTime(dir + "/missing", when));
  EXPECT_FALSE(H::GetFileCreationTime(dir + "/missing").isValid());
  const qint32 packed = H::DateTimeToFileDate(when);
  // The DOS layout: the high word holds the years since 1980 (27), month 6 and day 15; the low
  // word holds hour 13, minute 45 and half the seconds, 31 / 2 = 15. Doubling that 15 gives the 30
  // seconds expected below.
  EXPECT_EQ(packed, qint32((27u << 9 | 6u << 5 | 15u) << 16 | (13u << 11 | 45u << 5 | 15u)));
  QString text = "unchanged";
  // Zero stands for no date and leaves the text alone, so the caller has to set a default
  // beforehand.
  H::FileDateToText(0, text);
  EXPECT_EQ(text, "unchanged");
  H::FileDateToText(packed, text);
  EXPECT_EQ(text, QLocale().toString(QDateTime(QDate(2007, 6, 15), QTime(13, 45, 30)), QLocale::ShortFormat));
}

TEST(VXAClassHelperFiles, AudioCDFolder)
{
  const QString dir = lumora::test::MakeTempDir("cd");
  EXPECT_FALSE(H::IsAudioCDFolder(dir));
  // The explicit length of 16 is needed because the header contains zero bytes, at which a plain
  // literal would end. The form type after the size field decides: CDDA is an audio CD track,
  // while WAVE below is not, despite the same .cda name.
  WriteFile(dir + "/Track01.cda", QByteArray("RIFF\x24\0\0\0CDDAfmt ", 16));
  EXPECT_TRUE(H::IsAudioCDFolder(dir + "/"));
  WriteFile(dir + "/Track01.cda", QByteArray("RIFF\x24\0\0\0WAVEfmt ", 16));
  EXPECT_FALSE(H::IsAudioCDFolder(dir));
}

TEST(VXAClassHelperColours, Table)
{
  // Values above 100 per cent end at white instead of overflowing a channel.
  EXPECT_EQ(H::LightenColor(H::RGBColor(10, 100, 200), 150), 0xFFFFFF);
  EXPECT_EQ(H::LightenColor(H::RGBColor(0, 0, 0), 50), H::RGBColor(128, 128, 128)); // 127.5 to even
  // The step towards white is rounded, not the sum: (255 - 2) / 2 = 126.5 becomes 126, and 2 + 126
  // = 128.
  EXPECT_EQ(H::LightenColor(H::RGBColor(2, 2, 2), 50), H::RGBColor(128, 128, 128)); // 126.5 to even
  EXPECT_EQ(H::DarkenColor(0, 10), 0);
  EXPECT_EQ(H::DarkenColor(H::RGBColor(0, 255, 0), 2), H::RGBColor(0, 255, 0));
  // Green loses less than the other channels: at 10 per cent, 100 becomes 90 in red and blue but
  // 92 in green.
  EXPECT_EQ(H::DarkenColor(H::RGBColor(100, 100, 100), 10), H::RGBColor(90, 92, 90));
  // 255 * 0.9 = 229.5 is cut to 229, unlike the rounding in LightenColor. The next line shows the
  // upper limit: 200 * 2 stops at 255.
  EXPECT_EQ(H::ScaleColor(0xFFFFFF, 0.9), H::RGBColor(229, 229, 229));
  EXPECT_EQ(H::ScaleColor(H::RGBColor(200, 0, 0), 2.0), H::RGBColor(255, 0, 0));
  EXPECT_EQ(H::ColorToHTML(H::RGBColor(0x12, 0xAB, 0xEF), false), "#12ABEF");
  EXPECT_EQ(H::ColorToHTML(H::RGBColor(0x12, 0xAB, 0xEF), true), "#FF12ABEF");
  EXPECT_TRUE(H::RegisterDurvanel("/x/"));
  QString folder = "x";
  QStringList list = {"y"};
  // Both arguments are filled beforehand to show that a failed search empties them.
  EXPECT_FALSE(H::FindDotNet2Folder(folder, list));
  EXPECT_TRUE(folder.isEmpty() && list.isEmpty());
  EXPECT_FALSE(H::GetWindowsVersionText().isEmpty());
  EXPECT_FALSE(H::GetDesktopDisplayName().isEmpty());
  EXPECT_TRUE(H::GetDefaultMusicFolder().endsWith("/Lumora Music Manager 2007/"));
  // The folder has to exist on disk after the call, not just be named.
  EXPECT_TRUE(QFileInfo(H::GetDefaultMusicFolder()).isDir());
}

// The SQL Server settings file as mssql-conf writes it; the backup folder of its "filelocation"
// section only, always ending with "/", and none for a relative or missing entry.
TEST(VXAClassHelperPaths, SQLServerBackupFolderComesFromItsSettingsFile)
{
  const QString dir = lumora::test::MakeTempDir("mssql");
  // The second case shows that section and key match in any letter case, that spaces around the
  // value are dropped, and that a space inside the path is kept.
  const struct
  {
    const char *Text, *Folder;
  } cases[] = {
      {"[sqlagent]\nenabled = false\n\n[filelocation]\ndefaultdatadir = /data\ndefaultbackupdir = /var/backups/sql\n",
       "/var/backups/sql/"},
      {"[FileLocation]\n  DefaultBackupDir=/srv/sql backup/  \n", "/srv/sql backup/"},
      {"[network]\ndefaultbackupdir = /elsewhere\n", ""},
      {"[filelocation]\n# defaultbackupdir = /commented\ndefaultdatadir = /data\n", ""},
      {"[filelocation]\ndefaultbackupdir = backups\n", ""},
      {"", ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Text);
    lumora::test::WriteFile(dir + "/mssql.conf", c.Text);
    EXPECT_EQ(TVXAClassHelper::GetSQLServerBackupFolder(dir + "/mssql.conf"), QString::fromUtf8(c.Folder));
  }
  EXPECT_EQ(TVXAClassHelper::GetSQLServerBackupFolder(dir + "/missing.conf"), "");
}
