#include "shell/dialogs/options/AddFilesPageUnit.h"

#include "core/settings/RegLumoraUnit.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

namespace AddFilesPageUnit_cpp {

const std::vector<TOptionBinding> &addFilesBindings()
{
  static const std::vector<TOptionBinding> table = {
      LUMORA_OPTION(Check, "ADDDBLookUpPicturesCheckBox", ADBWLookupPictures),
      LUMORA_OPTION(Check, "ADDDBLookupAPICCheckBox", ADBWLookForAPIC),
      LUMORA_OPTION(Check, "ShowAddProgressCheckBox", ShowAddProgress),
  };
  return table;
}

} // namespace AddFilesPageUnit_cpp

TAddFilesPage::TAddFilesPage(TOptionsDialogState &State, TRegLumora &Settings, bool SQLServer2000, QWidget *Parent)
    : TBoundOptionsPage(State, 14, Parent, AddFilesPageUnit_cpp::addFilesBindings(), Settings),
      FSQLServer2000(SQLServer2000)
{
  setObjectName(QStringLiteral("AddDBItemsTS"));
  auto *page = new QVBoxLayout(this);
  QBoxLayout *group = OptionsGroupLayout(AddOptionsGroup(page, QStringLiteral(" Add Files Wizard ")));
  AddOptionsCheck(group, "ADDDBLookUpPicturesCheckBox", QStringLiteral("Search for album pictures in folders"));
  AddOptionsCheck(group, "ADDDBLookupAPICCheckBox", QStringLiteral("Search for album pictures in tags"));
  group->addWidget(new QLabel(QStringLiteral("Adding Mode")));
  FMode.Buttons << AddOptionsRadio(group, "AddModeChunksRadioButton", QStringLiteral("Chunk based mode"));
  AddOptionsNote(group,
                 QStringLiteral("The music files being added are split into smaller chunks, so you can play and "
                                "manage the items as each chunk is processed. A little slower than normal mode."));
  FMode.Buttons << AddOptionsRadio(group, "AddModeNormalRadioButton", QStringLiteral("Normal mode"));
  AddOptionsNote(group, QStringLiteral("The added music files become accessible only when all of them are added. "
                                       "Normally quicker."));
  FMode.Values << 1 << 0;
  AddOptionsCheck(group, "ShowAddProgressCheckBox", QStringLiteral("Show Progress Dialog when adding files"));
  AddOptionsLink(page, *this, State, "actGotoPicture", QStringLiteral("Change Album Picture Settings"), 6);
  page->addStretch(1);
}

void TAddFilesPage::AfterLoad()
{
  FMode.Check(Store().GetAddToDBChunkMode() && !FSQLServer2000 ? 1 : 0);
  for (QRadioButton *button : FMode.Buttons)
    button->setEnabled(!FSQLServer2000);
}

void TAddFilesPage::AfterSave()
{
  if (const std::optional<int> mode = FMode.Checked())
    Store().SetAddToDBChunkMode(*mode == 1);
}
