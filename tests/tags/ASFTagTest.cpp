#include "tags/VXAAudioFileHelperUnit.h"
#include "tags/asf/DurvanelManagedUnit.h"
#include "tags/asf/VXAAudioFileASFTagUnit.h"
#include "tags/asf/WMASupport.h"

#include "tests/tags/StreamTestTools.h"
#include "tags/TagLibrarySettings.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace streamtest;

namespace {

QString MakeWma(const QString &Dir)
{
  const QString path = QDir(Dir).filePath("tone.wma");
  RunTool("ffmpeg", {"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=440:duration=2",
                     "-ac", "2", "-c:a", "wmav2", "-b:a", "64k", "-metadata", "title=Old Title", "-metadata",
                     "artist=Old Artist", "-metadata", "album=Old Album", "-metadata", "track=7", path});
  return path;
}

void LoadTag(TVXAAudioFileASFTag &Tag, const QString &Path)
{
  QBuffer unused;
  Tag.LoadFromStream(unused, Path, 0, TSeekOrigin::Beginning);
}

// Attribute name -> list of values as mutagen reads them; pictures as "pic:type:mime:desc:hex".
QJsonObject MutagenAttributes(const QString &Path)
{
  const QByteArray json = Python(
      "import sys,json,struct\n"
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
    TDurvanelManaged attributes;
    ASSERT_TRUE(attributes.LoadFromFile(path));
    attributes.SetValue("Author", QStringLiteral("Bj\u00F6rk"));
    attributes.SetValue("Title", "New Title");
    attributes.SetValue("WM/AlbumTitle", "New Album");
    attributes.SetValue("WM/TrackNumber", "3/12");
    attributes.SetValue("L2/Rating", "153");
    attributes.SetValue("L2/FeaturedArtist", "feat.|Guest");
    attributes.SetValue("WM/Composer", "");
    attributes.RemovePictures();
    attributes.AddPicture(*Picture(3, "front", 'a'));
    attributes.AddPicture(*Picture(4, "back", 'b'));
    attributes.SaveToFile(path);
  }
  const QJsonObject m = MutagenAttributes(path);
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
  EXPECT_EQ(pictures[0].toString(), "pic:3:image/jpeg:front:" + QString::fromLatin1(Picture(3, "front", 'a')->Data.toHex()));

  TVXAAudioFileASFTag tag;
  LoadTag(tag, path);
  EXPECT_EQ(tag.PropertyGetter->GetArtist(), QStringLiteral("Bj\u00F6rk"));
  EXPECT_EQ(tag.PropertyGetter->GetTrackNumber(), 3);
  EXPECT_EQ(tag.PropertyGetter->GetTrackCount(), 12);
  EXPECT_EQ(tag.PropertyGetter->GetRating(), 153);
  ASSERT_EQ(tag.WMAIterator()->GetPictureCount(), 2);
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

TEST(ASFTag, GetterRulesForNumbersRatingsAndYears)
{
  TVXAAudioFileASFTag tag;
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
  EXPECT_EQ(g.GetRating(), 204);
  EXPECT_TRUE(g.GetReleaseYear() == TTagDateTime());
  EXPECT_EQ(g.GetDiscNumber(), 2);
  EXPECT_EQ(g.GetAlbumArtist(), "Fallback");
  EXPECT_EQ(g.GetObscure(), 0);
  EXPECT_EQ(g.GetTrackNumber(), -1);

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
  EXPECT_EQ(notices, 3);
  EXPECT_FALSE(QFile::exists(path));
  WMASupport::SetEnabled(true);
  WMASupport::InstallUnavailableNotice({});

  // A file that is no ASF file has no attributes.
  WriteAll(path, QByteArray(300, 'x'));
  EXPECT_FALSE(attributes.LoadFromFile(path));
  EXPECT_THROW(attributes.SaveToFile(path), EVXAAudioFile);
}
