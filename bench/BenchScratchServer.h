#pragma once

// The benchmarks' database on the scratch MariaDB server that scripts/test-services starts: made
// anew (empty, utf8mb4) on each call. Without LUMORA_TEST_MYSQL_SOCKET it says so and answers none.

#include "platform/AdoConnection.h"

#include <cstdio>
#include <optional>

inline std::optional<TAdoConnectionInfo> FreshScratchServerDatabase(const QString &Name)
{
  const QString socket = qEnvironmentVariable("LUMORA_TEST_MYSQL_SOCKET");
  if (socket.isEmpty()) {
    std::printf("MariaDB  skipped: LUMORA_TEST_MYSQL_SOCKET is not set\n");
    return std::nullopt;
  }
  TAdoConnectionInfo server;
  server.Engine = TAdoEngine::MySQL;
  server.HostName = socket;
  server.UserName = qEnvironmentVariable("LUMORA_TEST_MYSQL_USER", QStringLiteral("root"));
  {
    TAdoConnection admin(server);
    admin.Execute(QStringLiteral("DROP DATABASE IF EXISTS ") + Name);
    admin.Execute(QStringLiteral("CREATE DATABASE ") + Name +
                  QStringLiteral(" CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci"));
  }
  server.DatabaseName = Name;
  return server;
}
