/*
 * Checks how the grid writes its rows into the pending tag files that a file list names for its
 * audio files. The fixture builds a grid of four shown columns and makes real MP3s with ffmpeg and
 * mutagen. Each test fills cells, calls SaveToTagBackupFiles and reads the pending tags back
 * through the list's backup paths. Rows and files meet by position, so the order of AddFile and
 * AddTrack calls decides which tag a row ends up in.
 */
#include "audiofile/VXAAudioFileUnit.h"
#include "core/files/ToolFileListUnit.h"
#include "tageditor/grid/DataEnterFrameFilesUnit.h"
#include "tageditor/grid/DataEnterFrameUnit.h"
#include "tageditor/templates/FieldEditorTemplateManagerUnit.h"

#include "GridTemplateFixture.h"
#include "TestEnvironment.h"

#include <QAction>
#include <QFile>

#include <gtest/gtest.h>

namespace DataEnterFrameBackupTest_cpp {

namespace {

class DataEnterFrameBackupTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    Folder =
        lumora::test::MakeTempDir(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    const QString file = gridtest::WriteGridTemplate(
        Folder + QStringLiteral("/grid.xml"), QStringLiteral("#lumora_custom_items"),
        {{"cn_title", true}, {"cn_comment", true}, {"cn_genre", true}, {"cn_currenttrack", true}});
    Frame = std::make_unique<TDataEnterFrame>();
    Frame->LoadColumnTemplate(file, gtkCustomItems);
    // With this off the first save must leave no ID3v1 backup; the first test switches it on later
    // and then expects one.
    Frame->SaveID3v1Action->setChecked(false);
    Frame->SaveLyrics3Action->setChecked(false);
  }
  // A short MP3 whose ID3v2 tag has a title, a comment and a genre.
  QString Mp3(const QString &Name)
  {
    const QString file = Folder + QLatin1Char('/') + Name;
    // Makes one second of silence; -y lets ffmpeg replace an old file without asking. EXPECT is
    // used because a fatal ASSERT can't stand in a function that returns a value.
    EXPECT_EQ(lumora::test::RunProgram(QStringLiteral("ffmpeg"),
                                       {"-v", "error", "-f", "lavfi", "-i", "anullsrc=r=44100:cl=mono", "-t", "1",
                                        "-b:a", "32k", "-y", file}),
              0);
    QByteArray err;
    // The tag is built from an empty ID3 object, so it holds just these three frames. The comment
    // sits in a TXXX frame described "#Lumora Comment", which is where GetComment finds it.
    EXPECT_EQ(lumora::test::RunProgram(
                  QStringLiteral("/usr/bin/python3"),
                  {"-c",
                   "import sys\nfrom mutagen.id3 import ID3, TIT2, TXXX, TCON\nt = ID3()\n"
                   "t.add(TIT2(encoding=3, text='Old'))\nt.add(TXXX(encoding=3, desc='#Lumora Comment', text='kept'))\n"
                   "t.add(TCON(encoding=3, text='Rock'))\nt.save(sys.argv[1])\n",
                   file},
                  nullptr, &err),
              0)
        << err.toStdString();
    return file;
  }
  // Reads the backup from disk on each call, so the result is what the latest save wrote.
  static std::unique_ptr<TVXAAudioFile> Pending(const TToolFileList &Files, int Item)
  {
    auto tag = std::make_unique<TVXAAudioFile>();
    EXPECT_TRUE(tag->LoadFromFile(Files.GetID3v2BackupFile(Item))) << Files.GetID3v2BackupFile(Item).toStdString();
    return tag;
  }

  QString Folder;
  std::unique_ptr<TDataEnterFrame> Frame;
};

} // namespace

TEST_F(DataEnterFrameBackupTest, KeepModeKeepsWhatTheRowLeavesEmptyAndWhatAFlagLocks)
{
  TToolFileList files;
  files.AddFile(Mp3(QStringLiteral("a.mp3")), -1, false);
  files.AddFile(Mp3(QStringLiteral("b.mp3")), -1, false);
  Frame->SetUsageMode(demFiles);
  Frame->SetFileList(&files);
  Frame->AddTrack();
  Frame->AddTrack();
  for (int row = 0; row < 2; ++row) {
    Frame->SetCellText(QStringLiteral("cn_title"), QStringLiteral("New"), false, row);
    Frame->SetCellText(QStringLiteral("cn_genre"), QStringLiteral("Jazz"), false, row);
  }
  // Value-initialised, so all the other fields start unlocked.
  TLockedFields locked{};
  locked[6] = true; // genre
  Frame->Files().SaveToTagBackupFiles(locked);
  for (int item = 0; item < 2; ++item) {
    const auto tag = Pending(files, item);
    EXPECT_EQ(tag->GetTitle(), QStringLiteral("New"));
    EXPECT_EQ(tag->GetComment(), QStringLiteral("kept")) << "an empty comment cell keeps the file's comment";
    EXPECT_EQ(tag->GetGenre(), QStringLiteral("Rock")) << "a locked genre keeps the file's";
  }
  EXPECT_FALSE(QFile::exists(files.GetID3v1BackupFile(0)));
  QByteArray out, err;
  // Reads the pending tag with mutagen too, so that a mistake shared by the program's own writer
  // and reader would still show.
  ASSERT_EQ(lumora::test::RunProgram(
                QStringLiteral("/usr/bin/python3"),
                {"-c",
                 "import sys\nfrom mutagen.id3 import ID3\nt = ID3(sys.argv[1])\n"
                 "print(t['TIT2'], t['TCON'], [str(f) for f in t.getall('TXXX') if f.desc == '#Lumora Comment'])\n",
                 files.GetID3v2BackupFile(0)},
                &out, &err),
            0)
      << err.toStdString();
  // Python's print puts spaces between its arguments and shows the comments as a list, hence the
  // brackets and quotes.
  EXPECT_EQ(out.trimmed(), QByteArray("New Rock ['kept']"));

  // A second run starts from the pending tag, not from the file.
  Frame->SetCellText(QStringLiteral("cn_comment"), QStringLiteral("second"), false, 0);
  // Row 1 changes only its title. Its comment cell is still empty, so "kept" has to survive a
  // second save as well.
  Frame->SetCellText(QStringLiteral("cn_title"), QStringLiteral("Newer"), false, 1);
  Frame->SaveID3v1Action->setChecked(true);
  Frame->Files().SaveToTagBackupFiles(TLockedFields{});
  EXPECT_EQ(Pending(files, 0)->GetComment(), QStringLiteral("second"));
  // The genre cell has held Jazz since the first run; with nothing locked now it replaces Rock.
  EXPECT_EQ(Pending(files, 0)->GetGenre(), QStringLiteral("Jazz"));
  EXPECT_EQ(Pending(files, 1)->GetTitle(), QStringLiteral("Newer"));
  EXPECT_EQ(Pending(files, 1)->GetComment(), QStringLiteral("kept"));
  EXPECT_TRUE(QFile::exists(files.GetID3v1BackupFile(0)));
}

// With row 1 unchecked, rows 0 and 2 go to items 0 and 1, so a skipped row leaves no gap and item
// 2 gets no file.
TEST_F(DataEnterFrameBackupTest, InCDRipModeTheCheckedRowsFillConsecutiveItems)
{
  TToolFileList files;
  for (const char *name : {"1.mp3", "2.mp3", "3.mp3"})
    files.AddFile(Mp3(QLatin1String(name)), -1, false);
  Frame->SetUsageMode(demCDRip);
  Frame->Model()->SetCheckable(true);
  for (int row = 0; row < 3; ++row) {
    Frame->AddTrack();
    Frame->SetCellText(QStringLiteral("cn_title"), QStringLiteral("Row %1").arg(row), false, row);
  }
  // Only this row is touched: the test counts on new rows being checked from the start.
  Frame->Model()->setData(Frame->Model()->index(1, 0), Qt::Unchecked, Qt::CheckStateRole);
  // The list is handed over in the call, as this test never gives the frame one through
  // SetFileList.
  Frame->Files().SaveToTagBackupFiles(TLockedFields{}, &files);
  EXPECT_EQ(Pending(files, 0)->GetTitle(), QStringLiteral("Row 0"));
  EXPECT_EQ(Pending(files, 1)->GetTitle(), QStringLiteral("Row 2"));
  EXPECT_FALSE(QFile::exists(files.GetID3v2BackupFile(2)));
}

} // namespace DataEnterFrameBackupTest_cpp
