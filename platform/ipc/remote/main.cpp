// lumora-remote: sends one remote-control message to the running program and prints what comes
// back, the way a companion program talks to it.
//
// A notification prints as "user CODE WPARAM" or "copydata ID TEXT"; "--listen" registers with
// message 120 first.

#include "platform/CommandLine.h"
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

const TProgramUsage kUsage{
    QStringLiteral("lumora-remote"),
    QStringLiteral("lumora-remote CODE [WPARAM] [TEXT] | --listen [SECONDS]\n"
                   "Sends one remote-control message to the running program and prints what comes back.\n"
                   "  CODE [WPARAM]        a command; prints the result, then the text of each reply\n"
                   "  ID WPARAM TEXT       a copy-data message (a picture or a file to queue)\n"
                   "  --listen [SECONDS]   prints each notification until the program closes the connection\n"
                   "                       or the seconds (3600) have passed\n"
                   "Exit status: 0 answered, 1 usage, 2 the program is not running, 3 no answer."),
    {QStringLiteral("--listen")},
    {},
    1,
    3};

int usage(const QString &Problem)
{
  std::fprintf(stderr, "lumora-remote: %s (usage: %s)\n", qPrintable(Problem),
               qPrintable(kUsage.Text.section(QLatin1Char('\n'), 0, 0)));
  return 1;
}

} // namespace

int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  TProgramArguments parsed;
  TProgramUsage takes = kUsage;
  const bool listen = app.arguments().contains(QStringLiteral("--listen"));
  if (listen) {
    takes.MinArguments = 0;
    takes.MaxArguments = 1;
  }
  if (const std::optional<int> status = TakeProgramArguments(app.arguments().mid(1), takes, parsed))
    return *status == 0 ? 0 : 1;
  const QStringList args = parsed.Arguments;
  // The numbers are checked before the program is reached.
  QList<int> numbers;
  for (qsizetype i = 0; i < args.size() && i < 2; ++i) {
    bool ok = false;
    numbers << args.at(i).toInt(&ok);
    if (!ok)
      return usage(QStringLiteral("%1 is not a number").arg(args.at(i)));
  }
  QTextStream out(stdout);
  TRemoteControlClient client;
  if (!client.Connect(kTimeoutMs)) {
    std::fputs("lumora-remote: the program is not running\n", stderr);
    return 2;
  }

  if (listen) {
    const int seconds = numbers.isEmpty() ? 3600 : numbers.first();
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

  TRemoteFrame frame;
  frame.Code = numbers.at(0);
  frame.WParam = numbers.size() > 1 ? numbers.at(1) : 0;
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
