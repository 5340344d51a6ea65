#pragma once

// The adding job's thumbnails of album pictures.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QThreadPool>

#include <functional>
#include <future>
#include <memory>

// An album's thumbnail costs more than the rows of its album: the covers are decoded and scaled
// on threads of their own while the job writes rows, from the moment a cover is found.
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
    FPending.insert(PictureFile, promise->get_future().share());
    FPool.start([this, promise, PictureFile] {
      try {
        promise->set_value(FMake(PictureFile));
      } catch (...) {
        promise->set_exception(std::current_exception());
      }
    });
  }

  // Waits for the thumbnail; what the maker threw is thrown here.
  QByteArray Take(const QString &PictureFile)
  {
    Request(PictureFile);
    return FPending.take(PictureFile).get();
  }

  // Before the covers go: no thumbnail is still being made of one. A maker is done with its cover
  // once its thumbnail is given; the pool's threads stay for the next chunk (waiting for the pool
  // itself to be done would end them).
  void Forget()
  {
    for (const std::shared_future<QByteArray> &pending : std::as_const(FPending))
      pending.wait();
    FPending.clear();
  }

private:
  const std::function<QByteArray(const QString &)> &FMake;
  QHash<QString, std::shared_future<QByteArray>> FPending;
  QThreadPool FPool;
};
