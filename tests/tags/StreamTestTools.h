#pragma once

// Small file and peer-program helpers shared by the tests of the trailing tags and the stream
// readers (tests/tags and tests/audiofile).

#include "TestEnvironment.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace streamtest {

inline QByteArray ReadAll(const QString &Path)
{
  QFile f(Path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void WriteAll(const QString &Path, const QByteArray &Bytes)
{
  QFile f(Path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << Path.toStdString();
  ASSERT_EQ(f.write(Bytes), Bytes.size());
}

inline bool HaveProgram(const QString &Name) { return !QStandardPaths::findExecutable(Name).isEmpty(); }

// Runs a program and gives its standard output; a failing run fails the test.
inline QByteArray RunTool(const QString &Program, const QStringList &Arguments)
{
  QByteArray out, err;
  const int code = lumora::test::RunProgram(Program, Arguments, &out, &err, 30000);
  EXPECT_EQ(code, 0) << Program.toStdString() << " " << Arguments.join(' ').toStdString() << "\n" << err.toStdString();
  return out;
}

// Runs a Python snippet under the system's python3 (where python3-mutagen lives).
inline QByteArray Python(const QString &Script, const QStringList &Arguments = {})
{
  return RunTool(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), Script} + Arguments);
}

// A sine tone as a WAV file made by ffmpeg.
inline QString MakeToneWav(const QString &Folder, const QString &Name, int Seconds, int Rate, int Channels)
{
  const QString path = QDir(Folder).filePath(Name);
  RunTool(QStringLiteral("ffmpeg"),
          {"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
           QStringLiteral("sine=frequency=440:duration=%1:sample_rate=%2").arg(Seconds).arg(Rate), "-ac",
           QString::number(Channels), "-c:a", "pcm_s16le", path});
  return path;
}

inline QString CorpusFile(const QString &Name)
{
  return QDir(lumora::test::CorpusDir()).filePath(QStringLiteral("tinytag/") + Name);
}

} // namespace streamtest
