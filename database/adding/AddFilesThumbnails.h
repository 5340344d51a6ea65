#pragma once

// The adding job's thumbnails of album pictures.

#include "platform/ThreadPriority.h"

#include <QByteArray>
#include <QHash>
#include <QRunnable>
#include <QString>
#include <QThreadPool>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>

// An album's thumbnail costs more than the rows of its album: the covers are decoded and scaled
// on threads of their own while the job writes rows, from the moment a cover is found. Those
// threads run at a background weight: on a busy machine the job's own threads go first. Only the
// first screen's, the tiles the album browser shows first, are made at the job's weight: at the
// background one, on a busy machine, they missed the chunk of their albums and came a chunk
// later. Which albums those are is known only once their rows are in (the first chunk can hold
// more albums than a screen, and its albums take their keys in name order, not in file order): the
// covers found until the job has stored a screen of albums count as the first screen's, up to two
// screens of them. The job stores the thumbnails that are ready and leaves the others to a later
// chunk, so that it neither waits for them nor makes them itself while it writes rows; only what
// is left at its end, or too far behind, is waited for, and the first screen's for at most about
// their own making in all.
class TAddFilesThumbnails
{
public:
  explicit TAddFilesThumbnails(const std::function<QByteArray(const QString &)> &Make) : FMake(Make)
  {
    FPool.setMaxThreadCount(2);
  }
  ~TAddFilesThumbnails() { FPool.waitForDone(); }
  TAddFilesThumbnails(const TAddFilesThumbnails &) = delete;
  TAddFilesThumbnails &operator=(const TAddFilesThumbnails &) = delete;

  void Request(const QString &PictureFile)
  {
    if (FPending.contains(PictureFile))
      return;
    auto promise = std::make_shared<std::promise<QByteArray>>();
    // The pool takes its tasks in turn: the first screen's run before any thread is lowered.
    const bool background = FFirstScreenStored || FRequested++ >= kMostAtJobWeight;
    TPending pending{promise->get_future().share(), nullptr, !background};
    pending.Task = QRunnable::create([this, promise, PictureFile, background, asker = std::this_thread::get_id()] {
      if (std::this_thread::get_id() != asker) {
        if (background)
          LumoraThreadPriority::LowerCurrentThread();
        LumoraThreadPriority::NameCurrentThread("AddingThumbnail");
      }
      try {
        promise->set_value(FMake(PictureFile));
      } catch (...) {
        promise->set_exception(std::current_exception());
      }
    });
    FFirstScreenLeft += pending.FirstScreen ? 1 : 0;
    FPending.insert(PictureFile, pending);
    FPool.start(pending.Task);
  }

  // Waits for the thumbnail; what the maker threw is thrown here. One no pool thread has begun is
  // made here, on the caller's thread and at its weight, instead of waiting behind the others.
  QByteArray Take(const QString &PictureFile)
  {
    Request(PictureFile);
    const TPending pending = FPending.take(PictureFile);
    FFirstScreenLeft -= pending.FirstScreen ? 1 : 0;
    if (FPool.tryTake(pending.Task)) {
      pending.Task->run();
      delete pending.Task;
    }
    return pending.Result.get();
  }

  // True once the thumbnail of a requested picture is made (or its maker failed): Take no longer
  // waits for it. A picture never requested is not ready.
  bool IsReady(const QString &PictureFile) const
  {
    const auto found = FPending.constFind(PictureFile);
    return found != FPending.cend() && found->Result.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  }

  // Waits for the thumbnail of a requested picture at most For; true once it is made.
  bool WaitFor(const QString &PictureFile, std::chrono::steady_clock::duration For) const
  {
    const auto found = FPending.constFind(PictureFile);
    return found != FPending.cend() && found->Result.wait_for(For) == std::future_status::ready;
  }

  // True for a picture requested for the first screen of tiles, made at the job's weight.
  bool IsFirstScreen(const QString &PictureFile) const
  {
    const auto found = FPending.constFind(PictureFile);
    return found != FPending.cend() && found->FirstScreen;
  }

  // True while a first screen's thumbnail is still to be taken.
  bool HasFirstScreen() const { return FFirstScreenLeft > 0; }

  // Once the job has stored a screen of albums: the covers found later are made at the
  // background weight.
  void EndFirstScreen() { FFirstScreenStored = true; }

  // True while the thumbnail of a requested picture is still to be made.
  bool IsBusyWith(const QString &PictureFile) const { return FPending.contains(PictureFile) && !IsReady(PictureFile); }

  // Before a cover goes: no thumbnail is still being made of it. A maker is done with its cover
  // once its thumbnail is given. One no pool thread has begun is taken back instead.
  void Forget(const QString &PictureFile)
  {
    const auto found = FPending.constFind(PictureFile);
    if (found == FPending.cend())
      return;
    if (!FPool.tryTake(found->Task))
      found->Result.wait();
    else
      delete found->Task;
    FFirstScreenLeft -= found->FirstScreen ? 1 : 0;
    FPending.erase(found);
  }

  // The same for every cover; the pool's threads stay for the next chunk (waiting for the pool
  // itself to be done would end them).
  void Forget()
  {
    while (!FPending.isEmpty())
      Forget(FPending.cbegin().key());
  }

private:
  const std::function<QByteArray(const QString &)> &FMake;
  struct TPending
  {
    std::shared_future<QByteArray> Result;
    QRunnable *Task;  // the pool's until a thread has run it, unless taken back before
    bool FirstScreen; // made at the job's weight
  };
  QHash<QString, TPending> FPending;
  // Two screens of album tiles.
  static constexpr int kMostAtJobWeight = 48;
  int FRequested = 0;
  bool FFirstScreenStored = false;
  int FFirstScreenLeft = 0; // first screen's thumbnails requested and not yet taken or forgotten
  QThreadPool FPool;
};
