#pragma once

// Audio files for the rename tests: made by sox, lame and flac, tagged by mutagen (an outside
// writer), so that the program reads what another program wrote.

#include "core/app/L2GlobalUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"

#include "TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QWidget>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>

#include <ostream>

// Readable failure messages for QString comparisons.
inline void PrintTo(const QString &Text, std::ostream *Out) { *Out << '"' << Text.toStdString() << '"'; }

namespace renametest {

// The application object and the built-in texts, as the program has them once started.
inline void StartProgram()
{
  if (!L2Global())
    CreateL2Global({QStringLiteral("lumorastudio")});
  TLumoraTranslationEngine::GetInstance().LoadTranslation(lumora::test::SourceDir() + "/resources/languages/native.xml",
                                                          QString());
}

// argv[1] a JSON list of {file, base, tags}; base is the untagged MP3 or FLAC file copied there,
// tags maps "artist", "title", "album", "track", "rating" (POPM byte), "albumartist" to values.
inline const char kTagScript[] = R"PY(
import sys, json, shutil, os
from mutagen.id3 import ID3, TPE1, TIT2, TALB, TRCK, POPM, TXXX
from mutagen.flac import FLAC
for t in json.loads(sys.argv[1]):
    os.makedirs(os.path.dirname(t["file"]), exist_ok=True)
    shutil.copyfile(t["base"], t["file"])
    tags = t.get("tags", {})
    if not tags:
        continue
    if t["file"].endswith(".flac"):
        f = FLAC(t["file"])
        for k, v in tags.items():
            f[{"track": "tracknumber"}.get(k, k)] = str(v)
        f.save()
        continue
    tag = ID3()
    for key, frame in (("artist", TPE1), ("title", TIT2), ("album", TALB), ("track", TRCK)):
        if key in tags:
            tag.add(frame(encoding=3, text=str(tags[key])))
    if "albumartist" in tags:
        tag.add(TXXX(encoding=3, desc="#Lumora2 AlbumArtist", text=tags["albumartist"]))
    if "rating" in tags:
        tag.add(POPM(email="Lumora", rating=int(tags["rating"]), count=0))
    tag.save(t["file"], v2_version=3)
)PY";

struct TTaggedFile
{
  QString File; // full name
  QJsonObject Tags;
};

// The untagged base files, made once per folder.
inline QString BaseFile(const QString &Folder, const QString &Extension)
{
  const QString file = Folder + QStringLiteral("/base.") + Extension;
  if (QFileInfo::exists(file))
    return file;
  const QString wav = Folder + QStringLiteral("/base.wav");
  EXPECT_EQ(lumora::test::RunProgram(QStringLiteral("sox"),
                                     {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                                      QStringLiteral("-c"), QStringLiteral("2"), wav, QStringLiteral("synth"),
                                      QStringLiteral("0.2"), QStringLiteral("sine"), QStringLiteral("440")}),
            0);
  if (Extension == QLatin1String("mp3"))
    EXPECT_EQ(lumora::test::RunProgram(QStringLiteral("lame"), {QStringLiteral("--quiet"), wav, file}), 0);
  else
    EXPECT_EQ(
        lumora::test::RunProgram(QStringLiteral("flac"), {QStringLiteral("--silent"), QStringLiteral("-o"), file, wav}),
        0);
  return file;
}

inline void MakeFiles(const QString &Folder, const QList<TTaggedFile> &Files)
{
  QJsonArray list;
  for (const TTaggedFile &f : Files)
    list.append(QJsonObject{{QStringLiteral("file"), f.File},
                            {QStringLiteral("base"), BaseFile(Folder, QFileInfo(f.File).suffix())},
                            {QStringLiteral("tags"), f.Tags}});
  QByteArray err;
  ASSERT_EQ(lumora::test::RunProgram(QStringLiteral("/usr/bin/python3"),
                                     {QStringLiteral("-c"), QString::fromUtf8(kTagScript),
                                      QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact))},
                                     nullptr, &err),
            0)
      << err.toStdString();
}

// A screenshot into the build folder.
inline void shot(QWidget &Widget, const QString &Name)
{
  EXPECT_TRUE(Widget.grab().save(lumora::test::BinaryDir() + QStringLiteral("/") + Name + QStringLiteral(".png")));
}

// Runs Action on the modal window of type T as soon as it shows.
template <typename T> void whenShown(std::function<void(T &)> Action)
{
  QTimer::singleShot(0, [Action] {
    auto *window = qobject_cast<T *>(QApplication::activeModalWidget());
    if (!window) {
      ADD_FAILURE() << "the expected window did not open";
      if (QApplication::activeModalWidget())
        QApplication::activeModalWidget()->close();
      return;
    }
    Action(*window);
  });
}

} // namespace renametest
