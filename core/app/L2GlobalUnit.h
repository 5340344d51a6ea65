#pragma once

#include "core/app/L2GlobalFoldersUnit.h"
#include "core/app/L2GlobalSelectionUnit.h"
#include "core/text/L2TranslationUnit.h"

#include <QCoreApplication>
#include <QScopedPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class IL2Player;
class QObject;
class TAutoCorrectManager;
class TLumoraSession;
class TMIBDataModule;
class TMIBHistory;
class TRegLumora;

// The one application object of the program. It owns the settings store and the natural sorter,
// and reaches the session and the translation engine, which live for the whole process. The
// objects of the upper layers (data modules, players, plug-ins) are handed to it by their owners.
// Its jobs stand in three classes, each with its own state and source:
// - TL2Global (this class): its life, the settings, the hand-overs, the placeholder texts, the
//   text helpers, the shell calls, the current player and its log, the pictures and the status
//   text;
// - TL2GlobalFolders (L2GlobalFoldersUnit.h): the temporary, plug-in and template folders, the
//   temporary files and the web addresses;
// - TL2GlobalSelection (L2GlobalSelectionUnit.h): the selection and job services, the status bars
//   and the browser view frame's answers.
// It derives from the other two so that every caller reaches them through L2Global(); new code
// belongs in the class that does its job.
class TL2Global : public TL2GlobalFolders, public TL2GlobalSelection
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

private:
  void storeAlbumPicture(const QString &File, const QString &Artist, QString &NewFile, const QString &AlbumFolder,
                         const QString &Album, bool MakeRoom) const;
  int compareWithFlag(bool UseNatural, const QString &A, const QString &B) const;

  // What the object owns, and the hooks handed to it: declared with the code that uses them, as
  // their templates cost each of the many sources that read this header more than the class does
  // (as std::unique_ptr would: QScopedPointer costs a tenth of it).
  struct TOwned;
  const QScopedPointer<TOwned> FOwned;
  TLumoraSession *FSession = nullptr;
  QStringList FPlayerLog;
  QString FLanguageFile;
  QString FPlaceholders[6];
  QObject *FMainForm = nullptr;
  TMIBDataModule *FMIBDataModule = nullptr;
  TMIBHistory *FMIBHistory = nullptr;
};

// The application object of the process; nullptr before CreateL2Global and after FreeL2Global.
TL2Global *L2Global();
void CreateL2Global(const QStringList &Arguments = QCoreApplication::arguments());
void FreeL2Global();
