#pragma once

#include "shell/dialogs/options/OptionsBindingUnit.h"

#include <functional>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TAppLinkDialogForm;

// Paths: the user data folder, and the external applications that run on the selected files
// (the system database's tblAppLinks, edited in memory and rewritten on OK).
class TPathsPage : public TBoundOptionsPage
{
public:
  TPathsPage(TOptionsDialogState &State, QWidget *Parent);

  QTreeWidget *ApplicationTree() const { return FApps; }
  void AddApplication();
  void EditApplication();
  void RemoveApplication();
  void SetDefault();

  // Shows the link dialog (true on OK); replaceable in tests.
  static inline std::function<bool(TAppLinkDialogForm &Dialog)> RunLinkDialog;
  // Asks for a folder starting at Start (empty when cancelled); replaceable in tests.
  static inline std::function<QString(const QString &Start, QWidget *Parent)> ChooseFolder;

protected:
  bool eventFilter(QObject *Watched, QEvent *Event) override;
  void AfterLoad() override;
  void AfterSave() override;

private:
  QTreeWidgetItem *selectedItem() const;
  void setRow(QTreeWidgetItem *Item, const QString &Description, const QString &Target, const QString &Parameters,
              bool Default);
  void refreshIcons();
  void updateActions();
  void chooseUserFolder();

  QTreeWidget *FApps;
  QPushButton *FEdit, *FRemove, *FSetDefault;
};
