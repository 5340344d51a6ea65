#pragma once

#include "shell/dialogs/options/OptionsBindingUnit.h"

#include <QStringList>

class QComboBox;

// The built-in player: sound device, buffer, crossfade, replay gain. Its controls are available
// only while the built-in player is chosen; the playback buffer always is.
class TInternalPlayerPage : public TBoundOptionsPage
{
public:
  // SoundDevices: the descriptions of the sound outputs, device 0 first.
  TInternalPlayerPage(TOptionsDialogState &State, TRegLumora &Settings, QStringList SoundDevices,
                      QWidget *Parent = nullptr);

  // The sound outputs of this machine (GStreamer's audio sinks), in the player's device order.
  static QStringList SoundDevicesOfThisMachine();

protected:
  void AfterLoad() override;
  void AfterSave() override;

private:
  void playerChosen(int PlayerType);
  void crossfadeChanged();

  QComboBox *FDevices;
  TOptionsRadioGroup FGain;
  int FLoadedDevice = -1;
};
