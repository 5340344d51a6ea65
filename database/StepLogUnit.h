#pragma once

// The step log of one database operation: markers kept in memory and, while start-up logging is
// on, saved after every step to a file that names the last step begun (for diagnosing crashes).

#include <QFile>
#include <QStringList>

class TStepLog
{
public:
  TStepLog(const QString &FileName, bool Enabled) : FFileName(FileName), FEnabled(Enabled && !FileName.isEmpty()) {}
  void Add(const QString &Marker)
  {
    FLines << Marker;
    if (!FEnabled)
      return;
    QFile file(FFileName);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
      file.write(FLines.join(QLatin1Char('\n')).toUtf8() + '\n');
  }
  const QStringList &Lines() const { return FLines; }

private:
  QString FFileName;
  bool FEnabled;
  QStringList FLines;
};
