#include "shell/dialogs/options/TagEditorPageUnit.h"

#include "shell/dialogs/options/OptionsControlsUnit.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

namespace TagEditorPageUnit_cpp {

const TOptionsBindings &tagEditorBindings()
{
  using R = TRegLumora;
  static const TOptionsBindings table = {
    BindCheck("TESaveID31CheckBox", &R::GetSaveID31, &R::SetSaveID31),
    BindCheck("TESaveL32CheckBox", &R::GetSaveL32, &R::SetSaveL32),
    BindCheck("TEAutoIncTrackCheckBox", &R::GetAutoIncTrack, &R::SetAutoIncTrack),
    BindCheck("TEAutoTotalTrackCheckBox", &R::GetAutoTotalTrack, &R::SetAutoTotalTrack),
    BindCheck("TEAutoOrgFilenameCheckBox", &R::GetGetOrgFilename, &R::SetGetOrgFilename),
    BindCheck("TEAutoPlayCheckBox", &R::GetDynamicAutoPlay, &R::SetDynamicAutoPlay),
    BindCheck("TEAutoBPMCheckBox", &R::GetAutoBPMActive, &R::SetAutoBPMActive),
    BindCheck("TEOnlyUserGenresCheckBox", &R::GetStandardUserGenresOnly, &R::SetStandardUserGenresOnly),
    BindCheck("TEUsePreviousDataCheckbox", &R::GetUsePreviousData, &R::SetUsePreviousData),
    BindCheck("TEUseExternalPicApplicationCheckBox", &R::GetUseExtPicApp, &R::SetUseExtPicApp),
    BindEdit("TEPicAppEdit", &R::GetExtPicApp, &R::SetExtPicApp),
    BindCheck("TEUseDatabaseDataCheckBox", &R::GetLoadDatabaseData, &R::SetLoadDatabaseData),
    BindCheck("SaveTaggingTimeCheckBox", &R::GetSaveTDTG, &R::SetSaveTDTG),
  };
  return table;
}

} // namespace TagEditorPageUnit_cpp

using namespace TagEditorPageUnit_cpp;

TTagEditorPage::TTagEditorPage(TOptionsDialogState &State, TRegLumora &Settings, QWidget *Parent)
  : TOptionsPage(State, 12, Parent), FSettings(Settings)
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
  AddOptionsCheck(general, "TEUseExternalPicApplicationCheckBox",
                  QStringLiteral("Use specified application for picture editing"));
  auto *appRow = new QHBoxLayout;
  general->addLayout(appRow);
  QLineEdit *app = AddOptionsEdit(appRow, "TEPicAppEdit");
  auto *browse = new QPushButton(QStringLiteral("Browse..."));
  browse->setObjectName(QStringLiteral("SelectPicAppAction"));
  appRow->addWidget(browse);
  connect(browse, &QPushButton::clicked, this, [this, app] {
    const QString chosen = Prompts.ChooseProgram(this, app->text());
    if (!chosen.isEmpty())
      app->setText(chosen);
  });
  AddOptionsNote(general, QStringLiteral("The Tag Editor must be reloaded before this setting will take effect."));
  AddOptionsLink(page, State, QStringLiteral("Configure Filename To Tag settings"), 10);
  AddOptionsLink(page, State, QStringLiteral("Configure Auto Correction settings"), 8);
  AddOptionsLink(page, State, QStringLiteral("Configure Plugins"), 29);
  AddOptionsLink(page, State, QStringLiteral("Configure Sort Order Settings"), 33);
  page->addStretch(1);
}

void TTagEditorPage::LoadSettings() { LoadOptionsBindings(FSettings, *this, tagEditorBindings()); }

void TTagEditorPage::SaveSettings() { SaveOptionsBindings(FSettings, *this, tagEditorBindings()); }
