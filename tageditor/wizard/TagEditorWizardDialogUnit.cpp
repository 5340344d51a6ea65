// The tag editor: its window, its toolbar and settings, and going from file to file: a page loaded
// from its file (or from what was kept for it), kept when left, written into pending tag files, and
// all of them saved by Finish.

#include "tageditor/wizard/TagEditorWizardDialogUnit.h"

#include "audiofile/VXAAudioFileFormatsUnit.h"
#include "audiofile/VXAAudioFileUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/app/ChangeAnnouncementsUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "platform/MessageBoxService.h"
#include "tagtools/filename/FN2TFrameUnit.h"
#include "tagtools/EditMultipleArtistsFormUnit.h"
#include "tagtools/BPMCounterToolBaseFormUnit.h"
#include "tageditor/templates/DTETemplateUnit.h"
#include "tageditor/templates/TagEditorAdjustTemplateFormUnit.h"
#include "core/settings/DesktopGeometryUnit.h"
#include "tageditor/grid/TagApplyGuardsUnit.h"
#include "ui/controls/VXABitButtonUnit.h"
#include "tageditor/fields/VXAGenre.h"
#include "tageditor/fields/VXAMemoUnit.h"
#include "tageditor/fields/VXAPictureListUnit.h"
#include "tageditor/fields/VXAComboButtonUnit.h"
#include "platform/Paths.h"
#include "tageditor/fields/VXASpeedButtonMaskEdit.h"
#include "tageditor/fields/VXASpeedButtonSpin.h"
#include "tageditor/fields/VXATrack.h"
#include "ui/look/ProgramPicturesUnit.h"
#include "audiofile/PlayerGuardViewUnit.h"
#include "tageditor/wizard/TagEditorFieldValuesUnit.h"
#include "database/management/AlbumDetailUpdateDataModuleUnit.h"
#include "database/management/ManagementDataModuleUnit.h"
#include "tageditor/wizard/AutoTrackNumberFormUnit.h"
#include "tags/TagLibrarySettings.h"
#include "tageditor/fields/VXACommentUnit.h"
#include "ui/dialogs/DSAMsgUnit.h"
#include "ui/progress/JobListUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "tageditor/fields/VXAButtonEditUnit.h"
#include "tageditor/fields/VXACombo.h"
#include "tageditor/fields/VXAEdit.h"
#include "tageditor/fields/VXAFieldControlUnit.h"
#include "tageditor/fields/VXAImageComboUnit.h"
#include "tagtools/Lyrics3ToolUnit.h"
#include "tagtools/MPEGAnalyzeFormUnit.h"
#include "tageditor/grid/SubtrackWizardDialogUnit.h"
#include "tagtools/TagExaminerFormUnit.h"
#include "ui/controls/FeCapPnl.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QTabBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QDateTime>
#include <QDir>
#include <QActionGroup>

#include <algorithm>
#include <utility>

using namespace TagEditorDialog;

// Surrounding blanks are dropped and the rest is parsed strictly, so a malformed address is
// refused rather than mended. The scheme alone is not enough: "http:" without a host and "mailto:"
// without an address both give false, as do an empty text and a bare word without a scheme.
bool TTagEditorWizardDialog::IsOpenableURL(const QString &Text)
{
  // A tag comes from a file from anywhere: only web and mail addresses are opened, never a
  // program or a local file.
  const QUrl url(Text.trimmed(), QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  return url.isValid() &&
         (((scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty()) ||
          (scheme == QLatin1String("mailto") && !url.path().isEmpty()));
}

// The check is made again here, so a caller cannot skip it, and the text is trimmed and parsed in
// the same way as in the check, so the address opened is the one that was tested. False means
// either that the text was refused or that the desktop did not take the address.
bool TTagEditorWizardDialog::OpenURLFieldTarget(const QString &Text)
{
  if (!IsOpenableURL(Text))
    return false;
  return QDesktopServices::openUrl(QUrl(Text.trimmed(), QUrl::StrictMode));
}

bool TTagEditorWizardDialog::IsEditableCode(const QString &Code) { return isEditableCode(Code); }

// FPending and FInfoCache get one entry for each file, and the file's index in the list is the
// index in both; a negative count is taken as zero. The constructor builds the window, toolbar and
// layout but does not call loadPage itself.
TTagEditorWizardDialog::TTagEditorWizardDialog(TToolFileList &Files, TManagementDataModule *Management,
                                               TAlbumDetailUpdateDataModule *AlbumUpdate, QWidget *Parent)
    : QDialog(Parent), FFiles(Files), FManagement(Management), FAlbumUpdate(AlbumUpdate),
      FPending(size_t(std::max(0, Files.GetCount()))), FInfoCache(size_t(std::max(0, Files.GetCount())))
{
  setObjectName(QStringLiteral("TagEditorWizardDialog"));
  setWindowTitle(QStringLiteral("Tag Editor"));
  // The minimum width set below is larger than this one, so the window is at least 704 wide. With
  // settings at hand, applyStoredBounds later replaces this size.
  resize(656, 584);
  // The bottom toolbar fits whole from this width on.
  setMinimumSize(704, 400);
  auto *layout = new QVBoxLayout(this);
  FHeader = new QLabel(this);
  FHeader->setObjectName(QStringLiteral("HeaderLabel"));
  QFont bold = FHeader->font();
  bold.setBold(true);
  FHeader->setFont(bold);
  FInfo = new QLabel(this);
  FInfo->setObjectName(QStringLiteral("InfoLabel"));
  FInfo->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto *header = new QHBoxLayout;
  auto *headerTexts = new QVBoxLayout;
  headerTexts->addWidget(FHeader);
  headerTexts->addWidget(FInfo);
  header->addLayout(headerTexts, 1);
  auto *picture = new QLabel(this);
  picture->setObjectName(QStringLiteral("HeaderImage"));
  // The picture is decoration: when it cannot be loaded the failure is logged and the dialog opens
  // without it.
  try {
    picture->setPixmap(QPixmap::fromImage(LoadProgramPicture(QStringLiteral("DLG"), QStringLiteral("tageditor"))));
  } catch (const std::exception &Error) {
    LogMessage(QStringLiteral("Load Resource Error: ") + QString::fromUtf8(Error.what()), llWarning);
  }
  header->addWidget(picture, 0, Qt::AlignRight | Qt::AlignTop);
  layout->addLayout(header);
  // F1: the tag editor's page of the help.
  setProperty("HelpContext", HelpContext);
  auto *help = new QShortcut(QKeySequence::HelpContents, this);
  connect(help, &QShortcut::activated, this, [] { QDesktopServices::openUrl(HelpPage(HelpContext)); });
  FTabBar = new QTabBar(this);
  FTabBar->setObjectName(QStringLiteral("TemplateTabBar"));
  FTabBar->setExpanding(false);
  layout->addWidget(FTabBar);
  FTabs = new QStackedWidget(this);
  FTabs->setObjectName(QStringLiteral("TemplateTabs"));
  layout->addWidget(FTabs, 1);
  // A tab and its page are matched by their index alone, so both have to be filled in the same
  // order.
  connect(FTabBar, &QTabBar::currentChanged, FTabs, &QStackedWidget::setCurrentIndex);
  layout->addWidget(FFilenameToTag.CreatePanel());

  auto *buttons = new QHBoxLayout;
  FBackButton = new QPushButton(QStringLiteral("< &Back"), this);
  FBackButton->setObjectName(QStringLiteral("BackButton"));
  FNextButton = new QPushButton(QStringLiteral("&Next >"), this);
  FNextButton->setObjectName(QStringLiteral("NextButton"));
  // Pressing Enter goes on to the next file, and on the last page it finishes, because NextPage
  // serves both.
  FNextButton->setDefault(true);
  FAllButton = new QPushButton(QStringLiteral("&All >>"), this);
  FAllButton->setObjectName(QStringLiteral("AllButton"));
  FCancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  FCancelButton->setObjectName(QStringLiteral("CancelButton"));
  FRevertButton = new QPushButton(QStringLiteral("&Revert to stored"), this);
  FRevertButton->setObjectName(QStringLiteral("RevertButton"));
  buttons->addWidget(FRevertButton);
  buttons->addStretch(1);
  buttons->addWidget(FBackButton);
  buttons->addWidget(FNextButton);
  buttons->addWidget(FAllButton);
  buttons->addSpacing(12);
  buttons->addWidget(FCancelButton);
  layout->addLayout(buttons);
  // The toolbar has to exist before the constructor goes on: the toggles are created and get their
  // stored values there, and the test of "Auto play files" further down reads one of them.
  createToolbar(layout);
  connect(FBackButton, &QPushButton::clicked, this, &TTagEditorWizardDialog::PreviousPage);
  connect(FNextButton, &QPushButton::clicked, this, &TTagEditorWizardDialog::NextPage);
  connect(FAllButton, &QPushButton::clicked, this, &TTagEditorWizardDialog::AllPages);
  connect(FCancelButton, &QPushButton::clicked, this, &TTagEditorWizardDialog::reject);
  connect(FRevertButton, &QPushButton::clicked, this, &TTagEditorWizardDialog::RevertToStored);

  createActions();
  FFilenameToTag.Create();
  applyStoredBounds();
  // With "Auto play files" the file playing now is played again once the dialog closed.
  if (FToggles[tgAutoPlay]->isChecked())
    FPlayback.RememberPlayingFile();
  // The template is owned here and freed when the constructor ends, so what is built from it must
  // not keep pointers into it.
  std::unique_ptr<TXMLDTETemplateType> layoutTemplate = TTagEditorLayout::LoadLayoutTemplate();
  FLayout.BuildFromTemplate(*layoutTemplate);
  if (TLumoraSession *session = TLumoraSession::GetSession())
    session->SetTagEditorOpen(true);
}

// Takes back the mark the constructor set. The session is asked for again because there may be
// none at either time.
TTagEditorWizardDialog::~TTagEditorWizardDialog()
{
  if (TLumoraSession *session = TLumoraSession::GetSession())
    session->SetTagEditorOpen(false);
}

// On a resize of a tab's frame, this goes through the fields whose control sits directly on that
// frame and fits them to its new width. The event is handed on to QDialog in each case, so the
// frame still gets its own resize.
bool TTagEditorWizardDialog::eventFilter(QObject *Watched, QEvent *Event)
{
  // Anchored rows widen with their tab.
  if (Event->type() == QEvent::Resize)
    if (auto *frame = qobject_cast<QWidget *>(Watched))
      for (int i = 0; i < FFields.Count(); ++i)
        if (QWidget *control = FFields.At(i)->Control; control && control->parentWidget() == frame) {
          // Numbers and dates keep their width.
          const quint8 kind = FFields.At(i)->Kind;
          if (kind == 2 || kind == 4 || kind == 6)
            continue;
          // The file information block is handled before the cast below, because its control is
          // treated as a plain widget and not as a field row. Its width has its own margin: a
          // frame 600 wide gives 451, and a value starting at x 100 in it becomes 451 - 100 - 8 =
          // 343 wide. Values that were not created are null and skipped.
          if (auto *info = dynamic_cast<TStaticContainer *>(FFields.At(i))) {
            control->resize(std::max(300, frame->width() - 149), control->height());
            for (QWidget *value : std::initializer_list<QWidget *>{
                     info->FolderEdit, info->FileNameEdit, info->ValueLabels[0], info->ValueLabels[1],
                     info->ValueLabels[2], info->ValueLabels[3], info->ValueLabels[4]})
              if (value)
                value->resize(control->width() - value->x() - 8, value->height());
            continue;
          }
          // The cast is not checked, so the control of a field that is not a TStaticContainer must
          // be a TVXAFieldControl. A new kind of field with another control needs its own branch
          // above.
          auto *row = static_cast<TVXAFieldControl *>(control);
          // The row leaves 16 pixels of the frame free and does not shrink below 300: a frame of
          // 500 gives a row of 484, a frame of 200 still gives 300.
          const int w = std::max(300, frame->width() - 16);
          row->resize(w, row->height());
          if (auto *genre = dynamic_cast<TAbstractVXAGenre *>(row)) {
            genre->AdjustComboWidth();
            continue;
          }
          // Memos and lists get the new row width alone; no button position or edit width is set
          // for them here.
          if (dynamic_cast<TVXAMemo *>(row) || dynamic_cast<TVXAListControl *>(row))
            continue;
          // The button is placed first, because the edit's width is measured up to it. In a row
          // 484 wide with a button of 24, the button goes to 458, and an edit starting at 120
          // becomes 458 - 120 - 4 = 334 wide.
          if (row->Button()) {
            row->SetButtonLeft(w - row->ButtonWidth() - 2);
            row->SetEditWidth(row->ButtonLeft() - row->EditLeft() - 4);
          } else {
            row->SetEditWidth(w - row->EditLeft() - 2);
          }
        }
  return QDialog::eventFilter(Watched, Event);
}

// An item without a usable file name is named by its place counted from one: index 2 gives
// "Untitled Track 3".
QString TTagEditorWizardDialog::titleOf(int Index) const
{
  const QString name = QFileInfo(FFiles.GetFileName(Index)).fileName();
  return name.trimmed().isEmpty() ? QStringLiteral("Untitled Track %1").arg(Index + 1) : name;
}

// The page is looked for on disk at each call. For context 120 that is 120.html in the help
// folder, then index.html there; the online address is used when neither exists.
QUrl TTagEditorWizardDialog::HelpPage(int Context)
{
  // The help shipped with the program: the context's page, else its contents; without it the
  // online contents.
  const QString help = TL2Global::GetResourceFolder() + QStringLiteral("help/");
  for (const QString &page : {help + QStringLiteral("%1.html").arg(Context), help + QStringLiteral("index.html")})
    if (QFileInfo::exists(page))
      return QUrl::fromLocalFile(page);
  return QUrl(TL2Global::GetHelpTOCURL());
}

QString TTagEditorWizardDialog::HeaderText() const { return FHeader->text(); }

// A locked value is written into each file whose page is left, so NextPage and AllPages ask this
// before moving on to tell the user.
bool TTagEditorWizardDialog::HasLockedField() const
{
  for (int i = 0; i < FFields.Count(); ++i)
    if (FFields.At(i)->IsLocked())
      return true;
  return false;
}

// The actions belong to the dialog and carry object names, by which ToolbarAction can find them.
// They are kept in arrays as well, where the position in the table here is the index, so moving a
// row changes which action an index gives.
void TTagEditorWizardDialog::createActions()
{
  const struct
  {
    const char *Name, *Caption, *Hint;
    std::function<void()> Run;
  } textActions[] = {
      {"actLoadBIO", "Load...", "Load the biography from a text file",
       [this] { FTextFiles.LoadTextFile(QStringLiteral("TBIO")); }},
      {"actSaveBIO", "&Save...", "Save the biography as a text file",
       [this] { FTextFiles.SaveTextFile(QStringLiteral("TBIO")); }},
      {"actLoadLyrics", "Load...", "Load the lyrics from a text file",
       [this] { FTextFiles.LoadTextFile(QStringLiteral("TLYRI")); }},
      {"actSaveLyrics", "Save...", "Save the lyrics as a text file",
       [this] { FTextFiles.SaveTextFile(QStringLiteral("TLYRI")); }},
      {"actAddTimeStamp", "Add", "Add a time stamp of the playing position to the line",
       [this] { FTextFiles.AddTimeStamp(); }},
      {"actDeleteTimeStamp", "Remove", "Remove the time stamp at the cursor", [this] { FTextFiles.DeleteTimeStamp(); }},
  };
  // The count is written out and must match the rows of textActions and the size of FTextActions.
  for (int i = 0; i < 6; ++i) {
    FTextActions[i] = new QAction(QString::fromLatin1(textActions[i].Caption), this);
    FTextActions[i]->setToolTip(QString::fromLatin1(textActions[i].Hint));
    FTextActions[i]->setObjectName(QString::fromLatin1(textActions[i].Name));
    connect(FTextActions[i], &QAction::triggered, this, textActions[i].Run);
  }

  FAutoBPMAction = new QAction(QStringLiteral("Auto BPM"), this);
  FAutoBPMAction->setObjectName(QStringLiteral("actAutoBPM"));
  connect(FAutoBPMAction, &QAction::triggered, this, [this] { FFieldTools.DetectBPM(); });
  FManualBPMAction = new QAction(QStringLiteral("Manual BPM"), this);
  FManualBPMAction->setObjectName(QStringLiteral("actBPMCounter"));
  connect(FManualBPMAction, &QAction::triggered, this, [this] { FFieldTools.CountBPM(); });
  // The field tools reach the BPM counter and the artists form through callbacks, so this dialog
  // is passed to both forms as their parent.
  FFieldTools.SetBPMCounter([this](QString &BPM) { return TBPMCounterToolBaseForm::Execute(BPM, this); });
  FEditMultipleArtistsAction = new QAction(QStringLiteral("Edit Multiple Artists"), this);
  FEditMultipleArtistsAction->setObjectName(QStringLiteral("EditMultipleArtistsAction"));
  FEditMultipleArtistsAction->setToolTip(QStringLiteral("Edit Multiple Artists"));
  connect(FEditMultipleArtistsAction, &QAction::triggered, this, [this] { FFieldTools.EditMultipleArtists(); });
  FFieldTools.SetArtistsEditor(
      [this](TMultipleArtists &Artists) { return TEditMultipleArtistsForm::Execute(Artists, this); });

  // A row without a method is a command of the picture list itself; a row with one is carried out
  // by FPictures. The rows without a method have to come first and in the order of listCommands,
  // since both are read with the same index: row 1, "Edit...", takes EditPictureDialog.
  const struct
  {
    const char *Name, *Caption;
    void (TTagEditorPictures::*Run)();
  } actions[] = {
      {"AddPictureAction", "Add...", nullptr},
      {"EditPictureAction", "Edit...", nullptr},
      {"RemovePictureAction", "Remove", nullptr},
      {"ExtractPictureAction", "Extract...", &TTagEditorPictures::ExtractPicture},
      {"EditPictureInAssociatedApplicationAction", "Edit in associated application",
       &TTagEditorPictures::EditPictureInAssociatedApplication},
  };
  void (TVXAPictureList::*listCommands[])() = {&TVXAPictureList::AddPictureDialog, &TVXAPictureList::EditPictureDialog,
                                               &TVXAPictureList::RemoveSelected};
  for (int i = 0; i < 5; ++i) {
    auto *action = new QAction(QString::fromLatin1(actions[i].Caption), this);
    action->setObjectName(QString::fromLatin1(actions[i].Name));
    FPictureActions[i] = action;
    if (const auto run = actions[i].Run) {
      connect(action, &QAction::triggered, this, [this, run] { (FPictures.*run)(); });
    } else {
      // The method pointer is copied into the handler, because listCommands is gone by the time
      // the action is used.
      const auto command = listCommands[i];
      connect(action, &QAction::triggered, this, [this, command] {
        // The picture field is looked up when the action fires and not when it is created, as
        // createActions runs before the layout is built. A layout without pictures makes the
        // command do nothing.
        if (auto *field = dynamic_cast<TPictureContainer *>(FFields.Find(QStringLiteral("TPIC"))))
          (field->Pictures()->*command)();
      });
    }
  }
}

// True when the list marks the file as missing, when it is a CD track, or when the session works
// offline. Exists is the mark kept in the list, not a look at the disk. Loading and saving then
// take the tags from the collection's row instead of the file, and Finish updates that one row.
bool TTagEditorWizardDialog::isOffline(int Index) const
{
  const TLumoraSession *session = TLumoraSession::GetSession();
  return !FFiles.GetItem(Index).Exists || TVXAClassHelper::IsCDTrackFile(FFiles.GetFileName(Index)) ||
         (session && session->OfflineMode());
}

// This and the next two read the toolbar's toggles and not the stored settings, so a switch
// flipped in the open dialog counts at once, before SaveSettings stores it.
bool TTagEditorWizardDialog::GetUseCapitalizer() const { return FToggles[tgUseCapitalizer]->isChecked(); }

bool TTagEditorWizardDialog::GetSaveID3v1() const { return FToggles[tgSaveID31]->isChecked(); }

bool TTagEditorWizardDialog::GetSaveLyrics3() const { return FToggles[tgSaveLyrics3]->isChecked(); }

namespace TagEditorDialog {

// The toolbar's check items in their order, with their settings and their values without settings.
struct TToggleItem
{
  const char *Caption;
  const char *Name;
  // The getter and setter are kept as member pointers, so LoadSettings and SaveSettings can treat
  // all toggles in one loop.
  bool (TRegLumora::*Get)();
  void (TRegLumora::*Set)(bool);
  bool Default;
};

// The place of a row is its tg index: createToolbar makes FToggles[i] from row i, and the rest of
// the code picks toggles by tg name. A row out of place would tie a toggle to another one's
// setting, and a row left out would leave null pointers at the end for the loops to call.
const TToggleItem kToggleItems[TTagEditorWizardDialog::tgCount] = {
    {"Save ID3v1 tag", "actSaveID31", &TRegLumora::GetSaveID31, &TRegLumora::SetSaveID31, true},
    {"Save Lyrics3v2 tag", "actSaveLyrics3", &TRegLumora::GetSaveL32, &TRegLumora::SetSaveL32, false},
    {"Auto increase/decrease track number", "actAutoIncTrack", &TRegLumora::GetAutoIncTrack,
     &TRegLumora::SetAutoIncTrack, false},
    {"Auto assign total track number", "actAutoSetTotalTracks", &TRegLumora::GetAutoTotalTrack,
     &TRegLumora::SetAutoTotalTrack, false},
    {"Auto assign sort order", "actAutoSortOrder", &TRegLumora::GetAutoSetSortOrder, &TRegLumora::SetAutoSetSortOrder,
     true},
    {"Auto play files", "actAutoPlay", &TRegLumora::GetDynamicAutoPlay, &TRegLumora::SetDynamicAutoPlay, false},
    {"Auto calculate BPM (For MP3 files)", "actAutoBPM", &TRegLumora::GetAutoBPMActive, &TRegLumora::SetAutoBPMActive,
     false},
    // Without settings (a page built on its own) no auto correction is made.
    {"Capitalizer", "actUseCapitalizer", &TRegLumora::GetUseCapitalizer, &TRegLumora::SetUseCapitalizer, false},
    {"Load images and biography from Database", "actLoadDatabaseData", &TRegLumora::GetLoadDatabaseData,
     &TRegLumora::SetLoadDatabaseData, false},
    {"Auto Assign Original Filename", "actGetOriginalFileName", &TRegLumora::GetGetOrgFilename,
     &TRegLumora::SetGetOrgFilename, true},
};

} // namespace TagEditorDialog

// The buttons are added from left to right, and the two calls at the end need what was made before
// them: LoadSettings writes into the toggles, and FillTemplatesMenu comes after the menu it fills
// has been created.
void TTagEditorWizardDialog::createToolbar(QLayout *Layout)
{
  auto *bar = new QToolBar(this);
  bar->setObjectName(QStringLiteral("BottomToolBar"));
  bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  auto *templatesButton = new QToolButton(bar);
  templatesButton->setObjectName(QStringLiteral("TemplatesButton"));
  templatesButton->setText(QStringLiteral("Templates"));
  templatesButton->setPopupMode(QToolButton::InstantPopup);
  FTemplatesMenu = new QMenu(templatesButton);
  // Each template shows its file as its hint.
  FTemplatesMenu->setToolTipsVisible(true);
  templatesButton->setMenu(FTemplatesMenu);
  bar->addWidget(templatesButton);
  bar->addSeparator();
  auto *numbering =
      bar->addAction(QStringLiteral("Auto Track Numbering"), this, &TTagEditorWizardDialog::AutoTrackNumbering);
  numbering->setObjectName(QStringLiteral("AutoTrackAction"));
  bar->addSeparator();
  createTools(bar);
  bar->addWidget(new QLabel(QStringLiteral("Active Settings:  "), bar));
  // The toggles sit in one drop-down so that the row fits the window.
  auto *settingsButton = new QToolButton(bar);
  settingsButton->setObjectName(QStringLiteral("ActiveSettingsButton"));
  settingsButton->setText(QStringLiteral("Toggles"));
  settingsButton->setPopupMode(QToolButton::InstantPopup);
  auto *menu = new QMenu(settingsButton);
  for (int i = 0; i < tgCount; ++i) {
    auto *action = new QAction(QString::fromLatin1(kToggleItems[i].Caption), this);
    action->setObjectName(QString::fromLatin1(kToggleItems[i].Name));
    action->setCheckable(true);
    action->setChecked(kToggleItems[i].Default);
    FToggles[i] = action;
    // Added to the dialog as well as to the menu, so that a shortcut such as Ctrl+U works while
    // the drop-down is closed.
    addAction(action);
    // This toggle has no entry in the menu, but it is created, loaded and saved like the others,
    // and loadPage reads it.
    if (i != tgGetOriginalFileName)
      menu->addAction(action);
  }
  // Switched on, the total of the track row becomes the number of files at once.
  connect(FToggles[tgAutoSetTotalTracks], &QAction::triggered, this, [this](bool Checked) {
    if (auto *track = dynamic_cast<TTrackContainer *>(FFields.Find(QStringLiteral("TRCK"))); track && Checked)
      track->Track()->SetTotalTrack(FFiles.GetCount());
  });
  // The handlers hang on triggered, which a user's click sends but setChecked does not.
  // LoadSettings can therefore set the check marks without running any of them.
  connect(FToggles[tgSaveID31], &QAction::triggered, this, [this] { FFieldTools.RefreshFieldStates(); });
  connect(FToggles[tgAutoSortOrder], &QAction::triggered, this, [this](bool Checked) {
    if (Checked)
      FFieldTools.FillSortOrders();
    FFieldTools.SetAutoSortOrder(Checked);
  });
  FToggles[tgUseCapitalizer]->setToolTip(QStringLiteral("Use Auto Correction"));
  FToggles[tgUseCapitalizer]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_U));
  settingsButton->setMenu(menu);
  bar->addWidget(settingsButton);
  Layout->addWidget(bar);
  LoadSettings();
  FLayout.FillTemplatesMenu();
}

// Without the global object nothing is read, and the toggles keep the defaults that createToolbar
// gave them from the table.
void TTagEditorWizardDialog::LoadSettings()
{
  if (!L2Global())
    return;
  TRegLumora &settings = L2Global()->Settings();
  int index = 0;
  for (const TToggleItem &item : kToggleItems)
    FToggles[index++]->setChecked((settings.*item.Get)());
}

// Called when the dialog closes and before the options window opens. It stores the toggles, the
// window's place and size and, where the filename-to-tag frame exists, that frame's settings.
void TTagEditorWizardDialog::SaveSettings() const
{
  if (!L2Global())
    return;
  TRegLumora &settings = L2Global()->Settings();
  int index = 0;
  for (const TToggleItem &item : kToggleItems) {
    const bool checked = FToggles[index++]->isChecked();
    (settings.*item.Set)(checked);
  }
  // The position is measured with the window frame and the size without it, just as move and
  // resize take them in applyStoredBounds. Mixing in another measure would make the window creep a
  // little at each opening.
  settings.SetDynamicWidth(width());
  settings.SetDynamicHeight(height());
  settings.SetDynamicLeft(x());
  settings.SetDynamicTop(y());
  if (TFN2TFrame *frame = FFilenameToTag.Frame())
    frame->SaveSettings();
}

// Puts the window where it was, cut to the primary screen. On a desktop 1920 wide, a stored left
// of 1000 and width of 1100 reach 2100, so the width becomes 1920 - 1000 = 920. Negative positions
// are taken as zero.
void TTagEditorWizardDialog::applyStoredBounds()
{
  if (!L2Global())
    return;
  TRegLumora &settings = L2Global()->Settings();
  const QRect desktop = GetDesktopGeometry().PrimaryScreen;
  // The reads of a missing position centre the window and store that position.
  const int left = std::max(0, int(settings.GetDynamicLeft()));
  const int top = std::max(0, int(settings.GetDynamicTop()));
  int width = settings.GetDynamicWidth();
  int height = settings.GetDynamicHeight();
  if (left + width > desktop.width())
    width = desktop.width() - left;
  if (top + height > desktop.height())
    height = desktop.height() - top;
  move(left, top);
  // The minimum size is applied last and so wins over the cut to the screen.
  resize(std::max(width, minimumWidth()), std::max(height, minimumHeight()));
}

// Both accept and reject of QDialog end in done, so the settings are stored whichever way the
// dialog closes. They are stored before the base class hides the window.
void TTagEditorWizardDialog::done(int Result)
{
  SaveSettings();
  QDialog::done(Result);
}

// With three files, page index 1 gives the name of the file at index 2, while index 2, the last,
// gives text(1) instead of a file name.
QString TTagEditorWizardDialog::GetNextFileName() const
{
  const int next = FPageIndex + 1;
  return next < FFiles.GetCount() ? FFiles.GetFileName(next) : text(1);
}

// An index outside the list gives an empty name, which the tools of the menu test for before they
// start.
QString TTagEditorWizardDialog::GetCurrentFileName() const
{
  const int index = GetCurrentIndex();
  return index >= 0 && index < FFiles.GetCount() ? FFiles.GetFileName(index) : QString();
}

// Loads the page that FPageIndex points to; an empty list or a finished dialog is left alone. With
// Revert, the kept edits and the pending tag files of the page are thrown away first.
// FLoadFromFN2T holds the caller's choice just for the time of this one load.
void TTagEditorWizardDialog::LoadCurrentFile(bool Revert, bool FromFN2T)
{
  if (FFiles.GetCount() == 0 || FFinished)
    return;
  FLoadFromFN2T = FromFN2T;
  if (Revert)
    RevertToStored();
  else
    loadPage(FPageIndex);
  FLoadFromFN2T = false;
}

// The pointer goes straight into FInfoCache and is null for an index outside it. An entry has no
// content until loadPage has visited that file and set Filled.
TInfoCacheItem *TTagEditorWizardDialog::GetInfoCacheItem(int Index)
{
  return Index >= 0 && size_t(Index) < FInfoCache.size() ? &FInfoCache[size_t(Index)] : nullptr;
}

void TTagEditorWizardDialog::SetFN2TCollapsed(bool Collapsed) { FFilenameToTag.SetCollapsed(Collapsed); }

void TTagEditorWizardDialog::HideFN2T() { FFilenameToTag.Hide(); }

// This setter and the ones that follow hand their values on to FFilenameToTag; the unnamed last
// text is accepted but not used.
void TTagEditorWizardDialog::SetComboFieldValue(const QString &Value, const QString &Code, bool Overwrite,
                                                const QString &)
{
  FFilenameToTag.SetComboFieldValue(Value, Code, Overwrite);
}

void TTagEditorWizardDialog::SetComboButtonFieldValue(const QString &Value, const QString &Code, bool Overwrite,
                                                      const QString &)
{
  FFilenameToTag.SetComboButtonFieldValue(Value, Code, Overwrite);
}

void TTagEditorWizardDialog::SetTrackFieldValue(const QString &Value, const QString &Code, bool CurrentPart,
                                                const QString &)
{
  FFilenameToTag.SetTrackFieldValue(Value, Code, CurrentPart);
}

void TTagEditorWizardDialog::SetYearFieldValue(const QString &Value, const QString &Code, const QString &)
{
  FFilenameToTag.SetYearFieldValue(Value, Code);
}

void TTagEditorWizardDialog::SetMaskFieldValue(const QString &Value, const QString &Code, const QString &)
{
  FFilenameToTag.SetMaskFieldValue(Value, Code);
}

void TTagEditorWizardDialog::SetSpinFieldValue(const QString &Value, const QString &Code, const QString &)
{
  FFilenameToTag.SetSpinFieldValue(Value, Code);
}

// The search goes by object name through all children, so the names given to the actions are keys:
// renaming one without its callers makes this return null. Callers in loadPage test for that.
QAction *TTagEditorWizardDialog::ToolbarAction(const QString &Name) const { return findChild<QAction *>(Name); }

void TTagEditorWizardDialog::createTools(QToolBar *Bar)
{
  auto *settings = Bar->addAction(QStringLiteral("Settings"), this, &TTagEditorWizardDialog::ShowSettings);
  settings->setObjectName(QStringLiteral("InternalSettingsAction"));
  settings->setToolTip(QStringLiteral("Settings (the options window is not part of this program yet)"));
  // Stays disabled until SetOptionsWindow supplies a function that can show the options.
  settings->setEnabled(false);
  auto *fn2t = Bar->addAction(QStringLiteral("FN2T"));
  fn2t->setObjectName(QStringLiteral("ToggleFN2TAction"));
  fn2t->setToolTip(QStringLiteral("Enable Filename To Tag"));
  fn2t->setCheckable(true);
  connect(fn2t, &QAction::triggered, this, [this] { FFilenameToTag.Toggle(); });

  // ExclusiveOptional allows at most one checked range, but also none at all.
  auto *ranges = new QActionGroup(this);
  ranges->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
  const struct
  {
    const char *Name, *Caption;
    int Range;
  } bpmRanges[] = {{"actSetManual", "Manual BPM", 0},
                   {"actSetSlow", "Auto Detect Slow Song (60-120 BPM)", 50},
                   {"actSetMedium", "Auto Detect Medium Song (70-140 BPM)", 80},
                   {"actSetFast", "Auto Detect Fast Song (90-180 BPM)", 120}};
  for (const auto &range : bpmRanges) {
    auto *action = new QAction(QString::fromLatin1(range.Caption), this);
    action->setObjectName(QString::fromLatin1(range.Name));
    action->setCheckable(true);
    action->setData(range.Range);
    ranges->addAction(action);
    // The range is copied into the handler, as the table it comes from ends with this method.
    connect(action, &QAction::triggered, this, [this, value = range.Range] { FFieldTools.SetBPMRange(value); });
    FBPMRangeActions << action;
    // The separator goes into the same list as the ranges. It has no data, which reads as 0, so
    // the loop in afterLoad that enables the detection ranges passes it by, as it does "Manual
    // BPM".
    if (range.Range == 0) {
      auto *separator = new QAction(this);
      separator->setSeparator(true);
      FBPMRangeActions << separator;
    }
  }
  FFieldTools.CheckBPMRange();

  auto *toolsButton = new QToolButton(Bar);
  toolsButton->setObjectName(QStringLiteral("ToolsButton"));
  toolsButton->setText(QStringLiteral("Tools"));
  toolsButton->setPopupMode(QToolButton::InstantPopup);
  FToolsMenu = new QMenu(toolsButton);
  FToolsMenu->setObjectName(QStringLiteral("ToolsMenu"));
  toolsButton->setMenu(FToolsMenu);
  // Adds one entry to the Tools menu under an object name; loadPage later finds the subtrack and
  // Lyrics3 entries by theirs. The branch is chosen at compile time, because connect would not
  // compile with a null pointer in place of a handler.
  const auto add = [this](const char *Name, const char *Caption, auto Run) {
    QAction *action = FToolsMenu->addAction(QString::fromLatin1(Caption));
    action->setObjectName(QString::fromLatin1(Name));
    if constexpr (std::is_same_v<decltype(Run), std::nullptr_t>) {
      action->setEnabled(false);
      action->setToolTip(QStringLiteral("Not part of this program yet"));
    } else {
      connect(action, &QAction::triggered, this, Run);
    }
    return action;
  };
  // The file is looked for again when a tool is started, since it can have gone from the disk
  // after its page was loaded.
  add("actSubtrackEditor", "Edit Subtracks...", [this] {
    const QString file = GetCurrentFileName();
    if (file.isEmpty() || !QFileInfo::exists(file))
      return;
    // What the wizard saves waits as a subtrack job that this editor writes with the file's tags.
    TSubtrackWizardDialog wizard(this, false);
    wizard.LoadFile(file, true);
    wizard.exec();
  });
  add("Lyrics3EditorAction", "Lyrics3 v2 Editor", [this] {
    const QString file = GetCurrentFileName();
    if (file.isEmpty() || !TVXAClassHelper::IsMPEGFile(file) || !QFileInfo::exists(file))
      return;
    if (!TLyrics3ToolBaseForm::Execute(file, this))
      return;
    // The editor wrote the file: the page shows its lyrics, so that saving the page keeps them.
    TVXAAudioFile audio;
    // The file is read back just when there is an unlocked lyrics field to fill. A locked field
    // keeps its text, and a file that cannot be read leaves the field as it was.
    if (auto *lyrics = FFields.Find(QStringLiteral("TLYRI")); lyrics && !lyrics->IsLocked() && audio.LoadFromFile(file))
      FInformation.SetLyricsText(audio.GetLyrics());
  });
  add("actStartMPEGA", "MP3 Analyzer", [this] {
    const QString file = GetCurrentFileName();
    if (file.isEmpty() || !TVXAClassHelper::IsMPEGFile(file) || !QFileInfo::exists(file))
      return;
    TMPEGAnalyzeForm::ShowForFiles(file, this);
    // The analyzer keeps its finding in the file: the quality is shown from there.
    TVXAAudioFile audio;
    // The same conditions as for the lyrics: the field must be in the layout and unlocked, and the
    // file must be readable.
    if (auto *quality = dynamic_cast<TImageComboBoxContainer *>(FFields.Find(QStringLiteral("TQUAL")));
        quality && !quality->IsLocked() && audio.LoadFromFile(file))
      quality->Combo()->SetItemIndex(audio.GetQuality());
  });
  add("TagExaminerAction", "Examine Tags...", [this] {
    if (const QString file = GetCurrentFileName(); !file.isEmpty() && QFileInfo::exists(file))
      TTagExaminerForm::Execute(file);
  });
  FToolsMenu->addSeparator();
  add("LockAllAction", "Lock all Controls", [this] { FFieldTools.SetFieldsLocked(true); });
  add("LockNoneAction", "Unlock all Controls", [this] { FFieldTools.SetFieldsLocked(false); });
  FToolsMenu->addSeparator();
  add("actPlay", "Play", [this] { FPlayback.PlayCurrentFile(); });
  add("actPause", "Pause", [this] { FPlayback.TogglePause(); });
  add("actStop", "Stop", [this] { FPlayback.StopPlaying(); });
  Bar->addWidget(toolsButton);
  Bar->addSeparator();
  auto *downloadButton = new QToolButton(Bar);
  downloadButton->setObjectName(QStringLiteral("DownloadButton"));
  downloadButton->setPopupMode(QToolButton::InstantPopup);
  FDownloadMenu = new QMenu(downloadButton);
  FDownloadMenu->setObjectName(QStringLiteral("DownloadMenu"));
  auto *download = new QAction(QStringLiteral("Download..."), this);
  download->setObjectName(QStringLiteral("DownloadAction"));
  download->setToolTip(QStringLiteral("Download information (no information plug-in is installed)"));
  download->setMenu(FDownloadMenu);
  download->setEnabled(false);
  downloadButton->setDefaultAction(download);
  // The lookups share one signature, so an entry needs just its name, caption and the method of
  // FInformation to run.
  const auto addLookup = [this](const char *Name, const char *Caption, void (TTagEditorLookups::*Run)()) {
    QAction *action =
        FDownloadMenu->addAction(QString::fromLatin1(Caption), this, [this, Run] { (FInformation.*Run)(); });
    action->setObjectName(QString::fromLatin1(Name));
  };
  addLookup("DownloadAlbumAction", "Album Information", &TTagEditorLookups::DownloadAlbumInformation);
  addLookup("DownloadArtistAction", "Artist Information", &TTagEditorLookups::DownloadArtistInformation);
  addLookup("DownloadLyricsAction", "Lyrics", &TTagEditorLookups::DownloadLyrics);
  addLookup("DownloadTracksAction", "Track Information", &TTagEditorLookups::DownloadTrackInformation);
  Bar->addWidget(downloadButton);
}

// The function gets the number of the options page to show and tells by its result whether there
// is something to read back. An empty function disables the Settings button again.
void TTagEditorWizardDialog::SetOptionsWindow(std::function<bool(int Page)> Show)
{
  FShowOptions = std::move(Show);
  QAction *settings = ToolbarAction(QStringLiteral("InternalSettingsAction"));
  settings->setEnabled(bool(FShowOptions));
  settings->setToolTip(QStringLiteral("Settings"));
}

void TTagEditorWizardDialog::ShowSettings()
{
  // The tag editor's page of the options.
  showOptionsPage(21);
}

void TTagEditorWizardDialog::ShowFN2TSettings()
{
  // The filename-to-tag page of the options.
  showOptionsPage(10);
}

// The settings make a round trip: written, possibly changed in the options window, and read back
// into the toolbar and fields.
void TTagEditorWizardDialog::showOptionsPage(int NodeId)
{
  if (!FShowOptions)
    return;
  // Stored first, so that the options start from the toggles as they stand. Without this, the
  // LoadSettings below would put older values over what the user had switched in the toolbar.
  SaveSettings();
  if (!FShowOptions(NodeId))
    return;
  LoadSettings();
  // LoadSettings changes the check marks without running the toggles' handlers, so the sort order
  // switch and the state of the fields are brought up to date by hand.
  FFieldTools.SetAutoSortOrder(FToggles[tgAutoSortOrder]->isChecked());
  FFieldTools.RefreshFieldStates();
  // The options dialog wrote the filename-to-tag lists itself.
  FFilenameToTag.Frame()->SetEnabledFlag(ToolbarAction(QStringLiteral("ToggleFN2TAction"))->isChecked());
  FFilenameToTag.Frame()->Reload(true);
}

// An empty result can mean an empty field or a layout without that field; the two cannot be told
// apart here.
QString TTagEditorWizardDialog::GetFieldText(const QString &Code) const
{
  const TAbstractContainer *field = FFields.Find(Code);
  return field ? field->GetText() : QString();
}

// The last step of loadPage. FLoading is off by now, so a change that a field reports from here on
// can enable the Revert button.
void TTagEditorWizardDialog::afterLoad(int Index)
{
  const QString file = FFiles.GetFileName(Index);
  // Detection reads MPEG audio only.
  for (QAction *action : FBPMRangeActions)
    if (action->data().toInt() > 0)
      action->setEnabled(TVXAClassHelper::IsMPEGFile(file) && QFileInfo::exists(file));
  if (FToggles[tgLoadDatabaseData]->isChecked())
    FInformation.LoadDatabaseExtras();
  if (FToggles[tgAutoBPM]->isChecked() && TVXAClassHelper::IsMPEGFile(file) && FFields.Find(QStringLiteral("TBPM")))
    FFieldTools.DetectBPM(true);
  // AllPages loads one file after another, and without the test of FAll each of them would start
  // to play. BPM detection above is not held back in that way.
  if (!FAll && FToggles[tgAutoPlay]->isChecked())
    FPlayback.PlayCurrentFile();
}

// Shows one file: reads its tags or the collection's row, fills the information line, sets which
// tools and fields are usable, then fills the fields with the stored values and lays the kept ones
// over them. The caller must pass a valid index, because FPending and FInfoCache are indexed
// without a check. It does not save the page shown before; callers do that first where it matters.
void TTagEditorWizardDialog::loadPage(int Index)
{
  FPageIndex = Index;
  // The base fields' changes while a file is shown do not make its sort orders.
  FLoading = true;
  // Number and total are taken from the fields before the loop below overwrites them, because
  // AutoTrackNumber gets the values of the page that was shown until now. Without a track field
  // both are -1.
  const auto *trackField = dynamic_cast<TTrackContainer *>(FFields.Find(QStringLiteral("TRCK")));
  const int shownNumber = trackField ? trackField->GetCurrent() : -1,
            shownTotal = trackField ? trackField->GetTotal() : -1;
  const QString file = FFiles.GetFileName(Index);
  FHeader->setText(text(4).arg(Index + 1).arg(FFiles.GetCount()));
  FInfo->setToolTip(file);
  if (TLumoraSession *session = TLumoraSession::GetSession())
    session->SetLastTagEditorFile(file);
  TVXAAudioFile audio;
  bool loaded = false;
  const bool offline = isOffline(Index);
  // The warning is left out for CD tracks and while AllPages runs, where it would come up for one
  // file after another.
  if (offline && !FAll && !TVXAClassHelper::IsCDTrackFile(file))
    DSAServiceMessageDlgEx(text(31), mtWarning, mbOK, QString(), QStringLiteral("Tag Editor Offline"), mrOk);
  // A failed read does not stop the page: it is logged, loaded stays false, and the fields are
  // shown empty.
  try {
    if (offline) {
      // What the collection knows of the file stands in for its tags.
      if (FManagement && FFiles.GetDatabaseID(Index) != -1) {
        // The collection's tags take the way through a file so that the same reader serves both
        // cases. The name is made from a new GUID, so it does not clash with another one, and the
        // file is removed as soon as it has been read.
        const QString tagFile =
            LumoraPaths::PrivateTempFolder() + TVXAClassHelper::NewGUIDString() + QStringLiteral(".ID32");
        FManagement->WriteDatabaseTagFile(tagFile, FFiles.GetDatabaseID(Index), true, QString());
        loaded = audio.LoadFromFile(tagFile);
        QFile::remove(tagFile);
      }
    } else {
      loaded = !file.isEmpty() && QFileInfo::exists(file) && audio.LoadFromFile(file);
    }
  } catch (const std::exception &Error) {
    LogMessage(QStringLiteral("Tag editor: reading %1: %2").arg(file, QString::fromUtf8(Error.what())), llError);
  }
  TInfoCacheItem &info = FInfoCache[size_t(Index)];
  // Gathered on the first visit to a file; later visits take the format text from the cache.
  if (!info.Filled) {
    if (loaded) {
      const TVXAAbstractFile &stream = audio.GetStreamInfo();
      info.Duration = stream.SongLength;
      info.FileSize = QFileInfo(file).size();
      info.Bitrate = stream.Bitrate;
      const TTagDateTime tagged = audio.GetTaggingTime();
      // A year of zero means that no tagging time is stored, and the text then stays empty.
      info.TaggingTime = tagged.Year > 0 ? TVXAAudioFileHelper::DateToText(tagged, true) : QString();
      info.FormatCode = TVXAAudioFile::FileTypeOfName(file);
      // Offline, audio was read from the temporary tag file, whose tags say nothing about the
      // kinds in the real file, so the text is made from the format code instead.
      info.FormatText = QStringLiteral("Format: %1, Tags: %2")
                            .arg(stream.GetFormatName(), offline ? tagKindsText(info.FormatCode) : tagKindsText(audio));
    }
    info.NextFile = GetNextFileName();
    info.Filled = true;
  }
  FInfo->setText(text(9).arg(titleOf(Index)) +
                 (info.FormatText.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(info.FormatText)));
  const QMap<QString, QString> &pending = FPending[size_t(Index)];
  // What a file that cannot be read shows: empty fields.
  const TVXAAudioFile unreadable;
  // Picture commands need a file that was really read and a format that keeps pictures; the
  // collection's copy of the tags does not do.
  const bool pictures = loaded && !offline && keepsPictures(file);
  for (QAction *action : FPictureActions)
    action->setEnabled(pictures);
  TTagEditorFieldTools::TFormatFlags flags = TTagEditorFieldTools::FormatFlagsOf(
      file, TLumoraSession::GetSession() && TLumoraSession::GetSession()->UseAPE2());
  // The flags are built anew, so all that is not copied over goes off. Of the file's own format
  // just FLAC and APEv2 are carried along.
  if (offline) {
    // Edited in the collection alone.
    TTagEditorFieldTools::TFormatFlags database;
    database.Database = true;
    database.FLAC = flags.FLAC;
    database.APEv2 = flags.APEv2;
    flags = database;
  }
  FFormat = flags;
  FFormatLoaded = loaded;
  // Subtracks live in a tag that can hold a text of the program's own.
  if (QAction *subtracks = ToolbarAction(QStringLiteral("actSubtrackEditor")))
    subtracks->setEnabled(loaded && !offline && (flags.ID3v2 || flags.VorbisComments || flags.APEv2 || flags.MP4));
  if (QAction *lyrics3 = ToolbarAction(QStringLiteral("Lyrics3EditorAction")))
    lyrics3->setEnabled(loaded && !offline && flags.Lyrics3);
  // The tempo is detected in MPEG audio only, read from the file itself.
  FAutoBPMAction->setEnabled(loaded && !offline && TVXAClassHelper::IsMPEGFile(file));
  // Runs before the field loop, because the loop and the original file name step below ask whether
  // a control is enabled.
  FFieldTools.RefreshFieldStates();
  TPictureContainer *pictureField = nullptr;
  for (int i = 0; i < FFields.Count(); ++i) {
    TAbstractContainer *field = FFields.At(i);
    if (auto *list = dynamic_cast<TPictureContainer *>(field)) {
      // Read last: reading the pictures merges the file's tags.
      pictureField = list;
      continue;
    }
    if (auto *info = dynamic_cast<TStaticContainer *>(field)) {
      // A null audio tells that nothing could be read, and an empty name that this is the last
      // file.
      showFileInfo(info, file, loaded ? &audio : nullptr,
                   Index + 1 < FFiles.GetCount() ? FFiles.GetFileName(Index + 1) : QString());
      continue;
    }
    const QString stored = storedValue(loaded ? audio : unreadable, field->Code);
    if (auto *comments = dynamic_cast<TCommentContainer *>(field))
      comments->Comments()->SetAllowAdd(field->Control->isEnabled());
    // A locked field keeps its value for every file.
    if (field->IsLocked())
      continue;
    // First what the file holds, then on top of it what was kept when the page was left, so an
    // edit made earlier wins over the file.
    showStored(field, stored);
    if (auto *artist = dynamic_cast<TArtistComboBoxContainer *>(field))
      showArtists(artist, loaded ? &audio : nullptr, FArtists);
    if (pending.contains(field->Code))
      showPending(field, pending.value(field->Code));
    // Artists edited for the file before.
    if (auto *artist = dynamic_cast<TArtistComboBoxContainer *>(field); artist && pending.contains(kArtistsCode)) {
      // kArtistsCode is not a field but a companion entry that SaveCurrentPage stores beside the
      // artist. With several artists the combo is disabled, so that typing cannot replace the list
      // with a single name.
      FArtists.LoadFromString(pending.value(field->Code), QString(), pending.value(kArtistsCode));
      artist->Combo()->SetMultipleArtistsCurrent(FArtists.IsMultiple());
      artist->Combo()->SetcEnabled(!FArtists.IsMultiple());
    }
  }
  // A locked list keeps its pictures for every file.
  if (pictureField && !pictureField->IsLocked()) {
    pictureField->Pictures()->SetFileOnly(TVXAAudioFile::FileTypeOfName(file) == aftMP4);
    const QString stored = pictures ? FPictures.StoredPictures(Index, audio) : QString();
    const auto saved = pending.constFind(pictureField->Code);
    // The optional separates two cases that an empty text alone would mix up: nothing was kept for
    // the pictures, so the stored ones are shown, or an empty list was kept.
    showPictures(pictureField, stored, saved == pending.cend() ? std::nullopt : std::optional<QString>(*saved));
  }
  // A track number kept for this file stays as it is; automatic numbering is for files without
  // one.
  if (!pending.contains(QStringLiteral("TRCK")))
    FFieldTools.AutoTrackNumber(Index, shownNumber, shownTotal);
  // "Auto Assign Original Filename": a file without one shows its own name, written when the file
  // is written.
  FAutoOriginalName = false;
  // (What was kept for it before is that name again.)
  if (auto *original = dynamic_cast<TComboBoxContainer *>(FFields.Find(QStringLiteral("TOFN")));
      original && FToggles[tgGetOriginalFileName]->isChecked() && !original->IsLocked() &&
      original->Control->isEnabled() && !file.isEmpty() && original->Combo()->Reference().isEmpty()) {
    const QString name = QFileInfo(file).fileName();
    // A different name that was typed and kept for this file is left alone; just an empty field,
    // or one that already shows the file's own name, is filled.
    if (original->GetText().isEmpty() || original->GetText() == name) {
      LoadComboFieldValue(original, name, false, name);
      FAutoOriginalName = true;
    }
  }
  // Must be off before updateButtons, because updateRevertButton returns at once while it is set.
  // The filename-to-tag values go in before the buttons are set, so the Revert button takes them
  // into account.
  FLoading = false;
  FFilenameToTag.Apply();
  updateButtons();
  afterLoad(Index);
}

// With a single file the first page is also the last: Next reads "Finish" at once and the All
// button is hidden.
void TTagEditorWizardDialog::updateButtons()
{
  const bool last = FPageIndex >= FFiles.GetCount() - 1;
  FBackButton->setEnabled(FPageIndex > 0);
  FNextButton->setText(last ? QStringLiteral("Finish") : QStringLiteral("&Next >"));
  FAllButton->setVisible(FFiles.GetCount() > 1);
  FAllButton->setEnabled(!last);
  updateRevertButton();
}

void TTagEditorWizardDialog::updateRevertButton()
{
  // The fields report each change while a file is read into them: the page is measured once it is shown.
  if (FLoading)
    return;
  const int index = FPageIndex;
  bool changed = false;
  if (index >= 0 && index < FFiles.GetCount()) {
    // Kept edits (the pending tag files) or a field that differs from the file.
    changed = FFiles.GetProcessed(index) || !FPending[size_t(index)].isEmpty();
    for (int i = 0; !changed && i < FFields.Count(); ++i) {
      const TAbstractContainer *field = FFields.At(i);
      // Mirrors what Revert can undo: a locked field keeps its value through a revert, so it does
      // not count as a change here, although SaveCurrentPage writes it.
      changed = field->Control->isEnabled() && !field->IsLocked() && field->IsModified();
    }
  }
  FRevertButton->setEnabled(changed);
}

// QFile::remove just returns false for a file that is not there, so this can be called for an item
// that has no pending tags.
void TTagEditorWizardDialog::removePendingFiles(int Index)
{
  for (const QString &name :
       {FFiles.GetID3v2BackupFile(Index), FFiles.GetID3v1BackupFile(Index), FFiles.GetLyrics3BackupFile(Index)})
    QFile::remove(name);
}

// Brings the kept values of the shown file up to date with its fields. If nothing changed, nothing
// is written; if no value is left, the pending files are removed; otherwise they are written anew.
// False comes back when writing fails, and callers then stay on the page.
bool TTagEditorWizardDialog::SaveCurrentPage()
{
  if (FFiles.GetCount() == 0)
    return true;
  // A text typed last is corrected before it is kept.
  FFieldTools.CommitActiveCombo();
  const int index = FPageIndex;
  QMap<QString, QString> values = FPending[size_t(index)];
  bool changed = false;
  for (int i = 0; i < FFields.Count(); ++i) {
    TAbstractContainer *field = FFields.At(i);
    // Skipped before the branches below, so a value kept for a field that is disabled now is
    // neither changed nor dropped.
    if (!field->Control->isEnabled())
      continue;
    // A locked field counts as changed for each file, even where it matches, which is how its
    // value travels from file to file. For other fields: a title changed from A to B is kept as B;
    // set back to A on a later visit, it is no longer modified, its entry goes, and if it was the
    // sole one the map ends up empty.
    if (field->IsModified() || field->IsLocked()) {
      values.insert(field->Code, fieldValue(field));
      changed = true;
    } else if (values.contains(field->Code)) {
      // Changed back to what the file holds.
      values.remove(field->Code);
      changed = true;
    }
  }
  // The artists go with the artist field: several as their stored list, one as none.
  if (auto *artist = dynamic_cast<TArtistComboBoxContainer *>(FFields.Find(QStringLiteral("TMART")));
      artist && values.contains(artist->Code))
    values.insert(kArtistsCode, artist->Combo()->MultipleArtistsCurrent() && FArtists.IsMultiple()
                                    ? FArtists.GetStoredText()
                                    : QString());
  else
    values.remove(kArtistsCode);
  // The file name that loadPage filled in does not make a file changed by itself; it is added just
  // when there is another value to write.
  if (FAutoOriginalName && !values.isEmpty() && !values.contains(QStringLiteral("TOFN")))
    if (const TAbstractContainer *original = FFields.Find(QStringLiteral("TOFN"));
        original && !original->GetText().isEmpty())
      values.insert(original->Code, original->GetText());
  // Pending files written on an earlier visit are left as they are.
  if (!changed)
    return true;
  if (values.isEmpty()) {
    // Every change was taken back: the file is left as it is.
    removePendingFiles(index);
    FFiles.SetProcessed(index, false);
    FPending[size_t(index)].clear();
    return true;
  }
  return writePendingTags(index, values);
}

// Builds the pending tag files from the file's own tags plus Values, and not from an earlier
// pending file. Values must therefore hold all the kept changes, not just the newest, or the rest
// would be lost. On success Values becomes the kept state and the item is marked processed; on
// failure both are cleared and false is returned.
bool TTagEditorWizardDialog::writePendingTags(int Index, const QMap<QString, QString> &Values)
{
  const int index = Index;
  const QMap<QString, QString> &values = Values;
  const QString file = FFiles.GetFileName(index);
  try {
    TVXAAudioFile audio;
    // An offline file without a row in the collection has no source for its tags and takes the
    // same way out as an unreadable file.
    if (isOffline(index)) {
      // The pending tag is built from the collection's row.
      if (!FManagement || FFiles.GetDatabaseID(index) == -1)
        throw std::runtime_error("the file is not available and the collection does not list it");
      // The tags are in audio after the call, so the file whose name it returns is deleted at
      // once.
      QFile::remove(FManagement->LoadDatabaseTagsIntoFile(audio, FFiles.GetDatabaseID(index), true));
    } else if (!audio.LoadFromFile(file)) {
      throw std::runtime_error("the file could not be read");
    }
    // The pending tag holds every property of the file, so that the writer loses nothing.
    audio.FrameEditor().CopyAllPropertiesToID3v2();
    // The merge comes before the edited values, so that the edits have the last word over what the
    // file's other tags hold.
    audio.MergeTagsIntoID3v2();
    for (auto it = values.cbegin(); it != values.cend(); ++it)
      applyValue(audio, it.key(), it.value());
    if (L2Global() && L2Global()->Settings().GetAutoSetSortOrder())
      deriveMissingSortOrders(audio, FFields, values);
    // A strict version 2.3 tag keeps the tagging time it has; otherwise it is now or none.
    if (!TagLibrarySettings().TrueID3v23()) {
      TTagDateTime tagged;
      if (TagLibrarySettings().SaveTaggingTime()) {
        // The clock is read once, so that date and time belong to the same moment even around
        // midnight.
        const QDateTime now = QDateTime::currentDateTime();
        tagged = {now.date().year(), now.date().month(),  now.date().day(),
                  now.time().hour(), now.time().minute(), now.time().second()};
      }
      audio.SetTaggingTime(tagged);
    }
    // A subtrack list edited for the file (a job waiting for its tags) goes into the pending tag.
    if (const int job = GetJobList().IndexOfJob(jkSubtrack, file); job >= 0) {
      TVXAAudioFile subtracks;
      // An unreadable list fails the whole save; going on would drop the edited subtracks without
      // a word. Finish later removes these jobs, since their content is in the pending tag by
      // then.
      if (!subtracks.LoadFromFile(GetJobList().GetItem(job).Info))
        throw std::runtime_error("the edited subtracks could not be read");
      audio.SetSubtracks(subtracks.GetSubtracks());
    }
    audio.SetID3v2PaddedSize(TagLibrarySettings().PadSize());
    audio.TagImages().SaveID3v2TagToFile(FFiles.GetID3v2BackupFile(index));
    const TTagPresence tags = audio.GetExistingTags();
    // A tag the file has is kept in step with the others; the toggles add the ones it lacks.
    const TTagEditorFieldTools::TFormatFlags formats = TTagEditorFieldTools::FormatFlagsOf(file, false);
    // The else branches matter on a second save: a pending tag written while the toggle was on
    // must go once it is off, or it would still be there next to the new ones.
    if (tags.ID3v1 || (GetSaveID3v1() && formats.MPEGOrMusepack))
      audio.TagImages().SaveID3v1TagToFile(FFiles.GetID3v1BackupFile(index), false, false);
    else
      QFile::remove(FFiles.GetID3v1BackupFile(index));
    if (tags.Lyrics3 || (GetSaveLyrics3() && formats.Lyrics3))
      audio.TagImages().SaveLyrics3TagToFile(FFiles.GetLyrics3BackupFile(index));
    else
      QFile::remove(FFiles.GetLyrics3BackupFile(index));
  } catch (const std::exception &Error) {
    // Nothing half written is handed on: the item stays unprocessed.
    removePendingFiles(index);
    FFiles.SetProcessed(index, false);
    // The kept values go together with the pending files they described. The fields on the page
    // are not touched here, so when the page itself was being saved, the typed text is still on
    // screen.
    FPending[size_t(index)].clear();
    const QString message =
        QStringLiteral("The tags of %1 could not be saved: %2").arg(file, QString::fromUtf8(Error.what()));
    LogMessage(message, llError);
    MessageDlg(message, mtError, mbOK);
    return false;
  }
  FPending[size_t(index)] = values;
  // Marked only once the pending tag files are written.
  FFiles.SetProcessed(index, true);
  return true;
}

// Takes over pending tag files that are already there as if they had been edited in this dialog.
// Each field is compared with what is stored: a title B in the pending tag against A in the file
// is kept as B, while equal fields are not entered. A file that fails is logged and left out, and
// the others are still taken over.
void TTagEditorWizardDialog::adoptPendingTagFiles()
{
  for (int index = 0; index < FFiles.GetCount(); ++index) {
    const QString tagFile = FFiles.GetID3v2BackupFile(index);
    if (!QFileInfo::exists(tagFile))
      continue;
    const QString file = FFiles.GetFileName(index);
    try {
      TVXAAudioFile pending, stored;
      if (!pending.LoadFromFile(tagFile))
        throw std::runtime_error("its pending tag could not be read");
      if (isOffline(index)) {
        // Without a row in the collection, stored stays empty, and each field that has a value in
        // the pending tag counts as different.
        if (FManagement && FFiles.GetDatabaseID(index) != -1)
          QFile::remove(FManagement->LoadDatabaseTagsIntoFile(stored, FFiles.GetDatabaseID(index), true));
      } else if (!stored.LoadFromFile(file)) {
        throw std::runtime_error("the file could not be read");
      }
      QMap<QString, QString> &values = FPending[size_t(index)];
      for (int i = 0; i < FFields.Count(); ++i) {
        const TAbstractContainer *field = FFields.At(i);
        if (dynamic_cast<const TPictureContainer *>(field) || dynamic_cast<const TStaticContainer *>(field))
          continue;
        const QString value = storedValue(pending, field->Code);
        if (value != storedValue(stored, field->Code))
          values.insert(field->Code, value);
      }
      // The pending tag file holds the accepted values; the file is written at Finish.
      FFiles.SetProcessed(index, true);
    } catch (const std::exception &Error) {
      LogMessage(
          QStringLiteral("Tag editor: the retrieved tracks of %1: %2").arg(file, QString::fromUtf8(Error.what())),
          llError);
    }
  }
}

// Numbers the files in list order. Starting at 1 with three files and the total, they get 1, 2 and
// 3, each with a total of 3; without the total, -1 is passed in its place. A layout without a
// track field does nothing.
void TTagEditorWizardDialog::NumberTracks(int StartNumber, bool WithTotal)
{
  if (!FFields.Find(QStringLiteral("TRCK")))
    return;
  // The page shown keeps what was typed first.
  if (!SaveCurrentPage())
    return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  for (int i = 0; i < FFiles.GetCount(); ++i) {
    // Starts from the values already kept for the file, because writePendingTags builds the tag
    // anew and would otherwise lose the earlier edits.
    QMap<QString, QString> values = FPending[size_t(i)];
    values.insert(QStringLiteral("TRCK"), numberPair(StartNumber + i, WithTotal ? FFiles.GetCount() : -1));
    // A file that cannot be written is named and the others are numbered still.
    writePendingTags(i, values);
  }
  QApplication::restoreOverrideCursor();
  // Shows the new number on the current page. Where the write succeeded the number is now a kept
  // value, so loadPage does not apply automatic numbering over it.
  loadPage(FPageIndex);
}

void TTagEditorWizardDialog::AutoTrackNumbering()
{
  int start = 1;
  bool withTotal = false;
  if (TAutoTrackNumberForm::Execute(start, withTotal, L2Global() ? &L2Global()->Settings() : nullptr) == 1)
    NumberTracks(start, withTotal);
}

// Forgets all that was kept for the shown file and reads it again.
void TTagEditorWizardDialog::RevertToStored()
{
  if (FFiles.GetCount() == 0)
    return;
  // The kept values and the files have to go before loadPage, which would lay them over the stored
  // ones again.
  removePendingFiles(FPageIndex);
  FFiles.SetProcessed(FPageIndex, false);
  FPending[size_t(FPageIndex)].clear();
  // Locked values are the user's choice for every file: they stay.
  loadPage(FPageIndex);
}

// One step forward: to the next file, or Finish on the last page, or closing when the list is
// empty. FPageIndex changes just when the page could be saved, and AllPages relies on that to
// notice a failure.
void TTagEditorWizardDialog::NextPage()
{
  if (FFiles.GetCount() == 0) {
    reject();
    return;
  }
  if (FPageIndex >= FFiles.GetCount() - 1) {
    // When Finish fails the dialog stays open with its edits.
    if (Finish())
      accept();
    return;
  }
  // Shown once per dialog, and not while AllPages runs, which has asked about locked fields
  // itself.
  if (!FAll && !FLockNoticeShown && HasLockedField()) {
    FLockNoticeShown = true;
    DSAServiceMessageDlgEx(text(40), mtInformation, mbOK, QString(), QStringLiteral("Tag Editor Locked Fields"), mrOk);
  }
  if (!SaveCurrentPage())
    return;
  // Set just while the page loads, so that a move forward (1) or back (-1) can be told from a
  // reload of the same page (0).
  FDirection = 1;
  loadPage(FPageIndex + 1);
  FDirection = 0;
}

// The page is saved before going back too, so edits are kept in both directions; on the first
// page, or when saving fails, nothing moves.
void TTagEditorWizardDialog::PreviousPage()
{
  if (FPageIndex == 0 || !SaveCurrentPage())
    return;
  FDirection = -1;
  loadPage(FPageIndex - 1);
  FDirection = 0;
}

// Goes through the remaining files as if Next were pressed for each. Up to three questions come
// first, and refusing any one leaves before a file is touched.
void TTagEditorWizardDialog::AllPages()
{
  // The automatic track numbers and totals and the locked values go into every file that is left:
  // asked first.
  if (FToggles[tgAutoIncTrack]->isChecked() &&
      DSAServiceMessageDlgEx(text(32), mtConfirmation, mbYes | mbNo, QString(),
                             QStringLiteral("Tag Editor AutoIncTrack"), mrYes) != mrYes)
    return;
  if (FToggles[tgAutoSetTotalTracks]->isChecked() &&
      DSAServiceMessageDlgEx(text(33), mtConfirmation, mbYes | mbNo, QString(),
                             QStringLiteral("Tag Editor AutoSetTotalTracks"), mrYes) != mrYes)
    return;
  if (HasLockedField() && DSAServiceMessageDlgEx(text(39), mtConfirmation, mbYes | mbNo, QString(),
                                                 QStringLiteral("Tag Editor All Locked Control"), mrYes) != mrYes)
    return;
  // While set, the offline warning, the notice about locked fields and automatic playing are held
  // back.
  FAll = true;
  while (FPageIndex < FFiles.GetCount() - 1) {
    // If the index has not moved, the page could not be saved; without leaving here the loop would
    // try the same page forever.
    const int before = FPageIndex;
    NextPage();
    if (FPageIndex == before)
      break;
  }
  // At the last file: finished as with its Finish button.
  if (FPageIndex == FFiles.GetCount() - 1)
    NextPage();
  FAll = false;
}

// Gives the track's album a picture from the edited tag when the album has none yet. It does
// nothing without a collection or a function to set the picture, in offline mode, or for a file
// that is not on disk or not listed in the collection.
void TTagEditorWizardDialog::updateAlbumPicture(int Index)
{
  const QString file = FFiles.GetFileName(Index);
  const int id = FFiles.GetDatabaseID(Index);
  const TLumoraSession *session = TLumoraSession::GetSession();
  if (!FSetAlbumPicture || !FManagement || (session && session->OfflineMode()) || id == -1 || !QFileInfo::exists(file))
    return;
  int album = -1;
  // The call also fills in the album; a value of zero or less means there is no album to give a
  // picture to.
  if (FManagement->HasAlbumPicture(id, album) || album <= 0)
    return;
  // The audio file is written after Finish: its pictures are the ones of the pending tag.
  TVXAAudioFile pending;
  if (!pending.LoadFromFile(FFiles.GetID3v2BackupFile(Index)))
    return;
  const TID3v2TagIterator *tag = pending.GetID3v2Iterator();
  if (!tag || tag->GetPictureCount() == 0)
    return;
  int chosen = -1;
  // The order is one of preference: in ID3v2, type 3 is the front cover, 4 the back cover and 0
  // any other picture. With pictures of types 0 and 4 in the tag, the search for 3 finds nothing
  // and the one of type 4 at index 1 is taken.
  for (const quint8 type : {quint8(3), quint8(4), quint8(0)}) {
    for (int i = 0; chosen == -1 && i < tag->GetPictureCount(); ++i)
      if (const TVXAID3v2AttachedPictureField *picture = tag->GetPicture(i);
          picture && picture->Exists() && picture->PictureType == type)
        chosen = i;
    if (chosen != -1)
      break;
  }
  // No picture of a preferred type: the first one is used, whatever its type.
  if (chosen == -1)
    chosen = 0;
  const TVXAID3v2AttachedPictureField *picture = tag->GetPicture(chosen);
  // Kept with the program's temporary files: the album's picture path names it.
  QString saved;
  if (!picture || !picture->Exists() ||
      !picture->SaveToFile(LumoraPaths::PrivateTempFolder(), chosen, true, QStringLiteral("album_%1_").arg(album),
                           saved)) {
    LogMessage(QStringLiteral("Tag editor: the album picture of %1 could not be saved").arg(file), llWarning);
    return;
  }
  FSetAlbumPicture(FManagement->Connection(), saved, album);
}

// Saves the page, updates the collection from the pending tags in one transaction, then regroups
// albums and gives them pictures. The audio files are not written here; their pending tag files
// stay in place for that. Without a collection or an edited file, only the page is saved and the
// dialog marked finished.
bool TTagEditorWizardDialog::Finish()
{
  if (!SaveCurrentPage())
    return false;
  QStringList processed;
  for (int i = 0; i < FFiles.GetCount(); ++i)
    if (FFiles.GetProcessed(i))
      processed << FFiles.GetFileName(i);
  if (FManagement && !processed.isEmpty()) {
    // A subtrack change set left for an edited file would be written over the tags edited here.
    TJobList &jobs = GetJobList();
    // A file can have more than one such job, so the loop runs until none is left. The edited
    // subtracks are not lost: writePendingTags has put them into the pending tag.
    for (const QString &file : std::as_const(processed))
      while (jobs.IndexOfJob(jkSubtrack, file) >= 0)
        jobs.RemoveJob(jkSubtrack, file);
    // No idle or timer job starts database work inside the transaction, and no file is written
    // while its rows are rewritten: the writer waits between two files.
    TLumoraSession *session = TLumoraSession::GetSession();
    TTagApplySession applying;
    TTagWriterPause pause(FSuspendWriter, FResumeWriter, session && session->ApplyingTags());
    TAdoConnection &connection = FManagement->Connection();
    TTagApplyProgress progress(this, int(processed.size()));
    // The rows rewritten here and the albums regrouped after them reach the views once, when the
    // pictures have followed their albums too.
    TChangeBatch announced;
    try {
      // One transaction for all files: an exception takes back the rows of the files before it as
      // well, so the collection does not end up half updated.
      connection.BeginTrans();
      for (int i = 0; i < FFiles.GetCount(); ++i) {
        if (!FFiles.GetProcessed(i))
          continue;
        const QString file = FFiles.GetFileName(i);
        TNewProgressForm::StepProgressForm(file);
        if (!isOffline(i)) {
          // The pending tag holds the whole tag: the writer replaces the file's fields with it
          // rather than laying it over them.
          FFiles.SetKeepExistingFields(i, false);
          // Every row of the file, wherever the collection lists it; a row that fails is logged
          // and the others are updated.
          QString error;
          FManagement->UpdateFileDetailsFromTagFile(file, FFiles.GetID3v2BackupFile(i), true, false, error);
        } else if (FFiles.GetDatabaseID(i) != -1) {
          // An offline file has just the row of its own ID updated, with the file's date beside
          // it. An offline file without an ID is passed over.
          FManagement->UpdateDetailFromTagFile(FFiles.GetDatabaseID(i), FFiles.GetID3v2BackupFile(i),
                                               TVXAClassHelper::DateTimeToFileDate(QFileInfo(file).lastModified()));
        }
      }
      connection.CommitTrans();
      // This dialog's own transaction holds the rows: they are announced after its commit.
      ChangeAnnouncements::TracksChanged();
      // The rows are committed, so the file writer may go on; the regrouping below does not need
      // it to wait.
      pause.End();
    } catch (const std::exception &Error) {
      // Rolled back before the pause ends, so that the writer does not start while the transaction
      // is still open. The progress window is closed before the message appears. The pending files
      // and processed marks are kept, and the dialog stays open.
      if (connection.InTransaction())
        connection.RollbackTrans();
      pause.End();
      progress.Close();
      applying.End();
      const QString message =
          QStringLiteral("The collection could not be updated: %1").arg(QString::fromUtf8(Error.what()));
      LogMessage(message, llError);
      MessageDlg(message, mtError, mbOK);
      return false;
    }
    // The tags are committed at this point, so a failure from here on is logged and does not make
    // Finish fail.
    try {
      FManagement->UpdateArtistsAndGenres(false);
      // Every file of the list, so that the album views show the regrouped albums.
      QStringList names;
      for (int i = 0; i < FFiles.GetCount(); ++i)
        names << FFiles.GetFileName(i);
      if (FAlbumUpdate)
        FRegroupResult = FAlbumUpdate->RegroupAlbums(names, true);
    } catch (const std::exception &Error) {
      LogMessage(QStringLiteral("Tag editor: regrouping albums: ") + QString::fromUtf8(Error.what()), llError);
    }
    // After the regrouping: a track whose album was changed gives its picture to its new album.
    for (int i = 0; i < FFiles.GetCount(); ++i)
      if (FFiles.GetProcessed(i)) {
        // Caught for each file, so that one bad picture does not keep the other albums from
        // getting theirs.
        try {
          updateAlbumPicture(i);
        } catch (const std::exception &Error) {
          LogMessage(QStringLiteral("Tag editor: the album picture of %1: %2")
                         .arg(FFiles.GetFileName(i), QString::fromUtf8(Error.what())),
                     llError);
        }
      }
    applying.End();
  }
  // From now on reject neither asks nor deletes the pending tag files, which still have to be
  // written into the audio files, and LoadCurrentFile does nothing.
  FFinished = true;
  return true;
}

// Counts what was kept when a page was saved; text typed on the open page is not part of it until
// SaveCurrentPage has run.
bool TTagEditorWizardDialog::HasChanges() const
{
  for (int i = 0; i < FFiles.GetCount(); ++i)
    if (FFiles.GetProcessed(i))
      return true;
  return false;
}

// Before Finish, closing with edited files asks first, and any answer but yes keeps the dialog
// open. Closing then deletes the pending tag files and takes back the processed marks, so that
// nothing of the abandoned edits is left to be written.
void TTagEditorWizardDialog::reject()
{
  bool anyProcessed = false;
  for (int i = 0; i < FFiles.GetCount(); ++i)
    anyProcessed = anyProcessed || FFiles.GetProcessed(i);
  if (!FFinished && anyProcessed &&
      DSAServiceMessageDlgEx(text(29), mtConfirmation, mbYes | mbNo, QString(), QStringLiteral("Tag Editor Close"),
                             mrYes) != mrYes)
    return;
  if (!FFinished)
    for (int i = 0; i < FFiles.GetCount(); ++i)
      if (FFiles.GetProcessed(i)) {
        removePendingFiles(i);
        FFiles.SetProcessed(i, false);
      }
  QDialog::reject();
}
