#include "platform/PlatformSeams.h"
#include "tools/profilesweep/ProfilesweepUnit.h"

#include <QApplication>
#include <QDesktopServices>

#include <cstdio>

int main(int argc, char *argv[])
{
  if (!Profilesweep::DisplayAvailable()) {
    // Nobody can answer the question: only the registrations go.
    QCoreApplication application(argc, argv);
    std::fprintf(stderr, "profilesweep: no display; the user's data and settings are kept.\n");
    return Profilesweep::RunProfilesweep({});
  }
  QApplication application(argc, argv);
  LumoraFileOps::InstallUrlOpener([](const QUrl &Url) { return QDesktopServices::openUrl(Url); });
  return Profilesweep::RunProfilesweep(&Profilesweep::AskWithMessageBox);
}
