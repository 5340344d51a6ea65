#pragma once

#include "core/seams/CoreSeams.h"
#include "core/journal/LoggerUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "database/system/StandardDatabaseDataModuleUnit.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "player/BassPlayerUnit.h"
#include "player/engine/PlayerClockUnit.h"
#include "shell/mainwindow/LumoraMainFormUnit.h"
#include "shell/program/LumoraCompositionRootUnit.h"
#include "shell/program/LumoraShellServicesUnit.h"
#include "shell/services/PlayerHostUnit.h"
#include "shell/actions/ToolLauncherActionsUnit.h"
#include "tags/TagLibrarySettings.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace lumora::test {

// The built-in player of the tests' program: it plays in real time into nothing, never into a
// sound device.
inline std::unique_ptr<TAbstractPlayer> MakeSilentPlayer(int PlayerType)
{
  if (PlayerType != 1)
    return nullptr;
  return std::make_unique<TBassPlayer>(
      nullptr, std::make_unique<TGstAudioOutput>(DefaultPlayerClock(), QStringLiteral("fakesink sync=true"), 200));
}

// The start-up windows without the pauses a person needs, ending the message loop at once.
class TTestStartupShell : public TLumoraStartupShell
{
public:
  TTestStartupShell() : TLumoraStartupShell({"lumorastudio", "-no_splash_fade"}) {}
  void WaitAfterSplash() override {}
  void CreateMainWindow() override
  {
    if (FailInMainWindow)
      throw std::runtime_error("broken start");
    TPlayerHost::SetPlayerFactory(PlayerFactory ? PlayerFactory : MakeSilentPlayer);
    if (BeforeMainWindow)
      BeforeMainWindow();
    TLumoraStartupShell::CreateMainWindow();
    MainWindowCreated = true;
  }
  void RunMessageLoop() override
  {
    WindowVisibleInLoop = MainForm() && MainForm()->isVisible();
    // The call belongs to this shell: a start that ends without a message loop leaves no call
    // behind for a later start.
    QTimer::singleShot(0, &FLoopContext, [this] {
      if (InLoop && MainForm())
        InLoop(*MainForm());
      // quit() would close the windows first, which asks the main window's closing questions.
      QCoreApplication::exit(0);
    });
    TLumoraStartupShell::RunMessageLoop();
  }
  void ShowStartupErrorWindow(const QString &JournalCopy) override { ErrorWindowJournals << JournalCopy; }

  // Runs inside the message loop with the shown main window, before the loop ends.
  std::function<void(TLumoraMainForm &)> InLoop;
  // The players the main window makes; unset: MakeSilentPlayer.
  TPlayerManager::TPlayerFactory PlayerFactory;
  // Runs once the application object exists, before the main window (and its data) is made.
  std::function<void()> BeforeMainWindow;
  bool FailInMainWindow = false;
  bool MainWindowCreated = false;
  bool WindowVisibleInLoop = false;
  QStringList ErrorWindowJournals;

private:
  QObject FLoopContext;
};

// The state of a machine the program never ran on, whatever earlier tests of this process did: no
// settings, no journal open, and an empty data folder (no collection, system database or journal).
inline void ResetProgramState()
{
  FreeJournal();
  QDir(LumoraPaths::UserDataFolder()).removeRecursively();
  for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    TRegistry registry;
    registry.SetRootKey(root);
    registry.DeleteKey(QStringLiteral("\\Software\\Tessolvane Design"));
  }
  TLumoraSession &session = *TLumoraSession::GetSession();
  session.SetMainFormBuilt(false);
  session.SetMainFormActivated(false);
  session.SetStartingUp(true);
  session.SetClosing(false);
  // What an earlier test of this process installed would outlive it: the tool windows of a program
  // start (the CD ripper would open for real from a test that starts the main window alone), a
  // desktop of another size.
  TToolLauncherActions::SetToolWindows({});
  InstallDesktopGeometryProvider({});
  // The tag library's settings over the settings store (a start installs them): their defaults
  // differ from the library's own, "Compatible Mode" writes BPM texts with "00".
  InstallTagLibrarySettings(nullptr);
}

inline void WriteMachineValue(const QString &Key, const QString &Name, const TRegValue &Value)
{
  TRegistry registry;
  registry.SetRootKey(HKEY_LOCAL_MACHINE);
  if (registry.OpenKey(Key, true))
    registry.WriteValue(Name, Value);
}

inline void WriteFile(const QString &Name, const QByteArray &Bytes)
{
  QDir().mkpath(Name.left(Name.lastIndexOf('/')));
  QFile file(Name);
  if (file.open(QIODevice::WriteOnly))
    file.write(Bytes);
}

// What an installation leaves: the machine-wide settings and the system database.
inline void InstallProgram()
{
  WriteMachineValue(REG_ROOT + "Preferences", "Installed Text", TRegValue::String("machine"));
  WriteMachineValue(REG_ROOT + "Preferences", "Installed Path", TRegValue::String("$HOME/Music", REG_EXPAND_SZ));
  WriteMachineValue(REG_ROOT + "Preferences", "Installed Number", TRegValue::Dword(42));
  WriteMachineValue(REG_ROOT + "Preferences", "Installed Blob", TRegValue::Binary("\x01\x02\x03"));
  WriteMachineValue(REG_ROOT + "Preferences\\Paths", "Installed Deep", TRegValue::String("deep"));
  const QString systemDatabase = TStandardDatabaseDataModule::FileNameIn(TRegLumora::GetUserDataFolder());
  if (!QFile::exists(systemDatabase))
    TStandardDatabaseDataModule::CreateSystemDatabase(systemDatabase);
}

inline QString JournalFile()
{
  return GetLogFolder() + "lumorastudio-log_" + QDate::currentDate().toString("yyyy-MM-dd") + ".mjf";
}

// The text part of every journal line.
inline QStringList JournalTexts(const QString &File = JournalFile())
{
  QFile file(File);
  if (!file.open(QIODevice::ReadOnly))
    return {};
  QStringList texts;
  for (const QString &line : QString::fromUtf8(file.readAll()).split("\r\n", Qt::SkipEmptyParts))
    texts << (line.startsWith('[') ? line.mid(line.indexOf("] ") + 2) : line);
  return texts;
}

// Every expected text begins a journal line, in this order.
inline void ExpectInOrder(const QStringList &Journal, const QStringList &Expected)
{
  qsizetype at = 0;
  for (const QString &text : Expected) {
    qsizetype found = -1;
    for (qsizetype i = at; i < Journal.size() && found < 0; ++i)
      if (Journal.at(i).startsWith(text))
        found = i;
    ASSERT_GE(found, 0) << "missing or out of order: " << text.toStdString() << "\n"
                        << Journal.join('\n').toStdString();
    at = found + 1;
  }
}

} // namespace lumora::test
