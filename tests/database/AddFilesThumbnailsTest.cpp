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

// The covers found until the job has stored a screen of albums are the first screen's, made at
// the job's weight, up to two screens of them; a first screen's thumbnail counts as outstanding
// until it is taken or forgotten.
TEST(AddFilesThumbnails, CoversFoundBeforeTheFirstScreenIsStoredAreItsUpToTwoScreens)
{
  const std::function<QByteArray(const QString &)> make = [](const QString &File) { return File.toUtf8(); };
  struct TCase
  {
    int Requests;
    bool EndAfterThem;
    int FirstScreen; // of Requests + 1, the last one requested after the end if asked for
  };
  for (const TCase &c : {TCase{30, false, 31}, TCase{30, true, 30}, TCase{60, false, 48}}) {
    TAddFilesThumbnails thumbnails(make);
    for (int i = 0; i < c.Requests; ++i)
      thumbnails.Request(QString::number(i));
    if (c.EndAfterThem)
      thumbnails.EndFirstScreen();
    thumbnails.Request(QString::number(c.Requests));
    int firstScreen = 0;
    for (int i = 0; i <= c.Requests; ++i)
      firstScreen += thumbnails.IsFirstScreen(QString::number(i)) ? 1 : 0;
    EXPECT_EQ(firstScreen, c.FirstScreen) << c.Requests << " " << c.EndAfterThem;
    EXPECT_TRUE(thumbnails.HasFirstScreen());
    thumbnails.Forget(QStringLiteral("0"));
    for (int i = 1; i <= c.Requests; ++i)
      EXPECT_EQ(thumbnails.Take(QString::number(i)), QString::number(i).toUtf8());
    EXPECT_FALSE(thumbnails.HasFirstScreen());
  }
}
