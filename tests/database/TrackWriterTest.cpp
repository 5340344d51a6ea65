/*
 * Checks the track row writer against real MP3 files, tag files and the database, with an
 * independent tool on the other side of each tag exchange. Files are generated by sox and lame,
 * tagged by a Python script through mutagen, and then read by the module into tblDetail and its
 * side tables. The reverse path writes a row to an ID32 tag file and reads that back with mid3v2
 * or the audio file class. A list expanded from the track field table drives the check that each
 * text column reaches its own property. The last test covers lyrics, play counter and history on a
 * data module of its own.
 */
#include "ManagementFixture.h"

#include "audiofile/VXAAudioFileUnit.h"
#include "database/LyricsRowsUnit.h"
#include "database/collection/DataModuleLumora.h"

#include <QFile>

namespace TrackWriterTest_cpp {

namespace {

// Tags written by mutagen, an outside writer: argv[1] file, argv[2] "full", "nomix" or "title:X".
const char kTagScript[] = R"PY(
import sys
from mutagen.id3 import ID3, TPE1, TIT2, TALB, TCON, TXXX, USLT, COMM, TBPM, APIC
f, mode = sys.argv[1], sys.argv[2]
if mode.startswith("title:"):
    t = ID3()
    t.add(TIT2(encoding=3, text=mode[6:]))
    t.save(f, v2_version=3)
    sys.exit(0)
if mode == "nomix":
    t = ID3(f)
    t.delall("TXXX:#Lumora2 MixTag")
    t.save(f, v2_version=3)
    sys.exit(0)
t = ID3()
t.add(TPE1(encoding=3, text="A"))
t.add(TIT2(encoding=3, text="Song"))
t.add(TALB(encoding=3, text="Record"))
t.add(TCON(encoding=3, text="Rock"))
t.add(TBPM(encoding=3, text="128"))
t.add(TXXX(encoding=3, desc="#Lumora Multiple Artists", text="|A|feat.|B|"))
t.add(TXXX(encoding=3, desc="#Lumora2 MixTag", text="<Mix><T><Title>One</Title></T><T><Title>Two</Title>"
      "<Rating>51</Rating></T><T><Title>Three</Title><BPM>fast</BPM></T></Mix>"))
t.add(USLT(encoding=3, lang="eng", desc="", text="  \n la la la \n  "))
t.add(COMM(encoding=3, lang="eng", desc="one", text="First"))
t.add(COMM(encoding=3, lang="eng", desc="two", text=" Second "))
t.add(APIC(encoding=3, mime="image/jpeg", type=3, desc="front", data=b"\xff\xd8\xff\xe0" + b"\0" * 64))
t.save(f, v2_version=3)
)PY";

// Runs once per database engine through TEST_P. The helpers work inside the fixture's Folder, so
// file names need to be unique only within one test.
class TrackWriterTest : public ManagementEngineFixture
{
protected:
  // Returns the path of a new MP3: sox synthesises 0.3 seconds of a 440 Hz mono sine at 44100 Hz,
  // lame encodes it, and Tag writes the tag. Failures are recorded with EXPECT, because the fatal
  // ASSERT macros cannot be used in a function that returns a value. The sample rate is what the
  // frequency column is compared with later.
  QString MakeMp3(const QString &Name, const QString &Mode)
  {
    const QString wav = QDir(Folder).filePath(Name + QStringLiteral(".wav"));
    const QString mp3 = QDir(Folder).filePath(Name + QStringLiteral(".mp3"));
    EXPECT_EQ(lumora::test::RunProgram(QStringLiteral("sox"),
                                       {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                                        QStringLiteral("-c"), QStringLiteral("1"), wav, QStringLiteral("synth"),
                                        QStringLiteral("0.3"), QStringLiteral("sine"), QStringLiteral("440")}),
              0);
    EXPECT_EQ(lumora::test::RunProgram(QStringLiteral("lame"), {QStringLiteral("--quiet"), wav, mp3}), 0);
    Tag(mp3, Mode);
    return mp3;
  }
  // Runs the script on one file. "full" and "title:X" start from an empty tag and so replace what
  // the file had, while "nomix" loads the existing tag and needs one to be there. With "title:X"
  // the file need not exist, since mutagen creates it. A failed ASSERT here leaves only this
  // function, not the calling test.
  static void Tag(const QString &File, const QString &Mode)
  {
    QByteArray err;
    // The script's stderr is collected so that a Python traceback or a missing module shows in the
    // failure message.
    ASSERT_EQ(lumora::test::RunProgram(QStringLiteral("/usr/bin/python3"),
                                       {QStringLiteral("-c"), QString::fromUtf8(kTagScript), File, Mode}, nullptr,
                                       &err),
              0)
        << err.toStdString();
  }
  // Reads one column of one track row. The column name is spliced into the SQL because a name
  // cannot be a bound parameter, so pass only fixed names; the id is bound.
  QVariant Column(int DetailId, const char *Name)
  {
    return Value(QStringLiteral("SELECT %1 FROM tblDetail WHERE Detail_ID=?").arg(QLatin1String(Name)), {DetailId});
  }
};

// Not parameterised, so its test uses TEST_F and stands apart from the engine instantiation.
class LyricsAndHistoryTest : public ManagementFixture
{};

} // namespace

TEST_P(TrackWriterTest, RowFromTaggedMp3)
{
  const QString mp3 = MakeMp3(QStringLiteral("song"), QStringLiteral("full"));
  // The row has to exist before the update, which finds rows by folder and file name and fills
  // them; the id stays the same through both updates below.
  const int id = AddTrack(Folder, QStringLiteral("song.mp3"));
  QString error;
  Module->DBUpdateMP3DetailByFilename(mp3, error);
  ASSERT_TRUE(error.isEmpty()) << error.toStdString();

  // Expected values are compared as text, so a number matches whichever numeric type the engine's
  // driver returns. A current_track of -1 stands for a file without a track number, and
  // TotalArtists is 2 because "|A|feat.|B|" holds two names.
  const struct
  {
    const char *Column;
    QVariant Expected;
  } columns[] = {
      {"artist", QStringLiteral("A feat. B")},
      {"title", QStringLiteral("Song")},
      {"album", QStringLiteral("Record")},
      {"genre", QStringLiteral("Rock")},
      {"artistsortorder", QStringLiteral("A feat. B")},
      {"titlesortorder", QStringLiteral("Song")},
      {"albumsortorder", QStringLiteral("Record")},
      {"current_track", -1},
      {"pics", 1},
      {"bpm", 128},
      {"TotalArtists", 2},
      {"mixmaster", 1},
      {"HasMultipleComments", 1},
      {"frequency", 44100},
      {"filesize", QFileInfo(mp3).size()},
  };
  for (const auto &c : columns)
    EXPECT_EQ(Column(id, c.Column).toString(), c.Expected.toString()) << c.Column;
  // The file itself has no rating frame. The 51 in the mix text belongs to the second sub-track
  // and must not leak into the parent row, which stays NULL rather than 0.
  EXPECT_TRUE(Column(id, "rating").isNull());

  // "|A|feat.|B|" alternates names and joining words: A is artist 1, and B is artist 2 with
  // "feat." stored as its function.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblArtist_x_Detail WHERE Detail_ID=?"), {id}), 2);
  EXPECT_EQ(
      Value(QStringLiteral("SELECT ArtistFunction FROM tblArtist_x_Detail WHERE Detail_ID=? AND OrderNumber=2"), {id})
          .toString(),
      QStringLiteral("feat."));
  // Each T element of the mix text becomes a child row. Three elements give three rows, each with
  // total_tracks 3 and current_track counted from 1, so "Two" is at position 2.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblDetail WHERE Parent_Detail_ID=? AND total_tracks=3"), {id}),
            3);
  EXPECT_EQ(Value(QStringLiteral("SELECT title FROM tblDetail WHERE Parent_Detail_ID=? AND current_track=2"), {id})
                .toString(),
            QStringLiteral("Two"));
  // Count is used here to fetch a number from the first column, not to count rows.
  EXPECT_EQ(Count(QStringLiteral("SELECT rating FROM tblDetail WHERE Parent_Detail_ID=? AND current_track=2"), {id}),
            51);
  // The bpm column is a number: a sub-track BPM that is no number is stored as 0, not as text.
  if (GetParam() == TAdoEngine::SQLite) {
    // typeof is an SQLite function, hence the engine check. SQLite can keep text in a numeric
    // column, so type and value are joined: a stored number 0 reads "integer0", whereas the raw
    // text would read "textfast".
    EXPECT_EQ(
        Value(QStringLiteral("SELECT typeof(bpm) || bpm FROM tblDetail WHERE Parent_Detail_ID=? AND current_track=3"),
              {id})
            .toString(),
        QStringLiteral("integer0"));
  }
  EXPECT_EQ(Count(QStringLiteral("SELECT bpm FROM tblDetail WHERE Parent_Detail_ID=? AND current_track=3"), {id}), 0);
  // The sub-tracks name no artists, so they get no artist links; the parent's two artists are not
  // copied down to them.
  EXPECT_EQ(
      Count(QStringLiteral("SELECT COUNT(*) FROM tblArtist_x_Detail a JOIN tblDetail d ON a.Detail_ID = d.Detail_ID "
                           "WHERE d.Parent_Detail_ID=?"),
            {id}),
      0);
  // The comment was tagged as " Second " and is stored trimmed. The two COMM frames stay apart
  // because their descriptions differ.
  EXPECT_EQ(
      Value(QStringLiteral("SELECT CommentContent FROM tblComments WHERE Detail_ID=? AND CommentName='two'"), {id})
          .toString(),
      QStringLiteral("Second"));
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblComments WHERE Detail_ID=?"), {id}), 2);
  // Line breaks and blanks around the lyrics are trimmed as well, but the spaces between the words
  // stay.
  EXPECT_EQ(Value(QStringLiteral("SELECT lyrics FROM tblLyrics WHERE Detail_ID=?"), {id}).toString(),
            QStringLiteral("la la la"));
  // The queue holds the joined artist text first and then the single names in tag order. It is
  // compared as a list, so both order and duplicates matter.
  EXPECT_EQ(Module->ArtistQueue(),
            (QStringList{QStringLiteral("A feat. B"), QStringLiteral("A"), QStringLiteral("B")}));

  // Written again without its sub-track text: the sub-track rows go, nothing is doubled.
  Tag(mp3, QStringLiteral("nomix"));
  Module->DBUpdateMP3DetailByFilename(mp3, error);
  ASSERT_TRUE(error.isEmpty()) << error.toStdString();
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblDetail WHERE Parent_Detail_ID=?"), {id}), 0);
  EXPECT_EQ(Column(id, "mixmaster").toInt(), 0);
  // Still two comments and two artist links after a second pass over the same row: the old ones
  // are replaced, where plain inserts would have given four.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblComments WHERE Detail_ID=?"), {id}), 2);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblArtist_x_Detail WHERE Detail_ID=?"), {id}), 2);
}

TEST_P(TrackWriterTest, WritesNothingForNoRowAndReportsLoadErrors)
{
  TVXAAudioFile empty;
  TAdoDataSet data(*Main);
  // The condition is never true, so the data set opens without a current row. SetDatabaseData has
  // to return before it queues any artist.
  data.Open(QStringLiteral("SELECT * FROM tblDetail WHERE 0=1"));
  Module->SetDatabaseData(data, empty, 0, true, QString(), -1);
  EXPECT_TRUE(Module->ArtistQueue().isEmpty());

  // Two rows share one file that cannot be read: both are reported and posted, nothing else.
  const QString gone = QDir(Folder).filePath(QStringLiteral("gone.mp3"));
  // The file is never created, only its rows are, so the lookup succeeds and the loading fails.
  // The old title shows whether a failed load overwrites the row.
  const int first = AddTrack(Folder, QStringLiteral("gone.mp3"), -1, {{"title", QStringLiteral("Old")}});
  AddTrack(Folder, QStringLiteral("gone.mp3"), -1, {{"title", QStringLiteral("Old")}});
  QString error;
  Module->DBUpdateMP3DetailByFilename(gone, error);
  // Only the start of the text is fixed: the prefix and the exception class. The rest of the
  // message may change freely.
  EXPECT_TRUE(error.startsWith(QStringLiteral("SetDatabaseDataError: EVXAAudioFile "))) << error.toStdString();
  EXPECT_EQ(Column(first, "title").toString(), QStringLiteral("Old"));
  // The variable still holds the text from the previous call, so an empty result shows that each
  // call resets it. A file without any row is not an error.
  Module->DBUpdateMP3DetailByFilename(QDir(Folder).filePath(QStringLiteral("unknown.mp3")), error);
  EXPECT_TRUE(error.isEmpty());
}

TEST_P(TrackWriterTest, TagFileReadsBackInMutagen)
{
  const int album = AddAlbum(QStringLiteral("Record"));
  // The linked album is called "Record" while the row's own album column says "Row Album". The tag
  // file must carry the column's text, as the TALB check below demands.
  const int id = AddTrack(Folder, QStringLiteral("row.mp3"), album,
                          {{"title", QStringLiteral("Row Title")},
                           {"album", QStringLiteral("Row Album")},
                           {"recyear", 1999},
                           {"current_track", 7},
                           {"genre", QStringLiteral("Jazz")}});
  // The first artist has no joining word; the second brings "feat.". Together they must come out
  // as "|A|feat.|B|". Artists and lyrics are stored outside the track row, so they are written
  // before the tag file is made from the id.
  TMultipleArtists artists;
  artists.AddArtist(QString(), QStringLiteral("A"));
  artists.AddArtist(QStringLiteral("feat."), QStringLiteral("B"));
  Module->WriteTrackArtists(id, artists, nullptr, true);
  UpdateLyricsOn(*Main, id, QStringLiteral("words"));

  const QString tagFile = QDir(Folder).filePath(QStringLiteral("row.ID32"));
  Module->WriteDatabaseTagFile(tagFile, id, true, QString());
  QByteArray out;
  ASSERT_EQ(lumora::test::RunProgram(QStringLiteral("mid3v2"), {QStringLiteral("--list"), tagFile}, &out), 0);
  const QString listed = QString::fromUtf8(out);
  for (const char *line : {"TIT2=Row Title", "TALB=Row Album", "TCON=Jazz", "TRCK=7", "|A|feat.|B|", "words"})
    EXPECT_TRUE(listed.contains(QLatin1String(line))) << line << "\n" << listed.toStdString();
  // The year is looked for without a frame name, which leaves open which ID3 frame carries it.
  EXPECT_TRUE(listed.contains(QStringLiteral("1999"))) << listed.toStdString();

  // The merge keeps what the file has and fills what it lacks.
  const QString mine = MakeMp3(QStringLiteral("mine"), QStringLiteral("title:Mine"));
  TVXAAudioFile file;
  file.LoadFromFile(mine);
  // The file has only a title, so "Mine" wins over "Row Title", while album, track number 7 and
  // artists come from the row.
  Module->FillMissingTagsFromDatabase(file, id, false);
  EXPECT_EQ(file.GetTitle(), QStringLiteral("Mine"));
  EXPECT_EQ(file.GetAlbum(), QStringLiteral("Row Album"));
  EXPECT_EQ(file.GetTrackNumber(), 7);
  EXPECT_EQ(file.GetMultipleArtists(), QStringLiteral("|A|feat.|B|"));
}

// The track texts a database tag file carries, with the facade property it sets.
struct TTagFileText
{
  // Id only labels a failing row; Column is the tblDetail column that gets the test value.
  const char *Id, *Column;
  // The getter that has to return that value once the tag file is loaded.
  QString (TVXAAudioFile::*Get)() const;
};
// The field table's TagFileKind is pasted onto TAG_FILE_TEXT_ to choose one of these macros. Kind
// Text with property Title, for example, yields an entry holding &TVXAAudioFile::GetTitle. The
// other kinds expand to nothing, so their rows drop out of the array. A kind added to the table
// needs a macro here too, or the array does not compile.
#define TAG_FILE_TEXT_Text(Id, Column, Property) TTagFileText{Id, Column, &TVXAAudioFile::Get##Property},
#define TAG_FILE_TEXT_Number(...)
#define TAG_FILE_TEXT_Rating(...)
#define TAG_FILE_TEXT_Byte(...)
#define TAG_FILE_TEXT_Year(...)
#define TAG_FILE_TEXT_BPM(...)
#define TAG_FILE_TEXT_ReleaseType(...)
#define TAG_FILE_TEXT_None(...)
// Filled by including the field table with both row macros defined here. The parameters are
// positional and must follow the table's column order. Text rows take the getter from Property,
// field rows from FileProperty.
const TTagFileText kTagFileTexts[] = {
#define LUMORA_TRACK_TEXT(Id, Caption, Column, Property, Lock, Code, Search, SubSearch, Remote, TagCode, TagCode2,     \
                          Placeholder, FillAs, Action, Place, Lists, Sort, Select, Query, QueryField, QueryKind,       \
                          QuerySub, Quick, QuickList, Page, PageName, PageCaption, PageKind, SubFile, SubOwn, Report,  \
                          Standard, Key, TagFile, TagFileKind, ...)                                                    \
  TAG_FILE_TEXT_##TagFileKind(Id, Column, Property)
#define LUMORA_TRACK_FIELD(Id, Caption, Kind, Column, Lock, Code, Search, SubSearch, Remote, TagCode, TagCode2,        \
                           Placeholder, FillAs, Action, Place, Lists, Sort, Select, Query, QueryField, QueryKind,      \
                           QuerySub, Quick, QuickList, Page, PageName, PageCaption, PageKind, SubFile, SubOwn, Report, \
                           Standard, Key, TagFile, TagFileKind, Template, TemplateCaption, TemplateShort, Browse,      \
                           BrowseIcon, BrowseColumn, Export, ExportKind, ExportName, FileProperty, ...)                \
  TAG_FILE_TEXT_##TagFileKind(Id, Column, FileProperty)
#include "core/TrackFieldTable.def"
};

// Each text column of the row reaches its own property through the row's tag file, so a field
// whose row names the wrong property or column shows here.
TEST_P(TrackWriterTest, EveryTagFileTextFillsItsOwnProperty)
{
  // Short values: some columns (the ISRC) are narrow.
  const auto valueOf = [](const TTagFileText &Row) { return QStringLiteral("v%1").arg(&Row - kTagFileTexts); };
  // The value is the entry's index in the array, such as "v12" for entry 12, so no two entries
  // share one and a swapped column is noticed. The index comes from the entry's address, so
  // valueOf must be given a reference into kTagFileTexts, never a copy.
  QVariantMap fields;
  for (const TTagFileText &row : kTagFileTexts)
    fields.insert(QLatin1String(row.Column), valueOf(row));
  // Guards against a table that expands to next to nothing, where the loops would pass without
  // testing much. The map counts distinct columns; a column listed twice would keep only the later
  // value and fail for the earlier entry.
  ASSERT_GT(fields.size(), 30);
  const int id = AddTrack(Folder, QStringLiteral("texts.mp3"), -1, fields);
  const QString tagFile = QDir(Folder).filePath(QStringLiteral("texts.ID32"));
  Module->WriteDatabaseTagFile(tagFile, id, false, QString());
  TVXAAudioFile file;
  ASSERT_TRUE(file.LoadFromFile(tagFile));
  for (const TTagFileText &row : kTagFileTexts)
    EXPECT_EQ((file.*row.Get)(), valueOf(row)) << row.Id;
}

TEST_P(TrackWriterTest, MissingTagFileChangesNoRow)
{
  const QString mp3 = MakeMp3(QStringLiteral("kept"), QStringLiteral("title:Kept"));
  // The genre is in the row but not in the MP3's tag. If the failed call fell back to the file's
  // own tag, "Pop" would be lost.
  const int id = AddTrack(Folder, QStringLiteral("kept.mp3"), -1,
                          {{"title", QStringLiteral("Kept")}, {"genre", QStringLiteral("Pop")}});
  QString error;
  EXPECT_FALSE(Module->UpdateFileDetailsFromTagFile(mp3, QDir(Folder).filePath(QStringLiteral("none.ID32")), false,
                                                    true, error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(Column(id, "title").toString(), QStringLiteral("Kept"));
  EXPECT_EQ(Column(id, "genre").toString(), QStringLiteral("Pop"));

  // A tag cleared on purpose empties the tag columns.
  EXPECT_TRUE(Module->UpdateFileDetailsFromTagFile(mp3, QString(), false, true, error, true)) << error.toStdString();
  // An empty QString equals a null one, so this accepts both NULL and an empty text in the column.
  EXPECT_EQ(Column(id, "title").toString(), QString());

  // A tag file written by the tag editor rewrites the row.
  const QString tagFile = QDir(Folder).filePath(QStringLiteral("edited.ID32"));
  Tag(tagFile, QStringLiteral("title:Edited"));
  EXPECT_TRUE(Module->UpdateFileDetailsFromTagFile(mp3, tagFile, true, true, error)) << error.toStdString();
  EXPECT_EQ(Column(id, "title").toString(), QStringLiteral("Edited"));
  // The size comes from the MP3 and not from the tag file that supplied the texts.
  EXPECT_EQ(Column(id, "filesize").toLongLong(), QFileInfo(mp3).size());

  // One row from a tag file: no file name, so the size stays and no sub-track rows come.
  Main->Execute(QStringLiteral("UPDATE tblDetail SET filesize=7 WHERE Detail_ID=?"), {id});
  Tag(tagFile, QStringLiteral("title:Single"));
  Module->UpdateDetailFromTagFile(id, tagFile, 0);
  EXPECT_EQ(Column(id, "title").toString(), QStringLiteral("Single"));
  EXPECT_EQ(Column(id, "filesize").toInt(), 7);
}

// TEST_P bodies run only when their suite is instantiated; this supplies the engines that GetParam
// returns.
LUMORA_INSTANTIATE_ENGINES(TrackWriterTest);

TEST_F(LyricsAndHistoryTest, LyricsCountersAndHistory)
{
  TMemoryDatabaseSettings settings;
  settings.UserDataFolder = Folder + QLatin1Char('/');
  // The module gets its own settings but works on the fixture's session and database file, so rows
  // added by the fixture's helpers are visible to it.
  settings.RecentDatabase = Session.GetConnectionInfo().FileName;
  TLumoraDataModule lumora(settings, Session);
  ASSERT_TRUE(lumora.ConnectDBE(QString()));
  const int id = AddTrack(Folder, QStringLiteral("t.mp3"), -1, {{"PlayCounter", 5}, {"LastPlayed", 46000.5}});
  lumora.UpdateLyrics(id, QStringLiteral("old"));
  EXPECT_EQ(lumora.GetLyrics(id), QStringLiteral("old"));
  // Lyrics made of white space only count as none: the row holding "old" is deleted instead of
  // being overwritten with blanks.
  lumora.UpdateLyrics(id, QStringLiteral(" \r\n\t "));
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblLyrics WHERE Detail_ID=?"), {id}), 0);

  EXPECT_EQ(lumora.GetPlayCounter(id), 5);
  EXPECT_FALSE(lumora.GetLastPlayedText(id).isEmpty());
  lumora.AddHistoryEntry(id, 46000.25);
  EXPECT_TRUE(lumora.HistoryEntryExists(id, 46000.25));
  // The lookup matches the time as well as the track. The row's LastPlayed value of 46000.5 is no
  // history entry by itself.
  EXPECT_FALSE(lumora.HistoryEntryExists(id, 46000.5));
  // The reset clears three things: the counter, the last played time and the track's history
  // entries, including the one just found.
  lumora.ResetPlayCounter(id);
  EXPECT_EQ(lumora.GetPlayCounter(id), 0);
  EXPECT_EQ(lumora.GetLastPlayedText(id), QString());
  EXPECT_FALSE(lumora.HistoryEntryExists(id, 46000.25));
}

} // namespace TrackWriterTest_cpp
