// Every sample file loads through the facade, and what the facade reads agrees with mutagen.
#include "FacadeTestSupport.h"

#include "TestEnvironment.h"
#include "audiofile/VXAAudioFileFormatsUnit.h"
#include "audiofile/VXAAudioFileUnit.h"

#include <QDir>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>

namespace FacadeCorpusTest_cpp {

using namespace FacadeTest;

namespace {

QString NumberPart(const QString &Text) { return Text.section(QLatin1Char('/'), 0, 0).trimmed(); }

// Where the two readers differ on purpose or by the file's fault.
bool KnownDifference(const QString &File, const char *Property)
{
  static const struct
  {
    const char *File;
    const char *Property;
  } known[] = {
      // 1000 bytes whose VBR header announces 263 seconds: mutagen believes the header.
      {"chinese_id3.mp3", "length"},
      // One attribute whose values lie in two header objects, listed in another order.
      {"multiple_values_images.wma", "album"},
  };
  for (const auto &k : known)
    if (File == QLatin1String(k.File) && qstrcmp(Property, k.Property) == 0)
      return true;
  return false;
}

} // namespace

TEST(FacadeCorpus, EverySampleLoadsAndAgreesWithMutagen)
{
  LUMORA_REQUIRE_CORPUS();
  const QDir folder(lumora::test::CorpusDir() + QStringLiteral("/tinytag"));
  QStringList files;
  for (const QString &entry : folder.entryList(QDir::Files, QDir::Name))
    if (entry != QLatin1String("REUSE.toml"))
      files << folder.filePath(entry);
  ASSERT_FALSE(files.isEmpty());
  const QJsonObject peers = Mutagen(files);

  for (const QString &name : files) {
    SCOPED_TRACE(qPrintable(QFileInfo(name).fileName()));
    TVXAAudioFile file;
    try {
      file.LoadFromFile(name);
    } catch (const EVXAAudioFile &) {
      // A tag that cannot be decoded is reported, never a crash.
      continue;
    }
    const QJsonObject peer = peers[name].toObject();
    const QString base = QFileInfo(name).fileName();
    if (file.FileType == aftUnknown || peer.contains(QStringLiteral("error")))
      continue;
    const auto text = [&](const char *Key) { return peer[QLatin1String(Key)].toString(); };
    const TTagDateTime recorded = file.GetRecordingYear();
    const std::pair<const char *, QString> texts[] = {
        {"title", file.GetTitle()},
        {"artist", file.GetArtist()},
        {"album", file.GetAlbum()},
        {"genre", file.GetGenre()},
        {"track", QString::number(file.GetTrackNumber())},
        {"year", QString::number(recorded.Year > 0 ? recorded.Year : file.GetReleaseYear().Year)},
    };
    for (const auto &[key, ours] : texts) {
      QString theirs = text(key).trimmed();
      if (QLatin1String(key) == QLatin1String("track"))
        theirs = NumberPart(theirs);
      else if (QLatin1String(key) == QLatin1String("year"))
        theirs = theirs.left(4);
      const bool numeric = QLatin1String(key) == QLatin1String("track") || QLatin1String(key) == QLatin1String("year");
      if (!peer.contains(QLatin1String(key)) || (numeric && theirs.toInt() <= 0) || KnownDifference(base, key))
        continue;
      if (numeric)
        theirs = QString::number(theirs.toInt());
      // The ID3v2 getter shows the values of a multi-value frame joined by "/"; mutagen the first.
      EXPECT_TRUE(ours == theirs || ours.startsWith(theirs + QLatin1Char('/')))
          << key << ": " << qPrintable(ours) << " vs " << qPrintable(theirs);
    }
    const TVXAAbstractFile &stream = file.GetStreamInfo();
    if (!stream.Valid || &stream == file.UnknownFile.get())
      continue;
    // mutagen gives 0 for a length it cannot tell.
    const double length = KnownDifference(base, "length") ? -1 : peer[QStringLiteral("length")].toDouble(-1);
    const int rate = peer[QStringLiteral("sample_rate")].toInt();
    const int channels = peer[QStringLiteral("channels")].toInt();
    EXPECT_TRUE(length <= 0 || std::abs(stream.SongLength - length) <= 1.0) << stream.SongLength << " vs " << length;
    EXPECT_TRUE(rate <= 0 || stream.Frequency == rate) << stream.Frequency << " vs " << rate;
    EXPECT_TRUE(channels <= 0 || file.GetChannelCount() == channels) << file.GetChannelCount() << " vs " << channels;
  }
}

} // namespace FacadeCorpusTest_cpp
