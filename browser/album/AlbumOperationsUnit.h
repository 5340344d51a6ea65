#pragma once

#include "core/seams/HookSetUnit.h"

// The album commands that the album browser and the thumbnail browser share: whole albums into
// the play queue, their rating, popularity, release type, publisher, name and loan, their pictures
// and their removal. Each takes the albums it acts on; the views keep their own items in step.

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

class QAction;
class QMenu;
class QObject;
class QWidget;
class TAlbumViewDataModule;
class TLumoraDataModule;
class TManagementDataModule;
class TPLSDataModule;
class TToolFileList;
class QAction;
class QMimeData;

// What the album commands need of the program; every prompt has a stand-in for tests.
struct TAlbumCommandServices
{
  TLumoraDataModule *Collection = nullptr;
  TAlbumViewDataModule *AlbumView = nullptr;
  // Album totals, artists of removed tracks, orphaned sub-tracks; unset: not brought in step.
  TManagementDataModule *Management = nullptr;
  // The play queue; unset: the enqueue commands do nothing.
  TPLSDataModule *Queue = nullptr;
  // Whether party mode allows the guarded commands; unset: allowed.
  std::function<bool()> PartyModeAccess;
  // Writes one value of a kind into the tags of the files; unset: the tag writer.
  TOptionalHook<bool(const QStringList &Files, const QVariant &Value, quint8 Kind)> WriteTags;
  // A yes/no question, an information and an error; unset: message boxes.
  TOptionalHook<bool(const QString &Text)> Confirm;
  TOptionalHook<void(const QString &Text)> Inform;
  TOptionalHook<void(const QString &Text)> ShowError;
  // An input box with its caption, prompt and value; false when cancelled. Unset: an input dialog.
  TOptionalHook<bool(const QString &Caption, const QString &Prompt, QString &Value)> AskText;
  // Opens a picture file (Edit: with the picture editor); unset: the desktop's program for it.
  TOptionalHook<bool(const QString &File, bool Edit)> OpenPicture;
  // A command of the program's action list by name; unset or unknown: nothing runs.
  std::function<QAction *(const QString &Name)> ListAction;
  // Asks the information plug-ins about an album; true when they brought something; unset or
  // without plug-ins: no answer.
  std::function<std::optional<bool>(const QString &Artist, int AlbumID, const QString &Album)> DownloadAlbumInformation;
  // "Download Information" for one album: the user confirms, then the plug-ins are asked; no
  // answer when cancelled or without plug-ins. Unset: DownloadAlbumInformation at once.
  std::function<std::optional<bool>(const QString &Artist, int AlbumID, const QString &Album)> AskAlbumInformation;
  // The options of a fetch for many albums; false when cancelled. Unset: no question.
  std::function<bool()> ConfirmCoverSearch;
  // The "Searching For Pictures" window of a fetch for many albums: told the three status lines
  // and the bar's position, asked whether it was cancelled, closed at the end. Unset: a progress
  // dialog of our own.
  struct TCoverSearchWindow
  {
    std::function<void(const QString &Status, const QString &Found, const QString &Missing, int Position)> Show;
    std::function<bool()> Cancelled;
    std::function<void()> Close;
  };
  std::function<TCoverSearchWindow(int Count)> OpenCoverSearch;
  // The picture to save to tags (ForAll: of every checked album) or into the album folder: the
  // original picture (1, offered only when allowed), the stored thumbnail (2) or cancelled (0).
  // Unset: the original when allowed, else the thumbnail.
  std::function<int(bool OriginalAllowed, bool ForAll, bool ToFolder)> ChoosePicture;
  // "Load Album Picture from Tags" for one album; true when it got a picture. Unset: nothing.
  std::function<bool(int AlbumID)> LoadPictureFromTags;
  // Moves a file or an emptied folder to the trash; unset: the desktop's trash.
  TOptionalHook<bool(const QString &Path)> MoveToTrash;
  // The parent of the dialogs.
  QWidget *DialogParent = nullptr;
  LUMORA_HOOKS(TAlbumCommandServices, Collection, AlbumView, Management, Queue, PartyModeAccess, WriteTags, Confirm,
               Inform, ShowError, AskText, OpenPicture, ListAction, DownloadAlbumInformation, AskAlbumInformation,
               ConfirmCoverSearch, OpenCoverSearch, ChoosePicture, LoadPictureFromTags, MoveToTrash, DialogParent)
};

// An album as the commands see it, from any view's item.
struct TAlbumRef
{
  int AlbumID = -1;
  QString AlbumName;
  QString AlbumArtist;
  QString PicturePath;
};

class TAlbumOperations
{
public:
  explicit TAlbumOperations(TAlbumCommandServices &Services) : FServices(Services) {}

  // A numbered text of the language files, Fallback when it has none.
  static QString AlbumViewText(int Index, const char *Fallback);
  static QString MiscText(int Index, const char *Fallback);

  bool PartyModeAllows() const { return !FServices.PartyModeAccess || FServices.PartyModeAccess(); }
  bool Confirm(const QString &Text) const;
  void Inform(const QString &Text) const;
  void ShowError(const QString &Text) const;
  bool AskText(const QString &Caption, const QString &Prompt, QString &Value) const;

  // ---- play queue
  // The albums' tracks in album order, album after album; right behind the current entry when
  // AfterCurrent and the queue has one, else appended. The queue index of the first track, none
  // when nothing was enqueued.
  std::optional<int> EnqueueAlbums(const QList<int> &AlbumIds, bool AfterCurrent, bool Notify);
  // "Enqueue and Play" / "Enqueue Next": under the busy flag, the external player started; with
  // ClearForPlay and "Clear playlist on play" the queue is emptied first; the queue is told it
  // changed; with Play the first track plays.
  std::optional<int> EnqueueAndPlay(const QList<int> &AlbumIds, bool Play, bool ClearForPlay, bool Notify);
  // The drag of an album: its tracks' files, for targets outside the program; the program's
  // own views learn from the session which album is dragged.
  QMimeData *AlbumDragData(int AlbumID) const;
  // The album's track ids in album, disc, track and file-name order.
  QList<int> AlbumTrackIds(int AlbumID) const;

  // ---- values of whole albums
  // The files of the albums, one per line of every album in turn, with their database ids.
  void AlbumFiles(const QList<int> &AlbumIds, TToolFileList &Files) const;
  // Rating (tag kind 5), popularity (21) or release type (6): into the tags unless offline, into
  // the rows of files that were not written (all in offline mode), album totals recomputed.
  // Progress (when set) is told before each album's files are gathered.
  void SetAlbumValue(const QList<int> &AlbumIds, quint8 Kind, int Value,
                     const std::function<void(int Position, int Count)> &Progress = {});
  // "Change Publisher...": asks (Initial as the value); an empty answer clears it. False when
  // cancelled; Answer holds the new publisher.
  bool ChangePublisher(const QList<int> &AlbumIds, const QString &Initial, QString &Answer);
  // "Rename Album...": asks first for the unknown-album placeholder, then for the name; the tags
  // and the rows of the album of that id get it. False when nothing changed.
  bool RenameAlbum(const TAlbumRef &Album, QString &NewName);
  // "Lend Out...": asks to whom; every album gets today's day. False when cancelled.
  bool LendOut(const QList<int> &AlbumIds, QString &LendTo, QString &DateText);
  void ClearLoan(const QList<int> &AlbumIds);

  // ---- pictures
  // Stores File as the album's picture. With CopyIntoStore ("Copy Covers") a copy goes into the
  // picture store and is used; the user's file stays. Stored is the file the album refers to now.
  // A refused picture changes nothing and is reported.
  bool StorePicture(const TAlbumRef &Album, const QString &File, bool CopyIntoStore, QString &Stored);
  // A dropped picture file: a bitmap is converted to JPEG (which goes into the store with "Copy
  // Covers"), other pictures are used where they lie.
  bool StoreDroppedFile(const TAlbumRef &Album, const QString &File, QString &Stored);
  // A dropped image: saved as a bitmap, converted to JPEG, stored as above.
  bool StoreDroppedImage(const TAlbumRef &Album, const QImage &Image, QString &Stored);
  // The one picture file of a drop (a URI list naming exactly one picture), else empty.
  static QString DroppedPictureFile(const QStringList &Files);
  // A drop of an image, else of one picture file, stored as above; false when it holds neither.
  bool StoreDrop(const TAlbumRef &Album, const QMimeData *Data, QString &Stored);
  void RemovePicture(int AlbumID);
  // Stores the picture file again; false when it does not exist.
  bool ReloadPicture(const TAlbumRef &Album);
  // "View Original Picture" / "Edit original picture...": only an existing picture file.
  bool OpenOriginalPicture(const TAlbumRef &Album, bool Edit);
  // The stored thumbnail as a bitmap in the temporary folder, named after the album; empty
  // when the album has none.
  QString ThumbnailFile(const TAlbumRef &Album) const;
  // Copies the picture into the album's folder as "Artist - Album.ext" (a free name); the file
  // that was written, empty when none.
  QString CopyPictureToAlbumFolder(const TAlbumRef &Album, const QString &File);
  // Copy Covers: Preferences "Copy Covers".
  static bool CopyCovers();
  // The new now-playing picture when the player's file belongs to the album; empty otherwise.
  // Playing: the player's file.
  QString NowPlayingPicture(int AlbumID, const QString &Playing) const;

  // ---- the value menus ("Set Rating", "Set Popularity", "Set Release Type")
  struct TMenuStep
  {
    const char *Caption; // nullptr: a separator
    int Value;           // the step 1..10 (0: none), or the release type code
  };
  static const QList<TMenuStep> &RatingSteps();
  static const QList<TMenuStep> &PopularitySteps();
  static const QList<TMenuStep> &ReleaseTypeSteps();
  // One item per step; a click runs Run with the step's value (errors are shown).
  void FillValueMenu(QMenu &Menu, const QList<TMenuStep> &Steps, QObject *Context,
                     const std::function<void(int)> &Run) const;
  // The action runs Run; an error is shown instead of leaving the event loop.
  void ConnectGuarded(QAction *Action, QObject *Context, std::function<void()> Run) const;
  // Sub-menus from a layout: "+Caption" starts one (NewMenu makes it) up to "-", "=Caption" one
  // inside it up to "=", "" is a separator, other entries name commands (ActionOf finds them).
  static void FillMenuLayout(const QList<const char *> &Layout,
                             const std::function<QMenu *(const QString &Entry)> &NewMenu,
                             const std::function<QAction *(const QString &Name)> &ActionOf);

  // ---- other views
  // The album's genre: the largest genre value of its tracks.
  QString AlbumGenre(int AlbumID) const;
  QString AlbumFolder(int AlbumID) const;
  // The music library shows the value of that level (nothing for an empty value).
  void LocateInLibrary(int Kind, const QString &Value) const;
  // The artist browser shows the artist (nothing for an empty name).
  void BrowseArtistInArtistBrowser(const QString &Artist) const;
  // Runs the shared command of that name.
  void RunShared(const QString &Name) const;
  // "Search for Release Year" and the other searches: the search view lists the tracks that share
  // the value (a folder search needs a folder).
  void SearchFor(int Kind, const QString &Value) const;

  // ---- fetching covers
  struct TCoverCounts
  {
    int Position = 0, Found = 0, Missing = 0, Maximum = 0;
  };
  // Asks the plug-ins about every album in turn with a progress window that can be cancelled
  // ("Searching For Pictures"); Found runs for every album that got something.
  TCoverCounts MassGetCovers(const QList<TAlbumRef> &Albums, const std::function<void(int AlbumID)> &Found);
  // Asks the plug-ins about one album: true when they brought something; without plug-ins the
  // user is told so and there is no answer.
  std::optional<bool> DownloadInformation(const TAlbumRef &Album) const;

  // ---- removal
  struct TRemoveResult
  {
    int Removed = 0;       // albums whose rows went
    QStringList KeptFiles; // tracks that could not be deleted: they keep their rows
  };
  // Removes the albums (each once) from the database; unless DatabaseOnly their existing track
  // files go to the trash first, and a track that stays keeps its row (and its album). With
  // FolderFiles (one album only) the files of the album's folder with the listed extensions go
  // too when no other album has a track there, and emptied folders up to the volume root.
  TRemoveResult RemoveAlbums(const QList<int> &AlbumIds, bool DatabaseOnly, bool FolderFiles);
  // The lower-cased extensions (with ".") of "AlbumBrowser Delete Extension List".
  static QStringList DeleteExtensions();

private:
  bool trash(const QString &Path) const;
  bool writeTags(const QStringList &Files, const QVariant &Value, quint8 Kind) const;
  // Shown: the file the user chose, named in the refusal.
  bool storeThumbnail(const TAlbumRef &Album, const QString &File, const QString &Shown);
  void removeFolderExtras(int AlbumID, const QString &Folder, const QString &VolumeRoot);

  TAlbumCommandServices &FServices;
};
