#pragma once

#include "core/seams/HookSetUnit.h"

#include <QString>
#include <QStringList>

#include <functional>

class TActionDataModule;
class TToolFileList;

// The windows of other parts of the program that the launchers open. A window whose part is not in
// this build has no entry, and its command stays disabled.
struct TToolWindows
{
  // The options dialog on a page; true when closed with OK.
  std::function<bool(int Page)> ShowOptions;
  // "Database Management"; its modal result (2: cancelled).
  std::function<int()> DatabaseManagement;
  // "Remap Path".
  std::function<void()> RemapPath;
  // "Manage Genres".
  std::function<void()> ManageGenres;
  // "Edit Artist/Group Information" and "Discography"; true when they saved.
  std::function<bool(int ArtistId, const QString &ArtistName, int PageIndex)> EditArtistInfo;
  std::function<bool(int ArtistId)> EditDiscography;
  // The description editors of a genre, a publisher and an album; true when they saved.
  std::function<bool(const QString &GenreName)> EditGenreDefinition;
  std::function<bool(int StyleId)> EditGenreStyleDefinition;
  std::function<bool(int CategoryId)> EditGenreCategoryDefinition;
  std::function<bool(const QString &LabelName)> EditLabelProfile;
  std::function<bool(int AlbumId)> EditAlbumReview;
  // The management of artists (1), publishers (2) and countries (3) that no track names.
  std::function<void(int Mode)> ManageInformation;
  // "Add Audio-CD Wizard"; true when it finished.
  std::function<bool()> AddAudioCD;
  // "Burn Audio CD Wizard" on the files; true when it wrote the disc and finished.
  std::function<bool(const TToolFileList &Files)> BurnAudioCD;
  // "Compare Databases", on the active collection.
  std::function<void()> CompareDatabases;
  // "CD Ripper", for the drive of a pending AutoPlay request when there is one.
  std::function<void()> RipAudioCD;
  // The modal windows that report nothing back ("Auto Enqueue" stores its own settings on OK).
  std::function<void()> DeviceSync, Backup, Restore, CoverManager, UpdateCheck, BugReport, About, AutoEnqueue;
  // "Export/Import Playdata".
  std::function<void()> ExportImportPlayData;
  LUMORA_HOOKS(TToolWindows, ShowOptions, DatabaseManagement, RemapPath, ManageGenres, EditArtistInfo, EditDiscography,
               EditGenreDefinition, EditGenreStyleDefinition, EditGenreCategoryDefinition, EditLabelProfile,
               EditAlbumReview, ManageInformation, AddAudioCD, BurnAudioCD, CompareDatabases, RipAudioCD, DeviceSync,
               Backup, Restore, CoverManager, UpdateCheck, BugReport, About, AutoEnqueue, ExportImportPlayData)
};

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
