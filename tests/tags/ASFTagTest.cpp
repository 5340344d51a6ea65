/*
 * Checks how ASF attributes of WMA files are read and written, with mutagen, run through Python,
 * as the independent judge. Tests that need real audio let ffmpeg encode a short tone into a
 * temporary directory and skip themselves when ffmpeg is missing. TDurvanelManaged is used as the
 * attribute list that loads from a path, is edited and saves back, and TVXAAudioFileASFTag is
 * asked for the finished properties through PropertyGetter and WMAIterator. The getter test fills
 * the tag's Fields by hand and needs no file. The last test turns the shared WMASupport switch off
 * and has to turn it on again for later tests.
 */
#include "tags/VXAAudioFileHelperUnit.h"
#include "tags/asf/DurvanelManagedUnit.h"
#include "tags/asf/VXAAudioFileASFTagUnit.h"
#include "tags/asf/WMASupport.h"

#include "tests/tags/StreamTestTools.h"
#include "tags/TagLibrarySettings.h"

#include <QBuffer>
#include <QMap>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

using namespace streamtest;

namespace {

// Encodes two seconds of a sine tone as stereo WMA. Length and bit rate matter to the callers:
// EveryAttributeReadsAsMutagenReadsIt expects a Duration just under or above two seconds and a
// Bitrate of 64000, and AttributesOfAnFFmpegFileRead expects these very texts. The file name is
// fixed, so -y is there to replace a file from an earlier call in the same directory.
QString MakeWma(const QString &Dir)
{
  const QString path = QDir(Dir).filePath("tone.wma");
  RunTool("ffmpeg", {"-nostdin",  "-v",
                     "error",     "-y",
                     "-f",        "lavfi",
                     "-i",        "sine=frequency=440:duration=2",
                     "-ac",       "2",
                     "-c:a",      "wmav2",
                     "-b:a",      "64k",
                     "-metadata", "title=Old Title",
                     "-metadata", "artist=Old Artist",
                     "-metadata", "album=Old Album",
                     "-metadata", "track=7",
                     path});
  return path;
}

void LoadTag(TVXAAudioFileASFTag &Tag, const QString &Path)
{
  // The buffer is not even opened. It just fills the stream parameter, which works because the ASF
  // tag reads the file named by Path.
  QBuffer unused;
  Tag.LoadFromStream(unused, Path, 0, TSeekOrigin::Beginning);
}

// Attribute name -> list of values as mutagen reads them; pictures as "pic:type:mime:desc:hex".
QJsonObject MutagenAttributes(const QString &Path)
{
  // A WM/Picture value is one type byte, a 32-bit little-endian data length, the MIME type and the
  // description in UTF-16LE, each ended by two zero bytes, and then the picture. The search for an
  // end steps two bytes at a time from the start of the text: "a" is stored as 61 00 00 00, where
  // a bytewise search would stop one byte too early.
  const QByteArray json = Python("import sys,json,struct\n"
                                 "from mutagen.asf import ASF\n"
                                 "a=ASF(sys.argv[1]); out={}\n"
                                 "for k,vs in a.tags.items():\n"
                                 "  for v in vs:\n"
                                 "    if k=='WM/Picture':\n"
                                 "      b=bytes(v.value); t=b[0]; n=struct.unpack('<I',b[1:5])[0]; p=5; r=[]\n"
                                 "      for _ in range(2):\n"
                                 "        e=p\n"
                                 "        while b[e:e+2]!=b'\\x00\\x00': e+=2\n"
                                 "        r.append(b[p:e].decode('utf-16-le')); p=e+2\n"
                                 "      s='pic:%d:%s:%s:%s'%(t,r[0],r[1],b[p:p+n].hex())\n"
                                 "    else: s=str(v)\n"
                                 "    out.setdefault(k,[]).append(s)\n"
                                 "print(json.dumps(out))\n",
                                 {Path});
  return QJsonDocument::fromJson(json).object();
}

// The same arguments give the same 204 bytes of data, four fixed ones and 200 times Fill, so a
// test can call this again to get the expected picture instead of keeping the one it added.
std::unique_ptr<TVXAID3v2AttachedPictureField> Picture(quint8 Type, const char *Description, char Fill)
{
  auto p = std::make_unique<TVXAID3v2AttachedPictureField>(QStringLiteral("APIC"));
  p->MIMEType = "image/jpeg";
  p->PictureType = Type;
  p->Description = QString::fromLatin1(Description);
  p->Data = QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(200, Fill);
  return p;
}

} // namespace

TEST(ASFTag, AttributesOfAnFFmpegFileRead)
{
  if (!HaveProgram("ffmpeg"))
    GTEST_SKIP() << "ffmpeg missing";
  TVXAAudioFileASFTag tag;
  LoadTag(tag, MakeWma(lumora::test::MakeTempDir("asf")));
  ASSERT_TRUE(tag.Present);
  EXPECT_EQ(tag.PropertyGetter->GetTitle(), "Old Title");
  EXPECT_EQ(tag.PropertyGetter->GetArtist(), "Old Artist");
  EXPECT_EQ(tag.PropertyGetter->GetAlbum(), "Old Album");
  // ffmpeg was given the track as the text 7; the getter hands it out as a number.
  EXPECT_EQ(tag.PropertyGetter->GetTrackNumber(), 7);
  EXPECT_FALSE(tag.IsProtected());
  EXPECT_EQ(tag.GetVersionText(), "N/A");
}

TEST(ASFTag, WhatWeWriteReadsBackInMutagen)
{
  if (!HaveProgram("ffmpeg"))
    GTEST_SKIP() << "ffmpeg missing";
  const QString path = MakeWma(lumora::test::MakeTempDir("asf"));
  {
    // The block ends the writer's life before mutagen and the tag open the same path, so both
    // judge what SaveToFile left on disk.
    TDurvanelManaged attributes;
    ASSERT_TRUE(attributes.LoadFromFile(path));
    attributes.SetValue("Author", QStringLiteral("Bj\u00F6rk"));
    attributes.SetValue("Title", "New Title");
    attributes.SetValue("WM/AlbumTitle", "New Album");
    attributes.SetValue("WM/TrackNumber", "3/12");
    attributes.SetValue("L2/Rating", "153");
    attributes.SetValue("L2/FeaturedArtist", "feat.|Guest");
    attributes.SetValue("WM/Composer", "");
    // Clearing first makes the count of two checked below exact, whatever the file held before.
    attributes.RemovePictures();
    attributes.AddPicture(*Picture(3, "front", 'a'));
    attributes.AddPicture(*Picture(4, "back", 'b'));
    attributes.SaveToFile(path);
  }
  const QJsonObject m = MutagenAttributes(path);
  // Author and Title are compared by their first value, the others as whole lists: an "Old Album"
  // left beside "New Album" would fail the album check.
  EXPECT_EQ(m["Author"].toArray().first().toString(), QStringLiteral("Bj\u00F6rk"));
  EXPECT_EQ(m["Title"].toArray().first().toString(), "New Title");
  EXPECT_EQ(m["WM/AlbumTitle"].toArray(), QJsonArray{"New Album"});
  EXPECT_EQ(m["WM/TrackNumber"].toArray(), QJsonArray{"3/12"});
  EXPECT_EQ(m["L2/Rating"].toArray(), QJsonArray{"153"});
  EXPECT_EQ(m["L2/FeaturedArtist"].toArray(), QJsonArray{"feat.|Guest"});
  // An emptied text leaves no attribute behind: readers take an empty one for a set value.
  EXPECT_FALSE(m.contains("WM/Composer"));
  const QJsonArray pictures = m["WM/Picture"].toArray();
  ASSERT_EQ(pictures.size(), 2);
  EXPECT_EQ(pictures[0].toString(),
            "pic:3:image/jpeg:front:" + QString::fromLatin1(Picture(3, "front", 'a')->Data.toHex()));

  TVXAAudioFileASFTag tag;
  LoadTag(tag, path);
  EXPECT_EQ(tag.PropertyGetter->GetArtist(), QStringLiteral("Bj\u00F6rk"));
  // One attribute, "3/12", answers both the track number and the track count. L2/Rating is handed
  // out unscaled, unlike WM/SharedUserRating in the getter test.
  EXPECT_EQ(tag.PropertyGetter->GetTrackNumber(), 3);
  EXPECT_EQ(tag.PropertyGetter->GetTrackCount(), 12);
  EXPECT_EQ(tag.PropertyGetter->GetRating(), 153);
  ASSERT_EQ(tag.WMAIterator()->GetPictureCount(), 2);
  // IndexOfPictureType searches by picture type, not by position, and its answer is an index for
  // GetPicture. The assertion stops the test before a negative index could be passed on.
  const int back = tag.WMAIterator()->IndexOfPictureType(4);
  ASSERT_GE(back, 0);
  EXPECT_EQ(tag.WMAIterator()->GetPicture(back)->Data, Picture(4, "back", 'b')->Data);
  EXPECT_EQ(tag.WMAIterator()->GetPicture(back)->Description, "back");

  // Saving the same attributes again keeps two pictures, not four.
  TDurvanelManaged again;
  ASSERT_TRUE(again.LoadFromFile(path));
  again.SaveToFile(path);
  EXPECT_EQ(MutagenAttributes(path)["WM/Picture"].toArray().size(), 2);
}

// Every attribute of the header object, wherever it is kept (content description, extended content
// description, metadata and metadata library objects) and of every value type, reads as mutagen
// reads it.
TEST(ASFTag, EveryAttributeReadsAsMutagenReadsIt)
{
  if (!HaveProgram("ffmpeg"))
    GTEST_SKIP() << "ffmpeg missing";
  const QString path = MakeWma(lumora::test::MakeTempDir("asf"));
  // Name -> [type, value] in mutagen's order; pictures as "type:mime:description:hex".
  const QByteArray json = Python(
      "import sys, json, struct\n"
      "from mutagen.asf import ASF, ASFUnicodeAttribute, ASFByteArrayAttribute, ASFBoolAttribute, ASFDWordAttribute, "
      "ASFQWordAttribute, ASFWordAttribute, ASFGUIDAttribute\n"
      "a = ASF(sys.argv[1])\n"
      "def pic(t, mime, desc, data):\n"
      "    return ASFByteArrayAttribute(bytes([t]) + struct.pack('<I', len(data)) + mime.encode('utf-16-le') + "
      "b'\\0\\0'"
      " + desc.encode('utf-16-le') + b'\\0\\0' + data)\n"
      "a['Title'] = ['\u00C6r\u00F8sk\u00F8bing \u041F\u0440\u0438\u0432\u0435\u0442']\n"
      "a['WM/AlbumArtist'] = ['\u6771\u4EAC', '\U0001F3B5 two']\n"
      "a['WM/TrackNumber'] = [ASFDWordAttribute(5)]\n"
      "a['IsVBR'] = [ASFBoolAttribute(True)]\n"
      "a['WM/SharedUserRating'] = [ASFDWordAttribute(75)]\n"
      "a['L2/Large'] = [ASFQWordAttribute(1 << 40)]\n"
      "a['L2/Word'] = [ASFWordAttribute(9)]\n"
      "a['L2/Long'] = [ASFUnicodeAttribute('x' * 70000)]\n"            // metadata library: too long for the others
      "a['L2/Language'] = [ASFUnicodeAttribute('lang', language=1)]\n" // metadata library
      "a['L2/Stream'] = [ASFUnicodeAttribute('stream', stream=1)]\n"   // metadata object
      "a['L2/Flag'] = [ASFBoolAttribute(True, stream=1)]\n"
      "a['WM/Picture'] = [pic(3, 'image/jpeg', 'front', b'\\xff\\xd8' + b'a' * 300), pic(4, 'image/png', 'b\u00E4ck', "
      "b'\\x89PNG')]\n"
      "a['WM/Text'] = [ASFByteArrayAttribute('desc'.encode('utf-16-le') + b'\\0\\0' + 'val'.encode('utf-16-le') + "
      "b'\\0\\0')]\n"
      "a['L2/Guid'] = [ASFGUIDAttribute(b'0123456789abcdef')]\n"
      "a['alpha'] = ['first by name']\n"
      "a.save()\n"
      "out = {}\n"
      "for k, v in ASF(sys.argv[1]).tags:\n"
      "    if k == 'WM/Picture':\n"
      "        b = bytes(v.value); n = struct.unpack('<I', b[1:5])[0]; p = 5; r = []\n"
      "        for _ in range(2):\n"
      "            e = p\n"
      "            while b[e:e + 2] != b'\\0\\0': e += 2\n"
      "            r.append(b[p:e].decode('utf-16-le')); p = e + 2\n"
      "        value = '%d:%s:%s:%s' % (b[0], r[0], r[1], b[p:p + n].hex())\n"
      "    elif v.TYPE in (1, 6): value = bytes(v.value).hex()\n"
      "    elif v.TYPE == 2: value = int(bool(v.value))\n"
      "    else: value = v.value\n"
      "    out.setdefault(k, []).append([v.TYPE, value])\n"
      "print(json.dumps(out))\n",
      {path});
  const QJsonObject mutagen = QJsonDocument::fromJson(json).object();
  // These two stand for the attributes kept outside the first two header objects. Without them the
  // script failed or dropped them, and the comparison below would prove less than it claims; the
  // script's output is shown to tell why.
  ASSERT_TRUE(mutagen.contains("L2/Long") && mutagen.contains("L2/Stream")) << json.constData();

  TDurvanelManaged ours;
  ASSERT_TRUE(ours.LoadFromFile(path));
  // Values of a repeated name, such as the two of WM/AlbumArtist, gather under one key, while
  // order notes a name once, where it first appears.
  QMap<QString, QJsonArray> read;
  QStringList order;
  for (int i = 0; i < ours.AttributeCount(); ++i) {
    const TWMAAttributeInternal &a = *ours.GetAttribute(i);
    QJsonValue value;
    // Picture and UserText are asked before DataType, since both are binary attributes and would
    // otherwise end in the branch that reduces binary values to 0. The large value passes through
    // double, which holds whole numbers up to 2^53 exactly, so 1 << 40 survives.
    if (a.Picture)
      value = QStringLiteral("%1:%2:%3:%4")
                  .arg(a.Picture->PictureType)
                  .arg(a.Picture->MIMEType, a.Picture->Description, QString::fromLatin1(a.Picture->Data.toHex()));
    else if (a.UserText)
      value = a.UserText->Description + QLatin1Char('=') + a.UserText->Content;
    else if (a.DataType == wdtText)
      value = a.ValueText;
    else if (a.DataType == wdtBoolean)
      value = int(a.BoolValue);
    else if (a.DataType == wdtLarge)
      value = double(a.LargeValue);
    else if (a.DataType == wdtBinary || a.DataType == wdtGUID)
      value = 0;
    else
      value = a.NumberValue;
    read[a.Name].append(QJsonArray{a.DataType, value});
    if (!order.contains(a.Name))
      order << a.Name;
  }
  // The content description's five come first, then the attributes by name.
  EXPECT_EQ(order.mid(0, 2), (QStringList{"Title", "Author"}));
  // Five names are taken off, two at the head and three at the tail: of 20 names, 15 would remain.
  // QString compares code units here, so upper case sorts before lower case and "alpha" belongs
  // after the WM/ names, although it is first in a dictionary.
  QStringList named = order.mid(2, order.size() - 5);
  EXPECT_TRUE(std::is_sorted(named.begin(), named.end())) << qPrintable(named.join(','));
  EXPECT_EQ(order.mid(order.size() - 3), (QStringList{"Duration", "Bitrate", "Is_Protected"}));
  // Indexed by the ASF type number that mutagen reports: 0 text, 1 bytes, 2 boolean, 3 DWORD, 4
  // QWORD, 5 WORD, 6 GUID. The order of the entries must stay as it is.
  const int typeOf[] = {wdtText, wdtBinary, wdtBoolean, wdtNumber, wdtLarge, wdtWord, wdtGUID};
  // The walk follows mutagen's names, so Duration, Bitrate and Is_Protected, which our list adds,
  // are left to the checks after the loop.
  for (auto it = mutagen.begin(); it != mutagen.end(); ++it) {
    SCOPED_TRACE(it.key().toStdString());
    // Values of one name kept in different objects come in the order of the objects in the file,
    // mutagen's in the order of the object kinds: the values are compared, not their order.
    const auto sorted = [](const QJsonArray &A) {
      QStringList texts;
      for (const QJsonValue &v : A)
        texts << QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
      texts.sort();
      return texts;
    };
    QJsonArray theirs;
    for (const QJsonValue &v : it.value().toArray()) {
      const int type = v.toArray().at(0).toInt();
      QJsonValue value = v.toArray().at(1);
      if (it.key() == "WM/TrackNumber") // a track number stored as a number is held as its text
        theirs.append(QJsonArray{wdtText, QString::number(value.toInt())});
      else if (it.key() == "WM/Text")
        theirs.append(QJsonArray{wdtBinary, "desc=val"});
      else if (type == 6 || (type == 1 && it.key() != "WM/Picture")) // the bytes themselves are not kept
        theirs.append(QJsonArray{typeOf[type], 0});
      else
        theirs.append(QJsonArray{typeOf[type], value});
    }
    EXPECT_EQ(sorted(read.value(it.key())), sorted(theirs));
  }
  // What the stream's header reports beside them.
  EXPECT_GT(ours.FindAttribute("Duration")->LargeValue, 19000000);
  EXPECT_EQ(ours.FindAttribute("Bitrate")->NumberValue, 64000);
  EXPECT_FALSE(ours.FindAttribute("Is_Protected")->BoolValue);
  ASSERT_GE(ours.FirstPictureIndex, 0);
  EXPECT_EQ(ours.GetAttribute(ours.FirstPictureIndex)->Name, "WM/Picture");
  // The attribute before must have another name, which proves that the index points at the first
  // of the two pictures. Index minus one is valid because Title heads the list.
  EXPECT_NE(ours.GetAttribute(ours.FirstPictureIndex - 1)->Name, "WM/Picture");
}

TEST(ASFTag, GetterRulesForNumbersRatingsAndYears)
{
  TVXAAudioFileASFTag tag;
  // Both lambdas append straight to tag.Fields, which lets the test set up combinations such as a
  // year of 0 or the same name held as number and as text.
  auto value = [&](const char *Name, int V) {
    auto *f = new TVXAASFValueField(QString::fromLatin1(Name));
    f->Value = V;
    tag.Fields.append(f);
  };
  auto text = [&](const char *Name, const char *T) {
    auto *f = new TVXAASFTextField(QString::fromLatin1(Name));
    f->Text = QString::fromLatin1(T);
    tag.Fields.append(f);
  };
  value("WM/SharedUserRating", 75);
  value("WM/Year", 0);
  value("WM/PartOfSet", 2);
  text("L2/AlbumArtist", "Fallback");
  TVXAAudioFileAbstractPropertyGetter &g = *tag.PropertyGetter;
  // 75 becomes 204, which is 4 times 51 on the byte scale where 255 is the top. A WM/Year of 0
  // counts as no year, and L2/AlbumArtist steps in while WM/AlbumArtist is missing. Absent fields
  // differ by getter: 0 for GetObscure, -1 for GetTrackNumber.
  EXPECT_EQ(g.GetRating(), 204);
  EXPECT_TRUE(g.GetReleaseYear() == TTagDateTime());
  EXPECT_EQ(g.GetDiscNumber(), 2);
  EXPECT_EQ(g.GetAlbumArtist(), "Fallback");
  EXPECT_EQ(g.GetObscure(), 0);
  EXPECT_EQ(g.GetTrackNumber(), -1);

  // These fields join the ones above, so the checks now concern precedence. L2/Rating beats the
  // 204 from WM/SharedUserRating, WM/AlbumArtist beats L2/AlbumArtist though it was appended
  // later, and the text 1999 is found although a WM/Year of 0 stands before it. The getter is the
  // same object, so it has to look at Fields anew on each call.
  text("L2/Rating", "153");
  text("WM/AlbumArtist", "Own");
  text("WM/Year", "1999");
  EXPECT_EQ(g.GetRating(), 153);
  EXPECT_EQ(g.GetAlbumArtist(), "Own");
  EXPECT_EQ(g.GetReleaseYear().Year, 1999);
}

TEST(ASFTag, SwitchedOffNothingIsReadAndTheNoticeShows)
{
  int notices = 0;
  // The callback holds a reference to a local variable, so it must be uninstalled before the test
  // returns; the call with {} below does that.
  WMASupport::InstallUnavailableNotice([&] { ++notices; });
  WMASupport::ApplyCommandLine({"lumorastudio", "/disablewma"});
  EXPECT_FALSE(WMASupport::Enabled());
  const QString path = QDir(lumora::test::MakeTempDir("asf")).filePath("missing.wma");
  TVXAAudioFileASFTag tag;
  LoadTag(tag, path);
  EXPECT_FALSE(tag.Present);
  TDurvanelManaged attributes;
  EXPECT_FALSE(attributes.LoadFromFile(path));
  attributes.SaveToFile(path); // does nothing, raises nothing
  // Three calls met the closed switch: the tag's load, the attributes' load and the save.
  EXPECT_EQ(notices, 3);
  EXPECT_FALSE(QFile::exists(path));
  // The checks above use EXPECT, which goes on after a failure, so a failed one does not keep the
  // switch from being restored. An ASSERT up there could return early and leave WMA support off
  // for later tests.
  WMASupport::SetEnabled(true);
  WMASupport::InstallUnavailableNotice({});

  // A file that is no ASF file has no attributes.
  WriteAll(path, QByteArray(300, 'x'));
  EXPECT_FALSE(attributes.LoadFromFile(path));
  // With support on, the same save that was silent above must report its failure.
  EXPECT_THROW(attributes.SaveToFile(path), EVXAAudioFile);
}
