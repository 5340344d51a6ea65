#include "platform/drives/MountWatch.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

TMountWatch::TMountWatch(QObject *Parent) : QObject(Parent)
{
  FSettle.setSingleShot(true);
  FSettle.setInterval(kSettleMs);
  connect(&FSettle, &QTimer::timeout, this, &TMountWatch::Changed);
  FFile = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
  if (FFile < 0)
    return;
  // A change shows as an exceptional condition (POLLPRI) on the open file, once per change.
  FNotifier = new QSocketNotifier(FFile, QSocketNotifier::Exception, this);
  connect(FNotifier, &QSocketNotifier::activated, this, [this] { FSettle.start(); });
}

TMountWatch::~TMountWatch()
{
  delete FNotifier;
  if (FFile >= 0)
    ::close(FFile);
}
