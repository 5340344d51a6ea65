/*
 * Drives the file rename wizard against tagged MP3 files on disk, a collection database and the
 * desktop trash, while the player, the queue and the message boxes are doubles that record or
 * script what happens. A test usually makes its files and adds them to the collection, fills a
 * wizard, builds the preview from a template, applies it, and then compares disk, database, queue,
 * player and log. Some tests set the preview page up directly through Preview, others go through
 * the visible dialogs. Dialogs and questions block their caller, so the whenShown handler or the
 * scripted answer has to be in place before the step that opens them. Preview rows come in pairs,
 * so the file added as number n is found at row 2n.
 */
#include "audiofile/PlayerGuardViewUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "database/adding/AddFilesThreadManagerUnit.h"
#include "database/adding/FileAddThreadUnit.h"
#include "platform/MessageBoxService.h"
#include "platform/PlatformSeams.h"
#include "tagtools/rename/FileRenameWizardUnit.h"
#include "viewkit/SaveWizardTemplateDialogUnit.h"
#include "tests/database/DataModuleFixture.h"
#include "ui/dialogs/VXAFolderDialog.h"

#include "EventWait.h"
#include "RenameTestFiles.h"

#include <QApplication>
#include <QComboBox>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

using renametest::shot;
using renametest::whenShown;

// A player that records what is asked of it and keeps a position.
class TRecordingPlayer : public TPlayerGuardView
{
public:
  QString File;
  bool Paused = false;
  bool Suspended = false;
  // Starts away from zero so that a lost position shows: suspending sets it to 0, and only a
  // resume brings 42 back.
  int Position = 42;
  int SavedPosition = 0;
  QStringList Calls;
  QString GetFileName() const override { return File; }
  // Suspending leaves Paused untouched, so a suspended player is not playing but still tells
  // whether it had been paused.
  bool IsPlaying() const override { return !File.isEmpty() && !Paused && !Suspended; }
  bool IsPaused() const override { return Paused; }
  // Changes no state, but the entry in Calls makes a test fail that compares the whole list of
  // calls.
  void Stop() override { Calls << QStringLiteral("stop"); }
  void SuspendPlayback() override
  {
    Calls << QStringLiteral("suspend");
    Suspended = true;
    // The position is put aside before it is cleared. A second suspend without a resume between
    // them would save the 0 and lose it.
    SavedPosition = Position;
    Position = 0;
  }
  void ResumePlayback(bool KeepPlaying, const QString &FileName) override
  {
    Calls << QStringLiteral("resume %1").arg(KeepPlaying ? "playing" : "paused");
    // Resuming is only right once the file lies under the name passed in, so a resume that comes
    // before the move fails here.
    EXPECT_TRUE(QFileInfo::exists(FileName)) << FileName.toStdString();
    File = FileName;
    Position = SavedPosition;
    // KeepPlaying alone decides the state after the resume; whatever Paused held before is
    // overwritten.
    Paused = !KeepPlaying;
    Suspended = false;
  }
  bool IsSuspended() const override { return Suspended; }
  void SetFileName(const QString &FileName) override
  {
    Calls << QStringLiteral("name");
    File = FileName;
  }
};

// A play queue that is just a list of file names. Renames made by the wizard land in Files, where
// a test compares them. An index has to be within the list, as QList checks no range in release
// builds.
class TRecordingQueue : public IRenameWizardQueue
{
public:
  QStringList Files;
  int GetCount() const override { return int(Files.size()); }
  QString GetEntryFileName(int Index) const override { return Files.at(Index); }
  void SetEntryFileName(int Index, const QString &FileName) override { Files[Index] = FileName; }
};

// Builds one template field. Fields are identified by the parser's display name, not by the
// placeholder, so the placeholder is translated first. With the suffix " - " and padding 1, track
// 3 comes out as "03 - ".
TFRW_Field F(const char *Placeholder, const QString &Prefix = {}, const QString &Suffix = {}, int Padding = 0)
{
  const TFRWParserObject parser;
  TFRW_Field field;
  field.Name = parser.GetDisplayName(QLatin1String(Placeholder));
  field.Prefix = Prefix;
  field.Suffix = Suffix;
  field.PaddingLength = Padding;
  return field;
}

// Fixture that joins the collection of DataModuleFixture to the wizard's context and to the
// recording doubles. The context and the installed services hold plain pointers to members of this
// object.
class RenameWizard : public DataModuleFixture
{
protected:
  void SetUp() override
  {
    // Has to come first: the folder, the collection and the module used below are ready only after
    // it.
    DataModuleFixture::SetUp();
    renametest::StartProgram();
    // Both paths end in a slash, so tests append relative names directly. Only Out is created
    // here; In comes into being with the files put below it.
    In = Folder + QStringLiteral("/In/");
    Out = Folder + QStringLiteral("/Out/");
    QDir().mkpath(Out);
    TRegLumora &settings = L2Global()->Settings();
    // The settings are reached through a global object, so they are put to known values before
    // each test. The trash checks count on empty folders being removed.
    settings.SetRemainingFilesToMove(QString());
    settings.SetRemoveEmptyFolders(true);
    settings.SetRenameLastTemplate(QString());
    Context.Collection = Lumora.get();
    Context.Management = Module.get();
    Context.Queue = &Queue;
    // The log is not displayed, only its path is kept. An empty ShownLog therefore means that no
    // error log was shown.
    Context.ShowErrorLog = [this](const QString &File) { ShownLog = File; };
    InstallCurrentPlayer(&Player);
    InstallMessageBoxService(&Answers);
  }
  void TearDown() override
  {
    // The services point at members of this fixture, so they are taken out before those members
    // are destroyed.
    InstallMessageBoxService(nullptr);
    InstallCurrentPlayer(nullptr);
    DataModuleFixture::TearDown();
  }

  // The files below In, tagged, then added to the collection by the adding job with In as the
  // volume's root path.
  void AddToCollection(const QList<renametest::TTaggedFile> &Files, const QStringList &Others = {})
  {
    // The files have to exist before the scan below, which looks for them on disk.
    renametest::MakeFiles(Folder, Files);
    for (const QString &other : Others)
      lumora::test::WriteFile(In + other, "not music");
    Lumora->AddVolumePath(VolumeId, In);
    TFileVolumeList folders, found;
    // The folder is scanned under the volume id that was just given In as a path, so the rows
    // belong to that volume.
    folders.Add(In, VolumeId, true);
    QStringList pictures;
    TFileAddThread scan(folders, Session, found, false, &pictures, {}, QStringLiteral("*.mp3;"));
    // Called directly rather than started as a thread, so the scan is complete when the adding job
    // receives its results.
    scan.Execute();
    THeadlessAddFilesProgress progress;
    TAddFilesOptions options;
    options.LogFolder = Folder;
    TAddFilesManager job(found, Session, *Module, pictures, options, &progress);
    QEventLoop loop;
    // Connected before the job starts. The signal comes from the worker thread and is queued to
    // this one, so even a job that ends before exec() is entered still stops the loop.
    QObject::connect(&job, &QThread::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
    ASSERT_TRUE(progress.HasFinished);
  }
  void Execute(const QString &Sql, const QVariantList &Params = {}) { Main->Execute(Sql, Params); }
  int DetailId(const QString &File)
  {
    // The path column carries no trailing slash, so one is put between path and file name. A file
    // without a row fails the test and gives id 0.
    const QVariant id =
        Value(QStringLiteral("SELECT detail_id FROM tblDetail WHERE path || '/' || filename = ?"), {File});
    EXPECT_TRUE(id.isValid()) << File.toStdString();
    return id.toInt();
  }
  // The collection as sqlite3 reads it from the file: path + filename | volume per row.
  QStringList Sqlite(const char *Sql)
  {
    QByteArray out;
    // A separate process reads the database file, so it sees only what the program has committed,
    // not what is still pending on its own connection.
    EXPECT_EQ(lumora::test::RunProgram(QStringLiteral("sqlite3"),
                                       {Session.GetConnectionInfo().FileName, QLatin1String(Sql)}, &out),
              0);
    // Skipping empty parts drops the piece after the last newline, so a query without rows gives
    // an empty list.
    return QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }
  // What went to the freedesktop trash.
  QStringList Trashed()
  {
    QStringList paths;
    // Each trashed item has an info file that holds its original path in percent encoding.
    // XDG_DATA_HOME has to be set for the right trash to be read.
    QDirIterator it(qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Trash/info"),
                    {QStringLiteral("*.trashinfo")});
    while (it.hasNext()) {
      QSettings info(it.next(), QSettings::IniFormat);
      const QString path = QUrl::fromPercentEncoding(info.value(QStringLiteral("Trash Info/Path")).toByteArray());
      // The trash may also hold items from elsewhere, so only paths below this test's folder
      // count.
      if (path.startsWith(Folder + QLatin1Char('/')))
        paths << path;
    }
    // Directory iteration has no fixed order; sorting lets tests compare against a plain list.
    paths.sort();
    return paths;
  }
  // Adds the files in the given order, which later gives their index in GetFileList and their rows
  // in the preview. Each one needs a row in the collection already.
  void Fill(TFileRenameWizardDialog &Wizard, const QStringList &Files)
  {
    for (const QString &file : Files)
      Wizard.AddFile(file, DetailId(file));
  }
  // Two folder levels of one field each and a title as file name: artist Y, album Z and title C
  // give Y/Z/C.mp3 below the destination. The tests pass 1 to copy and 2 to move.
  static TFRW_Template ArtistAlbumTitle(const QString &Destination, quint8 Mode)
  {
    TFRW_Template tpl;
    tpl.DirFields = {{F("FIELD_ARTIST_MAIN")}, {F("FIELD_ALBUM_MAIN")}};
    tpl.FileFields = {F("FIELD_TITLE_MAIN")};
    tpl.DestinationDir = Destination;
    tpl.RenameMode = Mode;
    return tpl;
  }
  // Prepares the preview page without going through the first page, so the mode and the folder
  // switch are set here by hand. Mode 0 renames in place and ignores any folder levels in the
  // template.
  void Preview(TFileRenameWizardDialog &Wizard, const TFRW_Template &Template)
  {
    TFilerenameWizardPreviewFrame &page = *Wizard.Page2();
    page.Mode = Template.RenameMode;
    page.UseFolders = Template.RenameMode != 0 && !Template.DirFields.isEmpty();
    page.ShowFullPath = true;
    page.BuildPreview(Template);
  }

  // Paths and results shared by the tests; ShownLog is written by the context's callback.
  QString In, Out, ShownLog;
  TFileRenameWizardContext Context;
  TRecordingPlayer Player;
  TRecordingQueue Queue;
  TScriptedMessageBoxService Answers;
};

TEST_F(RenameWizard, MovesFilesWithTheirRowsPicturesPlayerAndQueue)
{
  // The tags of b and d lead to the same target. b is added first and takes it, so d has to stay
  // where it is, with its row unchanged.
  const QString a = In + "Album/CD1/a.mp3", b = In + "Artist/Album/b.mp3", c = In + "Artist/Album/c.mp3",
                d = In + "R&B/d.mp3";
  AddToCollection({{a, {{"artist", "X"}, {"album", "Alb"}, {"title", "A"}}},
                   {b, {{"artist", "Y"}, {"album", "Z"}, {"title", "B & C"}}},
                   {c, {{"artist", "Y"}, {"album", "Z"}, {"title", "C"}}},
                   {d, {{"artist", "Y"}, {"album", "Z"}, {"title", "B & C"}}}},
                  {"Album/CD1/folder.jpg", "Album/cover.jpg", "Album/notes-jpg.txt"});
  // Gives the album a stored picture path, so that the test can see it follow the picture to the
  // new folder.
  Execute(QStringLiteral("UPDATE tblAlbums SET AlbumPicturePath = ? WHERE Album_ID = (SELECT Album_ID FROM tblDetail "
                         "WHERE filename = 'a.mp3')"),
          {In + "Album/CD1/folder.jpg"});
  L2Global()->Settings().SetRemainingFilesToMove(QStringLiteral("jpg"));
  Player.File = b;
  // The second entry is not part of the rename and has to come through unchanged.
  Queue.Files = {b, In + "elsewhere.mp3"};
  const int ids[] = {DetailId(a), DetailId(b), DetailId(c), DetailId(d)};

  TFileRenameWizardDialog wizard(nullptr, Context);
  Fill(wizard, {a, b, c, d});
  Preview(wizard, ArtistAlbumTitle(Out, 2));
  // Four files with two rows each; row 2 is the result for b, the second file.
  ASSERT_EQ(wizard.Page2()->Rows().size(), 8u);
  EXPECT_EQ(wizard.Page2()->Rows()[2].Name, Out + "Y/Z/B & C.mp3");
  // The preview only computes: nothing is registered for the new folders yet.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblVolumePaths WHERE path LIKE ?"), {Out + "%"}), 0);
  wizard.Page2()->ApplyRename();

  // The ids are the ones from before the move, which shows that rows are updated in place and not
  // deleted and added again.
  EXPECT_EQ(
      Sqlite("SELECT detail_id, path || '/' || filename FROM tblDetail ORDER BY detail_id"),
      QStringList({QStringLiteral("%1|%2X/Alb/A.mp3").arg(ids[0]).arg(Out),
                   QStringLiteral("%1|%2Y/Z/B & C.mp3").arg(ids[1]).arg(Out),
                   QStringLiteral("%1|%2Y/Z/C.mp3").arg(ids[2]).arg(Out), QStringLiteral("%1|%2").arg(ids[3]).arg(d)}));
  EXPECT_EQ(Sqlite("SELECT DISTINCT Volume_ID FROM tblDetail"), QStringList({QString::number(VolumeId)}));
  // The new folder may be stored with or without its trailing slash, but exactly one of the two
  // forms has to be there.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblVolumePaths WHERE volume_id = ? AND path IN (?, ?)"),
                  {VolumeId, Out + "X/Alb/", Out + "X/Alb"}),
            1);
  EXPECT_TRUE(QFileInfo::exists(d));
  EXPECT_TRUE(QFileInfo::exists(Out + "Y/Z/C.mp3"));

  // The collision is logged with both names escaped, and with the system's reason.
  ASSERT_FALSE(ShownLog.isEmpty());
  const QString log = QString::fromUtf8(lumora::test::ReadFile(ShownLog));
  EXPECT_EQ(QFileInfo(ShownLog).fileName(), QStringLiteral("ffwlog.html"));
  EXPECT_TRUE(log.contains(QStringLiteral("<tr><td><b>Cause:</b></td><td>File exists</td></tr>"))) << qPrintable(log);
  EXPECT_TRUE(
      log.contains(QStringLiteral("<tr><td><b>Cause:</b></td><td>The destination file already exists</td></tr>")));
  EXPECT_TRUE(log.contains((In + "R&amp;B/d.mp3")));
  EXPECT_TRUE(log.contains((Out + "Y/Z/B &amp; C.mp3")));
  // Finds any unescaped use of the name: "R&amp;B" does not contain "R&B".
  EXPECT_FALSE(log.contains(QStringLiteral("R&B")));

  // The pictures follow the last music file of the disc folder; the text file stays.
  EXPECT_TRUE(QFileInfo::exists(Out + "X/Alb/folder.jpg"));
  EXPECT_TRUE(QFileInfo::exists(Out + "X/Alb/cover.jpg"));
  // The name contains "jpg" but the extension is txt, so the setting has to be compared with the
  // extension and not searched for in the name.
  EXPECT_TRUE(QFileInfo::exists(In + "Album/notes-jpg.txt"));
  EXPECT_EQ(Sqlite("SELECT AlbumPicturePath FROM tblAlbums WHERE AlbumPicturePath <> '' ORDER BY 1"),
            QStringList({Out + "X/Alb/folder.jpg"}));

  // Empty folders go to the trash up to, not including, the library root.
  EXPECT_EQ(Trashed(), QStringList({In + "Album/CD1", In + "Artist", In + "Artist/Album"}));
  // Album is kept by its text file and R&B by the file that collided, so neither of them is in the
  // trash list above.
  EXPECT_TRUE(QFileInfo(In).isDir());

  // The order matters: playback lets go of the file before the move, learns the new name, and then
  // resumes from the file at its new place.
  EXPECT_EQ(Player.Calls, QStringList({"suspend", "name", "resume playing"}));
  EXPECT_EQ(Player.File, Out + "Y/Z/B & C.mp3");
  EXPECT_EQ(Player.Position, 42);
  EXPECT_EQ(Queue.Files, QStringList({Out + "Y/Z/B & C.mp3", In + "elsewhere.mp3"}));
  // Indexes follow the order of Fill: 1 is b, which was moved, and 3 is d, which was not.
  EXPECT_TRUE(wizard.GetFileList().GetProcessed(1));
  EXPECT_FALSE(wizard.GetFileList().GetProcessed(3));
}

TEST_F(RenameWizard, CopiesAndKeepsTheRowsItMustNotTouch)
{
  const QString a = In + "a.mp3", b = In + "b.mp3", untagged = In + "untagged.mp3";
  AddToCollection({{a, {{"artist", "X"}, {"album", "Alb"}, {"title", "A"}}},
                   {b, {{"artist", "X"}, {"album", "Alb"}, {"title", "B"}}},
                   {untagged, {}}});
  // Snapshot of the rows, compared again after each step that must not change the collection.
  const QStringList before = Sqlite("SELECT path || '/' || filename, Volume_ID, Album_ID FROM tblDetail ORDER BY 1");
  Queue.Files = {a};

  {
    // A volume lookup that fails marks the row; answering No to the question changes nothing.
    TFileRenameWizardDialog wizard(nullptr, Context);
    Fill(wizard, {a, b});
    // With the table out of the way the volume lookup fails during the preview. It is put back
    // before ApplyRename, so the unchanged files result from the marked rows and not from a
    // database that is still broken.
    Execute(QStringLiteral("ALTER TABLE tblVolumePaths RENAME TO tblVolumePathsAway"));
    Preview(wizard, ArtistAlbumTitle(Out, 2));
    Execute(QStringLiteral("ALTER TABLE tblVolumePathsAway RENAME TO tblVolumePaths"));
    EXPECT_TRUE(wizard.Page2()->Rows()[0].Unrenamable);
    EXPECT_EQ(wizard.Page2()->VST()->topLevelItem(0)->text(2), QStringLiteral("<Unrenamable>"));
    // Yes is tried as well as No: either way the files, the processed flags and the rows have to
    // stay as they were.
    for (const int answer : {mrNo, mrYes}) {
      Answers.SetAnswers({answer});
      wizard.Page2()->ApplyRename();
      EXPECT_TRUE(QFileInfo::exists(a));
      EXPECT_TRUE(QFileInfo::exists(b));
      EXPECT_FALSE(wizard.GetFileList().GetProcessed(0));
      EXPECT_EQ(Sqlite("SELECT path || '/' || filename, Volume_ID, Album_ID FROM tblDetail ORDER BY 1"), before);
    }
  }

  TFileRenameWizardDialog wizard(nullptr, Context);
  Fill(wizard, {a, b, untagged});
  // Preview does not touch the first page, so its radio button is set here to agree with the copy
  // mode of the template.
  wizard.Page1()->CopyRadioButton()->setChecked(true);
  Preview(wizard, ArtistAlbumTitle(Out, 1));
  TFilerenameWizardPreviewFrame &page = *wizard.Page2();
  ASSERT_EQ(page.Rows().size(), 6u);
  // A file whose tags give no name keeps it, and says why.
  EXPECT_EQ(page.Rows()[4].Action, 2);
  EXPECT_EQ(page.Rows()[4].Name, untagged);
  EXPECT_FALSE(page.Rows()[4].Reason.isEmpty());
  // Row 2 belongs to b, and action 2 leaves a file alone, as with the untagged file above. B.mp3
  // must therefore not appear in Out.
  page.SetRowAction(2, 2);
  // Going on from the preview page finishes the wizard, while from the first page it would only
  // lead to the preview.
  wizard.SetPageIndex(1);
  wizard.GoNext();
  EXPECT_TRUE(wizard.Finished);
  EXPECT_TRUE(wizard.CopyMode);
  EXPECT_TRUE(QFileInfo::exists(a));
  EXPECT_TRUE(QFileInfo::exists(Out + "X/Alb/A.mp3"));
  EXPECT_FALSE(QFileInfo::exists(Out + "X/Alb/B.mp3"));
  // Copies belong in the artist and album folders; hidden files are listed too, so a leftover work
  // file directly in Out would show.
  EXPECT_EQ(QDir(Out).entryList(QDir::Files | QDir::Hidden), QStringList());
  // Copies are not entered in the collection, and the queue keeps pointing at the original.
  EXPECT_EQ(Sqlite("SELECT path || '/' || filename, Volume_ID, Album_ID FROM tblDetail ORDER BY 1"), before);
  EXPECT_EQ(Queue.Files, QStringList({a}));
  EXPECT_FALSE(wizard.GetFileList().GetProcessed(1));
  EXPECT_FALSE(wizard.GetFileList().GetProcessed(2));
}

TEST_F(RenameWizard, CompanionFilesByTheSetting)
{
  // An asterisk takes every companion file and an empty setting none. "JPG, gif" has to match
  // front.jpg, so case is ignored and a space after the comma is allowed.
  const struct
  {
    const char *Setting;
    bool TextMoves;
    bool PictureMoves;
  } settings[] = {{"*", true, true}, {"", false, false}, {"JPG, gif", false, true}};
  int n = 0;
  for (const auto &s : settings) {
    // Each case has its own source and target folder, s1 to T1 and so on, so files left by one
    // cannot satisfy the next.
    const QString folder = In + QStringLiteral("s%1/").arg(++n);
    const QString a = folder + "a.mp3";
    renametest::MakeFiles(Folder, {{a, {{"title", QStringLiteral("T%1").arg(n)}}}});
    lumora::test::WriteFile(folder + "notes.txt", "text");
    lumora::test::WriteFile(folder + "front.jpg", "picture");
    L2Global()->Settings().SetRemainingFilesToMove(QLatin1String(s.Setting));
    TFileRenameWizardDialog wizard(nullptr, Context);
    // These files were never added to the collection, so -1 is passed in place of a database id.
    wizard.AddFile(a, -1);
    TFRW_Template tpl;
    tpl.FileFields = {F("FIELD_TITLE_MAIN")};
    // The title serves as folder and as file name, so the first case ends up at T1/T1.mp3 below
    // Out.
    tpl.DirFields = {{F("FIELD_TITLE_MAIN")}};
    tpl.DestinationDir = Out;
    tpl.RenameMode = 2;
    Preview(wizard, tpl);
    wizard.Page2()->ApplyRename();
    const QString target = Out + QStringLiteral("T%1/").arg(n);
    EXPECT_TRUE(QFileInfo::exists(target + QStringLiteral("T%1.mp3").arg(n))) << s.Setting;
    EXPECT_EQ(QFileInfo::exists(target + "notes.txt"), s.TextMoves) << s.Setting;
    EXPECT_EQ(QFileInfo::exists(target + "front.jpg"), s.PictureMoves) << s.Setting;
    // The text file is in exactly one place: gone from the source when it moves, still there when
    // it does not.
    EXPECT_NE(QFileInfo::exists(folder + "notes.txt"), s.TextMoves) << s.Setting;
  }
}

TEST_F(RenameWizard, RenamesAPausedFileInPlace)
{
  const QString a = In + "a.mp3";
  AddToCollection({{a, {{"artist", "X"}, {"title", "Tune"}, {"track", "3"}}}});
  Player.File = a;
  Player.Paused = true;
  TFileRenameWizardDialog wizard(nullptr, Context);
  Fill(wizard, {a});
  // The mode is not set here, and the artist level added below has to be without effect: the new
  // name stays directly in In.
  TFRW_Template tpl;
  tpl.FileFields = {F("FIELD_CURRENT_TRACK", "", " - ", 1), F("FIELD_TITLE_MAIN")};
  tpl.DirFields = {{F("FIELD_ARTIST_MAIN")}};
  Preview(wizard, tpl);
  EXPECT_EQ(wizard.Page2()->Rows()[0].Name, In + "03 - Tune.mp3");
  wizard.Page2()->ApplyRename();
  for (const auto &row : wizard.Page2()->Rows())
    EXPECT_TRUE(row.Reason.isEmpty()) << row.Reason.toStdString();
  EXPECT_EQ(wizard.Page2()->Log(), QStringList());
  EXPECT_EQ(Sqlite("SELECT path || '/' || filename FROM tblDetail"), QStringList({In + "03 - Tune.mp3"}));
  // The player was paused before the rename, so it has to be resumed as paused and not start
  // playing.
  EXPECT_EQ(Player.Calls, QStringList({"suspend", "name", "resume paused"}));
  EXPECT_TRUE(Player.Paused);
  EXPECT_EQ(Player.Position, 42);
  EXPECT_TRUE(Trashed().isEmpty());
}

} // namespace

namespace {

// Adds a field through "Edit Field" while the item editor is open.
void addField(TFilerenameWizardEditForm &Editor, const char *Placeholder, const QString &Suffix, int Padding,
              bool Shoot)
{
  // The handler is registered first because the trigger below opens the dialog it works on. It
  // captures by value, so it holds its own copy of the suffix.
  whenShown<TFileRenameWizardEditFieldForm>([=](TFileRenameWizardEditFieldForm &field) {
    const int index = field.FieldComboBox()->findData(F(Placeholder).Name);
    // findData gives -1 for an unknown field; the first entry, index 0, is not accepted either.
    ASSERT_GT(index, 0) << Placeholder;
    field.FieldComboBox()->setCurrentIndex(index);
    field.SuffixEdit()->setText(Suffix);
    field.PaddingLengthSpin()->setValue(Padding);
    if (Shoot)
      shot(field, QStringLiteral("rename-wizard-edit-field"));
    field.OKButton()->click();
  });
  Editor.AddFieldAction()->trigger();
}

} // namespace

TEST_F(RenameWizard, EndToEndOffscreen)
{
  const QString files[] = {In + "x/1.mp3", In + "x/2.mp3", In + "y/3.mp3"};
  AddToCollection({{files[0], {{"artist", "Band"}, {"album", "First"}, {"title", "Opening"}, {"track", "1"}}},
                   {files[1], {{"artist", "Band"}, {"album", "First"}, {"title", "Closing"}, {"track", "2"}}},
                   {files[2], {{"artist", "Band"}, {"album", "Second"}, {"title", "Alone"}, {"track", "3"}}}});
  // The album artist is worked out when files are added, so the test reads it from the database
  // and uses it in the expected paths.
  const QString albumArtist =
      Value(QStringLiteral("SELECT AlbumArtist FROM tblAlbums WHERE AlbumName = 'First'")).toString();
  ASSERT_FALSE(albumArtist.isEmpty());

  TFileRenameWizardDialog wizard(nullptr, Context);
  // As the shell's action fills it: the selected tracks with their database ids.
  Fill(wizard, {files[0], files[1], files[2]});
  wizard.show();
  QApplication::processEvents();
  TFileRenameWizardCustomFolderFrame &page = *wizard.Page1();
  EXPECT_EQ(page.ActiveTemplateLabel()->text(), QStringLiteral("<No template>"));
  ASSERT_EQ(page.Items().size(), 1);
  EXPECT_TRUE(page.RenameFilesRadio()->isChecked());

  for (const char *level : {"FIELD_ALBUM_ARTIST", "FIELD_ALBUM_MAIN"}) {
    // Two dialogs are nested here: the new directory opens the item editor, and addField opens the
    // field editor from inside it. OK is clicked only after the inner one has closed.
    whenShown<TFilerenameWizardEditForm>([level](TFilerenameWizardEditForm &editor) {
      addField(editor, level, QString(), 0, false);
      editor.OKButton()->click();
    });
    page.Action("actNewDirectory")->trigger();
  }
  // Adding folders switches the wizard from renaming to moving. The three items are the two folder
  // levels and the file name.
  EXPECT_TRUE(page.MoveRadioButton()->isChecked());
  ASSERT_EQ(page.Items().size(), 3);

  // The file name comes after the two folder levels, so it is item 2.
  page.SelectItem(2);
  whenShown<TFilerenameWizardEditForm>([](TFilerenameWizardEditForm &editor) {
    addField(editor, "FIELD_CURRENT_TRACK", QStringLiteral(" - "), 1, true);
    // A new field is added after the title, at position 1, and has to move up once to stand before
    // it.
    editor.FieldsListView()->setCurrentItem(editor.FieldsListView()->topLevelItem(1));
    editor.MoveUpAction()->trigger();
    EXPECT_EQ(editor.PreviewLabel()->text(), QStringLiteral("{Track Number} - {Title}"));
    shot(editor, QStringLiteral("rename-wizard-edit-item"));
    editor.OKButton()->click();
  });
  page.Action("actEdit")->trigger();
  // The tree nests like the folders will: the album lies in the album artist, and the file name in
  // the album.
  EXPECT_EQ(page.RenameStringTree()->topLevelItem(0)->child(0)->child(0)->text(0),
            QStringLiteral("{Track Number} - {Title}"));

  whenShown<TSaveWizardTemplateDialogForm>([](TSaveWizardTemplateDialogForm &save) {
    save.DescriptionEdit()->setText(QStringLiteral("Album folders"));
    save.OKButton()->click();
  });
  page.SaveWithDialog();
  const QString saved = L2Global()->GetFileRenameTemplateFolder() + "Album folders.xml";
  EXPECT_EQ(page.CurrentFile, saved);
  // xmllint exits with 0 only if the saved template is well-formed XML.
  EXPECT_EQ(lumora::test::RunProgram(QStringLiteral("xmllint"), {QStringLiteral("--noout"), saved}), 0);

  whenShown<TVXAFolderDialogForm>([this](TVXAFolderDialogForm &folders) {
    EXPECT_TRUE(folders.SelectFolder(Out));
    folders.OkButton()->click();
  });
  page.BrowseForDestination();
  EXPECT_EQ(page.DestinationFolderLabel()->text(), Out);
  shot(wizard, QStringLiteral("rename-wizard-pattern"));

  // The destination was chosen after saving, so the pattern counts as changed and Next asks. The
  // answer has to be ready before the click.
  Answers.SetAnswers({mrNo});
  wizard.GetNextButton()->click();
  ASSERT_EQ(Answers.Asked().size(), 1);
  EXPECT_EQ(Answers.Asked().first(), QStringLiteral("The pattern has changed. Do you want to save the template?"));
  ASSERT_EQ(wizard.GetPageIndex(), 1);
  TFilerenameWizardPreviewFrame &preview = *wizard.Page2();
  // Counts the rows that will be acted on: one for each of the three files, not for both rows of a
  // pair.
  int actions = 0;
  for (const auto &row : preview.Rows())
    actions += row.Action == 1;
  EXPECT_EQ(actions, 3);
  EXPECT_EQ(preview.Rows()[0].Name, Out + albumArtist + "/First/01 - Opening.mp3");
  // A pattern with folders opens the preview on the folder tree; tab 0 holds the list of files.
  EXPECT_EQ(preview.PageControl()->currentIndex(), 1);
  QTreeWidgetItem *root = preview.FolderVST()->topLevelItem(0);
  ASSERT_NE(root, nullptr);
  // All three files share one album artist, so there is one folder at the top with the albums
  // First and Second in it.
  ASSERT_EQ(root->childCount(), 1);
  EXPECT_EQ(root->child(0)->childCount(), 2);
  shot(wizard, QStringLiteral("rename-wizard-preview-folders"));
  preview.PageControl()->setCurrentIndex(0);
  preview.VST()->setCurrentItem(preview.VST()->topLevelItem(0));
  shot(wizard, QStringLiteral("rename-wizard-preview-files"));

  wizard.GetNextButton()->click();
  EXPECT_TRUE(wizard.Finished);
  EXPECT_FALSE(wizard.CopyMode);
  const QString moved[] = {Out + albumArtist + "/First/01 - Opening.mp3", Out + albumArtist + "/First/02 - Closing.mp3",
                           Out + albumArtist + "/Second/03 - Alone.mp3"};
  QStringList expected;
  for (const QString &file : moved)
    expected << file;
  expected.sort();
  EXPECT_EQ(Sqlite("SELECT path || '/' || filename FROM tblDetail ORDER BY 1"), expected);
  for (const QString &file : moved) {
    QByteArray out;
    // Another program reads the tags from the moved files, which shows that their contents came
    // through. The artist is printed first and followed by a space, hence "Band ".
    EXPECT_EQ(lumora::test::RunProgram(QStringLiteral("/usr/bin/python3"),
                                       {QStringLiteral("-c"),
                                        QStringLiteral("import sys; from mutagen.id3 import ID3; t = ID3(sys.argv[1]); "
                                                       "print(t['TPE1'], t['TALB'], t['TRCK'])"),
                                        file},
                                       &out),
              0);
    EXPECT_TRUE(out.startsWith("Band ")) << file.toStdString();
  }
  // The saved template is remembered for the next time although the later question about saving
  // was answered with No.
  EXPECT_EQ(L2Global()->Settings().GetRenameLastTemplate(), saved);
  EXPECT_TRUE(ShownLog.isEmpty());
}

namespace {

// Keys typed as a user types them: the first on the widget, the rest on the editor the first key
// opened there, and Enter at the end.
void typeKeys(QWidget *Widget, const QString &Text)
{
  // Runs one step past the text, and that last step is Enter. For "ab" the widget gets "a", and
  // the editor gets "b" and Enter; an empty text sends Enter to the widget alone.
  for (qsizetype i = 0; i <= Text.size(); ++i) {
    QWidget *target = Widget;
    // The editor is looked up again for each key, as it exists only after the first one. If none
    // is visible, the key goes to the widget.
    if (i > 0)
      for (QLineEdit *editor : Widget->findChildren<QLineEdit *>())
        if (!editor->isHidden())
          target = editor;
    const bool enter = i == Text.size();
    // Characters are sent with key code 0 because a line edit inserts the text of the event; only
    // Enter needs a real key code.
    QKeyEvent press(QEvent::KeyPress, enter ? Qt::Key_Return : 0, Qt::NoModifier, enter ? QString() : Text.mid(i, 1));
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, enter ? Qt::Key_Return : 0, Qt::NoModifier,
                      enter ? QString() : Text.mid(i, 1));
    QApplication::sendEvent(target, &release);
    // Lets the editor open and take in the character before the next key looks for it.
    QApplication::processEvents();
  }
  QApplication::processEvents();
}

} // namespace

TEST_F(RenameWizard, ThePatternIsTypedAndThePreviewWarnsOfTwoFilesGivenOneName)
{
  const QString files[] = {In + "x/1.mp3", In + "x/2.mp3", In + "x/3.mp3"};
  AddToCollection({{files[0], {{"artist", "Band"}, {"album", "One"}, {"title", "Same"}, {"track", "1"}}},
                   {files[1], {{"artist", "Band"}, {"album", "One"}, {"title", "Same"}, {"track", "2"}}},
                   {files[2], {{"artist", "Band"}, {"album", "One"}, {"title", "Other"}, {"track", "3"}}}});
  TFileRenameWizardDialog wizard(nullptr, Context);
  Fill(wizard, {files[0], files[1], files[2]});
  wizard.show();
  // The editor of a typed pattern stays open only in the active window, as a user's is.
  wizard.activateWindow();
  QElapsedTimer waited;
  waited.start();
  // A window becomes active only through events from the window system, so the test waits for it,
  // but for no more than five seconds.
  while (!wizard.isActiveWindow() && waited.elapsed() < 5000)
    lumora::test::AwaitEvents();
  ASSERT_TRUE(wizard.isActiveWindow());
  TFileRenameWizardCustomFolderFrame &page = *wizard.Page1();
  QTreeWidget *tree = page.RenameStringTree();
  tree->setFocus();
  page.SelectItem(0);
  const QString track = F("FIELD_CURRENT_TRACK").Name, title = F("FIELD_TITLE_MAIN").Name;

  // What is typed over the pattern is the pattern; a name that is no field is refused and named.
  const struct
  {
    QString Typed, Shown, Asked;
  } cases[] = {
      {"{" + track + "}. {" + title + "}", "{" + track + "}. {" + title + "}", QString()},
      {"{Nothing} x", "{" + track + "}. {" + title + "}", "\"Nothing\" is no field"},
      {"no field at all", "{" + track + "}. {" + title + "}", "at least one field"},
      {"[{" + title.toLower() + "}]", "[{" + title + "}]", QString()},
  };
  for (const auto &c : cases) {
    Answers.SetAnswers({mrOk});
    // The number of messages is taken before typing, so the check below sees only those that this
    // case adds.
    const qsizetype asked = Answers.Asked().size();
    typeKeys(tree, c.Typed);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), c.Shown) << c.Typed.toStdString();
    EXPECT_EQ(Answers.Asked().size(), asked + (c.Asked.isEmpty() ? 0 : 1))
        << c.Typed.toStdString() << ": " << Answers.Asked().join(" | ").toStdString();
    if (!c.Asked.isEmpty() && Answers.Asked().size() > asked) {
      EXPECT_TRUE(Answers.Asked().last().contains(c.Asked)) << Answers.Asked().last().toStdString();
    }
  }
  ASSERT_EQ(page.Items().size(), 1);
  ASSERT_EQ(page.Items().first().Fields.size(), 1);
  // Text around a field is kept as its prefix and suffix, so the brackets belong to the title
  // field.
  EXPECT_EQ(page.Items().first().Fields.first().Prefix, QStringLiteral("["));
  EXPECT_EQ(page.Items().first().Fields.first().Suffix, QStringLiteral("]"));
  // Goes back to the bare title, so that the two files titled "Same" get one name.
  typeKeys(tree, "{" + title + "}");
  shot(wizard, QStringLiteral("rename-wizard-pattern-typed"));

  // Two tracks of one title in one folder: both rows say so and the page says what to do, until
  // one of them is left alone.
  Answers.SetAnswers({mrNo});
  wizard.GetNextButton()->click();
  ASSERT_EQ(wizard.GetPageIndex(), 1);
  TFilerenameWizardPreviewFrame &preview = *wizard.Page2();
  ASSERT_EQ(preview.Rows().size(), 6u);
  // The pattern has no folder levels, so the new names stay in the files' own folder.
  EXPECT_EQ(preview.Rows()[0].Name, In + "x/Same.mp3");
  EXPECT_TRUE(preview.Rows()[0].Clash);
  EXPECT_TRUE(preview.Rows()[2].Clash);
  // The third file has a title of its own and must not be marked along with the other two.
  EXPECT_FALSE(preview.Rows()[4].Clash);
  EXPECT_TRUE(preview.ClashLabel()->isVisible());
  EXPECT_TRUE(preview.ClashLabel()->text().startsWith(QStringLiteral("2 files")))
      << preview.ClashLabel()->text().toStdString();
  EXPECT_TRUE(preview.VST()->topLevelItem(2)->text(1).contains(QStringLiteral("same name")));
  shot(wizard, QStringLiteral("rename-wizard-preview-same-name"));
  preview.VST()->setCurrentItem(preview.VST()->topLevelItem(2));
  preview.ActionComboBox()->setCurrentIndex(1);
  // Qt emits activated only when a user picks an entry, not when the index is set from code, so
  // the test emits it itself.
  emit preview.ActionComboBox()->activated(1);
  // Leaving the second file alone frees the name, so the mark has to go from the first file's row
  // too, not just from the changed one.
  EXPECT_FALSE(preview.Rows()[0].Clash);
  EXPECT_FALSE(preview.ClashLabel()->isVisible());
  EXPECT_FALSE(preview.VST()->topLevelItem(0)->text(1).contains(QStringLiteral("same name")));

  // Finish renames the first and leaves the second where it is, without an error.
  wizard.GetNextButton()->click();
  EXPECT_TRUE(wizard.Finished);
  EXPECT_TRUE(QFileInfo::exists(In + "x/Same.mp3"));
  // The second file keeps its old name, and an empty ShownLog below shows that this does not count
  // as an error.
  EXPECT_TRUE(QFileInfo::exists(files[1]));
  EXPECT_TRUE(QFileInfo::exists(In + "x/Other.mp3"));
  EXPECT_TRUE(ShownLog.isEmpty());
}
