#pragma once

#include "shell/dialogs/options/OptionsPageUnit.h"
#include "ui/dialogs/DialogBaseFormUnit.h"

#include <array>

class QPushButton;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TStandardDatabaseDataModule;

// "Options": every setting of the program on one page of a modal dialog, chosen in the navigation
// tree. The pages load when the dialog is made and write only on OK; the dialog then refreshes the
// session's copies and tells the program what changed.
class TSettingsForm : public TDialogBaseForm
{
  Q_OBJECT

public:
  static constexpr int PageCount = 31;

  // System: the system database of the pages that edit its lists (nullptr: those lists wait).
  explicit TSettingsForm(QWidget *Parent = nullptr, TStandardDatabaseDataModule *System = nullptr);
  ~TSettingsForm() override;

  // The whole life of the dialog, on the page of the navigation node StartNodeId; the modal result
  // (1 after OK, 2 after Cancel).
  static int ShowOptions(int StartNodeId, QWidget *Parent = nullptr);

  // Shows the page of the node with that id; an id no node has changes nothing.
  void GotoPage(int NodeId);
  // OK: every page writes its values, then the session and the program hear of it.
  void SaveSettings();

  QTreeWidget *NavigationTree() const { return FTree; }
  QStackedWidget *PageControl() const { return FPages; }
  QPushButton *OKButton() const { return FOKButton; }
  QPushButton *CancelButton() const { return FCancelButton; }
  // The page at Index of the page control; nullptr where the page is not built.
  TOptionsPage *Page(int Index) const;
  // The id of the focused node; -1 while none is.
  int FocusedNodeId() const;
  TOptionsDialogState &State() { return FState; }

  // Escape and closing the window answer as Cancel does (modal result 2).
  void reject() override { done(2); }

private:
  void buildNavigationTree();
  void focusChanged(QTreeWidgetItem *Item);
  QTreeWidgetItem *findNode(int NodeId) const;

  TOptionsDialogState FState;
  QTreeWidget *FTree;
  QStackedWidget *FPages;
  QPushButton *FOKButton = nullptr;
  QPushButton *FCancelButton = nullptr;
  std::array<TOptionsPage *, PageCount> FPageAt{};
  // The player settings when the dialog was made, to tell whether OK changed the player.
  int FPlayerType = 0, FSoundDevice = 0, FBuffer = 0;
};
