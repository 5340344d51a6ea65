#pragma once

// A window benchmark runs offscreen (unless a platform is named) in a throwaway home, so it never
// reads or writes the user's settings. Call before the QApplication is made; the folder must
// outlive it.

#include <QByteArray>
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

} // namespace benchhome
