#include "core/app/StartArgumentsUnit.h"
#include "platform/ProcessMemory.h"
#include "shell/LumoraApplicationUnit.h"
#include "shell/program/LumoraShellServicesUnit.h"
#include "ui/html/LumoraHtmlViewUnit.h"
#include "ui/html/WebEngineSanitizerOptions.h"

#include <cstdio>

int main(int argc, char **argv)
{
  LumoraProcessMemory::KeepFreedMemoryForReuse();
  {
    // Before the application exists: these switches need no display and never reach a running copy.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
      arguments << QString::fromLocal8Bit(argv[i]);
    if (PrintInformationSwitch(arguments))
      return 0;
    // A switch the program does not know ends it before anything starts, as other programs do.
    if (const TStartArguments start = ParseStartArguments(arguments); !start.Error.isEmpty()) {
      std::fprintf(stderr, "lumorastudio: %s\n", start.Error.toLocal8Bit().constData());
      return 2;
    }
  }
  if (const QString problem = TLumoraHtmlView::RootStartProblem(); !problem.isEmpty()) {
    std::fprintf(stderr, "lumorastudio: %s\n", problem.toLocal8Bit().constData());
    return 1;
  }
  // The HTML views' own scheme is known before the web engine starts.
  TLumoraHtmlView::RegisterScheme();
  // The HTML views (Qt WebEngine) share their contexts with the widgets.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  TLumoraApplication app(argc, argv);
  return LumorastudioMain(QCoreApplication::arguments());
}
