#include "platform/CommandLine.h"
#include "tools/insertwatch/InsertwatchUnit.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
  QCoreApplication application(argc, argv);
  const TProgramUsage usage{
      QStringLiteral("insertwatch"),
      QStringLiteral("insertwatch\n"
                     "Run once for each user after installing: registers the automation service of the program\n"
                     "folder that \"lumora-setup --machine\" recorded (lumorastudio -regserver) and writes the three\n"
                     "AutoPlay entries into ~/.local/share/applications/. It takes no arguments.\n"
                     "Exit status: 0 (also when no program folder is recorded), 2 usage."),
      {},
      {},
      0,
      0};
  TProgramArguments arguments;
  if (const std::optional<int> status = TakeProgramArguments(QCoreApplication::arguments().mid(1), usage, arguments))
    return *status;
  return Insertwatch::RunInsertwatch();
}
