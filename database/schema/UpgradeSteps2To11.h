#pragma once

// The larger steps of the collection's upgrade from 2.1 to 2.11; the smaller ones stand in
// TUpgradeDataModule::RunStep. Each of them can run again without harm.

#include "database/schema/UpgradeGenreStyles.h"

class TAdoConnection;
class TUpgradeStatements;
struct TUpgradeContext;
struct TUpgradeRunState;

class TUpgradeSteps2To11
{
public:
  // Sql: the connection and the changes the steps are made of; Run: what the steps before these
  // did in the same run.
  TUpgradeSteps2To11(TUpgradeStatements &Sql, const TUpgradeContext &Context, TUpgradeRunState &Run);

  void Step2();
  void Step3();
  void Step6();
  void Step7();
  void Step9();
  void Step10();
  void Step11();

private:
  // The history's dates from their parts, into PlayedDate.
  void WriteHistoryDates();

  TUpgradeStatements &FSql;
  TAdoConnection &FConnection;
  int FDatabaseType;
  const TUpgradeContext &FContext;
  TUpgradeRunState &FRun;
  TUpgradeGenreStyles FGenreStyles;
};
