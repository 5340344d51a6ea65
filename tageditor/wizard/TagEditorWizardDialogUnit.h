#pragma once

#include "core/files/ToolFileListUnit.h"
#include "database/management/MultipleArtistsUnit.h"
#include "plugins/PluginTypesHelperUnit.h"
#include "tageditor/wizard/DTEControlCreatorUnit.h"
#include "tageditor/wizard/FieldContainersUnit.h"
#include "tageditor/wizard/TagEditorFieldToolsUnit.h"
#include "tageditor/wizard/TagEditorFilenameToTagUnit.h"
#include "tageditor/wizard/TagEditorLayoutUnit.h"
#include "tageditor/wizard/TagEditorLookupsUnit.h"
#include "tageditor/wizard/TagEditorPicturesUnit.h"
#include "tageditor/wizard/TagEditorPlaybackUnit.h"
#include "tageditor/wizard/TagEditorTextFilesUnit.h"
#include "tagtools/TagEditorInterfaceUnit.h"

#include <QDialog>
#include <QUrl>
#include <QMap>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TFN2TFrame;
class QAction;
class QLabel;
class TVXATrack;
class QMenu;
class QPushButton;
class QStackedWidget;
class QTabBar;
class TAdoConnection;
class QToolBar;
class TAlbumDetailUpdateDataModule;
class TManagementDataModule;
class TPlayerGuardView;
class TVXAFieldControl;

// The template-driven tag editor over one or many files: one page per file, moved between with
// Back and Next. Leaving a changed page writes its pending tag files (the item's ID + ".ID32",
// ".ID31", ".L3" in the private temporary folder) and marks the item processed; locked fields carry
// their values on to the next files. Finish updates the rows of the processed files in one
// transaction; the caller then hands the processed items to the background tag writer.
class TTagEditorWizardDialog : public QDialog, public ITagEditor
{
  Q_OBJECT

public:
  // Files is edited in place (the processed marks); Management and AlbumUpdate may be null (no
  // collection rows to update).
  TTagEditorWizardDialog(TToolFileList &Files, TManagementDataModule *Management,
                         TAlbumDetailUpdateDataModule *AlbumUpdate, QWidget *Parent = nullptr);
  ~TTagEditorWizardDialog() override;

  // The parts of the dialog: the page's layout, its field tools, its text files, its pictures,
  // its lookups and the player buttons.
  TTagEditorLayout &Layout() { return FLayout; }
  TTagEditorFieldTools &FieldTools() { return FFieldTools; }
  TTagEditorTextFiles &TextFiles() { return FTextFiles; }
  TTagEditorPictures &Pictures() { return FPictures; }
  TTagEditorLookups &Lookups() { return FInformation; }
  TTagEditorPlayback &Playback() { return FPlayback; }

  int PageIndex() const { return FPageIndex; }
  int PageCount() const { return FFiles.GetCount(); }
  bool Finished() const { return FFinished; }
  // Whether Finish regrouped the albums (and told the album views): the caller's view then needs
  // no refresh of its own.
  bool RegroupResult() const { return FRegroupResult; }
  // Some file carries a pending tag for the writer (Finish saves the page first).
  bool HasChanges() const;
  const TFieldList &Fields() const { return FFields; }
  TAbstractContainer *FindField(const QString &Code) const { return FFields.Find(Code); }
  QTabBar *TabBar() const { return FTabBar; }
  QStackedWidget *Tabs() const { return FTabs; }
  QPushButton *NextButton() const { return FNextButton; }
  QPushButton *BackButton() const { return FBackButton; }
  QPushButton *AllButton() const { return FAllButton; }
  QPushButton *RevertButton() const { return FRevertButton; }
  QString HeaderText() const;
  // The help page F1 opens for a help context.
  static constexpr int HelpContext = 35;
  static QUrl HelpPage(int Context);
  bool HasLockedField() const;

  // Leaves the current page (saving it when changed) and shows the next one, or finishes at the last.
  void NextPage();
  void PreviousPage();
  // Drops what was saved for the current file (its pending tag files and mark) and shows the
  // file's own tags again.
  void RevertToStored();
  // Steps over every remaining file, carrying the locked fields, then finishes.
  void AllPages();
  // Saves the current page and updates the rows of the processed files; true when the window may close.
  bool Finish();
  // Stores a picture file as an album's picture on the dialog's connection, after Finish updated
  // and regrouped the rows: the album browser's data module in the program. Without one Finish
  // leaves the albums' pictures alone.
  using TAlbumPictureSetter = std::function<bool(TAdoConnection &Connection, const QString &PictureFile, int AlbumID)>;
  void SetAlbumPictureSetter(TAlbumPictureSetter Setter) { FSetAlbumPicture = std::move(Setter); }
  // Pause the background tag writer between two files while Finish rewrites the rows, and let it
  // go on afterwards (also when the rows could not be updated). Finish pauses only a writer that
  // runs (the session's applying-tags flag).
  void SetTagWriterPause(std::function<void()> Suspend, std::function<void()> Resume)
  {
    FSuspendWriter = std::move(Suspend);
    FResumeWriter = std::move(Resume);
  }
  // Saves the current page's changes into its pending tag files; false (with the message shown)
  // when they could not be written: the item then stays unprocessed.
  bool SaveCurrentPage();

  // Web (http, https) and mail addresses only; what else a tag holds is never opened.
  static bool IsOpenableURL(const QString &Text);
  // The button of an address field: opens the address with the desktop's handler when it is one.
  static bool OpenURLFieldTarget(const QString &Text);
  // The field codes the page knows how to read from and write into a file.
  static bool IsEditableCode(const QString &Code);

  // The picture commands (Add, Edit, Remove, Extract, Edit in associated application); they act on
  // the page's picture field and are enabled for the formats that keep pictures.
  QAction *AddPictureAction() const { return FPictureActions[0]; }
  QAction *EditPictureAction() const { return FPictureActions[1]; }
  QAction *RemovePictureAction() const { return FPictureActions[2]; }
  QAction *ExtractPictureAction() const { return FPictureActions[3]; }
  QAction *EditPictureInAssociatedApplicationAction() const { return FPictureActions[4]; }
  // Where Extract asks for the file name; by default the desktop's save dialog. Proposed is the
  // proposed path, Filter the file dialog's filter; an empty answer cancels.
  using TSaveFileChooser = std::function<QString(const QString &Proposed, const QString &Filter)>;
  void SetSaveFileChooser(TSaveFileChooser Chooser) { FChooseSaveFile = std::move(Chooser); }

  QAction *AutoBPMAction() const { return FAutoBPMAction; }
  QList<QAction *> BPMRangeActions() const { return FBPMRangeActions; }

  QMenu *ToolsMenu() const { return FToolsMenu; }
  // The options window at a page; true when it was closed with OK. Without one "Settings" is
  // disabled.
  void SetOptionsWindow(std::function<bool(int Page)> Show);
  // "Settings": the toggles are stored, the options window opens on the tag editor's page and,
  // after OK, the toggles are read again.
  void ShowSettings();
  QMenu *DownloadMenu() const { return FDownloadMenu; }
  // The text of a field; empty when the page does not have it.
  QString GetFieldText(const QString &Code) const;
  QAction *ToolbarAction(const QString &Name) const;

  // Numbers every file from StartNumber in list order into its pending tag (the total the file
  // count WithTotal, else none), then shows the current file again. Nothing without a track field.
  void NumberTracks(int StartNumber, bool WithTotal);
  // "Auto Track Numbering": asks the first number and whether the total is written.
  void AutoTrackNumbering();

  // The filename-to-tag frame below the edit page, in its host panel.
  TTagEditorFilenameToTag &FilenameToTag() { return FFilenameToTag; }
  TFN2TFrame *FN2TFrame() const { return FFilenameToTag.Frame(); }
  QWidget *FN2TPanel() const { return FFilenameToTag.Panel(); }

  // ITagEditor. The "Save ID3v1 tag" and "Save Lyrics3v2 tag" toggles read their settings.
  TToolFileList &GetFileList() override { return FFiles; }
  bool GetUseCapitalizer() const override;
  bool GetSaveID3v1() const override;
  bool GetSaveLyrics3() const override;
  QString GetNextFileName() const override;
  int GetPageIndex() const override { return FFinished ? FFiles.GetCount() : FPageIndex; }
  int GetCurrentIndex() const override { return GetPageIndex(); }
  QString GetCurrentFileName() const override;
  bool IsEditPageActive() const override { return !FFinished && FFiles.GetCount() > 0; }
  void SetFN2TCollapsed(bool Collapsed) override;
  void HideFN2T() override;
  void LoadCurrentFile(bool Revert, bool FromFN2T) override;
  void SetComboFieldValue(const QString &Value, const QString &Code, bool Overwrite, const QString &Token) override;
  void SetComboButtonFieldValue(const QString &Value, const QString &Code, bool Overwrite,
                                const QString &Token) override;
  void SetTrackFieldValue(const QString &Value, const QString &Code, bool CurrentPart, const QString &Token) override;
  void SetYearFieldValue(const QString &Value, const QString &Code, const QString &Token) override;
  void SetMaskFieldValue(const QString &Value, const QString &Code, const QString &Token) override;
  void SetSpinFieldValue(const QString &Value, const QString &Code, const QString &Token) override;
  // The options window on the filename-to-tag page; after OK the frame is rebuilt from it.
  void ShowFN2TSettings() override;
  TInfoCacheItem *GetInfoCacheItem(int Index) override;

  // Cancel: after changes asks before the pending tag files are dropped.
  void reject() override;
  // Stores the toggles whenever the window closes.
  void done(int Result) override;

  // The check items of the toolbar, read from their settings when the dialog is made and stored
  // when it closes ("Auto Assign Original Filename" has no item).
  enum TToggle {
    tgSaveID31,
    tgSaveLyrics3,
    tgAutoIncTrack,
    tgAutoSetTotalTracks,
    tgAutoSortOrder,
    tgAutoPlay,
    tgAutoBPM,
    tgUseCapitalizer,
    tgLoadDatabaseData,
    tgGetOriginalFileName,
    tgCount
  };
  QAction *ToggleAction(TToggle Toggle) const { return FToggles[Toggle]; }
  void LoadSettings();
  void SaveSettings() const;
  // The "Templates" menu: "Edit Template" and the layout templates by their descriptions.
  QMenu *TemplatesMenu() const { return FTemplatesMenu; }

protected:
  bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
  void loadPage(int Index);
  void updateButtons();
  void updateRevertButton();
  void removePendingFiles(int Index);
  // The file was missing when it was added, is an audio CD track, or the session is offline: it
  // is edited from its collection row.
  bool isOffline(int Index) const;
  // The pending tag files another window wrote for the files become their pending values: what
  // differs from the file shows as changed on the page and is written at Finish.
  void adoptPendingTagFiles();
  // Writes the item's pending tag files from its file and Values and marks it processed; on a
  // failure (named in a message) the item is left unprocessed without pending files.
  bool writePendingTags(int Index, const QMap<QString, QString> &Values);
  QString titleOf(int Index) const;
  // An album without picture takes the one of the item's pending tag: the front cover, else the
  // back cover, else one of type "other", else the first.
  void updateAlbumPicture(int Index);
  void createActions();
  // The options window on the page of that navigation node; after OK the settings are read again.
  void showOptionsPage(int NodeId);
  void createToolbar(QLayout *Layout);
  // The stored size and position, kept inside the desktop; a missing position centres the window.
  void applyStoredBounds();
  void createTools(QToolBar *Bar);
  void afterLoad(int Index);

  // The parts reach the page, its files and its actions.
  friend class TTagEditorLayout;
  friend class TTagEditorFieldTools;
  friend class TTagEditorTextFiles;
  friend class TTagEditorPictures;
  friend class TTagEditorLookups;
  friend class TTagEditorPlayback;
  friend class TTagEditorFilenameToTag;

  TToolFileList &FFiles;
  TManagementDataModule *FManagement;
  TAlbumDetailUpdateDataModule *FAlbumUpdate;
  TFieldList FFields;
  std::vector<TTabParentControl> FTabHosts;
  // Per item: the values written into its pending tag files, by field code.
  std::vector<QMap<QString, QString>> FPending;
  int FPageIndex = 0;
  bool FFinished = false;
  bool FLockNoticeShown = false;
  bool FAll = false;
  QLabel *FHeader = nullptr;
  QLabel *FInfo = nullptr;
  QTabBar *FTabBar = nullptr;
  QStackedWidget *FTabs = nullptr;
  QPushButton *FBackButton = nullptr;
  QPushButton *FNextButton = nullptr;
  QPushButton *FAllButton = nullptr;
  QPushButton *FCancelButton = nullptr;
  QPushButton *FRevertButton = nullptr;
  QAction *FPictureActions[5] = {};
  QAction *FAutoBPMAction = nullptr;
  QAction *FToggles[tgCount] = {};
  QMenu *FTemplatesMenu = nullptr;
  QAction *FManualBPMAction = nullptr;
  QAction *FEditMultipleArtistsAction = nullptr;
  TSaveFileChooser FChooseSaveFile;
  TAlbumPictureSetter FSetAlbumPicture;
  std::function<void()> FSuspendWriter, FResumeWriter;
  bool FRegroupResult = false;
  // Load, Save biography; Load, Save lyrics; Add, Delete time stamp.
  QAction *FTextActions[6] = {};
  std::vector<TInfoCacheItem> FInfoCache;
  // The enabling of the file shown: its formats and whether it could be read.
  TTagEditorFieldTools::TFormatFlags FFormat;
  bool FFormatLoaded = false;
  // +1 after Next, -1 after Back, 0 for a reload of the file shown.
  int FDirection = 0;
  bool FLoading = false;
  // The original file name field shows the file's own name, which the file lacks.
  bool FAutoOriginalName = false;
  QMenu *FToolsMenu = nullptr;
  QMenu *FDownloadMenu = nullptr;
  QList<QAction *> FBPMRangeActions;
  // The artists of the file shown.
  TMultipleArtists FArtists;
  std::function<bool(int Page)> FShowOptions;
  // The load under way was asked for by the filename-to-tag frame.
  bool FLoadFromFN2T = false;
  // Declared last: they are made once the members above are, and go first.
  TTagEditorLayout FLayout{*this};
  TTagEditorFieldTools FFieldTools{*this};
  TTagEditorTextFiles FTextFiles{*this};
  TTagEditorPictures FPictures{*this, FFiles.GetCount()};
  TTagEditorLookups FInformation{*this};
  TTagEditorPlayback FPlayback{*this};
  TTagEditorFilenameToTag FFilenameToTag{*this};
};
