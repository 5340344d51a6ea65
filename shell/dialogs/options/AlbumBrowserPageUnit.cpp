#include "shell/dialogs/options/AlbumBrowserPageUnit.h"

#include "core/settings/RegLumoraUnit.h"

#include <QCheckBox>

TAlbumBrowserPage::TAlbumBrowserPage(TOptionsDialogState &State, QWidget *Parent)
    : TBoundOptionsPage(
          State, 10, Parent,
          {
              LUMORA_OPTION(Check, "ShowAVFilterCheckBox", AVFilter),
              LUMORA_OPTION(Check, "DBEApplyABFilterCheckBox", UseABFilterOnFilelists),
              LUMORA_OPTION(Check, "AVToolTipsCheckBox", AVTooltips),
              LUMORA_OPTION(Check, "ABMultiSelectCheckBox", AlbumBrowserChecks),
              LUMORA_OPTION(Check, "ABShowMultipleContentsCheckBox", AlbumBrowserShowMultiple),
              LUMORA_OPTION(Check, "AVShowMissingOriginalPicturesCheckBox", AlbumBrowserShowMissingOriginalPictures),
              LUMORA_OPTION(ThreeState, "AB_UseXPSortCheckBox", AlbumBrowserUseXPSorting),
              LUMORA_OPTION(Radio, "ABPicSizeGroup", PicSize, {"PicSize32RadioButton", 32},
                            {"PicSize64RadioButton", 64}, {"PicSize96RadioButton", 96}, {"PicSize128RadioButton", 128}),
              LUMORA_OPTION(Edit, "DBEAVRemoveExtEdit", AlbumBrowserDeleteExtensionList),
              LUMORA_OPTION(Spin, "ABCacheMaxVXASpinEditXP", ThumbnailCacheMaxAB),
          })
{
  setObjectName(QStringLiteral("DBEAVTS"));
  TOptionsPageBuilder build(*this, State);
  build.Group(QStringLiteral(" Album Browser "));
  QCheckBox *filter = build.Check("ShowAVFilterCheckBox", QStringLiteral("Show Album Filter"));
  QCheckBox *apply =
      build.Check("DBEApplyABFilterCheckBox", QStringLiteral("Apply Album Browser Filter to track list"));
  build.Check("AVToolTipsCheckBox", QStringLiteral("Show Tooltips"));
  build.Check("ABMultiSelectCheckBox", QStringLiteral("Enable multiselects"));
  build.Check("ABShowMultipleContentsCheckBox", QStringLiteral("Show contents from multiple albums"));
  build.Check("AVShowMissingOriginalPicturesCheckBox", QStringLiteral("Indicate if original album picture is missing"));
  build.Check("AB_UseXPSortCheckBox", QStringLiteral("Use Windows XP logical sorting"));
  build.EndGroup();
  build.PictureSizes("ABPicSizeGroup", QStringLiteral("PicSize%1RadioButton"));
  build.Group(QStringLiteral(" Removing Albums "));
  build.Edit("DBEAVRemoveExtEdit",
             QStringLiteral("Additional file types to remove (separate file types with comma, e.g. jpg,bmp,cue)"));
  build.EndGroup();
  build.Group(QStringLiteral(" Thumbnail Cache "));
  build.Spin("ABCacheMaxVXASpinEditXP", QStringLiteral("Number of album images:"), 30, 500);
  build.EndGroup();
  build.Note(QStringLiteral("Album pictures extracted from tags with \"Load Album Picture From Tags\" are moved by the "
                            "rules of the downloaded album pictures."));
  build.Link("actGotoPicture", QStringLiteral("Change Album Picture Settings"), 6);
  build.Stretch();
  FollowSwitch(filter, apply);
}
