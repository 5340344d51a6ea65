/*
 * Tests the mode in which a facade leaves picture images in the file on loading and fetches the
 * bytes when they are used. The helpers build a small MP3 by hand, so the tests control frame
 * order, sizes and padding. The results are held against a facade that reads everything, a Python
 * reader or the raw bytes on disk. As images are fetched later, the file must still hold them at
 * that time; one test cuts it short to see the failure. The last test looks at the padding of a
 * rewritten tag.
 */
#include "FacadeTestSupport.h"

#include "audiofile/VXAAudioFileFormatsUnit.h"
#include "audiofile/VXAAudioFileUnit.h"
#include "tests/support/TestEnvironment.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

#include <gtest/gtest.h>

namespace FacadePictureSkipTest_cpp {

using namespace FacadeTest;

// A reader that skips the images of pictures must see the same tag as one that reads them, and
// must never write a picture cut short.

QByteArray BigEndian(quint32 Value, bool SyncSafe)
{
  // A sync-safe number carries 7 bits a byte, the plain one 8, and both are filled from the last
  // byte backwards. For example 600 becomes 00 00 04 58 sync-safe and 00 00 02 58 plain. Sync-safe
  // values of more than 28 bits lose their top bits.
  QByteArray bytes(4, '\0');
  for (int i = 3; i >= 0; --i) {
    bytes[i] = char(SyncSafe ? Value & 0x7f : Value & 0xff);
    Value >>= SyncSafe ? 7 : 8;
  }
  return bytes;
}

struct TFrame
{
  QByteArray Id;
  QByteArray Body;
  QByteArray Flags = QByteArray(2, '\0');
};

// The leading byte 3 names UTF-8 as the text encoding; no terminator follows the value.
QByteArray Text(const char *Value) { return '\x03' + QByteArray(Value); }

// Starts with the bytes of a JPEG file, then the fill. One byte in 97 is set from its position, so
// that an image put together from the wrong offsets does not match. Size must be at least 4.
QByteArray Image(char Fill, int Size)
{
  QByteArray image = QByteArray("\xff\xd8\xff\xe0", 4) + QByteArray(Size - 4, Fill);
  for (int i = 4; i < image.size(); i += 97)
    image[i] = char(i * 7);
  return image;
}

// Encoding byte, MIME type, picture type, description and image, with a zero byte after the two
// texts. The length 12 is given because the literal holds zero bytes: 1 for the encoding, 10 for
// image/jpeg and 1 for its end.
QByteArray Picture(quint8 Type, const QByteArray &Description, const QByteArray &ImageBytes)
{
  return QByteArray("\x00"
                    "image/jpeg\x00",
                    12) +
         char(Type) + Description + '\0' + ImageBytes;
}

// An MPEG file: the tag of the frames in their order, padding, then a few silent audio frames.
QString WriteMp3(int Version, const QList<TFrame> &Frames, bool Unsynchronised = false)
{
  QByteArray frames;
  // Frame sizes are sync-safe in version 2.4 and plain in 2.3; the two forms agree up to 127, so a
  // mix-up shows with larger frames.
  for (const TFrame &f : Frames)
    frames += f.Id + BigEndian(quint32(f.Body.size()), Version == 4) + f.Flags + f.Body;
  frames += QByteArray(600, '\0');
  // The size in the header is sync-safe in both versions and counts the frames and the padding,
  // not the 10 header bytes.
  QByteArray file = QByteArray("ID3", 3) + char(Version) + '\0' + char(Unsynchronised ? 0x80 : 0) +
                    BigEndian(quint32(frames.size()), true) + frames;
  // The header bytes set below mean MPEG 1 Layer III at 128 kbit/s and 44.1 kHz, whose frame is
  // 144 * 128000 / 44100 = 417 bytes, rounded down.
  QByteArray audio(417, '\0');
  audio[0] = char(0xff);
  audio[1] = char(0xfb);
  audio[2] = char(0x90);
  audio[3] = char(0x64);
  for (int i = 0; i < 6; ++i)
    file += audio;
  const QString name =
      lumora::test::MakeTempDir(QUuid::createUuid().toString(QUuid::Id128)) + QStringLiteral("/song.mp3");
  QFile out(name);
  EXPECT_TRUE(out.open(QIODevice::WriteOnly) && out.write(file) == file.size());
  return name;
}

// GetImage fetches an image that was left in the file and throws EVXAAudioFile if the bytes are
// gone. The tests read Data directly just on the facade that loaded everything.
QByteArray ImageOf(const TVXAAudioFile &File, int Index)
{
  return File.GetID3v2Iterator()->GetPicture(Index)->GetImage();
}

TEST(FacadePictureSkip, TheTagReadsTheSameAndEachImageComesFromTheFileWhenUsed)
{
  const QByteArray cover = Image('c', 30000), back = Image('b', 9000), small = Image('s', 300);
  const QByteArray longDescription(700, 'd');
  const struct
  {
    const char *What;
    int Version;
    QList<TFrame> Frames;
    bool Unsynchronised;
  } cases[] = {
      {"v2.4, picture last",
       4,
       {{"TIT2", Text("Song")}, {"TALB", Text("Album")}, {"APIC", Picture(3, "Front", cover)}},
       false},
      {"v2.3, picture first",
       3,
       {{"APIC", Picture(3, "", cover)}, {"TIT2", Text("Song")}, {"TALB", Text("Album")}},
       false},
      {"two pictures between texts",
       4,
       {{"TIT2", Text("Song")},
        {"APIC", Picture(4, "Back", back)},
        {"TALB", Text("Album")},
        {"APIC", Picture(3, "Front", cover)},
        {"TPE1", Text("Artist")}},
       false},
      {"a picture smaller than the head read", 4, {{"APIC", Picture(3, "", small)}, {"TIT2", Text("Song")}}, false},
      {"a description longer than the head read",
       4,
       {{"APIC", Picture(3, longDescription, cover)}, {"TIT2", Text("Song")}, {"TALB", Text("Album")}},
       false},
      {"a frame with a data length indicator",
       4,
       {{"APIC", BigEndian(quint32(Picture(3, "", cover).size()), true) + Picture(3, "", cover),
         QByteArray("\x00\x01", 2)},
        {"TIT2", Text("Song")}},
       false},
      {"a damaged frame after the picture",
       4,
       {{"APIC", Picture(3, "", cover)}, {"TIT2", Text("Song")}, {"Tab!", QByteArray(40, 'x')}},
       false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.What);
    const QString name = WriteMp3(c.Version, c.Frames, c.Unsynchronised);
    TVXAAudioFile whole;
    ASSERT_TRUE(whole.LoadFromFile(name));
    TVXAAudioFile skipping;
    // Has to be set before loading, where the images are read or skipped.
    skipping.SkipPictureData = true;
    ASSERT_TRUE(skipping.LoadFromFile(name));
    EXPECT_EQ(skipping.GetTitle(), whole.GetTitle());
    EXPECT_EQ(skipping.GetAlbum(), whole.GetAlbum());
    EXPECT_EQ(skipping.GetArtist(), whole.GetArtist());
    EXPECT_EQ(skipping.GetTagFlags(), whole.GetTagFlags());
    EXPECT_EQ(skipping.GetStreamInfo().SongLength, whole.GetStreamInfo().SongLength);
    const TID3v2TagIterator *it = whole.GetID3v2Iterator();
    ASSERT_EQ(skipping.GetID3v2Iterator()->GetPictureCount(), it->GetPictureCount());
    ASSERT_GE(it->GetPictureCount(), 1);
    for (int i = 0; i < it->GetPictureCount(); ++i) {
      const TVXAID3v2AttachedPictureField *p = skipping.GetID3v2Iterator()->GetPicture(i);
      EXPECT_EQ(p->PictureType, it->GetPicture(i)->PictureType);
      EXPECT_EQ(p->Description, it->GetPicture(i)->Description);
      EXPECT_EQ(p->MIMEType, it->GetPicture(i)->MIMEType);
    }
    // The cover saved for an album is the whole image (a description too long for a file name
    // saves none either way).
    const QString saved = skipping.SaveCoverToTempFile(QStringLiteral("skip-test "));
    const QString savedWhole = whole.SaveCoverToTempFile(QStringLiteral("whole-test "));
    EXPECT_EQ(saved.isEmpty(), savedWhole.isEmpty());
    if (!saved.isEmpty()) {
      EXPECT_EQ(ReadAll(saved), it->GetPicture(it->FindPictureByType(3))->Data);
    }
    QFile::remove(saved);
    QFile::remove(savedWhole);
    // Fetched last, so that saving the cover above had to get its image from the file by itself.
    for (int i = 0; i < it->GetPictureCount(); ++i)
      EXPECT_EQ(ImageOf(skipping, i), it->GetPicture(i)->Data) << i;
  }
}

TEST(FacadePictureSkip, ASavedTagKeepsEveryPictureWhole)
{
  const QByteArray cover = Image('c', 30000), back = Image('b', 9000);
  const QString name =
      WriteMp3(3, {{"APIC", Picture(4, "Back", back)}, {"TIT2", Text("Old")}, {"APIC", Picture(3, "Front", cover)}});
  TVXAAudioFile file;
  file.SkipPictureData = true;
  ASSERT_TRUE(file.LoadFromFile(name));
  file.SetTitle(QStringLiteral("New"));
  QString error;
  ASSERT_TRUE(file.SaveToFile(&error)) << qPrintable(error);

  QByteArray out, err;
  // A separate implementation reads the result, so a mistake shared by this library's reader and
  // writer would show. Pictures are keyed by description, which must therefore differ, and
  // compared by hash.
  const int rc = lumora::test::RunProgram(QStringLiteral("/usr/bin/python3"),
                                          {QStringLiteral("-c"), QStringLiteral(R"(
import sys, json, hashlib, mutagen.id3 as m
t = m.ID3(sys.argv[1])
print(json.dumps({'title': str(t['TIT2']), 'pictures': {p.desc: hashlib.sha1(p.data).hexdigest() for p in t.getall('APIC')}}))
)"),
                                           name},
                                          &out, &err);
  ASSERT_EQ(rc, 0) << err.constData();
  const QJsonObject peer = QJsonDocument::fromJson(out).object();
  EXPECT_EQ(peer[QStringLiteral("title")].toString(), QStringLiteral("New"));
  const QJsonObject pictures = peer[QStringLiteral("pictures")].toObject();
  EXPECT_EQ(pictures[QStringLiteral("Front")].toString(),
            QString::fromLatin1(QCryptographicHash::hash(cover, QCryptographicHash::Sha1).toHex()));
  EXPECT_EQ(pictures[QStringLiteral("Back")].toString(),
            QString::fromLatin1(QCryptographicHash::hash(back, QCryptographicHash::Sha1).toHex()));
}

TEST(FacadePictureSkip, AnImageTheFileNoLongerHoldsIsNeitherSavedNorWritten)
{
  const QString name = WriteMp3(4, {{"TIT2", Text("Song")}, {"APIC", Picture(3, "", Image('c', 30000))}});
  TVXAAudioFile file;
  file.SkipPictureData = true;
  ASSERT_TRUE(file.LoadFromFile(name));
  // Another program cuts the file short meanwhile.
  ASSERT_TRUE(QFile::resize(name, 2000));
  EXPECT_TRUE(file.SaveCoverToTempFile(QStringLiteral("skip-test ")).isEmpty());
  EXPECT_THROW(ImageOf(file, 0), EVXAAudioFile);
  QString error;
  // Without the image the tag cannot be written whole, so the save is refused and the file keeps
  // its 2,000 bytes.
  EXPECT_FALSE(file.SaveToFile(&error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(QFileInfo(name).size(), 2000);
}

// The size an ID3v2 tag's header gives: its frames and the padding behind them.
qint64 TagSizeOf(const QByteArray &File)
{
  // Four sync-safe bytes from offset 6, most significant first: 00 00 10 00 gives 16 * 128 = 2048.
  // The 10 header bytes are not counted.
  qint64 size = 0;
  for (int i = 6; i < 10; ++i)
    size = size << 7 | (uchar(File[i]) & 0x7f);
  return size;
}

TEST(FacadePictureSkip, ATagThatOutgrowsItsRoomIsPaddedAsANewTag)
{
  // The old tag's room: its frames and 600 bytes of padding. A title of 700 letters outgrows it
  // and leaves the frames below a new tag's 2,048 bytes; one of 3,000 makes them larger.
  const struct
  {
    int TitleLength;
    bool Padded;
  } cases[] = {{700, true}, {3000, false}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.TitleLength);
    // The old frames take 14 + 924 = 938 bytes, with padding 1,538. At one byte a letter, 700
    // letters make them 711 + 924 = 1,635, over the old room but below 2,048; 3,000 letters make
    // 3,935.
    const QString name = WriteMp3(3, {{"TIT2", Text("Old")}, {"APIC", Picture(3, "", Image('c', 900))}});
    const QByteArray old = ReadAll(name);
    TVXAAudioFile file;
    ASSERT_TRUE(file.LoadFromFile(name));
    file.SetTitle(QString(c.TitleLength, QLatin1Char('t')));
    QString error;
    ASSERT_TRUE(file.SaveToFile(&error)) << qPrintable(error);
    const QByteArray saved = ReadAll(name);
    const qint64 size = TagSizeOf(saved);
    if (c.Padded) {
      EXPECT_EQ(size, 2048);
    } else {
      EXPECT_GT(size, 2048);
      EXPECT_NE(saved[10 + size - 1], '\0') << "frames this large take no padding";
    }
    // The audio follows the tag whole.
    EXPECT_EQ(saved.mid(10 + size), old.mid(10 + TagSizeOf(old)));
    TVXAAudioFile reread;
    ASSERT_TRUE(reread.LoadFromFile(name));
    EXPECT_EQ(reread.GetTitle(), QString(c.TitleLength, QLatin1Char('t')));
  }
}

} // namespace FacadePictureSkipTest_cpp
