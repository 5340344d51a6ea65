/*
 * Builds the page for the theme, the track list colours and the desktop alerts. Plain settings go
 * through the binding table in the constructor, while the list colours live in a registry key of
 * their own and are moved by AfterLoad and AfterSave. The table kListColors drives all of that:
 * the constructor makes a row of controls for each entry, and the hooks find those controls again
 * by the names in it. The colour choice beside the theme is shown for a single theme, which
 * themeChanged decides.
 */
#include "shell/dialogs/options/VisualSettingsPageUnit.h"

#include "core/settings/RegLumoraUnit.h"
#include "player/DesktopAlertUnit.h"
#include "ui/controls/VXAHTMLColorEditExUnit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace VisualSettingsPageUnit_cpp {

// The position of "Office 2007" in the items given to ThemeComboBox, counted from 0. The theme is
// bound by index, so an item inserted before it would shift both this number and the meaning of
// stored settings.
constexpr int kOffice2007Theme = 9;

// The list colours of "Preferences\Colors": edit, button, caption, tag, value name and the colour
// the edit shows when the key cannot be read.
struct TListColor
{
  // Edit and Button are object names: the constructor gives them to the controls and the hooks
  // look the controls up by them.
  const char *Edit, *Button, *Caption;
  int Tag;
  const char *Name;
  // Also stays in the edit when the key opens but holds no value called Name.
  TColor Design;
};
// A further colour needs just a row here, as long as its control names and its value name are
// unique.
constexpr TListColor kListColors[] = {
    {"T_MP3CE", "T_MP3CPB", "Files with tags (background):", 703, "cTagsMP3", 0xFFFFFF},
    {"NT_MP3CE", "NT_MP3CPB", "Files without tags (background):", 707, "cNoTagsMP3", 0xCC99FF},
    {"TextColorCE", "TextColorCPB", "General track color (text):", 715, "cTextColor", 0x000000},
    {"OfflineTextCE", "OfflineTextCPB", "Unavailable track color (text):", 716, "cOfflineTextColor", 0xFF99CC},
};

const QString kColorsKey = REG_ROOT + QStringLiteral("Preferences\\Colors");

} // namespace VisualSettingsPageUnit_cpp

using namespace VisualSettingsPageUnit_cpp;

TVisualSettingsPage::TVisualSettingsPage(TOptionsDialogState &State, QWidget *Parent)
    : TBoundOptionsPage(State, 8, Parent,
                        {
                            LUMORA_OPTION(ComboIndex, "ThemeComboBox", Theme),
                            LUMORA_OPTION(ComboIndex, "ThemeColorComboBox", CustomColorTheme),
                            LUMORA_OPTION(Check, "DisplayItalicCheckBox", Italicize),
                            LUMORA_OPTION(Check, "UseSmallIconsCheckBox", SmallIcons),
                            LUMORA_OPTION(Check, "ShowHintWindowCheckBox", ShowHintWindow),
                            LUMORA_OPTION(Check, "PlayerShowHintCheckBox", ShowPlayerHintWindow),
                            LUMORA_OPTION(Check, "ShowOnlyAlertsWhenNotActiveCheckBox", DesktopAlertsWhenInactive),
                        })
{
  setObjectName(QStringLiteral("GeneralVisualSettingsTS"));
  TOptionsPageBuilder build(*this, State);
  build.Group(QStringLiteral(" Theme "));
  FTheme =
      build.Combo("ThemeComboBox", QStringLiteral("Theme:"),
                  {"Default", "Office 2003 (Non adaptive)", "Office 2003 (Adaptive)", "Dream", "Whidbey", "SentimoX",
                   "Xito", "Athen", "Tristan 2005", "Office 2007", "LMM2006-Default", "LMM2006-Red", "LMM2006-Orange",
                   "LMM2006-Yellow", "LMM2006-Green", "LMM2006-Blue", "LMM2006-Violet", "LMM2006-Pink"});
  // This row is laid out by hand, and the page keeps both its label and its combo so that
  // themeChanged can hide them as a pair.
  auto *colorRow = new QHBoxLayout;
  FThemeColorLabel = new QLabel(QStringLiteral("Color:"), this);
  FThemeColorLabel->setObjectName(QStringLiteral("ThemeColorStaticLabel"));
  FThemeColor = new QComboBox(this);
  FThemeColor->setObjectName(QStringLiteral("ThemeColorComboBox"));
  FThemeColor->addItems({QStringLiteral("Blue"), QStringLiteral("Silver"), QStringLiteral("Black")});
  colorRow->addWidget(FThemeColorLabel);
  colorRow->addWidget(FThemeColor);
  colorRow->addStretch(1);
  build.Layout()->addLayout(colorRow);
  build.Check("DisplayItalicCheckBox", QStringLiteral("Display unavailable tracks in italic"));
  build.Check("UseSmallIconsCheckBox", QStringLiteral("Use small toolbar icons"));
  build.EndGroup();
  build.Group(QStringLiteral(" Track List Colors "));
  for (const TListColor &color : kListColors)
    build.Color(color.Edit, color.Button, QLatin1String(color.Caption), color.Tag)->SetRGBColor(color.Design);
  build.EndGroup();
  build.Group(QStringLiteral(" Desktop Alerts "));
  build.Check("ShowHintWindowCheckBox", QStringLiteral("Show general Desktop Alerts"));
  build.Check("PlayerShowHintCheckBox", QStringLiteral("Show player Desktop Alerts"));
  build.Check("ShowOnlyAlertsWhenNotActiveCheckBox",
              QStringLiteral("Show Desktop Alerts only when Lumora is not the active Window"));
  auto *configure = new QPushButton(QStringLiteral("Configure..."), this);
  configure->setObjectName(QStringLiteral("ConfigureDesktopAlertsAction"));
  connect(configure, &QPushButton::clicked, this, [this] { TDesktopAlertForm::Execute(this); });
  build.Layout()->addWidget(configure, 0, Qt::AlignLeft);
  build.EndGroup();
  build.Stretch();

  // Connected last, because themeChanged uses the colour label and combo, which must exist by
  // then.
  connect(FTheme, &QComboBox::currentIndexChanged, this, &TVisualSettingsPage::themeChanged);
}

void TVisualSettingsPage::themeChanged()
{
  const bool office2007 = FTheme->currentIndex() == kOffice2007Theme;
  FThemeColorLabel->setVisible(office2007);
  FThemeColor->setVisible(office2007);
}

void TVisualSettingsPage::AfterLoad()
{
  // Called directly, since loading an index equal to the current one emits no signal.
  themeChanged();
  OptionsSettings().WithRegistry([this](TRegistry &Registry) {
    // Leaving here ends just the callback; the buttons below are still brought in line with the
    // edits.
    if (!Registry.OpenKeyReadOnly(kColorsKey))
      return;
    for (const TListColor &color : kListColors)
      if (Registry.ValueExists(QLatin1String(color.Name)))
        findChild<TVXAHTMLColorEditEx *>(QLatin1String(color.Edit))
            ->SetRGBColor(Registry.ReadInteger(QLatin1String(color.Name)));
    Registry.CloseKey();
  });
  // Runs after the registry work, so each button takes the colour its edit ended up with, stored
  // or not.
  for (const TListColor &color : kListColors)
    findChild<TOptionsColorButton *>(QLatin1String(color.Button))
        ->SetColor(findChild<TVXAHTMLColorEditEx *>(QLatin1String(color.Edit))->RGBColor());
}

void TVisualSettingsPage::AfterSave()
{
  OptionsSettings().WithRegistry([this](TRegistry &Registry) {
    // Loading opens the key read-only; saving asks for write access, and nothing is written if
    // that fails.
    if (!Registry.OpenKey(kColorsKey, true))
      return;
    // Each colour is written, changed or not, so after one save the stored values take the place
    // of the design colours.
    for (const TListColor &color : kListColors)
      Registry.WriteInteger(QLatin1String(color.Name),
                            findChild<TVXAHTMLColorEditEx *>(QLatin1String(color.Edit))->RGBColor());
    Registry.CloseKey();
  });
}
