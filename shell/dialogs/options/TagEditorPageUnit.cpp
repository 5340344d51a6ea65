/*
 * Builds the tag editor page: a group of check boxes, a row for choosing an external picture
 * program, and links to related option pages. The constructor creates the widgets, and the binding
 * table handed to the base class ties them to their settings by name. The Browse button only
 * changes the text of the program edit, so a chosen program takes the same path to the settings as
 * a typed one.
 */
#include "shell/dialogs/options/TagEditorPageUnit.h"

#include "core/settings/RegLumoraUnit.h"
#include "shell/dialogs/options/OptionsBindingUnit.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

namespace TagEditorPageUnit_cpp {

const std::vector<TOptionBinding> &tagEditorBindings()
{
  // Entries and widgets belong together by name and not by position: SaveTaggingTimeCheckBox is
  // last here but the tenth box on the page. A new option needs an entry here and a widget of the
  // same name in the constructor. Keep the spelling exact; TEUsePreviousDataCheckbox has a small b
  // in both places, unlike the other check boxes.
  static const std::vector<TOptionBinding> table = {
      LUMORA_OPTION(Check, "TESaveID31CheckBox", SaveID31),
      LUMORA_OPTION(Check, "TESaveL32CheckBox", SaveL32),
      LUMORA_OPTION(Check, "TEAutoIncTrackCheckBox", AutoIncTrack),
      LUMORA_OPTION(Check, "TEAutoTotalTrackCheckBox", AutoTotalTrack),
      LUMORA_OPTION(Check, "TEAutoOrgFilenameCheckBox", GetOrgFilename),
      LUMORA_OPTION(Check, "TEAutoPlayCheckBox", DynamicAutoPlay),
      LUMORA_OPTION(Check, "TEAutoBPMCheckBox", AutoBPMActive),
      LUMORA_OPTION(Check, "TEOnlyUserGenresCheckBox", StandardUserGenresOnly),
      LUMORA_OPTION(Check, "TEUsePreviousDataCheckbox", UsePreviousData),
      LUMORA_OPTION(Check, "TEUseExternalPicApplicationCheckBox", UseExtPicApp),
      LUMORA_OPTION(Edit, "TEPicAppEdit", ExtPicApp),
      LUMORA_OPTION(Check, "TEUseDatabaseDataCheckBox", LoadDatabaseData),
      LUMORA_OPTION(Check, "SaveTaggingTimeCheckBox", SaveTDTG),
  };
  // The base class gets a reference, which stays valid because the table is static and built once,
  // on the first call.
  return table;
}

} // namespace TagEditorPageUnit_cpp

using namespace TagEditorPageUnit_cpp;

// State is used twice: the base class receives it, and so does each link at the bottom of the
// page.
TTagEditorPage::TTagEditorPage(TOptionsDialogState &State, TRegLumora &Settings, QWidget *Parent)
    : TBoundOptionsPage(State, 12, Parent, tagEditorBindings(), Settings)
{
  setObjectName(QStringLiteral("TagEditorTS"));
  auto *page = new QVBoxLayout(this);
  QBoxLayout *general = OptionsGroupLayout(AddOptionsGroup(page, QStringLiteral(" General Settings ")));
  AddOptionsCheck(general, "TESaveID31CheckBox", QStringLiteral("Save ID3 v1.1 tag"));
  AddOptionsCheck(general, "TESaveL32CheckBox", QStringLiteral("Save Lyrics3 v2.0 tag"));
  AddOptionsCheck(general, "TEAutoIncTrackCheckBox", QStringLiteral("Auto increase/decrease track number"));
  AddOptionsCheck(general, "TEAutoTotalTrackCheckBox", QStringLiteral("Auto assign total track number"));
  AddOptionsCheck(general, "TEAutoOrgFilenameCheckBox", QStringLiteral("Auto assign original filename"));
  AddOptionsCheck(general, "TEAutoPlayCheckBox", QStringLiteral("Auto play"));
  AddOptionsCheck(general, "TEAutoBPMCheckBox", QStringLiteral("Auto calculate BPM"));
  AddOptionsCheck(general, "TEOnlyUserGenresCheckBox", QStringLiteral("Show only user defined genres"));
  AddOptionsCheck(general, "TEUsePreviousDataCheckbox", QStringLiteral("Use Previously Entered Data"));
  AddOptionsCheck(general, "SaveTaggingTimeCheckBox", QStringLiteral("Save tagging time"));
  AddOptionsCheck(general, "TEUseDatabaseDataCheckBox", QStringLiteral("Load images and biography from Database"));
  // This box and the edit below are two separate settings. No code here disables the edit or the
  // Browse button when the box is off, so a program can be entered beforehand.
  AddOptionsCheck(general, "TEUseExternalPicApplicationCheckBox",
                  QStringLiteral("Use specified application for picture editing"));
  auto *appRow = new QHBoxLayout;
  // The row joins the group's layout before it is filled, so the edit and the button get their
  // parent as soon as they are added.
  general->addLayout(appRow);
  QLineEdit *app = AddOptionsEdit(appRow, "TEPicAppEdit");
  auto *browse = new QPushButton(QStringLiteral("Browse..."));
  browse->setObjectName(QStringLiteral("SelectPicAppAction"));
  appRow->addWidget(browse);
  // The lambda copies the pointer app, because the local variable is gone by the time of a click.
  // With this as the context, the connection ends together with the page.
  connect(browse, &QPushButton::clicked, this, [this, app] {
    const QString chosen = Prompts.ChooseProgram(this, app->text());
    // An empty result means no program was chosen, and the text already in the edit stays.
    if (!chosen.isEmpty())
      app->setText(chosen);
  });
  AddOptionsNote(general, QStringLiteral("The Tag Editor must be reloaded before this setting will take effect."));
  // The links go to the page itself, below the group, in the order of these calls. Each has its
  // own object name, caption and number.
  AddOptionsLink(page, *this, State, "actGotoFN2T", QStringLiteral("Configure Filename To Tag settings"), 10);
  AddOptionsLink(page, *this, State, "actGotoWordReplacer", QStringLiteral("Configure Auto Correction settings"), 8);
  AddOptionsLink(page, *this, State, "GotoPluginsAction", QStringLiteral("Configure Plugins"), 29);
  AddOptionsLink(page, *this, State, "GotoSortOrderAction", QStringLiteral("Configure Sort Order Settings"), 33);
  // Takes up the spare height, so the group and the links stay at the top.
  page->addStretch(1);
}
