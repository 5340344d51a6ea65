#pragma once

#include "shell/dialogs/options/OptionsBindingUnit.h"
#include "shell/dialogs/options/OptionsPageUnit.h"

#include <QStringList>

class QComboBox;

// The built-in player: sound device, buffer, crossfade, replay gain. Its controls are available
// only while the built-in player is chosen; the playback buffer always is.
class TInternalPlayerPage : public TOptionsPage
{
public:
  // SoundDevices: the descriptions of the sound outputs, device 0 first.
  TInternalPlayerPage(TOptionsDialogState &State, TRegLumora &Settings, QStringList SoundDevices,
                      QWidget *Parent = nullptr);
  void LoadSettings() override;
  void SaveSettings() override;

  // The sound outputs of this machine (GStreamer's audio sinks), in the player's device order.
  static QStringList SoundDevicesOfThisMachine();

private:
  void playerChosen(int PlayerType);
  void crossfadeChanged();

  TRegLumora &FSettings;
  QComboBox *FDevices;
  TOptionsRadioGroup FGain;
  int FLoadedDevice = -1;
};
