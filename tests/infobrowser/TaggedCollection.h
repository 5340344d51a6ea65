#pragma once

// A collection filled by the adding job from generated MP3 files tagged with mutagen, and the
// page probe run on it: the ground of the information pages' end-to-end tests.

#include "InfoBrowserFixture.h"

#include "database/adding/AddFilesThreadManagerUnit.h"
#include "database/adding/FileAddThreadUnit.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QThread>

class TaggedCollectionFixture : public InfoBrowserFixture
{
protected:
  // Count tracks of one album in the folder Sub below Root ("01.mp3" ...), titled after the album
  // and numbered; Year is the recording and the release year.
  void AddAlbumFiles(const QString &Sub, const QString &Artist, const QString &Album, const QString &Genre,
                     const QString &Label, const QString &Year, int Count)
  {
    for (int i = 1; i <= Count; ++i)
      FTracks.append(QJsonArray{Root() + QStringLiteral("/%1/%2.mp3").arg(Sub).arg(i, 2, 10, QLatin1Char('0')), Artist,
                                Album, QStringLiteral("%1 %2").arg(Album).arg(i), Genre, Label, Year,
                                QString::number(i)});
  }
  QString Root() const { return Folder + QStringLiteral("/music"); }

  // Writes the files (one short tone, copied and tagged) and adds Root's folders to the
  // collection with the adding job; pictures beside the files become album covers.
  void MakeCollection(int ExpectedTracks)
  {
    static const char kTagScript[] = R"PY(
import sys, json, shutil, os
from mutagen.id3 import ID3, TPE1, TALB, TIT2, TCON, TPUB, TDRC, TDRL, TRCK
for f, artist, album, title, genre, label, year, number in json.loads(sys.argv[2]):
    os.makedirs(os.path.dirname(f), exist_ok=True)
    shutil.copyfile(sys.argv[1], f)
    tag = ID3()
    for frame, text in ((TPE1, artist), (TALB, album), (TIT2, title), (TCON, genre), (TPUB, label), (TDRC, year), (TDRL, year), (TRCK, number)):
        tag.add(frame(encoding=3, text=text))
    tag.save(f, v2_version=4)
)PY";
    const QString wav = Folder + QStringLiteral("/base.wav");
    const QString mp3 = Folder + QStringLiteral("/base.mp3");
    ASSERT_EQ(lumora::test::RunProgram(QStringLiteral("sox"),
                                       {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                                        QStringLiteral("-c"), QStringLiteral("1"), wav, QStringLiteral("synth"),
                                        QStringLiteral("0.2"), QStringLiteral("sine"), QStringLiteral("440")}),
              0);
    ASSERT_EQ(lumora::test::RunProgram(QStringLiteral("lame"), {QStringLiteral("--quiet"), wav, mp3}), 0);
    QByteArray err;
    ASSERT_EQ(lumora::test::RunProgram(QStringLiteral("/usr/bin/python3"),
                                       {QStringLiteral("-c"), QString::fromUtf8(kTagScript), mp3,
                                        QString::fromUtf8(QJsonDocument(FTracks).toJson(QJsonDocument::Compact))},
                                       nullptr, &err),
              0)
        << err.toStdString();
    TFileVolumeList folders, files;
    folders.Add(Root(), VolumeId, true);
    QStringList pictures;
    TFileAddThread(folders, Session, files, false, &pictures, {}, QStringLiteral("*.mp3;")).Execute();
    ASSERT_EQ(files.GetCount(), ExpectedTracks);
    TAddFilesManager job(files, Session, *Module, pictures, TAddFilesOptions());
    QEventLoop loop;
    QObject::connect(&job, &QThread::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
    ASSERT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblDetail")), ExpectedTracks);
  }

  // The probe's page for the arguments after the database and the picture folder.
  QString Probe(const QStringList &Arguments)
  {
    QByteArray out, err;
    EXPECT_EQ(lumora::test::RunProgram(lumora::test::BinaryDir() + QStringLiteral("/bin/lumora-mibpage"),
                                       QStringList{QStringLiteral("--db"), Session.GetConnectionInfo().FileName,
                                                   QStringLiteral("--pictures"), Pictures} +
                                           Arguments,
                                       &out, &err),
              0)
        << err.toStdString();
    return QString::fromLatin1(out);
  }

private:
  QJsonArray FTracks;
};
