#include "shell/dialogs/options/ArtistPicturesPageUnit.h"

#include "core/settings/RegLumoraUnit.h"
#include "shell/dialogs/options/OptionsBindingUnit.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QLabel>

namespace ArtistPicturesPageUnit_cpp {

const std::vector<TOptionBinding> &artistBindings()
{
  static const std::vector<TOptionBinding> table = {
      LUMORA_OPTION(Edit, "ArtistPicturesFolderEdit", ArtistBrowserPicPath),
  };
  return table;
}

} // namespace ArtistPicturesPageUnit_cpp

using namespace ArtistPicturesPageUnit_cpp;

TArtistPicturesPage::TArtistPicturesPage(TOptionsDialogState &State, TRegLumora &Settings, QWidget *Parent)
    : TBoundOptionsPage(State, 27, Parent, artistBindings(), Settings)
{
  setObjectName(QStringLiteral("ArtistPicturesTabSheet"));
  auto *page = new QVBoxLayout(this);
  QBoxLayout *group = OptionsGroupLayout(AddOptionsGroup(page, QStringLiteral(" Added/Downloaded Pictures ")));
  group->addWidget(new QLabel(QStringLiteral("Folder for artist pictures")));
  AddOptionsFolderEdit(group, this, Prompts, "ArtistPicturesFolderEdit", "BrowseARBPicturesAction");
  AddOptionsNote(group,
                 QStringLiteral("The folder will be used to store your downloaded/drag and drop artist pictures."));
  page->addStretch(1);
}
