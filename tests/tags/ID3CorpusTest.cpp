/*
 * Loads the sample MP3 files with the ID3v2 and ID3v1 readers and compares the basic fields with
 * mutagen's answers. Mutagen runs once, before the loop, over the whole list and returns one JSON
 * object keyed by path. Without those answers the loop still runs and checks that loading and
 * saving do not fail.
 */
#include "ID3v2TestSupport.h"

#include "tags/id3v1/VXAAudioFileID3v1TagUnit.h"
#include "tags/VXAAudioFileHelperUnit.h"

#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

// Every MP3 file of the shared sample files goes through both ID3 readers, and what they read
// agrees with mutagen where mutagen reads the file.

namespace {

// Zeros between several values become slashes first, so a list stored as A, zero, B compares equal
// to "A/B".
QString Trimmed(QString S) { return TVXAAudioFileHelper::TrimText(S.replace(QChar(0), QLatin1Char('/'))); }

} // namespace

TEST(ID3Corpus, EveryMP3LoadsAndAgreesWithMutagen)
{
  LUMORA_REQUIRE_CORPUS();
  const QDir Dir(lumora::test::CorpusDir() + "/tinytag");
  QStringList Files;
  for (const QString &Name : Dir.entryList({"*.mp3"}, QDir::Files, QDir::Name))
    Files << Dir.absoluteFilePath(Name);
  ASSERT_FALSE(Files.isEmpty());

  // Stays empty when Python is missing or the script ends with an error; the field comparisons are
  // then skipped, not failed.
  QJsonObject Mutagen;
  if (QFile::exists("/usr/bin/python3")) {
    QByteArray Out;
    if (lumora::test::RunProgram("/usr/bin/python3",
                                 QStringList{lumora::test::FixturePath("tags/mutagen_tool.py"), "basics"} + Files,
                                 &Out) == 0)
      Mutagen = QJsonDocument::fromJson(Out).object();
  }

  int Compared = 0;
  for (const QString &Path : Files) {
    SCOPED_TRACE(Path.toStdString());
    QFile F(Path);
    ASSERT_TRUE(F.open(QIODevice::ReadOnly));
    TVXAAudioFileID3v2TagClass V2;
    // ADD_FAILURE records the error without leaving the loop, so one file that cannot be loaded
    // does not hide the results of those after it.
    try {
      V2.LoadFromStream(F, Path, 0, TSeekOrigin::Beginning);
    } catch (const EVXAAudioFile &E) {
      ADD_FAILURE() << E.what();
    }
    TVXAID3v1Tag V1;
    V1.LoadFromStream(F);
    // Writing what was read must not fail either.
    id3test::Save(V2);

    const QJsonObject M = Mutagen[Path].toObject();
    if (M.isEmpty())
      continue;
    const QJsonObject M2 = M["v2"].toObject();
    if (!M["v2"].isNull()) {
      EXPECT_TRUE(V2.Present);
      auto *G = V2.PropertyGetter.get();
      const std::pair<const char *, QString> Fields[] = {{"title", G->GetTitle()},
                                                         {"artist", G->GetArtist()},
                                                         {"album", G->GetAlbum()},
                                                         {"track", id3test::FrameText(V2, "TRCK")},
                                                         {"genre", id3test::FrameText(V2, "TCON")}};
      for (const auto &[Key, Ours] : Fields)
        if (M2.contains(Key)) {
          // mutagen merges repeated frames into one list; here the first frame wins, as in
          // every look-up of the program.
          const QString Theirs = M2[Key].toString();
          // For a list of A and B, both "A/B" and "A" are accepted. Without a zero in mutagen's
          // text just the full text will do.
          const QString First = Theirs.section(QChar(0), 0, 0);
          EXPECT_TRUE(Trimmed(Ours) == Trimmed(Theirs) ||
                      (Theirs.contains(QChar(0)) && Trimmed(Ours) == Trimmed(First)))
              << Key << ": " << Ours.toStdString() << " / " << Theirs.toStdString();
        }
      if (M2.contains("year")) {
        EXPECT_EQ(G->GetRecordingYear().Year, M2["year"].toString().toInt());
      }
      ++Compared;
    }
    const QJsonObject M1 = M["v1"].toObject();
    // Presence has to agree both ways: a tag found where mutagen sees none is a failure too.
    EXPECT_EQ(V1.Present, !M1.isEmpty());
    if (!M1.isEmpty()) {
      // Both sides are trimmed because our reader keeps trailing spaces of a field, as the ID3v1
      // test "spaces kept" shows.
      EXPECT_EQ(V1.Title.Text.trimmed(), M1["title"].toString().trimmed());
      EXPECT_EQ(V1.Artist.Text.trimmed(), M1["artist"].toString().trimmed());
      EXPECT_EQ(V1.Album.Text.trimmed(), M1["album"].toString().trimmed());
      if (M1.contains("track")) {
        EXPECT_EQ(V1.Track.Value, M1["track"].toString().toInt());
      }
      if (M1.contains("genre")) {
        EXPECT_EQ(V1.Genre.GenreByte, M1["genre"].toString().toInt());
      }
      ++Compared;
    }
  }
  // A file with both kinds of tag counts twice, so the bound is on tags, not files. It keeps the
  // test from passing when mutagen answered but hardly anything was compared.
  if (!Mutagen.isEmpty()) {
    EXPECT_GT(Compared, 20);
  }
}
