/*
 * Carries out the commands on whole albums: queueing and playing, writing tag values, renaming,
 * lending, storing pictures, fetching covers and removal. Dialogs, tag writing, picture opening
 * and the trash go through optional hooks in FServices, with built-in fallbacks when a hook is not
 * set. Album ids are expanded to tracks or files; value changes go to the tags first and then to
 * the database rows. A dropped picture passes from StoreDrop through StoreDroppedImage or
 * StoreDroppedFile to StorePicture and storeThumbnail. Longer commands raise the session's busy
 * flag, and several hold a change batch around it.
 */
#include "browser/album/AlbumOperationsUnit.h"

#include "browser/album/AlbumOperationsSql.h"
#include "core/EventCodes.h"
#include "browser/album/AlbumViewDataModuleUnit.h"
#include "viewkit/FindSameQueryUnit.h"
#include "core/types/L2DataTypesUnit.h"
#include "core/types/IntegerListUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/app/ChangeAnnouncementsUnit.h"
#include "core/text/L2TranslationUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/files/ToolFileListUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "coregui/VXAClassHelperGuiUnit.h"
#include "database/collection/DataModuleLumora.h"
#include "database/management/ManagementDataModuleUnit.h"
#include "database/tagjobs/TagUpdateManagerUnit.h"
#include "platform/AdoConnection.h"
#include "platform/AdoDataSet.h"
#include "platform/FileOps.h"
#include "platform/MessageBoxService.h"
#include "platform/Paths.h"
#include "viewkit/NowPlayingListUnit.h"
#include "viewkit/PLSDataModuleUnit.h"
#include "ui/dragdrop/EnumFormatUnit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QAction>
#include <QCoreApplication>
#include <QInputDialog>
#include <QMenu>
#include <QMimeData>
#include <QUrl>
#include <QProgressDialog>

#include <algorithm>
#include <memory>

namespace AlbumOperationsUnit_cpp {

QString albumViewText(int Index, const char *Fallback) { return TAlbumOperations::AlbumViewText(Index, Fallback); }
QString miscText(int Index, const char *Fallback) { return TAlbumOperations::MiscText(Index, Fallback); }

// Both an empty string and the translation marker for a missing entry count as no text, so a
// prompt never shows that marker to the user.
QString textOr(const QString &Text, const char *Fallback)
{
  return Text.isEmpty() || Text == QLatin1String("<not found>") ? QString::fromUtf8(Fallback) : Text;
}

// The session's busy flag for the time of a command (focus changes and idle work wait).
class TAlbumBusyScope
{
public:
  // The earlier flag is remembered rather than assumed to be false, so scopes can nest: an inner
  // scope that found true puts true back, and only the outermost one returns the session to its
  // state before the command.
  TAlbumBusyScope() : FSession(TLumoraSession::GetSession()), FWas(FSession->Busy()) { FSession->SetBusy(true); }
  ~TAlbumBusyScope() { FSession->SetBusy(FWas); }
  // A copy would restore the flag a second time, and possibly too early, so copying is ruled out.
  TAlbumBusyScope(const TAlbumBusyScope &) = delete;
  TAlbumBusyScope &operator=(const TAlbumBusyScope &) = delete;

private:
  TLumoraSession *FSession;
  bool FWas;
};

bool offline() { return TLumoraSession::GetSession()->OfflineMode(); }

QString dropTempFile(const QString &Extension)
{
  // Without the global object the name is made unique in the private temp folder. Extension comes
  // without its dot in both cases; the fallback adds the dot itself.
  if (L2Global())
    return L2Global()->GetTempFileName(Extension, QStringLiteral("albumdrop_"));
  return TVXAClassHelper::MakeUniqueFileName(LumoraPaths::PrivateTempFolder(), QStringLiteral("albumdrop_"), QString(),
                                             QLatin1Char('.') + Extension);
}

QString withSlash(const QString &Folder)
{
  // cleanPath drops a closing slash except for a root such as "/", which is why the slash is only
  // added when it is absent. "/music/" and "/music" both give "/music/".
  const QString clean = QDir::cleanPath(Folder);
  return clean.endsWith(QLatin1Char('/')) ? clean : clean + QLatin1Char('/');
}

// Whether Path lies strictly inside Root (both absolute folders).
bool liesBelow(const QString &Path, const QString &Root)
{
  // The closing slash on both sides makes the prefix test respect folder names: with the root
  // "/music", "/music2" becomes "/music2/" and does not start with "/music/", while "/music/a"
  // does. The second test excludes the root itself. The comparison is case-sensitive.
  return withSlash(Path).startsWith(withSlash(Root)) && withSlash(Path) != withSlash(Root);
}

} // namespace AlbumOperationsUnit_cpp

using namespace AlbumOperationsUnit_cpp;

// ============================================================================ prompts

QString TAlbumOperations::AlbumViewText(int Index, const char *Fallback)
{
  return textOr(L2TranslationEngine().GetCategoryString(QStringLiteral("AlbumView"), Index), Fallback);
}

QString TAlbumOperations::MiscText(int Index, const char *Fallback) { return textOr(GetMiscString(Index), Fallback); }

bool TAlbumOperations::Confirm(const QString &Text) const
{
  // A hook in FServices replaces the message box completely, and its answer is taken as it is. In
  // the fallback anything but Yes, closing the box included, counts as a refusal.
  if (FServices.Confirm)
    return FServices.Confirm(Text);
  return MessageDlg(Text, mtConfirmation, TMsgDlgButtons(mbYes | mbNo)) == mrYes;
}

void TAlbumOperations::Inform(const QString &Text) const
{
  if (FServices.Inform)
    FServices.Inform(Text);
  else
    MessageDlg(Text, mtInformation, mbOK);
}

void TAlbumOperations::ShowError(const QString &Text) const
{
  if (FServices.ShowError)
    FServices.ShowError(Text);
  else
    MessageDlg(Text, mtError, mbOK);
}

// Value goes in as the suggested text and comes out as the answer. In the fallback dialog a cancel
// leaves it untouched, so callers must look at the result and not at Value to tell a cancel from
// an unchanged or empty answer.
bool TAlbumOperations::AskText(const QString &Caption, const QString &Prompt, QString &Value) const
{
  if (FServices.AskText)
    return FServices.AskText(Caption, Prompt, Value);
  bool ok = false;
  const QString answer = QInputDialog::getText(FServices.DialogParent, Caption, Prompt, QLineEdit::Normal, Value, &ok);
  if (ok)
    Value = answer;
  return ok;
}

// ============================================================================ play queue

QList<int> TAlbumOperations::AlbumTrackIds(int AlbumID) const
{
  // Without a collection the list is empty, so the queue and removal code that builds on it simply
  // has no tracks to work on.
  QList<int> ids;
  if (!FServices.Collection)
    return ids;
  TIntegerList tracks;
  FServices.Collection->GetAlbumTrackIds(tracks, AlbumID, true);
  for (int i = 0; i < tracks.GetCount(); ++i)
    ids << tracks.Get(i);
  return ids;
}

// Returns the queue index where the first track ends up. There is no value when there is no queue
// or the albums have no tracks; the value is negative when no track received a valid index.
std::optional<int> TAlbumOperations::EnqueueAlbums(const QList<int> &AlbumIds, bool AfterCurrent, bool Notify)
{
  TPLSDataModule *queue = FServices.Queue;
  if (!queue)
    return std::nullopt;
  QList<int> ids;
  for (int album : AlbumIds)
    ids << AlbumTrackIds(album);
  // Decided once before the loop, as the insertion order depends on it. Without a current entry
  // there is nothing to insert behind, and the tracks go in by their own order.
  const bool behindCurrent = AfterCurrent && queue->GetNowPlayingList().GetCurrentIndex() >= 0;
  // Each lands right after the current entry: from the last to the first they end up in order.
  std::optional<int> first;
  bool exists = false;
  const int count = int(ids.size());
  for (int i = 0; i < count; ++i) {
    // For ids 11, 12, 13 behind the current entry the loop inserts 13, then 12, then 11. Each
    // pushes the earlier ones down, which leaves 11, 12, 13 after the current entry. Walking
    // forwards would reverse them.
    const int position = behindCurrent ? count - 1 - i : i;
    const int index = queue->EnqueueTrack(ids[position], exists, Notify, behindCurrent);
    if (behindCurrent) {
      // The index of the last insertion is where the album's first track ends up.
      if (index >= 0 || !first)
        first = index;
    } else if (!first || *first < 0) {
      // In forward order the first valid index wins; a negative one is only held until a later
      // track delivers a valid index.
      first = index;
    }
  }
  return first;
}

// The caller takes ownership of the returned object. It is never null: without a collection it is
// merely empty.
QMimeData *TAlbumOperations::AlbumDragData(int AlbumID) const
{
  auto *data = new QMimeData;
  if (!FServices.Collection)
    return data;
  QList<QUrl> urls;
  const QStringList files =
      FServices.Collection->GetAlbumFileNames(AlbumID).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  // The names arrive as one text with a name per line; trimming removes what surrounds a name,
  // such as a carriage return left by the split at the line feed.
  for (const QString &file : files)
    urls << QUrl::fromLocalFile(file.trimmed());
  data->setUrls(urls);
  return data;
}

std::optional<int> TAlbumOperations::EnqueueAndPlay(const QList<int> &AlbumIds, bool Play, bool ClearForPlay,
                                                    bool Notify)
{
  TPLSDataModule *queue = FServices.Queue;
  if (!queue)
    return std::nullopt;
  std::optional<int> first;
  {
    // The inner block ends the busy state before the queue event is fired and playback starts, so
    // listeners do not run while the session still counts as busy.
    TAlbumBusyScope busy;
    if (L2Global())
      L2Global()->EnsureWinampStarted();
    // The queue is emptied only when the caller plays, allows the clearing and the user's setting
    // asks for it. It must come before the enqueueing, or the new tracks would be cleared too.
    if (Play && ClearForPlay && TLumoraSession::GetSession()->ClearPlaylistOnPlay())
      queue->ClearNowPlaying();
    first = EnqueueAlbums(AlbumIds, true, Notify);
  }
  FireBrowserEvent(BrowserEvent::evQueueChanged);
  // A missing or negative index means no track can be addressed, so nothing is played although the
  // queue event has already gone out.
  if (Play && first && *first >= 0)
    queue->PlayEntryAt(*first);
  return first;
}

// ============================================================================ values of whole albums

void TAlbumOperations::AlbumFiles(const QList<int> &AlbumIds, TToolFileList &Files) const
{
  // Cleared before the collection is checked, so the caller never keeps files from an earlier use
  // of the list.
  Files.Clear();
  if (!FServices.Collection)
    return;
  for (int album : AlbumIds)
    FServices.Collection->GetAlbumFiles(album, Files, false);
}

// False stands for nothing to write as well as for a failed write. A hook replaces the tag manager
// and then decides by itself whether rows are read back.
bool TAlbumOperations::writeTags(const QStringList &Files, const QVariant &Value, quint8 Kind) const
{
  if (Files.isEmpty())
    return false;
  if (FServices.WriteTags)
    return FServices.WriteTags(Files, Value, Kind);
  // The rows read the written files back, so the tiles' totals follow; a renamed album's rows
  // are renamed by its id instead (a read-back would regroup the files first).
  return TTagUpdateManager::SetValueForFiles(Files, Value, Kind, Kind != tvkAlbum, true, false);
}

// Sets one value on all files of the albums in three stages: collect the files of every album,
// write the tags, then set the rows. Progress covers only the collecting stage and counts from 1,
// so three albums report 1, 2 and 3 of 3.
void TAlbumOperations::SetAlbumValue(const QList<int> &AlbumIds, quint8 Kind, int Value,
                                     const std::function<void(int, int)> &Progress)
{
  if (!FServices.Collection || AlbumIds.isEmpty())
    return;
  TToolFileList files;
  for (int i = 0; i < AlbumIds.size(); ++i) {
    if (Progress)
      Progress(i + 1, int(AlbumIds.size()));
    FServices.Collection->GetAlbumFiles(AlbumIds[i], files, false);
  }
  QStringList names;
  for (int i = 0; i < files.GetCount(); ++i)
    names << files.GetFileName(i);
  // The browser views show the written values and the albums' new totals once both are in.
  TChangeBatch batch;
  // The result is not needed: the row updates below run for every file either way, which also
  // covers files whose tags could not be written.
  if (!offline())
    writeTags(names, Value, Kind);
  // The rows of the files that were not written (every one in offline mode).
  if (Kind == tvkRating)
    FServices.Collection->SetRatingForFiles(files, Value);
  else if (Kind == tvkObscure)
    FServices.Collection->SetObscureForFiles(files, Value);
  else if (Kind == tvkReleaseType)
    FServices.Collection->SetReleaseTypeForFiles(files, Value);
  if (Kind == tvkRating) {
    // The views that show those files take the rating (a popularity is no rating: they keep theirs).
    TLumoraSession *session = TLumoraSession::GetSession();
    // The event carries only the file names, so the rating travels in the session for the time of
    // the event. It has to be set before firing, and is put back to -1 afterwards so that no later
    // event picks up this value.
    session->SetLastRating(Value);
    FireBrowserEvent(BrowserEvent::evSeveralRated, names.join(QStringLiteral("\r\n")));
    session->SetLastRating(-1);
  }
  // Comes after the rows are set, since the summaries are to reflect the new values. A popularity
  // change leaves the summaries alone.
  if (FServices.Management && Kind != tvkObscure)
    FServices.Management->UpdateAlbumSummaries(AlbumIds, true);
}

// Needs AlbumView and Collection set. Answer starts as Initial and is the new publisher when the
// result is true. An empty answer is accepted and written as an empty publisher, unlike an empty
// name in RenameAlbum.
bool TAlbumOperations::ChangePublisher(const QList<int> &AlbumIds, const QString &Initial, QString &Answer)
{
  Answer = Initial;
  if (!AskText(miscText(281, "Change Publisher"), miscText(282, "Publisher:"), Answer))
    return false;
  for (int album : AlbumIds) {
    QStringList files;
    FServices.AlbumView->GetAlbumFiles(files, album);
    writeTags(files, Answer, tvkPublisher);
    // The row as well: the tags of missing files cannot carry it back.
    AlbumOperationsSql::SetAlbumPublisher(FServices.Collection->DBEConnection(), album, Answer);
    // Follows the row update so that the summary is built from the new publisher, whether or not
    // the tags could be written.
    if (FServices.Management)
      FServices.Management->UpdateAlbumSummary(album, true);
  }
  return true;
}

// True means the new name was written; NewName may also be changed when the result is false, so
// callers should use it only after true. Refused confirmation, cancel, an empty name and an
// unchanged name all end before anything is written.
bool TAlbumOperations::RenameAlbum(const TAlbumRef &Album, QString &NewName)
{
  // The collecting album for tracks without a name is recognised by its display name, taken from
  // the global object or else from the translated texts. If neither gives a name, the extra
  // question is skipped.
  QString unknown = L2Global() ? L2Global()->EmptyToUnknownAlbum(QString()) : QString();
  if (unknown.isEmpty())
    unknown = GetMiscString(140);
  if (!unknown.isEmpty() && Album.AlbumName == unknown &&
      !Confirm(albumViewText(18, "This album collects the tracks without album name. Rename it all the same?")))
    return false;
  NewName = Album.AlbumName;
  if (!AskText(albumViewText(7, "Rename Album"), albumViewText(8, "New album name:"), NewName))
    return false;
  if (NewName.isEmpty()) {
    Inform(albumViewText(9, "An album name cannot be empty."));
    return false;
  }
  if (NewName == Album.AlbumName)
    return false;
  QStringList files;
  // The files are fetched while the album still has its old name; tags are written first, then the
  // rows are renamed by id.
  FServices.AlbumView->GetAlbumFiles(files, Album.AlbumID);
  writeTags(files, NewName, tvkAlbum);
  // By the id taken before the questions: a refresh in between moves no other album.
  FServices.AlbumView->RenameAlbum(Album.AlbumID, NewName);
  return true;
}

bool TAlbumOperations::LendOut(const QList<int> &AlbumIds, QString &LendTo, QString &DateText)
{
  // The prompt starts empty, and an empty name is treated like a cancel, so a loan is never
  // recorded without a borrower.
  LendTo.clear();
  if (!AskText(miscText(279, "Lend Out"), miscText(280, "Lent out to:"), LendTo) || LendTo.isEmpty())
    return false;
  for (int album : AlbumIds)
    FServices.AlbumView->LendOutAlbum(album, LendTo);
  // Today's date in the short format of the default locale, meant for display; it is set only when
  // the loan was recorded.
  DateText = QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
  return true;
}

void TAlbumOperations::ClearLoan(const QList<int> &AlbumIds)
{
  for (int album : AlbumIds)
    FServices.AlbumView->ClearLoan(album);
}

// ============================================================================ pictures

bool TAlbumOperations::CopyCovers() { return !L2Global() || L2Global()->Settings().GetCopyCovers(); }

// Stores File as the album's picture and reports a failure to the user. Shown is the path named in
// that message when File is only a working copy; when Shown is empty, File itself is named.
bool TAlbumOperations::storeThumbnail(const TAlbumRef &Album, const QString &File, const QString &Shown)
{
  bool stored = false;
  {
    // The views hear of the new picture when the album views are no longer busy.
    TChangeBatch announced;
    // Declared after the batch and therefore destroyed before it: first the module's flag is
    // restored, then the session's, and only then does the batch end. Swapping the two
    // declarations would release the announcements while the session is still busy.
    TAlbumBusyScope busy;
    TAlbumViewDataModule &module = *FServices.AlbumView;
    const bool wasBusy = module.Busy();
    module.SetBusy(true);
    // The module's flag has no scope object of its own, so an exception must restore it by hand
    // before it travels on. Otherwise the album view would stay busy.
    try {
      stored = module.SetAlbumPictureFromFile(FServices.Collection->DBEConnection(), File, Album.AlbumID, true);
    } catch (...) {
      module.SetBusy(wasBusy);
      throw;
    }
    module.SetBusy(wasBusy);
  }
  // Reported after the inner block, so the message box opens with both busy flags restored.
  if (!stored)
    ShowError(QStringLiteral("The picture \"%1\" was not stored for the album \"%2\": it cannot be read as a picture, "
                             "or it is too large.")
                  .arg(QDir::toNativeSeparators(Shown.isEmpty() ? File : Shown), Album.AlbumName));
  return stored;
}

// Stored receives the path that was used: the copy in the store, or File itself when no copy was
// wanted or the copying did not work out. It stays empty on failure, which StoreDroppedFile relies
// on for its cleanup.
bool TAlbumOperations::StorePicture(const TAlbumRef &Album, const QString &File, bool CopyIntoStore, QString &Stored)
{
  Stored.clear();
  if (File.isEmpty() || !FServices.Collection || !FServices.AlbumView)
    return false;
  QString picture = File;
  QString copy;
  if (CopyIntoStore && L2Global()) {
    // The store takes its file by moving it: it gets a copy, and the user's picture stays.
    copy = L2Global()->GetTempFileName(QFileInfo(File).suffix(), QStringLiteral("cover"));
    // QFile::copy refuses to write over an existing file, so a file already standing under the
    // temporary name has to go first.
    QFile::remove(copy);
    if (QFile::copy(File, copy)) {
      QString moved;
      L2Global()->MoveAlbumPictureToStore(copy, Album.AlbumArtist, moved,
                                          FServices.Collection->GetAlbumFolder(Album.AlbumID), Album.AlbumName);
      // The moved file is used only if it has a new path and really exists; in all other cases the
      // picture stays at File and the command goes on with that.
      if (!moved.isEmpty() && moved != copy && QFileInfo(moved).isFile())
        picture = moved;
    }
    // Clears the temporary copy when the move left it behind; after a successful move there is
    // nothing at this path and the call does nothing.
    QFile::remove(copy);
  }
  if (!storeThumbnail(Album, picture, File)) {
    if (picture != File)
      QFile::remove(picture); // the copy nobody refers to
    return false;
  }
  Stored = picture;
  return true;
}

bool TAlbumOperations::StoreDroppedFile(const TAlbumRef &Album, const QString &File, QString &Stored)
{
  Stored.clear();
  // Pictures other than bitmaps are used where they lie, without a copy into the store. Bitmaps go
  // through a JPEG first, and only for them does the copy setting decide.
  if (QFileInfo(File).suffix().compare(QLatin1String("bmp"), Qt::CaseInsensitive) != 0)
    return StorePicture(Album, File, false, Stored);
  QString jpeg;
  try {
    jpeg = TVXAClassHelperGui::ConvertPictureToJPEG(File);
  } catch (const std::exception &error) {
    ShowError(QString::fromUtf8(error.what()));
    return false;
  }
  if (jpeg.isEmpty() || !QFileInfo(jpeg).isFile()) {
    ShowError(QStringLiteral("The bitmap \"%1\" could not be converted to JPEG.").arg(QDir::toNativeSeparators(File)));
    return false;
  }
  const bool stored = StorePicture(Album, jpeg, CopyCovers(), Stored);
  // With copying off, Stored equals the JPEG, and the file must remain because the album now
  // refers to it. After a copy into the store, or after a failure with Stored empty, the JPEG is
  // no longer needed.
  if (Stored != jpeg)
    QFile::remove(jpeg); // the store took a copy, or nothing was stored
  return stored;
}

bool TAlbumOperations::StoreDroppedImage(const TAlbumRef &Album, const QImage &Image, QString &Stored)
{
  Stored.clear();
  const QString bitmap = dropTempFile(QStringLiteral("bmp"));
  // The null test comes first, so an empty image is never saved. A partly written bitmap is
  // removed on this path as well.
  if (Image.isNull() || !Image.save(bitmap, "BMP")) {
    ShowError(
        QStringLiteral("The dropped picture could not be saved to \"%1\".").arg(QDir::toNativeSeparators(bitmap)));
    QFile::remove(bitmap);
    return false;
  }
  const bool stored = StoreDroppedFile(Album, bitmap, Stored);
  // Can go whatever the result, because StoreDroppedFile turns a bitmap into a JPEG and never
  // keeps the bitmap as the album's picture.
  QFile::remove(bitmap);
  return stored;
}

QString TAlbumOperations::DroppedPictureFile(const QStringList &Files)
{
  // One picture for one album: two files, or a file that is no picture, leave it as it is.
  if (Files.size() != 1 || !QFileInfo(Files.first()).isFile())
    return QString();
  static const QStringList extensions = {QStringLiteral("bmp"), QStringLiteral("jpg"), QStringLiteral("png"),
                                         QStringLiteral("gif"), QStringLiteral("jpeg")};
  // Goes by the suffix alone, in any letter case: "Cover.JPG" is accepted. Whether the content can
  // be read shows only when the picture is stored.
  return extensions.contains(QFileInfo(Files.first()).suffix().toLower()) ? Files.first() : QString();
}

bool TAlbumOperations::StoreDrop(const TAlbumRef &Album, const QMimeData *Data, QString &Stored)
{
  if (!Data)
    return false;
  TEnumFormats formats(Data);
  // Image data in the drop takes precedence over file names, so a drop that offers both is stored
  // from the bitmap. Stored is left untouched when the drop holds no usable picture.
  const QImage bitmap = formats.GetAnyBitmap();
  if (!bitmap.isNull())
    return StoreDroppedImage(Album, bitmap, Stored);
  QStringList files;
  GetDataObjectFileNames(Data, QStringLiteral("/"), files);
  const QString picture = DroppedPictureFile(files);
  return !picture.isEmpty() && StoreDroppedFile(Album, picture, Stored);
}

void TAlbumOperations::RemovePicture(int AlbumID)
{
  TChangeBatch announced;
  TAlbumBusyScope busy;
  // The picture is removed before the thumbnail is invalidated, so a thumbnail loaded afresh finds
  // the album without a picture. The batch is declared first and so outlasts the busy scope.
  FServices.AlbumView->RemoveAlbumPicture(AlbumID);
  FServices.AlbumView->InvalidateThumbnail(AlbumID);
}

bool TAlbumOperations::ReloadPicture(const TAlbumRef &Album)
{
  if (Album.PicturePath.isEmpty() || !QFileInfo(Album.PicturePath).isFile())
    return false;
  return storeThumbnail(Album, Album.PicturePath, QString());
}

bool TAlbumOperations::OpenOriginalPicture(const TAlbumRef &Album, bool Edit)
{
  // The path comes from the database (downloads, imports, tags): only a picture is handed on.
  if (Album.PicturePath.isEmpty() || !QFileInfo(Album.PicturePath).isFile())
    return false;
  if (FServices.OpenPicture)
    return FServices.OpenPicture(Album.PicturePath, Edit);
  return TL2Global::OpenPictureFile(Album.PicturePath);
}

QString TAlbumOperations::ThumbnailFile(const TAlbumRef &Album) const
{
  if (!L2Global())
    return QString();
  QString file = L2Global()->GetTempFolder() +
                 TL2Global::ReplaceInvalidFileNameChars(Album.AlbumName, QStringLiteral("_")) + QStringLiteral(".bmp");
  // The file of an earlier save of this album goes first: the module never writes over a file.
  if (QFileInfo(file).isSymLink() || QFileInfo(file).isFile())
    QFile::remove(file);
  FServices.AlbumView->SaveAlbumPictureToFile(Album.AlbumID, file);
  return file;
}

QString TAlbumOperations::CopyPictureToAlbumFolder(const TAlbumRef &Album, const QString &File)
{
  if (File.isEmpty() || !QFileInfo(File).isFile() || !L2Global())
    return QString();
  const QString folder = FServices.Collection->GetAlbumFolder(Album.AlbumID);
  if (folder.isEmpty())
    return QString();
  QString copied;
  L2Global()->CopyAlbumPictureToFolder(File, Album.AlbumArtist, copied, folder, Album.AlbumName);
  // When the result is the source itself, no new file came about, and the empty return says so to
  // the caller, as it does for a missing picture or album folder.
  return copied == File ? QString() : copied;
}

QString TAlbumOperations::NowPlayingPicture(int AlbumID, const QString &Playing) const
{
  // Answers only when the playing file belongs to this album. An existing picture file is
  // preferred; extracting one is the second choice.
  if (Playing.isEmpty() || !FServices.Collection || FServices.Collection->GetAlbumIdByFileName(Playing) != AlbumID)
    return QString();
  QString picture = FServices.Collection->GetAlbumPicturePath(AlbumID);
  if (!picture.isEmpty() && QFileInfo(picture).isFile())
    return picture;
  // The stored path points to no existing file at this point; clearing it keeps it from being
  // returned if the extraction delivers nothing.
  picture.clear();
  FServices.Collection->ExtractAlbumPicture(AlbumID, QStringLiteral("cad_"), picture);
  return picture;
}

// ============================================================================ the value menus

const QList<TAlbumOperations::TMenuStep> &TAlbumOperations::RatingSteps()
{
  // A null caption marks a separator, here and in the two lists below; its value is not used. The
  // values are what the menu hands to the command, with 0 for no rating.
  static const QList<TMenuStep> steps = {
      {"Awesome", 10}, {"Below Awesome", 9}, {"Very Good", 8}, {"Below Very Good", 7}, {"Good", 6},  {"Below Good", 5},
      {"Poor", 4},     {"Below Poor", 3},    {"Bad", 2},       {"Terrible", 1},        {nullptr, 0}, {"No Rating", 0}};
  return steps;
}

const QList<TAlbumOperations::TMenuStep> &TAlbumOperations::PopularitySteps()
{
  // Runs opposite to the ratings: a larger number means less known, from 1 for Very Famous to 10
  // for Unknown, and 0 for none.
  static const QList<TMenuStep> steps = {
      {"Very Famous", 1},      {"Famous", 2},   {"Below Famous", 3}, {"Well Known", 4},
      {"Below Well Known", 5}, {"Known", 6},    {"Below Known", 7},  {"Obscure", 8},
      {"Below Obscure", 9},    {"Unknown", 10}, {nullptr, 0},        {"No Popularity", 0}};
  return steps;
}

const QList<TAlbumOperations::TMenuStep> &TAlbumOperations::ReleaseTypeSteps()
{
  // Alphabetical, as the menus list them.
  static const QList<TMenuStep> steps = {
      {"Album", 2},      {"Anthology", 3},        {"Audio Book", 9}, {"Bootleg", 4},        {"Compilation", 8},
      {"DVD", 12},       {"Live Performance", 7}, {"Sampler", 5},    {"Single/Maxi/EP", 1}, {"Sound Effects", 10},
      {"Soundtrack", 6}, {"Video", 11},           {nullptr, 0},      {"No Releasetype", 0}};
  return steps;
}

void TAlbumOperations::FillValueMenu(QMenu &Menu, const QList<TMenuStep> &Steps, QObject *Context,
                                     const std::function<void(int)> &Run) const
{
  for (const TMenuStep &step : Steps) {
    if (!step.Caption) {
      Menu.addSeparator();
      continue;
    }
    // Value and Run are captured by copy, because the action is triggered long after this call and
    // its reference parameters are gone.
    const int value = step.Value;
    ConnectGuarded(Menu.addAction(QString::fromUtf8(step.Caption)), Context, [Run, value] { Run(value); });
  }
}

// The handler keeps a pointer to this object, so the object must outlive Context or the action;
// the connection ends with either of them. Exceptions must not travel through Qt's event handling,
// so those derived from std::exception end here as an error message.
void TAlbumOperations::ConnectGuarded(QAction *Action, QObject *Context, std::function<void()> Run) const
{
  QObject::connect(Action, &QAction::triggered, Context, [this, Run = std::move(Run)] {
    try {
      Run();
    } catch (const std::exception &error) {
      ShowError(QString::fromUtf8(error.what()));
    }
  });
}

// Reads a flat list as menus: "+..." starts a menu, "-" ends it, "=Name" opens a submenu, a bare
// "=" returns to the menu, an empty entry is a separator and other text names an action. For "+M",
// "a", "=Sub", "b", "=", "c", the actions a and c land in the menu and b in Sub.
void TAlbumOperations::FillMenuLayout(const QList<const char *> &Layout,
                                      const std::function<QMenu *(const QString &Entry)> &NewMenu,
                                      const std::function<QAction *(const QString &Name)> &ActionOf)
{
  QMenu *menu = nullptr, *inner = nullptr;
  for (const char *entry : Layout) {
    const QString text = QString::fromLatin1(entry);
    if (text.startsWith(QLatin1Char('+'))) {
      // The entry is passed on with its plus sign. If no menu comes back, the following entries
      // are dropped until the next one starts.
      menu = NewMenu(text);
      inner = nullptr;
    } else if (text == QLatin1String("-")) {
      menu = inner = nullptr;
    } else if (text.startsWith(QLatin1Char('='))) {
      // Entries go to inner as long as it is set, so a null here leads them back to the outer
      // menu. Without an open menu no submenu is made.
      inner = text.size() > 1 && menu ? menu->addMenu(text.mid(1)) : nullptr;
    } else if (QMenu *into = inner ? inner : menu) {
      if (text.isEmpty())
        into->addSeparator();
      else if (QAction *action = ActionOf(text))
        into->addAction(action);
    }
  }
}

// ============================================================================ other views

QString TAlbumOperations::AlbumGenre(int AlbumID) const
{
  if (FServices.Management)
    return FServices.Management->GetAlbumGenre(AlbumID);
  return FServices.Collection ? AlbumOperationsSql::AlbumGenre(FServices.Collection->DBEConnection(), AlbumID)
                              : QString();
}

QString TAlbumOperations::AlbumFolder(int AlbumID) const
{
  return FServices.Collection ? FServices.Collection->GetAlbumFolder(AlbumID) : QString();
}

void TAlbumOperations::LocateInLibrary(int Kind, const QString &Value) const
{
  if (Value.isEmpty())
    return;
  NotifyLumoraEvent<TLumoraApplicationEventManager>(ApplicationEvent::evShowMusicLibrary, -1, nullptr);
  // The library is asked to show before the value is located in it. The finder lives on the stack,
  // so a listener may use its address only during the event and must not keep it.
  TMusicLibraryFinder finder(Kind, Value);
  FireBrowserEvent(BrowserEvent::evLocateInLibrary, -1, &finder);
}

void TAlbumOperations::BrowseArtistInArtistBrowser(const QString &Artist) const
{
  if (Artist.isEmpty())
    return;
  NotifyLumoraEvent<TLumoraApplicationEventManager>(ApplicationEvent::evShowArtistBrowser, -1, nullptr);
  FireBrowserEvent(BrowserEvent::beArtistInArtistBrowser, Artist);
}

void TAlbumOperations::RunShared(const QString &Name) const
{
  if (QAction *action = FServices.ListAction ? FServices.ListAction(Name) : nullptr)
    action->trigger();
}

void TAlbumOperations::SearchFor(int Kind, const QString &Value) const
{
  // Only a folder search needs a value; for the other kinds an empty value is passed on as a
  // search of its own.
  if (Kind == fsFolder && Value.isEmpty())
    return;
  SendFindMoreFromSame(Kind, Value, FServices.Collection);
}

// ============================================================================ fetching covers

std::optional<bool> TAlbumOperations::DownloadInformation(const TAlbumRef &Album) const
{
  // No value means that no plug-in could answer, while false is an answer without a find. The
  // asking hook is used only if downloading is possible at all, and its result is returned without
  // a further message.
  if (!FServices.DownloadAlbumInformation) {
    Inform(QStringLiteral("No information plug-in is available to download album information."));
    return std::nullopt;
  }
  if (FServices.AskAlbumInformation)
    return FServices.AskAlbumInformation(Album.AlbumArtist, Album.AlbumID, Album.AlbumName);
  const std::optional<bool> found =
      FServices.DownloadAlbumInformation(Album.AlbumArtist, Album.AlbumID, Album.AlbumName);
  if (!found)
    Inform(QStringLiteral("No information plug-in is available to download album information."));
  return found;
}

namespace AlbumOperationsUnit_cpp {

// The progress dialog of a fetch when the program gives no window of its own.
TAlbumCommandServices::TCoverSearchWindow OwnCoverSearchWindow(int Count, QWidget *Parent)
{
  // The three functions share ownership of the dialog, which keeps it alive after this function
  // returns and for as long as the window object holds them.
  auto progress = std::make_shared<QProgressDialog>(QStringLiteral("Searching For Pictures"), QStringLiteral("Cancel"),
                                                    0, Count, Parent);
  progress->setWindowTitle(QStringLiteral("Searching For Pictures"));
  progress->setMinimumDuration(0);
  TAlbumCommandServices::TCoverSearchWindow window;
  window.Show = [progress](const QString &Status, const QString &Found, const QString &Missing, int Position) {
    progress->setLabelText(Status + QLatin1Char('\n') + Found + QLatin1Char('\n') + Missing);
    progress->setValue(Position);
  };
  window.Cancelled = [progress] { return progress->wasCanceled(); };
  window.Close = [progress] { progress->close(); };
  return window;
}

} // namespace AlbumOperationsUnit_cpp

TAlbumOperations::TCoverCounts TAlbumOperations::MassGetCovers(const QList<TAlbumRef> &Albums,
                                                               const std::function<void(int)> &Found)
{
  TCoverCounts counts;
  if (!FServices.DownloadAlbumInformation) {
    Inform(QStringLiteral("No information plug-in is available to download album information."));
    return counts;
  }
  if (FServices.ConfirmCoverSearch && !FServices.ConfirmCoverSearch())
    return counts;
  // Set only once the search really starts. After a cancel in a run of five albums the counts can
  // read position 2, found 1, missing 1, maximum 5; the rest are counted neither as found nor as
  // missing.
  counts.Maximum = int(Albums.size());
  TAlbumCommandServices::TCoverSearchWindow window =
      FServices.OpenCoverSearch ? FServices.OpenCoverSearch(counts.Maximum)
                                : AlbumOperationsUnit_cpp::OwnCoverSearchWindow(counts.Maximum, FServices.DialogParent);
  TAlbumViewDataModule *module = FServices.AlbumView;
  // No thumbnail is served or loaded meanwhile.
  const bool wasBusy = module && module->Busy();
  if (module)
    module->SetBusy(true);
  const auto show = [&] {
    if (window.Show)
      window.Show(QStringLiteral("Processing album %1 of %2").arg(counts.Position).arg(counts.Maximum),
                  QStringLiteral("%1 of %2").arg(counts.Found).arg(counts.Maximum),
                  QStringLiteral("%1 of %2").arg(counts.Missing).arg(counts.Maximum), counts.Position);
  };
  // Used on the normal and on the exception path, so the module gets its earlier busy state back
  // and the window closes either way.
  const auto finish = [&] {
    if (module)
      module->SetBusy(wasBusy);
    if (window.Close)
      window.Close();
  };
  try {
    for (const TAlbumRef &album : Albums) {
      // Cancelling is looked at between albums only; a download that has begun is finished and
      // counted first.
      if (window.Cancelled && window.Cancelled())
        break;
      counts.Position = std::min(counts.Position + 1, counts.Maximum);
      show();
      const std::optional<bool> found =
          FServices.DownloadAlbumInformation(album.AlbumArtist, album.AlbumID, album.AlbumName);
      // Lets the window repaint and take the click on Cancel, since the loop otherwise holds the
      // event loop.
      QCoreApplication::processEvents();
      if (found && *found) {
        ++counts.Found;
        if (Found)
          Found(album.AlbumID);
      } else {
        // No answer from a plug-in counts as missing just like an answer without a cover, so found
        // and missing add up to the albums processed.
        ++counts.Missing;
      }
    }
    // The last album's answer shows before the window goes.
    show();
  } catch (...) {
    finish();
    throw;
  }
  finish();
  return counts;
}

// ============================================================================ removal

QStringList TAlbumOperations::DeleteExtensions()
{
  const QString list = L2Global() ? L2Global()->Settings().GetAlbumBrowserDeleteExtensionList()
                                  : QStringLiteral("jpg,cue,db,sfv,par,gif,bmp,nfo");
  QStringList extensions;
  // Lower case, trimmed and with a leading dot: "jpg, CUE,," gives ".jpg" and ".cue". As blank
  // parts are dropped, a bare "." cannot arise, and a file without a suffix never matches.
  for (const QString &part : list.toLower().split(QLatin1Char(','), Qt::SkipEmptyParts))
    if (const QString extension = part.trimmed(); !extension.isEmpty())
      extensions << QLatin1Char('.') + extension;
  return extensions;
}

bool TAlbumOperations::trash(const QString &Path) const
{
  return FServices.MoveToTrash ? FServices.MoveToTrash(Path) : LumoraFileOps::MoveToTrash(Path);
}

// Called after the album's rows are gone. Folder is empty when none of the album's files existed,
// and then nothing is touched.
void TAlbumOperations::removeFolderExtras(int AlbumID, const QString &Folder, const QString &VolumeRoot)
{
  // Only inside the volume the album lies on, never the volume root itself.
  if (Folder.isEmpty() || VolumeRoot.isEmpty() || !liesBelow(Folder, VolumeRoot))
    return;
  const QString stored = QDir::cleanPath(Folder);
  // Another album's tracks in the folder keep the folder's extras (its cover, its cue sheet).
  if (AlbumOperationsSql::OtherAlbumsTrackCount(FServices.Collection->DBEConnection(), stored, AlbumID) == 0) {
    const QStringList extensions = DeleteExtensions();
    // Takes files directly in the folder only, hidden ones included but no links; subfolders are
    // not searched.
    const QFileInfoList entries =
        QDir(stored).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QFileInfo &entry : entries)
      if (extensions.contains(QLatin1Char('.') + entry.suffix().toLower()) && !trash(entry.absoluteFilePath()))
        LogMessage(
            QStringLiteral("Album removal: \"%1\" could not be moved to the trash").arg(entry.absoluteFilePath()),
            llWarning);
  }
  // Emptied folders go, up to the volume root and never past it.
  QString folder = stored;
  while (liesBelow(folder, VolumeRoot)) {
    const QDir dir(folder);
    // Hidden and system entries count as content, so a folder that holds only such files stays.
    if (!dir.exists() ||
        !dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty())
      break;
    // A folder that could not be moved keeps its parent from being empty, so climbing further
    // would be pointless.
    if (!trash(folder))
      break;
    // With the root "/music", an empty "/music/a/b" goes first, then "/music/a" if that leaves it
    // empty; "/music" no longer lies below the root and ends the loop.
    folder = QFileInfo(folder).absolutePath();
  }
}

TAlbumOperations::TRemoveResult TAlbumOperations::RemoveAlbums(const QList<int> &AlbumIds, bool DatabaseOnly,
                                                               bool FolderFiles)
{
  TRemoveResult result;
  if (!FServices.Collection || !FServices.AlbumView)
    return result;
  // Repeated ids are dropped, so no album is removed or counted twice and the single-album test
  // for folder extras holds: 7, 7 counts as one album.
  QList<int> albums;
  for (int album : AlbumIds)
    if (!albums.contains(album))
      albums << album;
  TAdoConnection &connection = FServices.Collection->DBEConnection();
  bool changed = false;
  for (int album : albums) {
    QString folder, volumeRoot;
    // Ids of tracks whose file could not be moved to the trash. With DatabaseOnly no file is
    // touched and the list stays empty, so the whole album goes.
    QList<int> kept;
    if (!DatabaseOnly) {
      TAdoDataSet data(connection);
      AlbumOperationsSql::OpenAlbumTrackFiles(data, album);
      for (; !data.Eof(); data.Next()) {
        const QString path = data.Field(1).toString();
        const QString file = QDir::cleanPath(path + QLatin1Char('/') + data.Field(2).toString());
        // A file that is already gone does not hold its row back: it is not listed as kept, and
        // the row is removed with the others.
        if (!QFileInfo::exists(file))
          continue;
        // The first file that exists supplies the folder and volume for the later cleanup; tracks
        // in other folders do not change them.
        if (folder.isEmpty()) {
          folder = QFileInfo(file).absolutePath();
          volumeRoot = AlbumOperationsSql::VolumePath(connection, data.Field(3));
        }
        if (!trash(file)) {
          kept << data.Field(0).toInt();
          result.KeptFiles << file;
        }
      }
    }
    // Read before any row is deleted. With tracks 1, 2, 3 and the file of 2 still in place, kept
    // is 2 and removed is 1 and 3: those two rows go, while the album stays and is not counted as
    // removed.
    const QList<int> tracks = AlbumTrackIds(album);
    QList<int> removed;
    for (int id : tracks)
      if (!kept.contains(id))
        removed << id;
    if (FServices.Queue) {
      TIntegerList forget;
      for (int id : removed)
        forget.Add(id);
      // The play queue drops the ids before their rows are deleted, so it does not hold on to
      // tracks that no longer exist.
      FServices.Queue->GetNowPlayingList().ForgetDetailIds(forget);
    }
    QStringList idTexts;
    for (int id : removed)
      idTexts << QString::number(id);
    // Has to happen while the rows still exist, because the artists are looked up by track id.
    if (FServices.Management && !idTexts.isEmpty())
      FServices.Management->QueueArtistsOfTracks(idTexts.join(QLatin1Char(',')));
    {
      TAlbumBusyScope busy;
      if (kept.isEmpty()) {
        FServices.AlbumView->DeleteAlbum(album);
        FServices.AlbumView->RemoveAlbumItem(album);
        ++result.Removed;
        changed = true;
      } else {
        // The tracks that stayed on disk keep their rows and with them the album.
        for (int id : removed)
          AlbumOperationsSql::DeleteTrack(connection, id);
        changed = changed || !removed.isEmpty();
        if (FServices.Management)
          FServices.Management->UpdateAlbumSummary(album, true);
      }
    }
    // Extras go only when a single album was chosen and all its files are out of the way; a kept
    // track also keeps the folder's cover and other files.
    if (FolderFiles && albums.size() == 1 && !DatabaseOnly && kept.isEmpty())
      removeFolderExtras(album, folder, volumeRoot);
  }
  if (FServices.Management) {
    // Runs once after all albums, as the cleanup covers the collection and not a single album.
    FServices.Management->DeleteOrphanedSubtracks();
    FServices.Management->UpdateArtistsAndGenres(false);
  }
  // The albums' rows and tracks are gone: the views no longer list them.
  if (changed)
    ChangeAnnouncements::TracksChanged();
  return result;
}
