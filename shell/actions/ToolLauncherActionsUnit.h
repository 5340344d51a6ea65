#pragma once

#include "shell/ToolWindowsUnit.h"

#include <QString>
#include <QStringList>

#include <functional>

class TActionDataModule;
class TToolFileList;

// The commands that open a tool, wizard or dialog on the selection: how each prepares its input,
// which guards run first and what follows when the window closes.
class TToolLauncherActions
{
public:
  explicit TToolLauncherActions(TActionDataModule &Module);

  // The windows the next action module opens (tests install recording ones).
  static void SetToolWindows(TToolWindows Windows);
  static const TToolWindows &ToolWindows();

  void Connect();

  // The options dialog on a page, as "Options..." opens it: on OK the settings-changed event lets
  // every window apply them at once. False when it was not opened or was cancelled.
  bool ShowOptions(int Page);
  // The MP3 analyzer on the listed files; misc text 309 when none is an MPEG file.
  void AnalyzeSelectedFiles(const QStringList &Files);
  void ShowFileRenameWizard(const TToolFileList &Files);
  // The burn wizard on the files (none is fine: the user adds them there); the balloon when it wrote the disc.
  void ShowBurnCDWizard(const TToolFileList &Files);
  void DatabaseManagementAction();
  // "Edit Subtracks...": the subtrack editor on the selected track's file; what it saved goes to
  // the file through the tag writer.
  void EditSubtracksAction();
  // "Edit Artist Info..." and "Edit Discography..." for the session's action artist.
  void EditBiographyAction();
  void EditDiscographyAction();
  // The description editors and the management dialogs for the session's action values.
  void connectInformationEditors();
  // The artist id the edit actions work on, the row made when missing; the resolved name.
  int ActionArtistId(QString &Name) const;

private:
  void connectSimpleLaunchers();

  TActionDataModule &FModule;
};
