/*
 * Lets the user choose how a list of files is converted to another audio format, then runs the job
 * behind a progress window. Execute sets the order: LoadFiles fills the list, the modal loop
 * gathers choices that FormCloseQuery checks on OK, StoreSettings saves them and RunConversion
 * does the work. MakeParams builds the job's parameters from the controls both for the check of
 * existing outputs and for the real run, so both work from the same options. While a job runs, its
 * reports reach the progress window through FProgressForm, which is null at other times.
 */
#include "cd/TranscodeFormUnit.h"

#include "cd/EncodeSettingsFrameUnit.h"
#include "cd/TranscodeProgressFormUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "database/tagjobs/EncodeThreadUnit.h"
#include "platform/MessageBoxService.h"
#include "ui/dialogs/DialogButtonsUnit.h"
#include "ui/controls/EllipsLabelUnit.h"
#include "ui/dialogs/VXAFolderDialog.h"
#include "ui/controls/VXAHeaderPanelUnit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace TranscodeFormUnit_cpp {

// The fixed positions in the constructor derive from these: the content panel starts at 70 and is
// 600 - 70 - 46 = 484 high, ending at 554, and the button panel starts 8 pixels lower at 600 - 38
// = 562.
constexpr int kWidth = 560;
constexpr int kHeight = 600;

// The ef... value itself is the index, so the order of the names must follow the enum. A format
// outside efMP3..efOgg is replaced by efWAV and cannot index past the table.
QString formatName(int Format)
{
  static const char *const kNames[] = {"Wave", "MP3", "Flac", "Ogg Vorbis"};
  return QLatin1String(kNames[Format >= efMP3 && Format <= efOgg ? Format : efWAV]);
}

// Null while there is no L2Global; each caller tests for that and then skips loading or saving.
TRegLumora *settings() { return L2Global() ? &L2Global()->Settings() : nullptr; }

} // namespace TranscodeFormUnit_cpp

using namespace TranscodeFormUnit_cpp;

TTranscodeForm::TTranscodeForm(QWidget *Parent) : TDialogBaseForm(Parent, QStringLiteral("TranscodeForm"))
{
  setWindowTitle(QStringLiteral("Convert To Format"));
  TopHeaderPanel()->SetTitle(QStringLiteral("Convert To Format"));
  TopHeaderPanel()->SetInfoCaption(QStringLiteral("Convert one or more selected files to another format"));
  setFixedSize(kWidth, kHeight);

  auto *content = new QWidget(this);
  content->setObjectName(QStringLiteral("ContentPanel"));
  content->setGeometry(8, 70, kWidth - 16, kHeight - 70 - 46);
  auto *layout = new QVBoxLayout(content);
  layout->setContentsMargins(0, 0, 0, 0);

  auto *output = new QGroupBox(QStringLiteral("Output Files"), content);
  output->setObjectName(QStringLiteral("OutputGroupBox"));
  auto *outputLayout = new QGridLayout(output);
  SameFolderRadioButton = new QRadioButton(QStringLiteral("Same Folder as Original"), output);
  SameFolderRadioButton->setObjectName(QStringLiteral("SameFolderRadioButton"));
  UseCustomOutputFolderRadioButton = new QRadioButton(QStringLiteral("Custom Folder"), output);
  UseCustomOutputFolderRadioButton->setObjectName(QStringLiteral("UseCustomOutputFolderRadioButton"));
  auto *folderGroup = new QButtonGroup(this);
  folderGroup->addButton(SameFolderRadioButton);
  folderGroup->addButton(UseCustomOutputFolderRadioButton);
  CustomOutputFolderEdit = new QLineEdit(output);
  CustomOutputFolderEdit->setObjectName(QStringLiteral("CustomOutputFolderEdit"));
  Button3 = new QPushButton(QStringLiteral("Browse..."), output);
  Button3->setObjectName(QStringLiteral("Button3"));
  AddToDBCheckBox = new QCheckBox(QStringLiteral("Add the output files to the Database"), output);
  AddToDBCheckBox->setObjectName(QStringLiteral("AddToDBCheckBox"));
  outputLayout->addWidget(SameFolderRadioButton, 0, 0, 1, 3);
  outputLayout->addWidget(UseCustomOutputFolderRadioButton, 1, 0);
  outputLayout->addWidget(CustomOutputFolderEdit, 1, 1);
  outputLayout->addWidget(Button3, 1, 2);
  outputLayout->addWidget(AddToDBCheckBox, 2, 0, 1, 3);
  outputLayout->setColumnStretch(1, 1);
  layout->addWidget(output);

  EncodeSettingsFrame = new TEncodeSettingsFrame(content);
  layout->addWidget(EncodeSettingsFrame, 1);

  auto *buttons = new QWidget(this);
  buttons->setObjectName(QStringLiteral("ButtonPanel"));
  buttons->setGeometry(8, kHeight - 38, kWidth - 16, 32);
  QHBoxLayout *row = MakeOKCancelRow(this, OKButton, CancelButton);
  row->setContentsMargins(0, 0, 0, 0);
  buttons->setLayout(row);

  // One change of selection toggles both buttons and so runs the handler twice. It only derives
  // the enabled states from the buttons, so the repeat changes nothing.
  connect(SameFolderRadioButton, &QRadioButton::toggled, this, [this] { FolderRadioHandler(); });
  connect(UseCustomOutputFolderRadioButton, &QRadioButton::toggled, this, [this] { FolderRadioHandler(); });
  connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });

  if (TRegLumora *current = settings())
    loadEncoderSettings(*current);
  DialogCreated();
}

TTranscodeForm::~TTranscodeForm()
{
  // The child widgets are still alive here, because QWidget's destructor deletes them only after
  // this body has run; the frame can therefore still be read. This also runs after Cancel, so
  // encoder choices are kept either way.
  if (TRegLumora *current = settings())
    saveEncoderSettings(*current);
}

void TTranscodeForm::loadEncoderSettings(TRegLumora &Settings)
{
  EncodeSettingsFrame->LoadToolSettings(Settings);
  TEncodeChoices choices;
  choices.Format = Settings.GetEncoderLastFormat();
  choices.LamePreset = Settings.GetEncoderLamePreset();
  choices.UseMP3Gain = Settings.GetEncoderUseMP3Gain();
  choices.MP3TrackGain = Settings.GetEncoderMP3UseTrackGain();
  choices.CustomLameParams = Settings.GetEncoderCustomLameParams();
  // The switch has no setting of its own. It is inferred from the text: a stored "-V 2" turns
  // custom parameters on, an empty string turns them off.
  choices.UseCustomLameParams = !choices.CustomLameParams.isEmpty();
  choices.FLACCompression = Settings.GetEncoderFLACCompression();
  choices.UseFLACGain = Settings.GetEncoderUseFLACGain();
  choices.OggQuality = Settings.GetEncoderOggQuality();
  choices.UseOggGain = Settings.GetEncoderOggGain();
  choices.OggTrackGain = Settings.GetEncoderOggUseTrackGain();
  EncodeSettingsFrame->SetChoices(choices);
}

void TTranscodeForm::saveEncoderSettings(TRegLumora &Settings) const
{
  EncodeSettingsFrame->SaveToolSettings(Settings);
  const TEncodeChoices choices = EncodeSettingsFrame->GetChoices();
  Settings.SetEncoderLastFormat(choices.Format);
  Settings.SetEncoderLamePreset(choices.LamePreset);
  Settings.SetEncoderUseMP3Gain(choices.UseMP3Gain);
  Settings.SetEncoderMP3UseTrackGain(choices.MP3TrackGain);
  // Only the text is stored; the next load turns custom parameters on again unless it is empty.
  Settings.SetEncoderCustomLameParams(choices.CustomLameParams);
  Settings.SetEncoderFLACCompression(choices.FLACCompression);
  Settings.SetEncoderUseFLACGain(choices.UseFLACGain);
  Settings.SetEncoderOggQuality(choices.OggQuality);
  Settings.SetEncoderOggGain(choices.UseOggGain);
  Settings.SetEncoderOggUseTrackGain(choices.OggTrackGain);
}

void TTranscodeForm::LoadFiles(const QStringList &FileList)
{
  if (TRegLumora *current = settings()) {
    // With the setting off neither choice is made: the files still go beside their sources.
    if (current->GetTranscoderSameFolder())
      SameFolderRadioButton->setChecked(true);
    AddToDBCheckBox->setChecked(current->GetTranscoderAddToDB());
  }
  // Called directly because toggled fires only on a change: when no radio button was checked
  // above, nothing else would set the enabled states.
  FolderRadioHandler();
  for (const QString &file : FileList)
    FFileList.AddFile(file, -1, true);
}

// Saves the two output options and the encoder values, but not the path of the custom folder.
void TTranscodeForm::StoreSettings() const
{
  TRegLumora *current = settings();
  if (!current)
    return;
  current->SetTranscoderSameFolder(SameFolderRadioButton->isChecked());
  current->SetTranscoderAddToDB(AddToDBCheckBox->isChecked());
  saveEncoderSettings(*current);
}

void TTranscodeForm::Execute(const QStringList &FileList, QWidget *Parent, const TAddToDatabase &AddToDatabase)
{
  TTranscodeForm form(Parent);
  form.LoadFiles(FileList);
  if (form.exec() != QDialog::Accepted)
    return;
  // Storing before the run puts the choices in the settings ahead of the conversion; the
  // destructor writes the encoder values once more afterwards. The form must outlive the run,
  // since RunConversion still reads its widgets.
  form.StoreSettings();
  form.RunConversion(AddToDatabase);
}

void TTranscodeForm::FolderRadioHandler()
{
  const bool custom = !SameFolderRadioButton->isChecked();
  CustomOutputFolderEdit->setEnabled(custom);
  Button3->setEnabled(custom);
}

void TTranscodeForm::Button3Click()
{
  TVXAFolderDialog dialog(this);
  dialog.SetFolder(CustomOutputFolderEdit->text());
  // cleanPath drops doubled and trailing slashes and exactly one is put back, so "/music//new/"
  // becomes "/music/new/". A cancelled dialog leaves the edit as it was.
  if (dialog.Execute(this))
    CustomOutputFolderEdit->setText(QDir::cleanPath(dialog.Folder()) + QLatin1Char('/'));
}

TEncodeParams TTranscodeForm::MakeParams() const
{
  TEncodeParams params = EncodeSettingsFrame->MakeParams();
  // OutputFolder is touched only for the custom choice; otherwise it keeps what the settings frame
  // gave it. The folder text must not be empty, as it would turn into "/"; FormCloseQuery refuses
  // that before OK can close the dialog.
  if (UseCustomOutputFolderRadioButton->isChecked())
    params.OutputFolder = QDir::cleanPath(CustomOutputFolderEdit->text().trimmed()) + QLatin1Char('/');
  params.FileList.Assign(FFileList, false);
  params.ApplyTagFiles = false;
  params.TempTrackFiles = false;
  // FormCloseQuery decides this flag, so parameters for a real run are to be made after it has
  // returned true.
  params.ReplaceExisting = FReplaceExisting;
  return params;
}

bool TTranscodeForm::FormCloseQuery()
{
  // The checks build on each other: the tools first, then the folder, and only then the output
  // names, which are made from that folder.
  if (!EncodeSettingsFrame->ValidateTools(true))
    return false;
  if (UseCustomOutputFolderRadioButton->isChecked()) {
    const QString folder = CustomOutputFolderEdit->text().trimmed();
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
      MessageDlg(folder.isEmpty() ? QStringLiteral("Please enter the folder the new files are written to.")
                                  : QStringLiteral("The folder \"%1\" does not exist.").arg(folder),
                 mtError, mbOK);
      return false;
    }
  }
  // The names the job will write; a file that holds one is replaced only when the user agrees.
  FReplaceExisting = true;
  // MakeParams copies FReplaceExisting, so the flag is set first and the probe makes its names
  // under the same value the job will run with.
  TEncodeParams probeParams = MakeParams();
  // This thread object is never started; it serves only to work out the names the job would use.
  const TEncodeThread probe(probeParams);
  bool existing = false;
  // Stops at the first output that exists, since one question covers the whole list. An empty name
  // counts as no conflict.
  for (int i = 0; i < FFileList.GetCount() && !existing; ++i) {
    const QString name = probe.MakeOutputName(i, nullptr);
    existing = !name.isEmpty() && QFileInfo(name).isFile();
  }
  // Any answer but Yes takes the flag back and keeps the dialog open, so the user can pick another
  // folder or format.
  if (existing &&
      MessageDlg(QStringLiteral("One or more of the output files already exist.\r\nWould you like to replace them?"),
                 mtConfirmation, mbYes | mbNo, mrNo) != mrYes) {
    FReplaceExisting = false;
    return false;
  }
  return true;
}

// Only OK is checked; Cancel and Escape close the dialog even with an invalid folder. Returning
// without the base call is what keeps it open.
void TTranscodeForm::done(int Result)
{
  if (Result == QDialog::Accepted && !FormCloseQuery())
    return;
  TDialogBaseForm::done(Result);
}

void TTranscodeForm::RunConversion(const TAddToDatabase &AddToDatabase)
{
  // Clears what an earlier run left behind, so stage changes and error lines belong to this run
  // alone.
  FLastStage = 0;
  FFileCount = FFileList.GetCount();
  FErrors.clear();
  // An empty list ends here: no window appears, and the bar never gets the range 0..0, which Qt
  // draws as a busy indicator.
  if (FFileCount == 0)
    return;
  const TEncodeParams params = MakeParams();
  TTranscodeProgressForm progress(parentWidget() ? parentWidget() : this);
  // Set before the thread starts, because both handlers do nothing to the window while this
  // pointer is null.
  FProgressForm = &progress;
  progress.ProgressBar1->setRange(0, FFileCount);
  FWaitThread = std::make_unique<TEncodeWaitThread>(params);
  // Both handlers are attached before Start so that no early report or end notice is missed.
  FWaitThread->SetProgressEvent([this](const TEncodeProgress &Progress) { progressHandler(Progress); });
  FWaitThread->SetDoneEvent([this] { endHandler(); });
  // Cancel only asks the thread to abort; the window stays until endHandler closes it. Disabling
  // the button prevents a second Abort and also makes the window's reject() do nothing from then
  // on.
  connect(progress.CancelButton, &QPushButton::clicked, this, [this, &progress] {
    progress.CancelButton->setEnabled(false);
    progress.Label2->setText(QStringLiteral("Cancelling..."));
    FWaitThread->Abort();
  });
  LogMessage(QStringLiteral("Converting %1 files to %2").arg(FFileCount).arg(formatName(params.Format)), llBegin);
  FWaitThread->Start();
  progress.setWindowTitle(QStringLiteral("Converting %1 files to %2").arg(FFileCount).arg(formatName(params.Format)));
  progress.exec();
  // The abort flag and the output names belong to the thread object, so they are copied before
  // reset() destroys it. The error lines were already taken in endHandler.
  const bool aborted = FWaitThread->Aborted();
  const QStringList outputs = FWaitThread->ItemOutputs;
  FWaitThread.reset();
  // The window is a local of this method, so the member must not keep pointing to it.
  FProgressForm = nullptr;
  LogMessage(aborted ? QStringLiteral("Converting cancelled") : QStringLiteral("Converting done"), llEnd);

  TToolFileList newFiles;
  // Outputs match the file list by index, and an empty name means that file produced nothing. With
  // {"a.mp3", "", "c.mp3"}, entries 0 and 2 get their output names and newFiles holds two files.
  for (int i = 0; i < outputs.size() && i < FFileList.GetCount(); ++i) {
    if (outputs.at(i).isEmpty())
      continue;
    FFileList.SetFileNames(i, FFileList.GetFileName(i), outputs.at(i));
    newFiles.AddFile(outputs.at(i), -1, false);
  }
  if (!FErrors.isEmpty())
    MessageDlg(FErrors.join(QLatin1Char('\n')), mtError, mbOK);
  // A cancelled conversion adds nothing: its last files have not received their tags.
  if (!aborted && AddToDBCheckBox->isChecked() && newFiles.GetCount() > 0 && AddToDatabase)
    AddToDatabase(newFiles);
}

void TTranscodeForm::progressHandler(const TEncodeProgress &Progress)
{
  TTranscodeProgressForm *form = FProgressForm;
  if (!form)
    return;
  // Both tag stages are shown alike, so going from one to the other does not count as a change
  // below.
  const int stage = Progress.Stage == esApplyingTagFiles ? int(esCopyingTags) : int(Progress.Stage);
  // The widgets are rearranged once on entering a stage; the reports that follow only update
  // values.
  if (stage != FLastStage) {
    FLastStage = stage;
    if (stage == esReplayGain) {
      for (QWidget *widget :
           std::initializer_list<QWidget *>{form->ProgressBar2, form->CurrentFileLabel, form->Label4, form->Label5})
        widget->hide();
      form->Label2->setText(QStringLiteral("Normalizing files"));
    } else if (stage == esCopyingTags) {
      form->Label2->setText(QStringLiteral("Converting tags"));
      // The lower bar showed a percentage during encoding; for tags it counts files, so its range
      // has to change with the stage.
      form->ProgressBar2->setRange(0, FFileCount);
      form->Label4->hide();
    }
  }
  // CurrentItem counts from 1, the list from 0: item 3 is entry 2. A number outside the list gives
  // an empty name instead of a bad index.
  const QString source = Progress.CurrentItem >= 1 && Progress.CurrentItem <= FFileList.GetCount()
                             ? FFileList.GetFileName(Progress.CurrentItem - 1)
                             : QString();
  switch (stage) {
  case esEncoding:
    form->ProgressBar1->setValue(Progress.CurrentItem);
    form->Label2->setText(QStringLiteral("Processing file %1 of %2").arg(Progress.CurrentItem).arg(FFileCount));
    form->ProgressBar2->setValue(Progress.Percent);
    form->Label5->setText(source);
    // The two times go in together and the percentage after them, giving for example "1:05 of
    // 3:40, 29% done"; the last percent sign is plain text.
    form->Label4->setText(QStringLiteral("%1 of %2, %3% done")
                              .arg(Progress.PositionTime.isEmpty() ? QStringLiteral("0:00") : Progress.PositionTime,
                                   Progress.TotalTime.isEmpty() ? QStringLiteral("0:00") : Progress.TotalTime)
                              .arg(Progress.Percent));
    break;
  case esCopyingTags:
    form->ProgressBar2->setValue(Progress.CurrentItem);
    form->Label5->setText(source);
    break;
  case esReplayGain:
    // The tool's own lines, while its output is to be shown.
    if (!Progress.StatusText.isEmpty())
      form->Label2->setText(QStringLiteral("Normalizing files: ") + Progress.StatusText);
    break;
  default: break;
  }
  // Sent for each report while the window exists, even when its stage changed nothing on screen.
  emit ProgressShown();
}

// Copies the errors while the thread object still exists, then ends the modal loop in
// RunConversion. It has to be accept(), since the window's reject() only presses Cancel.
void TTranscodeForm::endHandler()
{
  if (FWaitThread)
    FErrors = FWaitThread->Errors;
  if (FProgressForm)
    FProgressForm->accept();
}
