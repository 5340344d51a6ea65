#pragma once

#include <QCoreApplication>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <atomic>

class TLumoraEventObject;
class TRegLumora;

// The session's values: type, name, value at creation. Each becomes a read Name() and a setter
// SetName(). Single values (flags, numbers) are read and written whole from any thread.
#define LUMORA_SESSION_VALUES(X)                                                                                       \
  /* copies of settings (CopySettings) */                                                                              \
  X(qint32, StallValue, 0)                                                                                             \
  X(bool, WriteITunesTags, false)                                                                                      \
  X(bool, SaveTDTG, false)                                                                                             \
  X(qint32, BASSReplayGainMode, 0)                                                                                     \
  X(bool, ThreadedTagging, false)                                                                                      \
  X(bool, SaveCompatiblePCDJTags, false)                                                                               \
  X(bool, SaveMMJBRating, false)                                                                                       \
  X(bool, SavePCNT, false)                                                                                             \
  X(bool, ClearPlaylistOnPlay, false)                                                                                  \
  X(qint32, NowPlayingPlayMode, 0)                                                                                     \
  X(bool, LogStartup, false)                                                                                           \
  X(bool, UsePreviousData, false)                                                                                      \
  X(bool, UseSortOrder, false)                                                                                         \
  X(bool, AlbumBrowserShowMultiple, false)                                                                             \
  X(bool, ArtistBrowserShowMultiple, false)                                                                            \
  X(bool, DesktopAlertsWhenInactive, false)                                                                            \
  X(qint32, PicSize, 0)                                                                                                \
  X(qint32, ArtistPicSize, 0)                                                                                          \
  X(bool, AlbumBrowserShowMissingOriginalPictures, false)                                                              \
  X(qint32, AutoEnqueueMode, 0)                                                                                        \
  X(qint32, PlaycounterUpdateInterval, 0)                                                                              \
  X(bool, BASSUseEvilLyrics, false)                                                                                    \
  X(bool, NotifyMSN, false)                                                                                            \
  X(bool, UseAutoSync, false)                                                                                          \
  X(qint32, AutoSyncInterval, 0)                                                                                       \
  X(quint8, ThumbnailModeSize, 128)                                                                                    \
  X(bool, UpdateMSNPicture, false)                                                                                     \
  X(bool, BASSAccurateVBR, false)                                                                                      \
  X(bool, BASSCrossfadeOnDoubleclick, false)                                                                           \
  X(bool, UseBassPlayer, false)                                                                                        \
  X(qint32, ProxyPort, 0)                                                                                              \
  X(bool, OfflineMode, false)                                                                                          \
  X(qint32, DesktopAlertTransparency, 0)                                                                               \
  X(qint32, DesktopAlertDuration, 0)                                                                                   \
  X(qint32, DoubleClickAction, 0)                                                                                      \
  X(bool, CenterActiveTrack, false)                                                                                    \
  X(bool, OverrideReadonly, false)                                                                                     \
  X(bool, UseAPE2, false)                                                                                              \
  X(qint32, PadSize, 0)                                                                                                \
  X(bool, CompatibleMode, false)                                                                                       \
  X(bool, TrueID3v23, false)                                                                                           \
  X(qint32, DBBrowseMode, 0)                                                                                           \
  X(bool, MIBArtistAppearencesList, false)                                                                             \
  X(bool, MIBArtistDiscographyList, false)                                                                             \
  X(bool, MIBArtistRelatedArtistList, false)                                                                           \
  X(bool, MIBArtistRemixList, false)                                                                                   \
  X(bool, MIBArtistSecondaryArtistList, false)                                                                         \
  X(bool, AutoApplyCoversFromCAD, false)                                                                               \
  X(bool, AlbumBrowserUseXPSorting, false)                                                                             \
  X(bool, TracklistUseXPSort, false)                                                                                   \
  X(bool, UseXPSorting, false)                                                                                         \
  /* run-time state */                                                                                                 \
  X(bool, MainFormBuilt, false)                                                                                        \
  X(bool, MainFormActivated, false)                                                                                    \
  X(bool, StartingUp, true)                                                                                            \
  X(bool, Closing, false)                                                                                              \
  X(bool, Busy, false)                                                                                                 \
  X(bool, WinampPlayer, false)                                                                                         \
  X(qint32, WinampPlayPosition, -1)                                                                                    \
  X(bool, WMASupport, false)                                                                                           \
  X(bool, PlayMusicRequest, false)                                                                                     \
  X(bool, AddToDatabaseRequest, false)                                                                                 \
  X(bool, RipAudioCDRequest, false)                                                                                    \
  X(bool, AutoEnqueueActive, false)                                                                                    \
  X(bool, ApplyingTags, false)                                                                                         \
  X(bool, AddProgressWindowShown, false)                                                                               \
  X(bool, TagProgressWindowShown, false)                                                                               \
  X(bool, SyncProgressShown, false)                                                                                    \
  X(bool, CompareDBFormOpen, false)                                                                                    \
  X(bool, CustomizingToolbar, false)                                                                                   \
  X(bool, NewDatabaseCreated, false)                                                                                   \
  X(quint8, DatabaseType, 0)                                                                                           \
  X(qint32, CommandTimeout, 100000) /* seconds, the command time-out of database queries */                            \
  X(bool, LastFMActive, false)                                                                                         \
  X(bool, PartyMode, false)                                                                                            \
  X(bool, InternalDragActive, false)                                                                                   \
  X(bool, CoverDragActive, false)                                                                                      \
  X(bool, FileBrowserActive, false)                                                                                    \
  X(bool, ThumbnailMode, false)                                                                                        \
  X(quint8, ThumbnailGrouping, 0)                                                                                      \
  X(bool, NowPlayingInSidebar, false)                                                                                  \
  X(qint32, LastRating, 0)                                                                                             \
  X(qint32, PlayingTrackRating, -1)                                                                                    \
  X(qint32, TitleScrollPos, 0)                                                                                         \
  X(bool, AdvancingQueue, false)                                                                                       \
  X(bool, QueueWrapped, false)                                                                                         \
  X(bool, NumericValueUpdate, false)                                                                                   \
  X(bool, FindMoreActive, false)                                                                                       \
  /* the tag editor's in-place editor that is open (a widget), or nullptr */                                           \
  X(QObject *, ActiveEditControl, nullptr)                                                                             \
  /* the main window and the browser */                                                                                \
  X(TLumoraEventObject *, ActionAlbumItem, nullptr)                                                                    \
  X(qint32, ActionCategoryID, -1)                                                                                      \
  X(qint32, ActionStyleID, -1)                                                                                         \
  X(bool, AddingFiles, false)                                                                                          \
  X(qint32, EditRelationsPage, 0)                                                                                      \
  X(bool, FileBrowserDragging, false)                                                                                  \
  X(bool, MusicLibraryDragging, false)                                                                                 \
  X(bool, AlbumBrowserDragging, false)                                                                                 \
  /* a cell of the thumbnail browser is being dragged, as this album */                                                \
  X(bool, DraggingAlbum, false)                                                                                        \
  X(qint32, DraggedAlbumId, -1)                                                                                        \
  X(bool, InfoPageByEvent, false)                                                                                      \
  X(bool, MessengerAvailable, false)                                                                                   \
  X(qint32, PendingRating, -1)                                                                                         \
  X(bool, PlayerMode, false)                                                                                           \
  X(bool, QueueEnded, false)                                                                                           \
  X(bool, SearchRunning, false)                                                                                        \
  X(bool, SubtrackStarting, false)                                                                                     \
  X(bool, TagEditorOpen, false)                                                                                        \
  X(bool, TagEditorApplying, false)                                                                                    \
  X(qint32, ThumbnailAlbumId, -1)                                                                                      \
  X(bool, TrackChangeDeferred, false)                                                                                  \
  X(bool, TrackListFilling, false)

// The session's texts: read and written under the session's lock, so that a worker always sees a
// whole old or a whole new text.
#define LUMORA_SESSION_TEXTS(X)                                                                                        \
  /* copies of settings (CopySettings) */                                                                              \
  X(CharSet)                                                                                                           \
  X(LastFMUsername)                                                                                                    \
  X(LastFMPassword)                                                                                                    \
  X(ProxyAddress)                                                                                                      \
  X(ProxyUser)                                                                                                         \
  X(ProxyPassword)                                                                                                     \
  X(AutoSortWordList)                                                                                                  \
  /* run-time state */                                                                                                 \
  X(RequiredADOVersion)                                                                                                \
  X(ADOVersion)                                                                                                        \
  X(MyComputerName)                                                                                                    \
  X(StartupFileList)                                                                                                   \
  X(RipAudioCDPath)                                                                                                    \
  X(ActiveFileListName)                                                                                                \
  X(ActionArtistName)                                                                                                  \
  X(ActionAlbumID)                                                                                                     \
  X(ActionGenreName)                                                                                                   \
  X(ActionLabelName)                                                                                                   \
  X(ActionYear)                                                                                                        \
  X(BrowseTitle)                                                                                                       \
  X(StreamTitle)                                                                                                       \
  /* the text the application title scrolls through */                                                                 \
  X(ScrollTitle)                                                                                                       \
  /* the file last loaded into the tag editor */                                                                       \
  X(LastTagEditorFile)                                                                                                 \
  /* the main window and the browser */                                                                                \
  X(ActivatedFileNode)                                                                                                 \
  X(SupportAddress)                                                                                                    \
  X(ThumbnailArtistName)

// The in-memory state of one run: copies of frequently read settings and the state that windows,
// views and workers hand to each other. Written on the main thread, read from any thread.
class TLumoraSession
{
public:
  // Arguments: the command line (for "DisableWMA").
  explicit TLumoraSession(const QStringList &Arguments = QCoreApplication::arguments());
  TLumoraSession(const TLumoraSession &) = delete;
  TLumoraSession &operator=(const TLumoraSession &) = delete;

  // The one session of the process, created on the first call.
  static TLumoraSession *GetSession();

#define LUMORA_SESSION_VALUE_ACCESS(Type, Name, Default)                                                               \
  Type Name() const { return F##Name.load(std::memory_order_relaxed); }                                                \
  void Set##Name(Type Value) { F##Name.store(Value, std::memory_order_relaxed); }
  LUMORA_SESSION_VALUES(LUMORA_SESSION_VALUE_ACCESS)
#undef LUMORA_SESSION_VALUE_ACCESS

#define LUMORA_SESSION_TEXT_ACCESS(Name)                                                                               \
  QString Name() const                                                                                                 \
  {                                                                                                                    \
    QMutexLocker lock(&FTextLock);                                                                                     \
    return F##Name;                                                                                                    \
  }                                                                                                                    \
  void Set##Name(const QString &Value)                                                                                 \
  {                                                                                                                    \
    QMutexLocker lock(&FTextLock);                                                                                     \
    F##Name = Value;                                                                                                   \
  }
  LUMORA_SESSION_TEXTS(LUMORA_SESSION_TEXT_ACCESS)
#undef LUMORA_SESSION_TEXT_ACCESS

  // The open-dialog mask of the audio files the program reads ("*.WMA" only with WMA support).
  QString GetSupportedFileMask() const;

  // Copies the settings the session keeps from the store. With the switch LOG_STARTUP on the
  // command line LogStartup is true without reading the setting.
  void CopySettings(TRegLumora &Settings, const QStringList &Arguments = QCoreApplication::arguments());

private:
#define LUMORA_SESSION_VALUE_FIELD(Type, Name, Default) std::atomic<Type> F##Name{Default};
  LUMORA_SESSION_VALUES(LUMORA_SESSION_VALUE_FIELD)
#undef LUMORA_SESSION_VALUE_FIELD

  mutable QMutex FTextLock;
#define LUMORA_SESSION_TEXT_FIELD(Name) QString F##Name;
  LUMORA_SESSION_TEXTS(LUMORA_SESSION_TEXT_FIELD)
#undef LUMORA_SESSION_TEXT_FIELD
};

// Shell folder identifiers understood by GetSpecialFolderPath.
enum : int {
  CSIDL_DESKTOP = 0x0000,
  CSIDL_PERSONAL = 0x0005,
  CSIDL_MYMUSIC = 0x000d,
  CSIDL_DESKTOPDIRECTORY = 0x0010,
  CSIDL_APPDATA = 0x001a,
  CSIDL_LOCAL_APPDATA = 0x001c,
  CSIDL_MYPICTURES = 0x0027,
};

// Fills Path with the folder of FolderId (ending with "/"); false for a folder this system does
// not have.
bool GetSpecialFolderPath(int FolderId, QString &Path);
