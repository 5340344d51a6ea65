#include "database/adding/AddFilesThumbnails.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// A thumbnail asked for while both of the pool's threads are busy with others is made at once on
// the asking thread, which would otherwise wait behind them; the others still come from the pool,
// and what a maker throws reaches the one who takes its thumbnail.
TEST(AddFilesThumbnails, OneNotYetBegunIsMadeByTheThreadThatTakesIt)
{
  std::mutex mutex;
  std::condition_variable changed;
  int busy = 0;
  bool released = false;
  std::thread::id madeC;
  const std::function<QByteArray(const QString &)> make = [&](const QString &File) {
    std::unique_lock<std::mutex> lock(mutex);
    if (File == QStringLiteral("c")) {
      madeC = std::this_thread::get_id();
      return QByteArray("thumb c");
    }
    if (File == QStringLiteral("bad"))
      throw std::runtime_error("not a picture");
    ++busy;
    changed.notify_all();
    // Held until released; a Take that waited for the pool instead would be released only here.
    changed.wait_for(lock, std::chrono::seconds(10), [&] { return released; });
    return "thumb " + File.toUtf8();
  };
  TAddFilesThumbnails thumbnails(make);
  thumbnails.Request(QStringLiteral("a"));
  thumbnails.Request(QStringLiteral("b"));
  thumbnails.Request(QStringLiteral("c"));
  {
    std::unique_lock<std::mutex> lock(mutex);
    ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return busy == 2; }));
  }
  EXPECT_EQ(thumbnails.Take(QStringLiteral("c")), QByteArray("thumb c"));
  EXPECT_EQ(madeC, std::this_thread::get_id());
  {
    const std::lock_guard<std::mutex> lock(mutex);
    released = true;
  }
  changed.notify_all();
  EXPECT_EQ(thumbnails.Take(QStringLiteral("a")), QByteArray("thumb a"));
  EXPECT_EQ(thumbnails.Take(QStringLiteral("b")), QByteArray("thumb b"));
  EXPECT_THROW(thumbnails.Take(QStringLiteral("bad")), std::runtime_error);
}
