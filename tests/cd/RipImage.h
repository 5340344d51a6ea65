#pragma once

// A disc image of two sine tracks made by sox (track 1 at 440 Hz, track 2 at 660 Hz) as raw CD
// samples in one BIN file with its cue sheet, and the samples of each track.

#include "TestEnvironment.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

namespace lumora::test {

constexpr int kTrackSeconds[] = {3, 4};

// The image: track 1 a 440 Hz tone, track 2 a 660 Hz tone, as raw CD samples in one BIN file.
struct TRipImage
{
  QString Folder, Cue, Bin;
  QByteArray Samples[2];
};

inline TRipImage MakeRipImage(const QString &Name, bool DataTrackFirst = false)
{
  TRipImage image;
  image.Folder = MakeTempDir(Name);
  image.Bin = image.Folder + "/disc.bin";
  image.Cue = image.Folder + "/disc.cue";
  QByteArray all;
  for (int t = 0; t < 2; ++t) {
    const QString raw = image.Folder + QStringLiteral("/t%1.raw").arg(t);
    EXPECT_EQ(
        RunProgram("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", "-e", "signed", "-L", "-t", "raw", raw, "synth",
                           QString::number(kTrackSeconds[t]), "sine", t == 0 ? "440" : "660", "vol", "0.6"}),
        0);
    image.Samples[t] = ReadFile(raw);
    all += image.Samples[t];
  }
  WriteFile(image.Bin, all);
  WriteFile(image.Cue, QStringLiteral("FILE \"disc.bin\" BINARY\n  TRACK 01 %1\n    INDEX 01 00:00:00\n"
                                      "  TRACK 02 AUDIO\n    INDEX 01 00:%2:00\n")
                           .arg(DataTrackFirst ? "MODE1/2352" : "AUDIO")
                           .arg(kTrackSeconds[0], 2, 10, QLatin1Char('0'))
                           .toUtf8());
  return image;
}

} // namespace lumora::test
