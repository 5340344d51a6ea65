#pragma once

// A session bus of the test's own (dbus-daemon), set as the process's session bus while it lives.

#include "TestEnvironment.h"

#include <QDir>
#include <QProcess>

namespace lumora::test {

// A session bus of the test's own, optionally with a folder of service files for activation.
class TPrivateSessionBus
{
public:
  explicit TPrivateSessionBus(const QString &ServiceFolder = QString())
  {
    FSaved = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    const QString config = MakeTempDir("bus") + "/session.conf";
    QString text = QStringLiteral(
        "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
        "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
        "<busconfig><type>session</type><listen>unix:tmpdir=%1</listen>%2"
        "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
        "<allow own=\"*\"/></policy></busconfig>\n");
    text = text.arg(QDir::tempPath(),
                    ServiceFolder.isEmpty() ? QString() : "<servicedir>" + ServiceFolder + "</servicedir>");
    WriteFile(config, text.toUtf8());
    FDaemon.start("dbus-daemon", {"--nofork", "--print-address", "--config-file=" + config});
    if (!FDaemon.waitForStarted() || !FDaemon.waitForReadyRead(10000))
      return;
    Address = FDaemon.readLine().trimmed();
    qputenv("DBUS_SESSION_BUS_ADDRESS", Address);
  }
  ~TPrivateSessionBus()
  {
    FDaemon.kill();
    FDaemon.waitForFinished();
    if (FSaved.isNull())
      qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    else
      qputenv("DBUS_SESSION_BUS_ADDRESS", FSaved);
  }
  QByteArray Address;

private:
  QByteArray FSaved;
  QProcess FDaemon;
};

} // namespace lumora::test
