/*
 * Edits two bound settings, the extensions and a colour, plus a folder list that the page loads
 * and saves itself. The list widget holds the working copy: AddPath and RemovePath change only its
 * rows, and AfterSave writes them to the settings. AfterLoad and AfterSave are mirror images,
 * turning one stored string into rows and back.
 */
#include "shell/dialogs/options/FileBrowserPageUnit.h"

#include "core/settings/RegLumoraUnit.h"
#include "ui/dialogs/VXAFolderDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace FileBrowserPageUnit_cpp {

// Separates the folders in the stored string. Splitting and joining both use it, so a change here
// alters how lists stored earlier are read.
const QString kLineBreak = QStringLiteral("\r\n");

} // namespace FileBrowserPageUnit_cpp

using namespace FileBrowserPageUnit_cpp;

TFileBrowserPage::TFileBrowserPage(TOptionsDialogState &State, QWidget *Parent)
    : TBoundOptionsPage(State, 24, Parent,
                        {
                            LUMORA_OPTION(Edit, "FBExtensionsEdit", FBExtensions),
                            LUMORA_OPTION(Color, "FBNotInDBVXAHTMLColorEditEx", FBNotInDBColor),
                        }),
      FPaths(new QListWidget(this)), FRemove(new QPushButton(QStringLiteral("Remove"), this))
{
  setObjectName(QStringLiteral("FBTabSheet"));
  TOptionsPageBuilder build(*this, State);
  build.Group(QStringLiteral(" File Browser "));
  build.Edit("FBExtensionsEdit", QStringLiteral("Selected File Extensions:"));
  build.Note(QStringLiteral("Separate the extensions with commas. The file browser shows these files besides all audio "
                            "formats that Lumora reads."));
  build.Layout()->addWidget(new QLabel(QStringLiteral("Selected Extra Paths:"), this));
  FPaths->setObjectName(QStringLiteral("FBPathsListBox"));
  auto *row = new QHBoxLayout;
  row->addWidget(FPaths, 1);
  auto *buttons = new QVBoxLayout;
  auto *add = new QPushButton(QStringLiteral("Add..."), this);
  add->setObjectName(QStringLiteral("FBAddPathAction"));
  FRemove->setObjectName(QStringLiteral("FBRemovePathAction"));
  buttons->addWidget(add);
  buttons->addWidget(FRemove);
  buttons->addStretch(1);
  row->addLayout(buttons);
  build.Layout()->addLayout(row);
  build.Note(QStringLiteral("The extra paths appear in the file browser besides the system drives."));
  build.Color("FBNotInDBVXAHTMLColorEditEx", "FBNotInDBColorPickerButton",
              QStringLiteral("Display files not in database in the following color:"), 6000);
  build.EndGroup();
  build.Link("GotoMusicLibraryAction", QStringLiteral("Configure Music Library"), 18);
  build.Stretch();

  connect(add, &QPushButton::clicked, this, &TFileBrowserPage::AddPath);
  connect(FRemove, &QPushButton::clicked, this, &TFileBrowserPage::RemovePath);
  connect(FPaths, &QListWidget::itemSelectionChanged, this,
          [this] { FRemove->setEnabled(!FPaths->selectedItems().isEmpty()); });
  // The list starts without a selection and no signal has fired yet, so the button's first state
  // is set by hand.
  FRemove->setEnabled(false);
}

void TFileBrowserPage::AddPath()
{
  QString folder;
  if (ChooseFolder)
    folder = ChooseFolder(this);
  else {
    TVXAFolderDialog dialog;
    if (dialog.Execute(this))
      folder = dialog.Folder();
  }
  // An empty answer means the choice was cancelled, and the list stays as it was.
  if (!folder.isEmpty())
    FPaths->addItem(folder);
}

void TFileBrowserPage::RemovePath()
{
  // Deleting a QListWidgetItem also takes it out of its list, so no separate removal is needed.
  const auto selected = FPaths->selectedItems();
  if (!selected.isEmpty())
    delete selected.first();
}

void TFileBrowserPage::AfterLoad()
{
  // addItems appends, so without this a second load would show the folders twice.
  FPaths->clear();
  const QString stored = OptionsSettings().GetFBExtraPaths();
  // Splitting an empty string yields one empty part, which would show up as a blank row.
  if (!stored.isEmpty())
    FPaths->addItems(stored.split(kLineBreak));
}

void TFileBrowserPage::AfterSave()
{
  // Rows are joined in display order: "/a" and "/b" become "/a\r\n/b". With no rows the result is
  // empty, which AfterLoad reads as no folders.
  QStringList lines;
  for (int i = 0; i < FPaths->count(); ++i)
    lines << FPaths->item(i)->text();
  OptionsSettings().SetFBExtraPaths(lines.join(kLineBreak));
}
