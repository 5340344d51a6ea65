#include "shell/ExceptionNotifyUnit.h"

#include <QLocale>

TExceptionResponse ClassifyException(TExceptionClass Class, const QString &Message)
{
  using C = TExceptionClass;
  const bool databaseGone = Message.contains(QLatin1String("MySQL server has gone away"));
  const bool browserComponent = Message.contains(QLatin1String("ieframe.dll"), Qt::CaseInsensitive);
  const bool quiet = Class == C::Registry || Class == C::InvalidGraphic || Class == C::InvalidGraphicOperation ||
                     Class == C::FileOpen || Class == C::FileCreate;
  const bool reportable = !databaseGone && !browserComponent && !quiet && Class != C::OutOfMemory &&
                          Class != C::OutOfResources && Message != QLatin1String("Error writing FLAC file");
  if (Class == C::AudioFile && Message.contains(QLatin1String("File not found")))
    return TExceptionResponse::FileMovedMessage;
  if (Class == C::AudioFile || reportable)
    return TExceptionResponse::BugReport;
  if (databaseGone)
    return TExceptionResponse::DatabaseGone;
  return browserComponent || quiet ? TExceptionResponse::ReportOnly : TExceptionResponse::MessageAndReport;
}

QString ExceptionReportFileName(const QDateTime &When)
{
  QString stamp = QLocale().toString(When, QLocale::ShortFormat);
  for (QChar &c : stamp)
    if (QStringLiteral("\\/:*?\"<>|").contains(c) || c.unicode() < 32)
      c = QLatin1Char('_');
  return QStringLiteral("exception %1.txt").arg(stamp);
}
