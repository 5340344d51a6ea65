/*
 * Cuts real MP3 mixes into pieces and checks the result from outside the program: file names,
 * tags, decodability and what else lies in the destination folder. MakeMix encodes a short mix and
 * saves the list from SubtrackXML into its tags, so the splitter, which gets nothing but a path,
 * reads its cut list from the file itself. Tags then reads the pieces with mutagen, so a mistake
 * shared by the program's own tag writer and reader can't hide. The last test drives the same
 * split through the form, with message box answers laid down beforehand. Each test skips itself
 * when the encoders are missing.
 */
#include "tagtools/subtracks/MPEGSplitterUnit.h"

#include "audiofile/VXAAudioFileUnit.h"
#include "core/SubtrackUnit.h"
#include "platform/MessageBoxService.h"
#include "platform/Paths.h"
#include "tagtools/subtracks/SubtrackSplitterFormUnit.h"
#include "tests/audiofile/MP3TestTools.h"

using namespace mp3test;

namespace {

// Lengths are in seconds. Titles go in unescaped and before the length, so they must hold neither
// markup characters such as & nor a place marker such as %1, which the second arg() would fill.
QString SubtrackXML(const QList<std::pair<QString, int>> &Tracks)
{
  QString xml = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><Subtracks>";
  for (const auto &[title, length] : Tracks)
    xml += QStringLiteral("<Subtrack><Artist>DJ</Artist><Title>%1</Title><SongLength>%2</SongLength></Subtrack>")
               .arg(title)
               .arg(length);
  return xml + "</Subtracks>";
}

// An MP3 file of about 6 seconds whose tags hold the subtracks and an album.
QString MakeMix(const QString &Dir, const QString &Name, const QList<std::pair<QString, int>> &Tracks,
                const QStringList &LameArguments = {"-b", "128"})
{
  const QString wav = MakeMusicWav(Dir, Name + ".wav", 44100, 2, 6);
  const QString mp3 = Encode(wav, Name + ".mp3", LameArguments);
  TVXAAudioFile file;
  // EXPECT and not ASSERT, because the fatal macros of GoogleTest return without a value and don't
  // compile in a function that returns one. A failure here is recorded and the path is returned
  // all the same.
  EXPECT_TRUE(file.LoadFromFile(mp3));
  file.SetSubtracks(SubtrackXML(Tracks));
  file.SetAlbum("The Mix");
  QString error;
  EXPECT_TRUE(file.SaveToFile(&error)) << error.toStdString();
  return mp3;
}

// Title, track and album of each file as mutagen reads them.
QStringList Tags(const QStringList &Files)
{
  // Prints one line for each file in argument order, so the result can be compared entry by entry.
  // A frame that is absent prints as None and fails the comparison instead of raising.
  const QByteArray out = Python("import sys\nfrom mutagen.id3 import ID3\nfor f in sys.argv[1:]:\n t = ID3(f)\n"
                                " print('%s|%s|%s' % (t.get('TIT2'), t.get('TRCK'), t.get('TALB')))",
                                Files);
  // Without trimmed() the line break after the last print would give an extra empty entry.
  return QString::fromUtf8(out).trimmed().split('\n');
}

} // namespace

// Track numbers count the pieces written and not the entries of the list: in the zero case the
// third entry becomes 2/2.
TEST(MPEGSplitter, SubtracksBecomeTaggedPieces)
{
  // mpg123 is needed here on top of the encoders, because the pieces are decoded at the end.
  if (!HaveEncoders() || !HaveProgram("mpg123"))
    GTEST_SKIP() << "lame, sox or mpg123 missing";
  const QString dir = lumora::test::MakeTempDir("split");
  struct TCase
  {
    const char *Name;
    QList<std::pair<QString, int>> Tracks;
    QStringList Lame;
    QStringList Expected;
  };
  const TCase cases[] = {
      {"cbr",
       {{"One", 2}, {"Two", 2}, {"Three", 1}},
       {"-b", "128"},
       {"One|1/3|The Mix", "Two|2/3|The Mix", "Three|3/3|The Mix"}},
      // The zero-length subtrack is skipped; the second piece is the third subtrack.
      {"zero", {{"One", 3}, {"Gap", 0}, {"Two", 2}}, {"-b", "128"}, {"One|1/2|The Mix", "Two|2/2|The Mix"}},
      {"vbr", {{"One", 3}, {"Two", 2}}, {"-V2"}, {"One|1/2|The Mix", "Two|2/2|The Mix"}},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    // All cases share one temporary folder; the case name keeps their mixes and output folders
    // apart, so it must be unique.
    const QString mix = MakeMix(dir, c.Name, c.Tracks, c.Lame);
    const QString out = dir + "/" + c.Name;
    QDir().mkpath(out);
    // A file of the user's by the first piece's name stays as it is; the piece gets another name.
    WriteAll(out + "/track01.mp3", "mine");
    TMPEGSplitter splitter(out);
    splitter.Split(mix);
    ASSERT_FALSE(splitter.Failed) << splitter.Message.toStdString() << "\n" << splitter.Log.join('\n').toStdString();
    QStringList names;
    for (const QString &file : splitter.WrittenFiles)
      names << QFileInfo(file).fileName();
    // Fatal on purpose: the lines below index into names. No case expects zero pieces, so names[0]
    // exists once the sizes agree.
    ASSERT_EQ(names.size(), c.Expected.size());
    EXPECT_NE(names[0], "track01.mp3");
    EXPECT_TRUE(names[0].contains("track01")) << names[0].toStdString();
    // Starts at 1 because only the first name was taken. The number has two digits padded with
    // zeros: i = 1 gives track02.mp3.
    for (int i = 1; i < names.size(); ++i)
      EXPECT_EQ(names[i], QStringLiteral("track%1.mp3").arg(i + 1, 2, 10, QLatin1Char('0')));
    EXPECT_EQ(ReadAll(out + "/track01.mp3"), QByteArray("mine"));
    EXPECT_EQ(Tags(splitter.WrittenFiles), c.Expected);
    for (const QString &file : splitter.WrittenFiles) {
      QByteArray stdOut, stdErr;
      // The -t switch decodes without playing. A decoder can complain about a bad frame and still
      // go on, so its error output is searched as well as its exit code.
      EXPECT_EQ(lumora::test::RunProgram("mpg123", {"-t", file}, &stdOut, &stdErr), 0) << file.toStdString();
      EXPECT_FALSE(QString::fromLocal8Bit(stdErr).contains("error", Qt::CaseInsensitive)) << stdErr.toStdString();
    }
  }
}

// The facade getter of each text a sub-track keeps.
struct TPieceGetter
{
  // Kept beside the getter so that the test can prove that both tables run in the same order.
  QString TSubtrack::*Member;
  QString (TVXAAudioFile::*Get)() const;
};

// Filled from the field table: both row macros pass PIECE_GETTER, the property and the last
// column, Sub, on to LUMORA_SUBTRACK_TEXT. The expansion PIECE_GETTER(Studio, Studio) reads
// {&TSubtrack::Studio, &TVXAAudioFile::GetStudio}, so each property that lands here needs a const
// getter named Get plus the property. The two kinds of row differ in where the property comes
// from: Property in one, FileProperty in the other.
constexpr TPieceGetter kPieceGetters[] = {
#define PIECE_GETTER(Property, Member) {&TSubtrack::Member, &TVXAAudioFile::Get##Property},
#define LUMORA_TRACK_TEXT(Id, Caption, Column, Property, Lock, Code, Search, SubSearch, Remote, TagCode, TagCode2,     \
                          Placeholder, FillAs, Action, Place, Lists, Sort, Select, Query, QueryField, QueryKind,       \
                          QuerySub, Quick, QuickList, Page, PageName, PageCaption, PageKind, SubFile, SubOwn, Report,  \
                          Standard, Key, TagFile, TagFileKind, Template, TemplateCaption, TemplateShort, Browse,       \
                          BrowseIcon, BrowseColumn, Export, ExportKind, ExportName, Sub)                               \
  LUMORA_SUBTRACK_TEXT(PIECE_GETTER, Property, Sub)
#define LUMORA_TRACK_FIELD(Id, Caption, Kind, Column, Lock, Code, Search, SubSearch, Remote, TagCode, TagCode2,        \
                           Placeholder, FillAs, Action, Place, Lists, Sort, Select, Query, QueryField, QueryKind,      \
                           QuerySub, Quick, QuickList, Page, PageName, PageCaption, PageKind, SubFile, SubOwn, Report, \
                           Standard, Key, TagFile, TagFileKind, Template, TemplateCaption, TemplateShort, Browse,      \
                           BrowseIcon, BrowseColumn, Export, ExportKind, ExportName, FileProperty, Sub)                \
  LUMORA_SUBTRACK_TEXT(PIECE_GETTER, FileProperty, Sub)
#include "core/TrackFieldTable.def"
#undef PIECE_GETTER
};

// A piece carries every text its sub-track keeps, except the studio, which is the whole file's.
TEST(MPEGSplitter, APieceTakesTheTextsOfItsSubtrack)
{
  if (!HaveEncoders())
    GTEST_SKIP() << "lame or sox missing";
  const QString dir = lumora::test::MakeTempDir("split-texts");
  const QString mix = Encode(MakeMusicWav(dir, "texts.wav", 44100, 2, 6), "texts.mp3", {"-b", "128"});
  QString xml = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><Subtracks><Subtrack>";
  // Every text names its own element, so a value that ends up in the wrong field shows. One arg()
  // fills all three places: a name of Artist gives <Artist>the Artist</Artist>.
  for (const TSubtrackText &t : kSubtrackTexts)
    xml += QStringLiteral("<%1>the %1</%1>").arg(QLatin1String(t.Name));
  xml += "<SongLength>3</SongLength></Subtrack></Subtracks>";
  {
    // The inner block ends this object's life before the splitter opens the same path.
    TVXAAudioFile file;
    ASSERT_TRUE(file.LoadFromFile(mix));
    file.SetSubtracks(xml);
    // Differs from the studio text in the subtrack, so the piece shows which of the two it took.
    file.SetStudio("The Mix Room");
    QString error;
    ASSERT_TRUE(file.SaveToFile(&error)) << error.toStdString();
  }
  const QString out = dir + "/out";
  QDir().mkpath(out);
  TMPEGSplitter splitter(out);
  splitter.Split(mix);
  ASSERT_FALSE(splitter.Failed) << splitter.Message.toStdString();
  ASSERT_FALSE(splitter.WrittenFiles.isEmpty());
  TVXAAudioFile piece;
  ASSERT_TRUE(piece.LoadFromFile(splitter.WrittenFiles.first()));
  // The loop pairs the tables by index, so size and members must agree first; otherwise a getter
  // would be checked against another field's text.
  ASSERT_EQ(std::size(kPieceGetters), std::size(kSubtrackTexts));
  for (std::size_t i = 0; i < std::size(kSubtrackTexts); ++i) {
    const TSubtrackText &t = kSubtrackTexts[i];
    ASSERT_EQ(kPieceGetters[i].Member, t.Member);
    const QString expected = t.Member == &TSubtrack::Studio ? QStringLiteral("The Mix Room")
                                                            : QStringLiteral("the ") + QLatin1String(t.Name);
    EXPECT_EQ((piece.*kPieceGetters[i].Get)(), expected) << t.Name;
  }
}

TEST(MPEGSplitter, DamagedFrameStopsBeforeAnythingIsWritten)
{
  if (!HaveEncoders())
    GTEST_SKIP() << "lame or sox missing";
  const QString dir = lumora::test::MakeTempDir("split");
  const QString mix = MakeMix(dir, "mix", {{"One", 2}, {"Two", 2}});
  QByteArray data = ReadAll(mix);
  // FF FB starts the header of an MPEG-1 Layer III frame without a checksum. The first one found
  // is where the frames are counted from.
  const qint64 first = data.indexOf(QByteArray::fromHex("FFFB"));
  // The bytes are inserted, not written over, so the frames behind them stay whole but move by
  // 300. The letter U is 0x55, so the filler can't pass for a frame sync, which begins with FF.
  // Twenty frames of 1152 samples at 44100 Hz are about 0.52 seconds, well inside the first
  // subtrack of 2.
  data.insert(FrameOffset(data, first, 20), QByteArray(300, 'U'));
  WriteAll(mix, data);
  const QString out = dir + "/out";
  QDir().mkpath(out);
  // A track01.mp3 of the user's would get a new name; here nothing is written at all.
  TMPEGSplitter splitter(out);
  splitter.Split(mix);
  EXPECT_TRUE(splitter.Failed);
  EXPECT_TRUE(splitter.Message.contains("MPEG Sync errors detected")) << splitter.Message.toStdString();
  // Counts whatever file is listed, so a half-written piece left behind would fail this too.
  EXPECT_TRUE(QDir(out).entryList(QDir::Files).isEmpty());
}

// The list asks for 2 + 2 + 10 = 14 seconds of a mix of about 6. The last piece gets the 2 or so
// that remain and keeps its number, 3/3.
TEST(MPEGSplitter, ATrackReachingBeyondTheAudioEndsWithIt)
{
  if (!HaveEncoders())
    GTEST_SKIP() << "lame or sox missing";
  const QString dir = lumora::test::MakeTempDir("split");
  const QString mix = MakeMix(dir, "long", {{"One", 2}, {"Two", 2}, {"Long", 10}});
  const QString out = dir + "/out";
  QDir().mkpath(out);
  WriteAll(out + "/postprocess.mp3", "mine");
  TMPEGSplitter splitter(out);
  splitter.Split(mix);
  ASSERT_FALSE(splitter.Failed) << splitter.Message.toStdString();
  // The listing is sorted by name, so the whole content of the folder can be compared at once; a
  // leftover working file would show up as an extra entry.
  EXPECT_EQ(QDir(out).entryList(QDir::Files),
            QStringList({"postprocess.mp3", "track01.mp3", "track02.mp3", "track03.mp3"}));
  EXPECT_EQ(ReadAll(out + "/postprocess.mp3"), QByteArray("mine"));
  EXPECT_EQ(Tags(splitter.WrittenFiles).last(), "Long|3/3|The Mix");
}

TEST(SubtrackSplitterForm, ChecksItsInputsAndAsksBeforeASecondSplit)
{
  if (!HaveEncoders())
    GTEST_SKIP() << "lame or sox missing";
  const QString dir = lumora::test::MakeTempDir("splitform");
  const QString mix = MakeMix(dir, "mix", {{"One", 2}, {"Two", 2}});
  QDir().mkpath(dir + "/out");
  // One answer for each message box, in the order they appear: two refusals, the success message
  // and the question before the second split, which gets a No.
  TScriptedMessageBoxService answers({mrOk, mrOk, mrOk, mrNo});
  TSubtrackSplitterForm form;
  EXPECT_FALSE(form.SplitFile());
  form.SetSource(mix);
  form.SetDestination(dir + "/missing");
  // A destination that doesn't exist is refused, not created.
  EXPECT_FALSE(form.SplitFile());
  form.SetDestination(dir + "/out");
  EXPECT_TRUE(form.SplitFile());
  // Same source and folder as before; the No makes the call return false.
  EXPECT_FALSE(form.SplitFile());
  const QStringList asked = answers.Asked();
  // Exactly four also means that neither refusal went on to a further message. The indexes below
  // rely on it.
  ASSERT_EQ(asked.size(), 4);
  EXPECT_TRUE(asked[0].startsWith("No valid sourcefile selected."));
  EXPECT_TRUE(asked[1].startsWith("No valid destination folder selected."));
  EXPECT_TRUE(asked[2].startsWith("Successfully extracted 2 subtracks from file")) << asked[2].toStdString();
  EXPECT_TRUE(asked[3].startsWith("You have already splittered subtracks from the file"));
  EXPECT_TRUE(QFileInfo::exists(LumoraPaths::UserDataFolder() + "split.log"));
}
