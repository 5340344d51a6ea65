#include "platform/ipc/TerminationSignal.h"

#include <QSocketNotifier>

#include <csignal>
#include <iterator>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

namespace terminationsignal {

int GPipe[2] = {-1, -1};
// Ctrl+C in the terminal and the terminal going away end the program as the session's end does,
// keeping the work done so far, instead of killing it where it stands.
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
struct sigaction GPrevious[std::size(kSignals)] = {};

void onSignal(int)
{
  const char byte = 1;
  // Nothing else is safe in a signal handler; a full pipe already holds a request.
  [[maybe_unused]] const ssize_t written = ::write(GPipe[0], &byte, 1);
}

} // namespace terminationsignal

TTerminationSignal::TTerminationSignal(QObject *Parent) : QObject(Parent)
{
  namespace ts = terminationsignal;
  if (ts::GPipe[0] != -1 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, ts::GPipe) != 0)
    return;
  FNotifier = new QSocketNotifier(ts::GPipe[1], QSocketNotifier::Read, this);
  connect(FNotifier, &QSocketNotifier::activated, this, [this] {
    char bytes[16];
    while (::read(terminationsignal::GPipe[1], bytes, sizeof(bytes)) > 0) {}
    emit Requested();
  });
  struct sigaction action = {};
  action.sa_handler = ts::onSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  // A program started by another (a bus activating it) may inherit the signals blocked.
  sigset_t terminate;
  sigemptyset(&terminate);
  for (size_t i = 0; i < std::size(ts::kSignals); ++i) {
    ::sigaction(ts::kSignals[i], &action, &ts::GPrevious[i]);
    sigaddset(&terminate, ts::kSignals[i]);
  }
  ::pthread_sigmask(SIG_UNBLOCK, &terminate, nullptr);
}

TTerminationSignal::~TTerminationSignal()
{
  namespace ts = terminationsignal;
  if (!FNotifier)
    return;
  for (size_t i = 0; i < std::size(ts::kSignals); ++i)
    ::sigaction(ts::kSignals[i], &ts::GPrevious[i], nullptr);
  delete FNotifier;
  ::close(ts::GPipe[0]);
  ::close(ts::GPipe[1]);
  ts::GPipe[0] = ts::GPipe[1] = -1;
}
