#include "core/LoggerUnit.h"
#include "core/LumoraSessionUnit.h"
#include "core/RegLumoraUnit.h"

#include <QApplication>

#include <memory>

int main(int argc, char **argv)
{
  QApplication app(argc, argv);
  auto settings = std::make_unique<TRegLumora>();
  TLumoraSession *session = TLumoraSession::GetSession();
  session->CopySettings(*settings, QCoreApplication::arguments());
  CreateJournal(session->LogStartup());
  FreeJournal();
  return 0;
}
