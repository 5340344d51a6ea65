// The shell's tests run under the program's own application object, so that an exception leaving
// an event reaches the program's notification as it does in the program.

#include "TestApplication.h"

#include "shell/LumoraApplicationUnit.h"

QApplication *CreateTestApplication(int &Argc, char **Argv) { return new TLumoraApplication(Argc, Argv); }
