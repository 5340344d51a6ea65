/*
 * Carries out the commands that put tracks into a category or take them out, give an album a
 * picture from its files' tags, and move stored folders to another mount point. Connect ties the
 * action names to the methods. The category and drive commands first check party mode and the data
 * modules, then read the selection from the browser container and leave the change itself to the
 * collection. LoadAlbumPictureFromTags only gathers an album's files and passes them to
 * SetAlbumPictureFromFiles, which makes the party mode check for both.
 */
#include "shell/actions/CategoryActionsUnit.h"

#include "audiofile/VXAAudioFileUnit.h"
#include "browser/album/AlbumViewDataModuleUnit.h"
#include "browser/tracklist/VXAContainerUnit.h"
#include "core/types/IntegerListUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/types/L2DataTypesUnit.h"
#include "core/types/L2TrackRecordUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/app/ChangeAnnouncementsUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "core/files/ToolFileListUnit.h"
#include "core/EventCodes.h"
#include "database/collection/DataModuleLumora.h"
#include "management/collection/TrackCategoryFormsUnit.h"
#include "platform/MessageBoxService.h"
#include "platform/drives/Drives.h"
#include "shell/ProgramModulesUnit.h"
#include "shell/actions/ActionDataModuleUnit.h"
#include "shell/actions/ActionHelpersUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"
#include "ui/dialogs/VXAFolderDialog.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace ActionHelpers;

namespace CategoryActionsUnit_cpp {
using namespace LumoraEvent;
}
using namespace CategoryActionsUnit_cpp;

TCategoryActions::TCategoryActions(TActionDataModule &Module) : FModule(Module) {}

void TCategoryActions::Connect()
{
  FModule.SetHandler(QStringLiteral("AddToCategoryAction"), [this] { AddToCategoryAction(); });
  FModule.SetHandler(QStringLiteral("RemoveFromCategoryAction"), [this] { RemoveFromCategoryAction(); });
  FModule.SetHandler(QStringLiteral("ChangeDriveLetterAction"), [this] { ChangeDriveLetterAction(); });
  FModule.SetHandler(QStringLiteral("LoadAlbumPictureFromTagsAction"), [this] {
    // Without a focused track, or with an AlbumID of 0 or less, the command does nothing.
    const TInfoStruct *track = FModule.GetFocusedTrackItem();
    if (track && track->AlbumID > 0)
      LoadAlbumPictureFromTags(track->AlbumID);
  });
}

bool TCategoryActions::LoadAlbumPictureFromTags(int AlbumId)
{
  if (AlbumId <= 0 || !modules())
    return false;
  TToolFileList files;
  modules()->Collection().GetAlbumFiles(AlbumId, files, true);
  QStringList names;
  for (int i = 0; i < files.GetCount(); ++i)
    names << files.GetFileName(i);
  // The thumbnail views learn which album changed, then every view refreshes.
  TPictureFollow follow;
  follow.Refresh = true;
  // The settings are moved in here, so fields of follow must be set before this line. The object
  // stays in scope until the picture has been stored.
  TPictureChanges announced(std::move(follow));
  return SetAlbumPictureFromFiles(names, AlbumId);
}

void TCategoryActions::AddToCategoryAction()
{
  if (!FModule.CheckPartyModeAccess() || !modules())
    return;
  TVXAContainer *container = FModule.GetBrowserContainer();
  if (!container)
    return;
  TLumoraDataModule &collection = modules()->Collection();
  int category = -1;
  // A result other than 1 ends the command before the selection is read, so category is used only
  // after the dialog was accepted.
  if (TAddToCategoryForm::Execute(collection.DBEConnection(), category, QApplication::activeWindow()) != 1)
    return;
  TIntegerList ids;
  container->GetSelectedDetailIDs(ids);
  // Declared before the loop so that all the additions fall within one batch. Ids of 0 or less are
  // skipped: from 12, -1 and 15 only 12 and 15 are added.
  TChangeBatch batch;
  for (int i = 0; i < ids.GetCount(); ++i)
    if (ids.Get(i) > 0)
      collection.AddTrackToCategory(category, ids.Get(i));
}

void TCategoryActions::RemoveFromCategoryAction()
{
  if (!FModule.CheckPartyModeAccess() || !modules() || !L2Global())
    return;
  const int category = L2Global()->GetCurrentCategoryId();
  TVXAContainer *container = FModule.GetBrowserContainer();
  // A current category of -1 means that there is no category to remove the tracks from.
  if (category == -1 || !container)
    return;
  TIntegerList ids;
  container->GetSelectedDetailIDs(ids);
  TChangeBatch batch;
  for (int i = 0; i < ids.GetCount(); ++i)
    modules()->Collection().RemoveTrackFromCategory(category, ids.Get(i));
}

bool TCategoryActions::SetAlbumPictureFromFiles(const QStringList &Files, int AlbumId)
{
  if (!FModule.CheckPartyModeAccess() || Files.isEmpty() || !modules())
    return false;
  QString picture;
  for (const QString &file : Files) {
    // The try block covers one file, so an unreadable file is logged and the search goes on with
    // the next.
    try {
      TVXAAudioFile audio;
      if (!audio.LoadFromFile(file))
        continue;
      picture = audio.SaveCoverToTempFile();
    } catch (const std::exception &Error) {
      LogMessage(QStringLiteral("Reading the cover of %1: %2").arg(file, QString::fromUtf8(Error.what())), llWarning);
    }
    // A path counts only when its file exists. Otherwise it is cleared, or a useless path from the
    // last file would pass the test for an empty picture after the loop.
    if (!picture.isEmpty() && QFileInfo::exists(picture))
      break;
    picture.clear();
  }
  if (picture.isEmpty())
    return false;
  bool stored = false;
  // With an AlbumId of -1 nothing is stored and the result stays false, but the temporary file is
  // still removed.
  if (AlbumId != -1)
    stored =
        modules()->AlbumView().SetAlbumPictureFromFile(modules()->Collection().DBEConnection(), picture, AlbumId, true);
  // Removal has to wait until the picture has been stored, because the album view module reads it
  // from this file.
  QFile::remove(picture);
  return stored;
}

void TCategoryActions::ChangeDriveLetterAction()
{
  if (!FModule.CheckPartyModeAccess() || !modules())
    return;
  TVXAContainer *container = FModule.GetBrowserContainer();
  if (!container || container->GetTotalCount() == 0)
    return;
  // The items supply the first file's folder, the id text names the rows to change; both must be
  // present.
  std::vector<TFileItem> items;
  container->GetSelectedFileItems(items);
  QString ids;
  container->GetSelectedDetailIDsText(ids);
  if (items.empty() || ids.isEmpty())
    return;
  // Only the first item decides the old mount point, and the dialog starts there.
  const QString oldMount = LumoraDrives::MountPointOfStoredFolder(QFileInfo(items.front().FileName).path());
  TVXAFolderDialog dialog;
  dialog.SetNewFolderVisible(false);
  dialog.SetLabelCaptions({QStringLiteral("Default=Choose the folder the drive is mounted on now")});
  dialog.SetFolder(oldMount);
  if (!dialog.Execute(QApplication::activeWindow()) || dialog.Folder().isEmpty() || oldMount.isEmpty())
    return;
  // Cleaning drops a trailing slash, so "/mnt/music/" becomes "/mnt/music" and can be compared
  // with the old mount point.
  const QString newMount = QDir::cleanPath(dialog.Folder());
  if (!LumoraDrives::IsMountPoint(newMount)) {
    showInformation(texts().GetActionDMString(42));
    return;
  }
  if (newMount == oldMount)
    return;
  modules()->Collection().ChangeDriveLetter(oldMount, newMount, ids);
}
