// Builds the empty collection database that ships beside the program ("data/defaultdb.dat"): the
// stand-in when a new database cannot be built on the user's machine.

#include "database/schema/DatabaseCreatorUnit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <exception>

int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: lumora-defaultdb <output file>\n");
    return 2;
  }
  const QString target = QString::fromLocal8Bit(argv[1]);
  const QString building = target + QStringLiteral(".building");
  try {
    QDir().mkpath(QFileInfo(target).absolutePath());
    CreateNewDatabase(building);
    // One file without a journal beside it.
    QFile::remove(target);
    if (!QFile::rename(building, target))
      throw std::runtime_error("the file could not be moved into place");
  } catch (const std::exception &e) {
    std::fprintf(stderr, "lumora-defaultdb: %s: %s\n", argv[1], e.what());
    QFile::remove(building);
    return 1;
  }
  return 0;
}
