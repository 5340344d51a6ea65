#pragma once

// A window benchmark runs offscreen (unless a platform is named) in a throwaway home, so it never
// reads or writes the user's settings. Call before the QApplication is made; the folder must
// outlive it.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <QtGlobal>

namespace benchhome {

inline void UseThrowawayHome(const QTemporaryDir &Home)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  for (const char *variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
    qputenv(variable, Home.path().toLocal8Bit());
}

// The environment of a program started in a fresh home below Root: its own settings, machine
// settings, data, cache and temporary folders, offscreen.
inline QProcessEnvironment FreshProgramHome(const QString &Root)
{
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  const QStringList folders = {"home", "config", "etc-xdg", "data", "cache", "runtime", "tmp"};
  for (const QString &folder : folders)
    QDir().mkpath(Root + '/' + folder);
  QFile::setPermissions(Root + "/runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  environment.insert("HOME", Root + "/home");
  environment.insert("XDG_CONFIG_HOME", Root + "/config");
  environment.insert("XDG_CONFIG_DIRS", Root + "/etc-xdg");
  environment.insert("XDG_DATA_HOME", Root + "/data");
  environment.insert("XDG_CACHE_HOME", Root + "/cache");
  environment.insert("XDG_RUNTIME_DIR", Root + "/runtime");
  environment.insert("TMPDIR", Root + "/tmp");
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  return environment;
}

} // namespace benchhome
