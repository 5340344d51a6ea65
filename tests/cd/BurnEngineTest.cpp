// The burn engines: the media codes, the CD WAVE check, the image writer's BIN/CUE discs read back
// by cd-info, its refusals and its erase, and libburn on its "stdio:" pseudo-drive up to the
// library's own refusal of audio tracks, with the CD-TEXT packs read back by cdrskin.

#include "EncodeTestSupport.h"

#include "cd/BurnEngineUnit.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>

using namespace lumora::test;
using namespace lumora::test::encode;

namespace BurnEngineTest_cpp {

// Runs sox with a null input and its synth effect to make a half-volume 440 Hz sine of the given
// length. A failed run is recorded as a test failure but does not stop the test, and the path
// comes back either way so the call can be nested in another one.
QString Sox(const QString &Path, const QStringList &Format, double Seconds)
{
  QStringList arguments{"-n"};
  // The order is part of sox's command line: format options apply to the file name that follows
  // them, so they must stand before Path, and the effects must stand after it.
  arguments << Format << Path << "synth" << QString::number(Seconds) << "sine"
            << "440"
            << "vol"
            << "0.5";
  EXPECT_EQ(RunProgram("sox", arguments), 0) << Path.toStdString();
  return Path;
}

// Builds a job with one track per file, titled "Song 1", "Song 2" and so on. The accented disc
// title and the double quotes in the performer of every track after the first are there to
// exercise text encoding and quoting, and later checks expect exactly these strings.
TBurnJob Job(const QStringList &Files, int Mode)
{
  TBurnJob job;
  job.DiscTitle = "Tides Café";
  job.DiscPerformer = "Mira Sol";
  job.WriteMode = Mode;
  for (int i = 0; i < Files.size(); ++i)
    job.Tracks << TBurnTrack{Files.at(i), QStringLiteral("Song %1").arg(i + 1),
                             i == 0 ? "Mira Sol" : "Kalle \"KB\" Berg"};
  return job;
}

// Scans the engine afresh, so a second call sees what a write or an erase has changed. With no
// device found, value(0) yields a default-constructed one, so the failed count is reported without
// an out-of-range access.
TBurnerDevice Only(IBurnEngine &Engine)
{
  const QList<TBurnerDevice> devices = Engine.ScanDevices();
  EXPECT_EQ(devices.size(), 1);
  return devices.value(0);
}

// Returns what cd-info prints for a cue sheet, read as UTF-8 so that accented CD-TEXT can be
// compared. Its error output appears only in the failure message.
QString CdInfo(const QString &Cue)
{
  QByteArray out, err;
  EXPECT_EQ(RunProgram("cd-info", {"--no-device-info", "--no-header", "--cue-file", Cue}, &out, &err), 0)
      << err.toStdString();
  return QString::fromUtf8(out);
}

} // namespace BurnEngineTest_cpp

using namespace BurnEngineTest_cpp;

// Checks the path from a drive's profile number to a media code, and from that code to its text
// and its three properties.
TEST(BurnMedia, ProfilesMapOntoTheMediaCodesAndTheirKinds)
{
  struct TCase
  {
    int Profile;
    bool NoMedium;
    int Code;
    const char *Text;
    bool Writable, Rewritable, DVD;
  };
  // The last three rows are the special ones. A profile outside the known set gives code 0, which
  // still counts as writable. A missing medium overrides the profile: 0x09 alone gives code 2, but
  // with NoMedium set it gives 14, also writable.
  const TCase cases[] = {
      {0x08, false, 1, "CD-ROM", false, false, false},
      {0x09, false, 2, "CD-R", true, false, false},
      {0x0a, false, 3, "CD-RW", true, true, false},
      {0x10, false, 4, "DVD-ROM", false, false, true},
      {0x11, false, 5, "DVD-R", true, false, true},
      {0x14, false, 8, "DVD-RW SR (Sequential Recording)", true, true, true},
      {0x1a, false, 9, "DVD+RW", true, true, true},
      {0x1b, false, 13, "DVD+R", true, false, true},
      {0xffff, false, 0, "Unknown", true, false, false},
      {0x43, false, 0, "Unknown", true, false, false},
      {0x09, true, 14, "Empty", true, false, false},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Profile);
    const int code = BurnMedia::CodeOfProfile(c.Profile, c.NoMedium);
    EXPECT_EQ(code, c.Code);
    EXPECT_EQ(BurnMedia::MediaTypeText(code), c.Text);
    EXPECT_EQ(BurnMedia::IsWritable(code), c.Writable);
    EXPECT_EQ(BurnMedia::IsRewritable(code), c.Rewritable);
    EXPECT_EQ(BurnMedia::IsDVD(code), c.DVD);
  }
  // The codes past the table: writable, 15 also a DVD and 18 also rewritable.
  EXPECT_EQ(BurnMedia::MediaTypeText(15), "");
  EXPECT_TRUE(BurnMedia::IsWritable(15) && BurnMedia::IsDVD(15) && !BurnMedia::IsRewritable(15));
  EXPECT_TRUE(BurnMedia::IsWritable(18) && BurnMedia::IsRewritable(18) && !BurnMedia::IsDVD(18));
}

// A wave file is accepted when it has 44.1 kHz, stereo, 16-bit integer samples. The other rows
// depart from that in sample rate, channel count, sample size or sample encoding, and an MP3 and a
// missing file must come back invalid as well.
TEST(BurnWave, OnlyCDSamplesAreTakenAsTheyAre)
{
  if (!HaveTools({"sox", "lame"}))
    GTEST_SKIP() << "sox or lame is not installed";
  const QString folder = MakeTempDir("burn-wave");
  struct TCase
  {
    const char *Name;
    QStringList Format;
    bool Valid;
  };
  const TCase cases[] = {
      {"cd.wav", {"-r", "44100", "-c", "2", "-b", "16"}, true},
      {"48k.wav", {"-r", "48000", "-c", "2", "-b", "16"}, false},
      {"mono.wav", {"-r", "44100", "-c", "1", "-b", "16"}, false},
      {"24bit.wav", {"-r", "44100", "-c", "2", "-b", "24"}, false},
      {"float.wav", {"-r", "44100", "-c", "2", "-e", "floating-point", "-b", "32"}, false},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    const TCDWaveInfo info = ReadCDWaveInfo(Sox(folder + "/" + c.Name, c.Format, 1));
    EXPECT_EQ(info.Valid, c.Valid);
    if (c.Valid) {
      // The samples start after the 12-byte RIFF header, a 24-byte format chunk and the 8-byte
      // data chunk header, 44 bytes in all. One second of sound is 44100 frames of two 2-byte
      // samples, so 176400 bytes.
      EXPECT_EQ(info.DataOffset, 44);
      EXPECT_EQ(info.DataSize, 44100 * 4);
    }
  }
  const QString mp3 = folder + "/song.mp3";
  // This has to be an assertion: if lame failed, the MP3 would be missing, and the next check
  // would pass for the wrong reason. It reads the cd.wav left by the first row of the loop.
  ASSERT_EQ(RunProgram("lame", {"--quiet", folder + "/cd.wav", mp3}), 0);
  EXPECT_FALSE(ReadCDWaveInfo(mp3).Valid);
  EXPECT_FALSE(ReadCDWaveInfo(folder + "/missing.wav").Valid);
}

// Covers scanning: the prefix of each address selects the kind of disc, and an image that already
// exists under the address counts as used space.
TEST(ImageBurnEngine, ListsItsWritersByKindAndAnImageOnTheDiscAsWritten)
{
  const QString folder = MakeTempDir("burn-kinds");
  QFile written(folder + "/old.cue"), bin(folder + "/old.bin");
  ASSERT_TRUE(written.open(QIODevice::WriteOnly) && bin.open(QIODevice::WriteOnly));
  // A CD second is 75 blocks of 2352 bytes, so this minute takes 4500 blocks. The .cue stays
  // empty, so that figure cannot come from it.
  bin.write(QByteArray(75 * 2352 * 60, '\0')); // one minute
  written.close();
  bin.close();
  // The order matters, because the expected rows below and the indexes used with devices.at()
  // follow it.
  TImageBurnEngine engine({"image:" + folder + "/a", "image-cdrw:" + folder + "/b", "image-dvd:" + folder + "/c",
                           "image-empty:" + folder + "/d", "image:" + folder + "/old"});
  const QList<TBurnerDevice> devices = engine.ScanDevices();
  ASSERT_EQ(devices.size(), 5);
  struct TExpected
  {
    int Media;
    bool Usable;
    qint64 Total, Free;
  };
  // 360000 blocks are 80 minutes at 75 blocks a second. The last row is the existing image, which
  // leaves 355500 of them free.
  const TExpected expected[] = {
      {bmCDR, true, 360000, 360000}, {bmCDRW, true, 360000, 360000},       {bmDVDR, true, 2298496, 2298496},
      {bmEmpty, false, 0, 0},        {bmCDR, true, 360000, 360000 - 4500},
  };
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(devices.at(i).Address.toStdString());
    // A writer without a disc can still write, so CanWrite holds for all five. The missing disc
    // shows in DiscUsable and in the zero block counts instead.
    EXPECT_TRUE(devices.at(i).CanWrite);
    EXPECT_EQ(devices.at(i).MediaType, expected[i].Media);
    EXPECT_EQ(devices.at(i).DiscUsable, expected[i].Usable);
    EXPECT_EQ(devices.at(i).TotalBlocks, expected[i].Total);
    EXPECT_EQ(devices.at(i).FreeBlocks, expected[i].Free);
    EXPECT_TRUE(devices.at(i).TrackAtOnce && devices.at(i).SessionAtOnce && devices.at(i).DiscAtOncePQ &&
                devices.at(i).DiscAtOnceRawPW && devices.at(i).TestWrite);
  }
  EXPECT_EQ(devices.at(1).Address, "image-cdrw:" + folder + "/b");
  engine.Open(devices.at(2));
  const QList<TBurnSpeed> speeds = engine.GetSpeedList();
  ASSERT_FALSE(speeds.isEmpty());
  // The speed comes from the opened DVD writer: 22160 / 16 is 1385 KB/s, the single speed of a DVD
  // and not that of a CD.
  EXPECT_EQ(speeds.last().StrSpeed, "16x (22160 KB/s)");
  // An address that was not among those given to the constructor is refused by Open, even though
  // its prefix is valid.
  TBurnerDevice unknown;
  unknown.Address = "image:" + folder + "/unknown";
  EXPECT_THROW(engine.Open(unknown), EBurnEngine);
}

// Follows a whole write through BurnOperation::Run, then lets an outside program read the result
// back. It also checks that a written disc refuses a second write and that track-at-once leaves
// out the CD-TEXT.
TEST(ImageBurnEngine, WritesTheTracksAsABinAndCueThatCdInfoReadsWithTheirCDText)
{
  if (!HaveTools({"sox", "cd-info"}))
    GTEST_SKIP() << "sox or cd-info is not installed";
  const QString folder = MakeTempDir("burn-image");
  const QStringList tracks{Tone(folder + "/one.wav", 1.5), Tone(folder + "/two.wav", 2)};
  TImageBurnEngine engine({"image:" + folder + "/disc", "image:" + folder + "/tao"});
  const QList<TBurnerDevice> devices = engine.ScanDevices();
  engine.Open(devices.at(0));
  QList<int> progress;
  QStringList lines;
  bool onMainThread = true;
  TBurnCallbacks callbacks;
  // The flag accumulates, so a single report arriving on another thread is enough to fail the
  // check after the run.
  callbacks.Progress = [&](int Percent) {
    progress << Percent;
    onMainThread = onMainThread && QThread::currentThread() == qApp->thread();
  };
  callbacks.Log = [&](TBurnLogKind, const QString &Text) { lines << Text; };
  // The engine reports to the callbacks that Run passes in, not to the ones defined above. Run
  // brings those reports to the calling thread, so handing the outer callbacks straight to Write
  // would bypass what is being tested.
  BurnOperation::Run([&](const TBurnCallbacks &Reports) { engine.Write(Job(tracks, bwmDiscAtOnceRawPW), Reports); },
                     callbacks);
  EXPECT_TRUE(onMainThread) << "the reports reach the calling thread";
  EXPECT_EQ(progress.count(100), 2);
  EXPECT_TRUE(lines.contains("Writing track 2 of 2")) << lines.join('|').toStdString();
  EXPECT_FALSE(engine.IsOpen()) << "a write ends with the disc ejected";
  // The operations log shows the order, with the eject after the write. That is why the engine is
  // no longer open and each further write in this test needs its own Open.
  EXPECT_EQ(engine.Operations(),
            (QStringList{"write " + folder + "/disc mode 6 test 0 tracks 2", "eject " + folder + "/disc"}));

  // 1.5 s are 112.5 blocks: the first track is padded to 113.
  EXPECT_EQ(QFileInfo(folder + "/disc.bin").size(), (113 + 150) * 2352);
  const QString info = CdInfo(folder + "/disc.cue");
  // cd-info's times include the two-second lead of 150 blocks before block 0, which is why track 1
  // starts at 00:02:00. Track 2 starts at block 113, one second and 38 blocks later, so at
  // 00:03:38. The leadout at block 113 + 150 = 263 becomes 00:05:38, and 170 is its conventional
  // track number.
  EXPECT_TRUE(info.contains(QRegularExpression(R"(  1: 00:02:00  000000 audio)"))) << info.toStdString();
  EXPECT_TRUE(info.contains(QRegularExpression(R"(  2: 00:03:38  000113 audio)"))) << info.toStdString();
  EXPECT_TRUE(info.contains(QRegularExpression(R"(170: 00:05:38  000263 leadout)"))) << info.toStdString();
  // The cue sheet delimits strings with double quotes, so those in the second performer's name
  // arrive as single quotes, while the accented letter survives as UTF-8.
  for (const char *text : {"CD-TEXT for Disc:\n\tTITLE: Tides Caf\xc3\xa9\n\tPERFORMER: Mira Sol",
                           "CD-TEXT for Track  1:\n\tTITLE: Song 1\n\tPERFORMER: Mira Sol",
                           "CD-TEXT for Track  2:\n\tTITLE: Song 2\n\tPERFORMER: Kalle 'KB' Berg"})
    EXPECT_TRUE(info.contains(QString::fromUtf8(text))) << text << "\n" << info.toStdString();

  // The disc is written now; a mode without CD-TEXT leaves the titles out.
  EXPECT_NE(engine.ScanDevices().at(0).FreeBlocks, engine.ScanDevices().at(0).TotalBlocks);
  engine.Open(devices.at(0));
  EXPECT_THROW(engine.Write(Job(tracks, bwmDiscAtOnceRawPW), {}), EBurnEngine);
  engine.Open(devices.at(1));
  engine.Write(Job(tracks, bwmTrackAtOnce), {});
  EXPECT_TRUE(CdInfo(folder + "/tao.cue").contains("No CD-TEXT on Disc."));
  // No temporary .part file may remain after the two finished writes and the refused one. The
  // Hidden flag makes the listing include names that begin with a dot.
  EXPECT_EQ(QDir(folder).entryList({"*.part"}, QDir::Files | QDir::Hidden), QStringList());
}

// Goes through the reasons for refusing a write and an erase, then a test write. The three writers
// share one folder, so a single listing at the end shows whether anything left a file behind.
TEST(ImageBurnEngine, RefusesWhatTheDiscCannotTakeAndTestWritesNothing)
{
  if (!HaveTools({"sox"}))
    GTEST_SKIP() << "sox is not installed";
  const QString folder = MakeTempDir("burn-refusals");
  const QString cd = Tone(folder + "/cd.wav", 1);
  const QString mono = Sox(folder + "/mono.wav", {"-r", "44100", "-c", "1", "-b", "16"}, 1);
  TImageBurnEngine engine(
      {"image:" + folder + "/cdr", "image-dvd:" + folder + "/dvd", "image-empty:" + folder + "/none"});
  const QList<TBurnerDevice> devices = engine.ScanDevices();
  struct TCase
  {
    int Device;
    QString File;
    const char *Error;
  };
  const TCase cases[] = {
      {1, cd, "audio track prohibited by non-CD"},
      {2, cd, "There is no disc in the writer."},
      {0, mono, "is not a WAVE file of 44.1 kHz 16-bit stereo samples."},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Error);
    engine.Open(devices.at(c.Device));
    // The exception is caught by hand because its message is compared. ADD_FAILURE does not throw,
    // so reaching it is reported as a failure and the loop continues with the next case.
    try {
      engine.Write(Job({c.File}, bwmDiscAtOnceRawPW), {});
      ADD_FAILURE() << "written";
    } catch (const EBurnEngine &Error) {
      EXPECT_TRUE(Error.Message().contains(c.Error)) << Error.Message().toStdString();
    }
  }
  engine.Open(devices.at(0));
  try {
    // A CD-R can be written but not rewritten, so Blank refuses it even though this disc is still
    // empty.
    engine.Blank({}, {});
    ADD_FAILURE() << "a CD-R was erased";
  } catch (const EBurnEngine &Error) {
    EXPECT_EQ(Error.Message(), "The disc in the writer cannot be erased.");
  }
  TBurnJob test = Job({cd}, bwmDiscAtOnceRawPW);
  test.TestWrite = true;
  engine.Write(test, {});
  // Just the two source files may remain, which covers the test write and also the refused writes
  // before it.
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), (QStringList{"cd.wav", "mono.wav"}));
  EXPECT_EQ(engine.ScanDevices().at(0).FreeBlocks, 360000);
}

// Writes a CD-RW image and erases it again. The disc is scanned and opened anew between the steps,
// because the write ends with an eject.
TEST(ImageBurnEngine, ErasingACDRWTakesItsImage)
{
  if (!HaveTools({"sox"}))
    GTEST_SKIP() << "sox is not installed";
  const QString folder = MakeTempDir("burn-erase");
  TImageBurnEngine engine({"image-cdrw:" + folder + "/rw"});
  engine.Open(Only(engine));
  engine.Write(Job({Tone(folder + "/a.wav", 1)}, bwmSessionAtOnce), {});
  ASSERT_TRUE(QFileInfo::exists(folder + "/rw.cue"));
  const TBurnerDevice written = Only(engine);
  EXPECT_LT(written.FreeBlocks, written.TotalBlocks);
  engine.Open(written);
  TBlankJob fast;
  // Without the eject the blank is the last entry in the operations log. The check at the end
  // skips the write and its eject with mid(2) and expects exactly one entry after them.
  fast.EjectAfter = false;
  engine.Blank(fast, {});
  EXPECT_FALSE(QFileInfo::exists(folder + "/rw.cue") || QFileInfo::exists(folder + "/rw.bin"));
  EXPECT_EQ(Only(engine).FreeBlocks, 360000);
  EXPECT_EQ(engine.Operations().mid(2), QStringList{"blank " + folder + "/rw fast"});
}

// Drives the real library without hardware: scanning, opening and the speed list work on a file
// target, and the write gets as far as libburn's own check of the track type.
TEST(LibburnEngine, TheStdioPseudoDriveIsAWriterWhoseWriteStopsAtTheLibrarysCheck)
{
  if (!HaveTools({"sox"}))
    GTEST_SKIP() << "sox is not installed";
  const QString folder = MakeTempDir("burn-stdio");
  const QString target = folder + "/pseudo-drive.img";
  TLibburnEngine engine({"stdio:" + target});
  const TBurnerDevice device = Only(engine);
  EXPECT_EQ(device.Address, "stdio:" + target);
  EXPECT_TRUE(device.CanWrite);
  // The pseudo-drive has no disc type of its own, and an unknown medium counts as usable. That is
  // what lets the write proceed until the library itself refuses it.
  EXPECT_EQ(BurnMedia::MediaTypeText(device.MediaType), "Unknown");
  EXPECT_TRUE(device.DiscUsable);
  EXPECT_GT(device.TotalBlocks, 0);
  EXPECT_EQ(device.FreeBlocks, device.TotalBlocks);
  EXPECT_TRUE(device.TrackAtOnce && device.DiscAtOnceRawPW && device.TestWrite);

  engine.Open(device);
  EXPECT_TRUE(engine.IsOpen());
  EXPECT_FALSE(engine.GetSpeedList().isEmpty());
  QStringList errors;
  TBurnCallbacks callbacks;
  callbacks.Log = [&](TBurnLogKind Kind, const QString &Text) {
    if (Kind == blkError)
      errors << Text;
  };
  try {
    // The catch stands around Run, so this also shows that an exception thrown inside the
    // operation reaches the caller with its type and message intact.
    BurnOperation::Run(
        [&](const TBurnCallbacks &Reports) {
          engine.Write(Job({Tone(folder + "/a.wav", 1)}, bwmDiscAtOnceRawPW), Reports);
        },
        callbacks);
    ADD_FAILURE() << "libburn wrote audio to a file";
  } catch (const EBurnEngine &Error) {
    EXPECT_EQ(Error.Message(), "The drive refused the write: audio track prohibited by non-CD");
  }
  EXPECT_FALSE(errors.isEmpty()) << "the library's own message is in the log";
  engine.Release(false);
  // The target may exist as long as it is empty, so the check fails only for a file with content.
  // The drive is released first.
  EXPECT_FALSE(QFileInfo::exists(target) && QFileInfo(target).size() > 0);
}

// Checks the binary CD-TEXT by having cdrskin turn it back into a text sheet. No drive takes part
// and the tracks' paths need not exist, because the packs are made from the job's texts.
TEST(LibburnEngine, TheCDTextPacksOfASessionReadBackThroughCdrskin)
{
  if (!HaveTools({"cdrskin"}))
    GTEST_SKIP() << "cdrskin is not installed";
  TBurnJob job = Job({"/a.wav", "/b.wav", "/c.wav"}, bwmDiscAtOnceRawPW);
  job.Tracks[2].Title = "Über";
  const QByteArray packs = TLibburnEngine::MakeCDTextPacks(job);
  ASSERT_FALSE(packs.isEmpty());
  // CD-TEXT is stored in packs of 18 bytes: 4 of header, 12 of text and 2 of checksum. Any
  // remainder would mean a truncated pack.
  EXPECT_EQ(packs.size() % 18, 0);
  const QString file = MakeTempDir("burn-cdtext") + "/disc.cdt";
  QFile out(file);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(packs);
  out.close();
  QByteArray sheet, err;
  ASSERT_EQ(RunProgram("cdrskin", {"textfile_to_v07t=" + file}, &sheet, &err), 0) << err.toStdString();
  // The texts are read as Latin-1, where é and Ü are one byte each. Reading them as UTF-8 would
  // damage both titles.
  const QString text = QString::fromLatin1(sheet);
  QStringList lines;
  // Keeps the title and artist lines of the disc and its tracks and drops the rest of the sheet.
  // simplified() reduces the padding around the equals sign to single spaces, which the expected
  // strings rely on.
  for (const QString &line : text.split('\n'))
    if (line.contains(" Title") || line.contains(" Artist") || line.startsWith("Album") || line.startsWith("Artist"))
      lines << line.simplified();
  // The double quotes in the performer's name stay as they are here, unlike in a cue sheet.
  EXPECT_EQ(lines,
            (QStringList{"Album Title = Tides Café", "Artist Name = Mira Sol", "Track 01 Title = Song 1",
                         "Track 01 Artist = Mira Sol", "Track 02 Title = Song 2", "Track 02 Artist = Kalle \"KB\" Berg",
                         "Track 03 Title = Über", "Track 03 Artist = Kalle \"KB\" Berg"}))
      << text.toStdString();
}
