// Files in layouts other programs write (64-bit atom sizes, QuickTime's numbered item lists, a
// user-data terminator, RIFF INFO lists) saved with text beyond Latin-1: what the save writes
// reads back the same in our reader, in python3-mutagen and in ffprobe.
#include "FacadeTestSupport.h"

#include "TestEnvironment.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace HeldOutSaveTest_cpp {

using namespace FacadeTest;

namespace {

// Rewrites an MP4 file's atom tree: chosen atoms get 64-bit sizes (size field 1), a change may
// move atoms, and the chunk offsets follow the media data wherever it lands.
const char *const Atoms = R"(
import shutil, struct, subprocess, sys
f = sys.argv[1]
CONTAINERS = {b'moov', b'trak', b'mdia', b'minf', b'stbl', b'udta', b'dinf', b'edts', b'ilst'}
def parse(d, start, end):
    out, p = [], start
    while p + 8 <= end:
        size, kind = struct.unpack('>I4s', d[p:p + 8]); head = 8
        if size == 1: size = struct.unpack('>Q', d[p + 8:p + 16])[0]; head = 16
        elif size == 0: size = end - p
        if kind in CONTAINERS: body = parse(d, p + head, p + size)
        elif kind == b'meta': body = (d[p + head:p + head + 4], parse(d, p + head + 4, p + size))
        else: body = d[p + head:p + size]
        out.append([kind, body]); p += size
    return out
def render(atoms, large):
    r = b''
    for kind, body in atoms:
        b = render(body, large) if kind in CONTAINERS else body[0] + render(body[1], large) if kind == b'meta' else body
        r += struct.pack('>I4sQ', 1, kind, len(b) + 16) + b if kind in large else struct.pack('>I4s', len(b) + 8, kind) + b
    return r
def walk(atoms):
    for a in atoms:
        yield a
        if a[0] in CONTAINERS: yield from walk(a[1])
        if a[0] == b'meta': yield from walk(a[1][1])
def media(blob):
    p = 0
    while p < len(blob):
        size, kind = struct.unpack('>I4s', blob[p:p + 8]); head = 8
        if size == 1: size = struct.unpack('>Q', blob[p + 8:p + 16])[0]; head = 16
        if kind == b'mdat': return p + head
        p += size
def rewrite(large=(), change=None):
    d = open(f, 'rb').read(); atoms = parse(d, 0, len(d))
    if change: change(atoms)
    shift = media(render(atoms, large)) - media(d)
    for a in walk(atoms):
        if a[0] == b'stco' and shift:
            n = struct.unpack('>I', a[1][4:8])[0]
            a[1] = a[1][:8] + b''.join(struct.pack('>I', o + shift) for o in struct.unpack('>%dI' % n, a[1][8:8 + 4 * n])) + a[1][8 + 4 * n:]
    open(f, 'wb').write(render(atoms, large))
def child(atoms, *path):
    for name in path:
        atoms = next(a for a in atoms if a[0] == name)[1]
        if name == b'meta': atoms = atoms[1]
    return atoms
def numbered():
    # QuickTime's list: items named by their number in a "keys" atom, as ffmpeg writes it on request
    subprocess.run(['ffmpeg', '-v', 'error', '-y', '-i', f, '-c', 'copy', '-map_metadata', '0', '-movflags',
                    'use_metadata_tags', f + '.mp4'], check=True)
    shutil.move(f + '.mp4', f)
def numbered_in_movie(atoms):
    moov = child(atoms, b'moov'); udta = next(a for a in moov if a[0] == b'udta')
    moov.remove(udta); moov.extend(a for a in udta[1] if a[0] == b'meta')
)";

struct TLayout
{
  const char *Name;
  const char *Fixture;
  const char *Prepare; // python statements
  bool Mutagen;        // mutagen reads the file's tags (WAV: only an ID3 chunk)
  const char *Genre;   // the genre, which the save leaves as it was
};

const TLayout Layouts[] = {
    {"media data with a 64-bit size", "tagged.m4a", "rewrite((b'mdat',))", true, "Pop"},
    {"movie, user data, metadata and item list with 64-bit sizes", "tagged.m4a",
     "rewrite((b'moov', b'trak', b'udta', b'meta', b'ilst'))", true, "Pop"},
    // mutagen reads no item of 64-bit size, but what we write instead.
    {"items with 64-bit sizes", "tagged.m4a", "rewrite((b'\\xa9nam', b'\\xa9ART', b'\\xa9alb', b'trkn', b'\\xa9gen'))",
     true, "Pop"},
    // Item types 00 00 00 01, 00 00 00 02 ...: in the user data the list is replaced by ours, in the
    // movie it is left alone and ours goes to moov/udta/meta, the one place readers look.
    // The common values of a numbered list are kept (as iTunes items) when ours replaces it.
    {"numbered items in the user data", "tagged.m4a", "numbered()", true, "Pop"},
    // A list outside the user data is not read: ours comes beside it.
    {"numbered items in the movie", "tagged.m4a", "numbered(); rewrite((), numbered_in_movie)", true, ""},
    // QuickTime ends a user-data list with four zero bytes; mutagen reads no such file at all.
    {"user data ending in a terminator", "tagged.m4a",
     "def terminated(atoms):\n"
     "    udta = child(atoms, b'moov', b'udta'); udta[:] = [a for a in udta if a[0] != b'meta']\n"
     "    udta.append([b'\\xa9nam', struct.pack('>HH', 5, 0) + b'hello'])\n"
     "rewrite((), terminated)\n"
     "d = bytearray(open(f, 'rb').read())\n"
     "for name in (b'udta', b'moov'):\n"
     "    i = d.index(name) - 4; size = struct.unpack('>I', d[i:i + 4])[0]; d[i:i + 4] = struct.pack('>I', size + 4)\n"
     "    if name == b'udta': d[i + size:i + size] = bytes(4)\n"
     "open(f, 'wb').write(bytes(d))",
     false, ""},
    {"RIFF INFO list", "tagged.wav", "", false, ""},
    {"RIFF INFO list beside an ID3 chunk", "tagged.wav",
     "from mutagen.wave import WAVE\nfrom mutagen.id3 import TIT2\nm = WAVE(f); m.add_tags(); "
     "m.tags.add(TIT2(encoding=3, text=['Old'])); m.save()",
     true, ""},
};

void PrintTo(const TLayout &Layout, std::ostream *Out) { *Out << Layout.Name; }

struct TValues
{
  const char *Title, *Artist, *Album;
  int Track;
};

const TValues Values[] = {
    {"\xc3\x86r\xc3\xb8sk\xc3\xb8"
     "bing",
     "S\xc3\xb8ren Kierkeg\xc3\xa5rd",
     "\xc3\x85lborg \xc3\x86"
     "ble",
     3},
    {"\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82, \xd0\xbc\xd0\xb8\xd1\x80", "\xd0\x9f\xd1\x91\xd1\x82\xd1\x80",
     "\xd0\x9b\xd0\xb5\xd0\xb1\xd0\xb5\xd0\xb4\xd0\xb8\xd0\xbd\xd0\xbe\xd0\xb5", 7},
    {"\xe6\x9d\xb1\xe4\xba\xac\xe3\x81\xae\xe5\xa4\x9c", "\xe5\x9d\x82\xe6\x9c\xac\xe9\xbe\x8d\xe4\xb8\x80",
     "\xe9\x9f\xb3\xe6\xa5\xbd\xe5\x9b\xb3\xe9\x91\x91", 11},
    {"\xf0\x9f\x8e\xb5 Party \xf0\x9f\x8e\x89", "DJ \xf0\x9f\x8e\xa7", "Mix \xf0\x9d\x84\x9e", 12},
};

QJsonObject FFprobeTags(const QString &File)
{
  QByteArray out;
  EXPECT_EQ(
      lumora::test::RunProgram(QStringLiteral("ffprobe"),
                               {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                                QStringLiteral("format_tags"), QStringLiteral("-of"), QStringLiteral("json"), File},
                               &out),
      0);
  return QJsonDocument::fromJson(out).object()[QStringLiteral("format")][QStringLiteral("tags")].toObject();
}

} // namespace

class HeldOutSave : public ::testing::TestWithParam<TLayout>
{};

TEST_P(HeldOutSave, EveryValueReadsBackInOurReaderMutagenAndFFprobe)
{
  const TLayout &layout = GetParam();
  QStringList files;
  for (const TValues &v : Values) {
    const QString file = CopyOfFixture(QString::fromLatin1(layout.Fixture));
    if (*layout.Prepare) {
      QByteArray out, err;
      ASSERT_EQ(lumora::test::RunProgram(
                    QStringLiteral("/usr/bin/python3"),
                    {QStringLiteral("-c"), QString::fromLatin1(Atoms) + QString::fromUtf8(layout.Prepare), file}, &out,
                    &err),
                0)
          << err.constData();
    }
    const QJsonObject saved =
        RunProbe({file, QStringLiteral("--set"), QStringLiteral("Title=") + QString::fromUtf8(v.Title),
                  QStringLiteral("--set"), QStringLiteral("Artist=") + QString::fromUtf8(v.Artist),
                  QStringLiteral("--set"), QStringLiteral("Album=") + QString::fromUtf8(v.Album),
                  QStringLiteral("--set"), QStringLiteral("TrackNumber=%1").arg(v.Track),
                  QStringLiteral("--save")})[QStringLiteral("Properties")]
            .toObject();
    SCOPED_TRACE(v.Title);
    // The probe reads the saved file again.
    EXPECT_EQ(saved[QStringLiteral("Title")].toString(), QString::fromUtf8(v.Title));
    EXPECT_EQ(saved[QStringLiteral("Artist")].toString(), QString::fromUtf8(v.Artist));
    EXPECT_EQ(saved[QStringLiteral("Album")].toString(), QString::fromUtf8(v.Album));
    EXPECT_EQ(saved[QStringLiteral("TrackNumber")].toInt(), v.Track);
    EXPECT_EQ(saved[QStringLiteral("Genre")].toString(), QString::fromLatin1(layout.Genre));
    const QJsonObject probe = FFprobeTags(file);
    EXPECT_EQ(probe[QStringLiteral("title")].toString(), QString::fromUtf8(v.Title));
    EXPECT_EQ(probe[QStringLiteral("artist")].toString(), QString::fromUtf8(v.Artist));
    EXPECT_EQ(probe[QStringLiteral("album")].toString(), QString::fromUtf8(v.Album));
    EXPECT_EQ(probe[QStringLiteral("track")].toString().section(QLatin1Char('/'), 0, 0), QString::number(v.Track));
    EXPECT_TRUE(DecodesCleanly(file));
    files << file;
  }
  if (!layout.Mutagen)
    return;
  const QJsonObject peers = Mutagen(files);
  for (qsizetype i = 0; i < files.size(); ++i) {
    const TValues &v = Values[i];
    SCOPED_TRACE(v.Title);
    const QJsonObject got = peers[files[i]].toObject();
    EXPECT_EQ(got[QStringLiteral("title")].toString(), QString::fromUtf8(v.Title));
    EXPECT_EQ(got[QStringLiteral("artist")].toString(), QString::fromUtf8(v.Artist));
    EXPECT_EQ(got[QStringLiteral("album")].toString(), QString::fromUtf8(v.Album));
    EXPECT_EQ(got[QStringLiteral("track")].toString().section(QLatin1Char('/'), 0, 0), QString::number(v.Track));
    EXPECT_EQ(got[QStringLiteral("genre")].toString(), QString::fromLatin1(layout.Genre));
  }
}

namespace {

// Every item mutagen reads from an MP4 file, as text, the cover left out.
const char *const AllItems = R"(
import json, sys
from mutagen.mp4 import MP4
m = MP4(sys.argv[1])
print(json.dumps({k: repr(v) for k, v in (m.tags or {}).items() if k != 'covr'}))
)";

QJsonObject MutagenItems(const QString &File)
{
  QByteArray out, err;
  EXPECT_EQ(lumora::test::RunProgram(QStringLiteral("/usr/bin/python3"),
                                     {QStringLiteral("-c"), QString::fromLatin1(AllItems), File}, &out, &err),
            0)
      << err.constData();
  return QJsonDocument::fromJson(out).object();
}

} // namespace

// Items other programs write that the program reads as nothing or holds otherwise (a tempo of 0 or
// one beyond three digits, in 4 bytes; "no compilation"; numbers one byte wide; atoms the program
// does not know; free-form items without a value) read back as they were after a save of a title.
TEST(HeldOutSaveItems, EveryMP4ItemMutagenReadsStaysAsItWas)
{
  const char *const cases[] = {
      "m['tmpo'] = [0]; m['cpil'] = False; m['pgap'] = False",
      "m['tmpo'] = [99999]",
      "m['tmpo'] = [120]; m['cpil'] = True",
      "m['rtng'] = [1]; m['stik'] = [1]; m['hdvd'] = [1]; m['plID'] = [123456789012]",
      "m['----:com.apple.iTunes:iTunNORM'] = [MP4FreeForm(b' 00000358 0000032E')]; m['----:com.apple.iTunes:e'] = []",
  };
  for (const char *items : cases) {
    SCOPED_TRACE(items);
    const QString file = CopyOfFixture(QStringLiteral("tagged.m4a"));
    QByteArray out, err;
    ASSERT_EQ(lumora::test::RunProgram(QStringLiteral("/usr/bin/python3"),
                                       {QStringLiteral("-c"),
                                        QStringLiteral("import sys\nfrom mutagen.mp4 import MP4, MP4FreeForm\n"
                                                       "m = MP4(sys.argv[1])\n%1\nm.save()")
                                            .arg(QString::fromLatin1(items)),
                                        file},
                                       &out, &err),
              0)
        << err.constData();
    QJsonObject before = MutagenItems(file);
    const QJsonObject saved =
        RunProbe({file, QStringLiteral("--set"), QStringLiteral("Title=New title \u00E9"), QStringLiteral("--save")});
    ASSERT_EQ(saved[QStringLiteral("Properties")].toObject()[QStringLiteral("Title")].toString(),
              QStringLiteral("New title \u00E9"));
    QJsonObject after = MutagenItems(file);
    const QString title = QStringLiteral("\u00A9nam");
    EXPECT_EQ(after[title].toString(), QStringLiteral("['New title \u00E9']"));
    before.remove(title);
    after.remove(title);
    EXPECT_EQ(after, before) << QJsonDocument(after).toJson().constData() << " was "
                             << QJsonDocument(before).toJson().constData();
    EXPECT_TRUE(DecodesCleanly(file));
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, HeldOutSave, ::testing::ValuesIn(Layouts),
                         [](const ::testing::TestParamInfo<TLayout> &Info) { return std::to_string(Info.index); });

} // namespace HeldOutSaveTest_cpp
