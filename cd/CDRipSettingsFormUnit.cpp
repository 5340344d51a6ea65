/*
 * Fills a two-page options dialog from the stored ripper settings and writes them back when the
 * user agrees. The constructor builds the widgets and then loads the settings into them, so every
 * instance starts from the stored state, shown or not. Execute shows the dialog and saves only
 * after an accepted close, which done lets through once FormCloseQuery is content. The two static
 * checks use that same loading step: they build a hidden dialog and read the answer from it. The
 * volume id and the template path live in members, because the labels show only readable text for
 * them.
 */
#include "cd/CDRipSettingsFormUnit.h"

#include "cd/EncodeSettingsFrameUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "database/collection/DataModuleLumora.h"
#include "management/AddFilesModelUnit.h"
#include "management/SelectVolumeDialogFormUnit.h"
#include "platform/MessageBoxService.h"
#include "viewkit/SaveWizardTemplateDialogUnit.h"
#include "ui/dialogs/DialogButtonsUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"
#include "ui/dialogs/VXAFolderDialog.h"
#include "ui/controls/VXAHeaderPanelUnit.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace CDRipSettingsFormUnit_cpp {

// The window has a fixed size, and the page control and the button panel are placed by arithmetic
// on these two values. With a height of 600 the pages start at 70 and are 484 high, ending at 554,
// and the button panel starts at 562.
constexpr int kOptionsWidth = 560;
constexpr int kOptionsHeight = 600;

// Null when there is no global object; LoadSettings, SaveSettings and CheckStoredVolume test for
// that and then leave the settings alone.
TRegLumora *ripSettings() { return L2Global() ? &L2Global()->Settings() : nullptr; }

} // namespace CDRipSettingsFormUnit_cpp

using namespace CDRipSettingsFormUnit_cpp;

TCDRipSettingsForm::TCDRipSettingsForm(QWidget *Parent, TLumoraDataModule *Module)
    : TDialogBaseForm(Parent, QStringLiteral("CDRipSettingsForm")), FModule(Module)
{
  setWindowTitle(QStringLiteral("CD Ripper Options"));
  TopHeaderPanel()->SetTitle(QStringLiteral("CD Ripper Options"));
  TopHeaderPanel()->SetInfoCaption(QStringLiteral("Configure the CD Ripper"));
  setFixedSize(kOptionsWidth, kOptionsHeight);

  PageControl = new QTabWidget(this);
  PageControl->setObjectName(QStringLiteral("PageControl"));
  PageControl->setGeometry(8, 70, kOptionsWidth - 16, kOptionsHeight - 70 - 46);

  auto *outputPage = new QWidget(PageControl);
  outputPage->setObjectName(QStringLiteral("OutputTabSheet"));
  auto *outputLayout = new QVBoxLayout(outputPage);
  auto *folderGroup = new QGroupBox(QStringLiteral("Output Directory"), outputPage);
  folderGroup->setObjectName(QStringLiteral("OutputDirectoryGroupBox"));
  auto *folderRow = new QHBoxLayout(folderGroup);
  OutputFolderEdit = new QLineEdit(folderGroup);
  OutputFolderEdit->setObjectName(QStringLiteral("OutputFolderEdit"));
  BrowseOutputFolderButton = new QPushButton(QStringLiteral("Browse..."), folderGroup);
  BrowseOutputFolderButton->setObjectName(QStringLiteral("BrowseOutputFolderButton"));
  folderRow->addWidget(OutputFolderEdit, 1);
  folderRow->addWidget(BrowseOutputFolderButton);
  outputLayout->addWidget(folderGroup);

  auto *namesGroup = new QGroupBox(QStringLiteral("Output filenames"), outputPage);
  namesGroup->setObjectName(QStringLiteral("OutputFilenamesGroupBox"));
  auto *namesLayout = new QGridLayout(namesGroup);
  UseFRWCheckBox = new QCheckBox(QStringLiteral("Rename ripped files using a File Rename Wizard template"), namesGroup);
  UseFRWCheckBox->setObjectName(QStringLiteral("UseFRWCheckBox"));
  ActiveFRWTemplateLabel = new QLabel(namesGroup);
  ActiveFRWTemplateLabel->setObjectName(QStringLiteral("ActiveFRWTemplateLabel"));
  BrowseFRWTemplateButton = new QPushButton(QStringLiteral("Browse..."), namesGroup);
  BrowseFRWTemplateButton->setObjectName(QStringLiteral("BrowseFRWTemplateButton"));
  BrowseFRWTemplateButton->setToolTip(QStringLiteral("Select a File Rename Wizard template"));
  namesLayout->addWidget(UseFRWCheckBox, 0, 0, 1, 2);
  namesLayout->addWidget(ActiveFRWTemplateLabel, 1, 0);
  namesLayout->addWidget(BrowseFRWTemplateButton, 1, 1);
  namesLayout->setColumnStretch(0, 1);
  outputLayout->addWidget(namesGroup);

  auto *dbGroup = new QGroupBox(QStringLiteral("Database"), outputPage);
  dbGroup->setObjectName(QStringLiteral("DatabaseGroupBox"));
  auto *dbLayout = new QGridLayout(dbGroup);
  AddToDBCheckBox = new QCheckBox(QStringLiteral("Automatically add the ripped files to your Database"), dbGroup);
  AddToDBCheckBox->setObjectName(QStringLiteral("AddToDBCheckBox"));
  auto *volumeCaption = new QLabel(QStringLiteral("Selected Library/Volume"), dbGroup);
  SelectedLibVolLabel = new QLabel(dbGroup);
  SelectedLibVolLabel->setObjectName(QStringLiteral("SelectedLibVolLabel"));
  SelectLibVolButton = new QPushButton(QStringLiteral("Select..."), dbGroup);
  SelectLibVolButton->setObjectName(QStringLiteral("SelectLibVolButton"));
  SelectLibVolButton->setToolTip(QStringLiteral("Select Library/Volume"));
  dbLayout->addWidget(AddToDBCheckBox, 0, 0, 1, 3);
  dbLayout->addWidget(volumeCaption, 1, 0);
  dbLayout->addWidget(SelectedLibVolLabel, 1, 1);
  dbLayout->addWidget(SelectLibVolButton, 1, 2);
  dbLayout->setColumnStretch(1, 1);
  outputLayout->addWidget(dbGroup);
  outputLayout->addStretch(1);
  // Tab captions treat a single ampersand as a shortcut mark, so it is doubled to appear as one.
  PageControl->addTab(outputPage, QStringLiteral("Output filenames/locations && Database"));

  EncodeSettingsFrame = new TEncodeSettingsFrame(PageControl);
  PageControl->addTab(EncodeSettingsFrame, QStringLiteral("Encoder Settings"));

  auto *buttons = new QWidget(this);
  buttons->setObjectName(QStringLiteral("ButtonPanel"));
  buttons->setGeometry(8, kOptionsHeight - 38, kOptionsWidth - 16, 32);
  // MakeOKCancelRow fills in OKButton and CancelButton; the row is then laid into the fixed button
  // panel, without margins, as the panel is only 32 high.
  QHBoxLayout *row = MakeOKCancelRow(this, OKButton, CancelButton);
  row->setContentsMargins(0, 0, 0, 0);
  buttons->setLayout(row);

  connect(BrowseOutputFolderButton, &QPushButton::clicked, this, [this] { BrowseOutputFolderActionExecute(); });
  connect(SelectLibVolButton, &QPushButton::clicked, this, [this] { SelectLibVolActionExecute(); });
  connect(BrowseFRWTemplateButton, &QPushButton::clicked, this, [this] { BrowseFRWTemplateActionExecute(); });

  // Loading writes into the widgets of both pages, so it has to come after all of them have been
  // created.
  LoadSettings();
  DialogCreated();
}

// Copies the stored settings into the widgets and members. Without settings it returns at once,
// and the widgets keep the state they were built with and the volume stays -1.
void TCDRipSettingsForm::LoadSettings()
{
  TRegLumora *settings = ripSettings();
  if (!settings)
    return;
  EncodeSettingsFrame->LoadToolSettings(*settings);
  TEncodeChoices choices;
  choices.Format = settings->GetCDRipLastFormat();
  choices.LamePreset = settings->GetCDRipLamePreset();
  choices.CustomLameParams = settings->GetCDRipCustomLAMEParams();
  choices.UseCustomLameParams = settings->GetCDRipUseCustomLAMEParams();
  choices.UseMP3Gain = settings->GetCDRipUseMP3Gain();
  choices.MP3TrackGain = settings->GetCDRipUseMP3GainTrack();
  choices.FLACCompression = settings->GetCDRipFLACCompression();
  choices.UseFLACGain = settings->GetCDRipUseFLACGain();
  choices.OggQuality = settings->GetCDRipOggQuality();
  choices.UseOggGain = settings->GetCDRipUseOggGain();
  choices.OggTrackGain = settings->GetCDRipUseOggTrackGain();
  EncodeSettingsFrame->SetChoices(choices);
  OutputFolderEdit->setText(settings->GetCDRipOutputFolder());
  UseFRWCheckBox->setChecked(settings->GetCDRipUseFRW());
  FFRWTemplateFile = settings->GetActiveCDRipFRWTemplate();
  // The label is derived from FFRWTemplateFile, so that member has to be set first.
  showFRWTemplate();
  AddToDBCheckBox->setChecked(settings->GetCDRipAddToDB());
  FVolumeId = settings->GetCDRipAddToVol();
  // The stored volume may be gone by now. This replaces the id in FVolumeId, and CheckStoredVolume
  // relies on it having happened during construction.
  ValidateVolume();
  // Called last, so that it works on the format and choices that were just loaded.
  EncodeSettingsFrame->FormatComboBoxChange();
}

// The counterpart of LoadSettings: a setting added to one has to be added to the other, or it is
// lost or never shown. Nothing is checked here; Execute calls it only after FormCloseQuery has
// agreed.
void TCDRipSettingsForm::SaveSettings()
{
  TRegLumora *settings = ripSettings();
  if (!settings)
    return;
  EncodeSettingsFrame->SaveToolSettings(*settings);
  const TEncodeChoices choices = EncodeSettingsFrame->GetChoices();
  settings->SetCDRipLastFormat(choices.Format);
  settings->SetCDRipLamePreset(choices.LamePreset);
  settings->SetCDRipCustomLAMEParams(choices.CustomLameParams);
  settings->SetCDRipUseCustomLAMEParams(choices.UseCustomLameParams);
  settings->SetCDRipUseMP3Gain(choices.UseMP3Gain);
  settings->SetCDRipUseMP3GainTrack(choices.MP3TrackGain);
  settings->SetCDRipFLACCompression(choices.FLACCompression);
  settings->SetCDRipUseFLACGain(choices.UseFLACGain);
  settings->SetCDRipOggQuality(choices.OggQuality);
  settings->SetCDRipUseOggGain(choices.UseOggGain);
  settings->SetCDRipUseOggTrackGain(choices.OggTrackGain);
  // Trimmed in the same way as in FormCloseQuery, so the stored path is the one that was checked.
  settings->SetCDRipOutputFolder(OutputFolderEdit->text().trimmed());
  settings->SetCDRipUseFRW(UseFRWCheckBox->isChecked());
  settings->SetActiveCDRipFRWTemplate(FFRWTemplateFile);
  settings->SetCDRipAddToDB(AddToDBCheckBox->isChecked());
  settings->SetCDRipAddToVol(FVolumeId);
}

// Passes the id through ResolveTargetVolume and refreshes the label. Without a data module the id
// stays as it is and the label is cleared.
void TCDRipSettingsForm::ValidateVolume()
{
  if (FModule)
    FVolumeId = AddFilesModel::ResolveTargetVolume(*FModule, FVolumeId);
  ShowSelectedVolume();
}

void TCDRipSettingsForm::ShowSelectedVolume()
{
  // -1 stands for no volume, and without the module there is nothing to look a name up in.
  if (!FModule || FVolumeId == -1) {
    SelectedLibVolLabel->clear();
    return;
  }
  const TLumoraTranslationEngine &texts = TLumoraTranslationEngine::GetInstance();
  SelectedLibVolLabel->setText(AddFilesModel::VolumeLabel(*FModule, FVolumeId, texts.GetAddToDBWizardString(15),
                                                          texts.GetAddToDBWizardString(16)));
}

void TCDRipSettingsForm::BrowseOutputFolderActionExecute()
{
  TVXAFolderDialog dialog(this);
  dialog.SetFolder(OutputFolderEdit->text());
  // cleanPath drops a trailing slash, so exactly one is added back: a chosen /home/me//Music/
  // becomes /home/me/Music/.
  if (dialog.Execute(this))
    OutputFolderEdit->setText(QDir::cleanPath(dialog.Folder()) + QLatin1Char('/'));
}

void TCDRipSettingsForm::SelectLibVolActionExecute()
{
  if (!FModule)
    return;
  int library = -1;
  bool cancelled = false;
  const int volume = TSelectVolumeDialogForm::Execute(*FModule, library, cancelled, true, false, this);
  // Both a cancelled dialog and an answer without a volume keep the earlier choice.
  if (cancelled || volume == -1)
    return;
  FVolumeId = volume;
  ValidateVolume();
}

// An empty path and a template without a description both show the placeholder text, so the label
// alone does not tell whether a template is set.
void TCDRipSettingsForm::showFRWTemplate()
{
  const QString description =
      FFRWTemplateFile.isEmpty() ? QString() : TSaveWizardTemplateDialogForm::GetTemplateDescription(FFRWTemplateFile);
  ActiveFRWTemplateLabel->setText(description.isEmpty() ? QStringLiteral("<No template selected>") : description);
}

void TCDRipSettingsForm::BrowseFRWTemplateActionExecute()
{
  QString file;
  QString description;
  // Only the answer 1 together with a file name counts as a choice. Otherwise the switch is
  // unticked, but FFRWTemplateFile keeps the earlier template, which is still stored on OK.
  if (TSaveWizardTemplateDialogForm::ExecuteLoad(wtkFileRename, file, QString(), description) == 1 && !file.isEmpty()) {
    FFRWTemplateFile = file;
    showFRWTemplate();
    UseFRWCheckBox->setChecked(true);
  } else
    UseFRWCheckBox->setChecked(false);
}

bool TCDRipSettingsForm::FormCloseQuery()
{
  // The tools are checked first, with messages on, so the user sees one problem at a time.
  if (!EncodeSettingsFrame->ValidateTools(true))
    return false;
  const QString folder = OutputFolderEdit->text().trimmed();
  // The empty test comes first; a path that exists but is a file is turned down as well.
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
    MessageDlg(QStringLiteral("Please select a valid output folder"), mtError, mbOK);
    return false;
  }
  return true;
}

// Accepted closes pass through the check here, and a refusal returns without calling the base,
// which keeps the dialog open with its entries. Cancel is never held up.
void TCDRipSettingsForm::done(int Result)
{
  if (Result == QDialog::Accepted && !FormCloseQuery())
    return;
  TDialogBaseForm::done(Result);
}

bool TCDRipSettingsForm::Execute(QWidget *Parent, TLumoraDataModule *Module)
{
  TCDRipSettingsForm form(Parent, Module);
  if (form.exec() != QDialog::Accepted)
    return false;
  form.SaveSettings();
  return true;
}

// The constructor has loaded the stored format and tool settings into the frame, so validating the
// frame checks the stored state. It builds real widgets and so belongs on the GUI thread.
bool TCDRipSettingsForm::CheckTools(bool ShowMessages, TLumoraDataModule *Module)
{
  TCDRipSettingsForm form(nullptr, Module);
  return form.EncodeSettingsFrame->ValidateTools(ShowMessages);
}

// Building the dialog already resolves the volume through LoadSettings, so only the resulting id
// is left to store. The other settings are not written.
void TCDRipSettingsForm::CheckStoredVolume(TLumoraDataModule *Module)
{
  TCDRipSettingsForm form(nullptr, Module);
  if (TRegLumora *settings = ripSettings())
    settings->SetCDRipAddToVol(form.VolumeId());
}
