/*
 * Builds the page that chooses the music player and finds out which players can be offered. The
 * session bus is asked first, and the resulting TPlayerAvailability decides which radio buttons
 * the constructor enables. Each choice is then passed as a type number from 1 to 4 to the
 * listeners in State().PlayerChosen, through which other pages adapt their controls. The type is
 * loaded and saved by AfterLoad and AfterSave, the remaining settings through the binding table.
 */
#include "shell/dialogs/options/PlayerPageUnit.h"

#include "core/settings/RegLumoraUnit.h"
#include "platform/hotkeys/MediaKeys.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QGroupBox>
#include <QRadioButton>

namespace PlayerPageUnit_cpp {

const std::vector<TOptionBinding> &playerBindings()
{
  static const std::vector<TOptionBinding> table = {
      LUMORA_OPTION(Spin, "PlayCounterVXASpinEditXP", PlaycounterUpdateInterval),
      LUMORA_OPTION(Check, "PlayerScrollTitleCheckBox", ScrollPlayerTitle),
      LUMORA_OPTION(Check, "CenterActiveTrackCheckBox", CenterActiveTrack),
      LUMORA_OPTION(Check, "AutostartCADCheckBox", AutostartCAD),
      LUMORA_OPTION(Check, "CADAutoCoversCheckBox", AutoApplyCoversFromCAD),
  };
  return table;
}

constexpr const char *kMprisPrefix = "org.mpris.MediaPlayer2.";

} // namespace PlayerPageUnit_cpp

using namespace PlayerPageUnit_cpp;

TPlayerAvailability TPlayerAvailability::OfThisMachine()
{
  // OnBus leaves MediaEngine at false, so it has to be set after this call and not before.
  TPlayerAvailability availability = OnBus(QDBusConnection::sessionBus());
  // The media framework's player is part of this build.
  availability.MediaEngine = true;
  return availability;
}

TPlayerAvailability TPlayerAvailability::OnBus(const QDBusConnection &Bus)
{
  TPlayerAvailability availability;
  // Without a connection or a bus interface there is nothing to ask, and OutsidePlayer stays
  // false.
  if (Bus.isConnected() && Bus.interface()) {
    const QStringList names = Bus.interface()->registeredServiceNames().value();
    // A name counts if it has the MPRIS prefix and does not begin with this program's own service
    // name. The prefix test on the own name also leaves out names that extend it, such as the own
    // name followed by an instance suffix.
    for (const QString &name : names)
      if (name.startsWith(QLatin1String(kMprisPrefix)) &&
          !name.startsWith(QLatin1String(TMprisMediaKeys::kServiceName)))
        availability.OutsidePlayer = true;
  }
  return availability;
}

TPlayerPage::TPlayerPage(TOptionsDialogState &State, TRegLumora &Settings, TPlayerAvailability Availability,
                         QWidget *Parent)
    : TBoundOptionsPage(State, 21, Parent, playerBindings(), Settings), FAvailability(Availability)
{
  setObjectName(QStringLiteral("PlayerTS"));
  auto *page = new QVBoxLayout(this);
  QBoxLayout *group = OptionsGroupLayout(AddOptionsGroup(page, QStringLiteral(" Player ")));
  // Buttons and Values run in parallel: the button at index i stands for type i + 1. The at(1) to
  // at(3) calls below and at(type - 1) in AfterLoad rely on this order.
  FPlayers.Buttons << AddOptionsRadio(group, "UseInternalPlayerRadioButton",
                                      QStringLiteral("Internal Player (BASS Engine)"))
                   << AddOptionsRadio(group, "UseWMPRadioButton",
                                      QStringLiteral("Internal Player (Windows Media Player Engine)"))
                   << AddOptionsRadio(group, "UseITunesRadioButton", QStringLiteral("iTunes 4.2+"))
                   << AddOptionsRadio(group, "UseWinampRadioButton", QStringLiteral("Winamp 2.x or Winamp 5.x"));
  FPlayers.Values << 1 << 2 << 3 << 4;
  AddOptionsNote(group,
                 QStringLiteral("iTunes and Winamp stand for a music player of your desktop that this program "
                                "remotely controls (through MPRIS); they are available while such a player runs."));
  for (QRadioButton *button : FPlayers.Buttons)
    connect(button, &QRadioButton::toggled, this, [this](bool Checked) {
      // A switch toggles two buttons, the old one off and the new one on. Reacting only to the
      // checked one tells the listeners once, with the new type.
      if (Checked)
        playerChosen();
    });
  FPlayers.Buttons.at(1)->setEnabled(Availability.MediaEngine);
  FPlayers.Buttons.at(2)->setEnabled(Availability.OutsidePlayer);
  FPlayers.Buttons.at(3)->setEnabled(Availability.OutsidePlayer);
  AddOptionsSpin(group, "PlayCounterVXASpinEditXP",
                 QStringLiteral("Update playcounter after 50% of the track length or"), 5, 960,
                 QStringLiteral("seconds."));
  AddOptionsCheck(group, "PlayerScrollTitleCheckBox", QStringLiteral("Scroll title in the Windows taskbar"));
  AddOptionsCheck(group, "CenterActiveTrackCheckBox", QStringLiteral("Center the active track in the Internal Player"));
  // The cover program is not started by this program: its two settings are kept as they are.
  AddOptionsCheck(group, "AutostartCADCheckBox", QStringLiteral("Autostart CD Art Display"))->setEnabled(false);
  AddOptionsCheck(group, "CADAutoCoversCheckBox", QStringLiteral("Auto apply covers downloaded with CD Art Display"))
      ->setEnabled(false);
  page->addStretch(1);
}

void TPlayerPage::playerChosen()
{
  // With no button checked the listeners get 0, which is none of the four types.
  const int type = FPlayers.Checked().value_or(0);
  for (const auto &listener : State().PlayerChosen)
    listener(type);
}

void TPlayerPage::AfterLoad()
{
  int type = Store().GetPlayerType();
  // The range test keeps type - 1 a valid index. A stored player that is not available now falls
  // back to type 1: a stored 3 looks at button 2, and if that is disabled, type becomes 1.
  if (type >= 2 && type <= 4 && !FPlayers.Buttons.at(type - 1)->isEnabled())
    type = 1;
  FPlayers.Check(type);
  // Called even though Check may already have set off a toggled signal: if the right button was
  // checked before, no signal comes, and the listeners would miss the loaded type.
  playerChosen();
}

void TPlayerPage::AfterSave()
{
  // With no button checked the stored type is left alone.
  if (const std::optional<int> type = FPlayers.Checked())
    Store().SetPlayerType(*type);
}
