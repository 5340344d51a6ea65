#pragma once

#include "core/files/ToolFileListUnit.h"
#include "database/management/MultipleArtistsUnit.h"
#include "plugins/PluginTypesHelperUnit.h"
#include "tageditor/wizard/DTEControlCreatorUnit.h"
#include "tageditor/wizard/FieldContainersUnit.h"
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
class QTemporaryDir;
class QPushButton;
class QStackedWidget;
class QTabBar;
class TAdoConnection;
class QToolBar;
class TAlbumDetailUpdateDataModule;
class TLumoraDataModule;
class TManagementDataModule;
class TPlayerGuardView;
class TVXAFieldControl;
class TVXAAudioFile;
class TXMLDTETemplateType;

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

  // Builds the page from a template's text; the dialog starts with the program's layout template.
  void BuildFromTemplate(TXMLDTETemplateType &Template);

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
  // Copies the focused picture's file to a name the user picks (the description, else
  // "Untitled", with the picture file's extension).
  void ExtractPicture();
  // Opens the focused picture's file in the picture program of the settings ("Use ExtPicApp",
  // "ExtPicApp"), started with the file as its one argument, else with the desktop's handler for
  // its type (only a file whose content is a picture).
  void EditPictureInAssociatedApplication();
  // Where Extract asks for the file name; by default the desktop's save dialog. Proposed is the
  // proposed path, Filter the file dialog's filter; an empty answer cancels.
  using TSaveFileChooser = std::function<QString(const QString &Proposed, const QString &Filter)>;
  void SetSaveFileChooser(TSaveFileChooser Chooser) { FChooseSaveFile = std::move(Chooser); }

  QAction *AutoBPMAction() const { return FAutoBPMAction; }
  // The detection range of the BPM buttons' menu (the setting "Min BPM"): 0 the tap-along
  // counter, 50 slow (60-120 BPM), 80 medium (70-140), 120 fast (90-180). Choosing one with a
  // file shown calculates at once.
  void SetBPMRange(int Range);
  // "Calculate BPM": the counter or the detection, as the range says; nothing for another value.
  void CalculateBPM();
  QList<QAction *> BPMRangeActions() const { return FBPMRangeActions; }
  // "Manual BPM": the tap-along counter; after OK its tempo goes into the BPM field.
  void CountBPM();
  // The counter behind it (modal result, 1 after OK, and the tempo as text); by default the
  // counter window.
  using TBPMCounter = std::function<int(QString &BPM)>;
  void SetBPMCounter(TBPMCounter Counter) { FBPMCounter = std::move(Counter); }
  // Detects the beats per minute of the file shown (the range of the setting "Min BPM") into
  // the BPM field; when none are found the field stays and a message says so, unless Quiet (the
  // detection on loading a file).
  void DetectBPM(bool Quiet = false);
  // "Edit Multiple Artists" of the artist field: the artists of the file shown (the field's text
  // as the one artist when the file names one) in their editor; after OK the field shows them and
  // is read-only while there are several.
  void EditMultipleArtists();
  // The editor behind it; by default the multiple-artists window.
  using TArtistsEditor = std::function<bool(TMultipleArtists &Artists)>;
  void SetArtistsEditor(TArtistsEditor Editor) { FArtistsEditor = std::move(Editor); }
  // The editor of a people list field ("TIPL" the involved people, else the musicians).
  void EditPeopleList(const QString &Code);

  // Lyrics and biography text files: Load replaces the field's text with the file's lines (UTF-8,
  // else Windows-1252; any line ends), Save writes the text as UTF-8 with CR LF after every line.
  void LoadTextFile(const QString &Code);
  void SaveTextFile(const QString &Code);
  // The name Save proposes: artist " - " title ("Unknown Artist", "Unknown Title" without the
  // field).
  QString GetDefaultTextFileName() const;
  // The player's position stamp ("[01:23]") goes into the lyrics line of the caret, behind the
  // stamps that lead it; Delete takes out the stamp around the caret.
  void AddTimeStamp();
  void DeleteTimeStamp();
  static QString InsertTimeStamp(const QString &Line, const QString &Stamp);
  // The stamp around column X of Line: from its "[" to its "]" (0-based, inclusive); false when
  // there is none.
  static bool FindTimeStampAtCaret(const QString &Line, int X, int &Start, int &End);
  // Where the time stamps come from (the player's position); without one Add does nothing.
  void SetTimeStampSource(std::function<QString()> Source) { FTimeStamp = std::move(Source); }
  // Where Load asks for a file; by default the desktop's open dialog.
  using TOpenFileChooser = std::function<QString(const QString &Filter)>;
  void SetOpenFileChooser(TOpenFileChooser Chooser) { FChooseOpenFile = std::move(Chooser); }

  // Which tags the file shown can hold, from its name: MPEG or Musepack (ID3v1), ID3v2, Lyrics3v2,
  // Vorbis comments, FLAC, WMA, APEv2, an item of the collection alone (no file, an audio CD
  // track), MP4, WAV. An MPEG file takes APEv2 instead of ID3v2 when UseAPE2.
  struct TFormatFlags
  {
    bool MPEGOrMusepack = false, ID3v2 = false, Lyrics3 = false, VorbisComments = false, FLAC = false, WMA = false,
         APEv2 = false, Database = false, MP4 = false, WAV = false;
  };
  static TFormatFlags FormatFlagsOf(const QString &FileName, bool UseAPE2);
  // A field is edited where one of the file's tags can hold it.
  static bool IsFieldEnabledForFormat(const QString &Code, const TFormatFlags &Flags);
  // Switches the field's controls and buttons; an address field is writable exactly while enabled.
  void SetFieldEnabled(TAbstractContainer *Field, bool Enabled);

  // The leave handler of the text fields: with "Capitalizer" on, the auto correction rewrites a
  // non-empty, unlocked combo, edit or genre text; the artist only while it names one artist.
  void DoCapitalize(TAbstractContainer *Field);
  // Runs the leave handler of the combo that has the focus, so that a text typed last is
  // corrected before the page is saved.
  void CommitActiveCombo();
  // While On, a change of the artist, album, title or album artist sets its sort order field
  // (when there and unlocked) to the sort name of the new text ("The Beatles": "Beatles, The").
  void SetAutoSortOrder(bool On);
  // Sets every sort order field the page has (unlocked, with its base field) from its base field.
  void FillSortOrders();
  // Switches the fields again by the formats the file shown can hold.
  void RefreshFieldStates();
  // Locks or unlocks every field of the tab shown.
  void SetFieldsLocked(bool Locked);
  // Which of the fields the track information answers fill are locked (a field the page does not
  // have is not locked).
  struct TLockedFields
  {
    bool Comments = false, TrackNumber = false, RecordingDate = false, Title = false, TitleSortOrder = false,
         Language = false, Genre = false, BPM = false, Lyrics = false, Remixer = false, Subtitle = false,
         Artist = false, Album = false, Publisher = false;
  };
  TLockedFields GetLockedFields() const;
  // Where "Load images and biography from Database" finds the artist's and the album's pictures
  // and the artist's biography; not owned.
  void SetCollection(TLumoraDataModule *Collection) { FCollection = Collection; }
  // Adds the collection's picture of the artist (type 8, described by the artist's name) and of
  // the album (type 3, the album's name) to the picture field when it is there, enabled and
  // unlocked, and puts the artist's biography into an empty biography field.
  void LoadDatabaseExtras();
  // The player buttons of the Tools menu: Play plays the file shown alone (not an audio CD track).
  void PlayCurrentFile();
  void TogglePause();
  void StopPlaying();
  // The file that played when the dialog opened, while "Auto play files" is on (played again
  // after the dialog closed); else empty.
  QString PreviousTrack() const { return FPreviousTrack; }
  QMenu *ToolsMenu() const { return FToolsMenu; }
  // The program's own skip commands, before Play and after Stop in the Tools menu (not owned).
  void SetPlayerSkipActions(QAction *Rewind, QAction *Forward);
  // The options window at a page; true when it was closed with OK. Without one "Settings" is
  // disabled.
  void SetOptionsWindow(std::function<bool(int Page)> Show);
  // "Settings": the toggles are stored, the options window opens on the tag editor's page and,
  // after OK, the toggles are read again.
  void ShowSettings();
  // What the information plug-ins answer for the file shown ("Download..."); each lookup fills
  // its answer and returns false when none came. Without them "Download..." is disabled.
  struct TInformationLookups
  {
    std::function<bool(const QString &Artist, const QString &Album, int AlbumID, QString &PictureFile)> Album;
    std::function<bool(const QString &Artist, QString &PictureFile, QString &Biography)> Artist;
    std::function<bool(const QString &Artist, const QString &Title, int DetailID, QString &Lyrics)> Lyrics;
    // The tracks of the files (or of an audio CD): false when nothing was asked.
    std::function<bool(const QString &Artist, const QString &Album, const TTrackInputInformation &Input,
                       QString &ResultXml)>
        Tracks;
  };
  void SetInformationLookups(TInformationLookups Lookups);
  QMenu *DownloadMenu() const { return FDownloadMenu; }
  // The three lookups: the page is kept first, then the answer goes into it (the album's cover,
  // the artist's picture and biography, the lyrics).
  void DownloadAlbumInformation();
  void DownloadArtistInformation();
  void DownloadLyrics();
  // The tracks found for all files of the list are shown in "Retrieved Tracks"; what the user
  // accepts becomes the files' pending values (locked fields keep theirs).
  void DownloadTrackInformation();
  // The lengths in whole seconds ("|"-joined, from the files or else the collection) and the
  // names of every file of the list, as a track lookup asks them.
  TTrackInputInformation TrackInput() const;
  // Answers of the plug-ins for the page: a cover (type 3) and an artist picture (type 7) into the
  // picture field when it is there and enabled, the biography and the lyrics (a text that is not
  // blank) into their fields.
  void AddAlbumPicture(const QString &FileName);
  void AddArtistPicture(const QString &FileName);
  void SetBiographyText(const QString &Text);
  void SetLyricsText(const QString &Text);
  // The text of a field; empty when the page does not have it.
  QString GetFieldText(const QString &Code) const;
  QAction *ToolbarAction(const QString &Name) const;

  // Numbers every file from StartNumber in list order into its pending tag (the total the file
  // count WithTotal, else none), then shows the current file again. Nothing without a track field.
  void NumberTracks(int StartNumber, bool WithTotal);
  // "Auto Track Numbering": asks the first number and whether the total is written.
  void AutoTrackNumbering();

  // The filename-to-tag frame below the edit page, in its host panel.
  TFN2TFrame *FN2TFrame() const { return FFN2T; }
  QWidget *FN2TPanel() const { return FFN2TPanel; }
  // "Enable Filename To Tag": the panel shown or hidden, the frame rebuilt after keeping its list.
  void ToggleFN2TActionExecute();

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
  void FillTemplatesMenu();
  // Makes FileName the layout in use: the current file's changes are kept and shown in it.
  void ChooseTemplate(const QString &FileName);
  // "Edit Template": the template designer on the tab shown; after OK the page shows the saved
  // layout with the current file's changes and locks, on the same tab when it still exists.
  void EditTemplate();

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
  void createFN2TFrame();
  // The options window on the page of that navigation node; after OK the settings are read again.
  void showOptionsPage(int NodeId);
  // Hands the file name's values to the fields of the file just loaded.
  void applyFN2T();
  void createToolbar(QLayout *Layout);
  // Builds the page from the layout in use again (the current page saved before): the locked
  // fields of the new layout keep their locks and values.
  void rebuildKeepingLocks();
  // The program's layout template, repaired and brought up to date by the template manager; without
  // one the built-in template is written as "dtegenerated.xml" and becomes the one in use.
  static std::unique_ptr<TXMLDTETemplateType> loadLayoutTemplate();
  // The stored size and position, kept inside the desktop; a missing position centres the window.
  void applyStoredBounds();
  // The page's text fields: leave handlers; the sort order handlers while they are on.
  void connectFieldHandlers();
  void createTools(QToolBar *Bar);
  // The track number with "Auto increase/decrease track number": one more (Direction +1) or one
  // less (-1) than the number shown before, the total as shown before; the first file keeps its
  // own (1 when it has none).
  void autoTrackNumber(int Index, int ShownNumber, int ShownTotal);
  void afterLoad(int Index);
  void checkBPMRange();
  // The file's pictures as the page keeps them, saved once per item into the picture folder.
  QString storedPictures(int Index, TVXAAudioFile &Audio);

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
  TOpenFileChooser FChooseOpenFile;
  TAlbumPictureSetter FSetAlbumPicture;
  std::function<void()> FSuspendWriter, FResumeWriter;
  bool FRegroupResult = false;
  std::function<QString()> FTimeStamp;
  // Load, Save biography; Load, Save lyrics; Add, Delete time stamp.
  QAction *FTextActions[6] = {};
  // The pictures read from the files, kept while the dialog is open (the pending tags hold their
  // data, so the folder goes with the dialog).
  std::unique_ptr<QTemporaryDir> FPictureFolder;
  std::vector<std::optional<QString>> FStoredPictures;
  std::vector<TInfoCacheItem> FInfoCache;
  TLumoraDataModule *FCollection = nullptr;
  // The enabling of the file shown: its formats and whether it could be read.
  TFormatFlags FFormat;
  bool FFormatLoaded = false;
  // +1 after Next, -1 after Back, 0 for a reload of the file shown.
  int FDirection = 0;
  bool FLoading = false;
  // The original file name field shows the file's own name, which the file lacks.
  bool FAutoOriginalName = false;
  std::vector<QMetaObject::Connection> FSortOrderHandlers;
  QMenu *FToolsMenu = nullptr;
  QMenu *FDownloadMenu = nullptr;
  QList<QAction *> FBPMRangeActions;
  // The artists of the file shown.
  TMultipleArtists FArtists;
  TArtistsEditor FArtistsEditor;
  TBPMCounter FBPMCounter;
  std::function<bool(int Page)> FShowOptions;
  TInformationLookups FLookups;
  QWidget *FFN2TPanel = nullptr;
  TFN2TFrame *FFN2T = nullptr;
  // The load under way was asked for by the filename-to-tag frame.
  bool FLoadFromFN2T = false;
  QString FPreviousTrack;
};
