#pragma once

// The larger steps of the collection's upgrade from 2.12 to 2.22; the smaller ones stand in
// TUpgradeDataModule::RunStep. Each of them can run again without harm.

class TAdoConnection;
class TUpgradeStatements;
struct TUpgradeContext;
struct TUpgradeRunState;

class TUpgradeSteps13To22
{
public:
  // Sql: the connection and the changes the steps are made of; Run: what the steps before these
  // did in the same run.
  TUpgradeSteps13To22(TUpgradeStatements &Sql, const TUpgradeContext &Context, TUpgradeRunState &Run);

  void Step13();
  void Step17();
  void Step18();
  void Step19();
  void Step20();
  void Step21();
  void Step22();

private:
  void Step18Links();
  void Step21Counts();

  TUpgradeStatements &FSql;
  TAdoConnection &FConnection;
  int FDatabaseType;
  const TUpgradeContext &FContext;
  TUpgradeRunState &FRun;
};
