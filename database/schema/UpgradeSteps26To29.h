#pragma once

// The larger steps of the collection's upgrade from 2.25 to 2.29; the smaller ones stand in
// TUpgradeDataModule::RunStep. Each of them can run again without harm.

class TAdoConnection;
class TUpgradeStatements;

class TUpgradeSteps26To29
{
public:
  // Sql: the connection and the changes the steps are made of.
  explicit TUpgradeSteps26To29(TUpgradeStatements &Sql);

  void Step26();
  void Step27();
  void Step28();
  void Step29();

private:
  TUpgradeStatements &FSql;
  TAdoConnection &FConnection;
  int FDatabaseType;
};
