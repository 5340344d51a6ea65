/*
 * Starts call-stack recording with the application object and passes what event handlers throw to
 * the notification functions.
 */
#include "shell/LumoraApplicationUnit.h"

#include "shell/CallStack.h"
#include "shell/ExceptionNotifyUnit.h"

TLumoraApplication::TLumoraApplication(int &Argc, char **Argv) : QApplication(Argc, Argv) { StartCallStackRecording(); }

bool TLumoraApplication::notify(QObject *Receiver, QEvent *Event)
{
  try {
    return QApplication::notify(Receiver, Event);
  } catch (const std::exception &Error) {
    NotifyHandledException(Error);
  } catch (...) {
    NotifyUnknownException();
  }
  // After an exception Qt is told that the event was not handled.
  return false;
}
