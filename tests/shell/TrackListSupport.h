#pragma once

#include "browser/DatabaseBrowserFileListViewUnit.h"
#include "browser/tracklist/DBEContainerUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "shell/mainwindow/LumoraMainFormUnit.h"

#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QTreeView>

#include <initializer_list>

namespace lumora::test {

// The browser's track list of a started program in a window of a usual size, listing the tracks
// of Condition as the views ask it to, filled.
inline TVXADBEContainer &ListTracks(TLumoraMainForm &Form, const QString &Condition)
{
  Form.resize(1280, 800);
  NotifyLumoraEvent<TLumoraBrowserEventManager>(160, Condition, nullptr);
  TVXADBEContainer &container = *Form.DatabaseList()->Container();
  container.WaitForFill();
  QCoreApplication::processEvents();
  return container;
}

// The rows of the track list selected, the list focused as after the user's clicks.
inline void SelectRows(TDatabaseBrowserFileListView &List, std::initializer_list<int> Rows)
{
  List.Tree()->setFocus();
  List.Tree()->selectionModel()->clearSelection();
  for (int row : Rows)
    List.Tree()->selectionModel()->select(List.Container()->Model()->index(row, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
  QCoreApplication::processEvents();
}

} // namespace lumora::test
