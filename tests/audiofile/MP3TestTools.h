#pragma once

#include "tests/tags/StreamTestTools.h"

#include <QDir>

namespace mp3test {

using namespace streamtest;

inline bool HaveEncoders() { return HaveProgram("lame") && HaveProgram("sox"); }

// A tone followed by pink noise, so that a VBR encoder uses many bit rates.
inline QString MakeMusicWav(const QString &Folder, const QString &Name, int Rate, int Channels, int Seconds = 3)
{
  const QString path = QDir(Folder).filePath(Name);
  const QString half = QString::number(Seconds / 2.0);
  RunTool("sox", {"-n", "-r", QString::number(Rate), "-c", QString::number(Channels), path, "synth", half, "sine",
                  "440", ":", "synth", half, "pinknoise", "vol", "0.3"});
  return path;
}

inline QString Encode(const QString &Wav, const QString &Name, const QStringList &Arguments)
{
  const QString mp3 = QDir(QFileInfo(Wav).path()).filePath(Name);
  RunTool("lame", QStringList{"--quiet"} + Arguments + QStringList{Wav, mp3});
  return mp3;
}

// Offset of the n-th frame header (0-based) of an MPEG 1 Layer III stream starting at Start.
inline qint64 FrameOffset(const QByteArray &Data, qint64 Start, int N)
{
  static const int rates[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
  qint64 pos = Start;
  for (int i = 0; i < N && pos + 4 <= Data.size(); ++i) {
    const quint8 b2 = quint8(Data[pos + 2]);
    pos += 144000 * rates[b2 >> 4] / 44100 + ((b2 >> 1) & 1);
  }
  return pos;
}

} // namespace mp3test
