/*
 * Runs lists of tag actions on real MP3, Ogg and FLAC files and checks the outcome with outside
 * programs, so that a fault shared by the program's own reader and writer cannot hide. A test
 * usually makes its files, adds them to the collection, runs the actions through the fixture and
 * compares tags, and in places database rows, with fixed texts. Files are tagged before
 * AddToCollection, so that the rows start from the same values as the tags. Settings, the auto
 * corrector and the message answers are shared state.
 */
#include "core/seams/CoreSeams.h"
#include "core/files/VXAClassHelperUnit.h"
#include "tagtools/adjust/TagAdjustTasksUnit.h"
#include "ui/progress/ProgressFormsUnit.h"

#include "TagToolFixture.h"

#include <QApplication>
#include <QTimer>

namespace {

using tagtooltest::ID3v1Of;
using tagtooltest::MakeAudio;
using tagtooltest::Py;

// An MP3 file with an ID3v2 tag of the given version, an ID3v1 tag of its own and an APEv2 tag.
const char kTagMP3[] = R"PY(
f, version = sys.argv[1], int(sys.argv[2])
t = ID3()
t.add(TPE1(encoding=3, text="The Band"))
t.add(TIT2(encoding=3, text="Song"))
t.add(TALB(encoding=3, text="Album X"))
t.add(TSOP(encoding=3, text="orig artist sort"))
t.add(TSOT(encoding=3, text="orig title sort"))
t.add(TDRC(encoding=3, text="2001-05-03"))
t.add(TDRL(encoding=3, text="2003"))
t.add(TXXX(encoding=3, desc="mood", text="calm night"))
t.add(COMM(encoding=3, lang="eng", desc="", text="a comment"))
t.add(APIC(encoding=3, mime="image/png", type=3, desc="front", data=b"\x89PNG" + bytes(200)))
t.add(PRIV(owner="vendor", data=b"secret"))
t.save(f, v1=0, v2_version=version)
a = APEv2()
a["Artist"] = "Ape Artist"
a.save(f)
with open(f, "ab") as out:
    tag = b"TAG" + b"V1 Title".ljust(30, b"\0") + b"The Band".ljust(30, b"\0") + bytes(30) + b"2001" + bytes(30) + b"\x0c"
    out.write(tag)
)PY";

// The frames of an ID3v2 tag as mutagen reads them: "ID=text" joined by ";", in sorted order.
QString frames(const QString &File, const QString &Ids)
{
  // The output follows the order of Ids, not that of the tag. A frame the tag lacks is left out,
  // so an emptied field shows as a missing entry rather than as an empty text.
  return Py(QStringLiteral("t = ID3(sys.argv[1])\n"
                           "print(';'.join('%s=%s' % (k, t[k]) for k in sys.argv[2].split(',') if k in t))"),
            {File, Ids});
}

class TagAdjustTasks : public TagToolFixture
{
protected:
  // The tags disagree on purpose: ID3v2 has the title "Song", ID3v1 has "V1 Title" and an empty
  // album, and the APE tag has another artist. A test can thus tell which tag a value came from.
  // Version is the ID3v2 minor version, 3 or 4.
  QString TaggedMP3(const QString &Name, int Version = 3)
  {
    const QString file = In + Name;
    MakeAudio(file);
    Py(QString::fromLatin1(kTagMP3), {file, QString::number(Version)});
    return file;
  }
  // The extension decides which mutagen class opens the file: .flac is read as FLAC and any other
  // name as Ogg Vorbis.
  QString TaggedVorbis(const QString &Name)
  {
    const QString file = In + Name;
    MakeAudio(file);
    Py(QStringLiteral("f = sys.argv[1]\nt = FLAC(f) if f.endswith('.flac') else OggVorbis(f)\n"
                      "t['ARTIST'] = 'Vorbis Artist'\nt['TITLE'] = 'Vorbis Title'\nt.save()"),
       {file});
    return file;
  }
  // Runs the actions in the given order and returns the names of the files that failed; an empty
  // result means success.
  QStringList Run(const QList<TTagActionObject> &Actions, const QStringList &Files)
  {
    TL2ActionManager list;
    for (const TTagActionObject &action : Actions)
      list.AddAction(action);
    return list.Execute(Files.join(QStringLiteral("\r\n")), Module.get());
  }
  // A switch needs the two field codes only; the other members stay empty or zero.
  static TTagActionObject Switch(quint8 A, quint8 B) { return {tatSwitch, A, B, 0, {}, {}, 0, 0}; }
};

} // namespace

TEST_F(TagAdjustTasks, SwitchingArtistAndTitleFollowsTheSortOrderSetting)
{
  const QString on = TaggedMP3(QStringLiteral("on.mp3"));
  const QString off = TaggedMP3(QStringLiteral("off.mp3"));
  // A title with a sort word, so that both new sort orders differ from their values.
  for (const QString &file : {on, off})
    Py(QStringLiteral("t = ID3(sys.argv[1])\nt.add(TIT2(encoding=3, text='The Song'))\nt.save(v1=1, v2_version=3)"),
       {file});
  AddToCollection();
  EXPECT_TRUE(Run({Switch(kTagFieldArtist, kTagFieldTitle)}, {on}).isEmpty());
  // The first file has already run with the setting as it stood, so the change affects the second
  // file alone.
  L2Global()->Settings().SetAutoSetSortOrder(false);
  EXPECT_TRUE(Run({Switch(kTagFieldArtist, kTagFieldTitle)}, {off}).isEmpty());

  const QString words = L2Global()->Settings().GetAutoSortWordList();
  // The sort names are made anew from the switched values: TSOP from "The Song", now the artist,
  // and TSOT from "The Band". The old sort texts are gone.
  EXPECT_EQ(frames(on, QStringLiteral("TPE1,TIT2,TSOP,TSOT")),
            QStringLiteral("TPE1=The Song;TIT2=The Band;TSOP=%1;TSOT=%2")
                .arg(TVXAClassHelper::MakeSortName(QStringLiteral("The Song"), words),
                     TVXAClassHelper::MakeSortName(QStringLiteral("The Band"), words)));
  // With the setting off, the sort names are neither made anew nor switched along with their
  // fields.
  EXPECT_EQ(frames(off, QStringLiteral("TPE1,TIT2,TSOP,TSOT")),
            QStringLiteral("TPE1=The Song;TIT2=The Band;TSOP=orig artist sort;TSOT=orig title sort"));
  // The ID3v1 tag follows the new values, and the rows show them.
  EXPECT_EQ(ID3v1Of(on).section(QLatin1Char('|'), 0, 1), QStringLiteral("The Band|The Song"));
  for (const QString &file : {on, off})
    EXPECT_EQ(Row(file, QStringLiteral("artist || '|' || title")), QStringLiteral("The Song|The Band"))
        << file.toStdString();
}

TEST_F(TagAdjustTasks, YearsMoveWholeAndATextThatIsNoYearEmptiesTheDate)
{
  // Written as ID3v2.4, the version that defines the TDRC and TDRL frames compared below.
  const QString file = TaggedMP3(QStringLiteral("years.mp3"), 4);
  // ID3v2 alone: an ID3v1 year would fill an emptied recording year again.
  const QString set = In + QStringLiteral("set.mp3");
  MakeAudio(set);
  Py(QStringLiteral("t = ID3()\nt.add(TPE1(encoding=3, text='The Band'))\nt.add(TDRC(encoding=3, text='2001-05-03'))\n"
                    "t.add(TDRL(encoding=3, text='2003'))\nt.save(sys.argv[1], v1=0)"),
     {set});
  AddToCollection();
  EXPECT_TRUE(Run({Switch(kTagFieldRecordingYear, kTagFieldReleaseYear)}, {file}).isEmpty());
  // The whole date moves: 2001-05-03 arrives in TDRL with its month and day and is not cut to the
  // year.
  EXPECT_EQ(frames(file, QStringLiteral("TDRC,TDRL")), QStringLiteral("TDRC=2003;TDRL=2001-05-03"));
  EXPECT_EQ(Row(file, QStringLiteral("recyear")), QStringLiteral("2003"));

  // "abc" is accepted without an error and removes TDRC, while the release year and the artist
  // stay. The next run shows that a year can be set again once the frame is gone.
  EXPECT_TRUE(Run({{tatAddModify, kTagFieldRecordingYear, 0, 0, QStringLiteral("abc"), {}, 0, 0}}, {set}).isEmpty());
  EXPECT_EQ(frames(set, QStringLiteral("TDRC,TDRL,TPE1")), QStringLiteral("TDRL=2003;TPE1=The Band"));
  EXPECT_TRUE(Run({{tatAddModify, kTagFieldRecordingYear, 0, 0, QStringLiteral("1999"), {}, 0, 0}}, {set}).isEmpty());
  EXPECT_EQ(frames(set, QStringLiteral("TDRC")), QStringLiteral("TDRC=1999"));
}

TEST_F(TagAdjustTasks, DeletingFields)
{
  struct TCase
  {
    quint8 Code;
    const char *Expected;
  };
  // Delete codes have a numbering of their own: 5 removes the album here, while a switch knows the
  // album as 4. Code 61 takes the picture and 63 the private frame; for 51 the frames looked at
  // must all remain.
  const TCase cases[] = {
      {51, "APIC=1;PRIV=1;mood=calm night;comment=a comment;TIT2=Song;TALB=Album X"},
      {61, "APIC=0;PRIV=1;mood=calm night;comment=a comment;TIT2=Song;TALB=Album X"},
      {63, "APIC=1;PRIV=0;mood=calm night;comment=a comment;TIT2=Song;TALB=Album X"},
      {5, "APIC=1;PRIV=1;mood=calm night;comment=a comment;TIT2=Song"},
  };
  QStringList files;
  // Each case gets a file of its own, so one deletion cannot influence the next check.
  for (const TCase &c : cases)
    files << TaggedMP3(QStringLiteral("delete%1.mp3").arg(c.Code));
  AddToCollection();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].Code);
    EXPECT_TRUE(Run({{tatDeleteField, 0, 0, cases[i].Code, {}, {}, 0, 0}}, {files.at(int(i))}).isEmpty());
    // Counts the APIC and PRIV frames and picks the mood text and the comment by description, so
    // that other TXXX or COMM frames in the tag do not disturb the comparison.
    EXPECT_EQ(Py(QStringLiteral("t = ID3(sys.argv[1])\n"
                                "c = lambda p: str(len(t.getall(p)))\n"
                                "v = [f + '=' + c(f) for f in ('APIC', 'PRIV')]\n"
                                "v += ['mood=' + ','.join(x.text[0] for x in t.getall('TXXX') if x.desc == 'mood')]\n"
                                "v += ['comment=' + ','.join(x.text[0] for x in t.getall('COMM') if x.desc == '')]\n"
                                "v += [k + '=' + str(t[k]) for k in ('TIT2', 'TALB') if k in t]\n"
                                "print(';'.join(v))"),
                 {files.at(int(i))}),
              QString::fromLatin1(cases[i].Expected));
    // Rewriting the tag must leave the audio playable as well.
    EXPECT_TRUE(tagtooltest::Decodes(files.at(int(i))));
  }
}

TEST_F(TagAdjustTasks, CapitalizingChangesTextsButNotDescriptionsOrComments)
{
  const QString file = TaggedMP3(QStringLiteral("caps.mp3"));
  AddToCollection();
  // Upper case makes each corrected text easy to spot, whatever the real corrector would do with
  // it.
  InstallAutoCorrector([](const QString &Text, bool) { return Text.toUpper(); });
  EXPECT_TRUE(Run({{tatCapitalize, 0, 0, 0, {}, {}, 0, 0}}, {file}).isEmpty());
  // The corrector is installed for the whole program and would otherwise act on the tests that
  // follow.
  InstallAutoCorrector(nullptr);
  // The description "mood" names the field, so a change there would make it a different one; its
  // text is corrected and the comment is left alone.
  EXPECT_EQ(Py(QStringLiteral("t = ID3(sys.argv[1])\nx = [f for f in t.getall('TXXX') if f.desc == 'mood'][0]\n"
                              "c = [f for f in t.getall('COMM') if f.desc == ''][0]\n"
                              "print('%s|%s|%s|%s' % (t['TIT2'], x.desc, x.text[0], c.text[0]))"),
               {file}),
            QStringLiteral("SONG|mood|CALM NIGHT|a comment"));
}

TEST_F(TagAdjustTasks, CopyingID3v2ToID3v1FillsOnlyEmptyFieldsAndPassesOverOtherFormats)
{
  const QString mp3 = TaggedMP3(QStringLiteral("copy.mp3"));
  const QString ogg = TaggedVorbis(QStringLiteral("copy.ogg"));
  AddToCollection();
  const QByteArray oggBefore = lumora::test::ReadFile(ogg);
  // The Ogg file comes first, so passing over it must neither end the run nor count as a failure.
  EXPECT_TRUE(Run({{tatCopyID3v2ToID3v1, 239, 232, 1, {}, {}, 255, 255}}, {ogg, mp3}).isEmpty());
  // "V1 Title" stays although ID3v2 says "Song", because the field was not empty; the empty album
  // is filled with "Album X".
  EXPECT_EQ(ID3v1Of(mp3), QStringLiteral("V1 Title|The Band|Album X|2001"));
  EXPECT_EQ(lumora::test::ReadFile(ogg), oggBefore);
  EXPECT_EQ(frames(mp3, QStringLiteral("TIT2")), QStringLiteral("TIT2=Song"));

  // With "Overwrite" as the first parameter, fields that already have a value are replaced too.
  EXPECT_TRUE(Run({{tatCopyID3v2ToID3v1, 239, 232, 1, QStringLiteral("Overwrite"), {}, 255, 255}}, {mp3}).isEmpty());
  EXPECT_EQ(ID3v1Of(mp3).section(QLatin1Char('|'), 0, 0), QStringLiteral("Song"));
}

TEST_F(TagAdjustTasks, VorbisFilesAreSwitchedInTheirOwnTags)
{
  const QString ogg = TaggedVorbis(QStringLiteral("v.ogg"));
  const QString flac = TaggedVorbis(QStringLiteral("v.flac"));
  AddToCollection();
  EXPECT_TRUE(Run({Switch(kTagFieldArtist, kTagFieldTitle)}, {ogg, flac}).isEmpty());
  QByteArray out;
  // The tags are read with the formats' own command-line tools, vorbiscomment here and metaflac
  // below, where "-" sends them to standard output.
  ASSERT_EQ(lumora::test::RunProgram(QStringLiteral("vorbiscomment"), {QStringLiteral("-l"), ogg}, &out), 0);
  EXPECT_TRUE(out.contains("ARTIST=Vorbis Title")) << out.toStdString();
  EXPECT_TRUE(out.contains("TITLE=Vorbis Artist")) << out.toStdString();
  ASSERT_EQ(lumora::test::RunProgram(QStringLiteral("metaflac"), {QStringLiteral("--export-tags-to=-"), flac}, &out),
            0);
  EXPECT_TRUE(out.contains("ARTIST=Vorbis Title")) << out.toStdString();
  EXPECT_EQ(Row(flac, QStringLiteral("artist")), QStringLiteral("Vorbis Title"));
  EXPECT_TRUE(tagtooltest::Decodes(ogg));
  EXPECT_TRUE(tagtooltest::Decodes(flac));
}

TEST_F(TagAdjustTasks, AMissingFileIsReportedAndTheOthersAreStillChanged)
{
  const QString file = TaggedMP3(QStringLiteral("present.mp3"));
  AddToCollection();
  const QString missing = In + QStringLiteral("gone.mp3");
  // The missing file stands first, and two actions are given, so the run has to get past the
  // failure and still apply both to the file that exists.
  const QStringList failed = Run(
      {Switch(kTagFieldArtist, kTagFieldTitle), {tatAddModify, kTagFieldAlbum, 0, 0, QStringLiteral("New"), {}, 0, 0}},
      {missing, file});
  EXPECT_EQ(failed, QStringList{missing});
  EXPECT_EQ(frames(file, QStringLiteral("TPE1,TALB")), QStringLiteral("TPE1=Song;TALB=New"));
  // One message for the missing file, although two actions were to be applied to it.
  ASSERT_EQ(Answers.Asked().size(), 1);
  EXPECT_TRUE(Answers.Asked().first().contains(missing));
}

TEST_F(TagAdjustTasks, AnEmptyListStillShowsAndClosesTheProgressWindow)
{
  bool shown = false;
  QTimer poll;
  // The timer fires whenever the event loop runs, so it can see the window while Run is still at
  // work. Once set, shown stays true after the window has gone.
  QObject::connect(&poll, &QTimer::timeout, [&shown] { shown = shown || TNewProgressForm::Instance() != nullptr; });
  poll.start(0);
  EXPECT_TRUE(Run({Switch(kTagFieldArtist, kTagFieldTitle), {tatDeleteAllTags, 0, 0, 0, {}, {}, 0, 0}}, {}).isEmpty());
  EXPECT_TRUE(shown);
  // The window must be gone by the time Run returns, even when there was no file to work on.
  EXPECT_EQ(TNewProgressForm::Instance(), nullptr);
}

TEST_F(TagAdjustTasks, BuiltinScriptsRunThroughTheTemporaryScriptFile)
{
  const QString file = TaggedMP3(QStringLiteral("quick.mp3"));
  AddToCollection();
  EXPECT_TRUE(RunBuiltinActionScript(QStringLiteral("S_TITLE_ALBUM"), file, Module.get()).isEmpty());
  // This script switches field 2 with field 4, so title and album change places.
  EXPECT_EQ(frames(file, QStringLiteral("TIT2,TALB")), QStringLiteral("TIT2=Album X;TALB=Song"));
  // The script text goes through this file in the temporary folder, and the file is still there
  // after the run.
  EXPECT_TRUE(QFileInfo::exists(L2Global()->GetTempFolder() + QStringLiteral("~acm.xml")));
}
