/*
 * Builds small audio and text files in a temporary folder, lets the container scan and read that
 * folder, and checks the rows its model ends up with. A test first puts files under Music, then
 * goes through Read (or the scan and fill steps on its own) and looks at the result; Row finds a
 * row by file name, so the order of the list does not matter. Reading is done by background
 * readers, which is why Read waits for them before it returns. The tone files come from sox, lame
 * and flac and the tags from python3 with mutagen, so those programs have to be installed.
 */
#include "audiofile/base/VXAAbstractFileUnit.h"
#include "browser/tracklist/AFEContainerUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"

#include "TestEnvironment.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QMimeDatabase>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

// SetUp writes this to Files.xml, so the column layout comes from the test itself. The album is
// checked although no column shows it, because the tests read the texts from a row's Info and not
// from its cells.
const char kColumns[] = R"(<?xml version="1.0" encoding="ISO-8859-1"?>
<ColumnsTemplate id="#l2_columns_afe" description="Files" version="3.5">
  <column name="cn_filename" displayname="File" width="120" visible="1"/>
  <column name="cn_title" displayname="Title" width="120" visible="1"/>
  <column name="cn_bitrate" displayname="Bitrate" width="60" visible="1"/>
</ColumnsTemplate>
)";

// Starts from an empty ID3 object instead of loading the file's tag, so tagging a file a second
// time replaces the old frames. The mix entry names an artist for its first track only, and no
// album for any of the three.
const char kTagScript[] = R"PY(
import sys
from mutagen.id3 import ID3, TIT2, TALB, TPE1, TXXX
f, title = sys.argv[1], sys.argv[2]
t = ID3()
t.add(TIT2(encoding=3, text=title))
t.add(TALB(encoding=3, text="Mixes"))
t.add(TPE1(encoding=3, text="DJ"))
if len(sys.argv) > 3:
    t.add(TXXX(encoding=3, desc="#Lumora2 MixTag", text="<Mix><T><Title>One</Title><Artist>A</Artist></T>"
          "<T><Title>Two</Title></T><T><Title>Three</Title></T></Mix>"))
t.save(f, v2_version=3)
)PY";

// Intermediate WAV files and Files.xml lie in Folder, while the files to be listed lie in Music
// below it. Keep that split: a WAV written into Music could turn up as an extra row and upset the
// row counts.
class AFEContainer : public ::testing::Test
{
protected:
  // The global object comes first and the container last. Files.xml has to be on disk before
  // CreateWithParamsFile is given its path.
  void SetUp() override
  {
    CreateL2Global({QStringLiteral("lumorastudio")});
    TLumoraTranslationEngine::GetInstance().LoadTranslation(
        lumora::test::SourceDir() + "/resources/languages/native.xml", QString());
    TLumoraSession::GetSession()->SetFileBrowserActive(true);
    // The folder is named after the running test, so two tests do not work in the same named
    // folder.
    Folder =
        lumora::test::MakeTempDir(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    Music = Folder + QStringLiteral("/music");
    QDir().mkpath(Music);
    lumora::test::WriteFile(Folder + "/Files.xml", kColumns);
    Container = std::make_unique<TVXAAFEContainer>(&Tree);
    Container->CreateWithParamsFile(false, true, Folder + "/Files.xml");
    Container->SetNotInDatabaseColor(Qt::red);
  }
  void TearDown() override
  {
    // The container goes while the global object and the tree it was built on still exist. Tree is
    // a member and is destroyed with the fixture, after this method.
    Container.reset();
    TLumoraSession::GetSession()->SetFileBrowserActive(false);
    FreeL2Global();
  }

  // Name includes the extension, so "mix.mp3" leaves "mix.mp3.wav" in Folder and "mix.mp3" in
  // Music. Failures are reported with EXPECT because ASSERT cannot be used in a function that
  // returns a value; the path comes back even when a step failed.
  QString Encode(const QString &Name, const QString &Title, bool Subtracks)
  {
    const QString wav = Folder + "/" + Name + ".wav";
    const QString mp3 = Music + "/" + Name;
    EXPECT_EQ(lumora::test::RunProgram(QStringLiteral("sox"),
                                       {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                                        QStringLiteral("-c"), QStringLiteral("1"), wav, QStringLiteral("synth"),
                                        QStringLiteral("0.5"), QStringLiteral("sine"), QStringLiteral("440")}),
              0);
    EXPECT_EQ(lumora::test::RunProgram(QStringLiteral("lame"), {QStringLiteral("--quiet"), wav, mp3}), 0);
    Tag(mp3, Title, Subtracks);
    return mp3;
  }
  static void Tag(const QString &File, const QString &Title, bool Subtracks)
  {
    // With "-c" as argv[0], the file is argv[1] and the title argv[2]. A fourth entry makes the
    // script add the mix frame; its text "mix" is not looked at.
    QStringList arguments = {QStringLiteral("-c"), QString::fromUtf8(kTagScript), File, Title};
    if (Subtracks)
      arguments << QStringLiteral("mix");
    QByteArray err;
    ASSERT_EQ(lumora::test::RunProgram(QStringLiteral("/usr/bin/python3"), arguments, nullptr, &err), 0)
        << err.toStdString();
  }
  // The folder of the file browser's cases; the known file is stored with id 123.
  void MakeFolder()
  {
    Encode(QStringLiteral("mix.mp3"), QStringLiteral("Mix"), true);
    Encode(QStringLiteral("known.mp3"), QStringLiteral("Known"), false);
    const QString wav = Folder + "/tone.wav";
    ASSERT_EQ(lumora::test::RunProgram(QStringLiteral("sox"),
                                       {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"), wav,
                                        QStringLiteral("synth"), QStringLiteral("0.5"), QStringLiteral("sine"),
                                        QStringLiteral("330")}),
              0);
    ASSERT_EQ(lumora::test::RunProgram(QStringLiteral("flac"),
                                       {QStringLiteral("--silent"), QStringLiteral("-o"), Music + "/tone.flac", wav}),
              0);
    // A fixed pattern of 5000 bytes (0, 131, 11, 142 and so on), so the damaged file is the same
    // on each run.
    QByteArray junk(5000, '\0');
    for (int i = 0; i < junk.size(); ++i)
      junk[i] = char((i * 131) % 251);
    lumora::test::WriteFile(Music + "/corrupt.mp3", junk);
    lumora::test::WriteFile(Music + "/notes.txt", "some notes\n");
    // Files are known by their full path. The other files of the folder get negative ids, which
    // the first test checks.
    Container->SetKnownFiles({{Music + "/known.mp3", 123}});
  }
  void Read()
  {
    // The extra pattern is what brings notes.txt into the list; the last test scans without it and
    // gets no row. A failed ASSERT here leaves Read only, and the calling test goes on.
    ASSERT_FALSE(Container->ScanFolder(Music, {QStringLiteral("*.txt")}));
    Container->FillFromScan(true);
    Container->WaitForReading();
  }
  // Looks at top rows only, not at subtracks, and gives null when no name matches. Ask again after
  // a refresh instead of keeping the pointer.
  TTrackNode *Row(const QString &Name) const
  {
    for (int row = 0; row < Container->Model()->TopCount(); ++row)
      if (Container->Model()->Top(row)->Info.Text(itFileName) == Name)
        return Container->Model()->Top(row);
    return nullptr;
  }
  // Gives a file a modification time of its own; the date its row shows is that time.
  static qint32 SetModified(const QString &File, const QDateTime &When)
  {
    // setFileTime needs an open file, and ReadWrite opens it without cutting its content. Call
    // this after the last write to the file, because writing sets a new time. The result is in the
    // form that Info.FileDate is compared with.
    QFile file(File);
    EXPECT_TRUE(file.open(QIODevice::ReadWrite)) << File.toStdString();
    EXPECT_TRUE(file.setFileTime(When, QFileDevice::FileModificationTime)) << File.toStdString();
    return TVXAAbstractFile::DosDateTimeOfSeconds(When.toSecsSinceEpoch());
  }
  QColor TextColor(const TTrackNode *Node) const
  {
    // A row without a colour of its own gives an empty variant and so an invalid QColor, which is
    // unequal to red. That is how the known file passes its check.
    return Container->Model()->data(Container->Model()->IndexOf(Node, 1), Qt::ForegroundRole).value<QColor>();
  }

  QTreeView Tree;
  QString Folder;
  QString Music;
  std::unique_ptr<TVXAAFEContainer> Container;
};

} // namespace

TEST_F(AFEContainer, ReadsKnownUnknownOtherAndDamagedFiles)
{
  MakeFolder();
  // The dates as the listing found them (a file that cannot be read), as the reader opened the file
  // and of a file that is no audio.
  const qint32 knownDate = SetModified(Music + "/known.mp3", QDateTime(QDate(2003, 4, 5), QTime(6, 7, 8)));
  const qint32 corruptDate = SetModified(Music + "/corrupt.mp3", QDateTime(QDate(1999, 12, 31), QTime(23, 58, 0)));
  const qint32 notesDate = SetModified(Music + "/notes.txt", QDateTime(QDate(2011, 1, 2), QTime(3, 4, 6)));
  Read();
  // The five rows are mix.mp3, known.mp3, tone.flac, corrupt.mp3 and notes.txt. The damaged file
  // and the text file count too.
  ASSERT_EQ(Container->Model()->TopCount(), 5);
  EXPECT_FALSE(Container->ReadingCancelled());

  const TTrackNode *known = Row(QStringLiteral("known.mp3"));
  ASSERT_TRUE(known);
  EXPECT_EQ(known->Info.DetailID, 123);
  EXPECT_EQ(known->Info.Text(itTitle), QStringLiteral("Known"));
  EXPECT_GT(known->Info.Bitrate, 0);
  EXPECT_NE(TextColor(known), QColor(Qt::red));
  EXPECT_EQ(known->Info.FileDate, knownDate);

  const TTrackNode *mix = Row(QStringLiteral("mix.mp3"));
  ASSERT_TRUE(mix);
  // The ids tell three cases apart: 123 is the stored one, -1 an audio file that is not in the
  // database, and -2 a file that is no audio.
  EXPECT_EQ(mix->Info.DetailID, -1);
  EXPECT_EQ(TextColor(mix), QColor(Qt::red));
  ASSERT_EQ(mix->ChildCount(), 3);
  const char *titles[] = {"One", "Two", "Three"};
  for (int i = 0; i < 3; ++i) {
    const TInfoStruct &child = (*mix->Children)[size_t(i)]->Info;
    EXPECT_EQ(child.TrackNumber, i + 1);
    EXPECT_EQ(child.TrackCount, 3);
    EXPECT_EQ(child.Text(itTitle), QLatin1String(titles[i]));
    // The subtrack entries hold no album, so this text can only come from the album of the file
    // itself.
    EXPECT_EQ(child.Text(itAlbum), QStringLiteral("Mixes"));
    EXPECT_EQ(child.SubtrackRow, 1);
  }

  const TTrackNode *flac = Row(QStringLiteral("tone.flac"));
  ASSERT_TRUE(flac);
  EXPECT_EQ(flac->Info.ItemType, 1);
  EXPECT_EQ(flac->Info.Frequency, 44100);

  const TTrackNode *notes = Row(QStringLiteral("notes.txt"));
  ASSERT_TRUE(notes);
  EXPECT_EQ(notes->Info.DetailID, -2);
  EXPECT_EQ(notes->Info.NotAudio, 1);
  // "some notes" and the line break make 11 bytes.
  EXPECT_EQ(notes->Info.FileSize, 11);
  EXPECT_EQ(notes->Info.Bitrate, 0);
  // The description depends on the system's MIME data and language, so the expected text is looked
  // up at run time, cut to 80 characters as in the row.
  EXPECT_EQ(notes->Info.Text(itFormatName), QMimeDatabase().mimeTypeForFile(Music + "/notes.txt").comment().left(80));
  EXPECT_FALSE(notes->Info.Text(itFormatName).isEmpty());
  EXPECT_EQ(notes->Info.FileDate, notesDate);

  const TTrackNode *corrupt = Row(QStringLiteral("corrupt.mp3"));
  ASSERT_TRUE(corrupt);
  EXPECT_EQ(corrupt->Info.Text(itPath), Music);
  EXPECT_EQ(corrupt->Info.FileDate, corruptDate);
  EXPECT_EQ(corrupt->Info.Available, 1);
}

TEST_F(AFEContainer, SelectAllLeavesOtherFilesOutAndRefreshShowsNewTags)
{
  MakeFolder();
  Read();
  Container->SelectAllVisible();
  QStringList selected;
  int subtracks = 0;
  for (const TTrackNode *node : Container->SelectedNodes()) {
    // A node with a parent is a subtrack. The three of mix.mp3 are selected along with their file.
    if (node->Parent)
      ++subtracks;
    else
      selected << node->Info.Text(itFileName);
  }
  selected.sort();
  EXPECT_EQ(selected, QStringList({"corrupt.mp3", "known.mp3", "mix.mp3", "tone.flac"}));
  EXPECT_EQ(subtracks, 3);

  Tag(Music + "/known.mp3", QStringLiteral("Changed"), false);
  // Saving the tag has just changed the file time, so the date is set after tagging.
  const qint32 changed = SetModified(Music + "/known.mp3", QDateTime(QDate(2020, 6, 7), QTime(8, 9, 10)));
  // Only known.mp3 stays selected, so the refresh has no reason to touch mix.mp3, whose title is
  // checked below.
  Tree.selectionModel()->select(Container->Model()->IndexOf(Row(QStringLiteral("known.mp3"))),
                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  Container->RefreshSelected();
  EXPECT_EQ(Row(QStringLiteral("known.mp3"))->Info.Text(itTitle), QStringLiteral("Changed"));
  EXPECT_EQ(Row(QStringLiteral("known.mp3"))->Info.DetailID, 123);
  EXPECT_EQ(Row(QStringLiteral("known.mp3"))->Info.FileDate, changed);
  EXPECT_EQ(Row(QStringLiteral("mix.mp3"))->Info.Text(itTitle), QStringLiteral("Mix"));
  EXPECT_TRUE(Tree.isEnabled());
}

TEST_F(AFEContainer, CancelKeepsTheFilesReadSoFarComplete)
{
  const QString first = Encode(QStringLiteral("song000.mp3"), QStringLiteral("Song"), true);
  for (int i = 1; i < 150; ++i)
    ASSERT_TRUE(QFile::copy(first, Music + QStringLiteral("/song%1.mp3").arg(i, 3, 10, QLatin1Char('0'))));
  // The first changed row already asks for the cancel, while most of the 150 files are still
  // waiting. The connection is cut after Read so that later changes cancel nothing.
  const auto cancel = QObject::connect(Container->Model(), &QAbstractItemModel::dataChanged, Container.get(),
                                       [this] { Container->CancelFill(); });
  Read();
  QObject::disconnect(cancel);
  EXPECT_TRUE(Container->ReadingCancelled());
  ASSERT_EQ(Container->Model()->TopCount(), 150);
  int read = 0;
  for (int row = 0; row < 150; ++row) {
    const TTrackNode *node = Container->Model()->Top(row);
    EXPECT_FALSE(node->Info.Text(itFileName).isEmpty());
    EXPECT_NE(node->Info.FileDate, 0);
    // The title tells whether a row was read. A row without one must have no subtracks and no
    // bitrate, and a row with one must have both, so a half-filled row fails on either side.
    if (node->Info.Text(itTitle).isEmpty()) {
      EXPECT_EQ(node->ChildCount(), 0);
      EXPECT_EQ(node->Info.Bitrate, 0);
    } else {
      ++read;
      EXPECT_EQ(node->ChildCount(), 3);
      EXPECT_GT(node->Info.Bitrate, 0);
    }
  }
  // How many files are read before the cancel takes effect varies, so only the bounds are fixed:
  // at least one and fewer than 150.
  EXPECT_GT(read, 0);
  EXPECT_LT(read, 150);
}

// A folder that several readers share: every row gets its own file's tags, and the end comes once,
// after the last reader.
TEST_F(AFEContainer, EveryRowOfALargeFolderGetsItsOwnFilesTags)
{
  const QString first = Encode(QStringLiteral("000.mp3"), QStringLiteral("Song 0"), false);
  constexpr int kFiles = 150;
  for (int i = 1; i < kFiles; ++i)
    ASSERT_TRUE(QFile::copy(first, Music + QStringLiteral("/%1.mp3").arg(i, 3, 10, QLatin1Char('0'))));
  // Gives the copies 001 to 149 the titles "Song 1" to "Song 149". File 000 keeps "Song 0" from
  // Encode, so row i is expected to show "Song i" from 0 on.
  const char script[] = R"PY(
import sys
from mutagen.id3 import ID3, TIT2
for i in range(1, int(sys.argv[2])):
    t = ID3()
    t.add(TIT2(encoding=3, text="Song %d" % i))
    t.save("%s/%03d.mp3" % (sys.argv[1], i))
)PY";
  QByteArray err;
  ASSERT_EQ(lumora::test::RunProgram(QStringLiteral("/usr/bin/python3"),
                                     {QStringLiteral("-c"), QString::fromUtf8(script), Music, QString::number(kFiles)},
                                     nullptr, &err),
            0)
      << err.toStdString();
  int ends = 0;
  // Connected before Read, so that an early signal is counted as well.
  QObject::connect(Container.get(), &TVXAAFEContainer::ReadingFinished, Container.get(), [&ends] { ++ends; });
  Read();
  ASSERT_EQ(Container->Model()->TopCount(), kFiles);
  EXPECT_FALSE(Container->IsReading());
  EXPECT_EQ(ends, 1);
  for (int i = 0; i < kFiles; ++i) {
    const TTrackNode *row = Row(QStringLiteral("%1.mp3").arg(i, 3, 10, QLatin1Char('0')));
    ASSERT_TRUE(row) << i;
    EXPECT_EQ(row->Info.Text(itTitle), QStringLiteral("Song %1").arg(i));
    EXPECT_GT(row->Info.Bitrate, 0) << i;
  }
}

TEST_F(AFEContainer, FolderWithoutMatchingFilesGivesAnEmptyList)
{
  lumora::test::WriteFile(Music + "/notes.txt", "x");
  // Without the extra pattern the text file does not match, and the fill has nothing to read.
  // IsReading is therefore false at once, with no wait.
  ASSERT_FALSE(Container->ScanFolder(Music));
  Container->FillFromScan(true);
  EXPECT_EQ(Container->Model()->TopCount(), 0);
  EXPECT_FALSE(Container->IsReading());
}
