// An edit keeps what it did not touch and writes what it did where every reader looks. Each case
// prepares a copy of a generated file with python3-mutagen, edits it through lumora-tagprobe and
// asks mutagen (and ffprobe) about the result.
#include "FacadeTestSupport.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

namespace SaveRoundTripTest_cpp {

using namespace FacadeTest;

namespace {

const char *const Prelude = R"(
import struct, subprocess, sys, zlib
from mutagen.apev2 import APEv2
from mutagen.asf import ASF
from mutagen.flac import FLAC
from mutagen.id3 import ID3, TIT2, TCON
from mutagen.mp4 import MP4, MP4Cover
from mutagen.oggvorbis import OggVorbis
from mutagen.wave import WAVE
f = sys.argv[1]
t = sys.argv[2] if len(sys.argv) > 2 else ''
def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
PNG = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', 1, 1, 8, 2, 0, 0, 0)) + \
    chunk(b'IDAT', zlib.compress(b'\0\xff\0\0')) + chunk(b'IEND', b'')
def ffprobe(key):
    out = subprocess.run(['ffprobe', '-v', 'error', '-show_entries', 'format_tags=' + key, '-of',
                          'default=nw=1:nk=1', f], capture_output=True, text=True).stdout
    return out.strip()
def v22(frames):
    body = b''.join(i.encode() + struct.pack('>I', len(v) + 1)[1:] + b'\0' + v.encode('latin-1') for i, v in frames)
    size = len(body) + 64
    return b'ID3\x02\x00\x00' + bytes([(size >> 21) & 127, (size >> 14) & 127, (size >> 7) & 127, size & 127]) + body + b'\0' * 64
)";

struct TCase
{
  const char *Fixture;
  const char *Prepare; // python statements
  const char *Check;   // a python expression that must hold after the edit
  bool Audio = true;   // ffmpeg decodes the file
};

const TCase Cases[] = {
    // Every cover with its image type, none replacing the one before.
    {"tagged.m4a", "m = MP4(f); m['covr'] = [m['covr'][0], MP4Cover(PNG, MP4Cover.FORMAT_PNG)]; m.save()",
     "[c.imageformat for c in MP4(f)['covr']] == [13, 14] and bytes(MP4(f)['covr'][1]) == PNG and MP4(f)['\\xa9nam'] "
     "== [t]"},
    // A file without any metadata atom gets one.
    {"tagged.m4a",
     "d = bytearray(open(f, 'rb').read()); i = d.index(b'udta'); d[i:i + 4] = b'free'; open(f, 'wb').write(d)",
     "MP4(f)['\\xa9nam'] == [t] and MP4(f)['trkn'] == [(4, 0)]"},
    // Filler between the handler and the item list hides no item.
    {"tagged.m4a",
     "d = bytearray(open(f, 'rb').read()); assert d.index(b'mdat') < d.index(b'moov')\n"
     "for name in (b'moov', b'udta', b'meta'):\n"
     "    i = d.index(name) - 4; d[i:i + 4] = struct.pack('>I', struct.unpack('>I', d[i:i + 4])[0] + 8)\n"
     "i = d.index(b'ilst') - 4; d[i:i] = struct.pack('>I', 8) + b'free'; open(f, 'wb').write(d)",
     "MP4(f)['\\xa9ART'] == ['M4A Artist'] and MP4(f)['\\xa9nam'] == [t]"},
    // Every value of a field that holds several.
    {"tagged.flac", "m = FLAC(f); m['ARTIST'] = ['One', 'Two']; m.save()",
     "FLAC(f)['ARTIST'] == ['One', 'Two'] and FLAC(f)['TITLE'] == [t] and len(FLAC(f).pictures) == 1"},
    {"tagged.ogg", "m = OggVorbis(f); m['ARTIST'] = ['One', 'Two']; m.save()",
     "OggVorbis(f)['ARTIST'] == ['One', 'Two'] and OggVorbis(f)['TITLE'] == [t]"},
    // Genre and comment that only the ID3v1 tag holds.
    {"id3v1only.mp3",
     "d = bytearray(open(f, 'rb').read()); d[-31:-3] = b'v1 comment'.ljust(28, b'\\0'); open(f, 'wb').write(d)",
     "ID3(f)['TCON'].genres == ['Rock'] and any('v1 comment' in c.text for c in ID3(f).getall('COMM')) and open(f, "
     "'rb').read()[-1] == 17"},
    // Version 2.2: compilation, sort orders and the date detail survive the upgrade.
    {"id3v1only.mp3",
     "d = open(f, 'rb').read(); open(f, 'wb').write(v22([('TT2', 'Old'), ('TCP', '1'), ('TSA', 'Sort Album'), ('TST', "
     "'Sort Title'), ('TDA', '0312')]) + d)",
     "ID3(f)['TCMP'].text == ['1'] and ID3(f)['TSOA'].text == ['Sort Album'] and ID3(f)['TSOT'].text == ['Sort Title'] "
     "and ID3(f)['TIT2'].text == [t]"},
    // A version 2.4 genre given as a bare number is a genre of the table, in ID3v1 too.
    {"id3v1only.mp3", "m = ID3(); m.add(TCON(encoding=3, text=['13'])); m.save(f, v2_version=4, v1=1)",
     "ID3(f)['TCON'].genres == ['Pop'] and open(f, 'rb').read()[-1] == 13"},
    // A WAV file's ID3 chunk and its INFO list say the same; non-Latin text and the track reach ffprobe.
    {"tagged.wav", "m = WAVE(f); m.add_tags(); m.tags.add(TIT2(encoding=3, text=['Old'])); m.save()",
     "WAVE(f).tags['TIT2'].text == [t] and ffprobe('title') == t and ffprobe('track') == '4'"},
    // Text outside the Basic Multilingual Plane, as mutagen and ffprobe read it.
    {"tagged.wma", "", "ASF(f)['Title'] == [t] and ffprobe('title') == t and str(ASF(f)['WM/TrackNumber'][0]) == '4'"},
    // A leading ID3v2 tag of a Monkey's Audio file says what the new APEv2 tag says.
    {"tagged.ape", "", "ID3(f)['TIT2'].text == [t] and str(APEv2(f)['Title']) == t", false},
};

int Python(const QString &Script, const QStringList &Arguments, QByteArray *Out)
{
  QByteArray err;
  const int rc = lumora::test::RunProgram(QStringLiteral("/usr/bin/python3"),
                                          QStringList{QStringLiteral("-c"), Script} + Arguments, Out, &err);
  EXPECT_EQ(rc, 0) << err.constData();
  return rc;
}

} // namespace

class SaveRoundTrip : public ::testing::TestWithParam<TCase>
{};

TEST_P(SaveRoundTrip, AnEditKeepsWhatItDidNotTouchAndReachesEveryReader)
{
  const QString title = QStringLiteral("Edited \U0001D11E \u0416");
  const QString probe = lumora::test::BinaryDir() + QStringLiteral("/bin/lumora-tagprobe");
  {
    const TCase &c = GetParam();
    SCOPED_TRACE(c.Fixture);
    SCOPED_TRACE(c.Check);
    const QString name = CopyOfFixture(QString::fromLatin1(c.Fixture));
    QByteArray out;
    if (*c.Prepare) {
      ASSERT_EQ(Python(QString::fromLatin1(Prelude) + QString::fromLatin1(c.Prepare), {name}, &out), 0);
    }
    QByteArray err;
    ASSERT_EQ(
        lumora::test::RunProgram(probe,
                                 {name, QStringLiteral("--set"), QStringLiteral("Title=") + title,
                                  QStringLiteral("--set"), QStringLiteral("TrackNumber=4"), QStringLiteral("--save")},
                                 nullptr, &err),
        0)
        << err.constData();
    ASSERT_EQ(Python(QString::fromLatin1(Prelude) + QStringLiteral("print(%1)").arg(QString::fromLatin1(c.Check)),
                     {name, title}, &out),
              0);
    EXPECT_EQ(out.trimmed(), "True");
    if (c.Audio) {
      EXPECT_TRUE(DecodesCleanly(name));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SaveRoundTrip, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<TCase> &Info) { return std::to_string(Info.index); });

} // namespace SaveRoundTripTest_cpp
