/*
 * Runs the program from its command line to its exit code. RunLumorastudio probes for a running
 * copy, checks the folders and settings files, creates the global object and the journal, and then
 * hands over to runMainBlock, which calls TStartupManager::StartupApplication. That sequence
 * verifies files, loads the translation, refreshes the skin files derived from it, shows the
 * splash and stays in the message loop until the program ends. The steps share the object behind
 * L2Global() and the journal, so their order matters: settings come before the language, and the
 * language before the label files. A failed check returns false and an exception goes to the
 * handlers near the end; both become exit code 1.
 */
#include "core/app/StartupManagerUnit.h"
#include "core/app/StartArgumentsUnit.h"

#include "core/app/AdoJetDetectUnit.h"
#include "core/text/FormatUnit.h"
#include "core/app/L2EditionUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/journal/LumoraJournalUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/app/RegistrationFilesUnit.h"
#include "core/settings/RegistryAccountManagerUnit.h"
#include "core/settings/UserFolderNames.h"
#include "core/files/VXAClassHelperUnit.h"
#include "platform/CommandLine.h"
#include "platform/DamagedFiles.h"
#include "platform/FileOps.h"
#include "platform/IpcSingleInstance.h"
#include "platform/MessageBoxService.h"
#include "platform/Paths.h"
#include "platform/Registry.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cxxabi.h>
#include <cstdio>
#include <cstdlib>
#include <typeinfo>

namespace {

const QString kStartupManager = QStringLiteral("TStartupManager.StartupApplication");
// Shared by the code that writes the label file and by UpdateDefaultTemplates, which has to skip
// it; the two must agree on the name.
const QString kLabelingFile = QStringLiteral("labeling.xsl");
const QString kColorNamespace = QStringLiteral("urn:tessolvane:lumora:color");

// One integer colour setting with its default. The text members point at string literals, so
// copying an entry copies pointers and nothing has to be freed.
struct TColorDefault
{
  // Name of the settings group the value belongs to; colorDefaults() keeps an entry when this
  // equals "Colors".
  const char *Key;
  const char *Name;
  qint32 Value;
};

// The colour defaults: the ones the settings store creates, from its catalogue, and the two text
// colours, which only this check writes.
const std::vector<TColorDefault> &colorDefaults()
{
// The catalogue is a list of macro calls. Here the other kinds expand to nothing and
// LUMORA_CREATED_VALUE becomes one initialiser, so the include below fills the table. #Key turns
// the key token into text, which is what the comparison with "Colors" relies on.
#define LUMORA_SETTING(Type, Key, Name, Default, Getter, Setter)
#define LUMORA_SETTING_GET(Type, Key, Name, Default, Getter)
#define LUMORA_SETTING_SET(Type, Key, Name, Setter)
#define LUMORA_SETTING_SPECIAL(Type, Key, Name, Placeholder, Getter, Setter)
#define LUMORA_SETTING_SPECIAL_GET(Type, Key, Name, Placeholder, Getter)
#define LUMORA_SETTING_PASSWORD(Key, Name, Getter, Setter)
#define LUMORA_CREATED_VALUE(Type, Key, Name, Default) {#Key, Name, Default},
  static const std::vector<TColorDefault> created = {
#include "core/settings/RegLumoraCatalogue.def"
  };
  // Built once, on the first call, by a lambda that runs immediately; later calls return the same
  // list.
  static const std::vector<TColorDefault> colors = [] {
    std::vector<TColorDefault> list;
    for (const TColorDefault &value : created)
      if (qstrcmp(value.Key, "Colors") == 0)
        list.push_back(value);
    list.push_back({"Colors", "cOfflineTextColor", 16751052});
    list.push_back({"Colors", "cTextColor", 0});
    return list;
  }();
  return colors;
}

// Gives the class name of a caught exception for the journal. std::exception is polymorphic, so
// typeid on the reference yields the class that was thrown, not the base class of the handler.
QString className(const std::exception &Error)
{
  const char *mangled = typeid(Error).name();
  int status = 0;
  // With null buffers the function allocates the result with malloc, so it must be released with
  // free and not delete. For example "St13runtime_error" becomes "std::runtime_error". On failure
  // the raw name is used, and free accepts the null pointer.
  char *demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  QString name = QString::fromLatin1(status == 0 && demangled ? demangled : mangled);
  std::free(demangled);
  return name;
}

// Copies Source over Target when Source is a file with a later date. A source that doesn't exist,
// can't be opened or isn't newer leaves the target untouched, and no failure is reported to the
// caller.
void copyOverIfNewer(const QString &Source, const QString &Target)
{
  const QFileInfo source(Source);
  if (!source.isFile())
    return;
  // Both dates in the two-second steps of a file date: the exact date of an installed file was
  // later than the rounded date of its copy, so that every copy was written again at every start.
  if (TVXAClassHelper::GetFileWriteTime(Source) <= TVXAClassHelper::GetFileWriteTime(Target))
    return;
  QFile file(Source);
  if (!file.open(QIODevice::ReadOnly) || !LumoraFileOps::ReplaceFileContents(Target, file.readAll()))
    return;
  // The replacement keeps the old file's date; the copy is as new as what it was copied from.
  QFile copy(Target);
  // ExistingOnly keeps this open from creating an empty file if the target is gone. Without the
  // new date the target would still look older than its source, and the next start would copy it
  // again.
  if (copy.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
    copy.setFileTime(source.lastModified(), QFileDevice::FileModificationTime);
}

// A file the start writes from the translation: rewritten only when its text changed.
void writeWhenChanged(const QString &Target, const QByteArray &Text)
{
  // A missing or unreadable file fails to open and so counts as changed. The size is compared
  // first, so a file of another length is not read at all.
  QFile current(Target);
  if (current.open(QIODevice::ReadOnly) && current.size() == Text.size() && current.readAll() == Text)
    return;
  // The handle is released before the file it refers to is replaced.
  current.close();
  LumoraFileOps::ReplaceFileContents(Target, Text);
}

} // namespace

// ============================================================================ TFileVerifier

void TFileVerifier::VerifyRegistry()
{
  // Uses the settings object, so L2Global() must exist by now. The key is opened with creation
  // allowed, and the check for each value keeps a colour the user has chosen from being reset to
  // its default.
  TRegLumora &settings = L2Global()->Settings();
  settings.WithRegistry([](TRegistry &Registry) {
    if (!Registry.OpenKey(REG_ROOT + "Preferences\\Colors", true))
      return;
    for (const TColorDefault &value : colorDefaults())
      if (!Registry.ValueExists(QString::fromLatin1(value.Name)))
        Registry.WriteInteger(QString::fromLatin1(value.Name), value.Value);
  });
}

QString TFileVerifier::SystemDatabaseFile()
{
  return TRegLumora::GetUserDataFolder() + QStringLiteral("systemdb2007.dat");
}

bool TFileVerifier::SystemDatabaseExists() { return QFileInfo(SystemDatabaseFile()).isFile(); }

void TFileVerifier::CheckComponents(QStringList &)
{
  // The XML parser, the lyrics bridge and the audio library are linked into the program or loaded
  // by their own parts, which report their own failures; nothing can be missing at this point.
  LogMessage("Checking MSXML", llInfo, true);
  LogMessage("Checking Lyrelink", llInfo, true);
  LogMessage("Checking BASS", llInfo, true);
}

// Checks in order and stops at the first missing file, so with both absent the message names the
// language file. Message is written only when the answer is false; on success the caller's text
// stays as it was.
bool TFileVerifier::VerifyFiles(const QString &LanguageFile, QString &Message)
{
  if (!QFileInfo::exists(LanguageFile)) {
    Message = "Strings file not found.\rYou must restore this file to be able to start Lumora again\r\r(File: " +
              LanguageFile + ")";
    return false;
  }
  // Tested before the main window is built; a missing database ends the start here instead of
  // leading to a new, empty one.
  if (!SystemDatabaseExists()) {
    Message = "Main database not found.\rYou must restore this file to be able to start Lumora again\r\r(File: " +
              SystemDatabaseFile() + ")";
    return false;
  }
  LogMessage("Will Check DLLs", llInfo, true);
  QStringList errors;
  CheckComponents(errors);
  if (errors.isEmpty()) {
    LogMessage("Checked DLLs", llInfo, true);
    return true;
  }
  Message = "The following errors was detected:\r\r";
  for (const QString &entry : errors)
    Message += entry +
               " not found.\rThis file is required by Lumora.\rYou must restore this file to be able to "
               "start Lumora.\rThe simplest method to restore the file is to uninstall\rand reinstall Lumora\r\r";
  return false;
}

// ============================================================================ XSL variable files

QString TStartupManager::MakeXSLVariableText(const QString &Category)
{
  const IL2TranslationEngine &engine = L2TranslationEngine();
  QStringList lines = {QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>)"),
                       QStringLiteral(R"(<xsl:stylesheet xmlns:xsl="http://www.w3.org/1999/XSL/Transform" )"
                                      R"(xmlns:color="%1" version="1.0">)")
                           .arg(kColorNamespace)};
  // A category without texts still gives a complete stylesheet, just with no variables in it.
  const int count = engine.GetCategoryCount(Category);
  // The variable number is the item's position plus one, with at least three digits: item 0
  // becomes T_001, item 41 becomes T_042. Moving or inserting a text in a category therefore
  // renames the variables after it, and skins that refer to them by number would show other texts.
  // The text is encoded because a bare "<" or "&" would break the XML.
  for (int i = 0; i < count; ++i)
    lines << Format(R"(<xsl:variable name="T_%.3d">%s</xsl:variable>)",
                    {i + 1, TVXAClassHelper::XMLEncode(engine.GetCategoryItem(Category, i))});
  lines << QStringLiteral("</xsl:stylesheet>");
  return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// The text is the same for the whole category, so it is built once before the loop. A template
// folder that doesn't exist lists no entries, and nothing is written.
void TStartupManager::WriteSkinLabels(const QString &TemplateFolder, const QString &MarkerFile, const QString &Category)
{
  // UTF-8 must be used here because the first line of the text declares that encoding.
  const QByteArray text = MakeXSLVariableText(Category).toUtf8();
  const QDir folder(TemplateFolder);
  for (const QString &skin : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    const QString skinFolder = folder.filePath(skin) + '/';
    // The marker file tells a skin folder from any other subfolder; folders without it get no
    // label file.
    if (QFileInfo(skinFolder + MarkerFile).isFile())
      writeWhenChanged(skinFolder + kLabelingFile, text);
  }
}

// Resolves a kind such as "Summary" to its installed and its user "Default" folder and passes both
// on. Both paths end in a slash, which the overload below needs to join them with relative names.
void TStartupManager::UpdateDefaultTemplates(const QString &Kind)
{
  UpdateDefaultTemplates(TRegLumora::GetCommonDataFolder() + LumoraFolders::InstalledTemplates + '/' + Kind +
                             QStringLiteral("/Default/"),
                         L2Global()->GetTemplateRoot() + Kind + QStringLiteral("/Default/"));
}

// Walks the user's folder, not the installed one: a template that exists only among the installed
// files is not added here.
void TStartupManager::UpdateDefaultTemplates(const QString &InstalledFolder, const QString &UserFolder)
{
  QDirIterator it(UserFolder, {QStringLiteral("*.xsl")}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString file = it.next();
    // The label file is generated from the active translation, so an installed copy must not
    // replace it.
    if (QFileInfo(file).fileName().compare(kLabelingFile, Qt::CaseInsensitive) == 0)
      continue;
    // Cuts off the user folder and keeps the rest as a relative path. With UserFolder
    // "/u/Default/" (11 characters), "/u/Default/a/b.xsl" gives "a/b.xsl", which is then looked up
    // below InstalledFolder.
    copyOverIfNewer(InstalledFolder + file.mid(UserFolder.size()), file);
  }
}

// ============================================================================ start-up

void TStartupManager::DoInitInstance(IStartupShell &Shell)
{
  LogMessage("DoInitInstance", llBegin);
  Shell.CreateMainWindow();
  LogMessage("DoInitInstance", llEnd);
}

bool TStartupManager::StartupApplication(IStartupShell &Shell)
{
  TL2Global &global = *L2Global();
  TLumoraSession &session = global.Session();
  LogMessage(kStartupManager, llBegin);
  // The defaults ship inside the program: a machine where the install step never wrote them
  // machine-wide starts from the built-in ones (ValidateAccount).
  if (!TRegistryAccountManager::MasterKeyExists())
    LogMessage("Main key not found: the built-in default settings are used");
  LogMessage("Validate account", llInfo, true);
  // True means that the account was newly created, and only then are the user's paths set up. This
  // comes before the language file is asked for and the colours are checked.
  if (TRegistryAccountManager::ValidateAccount(true)) {
    global.Settings().InitUserPaths();
    LogMessage("Created account in HKCU");
  }
  LogMessage("Language Manager", llInfo, true);
  const QString languageFile = Shell.GetActiveLanguageFile();
  LogMessage("File Check");
  TFileVerifier::VerifyRegistry();
  LogMessage("TFileVerifier.VerifyRegistry");
  LogMessage("Disable Window Ghosting");

  QString message;
  // Nothing of the translation has been loaded yet, so the texts of these messages are fixed
  // English.
  if (!TFileVerifier::VerifyFiles(languageFile, message)) {
    LogMessage("Except.VerifyFiles: " + message, llInfo, true);
    MessageDlg(message, mtError, mbOK);
    return false;
  }
  LogMessage("TFileVerifier.VerifyFiles", llInfo, true);

  const QString nativeFile =
      LumoraPaths::InstalledDataFolder() + LumoraFolders::Languages + QStringLiteral("/native.xml");
  // The native file is loaded as the base in either case. When it is also the active language, the
  // second name is left empty so that the same file isn't given twice. The comparison ignores
  // letter case: "Native.xml" matches too.
  const bool isNative = QFileInfo(languageFile).fileName().toUpper() == QStringLiteral("NATIVE.XML");
  global.TranslationEngine().LoadTranslation(nativeFile, isNative ? QString() : languageFile);
  LogMessage("Read Translation File", llInfo, true);
  global.SetLanguageFile(languageFile);

  // These calls read their texts from the translation engine and so must follow LoadTranslation.
  // Each pairs a template folder with the marker file and the text category of its kind.
  WriteSkinLabels(global.GetMIBSkinsTemplateFolder(), QStringLiteral("artist.xsl"), QStringLiteral("XSL"));
  WriteSkinLabels(global.GetNowPlayingTemplateFolder(), QStringLiteral("ear.xsl"), QStringLiteral("NowPlayingXSL"));
  WriteSkinLabels(global.GetSummaryTemplateFolder(), QStringLiteral("summary.xsl"), QStringLiteral("SummaryXSL"));
  // The analyzer has a single template folder without skins below it, so its label file goes
  // straight into that folder and no marker is looked for.
  writeWhenChanged(global.GetMP3AnalyzerTemplateFolder() + kLabelingFile,
                   MakeXSLVariableText(QStringLiteral("MP3AXSL")).toUtf8());
  for (const char *kind : {"MiB Skins", "Now Playing", "Summary"})
    UpdateDefaultTemplates(QString::fromLatin1(kind));

  if (TVXAClassHelper::IsWindowBlindsInstalled())
    MessageDlg("You seem to use WindowBlinds on your system.\r\nA few users has reported that they has experienced\r\n"
               "problems when using certain WindowBlinds themes in combination\r\nwith Lumora Music Manager.\r\n\r\n"
               "If you have problems to start Lumora Music Manager, try to\r\ndeactivate WindowBlinds and try to start "
               "Lumora Music Manager\r\nagain.",
               mtInformation, mbOK);
  LogMessage("Passed component check");

  TAdoJetDetector detector(session.DatabaseType());
  // The reference to global stays valid because the detector is a local of this function and ends
  // before the global object is freed.
  detector.HelpPageURL = [&global](const QString &Query) {
    return global.GetReportServiceURL(QStringLiteral("/installation_error.php?") + Query);
  };
  try {
    QString problem;
    // True means that a problem was found, and it ends the start. An exception from the check is
    // different: it is logged and the start goes on.
    if (detector.CheckADOAndJet(problem)) {
      LogMessageFmt("ADOJet check: %s", {problem}, llError);
      LogMessage(kStartupManager, llEnd);
      return false;
    }
  } catch (const std::exception &) {
    LogMessage("DBCheck Exception", llError);
  }
  LogMessageFmt("ADO Version: %s", {detector.ADOVersionText()});
  LogMessageFmt("JET Version: %s", {detector.JetVersionText()});
  session.SetADOVersion(detector.ADOVersionText());
  session.SetRequiredADOVersion(TAdoJetDetector::GetMinimumADOVersionText());

  // The splash is decoration: a failure here is logged and the start continues. The wait after it
  // lies outside this block, so an exception there does end the start.
  try {
    Shell.CreateSplash();
    LogMessage("Splash created", llInfo, true);
    Shell.ShowSplash();
    LogMessage("Splash show", llInfo, true);
    Shell.FadeInSplash();
    LogMessage("Splash fadein", llInfo, true);
  } catch (const std::exception &e) {
    LogMessage("Exception Splash:" + QString::fromUtf8(e.what()), llInfo, true);
  }
  LogMessage("Application.ProcessMessages", llInfo, true);
  Shell.WaitAfterSplash();
  LogMessage("After wait", llInfo, true);
  Shell.SetApplicationTitle(L2Edition::ProductTitle + ' ' + L2Edition::ProductSubtitle);

  LogMessage("Init instance", llBegin);
  DoInitInstance(Shell);
  Shell.ShowApplicationWindow();
  LogMessage("Before Application.Run");
  // Blocks for the whole life of the main window; the lines below run when the program is closing.
  Shell.RunMessageLoop();
  LogMessage("AFTER Application.Run", llInfo, true);
  LogMessage("Init instance", llEnd);
  LogMessage(kStartupManager, llEnd);
  // Asked after the loop has ended, because a main window that ended at once for lack of its
  // databases also leaves the loop normally. The answer decides between exit code 0 and 1.
  return Shell.MainWindowUsable();
}

// ============================================================================ the program

namespace {

// Works over two starts. The first failure switches start logging on and asks for a restart; if
// the next start fails as well, the flag is found set and the error window gets a copy of the
// journal. Once the main form is built, an exception is only logged.
void handleStartupFailure(const std::exception &Error, IStartupShell &Shell)
{
  LogMessage("General Error: " + QString::fromUtf8(Error.what()) + ' ' + className(Error), llError);
  TL2Global *global = L2Global();
  if (!global || global->Session().MainFormBuilt())
    return;
  if (global->Session().LogStartup()) {
    const QString journal = GetJournalFileName();
    const QString copy = journal + '~';
    // QFile::copy does not overwrite an existing file, so the copy of an earlier failure has to go
    // first.
    QFile::remove(copy);
    if (!journal.isEmpty() && QFile::copy(journal, copy))
      Shell.ShowStartupErrorWindow(copy);
    return;
  }
  global->Settings().SetLogStartup(true);
  MessageDlg("Application could not start and needs to be restarted.\rIf it still doesn't run you will be able to "
             "send us an error report.",
             mtError, mbOK);
}

// A start that does not get through ends the process with this status.
constexpr int kFailedStart = 1;

// Turns the outcome of the start-up sequence into the exit code. A copy that finds another one
// running returns 0: giving way is not a failed start.
int runMainBlock(bool DoNotStart, IStartupShell &Shell)
{
  Shell.SetApplicationTitle(L2Edition::ProductTitle);
  const QString doNotStart = QStringLiteral("Do Not Start: %1").arg(DoNotStart ? 1 : 0);
  if (DoNotStart) {
    // The running copy owns the journal; this copy leaves it alone.
    std::fprintf(stderr, "%s\n", qPrintable(doNotStart));
    return 0;
  }
  LogMessage(doNotStart);
  try {
    LogMessage("Test Limited Account");
    TStartupManager::TestLimitedAccount();
    LogMessage("COMServer.UIIntreactive");
    LogMessage("Application.Initialize");
    LogMessage("After Application.Initialize");
    LogMessage("Startup Manager");
    const bool started = TStartupManager::StartupApplication(Shell);
    // Reached whenever the sequence returns, even with false. An exception skips it, so the flag
    // that handleStartupFailure sets survives until the next start.
    L2Global()->Settings().SetLogStartup(false);
    return started ? 0 : kFailedStart;
  } catch (const std::exception &e) {
    handleStartupFailure(e, Shell);
    return kFailedStart;
  }
}

// The folders and settings files the program cannot run without, looked at before anything
// reads or writes them. A damaged settings file of the user's is moved aside, so that the start
// makes it anew from the machine-wide defaults; Note then holds what to tell the user once the
// journal exists. Answers false when the start cannot go on (the user has been told why).
bool checkOwnFiles(QString &Note)
{
  using namespace LumoraDamagedFiles;
  const struct
  {
    const char *What;
    QString Folder;
  } folders[] = {
      {"data folder", LumoraPaths::UserDataFolder()},
      {"data folder", TRegLumora::GetUserDataFolder()},
      {"settings folder", LumoraPaths::UserConfigFolder()},
  };
  // Stops at the first unusable folder, so the user sees one message at a time.
  for (const auto &folder : folders) {
    const TFileCheck check = CheckWritableFolder(folder.Folder);
    if (check.Usable())
      continue;
    // A read-only folder exists and needs other rights; for the remaining states the advice is
    // about creating it.
    const QString remedy =
        check.State == TFileState::ReadOnly
            ? QStringLiteral("Make the folder writable for your account and start Lumora 2007 again.")
            : QStringLiteral("Make sure the folder can be created for your account and start Lumora 2007 again.");
    MessageDlg(
        DescribeProblem(QString::fromLatin1(folder.What), folder.Folder, check) +
            QStringLiteral("\r\nLumora 2007 keeps its settings, databases and journal there and cannot start without "
                           "writing to it.\r\n") +
            remedy + DetailsText(check),
        mtError, mbOK);
    return false;
  }

  const QString machineHive = LumoraRegistry::HiveFileName(HKEY_LOCAL_MACHINE);
  const TFileCheck machine = CheckDatabaseFile(machineHive);
  // Only these two states stop the start. A machine-wide file that is merely read-only passes,
  // unlike the user's own file below, which the program must be able to write.
  if (machine.State == TFileState::Damaged || machine.State == TFileState::Unreadable) {
    MessageDlg(
        DescribeProblem(QStringLiteral("machine-wide settings file"), machineHive, machine) +
            QStringLiteral("\r\nIt holds the default settings of every user. Run the install step again "
                           "(\"lumora-setup --machine\", which scripts/run does): it keeps the damaged file aside "
                           "and writes the default settings anew.") +
            DetailsText(machine),
        mtError, mbOK);
    return false;
  }

  const QString userHive = LumoraRegistry::HiveFileName(HKEY_CURRENT_USER);
  const TFileCheck user = CheckDatabaseFile(userHive);
  if (user.State == TFileState::Damaged) {
    // The connections of this thread are closed before the file is moved, so none of them goes on
    // using the damaged file under its new name.
    LumoraRegistry::CloseThreadConnections();
    const QString aside = SetAside(userHive);
    // An empty name means that the move failed. The damaged file is then still in place and the
    // start can't go on.
    if (!aside.isEmpty()) {
      Note = QStringLiteral("Your settings file \"%1\" was damaged and could not be read, so Lumora 2007 starts with "
                            "the default settings.\r\nThe damaged file is kept as \"%2\".")
                 .arg(userHive, aside) +
             DetailsText(user);
      return true;
    }
    MessageDlg(DescribeProblem(QStringLiteral("settings file"), userHive, user) +
                   QStringLiteral("\r\nIt could not be moved aside to make a new one; move it away yourself and start "
                                  "Lumora 2007 again.") +
                   DetailsText(user),
               mtError, mbOK);
    return false;
  }
  if (user.State == TFileState::ReadOnly || user.State == TFileState::Unreadable) {
    MessageDlg(DescribeProblem(QStringLiteral("settings file"), userHive, user) +
                   QStringLiteral("\r\nLumora 2007 keeps your settings there and cannot start without writing to it.") +
                   DetailsText(user),
               mtError, mbOK);
    return false;
  }
  return true;
}

} // namespace

// Finds the first valid request and ignores later ones. {"prog", "--autoplay-add", "/a", "/b",
// "--x"} gives Kind "add" and Names "/a", "/b". Both results are cleared first, so they hold
// nothing from an earlier call when the answer is false.
bool ParseAutoPlayArguments(const QStringList &Arguments, QString &Kind, QStringList &Names)
{
  Kind.clear();
  Names.clear();
  static const QString kSwitch = QStringLiteral("--autoplay-");
  // Starts at 1 because entry 0 is the program itself. The lower-cased copy serves to recognise
  // the switch; the names are taken from the original arguments, as letter case can matter in
  // paths.
  for (qsizetype i = 1; i < Arguments.size(); ++i) {
    const QString argument = Arguments.at(i).toLower();
    if (!argument.startsWith(kSwitch))
      continue;
    const QString kind = argument.mid(kSwitch.size());
    // An unknown word after the prefix does not end the search; a valid switch further on is still
    // found.
    if (kind != QLatin1String("play") && kind != QLatin1String("add") && kind != QLatin1String("rip"))
      continue;
    Kind = kind;
    for (qsizetype j = i + 1; j < Arguments.size() && !Arguments.at(j).startsWith(QLatin1String("--")); ++j)
      Names << Arguments.at(j);
    return true;
  }
  return false;
}

int RunLumorastudio(const QStringList &Arguments, IStartupShell &Shell)
{
  // Declared first, so it is destroyed last: the guard lives until the teardown at the end of this
  // function is done.
  TSingleInstanceGuard guard;
  // AutoPlay's requests, and the files and folders a file manager hands over to be played.
  const TStartArguments start = ParseStartArguments(Arguments);
  const QString autoPlayKind = start.Kind;
  const QStringList autoPlayNames = start.Names;
  const bool autoPlay = !autoPlayKind.isEmpty();
  // The request is set before Probe(), so it is in place when a running copy is looked for. The
  // kind goes first and the names follow, for example {"play", "/a", "/b"}; the RequestForwarded
  // handler below takes it apart in the same way.
  if (autoPlay)
    guard.SetForwardedRequest(QStringList{autoPlayKind} + autoPlayNames);
  const bool doNotStart = guard.Probe();
  // The handlers hold Shell by reference, so it must outlive the guard; it belongs to the caller
  // and does.
  QObject::connect(&guard, &TSingleInstanceGuard::AnotherInstanceStarted, &guard, [&Shell](const QString &Token) {
    LogMessage("Another copy of the program was started");
    Shell.RaiseMainWindow(Token);
  });
  QObject::connect(&guard, &TSingleInstanceGuard::RequestForwarded, &guard, [&Shell](const QStringList &Fields) {
    if (!Fields.isEmpty())
      Shell.DeliverAutoPlayRequest(Fields.first(), Fields.mid(1));
  });
  // Created before the global object and freed after it, so the event managers exist for its whole
  // life.
  TLumoraBrowserEventManager::Create();
  TLumoraApplicationEventManager::Create();
  TLumoraMIBEventManager::Create();

  const bool regServer = FindCmdLineSwitch(Arguments, QStringLiteral("regserver"));
  int exitCode = 0;
  QString settingsNote;
  // Skipped for "regserver", which opens no window, and for a second copy, which must not move
  // aside a settings file that the running copy is using.
  if (!regServer && !doNotStart && !checkOwnFiles(settingsNote))
    exitCode = kFailedStart;
  if (exitCode == 0) {
    try {
      // The first-run data is copied before CreateL2Global, so it is in place when the global
      // object is made.
      if (!regServer && !doNotStart)
        TRegLumora::CopyFirstRunData();
      CreateL2Global(Arguments);
      // Needs the global object, since the session says whether the start is to be logged. A
      // second copy creates no journal.
      if (!doNotStart)
        CreateJournal(L2Global()->Session().LogStartup());
      // The note from checkOwnFiles waited for the journal. It contains line breaks, so it is put
      // on a single line for the journal and shown unchanged in the message.
      if (!settingsNote.isEmpty()) {
        LogMessage(TLumoraJournal::SingleLine(settingsNote), llWarning);
        MessageDlg(settingsNote, mtWarning, mbOK);
      }
      if (regServer) {
        // The session bus starts this program for the automation service through the file.
        QString error;
        if (LumoraRegistration::WriteServiceFile(QCoreApplication::applicationFilePath(), &error))
          LogMessage("regserver: " + LumoraRegistration::ServiceFileName());
        else {
          LogMessage("regserver: " + error, llError);
          exitCode = kFailedStart;
        }
      } else {
        // A start for AutoPlay keeps its request until the main window's start-up timer.
        if (autoPlay && !doNotStart)
          Shell.DeliverAutoPlayRequest(autoPlayKind, autoPlayNames);
        // For a second copy the request is not delivered to its own shell, because the guard
        // already carries it to the running one.
        exitCode = runMainBlock(doNotStart, Shell);
      }
    } catch (const std::exception &e) {
      // What fails before the start-up sequence runs (the settings store, the first-run copy).
      LogMessage("General Error: " + QString::fromUtf8(e.what()) + ' ' + className(e), llError);
      MessageDlg(QStringLiteral("Lumora 2007 could not start.\r\n\r\nDetails: ") + QString::fromUtf8(e.what()), mtError,
                 mbOK);
      exitCode = kFailedStart;
    }
  }

  // Also runs after a failed folder check, when neither the journal nor the global object was
  // created, so the Free functions must accept that. The journal goes first, then the global
  // object, and the event managers last, in reverse order of their creation.
  FreeJournal();
  FreeL2Global();
  TLumoraMIBEventManager::Free();
  TLumoraApplicationEventManager::Free();
  TLumoraBrowserEventManager::Free();
  return exitCode;
}
