/*
 * Starts insertwatch as a console program: it builds the Qt application object, checks the command
 * line and hands over to RunInsertwatch, whose result becomes the exit status.
 */
#include "platform/CommandLine.h"
#include "tools/insertwatch/InsertwatchUnit.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
  // Must exist before the lines below: QCoreApplication::arguments() reads from it, and
  // RunInsertwatch asks it for the folder of this executable.
  QCoreApplication application(argc, argv);
  const TProgramUsage usage{
      QStringLiteral("insertwatch"),
      QStringLiteral("insertwatch\n"
                     "Registers the program for this user where the installation does not do it for every\n"
                     "user: the automation service of the program folder that \"lumora-setup --machine\"\n"
                     "recorded, else of the lumorastudio beside it (lumorastudio -regserver), and the three\n"
                     "AutoPlay entries in ~/.local/share/applications/. What the system-wide data folders\n"
                     "(XDG_DATA_DIRS) hold already is not written, and an earlier per-user copy of it goes.\n"
                     "It takes no arguments.\n"
                     "Exit status: 0 (also when no program folder is recorded), 2 usage."),
      {},
      {},
      0,
      0};
  TProgramArguments arguments;
  // mid(1) drops the program name. A status that comes back ends the run here, before anything is
  // registered.
  if (const std::optional<int> status = TakeProgramArguments(QCoreApplication::arguments().mid(1), usage, arguments))
    return *status;
  return Insertwatch::RunInsertwatch();
}
