#include "shell/dialogs/options/ArtistPicturesPageUnit.h"

#include "shell/dialogs/options/OptionsControlsUnit.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QLabel>

namespace ArtistPicturesPageUnit_cpp {

const TOptionsBindings &artistBindings()
{
  static const TOptionsBindings table = {
    BindEdit("ArtistPicturesFolderEdit", &TRegLumora::GetArtistBrowserPicPath, &TRegLumora::SetArtistBrowserPicPath),
  };
  return table;
}

} // namespace ArtistPicturesPageUnit_cpp

using namespace ArtistPicturesPageUnit_cpp;

TArtistPicturesPage::TArtistPicturesPage(TOptionsDialogState &State, TRegLumora &Settings, QWidget *Parent)
  : TOptionsPage(State, 27, Parent), FSettings(Settings)
{
  setObjectName(QStringLiteral("ArtistPicturesTabSheet"));
  auto *page = new QVBoxLayout(this);
  QBoxLayout *group = OptionsGroupLayout(AddOptionsGroup(page, QStringLiteral(" Added/Downloaded Pictures ")));
  group->addWidget(new QLabel(QStringLiteral("Folder for artist pictures")));
  AddOptionsFolderEdit(group, this, Prompts, "ArtistPicturesFolderEdit", "BrowseARBPicturesAction");
  AddOptionsNote(group, QStringLiteral("The folder will be used to store your downloaded/drag and drop artist pictures."));
  page->addStretch(1);
}

void TArtistPicturesPage::LoadSettings() { LoadOptionsBindings(FSettings, *this, artistBindings()); }

void TArtistPicturesPage::SaveSettings() { SaveOptionsBindings(FSettings, *this, artistBindings()); }
