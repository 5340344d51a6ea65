// Requests to a hostile server on this machine: whatever it sends, the request ends within its
// deadline and its cap, the thread's event loop keeps turning, the memory stays where it was, and
// the failure names the server.

#include "HostileServer.h"

#include "platform/BoundedRequest.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QThread>

#include <memory>
#include <vector>

using namespace lumora::test;

namespace {

constexpr qint64 kGrowthLimit = 64 << 20;

TEST(BoundedRequestTest, AHostileServerNeitherHoldsTheLoopNorFillsTheMemory)
{
  THostileServer server;
  ASSERT_FALSE(server.Port.isEmpty());
  QNetworkAccessManager manager;
  const struct
  {
    const char *Path;
    int MaxRedirects;
    bool Pieces; // read piece by piece instead of kept whole
    TBoundedRequest::TFailure Failure;
    const char *Says;
  } cases[] = {
      {"/huge", 0, false, TBoundedRequest::fTooLarge, "is larger than 1 MB"},
      {"/huge", 0, true, TBoundedRequest::fTooLarge, "is larger than 1 MB"},
      {"/announced", 0, false, TBoundedRequest::fTooLarge, "is larger than 1 MB"},
      {"/trickle", 0, false, TBoundedRequest::fTimedOut, "did not finish its answer within 2 seconds"},
      {"/malformed", 0, false, TBoundedRequest::fNetwork, "failed"},
      {"/redirect", 0, false, TBoundedRequest::fRedirected, "/huge, which is not followed"},
      {"/loop", 3, false, TBoundedRequest::fRedirected, "/loop, which is not followed"},
      {"/redirect", 3, false, TBoundedRequest::fTooLarge, "is larger than 1 MB"},
      {"/missing", 0, false, TBoundedRequest::fHttpStatus, "/missing with the status 404 (Not Found)"},
  };
  for (const auto &c : cases) {
    const std::string name =
        std::string(c.Path) + (c.Pieces ? " in pieces" : "") + (c.MaxRedirects ? " redirected" : "");
    TLoopWatch watch;
    qint64 pieces = 0;
    TBoundedRequest request(manager, QNetworkRequest(QUrl(server.Url(QLatin1String(c.Path)) + "?token=secret")),
                            {1 << 20, 2000, c.MaxRedirects});
    if (c.Pieces)
      request.OnPiece = [&](const QByteArray &Piece) { pieces += Piece.size(); };
    request.Wait();
    EXPECT_FALSE(request.Ok()) << name;
    EXPECT_EQ(request.Failure(), c.Failure) << name << ": " << request.Error().toStdString();
    EXPECT_TRUE(request.Error().contains(server.Server())) << name << ": " << request.Error().toStdString();
    EXPECT_TRUE(request.Error().contains(QLatin1String(c.Says))) << name << ": " << request.Error().toStdString();
    EXPECT_FALSE(request.Error().contains("secret")) << name << ": " << request.Error().toStdString();
    EXPECT_TRUE(request.Body().isEmpty()) << name;
    EXPECT_LE(pieces, 1 << 20) << name;
    EXPECT_LE(request.BytesReceived(), (1 << 20) + 64 * 1024) << name;
    EXPECT_LT(watch.LongestPauseMs(), 1500) << name;
    EXPECT_LT(watch.GrowthBytes(), kGrowthLimit) << name;
  }

  // A server that behaves is read whole, and one that is not there is named as well.
  TBoundedRequest fine(manager, QNetworkRequest(QUrl(server.Url("/ok"))), {});
  fine.Wait();
  EXPECT_TRUE(fine.Ok()) << fine.Error().toStdString();
  EXPECT_EQ(fine.Status(), 200);
  EXPECT_EQ(fine.Body(), "hello\r\n");
  TBoundedRequest nobody(manager, QNetworkRequest(QUrl("http://127.0.0.1:1/x")), {});
  nobody.Wait();
  EXPECT_EQ(nobody.Failure(), TBoundedRequest::fNetwork);
  EXPECT_TRUE(nobody.Error().startsWith("The request to the server 127.0.0.1:1 failed: "))
      << nobody.Error().toStdString();
}

TEST(BoundedRequestTest, AnAbortedRequestFinishesOnceAndADeletedOneNever)
{
  THostileServer server;
  ASSERT_FALSE(server.Port.isEmpty());
  QNetworkAccessManager manager;
  TBoundedRequest request(manager, QNetworkRequest(QUrl(server.Url("/trickle"))), {1 << 20, 60000, 0});
  int finished = 0;
  QObject::connect(&request, &TBoundedRequest::finished, [&] { ++finished; });
  QTimer::singleShot(300, [&] { request.Abort(); });
  request.Wait();
  request.Abort();
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(request.Failure(), TBoundedRequest::fAborted);
  EXPECT_TRUE(request.Error().contains(server.Server())) << request.Error().toStdString();

  // A reader that has read enough stops the request, which then ends as an answer.
  TBoundedRequest stopped(manager, QNetworkRequest(QUrl(server.Url("/huge"))), {});
  int pieces = 0;
  stopped.OnPiece = [&](const QByteArray &) {
    ++pieces;
    stopped.Stop();
    EXPECT_FALSE(stopped.IsFinished()) << "finished from inside the reader";
  };
  stopped.Wait();
  EXPECT_TRUE(stopped.Ok()) << stopped.Error().toStdString();
  EXPECT_EQ(stopped.Status(), 200);
  EXPECT_EQ(pieces, 1);

  bool reported = false;
  {
    TBoundedRequest dropped(manager, QNetworkRequest(QUrl(server.Url("/trickle"))), {});
    QObject::connect(&dropped, &TBoundedRequest::finished, [&] { reported = true; });
  }
  QEventLoop settle;
  QTimer::singleShot(200, &settle, &QEventLoop::quit);
  settle.exec();
  EXPECT_FALSE(reported);
}

TEST(BoundedRequestTest, AWorkerFetchesThroughTheNetworkThread)
{
  THostileServer server;
  ASSERT_FALSE(server.Port.isEmpty());
  // From a thread that turns no event loop: a flood is cut at its cap, and the requests that follow
  // it are answered, while the flood's reading may still go on in Qt's HTTP thread.
  std::vector<TBoundedAnswer> answers;
  std::unique_ptr<QThread> worker(QThread::create([&] {
    for (const char *path : {"/huge", "/ok", "/missing", "/huge", "/ok"})
      answers.push_back(TBoundedRequest::Fetch(QNetworkRequest(QUrl(server.Url(QLatin1String(path)))),
                                               {64 * 1024, 20000, 0}, {}, QNetworkProxy(QNetworkProxy::NoProxy)));
  }));
  TLoopWatch watch;
  worker->start();
  while (!worker->wait(10))
    QCoreApplication::processEvents();
  ASSERT_EQ(answers.size(), 5u);
  for (int i : {0, 3}) {
    EXPECT_EQ(answers[i].Failure, TBoundedRequest::fTooLarge) << i << ": " << answers[i].Error.toStdString();
    EXPECT_TRUE(answers[i].Error.contains(server.Server())) << answers[i].Error.toStdString();
    EXPECT_TRUE(answers[i].Body.isEmpty());
  }
  for (int i : {1, 4}) {
    EXPECT_TRUE(answers[i].Ok) << i << ": " << answers[i].Error.toStdString();
    EXPECT_EQ(answers[i].Body, "hello\r\n");
  }
  EXPECT_EQ(answers[2].Failure, TBoundedRequest::fHttpStatus);
  EXPECT_EQ(answers[2].Status, 404);
  EXPECT_LT(watch.GrowthBytes(), kGrowthLimit);
}

} // namespace
