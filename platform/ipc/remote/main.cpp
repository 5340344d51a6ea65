// lumora-remote: sends one remote-control message to the running program and prints what comes
// back, the way a companion program talks to it.
//
//   lumora-remote CODE [WPARAM]        a command; prints the result, then the text of each reply
//   lumora-remote ID WPARAM TEXT       a copy-data message (a picture or a file to queue)
//   lumora-remote --listen [SECONDS]   registers (120) and prints each notification as
//                                      "user CODE WPARAM" or "copydata ID TEXT" until the program
//                                      closes the connection or the seconds have passed
//
// Exit status: 0 answered, 2 no program listens, 3 the connection ended without an answer, 1 usage.

#include "platform/ipc/RemoteControlChannel.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTextStream>

#include <cstdio>

namespace {

constexpr int kTimeoutMs = 5000;

void printFrame(QTextStream &Out, const TRemoteFrame &Frame)
{
  if (Frame.Kind == TRemoteFrame::fkCopyData)
    Out << "copydata " << Frame.Code << ' ' << Frame.Payload << '\n';
  else
    Out << "user " << Frame.Code << ' ' << Frame.WParam << '\n';
  Out.flush();
}

int usage()
{
  std::fputs("usage: lumora-remote CODE [WPARAM] [TEXT] | --listen [SECONDS]\n", stderr);
  return 1;
}

} // namespace

int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  if (args.isEmpty())
    return usage();
  QTextStream out(stdout);
  TRemoteControlClient client;
  if (!client.Connect(kTimeoutMs)) {
    std::fputs("lumora-remote: the program is not running\n", stderr);
    return 2;
  }

  if (args.first() == QLatin1String("--listen")) {
    bool ok = true;
    const int seconds = args.size() > 1 ? args.at(1).toInt(&ok) : 3600;
    if (!ok)
      return usage();
    QList<TRemoteFrame> replies;
    const std::optional<qint32> result = client.Call({TRemoteFrame::fkUser, 120, 0, {}}, replies, kTimeoutMs);
    if (!result)
      return 3;
    out << "result " << *result << '\n';
    out.flush();
    const QDeadlineTimer deadline(qint64(seconds) * 1000);
    while (!deadline.hasExpired()) {
      if (std::optional<TRemoteFrame> frame = client.Next(int(qMin<qint64>(deadline.remainingTime(), 500))))
        printFrame(out, *frame);
      else if (!client.IsConnected())
        break;
    }
    return 0;
  }

  bool codeOk = true, paramOk = true;
  TRemoteFrame frame;
  frame.Code = args.at(0).toInt(&codeOk);
  frame.WParam = args.size() > 1 ? args.at(1).toInt(&paramOk) : 0;
  if (!codeOk || !paramOk || args.size() > 3)
    return usage();
  if (args.size() == 3) {
    frame.Kind = TRemoteFrame::fkCopyData;
    frame.Payload = args.at(2);
  }
  QList<TRemoteFrame> replies;
  const std::optional<qint32> result = client.Call(frame, replies, kTimeoutMs);
  if (!result) {
    std::fputs("lumora-remote: no answer\n", stderr);
    return 3;
  }
  out << *result << '\n';
  for (const TRemoteFrame &reply : replies)
    out << reply.Payload << '\n';
  return 0;
}
