#pragma once

#include <QString>

#include <functional>
#include <memory>

class TActionDataModule;

// What the commands need of the tag tools' action manager: load a script file, run it over files
// (one name per line).
class IActionScriptRunner
{
public:
  virtual ~IActionScriptRunner() = default;
  virtual void LoadFromFile(const QString &FileName) = 0;
  virtual void ExecuteOnFiles(const QString &FileNamesText) = 0;
};

// The action-script commands: the eleven built-in scripts (copy between ID3 versions, swap two
// fields) and the script file last chosen, run over the existing selected files.
class TTagEditorActions
{
public:
  // Makes the action manager; while none is installed the script commands stay disabled.
  using TRunnerFactory = std::function<std::unique_ptr<IActionScriptRunner>()>;
  static void SetRunnerFactory(TRunnerFactory Factory);

  explicit TTagEditorActions(TActionDataModule &Module);

  void Connect();

  // Writes the built-in script of that name (any letter case) to "~acm.xml" in the private
  // temporary folder and runs it; false for an unknown name.
  bool RunBuiltInActionScript(const QString &ResourceName);
  void ExecActionScriptAction();
  // The text of a built-in script; empty for an unknown name.
  static QString BuiltInScript(const QString &ResourceName);

  QString ActionScriptFile() const { return FActionScriptFile; }
  void SetActionScriptFile(const QString &FileName) { FActionScriptFile = FileName; }

private:
  TActionDataModule &FModule;
  QString FActionScriptFile;
};
