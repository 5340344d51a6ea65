#pragma once

#include "shell/dialogs/options/OptionsBindingUnit.h"

class QDBusConnection;

// Which players this machine offers besides the built-in one.
struct TPlayerAvailability
{
  // Type 2, the media engine.
  bool MediaEngine = false;
  // Types 3 and 4: an MPRIS 2 player other than this program is on the session bus.
  bool OutsidePlayer = false;

  // Asks the session bus; the media engine is part of this build.
  static TPlayerAvailability OfThisMachine();
  static TPlayerAvailability OnBus(const QDBusConnection &Bus);
};

// The player the program drives and how it counts plays. The choice decides which controls of
// the other player pages are available (TOptionsDialogState::PlayerChosen).
class TPlayerPage : public TBoundOptionsPage
{
public:
  TPlayerPage(TOptionsDialogState &State, TRegLumora &Settings, TPlayerAvailability Availability,
              QWidget *Parent = nullptr);

  const TOptionsRadioGroup &Players() const { return FPlayers; }

protected:
  void AfterLoad() override;
  void AfterSave() override;

private:
  void playerChosen();

  TPlayerAvailability FAvailability;
  TOptionsRadioGroup FPlayers;
};
