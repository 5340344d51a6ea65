#pragma once

#include <QString>

#include <functional>
#include <memory>

class QMenu;
class TActionDataModule;
class TToolFileList;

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
// fields), the saved scripts of the script menu and the script last chosen, run over the existing
// selected files; the "Action Manager", the tag examiner and the file properties.
class TTagEditorActions
{
public:
  // Makes the action manager; unset: the tag tools' own.
  using TRunnerFactory = std::function<std::unique_ptr<IActionScriptRunner>()>;
  static void SetRunnerFactory(TRunnerFactory Factory);

  explicit TTagEditorActions(TActionDataModule &Module);
  ~TTagEditorActions();

  void Connect();

  // Writes the built-in script of that name (any letter case) to "~acm.xml" in the private
  // temporary folder and runs it; false for an unknown name.
  bool RunBuiltInActionScript(const QString &ResourceName);
  void ExecActionScriptAction();
  // "Edit Actions...": the "Action Manager"; its "Run" runs the list on the selection.
  void AdjustTagsAction();
  // A saved script of the script menu.
  void RunActionScriptItem(const QString &ScriptFile);
  // The first one or two selected files side by side.
  void TagExaminerAction();
  // "Edit Tags...": the tag editor over the selected tracks; the files it changed go to the
  // background tag writer.
  void TagEditorAction();
  // "Edit Tags (Spreadsheet mode)...": "Tag Editor (Spreadsheet Mode)" over the selected tracks;
  // after OK the files go to the background tag writer.
  void SpreadsheetTagEditorAction();
  // The tag editor over one file named from outside (the automation object); the file's
  // database id comes along when it is a stored track. False when it is no audio file.
  bool EditFileInTagEditor(const QString &FileName, qint32 DatabaseID);
  // The spreadsheet tag editor over one file named from outside; false when it is no audio file.
  bool EditFileInSpreadsheet(const QString &FileName, qint32 DatabaseID);
  // The tag examiner on one file named from outside; false when it is no audio file.
  bool ExamineFile(const QString &FileName);
  void PropertiesAction();
  // The tag editor or the spreadsheet tag editor over files another view collected.
  // The albums of the tracks changed in the quick edit panel are regrouped (the cache forgets
  // them); a failure goes to the journal.
  static void FlushQuickEdits();
  void EditFiles(TToolFileList &Files) { editInTagEditor(Files); }
  void EditFilesInSpreadsheet(const TToolFileList &Files) { editInSpreadsheet(Files); }

  // "Edit Actions...", a separator and the saved scripts, filled each time it opens.
  QMenu *ActionScriptMenu() const { return FScriptMenu.get(); }
  void FillActionScriptMenu();

  QString ActionScriptFile() const { return FActionScriptFile; }
  void SetActionScriptFile(const QString &FileName) { FActionScriptFile = FileName; }

private:
  bool mayEditTags();
  // The tracks of the session's action album (the information browser's), false without any.
  bool actionAlbumFilesToEdit(TToolFileList &Files);
  // True when the thumbnail view took the command (Action) for its selected albums.
  bool handledByThumbnails(const char *Action);
  // The selected tracks, when tags may be edited now.
  bool selectedFilesToEdit(TToolFileList &Files);
  // Before an editor reads the files: the quick edits are regrouped, the track list keeps its
  // selection.
  void refreshQuickEditedRows();
  void editInTagEditor(TToolFileList &Files);
  void editInSpreadsheet(const TToolFileList &Files);

  TActionDataModule &FModule;
  QString FActionScriptFile;
  std::unique_ptr<QMenu> FScriptMenu;
};
