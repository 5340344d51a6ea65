#pragma once

// File and peer-program helpers of the Ogg Vorbis, FLAC and MP4 tests.

#include "TestEnvironment.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QStringList>

#include <gtest/gtest.h>

namespace xiphtest {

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
inline QByteArray Tool(const QString &Program, const QStringList &Arguments)
{
  QByteArray out, err;
  const int code = lumora::test::RunProgram(Program, Arguments, &out, &err, 30000);
  EXPECT_EQ(code, 0) << Program.toStdString() << " " << Arguments.join(' ').toStdString() << "\n" << err.toStdString();
  return out;
}

// A Python snippet under the system's python3, where python3-mutagen lives.
inline QByteArray Python(const QString &Script, const QStringList &Arguments = {})
{
  return Tool(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), Script} + Arguments);
}

inline QString MakeToneWav(const QString &Folder, const QString &Name, int Seconds, int Rate, int Channels)
{
  const QString path = QDir(Folder).filePath(Name);
  Tool(QStringLiteral("ffmpeg"),
       {"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
        QStringLiteral("sine=frequency=440:duration=%1:sample_rate=%2").arg(Seconds).arg(Rate), "-ac",
        QString::number(Channels), "-c:a", "pcm_s16le", path});
  return path;
}

} // namespace xiphtest
