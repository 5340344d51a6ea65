#pragma once

// The file rename wizard: the first page builds or loads a rename template, the second previews
// the new names of the files handed to the wizard, and Finish renames, moves or copies them with
// the collection database, the playing track, the play queue and the album pictures following.

#include "core/files/ToolFileListUnit.h"
#include "tagtools/rename/FileRenameWizardContextUnit.h"
#include "tagtools/rename/FileRenameWizardEditFormsUnit.h"
#include "tagtools/rename/FileRenameWizardPatternPageUnit.h"
#include "tagtools/rename/FileRenameWizardPreviewPageUnit.h"
#include "ui/dialogs/AbstractWizardDialogUnit.h"

class TFileRenameWizardDialog : public TAbstractWizardDialog
{
  Q_OBJECT

public:
  // Raises what loading the last template raises; the wizard then does not open.
  explicit TFileRenameWizardDialog(QWidget *Parent, const TFileRenameWizardContext &Context = {});
  ~TFileRenameWizardDialog() override;

  bool AddFile(const QString &FileName, qint32 DatabaseID);
  TToolFileList &GetFileList() { return FFileList; }
  TFileRenameWizardCustomFolderFrame *Page1() const { return FPage1; }
  TFilerenameWizardPreviewFrame *Page2() const { return FPage2; }

  bool Finished = false;
  bool CopyMode = false;

  void ShowCurrentPage() override;
  void GoNext() override;

protected:
  void Finish() override;

private:
  TToolFileList FFileList;
  TFileRenameWizardContext FContext;
  TFileRenameWizardCustomFolderFrame *FPage1;
  TFilerenameWizardPreviewFrame *FPage2;
};
