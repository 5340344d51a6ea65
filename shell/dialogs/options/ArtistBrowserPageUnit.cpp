#include "shell/dialogs/options/ArtistBrowserPageUnit.h"

#include "core/settings/RegLumoraUnit.h"

#include <QCheckBox>

TArtistBrowserPage::TArtistBrowserPage(TOptionsDialogState &State, QWidget *Parent)
    : TBoundOptionsPage(State, 25, Parent,
                        {
                            LUMORA_OPTION(Check, "ShowARBFilterCheckBox", ArtistBrowserFilterVisible),
                            LUMORA_OPTION(Check, "DBEApplyARBFilterCheckBox", UseARBFilterOnFilelists),
                            LUMORA_OPTION(Check, "ARBTooltipsCheckBox", ArtistBrowserShowTooltips),
                            LUMORA_OPTION(Check, "ARBMultiSelectCheckBox", ArtistBrowserChecks),
                            LUMORA_OPTION(Check, "ARBShowMultipleCheckBox", ArtistBrowserShowMultiple),
                            LUMORA_OPTION(Radio, "ARBPicSizeGroup", ArtistPicSize, {"ARBSize32x32RadioButton", 32},
                                          {"ARBSize64x64RadioButton", 64}, {"ARBSize96x96RadioButton", 96},
                                          {"ARBSize128x128RadioButton", 128}),
                            LUMORA_OPTION(Spin, "ARBCacheMaxVXASpinEditXP", ThumbnailCacheMaxARB),
                        })
{
  setObjectName(QStringLiteral("ARBTabSheet"));
  TOptionsPageBuilder build(*this, State);
  build.Group(QStringLiteral(" Artist Browser "));
  QCheckBox *filter = build.Check("ShowARBFilterCheckBox", QStringLiteral("Show Artist Browser Filter"));
  QCheckBox *apply =
      build.Check("DBEApplyARBFilterCheckBox", QStringLiteral("Apply Artist Browser Filter to track list"));
  build.Check("ARBTooltipsCheckBox", QStringLiteral("Show Tooltips"));
  build.Check("ARBMultiSelectCheckBox", QStringLiteral("Enable multiselects"));
  build.Check("ARBShowMultipleCheckBox", QStringLiteral("Show contents from multiple artists"));
  build.EndGroup();
  build.PictureSizes("ARBPicSizeGroup", QStringLiteral("ARBSize%1x%1RadioButton"));
  build.Group(QStringLiteral(" Thumbnail Cache "));
  build.Spin("ARBCacheMaxVXASpinEditXP", QStringLiteral("Number of artist images:"), 30, 500);
  build.EndGroup();
  build.Link("GotoARBPicturesAction", QStringLiteral("Change Artist Picture Settings"), 38);
  build.Stretch();
  FollowSwitch(filter, apply);
}
