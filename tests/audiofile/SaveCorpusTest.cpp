// Every sample file that the facade writes is saved twice with new values outside ASCII (and
// outside the Basic Multilingual Plane); after each save the facade and mutagen read the new
// values, ffmpeg decodes the same audio as before, and a save that fails leaves the file byte for
// byte. Files that are not saved are listed with the reason.
#include "FacadeTestSupport.h"

#include "TestEnvironment.h"
#include "audiofile/VXAAudioFileUnit.h"

#include <QDir>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cctype>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace SaveCorpusTest_cpp {

using namespace FacadeTest;

namespace {

struct TValues
{
  QString Title, Artist, Album;
  int Track;
};

const TValues Rounds[] = {
    {QStringLiteral("\u00C9t\u00E9 \U0001D11E"), QStringLiteral("\u0425\u0443\u0434\u043E\u0436\u043D\u0438\u043A"),
     QStringLiteral("\u30A2\u30EB\u30D0\u30E0"), 3},
    {QStringLiteral("Zw\u00F6lf \U0001F3B5 \u4E8C"), QStringLiteral("K\u00FCnstler \u03B1"),
     QStringLiteral("\u00C5lbum \U00010348"), 12},
};

bool Writable(TAudioFileType Type)
{
  switch (Type) {
  case aftMPEG:
  case aftOggVorbis:
  case aftFLAC:
  case aftMusepack:
  case aftWMA:
  case aftMonkey:
  case aftMP4:
  case aftWAV: return true;
  default: return false;
  }
}

} // namespace

// One sample file per test, so that each stays short under load.
std::vector<std::string> SampleFiles()
{
  std::vector<std::string> names;
  const QString corpus = lumora::test::CorpusDir();
  if (corpus.isEmpty())
    return names;
  for (const char *folder : {"tinytag", "repro"})
    for (const QString &entry :
         QDir(corpus + QLatin1Char('/') + QLatin1String(folder)).entryList(QDir::Files, QDir::Name))
      if (Writable(TVXAAudioFile::FileTypeOfName(entry)))
        names.push_back(QStringLiteral("%1/%2").arg(QLatin1String(folder), entry).toStdString());
  return names;
}

class SaveCorpus : public ::testing::TestWithParam<std::string>
{};
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(SaveCorpus);

// The files of formats the program writes no tag into, listed once.
TEST(SaveCorpusFiles, FilesOfOtherFormatsAreListed)
{
  LUMORA_REQUIRE_CORPUS();
  for (const char *folder : {"tinytag", "repro"})
    for (const QString &entry :
         QDir(lumora::test::CorpusDir() + QLatin1Char('/') + QLatin1String(folder)).entryList(QDir::Files, QDir::Name))
      if (!Writable(TVXAAudioFile::FileTypeOfName(entry)))
        std::cout << "refused: " << qPrintable(entry) << ": no tag format the program writes\n";
}

TEST_P(SaveCorpus, EveryWritableSampleSavesTwiceAndReadsBackInThePeers)
{
  LUMORA_REQUIRE_CORPUS();
  std::map<QString, QString> refused;
  QStringList files;
  // Each file's audio as it was is decoded from a copy that is never saved, together with the file
  // after its last save, in one request to the checker.
  std::map<QString, QString> untouched;
  {
    const QString source = lumora::test::CorpusDir() + QLatin1Char('/') + QString::fromStdString(GetParam());
    const QString entry = QFileInfo(source).fileName();
    {
      TVXAAudioFile file;
      if (!file.LoadFromFile(source) || !file.GetStreamInfo().Valid)
        refused[entry] = QStringLiteral("not a valid audio file");
      else {
        files.append(CopyToTemp(source));
        untouched[files.last()] = CopyToTemp(source);
      }
    }
  }
  if (files.isEmpty()) {
    for (const auto &[file, why] : refused)
      std::cout << "refused: " << qPrintable(file) << ": " << qPrintable(why) << "\n";
    return;
  }
  const QJsonObject before = PeerChecks(files, false);

  for (const TValues &values : Rounds) {
    // The audio is decoded after the last save: each save copies it as it stands.
    const bool last = &values == &Rounds[std::size(Rounds) - 1];
    QStringList saved;
    for (const QString &name : files) {
      SCOPED_TRACE(qPrintable(name));
      const QByteArray old = ReadAll(name);
      TVXAAudioFile file;
      ASSERT_TRUE(file.LoadFromFile(name));
      file.MergeTagsIntoID3v2();
      file.SetTitle(values.Title);
      file.SetArtist(values.Artist);
      file.SetAlbum(values.Album);
      file.SetTrackNumber(values.Track);
      QString error;
      if (!file.SaveToFile(&error)) {
        refused[QFileInfo(name).fileName()] = QStringLiteral("save refused: ") + error;
        EXPECT_EQ(ReadAll(name), old);
        continue;
      }
      TVXAAudioFile reread;
      ASSERT_TRUE(reread.LoadFromFile(name));
      EXPECT_EQ(reread.GetTitle(), values.Title);
      EXPECT_EQ(reread.GetArtist(), values.Artist);
      EXPECT_EQ(reread.GetAlbum(), values.Album);
      EXPECT_EQ(reread.GetTrackNumber(), values.Track);
      saved.append(name);
    }
    QStringList asked = saved;
    if (last)
      for (const QString &name : saved)
        asked.append(untouched[name]);
    const QJsonObject after = PeerChecks(asked, last);
    for (const QString &name : saved) {
      SCOPED_TRACE(qPrintable(name));
      const QJsonObject was = before.value(name).toObject();
      const QJsonObject now = after.value(name).toObject();
      const QJsonObject audio = after.value(untouched[name]).toObject();
      if (last && audio.value("decode_error").toString().isEmpty() && !audio.value("md5").toString().isEmpty()) {
        EXPECT_EQ(now.value("decode_error").toString(), QString());
        EXPECT_EQ(now.value("md5").toString(), audio.value("md5").toString());
      }
      // mutagen reads no RIFF INFO list: a WAV file shows its title there only in an ID3 chunk.
      // Files mutagen could not read before are not asked.
      if (!was.contains("error") &&
          (!name.endsWith(QLatin1String(".wav"), Qt::CaseInsensitive) || now.contains("title"))) {
        EXPECT_EQ(now.value("title").toString(), values.Title);
        EXPECT_EQ(now.value("artist").toString(), values.Artist);
      }
    }
    files = saved;
  }
  for (const auto &[file, why] : refused)
    std::cout << "refused: " << qPrintable(file) << ": " << qPrintable(why) << "\n";
}

INSTANTIATE_TEST_SUITE_P(Samples, SaveCorpus, ::testing::ValuesIn(SampleFiles()),
                         [](const ::testing::TestParamInfo<std::string> &Info) {
                           std::string name = Info.param;
                           for (char &c : name)
                             if (!std::isalnum(uchar(c)))
                               c = '_';
                           return name;
                         });

} // namespace SaveCorpusTest_cpp
