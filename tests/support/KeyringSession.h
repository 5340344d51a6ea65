#pragma once

// A session bus of the test's own with a Secret Service (gnome-keyring-daemon) on it, set as the
// process's session bus while it lives; both stop with the object.

#include "PrivateSessionBusProcess.h"
#include "TestEnvironment.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <string>

namespace lumora::test {

class TKeyringSession
{
public:
  // Unlocked: a login keyring made with a password of the test's, the default collection.
  // NoCollection: a keyring folder of its own with nothing in it, as on a desktop where no secret
  // was ever kept: the first secret given to it makes the daemon ask the user for a new keyring.
  enum TKind { Unlocked, NoCollection };

  explicit TKeyringSession(TKind Kind = Unlocked)
  {
    if (FBus.Address.isEmpty())
      return;
    QStringList arguments{"--foreground", "--components=secrets"};
    if (Kind == Unlocked)
      arguments << "--unlock";
    else {
      QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
      environment.insert("XDG_DATA_HOME", MakeTempDir("keyring-data"));
      FKeyring.setProcessEnvironment(environment);
    }
    FKeyring.start("gnome-keyring-daemon", arguments);
    if (!FKeyring.waitForStarted())
      return;
    if (Kind == Unlocked) {
      FKeyring.write("test-keyring-password");
      FKeyring.waitForBytesWritten(5000);
    }
    FKeyring.closeWriteChannel();
    // The daemon takes its bus name once it is ready.
    for (int i = 0; i < 100 && !FReady; ++i) {
      QByteArray out;
      RunProgram("dbus-send",
                 {"--session", "--print-reply", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                  "org.freedesktop.DBus.NameHasOwner", "string:org.freedesktop.secrets"},
                 &out);
      FReady = out.contains("boolean true");
      if (!FReady)
        QThread::msleep(100);
    }
  }
  ~TKeyringSession()
  {
    if (FKeyring.state() != QProcess::NotRunning) {
      FKeyring.terminate();
      if (!FKeyring.waitForFinished(5000))
        FKeyring.kill();
      FKeyring.waitForFinished(5000);
    }
  }
  bool Ready() const { return FReady; }
  const QByteArray &Address() const { return FBus.Address; }
  std::string Diagnostics() { return FKeyring.readAllStandardError().toStdString(); }

private:
  TPrivateSessionBus FBus;
  QProcess FKeyring;
  bool FReady = false;
};

} // namespace lumora::test
