/*
 * Holds two pages that decide where album and artist pictures are stored. Their folder edits and
 * the check box are loaded and saved through tables that pair a control's object name with a
 * getter and setter of TRegLumora, so a name in a table must equal the one given in the page's
 * constructor. The download target is a pair of radio buttons and is converted to a setting
 * separately. The Browse buttons only fill in an edit; nothing is stored before SaveSettings().
 */
#include "shell/dialogs/options/PictureFoldersPageUnit.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace PictureFoldersPageUnit_cpp {

// The table is built on the first call and then shared by all pages of this kind; it holds names
// and accessors, no page's values.
const TOptionsBindings &downloadedBindings()
{
  using R = TRegLumora;
  static const TOptionsBindings table = {
    BindEdit("DownloadPicFolderEdit", &R::GetDownloadedPicturesPaths, &R::SetDownloadedPicturesPaths),
    BindCheck("ADDDBCopyCoverCheckBox", &R::GetCopyCovers, &R::SetCopyCovers),
  };
  return table;
}

const TOptionsBindings &artistBindings()
{
  static const TOptionsBindings table = {
    BindEdit("ArtistPicturesFolderEdit", &TRegLumora::GetArtistBrowserPicPath, &TRegLumora::SetArtistBrowserPicPath),
  };
  return table;
}

// A folder edit with its "Browse..." button.
void addFolderRow(QBoxLayout *Layout, QWidget *Page, const TOptionsPrompts &Prompts, const char *EditName,
                  const char *BrowseName)
{
  auto *row = new QHBoxLayout;
  // The row joins the page's layout before it is filled, so that widgets added to it get their
  // parent at once.
  Layout->addLayout(row);
  QLineEdit *edit = AddOptionsEdit(row, EditName);
  auto *browse = new QPushButton(QStringLiteral("Browse..."));
  browse->setObjectName(QString::fromLatin1(BrowseName));
  row->addWidget(browse);
  // Prompts is captured by reference, so it has to live as long as the page, and a ChooseFolder
  // replaced after construction still takes effect. With Page as context, the connection ends when
  // the page is destroyed.
  QObject::connect(browse, &QPushButton::clicked, Page, [Page, &Prompts, edit] {
    const QString chosen = Prompts.ChooseFolder(Page, edit->text());
    // An empty result means the user cancelled, and the old folder stays.
    if (!chosen.isEmpty())
      edit->setText(chosen);
  });
}

} // namespace PictureFoldersPageUnit_cpp

using namespace PictureFoldersPageUnit_cpp;

TDownloadedPicturesPage::TDownloadedPicturesPage(TOptionsDialogState &State, TRegLumora &Settings, QWidget *Parent)
  : TOptionsPage(State, 4, Parent), FSettings(Settings)
{
  setObjectName(QStringLiteral("ExcludeListTS"));
  auto *page = new QVBoxLayout(this);
  QBoxLayout *group = OptionsGroupLayout(AddOptionsGroup(page, QStringLiteral(" Downloaded Pictures ")));
  FTarget.Buttons << AddOptionsRadio(group, "DownloadToAlbumFolderRadioButton",
                                     QStringLiteral("Download pictures to album folder"))
                  << AddOptionsRadio(group, "DownloadToSpecificFolderRadioButton",
                                     QStringLiteral("Download to specific folder"));
  // Values runs parallel to Buttons: 1 belongs to the album folder, 0 to the specific folder. Both
  // lists must keep the same order.
  FTarget.Values << 1 << 0;
  addFolderRow(group, this, Prompts, "DownloadPicFolderEdit", "BrowsePicFolderAction");
  AddOptionsCheck(group, "ADDDBCopyCoverCheckBox", QStringLiteral("Auto copy album pictures"));
  AddOptionsNote(group, QStringLiteral("Pictures found by Add Album Pictures, by drag and drop and by Synchronize are "
                                       "copied by the rule chosen on this page."));
  page->addStretch(1);
}

void TDownloadedPicturesPage::LoadSettings()
{
  LoadOptionsBindings(FSettings, *this, downloadedBindings());
  // The setting is true for the album folder, so true checks the button with value 1.
  FTarget.Check(FSettings.GetAVCopyToFolders() ? 1 : 0);
}

void TDownloadedPicturesPage::SaveSettings()
{
  SaveOptionsBindings(FSettings, *this, downloadedBindings());
  // With no button checked there is no value, and the stored setting is left alone. Otherwise the
  // second button, for example, gives 0 and stores false.
  if (const std::optional<int> target = FTarget.Checked())
    FSettings.SetAVCopyToFolders(*target == 1);
}

TArtistPicturesPage::TArtistPicturesPage(TOptionsDialogState &State, TRegLumora &Settings, QWidget *Parent)
  : TOptionsPage(State, 27, Parent), FSettings(Settings)
{
  setObjectName(QStringLiteral("ArtistPicturesTabSheet"));
  auto *page = new QVBoxLayout(this);
  QBoxLayout *group = OptionsGroupLayout(AddOptionsGroup(page, QStringLiteral(" Added/Downloaded Pictures ")));
  group->addWidget(new QLabel(QStringLiteral("Folder for artist pictures")));
  addFolderRow(group, this, Prompts, "ArtistPicturesFolderEdit", "BrowseARBPicturesAction");
  AddOptionsNote(group, QStringLiteral("The folder will be used to store your downloaded/drag and drop artist pictures."));
  page->addStretch(1);
}

// The folder is the page's only setting, so the binding table does all the work in both
// directions.
void TArtistPicturesPage::LoadSettings() { LoadOptionsBindings(FSettings, *this, artistBindings()); }

void TArtistPicturesPage::SaveSettings() { SaveOptionsBindings(FSettings, *this, artistBindings()); }
