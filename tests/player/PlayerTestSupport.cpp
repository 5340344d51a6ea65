#include "PlayerTestSupport.h"

#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cmath>

namespace player_test {

namespace {

QString FixtureFolder()
{
  const QString folder = lumora::test::BinaryDir() + "/player-fixtures";
  QDir().mkpath(folder);
  return folder;
}

// Builds the file under a temporary name and renames it, so parallel tests never read half a file.
QString MakeOnce(const QString &Name, const QString &Format, const QStringList &Sources, const QStringList &Tags,
                 const QStringList &Branches = {})
{
  const bool bare = Format == "bare-mp3";
  const QString target = FixtureFolder() + "/" + Name + "." + (bare ? QStringLiteral("mp3") : Format);
  if (QFileInfo::exists(target))
    return target;
  const QString temp = target + ".part" + QString::number(QCoreApplication::applicationPid());
  QStringList args{"-q"};
  args << Sources;
  if (Format == "flac")
    args << "!"
         << "flacenc";
  else if (Format == "wav")
    args << "!"
         << "wavenc";
  else if (bare)
    args << "!"
         << "lamemp3enc"
         << "target=bitrate"
         << "bitrate=192"
         << "cbr=true";
  else
    args << "!"
         << "lamemp3enc"
         << "target=bitrate"
         << "bitrate=192"
         << "cbr=true"
         << "!"
         << "id3v2mux";
  args << "!"
       << "filesink" << ("location=" + temp);
  args << Branches;
  QByteArray err;
  const int made = lumora::test::RunProgram("gst-launch-1.0", args, nullptr, &err, 120000);
  EXPECT_EQ(made, 0) << err.constData();
  int tagged = 0;
  if (made == 0 && !Tags.isEmpty()) {
    QStringList metaflac;
    for (const QString &tag : Tags)
      metaflac << ("--set-tag=" + tag);
    metaflac << temp;
    tagged = lumora::test::RunProgram("metaflac", metaflac);
    EXPECT_EQ(tagged, 0);
  }
  // A file that failed (a full disk, a missing plug-in) is not kept for the later runs.
  if (made == 0 && tagged == 0)
    QFile::rename(temp, target);
  QFile::remove(temp);
  return target;
}

QStringList ToneSource(double Frequency, double Amplitude, double Seconds)
{
  const long buffers = std::lround(Seconds * 100);
  return {"audiotestsrc",
          "wave=sine",
          "freq=" + QString::number(Frequency),
          "volume=" + QString::number(Amplitude),
          "samplesperbuffer=441",
          "num-buffers=" + QString::number(buffers),
          "!",
          "audio/x-raw,format=S16LE,rate=44100,channels=2",
          "!",
          "audioconvert"};
}

} // namespace

QString ToneFile(const QString &Name, double Frequency, double Amplitude, double Seconds, const QString &Format,
                 const QStringList &Tags)
{
  return MakeOnce(Name, Format, ToneSource(Frequency, Amplitude, Seconds), Tags);
}

QString BareNoiseMp3File(const QString &Name, double Seconds)
{
  const QStringList source{"audiotestsrc",
                           "wave=pink-noise",
                           "volume=0.3",
                           "samplesperbuffer=441",
                           "num-buffers=" + QString::number(std::lround(Seconds * 100)),
                           "!",
                           "audio/x-raw,format=S16LE,rate=44100,channels=2",
                           "!",
                           "audioconvert"};
  return MakeOnce(Name, "bare-mp3", source, {});
}

QString MultiToneFile(const QString &Name, const std::vector<double> &Frequencies, double Amplitude, double Seconds)
{
  QStringList head;
  QStringList branches;
  for (std::size_t i = 0; i < Frequencies.size(); ++i) {
    const QStringList tone = ToneSource(Frequencies[i], Amplitude, Seconds);
    if (i == 0)
      head << tone << "!"
           << "audiomixer"
           << "name=mix"
           << "!"
           << "audioconvert";
    else
      branches << tone << "!"
               << "mix.";
  }
  return MakeOnce(Name, "wav", head, {}, branches);
}

std::vector<short> ReadWavLeft(const QString &FileName)
{
  const QByteArray data = lumora::test::ReadFile(FileName);
  std::vector<short> left;
  int pos = 12;
  while (pos + 8 <= data.size()) {
    const QByteArray id = data.mid(pos, 4);
    quint32 size = 0;
    memcpy(&size, data.constData() + pos + 4, 4);
    if (id == "data") {
      const int start = pos + 8;
      const int bytes = static_cast<int>(qMin<qint64>(size, data.size() - start));
      for (int i = start; i + 3 < start + bytes; i += 4) {
        short s = 0;
        memcpy(&s, data.constData() + i, 2);
        left.push_back(s);
      }
      break;
    }
    pos += 8 + static_cast<int>(size) + (size & 1);
  }
  return left;
}

double ToneLevel(const std::vector<short> &Samples, long From, long Count, double Frequency)
{
  const double w = 2 * M_PI * Frequency / 44100.0;
  const double coeff = 2 * std::cos(w);
  double s1 = 0;
  double s2 = 0;
  long n = 0;
  for (long i = From; i < From + Count && i < static_cast<long>(Samples.size()); ++i, ++n) {
    const double s = Samples[static_cast<std::size_t>(i)] + coeff * s1 - s2;
    s2 = s1;
    s1 = s;
  }
  if (n == 0)
    return 0;
  const double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
  return 2 * std::sqrt(qMax(0.0, power)) / n;
}

int PeakLevel(const std::vector<short> &Samples, long From, long Count)
{
  int peak = 0;
  for (long i = From; i < From + Count && i < static_cast<long>(Samples.size()); ++i)
    peak = qMax(peak, std::abs(static_cast<int>(Samples[static_cast<std::size_t>(i)])));
  return peak;
}

} // namespace player_test
