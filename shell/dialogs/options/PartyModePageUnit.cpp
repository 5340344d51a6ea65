/*
 * Switches party mode on or off and replaces its password. The switch is read from and written to
 * the session, whereas the password only travels outwards: loading empties the field and saving
 * writes it through OptionsSettings().
 */
#include "shell/dialogs/options/PartyModePageUnit.h"

#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "shell/dialogs/options/OptionsBindingUnit.h"

#include <QCheckBox>
#include <QLineEdit>

TPartyModePage::TPartyModePage(TOptionsDialogState &State, QWidget *Parent) : TOptionsPage(State, 30, Parent)
{
  setObjectName(QStringLiteral("PartyModeTS"));
  TOptionsPageBuilder build(*this, State);
  build.Group(QStringLiteral(" Party Mode "));
  FEnabled = build.Check("PartyModeCheckBox", QStringLiteral("Enable Party Mode"));
  FPassword = build.Edit("PartyModePasswordEdit", QStringLiteral("Party Mode Password:"));
  FPassword->setEchoMode(QLineEdit::Password);
  FPassword->setPlaceholderText(QStringLiteral("(unchanged)"));
  build.Note(QStringLiteral("In party mode every command that changes the collection or the files asks for this "
                            "password first. Leave the field empty to keep the password you set before."));
  build.EndGroup();
  build.Stretch();
}

void TPartyModePage::LoadSettings()
{
  FEnabled->setChecked(TLumoraSession::GetSession()->PartyMode());
  FPassword->clear();
}

void TPartyModePage::SaveSettings()
{
  TLumoraSession::GetSession()->SetPartyMode(FEnabled->isChecked());
  // An empty field means "keep", so pressing OK without typing does not wipe the stored password.
  // It also means that an empty password cannot be set here.
  if (!FPassword->text().isEmpty())
    OptionsSettings().SetPartyModePassword(FPassword->text());
}
