#pragma once

// A grid column template written for a test: the fields in order, each shown or hidden.

#include "TestEnvironment.h"

#include <QList>
#include <QPair>
#include <QString>

namespace gridtest {

inline QString WriteGridTemplate(const QString &File, const QString &Id, const QList<QPair<const char *, bool>> &Fields)
{
  QString columns;
  for (const auto &[name, shown] : Fields)
    columns += QStringLiteral("<column name=\"%1\" displayname=\"\" width=\"60\" visible=\"%2\"/>\n")
                   .arg(QLatin1String(name), shown ? QStringLiteral("1") : QStringLiteral("0"));
  lumora::test::WriteFile(
      File, QStringLiteral("<?xml version=\"1.0\"?>\n<template id=\"%1\" description=\"x\" version=\"2.3\">\n"
                           "%2</template>\n")
                .arg(Id, columns)
                .toUtf8());
  return File;
}

} // namespace gridtest
