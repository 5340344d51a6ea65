#pragma once

#include "shell/dialogs/options/OptionsBindingUnit.h"

#include <functional>

class QAction;
class QTreeWidget;

// Music library: its filter, automatic recursion, and the order and visibility of the groupings at
// the top of the tree.
class TMusicLibraryPage : public TBoundOptionsPage
{
public:
  TMusicLibraryPage(TOptionsDialogState &State, QWidget *Parent);

  QTreeWidget *GroupingTree() const { return FTree; }
  QAction *FindAction(const QString &Name) const;

  // The node customisation dialog of a grouping (true when it saved); replaceable in tests.
  static inline std::function<bool(int Code, QWidget *Parent)> CustomizeNode;

protected:
  void AfterLoad() override;
  void AfterSave() override;

private:
  void updateActions();
  void move(int Step);

  QTreeWidget *FTree;
};
