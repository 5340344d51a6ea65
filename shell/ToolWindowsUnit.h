#pragma once

#include "core/seams/HookSetUnit.h"

#include <QString>

#include <functional>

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

// The windows the launchers open now: the program's, or the recording ones a test installs.
const TToolWindows &CurrentToolWindows();
void SetCurrentToolWindows(TToolWindows Windows);
