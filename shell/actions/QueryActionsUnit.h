#pragma once

#include "viewkit/query/QueryControllerUnit.h"

#include <QString>

#include <functional>

class TActionDataModule;

// The advanced search: a new query in the query editor, the active query edited again, and a saved
// search loaded. Each ends with the query handed to the track list (browser event 162).
class TQueryActions
{
public:
  // The query editor: false when cancelled or when the query has no condition. LoadActive starts
  // it from the active query file.
  using TRunEditor = std::function<bool(QString &Condition, QString &SubtrackCondition, bool LoadActive,
                                        TQueryLimiter &Limiter, QString &QueryText)>;
  // The saved-search chooser: false when cancelled.
  using TChooseSearch = std::function<bool(QString &FileName)>;

  explicit TQueryActions(TActionDataModule &Module);

  void Connect();
  // Unset: the program's own dialogs.
  static void SetRunEditor(TRunEditor Run);
  static void SetChooseSearch(TChooseSearch Choose);

  void RunEditor(bool LoadActive);
  void LoadQuery();

private:
  TActionDataModule &FModule;
};
