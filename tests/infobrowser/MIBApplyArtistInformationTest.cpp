// Writing an artist's biography, web page, sort name and picture into its files, read back by
// mutagen, on a collection filled by the adding job.

#include "NativeTexts.h"
#include "TaggedCollection.h"

#include "core/text/FormatUnit.h"
#include "infobrowser/editing/MIBApplyArtistInformationUnit.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace MIBApplyArtistInformationTest_cpp {

// Builds tagged MP3 files, has a collection filled from them, runs
// TMIBApplyArtistInformationManager on one artist and compares the tags found afterwards with
// exact expected lines. Record and Jpeg supply the input, File names a track, and Read turns the
// tags of each file into one line of text. Album files have to exist before MakeCollection, and
// the artist id can be looked up only after it. Changes to rows or files that a test needs come
// between that step and the manager's run, and the manager reports back through the hooks.
class MIBApplyArtistInformationTest : public TaggedCollectionFixture
{
protected:
  void SetUp() override
  {
    TaggedCollectionFixture::SetUp();
    // A skip raised in the base SetUp only leaves that function, so without this check the rest
    // would run on a fixture that was not set up.
    if (IsSkipped())
      return;
    TNativeTexts::Install();
  }

  QString File(int Number) const
  {
    // The number is padded to two digits, so File(1) ends in /solo/01.mp3. The SQL below that
    // picks 06.mp3 relies on the same pattern.
    return Root() + QStringLiteral("/solo/%1.mp3").arg(Number, 2, 10, QLatin1Char('0'));
  }

  // Runs Script with the file names after it; its standard output.
  static QString Python(const char *Script, const QStringList &Files)
  {
    QByteArray out, err;
    // A fatal assertion cannot be used in a function that returns a value. A failing script is
    // therefore reported with its error output, and the caller still gets whatever was printed.
    EXPECT_EQ(lumora::test::RunProgram(QStringLiteral("/usr/bin/python3"),
                                       QStringList{QStringLiteral("-c"), QString::fromUtf8(Script)} + Files, &out,
                                       &err),
              0)
        << err.toStdString();
    return QString::fromUtf8(out).trimmed();
  }

  // One line a file: biography|web page|sort name|pictures (type:description)|ID3v1 title or -|decodes
  static QString Read(const QStringList &Files)
  {
    // Loading without ID3v1 keeps old tag values from filling in for absent frames. The ID3v1
    // title is cut by hand from the last 128 bytes, where it takes 30 bytes after the TAG mark.
    // Absent frames print as empty fields, so a line keeps its six columns.
    static const char kRead[] = R"PY(
import sys
from mutagen.id3 import ID3
from mutagen.mp3 import MP3
for f in sys.argv[1:]:
    t = ID3(f, load_v1=False)
    bio = [c.text[0] for c in t.getall('COMM') if c.desc == 'MusicMatch_Bio']
    woar = t.getall('WOAR')
    tsop = t.getall('TSOP')
    pics = ','.join('%d:%s' % (p.type, p.desc) for p in t.getall('APIC'))
    with open(f, 'rb') as h:
        h.seek(-128, 2)
        tail = h.read(128)
    v1 = tail[3:33].rstrip(b'\0 ').decode('latin-1') if tail[:3] == b'TAG' else '-'
    print('|'.join([bio[0] if bio else '', woar[0].url if woar else '', tsop[0].text[0] if tsop else '', pics, v1, str(MP3(f).info.length > 0)]))
)PY";
    return Python(kRead, Files);
  }

  // With false a missing artist is not created.
  int ArtistID() { return Mib->GetArtistID(QStringLiteral("Solo"), false); }

  QByteArray Jpeg()
  {
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    // The buffer writes straight into bytes, which is declared first so that it outlives the
    // buffer.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
  }

  TMIBArtistInfoRecord Record()
  {
    TMIBArtistInfoRecord record;
    record.ArtistName = QStringLiteral("Solo");
    record.ArtistUrl = QStringLiteral("http://solo.example.org/");
    // Markup is stripped before the record reaches the manager, so the files should hold "Solo
    // plays alone, mostly."; the upper-case U tag covers the other letter case.
    record.Biography = TMIBApplyArtistInformationManager::RemoveSimpleFormatting(
        QStringLiteral("<b>Solo</b> plays <i>alone</i>, <U>mostly</U>."));
    record.ArtistSortOrder = QStringLiteral("Solo, The");
    return record;
  }
};

TEST_F(MIBApplyArtistInformationTest, TheArtistsOwnExistingFilesGetBiographyWebPageSortNameAndPicture)
{
  AddAlbumFiles(QStringLiteral("solo"), QStringLiteral("Solo"), QStringLiteral("Alone"), QStringLiteral("Pop"),
                QStringLiteral("Label"), QStringLiteral("2001"), 6);
  MakeCollection(6);
  // 01 keeps an ID3v1 tag; 06 is shared with another artist; 04 and 05 are gone.
  static const char kPrepare[] = R"PY(
import sys
from mutagen.id3 import ID3
t = ID3(sys.argv[1]); t.save(sys.argv[1], v1=2)
)PY";
  // With v1=2 mutagen writes an ID3v1 tag even where there was none. That is why only file 01
  // shows "Alone 1" in the fifth column later.
  Python(kPrepare, {File(1)});
  Main->Execute(QStringLiteral("UPDATE tblDetail SET TotalArtists=2 WHERE filename='06.mp3'"));
  // Only the files go; their rows stay in the collection, so the manager still meets both tracks
  // and has to count them as missing.
  ASSERT_TRUE(QFile::remove(File(4)));
  ASSERT_TRUE(QFile::remove(File(5)));
  // The picture must be stored before the manager is constructed, because PictureFile is expected
  // on disk before Execute is called.
  Mib->Pictures().StoreArtistPicture(Jpeg(), QStringLiteral("Solo"));
  const QString untouched = Read({File(6)});

  QStringList asked;
  TMIBApplyArtistInformationManager::THooks hooks;
  hooks.Confirm = [&](const QString &Text) {
    asked << Text;
    return true;
  };
  hooks.Inform = [&](const QString &Text) { ADD_FAILURE() << Text.toStdString(); };
  QStringList refreshed;
  hooks.RefreshRow = [&](const QString &FileName) { refreshed << FileName; };
  {
    TMIBApplyArtistInformationManager manager(*Main, ArtistID(), Record(), Folder + QStringLiteral("/temp"), hooks);
    EXPECT_TRUE(QFileInfo::exists(manager.Info().PictureFile));
    manager.Execute();
  }
  // Six tracks less the shared one leave five; two of these are gone, so the question names 3
  // files to write and 2 missing.
  EXPECT_EQ(asked, QStringList{Format(GetMiscString(308), {3, 2})});
  // The line above builds its expectation with the same Format call, so it would also hold if the
  // numbers were dropped from the text. This one looks for the digits themselves.
  EXPECT_TRUE(asked.value(0).contains(QLatin1String("3")) && asked.value(0).contains(QLatin1String("2")));
  EXPECT_EQ(refreshed, (QStringList{File(1), File(2), File(3)}));
  EXPECT_EQ(Read({File(1), File(2), File(3)}).toStdString(),
            "Solo plays alone, mostly.|http://solo.example.org/|Solo, The|8:Auto Generated|Alone 1|True\n"
            "Solo plays alone, mostly.|http://solo.example.org/|Solo, The|8:Auto Generated|-|True\n"
            "Solo plays alone, mostly.|http://solo.example.org/|Solo, The|8:Auto Generated|-|True");
  EXPECT_EQ(Read({File(6)}), untouched);
}

TEST_F(MIBApplyArtistInformationTest, WithoutAStoredPictureTheFilesPictureStaysAndEmptyFieldsKeepTheirValues)
{
  AddAlbumFiles(QStringLiteral("solo"), QStringLiteral("Solo"), QStringLiteral("Alone"), QStringLiteral("Pop"),
                QStringLiteral("Label"), QStringLiteral("2001"), 1);
  MakeCollection(1);
  static const char kPrepare[] = R"PY(
import sys
from mutagen.id3 import ID3, APIC, WOAR
t = ID3(sys.argv[1])
t.add(APIC(encoding=3, mime='image/jpeg', type=8, desc='Mine', data=open(sys.argv[2], 'rb').read()))
t.add(WOAR(url='http://kept.example.org/'))
t.save(sys.argv[1])
)PY";
  QFile picture(Folder + QStringLiteral("/mine.jpg"));
  ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
  picture.write(Jpeg());
  // Closing flushes the picture to disk before the script opens it by name.
  picture.close();
  Python(kPrepare, {File(1), picture.fileName()});
  TMIBArtistInfoRecord record = Record();
  record.ArtistUrl.clear();
  TMIBApplyArtistInformationManager::THooks hooks;
  hooks.Confirm = [](const QString &) { return true; };
  TMIBApplyArtistInformationManager manager(*Main, ArtistID(), record, Folder + QStringLiteral("/temp"), hooks);
  // No picture was stored for the artist here, so there is nothing to write and the file's own
  // "Mine" picture has to survive Execute.
  EXPECT_TRUE(manager.Info().PictureFile.isEmpty());
  manager.Execute();
  EXPECT_EQ(Read({File(1)}).toStdString(),
            "Solo plays alone, mostly.|http://kept.example.org/|Solo, The|8:Mine|-|True");
}

TEST_F(MIBApplyArtistInformationTest, AllFilesMissingInformsAndAsksNothingNoAnswersNo)
{
  AddAlbumFiles(QStringLiteral("solo"), QStringLiteral("Solo"), QStringLiteral("Alone"), QStringLiteral("Pop"),
                QStringLiteral("Label"), QStringLiteral("2001"), 2);
  MakeCollection(2);
  const QString before = Read({File(1)});
  // No: nothing is written.
  TMIBApplyArtistInformationManager::THooks hooks;
  int asked = 0;
  // The comma expression counts the question and then answers no.
  hooks.Confirm = [&](const QString &) { return ++asked, false; };
  QStringList told;
  hooks.Inform = [&](const QString &Text) { told << Text; };
  TMIBApplyArtistInformationManager(*Main, ArtistID(), Record(), Folder + QStringLiteral("/temp"), hooks).Execute();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(Read({File(1)}), before);
  // Every file gone: the message, no question.
  ASSERT_TRUE(QFile::remove(File(1)));
  ASSERT_TRUE(QFile::remove(File(2)));
  TMIBApplyArtistInformationManager(*Main, ArtistID(), Record(), Folder + QStringLiteral("/temp"), hooks).Execute();
  // Both runs share the hooks, so a count still at 1 means the second run asked nothing, and the
  // single message below means the first run told nothing.
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(told, QStringList{GetMiscString(388)});
}

} // namespace MIBApplyArtistInformationTest_cpp
