/*
 * Builds the page for the proxy, the Last.fm account and the update check. Most fields go through
 * the binding table handed to the base class. The update interval is stored in days but shown as a
 * list position, so AfterLoad and AfterSave translate it. The Last.fm group follows the player
 * type, both when the page loads and when the user chooses another player in the dialog.
 */
#include "shell/dialogs/options/InternetPageUnit.h"

#include "core/settings/RegLumoraUnit.h"
#include "shell/ToolWindowsUnit.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

namespace InternetPageUnit_cpp {

// The update intervals in list order, in days.
constexpr int kUpdateIntervals[] = {7, 30};

} // namespace InternetPageUnit_cpp

using namespace InternetPageUnit_cpp;

// The table only names the controls; the body creates them under the same names before the first
// load looks for them.
TInternetPage::TInternetPage(TOptionsDialogState &State, QWidget *Parent)
    : TBoundOptionsPage(State, 3, Parent,
                        {
                            LUMORA_OPTION(Edit, "ProxyURLEdit", ProxyAddress),
                            LUMORA_OPTION(Spin, "ProxyPortSpinEditXP", ProxyPort),
                            LUMORA_OPTION(Edit, "ProxyUserNameEdit", ProxyUser),
                            LUMORA_OPTION(Edit, "ProxyPasswordEdit", ProxyPassword),
                            LUMORA_OPTION(Edit, "LastFMUserNameEdit", LastFMUsername),
                            LUMORA_OPTION(Edit, "LastFMPasswordEdit", LastFMPassword),
                            LUMORA_OPTION(Check, "UseLastFMCheckBox", UseLastFM),
                            LUMORA_OPTION(Check, "CheckForUpdateCheckBox", AutoCheckForUpdates),
                        })
{
  setObjectName(QStringLiteral("InternetTS"));
  TOptionsPageBuilder build(*this, State);
  build.Group(QStringLiteral(" Proxy Settings "));
  build.Edit("ProxyURLEdit", QStringLiteral("Addr&ess:"));
  build.Spin("ProxyPortSpinEditXP", QStringLiteral("&Port:"), 0, 65535);
  build.Edit("ProxyUserNameEdit", QStringLiteral("Username:"));
  // The echo mode masks only the display. The binding reads the field's text and gets the
  // characters as typed.
  build.Edit("ProxyPasswordEdit", QStringLiteral("Password:"))->setEchoMode(QLineEdit::Password);
  build.Note(QStringLiteral("These settings are used when downloading information from the Internet. Default settings "
                            "is empty fields and Port 0."));
  build.EndGroup();
  // The group is kept in a member because PlayerChosen enables or disables it as a whole, with the
  // controls inside.
  FLastFMGroup = build.Group(QStringLiteral(" Last.fm/Audioscrobbler "), "LastFMGroupBox");
  build.Check("UseLastFMCheckBox", QStringLiteral("Use Last.fm/Audioscrobbler"));
  build.Edit("LastFMUserNameEdit", QStringLiteral("Username"));
  build.Edit("LastFMPasswordEdit", QStringLiteral("Password"))->setEchoMode(QLineEdit::Password);
  build.EndGroup();
  build.Note(QStringLiteral("Last.fm/Audioscrobbler can only be used if Internal Player (BASS engine) or Internal "
                            "Player (Windows Media Player Engine) is used."));
  build.Group(QStringLiteral(" Program Updates "));
  build.Check("CheckForUpdateCheckBox", QStringLiteral("Check for program updates automatically"));
  // It has no row in the table, since that would store the list position 0 or 1 instead of 7 or 30
  // days. The entries must stay in the order of kUpdateIntervals.
  FUpdateInterval =
      build.Combo("UpdateIntervalComboBox", QString(), {QStringLiteral("Weekly"), QStringLiteral("Monthly")});
  auto *checkNow = new QPushButton(QStringLiteral("Check Now"), this);
  checkNow->setObjectName(QStringLiteral("Button6"));
  build.Layout()->addWidget(checkNow, 0, Qt::AlignLeft);
  build.EndGroup();
  build.Stretch();

  // The update check's window belongs to another part of the program; without it the button waits.
  const auto &updateCheck = CurrentToolWindows().UpdateCheck;
  // Availability is decided once, while the page is built, so the update check has to be
  // registered before that.
  checkNow->setEnabled(bool(updateCheck));
  if (!updateCheck)
    checkNow->setToolTip(QStringLiteral("The update check is not available in this version."));
  // The function is fetched again on each click and tested, so a click after it was removed does
  // nothing.
  connect(checkNow, &QPushButton::clicked, this, [] {
    if (const auto &window = CurrentToolWindows().UpdateCheck)
      window();
  });
  State.PlayerChosen.push_back([this](int PlayerType) { PlayerChosen(PlayerType); });
}

void TInternetPage::PlayerChosen(int PlayerType) { FLastFMGroup->setEnabled(PlayerType == 1 || PlayerType == 2); }

// 30 days selects Monthly; 7 and any other number select Weekly. The direct call to PlayerChosen
// sets the group for the stored player, without waiting for the user to choose one.
void TInternetPage::AfterLoad()
{
  const int days = OptionsSettings().GetUpdateInterval();
  FUpdateInterval->setCurrentIndex(days == kUpdateIntervals[1] ? 1 : 0);
  PlayerChosen(OptionsSettings().GetPlayerType());
}

// Position 1 stores 30 days. Position 0, and also no selection (-1), stores 7, so the array is
// never indexed out of range.
void TInternetPage::AfterSave()
{
  OptionsSettings().SetUpdateInterval(kUpdateIntervals[FUpdateInterval->currentIndex() == 1 ? 1 : 0]);
}
