/*
 * Tests the application object through its global accessor: sorting settings, name comparison,
 * temporary files, tool file lists, folders and addresses, and the filing of album pictures. The
 * fixture creates the object before each test and frees it afterwards. Tests that change the
 * temporary folder write the setting, then free and create the object again, so that the new one
 * starts with it. Files are real ones in temporary folders, and the checks look at which of them
 * exist afterwards.
 */
#include "core/app/L2GlobalUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/files/ToolFileListUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "platform/AdoConnection.h"
#include "platform/MessageBoxService.h"
#include "platform/Paths.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// The teardown uses the global object, so a test that frees it must create it again before it
// ends.
class L2GlobalTest : public ::testing::Test
{
protected:
  void SetUp() override { CreateL2Global({"lumorastudio"}); }
  void TearDown() override
  {
    L2Global()->Session().SetDatabaseType(1);
    FreeL2Global();
  }
  TL2Global &global() { return *L2Global(); }
};

// Creates an empty file, or empties an existing one; the temporary QFile closes it again at the
// end of the statement.
void touch(const QString &File) { QFile(File).open(QIODevice::WriteOnly); }

} // namespace

TEST_F(L2GlobalTest, WithoutANaturalSorterTheXPSortingSettingsAreOff)
{
  EXPECT_FALSE(global().HasNaturalSorter());
  EXPECT_EQ(global().Settings().GetUseXPSorting(), 0);
  EXPECT_EQ(global().Settings().GetTracklistUseXPSort(), 0);
  EXPECT_EQ(global().Settings().GetAlbumBrowserUseXPSorting(), 0);
  // The session must agree with the settings, since it keeps a flag of its own.
  EXPECT_FALSE(global().Session().UseXPSorting());
  EXPECT_LT(global().CompareTextForLists("a", "b"), 0);
  EXPECT_EQ(global().CompareTextForTrackList("b", "b"), 0);
}

// Case is ignored, as CD1 and cd2 show. The Numeric flag decides about other characters: Disc A
// and Disc B differ when it is set and match when it is not. Part one and Part three differ even
// without it.
TEST_F(L2GlobalTest, NamesThatDifferOnlyByANumber)
{
  struct Case
  {
    const char *A;
    const char *B;
    bool Numeric;
    bool Same;
  };
  for (const Case &c :
       {Case{"Track 1.mp3", "Track 12.mp3", true, true}, Case{"Track 5.mp3", "Track 123.mp3", true, false},
        Case{"CD1", "cd2", true, true}, Case{"Disc A", "Disc B", true, false}, Case{"Disc A", "Disc B", false, true},
        Case{"Part one", "Part three", false, false}, Case{"same", "SAME", true, true}})
    EXPECT_EQ(TL2Global::IsSameNameExceptNumber(c.A, c.B, c.Numeric), c.Same) << c.A << " / " << c.B;
}

TEST_F(L2GlobalTest, ClearingTheTemporaryFolderDeletesOnlyTheProgramsFiles)
{
  // A folder the user chose holds other files too: only the program's names go.
  const QString shared = lumora::test::MakeTempDir("shared-tmp") + '/';
  global().Settings().WriteStringSetting(REG_ROOT + "Preferences\\Paths", "Temporary", shared);
  // The object is built anew so that it takes the temporary folder from the setting just written.
  FreeL2Global();
  CreateL2Global({"lumorastudio"});
  ASSERT_EQ(global().GetTempFolder(), shared);
  const QString own = global().GetTempID3v2BackupFile();
  touch(own);
  // Its name in that folder is ActiveQuery.xml, which is checked by name below.
  touch(global().GetActiveQueryFile());
  touch(shared + "someone-elses.txt");
  QDir(shared).mkdir("sub");
  global().ClearTempFolder();
  EXPECT_FALSE(QFile::exists(own));
  EXPECT_FALSE(QFile::exists(shared + "ActiveQuery.xml"));
  EXPECT_TRUE(QFile::exists(shared + "someone-elses.txt"));
  EXPECT_TRUE(QDir(shared + "sub").exists());

  // The program's private folder is all its own.
  global().Settings().WriteStringSetting(REG_ROOT + "Preferences\\Paths", "Temporary", QDir::tempPath());
  FreeL2Global();
  CreateL2Global({"lumorastudio"});
  // The system's temporary folder is not used directly: when the setting names it, the private
  // folder takes its place. There even a file called any.txt is deleted.
  EXPECT_EQ(global().GetTempFolder(), LumoraPaths::PrivateTempFolder());
  touch(global().GetTempFolder() + "any.txt");
  global().ClearTempFolder();
  EXPECT_FALSE(QFile::exists(global().GetTempFolder() + "any.txt"));
}

// A tool file list keeps its backups in the application object's temporary folder and, while WMA
// files cannot be read, refuses them with one warning; without an application object it takes them
// and keeps its backups in the program's private folder.
TEST_F(L2GlobalTest, ToolFileListsFollowTheApplicationObject)
{
  const QString shared = lumora::test::MakeTempDir("tool-tmp") + '/';
  global().Settings().WriteStringSetting(REG_ROOT + "Preferences\\Paths", "Temporary", shared);
  FreeL2Global();
  CreateL2Global({"lumorastudio"});
  const QString folder = lumora::test::MakeTempDir("tool-files");
  for (const char *file : {"a.wma", "b.wma", "c.mp3"})
    touch(folder + '/' + file);
  // Kept so that the session's flag can be put back after the check.
  const bool wma = global().Session().WMASupport();
  global().Session().SetWMASupport(false);
  {
    // Scoped to this block and declared before the list, so it is still there when the list is
    // destroyed.
    TScriptedMessageBoxService messages;
    TToolFileList list;
    for (const char *file : {"a.wma", "b.wma", "c.mp3"})
      list.AddFile(folder + '/' + file, -1, false);
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetFileName(0), folder + "/c.mp3");
    EXPECT_TRUE(list.GetID3v2BackupFile(0).startsWith(shared));
    // Two WMA files are refused but a single message is shown, so the warning belongs to the list
    // and not to each file.
    EXPECT_EQ(messages.Asked().size(), 1);
  }
  global().Session().SetWMASupport(wma);
  global().Settings().WriteStringSetting(REG_ROOT + "Preferences\\Paths", "Temporary", QDir::tempPath());

  FreeL2Global();
  {
    TScriptedMessageBoxService messages;
    TToolFileList list;
    // The same kind of file is taken now, because no application object exists whose session could
    // refuse it.
    list.AddFile(folder + "/a.wma", -1, false);
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_TRUE(list.GetID3v2BackupFile(0).startsWith(LumoraPaths::PrivateTempFolder()));
    EXPECT_TRUE(messages.Asked().isEmpty());
  }
  // The fixture's teardown calls into the object and would use a null pointer without this.
  CreateL2Global({"lumorastudio"});
}

TEST_F(L2GlobalTest, FoldersAndAddresses)
{
  // No slash at the end, so a path that begins with one can be appended.
  EXPECT_EQ(TL2Global::GetWebBaseURL().endsWith('/'), false);
  EXPECT_TRUE(TL2Global::GetUpdateServiceURL().endsWith("/updateservice.php?%s"));
  EXPECT_TRUE(global().GetMIBSkinsTemplateFolder().endsWith("/Templates/MiB Skins/"));
  EXPECT_TRUE(QDir(global().GetSummaryTemplateFolder()).exists());
  EXPECT_FALSE(global().GetReportWizardResourcesFolder().endsWith('/'));
  EXPECT_TRUE(global().GetTempFileName("xml", "q_").startsWith(global().GetTempFolder() + "q_{"));
  // 12 is accepted and 13 falls back to 0 instead of being cut down to 12.
  EXPECT_EQ(TL2Global::ValidateViewKind(13), 0);
  EXPECT_EQ(TL2Global::ValidateViewKind(12), 12);
  // A script address and a relative path are both refused with false, and nothing is opened.
  EXPECT_FALSE(TL2Global::ShellOpen("javascript:alert(1)"));
  EXPECT_FALSE(TL2Global::ShellOpen("relative/file.txt"));
}

TEST_F(L2GlobalTest, AlbumPicturesAreFiledWithoutReplacingOthers)
{
  const QString folder = lumora::test::MakeTempDir("pictures") + '/';
  const QString album = folder + "Album/";
  QDir().mkpath(album);
  touch(album + "AC_DC - Back in Black.jpg"); // someone else's picture of that name
  const QString downloaded = folder + "cover.jpg";
  touch(downloaded);
  QString moved;
  // The slash in the artist name becomes an underscore, so the wanted name is the one already
  // taken. The picture is therefore filed as a copy, the existing file stays, and the download is
  // moved, not copied.
  global().MoveAlbumPictureToStore(downloaded, "AC/DC", moved, album, "Back in Black");
  EXPECT_EQ(moved, album + "Copy of AC_DC - Back in Black.jpg");
  EXPECT_TRUE(QFile::exists(album + "AC_DC - Back in Black.jpg"));
  EXPECT_FALSE(QFile::exists(downloaded));

  QString again;
  // The source already bears its target name in the target folder, so it must not meet itself as a
  // conflict and become another copy.
  global().MoveAlbumPictureToStore(album + "AC_DC - Back in Black.jpg", "AC/DC", again, album, "Back in Black");
  EXPECT_EQ(again, album + "AC_DC - Back in Black.jpg"); // already where it belongs

  const QString second = folder + "second.png";
  touch(second);
  QString roomed;
  global().MoveAlbumPictureToStoreEx(second, "A", roomed, album, "B");
  // The file keeps its own extension; only the name is built from artist and album.
  EXPECT_EQ(roomed, album + "A - B.png");

  // Without album folders the pictures go to the picture store.
  global().Settings().SetAVCopyToFolders(false);
  global().Settings().SetDownloadedPicturesPaths(folder + "store/");
  const QString third = folder + "third.gif";
  touch(third);
  QString stored;
  global().MoveAlbumPictureToStore(third, "Artist: X", stored, album, "Y");
  // The album folder is still passed but no longer used, and the colon in the artist name is
  // replaced like the slash before.
  EXPECT_EQ(stored, folder + "store/Artist_ X - Y.gif");

  QString copied;
  global().CreateDataModules();
  // Artist and album are both empty here, and the folder comes without its closing slash.
  global().CopyAlbumPictureToFolder(stored, "", copied, folder + "copies", "");
  // Text 141 stands in for the artist and 140 for the album. They go through the same replacement
  // of invalid characters, so the expected name holds whatever characters the texts contain.
  const QString placeholders = TL2Global::ReplaceInvalidFileNameChars(
      global().GetPlaceholderText(141) + " - " + global().GetPlaceholderText(140), "_");
  EXPECT_EQ(copied, folder + "copies/" + placeholders + ".gif");
  EXPECT_TRUE(QFile::exists(stored));
}
