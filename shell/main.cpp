/*
 * Starts Qt, then runs LumorastudioMain with the arguments Qt left over.
 */
#include "shell/LumoraShellServicesUnit.h"

#include <QApplication>

int main(int argc, char **argv)
{
  QApplication app(argc, argv);
  return LumorastudioMain(QCoreApplication::arguments());
}
