#pragma once

// Audio files for the tag tools' tests: encoded by ffmpeg, tagged and read back by mutagen, so
// that the program is checked against what other programs write and read.

#include "TestEnvironment.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>

namespace tagtooltest {

// File as Make writes it, where Make runs only the first time a process asks for Key: the files
// of these tests that ffmpeg makes are bit-exact (the same bytes every time), so later ones are
// copies of the first.
inline void MadeOnce(const QString &Key, const QString &File, const std::function<void()> &Make)
{
  static QHash<QString, QByteArray> made;
  if (const auto known = made.constFind(Key); known != made.constEnd()) {
    lumora::test::WriteFile(File, *known);
    return;
  }
  Make();
  // A file Make failed to write (or a test that already failed) is not kept for the next ones.
  if (!::testing::Test::HasFailure() && QFileInfo::exists(File))
    made.insert(Key, lumora::test::ReadFile(File));
}

// A short tone in the format the extension names (mp3, ogg, flac, wma), without tags.
inline void MakeAudio(const QString &File)
{
  QDir().mkpath(QFileInfo(File).path());
  const QString ext = QFileInfo(File).suffix();
  MadeOnce(QStringLiteral("tone.") + ext, File, [&] {
    const QString codec = ext == QLatin1String("mp3")   ? QStringLiteral("libmp3lame")
                          : ext == QLatin1String("ogg") ? QStringLiteral("libvorbis")
                          : ext == QLatin1String("wma") ? QStringLiteral("wmav2")
                                                        : QStringLiteral("flac");
    ASSERT_EQ(lumora::test::RunProgram(QStringLiteral("ffmpeg"),
                                       {QStringLiteral("-v"), QStringLiteral("quiet"), QStringLiteral("-y"),
                                        QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                        QStringLiteral("sine=duration=0.3"), QStringLiteral("-map_metadata"),
                                        QStringLiteral("-1"), QStringLiteral("-fflags"), QStringLiteral("+bitexact"),
                                        QStringLiteral("-c:a"), codec, File}),
              0)
        << File.toStdString();
  });
}

// Runs Python code with mutagen at hand; sys.argv[1:] are Args. Returns what it printed.
inline QString Py(const QString &Code, const QStringList &Args = {})
{
  QByteArray out, err;
  const int rc = lumora::test::RunProgram(
      QStringLiteral("/usr/bin/python3"),
      QStringList{
          QStringLiteral("-c"),
          QStringLiteral(
              "import sys\nimport mutagen.id3\nglobals().update(vars(mutagen.id3))\nfrom mutagen.apev2 import APEv2\n"
              "from mutagen.flac import FLAC, Picture\nfrom mutagen.oggvorbis import OggVorbis\n"
              "from mutagen.asf import ASF, ASFGUIDAttribute\n") +
              Code} +
          Args,
      &out, &err);
  EXPECT_EQ(rc, 0) << err.toStdString();
  return QString::fromUtf8(out).trimmed();
}

// The ID3v1 tag of a file as title|artist|album|year, empty when it has none.
inline QString ID3v1Of(const QString &File)
{
  const QByteArray data = lumora::test::ReadFile(File);
  if (data.size() < 128 || !data.right(128).startsWith("TAG"))
    return {};
  const QByteArray tag = data.right(128);
  const auto field = [&tag](int Offset, int Length) {
    return QString::fromLatin1(tag.mid(Offset, Length).split('\0').first()).trimmed();
  };
  return field(3, 30) + QLatin1Char('|') + field(33, 30) + QLatin1Char('|') + field(63, 30) + QLatin1Char('|') +
         field(93, 4);
}

// True when ffmpeg decodes the whole audio stream without an error (the test covers are no real pictures).
inline bool Decodes(const QString &File)
{
  QByteArray out, err;
  const int rc = lumora::test::RunProgram(QStringLiteral("ffmpeg"),
                                          {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-xerror"),
                                           QStringLiteral("-i"), File, QStringLiteral("-map"), QStringLiteral("0:a"),
                                           QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")},
                                          &out, &err);
  return rc == 0;
}

} // namespace tagtooltest
