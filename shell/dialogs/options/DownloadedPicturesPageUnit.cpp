#include "shell/dialogs/options/DownloadedPicturesPageUnit.h"

#include "core/settings/RegLumoraUnit.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QRadioButton>

namespace DownloadedPicturesPageUnit_cpp {

const std::vector<TOptionBinding> &downloadedBindings()
{
  static const std::vector<TOptionBinding> table = {
      LUMORA_OPTION(Edit, "DownloadPicFolderEdit", DownloadedPicturesPaths),
      LUMORA_OPTION(Check, "ADDDBCopyCoverCheckBox", CopyCovers),
  };
  return table;
}

} // namespace DownloadedPicturesPageUnit_cpp

using namespace DownloadedPicturesPageUnit_cpp;

TDownloadedPicturesPage::TDownloadedPicturesPage(TOptionsDialogState &State, TRegLumora &Settings, QWidget *Parent)
    : TBoundOptionsPage(State, 4, Parent, downloadedBindings(), Settings)
{
  setObjectName(QStringLiteral("ExcludeListTS"));
  auto *page = new QVBoxLayout(this);
  QBoxLayout *group = OptionsGroupLayout(AddOptionsGroup(page, QStringLiteral(" Downloaded Pictures ")));
  FTarget.Buttons << AddOptionsRadio(group, "DownloadToAlbumFolderRadioButton",
                                     QStringLiteral("Download pictures to album folder"))
                  << AddOptionsRadio(group, "DownloadToSpecificFolderRadioButton",
                                     QStringLiteral("Download to specific folder"));
  FTarget.Values << 1 << 0;
  AddOptionsFolderEdit(group, this, Prompts, "DownloadPicFolderEdit", "BrowsePicFolderAction");
  AddOptionsCheck(group, "ADDDBCopyCoverCheckBox", QStringLiteral("Auto copy album pictures"));
  AddOptionsNote(group, QStringLiteral("Pictures found by Add Album Pictures, by drag and drop and by Synchronize are "
                                       "copied by the rule chosen on this page."));
  page->addStretch(1);
}

void TDownloadedPicturesPage::AfterLoad() { FTarget.Check(Store().GetAVCopyToFolders() ? 1 : 0); }

void TDownloadedPicturesPage::AfterSave()
{
  if (const std::optional<int> target = FTarget.Checked())
    Store().SetAVCopyToFolders(*target == 1);
}
