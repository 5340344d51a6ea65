#pragma once

// The Python stand-in for the maker's web service (tests/fixtures/shell/service_server.py),
// started on 127.0.0.1 for one test and stopped with it.

#include "TestEnvironment.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

class TServiceServer
{
public:
  TServiceServer(int Status, const QString &Body, const QStringList &Extra = {})
  {
    FLog = lumora::test::MakeTempDir("service-server") + "/requests.jsonl";
    FProcess.start("/usr/bin/python3",
                   QStringList{lumora::test::SourceDir() + "/tests/fixtures/shell/service_server.py", FLog,
                               QString::number(Status), Body} +
                       Extra);
    if (FProcess.waitForReadyRead(10000))
      FPort = FProcess.readLine().trimmed().toUShort();
    EXPECT_NE(FPort, 0) << "the service stand-in did not start";
  }
  ~TServiceServer()
  {
    FProcess.kill();
    FProcess.waitForFinished(5000);
  }
  quint16 Port() const { return FPort; }
  QString Address() const { return QStringLiteral("http://127.0.0.1:%1").arg(FPort); }
  // The requests received so far, in order.
  QList<QJsonObject> Requests() const
  {
    QList<QJsonObject> requests;
    QFile log(FLog);
    if (log.open(QIODevice::ReadOnly))
      while (!log.atEnd())
        requests << QJsonDocument::fromJson(log.readLine()).object();
    return requests;
  }

private:
  QProcess FProcess;
  QString FLog;
  quint16 FPort = 0;
};

// The fields of a multipart form body a request carried, in their order.
inline QList<QPair<QString, QString>> PostedFormFields(const QJsonObject &Request)
{
  QList<QPair<QString, QString>> fields;
  static const QRegularExpression part(
      QStringLiteral("name=\"([^\"]+)\"\\r\\n(?:[^\\r\\n]+\\r\\n)*\\r\\n(.*?)\\r\\n--"),
      QRegularExpression::DotMatchesEverythingOption);
  auto it = part.globalMatch(Request.value("body").toString());
  while (it.hasNext()) {
    const auto m = it.next();
    fields << QPair<QString, QString>{m.captured(1), m.captured(2)};
  }
  return fields;
}
