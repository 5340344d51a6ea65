/*
 * Leads the user through adding an audio CD to the database in four pages: page 0 picks the source
 * and the target volume, page 1 queries a plug-in and moves on by itself, and pages 2 and 3 hold
 * the track grid for plug-in results and for manual entry. GetNextPageIndex chooses the branch,
 * ShowCurrentPage does the work due on entering a page, and Finish hands the rows of the chosen
 * grid to the database. Callbacks and database objects come from the host structure and are tested
 * before use. The volume, the column template and the window's place come from the stored
 * settings.
 */
#include "cd/AddAudioCDWizardUnit.h"

#include "cddb/CDInfoUnit.h"
#include "cddb/CddbUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "database/collection/DataModuleLumora.h"
#include "database/management/AudioCDSql.h"
#include "management/AddFilesModelUnit.h"
#include "management/SelectVolumeDialogFormUnit.h"
#include "platform/AdoConnection.h"
#include "platform/cdio/CDAudioReader.h"
#include "platform/MessageBoxService.h"
#include "tageditor/grid/DataEnterFrameFilesUnit.h"
#include "tageditor/grid/DataEnterFrameLoadersUnit.h"
#include "tageditor/grid/DataEnterFrameUnit.h"
#include "ui/dialogs/DSAMsgUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"
#include "ui/dialogs/ScreenPlacementUnit.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace AddAudioCDWizardUnit_cpp {

constexpr int kDefaultWidth = 592;
constexpr int kDefaultHeight = 442;

// Null while there is no global object, so callers test the result and go on without stored
// values.
TRegLumora *wizardSettings() { return L2Global() ? &L2Global()->Settings() : nullptr; }

const TLumoraTranslationEngine &texts() { return TLumoraTranslationEngine::GetInstance(); }

} // namespace AddAudioCDWizardUnit_cpp

using namespace AddAudioCDWizardUnit_cpp;

// ============================================================================ selection page

TAddAudioCDSelectPluginPage::TAddAudioCDSelectPluginPage(QWidget *Wizard, const TAddAudioCDHost &Host)
    : TAbstractWizardPageFrame(Wizard, QStringLiteral("AddAudioCDSelectPluginPage")), FHost(Host)
{
  auto *layout = new QVBoxLayout(this);
  AddUsingPluginRadioButton = new QRadioButton(QStringLiteral("Add Audio-CD using a download plug-in"), this);
  AddUsingPluginRadioButton->setObjectName(QStringLiteral("AddUsingPluginRadioButton"));
  layout->addWidget(AddUsingPluginRadioButton);
  layout->addWidget(new QLabel(
      QStringLiteral("Select the plug-in you would like to use to download the Audio-CD information:"), this));
  PluginsListBox = new QListWidget(this);
  PluginsListBox->setObjectName(QStringLiteral("PluginsListBox"));
  PluginsListBox->addItems(Host.AudioCDPlugins);
  // Page 1 queries the current item, so the first plug-in is preselected. With an empty list there
  // is no current item, and page 1 then reports that nothing was found.
  if (PluginsListBox->count() > 0)
    PluginsListBox->setCurrentRow(0);
  PluginsListBox->setMaximumHeight(90);
  layout->addWidget(PluginsListBox);
  AddManuallyRadioButton = new QRadioButton(QStringLiteral("Enter data manually"), this);
  AddManuallyRadioButton->setObjectName(QStringLiteral("AddManuallyRadioButton"));
  layout->addWidget(AddManuallyRadioButton);
  // Both radio buttons have the same parent, so Qt unchecks one when the other is checked. That is
  // why GetNextPageIndex and Finish can each look at a single button.
  AddUsingPluginRadioButton->setChecked(true);

  auto *drive = new QHBoxLayout;
  drive->addWidget(new QLabel(QStringLiteral("Audio-CD Drive:"), this));
  AudioCDComboBox = new QComboBox(this);
  AudioCDComboBox->setObjectName(QStringLiteral("AudioCDComboBox"));
  drive->addWidget(AudioCDComboBox, 1);
  layout->addLayout(drive);
  auto *hint =
      new QLabel(QStringLiteral("Select the Audio-CD drive in the list above to automatically add the number of "
                                "tracks and their lengths for manual data entry."),
                 this);
  hint->setObjectName(QStringLiteral("PLSSaveHelperLabel"));
  hint->setWordWrap(true);
  layout->addWidget(hint);

  auto *volume = new QGridLayout;
  volume->addWidget(new QLabel(QStringLiteral("Selected Library/Volume"), this), 0, 0);
  SelectedLibVolLabel = new QLabel(this);
  SelectedLibVolLabel->setObjectName(QStringLiteral("SelectedLibVolLabel"));
  volume->addWidget(SelectedLibVolLabel, 0, 1);
  SelectLibVolButton = new QPushButton(QStringLiteral("Select..."), this);
  SelectLibVolButton->setObjectName(QStringLiteral("SelectLibVolButton"));
  SelectLibVolButton->setToolTip(QStringLiteral("Select Library/Volume"));
  volume->addWidget(SelectLibVolButton, 0, 2);
  volume->setColumnStretch(1, 1);
  layout->addLayout(volume);
  auto *advice =
      new QLabel(QStringLiteral("It is strongly recommended that you keep your all Audio CDs in your Lumora Music "
                                "Manager database in a separate Volume. "),
                 this);
  advice->setWordWrap(true);
  layout->addWidget(advice);
  layout->addStretch(1);
  connect(SelectLibVolButton, &QPushButton::clicked, this, [this] { SelectLibVolActionExecute(); });

  // The drives as a client of its own reads them, without touching the current drive.
  TCddb drives;
  drives.InternalTOCRetrieve = true;
  drives.RefreshTOC();
  // The entries keep the order of the drive list, because page 3 hands over the index of the
  // chosen entry and not its caption.
  for (const TCDDrive &entry : std::as_const(drives.DriveList.Drives))
    AudioCDComboBox->addItem(CDDriveCaption(entry));
  if (AudioCDComboBox->count() > 0)
    AudioCDComboBox->setCurrentIndex(0);

  // The remembered volume has to be in place before CheckVolume, which may replace it and then
  // shows its label.
  if (TRegLumora *settings = wizardSettings())
    VolumeId = settings->GetActiveAddCDVolumeID();
  CheckVolume();
  PageCreated();
}

TAddAudioCDSelectPluginPage::~TAddAudioCDSelectPluginPage()
{
  // Written whenever the page is destroyed, so a volume chosen in a wizard that was then cancelled
  // is remembered too.
  if (TRegLumora *settings = wizardSettings())
    settings->SetActiveAddCDVolumeID(VolumeId);
}

int TAddAudioCDSelectPluginPage::GetNextPageIndex()
{
  // Without a target volume there is no page to go to. Otherwise manual entry jumps straight to
  // page 3, and the plug-in way goes to page 1, which leads on to page 2.
  if (VolumeId == -1)
    return -1;
  return AddManuallyRadioButton->isChecked() ? 3 : 1;
}

void TAddAudioCDSelectPluginPage::CheckVolume()
{
  // The stored id is not taken as it stands: the collection's answer replaces it, and -1 means no
  // volume. Without a collection the id stays, but the label is left empty.
  if (FHost.Collection)
    VolumeId = AddFilesModel::ResolveTargetVolume(*FHost.Collection, VolumeId);
  SelectedLibVolLabel->setText(FHost.Collection && VolumeId != -1
                                   ? AddFilesModel::VolumeLabel(*FHost.Collection, VolumeId,
                                                                texts().GetAddToDBWizardString(15),
                                                                texts().GetAddToDBWizardString(16))
                                   : QString());
  // The Next button is shared by all pages, so it is changed here just while page 0 is the current
  // one. ShowCurrentPage sets it again by the same test when page 0 is entered.
  if (IWizardMainForm *wizard = GetWizardMainForm(); wizard && wizard->GetPageIndex() == 0)
    wizard->SetNextEnabled(VolumeId != -1);
}

void TAddAudioCDSelectPluginPage::SelectLibVolActionExecute()
{
  if (!FHost.Collection)
    return;
  int library = -1;
  bool cancelled = false;
  const int volume = TSelectVolumeDialogForm::Execute(*FHost.Collection, library, cancelled, true, false, this);
  // Cancelling, or leaving without a volume, keeps the one chosen before.
  if (cancelled || volume == -1)
    return;
  VolumeId = volume;
  // Checks the new choice like the stored one and brings the label and the Next button in line
  // with it.
  CheckVolume();
}

// ============================================================================ transit page

TAddAudioCDCDDBWizardPageFrame::TAddAudioCDCDDBWizardPageFrame(QWidget *Wizard)
    : TAbstractWizardPageFrame(Wizard, QStringLiteral("AddAudioCDCDDBWizardPageFrame"))
{
  // Nothing but the waiting text: the download is started by ShowCurrentPage when this page is
  // entered.
  auto *layout = new QVBoxLayout(this);
  auto *label = new QLabel(QStringLiteral("Please wait. Downloading information..."), this);
  label->setAlignment(Qt::AlignCenter);
  layout->addWidget(label);
  PageCreated();
}

// ============================================================================ grid pages

TAddAudioCDGridPage::TAddAudioCDGridPage(QWidget *Wizard, const QString &Name, bool Manual, const TAddAudioCDHost &Host)
    : TAbstractWizardPageFrame(Wizard, Name), FHost(Host), FManual(Manual)
{
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  DataEnterFrame = new TDataEnterFrame(this);
  DataEnterFrame->setObjectName(QStringLiteral("DataEnterFrame"));
  // The dialog has put a client of its own into the host structure if the caller gave none, so the
  // loaders get one either way.
  DataEnterFrame->Loaders().SetCddb(Host.Cddb);
  // Both grid pages start from the same stored column template.
  if (TRegLumora *settings = wizardSettings())
    DataEnterFrame->LoadColumnTemplate(settings->GetActiveCustomCDTemplate(), 10);
  DataEnterFrame->SetUsageMode(1);
  // The rows are no files: nothing to take tags from by their names.
  DataEnterFrame->FN2TTBXSubmenuItem->menuAction()->setVisible(false);
  // The two pages differ in their actions. Manual entry hides the BPM action. The plug-in page
  // disables two of the save switches, which still appear greyed in the Toggles menu below.
  if (Manual)
    DataEnterFrame->GetBPMAction->setVisible(false);
  else {
    DataEnterFrame->SaveID3v1Action->setEnabled(false);
    DataEnterFrame->SaveLyrics3Action->setEnabled(false);
  }
  layout->addWidget(DataEnterFrame, 1);

  QWidget *bottom = MakeGridHostPanel(this);
  bottom->setObjectName(QStringLiteral("BottomPanel"));
  auto *rows = new QVBoxLayout(bottom);
  rows->setContentsMargins(4, 2, 4, 2);
  rows->setSpacing(2);
  GridToolBar = new QToolBar(bottom);
  GridToolBar->setObjectName(QStringLiteral("GridToolBar"));
  GridToolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  // Rows are added and removed from the tool bar in manual entry alone; the plug-in page shows the
  // rows it was given.
  if (Manual)
    GridToolBar->addActions({DataEnterFrame->AddTrackAction, DataEnterFrame->RemoveTrackAction});
  AddGridSplitButton(GridToolBar, DataEnterFrame->ApplyAction, {DataEnterFrame->ApplyDownAction});
  GridToolBar->addAction(DataEnterFrame->CustomizeAction);
  GridToolBar->addSeparator();
  GridToolBar->addWidget(new QLabel(QStringLiteral("Active Settings:  "), GridToolBar));
  // The switches sit in one drop-down so that the row fits the wizard.
  auto *switches = new QToolButton(GridToolBar);
  switches->setObjectName(QStringLiteral("ActiveSettingsButton"));
  switches->setText(QStringLiteral("Toggles"));
  switches->setPopupMode(QToolButton::InstantPopup);
  auto *menu = new QMenu(switches);
  menu->addActions({DataEnterFrame->SaveID3v1Action, DataEnterFrame->SaveLyrics3Action,
                    DataEnterFrame->AutoSortOrderAction, DataEnterFrame->UseCapitalizerAction});
  switches->setMenu(menu);
  GridToolBar->addWidget(switches);
  rows->addWidget(GridToolBar);
  auto *row = new QHBoxLayout;
  rows->addLayout(row);
  row->addWidget(new QLabel(QStringLiteral("Album Picture"), bottom));
  PictureEdit = new QLineEdit(bottom);
  PictureEdit->setObjectName(QStringLiteral("PictureEdit"));
  row->addWidget(PictureEdit, 1);
  BrowsePictureButton = new QPushButton(QStringLiteral("Browse..."), bottom);
  BrowsePictureButton->setObjectName(QStringLiteral("BrowsePictureButton"));
  row->addWidget(BrowsePictureButton);
  // Playing needs a disc in a drive, which the rows of manual entry can name, so just that page
  // has the two buttons.
  if (Manual) {
    PlayButton = new QPushButton(QStringLiteral("Play"), bottom);
    PlayButton->setObjectName(QStringLiteral("PlayCDATrackButton"));
    StopButton = new QPushButton(QStringLiteral("Stop"), bottom);
    StopButton->setObjectName(QStringLiteral("StopCDATrackButton"));
    row->addWidget(PlayButton);
    row->addWidget(StopButton);
    connect(PlayButton, &QPushButton::clicked, this, [this] { PlayCDATrackActionExecute(); });
    connect(StopButton, &QPushButton::clicked, this, [this] { StopCDATrackActionExecute(); });
  }
  layout->addWidget(bottom);
  connect(BrowsePictureButton, &QPushButton::clicked, this, [this] { SelectPictureActionExecute(); });
  PageCreated();
}

void TAddAudioCDGridPage::SelectPictureActionExecute()
{
  const QString file = QFileDialog::getOpenFileName(
      this, QString(), QFileInfo(PictureEdit->text()).absolutePath(),
      QStringLiteral("*.jpg;*.jpe;*.jpeg;*.png;*.gif;*.bmp (*.jpg *.jpe *.jpeg *.png *.gif *.bmp)"));
  // A cancelled dialog returns an empty name, and the picture chosen before then stays.
  if (!file.isEmpty())
    PictureEdit->setText(file);
}

void TAddAudioCDGridPage::PlayCDATrackActionExecute()
{
  // The index is negative when no row has the focus.
  const int row = DataEnterFrame->GetFocusedIndex();
  if (row < 0 || !FHost.Play)
    return;
  // The row names a track of the disc in its drive: the drive's device and the track's number.
  const QString device = DataEnterFrame->GetCellText(QStringLiteral("cn_path"), row);
  int track = DataEnterFrame->GetCellInteger(QStringLiteral("cn_currenttrack"), row);
  // Track numbers start at 1 and rows at 0, so a cell without a usable number falls back to the
  // row's place: row 4 with a cell of 0 plays track 5.
  if (track < 1)
    track = row + 1;
  // A row without a device, or with one that no longer exists, starts nothing.
  if (!device.isEmpty() && QFileInfo::exists(device))
    FHost.Play(CDDriveAccess::TrackLocator(device, track));
}

void TAddAudioCDGridPage::StopCDATrackActionExecute()
{
  if (FHost.Stop)
    FHost.Stop();
}

// ============================================================================ the wizard

TAddAudioCDWizardDialog::TAddAudioCDWizardDialog(QWidget *Parent, const TAddAudioCDHost &Host)
    : TAbstractWizardDialog(Parent, false, QStringLiteral("AddAudioCDWizardDialog")), FHost(Host)
{
  setWindowTitle(QStringLiteral("Add Audio-CD Wizard"));
  resize(kDefaultWidth, kDefaultHeight);
  // This has to come before the pages are made, because the grid pages pass the client to their
  // loaders while they are constructed. FOwnCddb owns the client; the host structure just points
  // to it.
  if (!FHost.Cddb) {
    FOwnCddb = std::make_unique<TCddb>();
    FOwnCddb->InternalTOCRetrieve = true;
    FHost.Cddb = FOwnCddb.get();
  }
  SelectPage = new TAddAudioCDSelectPluginPage(this, FHost);
  CDDBPage = new TAddAudioCDCDDBWizardPageFrame(this);
  ResultPage = new TAddAudioCDGridPage(this, QStringLiteral("AddAudioCDResultWizardPageFrame"), false, FHost);
  ManualPage = new TAddAudioCDGridPage(this, QStringLiteral("AddAudioCDEnterManuallyFrame"), true, FHost);
  const TLumoraTranslationEngine &engine = texts();
  // The order of these calls fixes the page numbers 0 to 3 that GetNextPageIndex, ShowCurrentPage
  // and currentGridPage rely on. A page put in between would need all three changed.
  AddPage(SelectPage, engine.GetAudioCDString(3), engine.GetAudioCDString(4));
  AddPage(CDDBPage, QString(), QString());
  AddPage(ResultPage, engine.GetAudioCDString(1), engine.GetAudioCDString(2));
  AddPage(ManualPage, engine.GetAudioCDString(5), engine.GetAudioCDString(6));
  ResultPage->DataEnterFrame->SetCancelButton(GetCancelButton());
  ManualPage->DataEnterFrame->SetCancelButton(GetCancelButton());
}

TAddAudioCDWizardDialog::~TAddAudioCDWizardDialog()
{
  // The place is stored only if the window has been shown and is neither maximized nor minimized.
  // Otherwise a geometry the user never chose would replace the stored one.
  if (TRegLumora *settings = wizardSettings(); settings && windowState() == Qt::WindowNoState && FPlaced) {
    const QRect place(pos(), size());
    // A window at 100, 50 in the default size is written as "100|50|592|442|". The closing bar
    // gives an empty fifth part, which ParsePlacement does not read.
    settings->SetAddCDSize(
        QStringLiteral("%1|%2|%3|%4|").arg(place.x()).arg(place.y()).arg(place.width()).arg(place.height()));
  }
}

bool TAddAudioCDWizardDialog::Execute(QWidget *Parent, const TAddAudioCDHost &Host)
{
  TAddAudioCDWizardDialog wizard(Parent, Host);
  wizard.exec();
  // The answer is whether Finish ran, not the result code of exec().
  return wizard.CDAdded;
}

QRect TAddAudioCDWizardDialog::ParsePlacement(const QString &Text)
{
  // Each number falls back to its own default when it is missing or unreadable: "100||abc|" gives
  // left 100, top 0, width 592 and height 442.
  const QStringList parts = Text.split(QLatin1Char('|'));
  const int defaults[] = {0, 0, kDefaultWidth, kDefaultHeight};
  int values[4];
  for (int i = 0; i < 4; ++i) {
    bool ok = false;
    values[i] = i < parts.size() ? parts.at(i).trimmed().toInt(&ok) : 0;
    if (!ok)
      values[i] = defaults[i];
  }
  return QRect(values[0], values[1], values[2], values[3]);
}

void TAddAudioCDWizardDialog::showEvent(QShowEvent *Event)
{
  // Show events can come more than once, for instance after the window was hidden. The stored
  // place is applied the first time only, so a window the user has moved stays where it is.
  if (!FPlaced) {
    FPlaced = true;
    const QString stored = wizardSettings() ? wizardSettings()->GetAddCDSize() : QString();
    if (!stored.isEmpty()) {
      // A place at a screen edge (0) is a place; one that no screen shows any more is moved onto
      // the nearest screen.
      QRect place = ParsePlacement(stored);
      // A stored width or height of zero or less parses as a number and gets no default, so it is
      // refused here and the size from the constructor remains.
      if (place.width() > 0 && place.height() > 0) {
        place = ClampRectToScreens(place, AvailableScreenAreas());
        resize(place.size());
        move(place.topLeft());
      }
    }
  }
  TAbstractWizardDialog::showEvent(Event);
}

void TAddAudioCDWizardDialog::ShowCurrentPage()
{
  // The base runs first, so the button states set below are the ones that remain.
  TAbstractWizardDialog::ShowCurrentPage();
  switch (GetPageIndex()) {
  case 0:
    SetNextEnabled(SelectPage->VolumeId != -1);
    SelectPage->AddUsingPluginRadioButton->setFocus();
    break;
  case 1: {
    // The query runs inside this call, and one of the two GotoPage calls then leaves the page, so
    // the user never has to press a button here.
    SetBackEnabled(false);
    SetNextEnabled(false);
    QListWidgetItem *item = SelectPage->PluginsListBox->currentItem();
    // No chosen plug-in, no query callback and an empty reply all end as an empty text, which
    // shows the message and returns to page 0.
    ResultText = item && FHost.QueryAudioCD ? FHost.QueryAudioCD(item->text()) : QString();
    if (!ResultText.isEmpty()) {
      GotoPage(2);
    } else {
      MessageDlg(texts().GetMiscString(251), mtInformation, mbOK);
      GotoPage(0);
    }
    break;
  }
  case 2:
    // ResultText was filled by page 1 just before it moved here, so the grid shows the latest
    // reply.
    ResultPage->DataEnterFrame->Loaders().LoadPluginResult(ResultText, nullptr, false);
    // The grid needs Enter and Escape for its cell editors.
    DisableDefaultButtons();
    break;
  case 3:
    // The index is -1 when no drive was found.
    ManualPage->DataEnterFrame->Loaders().LoadAudioCDTracks(SelectPage->AudioCDComboBox->currentIndex(), false);
    DisableDefaultButtons();
    break;
  default: break;
  }
}

TAddAudioCDGridPage *TAddAudioCDWizardDialog::currentGridPage() const
{
  // Null on pages 0 and 1, where the two hooks below therefore do nothing.
  return GetPageIndex() == 2 ? ResultPage : GetPageIndex() == 3 ? ManualPage : nullptr;
}

void TAddAudioCDWizardDialog::WizardHook1()
{
  if (TAddAudioCDGridPage *page = currentGridPage())
    page->DataEnterFrame->CopyToExcelAction->trigger();
}

void TAddAudioCDWizardDialog::WizardHook2()
{
  if (TAddAudioCDGridPage *page = currentGridPage())
    page->DataEnterFrame->PasteFromClipboardAction->trigger();
}

void TAddAudioCDWizardDialog::Finish()
{
  VolumeId = SelectPage->VolumeId;
  // The radio button on page 0 also decided which grid was reached, so it names the page whose
  // rows the user has filled in.
  TAddAudioCDGridPage *page = SelectPage->AddUsingPluginRadioButton->isChecked() ? ResultPage : ManualPage;
  TDataEnterFrame &grid = *page->DataEnterFrame;
  const QString picture = page->PictureEdit->text().trimmed();
  // The first row's file name is the key by which the album is found later. It and the picture are
  // read now and captured by value, so the callback does not touch the dialog or its grid, which
  // may be gone when it runs.
  const QString firstFile = grid.RowCount() > 0 ? grid.GetCellText(QStringLiteral("cn_filename"), 0) : QString();
  // The picture goes to the album of these rows once they are in the library (not to whatever
  // album the library added last when the add started).
  auto setPicture = [collection = FHost.Collection, setAlbumPicture = FHost.SetAlbumPicture, picture, firstFile,
                     volume = VolumeId](const TAddFilesResult &) {
    // Tested when the callback runs, so a picture that was removed in the meantime is skipped like
    // an empty field.
    if (!collection || !setAlbumPicture || picture.isEmpty() || !QFileInfo(picture).isFile())
      return;
    // The search is limited to the target volume. An invalid, null or non-positive id counts as no
    // album: the rows stay added, and just a warning is logged.
    const QVariant album = AudioCDSql::NewestAlbumOfFile(collection->DBEConnection(), volume, firstFile);
    if (album.isValid() && !album.isNull() && album.toInt() > 0)
      setAlbumPicture(picture, album.toInt());
    else
      LogMessage(QStringLiteral("Add Audio CD: no album for the picture %1").arg(picture), llWarning);
  };
  if (FHost.Management)
    grid.Files().AddRowsToDatabase(*FHost.Management, VolumeId, setPicture);
  CDAdded = true;
  // Calls the base directly, since there is nothing to confirm after adding.
  TAbstractWizardDialog::done(QDialog::Accepted);
  TL2Global::ShowInfoPopup(QStringLiteral("Added Audio CD"),
                           QStringLiteral("Lumora Music Manager has added the Audio CD to the database."));
}

void TAddAudioCDWizardDialog::done(int Result)
{
  // Cancel, Escape and the close button reach this through QDialog's reject. The question is asked
  // for these alone, as an accepted result skips the second half of the test, and every answer but
  // Yes keeps the wizard open with its data.
  if (Result != QDialog::Accepted && DSAMessageDlgEx(texts().GetMiscString(305), mtConfirmation, mbYes | mbNo, 0,
                                                     QString(), QStringLiteral("Add Audio CD Close"), mrYes) != mrYes)
    return;
  TAbstractWizardDialog::done(Result);
}
