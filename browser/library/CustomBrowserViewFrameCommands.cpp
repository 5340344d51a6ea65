// The commands on folders, libraries, volumes, categories and play history, the menus per node
// code, the mouse and the keyboard, and dragging onto the tree.

#include "browser/filters/BrowserFilterSql.h"
#include "browser/library/CustomBrowserViewFrameUnit.h"

#include "browser/dialogs/RemoveItemsFormUnit.h"
#include "browser/tracklist/DBEContainerUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/events/ChangeAnnouncementsUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/files/ToolFileListUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "database/FolderSql.h"
#include "database/collection/DataModuleLumora.h"
#include "database/management/ManagementDataModuleUnit.h"
#include "database/tagjobs/TagUpdateManagerUnit.h"
#include "platform/AdoConnection.h"
#include "platform/AdoDataSet.h"
#include "platform/FileOps.h"
#include "platform/MessageBoxService.h"
#include "platform/drives/Drives.h"
#include "viewkit/PLSDataModuleUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QTreeView>
#include <QUrl>

#include <stdexcept>

namespace {

const TLumoraTranslationEngine &cmdTexts() { return TLumoraTranslationEngine::GetInstance(); }

// Gives the connection of the open collection. With none open it raises EAdoError instead of
// returning a null pointer, so callers can use the reference untested; eventFilter turns the
// exception into a message for keys and drops.
TAdoConnection &cmdConnection(TLumoraDataModule *Collection)
{
  if (!Collection)
    throw EAdoError(QStringLiteral("No music database is open."));
  return Collection->DBEConnection();
}

// Shows the wait cursor for the lifetime of the object. Qt keeps override cursors on a stack, so
// each set needs one restore; the destructor gives it on early returns and exceptions too.
class TCmdWaitCursor
{
public:
  TCmdWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TCmdWaitCursor() { QApplication::restoreOverrideCursor(); }
};

// Works on the text of the path and does not look at the disk: "/music/Rock" gives "/music" and
// "/Rock" gives "/". The path must come without a trailing slash, because "/music/Rock/" would
// give "/music/Rock".
QString parentFolder(const QString &Path)
{
  const QString parent = QFileInfo(Path).path();
  return parent.isEmpty() ? QStringLiteral("/") : parent;
}

// The test for a trailing slash is there for the root: "/" and "Rock" give "/Rock", not "//Rock".
// The name is not checked here; names typed by the user go through isPlainName.
QString childPath(const QString &Folder, const QString &Name)
{
  return Folder.endsWith(QLatin1Char('/')) ? Folder + Name : Folder + QLatin1Char('/') + Name;
}

// A new folder name typed by the user names one folder: no "/" and not "." or "..".
bool isPlainName(const QString &Name)
{
  // The test runs on the trimmed name, so a caller has to build its path from the trimmed name as
  // well. A name of blanks counts as empty and is refused.
  const QString name = Name.trimmed();
  return !name.isEmpty() && !name.contains(QLatin1Char('/')) && name != QLatin1String(".") &&
         name != QLatin1String("..");
}

// Any answer but Yes counts as no, including a dialog that was closed without a choice.
bool confirmed(const QString &Text) { return MessageDlg(Text, mtConfirmation, mbYes | mbNo, mrNo) == mrYes; }

void failed(const QString &Text) { MessageDlg(Text, mtError, mbOK); }

} // namespace

// Value goes in as the preset text and comes back as the answer. When the built-in dialog is
// cancelled, Value keeps what it held and the result is false. A handler in FServices takes the
// place of the dialog.
bool TCustomBrowserViewFrame::askText(const QString &Caption, const QString &Prompt, QString &Value)
{
  if (FServices.AskText)
    return FServices.AskText(Caption, Prompt, Value);
  bool ok = false;
  const QString answer = QInputDialog::getText(this, Caption, Prompt, QLineEdit::Normal, Value, &ok);
  if (ok)
    Value = answer;
  return ok;
}

// An empty result means the user cancelled; the commands that call this stop on it without a
// message.
QString TCustomBrowserViewFrame::askFolder(const QString &Start)
{
  if (FServices.AskFolder)
    return FServices.AskFolder(Start);
  return QFileDialog::getExistingDirectory(this, QStringLiteral("Select Destination"), Start);
}

// The library that the context node belongs to: a library node (45) gives its own id, a volume
// node (46) the id of its parent. Every other node gives -1.
int TCustomBrowserViewFrame::contextLibraryId() const
{
  const TItem *node = ContextNode();
  if (!node)
    return -1;
  if (node->Data.Code == 45)
    return node->Data.Id;
  if (node->Data.Code == 46 && node->Parent)
    return node->Parent->Data.Id;
  return -1;
}

int TCustomBrowserViewFrame::contextVolumeId() const
{
  const TItem *node = ContextNode();
  return node && node->Data.Code == 46 ? node->Data.Id : -1;
}

// ============================================================================ library folders

void TCustomBrowserViewFrame::renameFolder()
{
  TItem *node = ContextNode();
  // F2 in the tree calls this directly and not through the menu action, so the rule that
  // UpdateNodeActions applies to the action is tested again here: nodes at levels 0 and 1 cannot
  // be renamed.
  if (!node || node->Data.Code != 2 || node->Level() < 2)
    return;
  const QString path = GetFolderPath(node);
  QString name = node->Data.Caption;
  if (!askText(cmdTexts().GetMiscString(164), cmdTexts().GetMiscString(5), name) || name == node->Data.Caption)
    return;
  // Built before the name is checked so that the error message can show it: "/music/Rock" renamed
  // to "Jazz" gives "/music/Jazz". isPlainName is the first test in the condition below, so a name
  // such as "a/b" does not reach the disk.
  const QString target = childPath(parentFolder(path), name.trimmed());
  // The folder is renamed on disk first and never over an existing one; the stored paths follow.
  if (!isPlainName(name) || !LumoraFileOps::MoveNoReplace(path, target)) {
    failed(cmdTexts().GetMiscString(254) + QStringLiteral("\n") + target);
    return;
  }
  FServices.Collection->ReplaceFolderInPaths(path, target);
  RefreshAction();
}

// Moves the folder Source into the folder Destination on disk, then brings the stored paths, the
// volume of the tracks and the now-playing list in line. Moving "/music/Rock" to "/archive" gives
// "/archive/Rock". The commands of both trees and a dropped disk folder end here. A failed move on
// disk is reported in a message; a failure in the database is undone and raised again to the
// caller.
void TCustomBrowserViewFrame::MoveFolderInDatabase(const QString &Source, const QString &Destination)
{
  const QString source = FolderSql::StoredFolder(Source);
  const QString target = childPath(FolderSql::StoredFolder(Destination), QFileInfo(source).fileName());
  // Two cases end quietly here: the folder is already in the destination, so that target equals
  // source, and a move into itself. "/music/Rock" into "/music/Rock/Live" would give
  // "/music/Rock/Live/Rock", which lies below the source.
  if (source.isEmpty() || target == source || LumoraDrives::IsPathAtOrBelow(target, source))
    return;
  // The file list has to be read before the paths are replaced, since it holds the old names by
  // which the now-playing entries are recognised further down.
  QString files;
  FServices.Collection->GetFolderFiles(source, true, false, files);
  const QStringList stored = files.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts);
  // The disk comes first: if this move fails, the database has not been changed and there is
  // nothing to undo.
  if (!LumoraFileOps::MoveNoReplace(source, target)) {
    failed(QStringLiteral("The folder \"%1\" could not be moved to \"%2\".").arg(source, target));
    return;
  }
  TAdoConnection &connection = cmdConnection(FServices.Collection);
  // The moved rows reach the views after the commit, or not at all.
  TChangeBatch announced;
  try {
    bool unmatched = false;
    // Finds the volume for the new place. When the lookup reports the folder as unmatched, the
    // volume it returned is given that folder as its path. Both steps come before BeginTrans and
    // are not part of the transaction.
    const int volume = FServices.Collection->GetVolumeIdForFolder(target, unmatched);
    if (unmatched)
      FServices.Collection->SetVolumePaths(target, volume);
    connection.BeginTrans();
    // Paths and volume ids change in one transaction, so other readers do not get rows with a new
    // path and an old volume.
    FServices.Collection->ReplaceFolderInPaths(source, target);
    // The condition names the target and not the source, because by now the rows carry their new
    // paths. Built on the source it would find no moved rows.
    const TSqlCondition moved = BrowserFilterSql::BuildFolderFilter(target);
    const TSqlCondition update = BrowserFilterSql::BuildTracksVolumeUpdate(volume, moved);
    connection.Execute(update.Text(), update.Values());
    connection.CommitTrans();
  } catch (...) {
    // Nothing is left half done: the folder goes back where the database still has it.
    announced.Discard();
    // An exception can also come from the volume lookup before BeginTrans, when there is no
    // transaction to roll back.
    if (connection.InTransaction())
      connection.RollbackTrans();
    LumoraFileOps::MoveNoReplace(target, source);
    throw;
  }
  if (FServices.Playlists) {
    // The queue holds file names of its own, so it has to be brought up to date separately. This
    // runs after the commit, so a failed move leaves the entries as they were.
    TNowPlayingList &queue = FServices.Playlists->GetNowPlayingList();
    for (int i = 0; i < queue.GetCount(); ++i) {
      TPLSEntryItem &entry = queue.GetEntry(i);
      // An entry is changed only if the database knew the file and it lies in the moved folder.
      // Cutting the length of the source keeps the slash: with source "/music/Rock" (11
      // characters), "/music/Rock/a.mp3" leaves "/a.mp3", which becomes "/archive/Rock/a.mp3".
      if (stored.contains(entry.FileName) && LumoraDrives::IsPathAtOrBelow(entry.FileName, source))
        entry.SetFileName(target + entry.FileName.mid(source.size()));
    }
  }
  RefreshAction();
}

void TCustomBrowserViewFrame::moveFolder()
{
  TItem *node = ContextNode();
  if (!node || node->Data.Code != 2 || node->Level() < 2)
    return;
  // With a filter set the tree shows only part of the folder; the move takes all of it.
  if (!FFilter.IsEmpty() && !confirmed(cmdTexts().GetCustomViewString(74)))
    return;
  const QString path = GetFolderPath(node);
  const QString destination = askFolder(path);
  // Cancelling gives an empty destination. Choosing the folder itself also ends the command, since
  // a folder cannot go into itself.
  if (destination.isEmpty() || FolderSql::StoredFolder(destination) == path)
    return;
  MoveFolderInDatabase(path, destination);
}

// Removes the tracks below a folder from the database and, if the user wants it, moves files to
// the trash. There are three outcomes: rows only, rows and the files they name, or rows and the
// whole folder with everything in it. All that is needed from the rows is read before they are
// deleted, and the summaries are updated afterwards.
void TCustomBrowserViewFrame::pathDelete()
{
  TItem *node = ContextNode();
  if (!node || node->Data.Code != 2)
    return;
  const QString path = GetFolderPath(node);
  // FFilter is not passed here, unlike in recurseFolder, so the count, the file list and the
  // deletion cover the tracks of the folder and not just those the tree shows. One condition
  // serves all three, so they agree on the rows.
  const TSqlCondition below = BrowserFilterSql::BuildFolderFilter(path);
  TAdoConnection &connection = cmdConnection(FServices.Collection);
  const TSqlCondition counted = BrowserFilterSql::BuildTrackCountQuery(below);
  const int count = connection.ExecuteScalar(counted.Text(), counted.Values()).toInt();
  // Without tracks below the folder there is nothing to ask: the command ends before the dialog
  // and leaves the folder on disk alone.
  if (count == 0)
    return;
  bool databaseOnly = true;
  bool removeAll = false;
  if (!(FServices.AskRemoveFolder ? FServices.AskRemoveFolder(count, databaseOnly, removeAll)
                                  : TRemoveItemsForm::ExecuteForFolder(count, databaseOnly, removeAll, this) == mrOk))
    return;
  // The option box keeps its tick while "database only" is chosen; the choice of the radio
  // buttons decides, so that no file goes unless the user said so.
  if (databaseOnly)
    removeAll = false;
  // These are gathered while the rows exist, as they can no longer be found after the deletion.
  // The set names each album once, so its summary is computed once however many of its tracks go.
  QSet<int> albums;
  QStringList ids;
  QStringList files;
  {
    TAdoDataSet rows(connection);
    const TSqlCondition query = BrowserFilterSql::BuildTrackFilesQuery(below);
    rows.Open(query.Text(), query.Values());
    for (; !rows.Eof(); rows.Next()) {
      // A track may have no album; its null is left out, since toInt() would turn it into album 0.
      if (!rows.Field(3).isNull())
        albums.insert(rows.Field(3).toInt());
      ids << rows.Field(2).toString();
      const QString file = FolderSql::StoredFileName(rows.Field(0).toString(), rows.Field(1).toString());
      // Single files are needed only for the middle choice: "database only" touches no file and
      // removeAll takes the folder as a whole. Files that are already gone are left out, so they
      // are not reported as failures at the end.
      if (!databaseOnly && !removeAll && QFileInfo::exists(file))
        files << file;
    }
  }
  // This has to come before the deletion: the tracks are named by id, and their rows must still be
  // there for their artists to be found.
  if (FServices.Management)
    FServices.Management->QueueArtistsOfTracks(ids.join(QLatin1Char(',')));
  const TSqlCondition removal = BrowserFilterSql::BuildTracksDelete(below);
  connection.Execute(removal.Text(), removal.Values());
  QStringList notTrashed;
  // A failure is noted and does not end the run, so the other files and the summaries below are
  // still dealt with. The message about them comes last, after the views have been refreshed.
  if (removeAll) {
    if (!LumoraFileOps::MoveToTrash(path))
      notTrashed << path;
  } else if (!databaseOnly) {
    for (const QString &file : files)
      if (!LumoraFileOps::MoveToTrash(file))
        notTrashed << file;
  }
  // The summaries are computed from the rows that are left, so this block has to stay below the
  // deletion. Without a management service the rows are still removed and these updates are
  // skipped.
  if (FServices.Management) {
    for (int album : albums)
      FServices.Management->UpdateAlbumSummary(album);
    FServices.Management->DeleteOrphanedSubtracks();
    FServices.Management->UpdateArtistsAndGenres(false);
  }
  fire(BrowserEvent::evRefresh);
  RefreshAction();
  if (!notTrashed.isEmpty())
    failed(QStringLiteral("These could not be moved to the trash:\n") + notTrashed.join(QLatin1Char('\n')));
}

void TCustomBrowserViewFrame::exploreFolder()
{
  const TItem *node = ContextNode();
  if (node && node->Data.Code == 2)
    TL2Global::ShellExplore(GetFolderPath(node));
}

// One routine for both trees: Disk expects a node with code 114 and reads its path from the file
// system tree, otherwise the node must have code 2. The copy is made on disk alone; no rows are
// added for the copied files.
void TCustomBrowserViewFrame::copyFolder(bool Disk)
{
  const TItem *node = ContextNode();
  if (!node || node->Data.Code != (Disk ? 114 : 2))
    return;
  const QString path = Disk ? GetFileSystemPath(node) : GetFolderPath(node);
  const QString destination = askFolder(path);
  if (destination.isEmpty() || path.isEmpty())
    return;
  // Created after the folder dialog, so that the wait cursor covers the copying and not the time
  // the user spends choosing.
  const TCmdWaitCursor cursor;
  const QString name = QFileInfo(path).fileName();
  QString target = childPath(destination, name);
  // A copy never replaces: it takes the first free name as new files do.
  if (QFileInfo::exists(target))
    target = TVXAClassHelper::MakeUniqueFileName(destination, name, QStringLiteral("Copy of "), QString());
  if (!LumoraFileOps::CopyTreeNoReplace(path, target))
    failed(QStringLiteral("The folder \"%1\" could not be copied to \"%2\".").arg(path, target));
  RefreshAction();
}

void TCustomBrowserViewFrame::recurseFolder()
{
  const TItem *node = ContextNode();
  if (!node || node->Data.Code != 2)
    return;
  // FFilter is joined to the folder condition, so the track list shows the tracks that the
  // filtered tree stands for.
  const TSqlCondition filter = BrowserFilterSql::BuildFolderFilter(GetFolderPath(node), FFilter);
  // The command sends its own node and no limit, whatever the last click sent.
  FSelectionItem.Code = node->Data.Code;
  FSelectionItem.Id = node->Data.Id;
  FSelectionItem.Options = TQueryLimiter();
  FSelectionItem.Text = filter;
  // False tells the receiver that Text is a condition to be put into a query. recurseLibVol sends
  // a whole query and sets it to true; the flag and Text have to be changed together, as
  // FSelectionItem is a member that keeps its last values.
  FSelectionItem.IsCompleteSql = false;
  // An empty condition would not limit the list at all, so the event for a closed database is sent
  // in its place.
  if (filter.IsEmpty())
    fire(BrowserEvent::evDatabaseClosed);
  else
    fire(BrowserEvent::evShowNodeTracks, -1, &FSelectionItem);
}

void TCustomBrowserViewFrame::recurseLibVol()
{
  const TItem *node = ContextNode();
  if (!node)
    return;
  const TSqlCondition sql =
      BrowserFilterSql::BuildLibraryTracksQuery(TVXADBEContainer::TrackColumns(), node->Data.Code, node->Data.Id);
  // The node code is not tested in this method: the query builder receives it, and an empty query
  // ends the command before FSelectionItem is changed.
  if (sql.IsEmpty())
    return;
  FSelectionItem.Code = node->Data.Code;
  FSelectionItem.Id = node->Data.Id;
  FSelectionItem.Options = TQueryLimiter();
  FSelectionItem.Text = sql;
  FSelectionItem.IsCompleteSql = true;
  fire(BrowserEvent::evShowNodeTracks, -1, &FSelectionItem);
}

// ============================================================================ libraries and volumes

void TCustomBrowserViewFrame::deleteLibVol()
{
  const TItem *node = ContextNode();
  if (!node || !FServices.Collection)
    return;
  // Caption and id are copied because they are still needed for the event after the deletion, when
  // the node may no longer describe anything that exists.
  const QString caption = node->Data.Caption;
  const int id = node->Data.Id;
  if (node->Data.Code == 45) {
    // The order of the two tests matters: the deletion is tried only after a Yes. If it returns
    // false, no event is sent and the views keep the library.
    if (!confirmed(cmdTexts().GetMiscString(109)) || !FServices.Collection->DeleteLibrary(id))
      return;
    TNewLibraryItem item(caption, id);
    fire(BrowserEvent::evLibraryRemoved, -1, &item);
  } else if (node->Data.Code == 46) {
    // The library id is read from the parent node before the volume is deleted, while the tree
    // still shows both.
    const int library = contextLibraryId();
    const int icon = node->Data.SelectedImageIndex;
    if (!confirmed(cmdTexts().GetMiscString(110)) || !FServices.Collection->DeleteVolume(id, true))
      return;
    // The item is a local variable and the event carries its address, so a receiver must copy what
    // it wants to keep beyond the call.
    TNewVolumeItem item(caption, QString(), id, icon, library);
    fire(BrowserEvent::evVolumeRemoved, -1, &item);
  } else {
    return;
  }
  fire(BrowserEvent::evRefresh);
  fire(BrowserEvent::evClearList);
}

void TCustomBrowserViewFrame::libVolSynchronize()
{
  const TItem *node = ContextNode();
  if (!node || !FServices.SynchronizeVolume)
    return;
  if (node->Data.Code == 46) {
    FServices.SynchronizeVolume(node->Data.Id);
  } else if (node->Data.Code == 45) {
    // A library is synchronised volume by volume: its id is no volume id.
    TAdoDataSet rows(cmdConnection(FServices.Collection));
    const TSqlCondition query = BrowserFilterSql::BuildLibraryVolumesQuery(node->Data.Id);
    rows.Open(query.Text(), query.Values());
    QList<int> volumes;
    for (; !rows.Eof(); rows.Next())
      volumes << rows.Field(0).toInt();
    // The ids are collected and the query closed first, so that no result set is open on the
    // connection while the volumes are synchronised one after the other.
    rows.Close();
    for (int volume : volumes)
      FServices.SynchronizeVolume(volume);
  }
}

void TCustomBrowserViewFrame::addToDatabaseLibVol()
{
  const TItem *node = ContextNode();
  if (!node || (node->Data.Code != 45 && node->Data.Code != 46))
    return;
  // For a library the wizard preselects no volume: the user picks one of its volumes.
  L2Global()->Settings().SetActiveAddVolumeID(node->Data.Code == 46 ? node->Data.Id : -1);
  // The volume id has been stored in the settings just above, so it is there when the wizard
  // starts. If there is no lookup function or no such action, nothing is triggered.
  if (QAction *wizard = FServices.ListAction ? FServices.ListAction(QStringLiteral("AddFilesWizardAction")) : nullptr)
    wizard->trigger();
}

// ============================================================================ categories

void TCustomBrowserViewFrame::newCategory()
{
  const TItem *node = ContextNode();
  if (!node || (node->Data.Code != 58 && node->Data.Code != 85) || !FServices.Collection)
    return;
  QString name;
  int icon = 0;
  // CategoryDialog, when set, can change name and icon; its first argument is true for a new
  // category and false for an edited one. The plain text prompt asks for the name alone, so the
  // icon stays 0.
  if (CategoryDialog ? !CategoryDialog(true, name, icon)
                     : !askText(cmdTexts().GetCustomViewString(57), cmdTexts().GetCustomViewString(58), name))
    return;
  if (name.trimmed().isEmpty())
    return;
  // Node 85 is the root of the categories and has no id to serve as parent, so -1 is passed for a
  // category at the top level. Below a category (58) its own id becomes the parent.
  FServices.Collection->AddCategory(name.trimmed(), node->Data.Code == 85 ? -1 : node->Data.Id, icon);
  RefreshAction();
}

void TCustomBrowserViewFrame::editCategory()
{
  const TItem *node = ContextNode();
  if (!node || node->Data.Code != 58 || !FServices.Collection)
    return;
  QString name = node->Data.Caption;
  // A node without an image holds a negative index, which becomes icon 0. With the plain text
  // prompt the icon goes back as it was read here.
  int icon = std::max(0, node->Data.SelectedImageIndex);
  if (CategoryDialog ? !CategoryDialog(false, name, icon)
                     : !askText(cmdTexts().GetCustomViewString(59), cmdTexts().GetCustomViewString(60), name))
    return;
  if (name.trimmed().isEmpty())
    return;
  FServices.Collection->UpdateCategory(node->Data.Id, name.trimmed(), icon);
  RefreshAction();
}

void TCustomBrowserViewFrame::deleteCategory()
{
  const TItem *node = ContextNode();
  if (!node || node->Data.Code != 58 || !FServices.Collection)
    return;
  if (!confirmed(cmdTexts().GetMiscString(117)))
    return;
  FServices.Collection->DeleteCategory(node->Data.Id);
  RefreshAction();
}

// Deletes the play history of a year (115), month (116) or day (117). A month or day node holds
// just its own part of the date, so the rest is taken from its parents: day 14 below month 3 below
// year 2021 is deleted as (2021, 3, 14). A node that lacks the parents it needs deletes nothing.
void TCustomBrowserViewFrame::deleteHistory(TItem *Node)
{
  if (!Node || !FServices.Collection)
    return;
  if (!confirmed(cmdTexts().GetCustomViewString(75)))
    return;
  TSqlCondition sql;
  if (Node->Data.Code == 115)
    sql = BrowserFilterSql::BuildHistoryYearDelete(Node->Data.Id);
  else if (Node->Data.Code == 116 && Node->Parent)
    sql = BrowserFilterSql::BuildHistoryMonthDelete(Node->Parent->Data.Id, Node->Data.Id);
  else if (Node->Data.Code == 117 && Node->Parent && Node->Parent->Parent)
    sql = BrowserFilterSql::BuildHistoryDayDelete(Node->Parent->Parent->Data.Id, Node->Parent->Data.Id, Node->Data.Id);
  else
    return;
  cmdConnection(FServices.Collection).Execute(sql.Text(), sql.Values());
  fire(BrowserEvent::evRefresh);
  RefreshAction();
}

// ============================================================================ disk folders

void TCustomBrowserViewFrame::fbNewFolder()
{
  const TItem *node = ContextNode();
  if (!node || node->Data.Code != 114)
    return;
  QString name;
  if (!askText(cmdTexts().GetAudioBrowserString(5), cmdTexts().GetAudioBrowserString(6), name) ||
      name.trimmed().isEmpty())
    return;
  // The path is put together before the name is checked so that the message can show what was
  // refused.
  const QString folder = childPath(GetFileSystemPath(node), name.trimmed());
  if (!isPlainName(name) || QFileInfo::exists(folder)) {
    failed(cmdTexts().GetMiscString(253) + QStringLiteral("\n") + folder);
    return;
  }
  // mkdir makes a single level and fails when the parent is missing, so a node whose folder has
  // vanished from the disk leads to the message and does not bring the parent back.
  if (!QDir().mkdir(folder)) {
    failed(QStringLiteral("The folder \"%1\" could not be created.").arg(folder));
    return;
  }
  RefreshAction();
}

void TCustomBrowserViewFrame::fbRenameFolder()
{
  const TItem *node = ContextNode();
  if (!node || node->Data.Code != 114 || node->Level() < 2)
    return;
  QString name = node->Data.Caption;
  if (!askText(QStringLiteral("Rename Folder"), QStringLiteral("Name: "), name))
    return;
  // Characters that a file name cannot hold become "_" here, whereas renameFolder refuses a name
  // with a slash. The comparison with the old caption has to follow, because the replacement can
  // lead back to the old name. isPlainName is still needed afterwards for "." and "..".
  name = TVXAClassHelper::ReplaceInvalidFileNameChars(name.trimmed(), QStringLiteral("_"));
  if (name == node->Data.Caption || name.isEmpty())
    return;
  const QString path = GetFileSystemPath(node);
  const QString target = childPath(parentFolder(path), name);
  if (!isPlainName(name) || !LumoraFileOps::MoveNoReplace(path, target)) {
    failed(cmdTexts().GetMiscString(254) + QStringLiteral("\n") + target);
    return;
  }
  // The disk tree also works without an open collection; with one, the stored paths follow the
  // folder after the rename on disk has succeeded.
  if (FServices.Collection)
    FServices.Collection->ReplaceFolderInPaths(path, target);
  RefreshAction();
}

void TCustomBrowserViewFrame::fbRemoveFolder()
{
  TItem *node = ContextNode();
  if (!node || node->Data.Code != 114 || node->Level() < 2)
    return;
  const QString path = GetFileSystemPath(node);
  if (!confirmed(QStringLiteral("Move the folder \"%1\" and everything in it to the trash?").arg(path)))
    return;
  // The rows are deleted after the folder has reached the trash. If that fails, the command ends
  // here and the database still describes what is on disk.
  if (!LumoraFileOps::MoveToTrash(path)) {
    failed(QStringLiteral("The folder \"%1\" could not be moved to the trash.").arg(path));
    return;
  }
  const TSqlCondition below = BrowserFilterSql::BuildFolderFilter(path);
  if (FServices.Collection) {
    const TSqlCondition removal = BrowserFilterSql::BuildTracksDelete(below);
    cmdConnection(FServices.Collection).Execute(removal.Text(), removal.Values());
  }
  // Both members are plain pointers into the tree. They are cleared before RemoveNode, or they
  // would go on pointing to a node that is no longer there.
  if (node == FRightClickedNode)
    FRightClickedNode = nullptr;
  if (node == FLastShownNode)
    FLastShownNode = nullptr;
  FModel->RemoveNode(node);
}

void TCustomBrowserViewFrame::fbMoveFolder()
{
  const TItem *node = ContextNode();
  if (!node || node->Data.Code != 114 || node->Level() < 2)
    return;
  const QString path = GetFileSystemPath(node);
  const QString destination = askFolder(path);
  if (destination.isEmpty())
    return;
  const TCmdWaitCursor cursor;
  // The same routine as for a library folder, although the node comes from the disk tree: the
  // folder may hold tracks of the collection, whose stored paths have to move with it.
  MoveFolderInDatabase(path, destination);
}

// ============================================================================ menus and commands per node

QMenu *TCustomBrowserViewFrame::GetPopupMenuForKind(int Code) const
{
  // Choosing the menu also switches these four commands, so they follow the node that was asked
  // for last. The pointers are used without a test, so all four actions must be registered in
  // FActions before the first call.
  for (const char *name : {"FBRenameFolderAction", "FBCopyFolderAction", "FBMoveFolderAction", "FBRemoveFolderAction"})
    FActions.value(QLatin1String(name))->setEnabled(Code == 114);
  const char *name = nullptr;
  switch (Code) {
  case 2: name = "DrivesTBXPopupMenu"; break;
  case 4: name = "ArtistTBXPopupMenu"; break;
  case 7:
  case 113: name = "AlbumTBXPopupMenu"; break;
  case 9:
  case 31:
  case 66: name = "YearTBXPopupMenu"; break;
  case 13:
  case 62:
  case 63:
  case 119: name = "GenreTBXPopupMenu"; break;
  case 30: name = "PublisherTBXPopupMenu"; break;
  case 45:
  case 46:
  case 86: name = "LibVolTBXPopupMenu"; break;
  case 58:
  case 85: name = "CategoriesTBXPopupMenu"; break;
  case 84: name = "CustomTBXPopupMenu"; break;
  case 110:
  case 111: name = "RelationArtistTBXPopupMenu"; break;
  case 114: name = "FBTBXPopupMenu"; break;
  case 73: name = "GenreRootTBXPopupMenu"; break;
  default:
    // Codes without a case of their own fall into three groups: ordinary nodes get the generic
    // menu, special nodes that can be customised get the root menu, and the remaining special
    // nodes get the blank one.
    if (!TCustomBrowserViewHelper::IsSpecialNodeCode(Code))
      name = "GenericTBXPopupMenu";
    else if (TCustomBrowserViewHelper::IsCustomizableNodeCode(Code))
      name = "GenericRootTBXPopupMenu";
    else
      name = "BlankTBXPopupMenu";
    break;
  }
  // A name that is not registered gives a null pointer, which ContextClick tests before it opens
  // the menu.
  return FMenus.value(QLatin1String(name));
}

void TCustomBrowserViewFrame::UpdateNodeActions()
{
  const TItem *node = ContextNode();
  if (!node)
    return;
  const int code = node->Data.Code;
  // Both tests are needed: a node counts as a root when its code is a special one and it stands at
  // the top level. Roots do not stand for a set of tracks, so playing, exporting, tagging and the
  // like are switched off for them.
  const bool root = TCustomBrowserViewHelper::IsSpecialNodeCode(code) && node->Level() == 0;
  // Names without a registered action are passed over, so a list may name commands that this frame
  // does not have.
  const auto enable = [this](std::initializer_list<const char *> Names, bool On) {
    for (const char *name : Names)
      if (QAction *action = FActions.value(QLatin1String(name)))
        action->setEnabled(On);
  };
  // Renaming and the Folders submenu are switched off first and come back in the case for code 2.
  // This block therefore has to stay above the switch.
  enable({"RenameFolderAction"}, false);
  if (QMenu *folders = FSubmenus.value(QStringLiteral("Folders")))
    folders->setEnabled(false);
  enable({"PlayNodeAction", "EnqueueNextAction", "EnqueueAction", "ExportPlaylistNodeAction", "EditTagsNodeAction",
          "TEsmAction", "RenameFilesNodeAction", "AnalyzeNodeAction"},
         !root);
  enable({"CustomizeNodeAction"}, root && TCustomBrowserViewHelper::IsCustomizableNodeCode(code));
  switch (code) {
  case 2: {
    const bool folder = node->Level() >= 2;
    enable({"RecurseFolderAction", "ExploreFolderAction", "PathDeleteAction", "SynchronizeFolderAction",
            "MyFolderCopyFolderAction"},
           true);
    // The same limit as in renameFolder and moveFolder: from level 2 on a folder can be renamed
    // and moved, while the nodes above it can be explored or emptied of tracks.
    enable({"RenameFolderAction", "MoveFolderAction"}, folder);
    if (QMenu *folders = FSubmenus.value(QStringLiteral("Folders")))
      folders->setEnabled(true);
    break;
  }
  case 45:
  case 46:
    enable({"RecurseLibVolAction", "NewLibraryAction", "NewVolumeAction", "DeleteAction", "PropertiesAction",
            "LibVolSynchronizeAction", "AddToDBLibVolAction"},
           true);
    break;
  case 58:
  case 85:
    // Node 85 is the root of the categories: a category can be added below it, but there is none
    // to edit or delete.
    enable({"EditCategoryAction", "DeleteCategoryAction"}, code == 58);
    enable({"RecurseCategoryAction", "NewCategoryAction"}, true);
    break;
  case 69:
    enable({"RecurseFolderAction", "ExploreFolderAction", "RenameFolderAction", "MoveFolderAction", "PathDeleteAction"},
           false);
    break;
  case 86:
    enable({"RecurseLibVolAction", "NewLibraryAction"}, true);
    enable({"NewVolumeAction", "DeleteAction", "PropertiesAction", "LibVolSynchronizeAction", "AddToDBLibVolAction"},
           false);
    break;
  default: enable({"RecurseLibVolAction", "NewLibraryAction", "NewVolumeAction"}, false); break;
  }
}

void TCustomBrowserViewFrame::UpdateSubmenus(int Code)
{
  const auto set = [this](const char *Name, bool On) {
    // This switches the entry that opens the submenu and not the commands inside it;
    // UpdateNodeActions deals with those.
    if (QMenu *menu = FSubmenus.value(QLatin1String(Name)))
      menu->menuAction()->setEnabled(On);
  };
  set("Folders", Code == 2 || Code == 69);
  set("Library/Volume", Code == 45 || Code == 46 || Code == 86);
  set("Categories", Code == 58 || Code == 85);
}

QMenu *TCustomBrowserViewFrame::ContextClick(TItem *Node, bool Show)
{
  // The node is stored before UpdateNodeActions, which works on the context node. It stays stored
  // after the return because popup() does not wait: the chosen command runs later and has to find
  // the node again. With Show false the menu is prepared and returned without being opened.
  FRightClickedNode = Node;
  QMenu *menu = Node ? GetPopupMenuForKind(Node->Data.Code) : FMenus.value(QStringLiteral("BlankTBXPopupMenu"));
  FPopupPending = Node != nullptr;
  UpdateNodeActions();
  if (Show && menu)
    menu->popup(QCursor::pos());
  return menu;
}

// ============================================================================ mouse and keyboard

bool TCustomBrowserViewFrame::eventFilter(QObject *Watched, QEvent *Event)
{
  // In a Qt item view mouse and drag events arrive at the viewport while keys go to the tree
  // itself, so both objects are watched. An event that does not return true or false here goes on
  // to the base class at the end.
  if (Watched == FTree->viewport()) {
    switch (Event->type()) {
    case QEvent::MouseButtonPress: {
      auto *mouse = static_cast<QMouseEvent *>(Event);
      TItem *under = FModel->ItemOf(FTree->indexAt(mouse->position().toPoint()));
      if (mouse->button() == Qt::RightButton) {
        // The menu is for the clicked node; the selection and the track list stay where they are.
        ContextClick(under, true);
        return true;
      }
      // Any other button ends the right click, so later commands no longer refer to the node of
      // the last menu.
      FRightClickedNode = nullptr;
      if (mouse->button() == Qt::LeftButton) {
        FPopupPending = false;
        // A click on the node that already has the focus does not change the current item, so the
        // tree would report nothing. If the track list does not show the selection at that moment,
        // the change is carried out by hand; FLastShownNode is cleared first so that the node no
        // longer counts as shown.
        if (!FSelectionShown && under && under == FocusedNode()) {
          FLastShownNode = nullptr;
          NodeChanged(under);
        }
      }
      break;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      // QDragEnterEvent is derived from QDragMoveEvent, so the cast fits both events of this case.
      auto *drag = static_cast<QDragMoveEvent *>(Event);
      TItem *target = FModel->ItemOf(FTree->indexAt(drag->position().toPoint()));
      // This call must come before DragOverEffect: it also fills FDroppedFiles, on which the
      // decision for dropped files rests.
      const TDragSource source = dragSourceOf(*drag);
      const bool ctrl = drag->modifiers().testFlag(Qt::ControlModifier);
      const Qt::DropAction effect = DragOverEffect(source, FocusedNode(), target, ctrl);
      FDropTargetNode = target;
      if (effect == Qt::IgnoreAction) {
        drag->ignore();
      } else {
        drag->setDropAction(effect);
        drag->accept();
      }
      return true;
    }
    case QEvent::Drop: {
      auto *drop = static_cast<QDropEvent *>(Event);
      TItem *target = FModel->ItemOf(FTree->indexAt(drop->position().toPoint()));
      const TDragSource source = dragSourceOf(*drop);
      // The effect is worked out again from the position and keys of the drop itself, as the
      // Control key may have changed since the last move.
      const Qt::DropAction effect =
          DragOverEffect(source, FocusedNode(), target, drop->modifiers().testFlag(Qt::ControlModifier));
      if (effect != Qt::IgnoreAction) {
        // An exception must not leave an event handler and run into Qt's event loop. DropOnNode
        // clears FDropInProgress at its own exits, so after an exception it has to be cleared
        // here.
        try {
          DropOnNode(source, FocusedNode(), target, effect);
        } catch (const std::exception &error) {
          FDropInProgress = false;
          showError(error);
        }
        drop->setDropAction(effect);
        drop->accept();
      } else {
        drop->ignore();
      }
      return true;
    }
    default: break;
    }
  } else if (Watched == FTree && Event->type() == QEvent::KeyRelease) {
    // Delete and F2 act when the key is released. The commands check the node again and ask before
    // they delete, so this switch just picks the one that suits the node code.
    auto *key = static_cast<QKeyEvent *>(Event);
    TItem *node = ContextNode();
    if (!node)
      return false;
    try {
      if (key->key() == Qt::Key_Delete) {
        switch (node->Data.Code) {
        case 2: pathDelete(); break;
        case 45:
        case 46: deleteLibVol(); break;
        case 114: fbRemoveFolder(); break;
        case 115:
        case 116:
        case 117: deleteHistory(node); break;
        default: break;
        }
      } else if (key->key() == Qt::Key_F2) {
        if (node->Data.Code == 2)
          renameFolder();
        else if (node->Data.Code == 114)
          fbRenameFolder();
      }
    } catch (const std::exception &error) {
      showError(error);
    }
  }
  return TLumoraAbstractBrowserSubViewFrame::eventFilter(Watched, Event);
}

// ============================================================================ drag and drop

Qt::DropAction TCustomBrowserViewFrame::DragOverEffect(TDragSource Source, const TItem *From, const TItem *Target,
                                                       bool Control) const
{
  // Decides what a drag would do, without changing anything; IgnoreAction refuses the target.
  // DragMove calls it for the cursor and Drop for the final action, so both follow the same rules.
  // From is the focused node, which for dragged tracks is the one whose tracks are listed.
  if (TLumoraSession::GetSession()->CustomizingToolbar() || !Target)
    return Qt::IgnoreAction;
  const int target = Target->Data.Code;
  const bool targetRoot = TCustomBrowserViewHelper::IsSpecialNodeCode(target) && Target->Level() == 0;
  switch (Source) {
  case dsTree: {
    if (!From || From == Target)
      return Qt::IgnoreAction;
    const int from = From->Data.Code;
    // Disk folders at levels 0 and 1 cannot be dragged. They go on to the tests below, which do
    // not fit code 114 as a source, and end at IgnoreAction.
    if (from == 114 && target == 114 && From->Level() > 1) {
      if (Control)
        return Qt::CopyAction;
      // A move within one file system is a rename; across file systems it is a copy.
      const QStorageInfo a(GetFileSystemPath(From));
      const QStorageInfo b(GetFileSystemPath(Target));
      return a.rootPath() == b.rootPath() ? Qt::MoveAction : Qt::CopyAction;
    }
    // Genres (13, 119) can be put into a style (63), and a style into a category (62). DropOnNode
    // has a branch for each of these pairs.
    if ((from == 13 || from == 119) && target == 63)
      return Qt::MoveAction;
    if (from == 63 && target == 62)
      return Qt::MoveAction;
    return Qt::IgnoreAction;
  }
  case dsFileList: {
    // The empty list is refused here because first() below needs an entry. That first file decides
    // between move and copy for the whole list.
    if (target != 114 || FDroppedFiles.isEmpty())
      return Qt::IgnoreAction;
    if (Control)
      return Qt::CopyAction;
    // Files move within one file system and are copied onto another.
    const QStorageInfo from(QFileInfo(FDroppedFiles.first()).absolutePath());
    const QStorageInfo to(GetFileSystemPath(Target));
    return from.rootPath() == to.rootPath() ? Qt::MoveAction : Qt::CopyAction;
  }
  case dsTracks: {
    if (targetRoot)
      return Qt::IgnoreAction;
    // Tracks listed from a folder node are moved to another folder or put into a category; other
    // targets are refused, among them the folder they come from.
    if (From && From->Data.Code == 2)
      return (target == 2 && Target != From) || target == 58 ? Qt::MoveAction : Qt::IgnoreAction;
    // For tracks listed from other nodes: with an artist node (4) focused, a drop on another
    // artist gives a copy. Code 2 is not in the list, so the same drop on a folder is refused.
    static const int kTargets[] = {1, 4, 5, 7, 9, 13, 30, 31, 41, 58, 119};
    return std::find(std::begin(kTargets), std::end(kTargets), target) != std::end(kTargets) ? Qt::CopyAction
                                                                                             : Qt::IgnoreAction;
  }
  }
  return Qt::IgnoreAction;
}

// Carries out a drop that DragOverEffect has allowed. Source and the two node codes choose the
// branch: genres and styles are regrouped, disk folders and files are moved or copied, and dragged
// tracks take on the value of the target node. FDropInProgress is set for as long as this runs,
// and each exit has to clear it.
void TCustomBrowserViewFrame::DropOnNode(TDragSource Source, TItem *From, TItem *Target, Qt::DropAction Effect)
{
  if (TLumoraSession::GetSession()->CustomizingToolbar() || !Target || !FServices.Collection)
    return;
  FDropInProgress = true;
  // A drop that writes several values reaches the views once.
  TChangeBatch announced;
  TAdoConnection &connection = cmdConnection(FServices.Collection);
  const int target = Target->Data.Code;
  if (Source == dsTree && From) {
    const int from = From->Data.Code;
    if ((from == 13 || from == 119) && target == 63) {
      // A genre node (13) below a style is looked up by the captions of category, style and genre.
      // A node 119, or one without two levels above it, has no such path and is looked up by name
      // alone.
      int genre = -1;
      if (from == 119 || !From->Parent || !From->Parent->Parent)
        genre = FServices.Collection->GetGenreIdByName(From->Data.Caption);
      else
        genre = FServices.Collection->GetGenreIdInStyle(From->Parent->Parent->Data.Caption, From->Parent->Data.Caption,
                                                        From->Data.Caption);
      const int style = Target->Parent
                            ? FServices.Collection->GetGenreStyleId(Target->Parent->Data.Caption, Target->Data.Caption)
                            : -1;
      // Either lookup gives -1 when the name is not found; nothing is written then and the drop
      // just refreshes the tree.
      if (genre != -1 && style != -1)
        FServices.Collection->SetGenreStyleOfGenre(style, genre);
    } else if (from == 63 && target == 62) {
      const int category = FServices.Collection->GetGenreCategoryId(Target->Data.Caption);
      const int style =
          From->Parent ? FServices.Collection->GetGenreStyleId(From->Parent->Data.Caption, From->Data.Caption) : -1;
      if (category != -1 && style != -1)
        FServices.Collection->SetGenreStyleParent(category, style);
    } else if (from == 114 && target == 114) {
      const QString source = GetFileSystemPath(From);
      const QString destination = GetFileSystemPath(Target);
      if (Effect == Qt::CopyAction) {
        // The same naming rule as in copyFolder: a taken name is given a free one beginning with
        // "Copy of ", and the database is not touched.
        QString copy = childPath(destination, QFileInfo(source).fileName());
        if (QFileInfo::exists(copy))
          copy = TVXAClassHelper::MakeUniqueFileName(destination, QFileInfo(source).fileName(),
                                                     QStringLiteral("Copy of "), QString());
        if (!LumoraFileOps::CopyTreeNoReplace(source, copy))
          failed(QStringLiteral("The folder \"%1\" could not be copied to \"%2\".").arg(source, copy));
      } else {
        // MoveFolderInDatabase refreshes the tree itself, so this branch leaves early. The flag
        // has to be cleared before the call, as the end of the method is not reached.
        FDropInProgress = false;
        MoveFolderInDatabase(source, destination);
        return;
      }
    }
  } else if (Source == dsFileList && target == 114) {
    const QString folder = GetFileSystemPath(Target);
    // Picks the handler that fits the effect. If it is not set, the files are handled by
    // dropFilesOnFolder even when the drag began in the file browser.
    const auto &listTransfer =
        Effect == Qt::CopyAction ? FServices.CopyFileBrowserFilesTo : FServices.MoveFileBrowserFilesTo;
    // The file-browser list hands over its selection; files from another program come as they are.
    if (TLumoraSession::GetSession()->FileBrowserDragging() && listTransfer)
      listTransfer(folder);
    else
      dropFilesOnFolder(FDroppedFiles, folder, Effect);
    // dragSourceOf reads this flag, so it must be reset once the drop is done; otherwise a later
    // drag of tracks would be taken for files.
    TLumoraSession::GetSession()->SetFileBrowserDragging(false);
  } else if (Source == dsTracks) {
    // The files are used for writing tags and the ids for changing rows. A missing service gives
    // an empty list, and the branches below then have nothing to do.
    const QStringList files = FServices.SelectedFiles ? FServices.SelectedFiles() : QStringList();
    const QList<int> ids = FServices.SelectedDetailIds ? FServices.SelectedDetailIds() : QList<int>();
    switch (target) {
    case 1: {
      const int rating = TVXAClassHelper::RatingToByteValue(Target->Data.Id);
      // Offline no tags are written, but the rows get the rating in either case, so the views show
      // it at once.
      if (!TLumoraSession::GetSession()->OfflineMode())
        TTagUpdateManager::SetValueForFiles(files, rating, tvkRating, false, false, false);
      for (int id : ids) {
        const TSqlCondition update = BrowserFilterSql::BuildTrackRatingUpdate(rating, id);
        connection.Execute(update.Text(), update.Values());
      }
      break;
    }
    case 2:
      if (From && From->Data.Code == 2) {
        const QString source = GetFolderPath(From);
        const QString destination = GetFolderPath(Target);
        QStringList notMoved;
        for (const QString &file : files) {
          // Files outside the dragged folder are passed over, because cutting off the length of
          // the source would leave a meaningless rest of their path.
          if (!LumoraDrives::IsPathAtOrBelow(file, source))
            continue;
          // Keeps the path below the folder: with source "/music/A" and destination "/music/B",
          // "/music/A/Live/x.mp3" becomes "/music/B/Live/x.mp3".
          const QString moved = destination + file.mid(source.size());
          if (!LumoraFileOps::MoveNoReplace(file, moved)) {
            notMoved << file;
            continue;
          }
          try {
            FServices.Collection->RenameFileInDatabase(file, moved);
          } catch (const std::exception &) {
            // The file goes back, so that disk and database agree.
            LumoraFileOps::MoveNoReplace(moved, file);
            notMoved << file;
          }
        }
        if (!notMoved.isEmpty())
          failed(QStringLiteral("These files could not be moved:\n") + notMoved.join(QLatin1Char('\n')));
      }
      break;
    // The number is the kind of value handed to the tag update. Kinds 1 and 2 are also written to
    // the collection by assignValueToSelection; the other kinds go through the tag update alone.
    case 4: assignValueToSelection(2, Target); break;
    case 5: assignValueToSelection(10, Target); break;
    case 9: assignValueToSelection(13, Target); break;
    case 13:
    case 119: assignValueToSelection(1, Target); break;
    case 30: assignValueToSelection(17, Target); break;
    case 31: assignValueToSelection(12, Target); break;
    case 41:
      if (!TLumoraSession::GetSession()->OfflineMode())
        TTagUpdateManager::SetValueForFiles(files, Target->Data.Id, tvkReleaseType, false, false, false);
      for (int id : ids) {
        const TSqlCondition update = BrowserFilterSql::BuildTrackReleaseTypeUpdate(Target->Data.Id, id);
        connection.Execute(update.Text(), update.Values());
      }
      break;
    // Belonging to a category is kept in the database and not in the files, so this works offline
    // as well and needs just the ids.
    case 58:
      for (int id : ids)
        FServices.Collection->AddTrackToCategory(Target->Data.Id, id);
      break;
    default: break;
    }
  }
  FDropInProgress = false;
  RefreshAction();
}

// Tells where a drag comes from and, unless it began in the tree, refreshes FDroppedFiles. Qt
// gives a null source for drags from another program, which is how these are told apart from the
// track lists.
TCustomBrowserViewFrame::TDragSource TCustomBrowserViewFrame::dragSourceOf(const QDropEvent &Event)
{
  if (Event.source() == FTree)
    return dsTree;
  // Files come from the file browser, or from another program; the track lists drag tracks.
  const bool files = TLumoraSession::GetSession()->FileBrowserDragging() || !Event.source();
  // The list is cleared for dragged tracks too, so files of an earlier drag cannot be left in it.
  // URLs that are not local are dropped, and a list that ends up empty is refused by
  // DragOverEffect.
  FDroppedFiles.clear();
  if (files && Event.mimeData())
    for (const QUrl &url : Event.mimeData()->urls())
      if (url.isLocalFile())
        FDroppedFiles << QDir::cleanPath(url.toLocalFile());
  return files ? dsFileList : dsTracks;
}

void TCustomBrowserViewFrame::SetDroppedFiles(const QStringList &Files) { FDroppedFiles = Files; }

// Moves or copies single files into a folder without replacing anything. One failure does not stop
// the others; the names are gathered and shown in one message at the end.
void TCustomBrowserViewFrame::dropFilesOnFolder(const QStringList &Files, const QString &Folder, Qt::DropAction Effect)
{
  QStringList failures;
  for (const QString &file : Files) {
    const QFileInfo info(file);
    const QString target = childPath(Folder, info.fileName());
    // Missing files and folders count as failures. A file dropped on the folder it is already in
    // is passed over quietly: "/music/a.mp3" on "/music" gives the same path again.
    if (!info.exists() || info.isDir() || target == file) {
      if (target != file)
        failures << file;
      continue;
    }
    if (Effect == Qt::CopyAction) {
      if (!LumoraFileOps::CopyNoReplace(file, target))
        failures << file;
      continue;
    }
    // A moved file that is in the collection keeps its row: the stored name follows, and when
    // that fails the file goes back, so that disk and database agree.
    if (!LumoraFileOps::MoveNoReplace(file, target)) {
      failures << file;
      continue;
    }
    try {
      if (FServices.Collection)
        FServices.Collection->RenameFileInDatabase(file, target);
    } catch (const std::exception &) {
      LumoraFileOps::MoveNoReplace(target, file);
      failures << file;
    }
  }
  if (!failures.isEmpty())
    failed(QStringLiteral("These files could not be %1 \"%2\" (a file of that name may be there already):\n")
               .arg(Effect == Qt::CopyAction ? QStringLiteral("copied to") : QStringLiteral("moved to"), Folder) +
           failures.join(QLatin1Char('\n')));
}

// Gives the selected files the caption of the target node, first as a tag and then, for artist (2)
// and genre (1), in the database. The collection is used untested in those two cases; DropOnNode
// has checked it before the call.
void TCustomBrowserViewFrame::assignValueToSelection(quint8 Kind, const TItem *Target)
{
  const QStringList files = FServices.SelectedFiles ? FServices.SelectedFiles() : QStringList();
  QString value = Target->Data.Caption;
  // The node for tracks without an artist shows a substitute text. That text must not end up in
  // the files, so the tag value becomes empty; the database call below still gets the caption.
  if (Kind == 2 && value == L2Global()->EmptyToUnknownArtist(QString()))
    value.clear();
  if (!TLumoraSession::GetSession()->OfflineMode())
    TTagUpdateManager::SetValueForFiles(files, value, Kind, true, false, false);
  if (Kind == 2) {
    const QList<int> ids = FServices.SelectedDetailIds ? FServices.SelectedDetailIds() : QList<int>();
    TToolFileList list;
    // Files and ids are matched by position. If there are fewer ids than files, the rest get -1:
    // with three files and two ids the third file is added without an id.
    for (qsizetype i = 0; i < files.size(); ++i)
      list.AddFile(files.at(i), i < ids.size() ? ids.at(i) : -1, true);
    FServices.Collection->SetArtistForFiles(list, Target->Data.Caption);
  } else if (Kind == 1) {
    // Collects the files that the tag update did not reach: all of them offline, otherwise those
    // that are not on disk. Their genre is written straight to the database, since no file can
    // carry it there.
    QStringList unwritten;
    for (const QString &file : files)
      if (TLumoraSession::GetSession()->OfflineMode() || !QFileInfo::exists(file))
        unwritten << file;
    FServices.Collection->SetGenreForFileNames(unwritten, Target->Data.Caption);
  }
}
