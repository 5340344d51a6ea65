// "Burn Audio CD Wizard" on the image writer: the device list and the files page's check, the
// gauge, "Fill CD" from a collection, removing rows, the conversion of what a disc cannot take,
// the burn read back by cd-info, the burn log and the erase of a rewritable disc.

#include "EncodeTestSupport.h"
#include "ManagementFixture.h"

#include "cd/AudioCDWizardUnit.h"
#include "cd/EraseDiscFormUnit.h"
#include "core/text/FormatUnit.h"
#include "core/files/ToolFileListUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTreeWidget>
#include <QtEndian>

using namespace lumora::test;
using namespace lumora::test::encode;

namespace AudioCDWizardTest_cpp {

// Expected texts are looked up by number in the loaded translation, so a test compares numbers and
// not wording. The fixture has to load the translation first.
QString text(int Index) { return TLumoraTranslationEngine::GetInstance().GetCDWriteWizardString(Index); }

// The image writer, recording what each write was handed and whether its files were there.
class TRecordingEngine : public IBurnEngine
{
public:
  // Lives in the fixture and not in the engine, because the wizard owns the engine and a test
  // still reads the record after a burn.
  struct TRecord
  {
    QList<TBurnJob> Jobs;
    QList<bool> FilesThere;
    // Points at the engine while it exists and is null afterwards, kept so by the engine's
    // constructor and destructor. It has room for one engine, so a test that needs two wizards
    // lets the first go before it makes the second.
    TRecordingEngine *Engine = nullptr;
  };
  TRecordingEngine(const QStringList &Entries, TRecord &Record) : FImage(Entries), FRecord(Record)
  {
    Record.Engine = this;
  }
  ~TRecordingEngine() override { FRecord.Engine = nullptr; }
  QList<TBurnerDevice> ScanDevices() override { return FImage.ScanDevices(); }
  void Open(const TBurnerDevice &Device) override { FImage.Open(Device); }
  bool IsOpen() const override { return FImage.IsOpen(); }
  void Release(bool Eject) override { FImage.Release(Eject); }
  QList<TBurnSpeed> GetSpeedList() override { return FImage.GetSpeedList(); }
  // Notes the job before passing it on. Whether the files exist has to be asked at this moment,
  // since converted tracks are temporary and are gone once the burn has ended.
  void Write(const TBurnJob &Job, const TBurnCallbacks &Callbacks) override
  {
    FRecord.Jobs << Job;
    bool there = true;
    for (const TBurnTrack &track : Job.Tracks)
      there = there && QFileInfo::exists(track.FileName);
    FRecord.FilesThere << there;
    FImage.Write(Job, Callbacks);
  }
  void Blank(const TBlankJob &Job, const TBurnCallbacks &Callbacks) override { FImage.Blank(Job, Callbacks); }
  // Exposes the image writer's own list, which is how the erase test sees blanking and ejecting;
  // this class does not record those itself.
  QStringList Operations() const { return FImage.Operations(); }

private:
  TImageBurnEngine FImage;
  // A reference to the fixture's record, which therefore has to outlive the engine.
  TRecord &FRecord;
};

class AudioCDWizard : public ManagementFixture
{
protected:
  void SetUp() override
  {
    ManagementFixture::SetUp();
    if (!L2Global())
      CreateL2Global({QStringLiteral("lumorastudio")});
    TLumoraTranslationEngine::GetInstance().LoadTranslation(SourceDir() + "/resources/languages/native.xml", QString());
    // The service is a fixture member, so TearDown takes it out before the member is destroyed.
    InstallMessageBoxService(&Answers);
  }
  void TearDown() override
  {
    InstallMessageBoxService(nullptr);
    ManagementFixture::TearDown();
  }
  // Each entry names a writer by kind and file, such as image: for a CD-R or image-cdrw: for a
  // rewritable disc, and an empty list means no writer. The engine factory keeps its own copy of
  // the list, because it may be called after the argument has gone.
  std::unique_ptr<TAudioCDWizardForm> Wizard(const QStringList &Entries)
  {
    TAudioCDWizardHost host;
    host.Collection = Session.GetConnectionInfo();
    host.CreateEngine = [this, Entries] { return std::make_unique<TRecordingEngine>(Entries, Record); };
    auto wizard = std::make_unique<TAudioCDWizardForm>(nullptr, std::move(host));
    wizard->show();
    return wizard;
  }
  // Reads the texts the user sees, not the rows behind them. In the tests below column 0 is the
  // number, 1 the artist, 2 the title and 3 the length.
  static QStringList Column(const TAudioCDWizardFilesFrame &Files, int Column)
  {
    QStringList values;
    for (int i = 0; i < Files.FilesTree->topLevelItemCount(); ++i)
      values << Files.FilesTree->topLevelItem(i)->text(Column);
    return values;
  }
  // Next through the options page into the burn, until it has ended.
  static void BurnFrom(TAudioCDWizardForm &Wizard)
  {
    bool ended = false;
    // Connected before the pages are turned, so that an early end of the burn is not missed. The
    // signal comes after a failure too, which lets the conversion error test use the same helper.
    QObject::connect(&Wizard, &TAudioCDWizardForm::BurnEnded, &Wizard, [&ended] { ended = true; });
    Wizard.GoNext();
    ASSERT_EQ(Wizard.GetPageIndex(), 1);
    Wizard.GoNext();
    ASSERT_EQ(Wizard.GetPageIndex(), 2);
    ASSERT_TRUE(WaitFor([&] { return ended; }));
  }
  static QStringList TemporaryTracks()
  {
    // Matches converted tracks such as track000.wav; an empty list after a burn shows that they
    // were removed.
    return QDir(L2Global()->GetTempFolder()).entryList({"track*.wav"}, QDir::Files);
  }

  TScriptedMessageBoxService Answers;
  TRecordingEngine::TRecord Record;
};

// A WAVE file whose header declares Seconds of CD audio, its samples left sparse.
QString LongWave(const QString &Path, int Seconds)
{
  // Four bytes for each sample pair, two channels of 16 bits. 81 minutes give 4860 * 176400 =
  // 857304000 bytes, well within the 32 bits of the header's size fields.
  const quint32 data = quint32(Seconds) * 44100 * 4;
  // The length is given explicitly because the literal contains zero bytes, where a plain
  // conversion would stop.
  QByteArray header("RIFF\0\0\0\0WAVEfmt \x10\0\0\0\x01\0\x02\0\x44\xac\0\0\x10\xb1\x02\0\x04\0\x10\0data\0\0\0\0", 44);
  // The RIFF size counts what follows its own field: the 44 header bytes less the first 8, plus
  // the samples. The second size, at offset 40, is that of the samples alone.
  qToLittleEndian<quint32>(data + 36, header.data() + 4);
  qToLittleEndian<quint32>(data, header.data() + 40);
  QFile file(Path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(header);
  // Grows the file to its declared size without writing the samples, so even an 81-minute track is
  // made at once.
  EXPECT_TRUE(file.resize(44 + qint64(data)));
  return Path;
}

} // namespace AudioCDWizardTest_cpp

using namespace AudioCDWizardTest_cpp;

TEST_F(AudioCDWizard, TheFilesPageShowsTheWritersAndRefusesWhatCannotBeBurned)
{
  if (!HaveTools({"sox"}))
    GTEST_SKIP() << "sox is not installed";
  const QString wave = Tone(Folder + "/tone.wav", 2);
  QFile written(Folder + "/written.cue"), bin(Folder + "/written.bin");
  ASSERT_TRUE(written.open(QIODevice::WriteOnly) && bin.open(QIODevice::WriteOnly));
  // 2352 bytes per audio sector and 75 sectors per second make 600 seconds 45000 sectors, the
  // amount taken off the free space in the table below.
  bin.write(QByteArray(2352 * 75 * 600, '\0')); // ten minutes
  // Both files are closed before a wizard looks at them, so that the sizes on disk are final.
  written.close();
  bin.close();
  // One state of drive and file list, with the texts expected for it. The page check and the gauge
  // are judged separately, because they do not go together in every case.
  struct TCase
  {
    // An empty entry stands for no writer at all, not for a writer with an empty name.
    QString Entry;
    bool Rows;
    QString Device; // the end of the device list's text
    int Check;      // the page check's text, 0 for none
    int Gauge;      // the gauge's warning, 0 for none
  };
  // In order: a blank disc without files, the same with a file, no writer, a drive without a disc,
  // a CD-R that has been written, and a DVD. Only the second passes the check. The written disc
  // has (360000 - 45000) * 2048 / 1048576 = 615.23 MB left, yet is refused, and the DVD is refused
  // while the gauge stays silent.
  const TCase cases[] = {
      {"image:" + Folder + "/blank", false, "Image writer (BIN/CUE) CD-R " + text(29), 32, 0},
      {"image:" + Folder + "/blank", true, "CD-R " + text(29), 0, 0},
      {QString(), true, QString(), 42, 0},
      {"image-empty:" + Folder + "/none", true, "Image writer (BIN/CUE) Empty", 40, 40},
      {"image:" + Folder + "/written", true,
       " CD-R (" + QString::number((360000 - 45000) * 2048 / 1048576.0, 'f', 2) + " MB free)", 39, 40},
      {"image-dvd:" + Folder + "/dvd", true, "DVD-R " + text(29), 39, 0},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Entry.toStdString());
    // A new wizard for each case, as the writers are fixed when it is made.
    auto wizard = Wizard(c.Entry.isEmpty() ? QStringList() : QStringList{c.Entry});
    TAudioCDWizardFilesFrame &files = *wizard->FilesFrame;
    if (c.Rows) {
      ASSERT_TRUE(files.AddFile(wave));
    }
    EXPECT_EQ(files.DeviceComboBox->count(), c.Entry.isEmpty() ? 0 : 1);
    if (!c.Device.isEmpty()) {
      EXPECT_TRUE(files.DeviceComboBox->currentText().endsWith(c.Device))
          << files.DeviceComboBox->currentText().toStdString();
      EXPECT_TRUE(files.DeviceComboBox->currentText().startsWith("(" + c.Entry + ") "));
    }
    EXPECT_EQ(files.CheckPage(), c.Check ? text(c.Check) : QString());
    EXPECT_EQ(files.CDInfoLabel->text(), c.Gauge ? text(c.Gauge) : QString());
    if (c.Check) {
      // The recorded questions pile up over the loop, so only those added by this GoNext are
      // compared.
      const int asked = int(Answers.Asked().size());
      wizard->GoNext();
      // A refused check keeps the wizard on the files page.
      EXPECT_EQ(wizard->GetPageIndex(), 0);
      EXPECT_EQ(Answers.Asked().mid(asked), QStringList{text(c.Check)});
    }
  }
}

TEST_F(AudioCDWizard, TheOptionsFollowTheWriterAndADVDOffersTrackAtOnceOnly)
{
  // No writer is needed: the test hands made-up devices straight to the options page.
  auto wizard = Wizard({});
  TAudioCDWizardOptionsFrame &options = *wizard->OptionsFrame;
  const auto modes = [&] {
    QStringList names;
    for (int i = 0; i < options.WriteModeComboBox->count(); ++i)
      names << options.WriteModeComboBox->itemText(i);
    return names;
  };
  TBurnerDevice writer;
  writer.MediaType = bmCDR;
  // The flags stay on for every case, so the DVD's single mode below follows from the medium and
  // not from the flags.
  writer.TrackAtOnce = writer.SessionAtOnce = writer.DiscAtOncePQ = writer.DiscAtOnceRawPW = true;
  writer.CurrentSpeed = 1411;
  // The middle number is the speed in KB/s, about 176.4 for each x, so 8x is 1411. The device's
  // CurrentSpeed is given in the same unit and picks the entry.
  const QList<TBurnSpeed> speeds{{4, 706, "4x"}, {8, 1411, "8x"}, {16, 2822, "16x"}};
  struct TCase
  {
    int Media;
    // The mode used last. -1 selects the first entry of the list, 2 Disc-At-Once PQ, 8
    // Session-At-Once and 0 Track-At-Once.
    int LastMode;
    bool TestWrite;
    QStringList Modes;
    const char *Selected;
  };
  const TCase cases[] = {
      {bmCDR,
       -1,
       true,
       {"Disc-At-Once raw P-W", "Disc-At-Once PQ", "Session-At-Once", "Track-At-Once"},
       "Disc-At-Once raw P-W"},
      {bmCDR,
       2,
       false,
       {"Disc-At-Once raw P-W", "Disc-At-Once PQ", "Session-At-Once", "Track-At-Once"},
       "Disc-At-Once PQ"},
      {bmCDRW,
       8,
       true,
       {"Disc-At-Once raw P-W", "Disc-At-Once PQ", "Session-At-Once", "Track-At-Once"},
       "Session-At-Once"},
      {bmCDR,
       0,
       true,
       {"Disc-At-Once raw P-W", "Disc-At-Once PQ", "Session-At-Once", "Track-At-Once"},
       "Track-At-Once"},
      {bmDVDR, -1, true, {"Track-At-Once"}, "Track-At-Once"},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Selected);
    writer.MediaType = c.Media;
    writer.LastWriteMode = c.LastMode;
    writer.TestWrite = c.TestWrite;
    // The same page is filled again for each case, so the comparison of the modes also shows that
    // old entries are cleared.
    options.Fill(writer, speeds);
    EXPECT_EQ(modes(), c.Modes);
    EXPECT_EQ(options.WriteModeComboBox->currentText(), c.Selected);
    EXPECT_EQ(options.TestModeCheckBox->isEnabled(), c.TestWrite);
    // The writer's current speed, not the last one.
    EXPECT_EQ(options.SpeedComboBox->currentText(), "8x");
  }
  // No entry has speed 0, so none matches and the page falls back to 16x, the last and fastest.
  writer.CurrentSpeed = 0;
  options.Fill(writer, speeds);
  EXPECT_EQ(options.SelectedSpeed().SpeedInSize, 2822);
}

TEST_F(AudioCDWizard, TheGaugeWarnsWhenTheFilesDoNotFitAndRemovedRowsKeepTheOthersNumbers)
{
  if (!HaveTools({"sox"}))
    GTEST_SKIP() << "sox is not installed";
  auto wizard = Wizard({"image:" + Folder + "/disc"});
  TAudioCDWizardFilesFrame &files = *wizard->FilesFrame;
  ASSERT_TRUE(files.AddFile(Tone(Folder + "/a.wav", 2)));
  // The 81 minutes are what overfills the disc; the two short tones alone would fit easily.
  ASSERT_TRUE(files.AddFile(LongWave(Folder + "/long.wav", 81 * 60)));
  ASSERT_TRUE(files.AddFile(Tone(Folder + "/c.wav", 3)));
  EXPECT_EQ(Column(files, 0), (QStringList{"1", "2", "3"}));
  EXPECT_EQ(Column(files, 3), (QStringList{"00:02", "81:00", "00:03"}));
  // 4865 seconds at 153354 bytes each are 746067210, while the disc holds 360000 * 2048 =
  // 737280000, so the gauge reports a problem.
  EXPECT_EQ(files.BurnSizeLabel->text(), QString::number((81 * 60 + 5) * 153354LL));
  EXPECT_EQ(files.CDInfoLabel->text(), text(41));
  EXPECT_TRUE(files.SizeGauge->Problem());
  // The second time is the disc's capacity at the same rate: 737280000 / 153354 is a little over
  // 4807 seconds, cut down to 01:20:07.
  EXPECT_EQ(files.TotalTimeLabel->text(), Format(text(31), {"01:21:05", "01:20:07"}));
  // The gauge only warns; the page check lets the files go on.
  EXPECT_EQ(files.CheckPage(), QString());

  // Removes the middle row. The third keeps its number 3, so numbers tell when a file was added
  // and not where it stands.
  files.FilesTree->topLevelItem(1)->setSelected(true);
  files.RemoveActionExecute();
  EXPECT_EQ(Column(files, 0), (QStringList{"1", "3"}));
  EXPECT_EQ(Column(files, 2), (QStringList{"a", "c"}));
  EXPECT_EQ(files.CDInfoLabel->text(), QString());
  EXPECT_FALSE(files.SizeGauge->Problem());
  // Five seconds are left, about 0.00104 of the disc. The tolerance only covers floating-point
  // rounding.
  EXPECT_NEAR(files.SizeGauge->Fraction(), 5 * 153354.0 / (360000 * 2048.0), 1e-9);
}

// Remove waits for a chosen row, Fill CD for a writer whose disc says how much fits; Refresh
// says when it finds no writer.
TEST_F(AudioCDWizard, TheCommandsAreEnabledByWhatTheyActOnAndRefreshSaysWhenThereIsNoWriter)
{
  {
    // This wizard ends with the block, so the one made below has the record to itself.
    auto wizard = Wizard({});
    TAudioCDWizardFilesFrame &files = *wizard->FilesFrame;
    EXPECT_FALSE(files.RemoveButton->isEnabled());
    EXPECT_FALSE(files.FillButton->isEnabled());
    // The refresh speaks up only when it finds no writer. The list of questions is compared again
    // at the end and must not have grown by then.
    files.RefreshButton->click();
    EXPECT_EQ(Answers.Asked(), QStringList{text(42)});
  }
  auto wizard = Wizard({"image:" + Folder + "/disc"});
  TAudioCDWizardFilesFrame &files = *wizard->FilesFrame;
  EXPECT_TRUE(files.FillButton->isEnabled());
  ASSERT_TRUE(files.AddFile(LongWave(Folder + "/a.wav", 60)));
  ASSERT_TRUE(files.AddFile(LongWave(Folder + "/b.wav", 90)));
  // Listing rows is not enough for Remove: one has to be selected.
  EXPECT_FALSE(files.RemoveButton->isEnabled());
  files.FilesTree->topLevelItem(0)->setSelected(true);
  ASSERT_TRUE(files.RemoveButton->isEnabled());
  files.RemoveButton->click();
  EXPECT_EQ(Column(files, 2), QStringList{"b"});
  // Removing the row took the selection with it, so the button is off again although a row is
  // left.
  EXPECT_FALSE(files.RemoveButton->isEnabled());
  files.RefreshButton->click();
  EXPECT_EQ(Answers.Asked(), QStringList{text(42)}) << "a writer is there: nothing to say";
  wizard->grab().save(BinaryDir() + "/burn-wizard-commands.png");
}

TEST_F(AudioCDWizard, FillCDTriesEveryTrackOfAtLeast128KbitThatFits)
{
  auto wizard = Wizard({"image:" + Folder + "/disc"});
  TAudioCDWizardFilesFrame &files = *wizard->FilesFrame;
  // Run once on the empty collection, which gives the one message that the later count of 1 refers
  // to.
  files.AddRandomActionExecute();
  EXPECT_TRUE(files.Rows().isEmpty()) << "an empty library adds nothing";
  EXPECT_EQ(Answers.Asked(), QStringList{"No further track of the collection fits on the disc."});

  // Each track probes one limit. 96 is below the required bitrate and 128 just reaches it; 4900
  // seconds are more than the roughly 4807 a disc holds, and a length of 0 gives nothing to burn.
  const struct
  {
    const char *Name;
    int Bitrate, Length;
  } tracks[] = {{"low.mp3", 96, 200},     {"edge.mp3", 128, 240}, {"high.mp3", 320, 180},
                {"huge.flac", 900, 4900}, {"empty.mp3", 192, 0},  {"last.ogg", 160, 300}};
  for (const auto &track : tracks)
    AddTrack("/music/x", track.Name, -1,
             {{"bitrate", track.Bitrate},
              {"songlength", track.Length},
              {"artist", "Ivy"},
              {"title", track.Name},
              {"filesize", 1000}});
  files.AddRandomActionExecute();
  QStringList picked;
  for (const TAudioCDWizardRow &row : files.Rows())
    picked << row.FileName;
  // The tracks are picked in random order, so the names are sorted before they are compared.
  picked.sort();
  EXPECT_EQ(picked, (QStringList{"/music/x/edge.mp3", "/music/x/high.mp3", "/music/x/last.ogg"}));
  // 240 + 180 + 300 seconds, so the three tracks together are far from filling the disc.
  EXPECT_EQ(files.TotalSeconds(), 720);
  EXPECT_EQ(Column(files, 0), (QStringList{"1", "2", "3"}));
  EXPECT_EQ(Column(files, 1), (QStringList{"Ivy", "Ivy", "Ivy"}));
  EXPECT_EQ(Answers.Asked().size(), 1) << "tracks were added: nothing to say";
}

TEST_F(AudioCDWizard, BurnsConvertedTracksIntoAnImageWithCDTextAndKeepsNoTemporaryTrack)
{
  if (!HaveTools({"sox", "lame", "flac", "metaflac", "cd-info"}))
    GTEST_SKIP() << "sox, lame, flac or cd-info is not installed";
  // Gives an MP3 and a FLAC file that have to be converted and a CD-quality WAVE file that can go
  // to the disc unchanged.
  const TSources sources = MakeSources(Folder);
  auto wizard = Wizard({"image:" + Folder + "/disc"});
  TAudioCDWizardFilesFrame &files = *wizard->FilesFrame;
  for (const QString &file : {sources.MP3, sources.FLAC, sources.Wave})
    ASSERT_TRUE(files.AddFile(file));
  BurnFrom(*wizard);
  EXPECT_TRUE(wizard->Burned());
  EXPECT_TRUE(Answers.Asked().isEmpty()) << Answers.Asked().join('|').toStdString();

  // The MP3 and the FLAC file became WAVE files by their position; the CD WAVE went as it was.
  ASSERT_EQ(Record.Jobs.size(), 1);
  const TBurnJob &job = Record.Jobs.first();
  ASSERT_EQ(job.Tracks.size(), 3);
  // The number in the name is the row's position counted from 0, which keeps names apart even if
  // two sources are called alike.
  EXPECT_TRUE(job.Tracks.at(0).FileName.endsWith("/track000.wav")) << job.Tracks.at(0).FileName.toStdString();
  EXPECT_TRUE(job.Tracks.at(1).FileName.endsWith("/track001.wav")) << job.Tracks.at(1).FileName.toStdString();
  EXPECT_EQ(job.Tracks.at(2).FileName, sources.Wave);
  // The answer was taken inside Write. The empty list of temporary tracks below then shows that
  // they were there for the burn and removed after it.
  EXPECT_TRUE(Record.FilesThere.first());
  // The mode was not chosen in the test; it is what the options page preselects for this writer.
  EXPECT_EQ(job.WriteMode, bwmDiscAtOnceRawPW);
  // The rows name different performers, so the disc as a whole gets a collective one.
  EXPECT_EQ(job.DiscPerformer, "Various Artists");
  EXPECT_EQ(TemporaryTracks(), QStringList());

  QByteArray out;
  // Reads the written image with a separate program, so that the check does not rely on the
  // writer's own code.
  ASSERT_EQ(RunProgram("cd-info", {"--no-device-info", "--no-header", "--cue-file", Folder + "/disc.cue"}, &out), 0);
  const QString info = QString::fromUtf8(out);
  // Three tracks of about two seconds (150 blocks; the MP3 encoder adds a few samples) in order.
  static const QRegularExpression track(R"(^\s*(\d+): \d\d:\d\d:\d\d  (\d{6}) (audio|leadout))",
                                        QRegularExpression::MultilineOption);
  // Four numbers for three tracks: the leadout counts as well, because the end of the last track
  // can be told only from it.
  QList<int> starts;
  for (auto match = track.globalMatch(info); match.hasNext();)
    starts << match.next().captured(2).toInt();
  ASSERT_EQ(starts.size(), 4) << info.toStdString();
  // Two seconds at 75 blocks each make 150; the tolerance of 2 allows for the few samples the MP3
  // encoder adds.
  for (int i = 1; i < 4; ++i)
    EXPECT_NEAR(starts.at(i) - starts.at(i - 1), 150, 2) << info.toStdString();
  for (const char *expected : {"CD-TEXT for Track  1:\n\tTITLE: Undertow\n\tPERFORMER: Mira Sol",
                               "CD-TEXT for Track  2:\n\tTITLE: Morning Ice\n\tPERFORMER: Kalle Berg",
                               "CD-TEXT for Track  3:\n\tTITLE: plain tone"})
    EXPECT_TRUE(info.contains(expected)) << expected << "\n" << info.toStdString();

  // The log: the start, one line per file, the engine's lines, each with its time.
  TAudioCDWizardProgressFrame &progress = *wizard->ProgressFrame;
  QStringList lines;
  for (const auto &line : progress.LogLines()) {
    lines << line.Text;
    EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d$").match(line.Time).hasMatch()) << line.Time.toStdString();
  }
  EXPECT_EQ(lines.mid(0, 4),
            (QStringList{text(33), "     " + text(34) + " " + sources.MP3, "     " + text(34) + " " + sources.FLAC,
                         "     " + text(34) + " " + sources.Wave}));
  EXPECT_TRUE(lines.contains("The disc was written")) << lines.join('|').toStdString();
  // Counts files, so it ends at 3.
  EXPECT_EQ(progress.OverallProgressBar->value(), 3);
  EXPECT_TRUE(progress.SaveLogButton->isEnabled());
  // After the burn there is no way back and nothing to cancel; Next stays on and closes the wizard
  // further down.
  EXPECT_FALSE(wizard->GetBackButton()->isEnabled() || wizard->GetCancelButton()->isEnabled());
  EXPECT_TRUE(wizard->GetNextButton()->isEnabled());

  // Day comes before month: 9 March at 14:05 gives 0903 and 1405.
  EXPECT_EQ(TAudioCDWizardProgressFrame::LogFileName(QDateTime(QDate(2024, 3, 9), QTime(14, 5))), "Log_0903_1405.txt");
  const QString log = Folder + "/burn log.txt";
  QString proposed;
  // Takes the place of the file dialog, which would wait for a user, and keeps the proposed name
  // for the check below.
  progress.AskLogFileName = [&](const QString &Name) {
    proposed = Name;
    return log;
  };
  progress.SaveLogButton->click();
  EXPECT_TRUE(QRegularExpression(R"(^Log_\d{4}_\d{4}\.txt$)").match(proposed).hasMatch()) << proposed.toStdString();
  QFile saved(log);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const QStringList savedLines = QString::fromUtf8(saved.readAll()).split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(savedLines.size(), lines.size());
  // Six spaces stand after the time: one separates it from the text, and five are the indent of
  // the file lines seen above.
  EXPECT_TRUE(QRegularExpression(R"(^\d\d:\d\d:\d\d      Track: )").match(savedLines.at(1)).hasMatch())
      << savedLines.at(1).toStdString();

  wizard->GoNext();
  EXPECT_EQ(wizard->result(), QDialog::Accepted);
  // The record still points at the engine because the wizard object is alive, but closing the
  // wizard has released the drive.
  EXPECT_FALSE(Record.Engine->IsOpen());
}

TEST_F(AudioCDWizard, AConversionErrorStopsBeforeTheDiscIsWritten)
{
  if (!HaveTools({"sox", "flac"}))
    GTEST_SKIP() << "sox or flac is not installed";
  const QString wave = Tone(Folder + "/a.wav", 1);
  const QString flac = Folder + "/b.flac";
  ASSERT_EQ(RunProgram("flac", {"--silent", "-o", flac, wave}), 0);
  auto wizard = Wizard({"image:" + Folder + "/disc"});
  // The file that will break goes first and the intact WAVE second, so the failure comes with work
  // still outstanding.
  ASSERT_TRUE(wizard->FilesFrame->AddFile(flac));
  ASSERT_TRUE(wizard->FilesFrame->AddFile(wave));
  // The file breaks after it was listed.
  QFile broken(flac);
  // Broken only now, because AddFile has to accept it first. The error is then met during the
  // conversion and not on the files page.
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
  broken.write("fLaC but nothing after");
  broken.close();
  BurnFrom(*wizard);
  EXPECT_FALSE(wizard->Burned());
  // One message, naming the file that failed, though two files were listed.
  ASSERT_EQ(Answers.Asked().size(), 1);
  EXPECT_TRUE(Answers.Asked().first().contains("Unable to create source stream. File: " + flac))
      << Answers.Asked().first().toStdString();
  // Shows that converting is finished before the writer is given a job, so a bad source cannot
  // cost a disc.
  EXPECT_TRUE(Record.Jobs.isEmpty()) << "nothing reached the writer";
  EXPECT_FALSE(QFileInfo::exists(Folder + "/disc.cue") || QFileInfo::exists(Folder + "/disc.bin"));
  // Temporary tracks are cleared away after a failure too, not just after a good burn.
  EXPECT_EQ(TemporaryTracks(), QStringList());
  const auto &log = wizard->ProgressFrame->LogLines();
  ASSERT_FALSE(log.isEmpty());
  EXPECT_EQ(log.last().Kind, blkError);
  // Finish closes the wizard, and it says no disc was written.
  wizard->GoNext();
  EXPECT_EQ(wizard->result(), QDialog::Accepted);
  EXPECT_FALSE(wizard->Burned());
}

TEST_F(AudioCDWizard, EraseDiscBlanksOnlyARewritableDisc)
{
  if (!HaveTools({"sox"}))
    GTEST_SKIP() << "sox is not installed";
  {
    auto wizard = Wizard({"image:" + Folder + "/cdr"});
    const bool shown = OnModal<TEraseDiscForm>([&] { wizard->FilesFrame->EraseDiscActionExecute(); },
                                               [](TEraseDiscForm &Form) { Form.reject(); });
    EXPECT_FALSE(shown);
    EXPECT_EQ(Answers.Asked(), QStringList{text(21)});
  }
  {
    // Writes one track through the image writer itself, so that there is something to erase. The
    // block ends this writer before the wizard makes its own.
    TImageBurnEngine writer({"image-cdrw:" + Folder + "/rw"});
    writer.Open(writer.ScanDevices().first());
    writer.Write(TBurnJob{{{Tone(Folder + "/a.wav", 1), "A", "B"}}, "", "", bwmTrackAtOnce, false, {}}, {});
  }
  ASSERT_TRUE(QFileInfo::exists(Folder + "/rw.cue"));
  auto wizard = Wizard({"image-cdrw:" + Folder + "/rw"});
  bool defaults = false;
  // The action does not return while the form is open; the second function runs meanwhile and
  // works the form.
  const bool shown = OnModal<TEraseDiscForm>([&] { wizard->FilesFrame->EraseDiscActionExecute(); },
                                             [&](TEraseDiscForm &Form) {
                                               // Noted before OK is pressed, since the form's state
                                               // may change once the erase starts. 48 times 176.4
                                               // KB/s gives the 8467 shown as the speed.
                                               defaults = Form.rbFastErase->isChecked() &&
                                                          Form.chbEjectAfter->isChecked() &&
                                                          Form.cmbSpeed->currentText() == "48x (8467 KB/s)" &&
                                                          !Form.ProgressBar->isVisible();
                                               Form.OKButton->click();
                                             });
  EXPECT_TRUE(shown);
  EXPECT_TRUE(defaults);
  ASSERT_TRUE(Record.Engine);
  // Order matters: the disc is blanked before it is ejected. The word fast follows from the option
  // that was preselected.
  EXPECT_EQ(Record.Engine->Operations(), (QStringList{"blank " + Folder + "/rw fast", "eject " + Folder + "/rw"}));
  EXPECT_FALSE(QFileInfo::exists(Folder + "/rw.cue") || QFileInfo::exists(Folder + "/rw.bin"));
  EXPECT_FALSE(Record.Engine->IsOpen());
  // Still only the refusal from the CD-R above, so erasing a rewritable disc went through without
  // a message.
  EXPECT_EQ(Answers.Asked().size(), 1);
}

TEST_F(AudioCDWizard, TheLibburnPseudoDriveTakesTheBurnUpToTheLibrarysRefusal)
{
  if (!HaveTools({"sox", "lame", "flac", "metaflac", "cdrskin"}))
    GTEST_SKIP() << "sox, lame, flac or cdrskin is not installed";
  const TSources sources = MakeSources(Folder);
  const QString drive = Folder + "/pseudo-drive.img";
  qputenv("LUMORA_BURN_DEVICES", ("stdio:" + drive).toUtf8());
  // CreateEngine stays unset, unlike in the fixture's helper, so the wizard uses its own engine
  // and finds the drive through the environment variable.
  TAudioCDWizardHost host;
  TAudioCDWizardForm wizard(nullptr, std::move(host));
  wizard.show();
  // Can go as soon as the wizard is up, since the drive is listed by then. It must not stay set,
  // or later tests would see this drive too.
  qunsetenv("LUMORA_BURN_DEVICES");
  TAudioCDWizardFilesFrame &files = *wizard.FilesFrame;
  ASSERT_TRUE(files.AddFile(sources.MP3));
  ASSERT_TRUE(files.AddFile(sources.FLAC));
  ASSERT_EQ(files.DeviceComboBox->count(), 1);
  EXPECT_TRUE(files.DeviceComboBox->currentText().startsWith("(stdio:" + drive + ") "));
  EXPECT_TRUE(files.DeviceComboBox->currentText().endsWith(" Unknown " + text(29)))
      << files.DeviceComboBox->currentText().toStdString();

  // The CD-TEXT libburn makes of the wizard's session: the rows' titles and artists in order.
  const QString cdt = Folder + "/wizard.cdt";
  QFile packs(cdt);
  ASSERT_TRUE(packs.open(QIODevice::WriteOnly));
  // Built from the wizard's job before the burn, because this drive is going to refuse the audio
  // tracks and no disc could be read back.
  packs.write(TLibburnEngine::MakeCDTextPacks(wizard.BurnJob()));
  packs.close();
  QByteArray sheet;
  // Turns the binary packs back into a readable sheet, so that the check does not depend on the
  // code that made them.
  ASSERT_EQ(RunProgram("cdrskin", {"textfile_to_v07t=" + cdt}, &sheet), 0);
  static const QRegularExpression track(R"(^Track \d\d (Title|Artist)\s+= .*$)", QRegularExpression::MultilineOption);
  QStringList lines;
  for (auto match = track.globalMatch(QString::fromLatin1(sheet)); match.hasNext();)
    lines << match.next().captured(0).simplified();
  EXPECT_EQ(lines, (QStringList{"Track 01 Title = Undertow", "Track 01 Artist = Mira Sol",
                                "Track 02 Title = Morning Ice", "Track 02 Artist = Kalle Berg"}))
      << sheet.toStdString();

  // The pages run through to the end of the burn as usual; the refusal comes from the library once
  // writing is tried.
  BurnFrom(wizard);
  EXPECT_FALSE(wizard.Burned());
  const QString refusal = "The drive refused the write: audio track prohibited by non-CD";
  EXPECT_EQ(Answers.Asked(), QStringList{refusal});
  const auto &log = wizard.ProgressFrame->LogLines();
  // Searches the whole log, so the test does not depend on the refusal being the last line.
  const bool logged = std::any_of(log.begin(), log.end(),
                                  [&](const auto &Line) { return Line.Kind == blkError && Line.Text == refusal; });
  EXPECT_TRUE(logged);
  // The file itself may exist as long as it is empty.
  EXPECT_FALSE(QFileInfo::exists(drive) && QFileInfo(drive).size() > 0) << "nothing reached the pseudo-drive's file";
  EXPECT_EQ(TemporaryTracks(), QStringList());
}
