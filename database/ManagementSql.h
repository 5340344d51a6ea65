#pragma once

// Small statement helpers shared by the management data modules.

#include "platform/AdoDataSet.h"

#include <QRegularExpression>
#include <QStringList>
#include <QVariantList>

#include <cxxabi.h>
#include <cstdlib>
#include <exception>
#include <typeinfo>
#include <utility>

namespace ManagementSql {

// The first column of every row.
inline QVariantList Values(TAdoConnection &Connection, const QString &Sql, const QVariantList &Params = {})
{
  QVariantList result;
  TAdoDataSet data(Connection);
  data.Open(Sql, Params);
  for (; !data.Eof(); data.Next())
    result << data.Field(0);
  return result;
}

inline QStringList Column(TAdoConnection &Connection, const QString &Sql, const QVariantList &Params = {})
{
  QStringList result;
  for (const QVariant &v : Values(Connection, Sql, Params))
    result << v.toString();
  return result;
}

// Qt binds a null QString as NULL; stored texts are never NULL.
inline QString NotNullText(const QString &Text) { return Text.isNull() ? QStringLiteral("") : Text; }

// The stored folder (no trailing "/") and the name of a file.
inline std::pair<QString, QString> SplitFileName(const QString &FileName)
{
  const qsizetype slash = FileName.lastIndexOf(QLatin1Char('/'));
  if (slash < 0)
    return {QString(), FileName};
  return {FileName.left(slash), FileName.mid(slash + 1)};
}

// An id list goes into IN (...) as text: only decimal ids and commas pass.
inline QString CheckedIdList(const QString &Ids)
{
  static const QRegularExpression pattern(QStringLiteral("^\\s*\\d+(\\s*,\\s*\\d+)*\\s*$"));
  if (!pattern.match(Ids).hasMatch())
    throw EAdoError(QStringLiteral("Invalid id list: %1").arg(Ids.left(40)));
  return Ids;
}

// The bpm column is a number: a text that is no number gives 0.
inline int BpmNumber(const QString &Text)
{
  bool ok = false;
  const int whole = Text.trimmed().toInt(&ok);
  if (ok)
    return whole;
  const double value = Text.trimmed().toDouble(&ok);
  return ok && value > 0 && value < 100000 ? static_cast<int>(value + 0.5) : 0;
}

inline QString ExceptionMessage(const std::exception &E)
{
  if (const auto *ado = dynamic_cast<const EAdoError *>(&E))
    return ado->Message();
  return QString::fromUtf8(E.what());
}

inline QString ExceptionClassName(const std::exception &E)
{
  int status = 0;
  char *name = abi::__cxa_demangle(typeid(E).name(), nullptr, nullptr, &status);
  const QString result =
      status == 0 && name != nullptr ? QString::fromLatin1(name) : QString::fromLatin1(typeid(E).name());
  std::free(name);
  return result;
}

} // namespace ManagementSql
