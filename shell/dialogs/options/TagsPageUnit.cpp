/*
 * Builds the options page for MP3 tags and ties its controls to the settings in two ways. Controls
 * that stand for one setting go through the binding table given to the base class. The three ID3v2
 * version buttons stand for two boolean settings together, so AfterLoad and AfterSave translate
 * them by hand. Table, hooks and constructor meet through object names: a button renamed in one
 * place must be renamed in the others.
 */
#include "shell/dialogs/options/TagsPageUnit.h"

#include "core/settings/RegLumoraUnit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>

namespace TagsPageUnit_cpp {

// The version buttons have no row here, because one choice among them sets two settings at once.
std::vector<TOptionBinding> tagsBindings()
{
  return {
      LUMORA_OPTION(Radio, "TagFormatGroup", UseAPE2, {"TagsUseID3v2RadioButton", 0}, {"TagsUseAPE2RadioButton", 1}),
      LUMORA_OPTION(Spin, "TagPaddingSpin", PadSize),
      LUMORA_OPTION(Check, "SaveITunesTagsCheckBox", WriteITunesTags),
      LUMORA_OPTION(Check, "PCDJBPMCheckBox", SaveCompatiblePCDJTags),
      LUMORA_OPTION(Check, "SaveMMJBRatingCheckBox", SaveMMJBRating),
      LUMORA_OPTION(Check, "SavePCNTCheckBox", SavePCNT),
      LUMORA_OPTION(Check, "TEThreadedTaggingCheckBox", ThreadedTagging),
      LUMORA_OPTION(Check, "ShowTagProgressCheckBox", ShowTagProgress),
  };
}

} // namespace TagsPageUnit_cpp

using namespace TagsPageUnit_cpp;

TTagsPage::TTagsPage(TOptionsDialogState &State, QWidget *Parent) : TBoundOptionsPage(State, 1, Parent, tagsBindings())
{
  setObjectName(QStringLiteral("TagsTS"));
  TOptionsPageBuilder build(*this, State);
  build.Group(QStringLiteral(" Tag Formats for MP3 files "), "TagFormatGroup");
  QRadioButton *id3v2 = build.Radio("TagsUseID3v2RadioButton", QStringLiteral("Use ID3v1, ID3v2 and Lyrics3v2"));
  QRadioButton *ape2 = build.Radio("TagsUseAPE2RadioButton", QStringLiteral("Use ID3v1 and APEv2 tags"));
  build.EndGroup();
  FID3v2Group = build.Group(
      QStringLiteral(" ID3v2 Tag Settings for MP3 files (only applies when ID3v2 tags option is selected above)"),
      "ID3v2GroupBox");
  build.Radio("ID323RadioButton", QStringLiteral("Save as ID3v2.3"));
  build.Radio("ID32CRadioButton", QStringLiteral("Save as ID3v2.4 (compatible mode)"));
  build.Radio("ID324RadioButton", QStringLiteral("Save as ID3v2.4"));
  build.Note(QStringLiteral("When using compatible mode all tag contents will be saved but the tag itself will be "
                            "identified as a ID3v2.3 tag. When ID3v2.3 is used, some contents will be excluded."));
  build.Spin("TagPaddingSpin", QStringLiteral("Padding:"), 512, 65536, QStringLiteral("bytes"));
  build.Check("SaveITunesTagsCheckBox", QStringLiteral("Save iTunes specific tags"));
  build.Check("PCDJBPMCheckBox", QStringLiteral("Save BPM in PCDJ compatible mode"));
  build.Check("SaveMMJBRatingCheckBox", QStringLiteral("Save rating to MusicMatch Jukebox"));
  build.Check("SavePCNTCheckBox", QStringLiteral("Save play counter to tags"));
  build.EndGroup();
  build.Group(QStringLiteral(" Applying Tags "));
  QCheckBox *threaded = build.Check("TEThreadedTaggingCheckBox", QStringLiteral("Apply tags in background"));
  QCheckBox *progress =
      build.Check("ShowTagProgressCheckBox", QStringLiteral("Show Progress Dialog when applying tags"));
  build.EndGroup();
  build.Stretch();

  // The ID3v2 settings apply only to ID3v2 tags; disabled, they are still stored as shown.
  for (QRadioButton *button : {id3v2, ape2})
    connect(button, &QRadioButton::toggled, this, [this, id3v2] { FID3v2Group->setEnabled(id3v2->isChecked()); });
  FollowSwitch(threaded, progress);
}

void TTagsPage::AfterLoad()
{
  // Both flags are read before a button is chosen, since neither says enough alone.
  TRegLumora &settings = OptionsSettings();
  const bool compatible = settings.GetCompatibleMode();
  const bool trueID3v23 = settings.GetTrueID3v23();
  // True ID3v2.3 wins over compatible mode: false/false picks ID324, compatible alone picks ID32C,
  // and true/true still picks ID323.
  const char *version = !compatible && !trueID3v23 ? "ID324RadioButton"
                        : trueID3v23               ? "ID323RadioButton"
                                                   : "ID32CRadioButton";
  findChild<QRadioButton *>(QLatin1String(version))->setChecked(true);
  // Set here as well as by the toggled handler, because Qt emits toggled only when a button
  // changes, and the loaded choice may equal the one already shown.
  FID3v2Group->setEnabled(findChild<QRadioButton *>(QStringLiteral("TagsUseID3v2RadioButton"))->isChecked());
}

void TTagsPage::AfterSave()
{
  TRegLumora &settings = OptionsSettings();
  struct TVersion
  {
    const char *Button;
    bool CompatibleMode, TrueID3v23;
  };
  // The reverse of AfterLoad's choice. A stored true/true pair loads as ID323 and is written back
  // as false/true.
  constexpr TVersion versions[] = {
      {"ID324RadioButton", false, false}, {"ID32CRadioButton", true, false}, {"ID323RadioButton", false, true}};
  // With no version button checked, the loop ends without a write and both settings keep their
  // stored values.
  for (const TVersion &version : versions)
    if (findChild<QRadioButton *>(QLatin1String(version.Button))->isChecked()) {
      // Both flags are written for each version, so that a flag left from the earlier choice
      // cannot change what AfterLoad picks.
      settings.SetCompatibleMode(version.CompatibleMode);
      settings.SetTrueID3v23(version.TrueID3v23);
      break;
    }
}
