#include "database/adding/FileAddThreadUnit.h"

#include "core/journal/LoggerUnit.h"
#include "core/files/RecursiveScanUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "database/FolderSql.h"
#include "database/connection/DatabaseCommandHelperUnit.h"
#include "database/ManagementSql.h"
#include "platform/AdoDataSet.h"

#include <algorithm>
#include <chrono>

const QString TFileAddThread::PictureMasks = QStringLiteral("*.jpg;*.jpe;*.jpeg;*.png;*.gif;*.bmp;");

TFileAddThread::TFileAddThread(const TFileVolumeList &Folders, const IDatabaseSession &Session, TFileVolumeList &Result,
                               bool RestrictToFolders, QStringList *Pictures, const QStringList &PictureExclusions,
                               const QString &Masks, QObject *Parent)
    : QThread(Parent), FSession(Session), FResult(Result), FRestrictToFolders(RestrictToFolders), FPictures(Pictures),
      FPictureExclusions(PictureExclusions), FMasks(Masks)
{
  FFolders.Assign(Folders);
  static const int registered = qRegisterMetaType<TFileAddProgress>();
  Q_UNUSED(registered);
  FPictureExclusions.removeAll(QString());
}

void TFileAddThread::ReadKnown(const QString &Sql, const QVariantList &Values, const QString &Folder)
{
  std::unique_ptr<TAdoConnection> connection = TDatabaseCommandHelper::CreateConnection(FSession, ilReadCommitted);
  TAdoDataSet data(*connection);
  data.Open(Sql, Values);
  for (; !data.Eof(); data.Next()) {
    const QString path = data.Field(0).toString();
    if (!Folder.isEmpty() && !FolderSql::IsAtOrBelow(path, Folder))
      continue;
    FKnown.insert(FolderSql::StoredFileName(path, data.Field(1).toString()));
  }
}

// Linux names are case-sensitive: "Song.mp3" and "song.mp3" are two files, so names compare
// exactly. Folders on removable media are read too: a mount point does not change its name the
// way a drive letter could, and leaving them out would add every stored file again.
void TFileAddThread::LoadKnownFiles()
{
  FKnown.clear();
  if (!FRestrictToFolders) {
    ReadKnown(QStringLiteral("SELECT path, filename FROM tblDetail"), {}, QString());
    return;
  }
  QStringList folders, outermost;
  for (int i = 0; i < FFolders.GetCount(); ++i) {
    const QString folder = FolderSql::StoredFolder(FFolders.GetItem(i).Path);
    if (!folder.isEmpty() && !folders.contains(folder))
      folders << folder;
  }
  TVXAClassHelper::RemoveNestedFolders(folders, outermost);
  for (const QString &folder : outermost) {
    const QString stored = FolderSql::StoredFolder(folder);
    ReadKnown(QStringLiteral("SELECT path, filename FROM tblDetail WHERE ") + FolderSql::BelowFolderCondition(),
              FolderSql::BelowFolderValues(stored), stored);
  }
  // Files already handed in that are stored go; the rest stay in their order.
  TFileVolumeList kept;
  bool removed = false;
  for (int i = 0; i < FResult.GetCount(); ++i) {
    const TFileVolumeItem &item = FResult.GetItem(i);
    if (FKnown.contains(item.Path))
      removed = true;
    else
      kept.Add(item.Path, item.VolumeID, item.IncludeSubfolders);
  }
  if (removed)
    FResult.Assign(kept);
}

void TFileAddThread::Execute()
{
  FProgress = TFileAddProgress();
  FErrorText.clear();
  try {
    LoadKnownFiles();
  } catch (const std::exception &e) {
    FErrorText = ManagementSql::ExceptionMessage(e);
    LogMessage(QStringLiteral("File scan: the stored files could not be read: ") + FErrorText, llError);
    return;
  }
  for (int i = 0; i < FResult.GetCount(); ++i)
    FKnown.insert(FResult.GetItem(i).Path);

  TRecursiveScan scan;
  // An empty file goes to the job, which names it in its report instead of passing it over.
  scan.TakeEmptyFiles = true;
  // The pictures that can become covers are listed by the same walk: a second one of a large tree
  // read every folder again.
  if (FPictures)
    scan.OtherMasks = PictureMasks;
  qsizetype reported = 0;
  constexpr auto kReportEvery = std::chrono::milliseconds(40);
  auto lastReport = std::chrono::steady_clock::now() - kReportEvery;
  for (int i = 0; i < FFolders.GetCount() && !isInterruptionRequested(); ++i) {
    const TFileVolumeItem &item = FFolders.GetItem(i);
    if (!item.IncludeSubfolders)
      scan.ScanFolderFlat(item.Path, FMasks);
    else if (scan.TakeWalkAhead(item.Path, FMasks))
      LogMessage(QStringLiteral("File scan: the listing made while the program started is used for ") + item.Path,
                 llInfo);
    else
      scan.ScanFolder(item.Path, FMasks);
    FProgress.HasSkippedNames = FProgress.HasSkippedNames || scan.HasSkippedNames;
    // The database and every reader hold names as text: a name whose bytes are not UTF-8 would
    // be stored as another name, which opens nothing. Each is named in the journal instead.
    for (; reported < scan.SkippedNames.size(); ++reported)
      LogMessage(QStringLiteral("Not added, the name is not valid UTF-8: ") + scan.SkippedNames.at(reported),
                 llWarning);
    FProgress.FoundIndex = 0;
    FProgress.FoundCount = static_cast<int>(scan.Files.size());
    emit Progress(FProgress);
    for (qsizetype n = 0; n < scan.Files.size(); ++n) {
      const QString &file = scan.Files.at(n);
      FProgress.FoundIndex = static_cast<int>(n + 1);
      // A window shows a few values a second: a signal per file would queue a hundred thousand
      // calls for the starter to work through before it learns that the scan has ended. The last
      // file of each folder item is always reported.
      if (const auto now = std::chrono::steady_clock::now();
          n + 1 == scan.Files.size() || now - lastReport >= kReportEvery) {
        lastReport = now;
        emit Progress(FProgress);
      }
      if (FKnown.contains(file)) {
        FProgress.SomeAlreadyKnown = true;
        continue;
      }
      // One walk never finds a name twice: only the folder items still to come must know it.
      if (i + 1 < FFolders.GetCount())
        FKnown.insert(file);
      FResult.Add(file, item.VolumeID, true);
    }
    if (FPictures)
      for (const QString &file : std::as_const(scan.OtherFiles))
        if (std::none_of(FPictureExclusions.cbegin(), FPictureExclusions.cend(),
                         [&](const QString &x) { return file.contains(x, Qt::CaseSensitive); }))
          *FPictures << file;
  }
}
