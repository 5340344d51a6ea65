/*
 * Gives the encoder window tests a fixture that creates the application object, loads the
 * interface texts and answers message boxes from a script, along with helpers that build short
 * audio sources and read results back through external programs. The helpers check their tools
 * with EXPECT, so a failed tool marks the test as failed but a path or text still comes back.
 */
#pragma once

// The program's application object, texts and a scripted message box for the encoder windows,
// and the small audio files they convert.

#include "core/app/L2GlobalUnit.h"
#include "platform/MessageBoxService.h"
#include "platform/PlatformSeams.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"

#include "ModalWindow.h"
#include "TestEnvironment.h"
#include "EventWait.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace lumora::test::encode {

// An empty result from findExecutable means the program was not found, and the first one missing
// ends the search.
inline bool HaveTools(std::initializer_list<const char *> Tools)
{
  for (const char *tool : Tools)
    if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
      return false;
  return true;
}

class EncoderWindowTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // TearDown does not free the application object, so settings changed by one test are still in
    // force for the next test in the same process.
    if (!L2Global())
      CreateL2Global({QStringLiteral("lumorastudio")});
    TLumoraTranslationEngine::GetInstance().LoadTranslation(SourceDir() + "/resources/languages/native.xml", QString());
    InstallMessageBoxService(&Answers);
  }
  // Answers dies with the fixture, so the installed pointer to it is cleared first.
  void TearDown() override { InstallMessageBoxService(nullptr); }

  TScriptedMessageBoxService Answers;
};

// A sine tone made by sox.
inline QString Tone(const QString &Path, double Seconds)
{
  EXPECT_EQ(RunProgram("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", Path, "synth", QString::number(Seconds),
                               "sine", "440", "vol", "0.5"}),
            0)
      << Path.toStdString();
  return Path;
}

// The three sources of a conversion: a plain WAVE, a tagged MP3 and a tagged FLAC file.
struct TSources
{
  QString Wave, MP3, FLAC;
  QStringList All() const { return {Wave, MP3, FLAC}; }
};

inline TSources MakeSources(const QString &Folder)
{
  // The names hold spaces and even double quotes, so a path put into a command line without proper
  // quoting would fail here.
  TSources sources{Folder + "/plain tone.wav", Folder + "/tagged \"mp3\".mp3", Folder + "/tagged flac.flac"};
  Tone(sources.Wave, 2);
  const QString temp = Tone(Folder + "/.base.wav", 2);
  EXPECT_EQ(RunProgram("lame", {"--quiet", temp, sources.MP3}), 0);
  EXPECT_EQ(RunProgram("flac", {"--silent", "-f", "-o", sources.FLAC, temp}), 0);
  QFile::remove(temp);
  QByteArray err;
  // The path reaches the script as sys.argv[1], so its quotes need no escaping.
  EXPECT_EQ(RunProgram("/usr/bin/python3",
                       {"-c",
                        "import sys\n"
                        "from mutagen.id3 import ID3, TPE1, TALB, TIT2\n"
                        "t = ID3()\n"
                        "t.add(TPE1(encoding=3, text='Mira Sol'))\n"
                        "t.add(TALB(encoding=3, text='Tides'))\n"
                        "t.add(TIT2(encoding=3, text='Undertow'))\n"
                        "t.save(sys.argv[1], v2_version=3)\n",
                        sources.MP3},
                       nullptr, &err),
            0)
      << err.toStdString();
  EXPECT_EQ(RunProgram("metaflac", {"--set-tag=ARTIST=Kalle Berg", "--set-tag=ALBUM=Fjord",
                                    "--set-tag=TITLE=Morning Ice", sources.FLAC}),
            0);
  return sources;
}

using lumora::test::OnModal;

// Processes events until Done holds or 60 s have passed.
inline bool WaitFor(const std::function<bool()> &Done)
{
  QElapsedTimer timer;
  timer.start();
  while (!Done() && timer.elapsed() < 60000)
    lumora::test::AwaitEvents();
  // Done is asked once more, so a condition that came true during the last wait still counts.
  return Done();
}

inline QString Output(const QString &Program, const QStringList &Arguments)
{
  QByteArray out, err;
  EXPECT_EQ(RunProgram(Program, Arguments, &out, &err), 0) << Program.toStdString() << ": " << err.toStdString();
  return QString::fromUtf8(out).trimmed();
}

} // namespace lumora::test::encode
