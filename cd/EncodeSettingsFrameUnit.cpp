/*
 * Builds the encoder panel and moves its settings between widgets, stored settings and encode
 * jobs. The constructor creates one sub-panel per format, and FormatComboBoxChange shows the one
 * that matches the format box. The widgets hold the state: LoadToolSettings and SaveToolSettings
 * exchange tool locations and verbose switches with TRegLumora, while SetChoices and GetChoices
 * carry the remaining options in a TEncodeChoices. MakeParams gathers both sets into a
 * TEncodeParams without checking the tools, so a caller that wants missing programs reported calls
 * ValidateTools as well.
 */
#include "cd/EncodeSettingsFrameUnit.h"

#include "core/settings/RegLumoraUnit.h"
#include "platform/MessageBoxService.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace EncodeSettingsFrameUnit_cpp {

// The list index is what GetChoices returns and what LamePresetToParams receives, so reordering or
// inserting an entry changes the meaning of stored choices. Index 3, the fallback in SetChoices,
// is the constant bitrate of 192 kbit/s.
const char *const kPresetItems[] = {
    "Constant Bitrate (CBR) Low Quality (96 kbit/s)",          "Constant Bitrate (CBR) Good Quality (128 kbit/s)",
    "Constant Bitrate (CBR) High Quality (160 kbit/s)",        "Constant Bitrate (CBR) Higher Quality (192 kbit/s)",
    "Constant Bitrate (CBR) Extreme Quality (256 kbit/s)",     "Constant Bitrate (CBR) Insane Quality (320 kbit/s)",
    "Variable Bitrate (VBR) High Quality (145-185 kbit/s)",    "Variable Bitrate (VBR) Higher Quality (170-210 kbit/s)",
    "Variable Bitrate (VBR) Extreme Quality (220-260 kbit/s)",
};

// Index and quality number have to agree, since MakeParams passes the index on as OggQuality; the
// eleven entries match its bound of 0 to 10.
const char *const kOggQualityItems[] = {
    "0 (~64 kBps (64-80 kBps))",    "1 (~80 kBps (80-96 kBps))",      "2 (~96 kBps (96-112 kBps))",
    "3 (~112 kBps (112-128 kBps))", "4 (~128 kBps (128-160 kBps))",   "5 (~160 kBps (160-192 kBps))",
    "6 (~192 kBps (192-224 kBps))", "7 (~224 kBps (224-256 kBps))",   "8 (~256 kBps (256-320 kBps))",
    "9 (~320 kBps (320-500 kBps))", "10 (~500 kBps (500-1000 kBps))",
};

// As with the Ogg list, the index is the value used: nine entries for FLACCompression 0 to 8.
const char *const kFlacLevelItems[] = {"0 (Low)", "1", "2", "3", "4 (Medium)", "5", "6", "7", "8 (High)"};

template <typename TWidget> TWidget *named(TWidget *Widget, const char *Name)
{
  Widget->setObjectName(QLatin1String(Name));
  return Widget;
}

QComboBox *comboOf(QWidget *Parent, const char *Name, std::initializer_list<const char *> Items)
{
  auto *combo = named(new QComboBox(Parent), Name);
  for (const char *item : Items)
    combo->addItem(QString::fromUtf8(item));
  return combo;
}

// Takes the constant tables above: an array does not convert to the initializer_list of the other
// overload, and N gives the loop its length.
template <std::size_t N> QComboBox *comboOf(QWidget *Parent, const char *Name, const char *const (&Items)[N])
{
  auto *combo = named(new QComboBox(Parent), Name);
  for (const char *item : Items)
    combo->addItem(QString::fromUtf8(item));
  return combo;
}

// The radio buttons of one choice, exclusive among themselves only.
void groupRadios(QObject *Owner, std::initializer_list<QRadioButton *> Buttons)
{
  // Radio buttons with the same parent exclude one another by default. MP3Panel holds two pairs,
  // preset or custom and track or album, so without separate groups a click in one pair would
  // clear the other. The group belongs to Owner and is deleted with it.
  auto *group = new QButtonGroup(Owner);
  for (QRadioButton *button : Buttons)
    group->addButton(button);
}

// An index outside the list selects Fallback: for the nine presets, both 12 and -1 give 3. Without
// the check, setCurrentIndex would leave the box with no selection.
void setIndex(QComboBox *Combo, int Index, int Fallback)
{
  Combo->setCurrentIndex(Index >= 0 && Index < Combo->count() ? Index : Fallback);
}

} // namespace EncodeSettingsFrameUnit_cpp

using namespace EncodeSettingsFrameUnit_cpp;

// Every pointer member is set in here, directly or through the reference and pointer parameters of
// makeLocationRow and addGainRows. The order at the end matters: the panels, then the initial
// radio choices, then the connections, then the two handlers that bring visibility and enabled
// state in line.
TEncodeSettingsFrame::TEncodeSettingsFrame(QWidget *Parent) : QFrame(Parent)
{
  setObjectName(QStringLiteral("EncodeSettingsFrame"));
  // One dialog serves every Browse button; browse sets its filter and directory anew before each
  // use.
  OpenDialog = new QFileDialog(this);
  OpenDialog->setObjectName(QStringLiteral("OpenDialog"));
  OpenDialog->setFileMode(QFileDialog::ExistingFile);
  OpenDialog->setOption(QFileDialog::DontUseNativeDialog);

  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto *formatGroup = named(new QGroupBox(QStringLiteral("Convert To Format"), this), "FormatGroupBox");
  auto *formatLayout = new QVBoxLayout(formatGroup);
  // The item order is the format code: GetFormat returns the index, so MP3, FLAC and Ogg have to
  // stay at 1 to 3.
  FormatComboBox = comboOf(formatGroup, "FormatComboBox",
                           {"WAVE", "MP3 (Using lame)", "FLAC (Using flac)", "Ogg Vorbis (Using oggenc)"});
  formatLayout->addWidget(FormatComboBox);
  layout->addWidget(formatGroup);

  auto *optionsGroup = named(new QGroupBox(QStringLiteral("Conversion Options"), this), "OptionsGroupBox");
  auto *optionsLayout = new QVBoxLayout(optionsGroup);
  layout->addWidget(optionsGroup, 1);

  // WAVE
  WAVEPanel = named(new QWidget(optionsGroup), "WAVEPanel");
  auto *waveLayout = new QVBoxLayout(WAVEPanel);
  waveLayout->addWidget(
      named(new QLabel(QStringLiteral("There are no options available for this format"), WAVEPanel), "WAVELabel"));
  waveLayout->addStretch();

  // MP3
  MP3Panel = named(new QWidget(optionsGroup), "MP3Panel");
  auto *mp3 = new QGridLayout(MP3Panel);
  mp3->addWidget(named(new QLabel(QStringLiteral("Location of lame"), MP3Panel), "LameLocationLabel"), 0, 0);
  mp3->addWidget(makeLocationRow(MP3Panel, LameLocationEdit, "LameLocationEdit", QStringLiteral("lame"),
                                 BrowseLameAction, "BrowseLameAction", {QStringLiteral("lame")}),
                 0, 1);
  LAMEUsePresetRadioButton =
      named(new QRadioButton(QStringLiteral("Use Preset"), MP3Panel), "LAMEUsePresetRadioButton");
  LAMEPresetComboBox = comboOf(MP3Panel, "LAMEPresetComboBox", kPresetItems);
  CustomLAMERadioButton =
      named(new QRadioButton(QStringLiteral("Use custom settings"), MP3Panel), "CustomLAMERadioButton");
  CustomLAMEEdit = named(new QLineEdit(MP3Panel), "CustomLAMEEdit");
  CustomLAMEEdit->setPlaceholderText(QStringLiteral("for example: -V 2 --noreplaygain"));
  groupRadios(this, {LAMEUsePresetRadioButton, CustomLAMERadioButton});
  mp3->addWidget(LAMEUsePresetRadioButton, 1, 0);
  mp3->addWidget(LAMEPresetComboBox, 1, 1);
  mp3->addWidget(CustomLAMERadioButton, 2, 0);
  mp3->addWidget(CustomLAMEEdit, 2, 1);
  // The gain block fills three rows from the given one, here 3 to 5, so the stretch goes to row 6.
  // The FLAC and Ogg grids start it at row 2 and stretch row 5.
  addGainRows(MP3Panel, mp3, 3, QStringLiteral("mp3gain"), "MP3", UseMP3GainCheckBox, MP3GainPathEdit,
              "MP3GainPathEdit", BrowseMP3GainAction, "BrowseMP3GainAction", &MP3GainTrackGainRadioButton,
              &MP3GainAlbumGainRadioButton, MP3GainVerboseCheckBox);
  mp3->setRowStretch(6, 1);

  // FLAC
  FLACPanel = named(new QWidget(optionsGroup), "FLACPanel");
  auto *flac = new QGridLayout(FLACPanel);
  flac->addWidget(named(new QLabel(QStringLiteral("Location of flac"), FLACPanel), "FlacLocationLabel"), 0, 0);
  flac->addWidget(makeLocationRow(FLACPanel, FlacLocationEdit, "FlacLocationEdit", QStringLiteral("flac"),
                                  BrowseFLACAction, "BrowseFLACAction", {QStringLiteral("flac")}),
                  0, 1);
  flac->addWidget(named(new QLabel(QStringLiteral("Compression"), FLACPanel), "FLACQualityLabel"), 1, 0);
  FLACQualityComboBox = comboOf(FLACPanel, "FLACQualityComboBox", kFlacLevelItems);
  flac->addWidget(FLACQualityComboBox, 1, 1);
  // Null for the track and album buttons: the FLAC panel offers no such choice, and addGainRows
  // then leaves them out.
  addGainRows(FLACPanel, flac, 2, QStringLiteral("metaflac"), "FLAC", UseFLACGainCheckBox, MetaFlacLocationEdit,
              "MetaFlacLocationEdit", BrowseMetaFlacAction, "BrowseMetaFlacAction", nullptr, nullptr,
              FLACGainVerboseCheckBox);
  flac->setRowStretch(5, 1);

  // Ogg Vorbis
  OggPanel = named(new QWidget(optionsGroup), "OggPanel");
  auto *ogg = new QGridLayout(OggPanel);
  ogg->addWidget(named(new QLabel(QStringLiteral("Location of oggenc"), OggPanel), "OggEncLocationLabel"), 0, 0);
  // The pattern "oggenc?" also matches a name with one more character, such as "oggenc2".
  ogg->addWidget(makeLocationRow(OggPanel, OggEncLocationEdit, "OggEncLocationEdit", QStringLiteral("oggenc"),
                                 BrowseOggAction, "BrowseOggAction",
                                 {QStringLiteral("oggenc"), QStringLiteral("oggenc?")}),
                 0, 1);
  ogg->addWidget(named(new QLabel(QStringLiteral("Quality"), OggPanel), "OggQualityLabel"), 1, 0);
  OggQualityComboBox = comboOf(OggPanel, "OggQualityComboBox", kOggQualityItems);
  ogg->addWidget(OggQualityComboBox, 1, 1);
  addGainRows(OggPanel, ogg, 2, QStringLiteral("vorbisgain"), "Vorbis", UseVorbisGainCheckBox, VorbisGainLocationEdit,
              "VorbisGainLocationEdit", BrowseVorbisGainAction, "BrowseVorbisGainAction",
              &VorbisGainTrackGainRadioButton, &VorbisGainAlbumGainRadioButton, VorbisGainVerboseCheckBox);
  ogg->setRowStretch(5, 1);

  // The four panels share one layout; a hidden widget takes no room in it, so the visible panel
  // gets the whole box.
  for (QWidget *panel : {WAVEPanel, MP3Panel, FLACPanel, OggPanel})
    optionsLayout->addWidget(panel);

  LAMEUsePresetRadioButton->setChecked(true);
  MP3GainTrackGainRadioButton->setChecked(true);
  VorbisGainTrackGainRadioButton->setChecked(true);
  connect(FormatComboBox, &QComboBox::currentIndexChanged, this, [this] { FormatComboBoxChange(); });
  // setChecked does not emit clicked, so code that sets these buttons has to call LAMERadioHandler
  // itself, as the constructor and SetChoices do.
  connect(LAMEUsePresetRadioButton, &QRadioButton::clicked, this, [this] { LAMERadioHandler(); });
  connect(CustomLAMERadioButton, &QRadioButton::clicked, this, [this] { LAMERadioHandler(); });
  // No index change has been signalled since the connection was made, so without this call the
  // four panels would show together at first.
  FormatComboBoxChange();
  LAMERadioHandler();
}

// Edit and Action refer to members of the frame and are filled in here; the caller places the
// returned row. The edit and the button belong to the row, the action to the frame. A click goes
// from the button to the action and from there to browse, so triggering the action by code has the
// same effect.
QWidget *TEncodeSettingsFrame::makeLocationRow(QWidget *Panel, QLineEdit *&Edit, const char *EditName,
                                               const QString &Program, QAction *&Action, const char *ActionName,
                                               const QStringList &Patterns)
{
  auto *row = new QWidget(Panel);
  auto *layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  Edit = named(new QLineEdit(row), EditName);
  // An empty location runs the program of that name from the search path.
  Edit->setPlaceholderText(QStringLiteral("%1 from the search path").arg(Program));
  Action = named(new QAction(QStringLiteral("Browse..."), this), ActionName);
  auto *button = new QPushButton(QStringLiteral("Browse..."), row);
  button->setObjectName(QLatin1String(ActionName) + QStringLiteral("Button"));
  QLineEdit *edit = Edit;
  // This runs after the call has returned, so the lambda holds its own copies of the edit pointer,
  // the program name and the patterns.
  connect(Action, &QAction::triggered, this, [this, edit, Program, Patterns] { browse(edit, Program, Patterns); });
  connect(button, &QPushButton::clicked, Action, &QAction::trigger);
  layout->addWidget(Edit, 1);
  layout->addWidget(button);
  return row;
}

// Lays out three grid rows: the switch, the tool's location, then the analysis choice with the
// window option. Prefix builds the object names, so "MP3" gives "UseMP3GainCheckBox" and
// "MP3GainLocationLabel". Track and Album are pointers rather than references so that a caller can
// pass null; the pair is created when both are given.
void TEncodeSettingsFrame::addGainRows(QWidget *Panel, QGridLayout *Grid, int Row, const QString &Program,
                                       const char *Prefix, QCheckBox *&Use, QLineEdit *&Edit, const char *EditName,
                                       QAction *&Action, const char *ActionName, QRadioButton **Track,
                                       QRadioButton **Album, QCheckBox *&Verbose)
{
  const QString prefix = QLatin1String(Prefix);
  Use = new QCheckBox(QStringLiteral("Normalize volume (Specify the path to %1 below)").arg(Program), Panel);
  Use->setObjectName(QStringLiteral("Use%1GainCheckBox").arg(prefix));
  Grid->addWidget(Use, Row, 0, 1, 2);
  auto *label = new QLabel(QStringLiteral("Location of %1").arg(Program), Panel);
  label->setObjectName(QStringLiteral("%1GainLocationLabel").arg(prefix));
  Grid->addWidget(label, Row + 1, 0);
  Grid->addWidget(makeLocationRow(Panel, Edit, EditName, Program, Action, ActionName, {Program}), Row + 1, 1);
  Verbose = new QCheckBox(QStringLiteral("Show normalization window"), Panel);
  Verbose->setObjectName(QStringLiteral("%1GainVerboseCheckBox").arg(prefix));
  auto *options = new QHBoxLayout;
  // Track or album analysis, where the tool offers the choice.
  if (Track && Album) {
    *Track = new QRadioButton(QStringLiteral("Track Analysis"), Panel);
    (*Track)->setObjectName(QStringLiteral("%1GainTrackGainRadioButton").arg(prefix));
    *Album = new QRadioButton(QStringLiteral("Album Analysis"), Panel);
    (*Album)->setObjectName(QStringLiteral("%1GainAlbumGainRadioButton").arg(prefix));
    groupRadios(this, {*Track, *Album});
    options->addWidget(*Track);
    options->addWidget(*Album);
  }
  options->addStretch();
  options->addWidget(Verbose);
  Grid->addLayout(options, Row + 2, 0, 1, 2);
}

void TEncodeSettingsFrame::browse(QLineEdit *Edit, const QString &Program, const QStringList &Patterns)
{
  OpenDialog->setNameFilter(QStringLiteral("%1 (%2)").arg(Program, Patterns.join(QLatin1Char(' '))));
  // With "/opt/lame/bin/lame" in the edit the dialog opens in "/opt/lame/bin"; an empty edit or a
  // directory that does not exist opens "/usr/bin". A bare name such as "lame" is resolved against
  // the working directory.
  const QFileInfo current(Edit->text().trimmed());
  OpenDialog->setDirectory(!Edit->text().trimmed().isEmpty() && current.absoluteDir().exists()
                               ? current.absolutePath()
                               : QStringLiteral("/usr/bin"));
  if (OpenDialog->exec() == QDialog::Accepted && !OpenDialog->selectedFiles().isEmpty())
    Edit->setText(OpenDialog->selectedFiles().constFirst());
}

int TEncodeSettingsFrame::GetFormat() const
{
  // With nothing selected the index is -1, which also falls back to efWAV.
  const int index = FormatComboBox->currentIndex();
  return index >= efMP3 && index <= efOgg ? index : efWAV;
}

void TEncodeSettingsFrame::FormatComboBoxChange()
{
  const int format = GetFormat();
  WAVEPanel->setVisible(format == efWAV);
  MP3Panel->setVisible(format == efMP3);
  FLACPanel->setVisible(format == efFLAC);
  OggPanel->setVisible(format == efOgg);
}

// Disabling keeps the content, so the unused setting still reaches GetChoices and is there again
// when the user switches back.
void TEncodeSettingsFrame::LAMERadioHandler()
{
  const bool preset = LAMEUsePresetRadioButton->isChecked();
  LAMEPresetComboBox->setEnabled(preset);
  CustomLAMEEdit->setEnabled(!preset);
}

// Fills the widgets without checking the locations. The switches that turn normalisation on are
// not among these values; they come through SetChoices.
void TEncodeSettingsFrame::LoadToolSettings(TRegLumora &Settings)
{
  LameLocationEdit->setText(Settings.GetEncoderLamePath());
  FlacLocationEdit->setText(Settings.GetEncoderFLACPath());
  OggEncLocationEdit->setText(Settings.GetEncoderOggPath());
  MP3GainPathEdit->setText(Settings.GetEncoderMP3GainPath());
  MetaFlacLocationEdit->setText(Settings.GetEncoderFLACGainPath());
  VorbisGainLocationEdit->setText(Settings.GetEncoderOggGainPath());
  MP3GainVerboseCheckBox->setChecked(Settings.GetEncoderVerboseMP3Normalization());
  FLACGainVerboseCheckBox->setChecked(Settings.GetEncoderVerboseFLACGain());
  VorbisGainVerboseCheckBox->setChecked(Settings.GetEncoderVerboseOggGain());
}

// Has to stay the mirror of LoadToolSettings. The locations are stored as typed; MakeParams trims
// them for the job.
void TEncodeSettingsFrame::SaveToolSettings(TRegLumora &Settings) const
{
  Settings.SetEncoderLamePath(LameLocationEdit->text());
  Settings.SetEncoderFLACPath(FlacLocationEdit->text());
  Settings.SetEncoderOggPath(OggEncLocationEdit->text());
  Settings.SetEncoderMP3GainPath(MP3GainPathEdit->text());
  Settings.SetEncoderFLACGainPath(MetaFlacLocationEdit->text());
  Settings.SetEncoderOggGainPath(VorbisGainLocationEdit->text());
  Settings.SetEncoderVerboseMP3Normalization(MP3GainVerboseCheckBox->isChecked());
  Settings.SetEncoderVerboseFLACGain(FLACGainVerboseCheckBox->isChecked());
  Settings.SetEncoderVerboseOggGain(VorbisGainVerboseCheckBox->isChecked());
}

bool TEncodeSettingsFrame::ValidateTools(bool ShowMessages) const
{
  struct TTool
  {
    const QLineEdit *Edit;
    const char *Program;
  };
  // The encoder goes in before the gain tool, so when both are missing the encoder is the one
  // reported.
  QList<TTool> tools;
  switch (GetFormat()) {
  case efMP3:
    tools << TTool{LameLocationEdit, "lame"};
    // A gain tool matters just while its switch is on: MP3 without normalisation needs lame alone.
    if (UseMP3GainCheckBox->isChecked())
      tools << TTool{MP3GainPathEdit, "mp3gain"};
    break;
  case efFLAC:
    tools << TTool{FlacLocationEdit, "flac"};
    if (UseFLACGainCheckBox->isChecked())
      tools << TTool{MetaFlacLocationEdit, "metaflac"};
    break;
  case efOgg:
    tools << TTool{OggEncLocationEdit, "oggenc"};
    if (UseVorbisGainCheckBox->isChecked())
      tools << TTool{VorbisGainLocationEdit, "vorbisgain"};
    break;
  default: return true;
  }
  for (const TTool &tool : tools) {
    const QString program = QLatin1String(tool.Program);
    // An empty result means that the program was not found; the loop then stops, so at most one
    // message appears.
    if (!ResolveOutsideProgram(tool.Edit->text(), program).isEmpty())
      continue;
    if (ShowMessages)
      MessageDlg(QStringLiteral("%1 not found\r\rPlease select where %1 is located.").arg(program), mtError, mbOK);
    return false;
  }
  return true;
}

// Checking one radio button clears its partner through the button group, so each pair is set by
// checking the wanted button; unchecking the other would have no effect. The fallback indexes
// equal the defaults of TEncodeChoices.
void TEncodeSettingsFrame::SetChoices(const TEncodeChoices &Choices)
{
  setIndex(FormatComboBox, Choices.Format, efWAV);
  setIndex(LAMEPresetComboBox, Choices.LamePreset, 3);
  CustomLAMEEdit->setText(Choices.CustomLameParams);
  (Choices.UseCustomLameParams ? CustomLAMERadioButton : LAMEUsePresetRadioButton)->setChecked(true);
  UseMP3GainCheckBox->setChecked(Choices.UseMP3Gain);
  (Choices.MP3TrackGain ? MP3GainTrackGainRadioButton : MP3GainAlbumGainRadioButton)->setChecked(true);
  setIndex(FLACQualityComboBox, Choices.FLACCompression, 4);
  UseFLACGainCheckBox->setChecked(Choices.UseFLACGain);
  setIndex(OggQualityComboBox, Choices.OggQuality, 3);
  UseVorbisGainCheckBox->setChecked(Choices.UseOggGain);
  (Choices.OggTrackGain ? VorbisGainTrackGainRadioButton : VorbisGainAlbumGainRadioButton)->setChecked(true);
  // Setting an index that is already current emits no signal, and setChecked emits no clicked, so
  // both handlers are called here.
  FormatComboBoxChange();
  LAMERadioHandler();
}

// Copies the options of every format, not just the chosen one, so that SetChoices can restore them
// all. Tool locations and verbose switches are left to SaveToolSettings.
TEncodeChoices TEncodeSettingsFrame::GetChoices() const
{
  TEncodeChoices choices;
  choices.Format = GetFormat();
  choices.LamePreset = LAMEPresetComboBox->currentIndex();
  choices.CustomLameParams = CustomLAMEEdit->text();
  choices.UseCustomLameParams = CustomLAMERadioButton->isChecked();
  choices.UseMP3Gain = UseMP3GainCheckBox->isChecked();
  choices.MP3TrackGain = MP3GainTrackGainRadioButton->isChecked();
  choices.FLACCompression = FLACQualityComboBox->currentIndex();
  choices.UseFLACGain = UseFLACGainCheckBox->isChecked();
  choices.OggQuality = OggQualityComboBox->currentIndex();
  choices.UseOggGain = UseVorbisGainCheckBox->isChecked();
  choices.OggTrackGain = VorbisGainTrackGainRadioButton->isChecked();
  return choices;
}

// Fills in the values of every format whatever is selected, so Format is what tells which of them
// apply.
TEncodeParams TEncodeSettingsFrame::MakeParams() const
{
  TEncodeParams params;
  params.Format = static_cast<quint8>(GetFormat());
  params.LamePresetParams = LamePresetToParams(LAMEPresetComboBox->currentIndex());
  params.LamePath = LameLocationEdit->text().trimmed();
  // Empty custom parameters leave the preset's in force.
  params.LameCustomParams = CustomLAMERadioButton->isChecked() ? CustomLAMEEdit->text().trimmed() : QString();
  params.FLACPath = FlacLocationEdit->text().trimmed();
  params.OggEncPath = OggEncLocationEdit->text().trimmed();
  // A box with no selection has index -1, which as quint8 would be 255; bounding it before the
  // cast gives 0.
  params.FLACCompression = static_cast<quint8>(qBound(0, FLACQualityComboBox->currentIndex(), 8));
  params.OggQuality = static_cast<quint8>(qBound(0, OggQualityComboBox->currentIndex(), 10));
  params.UseMP3Gain = UseMP3GainCheckBox->isChecked();
  params.MP3GainPath = MP3GainPathEdit->text().trimmed();
  // Album analysis has no field of its own: false here stands for it, and likewise in
  // VorbisUseTrackGain.
  params.MP3UseTrackGain = MP3GainTrackGainRadioButton->isChecked();
  params.VerboseMP3Gain = MP3GainVerboseCheckBox->isChecked();
  params.UseVorbisGain = UseVorbisGainCheckBox->isChecked();
  params.VorbisGainPath = VorbisGainLocationEdit->text().trimmed();
  params.VorbisUseTrackGain = VorbisGainTrackGainRadioButton->isChecked();
  params.VerboseVorbisGain = VorbisGainVerboseCheckBox->isChecked();
  params.UseFLACGain = UseFLACGainCheckBox->isChecked();
  params.MetaFlacPath = MetaFlacLocationEdit->text().trimmed();
  params.VerboseFLACGain = FLACGainVerboseCheckBox->isChecked();
  return params;
}
