/*
 * Lets the user point the stored track paths of one folder at another folder, possibly on another
 * volume. Choosing a folder goes through SetSource or SetDestination, which store it in a
 * read-only edit and run check, so the two edits are the state the later steps read. check enables
 * OK once a target volume is found, and OK runs Apply, which rewrites the paths in one transaction
 * before the dialog closes.
 */
#include "management/collection/RemapPathFormUnit.h"

#include "core/EventCodes.h"
#include "management/ManagementFormsUnit.h"
#include "management/adding/SynchronizeFilesFormUnit.h"

#include "core/types/L2DataTypesUnit.h"
#include "core/app/ChangeAnnouncementsUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "database/FolderSql.h"
#include "database/collection/DataModuleLumora.h"
#include "platform/AdoConnection.h"
#include "platform/MessageBoxService.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"
#include "ui/dialogs/VXAFolderDialog.h"
#include "ui/controls/VXAHeaderPanelUnit.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace RemapPathFormUnit_cpp {

// The edits hold folders in their stored form, so their text goes unconverted to the volume
// lookups and the path replacement.
QString ShownFolder(const QString &Folder) { return FolderSql::StoredFolder(Folder); }

} // namespace RemapPathFormUnit_cpp
using namespace RemapPathFormUnit_cpp;

TRemapPathForm::TRemapPathForm(TLumoraDataModule &Module, QWidget *Parent)
    : TDialogBaseForm(Parent, QStringLiteral("RemapPathForm")), FModule(Module)
{
  setWindowTitle(QStringLiteral("Remap Path"));
  TopHeaderPanel()->SetTitle(QStringLiteral("Remap Path"));
  TopHeaderPanel()->SetInfoCaption(QStringLiteral("Select the source and the destination folder below."));
  QVBoxLayout *layout = ManagementForms::BodyLayout(this);
  auto *grid = new QGridLayout;
  FSource = new QLineEdit(this);
  FSource->setObjectName(QStringLiteral("SourceEdit"));
  FSource->setReadOnly(true);
  FBrowseSource = new QPushButton(QStringLiteral("Browse..."), this);
  FBrowseSource->setObjectName(QStringLiteral("VXABitBtn1"));
  FDestination = new QLineEdit(this);
  FDestination->setObjectName(QStringLiteral("DestinationEdit"));
  FDestination->setReadOnly(true);
  FBrowseDest = new QPushButton(QStringLiteral("Browse..."), this);
  FBrowseDest->setObjectName(QStringLiteral("VXABitBtn2"));
  grid->addWidget(new QLabel(QStringLiteral("Source Folder"), this), 0, 0, 1, 2);
  grid->addWidget(FSource, 1, 0);
  grid->addWidget(FBrowseSource, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("Destination Folder"), this), 2, 0, 1, 2);
  grid->addWidget(FDestination, 3, 0);
  grid->addWidget(FBrowseDest, 3, 1);
  layout->addLayout(grid);
  FStatus = new QLabel(QStringLiteral("Select source and destination path above."), this);
  FStatus->setObjectName(QStringLiteral("StatusLabel"));
  FStatus->setWordWrap(true);
  FStatus->setMinimumHeight(FStatus->fontMetrics().lineSpacing() * 3);
  layout->addWidget(FStatus);
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->setObjectName(QStringLiteral("Buttons"));
  FOk = buttons->button(QDialogButtonBox::Ok);
  FOk->setObjectName(QStringLiteral("OKButton"));
  FOk->setDefault(true);
  FOk->setEnabled(false);
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelButton"));
  layout->addStretch();
  layout->addWidget(buttons);
  // accept comes after Apply, so an exception skips it: the error is shown and the dialog stays
  // open with both folders kept. Catching here also keeps the exception out of Qt's event loop.
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    try {
      Apply();
      accept();
    } catch (const std::exception &e) {
      MessageDlg(ManagementForms::ErrorMessage(e), mtError, mbOK);
    }
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  // Only the first folder of the returned list is used. A cancelled dialog and an empty list both
  // give an empty string, which the click handler takes as no change.
  PickSource = [this] {
    TFileVolumeList folders;
    if (!TSynchronizeFilesForm::Execute(FModule, folders, true, true, this) || folders.GetCount() == 0)
      return QString();
    return folders.GetItem(0).Path;
  };
  PickDestination = [this](const QString &Start) {
    TVXAFolderDialog dialog;
    dialog.SetFolder(Start);
    return dialog.Execute(this) ? dialog.Folder() : QString();
  };
  // The picker is tested first because calling an empty std::function throws; without one, the
  // click does nothing.
  connect(FBrowseSource, &QPushButton::clicked, this, [this] {
    if (const QString folder = PickSource ? PickSource() : QString(); !folder.isEmpty())
      SetSource(folder);
  });
  connect(FBrowseDest, &QPushButton::clicked, this, [this] {
    if (const QString folder = PickDestination ? PickDestination(FDestination->text()) : QString(); !folder.isEmpty())
      SetDestination(folder);
  });
  resize(520, 340);
  DialogCreated();
}

void TRemapPathForm::SetSource(const QString &Folder)
{
  FSource->setText(ShownFolder(Folder));
  check();
}

void TRemapPathForm::SetDestination(const QString &Folder)
{
  FDestination->setText(ShownFolder(Folder));
  check();
}

// The unmatched flag decides, not the returned id. If the destination matches volume 5, the result
// is 5; if it is unmatched and the source lies on volume 3, the result is 3. The result can be -1,
// which callers must handle.
int TRemapPathForm::TargetVolume() const
{
  bool unmatched = false;
  const int destination = FModule.GetVolumeIdForFolder(FDestination->text(), unmatched);
  if (!unmatched)
    return destination;
  return FModule.GetVolumeIdForFolder(FSource->text(), unmatched);
}

void TRemapPathForm::check()
{
  const QString destination = FDestination->text();
  // Disabled up front so that every early return below leaves OK off.
  FOk->setEnabled(false);
  // Only the destination has to exist on disk; the source may already be gone, as after its files
  // were moved.
  if (FSource->text().isEmpty() || destination.isEmpty() || !QFileInfo(destination).isDir())
    return;
  const TLumoraTranslationEngine &texts = TLumoraTranslationEngine::GetInstance();
  const int target = TargetVolume();
  if (target == -1) {
    FStatus->setText(texts.GetMiscString(330));
    return;
  }
  // This lookup serves the status text only, so its unmatched flag is not read.
  bool unmatched = false;
  const int source = FModule.GetVolumeIdForFolder(FSource->text(), unmatched);
  QString text = texts.GetMiscString(329);
  // Each pass fills the first %s still left, so the order of the list matters: "%s to %s" with
  // volumes A and B becomes "A to B". A text with fewer placeholders is left as it is.
  for (const QString &name : {FModule.GetVolumeName(source), FModule.GetVolumeName(target)})
    if (const qsizetype at = text.indexOf(QStringLiteral("%s")); at >= 0)
      text.replace(at, 2, name);
  FStatus->setText(text);
  FOk->setEnabled(true);
}

void TRemapPathForm::Apply()
{
  const int target = TargetVolume();
  if (target == -1)
    return;
  FModule.SetVolumePaths(FDestination->text(), target);
  // All rows or none: a failure half-way leaves no track of the folder behind, and tells the
  // views of nothing.
  TChangeBatch batch;
  // The transaction lives inside the try block, so it is destroyed before the handler discards the
  // batch. The batch is declared outside so that the handler can reach it, and the rethrow brings
  // the error to the OK handler.
  try {
    TAdoTransaction transaction(FModule.DBEConnection());
    FModule.ReplaceFolderInPaths(FSource->text(), FDestination->text(), target);
    transaction.Commit();
  } catch (...) {
    batch.Discard();
    throw;
  }
}

void TRemapPathForm::Execute(TLumoraDataModule &Module, QWidget *Parent)
{
  TRemapPathForm form(Module, Parent);
  form.exec();
}
