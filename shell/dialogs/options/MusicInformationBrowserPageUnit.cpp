/*
 * Builds the page for the music information browser, a set of check boxes loaded and saved through
 * the binding table. After the settings are written, the choices for the artist page are also
 * copied into the running session, so it has the new values without a restart.
 */
#include "shell/dialogs/options/MusicInformationBrowserPageUnit.h"

#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"

#include <QCheckBox>

TMusicInformationBrowserPage::TMusicInformationBrowserPage(TOptionsDialogState &State, QWidget *Parent)
    : TBoundOptionsPage(State, 20, Parent,
                        {
                            LUMORA_OPTION(Check, "MiBLinkUnavailableCheckBox", LinkUnavailable),
                            LUMORA_OPTION(Check, "MIBNoChartsCheckBox", ShowStatistics),
                            LUMORA_OPTION(Check, "MIB_ApperancesCheckBox", MIBArtistAppearencesList),
                            LUMORA_OPTION(Check, "MIB_DiscographyCheckBox", MIBArtistDiscographyList),
                            LUMORA_OPTION(Check, "MIB_RelatedArtistsCheckBox", MIBArtistRelatedArtistList),
                            LUMORA_OPTION(Check, "MIB_RemixesCheckBox", MIBArtistRemixList),
                            LUMORA_OPTION(Check, "MIB_SecondaryArtistsCheckBox", MIBArtistSecondaryArtistList),
                        })
{
  setObjectName(QStringLiteral("MiBTS"));
  TOptionsPageBuilder build(*this, State);
  build.Group(QStringLiteral(" Music Information Browser "));
  build.Check("MiBLinkUnavailableCheckBox", QStringLiteral("Create links for items not in my collection"));
  // Despite the control's name, a checked box means that charts are shown: it is bound directly to
  // ShowStatistics, with no inversion.
  build.Check("MIBNoChartsCheckBox", QStringLiteral("Render statistics-charts"));
  build.EndGroup();
  build.Group(QStringLiteral(" Artist Page "));
  build.Check("MIB_ApperancesCheckBox", QStringLiteral("Show \"Track appears on\""));
  build.Check("MIB_DiscographyCheckBox", QStringLiteral("Show \"Discography\""));
  build.Check("MIB_RelatedArtistsCheckBox", QStringLiteral("Show\"Artist Relations\""));
  build.Check("MIB_RemixesCheckBox", QStringLiteral("Show \"Remixes appear on\""));
  build.Check("MIB_SecondaryArtistsCheckBox", QStringLiteral("Show \"Appear as secondary artist on\""));
  build.EndGroup();
  build.Stretch();
}

// The base class calls this after the table has been saved. Only the five artist page lists are
// copied; the link and chart options go to the settings alone.
void TMusicInformationBrowserPage::AfterSave()
{
  // The artist page reads these from the session.
  TLumoraSession &session = *TLumoraSession::GetSession();
  // The result of findChild is used without a test. That holds because the five names are also in
  // the binding table, and saving it would already have thrown for a missing check box. Rename a
  // control in all three places: table, constructor and here.
  const auto checked = [this](const char *Name) { return findChild<QCheckBox *>(QLatin1String(Name))->isChecked(); };
  session.SetMIBArtistAppearencesList(checked("MIB_ApperancesCheckBox"));
  session.SetMIBArtistDiscographyList(checked("MIB_DiscographyCheckBox"));
  session.SetMIBArtistRelatedArtistList(checked("MIB_RelatedArtistsCheckBox"));
  session.SetMIBArtistRemixList(checked("MIB_RemixesCheckBox"));
  session.SetMIBArtistSecondaryArtistList(checked("MIB_SecondaryArtistsCheckBox"));
}
