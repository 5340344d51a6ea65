/*
 * Runs TEncodeThread on tones that sox makes and examines the results with outside programs:
 * names, lengths, tags, error lines and the files left in the folder. The tests fill a
 * TEncodeParams through ParamsFor, adjust it and construct the thread from it. Some then call
 * Execute directly and read the results when it returns, two look just at the names and commands
 * that the thread would use, and the abort test goes through TEncodeWaitThread and waits for its
 * events. Tests that need outside programs ask HaveTools first and are skipped where one is
 * missing.
 */
#include "database/tagjobs/EncodeThreadUnit.h"

#include "audiofile/VXAAudioFileUnit.h"

#include "TestEnvironment.h"
#include "EventWait.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <gtest/gtest.h>

using lumora::test::MakeTempDir;
using lumora::test::RunProgram;

namespace {

// A name that a shell would take apart: quotes, a dollar sign, a semicolon and spaces.
const QString KAwkwardName = QStringLiteral("It's \"a\" $HOME; tone");

// Gives up at the first program that is not found on PATH.
bool HaveTools(std::initializer_list<const char *> Tools)
{
  for (const char *Tool : Tools)
    if (QStandardPaths::findExecutable(QString::fromLatin1(Tool)).isEmpty())
      return false;
  return true;
}

// Makes a stereo 16-bit sine of 440 Hz; sox takes the file format from the extension of Path. The
// path is returned so that a call can stand directly in a list of sources.
QString Tone(const QString &Path, double Seconds, int Rate = 44100)
{
  const int Rc = RunProgram(QStringLiteral("sox"),
                            {QStringLiteral("-n"), QStringLiteral("-r"), QString::number(Rate), QStringLiteral("-c"),
                             QStringLiteral("2"), QStringLiteral("-b"), QStringLiteral("16"), Path,
                             QStringLiteral("synth"), QString::number(Seconds), QStringLiteral("sine"),
                             QStringLiteral("440"), QStringLiteral("vol"), QStringLiteral("0.5")});
  // An ASSERT cannot be used in a function that returns a value, so a failing sox is recorded here
  // and the test goes on.
  EXPECT_EQ(Rc, 0) << Path.toStdString();
  return Path;
}

// A program that fails marks the test as failed, but what it printed is still returned. Trimming
// drops the final line break, so a result compares directly with a text such as "44100".
QString Output(const QString &Program, const QStringList &Arguments)
{
  QByteArray Out;
  EXPECT_EQ(RunProgram(Program, Arguments, &Out), 0) << Program.toStdString();
  return QString::fromUtf8(Out).trimmed();
}

// soxi -D prints the length in seconds with its fraction. Output that is not a number becomes 0,
// which no expected length here matches.
double Seconds(const QString &File) { return Output(QStringLiteral("soxi"), {QStringLiteral("-D"), File}).toDouble(); }

TEncodeParams ParamsFor(quint8 Format, const QStringList &Sources)
{
  TEncodeParams Params;
  Params.Format = Format;
  // Preset 1 stands for "-b 128", as the command test shows, and applies as long as no custom
  // options are set.
  Params.LamePresetParams = LamePresetToParams(1);
  // Positions count from 1, while the made-up identifier ends in the index from 0. Its fixed
  // length holds for up to ten sources, with the indexes 0 to 9.
  for (int I = 0; I < Sources.size(); ++I)
    Params.FileList.AddItem(QString(), Sources[I], true, true, true, I + 1,
                            QStringLiteral("{00000000-0000-4000-8000-00000000000%1}").arg(I));
  return Params;
}

// Hidden files are listed too, so a partial file under a dotted name would be noticed. Folders are
// not.
QStringList Leftovers(const QString &Folder)
{
  return QDir(Folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

struct TFormatCase
{
  // Also becomes the last part of the test's name, so it may hold just letters, digits and
  // underscores.
  const char *Name;
  quint8 Format;
  const char *Extension;
};

// GoogleTest finds this by the type of its argument, so it has to stay in the namespace of
// TFormatCase. Without it, failure messages would show the raw bytes of the struct.
void PrintTo(const TFormatCase &Case, std::ostream *Stream) { *Stream << Case.Name; }

class EncodeFormatTest : public ::testing::TestWithParam<TFormatCase>
{};

} // namespace

// A tagged 3 s FLAC tone with an awkward name, encoded by the real encoder, read back by the
// format's own tools: length, the carried-over tags and the ReplayGain tags of the gain tool.
TEST_P(EncodeFormatTest, EncodesWithTheRealEncoderCarryingTagsAndReplayGain)
{
  if (!HaveTools({"sox", "soxi", "lame", "flac", "metaflac", "oggenc", "ogginfo", "mp3gain", "vorbisgain"}))
    GTEST_SKIP() << "encoders or gain tools are not installed";
  const TFormatCase Case = GetParam();
  const QString SourceFolder = MakeTempDir(QStringLiteral("source folder"));
  // The output folder has a space and a dollar sign in its name as well, so both ends of the
  // command are tried with characters that a shell would interpret.
  const QString OutFolder = MakeTempDir(QStringLiteral("out $dir"));
  const QString Source = Tone(SourceFolder + QLatin1Char('/') + KAwkwardName + QStringLiteral(".flac"), 3);
  ASSERT_EQ(RunProgram(QStringLiteral("metaflac"),
                       {QStringLiteral("--set-tag=TITLE=Tone \"one\""), QStringLiteral("--set-tag=ARTIST=Sine & Co"),
                        QStringLiteral("--set-tag=ALBUM=Tests"), Source}),
            0);

  TEncodeParams Params = ParamsFor(Case.Format, {Source});
  // No final delimiter: the outputs still go into this folder, not into its parent.
  Params.OutputFolder = OutFolder;
  // All three switches are on for each format, so the thread itself has to pick the tool that
  // suits its output.
  Params.UseMP3Gain = Params.UseFLACGain = Params.UseVorbisGain = true;
  TEncodeThread Thread(Params);
  std::vector<TEncodeProgress> Seen;
  Thread.SetProgressCallback([&Seen](const TEncodeProgress &Progress) { Seen.push_back(Progress); });
  // Called directly and not started as a thread, so the batch is over when it returns and Seen can
  // be read.
  Thread.Execute();

  const QString Expected = OutFolder + QLatin1Char('/') + KAwkwardName + QString::fromLatin1(Case.Extension);
  EXPECT_TRUE(Thread.GetErrors().isEmpty()) << Thread.GetErrors().join('\n').toStdString();
  ASSERT_EQ(Thread.GetOutputFiles(), QStringList{Expected});
  // The output is the sole file, so no temporary file of the encoder or the gain tool has stayed
  // behind.
  EXPECT_EQ(Leftovers(OutFolder), QStringList{QFileInfo(Expected).fileName()});
  // Lossy encoders may pad the sound to whole frames, so the length may differ a little: 3.05 s
  // would pass, 3.2 s would not.
  EXPECT_NEAR(Seconds(Expected), 3.0, 0.1);
  ASSERT_FALSE(Seen.empty());
  // Gain is worked out on finished files, so the reports have to begin with encoding and end with
  // ReplayGain.
  EXPECT_EQ(Seen.front().Stage, esEncoding);
  EXPECT_EQ(Seen.back().Stage, esReplayGain);

  QString Tags;
  switch (Case.Format) {
  // Title and artist are in the ID3 tag, but mp3gain writes its values to an APEv2 tag, so the
  // script reads both. It prints them as NAME=value like the other tools, which lets the three
  // checks below serve all formats. A missing tag raises an error in Python, and Output reports
  // the failed exit.
  case efMP3:
    Tags = Output(QStringLiteral("/usr/bin/python3"),
                  {QStringLiteral("-c"),
                   QStringLiteral("import sys, mutagen.id3, mutagen.apev2\n"
                                  "t = mutagen.id3.ID3(sys.argv[1]); a = mutagen.apev2.APEv2(sys.argv[1])\n"
                                  "print('TITLE=' + str(t['TIT2']), 'ARTIST=' + str(t['TPE1']),\n"
                                  "      'REPLAYGAIN_TRACK_GAIN=' + str(a['REPLAYGAIN_TRACK_GAIN']), sep='\\n')"),
                   Expected});
    break;
  case efFLAC: Tags = Output(QStringLiteral("metaflac"), {QStringLiteral("--export-tags-to=-"), Expected}); break;
  default:
    Tags = Output(QStringLiteral("ogginfo"), {Expected});
    EXPECT_TRUE(Tags.contains(QStringLiteral("Playback length: 0m:03"))) << Tags.toStdString();
    break;
  }
  EXPECT_TRUE(Tags.contains(QStringLiteral("TITLE=Tone \"one\""))) << Tags.toStdString();
  EXPECT_TRUE(Tags.contains(QStringLiteral("ARTIST=Sine & Co"))) << Tags.toStdString();
  EXPECT_TRUE(Tags.contains(QStringLiteral("REPLAYGAIN_TRACK_GAIN="))) << Tags.toStdString();
}

// The generator at the end names each instance after its format, as in ".../MP3" instead of
// ".../0".
INSTANTIATE_TEST_SUITE_P(Formats, EncodeFormatTest,
                         ::testing::Values(TFormatCase{"MP3", efMP3, ".mp3"}, TFormatCase{"FLAC", efFLAC, ".flac"},
                                           TFormatCase{"Ogg", efOgg, ".ogg"}),
                         [](const auto &Info) { return std::string(Info.param.Name); });

TEST(EncodeThreadTest, OutputNamesNeverReplaceTheSourceOrAnExistingFile)
{
  const QString Folder = MakeTempDir(QStringLiteral("names"));
  const QString Out = MakeTempDir(QStringLiteral("out"));
  // Empty files are enough, because the test asks for names and encodes nothing.
  for (const char *Name : {"/a.mp3", "/b.wav", "/c.flac"})
    QFile(Folder + QLatin1String(Name)).open(QIODevice::WriteOnly);
  QFile(Out + QStringLiteral("/c.ogg")).open(QIODevice::WriteOnly);

  struct TCase
  {
    quint8 Format;
    QString OutputFolder;
    QString Source;
    QString Output; // empty: refused
  };
  // An empty output folder means the folder of the source, so a.mp3 encoded to MP3 would land on
  // itself and is refused, while FLAC gives a.flac. Naming that folder outright does not get round
  // the refusal, as b.wav shows. The other folder already holds c.ogg, so the new one becomes
  // "Copy of c.ogg". Two cases both get c.mp3 there, with and without a final slash, since asking
  // for a name creates no file.
  const TCase Cases[] = {
      {efMP3, QString(), Folder + "/a.mp3", QString()},
      {efWAV, QString(), Folder + "/b.wav", QString()},
      {efWAV, Folder + "/", Folder + "/b.wav", QString()},
      {efFLAC, QString(), Folder + "/a.mp3", Folder + "/a.flac"},
      {efMP3, Out, Folder + "/c.flac", Out + "/c.mp3"},
      {efMP3, Out + "/", Folder + "/c.flac", Out + "/c.mp3"},
      {efOgg, Out, Folder + "/c.flac", Out + "/Copy of c.ogg"},
      {efMP3, QString(), Folder + "/c.flac", Folder + "/c.mp3"},
  };
  for (const TCase &Case : Cases) {
    SCOPED_TRACE(Case.Source.toStdString() + " -> " + Case.Output.toStdString());
    TEncodeParams Params = ParamsFor(Case.Format, {Case.Source});
    Params.OutputFolder = Case.OutputFolder;
    TEncodeThread Thread(Params);
    QString Error;
    const QString Name = Thread.MakeOutputName(0, &Error);
    EXPECT_EQ(Name, Case.Output);
    // A refusal is an empty name together with a message that gives the source.
    if (Case.Output.isEmpty()) {
      EXPECT_EQ(Error, QStringLiteral("The output file would replace its source. File: ") + Case.Source);
    }
  }

  TEncodeParams Tracks = ParamsFor(efMP3, {Folder + "/a.mp3", Folder + "/c.flac"});
  Tracks.TempTrackFiles = true;
  // Track files take their number from DatabaseID, padded to three digits: 3 gives track003.wav.
  // The position in the list and the MP3 format asked for play no part.
  Tracks.FileList.GetItem(0).DatabaseID = 3;
  TEncodeThread TrackThread(Tracks);
  EXPECT_TRUE(TrackThread.MakeOutputName(0, nullptr).endsWith(QStringLiteral("/track003.wav")));
}

TEST(EncodeThreadTest, EncoderCommandsAreArgumentListsFromCheckedPrograms)
{
  const QString Folder = MakeTempDir(QStringLiteral("programs"));
  // The space in the name shows that the path is taken as one program and not split into a program
  // and an argument.
  const QString Script = Folder + QStringLiteral("/my lame");
  QFile File(Script);
  ASSERT_TRUE(File.open(QIODevice::WriteOnly));
  File.write("#!/bin/sh\nexit 0\n");
  File.close();
  const QString Plain = Folder + QStringLiteral("/not-executable");
  QFile(Plain).open(QIODevice::WriteOnly);
  // Script alone gets the right to be executed. The other file exists but stays without it, which
  // the third case relies on.
  File.setPermissions(File.permissions() | QFileDevice::ExeOwner);

  struct TCase
  {
    QString Setting;
    QString Default;
    bool Usable;
  };
  // Blanks around a setting are ignored. "./my lame" would reach the script from the current
  // folder, yet relative paths are refused whatever they point to. An empty setting uses the
  // default, looked up on PATH, which is why "sh" is found.
  const TCase Cases[] = {
      {Script, "lame", true},
      {QStringLiteral("  ") + Script + QStringLiteral(" "), "lame", true},
      {Plain, "lame", false},
      {Folder, "lame", false},
      {QStringLiteral("programs/my lame"), "lame", false},
      {QStringLiteral("./my lame"), "lame", false},
      {QStringLiteral("no-such-encoder-here"), "lame", false},
      {QString(), "sh", true},
  };
  // The current folder and PATH belong to the whole process, so both are kept here and put back
  // after the checks; later tests look for their tools on the same PATH.
  const QString OldCwd = QDir::currentPath();
  QDir::setCurrent(Folder);
  // An empty entry and "." on PATH would mean the current folder; neither may be searched.
  const QByteArray OldPath = qgetenv("PATH");
  qputenv("PATH", ":.:" + OldPath);
  for (const TCase &Case : Cases) {
    SCOPED_TRACE(Case.Setting.toStdString());
    QString Reason;
    const QString Program = ResolveOutsideProgram(Case.Setting, Case.Default, &Reason);
    EXPECT_EQ(!Program.isEmpty(), Case.Usable) << Program.toStdString() << Reason.toStdString();
    if (Case.Usable) {
      EXPECT_TRUE(QFileInfo(Program).isAbsolute());
    } else {
      EXPECT_FALSE(Reason.isEmpty());
    }
  }
  // The script of this name lies in the current folder, which PATH now names twice, and it still
  // must not be found. This has to run before PATH is put back.
  EXPECT_TRUE(ResolveOutsideProgram(QStringLiteral("my lame"), QString()).isEmpty());
  qputenv("PATH", OldPath);
  QDir::setCurrent(OldCwd);

  // The user's LAME options replace the preset and are split as a shell splits, never run by one.
  TEncodeParams Params = ParamsFor(efMP3, {});
  Params.LamePath = Script;
  Params.LameCustomParams = QStringLiteral("--preset standard --tt \"a; $(rm -rf x)\" -q 2");
  TEncodeThread Thread(Params);
  QString Program;
  QStringList Arguments;
  ASSERT_TRUE(Thread.MakeEncoderCommand(Folder + "/o\"ut.mp3", Program, Arguments, nullptr));
  EXPECT_EQ(Program, Script);
  // The quoted part arrives as one argument without its quotes, and $(...) stays plain text. The
  // "-" makes LAME read the sound from its standard input, and the output name comes last, with
  // its quote untouched.
  EXPECT_EQ(Arguments,
            (QStringList{"--preset", "standard", "--tt", "a; $(rm -rf x)", "-q", "2", "-", Folder + "/o\"ut.mp3"}));
  // The numbers -1 and 9 both give "-b 192", the same text as preset 3.
  const std::pair<int, const char *> Presets[] = {
      {0, "-b 96"}, {3, "-b 192"}, {5, "-b 320"}, {7, "--alt-preset standard"}, {9, "-b 192"}, {-1, "-b 192"}};
  for (const auto &[Preset, Text] : Presets)
    EXPECT_EQ(LamePresetToParams(Preset), QString::fromLatin1(Text)) << Preset;
  // With the custom options empty the preset from ParamsFor counts again, which is why "-b 128" is
  // expected below.
  Params.LameCustomParams.clear();
  TEncodeThread PresetThread(Params);
  ASSERT_TRUE(PresetThread.MakeEncoderCommand(QStringLiteral("/o.mp3"), Program, Arguments, nullptr));
  EXPECT_EQ(Arguments, (QStringList{"-b", "128", "-", "/o.mp3"}));
}

TEST(EncodeThreadTest, UnreadableSourcesAndMissingEncodersAreErrorLinesAndTheBatchGoesOn)
{
  if (!HaveTools({"sox", "soxi"}))
    GTEST_SKIP() << "sox is not installed";
  const QString Folder = MakeTempDir(QStringLiteral("errors"));
  const QString Good = Tone(Folder + QStringLiteral("/good tone.flac"), 1);
  QFile Text(Folder + QStringLiteral("/words.mp3"));
  ASSERT_TRUE(Text.open(QIODevice::WriteOnly));
  // The name says MP3 but the content is text, so the file has to be refused for what it holds.
  Text.write(QByteArray("plain words, no audio\n").repeated(300));
  Text.close();
  const QString Missing = Folder + QStringLiteral("/missing.ogg");

  // The good source comes last, so it is encoded only if the two failures before it do not end the
  // batch.
  TEncodeThread Wav(ParamsFor(efWAV, {Missing, Text.fileName(), Good}));
  Wav.Execute();
  // Every failed source adds two lines, first the file and then the reason, so two failures make
  // four lines in the order of the list.
  EXPECT_EQ(Wav.GetErrors(),
            (QStringList{"Unable to create source stream. File: " + Missing, "The file could not be opened.",
                         "Unable to create source stream. File: " + Text.fileName(),
                         "The file's format is not recognised/supported."}));
  ASSERT_EQ(Wav.GetOutputFiles(), QStringList{Folder + QStringLiteral("/good tone.wav")});
  // WAV has no encoder padding, so the length must match exactly.
  EXPECT_DOUBLE_EQ(Seconds(Wav.GetOutputFiles().first()), 1.0);

  TEncodeParams Params = ParamsFor(efOgg, {Good});
  // A relative path is refused like those in the test above, although oggenc itself may be
  // installed.
  Params.OggEncPath = QStringLiteral("bin/oggenc");
  TEncodeThread NoEncoder(Params);
  NoEncoder.Execute();
  EXPECT_EQ(NoEncoder.GetErrors(), QStringList{"Could not start encoder"});
  EXPECT_TRUE(NoEncoder.GetOutputFiles().isEmpty());
  EXPECT_FALSE(QFileInfo::exists(Folder + QStringLiteral("/good tone.ogg")));
  QStringList Files = Leftovers(Folder);
  Files.sort();
  // Just the source, the WAV of the first batch and the text file remain: the failed start left no
  // empty Ogg file, and the missing source was not created.
  EXPECT_EQ(Files, (QStringList{"good tone.flac", "good tone.wav", "words.mp3"}));
}

TEST(EncodeThreadTest, AbortInTheMiddleOfABatchLeavesNoPartialFile)
{
  if (!HaveTools({"sox", "lame", "mp3gain"}))
    GTEST_SKIP() << "sox or lame is not installed";
  const QString Folder = MakeTempDir(QStringLiteral("abort"));
  const QString Out = MakeTempDir(QStringLiteral("abort-out"));
  // The second tone lasts two minutes, which gives the abort time to arrive while it is being
  // encoded. The short ones before and after it show what was finished and what was never begun.
  const QStringList Sources{Tone(Folder + QStringLiteral("/one.wav"), 1),
                            Tone(Folder + QStringLiteral("/two.wav"), 120),
                            Tone(Folder + QStringLiteral("/three.wav"), 1)};
  TEncodeParams Params = ParamsFor(efMP3, Sources);
  Params.OutputFolder = Out;
  Params.UseMP3Gain = true;

  TEncodeWaitThread Wait(Params);
  TEncodeProgress AbortedAt;
  bool Done = false;
  Wait.SetProgressEvent([&](const TEncodeProgress &Progress) {
    // Items count from 1, so 2 is the long tone, and a percentage above 0 means that its encoding
    // is under way. AbortedAt keeps item 0 until then, so Abort is called once even if further
    // reports follow.
    if (Progress.CurrentItem == 2 && Progress.Percent > 0 && AbortedAt.CurrentItem == 0) {
      AbortedAt = Progress;
      Wait.Abort();
    }
  });
  Wait.SetDoneEvent([&Done] { Done = true; });
  Wait.Start();
  QElapsedTimer Timer;
  Timer.start();
  // The limit of 30 seconds turns a batch that never ends into a failed assertion instead of a
  // hanging test.
  while (!Done && Timer.elapsed() < 30000)
    lumora::test::AwaitEvents();
  ASSERT_TRUE(Done);

  EXPECT_EQ(AbortedAt.Stage, esEncoding);
  // Proves that the abort fell inside the long file; at 100 there would be no partial output to
  // clean up.
  EXPECT_LT(AbortedAt.Percent, 100);
  // An abort is the user's wish and not an error, so no line is added for it.
  EXPECT_TRUE(Wait.Errors.isEmpty()) << Wait.Errors.join('\n').toStdString();
  EXPECT_EQ(Wait.OutputFiles, QStringList{Out + QStringLiteral("/one.mp3")});
  // Only the finished output: nothing of the aborted one, no later item, no ReplayGain run.
  EXPECT_EQ(Leftovers(Out), QStringList{"one.mp3"});
  QFile One(Out + QStringLiteral("/one.mp3"));
  ASSERT_TRUE(One.open(QIODevice::ReadOnly));
  EXPECT_FALSE(One.readAll().contains("REPLAYGAIN"));
}

TEST(EncodeThreadTest, PreparedChangeSetsGoIntoTheOutputsInsteadOfTheSourceTags)
{
  if (!HaveTools({"sox", "flac", "metaflac"}))
    GTEST_SKIP() << "sox or flac is not installed";
  const QString Folder = MakeTempDir(QStringLiteral("change sets"));
  const QString Source = Tone(Folder + QStringLiteral("/ripped track.wav"), 1);
  TEncodeParams Params = ParamsFor(efFLAC, {Source});
  {
    // This object loads no audio file. It only carries the tags, which are saved under the name
    // the list gives for item 0, where the thread will look for them. The file must therefore be
    // written before Execute.
    TVXAAudioFile ChangeSet;
    ChangeSet.SetTitle(QStringLiteral("From the CD's \"info\""));
    ChangeSet.SetArtist(QStringLiteral("Disc $Artist"));
    ChangeSet.TagImages().SaveID3v2TagToFile(Params.FileList.GetID3v2BackupFile(0));
  }
  // Without this switch the tags would come from the source, and a bare tone from sox has no title
  // to offer.
  Params.ApplyTagFiles = true;
  TEncodeThread Thread(Params);
  Thread.Execute();

  ASSERT_EQ(Thread.GetOutputFiles(), QStringList{Folder + QStringLiteral("/ripped track.flac")});
  EXPECT_TRUE(Thread.GetErrors().isEmpty()) << Thread.GetErrors().join('\n').toStdString();
  const QString Tags =
      Output(QStringLiteral("metaflac"), {QStringLiteral("--export-tags-to=-"), Thread.GetOutputFiles().first()});
  EXPECT_TRUE(Tags.contains(QStringLiteral("TITLE=From the CD's \"info\""))) << Tags.toStdString();
  EXPECT_TRUE(Tags.contains(QStringLiteral("ARTIST=Disc $Artist"))) << Tags.toStdString();
}

TEST(EncodeThreadTest, TrackFilesForBurningAreUntaggedWavsThatReplaceAnEarlierPreparation)
{
  if (!HaveTools({"sox", "soxi", "metaflac"}))
    GTEST_SKIP() << "sox is not installed";
  const QString Folder = MakeTempDir(QStringLiteral("burn"));
  // The rate of 48000 differs from the 44100 expected below, so the check on the rate proves that
  // the sound was converted.
  const QString Source = Tone(Folder + QStringLiteral("/song.flac"), 1, 48000);
  ASSERT_EQ(RunProgram(QStringLiteral("metaflac"), {QStringLiteral("--set-tag=TITLE=Song"), Source}), 0);
  TEncodeParams Params = ParamsFor(efMP3, {Source});
  Params.TempTrackFiles = true;
  Params.UseMP3Gain = true;
  // A path that would be refused if it were used. The empty error list therefore shows that track
  // files skip the gain step, although it is switched on.
  Params.MP3GainPath = QStringLiteral("relative/mp3gain");
  Params.FileList.GetItem(0).DatabaseID = 3;
  // The second pass finds the track file of the first and must write the same name again, where an
  // ordinary output would become a "Copy of".
  for (int Run = 0; Run < 2; ++Run) {
    TEncodeThread Thread(Params);
    Thread.Execute();
    EXPECT_TRUE(Thread.GetErrors().isEmpty()) << Thread.GetErrors().join('\n').toStdString();
    ASSERT_EQ(Thread.GetOutputFiles().size(), 1);
    const QString Track = Thread.GetOutputFiles().first();
    EXPECT_TRUE(Track.endsWith(QStringLiteral("/track003.wav"))) << Track.toStdString();
    EXPECT_DOUBLE_EQ(Seconds(Track), 1.0);
    // A disc takes 44.1 kHz 16-bit stereo only.
    EXPECT_EQ(Output(QStringLiteral("soxi"), {QStringLiteral("-r"), Track}), QStringLiteral("44100"));
    EXPECT_EQ(Output(QStringLiteral("soxi"), {QStringLiteral("-c"), Track}), QStringLiteral("2"));
    EXPECT_EQ(Output(QStringLiteral("soxi"), {QStringLiteral("-b"), Track}), QStringLiteral("16"));
    QFile Wav(Track);
    ASSERT_TRUE(Wav.open(QIODevice::ReadOnly));
    // The title would appear as readable text in the file if the tag had been carried over.
    EXPECT_FALSE(Wav.readAll().contains("Song"));
  }
}

// With the user's agreement an existing output is replaced in one rename; an output the same batch
// wrote a moment ago is never replaced by a later source of the same name.
TEST(EncodeThreadTest, ReplacingAgreedOutputsKeepsTheBatchsOwnOutputs)
{
  if (!HaveTools({"sox", "soxi"}))
    GTEST_SKIP() << "sox is not installed";
  const QString Folder = MakeTempDir(QStringLiteral("replace"));
  const QString Out = MakeTempDir(QStringLiteral("replace-out"));
  // Both sources lead to a.wav. Their lengths of 1 and 2 seconds tell afterwards which output came
  // from which source.
  const QStringList Sources{Tone(Folder + QStringLiteral("/a.flac"), 1), Tone(Folder + QStringLiteral("/a.aiff"), 2)};
  QFile Old(Out + QStringLiteral("/a.wav"));
  ASSERT_TRUE(Old.open(QIODevice::WriteOnly));
  Old.write("older");
  Old.close();
  TEncodeParams Params = ParamsFor(efWAV, Sources);
  Params.OutputFolder = Out;
  Params.ReplaceExisting = true;
  TEncodeThread Thread(Params);
  Thread.Execute();
  EXPECT_TRUE(Thread.GetErrors().isEmpty()) << Thread.GetErrors().join('\n').toStdString();
  // Outputs are listed in the order of the sources. The old a.wav gives way to the first one, and
  // the second has to step aside because that a.wav is now the batch's own.
  EXPECT_EQ(Thread.GetItemOutputs(),
            (QStringList{Out + QStringLiteral("/a.wav"), Out + QStringLiteral("/Copy of a.wav")}));
  EXPECT_DOUBLE_EQ(Seconds(Out + QStringLiteral("/a.wav")), 1.0);
  EXPECT_DOUBLE_EQ(Seconds(Out + QStringLiteral("/Copy of a.wav")), 2.0);
  // Two files in all, so replacing left neither a temporary file nor a backup of the old one.
  EXPECT_EQ(Leftovers(Out).size(), 2);
}
