#pragma once

#include "core/app/StartupManagerUnit.h"

#include <memory>

class TLumoraMainForm;
class TSplashForm;

// The windows of the start-up.
class TLumoraStartupShell : public IStartupShell
{
public:
  explicit TLumoraStartupShell(const QStringList &Arguments);
  ~TLumoraStartupShell() override;

  void SetApplicationTitle(const QString &Title) override;
  QString GetActiveLanguageFile() override;
  void CreateSplash() override;
  void ShowSplash() override;
  void FadeInSplash() override;
  void WaitAfterSplash() override;
  void CreateMainWindow() override;
  void ShowApplicationWindow() override;
  void RunMessageLoop() override;
  void RaiseMainWindow(const QString &ActivationToken) override;
  void ShowStartupErrorWindow(const QString &JournalCopy) override;
  bool MainWindowUsable() const override { return !FMainWindowEndedAtOnce; }
  void DeliverAutoPlayRequest(const QString &Kind, const QStringList &Names) override;

  TLumoraMainForm *MainForm() const { return FMainForm.get(); }

private:
  QStringList FArguments;
  std::unique_ptr<TSplashForm> FSplash;
  std::unique_ptr<TLumoraMainForm> FMainForm;
  bool FMainWindowEndedAtOnce = false;
};

// The program: installs every seam (shell/program/LumoraCompositionRootUnit.h) and runs it with the
// start-up windows.
int LumorastudioMain(const QStringList &Arguments);

// The switches that only print something ("--help", "--version"): answers true when Arguments hold
// one, after printing its text to standard output. Nothing else of the program runs then.
bool PrintInformationSwitch(const QStringList &Arguments);
