#include "core/events/ChangeAnnouncementsUnit.h"

#include "core/EventCodes.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "core/journal/LoggerUnit.h"

#include <QCoreApplication>
#include <QList>
#include <QThread>

#include <exception>
#include <initializer_list>
#include <utility>

namespace {

// What the batches open on this thread have gathered.
struct TGathered
{
  int Depth = 0;
  QList<LumoraEvent::TEventCode> Codes;
};

thread_local TGathered GGathered;

// Each code is fired with the value -1: the views read the collection again as a whole.
void fireAll(const QList<LumoraEvent::TEventCode> &Codes)
{
  for (const LumoraEvent::TEventCode code : Codes)
    FireBrowserEvent(code);
}

void deliver(const QList<LumoraEvent::TEventCode> &Codes)
{
  if (Codes.isEmpty())
    return;
  QCoreApplication *application = QCoreApplication::instance();
  // Headless (no application object): there is no other thread to hand the event to.
  if (application == nullptr || QThread::currentThread() == application->thread()) {
    fireAll(Codes);
    return;
  }
  QMetaObject::invokeMethod(
      application, [Codes] { fireAll(Codes); }, Qt::QueuedConnection);
}

void announce(std::initializer_list<LumoraEvent::TEventCode> Codes)
{
  if (GGathered.Depth == 0) {
    deliver(QList<LumoraEvent::TEventCode>(Codes));
    return;
  }
  // Once each, where it was last announced: files added before a refresh keep their order.
  for (const LumoraEvent::TEventCode code : Codes) {
    GGathered.Codes.removeAll(code);
    GGathered.Codes.append(code);
  }
}

} // namespace

namespace ChangeAnnouncements {

void TracksChanged() { announce({BrowserEvent::evRefresh}); }

void FilesAdded() { announce({BrowserEvent::evFilesAdded, BrowserEvent::evRefresh}); }

void AlbumsRegrouped() { announce({BrowserEvent::evRefresh}); }

void TagsWritten() { announce({BrowserEvent::evTagsWritten}); }

} // namespace ChangeAnnouncements

TChangeBatch::TChangeBatch() : FMark(GGathered.Codes.size()) { ++GGathered.Depth; }

TChangeBatch::~TChangeBatch()
{
  if (--GGathered.Depth > 0)
    return;
  const QList<LumoraEvent::TEventCode> codes = std::exchange(GGathered.Codes, {});
  try {
    deliver(codes);
  } catch (const std::exception &error) {
    // A batch ends in a destructor, maybe while an exception unwinds: a listener's failure is
    // logged, not thrown from here.
    LogMessage(QStringLiteral("Announcing a change: ") + QString::fromUtf8(error.what()), llError);
  }
}

bool TChangeBatch::Discard()
{
  if (FMark >= GGathered.Codes.size())
    return false;
  GGathered.Codes.resize(FMark);
  return true;
}
