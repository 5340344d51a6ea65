#pragma once

#include "core/text/L2TranslationUnit.h"

#include <QCoreApplication>
#include <QScopedPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class IL2FileContainer;
class IL2Player;
class QObject;
class TAutoCorrectManager;
class TIntegerList;
class TLumoraSession;
class TMIBDataModule;
class TMIBHistory;
class TRegLumora;
class TToolFileList;

// The template folders below the template root: getter and folder name.
#define LUMORA_TEMPLATE_FOLDERS(X)                                                                                     \
  X(GetAlbumBrowserTemplateFolder, "Album Browser")                                                                    \
  X(GetSubtracksTemplateFolder, "Subtracks")                                                                           \
  X(GetTagEditorTemplateFolder, "Tag Editor")                                                                          \
  X(GetReportWizardTemplateFolder, "Report Wizard")                                                                    \
  X(GetSmartPlaylistsTemplateFolder, "Smart Playlists")                                                                \
  X(GetAdvancedSearchesTemplateFolder, "Advanced Searches")                                                            \
  X(GetColumnsTemplateFolder, "Columns")                                                                               \
  X(GetCustomItemsTemplateFolder, "Custom Items Wizard")                                                               \
  X(GetFileRenameTemplateFolder, "File Rename Wizard")                                                                 \
  X(GetDeviceSyncTemplateFolder, "Device Sync")                                                                        \
  X(GetAudioCDTemplateFolder, "Audio CD")                                                                              \
  X(GetTracksEditorTemplateFolder, "Tracks Editor")                                                                    \
  X(GetActionManagerTemplateFolder, "Action Manager")                                                                  \
  X(GetSummaryTemplateFolder, "Summary")                                                                               \
  X(GetNowPlayingTemplateFolder, "Now Playing")                                                                        \
  X(GetMIBSkinsTemplateFolder, "MiB Skins")                                                                            \
  X(GetMP3AnalyzerTemplateFolder, "MP3 Analyzer")                                                                      \
  X(GetFilenameToTagTemplateFolder, "Filename To Tag")

// The one application object of the program. It owns the settings store and the natural sorter,
// and reaches the session and the translation engine, which live for the whole process. The
// objects of the upper layers (data modules, players, plug-ins) are handed to it by their owners.
class TL2Global
{
public:
  explicit TL2Global(const QStringList &Arguments = QCoreApplication::arguments());
  ~TL2Global();
  TL2Global(const TL2Global &) = delete;
  TL2Global &operator=(const TL2Global &) = delete;

  TRegLumora &Settings() const;
  TLumoraSession &Session() const { return *FSession; }
  IL2TranslationEngine &TranslationEngine() const { return L2TranslationEngine(); }
  bool HasNaturalSorter() const;

  // ---- Hand-overs of the objects of the upper layers
  void SetMainForm(QObject *MainForm) { FMainForm = MainForm; }
  QObject *GetMainForm() const { return FMainForm; }
  void SetLanguageFile(const QString &FileName) { FLanguageFile = FileName; }
  QString GetLanguageFile() const { return FLanguageFile; }
  // The splash window's status line, while a splash window exists.
  void InstallSplashStatusReceiver(std::function<void(const QString &)> Receiver);
  void SetSplashStatus(const QString &Text) const;
  // Called once the main window has created its data modules.
  void CreateDataModules();

  // ---- Folders and file names (ending with "/" unless said otherwise)
  QString GetTempFolder() const { return FTempFolder; }
  QString GetTempID3v2BackupFile() const;
  QString GetTempID3v1BackupFile() const;
  QString GetTempLyrics3BackupFile() const;
  QString GetTempFileName(const QString &Extension, const QString &Prefix) const;
  QString GetMIBEditTempFile() const;
  QString GetActiveQueryFile() const;
  static QString NewGUIDString();
  static QString GetDesktopFolder();
  static QString GetResourceFolder();
  QString GetPluginFolder() const { return FPluginFolder; }
  // The plug-ins come from the "plugins" folder beside the program; a test gives a folder of its
  // own before the main window loads them.
  void SetPluginFolder(const QString &Folder) { FPluginFolder = Folder; }
  QString GetTemplateRoot() const;
  QString GetActiveMIBSkinFolder() const;
#define LUMORA_DECLARE_TEMPLATE_FOLDER(Getter, Name) QString Getter() const;
  LUMORA_TEMPLATE_FOLDERS(LUMORA_DECLARE_TEMPLATE_FOLDER)
#undef LUMORA_DECLARE_TEMPLATE_FOLDER
  // Without a trailing "/".
  QString GetReportWizardResourcesFolder() const;

  // ---- Web addresses
  static QString GetWebBaseURL();
  static QString GetHomePageURL();
  static QString GetDownloadURL();
  static QString GetHelpTOCURL();
  static QString GetHelpLanguagesURL();
  static QString GetUpdateServiceURL();
  static bool IsBrandedEdition();
  // The maker's report service (setting "Report Service" of Preferences) + Path.
  QString GetReportServiceURL(const QString &Path) const;

  // ---- Placeholder texts (translation strings 140 to 145, read by CreateDataModules)
  QString EmptyToUnknownAlbum(const QString &Text) const;
  QString EmptyToUnknownArtist(const QString &Text) const;
  QString ClearUnknownAlbumText(const QString &Text) const;
  QString ClearUnknownArtistText(const QString &Text) const;
  QString ClearThirdPlaceholderText(const QString &Text) const;
  QString GetPlaceholderText(int Number) const;

  // ---- Text helpers
  static QString ReplaceInvalidFileNameChars(const QString &Text, const QString &Replacement);
  // Typed texts pass the user's autocorrect rules, loaded from "AutoCorrection.xml" of the data
  // folder when the application object is made; an installed corrector (core/seams/CoreSeams.h) takes
  // their place.
  void ApplyAutoCorrect(bool Enabled, const QString &Text, QString &Result, bool ReplaceFirst) const;
  TAutoCorrectManager &AutoCorrectManager() const;
  int CompareTextForLists(const QString &A, const QString &B) const;
  int CompareTextForAlbumBrowser(const QString &A, const QString &B) const;
  int CompareTextForTrackList(const QString &A, const QString &B) const;
  static bool IsSameNameExceptNumber(const QString &A, const QString &B, bool Numeric);
  static int ValidateViewKind(int Kind);

  // ---- Shell calls: web addresses (http, https) and existing local documents and folders only.
  static bool ShellOpen(const QString &File, const QString &Parameters = QString());
  static bool ShellEdit(const QString &File, const QString &Parameters = QString());
  static bool ShellExplore(const QString &Folder);
  // Hands a picture file to the desktop as a file URL: only an existing file whose extension is a
  // picture extension and whose content is an image, never a program or an address.
  static bool OpenPictureFile(const QString &File);
  // The outside cover program is not started by this program.
  static void StartCDArtDisplay() {}

  // ---- The information browser's data module (not owned): handed over by its owner once the
  // collection database's modules exist, and taken back (nullptr) before they go.
  void SetMIBDataModule(TMIBDataModule *Module) { FMIBDataModule = Module; }
  TMIBDataModule *GetMIBDataModule() const { return FMIBDataModule; }
  // The information browser's page history, made at start by the program (not owned).
  void SetMIBHistory(TMIBHistory *History) { FMIBHistory = History; }
  TMIBHistory *GetMIBHistory() const { return FMIBHistory; }

  // ---- The current player (not owned): set by the main window after the player manager has
  // made one, and cleared before it makes another.
  void SetPlayer(IL2Player *Player);
  IL2Player *GetPlayer() const;
  // True when the current player is the built-in one; before a player exists, when the setting
  // "Player Type" says so.
  bool IsInternalPlayer() const;
  // Hands the ReplayGain factor of the playing file to the built-in player; nothing otherwise.
  void SetReplayGain(double Factor) const;
  // Starts the outside player in Winamp mode; true when it had to start it.
  bool EnsureWinampStarted() const;
  // The play queue's next and previous files, from the providers the playlist data module
  // installs; empty without one or at the ends of the queue.
  void SetQueueFileProviders(std::function<QString()> Next, std::function<QString()> Previous);
  void GetNextQueueFile(QString &FileName) const;
  void GetPreviousQueueFile(QString &FileName) const;
  // The two commands that dock the play-queue view in the right side bar or below the track list;
  // the browser view frame owns them, the queue view shows them on its tool bar and menu. nullptr
  // while no browser view frame exists. (The actions are QActions; this layer has no widgets.)
  void SetQueueDockActions(QObject *InSidebar, QObject *InMainView);
  QObject *GetDockQueueInSidebarAction() const;
  QObject *GetDockQueueInMainViewAction() const;

  // ---- Player log
  void AddPlayerLogLine(const QString &Text);
  void ResetPlayerLog();
  void SavePlayerLog() const;
  const QStringList &PlayerLog() const { return FPlayerLog; }

  // ---- Other
  bool IsWMASupported() const;
  void ShowDurvanelMissing() const;
  void StopAutoEnqueue() const;
  static void ProcessMessages();
  // Deletes the program's temporary files: every file of its private temporary folder, and in a
  // folder the user chose only the files named as the program names them.
  void ClearTempFolder() const;
  void DeleteLyricsTempFiles() const;

  // ---- Album and artist pictures. NewFile is where the picture is afterwards: its old path when
  // the move or copy failed. Existing files are never replaced, except by MoveToArtistPictureFolder
  // with Replace.
  void MoveAlbumPictureToStore(const QString &File, const QString &Artist, QString &NewFile, const QString &AlbumFolder,
                               const QString &Album) const;
  // The same, but in an album folder the wanted name is freed by renaming the file that has it.
  void MoveAlbumPictureToStoreEx(const QString &File, const QString &Artist, QString &NewFile,
                                 const QString &AlbumFolder, const QString &Album) const;
  void CopyAlbumPictureToFolder(const QString &File, const QString &Artist, QString &NewFile, const QString &Folder,
                                const QString &Album) const;
  void MoveToArtistPictureFolder(const QString &File, const QString &Name, QString &NewFile, bool Replace) const;

  // ---- Status bar and information popup (application events 12 and 25)
  static void ShowStatusText(const QString &Text, int Panel, int ImageIndex);
  static void ShowInfoPopup(const QString &Caption, const QString &Text);
  // The caption of Panel of the main status bar and of panel 0 of the second bar, kept until the
  // restore puts them back (with no picture).
  void SaveStatusBarTexts(int Panel);
  // The progress area and the Cancel buttons of the status bars (nothing without them).
  void ShowStatusProgress(bool Show) const;
  void SetStatusCancelHandler(std::function<void()> Handler) const;
  void RestoreStatusBarTexts(int Panel);

  // ---- Selection and jobs (the owners install themselves with InstallL2SelectionOwners)
  // Called with a file name and its database id; true counts the file as processed.
  using TFileCallback = std::function<bool(const QString &FileName, qint32 DatabaseID)>;
  IL2FileContainer *GetBrowserContainer() const;
  // The file browser's list while the file browser is active, otherwise the browser container.
  IL2FileContainer *GetActiveContainer() const;
  bool HasBrowserContainer() const { return GetBrowserContainer() != nullptr; }
  // Something is selected in the active list, after selecting all (with the setting "Auto Select
  // Items", or when the user agrees). Closing the question counts as No.
  bool EnsureFilesSelected(bool Ask, bool A, bool B, bool C) const;
  // Runs Callback over the browser's selected files, once per file, stopping at a file that a
  // running job holds or whose pending jobs the user does not want applied first.
  bool ForEachSelectedFile(bool AllowMissing, bool Quiet, const TFileCallback &Callback) const;
  bool ForEachToolFile(const TToolFileList &List, bool AllowMissing, const TFileCallback &Callback) const;
  void CollectSelectedAlbumIds(TIntegerList &AlbumIds) const;
  bool IsJobRunning(bool Any, bool Kind1, bool Kind2, bool Kind4, bool Kind3) const;
  bool IsFileInJobList(const QString &FileName, bool Show) const;
  bool IsFileInPendingJobs(const QString &FileName, bool Show) const;

  // ---- The browser view frame (installed with the selection owners): answers for the frame while
  // it is the active top view; 0, false, empty or -1 otherwise.
  int GetActiveBrowserSubView() const;
  bool IsInformationBrowserActive() const;
  // The right side bar shows the summary (3) or the now-playing page (4).
  bool IsSubView3Active() const;
  bool IsSubView4Active() const;
  void GetBrowserFocusedFile(QString &FileName) const;
  QString GetBrowserFrameSelection() const;
  int GetCurrentCategoryId() const;
  void UpdateStatusBarCounts() const;

private:
  void storeAlbumPicture(const QString &File, const QString &Artist, QString &NewFile, const QString &AlbumFolder,
                         const QString &Album, bool MakeRoom) const;
  QString templateFolder(const QString &Name) const;
  int compareWithFlag(bool UseNatural, const QString &A, const QString &B) const;

  // What the object owns, and the hooks handed to it: declared with the code that uses them, as
  // their templates cost each of the many sources that read this header more than the class does
  // (as std::unique_ptr would: QScopedPointer costs a tenth of it).
  struct TOwned;
  const QScopedPointer<TOwned> FOwned;
  TLumoraSession *FSession = nullptr;
  QStringList FPlayerLog;
  QString FTempFolder;
  QString FPluginFolder;
  QString FLanguageFile;
  QString FPlaceholders[6];
  QObject *FMainForm = nullptr;
  TMIBDataModule *FMIBDataModule = nullptr;
  TMIBHistory *FMIBHistory = nullptr;
  QString FSavedStatusTexts[2];
};

// The application object of the process; nullptr before CreateL2Global and after FreeL2Global.
TL2Global *L2Global();
void CreateL2Global(const QStringList &Arguments = QCoreApplication::arguments());
void FreeL2Global();
