// Builds the empty collection database that ships beside the program ("data/defaultdb.dat"): the
// stand-in when a new database cannot be built on the user's machine. With "--system", the empty
// system database an installation ships, which each user's first start copies into their data folder.

#include "database/schema/DatabaseCreatorUnit.h"
#include "database/system/StandardDatabaseDataModuleUnit.h"
#include "platform/CommandLine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <exception>

int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  const TProgramUsage usage{
      QStringLiteral("lumora-defaultdb"),
      QStringLiteral("lumora-defaultdb [--system] [--] FILE\n"
                     "Writes the empty collection database that ships with the program into FILE\n"
                     "(replacing it); with --system the empty system database.\n"
                     "Exit status: 0 written, 1 it could not be written, 2 usage."),
      {QStringLiteral("--system")},
      {},
      1,
      1};
  TProgramArguments arguments;
  if (const std::optional<int> status = TakeProgramArguments(QCoreApplication::arguments().mid(1), usage, arguments))
    return *status;
  const QString target = arguments.Arguments.first();
  const QString building = target + QStringLiteral(".building");
  try {
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile::remove(building);
    if (arguments.Has(QStringLiteral("--system")))
      TStandardDatabaseDataModule::CreateSystemDatabase(building);
    else
      CreateNewDatabase(building);
    // One file without a journal beside it.
    QFile::remove(target);
    if (!QFile::rename(building, target))
      throw std::runtime_error("the file could not be moved into place");
  } catch (const std::exception &e) {
    std::fprintf(stderr, "lumora-defaultdb: %s: %s\n", qPrintable(target), e.what());
    QFile::remove(building);
    return 1;
  }
  return 0;
}
