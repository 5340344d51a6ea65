#pragma once

#include <QApplication>

// The application object of a GUI test executable: a plain QApplication unless the executable
// defines this function itself (the shell's tests run under the program's own application object).
QApplication *CreateTestApplication(int &Argc, char **Argv);
