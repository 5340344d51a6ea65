#include "core/app/ChangeAnnouncementsUnit.h"

#include "core/EventCodes.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/types/L2DataTypesUnit.h"

#include <QCoreApplication>
#include <QList>
#include <QThread>
#include <QVariant>

#include <exception>
#include <initializer_list>
#include <optional>
#include <utility>

namespace {

// One announcement: the event, its value and, for an album's picture, the views that have
// already redrawn it. Plain values only, so that it can be handed to the main thread.
struct TAnnouncement
{
  LumoraEvent::TEventCode Code = LumoraEvent::TEventCode(0);
  QVariant Value = -1;
  bool Application = false; // the application's event manager, else the browsers'
  std::optional<ChangeAnnouncements::TPictureMarker> Marker;
  friend bool operator==(const TAnnouncement &, const TAnnouncement &) = default;
};

// What the batches open on this thread have gathered, and the picture scopes open on it.
struct TGathered
{
  int Depth = 0;
  QList<TAnnouncement> Announcements;
  QList<TPictureChanges *> PictureScopes;
};

thread_local TGathered GGathered;

TAnnouncement browserEvent(LumoraEvent::TEventCode Code, const QVariant &Value = -1)
{
  TAnnouncement announcement;
  announcement.Code = Code;
  announcement.Value = Value;
  return announcement;
}

void fire(const TAnnouncement &Announcement)
{
  if (Announcement.Application) {
    NotifyLumoraEvent<TLumoraApplicationEventManager>(Announcement.Code, Announcement.Value, nullptr);
  } else if (const auto &marker = Announcement.Marker) {
    // Made here, on the main thread: the sender lives only while the listeners hear it.
    TThumbnailUpdateEvent notice(nullptr, marker->AlbumBrowserRedrawn, marker->ThumbnailListRedrawn, marker->Removed);
    FireBrowserEvent(Announcement.Code, Announcement.Value, &notice);
  } else {
    FireBrowserEvent(Announcement.Code, Announcement.Value);
  }
}

void fireAll(const QList<TAnnouncement> &Announcements)
{
  for (const TAnnouncement &announcement : Announcements)
    fire(announcement);
}

void deliver(const QList<TAnnouncement> &Announcements)
{
  if (Announcements.isEmpty())
    return;
  QCoreApplication *application = QCoreApplication::instance();
  // Headless (no application object): there is no other thread to hand the event to.
  if (application == nullptr || QThread::currentThread() == application->thread()) {
    fireAll(Announcements);
    return;
  }
  QMetaObject::invokeMethod(
      application, [Announcements] { fireAll(Announcements); }, Qt::QueuedConnection);
}

void announce(const QList<TAnnouncement> &Announcements)
{
  if (GGathered.Depth == 0) {
    deliver(Announcements);
    return;
  }
  // Once each, where it was last announced: files added before a refresh keep their order.
  for (const TAnnouncement &announcement : Announcements) {
    GGathered.Announcements.removeAll(announcement);
    GGathered.Announcements.append(announcement);
  }
}

// Each code with the value -1: the views read the collection again as a whole.
void announce(std::initializer_list<LumoraEvent::TEventCode> Codes)
{
  QList<TAnnouncement> announcements;
  for (const LumoraEvent::TEventCode code : Codes)
    announcements.append(browserEvent(code));
  announce(announcements);
}

} // namespace

namespace ChangeAnnouncements {

void TracksChanged() { announce({BrowserEvent::evRefresh}); }

void FilesAdded() { announce({BrowserEvent::evFilesAdded, BrowserEvent::evRefresh}); }

void AlbumsRegrouped() { announce({BrowserEvent::evRefresh}); }

void TagsWritten() { announce({BrowserEvent::evTagsWritten}); }

void FileChanged(const QString &FileName)
{
  announce(QList<TAnnouncement>{browserEvent(BrowserEvent::evFileChanged, FileName)});
}

void AlbumPictureChanged(int AlbumID, TPictureMarker Marker)
{
  TAnnouncement changed = browserEvent(BrowserEvent::evAlbumPictureChanged, AlbumID);
  changed.Marker = Marker;
  announce(QList<TAnnouncement>{changed});
}

void AlbumPictureRemoved(int AlbumID)
{
  announce(QList<TAnnouncement>{browserEvent(BrowserEvent::evAlbumPictureRemoved, AlbumID)});
}

void ThumbnailsChanged() { announce({BrowserEvent::evThumbnailsChanged}); }

void PlayingPictureSet(const QString &PictureFile)
{
  TAnnouncement set = browserEvent(ApplicationEvent::evPictureSet, PictureFile);
  set.Application = true;
  announce(QList<TAnnouncement>{set});
}

void AlbumPictureStored(int AlbumID, bool Removed)
{
  if (GGathered.PictureScopes.isEmpty()) {
    AlbumPictureChanged(AlbumID, {false, false, Removed});
    return;
  }
  for (TPictureChanges *scope : std::as_const(GGathered.PictureScopes)) {
    scope->FChanged = true;
    scope->FStored = scope->FStored || !Removed;
  }
  const TPictureFollow &follow = GGathered.PictureScopes.last()->FFollow;
  if (follow.EachAlbum) {
    if (Removed && follow.RemovalAsRemoved) {
      AlbumPictureRemoved(AlbumID);
    } else {
      TPictureMarker marker = follow.Marker;
      marker.Removed = Removed;
      AlbumPictureChanged(AlbumID, marker);
    }
  }
  if (follow.PlayingPicture)
    if (const std::optional<QString> picture = follow.PlayingPicture(AlbumID, Removed))
      PlayingPictureSet(*picture);
}

} // namespace ChangeAnnouncements

TChangeBatch::TChangeBatch() : FMark(GGathered.Announcements.size()) { ++GGathered.Depth; }

TChangeBatch::~TChangeBatch()
{
  if (--GGathered.Depth > 0)
    return;
  const QList<TAnnouncement> announcements = std::exchange(GGathered.Announcements, {});
  try {
    deliver(announcements);
  } catch (const std::exception &error) {
    // A batch ends in a destructor, maybe while an exception unwinds: a listener's failure is
    // logged, not thrown from here.
    LogMessage(QStringLiteral("Announcing a change: ") + QString::fromUtf8(error.what()), llError);
  }
}

bool TChangeBatch::Discard()
{
  if (FMark >= GGathered.Announcements.size())
    return false;
  GGathered.Announcements.resize(FMark);
  return true;
}

TPictureChanges::TPictureChanges(TPictureFollow Follow) : FFollow(std::move(Follow))
{
  GGathered.PictureScopes.append(this);
}

TPictureChanges::~TPictureChanges()
{
  GGathered.PictureScopes.removeOne(this);
  try {
    if (FChanged && FFollow.AllThumbnails)
      ChangeAnnouncements::ThumbnailsChanged();
    if (FStored && FFollow.Refresh)
      ChangeAnnouncements::TracksChanged();
  } catch (const std::exception &error) {
    LogMessage(QStringLiteral("Announcing a change: ") + QString::fromUtf8(error.what()), llError);
  }
}
