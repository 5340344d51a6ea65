/*
 * Builds MP4 atoms by hand and real files with ffmpeg, then checks how tags and atom trees are
 * read and written. The tag tests pass a metadata atom through memory buffers, while the file
 * tests first let TM4AFile walk the atoms and then load a TM4ATag from the position of the
 * metadata atom it found. The rewrite tests put a tag into a file on disk and ask ffmpeg, ffprobe
 * and mutagen whether the audio and the tags survived. The last test compares our reading of a
 * corpus with mutagen's.
 */
#include "audiofile/m4a/VXAM4AFileUnit.h"
#include "platform/FileOps.h"
#include "tags/m4a/M4AHelperUnit.h"
#include "tags/m4a/VXAM4APropertyGetterUnit.h"
#include "tags/m4a/VXAM4ATagUnit.h"

#include "XiphM4ATestTools.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <fcntl.h>

namespace M4AFileTest_cpp {

namespace {

using namespace xiphtest;

// Most significant byte first, as MP4 stores numbers: 5000 gives 00 00 13 88. The first byte is
// made a QByteArray so that each + appends a byte instead of adding integers.
QByteArray BE32(quint32 V)
{
  return QByteArray(1, char(V >> 24)) + char((V >> 16) & 0xFF) + char((V >> 8) & 0xFF) + char(V & 0xFF);
}

// The size counts the 8 bytes of size and name as well, so a body of 100 bytes gives a size of
// 108. Calls nest, since a finished atom can be the body of another.
QByteArray Atom(const QByteArray &Name, const QByteArray &Body) { return BE32(quint32(Body.size() + 8)) + Name + Body; }

QByteArray Save(TM4ATag &Tag)
{
  QByteArray out;
  QBuffer b(&out);
  b.open(QIODevice::WriteOnly);
  Tag.SaveToStream(b);
  return out;
}

// The 8 steps over the size and name of the outer atom, just as the tests on real files pass the
// atom's position plus 8.
void Load(TM4ATag &Tag, QByteArray Meta)
{
  QBuffer b(&Meta);
  b.open(QIODevice::ReadOnly);
  Tag.LoadFromStream(b, QString(), 8);
}

void Walk(TM4AFile &File, QByteArray Bytes)
{
  QBuffer b(&Bytes);
  b.open(QIODevice::ReadOnly);
  File.LoadFromStream(b, "x.m4a", 0);
}

const QString Nam = QStringLiteral("\u00A9nam");

TEST(M4ATag, ItemsRoundTrip)
{
  TM4ATag tag;
  tag.AddText(Nam, QStringLiteral("Titel \u00E9"));
  tag.AddText("aART", "Album artist");
  tag.AddText("lcf1", "Custom");
  tag.AddInt16("rati", 153);
  tag.AddInt16("tmpo", 120);
  tag.AddTrackNumber("trkn", {5, 12});
  tag.AddTrackNumber("disk", {1, 2});
  tag.AddBoolean("cpil", false);
  tag.AddPicture("covr", "image/png", "PNGDATA");
  auto *unknown = new TVXAM4AUnkownField("----");
  // The test reads this pointer again after the reload, so tag has to stay alive until then. The
  // length of 12 is given because the bytes contain zeros, at which a plain literal would end; it
  // is also the size that the raw data itself states.
  unknown->RawData = QByteArray("\x00\x00\x00\x0cmean\x01\x02\x03\x04", 12);
  tag.Fields.append(unknown);
  // An item header of 8, a data header of 8, and 8 for type and locale make 24 bytes. The track
  // pair adds 8 and gives 32; the disc pair has no trailing two bytes, adds 6 and gives 30.
  EXPECT_EQ(tag.Fields[5]->GetSize(), 32);
  EXPECT_EQ(tag.Fields[6]->GetSize(), 30);
  const QByteArray meta = Save(tag);
  // The size told beforehand must be exactly what is written.
  EXPECT_EQ(meta.size(), tag.GetMetaSize());
  // Every text atom is UTF-8 text (class 1), "aART" included.
  EXPECT_EQ(meta.indexOf("aART") + 8, meta.indexOf(QByteArray("data\x00\x00\x00\x01", 8), meta.indexOf("aART")));

  TM4ATag read;
  Load(read, meta);
  ASSERT_TRUE(read.Present);
  ASSERT_EQ(read.Fields.size(), 10);
  auto &get = static_cast<TVXAAudioFileM4APropertyGetter &>(*read.PropertyGetter);
  EXPECT_EQ(get.GetTitle(), QStringLiteral("Titel \u00E9"));
  EXPECT_EQ(get.GetAlbumArtist(), "Album artist");
  EXPECT_EQ(get.GetCustomField1(), "Custom");
  EXPECT_EQ(get.GetRating(), 153);
  EXPECT_EQ(get.GetBPM(), "120");
  EXPECT_EQ(get.GetTrackNumber(), 5);
  EXPECT_EQ(get.GetTrackCount(), 12);
  EXPECT_EQ(get.GetDiscCount(), 2);
  EXPECT_TRUE(read.Fields[7]->Exists()); // cpil exists also when it is false
  EXPECT_EQ(read.M4AIterator()->GetPictureCount(), 1);
  // Data type 14 stands for PNG and 13 for JPEG, so the class follows from the MIME type given to
  // AddPicture.
  EXPECT_EQ(read.M4AIterator()->GetPicture(0)->DataClass, 14);
  EXPECT_EQ(static_cast<TVXAM4AUnkownField *>(read.Fields[9])->RawData, unknown->RawData);
  // Saving what was read gives the same bytes again, the unknown item included.
  EXPECT_EQ(Save(read), meta);

  TM4ATag empty;
  EXPECT_EQ(Save(empty).size(), 2101);
}

TEST(M4ATag, GetterTable)
{
  // Items is the content of the item list and Get reduces what is read to one number. A rating of
  // 3 becomes 153, three fifths of 255, though the 153 of the round trip comes back unchanged. The
  // track item holds number 0 and count 12, so 0 * 100 + 12 gives 12; a number read as missing
  // (-1) would give -88. Without an item, track is -1 and quality is 0, and two date parts of -1
  // add up to -2.
  struct Case
  {
    QByteArray Items;
    std::function<int(TVXAAudioFileM4APropertyGetter &)> Get;
    int Expected;
  } cases[] = {
      {Atom("cpil", Atom("data", QByteArray("\x00\x00\x00\x15\x00\x00\x00\x00\x01", 9))),
       [](auto &g) { return g.GetReleaseType(); }, 8},
      {Atom("rtyp", Atom("data", QByteArray(8, '\0') + BE32(3).mid(2))), [](auto &g) { return g.GetReleaseType(); }, 3},
      {Atom("trkn", Atom("data", QByteArray(12, '\0') + BE32(12).mid(2) + QByteArray(2, '\0'))),
       [](auto &g) { return g.GetTrackNumber() * 100 + g.GetTrackCount(); }, 12},
      {QByteArray(), [](auto &g) { return g.GetTrackNumber(); }, -1},
      {Atom("rati", Atom("data", QByteArray(8, '\0') + BE32(3).mid(2))), [](auto &g) { return g.GetRating(); }, 153},
      {QByteArray(), [](auto &g) { return g.GetQuality(); }, 0},
      {QByteArray(), [](auto &g) { return g.GetTaggingTime().Year + g.GetTaggingTime().Second; }, -2},
  };
  for (const Case &c : cases) {
    const QByteArray hdlr = Atom("hdlr", QByteArray(25, '\0'));
    TM4ATag tag;
    // The four zero bytes are the version and flags that a metadata atom has ahead of its
    // children.
    Load(tag, Atom("meta", QByteArray(4, '\0') + hdlr + Atom("ilst", c.Items)));
    EXPECT_EQ(c.Get(static_cast<TVXAAudioFileM4APropertyGetter &>(*tag.PropertyGetter)), c.Expected);
  }
  // A tag that was never loaded has a getter too, and a missing tempo reads as empty text, not as
  // a number.
  TM4ATag tag;
  EXPECT_TRUE(tag.PropertyGetter->GetBPM().isEmpty());
}

TEST(M4ATag, DamagedItemsStopTheWalk)
{
  const QByteArray hdlr = Atom("hdlr", QByteArray(25, '\0'));
  // An item claiming more than the list holds, and one of size 3.
  for (const QByteArray &items : {BE32(0x7FFFFFFF) + "\xA9nam" + QByteArray(20, 'x'), BE32(3) + "\xA9nam"}) {
    TM4ATag tag;
    // A sound item precedes the damaged one. The count of 1 shows that the walk keeps what it read
    // before it stops.
    Load(tag, Atom("meta", QByteArray(4, '\0') + hdlr +
                               Atom("ilst", Atom("\xA9"
                                                 "ART",
                                                 Atom("data", QByteArray(8, '\0') + "A")) +
                                                items)));
    EXPECT_EQ(tag.Fields.size(), 1);
  }
  TM4ATag zeros;
  // Zeros where the children should be give no fields, yet the tag counts as present.
  Load(zeros, Atom("free", QByteArray(100, '\0')));
  EXPECT_TRUE(zeros.Present);
  EXPECT_TRUE(zeros.Fields.isEmpty());
}

TEST(M4AFile, AtomSizesZeroOneAndTooSmall)
{
  const QByteArray ftyp = Atom("ftyp", "M4A \x00\x00\x00\x00");
  // After the version, flags and two dates come the time scale of 1000 and the duration of 5000,
  // which makes 5 seconds.
  const QByteArray mvhd = Atom("mvhd", QByteArray(12, '\0') + BE32(1000) + BE32(5000) + QByteArray(80, '\0'));
  // moov with a 64-bit size, then an mdat of size 0 that runs to the end.
  const QByteArray moovBody = mvhd;
  // A size field of 1 says that the real size follows the name in 8 bytes. The header is then 16
  // bytes long, hence the + 16.
  const QByteArray moov64 = BE32(1) + "moov" + QByteArray(4, '\0') + BE32(quint32(moovBody.size() + 16)) + moovBody;
  TM4AFile file;
  Walk(file, ftyp + moov64 + BE32(0) + "mdat" + QByteArray(10000, 'a'));
  ASSERT_TRUE(file.Valid);
  EXPECT_EQ(file.SongLength, 5);
  ASSERT_NE(file.FindAtom("mdat"), nullptr);
  // The size of 0 is resolved to what is left of the file: 10000 bytes of data and the header of
  // 8.
  EXPECT_EQ(file.FindAtom("mdat")->Size, 10008);
  EXPECT_EQ(file.FindAtom("mvhd")->ParentIndex, file.FindAtom("moov")->Index);
  // 10000 bytes in 5 seconds are 2000 bytes or 16000 bits a second, which is 16 kbit/s.
  EXPECT_EQ(file.Bitrate, 16);
  EXPECT_TRUE(file.IsMediaDataBeforeMovie() == false);

  // A size of 4 stops the walk; so does a type of four zero bytes.
  TM4AFile small;
  Walk(small, ftyp + Atom("moov", mvhd) + BE32(4) + "junk" + Atom("mdat", "x"));
  EXPECT_EQ(small.FindAtom("mdat"), nullptr);
  TM4AFile zeroType;
  // The size of 16 is valid here, so it is the type alone that ends the walk.
  Walk(zeroType, ftyp + Atom("moov", mvhd) + BE32(16) + QByteArray(12, '\0') + Atom("mdat", "x"));
  EXPECT_EQ(zeroType.FindAtom("mdat"), nullptr);

  // Deeply nested containers are walked only so far.
  QByteArray nested = mvhd;
  // Each round wraps the atom built so far, so the movie header ends up 200 containers deep,
  // beyond where the walk goes.
  for (int i = 0; i < 200; ++i)
    nested = Atom("moov", nested);
  TM4AFile deep;
  Walk(deep, ftyp + nested);
  EXPECT_LT(deep.Atoms.size(), 100u);
  EXPECT_EQ(deep.Format, "AAC");
}

// The parameter is the file's layout: false puts the media data ahead of the movie atom, true puts
// it after. Only in the second does a tag that changes its size push the audio along and make the
// chunk offsets wrong unless they are rewritten.
class M4AFileRewrite : public ::testing::TestWithParam<bool>
{
protected:
  void SetUp() override
  {
    if (!HaveProgram("ffmpeg"))
      GTEST_SKIP() << "ffmpeg missing";
    Folder = lumora::test::MakeTempDir("m4a");
    Path = QDir(Folder).filePath("tone.m4a");
    // The two inputs become two audio tracks, each with a chunk offset table of its own, so a
    // rewrite that adjusts just one of them is noticed.
    QStringList args = {"-nostdin",  "-v",       "error", "-y",
                        "-f",        "lavfi",    "-i",    "sine=frequency=440:duration=1",
                        "-f",        "lavfi",    "-i",    "sine=frequency=880:duration=1",
                        "-map",      "0",        "-map",  "1",
                        "-ac",       "2",        "-c:a",  "aac",
                        "-metadata", "title=Old"};
    if (GetParam())
      args << "-movflags"
           << "+faststart";
    Tool("ffmpeg", args << Path);
  }

  static double Duration(const QString &File)
  {
    return Tool("ffprobe", {"-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", File})
        .trimmed()
        .toDouble();
  }

  static void ExpectDecodesCleanly(const QString &File)
  {
    // ffmpeg can report broken packets and still exit with 0, so the error output has to be empty
    // as well.
    QByteArray out, err;
    EXPECT_EQ(lumora::test::RunProgram(
                  "ffmpeg", {"-nostdin", "-v", "error", "-i", File, "-map", "0:a", "-f", "null", "-"}, &out, &err),
              0);
    EXPECT_TRUE(err.trimmed().isEmpty()) << err.toStdString();
  }

  QString Folder, Path;
};

TEST_P(M4AFileRewrite, NewTagsReadInPeersAndAudioStays)
{
  const double duration = Duration(Path);
  TM4AFile file;
  // The inner block closes the file before WriteMetaAtom rewrites it by its path; file and tag
  // stay usable after it.
  TM4ATag tag;
  {
    QFile f(Path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    file.LoadFromStream(f, Path, 0);
    ASSERT_TRUE(file.Valid);
    EXPECT_EQ(file.IsMediaDataBeforeMovie(), !GetParam());
    EXPECT_EQ(file.Channels, 2);
    EXPECT_EQ(file.Frequency, 44100);
    EXPECT_EQ(file.Encoder, "AAC");
    const TM4AAtom *meta = file.FindMetaAtom();
    ASSERT_NE(meta, nullptr);
    tag.LoadFromStream(f, Path, meta->Position + 8);
  }
  EXPECT_EQ(tag.PropertyGetter->GetTitle(), "Old");
  // Without this the title "Old" would stay in the tag beside the new one.
  tag.RemoveKnownAtoms();
  tag.AddText(Nam, QStringLiteral("Neuer Titel \u00E9"));
  tag.AddText("aART", "Album artist");
  tag.AddText("tit3", "Own subtitle");
  tag.AddInt16("rtyp", 3);
  tag.AddTrackNumber("trkn", {5, 12});
  // A real picture, and large: the tag outgrows the room the old one had.
  const QString jpeg = QDir(Folder).filePath("cover.jpg");
  Tool("ffmpeg", {"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=320x240", "-frames:v", "1",
                  "-q:v", "1", jpeg});
  const QByteArray cover = ReadAll(jpeg);
  ASSERT_GT(cover.size(), 4000);
  tag.AddPicture("covr", "image/jpeg", cover);
  QString error;
  ASSERT_TRUE(TM4AFile::WriteMetaAtom(Path, tag, &error)) << error.toStdString();
  // No working copy may be left beside the file.
  EXPECT_FALSE(QFile::exists(Path + "~"));
  ExpectDecodesCleanly(Path);
  const QJsonObject o = QJsonDocument::fromJson(Python(R"(
import sys, json, hashlib, mutagen.mp4 as m
f = m.MP4(sys.argv[1])
t = f.tags
print(json.dumps({'nam': t['\xa9nam'][0], 'aART': t['aART'][0], 'tit3': str(t['tit3'][0]),
                  'trkn': list(t['trkn'][0]), 'covr': hashlib.sha1(bytes(t['covr'][0])).hexdigest(),
                  'fmt': t['covr'][0].imageformat, 'length': f.info.length}))
)",
                                                       {Path}))
                            .object();
  EXPECT_EQ(o["nam"].toString(), QStringLiteral("Neuer Titel \u00E9"));
  EXPECT_EQ(o["aART"].toString(), "Album artist");
  EXPECT_EQ(o["tit3"].toString(), "Own subtitle");
  EXPECT_EQ(o["trkn"].toArray(), QJsonArray({5, 12}));
  // JSON cannot carry the picture's raw bytes, so a hash of them is compared.
  EXPECT_EQ(o["covr"].toString(), QCryptographicHash::hash(cover, QCryptographicHash::Sha1).toHex());
  EXPECT_EQ(o["fmt"].toInt(), 13);

  // Shrinking again moves every chunk offset back.
  TM4ATag small;
  small.AddText(Nam, "Short");
  ASSERT_TRUE(TM4AFile::WriteMetaAtom(Path, small, &error)) << error.toStdString();
  EXPECT_NEAR(Duration(Path), duration, 0.001);

  ASSERT_TRUE(TM4AFile::RemoveM4AMetadata(Path));
  ExpectDecodesCleanly(Path);
  // mutagen may give no tags object at all for such a file, which "or {}" counts as zero items.
  EXPECT_EQ(Python("import sys,mutagen.mp4 as m; print(len(m.MP4(sys.argv[1]).tags or {}))", {Path}).trimmed(), "0");
  // The free atom that the removal left takes the next tag.
  ASSERT_TRUE(TM4AFile::WriteMetaAtom(Path, small, &error)) << error.toStdString();
  ExpectDecodesCleanly(Path);
  EXPECT_EQ(Python("import sys,mutagen.mp4 as m; print(m.MP4(sys.argv[1]).tags['\\xa9nam'][0])", {Path}).trimmed(),
            "Short");
}

// Within a save's scope the new file is made from the file the scope holds, its sizes and chunk
// offsets written over the copy: the bytes are those of a save that opens the file itself.
TEST_P(M4AFileRewrite, ASaveThatHoldsTheFileWritesWhatOneThatOpensItWrites)
{
  const QString held = QDir(Folder).filePath("held.m4a");
  // The copy is taken before the first write, so both files start out the same.
  ASSERT_TRUE(QFile::copy(Path, held));
  // Each save starts from the result of the one before: the first grows the tag by a large cover,
  // the second shrinks it, the third drops the cover.
  for (const qsizetype cover : {qsizetype(200000), qsizetype(3000), qsizetype(0)}) {
    SCOPED_TRACE(cover);
    const auto write = [&](const QString &File) {
      TM4ATag tag;
      tag.AddText(Nam, QStringLiteral("Neuer Titel \u00E9"));
      if (cover > 0)
        tag.AddPicture("covr", "image/jpeg", QByteArray("\xFF\xD8\xFF", 3) + QByteArray(cover, 'c'));
      QString error;
      EXPECT_TRUE(TM4AFile::WriteMetaAtom(File, tag, &error)) << error.toStdString();
    };
    write(Path);
    {
      // The stamp is taken anew for each size because the previous round changed the file. The
      // scope ends before the files are compared.
      LumoraFileOps::TExpectedFile scope(held, LumoraFileOps::FileStampOf(held));
      scope.Hold(::open(QFile::encodeName(held).constData(), O_RDWR | O_CLOEXEC));
      // Without this check a descriptor that is not found for the name would leave two ordinary
      // saves to compare, and the test would pass without testing anything.
      ASSERT_GE(LumoraFileOps::TExpectedFile::HeldFor(held), 0);
      write(held);
    }
    EXPECT_EQ(ReadAll(held), ReadAll(Path));
  }
  ExpectDecodesCleanly(held);
}

INSTANTIATE_TEST_SUITE_P(Layouts, M4AFileRewrite, ::testing::Values(false, true),
                         [](const auto &Info) { return Info.param ? "Faststart" : "MediaDataFirst"; });

TEST(M4ACorpus, AgreesWithMutagen)
{
  LUMORA_REQUIRE_CORPUS();
  const QDir dir(lumora::test::CorpusDir() + "/tinytag");
  QStringList paths;
  for (const QString &f : dir.entryList({"*.m4a", "*.mp4", "*.m4b"}, QDir::Files))
    paths << dir.filePath(f);
  ASSERT_FALSE(paths.isEmpty());
  // One Python run reads all files. A file that mutagen cannot read gets null instead of ending
  // the script, and the loop below skips it.
  const QJsonObject expected = QJsonDocument::fromJson(Python(R"(
import sys, json, mutagen.mp4 as m
out = {}
for p in sys.argv[1:]:
    try:
        f = m.MP4(p)
        t = f.tags or {}
        out[p] = {'channels': f.info.channels, 'length': f.info.length, 'rate': f.info.sample_rate,
                  'title': t.get('\xa9nam', [''])[0], 'trkn': list(t.get('trkn', [(-1, -1)])[0])}
    except Exception:
        out[p] = None
print(json.dumps(out))
)",
                                                              paths))
                                   .object();
  for (const QString &path : paths) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    TM4AFile file;
    file.LoadFromStream(f, path, 0);
    TM4ATag tag;
    // Without a metadata atom the tag stays unloaded, and its empty title must match the empty
    // text the script gives for a missing one.
    if (const TM4AAtom *meta = file.FindMetaAtom())
      tag.LoadFromStream(f, path, meta->Position + 8);
    const QJsonValue peer = expected.value(path);
    if (!peer.isObject())
      continue;
    const QJsonObject o = peer.toObject();
    const std::string name = path.toStdString();
    EXPECT_TRUE(file.Valid) << name;
    EXPECT_EQ(file.Channels, o["channels"].toInt()) << name;
    // The sample entry stores the rate as 16.16 fixed point, whose whole part ends at 65535, so
    // higher rates are not compared.
    if (o["rate"].toInt() < 65536) {
      EXPECT_EQ(file.Frequency, o["rate"].toInt()) << name;
    }
    if (o["length"].toDouble() > 0) {
      EXPECT_NEAR(file.SongLength, o["length"].toDouble(), 1.0) << name;
    }
    EXPECT_EQ(tag.PropertyGetter->GetTitle(), o["title"].toString()) << name;
    const QJsonArray trkn = o["trkn"].toArray();
    // The script gives -1 for a missing item, and 0 means no number was set, so only real track
    // numbers are compared.
    if (trkn[0].toInt() > 0) {
      EXPECT_EQ(tag.PropertyGetter->GetTrackNumber(), trkn[0].toInt()) << name;
    }
  }
}

} // namespace

} // namespace M4AFileTest_cpp
