#pragma once

#include <QString>
#include <QStringList>

// What the start-up needs of the windows of the program, which live above the core: the splash,
// the main window, the message loop and the start-up error window.
class IStartupShell
{
public:
  virtual ~IStartupShell() = default;
  virtual void SetApplicationTitle(const QString &Title) = 0;
  // The active language file as the language manager finds it.
  virtual QString GetActiveLanguageFile() = 0;
  virtual void CreateSplash() = 0;
  virtual void ShowSplash() = 0;
  virtual void FadeInSplash() = 0;
  // The pause that lets the splash window be seen (between one and two seconds).
  virtual void WaitAfterSplash() = 0;
  // Creates the main window as the application's main window.
  virtual void CreateMainWindow() = 0;
  virtual void ShowApplicationWindow() = 0;
  // Runs the message loop until the application ends.
  virtual void RunMessageLoop() = 0;
  // A new copy of the program announced itself: bring the main window to the front.
  virtual void RaiseMainWindow(const QString &ActivationToken) = 0;
  virtual void ShowStartupErrorWindow(const QString &JournalCopy) = 0;
  // False when the main window was built without what it needs (its databases) and ended at once.
  virtual bool MainWindowUsable() const { return true; }
  // The desktop's AutoPlay asked this start, or a later copy, to "play", "add" or "rip" Names.
  virtual void DeliverAutoPlayRequest(const QString & /*Kind*/, const QStringList & /*Names*/) {}
};

// The request of a start by the desktop's AutoPlay: "--autoplay-play", "--autoplay-add" or
// "--autoplay-rip" followed by drive, folder or medium names (up to the next "--" switch). False
// when the command line holds none; Kind is then empty.
bool ParseAutoPlayArguments(const QStringList &Arguments, QString &Kind, QStringList &Names);

// Checks of the installation and of the user's files before the main window is built.
class TFileVerifier
{
public:
  // Writes the colour settings that are missing; existing ones stay.
  static void VerifyRegistry();
  // True when the language file, the system database and the required components are present;
  // otherwise false with the message to show.
  static bool VerifyFiles(const QString &LanguageFile, QString &Message);
  static QString SystemDatabaseFile();
  static bool SystemDatabaseExists();
  static void CheckComponents(QStringList &Errors);
};

class TStartupManager
{
public:
  static bool TestLimitedAccount() { return true; }
  // The start-up sequence; returns when the message loop ends or a check stops the start. False
  // when the start did not get through.
  static bool StartupApplication(IStartupShell &Shell);
  static void DoInitInstance(IStartupShell &Shell);

  // The XSL variable file of one translation category: a stylesheet with one variable per text.
  static QString MakeXSLVariableText(const QString &Category);
  // Writes "labeling.xsl" into every skin folder below TemplateFolder that holds MarkerFile.
  static void WriteSkinLabels(const QString &TemplateFolder, const QString &MarkerFile, const QString &Category);
  // Brings the user's default templates of a kind up to the installed ones where those are newer.
  static void UpdateDefaultTemplates(const QString &Kind);
  // The same between two folders: each "*.xsl" of UserFolder (and below) that InstalledFolder holds
  // newer takes the installed one's content and date.
  static void UpdateDefaultTemplates(const QString &InstalledFolder, const QString &UserFolder);
};

// The program from its module initialisation to its end, with the windows of Shell; answers the
// process's exit code: 0, or 1 for a start that did not get through.
int RunLumorastudio(const QStringList &Arguments, IStartupShell &Shell);
