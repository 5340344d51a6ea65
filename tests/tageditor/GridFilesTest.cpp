// The grid's rows filled from real files and written back: the spreadsheet apply into pending
// tag files and the collection, then the tag writer into the files, read back by mutagen.

#include "tests/database/ManagementFixture.h"
#include "SampleAudioFiles.h"

#include "audiofile/VXAAudioFileUnit.h"
#include "audiofile/VXATagWriteBackUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/files/ToolFileListUnit.h"
#include "database/management/AlbumDetailUpdateDataModuleUnit.h"
#include "platform/PlatformSeams.h"
#include "platform/MessageBoxService.h"
#include "tageditor/grid/DataEnterFrameFilesUnit.h"
#include "tags/VXAAudioFileAbstractTagTypesUnit.h"
#include "tageditor/grid/DataEnterFrameUnit.h"
#include "tageditor/templates/FieldEditorTemplateManagerUnit.h"
#include "ui/dialogs/FormSettingsUnit.h"
#include "ui/trees/VirtualButtonTree.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QMenu>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

using lumora::test::RunProgram;

// A spreadsheet template without a composer column.
QString SheetTemplate(std::initializer_list<const char *> Ids = {"cn_artist", "cn_title", "cn_genre", "cn_comment",
                                                                 "cn_recyear", "cn_currenttrack", "cn_rating"})
{
  // The columns appear in the order of Ids. The default set has neither composer nor album: the
  // tests use the first gap to show that a field without a column survives, and the regrouping
  // test swaps a column to get the second.
  QString columns;
  for (const char *id : Ids)
    columns +=
        QStringLiteral("<column name=\"%1\" displayname=\"\" width=\"80\" visible=\"1\"/>\n").arg(QLatin1String(id));
  return QStringLiteral("<?xml version=\"1.0\"?>\n<template id=\"#lumora_tesm\" description=\"x\" "
                        "version=\"2.3\">\n%1</template>\n")
      .arg(columns);
}

// What mutagen reads of a file: title, genre, composer, comment and date.
QJsonObject ReadTags(const QString &File)
{
  // Each key list names the ID3 frame first and the Vorbis comment field after it, so one call
  // serves both the MP3 and the FLAC; a field found under neither name gives an empty string. Only
  // ID3 tags have getall, which is how the script tells the formats apart. In an ID3 tag the
  // comment is the TXXX frame described as "#Lumora Comment".
  const char *script = R"PY(
import sys, json, mutagen
f = mutagen.File(sys.argv[1])
def first(keys):
    for k in keys:
        if f.tags is not None and k in f.tags:
            v = f.tags[k]
            return str(v[0] if isinstance(v, list) else v)
    return ""
comm = ""
if f.tags is not None and hasattr(f.tags, "getall"):
    c = [str(x) for x in f.tags.getall("TXXX") if x.desc == "#Lumora Comment"]
    comm = c[0] if c else ""
else:
    comm = first(["comment", "description"])
print(json.dumps({"title": first(["TIT2", "title"]), "genre": first(["TCON", "genre"]),
                  "composer": first(["TCOM", "composer"]), "comment": comm,
                  "date": first(["TDRC", "TYER", "date"])}))
)PY";
  QByteArray out, err;
  // An ASSERT cannot stand in a function that returns a value. After a failed run the output does
  // not parse, the object is empty and its values read as empty strings.
  EXPECT_EQ(RunProgram(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(script), File},
                       &out, &err),
            0)
      << err.toStdString();
  return QJsonDocument::fromJson(out).object();
}

// One MP3 and one FLAC with known tags, listed in Files and in the collection, with a spreadsheet
// frame to edit them. Index 0 is the MP3 and index 1 the FLAC, in Files, in Ids and in the rows
// once loaded. The collection rows start with the title "Old", which neither file has, so a test
// can tell where a title came from.
class GridFilesTest : public ManagementFixture
{
protected:
  void SetUp() override
  {
    ManagementFixture::SetUp();
    // A skip in the base class only returns from that function, so this one has to stop by itself.
    if (IsSkipped())
      return;
    ASSERT_NO_FATAL_FAILURE(MakeMp3AndFlac(Folder, Mp3, Flac));
    // TYER 2001 with TDAT 1705, day before month, is how ID3v2.3 writes 17 May 2001, hence the
    // save as version 3. The tests on years rely on that month and day.
    const char *script = R"PY(
import sys
from mutagen.id3 import ID3, TIT2, TPE1, TCOM, TXXX, TYER, TDAT
from mutagen.flac import FLAC
t = ID3()
t.add(TIT2(encoding=3, text='Mp3 Title'))
t.add(TPE1(encoding=3, text='Band'))
t.add(TCOM(encoding=3, text='Writer One'))
t.add(TXXX(encoding=3, desc='#Lumora Comment', text='Old note'))
t.add(TYER(encoding=3, text='2001'))
t.add(TDAT(encoding=3, text='1705'))
t.save(sys.argv[1], v2_version=3)
f = FLAC(sys.argv[2])
f['title'] = 'Flac Title'
f['artist'] = 'Band'
f['composer'] = 'Writer Two'
f['comment'] = 'Flac note'
f.save()
)PY";
    QByteArray err;
    ASSERT_EQ(RunProgram("/usr/bin/python3", {"-c", QString::fromLatin1(script), Mp3, Flac}, nullptr, &err), 0)
        << err.toStdString();
    for (const QString &file : {Mp3, Flac}) {
      Ids << AddTrack(Folder, QFileInfo(file).fileName(), -1, {{QStringLiteral("title"), QStringLiteral("Old")}});
      Files.AddFile(file, Ids.last(), true);
      // Marks the item as a file on disk, whose tag fills the row. An item without this mark is
      // filled from the collection, as the offline test shows.
      Files.GetItem(Files.GetCount() - 1).Exists = true;
    }
    Template = Folder + "/sheet.xml";
    // The file has to be there before LoadColumnTemplate reads the columns from it.
    lumora::test::WriteFile(Template, SheetTemplate().toUtf8());
    Frame = std::make_unique<TDataEnterFrame>();
    Frame->LoadColumnTemplate(Template, gtkSpreadsheet);
    Frame->SetUsageMode(demFiles);
    // The second argument is the module that regroups albums. It is left out here; the test on
    // regrouping makes its own frame with one.
    Frame->Files().SetCollection(Module.get(), nullptr);
    Frame->SaveID3v1Action->setChecked(false);
    Frame->SaveLyrics3Action->setChecked(false);
  }
  void TearDown() override
  {
    // The frame goes first, while the file list and the collection it works on still exist. After
    // a skipped SetUp the frame is null and the list empty, so neither step does anything.
    Frame.reset();
    for (int i = 0; i < Files.GetCount(); ++i)
      for (const QString &name :
           {Files.GetID3v2BackupFile(i), Files.GetID3v1BackupFile(i), Files.GetLyrics3BackupFile(i)})
        QFile::remove(name);
    ManagementFixture::TearDown();
  }
  // Takes the part of the tag writer: each file's pending tags go into the file itself. A failed
  // ASSERT only leaves this function, so the caller has to wrap the call in
  // ASSERT_NO_FATAL_FAILURE.
  void WriteBack()
  {
    for (int i = 0; i < Files.GetCount(); ++i) {
      ASSERT_TRUE(Files.GetProcessed(i)) << Files.GetFileName(i).toStdString();
      TTagWriteBackRequest request;
      request.FileName = Files.GetFileName(i);
      request.ID3v2File = Files.GetID3v2BackupFile(i);
      // The ID3v2 file is named in every request, but the other two only if the apply has made
      // them, so the request never points to a missing ID3v1 or Lyrics3 file.
      if (QFile::exists(Files.GetID3v1BackupFile(i)))
        request.ID3v1File = Files.GetID3v1BackupFile(i);
      if (QFile::exists(Files.GetLyrics3BackupFile(i)))
        request.Lyrics3File = Files.GetLyrics3BackupFile(i);
      QString error;
      ASSERT_TRUE(TTagWriteBack::ApplyTagsToFile(request, &error)) << error.toStdString();
    }
  }
  QString Mp3, Flac, Template;
  QList<int> Ids;
  TToolFileList Files;
  std::unique_ptr<TDataEnterFrame> Frame;
};

TEST_F(GridFilesTest, TheApplyRewritesRowsWithTheWriterPausedAndTheFilesKeepWhatTheGridLacks)
{
  Frame->Files().LoadFilesIntoRows(Files);
  ASSERT_EQ(Frame->RowCount(), 2);
  // The titles are those of the files; the collection still says "Old" for both.
  EXPECT_EQ(Frame->GetCellText(QStringLiteral("cn_title"), 0), QStringLiteral("Mp3 Title"));
  EXPECT_EQ(Frame->GetCellText(QStringLiteral("cn_title"), 1), QStringLiteral("Flac Title"));
  EXPECT_EQ(Frame->GetCellText(QStringLiteral("cn_comment"), 0), QStringLiteral("Old note"));
  EXPECT_EQ(Frame->GetCellInteger(QStringLiteral("cn_recyear"), 0), 2001);

  // A genre typed on row 1 and applied down; the first comment emptied; another year.
  Frame->SetCellText(QStringLiteral("cn_genre"), QStringLiteral("Jazz"), false, 0);
  // NoUpdate moves the focus to the genre cell without selecting the row. ApplyFocusedValue takes
  // its value from the focused cell, so this has to come first; it then carries "Jazz" down to the
  // FLAC's row.
  Frame->Grid()->selectionModel()->setCurrentIndex(
      Frame->Model()->index(0, Frame->IndexOfColumn(QStringLiteral("cn_genre"))), QItemSelectionModel::NoUpdate);
  Frame->ApplyFocusedValue(true);
  Frame->Model()->SetCell(0, Frame->IndexOfColumn(QStringLiteral("cn_comment")), QString());
  Frame->Model()->SetCell(0, Frame->IndexOfColumn(QStringLiteral("cn_recyear")), 1999);

  TLumoraSession *session = TLumoraSession::GetSession();
  QStringList steps;
  // The callbacks bracket the database work: the writer is paused before the transaction opens and
  // goes on only after it has ended. The recorded steps also show that each is called exactly
  // once.
  Frame->Files().SetTagWriterPause(
      [&] {
        steps << QStringLiteral("suspend");
        EXPECT_TRUE(session->TagEditorApplying());
        EXPECT_FALSE(Main->InTransaction());
      },
      [&] {
        steps << QStringLiteral("resume");
        EXPECT_FALSE(Main->InTransaction()) << "the writer goes on after the commit";
      });
  session->SetApplyingTags(true);
  // Cleared just before the apply, so that announcements made during the setup are not counted.
  Notifications = 0;
  ASSERT_TRUE(Frame->Files().ApplyToFiles());
  session->SetApplyingTags(false);
  EXPECT_EQ(Notifications, 1) << "the views read the rewritten rows and regrouped albums once";
  EXPECT_EQ(steps, (QStringList{"suspend", "resume"}));
  EXPECT_FALSE(session->TagEditorApplying());
  for (int i = 0; i < Files.GetCount(); ++i) {
    EXPECT_TRUE(QFile::exists(Files.GetID3v2BackupFile(i)));
    // The fields the grid has no column for survive because the pending tag already holds them,
    // not because the writer merges it with the old tag.
    EXPECT_FALSE(Files.GetKeepExistingFields(i)) << "the pending tag is the whole tag";
    EXPECT_EQ(Value(QStringLiteral("SELECT genre FROM tblDetail WHERE Detail_ID=?"), {Ids[i]}).toString(),
              QStringLiteral("Jazz"));
  }
  EXPECT_EQ(Value(QStringLiteral("SELECT title FROM tblDetail WHERE Detail_ID=?"), {Ids[1]}).toString(),
            QStringLiteral("Flac Title"));

  // So far the new values are in the collection and the pending tags. Writing them into the files
  // and reading those with mutagen checks the last part of the way.
  ASSERT_NO_FATAL_FAILURE(WriteBack());
  const QJsonObject mp3 = ReadTags(Mp3), flac = ReadTags(Flac);
  EXPECT_EQ(mp3.value("genre").toString(), QStringLiteral("Jazz"));
  EXPECT_EQ(flac.value("genre").toString(), QStringLiteral("Jazz"));
  EXPECT_EQ(mp3.value("comment").toString(), QString()) << "an empty comment cell clears the comment";
  EXPECT_EQ(flac.value("comment").toString(), QStringLiteral("Flac note"));
  EXPECT_EQ(mp3.value("composer").toString(), QStringLiteral("Writer One")) << "a field without column keeps its value";
  EXPECT_EQ(flac.value("composer").toString(), QStringLiteral("Writer Two"));
  EXPECT_EQ(mp3.value("title").toString(), QStringLiteral("Mp3 Title"));
  // Only the start is compared, since mutagen joins TYER and TDAT into one date on loading and the
  // text can go on with month and day.
  EXPECT_TRUE(mp3.value("date").toString().startsWith(QStringLiteral("1999")))
      << mp3.value("date").toString().toStdString();
}

TEST_F(GridFilesTest, AYearKeepsTheMonthAndDayOfTheFilesDate)
{
  Frame->Files().LoadFilesIntoRows(Files);
  Frame->Model()->SetCell(0, Frame->IndexOfColumn(QStringLiteral("cn_recyear")), 1999);
  // The row is written into this object in memory; the MP3 on disk stays as it is.
  TVXAAudioFile audio;
  ASSERT_TRUE(audio.LoadFromFile(Mp3));
  TAddCustomDBItemHelper record;
  Frame->Files().WriteRowToAudioFile(0, audio, false, TLockedFields{}, record);
  // The cell holds a bare year, so month and day come from the date the file had: 2001-05-17 with
  // 1999 in the cell becomes 1999-05-17.
  const TTagDateTime date = audio.GetRecordingYear();
  EXPECT_EQ(std::make_tuple(date.Year, date.Month, date.Day), std::make_tuple(1999, 5, 17));
}

TEST_F(GridFilesTest, TheReleaseYearIsTheOneTheCollectionListsAndOnlyAChangeWritesIt)
{
  // The MP3 has one date (2001-05-17, its recording date), which the collection lists as its
  // release year too: the grid shows it in both columns.
  lumora::test::WriteFile(Template, SheetTemplate({"cn_title", "cn_recyear", "cn_relyear"}).toUtf8());
  // The fixture has already loaded the default columns, so the new sheet has to be loaded before
  // the rows are filled.
  Frame->LoadColumnTemplate(Template, gtkSpreadsheet);
  Frame->Files().LoadFilesIntoRows(Files);
  EXPECT_EQ(Frame->GetCellInteger(QStringLiteral("cn_recyear"), 0), 2001);
  EXPECT_EQ(Frame->GetCellInteger(QStringLiteral("cn_relyear"), 0), 2001);
  // Both cells load as 2001. In the second case only the recording year changes: the release cell
  // still shows what was loaded, so no release date is written and the listed release year follows
  // to 1999. In the third case the release cell has changed to 2005, so the file gets a release
  // date of its own.
  const struct
  {
    int Recorded, Released;
    int ListedRelease; // -1: no release date of its own, the recording year is listed
  } cases[] = {{2001, 2001, -1}, {1999, 2001, -1}, {2001, 2005, 2005}};
  for (const auto &c : cases) {
    Frame->Model()->SetCell(0, Frame->IndexOfColumn(QStringLiteral("cn_recyear")), c.Recorded);
    Frame->Model()->SetCell(0, Frame->IndexOfColumn(QStringLiteral("cn_relyear")), c.Released);
    TVXAAudioFile audio;
    // Loaded afresh for each case, so that a release date written in one cannot reach the next.
    ASSERT_TRUE(audio.LoadFromFile(Mp3));
    TAddCustomDBItemHelper record;
    Frame->Files().WriteRowToAudioFile(0, audio, false, TLockedFields{}, record);
    EXPECT_EQ(audio.GetRecordingYear().Year, c.Recorded);
    // A year of 0 or less means that there is no release date; it becomes -1 here to match the
    // table.
    EXPECT_EQ(audio.GetReleaseYear().Year > 0 ? audio.GetReleaseYear().Year : -1, c.ListedRelease)
        << c.Recorded << " " << c.Released;
    // The listed year is the release year where there is one and the recording year otherwise.
    EXPECT_EQ(audio.GetListedReleaseYear().Year, c.ListedRelease > 0 ? c.ListedRelease : c.Recorded);
  }
}

TEST_F(GridFilesTest, TrackNumbersFollowTheLockOutsideTheFilesMode)
{
  struct TCase
  {
    quint8 Mode;
    int Expected;
  };
  // The audio object already has track 3, the cell says 7 and the field is locked. In the files
  // mode the cell wins all the same and gives 7; in the four other modes the lock keeps 3.
  for (const TCase &c : {TCase{demAudioCDItems, 3}, TCase{demCustomItems, 3}, TCase{demFiles, 7},
                         TCase{demSubtracks, 3}, TCase{demCDRip, 3}}) {
    Frame->SetUsageMode(c.Mode);
    // Starts each mode with a single new row, so row 0 holds nothing from the mode before.
    Frame->Model()->ClearRows();
    Frame->Model()->AppendRows(1);
    Frame->SetCellInteger(QStringLiteral("cn_currenttrack"), 7, false, 0);
    TVXAAudioFile audio;
    audio.SetTrackNumber(3);
    TLockedFields locks{};
    locks[1] = true;
    TAddCustomDBItemHelper record;
    Frame->Files().WriteRowToAudioFile(0, audio, true, locks, record);
    EXPECT_EQ(audio.GetTrackNumber(), c.Expected) << "mode " << int(c.Mode);
  }
}

TEST_F(GridFilesTest, AnOfflineItemKeepsTheCollectionsColumnsTheGridLacks)
{
  // Written straight into the database, so these two values are in neither file and can only have
  // been read from the collection.
  Main->Execute(QStringLiteral("UPDATE tblDetail SET composer='Db Writer', title='Db Title' WHERE Detail_ID=?"),
                {Ids[0]});
  // Uses the MP3's database ID with a path that is not on disk. With Exists off, the row is loaded
  // from the collection and applied to it alone: the genre comes from the cell, while the
  // composer, which has no column, has to stay as stored.
  TToolFileList offline;
  offline.AddFile(Folder + "/gone.mp3", Ids[0], false);
  offline.GetItem(0).Exists = false;
  Frame->Files().LoadFilesIntoRows(offline);
  ASSERT_EQ(Frame->GetCellText(QStringLiteral("cn_title"), 0), QStringLiteral("Db Title"));
  Frame->SetCellText(QStringLiteral("cn_genre"), QStringLiteral("Blues"), false, 0);
  ASSERT_TRUE(Frame->Files().ApplyToFiles());
  EXPECT_EQ(Value(QStringLiteral("SELECT genre FROM tblDetail WHERE Detail_ID=?"), {Ids[0]}).toString(),
            QStringLiteral("Blues"));
  EXPECT_EQ(Value(QStringLiteral("SELECT composer FROM tblDetail WHERE Detail_ID=?"), {Ids[0]}).toString(),
            QStringLiteral("Db Writer"));
  EXPECT_FALSE(offline.GetProcessed(0)) << "no file for the writer";
  // TearDown clears up after the fixture's own list only, so this list's pending file is removed
  // here.
  QFile::remove(offline.GetID3v2BackupFile(0));
}

// The MP3 in row 0 can be read and is updated first; the apply then fails on the missing FLAC.
// Both rows share one transaction, so the rollback takes back the first update as well.
TEST_F(GridFilesTest, AFileThatCannotBeReadEndsTheApplyWithNothingChanged)
{
  Frame->Files().LoadFilesIntoRows(Files);
  Frame->SetCellText(QStringLiteral("cn_genre"), QStringLiteral("Jazz"), false, 0);
  // Gone since it was listed.
  ASSERT_TRUE(QFile::remove(Flac));
  int resumed = 0;
  // Counts the resume calls, since a failed apply has to let the writer go on too; otherwise it
  // would stay paused.
  Frame->Files().SetTagWriterPause([] {}, [&] { ++resumed; });
  TLumoraSession::GetSession()->SetApplyingTags(true);
  TScriptedMessageBoxService answers;
  Notifications = 0;
  EXPECT_FALSE(Frame->Files().ApplyToFiles());
  TLumoraSession::GetSession()->SetApplyingTags(false);
  EXPECT_EQ(Notifications, 0) << "rows rolled back are never announced";
  EXPECT_EQ(resumed, 1);
  EXPECT_FALSE(Main->InTransaction());
  EXPECT_FALSE(TLumoraSession::GetSession()->TagEditorApplying());
  // One message, naming the file that could not be read.
  ASSERT_EQ(answers.Asked().size(), 1);
  EXPECT_TRUE(answers.Asked().first().contains(Flac)) << answers.Asked().first().toStdString();
  EXPECT_EQ(Value(QStringLiteral("SELECT genre FROM tblDetail WHERE Detail_ID=?"), {Ids[0]}).toString(), QString())
      << "the first row's update is rolled back";
  EXPECT_FALSE(Files.GetProcessed(0));
}

TEST_F(GridFilesTest, TheApplyRegroupsTheAlbumsOfEveryFile)
{
  const QString albumSheet = Folder + QStringLiteral("/album-sheet.xml");
  // Exchanges the rating column for an album column, so that the grid can rename the album.
  lumora::test::WriteFile(
      albumSheet, QString(SheetTemplate()).replace(QStringLiteral("cn_rating"), QStringLiteral("cn_album")).toUtf8());
  // Both files on one album, which the grid names anew.
  const int old = AddAlbum(QStringLiteral("Old Album"), Folder);
  // There is no WHERE clause, so each row of tblDetail moves to the old album.
  Main->Execute(QStringLiteral("UPDATE tblDetail SET Album_ID=?, album='Old Album'"), {old});
  // Declared before the sheet that gets its address, so that it is destroyed after it.
  TAlbumDetailUpdateDataModule regroup(*Module);
  TDataEnterFrame sheet;
  sheet.LoadColumnTemplate(albumSheet, gtkSpreadsheet);
  sheet.SetUsageMode(demFiles);
  sheet.Files().SetCollection(Module.get(), &regroup);
  sheet.Files().LoadFilesIntoRows(Files);
  for (int row = 0; row < Files.GetCount(); ++row)
    sheet.SetCellText(QStringLiteral("cn_album"), QStringLiteral("Grid Album"), false, row);
  ASSERT_TRUE(sheet.Files().ApplyToFiles());
  // The ID is looked up and not assumed: whether the old album is renamed or a new one made is
  // left open, as long as it is called "Grid Album" and holds both files.
  const int album = Value(QStringLiteral("SELECT Album_ID FROM tblDetail WHERE Detail_ID=?"), {Ids[0]}).toInt();
  EXPECT_EQ(Value(QStringLiteral("SELECT AlbumName FROM tblAlbums WHERE Album_ID=?"), {album}).toString(),
            QStringLiteral("Grid Album"));
  EXPECT_EQ(Value(QStringLiteral("SELECT Album_ID FROM tblDetail WHERE Detail_ID=?"), {Ids[1]}).toInt(), album)
      << "the files stay on one album";
}

TEST_F(GridFilesTest, CustomItemRowsBecomeOneRecordEachInRowOrder)
{
  TDataEnterFrame custom;
  custom.LoadColumnTemplate(Folder + QStringLiteral("/custom.xml"), gtkCustomItems);
  custom.SetUsageMode(demCustomItems);
  // The titles are out of alphabetical order and the lengths rise with the rows, so records stored
  // in any order but that of the rows fail the comparison.
  const QStringList titles = {QStringLiteral("Side C"), QStringLiteral("Side A"), QStringLiteral("Side B")};
  for (int row = 0; row < titles.size(); ++row) {
    custom.AddTrack();
    custom.SetCellText(QStringLiteral("cn_title"), titles.at(row), false, row);
    custom.SetCellInteger(QStringLiteral("cn_length"), 300 + row, false, row);
  }
  std::optional<TAddFilesResult> finished;
  // The result either comes back at once or is passed to the callback by a background job. The
  // wait has to come before finished is read, and whichever of the two arrived is used.
  const std::optional<TAddFilesResult> atOnce =
      custom.Files().AddRowsToDatabase(*Module, VolumeId, [&](const TAddFilesResult &Result) { finished = Result; });
  Module->WaitForBackgroundJobs();
  const TAddFilesResult result = atOnce ? *atOnce : finished.value_or(TAddFilesResult{});
  EXPECT_TRUE(result.Succeeded()) << result.Errors.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(result.AddedFiles, 3);
  QStringList stored;
  // Goes one past the three records expected, so a fourth would show up in the list. An offset
  // with no row gives an invalid value and adds nothing.
  for (int n = 0; n < 4; ++n) {
    const QString at =
        QStringLiteral(" FROM tblDetail WHERE itemtype = 10 ORDER BY Detail_ID LIMIT 1 OFFSET %1").arg(n);
    if (const QVariant title = Value(QStringLiteral("SELECT title") + at); title.isValid())
      stored
          << QStringLiteral("%1 %2").arg(title.toString()).arg(Value(QStringLiteral("SELECT songlength") + at).toInt());
  }
  EXPECT_EQ(stored, (QStringList{"Side C 300", "Side A 301", "Side B 302"}));
}

} // namespace

#include "tageditor/FileListTaggerFormUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"
#include "ui/controls/VXAHeaderPanelUnit.h"

#include "BoxAnswerer.h"
#include "ui/dialogs/DSAMsgUnit.h"

#include <QCheckBox>
#include <QTimer>

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QUrl>

namespace {

TEST(FileListTaggerPlaceTest, AStoredPlaceIsKeptAtTheEdgeAndMovedOntoAScreenThatIsThere)
{
  const QList<QRect> screens = {QRect(0, 0, 1920, 1080)};
  struct TCase
  {
    const char *Stored;
    std::optional<QRect> Place;
  };
  // The text holds left, top, width and height. A missing height becomes 442 and a left that is no
  // number becomes 0. A place beyond the screen is moved back until it fits: 1920 - 800 = 1120 and
  // 1080 - 600 = 480. A width of 3000 is cut to the screen's 1920. An empty text gives no place at
  // all.
  for (const TCase &c :
       {TCase{"0|0|800|600|", QRect(0, 0, 800, 600)}, TCase{"10|20|800", QRect(10, 20, 800, 442)},
        TCase{"x|20|800|600|", QRect(0, 20, 800, 600)}, TCase{"3000|2000|800|600|", QRect(1120, 480, 800, 600)},
        TCase{"-5000|10|3000|600|", QRect(0, 10, 1920, 600)}, TCase{"", std::nullopt}}) {
    EXPECT_EQ(TFileListTaggerForm::StoredPlace(QLatin1String(c.Stored), screens), c.Place) << c.Stored;
  }
}

TEST_F(GridFilesTest, TheSpreadsheetWindowShowsTheRowsFileAndAsksBeforeCancelling)
{
  TLumoraTranslationEngine::GetInstance().LoadTranslation(
      lumora::test::SourceDir() + QStringLiteral("/resources/languages/native.xml"), {});
  // The form takes its columns from this setting, so it has to be set before the form is made.
  FormSettings().SetActiveCustomFileTemplate(Template);
  TFileListTaggerForm form;
  for (int i = 0; i < Files.GetCount(); ++i)
    EXPECT_TRUE(form.AddFile(Files.GetFileName(i), Files.GetDatabaseID(i)));
  form.Frame()->Files().SetCollection(Module.get(), nullptr);
  // Turns the files added above into rows, so it comes after AddFile and SetCollection.
  ASSERT_TRUE(form.LoadFiles());
  form.show();
  EXPECT_TRUE(form.TopHeaderPanel()->InfoCaption().startsWith(QStringLiteral("2 ")))
      << form.TopHeaderPanel()->InfoCaption().toStdString();
  EXPECT_EQ(form.FileNameBox()->text(), QStringLiteral("<No file selected>"));
  TDataEnterFrame *frame = form.Frame();
  // The commands on the focused cell or its file wait for one.
  QAction *play = form.findChild<QAction *>(QStringLiteral("PlayAction"));
  ASSERT_TRUE(play);
  const QList<QAction *> onFocus = {frame->ApplyAction, frame->ApplyDownAction, frame->SubtrackEditorAction, play};
  for (QAction *action : onFocus)
    EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
  // Index 1 is the second row, so the file name box has to show the FLAC.
  frame->Grid()->selectionModel()->setCurrentIndex(frame->Model()->index(1, 1),
                                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  EXPECT_EQ(form.FileNameBox()->text(), Flac);
  for (QAction *action : onFocus)
    EXPECT_TRUE(action->isEnabled()) << action->objectName().toStdString();
  EXPECT_TRUE(form.TopHeaderPanel()->InfoCaption().endsWith(QStringLiteral(" 2")))
      << form.TopHeaderPanel()->InfoCaption().toStdString();
  form.grab().save(lumora::test::BinaryDir() + QStringLiteral("/spreadsheet-window.png"));
  EXPECT_EQ(form.property("HelpContext").toInt(), 65);
  const QList<QShortcut *> shortcuts = form.findChildren<QShortcut *>();
  EXPECT_TRUE(std::any_of(shortcuts.begin(), shortcuts.end(), [](const QShortcut *Key) {
    return Key->key() == QKeySequence(QKeySequence::HelpContents);
  })) << "F1 opens the help page";

  // Has to be running before the click: the question is modal, so click() does not return until
  // something has answered it.
  TBoxAnswerer answers;
  answers.Answer = QMessageBox::No;
  form.Buttons()->button(QDialogButtonBox::Cancel)->click();
  ASSERT_EQ(answers.Texts.size(), 1);
  EXPECT_EQ(answers.Texts.first(), TLumoraTranslationEngine::GetInstance().GetTagEditorSpreadSheetString(4));
  EXPECT_TRUE(form.isVisible()) << "No keeps the window open";
  form.Buttons()->button(QDialogButtonBox::Ok)->click();
  EXPECT_EQ(answers.Texts.size(), 1) << "OK never asks";
  EXPECT_EQ(form.result(), QDialog::Accepted);

  // Once the user ticks "Don't show this message again", Cancel closes at once.
  answers.Timer.stop();
  const QString ident = QStringLiteral("Tag Editor Spreadsheet Mode Close");
  // In the first round the question appears, the poll ticks the box and presses Yes. In the second
  // the choice is remembered, so Cancel closes the window without asking. The state reads false
  // after both rounds.
  for (const bool silenced : {false, true}) {
    TFileListTaggerForm again;
    again.show();
    bool asked = false;
    QTimer poll;
    poll.setInterval(10);
    // Fires inside the question's own event loop while click() is still waiting. In the second
    // round no question opens and asked stays false.
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
        asked = true;
        box->findChild<QCheckBox *>(QStringLiteral("__DSA_CheckBox"))->setChecked(true);
        box->button(QMessageBox::Yes)->click();
      }
    });
    poll.start();
    again.Buttons()->button(QDialogButtonBox::Cancel)->click();
    EXPECT_EQ(asked, !silenced);
    EXPECT_FALSE(again.isVisible());
    EXPECT_EQ(again.result(), QDialog::Rejected);
    EXPECT_FALSE(DSAIdentsGetState(QString(), ident));
  }
  // The choice outlives the window, so the question is switched on again for the tests that
  // follow.
  DSAIdentsSetState(QString(), ident, true);
}

TEST_F(GridFilesTest, DownloadAsksThePluginsForTheRowsFilesAndFillsTheRowsFromTheResult)
{
  FormSettings().SetActiveCustomFileTemplate(Template);
  TFileListTaggerForm form;
  for (int i = 0; i < Files.GetCount(); ++i)
    form.AddFile(Files.GetFileName(i), Files.GetDatabaseID(i));
  form.Frame()->Files().SetCollection(Module.get(), nullptr);
  ASSERT_TRUE(form.LoadFiles());
  QAction *download = form.findChild<QAction *>(QStringLiteral("DownloadAction"));
  ASSERT_NE(download, nullptr);
  QAction *tracks = form.findChild<QAction *>(QStringLiteral("DownloadTracksAction"));
  QAction *getPlugins = form.findChild<QAction *>(QStringLiteral("GetPluginsAction"));
  ASSERT_NE(tracks, nullptr);
  ASSERT_NE(getPlugins, nullptr);
  EXPECT_FALSE(tracks->isEnabled()) << "no plug-in, no download";
  EXPECT_FALSE(form.findChild<QAction *>(QStringLiteral("DownloadAudioCDAction"))->isEnabled());
  // Without a plug-in the menu still leads to where they come from: the desktop opens the page.
  EXPECT_TRUE(download->isEnabled());
  EXPECT_TRUE(download->menu()->actions().contains(getPlugins));
  form.show();
  download->menu()->popup(form.mapToGlobal(QPoint(0, 0)));
  download->menu()->grab().save(lumora::test::BinaryDir() + QStringLiteral("/spreadsheet-download-menu.png"));
  download->menu()->hide();
  QList<QUrl> opened;
  // Catches the address, so no browser is started; returning true reports that it was opened. The
  // opener refers to a local list and is therefore taken out again right after the one use.
  LumoraFileOps::InstallUrlOpener([&](const QUrl &Url) {
    opened << Url;
    return true;
  });
  getPlugins->trigger();
  LumoraFileOps::InstallUrlOpener({});
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened.first().toString(), TL2Global::GetDownloadURL());

  struct TAsked
  {
    QString Artist, Album;
    TTrackInputInformation Input;
  };
  QList<TAsked> asked;
  QString answer;
  // Only the first of the two lookups is given, so downloading for tracks becomes possible while
  // the audio CD action stays disabled. The lookup records each question and returns whatever
  // answer holds at that moment.
  form.SetDownloadLookups({[&](const QString &Artist, const QString &Album, const TTrackInputInformation &Input) {
                             asked.append({Artist, Album, Input});
                             return answer;
                           },
                           {}});
  EXPECT_TRUE(tracks->isEnabled());
  EXPECT_FALSE(form.findChild<QAction *>(QStringLiteral("DownloadAudioCDAction"))->isEnabled());
  TDataEnterFrame *frame = form.Frame();
  // A copy of the first row, used to show that an empty answer changes nothing and, further down,
  // that Undo brings the genre back.
  const QList<QVariant> before = frame->Model()->Rows().first();

  // An empty answer changes nothing.
  EXPECT_FALSE(form.Download(4));
  ASSERT_EQ(asked.size(), 1);
  EXPECT_EQ(asked.first().Artist, QStringLiteral("Band"));
  // The names of all files go into one text, separated by "|" and in row order; the lengths follow
  // the same pattern.
  EXPECT_EQ(asked.first().Input.FileNames, Mp3 + QLatin1Char('|') + Flac);
  EXPECT_EQ(asked.first().Input.TrackLengths, QStringLiteral("0|0")) << "the grid has no length column";
  EXPECT_EQ(frame->Model()->Rows().first(), before);

  // An album of three tracks for two files: the rows stay two and take the first two tracks.
  answer = QStringLiteral(
      "<?xml version=\"1.0\"?><xmldata><artist name=\"Band\"><albums><album name=\"Found\"><albuminfo/><tracks>"
      "<track number=\"1\"><field name=\"genre\" content=\"Jazz\"/></track>"
      "<track number=\"2\"><field name=\"genre\" content=\"Blues\"/></track>"
      "<track number=\"3\"><field name=\"genre\" content=\"Soul\"/></track>"
      "</tracks></album></albums></artist></xmldata>");
  // Tracks and rows are matched by position: "Jazz" goes to row 0, "Blues" to row 1, and "Soul"
  // has no row and is dropped. The answer holds nothing but genres, so the other cells keep their
  // values.
  EXPECT_TRUE(form.Download(4));
  EXPECT_EQ(frame->RowCount(), 2);
  EXPECT_EQ(frame->GetCellText(QStringLiteral("cn_genre"), 0), QStringLiteral("Jazz"));
  EXPECT_EQ(frame->GetCellText(QStringLiteral("cn_genre"), 1), QStringLiteral("Blues"));
  EXPECT_EQ(frame->GetCellText(QStringLiteral("cn_title"), 0), QStringLiteral("Mp3 Title"))
      << "the rest of the row stays";
  frame->UndoAction->trigger();
  EXPECT_EQ(frame->GetCellText(QStringLiteral("cn_genre"), 0),
            before.at(frame->IndexOfColumn(QStringLiteral("cn_genre"))).toString())
      << "the download can be undone";

  // The focused row names the artist; one selected row still sends every file.
  frame->SetCellText(QStringLiteral("cn_artist"), QStringLiteral("Other Band"), false, 1);
  // The artists now differ, "Band" in row 0 and "Other Band" in row 1, so the query shows which
  // row it reads.
  frame->Grid()->selectionModel()->setCurrentIndex(frame->Model()->index(1, 0),
                                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  QString artist, album;
  TTrackInputInformation input;
  // Fills the three variables with what a download would ask for, without asking.
  form.DownloadQuery(artist, album, input);
  EXPECT_EQ(artist, QStringLiteral("Other Band"));
  EXPECT_EQ(input.FileNames, Mp3 + QLatin1Char('|') + Flac);
}

} // namespace
