#pragma once

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class IFilenameToTagSettings;
class TStandardDatabaseDataModule;

// What the pages of one Options dialog share while it is open. The dialog owns it; a page keeps a
// reference for its whole life.
struct TOptionsDialogState
{
  // Set by the Database page when the drop-down tables were edited; read after OK.
  bool TablesChanged = false;
  // Shows the page of the navigation node with this id (the pages' link labels call it).
  std::function<void(int NodeId)> GotoPage;
  // The filename-to-tag lists the dialog edits; none while that tool is not available, and then
  // the page keeps its lists disabled.
  std::shared_ptr<IFilenameToTagSettings> FilenameToTag;
  // Told of the player chosen on the Player page (1 built-in, 2 media engine, 3 and 4 outside
  // players), after loading and on every change: pages whose controls depend on it listen here.
  std::vector<std::function<void(int PlayerType)>> PlayerChosen;
  // The system database (external applications, drop-down tables, picture exclusions); nullptr
  // where the program has none, and the pages that need it then keep their controls disabled.
  TStandardDatabaseDataModule *System = nullptr;
};

// One page of the Options dialog (one index of its page control). A page builds its controls in its
// constructor, fills them from the settings store in LoadSettings() (called once, when the dialog is
// created) and writes them back in SaveSettings() (called only when the user presses OK, in page
// index order). A page never writes a setting before OK.
class TOptionsPage : public QWidget
{
public:
  TOptionsPage(TOptionsDialogState &State, int PageIndex, QWidget *Parent = nullptr)
      : QWidget(Parent), FState(State), FPageIndex(PageIndex)
  {}

  int PageIndex() const { return FPageIndex; }

  virtual void LoadSettings() = 0;
  virtual void SaveSettings() = 0;

protected:
  TOptionsDialogState &State() const { return FState; }

private:
  TOptionsDialogState &FState;
  int FPageIndex;
};
