#pragma once

#include <QApplication>

// The program's application object: an exception that leaves the handling of an event, a timer
// or a socket's signal ends here instead of ending the program, and is told to the user as its
// class says (shell/ExceptionNotifyUnit.h). It also starts recording the call stacks of throws.
class TLumoraApplication : public QApplication
{
  Q_OBJECT

public:
  TLumoraApplication(int &Argc, char **Argv);
  bool notify(QObject *Receiver, QEvent *Event) override;
};
