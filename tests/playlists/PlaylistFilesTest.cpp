/*
 * Writes playlists as M3U and PLS files, reads them back and checks both the bytes and the
 * resulting entries. TPlaylistFolder lays out a few real audio files around the lists, because the
 * readers drop local names that lead to no file. The cases run through the common base class
 * TPlaylistIOClass where both formats share a rule, with the options set on the concrete writer
 * first. Further tests cover line breaks in names, lists as other programs write them and the
 * choice of encoding. The last one hands the written lists to mpv and follows which entries it
 * plays.
 */
#include "viewkit/PlaylistIOUnit.h"

#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <memory>
#include <utility>

#include <gtest/gtest.h>

using lumora::test::ReadFile;
using lumora::test::WriteFile;

namespace {

// root/pl is the playlists' folder; root/pl/sub/a.mp3, root/sib/b.mp3 and root/pl/c.mp3 are short tones.
struct TPlaylistFolder
{
  // The folders are made first because ffmpeg does not create them. A failed tone is reported with
  // ADD_FAILURE, since the fatal ASSERT macros cannot be used in a constructor.
  explicit TPlaylistFolder(const QString &Name) : Root(lumora::test::MakeTempDir(Name))
  {
    Lists = Root + QStringLiteral("/pl/");
    // The order matters to the tests: the first file lies below the lists' folder, the second
    // outside it, so that its relative path needs "..", and the third right beside the lists.
    Files = {Lists + QStringLiteral("sub/a.mp3"), Root + QStringLiteral("/sib/b.mp3"), Lists + QStringLiteral("c.mp3")};
    for (const QString &file : Files) {
      QDir().mkpath(QFileInfo(file).absolutePath());
      if (lumora::test::RunProgram(QStringLiteral("ffmpeg"),
                                   {QStringLiteral("-v"), QStringLiteral("quiet"), QStringLiteral("-f"),
                                    QStringLiteral("lavfi"), QStringLiteral("-i"),
                                    QStringLiteral("sine=frequency=440:duration=0.2"), file}) != 0)
        ADD_FAILURE() << "ffmpeg could not write " << file.toStdString();
    }
  }
  QString Root;
  // Ends with a slash, unlike Root, so a file name can be appended directly.
  QString Lists;
  QStringList Files;
};

// GetFileNames fills a list passed to it; this turns that into a value that fits into a
// comparison. As a template it takes the base class and the concrete classes alike.
template <typename List> QStringList namesOf(const List &L)
{
  QStringList names;
  L.GetFileNames(names);
  return names;
}

// A writer of either format; Extended and Relative are its two options.
std::unique_ptr<TPlaylistIOClass> makeWriter(bool Pls, bool Extended, bool Relative)
{
  if (Pls) {
    auto pls = std::make_unique<TPLSClass>();
    pls->ExtendedInfo = Extended;
    pls->RelativePaths = Relative;
    return pls;
  }
  auto m3u = std::make_unique<TM3UClass>();
  m3u->ExtendedInfo = Extended;
  m3u->RelativePaths = Relative;
  return m3u;
}

// The n-th entry gets a length of n minutes, so the fourth is 240 seconds long. The titles contain
// " = " to show that a PLS line is divided at its first equals sign only.
template <typename List> void fill(List &L, const QStringList &Files)
{
  int n = 0;
  for (const QString &file : Files) {
    ++n;
    L.AddEntry(file, QStringLiteral("Title = %1").arg(n), 60 * n);
  }
}

} // namespace

TEST(PlaylistFiles, RoundTripsInEveryForm)
{
  TPlaylistFolder folder(QStringLiteral("roundtrip"));
  // The scheme is in capitals, so an address must be recognised whatever its case and written back
  // unchanged.
  const QStringList withStream = folder.Files + QStringList{QStringLiteral("HTTPS://host/stream")};
  const struct
  {
    bool Pls;
    bool Extended;
    bool Relative;
    // Differs from what was written in one case: a plain M3U list loses the stream on reading,
    // whereas an extended M3U and both forms of PLS keep it.
    QStringList Read;  // what reading the written file gives
    QStringList Lines; // lines the written file must hold
  } cases[] = {
      {false,
       true,
       false,
       withStream,
       {"#EXTM3U (L2_PIC_FILENAME=\"/covers/front.jpg\")", "#EXTINF:60,Title = 1", "HTTPS://host/stream"}},
      {false, false, true, folder.Files, {"sub/a.mp3", "../sib/b.mp3", "c.mp3"}},
      {false, true, true, withStream, {"#EXTINF:180,Title = 3", "c.mp3"}},
      {true,
       true,
       false,
       withStream,
       {"[playlist]", "Title2=Title = 2", "Length4=240", "NumberOfEntries=4", "Version=2"}},
      {true, false, true, withStream, {"File1=sub/a.mp3", "File2=../sib/b.mp3", "NumberOfEntries=4", "Version=1"}},
  };
  int n = 0;
  for (const auto &c : cases) {
    // n counts the cases from 1 and appears in the file name and in the failure messages, so a
    // failure can be matched to its row in the table.
    const QString file = folder.Lists + QStringLiteral("list%1.%2").arg(++n).arg(c.Pls ? "pls" : "m3u");
    std::unique_ptr<TPlaylistIOClass> writer = makeWriter(c.Pls, c.Extended, c.Relative);
    // Set for every case, although the extended M3U alone gives it back; the check at the end of
    // the loop expects an empty name from the plain one.
    writer->PictureFileName = QStringLiteral("/covers/front.jpg");
    fill(*writer, withStream);
    writer->SaveToFile(file);
    const QByteArray bytes = ReadFile(file);
    EXPECT_TRUE(bytes.endsWith("\r\n")) << n;
    // The file ends with a line break, so the split leaves an empty last element. That is why the
    // last real line is looked up at size() - 2 below.
    const QStringList lines = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
    for (const QString &line : c.Lines)
      EXPECT_TRUE(lines.contains(line)) << n << ": " << line.toStdString();
    if (c.Pls) {
      EXPECT_EQ(lines.at(lines.size() - 2), c.Extended ? QStringLiteral("Version=2") : QStringLiteral("Version=1"));
    }

    std::unique_ptr<TPlaylistIOClass> reader;
    if (c.Pls)
      reader = std::make_unique<TPLSClass>();
    else
      reader = std::make_unique<TM3UClass>();
    reader->LoadFromFile(file);
    EXPECT_EQ(namesOf(*reader), c.Read) << n;
    // The first entry was written with 60 seconds, yet its length reads as 0: the readers do not
    // take lengths from the file.
    EXPECT_EQ(reader->GetLength(0), 0);
    // Titles come back from an extended PLS list only. An M3U reader leaves them empty even where
    // the #EXTINF line holds one.
    EXPECT_EQ(reader->GetTitle(1), c.Pls && c.Extended ? QStringLiteral("Title = 2") : QString()) << n;
    if (!c.Pls) {
      EXPECT_EQ(reader->PictureFileName, c.Extended ? QStringLiteral("/covers/front.jpg") : QString()) << n;
    }
  }
}

TEST(PlaylistFiles, LineBreaksInNamesAndTitlesNeitherAddNorLoseEntries)
{
  TPlaylistFolder folder(QStringLiteral("linebreaks"));
  // Real files: one whose name holds a line break, one whose name begins with "#".
  const QString broken = folder.Lists + QStringLiteral("two\nlines.mp3");
  const QString hashed = folder.Lists + QStringLiteral("#hash.mp3");
  // Both have to exist on disk. Otherwise the reader would drop them as missing, and the test
  // could not tell that from an entry lost in writing.
  for (const QString &copy : {broken, hashed})
    ASSERT_TRUE(QFile::copy(folder.Files[0], copy));
  // The text after the break is the path of a real file. Written as it stands, it would form a
  // line of its own and be read as an additional entry.
  const QString injected = QStringLiteral("evil\r\n") + folder.Files[1];
  int n = 0;
  for (const bool pls : {false, true})
    for (const bool extended : {false, true}) {
      SCOPED_TRACE(std::string(pls ? "PLS" : "M3U") + (extended ? ", extended" : ""));
      const QString file = folder.Lists + QStringLiteral("breaks%1.%2").arg(++n).arg(pls ? "pls" : "m3u");
      std::unique_ptr<TPlaylistIOClass> writer = makeWriter(pls, extended, true);
      // The second line of this name looks like an #EXTINF line, so copying it into the header
      // would add a false line to the list.
      writer->PictureFileName = QStringLiteral("/covers/front\n#EXTINF:1,x");
      writer->AddEntry(folder.Files[0], injected, 60);
      writer->AddEntry(broken, QStringLiteral("broken"), 61);
      writer->AddEntry(hashed, QStringLiteral("hashed"), 62);
      writer->AddEntry(folder.Files[2], QStringLiteral("last"), 63);
      writer->SaveToFile(file);

      // A path cannot be changed without pointing elsewhere, so an entry whose path holds a break
      // is left out and reported. The picture is reported only for the extended M3U, the one form
      // that would write it.
      QStringList leftOut{broken};
      if (!pls && extended)
        leftOut << writer->PictureFileName;
      EXPECT_EQ(writer->LeftOut, leftOut);
      // The message shows the break as a backslash and an n, which keeps the name on one line, and
      // it also names the list.
      const QString said = writer->LeftOutMessage(file);
      EXPECT_TRUE(said.contains(QStringLiteral("two\\nlines.mp3")) && said.contains(file)) << said.toStdString();

      const QStringList lines = QString::fromUtf8(ReadFile(file)).split(QStringLiteral("\r\n"));
      EXPECT_FALSE(lines.contains(folder.Files[1])) << lines.join('|').toStdString();
      EXPECT_FALSE(lines.contains(QStringLiteral("lines.mp3")));
      if (pls) {
        EXPECT_TRUE(lines.contains(QStringLiteral("NumberOfEntries=3")));
        // In a title the break becomes a single blank, so the path stays inside the title's line.
        // Plain lists hold no titles, hence the comparison with extended.
        EXPECT_EQ(lines.contains(QStringLiteral("Title1=evil ") + folder.Files[1]), extended);
        // "last" was added fourth but is numbered 3: the numbering skips the entry left out, and
        // NumberOfEntries agrees with it.
        EXPECT_EQ(lines.contains(QStringLiteral("Title3=last")), extended);
      } else {
        EXPECT_EQ(lines.contains(QStringLiteral("#EXTINF:60,evil ") + folder.Files[1]), extended);
        // A line that begins with "#" is a comment in M3U, so the relative name gets "./" in
        // front. PLS does not need this, because its line begins with the File key.
        EXPECT_TRUE(lines.contains(QStringLiteral("./#hash.mp3")));
      }

      std::unique_ptr<TPlaylistIOClass> reader;
      if (pls)
        reader = std::make_unique<TPLSClass>();
      else
        reader = std::make_unique<TM3UClass>();
      reader->LoadFromFile(file);
      // The name with the "#" comes back as the plain absolute path, without the "./" that was put
      // in front of it.
      EXPECT_EQ(namesOf(*reader), (QStringList{folder.Files[0], hashed, folder.Files[2]}));
      if (!pls) {
        EXPECT_EQ(reader->PictureFileName, QString());
      }
    }
  // Nothing to write when every entry is left out.
  TM3UClass only;
  // Leaving out the sole entry leaves an empty list, for which no file is created. LeftOut still
  // names the entry, so the caller can say why.
  only.AddEntry(broken, QString(), 0);
  only.SaveToFile(folder.Lists + QStringLiteral("none.m3u"));
  EXPECT_FALSE(QFileInfo::exists(folder.Lists + QStringLiteral("none.m3u")));
  EXPECT_EQ(only.LeftOut, QStringList{broken});
}

TEST(PlaylistFiles, ReadsWhatOtherProgramsWrite)
{
  TPlaylistFolder folder(QStringLiteral("foreign"));
  const QString a = folder.Files.at(0), b = folder.Files.at(1);
  const struct
  {
    const char *Name;
    QByteArray Bytes;
    // Entries that lead to no file are missing here, and those after them move up. In win.m3u the
    // drive letter and the share drop out, which leaves b and then a. In plain.m3u the stream is
    // dropped as well, as there is no #EXTM3U header.
    QStringList Read;
  } cases[] = {
      // A byte-order mark and trailing blanks after the header keep the extended form and its streams.
      {"bom.m3u", "\xEF\xBB\xBF#EXTM3U  \r\n#EXTINF:10,x\r\nsub/a.mp3\r\nhttp://radio/a\n", {a, "http://radio/a"}},
      // Windows names: separators turned round; drive letters and shares cannot exist here.
      {"win.m3u", "..\\sib\\b.mp3\r\nC:\\Music\\b.mp3\r\n\\\\server\\share\\b.mp3\r\nsub\\a.mp3\r\n", {b, a}},
      {"plain.m3u", "#EXTINF:10,x\nhttp://radio/a\nsub/missing.mp3\nsub/a.wav\n\n  sub/a.mp3  \n", {a}},
      {"cp1252.m3u", "#EXTM3U\r\nsub/caf\xE9.mp3\r\n", {folder.Lists + QString::fromUtf8("sub/caf\u00e9.mp3")}},
      {"utf8.m3u8", "#EXTM3U\r\nsub/caf\xC3\xA9.mp3\r\n", {folder.Lists + QString::fromUtf8("sub/caf\u00e9.mp3")}},
      {"titles.pls",
       "[playlist]\r\nTitle1=before\r\nFile1=sub/a.mp3\r\nTitle1=a = b\r\nFile2=nothing.mp3\r\n"
       "File3=mms://host/x\r\nFile4=..\\sib\\b.mp3\r\n",
       {a, "mms://host/x", b}},
  };
  // The two lists with the accented name expect this file, one from the Windows-1252 byte E9 and
  // one from the UTF-8 pair C3 A9. It has to be there before the loop reads them.
  WriteFile(folder.Lists + QString::fromUtf8("sub/caf\u00e9.mp3"), ReadFile(a));
  for (const auto &c : cases) {
    const QString file = folder.Lists + QLatin1String(c.Name);
    WriteFile(file, c.Bytes);
    std::unique_ptr<TPlaylistIOClass> reader;
    if (file.endsWith(QLatin1String(".pls")))
      reader = std::make_unique<TPLSClass>();
    else
      reader = std::make_unique<TM3UClass>();
    reader->LoadFromFile(file);
    EXPECT_EQ(namesOf(*reader), c.Read) << c.Name;
    if (file.endsWith(QLatin1String(".pls"))) {
      // Title1 occurs twice, before and after its File1 line. The later one wins, and the equals
      // sign within it is kept.
      EXPECT_EQ(reader->GetTitle(0), QStringLiteral("a = b"));
    }
  }

  TPLSClass downloaded;
  // Text has no folder of its own, so the relative name resolves to nothing and is dropped, while
  // the absolute path and the stream remain.
  downloaded.LoadFromText(
      QStringLiteral("[playlist]\nFile1=sub/a.mp3\nFile2=%1\nFile3=http://stream/x\nTitle3=Radio\n").arg(b));
  EXPECT_EQ(namesOf(downloaded), QStringList({b, QStringLiteral("http://stream/x")}));
  // Title3 belongs to File3, which is now at index 1: titles follow their entry and not their
  // number in the file. Two entries remain, so index 2 is out of range and throws.
  EXPECT_EQ(downloaded.GetTitle(1), QStringLiteral("Radio"));
  EXPECT_THROW(downloaded.GetTitle(2), std::out_of_range);
  TM3UClass missing;
  // A list that cannot be opened throws, so a caller can tell it from an empty one.
  EXPECT_THROW(missing.LoadFromFile(folder.Lists + QStringLiteral("missing.m3u")), std::runtime_error);
}

TEST(PlaylistFiles, WritesUtf8UnlessACodePageIsChosenThatHoldsEveryName)
{
  TPlaylistFolder folder(QStringLiteral("unicode"));
  // The three names differ in what can hold them: the note sign is in neither ISO code page used
  // here, the accented e is in ISO-8859-1, and the Cyrillic letters are in ISO-8859-5.
  const QString music = folder.Lists + QString::fromUtf8("\u266b music.mp3");
  const QString cafe = folder.Lists + QString::fromUtf8("caf\u00e9.mp3");
  const QString moscow = folder.Lists + QString::fromUtf8("\u041c\u043e\u0441\u043a\u0432\u0430.mp3");
  for (const QString &file : {music, cafe, moscow})
    WriteFile(file, ReadFile(folder.Files.at(0)));
  // The expected bytes are made by hand and not with the codec under test: the two UTF-8 bytes of
  // the accented letter become the single byte E9.
  const QByteArray cafeLatin = cafe.toUtf8().replace("\xC3\xA9", "\xE9");
  const struct
  {
    const char *Encoding;
    QStringList Names;
    bool Extended;
    QByteArray Bytes; // the file's first bytes
    // The encoding really used, which the writer reports in WrittenEncoding. It differs from the
    // chosen one when a name does not fit.
    const char *Written;
  } cases[] = {
      // UTF-8 by default, without a byte-order mark, whatever the names hold.
      {"UTF-8", {cafe}, false, cafe.toUtf8() + "\r\n", "UTF-8"},
      {"UTF-8", {cafe, moscow}, true, "#EXTM3U\r\n#EXTENC: UTF-8\r\n#EXTINF:0,\r\n" + cafe.toUtf8(), "UTF-8"},
      // A chosen code page that holds every name, named in the extended form.
      {"ISO-8859-1", {cafe}, false, cafeLatin + "\r\n", "ISO-8859-1"},
      {"ISO-8859-1", {cafe}, true, "#EXTM3U\r\n#EXTENC: ISO-8859-1\r\n#EXTINF:0,\r\n" + cafeLatin, "ISO-8859-1"},
      {"ISO-8859-5",
       {moscow},
       false,
       moscow.toUtf8().left(folder.Lists.toUtf8().size()) + "\xBC\xDE\xE1\xDA\xD2\xD0.mp3",
       "ISO-8859-5"},
      // A name the code page cannot hold: UTF-8 with a byte-order mark, so that every entry resolves.
      {"ISO-8859-1", {music, cafe}, true, "\xEF\xBB\xBF#EXTM3U\r\n#EXTENC: UTF-8\r\n", "UTF-8"},
  };
  int n = 0;
  for (const auto &c : cases) {
    const QString file = folder.Lists + QStringLiteral("list%1.m3u").arg(++n);
    TM3UClass writer;
    writer.Encoding = QLatin1String(c.Encoding);
    writer.ExtendedInfo = c.Extended;
    for (const QString &name : c.Names)
      writer.AddEntry(name, {}, 0);
    writer.SaveToFile(file);
    EXPECT_TRUE(ReadFile(file).startsWith(c.Bytes)) << n << ": " << ReadFile(file).toStdString();
    EXPECT_EQ(writer.WrittenEncoding, QLatin1String(c.Written)) << n;
    // Read back under the same choice and under the default; only a plain list in a code page
    // other than Windows' needs the choice to be read.
    const bool undeclared = !c.Extended && QLatin1String(c.Written) == "ISO-8859-5";
    for (const char *readAs : {c.Encoding, "UTF-8"}) {
      TM3UClass reader;
      reader.Encoding = QLatin1String(readAs);
      reader.LoadFromFile(file);
      if (!undeclared || QLatin1String(readAs) == QLatin1String(c.Encoding)) {
        EXPECT_EQ(namesOf(reader), c.Names) << n << " read as " << readAs;
      }
    }
  }

  // A list that an older version wrote in Windows-1252, read under the new default.
  WriteFile(folder.Lists + QStringLiteral("older.pls"),
            "[playlist]\r\nFile1=" + cafeLatin + "\r\nNumberOfEntries=1\r\n");
  TPLSClass older;
  // UTF-8 is chosen here, but a lone E9 is not valid UTF-8, so the reader has to fall back to
  // Windows-1252 to find the file.
  older.Encoding = QStringLiteral("UTF-8");
  older.LoadFromFile(folder.Lists + QStringLiteral("older.pls"));
  EXPECT_EQ(namesOf(older), QStringList{cafe});

  const QString existing = folder.Lists + QStringLiteral("existing.pls");
  WriteFile(existing, "keep me");
  TPLSClass empty;
  // Saving a list without entries writes nothing: a file already there keeps its content, and a
  // new one is not created.
  empty.SaveToFile(existing);
  TM3UClass emptyM3U;
  emptyM3U.SaveToFile(folder.Lists + QStringLiteral("new.m3u"));
  EXPECT_EQ(ReadFile(existing), QByteArray("keep me"));
  EXPECT_FALSE(QFileInfo::exists(folder.Lists + QStringLiteral("new.m3u")));
}

TEST(PlaylistFiles, AnotherPlayerPlaysTheWrittenListsInOrder)
{
  if (QStandardPaths::findExecutable(QStringLiteral("mpv")).isEmpty())
    GTEST_SKIP() << "mpv is not installed (scripts/install-deps installs it)";
  TPlaylistFolder folder(QStringLiteral("mpv"));
  // Accented and non-Latin names, which the default encoding must carry to the file system.
  const QString cafe = folder.Lists + QString::fromUtf8("sub/Caf\u00e9 cr\u00e8me.mp3");
  const QString far = folder.Root + QString::fromUtf8("/sib/\u041c\u043e\u0441\u043a\u0432\u0430 \u6771\u4eac.mp3");
  for (const QString &file : {cafe, far})
    WriteFile(file, ReadFile(folder.Files.at(0)));
  const QStringList files = folder.Files + QStringList{cafe, far};
  // Two rounds cover four files. The number in the name is the flag itself, so list1 holds
  // relative paths and list0 absolute ones. PLS is plain in the first round and extended in the
  // second.
  for (const bool relative : {true, false}) {
    TM3UClass m3u;
    m3u.ExtendedInfo = true;
    m3u.RelativePaths = relative;
    TPLSClass pls;
    pls.ExtendedInfo = !relative;
    pls.RelativePaths = relative;
    fill(m3u, files);
    fill(pls, files);
    m3u.SaveToFile(folder.Lists + QStringLiteral("list%1.m3u8").arg(relative));
    pls.SaveToFile(folder.Lists + QStringLiteral("list%1.pls").arg(relative));
  }
  for (const char *list : {"list1.m3u8", "list1.pls", "list0.m3u8", "list0.pls"}) {
    QByteArray out, err;
    // The null outputs let mpv run without a sound device or a screen, and --no-config keeps the
    // user's own settings from changing the result.
    const int rc = lumora::test::RunProgram(QStringLiteral("mpv"),
                                            {QStringLiteral("--no-config"), QStringLiteral("--ao=null"),
                                             QStringLiteral("--vo=null"), QStringLiteral("--ytdl=no"),
                                             folder.Lists + QLatin1String(list)},
                                            &out, &err);
    EXPECT_EQ(rc, 0) << list << err.toStdString();
    // An entry counts once mpv has opened its audio: a name that resolves to no file is only tried.
    QStringList played;
    QString trying;
    // "Playing: " is nine characters long, so mid(9) is the path. The name is held back until an
    // audio line follows, and exchange empties it then, so a second audio line cannot count the
    // same entry twice.
    for (const QString &line : QString::fromUtf8(out + err).split(QLatin1Char('\n'))) {
      if (line.startsWith(QLatin1String("Playing: ")))
        trying = QFileInfo(line.mid(9)).fileName();
      else if (line.contains(QLatin1String("(+) Audio")) && !trying.isEmpty())
        played << std::exchange(trying, QString());
    }
    // Bare file names are compared because relative and absolute lists give different paths for
    // the same file.
    EXPECT_EQ(played, QStringList({"a.mp3", "b.mp3", "c.mp3", QFileInfo(cafe).fileName(), QFileInfo(far).fileName()}))
        << list << ": " << (out + err).toStdString();
  }
}
