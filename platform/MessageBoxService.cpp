/*
 * Routes questions and log lines from the platform layer to whatever the upper layers have
 * installed, and works without them. The dialog functions load the service pointer once per call;
 * when it is null, they log the question, print it to standard error and return the default.
 * MessageDlg also remembers the last lost-connection error, so that a burst of identical failures
 * asks the user once. TScriptedMessageBoxService puts itself in the same service pointer for its
 * lifetime and answers from a list.
 */
#include "platform/MessageBoxService.h"

#include "platform/AdoConnection.h"
#include "platform/PlatformSeams.h"

#include <QElapsedTimer>

#include <atomic>
#include <cstdio>

namespace {
// Atomic because any thread may ask while another installs. The pointer is not owned, so the
// service must outlive its installation.
std::atomic<IMessageBoxService *> g_service{nullptr};
std::mutex g_hookLock;
std::function<void(const QString &)> g_logHook;

// Picks the default by the fixed order below, not by bit value: mbOK | mbCancel gives mrOk, and
// mbYes | mbNo | mbCancel gives mrYes. An empty set, or mbHelp alone, falls through to mrOk.
int firstButtonResult(TMsgDlgButtons Buttons)
{
  static const TMsgDlgBtn order[] = {mbYes,   mbNo,     mbOK,  mbCancel,  mbAbort,
                                     mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll};
  for (TMsgDlgBtn b : order)
    if (Buttons & b)
      return ModalResultOfButton(b);
  return mrOk;
}
} // namespace

void InstallMessageBoxService(IMessageBoxService *Service) { g_service.store(Service); }

IMessageBoxService *InstalledMessageBoxService() { return g_service.load(); }

bool PlatformLogHookInstalled()
{
  std::lock_guard<std::mutex> lock(g_hookLock);
  return bool(g_logHook);
}

void InstallPlatformLogHook(std::function<void(const QString &)> Hook)
{
  std::lock_guard<std::mutex> lock(g_hookLock);
  g_logHook = std::move(Hook);
}

void PlatformLog(const QString &Text)
{
  // The hook is copied under the lock and called after its release: a hook that itself logs or
  // installs another hook would otherwise deadlock on this non-recursive mutex.
  std::function<void(const QString &)> hook;
  {
    std::lock_guard<std::mutex> lock(g_hookLock);
    hook = g_logHook;
  }
  if (hook)
    hook(Text);
}

int ModalResultOfButton(TMsgDlgBtn Button)
{
  switch (Button) {
  case mbYes: return mrYes;
  case mbNo: return mrNo;
  case mbOK: return mrOk;
  case mbCancel: return mrCancel;
  case mbAbort: return mrAbort;
  case mbRetry: return mrRetry;
  case mbIgnore: return mrIgnore;
  case mbAll: return mrAll;
  case mbNoToAll: return mrNoToAll;
  case mbYesToAll: return mrYesToAll;
  case mbHelp: return mrNone;
  }
  return mrNone;
}

namespace {

// The message of a lost server connection that was shown last, and when it was answered: the
// several statements of one action fail alike, and the user is told once.
std::mutex g_lostShownLock;
QString g_lostShown;
QElapsedTimer g_lostAnswered;

bool RepeatsLostConnection(const QString &Text, TMsgDlgType Type, TMsgDlgButtons Buttons)
{
  // Only an error with at most an OK button may be skipped, because its answer carries no
  // decision. A question with a real choice is put to the user every time.
  if (Type != mtError || (Buttons != mbOK && Buttons != 0) || !HoldsRecentConnectionLostMessage(Text))
    return false;
  const std::lock_guard<std::mutex> lock(g_lostShownLock);
  // The two seconds run from the answer, not from the display, so a box left open for a minute
  // still silences the failures queued behind it. A skipped repeat does not restart the clock.
  return Text == g_lostShown && g_lostAnswered.isValid() && g_lostAnswered.elapsed() < 2000;
}

void LostConnectionAnswered(const QString &Text)
{
  const std::lock_guard<std::mutex> lock(g_lostShownLock);
  g_lostShown = Text;
  g_lostAnswered.start();
}

} // namespace

int MessageDlg(const QString &Text, TMsgDlgType Type, TMsgDlgButtons Buttons, int DefaultResult)
{
  // Zero (mrNone) is a valid explicit default; only negative values ask for the first button.
  const int fallback = DefaultResult >= 0 ? DefaultResult : firstButtonResult(Buttons);
  if (RepeatsLostConnection(Text, Type, Buttons)) {
    PlatformLog(QStringLiteral("Message shown a moment ago, not again: ") + Text);
    return fallback;
  }
  // The destructor runs once the return value is computed, that is after the service's dialog was
  // answered, and so covers both return paths below. Whether the text is a lost connection is
  // settled before the dialog opens.
  struct TAnswered
  {
    const QString &Text;
    bool Lost;
    ~TAnswered()
    {
      if (Lost)
        LostConnectionAnswered(Text);
    }
  } answered{Text, Type == mtError && HoldsRecentConnectionLostMessage(Text)};
  if (IMessageBoxService *service = g_service.load())
    return service->MessageDlg(Text, Type, Buttons, fallback);
  const QString line = QStringLiteral("Message (no user interface): ") + Text;
  // "\r\n" is replaced before the lone '\r'; in the other order each Windows line end would print
  // as two line breaks.
  PlatformLog(line);
  // Also where no journal can be written (a data folder that cannot be made).
  std::fprintf(stderr, "%s\n",
               qPrintable(QString(line).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace('\r', '\n')));
  return fallback;
}

int CheckedMessageDlg(const QString &Text, TMsgDlgType Type, TMsgDlgButtons Buttons, int DefaultResult,
                      const QString &CheckCaption, bool &Checked)
{
  // Cleared first, so that the headless path, which never touches it, reports an unticked box.
  Checked = false;
  if (IMessageBoxService *service = g_service.load())
    return service->CheckedMessageDlg(
        Text, Type, Buttons, DefaultResult >= 0 ? DefaultResult : firstButtonResult(Buttons), CheckCaption, Checked);
  return MessageDlg(Text, Type, Buttons, DefaultResult);
}

int ChoiceDlg(const QString &Text, TMsgDlgType Type, const QStringList &Choices, int Default)
{
  if (IMessageBoxService *service = g_service.load())
    return service->ChoiceDlg(Text, Type, Choices, Default);
  const QString line = QStringLiteral("Message (no user interface): ") + Text +
                       QStringLiteral(" [%1]").arg(Choices.join(QStringLiteral(" | ")));
  PlatformLog(line);
  std::fprintf(stderr, "%s\n",
               qPrintable(QString(line).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace('\r', '\n')));
  return Default;
}

// Installs itself in one atomic step and keeps the service it displaced. FPrevious is the last
// member, so the lock and the lists are ready before another thread can reach this object.
TScriptedMessageBoxService::TScriptedMessageBoxService(QList<int> Answers)
    : FAnswers(std::move(Answers)), FPrevious(g_service.exchange(this))
{}

TScriptedMessageBoxService::~TScriptedMessageBoxService()
{
  // The previous service is put back only if this one is still installed; a service installed
  // later stays. The local copy is needed because a failed exchange writes the current pointer
  // into it.
  IMessageBoxService *self = this;
  g_service.compare_exchange_strong(self, FPrevious);
}

int TScriptedMessageBoxService::MessageDlg(const QString &Text, TMsgDlgType, TMsgDlgButtons, int DefaultResult)
{
  std::lock_guard<std::mutex> lock(FLock);
  FAsked << Text;
  return FAnswers.isEmpty() ? DefaultResult : FAnswers.takeFirst();
}

// Shares one answer list with MessageDlg, so the list must follow the order of all questions of
// both kinds.
int TScriptedMessageBoxService::ChoiceDlg(const QString &Text, TMsgDlgType, const QStringList &, int Default)
{
  std::lock_guard<std::mutex> lock(FLock);
  FAsked << Text;
  return FAnswers.isEmpty() ? Default : FAnswers.takeFirst();
}

QStringList TScriptedMessageBoxService::Asked() const
{
  std::lock_guard<std::mutex> lock(FLock);
  return FAsked;
}

void TScriptedMessageBoxService::SetAnswers(QList<int> Answers)
{
  std::lock_guard<std::mutex> lock(FLock);
  FAnswers = std::move(Answers);
}
