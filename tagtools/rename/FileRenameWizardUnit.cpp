/*
 * Runs a two-page rename dialog: the first page yields a template, the second previews its result
 * and carries it out. Files come in through AddFile. ShowCurrentPage passes the template from the
 * first page to the second, and Finish has the second page apply it. Finished and CopyMode tell
 * the caller afterwards how the dialog ended.
 */
#include "tagtools/rename/FileRenameWizardUnit.h"

#include "core/app/L2GlobalUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "platform/MessageBoxService.h"
#include "ui/controls/VXAHeaderPanelUnit.h"

#include <QPushButton>
#include <QRadioButton>

using namespace FileRenameWizard;

TFileRenameWizardDialog::TFileRenameWizardDialog(QWidget *Parent, const TFileRenameWizardContext &Context)
    : TAbstractWizardDialog(Parent, false, QStringLiteral("FileRenameWizardDialog")), FContext(Context)
{
  setWindowTitle(QStringLiteral("File Rename Wizard"));
  GetHeaderPanel()->SetTitle(QStringLiteral("File Rename Wizard"));
  GetHeaderPanel()->SetInfoCaption(
      QStringLiteral("This wizard will help you to rename your Audio files using data from the tags."));
  FPage1 = new TFileRenameWizardCustomFolderFrame(this);
  FPage1->ShowOptions = Context.ShowOptions;
  FPage2 = new TFilerenameWizardPreviewFrame(this, FFileList, FContext);
  FPage1->InitPage();
  AddPage(FPage1, dialogText(1), dialogText(2));
  AddPage(FPage2, dialogText(3), dialogText(4));
  if (TL2Global *global = L2Global())
    resize(global->Settings().GetWindowWidth(), global->Settings().GetWindowHeight());
}

TFileRenameWizardDialog::~TFileRenameWizardDialog()
{
  // The window size is stored only once Finish has run; a cancelled wizard leaves the stored size
  // alone.
  if (Finished)
    if (TL2Global *global = L2Global()) {
      global->Settings().SetWindowWidth(width());
      global->Settings().SetWindowHeight(height());
    }
}

bool TFileRenameWizardDialog::AddFile(const QString &FileName, qint32 DatabaseID)
{
  FFileList.AddFile(FileName, DatabaseID, true);
  return true;
}

void TFileRenameWizardDialog::ShowCurrentPage()
{
  TAbstractWizardDialog::ShowCurrentPage();
  if (GetPageIndex() == 0) {
    GetNextButton()->setDefault(true);
    GetNextButton()->setFocus();
    FPage1->UpdateControls();
  } else if (GetPageIndex() == 1) {
    // The template is taken afresh each time the preview page comes up, so going back and changing
    // it gives a new preview.
    FPage1->TreeToTemplate();
    const TFRW_Template tpl = FPage1->GetTemplate();
    if (tpl.RenameMode == 0)
      FPage2->ShowFullPath = false;
    else if (!tpl.DestinationDir.isEmpty() || FPage1->UsesFolders())
      FPage2->ShowFullPath = true;
    FPage2->UseFolders = FPage1->UsesFolders();
    FPage2->Mode = tpl.RenameMode;
    FPage2->BuildPreview(tpl);
  }
}

void TFileRenameWizardDialog::GoNext()
{
  // When the first page refuses to be left, the base class is not called and the page stays.
  if (GetPageIndex() == 0 && !FPage1->CheckLeavePage())
    return;
  TAbstractWizardDialog::GoNext();
}

void TFileRenameWizardDialog::Finish()
{
  try {
    // Read before the rename starts, so the caller gets the right mode even when ApplyRename
    // raises.
    CopyMode = FPage1->CopyRadioButton()->isChecked();
    FPage2->ApplyRename();
    // Reached only when ApplyRename has not raised, so a failed run does not change the remembered
    // template.
    if (TL2Global *global = L2Global())
      global->Settings().SetRenameLastTemplate(FPage1->CurrentFile);
  } catch (const std::exception &e) {
    MessageDlg(QStringLiteral("There was some errors when performing the rename operation. E:%1 %2")
                       .arg(QString::fromUtf8(e.what()), QString::fromLatin1(typeid(e).name())) +
                   QStringLiteral("\n%1 of the files were handled; the error log lists the others.")
                       .arg(FPage2->HandledCount()),
               mtError, mbOK);
  }
  // An error leads here too: the wizard closes as finished either way.
  Finished = true;
  SetFinished(true);
  accept();
}
