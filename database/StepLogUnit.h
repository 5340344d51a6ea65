#pragma once

// The step log of one database operation: while start-up logging is on, each marker is appended
// to a file (emptied when the log begins) and flushed at once, so that after a crash the file's
// last line names the last step begun. Off, a marker costs nothing and nothing is kept.

#include <QFile>
#include <QStringList>

class TStepLog
{
public:
  TStepLog(const QString &FileName, bool Enabled) : FFile(FileName), FEnabled(Enabled && !FileName.isEmpty()) {}
  bool Enabled() const { return FEnabled; }
  void Add(const QString &Marker)
  {
    if (!FEnabled)
      return;
    if (!FFile.isOpen() && !FFile.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
      FEnabled = false;
      return;
    }
    FFile.write(Marker.toUtf8() + '\n');
    FFile.flush();
  }
  // The markers written so far (empty while logging is off).
  QStringList Lines() const
  {
    QFile file(FFile.fileName());
    if (!FEnabled || !file.open(QIODevice::ReadOnly | QIODevice::Text))
      return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.constLast().isEmpty())
      lines.removeLast();
    return lines;
  }

private:
  QFile FFile;
  bool FEnabled;
};
