#pragma once

// The tasks that carry out tag-adjust actions over a list of files, one task per action type.

#include "tagtools/adjust/TagActionModelUnit.h"

#include <QStringList>

class TManagementDataModule;

// What one run of a list shares between its tasks: the library and the files that failed.
struct TTagAdjustRun
{
  TManagementDataModule *Management = nullptr;
  QStringList FailedFiles;
  QStringList FailureReasons;
  void Fail(const QString &FileName, const QString &Reason);
};

class TTagAdjustTask
{
public:
  // The task of the action's type; nothing happens for a type that names no task.
  static void Execute(const QStringList &Files, const TTagActionObject &Action, TTagAdjustRun &Run);
};

// Reads a field of the tag-field table as text (a date as its year, "0" for an empty one).
QString TagFieldText(const TVXAAudioFile &File, int Code);
// Writes a text into a field: a date field takes the text's year alone (not a number: empty).
void SetTagFieldText(TVXAAudioFile &File, int Code, const QString &Value);
// Moves a field's value into another: dates whole, between a date and a text by the year.
void CopyTagField(TVXAAudioFile &File, int From, int To);

// Runs a saved script over the files, as the script menu and "Run" of "Action Manager" do.
QStringList RunActionScriptFile(const QString &ScriptFile, const QString &FileListText,
                                TManagementDataModule *Management);
// Runs a built-in one-action script (by resource name) over the files, as the shell's quick
// actions do: through "~acm.xml" in the private temporary folder.
QStringList RunBuiltinActionScript(const QString &Resource, const QString &FileListText,
                                   TManagementDataModule *Management);
