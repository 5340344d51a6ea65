#pragma once

// Connections for workers: each thread opens its own from the description that the last
// successful connect left in the session. Datasets and commands are made directly on a
// connection (TAdoDataSet, TAdoCommand) and freed with it by scope.

#include "database/DatabaseEnvironment.h"

#include <memory>

class TDatabaseCommandHelper
{
public:
  // Not opened; it opens on first use and belongs to the calling thread.
  static std::unique_ptr<TAdoConnection> CreateConnection(const IDatabaseSession &Session,
                                                          TIsolationLevel IsolationLevel = ilReadCommitted)
  {
    return CreateConnectionFromInfo(Session.GetConnectionInfo(), IsolationLevel);
  }
  static std::unique_ptr<TAdoConnection> CreateConnectionFromInfo(const TAdoConnectionInfo &Info,
                                                                  TIsolationLevel IsolationLevel = ilReadCommitted)
  {
    return std::make_unique<TAdoConnection>(Info, IsolationLevel);
  }
};
