// "CD Ripper" on a disc image of two sine tracks as the only drive, with the CD-info plug-in
// answering from a local CDDB server: the grid, the names and tags of the ripped files, their
// samples beside cd-paranoia's, questions, failures, Abort, and the drive and disc handling.

#include "DataModuleFixture.h"
#include "EncodeTestSupport.h"
#include "PluginTestSupport.h"
#include "ReplayServer.h"
#include "RipImage.h"

#include "cd/CDRipFormUnit.h"
#include "cd/CDRipSettingsFormUnit.h"
#include "cd/TranscodeProgressFormUnit.h"
#include "cddb/CddbUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "plugins/host/PluginControllerUnit.h"
#include "tageditor/grid/CopySelectFormUnit.h"
#include "tageditor/grid/DataEnterFrameUnit.h"
#include "ui/trees/VirtualButtonTree.h"
#include "tagtools/FRWTemplateUnit.h"
#include "viewkit/SaveWizardTemplateDialogUnit.h"
#include "ui/controls/VXAHeaderPanelUnit.h"

#include "database/tagjobs/EncodeThreadUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTimer>
#include <QTreeWidget>

using namespace lumora::test;
using namespace lumora::test::encode;

namespace CDRipFormTest_cpp {

// Builds the server's answer to a CDDB read: a status line, the disc record and a line with a lone
// dot that ends it. By default the second track has a bare title and so takes the disc's artist;
// another Artist2 is put before the title as "Artist / Second Song".
QByteArray Entry(const QByteArray &Artist2 = "Test Artist")
{
  return "210 rock 0501a202 CD database entry follows\r\n# xmcd\r\n#\r\nDISCID=0501a202\r\n"
         "DTITLE=Test Artist / Test Album\r\nDYEAR=1999\r\nDGENRE=Rock\r\nTTITLE0=First Song\r\nTTITLE1=" +
         (Artist2 == "Test Artist" ? QByteArray("Second Song") : Artist2 + " / Second Song") +
         "\r\nEXTD=\r\nEXTT0=\r\nEXTT1=\r\nPLAYORDER=\r\n.\r\n";
}

// Reads one tag with Python's mutagen, so the check does not depend on the application's own tag
// code. A missing key gives an empty string. The file name travels as a program argument, not
// inside the script, so spaces and quotes in it do no harm.
QString Tag(const QString &File, const char *Key)
{
  return Output("/usr/bin/python3", {"-c",
                                     QStringLiteral("import sys, mutagen\nf = mutagen.File(sys.argv[1])\n"
                                                    "print((f.get('%1') or [''])[0])")
                                         .arg(QLatin1String(Key)),
                                     File});
}

// A rename template in the template folder: the given file fields, one folder level per entry of
// Levels; its full path.
QString SaveRenameTemplate(const char *Name, const QStringList &FileFields, const QStringList &Levels)
{
  // The parser supplies the display name for a placeholder, and that display name, not the FIELD_
  // constant, is what the template stores.
  const TFRWParserObject parser;
  const auto field = [&](const QString &Placeholder, const QString &Suffix = {}) {
    TFRW_Field f;
    f.Name = parser.GetDisplayName(Placeholder);
    f.Suffix = Suffix;
    return f;
  };
  TFRW_TemplateHandling handling;
  handling.Template.Name = QLatin1String(Name);
  // The separator is a suffix of each field except the last. Title and artist therefore give
  // "Title - Artist" with nothing trailing, and a single field gets no separator.
  for (int i = 0; i < FileFields.size(); ++i)
    handling.Template.FileFields << field(FileFields.at(i),
                                          i + 1 < FileFields.size() ? QStringLiteral(" - ") : QString());
  for (const QString &level : Levels)
    handling.Template.DirFields << TFRW_NodeInfo{field(level)};
  // This folder differs from the ripper's output folder. The tests expect their files under the
  // output folder, so they would notice if the template's own destination were used.
  handling.Template.DestinationDir = QStringLiteral("/elsewhere/");
  EXPECT_TRUE(handling.SaveToFile(QLatin1String(Name), -1));
  // The path is put together here and not returned by the save, so it has to agree with the place
  // SaveToFile writes to. The tests compare it with the file name listed in the template chooser.
  return L2Global()->GetFileRenameTemplateFolder() + QLatin1String(Name) + QStringLiteral(".xml");
}

// The samples of an encoded file as raw little-endian CD audio.
QByteArray Decoded(const QString &File)
{
  // The raw data is written beside the encoded file and removed after reading, so it does not show
  // up in later looks at the output folder.
  const QString raw = File + ".raw";
  EXPECT_EQ(
      RunProgram("flac", {"-d", "-s", "-f", "--force-raw-format", "--endian=little", "--sign=signed", "-o", raw, File}),
      0);
  const QByteArray data = ReadFile(raw);
  QFile::remove(raw);
  return data;
}

// Gives each test a fresh disc image as its drive, an empty output folder, scripted answers to
// message boxes and the CD-info plug-in talking to a local server. The form reaches the rest of
// the application through the callbacks from Host(), which record what was added instead of adding
// it.
class CDRipper : public DataModuleFixture
{
protected:
  void SetUp() override
  {
    DataModuleFixture::SetUp();
    // A skip in the base class only returns from the base class's SetUp, so it has to be checked
    // here before anything further is built.
    if (IsSkipped())
      return;
    if (!HaveTools({"sox", "flac", "metaflac", "oggenc", "cd-paranoia"}))
      GTEST_SKIP() << "sox, the encoders or cd-paranoia are not installed";
    // The global object outlives a single test and is created once per process. That is why the
    // settings below are all written again for each test.
    if (!L2Global())
      CreateL2Global({QStringLiteral("lumorastudio")});
    TLumoraTranslationEngine::GetInstance().LoadTranslation(SourceDir() + "/resources/languages/native.xml", QString());
    InstallMessageBoxService(&Answers);
    Image = MakeRipImage("rip image");
    // The ripper takes its drives from this variable, so it must be set before a form is created.
    // Tests that need other drives overwrite it first.
    qputenv("LUMORA_CD_DEVICES", Image.Cue.toUtf8());
    Out = MakeTempDir("rip out");
    TRegLumora &settings = L2Global()->Settings();
    settings.SetCDRipOutputFolder(Out);
    settings.SetCDRipLastFormat(efFLAC);
    settings.SetCDRipAddToDB(true);
    settings.SetCDRipAddToVol(VolumeId);
    settings.SetCDRipStoredCDIndex(0);
    settings.SetCDRipUseFLACGain(false);
    // Clears all six tool paths, because some tests point one of them at a failing script or a
    // missing file and the settings are shared between tests. Those tests set their path after
    // this point.
    for (auto setter :
         {&TRegLumora::SetEncoderLamePath, &TRegLumora::SetEncoderFLACPath, &TRegLumora::SetEncoderOggPath,
          &TRegLumora::SetEncoderFLACGainPath, &TRegLumora::SetEncoderMP3GainPath, &TRegLumora::SetEncoderOggGainPath})
      (settings.*setter)(QString());

    const QString plugins = plugintest::PluginFolder("rip plugins");
    plugintest::CopyPlugin(plugintest::BuiltPlugin("discquery"), plugins, "discquery.so");
    TRegistry registry;
    registry.SetRootKey(HKEY_CURRENT_USER);
    // The server address has to be in the registry before the plug-in controller is created, so
    // that the plug-in finds the local server and not a public one.
    ASSERT_TRUE(registry.OpenKey("\\Software\\Tessolvane Design\\Discquery Plugin", true));
    registry.WriteMultiString("Server List", {Server.Entry()});
    registry.WriteInteger("Timeout", 3);
    settings.SetPluginsVerbose(false);
    Plugins = std::make_unique<TPluginController>(plugins, QStringList{QStringLiteral("lumorastudio")});
    // A CDDB lookup takes two steps: the query finds the category and disc ID, and the read
    // fetches the record for them. Both need an answer for the grid to be filled.
    Server.Reply("query", "200 rock 0501a202 Test Artist / Test Album\r\n");
    Server.Reply("read", Entry());
  }
  // The message box service points at a member of this fixture, so it is uninstalled here, before
  // that member is destroyed. This also runs after a skipped SetUp, when Plugins is still null and
  // the reset does nothing.
  void TearDown() override
  {
    Plugins.reset();
    qunsetenv("LUMORA_CD_DEVICES");
    InstallMessageBoxService(nullptr);
    DataModuleFixture::TearDown();
  }

  // The callbacks capture this fixture, so a form made with them must not outlive the test. In the
  // tests the forms are local variables, which go first.
  TCDRipForm::THost Host()
  {
    TCDRipForm::THost host;
    host.Module = Lumora.get();
    host.LookupAudioCD = [this](const QString &Drive) {
      TAudioCDResult result;
      Plugins->QueryAudioCDFromAll(Drive, result);
      return result.Text;
    };
    // Records the file names in the order given along with the volume, so tests can compare both
    // without running the real import.
    host.AddToDatabase = [this](const TToolFileList &Files, const QString &, int Volume) {
      for (int i = 0; i < Files.GetCount(); ++i)
        Added << Files.GetFileName(i);
      AddedVolume = Volume;
    };
    // The exchange hands the path out and empties it in one step, so a second form gets an empty
    // string.
    host.TakePendingRipPath = [this] { return std::exchange(Pending, QString()); };
    return host;
  }
  // The ripper, once its first tick has shown the disc.
  std::unique_ptr<TCDRipForm> OpenRipper(int Rows = 2)
  {
    auto form = std::make_unique<TCDRipForm>(nullptr, Host());
    form->show();
    // Both conditions are needed: the disc ID shows that the disc was read, and the row count that
    // its tracks reached the grid. A timeout is recorded as a failure, but the form is still
    // returned.
    EXPECT_TRUE(WaitFor([&] { return !form->LastDiscId().isEmpty() && form->DataEnterFrame->RowCount() == Rows; }));
    return form;
  }
  QString Cell(TCDRipForm &Form, const char *Field, int Row)
  {
    return Form.DataEnterFrame->GetCellText(QLatin1String(Field), Row);
  }
  // "Rip": the closing checks, then the rip.
  bool Rip(TCDRipForm &Form)
  {
    // The click runs the checks, and the form closes itself when they pass. A form that is still
    // visible therefore means that the rip was declined or could not start.
    Form.RipButton->click();
    if (Form.isVisible())
      return false;
    Form.RipCDActionExecute();
    return true;
  }

  TScriptedMessageBoxService Answers;
  plugintest::TReplayServer Server;
  std::unique_ptr<TPluginController> Plugins;
  TRipImage Image;
  QString Out, Pending;
  QStringList Added;
  // The start value is neither a volume ID nor the -1 that stands for no volume, so an import that
  // did not take place can be told from one with a wrong volume.
  int AddedVolume = -2;
};

} // namespace CDRipFormTest_cpp

using namespace CDRipFormTest_cpp;

// The complete successful path: the disc's names arrive in the grid, the tracks are ripped, then
// named and tagged, and the files are passed on for the database.
TEST_F(CDRipper, RipsTheCheckedTracksIntoNamedTaggedFilesWithTheDiscsSamples)
{
  auto form = OpenRipper();
  EXPECT_EQ(form->TopHeaderPanel()->ExtraCaption(), "2 of 2 tracks selected for ripping");
  // Lengths are in whole seconds. The two tracks add up to 7 seconds, which the test with the
  // swapped disc uses again.
  EXPECT_EQ(form->DataEnterFrame->GetCellInteger("cn_length", 0), 3);
  EXPECT_EQ(form->DataEnterFrame->GetCellInteger("cn_length", 1), 4);
  EXPECT_EQ(Cell(*form, "cn_artist", 0), "Test Artist");
  EXPECT_EQ(Cell(*form, "cn_album", 1), "Test Album");
  EXPECT_EQ(Cell(*form, "cn_title", 0), "First Song");
  EXPECT_EQ(Cell(*form, "cn_title", 1), "Second Song");
  form->grab().save(BinaryDir() + "/cd-ripper.png");

  ASSERT_TRUE(Rip(*form)) << Answers.Asked().join('\n').toStdString();
  EXPECT_EQ(form->OutcomeText(), "2 files ripped successfully.");
  const QString album = Out + "/Test Artist/Test Album/";
  const QStringList expected{album + "01. Test Artist - First Song.flac", album + "02. Test Artist - Second Song.flac"};
  EXPECT_EQ(form->RippedFiles(), expected);
  for (int t = 0; t < 2; ++t) {
    SCOPED_TRACE(t);
    const QString file = expected.at(t);
    ASSERT_TRUE(QFileInfo::exists(file));
    const QByteArray samples = Decoded(file);
    // The sizes are compared first because they make a readable failure. The samples are compared
    // with == inside EXPECT_TRUE, which keeps megabytes of binary data out of the test output.
    EXPECT_EQ(samples.size(), Image.Samples[t].size());
    EXPECT_TRUE(samples == Image.Samples[t]);
    const QString paranoia = Out + QStringLiteral("/paranoia%1.raw").arg(t);
    // cd-paranoia counts tracks from 1, hence t + 1, and -r asks for raw little-endian samples,
    // the same form that Decoded() returns.
    EXPECT_EQ(RunProgram("cd-paranoia", {"-q", "-d", Image.Cue, "-r", QString::number(t + 1), paranoia}), 0);
    EXPECT_TRUE(ReadFile(paranoia) == samples);
    QFile::remove(paranoia);
    EXPECT_EQ(Tag(file, "artist"), "Test Artist");
    EXPECT_EQ(Tag(file, "album"), "Test Album");
    EXPECT_EQ(Tag(file, "title"), t == 0 ? "First Song" : "Second Song");
  }
  // While ripping, files carry plain track names and get their final ones at the end. A leftover
  // Track01.flac would mean that the track was copied and not renamed.
  EXPECT_FALSE(QFileInfo::exists(Out + "/Track01.flac"));
  // The output folder belongs to the volume the files are added to.
  QStringList roots;
  Lumora->GetVolumePaths(roots, VolumeId);
  EXPECT_TRUE(roots.contains(LumoraPaths::WithSlash(Out))) << roots.join(' ').toStdString();
  EXPECT_EQ(Added, expected);
  EXPECT_EQ(AddedVolume, VolumeId);
}

// Tag texts come from a server or the user and end up in paths, so they must not be able to leave
// the output folder. The second half checks where a disc with more than one artist goes.
TEST_F(CDRipper, NamesStayInsideTheOutputFolderAndTwoArtistsGoUnderVariousArtists)
{
  auto form = OpenRipper();
  const QString root = LumoraPaths::WithSlash(QDir(Out).absolutePath());
  TDataEnterFrame &grid = *form->DataEnterFrame;
  // Folder names are treated more strictly than file names. An artist of ".." becomes the folder
  // "_" but stays ".." within "01. .. - x.flac", where it is harmless. Slashes, colons, question
  // marks and asterisks become underscores in both. "Band. " loses its dot and space as a folder,
  // but only the space in the middle of a file name.
  const struct
  {
    const char *Artist, *Album, *Title, *Expected;
  } cases[] = {
      {"..", "..", "x", "_/_/01. .. - x.flac"},
      {"AC/DC", "Who? Me:", "T*tle.", "AC_DC/Who_ Me_/01. AC_DC - T_tle.flac"},
      {"", "", "", "Unknown Artist/Unknown Album/01. Unknown Artist - Unknown Title.flac"},
      {"Band. ", "Album...", "Song", "Band/Album/01. Band. - Song.flac"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Expected);
    grid.SetCellText("cn_artist", c.Artist, false, 0);
    grid.SetCellText("cn_album", c.Album, false, 0);
    grid.SetCellText("cn_title", c.Title, false, 0);
    // An empty text is replaced by a null value, so the fallback names such as "Unknown Artist"
    // are tested on a cell without any value.
    if (!*c.Artist)
      grid.Model()->SetCell(0, grid.IndexOfColumn("cn_artist"), QVariant());
    if (!*c.Album)
      grid.Model()->SetCell(0, grid.IndexOfColumn("cn_album"), QVariant());
    if (!*c.Title)
      grid.Model()->SetCell(0, grid.IndexOfColumn("cn_title"), QVariant());
    const QString name = form->TargetName(0, root, ".flac", false);
    EXPECT_EQ(name, root + c.Expected);
    // Comparing the whole path already covers this, but the prefix is the rule that any new case
    // has to keep as well.
    EXPECT_TRUE(name.startsWith(root));
  }

  // Two artists: every file of the disc lies under "Various Artists".
  grid.SetCellText("cn_artist", "One", false, 0);
  grid.SetCellText("cn_artist", "Two", false, 1);
  grid.SetCellText("cn_album", "Split", false, 0);
  grid.SetCellText("cn_album", "Split", false, 1);
  grid.SetCellText("cn_title", "A", false, 0);
  grid.SetCellText("cn_title", "B", false, 1);
  // The albums are equal and the artists differ, so only the artist folder changes. The file names
  // keep each track's own artist.
  ASSERT_TRUE(Rip(*form));
  EXPECT_EQ(form->RippedFiles(), (QStringList{Out + "/Various Artists/Split/01. One - A.flac",
                                              Out + "/Various Artists/Split/02. Two - B.flac"}));
  for (const QString &file : form->RippedFiles())
    EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
}

// One of the two targets exists beforehand. No must keep both the window and the old file, and Yes
// must replace the file.
TEST_F(CDRipper, AnExistingTargetIsReplacedOnlyAfterYes)
{
  const QString target = Out + "/Test Artist/Test Album/02. Test Artist - Second Song.flac";
  QDir().mkpath(QFileInfo(target).absolutePath());
  WriteFile(target, "old");
  auto form = OpenRipper();
  const QString question = "One or more of the selected tracks already exists. \r\nWould you like to replace them?";
  Answers.SetAnswers({mrNo});
  form->RipButton->click();
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(Answers.Asked(), QStringList{question});
  EXPECT_EQ(ReadFile(target), "old");

  // Two answers are queued: Yes for the question about replacing, and OK for the message that
  // reports the outcome after the rip.
  Answers.SetAnswers({mrYes, mrOk});
  ASSERT_TRUE(Rip(*form));
  EXPECT_EQ(form->OutcomeText(), "2 files ripped successfully.");
  // Equal samples prove that the old content was really replaced and not merely that the file
  // exists.
  EXPECT_EQ(Decoded(target), Image.Samples[1]);
}

// Takes a template from the options dialog through the stored settings to the names of the ripped
// files, with a check of the fallbacks on the way.
TEST_F(CDRipper, ARenameTemplateNamesTheFilesAndItsNamesAreChecked)
{
  TRegLumora &settings = L2Global()->Settings();
  // This template puts album before artist in the folders and title before artist in the file
  // name, the reverse of the default scheme, so the two cannot be mistaken for each other.
  const QString withFolders = SaveRenameTemplate("rip by album", {"FIELD_TITLE_MAIN", "FIELD_ARTIST_MAIN"},
                                                 {"FIELD_ALBUM_MAIN", "FIELD_ARTIST_MAIN"});
  const QString plain = SaveRenameTemplate("rip plain", {"FIELD_ITERATOR", "FIELD_TITLE_MAIN"}, {});

  // The options: the chooser's OK takes the template and switches template naming on, its Cancel
  // switches it off; OK of the options stores both.
  {
    TCDRipSettingsForm options(nullptr, Lumora.get());
    EXPECT_FALSE(options.UseFRWCheckBox->isChecked());
    EXPECT_EQ(options.ActiveFRWTemplateLabel->text(), "<No template selected>");
    // The Cancel in the middle shows that the box is switched off again, and the last OK leaves it
    // on for SaveSettings. The chosen template must also survive the Cancel.
    for (const bool ok : {true, false, true}) {
      const bool shown = OnModal<TSaveWizardTemplateDialogForm>([&] { options.BrowseFRWTemplateActionExecute(); },
                                                                [&](TSaveWizardTemplateDialogForm &Chooser) {
                                                                  QTreeWidget *list = Chooser.TemplatesListView();
                                                                  // The list row and the index of GetTemplateFileName
                                                                  // correspond, so the wanted template is found by its
                                                                  // path and not by its position, which depends on
                                                                  // what else the folder holds.
                                                                  for (int i = 0; i < list->topLevelItemCount(); ++i)
                                                                    if (Chooser.GetTemplateFileName(i) == withFolders)
                                                                      list->setCurrentItem(list->topLevelItem(i));
                                                                  ok ? Chooser.OKButton()->click() : Chooser.reject();
                                                                });
      EXPECT_TRUE(shown);
      EXPECT_EQ(options.UseFRWCheckBox->isChecked(), ok);
    }
    EXPECT_EQ(options.FRWTemplateFile(), withFolders);
    EXPECT_EQ(options.ActiveFRWTemplateLabel->text(), "rip by album");
    options.show();
    options.grab().save(BinaryDir() + "/cd-ripper-options-template.png");
    options.SaveSettings();
  }
  EXPECT_TRUE(settings.GetCDRipUseFRW());
  EXPECT_EQ(settings.GetActiveCDRipFRWTemplate(), withFolders);

  auto form = OpenRipper();
  ASSERT_EQ(Cell(*form, "cn_title", 1), "Second Song");
  const QString root = LumoraPaths::WithSlash(QDir(Out).absolutePath());

  // Without folder levels the files go to the default album folder; a template whose file is
  // missing leaves the default scheme; a level of dots drops out, so tag values stay inside the
  // output folder.
  const struct
  {
    // The names are for row 1, the second track. The iterator gives a plain "2" where the default
    // scheme writes "02". In the last case the artist level of ".." vanishes, leaving the album
    // folder, while the file name keeps the dots: "Second Song - .." plus ".flac" has three dots
    // in a row.
    QString Template;
    const char *Artist;
    QString Expected;
  } cases[] = {
      {plain, "Test Artist", root + "Test Artist/Test Album/2 - Second Song.flac"},
      {Out + "/missing.xml", "Test Artist", root + "Test Artist/Test Album/02. Test Artist - Second Song.flac"},
      {withFolders, "..", root + "Test Album/Second Song - ...flac"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Expected.toStdString());
    settings.SetActiveCDRipFRWTemplate(c.Template);
    form->DataEnterFrame->SetCellText("cn_artist", c.Artist, false, 1);
    // The template is read here, so this call has to follow the change of the setting. Without it
    // TargetName would go on using the naming of the case before.
    form->PrepareNaming();
    EXPECT_EQ(form->NamesByTemplate(), c.Template != Out + "/missing.xml");
    EXPECT_EQ(form->TargetName(1, root, ".flac", false).toStdString(), c.Expected.toStdString());
  }
  // Both tracks need the same artist again: the paths expected below use "Test Artist" for each of
  // them.
  form->DataEnterFrame->SetCellText("cn_artist", "Test Artist", false, 1);

  // The check asks about the template's names, not the default ones, and the rip uses them.
  settings.SetActiveCDRipFRWTemplate(withFolders);
  const QString existing = Out + "/Test Album/Test Artist/Second Song - Test Artist.flac";
  QDir().mkpath(QFileInfo(existing).absolutePath());
  WriteFile(existing, "old");
  Answers.SetAnswers({mrNo});
  form->RipButton->click();
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(Answers.Asked(),
            QStringList{"One or more of the selected tracks already exists. \r\nWould you like to replace them?"});
  EXPECT_EQ(ReadFile(existing), "old");

  Answers.SetAnswers({mrYes, mrOk});
  ASSERT_TRUE(Rip(*form));
  EXPECT_EQ(form->OutcomeText(), "2 files ripped successfully.");
  EXPECT_EQ(form->RippedFiles().join("|").toStdString(),
            (Out + "/Test Album/Test Artist/First Song - Test Artist.flac|" + existing).toStdString());
  EXPECT_EQ(Decoded(existing), Image.Samples[1]);
  EXPECT_EQ(Tag(existing, "title"), "Second Song");
  // The default scheme would have created this folder, so its absence shows that no file took the
  // default name on the way.
  EXPECT_FALSE(QFileInfo::exists(Out + "/Test Artist"));
}

// A failure in the gain step, after encoding, must stop everything that follows it: the files are
// kept under their track names, and nothing is named or added.
TEST_F(CDRipper, ErrorsLeaveTheTrackFilesAndAddNothing)
{
  // The FLAC gain tool fails after both tracks were encoded.
  const QString failing = Out + "/../failing-metaflac";
  WriteFile(failing, "#!/bin/sh\necho broken >&2\nexit 3\n");
  // Without the owner's execute right the script could not be started at all, and the test would
  // see a different failure from the exit code 3 it is meant to produce.
  QFile::setPermissions(failing, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  L2Global()->Settings().SetEncoderFLACGainPath(QFileInfo(failing).absoluteFilePath());
  L2Global()->Settings().SetCDRipUseFLACGain(true);
  auto form = OpenRipper();
  ASSERT_TRUE(Rip(*form));
  // Only the beginning is compared, since the error details follow the two carriage returns. The
  // count covers both tracks, as both were encoded before the gain tool failed.
  EXPECT_TRUE(form->OutcomeText().startsWith("2 files ripped with errors: \r\r")) << form->OutcomeText().toStdString();
  EXPECT_TRUE(QFileInfo::exists(Out + "/Track01.flac"));
  EXPECT_TRUE(QFileInfo::exists(Out + "/Track02.flac"));
  EXPECT_FALSE(QFileInfo::exists(Out + "/Test Artist"));
  EXPECT_TRUE(Added.isEmpty());
}

TEST_F(CDRipper, AFailingEncoderIsReportedWithItsTrackAndNothingIsAdded)
{
  // The encoder reads the second track to its end and fails; the first track encodes.
  const QString encoder = Out + "/../failing-flac";
  // The script counts its runs in a file beside itself. Run 1 hands over to the real flac; run 2
  // reads its input to the end, prints an error and exits with 2. This relies on one encoder
  // process per track, started in track order. Draining the input lets the ripper deliver the
  // whole track before the failure shows.
  WriteFile(
      encoder,
      QStringLiteral("#!/bin/sh\nn=$(cat \"$0.count\" 2>/dev/null || echo 0)\nn=$((n + 1))\necho $n > \"$0.count\"\n"
                     "if [ $n -eq 2 ]; then cat > /dev/null; echo broken >&2; exit 2; fi\nexec %1 \"$@\"\n")
          .arg(QStandardPaths::findExecutable("flac"))
          .toUtf8());
  QFile::setPermissions(encoder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  L2Global()->Settings().SetEncoderFLACPath(QFileInfo(encoder).absoluteFilePath());
  auto form = OpenRipper();
  ASSERT_TRUE(Rip(*form));
  // The count is of the tracks selected, so it says 2 although one failed. The error names the
  // source as the drive's path followed by the track, not the output file.
  EXPECT_EQ(form->OutcomeText(),
            "2 files ripped with errors: \r\rThe encoder is not running. File: " + Image.Cue + "/Track02.cda");
  EXPECT_EQ(Answers.Asked().value(Answers.Asked().size() - 1), form->OutcomeText());
  // Neither named nor added: the encoded track keeps its track name, the failed one leaves no file.
  EXPECT_EQ(QDir(Out).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot),
            QStringList{"Track01.flac"});
  EXPECT_EQ(Decoded(Out + "/Track01.flac"), Image.Samples[0]);
  EXPECT_TRUE(Added.isEmpty());
}

// Presses Cancel in the progress window while the rip is running, which can only be done from a
// signal because Rip() does not return until the end.
TEST_F(CDRipper, AbortStopsTheRip)
{
  auto form = OpenRipper();
  bool asked = false;
  QObject::connect(form.get(), &TCDRipForm::ProgressShown, form.get(), [&] {
    // The signal may come more than once, and the progress form may not exist yet. The flag makes
    // sure that Cancel is pressed a single time, since the answers are queued for one question and
    // one closing message.
    if (asked || !form->ProgressForm())
      return;
    asked = true;
    Answers.SetAnswers({mrYes, mrOk});
    form->ProgressForm()->CancelButton->click();
  });
  // Rip() returns true here as well: it tells that the ripping was started, not that it finished.
  // The outcome text shows the abort.
  ASSERT_TRUE(Rip(*form));
  EXPECT_TRUE(asked);
  EXPECT_TRUE(Answers.Asked().contains("Abort CD-ripping?"));
  EXPECT_EQ(form->OutcomeText(), "CD Ripping aborted.");
  EXPECT_TRUE(Added.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(Out + "/Test Artist"));
}

TEST_F(CDRipper, ASwappedDiscReloadsWithoutEnumeratingTheDrives)
{
  auto form = OpenRipper();
  const QString firstId = form->LastDiscId();
  // A second drive appears in the list only when the drives are enumerated again.
  const TRipImage other = MakeRipImage("other image");
  // Paths in the variable are separated by colons. The second entry is bait: a fresh enumeration
  // would raise the drive count checked below from 1 to 2.
  qputenv("LUMORA_CD_DEVICES", (Image.Cue + ":" + other.Cue).toUtf8());
  // Rewriting the cue sheet in place acts as the disc change. One track now spans the whole of the
  // same data, so its length is 3 + 4 = 7 seconds.
  WriteFile(Image.Cue, "FILE \"disc.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
  ASSERT_TRUE(WaitFor([&] { return form->DataEnterFrame->RowCount() == 1; }));
  EXPECT_NE(form->LastDiscId(), firstId);
  EXPECT_EQ(form->DataEnterFrame->GetCellInteger("cn_length", 0), 7);
  EXPECT_EQ(form->Cddb().DriveList.Count, 1);
  EXPECT_EQ(form->TopHeaderPanel()->ExtraCaption(), "1 of 1 tracks selected for ripping");
}

// Download asks about the tracks of a disc; the cell commands wait for a chosen cell; Refresh
// lists a drive attached since the window opened.
TEST_F(CDRipper, TheCommandsAreEnabledByWhatTheyActOnAndRefreshFindsANewDrive)
{
  const TRipImage data = MakeRipImage("data image", true);
  // Returns the enabled states in a fixed order: Download, Apply, Copy, Paste, Cut. The expected
  // lists below follow it.
  const auto commands = [](TCDRipForm &Form) {
    TDataEnterFrame &grid = *Form.DataEnterFrame;
    QList<bool> states{Form.DownloadAction->isEnabled()};
    for (QAction *action : {grid.ApplyAction, grid.CopyAction, grid.PasteAction, grid.CutAction})
      states << action->isEnabled();
    return states;
  };
  {
    qputenv("LUMORA_CD_DEVICES", data.Cue.toUtf8());
    TCDRipForm form(nullptr, Host());
    // OpenRipper() is not used for this disc, and the wait is for the disc ID alone. Without that
    // wait the commands would be looked at before the disc had been read, when disabled proves
    // nothing.
    ASSERT_TRUE(WaitFor([&] { return !form.LastDiscId().isEmpty(); }));
    EXPECT_EQ(commands(form), (QList<bool>{false, false, false, false, false})) << "a disc without audio tracks";
  }
  qputenv("LUMORA_CD_DEVICES", Image.Cue.toUtf8());
  auto form = OpenRipper();
  TDataEnterFrame &grid = *form->DataEnterFrame;
  // The current cell is cleared explicitly, because Download depends on the disc alone while the
  // other four also need a cell.
  grid.Grid()->selectionModel()->clearCurrentIndex();
  EXPECT_EQ(commands(*form), (QList<bool>{true, false, false, false, false}));
  grid.Grid()->setCurrentIndex(grid.Model()->index(1, grid.IndexOfColumn("cn_title")));
  EXPECT_EQ(commands(*form), (QList<bool>{true, true, true, true, true}));
  // Apply gives the current cell's value to every row.
  grid.SetCellText("cn_title", "Same Title", false, 1);
  grid.ApplyAction->trigger();
  EXPECT_EQ(Cell(*form, "cn_title", 0), "Same Title");
  form->grab().save(BinaryDir() + "/cd-ripper-commands.png");

  qputenv("LUMORA_CD_DEVICES", (Image.Cue + ":" + data.Cue).toUtf8());
  // The variable was changed while the window was open, and Refresh reads it again. It must do so
  // without asking anything, which the check on the answers confirms.
  form->RefreshAction->trigger();
  EXPECT_EQ(form->AudioCDComboBox->count(), 2);
  EXPECT_TRUE(Answers.Asked().isEmpty()) << Answers.Asked().join('\n').toStdString();

  // A Download the server knows nothing about says so and changes nothing.
  Server.Reply("query", "202 No match for disc ID 0501a202.\r\n");
  // The reply set just before replaces the one from SetUp, so the same disc is now unknown. The
  // edited title is still there afterwards, so an empty result does not overwrite the grid.
  form->DownloadAction->trigger();
  EXPECT_EQ(Answers.Asked(), QStringList{"The CD-info plug-ins found no information about this disc."});
  EXPECT_EQ(Cell(*form, "cn_title", 0), "Same Title");
}

// A disc without audio tracks still has an ID, so it counts as read, and the form shows no rows
// instead of waiting for a disc.
TEST_F(CDRipper, ADataDiscGivesAnEmptyGrid)
{
  const TRipImage data = MakeRipImage("data image", true);
  qputenv("LUMORA_CD_DEVICES", data.Cue.toUtf8());
  auto form = std::make_unique<TCDRipForm>(nullptr, Host());
  ASSERT_TRUE(WaitFor([&] { return !form->LastDiscId().isEmpty(); }));
  EXPECT_EQ(form->DataEnterFrame->RowCount(), 0);
  EXPECT_EQ(form->TopHeaderPanel()->ExtraCaption(), "No tracks selected for ripping");
}

TEST_F(CDRipper, APendingAutoPlayPathSelectsItsDriveOnce)
{
  const TRipImage second = MakeRipImage("second drive");
  const QString secondCue = second.Folder + "/second.cue";
  // The cue sheet is renamed within its folder, so its relative reference to the data file stays
  // valid.
  ASSERT_TRUE(QFile::rename(second.Cue, secondCue));
  qputenv("LUMORA_CD_DEVICES", (Image.Cue + ":" + secondCue).toUtf8());
  Pending = "cdda://" + secondCue;
  {
    // The drive is selected in the constructor, so the index can be checked at once, without
    // waiting for the disc. The block ends the form before the stored index is examined.
    TCDRipForm form(nullptr, Host());
    EXPECT_EQ(form.DriveIndex(), 1);
    EXPECT_EQ(form.AudioCDComboBox->currentIndex(), 1);
  }
  EXPECT_TRUE(Pending.isEmpty());
  EXPECT_EQ(L2Global()->Settings().GetCDRipStoredCDIndex(), 1);
  // The selection was stored as drive 1, so it is set back to 0. If the second form then still
  // chose drive 1, it would have to come from a pending path used twice.
  L2Global()->Settings().SetCDRipStoredCDIndex(0);
  TCDRipForm form(nullptr, Host());
  EXPECT_EQ(form.DriveIndex(), 0);
}

// With no volume to add to, opening the ripper creates a library and a volume in it and stores the
// new volume's ID in the settings.
TEST_F(CDRipper, ALibraryWithoutVolumesGetsTheDefaultVolume)
{
  // Volumes refer to their library by Library_ID, so they are deleted first and no volume is left
  // pointing at a missing library.
  Main->Execute("DELETE FROM tblVolumes");
  Main->Execute("DELETE FROM tblLibraries");
  L2Global()->Settings().SetCDRipAddToVol(-1);
  TCDRipForm form(nullptr, Host());
  const int volume = L2Global()->Settings().GetCDRipAddToVol();
  ASSERT_NE(volume, -1);
  EXPECT_EQ(Value("SELECT VolumeName FROM tblVolumes WHERE Volume_ID = ?", {volume}).toString(), "Default Volume");
  EXPECT_EQ(Value("SELECT LibraryName FROM tblLibraries INNER JOIN tblVolumes ON tblLibraries.Library_ID = "
                  "tblVolumes.Library_ID WHERE Volume_ID = ?",
                  {volume})
                .toString(),
            "Default Library");
}

// The path leads to no file, so the check on Rip fails. The ripper opens its options for
// correction, and cancelling them must return to the open window without ripping.
TEST_F(CDRipper, AMissingEncoderOpensTheOptionsAndKeepsTheRipperOpen)
{
  L2Global()->Settings().SetEncoderFLACPath(Out + "/no-such-flac");
  auto form = OpenRipper();
  bool optionsShown = false;
  const bool shown = OnModal<TCDRipSettingsForm>([&] { form->RipButton->click(); },
                                                 [&](TCDRipSettingsForm &Options) {
                                                   optionsShown = true;
                                                   Options.grab().save(BinaryDir() + "/cd-ripper-options.png");
                                                   Options.reject();
                                                 });
  EXPECT_TRUE(shown && optionsShown);
  EXPECT_TRUE(form->isVisible());
}

// Checks the keyboard handling with real key events: Tab inside a cell editor, and the window's
// own shortcuts while the focus is outside the grid.
TEST_F(CDRipper, TabKeepsTheEditInTheGridAndTheWindowsCopyAndPasteKeysReachTheGrid)
{
  auto form = OpenRipper();
  TDataEnterFrame &grid = *form->DataEnterFrame;
  // Key handling and focus depend on the active window, and activation happens with a delay, so
  // this waits for it and returns whether it came about.
  const auto activate = [&] {
    form->activateWindow();
    QApplication::setActiveWindow(form.get());
    return WaitFor([&] { return QApplication::activeWindow() == form.get(); });
  };
  ASSERT_TRUE(activate());
  // Delivers the key straight to the target and then processes pending events, so that any queued
  // reaction is finished before the next check.
  const auto send = [](QWidget *Target, int Key, Qt::KeyboardModifiers Modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, Key, Modifiers);
    QApplication::sendEvent(Target, &press);
    QApplication::processEvents();
  };
  const int title = grid.IndexOfColumn("cn_title");
  // Tab while a cell is edited: the typed text reaches the cell and the focus stays in the grid.
  grid.Grid()->setFocus();
  grid.Grid()->setCurrentIndex(grid.Model()->index(0, title));
  grid.Grid()->edit(grid.Grid()->currentIndex());
  QWidget *editor = grid.Delegate()->OpenEditor();
  // The cast is used again further down, so the test must stop here if the editor is missing or is
  // not a combo box.
  ASSERT_NE(qobject_cast<QComboBox *>(editor), nullptr);
  // (The editor's creation takes the offscreen window's activation away.)
  ASSERT_TRUE(activate());
  editor->setFocus();
  qobject_cast<QComboBox *>(editor)->setEditText("Typed Title");
  send(editor, Qt::Key_Tab);
  EXPECT_EQ(Cell(*form, "cn_title", 0), "Typed Title");
  QWidget *focus = QApplication::focusWidget();
  // On failure the message names the class of the widget that has the focus, which shows where Tab
  // went.
  EXPECT_TRUE(focus && grid.isAncestorOf(focus)) << (focus ? focus->metaObject()->className() : "no focus");
  // Ends an edit that may still be open after Tab, so the paste below meets a grid in its normal
  // state.
  grid.EndCellEdit();

  // The window's paste and copy keys, pressed on the drive list, paste into the grid at its
  // current cell and copy the grid as a table.
  grid.Grid()->setCurrentIndex(grid.Model()->index(0, title));
  form->AudioCDComboBox->setFocus();
  // Each line goes to one row, from the current cell downwards. The final line break does not
  // count as a third row.
  QApplication::clipboard()->setText("Pasted One\nPasted Two\n");
  send(form->AudioCDComboBox, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Cell(*form, "cn_title", 0), "Pasted One");
  EXPECT_EQ(Cell(*form, "cn_title", 1), "Pasted Two");
  // The pasted text is still on the clipboard and would satisfy most of the final check, so it is
  // cleared before copying.
  QApplication::clipboard()->clear();
  EXPECT_TRUE(
      OnModal<TCopySelectForm>([&] { send(form->AudioCDComboBox, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier); },
                               [](TCopySelectForm &Choice) {
                                 // Copies all cells and not just a selection. "Test Album" in the
                                 // result comes from another column than the pasted titles, so it
                                 // shows that the whole table was taken.
                                 Choice.AllButton()->setChecked(true);
                                 Choice.accept();
                               }));
  const QString copied = QApplication::clipboard()->text();
  EXPECT_TRUE(copied.contains("Pasted One") && copied.contains("Pasted Two") && copied.contains("Test Album"))
      << copied.toStdString();
}
