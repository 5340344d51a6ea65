/*
 * Builds the options page of the built-in player and moves its values between the controls and the
 * settings. Simple values travel through the binding table, which the base class reads on load and
 * writes on save. The sound device and the replay gain mode need their own handling, so AfterLoad
 * and AfterSave carry them once the table has been worked through. The dialog's shared state calls
 * back with the chosen player type, which switches a fixed list of controls on or off by object
 * name.
 */
#include "shell/dialogs/options/InternalPlayerPageUnit.h"

#include "core/settings/RegLumoraUnit.h"
#include "player/engine/AudioEngineUnit.h"
#include "ui/controls/VXASpinEx.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVariant>

namespace InternalPlayerPageUnit_cpp {

// Pairs object names with settings. The constructor must create a control of the matching kind
// under each of these names, because the binding code throws when it finds none. The interval
// stands before the start, so the two are loaded in that order.
const std::vector<TOptionBinding> &internalPlayerBindings()
{
  static const std::vector<TOptionBinding> table = {
      LUMORA_OPTION(Spin, "PlaybackBufferVXASpinEditXP", BASSBuffer),
      LUMORA_OPTION(Check, "AccurateVBRCheckBox", BASSAccurateVBR),
      LUMORA_OPTION(Check, "BASSEvilLyricsCheckBox", BASSUseEvilLyrics),
      LUMORA_OPTION(Check, "NotifyMSNCheckBox", NotifyMSN),
      LUMORA_OPTION(Check, "UpdateMSNPictureCheckBox", UpdateMSNPicture),
      LUMORA_OPTION(Check, "BASSUseCrossfaderCheckBox", BASSUseCrossfader),
      LUMORA_OPTION(Spin, "XFadeIntervalVXASpinEditXP", BASSCrossfadeInterval),
      LUMORA_OPTION(Spin, "XFadeStartVXASpinEditXP", BASSCrossfadeStart),
      LUMORA_OPTION(Check, "BASSXFadeOnDblClickCheckBox", BASSCrossfadeOnDoubleclick),
      LUMORA_OPTION(Check, "BASSLoadSHOUTCastCheckBox", BASSLoadSHOUTCast),
  };
  return table;
}

// Available only with the built-in player. The messenger options stay off: no messenger exists here.
const char *const kBuiltInOnly[] = {
    "AccurateVBRCheckBox",
    "BASSDeviceComboBox",
    "BASSDeviceLabel",
    "BASSEvilLyricsCheckBox",
    "BASSUseCrossfaderCheckBox",
    "BASSLoadSHOUTCastCheckBox",
    "XFadeIntervalVXASpinEditXP",
    "XFadeStartVXASpinEditXP",
    "BASSXFadeOnDblClickCheckBox",
    "CrossfadeLabel1",
    "CrossfadeLabel2",
    "GainDontUseRadioButton",
    "GainTrackRadioButton",
    "GainAlbumRadioButton",
    "CrossfadeIntervalStaticLabel",
    "CrossfadeIntervalStaticLabel2",
};

// The name is what lets playerChosen find the label later and grey it together with its controls.
// The label starts without a parent and gets one when its row joins the page's layout.
QLabel *namedLabel(QBoxLayout *Row, const char *Name, const QString &Text)
{
  auto *label = new QLabel(Text);
  label->setObjectName(QString::fromLatin1(Name));
  Row->addWidget(label);
  return label;
}

// Min and Max do more than limit typing: saving clamps the value to them again, so they are also
// the range that can reach the settings from this page.
TVXASpinEditXP *namedSpin(QBoxLayout *Row, const char *Name, int Min, int Max)
{
  auto *spin = new TVXASpinEditXP;
  spin->setObjectName(QString::fromLatin1(Name));
  spin->SetMinValue(Min);
  spin->SetMaxValue(Max);
  spin->SetControlWidth(60);
  spin->setFixedSize(60, 22);
  Row->addWidget(spin);
  return spin;
}

} // namespace InternalPlayerPageUnit_cpp

using namespace InternalPlayerPageUnit_cpp;

// The position of a name in this list becomes the stored device number, so the order must be the
// one the player itself counts in.
QStringList TInternalPlayerPage::SoundDevicesOfThisMachine() { return TGstAudioOutput::SinkDeviceNames(); }

// The device list is passed in instead of being asked for here, so the page can be built with any
// list. All bound controls must exist when the constructor ends, since loading looks them up by
// name.
TInternalPlayerPage::TInternalPlayerPage(TOptionsDialogState &State, TRegLumora &Settings, QStringList SoundDevices,
                                         QWidget *Parent)
    : TBoundOptionsPage(State, 29, Parent, internalPlayerBindings(), Settings)
{
  setObjectName(QStringLiteral("IPOptionsTabSheet"));
  auto *page = new QVBoxLayout(this);
  QBoxLayout *group = OptionsGroupLayout(AddOptionsGroup(page, QStringLiteral(" Internal Player Options ")));
  auto *deviceRow = new QHBoxLayout;
  namedLabel(deviceRow, "BASSDeviceLabel", QStringLiteral("Device"));
  FDevices = new QComboBox;
  FDevices->setObjectName(QStringLiteral("BASSDeviceComboBox"));
  // Each entry holds the value "BASS Sound Device" stores for it. The default is the sound
  // server's output, else ALSA's; JACK and PipeWire only when chosen here.
  FDevices->addItem(QStringLiteral("Default Device"), -1);
  // The entry's data is the device number, not its row: with two outputs the rows are Default
  // (-1), 0 and 1, then the two special devices. Rows can therefore shift without changing what is
  // stored.
  for (int i = 0; i < SoundDevices.size(); ++i)
    FDevices->addItem(SoundDevices[i], i);
  FDevices->addItem(QStringLiteral("JACK"), TGstAudioOutput::kJackDevice);
  FDevices->addItem(QStringLiteral("PipeWire"), TGstAudioOutput::kPipeWireDevice);
  deviceRow->addWidget(FDevices, 1);
  group->addLayout(deviceRow);
  auto *bufferRow = new QHBoxLayout;
  bufferRow->addWidget(new QLabel(QStringLiteral("Playback buffer")));
  namedSpin(bufferRow, "PlaybackBufferVXASpinEditXP", 0, 5000);
  bufferRow->addWidget(new QLabel(QStringLiteral("ms")));
  bufferRow->addStretch(1);
  group->addLayout(bufferRow);
  AddOptionsCheck(group, "AccurateVBRCheckBox", QStringLiteral("Enable Accurate VBR Replaying (Slower reading)"));
  AddOptionsCheck(group, "BASSEvilLyricsCheckBox", QStringLiteral("Use Evil Lyrics (if available)"));
  // Neither messenger box is in kBuiltInOnly, so playerChosen never turns them on. Their bindings
  // still run, which carries the stored values through a save.
  AddOptionsCheck(group, "NotifyMSNCheckBox", QStringLiteral("Send Now Playing information to MSN Messenger"))
      ->setEnabled(false);
  AddOptionsCheck(group, "UpdateMSNPictureCheckBox",
                  QStringLiteral("Update MSN Messenger picture with the active album picture"))
      ->setEnabled(false);
  AddOptionsCheck(group, "BASSUseCrossfaderCheckBox", QStringLiteral("Use crossfader"));
  auto *intervalRow = new QHBoxLayout;
  namedLabel(intervalRow, "CrossfadeLabel1", QStringLiteral("Crossfade for"));
  TVXASpinEditXP *interval = namedSpin(intervalRow, "XFadeIntervalVXASpinEditXP", 1, 9);
  namedLabel(intervalRow, "CrossfadeLabel2", QStringLiteral("seconds."));
  intervalRow->addStretch(1);
  group->addLayout(intervalRow);
  auto *startRow = new QHBoxLayout;
  namedLabel(startRow, "CrossfadeIntervalStaticLabel", QStringLiteral("Start crossfade when "));
  TVXASpinEditXP *start = namedSpin(startRow, "XFadeStartVXASpinEditXP", 1, 60);
  namedLabel(startRow, "CrossfadeIntervalStaticLabel2", QStringLiteral("seconds of the current track remains."));
  startRow->addStretch(1);
  group->addLayout(startRow);
  // Both fields lead to the same check, because raising the interval and lowering the start can
  // each break the rule that the start is not below the interval.
  connect(interval, &TVXASpinEditXP::Change, this, &TInternalPlayerPage::crossfadeChanged);
  connect(start, &TVXASpinEditXP::Change, this, &TInternalPlayerPage::crossfadeChanged);
  AddOptionsCheck(group, "BASSXFadeOnDblClickCheckBox", QStringLiteral("Crossfade on double-click"));
  AddOptionsCheck(group, "BASSLoadSHOUTCastCheckBox", QStringLiteral("Load SHOUTCast (if available)"));
  QBoxLayout *gain = OptionsGroupLayout(AddOptionsGroup(group, QStringLiteral("Replay Gain")));
  // This group box is the parent of the three radio buttons, so they exclude one another and
  // nothing outside it.
  FGain.Buttons << AddOptionsRadio(gain, "GainDontUseRadioButton", QStringLiteral("Don't use Replay Gain"))
                << AddOptionsRadio(gain, "GainTrackRadioButton", QStringLiteral("Use Track Gain "))
                << AddOptionsRadio(gain, "GainAlbumRadioButton", QStringLiteral("Use Album Gain"));
  // Values runs parallel to Buttons: 0 is no gain, 1 track gain, 2 album gain. A new button needs
  // its value at the same position.
  FGain.Values << 0 << 1 << 2;
  AddOptionsLink(page, *this, State, "GotoProxyLastFmAction", QStringLiteral("Configure Last.fm/Audioscrobbler"), 5);
  page->addStretch(1);
  // The callback keeps a pointer to this page, so the page has to exist whenever the dialog's
  // state reports a player.
  State.PlayerChosen.push_back([this](int PlayerType) { playerChosen(PlayerType); });
}

// A crossfade cannot last longer than what remains of the track, so the start is raised to the
// interval: interval 5 with start 3 gives start 5. The interval is never lowered. Its limit of 9
// lies below the start's limit of 60, so the raised value fits. Should SetValue report a change
// again, the second pass finds both equal and stops.
void TInternalPlayerPage::crossfadeChanged()
{
  auto *interval = findChild<TVXASpinEditXP *>(QStringLiteral("XFadeIntervalVXASpinEditXP"));
  auto *start = findChild<TVXASpinEditXP *>(QStringLiteral("XFadeStartVXASpinEditXP"));
  if (start->Value() < interval->Value())
    start->SetValue(interval->Value());
}

// Type 1 is the built-in player; any other type greys the listed controls. A name without a
// control is skipped. Only availability changes, so the values stay and are still saved.
void TInternalPlayerPage::playerChosen(int PlayerType)
{
  for (const char *name : kBuiltInOnly)
    if (QWidget *control = findChild<QWidget *>(QString::fromLatin1(name)))
      control->setEnabled(PlayerType == 1);
}

// Runs after the table has filled the bound controls. The stored device is remembered because the
// combo box cannot show one that is not in its list. A gain mode other than 0, 1 or 2 leaves the
// three buttons unchecked.
void TInternalPlayerPage::AfterLoad()
{
  FLoadedDevice = Store().GetBASSSoundDevice();
  // A device that is gone shows none and stays stored as it is.
  FDevices->setCurrentIndex(FDevices->findData(FLoadedDevice));
  FGain.Check(Store().GetBASSReplayGainMode());
}

void TInternalPlayerPage::AfterSave()
{
  const QVariant chosen = FDevices->currentData();
  // With device 4 stored and only two outputs present, nothing is selected and 4 is written back,
  // so it is used again when the output returns. Once the user picks an entry, its data replaces
  // the old number.
  Store().SetBASSSoundDevice(FDevices->currentIndex() >= 0 && chosen.isValid() ? chosen.toInt() : FLoadedDevice);
  // No checked button means the stored mode was unknown and the user chose none, so the setting is
  // left alone.
  if (const std::optional<int> mode = FGain.Checked())
    Store().SetBASSReplayGainMode(*mode);
}
