/*
 * Pairs albums with picture files by folder and file name, and stores the pairs in a separate
 * step. ScanCandidates supplies the files, the TCoverPictureMatching constructor groups them by
 * folder, and MatchAll fills MatchedPicture in two passes. The thread's run feeds MatchAll with
 * folders from the database and turns exceptions into an error text. It writes its own copy of the
 * albums, which StoreMatchedCoverPictures can take once the thread has finished.
 */
#include "plugins/covers/CoverPictureMatchingUnit.h"

#include "browser/album/AlbumOperationsUnit.h"
#include "browser/album/AlbumViewDataModuleUnit.h"
#include "browser/album/CoverManagerDataModuleUnit.h"
#include "core/types/L2DataTypesUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/files/RecursiveScanUnit.h"
#include "core/EventCodes.h"
#include "platform/AdoDataSet.h"

#include <algorithm>
#include <typeinfo>

namespace CoverPictureMatchingUnit_cpp {

// The column order counts: the lookup in run reads path, album name and artist as fields 0, 1 and
// 2, from the first row only.
const char kAlbumFolder[] =
    "SELECT DISTINCT tblDetail.path, tblAlbums.AlbumName, tblAlbums.AlbumArtist FROM tblAlbums INNER JOIN tblDetail ON "
    "tblAlbums.Album_ID = tblDetail.Album_ID WHERE (tblAlbums.album_id=?)";

} // namespace CoverPictureMatchingUnit_cpp
using namespace CoverPictureMatchingUnit_cpp;

const QString &TCoverPictureMatching::PictureMasks()
{
  static const QString masks = QStringLiteral("*.jpg;*.jpe;*.jpeg;*.png;*.gif;*.bmp;");
  return masks;
}

bool TCoverPictureMatching::IsExcluded(const QString &Path, const QStringList &ExcludeWords)
{
  // Every path contains the empty string, so an empty word would exclude all files.
  return std::any_of(ExcludeWords.begin(), ExcludeWords.end(),
                     [&](const QString &Word) { return !Word.isEmpty() && Path.contains(Word, Qt::CaseSensitive); });
}

QStringList TCoverPictureMatching::ScanCandidates(const QString &Folder, const QStringList &ExcludeWords)
{
  TRecursiveScan scan;
  scan.ScanFolder(Folder, PictureMasks());
  QStringList candidates;
  for (const QString &file : scan.Files)
    if (!IsExcluded(file, ExcludeWords))
      candidates << file;
  return candidates;
}

QString TCoverPictureMatching::FolderOf(const QString &Path)
{
  // The slash is kept: "/m/a/x.jpg" gives "/m/a/". A path without a slash gives an empty string.
  const qsizetype slash = Path.lastIndexOf(QLatin1Char('/'));
  return slash < 0 ? QString() : Path.left(slash + 1);
}

bool TCoverPictureMatching::HasCoverMarker(const QString &LowerName, const QString &Key)
{
  static const char *const words[] = {"front", "f-", "cover", "_a"};
  // An empty key would be found in every name. The comparison is case-sensitive, so callers pass
  // both name and key in lower case.
  if (!Key.isEmpty() && LowerName.contains(Key))
    return true;
  return std::any_of(std::begin(words), std::end(words),
                     [&](const char *Word) { return LowerName.contains(QLatin1String(Word)); });
}

TCoverPictureMatching::TCoverPictureMatching(const QStringList &Candidates) : FCandidates(Candidates)
{
  // Indices go in ascending, so each folder's list keeps the candidate order on which the choice
  // between equals rests.
  for (int i = 0; i < FCandidates.size(); ++i)
    FByFolder[FolderOf(FCandidates.at(i))] << i;
  // Sorting puts a folder and all its subfolders side by side, which the lower_bound walk in
  // MatchInRelatedFolders needs.
  FFolders = FByFolder.keys();
  std::sort(FFolders.begin(), FFolders.end());
}

int TCoverPictureMatching::MatchInSameFolder(const QString &Folder, const QString &Key) const
{
  // Folders are compared exactly: two folders whose names differ in case are two folders here.
  const auto found = FByFolder.constFind(Folder);
  if (found == FByFolder.constEnd() || found->isEmpty())
    return -1;
  // The folder is cut off first, so a word such as "cover" in a folder name does not count here.
  // With "back.jpg" and "Front.jpg" the second is taken; with no marked name the first file is.
  for (int index : *found) {
    const QString &path = FCandidates.at(index);
    if (HasCoverMarker(path.mid(Folder.size()).toLower(), Key))
      return index;
  }
  return found->first();
}

int TCoverPictureMatching::MatchInRelatedFolders(const QString &Folder, const QString &Key) const
{
  // Related folders are the album folder itself, its subfolders and the folders above it, by
  // whole path components (every folder ends in "/"), never by a part of a name.
  QList<int> related;
  // The trailing slash keeps "/m/ab/" out of the range for "/m/a/".
  for (auto it = std::lower_bound(FFolders.begin(), FFolders.end(), Folder);
       it != FFolders.end() && it->startsWith(Folder); ++it)
    related << FByFolder.value(*it);
  // Steps up one component at a time: "/m/a/" gives "/m/", then "/". Slash 0 must end the loop
  // explicitly, since lastIndexOf takes a start of -1 as the last character and would begin again.
  // Folders without candidates add nothing.
  for (qsizetype slash = Folder.lastIndexOf(QLatin1Char('/'), Folder.size() - 2); slash >= 0;
       slash = slash == 0 ? -1 : Folder.lastIndexOf(QLatin1Char('/'), slash - 1))
    related << FByFolder.value(Folder.left(slash + 1));
  // Back to candidate order, so that ties below do not depend on which folder was collected first.
  std::sort(related.begin(), related.end());
  int best = -1;
  qsizetype bestFolderLength = 0;
  for (int index : related) {
    const QString &path = FCandidates.at(index);
    const qsizetype folderLength = FolderOf(path).size();
    // Depth is measured as the length of the folder text. A longer folder wins outright; at equal
    // length a later candidate replaces the best only if its path holds a marker. For "/m/a/", the
    // files "/m/x.jpg", "/m/a/cd1/1.jpg" and "/m/a/cd1/cover.jpg" have lengths 3, 9 and 9, and the
    // last is chosen.
    if (folderLength > bestFolderLength) {
      best = index;
      bestFolderLength = folderLength;
    } else if (folderLength == bestFolderLength && HasCoverMarker(path.toLower(), Key)) {
      best = index;
    }
  }
  return best;
}

void TCoverPictureMatching::MatchAll(QList<TCoverMatchAlbum> &Albums, const TFolderLookup &Lookup,
                                     const std::function<void(int)> &Progress) const
{
  int step = 0;
  const auto advance = [&] {
    ++step;
    // Each album counts once per pass, so three albums report 0, 1, 1, 2, 2, 3.
    if (Progress)
      Progress(step / 2);
  };
  // Kept in step with Albums, so the second pass reuses the folders without another lookup.
  QList<std::optional<TAlbumFolder>> folders;
  folders.reserve(Albums.size());
  for (TCoverMatchAlbum &album : Albums) {
    album.MatchedPicture.clear();
    folders << Lookup(album.AlbumID);
    if (folders.last()) {
      const int match = MatchInSameFolder(folders.last()->Folder, folders.last()->Key);
      if (match >= 0)
        album.MatchedPicture = FCandidates.at(match);
    }
    advance();
  }
  // Built only after the first pass is complete, so its matches take precedence. That pass itself
  // lets albums in one folder share a picture.
  QHash<QString, int> taken;
  for (const TCoverMatchAlbum &album : Albums)
    if (!album.MatchedPicture.isEmpty())
      ++taken[album.MatchedPicture];
  for (int i = 0; i < Albums.size(); ++i) {
    if (Albums[i].MatchedPicture.isEmpty() && folders.at(i)) {
      // A picture another album holds is not handed out twice.
      const int match = MatchInRelatedFolders(folders.at(i)->Folder, folders.at(i)->Key);
      // If the best picture is taken the album stays without one; no second choice is tried.
      if (match >= 0 && !taken.contains(FCandidates.at(match))) {
        Albums[i].MatchedPicture = FCandidates.at(match);
        ++taken[Albums[i].MatchedPicture];
      }
    }
    advance();
  }
}

TCoverPictureMatchingThread::TCoverPictureMatchingThread(const TAdoConnectionInfo &Info, const QStringList &Candidates,
                                                         const QList<TCoverMatchAlbum> &Albums)
    : FInfo(Info), FMatching(Candidates), FAlbums(Albums)
{
  FInfo.ReadOnly = true;
}

void TCoverPictureMatchingThread::run()
{
  try {
    // Declared outside the branch because the lookup refers to it throughout MatchAll.
    std::unique_ptr<TAdoConnection> connection;
    TCoverPictureMatching::TFolderLookup lookup = FLookup;
    if (!lookup) {
      connection = std::make_unique<TAdoConnection>(FInfo);
      connection->Open();
      lookup = [&connection](int AlbumID) -> std::optional<TCoverPictureMatching::TAlbumFolder> {
        TAdoDataSet rows(*connection);
        rows.Open(QLatin1String(kAlbumFolder), {AlbumID});
        if (rows.Eof())
          return std::nullopt;
        QString folder = rows.Field(0).toString();
        if (folder.isEmpty())
          return std::nullopt;
        if (!folder.endsWith(QLatin1Char('/')))
          folder += QLatin1Char('/');
        // Both values are filled in by one arg call, so a "%1" or "%2" inside an artist name is
        // left as it is.
        return TCoverPictureMatching::TAlbumFolder{
            folder, QStringLiteral("%1 - %2").arg(rows.Field(2).toString(), rows.Field(1).toString()).toLower()};
      };
    }
    // The ID is noted before the lookup, so it names the album when the lookup throws. Only a run
    // that goes through sets it back to -1; a failed Open leaves the initial -1.
    const auto tracked = [&](int AlbumID) {
      FFailedAlbumID = AlbumID;
      return lookup(AlbumID);
    };
    FMatching.MatchAll(FAlbums, tracked, [this](int Position) { emit Progress(Position); });
    FFailedAlbumID = -1;
  } catch (const EAdoError &Error) {
    FErrorText = Error.Message();
    LogMessage(QStringLiteral("MatchByPath: %1. %2").arg(Error.Message(), QStringLiteral("EAdoError")), llError);
  } catch (const std::exception &Error) {
    FErrorText = QString::fromLocal8Bit(Error.what());
    LogMessage(QStringLiteral("MatchByPath: %1. %2").arg(FErrorText, QString::fromLatin1(typeid(Error).name())),
               llError);
  }
}

int StoreMatchedCoverPictures(const QList<TCoverMatchAlbum> &Albums, TAlbumOperations &Operations,
                              TAlbumViewDataModule *AlbumView, TCoverManagerDataModule &Covers)
{
  // While the session is busy the cover grid's delegate draws no thumbnails.
  TLumoraSession *session = TLumoraSession::GetSession();
  if (session)
    session->SetBusy(true);
  if (AlbumView)
    AlbumView->SetShowMessages(false);
  int stored = 0;
  for (const TCoverMatchAlbum &album : Albums) {
    if (album.MatchedPicture.isEmpty())
      continue;
    QString file;
    // A picture that cannot be stored is not counted and its thumbnail is not reloaded; the loop
    // goes on with the next album.
    if (!Operations.StorePicture({album.AlbumID, album.AlbumName, album.Artist, QString()}, album.MatchedPicture,
                                 TAlbumOperations::CopyCovers(), file))
      continue;
    ++stored;
    Covers.ReloadThumbnail(album.AlbumID);
  }
  if (session)
    session->SetBusy(false);
  if (AlbumView)
    AlbumView->SetShowMessages(true);
  return stored;
}
