#pragma once

// The adding job's thumbnails of album pictures.

#include "platform/ThreadPriority.h"

#include <QByteArray>
#include <QHash>
#include <QRunnable>
#include <QString>
#include <QThreadPool>

#include <functional>
#include <future>
#include <memory>
#include <thread>

// An album's thumbnail costs more than the rows of its album: the covers are decoded and scaled
// on threads of their own while the job writes rows, from the moment a cover is found. Those
// threads run at a background weight: on a busy machine the job's own threads go first, and the
// thumbnails still left are made when the job stores the pictures at its end.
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
    TPending pending{promise->get_future().share(), nullptr};
    pending.Task = QRunnable::create([this, promise, PictureFile, asker = std::this_thread::get_id()] {
      if (std::this_thread::get_id() != asker)
        LumoraThreadPriority::LowerCurrentThread();
      try {
        promise->set_value(FMake(PictureFile));
      } catch (...) {
        promise->set_exception(std::current_exception());
      }
    });
    FPending.insert(PictureFile, pending);
    FPool.start(pending.Task);
  }

  // Waits for the thumbnail; what the maker threw is thrown here. One no pool thread has begun is
  // made here, on the caller's thread and at its weight, instead of waiting behind the others.
  QByteArray Take(const QString &PictureFile)
  {
    Request(PictureFile);
    const TPending pending = FPending.take(PictureFile);
    if (FPool.tryTake(pending.Task)) {
      pending.Task->run();
      delete pending.Task;
    }
    return pending.Result.get();
  }

  // Before the covers go: no thumbnail is still being made of one. A maker is done with its cover
  // once its thumbnail is given; the pool's threads stay for the next chunk (waiting for the pool
  // itself to be done would end them).
  void Forget()
  {
    for (const TPending &pending : std::as_const(FPending))
      pending.Result.wait();
    FPending.clear();
  }

private:
  const std::function<QByteArray(const QString &)> &FMake;
  struct TPending
  {
    std::shared_future<QByteArray> Result;
    QRunnable *Task; // the pool's until a thread has run it, unless taken back before
  };
  QHash<QString, TPending> FPending;
  QThreadPool FPool;
};
