/*
 * Checks the helper programs that register and unregister the main application, by running the
 * built binaries or calling their code in process, and then looks at the files and registry keys
 * they leave. The fixture first points the home and XDG variables at a temporary folder, so child
 * processes and in-process calls share one private set of entries, settings and trash.
 * Registration tests give the written Exec lines to outside readers as well as to the project's
 * own parser. Removal tests plant neighbouring files and keys and check that these survive.
 */
#include "TestEnvironment.h"

#include "core/app/RegistrationFilesUnit.h"
#include "platform/PlatformSeams.h"
#include "platform/Registry.h"
#include "tools/insertwatch/InsertwatchUnit.h"
#include "tools/profilesweep/ProfilesweepUnit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QSettings>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

using namespace lumora::test;

namespace {

// The order matters: SetUp pairs these names by index with its folder list, so XDG_DATA_HOME at
// index 3 gets Home + "/data". A variable added here needs a folder at the same position there.
const char *const kHomeVariables[] = {"HOME",          "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS",
                                      "XDG_DATA_HOME", "XDG_CACHE_HOME",  "XDG_RUNTIME_DIR"};

// Every test gets a home of its own, which the programs it starts inherit.
class HelperProgramsTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    const QString name = QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name());
    Home = MakeTempDir("home-" + name);
    // The old values are read before the loop below overwrites them, in the order TearDown uses to
    // put them back.
    for (const char *variable : kHomeVariables)
      Saved << qgetenv(variable);
    const QStringList folders = {Home,           Home + "/config", Home + "/etc-xdg",
                                 Home + "/data", Home + "/cache",  Home + "/runtime"};
    for (int i = 0; i < folders.size(); ++i) {
      QDir().mkpath(folders.at(i));
      qputenv(kHomeVariables[i], QFile::encodeName(folders.at(i)));
    }
    // The XDG base directory specification wants the runtime directory open to its owner alone,
    // which is mode 0700.
    QFile::setPermissions(Home + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Done after the variables change, so that later registry calls in this thread start from the
    // new home and not from a connection opened under an earlier one.
    LumoraRegistry::CloseThreadConnections();
  }
  void TearDown() override
  {
    LumoraRegistry::CloseThreadConnections();
    for (int i = 0; i < Saved.size(); ++i)
      qputenv(kHomeVariables[i], Saved.at(i));
    // Some tests install an opener that captures a local list by reference. Left in place, it
    // would refer to a list that ended with its test.
    LumoraFileOps::InstallUrlOpener({});
  }

  QString Bin() const { return BinaryDir() + "/bin/"; }
  QString Applications() const { return Home + "/data/applications/"; }
  // The session bus looks for service files in this subfolder of XDG_DATA_HOME. The file name
  // repeats the bus name that the Name line inside carries.
  QString ServiceFile() const { return Home + "/data/dbus-1/services/com.tessolvane.Lumorastudio.service"; }
  QString DataFolder() const { return Home + "/data/Tessolvane Design/Lumora 2007"; }

  // Expects exit code 0 and prints the program's error output otherwise. A failed ASSERT leaves
  // only this helper, so the calling test still runs on.
  void RunTool(const QString &Name)
  {
    QByteArray err;
    ASSERT_EQ(RunProgram(Bin() + Name, {}, nullptr, &err, 120000), 0) << err.toStdString();
  }
  // The setup step runs first because it leaves the machine-wide record of the program folder,
  // which insertwatch consults before it writes its entries. Without that record insertwatch falls
  // back to the program beside it.
  void Register()
  {
    QByteArray err;
    ASSERT_EQ(RunProgram(Bin() + "lumora-setup", {"--machine"}, nullptr, &err, 120000), 0) << err.toStdString();
    RunTool("insertwatch");
  }
  void WriteSetting(const QString &Key, const QString &Name, const TRegValue &Value)
  {
    TRegistry registry;
    registry.SetRootKey(HKEY_CURRENT_USER);
    // The home is new, so the key usually does not exist yet; true lets OpenKey create it.
    ASSERT_TRUE(registry.OpenKey(Key, true));
    registry.WriteValue(Name, Value);
  }
  bool KeyExists(const QString &Key)
  {
    TRegistry registry(KEY_READ);
    registry.SetRootKey(HKEY_CURRENT_USER);
    return registry.KeyExists(Key);
  }
  // The files of the registrations, by name.
  QMap<QString, QByteArray> RegistrationFiles()
  {
    // Holds only the files that exist, so an empty map means nothing is registered and a full one
    // has four entries. Desktop entries are keyed by file name and the bus service by the plain
    // word "service". QMap sorts its keys, so two results can be compared directly.
    QMap<QString, QByteArray> files;
    for (const QString &name : LumoraRegistration::AutoPlayEntryNames())
      if (QFileInfo::exists(Applications() + name))
        files.insert(name, ReadFile(Applications() + name));
    if (QFileInfo::exists(ServiceFile()))
      files.insert("service", ReadFile(ServiceFile()));
    return files;
  }

  QString Home;
  QList<QByteArray> Saved;
};

TEST_F(HelperProgramsTest, InsertwatchRegistersTheBuiltProgramForAutoPlayAndTheSessionBus)
{
  Register();
  const QString program = QFileInfo(Bin() + "lumorastudio").absoluteFilePath();
  const QMap<QString, QByteArray> files = RegistrationFiles();
  // Three desktop entries and one service file. ASSERT stops here, since the checks below would
  // otherwise compare against empty text.
  ASSERT_EQ(files.size(), 4) << files.keys().join(',').toStdString();
  // (The program's path as an Exec line writes it: quoted where it holds a space, say.)
  const QString service = LumoraRegistration::ExecProgramWord(program, LumoraRegistration::TExecFileKind::DBusService);
  const QString desktop = LumoraRegistration::ExecProgramWord(program, LumoraRegistration::TExecFileKind::DesktopEntry);
  EXPECT_EQ(files.value("service"),
            ("[D-BUS Service]\nName=com.tessolvane.Lumorastudio\nExec=" + service + "\n").toUtf8());
  // Each Exec tail starts with the space that parts it from the program, and %u is the
  // desktop-entry code for a single URL. The newline after the last MIME type makes the match
  // exact: the rip text does not match the play entry, where audio-cdda is followed by another
  // type.
  const struct
  {
    const char *File, *Exec, *Mime;
  } entries[] = {
      {"lumorastudio-autoplay-add.desktop", " --autoplay-add %u\n", "MimeType=x-content/audio-player;\n"},
      {"lumorastudio-autoplay-play.desktop", " --autoplay-play %u\n",
       "MimeType=x-content/audio-cdda;x-content/audio-player;\n"},
      {"lumorastudio-autoplay-rip.desktop", " --autoplay-rip %u\n", "MimeType=x-content/audio-cdda;\n"},
  };
  for (const auto &entry : entries) {
    const QString text = QString::fromUtf8(files.value(entry.File));
    // The newline before Exec ties the match to the start of a line, so a TryExec line could not
    // satisfy it.
    EXPECT_TRUE(text.contains("\nExec=" + desktop + entry.Exec)) << entry.File << ": " << text.toStdString();
    EXPECT_TRUE(text.contains(entry.Mime)) << entry.File;
    QByteArray out, err;
    EXPECT_EQ(RunProgram("desktop-file-validate", {Applications() + entry.File}, &out, &err), 0)
        << entry.File << ": " << out.toStdString() << err.toStdString();
  }
  // The desktop offers the rip and play entries for audio CDs.
  const QByteArray dataDirs = qgetenv("XDG_DATA_DIRS");
  // Limits gio to the entries written by this test, whatever is installed on the machine. TearDown
  // does not restore this variable, so it is put back right after the call; the check in between
  // is an EXPECT, which cannot leave the test early.
  qputenv("XDG_DATA_DIRS", QFile::encodeName(Home + "/data"));
  QByteArray mime;
  EXPECT_EQ(RunProgram("gio", {"mime", "x-content/audio-cdda"}, &mime), 0);
  qputenv("XDG_DATA_DIRS", dataDirs);
  EXPECT_TRUE(mime.contains("lumorastudio-autoplay-rip.desktop")) << mime.toStdString();
  EXPECT_TRUE(mime.contains("lumorastudio-autoplay-play.desktop")) << mime.toStdString();
  // The add entry lists only audio-player, so it must not be offered for a CD.
  EXPECT_FALSE(mime.contains("lumorastudio-autoplay-add.desktop")) << mime.toStdString();
  // A second run writes the same files.
  RunTool("insertwatch");
  EXPECT_EQ(RegistrationFiles(), files);
}

// Covers the two ways the program folder is found: no record means the folder of insertwatch
// itself, while a record that names a missing folder means no registration at all, not a fall back
// to the first way.
TEST_F(HelperProgramsTest, InsertwatchTakesTheProgramBesideItUnlessTheRecordedFolderIsGone)
{
  // Without the machine-wide record (the install step never ran): the lumorastudio beside it.
  RunTool("insertwatch");
  const QMap<QString, QByteArray> files = RegistrationFiles();
  EXPECT_EQ(files.keys(), QStringList({"lumorastudio-autoplay-add.desktop", "lumorastudio-autoplay-play.desktop",
                                       "lumorastudio-autoplay-rip.desktop", "service"}));
  // The key "service" is not a file name, so it is turned into the path of the service file before
  // the program is read back.
  for (const QString &name : files.keys())
    EXPECT_EQ(LumoraRegistration::ExecProgramOf(name == "service" ? ServiceFile() : Applications() + name),
              Bin() + "lumorastudio")
        << name.toStdString();
  // Running insertwatch must not create the machine-wide store as a side effect.
  EXPECT_FALSE(QFileInfo::exists(Home + "/etc-xdg/Tessolvane Design/HKEY_LOCAL_MACHINE.sqlite"));
  // Clears the first run's files, so that the empty result at the end can only mean that the
  // second run wrote nothing.
  QDir(Applications()).removeRecursively();
  QFile::remove(ServiceFile());
  // A recorded folder that is gone: nothing.
  TRegistry machine;
  machine.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(machine.OpenKey(LumoraRegistration::kAppPathsKey, true));
  machine.WriteString("path", Home + "/removed-install");
  machine.CloseKey();
  // The record was written by this process and is read next by a child process, so the connection
  // is closed before that one starts.
  LumoraRegistry::CloseThreadConnections();
  // The folder was recorded without a closing slash and comes back with one, so a file name can be
  // appended directly.
  EXPECT_EQ(Insertwatch::RegisteredProgramFolder(), Home + "/removed-install/");
  RunTool("insertwatch");
  EXPECT_TRUE(RegistrationFiles().isEmpty());
}

// The program GLib's desktop-entry reader and a POSIX shell split would start.
QString desktopReaderProgram(const QString &File)
{
  // shell_parse_argv gives a success flag and the argument list, so [1][0] picks the program.
  // Error output is added to the result: if Python or GLib fails, the caller's comparison shows
  // the reason instead of an empty string.
  QByteArray out, err;
  RunProgram("/usr/bin/python3",
             {"-c",
              "import sys, gi\ngi.require_version('Gio', '2.0')\nfrom gi.repository import Gio, GLib\n"
              "info = Gio.DesktopAppInfo.new_from_filename(sys.argv[1])\n"
              "sys.stdout.write(GLib.shell_parse_argv(info.get_commandline())[1][0])",
              File},
             &out, &err);
  return QString::fromUtf8(out) + QString::fromUtf8(err);
}

// The bus daemon splits a service's Exec value with its copy of GLib's shell parser.
QString shellSplitProgram(const QString &File)
{
  // Takes the first Exec line, drops the five characters of "Exec=" and the line end, and splits
  // the rest as a shell would. No desktop-entry reader is involved here, unlike in the function
  // above.
  QByteArray out, err;
  RunProgram(
      "/usr/bin/python3",
      {"-c",
       "import sys, gi\nfrom gi.repository import GLib\nfor l in open(sys.argv[1]):\n  if l.startswith('Exec='):\n"
       "    sys.stdout.write(GLib.shell_parse_argv(l[5:].strip())[1][0]); break",
       File},
      &out, &err);
  return QString::fromUtf8(out) + QString::fromUtf8(err);
}

TEST_F(HelperProgramsTest, AnyProgramFolderGivesEntriesThatStartThatProgram)
{
  // The second folder holds a space and the four characters that need a backslash inside a quoted
  // Exec argument: double quote, dollar, backtick and backslash. Each path must come back
  // unchanged from GLib and from ExecProgramOf.
  for (const QString &folder : {Home + "/plain", Home + "/My \"Apps\" $1 `x` a\\b"}) {
    // GLib only reads an entry whose program is there.
    const QString program = folder + "/lumorastudio";
    WriteFile(program, "#!/bin/sh\n");
    // GLib also wants the program to be executable, otherwise it refuses to load the entry.
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    for (const QString &name : LumoraRegistration::AutoPlayEntryNames()) {
      const QString file = Applications() + name;
      WriteFile(file, Insertwatch::AutoPlayEntryText(name, program));
      QByteArray out, err;
      EXPECT_EQ(RunProgram("desktop-file-validate", {file}, &out, &err), 0) << out.toStdString() << err.toStdString();
      EXPECT_EQ(desktopReaderProgram(file).toStdString(), program.toStdString()) << name.toStdString();
      EXPECT_EQ(LumoraRegistration::ExecProgramOf(file).toStdString(), program.toStdString()) << name.toStdString();
      EXPECT_TRUE(LumoraRegistration::FileNamesOurProgram(file)) << name.toStdString();
    }
    ASSERT_TRUE(LumoraRegistration::WriteServiceFile(program));
    EXPECT_EQ(shellSplitProgram(ServiceFile()).toStdString(), program.toStdString());
    EXPECT_EQ(LumoraRegistration::ExecProgramOf(ServiceFile()).toStdString(), program.toStdString());
    EXPECT_TRUE(LumoraRegistration::FileNamesOurProgram(ServiceFile()));
  }
  // A service file of another name is not ours, whatever it starts.
  WriteFile(ServiceFile(), "[D-BUS Service]\nName=org.example.Other\nExec=/opt/lumorastudio\n");
  // The path is ours and the Exec program is called lumorastudio, so the Name line alone decides.
  EXPECT_FALSE(LumoraRegistration::FileNamesOurProgram(ServiceFile()));
}

// Where no question can be shown, the run removes the registrations but leaves templates and
// settings as they were.
TEST_F(HelperProgramsTest, ProfilesweepHeadlessRemovesOnlyOurRegistrations)
{
  Register();
  // Another program's entry, and one of our names that now starts another program.
  WriteFile(Applications() + "other.desktop", "[Desktop Entry]\nType=Application\nName=Other\nExec=other %u\n");
  const QByteArray foreign = "[Desktop Entry]\nType=Application\nName=Rip\nExec=/usr/bin/ripper %u\n";
  // The file name is one of ours but the Exec line starts something else. Ownership goes by the
  // program, so the file must stay byte for byte.
  WriteFile(Applications() + "lumorastudio-autoplay-rip.desktop", foreign);
  WriteFile(DataFolder() + "/Templates/keep.txt", "template");
  WriteSetting(Profilesweep::kSettingsKey + "\\Preferences", "Survey", TRegValue::Dword(1));
  LumoraRegistry::CloseThreadConnections();
  RunTool("profilesweep"); // the tests' offscreen platform shows no window
  EXPECT_FALSE(QFileInfo::exists(ServiceFile()));
  EXPECT_FALSE(QFileInfo::exists(Applications() + "lumorastudio-autoplay-add.desktop"));
  EXPECT_FALSE(QFileInfo::exists(Applications() + "lumorastudio-autoplay-play.desktop"));
  EXPECT_EQ(ReadFile(Applications() + "lumorastudio-autoplay-rip.desktop"), foreign);
  EXPECT_TRUE(QFileInfo::exists(Applications() + "other.desktop"));
  EXPECT_EQ(ReadFile(DataFolder() + "/Templates/keep.txt"), "template");
  EXPECT_TRUE(KeyExists(Profilesweep::kSettingsKey + "\\Preferences"));
}

TEST_F(HelperProgramsTest, ProfilesweepAnsweredYesTrashesTheDataAndDeletesTheSettings)
{
  Register();
  WriteFile(DataFolder() + "/Templates/mine.xsl", "template");
  const QString outside = Home + "/music/list.txt";
  WriteFile(outside, "kept");
  // Both links sit inside the data folder and point out of it. Trashing must move the links
  // themselves, and list.txt must still be readable at its old place afterwards.
  ASSERT_TRUE(QFile::link(outside, DataFolder() + "/linked.txt"));
  ASSERT_TRUE(QFile::link(Home + "/music", DataFolder() + "/linked-folder"));
  // From here on come neighbours that must survive, mixed with cache and runtime files that must
  // go.
  WriteFile(Home + "/data/Tessolvane Design/Other/keep.txt", "other");
  WriteFile(Home + "/cache/Tessolvane Design/Lumora 2007/thumbs/1.jpg", "cache");
  WriteFile(Home + "/runtime/Lumora 2007/lmm-pluginresult.xml", "temporary");
  WriteFile(Home + "/runtime/other-program/socket", "other");
  WriteSetting(Profilesweep::kSettingsKey + "\\Preferences", "Survey", TRegValue::Dword(1));
  WriteSetting("\\Software\\Tessolvane Design\\Encoders", "Lame", TRegValue::String("/usr/bin/lame"));
  QStringList opened;
  LumoraFileOps::InstallUrlOpener([&opened](const QUrl &Url) {
    opened << Url.toString();
    return true;
  });

  // The real question, answered with its Yes button.
  QString caption, text;
  // RunProfilesweep blocks while its message box is open, so the answer is queued beforehand and
  // runs inside the box's own event loop. The texts are copied out because the click ends the box.
  QTimer::singleShot(0, [&] {
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box)
      return;
    caption = box->windowTitle();
    text = box->text();
    box->grab().save(BinaryDir() + "/profilesweep-confirm.png");
    box->button(QMessageBox::Yes)->click();
  });
  EXPECT_EQ(Profilesweep::RunProfilesweep(&Profilesweep::AskWithMessageBox), 0);
  EXPECT_EQ(caption, "Confirm");
  EXPECT_EQ(text, "Delete all templates, databases and registry keys?");

  EXPECT_TRUE(RegistrationFiles().isEmpty());
  EXPECT_FALSE(QFileInfo::exists(DataFolder()));
  // The XDG trash keeps the item under files and its origin under info, in an INI file of the same
  // name whose Path is percent-encoded.
  const QString trashed = Home + "/data/Trash/files/Lumora 2007";
  EXPECT_EQ(ReadFile(trashed + "/Templates/mine.xsl"), "template");
  EXPECT_TRUE(QFileInfo(trashed + "/linked.txt").isSymLink());
  QSettings info(Home + "/data/Trash/info/Lumora 2007.trashinfo", QSettings::IniFormat);
  EXPECT_EQ(QUrl::fromPercentEncoding(info.value("Trash Info/Path").toByteArray()), DataFolder());
  EXPECT_EQ(ReadFile(outside), "kept");
  EXPECT_EQ(ReadFile(Home + "/data/Tessolvane Design/Other/keep.txt"), "other");
  EXPECT_FALSE(QFileInfo::exists(Home + "/cache/Tessolvane Design/Lumora 2007"));
  EXPECT_FALSE(QFileInfo::exists(Home + "/runtime/Lumora 2007"));
  EXPECT_EQ(ReadFile(Home + "/runtime/other-program/socket"), "other");
  EXPECT_FALSE(KeyExists(Profilesweep::kSettingsKey));
  EXPECT_TRUE(KeyExists("\\Software\\Tessolvane Design\\Encoders"));
  // Exactly one page is opened, because Survey was set to 1 above.
  EXPECT_EQ(opened, QStringList{Profilesweep::FeedbackPage()});
}

TEST_F(HelperProgramsTest, ProfilesweepOpensTheFeedbackPageOnlyForSurveyOne)
{
  QStringList opened;
  LumoraFileOps::InstallUrlOpener([&opened](const QUrl &Url) {
    opened << Url.toString();
    return true;
  });
  const struct
  {
    const char *Case;
    // nullopt means the value is not written at all, which is a different case from a written 0.
    std::optional<quint32> Survey;
    bool Yes;
    bool Opens;
  } cases[] = {{"missing", std::nullopt, true, false},
               {"0", 0u, true, false},
               {"1", 1u, true, true},
               {"1 answered No", 1u, false, false}};
  for (const auto &c : cases) {
    opened.clear();
    WriteFile(DataFolder() + "/note.txt", "data");
    if (c.Survey)
      WriteSetting(Profilesweep::kSettingsKey + "\\Preferences", "Survey", TRegValue::Dword(*c.Survey));
    Profilesweep::RunProfilesweep([&c] { return c.Yes; });
    EXPECT_EQ(opened.size(), c.Opens ? 1 : 0) << c.Case;
    EXPECT_EQ(QFileInfo::exists(DataFolder()), !c.Yes) << c.Case;
    // c.Survey is tested for having a value, not for being nonzero. Only the last case both writes
    // the key and answers No, so only there does the key remain.
    EXPECT_EQ(KeyExists(Profilesweep::kSettingsKey), !c.Yes && c.Survey) << c.Case;
    // A No answer leaves the data folder and the key behind, and a Yes fills the trash. Clearing
    // all three keeps the cases independent of their order.
    QDir(Home + "/data/Trash").removeRecursively();
    QDir(DataFolder()).removeRecursively();
    TRegistry registry;
    registry.SetRootKey(HKEY_CURRENT_USER);
    registry.DeleteKey(Profilesweep::kSettingsKey);
  }
}

} // namespace
