// Drops on the music-library tree: what a drag may do over a node, and what the drop does.

#include "browser/library/MusicLibraryDropUnit.h"

#include "browser/filters/BrowserFilterSql.h"
#include "browser/library/CustomBrowserViewFrameUnit.h"
#include "browser/library/MusicLibraryCommandsUnit.h"
#include "browser/library/MusicLibraryFillersUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/app/ChangeAnnouncementsUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/files/ToolFileListUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "database/collection/DataModuleLumora.h"
#include "database/tagjobs/TagUpdateManagerUnit.h"
#include "platform/AdoConnection.h"
#include "platform/FileOps.h"
#include "platform/drives/Drives.h"

#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QStorageInfo>
#include <QTreeView>
#include <QUrl>

#include <algorithm>

namespace MLTools = MusicLibraryCommandTools;

// Decides what a drag over a library tree node would do, then carries out the drop on disk, in the
// file tags and in the database. DragSourceOf classifies the event and fills FDroppedFiles,
// DragOverEffect turns source and node codes into an action, and DropOnNode does the work for the
// same pairs of codes. For a drag of files that order matters, because both later steps read
// FDroppedFiles. Moved files go to disk first and to the database second, with the disk move
// undone when the database call throws.
TMusicLibraryDrop::TMusicLibraryDrop(TCustomBrowserViewFrame &Frame) : FFrame(Frame) {}

Qt::DropAction TMusicLibraryDrop::DragOverEffect(TDragSource Source, const TItem *From, const TItem *Target,
                                                 bool Control) const
{
  if (TLumoraSession::GetSession()->CustomizingToolbar() || !Target)
    return Qt::IgnoreAction;
  const int target = Target->Data.Code;
  const bool targetRoot = TCustomBrowserViewHelper::IsSpecialNodeCode(target) && Target->Level() == 0;
  switch (Source) {
  case dsTree: {
    if (!From || From == Target)
      return Qt::IgnoreAction;
    const int from = From->Data.Code;
    // Only folders below level 1 can be dragged: the level 1 nodes of code 114 are the drives and
    // starting folders themselves. They can still be the target.
    if (from == 114 && target == 114 && From->Level() > 1) {
      if (Control)
        return Qt::CopyAction;
      // A move within one file system is a rename; across file systems it is a copy.
      const QStorageInfo a(FFrame.Fillers().GetFileSystemPath(From));
      const QStorageInfo b(FFrame.Fillers().GetFileSystemPath(Target));
      return a.rootPath() == b.rootPath() ? Qt::MoveAction : Qt::CopyAction;
    }
    if ((from == 13 || from == 119) && target == 63)
      return Qt::MoveAction;
    if (from == 63 && target == 62)
      return Qt::MoveAction;
    return Qt::IgnoreAction;
  }
  case dsFileList: {
    // An empty FDroppedFiles refuses the drop, so DragSourceOf or SetDroppedFiles has to run
    // before this question is asked.
    if (target != 114 || FDroppedFiles.isEmpty())
      return Qt::IgnoreAction;
    if (Control)
      return Qt::CopyAction;
    // Files move within one file system and are copied onto another.
    const QStorageInfo from(QFileInfo(FDroppedFiles.first()).absolutePath());
    // The first file alone decides the effect for the whole drag, even when the others lie on
    // another file system.
    const QStorageInfo to(FFrame.Fillers().GetFileSystemPath(Target));
    return from.rootPath() == to.rootPath() ? Qt::MoveAction : Qt::CopyAction;
  }
  case dsTracks: {
    if (targetRoot)
      return Qt::IgnoreAction;
    // Tracks dragged out of a folder node may go to another folder or to a category and nowhere
    // else. Without such a node the list below applies, and it leaves out code 2, because
    // DropOnNode needs the source folder to work out the new paths.
    if (From && From->Data.Code == 2)
      return (target == 2 && Target != From) || target == 58 ? Qt::MoveAction : Qt::IgnoreAction;
    static const int kTargets[] = {1, 4, 5, 7, 9, 13, 30, 31, 41, 58, 119};
    return std::find(std::begin(kTargets), std::end(kTargets), target) != std::end(kTargets) ? Qt::CopyAction
                                                                                             : Qt::IgnoreAction;
  }
  }
  return Qt::IgnoreAction;
}

// Branches on the source first and on the node codes second. Effect matters only for disk folders
// and files; every other pair does the same work whatever it holds.
void TMusicLibraryDrop::DropOnNode(TDragSource Source, TItem *From, TItem *Target, Qt::DropAction Effect)
{
  if (TLumoraSession::GetSession()->CustomizingToolbar() || !Target || !FFrame.FServices.Collection)
    return;
  FFrame.FDropInProgress = true;
  // A drop that writes several values reaches the views once.
  TChangeBatch announced;
  TAdoConnection &connection = MLTools::Connection(FFrame.FServices.Collection);
  const int target = Target->Data.Code;
  if (Source == dsTree && From) {
    const int from = From->Data.Code;
    if ((from == 13 || from == 119) && target == 63) {
      int genre = -1;
      // A genre of code 119 has no style above it, so its name alone has to find it. Elsewhere the
      // captions of the two nodes above it take part, which tells apart equal genre names under
      // different styles.
      if (from == 119 || !From->Parent || !From->Parent->Parent)
        genre = FFrame.FServices.Collection->GetGenreIdByName(From->Data.Caption);
      else
        genre = FFrame.FServices.Collection->GetGenreIdInStyle(From->Parent->Parent->Data.Caption,
                                                               From->Parent->Data.Caption, From->Data.Caption);
      const int style = Target->Parent ? FFrame.FServices.Collection->GetGenreStyleId(Target->Parent->Data.Caption,
                                                                                      Target->Data.Caption)
                                       : -1;
      // Either lookup can end as -1, and then nothing is written.
      if (genre != -1 && style != -1)
        FFrame.FServices.Collection->SetGenreStyleOfGenre(style, genre);
    } else if (from == 63 && target == 62) {
      const int category = FFrame.FServices.Collection->GetGenreCategoryId(Target->Data.Caption);
      const int style =
          From->Parent ? FFrame.FServices.Collection->GetGenreStyleId(From->Parent->Data.Caption, From->Data.Caption)
                       : -1;
      if (category != -1 && style != -1)
        FFrame.FServices.Collection->SetGenreStyleParent(category, style);
    } else if (from == 114 && target == 114) {
      const QString source = FFrame.Fillers().GetFileSystemPath(From);
      const QString destination = FFrame.Fillers().GetFileSystemPath(Target);
      if (Effect == Qt::CopyAction) {
        QString copy = MLTools::ChildPath(destination, QFileInfo(source).fileName());
        // Copying a folder onto its own parent meets this case: /music/A dropped on /music gives
        // /music/A again, so a free name is built with the "Copy of " prefix.
        if (QFileInfo::exists(copy))
          copy = TVXAClassHelper::MakeUniqueFileName(destination, QFileInfo(source).fileName(),
                                                     QStringLiteral("Copy of "), QString());
        if (!LumoraFileOps::CopyTreeNoReplace(source, copy))
          MLTools::Failed(QStringLiteral("The folder \"%1\" could not be copied to \"%2\".").arg(source, copy));
      } else {
        // This branch leaves early, so it has to clear the flag itself; it also skips the refresh
        // at the end of the method.
        FFrame.FDropInProgress = false;
        FFrame.Commands().MoveFolderInDatabase(source, destination);
        return;
      }
    }
  } else if (Source == dsFileList && target == 114) {
    const QString folder = FFrame.Fillers().GetFileSystemPath(Target);
    const auto &listTransfer =
        Effect == Qt::CopyAction ? FFrame.FServices.CopyFileBrowserFilesTo : FFrame.FServices.MoveFileBrowserFilesTo;
    // The file-browser list hands over its selection; files from another program come as they are.
    if (TLumoraSession::GetSession()->FileBrowserDragging() && listTransfer)
      listTransfer(folder);
    else
      dropFilesOnFolder(FDroppedFiles, folder, Effect);
    // DragSourceOf takes every drag from outside the tree for files while this flag is set, so a
    // flag left on would turn the next drag of tracks into a drag of files.
    TLumoraSession::GetSession()->SetFileBrowserDragging(false);
  } else if (Source == dsTracks) {
    // Either callback may be unset, which gives an empty list and makes the loops below do
    // nothing.
    const QStringList files = FFrame.FServices.SelectedFiles ? FFrame.FServices.SelectedFiles() : QStringList();
    const QList<int> ids = FFrame.FServices.SelectedDetailIds ? FFrame.FServices.SelectedDetailIds() : QList<int>();
    switch (target) {
    case 1: {
      // The node id holds the rating as the tree shows it, while tags and rows store the byte
      // value. Offline the tags are left alone, but the rows are still updated.
      const int rating = TVXAClassHelper::RatingToByteValue(Target->Data.Id);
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
        const QString source = FFrame.Fillers().GetFolderPath(From);
        const QString destination = FFrame.Fillers().GetFolderPath(Target);
        QStringList notMoved;
        for (const QString &file : files) {
          // Selected files outside the dragged folder stay where they are and are not reported.
          if (!LumoraDrives::IsPathAtOrBelow(file, source))
            continue;
          // The part of the path below the source folder is kept: with /music/A dropped on
          // /music/B, /music/A/x/1.mp3 becomes /music/B/x/1.mp3. The name of the dragged folder
          // itself is not carried over.
          const QString moved = destination + file.mid(source.size());
          // The disk move comes first, so a refused move leaves the row untouched and only a
          // failed rename of the row needs undoing.
          if (!LumoraFileOps::MoveNoReplace(file, moved)) {
            notMoved << file;
            continue;
          }
          try {
            FFrame.FServices.Collection->RenameFileInDatabase(file, moved);
          } catch (const std::exception &) {
            // The file goes back, so that disk and database agree.
            LumoraFileOps::MoveNoReplace(moved, file);
            notMoved << file;
          }
        }
        if (!notMoved.isEmpty())
          MLTools::Failed(QStringLiteral("These files could not be moved:\n") + notMoved.join(QLatin1Char('\n')));
      }
      break;
    // The first argument is the kind of value to write, not the node code. Kinds 1 and 2 get extra
    // database work in assignValueToSelection.
    case 4: assignValueToSelection(2, Target); break;
    case 5: assignValueToSelection(10, Target); break;
    case 9: assignValueToSelection(13, Target); break;
    case 13:
    case 119: assignValueToSelection(1, Target); break;
    case 30: assignValueToSelection(17, Target); break;
    case 31: assignValueToSelection(12, Target); break;
    case 41:
      // The node id is written as it stands here, without the conversion a rating needs.
      if (!TLumoraSession::GetSession()->OfflineMode())
        TTagUpdateManager::SetValueForFiles(files, Target->Data.Id, tvkReleaseType, false, false, false);
      for (int id : ids) {
        const TSqlCondition update = BrowserFilterSql::BuildTrackReleaseTypeUpdate(Target->Data.Id, id);
        connection.Execute(update.Text(), update.Values());
      }
      break;
    case 58:
      // Categories work on the track ids alone; the files are not touched.
      for (int id : ids)
        FFrame.FServices.Collection->AddTrackToCategory(Target->Data.Id, id);
      break;
    default: break;
    }
  }
  FFrame.FDropInProgress = false;
  FFrame.RefreshAction();
}

// A drag from the tree returns before the file list is cleared, whereas a drag of tracks empties
// it.
TMusicLibraryDrop::TDragSource TMusicLibraryDrop::DragSourceOf(const QDropEvent &Event)
{
  if (Event.source() == FFrame.FTree)
    return dsTree;
  // Files come from the file browser, or from another program; the track lists drag tracks.
  const bool files = TLumoraSession::GetSession()->FileBrowserDragging() || !Event.source();
  // Addresses that are not local files are dropped. The rest are cleaned so that dropFilesOnFolder
  // can compare them with the target path as plain text.
  FDroppedFiles.clear();
  if (files && Event.mimeData())
    for (const QUrl &url : Event.mimeData()->urls())
      if (url.isLocalFile())
        FDroppedFiles << QDir::cleanPath(url.toLocalFile());
  return files ? dsFileList : dsTracks;
}

void TMusicLibraryDrop::SetDroppedFiles(const QStringList &Files) { FDroppedFiles = Files; }

void TMusicLibraryDrop::dropFilesOnFolder(const QStringList &Files, const QString &Folder, Qt::DropAction Effect)
{
  QStringList failures;
  for (const QString &file : Files) {
    const QFileInfo info(file);
    const QString target = MLTools::ChildPath(Folder, info.fileName());
    // Dropping /m/a.mp3 on /m gives the same path and is passed over in silence. Missing files and
    // whole folders count as failures instead.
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
      if (FFrame.FServices.Collection)
        FFrame.FServices.Collection->RenameFileInDatabase(file, target);
    } catch (const std::exception &) {
      LumoraFileOps::MoveNoReplace(target, file);
      failures << file;
    }
  }
  // Failures are gathered so that one message covers the whole drop, and one bad file does not
  // stop those after it.
  if (!failures.isEmpty())
    MLTools::Failed(
        QStringLiteral("These files could not be %1 \"%2\" (a file of that name may be there already):\n")
            .arg(Effect == Qt::CopyAction ? QStringLiteral("copied to") : QStringLiteral("moved to"), Folder) +
        failures.join(QLatin1Char('\n')));
}

// Gives the selected tracks the value shown by the target node. The tags are written first when
// online, then kinds 1 and 2 also go to the collection directly.
void TMusicLibraryDrop::assignValueToSelection(quint8 Kind, const TItem *Target)
{
  const QStringList files = FFrame.FServices.SelectedFiles ? FFrame.FServices.SelectedFiles() : QStringList();
  QString value = Target->Data.Caption;
  // The caption for an unknown artist is only a display text, so the tag gets an empty value in
  // its place.
  if (Kind == 2 && value == L2Global()->EmptyToUnknownArtist(QString()))
    value.clear();
  if (!TLumoraSession::GetSession()->OfflineMode())
    TTagUpdateManager::SetValueForFiles(files, value, Kind, true, false, false);
  if (Kind == 2) {
    const QList<int> ids = FFrame.FServices.SelectedDetailIds ? FFrame.FServices.SelectedDetailIds() : QList<int>();
    TToolFileList list;
    // Files and ids are matched by position, so both callbacks must list the selection in the same
    // order. A file without an id gets -1.
    for (qsizetype i = 0; i < files.size(); ++i)
      list.AddFile(files.at(i), i < ids.size() ? ids.at(i) : -1, true);
    FFrame.FServices.Collection->SetArtistForFiles(list, Target->Data.Caption);
  } else if (Kind == 1) {
    // Only files the tag update cannot reach are set here, either because the session is offline
    // or because the file is gone. The others were handed to SetValueForFiles above.
    QStringList unwritten;
    for (const QString &file : files)
      if (TLumoraSession::GetSession()->OfflineMode() || !QFileInfo::exists(file))
        unwritten << file;
    FFrame.FServices.Collection->SetGenreForFileNames(unwritten, Target->Data.Caption);
  }
}
