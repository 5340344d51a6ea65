/*
 * Shows tagged audio files in the tag examiner and file properties windows and compares the
 * displayed texts with what mutagen or SQL put there. The examiner tests read rows back through
 * GroupRows, which joins the columns of a row with " | ", so an empty last column leaves a
 * trailing separator. The properties tests take a file through three situations: on disk but not
 * in the library, in both, and in the library only. What a label can show depends on which of the
 * two sources exists, so the setup order of file, AddToCollection and inserted rows matters.
 * Export is tested without a window, through a static call.
 */
#include "core/files/VXAClassHelperUnit.h"
#include "platform/FileOps.h"
#include "tags/id3v2frames/VXAAudioFileID3v2FramesUnit.h"
#include "tagtools/FilePropertiesFormUnit.h"
#include "tagtools/TagExaminerFormUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"

#include "TagToolFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeView>

namespace TagExaminerTest_cpp {

namespace {

using tagtooltest::MakeAudio;
using tagtooltest::Py;

QString misc(int Index) { return TLumoraTranslationEngine::GetInstance().GetMiscString(Index); }

// The order of the saves matters. The first writes ID3v2 without ID3v1, then the APEv2 tag is
// added, and the last save with v1=2 appends ID3v1 behind it, where it has to be the end of the
// file. The frames are added out of alphabetical order, so that a sorted listing cannot come about
// by accident.
const char kThreeTags[] = R"PY(
f, version = sys.argv[1], int(sys.argv[2])
t = ID3()
t.add(TPE1(encoding=3, text="Zed"))
t.add(TIT2(encoding=3, text="Alpha"))
t.add(TDRC(encoding=3, text="2004"))
t.add(POPM(email="user@example.org", rating=196, count=3))
t.add(TXXX(encoding=3, desc="a", text="b"))
t.save(f, v1=0, v2_version=version)
a = APEv2()
a["Title"] = "Ape title"
a["Album"] = "Ape album"
a.save(f)
t.save(f, v1=2, v2_version=version)
)PY";

class TagExaminer : public TagToolFixture
{
protected:
  // Version goes to mutagen as v2_version: 3 gives an ID3v2.3 tag and 4 gives ID3v2.4.
  QString Tagged(const QString &Name, int Version)
  {
    const QString file = In + Name;
    MakeAudio(file);
    Py(QString::fromLatin1(kThreeTags), {file, QString::number(Version)});
    return file;
  }
};

} // namespace

TEST_F(TagExaminer, ListsEveryTagInOrderWithSortedRows)
{
  const QString v23 = Tagged(QStringLiteral("three.mp3"), 3);
  const QString v24 = Tagged(QStringLiteral("four.mp3"), 4);
  TTagExaminerForm form(v23, v24);
  form.resize(1000, 640);
  form.show();
  TTagExaminerFrame &first = *form.TagExaminerFrame1();
  // The whole list is compared, so this fixes the order of the groups as well as their names. It
  // is not the order in the file, where ID3v1 comes last.
  EXPECT_EQ(first.GroupCaptions(), (QStringList{QStringLiteral("Audio Properties"), QStringLiteral("ID3v1"),
                                                QStringLiteral("ID3v2.3.0"), QStringLiteral("APEv2")}));
  EXPECT_EQ(first.TopVXAGradientPanel()->text(), QStringLiteral("  three.mp3"));
  const QStringList id3v2 = first.GroupRows(QStringLiteral("ID3v2.3.0"));
  // Rows are sorted by frame name: POPM, TIT2, TPE1, TXXX, TYER, although TPE1 was added first.
  // Frames that can occur more than once carry their email or description in the name column. The
  // year that was set as TDRC appears as TYER in a 2.3 tag and, in the second frame, as TDRC in a
  // 2.4 tag.
  EXPECT_EQ(id3v2, (QStringList{QStringLiteral("POPM (email: user@example.org) | 196 | "),
                                QStringLiteral("TIT2 | Alpha | "), QStringLiteral("TPE1 | Zed | "),
                                QStringLiteral("TXXX (Description: a) | b | "), QStringLiteral("TYER | 2004 | ")}));
  QStringList sorted = first.GroupRows(QStringLiteral("APEv2"));
  EXPECT_EQ(sorted, (QStringList{QStringLiteral("Album | Ape album | "), QStringLiteral("Title | Ape title | ")}));
  // This group and the audio properties hold further rows, so only the presence of one row is
  // checked.
  EXPECT_TRUE(first.GroupRows(QStringLiteral("ID3v1")).contains(QStringLiteral("Title | Alpha | ")));
  EXPECT_TRUE(first.GroupRows(QStringLiteral("Audio Properties")).contains(QStringLiteral("Filename | three.mp3 | ")));
  EXPECT_TRUE(
      form.TagExaminerFrame2()->GroupRows(QStringLiteral("ID3v2.4.0")).contains(QStringLiteral("TDRC | 2004 | ")));
  // Row 2 of the model is the third caption in the list above, the ID3v2.3.0 group.
  EXPECT_TRUE(form.TagExaminerFrame1()->VST()->isExpanded(first.Model()->index(2, 0)));
  EXPECT_TRUE(form.TagExaminerFrame2()->isVisible());
  EXPECT_TRUE(form.ExportFile2Action()->isVisible());
  renametest::shot(form, QStringLiteral("tag-examiner-two-files"));

  // A second path that does not exist is treated as no second file: its frame and its export
  // action are hidden.
  TTagExaminerForm single(v23, In + QStringLiteral("missing.mp3"));
  // Widgets of a window that is not shown are invisible anyway; only after show() does the check
  // on the second frame say something.
  single.show();
  EXPECT_FALSE(single.TagExaminerFrame2()->isVisible());
  EXPECT_FALSE(single.ExportFile2Action()->isVisible());
}

TEST_F(TagExaminer, PicturesAndAttributes)
{
  // The picture data is 4 + 96 = 100 bytes, the number expected in the row. It is no decodable
  // image, so width 8, height 4 and depth 24 can come only from the fields of the picture block.
  const QString flac = In + QStringLiteral("cover.flac");
  MakeAudio(flac);
  Py(QStringLiteral("t = FLAC(sys.argv[1])\np = Picture()\np.type = 3\np.mime = 'image/png'\np.desc = 'front'\n"
                    "p.width, p.height, p.depth = 8, 4, 24\np.data = b'\\x89PNG' + bytes(96)\nt.add_picture(p)\n"
                    "t['ARTIST'] = 'Flac artist'\nt.save()"),
     {flac});
  // A GUID attribute has no text form of its own in the listing: the name is shown and the value
  // column stays empty.
  const QString wma = In + QStringLiteral("guid.wma");
  MakeAudio(wma);
  Py(QStringLiteral("import uuid\nt = ASF(sys.argv[1])\nt['Title'] = 'Wma'\n"
                    "t['WM/MediaClassPrimaryID'] = [ASFGUIDAttribute(uuid.UUID(int=5).bytes_le)]\nt.save()"),
     {wma});
  // The frame works without the surrounding form and takes one file after the other.
  TTagExaminerFrame frame;
  frame.LoadFile(flac);
  const QStringList vorbis = frame.GroupRows(QStringLiteral("Vorbis Comments"));
  EXPECT_TRUE(vorbis.contains(QStringLiteral("ARTIST | Flac artist | ")))
      << vorbis.join(QLatin1Char('\n')).toStdString();
  // Only the end of the row is compared, so the name in front of the description is left open. The
  // picture type is filled in from the same function that names types for the ID3v2 frames.
  const QString picture =
      QStringLiteral(" (Description: front) | [100 bytes binary data] | Picture Format: image/png, Pictyre Type: %1, "
                     "Width: 8, Height: 4, BPP: 24")
          .arg(TVXAID3v2AttachedPictureField::PictureTypeName(3));
  // On failure the message prints all rows of the group, as the bare result would not show which
  // part differs.
  EXPECT_TRUE(std::any_of(vorbis.begin(), vorbis.end(), [&](const QString &Row) { return Row.endsWith(picture); }))
      << vorbis.join(QLatin1Char('\n')).toStdString();
  frame.LoadFile(wma);
  const QStringList attributes = frame.GroupRows(QStringLiteral("ASF/WMA"));
  EXPECT_TRUE(attributes.contains(QStringLiteral("WM/MediaClassPrimaryID |  | ")))
      << attributes.join(QLatin1Char('\n')).toStdString();
}

TEST_F(TagExaminer, ExportsTheTagsAsStored)
{
  const QString v1only = In + QStringLiteral("v1.mp3");
  MakeAudio(v1only);
  // A hand-made ID3v1 tag of 128 bytes with just a title and a year, so that "Only v1|||1990" has
  // empty artist and album fields.
  Py(QStringLiteral("with open(sys.argv[1], 'ab') as out:\n"
                    "    out.write(b'TAG' + b'Only v1'.ljust(30, b'\\0') + bytes(30) + bytes(30) + b'1990' + bytes(30) "
                    "+ b'\\x0c')"),
     {v1only});
  const QString bare = In + QStringLiteral("bare.mp3");
  MakeAudio(bare);
  // ffmpeg writes an empty ID3v2 tag into every MP3 file.
  for (const QString &file : {v1only, bare})
    Py(QStringLiteral("mutagen.id3.delete(sys.argv[1], delete_v1=False, delete_v2=True)"), {file});
  // A folder apart from the sources, so that the file listing below sees nothing but exports.
  const QString out = Folder + QStringLiteral("/export");
  QDir().mkpath(out);
  // The exported file takes the base name of the source and an extension for the tag kind. One tag
  // in the source means exactly one file.
  EXPECT_EQ(TTagExaminerForm::ExportTagsTo(v1only, out), QStringList{out + QStringLiteral("/v1.id31")});
  EXPECT_EQ(QDir(out).entryList(QDir::Files), QStringList{QStringLiteral("v1.id31")});
  // The export is itself readable as an ID3v1 tag, so it holds the tag as stored and not a text
  // form of it.
  EXPECT_EQ(tagtooltest::ID3v1Of(out + QStringLiteral("/v1.id31")), QStringLiteral("Only v1|||1990"));
  // With no tag at all the export writes nothing and tells the user. Since this is the only
  // message recorded, the successful export before it was silent.
  EXPECT_TRUE(TTagExaminerForm::ExportTagsTo(bare, out).isEmpty());
  EXPECT_EQ(Answers.Asked(), QStringList{misc(269)});
}

TEST_F(TagExaminer, PropertiesOfAFileOutsideTheLibrary)
{
  // AddToCollection is left out on purpose: the file exists on disk but has no library row.
  const QString file = Tagged(QStringLiteral("outside.mp3"), 3);
  TFilePropertiesForm form(file, Lumora.get());
  form.show();
  EXPECT_EQ(form.LabelText(QStringLiteral("ExistsInDBLabel")), QStringLiteral("No"));
  EXPECT_EQ(form.LabelText(QStringLiteral("AvailableLabel")), QStringLiteral("Yes"));
  // Play count and last play come only from the library, so both labels say that the file is
  // unknown there.
  EXPECT_EQ(form.LabelText(QStringLiteral("PlaycounterLabel")), QStringLiteral("File not in the Database"));
  EXPECT_EQ(form.LabelText(QStringLiteral("LastPlayedLabel")), QStringLiteral("File not in the Database"));
  EXPECT_EQ(form.PropertiesFrame()->VST()->topLevelItemCount(), 0);
  EXPECT_EQ(form.PropertiesFrame()->VSTCat()->topLevelItemCount(), 0);
  // Dates and audio data are read from the file itself and are available without a library row.
  EXPECT_NE(form.LabelText(QStringLiteral("ModifiedLabel")), QStringLiteral("-"));
  EXPECT_TRUE(form.LabelText(QStringLiteral("BitrateLabel")).endsWith(QStringLiteral(" kbps")));
  EXPECT_TRUE(form.PageControl1()->isTabEnabled(1));
  EXPECT_FALSE(form.TagsImage()->pixmap().isNull());
  EXPECT_EQ(form.TagsImage()->pixmap().size(), QSize(128, 16));

  // Read-only is the owner's write bit, and only that bit.
  const QFile::Permissions before = QFile::permissions(file);
  // Clicking twice must end at the starting permissions; comparing the full set each time catches
  // a change to any other bit. The file has to start out writable by its owner.
  form.ROCheckBox()->click();
  EXPECT_EQ(QFile::permissions(file), before & ~QFile::WriteOwner);
  form.ROCheckBox()->click();
  EXPECT_EQ(QFile::permissions(file), before);
  EXPECT_FALSE(form.HiddenCheckBox()->isEnabled());
  renametest::shot(form, QStringLiteral("file-properties-outside"));
}

TEST_F(TagExaminer, PropertiesOfALibraryFile)
{
  const QString file = Tagged(QStringLiteral("inside.mp3"), 3);
  // Neither this file nor its folder is created; only the library will know the track.
  const QString gone = In + QStringLiteral("unmounted/gone.mp3");
  AddToCollection();
  const int id = Lumora->GetDetailIdByFileName(file);
  ASSERT_GT(id, 0);
  // Distinct values for each column, so that a label filled from the wrong column is noticed.
  const int goneId = AddTrack(In + QStringLiteral("unmounted"), QStringLiteral("gone.mp3"), -1,
                              {{QStringLiteral("songlength"), 125},
                               {QStringLiteral("bitrate"), 192},
                               {QStringLiteral("frequency"), 44100},
                               {QStringLiteral("filesize"), 3 * 1024 * 1024},
                               {QStringLiteral("vbr_cbr"), 1},
                               {QStringLiteral("track_gain"), -6.5},
                               {QStringLiteral("album_gain"), 1.25}});
  Main->Execute(QStringLiteral("INSERT INTO tblPlaylistFolders (folder_name) VALUES ('Parties')"));
  const int folder = Value(QStringLiteral("SELECT folder_id FROM tblPlaylistFolders")).toInt();
  // One playlist lies in the folder, the next one has no folder at all.
  Main->Execute(QStringLiteral("INSERT INTO tblPlaylists (Name, folder_id) VALUES ('In a folder', ?)"), {folder});
  Main->Execute(QStringLiteral("INSERT INTO tblPlaylists (Name) VALUES ('Loose')"));
  // Selecting from tblPlaylists inserts one entry per playlist, which puts the track into both
  // with a single statement.
  Main->Execute(
      QStringLiteral(
          "INSERT INTO tblEntries (Playlist_ID, Detail_ID, Order_ID) SELECT Playlist_ID, ?, 0 FROM tblPlaylists"),
      {id});
  // A fixed date makes the text of the last play predictable; the check below looks for it in the
  // short format of the default locale.
  Main->Execute(QStringLiteral("UPDATE tblDetail SET PlayCounter = 1, LastPlayed = ? WHERE Detail_ID = ?"),
                {QDateTime(QDate(2026, 3, 4), QTime(10, 0)), id});

  TFilePropertiesForm form(file, Lumora.get());
  form.show();
  EXPECT_EQ(form.LabelText(QStringLiteral("ExistsInDBLabel")), QStringLiteral("Yes"));
  EXPECT_EQ(form.LabelText(QStringLiteral("PlaycounterLabel")), QStringLiteral("Played 1 times"));
  EXPECT_EQ(form.LabelText(QStringLiteral("LastPlayedLabel")), Lumora->GetLastPlayedText(id));
  EXPECT_TRUE(form.LabelText(QStringLiteral("LastPlayedLabel"))
                  .contains(QLocale().toString(QDate(2026, 3, 4), QLocale::ShortFormat)));
  QTreeWidget &playlists = *form.PropertiesFrame()->VST();
  ASSERT_EQ(playlists.topLevelItemCount(), 2);
  QStringList rows;
  for (int i = 0; i < 2; ++i)
    rows << playlists.topLevelItem(i)->text(0) + QLatin1Char('|') + playlists.topLevelItem(i)->text(1);
  // Sorted before comparing, because the order of the playlists is not part of what is tested. A
  // playlist without a folder leaves the second column empty.
  rows.sort();
  EXPECT_EQ(rows, (QStringList{QStringLiteral("In a folder|Parties"), QStringLiteral("Loose|")}));
  renametest::shot(form, QStringLiteral("file-properties"));
  form.PageControl1()->setCurrentIndex(1);
  EXPECT_EQ(form.PageControl1()->currentIndex(), 1);
  renametest::shot(form, QStringLiteral("file-properties-detail"));

  // No file can be opened here, so the values must come from the inserted row: 125 seconds become
  // 02:05, and vbr_cbr = 1 becomes "Yes".
  TFilePropertiesForm missing(gone, Lumora.get());
  missing.show();
  EXPECT_EQ(missing.LabelText(QStringLiteral("AvailableLabel")), QStringLiteral("No"));
  EXPECT_EQ(missing.LabelText(QStringLiteral("SongLengthLabel")), QStringLiteral("02:05"));
  EXPECT_EQ(missing.LabelText(QStringLiteral("BitrateLabel")), QStringLiteral("192 kbps"));
  EXPECT_EQ(missing.LabelText(QStringLiteral("FRequencyLabel")), QStringLiteral("44100 Hz"));
  EXPECT_EQ(missing.LabelText(QStringLiteral("FilesizeLabel")), TVXAClassHelper::FormatSize(3 * 1024 * 1024, true));
  EXPECT_EQ(missing.LabelText(QStringLiteral("VBRLabel")), QStringLiteral("Yes"));
  EXPECT_EQ(missing.LabelText(QStringLiteral("TrackGainLabel")), QStringLiteral("-6.5 dB"));
  EXPECT_EQ(missing.LabelText(QStringLiteral("AlbumGaniLabel")), QStringLiteral("1.25 dB"));
  // A track in the library without plays has its own text, unlike a file the library does not
  // know.
  EXPECT_EQ(missing.LabelText(QStringLiteral("PlaycounterLabel")), QStringLiteral("Track never played"));
  // File dates exist only on disk, so all three fall back to a dash.
  for (const char *name : {"CreatedLabel", "ModifiedLabel", "AccessedLabel"})
    EXPECT_EQ(missing.LabelText(QString::fromLatin1(name)), QStringLiteral("-"));
  // Everything that needs the file itself is disabled: the second tab, opening its folder and the
  // read-only box.
  EXPECT_FALSE(missing.PageControl1()->isTabEnabled(1));
  EXPECT_FALSE(missing.ExplorePathAction()->isEnabled());
  EXPECT_FALSE(missing.ROCheckBox()->isEnabled());
  EXPECT_GT(goneId, 0);
}

} // namespace TagExaminerTest_cpp
