#pragma once

// Choosing one volume of a library: the page shows the libraries with their volumes as a tree,
// creates and removes libraries and volumes and reports the chosen pair; the dialog wraps it for
// callers that need one volume.

#include "ui/dialogs/AbstractWizardPageFrameUnit.h"
#include "ui/dialogs/DialogBaseFormUnit.h"

#include <functional>

class QAction;
class QDialogButtonBox;
class QTreeWidget;
class QTreeWidgetItem;
class TLumoraDataModule;

class TSelectLibraryVolumePageFrame : public TAbstractWizardPageFrame
{
  Q_OBJECT

public:
  TSelectLibraryVolumePageFrame(QWidget *Owner, TLumoraDataModule &Module);

  int GetPreviousPageIndex() override;
  int GetNextPageIndex() override { return 1; }

  int LibraryId() const { return FLibraryId; }
  int VolumeId() const { return FVolumeId; }
  bool LibraryOnly = false;
  // The library-and-volume host of a wizard that uses the page itself: told every new pair, and
  // asked whether the page may be left. Without one the page may not be left.
  std::function<bool(int LibraryId, int VolumeId)> Host;
  bool CanLeave() const;
  bool SelectionComplete() const { return FLibraryId != -1 && (LibraryOnly || FVolumeId != -1); }

  void FillTree();
  void SetEditAllowed(bool Allowed);
  void Select(int LibraryId, int VolumeId);

  QTreeWidget *Tree() const { return FTree; }
  QAction *NewLibraryAction() const { return FNewLibrary; }
  QAction *NewVolumeAction() const { return FNewVolume; }
  QAction *RemoveAction() const { return FRemove; }

signals:
  void SelectionChanged();

private:
  void selectionChanged();
  void newLibrary();
  void newVolume();
  void remove();
  void updateActions();

  TLumoraDataModule &FModule;
  QTreeWidget *FTree;
  QAction *FNewLibrary;
  QAction *FNewVolume;
  QAction *FRemove;
  int FLibraryId = -1;
  int FVolumeId = -1;
  bool FEditAllowed = true;
};

class TSelectVolumeDialogForm : public TDialogBaseForm
{
  Q_OBJECT

public:
  TSelectVolumeDialogForm(QWidget *Parent, TLumoraDataModule &Module, bool AllowEdit, bool LibraryOnly);

  // The chosen volume, or -1 (cancelled, or only a library chosen).
  static int Execute(TLumoraDataModule &Module, int &LibraryId, bool &Cancelled, bool AllowEdit, bool LibraryOnly,
                     QWidget *Parent = nullptr);

  TSelectLibraryVolumePageFrame *Page() const { return FPage; }
  QDialogButtonBox *Buttons() const { return FButtons; }

private:
  TSelectLibraryVolumePageFrame *FPage;
  QDialogButtonBox *FButtons;
};
