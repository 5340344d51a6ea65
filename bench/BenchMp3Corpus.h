#pragma once

// The tag-writing benchmarks' corpus: MP3 files of 17 seconds with an ID3v2.4 tag holding a 30 KB
// cover and an ID3v1 tag, made once into a folder (needs sox and lame; FLAC files alike need flac),
// fresh copies of it for each pass, and the facade's two-stage save every pass is compared with.

#include "audiofile/VXAAudioFileUnit.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>

#include <functional>

namespace benchcorpus {

inline bool Run(const QString &Program, const QStringList &Arguments)
{
  QProcess p;
  p.start(Program, Arguments);
  return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

inline QByteArray Cover()
{
  QByteArray data(30 * 1024, '\0');
  QRandomGenerator gen(7);
  for (char &c : data)
    c = char(gen.bounded(256));
  return QByteArray::fromHex("ffd8ffe000104a46494600010100000100010000") + data + QByteArray::fromHex("ffd9");
}

// Count copies of a seed of 17 seconds ("mp3" by lame or "flac" by flac, made once) in
// Folder/Sub, given an artist, a title, an album and a cover by the facade; Finish does the rest
// to each new one. The files already there are kept.
inline QStringList TaggedCorpus(const QString &Folder, const QString &Sub, const QString &Kind, int Count,
                                const std::function<void(const QString &)> &Finish = {})
{
  QDir().mkpath(Folder + QLatin1Char('/') + Sub);
  const QString wav = Folder + QStringLiteral("/base.wav");
  const QString seed = Folder + QStringLiteral("/seed.") + Kind;
  const QStringList encoder = Kind == QLatin1String("mp3") ? QStringList{QStringLiteral("lame"),
                                                                         QStringLiteral("--quiet"),
                                                                         QStringLiteral("-b"),
                                                                         QStringLiteral("128"),
                                                                         wav,
                                                                         seed}
                                                           : QStringList{QStringLiteral("flac"),
                                                                         QStringLiteral("--silent"),
                                                                         QStringLiteral("-f"),
                                                                         QStringLiteral("-o"),
                                                                         seed,
                                                                         wav};
  if (!QFile::exists(seed) &&
      !((QFile::exists(wav) ||
         Run(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                                     QStringLiteral("-c"), QStringLiteral("2"), wav, QStringLiteral("synth"),
                                     QStringLiteral("17"), QStringLiteral("sine"), QStringLiteral("440")})) &&
        Run(encoder.first(), encoder.mid(1))))
    qFatal("sox or the encoder failed");
  const QByteArray cover = Cover();
  QStringList files;
  for (int i = 0; i < Count; ++i) {
    const QString name = Folder + QStringLiteral("/%1/%2.%3").arg(Sub).arg(i, 5, 10, QLatin1Char('0')).arg(Kind);
    files << name;
    if (QFile::exists(name))
      continue;
    QFile::copy(seed, name);
    TVXAAudioFile file;
    file.LoadFromFile(name);
    file.SetArtist(QStringLiteral("Artist %1").arg(i % 300));
    file.SetTitle(QStringLiteral("Title %1").arg(i));
    file.SetAlbum(QStringLiteral("Album %1").arg(i % 200));
    file.FrameEditor().SetID3v2Picture(3, QString(), QStringLiteral("image/jpeg"), cover);
    file.SaveToFile();
    if (Finish)
      Finish(name);
  }
  return files;
}

// Count MP3 files in Folder/corpus, each with an ID3v1 tag beside its ID3v2 tag.
inline QStringList MakeCorpus(const QString &Folder, int Count)
{
  return TaggedCorpus(Folder, QStringLiteral("corpus"), QStringLiteral("mp3"), Count, [&Folder](const QString &Name) {
    TVXAAudioFile saved;
    saved.LoadFromFile(Name);
    const QString id3v1 = Folder + QStringLiteral("/v1.tmp");
    saved.TagImages().SaveID3v1TagToFile(id3v1, false, false);
    saved.Writer().WriteTagFilesIntoFile(Name, QString(), id3v1, QString());
  });
}

// Copies of the files in a new Folder, read once so the page cache is warm.
inline QStringList FreshCopies(const QStringList &Files, const QString &Folder)
{
  QDir(Folder).removeRecursively();
  QDir().mkpath(Folder);
  QStringList copies;
  for (const QString &file : Files) {
    copies << Folder + QLatin1Char('/') + QFileInfo(file).fileName();
    QFile::copy(file, copies.last());
    QFile copy(copies.last());
    if (copy.open(QIODevice::ReadOnly))
      copy.readAll();
  }
  return copies;
}

inline double FilesPerSecond(const QStringList &Files, const std::function<void(const QStringList &)> &Work)
{
  QElapsedTimer timer;
  timer.start();
  Work(Files);
  return Files.size() * 1000.0 / std::max<qint64>(1, timer.elapsed());
}

// The facade's two-stage save of one changed title in every file.
inline void SaveEachFile(const QStringList &Files)
{
  for (const QString &name : Files) {
    TVXAAudioFile file;
    file.LoadFromFile(name);
    file.SetTitle(file.GetArtist());
    file.SaveToFile();
  }
}

} // namespace benchcorpus
