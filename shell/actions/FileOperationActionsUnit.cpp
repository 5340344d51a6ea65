/*
 * Copies, moves, trashes and opens the selected files and saves the pictures attached to them. The
 * copy and move commands ask for a folder, take the files from the file browser or the track list,
 * and share TransferFiles, which reports one result per file. A move then carries the new paths on
 * in a fixed order: the collection, the visible list, the play queue. Deleting also handles the
 * disk first and the rows second. Failures are collected while the files are worked through and
 * shown together at the end.
 */
#include "shell/actions/FileOperationActionsUnit.h"

#include "audiofile/VXAAudioFileUnit.h"
#include "browser/tracklist/VXAContainerUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/app/ChangeAnnouncementsUnit.h"
#include "core/text/L2TranslationUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/files/ToolFileListUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "database/collection/DataModuleLumora.h"
#include "platform/FileOps.h"
#include "platform/MessageBoxService.h"
#include "viewkit/NowPlayingListUnit.h"
#include "viewkit/PLSDataModuleUnit.h"
#include "plugins/covers/PictureDestDirFormUnit.h"
#include "shell/ProgramModulesUnit.h"
#include "shell/actions/ActionDataModuleUnit.h"
#include "shell/actions/ActionHelpersUnit.h"
#include "tags/asf/VXAAudioFileASFTagUnit.h"
#include "tags/id3v2/VXAAudioFileID3v2TagIteratorUnit.h"
#include "tags/m4a/VXAM4ATagIteratorUnit.h"
#include "tags/m4a/VXAM4ATypesUnit.h"
#include "tags/vorbis/VXAAudioFileVorbisCommentTagTypesUnit.h"
#include "tags/vorbis/VXAVorbisCommentIteratorUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"
#include "ui/dialogs/VXAFolderDialog.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSet>

#include <cerrno>
#include <cstring>

using namespace ActionHelpers;

namespace FileOperationActionsUnit_cpp {

// Numbers of translated texts from two separate sets: the kMisc ones go to GetMiscString,
// kActionNoVolume to GetActionDMString.
enum : int { kMiscCopyFailed = 14, kMiscMoveFailed = 15, kMiscNoPictures = 56, kActionNoVolume = 1 };

// The hourglass while files are copied or moved, restored however the command ends.
struct TBusyCursor
{
  // Qt stacks override cursors, so each one set needs exactly one restore, which the destructor
  // guarantees on early returns and exceptions too.
  TBusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TBusyCursor() { QGuiApplication::restoreOverrideCursor(); }
};

QString failureReason(const QString &Source, int Error)
{
  // A missing source is tested first because it explains the failure better than the system's
  // error text. An Error of 0 means that no reason was recorded.
  if (!QFileInfo::exists(Source))
    return QStringLiteral("the file does not exist");
  return Error ? QString::fromLocal8Bit(std::strerror(Error)) : QStringLiteral("unknown error");
}

// "<lead>:" and one "<file>: <reason>" line per file that failed; nothing when none did.
void showFailures(const std::vector<TFileOperationActions::TTransfer> &Transfers, int Lead, const char *LogName)
{
  // Each failure gets its own log line, while the user sees a single message with all of them.
  QStringList lines;
  for (const TFileOperationActions::TTransfer &transfer : Transfers)
    if (!transfer.Done) {
      lines << QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(transfer.Source), transfer.Error);
      LogMessage(QStringLiteral("%1: %2").arg(QLatin1String(LogName), lines.last()), llError);
    }
  if (!lines.isEmpty())
    MessageDlg(GetMiscString(Lead) + QStringLiteral(":\n\n") + lines.join(QLatin1Char('\n')), mtError, mbOK);
}

} // namespace FileOperationActionsUnit_cpp

using namespace FileOperationActionsUnit_cpp;

TFileOperationActions::TFileOperationActions(TActionDataModule &Module) : FModule(Module) {}

void TFileOperationActions::Connect()
{
  FModule.SetHandler(QStringLiteral("actCopyFiles"), [this] { CopyFilesAction(); });
  FModule.SetHandler(QStringLiteral("CopyToUserFolderAction"), [this] { CopyToUserFolderAction(); });
  FModule.SetHandler(QStringLiteral("actMoveFiles"), [this] { MoveFilesAction(); });
  FModule.SetHandler(QStringLiteral("actDeleteFiles"), [this] { DeleteFilesAction(); });
  FModule.SetHandler(QStringLiteral("BrowseSourceFolderAction"), [this] { BrowseSourceFolderAction(); });
  FModule.SetHandler(QStringLiteral("actExtractAttachedPictures"), [this] { ExtractAttachedPicturesAction(); });
}

// ============================================================================ copy and move

std::vector<TFileOperationActions::TTransfer> TFileOperationActions::TransferFiles(const QStringList &Files,
                                                                                   const QString &Folder, bool Move)
{
  // One entry per input file, in the same order, whether or not its transfer worked.
  std::vector<TTransfer> transfers;
  const QString folder = QDir::cleanPath(Folder) + QLatin1Char('/');
  for (const QString &file : Files) {
    // The reference holds only until the next emplace_back, which may move the vector's storage,
    // so it must not be kept beyond this turn of the loop.
    TTransfer &transfer = transfers.emplace_back();
    transfer.Source = file;
    const QString name = QFileInfo(file).fileName();
    // Absolute paths are compared so that a relative name for the same place is recognised as
    // well.
    if (QFileInfo(file).absoluteFilePath() == QFileInfo(folder + name).absoluteFilePath()) {
      // Already there: a move has nothing to do, a copy makes a "Copy of" beside it.
      if (Move) {
        transfer.Target = file;
        transfer.Done = true;
        continue;
      }
    }
    // Stays 0 if all 10000 candidate names are taken and no transfer is tried; failureReason then
    // reports an unknown error.
    int error = 0;
    // The operation itself refuses to replace: a name that another process takes meanwhile is
    // simply the next collision.
    for (int retry = 0; retry < 10000 && !transfer.Done; ++retry) {
      const QString target = folder + TVXAClassHelper::CopyOfName(name, retry);
      // QFileInfo::exists follows links and is false for a link whose target is gone, yet that
      // name is taken. The second test catches this case.
      if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
        continue;
      // Successful calls need not reset errno, so it is cleared first. It is saved straight after
      // the operation, before the existence test below can overwrite it.
      errno = 0;
      transfer.Done = Move ? LumoraFileOps::MoveNoReplace(file, target) : LumoraFileOps::CopyNoReplace(file, target);
      error = errno;
      if (transfer.Done)
        transfer.Target = target;
      else if (!QFileInfo::exists(target))
        break; // not a collision: the next name fails the same way
    }
    if (!transfer.Done)
      transfer.Error = failureReason(file, error);
  }
  return transfers;
}

void TFileOperationActions::CopyFilesToFolder(const QStringList &Files, const QString &Folder)
{
  if (!FModule.CheckPartyModeAccess() || Files.isEmpty())
    return;
  // Declared outside the block so that the results outlast the hourglass, which is gone before any
  // message appears.
  std::vector<TTransfer> transfers;
  {
    TBusyCursor busy;
    transfers = TransferFiles(Files, Folder, false);
  }
  showFailures(transfers, kMiscCopyFailed, "CopyError");
}

void TFileOperationActions::MoveFilesToFolder(const QStringList &Files, const QString &Folder)
{
  if (!FModule.CheckPartyModeAccess() || Files.isEmpty())
    return;
  // Looked up before the files move. With the file browser active there is no track list to
  // update, and the null pointer skips that step later.
  TVXAContainer *container = FModule.IsFileBrowserActive() ? nullptr : FModule.GetBrowserContainer();
  std::vector<TTransfer> transfers;
  {
    TBusyCursor busy;
    transfers = TransferFiles(Files, Folder, true);
  }
  // Holds real moves only. A file that was already in the folder counts as done but has equal
  // paths, so neither the collection nor the queue is touched for it.
  QList<std::pair<QString, QString>> moved;
  for (const TTransfer &transfer : transfers)
    if (transfer.Done && transfer.Source != transfer.Target)
      moved << std::pair(transfer.Source, transfer.Target);

  // The rows of moved files follow them from every view: from the file browser too, where a row
  // left behind would name a file that is gone and lose the track from the collection's views.
  if (modules() && !moved.isEmpty()) {
    // The other views show the tracks at their new place once, after this list has taken them.
    TChangeBatch batch;
    TLumoraDataModule &collection = modules()->Collection();
    bool unmatched = false;
    // Sets unmatched when the folder lies below no volume's roots, which selects the way the rows
    // are updated.
    const int volume = collection.GetVolumeIdForFolder(Folder, unmatched);
    try {
      // A folder below no volume's roots (a drop in the file browser can choose one) keeps the
      // tracks in their volume.
      if (unmatched)
        for (const auto &[from, to] : moved)
          collection.RenameFileInDatabase(from, to);
      else
        collection.MoveTrackFiles(moved, volume);
    } catch (const std::exception &Error) {
      // The rows still name the old files: the files go back, so that rows and disk agree.
      QStringList stranded;
      // Moving back refuses to replace as well, so a file that has meanwhile appeared at the old
      // path survives and the moved one is listed as stranded.
      for (const auto &[from, to] : moved)
        if (!LumoraFileOps::MoveNoReplace(to, from))
          stranded << QDir::toNativeSeparators(to);
      LogMessage(QStringLiteral("MoveError: ") + QString::fromUtf8(Error.what()), llError);
      QString text = GetMiscString(kMiscMoveFailed) + QStringLiteral(": the library could not be updated (") +
                     QString::fromUtf8(Error.what()) + QStringLiteral(").");
      if (!stranded.isEmpty())
        text += QStringLiteral("\n\nThese files could not be moved back and are now here:\n") +
                stranded.join(QLatin1Char('\n'));
      MessageDlg(text, mtError, mbOK);
      // The list and the queue are left alone here, because they still name the old paths to which
      // the files were returned where possible.
      return;
    }
    // Tells the visible list where each row's file went. The item just added is the last one,
    // hence GetCount() - 1 for its volume.
    TToolFileList list;
    const QString volumeName = collection.GetVolumeName(volume);
    for (const auto &[from, to] : moved) {
      list.AddItem(from, to, false, true, true, -1, QString());
      list.SetVolumeID(list.GetCount() - 1, volume);
      list.SetVolumeName(list.GetCount() - 1, volumeName);
    }
    if (container)
      container->ApplyMovedFiles(list);
  }
  // The queue follows every file that moved, rows or not.
  if (modules() && modules()->Playlists()) {
    TNowPlayingList &queue = modules()->Playlists()->GetNowPlayingList();
    bool followed = false;
    // A file can be queued more than once, so the search doesn't stop at the first entry that
    // matches.
    for (int i = 0; i < queue.GetCount(); ++i)
      for (const auto &[from, to] : moved)
        if (queue.GetEntry(i).FileName == from) {
          queue.GetEntry(i).SetFileName(to);
          followed = true;
        }
    // One event after the loop is enough, however many entries changed, and none is sent if the
    // queue held no moved file.
    if (followed)
      fireBrowserEvent(evQueueChanged);
  }
  showFailures(transfers, kMiscMoveFailed, "MoveError");
}

QString TFileOperationActions::askTargetFolder(bool Move) const
{
  TVXAFolderDialog dialog;
  dialog.SetLabelCaptions({Move ? QStringLiteral("Default=Choose the folder the files are moved to")
                                : QStringLiteral("Default=Choose the folder the files are copied to")});
  // A cancelled dialog gives an empty string, which both callers take as the end of the command.
  if (!dialog.Execute(QApplication::activeWindow()))
    return QString();
  return dialog.Folder();
}

QStringList TFileOperationActions::selectedFiles() const
{
  // The file browser has its own selection. If its frame is missing the list is empty, and the
  // copy or move then ends without doing anything.
  if (FModule.IsFileBrowserActive()) {
    IActionSubView *browser = FModule.GetFileBrowserFrame();
    return browser ? browser->SelectedAudioFiles() : QStringList();
  }
  return FModule.GetSelectedFiles(true);
}

bool TFileOperationActions::checkTargetVolume(const QString &Folder, int &VolumeId) const
{
  // Starts as true so that a missing collection is refused in the same way as a folder outside the
  // volumes.
  bool unmatched = true;
  VolumeId = modules() ? modules()->Collection().GetVolumeIdForFolder(Folder, unmatched) : -1;
  if (unmatched || VolumeId == -1) {
    MessageDlg(texts().GetActionDMString(kActionNoVolume), mtError, mbOK);
    return false;
  }
  return true;
}

void TFileOperationActions::CopyFilesAction()
{
  if (!FModule.CheckPartyModeAccess())
    return;
  // The check of the track list's selection is skipped for the file browser, whose selection is
  // read separately.
  if (!FModule.IsFileBrowserActive() && (!L2Global() || !L2Global()->EnsureFilesSelected(true, true, true, true)))
    return;
  const QString folder = askTargetFolder(false);
  if (!folder.isEmpty())
    CopyFilesToFolder(selectedFiles(), folder);
}

void TFileOperationActions::CopyToUserFolderAction()
{
  if (!FModule.CheckPartyModeAccess())
    return;
  // The target comes from the settings, so there is no dialog, and the files always come from the
  // track list's selection.
  CopyFilesToFolder(FModule.GetSelectedFiles(true), settings().GetUserFolder());
}

void TFileOperationActions::MoveFilesAction()
{
  // Copying checks party mode alone. A move takes files away from their paths, so the guards for
  // adding and for the tag writer must agree too.
  if (!FModule.RunGuards(TActionDataModule::gdPartyMode | TActionDataModule::gdAdding | TActionDataModule::gdTagWriter))
    return;
  // Kept in a variable so that the selection check before the dialog and the event after the move
  // rest on the same answer.
  const bool fileBrowser = FModule.IsFileBrowserActive();
  if (!fileBrowser && (!L2Global() || !L2Global()->EnsureFilesSelected(true, true, true, true)))
    return;
  const QString folder = askTargetFolder(true);
  int volume = -1;
  // The volume is checked before any file moves. Only the yes or no matters here, since
  // MoveFilesToFolder looks the volume up again.
  if (folder.isEmpty() || !checkTargetVolume(folder, volume))
    return;
  MoveFilesToFolder(selectedFiles(), folder);
  if (fileBrowser)
    fireBrowserEvent(evFileBrowserFilesMoved);
}

// ============================================================================ remove

void TFileOperationActions::DeleteFilesAction()
{
  if (!FModule.CheckPartyModeAccess())
    return;
  TVXAContainer *container = FModule.GetBrowserContainer();
  if (!container || container->GetTotalCount() == 0 || !L2Global() ||
      !L2Global()->EnsureFilesSelected(true, true, true, true))
    return;
  QStringList selected;
  container->GetSelectedFiles(selected, false, false);
  // Files still on disk, each once. If a.mp3 exists and is selected twice and b.mp3 is gone, the
  // question names one file, and after a yes the rows of both go.
  QStringList existing;
  for (const QString &file : selected)
    if (QFileInfo::exists(file) && !existing.contains(file))
      existing << file;
  // With nothing left to put in the trash the command ends, so rows of missing files go only
  // together with at least one existing file.
  if (existing.isEmpty())
    return;
  const QString question =
      existing.size() == 1
          ? QStringLiteral("Do you want to move \"%1\" to the trash?").arg(QDir::toNativeSeparators(existing.first()))
          : QStringLiteral("Do you want to move these %1 files to the trash?").arg(existing.size());
  // No is the preset button, and any answer but Yes leaves files and rows as they are.
  if (MessageDlg(question, mtConfirmation, mbYes | mbNo, mrNo) != mrYes)
    return;

  QStringList trashed, failed;
  {
    TBusyCursor busy;
    for (const QString &file : existing) {
      // One failure doesn't stop the rest. A file that fails stays on disk, and its row is kept
      // with it.
      if (LumoraFileOps::MoveToTrash(file))
        trashed << file;
      else
        failed << file;
    }
  }
  // The rows of tracks whose files were gone before go as well: nothing on disk is lost by it.
  QStringList rowsToDelete = trashed;
  // The test against existing, not trashed, is what keeps the files that failed out of this list.
  for (const QString &file : selected)
    if (!existing.contains(file) && !rowsToDelete.contains(file))
      rowsToDelete << file;
  if (modules() && !rowsToDelete.isEmpty()) {
    try {
      // The collection goes first: if it throws, the nodes below are not removed and the list
      // still matches the rows.
      modules()->Collection().DeleteTrackFiles(rowsToDelete);
      const QSet<QString> gone(rowsToDelete.begin(), rowsToDelete.end());
      // The nodes are gathered first and removed in one call, so the selection doesn't change
      // while it is being walked.
      QList<TTrackNode *> nodes;
      for (TTrackNode *node : container->SelectedNodes())
        if (gone.contains(TVXAContainer::GetNodeFileName(node)))
          nodes << node;
      container->Model()->RemoveNodes(nodes);
    } catch (const std::exception &Error) {
      LogMessage(QStringLiteral("DeleteError: ") + QString::fromUtf8(Error.what()), llError);
      MessageDlg(QStringLiteral("The files are in the trash, but the library could not be updated (%1). "
                                "Synchronize the folder to remove their tracks.")
                     .arg(QString::fromUtf8(Error.what())),
                 mtError, mbOK);
    }
  }
  if (!failed.isEmpty()) {
    for (QString &file : failed)
      file = QDir::toNativeSeparators(file);
    MessageDlg(QStringLiteral("These files could not be moved to the trash and stay in the library:\n\n") +
                   failed.join(QLatin1Char('\n')),
               mtError, mbOK);
  }
}

// ============================================================================ folder and pictures

void TFileOperationActions::BrowseSourceFolderAction()
{
  QString file;
  if (TVXAContainer *container = FModule.GetBrowserContainer()) {
    // Without a selected file the top row stands in, so the command also works on an untouched
    // list. An empty list opens nothing.
    file = container->GetSelectedFileName();
    if (file.isEmpty() && container->Model()->TopCount() > 0)
      file = TVXAContainer::GetNodeFileName(container->Model()->Top(0));
  }
  if (!file.isEmpty())
    TL2Global::ShellExplore(QFileInfo(file).path());
}

// Returns the paths of the pictures that were written; one that can't be saved is simply left out.
// The file type decides which tag iterator supplies them. For "Song.live.mp3" the names start with
// "Song.live ", since only the last suffix is cut.
QStringList TFileOperationActions::SaveAttachedPictures(const QString &FileName, const QString &Folder)
{
  QStringList written;
  TVXAAudioFile audio;
  if (!audio.LoadFromFile(FileName))
    return written;
  const QString folder = QDir::cleanPath(Folder) + QLatin1Char('/');
  // The file's own name keeps the pictures of several files apart.
  const QString prefix = QFileInfo(FileName).completeBaseName() + QLatin1Char(' ');
  // Filled anew by each save, so it has to be appended before the next picture is handled.
  QString saved;
  if (TVXAClassHelper::IsM4AFile(FileName)) {
    if (TM4ATagIterator *tags = audio.GetM4AIterator())
      for (int i = 0; i < tags->GetPictureCount(); ++i)
        if (tags->GetPicture(i)->SaveToFile(folder, true, saved, prefix))
          written << saved;
  } else if (TVXAClassHelper::IsFLACFile(FileName)) {
    if (TVorbisCommentTagIterator *tags = audio.GetVorbisCommentIterator())
      for (int i = 0; i < tags->GetPictureCount(); ++i)
        if (tags->GetPicture(i)->SaveToFile(folder, i, saved, prefix, false, true))
          written << saved;
  } else if (TVXAClassHelper::IsWMAFile(FileName)) {
    if (TWMATagIterator *tags = audio.GetASFIterator())
      for (int i = 0; i < tags->GetPictureCount(); ++i)
        if (tags->GetPicture(i)->SaveToFile(folder, i, false, prefix, saved))
          written << saved;
  } else if (TID3v2TagIterator *tags = audio.GetID3v2Iterator()) {
    // The last branch takes every type not named above. A file without such a tag has no iterator
    // and yields an empty result.
    for (int i = 0; i < tags->GetPictureCount(); ++i)
      if (tags->GetPicture(i)->SaveToFile(folder, i, false, prefix, saved))
        written << saved;
  }
  return written;
}

void TFileOperationActions::ExtractAttachedPicturesAction()
{
  if (!FModule.CheckPartyModeAccess())
    return;
  TVXAContainer *container = FModule.GetBrowserContainer();
  // A missing list and a selection without pictures get the same message, before a folder is asked
  // for.
  if (!container || !container->SelectionHasPictures()) {
    showInformation(GetMiscString(kMiscNoPictures));
    return;
  }
  const QString destination = TPictureDestDirForm::Execute(QApplication::activeWindow());
  if (destination.isEmpty())
    return;
  QStringList files;
  container->GetSelectedFiles(files, true, true);
  QStringList failed;
  // In force until the method returns, so it covers the whole loop.
  TBusyCursor busy;
  for (const QString &file : files) {
    // Other formats are passed over without a word. MPEG files have no branch of their own in
    // SaveAttachedPictures and are read through their ID3v2 tag.
    if (!TVXAClassHelper::IsMPEGFile(file) && !TVXAClassHelper::IsFLACFile(file) && !TVXAClassHelper::IsWMAFile(file) &&
        !TVXAClassHelper::IsM4AFile(file))
      continue;
    // An exception costs only the current file; it is noted for the closing message and the loop
    // goes on.
    try {
      SaveAttachedPictures(file, destination);
    } catch (const std::exception &Error) {
      LogMessage(QStringLiteral("Extracting the pictures of %1: %2").arg(file, QString::fromUtf8(Error.what())),
                 llWarning);
      failed << QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(file), QString::fromUtf8(Error.what()));
    }
  }
  if (!failed.isEmpty())
    MessageDlg(QStringLiteral("The pictures of these files could not be saved:\n\n") + failed.join(QLatin1Char('\n')),
               mtError, mbOK);
}
