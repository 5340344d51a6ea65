#include "tools/insertwatch/InsertwatchUnit.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
  QCoreApplication application(argc, argv);
  return Insertwatch::RunInsertwatch();
}
