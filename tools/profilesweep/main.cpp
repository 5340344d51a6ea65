/*
 * Decides how profilesweep runs: with a display it is a widget application that asks in a message
 * box, without one a console application that removes the registrations alone.
 */
#include "platform/CommandLine.h"
#include "platform/PlatformSeams.h"
#include "tools/profilesweep/ProfilesweepUnit.h"

#include <QApplication>
#include <QDesktopServices>

#include <cstdio>
#include <memory>

int main(int argc, char *argv[])
{
  const bool display = Profilesweep::DisplayAvailable();
  // The display is tested first because a QApplication that cannot reach one aborts the process.
  // The base class pointer lets both kinds share the code below.
  const std::unique_ptr<QCoreApplication> application =
      display ? std::make_unique<QApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
  const TProgramUsage usage{
      QStringLiteral("profilesweep"),
      QStringLiteral("profilesweep\n"
                     "Run before uninstalling: removes the automation service file and the AutoPlay entries that\n"
                     "insertwatch wrote (each only while it starts lumorastudio), then asks \"") +
          Profilesweep::kQuestion +
          QStringLiteral(
              "\"; on Yes\nthe user's data folder goes to the Trash and the program's cache, temporary files and "
              "settings are\ndeleted. Without a display it asks nothing and keeps them. It takes no arguments.\n"
              "Exit status: 0, 2 usage."),
      {},
      {},
      0,
      0};
  TProgramArguments arguments;
  // Returns before anything is removed when the arguments already settle the exit status.
  if (const std::optional<int> status = TakeProgramArguments(QCoreApplication::arguments().mid(1), usage, arguments))
    return *status;
  if (!display) {
    // Nobody can answer the question: only the registrations go.
    std::fprintf(stderr, "profilesweep: no display; the user's data and settings are kept.\n");
    // The empty function tests false in RunProfilesweep, which then returns before it touches data
    // or settings.
    return Profilesweep::RunProfilesweep({});
  }
  // Set before the run, since its last step may open the feedback page through LumoraFileOps.
  LumoraFileOps::InstallUrlOpener([](const QUrl &Url) { return QDesktopServices::openUrl(Url); });
  return Profilesweep::RunProfilesweep(&Profilesweep::AskWithMessageBox);
}
