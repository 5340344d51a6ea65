/*
 * Passes the arguments after the program's name to RunSetup.
 */
#include "shell/setup/LumoraSetupUnit.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  return LumoraSetup::RunSetup(QCoreApplication::arguments().mid(1));
}
